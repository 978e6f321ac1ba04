// Degenerate chains through every recursive walk.
#include "support.h"

namespace {

// Well under the depth that the sanitizer build supports (in the module's reference).
constexpr int length = 10000;

struct Chain {
    const char *name;
    element_t first, step;
    friend void PrintTo(const Chain &c, std::ostream *o) { *o << c.name; }
};

class Depth : public TreeTest, public testing::WithParamInterface<Chain> {};

TEST_P(Depth, EveryWalkCompletesOnALongChain)
{
    const auto [name, first, step] = GetParam();
    for (int i = 0; i < length; i++)
        inserer(&x, first + step * i);
    const element_t smallest = step > 0 ? first : first + step * (length - 1);

    EXPECT_EQ(cardinal(x), length);
    EXPECT_EQ(hauteur(x), length);
    EXPECT_EQ(minimum(x)->e, smallest);
    EXPECT_EQ(maximum(x)->e, smallest + length - 1);
    EXPECT_EQ(rechercher(x, smallest)->e, smallest);
    EXPECT_EQ(rechercher(x, smallest + length - 1)->e, smallest + length - 1);
    EXPECT_EQ(rechercher(x, smallest - 1), nullptr);
    EXPECT_EQ(predecesseur(minimum(x)), nullptr);
    EXPECT_EQ(predecesseur(maximum(x))->e, smallest + length - 2);

    const std::string listing = capture_stdout([&] { parcours_infixe(x); });
    EXPECT_EQ(listing.size(), 10 * 3 + 90 * 3 + 900 * 4 + 9000 * 5); // every element once
    EXPECT_EQ(listing.substr(0, 6), " 0  1 ");
    EXPECT_EQ(listing.substr(listing.size() - 5), "9999 ");

    // One node line per element, and a connector line above each left child.
    const std::string picture = capture_stdout([&] { afficher_arbre(x); });
    const auto lines = std::count(picture.begin(), picture.end(), '\n');
    EXPECT_EQ(lines, step > 0 ? 1 : 2 * length - 1) << name;

    vider(&x);
    EXPECT_EQ(x, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Chains,
                         Depth,
                         testing::Values(Chain{"ascending", 0, 1}, Chain{"descending", length - 1, -1}),
                         [](const testing::TestParamInfo<Chain> &c) { return std::string(c.param.name); });

} // namespace
