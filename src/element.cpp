/*
 * Prints elements right-aligned and counts the characters they take.
 */
#include "element.h"

#include <cstdio>

void affiche_element(element_t a)
{
    affiche_element_largeur(a, 2);
}

void affiche_element_largeur(element_t a, int p)
{
    std::printf("%*d ", p, a);
}

int largeur_element(element_t a)
{
    int p = a < 0 ? 2 : 1;
    // Never negated, so INT32_MIN cannot overflow: -123 gives 4.
    for (; a <= -10 || a >= 10; a /= 10)
        p++;
    return p;
}
