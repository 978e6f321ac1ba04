// The module's steps, as static tracepoints. Each token marks one line of an
// algorithm by wrapping one expression of it, and gives that expression back:
//
//     cote = SOIT(cote, comparer(a, COMPARE(y, a)->e));
//     LIEN(parent, gauche) = x;
//     return APPEL(rechercher)(GAUCHE(x), a);
//
// Without ARBREB_TRACE a token is its expression and nothing else: the
// library that is installed, arbre and the benchmarks hold no trace code.
// With it, a token also tells the listener that the caller installed with
// ecouter_pas one record, pas_s, that says what the step did: its kind, its
// place, its node and what a reader needs to tell it, so that no listener
// reads the source. The listener hears nothing that it makes the module do
// itself. A write is told once it is made; any other step before its line
// runs. APPEL marks a line that calls a module function: its step lasts
// until the call returns, which is told too.
#ifndef ARBREB_TRACE_H
#define ARBREB_TRACE_H

#include "avl.h"

// The module's functions, as the steps name them.
enum class operation_t : unsigned char {
    aucune,
    nouveau_noeud,
    inserer,
    parcours_infixe,
    parcours_prefixe,
    parcours_postfixe,
    parcours_niveau,
    parcours_largeur,
    rechercher,
    minimum,
    maximum,
    predecesseur,
    cardinal,
    hauteur,
    supprimer,
    vider,
    rotation_droite,
    rotation_gauche,
    nouveau_noeud_avl,
    inserer_avl,
    supprimer_avl,
    hauteur_avl,
    facteur_equilibre,
    remonter_insertion,
    remonter_suppression,
    equilibrer,
};

enum class genre_pas : unsigned char {
    appel,   // a call of a module function
    compare, // an element compared with the node's
    va,      // at a node, or along a link to it
    cree,    // the node made
    lien,    // a link set
    copie,   // the node's element set
    libere,  // the node released
    ecrit,   // the node's element written
    rend,    // the node returned
    hauteur, // the node's stored height set
    facteur, // the node's balance factor read
    cas,     // the rebalancing case at the node named
};

// The four ways of rebalancing a node of factor +2 or -2 (avl.h).
enum class cas_t : unsigned char { aucun, gauche_gauche, gauche_droite, droite_droite, droite_gauche };

// A node's fields, and the handle behind px.
enum class champ_t : unsigned char { aucun, e, gauche, droite, parent, racine };

// One step. Fields that its kind does not name are zero.
struct pas_s {
    genre_pas genre;
    operation_t operation; // the function that takes it
    const char *fichier;
    int ligne;
    // The node it is at: the one compared, visited or reached (nullptr off
    // the tree), made, released, written or returned; for a link, its lower
    // end, the child (nullptr for an empty one); for a call, the node
    // whose child it is passed, or else its node argument; for a copy, the
    // node whose element is set; for a height, a factor or a case, the node
    // whose height is set, whose factor is read, or that is rebalanced.
    const noeud_s *noeud;
    // va: the node left, and the link followed (aucun for a visit);
    // lien: the upper end and the field set, gauche, droite or parent of
    // one node (depuis for gauche and droite, noeud for parent) or racine,
    // the link behind px; appel: the child of noeud passed, if one is.
    const noeud_s *depuis;
    champ_t champ;
    // compare: the element compared and comparer(a, noeud->e); copie: the
    // element set and the one before; appel: its int argument, if any;
    // hauteur: the height set and the one before; facteur: the factor.
    element_t a;
    int cote;
    element_t ancien;
    operation_t appele;      // appel: the function called
    const noeud_s *argument; // and its node argument
    cas_t cas;               // cas: the case named
};

// A variable of the function that takes the steps, as its line sets it:
// its name as the source spells it, and the node or the int it now holds.
// It is no step: the steps after it find it set.
struct variable_s {
    operation_t operation;
    const char *nom;
    bool pointeur;
    const noeud_s *noeud;
    int valeur;
};

// What a run hears: the caller's table, which outlives the run. pas is
// told each step, retour each return of a call whose step was told, and
// variable, if set, each variable set while every step is heard.
struct ecouteur_s {
    void (*pas)(void *contexte, const pas_s &p);
    void (*retour)(void *contexte, operation_t appele);
    void *contexte;
    bool tout = true; // every step; else only the records made and released
    void (*variable)(void *contexte, const variable_s &v) = nullptr;
};

#ifdef ARBREB_TRACE

#include <iterator>
#include <string_view>
#include <type_traits>

// Installs e as the listener of this thread's steps and gives the one
// before; nullptr, the default, is none: a step then costs one test.
const ecouteur_s *ecouter_pas(const ecouteur_s *e);

// The functions' names, as the source spells them, by operation_t.
inline constexpr const char *noms_operations[] = {"",
                                                  "nouveau_noeud",
                                                  "inserer",
                                                  "parcours_infixe",
                                                  "parcours_prefixe",
                                                  "parcours_postfixe",
                                                  "parcours_niveau",
                                                  "parcours_largeur",
                                                  "rechercher",
                                                  "minimum",
                                                  "maximum",
                                                  "predecesseur",
                                                  "cardinal",
                                                  "hauteur",
                                                  "supprimer",
                                                  "vider",
                                                  "rotation_droite",
                                                  "rotation_gauche",
                                                  "nouveau_noeud_avl",
                                                  "inserer_avl",
                                                  "supprimer_avl",
                                                  "hauteur_avl",
                                                  "facteur_equilibre",
                                                  "remonter_insertion",
                                                  "remonter_suppression",
                                                  "equilibrer"};

inline const char *nom_operation(operation_t o)
{
    return noms_operations[static_cast<int>(o)];
}

// The cases' names, by cas_t: "gauche-droite".
inline constexpr const char *noms_cas[] = {
    "", "gauche-gauche", "gauche-droite", "droite-droite", "droite-gauche"};

inline const char *nom_cas(cas_t c)
{
    return noms_cas[static_cast<int>(c)];
}

// The operation named f; aucune if none is.
constexpr operation_t operation_de(std::string_view f)
{
    for (std::size_t i = 1; i < std::size(noms_operations); i++)
        if (f == noms_operations[i])
            return static_cast<operation_t>(i);
    return operation_t::aucune;
}

namespace trace {

struct lieu_s {
    const char *fichier;
    int ligne;
    operation_t operation;
};

// The listener, nullptr for none.
extern constinit thread_local const ecouteur_s *ecouteur;

// Tells the listener, which there is, p, unless it is the listener's own
// doing; whether it was told.
bool dire(const pas_s &p);
void dire_retour(operation_t appele);
void dire_variable(const variable_s &v);

inline pas_s pas(genre_pas g, lieu_s l, const noeud_s *n)
{
    return {g,
            l.operation,
            l.fichier,
            l.ligne,
            n,
            nullptr,
            champ_t::aucun,
            0,
            0,
            0,
            operation_t::aucune,
            nullptr,
            cas_t::aucun};
}

// Whether a step of kind g is told: one of a record made or released, to a
// listener; any other, to one that hears them all.
inline bool ecoute(genre_pas g)
{
    return ecouteur != nullptr && (ecouteur->tout || g == genre_pas::cree || g == genre_pas::libere);
}

inline bool sourd()
{
    return ecouteur == nullptr || !ecouteur->tout;
}

template <class T>
T marquer(genre_pas g, lieu_s l, T n)
{
    if (ecoute(g))
        dire(pas(g, l, n));
    return n;
}

inline noeud_s *comparer_a(lieu_s l, noeud_s *n, element_t a)
{
    if (sourd())
        return n;
    pas_s p = pas(genre_pas::compare, l, n);
    p.a = a;
    p.cote = comparer(a, n->e);
    dire(p);
    return n;
}

inline noeud_s *suivre(lieu_s l, noeud_s *depuis, champ_t c, noeud_s *n)
{
    if (sourd())
        return n;
    pas_s p = pas(genre_pas::va, l, n);
    p.depuis = depuis;
    p.champ = c;
    dire(p);
    return n;
}

// A link field written: n.c, or the link behind px when n is nullptr.
struct lien_s {
    lieu_s l;
    noeud_s *n;
    champ_t c;
    noeud_s **px;
    noeud_s *operator=(noeud_s *v) const
    {
        *px = v;
        if (sourd())
            return v;
        pas_s p = pas(genre_pas::lien, l, c == champ_t::parent ? n : v);
        p.depuis = c == champ_t::parent ? v : n;
        p.champ = c;
        dire(p);
        return v;
    }
};

inline lien_s lien(lieu_s l, noeud_s *n, champ_t c)
{
    return {l, n, c, c == champ_t::gauche ? &n->gauche : c == champ_t::droite ? &n->droite : &n->parent};
}

// The variable nom set to n or to q.
inline noeud_s *soit(lieu_s l, const char *nom, noeud_s *n)
{
    if (!sourd())
        dire_variable({l.operation, nom, true, n, 0});
    return n;
}

inline int soit(lieu_s l, const char *nom, int q)
{
    if (!sourd())
        dire_variable({l.operation, nom, false, nullptr, q});
    return q;
}

// The element of n written.
struct copie_s {
    lieu_s l;
    noeud_s *n;
    element_t operator=(element_t a) const
    {
        if (sourd())
            return n->e = a;
        pas_s p = pas(genre_pas::copie, l, n);
        p.ancien = n->e;
        p.a = a;
        p.champ = champ_t::e;
        n->e = a;
        dire(p);
        return a;
    }
};

// The stored height of n's record written (avl.h).
struct hauteur_s {
    lieu_s l;
    noeud_s *n;
    int operator=(int h) const
    {
        int &stockee = reinterpret_cast<noeud_avl_s *>(n)->h;
        if (sourd())
            return stockee = h;
        pas_s p = pas(genre_pas::hauteur, l, n);
        p.ancien = stockee;
        p.a = h;
        stockee = h;
        dire(p);
        return h;
    }
};

// n's balance factor, read.
inline noeud_s *facteur(lieu_s l, noeud_s *n)
{
    if (sourd())
        return n;
    pas_s p = pas(genre_pas::facteur, l, n);
    p.cote = facteur_equilibre(n);
    dire(p);
    return n;
}

// The case c chosen at n.
inline cas_t cas(lieu_s l, noeud_s *n, cas_t c)
{
    if (sourd())
        return c;
    pas_s p = pas(genre_pas::cas, l, n);
    p.cas = c;
    dire(p);
    return c;
}

// x's child c, passed to a call: the callee's node, or its handle once &
// is taken.
struct fils_s {
    noeud_s *x;
    champ_t c;
    noeud_s **lien() const { return c == champ_t::gauche ? &x->gauche : &x->droite; }
    operator noeud_s *() const { return *lien(); }
    struct adresse_s {
        const fils_s &f;
        operator noeud_s **() const { return f.lien(); }
    };
    adresse_s operator&() const { return {*this}; }
};

inline void noter(pas_s &p, noeud_s *n)
{
    p.noeud = p.argument = n;
}
inline void noter(pas_s &p, noeud_s **px)
{
    p.noeud = p.argument = *px;
}
inline void noter(pas_s &p, const fils_s &f)
{
    p.noeud = f.x;
    p.argument = f;
    p.champ = f.c;
}
inline void noter(pas_s &p, const fils_s::adresse_s &a)
{
    noter(p, a.f);
}
inline void noter(pas_s &p, int a)
{
    p.a = a;
}

// The call of f heard: its step, then the call, then its return.
template <class F, class... A>
[[gnu::noinline]] auto appeler(lieu_s l, operation_t appele, F *f, const A &...a)
{
    pas_s p = pas(genre_pas::appel, l, nullptr);
    p.appele = appele;
    (noter(p, a), ...);
    struct fin_s {
        bool dit;
        operation_t o;
        ~fin_s()
        {
            if (dit)
                dire_retour(o);
        }
    } const fin{dire(p), appele};
    return f(a...);
}

template <class F>
struct appel_s {
    lieu_s l;
    operation_t appele;
    F *f;
    // Unheard, the call is the call alone, in its caller's frame: a deep
    // recursion takes no more stack than in the plain build.
    template <class... A>
    [[gnu::always_inline]] inline auto operator()(const A &...a) const
    {
        if (sourd())
            return f(a...);
        return appeler(l, appele, f, a...);
    }
};

} // namespace trace

#define ARBREB_ICI                                                                                           \
    (trace::lieu_s{                                                                                          \
        __FILE_NAME__, __LINE__, std::integral_constant<operation_t, operation_de(__func__)>::value})
#define ARBREB_PAS(g, n) trace::marquer(genre_pas::g, ARBREB_ICI, (n))
#define COMPARE(n, a) trace::comparer_a(ARBREB_ICI, (n), (a))
#define VA(n) ARBREB_PAS(va, n)
#define VERS(n, c) trace::suivre(ARBREB_ICI, (n), champ_t::c, (n)->c)
#define LIEN(n, c) trace::lien(ARBREB_ICI, (n), champ_t::c)
#define RACINE(px) (trace::lien_s{ARBREB_ICI, nullptr, champ_t::racine, (px)})
#define COPIE(n) (trace::copie_s{ARBREB_ICI, (n)})
// v set to e: "parent = SOIT(parent, y);".
#define SOIT(v, e) trace::soit(ARBREB_ICI, #v, (e))
// f is a function's name, which names its operation too.
#define APPEL(f)                                                                                             \
    (trace::appel_s<decltype(f)>{ARBREB_ICI, operation_t::f, &f}) // NOLINT(bugprone-macro-parentheses)
#define GAUCHE(x) (trace::fils_s{(x), champ_t::gauche})
#define DROITE(x) (trace::fils_s{(x), champ_t::droite})
#define HAUTEUR(n) (trace::hauteur_s{ARBREB_ICI, (n)})
#define FACTEUR(n) trace::facteur(ARBREB_ICI, (n))
#define CAS(n, c) trace::cas(ARBREB_ICI, (n), (c))

#else

#define ARBREB_PAS(g, n) (n)
#define COMPARE(n, a) (n)
#define VA(n) (n)
#define VERS(n, c) ((n)->c)
#define LIEN(n, c) ((n)->c)
#define RACINE(px) (*(px))
#define COPIE(n) ((n)->e)
#define SOIT(v, e) (e)
#define APPEL(f) f
#define GAUCHE(x) ((x)->gauche)
#define DROITE(x) ((x)->droite)
#define HAUTEUR(n) (reinterpret_cast<noeud_avl_s *>(n)->h)
#define FACTEUR(n) (n)
#define CAS(n, c) (c)

#endif

#define CREE(n) ARBREB_PAS(cree, n)
#define LIBERE(n) ARBREB_PAS(libere, n)
#define ECRIT(n) ARBREB_PAS(ecrit, n)
#define REND(n) ARBREB_PAS(rend, n)

#endif
