/*
 * Checks node removal and whole-tree clearing by comparing shapes, links and the count of released
 * records. Each test builds a tree in the fixture's x, removes through &x because the root itself
 * may change, then inspects what is left. The parameterised cases cover the positions a node can
 * hold; the separate tests follow pointers, which a shape string cannot show.
 */
#include "allocation.h"
#include "outils.h"

#include <algorithm>

namespace {

using Suppression = ArbreTest;

struct CasSuppression {
    std::vector<element_t> ordre;
    element_t retire;
    // Expected tree as node(left,right), a missing child left blank and a leaf without
    // parentheses: "2(1,)" is 2 with only a left child.
    std::string forme;
    friend void PrintTo(const CasSuppression &c, std::ostream *o)
    {
        *o << c.retire << " from " << testing::PrintToString(c.ordre);
    }
};

class UnRetrait : public ArbreTest, public testing::WithParamInterface<CasSuppression> {};

TEST_P(UnRetrait, ReleasesOneRecordAndKeepsTheTreeSound)
{
    const auto &c = GetParam();
    construit(c.ordre);
    // Read after the build, so the difference covers the removal alone.
    long avant = allocation::liberations();
    supprimer(&x, rechercher(x, c.retire));
    EXPECT_EQ(allocation::liberations() - avant, 1);
    EXPECT_EQ(forme(x), c.forme);
    EXPECT_TRUE(arbre_valide(x));
}

INSTANTIATE_TEST_SUITE_P(
    Cas,
    UnRetrait,
    testing::Values(CasSuppression{dix, 6, "5(2(1(0,),4(3,)),7(,9(8,)))"}, // leaf
                    CasSuppression{dix, 1, "5(2(0,4(3,)),7(6,9(8,)))"},    // left child only
                    CasSuppression{dix, 9, "5(2(1(0,),4(3,)),7(6,8))"},    // left child, right side
                    CasSuppression{dix, 2, "5(1(0,4(3,)),7(6,9(8,)))"},    // two children
                    CasSuppression{dix, 5, "4(2(1(0,),3),7(6,9(8,)))"},    // the root
                    CasSuppression{{1, 2, 3}, 1, "2(,3)"},                 // root, right child only
                    CasSuppression{{3, 2, 1}, 3, "2(1,)"},                 // root, left child only
                    CasSuppression{{7}, 7, ""}));                          // the only node

TEST_F(Suppression, RootWithOneChildHandsTheRootToIt)
{
    construit({1, 2, 3});
    ab_t enfant = x->droite;
    supprimer(&x, x);
    EXPECT_EQ(x, enfant);
    EXPECT_EQ(x->parent, nullptr);
}

TEST_F(Suppression, TwoChildrenKeepTheRecordAndTakeThePredecessor)
{
    construit(dix);
    supprimer(&x, rechercher(x, 6));
    ab_t racine = x;
    // Both pointers are taken before the root goes: 4 moves up into the root's record, and its
    // left child 3 must then hang to the right of 2.
    ab_t deux = rechercher(x, 2);
    ab_t trois = rechercher(x, 3);
    supprimer(&x, racine);
    EXPECT_EQ(x, racine);
    EXPECT_EQ(x->e, 4);
    EXPECT_EQ(deux->droite, trois);
    EXPECT_EQ(trois->parent, deux);
    EXPECT_EQ(rechercher(x, 4), racine);
}

TEST_F(Suppression, RemovingEveryElementInTurnEmptiesTheTree)
{
    construit(dix);
    std::vector<element_t> restants = elements(x);
    for (element_t a : {5, 0, 9, 2, 7, 4, 1, 8, 3, 6}) {
        supprimer(&x, rechercher(x, a));
        // The list must name only values still present, since erasing at end() is undefined.
        restants.erase(std::find(restants.begin(), restants.end(), a));
        ASSERT_EQ(elements(x), restants) << "after " << a;
        ASSERT_TRUE(arbre_valide(x)) << "after " << a;
    }
    EXPECT_EQ(x, nullptr);
}

TEST_F(Suppression, NullNodeChangesNothing)
{
    construit(dix);
    long avant = allocation::liberations();
    supprimer(&x, nullptr);
    // 42 is not in the tree, so this passes on the result of a failed search.
    supprimer(&x, rechercher(x, 42));
    EXPECT_EQ(forme(x), "5(2(1(0,),4(3,)),7(6,9(8,)))");
    EXPECT_EQ(allocation::liberations(), avant);
}

TEST_F(Suppression, ClearingReleasesEveryNodeAndNullsTheHandle)
{
    construit(dix);
    long avant = allocation::liberations();
    vider(&x);
    EXPECT_EQ(x, nullptr);
    EXPECT_EQ(allocation::liberations() - avant, 10);
    // Clearing an already empty tree must release nothing more.
    vider(&x);
    EXPECT_EQ(allocation::liberations() - avant, 10);
}

} // namespace
