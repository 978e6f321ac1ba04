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
    o.avl = n > 0 && d[0] / 2 % 2 == 1;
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
    // The page's way: the run kept open, asked for a line's steps, the
    // summary, with its counts or without, a place and judgments of a place
    // and of a rebalancing, chosen by the input too.
    session_s *s = ouvrir_session(reinterpret_cast<const char *>(d),
                                  n,
                                  o.etapes,
                                  o.avl,
                                  n > 3 && d[3] % 2 == 1,
                                  null_device,
                                  n > 3 && d[3] % 4 >= 2);
    const long ligne = n > 4 ? d[4] % 8 : 1;
    const auto a = static_cast<element_t>(n > 5 ? d[5] % 64 : 0);
    ecrire_pas_ligne(null_device, s, ligne);
    ecrire_pas_ligne(null_device, s, ligne / 2);
    ecrire_bilan(null_device, s);
    ecrire_place(null_device, s, a);
    ecrire_jugement(null_device, s, a, n > 6 ? d[6] % 16 : 0, n > 7 && d[7] % 2 == 1 ? 1 : -1);
    ecrire_jugement_cas(null_device, s, n > 6 ? d[6] % 16 : 0, n > 7 && d[7] % 2 == 1 ? "gauche-droite" : "");
    fermer_session(s);
    return 0;
}
