/*
 * Prints a step as plain text: where it happened, the element concerned and the source line behind
 * it. ecrire_pas_texte gets that line from ligne_source, which indexes the line starts of one
 * source at a time in l and rebuilds the index when the file changes. The pointers lead into the
 * module's own text, so liberer_lignes frees only the index.
 */
#include "pas.h"

#include "script_reader.h"
#include "sources.h"

#include <cstring>

const char *ligne_source(lignes_source_s &l, const char *fichier, int ligne, std::size_t *n)
{
    if (l.fichier == nullptr || std::strcmp(l.fichier, fichier) != 0) {
        const source_s *f = sources_du_module;
        while (f->fichier != nullptr && std::strcmp(f->fichier, fichier) != 0)
            f++;
        if (f->fichier == nullptr)
            return nullptr;
        // One more than the newlines, for a last line without one: "a\nb" needs 2 entries.
        std::size_t nb = 1;
        for (const char *p = f->texte; (p = std::strchr(p, '\n')) != nullptr; p++)
            nb++;
        l.debuts =
            static_cast<const char **>(allouer(static_cast<void *>(l.debuts), nb * sizeof(const char *)));
        l.nb = 0;
        for (const char *p = f->texte; *p != '\0';) {
            l.debuts[l.nb++] = p;
            const char *fin = std::strchr(p, '\n');
            if (fin == nullptr)
                break;
            p = fin + 1;
        }
        l.fichier = f->fichier;
    }
    if (ligne < 1 || ligne > l.nb)
        return nullptr;
    const char *p = l.debuts[ligne - 1];
    while (*p == ' ' || *p == '\t')
        p++;
    *n = std::strcspn(p, "\n");
    return p;
}

void liberer_lignes(lignes_source_s &l)
{
    std::free(static_cast<void *>(l.debuts));
    l = {};
}

void ecrire_pas_texte(std::FILE *f, lignes_source_s &l, const pas_vu_s &v)
{
    // Stays 0 when ligne_source returns null, which leaves it unwritten.
    std::size_t n = 0;
    const char *texte = ligne_source(l, v.p.fichier, v.p.ligne, &n);
    char e[16] = "";
    if (v.p.noeud != nullptr)
        std::snprintf(e, sizeof e, "%d", v.p.noeud->e);
    std::fprintf(f,
                 "  %s:%d [%s] %.*s\n",
                 v.p.fichier,
                 v.p.ligne,
                 e,
                 static_cast<int>(n),
                 texte != nullptr ? texte : "");
}
