// arbre-script: its language, its problems, its failures, and random
// scripts beside the same operations called directly.
#include "allocation.h"
#include "figure.h"
#include "runner.h"
#include "script.h"
#include "script_commands.h"
#include "script_reader.h"
#include "support.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <unistd.h>

namespace {

const std::string transcript = read_file(ARBREB_TRANSCRIPT);

ProgramRun script(const std::string &text,
                  const std::vector<std::string> &arguments = {},
                  Stdout mode = Stdout::captured)
{
    return run_program(ARBREB_SCRIPT_PROGRAM, arguments, {}, mode, text);
}

// A heading with its label, as the scripts write it.
std::string heading(const std::string &label)
{
    std::string s = "Affichage " + label;
    if (s.size() < 37)
        s.append(37 - s.size(), '*');
    return "\n" + s + "\n";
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

// The lessons hold no malformed line: each runs to its end with 0, or 1
// where it shows an operation refused.
TEST(Script, TheLessonsRunWithoutAMalformedLine)
{
    int lessons = 0;
    for (const auto &entry : std::filesystem::directory_iterator(ARBREB_SOURCE_DIR "/examples")) {
        const ProgramRun r = script("", {entry.path().string()});
        EXPECT_TRUE(exited_with(r.status, 0) || exited_with(r.status, 1)) << entry.path() << ": " << r.err;
        EXPECT_NE(r.out, "") << entry.path();
        lessons++;
    }
    EXPECT_GE(lessons, 5);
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
    testing::Values(
        clean("inserer 3 1 2\nparcours_infixe\n", " 1  2  3 fin du parcours \n"),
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
              "\nAffichage (rotation_droite 2147483647)\n-2147483648 ----- 2147483647 \n"),
        clean("inserer 2 1\nrotation_droite 2\n", "\nAffichage (rotation_droite 2)********\n 1 ----- 2 \n"),
        // A comment glued to a word; a line that is a carriage return.
        clean("inserer 1#2\n\r\nparcours_infixe\n", " 1 fin du parcours \n"),
        // A byte-order mark, before a command, before a line end alone, or
        // before a carriage return.
        clean("\xEF\xBB\xBFinserer 1\ncardinal\n", "cardinal: 1\n"),
        clean("\xEF\xBB\xBF\ncardinal\n", "cardinal: 0\n"),
        clean("\xEF\xBB\xBF"
              "cardinal\r\n",
              "cardinal: 0\n"),
        clean("inserer 8 3 10 1 6 14 4 7 13\nchemin 7\nchemin 5\nchemin +08\nchemin 99\nvider\n"
              "chemin -5\n",
              "chemin 7: 8 3 6 7\nchemin 5: 8 3 6 4 aucun\nchemin 8: 8\nchemin 99: 8 10 14 aucun\n"
              "\nAffichage (vider)********************\n\n        (arbre vide)\n\n"
              "chemin -5: aucun\n"),
        // ecrire writes its text as it is, "#" included, without the blanks
        // around it; a "#" glued to the command still starts a comment.
        clean("ecrire  Bonjour,  le   monde  \t\necrire\necrire\t# rien\necrire a#b\necrire#rien\n"
              "ecrire Etape #1 : insertion\n",
              "Bonjour,  le   monde\n\n# rien\na#b\n\nEtape #1 : insertion\n"),
        // Control bytes and what is not UTF-8 are escaped, the rest kept.
        clean("ecrire a\x1b[31mb\tc\x7f\xC2\x9B\xE9t\xC3\xA9\r\r\n",
              "a\\x1b[31mb\\x09c\\x7f\\xc2\\x9b\\xe9t\xC3\xA9\\x0d\n"),
        // Three-byte forms at the bounds: U+07FF written overlong and a
        // surrogate are escaped, U+D7FF is kept.
        // A caption is written whole, however long; U+FFFF written in four
        // bytes is overlong.
        clean("ecrire " + std::string(100, 'e') + "\necrire a\xF0\x8F\xBF\xBF" + "b\n",
              std::string(100, 'e') + "\na\\xf0\\x8f\\xbf\\xbfb\n"),
        clean("ecrire a\xE0\x9F\xBF"
              "b\necrire a\xED\xBF\xBF"
              "b\necrire a\xED\x9F\xBF"
              "b\n",
              "a\\xe0\\x9f\\xbfb\na\\xed\\xbf\\xbfb\na\xED\x9F\xBF"
              "b\n")));

INSTANTIATE_TEST_SUITE_P(
    Problems,
    Scripts,
    testing::Values(
        Case{"inserer 1 2 zz 3\ncardinal\n",
             "cardinal: 0\n",
             "-:1: élément invalide: zz (de -2147483648 à 2147483647)\n",
             2},
        Case{"\n# two\nfoo 1\nInserer 1\ncardinal\n",
             "cardinal: 0\n",
             "-:3: commande inconnue: foo (voir aide)\n-:4: commande inconnue: Inserer (peut-être inserer)\n",
             2},
        Case{"inserer\nsupprimer\t# 1\ncardinal\n",
             "cardinal: 0\n",
             "-:1: élément manquant\n-:2: élément manquant\n",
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
             "-:2: élément absent: 2\n-:3: élément absent: 3\n-:4: élément absent: 4\n-:5: élément absent: "
             "5\n",
             1},
        Case{"inserer 2 3\nrotation_droite 2\nrotation_gauche 3\nparcours_infixe\n",
             " 2  3 fin du parcours \n",
             "-:2: pas de fils gauche: 2\n-:3: pas de fils droit: 3\n",
             1},
        Case{"supprimer 1\nfoo\nsupprimer 1\n",
             "",
             "-:1: élément absent: 1\n-:2: commande inconnue: foo (voir aide)\n-:3: élément absent: 1\n",
             2},
        Case{"inserer 1\nsupprimer -2147483648\nsupprimer -1\n",
             "",
             "-:2: élément absent: -2147483648\n-:3: élément absent: -1\n",
             1},
        Case{"hasard\nhasard 0\nhasard 101 1\nhasard 1e1 1\nhasard 5 4294967296\nhasard 5 -1\nhasard 5 x\n"
             "hasard 5 1 2\nhasard 5 0x10\ncardinal\n",
             "cardinal: 0\n",
             "-:1: nombre manquant\n-:2: nombre invalide: 0 (de 1 à 100)\n-:3: nombre invalide: 101 (de 1 à "
             "100)\n-:4: nombre invalide: 1e1 (de 1 à 100)\n"
             "-:5: graine invalide: 4294967296\n-:6: graine invalide: -1\n-:7: graine invalide: x\n"
             "-:8: mot en trop: 2\n-:9: graine invalide: 0x10\n",
             2},
        // Only the last carriage return before the line feed is dropped.
        Case{"inserer 4\r\r\ncardinal\n",
             "cardinal: 0\n",
             "-:1: élément invalide: 4\\x0d (de -2147483648 à 2147483647)\n",
             2},
        Case{"\r\nfoo\n", "", "-:2: commande inconnue: foo (voir aide)\n", 2},
        // Past the start, a byte-order mark is escaped: it would not show.
        Case{"inserer 1\n\xEF\xBB\xBF"
             "cardinal\n",
             "",
             "-:2: commande inconnue: \\xef\\xbb\\xbfcardinal (voir aide)\n",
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
                             "18446744073709551617",
                             "5.0",
                             "٣"}) {
        const ProgramRun r = script(std::string("inserer ") + word + "\ncardinal\n");
        EXPECT_EQ(r.err, std::string("-:1: élément invalide: ") + word + " (de -2147483648 à 2147483647)\n");
        EXPECT_EQ(r.out, "cardinal: 0\n") << word;
        EXPECT_TRUE(exited_with(r.status, 2)) << word;
    }
    const ProgramRun r = script("inserer -2147483648 2147483647 -000 +0\nparcours_infixe\n");
    EXPECT_EQ(r.out, "-2147483648  0 2147483647 fin du parcours \n");
    EXPECT_TRUE(exited_with(r.status, 0)) << r.status;
}

// What each command takes, written out here rather than read from the
// table under test: one word more than that is refused.
TEST(Script, EachCommandRefusesAnExtraWord)
{
    const std::pair<const char *, const char *> commands[] = {
        {"supprimer", "1"},
        {"rotation_droite", "1"},
        {"rotation_gauche", "1"},
        {"vider", ""},
        {"afficher", ""},
        {"parcours_infixe", ""},
        {"parcours_prefixe", ""},
        {"parcours_postfixe", ""},
        {"parcours_largeur", ""},
        {"rechercher", "1"},
        {"chemin", "1"},
        {"predecesseur", "1"},
        {"minimum", ""},
        {"maximum", ""},
        {"cardinal", ""},
        {"hauteur", ""},
        {"hasard", "1 1"},
        {"aide", ""},
    };
    for (const auto &[name, arguments] : commands) {
        const std::string line = std::string(name) + " " + arguments;
        const ProgramRun r = script("inserer 1\n" + line + " 9\ncardinal\n");
        EXPECT_EQ(r.err, "-:2: mot en trop: 9\n") << line;
        EXPECT_EQ(r.out, "cardinal: 1\n") << line;
        EXPECT_TRUE(exited_with(r.status, 2)) << line;
    }
}

// Lines on either side of the sizes at which the reader's buffer grows.
TEST(Script, ReadsLinesOfAnyLength)
{
    for (const int length : {126, 127, 128, 129, 255, 256, 257, 382, 383, 384}) {
        const std::string word(static_cast<std::size_t>(length) - 8, '0');
        const ProgramRun r =
            script("inserer " + word + "\ninserer " + word.substr(1) + "9\r\nparcours_infixe\n");
        EXPECT_EQ(r.out, " 0  9 fin du parcours \n") << length;
        EXPECT_EQ(r.err, "") << length;
    }
}

// A word quoted in a problem reaches the terminal as printable text on
// one short line, whatever its bytes.
TEST(Script, QuotesHostileWordsSafely)
{
    const std::string long_word(1000000, 'a');
    const std::string cut = "... (1000000 octets)";
    const std::pair<std::string, std::string> words[] = {
        {"\x1b[2J\x1b]0;titre\x07", R"(\x1b[2J\x1b]0;titre\x07)"},
        {"\x80", R"(\x80)"}, // a lone continuation byte
        {"\xC2\x9B"
         "31m",
         R"(\xc2\x9b31m)"}, // C1 CSI, in UTF-8
        {"\x9B"
         "31m\x7F",
         R"(\x9b31m\x7f)"},                      // C1 CSI as one byte, DEL
        {"\xC0\xAF\xED\xA0\x80\xF4\x90\x80\x80", // overlong, surrogate, past U+10FFFF
         R"(\xc0\xaf\xed\xa0\x80\xf4\x90\x80\x80)"},
        {"\xE2\x82", R"(\xe2\x82)"},                // cut short
        {"\xC3\xC3\xA9", "\\xc3\xC3\xA9"},          // a lead byte where a continuation belongs
        {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"}, // UTF-8 stays
        {long_word, std::string(40, 'a') + cut},
        {std::string(39, 'a') + "\xC3\xA9" + long_word.substr(41), std::string(39, 'a') + cut},
    };
    for (const auto &[word, quoted] : words) {
        std::string text = word;
        text.append("\nvider ").append(word).append("\ninserer ").append(word).append("\n");
        std::string expected = "-:1: commande inconnue: ";
        expected.append(quoted).append(" (voir aide)\n-:2: mot en trop: ").append(quoted);
        expected.append("\n-:3: élément invalide: ")
            .append(quoted)
            .append(" (de -2147483648 à 2147483647)\n");
        const ProgramRun r = script(text);
        EXPECT_EQ(r.err, expected);
        EXPECT_TRUE(exited_with(r.status, 2)) << r.status;
    }
    const ProgramRun r = script(std::string("inserer \x1b\0[2J\n", 14));
    EXPECT_EQ(r.err, "-:1: octet nul dans la ligne\n");
}

// A word cut short counts its bytes in French: one byte in the singular.
TEST(Script, CountsTheBytesOfACutWord)
{
    const auto quoted = [](const char *word, std::size_t longest) {
        char *text = nullptr;
        std::size_t size = 0;
        std::FILE *f = open_memstream(&text, &size);
        citer(f, word, longest);
        std::fclose(f);
        std::string s(text, size);
        std::free(text);
        return s;
    };
    EXPECT_EQ(quoted("a", 0), "... (1 octet)");
    EXPECT_EQ(quoted("ab", 1), "a... (2 octets)");
    EXPECT_EQ(quoted("é", 1), "... (2 octets)");
    EXPECT_EQ(quoted("é", 2), "é");
}

// With -e each element that inserer inserts is drawn; the rest of the
// output is what it is without.
TEST(Script, StepsDrawEachInsertion)
{
    ab_t x = nullptr;
    auto insertions = [&x](const std::vector<element_t> &v) {
        return capture_stdout([&] {
            for (element_t a : v) {
                inserer(&x, a);
                std::fputs(heading("(inserer " + std::to_string(a) + ")").c_str(), stdout);
                afficher_arbre(x);
            }
        });
    };
    const std::string first = insertions(ten);
    vider(&x);
    const std::string rebuild = insertions({1, 4, 5, 3, 2});
    vider(&x);
    const std::size_t second = transcript.rfind("\nAffichage ****");
    ASSERT_NE(second, std::string::npos);
    const std::string expected = first + transcript.substr(0, second) + rebuild + transcript.substr(second);
    for (const char *option : {"-e", "--etapes"}) {
        const ProgramRun r = script("", {option, ARBREB_EXAMPLE});
        EXPECT_EQ(r.out, expected) << option;
        EXPECT_TRUE(exited_with(r.status, 0)) << r.status;
    }
    // An element already there, or refused, is not drawn.
    const ProgramRun r = script("inserer 2 2 zz\ninserer 2 1 2\n", {"-e"});
    EXPECT_EQ(r.out, heading("(inserer 2)") + " 2 \n" + heading("(inserer 1)") + " 2 \n |      \n 1 \n");
}

// The elements that hasard inserts, in their order, from the headings that
// -e draws.
std::vector<element_t> drawn(const std::string &out)
{
    std::vector<element_t> v;
    const std::string mark = "Affichage (inserer ";
    for (std::size_t i = out.find(mark); i != std::string::npos; i = out.find(mark, i + 1))
        v.push_back(std::stoi(out.substr(i + mark.size())));
    return v;
}

// The same N and GRAINE give the same elements everywhere: N distinct ones
// from 0 to 99, in the order that the rule in the learner's guide derives from
// mt19937's raw output.
TEST(Script, HasardDrawsTheSameElementsFromTheSameSeed)
{
    EXPECT_EQ(drawn(script("hasard 10 42\n", {"-e"}).out),
              (std::vector<element_t>{42, 96, 62, 98, 46, 95, 60, 24, 78, 16}));
    for (const unsigned seed : {0U, 1U, 7U, 123456789U, 4294967295U}) {
        for (const int n : {1, 2, 50, 99, 100}) {
            const std::string line = "hasard " + std::to_string(n) + " " + std::to_string(seed) + "\n";
            const ProgramRun r = script(line, {"-e"});
            std::vector<element_t> v = drawn(r.out);
            EXPECT_EQ(v.size(), static_cast<std::size_t>(n)) << line;
            EXPECT_TRUE(std::all_of(v.begin(), v.end(), [](element_t a) { return a >= 0 && a <= 99; }))
                << line;
            std::sort(v.begin(), v.end());
            EXPECT_EQ(std::adjacent_find(v.begin(), v.end()), v.end()) << line;
            EXPECT_EQ(drawn(script(line, {"-e"}).out), drawn(r.out)) << line;
        }
    }
    // The draw for this seed's last element falls past the largest multiple
    // of 65 under 2^32, and is drawn again.
    const std::vector<element_t> v = drawn(script("hasard 36 508205\n", {"-e"}).out);
    ASSERT_EQ(v.size(), 36U);
    EXPECT_EQ(std::vector<element_t>(v.end() - 4, v.end()), (std::vector<element_t>{89, 80, 18, 61}));
    // Into a tree that is not empty: what is there stays.
    EXPECT_EQ(script("inserer 42 1000\nhasard 10 42\ncardinal\nmaximum\n").out,
              "cardinal: 11\nmaximum: 1000\n");
}

// Without a seed, the one taken from the clock is written, and makes the
// same tree again.
TEST(Script, HasardWithoutASeedWritesTheOneItTook)
{
    const ProgramRun r = script("hasard 30\nparcours_prefixe\n");
    const std::string mark = "hasard 30: graine ";
    ASSERT_EQ(r.out.substr(0, mark.size()), mark);
    const std::string seed = r.out.substr(mark.size(), r.out.find('\n') - mark.size());
    ASSERT_FALSE(seed.empty());
    EXPECT_EQ(seed.find_first_not_of("0123456789"), std::string::npos) << seed;
    EXPECT_LE(std::stoull(seed), 4294967295ULL);
    const ProgramRun again = script("hasard 30 " + seed + "\nparcours_prefixe\n");
    EXPECT_EQ(mark + seed + "\n" + again.out, r.out);
    // The clock moves on: another run takes another seed.
    const ProgramRun other = script("hasard 30\n");
    EXPECT_NE(other.out, mark + seed + "\n");
}

TEST(Script, ArgumentsAndFiles)
{
    ProgramRun r = script("", {"/nonexistent/script"});
    EXPECT_EQ(r.err, std::string("Échec ouverture: /nonexistent/script: ") + std::strerror(ENOENT) + "\n");
    EXPECT_TRUE(exited_with(r.status, 2)) << r.status;

    r = script("", {"/"});
    EXPECT_EQ(r.err, std::string("Échec lecture: /: ") + std::strerror(EISDIR) + "\n");
    EXPECT_TRUE(exited_with(r.status, 2)) << r.status;

    char name[] = "/tmp/arbreB-script-XXXXXX";
    const int fd = ::mkstemp(name);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "inserer 1\nfoo\n", 14), 14);
    ::close(fd);
    r = script("", {name});
    ::unlink(name);
    EXPECT_EQ(r.err, std::string(name) + ":2: commande inconnue: foo (voir aide)\n");
    EXPECT_TRUE(exited_with(r.status, 2)) << r.status;

    // A long name is written whole.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / (std::string(60, 'n') + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string long_name = (folder / "lecon.txt").string();
    std::FILE *f = std::fopen(long_name.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("foo\n", f);
    std::fclose(f);
    r = script("", {long_name});
    std::filesystem::remove_all(folder);
    EXPECT_EQ(r.err, long_name + ":1: commande inconnue: foo (voir aide)\n");
}

class Drawings : public FolderTest {
protected:
    std::vector<std::string> files() const
    {
        std::vector<std::string> v;
        for (const auto &entry : std::filesystem::directory_iterator(folder))
            v.push_back(entry.path().filename().string());
        std::sort(v.begin(), v.end());
        return v;
    }
};

// The headings of out without their asterisks, in order.
std::vector<std::string> titles(const std::string &out)
{
    std::vector<std::string> v;
    for (std::size_t at = out.find("\nAffichage"); at != std::string::npos;
         at = out.find("\nAffichage", at + 1)) {
        std::string line = out.substr(at + 1, out.find('\n', at + 1) - at - 1);
        line.erase(line.find_last_not_of("* ") + 1);
        v.push_back(line);
    }
    return v;
}

// Each picture of the run, those of -e too, is also the next pair of files,
// titled as its heading; standard output is what it is without -d.
TEST_F(Drawings, EachPictureOfTheRunIsAPairOfFiles)
{
    for (const auto &entry : std::filesystem::directory_iterator(ARBREB_SOURCE_DIR "/examples")) {
        SetUp();
        const std::string lesson = entry.path().string();
        const ProgramRun plain = script("", {"-e", lesson});
        const ProgramRun r = script("", {"-e", "-d", folder.string(), lesson});
        EXPECT_EQ(r.out, plain.out) << lesson;
        EXPECT_EQ(r.err, plain.err) << lesson;
        const std::vector<std::string> headings = titles(r.out);
        ASSERT_FALSE(headings.empty()) << lesson;
        std::vector<std::string> expected;
        for (std::size_t k = 1; k <= headings.size(); k++) {
            char name[32];
            std::snprintf(name, sizeof name, "%04zu", k);
            expected.push_back(std::string(name) + ".svg");
            expected.push_back(std::string(name) + ".tex");
            const std::string svg = read_file((folder / (std::string(name) + ".svg")).string());
            EXPECT_NE(svg.find("<title>" + headings[k - 1] + "</title>"), std::string::npos)
                << lesson << " " << k;
            const std::string tex = read_file((folder / (std::string(name) + ".tex")).string());
            EXPECT_EQ(tex.substr(0, tex.find('\n')), "% " + headings[k - 1]) << lesson << " " << k;
        }
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(files(), expected) << lesson;
    }
}

// What is in the folder is overwritten; a run writes nothing else there.
TEST_F(Drawings, OverwriteWhatIsThereAndRemoveAnEarlierRunsRest)
{
    std::filesystem::create_directory(folder);
    // An earlier run's drawings beyond this one's, and files of others.
    const char *earlier[] = {"0001.svg", "0001.tex", "0002.svg", "0009.tex", "9999.svg"};
    const char *others[] = {"notes.txt", "12345.svg", "0002.png", "0002.svg.bak", "002.svg", "x0003.tex"};
    for (const char *name : earlier)
        std::filesystem::copy_file(ARBREB_EXAMPLE, folder / name);
    for (const char *name : others)
        std::filesystem::copy_file(ARBREB_EXAMPLE, folder / name);
    std::filesystem::create_directory(folder / "0005.svg");
    const ProgramRun r = script("inserer 2 1\nafficher\n", {"--dessins", folder.string()});
    EXPECT_TRUE(exited_with(r.status, 0)) << r.err;
    EXPECT_EQ(read_file((folder / "0001.svg").string()).substr(0, 5), "<?xml");
    EXPECT_EQ(read_file((folder / "0001.tex").string()).substr(0, 12), "% Affichage\n");
    for (const char *name : {"0002.svg", "0009.tex", "9999.svg"})
        EXPECT_FALSE(std::filesystem::exists(folder / name)) << name;
    for (const char *name : others)
        EXPECT_TRUE(std::filesystem::exists(folder / name)) << name;
    // A folder is no drawing, whatever its name.
    EXPECT_TRUE(std::filesystem::is_directory(folder / "0005.svg"));
    // A sheet's drawings are ten.
    std::filesystem::remove(folder / "0005.svg");
    std::filesystem::copy_file(ARBREB_EXAMPLE, folder / "0011.tex");
    EXPECT_TRUE(exited_with(script("", {"--exercices", "3", "-d", folder.string()}).status, 0));
    EXPECT_TRUE(std::filesystem::exists(folder / "0010.tex"));
    EXPECT_FALSE(std::filesystem::exists(folder / "0011.tex"));
    EXPECT_TRUE(std::filesystem::exists(folder / "notes.txt"));
}

// A stale drawing that cannot be removed fails the run, a script's as a
// sheet's: status 1 with the reason, never 0, and the output is what it is
// when the removal goes through. The removal fails as an immutable file's
// would, through the seam around unlink; as root, it fails for real below.
TEST_F(Drawings, AStaleDrawingThatCannotBeRemovedIsAFailure)
{
    struct Stale {
        std::vector<std::string> arguments; // the folder's place is ""
        std::string input;
        std::string stale;
    };
    const Stale cases[] = {
        {{"-d", ""}, "inserer 2 1\nafficher\nafficher\n", "0003.svg"},
        {{"-e", "--dessins=", "-"}, "inserer 2 1\n", "9999.tex"},
        {{"--exercices", "3", "-d", ""}, "", "0011.tex"},
        {{"--exercices", "3", "--corrige", "--latex", "-d", ""}, "", "0012.svg"},
    };
    for (const Stale &c : cases) {
        std::vector<std::string> arguments = c.arguments;
        for (std::string &a : arguments)
            if (a.empty() || a == "--dessins=")
                a += folder.string();
        const std::string where = testing::PrintToString(arguments);
        SetUp();
        const ProgramRun plain =
            run_program(ARBREB_FAILING_SCRIPT_PROGRAM, arguments, {}, Stdout::captured, c.input);
        ASSERT_TRUE(exited_with(plain.status, 0)) << where << plain.err;
        std::filesystem::copy_file(ARBREB_EXAMPLE, folder / c.stale);
        const ProgramRun r = run_program(ARBREB_FAILING_SCRIPT_PROGRAM,
                                         arguments,
                                         {"ARBREB_FAIL_UNLINK=" + c.stale},
                                         Stdout::captured,
                                         c.input);
        EXPECT_EQ(r.err,
                  "Échec effacement: " + (folder / c.stale).string() + ": " + std::strerror(EPERM) + "\n")
            << where;
        EXPECT_TRUE(exited_with(r.status, EXIT_FAILURE)) << where << ": " << r.status;
        EXPECT_EQ(r.out, plain.out) << where;
        EXPECT_TRUE(std::filesystem::exists(folder / c.stale)) << where;
    }
    // The interpreter alone says so in its status.
    SetUp();
    std::filesystem::create_directory(folder);
    std::filesystem::copy_file(ARBREB_EXAMPLE, folder / "0002.tex");
    options_script o;
    const std::string dir = folder.string();
    o.dessins = dir.c_str();
    allocation::fail_unlink("0002.tex");
    const ScriptRun r = run_script("inserer 1\nafficher\n", o);
    allocation::fail_unlink(nullptr);
    EXPECT_EQ(r.problems, "Échec effacement: " + dir + "/0002.tex: " + std::strerror(EPERM) + "\n");
    EXPECT_EQ(r.status, EXIT_FAILURE);
}

// A folder whose path leaves no room for a drawing's name within the
// system's limit: its stale drawing is removed, or the run fails; it is
// never left behind with a status of 0.
TEST_F(Drawings, AStaleDrawingPastThePathLimitIsRemovedOrAFailure)
{
    std::string path = folder.string();
    std::filesystem::create_directory(path);
    while (path.size() + 201 < 4088) {
        path += "/" + std::string(200, 'd');
        std::filesystem::create_directory(path);
    }
    path += "/" + std::string(4088 - path.size() - 1, 'e');
    std::filesystem::create_directory(path);
    const int dir = ::open(path.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(dir, 0);
    ASSERT_GE(::close(::openat(dir, "0005.svg", O_WRONLY | O_CREAT, 0644)), 0);
    const ProgramRun r = script("cardinal\n", {"-d", path});
    const bool left = ::faccessat(dir, "0005.svg", F_OK, 0) == 0;
    ::close(dir);
    EXPECT_TRUE(!left || exited_with(r.status, EXIT_FAILURE)) << r.status << " " << r.err.substr(0, 40);
}

// As root, a stale drawing that its owner alone may remove, in a folder
// that others may write but whose sticky bit keeps their hands off what is
// not theirs, as in /tmp: the program runs as nobody, through setpriv.
TEST_F(Drawings, AStaleDrawingOfAnotherUserIsAFailure)
{
    const char *const setpriv = "/usr/bin/setpriv";
    if (::geteuid() != 0 || ::access(setpriv, X_OK) != 0)
        GTEST_SKIP() << "needs root and setpriv";
    const std::pair<std::vector<std::string>, std::string> runs[] = {
        {{ARBREB_SCRIPT_PROGRAM, "-d", folder.string()}, "inserer 1\nafficher\n"},
        {{ARBREB_SCRIPT_PROGRAM, "--exercices", "3", "-d", folder.string()}, ""},
    };
    for (const auto &[program, input] : runs) {
        SetUp();
        std::filesystem::create_directory(folder);
        std::filesystem::permissions(folder,
                                     std::filesystem::perms::all | std::filesystem::perms::sticky_bit);
        std::filesystem::copy_file(ARBREB_EXAMPLE, folder / "0042.svg");
        std::vector<std::string> arguments = {"--reuid=nobody", "--regid=nogroup", "--clear-groups"};
        arguments.insert(arguments.end(), program.begin(), program.end());
        const ProgramRun r = run_program(setpriv, arguments, {}, Stdout::captured, input);
        // First: a coverage build's runtime, which cannot write its counts
        // as nobody, may say so after it.
        EXPECT_TRUE(r.err.starts_with("Échec effacement: " + (folder / "0042.svg").string() + ": " +
                                      std::strerror(EPERM) + "\n"))
            << r.err;
        EXPECT_TRUE(exited_with(r.status, EXIT_FAILURE)) << program[1] << ": " << r.status;
        EXPECT_TRUE(std::filesystem::exists(folder / "0042.svg"));
        EXPECT_TRUE(std::filesystem::exists(folder / "0001.tex"));
    }
}

// A drawing too wide for a beamer frame at a readable size is named on
// standard error once the run is over, each one, with the split; the run
// and its status are what they are without it. (pdflatex measures the
// same drawings in a frame: Figure.ForestCompilesWithPdflatex.)
TEST_F(Drawings, NameEachDrawingTooWideForASlide)
{
    const std::string text = "hasard 30 2027\nafficher\nvider\nhasard 100 7\nafficher\nchemin 50\n"
                             "hasard 100 8\nafficher\nvider\nafficher\n";
    const ProgramRun plain = script(text);
    const ProgramRun r = script(text, {"-m", "-d", folder.string()});
    EXPECT_EQ(r.out, plain.out);
    EXPECT_TRUE(exited_with(r.status, 0)) << r.err;
    std::string expected;
    for (const char *name : {"0003.tex", "0004.tex", "0005.tex"}) {
        const std::string tex = read_file((folder / name).string());
        const std::size_t second = tex.find('\n') + 1;
        const std::string note = tex.substr(second, tex.find('\n', second) + 1 - second);
        ASSERT_TRUE(note.starts_with(std::string(note_trop_large) + " : ")) << name << ": " << note;
        EXPECT_NE(note.find(" ; coupez le script en "), std::string::npos) << note;
        expected += "arbre-script: " + (folder / name).string() + ": " + note.substr(2);
    }
    EXPECT_EQ(r.err, expected);
    for (const char *name : {"0001.tex", "0002.tex", "0006.tex", "0007.tex"})
        EXPECT_EQ(read_file((folder / name).string()).find(note_trop_large), std::string::npos) << name;
    // A sheet's trees fit.
    const ProgramRun sheet = script("", {"--exercices", "42", "-d", folder.string()});
    EXPECT_EQ(sheet.err, "");
}

// The title and the marked elements of a drawing.
std::pair<std::string, std::vector<element_t>> title_and_marks(const std::string &svg)
{
    const std::size_t at = svg.find("<title>") + 7;
    std::vector<element_t> marks;
    const std::string mark = R"(class="noeud touche" data-element=")";
    for (std::size_t k = svg.find(mark); k != std::string::npos; k = svg.find(mark, k + 1))
        marks.push_back(std::stoi(svg.substr(k + mark.size())));
    std::sort(marks.begin(), marks.end());
    return {svg.substr(at, svg.find("</title>") - at), marks};
}

// With -m, each drawing marks what its own command touched, and each query
// has a drawing of its own, in the run's order; standard output stays.
TEST_F(Drawings, MarkWhatEachCommandTouched)
{
    const std::string text = "inserer 8 3 10 1 6\nchemin 6\nafficher\nminimum\nrechercher 7\n"
                             "predecesseur 8\nsupprimer 3\nrotation_droite 8\nmaximum\nvider\n";
    const ProgramRun plain = script(text);
    const ProgramRun marked = script(text, {"-m", "-d", folder.string()});
    EXPECT_TRUE(exited_with(marked.status, 0)) << marked.err;
    EXPECT_EQ(marked.out, plain.out);
    const std::vector<std::pair<std::string, std::vector<element_t>>> expected = {
        {"chemin 6", {3, 6, 8}},
        {"Affichage", {}},
        {"minimum", {1, 3, 8}},
        {"rechercher 7", {3, 6, 8}},
        {"predecesseur 8", {3, 6, 8}},
        {"Affichage (supprimer 3)", {1, 8}}, // 3 took 1, whose node went
        {"Affichage (rotation_droite 8)", {1, 6, 8, 10}},
        {"maximum", {1, 8, 10}},
        {"Affichage (vider)", {}},
    };
    for (std::size_t k = 0; k < expected.size(); k++) {
        char name[32];
        std::snprintf(name, sizeof name, "%04zu.svg", k + 1);
        EXPECT_EQ(title_and_marks(read_file((folder / name).string())), expected[k]) << name;
    }
    EXPECT_EQ(files().size(), 2 * expected.size());
    // Without -m, no marks and no drawing of a query.
    EXPECT_TRUE(exited_with(script(text, {"-d", folder.string()}).status, 0));
    EXPECT_EQ(files().size(), 2U * 4);
    EXPECT_EQ(title_and_marks(read_file((folder / "0002.svg").string())),
              (std::pair<std::string, std::vector<element_t>>{"Affichage (supprimer 3)", {}}));
    // -m needs -d, and is no option of a sheet.
    for (const std::vector<std::string> &arguments :
         {std::vector<std::string>{"-m"}, {"--marques", "-"}, {"--exercices", "1", "-m"}}) {
        const ProgramRun r = script("", arguments);
        EXPECT_TRUE(exited_with(r.status, 2)) << testing::PrintToString(arguments);
        // Why, then the usage.
        EXPECT_TRUE(r.err.starts_with("arbre-script: -m ")) << r.err;
        EXPECT_NE(r.err.find("\nusage: "), std::string::npos) << r.err;
    }
}

// With -e and -m, each insertion's drawing marks its own element's way, not
// the ways of the elements inserted before it.
TEST_F(Drawings, MarkEachInsertionsOwnWay)
{
    const ProgramRun r = script("inserer 8 3 10 1\n", {"-e", "-m", "-d", folder.string()});
    EXPECT_TRUE(exited_with(r.status, 0)) << r.err;
    const std::vector<std::pair<std::string, std::vector<element_t>>> expected = {
        {"Affichage (inserer 8)", {8}},
        {"Affichage (inserer 3)", {3, 8}},
        {"Affichage (inserer 10)", {8, 10}},
        {"Affichage (inserer 1)", {1, 3, 8}},
    };
    for (std::size_t k = 0; k < expected.size(); k++) {
        char name[32];
        std::snprintf(name, sizeof name, "%04zu.svg", k + 1);
        EXPECT_EQ(title_and_marks(read_file((folder / name).string())), expected[k]) << name;
    }
    EXPECT_EQ(files().size(), 2 * expected.size());
}

// A drawing's name one byte too long for its buffer is refused, not
// written under a name cut short; one byte shorter is written.
TEST_F(Drawings, RefuseANameTooLongForTheBuffer)
{
    for (const std::size_t length : {4086U, 4087U}) {
        std::filesystem::remove_all(folder);
        // Folders of at most 200 bytes, down to the length asked for.
        std::string path = folder.string();
        std::filesystem::create_directory(path);
        while (path.size() + 201 < length) {
            path += "/" + std::string(200, 'd');
            std::filesystem::create_directory(path);
        }
        path += "/" + std::string(length - path.size() - 1, 'e');
        ASSERT_EQ(path.size(), length);
        const ProgramRun r = script("inserer 1\nafficher\n", {"-d", path});
        if (length == 4086) {
            EXPECT_TRUE(exited_with(r.status, 0)) << r.err;
            EXPECT_TRUE(std::filesystem::exists(path + "/0001.svg"));
        } else {
            EXPECT_TRUE(exited_with(r.status, EXIT_FAILURE));
            EXPECT_TRUE(r.err.ends_with(std::string(": ") + std::strerror(ENAMETOOLONG) + "\n")) << r.err;
            EXPECT_TRUE(std::filesystem::is_empty(path));
        }
    }
}

// A drawing whose writes fail says why, and ends the run.
TEST_F(Drawings, SayWhyADrawingCannotBeWritten)
{
    std::filesystem::create_directory(folder);
    std::filesystem::create_symlink("/dev/full", folder / "0001.svg");
    const ProgramRun r = script("hasard 60 7\nafficher\ncardinal\n", {"-d", folder.string()});
    EXPECT_TRUE(exited_with(r.status, EXIT_FAILURE));
    EXPECT_EQ(r.err,
              "Échec écriture: " + (folder / "0001.svg").string() + ": " + std::strerror(ENOSPC) + "\n");
    EXPECT_EQ(r.out.find("cardinal"), std::string::npos);
}

// With -d, the layouts' and the files' allocations fail in turn as well.
TEST_F(Drawings, EveryFailedAllocationEndsTheRunCleanly)
{
    const std::string report = std::string("Echec malloc: ") + std::strerror(ENOMEM) + "\n";
    const auto runs = runs_with_a_failed_allocation(ARBREB_FAILING_SCRIPT_PROGRAM,
                                                    "inserer 5 2 8 1\nafficher\nsupprimer 2\nvider\n",
                                                    {"-d", folder.string()});
    const ProgramRun &last = runs.back();
    ASSERT_TRUE(exited_with(last.status, 0)) << last.err;
    ASSERT_GT(runs.size(), 8U);
    for (std::size_t k = 1; k < runs.size(); k++) {
        EXPECT_EQ(runs[k - 1].err, report) << k;
        EXPECT_TRUE(exited_with(runs[k - 1].status, EXIT_FAILURE)) << k;
        EXPECT_EQ(runs[k - 1].out, last.out.substr(0, runs[k - 1].out.size())) << k;
    }
}

// A folder that cannot be made or written stops the program before any
// line runs; a drawing that cannot be written ends the run.
TEST_F(Drawings, AFolderThatCannotBeMadeOrWrittenIsAFailure)
{
    const std::string missing_parent = (folder / "a" / "b").string();
    ProgramRun r = script("cardinal\n", {"-d", missing_parent});
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Échec dossier: " + missing_parent + ": " + std::strerror(ENOENT) + "\n");
    EXPECT_TRUE(exited_with(r.status, 2)) << r.status;
    EXPECT_FALSE(std::filesystem::exists(folder));

    std::filesystem::create_directory(folder);
    const std::string file = (folder / "file").string();
    std::fclose(std::fopen(file.c_str(), "w"));
    r = script("cardinal\n", {"-d", file});
    EXPECT_EQ(r.err, "Échec dossier: " + file + ": " + std::strerror(ENOTDIR) + "\n");
    EXPECT_TRUE(exited_with(r.status, 2)) << r.status;

    // A folder whose files' names would pass the system's length: none is
    // written under a name cut short.
    std::filesystem::path deep = folder / "deep";
    while (deep.string().size() + 1 < 4090)
        deep /= std::string(std::min<std::size_t>(200, 4090 - deep.string().size() - 1), 'd');
    std::filesystem::create_directories(deep);
    r = script("inserer 1\nafficher\n", {"-d", deep.string()});
    EXPECT_TRUE(r.err.ends_with(std::string(": ") + std::strerror(ENAMETOOLONG) + "\n"))
        << r.err.substr(0, 40);
    EXPECT_TRUE(exited_with(r.status, EXIT_FAILURE)) << r.status << r.err.substr(0, 40);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(deep), {}), 0);

    // The second drawing meets a folder in its place.
    const std::string in = (folder / "in").string();
    std::filesystem::create_directories(folder / "in" / "0002.svg");
    r = script("inserer 1\nafficher\nafficher\nafficher\ncardinal\n", {"-d", in});
    const std::string picture = "\nAffichage ***************************\n 1 \n";
    EXPECT_EQ(r.out, picture + picture);
    EXPECT_EQ(r.err, "Échec écriture: " + in + "/0002.svg: " + std::strerror(EISDIR) + "\n");
    EXPECT_TRUE(exited_with(r.status, EXIT_FAILURE)) << r.status;
}

// A folder that the user cannot write, and one to be made in it, stop the
// program with the system's own reason. As root every folder is writable,
// so the program runs as nobody, through setpriv.
TEST_F(Drawings, AFolderThatTheUserCannotWriteIsAFailure)
{
    const char *const setpriv = "/usr/bin/setpriv";
    if (::geteuid() != 0 || ::access(setpriv, X_OK) != 0)
        GTEST_SKIP() << "needs root and setpriv";
    std::filesystem::create_directory(folder);
    std::filesystem::permissions(folder,
                                 std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                     std::filesystem::perms::group_exec |
                                     std::filesystem::perms::others_read |
                                     std::filesystem::perms::others_exec);
    for (const std::string &dir : {folder.string(), (folder / "new").string()}) {
        const ProgramRun r = run_program(
            setpriv,
            {"--reuid=nobody", "--regid=nogroup", "--clear-groups", ARBREB_SCRIPT_PROGRAM, "-d", dir},
            {},
            Stdout::captured,
            "inserer 1\nafficher\n");
        EXPECT_EQ(r.out, "") << dir;
        // First: a coverage build's runtime, which cannot write its counts
        // as nobody, may say so after it.
        EXPECT_TRUE(r.err.starts_with("Échec dossier: " + dir + ": " + std::strerror(EACCES) + "\n"))
            << r.err;
        EXPECT_TRUE(exited_with(r.status, 2)) << dir << ": " << r.status;
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 0);
}

// A drawing of an earlier run that cannot be removed is a failure, with
// the system's own reason, after a script's run and after a sheet's. The
// program runs as nobody, in a folder whose sticky bit keeps root's files.
TEST_F(Drawings, AnEarlierDrawingThatCannotBeRemovedIsAFailure)
{
    const char *const setpriv = "/usr/bin/setpriv";
    if (::geteuid() != 0 || ::access(setpriv, X_OK) != 0)
        GTEST_SKIP() << "needs root and setpriv";
    std::filesystem::create_directory(folder);
    std::filesystem::permissions(folder, std::filesystem::perms::all | std::filesystem::perms::sticky_bit);
    // What each run leaves, and the earlier drawing beyond it.
    const std::pair<std::vector<std::string>, std::string> runs[] = {
        {{"-d", folder.string()}, "0002.svg"},
        {{"--exercices", "3", "-d", folder.string()}, "0011.tex"},
    };
    for (const auto &[arguments, stale] : runs) {
        std::filesystem::copy_file(ARBREB_EXAMPLE, folder / stale);
        std::vector<std::string> as_nobody = {
            "--reuid=nobody", "--regid=nogroup", "--clear-groups", ARBREB_SCRIPT_PROGRAM};
        as_nobody.insert(as_nobody.end(), arguments.begin(), arguments.end());
        const ProgramRun r = run_program(setpriv, as_nobody, {}, Stdout::captured, "inserer 1\nafficher\n");
        // First: a coverage build's runtime may say more after it.
        EXPECT_TRUE(r.err.starts_with("Échec effacement: " + (folder / stale).string() + ": " +
                                      std::strerror(EPERM) + "\n"))
            << r.err;
        EXPECT_TRUE(exited_with(r.status, EXIT_FAILURE)) << stale << ": " << r.status;
        EXPECT_TRUE(std::filesystem::exists(folder / "0001.svg")) << stale;
        std::filesystem::remove(folder / stale);
    }
}

TEST(Script, ReportsLostOutputAsAFailure)
{
    const std::pair<Stdout, int> cases[] = {
        {Stdout::full, ENOSPC}, {Stdout::closed, EBADF}, {Stdout::hung_up, EIO}};
    for (const auto &[mode, error] : cases) {
        const ProgramRun r = script("inserer 1\nafficher\n", {}, mode);
        EXPECT_EQ(r.err, std::string("Échec écriture: ") + std::strerror(error) + "\n");
        EXPECT_TRUE(exited_with(r.status, EXIT_FAILURE)) << r.status;
    }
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
                  "-:10001: profondeur maximale dépassée: " + std::to_string(first + step * profondeur_max));
        const std::string answers = "cardinal: 10000\nhauteur: 10000\n";
        ASSERT_EQ(r.out.substr(0, answers.size()), answers);
        const std::string picture =
            r.out.substr(answers.size(), r.out.size() - answers.size() - empty.size());
        EXPECT_EQ(lines(picture), 2 + (step > 0 ? 1 : 2 * profondeur_max - 1)) << step;
        EXPECT_EQ(r.out.substr(r.out.size() - empty.size()), empty);
    }
}

// A rotation that would take a subtree below the maximum depth is refused;
// one that lifts it, or takes it down to that depth exactly, is not.
TEST(Script, RotationsStopAtTheMaximumDepth)
{
    const ProgramRun r = script("inserer 1 0\n" + chain(2, 1, profondeur_max) +
                                "rotation_droite 1\nhauteur\nrotation_gauche 1\nhauteur\n");
    EXPECT_EQ(r.err,
              "-:10001: profondeur maximale dépassée: 10001\n-:10002: profondeur maximale dépassée: 1\n");
    EXPECT_EQ(r.out.substr(r.out.size() - 15), "\nhauteur: 9999\n");
    EXPECT_EQ(r.out.substr(0, 16), "hauteur: 10000\n\n");
    EXPECT_TRUE(exited_with(r.status, 1)) << r.status;
    // Down to the maximum depth exactly, and no further; a refusal in the
    // middle of a line leaves the elements after it to be inserted.
    const ProgramRun exact =
        script("inserer 1 0 -1\n" + chain(2, 1, profondeur_max - 2) +
               "rotation_droite 1\nhauteur\nrotation_droite 0\ninserer 10000 -2\ncardinal\n");
    EXPECT_EQ(exact.err,
              "-:10002: profondeur maximale dépassée: 0\n-:10003: profondeur maximale dépassée: 10000\n");
    const std::string answers = "\nhauteur: 10000\ncardinal: 10002\n";
    EXPECT_EQ(exact.out.substr(exact.out.size() - answers.size()), answers);
    EXPECT_TRUE(exited_with(exact.status, 1)) << exact.status;
}

// Random valid scripts, read by the interpreter, against the same
// operations called directly on a tree of the test's own.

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

    // The search path for a, from the module's own search: the ancestors of
    // the node holding a, by parent links; or, for an absent a, those of
    // the leaf that inserting a makes, which is then removed.
    std::string path(element_t a)
    {
        ab_t n = rechercher(x, a);
        const bool absent = n == nullptr;
        if (absent) {
            inserer(&x, a);
            n = rechercher(x, a);
        }
        std::vector<element_t> up;
        for (ab_t m = absent ? n->parent : n; m != nullptr; m = m->parent)
            up.push_back(m->e);
        if (absent)
            supprimer(&x, n);
        std::reverse(up.begin(), up.end());
        std::string s;
        for (element_t e : up)
            s.append(1, ' ').append(std::to_string(e));
        return s + (absent ? " aucun" : "");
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
        } else if (r < 77) {
            const element_t a = below(60) - 10;
            line("rechercher " + word(a));
            answer("rechercher " + std::to_string(a), rechercher(x, a));
        } else if (r < 80) {
            const element_t a = below(60) - 10;
            line("chemin " + word(a));
            expected += "chemin " + std::to_string(a) + ":" + path(a) + "\n";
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
            const std::pair<const char *, void (*)(ab_t)> walks[] = {{"parcours_infixe", parcours_infixe},
                                                                     {"parcours_prefixe", parcours_prefixe},
                                                                     {"parcours_postfixe", parcours_postfixe},
                                                                     {"parcours_largeur", parcours_largeur}};
            const auto &[name, walk] = walks[below(4)];
            line(name);
            expected += capture_stdout([this, walk = walk] { walk(x); }) + "fin du parcours \n";
        } else {
            line("vider");
            vider(&x);
            show("(vider)");
        }
    }
};

// The caller may take the tree's size and height as the script leaves it.
TEST(Script, GivesTheTreeAsTheScriptLeavesIt)
{
    std::FILE *f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    std::fputs("inserer 5 2 8 1 9 10\nsupprimer 2\n", f);
    std::rewind(f);
    bilan_script b{-1, -1};
    options_script o;
    o.bilan = &b;
    capture_stdout([&] { EXPECT_EQ(executer_script(f, "bilan", o), 0); });
    std::fclose(f);
    EXPECT_EQ(b.cardinal, 5);
    EXPECT_EQ(b.hauteur, 4);
}

// What a traced run gives the page: the story of the traced line, and the
// tree at the end with the nodes that the line touched highlighted.
struct Traced {
    std::string out, story, svg, tex;
};

Traced traced(const std::string &text, long line)
{
    std::FILE *in = std::tmpfile();
    std::fputs(text.c_str(), in);
    std::rewind(in);
    std::FILE *files[3] = {std::tmpfile(), std::tmpfile(), std::tmpfile()};
    options_script o;
    o.ligne_suivie = line;
    o.recit = files[0];
    o.dessin_svg = files[1];
    o.dessin_tex = files[2];
    Traced t;
    t.out = capture_stdout([&] { executer_script(in, "trace", o); });
    std::fclose(in);
    std::string *parts[3] = {&t.story, &t.svg, &t.tex};
    for (int i = 0; i < 3; i++) {
        std::rewind(files[i]);
        for (int c; (c = std::fgetc(files[i])) != EOF;)
            *parts[i] += static_cast<char>(c);
        std::fclose(files[i]);
    }
    return t;
}

// The highlighted elements of an SVG, in its order.
std::vector<element_t> highlighted(const std::string &svg)
{
    std::vector<element_t> v;
    const std::string mark = R"(class="noeud touche" data-element=")";
    for (std::size_t at = svg.find(mark); at != std::string::npos; at = svg.find(mark, at + 1))
        v.push_back(std::stoi(svg.substr(at + mark.size())));
    std::sort(v.begin(), v.end());
    return v;
}

TEST(Script, TracesTheLineThatIsAsked)
{
    const std::string commands[] = {
        "inserer 50 20 80 10 30 25 35",
        "chemin 25",
        "inserer 27",
        "supprimer 20",
        "chemin 99",
        "predecesseur 25",
        "rotation_droite 50",
        "maximum",
        "supprimer 7",
        "hauteur",
    };
    const std::pair<std::string, std::vector<element_t>> expected[] = {
        {"inserer : 7 éléments insérés.", {10, 20, 25, 30, 35, 50, 80}},
        {"chemin 25 : 25 < 50 : on descend à gauche. 25 > 20 : on descend à droite. 25 < 30 : on descend à "
         "gauche. 25 = 25 : trouvé.",
         {20, 25, 30, 50}},
        {"inserer 27 : 27 < 50 : on descend à gauche. 27 > 20 : on descend à droite. 27 < 30 : on descend à "
         "gauche. 27 > 25 : on descend à droite. On crée le nœud de 27. 27 devient le fils droit de 25.",
         {20, 25, 27, 30, 50}},
        {"supprimer 20 : 20 < 50 : on descend à gauche. 20 = 20 : trouvé. 20 a deux enfants : on cherche son "
         "prédécesseur. 20 prend 10, son prédécesseur, dont on retire le nœud.",
         {10, 50}},
        {"chemin 99 : 99 > 50 : on descend à droite. 99 > 80 : on descend à droite. On revient de rechercher "
         ": "
         "99 n'est pas dans l'arbre.",
         {50, 80}},
        {"predecesseur 25 : 25 < 50 : on descend à gauche. 25 > 10 : on descend à droite. 25 < 30 : on "
         "descend "
         "à gauche. 25 = 25 : trouvé. 25 n'a pas de sous-arbre gauche : on remonte tant qu'on vient de la "
         "gauche. Le prédécesseur est 10.",
         {10, 25, 30, 50}},
        // The subtree of 30 moves from 10's right to 50's left: touched too.
        {"rotation_droite 50 : 50 = 50 : trouvé. Rotation droite en 50 : 10 monte, 50 descend à droite.",
         {10, 30, 50, 80}},
        {"maximum : 80 n'a pas de fils droit : c'est le maximum.", {10, 50, 80}},
        {"supprimer 7 : 7 < 10 : on descend à gauche. On revient de rechercher : 7 n'est pas dans l'arbre. "
         "Élément absent : rien ne change.",
         {10}},
        {"hauteur.", {10, 25, 27, 30, 35, 50, 80}},
    };
    std::string text;
    for (std::size_t k = 0; k < std::size(commands); k++) {
        text += commands[k] + "\n";
        const Traced t = traced(text, static_cast<long>(k + 1));
        EXPECT_EQ(t.story, expected[k].first + "\n") << commands[k];
        EXPECT_EQ(highlighted(t.svg), expected[k].second) << commands[k];
        // Tracing changes nothing that the program writes.
        EXPECT_EQ(t.out, script(text).out) << commands[k];
        const bool several = std::count(commands[k].begin(), commands[k].end(), ' ') > 1;
        EXPECT_EQ(t.tex.substr(0, t.tex.find('\n')),
                  "% Affichage (" + (several ? commands[k].substr(0, commands[k].find(' ')) : commands[k]) +
                      ")");
    }
    // A predecessor with a left child: the child moves up, touched too.
    const Traced up = traced("inserer 8 3 10 1 6 4 5\nsupprimer 8\n", 2);
    EXPECT_EQ(up.story,
              "supprimer 8 : 8 = 8 : trouvé. 8 a deux enfants : on cherche son prédécesseur. 8 prend 6, son "
              "prédécesseur, dont on retire le nœud.\n");
    EXPECT_EQ(highlighted(up.svg), (std::vector<element_t>{3, 4, 6}));
    // Only the line asked for is traced.
    EXPECT_EQ(traced(text, 2).story, expected[1].first + "\n");
}

// A record that the traced line touched and a later line released is no
// longer marked at the end, though a record made after it may take its
// address.
TEST(Script, MarksNoRecordReleasedAfterTheTracedLine)
{
    const Traced t = traced("inserer 50 30 70\nchemin 30\nsupprimer 30\ninserer 31\n", 2);
    EXPECT_EQ(highlighted(t.svg), (std::vector<element_t>{50}));
    EXPECT_EQ(highlighted(traced("inserer 50 30 70\nchemin 30\ninserer 31\n", 2).svg),
              (std::vector<element_t>{30, 50}));
}

// Each case of the story, told by what the line's steps did.
TEST(Script, TellsEachCaseAsItsStepsGo)
{
    const std::pair<std::string, std::string> cases[] = {
        {"inserer 5 3\ninserer 5 7\n", "inserer : 1 élément inséré.\n"},
        {"inserer 5 3 1\nsupprimer 3\n",
         "supprimer 3 : 3 < 5 : on descend à gauche. 3 = 3 : trouvé. 3 a un seul enfant, 1, qui prend sa "
         "place.\n"},
        {"inserer 5 3 8 9\nsupprimer 8\n",
         "supprimer 8 : 8 > 5 : on descend à droite. 8 = 8 : trouvé. 8 a un seul enfant, 9, qui prend sa "
         "place.\n"},
        {"inserer 5 3 8\nsupprimer 3\n",
         "supprimer 3 : 3 < 5 : on descend à gauche. 3 = 3 : trouvé. 3 est une feuille : on la retire.\n"},
        {"inserer 8 3 10 1 6\npredecesseur 8\n",
         "predecesseur 8 : 8 = 8 : trouvé. 8 a un sous-arbre gauche : son prédécesseur en est le maximum. 6 "
         "n'a pas de fils droit : c'est le maximum.\n"},
        {"inserer 8 3 10 1 6\ninserer 6\n",
         "inserer 6 : 6 < 8 : on descend à gauche. 6 > 3 : on descend à droite. 6 = 6 : déjà dans l'arbre, "
         "rien "
         "ne change.\n"},
        {"vider\ninserer 4\n", "inserer 4 : on crée le nœud de 4. 4 devient la racine.\n"},
        {"inserer 4\nminimum\n", "minimum : 4 n'a pas de fils gauche : c'est le minimum.\n"},
        {"vider\nmaximum\n", "maximum : arbre vide : aucun nœud.\n"},
    };
    for (const auto &[text, story] : cases)
        EXPECT_EQ(traced(text, 2).story, story) << text;
    // The forest drawing carries the same marks as the SVG.
    const Traced t = traced("inserer 8 3 10 1 6\nchemin 6\n", 2);
    EXPECT_EQ(highlighted(t.svg), (std::vector<element_t>{3, 6, 8}));
    for (const element_t a : {1, 3, 6, 8, 10}) {
        const std::string node = "[$" + std::to_string(a) + "$";
        const std::size_t at = t.tex.find(node);
        ASSERT_NE(at, std::string::npos) << a;
        EXPECT_EQ(t.tex[at + node.size()] == ',', a != 1 && a != 10) << a << ": " << t.tex;
    }
}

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
