#include "script.h"

#include "arbreB.h"
#include "figure.h"
#include "script_commands.h"
#include "script_random.h"
#include "script_reader.h"
#include "sources.h"
#include "trace.h"

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <initializer_list>
#include <optional>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int impossible = 1; // statuses, the worse one kept
constexpr int malforme = 2;

// A call of the module in progress: its function and the node of its first
// step.
struct Cadre {
    const char *fonction;
    bool noeud;
    element_t e;
};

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
    // The module's steps, heard while pas_suivis is set: on the traced line,
    // on the line of --pas (montre_pas: into pas_texte until the line has
    // written its output), and on a chemin, whose output they are.
    bool montre_pas = false;
    bool chemin = false;
    std::FILE *pas_texte = nullptr;
    long nb_pas = 0;       // on the line
    long appels = 0;       // the module's calls in progress
    Cadre *pile = nullptr; // their functions, the outermost first
    std::size_t nb_cadres = 0;
    std::size_t capacite_cadres = 0;
    element_t a = 0;                     // the element that the command works on
    std::size_t nb_elements = 0;         // that it takes
    int cote = 0;                        // the last comparison's result
    bool change = false;                 // the last step changed a link, an element or a node
    std::size_t nb_crees = 0;            // nodes made on the line
    std::size_t octets_svg = 0;          // of the drawings of the line's steps
    char pile_ecrite[512] = "";          // the calls in progress as last written
    const char *fichier_ecrit = nullptr; // and the file and function
    const char *fonction_ecrite = nullptr;
    // Where each line of the source file fichier_lu starts, the first at 1.
    const char *fichier_lu = nullptr;
    const char **debuts = nullptr;
    int nb_lignes = 0;
};

// The run whose module steps are heard.
Etat *ecoute = nullptr;

// n's element among those that the traced line's command touched.
void toucher(Etat &s, const noeud_s *n)
{
    if (n == nullptr || (s.nb_touches > 0 && s.touches[s.nb_touches - 1] == n->e))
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

// Hears the module's steps while the current line needs them.
void ecouter(const Etat &s)
{
    pas_suivis = s.suivi || s.montre_pas || s.chemin;
}

bool est(const char *fonction, const char *nom)
{
    return std::strcmp(fonction, nom) == 0;
}

// The calls in progress, as the step in fonction at n finds them: those
// that returned are gone, and a step that follows a call starts the
// callee's frame.
void empiler(Etat &s, const char *fonction, const noeud_s *n)
{
    const auto cadres = static_cast<std::size_t>(s.appels) + 1;
    if (s.nb_cadres > cadres)
        s.nb_cadres = cadres;
    if (s.nb_cadres == cadres) {
        // At the top, a step of another function is another call of the
        // interpreter's.
        if (s.appels > 0 || est(s.pile[0].fonction, fonction))
            return;
        s.nb_cadres = 0;
    }
    if (s.nb_cadres == s.capacite_cadres) {
        s.capacite_cadres = s.capacite_cadres * 2 + 16;
        s.pile = static_cast<Cadre *>(allouer(s.pile, s.capacite_cadres * sizeof(Cadre)));
    }
    s.pile[s.nb_cadres++] = {fonction, n != nullptr, n != nullptr ? n->e : 0};
}

// A frame as its call reads, "rechercher(x = 30, a = 35)", in d.
void nommer_cadre(char *d, std::size_t taille, const Etat &s, const Cadre &c)
{
    const bool a = est(c.fonction, "inserer") || est(c.fonction, "nouveau_noeud");
    const bool y = est(c.fonction, "supprimer") || std::strncmp(c.fonction, "rotation_", 9) == 0;
    char valeur[16] = "nullptr";
    if (c.noeud)
        std::snprintf(valeur, sizeof valeur, "%d", c.e);
    if (a)
        std::snprintf(d, taille, "%s(a = %d)", c.fonction, s.a);
    else if (est(c.fonction, "rechercher"))
        std::snprintf(d, taille, "%s(x = %s, a = %d)", c.fonction, valeur, s.a);
    else
        std::snprintf(d, taille, "%s(%s = %s)", c.fonction, y ? "y" : "x", valeur);
}

// The callee of a line that holds APPEL: the name before the "(" that
// opens the call APPEL is an argument of.
void appele(const char *texte, std::size_t n, char *nom, std::size_t taille)
{
    nom[0] = '\0';
    const char *fin = std::strstr(texte, "APPEL(");
    if (fin == nullptr || fin > texte + n)
        return;
    for (int ouvertes = 0; fin > texte && (fin[-1] != '(' || ouvertes > 0); fin--)
        ouvertes += fin[-1] == ')' ? 1 : fin[-1] == '(' ? -1 : 0;
    if (fin > texte)
        fin--;
    const char *debut = fin;
    while (debut > texte && (std::isalnum(static_cast<unsigned char>(debut[-1])) != 0 || debut[-1] == '_'))
        debut--;
    std::snprintf(nom, taille, "%.*s", static_cast<int>(fin - debut), debut);
}

// Whether the source line texte, n bytes long, holds motif.
bool dans_la_ligne(const char *texte, std::size_t n, const char *motif)
{
    const char *p = std::strstr(texte, motif);
    return p != nullptr && p + std::strlen(motif) <= texte + n;
}

// The step told as a textbook tells it, in French.
void dire_pas(char *d,
              std::size_t taille,
              const Etat &s,
              genre_pas g,
              const char *fonction,
              const noeud_s *n,
              const char *texte,
              std::size_t longueur)
{
    const int e = n != nullptr ? n->e : 0;
    const bool insertion = est(fonction, "inserer");
    switch (g) {
    case genre_pas::compare: {
        const int c = comparer(s.a, e);
        if (c != 0)
            std::snprintf(d,
                          taille,
                          "%d %c %d : on descend à %s.",
                          s.a,
                          c == 1 ? '<' : '>',
                          e,
                          c == 1 ? "gauche" : "droite");
        else
            std::snprintf(d,
                          taille,
                          "%d = %d : %s.",
                          s.a,
                          e,
                          insertion ? "déjà dans l'arbre, rien ne change" : "trouvé");
        return;
    }
    case genre_pas::va:
        if (est(fonction, "supprimer") && n != nullptr) {
            const noeud_s *z = n->gauche != nullptr ? n->gauche : n->droite;
            if (n->gauche != nullptr && n->droite != nullptr)
                std::snprintf(d, taille, "%d a deux enfants : on cherche son prédécesseur.", e);
            else if (z != nullptr)
                std::snprintf(d, taille, "%d a un seul enfant, %d, qui prend sa place.", e, z->e);
            else
                std::snprintf(d, taille, "%d est une feuille : on la retire.", e);
        } else if (est(fonction, "predecesseur") && n != nullptr &&
                   dans_la_ligne(texte, longueur, "->parent")) {
            std::snprintf(d, taille, "on remonte à %d.", e);
        } else if (est(fonction, "predecesseur") && n != nullptr && n->gauche != nullptr) {
            std::snprintf(d, taille, "%d a un sous-arbre gauche : son prédécesseur en est le maximum.", e);
        } else if (est(fonction, "predecesseur") && n != nullptr) {
            std::snprintf(
                d, taille, "%d n'a pas de sous-arbre gauche : on remonte tant qu'on vient de la gauche.", e);
        } else if (std::strncmp(fonction, "rotation_", 9) == 0 && n != nullptr) {
            const bool droite = est(fonction, "rotation_droite");
            std::snprintf(d,
                          taille,
                          "rotation %s en %d : %d monte.",
                          droite ? "droite" : "gauche",
                          e,
                          (droite ? n->gauche : n->droite)->e);
        } else if (n != nullptr) {
            std::snprintf(d, taille, "on passe à %d.", e);
        } else {
            std::snprintf(d, taille, "plus de nœud : la place de %d est trouvée.", s.a);
        }
        return;
    case genre_pas::cree:
        std::snprintf(
            d, taille, "on crée le nœud de %d%s.", e, s.x == nullptr ? ", qui devient la racine" : "");
        return;
    case genre_pas::lien:
        if (insertion && n != nullptr && n->parent != nullptr)
            std::snprintf(
                d, taille, "%d est placé à %s de %d.", e, s.cote == 1 ? "gauche" : "droite", n->parent->e);
        else if (n != nullptr)
            std::snprintf(d, taille, "le sous-arbre de %d est raccroché.", e);
        else
            std::snprintf(d, taille, "un sous-arbre vide est raccroché.");
        return;
    case genre_pas::copie:
        if (est(fonction, "supprimer") && s.nb_cadres > 0)
            std::snprintf(d,
                          taille,
                          "%d a deux enfants : on copie son prédécesseur %d, puis on retire le nœud de %d.",
                          s.pile[s.nb_cadres - 1].e,
                          e,
                          e);
        else if (n != nullptr && n->parent != nullptr)
            std::snprintf(d, taille, "%d et %d échangent leurs éléments.", n->parent->e, e);
        return;
    case genre_pas::libere:
        std::snprintf(d, taille, "on libère le nœud de %d.", e);
        return;
    case genre_pas::ecrit:
        std::snprintf(d, taille, "on écrit %d.", e);
        return;
    case genre_pas::rend:
        if (n == nullptr)
            std::snprintf(d,
                          taille,
                          "%s",
                          est(fonction, "predecesseur") ? "pas d'ancêtre plus petit : aucun prédécesseur."
                                                        : "arbre vide : aucun nœud.");
        else if (est(fonction, "minimum") || est(fonction, "maximum"))
            std::snprintf(d,
                          taille,
                          "%d n'a pas de fils %s : c'est le %s.",
                          e,
                          est(fonction, "minimum") ? "gauche" : "droit",
                          fonction);
        else if (est(fonction, "predecesseur"))
            std::snprintf(d, taille, "le prédécesseur est %d.", e);
        else
            std::snprintf(d, taille, "on rend le nœud de %d.", e);
        return;
    case genre_pas::appel: {
        char nom[32];
        appele(texte, longueur, nom, sizeof nom);
        const char *cote = nullptr;
        if (dans_la_ligne(texte, longueur, "->gauche"))
            cote = "gauche";
        else if (dans_la_ligne(texte, longueur, "->droite"))
            cote = "droit";
        if (cote != nullptr && n != nullptr)
            std::snprintf(d, taille, "on appelle %s sur le sous-arbre %s de %d.", nom, cote, e);
        else if (n != nullptr)
            std::snprintf(d, taille, "on appelle %s sur %d.", nom, e);
        else
            std::snprintf(d, taille, "on appelle %s.", nom);
        return;
    }
    }
}

const char *const noms_genres[] = {
    "appel", "compare", "va", "cree", "lien", "copie", "libere", "ecrit", "rend"};

// texte as a JSON string.
void ecrire_json(std::FILE *f, const char *texte, std::size_t n)
{
    std::fputc('"', f);
    for (std::size_t i = 0; i < n; i++) {
        const auto c = static_cast<unsigned char>(texte[i]);
        if (c == '"' || c == '\\')
            std::fprintf(f, "\\%c", c);
        else if (c < 0x20)
            std::fprintf(f, "\\u%04x", c);
        else
            std::fputc(c, f);
    }
    std::fputc('"', f);
}

// Every child's parent is its node: not so in the middle of a rotation.
bool bien_lie(const noeud_s *x)
{
    const noeud_s *g = x->gauche;
    const noeud_s *d = x->droite;
    return (g == nullptr || (g->parent == x && bien_lie(g))) &&
           (d == nullptr || (d->parent == x && bien_lie(d)));
}

// The steps that the page shows in full, and the drawings they may carry.
constexpr long pas_montres = 10000;
constexpr std::size_t octets_svg_max = std::size_t{1} << 20;
constexpr long noeuds_dessines = 1000;
constexpr std::size_t cadres_montres = 4;

// The step as a JSON line: its line, its node, the calls in progress, the
// step told, and the tree when it changed and holds together.
void ecrire_pas_page(Etat &s,
                     genre_pas g,
                     const char *fichier,
                     int ligne,
                     const char *fonction,
                     const noeud_s *n,
                     const char *texte,
                     std::size_t longueur)
{
    std::FILE *f = s.o.pas;
    // The file and the function, when they change.
    const bool premier_pas = s.nb_pas == 1;
    if (premier_pas || fichier != s.fichier_ecrit)
        std::fprintf(f, R"({"fichier":"%s",)", fichier);
    else
        std::fputc('{', f);
    if (premier_pas || fonction != s.fonction_ecrite)
        std::fprintf(f, R"("fonction":"%s",)", fonction);
    s.fichier_ecrit = fichier;
    s.fonction_ecrite = fonction;
    std::fprintf(f, R"("ligne":%d,"genre":"%s","element":)", ligne, noms_genres[static_cast<int>(g)]);
    if (n != nullptr)
        std::fprintf(f, "%d", n->e);
    else
        std::fputs("null", f);
    // The calls in progress, when they changed: the innermost few, and how
    // many stand above them.
    char pile[sizeof s.pile_ecrite] = "";
    std::size_t longueur_pile = 0;
    const std::size_t premier = s.nb_cadres > cadres_montres ? s.nb_cadres - cadres_montres : 0;
    if (premier > 0)
        longueur_pile +=
            static_cast<std::size_t>(std::snprintf(pile, sizeof pile, "\"(%zu appels plus haut)\"", premier));
    for (std::size_t i = premier; i < s.nb_cadres && longueur_pile < sizeof pile; i++) {
        char nom[96];
        nommer_cadre(nom, sizeof nom, s, s.pile[i]);
        longueur_pile += static_cast<std::size_t>(std::snprintf(pile + longueur_pile,
                                                                sizeof pile - longueur_pile,
                                                                "%s\"%s\"",
                                                                longueur_pile > 0 ? "," : "",
                                                                nom));
    }
    if (premier_pas || std::strcmp(pile, s.pile_ecrite) != 0) {
        std::fprintf(f, ",\"pile\":[%s]", pile);
        std::memcpy(s.pile_ecrite, pile, sizeof pile);
    }
    char recit[200] = "";
    dire_pas(recit, sizeof recit, s, g, fonction, n, texte, longueur);
    std::fputs(",\"recit\":", f);
    ecrire_json(f, recit, std::strlen(recit));
    // The tree, when it changed and holds together, while it is small
    // enough to follow step by step.
    if ((premier_pas || s.change) && s.noeuds <= noeuds_dessines && s.octets_svg < octets_svg_max &&
        (s.x == nullptr || bien_lie(s.x))) {
        char *svg = nullptr;
        std::size_t taille = 0;
        if (std::FILE *m = open_memstream(&svg, &taille)) {
            ecrire_svg(m, s.x, s.titre);
            std::fclose(m);
            std::fputs(",\"svg\":", f);
            ecrire_json(f, svg, taille);
            s.octets_svg += taille;
        }
        std::free(svg);
    }
    std::fputs("}\n", f);
}

// On the traced line, the pieces of its command's story that a step tells.
void raconter_pas(Etat &s, genre_pas g, const char *fonction, const noeud_s *n)
{
    const bool seul = s.nb_elements == 1;
    if (g == genre_pas::compare && (est(fonction, "rechercher") || seul)) {
        const int c = comparer(s.a, n->e);
        if (c == 0)
            raconter(s, "%d trouve", s.a);
        else
            raconter(s, "%d %c %d, a %s", s.a, c == 1 ? '<' : '>', n->e, c == 1 ? "gauche" : "droite");
        if (c == 0 && est(fonction, "inserer"))
            raconter(s, "deja dans l'arbre");
    } else if (g == genre_pas::cree && seul) {
        raconter(s, s.x == nullptr ? "%d a la racine" : "%d insere", n->e);
    } else if (g == genre_pas::va && est(fonction, "supprimer") && s.appels == 0) {
        const noeud_s *z = n->gauche != nullptr ? n->gauche : n->droite;
        if (n->gauche == nullptr || n->droite == nullptr) {
            if (z != nullptr)
                raconter(s, "un enfant: %d prend sa place", z->e);
            else
                raconter(s, "une feuille: elle s'en va");
        }
    } else if (g == genre_pas::copie && est(fonction, "supprimer")) {
        raconter(s, "deux enfants: %d prend %d, son predecesseur, dont le noeud s'en va", s.pile[0].e, n->e);
    }
}

// The text of line ligne of the module's file fichier, without its leading
// blanks nor its line feed, its length in *n; nullptr if there is none. The
// lines' starts are found once a run.
const char *ligne_source(Etat &s, const char *fichier, int ligne, std::size_t *n)
{
    if (s.fichier_lu == nullptr || std::strcmp(s.fichier_lu, fichier) != 0) {
        const source_s *f = sources_du_module;
        while (f->fichier != nullptr && std::strcmp(f->fichier, fichier) != 0)
            f++;
        if (f->fichier == nullptr)
            return nullptr;
        std::size_t nb = 1;
        for (const char *p = f->texte; (p = std::strchr(p, '\n')) != nullptr; p++)
            nb++;
        s.debuts = static_cast<const char **>(allouer(s.debuts, nb * sizeof(const char *)));
        s.nb_lignes = 0;
        for (const char *p = f->texte; *p != '\0';) {
            s.debuts[s.nb_lignes++] = p;
            const char *fin = std::strchr(p, '\n');
            if (fin == nullptr)
                break;
            p = fin + 1;
        }
        s.fichier_lu = f->fichier;
    }
    if (ligne < 1 || ligne > s.nb_lignes)
        return nullptr;
    const char *p = s.debuts[ligne - 1];
    while (*p == ' ' || *p == '\t')
        p++;
    *n = std::strcspn(p, "\n");
    return p;
}

// A step of the module, heard: chemin's output, the touched nodes and the
// story of the traced line, the steps of --pas, and the page's.
void entendre(Etat &s, genre_pas g, const char *fichier, int ligne, const char *fonction, const noeud_s *n)
{
    if (s.chemin && g == genre_pas::compare && est(fonction, "rechercher"))
        std::printf(" %d", n->e);
    if (!s.suivi && !s.montre_pas)
        return;
    empiler(s, fonction, n);
    s.nb_pas++;
    if (g == genre_pas::compare)
        s.cote = comparer(s.a, n->e);
    if (g == genre_pas::cree)
        s.nb_crees++;
    std::size_t longueur = 0;
    const char *texte = ligne_source(s, fichier, ligne, &longueur);
    if (texte == nullptr)
        texte = "";
    if (s.suivi) {
        toucher(s, n);
        raconter_pas(s, g, fonction, n);
        if (s.o.pas != nullptr && s.nb_pas <= pas_montres)
            ecrire_pas_page(s, g, fichier, ligne, fonction, n, texte, longueur);
    }
    if (s.montre_pas) {
        char e[16] = "";
        if (n != nullptr)
            std::snprintf(e, sizeof e, "%d", n->e);
        std::fprintf(
            s.pas_texte, "  %s:%d [%s] %.*s\n", fichier, ligne, e, static_cast<int>(longueur), texte);
    }
    if (g == genre_pas::appel)
        s.appels++;
    // In the middle of a rotation the links do not make a tree: its drawing
    // waits for the end.
    const bool rotation = std::strncmp(fonction, "rotation_", 9) == 0;
    s.change = g == genre_pas::cree || (g == genre_pas::lien && !rotation) || g == genre_pas::copie ||
               g == genre_pas::libere;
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

// The next drawing of the run, titled titre, with the marks of its command
// when they are asked for.
void dessiner(Etat &s, const char *titre)
{
    if (s.o.dessins == nullptr)
        return;
    const bool ecoute_pas = pas_suivis; // nor is a drawing
    pas_suivis = false;
    const touches_s t = s.o.marques ? touches_s{s.touches, s.nb_touches} : touches_s{};
    if (!ecrire_dessins(s.o.dessins, ++s.dessins, s.x, titre, s.o.problemes, t))
        s.echec = true;
    pas_suivis = ecoute_pas;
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
    dessiner(s, titre);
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
    const bool ecoute_pas = pas_suivis;
    for (std::size_t i = 0; i < nb; i++) {
        const element_t a = s.a = s.elements[i];
        const Place p = place(s.x, a);
        if (p.profondeur > profondeur_max) {
            probleme(s, impossible, "profondeur maximale depassee", a);
            continue;
        }
        // a belongs in the subtree of p.parent: inserting there takes one
        // step, not a second descent from the root, unless each step is
        // heard.
        ab_t sous_arbre = p.parent;
        if (s.o.marques && s.o.etapes)
            s.nb_touches = 0; // each drawing marks its own element's way
        inserer(p.parent == nullptr || ecoute_pas ? &s.x : &sous_arbre, a);
        if (p.profondeur == 0)
            continue;
        s.noeuds++;
        if (s.o.etapes)
            montrer(s, "inserer", &a);
    }
    if (nb > 1)
        raconter(s, "%zu elements inseres", s.nb_crees);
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
    pas_suivis = false; // the depth check is the interpreter's own
    const bool trop_profond = s.noeuds > profondeur_max &&
                              profondeur(y) + 1 + hauteur(droite ? y->droite : y->gauche) > profondeur_max;
    ecouter(s);
    if (trop_profond) {
        probleme(s, impossible, "profondeur maximale depassee", a);
        return;
    }
    raconter(
        s, "%d monte, %d descend a %s", (droite ? y->gauche : y->droite)->e, a, droite ? "droite" : "gauche");
    droite ? rotation_droite(y) : rotation_gauche(y);
    montrer(s, c.nom, &a);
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
    const element_t a = s.a = nb > 0 ? s.elements[0] : 0;
    s.nb_elements = nb;
    ab_t n = nullptr;
    ecouter(s);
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
        n = rechercher(s.x, a);
        repondre(c.nom, &a, n);
        if (n == nullptr)
            raconter(s, "%d absent: aucun", a);
        break;
    case commande_t::chemin:
        // The elements compared, as rechercher compares them.
        nommer("chemin", &a);
        std::putchar(':');
        s.chemin = pas_suivis = true;
        n = rechercher(s.x, a);
        s.chemin = false;
        ecouter(s);
        std::puts(n != nullptr ? "" : " aucun");
        if (n == nullptr)
            raconter(s, "%d absent: aucun", a);
        break;
    case commande_t::predecesseur:
        n = noeud(s, a);
        if (n != nullptr) {
            ab_t z = predecesseur(n);
            repondre(c.nom, &a, z);
            if (n->gauche != nullptr)
                raconter(s, "le plus grand de son sous-arbre gauche: %d", z->e);
            else if (z != nullptr)
                raconter(s, "pas de sous-arbre gauche: le premier ancetre plus petit, %d", z->e);
            else
                raconter(s, "pas de sous-arbre gauche ni d'ancetre plus petit: aucun");
        }
        break;
    case commande_t::minimum:
    case commande_t::maximum:
        n = c.c == commande_t::minimum ? minimum(s.x) : maximum(s.x);
        repondre(c.nom, nullptr, n);
        if (n != nullptr)
            raconter(s, "a %s jusqu'au bout: %d", c.c == commande_t::minimum ? "gauche" : "droite", n->e);
        else
            raconter(s, "arbre vide: aucun");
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
    // A query's own drawing, titled with it, when marks are asked for.
    const bool requete = c.c == commande_t::chemin || c.c == commande_t::rechercher ||
                         c.c == commande_t::predecesseur || c.c == commande_t::minimum ||
                         c.c == commande_t::maximum;
    if (requete && s.o.marques) {
        char titre[64];
        if (nb == 1)
            std::snprintf(titre, sizeof titre, "%s %d", c.nom, a);
        else
            std::snprintf(titre, sizeof titre, "%s", c.nom);
        dessiner(s, titre);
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
void commande_suivante(Etat &s)
{
    if (s.l.octet_nul) {
        probleme(s, malforme, "octet nul dans la ligne");
        return;
    }
    char *p = s.l.ligne;
    const char *mot = p != nullptr ? mot_suivant(p) : nullptr;
    if (mot == nullptr)
        return;
    const commande_s *c = trouver_commande(mot);
    if (c == nullptr)
        commande_inconnue(s, mot, mot_suivant(p));
    else if (c->arguments == arguments_t::texte)
        executer(s, *c, 0, reste(p));
    else if (c->arguments == arguments_t::nombre_graine)
        lire_hasard(s, *c, p);
    else
        lire_elements(s, *c, p);
}

// The current line as --pas heads its steps: without the blanks around it
// and without its comment (ecrire's text keeps its "#"), in entete.
void texte_de_la_ligne(const lecteur_s &l, char *&entete)
{
    const char *ligne = l.ligne != nullptr ? l.ligne : "";
    entete = static_cast<char *>(allouer(nullptr, std::strlen(ligne) + 1));
    std::strcpy(entete, ligne);
    char *p = entete;
    const char *mot = mot_suivant(p);
    const commande_s *c = mot != nullptr ? trouver_commande(mot) : nullptr;
    std::strcpy(entete, ligne);
    p = entete;
    while (*p == ' ' || *p == '\t')
        p++;
    std::memmove(entete, p, std::strlen(p) + 1);
    if (c == nullptr || c->arguments != arguments_t::texte)
        entete[std::strcspn(entete, "#")] = '\0';
    for (std::size_t n = std::strlen(entete); n > 0 && (entete[n - 1] == ' ' || entete[n - 1] == '\t'); n--)
        entete[n - 1] = '\0';
}

// The current line, heard when it is traced or its steps are asked for;
// then, after its output, the steps that --pas asks for.
void ligne_suivante(Etat &s)
{
    // The marks of the drawings are what each line's own steps touched.
    s.suivi = s.l.numero == s.o.ligne_suivie || (s.o.marques && s.o.dessins != nullptr);
    if (s.o.marques)
        s.nb_touches = 0;
    s.montre_pas = s.l.numero == s.o.ligne_pas;
    s.nb_pas = s.appels = 0;
    s.nb_cadres = s.nb_crees = s.octets_svg = 0;
    s.change = false;
    char *entete = nullptr;
    if (s.montre_pas) {
        texte_de_la_ligne(s.l, entete);
        s.pas_texte = std::tmpfile();
        if (s.pas_texte == nullptr) {
            std::perror("Echec ecriture");
            s.echec = true;
            s.montre_pas = false;
        }
    }
    commande_suivante(s);
    pas_suivis = false;
    if (s.suivi && s.o.recit != nullptr && s.morceaux > 0)
        std::fputs(".\n", s.o.recit);
    if (s.suivi && s.o.pas != nullptr && s.nb_pas > pas_montres)
        std::fprintf(s.o.pas, "{\"coupe\":%ld}\n", s.nb_pas);
    s.suivi = false;
    if (s.montre_pas) {
        std::fflush(stdout);
        std::printf("Pas de la ligne %ld: ", s.l.numero);
        citer(stdout, entete, SIZE_MAX);
        std::putchar('\n');
        std::rewind(s.pas_texte);
        char tampon[4096];
        for (std::size_t n; (n = std::fread(tampon, 1, sizeof tampon, s.pas_texte)) > 0;)
            std::fwrite(tampon, 1, n, stdout);
        if (std::ferror(s.pas_texte) != 0) {
            std::perror("Echec lecture");
            s.echec = true;
        }
        std::fclose(s.pas_texte);
        s.pas_texte = nullptr;
        s.montre_pas = false;
    }
    std::free(entete);
}

} // namespace

bool pas_suivis = false;

void pas_du_module(genre_pas g, const char *fichier, int ligne, const char *fonction, const noeud_s *n)
{
    // What the listener calls of the module is no step of the line.
    pas_suivis = false;
    entendre(*ecoute, g, fichier, ligne, fonction, n);
    pas_suivis = true;
}

void retour_du_module()
{
    Etat &s = *ecoute;
    if (s.suivi || s.montre_pas)
        s.appels--;
}

bool ecrire_dessins(const char *dossier, int k, ab_t x, const char *titre, std::FILE *problemes, touches_s t)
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
                ecrire_svg(f, x, titre, t);
            else
                ecrire_forest(f, x, titre, t);
            if (std::ferror(f) != 0) {
                const int erreur = errno; // the failed write's
                std::fclose(f);
                f = nullptr;
                errno = erreur != 0 ? erreur : EIO;
            } else if (std::fclose(f) != 0) {
                f = nullptr;
            }
        }
        if (f == nullptr) {
            signaler_echec(problemes, "Echec ecriture", chemin_fichier, errno);
            return false;
        }
    }
    return true;
}

bool effacer_dessins_apres(const char *dossier, int k, std::FILE *problemes)
{
    DIR *d = ::opendir(dossier);
    if (d == nullptr) {
        signaler_echec(problemes, "Echec effacement", dossier, errno);
        return false;
    }
    bool ok = true;
    while (const dirent *e = ::readdir(d)) {
        const char *n = e->d_name;
        const bool dessin = std::strspn(n, "0123456789") == 4 &&
                            (std::strcmp(n + 4, ".svg") == 0 || std::strcmp(n + 4, ".tex") == 0);
        if (!dessin || std::atoi(n) <= k)
            continue;
        char chemin_fichier[4096];
        std::snprintf(chemin_fichier, sizeof chemin_fichier, "%s/%s", dossier, n);
        struct stat etat {};
        if (::lstat(chemin_fichier, &etat) != 0 || S_ISDIR(etat.st_mode))
            continue; // a folder is no drawing
        if (::unlink(chemin_fichier) != 0 && errno != ENOENT) {
            signaler_echec(problemes, "Echec effacement", chemin_fichier, errno);
            ok = false;
        }
    }
    ::closedir(d);
    return ok;
}

int executer_script(std::FILE *f, const char *nom, const options_script &o)
{
    Etat s{{f}, nom, o};
    Etat *avant = ecoute;
    ecoute = &s;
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
        signaler_echec(o.problemes, "Echec lecture", nom, errno);
        s.statut = malforme;
    }
    if (o.ligne_pas > s.l.numero && !s.echec && std::ferror(f) == 0) {
        citer(o.problemes, nom, SIZE_MAX);
        std::fprintf(o.problemes, ": --pas %ld: le script n'a que %ld lignes\n", o.ligne_pas, s.l.numero);
        s.statut = malforme;
    }
    if (o.dessins != nullptr && !effacer_dessins_apres(o.dessins, s.dessins, o.problemes))
        s.echec = true;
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
    std::free(s.pile);
    std::free(static_cast<void *>(s.debuts));
    ecoute = avant;
    return s.statut;
}
