// Elements held by the tree: their type, their order and their printed form.
#ifndef ARBREB_ELEMENT_H
#define ARBREB_ELEMENT_H

#include <cstdint>

using element_t = std::int32_t;

// 1 when a < b, -1 when a > b, 0 when equal (note the sign: 1 means a is the
// smaller). Never overflows. O(1).
inline int comparer(element_t a, element_t b)
{
    if (a < b)
        return 1;
    if (a > b)
        return -1;
    return 0;
}

// Writes a to standard output as "%2d ": at least two characters, then a
// space; no line feed. O(1).
void affiche_element(element_t a);

// Writes a as "%*d " with width p: at least p characters, then a space.
// O(1).
void affiche_element_largeur(element_t a, int p);

// The characters of a written in decimal, its sign included: 1 to 11. O(1).
int largeur_element(element_t a);

#endif
