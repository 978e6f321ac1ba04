// arbre-script for someone who has only the program: its options and help,
// the command table that the help, the man page and the learner's guide
// share, the runs that the documents show, the hints for a misspelt command,
// and the greeting and prompt at a terminal.
#include "support.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <sstream>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const std::string usage = "usage: arbre-script [-a] [-e] [-d DOSSIER [-m]] [-p LIGNE] [--] [script]\n"
                          "       arbre-script --exercices GRAINE [-a] [--corrige] [--latex] [-d DOSSIER]\n"
                          "       arbre-script --courbes DOSSIER\n";

ProgramRun script(const std::vector<std::string> &arguments, const std::string &input = {})
{
    return run_program(ARBREB_SCRIPT_PROGRAM, arguments, {}, Stdout::captured, input);
}

const std::string commands = script({}, "aide\n").out;

TEST(ScriptHelp, HelpGivesUsageOptionsCommandsAndStatuses)
{
    const ProgramRun r = script({"--help"});
    EXPECT_EQ(r.out.substr(0, usage.size()), usage);
    for (const char *part : {"-e, --etapes",
                             "-d, --dessins DOSSIER",
                             "--exercices GRAINE",
                             "--corrige",
                             "--latex",
                             "--courbes DOSSIER",
                             "-h, --help",
                             "--version",
                             commands.c_str(),
                             "Statuts :\n  0  chaque ligne s'est exécutée\n",
                             "\n  1  une opération n'a pas pu s'appliquer",
                             "\n  2  une ligne mal formée",
                             "rlwrap arbre-script"})
        EXPECT_NE(r.out.find(part), std::string::npos) << part;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(exited_with(r.status, 0)) << r.status;
    EXPECT_EQ(script({"-h"}).out, r.out);
    EXPECT_EQ(script({"-e", "--help", "-x"}).out, r.out);
}

// The characters of a UTF-8 line, one string each: its columns on a
// terminal, an accented letter one column whatever its bytes.
std::vector<std::string> characters(const std::string &line)
{
    std::vector<std::string> v;
    for (char c : line) {
        if ((c & 0xC0) == 0x80 && !v.empty())
            v.back() += c;
        else
            v.emplace_back(1, c);
    }
    return v;
}

// Arguments, input, and what the program writes on each stream.
struct Arguments {
    std::vector<std::string> arguments;
    std::string input, out, err;
    int status;
    friend void PrintTo(const Arguments &a, std::ostream *o) { *o << testing::PrintToString(a.arguments); }
};

class ArgumentLines : public testing::TestWithParam<Arguments> {};

TEST_P(ArgumentLines, RunOrStopAsTheyAsk)
{
    const Arguments &a = GetParam();
    const ProgramRun r = script(a.arguments, a.input);
    EXPECT_EQ(r.out, a.out);
    EXPECT_EQ(r.err, a.err);
    EXPECT_TRUE(exited_with(r.status, a.status)) << r.status;
}

const std::string unknown = "arbre-script: option inconnue: ";
const std::string drawn_one = "\nAffichage (inserer 1)****************\n 1 \n";
const std::string missing_seed = "arbre-script: --exercices: graine manquante (de 0 à 4294967295)\n";
std::string bad_seed(const std::string &seed)
{
    return "arbre-script: --exercices: graine invalide: " + seed + " (de 0 à 4294967295)\n";
}
const std::string missing_line =
    "arbre-script: --pas: ligne manquante (un numéro de ligne, de 1 à 2147483647)\n";
const std::string missing_folder = "arbre-script: --dessins: dossier manquant\n";
std::string twice(const std::string &option, const std::string &why)
{
    return "arbre-script: " + option + ": option donnée deux fois (" + why + ")\n";
}
// A usage error: its reason, then the usage.
std::string refused(const std::string &why)
{
    return "arbre-script: " + why + "\n" + usage;
}
const std::string one_script = "un seul script à la fois : argument en trop: ";
const std::string no_script = "--exercices ne lit pas de script : argument en trop: ";
const std::string marks_need_drawings = refused("-m va avec -d DOSSIER : il marque les dessins qu'écrit -d");
const std::string sheet_without_marks =
    refused("-m ne va pas avec --exercices : les dessins d'une feuille n'ont pas de marques");
const std::string sheet_without_steps =
    refused("-p ne va pas avec --exercices : une feuille n'a pas de ligne à suivre");
const std::string sheet_without_stages =
    refused("-e ne va pas avec --exercices : une feuille n'a pas d'étapes à dessiner");
const std::string key_needs_sheet =
    refused("--corrige va avec --exercices GRAINE : c'est le corrigé d'une feuille");
const std::string latex_needs_sheet =
    refused("--latex va avec --exercices GRAINE : c'est une feuille en LaTeX");

INSTANTIATE_TEST_SUITE_P(
    Script,
    ArgumentLines,
    testing::Values(
        Arguments{{"--version"}, "", "arbre-script " ARBREB_VERSION "\n", "", 0},
        Arguments{{"-x"}, "inserer 1\n", "", unknown + "-x\n" + usage, 2},
        Arguments{{"--etape", "-"}, "inserer 1\n", "", unknown + "--etape\n" + usage, 2},
        Arguments{{"-\x1b[2J"}, "", "", unknown + "-\\x1b[2J\n" + usage, 2},
        Arguments{{"-em"}, "", "", unknown + "-em\n" + usage, 2},
        Arguments{{"a", "b"}, "", "", refused(one_script + "b"), 2},
        // An option's value: missing, or given to one that takes none.
        Arguments{{"-d"}, "cardinal\n", "", missing_folder, 2},
        Arguments{{"-e", "--dessins"}, "cardinal\n", "", missing_folder, 2},
        Arguments{{"--dessins="}, "cardinal\n", "", missing_folder, 2},
        Arguments{{"-p"}, "cardinal\n", "", missing_line, 2},
        Arguments{{"-e", "--pas"}, "cardinal\n", "", missing_line, 2},
        Arguments{{"--pas="}, "cardinal\n", "", missing_line, 2},
        Arguments{{"--etapes=oui"}, "cardinal\n", "", "arbre-script: --etapes ne prend pas de valeur\n", 2},
        Arguments{{"--help=1"}, "", "", "arbre-script: --help ne prend pas de valeur\n", 2},
        // An option with a value, given twice: none is dropped.
        Arguments{{"-p", "2", "-p", "3"}, "cardinal\n", "", twice("--pas", "une seule ligne est suivie"), 2},
        Arguments{{"-p2", "--pas=2"}, "cardinal\n", "", twice("--pas", "une seule ligne est suivie"), 2},
        Arguments{{"-d", "/nonexistent/a", "--dessins=/nonexistent/b"},
                  "cardinal\n",
                  "",
                  twice("--dessins", "un seul dossier de dessins"),
                  2},
        Arguments{{"--exercices", "1", "--exercices=2"},
                  "",
                  "",
                  twice("--exercices", "une seule feuille à la fois"),
                  2},
        Arguments{{"-", "-e"}, "", "", refused(one_script + "-e"), 2},
        // After --, a word that begins with "-" names a file.
        Arguments{{"--", "-x"}, "", "", "Échec ouverture: -x: No such file or directory\n", 2},
        Arguments{{"--", "-"}, "cardinal\n", "cardinal: 0\n", "", 0},
        Arguments{{"-"}, "cardinal\n", "cardinal: 0\n", "", 0},
        Arguments{{"-e"}, "inserer 1 1\n", drawn_one, "", 0},
        // -m marks the drawings of -d.
        Arguments{{"-m"}, "cardinal\n", "", marks_need_drawings, 2},
        Arguments{{"--marques", "-"}, "cardinal\n", "", marks_need_drawings, 2},
        // The exercises take a seed; --corrige and --latex only them.
        Arguments{{"--exercices"}, "", "", missing_seed, 2},
        Arguments{{"--exercices", ""}, "", "", missing_seed, 2},
        Arguments{{"--exercices="}, "", "", missing_seed, 2},
        Arguments{{"--exercices", "-1"}, "", "", bad_seed("-1"), 2},
        Arguments{{"--exercices", "+1"}, "", "", bad_seed("+1"), 2},
        Arguments{{"--exercices", "4294967296"}, "", "", bad_seed("4294967296"), 2},
        Arguments{{"--exercices", "99999999999999999999"}, "", "", bad_seed("99999999999999999999"), 2},
        Arguments{{"--exercices", "12x"}, "", "", bad_seed("12x"), 2},
        Arguments{{"--exercices", "0x10"}, "", "", bad_seed("0x10"), 2},
        Arguments{{"--exercices", "1.5"}, "", "", bad_seed("1.5"), 2},
        Arguments{{"--exercices", " 7"}, "", "", bad_seed(" 7"), 2},
        Arguments{{"--exercices", "--corrige"}, "", "", bad_seed("--corrige"), 2},
        Arguments{{"--exercices=12x"}, "", "", bad_seed("12x"), 2},
        Arguments{{"--corrige"}, "cardinal\n", "", key_needs_sheet, 2},
        Arguments{{"--exercices", "1", "lecon.txt"}, "", "", refused(no_script + "lecon.txt"), 2},
        Arguments{{"--exercices", "1", "-e"}, "", "", sheet_without_stages, 2},
        Arguments{{"--exercices", "1", "-m"}, "", "", sheet_without_marks, 2},
        Arguments{{"--exercices", "1", "-d", "/nonexistent/d", "-m"}, "", "", sheet_without_marks, 2},
        Arguments{{"--exercices", "1", "-p", "2"}, "", "", sheet_without_steps, 2},
        Arguments{{"--pas=2", "--exercices=1"}, "", "", sheet_without_steps, 2},
        Arguments{{"--latex"}, "cardinal\n", "", latex_needs_sheet, 2},
        Arguments{{"--latex", "--corrige", "-"}, "cardinal\n", "", key_needs_sheet, 2},
        Arguments{{"--exercices", "1", "--latex", "-e"}, "", "", sheet_without_stages, 2},
        Arguments{{"--exercices", "1", "--latex", "lecon.txt"}, "", "", refused(no_script + "lecon.txt"), 2},
        Arguments{{"--etapes", "--", "-"}, "inserer 1\n", drawn_one, "", 0}));

// An option's value after "=", in the next argument, or for a short
// option joined to it: the same run; a line number with a sign or leading
// zeros is the same line, as an element is the same element.
TEST(ScriptHelp, OptionsTakeTheirValuesAsGnuOptionsDo)
{
    const std::string text = "inserer 50 30 70 35\nchemin 35\nafficher\n";
    const ProgramRun steps = script({"-p", "2"}, text);
    ASSERT_TRUE(exited_with(steps.status, 0)) << steps.err;
    ASSERT_NE(steps.out.find("Pas de la ligne 2: chemin 35\n"), std::string::npos);
    const std::vector<std::string> same_steps[] = {
        {"--pas", "2"}, {"--pas=2"}, {"-p2"}, {"-p", "+2"}, {"-p", "02"}, {"--pas=+02"}, {"-p+2"}};
    for (const std::vector<std::string> &arguments : same_steps) {
        const ProgramRun r = script(arguments, text);
        EXPECT_EQ(r.out, steps.out) << testing::PrintToString(arguments);
        EXPECT_EQ(r.err, "") << testing::PrintToString(arguments);
        EXPECT_TRUE(exited_with(r.status, 0)) << testing::PrintToString(arguments);
    }
    const std::pair<std::vector<std::string>, std::vector<std::string>> same_sheets[] = {
        {{"--exercices=42"}, {"--exercices", "42"}},
        {{"--latex", "--exercices=42", "--corrige"}, {"--exercices", "42", "--latex", "--corrige"}}};
    for (const auto &[arguments, reference] : same_sheets) {
        const ProgramRun r = script(arguments);
        EXPECT_EQ(r.out, script(reference).out) << testing::PrintToString(arguments);
        EXPECT_TRUE(exited_with(r.status, 0)) << r.err;
    }
    // The drawings' folder, in each of its forms.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("arbreB-gnu-options-" + std::to_string(::getpid()));
    for (const std::vector<std::string> &arguments : {std::vector<std::string>{"-d", folder.string()},
                                                      {"--dessins", folder.string()},
                                                      {"--dessins=" + folder.string()},
                                                      {"-d" + folder.string()}}) {
        std::filesystem::remove_all(folder);
        const ProgramRun r = script(arguments, text);
        EXPECT_TRUE(exited_with(r.status, 0)) << testing::PrintToString(arguments) << r.err;
        EXPECT_EQ(read_file((folder / "0001.svg").string()).substr(0, 5), "<?xml")
            << testing::PrintToString(arguments);
    }
    std::filesystem::remove_all(folder);
}

// The text between the line start and the line end in s, which must hold
// both.
std::string between(const std::string &s, const std::string &start, const std::string &end)
{
    const std::size_t from = s.find(start);
    if (from == std::string::npos)
        return "(no " + start + ")";
    const std::size_t to = s.find(end, from + start.size());
    return to == std::string::npos ? "(no " + end + ")"
                                   : s.substr(from + start.size(), to - from - start.size());
}

// groff text with its escapes for accented letters as UTF-8; the pages
// use escapes, which groff reads whatever its input encoding.
std::string from_groff(std::string s)
{
    const std::pair<const char *, const char *> letters[] = {{"\\['e]", "é"},
                                                             {"\\[`e]", "è"},
                                                             {"\\[^e]", "ê"},
                                                             {"\\[`a]", "à"},
                                                             {"\\[^a]", "â"},
                                                             {"\\[,c]", "ç"},
                                                             {"\\[^i]", "î"},
                                                             {"\\[:i]", "ï"},
                                                             {"\\[^o]", "ô"},
                                                             {"\\[`u]", "ù"},
                                                             {"\\[^u]", "û"},
                                                             {"\\[oe]", "œ"},
                                                             {"\\['E]", "É"}};
    for (const auto &[escape, letter] : letters)
        for (std::size_t at; (at = s.find(escape)) != std::string::npos;)
            s.replace(at, std::strlen(escape), letter);
    return s;
}

// As a person sees it: every line of the help within 80 columns, and the
// texts of the options, of the commands and of the statuses each in their
// column, continuation lines included.
TEST(ScriptHelp, HelpColumnsLineUpAsTheyShow)
{
    const std::string help = script({"--help"}).out;
    std::istringstream all(help);
    for (std::string line; std::getline(all, line);)
        EXPECT_LE(characters(line).size(), 80U) << line;
    const std::pair<std::string, std::size_t> sections[] = {{between(help, "\nOptions :\n", "\n\n"), 24},
                                                            {commands, 22},
                                                            {between(help, "\nStatuts :\n", "\n\n"), 5}};
    std::size_t lines = 0;
    for (const auto &[text, column] : sections) {
        std::istringstream in(text);
        for (std::string line; std::getline(in, line); lines++) {
            const std::vector<std::string> c = characters(line);
            ASSERT_GT(c.size(), column) << line;
            EXPECT_EQ(c[column - 1], " ") << line;
            EXPECT_NE(c[column], " ") << line;
        }
    }
    EXPECT_GE(lines, 50U);
}

TEST(ScriptHelp, TheManPageAndTheLearnersGuideShowTheCommandTable)
{
    ASSERT_EQ(commands.substr(0, 22), "  inserer A [B ...]   ");
    const std::string page = read_file(ARBREB_SOURCE_DIR "/docs/arbre-script.1.in");
    // Raw UTF-8 is not portable groff input: groff reads it byte by byte.
    for (const std::string &text : {page, read_file(ARBREB_SOURCE_DIR "/docs/arbre.1.in")})
        EXPECT_TRUE(std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; }));
    EXPECT_EQ(from_groff(between(page, ".SH COMMANDES\n.EX\n", ".EE\n")), commands);
    EXPECT_EQ(between(read_file(ARBREB_SOURCE_DIR "/docs/learner_guide.md"),
                      "$ echo aide | build/arbre-script\n",
                      "```"),
              commands);
}

// The lines of the EXEMPLES section of a manual page as man renders it.
std::vector<std::string> man_examples(const std::string &page)
{
    const ProgramRun r = run_program("/bin/sh", {"-c", "MANWIDTH=80 man -l \"$0\" | col -b", page});
    EXPECT_TRUE(exited_with(r.status, 0)) << page << ": " << r.err;
    std::vector<std::string> v;
    std::istringstream in(r.out);
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line[0] != ' ')
            inside = line == "EXEMPLES";
        else if (inside && line.find_first_not_of(' ') != std::string::npos)
            v.push_back(line.substr(line.find_first_not_of(' ')));
    }
    return v;
}

// Each example of the manual pages runs as printed, with the programs on
// PATH, in a folder that holds the lesson it names.
TEST(ScriptHelp, TheManPageExamplesRunAsPrinted)
{
    const std::filesystem::path build = std::filesystem::path(ARBREB_SCRIPT_PROGRAM).parent_path();
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("arbreB-man-examples-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(
        ARBREB_EXAMPLE, folder / "lecon.txt", std::filesystem::copy_options::overwrite_existing);
    std::size_t examples = 0;
    for (const char *page : {"arbre.1", "arbre-script.1"}) {
        for (const std::string &example : man_examples((build / page).string())) {
            const ProgramRun r = run_program(
                "/bin/sh", {"-c", R"(cd "$1" && PATH="$2:$PATH" && eval "$0")", example, folder, build});
            EXPECT_TRUE(exited_with(r.status, 0)) << example << ": " << r.status;
            EXPECT_EQ(r.err, "") << example;
            examples++;
        }
    }
    EXPECT_GE(examples, 2U);
    std::filesystem::remove_all(folder);
}

// Each run that the README or a guide of docs/ shows, in a block that
// starts with a command after "$ ", writes what the block shows up to the
// next command or the block's end, its standard error in its place, run in
// a folder where build/ is the build and examples/ the project's.
TEST(ScriptHelp, EachRunThatTheDocumentsShowWritesWhatTheyShow)
{
    const std::filesystem::path source = ARBREB_SOURCE_DIR;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("arbreB-document-runs-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::filesystem::create_directory_symlink(std::filesystem::path(ARBREB_SCRIPT_PROGRAM).parent_path(),
                                              folder / "build");
    std::filesystem::create_directory_symlink(source / "examples", folder / "examples");
    std::vector<std::filesystem::path> documents = {source / "README.md"};
    for (const auto &entry : std::filesystem::directory_iterator(source / "docs"))
        if (entry.path().extension() == ".md")
            documents.push_back(entry.path());
    std::size_t runs = 0;
    for (const std::filesystem::path &document : documents) {
        std::istringstream in(read_file(document.string()));
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        for (std::size_t i = 0; i + 1 < lines.size(); i++) {
            const std::size_t indent = lines[i].find_first_not_of(' ');
            if (indent == std::string::npos || lines[i].substr(indent) != "```" ||
                lines[i + 1].compare(0, indent + 2, std::string(indent, ' ') + "$ ") != 0)
                continue;
            std::size_t j = i + 1;
            const auto text = [&](std::size_t k) {
                return lines[k].substr(std::min(indent, lines[k].size()));
            };
            while (j < lines.size() && text(j) != "```") {
                const std::string command = text(j).substr(2);
                std::string shown;
                for (j++; j < lines.size() && text(j) != "```" && text(j).rfind("$ ", 0) != 0; j++)
                    shown.append(text(j)).append("\n");
                const ProgramRun r =
                    run_program("/bin/sh", {"-c", R"(cd "$1" && eval "$0" 2>&1)", command, folder.string()});
                EXPECT_EQ(r.out, shown) << document << ": " << command;
                runs++;
            }
            i = j;
        }
    }
    EXPECT_GE(runs, 9U);
    std::filesystem::remove_all(folder);
}

// A misspelt command, and the command it may have meant.
TEST(ScriptHelp, UnknownCommandsPointToTheNearestOrToAide)
{
    const std::pair<const char *, const char *> words[] = {
        {"suprimer", "peut-être supprimer"},
        {"inserre", "peut-être inserer"},
        {"Inserer", "peut-être inserer"},
        {"cardinall", "peut-être cardinal"},
        {"hauter", "peut-être hauteur"},
        {"rotation_drote", "peut-être rotation_droite"},
        {"vide", "peut-être vider"}, // vider and aide are as near: the first in the table
        {"ide", "peut-être aide"},
        {"cardinxx", "peut-être cardinal"},
        {"parcours_postfix", "peut-être parcours_postfixe"}, // the longest command
        {"cardinalxy", "peut-être cardinal"},                // two bytes longer
        {"cardin", "peut-être cardinal"},                    // two bytes shorter
        {"cardinalxyz", "voir aide"},                        // three edits
        {"INSERER", "peut-être inserer"},
        {"prédécesseur", "peut-être predecesseur"},
        {"prédécésseur", "peut-être predecesseur"}, // three accents: folded, not replaced
        {"PRÉDÉCESSEUR", "peut-être predecesseur"},
        {"insérer", "peut-être inserer"},
        {"àide", "peut-être aide"},
        {"help", "voir aide"},
        {"rotation", "voir aide"},
        {"x", "voir aide"},
    };
    for (const auto &[word, hint] : words) {
        const ProgramRun r = script({}, std::string(word) + " 1\n");
        EXPECT_EQ(r.err, std::string("-:1: commande inconnue: ") + word + " (" + hint + ")\n");
    }
}

// A command typed as two words, as the glossary writes it: the word that
// follows is joined to the first, unless the first alone is as near.
TEST(ScriptHelp, TwoWordsPointToTheCommandThatJoinsThem)
{
    const std::pair<const char *, const char *> lines[] = {
        {"rotation droite 5", "rotation (peut-être rotation_droite)"},
        {"Rotation Gauche 5", "Rotation (peut-être rotation_gauche)"},
        {"parcours infixe", "parcours (peut-être parcours_infixe)"},
        {"parcours   largeur # note", "parcours (peut-être parcours_largeur)"},
        {"parcours préfixe", "parcours (peut-être parcours_prefixe)"},
        {"parcours", "parcours (voir aide)"},
        {"parcours # infixe", "parcours (voir aide)"},
        {"suprimer droite", "suprimer (peut-être supprimer)"},
        {"rotation gauch", "rotation (peut-être rotation_gauche)"},
        {"rotation drot", "rotation (peut-être rotation_droite)"}, // the underscore counts
    };
    for (const auto &[line, message] : lines) {
        const ProgramRun r = script({}, std::string(line) + "\n");
        EXPECT_EQ(r.err, std::string("-:1: commande inconnue: ") + message + "\n") << line;
    }
}

// arbre-script with its standard input and standard error on a terminal,
// and its standard output on a pipe.
class TerminalSession {
public:
    explicit TerminalSession(const std::vector<std::string> &arguments = {})
    {
        int ends[2];
        if (::pipe(ends) != 0)
            std::abort();
        const Terminal t = open_terminal();
        std::vector<std::string> args = {ARBREB_SCRIPT_PROGRAM};
        args.insert(args.end(), arguments.begin(), arguments.end());
        std::vector<char *> argv = argument_vector(args);
        pid = ::fork();
        if (pid == 0) {
            ::dup2(t.terminal, STDIN_FILENO);
            ::dup2(ends[1], STDOUT_FILENO);
            ::dup2(t.terminal, STDERR_FILENO);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(t.terminal);
        ::close(ends[1]);
        master = t.master;
        out = ends[0];
    }
    TerminalSession(const TerminalSession &) = delete;
    TerminalSession &operator=(const TerminalSession &) = delete;
    ~TerminalSession()
    {
        ::close(master);
        ::close(out);
    }

    void type(const std::string &keys) const
    {
        EXPECT_EQ(::write(master, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    }
    // What the terminal shows, line ends as "\n", once it ends with tail
    // or after 5 s.
    std::string screen(const std::string &tail)
    {
        read_until(master, shown, [&] { return without_returns().ends_with(tail); });
        return without_returns();
    }
    // Standard output, once it holds n bytes or after 5 s.
    std::string output(std::size_t n)
    {
        read_until(out, written, [&] { return written.size() >= n; });
        return written;
    }
    int status() const
    {
        int s = 0;
        ::waitpid(pid, &s, 0);
        return s;
    }

private:
    pid_t pid;
    int master, out;
    std::string shown, written;

    std::string without_returns() const
    {
        std::string s = shown;
        std::erase(s, '\r');
        return s;
    }
    template <class Done>
    static void read_until(int fd, std::string &s, Done done)
    {
        pollfd p{fd, POLLIN, 0};
        while (!done() && ::poll(&p, 1, 5000) == 1) {
            char buffer[4096];
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            s.append(buffer, static_cast<std::size_t>(n));
        }
    }
};

// Typed at a terminal: a greeting, a prompt before each line, both on
// standard error; standard output holds only what the commands write, each
// command's output before the next line.
TEST(ScriptTerminal, GreetsPromptsAndAnswersEachLineAsItIsEntered)
{
    const std::string greeting =
        "arbre-script: un arbre binaire de recherche. aide : les commandes ; Ctrl-D : fin.\n"
        "rlwrap arbre-script donne l'édition des lignes et l'historique.\n";
    TerminalSession t;
    EXPECT_EQ(t.screen("> "), greeting + "> ");
    t.type("inserer 7 3\n");
    EXPECT_EQ(t.screen("3\n> "), greeting + "> inserer 7 3\n> ");
    // Each line is typed once its prompt is there, as a person would.
    t.type("cardinal\n");
    EXPECT_EQ(t.output(12), "cardinal: 2\n");
    t.screen("cardinal\n> ");
    const std::string picture = "\nAffichage ***************************\n 7 \n |      \n 3 \n";
    t.type("afficher\n");
    EXPECT_EQ(t.output(12 + picture.size()), "cardinal: 2\n" + picture);
    t.screen("afficher\n> ");
    t.type("foo\n");
    t.screen("(voir aide)\n> ");
    t.type("\x04");
    EXPECT_EQ(
        t.screen("> \n"),
        greeting +
            "> inserer 7 3\n> cardinal\n> afficher\n> foo\n-:4: commande inconnue: foo (voir aide)\n> \n");
    EXPECT_TRUE(exited_with(t.status(), 2));
}

// A script named on the command line is not typed: no greeting, no prompt.
TEST(ScriptTerminal, IsQuietWhenTheScriptIsAFile)
{
    TerminalSession t({ARBREB_EXAMPLE});
    const std::string transcript = read_file(ARBREB_TRANSCRIPT);
    EXPECT_EQ(t.output(transcript.size() + 1), transcript);
    EXPECT_TRUE(exited_with(t.status(), 0));
    EXPECT_EQ(t.screen("(never)"), "");
}

// At a terminal, the steps of the line asked for come as soon as it has
// run, before the next prompt.
TEST(ScriptTerminal, WritesTheStepsOfTheLineAskedForOnceItIsEntered)
{
    TerminalSession t({"-p", "2"});
    t.screen("> ");
    t.type("inserer 7\n");
    t.screen("7\n> ");
    t.type("chemin 7\n");
    const std::string steps = "chemin 7: 7\nPas de la ligne 2: chemin 7\n  tree.cpp:";
    EXPECT_EQ(t.output(steps.size()).substr(0, steps.size()), steps);
    t.screen("7\n> ");
    t.type("\x04");
    t.screen("> \n");
    EXPECT_TRUE(exited_with(t.status(), 0));
}

} // namespace
