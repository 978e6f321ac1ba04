#include "outils.h"

namespace {

class Rotation : public ArbreTest {
protected:
    void SetUp() override { construit(dix); }
};

TEST_F(Rotation, RightRotationOfTheDemonstration)
{
    supprimer(&x, rechercher(x, 6));
    supprimer(&x, rechercher(x, 5));
    ab_t y = rechercher(x, 2);
    ab_t un = y->gauche;
    ab_t zero = un->gauche;
    ab_t trois = y->droite;
    ab_t haut = y->parent;

    rotation_droite(y);

    EXPECT_EQ(y->e, 1);
    EXPECT_EQ(y->parent, haut);
    EXPECT_EQ(haut->gauche, y);
    EXPECT_EQ(y->gauche, zero);
    EXPECT_EQ(zero->parent, y);
    EXPECT_EQ(y->droite, un);
    EXPECT_EQ(un->e, 2);
    EXPECT_EQ(un->parent, y);
    EXPECT_EQ(un->gauche, nullptr);
    EXPECT_EQ(un->droite, trois);
    EXPECT_EQ(trois->parent, un);
    EXPECT_EQ(forme(x), "4(1(0,2(,3)),7(,9(8,)))");
}

// The handle is not passed: the root record must stay the top of the tree.
TEST_F(Rotation, AtTheRootKeepsTheRootRecordOnTop)
{
    ab_t sept = rechercher(x, 7);
    rotation_gauche(x);
    EXPECT_EQ(x->e, 7);
    EXPECT_EQ(x->droite->e, 9);
    EXPECT_EQ(x->gauche, sept);
    EXPECT_EQ(sept->e, 5);
    EXPECT_EQ(forme(x), "7(5(2(1(0,),4(3,)),6),9(8,))");
    EXPECT_TRUE(arbre_valide(x));
}

TEST_F(Rotation, WithEmptyOuterSubtreesSetsNoParentForThem)
{
    vider(&x);
    construit({2, 1});
    ab_t un = x->gauche;
    rotation_droite(x);
    EXPECT_EQ(x->e, 1);
    EXPECT_EQ(x->gauche, nullptr);
    EXPECT_EQ(x->droite, un);
    EXPECT_EQ(un->e, 2);
    EXPECT_EQ(un->gauche, nullptr);
    EXPECT_EQ(un->droite, nullptr);
    EXPECT_TRUE(arbre_valide(x));
}

// At every node that has the child needed: order, links and the listing
// hold, and the opposite rotation restores every record and link.
TEST_F(Rotation, EachWayIsUndoneByTheOther)
{
    const struct {
        void (*aller)(ab_t);
        void (*retour)(ab_t);
        bool (*possible)(ab_t);
    } sens[] = {
        {rotation_droite, rotation_gauche, [](ab_t n) { return n->gauche != nullptr; }},
        {rotation_gauche, rotation_droite, [](ab_t n) { return n->droite != nullptr; }},
    };
    const auto liste = elements(x);
    for (const auto &s : sens)
        for (element_t a : dix) {
            ab_t y = rechercher(x, a);
            if (!s.possible(y))
                continue;
            const auto avant = releve(x);
            s.aller(y);
            EXPECT_TRUE(arbre_valide(x)) << a;
            EXPECT_EQ(elements(x), liste) << a;
            s.retour(y);
            EXPECT_EQ(releve(x), avant) << a;
        }
}

TEST_F(Rotation, WithoutTheNeededChildChangesNothing)
{
    const auto avant = releve(x);
    const std::pair<void (*)(ab_t), element_t> cas[] = {
        {rotation_droite, 3},
        {rotation_gauche, 3}, // a leaf
        {rotation_droite, 8},
        {rotation_gauche, 0}, // a leaf
        {rotation_gauche, 1},
        {rotation_gauche, 4}, // a left child only
    };
    for (const auto &[rotation, a] : cas)
        rotation(rechercher(x, a));
    rotation_droite(nullptr);
    rotation_gauche(nullptr);
    EXPECT_EQ(releve(x), avant);
}

} // namespace
