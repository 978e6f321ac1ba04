// arbre-script for someone who has only the program: its options and help,
// the command table that the help, the man page and the README share, the
// hints for a misspelt command, and the greeting and prompt at a terminal.
#include "support.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const std::string usage = "usage: arbre-script [-e] [--] [script]\n";

ProgramRun script(const std::vector<std::string> &arguments, const std::string &input = {})
{
    return run_program(ARBREB_SCRIPT_PROGRAM, arguments, {}, Stdout::captured, input);
}

const std::string commands = script({}, "aide\n").out;

TEST(ScriptHelp, HelpGivesUsageOptionsCommandsAndStatuses)
{
    const ProgramRun r = script({"--help"});
    EXPECT_EQ(r.out.substr(0, usage.size()), usage);
    for (const char *part :
         {"-e, --etapes", "-h, --help", "--version", commands.c_str(), "Statuts:", "rlwrap"})
        EXPECT_NE(r.out.find(part), std::string::npos) << part;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(exited_with(r.status, 0)) << r.status;
    EXPECT_EQ(script({"-h"}).out, r.out);
    EXPECT_EQ(script({"-e", "--help", "-x"}).out, r.out);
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

INSTANTIATE_TEST_SUITE_P(
    Script,
    ArgumentLines,
    testing::Values(Arguments{{"--version"}, "", "arbre-script " ARBREB_VERSION "\n", "", 0},
                    Arguments{{"-x"}, "inserer 1\n", "", unknown + "-x\n" + usage, 2},
                    Arguments{{"--etape", "-"}, "inserer 1\n", "", unknown + "--etape\n" + usage, 2},
                    Arguments{{"-\x1b[2J"}, "", "", unknown + "-\\x1b[2J\n" + usage, 2},
                    Arguments{{"a", "b"}, "", "", usage, 2},
                    Arguments{{"-", "-e"}, "", "", usage, 2},
                    // After --, a word that begins with "-" names a file.
                    Arguments{{"--", "-x"}, "", "", "Echec ouverture: -x: No such file or directory\n", 2},
                    Arguments{{"--", "-"}, "cardinal\n", "cardinal: 0\n", "", 0},
                    Arguments{{"-"}, "cardinal\n", "cardinal: 0\n", "", 0},
                    Arguments{{"-e"}, "inserer 1 1\n", drawn_one, "", 0},
                    Arguments{{"--etapes", "--", "-"}, "inserer 1\n", drawn_one, "", 0}));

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

TEST(ScriptHelp, TheManPageAndTheReadmeShowTheCommandTable)
{
    ASSERT_EQ(commands.substr(0, 22), "  inserer A [B ...]   ");
    EXPECT_EQ(
        between(read_file(ARBREB_SOURCE_DIR "/docs/arbre-script.1.in"), ".SH COMMANDES\n.EX\n", ".EE\n"),
        commands);
    EXPECT_EQ(between(read_file(ARBREB_SOURCE_DIR "/README.md"), "$ echo aide | build/arbre-script\n", "```"),
              commands);
}

// A misspelt command, and the command it may have meant.
TEST(ScriptHelp, UnknownCommandsPointToTheNearestOrToAide)
{
    const std::pair<const char *, const char *> words[] = {
        {"suprimer", "peut-etre supprimer"},
        {"inserre", "peut-etre inserer"},
        {"Inserer", "peut-etre inserer"},
        {"cardinall", "peut-etre cardinal"},
        {"hauter", "peut-etre hauteur"},
        {"rotation_drote", "peut-etre rotation_droite"},
        {"vide", "peut-etre vider"}, // vider and aide are as near: the first in the table
        {"ide", "peut-etre aide"},
        {"help", "voir aide"},
        {"INSERER", "voir aide"},
        {"rotation", "voir aide"},
        {"x", "voir aide"},
    };
    for (const auto &[word, hint] : words) {
        const ProgramRun r = script({}, std::string(word) + " 1\n");
        EXPECT_EQ(r.err, std::string("-:1: commande inconnue: ") + word + " (" + hint + ")\n");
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
        "arbre-script: un arbre binaire de recherche. aide: les commandes; Ctrl-D: fin.\n";
    TerminalSession t;
    EXPECT_EQ(t.screen("> "), greeting + "> ");
    t.type("inserer 7 3\n");
    EXPECT_EQ(t.screen("3\n> "), greeting + "> inserer 7 3\n> ");
    t.type("cardinal\n");
    EXPECT_EQ(t.output(12), "cardinal: 2\n");
    const std::string picture = "\nAffichage ***************************\n 7 \n |      \n 3 \n";
    t.type("afficher\n");
    EXPECT_EQ(t.output(12 + picture.size()), "cardinal: 2\n" + picture);
    t.type("foo\n");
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

} // namespace
