#include "layout.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The outline of a laid-out subtree, from its root's centre: at each depth
// p below the root, the left edge of its leftmost box, gauche[p], and the
// right edge of its rightmost, droite[p].
struct contour_s {
    long *gauche;
    long *droite;
    int hauteur;
};

long *tableau(int p)
{
    auto *v = static_cast<long *>(std::malloc(sizeof(long) * static_cast<std::size_t>(p)));
    if (v == nullptr) {
        std::perror("Echec malloc");
        std::exit(EXIT_FAILURE);
    }
    return v;
}

void liberer(contour_s c)
{
    std::free(c.gauche);
    std::free(c.droite);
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
    const contour_s g = x->gauche != nullptr ? disposer_aux(x->gauche, places, i + 1, i, niveau + 1, &ng)
                                             : contour_s{nullptr, nullptr, 0};
    const contour_s d = x->droite != nullptr ? disposer_aux(x->droite, places, i + 1 + ng, i, niveau + 1, &nd)
                                             : contour_s{nullptr, nullptr, 0};
    // Two children: as close as their outlines allow, an even distance
    // apart so that x stands halfway. One: beside x, on its side.
    long og = 0;
    long od = 0;
    if (ng > 0 && nd > 0) {
        long s = 0;
        for (int p = 0; p < g.hauteur && p < d.hauteur; p++)
            if (g.droite[p] - d.gauche[p] > s)
                s = g.droite[p] - d.gauche[p];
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

    // x's outline: its own box, then at each depth the left subtree's left
    // edge where it reaches that deep, else the right one's; and the other
    // way round for the right edge.
    const contour_s c = {tableau(1 + max(g.hauteur, d.hauteur)),
                         tableau(1 + max(g.hauteur, d.hauteur)),
                         1 + max(g.hauteur, d.hauteur)};
    c.gauche[0] = -l / 2;
    c.droite[0] = l / 2;
    for (int p = 1; p < c.hauteur; p++) {
        c.gauche[p] = p <= g.hauteur ? g.gauche[p - 1] + og : d.gauche[p - 1] + od;
        c.droite[p] = p <= d.hauteur ? d.droite[p - 1] + od : g.droite[p - 1] + og;
    }
    liberer(g);
    liberer(d);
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
    long gauche = 0;
    long droite = 0;
    for (int p = 0; p < c.hauteur; p++) {
        if (c.gauche[p] < gauche)
            gauche = c.gauche[p];
        if (c.droite[p] > droite)
            droite = c.droite[p];
    }
    liberer(c);
    // From offsets to the left edge: parents come first in pre-order.
    places[0].abscisse = -gauche;
    for (int i = 1; i < n; i++)
        places[i].abscisse += places[places[i].parent].abscisse;
    return droite - gauche;
}
