#include "script.h"

#include "arbreB.h"
#include "figure.h"
#include "script_commands.h"
#include "script_random.h"
#include "script_reader.h"

#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <random>

namespace {

constexpr int impossible = 1; // statuses, the worse one kept
constexpr int malforme = 2;

struct Etat {
    lecteur_s l;
    const char *nom;
    const options_script &o;
    int statut = 0;
    ab_t x = nullptr;
    long noeuds = 0;
    element_t *elements = nullptr; // those of the current line
    std::size_t capacite_elements = 0;
    int dessins = 0;    // the drawings written so far
    bool echec = false; // a drawing could not be written: the run ends
    // The traced line: what its command compared or changed, and its story.
    bool suivi = false;
    element_t *touches = nullptr;
    std::size_t nb_touches = 0;
    std::size_t capacite_touches = 0;
    int morceaux = 0;             // of the story
    char titre[64] = "Affichage"; // the traced line's heading
};

// On the traced line, n's element among those that its command touched.
void toucher(Etat &s, ab_t n)
{
    if (!s.suivi || n == nullptr)
        return;
    if (s.nb_touches == s.capacite_touches) {
        s.capacite_touches = s.capacite_touches * 2 + 16;
        s.touches = static_cast<element_t *>(allouer(s.touches, s.capacite_touches * sizeof(element_t)));
    }
    s.touches[s.nb_touches++] = n->e;
}

// On the traced line, the next piece of its command's story: its name, then
// ": ", then pieces separated by "; ".
[[gnu::format(printf, 2, 3)]] void raconter(Etat &s, const char *format, ...)
{
    if (!s.suivi || s.o.recit == nullptr)
        return;
    std::fputs(s.morceaux == 0 ? "" : s.morceaux == 1 ? ": " : "; ", s.o.recit);
    s.morceaux++;
    va_list v;
    va_start(v, format);
    std::vfprintf(s.o.recit, format, v);
    va_end(v);
}

// The node holding a, as rechercher finds it; on the traced line, each node
// compared is touched and each comparison told.
ab_t suivre(Etat &s, element_t a)
{
    if (!s.suivi)
        return rechercher(s.x, a);
    for (ab_t x = s.x; x != nullptr;) {
        toucher(s, x);
        const int cote = comparer(a, x->e);
        if (cote == 0) {
            raconter(s, "%d trouve", a);
            return x;
        }
        raconter(s, "%d %c %d, a %s", a, cote == 1 ? '<' : '>', x->e, cote == 1 ? "gauche" : "droite");
        x = cote == 1 ? x->gauche : x->droite;
    }
    return nullptr;
}

// "nom:line: texte", then ": " and the quoted mot, then apres.
void probleme(Etat &s, int gravite, const char *texte, const char *mot = nullptr, const char *apres = "")
{
    std::FILE *f = s.o.problemes;
    citer(f, s.nom, SIZE_MAX);
    std::fprintf(f, ":%ld: %s", s.l.numero, texte);
    if (mot != nullptr) {
        std::fputs(": ", f);
        citer(f, mot);
    }
    std::fprintf(f, "%s\n", apres);
    if (gravite > s.statut)
        s.statut = gravite;
    raconter(s, "%s: rien ne change", texte);
}

void probleme(Etat &s, int gravite, const char *texte, element_t a)
{
    char mot[16];
    std::snprintf(mot, sizeof mot, "%d", a);
    probleme(s, gravite, texte, mot);
}

// mot, and the word after it if any, suite.
void commande_inconnue(Etat &s, const char *mot, const char *suite)
{
    char apres[32] = " (voir aide)";
    if (const commande_s *c = commande_proche(mot, suite))
        std::snprintf(apres, sizeof apres, " (peut-etre %s)", c->nom);
    probleme(s, malforme, "commande inconnue", mot, apres);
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

// Writes "nom" or "nom a".
void nommer(const char *nom, const element_t *a)
{
    std::fputs(nom, stdout);
    if (a != nullptr)
        std::printf(" %d", *a);
}

// The heading "\nAffichage (nom a)", "\nAffichage (nom)", or without a label
// when nom is nullptr, with asterisks up to the 37th character; then the
// picture of the tree, and its drawing when the run keeps them.
void montrer(Etat &s, const char *nom, const element_t *a = nullptr)
{
    char *titre = s.titre;
    std::strcpy(titre, "Affichage");
    if (nom != nullptr && a != nullptr)
        std::snprintf(titre, sizeof s.titre, "Affichage (%s %d)", nom, *a);
    else if (nom != nullptr)
        std::snprintf(titre, sizeof s.titre, "Affichage (%s)", nom);
    std::printf("\n%s%s", titre, nom == nullptr ? " " : "");
    for (auto n = std::strlen(titre) + (nom == nullptr ? 1 : 0); n < 37; n++)
        std::putchar('*');
    std::putchar('\n');
    afficher_arbre(s.x);
    if (s.o.dessins != nullptr && !ecrire_dessins(s.o.dessins, ++s.dessins, s.x, titre, s.o.problemes))
        s.echec = true;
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

// "chemin a:", then the element of each node that the search for a meets,
// and " aucun" if it ends off the tree.
void chemin(ab_t x, element_t a)
{
    nommer("chemin", &a);
    std::putchar(':');
    while (x != nullptr) {
        std::printf(" %d", x->e);
        const int cote = comparer(a, x->e);
        if (cote == 0) {
            std::putchar('\n');
            return;
        }
        x = cote == 1 ? x->gauche : x->droite;
    }
    std::puts(" aucun");
}

// The node holding a, or nullptr after reporting it absent.
ab_t noeud(Etat &s, element_t a)
{
    ab_t y = suivre(s, a);
    if (y == nullptr)
        probleme(s, impossible, "element absent", a);
    return y;
}

void inserer_tous(Etat &s, std::size_t nb)
{
    if (s.suivi && nb == 1 && suivre(s, s.elements[0]) != nullptr)
        raconter(s, "deja dans l'arbre");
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
        toucher(s,
                p.parent == nullptr             ? s.x
                : comparer(a, p.parent->e) == 1 ? p.parent->gauche
                                                : p.parent->droite);
        if (nb == 1)
            raconter(s, p.parent == nullptr ? "%d a la racine" : "%d insere", a);
        if (s.o.etapes)
            montrer(s, "inserer", &a);
    }
    if (nb > 1)
        raconter(s, "%zu elements inseres", s.nb_touches);
}

// Puts in elements nb distinct elements of 0 to 99, in an order that the
// seed fixes on every platform: the first nb of 0, 1, ..., 99 shuffled by
// melanger with mt19937 seeded with graine.
void tirer(element_t *elements, std::size_t nb, std::uint32_t graine)
{
    constexpr std::size_t n = 100;
    element_t t[n];
    std::mt19937 g(graine);
    melanger(g, t, n, nb);
    std::memcpy(elements, t, nb * sizeof(element_t));
}

// A seed from the clock, for a hasard without one.
std::uint32_t graine_horloge()
{
    const auto ns = std::chrono::system_clock::now().time_since_epoch().count();
    const auto u = static_cast<std::uint64_t>(ns);
    return static_cast<std::uint32_t>(u ^ (u >> 32));
}

// The rotation at the node holding a, unless it lacks the child it needs or
// would take the subtree that moves down below profondeur_max.
void tourner(Etat &s, const commande_s &c, element_t a)
{
    const bool droite = c.c == commande_t::rotation_droite;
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
    ab_t x = droite ? y->gauche : y->droite;
    toucher(s, x);
    toucher(s, droite ? x->gauche : x->droite);
    toucher(s, droite ? y->droite : y->gauche);
    raconter(s, "%d monte, %d descend a %s", x->e, a, droite ? "droite" : "gauche");
    droite ? rotation_droite(y) : rotation_gauche(y);
    montrer(s, c.nom, &a);
}

// On the traced line: which case the removal of y meets, and the nodes that
// it reads or changes.
void raconter_suppression(Etat &s, ab_t y)
{
    if (!s.suivi)
        return;
    if (y->gauche != nullptr && y->droite != nullptr) {
        ab_t z = y->gauche;
        for (; z->droite != nullptr; z = z->droite)
            toucher(s, z);
        toucher(s, z);
        toucher(s, z->gauche);
        raconter(s, "deux enfants: %d prend %d, son predecesseur, dont le noeud s'en va", y->e, z->e);
    } else if (ab_t z = y->gauche != nullptr ? y->gauche : y->droite) {
        toucher(s, z);
        raconter(s, "un enfant: %d prend sa place", z->e);
    } else {
        toucher(s, y->parent);
        raconter(s, "une feuille: elle s'en va");
    }
}

// On the traced line: how the predecessor of y is reached, the nodes on the
// way touched.
void raconter_predecesseur(Etat &s, ab_t y)
{
    if (!s.suivi)
        return;
    if (y->gauche != nullptr) {
        ab_t z = y->gauche;
        for (; z->droite != nullptr; z = z->droite)
            toucher(s, z);
        toucher(s, z);
        raconter(s, "le plus grand de son sous-arbre gauche: %d", z->e);
        return;
    }
    for (; y->parent != nullptr && y == y->parent->gauche; y = y->parent)
        toucher(s, y->parent);
    toucher(s, y->parent);
    if (y->parent != nullptr)
        raconter(s, "pas de sous-arbre gauche: le premier ancetre plus petit, %d", y->parent->e);
    else
        raconter(s, "pas de sous-arbre gauche ni d'ancetre plus petit: aucun");
}

// On the traced line: the way down from the root to the leftmost node, or the
// rightmost, touched.
void raconter_bout(Etat &s, bool gauche)
{
    if (!s.suivi)
        return;
    ab_t y = s.x;
    for (; y != nullptr && (gauche ? y->gauche : y->droite) != nullptr; y = gauche ? y->gauche : y->droite)
        toucher(s, y);
    toucher(s, y);
    if (y != nullptr)
        raconter(s, "a %s jusqu'au bout: %d", gauche ? "gauche" : "droite", y->e);
    else
        raconter(s, "arbre vide: aucun");
}

// The walk that c names.
void parcourir(ab_t x, commande_t c)
{
    switch (c) {
    case commande_t::parcours_prefixe:
        parcours_prefixe(x);
        break;
    case commande_t::parcours_postfixe:
        parcours_postfixe(x);
        break;
    case commande_t::parcours_largeur:
        parcours_largeur(x);
        break;
    default:
        parcours_infixe(x);
    }
}

// Runs c, with its nb elements in s.elements, its text, or its seed.
void executer(Etat &s,
              const commande_s &c,
              std::size_t nb,
              const char *texte = nullptr,
              std::optional<std::uint32_t> graine = std::nullopt)
{
    const element_t a = nb > 0 ? s.elements[0] : 0;
    ab_t n = nullptr;
    if (nb == 1) {
        raconter(s, "%s %d", c.nom, a);
        std::snprintf(s.titre, sizeof s.titre, "Affichage (%s %d)", c.nom, a);
    } else {
        raconter(s, "%s", c.nom);
        std::snprintf(s.titre, sizeof s.titre, "Affichage (%s)", c.nom);
    }
    switch (c.c) {
    case commande_t::inserer:
        inserer_tous(s, nb);
        break;
    case commande_t::supprimer:
        n = noeud(s, a);
        if (n == nullptr)
            break;
        raconter_suppression(s, n);
        supprimer(&s.x, n);
        s.noeuds--;
        montrer(s, c.nom, &a);
        break;
    case commande_t::rotation_droite:
    case commande_t::rotation_gauche:
        tourner(s, c, a);
        break;
    case commande_t::vider:
        vider(&s.x);
        s.noeuds = 0;
        montrer(s, c.nom);
        break;
    case commande_t::afficher:
        montrer(s, nullptr);
        break;
    case commande_t::parcours_infixe:
    case commande_t::parcours_prefixe:
    case commande_t::parcours_postfixe:
    case commande_t::parcours_largeur:
        parcourir(s.x, c.c);
        std::puts("fin du parcours ");
        break;
    case commande_t::rechercher:
        repondre(c.nom, &a, rechercher(s.x, a));
        if (s.suivi && suivre(s, a) == nullptr)
            raconter(s, "%d absent: aucun", a);
        break;
    case commande_t::chemin:
        chemin(s.x, a);
        if (s.suivi && suivre(s, a) == nullptr)
            raconter(s, "%d absent: aucun", a);
        break;
    case commande_t::predecesseur:
        n = noeud(s, a);
        if (n != nullptr) {
            repondre(c.nom, &a, predecesseur(n));
            raconter_predecesseur(s, n);
        }
        break;
    case commande_t::minimum:
    case commande_t::maximum:
        repondre(c.nom, nullptr, c.c == commande_t::minimum ? minimum(s.x) : maximum(s.x));
        raconter_bout(s, c.c == commande_t::minimum);
        break;
    case commande_t::cardinal:
        std::printf("cardinal: %d\n", cardinal(s.x));
        break;
    case commande_t::hauteur:
        std::printf("hauteur: %d\n", hauteur(s.x));
        break;
    case commande_t::hasard:
        if (!graine) {
            graine = graine_horloge();
            std::printf("hasard %zu: graine %u\n", nb, static_cast<unsigned>(*graine));
        }
        tirer(s.elements, nb, *graine);
        inserer_tous(s, nb);
        break;
    case commande_t::ecrire:
        citer(stdout, texte, SIZE_MAX);
        std::putchar('\n');
        break;
    case commande_t::aide:
        ecrire_commandes(stdout);
        break;
    }
}

// Room in s.elements for nb elements.
element_t *place_elements(Etat &s, std::size_t nb)
{
    if (nb > s.capacite_elements) {
        s.capacite_elements = s.capacite_elements * 2 + 100;
        s.elements = static_cast<element_t *>(allouer(s.elements, s.capacite_elements * sizeof(element_t)));
    }
    return s.elements;
}

// The elements of c from p, as many as c takes, then c.
void lire_elements(Etat &s, const commande_s &c, char *p)
{
    std::size_t nb = 0;
    for (const char *argument; (argument = mot_suivant(p)) != nullptr; nb++) {
        if (c.arguments == arguments_t::aucun || (c.arguments == arguments_t::un && nb == 1)) {
            probleme(s, malforme, "mot en trop", argument);
            return;
        }
        if (!lire_element(argument, place_elements(s, nb + 1)[nb])) {
            probleme(s, malforme, "element invalide", argument);
            return;
        }
    }
    if (c.arguments != arguments_t::aucun && nb == 0) {
        probleme(s, malforme, "element manquant");
        return;
    }
    executer(s, c, nb);
}

// "hasard N [GRAINE]" from p, N from 1 to 100 and GRAINE from 0 to 2^32 - 1,
// then hasard.
void lire_hasard(Etat &s, const commande_s &c, char *p)
{
    const char *mots[3] = {};
    for (const char *&mot : mots)
        mot = mot_suivant(p);
    std::int64_t n = 0;
    std::int64_t graine = 0;
    if (mots[0] == nullptr) {
        probleme(s, malforme, "nombre manquant");
    } else if (!lire_entier(mots[0], 1, 100, n)) {
        probleme(s, malforme, "nombre invalide", mots[0], " (de 1 a 100)");
    } else if (mots[1] != nullptr && !lire_entier(mots[1], 0, UINT32_MAX, graine)) {
        probleme(s, malforme, "graine invalide", mots[1]);
    } else if (mots[2] != nullptr) {
        probleme(s, malforme, "mot en trop", mots[2]);
    } else {
        const auto nb = static_cast<std::size_t>(n);
        place_elements(s, nb);
        executer(s,
                 c,
                 nb,
                 nullptr,
                 mots[1] != nullptr ? std::optional(static_cast<std::uint32_t>(graine)) : std::nullopt);
    }
}

// Reads the current line's command and its arguments, then runs it; a
// malformed line changes nothing.
void ligne_suivante(Etat &s)
{
    if (s.l.octet_nul) {
        probleme(s, malforme, "octet nul dans la ligne");
        return;
    }
    char *p = s.l.ligne;
    const char *mot = p != nullptr ? mot_suivant(p) : nullptr;
    if (mot == nullptr)
        return;
    s.suivi = s.l.numero == s.o.ligne_suivie;
    const commande_s *c = trouver_commande(mot);
    if (c == nullptr)
        commande_inconnue(s, mot, mot_suivant(p));
    else if (c->arguments == arguments_t::texte)
        executer(s, *c, 0, reste(p));
    else if (c->arguments == arguments_t::nombre_graine)
        lire_hasard(s, *c, p);
    else
        lire_elements(s, *c, p);
    if (s.suivi && s.o.recit != nullptr && s.morceaux > 0)
        std::fputs(".\n", s.o.recit);
    s.suivi = false;
}

} // namespace

bool ecrire_dessins(const char *dossier, int k, ab_t x, const char *titre, std::FILE *problemes)
{
    for (const char *extension : {"svg", "tex"}) {
        char chemin_fichier[4096];
        const int n =
            std::snprintf(chemin_fichier, sizeof chemin_fichier, "%s/%04d.%s", dossier, k, extension);
        // A name cut short would name another file: none is written.
        std::FILE *f =
            n < static_cast<int>(sizeof chemin_fichier) ? std::fopen(chemin_fichier, "w") : nullptr;
        if (f == nullptr && n >= static_cast<int>(sizeof chemin_fichier))
            errno = ENAMETOOLONG;
        if (f != nullptr) {
            if (extension[0] == 's')
                ecrire_svg(f, x, titre);
            else
                ecrire_forest(f, x, titre);
            if (std::ferror(f) != 0) {
                std::fclose(f);
                f = nullptr;
                errno = EIO;
            } else if (std::fclose(f) != 0) {
                f = nullptr;
            }
        }
        if (f == nullptr) {
            const int erreur = errno;
            std::fputs("Echec ecriture: ", problemes);
            citer(problemes, chemin_fichier, SIZE_MAX);
            std::fprintf(problemes, ": %s\n", std::strerror(erreur));
            return false;
        }
    }
    return true;
}

int executer_script(std::FILE *f, const char *nom, const options_script &o)
{
    Etat s{{f}, nom, o};
    for (;;) {
        if (o.invite)
            std::fputs("> ", stderr);
        if (s.echec || !lire_ligne(s.l))
            break;
        ligne_suivante(s);
        std::fflush(stdout);
    }
    if (o.invite)
        std::fputc('\n', stderr);
    if (std::ferror(f) != 0) {
        const int erreur = errno;
        std::fputs("Echec lecture: ", o.problemes);
        citer(o.problemes, nom, SIZE_MAX);
        std::fprintf(o.problemes, ": %s\n", std::strerror(erreur));
        s.statut = malforme;
    }
    if (s.echec)
        s.statut = EXIT_FAILURE;
    if (o.bilan != nullptr)
        *o.bilan = {cardinal(s.x), hauteur(s.x)};
    if (o.dessin_svg != nullptr)
        ecrire_svg(o.dessin_svg, s.x, s.titre, {s.touches, s.nb_touches});
    if (o.dessin_tex != nullptr)
        ecrire_forest(o.dessin_tex, s.x, s.titre, {s.touches, s.nb_touches});
    if (o.arbre != nullptr)
        *o.arbre = s.x;
    else
        vider(&s.x);
    std::free(s.l.ligne);
    std::free(s.elements);
    std::free(s.touches);
    return s.statut;
}
