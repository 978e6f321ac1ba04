// The page's way into arbre-script's interpreter: runs a script held in
// memory, as arbre-script runs a file named "script", and answers what the
// page asks of its run; writes the exercises of a seed.
#include "exercises.h"
#include "script.h"
#include "sources.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// statut, once standard output has reached the page; 1 if it has not.
int vide(int statut)
{
    if (std::fflush(stdout) != 0) {
        std::perror("Échec écriture");
        return 1;
    }
    return statut;
}

// What w writes, as a NUL-terminated string of the heap for the page to
// free; nullptr, after "Echec malloc", if no stream can be made.
template <class F>
char *texte_de(F w)
{
    char *texte = nullptr;
    std::size_t taille = 0;
    std::FILE *f = open_memstream(&texte, &taille);
    if (f == nullptr) {
        std::perror("Echec malloc");
        return nullptr;
    }
    w(f);
    std::fclose(f);
    std::fflush(stdout);
    std::fflush(stderr);
    return texte;
}

} // namespace

// Runs the n bytes at texte, with -e if etapes, keeping the steps of its
// last command if suivre; its output and problems go to the page as they
// come. The session, for the calls below; fermer releases it.
extern "C" session_s *ouvrir(const char *texte, std::size_t n, int etapes, int suivre)
{
    session_s *s = ouvrir_session(texte, n, etapes != 0, suivre != 0);
    std::fflush(stdout);
    std::fflush(stderr);
    return s;
}

extern "C" void fermer(session_s *s)
{
    fermer_session(s);
}

// Each gives a string of the heap, as script.h says, for the page to free.
extern "C" char *bilan(session_s *s)
{
    return texte_de([s](std::FILE *f) { ecrire_bilan(f, s); });
}

extern "C" char *svg(session_s *s)
{
    return texte_de([s](std::FILE *f) { ecrire_dessin_final(f, s, false); });
}

extern "C" char *forest(session_s *s)
{
    return texte_de([s](std::FILE *f) { ecrire_dessin_final(f, s, true); });
}

// The steps of line ligne; empty if the script has no such line.
extern "C" char *pas(session_s *s, long ligne)
{
    return texte_de([s, ligne](std::FILE *f) { ecrire_pas_ligne(f, s, ligne); });
}

extern "C" char *place(session_s *s, element_t a)
{
    return texte_de([s, a](std::FILE *f) { ecrire_place(f, s, a); });
}

extern "C" char *juger(session_s *s, element_t a, long parent, int cote)
{
    return texte_de([s, a, parent, cote](std::FILE *f) { ecrire_jugement(f, s, a, parent, cote); });
}

// The text of the module's source file nom, as built; nullptr if none.
extern "C" const char *source(const char *nom)
{
    for (const source_s *f = sources_du_module; f->fichier != nullptr; f++)
        if (std::strcmp(f->fichier, nom) == 0)
            return f->texte;
    return nullptr;
}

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
        std::perror("Échec ouverture");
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
