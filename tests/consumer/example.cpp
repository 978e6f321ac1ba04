// Builds a tree through the module and draws it.
#include "arbreB.h"

#include <cstdio>
#include <initializer_list>

static_assert(__cplusplus == 201703L, "the consumer's own standard applies");

int example()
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
