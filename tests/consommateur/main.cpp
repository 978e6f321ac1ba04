// Builds a tree through the installed module and draws it.
#include "arbreB.h"

#include <cstdio>
#include <initializer_list>

int main()
{
    ab_t x = nullptr;
    for (element_t a : {1, 4, 5, 3, 2})
        inserer(&x, a);
    parcours_infixe(x);
    std::printf("| %d nodes, height %d\n", cardinal(x), hauteur(x));
    afficher_arbre(x);
    vider(&x);
    return x == nullptr ? 0 : 1;
}
