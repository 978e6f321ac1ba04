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

// An answer: a side, gauche or droite, a case, or a record, nullptr for
// none.
struct reponse_s {
    champ_t cote = champ_t::aucun;
    cas_t cas = cas_t::aucun;
    const noeud_s *noeud = nullptr;
};

// Whether v settles a question of kind q asked at it or before it on the
// line: the answer in r, and the rule that gives it in d: "35 < 50 : à
// gauche". facteurs: the last two factors read on the line, before v; at a
// case named, the node's and its child's.
bool repondre(
    char *d, std::size_t taille, const pas_vu_s &v, question_t q, const int (&facteurs)[2], reponse_s &r);

// Why case c rebalances the node of element e and factor facteur, whose
// child on that side has factor fils, in d: "30 a un facteur +2 et son fils
// gauche penche à droite : c'est le cas gauche-droite".
void dire_cas(char *d, std::size_t taille, element_t e, int facteur, int fils, cas_t c);

// Why a node clicked is not the next one of a command's answer, as the
// exercises tell it: what the caller found in the tree.
struct regle_s {
    operation_t operation; // the rule's: a walk, rechercher, minimum,
                           // maximum or predecesseur
    bool chemin;           // rechercher's, as chemin answers it
    const char *commande;  // the command, with its element a if un_element
    bool un_element;
    element_t a;
    const noeud_s *clic;    // the node clicked, nullptr for "aucun"
    const noeud_s *attendu; // the next node of the answer, nullptr for "aucun"
    bool deja;              // clic is in the answer already
    // parcours_prefixe: attendu is an ancestor of clic; parcours_postfixe:
    // clic is one of attendu.
    bool ancetre;
    const noeud_s *avant; // chemin: the last node of the answer so far
    int cote;             // chemin: comparer(a, avant->e)
    bool fils;            // minimum, maximum: clic has a child on their side
    bool plus_petit;      // predecesseur: clic is smaller than a
    bool gauche;          // predecesseur: a's node has a left subtree
};

// The rule r in French, in d, one sentence without its full stop: "44 > 28
// : le chemin descend à droite : il fallait 35". A walk's and chemin's
// name the node that comes next; a query's, whose answer is one node,
// names neither it nor where it stands.
void dire_regle(char *d, std::size_t taille, const regle_s &r);

// The call c as it reads, in d: "rechercher(x = 30, a = 35)".
void nommer_cadre(char *d, std::size_t taille, const cadre_s &c);

#endif
