#include "figure.h"

#include "avl.h"
#include "layout.h"
#include "script_reader.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

// Pixels: a half character, a row, a box's height, the margin.
constexpr long pas = 5;
constexpr long rangee = 60;
constexpr long haut = 28;
constexpr long marge = 10;

// The shade of a touched node, in the SVG and in forest alike.
struct teinte_s {
    int rouge, vert, bleu;
};
constexpr teinte_s teinte_touche = {0xff, 0xd9, 0x66};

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

// A node's factor as the drawings write it: "+1", "0", "−1"; in LaTeX's
// math, the minus sign is "-".
void ecrire_facteur(std::FILE *f, int q, const char *moins)
{
    if (q > 0)
        std::fputc('+', f);
    else if (q < 0)
        std::fputs(moins, f);
    std::fprintf(f, "%d", q < 0 ? -q : q);
}

// Room on the right of an AVL's SVG for the last factor.
constexpr long marge_facteur = 24;

void enfant(std::FILE *f, const char *cote, ab_t y)
{
    if (y != nullptr)
        std::fprintf(f, "%s %d", cote, y->e);
    else
        std::fprintf(f, "%s aucun", cote);
}

} // namespace

void ecrire_svg(std::FILE *f, ab_t x, const char *titre, touches_s t, bool avl)
{
    const int n = cardinal(x);
    auto *v =
        static_cast<place_s *>(allouer(nullptr, sizeof(place_s) * static_cast<std::size_t>(n > 0 ? n : 1)));
    const long largeur = x != nullptr ? disposer(x, v) * pas + 2 * marge + (avl ? marge_facteur : 0) : 200;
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
        std::fprintf(f,
                     "%s de %d %s, racine %d.",
                     avl ? "Arbre AVL" : "Arbre binaire de recherche",
                     n,
                     n > 1 ? "nœuds" : "nœud",
                     x->e);
    for (int i = 0; i < n; i++) {
        std::fprintf(f, " %d", v[i].x->e);
        if (avl) {
            std::fputs(", facteur ", f);
            ecrire_facteur(f, facteur_equilibre(v[i].x), "−");
        }
        std::fputs(" :", f);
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
    char couleur[8];
    std::snprintf(couleur,
                  sizeof couleur,
                  "#%02x%02x%02x",
                  teinte_touche.rouge,
                  teinte_touche.vert,
                  teinte_touche.bleu);
    for (int i = 0; i < n; i++) {
        const bool t_i = touche(v[i].x, t);
        const long w = v[i].largeur * pas;
        std::fprintf(f, R"(<g class="noeud%s" data-element="%d")", t_i ? " touche" : "", v[i].x->e);
        if (avl)
            std::fprintf(f, R"( data-facteur="%d")", facteur_equilibre(v[i].x));
        std::fprintf(f,
                     " transform=\"translate(%ld %ld)\">"
                     "<rect x=\"%ld\" y=\"%ld\" width=\"%ld\" height=\"%ld\" rx=\"%ld\" fill=\"%s\" "
                     "stroke=\"black\"%s/>"
                     "<text y=\"5\"%s>%d</text>",
                     marge + v[i].abscisse * pas,
                     marge + haut / 2 + v[i].niveau * rangee,
                     -w / 2,
                     -haut / 2,
                     w,
                     haut,
                     haut / 2,
                     t_i ? couleur : "white",
                     t_i ? " stroke-width=\"3.5\"" : "",
                     t_i ? " font-weight=\"bold\"" : "",
                     v[i].x->e);
        // The factor beside the box, above the link to a right child.
        if (avl) {
            std::fprintf(f,
                         "<text class=\"facteur\" x=\"%ld\" y=\"-4\" font-size=\"11\" "
                         "text-anchor=\"start\">",
                         w / 2 + 3);
            ecrire_facteur(f, facteur_equilibre(v[i].x), "−");
            std::fputs("</text>", f);
        }
        std::fputs("</g>\n", f);
    }
    std::fputs("</g>\n</svg>\n", f);
    std::free(v);
}

namespace {

// x and its subtrees in forest's brackets, with its factor if avl.
void forest(std::FILE *f, ab_t x, touches_s t, bool avl)
{
    std::fprintf(f, "[$%d$%s", x->e, touche(x, t) ? ", touche" : "");
    if (avl) {
        std::fputs(", label={[font=\\scriptsize, inner sep=1pt]east:$", f);
        ecrire_facteur(f, facteur_equilibre(x), "-");
        std::fputs("$}", f);
    }
    if (x->gauche != nullptr || x->droite != nullptr) {
        for (ab_t y : {x->gauche, x->droite}) {
            std::fputc(' ', f);
            if (y != nullptr)
                forest(f, y, t, avl);
            else
                std::fputs("[,phantom]", f);
        }
    }
    std::fputc(']', f);
}

} // namespace

void ecrire_styles_forest(std::FILE *f)
{
    // Each style only if the document has not defined it, and the shade
    // too, as the colour touche; "%" ends the lines so that they add no
    // space where the fragment stands.
    std::fputs("\\pgfkeysifdefined{/forest/arbre/.@cmd}{}{\\forestset{arbre/.style={for tree={draw, "
               "rounded corners, font=\\large, minimum width=2.2em, minimum height=1.9em, inner sep=3pt, "
               "s sep=5mm, l sep=8mm, line width=0.8pt, edge={line width=0.8pt}}}}}%\n",
               f);
    std::fprintf(f,
                 "\\providecolor{touche}{RGB}{%d,%d,%d}%%\n",
                 teinte_touche.rouge,
                 teinte_touche.vert,
                 teinte_touche.bleu);
    std::fputs("\\pgfkeysifdefined{/forest/touche/.@cmd}{}{\\forestset{touche/.style={line width=2pt, "
               "fill=touche}}}%\n",
               f);
}

namespace {

// The default style in a beamer frame, in points: a box is 2.2 em of the
// frame's 11 pt type wide at least, its element in \large (12 pt) with 3 pt
// on each side otherwise, and its outline 0.8 pt; siblings' subtrees stand
// 5 mm apart at their tightest depth.
constexpr double largeur_min = 2.2 * 10.95;
constexpr double chiffre = 5.875;
constexpr double signe_moins = 9.3337;
constexpr double marges_boite = 2 * 3.0;
constexpr double trait = 0.8;
constexpr double ecart_forest = 5 * 72.27 / 25.4;
// A beamer frame's text width, and the narrowest scale at which the
// elements stay readable: half their size, the 6 pt of beamer's \tiny.
constexpr double largeur_cadre = 307.28987;
constexpr double echelle_lisible = 0.5;

double largeur_boite(const noeud_s *x)
{
    double texte = marges_boite;
    if (x != nullptr) {
        const int n = largeur_element(x->e);
        texte += x->e < 0 ? signe_moins + chiffre * (n - 1) : chiffre * n;
    }
    return (texte > largeur_min ? texte : largeur_min) + trait;
}

// A subtree's outline, as forest packs it: at each depth, from the deepest
// (index 0) to its root's (n - 1), its leftmost and rightmost edges from
// its root's centre, each stored less decalage; and the edges of its
// boxes that are drawn, a phantom's left out.
struct contour_s {
    double *g = nullptr;
    double *d = nullptr;
    int n = 0;
    int capacite = 0;
    double decalage = 0;
    bool dessine = false;
    double gauche = 0, droite = 0;
};

void ajouter_niveau(contour_s &c, double g, double d)
{
    if (c.n == c.capacite) {
        c.capacite = c.capacite * 2 + 8;
        c.g = allouer_tableau(c.g, static_cast<std::size_t>(c.capacite));
        c.d = allouer_tableau(c.d, static_cast<std::size_t>(c.capacite));
    }
    c.g[c.n] = g - c.decalage;
    c.d[c.n] = d - c.decalage;
    c.n++;
}

void liberer_contour(contour_s &c)
{
    std::free(c.g);
    std::free(c.d);
    c = {};
}

// The outline of x, or of a phantom for a null x. Each node costs the
// depths its shallower subtree has: O(n) in all, recursion depth h.
contour_s mesurer(const noeud_s *x)
{
    const double w = largeur_boite(x);
    contour_s c;
    if (x != nullptr && (x->gauche != nullptr || x->droite != nullptr)) {
        contour_s g = mesurer(x->gauche);
        contour_s d = mesurer(x->droite);
        const int communs = g.n < d.n ? g.n : d.n;
        double separation = 0;
        for (int k = 1; k <= communs; k++) {
            const double e = (g.d[g.n - k] + g.decalage) - (d.g[d.n - k] + d.decalage) + ecart_forest;
            if (k == 1 || e > separation)
                separation = e;
        }
        // The parent stands midway; the deeper outline is kept, and the
        // other's side replaced where both reach.
        const double demi = separation / 2;
        g.decalage -= demi;
        d.decalage += demi;
        const bool garder_g = g.n >= d.n;
        c = garder_g ? g : d;
        const contour_s &autre = garder_g ? d : g;
        for (int k = 1; k <= communs; k++) {
            if (garder_g)
                c.d[c.n - k] = autre.d[autre.n - k] + autre.decalage - c.decalage;
            else
                c.g[c.n - k] = autre.g[autre.n - k] + autre.decalage - c.decalage;
        }
        c.dessine = false;
        for (const contour_s *e : {&g, &d}) {
            if (!e->dessine)
                continue;
            const double gauche = e->gauche + (e == &g ? -demi : demi);
            const double droite = e->droite + (e == &g ? -demi : demi);
            c.gauche = c.dessine && c.gauche < gauche ? c.gauche : gauche;
            c.droite = c.dessine && c.droite > droite ? c.droite : droite;
            c.dessine = true;
        }
        std::free((garder_g ? d : g).g);
        std::free((garder_g ? d : g).d);
    }
    ajouter_niveau(c, -w / 2, w / 2);
    if (x != nullptr) {
        c.gauche = c.dessine && c.gauche < -w / 2 ? c.gauche : -w / 2;
        c.droite = c.dessine && c.droite > w / 2 ? c.droite : w / 2;
        c.dessine = true;
    }
    return c;
}

} // namespace

double largeur_forest_cadre(ab_t x)
{
    if (x == nullptr)
        return 0;
    contour_s c = mesurer(x);
    const double largeur = c.droite - c.gauche;
    liberer_contour(c);
    return largeur;
}

void ecrire_forest(std::FILE *f, ab_t x, const char *titre, touches_s t, bool avl)
{
    std::fputs("% ", f);
    std::fputs(titre, f);
    std::fputc('\n', f);
    const double largeur = largeur_forest_cadre(x);
    const double lisible = largeur_cadre / echelle_lisible;
    if (largeur > lisible) {
        const auto parts = static_cast<long>(largeur / lisible) + 1;
        std::fprintf(f,
                     "%s : %.0f pt, %.0f au plus pour que ses éléments restent lisibles ; coupez le script "
                     "en %ld au moins, par exemple un par sous-arbre de la racine %d\n",
                     note_trop_large,
                     largeur,
                     lisible,
                     parts,
                     x->e);
    }
    ecrire_styles_forest(f);
    std::fputs("\\begin{forest}\narbre\n", f);
    if (x == nullptr)
        std::fputs("[{(arbre vide)}, draw=none]", f);
    else
        forest(f, x, t, avl);
    std::fputs("\n\\end{forest}%\n", f);
}

void signaler_dessins_larges(const char *dossier, std::FILE *f)
{
    for (int k = 1; k <= 9999; k++) {
        char chemin[4096];
        if (std::snprintf(chemin, sizeof chemin, "%s/%04d.tex", dossier, k) >=
            static_cast<int>(sizeof chemin))
            return;
        std::FILE *fragment = std::fopen(chemin, "r");
        if (fragment == nullptr)
            return;
        char ligne[512];
        const std::size_t n = std::strlen(note_trop_large);
        // The title's line, then the note if there is one.
        int c = 0;
        while ((c = std::fgetc(fragment)) != EOF && c != '\n') {
        }
        if (std::fgets(ligne, sizeof ligne, fragment) != nullptr &&
            std::strncmp(ligne, note_trop_large, n) == 0) {
            std::fputs("arbre-script: ", f);
            citer(f, chemin, SIZE_MAX);
            std::fputs(": ", f);
            std::fputs(ligne + 2, f);
        }
        std::fclose(fragment);
    }
}
