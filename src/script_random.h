// The seeded draws of arbre-script, the same on every platform: only the
// raw output of std::mt19937, which the standard fixes, and rejection.
#ifndef ARBREB_SCRIPT_RANDOM_H
#define ARBREB_SCRIPT_RANDOM_H

#include <cstddef>
#include <cstdint>
#include <random>

// A number below k, 1 <= k <= 2^32 - 1: the next output of g that falls
// below the largest multiple of k under 2^32, mod k.
std::uint32_t tirage(std::mt19937 &g, std::uint32_t k);

// Puts 0, 1, ..., n - 1 in t[0..n), then takes the first nb steps of a
// Fisher-Yates shuffle, nb <= n: step i swaps t[i] and t[i + tirage(g,
// n - i)].
void melanger(std::mt19937 &g, int *t, std::size_t n, std::size_t nb);

#endif
