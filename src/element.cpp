#include "element.h"

#include <cstdio>

void affiche_element(element_t a)
{
    std::printf("%2d ", a);
}
