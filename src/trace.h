// The module's steps, as static tracepoints. Each token marks one line of an
// algorithm by wrapping one expression of it, and gives that expression back:
//
//     switch (comparer(a, COMPARE(x)->e)) {
//
// Without ARBREB_TRACE a token is its expression and nothing else: the
// library that is installed, arbre and the benchmarks hold no trace code.
// The interpreter links a build of the same sources with ARBREB_TRACE, where
// a token also tells pas_du_module, while pas_suivis is set, what the step
// is, its file, its line, its function and the node it is at (nullptr for
// none). APPEL marks a line that calls a module function: its step lasts
// until the call returns, when retour_du_module is told. An argument of a
// call, it is evaluated before the call.
#ifndef ARBREB_TRACE_H
#define ARBREB_TRACE_H

#include "arbreB.h"

#ifdef ARBREB_TRACE

enum class genre_pas : unsigned char {
    appel,   // a call of a module function
    compare, // the element compared with the node's
    va,      // a move to the node, a child or the parent
    cree,    // the node made
    lien,    // a link set to the node
    copie,   // the node's element copied or swapped
    libere,  // the node released
    ecrit,   // the node's element written
    rend,    // the node returned
};

extern bool pas_suivis;
void pas_du_module(genre_pas g, const char *fichier, int ligne, const char *fonction, const noeud_s *n);
void retour_du_module();

inline const noeud_s *noeud_du_pas(const noeud_s *n)
{
    return n;
}
inline const noeud_s *noeud_du_pas(noeud_s *const *px)
{
    return *px;
}
inline const noeud_s *noeud_du_pas(element_t /*a*/)
{
    return nullptr;
}

template <class T>
T marquer_pas(genre_pas g, const char *fichier, int ligne, const char *fonction, T v)
{
    if (pas_suivis)
        pas_du_module(g, fichier, ligne, fonction, noeud_du_pas(v));
    return v;
}

template <class T>
struct appel_s {
    T v;
    bool suivi;
    appel_s(const char *fichier, int ligne, const char *fonction, T w) : v(w), suivi(pas_suivis)
    {
        if (suivi)
            pas_du_module(genre_pas::appel, fichier, ligne, fonction, noeud_du_pas(w));
    }
    appel_s(const appel_s &) = delete;
    appel_s &operator=(const appel_s &) = delete;
    ~appel_s()
    {
        if (suivi)
            retour_du_module();
    }
};

#define ARBREB_PAS(g, n) marquer_pas(genre_pas::g, __FILE_NAME__, __LINE__, __func__, (n))
#define APPEL(n) (appel_s<decltype(n)>{__FILE_NAME__, __LINE__, __func__, (n)}.v)

#else

#define ARBREB_PAS(g, n) (n)
#define APPEL(n) (n)

#endif

#define COMPARE(n) ARBREB_PAS(compare, n)
#define VA(n) ARBREB_PAS(va, n)
#define CREE(n) ARBREB_PAS(cree, n)
#define LIEN(n) ARBREB_PAS(lien, n)
#define COPIE(n) ARBREB_PAS(copie, n)
#define LIBERE(n) ARBREB_PAS(libere, n)
#define ECRIT(n) ARBREB_PAS(ecrit, n)
#define REND(n) ARBREB_PAS(rend, n)

#endif
