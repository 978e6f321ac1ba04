// arbre-script: runs the script named by its one argument, or standard
// input when there is none or it is "-", and draws it as the
// demonstration draws; or writes a sheet of exercises.
#include "exercises.h"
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

const char *const usage = "usage: arbre-script [-e] [-d DOSSIER [-m]] [-p LIGNE] [--] [script]\n"
                          "       arbre-script --exercices GRAINE [--corrige] [--latex] [-d DOSSIER]\n";

void aide()
{
    std::fputs(usage, stdout);
    std::fputs("Exécute un script d'opérations sur un arbre binaire de recherche et dessine\n"
               "l'arbre comme le fait arbre. Le script est lu dans le fichier nommé, ou sur\n"
               "l'entrée standard s'il n'y en a pas ou s'il s'appelle -.\n"
               "\n"
               "Options :\n"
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
               "  -h, --help            écrit cette aide\n"
               "  --version             écrit la version\n"
               "  --                    termine les options : -x est alors un nom de fichier\n"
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

bool est(const char *argument, const char *court, const char *long_)
{
    return std::strcmp(argument, court) == 0 || std::strcmp(argument, long_) == 0;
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
    const char *graine = nullptr; // of the exercises
    bool corrige = false;
    bool latex = false;
    int i = 1;
    for (; i < argc && argv[i][0] == '-' && argv[i][1] != '\0'; i++) {
        const char *argument = argv[i];
        if (std::strcmp(argument, "--") == 0) {
            i++;
            break;
        }
        if (est(argument, "-h", "--help")) {
            aide();
            return fin(0);
        }
        if (std::strcmp(argument, "--version") == 0) {
            std::puts("arbre-script " ARBREB_VERSION);
            return fin(0);
        }
        if (est(argument, "-d", "--dessins")) {
            if (++i == argc) {
                std::fputs(usage, stderr);
                return 2;
            }
            o.dessins = argv[i];
            continue;
        }
        if (est(argument, "-m", "--marques")) {
            o.marques = true;
            continue;
        }
        if (est(argument, "-p", "--pas")) {
            std::int64_t ligne = 0;
            if (++i == argc || argv[i][0] < '0' || argv[i][0] > '9' ||
                !lire_entier(argv[i], 1, INT32_MAX, ligne)) {
                std::fputs("arbre-script: --pas: ligne invalide: ", stderr);
                citer(stderr, i < argc ? argv[i] : "");
                std::fputs(" (un numéro de ligne, de 1 à 2147483647)\n", stderr);
                return 2;
            }
            o.ligne_pas = static_cast<long>(ligne);
            continue;
        }
        if (std::strcmp(argument, "--exercices") == 0) {
            // "" when missing, which no seed is.
            graine = ++i < argc ? argv[i] : "";
            continue;
        }
        if (std::strcmp(argument, "--corrige") == 0) {
            corrige = true;
            continue;
        }
        if (std::strcmp(argument, "--latex") == 0) {
            latex = true;
            continue;
        }
        if (!est(argument, "-e", "--etapes")) {
            std::fputs("arbre-script: option inconnue: ", stderr);
            citer(stderr, argument);
            std::fputc('\n', stderr);
            std::fputs(usage, stderr);
            return 2;
        }
        o.etapes = true;
    }
    // One script at most; a sheet takes none, nor -e, -m or -p.
    if (argc - i > (graine != nullptr ? 0 : 1) || ((corrige || latex) && graine == nullptr) ||
        (o.marques && (o.dessins == nullptr || graine != nullptr)) ||
        (graine != nullptr && (o.etapes || o.ligne_pas != 0))) {
        std::fputs(usage, stderr);
        return 2;
    }
    std::int64_t g = 0;
    if (graine != nullptr && !lire_graine(graine, g))
        return 2;
    if (o.dessins != nullptr && !preparer_dessins(o.dessins))
        return 2;
    if (graine != nullptr) {
        int statut = ecrire_exercices(static_cast<std::uint32_t>(g), corrige, o.dessins, latex);
        // The drawings of an earlier run beyond the ten.
        if (o.dessins != nullptr &&
            !effacer_dessins_apres(o.dessins, static_cast<int>(nombre_exercices), stderr))
            statut = EXIT_FAILURE;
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
    return fin(statut);
}
