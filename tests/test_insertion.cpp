#include "allocation.h"
#include "outils.h"

#include <cerrno>
#include <climits>
#include <cstring>

namespace {

using Insertion = ArbreTest;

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

struct CasForme {
    std::vector<element_t> ordre;
    std::string forme;
    friend void PrintTo(const CasForme &c, std::ostream *o) { *o << testing::PrintToString(c.ordre); }
};

class FormeApresInsertion : public ArbreTest, public testing::WithParamInterface<CasForme> {};

TEST_P(FormeApresInsertion, FollowsTheOrderOfInsertionAlone)
{
    construit(GetParam().ordre);
    EXPECT_EQ(forme(x), GetParam().forme);
    EXPECT_TRUE(arbre_valide(x));
}

INSTANTIATE_TEST_SUITE_P(Cas,
                         FormeApresInsertion,
                         testing::Values(CasForme{dix, "5(2(1(0,),4(3,)),7(6,9(8,)))"},
                                         CasForme{{3, 2, 1}, "3(2(1,),)"},
                                         CasForme{{1, 2, 3}, "1(,2(,3))"},
                                         CasForme{{1, 4, 5, 3, 2}, "1(,4(3(2,),5))"},
                                         CasForme{{2, 1, 3, 1, 2, 3}, "2(1,3)"},
                                         CasForme{{0, INT_MIN, INT_MAX, -1, 1},
                                                  "0(-2147483648(,-1),2147483647(1,))"}));

TEST_F(Insertion, EachNewElementAllocatesOneNodeAndADuplicateNone)
{
    for (element_t a : dix) {
        long avant = allocation::allocations();
        inserer(&x, a);
        EXPECT_EQ(allocation::allocations() - avant, 1) << a;
    }
    const std::string avant = forme(x);
    long allocations = allocation::allocations();
    for (element_t a : dix)
        inserer(&x, a);
    EXPECT_EQ(allocation::allocations(), allocations);
    EXPECT_EQ(forme(x), avant);
}

TEST_F(Insertion, ListingWritesTheElementsInIncreasingOrder)
{
    EXPECT_EQ(capture_sortie([&] { parcours_infixe(x); }), "");
    construit(dix);
    EXPECT_EQ(capture_sortie([&] { parcours_infixe(x); }), " 0  1  2  3  4  5  6  7  8  9 ");
}

TEST_F(Insertion, ListingCoversTheWholeElementRange)
{
    construit({0, INT_MAX, INT_MIN, -1});
    EXPECT_EQ(capture_sortie([&] { parcours_infixe(x); }), "-2147483648 -1  0 2147483647 ");
}

// Allocation failure ends the program with the system's report.
using InsertionDeathTest = ArbreTest;

TEST_F(InsertionDeathTest, FailedAllocationReportsAndExits)
{
    const std::string rapport = std::string("^Echec malloc: ") + std::strerror(ENOMEM) + "\n$";
    construit({2, 1});
    EXPECT_EXIT(
        {
            allocation::echouer_a(1);
            inserer(&x, 3);
        },
        testing::ExitedWithCode(EXIT_FAILURE),
        rapport);
    EXPECT_EXIT(
        {
            allocation::echouer_a(1);
            nouveau_noeud(3);
        },
        testing::ExitedWithCode(EXIT_FAILURE),
        rapport);
}

} // namespace
