#include "script.h"

#include "arbreB.h"
#include "avl.h"
#include "figure.h"
#include "pas.h"
#include "recit.h"
#include "script_commands.h"
#include "script_random.h"
#include "script_reader.h"
#include "trace.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <initializer_list>
#include <new>
#include <optional>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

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
    // The module's steps, heard by the recorder for the whole run, and
    // written on the lines that ask for them: the traced line (its story,
    // its touched records and the page's stream), the line of --pas (into
    // pas_texte until the line has written its output), and a chemin, whose
    // output they are.
    enregistreur_s r = {};
    bool suivi = false;
    bool montre_pas = false;
    bool chemin = false;
    std::FILE *pas_texte = nullptr;
    lignes_source_s lignes = {};
    flot_json_s json = {};
    std::size_t nb_elements = 0;  // that the command takes
    std::size_t nb_crees = 0;     // nodes made on the line
    int morceaux = 0;             // of the story
    char titre[64] = "Affichage"; // the current command's heading
    // What the traced line did, kept once it has run: its heading, the
    // records it touched, and those a walk wrote, in order.
    char titre_suivi[64] = "Affichage";
    enregistreur_s::entree_s *suivies = nullptr;
    std::size_t nb_suivies = 0;
    long *ordre = nullptr;
    std::size_t nb_ordre = 0;
    std::size_t capacite_ordre = 0;
    // And what its command gave, for the exercises: the command, with its
    // element if it took one; the records that chemin compared, in order;
    // the record that the last call it made of the module returned (0 for
    // none), and that call's function (aucune if nothing returned).
    const commande_s *commande_suivie = nullptr;
    bool un_element_suivi = false;
    element_t element_suivi = 0;
    long *compares = nullptr;
    std::size_t nb_compares = 0;
    std::size_t capacite_compares = 0;
    long rendu = 0;
    operation_t rendu_par = operation_t::aucune;
    // The seeds that hasard drew from the clock, in order; a run that
    // replays another draws that run's instead.
    std::uint32_t *graines = nullptr;
    std::size_t nb_graines = 0;
    std::size_t capacite_graines = 0;
    const Etat *rejoue = nullptr;
    std::size_t graines_rejouees = 0;
    // With o.compter, each command line's counts, and its height after it.
    bool commande = false;
    struct compte_s {
        long ligne, comparaisons, rotations, hauteur;
    } *comptes = nullptr;
    std::size_t nb_comptes = 0;
    std::size_t capacite_comptes = 0;
    // The traced line's rebalancings, from its steps: the last two factors
    // read, and the first case named with the factors that called for it.
    int facteurs[2] = {0, 0};
    long nb_equilibrages = 0;
    struct {
        long id;
        element_t e;
        int facteur;
        int fils;
        cas_t cas;
    } equilibrage = {};
    bool premier_ecrit = false; // o.premier has its tree
};

// The trees that the page draws whole.
constexpr long noeuds_montres = 5000;

// The recorder hears the steps of the current line while it needs them,
// and after the traced line, the releases that unmark its records in the
// drawings at the end.
void ecouter(Etat &s)
{
    s.r.suivi = s.suivi || s.montre_pas || s.chemin;
    // Counted, every step of every line is heard.
    s.r.ecouteur.tout = s.r.suivi || s.o.compter;
    const bool marques = s.nb_suivies > 0 && (s.o.dessin_svg != nullptr || s.o.dessin_tex != nullptr);
    ecouter_pas(a_l_ecoute(s.r) || marques || s.o.compter ? &s.r.ecouteur : nullptr);
}

// What the interpreter asks of the module for itself is no step of the
// line.
struct Aparte {
    enregistreur_s &r;
    bool avant;
    bool tout;
    explicit Aparte(Etat &s) : r(s.r), avant(s.r.suivi), tout(s.r.ecouteur.tout)
    {
        r.suivi = r.ecouteur.tout = false;
    }
    Aparte(const Aparte &) = delete;
    Aparte &operator=(const Aparte &) = delete;
    ~Aparte()
    {
        r.suivi = avant;
        r.ecouteur.tout = tout;
    }
};

// On the traced line, the next piece of its command's story: its name, then
// " : ", then sentences separated by spaces.
[[gnu::format(printf, 2, 3)]] void raconter(Etat &s, const char *format, ...)
{
    if (!s.suivi || s.o.recit == nullptr)
        return;
    char morceau[256];
    va_list v;
    va_start(v, format);
    std::vsnprintf(morceau, sizeof morceau, format, v);
    va_end(v);
    // A sentence after another starts with a capital.
    if (s.morceaux > 1 && std::islower(static_cast<unsigned char>(morceau[0])) != 0)
        morceau[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(morceau[0])));
    else if (s.morceaux > 1 && std::strncmp(morceau, "é", 2) == 0)
        std::memcpy(morceau, "É", 2);
    std::fputs(s.morceaux == 0 ? "" : s.morceaux == 1 ? " : " : " ", s.o.recit);
    std::fputs(morceau, s.o.recit);
    s.morceaux++;
}

// A step of the line, heard: chemin's output, the traced line's story and
// the page's stream, and the steps of --pas.
void ecrire_pas(void *contexte, const pas_vu_s &v)
{
    Etat &s = *static_cast<Etat *>(contexte);
    const pas_s &p = v.p;
    const bool compare_du_chemin =
        s.chemin && p.genre == genre_pas::compare && p.operation == operation_t::rechercher;
    if (compare_du_chemin)
        std::printf(" %d", p.noeud->e);
    if (p.genre == genre_pas::cree)
        s.nb_crees++;
    if (s.suivi && p.genre == genre_pas::ecrit)
        ajouter(s.ordre, s.nb_ordre, s.capacite_ordre, v.id);
    if (s.suivi && compare_du_chemin)
        ajouter(s.compares, s.nb_compares, s.capacite_compares, v.id);
    if (s.suivi && p.genre == genre_pas::rend) {
        s.rendu = v.id;
        s.rendu_par = v.nb_cadres > 0 ? v.pile[0].operation : p.operation;
    }
    if (s.suivi && p.genre == genre_pas::facteur) {
        s.facteurs[0] = s.facteurs[1];
        s.facteurs[1] = p.cote;
    }
    // equilibrer reads the node's factor, then its child's, then names the
    // case.
    if (s.suivi && p.genre == genre_pas::cas && s.nb_equilibrages++ == 0)
        s.equilibrage = {v.id, p.noeud->e, s.facteurs[0], s.facteurs[1], p.cas};
    if (s.suivi) {
        if (s.o.recit != nullptr && dans_le_recit(v, s.nb_elements == 1)) {
            char phrase[200];
            dire_pas(phrase, sizeof phrase, v);
            raconter(s, "%s", phrase);
        }
        if (s.o.pas != nullptr && v.numero <= pas_montres)
            ecrire_pas_json(s.json, v);
    }
    if (s.montre_pas)
        ecrire_pas_texte(s.pas_texte, s.lignes, v);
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
    raconter(s, "%s : rien ne change.", texte);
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
        std::snprintf(apres, sizeof apres, " (peut-être %s)", c->nom);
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
    const Aparte a(s); // nor is a drawing
    auto *noeuds = allouer_tableau<const noeud_s *>(nullptr, s.r.nb_touches + 1);
    touches_s t;
    if (s.o.marques) {
        touches_vivantes(s.r, noeuds, &t.nb);
        t.noeuds = noeuds;
    }
    if (!ecrire_dessins(s.o.dessins, ++s.dessins, s.x, titre, s.o.problemes, t, s.o.avl))
        s.echec = true;
    std::free(static_cast<void *>(noeuds));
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
        probleme(s, impossible, "élément absent", a);
    return y;
}

void inserer_tous(Etat &s, std::size_t nb)
{
    for (std::size_t i = 0; i < nb; i++) {
        const element_t a = s.elements[i];
        appel_du_script(s.r, a);
        const Place p = place(s.x, a);
        if (p.profondeur > profondeur_max) {
            probleme(s, impossible, "profondeur maximale dépassée", a);
            continue;
        }
        // a belongs in the subtree of p.parent: inserting there takes one
        // step, not a second descent from the root, unless each step is
        // heard.
        ab_t sous_arbre = p.parent;
        if (s.o.marques && s.o.etapes)
            oublier_touches(s.r); // each drawing marks its own element's way
        if (s.o.avl)
            inserer_avl(&s.x, a); // its climb may rebalance above p.parent
        else
            inserer(p.parent == nullptr || s.r.suivi || s.o.compter ? &s.x : &sous_arbre, a);
        if (p.profondeur == 0)
            continue;
        s.noeuds++;
        if (s.o.etapes)
            montrer(s, "inserer", &a);
    }
    if (nb > 1)
        raconter(s, "%zu %s.", s.nb_crees, s.nb_crees > 1 ? "éléments insérés" : "élément inséré");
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
    if (s.o.avl) {
        probleme(s, impossible, "rotation refusée, un AVL se rééquilibre seul", a);
        return;
    }
    ab_t y = noeud(s, a);
    if (y == nullptr)
        return;
    if ((droite ? y->gauche : y->droite) == nullptr) {
        probleme(s, impossible, droite ? "pas de fils gauche" : "pas de fils droit", a);
        return;
    }
    bool trop_profond = false;
    {
        const Aparte depth(s); // the depth check is the interpreter's own
        trop_profond = s.noeuds > profondeur_max &&
                       profondeur(y) + 1 + hauteur(droite ? y->droite : y->gauche) > profondeur_max;
    }
    if (trop_profond) {
        probleme(s, impossible, "profondeur maximale dépassée", a);
        return;
    }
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
    const element_t a = nb > 0 ? s.elements[0] : 0;
    appel_du_script(s.r, a);
    s.nb_elements = nb;
    if (s.l.numero == s.o.ligne_suivie) {
        s.commande_suivie = &c;
        s.un_element_suivi = nb == 1;
        s.element_suivi = a;
    }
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
        s.o.avl ? supprimer_avl(&s.x, n) : supprimer(&s.x, n);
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
        break;
    case commande_t::chemin:
        // The elements compared, as rechercher compares them.
        nommer("chemin", &a);
        std::putchar(':');
        s.chemin = true;
        ecouter(s);
        n = rechercher(s.x, a);
        s.chemin = false;
        ecouter(s);
        std::puts(n != nullptr ? "" : " aucun");
        break;
    case commande_t::predecesseur:
        n = noeud(s, a);
        if (n != nullptr)
            repondre(c.nom, &a, predecesseur(n));
        break;
    case commande_t::minimum:
    case commande_t::maximum:
        n = c.c == commande_t::minimum ? minimum(s.x) : maximum(s.x);
        repondre(c.nom, nullptr, n);
        break;
    case commande_t::cardinal:
        std::printf("cardinal: %d\n", cardinal(s.x));
        break;
    case commande_t::hauteur:
        std::printf("hauteur: %d\n", hauteur(s.x));
        break;
    case commande_t::hasard:
        if (!graine) {
            graine = s.rejoue == nullptr                         ? graine_horloge()
                     : s.graines_rejouees < s.rejoue->nb_graines ? s.rejoue->graines[s.graines_rejouees++]
                                                                 : 0;
            ajouter(s.graines, s.nb_graines, s.capacite_graines, *graine);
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
            probleme(s, malforme, "élément invalide", argument, " (de -2147483648 à 2147483647)");
            return;
        }
    }
    if (c.arguments != arguments_t::aucun && nb == 0) {
        probleme(s, malforme, "élément manquant");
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
        probleme(s, malforme, "nombre invalide", mots[0], " (de 1 à 100)");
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
    s.commande = true;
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
    s.montre_pas = s.l.numero == s.o.ligne_pas;
    s.nb_crees = 0;
    s.json.octets_arbres = 0;
    char *entete = nullptr;
    if (s.montre_pas) {
        texte_de_la_ligne(s.l, entete);
        s.pas_texte = std::tmpfile();
        if (s.pas_texte == nullptr) {
            std::perror("Échec écriture");
            s.echec = true;
            s.montre_pas = false;
        }
    }
    commencer_ligne(s.r, false, 0, {ecrire_pas, &s});
    ecouter(s);
    const bool trace = s.l.numero == s.o.ligne_suivie;
    if (trace) {
        s.nb_ordre = s.nb_compares = 0;
        s.nb_equilibrages = 0;
        s.commande_suivie = nullptr;
        s.rendu_par = operation_t::aucune;
    }
    s.commande = false;
    commande_suivante(s);
    s.r.suivi = s.r.ecouteur.tout = false;
    if (s.o.compter && s.commande) {
        ajouter(s.comptes,
                s.nb_comptes,
                s.capacite_comptes,
                Etat::compte_s{s.l.numero, s.r.comparaisons, s.r.rotations, hauteur(s.x)});
    }
    if (s.o.premier != nullptr && !s.premier_ecrit && s.x != nullptr) {
        s.premier_ecrit = true;
        std::fprintf(s.o.premier, R"({"ligne":%ld,"titre":)", s.l.numero);
        ecrire_chaine_json(s.o.premier, s.titre);
        std::fputs(",\"arbre\":", s.o.premier);
        ecrire_arbre_json(s.o.premier, s.x, s.r, noeuds_montres, s.o.avl);
        std::fputc('}', s.o.premier);
    }
    if (trace) {
        std::memcpy(s.titre_suivi, s.titre, sizeof s.titre);
        s.nb_suivies = s.r.nb_touches;
        s.suivies = allouer_tableau(s.suivies, s.nb_suivies + 1);
        std::copy(s.r.touches, s.r.touches + s.nb_suivies, s.suivies);
    }
    if (s.suivi && s.o.recit != nullptr && s.morceaux > 0)
        std::fputs(s.morceaux == 1 ? ".\n" : "\n", s.o.recit);
    if (s.suivi && s.o.pas != nullptr && s.r.nb_pas > pas_montres)
        std::fprintf(s.o.pas, "{\"coupe\":%ld}\n", s.r.nb_pas);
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
            std::perror("Échec lecture");
            s.echec = true;
        }
        std::fclose(s.pas_texte);
        s.pas_texte = nullptr;
        s.montre_pas = false;
    }
    std::free(entete);
}

} // namespace

bool ecrire_dessins(
    const char *dossier, int k, ab_t x, const char *titre, std::FILE *problemes, touches_s t, bool avl)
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
                ecrire_svg(f, x, titre, t, avl);
            else
                ecrire_forest(f, x, titre, t, avl);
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
            signaler_echec(problemes, "Échec écriture", chemin_fichier, errno);
            return false;
        }
    }
    return true;
}

bool effacer_dessins_apres(const char *dossier, int k, std::FILE *problemes)
{
    DIR *d = ::opendir(dossier);
    if (d == nullptr) {
        signaler_echec(problemes, "Échec effacement", dossier, errno);
        return false;
    }
    bool ok = true;
    while (const dirent *e = ::readdir(d)) {
        const char *n = e->d_name;
        const bool dessin = std::strspn(n, "0123456789") == 4 &&
                            (std::strcmp(n + 4, ".svg") == 0 || std::strcmp(n + 4, ".tex") == 0);
        if (!dessin || std::atoi(n) <= k)
            continue;
        // Named from the folder itself, whatever the length of its path.
        struct stat etat {};
        const bool vu = ::fstatat(::dirfd(d), n, &etat, AT_SYMLINK_NOFOLLOW) == 0;
        if ((vu && S_ISDIR(etat.st_mode)) || (!vu && errno == ENOENT))
            continue; // a folder is no drawing
        if (!vu || (::unlinkat(::dirfd(d), n, 0) != 0 && errno != ENOENT)) {
            const int erreur = errno;
            char chemin_fichier[4096];
            std::snprintf(chemin_fichier, sizeof chemin_fichier, "%s/%s", dossier, n);
            signaler_echec(problemes, "Échec effacement", chemin_fichier, erreur);
            ok = false;
        }
    }
    ::closedir(d);
    return ok;
}

namespace {

// The tree of s titled with its traced line, which its touched records mark,
// as forest or SVG.
void dessiner_suivie(std::FILE *f, Etat &s, bool forest)
{
    auto *noeuds = allouer_tableau<const noeud_s *>(nullptr, s.nb_suivies + 1);
    touches_s t{noeuds, 0};
    for (std::size_t i = 0; i < s.nb_suivies; i++)
        if (vivant(s.r, s.suivies[i]))
            noeuds[t.nb++] = s.suivies[i].n;
    if (forest)
        ecrire_forest(f, s.x, s.titre_suivi, t, s.o.avl);
    else
        ecrire_svg(f, s.x, s.titre_suivi, t, s.o.avl);
    std::free(static_cast<void *>(noeuds));
}

// Starts the run of s: its recorder hears the module's steps.
void commencer(Etat &s)
{
    preparer_enregistreur(s.r);
    // The page's records are named in the order they are made, in every
    // run of a script alike.
    s.r.a_la_creation = s.o.pas != nullptr;
    s.json.f = s.o.pas;
    s.json.x = &s.x;
    s.json.noeuds = &s.noeuds;
    s.json.avl = s.o.avl;
}

// Runs the lines of s up to line fin included, or to the end of its
// script; false at the end of the script.
bool courir(Etat &s, long fin = LONG_MAX)
{
    const ecouteur_s *avant = ecouter_pas(nullptr);
    bool encore = true;
    while (s.l.numero < fin) {
        if (s.o.invite)
            std::fputs("> ", stderr);
        if (s.echec || !lire_ligne(s.l)) {
            encore = false;
            break;
        }
        ligne_suivante(s);
        std::fflush(stdout);
    }
    ecouter_pas(avant);
    return encore;
}

// The end of the run of s: what it reports and the drawings it leaves.
void conclure(Etat &s)
{
    const options_script &o = s.o;
    if (o.invite)
        std::fputc('\n', stderr);
    if (std::ferror(s.l.f) != 0) {
        signaler_echec(o.problemes, "Échec lecture", s.nom, errno);
        s.statut = malforme;
    }
    if (o.ligne_pas > s.l.numero && !s.echec && std::ferror(s.l.f) == 0) {
        citer(o.problemes, s.nom, SIZE_MAX);
        std::fprintf(o.problemes,
                     ": --pas %ld: le script n'a que %ld %s\n",
                     o.ligne_pas,
                     s.l.numero,
                     s.l.numero > 1 ? "lignes" : "ligne");
        s.statut = malforme;
    }
    if (o.dessins != nullptr && !effacer_dessins_apres(o.dessins, s.dessins, o.problemes))
        s.echec = true;
    if (s.echec)
        s.statut = EXIT_FAILURE;
    if (o.bilan != nullptr)
        *o.bilan = {cardinal(s.x), hauteur(s.x)};
    for (std::FILE *f : {o.dessin_svg, o.dessin_tex})
        if (f != nullptr)
            dessiner_suivie(f, s, f == o.dessin_tex);
}

// Releases what s holds, its tree too unless o.arbre takes it.
void liberer(Etat &s)
{
    if (s.o.arbre != nullptr) {
        *s.o.arbre = s.x;
    } else {
        const ecouteur_s *avant = ecouter_pas(a_l_ecoute(s.r) ? &s.r.ecouteur : nullptr);
        vider(&s.x);
        ecouter_pas(avant);
    }
    std::free(s.l.ligne);
    std::free(s.elements);
    std::free(s.suivies);
    std::free(s.ordre);
    std::free(s.compares);
    std::free(s.graines);
    std::free(s.comptes);
    liberer_enregistreur(s.r);
    liberer_lignes(s.lignes);
}

} // namespace

int executer_script(std::FILE *f, const char *nom, const options_script &o)
{
    Etat s{{f}, nom, o};
    commencer(s);
    courir(s);
    conclure(s);
    liberer(s);
    return s.statut;
}

struct session_s {
    char *texte;
    std::size_t n;
    long *lignes; // those that hold a command
    std::size_t nb_lignes;
    // The run, ended, with the last command's steps and story.
    options_script o;
    std::FILE *flot;
    char *pas;
    std::size_t taille_pas;
    char *recit;
    std::size_t taille_recit;
    char *premier; // the first tree that a command left
    std::size_t taille_premier;
    Etat *s;
    // The run that goes forward to another line.
    options_script o_avance;
    std::FILE *flot_avance;
    Etat *avance;
};

namespace {

// The script as a stream of its own; an empty one at its end.
std::FILE *ouvrir_texte(session_s &q)
{
    std::FILE *f = fmemopen(q.texte, q.n > 0 ? q.n : 1, "r");
    if (f == nullptr) {
        std::perror("Echec malloc");
        std::exit(EXIT_FAILURE);
    }
    if (q.n == 0)
        std::fseek(f, 0, SEEK_END);
    return f;
}

std::FILE *ouvrir_memoire(char **tampon, std::size_t *taille)
{
    std::FILE *f = open_memstream(tampon, taille);
    if (f == nullptr) {
        std::perror("Echec malloc");
        std::exit(EXIT_FAILURE);
    }
    return f;
}

Etat *nouvel_etat(std::FILE *f, const options_script &o)
{
    auto *s = static_cast<Etat *>(allouer(nullptr, sizeof(Etat)));
    new (s) Etat{{f}, "script", o};
    commencer(*s);
    s->r.a_la_creation = true;
    return s;
}

void fin_de_l_etat(Etat *&s, std::FILE *&f)
{
    if (s == nullptr)
        return;
    liberer(*s);
    s->~Etat();
    std::free(s);
    std::fclose(f);
    s = nullptr;
    f = nullptr;
}

void identites_json(std::FILE *f, const char *cle, const long *ids, std::size_t nb)
{
    std::fprintf(f, ",\"%s\":[", cle);
    for (std::size_t i = 0; i < nb; i++)
        std::fprintf(f, "%s%ld", i > 0 ? "," : "", ids[i]);
    std::fputc(']', f);
}

// What the traced line of s did: its heading, story and records.
void ce_que_la_ligne_a_fait(std::FILE *f, Etat &s, const char *recit)
{
    std::fputs(",\"titre\":", f);
    ecrire_chaine_json(f, s.titre_suivi);
    std::fputs(",\"recit\":", f);
    ecrire_chaine_json(f, recit != nullptr ? recit : "");
    std::fputs(",\"touches\":[", f);
    for (std::size_t i = 0; i < s.nb_suivies; i++)
        std::fprintf(f, "%s%ld", i > 0 ? "," : "", s.suivies[i].id);
    std::fputc(']', f);
    identites_json(f, "ordre", s.ordre, s.nb_ordre);
}

// The record of identity id in x, or nullptr.
ab_t de_l_identite(Etat &s, ab_t x, long id)
{
    if (x == nullptr || id == 0)
        return nullptr;
    if (identite(s.r, x) == id)
        return x;
    ab_t n = de_l_identite(s, x->gauche, id);
    return n != nullptr ? n : de_l_identite(s, x->droite, id);
}

} // namespace

session_s *ouvrir_session(
    const char *texte, std::size_t n, bool etapes, bool avl, bool suivre, std::FILE *problemes, bool compter)
{
    auto *q = static_cast<session_s *>(allouer(nullptr, sizeof(session_s)));
    *q = session_s{};
    q->texte = static_cast<char *>(allouer(nullptr, n + 1));
    std::memcpy(q->texte, texte, n);
    q->n = n;
    // The lines that hold a command, as the run reads them.
    std::FILE *f = ouvrir_texte(*q);
    lecteur_s l{f};
    std::size_t capacite = 0;
    while (lire_ligne(l)) {
        char *p = l.ligne;
        if (!l.octet_nul && (p == nullptr || mot_suivant(p) == nullptr))
            continue;
        ajouter(q->lignes, q->nb_lignes, capacite, l.numero);
    }
    std::free(l.ligne);
    std::fclose(f);
    q->o.etapes = q->o_avance.etapes = etapes;
    q->o.avl = q->o_avance.avl = avl;
    q->o.compter = compter;
    q->o.problemes = q->o_avance.problemes = problemes;
    // Unless its steps are kept, the last command is not followed: a deep
    // walk heard may take more stack than the one it runs on.
    q->o.ligne_suivie = suivre && q->nb_lignes > 0 ? q->lignes[q->nb_lignes - 1] : 0;
    std::FILE *pas = suivre ? ouvrir_memoire(&q->pas, &q->taille_pas) : nullptr;
    std::FILE *recit = ouvrir_memoire(&q->recit, &q->taille_recit);
    std::FILE *premier = ouvrir_memoire(&q->premier, &q->taille_premier);
    q->o.pas = pas;
    q->o.recit = recit;
    q->o.premier = premier;
    q->flot = ouvrir_texte(*q);
    q->s = nouvel_etat(q->flot, q->o);
    courir(*q->s);
    conclure(*q->s);
    if (pas != nullptr)
        std::fclose(pas);
    std::fclose(recit);
    std::fclose(premier);
    q->o.pas = q->o.recit = q->o.premier = nullptr;
    return q;
}

void fermer_session(session_s *q)
{
    fin_de_l_etat(q->s, q->flot);
    fin_de_l_etat(q->avance, q->flot_avance);
    std::free(q->texte);
    std::free(q->lignes);
    std::free(q->pas);
    std::free(q->recit);
    std::free(q->premier);
    std::free(q);
}

void ecrire_bilan(std::FILE *f, session_s *q)
{
    Etat &s = *q->s;
    std::fprintf(f, R"({"statut":%d,"cardinal":%d,"hauteur":%d)", s.statut, cardinal(s.x), hauteur(s.x));
    identites_json(f, "lignes", q->lignes, q->nb_lignes);
    std::fprintf(f, R"(,"derniere":%ld)", q->nb_lignes > 0 ? q->lignes[q->nb_lignes - 1] : 0);
    ce_que_la_ligne_a_fait(f, s, q->recit);
    if (s.o.avl && q->pas != nullptr)
        std::fprintf(f, R"(,"equilibrages":%ld)", s.nb_equilibrages);
    if (s.o.compter) {
        std::fputs(",\"comptes\":[", f);
        for (std::size_t i = 0; i < s.nb_comptes; i++) {
            const Etat::compte_s &c = s.comptes[i];
            std::fprintf(
                f, "%s[%ld,%ld,%ld,%ld]", i > 0 ? "," : "", c.ligne, c.comparaisons, c.rotations, c.hauteur);
        }
        std::fputc(']', f);
    }
    std::fputs(",\"arbre\":", f);
    ecrire_arbre_json(f, s.x, s.r, noeuds_montres, s.o.avl);
    if (s.x == nullptr && q->taille_premier > 0) {
        std::fputs(",\"premier\":", f);
        std::fwrite(q->premier, 1, q->taille_premier, f);
    }
    std::fputs("}\n", f);
}

void ecrire_dessin_final(std::FILE *f, session_s *q, bool forest)
{
    dessiner_suivie(f, *q->s, forest);
}

bool ecrire_pas_ligne(std::FILE *f, session_s *q, long ligne)
{
    if (ligne < 1 || ligne > q->s->l.numero)
        return false;
    if (ligne == q->o.ligne_suivie && q->pas != nullptr) {
        std::fwrite(q->pas, 1, q->taille_pas, f);
        std::fprintf(f, R"({"fin":true,"ligne":%ld)", ligne);
        ce_que_la_ligne_a_fait(f, *q->s, q->recit);
        std::fputs("}\n", f);
        return true;
    }
    // The second run goes forward, untraced, up to the line before.
    if (q->avance != nullptr && q->avance->l.numero >= ligne)
        fin_de_l_etat(q->avance, q->flot_avance);
    if (q->avance == nullptr) {
        q->flot_avance = ouvrir_texte(*q);
        q->avance = nouvel_etat(q->flot_avance, q->o_avance);
        q->avance->rejoue = q->s;
    }
    Etat &s = *q->avance;
    courir(s, ligne - 1);
    char *pas = nullptr;
    char *recit = nullptr;
    std::size_t taille_pas = 0;
    std::size_t taille_recit = 0;
    q->o_avance.ligne_suivie = ligne;
    q->o_avance.pas = s.json.f = ouvrir_memoire(&pas, &taille_pas);
    q->o_avance.recit = ouvrir_memoire(&recit, &taille_recit);
    s.morceaux = 0;
    courir(s, ligne);
    std::fclose(q->o_avance.pas);
    std::fclose(q->o_avance.recit);
    q->o_avance.pas = s.json.f = q->o_avance.recit = nullptr;
    std::fwrite(pas, 1, taille_pas, f);
    std::fprintf(f, R"({"fin":true,"ligne":%ld)", ligne);
    ce_que_la_ligne_a_fait(f, s, recit);
    std::fputs("}\n", f);
    std::free(pas);
    std::free(recit);
    return true;
}

void ecrire_place(std::FILE *f, session_s *q, element_t a)
{
    ab_t parent = nullptr;
    int cote = 0;
    for (ab_t x = q->s->x; x != nullptr; x = cote == 1 ? x->gauche : x->droite) {
        cote = comparer(a, x->e);
        if (cote == 0) {
            std::fputs(R"({"present":true,"parent":null,"cote":null})"
                       "\n",
                       f);
            return;
        }
        parent = x;
    }
    std::fputs(R"({"present":false)", f);
    const long id = identite(q->s->r, parent);
    if (id != 0)
        std::fprintf(f,
                     R"(,"parent":%ld,"cote":"%s"})"
                     "\n",
                     id,
                     cote == 1 ? "gauche" : "droite");
    else
        std::fputs(R"(,"parent":null,"cote":null})"
                   "\n",
                   f);
}

void ecrire_jugement(std::FILE *f, session_s *q, element_t a, long parent, int cote)
{
    Etat &s = *q->s;
    const noeud_s *p = de_l_identite(s, s.x, parent);
    if (p == nullptr && parent != 0) {
        std::fputs(R"({"juste":false,"noeud":null,"regle":"ce nœud n'est pas dans l'arbre"})"
                   "\n",
                   f);
        return;
    }
    // The way from the root down to the place, the root first.
    std::size_t nb = 0;
    for (const noeud_s *y = p; y != nullptr; y = y->parent)
        nb++;
    auto *chemin = allouer_tableau<const noeud_s *>(nullptr, nb + 1);
    std::size_t k = nb;
    for (const noeud_s *y = p; y != nullptr; y = y->parent)
        chemin[--k] = y;
    const noeud_s *fautif = nullptr;
    int bon_cote = 0;
    for (std::size_t i = 0; i < nb && fautif == nullptr; i++) {
        const noeud_s *y = chemin[i];
        const int lieu = i + 1 < nb ? (chemin[i + 1] == y->gauche ? 1 : -1) : cote;
        bon_cote = comparer(a, y->e);
        if (bon_cote != lieu)
            fautif = y;
    }
    std::free(static_cast<void *>(chemin));
    const noeud_s *occupe = p == nullptr ? s.x : cote == 1 ? p->gauche : p->droite;
    char regle[96] = "";
    if (fautif != nullptr && bon_cote == 0)
        std::snprintf(regle, sizeof regle, "%d = %d : déjà dans l'arbre", a, fautif->e);
    else if (fautif != nullptr)
        std::snprintf(regle,
                      sizeof regle,
                      "%d %c %d : à %s",
                      a,
                      bon_cote == 1 ? '<' : '>',
                      fautif->e,
                      bon_cote == 1 ? "gauche" : "droite");
    else if (occupe != nullptr)
        std::snprintf(regle, sizeof regle, "cette place est celle de %d", occupe->e);
    const noeud_s *noeud = fautif != nullptr ? fautif : occupe;
    if (noeud == nullptr) {
        std::fputs(R"({"juste":true})"
                   "\n",
                   f);
        return;
    }
    std::fprintf(f, R"({"juste":false,"noeud":%ld,"regle":)", identite(s.r, noeud));
    ecrire_chaine_json(f, regle);
    std::fputs("}\n", f);
}

namespace {

// What the traced line of s gave, by identity, 0 for "aucun", in *nb of
// reponse; and the rule that its answer follows, in r.
long *reponse_suivie(const Etat &s, std::size_t &nb, regle_s &r)
{
    const commande_s *c = s.commande_suivie;
    long *reponse = allouer_tableau<long>(nullptr, s.nb_ordre + s.nb_compares + 2);
    nb = 0;
    r.operation = operation_t::aucune;
    if (c == nullptr)
        return reponse;
    r.commande = c->nom;
    r.un_element = s.un_element_suivi;
    r.a = s.element_suivi;
    switch (c->c) {
    case commande_t::parcours_infixe:
    case commande_t::parcours_prefixe:
    case commande_t::parcours_postfixe:
    case commande_t::parcours_largeur:
        r.operation = c->c == commande_t::parcours_infixe     ? operation_t::parcours_infixe
                      : c->c == commande_t::parcours_prefixe  ? operation_t::parcours_prefixe
                      : c->c == commande_t::parcours_postfixe ? operation_t::parcours_postfixe
                                                              : operation_t::parcours_largeur;
        std::copy(s.ordre, s.ordre + s.nb_ordre, reponse);
        nb = s.nb_ordre;
        return reponse;
    case commande_t::chemin:
        r.operation = operation_t::rechercher;
        r.chemin = true;
        std::copy(s.compares, s.compares + s.nb_compares, reponse);
        nb = s.nb_compares;
        if (s.rendu_par == operation_t::rechercher && s.rendu == 0)
            reponse[nb++] = 0;
        return reponse;
    case commande_t::rechercher:
    case commande_t::predecesseur:
    case commande_t::minimum:
    case commande_t::maximum:
        r.operation = c->c == commande_t::rechercher     ? operation_t::rechercher
                      : c->c == commande_t::predecesseur ? operation_t::predecesseur
                      : c->c == commande_t::minimum      ? operation_t::minimum
                                                         : operation_t::maximum;
        if (s.rendu_par == r.operation)
            reponse[nb++] = s.rendu;
        return reponse;
    default:
        return reponse;
    }
}

// Whether p is a proper ancestor of n.
bool ancetre(const noeud_s *p, const noeud_s *n)
{
    for (const noeud_s *y = n != nullptr ? n->parent : nullptr; y != nullptr; y = y->parent)
        if (y == p)
            return true;
    return false;
}

} // namespace

void ecrire_verdict(std::FILE *f, session_s *q, const long *donnees, std::size_t nb, long clic)
{
    Etat &s = *q->s;
    regle_s r{};
    std::size_t m = 0;
    long *reponse = reponse_suivie(s, m, r);
    bool debut = nb < m;
    for (std::size_t i = 0; i < nb && debut; i++)
        debut = donnees[i] == reponse[i];
    const long x = debut ? reponse[nb] : 0;
    std::free(reponse);
    if (!debut) {
        std::fputs(R"({"juste":false,"regle":null})"
                   "\n",
                   f);
        return;
    }
    if (clic == x) {
        std::fputs(R"({"juste":true})"
                   "\n",
                   f);
        return;
    }
    r.clic = de_l_identite(s, s.x, clic);
    char regle[256] = "ce nœud n'est pas dans l'arbre";
    if (r.clic != nullptr || clic == 0) {
        r.attendu = de_l_identite(s, s.x, x);
        r.deja = std::find(donnees, donnees + nb, clic) != donnees + nb;
        r.ancetre = r.operation == operation_t::parcours_prefixe ? ancetre(r.attendu, r.clic)
                                                                 : ancetre(r.clic, r.attendu);
        r.avant = nb > 0 ? de_l_identite(s, s.x, donnees[nb - 1]) : nullptr;
        r.cote = r.avant != nullptr ? comparer(r.a, r.avant->e) : 0;
        if (r.clic != nullptr) {
            r.fils = (r.operation == operation_t::minimum ? r.clic->gauche : r.clic->droite) != nullptr;
            r.plus_petit = comparer(r.clic->e, r.a) == 1;
        }
        const noeud_s *n = r.operation == operation_t::predecesseur ? rechercher(s.x, r.a) : nullptr;
        r.gauche = n != nullptr && n->gauche != nullptr;
        dire_regle(regle, sizeof regle, r);
    }
    std::fputs(R"({"juste":false,"regle":)", f);
    ecrire_chaine_json(f, regle);
    std::fputs("}\n", f);
}

void ecrire_jugement_cas(std::FILE *f, session_s *q, long noeud, const char *cas)
{
    const Etat &s = *q->s;
    if (q->pas == nullptr || s.nb_equilibrages == 0) {
        std::fputs(R"({"juste":false,"noeud":null,"regle":"la commande n'a rééquilibré aucun nœud"})"
                   "\n",
                   f);
        return;
    }
    const auto &e = s.equilibrage;
    char regle[200];
    int n = 0;
    if (noeud != e.id)
        n = std::snprintf(
            regle, sizeof regle, "le premier nœud déséquilibré en remontant vers la racine est %d ; ", e.e);
    dire_cas(regle + n, sizeof regle - static_cast<std::size_t>(n), e.e, e.facteur, e.fils, e.cas);
    const bool juste = noeud == e.id && std::strcmp(cas, nom_cas(e.cas)) == 0;
    std::fprintf(f, R"({"juste":%s,"noeud":%ld,"regle":)", juste ? "true" : "false", e.id);
    ecrire_chaine_json(f, regle);
    std::fputs("}\n", f);
}
