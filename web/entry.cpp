// The page's way into arbre-script's interpreter: runs a script held in
// memory, as arbre-script runs a file named "script", and answers what the
// page asks of its run; writes the exercises of a seed.
#include "courbes.h"
#include "exercises.h"
#include "script.h"
#include "sources.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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

// Runs the n bytes at texte, with -e if etapes, on an AVL if avl, keeping
// the steps of its last command if suivre and each command line's counts
// if compter; its output and problems go to the page as they come. The
// session, for the calls below; fermer releases it.
extern "C" session_s *ouvrir(const char *texte, std::size_t n, int etapes, int avl, int suivre, int compter)
{
    session_s *s = ouvrir_session(texte, n, etapes != 0, avl != 0, suivre != 0, stderr, compter != 0);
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

// donnees holds nb identities.
extern "C" char *verdict(session_s *s, const long *donnees, std::size_t nb, long clic)
{
    return texte_de([s, donnees, nb, clic](std::FILE *f) { ecrire_verdict(f, s, donnees, nb, clic); });
}

// The words of a learner's answer to commande, as exercises.h reads them;
// empty when it holds none.
extern "C" char *reponse(const char *texte, const char *commande)
{
    return texte_de([texte, commande](std::FILE *f) { lire_reponse(f, texte, commande); });
}

extern "C" char *juger_cas(session_s *s, long noeud, const char *cas)
{
    return texte_de([s, noeud, cas](std::FILE *f) { ecrire_jugement_cas(f, s, noeud, cas); });
}

// The text of the module's source file nom, as built; nullptr if none.
extern "C" const char *source(const char *nom)
{
    for (const source_s *f = sources_du_module; f->fichier != nullptr; f++)
        if (std::strcmp(f->fichier, nom) == 0)
            return f->texte;
    return nullptr;
}

// Writes what arbre-script --exercices graine writes, with -a if avl,
// without the answers, which the page takes from the sessions of their
// scripts (on an AVL, the rebalancing from the cas step of the command's
// line); gives the status.
extern "C" int exercices(std::uint32_t graine, int avl)
{
    return vide(ecrire_exercices(graine, false, nullptr, false, avl != 0));
}

// The curves of what balancing saves, counted anew (courbes.h): their
// measures as JSON, or with svg the picture that arbre-script --courbes
// draws; for the page to free.
extern "C" char *courbes(int svg)
{
    auto *m = static_cast<mesure_s *>(std::malloc(sizeof(mesure_s) * nb_points));
    if (m == nullptr) {
        std::perror("Echec malloc");
        return nullptr;
    }
    compter_courbes(m);
    char *texte = texte_de([m, svg](std::FILE *f) {
        if (svg != 0)
            ecrire_courbes_svg(f, m);
        else
            ecrire_courbes_json(f, m);
    });
    std::free(m);
    return texte;
}
