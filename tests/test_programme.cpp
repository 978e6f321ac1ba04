// The demonstration program, run as its users run it.
#include "outils.h"

#include <cerrno>
#include <cstring>
#include <sys/wait.h>

namespace {

const std::string transcription = lit_fichier(ARBRE_TRANSCRIPTION);

bool sortie_normale(int statut, int code)
{
    return WIFEXITED(statut) && WEXITSTATUS(statut) == code;
}

TEST(Programme, WritesTheTranscriptExactly)
{
    ASSERT_EQ(transcription.size(), 1226U);
    const Execution r = lance(ARBRE_PROGRAMME);
    EXPECT_EQ(r.sortie, transcription);
    EXPECT_EQ(r.erreurs, "");
    EXPECT_TRUE(sortie_normale(r.statut, 0)) << r.statut;
}

TEST(Programme, IgnoresArgumentsAndInput)
{
    const Execution r = lance(ARBRE_PROGRAMME, {"--help", "5", ""}, {}, Sortie::capturee, "1 2 3\nq\n");
    EXPECT_EQ(r.sortie, transcription);
    EXPECT_EQ(r.erreurs, "");
    EXPECT_TRUE(sortie_normale(r.statut, 0)) << r.statut;
}

TEST(Programme, ReportsALostTranscriptAsAFailure)
{
    const std::pair<Sortie, int> cas[] = {{Sortie::pleine, ENOSPC}, {Sortie::fermee, EBADF}};
    for (const auto &[mode, erreur] : cas) {
        const Execution r = lance(ARBRE_PROGRAMME, {}, {}, mode);
        EXPECT_EQ(r.erreurs, std::string("Echec ecriture: ") + std::strerror(erreur) + "\n");
        EXPECT_TRUE(sortie_normale(r.statut, EXIT_FAILURE)) << r.statut;
    }
}

// The k-th node allocation of the run fails: the report, a plain failure
// status, and standard output holding what was written before it.
TEST(Programme, EveryFailedAllocationEndsTheRunCleanly)
{
    const std::string premier_vide = "Affichage (vider)********************\n\n        (arbre vide)\n\n";
    const std::string jusqu_au_vide =
        transcription.substr(0, transcription.find(premier_vide) + premier_vide.size());
    const std::string rapport = std::string("Echec malloc: ") + std::strerror(ENOMEM) + "\n";
    for (int k = 1; k <= 15; k++) {
        const Execution r = lance(ARBRE_ECHEC, {}, {"ARBRE_ECHEC_MALLOC=" + std::to_string(k)});
        EXPECT_EQ(r.erreurs, rapport) << k;
        EXPECT_TRUE(sortie_normale(r.statut, EXIT_FAILURE)) << k << ": " << r.statut;
        EXPECT_EQ(r.sortie, k <= 10 ? "" : jusqu_au_vide) << k;
    }
    // There are 15 node allocations: the 16th, if any, is not the module's
    // (the coverage runtime allocates at exit), and the run completes.
    const Execution r = lance(ARBRE_ECHEC, {}, {"ARBRE_ECHEC_MALLOC=16"});
    EXPECT_EQ(r.sortie, transcription);
    EXPECT_EQ(r.erreurs.find("Echec malloc"), std::string::npos);
}

} // namespace
