/* avl: the tree of arbreB kept balanced, an AVL tree. It is an ab_t like any
 * other: every query, walk, count, display and vider of arbreB applies to it
 * unchanged. A tree made by inserer_avl is changed only by inserer_avl,
 * supprimer_avl and vider.
 *
 * Each record holds its node first and the height of its subtree after it
 * (a leaf is 1, as hauteur counts), so an ab_t of the tree points at the
 * noeud_s inside a noeud_avl_s, and vider or supprimer releases the whole
 * record. At every node the heights of the two subtrees differ by one at
 * most, so that h < 1.4405 log2(n + 2) - 0.3277.
 *
 * A node x whose factor reaches +2 is rebalanced by arbreB's rotations,
 * which move elements, not records, so the tree handle never changes for
 * it. With y = x->gauche of factor 0 or +1 (gauche-gauche), a right rotation
 * at x; with factor -1 (gauche-droite), a left one at y, then a right one at
 * x. Factor -2 is the mirror image (droite-droite, droite-gauche).
 *
 *        x:c               x:c               x:b
 *       /   \             /   \             /   \      gauche-droite:
 *     y:a    T4   --->  y:b    T4   --->  z:a   y:c    each record stays
 *    /   \             /   \             /  \   /  \   in place, and the
 *   T1   z:b         z:a    T3          T1  T2 T3  T4  elements move
 *        /  \       /  \
 *       T2   T3    T1   T2
 */
#ifndef ARBREB_AVL_H
#define ARBREB_AVL_H

#include "arbreB.h"

struct noeud_avl_s {
    noeud_s n; // first: an ab_t of the tree points here
    int h;
};

// Inserts a into the tree behind px and rebalances the first node above it
// whose factor reaches +2 or -2; does nothing if a is there. Fails as
// nouveau_noeud does when memory runs out. O(log n).
void inserer_avl(ab_t *px, element_t a);

// Removes node y of the tree behind px as supprimer does, then rebalances
// each node above the record released whose factor reaches +2 or -2; does
// nothing if y is nullptr. O(log n).
void supprimer_avl(ab_t *px, ab_t y);

// The stored height of x: 0 for nullptr, 1 for a leaf. O(1).
int hauteur_avl(ab_t x);

// hauteur_avl of x's left subtree minus that of its right; 0 for nullptr.
// O(1).
int facteur_equilibre(ab_t x);

#endif
