/*
 * Checks supprimer and vider on three sides: the shape left behind, the soundness of the links,
 * and the number of records released. Release counts are differences from a reading taken after
 * the tree is built. Expected shapes write a node as element(left,right), leave a missing side
 * blank, and give a leaf no parentheses.
 */
#include "allocation.h"
#include "support.h"

#include <algorithm>

namespace {

using Removal = TreeTest;

// One removal: the insertion order that builds the tree, the element taken out, and the expected
// shape, which is empty when no node remains.
struct RemovalCase {
    std::vector<element_t> order;
    element_t removed;
    std::string shape;
    friend void PrintTo(const RemovalCase &c, std::ostream *o)
    {
        *o << c.removed << " from " << testing::PrintToString(c.order);
    }
};

class OneRemoval : public TreeTest, public testing::WithParamInterface<RemovalCase> {};

TEST_P(OneRemoval, ReleasesOneRecordAndKeepsTheTreeSound)
{
    const auto &c = GetParam();
    build(c.order);
    long before = allocation::releases();
    supprimer(&x, rechercher(x, c.removed));
    // One release even with two children: the predecessor's record goes, not the node's own.
    EXPECT_EQ(allocation::releases() - before, 1);
    EXPECT_EQ(shape(x), c.shape);
    EXPECT_TRUE(valid_tree(x));
}

// For the root case, 5 takes the value 4 from its predecessor, and 3, the left child of 4, moves
// up under 2.
INSTANTIATE_TEST_SUITE_P(Cases,
                         OneRemoval,
                         testing::Values(RemovalCase{ten, 6, "5(2(1(0,),4(3,)),7(,9(8,)))"}, // leaf
                                         RemovalCase{ten, 1, "5(2(0,4(3,)),7(6,9(8,)))"}, // left child only
                                         RemovalCase{
                                             ten, 9, "5(2(1(0,),4(3,)),7(6,8))"}, // left child, right side
                                         RemovalCase{ten, 2, "5(1(0,4(3,)),7(6,9(8,)))"}, // two children
                                         RemovalCase{ten, 5, "4(2(1(0,),3),7(6,9(8,)))"}, // the root
                                         RemovalCase{{1, 2, 3}, 1, "2(,3)"}, // root, right child only
                                         RemovalCase{{3, 2, 1}, 3, "2(1,)"}, // root, left child only
                                         RemovalCase{{7}, 7, ""}));          // the only node

TEST_F(Removal, RootWithOneChildHandsTheRootToIt)
{
    build({1, 2, 3});
    // Taken before the removal, which releases the record that x points to.
    ab_t child = x->droite;
    supprimer(&x, x);
    EXPECT_EQ(x, child);
    EXPECT_EQ(x->parent, nullptr);
}

TEST_F(Removal, TwoChildrenKeepTheRecordAndTakeThePredecessor)
{
    build(ten);
    supprimer(&x, rechercher(x, 6));
    ab_t root = x;
    ab_t two = rechercher(x, 2);
    ab_t three = rechercher(x, 3);
    supprimer(&x, root);
    // The root record stays and only its element changes, from 5 to 4, so a pointer to it remains
    // valid while one to the old record of 4 does not.
    EXPECT_EQ(x, root);
    EXPECT_EQ(x->e, 4);
    EXPECT_EQ(two->droite, three);
    EXPECT_EQ(three->parent, two);
    EXPECT_EQ(rechercher(x, 4), root);
}

TEST_F(Removal, RemovingEveryElementInTurnEmptiesTheTree)
{
    build(ten);
    std::vector<element_t> left = in_order(x);
    for (element_t a : {5, 0, 9, 2, 7, 4, 1, 8, 3, 6}) {
        supprimer(&x, rechercher(x, a));
        left.erase(std::find(left.begin(), left.end(), a));
        // Compared after each step, so a failure names the removal that caused it.
        ASSERT_EQ(in_order(x), left) << "after " << a;
        ASSERT_TRUE(valid_tree(x)) << "after " << a;
    }
    EXPECT_EQ(x, nullptr);
}

TEST_F(Removal, NullNodeChangesNothing)
{
    build(ten);
    long before = allocation::releases();
    supprimer(&x, nullptr);
    // 42 is absent, so the search passes null here too.
    supprimer(&x, rechercher(x, 42));
    EXPECT_EQ(shape(x), "5(2(1(0,),4(3,)),7(6,9(8,)))");
    EXPECT_EQ(allocation::releases(), before);
}

TEST_F(Removal, ClearingReleasesEveryNodeAndNullsTheHandle)
{
    build(ten);
    long before = allocation::releases();
    vider(&x);
    EXPECT_EQ(x, nullptr);
    EXPECT_EQ(allocation::releases() - before, 10);
    // The handle is already null: a second clearing releases nothing, and the count stays at 10.
    vider(&x);
    EXPECT_EQ(allocation::releases() - before, 10);
}

} // namespace
