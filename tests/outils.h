// Test support: building trees, describing and checking them independently
// of the module, capturing standard output, running whole programs.
#ifndef ARBRE_TESTS_OUTILS_H
#define ARBRE_TESTS_OUTILS_H

#include "arbreB.h"
#include "banc.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The ten elements of the demonstration, in insertion order.
inline const std::vector<element_t> dix = {5, 2, 4, 3, 7, 6, 1, 9, 8, 0};

// The shape of x: "e" for a leaf, "e(g,d)" otherwise, an empty side left
// blank: the ten-element tree is "5(2(1(0,),4(3,)),7(6,9(8,)))".
std::string forme(ab_t x);

// The in-order elements of x.
std::vector<element_t> elements(ab_t x);

// Order, no duplicates, the root's parent null, every child's parent its
// node.
testing::AssertionResult arbre_valide(ab_t x);

// A fixture owning a tree handle, released after each test.
class ArbreTest : public testing::Test {
protected:
    ab_t x = nullptr;
    void construit(const std::vector<element_t> &v)
    {
        for (element_t a : v)
            inserer(&x, a);
    }
    void TearDown() override { vider(&x); }
};

// Running a whole program.
enum class Sortie { capturee, pleine, fermee }; // a file, /dev/full, closed fd 1

struct Execution {
    std::string sortie;
    std::string erreurs;
    int statut = -1; // as from waitpid
};

Execution lance(const std::string &programme,
                const std::vector<std::string> &arguments = {},
                const std::vector<std::string> &environnement = {},
                Sortie mode = Sortie::capturee,
                const std::string &entree = {});

std::string lit_fichier(const std::string &chemin);

#endif
