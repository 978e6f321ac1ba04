// What balancing saves, counted: the seed's tree and the AVL grown from 1 to
// n_courbes keys, sorted and random, their height and the comparisons of a
// successful search measured on the way, and drawn as curves.
#ifndef ARBREB_COURBES_H
#define ARBREB_COURBES_H

#include <cstddef>
#include <cstdio>

// The largest tree of the curves.
inline constexpr int n_courbes = 10000;

// The four runs, in this order: the seed's tree with the keys 0, 1, ...
// in increasing order, then with the same keys shuffled (melanger, mt19937
// seeded with graine_courbes), then the AVL with each.
inline constexpr int nb_series = 4;
inline constexpr unsigned graine_courbes = 2027;

// The trees' sizes at which they are measured: 1 to 10, then each about 6 %
// above the one before, ending at n_courbes.
inline constexpr std::size_t nb_points = 136;

// One measure of the four runs at the size n.
struct mesure_s {
    int n;
    int hauteur[nb_series]; // as hauteur counts, a leaf 1
    // The comparisons that the searches of all n keys make, one search a
    // key, each counted as rechercher's COMPARE steps; their mean is this
    // over n.
    long comparaisons[nb_series];
};

// Grows the four runs with the traced module, counting its steps with a
// listener of its own, and fills m, which has room for nb_points, in
// increasing n. Installs its listener for the run and gives back the one
// before. The seed's tree with sorted keys is a chain of n_courbes levels:
// it is never searched key by key, since in the seed's tree a node's depth
// stays as its insertion made it; there each key's search counts the
// comparisons that inserer made for it, and one more for the key itself.
// O(n_courbes^2) for that chain, O(n_courbes log n_courbes) for the rest.
void compter_courbes(mesure_s *m);

// The measures as JSON, a line of f:
//   {"series":["ABR, clés triées",...],"n":[1,2,...],
//    "hauteur":[[1,2,...],...],"comparaisons":[[1,3,...],...]}
// one array a run in the order of series, comparisons as totals.
void ecrire_courbes_json(std::FILE *f, const mesure_s *m);

// The measures drawn in two panels, the height and the mean comparisons of a
// successful search, against n, both axes logarithmic: a standalone SVG 1.1
// file, or a LaTeX document of pgfplots. The tree's runs are told apart by
// their colour and their dashes, and named in a legend.
void ecrire_courbes_svg(std::FILE *f, const mesure_s *m);
void ecrire_courbes_tex(std::FILE *f, const mesure_s *m);

// Counts the curves and writes them as dossier/courbes.svg and courbes.tex;
// false, after "Échec écriture: PATH: reason" on problemes, if either cannot
// be written whole. Memory exhausted: as nouveau_noeud.
bool ecrire_courbes(const char *dossier, std::FILE *problemes);

#endif
