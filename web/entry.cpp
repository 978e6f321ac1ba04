// The page's way into arbre-script's interpreter: runs a script held in
// memory, as arbre-script runs a file named "script".
#include "script.h"

#include <cstddef>
#include <cstdio>

// Runs the n bytes at texte, with -e if etapes; gives the status, and puts
// the tree's size and height at the end in bilan[0] and bilan[1].
extern "C" int executer_texte(char *texte, std::size_t n, int etapes, int *bilan)
{
    std::FILE *f = n > 0 ? fmemopen(texte, n, "r") : std::tmpfile();
    if (f == nullptr) {
        std::perror("Echec ouverture");
        return 2;
    }
    bilan_script b{0, 0};
    options_script o;
    o.etapes = etapes != 0;
    o.bilan = &b;
    const int statut = executer_script(f, "script", o);
    std::fclose(f);
    bilan[0] = b.cardinal;
    bilan[1] = b.hauteur;
    if (std::fflush(stdout) != 0) {
        std::perror("Echec ecriture");
        return 1;
    }
    return statut;
}
