// Long random sequences of operations, checked after every step against a
// std::set model, the structural invariants and an independent picture.
#include "outils.h"

#include <climits>
#include <random>

namespace {

struct Scenario {
    const char *nom;
    std::uint32_t graine;
    element_t plage; // keys in [0, plage), or the whole range when 0
    int pas;
    friend void PrintTo(const Scenario &s, std::ostream *o) { *o << s.nom; }
};

class Modele : public testing::TestWithParam<Scenario> {};

TEST_P(Modele, RandomOperationsAgreeWithTheModel)
{
    const Scenario s = GetParam();
    std::mt19937 gen(s.graine);
    // Weights of inserer, rechercher, supprimer, supprimer_racine,
    // rotation_droite, rotation_gauche, aller_retour, vider, reconstruire.
    std::discrete_distribution<int> operation({30, 15, 15, 4, 10, 10, 8, 1, 1});
    std::uniform_int_distribution<element_t> cle(s.plage == 0 ? INT_MIN : 0,
                                                 s.plage == 0 ? INT_MAX : s.plage - 1);
    Banc banc;
    for (int i = 0; i < s.pas; i++) {
        const auto op = static_cast<Operation>(operation(gen));
        const element_t a = cle(gen);
        ASSERT_EQ(banc.applique(op, a), "") << "replay: seed " << s.graine << ", step " << i << ", operation "
                                            << static_cast<int>(op) << ", key " << a;
    }
    const auto &c = banc.compte();
    EXPECT_GT(c.feuilles, 0);
    EXPECT_GT(c.un_enfant, 0);
    EXPECT_GT(c.deux_enfants, 0);
    EXPECT_GT(c.racines, 0);
    EXPECT_GT(c.rotations, 0);
    EXPECT_GT(c.vidages, 0);
}

INSTANTIATE_TEST_SUITE_P(Graines,
                         Modele,
                         testing::Values(Scenario{"petites_cles_1", 1, 24, 6000},
                                         Scenario{"petites_cles_2", 20261222, 24, 6000},
                                         Scenario{"petites_cles_3", 77, 200, 6000},
                                         Scenario{"grandes_cles_1", 2, 0, 3000},
                                         Scenario{"grandes_cles_2", 4242, 0, 3000}),
                         [](const testing::TestParamInfo<Scenario> &p) { return std::string(p.param.nom); });

} // namespace
