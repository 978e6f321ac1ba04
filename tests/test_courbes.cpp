// The curves of what balancing saves: the counts of the module's runs, and
// arbre-script --courbes.
#include "courbes.h"
#include "script_random.h"
#include "support.h"
#include "trace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

const std::vector<mesure_s> &measures()
{
    static const std::vector<mesure_s> m = [] {
        std::vector<mesure_s> v(nb_points);
        compter_courbes(v.data());
        return v;
    }();
    return m;
}

enum { seed_sorted, seed_random, avl_sorted, avl_random };

// Counted by hand from the trees: the sorted keys 0, 1, 2, ... and the
// random ones 5161, 9230, 4113, 8193, 9144. The fifth random key makes the
// AVL's first rotation (gauche-droite at 9230), the third sorted one its
// first on sorted keys.
struct Small {
    int n;
    int height[nb_series];
    long comparisons[nb_series];
};

TEST(Courbes, TheFirstSizesAreCountedAsByHand)
{
    const Small expected[] = {
        {1, {1, 1, 1, 1}, {1, 1, 1, 1}},
        {2, {2, 2, 2, 2}, {3, 3, 3, 3}},
        {3, {3, 2, 2, 2}, {6, 5, 5, 5}},
        {4, {4, 3, 3, 3}, {10, 8, 8, 8}},
        {5, {5, 4, 3, 3}, {15, 12, 11, 11}},
    };
    for (const Small &e : expected) {
        const mesure_s &m = measures()[static_cast<std::size_t>(e.n - 1)];
        ASSERT_EQ(m.n, e.n);
        for (int s = 0; s < nb_series; s++) {
            EXPECT_EQ(m.hauteur[s], e.height[s]) << "n " << e.n << ", run " << s;
            EXPECT_EQ(m.comparaisons[s], e.comparisons[s]) << "n " << e.n << ", run " << s;
        }
    }
}

TEST(Courbes, TheSizesRunFromOneToTenThousandAboutSixPerCentApart)
{
    const auto &m = measures();
    EXPECT_EQ(m.front().n, 1);
    EXPECT_EQ(m.back().n, n_courbes);
    for (std::size_t k = 1; k < nb_points; k++) {
        EXPECT_GT(m[k].n, m[k - 1].n);
        if (m[k].n < n_courbes) {
            EXPECT_LE(m[k].n, std::max(m[k - 1].n + 1, m[k - 1].n * 106 / 100)) << k;
        }
        // An insertion never lowers a tree.
        for (int s = 0; s < nb_series; s++)
            EXPECT_GE(m[k].hauteur[s], m[k - 1].hauteur[s]);
    }
}

TEST(Courbes, TheCountsKeepWhatEachTreeGuarantees)
{
    for (const mesure_s &m : measures()) {
        const long n = m.n;
        // The seed's tree of sorted keys is a chain: the k-th key's search
        // makes k comparisons.
        EXPECT_EQ(m.hauteur[seed_sorted], m.n);
        EXPECT_EQ(m.comparaisons[seed_sorted], n * (n + 1) / 2);
        for (int s : {avl_sorted, avl_random})
            EXPECT_LE(m.hauteur[s], 1.4405 * std::log2(static_cast<double>(n) + 2) - 0.3277) << "n " << n;
        for (int s = 0; s < nb_series; s++) {
            // Each search compares at least the root, at most every level.
            EXPECT_GE(m.comparaisons[s], n);
            EXPECT_LE(m.comparaisons[s], n * m.hauteur[s]);
        }
        // The AVL is never taller than the seed's tree of the same keys.
        EXPECT_LE(m.hauteur[avl_sorted], m.hauteur[seed_sorted]);
        EXPECT_LE(m.hauteur[avl_random], m.hauteur[seed_random]) << "n " << n;
    }
    const mesure_s &last = measures().back();
    // Balancing saves: at 10,000 keys, fewer comparisons on the AVL.
    EXPECT_LT(last.comparaisons[avl_random], last.comparaisons[seed_random]);
    EXPECT_LT(last.comparaisons[avl_sorted] * 100, last.comparaisons[seed_sorted]);
}

// Every key of x searched, rechercher's comparisons heard.
long search_all(ab_t x, const std::vector<element_t> &keys)
{
    long n = 0;
    const ecouteur_s e{[](void *c, const pas_s &p) {
                           if (p.genre == genre_pas::compare)
                               ++*static_cast<long *>(c);
                       },
                       [](void *, operation_t) {},
                       &n};
    const ecouteur_s *before = ecouter_pas(&e);
    for (element_t a : keys)
        EXPECT_NE(rechercher(x, a), nullptr);
    ecouter_pas(before);
    return n;
}

// The seed's totals are kept as its tree grows; here every key is searched
// again at each size, in both trees.
TEST(Courbes, TheTotalsAreThoseOfSearchingEveryKey)
{
    std::vector<element_t> shuffled(n_courbes);
    std::mt19937 g(graine_courbes);
    melanger(g, shuffled.data(), shuffled.size(), shuffled.size() - 1);
    for (int s = 0; s < nb_series; s++) {
        ab_t x = nullptr;
        std::vector<element_t> keys;
        for (const mesure_s &m : measures()) {
            if (m.n > 600)
                break;
            while (static_cast<int>(keys.size()) < m.n) {
                const element_t a = s % 2 == 0 ? static_cast<element_t>(keys.size()) : shuffled[keys.size()];
                keys.push_back(a);
                s >= avl_sorted ? inserer_avl(&x, a) : inserer(&x, a);
            }
            EXPECT_EQ(m.comparaisons[s], search_all(x, keys)) << "n " << m.n << ", run " << s;
            EXPECT_EQ(m.hauteur[s], hauteur(x));
        }
        vider(&x);
    }
}

TEST(Courbes, TheJsonHoldsTheCounts)
{
    const std::string json = written_by([](std::FILE *f) { ecrire_courbes_json(f, measures().data()); });
    EXPECT_EQ(json.rfind(R"({"series":["ABR, clés triées","ABR, clés au hasard","AVL, clés triées",)"
                         R"("AVL, clés au hasard"],"n":[1,2,3,4,5,6,)",
                         0),
              0U)
        << json.substr(0, 200);
    EXPECT_NE(json.find(R"(],"hauteur":[[1,2,3,4,5,)"), std::string::npos);
    EXPECT_NE(json.find(R"(],"comparaisons":[[1,3,6,10,15,)"), std::string::npos);
    // The AVL's random run, last: its counts as measured, to the end.
    const mesure_s &last = measures().back();
    EXPECT_NE(
        json.find(std::string(",").append(std::to_string(last.comparaisons[avl_random])).append("]]}\n")),
        std::string::npos);
    EXPECT_EQ(json.back(), '\n');
}

class CourbesProgram : public FolderTest {};

TEST_F(CourbesProgram, WritesThePictureAndTheDocument)
{
    const ProgramRun r = run_program(ARBREB_SCRIPT_PROGRAM, {"--courbes", folder.string()});
    EXPECT_TRUE(exited_with(r.status, 0)) << r.err;
    EXPECT_EQ(r.err, "");
    const std::string svg = read_file((folder / "courbes.svg").string());
    const std::string tex = read_file((folder / "courbes.tex").string());
    // The picture's words give the counts at 10,000 keys.
    const mesure_s &last = measures().back();
    char words[160];
    std::snprintf(words,
                  sizeof words,
                  "AVL, clés au hasard, hauteur %d, %.2f comparaisons par recherche réussie.",
                  last.hauteur[avl_random],
                  static_cast<double>(last.comparaisons[avl_random]) / n_courbes);
    EXPECT_NE(svg.find(words), std::string::npos) << words;
    EXPECT_EQ(svg.rfind("<?xml", 0), 0U);
    // Two panels, one curve a run in each, and one coordinate a size.
    std::size_t curves = 0;
    for (std::size_t at = 0; (at = tex.find("\\addplot[", at)) != std::string::npos; at++)
        curves++;
    EXPECT_EQ(curves, 2U * nb_series);
    EXPECT_NE(tex.find("(10000,10000.000)"), std::string::npos);
    EXPECT_NE(tex.find("(10000,5000.500)"), std::string::npos);
}

TEST_F(CourbesProgram, TakesNothingElse)
{
    const std::string c = folder.string();
    for (const std::vector<std::string> &args : std::vector<std::vector<std::string>>{
             {"--courbes", c, "script.txt"}, {"-a", "--courbes", c}, {"--courbes", c, "--exercices", "1"}}) {
        const ProgramRun r = run_program(ARBREB_SCRIPT_PROGRAM, args);
        EXPECT_TRUE(exited_with(r.status, 2)) << args[0];
        EXPECT_EQ(r.err.rfind("arbre-script: --courbes DOSSIER ne prend ni script ni autre option\n", 0), 0U)
            << r.err;
        EXPECT_FALSE(std::filesystem::exists(folder));
    }
    const ProgramRun r = run_program(ARBREB_SCRIPT_PROGRAM, {"--courbes"});
    EXPECT_TRUE(exited_with(r.status, 2));
    EXPECT_EQ(r.err, "arbre-script: --courbes: dossier manquant\n");
}

TEST_F(CourbesProgram, SaysWhatCannotBeWritten)
{
    std::filesystem::create_directories(folder / "courbes.svg");
    const ProgramRun r = run_program(ARBREB_SCRIPT_PROGRAM, {"--courbes", folder.string()});
    EXPECT_TRUE(exited_with(r.status, 1));
    EXPECT_EQ(r.err, "Échec écriture: " + (folder / "courbes.svg").string() + ": Is a directory\n");
}

} // namespace
