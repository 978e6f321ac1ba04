// A tree beside a std::set model. Each operation is applied to both and
// every promise of the module is checked after it. Shared by the random
// tests and the fuzzer, so failures come back as text: empty when all holds.
#ifndef ARBRE_TESTS_BANC_H
#define ARBRE_TESTS_BANC_H

#include "arbreB.h"

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

// What f writes on standard output.
std::string capture_sortie(const std::function<void()> &f);

// Order, no duplicates, the root's parent null, every child's parent its
// node: "" when all hold, else the first fault.
std::string defaut_structure(ab_t x);

// The picture of x, built by carrying each line's indentation down the
// recursion instead of climbing parent links.
std::string dessin_attendu(ab_t x);

// Every record of x with its element and its three links.
using Liens = std::tuple<element_t, ab_t, ab_t, ab_t>;
std::map<ab_t, Liens> releve(ab_t x);

enum class Operation : std::uint8_t {
    inserer,
    rechercher,
    supprimer, // the node nearest the key
    supprimer_racine,
    rotation_droite, // at the node nearest the key
    rotation_gauche,
    aller_retour, // a rotation and its inverse at the node nearest the key
    vider,
    reconstruire, // inserts again what the last clearing released
};
inline constexpr int nb_operations = 9;

class Banc {
public:
    Banc() = default;
    Banc(const Banc &) = delete;
    Banc &operator=(const Banc &) = delete;
    ~Banc() { ::vider(&x); }

    // Applies op with key a, checks what op promises, then the whole tree.
    std::string applique(Operation op, element_t a, bool avec_dessin = true);
    std::string verifie(bool avec_dessin = true) const;

    const std::set<element_t> &modele() const { return m; }

    // How often each case came up, so that a run can show it met them all.
    struct Compte {
        int feuilles, un_enfant, deux_enfants, racines, rotations, vidages;
    };
    const Compte &compte() const { return c; }

private:
    ab_t x = nullptr;
    std::set<element_t> m;
    std::vector<element_t> effaces; // released by the last clearing
    Compte c{};

    ab_t noeud_proche(element_t a) const;
    std::string retire(ab_t y);
    std::string tourne(Operation op, ab_t y);
};

#endif
