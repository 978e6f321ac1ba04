// arbre-script's exercise sheets: ten questions on seeded search trees,
// answered by the interpreter itself.
#ifndef ARBREB_EXERCISES_H
#define ARBREB_EXERCISES_H

#include <cstddef>
#include <cstdint>
#include <cstdio>

// The exercises of a sheet.
inline constexpr std::size_t nombre_exercices = 10;

// Writes on standard output the sheet that graine fixes: a heading, then
// ten blocks, each after a blank line: "Exercice K", the lines of its
// script, a line "Question : ..." and the command asked, script and command
// indented by four spaces. With corrige, each command is followed by
// "Réponse : " and the line that the interpreter writes for it after the
// script. With dessins, the tree of exercise K after its script goes to
// dessins/NNNN.svg and NNNN.tex, K in four digits. With en_latex, the same
// sheet is one LaTeX document instead, with room to answer each question,
// or in the key each answer, its words one space apart, and its tree
// drawn by forest beside the exercise or below it, the key on four A4
// pages at most. With avl, a sheet on AVL trees (avl.h): its scripts run
// on an AVL, six questions on the shape and four that ask which node an
// insertion or a removal rebalances first, and by which case, answered
// "E, cas gauche-droite" from the module's own steps; its trees drawn with
// their factors. Gives 0, or 1
// after "Échec écriture" when the interpreter's output cannot be caught or
// a drawing cannot be written; a failure of standard output is the
// caller's to report, as after executer_script. Memory exhausted: as
// nouveau_noeud.
int ecrire_exercices(std::uint32_t graine,
                     bool corrige,
                     const char *dessins = nullptr,
                     bool en_latex = false,
                     bool avl = false);

// Reads texte, a learner's answer to commande (a sheet's command, its
// element included), as a person means it: writes to f its numbers and
// "aucun", in order, one space apart, each number as the interpreter writes
// it (no "+", no leading zero), and gives true; gives false, writing
// nothing, if it holds neither. Other words are passed over, whatever their
// capitals. Spaces, commas, semicolons, dots, "→" and ">" separate, and so
// does a "-" that does not start a number (in "28-35", after a digit or a
// letter). A label ends at the first "=" or ":" that follows words and one
// number at most ("chemin 44:", "Prédécesseur 5 ="); without one, a leading
// number equal to the command's element, more answers after it, is the
// label ("chemin 99 60 89 94 99"). O(length of texte).
bool lire_reponse(std::FILE *f, const char *texte, const char *commande);

// Writes texte to f for LaTeX, its special characters as characters; with
// fixe, each space a space wide that neither stretches nor breaks, so that
// the interpreter's columns stay; without, a space before ? ! : or ; a tie.
void ecrire_latex(std::FILE *f, const char *texte, bool fixe);

#endif
