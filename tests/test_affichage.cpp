/*
 * Checks the sideways picture of a tree against literal text and against a second renderer. The
 * parameterised cases build a tree from an insertion order and compare both renderers with the
 * same picture, which lets later tests use dessin_attendu as a reference. The other tests look at
 * the indentation alone, at a damaged parent link and at a tree that has been emptied.
 */
#include "outils.h"

#include <climits>

namespace {

struct CasDessin {
    std::vector<element_t> ordre;
    std::string dessin;
    // GoogleTest finds this friend by argument lookup, so a failing case is named by its insertion
    // order and not by its picture.
    friend void PrintTo(const CasDessin &c, std::ostream *o) { *o << testing::PrintToString(c.ordre); }
};

class Dessin : public ArbreTest, public testing::WithParamInterface<CasDessin> {};
using Affichage = ArbreTest;

TEST_P(Dessin, DrawsTheTreeSideways)
{
    construit(GetParam().ordre);
    EXPECT_EQ(capture_sortie([&] { afficher_arbre(x); }), GetParam().dessin);
    EXPECT_EQ(dessin_attendu(x), GetParam().dessin) << "the test's own renderer";
}

// A right child continues its parent's line and a left child goes below in the same column, each
// column being eight characters wide. In the fourth case 1 has no left subtree, so its column
// stays blank under it, while 4 has one and gets a bar.
INSTANTIATE_TEST_SUITE_P(Cas,
                         Dessin,
                         testing::Values(CasDessin{{}, "\n        (arbre vide)\n\n"},
                                         CasDessin{{7}, " 7 \n"},
                                         CasDessin{dix,
                                                   " 5 ----- 7 ----- 9 \n"
                                                   " |       |       |      \n"
                                                   " |       |       8 \n"
                                                   " |       |      \n"
                                                   " |       6 \n"
                                                   " |      \n"
                                                   " 2 ----- 4 \n"
                                                   " |       |      \n"
                                                   " |       3 \n"
                                                   " |      \n"
                                                   " 1 \n"
                                                   " |      \n"
                                                   " 0 \n"},
                                         CasDessin{{1, 4, 5, 3, 2},
                                                   " 1 ----- 4 ----- 5 \n"
                                                   "         |      \n"
                                                   "         3 \n"
                                                   "         |      \n"
                                                   "         2 \n"},
                                         // Wide elements are written whole; marks and cells keep their width.
                                         CasDessin{{0, INT_MIN, 100},
                                                   " 0 -----100 \n"
                                                   " |      \n"
                                                   "-2147483648 \n"}));

// Walking from the root to a node, each right step adds a cell: a bar if the node left behind has
// a left subtree, blanks otherwise. Left steps add nothing.
TEST_F(Affichage, IndentationHasOneCellPerRightStep)
{
    construit(dix);
    const std::pair<element_t, const char *> cas[] = {
        {5, ""},                 // the root
        {2, ""},                 // a left step keeps the column
        {6, " |      "},         // right from 5, which has a left subtree
        {3, " |      "},         // right from 2 (bar), then left
        {8, " |       |      "}, // right from 5 and from 7, both with left subtrees
    };
    // The init-capture a = a makes an ordinary variable, as C++17 lambdas cannot capture a
    // structured binding.
    for (const auto &[a, retrait] : cas)
        EXPECT_EQ(capture_sortie([&, a = a] { afficher_arbre_aux1(rechercher(x, a)); }), retrait) << a;

    // Without this the next elements would go into the ten-element tree, which already holds all
    // five.
    vider(&x);
    construit({1, 4, 5, 3, 2});
    // The path is right from 1, which has no left subtree, then left from 4: one blank cell.
    EXPECT_EQ(capture_sortie([&] { afficher_arbre_aux1(rechercher(x, 3)); }), "        ");
}

// The indentation comes from parent links: a wrong one shows in the picture,
// though the test's renderer, which ignores them, still draws it right.
TEST_F(Affichage, WrongParentLinkShowsInThePicture)
{
    construit(dix);
    ab_t huit = rechercher(x, 8);
    ab_t neuf = huit->parent;
    // Only the upward link changes: 9 still has 8 as its left child, so a walk down from the root
    // meets the same nodes as before.
    huit->parent = rechercher(x, 6);
    EXPECT_NE(capture_sortie([&] { afficher_arbre(x); }), dessin_attendu(x));
    EXPECT_FALSE(arbre_valide(x));
    // Put back before TearDown gives the tree to vider, and so that the last comparison shows that
    // this link alone changed the picture.
    huit->parent = neuf;
    EXPECT_EQ(capture_sortie([&] { afficher_arbre(x); }), dessin_attendu(x));
}

// An emptied handle must draw exactly like one never filled, the first case above. TearDown then
// calls vider on it a second time.
TEST_F(Affichage, ClearedTreeDrawsAsEmpty)
{
    construit(dix);
    vider(&x);
    EXPECT_EQ(capture_sortie([&] { afficher_arbre(x); }), "\n        (arbre vide)\n\n");
}

} // namespace
