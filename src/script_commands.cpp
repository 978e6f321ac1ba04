#include "script_commands.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

using enum commande_t;
using enum arguments_t;

const commande_s commandes[] = {
    {"inserer", inserer, plusieurs, "A [B ...]", "insère chaque élément ; n'écrit rien"},
    {"supprimer", supprimer, un, "A", "supprime A, puis dessine l'arbre"},
    {"rotation_droite", rotation_droite, un, "A", "rotation droite au nœud de A, puis dessine"},
    {"rotation_gauche", rotation_gauche, un, "A", "rotation gauche au nœud de A, puis dessine"},
    {"vider", vider, aucun, "", "vide l'arbre, puis le dessine"},
    {"afficher", afficher, aucun, "", "dessine l'arbre"},
    {"parcours_infixe", parcours_infixe, aucun, "", "écrit les éléments en ordre croissant"},
    {"parcours_prefixe", parcours_prefixe, aucun, "", "écrit chaque nœud, puis ses sous-arbres"},
    {"parcours_postfixe", parcours_postfixe, aucun, "", "écrit les sous-arbres, puis le nœud"},
    {"parcours_largeur", parcours_largeur, aucun, "", "écrit les éléments niveau par niveau"},
    {"rechercher", rechercher, un, "A", "écrit A s'il est dans l'arbre, sinon aucun"},
    {"chemin", chemin, un, "A", "écrit les éléments comparés à A depuis la racine"},
    {"predecesseur", predecesseur, un, "A", "écrit l'élément juste plus petit que A, ou aucun"},
    {"minimum", minimum, aucun, "", "écrit le plus petit élément, ou aucun"},
    {"maximum", maximum, aucun, "", "écrit le plus grand élément, ou aucun"},
    {"cardinal", cardinal, aucun, "", "écrit le nombre de nœuds"},
    {"hauteur", hauteur, aucun, "", "écrit le nombre de niveaux"},
    {"hasard", hasard, nombre_graine, "N [GRAINE]", "insère N éléments de 0 à 99 tirés selon GRAINE"},
    {"ecrire", ecrire, texte, "[texte]", "écrit le texte tel quel : une légende"},
    {"aide", aide, aucun, "", "écrit cette liste des commandes"},
};

// The edit distance from a to b if it is at most 2, else 3.
int distance(const char *a, const char *b)
{
    const std::size_t m = std::strlen(b);
    std::size_t n = 0;
    while (n <= m + 2 && a[n] != '\0')
        n++;
    if (n > m + 2 || m > n + 2)
        return 3;
    int d[32]; // d[j]: the distance from what a has read so far to b's first j bytes
    for (std::size_t j = 0; j <= m; j++)
        d[j] = static_cast<int>(j);
    for (std::size_t i = 1; i <= n; i++) {
        int diagonale = d[0];
        d[0] = static_cast<int>(i);
        for (std::size_t j = 1; j <= m; j++) {
            const int remplace = diagonale + (a[i - 1] == b[j - 1] ? 0 : 1);
            diagonale = d[j];
            d[j] = std::min({remplace, d[j] + 1, d[j - 1] + 1});
        }
    }
    return std::min(d[m], 3);
}

// The letters that the accented Latin letters U+00C0 to U+00FF fold to; '.'
// for the characters that are not letters.
constexpr char sans_accent[] = "aaaaaaaceeeeiiiidnooooo.ouuuuy.."
                               "aaaaaaaceeeeiiiidnooooo.ouuuuy.y";

// mot in plie, capitals lowered and accents dropped; false if it does not
// fit in n bytes.
bool plier(const char *mot, char *plie, std::size_t n)
{
    const auto *p = reinterpret_cast<const unsigned char *>(mot);
    std::size_t j = 0;
    for (; *p != 0; p++, j++) {
        if (j + 1 >= n)
            return false;
        if (p[0] == 0xC3 && p[1] >= 0x80 && p[1] <= 0xBF && sans_accent[p[1] - 0x80] != '.')
            plie[j] = sans_accent[*++p - 0x80];
        else
            plie[j] = static_cast<char>(*p >= 'A' && *p <= 'Z' ? *p - 'A' + 'a' : *p);
    }
    plie[j] = '\0';
    return true;
}

// The command nearest to mot, if nearer than d, in c and d.
void plus_proche(const char *mot, const commande_s *&c, int &d)
{
    for (const commande_s &k : commandes) {
        const int dk = distance(mot, k.nom);
        if (dk < d) {
            d = dk;
            c = &k;
        }
    }
}

} // namespace

std::span<const commande_s> liste_commandes()
{
    return commandes;
}

const commande_s *trouver_commande(const char *nom)
{
    for (const commande_s &c : commandes)
        if (std::strcmp(c.nom, nom) == 0)
            return &c;
    return nullptr;
}

const commande_s *commande_proche(const char *nom, const char *suite)
{
    const commande_s *c = nullptr;
    int d = 3;
    char mot[32]; // longer than any command and its two edits
    if (!plier(nom, mot, sizeof mot))
        return nullptr;
    plus_proche(mot, c, d);
    // A command typed as two words, as the glossary writes it.
    char deux[64];
    const auto n = static_cast<std::size_t>(std::snprintf(deux, sizeof deux, "%s_", mot));
    if (suite != nullptr && plier(suite, deux + n, sizeof deux - n))
        plus_proche(deux, c, d);
    return c;
}

void ecrire_commandes(std::FILE *f)
{
    for (const commande_s &c : commandes) {
        const int n = std::fprintf(f, "  %s %s", c.nom, c.forme);
        std::fprintf(f, "%*s%s\n", 22 - n, "", c.aide);
    }
}
