#include "arbreB.h"

#include <cstdio>

namespace {

constexpr const char *lien_droit = "-----";
constexpr const char *arbre_vide = "\n        (arbre vide)\n\n";
constexpr const char *espaces = "          "; // the widest element's width, less one

// The widest element of x, in characters; 0 for an empty tree. O(n),
// recursion depth h.
int largeur_max(ab_t x)
{
    if (x == nullptr)
        return 0;
    return max(largeur_element(x->e), max(largeur_max(x->gauche), largeur_max(x->droite)));
}

// A margin cell p + 6 wide: a bar below the elements' last column, or blanks.
void case_marge(bool barre, int p)
{
    std::fwrite(espaces, 1, static_cast<std::size_t>(p - 1), stdout);
    std::fputs(barre ? "|      " : "       ", stdout);
}

// Draws x, each element in a field p wide.
void afficher_arbre_aux(ab_t x, int p)
{
    affiche_element_largeur(x->e, p);
    if (x->droite != nullptr) {
        std::fputs(lien_droit, stdout);
        afficher_arbre_aux(x->droite, p);
    } else {
        std::putchar('\n');
    }
    if (x->gauche != nullptr) {
        afficher_arbre_aux1(x->gauche, p);
        case_marge(true, p);
        std::putchar('\n');
        afficher_arbre_aux1(x->gauche, p);
        afficher_arbre_aux(x->gauche, p);
    }
}

} // namespace

void afficher_arbre(ab_t x)
{
    if (x == nullptr) {
        std::fputs(arbre_vide, stdout);
        return;
    }
    afficher_arbre_aux(x, max(2, largeur_max(x)));
}

void afficher_arbre_aux1(ab_t x, int p)
{
    if (x == nullptr || x->parent == nullptr)
        return;
    afficher_arbre_aux1(x->parent, p);
    if (x == x->parent->droite)
        case_marge(x->parent->gauche != nullptr, p);
}
