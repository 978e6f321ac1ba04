#include "allocation.h"

#include <cerrno>
#include <cstddef>
#include <cstdlib>

// NOLINTBEGIN(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp): names fixed by ld --wrap
extern "C" void *__real_malloc(std::size_t n);
extern "C" void __real_free(void *p);
// NOLINTEND(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)

namespace {

long nb_allocations = 0;
long nb_liberations = 0;
long rang_echec = -1; // ordinal of the allocation that fails; 0 none; -1 unread

long rang_initial()
{
    const char *v = std::getenv("ARBRE_ECHEC_MALLOC");
    return v == nullptr ? 0 : std::strtol(v, nullptr, 10);
}

} // namespace

// NOLINTBEGIN(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
extern "C" void *__wrap_malloc(std::size_t n)
{
    if (rang_echec < 0)
        rang_echec = rang_initial();
    if (++nb_allocations == rang_echec) {
        errno = ENOMEM;
        return nullptr;
    }
    return __real_malloc(n);
}

extern "C" void __wrap_free(void *p)
{
    if (p != nullptr)
        ++nb_liberations;
    __real_free(p);
}
// NOLINTEND(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)

namespace allocation {

long allocations()
{
    return nb_allocations;
}

long liberations()
{
    return nb_liberations;
}

void echouer_a(long k)
{
    rang_echec = k == 0 ? 0 : nb_allocations + k;
}

} // namespace allocation
