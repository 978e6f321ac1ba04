// The interpreter of arbre-script: a script of the module's operations, one
// command per line, run on one tree and drawn as the demonstration draws.
#ifndef ARBREB_SCRIPT_H
#define ARBREB_SCRIPT_H

#include "arbreB.h"
#include "figure.h"

#include <cstddef>
#include <cstdio>

// The deepest level (the root at 1) that a script may build: every
// recursive walk of the module has the stack for it, in every build. An
// insertion or a rotation that would go deeper is refused.
inline constexpr int profondeur_max = 10000;

// The tree as a script leaves it, before it is released.
struct bilan_script {
    int cardinal;
    int hauteur;
};

struct options_script {
    bool etapes = false;           // draw each element that inserer inserts
    bool avl = false;              // the tree is an AVL (avl.h): no rotation by hand
    bool invite = false;           // a prompt on standard error before each line
    std::FILE *problemes = stderr; // where the problem lines go
    bilan_script *bilan = nullptr; // if not null, receives the tree at the end
    const char *dessins = nullptr; // if not null, the folder of the drawings
    // With dessins: each drawing marks the nodes that its command compared
    // or changed, and each query (chemin, rechercher, predecesseur,
    // minimum, maximum) gets a drawing of its own, titled with it.
    bool marques = false;
    ab_t *arbre = nullptr; // if not null, takes the tree at the end
    // For the page: the line whose command is traced (0: none); recit, if
    // not null, receives what it compared and did; dessin_svg and
    // dessin_tex, if not null, the tree at the end drawn top-down, with the
    // nodes that the traced command compared or changed highlighted.
    long ligne_suivie = 0;
    std::FILE *recit = nullptr;
    std::FILE *dessin_svg = nullptr;
    std::FILE *dessin_tex = nullptr;
    // For the page too: if not null, receives each step that the module
    // takes on the traced line, as one JSON object a line (the first 10,000,
    // then {"coupe":N} with N all of them).
    std::FILE *pas = nullptr;
    // And if not null, receives once the first tree that a command line
    // leaves not empty: {"ligne":L,"titre":...,"arbre":ARBRE}.
    std::FILE *premier = nullptr;
    // The line whose module steps are written after its output (0: none),
    // one a line: "  tree.cpp:93 [50] " and the text of the source line.
    long ligne_pas = 0;
    // For the page's comparison of two trees: each command line's
    // comparisons and rotations, counted from the module's steps, and the
    // height after it.
    bool compter = false;
};

// Runs the script read from f, called nom in the problems it reports: what
// each command writes goes to standard output, flushed after each line;
// each problem is one line "nom:line: message" on o.problemes, the words
// it quotes escaped as citer does. With o.dessins, the k-th picture is
// also written as o.dessins/NNNN.svg and NNNN.tex, k in four digits.
// Drawings of an earlier run numbered beyond the last are removed at the
// end. Releases the tree at the end, unless o.arbre takes it for the caller to
// release. Gives 0; 1 if an operation could not apply, or if a drawing
// could not be written ("Échec écriture", which ends the run); 2 if a line
// was malformed or f could not be read ("Échec lecture"). Memory
// exhausted: as nouveau_noeud. Costs
// what the commands cost, plus the depth checks: O(h) per insertion, and
// per rotation, once the tree holds over profondeur_max nodes, O(size of
// the subtree that moves down).
int executer_script(std::FILE *f, const char *nom, const options_script &o = {});

// Writes x, titled titre, with the nodes of t marked, and with their
// factors if x is an AVL (avl), as dossier/NNNN.svg and NNNN.tex, k in four
// digits; false, after "Échec écriture: PATH: reason" on problemes, if
// either cannot be written whole. O(n).
bool ecrire_dessins(const char *dossier,
                    int k,
                    ab_t x,
                    const char *titre,
                    std::FILE *problemes,
                    touches_s t = {},
                    bool avl = false);

// Removes from dossier the drawings of an earlier run beyond the k-th: the
// files named by four digits then ".svg" or ".tex", numbered above k, and
// nothing else; false, after "Échec effacement: PATH: reason" on
// problemes, if one cannot be removed. O(files in dossier).
bool effacer_dessins_apres(const char *dossier, int k, std::FILE *problemes);

// A script's run kept open, q, for the page: its output written as
// executer_script writes it to standard output and standard error, then its
// tree, its records' identities, and what its last command did, for the
// questions below. The steps of another line come from a second run of the
// same script, which goes forward from where it stands to that line, and
// starts again when a line before it is asked for.
struct session_s;

// Copies and runs the n bytes at texte, as the file "script", with -e if
// etapes, on an AVL if avl, its problems on problemes; the steps of its
// last command are kept if suivre; each command line's counts kept if
// compter. Memory exhausted: as nouveau_noeud.
session_s *ouvrir_session(const char *texte,
                          std::size_t n,
                          bool etapes,
                          bool avl,
                          bool suivre,
                          std::FILE *problemes = stderr,
                          bool compter = false);
void fermer_session(session_s *q);

/* The run as JSON, a line of f:
 *   {"statut":0,"cardinal":7,"hauteur":3,"lignes":[1,2,4],"derniere":4,
 *    "titre":"Affichage (supprimer 5)","recit":"...","touches":[3,7],
 *    "ordre":[],"arbre":ARBRE}
 * lignes are those that hold a command, derniere the last of them (0 for
 * none); titre, recit and touches are what that command did, by identity,
 * and ordre what a walk wrote; arbre the tree at the end (pas.h), null if it
 * is too large to draw. On an AVL, "equilibrages":N, the rebalancings of
 * the last command, when its steps were kept. If the counts were kept,
 * "comptes":[[L,C,R,H],...]: for each command line L, the comparisons C
 * and the rotations R that its steps took, and the height H after it.
 * When the tree at the end is empty, "premier":{"ligne":L,"titre":...,
 * "arbre":ARBRE}, the tree after the first command line L that left one,
 * if any did. */
void ecrire_bilan(std::FILE *f, session_s *q);

// The tree at the end as an SVG or a forest file, the last command's
// touched records marked, an AVL's factors shown.
void ecrire_dessin_final(std::FILE *f, session_s *q, bool forest);

// The steps of line ligne, as the page's stream (pas.h), then
//   {"fin":true,"ligne":L,"titre":"...","recit":"...","touches":[...],"ordre":[...]}
// Its output and problems go where the session's go. false, writing
// nothing, if the script has no such line.
bool ecrire_pas_ligne(std::FILE *f, session_s *q, long ligne);

// Where a would go in the tree at the end, as the module places it:
//   {"present":false,"parent":ID,"cote":"gauche"}
// (parent null for an empty tree; present true, cote null, if a is there).
void ecrire_place(std::FILE *f, session_s *q, element_t a);

// A learner's place for a, below the record parent (0 for the root's place)
// on side cote (1 left, -1 right), judged against the module's:
//   {"juste":false,"noeud":ID,"regle":"35 < 50 : à gauche"}
// noeud and regle name the first comparison on the way that the place
// contradicts.
void ecrire_jugement(std::FILE *f, session_s *q, element_t a, long parent, int cote);

// A node clicked, clic (0 for "aucun"), as the next of the answer that the
// session's last command gives, after the nb given so far, donnees (its
// first nb: identities, 0 for "aucun"), judged against what the command
// did: the nodes that a walk wrote or that chemin compared, then "aucun" if
// its search found nothing, or the node that a query returned. Wrong, the
// rule it breaks, told from the tree the session holds:
//   {"juste":false,"regle":"44 > 28 : le chemin descend à droite : il fallait 35"}
// {"juste":true} if right; regle null if donnees are not the answer's
// first nb, or if it has no more. The session keeps its last command's
// steps (suivre), else nothing is expected. O(n + nb).
void ecrire_verdict(std::FILE *f, session_s *q, const long *donnees, std::size_t nb, long clic);

// A learner's answer to the first rebalancing of the last command (its
// steps kept): the record noeud and the case named cas ("gauche-droite"),
// judged against the module's facteur and cas steps:
//   {"juste":false,"noeud":ID,"regle":"30 a un facteur +2 et son fils
//    gauche penche à droite : c'est le cas gauche-droite"}
// noeud is the record rebalanced, null if the command rebalanced none.
void ecrire_jugement_cas(std::FILE *f, session_s *q, long noeud, const char *cas);

#endif
