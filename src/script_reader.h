// Reading a script for arbre-script: its lines, their words and elements;
// and quoting a word in a message so that no byte of it acts on a terminal.
#ifndef ARBREB_SCRIPT_READER_H
#define ARBREB_SCRIPT_READER_H

#include "element.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

// realloc, or "Echec malloc" and the end of the program, as nouveau_noeud.
void *allouer(void *p, std::size_t n);

// Room for n values of T at p, moved if need be, as allouer. T may be a
// pointer, whose size is meant.
template <class T>
T *allouer_tableau(T *p, std::size_t n)
{
    const std::size_t taille = sizeof(T); // NOLINT(bugprone-sizeof-expression)
    return static_cast<T *>(allouer(static_cast<void *>(p), n * taille));
}

// Appends x to the nb values at v, which has room for capacite, growing it.
template <class T>
void ajouter(T *&v, std::size_t &nb, std::size_t &capacite, const T &x)
{
    if (nb == capacite) {
        capacite = capacite * 2 + 16;
        v = allouer_tableau(v, capacite);
    }
    v[nb++] = x;
}

struct lecteur_s {
    std::FILE *f;
    long numero = 0;       // of the current line, the first at 1
    char *ligne = nullptr; // the current line, without its line end
    std::size_t capacite = 0;
    bool octet_nul = false; // the current line holds a NUL byte
};

// Reads the next line into l.ligne, without its line feed nor the one
// carriage return before it, and without a UTF-8 byte-order mark at the
// very start of the input; false at the end of the input. O(line length).
bool lire_ligne(lecteur_s &l);

// The next word from p (blanks are spaces and tabs), ended in place;
// nullptr at the end of the line or at a comment. Moves p past the word.
char *mot_suivant(char *&p);

// What follows p, "#" included, without the blanks around it, ended in
// place: the text of ecrire.
const char *reste(char *p);

// A decimal integer, with an optional sign, from min to max.
bool lire_entier(const char *mot, std::int64_t min, std::int64_t max, std::int64_t &v);

// A decimal element, with an optional sign, in the range of element_t.
bool lire_element(const char *mot, element_t &a);

// Writes texte to f with every control byte (C0, DEL, C1) and every byte
// that is not valid UTF-8 as \xHH. When texte is longer than longueur_max
// bytes, writes only its start and "... (N octets)".
inline constexpr std::size_t longueur_citee = 40;
void citer(std::FILE *f, const char *texte, std::size_t longueur_max = longueur_citee);

// Writes to f the line "echec: nom: " and the reason for errno erreur, nom
// quoted whole as citer does: "Échec écriture: dessins/0001.svg: ...".
void signaler_echec(std::FILE *f, const char *echec, const char *nom, int erreur);

#endif
