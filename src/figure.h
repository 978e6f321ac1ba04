// The tree top-down, as files for other tools: a standalone SVG picture,
// and a TikZ forest for LaTeX handouts and beamer slides.
#ifndef ARBREB_FIGURE_H
#define ARBREB_FIGURE_H

#include "arbreB.h"

#include <cstddef>
#include <cstdio>

// The nodes that a command compared or changed: drawn highlighted, by a
// thick outline and a shade as well as by a class.
struct touches_s {
    const noeud_s *const *noeuds = nullptr;
    std::size_t nb = 0;
};

// Writes x to f as a standalone SVG 1.1 file titled titre: each node a
// <g class="noeud" data-element="E"> around a box and its element, each link
// a <line class="lien" data-parent="P" data-enfant="E">, and in <desc> the
// tree in words. The empty tree is a picture of "(arbre vide)". Memory
// exhausted: as nouveau_noeud. O(n h).
void ecrire_svg(std::FILE *f, ab_t x, const char *titre, touches_s t = {});

// Writes the forest styles of the drawings, each unless the document has
// defined it already: arbre, which the tree takes, and touche, which the
// touched nodes take.
void ecrire_styles_forest(std::FILE *f);

// Writes x to f as \begin{forest} arbre ... \end{forest}, after a comment
// line with titre and the styles: a fragment that compiles in a document
// that loads forest; a lone child keeps its side through a phantom
// sibling. O(n * nb touched), recursion depth h.
void ecrire_forest(std::FILE *f, ab_t x, const char *titre, touches_s t = {});

#endif
