// arbre-script: its language, its problems, its failures, and random
// scripts beside the same operations called directly.
#include "script.h"
#include "support.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const std::string transcript = read_file(ARBREB_TRANSCRIPT);

ProgramRun script(const std::string &text,
                  const std::vector<std::string> &arguments = {},
                  Stdout mode = Stdout::captured)
{
    return run_program(ARBREB_SCRIPT_PROGRAM, arguments, {}, mode, text);
}

TEST(Script, TheExampleGivesTheTranscriptFromAFileOrStandardInput)
{
    const std::string example = read_file(ARBREB_EXAMPLE);
    const std::vector<std::vector<std::string>> ways = {{ARBREB_EXAMPLE}, {}, {"-"}};
    for (const auto &arguments : ways) {
        const ProgramRun r = script(arguments.empty() || arguments[0] == "-" ? example : "", arguments);
        EXPECT_EQ(r.out, transcript) << testing::PrintToString(arguments);
        EXPECT_EQ(r.err, "");
        EXPECT_TRUE(exited_with(r.status, 0)) << r.status;
    }
}

// A script, what it writes on each stream, and its status.
struct Case {
    std::string script;
    std::string out;
    std::string err;
    int status;
    friend void PrintTo(const Case &c, std::ostream *o) { *o << testing::PrintToString(c.script); }
};

// A script that runs without a problem.
Case clean(const std::string &script, const std::string &out)
{
    return {script, out, "", 0};
}

class Scripts : public testing::TestWithParam<Case> {};

// Each problem names its line; the line changes nothing and the run goes
// on. A malformed line ends the run with 2, an operation that cannot
// apply with 1.
TEST_P(Scripts, WriteTheirOutputAndReportTheirProblems)
{
    const Case &c = GetParam();
    const ProgramRun r = script(c.script);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_TRUE(exited_with(r.status, c.status)) << r.status;
}

INSTANTIATE_TEST_SUITE_P(
    Language,
    Scripts,
    testing::Values(clean("inserer 3 1 2\nparcours_infixe\n", " 1  2  3 fin du parcours \n"),
                    // Blanks, tabs, comments, a carriage return, signs and leading zeros.
                    clean("  inserer\t+03   -0 007 # 9\r\n\n# inserer 8\n\t\nparcours_infixe#\n",
                          " 0  3  7 fin du parcours \n"),
                    clean("inserer 4\ncardinal", "cardinal: 1\n"), // no final line feed
                    clean("inserer 4\r\ncardinal\r\n", "cardinal: 1\n"),
                    clean("inserer 5 2 8\nrechercher   +05\nrechercher 4\npredecesseur 5\npredecesseur 2\n"
                          "minimum\nmaximum\ncardinal\nhauteur\n",
                          "rechercher 5: 5\nrechercher 4: aucun\npredecesseur 5: 2\npredecesseur 2: aucun\n"
                          "minimum: 2\nmaximum: 8\ncardinal: 3\nhauteur: 2\n"),
                    clean("minimum\nmaximum\ncardinal\nhauteur\nrechercher 1\nafficher\nvider\n",
                          "minimum: aucun\nmaximum: aucun\ncardinal: 0\nhauteur: 0\nrechercher 1: aucun\n"
                          "\nAffichage ***************************\n\n        (arbre vide)\n\n"
                          "\nAffichage (vider)********************\n\n        (arbre vide)\n\n"),
                    clean("inserer 1 2\nsupprimer +001\n", "\nAffichage (supprimer 1)**************\n 2 \n"),
                    // A label past the 37th character takes no asterisks.
                    clean("inserer 2147483647 -2147483648\nrotation_droite 2147483647\n",
                          "\nAffichage (rotation_droite 2147483647)\n-2147483648 -----2147483647 \n"),
                    clean("inserer 2 1\nrotation_droite 2\n",
                          "\nAffichage (rotation_droite 2)********\n 1 ----- 2 \n")));

INSTANTIATE_TEST_SUITE_P(
    Problems,
    Scripts,
    testing::Values(
        Case{"inserer 1 2 zz 3\ncardinal\n", "cardinal: 0\n", "-:1: element invalide: zz\n", 2},
        Case{"\n# two\nfoo 1\nInserer 1\ncardinal\n",
             "cardinal: 0\n",
             "-:3: commande inconnue: foo\n-:4: commande inconnue: Inserer\n",
             2},
        Case{"inserer\nsupprimer\t# 1\ncardinal\n",
             "cardinal: 0\n",
             "-:1: element manquant\n-:2: element manquant\n",
             2},
        Case{"inserer 1\nsupprimer 1 2\nvider now\nminimum 1\ncardinal\n",
             "cardinal: 1\n",
             "-:2: mot en trop: 2\n-:3: mot en trop: now\n-:4: mot en trop: 1\n",
             2},
        Case{std::string("inserer 1\0 2\ncardinal\n", 22),
             "cardinal: 0\n",
             "-:1: octet nul dans la ligne\n",
             2},
        Case{"inserer 1\nsupprimer 2\npredecesseur +03\nrotation_droite 4\nrotation_gauche 5\ncardinal\n",
             "cardinal: 1\n",
             "-:2: element absent: 2\n-:3: element absent: 3\n-:4: element absent: 4\n-:5: element absent: "
             "5\n",
             1},
        Case{"inserer 2 3\nrotation_droite 2\nrotation_gauche 3\nparcours_infixe\n",
             " 2  3 fin du parcours \n",
             "-:2: pas de fils gauche: 2\n-:3: pas de fils droit: 3\n",
             1},
        Case{"supprimer 1\nfoo\nsupprimer 1\n",
             "",
             "-:1: element absent: 1\n-:2: commande inconnue: foo\n-:3: element absent: 1\n",
             2}));

TEST(Script, TakesOnlyDecimalElementsOfThe32BitRange)
{
    for (const char *word : {"5x",
                             "0x10",
                             "1e3",
                             "--5",
                             "+-5",
                             "+",
                             "-",
                             "2147483648",
                             "-2147483649",
                             "99999999999999999999",
                             "5.0",
                             "٣"}) {
        const ProgramRun r = script(std::string("inserer ") + word + "\ncardinal\n");
        EXPECT_EQ(r.err, std::string("-:1: element invalide: ") + word + "\n");
        EXPECT_EQ(r.out, "cardinal: 0\n") << word;
        EXPECT_TRUE(exited_with(r.status, 2)) << word;
    }
    const ProgramRun r = script("inserer -2147483648 2147483647 -000 +0\nparcours_infixe\n");
    EXPECT_EQ(r.out, "-2147483648  0 2147483647 fin du parcours \n");
    EXPECT_TRUE(exited_with(r.status, 0)) << r.status;
}

TEST(Script, ArgumentsAndFiles)
{
    ProgramRun r = script("", {"a", "b"});
    EXPECT_EQ(r.err, "usage: arbre-script [script]\n");
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(exited_with(r.status, 2)) << r.status;

    r = script("", {"/nonexistent/script"});
    EXPECT_EQ(r.err, std::string("Echec ouverture: /nonexistent/script: ") + std::strerror(ENOENT) + "\n");
    EXPECT_TRUE(exited_with(r.status, 2)) << r.status;

    r = script("", {"/"});
    EXPECT_EQ(r.err, std::string("Echec lecture: /: ") + std::strerror(EISDIR) + "\n");
    EXPECT_TRUE(exited_with(r.status, 2)) << r.status;

    char name[] = "/tmp/arbreB-script-XXXXXX";
    const int fd = ::mkstemp(name);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "inserer 1\nfoo\n", 14), 14);
    ::close(fd);
    r = script("", {name});
    ::unlink(name);
    EXPECT_EQ(r.err, std::string(name) + ":2: commande inconnue: foo\n");
    EXPECT_TRUE(exited_with(r.status, 2)) << r.status;
}

TEST(Script, ReportsLostOutputAsAFailure)
{
    const std::pair<Stdout, int> cases[] = {
        {Stdout::full, ENOSPC}, {Stdout::closed, EBADF}, {Stdout::hung_up, EIO}};
    for (const auto &[mode, error] : cases) {
        const ProgramRun r = script("inserer 1\nafficher\n", {}, mode);
        EXPECT_EQ(r.err, std::string("Echec ecriture: ") + std::strerror(error) + "\n");
        EXPECT_TRUE(exited_with(r.status, EXIT_FAILURE)) << r.status;
    }
}

// Typed at a terminal, each command's output comes before the next line,
// even when standard output is a pipe.
TEST(Script, AnswersEachLineAsItIsEntered)
{
    int pipe_ends[2];
    ASSERT_EQ(::pipe(pipe_ends), 0);
    const Terminal t = open_terminal();
    const int master = t.master;
    const int slave = t.terminal;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(slave, STDIN_FILENO);
        ::dup2(pipe_ends[1], STDOUT_FILENO);
        ::execl(ARBREB_SCRIPT_PROGRAM, ARBREB_SCRIPT_PROGRAM, static_cast<char *>(nullptr));
        ::_exit(127);
    }
    ::close(slave);
    ::close(pipe_ends[1]);
    // What comes back for a line, read until the expected length or 5 s.
    auto answer = [master, out_end = pipe_ends[0]](const std::string &line, const std::string &expected) {
        EXPECT_EQ(::write(master, line.data(), line.size()), static_cast<ssize_t>(line.size()));
        std::string out;
        pollfd p{out_end, POLLIN, 0};
        while (out.size() < expected.size() && ::poll(&p, 1, 5000) == 1) {
            char buffer[256];
            const ssize_t n = ::read(out_end, buffer, sizeof buffer);
            if (n <= 0)
                break;
            out.append(buffer, static_cast<std::size_t>(n));
        }
        return out;
    };
    for (const auto &[line, expected] : std::vector<std::pair<std::string, std::string>>{
             {"inserer 7 3\ncardinal\n", "cardinal: 2\n"},
             {"afficher\n", "\nAffichage ***************************\n 7 \n |      \n 3 \n"},
             {"\x04", ""}, // the end of input
         })
        EXPECT_EQ(answer(line, expected), expected);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(master);
    ::close(pipe_ends[0]);
    EXPECT_TRUE(exited_with(status, 0)) << status;
}

// The k-th allocation fails, for k = 1, 2, ... until a run meets none: the
// module's nodes and the reader's own buffers alike.
TEST(Script, EveryFailedAllocationEndsTheRunCleanly)
{
    const std::string report = std::string("Echec malloc: ") + std::strerror(ENOMEM) + "\n";
    const auto runs = runs_with_a_failed_allocation(ARBREB_FAILING_SCRIPT_PROGRAM, read_file(ARBREB_EXAMPLE));
    ASSERT_GT(runs.size(), 16U) << "15 nodes, and the reader's buffers";
    for (std::size_t k = 1; k < runs.size(); k++) {
        const ProgramRun &r = runs[k - 1];
        EXPECT_EQ(r.err, report) << k;
        EXPECT_TRUE(exited_with(r.status, EXIT_FAILURE)) << k << ": " << r.status;
        EXPECT_EQ(r.out, transcript.substr(0, r.out.size())) << k << ": what came before the failure";
    }
    EXPECT_EQ(runs.back().out, transcript);
    EXPECT_TRUE(exited_with(runs.back().status, 0)) << runs.back().status;
}

std::string chain(int first, int step, int length)
{
    std::string s;
    for (int i = 0; i < length; i++)
        s += "inserer " + std::to_string(first + step * i) + "\n";
    return s;
}

std::size_t lines(const std::string &s)
{
    return static_cast<std::size_t>(std::count(s.begin(), s.end(), '\n'));
}

// Sorted input makes chains; the depth stops at profondeur_max, and the
// insertions beyond it are refused one by one.
TEST(Script, DeepChainsStopAtTheMaximumDepth)
{
    constexpr int length = 100000;
    const std::string empty = "\nAffichage (vider)********************\n\n        (arbre vide)\n\n";
    for (const int step : {1, -1}) {
        const int first = step > 0 ? 0 : length - 1;
        const ProgramRun r = script(chain(first, step, length) + "cardinal\nhauteur\nafficher\nvider\n");
        EXPECT_TRUE(exited_with(r.status, 1)) << r.status;
        EXPECT_EQ(lines(r.err), std::size_t{length - profondeur_max});
        EXPECT_EQ(r.err.substr(0, r.err.find('\n')),
                  "-:10001: profondeur maximale depassee: " + std::to_string(first + step * profondeur_max));
        const std::string answers = "cardinal: 10000\nhauteur: 10000\n";
        ASSERT_EQ(r.out.substr(0, answers.size()), answers);
        const std::string picture =
            r.out.substr(answers.size(), r.out.size() - answers.size() - empty.size());
        EXPECT_EQ(lines(picture), 2 + (step > 0 ? 1 : 2 * profondeur_max - 1)) << step;
        EXPECT_EQ(r.out.substr(r.out.size() - empty.size()), empty);
    }
}

// A rotation that would take a subtree below the maximum depth is refused;
// one that lifts it is not.
TEST(Script, RotationsStopAtTheMaximumDepth)
{
    const ProgramRun r = script("inserer 1 0\n" + chain(2, 1, profondeur_max) +
                                "rotation_droite 1\nhauteur\nrotation_gauche 1\nhauteur\n");
    EXPECT_EQ(r.err,
              "-:10001: profondeur maximale depassee: 10001\n-:10002: profondeur maximale depassee: 1\n");
    EXPECT_EQ(r.out.substr(r.out.size() - 15), "\nhauteur: 9999\n");
    EXPECT_EQ(r.out.substr(0, 16), "hauteur: 10000\n\n");
    EXPECT_TRUE(exited_with(r.status, 1)) << r.status;
}

// Random valid scripts, read by the interpreter, against the same
// operations called directly on a tree of the test's own.
std::string heading(const std::string &label)
{
    std::string s = "Affichage " + label;
    if (s.size() < 37)
        s.append(37 - s.size(), '*');
    return "\n" + s + "\n";
}

struct Generator {
    std::mt19937 gen;
    ab_t x = nullptr;
    std::string script, expected;

    ~Generator() { vider(&x); }
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(gen); }
    std::string word(element_t a)
    {
        const char *forms[] = {"%d", "%+d", "%03d", "%d"};
        char s[24];
        std::snprintf(s, sizeof s, forms[below(4)], a);
        return s;
    }
    std::string blank() { return below(5) == 0 ? " \t " : " "; }
    void line(const std::string &text)
    {
        script += (below(8) == 0 ? "  " : "") + text + (below(6) == 0 ? " # note" : "") +
                  (below(10) == 0 ? "\r\n" : "\n");
    }
    // A present element, at random, with the child that a rotation needs.
    ab_t node(bool (*fits)(ab_t))
    {
        std::vector<ab_t> v;
        for (element_t a : in_order(x))
            if (ab_t n = rechercher(x, a); fits(n))
                v.push_back(n);
        return v.empty() ? nullptr : v[static_cast<std::size_t>(below(static_cast<int>(v.size())))];
    }
    void show(const std::string &label)
    {
        expected += heading(label) + capture_stdout([this] { afficher_arbre(x); });
    }
    void answer(const std::string &question, ab_t n)
    {
        expected += question + ": " + (n == nullptr ? "aucun" : std::to_string(n->e)) + "\n";
    }

    void step()
    {
        const int r = below(100);
        // 35..50 removes, 50..62 and 62..74 rotate, 80..85 asks the
        // predecessor: each needs a node, else the step inserts.
        bool (*fits)(ab_t) = [](ab_t) { return true; };
        if (r >= 50 && r < 62)
            fits = [](ab_t n) { return n->gauche != nullptr; };
        else if (r >= 62 && r < 74)
            fits = [](ab_t n) { return n->droite != nullptr; };
        ab_t y = node(fits);
        const bool needs_node = (r >= 35 && r < 74) || (r >= 80 && r < 85);
        if (r < 35 || (needs_node && y == nullptr)) {
            std::string text = "inserer";
            for (int i = 0, n = 1 + below(4); i < n; i++) {
                const element_t a = below(60) - 10;
                text += blank() + word(a);
                inserer(&x, a);
            }
            line(text);
        } else if (r < 50) {
            const element_t a = y->e;
            line("supprimer" + blank() + word(a));
            supprimer(&x, y);
            show("(supprimer " + std::to_string(a) + ")");
        } else if (r < 74) {
            const bool right = r < 62;
            const std::string name = right ? "rotation_droite" : "rotation_gauche";
            line(name + blank() + word(y->e));
            const std::string label = "(" + name + " " + std::to_string(y->e) + ")";
            right ? rotation_droite(y) : rotation_gauche(y);
            show(label);
        } else if (r < 80) {
            const element_t a = below(60) - 10;
            line("rechercher " + word(a));
            answer("rechercher " + std::to_string(a), rechercher(x, a));
        } else if (r < 85) {
            line("predecesseur " + word(y->e));
            answer("predecesseur " + std::to_string(y->e), predecesseur(y));
        } else if (r < 88) {
            const bool smallest = below(2) == 0;
            line(smallest ? "minimum" : "maximum");
            answer(smallest ? "minimum" : "maximum", smallest ? minimum(x) : maximum(x));
        } else if (r < 91) {
            line("cardinal");
            line("hauteur");
            expected += "cardinal: " + std::to_string(cardinal(x)) +
                        "\nhauteur: " + std::to_string(hauteur(x)) + "\n";
        } else if (r < 95) {
            line("afficher");
            show("");
        } else if (r < 98) {
            line("parcours_infixe");
            expected += capture_stdout([this] { parcours_infixe(x); }) + "fin du parcours \n";
        } else {
            line("vider");
            vider(&x);
            show("(vider)");
        }
    }
};

TEST(Script, RandomScriptsAgreeWithDirectCalls)
{
    for (const unsigned seed : {1U, 2U, 3U, 20261222U}) {
        Generator g{std::mt19937(seed), nullptr, {}, {}};
        for (int i = 0; i < 400; i++)
            g.step();
        std::FILE *f = std::tmpfile();
        ASSERT_NE(f, nullptr);
        std::fputs(g.script.c_str(), f);
        std::rewind(f);
        int status = -1;
        const std::string out = capture_stdout([&] { status = executer_script(f, "random"); });
        std::fclose(f);
        EXPECT_EQ(status, 0) << "seed " << seed;
        ASSERT_EQ(out, g.expected) << "seed " << seed << ", script:\n" << g.script;
    }
}

} // namespace
