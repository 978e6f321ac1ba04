// arbre-script's exercise sheets: what every sheet promises, the key beside
// the program's own runs of each exercise, the drawings of the key, and
// the failures.
#include "exercises.h"
#include "runner.h"
#include "support.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <tuple>
#include <unistd.h>

namespace {

ProgramRun program(const std::vector<std::string> &arguments, const std::string &input = {})
{
    return run_program(ARBREB_SCRIPT_PROGRAM, arguments, {}, Stdout::captured, input);
}

// What starts an answer's line in a key.
const std::string answer_label = "Réponse : ";

struct Exercise {
    int number = 0;
    std::vector<std::string> script;
    std::string question, command;
    std::optional<std::string> answer;
};

struct Sheet {
    std::string heading;
    std::vector<Exercise> exercises;
};

// A sheet read as another tool would read it: "Exercice K", its script
// indented by four spaces, its "Question" line, its indented command, and
// in a key, "Réponse : " and the answer. A line out of that order fails.
Sheet read_sheet(const std::string &text)
{
    Sheet s;
    std::istringstream in(text);
    std::getline(in, s.heading);
    for (std::string line; std::getline(in, line);) {
        Exercise *e = s.exercises.empty() ? nullptr : &s.exercises.back();
        if (line.empty())
            continue;
        if (line.starts_with("Exercice "))
            s.exercises.emplace_back().number = std::stoi(line.substr(9));
        else if (e != nullptr && line.starts_with("    ") && e->question.empty())
            e->script.push_back(line.substr(4));
        else if (e != nullptr && line.starts_with("Question") && !e->script.empty() && e->question.empty())
            e->question = line;
        else if (e != nullptr && line.starts_with("    ") && e->command.empty())
            e->command = line.substr(4);
        else if (e != nullptr && line.starts_with(answer_label) && !e->command.empty() && !e->answer)
            e->answer = line.substr(answer_label.size());
        else
            ADD_FAILURE() << "a line out of place: " << line;
    }
    return s;
}

std::vector<std::string> words(const std::string &line)
{
    std::istringstream in(line);
    std::vector<std::string> v;
    for (std::string w; in >> w;)
        v.push_back(w);
    return v;
}

// The script and the command of e, as a script for arbre-script.
std::string as_script(const Exercise &e)
{
    std::string text;
    for (const std::string &line : e.script)
        text += line + "\n";
    return text + e.command + "\n";
}

std::string last_line(const std::string &out)
{
    const std::string s = out.ends_with('\n') ? out.substr(0, out.size() - 1) : out;
    return s.substr(s.rfind('\n') + 1);
}

// What an exercise's tree holds: the elements inserted, less the one
// removed.
std::set<int> elements_of(const Exercise &e)
{
    std::set<int> in_tree;
    for (std::size_t i = 1; i < words(e.script[0]).size(); i++)
        in_tree.insert(std::stoi(words(e.script[0])[i]));
    if (e.script.size() == 2 && words(e.script[1])[0] == "supprimer")
        in_tree.erase(std::stoi(words(e.script[1])[1]));
    return in_tree;
}

// Every sheet keeps the promises that let a teacher hand it out unread: ten
// exercises on trees of 3 to 20 distinct elements of 0..99, at least three
// of them edited, at least five commands, no answer; seven questions at
// least on the tree's shape, no command more than twice, minimum, maximum,
// cardinal and the in-order walk once at most, and chemin never for the
// root. The kinds of question all appear over the seeds, chemin for present
// and absent elements alike.
TEST(Exercises, EverySheetKeepsItsPromises)
{
    const std::set<std::string> shape_commands = {
        "parcours_prefixe", "parcours_postfixe", "parcours_largeur", "chemin", "hauteur"};
    const std::set<std::string> once_at_most = {"minimum", "maximum", "cardinal", "parcours_infixe"};
    // 455 removes a root before a chemin question: the new root is not asked.
    std::vector<std::uint32_t> seeds = {4294967295U, 455U};
    for (std::uint32_t seed = 0; seed < 300; seed++)
        seeds.push_back(seed);
    std::set<std::string> sheets;
    std::set<std::string> kinds;
    std::set<std::string> edits;
    for (std::uint32_t seed : seeds) {
        const ProgramRun r = program({"--exercices", std::to_string(seed)});
        ASSERT_TRUE(exited_with(r.status, 0)) << seed << ": " << r.err;
        EXPECT_EQ(r.err, "");
        // Its key runs every script and command without a problem.
        const ProgramRun key = program({"--exercices", std::to_string(seed), "--corrige"});
        EXPECT_TRUE(exited_with(key.status, 0)) << seed << ": " << key.err;
        EXPECT_EQ(key.err, "") << seed;
        EXPECT_EQ(r.out.find("Réponse"), std::string::npos) << seed;
        sheets.insert(r.out);
        const Sheet s = read_sheet(r.out);
        const Sheet answered = read_sheet(key.out);
        ASSERT_EQ(answered.exercises.size(), 10U) << seed;
        std::map<std::string, int> asked; // by command
        int on_shape = 0;
        EXPECT_EQ(s.heading,
                  "Exercices sur les arbres binaires de recherche, graine " + std::to_string(seed));
        ASSERT_EQ(s.exercises.size(), 10U) << seed;
        int edited = 0;
        std::set<std::string> commands;
        for (std::size_t k = 0; k < 10; k++) {
            const Exercise &e = s.exercises[k];
            const std::string where = std::to_string(seed) + " exercise " + std::to_string(k + 1);
            EXPECT_EQ(e.number, static_cast<int>(k) + 1) << where;
            ASSERT_FALSE(e.script.empty()) << where;
            const std::vector<std::string> insert = words(e.script[0]);
            ASSERT_EQ(insert[0], "inserer") << where;
            std::set<int> inserted;
            for (std::size_t i = 1; i < insert.size(); i++) {
                const int a = std::stoi(insert[i]);
                EXPECT_TRUE(a >= 0 && a <= 99 && std::to_string(a) == insert[i]) << where;
                inserted.insert(a);
            }
            EXPECT_EQ(inserted.size(), insert.size() - 1) << where << ": distinct";
            EXPECT_TRUE(inserted.size() >= 3 && inserted.size() <= 20) << where;
            ASSERT_LE(e.script.size(), 2U) << where;
            if (e.script.size() == 2) {
                const std::vector<std::string> edit = words(e.script[1]);
                ASSERT_EQ(edit.size(), 2U) << where;
                EXPECT_TRUE(edit[0] == "supprimer" || edit[0] == "rotation_droite" ||
                            edit[0] == "rotation_gauche")
                    << where;
                EXPECT_TRUE(inserted.contains(std::stoi(edit[1]))) << where;
                edits.insert(edit[0]);
                edited++;
            }
            const std::vector<std::string> command = words(e.command);
            ASSERT_FALSE(command.empty()) << where;
            EXPECT_TRUE(e.question.starts_with("Question : ")) << where;
            commands.insert(command[0]);
            std::string kind = command[0];
            if (command[0] == "chemin" || command[0] == "predecesseur") {
                ASSERT_EQ(command.size(), 2U) << where;
                const int a = std::stoi(command[1]);
                EXPECT_TRUE(a >= 0 && a <= 99) << where;
                const std::size_t named = e.question.find(" " + command[1]);
                ASSERT_NE(named, std::string::npos) << where;
                EXPECT_FALSE(
                    std::isdigit(static_cast<unsigned char>(e.question[named + 1 + command[1].size()])))
                    << where;
                const bool present = elements_of(e).contains(a);
                EXPECT_TRUE(present || command[0] == "chemin")
                    << where << ": predecesseur of an absent element";
                kind += present ? " present" : " absent";
            } else {
                EXPECT_EQ(command.size(), 1U) << where;
            }
            if (e.question.find("dessinez l'arbre") != std::string::npos) {
                EXPECT_EQ(e.command, "parcours_largeur") << where;
                kind = "dessin";
            }
            kinds.insert(kind);
            asked[command[0]]++;
            on_shape += shape_commands.contains(command[0]) ? 1 : 0;
            if (command[0] == "chemin") {
                // The answer's first element is the root.
                const std::vector<std::string> path = words(answered.exercises[k].answer.value_or(""));
                ASSERT_GE(path.size(), 3U) << where;
                EXPECT_NE(path[2], command[1]) << where << ": chemin of the root";
            }
        }
        EXPECT_GE(edited, 3) << seed;
        EXPECT_GE(commands.size(), 5U) << seed;
        EXPECT_GE(on_shape, 7) << seed;
        for (const auto &[command, times] : asked)
            EXPECT_LE(times, once_at_most.contains(command) ? 1 : 2) << seed << " " << command;
    }
    EXPECT_EQ(sheets.size(), seeds.size()) << "two seeds gave the same sheet";
    EXPECT_EQ(edits, (std::set<std::string>{"supprimer", "rotation_droite", "rotation_gauche"}));
    EXPECT_EQ(kinds,
              (std::set<std::string>{"parcours_infixe",
                                     "parcours_prefixe",
                                     "parcours_postfixe",
                                     "parcours_largeur",
                                     "chemin present",
                                     "chemin absent",
                                     "predecesseur present",
                                     "minimum",
                                     "maximum",
                                     "hauteur",
                                     "cardinal",
                                     "dessin"}));
}

// The key is the sheet with one answer after each command, and that answer
// is the line that arbre-script writes for the command after the script,
// which runs without a problem.
TEST(Exercises, TheKeyIsTheSheetWithTheProgramsOwnAnswers)
{
    for (std::uint32_t seed : {0U, 7U, 42U, 2027U, 4294967295U}) {
        const ProgramRun key = program({"--exercices", std::to_string(seed), "--corrige"});
        ASSERT_TRUE(exited_with(key.status, 0)) << key.err;
        EXPECT_EQ(key.err, "");
        std::string without_answers;
        std::istringstream in(key.out);
        for (std::string line; std::getline(in, line);)
            if (!line.starts_with(answer_label))
                without_answers += line + "\n";
        EXPECT_EQ(without_answers, program({"--exercices", std::to_string(seed)}).out) << seed;
        const Sheet s = read_sheet(key.out);
        ASSERT_EQ(s.exercises.size(), 10U);
        for (const Exercise &e : s.exercises) {
            ASSERT_TRUE(e.answer.has_value()) << seed << " " << e.number;
            const ProgramRun r = program({}, as_script(e));
            EXPECT_TRUE(exited_with(r.status, 0)) << seed << " " << e.number << ": " << r.err;
            EXPECT_EQ(r.err, "");
            EXPECT_EQ(*e.answer, last_line(r.out)) << seed << " " << e.number;
        }
        EXPECT_EQ(key.out, program({"--exercices", std::to_string(seed), "--corrige"}).out) << "a second run";
    }
}

// A seed's key stays what it was when it was checked against a rebuild
// from the teacher's guide's rule alone: a change to the draws would change every
// sheet that a class has been given.
TEST(Exercises, ASeedKeepsItsSheet)
{
    EXPECT_EQ(program({"--exercices", "2027", "--corrige"}).out,
              read_file(ARBREB_SOURCE_DIR "/tests/data/key_2027.txt"));
}

// The teacher's guide's sheet is the program's, answers and all.
TEST(Exercises, TheTeachersGuideShowsTheProgramsKey)
{
    const std::string readme = read_file(ARBREB_SOURCE_DIR "/docs/teacher_guide.md");
    const std::string command = "$ build/arbre-script --exercices 2027 --corrige | head -n 16\n";
    const std::size_t at = readme.find(command);
    ASSERT_NE(at, std::string::npos);
    const std::size_t from = at + command.size();
    const std::string shown = readme.substr(from, readme.find("```", from) - from);
    const std::string out = program({"--exercices", "2027", "--corrige"}).out;
    std::size_t end = 0;
    for (int n = 0; n < 16; n++)
        end = out.find('\n', end) + 1;
    EXPECT_EQ(shown, out.substr(0, end));
}

// The elements of an SVG's nodes, in its order.
std::vector<std::string> drawn_nodes(const std::string &svg)
{
    std::vector<std::string> v;
    const std::string mark = "data-element=\"";
    for (std::size_t at = svg.find(mark); at != std::string::npos; at = svg.find(mark, at + 1)) {
        const std::size_t from = at + mark.size();
        v.push_back(svg.substr(from, svg.find('"', from) - from));
    }
    return v;
}

// The drawings in folder of the exercises of s: two files each.
void check_drawings(const std::filesystem::path &folder, const Sheet &s)
{
    for (const Exercise &e : s.exercises) {
        char name[16];
        std::snprintf(name, sizeof name, "%04d", e.number);
        const std::string title = "Exercice " + std::to_string(e.number);
        const std::string svg = read_file((folder / (std::string(name) + ".svg")).string());
        EXPECT_NE(svg.find("<title>" + title + "</title>"), std::string::npos) << name;
        const std::string tex = read_file((folder / (std::string(name) + ".tex")).string());
        EXPECT_EQ(tex.substr(0, tex.find('\n')), "% " + title);
        // The nodes in pre-order: the tree after the script, not before.
        Exercise walk = e;
        walk.command = "parcours_prefixe";
        std::vector<std::string> expected = words(last_line(program({}, as_script(walk)).out));
        expected.resize(expected.size() - 3); // "fin du parcours"
        EXPECT_EQ(drawn_nodes(svg), expected) << name;
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 20);
}

// Every special character of LaTeX written as itself, UTF-8 as it stands;
// with fixed spaces, each space one that neither stretches nor breaks, and
// without, a space before ? ! : or ; a tie, so that no line starts with it.
TEST(Exercises, LatexTextIsWrittenAsItStands)
{
    const std::tuple<std::string, bool, std::string> cases[] = {
        {"rotation_droite 5", false, R"(rotation\_droite 5)"},
        {"43 32  6 fin du parcours ", true, R"(43\ 32\ \ 6\ fin\ du\ parcours\ )"},
        {"# $ % & { }", false, R"(\# \$ \% \& \{ \})"},
        {R"(a\b^c~d)", false, R"(a\textbackslash{}b\textasciicircum{}c\textasciitilde{}d)"},
        {"l'arbre ? <5> -1", false, "l'arbre~? <5> -1"},
        {"Question : a ; b ! c ?", false, "Question~: a~; b~! c~?"},
        {"Réponse : élément", true, R"(Réponse\ :\ élément)"},
        {"? fin ", false, "? fin "},
    };
    for (const auto &[text, fixed, expected] : cases) {
        std::FILE *f = std::tmpfile();
        ecrire_latex(f, text.c_str(), fixed);
        std::rewind(f);
        std::string written;
        for (int c; (c = std::fgetc(f)) != EOF;)
            written += static_cast<char>(c);
        std::fclose(f);
        EXPECT_EQ(written, expected) << text;
    }
}

// What lire_reponse reads in text, an answer to command; nullopt for
// nothing understood.
std::optional<std::string> read_answer(const std::string &text, const std::string &command)
{
    std::FILE *f = std::tmpfile();
    const bool read = lire_reponse(f, text.c_str(), command.c_str());
    std::rewind(f);
    std::string written;
    for (int c; (c = std::fgetc(f)) != EOF;)
        written += static_cast<char>(c);
    std::fclose(f);
    if (!read) {
        EXPECT_EQ(written, "") << text;
        return std::nullopt;
    }
    return written;
}

// An answer as a person types it: its numbers and "aucun", in order,
// whatever separates them; the command's label before "=" or ":", or its
// element first; a "-" a minus sign only where it starts a number.
TEST(Exercises, ReadsATypedAnswerAsAPersonMeansIt)
{
    const std::tuple<std::string, std::string, std::optional<std::string>> cases[] = {
        {"28-35-68-53-47-aucun", "chemin 44", "28 35 68 53 47 aucun"},
        {"28 → 35 → 68 > 53>47 → Aucun", "chemin 44", "28 35 68 53 47 aucun"},
        {"28->35 - 68", "chemin 44", "28 35 68"},
        {"-5 3 -12", "parcours_infixe", "-5 3 -12"},
        {"3,-5;+7", "parcours_infixe", "3 -5 7"},
        {"x-5 é-6 (-7)", "parcours_infixe", "5 6 -7"},
        {"-0 007 0", "parcours_infixe", "0 7 0"},
        {"chemin 99 = 60 89 94 99", "chemin 99", "60 89 94 99"},
        {"chemin 99 : 60 89 94 99", "chemin 99", "60 89 94 99"},
        {"99: 60 89 94 99", "chemin 99", "60 89 94 99"},
        {"chemin 99 60 89 94 99", "chemin 99", "60 89 94 99"},
        {"99 60 89 94 99", "chemin 99", "60 89 94 99"},
        {"099 60 89", "chemin 99", "60 89"},
        {"60 89 94 99", "chemin 99", "60 89 94 99"},
        {"98 60 89", "chemin 99", "98 60 89"},
        {"chemin 98 = 60 89", "chemin 99", "60 89"},
        {"chemin 98: 60 89", "chemin 99", "60 89"},
        {"60", "chemin 60", "60"},
        {"Prédécesseur 50 : 44.", "predecesseur 50", "44"},
        {"PREDECESSEUR 50 = AUCUN", "predecesseur 50", "aucun"},
        {"predecesseur 50: 44", "predecesseur 50", "44"},
        {"hauteur: 4", "hauteur", "4"},
        {"24 33 51 50 81 30 12  3 fin du parcours ", "parcours_postfixe", "24 33 51 50 81 30 12 3"},
        {"PARCOURS_POSTFIXE : 24 ; 33 ; Fin du parcours", "parcours_postfixe", "24 33"},
        {"28 35 : 68", "chemin 44", "28 35 68"},
        {"aucun : 5", "minimum", "aucun 5"},
        {"le minimum est 30", "minimum", "30"},
        {"je ne sais pas", "minimum", std::nullopt},
        {"   ", "minimum", std::nullopt},
        {"chemin 99 :", "chemin 99", std::nullopt},
        {"", "cardinal", std::nullopt},
    };
    for (const auto &[text, command, expected] : cases)
        EXPECT_EQ(read_answer(text, command), expected) << text << " | " << command;
}

// Every key's own answer line reads as its numbers and "aucun".
TEST(Exercises, ReadsEachAnswerOfTheKeyAsItsWords)
{
    for (std::uint32_t seed : {0U, 7U, 2027U, 4294967295U}) {
        const Sheet s = read_sheet(program({"--exercices", std::to_string(seed), "--corrige"}).out);
        ASSERT_EQ(s.exercises.size(), 10U);
        for (const Exercise &e : s.exercises) {
            // The program's label ends at ": ", a walk with "fin du parcours".
            const std::size_t label = e.answer.value_or("").find(": ");
            std::vector<std::string> expected =
                words(label == std::string::npos ? e.answer.value_or("") : e.answer->substr(label + 2));
            if (expected.size() >= 3 && expected.back() == "parcours")
                expected.resize(expected.size() - 3);
            std::string joined;
            for (const std::string &w : expected)
                joined += (joined.empty() ? "" : " ") + w;
            EXPECT_EQ(read_answer(*e.answer, e.command), joined) << seed << " " << e.number;
        }
    }
}

// The LaTeX key's answers are the text key's, written as a person writes
// them: the same words, one space apart; the sheet has none. (pdflatex and
// pdftotext read the documents themselves:
// Exercises.LatexSheetsCompileAndReadBack.)
TEST(Exercises, TheLatexKeyHoldsTheKeysOwnLines)
{
    for (std::uint32_t seed : {0U, 42U, 4294967295U}) {
        const std::string seed_text = std::to_string(seed);
        std::vector<std::string> expected;
        std::istringstream key(program({"--exercices", seed_text, "--corrige"}).out);
        for (std::string line; std::getline(key, line);) {
            if (!line.starts_with(answer_label))
                continue;
            std::string spaced;
            for (const std::string &w : words(line.substr(answer_label.size())))
                spaced += (spaced.empty() ? "" : " ") + w;
            expected.push_back(spaced);
        }
        const ProgramRun r = program({"--exercices", seed_text, "--latex", "--corrige"});
        ASSERT_TRUE(exited_with(r.status, 0)) << r.err;
        EXPECT_EQ(r.err, "");
        std::vector<std::string> answers;
        const std::string mark = "Réponse~: \\texttt{";
        for (std::size_t at = r.out.find(mark); at != std::string::npos; at = r.out.find(mark, at + 1)) {
            const std::size_t from = at + mark.size();
            // Each space a fixed one, "\\ ".
            std::string answer = r.out.substr(from, r.out.find('}', from) - from);
            for (std::size_t space; (space = answer.find("\\ ")) != std::string::npos;)
                answer.erase(space, 1);
            answers.push_back(answer);
        }
        EXPECT_EQ(answers, expected) << seed;
        EXPECT_TRUE(r.out.starts_with("\\documentclass")) << seed;
        EXPECT_TRUE(r.out.ends_with("\\end{document}\n")) << seed;
        const std::string sheet = program({"--exercices", seed_text, "--latex"}).out;
        EXPECT_EQ(sheet.find(mark), std::string::npos) << seed;
        EXPECT_TRUE(sheet.ends_with("\\end{document}\n")) << seed;
    }
}

using ExerciseDrawings = FolderTest;

// With -d, the sheet and the key, as text or LaTeX, draw each question's
// tree, titled with its exercise, and their standard output is unchanged.
TEST_F(ExerciseDrawings, EachTreeOfTheSheetIsAPairOfFiles)
{
    const Sheet s = read_sheet(program({"--exercices", "42"}).out);
    ASSERT_EQ(s.exercises.size(), 10U);
    for (const std::vector<std::string> &options :
         {std::vector<std::string>{"--corrige"}, {}, {"--latex"}, {"--latex", "--corrige"}}) {
        std::vector<std::string> arguments = {"--exercices", "42"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        const std::string without = program(arguments).out;
        arguments.insert(arguments.end(), {"-d", folder.string()});
        const ProgramRun r = program(arguments);
        ASSERT_TRUE(exited_with(r.status, 0)) << options.size() << ": " << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, without) << options.size();
        check_drawings(folder, s);
        std::filesystem::remove_all(folder);
    }
}

TEST_F(ExerciseDrawings, AFolderOrADrawingThatFailsIsAFailure)
{
    const std::string missing_parent = (folder / "a" / "b").string();
    ProgramRun r = program({"--exercices", "1", "--corrige", "-d", missing_parent});
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Échec dossier: " + missing_parent + ": " + std::strerror(ENOENT) + "\n");
    EXPECT_TRUE(exited_with(r.status, 2)) << r.status;

    std::filesystem::create_directories(folder / "0003.svg");
    r = program({"--exercices", "1", "--corrige", "-d", folder.string()});
    EXPECT_EQ(r.err, "Échec écriture: " + folder.string() + "/0003.svg: " + std::strerror(EISDIR) + "\n");
    EXPECT_TRUE(exited_with(r.status, EXIT_FAILURE)) << r.status;
    const std::string full = program({"--exercices", "1", "--corrige"}).out;
    const std::size_t third_answer = full.find(answer_label, full.find("Exercice 3"));
    EXPECT_EQ(r.out, full.substr(0, full.find('\n', third_answer) + 1))
        << "the run stops after the third answer";
}

TEST(Exercises, LostOutputIsAFailure)
{
    const std::pair<Stdout, int> cases[] = {
        {Stdout::full, ENOSPC}, {Stdout::closed, EBADF}, {Stdout::hung_up, EIO}};
    const std::vector<std::string> sheet = {"--exercices", "5"};
    const std::vector<std::string> key = {"--exercices", "5", "--corrige"};
    for (const auto &[mode, error] : cases)
        for (const auto &arguments : {sheet, key}) {
            const ProgramRun r = run_program(ARBREB_SCRIPT_PROGRAM, arguments, {}, mode);
            EXPECT_EQ(r.err, std::string("Échec écriture: ") + std::strerror(error) + "\n")
                << arguments.size();
            EXPECT_TRUE(exited_with(r.status, EXIT_FAILURE)) << r.status;
        }
}

// The sheet's trees and the interpreter's own allocations fail in turn; each
// run ends with the report and a start of the key.
TEST_F(ExerciseDrawings, EveryFailedAllocationEndsTheRunCleanly)
{
    const std::string report = std::string("Echec malloc: ") + std::strerror(ENOMEM) + "\n";
    const auto runs = runs_with_a_failed_allocation(
        ARBREB_FAILING_SCRIPT_PROGRAM, "", {"--exercices", "3", "--corrige", "-d", folder.string()});
    const ProgramRun &last = runs.back();
    ASSERT_TRUE(exited_with(last.status, 0)) << last.err;
    EXPECT_EQ(last.out, program({"--exercices", "3", "--corrige"}).out);
    ASSERT_GT(runs.size(), 100U);
    for (std::size_t k = 1; k < runs.size(); k++) {
        EXPECT_EQ(runs[k - 1].err, report) << k;
        EXPECT_TRUE(exited_with(runs[k - 1].status, EXIT_FAILURE)) << k;
        EXPECT_EQ(runs[k - 1].out, last.out.substr(0, runs[k - 1].out.size())) << k;
    }
}

// An AVL's sheet (-a) ------------------------------------------------------

const std::string rebalanced_first =
    " Quel nœud est rééquilibré le premier, et par quel cas ? Répondez ainsi : "
    "son élément, cas gauche-gauche, gauche-droite, droite-droite ou "
    "droite-gauche.";

// What the module's first cas step names on the command's line of e, as
// the page's stream tells it: "E, cas X", or "" for none.
std::string first_case(const Exercise &e)
{
    options_script o;
    o.avl = true;
    o.ligne_suivie = static_cast<long>(e.script.size()) + 1;
    const ScriptRun r = run_script(as_script(e), o);
    EXPECT_EQ(r.status, 0) << r.problems;
    const std::size_t at = r.steps.find(R"("genre":"cas")");
    if (at == std::string::npos)
        return "";
    const std::size_t line = r.steps.rfind('\n', at) + 1;
    const std::string step = r.steps.substr(line, r.steps.find('\n', at) - line);
    const std::string element = R"("element":)";
    const std::string cas = R"("cas":")";
    const std::size_t e_at = step.find(element) + element.size();
    const std::size_t c_at = step.find(cas) + cas.size();
    return step.substr(e_at, step.find(',', e_at) - e_at) + ", cas " +
           step.substr(c_at, step.find('"', c_at) - c_at);
}

// Each AVL sheet: ten exercises on AVLs of 3 to 20 elements of 0..99, five
// of them edited by a removal and none by a rotation; six questions on the
// shape, no command more than twice, chemin never for the root; then two
// insertions and two removals, each of an element absent or present as
// it must be, that rebalance a node.
TEST(AvlExercises, EverySheetKeepsItsPromises)
{
    const std::set<std::string> on_shape = {
        "parcours_prefixe", "parcours_postfixe", "parcours_largeur", "chemin", "hauteur"};
    std::set<std::string> kinds;
    std::set<std::string> sheets;
    for (std::uint32_t seed = 0; seed < 120; seed++) {
        const ProgramRun r = program({"--exercices", std::to_string(seed), "-a"});
        ASSERT_TRUE(exited_with(r.status, 0)) << seed << ": " << r.err;
        EXPECT_EQ(r.err, "");
        sheets.insert(r.out);
        const Sheet s = read_sheet(r.out);
        EXPECT_EQ(s.heading, "Exercices sur les arbres AVL, graine " + std::to_string(seed));
        ASSERT_EQ(s.exercises.size(), 10U) << seed;
        std::map<std::string, int> asked;
        int edited = 0;
        for (const Exercise &e : s.exercises) {
            const std::string where = std::to_string(seed) + " exercise " + std::to_string(e.number);
            const std::vector<std::string> insert = words(e.script.at(0));
            ASSERT_EQ(insert[0], "inserer") << where;
            const std::set<int> in_tree = elements_of(e);
            EXPECT_TRUE(insert.size() >= 4 && insert.size() <= 21) << where;
            ASSERT_LE(e.script.size(), 2U) << where;
            if (e.script.size() == 2) {
                EXPECT_EQ(words(e.script[1])[0], "supprimer") << where;
                edited++;
            }
            const std::vector<std::string> command = words(e.command);
            std::string kind = command.at(0);
            asked[kind]++;
            if (kind == "inserer" || kind == "supprimer") {
                ASSERT_EQ(command.size(), 2U) << where;
                const bool present = in_tree.contains(std::stoi(command[1]));
                EXPECT_EQ(present, kind == "supprimer") << where;
                EXPECT_EQ(e.question,
                          "Question : on " + std::string(kind == "inserer" ? "insère " : "supprime ") +
                              command[1] + (kind == "inserer" ? " dans" : " de") + " cet AVL." +
                              rebalanced_first)
                    << where;
                const std::string answer = first_case(e);
                ASSERT_NE(answer, "") << where << ": nothing rebalances";
                kind += " " + answer.substr(answer.find("cas "));
            } else {
                EXPECT_TRUE(on_shape.contains(kind)) << where << ": " << kind;
                if (kind == "chemin") {
                    Exercise walk = e;
                    walk.command = "parcours_prefixe";
                    options_script o;
                    o.avl = true;
                    EXPECT_NE(words(last_line(run_script(as_script(walk), o).out))[0], command.at(1))
                        << where << ": chemin of the root";
                    kind += in_tree.contains(std::stoi(command[1])) ? " present" : " absent";
                }
                if (e.question.find("dessinez l'arbre") != std::string::npos)
                    kind = "dessin";
            }
            kinds.insert(kind);
        }
        EXPECT_EQ(edited, 5) << seed;
        EXPECT_EQ(asked["inserer"], 2) << seed;
        EXPECT_EQ(asked["supprimer"], 2) << seed;
        for (const auto &[command, times] : asked)
            EXPECT_LE(times, 2) << seed << " " << command;
    }
    EXPECT_EQ(sheets.size(), 120U) << "two seeds gave the same sheet";
    // Every case, after an insertion and after a removal.
    EXPECT_EQ(kinds,
              (std::set<std::string>{"parcours_prefixe",
                                     "parcours_postfixe",
                                     "parcours_largeur",
                                     "chemin present",
                                     "chemin absent",
                                     "hauteur",
                                     "dessin",
                                     "inserer cas gauche-gauche",
                                     "inserer cas gauche-droite",
                                     "inserer cas droite-droite",
                                     "inserer cas droite-gauche",
                                     "supprimer cas gauche-gauche",
                                     "supprimer cas gauche-droite",
                                     "supprimer cas droite-droite",
                                     "supprimer cas droite-gauche"}));
}

// The key is the sheet with the program's own answers: the interpreter's
// line for a question on the shape, run on an AVL; for one on rebalancing,
// the first case that the module's steps name, as the page's stream of the
// command's line tells it.
TEST(AvlExercises, TheKeyIsTheSheetWithTheProgramsOwnAnswers)
{
    std::vector<std::uint32_t> seeds = {2027U, 4294967295U};
    for (std::uint32_t seed = 0; seed < 40; seed++)
        seeds.push_back(seed);
    for (std::uint32_t seed : seeds) {
        const std::string g = std::to_string(seed);
        const ProgramRun key = program({"--exercices", g, "-a", "--corrige"});
        ASSERT_TRUE(exited_with(key.status, 0)) << key.err;
        EXPECT_EQ(key.err, "");
        std::string without_answers;
        std::istringstream in(key.out);
        for (std::string line; std::getline(in, line);)
            if (!line.starts_with(answer_label))
                without_answers += line + "\n";
        EXPECT_EQ(without_answers, program({"--exercices", g, "--avl"}).out) << seed;
        const Sheet s = read_sheet(key.out);
        ASSERT_EQ(s.exercises.size(), 10U);
        for (const Exercise &e : s.exercises) {
            ASSERT_TRUE(e.answer.has_value()) << seed << " " << e.number;
            const std::string kind = words(e.command)[0];
            if (kind == "inserer" || kind == "supprimer") {
                EXPECT_EQ(*e.answer, first_case(e)) << seed << " " << e.number;
                continue;
            }
            const ProgramRun r = program({"-a"}, as_script(e));
            EXPECT_TRUE(exited_with(r.status, 0)) << seed << " " << e.number << ": " << r.err;
            EXPECT_EQ(*e.answer, last_line(r.out)) << seed << " " << e.number;
        }
        EXPECT_EQ(key.out, program({"--exercices", g, "-a", "--corrige"}).out) << "a second run";
    }
}

// The trees of an AVL's sheet, drawn with their factors, in the key's
// LaTeX and with -d.
TEST_F(ExerciseDrawings, AnAvlsTreesShowTheirFactors)
{
    const ProgramRun latex =
        program({"--exercices", "42", "-a", "--latex", "--corrige", "-d", folder.string()});
    ASSERT_TRUE(exited_with(latex.status, 0)) << latex.err;
    std::size_t labels = 0;
    for (std::size_t at = 0; (at = latex.out.find(", label={[font=\\scriptsize", at)) != std::string::npos;
         at++)
        labels++;
    const Sheet s = read_sheet(program({"--exercices", "42", "-a"}).out);
    std::size_t nodes = 0;
    for (const Exercise &e : s.exercises) {
        nodes += elements_of(e).size();
        char name[16];
        std::snprintf(name, sizeof name, "%04d.svg", e.number);
        const std::string svg = read_file((folder / name).string());
        EXPECT_EQ(drawn_nodes(svg).size(), elements_of(e).size()) << name;
        std::size_t factors = 0;
        for (std::size_t at = 0; (at = svg.find("<text class=\"facteur\"", at)) != std::string::npos; at++)
            factors++;
        EXPECT_EQ(factors, elements_of(e).size()) << name;
    }
    EXPECT_EQ(labels, nodes);
}

} // namespace

// The streams of the key: the one that fmemopen makes of each exercise's
// script, and the copy of standard output that dup makes. When one cannot
// be had, the key stops before that exercise's answer, with one report and
// a failure; no crash, and no answer of another exercise after it.
TEST(Exercises, AStreamThatCannotBeMadeEndsTheKey)
{
    struct Case {
        std::string program;
        std::vector<std::string> arguments, environment;
        int exercise; // whose answer is lost
        int error;
    };
    const std::vector<std::string> key = {"--exercices", "1", "--corrige"};
    std::vector<std::string> few_descriptors = {
        "-c", R"(ulimit -n 4 && exec "$0" "$@")", ARBREB_SCRIPT_PROGRAM};
    few_descriptors.insert(few_descriptors.end(), key.begin(), key.end());
    const Case cases[] = {
        {ARBREB_FAILING_SCRIPT_PROGRAM, key, {"ARBREB_FAIL_FMEMOPEN=1"}, 1, ENOMEM},
        {ARBREB_FAILING_SCRIPT_PROGRAM, key, {"ARBREB_FAIL_FMEMOPEN=3"}, 3, ENOMEM},
        // 0, 1, 2 and the caught output: no room for standard output's copy.
        {"/bin/sh", few_descriptors, {}, 1, EMFILE},
    };
    const std::string full = program(key).out;
    for (const Case &c : cases) {
        const ProgramRun r = run_program(c.program, c.arguments, c.environment);
        std::size_t answer = 0;
        for (int k = 0; k < c.exercise; k++)
            answer = full.find(answer_label, answer + 1);
        EXPECT_EQ(r.out, full.substr(0, answer)) << c.exercise;
        EXPECT_EQ(r.err, std::string("Échec écriture: ") + std::strerror(c.error) + "\n") << c.exercise;
        EXPECT_TRUE(exited_with(r.status, EXIT_FAILURE)) << c.exercise << ": " << r.status;
    }
}
