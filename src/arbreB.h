// arbreB: an unbalanced binary search tree of element_t whose nodes link to
// their parent, and a sideways text picture of it.
//
// A tree is an ab_t, a link to its top node; nullptr is the empty tree. The
// caller keeps the root in a handle (an ab_t variable) and passes its address
// px to the operations that may replace the root. In every tree, smaller
// elements (comparer gives 1) lie to the left, no element appears twice, and
// every node is its parent's gauche or droite; the root's parent is nullptr.
//
// h is the height of the tree, n its node count. Nodes are single malloc'd
// records; the holder of the handle owns them and releases them with vider.
// Links obtained from a query stay valid until the next removal, clearing or
// rotation. Nothing here throws; nothing keeps state beyond the nodes.
// A walk marked with a recursion depth uses stack in proportion to it, and
// a tree built from sorted input is a chain: h = n.
#ifndef ARBREB_ARBREB_H
#define ARBREB_ARBREB_H

#include "element.h"

struct noeud_s {
    element_t e;
    noeud_s *gauche;
    noeud_s *droite;
    noeud_s *parent;
};

using ab_t = noeud_s *;

// Insertion, listing ------------------------------------------------------

// A new unlinked node holding a. If memory runs out, writes "Echec malloc: "
// and the error's text to standard error and ends the program with
// EXIT_FAILURE (standard output is flushed first). O(1).
ab_t nouveau_noeud(element_t a);

// Inserts a into the tree behind px; does nothing if a is already there.
// Iterative. O(h).
void inserer(ab_t *px, element_t a);

// Writes the elements of x in increasing order through affiche_element;
// nothing for an empty tree, no line feed. O(n), recursion depth h.
void parcours_infixe(ab_t x);

// Walks ------------------------------------------------------------------
//
// Each writes the elements of x through affiche_element and nothing else:
// nothing for an empty tree, no line feed. None allocates.

// Each node before its left subtree, then its right subtree. O(n),
// recursion depth h.
void parcours_prefixe(ab_t x);

// The left subtree, then the right subtree, then the node. O(n), recursion
// depth h.
void parcours_postfixe(ab_t x);

// The elements of the nodes at depth p of x (x at 1), left to right.
// O(nodes of x above depth p), recursion depth p.
void parcours_niveau(ab_t x, int p);

// Level by level from the root, each level left to right: parcours_niveau
// for each depth. O(n h) (a chain of n: n^2 / 2 steps), recursion depth h.
void parcours_largeur(ab_t x);

// Queries: none writes or changes anything ------------------------------

// The node of x holding a, or nullptr. O(h), recursion depth h.
ab_t rechercher(ab_t x, element_t a);

// The leftmost (minimum) or rightmost (maximum) node of x; nullptr if x is
// empty. O(h), recursion depth h.
ab_t minimum(ab_t x);
ab_t maximum(ab_t x);

// The node holding the largest element smaller than x->e in the whole tree
// of x, or nullptr if there is none or x is nullptr. Relies on exact parent
// links. O(h).
ab_t predecesseur(ab_t x);

// Node count of x; 0 for an empty tree. O(n), recursion depth h.
int cardinal(ab_t x);

// Nodes on the longest path from x down to a leaf: 0 empty, 1 a single
// node. O(n), recursion depth h.
int hauteur(ab_t x);

// The larger of p and q. O(1).
int max(int p, int q);

// Removal, clearing ------------------------------------------------------

/* Removes node y of the tree behind px; does nothing if y is nullptr,
 * undefined if y is not in that tree. O(h).
 *
 * With at most one child, y's record is released and the child, if any,
 * takes its place. With two, y keeps its record and takes the element of
 * its predecessor z (the rightmost node of y->gauche, which has no right
 * child); z's record is released and its left subtree L takes its place:
 *
 *          y:5                  y:4
 *         /   \       --->     /   \     z's record goes,
 *       2       7            2       7
 *        \                    \          and L takes its place
 *        z:4                   L
 *        /
 *       L
 */
void supprimer(ab_t *px, ab_t y);

// Releases every node of the tree behind px, post-order, and sets the
// handle to nullptr. O(n), recursion depth h.
void vider(ab_t *px);

/* Rotations: records stay in place, elements move ------------------------
 *
 * Both keep the in-order sequence, y's parent and the tree handle; y and its
 * child x exchange elements (a and b below) and the subtrees are re-hung
 * below y. Each does nothing if y is nullptr or lacks the child it needs.
 * O(1).
 *
 *            y:b                        y:a
 *           /   \   rotation_droite     /   \   y and x exchange
 *         x:a    T3      --->         T1    x:b
 *        /   \           <---              /   \   their elements
 *      T1     T2    rotation_gauche       T2     T3
 *
 * rotation_droite needs a left child x, rotation_gauche a right child x;
 * each undoes the other.
 */
void rotation_droite(ab_t y);
void rotation_gauche(ab_t y);

// Display ----------------------------------------------------------------

/* Draws x sideways on standard output: a node and its chain of right
 * children on one line, each left subtree below its parent, in the parent's
 * column, after the whole right subtree; a bar carries the line down to a
 * left child still to come. Every element is written in a field p wide, p
 * the width of the widest element of x and at least 2, so each step right
 * is p + 6 columns and the columns line up for any element: 8 columns for
 * elements from -9 to 99. An empty tree gives "\n        (arbre vide)\n\n".
 * O(n h), recursion depth h.
 *
 *       5                 " 5 ----- 7 "
 *      / \                " |       |      "
 *     2   7     drawn     " |       6 "
 *        /       as       " |      "
 *       6                 " 2 "
 */
void afficher_arbre(ab_t x);

// Writes the indentation of a line that begins with node x, for elements
// written p wide (2 to 11): one cell of p + 6 columns per right step from
// the root, a bar below the elements' last column where the step leaves a
// node with a left child, else blanks. Reads parent links. O(depth of x),
// recursion depth the depth of x.
void afficher_arbre_aux1(ab_t x, int p = 2);

#endif
