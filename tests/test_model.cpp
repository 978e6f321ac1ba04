// Long random sequences of operations, checked after every step against a
// std::set model, the structural invariants and an independent picture.
#include "support.h"

#include <climits>
#include <random>

namespace {

struct Scenario {
    const char *name;
    std::uint32_t seed;
    element_t range; // keys in [0, range), or the whole range when 0
    int steps;
    friend void PrintTo(const Scenario &s, std::ostream *o) { *o << s.name; }
};

class RandomOperations : public testing::TestWithParam<Scenario> {};

TEST_P(RandomOperations, AgreeWithTheModel)
{
    const Scenario s = GetParam();
    std::mt19937 gen(s.seed);
    // Weights of insert, search, remove, remove_root, rotate_right,
    // rotate_left, round_trip, clear, rebuild.
    std::discrete_distribution<int> operation({30, 15, 15, 4, 10, 10, 8, 1, 1});
    std::uniform_int_distribution<element_t> key(s.range == 0 ? INT_MIN : 0,
                                                 s.range == 0 ? INT_MAX : s.range - 1);
    Model model;
    for (int i = 0; i < s.steps; i++) {
        const auto op = static_cast<Operation>(operation(gen));
        const element_t a = key(gen);
        ASSERT_EQ(model.apply(op, a), "") << "replay: seed " << s.seed << ", step " << i << ", operation "
                                          << static_cast<int>(op) << ", key " << a;
    }
    const auto &c = model.counts();
    EXPECT_GT(c.leaves, 0);
    EXPECT_GT(c.one_child, 0);
    EXPECT_GT(c.two_children, 0);
    EXPECT_GT(c.roots, 0);
    EXPECT_GT(c.rotations, 0);
    EXPECT_GT(c.clearings, 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds,
                         RandomOperations,
                         testing::Values(Scenario{"small_keys_1", 1, 24, 6000},
                                         Scenario{"small_keys_2", 20261222, 24, 6000},
                                         Scenario{"small_keys_3", 77, 200, 6000},
                                         Scenario{"large_keys_1", 2, 0, 3000},
                                         Scenario{"large_keys_2", 4242, 0, 3000}),
                         [](const testing::TestParamInfo<Scenario> &p) { return std::string(p.param.name); });

} // namespace
