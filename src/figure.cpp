#include "figure.h"

#include "layout.h"
#include "script_reader.h"

#include <cstdlib>
#include <initializer_list>

namespace {

// Pixels: a half character, a row, a box's height, the margin.
constexpr long pas = 5;
constexpr long rangee = 60;
constexpr long haut = 28;
constexpr long marge = 10;

bool touche(const noeud_s *x, touches_s t)
{
    for (std::size_t i = 0; i < t.nb; i++)
        if (t.noeuds[i] == x)
            return true;
    return false;
}

// texte as XML character data.
void xml(std::FILE *f, const char *texte)
{
    for (; *texte != '\0'; texte++) {
        switch (*texte) {
        case '&':
            std::fputs("&amp;", f);
            break;
        case '<':
            std::fputs("&lt;", f);
            break;
        case '>':
            std::fputs("&gt;", f);
            break;
        default:
            std::fputc(*texte, f);
        }
    }
}

void enfant(std::FILE *f, const char *cote, ab_t y)
{
    if (y != nullptr)
        std::fprintf(f, "%s %d", cote, y->e);
    else
        std::fprintf(f, "%s aucun", cote);
}

} // namespace

void ecrire_svg(std::FILE *f, ab_t x, const char *titre, touches_s t)
{
    const int n = cardinal(x);
    auto *v =
        static_cast<place_s *>(allouer(nullptr, sizeof(place_s) * static_cast<std::size_t>(n > 0 ? n : 1)));
    const long largeur = x != nullptr ? disposer(x, v) * pas + 2 * marge : 200;
    const long hauteur_px = 2 * marge + haut + (n > 0 ? (hauteur(x) - 1) * rangee : 0);
    std::fprintf(f,
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                 "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"%ld\" height=\"%ld\" "
                 "viewBox=\"0 0 %ld %ld\">\n<title>",
                 largeur,
                 hauteur_px,
                 largeur,
                 hauteur_px);
    xml(f, titre);
    std::fputs("</title>\n<desc>", f);
    if (x == nullptr)
        std::fputs("Arbre vide.", f);
    else
        std::fprintf(f, "Arbre binaire de recherche de %d %s, racine %d.", n, n > 1 ? "nœuds" : "nœud", x->e);
    for (int i = 0; i < n; i++) {
        std::fprintf(f, " %d :", v[i].x->e);
        enfant(f, " gauche", v[i].x->gauche);
        enfant(f, ", droite", v[i].x->droite);
        std::fputc('.', f);
    }
    std::fputs("</desc>\n<g font-family=\"DejaVu Sans Mono, Menlo, Consolas, monospace\" font-size=\"15\" "
               "text-anchor=\"middle\" stroke-width=\"1.5\">\n",
               f);
    if (x == nullptr)
        std::fprintf(f, "<text x=\"100\" y=\"%ld\">(arbre vide)</text>\n", marge + haut / 2 + 5);
    // The links first, so that the boxes cover their ends.
    for (int i = 1; i < n; i++) {
        const place_s &p = v[v[i].parent];
        std::fprintf(
            f,
            "<line class=\"lien\" data-parent=\"%d\" data-enfant=\"%d\" x1=\"%ld\" y1=\"%ld\" x2=\"%ld\" "
            "y2=\"%ld\" stroke=\"black\"/>\n",
            p.x->e,
            v[i].x->e,
            marge + p.abscisse * pas,
            marge + haut / 2 + p.niveau * rangee,
            marge + v[i].abscisse * pas,
            marge + haut / 2 + v[i].niveau * rangee);
    }
    for (int i = 0; i < n; i++) {
        const bool t_i = touche(v[i].x, t);
        const long w = v[i].largeur * pas;
        std::fprintf(f,
                     "<g class=\"noeud%s\" data-element=\"%d\" transform=\"translate(%ld %ld)\">"
                     "<rect x=\"%ld\" y=\"%ld\" width=\"%ld\" height=\"%ld\" rx=\"%ld\" fill=\"%s\" "
                     "stroke=\"black\"%s/>"
                     "<text y=\"5\"%s>%d</text></g>\n",
                     t_i ? " touche" : "",
                     v[i].x->e,
                     marge + v[i].abscisse * pas,
                     marge + haut / 2 + v[i].niveau * rangee,
                     -w / 2,
                     -haut / 2,
                     w,
                     haut,
                     haut / 2,
                     t_i ? "#ffd966" : "white",
                     t_i ? " stroke-width=\"3.5\"" : "",
                     t_i ? " font-weight=\"bold\"" : "",
                     v[i].x->e);
    }
    std::fputs("</g>\n</svg>\n", f);
    std::free(v);
}

namespace {

// x and its subtrees in forest's brackets.
void forest(std::FILE *f, ab_t x, touches_s t)
{
    std::fprintf(f, "[$%d$%s", x->e, touche(x, t) ? ", touche" : "");
    if (x->gauche != nullptr || x->droite != nullptr) {
        for (ab_t y : {x->gauche, x->droite}) {
            std::fputc(' ', f);
            if (y != nullptr)
                forest(f, y, t);
            else
                std::fputs("[,phantom]", f);
        }
    }
    std::fputc(']', f);
}

} // namespace

void ecrire_styles_forest(std::FILE *f)
{
    // Each style only if the document has not defined it; "%" ends the
    // lines so that they add no space where the fragment stands.
    std::fputs("\\pgfkeysifdefined{/forest/arbre/.@cmd}{}{\\forestset{arbre/.style={for tree={draw, "
               "rounded corners, font=\\large, minimum width=2.2em, minimum height=1.9em, inner sep=3pt, "
               "s sep=5mm, l sep=8mm, line width=0.8pt, edge={line width=0.8pt}}}}}%\n"
               "\\pgfkeysifdefined{/forest/touche/.@cmd}{}{\\forestset{touche/.style={line width=2pt, "
               "fill=black!15}}}%\n",
               f);
}

void ecrire_forest(std::FILE *f, ab_t x, const char *titre, touches_s t)
{
    std::fputs("% ", f);
    std::fputs(titre, f);
    std::fputc('\n', f);
    ecrire_styles_forest(f);
    std::fputs("\\begin{forest}\narbre\n", f);
    if (x == nullptr)
        std::fputs("[{(arbre vide)}, draw=none]", f);
    else
        forest(f, x, t);
    std::fputs("\n\\end{forest}%\n", f);
}
