// One batch of work on the module or on std::set, for instruction, cache
// and branch counts under cachegrind, which repeat exactly from run to run:
//   comptes n module|set construction|recherche|suppression
// builds a tree of n random keys (the suite's keys), then searches every
// key or removes half of them, then releases everything. The cost of the
// batch is the difference from the construction-only run.
#include "arbreB.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <set>
#include <vector>

int main(int argc, char **argv)
{
    if (argc != 4)
        return 2;
    const auto n = static_cast<std::uint32_t>(std::atoi(argv[1]));
    const bool module = std::strcmp(argv[2], "module") == 0;
    const bool recherche = std::strcmp(argv[3], "recherche") == 0;
    const bool suppression = std::strcmp(argv[3], "suppression") == 0;

    std::vector<element_t> v;
    for (std::uint32_t i = 0; i < 2 * n; i++)
        v.push_back(static_cast<element_t>(i * 2654435761U));
    std::mt19937 gen(12345);
    std::shuffle(v.begin(), v.end(), gen);
    v.resize(n);
    std::vector<element_t> q = v;
    std::mt19937 gen2(7);
    std::shuffle(q.begin(), q.end(), gen2);

    std::uint32_t trouves = 0;
    if (module) {
        ab_t x = nullptr;
        for (element_t a : v)
            inserer(&x, a);
        if (recherche)
            for (element_t a : q)
                if (rechercher(x, a) != nullptr)
                    trouves++;
        if (suppression)
            for (std::uint32_t i = 0; i < n / 2; i++)
                supprimer(&x, rechercher(x, q[i]));
        vider(&x);
    } else {
        std::set<element_t> s(v.begin(), v.end());
        if (recherche)
            for (element_t a : q)
                if (s.find(a) != s.end())
                    trouves++;
        if (suppression)
            for (std::uint32_t i = 0; i < n / 2; i++)
                s.erase(q[i]);
    }
    return recherche && trouves != n ? 1 : 0;
}
