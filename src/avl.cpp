// The AVL tree: arbreB's tree with a height in each record, rebalanced by
// arbreB's rotations. Words in capitals are tracepoints, as in tree.cpp.
#include "avl.h"
#include "trace.h"

#include <cstdio>
#include <cstdlib>

namespace {

// What hauteur_avl and facteur_equilibre give, for the calls below, which
// the compiler inlines.
inline int hauteur_de(ab_t x)
{
    return x == nullptr ? 0 : reinterpret_cast<const noeud_avl_s *>(x)->h;
}

inline int facteur_de(ab_t x)
{
    return x == nullptr ? 0 : hauteur_de(x->gauche) - hauteur_de(x->droite);
}

// x's height from its children's stored ones.
inline int hauteur_des_fils(ab_t x)
{
    const int p = hauteur_de(x->gauche);
    const int q = hauteur_de(x->droite);
    return (p > q ? p : q) + 1;
}

} // namespace

int hauteur_avl(ab_t x)
{
    return hauteur_de(x);
}

int facteur_equilibre(ab_t x)
{
    return facteur_de(x);
}

namespace {

// A new unlinked leaf holding a, in a record with its height.
ab_t nouveau_noeud_avl(element_t a)
{
    auto *x = static_cast<noeud_avl_s *>(std::malloc(sizeof(noeud_avl_s)));
    if (x == nullptr) {
        std::perror("Echec malloc");
        std::exit(EXIT_FAILURE);
    }
    *x = noeud_avl_s{{a, nullptr, nullptr, nullptr}, 1};
    return CREE(&x->n);
}

// Rebalances x, of factor q (+2 or -2), then sets the heights of y's record
// and x's again. In a double rotation z's record (avl.h) keeps its height,
// k + 1 with k that of y's outer subtree, before and after.
void equilibrer(ab_t x, int q)
{
    ab_t y = SOIT(y, q > 0 ? x->gauche : x->droite);
    const int r = facteur_de(FACTEUR(y));
    using enum cas_t;
    const cas_t c = q > 0 ? (r < 0 ? gauche_droite : gauche_gauche) : (r > 0 ? droite_gauche : droite_droite);
    if (CAS(x, c) == gauche_droite)
        APPEL(rotation_gauche)(GAUCHE(x));
    else if (c == droite_gauche)
        APPEL(rotation_droite)(DROITE(x));
    if (q > 0)
        APPEL(rotation_droite)(x);
    else
        APPEL(rotation_gauche)(x);
    HAUTEUR(y) = hauteur_des_fils(y); // y's record, now on x's other side
    HAUTEUR(x) = hauteur_des_fils(x);
}

// From x, the parent of a new leaf, up: while the child that the climb
// leaves has grown to x's height p, x grows, unless its factor reaches +2
// or -2, where a rebalancing gives it back its height. Where the child
// stays lower, x's height stays too, and nothing above changes.
void remonter_insertion(ab_t x)
{
    for (int p = 1; p == hauteur_de(x); x = SOIT(x, VERS(x, parent))) {
        const int q = facteur_de(FACTEUR(x));
        if (q > 1 || q < -1) {
            APPEL(equilibrer)(x, q);
            return;
        }
        p = HAUTEUR(x) = p + 1;
        if (x->parent == nullptr)
            return;
    }
}

// From x, the parent of the record released, up: each height set again
// and each node of factor +2 or -2 rebalanced. Stops at the first node
// whose height comes out as it was, since nothing above it changes.
void remonter_suppression(ab_t x)
{
    for (;;) {
        const int h = hauteur_de(x);
        const int q = facteur_de(FACTEUR(x));
        if (q > 1 || q < -1)
            APPEL(equilibrer)(x, q);
        else if (hauteur_des_fils(x) != h)
            HAUTEUR(x) = hauteur_des_fils(x);
        if (hauteur_de(x) == h || x->parent == nullptr)
            return;
        x = SOIT(x, VERS(x, parent));
    }
}

} // namespace

void inserer_avl(ab_t *px, element_t a)
{
    ab_t y = SOIT(y, *px);
    if (y == nullptr) {
        RACINE(px) = APPEL(nouveau_noeud_avl)(a);
        return;
    }
    // Left while a is smaller, else right, with both links read so that the
    // choice compiles without a jump. Only the last node where the descent
    // turned right may hold a: parent, or its predecessor after a left turn.
    ab_t parent = nullptr;
    bool gauche = false;
    while (y != nullptr) {
        parent = SOIT(parent, y);
        gauche = comparer(a, COMPARE(y, a)->e) == 1;
        ab_t g = y->gauche;
        ab_t d = y->droite;
        y = SOIT(y, gauche ? g : d);
    }
    ab_t z = SOIT(z, gauche ? APPEL(predecesseur)(parent) : parent);
    if (z != nullptr && comparer(a, z->e) == 0)
        return;
    ab_t x = SOIT(x, APPEL(nouveau_noeud_avl)(a));
    LIEN(x, parent) = parent;
    if (gauche)
        LIEN(parent, gauche) = x;
    else
        LIEN(parent, droite) = x;
    APPEL(remonter_insertion)(parent);
}

void supprimer_avl(ab_t *px, ab_t y)
{
    if (y == nullptr)
        return;
    // The parent of the record that goes: the predecessor's, with two children.
    ab_t z = SOIT(z, VA(y)->gauche != nullptr && y->droite != nullptr ? APPEL(predecesseur)(y) : y);
    ab_t x = SOIT(x, z->parent);
    APPEL(supprimer)(px, y);
    if (x != nullptr)
        APPEL(remonter_suppression)(x);
}
