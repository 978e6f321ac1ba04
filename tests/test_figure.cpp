// The files for other tools: the forest read back into the tree it draws,
// and what the SVG promises to hold and never to hold.
#include "figure.h"
#include "layout.h"
#include "script_random.h"
#include "support.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <regex>
#include <utility>
#include <vector>

namespace {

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
    const std::string s = written_by([&](std::FILE *f) { ecrire_forest(f, x, title, t); });
    const std::size_t start = s.find("\n[");
    std::size_t at = start + 1;
    const std::size_t first = s.find('\n');
    Forest r{read_forest(s, at), s.substr(0, first), s.substr(first + 1, start - first), s.substr(at)};
    return r;
}

// The styles, then the environment that takes the one named arbre.
const std::string forest_head =
    written_by([](std::FILE *f) { ecrire_styles_forest(f); }) + "\\begin{forest}\narbre\n";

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
        // A tree too wide for a frame has a note first (below).
        const std::size_t note = f.head.starts_with(note_trop_large) ? f.head.find('\n') + 1 : 0;
        EXPECT_EQ(note != 0, largeur_forest_cadre(x) > 614.57974) << f.head.substr(0, note);
        EXPECT_EQ(f.head.substr(note), forest_head);
        EXPECT_EQ(f.end, "\n\\end{forest}%\n");
        vider(&x);
    }
    const std::string empty = written_by([](std::FILE *f) { ecrire_forest(f, nullptr, "Affichage"); });
    EXPECT_EQ(empty, "% Affichage\n" + forest_head + "[{(arbre vide)}, draw=none]\n\\end{forest}%\n");
}

// The records of x that hold the elements of v.
std::vector<const noeud_s *> nodes_of(ab_t x, const std::vector<element_t> &v)
{
    std::vector<const noeud_s *> nodes;
    nodes.reserve(v.size());
    for (element_t a : v)
        nodes.push_back(rechercher(x, a));
    return nodes;
}

TEST_F(TreeTest, ForestHighlightsTheTouchedNodes)
{
    build({8, 3, 10, 1, 6});
    const auto path = nodes_of(x, {8, 3, 6});
    EXPECT_EQ(forest_of(x, "chemin 6", {path.data(), 3}).tree, "8*(3*(1,6*),10)");
}

// The touched nodes have the SVG's shade in forest as well: the colour
// touche is the SVG's fill, and the style touche fills with it.
TEST_F(TreeTest, ForestShadesTheTouchedNodesAsTheSvgDoes)
{
    build({8, 3});
    const noeud_s *touched[] = {x};
    const std::string svg = written_by([&](std::FILE *f) { ecrire_svg(f, x, "chemin 8", {touched, 1}); });
    std::smatch fill;
    ASSERT_TRUE(std::regex_search(
        svg, fill, std::regex(R"re(class="noeud touche"[^>]*><rect [^>]*fill="#([0-9a-f]{6})")re")))
        << svg;
    const std::string hex = fill[1];
    const std::string rgb = std::to_string(std::stoi(hex.substr(0, 2), nullptr, 16)) + "," +
                            std::to_string(std::stoi(hex.substr(2, 2), nullptr, 16)) + "," +
                            std::to_string(std::stoi(hex.substr(4, 2), nullptr, 16));
    EXPECT_NE(rgb, "255,255,255");
    const std::string styles = written_by([](std::FILE *f) { ecrire_styles_forest(f); });
    EXPECT_NE(styles.find("\\providecolor{touche}{RGB}{" + rgb + "}%\n"), std::string::npos) << styles;
    EXPECT_NE(styles.find("touche/.style={line width=2pt, fill=touche}"), std::string::npos) << styles;
}

// The elements of "hasard n graine", in their order.
std::vector<element_t> drawn(std::size_t n, std::uint32_t seed)
{
    std::mt19937 g(seed);
    int t[100];
    melanger(g, t, 100, n);
    return {t, t + n};
}

// A fragment's width in a beamer frame is the one pdflatex gives its box
// there (\sbox0{\input{...}}\the\wd0, forest 2.1, beamer's 11 pt), within
// half a percent: lone children with their phantoms, negative and long
// elements, and the trees of hasard.
TEST_F(TreeTest, ForestWidthInABeamerFrameIsPdflatexs)
{
    const std::pair<std::vector<element_t>, double> cases[] = {
        {{5}, 24.89001},
        {{5, 3, 8}, 64.0064},
        {{5, 3}, 44.44958},
        {{5, 3, 8, 1, 4, 7, 9}, 142.23915},
        {{5, 3, 2, 1}, 83.56873},
        {{5, 3, 8, 4, 7}, 103.12552},
        {{1000000, INT_MIN, INT_MAX, 5, -77777, 999999999, 3, 123456, -5}, 174.55473},
        {drawn(30, 2027), 455.76582},
        {drawn(50, 1), 826.86215},
        {drawn(100, 7), 1297.35081},
    };
    for (const auto &[elements, width] : cases) {
        build(elements);
        EXPECT_NEAR(largeur_forest_cadre(x), width, width * 0.005) << testing::PrintToString(elements);
        vider(&x);
    }
    EXPECT_EQ(largeur_forest_cadre(nullptr), 0);
}

// A tree wider than a frame can hold at half its size says so on the
// fragment's second line, with the split; a narrower one does not.
TEST_F(TreeTest, ForestNotesATreeTooWideForAFrame)
{
    const std::pair<std::vector<element_t>, bool> cases[] = {
        {drawn(40, 1), false}, // 553 pt
        {drawn(50, 1), true},  // 827 pt
        {drawn(100, 7), true},
    };
    for (const auto &[elements, wide] : cases) {
        build(elements);
        const std::string s = written_by([&](std::FILE *f) { ecrire_forest(f, x, "Affichage"); });
        const std::string second = s.substr(s.find('\n') + 1, s.find('\n', s.find('\n') + 1) - s.find('\n'));
        if (wide) {
            const long parts = static_cast<long>(largeur_forest_cadre(x) / 614.57974) + 1;
            EXPECT_EQ(second,
                      std::string(note_trop_large) + " : " +
                          std::to_string(std::lround(largeur_forest_cadre(x))) +
                          " pt, 615 au plus pour que ses éléments restent lisibles ; coupez le script en " +
                          std::to_string(parts) + " au moins, par exemple un par sous-arbre de la racine " +
                          std::to_string(x->e) + "\n");
        } else {
            EXPECT_TRUE(second.starts_with("\\pgfkeysifdefined")) << second;
        }
        vider(&x);
    }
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
        const noeud_s *touched[] = {x};
        const std::string svg = written_by([&](std::FILE *f) {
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
    const std::string empty = written_by([](std::FILE *f) { ecrire_svg(f, nullptr, "Affichage (vider)"); });
    EXPECT_NE(empty.find(">(arbre vide)</text>"), std::string::npos);
    EXPECT_NE(empty.find("<desc>Arbre vide.</desc>"), std::string::npos);
}

// The description counts its nodes in French: one node in the singular.
TEST_F(TreeTest, SvgDescriptionCountsItsNodes)
{
    inserer(&x, 5);
    const auto desc = [this] {
        const std::string svg = written_by([this](std::FILE *f) { ecrire_svg(f, x, "Affichage"); });
        const std::size_t from = svg.find("<desc>") + 6;
        return svg.substr(from, svg.find("</desc>") - from);
    };
    EXPECT_EQ(desc(), "Arbre binaire de recherche de 1 nœud, racine 5. 5 : gauche aucun, droite aucun.");
    inserer(&x, 2);
    EXPECT_EQ(
        desc(),
        "Arbre binaire de recherche de 2 nœuds, racine 5. 5 : gauche 2, droite aucun. 2 : gauche aucun, "
        "droite aucun.");
}

// An XML element: its name, its attributes, its children and its text.
struct Element {
    std::string name;
    std::map<std::string, std::string> attributes;
    std::vector<std::unique_ptr<Element>> children;
    std::string text;

    const std::string &at(const std::string &attribute) const
    {
        static const std::string none = "(none)";
        const auto a = attributes.find(attribute);
        return a == attributes.end() ? none : a->second;
    }
    long number(const std::string &attribute) const { return std::stol(at(attribute)); }
};

// A strict reader of the XML that ecrire_svg writes: the declaration, then
// one element; tags that nest and close, each attribute once and quoted,
// the five predefined entities alone. Sets error on the first fault.
class XmlReader {
public:
    explicit XmlReader(std::string s) : s_(std::move(s)) {}

    std::unique_ptr<Element> document()
    {
        if (s_.compare(0, 6, "<?xml ") != 0 || s_.find("?>") == std::string::npos)
            return fail("no XML declaration");
        at_ = s_.find("?>") + 2;
        skip_blanks();
        auto root = element();
        skip_blanks();
        if (root && at_ != s_.size())
            return fail("text after the root");
        return root;
    }
    std::string error;

private:
    std::string s_;
    std::size_t at_ = 0;

    std::nullptr_t fail(const std::string &why)
    {
        if (error.empty())
            error = why + " at " + std::to_string(at_);
        return nullptr;
    }
    void skip_blanks()
    {
        while (at_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[at_])) != 0)
            at_++;
    }
    std::string name()
    {
        const std::size_t from = at_;
        while (at_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[at_])) != 0 || s_[at_] == '-' ||
                                   s_[at_] == ':' || s_[at_] == '_'))
            at_++;
        return s_.substr(from, at_ - from);
    }
    // Character data up to stop, its entities replaced; false on a bare
    // '<' or '&', or an unknown entity.
    bool characters(char stop, std::string &out)
    {
        static const std::pair<const char *, char> entities[] = {
            {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
        while (at_ < s_.size() && s_[at_] != stop) {
            if (s_[at_] == '<')
                return false;
            if (s_[at_] != '&') {
                out += s_[at_++];
                continue;
            }
            bool known = false;
            for (const auto &[entity, c] : entities)
                if (s_.compare(at_, std::strlen(entity), entity) == 0) {
                    out += c;
                    at_ += std::strlen(entity);
                    known = true;
                    break;
                }
            if (!known)
                return false;
        }
        return at_ < s_.size();
    }
    std::unique_ptr<Element> element()
    {
        if (s_[at_] != '<')
            return fail("no element");
        at_++;
        auto e = std::make_unique<Element>();
        e->name = name();
        if (e->name.empty())
            return fail("no element name");
        for (;;) {
            const std::size_t before = at_;
            skip_blanks();
            if (s_.compare(at_, 2, "/>") == 0) {
                at_ += 2;
                return e;
            }
            if (s_[at_] == '>')
                break;
            if (at_ == before)
                return fail("no blank before an attribute");
            const std::string attribute = name();
            if (attribute.empty() || s_.compare(at_, 2, "=\"") != 0)
                return fail("an attribute without a quoted value");
            at_ += 2;
            std::string value;
            if (!characters('"', value))
                return fail("a bad attribute value");
            at_++;
            if (!e->attributes.emplace(attribute, value).second)
                return fail("an attribute twice: " + attribute);
        }
        at_++;
        for (;;) {
            if (!characters('<', e->text))
                return fail("bad character data in " + e->name);
            if (s_.compare(at_, 2, "</") == 0) {
                at_ += 2;
                if (name() != e->name || s_[at_] != '>')
                    return fail("an end tag that is not " + e->name + "'s");
                at_++;
                return e;
            }
            auto child = element();
            if (!child)
                return nullptr;
            e->children.push_back(std::move(child));
        }
    }
};

// The elements below e named name, in document order.
void find_all(const Element &e, const std::string &name, std::vector<const Element *> &found)
{
    for (const auto &c : e.children) {
        if (c->name == name)
            found.push_back(c.get());
        find_all(*c, name, found);
    }
}

// The SVG's geometry is the layout's: 5 pixels a half character, 60 a row,
// boxes 28 high, a margin of 10 all round. Each box is centred on its place,
// as wide as the layout says, inside the picture; each link joins its
// parent's centre to its child's, under the boxes; the touched nodes alone
// are shaded, thick and bold.
TEST_F(TreeTest, SvgDrawsTheLayout)
{
    const long step = 5;
    const long row = 60;
    const long box_height = 28;
    const long margin = 10;
    auto check = [&](const noeud_s *const *touched, std::size_t nb, const std::string &where) {
        const std::string svg = written_by([&](std::FILE *f) {
            ecrire_svg(f, x, "Affichage", {touched, nb});
        });
        XmlReader reader(svg);
        const std::unique_ptr<Element> root = reader.document();
        ASSERT_TRUE(root) << where << ": " << reader.error << "\n" << svg;
        const int n = cardinal(x);
        std::vector<place_s> places(static_cast<std::size_t>(n));
        const long width = margin * 2 + disposer(x, places.data()) * step;
        const long height = margin * 2 + box_height + (hauteur(x) - 1) * row;
        EXPECT_EQ(root->name, "svg");
        EXPECT_EQ(root->number("width"), width) << where;
        EXPECT_EQ(root->number("height"), height) << where;
        EXPECT_EQ(root->at("viewBox"), "0 0 " + std::to_string(width) + " " + std::to_string(height));
        std::vector<const Element *> groups;
        std::vector<const Element *> lines;
        find_all(*root, "g", groups);
        find_all(*root, "line", lines);
        std::map<element_t, std::pair<long, long>> centre;
        std::size_t nodes = 0;
        for (const Element *g : groups) {
            if (g->at("class").rfind("noeud", 0) != 0)
                continue;
            const place_s &p = places[nodes++];
            const element_t e = p.x->e;
            const std::string node = where + " node " + std::to_string(e);
            EXPECT_EQ(g->number("data-element"), e) << node;
            const long cx = margin + p.abscisse * step;
            const long cy = margin + box_height / 2 + p.niveau * row;
            centre[e] = {cx, cy};
            EXPECT_EQ(g->at("transform"), "translate(" + std::to_string(cx) + " " + std::to_string(cy) + ")")
                << node;
            ASSERT_EQ(g->children.size(), 2U) << node;
            const Element &rect = *g->children[0];
            const Element &text = *g->children[1];
            ASSERT_EQ(rect.name, "rect");
            const long w = p.largeur * step;
            EXPECT_EQ(rect.number("width"), w) << node;
            EXPECT_EQ(rect.number("height"), box_height) << node;
            EXPECT_EQ(rect.number("x"), -w / 2) << node;
            EXPECT_EQ(rect.number("y"), -box_height / 2) << node;
            EXPECT_GE(cx - w / 2, margin) << node;
            EXPECT_LE(cx - w / 2 + w, width - margin) << node;
            EXPECT_LE(cy + box_height / 2, height - margin) << node;
            EXPECT_EQ(text.text, std::to_string(e)) << node;
            bool is_touched = false;
            for (std::size_t i = 0; i < nb; i++)
                is_touched = is_touched || touched[i] == p.x;
            EXPECT_EQ(g->at("class"), is_touched ? "noeud touche" : "noeud") << node;
            EXPECT_EQ(rect.at("fill"), is_touched ? "#ffd966" : "white") << node;
            EXPECT_EQ(rect.at("stroke-width"), is_touched ? "3.5" : "(none)") << node;
            EXPECT_EQ(text.at("font-weight"), is_touched ? "bold" : "(none)") << node;
        }
        EXPECT_EQ(nodes, places.size()) << where;
        ASSERT_EQ(lines.size(), places.empty() ? 0 : places.size() - 1) << where;
        for (std::size_t i = 1; i < places.size(); i++) {
            const Element &l = *lines[i - 1];
            const element_t parent = places[static_cast<std::size_t>(places[i].parent)].x->e;
            const element_t child = places[i].x->e;
            EXPECT_EQ(l.number("data-parent"), parent) << where;
            EXPECT_EQ(l.number("data-enfant"), child) << where;
            EXPECT_EQ(std::make_pair(l.number("x1"), l.number("y1")), centre[parent])
                << where << " " << child;
            EXPECT_EQ(std::make_pair(l.number("x2"), l.number("y2")), centre[child]) << where << " " << child;
        }
    };
    // The tree of -d's example, whose numbers are known: 140 by 168, the
    // link 8-3 from x 80 to x 50.
    build({8, 3, 10, 1});
    const auto path = nodes_of(x, {8, 3});
    check(path.data(), 2, "8 3 10 1");
    const std::string svg = written_by([&](std::FILE *f) { ecrire_svg(f, x, "Affichage"); });
    EXPECT_NE(svg.find(R"(width="140" height="168")"), std::string::npos);
    EXPECT_NE(svg.find(R"(data-parent="8" data-enfant="3" x1="80" y1="24" x2="50" y2="84")"),
              std::string::npos);
    vider(&x);
    std::mt19937 gen(11);
    for (int tree = 0; tree < 50; tree++) {
        std::vector<element_t> touched;
        for (int i = 0, n = 1 + static_cast<int>(gen() % 40); i < n; i++) {
            const auto a = static_cast<element_t>(gen() % 2000) - 1000;
            inserer(&x, a);
            if (gen() % 3 == 0)
                touched.push_back(a);
        }
        const auto nodes = nodes_of(x, touched);
        check(nodes.data(), nodes.size(), "tree " + std::to_string(tree));
        vider(&x);
    }
}

// The reader refuses what is not well-formed XML.
TEST(Figure, TheXmlReaderRefusesMalformedXml)
{
    const std::string head = "<?xml version=\"1.0\"?>\n";
    const std::string bad[] = {"<svg/>",
                               head + "<svg><g></svg>",
                               head + "<svg a=1/>",
                               head + R"(<svg a="1" a="2"/>)",
                               head + R"(<svg a="1"b="2"/>)",
                               head + "<svg>&nbsp;</svg>",
                               head + "<svg>a & b</svg>",
                               head + "<svg/><svg/>",
                               head + "<svg>"};
    for (const std::string &text : bad) {
        XmlReader reader(text);
        EXPECT_FALSE(reader.document()) << text;
        EXPECT_NE(reader.error, "") << text;
    }
    XmlReader good(head + R"(<svg a="&lt;&amp;"><t>x &gt; y</t></svg>)");
    const std::unique_ptr<Element> root = good.document();
    ASSERT_TRUE(root) << good.error;
    EXPECT_EQ(root->at("a"), "<&");
    EXPECT_EQ(root->children.at(0)->text, "x > y");
}

} // namespace
