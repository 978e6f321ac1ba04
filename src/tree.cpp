// The tree's operations. A word in capitals marks the step that its line
// takes, for the interpreter that traces them (trace.h); in the plain
// library it is the expression it wraps, and nothing else.
#include "arbreB.h"
#include "trace.h"

#include <cstdio>
#include <cstdlib>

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

void inserer(ab_t *px, element_t a)
{
    ab_t y = *px;
    if (y == nullptr) {
        *px = nouveau_noeud(APPEL(a));
        return;
    }
    ab_t parent = nullptr;
    int cote = 0;
    for (; y != nullptr; y = VA(cote == 1 ? y->gauche : y->droite)) {
        parent = y;
        cote = comparer(a, COMPARE(y)->e);
        if (cote == 0)
            return;
    }
    ab_t x = nouveau_noeud(APPEL(a));
    x->parent = parent;
    if (cote == 1)
        parent->gauche = LIEN(x);
    else
        parent->droite = LIEN(x);
}

void parcours_infixe(ab_t x)
{
    if (x == nullptr)
        return;
    parcours_infixe(APPEL(x)->gauche);
    affiche_element(ECRIT(x)->e);
    parcours_infixe(APPEL(x)->droite);
}

void parcours_prefixe(ab_t x)
{
    if (x == nullptr)
        return;
    affiche_element(ECRIT(x)->e);
    parcours_prefixe(APPEL(x)->gauche);
    parcours_prefixe(APPEL(x)->droite);
}

void parcours_postfixe(ab_t x)
{
    if (x == nullptr)
        return;
    parcours_postfixe(APPEL(x)->gauche);
    parcours_postfixe(APPEL(x)->droite);
    affiche_element(ECRIT(x)->e);
}

void parcours_niveau(ab_t x, int p)
{
    if (x == nullptr)
        return;
    if (p == 1) {
        affiche_element(ECRIT(x)->e);
        return;
    }
    parcours_niveau(APPEL(x)->gauche, p - 1);
    parcours_niveau(APPEL(x)->droite, p - 1);
}

void parcours_largeur(ab_t x)
{
    for (int p = 1, h = hauteur(APPEL(x)); p <= h; p++)
        parcours_niveau(APPEL(x), p);
}

ab_t rechercher(ab_t x, element_t a)
{
    if (x == nullptr)
        return nullptr;
    switch (comparer(a, COMPARE(x)->e)) {
    case 0:
        return REND(x);
    case 1:
        return rechercher(APPEL(x)->gauche, a);
    default:
        return rechercher(APPEL(x)->droite, a);
    }
}

ab_t minimum(ab_t x)
{
    if (x == nullptr || x->gauche == nullptr)
        return REND(x);
    return minimum(APPEL(x)->gauche);
}

ab_t maximum(ab_t x)
{
    if (x == nullptr || x->droite == nullptr)
        return REND(x);
    return maximum(APPEL(x)->droite);
}

ab_t predecesseur(ab_t x)
{
    if (x == nullptr)
        return nullptr;
    if (VA(x)->gauche != nullptr)
        return maximum(APPEL(x)->gauche);
    while (x->parent != nullptr && x == x->parent->gauche)
        x = VA(x->parent);
    return REND(x->parent);
}

int cardinal(ab_t x)
{
    if (x == nullptr)
        return 0;
    int p = cardinal(APPEL(x)->gauche);
    int q = cardinal(APPEL(x)->droite);
    return p + q + 1;
}

int hauteur(ab_t x)
{
    if (x == nullptr)
        return 0;
    int p = hauteur(APPEL(x)->gauche);
    int q = hauteur(APPEL(x)->droite);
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
        ab_t z = predecesseur(APPEL(y));
        y->e = COPIE(z)->e;
        supprimer(px, APPEL(z));
        return;
    }
    ab_t z = y->gauche != nullptr ? y->gauche : y->droite;
    if (z != nullptr)
        z->parent = y->parent;
    if (y->parent == nullptr)
        *px = LIEN(z);
    else if (y == y->parent->gauche)
        y->parent->gauche = LIEN(z);
    else
        y->parent->droite = LIEN(z);
    std::free(LIBERE(y));
}

void vider(ab_t *px)
{
    ab_t x = *px;
    if (x == nullptr)
        return;
    vider(&APPEL(x)->gauche);
    vider(&APPEL(x)->droite);
    std::free(LIBERE(x));
    *px = nullptr;
}

void rotation_droite(ab_t y)
{
    if (y == nullptr || VA(y)->gauche == nullptr)
        return;
    ab_t x = y->gauche;
    element_t tmp = y->e;
    y->e = COPIE(x)->e;
    x->e = tmp;
    y->gauche = LIEN(x->gauche);
    x->gauche = LIEN(x->droite);
    x->droite = LIEN(y->droite);
    y->droite = LIEN(x);
    if (y->gauche != nullptr)
        y->gauche->parent = y;
    if (x->droite != nullptr)
        x->droite->parent = x;
}

void rotation_gauche(ab_t y)
{
    if (y == nullptr || VA(y)->droite == nullptr)
        return;
    ab_t x = y->droite;
    element_t tmp = y->e;
    y->e = COPIE(x)->e;
    x->e = tmp;
    y->droite = LIEN(x->droite);
    x->droite = LIEN(x->gauche);
    x->gauche = LIEN(y->gauche);
    y->gauche = LIEN(x);
    if (y->droite != nullptr)
        y->droite->parent = y;
    if (x->gauche != nullptr)
        x->gauche->parent = x;
}
