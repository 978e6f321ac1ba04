// The page's run kept open: its summary, the steps of any of its lines from
// one run that goes forward, and the module's answers about places.
#include "runner.h"
#include "support.h"

#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <vector>

namespace {

std::map<element_t, long> identities_in_tree(const std::string &summary);

// A session on text, its output set aside, closed at the end of the test.
class Session : public testing::Test {
protected:
    session_s *s = nullptr;
    std::string out;
    void open(const std::string &text, bool etapes = false)
    {
        if (s != nullptr)
            fermer_session(s);
        out = capture_stdout([&] { s = ouvrir_session(text.data(), text.size(), etapes, false, true); });
    }
    std::string summary()
    {
        return written_by([&](std::FILE *f) { ecrire_bilan(f, s); });
    }
    std::string steps(long line)
    {
        std::string steps;
        capture_stdout([&] { steps = written_by([&](std::FILE *f) { ecrire_pas_ligne(f, s, line); }); });
        return steps;
    }
    std::string place(element_t a)
    {
        return written_by([&](std::FILE *f) { ecrire_place(f, s, a); });
    }
    std::string judged(element_t a, long parent, int side)
    {
        return written_by([&](std::FILE *f) { ecrire_jugement(f, s, a, parent, side); });
    }
    // A click on the node of clic (0: "aucun") after the nodes of given,
    // which 0 in given names "aucun" too, by their identities in the tree.
    std::string verdict(const std::vector<element_t> &given, element_t clic)
    {
        const std::map<element_t, long> id = identities_in_tree(summary());
        const auto of = [&](element_t e) { return e == 0 ? 0 : id.contains(e) ? id.at(e) : 999; };
        std::vector<long> ids;
        ids.reserve(given.size());
        for (element_t e : given)
            ids.push_back(of(e));
        return written_by([&](std::FILE *f) { ecrire_verdict(f, s, ids.data(), ids.size(), of(clic)); });
    }
    void TearDown() override
    {
        if (s != nullptr)
            fermer_session(s);
    }
};

// The steps that a run of its own writes for line of text, as the page's
// stream.
std::string steps_of_a_run(const std::string &text, long line)
{
    options_script o;
    o.ligne_suivie = line;
    return run_script(text, o).steps;
}

// The steps of a stream, without its last line, "fin".
std::string without_end(const std::string &steps)
{
    const std::size_t end = steps.rfind("{\"fin\":true");
    return end == std::string::npos ? steps : steps.substr(0, end);
}

std::string field(const std::string &json, const std::string &key)
{
    // Found by hand: a regular expression recurses once a character, past
    // the stack of a sanitized build on a long line.
    const std::string name = "\"" + key + "\":";
    const std::size_t at = json.find(name);
    if (at == std::string::npos)
        return "";
    const std::size_t from = at + name.size();
    const std::size_t to = json[from] == '['   ? json.find(']', from) + 1
                           : json[from] == '"' ? json.find('"', from + 1) + 1
                                               : json.find_first_of(",}", from);
    return json.substr(from, to - from);
}

// The JSON object of key in json, whole; empty if none.
std::string object(const std::string &json, const std::string &key, std::size_t from = 0)
{
    const std::string name = "\"" + key + "\":{";
    const std::size_t at = json.find(name, from);
    if (at == std::string::npos)
        return "";
    const std::size_t start = at + name.size() - 1;
    int depth = 0;
    std::size_t end = start;
    do
        depth += json[end] == '{' ? 1 : json[end] == '}' ? -1 : 0;
    while (depth > 0 && ++end < json.size());
    return json.substr(start, end + 1 - start);
}

// The steps of line, as a session of text, whose last command it is, kept
// them.
std::string kept_steps(const std::string &text, long line)
{
    session_s *q = nullptr;
    capture_stdout([&] { q = ouvrir_session(text.data(), text.size(), false, false, true); });
    std::string steps;
    capture_stdout([&] { steps = written_by([&](std::FILE *f) { ecrire_pas_ligne(f, q, line); }); });
    fermer_session(q);
    return steps;
}

// The first n lines of text.
std::string first_lines(const std::string &text, long n)
{
    std::size_t end = 0;
    for (long k = 0; k < n; k++)
        end = text.find('\n', end) + 1;
    return text.substr(0, end);
}

// Each record's identity in a summary's tree, by its element.
std::map<element_t, long> identities_in_tree(const std::string &summary)
{
    const std::regex node(R"(\[(\d+),(-?\d+),)");
    std::map<element_t, long> id;
    const std::string tree = summary.substr(summary.find("\"arbre\""));
    for (auto i = std::sregex_iterator(tree.begin(), tree.end(), node); i != std::sregex_iterator(); ++i)
        id[std::stoi((*i)[2])] = std::stol((*i)[1]);
    return id;
}

const std::string script = "inserer 50 30 70\n"
                           "# a comment\n"
                           "\n"
                           "inserer 20 40 60 80 35\n"
                           "supprimer 50\n"
                           "chemin 35\n"
                           "parcours_infixe\n";

TEST_F(Session, RunsTheScriptOnceAsTheProgramDoes)
{
    open(script);
    EXPECT_EQ(out, run_script(script).out);
    const std::string b = summary();
    EXPECT_EQ(field(b, "statut"), "0");
    EXPECT_EQ(field(b, "cardinal"), "7");
    EXPECT_EQ(field(b, "lignes"), "[1,4,5,6,7]");
    EXPECT_EQ(field(b, "derniere"), "7");
    EXPECT_EQ(field(b, "titre"), "\"Affichage (parcours_infixe)\"");
}

// Each line's steps are those that a run of the script traced at that line
// writes, whichever order the lines are asked in: going forward, back, and
// to the last line, whose steps the run kept.
TEST_F(Session, GivesEachLinesStepsInAnyOrder)
{
    open(script);
    for (const long line : {5, 6, 1, 7, 4, 4, 2})
        EXPECT_EQ(without_end(steps(line)), steps_of_a_run(script, line)) << line;
    EXPECT_EQ(steps(99), "");
    EXPECT_EQ(steps(0), "");
}

// A line's questions are its own: those of a run of their own, whatever
// line was asked before, a walk that ends on a write or leaves a question
// open included.
TEST_F(Session, AsksEachLinesQuestionsAsARunOfItsOwn)
{
    const std::string text = "inserer 50 30 70 20\nparcours_postfixe\nmaximum\nchemin 35\nparcours_infixe\n"
                             "parcours_prefixe\nsupprimer 50\n";
    open(text);
    for (const long line : {2, 3, 4, 5, 6, 2, 7}) {
        const std::string v = without_end(steps(line));
        EXPECT_EQ(v.find("\"question\"") != std::string::npos, line != 3) << line;
        EXPECT_EQ(v, steps_of_a_run(text, line)) << line;
    }
}

// A line's steps from the run that goes forward, its end included, are
// those that a session of the script up to that line keeps for its last
// line, whatever was asked before: going on, back, to the same line again;
// a walk's order, a story, the calls of a line like the line's before, and
// the trees of a line after one whose trees took their whole share.
TEST_F(Session, GivesEachLineAsASessionEndingThereKeepsIt)
{
    // 300 elements in an order that keeps the tree balanced, on one line.
    std::string text = balanced_insertion(300);
    // Two lines whose one call is the same, at the root.
    text += "\nparcours_prefixe\nsupprimer 150\ninserer 150 1000\nparcours_infixe\nrechercher 149\n"
            "rechercher 149\nrechercher 7\n";
    open(text);
    for (const long line : {2, 3, 5, 5, 1, 4, 6, 7, 8, 2}) {
        const std::string expected = kept_steps(first_lines(text, line), line);
        EXPECT_NE(expected.find("{\"fin\":true"), std::string::npos) << line;
        EXPECT_EQ(steps(line), expected) << line;
    }
}

TEST_F(Session, ReplaysTheSeedsThatTheClockGave)
{
    const std::string text = "hasard 20\nsupprimer 5\nhasard 10\nparcours_prefixe\n";
    open(text);
    const std::string first = steps(4);
    EXPECT_EQ(steps(2), steps(2));
    EXPECT_EQ(steps(4), first);
    EXPECT_NE(first.find("\"genre\":\"ecrit\""), std::string::npos);
}

// The run that goes forward draws the seeds that the clock gave the run,
// each in its turn: its steps are those of the script with them written.
TEST_F(Session, ReplaysEachSeedInItsTurn)
{
    open("hasard 20\nhasard 10\nparcours_prefixe\ncardinal\n");
    const std::regex drawn(R"(hasard (\d+): graine (\d+)\n)");
    std::string seeded;
    for (auto i = std::sregex_iterator(out.begin(), out.end(), drawn); i != std::sregex_iterator(); ++i)
        seeded += "hasard " + (*i)[1].str() + " " + (*i)[2].str() + "\n";
    ASSERT_EQ(std::count(seeded.begin(), seeded.end(), '\n'), 2) << out;
    EXPECT_EQ(steps(3), kept_steps(seeded + "parcours_prefixe\n", 3));
}

// The records keep their identities from the run's end to each step: the
// summary's tree and the steps of the last line name the same records.
TEST_F(Session, NamesRecordsAlikeInTheSummaryAndTheSteps)
{
    open(script);
    const std::regex node(R"(\[(\d+),(-?\d+),-?\d+,\d+,\d+,-?\d+\])");
    auto identities = [&](const std::string &json) {
        std::map<element_t, long> v;
        for (auto i = std::sregex_iterator(json.begin(), json.end(), node); i != std::sregex_iterator(); ++i)
            v[std::stoi((*i)[2])] = std::stol((*i)[1]);
        return v;
    };
    const std::string b = summary();
    const auto at_end = identities(field(b, "arbre").empty() ? b : b.substr(b.find("\"arbre\"")));
    ASSERT_EQ(at_end.size(), 7U);
    std::set<long> distinct;
    for (const auto &[e, id] : at_end)
        distinct.insert(id);
    EXPECT_EQ(distinct.size(), 7U);
    const std::string s5 = steps(5);
    const auto first_step = identities(s5.substr(0, s5.find('\n')));
    EXPECT_EQ(first_step.at(30), at_end.at(30));
    EXPECT_EQ(first_step.at(80), at_end.at(80));
    // The walk's order names the records it wrote.
    std::string order;
    for (const element_t e : {20, 30, 35, 40, 60, 70, 80})
        order.append(order.empty() ? "" : ",").append(std::to_string(at_end.at(e)));
    EXPECT_EQ(field(b, "ordre"), '[' + order + ']');
}

// A record made after another's release has an identity of its own, the
// next one, though it may take the released record's address.
TEST_F(Session, NamesARecordMadeAfterAReleaseAnew)
{
    open("inserer 1 2\nsupprimer 2\ninserer 3\ncardinal\n");
    EXPECT_EQ(identities_in_tree(summary()), (std::map<element_t, long>{{1, 1}, {3, 3}}));
}

// The last line's touched records, in the order its steps first reached
// them, each once, the released one included.
TEST_F(Session, ListsTheRecordsThatTheLastLineTouched)
{
    open("inserer 50 30 70 20\nsupprimer 30\n");
    // 50, 30 found and removed, 20 that takes its place; 30 released, once.
    EXPECT_EQ(field(summary(), "touches"), "[1,2,4]");
}

// A line that passes the same records again and again keeps each once: a
// chain of 2,000 built on one line touches its 2,000 records, not the
// 2 million steps' worth; and the next line's list starts again.
TEST_F(Session, TouchesEachRecordOnceHoweverOftenItsStepsPassIt)
{
    std::string chain = "inserer";
    std::string ids;
    for (int i = 1; i <= 2000; i++) {
        chain += ' ';
        chain += std::to_string(i);
        if (i > 1)
            ids += ',';
        ids += std::to_string(i);
    }
    open(chain + "\n");
    EXPECT_EQ(field(summary(), "touches"), '[' + ids + ']');
    EXPECT_EQ(field(steps(1), "touches"), '[' + ids + ']');
    open("inserer 1 2 3\nrechercher 1\n");
    EXPECT_EQ(field(summary(), "touches"), "[1]");
}

// Where an element goes and how a learner's place is judged: the module's
// own comparisons, by identity.
TEST_F(Session, PlacesAndJudgesAsTheModuleCompares)
{
    open("inserer 50 30 70 20 40\n");
    const std::string b = summary();
    const std::regex node(R"(\[(\d+),(-?\d+),)");
    std::map<element_t, long> id;
    const std::string tree = b.substr(b.find("\"arbre\""));
    for (auto i = std::sregex_iterator(tree.begin(), tree.end(), node); i != std::sregex_iterator(); ++i)
        id[std::stoi((*i)[2])] = std::stol((*i)[1]);
    const std::string of30 = std::to_string(id.at(30));
    const std::string of40 = std::to_string(id.at(40));
    EXPECT_EQ(place(35),
              R"({"present":false,"parent":)" + of40 +
                  R"(,"cote":"gauche"})"
                  "\n");
    EXPECT_EQ(place(40),
              R"({"present":true,"parent":null,"cote":null})"
              "\n");
    struct Case {
        element_t a;
        element_t parent;
        int side;
        std::string expected;
    };
    const Case cases[] = {
        {35, 40, 1, R"({"juste":true})"},
        {35, 40, -1, R"({"juste":false,"noeud":)" + of40 + R"(,"regle":"35 < 40 : à gauche"})"},
        {35, 20, -1, R"({"juste":false,"noeud":)" + of30 + R"(,"regle":"35 > 30 : à droite"})"},
        {45,
         70,
         1,
         R"({"juste":false,"noeud":)" + std::to_string(id.at(50)) + R"(,"regle":"45 < 50 : à gauche"})"},
        {35, 30, -1, R"({"juste":false,"noeud":)" + of40 + R"(,"regle":"cette place est celle de 40"})"},
        // The first comparison contradicted, not the last; an element met
        // on the way.
        {35, 20, 1, R"({"juste":false,"noeud":)" + of30 + R"(,"regle":"35 > 30 : à droite"})"},
        {30, 20, 1, R"({"juste":false,"noeud":)" + of30 + R"(,"regle":"30 = 30 : déjà dans l'arbre"})"},
        {40, 30, -1, R"({"juste":false,"noeud":)" + of40 + R"(,"regle":"cette place est celle de 40"})"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(judged(c.a, id.at(c.parent), c.side), c.expected + "\n") << c.a << " below " << c.parent;
    EXPECT_EQ(judged(35, 0, 1),
              R"({"juste":false,"noeud":)" + std::to_string(id.at(50)) +
                  R"(,"regle":"cette place est celle de 50"})"
                  "\n");
    EXPECT_EQ(judged(35, 999, 1),
              R"({"juste":false,"noeud":null,"regle":"ce nœud n'est pas dans l'arbre"})"
              "\n");
}

// A node clicked as the next of an exercise's answer: right as the
// command's own run gives it, else told by the rule it breaks, the next
// node named where the answer is longer than one. 0 stands for "aucun".
TEST_F(Session, JudgesAClickedAnswerByTheRuleOfItsCommand)
{
    // 50 (30 (20, 40 (35, -)), 70 (60, 80))
    const std::string tree = "inserer 50 30 70 20 40 60 80 35\n";
    struct Case {
        std::string command;
        std::vector<element_t> given;
        element_t clic;
        std::string expected;
    };
    const auto faux = [](const std::string &regle) { return R"({"juste":false,"regle":")" + regle + "\"}"; };
    const std::string juste = R"({"juste":true})";
    const std::string none = R"({"juste":false,"regle":null})";
    const Case cases[] = {
        {"parcours_prefixe", {}, 50, juste},
        {"parcours_prefixe",
         {},
         30,
         faux("en ordre préfixe, 50 s'écrit avant ses sous-arbres : il fallait 50")},
        {"parcours_prefixe",
         {},
         35,
         faux("en ordre préfixe, 50 s'écrit avant ses sous-arbres : il fallait 50")},
        {"parcours_prefixe",
         {50, 30, 20},
         70,
         faux("en ordre préfixe, un nœud, puis son sous-arbre gauche, puis le droit : il fallait 40")},
        {"parcours_prefixe", {50, 30, 20, 40}, 35, juste},
        {"parcours_prefixe", {50}, 50, faux("50 est déjà dans votre réponse : il fallait 30")},
        {"parcours_postfixe",
         {},
         30,
         faux("en ordre postfixe, 30 s'écrit après ses sous-arbres : il fallait 20")},
        {"parcours_postfixe",
         {},
         50,
         faux("en ordre postfixe, 50 s'écrit après ses sous-arbres : il fallait 20")},
        {"parcours_postfixe",
         {20, 35, 40, 30},
         80,
         faux("en ordre postfixe, le sous-arbre gauche, puis le droit, puis le nœud : il fallait 60")},
        {"parcours_postfixe", {20, 35, 40, 30, 60, 80, 70}, 50, juste},
        {"parcours_infixe",
         {20},
         35,
         faux("en ordre infixe, les éléments s'écrivent du plus petit au plus grand : il fallait 30")},
        {"parcours_largeur",
         {50},
         20,
         faux("en largeur, niveau par niveau, chacun de gauche à droite : il fallait 30")},
        {"parcours_largeur", {50, 30, 70, 20, 40, 60, 80}, 35, juste},
        {"chemin 35", {}, 30, faux("le chemin part de la racine : il fallait 50")},
        {"chemin 35", {50}, 70, faux("35 < 50 : le chemin descend à gauche : il fallait 30")},
        {"chemin 35", {50, 30, 40}, 35, juste},
        {"chemin 45", {50, 30}, 0, faux("45 > 30 : le chemin descend à droite : il fallait 40")},
        {"chemin 45",
         {50, 30, 40},
         35,
         faux("45 > 40 : le chemin descend à droite, où 40 n'a pas de fils : il fallait aucun")},
        {"chemin 45", {50, 30, 40}, 0, juste},
        {"minimum", {}, 20, juste},
        {"minimum",
         {},
         30,
         faux("30 a un fils gauche, plus petit que lui : le minimum est au bout des fils gauches depuis la "
              "racine")},
        {"minimum", {}, 35, faux("le minimum est au bout des fils gauches depuis la racine")},
        {"minimum",
         {},
         40,
         faux("40 a un fils gauche, plus petit que lui : le minimum est au bout des fils gauches depuis la "
              "racine")},
        {"minimum",
         {},
         0,
         faux("l'arbre n'est pas vide : le minimum est au bout des fils gauches depuis la racine")},
        {"maximum",
         {},
         70,
         faux("70 a un fils droit, plus grand que lui : le maximum est au bout des fils droits depuis la "
              "racine")},
        {"maximum", {}, 60, faux("le maximum est au bout des fils droits depuis la racine")},
        {"maximum", {}, 40, faux("le maximum est au bout des fils droits depuis la racine")},
        {"maximum", {}, 80, juste},
        {"predecesseur 50", {}, 40, juste},
        {"predecesseur 50", {}, 60, faux("le prédécesseur de 50 est plus petit que lui")},
        {"predecesseur 50", {}, 50, faux("le prédécesseur de 50 est plus petit que lui")},
        {"predecesseur 50", {}, 30, faux("50 a un sous-arbre gauche : son prédécesseur en est le maximum")},
        {"predecesseur 50", {}, 0, faux("50 a un sous-arbre gauche : son prédécesseur en est le maximum")},
        {"predecesseur 60",
         {},
         40,
         faux("60 n'a pas de sous-arbre gauche : son prédécesseur est le premier ancêtre dont il est à "
              "droite")},
        {"predecesseur 35", {}, 30, juste},
        {"predecesseur 40", {}, 30, faux("40 a un sous-arbre gauche : son prédécesseur en est le maximum")},
        {"predecesseur 20", {}, 0, juste},
        {"predecesseur 20", {}, 30, faux("le prédécesseur de 20 est plus petit que lui")},
        {"rechercher 35", {}, 35, juste},
        {"rechercher 35", {}, 40, faux("rechercher 35 n'écrit pas 40")},
        {"rechercher 35", {}, 0, faux("rechercher 35 n'écrit pas aucun")},
        {"rechercher 45", {}, 0, juste},
        {"rechercher 45", {}, 40, faux("rechercher 45 n'écrit pas 40")},
        // A node that is not in the tree; given nodes that do not start the
        // answer, or fill it; a command that gives no node.
        {"chemin 35", {50}, 99, faux("ce nœud n'est pas dans l'arbre")},
        {"chemin 35", {70}, 30, none},
        {"chemin 35", {50, 30, 40, 35}, 35, none},
        {"cardinal", {}, 50, none},
        {"predecesseur 99", {}, 0, none},
    };
    for (const Case &c : cases) {
        open(tree + c.command + "\n");
        EXPECT_EQ(verdict(c.given, c.clic), c.expected + "\n")
            << c.command << " after " << c.given.size() << ", " << c.clic;
        fermer_session(s);
        s = nullptr;
    }
}

// An answer of one node that is the root, or "aucun" in an empty tree: a
// path still names it; in a one-node tree, so does a walk.
TEST_F(Session, NamesTheNextNodeOfAPathOrAWalkOfOneNode)
{
    const struct {
        std::string script;
        element_t clic;
        std::string regle;
    } cases[] = {
        {"inserer 50\nchemin 50\n", 0, "le chemin part de la racine : il fallait 50"},
        {"chemin 50\n", 0, ""},
        {"inserer 50\nchemin 50\n", 50, ""},
        {"inserer 50\nparcours_infixe\n",
         0,
         "en ordre infixe, les éléments s'écrivent du plus petit au plus grand : il fallait 50"},
        {"inserer 50\nparcours_prefixe\n",
         0,
         "en ordre préfixe, un nœud, puis son sous-arbre gauche, puis le droit : il fallait 50"},
    };
    for (const auto &c : cases) {
        open(c.script);
        const std::string expected =
            c.regle.empty() ? R"({"juste":true})" : R"({"juste":false,"regle":")" + c.regle + "\"}";
        EXPECT_EQ(verdict({}, c.clic), expected + "\n") << c.script;
        fermer_session(s);
        s = nullptr;
    }
}

// The lines that hold a command are those the run reads as such: not blank,
// not a comment, a line with a NUL byte included (a problem), the first line
// empty too.
TEST_F(Session, FindsTheLinesThatHoldACommand)
{
    open(std::string("\n  # comment\ninserer 1\n\t\nfoo\n\0\n  cardinal # 1\n", 46));
    EXPECT_EQ(field(summary(), "lignes"), "[3,5,6,7]");
    EXPECT_EQ(field(summary(), "statut"), "2");
}

// Without the last command's steps, nothing is followed, and a line's steps
// still come from the run that goes forward.
TEST_F(Session, FollowsNothingWithoutTheLastCommandsSteps)
{
    capture_stdout([&] { s = ouvrir_session(script.data(), script.size(), false, false, false); });
    const std::string b = summary();
    EXPECT_EQ(field(b, "derniere"), "7");
    EXPECT_EQ(field(b, "recit"), "\"\"");
    EXPECT_EQ(field(b, "touches"), "[]");
    EXPECT_EQ(without_end(steps(7)), steps_of_a_run(script, 7));
}

TEST_F(Session, PlacesTheFirstElementAtTheRoot)
{
    open("");
    EXPECT_EQ(place(7),
              R"({"present":false,"parent":null,"cote":null})"
              "\n");
    EXPECT_EQ(judged(7, 0, 1),
              R"({"juste":true})"
              "\n");
    EXPECT_EQ(field(summary(), "derniere"), "0");
    EXPECT_EQ(field(summary(), "arbre"), R"({"largeur":0)");
}

// A script that leaves the tree empty gives the first tree that a command
// line left, with its heading, as that line's own steps leave it, records
// named alike; a script that leaves a tree, or never made one, gives none.
TEST_F(Session, GivesTheFirstTreeThatACommandLeftWhenTheTreeEndsEmpty)
{
    struct Case {
        const char *text;
        long line; // of the first tree, 0 for none
    };
    for (const Case c : {Case{"inserer 50 30 70\nafficher\nvider\n", 1},
                         Case{"# not yet\nafficher\ninserer 4 2\nsupprimer 2\nsupprimer 4\n", 3},
                         Case{"inserer 5\nvider\ninserer 6\nvider\n", 1},
                         Case{"afficher\ninserer 1 2 3 4 5 6 7 8\nvider\n", 2},
                         Case{"inserer 50 30 70\nsupprimer 30\n", 0},
                         Case{"afficher\nvider\n", 0},
                         Case{"", 0}}) {
        open(c.text);
        const std::string b = summary();
        const std::string key = "\"premier\":";
        const std::size_t at = b.find(key);
        ASSERT_EQ(at != std::string::npos, c.line > 0) << c.text;
        if (c.line == 0)
            continue;
        // The summary's last member, one object.
        const std::string premier = object(b, "premier");
        EXPECT_EQ(b.substr(at + key.size()), premier + "}\n") << c.text;
        EXPECT_EQ(field(premier, "ligne"), std::to_string(c.line)) << c.text;
        const std::string line = steps(c.line);
        const std::string end = line.substr(line.rfind("{\"fin\":true"));
        EXPECT_EQ(field(premier, "titre"), field(end, "titre")) << c.text;
        const std::size_t last = line.rfind("\"arbre\":{");
        ASSERT_NE(last, std::string::npos) << c.text;
        EXPECT_EQ(object(premier, "arbre"), object(line, "arbre", last)) << c.text;
        EXPECT_NE(object(premier, "arbre").find("\"noeuds\":[["), std::string::npos) << c.text;
    }
}

// The summary lays out a tree of up to 5,000 nodes, and no larger one,
// however its nodes stand: balanced, or a chain as deep as a script may go.
TEST_F(Session, LaysOutTheTreeAtTheEndUpTo5000Nodes)
{
    struct Case {
        int size;
        bool chain;
        bool laid_out;
    };
    for (const Case c : {Case{5000, false, true},
                         Case{5001, false, false},
                         Case{5000, true, true},
                         Case{5001, true, false},
                         Case{10000, true, false}}) {
        std::string text = "inserer";
        for (int i = 0; i < c.size; i++) {
            text += ' ';
            // 7919 steps through every residue modulo the prime 10007.
            text += std::to_string(c.chain ? i : i * 7919 % 10007);
        }
        open(text + "\ncardinal\n");
        const std::string b = summary();
        EXPECT_EQ(field(b, "arbre") != "null", c.laid_out) << c.size << (c.chain ? " chain" : "");
        EXPECT_EQ(identities_in_tree(b).size(), c.laid_out ? static_cast<std::size_t>(c.size) : 0U);
    }
}

} // namespace
