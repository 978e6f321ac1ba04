#include "element.h"

#include <cinttypes>
#include <cstdio>

void affiche_element(element_t a)
{
    std::printf("%2" PRId32 " ", a);
}
