#include "support.h"

namespace {

class Rotation : public TreeTest {
protected:
    void SetUp() override { build(ten); }
};

TEST_F(Rotation, RightRotationOfTheDemonstration)
{
    supprimer(&x, rechercher(x, 6));
    supprimer(&x, rechercher(x, 5));
    ab_t y = rechercher(x, 2);
    ab_t one = y->gauche;
    ab_t zero = one->gauche;
    ab_t three = y->droite;

    EXPECT_EQ(rotate_and_check(x, y, true), "");

    EXPECT_EQ(y->e, 1);
    EXPECT_EQ(y->gauche, zero);
    EXPECT_EQ(y->droite, one);
    EXPECT_EQ(one->e, 2);
    EXPECT_EQ(one->gauche, nullptr);
    EXPECT_EQ(one->droite, three);
    EXPECT_EQ(shape(x), "4(1(0,2(,3)),7(,9(8,)))");
}

// The handle is not passed: the root record must stay the top of the tree.
TEST_F(Rotation, AtTheRootKeepsTheRootRecordOnTop)
{
    ab_t seven = rechercher(x, 7);
    rotation_gauche(x);
    EXPECT_EQ(x->e, 7);
    EXPECT_EQ(x->gauche, seven);
    EXPECT_EQ(seven->e, 5);
    EXPECT_EQ(shape(x), "7(5(2(1(0,),4(3,)),6),9(8,))");
    EXPECT_TRUE(valid_tree(x));
}

TEST_F(Rotation, WithEmptyOuterSubtreesLeavesThemEmpty)
{
    vider(&x);
    build({2, 1});
    EXPECT_EQ(rotate_and_check(x, x, true), "");
    EXPECT_EQ(shape(x), "1(,2)");
    EXPECT_TRUE(valid_tree(x));
}

// At every node, each way: the rotation keeps its promises, or does nothing
// without the child it needs; the listing holds, and the opposite rotation
// restores every record and link.
TEST_F(Rotation, EachWayIsUndoneByTheOther)
{
    const auto listing = in_order(x);
    for (bool right : {true, false})
        for (element_t a : ten) {
            ab_t y = rechercher(x, a);
            const auto before = snapshot(x);
            ASSERT_EQ(rotate_and_check(x, y, right), "") << a;
            EXPECT_TRUE(valid_tree(x)) << a;
            EXPECT_EQ(in_order(x), listing) << a;
            if (snapshot(x) == before)
                continue; // no child on that side
            ASSERT_EQ(rotate_and_check(x, y, !right), "") << a;
            EXPECT_EQ(snapshot(x), before) << a;
        }
}

TEST_F(Rotation, AtNullChangesNothing)
{
    EXPECT_EQ(rotate_and_check(x, nullptr, true), "");
    EXPECT_EQ(rotate_and_check(x, nullptr, false), "");
}

} // namespace
