// Reads its input as a script for arbre-script's interpreter: whatever the
// bytes, no crash, no leak, no sanitizer report, and a status of 0, 1 or 2.
#include "script.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

const int null_device = ::open("/dev/null", O_WRONLY);

} // namespace

extern "C" int LLVMFuzzerInitialize(int * /*argc*/, char *** /*argv*/)
{
    // Pictures and answers are not wanted; libFuzzer reports on stderr.
    return std::freopen("/dev/null", "w", stdout) == nullptr ? 1 : 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *d, std::size_t n)
{
    std::FILE *f = std::tmpfile();
    if (f == nullptr || std::fwrite(d, 1, n, f) != n)
        std::abort();
    std::rewind(f);
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(null_device, STDERR_FILENO);
    const int status = executer_script(f, "fuzz");
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    std::fclose(f);
    if (status < 0 || status > 2)
        std::abort();
    return 0;
}
