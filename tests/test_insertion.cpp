/*
 * Grows a binary search tree through its root handle and checks the single node, the first root,
 * the shape left by each insertion order and the sorted listing. The tests work on the x that
 * TreeTest supplies, which must start out empty, and compare a text form or captured output with a
 * literal. Allocation counts show when a node is created, and forced failures run in a child
 * process.
 */
#include "allocation.h"
#include "support.h"

#include <cerrno>
#include <climits>
#include <cstring>

namespace {

using Insertion = TreeTest;

TEST_F(Insertion, NewNodeHoldsTheElementAndNoLinks)
{
    x = nouveau_noeud(42);
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->e, 42);
    EXPECT_EQ(x->gauche, nullptr);
    EXPECT_EQ(x->droite, nullptr);
    EXPECT_EQ(x->parent, nullptr);
}

TEST_F(Insertion, FirstElementBecomesTheRootInTheHandle)
{
    inserer(&x, 7);
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->e, 7);
    EXPECT_EQ(x->parent, nullptr);
}

// The shape text puts the children in brackets after the element and leaves a missing one blank.
// For 1, 4, 5, 3, 2, 4 goes right of 1, 5 and 3 go either side of 4, and 2 goes left of 3:
// 1(,4(3(2,),5)).
struct ShapeCase {
    std::vector<element_t> order;
    std::string shape;
    friend void PrintTo(const ShapeCase &c, std::ostream *o) { *o << testing::PrintToString(c.order); }
};

class ShapeAfterInsertion : public TreeTest, public testing::WithParamInterface<ShapeCase> {};

TEST_P(ShapeAfterInsertion, FollowsTheOrderOfInsertionAlone)
{
    build(GetParam().order);
    EXPECT_EQ(shape(x), GetParam().shape);
    EXPECT_TRUE(valid_tree(x));
}

INSTANTIATE_TEST_SUITE_P(Cases,
                         ShapeAfterInsertion,
                         testing::Values(ShapeCase{ten, "5(2(1(0,),4(3,)),7(6,9(8,)))"},
                                         ShapeCase{{3, 2, 1}, "3(2(1,),)"},
                                         ShapeCase{{1, 2, 3}, "1(,2(,3))"},
                                         ShapeCase{{1, 4, 5, 3, 2}, "1(,4(3(2,),5))"},
                                         ShapeCase{{2, 1, 3, 1, 2, 3}, "2(1,3)"},
                                         ShapeCase{{0, INT_MIN, INT_MAX, -1, 1},
                                                   "0(-2147483648(,-1),2147483647(1,))"}));

TEST_F(Insertion, EachNewElementAllocatesOneNodeAndADuplicateNone)
{
    for (element_t a : ten) {
        long before = allocation::allocations();
        inserer(&x, a);
        EXPECT_EQ(allocation::allocations() - before, 1) << a;
    }
    // Taken before the counter is read, so that building the string cannot disturb the count.
    const std::string before = shape(x);
    long allocations = allocation::allocations();
    for (element_t a : ten)
        inserer(&x, a);
    EXPECT_EQ(allocation::allocations(), allocations);
    EXPECT_EQ(shape(x), before);
}

TEST_F(Insertion, ListingWritesTheElementsInIncreasingOrder)
{
    EXPECT_EQ(capture_stdout([&] { parcours_infixe(x); }), "");
    build(ten);
    EXPECT_EQ(capture_stdout([&] { parcours_infixe(x); }), " 0  1  2  3  4  5  6  7  8  9 ");
}

TEST_F(Insertion, ListingCoversTheWholeElementRange)
{
    build({0, INT_MAX, INT_MIN, -1});
    // Elements are padded to two characters and followed by a space; longer ones are written in
    // full.
    EXPECT_EQ(capture_stdout([&] { parcours_infixe(x); }), "-2147483648 -1  0 2147483647 ");
}

// Allocation failure ends the program with the system's report.
using InsertionDeathTest = TreeTest;

TEST_F(InsertionDeathTest, FailedAllocationReportsAndExits)
{
    const std::string report = std::string("^Echec malloc: ") + std::strerror(ENOMEM) + "\n$";
    // Built in the parent process; each EXPECT_EXIT statement runs in a child, so neither the
    // armed failure nor a changed x reaches the next one.
    build({2, 1});
    EXPECT_EXIT(
        {
            allocation::fail_at(1);
            inserer(&x, 3);
        },
        testing::ExitedWithCode(EXIT_FAILURE),
        report);
    EXPECT_EXIT(
        {
            allocation::fail_at(1);
            nouveau_noeud(3);
        },
        testing::ExitedWithCode(EXIT_FAILURE),
        report);
}

} // namespace
