// Runs the recursive walks of the module on a degenerate chain of n nodes,
//   profondeur n montante|descendante [walk]
// and exits 0 when they completed with the right results. The picture and the listing go to
// standard output. scripts/profondeur.sh searches the largest n.
#include "arbreB.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fputs("usage: profondeur n montante|descendante [walk]\n", stderr);
        return 2;
    }
    const int n = std::atoi(argv[1]);
    const bool montante = std::strcmp(argv[2], "montante") == 0;
    const char *seule = argc > 3 ? argv[3] : nullptr;
    auto fait = [seule](const char *nom) { return seule == nullptr || std::strcmp(seule, nom) == 0; };

    // The chain that inserting in sorted order gives, linked directly:
    // inserting would take quadratic time.
    ab_t x = nullptr;
    ab_t bas = nullptr;
    for (int i = 0; i < n; i++) {
        ab_t y = nouveau_noeud(montante ? i : n - 1 - i);
        y->parent = bas;
        if (bas == nullptr)
            x = y;
        else
            (montante ? bas->droite : bas->gauche) = y;
        bas = y;
    }
    const element_t bout = montante ? n - 1 : 0;
    bool juste = true;
    if (fait("rechercher"))
        juste = juste && rechercher(x, bout) == bas;
    if (fait("minimum"))
        juste = juste && minimum(x) == (montante ? x : bas);
    if (fait("maximum"))
        juste = juste && maximum(x) == (montante ? bas : x);
    if (fait("cardinal"))
        juste = juste && cardinal(x) == n;
    if (fait("hauteur"))
        juste = juste && hauteur(x) == n;
    if (fait("parcours_infixe"))
        parcours_infixe(x);
    if (fait("afficher_arbre"))
        afficher_arbre(x);
    // The deepest indentation, alone: drawing a left chain whole takes
    // quadratic time.
    if (fait("afficher_arbre_aux1"))
        afficher_arbre_aux1(bas);
    if (fait("vider"))
        vider(&x);
    while (x != nullptr) {
        ab_t y = x;
        x = montante ? y->droite : y->gauche;
        std::free(y);
    }
    return juste ? 0 : 1;
}
