#include "element.h"

#include <cstdio>

// The digits are laid out by hand: printf would spend most of the
// demonstration's time parsing "%2d ".
void affiche_element(element_t a)
{
    char s[sizeof "-2147483648 "];
    char *const fin = s + sizeof s;
    char *p = fin;
    *--p = ' ';
    auto u = static_cast<std::uint32_t>(a);
    if (a < 0)
        u = 0U - u;
    do {
        *--p = static_cast<char>('0' + u % 10U);
        u /= 10U;
    } while (u != 0);
    if (a < 0)
        *--p = '-';
    while (fin - p < 3) // width 2, then the space
        *--p = ' ';
    std::fwrite(p, 1, static_cast<std::size_t>(fin - p), stdout);
}
