#include "arbreB.h"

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
    return x;
}

void inserer(ab_t *px, element_t a)
{
    ab_t y = *px;
    if (y == nullptr) {
        *px = nouveau_noeud(a);
        return;
    }
    ab_t parent = nullptr;
    int cote = 0;
    for (; y != nullptr; y = cote == 1 ? y->gauche : y->droite) {
        parent = y;
        cote = comparer(a, y->e);
        if (cote == 0)
            return;
    }
    ab_t x = nouveau_noeud(a);
    x->parent = parent;
    if (cote == 1)
        parent->gauche = x;
    else
        parent->droite = x;
}

void parcours_infixe(ab_t x)
{
    if (x == nullptr)
        return;
    parcours_infixe(x->gauche);
    affiche_element(x->e);
    parcours_infixe(x->droite);
}

void parcours_prefixe(ab_t x)
{
    if (x == nullptr)
        return;
    affiche_element(x->e);
    parcours_prefixe(x->gauche);
    parcours_prefixe(x->droite);
}

void parcours_postfixe(ab_t x)
{
    if (x == nullptr)
        return;
    parcours_postfixe(x->gauche);
    parcours_postfixe(x->droite);
    affiche_element(x->e);
}

void parcours_niveau(ab_t x, int p)
{
    if (x == nullptr)
        return;
    if (p == 1) {
        affiche_element(x->e);
        return;
    }
    parcours_niveau(x->gauche, p - 1);
    parcours_niveau(x->droite, p - 1);
}

void parcours_largeur(ab_t x)
{
    for (int p = 1, h = hauteur(x); p <= h; p++)
        parcours_niveau(x, p);
}

ab_t rechercher(ab_t x, element_t a)
{
    if (x == nullptr)
        return nullptr;
    switch (comparer(a, x->e)) {
    case 0:
        return x;
    case 1:
        return rechercher(x->gauche, a);
    default:
        return rechercher(x->droite, a);
    }
}

ab_t minimum(ab_t x)
{
    if (x == nullptr || x->gauche == nullptr)
        return x;
    return minimum(x->gauche);
}

ab_t maximum(ab_t x)
{
    if (x == nullptr || x->droite == nullptr)
        return x;
    return maximum(x->droite);
}

ab_t predecesseur(ab_t x)
{
    if (x == nullptr)
        return nullptr;
    if (x->gauche != nullptr)
        return maximum(x->gauche);
    while (x->parent != nullptr && x == x->parent->gauche)
        x = x->parent;
    return x->parent;
}

int cardinal(ab_t x)
{
    if (x == nullptr)
        return 0;
    return cardinal(x->gauche) + cardinal(x->droite) + 1;
}

int hauteur(ab_t x)
{
    if (x == nullptr)
        return 0;
    return max(hauteur(x->gauche), hauteur(x->droite)) + 1;
}

int max(int p, int q)
{
    return p > q ? p : q;
}

void supprimer(ab_t *px, ab_t y)
{
    if (y == nullptr)
        return;
    if (y->gauche != nullptr && y->droite != nullptr) {
        ab_t z = predecesseur(y);
        y->e = z->e;
        supprimer(px, z);
        return;
    }
    ab_t z = y->gauche != nullptr ? y->gauche : y->droite;
    if (z != nullptr)
        z->parent = y->parent;
    if (y->parent == nullptr)
        *px = z;
    else if (y == y->parent->gauche)
        y->parent->gauche = z;
    else
        y->parent->droite = z;
    std::free(y);
}

void vider(ab_t *px)
{
    ab_t x = *px;
    if (x == nullptr)
        return;
    vider(&x->gauche);
    vider(&x->droite);
    std::free(x);
    *px = nullptr;
}

void rotation_droite(ab_t y)
{
    if (y == nullptr || y->gauche == nullptr)
        return;
    ab_t x = y->gauche;
    element_t tmp = y->e;
    y->e = x->e;
    x->e = tmp;
    y->gauche = x->gauche;
    x->gauche = x->droite;
    x->droite = y->droite;
    y->droite = x;
    if (y->gauche != nullptr)
        y->gauche->parent = y;
    if (x->droite != nullptr)
        x->droite->parent = x;
}

void rotation_gauche(ab_t y)
{
    if (y == nullptr || y->droite == nullptr)
        return;
    ab_t x = y->droite;
    element_t tmp = y->e;
    y->e = x->e;
    x->e = tmp;
    y->droite = x->droite;
    x->droite = x->gauche;
    x->gauche = y->gauche;
    y->gauche = x;
    if (y->droite != nullptr)
        y->droite->parent = y;
    if (x->gauche != nullptr)
        x->gauche->parent = x;
}
