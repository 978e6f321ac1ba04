// The module's source files as they were built, so that a step can show the
// line that it names.
#ifndef ARBREB_SOURCES_H
#define ARBREB_SOURCES_H

struct source_s {
    const char *fichier; // relative to src/
    const char *texte;
};

// Ends with {nullptr, nullptr}.
extern const source_s sources_du_module[];

#endif
