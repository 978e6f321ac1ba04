// The tree's operations. A word in capitals marks the step that its line
// takes, for whoever listens to the traced build (trace.h); in the plain
// library it is the expression it wraps, and nothing else.
#include "arbreB.h"
#include "trace.h"

#include <cstdio>
#include <cstdlib>

// Never returns null: a failed malloc ends the program, so inserer links the record without
// testing it. All links start null; the caller sets parent.
ab_t nouveau_noeud(element_t a)
{
    ab_t x = static_cast<ab_t>(std::malloc(sizeof(noeud_s)));
    if (x == nullptr) {
        std::perror("Echec malloc");
        std::exit(EXIT_FAILURE);
    }
    *x = noeud_s{a, nullptr, nullptr, nullptr};
    return CREE(x);
}

// A comparison of 1 sends a to the left, as in rechercher. An element already present returns
// before any allocation, so no duplicate enters. *px is written only when the tree was empty.
void inserer(ab_t *px, element_t a)
{
    ab_t y = SOIT(y, *px);
    if (y == nullptr) {
        RACINE(px) = APPEL(nouveau_noeud)(a);
        return;
    }
    ab_t parent = nullptr;
    int cote = 0;
    for (; y != nullptr; y = SOIT(y, cote == 1 ? VERS(y, gauche) : VERS(y, droite))) {
        parent = SOIT(parent, y);
        cote = SOIT(cote, comparer(a, COMPARE(y, a)->e));
        if (cote == 0)
            return;
    }
    ab_t x = SOIT(x, APPEL(nouveau_noeud)(a));
    LIEN(x, parent) = parent;
    if (cote == 1)
        LIEN(parent, gauche) = x;
    else
        LIEN(parent, droite) = x;
}

void parcours_infixe(ab_t x)
{
    if (x == nullptr)
        return;
    APPEL(parcours_infixe)(GAUCHE(x));
    affiche_element(ECRIT(x)->e);
    APPEL(parcours_infixe)(DROITE(x));
}

void parcours_prefixe(ab_t x)
{
    if (x == nullptr)
        return;
    affiche_element(ECRIT(x)->e);
    APPEL(parcours_prefixe)(GAUCHE(x));
    APPEL(parcours_prefixe)(DROITE(x));
}

void parcours_postfixe(ab_t x)
{
    if (x == nullptr)
        return;
    APPEL(parcours_postfixe)(GAUCHE(x));
    APPEL(parcours_postfixe)(DROITE(x));
    affiche_element(ECRIT(x)->e);
}

// p counts down to the level wanted: from the root with p = 2, both children are reached with p =
// 1 and printed. A level deeper than the tree prints nothing.
void parcours_niveau(ab_t x, int p)
{
    if (x == nullptr)
        return;
    if (p == 1) {
        affiche_element(ECRIT(x)->e);
        return;
    }
    APPEL(parcours_niveau)(GAUCHE(x), p - 1);
    APPEL(parcours_niveau)(DROITE(x), p - 1);
}

// Each level is a new descent from the root, which spares a queue but passes the upper records
// again. An empty tree has height 0, so the loop does not run.
void parcours_largeur(ab_t x)
{
    for (int p = SOIT(p, 1), h = SOIT(h, APPEL(hauteur)(x)); p <= h; p = SOIT(p, p + 1))
        APPEL(parcours_niveau)(x, p);
}

ab_t rechercher(ab_t x, element_t a)
{
    if (x == nullptr)
        return REND(x);
    switch (comparer(a, COMPARE(x, a)->e)) {
    case 0:
        return REND(x);
    case 1:
        return APPEL(rechercher)(GAUCHE(x), a);
    default:
        return APPEL(rechercher)(DROITE(x), a);
    }
}

ab_t minimum(ab_t x)
{
    if (x == nullptr || x->gauche == nullptr)
        return REND(x);
    return APPEL(minimum)(GAUCHE(x));
}

ab_t maximum(ab_t x)
{
    if (x == nullptr || x->droite == nullptr)
        return REND(x);
    return APPEL(maximum)(DROITE(x));
}

ab_t predecesseur(ab_t x)
{
    if (x == nullptr)
        return nullptr;
    if (VA(x)->gauche != nullptr)
        return APPEL(maximum)(GAUCHE(x));
    // Without a left subtree, climb while x is a left child. With root 5, its right child 8 and
    // 8's left child 6, the climb from 6 stops at 8 and gives 5. From the minimum it ends at the
    // root, whose parent is null.
    while (x->parent != nullptr && x == x->parent->gauche)
        x = SOIT(x, VERS(x, parent));
    return REND(x->parent);
}

int cardinal(ab_t x)
{
    if (x == nullptr)
        return 0;
    int p = SOIT(p, APPEL(cardinal)(GAUCHE(x)));
    int q = SOIT(q, APPEL(cardinal)(DROITE(x)));
    return p + q + 1;
}

int hauteur(ab_t x)
{
    if (x == nullptr)
        return 0;
    int p = SOIT(p, APPEL(hauteur)(GAUCHE(x)));
    int q = SOIT(q, APPEL(hauteur)(DROITE(x)));
    return max(p, q) + 1;
}

int max(int p, int q)
{
    return p > q ? p : q;
}

void supprimer(ab_t *px, ab_t y)
{
    if (y == nullptr)
        return;
    if (VA(y)->gauche != nullptr && y->droite != nullptr) {
        // z is the maximum of y's left subtree, so it has no right child and the nested call
        // unlinks it directly. Record y survives with z's element; z's record is freed, and
        // pointers to it dangle.
        ab_t z = SOIT(z, APPEL(predecesseur)(y));
        COPIE(y) = z->e;
        APPEL(supprimer)(px, z);
        return;
    }
    ab_t z = SOIT(z, y->gauche != nullptr ? y->gauche : y->droite);
    if (z != nullptr)
        LIEN(z, parent) = y->parent;
    if (y->parent == nullptr)
        RACINE(px) = z;
    else if (y == y->parent->gauche)
        LIEN(y->parent, gauche) = z;
    else
        LIEN(y->parent, droite) = z;
    std::free(LIBERE(y));
}

void vider(ab_t *px)
{
    ab_t x = *px;
    if (x == nullptr)
        return;
    APPEL(vider)(&GAUCHE(x));
    APPEL(vider)(&DROITE(x));
    std::free(LIBERE(x));
    // For a child, px is a field of the parent's record, which is freed only after both its
    // children, so this write lands in live memory.
    RACINE(px) = nullptr;
}

// Exchanges elements, not positions: y keeps its parent, so no root handle is needed. From y = 5
// with left child x = 3, y ends holding 3 with x, now 5, on its right.
void rotation_droite(ab_t y)
{
    if (y == nullptr || VA(y)->gauche == nullptr)
        return;
    ab_t x = SOIT(x, y->gauche);
    element_t tmp = SOIT(tmp, y->e);
    COPIE(y) = x->e;
    COPIE(x) = tmp;
    // The order matters: x's left link is handed to y before x's right link overwrites it, and y's
    // right link to x before y takes x there.
    LIEN(y, gauche) = x->gauche;
    LIEN(x, gauche) = x->droite;
    LIEN(x, droite) = y->droite;
    LIEN(y, droite) = x;
    if (y->gauche != nullptr)
        LIEN(y->gauche, parent) = y;
    if (x->droite != nullptr)
        LIEN(x->droite, parent) = x;
}

void rotation_gauche(ab_t y)
{
    if (y == nullptr || VA(y)->droite == nullptr)
        return;
    ab_t x = SOIT(x, y->droite);
    element_t tmp = SOIT(tmp, y->e);
    COPIE(y) = x->e;
    COPIE(x) = tmp;
    LIEN(y, droite) = x->droite;
    LIEN(x, droite) = x->gauche;
    LIEN(x, gauche) = y->gauche;
    LIEN(y, gauche) = x;
    if (y->droite != nullptr)
        LIEN(y->droite, parent) = y;
    if (x->gauche != nullptr)
        LIEN(x->gauche, parent) = x;
}
