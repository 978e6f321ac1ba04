#include "allocation.h"

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// NOLINTBEGIN(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp): names fixed by ld --wrap
extern "C" void *__real_malloc(std::size_t n);
extern "C" void *__real_realloc(void *p, std::size_t n);
extern "C" void __real_free(void *p);
extern "C" std::FILE *__real_fmemopen(void *buffer, std::size_t n, const char *mode);
extern "C" int __real_unlinkat(int dossier, const char *path, int options);
// NOLINTEND(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)

namespace {

long allocation_count = 0;
long release_count = 0;
long failing = -1; // the ordinal of the allocation that fails; 0 none; -1 unread
const char *unlink_failing = std::getenv("ARBREB_FAIL_UNLINK"); // the name whose removal fails

long failing_from_environment()
{
    const char *v = std::getenv("ARBREB_FAIL_MALLOC");
    return v == nullptr ? 0 : std::strtol(v, nullptr, 10);
}

// Once the program is exiting, what allocates is not the program's own code
// (the coverage runtime writes its counts then): nothing fails any more.
void disarm()
{
    failing = 0;
}

// Counts one allocation; true, with errno set, if it is the one that fails.
bool fails()
{
    if (failing < 0) {
        failing = failing_from_environment();
        std::atexit(disarm);
    }
    if (++allocation_count != failing)
        return false;
    errno = ENOMEM;
    return true;
}

} // namespace

// NOLINTBEGIN(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
extern "C" void *__wrap_malloc(std::size_t n)
{
    return fails() ? nullptr : __real_malloc(n);
}

extern "C" void *__wrap_realloc(void *p, std::size_t n)
{
    return fails() ? nullptr : __real_realloc(p, n);
}

extern "C" void __wrap_free(void *p)
{
    if (p != nullptr)
        ++release_count;
    __real_free(p);
}

// ARBREB_FAIL_FMEMOPEN=k fails the k-th call, as a lack of memory would.
extern "C" std::FILE *__wrap_fmemopen(void *buffer, std::size_t n, const char *mode)
{
    static long calls = 0;
    static const long failing_call = [] {
        const char *v = std::getenv("ARBREB_FAIL_FMEMOPEN");
        return v == nullptr ? 0 : std::strtol(v, nullptr, 10);
    }();
    if (++calls == failing_call) {
        errno = ENOMEM;
        return nullptr;
    }
    return __real_fmemopen(buffer, n, mode);
}

// ARBREB_FAIL_UNLINK=NAME fails the removal of each file called NAME.
extern "C" int __wrap_unlinkat(int dossier, const char *path, int options)
{
    const char *slash = std::strrchr(path, '/');
    if (unlink_failing != nullptr && std::strcmp(slash != nullptr ? slash + 1 : path, unlink_failing) == 0) {
        errno = EPERM;
        return -1;
    }
    return __real_unlinkat(dossier, path, options);
}
// NOLINTEND(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)

namespace allocation {

long allocations()
{
    return allocation_count;
}

long releases()
{
    return release_count;
}

void fail_at(long k)
{
    failing = k == 0 ? 0 : allocation_count + k;
}

void fail_unlink(const char *name)
{
    unlink_failing = name;
}

} // namespace allocation
