// Reads its input as a script for arbre-script's interpreter: whatever the
// bytes, no crash, no leak, no sanitizer report, and a status of 0, 1 or 2.
#include "script.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// The script's problems are not wanted; standard error stays for the
// sanitizers' reports.
std::FILE *const null_device = std::fopen("/dev/null", "w");

} // namespace

extern "C" int LLVMFuzzerInitialize(int * /*argc*/, char *** /*argv*/)
{
    // Nor are pictures and answers; libFuzzer reports on stderr.
    return null_device == nullptr || std::freopen("/dev/null", "w", stdout) == nullptr ? 1 : 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *d, std::size_t n)
{
    std::FILE *f = std::tmpfile();
    if (f == nullptr || std::fwrite(d, 1, n, f) != n)
        std::abort();
    std::rewind(f);
    options_script o;
    o.etapes = n > 0 && d[0] % 2 == 1;
    o.problemes = null_device;
    // One line's steps for --pas, another's for the page, chosen by the
    // input.
    o.ligne_pas = n > 1 ? d[1] % 8 : 0;
    o.ligne_suivie = n > 2 ? d[2] % 8 : 0;
    o.recit = o.dessin_svg = o.dessin_tex = o.pas = null_device;
    const int status = executer_script(f, "fuzz", o);
    std::fclose(f);
    if (status < 0 || status > 2)
        std::abort();
    return 0;
}
