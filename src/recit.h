// The narrator: a step told as a textbook tells it, and a command's story
// told in the same words.
#ifndef ARBREB_RECIT_H
#define ARBREB_RECIT_H

#include "pas.h"

#include <cstddef>

// The step v in French, in d: "35 < 50 : on descend à gauche.".
void dire_pas(char *d, std::size_t taille, const pas_vu_s &v);

// Whether the step v belongs to its command's story: the choices that the
// command makes and what it gives, not each move; seul if the command works
// on one element.
bool dans_le_recit(const pas_vu_s &v, bool seul);

// The names of o's node argument and of its int one, in *noeud and
// *entier; nullptr for none.
void nommer_arguments(operation_t o, const char **noeud, const char **entier);

// The question that v asks, in d: "35 va à gauche ou à droite de 50 ?";
// aucune for none. apres_ecrit: the step before it on the line wrote a
// node.
question_t poser_question(char *d, std::size_t taille, const pas_vu_s &v, bool apres_ecrit);

// An answer: a side, gauche or droite, or a record, nullptr for none.
struct reponse_s {
    champ_t cote = champ_t::aucun;
    const noeud_s *noeud = nullptr;
};

// Whether v settles a question of kind q asked at it or before it on the
// line: the answer in r, and the rule that gives it in d: "35 < 50 : à
// gauche".
bool repondre(char *d, std::size_t taille, const pas_vu_s &v, question_t q, reponse_s &r);

// The call c as it reads, in d: "rechercher(x = 30, a = 35)".
void nommer_cadre(char *d, std::size_t taille, const cadre_s &c);

#endif
