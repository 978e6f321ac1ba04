#include "arbreB.h"

#include <cstdio>

namespace {
constexpr const char *lien_droit = "-----";
constexpr const char *case_barre = " |      ";
constexpr const char *case_vide = "        ";
constexpr const char *arbre_vide = "\n        (arbre vide)\n\n";
} // namespace

void afficher_arbre(ab_t x)
{
    if (x == nullptr) {
        std::fputs(arbre_vide, stdout);
        return;
    }
    affiche_element(x->e);
    if (x->droite != nullptr) {
        std::fputs(lien_droit, stdout);
        afficher_arbre(x->droite);
    } else {
        std::putchar('\n');
    }
    if (x->gauche != nullptr) {
        afficher_arbre_aux1(x->gauche);
        std::fputs(case_barre, stdout);
        std::putchar('\n');
        afficher_arbre_aux1(x->gauche);
        afficher_arbre(x->gauche);
    }
}

void afficher_arbre_aux1(ab_t x)
{
    if (x == nullptr || x->parent == nullptr)
        return;
    afficher_arbre_aux1(x->parent);
    if (x == x->parent->droite)
        std::fputs(x->parent->gauche != nullptr ? case_barre : case_vide, stdout);
}
