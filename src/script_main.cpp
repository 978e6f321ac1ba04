// arbre-script: runs the script named by its one argument, or standard
// input when there is none or it is "-", and draws it as the
// demonstration draws.
#include "script.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char **argv)
{
    if (argc > 2) {
        std::fputs("usage: arbre-script [script]\n", stderr);
        return 2;
    }
    const bool entree = argc < 2 || std::strcmp(argv[1], "-") == 0;
    const char *nom = entree ? "-" : argv[1];
    std::FILE *f = entree ? stdin : std::fopen(nom, "r");
    if (f == nullptr) {
        std::fprintf(stderr, "Echec ouverture: %s: %s\n", nom, std::strerror(errno));
        return 2;
    }
    const int statut = executer_script(f, nom);
    if (f != stdin)
        std::fclose(f);

    // Output that did not reach its reader is a failure.
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        std::perror("Echec ecriture");
        return EXIT_FAILURE;
    }
    return statut;
}
