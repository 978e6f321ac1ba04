// The module's source files as they were built, so that a step can show the
// line that it names.
#ifndef ARBREB_SOURCES_H
#define ARBREB_SOURCES_H

#include <cstddef>

struct source_s {
    const char *fichier; // relative to src/
    const char *texte;
};

// Ends with {nullptr, nullptr}.
extern const source_s sources_du_module[];

// The text of line ligne (the first at 1) of fichier, without its leading
// blanks and its line feed: its length in *n; nullptr if there is none.
const char *ligne_source(const char *fichier, int ligne, std::size_t *n);

#endif
