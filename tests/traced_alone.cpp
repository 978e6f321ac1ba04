// The traced module with no interpreter: a listener of a few lines counts
// the steps of three insertions and a clearing.
#include "trace.h"

#include <cstdio>
#include <initializer_list>

namespace {

void compter(void *n, const pas_s & /*p*/)
{
    ++*static_cast<int *>(n);
}

void revenir(void * /*n*/, operation_t /*appele*/) {}

} // namespace

int main()
{
    int n = 0;
    const ecouteur_s e{compter, revenir, &n};
    ecouter_pas(&e);
    ab_t x = nullptr;
    for (element_t a : {2, 1, 3})
        inserer(&x, a);
    vider(&x);
    ecouter_pas(nullptr);
    inserer(&x, 4); // heard by nobody
    vider(&x);
    std::printf("%d steps\n", n);
}
