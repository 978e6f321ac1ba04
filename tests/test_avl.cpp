// The AVL tree: each rebalancing case on insertion and removal with the
// shape it leaves, the stored heights, the seed's operations on it, and long
// random runs beside a std::set.
#include "allocation.h"
#include "layout.h"
#include "support.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>
#include <tuple>
#include <vector>

namespace {

class Avl : public testing::Test {
protected:
    ab_t x = nullptr;
    void build(const std::vector<element_t> &v)
    {
        for (element_t a : v)
            inserer_avl(&x, a);
    }
    void remove(element_t a) { supprimer_avl(&x, rechercher(x, a)); }
    void TearDown() override { vider(&x); }
};

// Each tree starts as built from order with no rebalancing (its shape is
// before); then a is inserted or removed, and the root record stays on top.
struct Case {
    const char *name;
    std::vector<element_t> order;
    const char *before;
    element_t a;
    const char *after;
    friend void PrintTo(const Case &c, std::ostream *o) { *o << c.name; }
};

std::string case_name(const testing::TestParamInfo<Case> &p)
{
    return p.param.name;
}

class AvlCase : public Avl, public testing::WithParamInterface<Case> {
protected:
    void SetUp() override
    {
        build(GetParam().order);
        ASSERT_EQ(shape(x), GetParam().before);
        ASSERT_EQ(avl_fault(x), "");
    }
};

using InsertionCase = AvlCase;

TEST_P(InsertionCase, RebalancesTheFirstNodeOutOfBalance)
{
    ab_t root = x;
    inserer_avl(&x, GetParam().a);
    EXPECT_EQ(shape(x), GetParam().after);
    EXPECT_EQ(avl_fault(x), "");
    EXPECT_EQ(x, root);
}

INSTANTIATE_TEST_SUITE_P(
    AvlInsertion,
    InsertionCase,
    testing::Values(
        Case{"gauche_gauche", {50, 30, 70, 20, 40}, "50(30(20,40),70)", 10, "30(20(10,),50(40,70))"},
        Case{"gauche_droite", {50, 30, 70, 20, 40}, "50(30(20,40),70)", 35, "40(30(20,35),50(,70))"},
        Case{"droite_droite", {50, 30, 70, 60, 80}, "50(30,70(60,80))", 90, "70(50(30,60),80(,90))"},
        Case{"droite_gauche", {50, 30, 70, 60, 80}, "50(30,70(60,80))", 55, "60(50(30,55),70(,80))"},
        // Below the root: the grandparent of the new leaf.
        Case{"below_the_root", {50, 30, 70, 20, 80}, "50(30(20,),70(,80))", 10, "50(20(10,30),70(,80))"}),
    case_name);

using RemovalCase = AvlCase;

TEST_P(RemovalCase, RebalancesOnTheWayUp)
{
    ab_t root = x;
    remove(GetParam().a);
    EXPECT_EQ(shape(x), GetParam().after);
    EXPECT_EQ(avl_fault(x), "");
    EXPECT_EQ(x, root);
}

INSTANTIATE_TEST_SUITE_P(
    AvlRemoval,
    RemovalCase,
    testing::Values(
        Case{"gauche_gauche",
             {50, 30, 70, 20, 40, 80, 10},
             "50(30(20(10,),40),70(,80))",
             80,
             "30(20(10,),50(40,70))"},
        // The left child's factor 0 is gauche-gauche too: one rotation.
        Case{"gauche_gauche_even", {50, 30, 70, 20, 40}, "50(30(20,40),70)", 70, "30(20,50(40,))"},
        Case{"gauche_droite",
             {50, 30, 70, 20, 40, 80, 35},
             "50(30(20,40(35,)),70(,80))",
             80,
             "40(30(20,35),50(,70))"},
        Case{"droite_droite",
             {50, 30, 70, 20, 60, 80, 90},
             "50(30(20,),70(60,80(,90)))",
             20,
             "70(50(30,60),80(,90))"},
        Case{"droite_droite_even", {50, 30, 70, 60, 80}, "50(30,70(60,80))", 30, "70(50(,60),80)"},
        Case{"droite_gauche",
             {50, 30, 70, 20, 60, 80, 65},
             "50(30(20,),70(60(,65),80))",
             20,
             "60(50(30,),70(65,80))"},
        // 50 takes 40, its predecessor, whose parent 30 is left with a
        // left subtree of height 2: gauche-droite at 30.
        Case{"at_the_predecessors_parent",
             {50, 30, 70, 20, 40, 60, 80, 25, 90},
             "50(30(20(,25),40),70(60,80(,90)))",
             50,
             "40(25(20,30),70(60,80(,90)))"},
        // A smallest tree of height 5: removing 12 rebalances 11, then the
        // root.
        Case{"twice_to_the_root",
             {8, 5, 11, 3, 7, 10, 12, 2, 4, 6, 9, 1},
             "8(5(3(2(1,),4),7(6,)),11(10(9,),12))",
             12,
             "5(3(2(1,),4),8(7(6,),10(9,11)))"}),
    case_name);

TEST_F(Avl, RemovingTheRootHandsOverOrKeepsItsRecord)
{
    build({1, 2});
    ab_t two = x->droite;
    remove(1);
    EXPECT_EQ(x, two);
    EXPECT_EQ(x->parent, nullptr);
    EXPECT_EQ(avl_fault(x), "");

    remove(2);
    EXPECT_EQ(x, nullptr);

    // With two children the root record stays and takes its predecessor.
    build({2, 1, 3});
    ab_t root = x;
    remove(2);
    EXPECT_EQ(x, root);
    EXPECT_EQ(shape(x), "1(,3)");
    EXPECT_EQ(avl_fault(x), "");
}

TEST_F(Avl, RemovingNothingOrAnAbsentKeyChangesNothing)
{
    build({50, 30, 70, 20});
    const auto before = snapshot(x);
    supprimer_avl(&x, nullptr);
    remove(40);
    EXPECT_EQ(snapshot(x), before);
    EXPECT_EQ(avl_fault(x), "");
}

TEST_F(Avl, EmptyTreeHasHeightAndFactorZero)
{
    EXPECT_EQ(hauteur_avl(nullptr), 0);
    EXPECT_EQ(facteur_equilibre(nullptr), 0);
    build({2});
    EXPECT_EQ(hauteur_avl(x), 1);
    EXPECT_EQ(facteur_equilibre(x), 0);
    build({1});
    EXPECT_EQ(hauteur_avl(x), 2);
    EXPECT_EQ(facteur_equilibre(x), 1);
    build({3, 4});
    EXPECT_EQ(hauteur_avl(x), 3);
    EXPECT_EQ(facteur_equilibre(x), -1);
}

// 2^k - 1 sorted keys, either way, make the perfect tree of height k.
TEST_F(Avl, SortedKeysMakeAPerfectTree)
{
    for (int k = 1; k <= 12; k++)
        for (bool up : {true, false}) {
            const int n = (1 << k) - 1;
            for (int i = 0; i < n; i++)
                inserer_avl(&x, up ? i : n - 1 - i);
            EXPECT_EQ(avl_fault(x), "") << k;
            EXPECT_EQ(cardinal(x), n) << k;
            EXPECT_EQ(hauteur(x), k) << k;
            EXPECT_EQ(x->e, n / 2) << k;
            vider(&x);
        }
}

TEST_F(Avl, DuplicateChangesNothingAndAllocatesNothing)
{
    build({5, 2, 8, 1});
    const auto before = snapshot(x);
    const long allocations = allocation::allocations();
    build({5, 2, 8, 1});
    EXPECT_EQ(allocation::allocations(), allocations);
    EXPECT_EQ(snapshot(x), before);
}

// Each new element is one record with room for its height, released by
// the seed's supprimer and vider.
TEST_F(Avl, EachElementIsOneRecordThatTheSeedReleases)
{
    const long allocations = allocation::allocations();
    const long releases = allocation::releases();
    build(ten);
    EXPECT_EQ(allocation::allocations() - allocations, 10);
    remove(5);
    EXPECT_EQ(allocation::releases() - releases, 1);
    vider(&x);
    EXPECT_EQ(allocation::releases() - releases, 10);
}

// The seed's queries, walks and picture read an AVL tree as any other.
TEST_F(Avl, SeedsOperationsReadIt)
{
    build(ten);
    EXPECT_EQ(shape(x), "4(2(1(0,),3),6(5,8(7,9)))");
    EXPECT_EQ(hauteur(x), hauteur_avl(x));
    EXPECT_EQ(capture_stdout([&] { parcours_infixe(x); }), " 0  1  2  3  4  5  6  7  8  9 ");
    EXPECT_EQ(capture_stdout([&] { parcours_largeur(x); }), " 4  2  6  1  3  5  8  0  7  9 ");
    EXPECT_EQ(capture_stdout([&] { afficher_arbre(x); }), expected_picture(x));
    EXPECT_EQ(predecesseur(rechercher(x, 5)), rechercher(x, 4));
    EXPECT_EQ(minimum(x)->e, 0);
    EXPECT_EQ(maximum(x)->e, 9);

    // Laid out as the seed's tree of the same shape, built in pre-order.
    ab_t seed = nullptr;
    for (element_t a : {4, 2, 1, 0, 3, 6, 5, 8, 7, 9})
        inserer(&seed, a);
    ASSERT_EQ(shape(seed), shape(x));
    std::vector<place_s> avl_places(10);
    std::vector<place_s> seed_places(10);
    EXPECT_EQ(disposer(x, avl_places.data()), disposer(seed, seed_places.data()));
    for (std::size_t i = 0; i < 10; i++) {
        const place_s &p = avl_places[i];
        const place_s &q = seed_places[i];
        EXPECT_EQ(std::tie(p.x->e, p.parent, p.niveau, p.largeur, p.abscisse),
                  std::tie(q.x->e, q.parent, q.niveau, q.largeur, q.abscisse))
            << i;
    }
    vider(&seed);
}

using AvlDeathTest = Avl;

TEST_F(AvlDeathTest, FailedAllocationReportsAndExits)
{
    build({2, 1});
    EXPECT_EXIT(
        {
            allocation::fail_at(1);
            inserer_avl(&x, 3);
        },
        testing::ExitedWithCode(EXIT_FAILURE),
        std::string("^Echec malloc: ") + std::strerror(ENOMEM) + "\n$");
}

// Every stored height of x set to its recount.
void set_true_heights(ab_t x)
{
    if (x == nullptr)
        return;
    set_true_heights(x->gauche);
    set_true_heights(x->droite);
    reinterpret_cast<noeud_avl_s *>(x)->h = hauteur(x);
}

// The checks that the random runs rely on find each kind of fault.
TEST_F(Avl, ChecksFindWrongHeightsAndImbalance)
{
    build({2, 1, 3});
    auto *root = reinterpret_cast<noeud_avl_s *>(x);
    root->h = 3;
    EXPECT_EQ(avl_fault(x), "the stored height of 2 is 3, not 2");
    root->h = 2;
    EXPECT_EQ(avl_fault(x), "");

    // The seed's rotations, outside the AVL's contract, unbalance it.
    vider(&x);
    build({1, 2, 3});
    rotation_gauche(x);
    EXPECT_EQ(shape(x), "3(2(1,),)");
    EXPECT_EQ(avl_fault(x), "the stored height of 2 is 1, not 2");
    set_true_heights(x);
    EXPECT_EQ(avl_fault(x), "3 has the factor 2");

    // A chain of four is over the bound, though its top's factor is -1.
    vider(&x);
    build({2, 1, 3, 4});
    rotation_droite(x);
    EXPECT_EQ(shape(x), "1(,2(,3(,4)))");
    set_true_heights(x);
    EXPECT_EQ(avl_fault(x), "the height 4 is over the bound for 4 nodes");
}

// Random insertions and removals beside a std::set. After each one, the
// paths to its key and to the key's neighbours are checked; the whole tree
// when the operations since the last whole check reach half its size, so
// that whole checks cost O(log n) an operation.
struct Random {
    const char *name;
    std::uint32_t seed;
    element_t range; // keys in [0, range)
    int steps;
    int insert_share;  // in 100, in the first half; 100 minus it in the second
    int clear_every;   // a clearing, then the rebuilding of its keys; 0: none
    std::size_t reach; // the size that the tree must reach
    friend void PrintTo(const Random &r, std::ostream *o) { *o << r.name; }
};

class AvlRandom : public testing::TestWithParam<Random> {};

TEST_P(AvlRandom, AgreesWithTheModelAndStaysBalanced)
{
    const Random r = GetParam();
    std::mt19937 gen(r.seed);
    std::uniform_int_distribution<element_t> key(0, r.range - 1);
    std::uniform_int_distribution<int> percent(0, 99);
    Model model(Kind::avl);
    std::size_t since = 0;
    std::size_t largest = 0;
    for (int i = 0; i < r.steps; i++) {
        const int share = i < r.steps / 2 ? r.insert_share : 100 - r.insert_share;
        const int draw = percent(gen);
        const element_t a = key(gen);
        // Removals by key, which may miss, and of the nearest node, which
        // may not; now and then a search or a removal of the root.
        Operation op = draw == 0       ? Operation::search
                       : draw == 1     ? Operation::remove_root
                       : draw < share  ? Operation::insert
                       : draw % 2 == 0 ? Operation::remove_key
                                       : Operation::remove;
        if (r.clear_every != 0 && i % r.clear_every == r.clear_every - 1)
            op = Operation::clear;
        else if (r.clear_every != 0 && i % r.clear_every == 0 && i > 0)
            op = Operation::rebuild;
        const auto replay = [&] {
            return testing::Message() << "replay: seed " << r.seed << ", step " << i << ", key " << a;
        };
        ASSERT_EQ(model.apply_near(op, a), "") << replay();
        if (++since > model.size() / 2) {
            ASSERT_EQ(model.check(false), "") << replay();
            since = 0;
        }
        largest = std::max(largest, model.size());
    }
    EXPECT_EQ(model.check(model.size() < 5000), "");
    const auto &c = model.counts();
    EXPECT_GT(c.leaves, 0);
    EXPECT_GT(c.one_child, 0);
    EXPECT_GT(c.two_children, 0);
    EXPECT_GT(c.roots, 0);
    EXPECT_GT(c.absent, 0);
    EXPECT_GE(largest, r.reach);
}

// A million operations in all: a few keys, where removals reach the root
// often; a thousand, cleared and rebuilt in sorted runs; a wide range, the
// tree growing past 100,000 nodes, then shrinking.
INSTANTIATE_TEST_SUITE_P(Seeds,
                         AvlRandom,
                         testing::Values(Random{"few_keys", 1, 16, 400000, 50, 1000, 10},
                                         Random{"thousand_keys", 20261222, 1000, 300000, 50, 20000, 300},
                                         Random{"growing_and_shrinking", 77, 1 << 20, 300000, 85, 0, 100000}),
                         [](const testing::TestParamInfo<Random> &p) { return std::string(p.param.name); });

} // namespace
