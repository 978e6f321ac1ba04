/*
 * Unbiased bounded draws from a generator, and the partial shuffle built on them.
 */
#include "script_random.h"

std::uint32_t tirage(std::mt19937 &g, std::uint32_t k)
{
    // For k = 10, limite is 4294967290: the six outputs from there up would favour remainders 0 to
    // 5.
    const std::uint64_t limite = (std::uint64_t{1} << 32) / k * k;
    std::uint64_t r = g();
    while (r >= limite)
        r = g();
    return static_cast<std::uint32_t>(r % k);
}

void melanger(std::mt19937 &g, int *t, std::size_t n, std::size_t nb)
{
    for (std::size_t i = 0; i < n; i++)
        t[i] = static_cast<int>(i);
    for (std::size_t i = 0; i < nb; i++) {
        const std::size_t j = i + tirage(g, static_cast<std::uint32_t>(n - i));
        const int tmp = t[i];
        t[i] = t[j];
        t[j] = tmp;
    }
}
