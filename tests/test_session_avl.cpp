// The page's session on an AVL and beside it: each command's counts from
// the module's steps, the factors in the layout, and the learner's case
// judged against the module's rebalancing.
#include "runner.h"
#include "support.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace {

// The summary of a session on text, run on an AVL if avl, with the counts.
std::string summary(const std::string &text, bool avl, bool suivre = true, bool compter = true)
{
    session_s *s = nullptr;
    capture_stdout(
        [&] { s = ouvrir_session(text.data(), text.size(), false, avl, suivre, stderr, compter); });
    std::string b = written_by([&](std::FILE *f) { ecrire_bilan(f, s); });
    fermer_session(s);
    return b;
}

std::string counts(const std::string &b)
{
    std::smatch m;
    return std::regex_search(b, m, std::regex(R"("comptes":(\[[^a-z]*?\]\]|\[\]))")) ? m[1].str() : "none";
}

struct Counted {
    // cppcheck-suppress unusedStructMember
    const char *text;
    // cppcheck-suppress unusedStructMember
    const char *seed; // [line, comparisons, rotations, height] on the seed's tree
    // cppcheck-suppress unusedStructMember
    const char *avl; // and on an AVL
};

class Counts : public testing::TestWithParam<Counted> {};

TEST_P(Counts, AreThoseOfTheModulesSteps)
{
    EXPECT_EQ(counts(summary(GetParam().text, false)), GetParam().seed);
    EXPECT_EQ(counts(summary(GetParam().text, true)), GetParam().avl);
}

INSTANTIATE_TEST_SUITE_P(
    SessionAvl,
    Counts,
    testing::Values(
        // Sorted keys: a chain of 3 against one left rotation; then the search.
        Counted{"inserer 1 2 3\nrechercher 3\n", "[[1,3,0,3],[2,3,0,3]]", "[[1,3,1,2],[2,2,0,2]]"},
        // A double rotation is two; a comment line counts nothing.
        Counted{"inserer 30 10\n# x\ninserer 20\n", "[[1,1,0,2],[3,2,0,3]]", "[[1,1,0,2],[3,2,2,2]]"},
        // A rotation by hand on the seed's tree, after its search and the
        // interpreter's own depth check, on a line followed or not; refused
        // on an AVL.
        Counted{"inserer 2 1\nrotation_droite 2\n", "[[1,1,0,2],[2,1,1,2]]", "[[1,1,0,2],[2,0,0,2]]"},
        Counted{"inserer 2 1\nrotation_droite 2\nhauteur\n",
                "[[1,1,0,2],[2,1,1,2],[3,0,0,2]]",
                "[[1,1,0,2],[2,0,0,2],[3,0,0,2]]"},
        // A removal: its search, then the predecessor's record goes; the AVL
        // rebalances the root.
        Counted{"inserer 20 10 30 5 15\nsupprimer 30\n", "[[1,6,0,3],[2,2,0,3]]", "[[1,6,0,3],[2,2,1,3]]"}));

TEST(SessionAvl, CountsNothingUnlessAsked)
{
    EXPECT_EQ(counts(summary("inserer 1 2 3\n", true, true, false)), "none");
}

TEST(SessionAvl, LaysOutAnAvlWithEachNodesFactor)
{
    const std::string b = summary("inserer 20 10 30 5\n", true);
    EXPECT_NE(b.find(R"("noeuds":[[1,20,-1,0,8,14,1],[2,10,0,1,8,8,1],[4,5,1,2,6,3,0],[3,30,0,1,8,20,0]])"),
              std::string::npos)
        << b;
    // The seed's tree keeps its six numbers.
    EXPECT_NE(summary("inserer 20 10 30 5\n", false).find(R"([4,5,1,2,6,3],[3,30,0,1,8,20]])"),
              std::string::npos);
}

// A session whose last command rebalances, and the learner's answer.
std::string judged(const std::string &text, long node, const char *cas)
{
    session_s *s = nullptr;
    capture_stdout([&] { s = ouvrir_session(text.data(), text.size(), false, true, true); });
    std::string j = written_by([&](std::FILE *f) { ecrire_jugement_cas(f, s, node, cas); });
    fermer_session(s);
    return j;
}

struct Rebalanced {
    // cppcheck-suppress unusedStructMember
    const char *text;
    // cppcheck-suppress unusedStructMember
    const char *cas;
    // cppcheck-suppress unusedStructMember
    const char *rule;
};

class Cases : public testing::TestWithParam<Rebalanced> {};

TEST_P(Cases, AreJudgedWithTheirRule)
{
    const Rebalanced &c = GetParam();
    const std::string rule = c.rule;
    // The node rebalanced is the first record made.
    EXPECT_EQ(judged(c.text, 1, c.cas), R"({"juste":true,"noeud":1,"regle":")" + rule + "\"}\n");
    for (const char *autre : {"gauche-gauche", "gauche-droite", "droite-droite", "droite-gauche"}) {
        if (std::string(autre) == c.cas)
            continue;
        EXPECT_EQ(judged(c.text, 1, autre), R"({"juste":false,"noeud":1,"regle":")" + rule + "\"}\n");
    }
    EXPECT_EQ(
        judged(c.text, 2, c.cas),
        R"({"juste":false,"noeud":1,"regle":"le premier nœud déséquilibré en remontant vers la racine est )" +
            rule.substr(0, rule.find(' ')) + " ; " + rule + "\"}\n");
}

INSTANTIATE_TEST_SUITE_P(
    SessionAvl,
    Cases,
    testing::Values(
        Rebalanced{"inserer 30 20\ninserer 10\n",
                   "gauche-gauche",
                   "30 a un facteur +2 et son fils gauche penche à gauche : c'est le cas gauche-gauche"},
        Rebalanced{"inserer 30 10\ninserer 20\n",
                   "gauche-droite",
                   "30 a un facteur +2 et son fils gauche penche à droite : c'est le cas gauche-droite"},
        Rebalanced{"inserer 10 20\ninserer 30\n",
                   "droite-droite",
                   "10 a un facteur -2 et son fils droit penche à droite : c'est le cas droite-droite"},
        Rebalanced{"inserer 10 30\ninserer 20\n",
                   "droite-gauche",
                   "10 a un facteur -2 et son fils droit penche à gauche : c'est le cas droite-gauche"},
        Rebalanced{"inserer 20 10 30 5 15\nsupprimer 30\n",
                   "gauche-gauche",
                   "20 a un facteur +2 et son fils gauche est équilibré : c'est le cas gauche-gauche"}));

TEST(SessionAvl, SaysWhenTheLastCommandRebalancedNothing)
{
    EXPECT_EQ(judged("inserer 20 10\ninserer 30\n", 1, "gauche-gauche"),
              "{\"juste\":false,\"noeud\":null,\"regle\":\"la commande n'a rééquilibré aucun nœud\"}\n");
    EXPECT_NE(summary("inserer 20 10\ninserer 30\n", true).find(R"("equilibrages":0)"), std::string::npos);
    EXPECT_NE(summary("inserer 30 10\ninserer 20\n", true).find(R"("equilibrages":1)"), std::string::npos);
}

} // namespace
