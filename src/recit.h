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

// The call c as it reads, in d: "rechercher(x = 30, a = 35)".
void nommer_cadre(char *d, std::size_t taille, const cadre_s &c);

#endif
