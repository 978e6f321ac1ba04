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
// tree in words. The empty tree is a picture of "(arbre vide)". With avl,
// x is an AVL (avl.h): each node's g has data-facteur="F" too, its factor
// as facteur_equilibre gives it, written "+1", "0" or "−1" beside its box
// in a <text class="facteur">, and its words in <desc> name it. Memory
// exhausted: as nouveau_noeud. O(n h).
void ecrire_svg(std::FILE *f, ab_t x, const char *titre, touches_s t = {}, bool avl = false);

// Writes the forest styles of the drawings, each unless the document has
// defined it already: arbre, which the tree takes, and touche, which the
// touched nodes take.
void ecrire_styles_forest(std::FILE *f);

// Writes x to f as \begin{forest} arbre ... \end{forest}, after a comment
// line with titre and the styles: a fragment that compiles in a document
// that loads forest; a lone child keeps its side through a phantom
// sibling. With avl, each node of the AVL x has its factor beside it, as
// in the SVG, a label in \scriptsize. When the tree is too wide for a beamer frame at a readable
// size, the second line is a comment that says so (note_trop_large).
// O(n * nb touched), recursion depth h.
void ecrire_forest(std::FILE *f, ab_t x, const char *titre, touches_s t = {}, bool avl = false);

// The width in points of x's forest fragment in a beamer frame, in the
// default style: its boxes packed as forest packs them. 0 for the empty
// tree. Memory exhausted: as nouveau_noeud. O(n), recursion depth h.
double largeur_forest_cadre(ab_t x);

// What starts the line that follows a fragment's title when its tree is
// too wide for a beamer frame at a readable size: then the width, the
// widest that stays readable, and how to split the script.
inline constexpr const char *note_trop_large = "% trop large pour un cadre beamer";

// For each fragment of dossier, 0001.tex onward until one is missing, that
// ecrire_forest noted as too wide, one line on f: "arbre-script: PATH: "
// and the note. O(files).
void signaler_dessins_larges(const char *dossier, std::FILE *f);

#endif
