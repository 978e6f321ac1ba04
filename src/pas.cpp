#include "pas.h"

#include "script_reader.h"

#include <cstdint>
#include <cstring>
#include <utility>

namespace {

using entree_s = enregistreur_s::entree_s;

std::size_t case_de(const enregistreur_s &r, const noeud_s *n)
{
    auto h = static_cast<std::size_t>(reinterpret_cast<std::uintptr_t>(n) >> 4);
    h *= 0x9E3779B97F4A7C15ULL & SIZE_MAX;
    std::size_t i = h & (r.capacite - 1);
    while (r.table[i].n != nullptr && r.table[i].n != n)
        i = (i + 1) & (r.capacite - 1);
    return i;
}

// The entry of n, made if need be: open addressing, never emptied, an
// identity 0 being one forgotten.
entree_s &entree(enregistreur_s &r, const noeud_s *n)
{
    entree_s **recentes = r.recentes;
    if (recentes[0] != nullptr && recentes[0]->n == n)
        return *recentes[0];
    if (recentes[1] != nullptr && recentes[1]->n == n) {
        std::swap(recentes[0], recentes[1]);
        return *recentes[0];
    }
    if (2 * (r.occupees + 1) > r.capacite) {
        recentes[0] = recentes[1] = nullptr;
        entree_s *avant = r.table;
        const std::size_t capacite_avant = r.capacite;
        r.capacite = r.capacite == 0 ? 64 : 2 * r.capacite;
        r.table = allouer_tableau<entree_s>(nullptr, r.capacite);
        for (std::size_t i = 0; i < r.capacite; i++)
            r.table[i] = {nullptr, 0, 0};
        for (std::size_t i = 0; i < capacite_avant; i++)
            if (avant[i].n != nullptr)
                r.table[case_de(r, avant[i].n)] = avant[i];
        std::free(avant);
    }
    entree_s &e = r.table[case_de(r, n)];
    if (e.n == nullptr) {
        e.n = n;
        r.occupees++;
    }
    recentes[1] = recentes[0];
    recentes[0] = &e;
    return e;
}

// The calls in progress as the step p finds them: a step of the outermost
// call, when none is open, starts it, or starts another call of the
// interpreter's when its function differs.
bool rotation(operation_t o)
{
    return o == operation_t::rotation_droite || o == operation_t::rotation_gauche;
}

void empiler(enregistreur_s &r, const pas_s &p)
{
    if (r.appels > 0 || (r.nb_cadres == 1 && r.pile[0].operation == p.operation))
        return;
    // The variables that its function set before this step are its own.
    if (r.nb_cadres > 0 || r.avant != p.operation)
        r.nb_variables = 0;
    r.nb_cadres = 0;
    r.avant = operation_t::aucune;
    // A step of the outermost call is at its node argument when it has one.
    const bool noeud = p.genre != genre_pas::va || p.champ == champ_t::aucun;
    const noeud_s *n = noeud ? p.noeud : nullptr;
    ajouter(
        r.pile,
        r.nb_cadres,
        r.capacite_cadres,
        cadre_s{p.operation, n, identite(r, n), n != nullptr ? n->e : 0, r.a, nullptr, champ_t::aucun, 0});
}

// Variable v set: in the innermost call, or else kept for the outermost
// call that its function starts, whose first step is still to come.
void poser(void *contexte, const variable_s &v)
{
    auto &r = *static_cast<enregistreur_s *>(contexte);
    if (!r.suivi)
        return;
    std::size_t debut = 0;
    if (r.appels > 0 || (r.nb_cadres == 1 && r.pile[0].operation == v.operation)) {
        debut = r.pile[r.nb_cadres - 1].variables;
    } else if (r.nb_cadres > 0 || r.avant != v.operation) {
        r.nb_cadres = r.nb_variables = 0;
        r.avant = v.operation;
    }
    const valeur_s w{v.nom, v.pointeur, v.noeud, identite(r, v.noeud), v.valeur};
    for (std::size_t i = debut; i < r.nb_variables; i++)
        if (std::strcmp(r.variables[i].nom, v.nom) == 0) {
            r.variables[i] = w;
            return;
        }
    ajouter(r.variables, r.nb_variables, r.capacite_variables, w);
}

void entendre(void *contexte, const pas_s &p)
{
    auto &r = *static_cast<enregistreur_s *>(contexte);
    // Identities in the order the records are made: two runs of one script
    // name its records alike.
    if (p.genre == genre_pas::cree && r.a_la_creation)
        identite(r, p.noeud);
    // A rotation makes no call: its first step follows one of another
    // function.
    if (p.genre == genre_pas::compare)
        r.comparaisons++;
    if (rotation(p.operation) && p.operation != r.operation)
        r.rotations++;
    r.operation = p.operation;
    if (!r.suivi) {
        if (p.genre == genre_pas::libere && r.capacite > 0 && r.table[case_de(r, p.noeud)].n != nullptr)
            r.table[case_de(r, p.noeud)].id = 0;
        return;
    }
    empiler(r, p);
    r.nb_pas++;
    const long id = identite(r, p.noeud);
    if (p.noeud != nullptr) {
        entree_s &e = entree(r, p.noeud);
        if (e.touche != r.serie) {
            e.touche = r.serie;
            ajouter(r.touches, r.nb_touches, r.capacite_touches, e);
        }
    }
    if (r.ecrivain.pas != nullptr) {
        const pas_vu_s v{p, r.nb_pas, id, identite(r, p.depuis), r.pile, r.nb_cadres, r};
        r.ecrivain.pas(r.ecrivain.contexte, v);
    }
    if (p.genre == genre_pas::appel) {
        r.appels++;
        ajouter(r.pile,
                r.nb_cadres,
                r.capacite_cadres,
                cadre_s{p.appele,
                        p.argument,
                        identite(r, p.argument),
                        p.argument != nullptr ? p.argument->e : 0,
                        p.a,
                        p.champ != champ_t::aucun ? p.noeud : nullptr,
                        p.champ,
                        r.nb_variables});
    }
    if (p.genre == genre_pas::libere)
        entree(r, p.noeud).id = 0;
}

void revenir(void *contexte, operation_t /*appele*/)
{
    auto &r = *static_cast<enregistreur_s *>(contexte);
    if (!r.suivi || r.appels == 0)
        return;
    r.appels--;
    r.nb_cadres--;
    r.nb_variables = r.pile[r.nb_cadres].variables;
}

} // namespace

void preparer_enregistreur(enregistreur_s &r)
{
    r.ecouteur = {entendre, revenir, &r, true, poser};
}

void liberer_enregistreur(enregistreur_s &r)
{
    std::free(r.table);
    std::free(r.pile);
    std::free(r.touches);
    std::free(r.variables);
    r = {};
}

void commencer_ligne(enregistreur_s &r, bool suivi, element_t a, ecrivain_s e)
{
    r.suivi = r.ecouteur.tout = suivi;
    r.a = a;
    r.ecrivain = e;
    r.nb_pas = r.appels = 0;
    r.nb_cadres = 0;
    r.nb_variables = 0;
    r.avant = operation_t::aucune;
    r.comparaisons = r.rotations = 0;
    oublier_touches(r);
}

void oublier_touches(enregistreur_s &r)
{
    r.nb_touches = 0;
    r.serie++;
}

void appel_du_script(enregistreur_s &r, element_t a)
{
    r.a = a;
    if (r.appels == 0) {
        r.nb_cadres = 0;
        r.nb_variables = 0;
        r.avant = operation_t::aucune;
    }
}

long identite(enregistreur_s &r, const noeud_s *n)
{
    if (n == nullptr)
        return 0;
    entree_s &e = entree(r, n);
    if (e.id == 0) // a record made where none is, or where one was released
        e = {n, r.prochaine++, 0};
    return e.id;
}

const valeur_s *variables_du_cadre(const enregistreur_s &r, std::size_t *nb)
{
    const std::size_t debut = r.nb_cadres > 0 ? r.pile[r.nb_cadres - 1].variables : 0;
    *nb = r.nb_cadres > 0 ? r.nb_variables - debut : 0;
    return r.variables + debut;
}

bool vivant(const enregistreur_s &r, const enregistreur_s::entree_s &e)
{
    return r.capacite > 0 && r.table[case_de(r, e.n)].id == e.id;
}

void touches_vivantes(const enregistreur_s &r, const noeud_s **noeuds, std::size_t *nb)
{
    *nb = 0;
    for (std::size_t i = 0; i < r.nb_touches; i++)
        if (vivant(r, r.touches[i]))
            noeuds[(*nb)++] = r.touches[i].n;
}
