#include "script.h"

#include "arbreB.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace {

enum class Commande : std::uint8_t {
    inserer,
    supprimer,
    rotation_droite,
    rotation_gauche,
    vider,
    afficher,
    parcours_infixe,
    rechercher,
    predecesseur,
    minimum,
    maximum,
    cardinal,
    hauteur,
};

enum class Arguments : std::uint8_t { aucun, un, plusieurs };

struct Nom_commande {
    const char *nom;
    Commande c;
    Arguments arguments;
};

const Nom_commande commandes[] = {
    {"inserer", Commande::inserer, Arguments::plusieurs},
    {"supprimer", Commande::supprimer, Arguments::un},
    {"rotation_droite", Commande::rotation_droite, Arguments::un},
    {"rotation_gauche", Commande::rotation_gauche, Arguments::un},
    {"vider", Commande::vider, Arguments::aucun},
    {"afficher", Commande::afficher, Arguments::aucun},
    {"parcours_infixe", Commande::parcours_infixe, Arguments::aucun},
    {"rechercher", Commande::rechercher, Arguments::un},
    {"predecesseur", Commande::predecesseur, Arguments::un},
    {"minimum", Commande::minimum, Arguments::aucun},
    {"maximum", Commande::maximum, Arguments::aucun},
    {"cardinal", Commande::cardinal, Arguments::aucun},
    {"hauteur", Commande::hauteur, Arguments::aucun},
};

constexpr int impossible = 1; // statuses, the worse one kept
constexpr int malforme = 2;

void *allouer(void *p, std::size_t n)
{
    p = std::realloc(p, n);
    if (p == nullptr) {
        std::perror("Echec malloc");
        std::exit(EXIT_FAILURE);
    }
    return p;
}

struct Etat {
    std::FILE *f;
    const char *nom;
    long numero = 0;
    int statut = 0;
    ab_t x = nullptr;
    long noeuds = 0;
    char *ligne = nullptr; // the current line, without its line feed
    std::size_t capacite_ligne = 0;
    bool octet_nul = false;
    element_t *elements = nullptr; // those of the current inserer
    std::size_t capacite_elements = 0;
};

void probleme(Etat &s, int gravite, const char *texte, const char *mot = nullptr)
{
    std::fprintf(stderr,
                 "%s:%ld: %s%s%s\n",
                 s.nom,
                 s.numero,
                 texte,
                 mot != nullptr ? ": " : "",
                 mot != nullptr ? mot : "");
    if (gravite > s.statut)
        s.statut = gravite;
}

void probleme(Etat &s, int gravite, const char *texte, element_t a)
{
    char mot[16];
    std::snprintf(mot, sizeof mot, "%d", a);
    probleme(s, gravite, texte, mot);
}

// The next line into s.ligne, without its line feed nor a carriage return
// before it; false at the end of the input.
bool lire_ligne(Etat &s)
{
    std::size_t n = 0;
    int c = 0;
    s.octet_nul = false;
    while ((c = std::getc(s.f)) != EOF && c != '\n') {
        if (n + 2 > s.capacite_ligne) {
            s.capacite_ligne = s.capacite_ligne * 2 + 128;
            s.ligne = static_cast<char *>(allouer(s.ligne, s.capacite_ligne));
        }
        s.octet_nul = s.octet_nul || c == '\0';
        s.ligne[n++] = static_cast<char>(c);
    }
    if (c == EOF && n == 0)
        return false;
    if (n > 0 && s.ligne[n - 1] == '\r')
        n--;
    if (s.ligne != nullptr)
        s.ligne[n] = '\0';
    s.numero++;
    return true;
}

// The next word from p, ended in place; nullptr at the end of the line or
// at a comment.
char *mot_suivant(char *&p)
{
    while (*p == ' ' || *p == '\t')
        p++;
    if (*p == '\0' || *p == '#')
        return nullptr;
    char *mot = p;
    while (*p != '\0' && *p != ' ' && *p != '\t' && *p != '#')
        p++;
    if (*p == '#')
        *p = '\0'; // the comment runs to the end of the line
    else if (*p != '\0')
        *p++ = '\0';
    return mot;
}

// A decimal element, with an optional sign, in the range of element_t.
bool lire_element(const char *mot, element_t &a)
{
    const bool negatif = *mot == '-';
    if (*mot == '-' || *mot == '+')
        mot++;
    if (*mot == '\0')
        return false;
    std::int64_t v = 0;
    for (; *mot != '\0'; mot++) {
        if (*mot < '0' || *mot > '9')
            return false;
        v = v * 10 + (*mot - '0');
        if (v > std::int64_t{INT32_MAX} + 1)
            return false;
    }
    if (negatif)
        v = -v;
    if (v > INT32_MAX)
        return false;
    a = static_cast<element_t>(v);
    return true;
}

// The depth of x, the root at 1, by parent links.
int profondeur(ab_t x)
{
    int d = 0;
    for (; x != nullptr; x = x->parent)
        d++;
    return d;
}

// Where inserting a into x would hang its node: below parent (nullptr for
// an empty tree), at depth profondeur; profondeur 0 if a is already there.
struct Place {
    ab_t parent;
    int profondeur;
};

Place place(ab_t x, element_t a)
{
    Place p = {nullptr, 1};
    while (x != nullptr) {
        const int cote = comparer(a, x->e);
        if (cote == 0)
            return {x, 0};
        p = {x, p.profondeur + 1};
        x = cote == 1 ? x->gauche : x->droite;
    }
    return p;
}

// Writes "nom" or "nom a"; gives the characters written.
int nommer(const char *nom, const element_t *a)
{
    int n = std::printf("%s", nom);
    if (a != nullptr)
        n += std::printf(" %d", *a);
    return n;
}

// The heading "\nAffichage (nom a)", "\nAffichage (nom)", or without a label
// when nom is nullptr, with asterisks up to the 37th character; then the
// picture of the tree.
void montrer(const Etat &s, const char *nom, const element_t *a = nullptr)
{
    int n = std::printf("\nAffichage ") - 1;
    if (nom != nullptr) {
        n += std::printf("(");
        n += nommer(nom, a);
        n += std::printf(")");
    }
    for (; n < 37; n++)
        std::putchar('*');
    std::putchar('\n');
    afficher_arbre(s.x);
}

// A query's line: "nom a: " and the element of n, or "aucun".
void repondre(const char *nom, const element_t *a, ab_t n)
{
    nommer(nom, a);
    if (n != nullptr)
        std::printf(": %d\n", n->e);
    else
        std::printf(": aucun\n");
}

// The node holding a, or nullptr after reporting it absent.
ab_t noeud(Etat &s, element_t a)
{
    ab_t y = rechercher(s.x, a);
    if (y == nullptr)
        probleme(s, impossible, "element absent", a);
    return y;
}

void inserer_tous(Etat &s, std::size_t nb)
{
    for (std::size_t i = 0; i < nb; i++) {
        const element_t a = s.elements[i];
        const Place p = place(s.x, a);
        if (p.profondeur == 0)
            continue;
        if (p.profondeur > profondeur_max) {
            probleme(s, impossible, "profondeur maximale depassee", a);
            continue;
        }
        // a belongs in the subtree of p.parent: inserting there takes one
        // step, not a second descent from the root.
        ab_t sous_arbre = p.parent;
        inserer(p.parent == nullptr ? &s.x : &sous_arbre, a);
        s.noeuds++;
    }
}

// The rotation at the node holding a, unless it lacks the child it needs or
// would take the subtree that moves down below profondeur_max.
void tourner(Etat &s, Commande c, const char *nom, element_t a)
{
    const bool droite = c == Commande::rotation_droite;
    ab_t y = noeud(s, a);
    if (y == nullptr)
        return;
    if ((droite ? y->gauche : y->droite) == nullptr) {
        probleme(s, impossible, droite ? "pas de fils gauche" : "pas de fils droit", a);
        return;
    }
    if (s.noeuds > profondeur_max &&
        profondeur(y) + 1 + hauteur(droite ? y->droite : y->gauche) > profondeur_max) {
        probleme(s, impossible, "profondeur maximale depassee", a);
        return;
    }
    droite ? rotation_droite(y) : rotation_gauche(y);
    montrer(s, nom, &a);
}

void executer(Etat &s, Commande c, const char *nom, std::size_t nb)
{
    const element_t a = nb > 0 ? s.elements[0] : 0;
    ab_t n = nullptr;
    switch (c) {
    case Commande::inserer:
        inserer_tous(s, nb);
        break;
    case Commande::supprimer:
        n = noeud(s, a);
        if (n == nullptr)
            break;
        supprimer(&s.x, n);
        s.noeuds--;
        montrer(s, nom, &a);
        break;
    case Commande::rotation_droite:
    case Commande::rotation_gauche:
        tourner(s, c, nom, a);
        break;
    case Commande::vider:
        vider(&s.x);
        s.noeuds = 0;
        montrer(s, nom);
        break;
    case Commande::afficher:
        montrer(s, nullptr);
        break;
    case Commande::parcours_infixe:
        parcours_infixe(s.x);
        std::puts("fin du parcours ");
        break;
    case Commande::rechercher:
        repondre(nom, &a, rechercher(s.x, a));
        break;
    case Commande::predecesseur:
        n = noeud(s, a);
        if (n != nullptr)
            repondre(nom, &a, predecesseur(n));
        break;
    case Commande::minimum:
        repondre(nom, nullptr, minimum(s.x));
        break;
    case Commande::maximum:
        repondre(nom, nullptr, maximum(s.x));
        break;
    case Commande::cardinal:
        std::printf("cardinal: %d\n", cardinal(s.x));
        break;
    case Commande::hauteur:
        std::printf("hauteur: %d\n", hauteur(s.x));
        break;
    }
}

// Reads the current line's command and its elements, then runs it; a
// malformed line changes nothing.
void ligne_suivante(Etat &s)
{
    if (s.octet_nul) {
        probleme(s, malforme, "octet nul dans la ligne");
        return;
    }
    char *p = s.ligne;
    const char *mot = p != nullptr ? mot_suivant(p) : nullptr;
    if (mot == nullptr)
        return;
    const Nom_commande *commande = std::begin(commandes);
    while (commande != std::end(commandes) && std::strcmp(commande->nom, mot) != 0)
        commande++;
    if (commande == std::end(commandes)) {
        probleme(s, malforme, "commande inconnue", mot);
        return;
    }
    std::size_t nb = 0;
    for (const char *argument; (argument = mot_suivant(p)) != nullptr; nb++) {
        if (commande->arguments == Arguments::aucun || (commande->arguments == Arguments::un && nb == 1)) {
            probleme(s, malforme, "mot en trop", argument);
            return;
        }
        if (nb == s.capacite_elements) {
            s.capacite_elements = s.capacite_elements * 2 + 16;
            s.elements =
                static_cast<element_t *>(allouer(s.elements, s.capacite_elements * sizeof(element_t)));
        }
        if (!lire_element(argument, s.elements[nb])) {
            probleme(s, malforme, "element invalide", argument);
            return;
        }
    }
    if (commande->arguments != Arguments::aucun && nb == 0) {
        probleme(s, malforme, "element manquant");
        return;
    }
    executer(s, commande->c, commande->nom, nb);
}

} // namespace

int executer_script(std::FILE *f, const char *nom)
{
    Etat s{f, nom};
    while (lire_ligne(s)) {
        ligne_suivante(s);
        std::fflush(stdout);
    }
    if (std::ferror(f) != 0) {
        std::fprintf(stderr, "Echec lecture: %s: %s\n", nom, std::strerror(errno));
        s.statut = malforme;
    }
    vider(&s.x);
    std::free(s.ligne);
    std::free(s.elements);
    return s.statut;
}
