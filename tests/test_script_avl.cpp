// arbre-script on an AVL (-a): inserer and supprimer rebalance, the
// rotations by hand are refused, and the rest is the seed's.
#include "runner.h"
#include "support.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>

namespace {

ScriptRun avl(const std::string &text)
{
    options_script o;
    o.avl = true;
    return run_script(text, o);
}

// Each AVL run draws what the seed's tree draws when its elements come in
// an order that builds the balanced shape directly.
struct Shape {
    const char *avl;  // run on an AVL
    const char *seed; // the same tree, built by the seed's inserer
};

class AvlShapes : public testing::TestWithParam<Shape> {};

TEST_P(AvlShapes, AreTheBalancedTrees)
{
    const std::string show = "\nafficher\nparcours_prefixe\nhauteur\n";
    const ScriptRun a = avl(std::string(GetParam().avl) + show);
    const ScriptRun s = run_script(std::string("inserer ") + GetParam().seed + show);
    EXPECT_EQ(a.status, 0) << a.problems;
    EXPECT_EQ(a.problems, "");
    // What the last afficher and the queries after it write.
    const auto tail = [](const std::string &out) { return out.substr(out.rfind("\nAffichage ****")); };
    EXPECT_EQ(tail(a.out), tail(s.out));
}

INSTANTIATE_TEST_SUITE_P(Script,
                         AvlShapes,
                         testing::Values(
                             // gauche-gauche, droite-droite, gauche-droite, droite-gauche
                             Shape{"inserer 3 2 1", "2 1 3"},
                             Shape{"inserer 1 2 3", "2 1 3"},
                             Shape{"inserer 3 1 2", "2 1 3"},
                             Shape{"inserer 1 3 2", "2 1 3"},
                             Shape{"inserer 1 2 3 4 5 6 7", "4 2 6 1 3 5 7"},
                             // a removal that unbalances the root, then one
                             // of a node with two children
                             Shape{"inserer 2 1 3 4\nsupprimer 1", "3 2 4"},
                             Shape{"inserer 4 2 6 1 3 5 7 8\nsupprimer 4\nsupprimer 1\nsupprimer 2",
                                   "6 3 7 5 8"}));

TEST(Script, RefusesRotationsOnAnAvl)
{
    for (const char *rotation : {"rotation_droite 2", "rotation_gauche 2", "rotation_droite 9"}) {
        const ScriptRun r = avl(std::string("inserer 2 1 3\nafficher\n") + rotation + "\nafficher\n");
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.problems,
                  "script:3: rotation refusée, un AVL se rééquilibre seul: " +
                      std::string(rotation).substr(16) + "\n");
        // Drawn once, then the same again: nothing changed.
        const std::string first = r.out.substr(0, r.out.size() / 2);
        EXPECT_EQ(r.out, first + first) << r.out;
    }
    // The seed's tree still takes them.
    EXPECT_EQ(run_script("inserer 2 1 3\nrotation_droite 2\n").status, 0);
}

TEST(Script, AnAvlStaysBalancedThroughRandomScripts)
{
    std::mt19937 g(7);
    std::uniform_int_distribution<int> element(0, 199);
    std::string text;
    std::set<int> model;
    for (int i = 0; i < 2000; i++) {
        const int a = element(g);
        if (i % 3 == 2 && model.count(a) != 0) {
            text += "supprimer " + std::to_string(a) + "\n";
            model.erase(a);
        } else {
            text += "inserer " + std::to_string(a) + "\n";
            model.insert(a);
        }
    }
    const std::string queries = "parcours_infixe\ncardinal\n";
    const ScriptRun r = avl(text + queries + "hauteur\n");
    std::string same = "inserer";
    for (int a : model)
        same.append(" ").append(std::to_string(a));
    const ScriptRun s = run_script(same + "\n" + queries);
    EXPECT_EQ(r.status, 0) << r.problems;
    EXPECT_NE(r.out.find(s.out), std::string::npos) << s.out;
    // At most 1.4405 log2(n + 2) - 0.3277 levels: 8 for up to 200 nodes.
    const auto h = r.out.substr(r.out.find("hauteur: ") + 9);
    EXPECT_LE(std::stoi(h), 8) << h;
}

TEST(Script, TheAvlOptionIsShortOrLong)
{
    for (const char *option : {"-a", "--avl"}) {
        const ProgramRun r = run_program(
            ARBREB_SCRIPT_PROGRAM, {option}, {}, Stdout::captured, "inserer 1 2 3\nparcours_prefixe\n");
        EXPECT_EQ(r.out, " 2  1  3 fin du parcours \n") << option;
        EXPECT_TRUE(exited_with(r.status, 0)) << r.err;
    }
}

} // namespace
