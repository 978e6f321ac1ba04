// Test support: building trees, describing and checking them independently
// of the module, running whole programs.
#ifndef ARBREB_TESTS_SUPPORT_H
#define ARBREB_TESTS_SUPPORT_H

#include "arbreB.h"
#include "model.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// The ten elements of the demonstration, in insertion order.
inline const std::vector<element_t> ten = {5, 2, 4, 3, 7, 6, 1, 9, 8, 0};

// The shape of x: "e" for a leaf, "e(g,d)" otherwise, an empty side left
// blank: the ten-element tree is "5(2(1(0,),4(3,)),7(6,9(8,)))".
std::string shape(ab_t x);

// The in-order elements of x.
std::vector<element_t> in_order(ab_t x);

// structure_fault as an assertion.
testing::AssertionResult valid_tree(ab_t x);

// A fixture owning a tree handle, released after each test.
class TreeTest : public testing::Test {
protected:
    ab_t x = nullptr;
    void build(const std::vector<element_t> &v)
    {
        for (element_t a : v)
            inserer(&x, a);
    }
    void TearDown() override { vider(&x); }
};

// A fixture owning a folder of the test's own under the temporary one,
// named after the test and the process, missing at the start and removed
// at the end.
class FolderTest : public testing::Test {
protected:
    std::filesystem::path folder;
    FolderTest();
    void SetUp() override { std::filesystem::remove_all(folder); }
    void TearDown() override { std::filesystem::remove_all(folder); }
};

// Where a program's standard output goes: a file read back, /dev/full, a
// closed descriptor, or a terminal whose other side has hung up.
enum class Stdout { captured, full, closed, hung_up };

struct ProgramRun {
    std::string out;
    std::string err;
    int status = -1; // as from waitpid
};

ProgramRun run_program(const std::string &program,
                       const std::vector<std::string> &arguments = {},
                       const std::vector<std::string> &environment = {},
                       Stdout mode = Stdout::captured,
                       const std::string &input = {});

// The argv of a program run with arguments, pointing into them.
std::vector<char *> argument_vector(std::vector<std::string> &arguments);

// Whether a waitpid status is a normal exit with code.
bool exited_with(int status, int code);

std::string read_file(const std::string &path);

// What w writes on the stream it is given.
template <class W>
std::string written_by(W w)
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

// "inserer" and the elements of 0 to n - 1 in an order that keeps the
// tree balanced: each range's middle before its halves.
std::string balanced_insertion(int n);

// A pseudo-terminal: the master side, and the terminal side open for
// reading and writing.
struct Terminal {
    int master, terminal;
};
Terminal open_terminal();

// The runs of program on input with its k-th allocation failing, for
// k = 1, 2, ... up to the first run that meets no failure (it has no
// "Echec malloc" report), which comes last.
std::vector<ProgramRun> runs_with_a_failed_allocation(const std::string &program,
                                                      const std::string &input = {},
                                                      const std::vector<std::string> &arguments = {});

#endif
