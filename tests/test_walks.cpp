// The pre-order, post-order and level-order walks, against the same orders
// computed from the links with an explicit stack or queue.
#include "support.h"

#include <algorithm>
#include <deque>
#include <random>

namespace {

// Each node, then the subtrees in the order that the stack gives: the left
// one first, or the right one first.
std::vector<element_t> node_first(ab_t x, bool left_first)
{
    std::vector<element_t> v;
    std::vector<ab_t> stack = {x};
    while (!stack.empty()) {
        ab_t n = stack.back();
        stack.pop_back();
        if (n == nullptr)
            continue;
        v.push_back(n->e);
        stack.push_back(left_first ? n->droite : n->gauche);
        stack.push_back(left_first ? n->gauche : n->droite);
    }
    return v;
}

std::vector<element_t> preorder(ab_t x)
{
    return node_first(x, true);
}

// Node, right, left, reversed.
std::vector<element_t> postorder(ab_t x)
{
    std::vector<element_t> v = node_first(x, false);
    std::reverse(v.begin(), v.end());
    return v;
}

std::vector<element_t> level_order(ab_t x)
{
    std::vector<element_t> v;
    std::deque<ab_t> queue = {x};
    while (!queue.empty()) {
        ab_t n = queue.front();
        queue.pop_front();
        if (n == nullptr)
            continue;
        v.push_back(n->e);
        queue.push_back(n->gauche);
        queue.push_back(n->droite);
    }
    return v;
}

std::string fields(const std::vector<element_t> &v)
{
    std::string s;
    for (element_t a : v) {
        char field[16];
        std::snprintf(field, sizeof field, "%2d ", a);
        s += field;
    }
    return s;
}

// A walk, the test's own version of it, and its order for the
// demonstration's first tree. (cppcheck does not follow GetParam() to the
// uses of two of the members.)
struct Walk {
    const char *name; // cppcheck-suppress unusedStructMember
    void (*walk)(ab_t);
    std::vector<element_t> (*expected)(ab_t);
    std::vector<element_t> ten; // cppcheck-suppress unusedStructMember
};

const Walk walks[] = {
    {"parcours_prefixe", parcours_prefixe, preorder, {5, 2, 1, 0, 4, 3, 7, 6, 9, 8}},
    {"parcours_postfixe", parcours_postfixe, postorder, {0, 1, 3, 4, 2, 6, 8, 9, 7, 5}},
    {"parcours_largeur", parcours_largeur, level_order, {5, 2, 7, 1, 4, 6, 9, 0, 3, 8}},
};

class Walks : public TreeTest, public testing::WithParamInterface<Walk> {
protected:
    const Walk &w = GetParam();
    std::string written() const
    {
        return capture_stdout([this] { w.walk(x); });
    }
    // The test's own walk of x.
    std::string expected() const { return fields(w.expected(x)); }
};

std::string walk_name(const testing::TestParamInfo<Walk> &info)
{
    return info.param.name;
}

TEST_P(Walks, TheDemonstrationsTree)
{
    build(ten);
    const std::string known = fields(w.ten);
    EXPECT_EQ(written(), known);
    EXPECT_EQ(expected(), known) << "the test's own walk";
}

TEST_P(Walks, EmptySingleAndChains)
{
    EXPECT_EQ(written(), "");
    build({7});
    EXPECT_EQ(written(), " 7 ");
    for (const int step : {1, -1}) {
        vider(&x);
        for (element_t a = 0; a < 300; a++)
            inserer(&x, step * a);
        EXPECT_EQ(written(), expected()) << step;
    }
}

// Random trees, shaped by insertions, removals and rotations.
TEST_P(Walks, RandomTrees)
{
    std::mt19937 gen(7);
    for (int tree = 0; tree < 200; tree++) {
        vider(&x);
        const int n = std::uniform_int_distribution<int>(1, 120)(gen);
        for (int i = 0; i < n; i++) {
            const element_t a = std::uniform_int_distribution<element_t>(-50, 150)(gen);
            switch (std::uniform_int_distribution<int>(0, 5)(gen)) {
            case 0:
                supprimer(&x, rechercher(x, a));
                break;
            case 1:
                rotation_droite(rechercher(x, a));
                break;
            case 2:
                rotation_gauche(rechercher(x, a));
                break;
            default:
                inserer(&x, a);
            }
        }
        ASSERT_EQ(written(), expected()) << shape(x);
    }
}

INSTANTIATE_TEST_SUITE_P(Module, Walks, testing::ValuesIn(walks), walk_name);

TEST(Walks, ALevelOnItsOwn)
{
    ab_t x = nullptr;
    for (element_t a : ten)
        inserer(&x, a);
    const std::string levels[] = {"", " 5 ", " 2  7 ", " 1  4  6  9 ", " 0  3  8 ", ""};
    for (int p = 0; p <= 5; p++)
        EXPECT_EQ(capture_stdout([&] { parcours_niveau(x, p); }), levels[p]) << p;
    vider(&x);
    EXPECT_EQ(capture_stdout([&] { parcours_niveau(x, 1); }), "");
}

} // namespace
