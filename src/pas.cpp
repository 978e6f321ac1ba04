#include "pas.h"

#include "script_reader.h"

#include <cstdint>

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
    if (2 * (r.occupees + 1) > r.capacite) {
        entree_s *avant = r.table;
        const std::size_t capacite_avant = r.capacite;
        r.capacite = r.capacite == 0 ? 64 : 2 * r.capacite;
        r.table = allouer_tableau<entree_s>(nullptr, r.capacite);
        for (std::size_t i = 0; i < r.capacite; i++)
            r.table[i] = {nullptr, 0};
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
    r.nb_cadres = 0;
    // A step of the outermost call is at its node argument when it has one.
    const bool noeud = p.genre != genre_pas::va || p.champ == champ_t::aucun;
    const noeud_s *n = noeud ? p.noeud : nullptr;
    ajouter(r.pile,
            r.nb_cadres,
            r.capacite_cadres,
            cadre_s{p.operation, n, identite(r, n), n != nullptr ? n->e : 0, r.a, nullptr, champ_t::aucun});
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
    if (p.noeud != nullptr && (r.nb_touches == 0 || r.touches[r.nb_touches - 1].n != p.noeud))
        ajouter(r.touches, r.nb_touches, r.capacite_touches, entree_s{p.noeud, id});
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
                        p.champ});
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
}

} // namespace

void preparer_enregistreur(enregistreur_s &r)
{
    r.ecouteur = {entendre, revenir, &r};
}

void liberer_enregistreur(enregistreur_s &r)
{
    std::free(r.table);
    std::free(r.pile);
    std::free(r.touches);
    r = {};
}

void commencer_ligne(enregistreur_s &r, bool suivi, element_t a, ecrivain_s e)
{
    r.suivi = r.ecouteur.tout = suivi;
    r.a = a;
    r.ecrivain = e;
    r.nb_pas = r.appels = 0;
    r.nb_cadres = r.nb_touches = 0;
    r.comparaisons = r.rotations = 0;
}

void appel_du_script(enregistreur_s &r, element_t a)
{
    r.a = a;
    if (r.appels == 0)
        r.nb_cadres = 0;
}

long identite(enregistreur_s &r, const noeud_s *n)
{
    if (n == nullptr)
        return 0;
    entree_s &e = entree(r, n);
    if (e.id == 0)
        e.id = r.prochaine++;
    return e.id;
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
