#include "pas.h"

#include "avl.h"
#include "layout.h"
#include "recit.h"
#include "script_reader.h"

#include <algorithm>
#include <cstring>

namespace {

// The trees that the page follows step by step, and what their drawings
// may take on a line.
constexpr long noeuds_dessines = 1000;
constexpr std::size_t octets_arbres_max = std::size_t{1} << 20;
constexpr std::size_t cadres_montres = 4;

const char *const noms_genres[] = {"appel",
                                   "compare",
                                   "va",
                                   "cree",
                                   "lien",
                                   "copie",
                                   "libere",
                                   "ecrit",
                                   "rend",
                                   "hauteur",
                                   "facteur",
                                   "cas"};
const char *const noms_champs[] = {"", "e", "gauche", "droite", "parent", "racine"};
// What answers each kind of question, by question_t.
const char *const noms_choix[] = {"", "cote", "noeud", "noeud", "sous-arbre", "cas"};

} // namespace

void ecrire_chaine_json(std::FILE *f, const char *texte)
{
    std::fputc('"', f);
    for (; *texte != '\0'; texte++) {
        const auto c = static_cast<unsigned char>(*texte);
        if (c == '"' || c == '\\')
            std::fprintf(f, "\\%c", c);
        else if (c < 0x20)
            std::fprintf(f, "\\u%04x", c);
        else
            std::fputc(c, f);
    }
    std::fputc('"', f);
}

namespace {

void identite_json(std::FILE *f, const char *cle, long id)
{
    if (id != 0)
        std::fprintf(f, ",\"%s\":%ld", cle, id);
    else
        std::fprintf(f, ",\"%s\":null", cle);
}

// Every child's parent is its node: not so in the middle of a rotation.
bool bien_lie(const noeud_s *x)
{
    const noeud_s *g = x->gauche;
    const noeud_s *d = x->droite;
    return (g == nullptr || (g->parent == x && bien_lie(g))) &&
           (d == nullptr || (d->parent == x && bien_lie(d)));
}

// The places of the tree drawn, and the records that they hold, sorted
// to be looked up.
struct dessin_s {
    place_s *places = nullptr;
    const noeud_s **noeuds = nullptr;
    long nb = 0;
    long largeur = 0;
};

dessin_s disposer_tout(ab_t x, long nb)
{
    dessin_s d;
    d.nb = nb;
    d.places = allouer_tableau<place_s>(nullptr, static_cast<std::size_t>(nb) + 1);
    d.noeuds = allouer_tableau<const noeud_s *>(nullptr, static_cast<std::size_t>(nb) + 1);
    d.largeur = x != nullptr ? disposer(x, d.places) : 0;
    for (long i = 0; i < nb; i++)
        d.noeuds[i] = d.places[i].x;
    std::sort(d.noeuds, d.noeuds + nb);
    return d;
}

void liberer_dessin(dessin_s &d)
{
    std::free(d.places);
    std::free(static_cast<void *>(d.noeuds));
}

bool dessine(const dessin_s &d, const noeud_s *n)
{
    return std::binary_search(d.noeuds, d.noeuds + d.nb, n);
}

void ecrire_places(std::FILE *f, const dessin_s &d, enregistreur_s &r, bool avl)
{
    std::fprintf(f, R"({"largeur":%ld,"noeuds":[)", d.largeur);
    for (long i = 0; i < d.nb; i++) {
        const place_s &p = d.places[i];
        std::fprintf(f,
                     "%s[%ld,%d,%d,%d,%d,%ld",
                     i > 0 ? "," : "",
                     identite(r, p.x),
                     p.x->e,
                     p.parent,
                     p.niveau,
                     p.largeur,
                     p.abscisse);
        if (avl)
            std::fprintf(f, ",%d", facteur_equilibre(p.x));
        std::fputc(']', f);
    }
    std::fputs("]}", f);
}

// Whether the links make one tree with the line's records left outside:
// not so in the middle of a rotation, where a record off the tree still
// holds a subtree that the tree has lost.
bool tient(const dessin_s &d, const enregistreur_s &r)
{
    for (std::size_t i = 0; i < r.nb_touches; i++) {
        const noeud_s *n = r.touches[i].n;
        if (!vivant(r, r.touches[i]) || dessine(d, n))
            continue;
        for (const noeud_s *c : {n->gauche, n->droite})
            if (c != nullptr && !dessine(d, c))
                return false;
    }
    return true;
}

// The line's records that stand outside the tree: touched, made ones
// included, neither released nor drawn; the first few.
void ecrire_attente(std::FILE *f, const dessin_s &d, const enregistreur_s &r)
{
    std::fputs(",\"attente\":[", f);
    constexpr std::size_t plafond = 16;
    long ecrits[plafond];
    std::size_t nb = 0;
    for (std::size_t i = 0; i < r.nb_touches && nb < plafond; i++) {
        const enregistreur_s::entree_s &e = r.touches[i];
        if (!vivant(r, e) || dessine(d, e.n) || std::find(ecrits, ecrits + nb, e.id) != ecrits + nb)
            continue;
        std::fprintf(f, "%s[%ld,%d]", nb > 0 ? "," : "", e.id, e.n->e);
        ecrits[nb++] = e.id;
    }
    std::fputc(']', f);
}

// One variable, in d at *n: a record by identity and its element, or an
// int; a record released since has no element.
void variable_json(
    char *d, std::size_t taille, std::size_t *n, const char *nom, const valeur_s &w, const enregistreur_s &r)
{
    if (*n >= taille)
        return;
    int k = 0;
    const char *virgule = *n > 0 ? "," : "";
    if (!w.pointeur)
        k = std::snprintf(d + *n, taille - *n, R"(%s{"nom":"%s","valeur":%d})", virgule, nom, w.valeur);
    else if (w.noeud == nullptr)
        k = std::snprintf(d + *n, taille - *n, R"(%s{"nom":"%s","noeud":null})", virgule, nom);
    else if (vivant(r, {w.noeud, w.id, 0}))
        k = std::snprintf(d + *n,
                          taille - *n,
                          R"(%s{"nom":"%s","noeud":%ld,"element":%d})",
                          virgule,
                          nom,
                          w.id,
                          w.noeud->e);
    else
        k = std::snprintf(
            d + *n, taille - *n, R"(%s{"nom":"%s","noeud":%ld,"element":null})", virgule, nom, w.id);
    // A list too long for d is cut at its last whole variable.
    if (k < 0 || static_cast<std::size_t>(k) >= taille - *n)
        d[*n] = '\0';
    else
        *n += static_cast<std::size_t>(k);
}

// The variables of the step's call, in d: its arguments, as they were
// passed or as its locals set them since, then its other locals.
void ecrire_variables(char *d, std::size_t taille, const pas_vu_s &v)
{
    std::size_t n = 0;
    d[0] = '\0';
    if (v.nb_cadres == 0)
        return;
    const cadre_s &c = v.pile[v.nb_cadres - 1];
    std::size_t nb = 0;
    const valeur_s *locales = variables_du_cadre(v.r, &nb);
    const char *noms[2] = {nullptr, nullptr};
    nommer_arguments(c.operation, &noms[0], &noms[1]);
    const valeur_s arguments[2] = {{noms[0], true, c.noeud, c.id, 0}, {noms[1], false, nullptr, 0, c.a}};
    for (const valeur_s &a : arguments) {
        if (a.nom == nullptr)
            continue;
        const valeur_s *w = &a;
        for (std::size_t i = 0; i < nb; i++)
            if (std::strcmp(locales[i].nom, a.nom) == 0)
                w = &locales[i];
        variable_json(d, taille, &n, a.nom, *w, v.r);
    }
    for (std::size_t i = 0; i < nb; i++)
        if ((noms[0] == nullptr || std::strcmp(locales[i].nom, noms[0]) != 0) &&
            (noms[1] == nullptr || std::strcmp(locales[i].nom, noms[1]) != 0))
            variable_json(d, taille, &n, locales[i].nom, locales[i], v.r);
}

} // namespace

namespace {

// The size of x, or max + 1 if it is larger: a walk that stops there.
long jusqu_a(ab_t x, long max)
{
    if (x == nullptr || max < 0)
        return 0;
    const long g = jusqu_a(x->gauche, max - 1);
    return g >= max ? max + 1 : 1 + g + jusqu_a(x->droite, max - 1 - g);
}

} // namespace

void ecrire_arbre_json(std::FILE *f, ab_t x, enregistreur_s &r, long max, bool avl)
{
    const long nb = jusqu_a(x, max);
    if (nb > max) {
        std::fputs("null", f);
        return;
    }
    dessin_s d = disposer_tout(x, nb);
    ecrire_places(f, d, r, avl);
    liberer_dessin(d);
}

void ecrire_pas_json(flot_json_s &j, const pas_vu_s &v)
{
    std::FILE *f = j.f;
    const pas_s &p = v.p;
    const bool premier = v.numero == 1;
    std::fprintf(f, R"({"genre":"%s")", noms_genres[static_cast<int>(p.genre)]);
    if (premier || p.fichier != j.fichier)
        std::fprintf(f, R"(,"fichier":"%s")", p.fichier);
    if (premier || p.operation != j.fonction)
        std::fprintf(f, R"(,"fonction":"%s")", nom_operation(p.operation));
    j.fichier = p.fichier;
    j.fonction = p.operation;
    std::fprintf(f, R"(,"ligne":%d)", p.ligne);
    identite_json(f, "noeud", v.id);
    if (p.noeud != nullptr)
        std::fprintf(f, R"(,"element":%d)", p.noeud->e);
    else
        std::fputs(R"(,"element":null)", f);
    switch (p.genre) {
    case genre_pas::compare:
        std::fprintf(f, R"(,"a":%d,"cote":%d)", p.a, p.cote);
        break;
    case genre_pas::va:
    case genre_pas::lien:
    case genre_pas::appel:
        if (p.champ != champ_t::aucun) {
            if (p.genre != genre_pas::appel)
                identite_json(f, "depuis", v.id_depuis);
            std::fprintf(f, R"(,"champ":"%s")", noms_champs[static_cast<int>(p.champ)]);
        }
        if (p.genre == genre_pas::lien)
            identite_json(f, "cible", p.champ == champ_t::parent ? v.id_depuis : v.id);
        if (p.genre == genre_pas::appel) {
            std::fprintf(f, R"(,"appele":"%s")", nom_operation(p.appele));
            identite_json(f, "argument", identite(v.r, p.argument));
        }
        break;
    case genre_pas::copie:
    case genre_pas::hauteur:
        std::fprintf(f, R"(,"valeur":%d,"ancien":%d)", p.a, p.ancien);
        break;
    case genre_pas::facteur:
        std::fprintf(f, R"(,"facteur":%d)", p.cote);
        break;
    case genre_pas::cas:
        std::fprintf(f, R"(,"cas":"%s")", nom_cas(p.cas));
        break;
    case genre_pas::rend:
        identite_json(f, "rendu", v.id);
        break;
    default:
        break;
    }
    // The calls in progress, when they changed: the innermost few, and how
    // many stand above them.
    char pile[sizeof j.pile] = "";
    std::size_t longueur = 0;
    const std::size_t haut = v.nb_cadres > cadres_montres ? v.nb_cadres - cadres_montres : 0;
    if (haut > 0)
        longueur += static_cast<std::size_t>(
            std::snprintf(pile, sizeof pile, "\"(%zu %s plus haut)\"", haut, haut > 1 ? "appels" : "appel"));
    for (std::size_t i = haut; i < v.nb_cadres && longueur < sizeof pile; i++) {
        char nom[96];
        nommer_cadre(nom, sizeof nom, v.pile[i]);
        longueur += static_cast<std::size_t>(
            std::snprintf(pile + longueur, sizeof pile - longueur, "%s\"%s\"", longueur > 0 ? "," : "", nom));
    }
    if (premier || std::strcmp(pile, j.pile) != 0) {
        std::fprintf(f, R"(,"pile":[%s],"profondeur":%zu)", pile, v.nb_cadres);
        std::memcpy(j.pile, pile, sizeof pile);
    }
    char variables[sizeof j.variables] = "";
    ecrire_variables(variables, sizeof variables, v);
    if (premier || std::strcmp(variables, j.variables) != 0) {
        std::fprintf(f, R"(,"variables":[%s])", variables);
        std::memcpy(j.variables, variables, sizeof variables);
    }
    char recit[200] = "";
    dire_pas(recit, sizeof recit, v);
    std::fputs(",\"recit\":", f);
    ecrire_chaine_json(f, recit);
    // The question that the step asks before it is shown, and the answer
    // to the one open on the line, if the step settles it.
    if (premier) {
        j.question = question_t::aucune;
        j.facteurs[0] = j.facteurs[1] = 0;
    }
    char mots[160];
    const question_t q = poser_question(mots, sizeof mots, v, premier ? false : j.apres_ecrit);
    j.apres_ecrit = p.genre == genre_pas::ecrit;
    if (q != question_t::aucune) {
        std::fputs(",\"question\":", f);
        ecrire_chaine_json(f, mots);
        std::fprintf(f, R"(,"choix":"%s")", noms_choix[static_cast<int>(q)]);
        j.question = q;
        j.posee = v.numero;
    }
    reponse_s r;
    if (repondre(mots, sizeof mots, v, j.question, j.facteurs, r)) {
        std::fprintf(f, R"(,"repond":%ld)", j.posee);
        if (r.cote != champ_t::aucun)
            std::fprintf(f, R"(,"reponse":"%s")", noms_champs[static_cast<int>(r.cote)]);
        else if (r.cas != cas_t::aucun)
            std::fprintf(f, R"(,"reponse":"%s")", nom_cas(r.cas));
        else
            identite_json(f, "reponse", identite(v.r, r.noeud));
        std::fputs(",\"regle\":", f);
        ecrire_chaine_json(f, mots);
        j.question = question_t::aucune;
    }
    if (p.genre == genre_pas::facteur) {
        j.facteurs[0] = j.facteurs[1];
        j.facteurs[1] = p.cote;
    }
    // The tree, on the first step and when the step changed it or a height
    // that an AVL's factors read, while it holds together and is small
    // enough to follow.
    const bool change = p.genre == genre_pas::cree || p.genre == genre_pas::lien ||
                        p.genre == genre_pas::copie || p.genre == genre_pas::libere ||
                        p.genre == genre_pas::hauteur;
    const ab_t x = *j.x;
    // The size kept by the caller may lag behind by a node in the middle of
    // an edit.
    if ((premier || change) && *j.noeuds <= noeuds_dessines + 1 && j.octets_arbres < octets_arbres_max &&
        (x == nullptr || bien_lie(x))) {
        const long nb = cardinal(x);
        dessin_s d = disposer_tout(x, nb);
        if (nb <= noeuds_dessines && tient(d, v.r)) {
            const long avant = std::ftell(f);
            std::fputs(",\"arbre\":", f);
            ecrire_places(f, d, v.r, j.avl);
            ecrire_attente(f, d, v.r);
            const long apres = std::ftell(f);
            if (avant >= 0 && apres >= avant)
                j.octets_arbres += static_cast<std::size_t>(apres - avant);
        }
        liberer_dessin(d);
    }
    std::fputs("}\n", f);
}
