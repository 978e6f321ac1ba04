// arbre-script on an AVL (-a): inserer and supprimer rebalance, the
// rotations by hand are refused, and the rest is the seed's.
#include "runner.h"
#include "support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Runs a script with the default options plus the AVL one. Tests that need a second option, such
// as ligne_pas or etapes, fill their own options_script instead.
ScriptRun avl(const std::string &text)
{
    options_script o;
    o.avl = true;
    return run_script(text, o);
}

// Each AVL run (avl) draws what the seed's tree draws when its elements
// come in an order that builds the balanced shape directly (seed).
struct Shape {
    const char *avl;  // cppcheck-suppress unusedStructMember
    const char *seed; // cppcheck-suppress unusedStructMember
};

class AvlShapes : public testing::TestWithParam<Shape> {};

TEST_P(AvlShapes, AreTheBalancedTrees)
{
    // The three queries pin the shape: the drawing, the root-first order and the number of levels.
    // They are appended unchanged to both scripts, so a difference in the output can come only
    // from the trees.
    const std::string show = "\nafficher\nparcours_prefixe\nhauteur\n";
    const ScriptRun a = avl(std::string(GetParam().avl) + show);
    // The seed's order must put parents before their children. In "4 2 6 1 3 5 7", 4 becomes the
    // root, 2 and 6 its sides, then the four leaves, which gives the perfect tree without any
    // rotation.
    const ScriptRun s = run_script(std::string("inserer ") + GetParam().seed + show);
    EXPECT_EQ(a.status, 0) << a.problems;
    EXPECT_EQ(a.problems, "");
    // What the last afficher and the queries after it write.
    const auto tail = [](const std::string &out) { return out.substr(out.rfind("\nAffichage ****")); };
    // The comparison starts at the last drawing's title, because the scripts differ before it: one
    // may contain removals that the other has no counterpart for. Were the title missing, rfind
    // would give npos and substr would throw, failing the test.
    EXPECT_EQ(tail(a.out), tail(s.out));
}

// The last case shows which element replaces a removed node with two children. Removing 4 puts its
// predecessor 3 at the root. Removing 1 then leaves one level on the left against three on the
// right, so a left rotation raises 6 and hands 5 to 3. Removing 2 leaves 6 over 3 and 7, with 5
// and 8 as right children: "6 3 7 5 8". Taking the successor 5 instead would end with another
// tree.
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
    // The third rotation names 9, which is not in the tree, and expects the same message: the
    // refusal takes precedence over any complaint about a missing element.
    for (const char *rotation : {"rotation_droite 2", "rotation_gauche 2", "rotation_droite 9"}) {
        const ScriptRun r = avl(std::string("inserer 2 1 3\nafficher\n") + rotation + "\nafficher\n");
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.problems,
                  "script:3: rotation refusée, un AVL se rééquilibre seul: " +
                      std::string(rotation).substr(16) + "\n");
        // Drawn once, then the same again: nothing changed.
        const std::string first = r.out.substr(0, r.out.size() / 2);
        // Comparing the whole output with its first half doubled checks two things at once: that
        // there were two drawings and that they are identical.
        EXPECT_EQ(r.out, first + first) << r.out;
    }
    // The seed's tree still takes them.
    EXPECT_EQ(run_script("inserer 2 1 3\nrotation_droite 2\n").status, 0);
}

TEST(Script, AnAvlStaysBalancedThroughRandomScripts)
{
    // The fixed engine seed makes a failing script come back on the next run with the same
    // standard library.
    std::mt19937 g(7);
    std::uniform_int_distribution<int> element(0, 199);
    std::string text;
    // The set mirrors what the tree should hold. Both ignore an element inserted twice, so
    // duplicates among the 2000 draws must not change the contents or the cardinal.
    std::set<int> model;
    for (int i = 0; i < 2000; i++) {
        const int a = element(g);
        // One turn in three tries a removal, and does so only if the model holds the element.
        // Otherwise it inserts, so the script never asks to remove an absent element, and status 0
        // can be required at the end.
        if (i % 3 == 2 && model.contains(a)) {
            text += "supprimer " + std::to_string(a) + "\n";
            model.erase(a);
        } else {
            text += "inserer " + std::to_string(a) + "\n";
            model.insert(a);
        }
    }
    // These two answers depend on the elements and not on the shape. That is what allows a
    // comparison with the seed's tree, which gets the model in increasing order and so grows as a
    // chain to the right. The height would differ, so it is asked of the AVL alone.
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

// Goes through the real program, to cover the parsing of its command line. The prefix order tells
// whether the option took effect: an unbalanced tree would give 1 2 3, the AVL has 2 at the root.
TEST(Script, TheAvlOptionIsShortOrLong)
{
    for (const char *option : {"-a", "--avl"}) {
        const ProgramRun r = run_program(
            ARBREB_SCRIPT_PROGRAM, {option}, {}, Stdout::captured, "inserer 1 2 3\nparcours_prefixe\n");
        EXPECT_EQ(r.out, " 2  1  3 fin du parcours \n") << option;
        EXPECT_TRUE(exited_with(r.status, 0)) << r.err;
    }
}

// --pas on an AVL: its steps, avl.cpp's and those of tree.cpp's rotations
// that it calls, each with its source line as the file holds it.
struct Step {
    // The line number is checked in steps_of and then left out, so that moving code within a
    // source does not change the expected steps. The node is text because it can be empty, for a
    // null pointer.
    std::string file;
    std::string node;
    std::string text;
    bool operator==(const Step &) const = default;
};

// Lets GoogleTest print readable steps when two lists differ. It has to stay in the namespace of
// Step, where argument-dependent lookup finds it.
std::ostream &operator<<(std::ostream &o, const Step &s)
{
    return o << s.file << " [" << s.node << "] " << s.text;
}

// Picks the step lines out of a run's output and checks each against the source it cites. Lines of
// another form, such as titles and drawings, do not match the whole pattern and are passed over.
std::vector<Step> steps_of(const std::string &out)
{
    std::vector<Step> v;
    const std::regex step(R"(  ([a-z_]+\.cpp):(\d+) \[(-?\d*)\] (.*))");
    std::map<std::string, std::vector<std::string>> sources;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (!std::regex_match(line, m, step))
            continue;
        // The map keeps a source's lines after the first step that cites it, so later steps do not
        // read the file again. Leading spaces are removed because steps are printed without
        // indentation. For a blank line find_first_not_of gives npos, which substr would reject,
        // hence the min with the size.
        auto &lines = sources[m[1]];
        if (lines.empty()) {
            std::ifstream f(std::string(ARBREB_SOURCE_DIR "/src/") + m[1].str());
            for (std::string l; std::getline(f, l);)
                lines.push_back(l.substr(std::min(l.find_first_not_of(' '), l.size())));
        }
        const auto n = std::stoul(m[2]);
        // Line numbers start at 1. The two bounds come first so that a bad number, or a source
        // that could not be opened and left the list empty, fails the check without indexing
        // outside the vector.
        EXPECT_TRUE(n >= 1 && n <= lines.size() && lines[n - 1] == m[4].str()) << line;
        v.push_back({m[1], m[3], m[4]});
    }
    return v;
}

TEST(Script, PasOnAnAvlShowsTheDoubleRotationInBothFiles)
{
    options_script o;
    o.avl = true;
    // Traces the second line alone. The first has already built 30 with 10 on its left, so 20 goes
    // to the right of 10 and makes the left-right case at 30.
    o.ligne_pas = 2;
    const ScriptRun r = run_script("inserer 30 10\ninserer 20\nparcours_prefixe\n", o);
    EXPECT_EQ(r.status, 0) << r.problems;
    EXPECT_NE(r.out.find("Pas de la ligne 2: inserer 20\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("20 10 30 fin du parcours \n"), std::string::npos) << r.out;
    // The rotations swap elements between records instead of moving the records, so the name of a
    // record changes midway: after COPIE(y) the one that held 10 is called 20. A step that writes
    // a link carries the child's element, or nothing if that child is null. Order matters, as the
    // vectors are compared item by item.
    const std::vector<Step> expected = {
        {"avl.cpp", "30", "gauche = comparer(a, COMPARE(y, a)->e) == 1;"},
        {"avl.cpp", "10", "gauche = comparer(a, COMPARE(y, a)->e) == 1;"},
        {"avl.cpp", "", "ab_t x = SOIT(x, APPEL(nouveau_noeud_avl)(a));"},
        {"avl.cpp", "20", "return CREE(&x->n);"},
        {"avl.cpp", "20", "LIEN(x, parent) = parent;"},
        {"avl.cpp", "20", "LIEN(parent, droite) = x;"},
        {"avl.cpp", "10", "APPEL(remonter_insertion)(parent);"},
        {"avl.cpp", "10", "const int q = facteur_de(FACTEUR(x));"},
        {"avl.cpp", "10", "p = HAUTEUR(x) = p + 1;"},
        {"avl.cpp", "30", "for (int p = 1; p == hauteur_de(x); x = SOIT(x, VERS(x, parent))) {"},
        {"avl.cpp", "30", "const int q = facteur_de(FACTEUR(x));"},
        {"avl.cpp", "30", "APPEL(equilibrer)(x, q);"},
        {"avl.cpp", "10", "const int r = facteur_de(FACTEUR(y));"},
        {"avl.cpp", "30", "if (CAS(x, c) == gauche_droite)"},
        // The left rotation at 10, then the right one at 30: tree.cpp's.
        {"avl.cpp", "30", "APPEL(rotation_gauche)(GAUCHE(x));"},
        {"tree.cpp", "10", "if (y == nullptr || VA(y)->droite == nullptr)"},
        {"tree.cpp", "20", "COPIE(y) = x->e;"},
        {"tree.cpp", "10", "COPIE(x) = tmp;"},
        {"tree.cpp", "", "LIEN(y, droite) = x->droite;"},
        {"tree.cpp", "", "LIEN(x, droite) = x->gauche;"},
        {"tree.cpp", "", "LIEN(x, gauche) = y->gauche;"},
        {"tree.cpp", "10", "LIEN(y, gauche) = x;"},
        {"avl.cpp", "30", "APPEL(rotation_droite)(x);"},
        {"tree.cpp", "30", "if (y == nullptr || VA(y)->gauche == nullptr)"},
        {"tree.cpp", "20", "COPIE(y) = x->e;"},
        {"tree.cpp", "30", "COPIE(x) = tmp;"},
        {"tree.cpp", "10", "LIEN(y, gauche) = x->gauche;"},
        {"tree.cpp", "", "LIEN(x, gauche) = x->droite;"},
        {"tree.cpp", "", "LIEN(x, droite) = y->droite;"},
        {"tree.cpp", "30", "LIEN(y, droite) = x;"},
        {"tree.cpp", "10", "LIEN(y->gauche, parent) = y;"},
        {"avl.cpp", "30", "HAUTEUR(y) = hauteur_des_fils(y); // y's record, now on x's other side"},
        {"avl.cpp", "20", "HAUTEUR(x) = hauteur_des_fils(x);"},
    };
    EXPECT_EQ(steps_of(r.out), expected);
}

TEST(Script, EtapesOnAnAvlDrawsEachInsertionRebalanced)
{
    options_script o;
    o.avl = true;
    o.etapes = true;
    const ScriptRun r = run_script("inserer 1 2 3 4 5\n", o);
    EXPECT_EQ(r.status, 0) << r.problems;
    // 3 and 5 rebalance: each drawing is the AVL after its element.
    std::string expected;
    // One command with five elements must give five drawings, each titled as if its element had
    // been inserted alone. The seed orders beside them build the same trees without rotation: for
    // 5, the rotation at 3 raises 4, hence "2 1 4 3 5".
    const char *after[] = {"inserer 1", "inserer 2", "inserer 3", "inserer 4", "inserer 5"};
    const char *seed[] = {"1", "1 2", "2 1 3", "2 1 3 4", "2 1 4 3 5"};
    for (int k = 0; k < 5; k++) {
        // Reuses the seed's drawing and replaces its title line. "Affichage (" and ")" take 12
        // characters and stars fill the title to 37: with "inserer 1", 9 characters, that leaves
        // 16 stars. The search for the newline starts at 1 to pass the one that precedes the
        // title.
        const std::string drawn = run_script(std::string("inserer ") + seed[k] + "\nafficher\n").out;
        expected += drawn.substr(0, drawn.find("Affichage")) + "Affichage (" + after[k] + ")" +
                    std::string(37 - std::strlen(after[k]) - 12, '*') + drawn.substr(drawn.find('\n', 1));
    }
    EXPECT_EQ(r.out, expected);
}

// The page's drawing of the tree at the end, in both forms.
TEST(Script, ThePagesDrawingsOfAnAvlShowItsFactors)
{
    options_script o;
    o.avl = true;
    o.ligne_suivie = 1;
    const ScriptRun r = run_script("inserer 3 2 1 4\n", o);
    // A factor is the left height minus the right. Here 2 has 1 on its left and 3 over 4 on its
    // right: 1 - 2 = -1 for 2, 0 - 1 = -1 for 3, and 0 for the leaf 1.
    EXPECT_NE(r.svg.find(R"(data-element="2" data-facteur="-1")"), std::string::npos) << r.svg;
    EXPECT_NE(r.svg.find(R"(data-element="3" data-facteur="-1")"), std::string::npos) << r.svg;
    EXPECT_NE(r.svg.find(R"(data-element="1" data-facteur="0")"), std::string::npos) << r.svg;
    EXPECT_NE(r.tex.find("[$3$, touche, label={[font=\\scriptsize, inner sep=1pt]east:$-1$} [,phantom] [$4$"),
              std::string::npos)
        << r.tex;
    // The same options without the AVL: transform must follow the element directly, with no factor
    // attribute between them.
    o.avl = false;
    const ScriptRun seed = run_script("inserer 3 2 1 4\n", o);
    EXPECT_NE(seed.svg.find(R"(data-element="3" transform=)"), std::string::npos) << seed.svg;
    EXPECT_EQ(seed.svg.find("facteur"), std::string::npos) << seed.svg;
}

class AvlDrawings : public FolderTest {
protected:
    // Runs the program with its drawings sent to the test's own folder. The options are taken by
    // value because the -d pair is appended to them.
    ProgramRun script(const std::string &text, std::vector<std::string> options)
    {
        options.insert(options.end(), {"-d", folder.string()});
        return run_program(ARBREB_SCRIPT_PROGRAM, options, {}, Stdout::captured, text);
    }
    // Drawings are numbered from 1 on four digits, so drawing 1 is 0001.svg or 0001.tex. A second
    // run in the same folder writes over these names: read what is needed from the first run
    // before starting it.
    std::string drawing(int k, const char *extension)
    {
        char name[16];
        std::snprintf(name, sizeof name, "%04d.%s", k, extension);
        return read_file((folder / name).string());
    }
};

// Each node's factor, from the links that the SVG draws: the heights of
// its two sides, counted here.
std::map<int, int> factors_of_the_links(const std::string &svg)
{
    // Left and right child of each parent. The links do not say which side they are on, but in a
    // search tree a child smaller than its parent is on the left.
    std::map<int, std::pair<int, int>> children; // 0 for none
    std::set<int> nodes;
    const std::regex node(R"re(data-element="(-?\d+)")re");
    for (std::sregex_iterator i(svg.begin(), svg.end(), node), end; i != end; ++i)
        nodes.insert(std::stoi((*i)[1]));
    const std::regex link(R"re(data-parent="(-?\d+)" data-enfant="(-?\d+)")re");
    for (std::sregex_iterator i(svg.begin(), svg.end(), link), end; i != end; ++i) {
        const int p = std::stoi((*i)[1]);
        const int c = std::stoi((*i)[2]);
        (c < p ? children[p].first : children[p].second) = c;
    }
    std::map<int, int> heights;
    // A lambda cannot name itself, so it receives itself as self. A leaf has no entry in children:
    // the lookup creates one with two zeros, which stops the recursion and gives height 1.
    const auto height = [&](auto &self, int e) -> int {
        if (e == 0)
            return 0;
        const auto [g, d] = children[e];
        return heights[e] = 1 + std::max(self(self, g), self(self, d));
    };
    std::map<int, int> factors;
    // Goes through the drawn elements rather than the links, so that leaves get their factor 0
    // too, as does a root on its own.
    for (int e : nodes)
        factors[e] = height(height, children[e].first) - height(height, children[e].second);
    return factors;
}

TEST_F(AvlDrawings, ShowEachNodesFactor)
{
    // Elements from 1 up: 0 stands for no child above.
    std::mt19937 g(11);
    std::string text = "inserer";
    for (int i = 0; i < 40; i++)
        text.append(" ").append(std::to_string(1 + g() % 200));
    // Removes the first element inserted: "inserer " is 8 characters long, and the number runs to
    // the next space. Drawing 1 then comes before the removal and drawing 2 after it.
    text += "\nafficher\nsupprimer " + text.substr(8, text.find(' ', 8) - 8) + "\n";
    const ProgramRun r = script(text, {"-a"});
    ASSERT_TRUE(exited_with(r.status, 0)) << r.err;
    for (int k : {1, 2}) {
        const std::string svg = drawing(k, "svg");
        const std::map<int, int> expected = factors_of_the_links(svg);
        // Some of the 40 draws can repeat, so the count is not exact. The lower bound keeps the
        // comparisons below from passing on two empty maps if the patterns stopped matching.
        ASSERT_GT(expected.size(), 20U);
        std::map<int, int> drawn;
        const std::regex node(R"re(data-element="(-?\d+)" data-facteur="(-?\d)".*?<text class="facteur" )re"
                              R"re(x="\d+" y="-4" font-size="11" text-anchor="start">([^<]*)</text></g>)re");
        for (std::sregex_iterator i(svg.begin(), svg.end(), node), end; i != end; ++i) {
            const int q = std::stoi((*i)[2]);
            drawn[std::stoi((*i)[1])] = q;
            EXPECT_EQ((*i)[3].str(), q > 0 ? "+1" : q < 0 ? "\u22121" : "0");
            EXPECT_NE(svg.find(", facteur " + (*i)[3].str() + " :"), std::string::npos);
        }
        EXPECT_EQ(drawn, expected) << svg;
        // Each factor inside the picture: its box's right edge, 3 pixels,
        // then two characters of 11 pixels' type.
        const long width = std::stol(svg.substr(svg.find("width=\"") + 7));
        // The translation gives the middle of a box, so half the width leads to its right edge. A
        // box 20 wide at 100 needs 100 + 10 + 3 + 14 = 127 pixels.
        const std::regex place(R"re(translate\((\d+) \d+\)"><rect x="-?\d+" y="-?\d+" width="(\d+)")re");
        // Counts the boxes examined. Without it, a pattern that matched nothing would let the loop
        // pass unnoticed.
        std::size_t placed = 0;
        for (std::sregex_iterator i(svg.begin(), svg.end(), place), end; i != end; ++i, placed++)
            EXPECT_LE(std::stol((*i)[1]) + std::stol((*i)[2]) / 2 + 3 + 14, width) << (*i)[0];
        EXPECT_EQ(placed, expected.size());
        // The forest fragment labels each node alike, in its order.
        const std::string tex = drawing(k, "tex");
        std::size_t labels = 0;
        for (const auto &[e, q] : expected) {
            // The "[$" and "$" around the element keep 1 from being found inside 11 or 21.
            const std::string label = "[$" + std::to_string(e) +
                                      "$, label={[font=\\scriptsize, inner sep=1pt]east:$" +
                                      (q > 0   ? "+1"
                                       : q < 0 ? "-1"
                                               : "0") +
                                      "$}";
            labels += tex.find(label) != std::string::npos ? 1U : 0U;
        }
        EXPECT_EQ(labels, expected.size()) << tex;
    }
    EXPECT_NE(drawing(1, "svg").find("<desc>Arbre AVL de "), std::string::npos);
}

TEST_F(AvlDrawings, OfTheSeedsTreeShowNoFactor)
{
    const std::string text = "inserer 3 2 1\nafficher\n";
    ASSERT_TRUE(exited_with(script(text, {}).status, 0));
    // Both files are kept in memory here because the AVL run below replaces them under the same
    // names.
    const std::string svg = drawing(1, "svg");
    const std::string tex = drawing(1, "tex");
    ASSERT_TRUE(exited_with(script(text, {"-a"}).status, 0));
    for (const std::string &plain : {svg, tex})
        EXPECT_EQ(plain.find("facteur"), std::string::npos) << plain;
    EXPECT_EQ(tex.find("label"), std::string::npos);
    EXPECT_NE(drawing(1, "svg"), svg);
    EXPECT_NE(
        drawing(1, "svg").find("<desc>Arbre AVL de 3 nœuds, racine 2. 2, facteur 0 : gauche 1, droite 3."),
        std::string::npos);
}

// With -m, a drawing marks what its command touched, the rebalancing's
// records included: the root's record, which takes 30, the one that 20
// moves into, and 40, hung on the root.
TEST_F(AvlDrawings, MarkWhatTheRebalancingTouched)
{
    // With -e each change draws: the four insertions give drawings 1 to 4, the removal 5, the
    // insertion of 35 drawing 6 and the final afficher 7. Removing 10 leaves 20 with nothing on
    // its left and two levels on its right, so a left rotation puts 30 at the root.
    const ProgramRun r =
        script("inserer 20 10 30 40\nsupprimer 10\ninserer 35\nafficher\n", {"-a", "-m", "-e"});
    ASSERT_TRUE(exited_with(r.status, 0)) << r.err;
    const auto marks = [this](int k) {
        const std::string svg = drawing(k, "svg");
        std::vector<int> v;
        const std::regex mark(R"re(class="noeud touche" data-element="(-?\d+)")re");
        for (std::sregex_iterator i(svg.begin(), svg.end(), mark), end; i != end; ++i)
            v.push_back(std::stoi((*i)[1]));
        // The SVG lists nodes in its own order. Sorting lets the expected marks be written as a
        // plain increasing list.
        std::sort(v.begin(), v.end());
        const std::size_t at = svg.find("<title>") + 7;
        return std::make_pair(svg.substr(at, svg.find("</title>") - at), v);
    };
    using Marks = std::pair<std::string, std::vector<int>>;
    EXPECT_EQ(marks(4), (Marks{"Affichage (inserer 40)", {20, 30, 40}}));
    EXPECT_EQ(marks(5), (Marks{"Affichage (supprimer 10)", {20, 30, 40}}));
    // 35 goes below 40, and no factor reaches 2: its way alone.
    EXPECT_EQ(marks(6), (Marks{"Affichage (inserer 35)", {30, 35, 40}}));
    EXPECT_EQ(marks(7), (Marks{"Affichage", {}}));
}

// The README's section on the AVL: each command of its examples writes
// what stands below it, and its picture is what --courbes draws.
class AvlReadme : public FolderTest {};

TEST_F(AvlReadme, ShowsTheProgramsOwnOutput)
{
    const std::string readme = read_file(ARBREB_SOURCE_DIR "/README.md");
    const std::size_t from = readme.find("\n## The AVL tree\n");
    ASSERT_NE(from, std::string::npos);
    // The section ends at the next heading of the same level. The search starts one character
    // further on so as not to find its own heading, and "\n## " does not match a "###" subheading.
    // If no heading follows, substr takes the rest of the file.
    const std::string section = readme.substr(from, readme.find("\n## ", from + 1) - from);
    std::istringstream in(section);
    std::vector<std::pair<std::string, std::string>> examples; // command, output
    bool code = false;
    for (std::string line; std::getline(in, line);) {
        // Only a bare fence toggles the state. Inside a block, a line starting with "$ " opens an
        // example and the lines after it are its expected output, newline included.
        if (line == "```")
            code = !code;
        else if (code && line.starts_with("$ "))
            examples.emplace_back(line.substr(2), "");
        else if (code && !examples.empty())
            examples.back().second += line + "\n";
    }
    // An exact count, so that examples lost to a change of layout fail here instead of leaving the
    // loop with nothing to run. Adding one to the README means changing this number.
    ASSERT_EQ(examples.size(), 3U) << section;
    // Copies the pair, since the command is rewritten below while the section stays as read.
    for (auto [command, output] : examples) {
        EXPECT_NE((command + " ").find(" -a "), std::string::npos) << command << ": not on an AVL";
        const std::string program = "build/arbre-script";
        // Puts the tested program in place of the path a reader would type. A command that does
        // not contain that path makes replace throw, which fails the test. The shell then handles
        // quotes and pipes as it would for the reader.
        command.replace(command.find(program), program.size(), ARBREB_SCRIPT_PROGRAM);
        const ProgramRun r = run_program("/bin/sh", {"-c", command});
        EXPECT_TRUE(exited_with(r.status, 0)) << command << ": " << r.err;
        EXPECT_EQ(r.out, output) << command;
    }
    EXPECT_NE(section.find("(docs/courbes.svg)"), std::string::npos);
    EXPECT_NE(section.find("`build/arbre-script --courbes docs`"), std::string::npos);
    const ProgramRun r = run_program(ARBREB_SCRIPT_PROGRAM, {"--courbes", folder.string()});
    ASSERT_TRUE(exited_with(r.status, 0)) << r.err;
    // The committed curves must equal a fresh drawing byte for byte, so a change to how they are
    // drawn has to come with both files written again.
    for (const char *name : {"courbes.svg", "courbes.tex"})
        EXPECT_EQ(read_file(ARBREB_SOURCE_DIR "/docs/" + std::string(name)),
                  read_file((folder / name).string()))
            << name << ": build/arbre-script --courbes docs writes it anew";
}

} // namespace
