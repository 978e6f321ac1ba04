#include "layout.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The outline of a laid-out subtree: at each depth below its root, the left
// edge of its leftmost box and the right edge of its rightmost, from the
// root's centre once decalage is added. The rows are kept from the deepest
// up, so that a parent takes over its taller child's outline, adds its own
// row on top and shifts it by a number, not entry by entry: each node then
// costs what the shorter of its subtrees is high, O(n) in all.
struct contour_s {
    long *gauche = nullptr;
    long *droite = nullptr;
    int hauteur = 0;
    int capacite = 0;
    long decalage = 0;
};

long gauche(const contour_s &c, int p)
{
    return c.gauche[c.hauteur - 1 - p] + c.decalage;
}

long droite(const contour_s &c, int p)
{
    return c.droite[c.hauteur - 1 - p] + c.decalage;
}

// Adds a row on top of c, from g to d.
void empiler(contour_s &c, long g, long d)
{
    if (c.hauteur == c.capacite) {
        c.capacite = c.capacite * 2 + 4;
        const auto n = sizeof(long) * static_cast<std::size_t>(c.capacite);
        c.gauche = static_cast<long *>(std::realloc(c.gauche, n));
        c.droite = static_cast<long *>(std::realloc(c.droite, n));
        if (c.gauche == nullptr || c.droite == nullptr) {
            std::perror("Echec malloc");
            std::exit(EXIT_FAILURE);
        }
    }
    c.gauche[c.hauteur] = g - c.decalage;
    c.droite[c.hauteur] = d - c.decalage;
    c.hauteur++;
}

// Lays out x, whose place is places[i], below the place parent: its
// subtree's places follow in pre-order, each child's abscisse from x's.
// Gives x's outline and, in *taille, its subtree's size.
contour_s disposer_aux(ab_t x, place_s *places, int i, int parent, int niveau, int *taille)
{
    const int l = 2 * largeur_element(x->e) + 4;
    places[i] = {x, parent, niveau, l, 0};
    int ng = 0;
    int nd = 0;
    contour_s g =
        x->gauche != nullptr ? disposer_aux(x->gauche, places, i + 1, i, niveau + 1, &ng) : contour_s{};
    contour_s d =
        x->droite != nullptr ? disposer_aux(x->droite, places, i + 1 + ng, i, niveau + 1, &nd) : contour_s{};
    // Two children: as close as their outlines allow, an even distance
    // apart so that x stands halfway. One: beside x, on its side.
    long og = 0;
    long od = 0;
    if (ng > 0 && nd > 0) {
        long s = 0;
        for (int p = 0; p < g.hauteur && p < d.hauteur; p++)
            if (droite(g, p) - gauche(d, p) > s)
                s = droite(g, p) - gauche(d, p);
        s += ecart + (s + ecart) % 2;
        og = -s / 2;
        od = s / 2;
    } else if (ng > 0) {
        og = -(places[i + 1].largeur / 2 + ecart / 2);
    } else if (nd > 0) {
        od = places[i + 1].largeur / 2 + ecart / 2;
    }
    if (ng > 0)
        places[i + 1].abscisse = og;
    if (nd > 0)
        places[i + 1 + ng].abscisse = od;

    // x's outline: the taller subtree's, shifted, its other side taken from
    // the shorter one where that reaches, then x's own row on top.
    g.decalage += og;
    d.decalage += od;
    const bool gauche_haut = g.hauteur >= d.hauteur;
    contour_s c = gauche_haut ? g : d;
    const contour_s &autre = gauche_haut ? d : g;
    for (int p = 0; p < autre.hauteur; p++) {
        if (gauche_haut)
            c.droite[c.hauteur - 1 - p] = droite(autre, p) - c.decalage;
        else
            c.gauche[c.hauteur - 1 - p] = gauche(autre, p) - c.decalage;
    }
    std::free(autre.gauche);
    std::free(autre.droite);
    empiler(c, -l / 2, l / 2);
    *taille = 1 + ng + nd;
    return c;
}

} // namespace

long disposer(ab_t x, place_s *places)
{
    if (x == nullptr)
        return 0;
    int n = 0;
    const contour_s c = disposer_aux(x, places, 0, -1, 0, &n);
    long g = 0;
    long d = 0;
    for (int p = 0; p < c.hauteur; p++) {
        g = gauche(c, p) < g ? gauche(c, p) : g;
        d = droite(c, p) > d ? droite(c, p) : d;
    }
    std::free(c.gauche);
    std::free(c.droite);
    // From offsets to the left edge: parents come first in pre-order.
    places[0].abscisse = -g;
    for (int i = 1; i < n; i++)
        places[i].abscisse += places[places[i].parent].abscisse;
    return d - g;
}
