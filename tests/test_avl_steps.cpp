// The AVL's steps in the traced module, heard by the recorder: the heights
// set, the factors read and the case named, as the narrator, the page's
// stream and --pas tell them.
#include "pas.h"
#include "recit.h"
#include "support.h"

#include <cstdio>
#include <regex>

namespace {

struct Heard {
    std::vector<std::string> sentences; // of the AVL's own steps
    std::vector<std::string> story;     // the steps of the command's story
    std::vector<std::string> lines;     // the source lines of the AVL's steps
    flot_json_s json;
    lignes_source_s source;
};

void hear(void *c, const pas_vu_s &v)
{
    auto &h = *static_cast<Heard *>(c);
    char sentence[200];
    dire_pas(sentence, sizeof sentence, v);
    const genre_pas g = v.p.genre;
    if (g == genre_pas::hauteur || g == genre_pas::facteur || g == genre_pas::cas) {
        h.sentences.emplace_back(sentence);
        std::size_t n = 0;
        const char *text = ligne_source(h.source, v.p.fichier, v.p.ligne, &n);
        h.lines.emplace_back(text != nullptr ? std::string(text, n) : std::string(v.p.fichier));
    }
    if (dans_le_recit(v, true))
        h.story.emplace_back(sentence);
    ecrire_pas_json(h.json, v);
}

class AvlSteps : public testing::Test {
protected:
    ab_t x = nullptr;
    long nodes = 0;
    Heard heard;
    std::FILE *stream = std::tmpfile();
    // The steps of f, a command about a, on the tree built from order.
    std::string hear_steps(const std::vector<element_t> &order, element_t a, void (*f)(ab_t *, element_t))
    {
        for (element_t e : order)
            inserer_avl(&x, e);
        nodes = cardinal(x);
        heard.json = {};
        heard.json.f = stream;
        heard.json.x = &x;
        heard.json.noeuds = &nodes;
        enregistreur_s r;
        preparer_enregistreur(r);
        const ecouteur_s *before = ecouter_pas(&r.ecouteur);
        commencer_ligne(r, true, a, {hear, &heard});
        appel_du_script(r, a);
        f(&x, a);
        ecouter_pas(before);
        liberer_enregistreur(r);
        liberer_lignes(heard.source);
        std::rewind(stream);
        std::string s;
        for (int c; (c = std::fgetc(stream)) != EOF;)
            s += static_cast<char>(c);
        return s;
    }
    void TearDown() override
    {
        vider(&x);
        std::fclose(stream);
    }
};

TEST_F(AvlSteps, InsertionTellsHeightsFactorsAndTheCase)
{
    const std::string json =
        hear_steps({50, 30, 70, 20, 40}, 35, [](ab_t *px, element_t a) { inserer_avl(px, a); });
    EXPECT_EQ(shape(x), "40(30(20,35),50(,70))");
    const std::vector<std::string> sentences = {
        "40 : facteur +1, il penche à gauche.",
        "la hauteur de 40 passe à 2.",
        "30 : facteur -1, il penche à droite.",
        "la hauteur de 30 passe à 3.",
        "50 : facteur +2, il penche à gauche.",
        "30 : facteur -1, il penche à droite.",
        "cas gauche-droite.",
        // The records keep their places: 30's now holds 50, 50's 40.
        "la hauteur de 50 passe à 2.",
        "la hauteur de 40 passe à 3.",
    };
    EXPECT_EQ(heard.sentences, sentences);
    const std::vector<std::string> story = {
        "35 < 50 : on descend à gauche.",
        "35 > 30 : on descend à droite.",
        "35 < 40 : on descend à gauche.",
        "on crée le nœud de 35.",
        "35 devient le fils gauche de 40.",
        "50 : facteur +2, il penche à gauche.",
        "cas gauche-droite.",
    };
    EXPECT_EQ(heard.story, story);
    // Each step on its own line of avl.cpp, which names it.
    ASSERT_EQ(heard.lines.size(), sentences.size());
    for (std::size_t i = 0; i < sentences.size(); i++) {
        const char *token = sentences[i].find("hauteur") != std::string::npos ? "HAUTEUR("
                            : sentences[i].find("cas") == 0                   ? "CAS("
                                                                              : "FACTEUR(";
        EXPECT_NE(heard.lines[i].find(token), std::string::npos) << heard.lines[i];
    }
    // The page's stream: the factor, the height set with the one before and
    // the tree whose factors it changed, the case, each in the calls that the
    // climb opened; the case answers the question that the factor asked.
    for (
        const char *fragment :
        {R"j("fichier":"avl.cpp","fonction":"inserer_avl")j",
         R"j({"genre":"facteur","fonction":"remonter_insertion",)j",
         R"j("element":40,"valeur":2,"ancien":1,"recit":"la hauteur de 40 passe à 2.","arbre":{)j",
         R"j("element":50,"facteur":2,"variables":[{"nom":"x","noeud":)j",
         R"j("element":40,"facteur":1,"pile":["inserer_avl(a = 35)","remonter_insertion(x = 40)"])j",
         R"j("pile":["inserer_avl(a = 35)","remonter_insertion(x = 40)","equilibrer(x = 50)"])j",
         R"j("element":50,"cas":"gauche-droite","recit":"cas gauche-droite.","repond":)j",
         R"j(,"reponse":"gauche-droite","regle":"50 a un facteur +2 et son fils gauche penche à droite : c'est le cas gauche-droite"})j"})
        EXPECT_NE(json.find(fragment), std::string::npos) << fragment;
}

// The descent goes on past an element already there, as past a larger
// one, and nothing is made.
TEST_F(AvlSteps, DuplicateIsToldAndChangesNothing)
{
    hear_steps({50, 30, 70, 20, 40}, 40, [](ab_t *px, element_t a) { inserer_avl(px, a); });
    EXPECT_EQ(shape(x), "50(30(20,40),70)");
    EXPECT_EQ(heard.sentences, std::vector<std::string>{});
    const std::vector<std::string> story = {
        "40 < 50 : on descend à gauche.",
        "40 > 30 : on descend à droite.",
        "40 = 40 : déjà dans l'arbre ; on descend à droite jusqu'en bas, et rien ne change.",
    };
    EXPECT_EQ(heard.story, story);
}

TEST_F(AvlSteps, RemovalTellsEachCaseByName)
{
    const std::string json = hear_steps({50, 30, 70, 20, 60, 80, 65}, 20, [](ab_t *px, element_t a) {
        supprimer_avl(px, rechercher(*px, a));
    });
    EXPECT_EQ(shape(x), "60(50(30,),70(65,80))");
    const std::vector<std::string> sentences = {
        "30 : facteur 0, il est équilibré.",
        "la hauteur de 30 passe à 1.",
        "50 : facteur -2, il penche à droite.",
        "70 : facteur +1, il penche à gauche.",
        "cas droite-gauche.",
        "la hauteur de 50 passe à 2.",
        "la hauteur de 60 passe à 3.",
    };
    EXPECT_EQ(heard.sentences, sentences);
    EXPECT_NE(json.find(R"("cas":"droite-gauche")"), std::string::npos);
    EXPECT_NE(json.find(R"("element":50,"facteur":-2)"), std::string::npos);
}

// A variable that holds a record released since has no element: y and z,
// once supprimer has released the record, and the callee's own z is gone.
TEST_F(AvlSteps, RemovalShowsAReleasedRecordWithoutItsElement)
{
    const std::string json = hear_steps(
        {50, 30, 70, 20}, 30, [](ab_t *px, element_t a) { supprimer_avl(px, rechercher(*px, a)); });
    EXPECT_EQ(shape(x), "50(20,70)");
    const std::size_t call = json.find(R"("appele":"remonter_suppression")");
    ASSERT_NE(call, std::string::npos);
    const std::string line = json.substr(call, json.find('\n', call) - call);
    // y had one child: its own record went, and z is y.
    const std::regex released(
        R"re("variables":\[\{"nom":"y","noeud":(\d+),"element":null\},\{"nom":"z","noeud":\1,"element":null\},\{"nom":"x","noeud":\d+,"element":50\}\],)re");
    EXPECT_TRUE(std::regex_search(line, released)) << line;
}

} // namespace
