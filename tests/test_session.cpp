// The page's run kept open: its summary, the steps of any of its lines from
// one run that goes forward, and the module's answers about places.
#include "runner.h"
#include "support.h"

#include <regex>
#include <set>

namespace {

// What w writes on a stream.
template <class W>
std::string written(W w)
{
    char *text = nullptr;
    std::size_t size = 0;
    std::FILE *f = open_memstream(&text, &size);
    w(f);
    std::fclose(f);
    std::string s(text, size);
    std::free(text);
    return s;
}

// A session on text, its output set aside, closed at the end of the test.
class Session : public testing::Test {
protected:
    session_s *s = nullptr;
    std::string out;
    void open(const std::string &text, bool etapes = false)
    {
        out = capture_stdout([&] { s = ouvrir_session(text.data(), text.size(), etapes, true); });
    }
    std::string summary()
    {
        return written([&](std::FILE *f) { ecrire_bilan(f, s); });
    }
    std::string steps(long line)
    {
        std::string steps;
        capture_stdout([&] { steps = written([&](std::FILE *f) { ecrire_pas_ligne(f, s, line); }); });
        return steps;
    }
    std::string place(element_t a)
    {
        return written([&](std::FILE *f) { ecrire_place(f, s, a); });
    }
    std::string judged(element_t a, long parent, int side)
    {
        return written([&](std::FILE *f) { ecrire_jugement(f, s, a, parent, side); });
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
    std::smatch m;
    const std::regex r("\"" + key + R"(":(\[[^\]]*\]|"[^"]*"|[^,}]*))");
    return std::regex_search(json, m, r) ? m[1].str() : "";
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

TEST_F(Session, ReplaysTheSeedsThatTheClockGave)
{
    const std::string text = "hasard 20\nsupprimer 5\nhasard 10\nparcours_prefixe\n";
    open(text);
    const std::string first = steps(4);
    EXPECT_EQ(steps(2), steps(2));
    EXPECT_EQ(steps(4), first);
    EXPECT_NE(first.find("\"genre\":\"ecrit\""), std::string::npos);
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
        order += (order.empty() ? "" : ",") + std::to_string(at_end.at(e));
    EXPECT_EQ(field(b, "ordre"), '[' + order + ']');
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

// The lines that hold a command are those the run reads as such: not blank,
// not a comment, a line with a NUL byte included (a problem), the first line
// empty too.
TEST_F(Session, FindsTheLinesThatHoldACommand)
{
    open(std::string("\n  # comment\ninserer 1\n\t\nfoo\n\0\n  cardinal # 1\n", 46));
    EXPECT_EQ(field(summary(), "lignes"), "[3,5,6,7]");
    EXPECT_EQ(field(summary(), "statut"), "2");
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

} // namespace
