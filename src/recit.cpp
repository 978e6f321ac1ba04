/*
 * Puts the recorded steps of the tree algorithms into French sentences, and builds the questions
 * and answers that go with them. A step goes through dire_pas, which hands the wordier kinds to a
 * helper each, while dans_le_recit decides whether the step belongs in the shorter story.
 * poser_question opens a question on a step and repondre closes it on the same step or a later
 * one. No state is kept here: the open question and the last two factors come from the caller.
 * Sentences go into the caller's buffer through snprintf, which cuts them at its size.
 */
#include "recit.h"

#include <cstdio>

namespace {

using o_t = operation_t;

// Whatever is not gauche reads as the right side, so a caller has to rule out the other fields
// first. The masculine form agrees with "fils" and "sous-arbre" ("fils droit"), the feminine one
// serves "à droite"; "gauche" is the same in both.
const char *cote_de(champ_t c, bool masculin = false)
{
    return c == champ_t::gauche ? "gauche" : masculin ? "droit" : "droite";
}

// The call that the step is in.
const cadre_s *cadre(const pas_vu_s &v)
{
    // The innermost call is the last of the stack. Null when no call is in progress, hence the
    // tests on c in the callers.
    return v.nb_cadres > 0 ? &v.pile[v.nb_cadres - 1] : nullptr;
}

bool rotation(o_t o)
{
    return o == o_t::rotation_droite || o == o_t::rotation_gauche;
}

// A comparison's result, comparer's: its sign and the side it leads to.
char signe(int cote)
{
    // 0 would come out as '>', so dire_pas deals with equality before it calls this.
    return cote == 1 ? '<' : '>';
}

const char *vers(int cote)
{
    return cote == 1 ? "gauche" : "droite";
}

// "50 a un sous-arbre gauche : son prédécesseur en est le maximum", then fin.
void dire_predecesseur_a_gauche(char *d, std::size_t taille, element_t a, const char *fin)
{
    std::snprintf(d, taille, "%d a un sous-arbre gauche : son prédécesseur en est le maximum%s", a, fin);
}

// With a field, the step followed that link and the sentence tells where it led. Without one, the
// step stands on a node, and the operation decides what is said of it: the children of n then tell
// which way the algorithm is about to go.
void dire_va(char *d, std::size_t taille, const pas_vu_s &v)
{
    const pas_s &p = v.p;
    const noeud_s *n = p.noeud;
    if (p.champ == champ_t::parent) {
        std::snprintf(d, taille, "on remonte à %d.", n->e);
    } else if (p.champ != champ_t::aucun) {
        const cadre_s *c = cadre(v);
        // A null record here is the bottom of a descent, so the sentence turns to the value that
        // the call was given, c->a.
        if (n != nullptr)
            std::snprintf(d, taille, "on passe à %d.", n->e);
        else
            std::snprintf(d, taille, "plus de nœud : la place de %d est trouvée.", c != nullptr ? c->a : 0);
    } else if (p.operation == o_t::supprimer) {
        // The only child, or null for a leaf. With two children it holds the left one, but the
        // first test below takes that case before z is read.
        const noeud_s *z = n->gauche != nullptr ? n->gauche : n->droite;
        if (n->gauche != nullptr && n->droite != nullptr)
            std::snprintf(d, taille, "%d a deux enfants : on cherche son prédécesseur.", n->e);
        else if (z != nullptr)
            std::snprintf(d, taille, "%d a un seul enfant, %d, qui prend sa place.", n->e, z->e);
        else
            std::snprintf(d, taille, "%d est une feuille : on la retire.", n->e);
    } else if (p.operation == o_t::predecesseur) {
        if (n->gauche != nullptr)
            dire_predecesseur_a_gauche(d, taille, n->e, ".");
        else
            std::snprintf(d,
                          taille,
                          "%d n'a pas de sous-arbre gauche : on remonte tant qu'on vient de la gauche.",
                          n->e);
    } else if (rotation(p.operation)) {
        // The child that goes up is on the side opposite to the rotation: a right rotation at 50
        // with left child 30 gives "rotation droite en 50 : 30 monte, 50 descend à droite."
        const bool droite = p.operation == o_t::rotation_droite;
        std::snprintf(d,
                      taille,
                      "rotation %s en %d : %d monte, %d descend à %s.",
                      droite ? "droite" : "gauche",
                      n->e,
                      (droite ? n->gauche : n->droite)->e,
                      n->e,
                      droite ? "droite" : "gauche");
    } else {
        std::snprintf(d, taille, "on passe à %d.", n->e);
    }
}

// Whatever the field, p.depuis is the upper end of the link and p.noeud the lower one. For a
// parent link, p.noeud is thus the record whose field changed, and for a child link it is the new
// child, null when the place is emptied.
void dire_lien(char *d, std::size_t taille, const pas_vu_s &v)
{
    const pas_s &p = v.p;
    const noeud_s *n = p.noeud;
    const cadre_s *c = cadre(v);
    switch (p.champ) {
    case champ_t::parent:
        // No upper end means that the record has become the root.
        if (p.depuis != nullptr)
            std::snprintf(d, taille, "%d a pour parent %d.", n->e, p.depuis->e);
        else
            std::snprintf(d, taille, "%d n'a plus de parent : c'est la racine.", n->e);
        return;
    case champ_t::racine:
        // The link behind px: a child link when the call was passed one.
        if (c != nullptr && c->depuis != nullptr)
            std::snprintf(d, taille, "%d n'a plus de fils %s.", c->depuis->e, cote_de(c->champ, true));
        else if (n == nullptr)
            std::snprintf(d, taille, "l'arbre devient vide.");
        else if (p.operation == o_t::supprimer)
            std::snprintf(
                d, taille, "le sous-arbre de %d prend sa place : %d devient la racine.", n->e, n->e);
        else
            std::snprintf(d, taille, "%d devient la racine.", n->e);
        return;
    default:
        break;
    }
    // Parent and root links have returned above. What is left hangs from p.depuis, which is read
    // without a test and so has to be a record.
    const char *cote = cote_de(p.champ, true);
    const int haut = p.depuis->e;
    // The removed element is read from the frame, c->e, and not through c->noeud. This case comes
    // before the general ones because the same link means a replacement in a removal and an
    // attachment in an insertion.
    if (p.operation == o_t::supprimer && c != nullptr && n != nullptr)
        std::snprintf(d, taille, "le sous-arbre de %d prend la place de %d sous %d.", n->e, c->e, haut);
    else if (p.operation == o_t::supprimer && c != nullptr)
        std::snprintf(d, taille, "%d s'en va : %d n'a plus de fils %s.", c->e, haut, cote);
    else if (n == nullptr)
        std::snprintf(d, taille, "%d n'a plus de fils %s.", haut, cote);
    else if (p.operation == o_t::inserer || p.operation == o_t::inserer_avl)
        std::snprintf(d, taille, "%d devient le fils %s de %d.", n->e, cote, haut);
    else
        std::snprintf(d, taille, "le sous-arbre de %d devient le fils %s de %d.", n->e, cote, haut);
}

// p.a is the element written and p.ancien the one it replaces. A rotation makes two copies, told
// apart by the record written: at 50 with child 30, the call's own record gives "50 prend
// l'élément de son fils, 30.", then the other gives "le fils prend 50, gardé dans tmp, à la place
// de 30."
void dire_copie(char *d, std::size_t taille, const pas_vu_s &v)
{
    const pas_s &p = v.p;
    const cadre_s *c = cadre(v);
    if (p.operation == o_t::supprimer)
        std::snprintf(d, taille, "%d prend %d, son prédécesseur, dont on retire le nœud.", p.ancien, p.a);
    else if (c != nullptr && p.noeud == c->noeud)
        std::snprintf(d, taille, "%d prend l'élément de son fils, %d.", p.ancien, p.a);
    else
        std::snprintf(d, taille, "le fils prend %d, gardé dans tmp, à la place de %d.", p.a, p.ancien);
}

void dire_rend(char *d, std::size_t taille, const pas_vu_s &v)
{
    const pas_s &p = v.p;
    const noeud_s *n = p.noeud;
    const cadre_s *c = cadre(v);
    const bool gauche = p.operation == o_t::minimum;
    // The null results come first, since the later branches read n->e. A failed search and a
    // missing predecessor have their own reasons; for the other operations, null is told as an
    // empty tree.
    if (n == nullptr && p.operation == o_t::rechercher)
        std::snprintf(
            d, taille, "on revient de rechercher : %d n'est pas dans l'arbre.", c != nullptr ? c->a : 0);
    else if (n == nullptr && p.operation == o_t::predecesseur)
        std::snprintf(d, taille, "pas d'ancêtre plus petit : aucun prédécesseur.");
    else if (n == nullptr)
        std::snprintf(d, taille, "arbre vide : aucun nœud.");
    else if (gauche || p.operation == o_t::maximum)
        std::snprintf(d,
                      taille,
                      "%d n'a pas de fils %s : c'est le %s.",
                      n->e,
                      gauche ? "gauche" : "droit",
                      gauche ? "minimum" : "maximum");
    else if (p.operation == o_t::predecesseur)
        std::snprintf(d, taille, "le prédécesseur est %d.", n->e);
    else
        std::snprintf(d, taille, "on rend le nœud de %d.", n->e);
}

// p.appele is the call being made, while p.operation is the one making it. The order of the tests
// matters: a node creation has only a value to show, and a parcours_niveau on a null subtree falls
// through to the wording by field, which names the parent p.noeud instead of the missing argument.
void dire_appel(char *d, std::size_t taille, const pas_vu_s &v)
{
    const pas_s &p = v.p;
    const char *nom = nom_operation(p.appele);
    if (p.appele == o_t::nouveau_noeud || p.appele == o_t::nouveau_noeud_avl)
        std::snprintf(d, taille, "on appelle %s pour %d.", nom, p.a);
    else if (p.appele == o_t::parcours_niveau && p.argument != nullptr)
        std::snprintf(d, taille, "on appelle parcours_niveau sur %d, niveau %d.", p.argument->e, p.a);
    else if (p.champ != champ_t::aucun)
        std::snprintf(
            d, taille, "on appelle %s sur le sous-arbre %s de %d.", nom, cote_de(p.champ, true), p.noeud->e);
    else if (p.noeud != nullptr)
        std::snprintf(d, taille, "on appelle %s sur %d.", nom, p.noeud->e);
    else
        std::snprintf(d, taille, "on appelle %s sur l'arbre vide.", nom);
}

} // namespace

// The kinds worded directly here read n->e without a test, except cas, so their steps must carry a
// record. The steps that may have none, such as a link emptied or a null result, go to the
// helpers.
void dire_pas(char *d, std::size_t taille, const pas_vu_s &v)
{
    const pas_s &p = v.p;
    const noeud_s *n = p.noeud;
    switch (p.genre) {
    case genre_pas::compare:
        // The side is 1 for left: 30 compared with 50 gives "30 < 50 : on descend à gauche."
        if (p.cote != 0)
            std::snprintf(d, taille, "%d %c %d : on descend à %s.", p.a, signe(p.cote), n->e, vers(p.cote));
        else if (p.operation == o_t::inserer_avl)
            std::snprintf(
                d,
                taille,
                "%d = %d : déjà dans l'arbre ; on descend à droite jusqu'en bas, et rien ne change.",
                p.a,
                n->e);
        else
            std::snprintf(d,
                          taille,
                          "%d = %d : %s.",
                          p.a,
                          n->e,
                          p.operation == o_t::inserer ? "déjà dans l'arbre, rien ne change" : "trouvé");
        return;
    case genre_pas::va:
        dire_va(d, taille, v);
        return;
    case genre_pas::cree:
        std::snprintf(d, taille, "on crée le nœud de %d.", n->e);
        return;
    case genre_pas::lien:
        dire_lien(d, taille, v);
        return;
    case genre_pas::copie:
        dire_copie(d, taille, v);
        return;
    case genre_pas::libere:
        std::snprintf(d, taille, "on libère le nœud de %d.", n->e);
        return;
    case genre_pas::ecrit:
        std::snprintf(d, taille, "on écrit %d.", n->e);
        return;
    case genre_pas::rend:
        dire_rend(d, taille, v);
        return;
    case genre_pas::appel:
        dire_appel(d, taille, v);
        return;
    case genre_pas::hauteur:
        std::snprintf(d, taille, "la hauteur de %d passe à %d.", n->e, p.a);
        return;
    case genre_pas::facteur:
        // A positive factor leans left, and %+d keeps its sign visible: +2 on 50 gives "50 :
        // facteur +2, il penche à gauche."
        if (p.cote == 0)
            std::snprintf(d, taille, "%d : facteur 0, il est équilibré.", n->e);
        else
            std::snprintf(d,
                          taille,
                          "%d : facteur %+d, il penche à %s.",
                          n->e,
                          p.cote,
                          p.cote > 0 ? "gauche" : "droite");
        return;
    case genre_pas::cas:
        std::snprintf(d, taille, "cas %s.", nom_cas(p.cas));
        return;
    }
}

// Chooses the steps worth telling when not all are shown. Comparisons, creations and the links of
// an insertion pass only with seul; the turning points of a removal, a rotation or a rebalancing
// pass without it.
bool dans_le_recit(const pas_vu_s &v, bool seul)
{
    const pas_s &p = v.p;
    const bool dehors = v.nb_cadres <= 1; // the interpreter's own call
    switch (p.genre) {
    case genre_pas::compare:
        return seul && (p.operation == o_t::inserer || p.operation == o_t::inserer_avl ||
                        p.operation == o_t::rechercher);
    case genre_pas::cree:
        return seul;
    case genre_pas::lien:
        // An insertion sets a link down and a link back up. Only the first is kept, so the
        // attachment is told once.
        return seul && (p.operation == o_t::inserer || p.operation == o_t::inserer_avl) &&
               p.champ != champ_t::parent;
    case genre_pas::va:
        // Only a visit, without a field, made by the outermost call: a rotation run inside another
        // operation is left out.
        return dehors && p.champ == champ_t::aucun &&
               (p.operation == o_t::supprimer || p.operation == o_t::predecesseur || rotation(p.operation));
    case genre_pas::copie:
        return p.operation == o_t::supprimer;
    case genre_pas::cas: // a rebalancing, and the factor that calls for it
        return true;
    case genre_pas::facteur:
        // Factors from -1 to 1 are within the AVL balance. This is the same bound at which
        // poser_question asks for the case.
        return p.cote > 1 || p.cote < -1;
    case genre_pas::rend: {
        // What a query gives, not what the calls of an edit give it.
        const o_t requete = v.nb_cadres > 0 ? v.pile[0].operation : p.operation;
        // A search returns into the story only when it fails; its success is already worded by the
        // comparison that finds the element.
        return requete == o_t::minimum || requete == o_t::maximum || requete == o_t::predecesseur ||
               (requete == o_t::rechercher && p.noeud == nullptr);
    }
    default:
        return false;
    }
}

// Explains an answer that differs from the expected one: r.clic is the node chosen, r.attendu the
// right one. The reasons are tried in order: a node already given, then the rule of the operation,
// then the descent along a path, and last a node that the command does not write.
void dire_regle(char *d, std::size_t taille, const regle_s &r)
{
    // "aucun" stays when the record is null, so both a missing click and an expected answer of no
    // node can be printed like an element.
    char x[16] = "aucun";
    char c[16] = "aucun";
    if (r.attendu != nullptr)
        std::snprintf(x, sizeof x, "%d", r.attendu->e);
    if (r.clic != nullptr)
        std::snprintf(c, sizeof c, "%d", r.clic->e);
    char il_fallait[32];
    std::snprintf(il_fallait, sizeof il_fallait, "il fallait %s", x);
    if (r.clic != nullptr && r.deja) {
        std::snprintf(d, taille, "%s est déjà dans votre réponse : %s", c, il_fallait);
        return;
    }
    switch (r.operation) {
    case o_t::parcours_prefixe:
        if (r.ancetre)
            std::snprintf(
                d, taille, "en ordre préfixe, %s s'écrit avant ses sous-arbres : %s", x, il_fallait);
        else
            std::snprintf(d,
                          taille,
                          "en ordre préfixe, un nœud, puis son sous-arbre gauche, puis le droit : %s",
                          il_fallait);
        return;
    case o_t::parcours_postfixe:
        // Here the node chosen is the ancestor, so c is named, where the prefix order names x.
        // With 30 under 50, choosing 30 too early in prefix order gives "50 s'écrit avant ses
        // sous-arbres", and choosing 50 too early in postfix order gives "50 s'écrit après ses
        // sous-arbres".
        if (r.ancetre)
            std::snprintf(
                d, taille, "en ordre postfixe, %s s'écrit après ses sous-arbres : %s", c, il_fallait);
        else
            std::snprintf(d,
                          taille,
                          "en ordre postfixe, le sous-arbre gauche, puis le droit, puis le nœud : %s",
                          il_fallait);
        return;
    case o_t::parcours_infixe:
        std::snprintf(d,
                      taille,
                      "en ordre infixe, les éléments s'écrivent du plus petit au plus grand : %s",
                      il_fallait);
        return;
    case o_t::parcours_largeur:
        std::snprintf(d, taille, "en largeur, niveau par niveau, chacun de gauche à droite : %s", il_fallait);
        return;
    case o_t::minimum:
    case o_t::maximum: {
        const bool gauche = r.operation == o_t::minimum;
        char bout[80];
        std::snprintf(bout,
                      sizeof bout,
                      "le %s est au bout des fils %s depuis la racine",
                      gauche ? "minimum" : "maximum",
                      gauche ? "gauches" : "droits");
        // No click answers that there is no node, hence the reminder that the tree is not empty.
        // Otherwise r.fils tells that the descent could go on: for a minimum, "30 a un fils
        // gauche, plus petit que lui", followed by the rule in bout.
        if (r.clic == nullptr)
            std::snprintf(d, taille, "l'arbre n'est pas vide : %s", bout);
        else if (r.fils)
            std::snprintf(d,
                          taille,
                          "%s a un fils %s que lui : %s",
                          c,
                          gauche ? "gauche, plus petit" : "droit, plus grand",
                          bout);
        else
            std::snprintf(d, taille, "%s", bout);
        return;
    }
    case o_t::predecesseur:
        // No node is smaller than a minimum: "aucun" is its only answer.
        if (r.clic != nullptr && !r.plus_petit)
            std::snprintf(d, taille, "le prédécesseur de %d est plus petit que lui", r.a);
        else if (r.gauche)
            dire_predecesseur_a_gauche(d, taille, r.a, "");
        else
            std::snprintf(
                d,
                taille,
                "%d n'a pas de sous-arbre gauche : son prédécesseur est le premier ancêtre dont il est "
                "à droite",
                r.a);
        return;
    default:
        break;
    }
    // Without a previous node, the expected one is the first of the path.
    if (r.chemin && r.avant == nullptr) {
        std::snprintf(d, taille, "le chemin part de la racine : %s", il_fallait);
    } else if (r.chemin) {
        // r.avant is the last node rightly given, and its comparison with r.a decides the next
        // one. For 30 after 50 without a left child: "30 < 50 : le chemin descend à gauche, où 50
        // n'a pas de fils : il fallait aucun".
        const int p = r.avant->e;
        char ou[48] = "";
        if (r.attendu == nullptr)
            std::snprintf(ou, sizeof ou, ", où %d n'a pas de fils", p);
        std::snprintf(d,
                      taille,
                      "%d %c %d : le chemin descend à %s%s : %s",
                      r.a,
                      signe(r.cote),
                      p,
                      vers(r.cote),
                      ou,
                      il_fallait);
    } else {
        char nom[48];
        // The command is quoted with its argument when it takes one.
        if (r.un_element)
            std::snprintf(nom, sizeof nom, "%s %d", r.commande, r.a);
        else
            std::snprintf(nom, sizeof nom, "%s", r.commande);
        std::snprintf(d, taille, "%s n'écrit pas %s", nom, c);
    }
}

// Gives the parameter names of an operation, null for a parameter that it does not have; both
// outputs are set whatever o is. ecrire_variables compares these names with those of the recorded
// locals, so that a parameter changed during the call shows its present value. A name that
// differed from the recorded one would list the variable twice.
void nommer_arguments(operation_t o, const char **noeud, const char **entier)
{
    *noeud = "x";
    *entier = nullptr;
    switch (o) {
    case o_t::inserer:
    case o_t::nouveau_noeud:
    case o_t::inserer_avl:
    case o_t::nouveau_noeud_avl:
        *noeud = nullptr;
        *entier = "a";
        return;
    case o_t::rechercher:
        *entier = "a";
        return;
    case o_t::parcours_niveau:
        *entier = "p";
        return;
    case o_t::supprimer:
    case o_t::supprimer_avl:
    case o_t::rotation_droite:
    case o_t::rotation_gauche:
        *noeud = "y";
        return;
    default:
        return;
    }
}

// Writes a call with its arguments, such as "(x = 50, a = 30)" after the operation's name. The
// record pointer is only tested and the element comes from c.e, so the frame can be named without
// reading the record.
void nommer_cadre(char *d, std::size_t taille, const cadre_s &c)
{
    const char *noeud = nullptr;
    const char *entier = nullptr;
    nommer_arguments(c.operation, &noeud, &entier);
    char valeur[16] = "nullptr";
    if (c.noeud != nullptr)
        std::snprintf(valeur, sizeof valeur, "%d", c.e);
    char a[32] = "";
    // The comma belongs to the integer and is added only after a node argument: an insertion gives
    // "(a = 30)".
    if (entier != nullptr)
        std::snprintf(a, sizeof a, "%s%s = %d", noeud != nullptr ? ", " : "", entier, c.a);
    if (noeud != nullptr)
        std::snprintf(d, taille, "%s(%s = %s%s)", nom_operation(c.operation), noeud, valeur, a);
    else
        std::snprintf(d, taille, "%s(%s)", nom_operation(c.operation), a);
}

namespace {

bool parcours(o_t o)
{
    return o == o_t::parcours_infixe || o == o_t::parcours_prefixe || o == o_t::parcours_postfixe ||
           o == o_t::parcours_niveau || o == o_t::parcours_largeur;
}

// The order of the walk that o writes in.
const char *ordre_de(o_t o)
{
    switch (o) {
    case o_t::parcours_infixe:
        return "en infixe (gauche, nœud, droite)";
    case o_t::parcours_prefixe:
        return "en préfixe (nœud, gauche, droite)";
    case o_t::parcours_postfixe:
        return "en postfixe (gauche, droite, nœud)";
    // parcours_niveau and parcours_largeur share this wording, since the writes of a level belong
    // to the walk by breadth.
    default:
        return "en largeur (niveau par niveau, de gauche à droite)";
    }
}

} // namespace

// Asks at most one question per step, the first that matches, and leaves d unwritten when it
// returns aucune. The kind returned is what repondre needs later to recognise the answer.
question_t poser_question(char *d, std::size_t taille, const pas_vu_s &v, bool apres_ecrit)
{
    const pas_s &p = v.p;
    const noeud_s *n = p.noeud;
    const bool visite = p.genre == genre_pas::va && p.champ == champ_t::aucun;
    // The comparison that raises this question also holds its answer, so repondre can settle it on
    // the same step.
    if (p.genre == genre_pas::compare && p.cote != 0) {
        std::snprintf(d, taille, "%d va à gauche ou à droite de %d ?", p.a, n->e);
        return question_t::cote;
    }
    // With fewer than two children no replacement has to be looked for, so nothing is asked.
    if (visite && p.operation == o_t::supprimer && n->gauche != nullptr && n->droite != nullptr) {
        std::snprintf(d, taille, "quel nœud prend la place de %d ?", n->e);
        return question_t::remplacant;
    }
    // The child tested is the one that goes up, left for a right rotation; the subtree that moves
    // is one of its own.
    if (visite && rotation(p.operation) &&
        (p.operation == o_t::rotation_droite ? n->gauche : n->droite) != nullptr) {
        std::snprintf(d, taille, "quel sous-arbre change de parent ?");
        return question_t::sous_arbre;
    }
    // Asked at the node's own factor, while the case is still to be named.
    if (p.genre == genre_pas::facteur && (p.cote > 1 || p.cote < -1)) {
        std::snprintf(d, taille, "quel cas rééquilibre %d ?", n->e);
        return question_t::cas;
    }
    // A walk: before it writes its first node, and after each.
    if (apres_ecrit || (v.numero == 1 && v.nb_cadres > 0 && parcours(v.pile[0].operation))) {
        std::snprintf(d, taille, "quel nœud est écrit ensuite ?");
        return question_t::suivant;
    }
    return question_t::aucune;
}

// The sign of facteur gives the side of the heavy child and the sign of fils the way that child
// leans. With 50, +2 and -1: "50 a un facteur +2 et son fils gauche penche à droite", then the
// case.
void dire_cas(char *d, std::size_t taille, element_t e, int facteur, int fils, cas_t c)
{
    std::snprintf(d,
                  taille,
                  "%d a un facteur %+d et son fils %s %s : c'est le cas %s",
                  e,
                  facteur,
                  facteur > 0 ? "gauche" : "droit",
                  fils > 0   ? "penche à gauche"
                  : fils < 0 ? "penche à droite"
                             : "est équilibré",
                  nom_cas(c));
}

// Returns true when this step settles question q, with the rule in d and the answer in r. On false
// neither is written, and the question can stay open for the next step. facteurs holds the two
// latest factors, the older first; ecrire_pas_json shifts them after this call.
bool repondre(
    char *d, std::size_t taille, const pas_vu_s &v, question_t q, const int (&facteurs)[2], reponse_s &r)
{
    const pas_s &p = v.p;
    const cadre_s *c = cadre(v);
    switch (q) {
    case question_t::aucune:
        return false;
    case question_t::cote:
        if (p.genre != genre_pas::compare || p.cote == 0)
            return false;
        // One member of r carries the answer and the others stay aucun or null.
        r = {p.cote == 1 ? champ_t::gauche : champ_t::droite, cas_t::aucun, nullptr};
        std::snprintf(
            d, taille, "%d %c %d : à %s", p.a, p.cote == 1 ? '<' : '>', p.noeud->e, cote_de(r.cote));
        return true;
    case question_t::remplacant:
        // The removal goes on at the record whose element it takes.
        if (p.genre != genre_pas::appel || p.operation != o_t::supprimer || p.appele != o_t::supprimer ||
            c == nullptr || p.argument == nullptr)
            return false;
        r = {champ_t::aucun, cas_t::aucun, p.argument};
        std::snprintf(d,
                      taille,
                      "le prédécesseur de %d, le maximum de son sous-arbre gauche : %d",
                      c->e,
                      p.argument->e);
        return true;
    case question_t::suivant:
        if (p.genre != genre_pas::ecrit)
            return false;
        // The order is that of the operation that writes, taken from the step itself.
        r = {champ_t::aucun, cas_t::aucun, p.noeud};
        std::snprintf(d, taille, "%s : %d", ordre_de(p.operation), p.noeud->e);
        return true;
    case question_t::sous_arbre: {
        // The middle subtree: from the child that goes up to the node that
        // goes down, which by now holds the rotated node's element.
        const bool vers_la_droite = p.operation == o_t::rotation_droite;
        // A rotation sets several links; the holder and the field pick out the one that moves the
        // middle subtree. In a right rotation at 50 with left child 30, whose right child is 40,
        // the elements are already exchanged: c->noeud holds 30 and p.depuis holds 50. The left
        // link of p.depuis to 40 gives "le sous-arbre droit de 30 passe sous 50 : 40".
        if (p.genre != genre_pas::lien || !rotation(p.operation) || c == nullptr || p.depuis == c->noeud ||
            p.champ != (vers_la_droite ? champ_t::gauche : champ_t::droite))
            return false;
        // A null record is an answer too: the middle subtree is empty. The caller tells it from a
        // side or a case because both of those are aucun.
        r = {champ_t::aucun, cas_t::aucun, p.noeud};
        const char *cote = vers_la_droite ? "droit" : "gauche";
        if (p.noeud != nullptr)
            std::snprintf(d,
                          taille,
                          "le sous-arbre %s de %d passe sous %d : %d",
                          cote,
                          c->noeud->e,
                          p.depuis->e,
                          p.noeud->e);
        else
            std::snprintf(d, taille, "%d n'a pas de sous-arbre %s : aucun", c->noeud->e, cote);
        return true;
    }
    case question_t::cas:
        // equilibrer reads the node's factor, then its child's, then names
        // the case.
        if (p.genre != genre_pas::cas || p.noeud == nullptr)
            return false;
        r = {champ_t::aucun, p.cas, nullptr};
        // By this step the older factor is the unbalanced node's and the newer one its child's,
        // the order that dire_cas expects.
        dire_cas(d, taille, p.noeud->e, facteurs[0], facteurs[1], p.cas);
        return true;
    }
    return false;
}
