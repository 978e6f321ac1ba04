/*
 * Checks the read-only queries on one known tree, 5(2(1(0,),4(3,)),7(6,9(8,))), which the fixture
 * builds afresh before each of its tests. Expected nodes are mostly obtained through rechercher,
 * so the first test, which proves that search finds each element, underpins the others. The empty
 * tree is tested apart, without the fixture.
 */
#include "support.h"

#include <algorithm>
#include <climits>

namespace {

class Queries : public TreeTest {
protected:
    void SetUp() override { build(ten); }
};

TEST_F(Queries, SearchFindsTheNodeOfEveryElement)
{
    for (element_t a : ten) {
        ab_t n = rechercher(x, a);
        ASSERT_NE(n, nullptr) << a;
        EXPECT_EQ(n->e, a);
    }
}

TEST_F(Queries, SearchForAnAbsentElementGivesNull)
{
    // -1 and 10 lie just outside the stored range 0 to 9.
    for (element_t a : {-1, 10, INT_MIN, INT_MAX})
        EXPECT_EQ(rechercher(x, a), nullptr) << a;
    EXPECT_EQ(rechercher(nullptr, 5), nullptr);
}

TEST_F(Queries, CountHeightMinimumAndMaximum)
{
    EXPECT_EQ(cardinal(x), 10);
    // Height counts nodes, not links: 5, 2, 1, 0 is the longest path.
    EXPECT_EQ(hauteur(x), 4);
    EXPECT_EQ(minimum(x), rechercher(x, 0));
    EXPECT_EQ(maximum(x), rechercher(x, 9));
    // Below a subtree, not the whole tree.
    EXPECT_EQ(minimum(rechercher(x, 7)), rechercher(x, 6));
    EXPECT_EQ(maximum(rechercher(x, 2)), rechercher(x, 4));
    // The subtree of 7 holds 7, 6, 9 and 8.
    EXPECT_EQ(cardinal(rechercher(x, 7)), 4);
    EXPECT_EQ(hauteur(rechercher(x, 9)), 2);
}

TEST(QueriesOnTheEmptyTree, GiveNullOrZero)
{
    EXPECT_EQ(minimum(nullptr), nullptr);
    EXPECT_EQ(maximum(nullptr), nullptr);
    EXPECT_EQ(cardinal(nullptr), 0);
    EXPECT_EQ(hauteur(nullptr), 0);
    EXPECT_EQ(predecesseur(nullptr), nullptr);
}

TEST_F(Queries, PredecessorThroughTheLeftSubtreeOrByClimbing)
{
    const std::pair<element_t, element_t> cases[] = {
        {5, 4}, // maximum of the left subtree
        {6, 5}, // climbs from 6 to 7, the right child of 5
        {3, 2}, // climbs from 3 to 4, the right child of 2
        {8, 7}, // climbs from 8 to 9, the right child of 7
    };
    for (const auto &[from, expected] : cases)
        EXPECT_EQ(predecesseur(rechercher(x, from)), rechercher(x, expected)) << from;
    // 0 is reached by left links alone, so the climb passes the root without finding a smaller
    // element.
    EXPECT_EQ(predecesseur(rechercher(x, 0)), nullptr);
}

TEST_F(Queries, PredecessorsWalkTheTreeBackwards)
{
    std::vector<element_t> seen;
    for (ab_t n = maximum(x); n != nullptr; n = predecesseur(n))
        seen.push_back(n->e);
    std::vector<element_t> expected = in_order(x);
    std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(seen, expected);
}

} // namespace
