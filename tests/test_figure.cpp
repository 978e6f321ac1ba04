// The files for other tools: the forest read back into the tree it draws,
// and what the SVG promises to hold and never to hold.
#include "figure.h"
#include "support.h"

#include <climits>
#include <cstdio>
#include <random>
#include <regex>

namespace {

// What f writes to a file, read back.
template <class F>
std::string written(F f)
{
    std::FILE *file = std::tmpfile();
    f(file);
    std::rewind(file);
    std::string s;
    for (int c; (c = std::fgetc(file)) != EOF;)
        s += static_cast<char>(c);
    std::fclose(file);
    return s;
}

// A forest tree read back, in the notation of shape(): "[$e$ G D]" with
// "[,phantom]" for a missing side. Moves at past what it read.
std::string read_forest(const std::string &s, std::size_t &at)
{
    if (s.compare(at, 10, "[,phantom]") == 0) {
        at += 10;
        return "";
    }
    const std::regex node(R"(^\[\$(-?[0-9]+)\$(, touche)?)");
    std::smatch m;
    const std::string rest = s.substr(at);
    if (!std::regex_search(rest, m, node))
        return "(unreadable at " + rest.substr(0, 20) + ")";
    at += static_cast<std::size_t>(m.length(0));
    std::string e = m[1];
    if (m[2].matched)
        e += "*";
    if (s[at] == ']') {
        at++;
        return e;
    }
    at++; // the space before the first child
    const std::string g = read_forest(s, at);
    at++; // before the second
    const std::string d = read_forest(s, at);
    at++; // the closing bracket
    return e + "(" + g + "," + d + ")";
}

// The forest fragment's tree, its first line, what stands between that
// and the tree, and what follows the tree.
struct Forest {
    std::string tree, comment, head, end;
};

Forest forest_of(ab_t x, const char *title, touches_s t = {})
{
    const std::string s = written([&](std::FILE *f) { ecrire_forest(f, x, title, t); });
    const std::size_t start = s.find("\n[");
    std::size_t at = start + 1;
    const std::size_t first = s.find('\n');
    Forest r{read_forest(s, at), s.substr(0, first), s.substr(first + 1, start - first), s.substr(at)};
    return r;
}

// The styles, then the environment that takes the one named arbre.
const std::string forest_head =
    written([](std::FILE *f) { ecrire_styles_forest(f); }) + "\\begin{forest}\narbre\n";

TEST_F(TreeTest, ForestReadsBackAsTheTreeItDraws)
{
    std::mt19937 gen(5);
    for (int tree = 0; tree < 200; tree++) {
        for (int i = 0, n = static_cast<int>(gen() % 60); i < n; i++)
            inserer(&x, static_cast<element_t>(gen()) / (1 + static_cast<element_t>(gen() % 1000000)));
        inserer(&x, INT_MIN);
        const Forest f = forest_of(x, "Affichage (supprimer 6)");
        ASSERT_EQ(f.tree, shape(x));
        EXPECT_EQ(f.comment, "% Affichage (supprimer 6)");
        EXPECT_EQ(f.head, forest_head);
        EXPECT_EQ(f.end, "\n\\end{forest}%\n");
        vider(&x);
    }
    const std::string empty = written([](std::FILE *f) { ecrire_forest(f, nullptr, "Affichage"); });
    EXPECT_EQ(empty, "% Affichage\n" + forest_head + "[{(arbre vide)}, draw=none]\n\\end{forest}%\n");
}

TEST_F(TreeTest, ForestHighlightsTheTouchedNodes)
{
    build({8, 3, 10, 1, 6});
    const element_t path[] = {8, 3, 6};
    EXPECT_EQ(forest_of(x, "chemin 6", {path, 3}).tree, "8*(3*(1,6*),10)");
}

std::size_t count(const std::string &s, const std::string &what)
{
    std::size_t n = 0;
    for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1))
        n++;
    return n;
}

// A standalone SVG 1.1 file: its size and view box, the heading as its
// title, the tree in words, a group a node and a line a link; nothing that
// runs or fetches.
TEST_F(TreeTest, SvgHoldsTheTreeAndNothingThatRunsOrFetches)
{
    const std::regex head(R"re(^<\?xml version="1.0" encoding="UTF-8"\?>
<svg xmlns="http://www.w3.org/2000/svg" version="1.1" width="(\d+)" height="(\d+)" viewBox="0 0 (\d+) (\d+)">
<title>([^<]*)</title>
<desc>([^<]*)</desc>
)re");
    const std::regex active(R"(<script|foreignObject|href|\son[a-z]+=|url\()", std::regex::icase);
    std::mt19937 gen(9);
    for (int tree = 0; tree < 100; tree++) {
        for (int i = 0, n = static_cast<int>(gen() % 50); i < n; i++)
            inserer(&x, static_cast<element_t>(gen() % 200) - 100);
        const element_t touched[] = {x != nullptr ? x->e : 0};
        const std::string svg = written([&](std::FILE *f) {
            ecrire_svg(f, x, "Affichage <&>", {touched, 1});
        });
        std::smatch m;
        ASSERT_TRUE(std::regex_search(svg, m, head)) << svg.substr(0, 300);
        EXPECT_EQ(m[1], m[3]);
        EXPECT_EQ(m[2], m[4]);
        EXPECT_EQ(m[5], "Affichage &lt;&amp;&gt;");
        const auto n = static_cast<std::size_t>(cardinal(x));
        EXPECT_EQ(count(m[6], " : gauche "), n);
        EXPECT_EQ(count(svg, "<g class=\"noeud"), n);
        EXPECT_EQ(count(svg, "<line class=\"lien\""), n == 0 ? 0 : n - 1);
        EXPECT_EQ(count(svg, "class=\"noeud touche\""), n == 0 ? 0 : 1);
        EXPECT_FALSE(std::regex_search(svg, active));
        EXPECT_TRUE(svg.ends_with("</g>\n</svg>\n"));
        vider(&x);
    }
    const std::string empty = written([](std::FILE *f) { ecrire_svg(f, nullptr, "Affichage (vider)"); });
    EXPECT_NE(empty.find(">(arbre vide)</text>"), std::string::npos);
    EXPECT_NE(empty.find("<desc>Arbre vide.</desc>"), std::string::npos);
}

} // namespace
