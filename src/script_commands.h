// The commands of arbre-script: their names, what they take, and the help
// text that --help, aide and the man page show.
#ifndef ARBREB_SCRIPT_COMMANDS_H
#define ARBREB_SCRIPT_COMMANDS_H

#include <cstdint>
#include <cstdio>
#include <span>

enum class commande_t : std::uint8_t {
    inserer,
    supprimer,
    rotation_droite,
    rotation_gauche,
    vider,
    afficher,
    parcours_infixe,
    parcours_prefixe,
    parcours_postfixe,
    parcours_largeur,
    rechercher,
    chemin,
    predecesseur,
    minimum,
    maximum,
    cardinal,
    hauteur,
    hasard,
    ecrire,
    aide,
};

// What follows the command's name: nothing, one element, one or more
// elements, a count and an optional seed, or the rest of the line as text.
enum class arguments_t : std::uint8_t { aucun, un, plusieurs, nombre_graine, texte };

struct commande_s {
    const char *nom;
    commande_t c;
    arguments_t arguments;
    const char *forme; // the arguments, as the help shows them
    const char *aide;  // what the command does and writes
};

// Every command, in the order of the help.
std::span<const commande_s> liste_commandes();

// The command named nom, or nullptr. O(commands).
const commande_s *trouver_commande(const char *nom);

// The command nearest to nom, or to nom and suite joined by "_" (a command
// typed as two words), at most two edits (insert, delete or replace a
// byte) away once capitals and accents are folded; on a tie the one word,
// then the first in the table; nullptr if none. suite may be nullptr.
// O(commands * length of nom).
const commande_s *commande_proche(const char *nom, const char *suite = nullptr);

// Writes the command table to f, one line a command.
void ecrire_commandes(std::FILE *f);

#endif
