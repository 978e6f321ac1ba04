// arbre-script: runs the script named by its one argument, or standard
// input when there is none or it is "-", and draws it as the
// demonstration draws; or writes a sheet of exercises.
#include "courbes.h"
#include "exercises.h"
#include "figure.h"
#include "script.h"
#include "script_commands.h"
#include "script_reader.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char *const usage = "usage: arbre-script [-a] [-e] [-d DOSSIER [-m]] [-p LIGNE] [--] [script]\n"
                          "       arbre-script --exercices GRAINE [-a] [--corrige] [--latex] [-d DOSSIER]\n"
                          "       arbre-script --courbes DOSSIER\n";

void aide()
{
    std::fputs(usage, stdout);
    std::fputs("Exécute un script d'opérations sur un arbre binaire de recherche et dessine\n"
               "l'arbre comme le fait arbre. Le script est lu dans le fichier nommé, ou sur\n"
               "l'entrée standard s'il n'y en a pas ou s'il s'appelle -.\n"
               "\n"
               "Options :\n"
               "  -a, --avl             l'arbre est un AVL : inserer et supprimer le\n"
               "                        rééquilibrent, et les rotations à la main sont\n"
               "                        refusées\n"
               "  -e, --etapes          dessine aussi l'arbre après chaque élément inséré\n"
               "  -d, --dessins DOSSIER écrit aussi le k-ième dessin de haut en bas dans\n"
               "                        DOSSIER/0001.svg et 0001.tex, 0002.svg..., en le\n"
               "                        créant s'il manque ; à la fin, les dessins d'une\n"
               "                        exécution précédente numérotés au-delà du dernier\n"
               "                        y sont effacés (NNNN.svg et NNNN.tex seulement)\n"
               "  -m, --marques         avec -d, chaque dessin marque les nœuds que sa\n"
               "                        commande a comparés ou changés, et chemin,\n"
               "                        rechercher, predecesseur, minimum et maximum ont\n"
               "                        chacun le leur\n"
               "  -p, --pas LIGNE       écrit aussi, après la sortie de la ligne LIGNE du\n"
               "                        script, chaque pas du module qu'elle a fait : le\n"
               "                        fichier et le numéro de la ligne du code, le\n"
               "                        nœud ou [], et le texte de cette ligne\n"
               "  --exercices GRAINE    écrit les dix exercices que fixe GRAINE, de 0 à\n"
               "                        4294967295 : pour chacun, le script d'un arbre, une\n"
               "                        question et la commande qui y répond\n"
               "  --corrige             avec --exercices, écrit aussi la réponse de chaque\n"
               "                        commande\n"
               "  --latex               avec --exercices, écrit la feuille en un document\n"
               "                        LaTeX, avec la place de répondre, ou avec\n"
               "                        --corrige chaque réponse et son arbre dessiné\n"
               "                        (forest) ; avec -d, aussi les dessins\n"
               "  -d DOSSIER            avec --exercices, dessine l'arbre de l'exercice K\n"
               "                        après son script dans DOSSIER/NNNN.svg et .tex\n"
               "  -a                    avec --exercices, une feuille sur un AVL : la forme\n"
               "                        après les insertions et suppressions, et le premier\n"
               "                        nœud rééquilibré et son cas\n"
               "  --courbes DOSSIER     écrit DOSSIER/courbes.svg et courbes.tex (pgfplots) :\n"
               "                        la hauteur et les comparaisons moyennes d'une\n"
               "                        recherche réussie, d'un ABR et d'un AVL de 1 à\n"
               "                        10 000 clés triées ou au hasard, comptées par les pas\n"
               "                        du module\n"
               "  -h, --help            écrit cette aide\n"
               "  --version             écrit la version\n"
               "  --                    termine les options : -x est alors un nom de fichier\n"
               "\n"
               "Une option à valeur la prend après = ou dans l'argument qui suit (--pas=2,\n"
               "--pas 2) ; courte, aussi collée (-p2). Elle n'est donnée qu'une fois. LIGNE\n"
               "s'écrit comme un élément : +2 et 02 sont la ligne 2.\n"
               "\n"
               "Commandes, une par ligne ; # commence un commentaire, sauf dans le texte\n"
               "d'ecrire ; A et B sont des entiers de -2147483648 à 2147483647 :\n",
               stdout);
    ecrire_commandes(stdout);
    std::fputs("\n"
               "Statuts :\n"
               "  0  chaque ligne s'est exécutée\n"
               "  1  une opération n'a pas pu s'appliquer et n'a rien changé ; ou la sortie\n"
               "     n'a pas pu être écrite, ou la mémoire a manqué\n"
               "  2  une ligne mal formée, qui n'a rien changé ; des arguments faux ; un\n"
               "     script illisible\n"
               "\n"
               "Tapé à un terminal, rlwrap arbre-script donne l'édition des lignes et\n"
               "l'historique.\n",
               stdout);
}

// statut, unless standard output did not reach its reader.
int fin(int statut)
{
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        std::perror("Échec écriture");
        return EXIT_FAILURE;
    }
    return statut;
}

// The options, each by its short name if it has one and its long name;
// those with a value take it as GNU's do: "--pas=2", "--pas 2", "-p2",
// "-p 2".
enum class option_t { aide, version, avl, etapes, dessins, marques, pas, exercices, corrige, latex, courbes };

struct option_s {
    option_t sorte;
    const char *court; // nullptr for none
    const char *long_;
    const char *seule; // for an option with a value: why it is given once
};

constexpr option_s options[] = {
    {option_t::aide, "-h", "--help", nullptr},
    {option_t::version, nullptr, "--version", nullptr},
    {option_t::avl, "-a", "--avl", nullptr},
    {option_t::etapes, "-e", "--etapes", nullptr},
    {option_t::dessins, "-d", "--dessins", "un seul dossier de dessins"},
    {option_t::marques, "-m", "--marques", nullptr},
    {option_t::pas, "-p", "--pas", "une seule ligne est suivie"},
    {option_t::exercices, nullptr, "--exercices", "une seule feuille à la fois"},
    {option_t::corrige, nullptr, "--corrige", nullptr},
    {option_t::latex, nullptr, "--latex", nullptr},
    {option_t::courbes, nullptr, "--courbes", "un seul dossier de courbes"},
};

// The option that argv[i] names, and its value if it takes one: "" when
// it is missing, which no value is. Moves i past the value's argument.
// nullptr, after saying why, for an unknown option or a value given to an
// option that takes none.
const option_s *lire_option(char **argv, int argc, int &i, const char *&valeur)
{
    const char *argument = argv[i];
    const char *egal = argument[1] == '-' ? std::strchr(argument, '=') : nullptr;
    const std::size_t n = egal != nullptr ? static_cast<std::size_t>(egal - argument) : std::strlen(argument);
    for (const option_s &o : options) {
        const bool par_long = std::strlen(o.long_) == n && std::strncmp(argument, o.long_, n) == 0;
        // A short name, alone or with its value joined to it.
        const bool par_court = o.court != nullptr && std::strncmp(argument, o.court, 2) == 0 &&
                               (argument[2] == '\0' || o.seule != nullptr);
        if (!par_long && !par_court)
            continue;
        if (o.seule == nullptr && egal != nullptr) {
            std::fprintf(stderr, "arbre-script: %s ne prend pas de valeur\n", o.long_);
            return nullptr;
        }
        if (egal != nullptr)
            valeur = egal + 1;
        else if (par_court && argument[2] != '\0')
            valeur = argument + 2;
        else if (o.seule != nullptr)
            valeur = i + 1 < argc ? argv[++i] : "";
        return &o;
    }
    std::fputs("arbre-script: option inconnue: ", stderr);
    citer(stderr, argument);
    std::fputc('\n', stderr);
    std::fputs(usage, stderr);
    return nullptr;
}

// The line of --pas, from 1 to INT32_MAX, with an optional sign and leading
// zeros as an element has them; false, after saying why, if mot is none.
bool lire_ligne_pas(const char *mot, long &ligne)
{
    std::int64_t v = 0;
    if (mot[0] != '\0' && lire_entier(mot, 1, INT32_MAX, v)) {
        ligne = static_cast<long>(v);
        return true;
    }
    if (mot[0] == '\0') {
        std::fputs("arbre-script: --pas: ligne manquante (un numéro de ligne, de 1 à 2147483647)\n", stderr);
    } else {
        std::fputs("arbre-script: --pas: ligne invalide: ", stderr);
        citer(stderr, mot);
        std::fputs(" (un numéro de ligne, de 1 à 2147483647)\n", stderr);
    }
    return false;
}

// A usage error: why, then the usage; gives the status 2.
int refuser(const char *pourquoi, const char *mot = nullptr)
{
    std::fputs("arbre-script: ", stderr);
    std::fputs(pourquoi, stderr);
    if (mot != nullptr)
        citer(stderr, mot);
    std::fputc('\n', stderr);
    std::fputs(usage, stderr);
    return 2;
}

// Makes the folder of the drawings if it is missing (not its parents);
// false, after saying why, if it cannot be made or written.
bool preparer_dessins(const char *dossier)
{
    struct stat e {};
    if ((::mkdir(dossier, 0777) == 0 || errno == EEXIST) && ::stat(dossier, &e) == 0) {
        if (!S_ISDIR(e.st_mode))
            errno = ENOTDIR;
        else if (::access(dossier, W_OK | X_OK) == 0)
            return true;
    }
    signaler_echec(stderr, "Échec dossier", dossier, errno);
    return false;
}

// The seed of the exercises, decimal from 0 to 2^32 - 1; false, after
// saying why, if mot is none.
bool lire_graine(const char *mot, std::int64_t &graine)
{
    if (mot[0] >= '0' && mot[0] <= '9' && lire_entier(mot, 0, UINT32_MAX, graine))
        return true;
    if (mot[0] == '\0') {
        std::fputs("arbre-script: --exercices: graine manquante (de 0 à 4294967295)\n", stderr);
    } else {
        std::fputs("arbre-script: --exercices: graine invalide: ", stderr);
        citer(stderr, mot);
        std::fputs(" (de 0 à 4294967295)\n", stderr);
    }
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    options_script o;
    const char *graine = nullptr;  // of the exercises
    const char *courbes = nullptr; // the folder of the curves
    int autres = 0;                // options but --courbes
    bool corrige = false;
    bool latex = false;
    int i = 1;
    for (; i < argc && argv[i][0] == '-' && argv[i][1] != '\0'; i++) {
        if (std::strcmp(argv[i], "--") == 0) {
            i++;
            break;
        }
        const char *valeur = nullptr;
        const option_s *option = lire_option(argv, argc, i, valeur);
        if (option == nullptr)
            return 2;
        const bool deja = (option->sorte == option_t::dessins && o.dessins != nullptr) ||
                          (option->sorte == option_t::pas && o.ligne_pas != 0) ||
                          (option->sorte == option_t::exercices && graine != nullptr) ||
                          (option->sorte == option_t::courbes && courbes != nullptr);
        if (deja) {
            std::fprintf(
                stderr, "arbre-script: %s: option donnée deux fois (%s)\n", option->long_, option->seule);
            return 2;
        }
        if (option->sorte != option_t::courbes)
            autres++;
        switch (option->sorte) {
        case option_t::aide:
            aide();
            return fin(0);
        case option_t::version:
            std::puts("arbre-script " ARBREB_VERSION);
            return fin(0);
        case option_t::avl:
            o.avl = true;
            break;
        case option_t::etapes:
            o.etapes = true;
            break;
        case option_t::dessins:
            if (valeur[0] == '\0') {
                std::fputs("arbre-script: --dessins: dossier manquant\n", stderr);
                return 2;
            }
            o.dessins = valeur;
            break;
        case option_t::marques:
            o.marques = true;
            break;
        case option_t::pas:
            if (!lire_ligne_pas(valeur, o.ligne_pas))
                return 2;
            break;
        case option_t::exercices:
            graine = valeur;
            break;
        case option_t::corrige:
            corrige = true;
            break;
        case option_t::latex:
            latex = true;
            break;
        case option_t::courbes:
            if (valeur[0] == '\0') {
                std::fputs("arbre-script: --courbes: dossier manquant\n", stderr);
                return 2;
            }
            courbes = valeur;
            break;
        }
    }
    // The curves are the same for every script: they take nothing else.
    if (courbes != nullptr) {
        if (autres > 0 || i < argc)
            return refuser("--courbes DOSSIER ne prend ni script ni autre option");
        if (!preparer_dessins(courbes))
            return 2;
        return fin(ecrire_courbes(courbes, stderr) ? 0 : EXIT_FAILURE);
    }
    // A sheet takes no script, nor -e, -m or -p; a run, one script at most.
    if (graine != nullptr) {
        if (o.etapes)
            return refuser("-e ne va pas avec --exercices : une feuille n'a pas d'étapes à dessiner");
        if (o.marques)
            return refuser("-m ne va pas avec --exercices : les dessins d'une feuille n'ont pas de marques");
        if (o.ligne_pas != 0)
            return refuser("-p ne va pas avec --exercices : une feuille n'a pas de ligne à suivre");
        if (i < argc)
            return refuser("--exercices ne lit pas de script : argument en trop: ", argv[i]);
    } else {
        if (corrige)
            return refuser("--corrige va avec --exercices GRAINE : c'est le corrigé d'une feuille");
        if (latex)
            return refuser("--latex va avec --exercices GRAINE : c'est une feuille en LaTeX");
        if (o.marques && o.dessins == nullptr)
            return refuser("-m va avec -d DOSSIER : il marque les dessins qu'écrit -d");
        if (argc - i > 1)
            return refuser("un seul script à la fois : argument en trop: ", argv[i + 1]);
    }
    std::int64_t g = 0;
    if (graine != nullptr && !lire_graine(graine, g))
        return 2;
    if (o.dessins != nullptr && !preparer_dessins(o.dessins))
        return 2;
    if (graine != nullptr) {
        int statut = ecrire_exercices(static_cast<std::uint32_t>(g), corrige, o.dessins, latex, o.avl);
        // The drawings of an earlier run beyond the ten.
        if (o.dessins != nullptr &&
            !effacer_dessins_apres(o.dessins, static_cast<int>(nombre_exercices), stderr))
            statut = EXIT_FAILURE;
        if (o.dessins != nullptr)
            signaler_dessins_larges(o.dessins, stderr);
        return fin(statut);
    }
    const bool entree = i == argc || std::strcmp(argv[i], "-") == 0;
    const char *nom = entree ? "-" : argv[i];
    std::FILE *f = entree ? stdin : std::fopen(nom, "r");
    if (f == nullptr) {
        signaler_echec(stderr, "Échec ouverture", nom, errno);
        return 2;
    }
    // Typed at a terminal: a greeting, and a prompt before each line.
    o.invite = entree && ::isatty(STDIN_FILENO) == 1;
    if (o.invite)
        std::fputs("arbre-script: un arbre binaire de recherche. aide : les commandes ; Ctrl-D : fin.\n"
                   "rlwrap arbre-script donne l'édition des lignes et l'historique.\n",
                   stderr);
    const int statut = executer_script(f, nom, o);
    if (f != stdin)
        std::fclose(f);
    // The drawings that a slide cannot show readably, now that they are all
    // written.
    if (o.dessins != nullptr)
        signaler_dessins_larges(o.dessins, stderr);
    return fin(statut);
}
