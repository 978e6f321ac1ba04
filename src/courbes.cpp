/*
 * Grows a plain search tree and an AVL key by key, on sorted and on shuffled keys, and writes
 * their heights and search costs as JSON, SVG or LaTeX. points fixes the sizes, compter_courbes
 * prepares the keys, and courir fills one column of the caller's mesure_s array for each run. The
 * writers only read that array, so it must be filled first, as ecrire_courbes does. Both drawings
 * take their values from valeur and their looks from styles, so they show the same curves.
 */
#include "courbes.h"

#include "arbreB.h"
#include "avl.h"
#include "script_random.h"
#include "script_reader.h"
#include "trace.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <random>

namespace {

// The sizes measured, as courbes.h says.
constexpr std::size_t points(int *n)
{
    std::size_t k = 0;
    for (int p = 1; p <= 10; p++)
        n[k++] = p;
    while (n[k - 1] < n_courbes) {
        const int p = n[k - 1];
        // The division drops the fraction, so up to 33 the product gains less than two and p + 1
        // is taken: 33 gives 34, but 34 gives 36. Without p + 1, 10 would give 10 and the loop
        // would never end.
        const int suivant = p * 106 / 100 > p + 1 ? p * 106 / 100 : p + 1;
        n[k++] = suivant < n_courbes ? suivant : n_courbes;
    }
    return k;
}

constexpr std::size_t nb_points_tires()
{
    // Twice the room expected, so that a moderate change of the sizes is still counted, then
    // stopped by the assertion below before it can overrun an array of nb_points.
    int n[2 * nb_points] = {};
    return points(n);
}
static_assert(nb_points_tires() == nb_points);

// The listener: the COMPARE steps heard.
void compter(void *c, const pas_s &p)
{
    if (p.genre == genre_pas::compare)
        ++*static_cast<long *>(c);
}

void retour(void * /*c*/, operation_t /*appele*/) {}

// The run serie of courbes.h on the keys cles, measured into m's column
// serie.
void courir(int serie, const element_t *cles, mesure_s *m)
{
    long comparaisons = 0;
    // e holds the address of a local, so the listener must be removed before courir returns.
    const ecouteur_s e{compter, retour, &comparaisons};
    const bool avl = serie >= 2;
    ab_t x = nullptr;
    long total = 0; // the seed's: each key's search, counted once
    std::size_t k = 0;
    // The keys are all different, so after the insertion the tree has n nodes.
    for (int n = 1; n <= n_courbes; n++) {
        const element_t a = cles[n - 1];
        if (avl) {
            inserer_avl(&x, a);
        } else {
            // The search for a compares what inserer compared, then a.
            comparaisons = 0;
            ecouter_pas(&e);
            inserer(&x, a);
            ecouter_pas(nullptr);
            // With sorted keys the third insertion hears 2 comparisons and adds 3: total goes 1,
            // 3, 6, that is n(n + 1) / 2.
            total += comparaisons + 1;
        }
        // m[k].n is the next size to measure. The last one is n_courbes, so the loop ends as k
        // reaches nb_points and m is not read past its end.
        if (n != m[k].n)
            continue;
        m[k].hauteur[serie] = hauteur(x);
        if (avl) {
            // The rotations move nodes up and down: every key is searched.
            comparaisons = 0;
            ecouter_pas(&e);
            for (int i = 0; i < n; i++)
                rechercher(x, cles[i]);
            ecouter_pas(nullptr);
            // Replaced, not added to: each measure searches all n keys again.
            total = comparaisons;
        }
        m[k++].comparaisons[serie] = total;
    }
    vider(&x);
}

// Indexed by serie, like styles and the columns of mesure_s. courir takes 2 and above for the AVL
// and compter_courbes takes even numbers for sorted keys, so this order cannot change alone.
const char *const noms_series[nb_series] = {
    "ABR, clés triées", "ABR, clés au hasard", "AVL, clés triées", "AVL, clés au hasard"};

// Each run's colour and dashes, in the SVG and in pgfplots alike: the
// sorted keys drawn solid, the random ones dashed.
struct style_s {
    const char *couleur;
    // The colour of couleur again, as the numbers that \definecolor takes: #c0392b is 192, 57, 43.
    // Change both together.
    int rouge, vert, bleu;
    bool tirets;
};
constexpr style_s styles[nb_series] = {
    {"#c0392b", 0xc0, 0x39, 0x2b, false},
    {"#e67e22", 0xe6, 0x7e, 0x22, true},
    {"#1f5fa8", 0x1f, 0x5f, 0xa8, false},
    {"#2e8b57", 0x2e, 0x8b, 0x57, true},
};

double moyenne(const mesure_s &m, int serie)
{
    // The cast comes before the division to keep the fraction: 3 comparisons for 2 keys give 1.5.
    return static_cast<double>(m.comparaisons[serie]) / m.n;
}

// The panels: what each draws, by run and measure.
double valeur(const mesure_s &m, int panneau, int serie)
{
    // Both measures are at least 1, which the logarithmic axes starting at 1 need.
    return panneau == 0 ? m.hauteur[serie] : moyenne(m, serie);
}

constexpr const char *titres_panneaux[] = {"Hauteur", "Comparaisons d'une recherche réussie, en moyenne"};

} // namespace

void compter_courbes(mesure_s *m)
{
    int n[nb_points];
    points(n);
    // The sizes go in before the runs, since courir reads them to know when to measure.
    for (std::size_t k = 0; k < nb_points; k++)
        m[k] = {n[k], {}, {}};
    auto *cles = static_cast<element_t *>(allouer(nullptr, sizeof(element_t) * n_courbes));
    // Keeps the caller's listener aside. courir leaves none installed, so it is put back once,
    // after the last run.
    const ecouteur_s *avant = ecouter_pas(nullptr);
    for (int serie = 0; serie < nb_series; serie++) {
        if (serie % 2 == 0) {
            // Written again for run 2, since run 1 leaves cles shuffled.
            for (int i = 0; i < n_courbes; i++)
                cles[i] = i;
        } else {
            // A new generator from the same seed for each shuffled run: 1 and 3 insert the keys in
            // the same order, so that only the tree differs.
            std::mt19937 g(graine_courbes);
            melanger(g, cles, n_courbes, n_courbes - 1);
        }
        courir(serie, cles, m);
    }
    ecouter_pas(avant);
    std::free(cles);
}

void ecrire_courbes_json(std::FILE *f, const mesure_s *m)
{
    std::fputs("{\"series\":[", f);
    for (int s = 0; s < nb_series; s++)
        std::fprintf(f, "%s\"%s\"", s > 0 ? "," : "", noms_series[s]);
    std::fputs("],\"n\":[", f);
    for (std::size_t k = 0; k < nb_points; k++)
        std::fprintf(f, "%s%d", k > 0 ? "," : "", m[k].n);
    for (const char *cle : {"hauteur", "comparaisons"}) {
        // The leading bracket closes the array before: n's the first time, then that of hauteur.
        // The last fputs closes the final one.
        std::fprintf(f, "],\"%s\":[", cle);
        for (int s = 0; s < nb_series; s++) {
            std::fputs(s > 0 ? ",[" : "[", f);
            for (std::size_t k = 0; k < nb_points; k++)
                std::fprintf(f,
                             "%s%ld",
                             k > 0 ? "," : "",
                             cle[0] == 'h' ? static_cast<long>(m[k].hauteur[s]) : m[k].comparaisons[s]);
            std::fputc(']', f);
        }
    }
    std::fputs("]}\n", f);
}

namespace {

// The SVG's frame, in pixels: each panel's plot area, and the decades of
// its two axes, 1 to 10^4.
constexpr double largeur_svg = 960;
constexpr double hauteur_svg = 440;
constexpr double gauche_panneau[] = {70, 550};
constexpr double haut_zone = 50;
constexpr double largeur_zone = 360;
constexpr double hauteur_zone = 300;
constexpr double decades = 4;

double abscisse(int panneau, double n)
{
    // n = 100 falls halfway across: 70 + 360 * 2 / 4 = 250 in the left panel.
    return gauche_panneau[panneau] + largeur_zone * std::log10(n) / decades;
}

double ordonnee(double v)
{
    // SVG's y grows downwards, hence the 1 minus: a value of 1 falls at 350, the bottom, 100 at
    // 200, and 10 000, the height of the sorted chain, at 50, the top.
    return haut_zone + hauteur_zone * (1 - std::log10(v) / decades);
}

constexpr const char *graduations[] = {"1", "10", "100", "1 000", "10 000"};

} // namespace

void ecrire_courbes_svg(std::FILE *f, const mesure_s *m)
{
    const mesure_s &fin = m[nb_points - 1];
    std::fprintf(f,
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                 "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"%.0f\" height=\"%.0f\" "
                 "viewBox=\"0 0 %.0f %.0f\">\n"
                 "<title>Ce que l'équilibrage épargne : un ABR et un AVL de 1 à 10 000 clés</title>\n<desc>",
                 largeur_svg,
                 hauteur_svg,
                 largeur_svg,
                 hauteur_svg);
    std::fprintf(f, "À %d clés, comptés par les pas du module :", fin.n);
    for (int s = 0; s < nb_series; s++)
        std::fprintf(f,
                     " %s, hauteur %d, %.2f comparaisons par recherche réussie.",
                     noms_series[s],
                     fin.hauteur[s],
                     moyenne(fin, s));
    std::fputs("</desc>\n<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n"
               "<g font-family=\"DejaVu Sans, Helvetica, Arial, sans-serif\" font-size=\"13\">\n",
               f);
    // SVG paints in document order, so the grid and the frame come before the curves, which stay
    // on top.
    for (int p = 0; p < 2; p++) {
        const double g = gauche_panneau[p];
        const double bas = haut_zone + hauteur_zone;
        std::fprintf(f,
                     "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"middle\" font-size=\"15\">%s</text>\n",
                     g + largeur_zone / 2,
                     haut_zone - 18,
                     titres_panneaux[p]);
        // The decades' lines, then the frame.
        for (int d = 0; d <= 4; d++) {
            // Where abscisse puts 10^d: d = 2 gives 250 in the left panel. decades is a double, so
            // d / decades on the next line keeps its fraction.
            const double x = g + largeur_zone * d / decades;
            const double y = haut_zone + hauteur_zone * (1 - d / decades);
            std::fprintf(f,
                         "<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"#dddddd\"/>\n"
                         "<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"#dddddd\"/>\n"
                         "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"middle\">%s</text>\n"
                         "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"end\">%s</text>\n",
                         x,
                         haut_zone,
                         x,
                         bas,
                         g,
                         y,
                         g + largeur_zone,
                         y,
                         x,
                         bas + 18,
                         graduations[d],
                         g - 6,
                         y + 4,
                         graduations[d]);
        }
        std::fprintf(f,
                     "<rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\" fill=\"none\" "
                     "stroke=\"black\"/>\n"
                     "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"middle\">n, le nombre de clés</text>\n",
                     g,
                     haut_zone,
                     largeur_zone,
                     hauteur_zone,
                     g + largeur_zone / 2,
                     bas + 38);
        for (int s = 0; s < nb_series; s++) {
            std::fprintf(f,
                         "<polyline class=\"courbe\" data-serie=\"%s\" fill=\"none\" stroke=\"%s\" "
                         "stroke-width=\"2\"%s points=\"",
                         noms_series[s],
                         styles[s].couleur,
                         styles[s].tirets ? " stroke-dasharray=\"7 4\"" : "");
            for (std::size_t k = 0; k < nb_points; k++)
                std::fprintf(
                    f, "%s%.1f,%.1f", k > 0 ? " " : "", abscisse(p, m[k].n), ordonnee(valeur(m[k], p, s)));
            std::fputs("\"/>\n", f);
        }
    }
    // The legend, under the panels.
    for (int s = 0; s < nb_series; s++) {
        // Four entries 225 pixels apart, at 70, 295, 520 and 745, each a sample 30 long with its
        // name 6 further on.
        const double x = 70 + 225.0 * s;
        const double y = hauteur_svg - 22;
        std::fprintf(
            f,
            "<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"%s\" stroke-width=\"2\"%s/>\n"
            "<text x=\"%.1f\" y=\"%.1f\">%s</text>\n",
            x,
            y,
            x + 30,
            y,
            styles[s].couleur,
            styles[s].tirets ? " stroke-dasharray=\"7 4\"" : "",
            x + 36,
            y + 4,
            noms_series[s]);
    }
    std::fputs("</g>\n</svg>\n", f);
}

void ecrire_courbes_tex(std::FILE *f, const mesure_s *m)
{
    // fputs and not fprintf: the leading % starts a TeX comment here, but would start a conversion
    // in a format.
    std::fputs("% Ce que l'équilibrage épargne : un ABR et un AVL de 1 à 10 000 clés\n"
               "\\documentclass[border=6pt]{standalone}\n"
               "\\usepackage[utf8]{inputenc}\n"
               "\\usepackage[T1]{fontenc}\n"
               "\\usepackage{pgfplots}\n"
               "\\pgfplotsset{compat=1.16}\n",
               f);
    // Names the colours seriea to seried, which the \addplot options below use again.
    for (int s = 0; s < nb_series; s++)
        std::fprintf(f,
                     "\\definecolor{serie%c}{RGB}{%d,%d,%d}\n",
                     'a' + s,
                     styles[s].rouge,
                     styles[s].vert,
                     styles[s].bleu);
    std::fputs("\\begin{document}\n\\begin{tikzpicture}\n", f);
    for (int p = 0; p < 2; p++) {
        // The title is in braces because the second one holds a comma, which would otherwise end
        // the option. The second axis starts at 9.5 cm, clear of the first one's 8 cm.
        std::fprintf(f,
                     "\\begin{loglogaxis}[%swidth=8cm, height=7cm, xmin=1, xmax=10000, ymin=1, ymax=10000, "
                     "xlabel={$n$, le nombre de clés}, title={%s}, grid=major%s]\n",
                     p == 1 ? "at={(9.5cm,0)}, " : "",
                     titres_panneaux[p],
                     p == 0 ? ", legend pos=north west, legend style={font=\\small}" : "");
        for (int s = 0; s < nb_series; s++) {
            std::fprintf(
                f, "\\addplot[serie%c, thick%s] coordinates {", 'a' + s, styles[s].tirets ? ", dashed" : "");
            for (std::size_t k = 0; k < nb_points; k++)
                std::fprintf(f, "%s(%d,%.3f)", k % 8 == 0 ? "\n" : " ", m[k].n, valeur(m[k], p, s));
            std::fputs("};\n", f);
            // An entry goes right after the plot it names. The second panel repeats the same runs
            // and colours, so it has no legend.
            if (p == 0)
                std::fprintf(f, "\\addlegendentry{%s}\n", noms_series[s]);
        }
        std::fputs("\\end{loglogaxis}\n", f);
    }
    std::fputs("\\end{tikzpicture}\n\\end{document}\n", f);
}

bool ecrire_courbes(const char *dossier, std::FILE *problemes)
{
    auto *m = allouer_tableau<mesure_s>(nullptr, nb_points);
    compter_courbes(m);
    bool ok = true;
    for (const char *nom : {"courbes.svg", "courbes.tex"}) {
        char chemin[4096];
        const int n = std::snprintf(chemin, sizeof chemin, "%s/%s", dossier, nom);
        // A name cut short would name another file: none is written.
        std::FILE *f = n < static_cast<int>(sizeof chemin) ? std::fopen(chemin, "w") : nullptr;
        // fopen was not called, so errno is set here for the message below.
        if (f == nullptr && n >= static_cast<int>(sizeof chemin))
            errno = ENAMETOOLONG;
        if (f != nullptr) {
            // The character after the dot: s for svg, t for tex.
            if (nom[8] == 's')
                ecrire_courbes_svg(f, m);
            else
                ecrire_courbes_tex(f, m);
            // Read before fclose, after which f may no longer be used; EIO stands in if errno is
            // 0.
            const int erreur = std::ferror(f) != 0 ? (errno != 0 ? errno : EIO) : 0;
            // fclose comes first in the test, so the stream is closed whatever happened before. It
            // also flushes, so a full disk may show only here. An earlier error is put back into
            // errno, which fclose may have changed.
            if (std::fclose(f) != 0 || erreur != 0) {
                if (erreur != 0)
                    errno = erreur;
                f = nullptr;
            }
        }
        if (f == nullptr) {
            signaler_echec(problemes, "Échec écriture", chemin, errno);
            ok = false;
            // The first failure ends the loop: a courbes.svg already written stays, and m is still
            // freed below.
            break;
        }
    }
    std::free(m);
    return ok;
}
