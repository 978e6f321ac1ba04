#include "exercises.h"

#include "arbreB.h"
#include "avl.h"
#include "figure.h"
#include "script.h"
#include "script_random.h"
#include "script_reader.h"
#include "trace.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <unistd.h>

namespace {

// The element that a question names: none, one in the tree, one in it but
// its root, one not in it; on an AVL, one whose insertion or whose removal
// rebalances a node.
enum class argument_t { aucun, present, sous_la_racine, absent, insere_reequilibre, supprime_reequilibre };

struct question_s {
    const char *commande;
    argument_t argument;
    const char *texte; // %d: the element, if any
};

constexpr const char *question_chemin =
    "Question : quels éléments la recherche de %d compare-t-elle, depuis la racine ? "
    "Finissez par aucun si elle échoue.";

// The kinds of question, numbered as the draws take them.
constexpr question_s questions[] = {
    {"parcours_infixe",
     argument_t::aucun,
     "Question : écrivez les éléments dans l'ordre du parcours infixe."},
    {"parcours_prefixe",
     argument_t::aucun,
     "Question : écrivez les éléments dans l'ordre du parcours préfixe."},
    {"parcours_postfixe",
     argument_t::aucun,
     "Question : écrivez les éléments dans l'ordre du parcours postfixe."},
    {"parcours_largeur",
     argument_t::aucun,
     "Question : écrivez les éléments dans l'ordre du parcours en largeur."},
    {"chemin", argument_t::sous_la_racine, question_chemin},
    {"chemin", argument_t::absent, question_chemin},
    {"predecesseur",
     argument_t::present,
     "Question : quel est le prédécesseur de %d, l'élément juste plus petit ? aucun s'il n'y en a pas."},
    {"minimum", argument_t::aucun, "Question : quel est le plus petit élément ?"},
    {"maximum", argument_t::aucun, "Question : quel est le plus grand élément ?"},
    {"hauteur", argument_t::aucun, "Question : combien l'arbre a-t-il de niveaux ?"},
    {"cardinal", argument_t::aucun, "Question : combien l'arbre a-t-il de nœuds ?"},
    {"parcours_largeur",
     argument_t::aucun,
     "Question : dessinez l'arbre, puis écrivez ses éléments niveau par niveau, de gauche à droite."},
    {"inserer",
     argument_t::insere_reequilibre,
     "Question : on insère %d dans cet AVL. Quel nœud est rééquilibré le premier, et par quel cas ? "
     "Répondez ainsi : son élément, cas gauche-gauche, gauche-droite, droite-droite ou droite-gauche."},
    {"supprimer",
     argument_t::supprime_reequilibre,
     "Question : on supprime %d de cet AVL. Quel nœud est rééquilibré le premier, et par quel cas ? "
     "Répondez ainsi : son élément, cas gauche-gauche, gauche-droite, droite-droite ou droite-gauche."},
};
constexpr int sorte_dessin = 11; // "dessinez l'arbre"
constexpr std::size_t nb_exercices = nombre_exercices;

// A sheet asks 7 kinds drawn from those about the tree's shape and 3 from
// the others, each kind in a pool as often as a sheet may ask it: twice at
// most for a command, once for minimum, maximum, cardinal and the in-order
// walk.
constexpr int sortes_forme[] = {1, 1, 2, 2, 3, 11, 4, 5, 9, 9};
constexpr int autres_sortes[] = {0, 6, 6, 7, 8, 10};
constexpr std::size_t nb_forme = 7;
constexpr std::size_t nb_forme_tirees = sizeof sortes_forme / sizeof sortes_forme[0];
constexpr std::size_t nb_autres_tirees = sizeof autres_sortes / sizeof autres_sortes[0];
// An AVL's sheet asks 6 kinds about the shape, from the same pool but for
// the in-order walk, which is the same on every tree of the elements, and
// the rotations, which an AVL makes by itself; then the four questions on
// rebalancing, two after an insertion and two after a removal.
constexpr int sortes_forme_avl[] = {1, 1, 2, 2, 3, 11, 4, 5, 9};
constexpr int sortes_reequilibrage[] = {12, 12, 13, 13};
constexpr std::size_t nb_forme_avl = 6;
constexpr std::size_t nb_forme_avl_tirees = sizeof sortes_forme_avl / sizeof sortes_forme_avl[0];
static_assert(nb_forme_avl + sizeof sortes_reequilibrage / sizeof sortes_reequilibrage[0] ==
              nombre_exercices);
constexpr std::size_t nb_modifies = 5; // the exercises whose tree is edited
constexpr std::size_t nb_valeurs = 100;

// The first node that the module's steps rebalance during an operation: its
// element when its case is named, and the case; aucun for none.
struct reequilibrage_s {
    element_t e = 0;
    cas_t cas = cas_t::aucun;
};

struct exercice_s {
    const question_s *q;
    element_t a = 0;  // the question's element
    char script[192]; // one command a line, each ended by a line feed
    char commande[32];
    bool avl = false;
    reequilibrage_s r; // what the command rebalances, on an AVL
};

// The first cas step heard.
void noter_cas(void *c, const pas_s &p)
{
    auto &r = *static_cast<reequilibrage_s *>(c);
    if (p.genre == genre_pas::cas && r.cas == cas_t::aucun)
        r = {p.noeud->e, p.cas};
}

void sans_retour(void * /*c*/, operation_t /*appele*/) {}

// What inserting a (ajout) or removing it does on the AVL of t[0..n)
// without retire (-1 for none), as the module's steps tell it.
reequilibrage_s reequilibrage(const element_t *t, std::size_t n, element_t retire, bool ajout, element_t a)
{
    ab_t x = nullptr;
    for (std::size_t i = 0; i < n; i++)
        inserer_avl(&x, t[i]);
    if (retire >= 0)
        supprimer_avl(&x, rechercher(x, retire));
    reequilibrage_s r;
    const ecouteur_s e{noter_cas, sans_retour, &r};
    const ecouteur_s *avant = ecouter_pas(&e);
    if (ajout)
        inserer_avl(&x, a);
    else
        supprimer_avl(&x, rechercher(x, a));
    ecouter_pas(avant);
    vider(&x);
    return r;
}

// The elements of t[0..n), in that order, whose node in x has a left child
// (gauche) or a right one; gives how many.
std::size_t avec_fils(ab_t x, const element_t *t, std::size_t n, bool gauche, element_t *v)
{
    std::size_t nb = 0;
    for (std::size_t i = 0; i < n; i++) {
        const ab_t y = rechercher(x, t[i]);
        if ((gauche ? y->gauche : y->droite) != nullptr)
            v[nb++] = t[i];
    }
    return nb;
}

// Draws exercise e, its question q, its tree edited if modifie: its
// elements, then its edit, then the question's element. On an AVL (avl),
// the edit is a removal. false if no element answers q on the tree drawn.
bool composer(std::mt19937 &g, const question_s &q, bool modifie, bool avl, exercice_s &e)
{
    e.q = &q;
    e.avl = avl;
    const std::size_t n = 3 + tirage(g, 18);
    element_t t[nb_valeurs];
    melanger(g, t, nb_valeurs, n);
    ab_t x = nullptr;
    int p = std::snprintf(e.script, sizeof e.script, "inserer");
    for (std::size_t i = 0; i < n; i++) {
        avl ? inserer_avl(&x, t[i]) : inserer(&x, t[i]);
        p += std::snprintf(e.script + p, sizeof e.script - static_cast<std::size_t>(p), " %d", t[i]);
    }
    e.script[p++] = '\n';
    e.script[p] = '\0';
    bool retire[nb_valeurs] = {};
    element_t enleve = -1;
    if (modifie) {
        const std::uint32_t m = avl ? 0 : tirage(g, 3);
        element_t v[nb_valeurs];
        if (m == 0) {
            const element_t a = t[tirage(g, static_cast<std::uint32_t>(n))];
            retire[a] = true;
            enleve = a;
            avl ? supprimer_avl(&x, rechercher(x, a)) : supprimer(&x, rechercher(x, a));
            std::snprintf(e.script + p, sizeof e.script - static_cast<std::size_t>(p), "supprimer %d\n", a);
        } else {
            // A rotation needs a child on the side that goes up; a tree of
            // three nodes or more has one on one side at least.
            bool droite = m == 1;
            std::size_t nb = avec_fils(x, t, n, droite, v);
            if (nb == 0) {
                droite = !droite;
                nb = avec_fils(x, t, n, droite, v);
            }
            const element_t a = v[tirage(g, static_cast<std::uint32_t>(nb))];
            if (droite)
                rotation_droite(rechercher(x, a));
            else
                rotation_gauche(rechercher(x, a));
            std::snprintf(e.script + p,
                          sizeof e.script - static_cast<std::size_t>(p),
                          "%s %d\n",
                          droite ? "rotation_droite" : "rotation_gauche",
                          a);
        }
    }
    // The root of the tree that the question is about.
    const element_t racine = x->e;
    vider(&x);
    if (q.argument != argument_t::aucun) {
        // The candidates: the tree's elements in their insertion order, its
        // root left out for sous_la_racine, or the values of 0 to 99 not in
        // the tree in increasing order.
        bool dans_l_arbre[nb_valeurs] = {};
        for (std::size_t i = 0; i < n; i++)
            dans_l_arbre[t[i]] = !retire[t[i]];
        // On an AVL, those whose insertion or removal rebalances, as the
        // module tells it.
        element_t v[nb_valeurs];
        reequilibrage_s r[nb_valeurs];
        std::size_t nb = 0;
        if (q.argument == argument_t::insere_reequilibre || q.argument == argument_t::supprime_reequilibre) {
            const bool ajout = q.argument == argument_t::insere_reequilibre;
            for (std::size_t a = 0; a < nb_valeurs; a++) {
                if (dans_l_arbre[a] == ajout)
                    continue;
                r[nb] = reequilibrage(t, n, enleve, ajout, static_cast<element_t>(a));
                if (r[nb].cas != cas_t::aucun)
                    v[nb++] = static_cast<element_t>(a);
            }
        } else if (q.argument != argument_t::absent) {
            for (std::size_t i = 0; i < n; i++)
                if (dans_l_arbre[t[i]] && (q.argument == argument_t::present || t[i] != racine))
                    v[nb++] = t[i];
        } else {
            for (std::size_t a = 0; a < nb_valeurs; a++)
                if (!dans_l_arbre[a])
                    v[nb++] = static_cast<element_t>(a);
        }
        if (nb == 0)
            return false;
        const std::uint32_t k = tirage(g, static_cast<std::uint32_t>(nb));
        e.a = v[k];
        e.r = r[k];
        std::snprintf(e.commande, sizeof e.commande, "%s %d", q.commande, e.a);
    } else {
        std::snprintf(e.commande, sizeof e.commande, "%s", q.commande);
    }
    return true;
}

// Whether e asks what its command rebalances: the module's steps answer
// it, and the interpreter runs its script alone.
bool sur_le_reequilibrage(const exercice_s &e)
{
    return e.r.cas != cas_t::aucun;
}

// The last line of the n bytes at texte, without its line feed, ended in
// place.
const char *derniere_ligne(char *texte, std::size_t n)
{
    if (n > 0 && texte[n - 1] == '\n')
        n--;
    texte[n] = '\0';
    const char *debut = std::strrchr(texte, '\n');
    return debut != nullptr ? debut + 1 : texte;
}

// What the interpreter gives for an exercise: the last line that it wrote,
// in sortie_ecrite, and the tree, both for the caller to release.
struct resultat_s {
    char *sortie_ecrite = nullptr;
    const char *ligne = nullptr;
    ab_t x = nullptr;
};

// Runs exercise k's script and command through the interpreter, its
// standard output caught, into r; gives its status, or 1 after "Échec
// écriture" with nothing in r if a stream cannot be made.
int executer(const exercice_s &e, int k, resultat_s &r)
{
    char texte[sizeof e.script + sizeof e.commande + 1];
    std::snprintf(texte, sizeof texte, "%s%s\n", e.script, sur_le_reequilibrage(e) ? "#" : e.commande);
    std::fflush(stdout); // what the sheet has written so far, not caught
    std::FILE *f = fmemopen(texte, std::strlen(texte), "r");
    std::FILE *prise = std::tmpfile();
    const int sortie = prise != nullptr ? ::dup(STDOUT_FILENO) : -1;
    if (f == nullptr || sortie < 0 || ::dup2(::fileno(prise), STDOUT_FILENO) < 0) {
        std::perror("Échec écriture");
        if (sortie >= 0)
            ::close(sortie);
        for (std::FILE *flot : {f, prise})
            if (flot != nullptr)
                std::fclose(flot);
        return EXIT_FAILURE;
    }
    char nom[16];
    std::snprintf(nom, sizeof nom, "exercice %d", k);
    options_script o;
    o.arbre = &r.x;
    o.avl = e.avl;
    const int statut = executer_script(f, nom, o); // which flushes each line
    ::dup2(sortie, STDOUT_FILENO);
    ::close(sortie);
    std::fclose(f);
    std::fseek(prise, 0, SEEK_END);
    const auto n = static_cast<std::size_t>(std::ftell(prise));
    std::rewind(prise);
    r.sortie_ecrite = static_cast<char *>(allouer(nullptr, n + 1));
    const std::size_t lus = std::fread(r.sortie_ecrite, 1, n, prise);
    std::fclose(prise);
    r.ligne = derniere_ligne(r.sortie_ecrite, lus);
    return statut;
}

// The lines of texte, one command each, indented by four spaces: as they
// stand, or for LaTeX, each in typewriter type on a line of its own.
void ecrire_commandes(const char *texte, bool en_latex)
{
    if (en_latex)
        std::fputs("\\begin{quote}\\ttfamily\n", stdout);
    for (const char *ligne = texte; *ligne != '\0';) {
        const char *fin = std::strchr(ligne, '\n');
        char commande[sizeof exercice_s::script];
        std::snprintf(commande, sizeof commande, "%.*s", static_cast<int>(fin - ligne), ligne);
        if (en_latex) {
            ecrire_latex(stdout, commande, true);
            std::fputs("\\par\n", stdout);
        } else {
            std::printf("    %s\n", commande);
        }
        ligne = fin + 1;
    }
    if (en_latex)
        std::fputs("\\end{quote}\n", stdout);
}

// The lines of texte, for LaTeX, each ended by "\\\\" but the last: the rows
// of \\script.
void ecrire_lignes_latex(const char *texte)
{
    for (const char *ligne = texte; *ligne != '\0';) {
        const char *fin = std::strchr(ligne, '\n');
        char commande[sizeof exercice_s::script];
        std::snprintf(commande, sizeof commande, "%.*s", static_cast<int>(fin - ligne), ligne);
        ecrire_latex(stdout, commande, true);
        ligne = fin + 1;
        if (*ligne != '\0')
            std::fputs("\\\\", stdout);
    }
}

// A document's start: its packages, the drawings' styles, in a key the
// command that sets each answer beside its tree, and the heading.
void commencer_latex(const char *titre, bool corrige)
{
    std::fputs("\\documentclass[a4paper]{article}\n"
               "\\usepackage[utf8]{inputenc}\n"
               "\\usepackage[T1]{fontenc}\n"
               "\\IfFileExists{lmodern.sty}{\\usepackage{lmodern}}{}\n"
               "\\usepackage[margin=2cm]{geometry}\n"
               "\\usepackage{graphicx}\n"
               "\\usepackage{forest}\n",
               stdout);
    if (corrige) {
        ecrire_styles_forest(stdout);
        // \corrige{script}{question}{command}{answer}{tree}: the tree at
        // most \hauteurarbre high and the line wide, beside the rest when it
        // fits in what the tree leaves, else beside what follows the
        // script, else below it all; the headings closer to their
        // exercises than an article's. \colonne is how wide the text beside
        // it must be: its widest line, with a quote's margins for the
        // script and the command, and .45\linewidth at least.
        std::fputs(R"tex(\newsavebox\arbre
\newlength\colonne
\newlength\cote
\newlength\hauteurarbre
\setlength\hauteurarbre{5.5cm}
\makeatletter
\renewcommand\subsection{\@startsection{subsection}{2}{\z@}{-2ex\@plus -.5ex}{.8ex}{\normalfont\large\bfseries}}
\makeatother
\newcommand\script[1]{\ttfamily\begin{tabular}[t]{@{}l@{}}#1\end{tabular}}
\newcommand\texte[3]{#1\begin{quote}\ttfamily #2\end{quote}#3}
\newcommand\cotes[1]{\begin{minipage}[t]{\cote}\raggedright\vspace{0pt}#1\end{minipage}\hfill
\begin{minipage}[t]{\wd\arbre}\vspace{0pt}\usebox\arbre\end{minipage}\par}
\newcommand\elargir[1]{\sbox0{#1}\ifdim\dimexpr\wd0+2\leftmargini\relax>\colonne
\setlength\colonne{\dimexpr\wd0+2\leftmargini\relax}\fi}
\newcommand\colonnetexte[2]{\settowidth\colonne{#2}\ifdim.45\linewidth>\colonne
\setlength\colonne{.45\linewidth}\fi\elargir{\ttfamily #1}}
\newcommand\corrige[5]{%
\sbox\arbre{#5}%
\ifdim\ht\arbre>\hauteurarbre\sbox\arbre{\resizebox{!}{\hauteurarbre}{\usebox\arbre}}\fi
\ifdim\wd\arbre>\linewidth\sbox\arbre{\resizebox{\linewidth}{!}{\usebox\arbre}}\fi
\setlength\cote{\dimexpr\linewidth-\wd\arbre-1em\relax}%
\colonnetexte{#3}{#4}\elargir{\script{#1}}%
\ifdim\colonne>\cote
\begin{quote}\script{#1}\end{quote}%
\colonnetexte{#3}{#4}%
\ifdim\colonne>\cote\texte{#2}{#3}{#4}\par{\centering\usebox\arbre\par}%
\else\cotes{\texte{#2}{#3}{#4}}\fi
\else\cotes{\begin{quote}\script{#1}\end{quote}\texte{#2}{#3}{#4}}\fi}
)tex",
                   stdout);
    }
    std::fputs("\\pagestyle{empty}\n"
               "\\setlength{\\parindent}{0pt}\n"
               "\\begin{document}\n"
               "\\section*{",
               stdout);
    ecrire_latex(stdout, titre, false);
    std::printf("}\n%s", corrige ? "Corrigé.\n" : "Nom~:\n");
}

// ligne as a person writes it: its words one space apart, none at either
// end.
void ecrire_reponse_latex(const char *ligne)
{
    char mot[256];
    bool premier = true;
    for (const char *p = ligne; *p != '\0';) {
        if (*p == ' ') {
            p++;
            continue;
        }
        const std::size_t n = std::strcspn(p, " ");
        std::snprintf(mot, sizeof mot, "%.*s", static_cast<int>(n), p);
        // "\\ ": a space as wide after a colon as anywhere.
        if (!premier)
            std::fputs("\\ ", stdout);
        ecrire_latex(stdout, mot, true);
        premier = false;
        p += n;
    }
}

// A word of an answer: a number, its digits from the first that is not a
// leading zero, or letters.
struct mot_s {
    const char *debut;
    std::size_t n;
    bool nombre;
    bool moins;
};

// Whether the byte at q, of texte, is a letter's or a digit's: ASCII,
// "_", or a letter of Latin-1 or Latin Extended-A in UTF-8.
bool de_mot(const char *texte, const char *q)
{
    const auto c = static_cast<unsigned char>(*q);
    if (c < 0x80)
        return std::isalnum(c) != 0 || c == '_';
    while (q > texte && (static_cast<unsigned char>(*q) & 0xC0) == 0x80)
        q--;
    const auto tete = static_cast<unsigned char>(*q);
    return tete == 0xC3 || tete == 0xC4 || tete == 0xC5;
}

// The next word of texte in [p, fin), in m, p past it; false if none.
bool mot_suivant(const char *texte, const char *&p, const char *fin, mot_s &m)
{
    for (; p < fin; p++) {
        if (std::isdigit(static_cast<unsigned char>(*p)) != 0) {
            // A sign starts a number where it does not follow a word.
            m.moins = p > texte && p[-1] == '-' && (p - 1 == texte || !de_mot(texte, p - 2));
            while (*p == '0' && p + 1 < fin && std::isdigit(static_cast<unsigned char>(p[1])) != 0)
                p++;
            m.debut = p;
            while (p < fin && std::isdigit(static_cast<unsigned char>(*p)) != 0)
                p++;
            m.n = static_cast<std::size_t>(p - m.debut);
            m.nombre = true;
            m.moins = m.moins && !(m.n == 1 && *m.debut == '0');
            return true;
        }
        if (de_mot(texte, p)) {
            m.debut = p;
            while (p < fin && de_mot(texte, p) && std::isdigit(static_cast<unsigned char>(*p)) == 0)
                p++;
            m.n = static_cast<std::size_t>(p - m.debut);
            m.nombre = false;
            return true;
        }
    }
    return false;
}

bool aucun(const mot_s &m)
{
    if (m.nombre || m.n != 5)
        return false;
    for (std::size_t i = 0; i < 5; i++)
        if (std::tolower(static_cast<unsigned char>(m.debut[i])) != "aucun"[i])
            return false;
    return true;
}

// Whether number m is a, as the interpreter writes it.
bool vaut(const mot_s &m, const char *a)
{
    if (m.moins != (*a == '-'))
        return false;
    a += m.moins ? 1 : 0;
    return std::strlen(a) == m.n && std::strncmp(m.debut, a, m.n) == 0;
}

} // namespace

void ecrire_latex(std::FILE *f, const char *texte, bool fixe)
{
    for (; *texte != '\0'; texte++) {
        switch (*texte) {
        case ' ':
            // Before a high mark, a tie: the mark never starts a line.
            if (fixe)
                std::fputs("\\ ", f);
            else
                std::fputc(texte[1] != '\0' && std::strchr("?!:;", texte[1]) != nullptr ? '~' : ' ', f);
            break;
        case '\\':
            std::fputs("\\textbackslash{}", f);
            break;
        case '^':
            std::fputs("\\textasciicircum{}", f);
            break;
        case '~':
            std::fputs("\\textasciitilde{}", f);
            break;
        case '#':
        case '$':
        case '%':
        case '&':
        case '_':
        case '{':
        case '}':
            std::fputc('\\', f);
            std::fputc(*texte, f);
            break;
        default:
            std::fputc(*texte, f);
        }
    }
}

bool lire_reponse(std::FILE *f, const char *texte, const char *commande)
{
    const char *fin = texte + std::strlen(texte);
    const char *p = texte;
    mot_s m{};
    // A label: words, and a number at most, then "=" or ":".
    const char *etiquette = texte + std::strcspn(texte, "=:");
    bool a_etiquette = *etiquette != '\0';
    int nombres = 0;
    for (const char *q = texte; a_etiquette && mot_suivant(texte, q, etiquette, m);)
        if (aucun(m) || (m.nombre && ++nombres > 1))
            a_etiquette = false;
    if (a_etiquette)
        p = etiquette + 1;
    // Without one, the command's element first, more after it.
    const char *espace = std::strchr(commande, ' ');
    char a[16] = "";
    if (espace != nullptr)
        std::snprintf(a, sizeof a, "%ld", std::strtol(espace + 1, nullptr, 10));
    const char *q = p;
    m = {};
    if (!a_etiquette && *a != '\0') {
        while (mot_suivant(texte, q, fin, m) && !m.nombre && !aucun(m))
            ;
        mot_s suite{};
        const char *r = q;
        bool apres = false;
        while (!apres && mot_suivant(texte, r, fin, suite))
            apres = suite.nombre || aucun(suite);
        if (m.nombre && vaut(m, a) && apres)
            p = q;
    }
    bool premier = true;
    while (mot_suivant(texte, p, fin, m)) {
        if (!m.nombre && !aucun(m))
            continue;
        std::fprintf(f,
                     "%s%s%.*s",
                     premier ? "" : " ",
                     m.moins ? "-" : "",
                     static_cast<int>(m.n),
                     m.nombre ? m.debut : "aucun");
        premier = false;
    }
    return !premier;
}

int ecrire_exercices(std::uint32_t graine, bool corrige, const char *dessins, bool en_latex, bool avl)
{
    std::mt19937 g(graine);
    int tirees[nb_exercices]; // the kinds drawn, shape first
    if (avl) {
        int forme[nb_forme_avl_tirees];
        melanger(g, forme, nb_forme_avl_tirees, nb_forme_avl);
        for (std::size_t i = 0; i < nb_exercices; i++)
            tirees[i] =
                i < nb_forme_avl ? sortes_forme_avl[forme[i]] : sortes_reequilibrage[i - nb_forme_avl];
    } else {
        int forme[nb_forme_tirees];
        melanger(g, forme, nb_forme_tirees, nb_forme);
        int autres[nb_autres_tirees];
        melanger(g, autres, nb_autres_tirees, nb_exercices - nb_forme);
        for (std::size_t i = 0; i < nb_exercices; i++)
            tirees[i] = i < nb_forme ? sortes_forme[forme[i]] : autres_sortes[autres[i - nb_forme]];
    }
    int ordre[nb_exercices];
    melanger(g, ordre, nb_exercices, nb_exercices - 1);
    int modifies[nb_exercices];
    melanger(g, modifies, nb_exercices, nb_modifies);
    bool modifie[nb_exercices] = {};
    for (std::size_t i = 0; i < nb_modifies; i++)
        modifie[modifies[i]] = true;

    char titre[80];
    std::snprintf(titre,
                  sizeof titre,
                  "Exercices sur les %s, graine %u",
                  avl ? "arbres AVL" : "arbres binaires de recherche",
                  static_cast<unsigned>(graine));
    if (en_latex)
        commencer_latex(titre, corrige);
    else
        std::printf("%s\n", titre);
    for (std::size_t i = 0; i < nb_exercices; i++) {
        // A tree on which no element answers the question is drawn again.
        exercice_s e;
        while (!composer(g, questions[tirees[ordre[i]]], modifie[i], avl, e)) {
        }
        const int k = static_cast<int>(i) + 1;
        char question[256];
        std::snprintf(question, sizeof question, e.q->texte, e.a);
        const bool cle_latex = en_latex && corrige;
        if (en_latex) {
            // Each exercise on one page; lines not justified, so that no
            // word is cut.
            std::printf("\n\\subsection*{Exercice %d}\n\\begin{minipage}{\\linewidth}\\raggedright\n", k);
            if (cle_latex) {
                std::fputs("\\corrige{", stdout);
                ecrire_lignes_latex(e.script);
                std::fputs("}{", stdout);
            } else {
                ecrire_commandes(e.script, true);
            }
            ecrire_latex(stdout, question, false);
            if (cle_latex) {
                std::fputs("}{", stdout);
                ecrire_latex(stdout, e.commande, true);
                std::fputs("}", stdout);
            } else {
                std::fputs("\n\\begin{quote}\\ttfamily\n", stdout);
                ecrire_latex(stdout, e.commande, true);
                std::fputs("\n\\end{quote}\n", stdout);
            }
        } else {
            std::printf("\nExercice %d\n", k);
            ecrire_commandes(e.script, false);
            std::printf("%s\n    %s\n", question, e.commande);
        }
        char legende[16];
        std::snprintf(legende, sizeof legende, "Exercice %d", k);
        resultat_s r;
        int statut = 0;
        if (corrige || dessins != nullptr)
            statut = executer(e, k, r);
        // What the module's steps named, for a question on rebalancing.
        char reponse[48];
        if (r.ligne != nullptr && sur_le_reequilibrage(e)) {
            std::snprintf(reponse, sizeof reponse, "%d, cas %s", e.r.e, nom_cas(e.r.cas));
            r.ligne = reponse;
        }
        if (r.ligne != nullptr && cle_latex) {
            std::fputs("{Réponse~: \\texttt{", stdout);
            ecrire_reponse_latex(r.ligne);
            std::fputs("}}{%\n", stdout);
            ecrire_forest(stdout, r.x, legende, {}, avl);
            std::fputs("}\n", stdout);
        } else if (r.ligne != nullptr && corrige) {
            std::printf("Réponse : %s\n", r.ligne);
        } else if (en_latex && !corrige) {
            // Room to answer, more for a drawing.
            std::printf("Réponse~:\\par\\vspace{%s}\n", e.q == &questions[sorte_dessin] ? "9cm" : "3cm");
        }
        if (en_latex)
            std::fputs("\\end{minipage}\n", stdout);
        std::free(r.sortie_ecrite);
        if (r.ligne != nullptr && dessins != nullptr &&
            !ecrire_dessins(dessins, k, r.x, legende, stderr, {}, avl))
            statut = EXIT_FAILURE;
        vider(&r.x);
        if (statut != 0)
            return statut;
    }
    if (en_latex)
        std::fputs("\n\\end{document}\n", stdout);
    return 0;
}
