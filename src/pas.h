// The recorder: hears the module's steps for the interpreter, names each
// record by an identity of its own, keeps the calls in progress, the records
// that a line touched and the count of its steps, and hands each step of a
// line that asks for them to one writer.
#ifndef ARBREB_PAS_H
#define ARBREB_PAS_H

#include "trace.h"

#include <cstddef>
#include <cstdio>

// A call in progress, as its step found it.
struct cadre_s {
    operation_t operation;
    const noeud_s *noeud;  // its node argument; nullptr for none
    long id;               // that node's identity, 0 for none
    element_t e;           // and its element at the call
    element_t a;           // its element or int argument
    const noeud_s *depuis; // the node whose child it was passed, and which
    champ_t champ;
    std::size_t variables; // where its variables start among the recorder's
};

struct enregistreur_s;

// A step as a writer sees it: the record, its number on the line from 1,
// the identities of its two nodes (0 for none), and the calls in progress,
// the outermost first, the step's own call last.
struct pas_vu_s {
    const pas_s &p;
    long numero;
    long id;
    long id_depuis;
    const cadre_s *pile;
    std::size_t nb_cadres;
    enregistreur_s &r;
};

// What a line does with its steps.
struct ecrivain_s {
    void (*pas)(void *contexte, const pas_vu_s &v);
    void *contexte;
};

// The steps shown in full on a line; the rest are counted.
inline constexpr long pas_montres = 10000;

// A variable of a call in progress, as it was last set: a record, by
// identity, or an int.
struct valeur_s {
    const char *nom;
    bool pointeur;
    const noeud_s *noeud;
    long id;
    int valeur;
};

struct enregistreur_s {
    ecouteur_s ecouteur; // the listener to install, which tells this recorder
    // Identities, given when first asked for: a released record's is
    // forgotten, so that a record made later at its address gets its own.
    struct entree_s {
        const noeud_s *n;
        long id;
        long touche; // in the table: the line that last touched it (serie)
    };
    entree_s *table = nullptr;
    std::size_t capacite = 0;
    std::size_t occupees = 0;
    long prochaine = 1;
    // The entries of the last two records looked up, the latest first: a
    // line's steps go from a node to its child and back.
    entree_s *recentes[2] = {nullptr, nullptr};
    // Each record named as it is made, so that two runs of one script name
    // their records alike; else when first asked for.
    bool a_la_creation = false;
    // The line's steps, heard while suivi.
    bool suivi = false;
    element_t a = 0; // the element that the command works on
    ecrivain_s ecrivain = {nullptr, nullptr};
    long nb_pas = 0;
    cadre_s *pile = nullptr;
    std::size_t nb_cadres = 0;
    std::size_t capacite_cadres = 0;
    long appels = 0; // calls that the line's steps opened and have not returned
    // The variables of the calls in progress, each call's after its
    // caller's; those set before the first step of an outermost call are
    // kept for it (avant, its function).
    valeur_s *variables = nullptr;
    std::size_t nb_variables = 0;
    std::size_t capacite_variables = 0;
    operation_t avant = operation_t::aucune;
    // The records that its steps were at, each once, in the order first
    // reached, released ones included: no more than the records it saw.
    entree_s *touches = nullptr;
    std::size_t nb_touches = 0;
    std::size_t capacite_touches = 0;
    long serie = 0; // the touches' count of restarts, which stamps them
    // What the steps heard on the line did, whether it is followed or not:
    // comparisons, and rotations begun, by the interpreter or within the
    // module; the function of the last step heard (a line's first is never
    // a rotation's: a rotation by hand follows its search).
    long comparaisons = 0;
    long rotations = 0;
    operation_t operation = operation_t::aucune;
};

// A recorder ready to install with ecouter_pas(&r.ecouteur); released with
// liberer_enregistreur.
void preparer_enregistreur(enregistreur_s &r);
void liberer_enregistreur(enregistreur_s &r);

// Starts a line: its steps are heard if suivi, told to e if e.pas is set,
// about the element a.
void commencer_ligne(enregistreur_s &r, bool suivi, element_t a, ecrivain_s e = {});

// Whether r needs to hear the steps of a line that does not follow them:
// to name records as they are made, and forget the released ones. Else a
// record made, after the line, where one was released unheard may take
// its identity: the page's stream names them as they are made, and the
// drawings at the end have the lines after the traced one heard.
inline bool a_l_ecoute(const enregistreur_s &r)
{
    return r.suivi || r.a_la_creation;
}

// The line's touched records are forgotten: the next steps start the list
// again. O(1).
void oublier_touches(enregistreur_s &r);

// The caller calls the module for a, anew: the next step starts the
// outermost call.
void appel_du_script(enregistreur_s &r, element_t a);

// The identity of n, 0 for nullptr. O(1) expected.
long identite(enregistreur_s &r, const noeud_s *n);

// The variables that the innermost call in progress has set, in the order
// first set, *nb of them.
const valeur_s *variables_du_cadre(const enregistreur_s &r, std::size_t *nb);

// Whether e is a record that has not been released since.
bool vivant(const enregistreur_s &r, const enregistreur_s::entree_s &e);

// The line's touched records that are still there, in *nb pointers of
// noeuds, which has room for r.nb_touches.
void touches_vivantes(const enregistreur_s &r, const noeud_s **noeuds, std::size_t *nb);

// Writers ----------------------------------------------------------------

// --pas: the step as "  tree.cpp:93 [50] " and the text of its source line
// without its leading blanks, a line of f. The lines' starts are found once
// a file, in l.
struct lignes_source_s {
    const char *fichier = nullptr;
    const char **debuts = nullptr;
    int nb = 0;
};
void ecrire_pas_texte(std::FILE *f, lignes_source_s &l, const pas_vu_s &v);
void liberer_lignes(lignes_source_s &l);

// The text of line ligne of the module's file fichier, without its leading
// blanks nor its line feed, its length in *n; nullptr if there is none.
const char *ligne_source(lignes_source_s &l, const char *fichier, int ligne, std::size_t *n);

/* The page's stream: one JSON object a line per step, the first pas_montres.
 *
 *   {"genre":"compare","fichier":"tree.cpp","fonction":"inserer","ligne":27,
 *    "noeud":3,"element":50,"a":35,"cote":1,"pile":["inserer(a = 35)"],
 *    "profondeur":1,"variables":[...],
 *    "recit":"35 < 50 : on descend à gauche.","arbre":ARBRE,"attente":[[7,35]]}
 *
 * noeud is the step's record by identity (null for none) and element its
 * element; fichier, fonction and pile come when they change, and with
 * pile, profondeur: how many calls are in progress. variables, when they
 * change: those of the step's call, its arguments then its locals as they
 * stand, [{"nom":"x","noeud":3,"element":50},{"nom":"a","valeur":35}], a
 * record by identity with its element (null once released), a null
 * pointer as "noeud":null. By kind: compare a, cote; va depuis, champ;
 * lien champ (gauche, droite, parent or racine), depuis, cible (what the
 * field now holds, null for none); copie valeur, ancien; appel appele,
 * depuis, champ; rend rendu; hauteur valeur, ancien (the heights); facteur
 * facteur; cas cas ("gauche-droite"). arbre, when the step
 * changed the tree or a stored height and it holds together, and while it is small enough to
 * follow: ARBRE is {"largeur":W,"noeuds":[[id,e,parent,niveau,largeur,
 * abscisse],...]}, its places in pre-order as disposer gives them, parent
 * an index (-1 for the root), and for an AVL a seventh number, the node's
 * facteur_equilibre from the heights stored so far; attente, the records of the line that stand
 * outside the tree, made and not linked yet or unlinked and not released.
 *
 * A step that asks a question before it is shown has question, its words,
 * and choix, what answers it: "cote" (gauche or droite), "noeud" (a
 * record), "sous-arbre" (a record or none) or "cas" (gauche-gauche,
 * gauche-droite, droite-droite or droite-gauche). The step that settles it,
 * itself or a later one of the line, has repond, the asking step's number
 * on the line from 1, reponse ("gauche", "droite", a case, or an identity,
 * null for none) and regle, the rule that gives it:
 *   "question":"35 va à gauche ou à droite de 50 ?","choix":"cote",...,
 *   "repond":3,"reponse":"gauche","regle":"35 < 50 : à gauche"
 */
// The questions that a step asks a learner before it is shown, each kind
// in one form (recit.h), and answered by the step of the module that
// settles it.
enum class question_t : unsigned char {
    aucune,
    cote,       // the side that a compared element goes to
    remplacant, // the node whose element takes a removed node's place
    suivant,    // the node that a walk writes next
    sous_arbre, // the subtree that a rotation hangs under the other node
    cas,        // the case that rebalances a node of factor +2 or -2
};

struct flot_json_s {
    std::FILE *f = nullptr;
    const ab_t *x = nullptr;       // the tree's handle
    const long *noeuds = nullptr;  // its size, as the caller counts it
    const char *fichier = nullptr; // as last written
    operation_t fonction = operation_t::aucune;
    char pile[512] = "";
    char variables[512] = "";
    std::size_t octets_arbres = 0;            // of the trees written on the line
    question_t question = question_t::aucune; // asked on the line, unanswered
    long posee = 0;                           // at that step
    int facteurs[2] = {0, 0};                 // the last two factors read on the line
    bool apres_ecrit = false;                 // the step before wrote a node
    bool avl = false;                         // the tree is an AVL: its factors written
};
void ecrire_pas_json(flot_json_s &j, const pas_vu_s &v);

// texte as a JSON string, quotes included.
void ecrire_chaine_json(std::FILE *f, const char *texte);

// x as ARBRE, its records named by r, with the factors if avl; "null" if
// it has over max nodes.
void ecrire_arbre_json(std::FILE *f, ab_t x, enregistreur_s &r, long max, bool avl = false);

#endif
