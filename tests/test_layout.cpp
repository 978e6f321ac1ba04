// The top-down layout: the properties it promises, checked on random
// trees, chains, extreme elements and the empty tree.
#include "layout.h"
#include "support.h"

#include <algorithm>
#include <climits>
#include <map>
#include <random>

namespace {

// One place per node in pre-order, a node before its left subtree and that before its right, plus
// the total width disposer returned.
struct Layout {
    std::vector<place_s> places;
    long width;
};

Layout lay_out(ab_t x)
{
    // disposer receives only a bare pointer, so the array must already hold one place per node.
    Layout l{std::vector<place_s>(static_cast<std::size_t>(cardinal(x))), 0};
    l.width = disposer(x, l.places.data());
    return l;
}

// Counts the parent links up to the root, independently of the layout: the root gives 0 and a null
// node -1.
int depth(ab_t n)
{
    int d = -1;
    for (; n != nullptr; n = n->parent)
        d++;
    return d;
}

// Widths are even, so halving is exact: a box 6 wide centred at 3 runs from 0 to 6.
long left_edge(const place_s &p)
{
    return p.abscisse - p.largeur / 2;
}

long right_edge(const place_s &p)
{
    return p.abscisse + p.largeur / 2;
}

// "" when every promise of the layout holds for x, else the first broken.
std::string layout_fault(ab_t x, const Layout &l)
{
    // Keyed by node, so a node placed twice leaves the map smaller than the element count.
    std::map<ab_t, std::size_t> index;
    for (std::size_t i = 0; i < l.places.size(); i++)
        index[l.places[i].x] = i;
    const std::vector<element_t> order = in_order(x);
    if (index.size() != order.size())
        return "not every node has one place";
    std::map<int, std::vector<const place_s *>> rows;
    long leftmost = LONG_MAX;
    long rightmost = LONG_MIN;
    // Walking in increasing order fills each row from left to right, which lets the overlap check
    // below compare neighbours only.
    for (element_t a : order) {
        const ab_t n = rechercher(x, a);
        const place_s &p = l.places[index.at(n)];
        const std::string at = "at " + std::to_string(a) + ": ";
        if ((p.parent < 0 ? nullptr : l.places[static_cast<std::size_t>(p.parent)].x) != n->parent)
            return at + "the parent's index";
        if (p.niveau != depth(n))
            return at + "the row is not the depth";
        // Two units per character, margins included: "-3" has 2 characters, so 2 * 2 + 4 = 8.
        if (p.largeur != 2 * static_cast<int>(std::to_string(a).size()) + 4)
            return at + "the box is not its label and a character on each side";
        const place_s *g = n->gauche != nullptr ? &l.places[index.at(n->gauche)] : nullptr;
        const place_s *d = n->droite != nullptr ? &l.places[index.at(n->droite)] : nullptr;
        // Comparing the sum with twice the centre avoids a division whose rounding would hide an
        // off-centre parent.
        if (g != nullptr && d != nullptr && g->abscisse + d->abscisse != 2 * p.abscisse)
            return at + "not centred between its children";
        // A lone child's box stays on its side of the parent's centre.
        if (g != nullptr && (d == nullptr ? right_edge(*g) >= p.abscisse : g->abscisse >= p.abscisse))
            return at + "the left child is not to the left";
        if (d != nullptr && (g == nullptr ? left_edge(*d) <= p.abscisse : d->abscisse <= p.abscisse))
            return at + "the right child is not to the right";
        rows[p.niveau].push_back(&p); // in order
        leftmost = std::min(leftmost, left_edge(p));
        rightmost = std::max(rightmost, right_edge(p));
    }
    for (const auto &[row, v] : rows)
        for (std::size_t k = 1; k < v.size(); k++)
            if (left_edge(*v[k]) - right_edge(*v[k - 1]) < ecart)
                return "row " + std::to_string(row) + ": the boxes of " + std::to_string(v[k - 1]->x->e) +
                       " and " + std::to_string(v[k]->x->e) + " overlap or touch";
    // Compact: the two subtrees of a node come as close as the gap allows
    // at their tightest depth.
    for (std::size_t i = 0; i < l.places.size(); i++) {
        const ab_t n = l.places[i].x;
        if (n->gauche == nullptr || n->droite == nullptr)
            continue;
        // Pre-order puts the left subtree right after its root and the right one after all of the
        // left. For 50, 20, 80 with i = 0, g is 1 and d is 2.
        const std::size_t g = i + 1;
        const std::size_t d = g + static_cast<std::size_t>(cardinal(n->gauche));
        std::map<int, long> right_of_g;
        // A fresh entry of 0 is harmless for the maximum on the other side, since the drawing must
        // start at 0, but would spoil a minimum. Hence each row here starts from a real edge
        // through emplace.
        std::map<int, long> left_of_d;
        for (std::size_t k = g; k < d; k++)
            right_of_g[l.places[k].niveau] =
                std::max(right_of_g[l.places[k].niveau], right_edge(l.places[k]));
        for (std::size_t k = d; k < d + static_cast<std::size_t>(cardinal(n->droite)); k++)
            if (auto [at, fresh] = left_of_d.emplace(l.places[k].niveau, left_edge(l.places[k])); !fresh)
                at->second = std::min(at->second, left_edge(l.places[k]));
        // Only rows present in both subtrees count. The two children share a row, so at least one
        // gap is always measured.
        long tightest = LONG_MAX;
        for (const auto &[row, edge] : left_of_d)
            if (right_of_g.contains(row))
                tightest = std::min(tightest, edge - right_of_g[row]);
        // One extra unit is allowed because the children's centres must have an even sum for the
        // parent to sit on a whole number. Boxes 6 and 8 wide at the exact gap have centres 3 and
        // 10 + ecart, whose sum is odd when ecart is even.
        if (tightest > ecart + 1)
            return "below " + std::to_string(n->e) + ": subtrees " + std::to_string(tightest) + " apart";
    }
    // An empty tree leaves both extremes at their starting values, so it is exempt.
    if (!order.empty() && (leftmost != 0 || rightmost != l.width))
        return "the drawing does not span 0 to its width";
    return "";
}

testing::AssertionResult laid_out_well(ab_t x)
{
    const std::string fault = layout_fault(x, lay_out(x));
    if (fault.empty())
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << fault << " in " << shape(x);
}

TEST(Layout, TheEmptyTreeHasNoWidth)
{
    // The zeroed element gives disposer a valid array and shows afterwards that nothing was
    // written to it.
    place_s none[1] = {};
    EXPECT_EQ(disposer(nullptr, none), 0);
    EXPECT_EQ(none[0].x, nullptr);
}

TEST_F(TreeTest, LayoutKeepsItsPromisesOnRandomTrees)
{
    // A fixed seed and plain remainders, rather than a standard distribution, give the same trees
    // with every standard library.
    std::mt19937 gen(1984);
    for (int tree = 0; tree < 300; tree++) {
        const int n = static_cast<int>(gen() % 120);
        // A small range produces many duplicates, and subtracting a third of it brings in negative
        // labels: a range of 10 gives keys from -3 to 6.
        const int range = 1 + static_cast<int>(gen() % 2000);
        for (int i = 0; i < n; i++)
            inserer(&x, static_cast<element_t>(gen() % static_cast<unsigned>(range)) - range / 3);
        ASSERT_TRUE(laid_out_well(x));
        vider(&x);
    }
}

TEST_F(TreeTest, LayoutKeepsItsPromisesOnChainsAndExtremes)
{
    const std::vector<std::vector<element_t>> trees = {
        {7},
        {INT_MIN, INT_MAX, 0, -1, 1},
        {0, INT_MIN, INT_MAX},
        {5, -2147483647, 2147483646, -3, 1000000000},
    };
    for (const auto &v : trees) {
        build(v);
        EXPECT_TRUE(laid_out_well(x));
        vider(&x);
    }
    // A chain each way, and a zigzag, down to the interpreter's deepest.
    for (int kind = 0; kind < 3; kind++) {
        // The zigzag inserts 0, 20000, 1, 19999, 2 and so on. Each key falls between the two
        // before it, so the path turns at every step and the height equals the number of keys.
        for (int i = 0; i < 10000; i++)
            inserer(&x, kind == 0 ? i : kind == 1 ? -i : (i % 2 == 0 ? i / 2 : 20000 - i / 2));
        EXPECT_EQ(hauteur(x), 10000);
        EXPECT_TRUE(laid_out_well(x)) << kind;
        vider(&x);
    }
}

// The subtree of places[i]: its places are the next size, in pre-order.
std::vector<long> relative(const Layout &l, std::size_t i, std::size_t size)
{
    // Offsets from the subtree's own root, so two copies compare equal wherever they stand in the
    // drawing.
    std::vector<long> v;
    for (std::size_t k = i; k < i + size; k++)
        v.push_back(l.places[k].abscisse - l.places[i].abscisse);
    return v;
}

// The shape of x with each label's width: what decides its layout.
std::string outline(ab_t x)
{
    if (x == nullptr)
        return "";
    // The brackets keep a left child distinct from a right one: 50 over 20 gives ((2)2), 50 over
    // 80 gives (2(2)).
    std::string s = "(";
    s.append(outline(x->gauche)).append(std::to_string(std::to_string(x->e).size()));
    return s.append(outline(x->droite)).append(")");
}

TEST_F(TreeTest, LayoutDrawsIdenticalSubtreesAlike)
{
    std::mt19937 gen(7);
    // Counts the comparisons made, so that the test cannot pass for want of repeated subtrees.
    int pairs = 0;
    for (int tree = 0; tree < 200; tree++) {
        for (int i = 0, n = static_cast<int>(gen() % 200); i < n; i++)
            inserer(&x, static_cast<element_t>(gen() % 1000));
        const Layout l = lay_out(x);
        std::map<std::string, std::size_t> first; // outline -> place
        for (std::size_t i = 0; i < l.places.size(); i++) {
            const ab_t n = l.places[i].x;
            const auto size = static_cast<std::size_t>(cardinal(n));
            if (size < 3)
                continue;
            // emplace keeps the first subtree with a given outline, and later ones are compared
            // with that one.
            const auto [seen, fresh] = first.emplace(outline(n), i);
            if (!fresh) {
                EXPECT_EQ(relative(l, seen->second, size), relative(l, i, size)) << outline(n);
                pairs++;
            }
        }
        vider(&x);
    }
    EXPECT_GT(pairs, 50);
}

// Inserting 999 - a for each a, in the same order, builds the mirror image,
// with labels of the same widths when every a lies in 100..899.
TEST_F(TreeTest, LayoutDrawsAMirrorImageAsAMirrorImage)
{
    std::mt19937 gen(11);
    for (int tree = 0; tree < 200; tree++) {
        // Separate from the fixture's x, so the loop clears it itself.
        ab_t mirror = nullptr;
        for (int i = 0, n = static_cast<int>(gen() % 150); i < n; i++) {
            const auto a = static_cast<element_t>(100 + gen() % 800);
            inserer(&x, a);
            inserer(&mirror, 999 - a);
        }
        const Layout l = lay_out(x);
        const Layout m = lay_out(mirror);
        ASSERT_EQ(l.width, m.width);
        // Filed under the original key, since 999 - (999 - a) is a. Reflection then turns a centre
        // c into width - c: 5 in a width of 40 becomes 35.
        std::map<element_t, long> across;
        for (const place_s &p : m.places)
            across[999 - p.x->e] = p.abscisse;
        for (const place_s &p : l.places)
            ASSERT_EQ(p.abscisse, l.width - across.at(p.x->e)) << p.x->e << " in " << shape(x);
        vider(&mirror);
        vider(&x);
    }
}

TEST_F(TreeTest, LayoutOfTwoLeavesIsTheirBoxesAndAGap)
{
    // In pre-order the places are 50, 20, 80. Each box is 2 * 2 + 4 = 8 wide, so the width is two
    // boxes and the gap, with the root at its middle.
    build({50, 20, 80});
    const Layout l = lay_out(x);
    ASSERT_EQ(l.places.size(), 3U);
    EXPECT_EQ(left_edge(l.places[2]) - right_edge(l.places[1]), ecart);
    EXPECT_EQ(l.width, 2 * 8 + ecart);
    EXPECT_EQ(l.places[0].abscisse, l.width / 2);
}

} // namespace
