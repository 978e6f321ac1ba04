// The longest chain of right children that afficher_arbre, the deepest of
// the recursive walks, draws on an 8 MiB stack. Each trial runs in a child
// process, where a stack overflow ends only the trial.
#include "arbreB.h"

#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

bool draws(int n)
{
    const pid_t pid = fork();
    if (pid == 0) {
        // The chain that inserting 0 .. n-1 in order gives, linked directly:
        // inserting would take quadratic time.
        ab_t x = nullptr;
        ab_t bottom = nullptr;
        for (element_t i = 0; i < n; i++) {
            ab_t y = nouveau_noeud(i);
            y->parent = bottom;
            (bottom == nullptr ? x : bottom->droite) = y;
            bottom = y;
        }
        if (std::freopen("/dev/null", "w", stdout) == nullptr)
            _exit(2);
        afficher_arbre(x);
        _exit(0);
    }
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

int main()
{
    const rlimit stack = {8 << 20, 8 << 20};
    if (setrlimit(RLIMIT_STACK, &stack) != 0)
        return 1;
    int low = 1;
    int high = 1 << 23;
    while (high - low > low / 200) {
        const int middle = low + (high - low) / 2;
        (draws(middle) ? low : high) = middle;
    }
    std::printf("afficher_arbre draws a right chain of %d nodes on an 8 MiB stack\n", low);
    return 0;
}
