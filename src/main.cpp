// The demonstration: builds a tree, lists and draws it, edits it step by
// step with a picture after each edit, rebuilds it and releases it.
#include "arbreB.h"

#include <cstdio>
#include <cstdlib>

int main()
{
    ab_t x = nullptr;
    const element_t tab[] = {5, 2, 4, 3, 7, 6, 1, 9, 8, 0};
    const element_t tab2[] = {1, 4, 5, 3, 2};

    for (element_t i = 0; i < 10; i++) // NOLINT(modernize-loop-convert): the script counts i
        inserer(&x, tab[i]);
    parcours_infixe(x);
    std::puts("fin du parcours ");
    std::puts("\nAffichage ***************************");
    afficher_arbre(x);

    supprimer(&x, rechercher(x, 6));
    std::puts("\nAffichage (supprimer 6)**************");
    afficher_arbre(x);

    supprimer(&x, rechercher(x, 5));
    std::puts("\nAffichage (supprimer 5)**************");
    afficher_arbre(x);

    rotation_droite(rechercher(x, 2));
    std::puts("\nAffichage (rotation_droite 2)********");
    afficher_arbre(x);

    supprimer(&x, rechercher(x, 2));
    std::puts("\nAffichage (supprimer 2)**************");
    afficher_arbre(x);

    supprimer(&x, rechercher(x, 7));
    std::puts("\nAffichage (supprimer 7)**************");
    afficher_arbre(x);

    vider(&x);
    std::puts("\nAffichage (vider)********************");
    afficher_arbre(x);

    for (element_t i = 0; i < 5; i++) // NOLINT(modernize-loop-convert)
        inserer(&x, tab2[i]);
    std::puts("\nAffichage ***************************");
    afficher_arbre(x);

    vider(&x);
    std::puts("\nAffichage (vider)********************");
    afficher_arbre(x);

    // A transcript that did not reach its reader is a failure.
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        std::perror("Échec écriture");
        return EXIT_FAILURE;
    }
    return 0;
}
