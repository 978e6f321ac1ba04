// The demonstration program, run as its users run it.
#include "support.h"

#include <cerrno>
#include <cstring>

namespace {

const std::string transcript = read_file(ARBREB_TRANSCRIPT);

TEST(Program, IgnoresArgumentsAndInput)
{
    ASSERT_EQ(transcript.size(), 1226U);
    const ProgramRun r = run_program(ARBREB_PROGRAM, {"--help", "5", ""}, {}, Stdout::captured, "1 2 3\nq\n");
    EXPECT_EQ(r.out, transcript);
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(exited_with(r.status, 0)) << r.status;
}

// A full disk and a closed descriptor fail the final flush; a terminal that
// has hung up fails every line as it is written, and the flush that follows
// has nothing left to write.
TEST(Program, ReportsALostTranscriptAsAFailure)
{
    const std::pair<Stdout, int> cases[] = {
        {Stdout::full, ENOSPC}, {Stdout::closed, EBADF}, {Stdout::hung_up, EIO}};
    for (const auto &[mode, error] : cases) {
        const ProgramRun r = run_program(ARBREB_PROGRAM, {}, {}, mode);
        EXPECT_EQ(r.err, std::string("Échec écriture: ") + std::strerror(error) + "\n");
        EXPECT_TRUE(exited_with(r.status, EXIT_FAILURE)) << r.status;
    }
}

// The k-th allocation of the run fails, for k = 1, 2, ... until a run meets
// no failure: each gives the report, a plain failure status, and standard
// output holding what was written before it.
TEST(Program, EveryFailedAllocationEndsTheRunCleanly)
{
    const std::string first_clear = "Affichage (vider)********************\n\n        (arbre vide)\n\n";
    const std::string through_first_clear =
        transcript.substr(0, transcript.find(first_clear) + first_clear.size());
    const std::string report = std::string("Echec malloc: ") + std::strerror(ENOMEM) + "\n";
    const auto runs = runs_with_a_failed_allocation(ARBREB_FAILING_PROGRAM);
    ASSERT_EQ(runs.size(), 16U) << "the demonstration allocates 15 nodes";
    for (std::size_t k = 1; k < runs.size(); k++) {
        const ProgramRun &r = runs[k - 1];
        EXPECT_EQ(r.err, report) << k;
        EXPECT_TRUE(exited_with(r.status, EXIT_FAILURE)) << k << ": " << r.status;
        EXPECT_EQ(r.out, k <= 10 ? "" : through_first_clear) << k;
    }
    // The last failure fell past the program's allocations: the run is whole.
    EXPECT_EQ(runs.back().out, transcript);
    EXPECT_TRUE(exited_with(runs.back().status, 0)) << runs.back().status;
}

} // namespace
