// The tree drawn top-down, as textbooks draw it: where each node stands.
#ifndef ARBREB_LAYOUT_H
#define ARBREB_LAYOUT_H

#include "arbreB.h"

// A node's place in the top-down drawing. Lengths are in half characters:
// a box is its element's characters plus one on each side.
struct place_s {
    ab_t x;        // the node
    int parent;    // the index of its parent's place; -1 for the root
    int niveau;    // its depth, the root at 0: the rows run down the page
    int largeur;   // its box's width
    long abscisse; // its box's centre, from the drawing's left edge
};

// Space between two boxes side by side, and the offset of a lone child's
// box from its parent's centre.
inline constexpr int ecart = 4;

/* Lays x out top-down and fills places, which has room for cardinal(x)
 * entries, in pre-order; gives the drawing's width (0 for an empty tree).
 *
 * A left child stands left of its parent and a right child right of it; a
 * lone child's box ends ecart / 2 short of its parent's centre, on its side;
 * a parent of two is centred between them. Each subtree is laid out on its
 * own, then the two below a node are pushed apart until ecart or ecart + 1
 * separates them at their tightest depth (Reingold and Tilford): the nodes of a
 * row stand in order and no boxes overlap, so no links cross; identical
 * subtrees are drawn alike, and a mirror image as a mirror image.
 *
 *              50                  each subtree's outline, its leftmost
 *           /      \               and rightmost box at every depth,
 *         20        80             sets how far apart its root stands
 *        /  \      /               from its sibling's
 *      10    30  60
 *
 * Memory exhausted: as nouveau_noeud. O(n), recursion depth h.
 */
long disposer(ab_t x, place_s *places);

#endif
