// The page's way into arbre-script's interpreter: runs a script held in
// memory, as arbre-script runs a file named "script"; writes the exercises
// of a seed.
#include "exercises.h"
#include "script.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace {

// statut, once standard output has reached the page; 1 if it has not.
int vide(int statut)
{
    if (std::fflush(stdout) != 0) {
        std::perror("Echec ecriture");
        return 1;
    }
    return statut;
}

} // namespace

// Runs the n bytes at texte, with -e if etapes; gives the status, and puts
// the tree's size and height at the end in bilan[0] and bilan[1]. Unless
// dessin is null, dessin[0], [1] and [2] receive, as NUL-terminated strings
// of the heap, the tree at the end as SVG and as forest, with the nodes
// that the command of line ligne compared or changed highlighted, and that
// command's story; dessin[3], if pas, the module's steps on that line, one
// JSON object a line; null where a stream could not be made, which is
// status 1, or was not asked for.
extern "C" int
executer_texte(char *texte, std::size_t n, int etapes, int *bilan, char **dessin, long ligne, int pas)
{
    // The page has no files: an empty script is a stream at its end.
    static char rien[1];
    std::FILE *f = n > 0 ? fmemopen(texte, n, "r") : fmemopen(rien, 1, "r");
    if (f != nullptr && n == 0)
        std::fseek(f, 0, SEEK_END);
    if (f == nullptr) {
        std::perror("Echec ouverture");
        return 2;
    }
    bilan_script b{0, 0};
    options_script o;
    o.etapes = etapes != 0;
    o.bilan = &b;
    std::size_t tailles[4];
    std::FILE *flots[4] = {};
    int statut = 0;
    if (dessin != nullptr) {
        for (int i = 0; i < 4; i++) {
            dessin[i] = nullptr;
            const bool voulu = i < 3 || pas != 0;
            if (statut == 0 && voulu && (flots[i] = open_memstream(&dessin[i], &tailles[i])) == nullptr) {
                std::perror("Echec malloc");
                statut = 1;
            }
        }
        o.ligne_suivie = ligne;
        o.dessin_svg = flots[0];
        o.dessin_tex = flots[1];
        o.recit = flots[2];
        o.pas = flots[3];
    }
    if (statut == 0)
        statut = executer_script(f, "script", o);
    std::fclose(f);
    for (std::FILE *flot : flots)
        if (flot != nullptr)
            std::fclose(flot);
    bilan[0] = b.cardinal;
    bilan[1] = b.hauteur;
    return vide(statut);
}

// Writes what arbre-script --exercices graine writes, without the answers,
// which the page takes from runs of executer_texte; gives the status.
extern "C" int exercices(std::uint32_t graine)
{
    return vide(ecrire_exercices(graine, false));
}
