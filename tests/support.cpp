/*
 * Turns trees into text and vectors that tests can compare, and runs programs as child processes
 * whose streams are files or terminals. For a run, the input is written before the fork, the child
 * moves the descriptors onto 0, 1 and 2, and the parent waits for it to end before reading the
 * output back. The loop over failing allocations repeats such runs and looks at what each one
 * reported.
 */
#include "support.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

// The process number keeps apart two processes that run the same test at once. current_test_info
// is already set here because the fixture is constructed inside its test.
FolderTest::FolderTest()
    : folder(std::filesystem::temp_directory_path() /
             ("arbreB-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
              std::to_string(::getpid())))
{
}

std::string shape(ab_t x)
{
    if (x == nullptr)
        return "";
    std::string s = std::to_string(x->e);
    // One child is enough to write both sides, so the comma tells left from right: 1 with a left
    // child 0 is "1(0,)", and 4 with a right child 5 is "4(,5)".
    if (x->gauche != nullptr || x->droite != nullptr)
        s.append(1, '(').append(shape(x->gauche)).append(1, ',').append(shape(x->droite)).append(1, ')');
    return s;
}

namespace {

void collect(ab_t x, std::vector<element_t> &v)
{
    if (x == nullptr)
        return;
    collect(x->gauche, v);
    v.push_back(x->e);
    collect(x->droite, v);
}

std::string read_descriptor(int fd)
{
    std::string s;
    char buffer[4096];
    ::lseek(fd, 0, SEEK_SET);
    // The child shares the file offset through its duplicated descriptor, so the offset is at the
    // end of what it wrote until the seek above.
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        s.append(buffer, static_cast<std::size_t>(n));
    return s;
}

int temporary_file()
{
    // A writable array, since mkstemp replaces the X's in place.
    char name[] = "/tmp/arbreB-XXXXXX";
    int fd = ::mkstemp(name);
    if (fd < 0)
        std::abort();
    ::unlink(name);
    // The name is already gone, so the file lasts until its last descriptor is closed, even if a
    // test stops early.
    return fd;
}

} // namespace

std::vector<element_t> in_order(ab_t x)
{
    std::vector<element_t> v;
    collect(x, v);
    return v;
}

testing::AssertionResult valid_tree(ab_t x)
{
    const std::string fault = structure_fault(x);
    if (fault.empty())
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << fault;
}

ProgramRun run_program(const std::string &program,
                       const std::vector<std::string> &arguments,
                       const std::vector<std::string> &environment,
                       Stdout mode,
                       const std::string &input)
{
    int out = temporary_file();
    int err = temporary_file();
    int in = temporary_file();
    if (::write(in, input.data(), input.size()) != static_cast<ssize_t>(input.size()))
        std::abort();
    ::lseek(in, 0, SEEK_SET);
    // The terminal takes the place of the output file, so the common code below duplicates and
    // closes it in the same way.
    if (mode == Stdout::hung_up) {
        // Every write to a terminal whose master is closed fails with EIO.
        const Terminal t = open_terminal();
        ::close(t.master);
        ::close(out);
        out = t.terminal;
    }

    std::vector<std::string> args = {program};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char *> argv = argument_vector(args);
    // A copy that can be modified, because putenv keeps the pointer it is given; the strings must
    // live until execv.
    std::vector<std::string> env = environment;

    std::fflush(nullptr);
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(in, STDIN_FILENO);
        ::dup2(err, STDERR_FILENO);
        // These duplications have to come before close_range, which closes the original
        // descriptors. Exit code 127 below means that execv failed.
        if (mode == Stdout::captured || mode == Stdout::hung_up)
            ::dup2(out, STDOUT_FILENO);
        else if (mode == Stdout::full)
            ::dup2(::open("/dev/full", O_WRONLY), STDOUT_FILENO);
        else
            ::close(STDOUT_FILENO);
        for (auto &v : env)
            ::putenv(v.data());
        ::close_range(3, ~0U, 0); // the program gets 0, 1 and 2 alone
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    // Waiting before reading cannot block the child on a full pipe, as its output goes to files.
    ProgramRun r;
    ::waitpid(pid, &r.status, 0);
    // In the other modes out stays empty, since nothing was collected.
    if (mode == Stdout::captured)
        r.out = read_descriptor(out);
    r.err = read_descriptor(err);
    ::close(out);
    ::close(err);
    ::close(in);
    return r;
}

// The strings must outlive the result and stay unmodified, because argv points at their
// characters.
std::vector<char *> argument_vector(std::vector<std::string> &arguments)
{
    std::vector<char *> argv;
    argv.reserve(arguments.size() + 1);
    for (auto &a : arguments)
        argv.push_back(a.data());
    // execv finds the end of the arguments by this null.
    argv.push_back(nullptr);
    return argv;
}

bool exited_with(int status, int code)
{
    // The exit code has a meaning only after a normal exit, so death by a signal gives false for
    // any code.
    return WIFEXITED(status) && WEXITSTATUS(status) == code;
}

std::string read_file(const std::string &path)
{
    // A file that cannot be opened gives an empty string, the same as an empty file.
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

Terminal open_terminal()
{
    // The master has to be granted and unlocked before the other side can be opened. O_NOCTTY
    // keeps either from becoming the process's controlling terminal. The caller closes both.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0)
        std::abort();
    const int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    if (terminal < 0)
        std::abort();
    return {master, terminal};
}

std::vector<ProgramRun> runs_with_a_failed_allocation(const std::string &program,
                                                      const std::string &input,
                                                      const std::vector<std::string> &arguments)
{
    std::vector<ProgramRun> runs;
    // If k = 1, 2 and 3 give the report and 4 does not, four runs are returned. The bound stops a
    // program that reports every time after 999 runs.
    for (int k = 1; k < 1000; k++) {
        runs.push_back(run_program(
            program, arguments, {"ARBREB_FAIL_MALLOC=" + std::to_string(k)}, Stdout::captured, input));
        if (runs.back().err.find("Echec malloc") == std::string::npos)
            break;
    }
    return runs;
}

std::string balanced_insertion(int n)
{
    std::string text = "inserer";
    std::vector<std::pair<int, int>> ranges = {{0, n}};
    for (std::size_t k = 0; k < ranges.size(); k++) {
        // A copy, not a reference: the first emplace_back below may move the vector's storage
        // while high is still needed.
        const auto [low, high] = ranges[k];
        if (low >= high)
            continue;
        // Ranges exclude their high end. For n = 7 the first middle is 3, then 1 and 5 from [0, 3)
        // and [4, 7), giving "inserer 3 1 5 0 2 4 6".
        const int middle = (low + high) / 2;
        text.append(" ").append(std::to_string(middle));
        ranges.emplace_back(low, middle);
        ranges.emplace_back(middle + 1, high);
    }
    return text;
}
