// Degenerate chains through every recursive walk.
#include "outils.h"

namespace {

// Well under the depth that the sanitizer build supports (in the README).
constexpr int longueur = 10000;

// Element i is premier + pas * i. The checks below need pas to be 1 or -1 and the elements to be
// exactly 0 to longueur - 1.
struct Chaine {
    const char *nom;
    element_t premier, pas;
    friend void PrintTo(const Chaine &c, std::ostream *o) { *o << c.nom; }
};

class Profondeur : public ArbreTest, public testing::WithParamInterface<Chaine> {};

TEST_P(Profondeur, EveryWalkCompletesOnALongChain)
{
    const auto [nom, premier, pas] = GetParam();
    for (int i = 0; i < longueur; i++)
        inserer(&x, premier + pas * i);
    // Descending, the smallest element is the last inserted: 9999 - 1 * 9999 = 0.
    const element_t petit = pas > 0 ? premier : premier + pas * (longueur - 1);

    EXPECT_EQ(cardinal(x), longueur);
    EXPECT_EQ(hauteur(x), longueur);
    EXPECT_EQ(minimum(x)->e, petit);
    EXPECT_EQ(maximum(x)->e, petit + longueur - 1);
    EXPECT_EQ(rechercher(x, petit)->e, petit);
    EXPECT_EQ(rechercher(x, petit + longueur - 1)->e, petit + longueur - 1);
    EXPECT_EQ(rechercher(x, petit - 1), nullptr);
    // Ascending, the minimum is the root; descending, it is the deepest leaf, with the whole chain
    // of parents above it.
    EXPECT_EQ(predecesseur(minimum(x)), nullptr);
    EXPECT_EQ(predecesseur(maximum(x))->e, petit + longueur - 2);

    const std::string liste = capture_sortie([&] { parcours_infixe(x); });
    // An element takes at least two columns and a space, so 0 to 99 give 3 characters each; the
    // total is 48900.
    EXPECT_EQ(liste.size(), 10 * 3 + 90 * 3 + 900 * 4 + 9000 * 5); // every element once
    EXPECT_EQ(liste.substr(0, 6), " 0  1 ");
    EXPECT_EQ(liste.substr(liste.size() - 5), "9999 ");

    // One node line per element, and a connector line above each left child.
    const std::string dessin = capture_sortie([&] { afficher_arbre(x); });
    const auto lignes = std::count(dessin.begin(), dessin.end(), '\n');
    // Right children stay on their parent's line, hence 1 line ascending; descending gives 10000
    // node lines and 9999 connectors, 19999.
    EXPECT_EQ(lignes, pas > 0 ? 1 : 2 * longueur - 1) << nom;

    vider(&x);
    EXPECT_EQ(x, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Chaines,
                         Profondeur,
                         testing::Values(Chaine{"ascending", 0, 1}, Chaine{"descending", longueur - 1, -1}),
                         [](const testing::TestParamInfo<Chaine> &c) { return std::string(c.param.nom); });

} // namespace
