// The module's steps, as arbre-script --pas and the page hear them: on
// random scripts, each step against the tree the test builds beside them.
#include "script.h"
#include "support.h"

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <tuple>

namespace {

// The lines of src/tree.cpp, the first at 1.
const std::vector<std::string> source = [] {
    std::vector<std::string> v{""};
    std::istringstream lines_of_file(read_file(ARBREB_SOURCE_DIR "/src/tree.cpp"));
    for (std::string line; std::getline(lines_of_file, line);)
        v.push_back(line);
    return v;
}();

// The number of the one line that holds fragment.
int line_of(const std::string &fragment)
{
    int found = 0;
    for (std::size_t k = 1; k < source.size(); k++)
        if (source[k].find(fragment) != std::string::npos) {
            EXPECT_EQ(found, 0) << fragment << " is on two lines";
            found = static_cast<int>(k);
        }
    EXPECT_NE(found, 0) << fragment;
    return found;
}

// The lines of a function's definition, to its closing brace.
std::pair<int, int> lines_of(const std::string &function)
{
    const std::regex definition("^[a-z_]+ \\*?" + function + "\\(");
    for (std::size_t k = 1; k < source.size(); k++)
        if (std::regex_search(source[k], definition)) {
            std::size_t end = k;
            while (source[end] != "}")
                end++;
            return {static_cast<int>(k), static_cast<int>(end)};
        }
    ADD_FAILURE() << function;
    return {0, 0};
}

// The number of the one line of function that holds fragment.
int line_in(const std::string &function, const std::string &fragment)
{
    const auto [first, last] = lines_of(function);
    int found = 0;
    for (int k = first; k <= last; k++)
        if (source[static_cast<std::size_t>(k)].find(fragment) != std::string::npos) {
            EXPECT_EQ(found, 0) << fragment << " is on two lines of " << function;
            found = k;
        }
    EXPECT_NE(found, 0) << fragment << " in " << function;
    return found;
}

// The line where rechercher gives up: the return under its test of an
// empty tree.
int failed_search_line()
{
    const int line = line_in("rechercher", "if (x == nullptr)") + 1;
    EXPECT_NE(source.at(static_cast<std::size_t>(line)).find("return REND(x);"), std::string::npos);
    return line;
}

struct Step {
    std::string file;
    int line;
    std::optional<element_t> at;
    std::string text;
};

struct Traced {
    std::string out;   // without the steps
    std::string steps; // as written
    std::vector<Step> parsed;
    int status;
};

// What text writes on standard output when the interpreter runs it with o,
// its problems set aside; its status in *status.
std::string run(const std::string &text, options_script o = {}, int *status = nullptr)
{
    std::FILE *in = std::tmpfile();
    std::fputs(text.c_str(), in);
    std::rewind(in);
    std::FILE *problems = std::tmpfile();
    o.problemes = problems;
    int s = 0;
    std::string out = capture_stdout([&] { s = executer_script(in, "pas", o); });
    std::fclose(in);
    std::fclose(problems);
    if (status != nullptr)
        *status = s;
    return out;
}

// Runs text in the interpreter with --pas line.
Traced with_steps(const std::string &text, long line)
{
    options_script o;
    o.ligne_pas = line;
    Traced t;
    const std::string all = run(text, o, &t.status);
    const std::string head = "Pas de la ligne " + std::to_string(line) + ": ";
    std::size_t at = all.find(head);
    if (at == std::string::npos) {
        t.out = all;
        return t;
    }
    std::size_t end = all.find('\n', at) + 1;
    const std::regex step(R"(  ([a-z_.]+):(\d+) \[(-?\d*)\] (.*))");
    for (std::size_t next; end < all.size() && all.compare(end, 2, "  ") == 0; end = next) {
        next = all.find('\n', end) + 1;
        const std::string l = all.substr(end, next - end - 1);
        std::smatch m;
        if (!std::regex_match(l, m, step))
            break;
        t.parsed.push_back(
            {m[1], std::stoi(m[2]), m[3].length() > 0 ? std::optional(std::stoi(m[3])) : std::nullopt, m[4]});
    }
    t.steps = all.substr(at, end - at);
    t.out = all.substr(0, at) + all.substr(end);
    return t;
}

// The page's JSON lines for line of text, on an AVL if avl.
std::vector<std::string> page_steps(const std::string &text, long line, bool avl = false)
{
    std::FILE *json = std::tmpfile();
    options_script o;
    o.avl = avl;
    o.ligne_suivie = line;
    o.pas = json;
    run(text, o);
    std::rewind(json);
    std::vector<std::string> v(1);
    for (int c; (c = std::fgetc(json)) != EOF;)
        if (c == '\n')
            v.emplace_back();
        else
            v.back() += static_cast<char>(c);
    std::fclose(json);
    v.pop_back();
    return v;
}

// A field of a JSON line, as written.
std::string field(const std::string &object, const std::string &name)
{
    const std::size_t at = object.find("\"" + name + "\":");
    if (at == std::string::npos)
        return "";
    const std::size_t start = at + name.size() + 3;
    std::size_t end = start;
    for (int depth = 0, quoted = 0; end < object.size(); end++) {
        const char c = object[end];
        if (quoted != 0) {
            if (c == '\\')
                end++;
            else if (c == '"')
                quoted = 0;
        } else if (c == '"') {
            quoted = 1;
        } else if (c == '[' || c == '{') {
            depth++;
        } else if (c == ']' || c == '}') {
            if (depth == 0)
                break;
            depth--;
        } else if (c == ',' && depth == 0) {
            break;
        }
    }
    return object.substr(start, end - start);
}

// The strings of a JSON field: its one string, or those of its list.
std::vector<std::string> strings(const std::string &value)
{
    std::vector<std::string> v;
    const std::regex string(R"re("((\\.|[^"\\])*)")re");
    for (auto it = std::sregex_iterator(value.begin(), value.end(), string); it != std::sregex_iterator();
         ++it)
        v.push_back((*it)[1]);
    return v;
}

// A field holding an identity: 0 for null.
long identity(const std::string &object, const std::string &name)
{
    const std::string v = field(object, name);
    EXPECT_FALSE(v.empty()) << name << " in " << object;
    return v.empty() || v == "null" ? 0 : std::stol(v);
}

// The rows of integers of a list of lists, "[[1,2],[3,4]]", each of width
// numbers; false if it is not one.
bool rows(const std::string &value, std::size_t width, std::vector<std::vector<long>> &v)
{
    v.clear();
    std::size_t at = 0;
    const auto take = [&](char c) {
        if (at < value.size() && value[at] == c) {
            at++;
            return true;
        }
        return false;
    };
    if (!take('['))
        return false;
    if (take(']'))
        return at == value.size();
    do {
        if (!take('['))
            return false;
        std::vector<long> row;
        do {
            std::size_t used = 0;
            try {
                row.push_back(std::stol(value.substr(at, 24), &used));
            } catch (const std::exception &) {
                return false;
            }
            at += used;
        } while (take(','));
        if (!take(']') || row.size() != width)
            return false;
        v.push_back(row);
    } while (take(','));
    return take(']') && at == value.size();
}

// A place of the tree of a step: [id,e,parent,niveau,largeur,abscisse].
struct Place {
    long id, e, parent, niveau, width, abscisse;
};

struct Drawing {
    long width = 0;
    std::vector<Place> places;
};

// The tree of an "arbre" field; none if the field is missing or null.
std::optional<Drawing> drawing(const std::string &value)
{
    if (value.empty() || value == "null")
        return std::nullopt;
    const std::string noeuds = field(value, "noeuds");
    std::vector<std::vector<long>> v;
    const std::string largeur = field(value, "largeur");
    const bool well_formed = value.starts_with(R"({"largeur":)") && !largeur.empty() &&
                             value == R"({"largeur":)" + largeur + R"(,"noeuds":)" + noeuds + "}" &&
                             rows(noeuds, 6, v);
    EXPECT_TRUE(well_formed) << value.substr(0, 200);
    if (!well_formed)
        return std::nullopt;
    Drawing d;
    d.width = std::stol(largeur);
    for (const std::vector<long> &r : v)
        d.places.push_back({r[0], r[1], r[2], r[3], r[4], r[5]});
    return d;
}

// A step of the page's stream, with the file, function and calls in
// progress that it inherits from the steps before it.
struct Heard {
    std::string raw;
    std::string genre;
    std::string function;
    std::vector<std::string> pile;
    long id; // its record, 0 for none
    std::optional<element_t> e;
    std::string recit;
    std::optional<Drawing> tree; // when it has a tree
    bool has_arbre;              // when it has an arbre field at all
    std::vector<long> waiting;   // the identities of attente
};

std::vector<Heard> heard(const std::vector<std::string> &lines)
{
    std::vector<Heard> v;
    std::string function;
    std::vector<std::string> pile;
    for (const std::string &l : lines) {
        if (l.starts_with(R"({"coupe":)"))
            continue;
        Heard h;
        h.raw = l;
        h.genre = strings(field(l, "genre")).at(0);
        if (!field(l, "fonction").empty())
            function = strings(field(l, "fonction")).at(0);
        if (!field(l, "pile").empty())
            pile = strings(field(l, "pile"));
        h.function = function;
        h.pile = pile;
        h.id = identity(l, "noeud");
        const std::string e = field(l, "element");
        h.e = e == "null" ? std::nullopt : std::optional(std::stoi(e));
        h.recit = strings(field(l, "recit")).at(0);
        h.has_arbre = !field(l, "arbre").empty();
        h.tree = drawing(field(l, "arbre"));
        std::vector<std::vector<long>> w;
        if (h.has_arbre) {
            EXPECT_TRUE(rows(field(l, "attente"), 2, w)) << l;
        }
        for (const std::vector<long> &r : w)
            h.waiting.push_back(r[0]);
        v.push_back(h);
    }
    return v;
}

// The page's steps of line of text, heard.
std::vector<Heard> heard(const std::string &text, long line)
{
    return heard(page_steps(text, line));
}

// What the test's tree should look like in an arbre: each node's element,
// its parent's index and its depth, in pre-order.
using Shape = std::vector<std::array<long, 3>>;

void shape_of(ab_t x, long parent, long depth, Shape &v)
{
    if (x == nullptr)
        return;
    const long at = static_cast<long>(v.size());
    v.push_back({x->e, parent, depth});
    shape_of(x->gauche, at, depth + 1, v);
    shape_of(x->droite, at, depth + 1, v);
}

Shape shape_of(ab_t x)
{
    Shape v;
    shape_of(x, -1, 0, v);
    return v;
}

Shape shape_of(const Drawing &d)
{
    Shape v;
    for (const Place &p : d.places)
        v.push_back({p.e, p.parent, p.niveau});
    return v;
}

// The elements at the steps of lines [first, last], in order.
std::vector<std::optional<element_t>> at_lines(const std::vector<Step> &steps, int first, int last)
{
    std::vector<std::optional<element_t>> v;
    for (const Step &s : steps)
        if (s.line >= first && s.line <= last)
            v.push_back(s.at);
    return v;
}

std::vector<std::optional<element_t>> at_line(const std::vector<Step> &steps, int line)
{
    return at_lines(steps, line, line);
}

std::vector<std::optional<element_t>> at_function(const std::vector<Step> &steps, const std::string &function)
{
    const auto [first, last] = lines_of(function);
    return at_lines(steps, first, last);
}

// What the steps should name, worked out on the tree by the test alone.
using Nodes = std::vector<std::optional<element_t>>;

Nodes search_path(ab_t x, element_t a)
{
    Nodes v;
    for (; x != nullptr; x = a < x->e ? x->gauche : x->droite) {
        v.push_back(x->e);
        if (a == x->e)
            break;
    }
    return v;
}

void walk(ab_t x, const std::string &order, Nodes &v)
{
    if (x == nullptr)
        return;
    if (order == "prefixe")
        v.push_back(x->e);
    walk(x->gauche, order, v);
    if (order == "infixe")
        v.push_back(x->e);
    walk(x->droite, order, v);
    if (order == "postfixe")
        v.push_back(x->e);
}

Nodes level_order(ab_t x)
{
    Nodes v;
    std::vector<ab_t> level = {x};
    while (!level.empty() && level[0] != nullptr) {
        std::vector<ab_t> next;
        for (ab_t n : level) {
            v.push_back(n->e);
            for (ab_t c : {n->gauche, n->droite})
                if (c != nullptr)
                    next.push_back(c);
        }
        level = next;
    }
    return v;
}

// From x along one side to the end.
Nodes chain(ab_t x, bool left)
{
    Nodes v;
    for (; x != nullptr; x = left ? x->gauche : x->droite)
        v.push_back(x->e);
    return v;
}

ab_t find(ab_t x, element_t a)
{
    while (x != nullptr && x->e != a)
        x = a < x->e ? x->gauche : x->droite;
    return x;
}

// The nodes that the predecessor of y reaches, y first: down the left
// subtree's right side, or up while coming from the left, and the answer.
Nodes predecessor_walk(ab_t y)
{
    if (y->gauche != nullptr) {
        Nodes v = {y->e};
        const Nodes c = chain(y->gauche, false);
        v.insert(v.end(), c.begin(), c.end());
        return v;
    }
    Nodes v = {y->e};
    for (; y->parent != nullptr && y == y->parent->gauche; y = y->parent)
        v.push_back(y->parent->e);
    v.push_back(y->parent != nullptr ? std::optional(y->parent->e) : std::nullopt);
    return v;
}

Nodes without_repeats(Nodes v)
{
    v.erase(std::unique(v.begin(), v.end()), v.end());
    return v;
}

class Steps : public TreeTest {
protected:
    // x cleared, then n keys of 0 to 39 drawn by g inserted into it and
    // kept in keys: the line "inserer ..." that inserts them.
    std::string grow(std::mt19937 &g, int n, std::vector<element_t> &keys)
    {
        vider(&x);
        std::string text = "inserer";
        for (int i = 0; i < n; i++) {
            keys.push_back(static_cast<element_t>(g() % 40));
            inserer(&x, keys.back());
            text.append(" ").append(std::to_string(keys.back()));
        }
        return text;
    }
};

// A few hundred random trees, each asked one command whose steps are
// checked against the tree.
TEST_F(Steps, NameWhatEachOperationDoesOnRandomTrees)
{
    const int compare_search = line_of("switch (comparer(a, COMPARE(x, a)->e))");
    const int compare_insert = line_of("cote = SOIT(cote, comparer(a, COMPARE(y, a)->e));");
    const int descend = line_of("y = SOIT(y, cote == 1 ? VERS(y, gauche) : VERS(y, droite))");
    const int failed_search = failed_search_line();
    const int new_parent = line_of("LIEN(x, parent) = parent;");
    const int hung_left = line_of("LIEN(parent, gauche) = x;");
    const int hung_right = line_of("LIEN(parent, droite) = x;");
    const int copied = line_of("COPIE(y) = z->e;");
    const int child_parent = line_of("LIEN(z, parent) = y->parent;");
    const int root_replaced = line_of("RACINE(px) = z;");
    const int left_replaced = line_of("LIEN(y->parent, gauche) = z;");
    const int right_replaced = line_of("LIEN(y->parent, droite) = z;");
    const std::string commands[] = {"rechercher",
                                    "chemin",
                                    "inserer",
                                    "supprimer",
                                    "parcours_infixe",
                                    "parcours_prefixe",
                                    "parcours_postfixe",
                                    "parcours_largeur",
                                    "minimum",
                                    "maximum",
                                    "predecesseur"};
    std::mt19937 g(20261222);
    int two_children = 0;
    int misses = 0;
    int new_elements = 0;
    for (int trial = 0; trial < 440; trial++) {
        std::vector<element_t> keys;
        std::string text = grow(g, 1 + static_cast<int>(g() % 25), keys);
        const std::string command = commands[static_cast<std::size_t>(trial) % std::size(commands)];
        // Half the searches miss; the removals and predecessors hit.
        const bool hit = command == "supprimer" || command == "predecesseur" || g() % 2 == 0;
        const element_t a = hit ? keys[g() % keys.size()] : static_cast<element_t>(40 + g() % 5);
        const bool takes_element = command == "rechercher" || command == "chemin" || command == "inserer" ||
                                   command == "supprimer" || command == "predecesseur";
        std::string line = command;
        if (takes_element)
            line.append(" ").append(std::to_string(a));
        text += "\n" + line + "\n";
        SCOPED_TRACE(text);

        const Traced t = with_steps(text, 2);
        ASSERT_FALSE(t.parsed.empty());
        EXPECT_EQ(t.status, 0);
        // Nothing else changes, and each step shows its own line.
        EXPECT_EQ(t.out, run(text));
        EXPECT_EQ(t.steps.substr(0, t.steps.find('\n')), "Pas de la ligne 2: " + line);
        for (const Step &s : t.parsed) {
            EXPECT_EQ(s.file, "tree.cpp");
            ASSERT_LT(static_cast<std::size_t>(s.line), source.size());
            const std::string &l = source[static_cast<std::size_t>(s.line)];
            EXPECT_EQ(s.text, l.substr(l.find_first_not_of(" \t")));
        }

        ab_t y = find(x, a);
        const Nodes path = search_path(x, a);
        if (command == "inserer") {
            EXPECT_EQ(at_line(t.parsed, compare_insert), path);
            // Each move names the node reached, none past the last.
            Nodes reached(path.begin() + 1, path.end());
            if (y == nullptr)
                reached.emplace_back();
            EXPECT_EQ(at_line(t.parsed, descend), reached);
            // A new node gets its parent, then hangs on the side compared to;
            // a link names its lower end, the new node.
            const bool left = y == nullptr && a < find(x, *path.back())->e;
            new_elements += y == nullptr ? 1 : 0;
            EXPECT_EQ(at_line(t.parsed, new_parent), y == nullptr ? Nodes{a} : Nodes{});
            EXPECT_EQ(at_line(t.parsed, hung_left), left ? Nodes{a} : Nodes{});
            EXPECT_EQ(at_line(t.parsed, hung_right), y == nullptr && !left ? Nodes{a} : Nodes{});
        } else if (takes_element) {
            EXPECT_EQ(at_line(t.parsed, compare_search), path);
            // A search that finds nothing returns the empty tree it reached.
            if (y == nullptr) {
                misses++;
                EXPECT_EQ(at_line(t.parsed, failed_search), Nodes{std::nullopt});
                EXPECT_EQ(t.parsed.back().line, failed_search);
            } else {
                EXPECT_EQ(at_line(t.parsed, failed_search), Nodes{});
            }
        }
        if (command.starts_with("parcours_")) {
            const std::string order = command.substr(9);
            Nodes expected;
            if (order == "largeur")
                expected = level_order(x);
            else
                walk(x, order, expected);
            const std::string function = order == "largeur" ? "parcours_niveau" : command;
            const auto [first, last] = lines_of(function);
            Nodes written;
            for (const Step &s : t.parsed)
                if (s.line >= first && s.line <= last && s.text.find("ECRIT(") != std::string::npos)
                    written.push_back(s.at);
            EXPECT_EQ(written, expected);
        }
        if (command == "minimum" || command == "maximum") {
            EXPECT_EQ(at_function(t.parsed, command), chain(x, command == "minimum"));
        }
        if (command == "predecesseur") {
            Nodes walked = at_function(t.parsed, "predecesseur");
            const Nodes down = at_function(t.parsed, "maximum");
            walked.insert(walked.end(), down.begin(), down.end());
            EXPECT_EQ(without_repeats(walked), predecessor_walk(y));
        }
        if (command == "supprimer") {
            const Nodes freed = at_line(t.parsed, line_of("std::free(LIBERE(y));"));
            // The record that goes: y, or its predecessor, whose element y
            // takes.
            ab_t gone = y;
            if (y->gauche != nullptr && y->droite != nullptr) {
                two_children++;
                const Nodes down = chain(y->gauche, false);
                EXPECT_EQ(at_function(t.parsed, "maximum"), down);
                EXPECT_EQ(freed, Nodes{down.back()});
                EXPECT_EQ(at_line(t.parsed, copied), Nodes{down.back()});
                gone = find(y->gauche, *down.back());
            } else {
                EXPECT_EQ(freed, Nodes{a});
                EXPECT_EQ(at_line(t.parsed, copied), Nodes{});
            }
            // Its one child, if any, gets its parent, then takes its place.
            const ab_t z = gone->gauche != nullptr ? gone->gauche : gone->droite;
            const Nodes child = {z != nullptr ? std::optional(z->e) : std::nullopt};
            EXPECT_EQ(at_line(t.parsed, child_parent), z != nullptr ? child : Nodes{});
            const bool at_root = gone->parent == nullptr;
            const bool on_left = !at_root && gone == gone->parent->gauche;
            EXPECT_EQ(at_line(t.parsed, root_replaced), at_root ? child : Nodes{});
            EXPECT_EQ(at_line(t.parsed, left_replaced), on_left ? child : Nodes{});
            EXPECT_EQ(at_line(t.parsed, right_replaced), !at_root && !on_left ? child : Nodes{});
        }
    }
    EXPECT_GT(misses, 5);
    EXPECT_GT(new_elements, 5);
    EXPECT_GT(two_children, 5);
}

// The page hears the same steps as --pas, one JSON object a line, with
// the fields of its kind.
TEST(PageSteps, AreTheStepsOfPas)
{
    const std::string text = "inserer 8 3 10 1 6 4 7\nsupprimer 3\nparcours_prefixe\nrotation_gauche 8\n"
                             "rechercher 5\nsupprimer 8\nvider\n";
    const std::map<std::string, std::string> kind_fields = {
        {"compare", R"re(,"a":-?\d+,"cote":(-1|0|1))re"},
        {"va", R"re((,"depuis":(null|\d+),"champ":"(gauche|droite|parent)")?)re"},
        {"cree", ""},
        {"lien", R"re(,"depuis":(null|\d+),"champ":"(gauche|droite|parent|racine)","cible":(null|\d+))re"},
        {"copie", R"re(,"valeur":-?\d+,"ancien":-?\d+)re"},
        {"libere", ""},
        {"ecrit", ""},
        {"rend", R"re(,"rendu":(null|\d+))re"},
        {"appel", R"re((,"champ":"(gauche|droite)")?,"appele":"[a-z_]+","argument":(null|\d+))re"},
    };
    std::set<std::string> kinds_heard;
    for (long line = 1; line <= 7; line++) {
        std::vector<Step> heard_steps;
        int drawings = 0;
        for (std::string l : page_steps(text, line)) {
            const std::string genre = strings(field(l, "genre")).at(0);
            ASSERT_TRUE(kind_fields.contains(genre)) << l;
            kinds_heard.insert(genre);
            // The tree last, if any, taken off before the rest is matched:
            // std::regex recurses on each of its characters.
            const std::size_t tree = l.find(R"(,"arbre":)");
            if (tree != std::string::npos) {
                const std::string arbre = field(l, "arbre");
                EXPECT_TRUE(arbre == "null" || drawing(arbre).has_value()) << arbre;
                const std::string rest = l.substr(tree + 9 + arbre.size());
                EXPECT_EQ(rest, R"(,"attente":)" + field(l, "attente") + "}");
                l.erase(tree);
                l += '}';
                drawings++;
                // The first step's tree, then one after each change.
                if (!heard_steps.empty()) {
                    EXPECT_TRUE(genre == "cree" || genre == "lien" || genre == "copie" || genre == "libere")
                        << l;
                }
            }
            const std::regex object(
                R"re(\{"genre":"[a-z]+"(,"fichier":"tree\.cpp")?(,"fonction":"[a-z_]+")?,"ligne":(\d+),"noeud":(null|\d+),"element":(null|-?\d+))re" +
                kind_fields.at(genre) +
                R"re((,"pile":\[("[^"]*"(,"[^"]*")*)?\],"profondeur":\d+)?(,"variables":\[(\{[^{}]*\}(,\{[^{}]*\})*)?\])?,"recit":"[^"]+")re" +
                R"re((,"question":"[^"]+","choix":"(cote|noeud|sous-arbre|cas)")?)re" +
                R"re((,"repond":\d+,"reponse":("gauche"|"droite"|"[a-z]+-[a-z]+"|null|\d+),"regle":"[^"]+")?\})re");
            std::smatch m;
            ASSERT_TRUE(std::regex_match(l, m, object)) << l;
            // The file and the function come first, then when they change.
            if (heard_steps.empty()) {
                EXPECT_TRUE(m[1].matched && m[2].matched) << l;
                EXPECT_NE(tree, std::string::npos) << l;
            }
            // A record and its element come together; a link's field names
            // its lower end, and what is returned is the step's record.
            EXPECT_EQ(m[4] == "null", m[5] == "null") << l;
            if (genre == "rend") {
                EXPECT_EQ(field(l, "rendu"), m[4].str()) << l;
            }
            if (genre == "lien" && field(l, "champ") != R"("parent")") {
                EXPECT_EQ(field(l, "cible"), m[4].str()) << l;
            }
            heard_steps.push_back({"tree.cpp",
                                   std::stoi(m[3]),
                                   m[5] == "null" ? std::nullopt : std::optional(std::stoi(m[5])),
                                   ""});
        }
        const Traced t = with_steps(text, line);
        ASSERT_EQ(heard_steps.size(), t.parsed.size()) << line;
        for (std::size_t k = 0; k < heard_steps.size(); k++) {
            EXPECT_EQ(heard_steps[k].line, t.parsed[k].line) << line << ", step " << k;
            EXPECT_EQ(heard_steps[k].at, t.parsed[k].at) << line << ", step " << k;
        }
        EXPECT_GE(drawings, 1);
        EXPECT_LT(drawings, static_cast<int>(heard_steps.size()));
    }
    EXPECT_EQ(kinds_heard.size(), kind_fields.size());
}

// The variables of each step's call, as the page's stream carries them
// from step to step: "name=element" for a record, "name=nullptr", or
// "name=int"; "name=libéré" for a record released since.
std::vector<std::string> variables(const std::string &text, long line)
{
    std::vector<std::string> v;
    std::string last;
    for (const std::string &l : page_steps(text, line)) {
        const std::string list = field(l, "variables");
        if (!list.empty()) {
            last.clear();
            const std::regex one(
                R"re(\{"nom":"([a-z]+)",("valeur":(-?\d+)|"noeud":null|"noeud":\d+,"element":(-?\d+|null))\})re");
            for (auto it = std::sregex_iterator(list.begin(), list.end(), one); it != std::sregex_iterator();
                 ++it) {
                const std::smatch &m = *it;
                const std::string value = m[3].matched     ? m[3].str()
                                          : !m[4].matched  ? "nullptr"
                                          : m[4] == "null" ? "libéré"
                                                           : m[4].str();
                if (!last.empty())
                    last += ' ';
                last.append(m[1].str()).append("=").append(value);
            }
        }
        v.push_back(last);
    }
    return v;
}

TEST(PageSteps, CarryTheArgumentsAndLocalsOfTheStepsCall)
{
    const std::string text = "inserer 50 30 70 60\ninserer 35\nrotation_droite 50\npredecesseur 60\n";
    // inserer 35: y and parent go down, cote is each comparison's; the
    // call of nouveau_noeud has its own; x is the record made.
    const std::vector<std::string> insertion = {
        "a=35 y=50 parent=50",
        "a=35 y=50 parent=50 cote=1",
        "a=35 y=30 parent=30 cote=1",
        "a=35 y=30 parent=30 cote=-1",
        "a=35 y=nullptr parent=30 cote=-1",
        "a=35",
        "a=35 y=nullptr parent=30 cote=-1 x=35",
        "a=35 y=nullptr parent=30 cote=-1 x=35",
    };
    EXPECT_EQ(variables(text, 2), insertion);
    std::vector<long> depths;
    for (const std::string &l : page_steps(text, 2))
        depths.push_back(field(l, "profondeur").empty() ? depths.back() : std::stol(field(l, "profondeur")));
    EXPECT_EQ(depths, (std::vector<long>{1, 1, 1, 1, 1, 2, 1, 1}));
    // rotation_droite 50, after its search: y's element moves, tmp keeps it.
    const std::vector<std::string> rotation = variables(text, 3);
    ASSERT_GE(rotation.size(), 5U);
    EXPECT_EQ(rotation[2], "y=50");
    EXPECT_EQ(rotation[3], "y=30 x=30 tmp=50");
    EXPECT_EQ(rotation[4], "y=30 x=50 tmp=50");
    // predecesseur 60: its argument x climbs, and stays one variable.
    const std::vector<std::string> climb = variables(text, 4);
    ASSERT_FALSE(climb.empty());
    EXPECT_EQ(climb.back(), "x=70");
}

// The results that a call keeps from its calls are its locals: p, the size
// or height of the left subtree, and the walk's level p out of h.
TEST(PageSteps, CarryTheResultsThatACallKeeps)
{
    const std::string text = "inserer 50 30 20 35 70\ncardinal\nhauteur\nparcours_largeur\n";
    const struct {
        long line;
        std::string local;
        std::vector<std::string> steps;
    } cases[] = {
        {2, "p=", {"x=20 p=0", "x=30 p=1", "x=35 p=0", "x=50 p=3", "x=70 p=0"}},
        {3, "p=", {"x=20 p=0", "x=30 p=1", "x=35 p=0", "x=50 p=2", "x=70 p=0"}},
        {4, "h=", {"x=50 p=1 h=3", "x=50 p=2 h=3", "x=50 p=3 h=3"}},
    };
    for (const auto &c : cases) {
        std::vector<std::string> seen;
        for (const std::string &v : variables(text, c.line))
            if (v.find(c.local) != std::string::npos)
                seen.push_back(v);
        EXPECT_EQ(seen, c.steps) << c.line;
    }
}

// Each comparison gives the side that it sends a to: 1, left, when a is
// smaller than the node's element; -1, right, when larger; 0 when equal.
TEST(PageSteps, GiveTheSideOfEachComparison)
{
    const std::string text = "inserer 50 30 70 35 80\nchemin 35\nchemin 90\nsupprimer 30\ninserer 60\n";
    std::set<std::string> sides;
    for (long line = 1; line <= 5; line++)
        for (const std::string &l : page_steps(text, line)) {
            if (strings(field(l, "genre")).at(0) != "compare")
                continue;
            const int a = std::stoi(field(l, "a"));
            const int e = std::stoi(field(l, "element"));
            const std::string cote = field(l, "cote");
            EXPECT_EQ(cote, a < e ? "1" : a > e ? "-1" : "0") << l;
            sides.insert(cote);
        }
    EXPECT_EQ(sides, (std::set<std::string>{"-1", "0", "1"}));
}

} // namespace

namespace {

ProgramRun program(const std::vector<std::string> &arguments, const std::string &input = {})
{
    return run_program(ARBREB_SCRIPT_PROGRAM, arguments, {}, Stdout::captured, input);
}

// Wrong lines are refused before anything runs; a line past the end is
// found there.
TEST(PasOption, RefusesWhatIsNoLineOfTheScript)
{
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"-p"}, "ligne manquante "},
        {{"--pas", ""}, "ligne manquante "},
        {{"--pas", "0"}, "ligne invalide: 0 "},
        {{"-p", "-1"}, "ligne invalide: -1 "},
        {{"-p", "x"}, "ligne invalide: x "},
        {{"-p", "+-2"}, "ligne invalide: +-2 "},
        {{"-p", "2x"}, "ligne invalide: 2x "},
        {{"-p", "99999999999999999999"}, "ligne invalide: 99999999999999999999 "}};
    for (const auto &[arguments, why] : cases) {
        const ProgramRun r = program(arguments, "inserer 1\nafficher\n");
        EXPECT_TRUE(exited_with(r.status, 2)) << testing::PrintToString(arguments);
        EXPECT_EQ(r.out, "") << testing::PrintToString(arguments);
        EXPECT_EQ(r.err, "arbre-script: --pas: " + why + "(un numéro de ligne, de 1 à 2147483647)\n");
    }
    const ProgramRun past = program({"-p", "3"}, "inserer 2 1\nparcours_infixe\n");
    EXPECT_TRUE(exited_with(past.status, 2));
    EXPECT_EQ(past.out, " 1  2 fin du parcours \n");
    EXPECT_EQ(past.err, "-: --pas 3: le script n'a que 2 lignes\n");
    // French counts 0 and 1 as singular.
    for (const auto &[text, count] : {std::pair{"", "0 ligne"}, std::pair{"afficher\n", "1 ligne"}})
        EXPECT_EQ(program({"-p", "3"}, text).err,
                  std::string("-: --pas 3: le script n'a que ") + count + "\n");
}

// The heading names the line as written, without its comment; a line that
// calls nothing of the module has no step; -e and -d change nothing in the
// steps, from a file or standard input.
TEST(PasOption, HeadsEachLineAndGoesWithTheOtherOptions)
{
    const std::pair<std::string, std::string> lines[] = {
        {"  chemin 5   # la racine\t", "Pas de la ligne 2: chemin 5\n  tree.cpp:"},
        {"ecrire Etape #1  ", "Pas de la ligne 2: ecrire Etape #1\n"},
        {"# rien", "Pas de la ligne 2: \n"},
        {"cardinal", "cardinal: 1\nPas de la ligne 2: cardinal\n  tree.cpp:"},
    };
    for (const auto &[line, start] : lines) {
        const ProgramRun r = program({"-p", "2"}, "inserer 5\n" + line + "\nafficher\n");
        EXPECT_TRUE(exited_with(r.status, 0)) << line;
        const std::size_t at = r.out.find("Pas de la ligne");
        ASSERT_NE(at, std::string::npos) << line;
        EXPECT_NE(r.out.find(start), std::string::npos) << r.out;
        if (start.ends_with("\n")) {
            EXPECT_EQ(r.out.substr(at), start + "\nAffichage ***************************\n 5 \n") << line;
        }
    }
    const std::string lesson = read_file(ARBREB_SOURCE_DIR "/examples/removal_two_children.txt");
    // Its fifth line inserts ten elements, each drawn with -e and -d.
    const ProgramRun plain = program({"-p", "5", "-"}, lesson);
    const ProgramRun from_file =
        program({"--pas", "5", ARBREB_SOURCE_DIR "/examples/removal_two_children.txt"});
    EXPECT_EQ(from_file.out, plain.out);
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "arbre_pas_dessins";
    std::filesystem::remove_all(folder);
    const ProgramRun drawn = program({"-e", "-d", folder.string(), "-p", "5"}, lesson);
    const ProgramRun drawn_alone = program({"-e", "-d", folder.string()}, lesson);
    std::filesystem::remove_all(folder);
    const std::size_t at = plain.out.find("Pas de la ligne 5: inserer ");
    ASSERT_NE(at, std::string::npos);
    const std::string steps = plain.out.substr(at, plain.out.find("\n\n", at) - at);
    EXPECT_GT(std::count(steps.begin(), steps.end(), '\n'), 50) << steps;
    EXPECT_NE(drawn.out.find(steps), std::string::npos);
    EXPECT_EQ(drawn.out.size(), drawn_alone.out.size() + steps.size() + 1);
}

// The writes of a line and a search's failure, each shown where it is
// made, named by the node at its lower end: the links that set a parent,
// the root's handle, the elements that a rotation exchanges, and the empty
// tree that a failed search returns.
TEST(PasOption, ShowsEachWriteAndAFailedSearchsReturn)
{
    struct Expected {
        std::string function;
        std::string fragment;
        Nodes at;
    };
    struct Case {
        std::string script;
        std::vector<Expected> expected;
        std::string last; // the fragment of the last step, if it matters
    };
    const Nodes none = {std::nullopt};
    const std::string failed = "return REND(x);";
    const std::vector<Case> cases = {
        {"inserer 50 30 70 35\nrechercher 36\n", {{"rechercher", failed, none}}, failed},
        {"inserer 50 30\nchemin 20\n", {{"rechercher", failed, none}}, failed},
        {"inserer 50 30 70 35\nrechercher 35\n", {{"rechercher", failed, {}}}, ""},
        {"inserer 50 30 70\ninserer 35\n",
         {{"inserer", "LIEN(x, parent) = parent;", {35}},
          {"inserer", "LIEN(parent, droite) = x;", {35}},
          {"inserer", "LIEN(parent, gauche) = x;", {}},
          {"inserer", "RACINE(px) =", {}}},
         "LIEN(parent, droite) = x;"},
        {"inserer 50 30\ninserer 20\n",
         {{"inserer", "LIEN(x, parent) = parent;", {20}}, {"inserer", "LIEN(parent, gauche) = x;", {20}}},
         "LIEN(parent, gauche) = x;"},
        // The call, then the new root.
        {"inserer 5\n",
         {{"inserer", "RACINE(px) = APPEL(nouveau_noeud)(a);", {std::nullopt, 5}},
          {"inserer", "LIEN(x, parent) = parent;", {}}},
         "RACINE(px) = APPEL(nouveau_noeud)(a);"},
        {"inserer 50 30 70 20\nsupprimer 30\n",
         {{"supprimer", "LIEN(z, parent) = y->parent;", {20}},
          {"supprimer", "LIEN(y->parent, gauche) = z;", {20}},
          {"supprimer", "std::free(LIBERE(y));", {30}}},
         "std::free(LIBERE(y));"},
        {"inserer 50 70 60\nsupprimer 50\n",
         {{"supprimer", "LIEN(z, parent) = y->parent;", {70}}, {"supprimer", "RACINE(px) = z;", {70}}},
         "std::free(LIBERE(y));"},
        {"inserer 50 30\nsupprimer 30\n",
         {{"supprimer", "LIEN(z, parent) = y->parent;", {}},
          {"supprimer", "LIEN(y->parent, gauche) = z;", none}},
         "std::free(LIBERE(y));"},
        {"inserer 2 1 3\nvider\n",
         {{"vider", "RACINE(px) = nullptr;", {std::nullopt, std::nullopt, std::nullopt}}},
         "RACINE(px) = nullptr;"},
        {"inserer 50 30 70 20 40\nrotation_droite 50\n",
         {{"rotation_droite", "COPIE(y) = x->e;", {30}},
          {"rotation_droite", "COPIE(x) = tmp;", {50}},
          {"rotation_droite", "LIEN(y->gauche, parent) = y;", {20}},
          {"rotation_droite", "LIEN(x->droite, parent) = x;", {70}}},
         "LIEN(x->droite, parent) = x;"},
        {"inserer 4 2 6 3\nrotation_droite 4\n",
         {{"rotation_droite", "COPIE(x) = tmp;", {4}},
          {"rotation_droite", "LIEN(y, gauche) = x->gauche;", none},
          {"rotation_droite", "LIEN(y->gauche, parent) = y;", {}},
          {"rotation_droite", "LIEN(x->droite, parent) = x;", {6}}},
         "LIEN(x->droite, parent) = x;"},
        {"inserer 50 30 70 60 80\nrotation_gauche 50\n",
         {{"rotation_gauche", "COPIE(y) = x->e;", {70}},
          {"rotation_gauche", "COPIE(x) = tmp;", {50}},
          {"rotation_gauche", "LIEN(y->droite, parent) = y;", {80}},
          {"rotation_gauche", "LIEN(x->gauche, parent) = x;", {30}}},
         "LIEN(x->gauche, parent) = x;"},
        {"inserer 50 70\nrotation_gauche 50\n",
         {{"rotation_gauche", "COPIE(x) = tmp;", {50}},
          {"rotation_gauche", "LIEN(y->droite, parent) = y;", {}},
          {"rotation_gauche", "LIEN(x->gauche, parent) = x;", {}}},
         "LIEN(y, gauche) = x;"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.script);
        const long line = std::count(c.script.begin(), c.script.end(), '\n');
        const Traced t = with_steps(c.script, line);
        ASSERT_FALSE(t.parsed.empty());
        for (const Expected &e : c.expected) {
            const int l = e.fragment == failed ? failed_search_line() : line_in(e.function, e.fragment);
            EXPECT_EQ(at_line(t.parsed, l), e.at) << e.fragment;
        }
        if (!c.last.empty()) {
            EXPECT_NE(t.parsed.back().text.find(c.last), std::string::npos) << t.parsed.back().text;
        }
        // [] for a step at no node.
        for (const Step &s : t.parsed)
            if (!s.at) {
                const std::string at_no_node =
                    std::to_string(s.line).append(" [] ").append(s.text).append("\n");
                EXPECT_NE(t.steps.find(':' + at_no_node), std::string::npos) << s.text;
            }
    }
}

// The steps stream: the last insertion into the deepest chain writes each
// of its ten thousand comparisons, and the run ends well.
TEST(PasOption, StreamsTheLastInsertionIntoTheDeepestChain)
{
    std::string text = "inserer";
    for (int i = 0; i < profondeur_max - 1; i++)
        text.append(" ").append(std::to_string(i));
    text.append("\ninserer ").append(std::to_string(profondeur_max - 1)).append("\nhauteur\n");
    const ProgramRun r = program({"-p", "2"}, text);
    EXPECT_TRUE(exited_with(r.status, 0)) << r.err;
    EXPECT_TRUE(r.out.ends_with("hauteur: 10000\n"));
    const auto count = [&](const std::string &fragment) {
        std::size_t n = 0;
        for (std::size_t at = r.out.find(fragment); at != std::string::npos;
             at = r.out.find(fragment, at + 1))
            n++;
        return n;
    };
    EXPECT_EQ(count("cote = SOIT(cote, comparer(a, COMPARE(y, a)->e));\n"),
              static_cast<std::size_t>(profondeur_max - 1));
    EXPECT_EQ(count("LIEN(x, parent) = parent;\n"), 1U);
    EXPECT_EQ(count("LIEN(parent, droite) = x;\n"), 1U);
}

} // namespace

namespace {

// The calls in progress and the story of each step, for a removal with
// two children.
TEST(PageSteps, TellTheCallsInProgressAndEachStep)
{
    const std::vector<std::string> v = page_steps("inserer 50 30 70 20 40\nsupprimer 30\n", 2);
    using Told = std::pair<std::vector<std::string>, std::string>;
    std::vector<Told> told;
    // The calls in progress are written when they change.
    std::vector<std::string> pile;
    for (const std::string &s : v) {
        if (!field(s, "pile").empty())
            pile = strings(field(s, "pile"));
        told.emplace_back(pile, strings(field(s, "recit")).at(0));
    }
    const std::vector<std::string> search = {"rechercher(x = 50, a = 30)"};
    const std::vector<std::string> found = {"rechercher(x = 50, a = 30)", "rechercher(x = 30, a = 30)"};
    const std::vector<std::string> removal = {"supprimer(y = 30)"};
    const std::vector<std::string> predecessor = {"supprimer(y = 30)", "predecesseur(x = 30)"};
    const std::vector<std::string> leaf = {"supprimer(y = 30)", "supprimer(y = 20)"};
    const std::vector<Told> expected = {
        {search, "30 < 50 : on descend à gauche."},
        {search, "on appelle rechercher sur le sous-arbre gauche de 50."},
        {found, "30 = 30 : trouvé."},
        {found, "on rend le nœud de 30."},
        {removal, "30 a deux enfants : on cherche son prédécesseur."},
        {removal, "on appelle predecesseur sur 30."},
        {predecessor, "30 a un sous-arbre gauche : son prédécesseur en est le maximum."},
        {predecessor, "on appelle maximum sur le sous-arbre gauche de 30."},
        {{"supprimer(y = 30)", "predecesseur(x = 30)", "maximum(x = 20)"},
         "20 n'a pas de fils droit : c'est le maximum."},
        {removal, "30 prend 20, son prédécesseur, dont on retire le nœud."},
        {removal, "on appelle supprimer sur 20."},
        {leaf, "20 est une feuille : on la retire."},
        {leaf, "20 s'en va : 20 n'a plus de fils gauche."},
        {leaf, "on libère le nœud de 20."},
    };
    EXPECT_EQ(told, expected);
    // The tree at the first step, after the copy, once 20's record is
    // unlinked and as it is released.
    const std::vector<Heard> h = heard(v);
    std::vector<std::size_t> drawn;
    for (std::size_t k = 0; k < h.size(); k++)
        if (h[k].tree)
            drawn.push_back(k);
    EXPECT_EQ(drawn, (std::vector<std::size_t>{0, 9, 12, 13}));
    ASSERT_EQ(h.size(), 14U);
    // The record that held 20 goes; the one that held 30 holds 20.
    const auto id_of = [](const Drawing &d, long e) {
        long id = 0;
        for (const Place &p : d.places)
            if (p.e == e) {
                EXPECT_EQ(id, 0) << e << " twice";
                id = p.id;
            }
        return id;
    };
    const long twenty = id_of(*h[0].tree, 20);
    const long thirty = id_of(*h[0].tree, 30);
    EXPECT_EQ(h[13].genre, "libere");
    EXPECT_EQ(h[13].id, twenty);
    for (const std::size_t k : {std::size_t{12}, std::size_t{13}}) {
        EXPECT_EQ(id_of(*h[k].tree, 20), thirty) << k;
        EXPECT_EQ(id_of(*h[k].tree, 30), 0) << k;
        EXPECT_EQ(shape_of(*h[k].tree), (Shape{{50, -1, 0}, {20, 0, 1}, {40, 1, 2}, {70, 0, 1}})) << k;
    }
}

// Each call's frame and each step's sentence, for the other operations: a
// level-order walk, which starts with the call of hauteur; a search down a
// chain deeper than the four frames shown; a clearing; two insertions on
// one line, each its own call; and both rotations, whose frames name y.
TEST(PageSteps, TellTheFramesAndTheStepsOfEachOperation)
{
    using Told = std::pair<std::vector<std::string>, std::string>;
    const std::string walk = "parcours_largeur(x = 50)";
    const std::string height = "hauteur(x = 50)";
    const std::string level2 = "parcours_niveau(x = 50, p = 2)";
    const auto search = [](int x) { return "rechercher(x = " + std::to_string(x) + ", a = 6)"; };
    const std::vector<std::string> chain4 = {search(1), search(2), search(3), search(4)};
    const std::vector<std::string> chain5 = {
        "(1 appel plus haut)", search(2), search(3), search(4), search(5)};
    const std::vector<std::string> chain6 = {
        "(2 appels plus haut)", search(3), search(4), search(5), search(6)};
    const std::vector<std::string> clear = {"vider(x = 2)"};
    const std::vector<std::string> clear1 = {"vider(x = 2)", "vider(x = 1)"};
    const std::vector<std::string> clear3 = {"vider(x = 2)", "vider(x = 3)"};
    const std::vector<std::string> found = {"rechercher(x = 50, a = 50)"};
    const std::vector<std::string> right = {"rotation_droite(y = 50)"};
    const std::vector<std::string> left = {"rotation_gauche(y = 50)"};
    const std::pair<std::string, std::vector<Told>> cases[] = {
        {"inserer 50 30 70\nparcours_largeur\n",
         {{{walk}, "on appelle hauteur sur 50."},
          {{walk, height}, "on appelle hauteur sur le sous-arbre gauche de 50."},
          {{walk, height, "hauteur(x = 30)"}, "on appelle hauteur sur le sous-arbre gauche de 30."},
          {{walk, height, "hauteur(x = 30)"}, "on appelle hauteur sur le sous-arbre droit de 30."},
          {{walk, height}, "on appelle hauteur sur le sous-arbre droit de 50."},
          {{walk, height, "hauteur(x = 70)"}, "on appelle hauteur sur le sous-arbre gauche de 70."},
          {{walk, height, "hauteur(x = 70)"}, "on appelle hauteur sur le sous-arbre droit de 70."},
          {{walk}, "on appelle parcours_niveau sur 50, niveau 1."},
          {{walk, "parcours_niveau(x = 50, p = 1)"}, "on écrit 50."},
          {{walk}, "on appelle parcours_niveau sur 50, niveau 2."},
          {{walk, level2}, "on appelle parcours_niveau sur 30, niveau 1."},
          {{walk, level2, "parcours_niveau(x = 30, p = 1)"}, "on écrit 30."},
          {{walk, level2}, "on appelle parcours_niveau sur 70, niveau 1."},
          {{walk, level2, "parcours_niveau(x = 70, p = 1)"}, "on écrit 70."}}},
        {"inserer 1 2 3 4 5 6\nrechercher 6\n",
         {{{search(1)}, "6 > 1 : on descend à droite."},
          {{search(1)}, "on appelle rechercher sur le sous-arbre droit de 1."},
          {{search(1), search(2)}, "6 > 2 : on descend à droite."},
          {{search(1), search(2)}, "on appelle rechercher sur le sous-arbre droit de 2."},
          {{search(1), search(2), search(3)}, "6 > 3 : on descend à droite."},
          {{search(1), search(2), search(3)}, "on appelle rechercher sur le sous-arbre droit de 3."},
          {chain4, "6 > 4 : on descend à droite."},
          {chain4, "on appelle rechercher sur le sous-arbre droit de 4."},
          {chain5, "6 > 5 : on descend à droite."},
          {chain5, "on appelle rechercher sur le sous-arbre droit de 5."},
          {chain6, "6 = 6 : trouvé."},
          {chain6, "on rend le nœud de 6."}}},
        {"inserer 2 1 3\nvider\n",
         {{clear, "on appelle vider sur le sous-arbre gauche de 2."},
          {clear1, "on appelle vider sur le sous-arbre gauche de 1."},
          {clear1, "on appelle vider sur le sous-arbre droit de 1."},
          {clear1, "on libère le nœud de 1."},
          {clear1, "2 n'a plus de fils gauche."},
          {clear, "on appelle vider sur le sous-arbre droit de 2."},
          {clear3, "on appelle vider sur le sous-arbre gauche de 3."},
          {clear3, "on appelle vider sur le sous-arbre droit de 3."},
          {clear3, "on libère le nœud de 3."},
          {clear3, "2 n'a plus de fils droit."},
          {clear, "on libère le nœud de 2."},
          {clear, "l'arbre devient vide."}}},
        {"inserer 8\ninserer 3 10\n",
         {{{"inserer(a = 3)"}, "3 < 8 : on descend à gauche."},
          {{"inserer(a = 3)"}, "plus de nœud : la place de 3 est trouvée."},
          {{"inserer(a = 3)"}, "on appelle nouveau_noeud pour 3."},
          {{"inserer(a = 3)", "nouveau_noeud(a = 3)"}, "on crée le nœud de 3."},
          {{"inserer(a = 3)"}, "3 a pour parent 8."},
          {{"inserer(a = 3)"}, "3 devient le fils gauche de 8."},
          {{"inserer(a = 10)"}, "10 > 8 : on descend à droite."},
          {{"inserer(a = 10)"}, "plus de nœud : la place de 10 est trouvée."},
          {{"inserer(a = 10)"}, "on appelle nouveau_noeud pour 10."},
          {{"inserer(a = 10)", "nouveau_noeud(a = 10)"}, "on crée le nœud de 10."},
          {{"inserer(a = 10)"}, "10 a pour parent 8."},
          {{"inserer(a = 10)"}, "10 devient le fils droit de 8."}}},
        {"inserer 50 30 70 20 40\nrotation_droite 50\n",
         {{found, "50 = 50 : trouvé."},
          {found, "on rend le nœud de 50."},
          {right, "rotation droite en 50 : 30 monte, 50 descend à droite."},
          {right, "50 prend l'élément de son fils, 30."},
          {right, "le fils prend 50, gardé dans tmp, à la place de 30."},
          {right, "le sous-arbre de 20 devient le fils gauche de 30."},
          {right, "le sous-arbre de 40 devient le fils gauche de 50."},
          {right, "le sous-arbre de 70 devient le fils droit de 50."},
          {right, "le sous-arbre de 50 devient le fils droit de 30."},
          {right, "20 a pour parent 30."},
          {right, "70 a pour parent 50."}}},
        {"inserer 50 30 70 60 80\nrotation_gauche 50\n",
         {{found, "50 = 50 : trouvé."},
          {found, "on rend le nœud de 50."},
          {left, "rotation gauche en 50 : 70 monte, 50 descend à gauche."},
          {left, "50 prend l'élément de son fils, 70."},
          {left, "le fils prend 50, gardé dans tmp, à la place de 70."},
          {left, "le sous-arbre de 80 devient le fils droit de 70."},
          {left, "le sous-arbre de 60 devient le fils droit de 50."},
          {left, "le sous-arbre de 30 devient le fils gauche de 50."},
          {left, "le sous-arbre de 50 devient le fils gauche de 70."},
          {left, "80 a pour parent 70."},
          {left, "30 a pour parent 50."}}},
    };
    for (const auto &[text, expected] : cases) {
        std::vector<Told> told;
        for (const Heard &h : heard(text, 2))
            told.emplace_back(h.pile, h.recit);
        EXPECT_EQ(told, expected) << text;
    }
}

// Both ends of each move and link, by the elements of their records: a
// move names the node it leaves and the one it reaches, a parent link its
// child and the parent, a child link its child and the parent, the root's
// handle the new root; what the field now holds is the target.
TEST(PageSteps, NameBothEndsOfEachMoveAndLink)
{
    struct Case {
        std::string text;
        std::string recit;
        std::string champ;
        std::optional<element_t> noeud, depuis, cible;
    };
    const std::optional<element_t> none;
    const Case cases[] = {
        {"inserer 8 3 10\ninserer 9\n", "on passe à 10.", "droite", 10, 8, none},
        {"inserer 8 3\ninserer 1\n", "plus de nœud : la place de 1 est trouvée.", "gauche", none, 3, none},
        {"inserer 8 3\ninserer 1\n", "1 a pour parent 3.", "parent", 1, 3, 3},
        {"inserer 8 3\ninserer 1\n", "1 devient le fils gauche de 3.", "gauche", 1, 3, 1},
        {"inserer 8 3 10 9\npredecesseur 9\n", "on remonte à 10.", "parent", 10, 9, none},
        {"inserer 50 30 70 20\nsupprimer 30\n", "20 a pour parent 50.", "parent", 20, 50, 50},
        {"inserer 50 30 70 20\nsupprimer 30\n",
         "le sous-arbre de 20 prend la place de 30 sous 50.",
         "gauche",
         20,
         50,
         20},
        {"inserer 50 70 60\nsupprimer 50\n",
         "70 n'a plus de parent : c'est la racine.",
         "parent",
         70,
         none,
         none},
        {"inserer 50 70 60\nsupprimer 50\n",
         "le sous-arbre de 70 prend sa place : 70 devient la racine.",
         "racine",
         70,
         none,
         70},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.recit);
        const std::vector<Heard> h = heard(c.text, 2);
        ASSERT_FALSE(h.empty());
        ASSERT_TRUE(h.front().tree);
        // Each record's element, from the tree before the line and the
        // steps' own.
        std::map<long, element_t> element_of;
        for (const Place &p : h.front().tree->places)
            element_of[p.id] = static_cast<element_t>(p.e);
        for (const Heard &s : h)
            if (s.id != 0 && s.e)
                element_of[s.id] = *s.e;
        const auto element = [&](long id) { return id != 0 ? std::optional(element_of.at(id)) : none; };
        const auto step =
            std::find_if(h.begin(), h.end(), [&](const Heard &s) { return s.recit == c.recit; });
        ASSERT_NE(step, h.end());
        EXPECT_EQ(field(step->raw, "champ"), '"' + c.champ + '"');
        EXPECT_EQ(element(step->id), c.noeud);
        EXPECT_EQ(element(identity(step->raw, "depuis")), c.depuis);
        if (step->genre == "lien") {
            EXPECT_EQ(element(identity(step->raw, "cible")), c.cible);
        } else {
            EXPECT_EQ(field(step->raw, "cible"), "");
        }
    }
}

// In the middle of a rotation the links make no tree: the trees stop
// after its exchange, until its last link.
TEST(PageSteps, DrawNoTreeInTheMiddleOfARotation)
{
    // 2 has no left child: no parent link gives the middle away.
    const std::vector<Heard> h = heard("inserer 4 2 6 3\nrotation_droite 4\n", 2);
    std::vector<std::string> kinds;
    std::vector<std::size_t> drawn;
    for (std::size_t k = 0; k < h.size(); k++) {
        kinds.push_back(h[k].genre);
        if (h[k].tree)
            drawn.push_back(k);
    }
    EXPECT_EQ(kinds,
              (std::vector<std::string>{
                  "compare", "rend", "va", "copie", "copie", "lien", "lien", "lien", "lien", "lien"}));
    EXPECT_EQ(drawn, (std::vector<std::size_t>{0, 3, 4, 9}));
    ASSERT_EQ(h.size(), 10U);
    ASSERT_TRUE(h.back().tree);
    EXPECT_EQ(shape_of(*h.back().tree), (Shape{{2, -1, 0}, {4, 0, 1}, {3, 1, 2}, {6, 1, 2}}));
}

// Steps name records by identity, not by value: a removal with two
// children copies its predecessor's element into the root, then releases
// the predecessor's record, while both hold 40.
TEST(PageSteps, NameRecordsByIdentityNotByValue)
{
    const std::vector<Heard> h = heard("inserer 50 30 70 20 40 60 80 35\nsupprimer 50\n", 2);
    ASSERT_FALSE(h.empty());
    ASSERT_TRUE(h.front().tree);
    const Drawing &first = *h.front().tree;
    std::map<long, long> element_of; // each record's element before the line
    long forty = 0;
    for (const Place &p : first.places) {
        element_of[p.id] = p.e;
        if (p.e == 40)
            forty = p.id;
    }
    ASSERT_EQ(element_of.size(), 8U);
    const long root = first.places.at(0).id;
    EXPECT_EQ(element_of[root], 50);
    ASSERT_NE(forty, 0);
    EXPECT_NE(forty, root);
    // The record that maximum finds is the one removed and released; the
    // copy is made at the root.
    int found = 0;
    int freed = 0;
    for (const Heard &s : h) {
        if (s.genre == "rend" && s.function == "maximum") {
            found++;
            EXPECT_EQ(s.id, forty) << s.raw;
        }
        if (s.genre == "appel" && field(s.raw, "appele") == R"("supprimer")") {
            EXPECT_EQ(identity(s.raw, "argument"), forty) << s.raw;
        }
        if (s.genre == "copie") {
            EXPECT_EQ(s.id, root) << s.raw;
        }
        if (s.genre == "libere") {
            freed++;
            EXPECT_EQ(s.id, forty) << s.raw;
            EXPECT_EQ(s.e, 40) << s.raw;
            ASSERT_TRUE(s.tree) << s.raw;
            EXPECT_EQ(s.tree->places.at(0).id, root);
            EXPECT_EQ(s.tree->places.at(0).e, 40);
        }
    }
    EXPECT_EQ(found, 1);
    EXPECT_EQ(freed, 1);
    // Each record keeps its identity through the line and its element, but
    // for the root's; the two records that hold 40 at once are two.
    int both = 0;
    for (const Heard &s : h) {
        if (!s.tree)
            continue;
        EXPECT_EQ(s.tree->places.at(0).id, root) << s.raw.substr(0, 100);
        std::vector<long> holding_40;
        for (const Place &p : s.tree->places) {
            ASSERT_TRUE(element_of.contains(p.id)) << p.id;
            if (p.id != root) {
                EXPECT_EQ(p.e, element_of[p.id]) << p.id;
            }
            if (p.e == 40)
                holding_40.push_back(p.id);
        }
        if (holding_40.size() == 2) {
            both++;
            EXPECT_EQ(std::set<long>(holding_40.begin(), holding_40.end()), (std::set<long>{root, forty}));
        }
    }
    EXPECT_EQ(both, 1);
    // In the end, all the records but the predecessor's.
    ASSERT_TRUE(h.back().tree);
    std::set<long> left;
    std::set<long> expected;
    for (const Place &p : h.back().tree->places)
        left.insert(p.id);
    for (const auto &[id, e] : element_of)
        if (id != forty)
            expected.insert(id);
    EXPECT_EQ(left, expected);
}

// A script whose lines take every kind of step: insertions, searches that
// hit and miss, walks, removals of a node with one child, with two and of
// a leaf, the root's too, rotations, one of them where no parent link
// gives its middle away, and clearings.
const std::string every_kind = "inserer 50 30 70 20 40 60 80 35 45 65 10\n"
                               "rechercher 45\n"
                               "chemin 46\n"
                               "parcours_largeur\n"
                               "supprimer 20\n"
                               "supprimer 30\n"
                               "supprimer 80\n"
                               "rotation_droite 50\n"
                               "rotation_gauche 10\n"
                               "predecesseur 65\n"
                               "supprimer 50\n"
                               "inserer 33 -5 100\n"
                               "parcours_infixe\n"
                               "vider\n"
                               "inserer 5\n";

std::vector<std::string> lines_of_text(const std::string &text)
{
    std::vector<std::string> v;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        v.push_back(l);
    return v;
}

// What line does to x, done by the test with the module.
void apply(ab_t *x, const std::string &line)
{
    std::istringstream in(line);
    std::string command;
    in >> command;
    std::vector<element_t> v;
    for (element_t a; in >> a;)
        v.push_back(a);
    if (command == "inserer")
        for (element_t a : v)
            inserer(x, a);
    else if (command == "supprimer")
        supprimer(x, rechercher(*x, v.at(0)));
    else if (command == "rotation_droite")
        rotation_droite(rechercher(*x, v.at(0)));
    else if (command == "rotation_gauche")
        rotation_gauche(rechercher(*x, v.at(0)));
    else if (command == "vider")
        vider(x);
}

// d is a tree of records: its root first, each parent before its children
// in pre-order, a left child left of it and a right one right, one a side,
// each a level below; each box within the drawing, as wide as its
// element; every record once. ordered: its elements in order, strictly, or
// with one repeat while a removal's copy stands beside its predecessor.
void expect_tree(const Drawing &d, bool ordered, bool one_repeat, const std::string &where)
{
    SCOPED_TRACE(where);
    const std::size_t n = d.places.size();
    if (n == 0) {
        EXPECT_EQ(d.width, 0);
        return;
    }
    std::set<long> ids;
    std::vector<long> left(n, -1);
    std::vector<long> right(n, -1);
    for (std::size_t i = 0; i < n; i++) {
        const Place &p = d.places[i];
        EXPECT_GT(p.id, 0);
        EXPECT_TRUE(ids.insert(p.id).second) << "record " << p.id << " twice";
        EXPECT_EQ(p.width, 2 * static_cast<long>(std::to_string(p.e).size()) + 4) << p.e;
        EXPECT_GE(p.abscisse - p.width / 2, 0) << p.e;
        EXPECT_LE(p.abscisse + p.width / 2, d.width) << p.e;
        if (i == 0) {
            EXPECT_EQ(p.parent, -1);
            EXPECT_EQ(p.niveau, 0);
            continue;
        }
        ASSERT_GE(p.parent, 0) << p.e;
        ASSERT_LT(p.parent, static_cast<long>(i)) << p.e;
        const auto up = static_cast<std::size_t>(p.parent);
        EXPECT_EQ(p.niveau, d.places[up].niveau + 1) << p.e;
        // Pre-order: the parent is the node before or one of its ancestors.
        long a = static_cast<long>(i) - 1;
        while (a != -1 && a != p.parent)
            a = d.places[static_cast<std::size_t>(a)].parent;
        EXPECT_EQ(a, p.parent) << p.e << " out of pre-order";
        ASSERT_NE(p.abscisse, d.places[up].abscisse) << p.e;
        if (p.abscisse < d.places[up].abscisse) {
            EXPECT_EQ(left[up], -1) << p.e;
            EXPECT_EQ(right[up], -1) << p.e << ": a left child after the right one";
            left[up] = static_cast<long>(i);
        } else {
            EXPECT_EQ(right[up], -1) << p.e;
            right[up] = static_cast<long>(i);
        }
    }
    if (!ordered)
        return;
    std::vector<long> walked;
    const std::function<void(long)> visit = [&](long i) {
        if (i == -1)
            return;
        const auto k = static_cast<std::size_t>(i);
        visit(left[k]);
        walked.push_back(d.places[k].e);
        visit(right[k]);
    };
    visit(0);
    int repeats = 0;
    for (std::size_t k = 1; k < walked.size(); k++) {
        EXPECT_LE(walked[k - 1], walked[k]) << testing::PrintToString(walked);
        repeats += walked[k - 1] == walked[k] ? 1 : 0;
    }
    EXPECT_LE(repeats, one_repeat ? 1 : 0) << testing::PrintToString(walked);
}

// Every tree of the page's steps is a search tree of distinct records, the
// first of a line the tree before it and the last the tree after it.
TEST(PageSteps, DrawEveryTreeOfAStreamAsASearchTree)
{
    // The tree that the test builds beside the script's.
    struct Owned {
        ab_t x = nullptr;
        Owned() = default;
        Owned(const Owned &) = delete;
        Owned &operator=(const Owned &) = delete;
        ~Owned() { vider(&x); }
    } tree;
    ab_t &x = tree.x;
    const std::vector<std::string> lines = lines_of_text(every_kind);
    int trees = 0;
    for (std::size_t k = 0; k < lines.size(); k++) {
        SCOPED_TRACE(lines[k]);
        const std::vector<Heard> h = heard(every_kind, static_cast<long>(k + 1));
        ASSERT_FALSE(h.empty());
        ASSERT_TRUE(h.front().tree);
        EXPECT_EQ(shape_of(*h.front().tree), shape_of(x));
        apply(&x, lines[k]);
        // A rotation's exchange puts its two elements out of order until
        // its links are made; a removal's copy stands twice until its
        // predecessor's record goes.
        const bool rotation = lines[k].starts_with("rotation_");
        const Heard *last = nullptr;
        bool copied = false;
        for (const Heard &s : h) {
            if (s.genre == "copie" && s.function == "supprimer")
                copied = true;
            if (s.genre == "libere")
                copied = false;
            if (!s.tree)
                continue;
            trees++;
            last = &s;
            expect_tree(
                *s.tree, !rotation || &s == &h.front() || &s == &h.back(), copied, s.raw.substr(0, 120));
        }
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(shape_of(*last->tree), shape_of(x));
    }
    EXPECT_GT(trees, 50);
}

// While a line changes the tree, each of its records stands in the tree
// or among the waiting ones, made and not linked yet or unlinked and not
// released, until it is released; then it is in neither.
TEST(PageSteps, LoseNoRecordBetweenTheTreeAndTheWaitingOnes)
{
    const std::vector<std::string> lines = lines_of_text(every_kind);
    int waited = 0;
    for (std::size_t k = 0; k < lines.size(); k++) {
        SCOPED_TRACE(lines[k]);
        const std::vector<Heard> h = heard(every_kind, static_cast<long>(k + 1));
        ASSERT_FALSE(h.empty());
        ASSERT_TRUE(h.front().tree);
        std::set<long> known;
        std::set<long> released;
        for (const Place &p : h.front().tree->places)
            known.insert(p.id);
        for (const Heard &s : h) {
            if (s.genre == "cree")
                known.insert(s.id);
            if (s.tree) {
                std::set<long> in_tree;
                for (const Place &p : s.tree->places)
                    in_tree.insert(p.id);
                std::set<long> shown = in_tree;
                for (long id : s.waiting) {
                    EXPECT_FALSE(in_tree.contains(id)) << id << " waits in the tree: " << s.raw;
                    EXPECT_TRUE(shown.insert(id).second) << id << " waits twice: " << s.raw;
                    waited++;
                }
                for (long id : known)
                    // The record that the step releases may stand either way.
                    if (!released.contains(id) && !(s.genre == "libere" && s.id == id)) {
                        EXPECT_TRUE(shown.contains(id)) << "record " << id << " is lost: " << s.raw;
                    }
                for (long id : released) {
                    EXPECT_FALSE(shown.contains(id)) << "record " << id << " is back: " << s.raw;
                }
            }
            if (s.genre == "libere")
                released.insert(s.id);
        }
    }
    EXPECT_GT(waited, 0);
}

// A walk writes in its order; an insertion is placed on the side it
// compared to.
TEST(PageSteps, TellAWalkAndAnInsertion)
{
    std::string written;
    for (const std::string &s : page_steps("inserer 2 1 3\nparcours_postfixe\n", 2))
        if (field(s, "genre") == "\"ecrit\"")
            written += strings(field(s, "recit")).at(0);
    EXPECT_EQ(written, "on écrit 1.on écrit 3.on écrit 2.");
    for (const auto &[a, side] : {std::pair{5, "droit"}, std::pair{1, "gauche"}}) {
        const std::vector<Heard> v = heard("inserer 8 3\ninserer " + std::to_string(a) + "\n", 2);
        ASSERT_GE(v.size(), 3U);
        const std::string e = std::to_string(a);
        EXPECT_EQ(v[v.size() - 3].recit, "on crée le nœud de " + e + ".");
        EXPECT_EQ(v[v.size() - 2].recit, e + " a pour parent 3.");
        EXPECT_EQ(v.back().recit, e + " devient le fils " + side + " de 3.");
        EXPECT_EQ(v.back().pile, std::vector<std::string>{"inserer(a = " + e + ")"});
    }
    const std::vector<Heard> root = heard("inserer 4\n", 1);
    ASSERT_EQ(root.size(), 3U);
    EXPECT_EQ(root[0].recit, "on appelle nouveau_noeud pour 4.");
    EXPECT_EQ(root[1].recit, "on crée le nœud de 4.");
    EXPECT_EQ(root[1].pile, (std::vector<std::string>{"inserer(a = 4)", "nouveau_noeud(a = 4)"}));
    EXPECT_EQ(root[2].recit, "4 devient la racine.");
    EXPECT_EQ(root[2].pile, std::vector<std::string>{"inserer(a = 4)"});
}

// The page draws the steps of a tree of up to 1,000 nodes, counted as
// they are after removals and clearings; a larger tree has no arbre.
TEST(PageSteps, DrawTheStepsOfTreesOfUpToAThousandNodes)
{
    std::string thousand = "inserer";
    for (int i = 0; i < 1000; i += 2)
        thousand.append(" ").append(std::to_string(i)).append(" ").append(std::to_string(999 - i));
    thousand += "\n";
    const auto drawn = [](const std::string &text, long line) {
        return drawing(field(page_steps(text, line).front(), "arbre")).has_value();
    };
    EXPECT_TRUE(drawn(thousand + "minimum\n", 2));
    EXPECT_FALSE(drawn(thousand + "inserer 1000\nminimum\n", 3));
    EXPECT_TRUE(drawn(thousand + "inserer 1000\nsupprimer 3\nminimum\n", 4));
    EXPECT_TRUE(drawn(thousand + "inserer 1000 1001\nsupprimer 3\nsupprimer 5\nminimum\n", 5));
    EXPECT_TRUE(drawn(thousand + "vider\n" + thousand + "minimum\n", 4));
    // No step of a tree over 1,000 nodes has one: the 1,001st node's link
    // has none, nor any step of a removal until the tree is back to 1,000.
    const std::vector<Heard> growing = heard(thousand + "inserer 1000\n", 2);
    ASSERT_FALSE(growing.empty());
    ASSERT_TRUE(growing.front().tree);
    EXPECT_EQ(growing.front().tree->places.size(), 1000U);
    EXPECT_FALSE(growing.back().tree);
    EXPECT_EQ(growing.back().genre, "lien");
    for (const Heard &h : growing)
        if (h.tree) {
            EXPECT_EQ(h.tree->places.size(), 1000U) << h.raw.substr(0, 100);
        }
    const std::vector<Heard> shrinking = heard(thousand + "inserer 1000\nsupprimer 1000\n", 3);
    ASSERT_FALSE(shrinking.empty());
    EXPECT_FALSE(shrinking.front().tree);
    ASSERT_TRUE(shrinking.back().tree);
    EXPECT_EQ(shrinking.back().genre, "libere");
    for (const Heard &h : shrinking)
        if (h.tree) {
            EXPECT_EQ(h.tree->places.size(), 1000U) << h.raw.substr(0, 100);
        }
}

// The trees of a line stop once they have taken 1 MiB: each is drawn while
// those before it take less, then no step has one, however small the tree.
TEST(PageSteps, StopDrawingTheTreesOfALineAfterAMebibyte)
{
    // 300 elements in an order that keeps the tree balanced, on one line.
    std::string text = balanced_insertion(300);
    text += "\n";
    constexpr std::size_t mebibyte = std::size_t{1} << 20;
    std::size_t taken = 0;
    int drawn = 0;
    int undrawn = 0;
    for (const std::string &l : page_steps(text, 1)) {
        const std::string genre = strings(field(l, "genre")).at(0);
        const std::size_t at = l.find(R"(,"arbre":)");
        if (at != std::string::npos) {
            EXPECT_LT(taken, mebibyte) << l.substr(0, 100);
            // The tree and the waiting records, up to the object's end.
            taken += l.size() - at - 1;
            drawn++;
        } else if (genre == "cree" || genre == "lien") {
            EXPECT_GE(taken, mebibyte) << l.substr(0, 100);
            undrawn++;
        }
    }
    EXPECT_GT(drawn, 100);
    EXPECT_GT(undrawn, 100);
}

// A line of more steps than the page shows: the first ones, then their
// count.
TEST(PageSteps, StopAtTenThousandAndSaySo)
{
    std::string text = "inserer";
    for (int i = 0; i < 6000; i++)
        text.append(" ").append(std::to_string(i));
    text.append("\ninserer 6000\n");
    const std::vector<std::string> v = page_steps(text, 2);
    ASSERT_EQ(v.size(), 10001U);
    EXPECT_EQ(v.back(), R"({"coupe":12004})");
    EXPECT_EQ(with_steps(text, 2).parsed.size(), 12004U);
    // The insertion at the end of a chain of n nodes takes 2n + 4 steps: a
    // line of exactly ten thousand is written whole, two more are cut.
    const std::tuple<int, std::size_t, std::string> edges[] = {
        {4998, 10000U, R"("recit":"4998 devient le fils droit de 4997.")"},
        {4999, 10001U, R"({"coupe":10002})"},
    };
    for (const auto &[n, lines, last] : edges) {
        std::string chain = "inserer";
        for (int i = 0; i < n; i++)
            chain.append(" ").append(std::to_string(i));
        chain.append("\ninserer ").append(std::to_string(n)).append("\n");
        const std::vector<std::string> w = page_steps(chain, 2);
        ASSERT_EQ(w.size(), lines) << n;
        EXPECT_NE(w.back().find(last), std::string::npos) << w.back().substr(0, 200);
        EXPECT_EQ(with_steps(chain, 2).parsed.size(), static_cast<std::size_t>(2 * n + 4)) << n;
    }
    // The page's memory is bounded: a long insertion, and a walk down a
    // deep chain, each under 3 MB, questions and variables included.
    const auto bytes = [](const std::vector<std::string> &lines) {
        std::size_t n = 0;
        for (const std::string &l : lines)
            n += l.size() + 1;
        return n;
    };
    EXPECT_LT(bytes(v), 3000000U);
    EXPECT_LT(bytes(page_steps(text + "parcours_infixe\n", 3)), 3000000U);
}

// A question of the page's stream, with the answer that the step which
// settles it gives: a side, the element of the record answered, or
// "aucun"; "" while none has.
struct Asked {
    std::string question;
    std::string choix;
    std::string reponse;
    std::string regle;
    bool operator==(const Asked &) const = default;
};

std::ostream &operator<<(std::ostream &o, const Asked &a)
{
    return o << "{" << a.question << " | " << a.choix << " | " << a.reponse << " | " << a.regle << "}";
}

// The questions of line of text, in order. A question is answered at its
// own step or after it, before the next one is asked, and a record
// answered is the answering step's own.
std::vector<Asked> asked(const std::string &text, long line, bool avl = false)
{
    const std::vector<std::string> v = page_steps(text, line, avl);
    std::vector<Asked> q;
    long open = 0;
    for (long k = 1; k <= static_cast<long>(v.size()); k++) {
        const std::string &l = v[static_cast<std::size_t>(k - 1)];
        if (!field(l, "question").empty()) {
            EXPECT_EQ(open, 0) << "a question is still open at " << l;
            q.push_back({strings(field(l, "question")).at(0), strings(field(l, "choix")).at(0), "", ""});
            open = k;
        }
        if (field(l, "repond").empty())
            continue;
        EXPECT_EQ(field(l, "repond"), std::to_string(open)) << l;
        if (open == 0 || q.empty())
            continue;
        const std::string r = field(l, "reponse");
        if (r.starts_with('"'))
            q.back().reponse = strings(r).at(0);
        else if (r == "null")
            q.back().reponse = "aucun";
        else {
            EXPECT_EQ(r, field(l, "noeud")) << l;
            q.back().reponse = field(l, "element");
        }
        q.back().regle = strings(field(l, "regle")).at(0);
        open = 0;
    }
    return q;
}

const std::string seven = "inserer 50 30 70 20 40 60 80 45\n";

// Each kind of deciding step asks its question before it is shown, in one
// form, and the step of the module that settles it gives the answer and
// the rule.
TEST(PageQuestions, AskAtEachDecisionAndTakeTheAnswerFromTheModulesStep)
{
    const std::string side = "va à gauche ou à droite de";
    const std::string infixe = "en infixe (gauche, nœud, droite) : ";
    const std::string prefixe = "en préfixe (nœud, gauche, droite) : ";
    const std::string postfixe = "en postfixe (gauche, droite, nœud) : ";
    const std::string largeur = "en largeur (niveau par niveau, de gauche à droite) : ";
    const std::string next = "quel nœud est écrit ensuite ?";
    // After the last write, a step that follows it asks, and nothing answers.
    const auto walk = [&](const std::string &rule, const std::vector<std::string> &order, bool after) {
        std::vector<Asked> v;
        v.reserve(order.size() + 1);
        for (const std::string &e : order)
            v.push_back({next, "noeud", e, rule + e});
        if (after)
            v.push_back({next, "noeud", "", ""});
        return v;
    };
    const std::pair<std::string, std::vector<Asked>> cases[] = {
        {"chemin 35",
         {{"35 " + side + " 50 ?", "cote", "gauche", "35 < 50 : à gauche"},
          {"35 " + side + " 30 ?", "cote", "droite", "35 > 30 : à droite"},
          {"35 " + side + " 40 ?", "cote", "gauche", "35 < 40 : à gauche"}}},
        // An element found, or already there, goes to no side.
        {"chemin 50", {}},
        {"inserer 70 65",
         {{"70 " + side + " 50 ?", "cote", "droite", "70 > 50 : à droite"},
          {"65 " + side + " 50 ?", "cote", "droite", "65 > 50 : à droite"},
          {"65 " + side + " 70 ?", "cote", "gauche", "65 < 70 : à gauche"},
          {"65 " + side + " 60 ?", "cote", "droite", "65 > 60 : à droite"}}},
        {"supprimer 50",
         {{"quel nœud prend la place de 50 ?",
           "noeud",
           "45",
           "le prédécesseur de 50, le maximum de son sous-arbre gauche : 45"}}},
        // A node with one child or none: its place goes to no question.
        {"supprimer 40",
         {{"40 " + side + " 50 ?", "cote", "gauche", "40 < 50 : à gauche"},
          {"40 " + side + " 30 ?", "cote", "droite", "40 > 30 : à droite"}}},
        {"supprimer 80",
         {{"80 " + side + " 50 ?", "cote", "droite", "80 > 50 : à droite"},
          {"80 " + side + " 70 ?", "cote", "droite", "80 > 70 : à droite"}}},
        {"rotation_droite 50",
         {{"quel sous-arbre change de parent ?",
           "sous-arbre",
           "40",
           "le sous-arbre droit de 30 passe sous 50 : 40"}}},
        {"rotation_gauche 50",
         {{"quel sous-arbre change de parent ?",
           "sous-arbre",
           "60",
           "le sous-arbre gauche de 70 passe sous 50 : 60"}}},
        {"rotation_droite 70",
         {{"70 " + side + " 50 ?", "cote", "droite", "70 > 50 : à droite"},
          {"quel sous-arbre change de parent ?",
           "sous-arbre",
           "aucun",
           "60 n'a pas de sous-arbre droit : aucun"}}},
        {"rotation_gauche 40",
         {{"40 " + side + " 50 ?", "cote", "gauche", "40 < 50 : à gauche"},
          {"40 " + side + " 30 ?", "cote", "droite", "40 > 30 : à droite"},
          {"quel sous-arbre change de parent ?",
           "sous-arbre",
           "aucun",
           "45 n'a pas de sous-arbre gauche : aucun"}}},
        {"parcours_infixe", walk(infixe, {"20", "30", "40", "45", "50", "60", "70", "80"}, true)},
        {"parcours_prefixe", walk(prefixe, {"50", "30", "20", "40", "45", "70", "60", "80"}, true)},
        {"parcours_postfixe", walk(postfixe, {"20", "45", "40", "30", "60", "80", "70", "50"}, false)},
        {"parcours_largeur", walk(largeur, {"50", "30", "70", "20", "40", "60", "80", "45"}, true)},
        // What decides nothing asks nothing.
        {"minimum", {}},
        {"cardinal", {}},
        {"vider", {}},
    };
    for (const auto &[line, expected] : cases)
        EXPECT_EQ(asked(seven + line + "\n", 2), expected) << line;
}

// On an AVL, the climb that finds a node of factor +2 or -2 asks which case
// rebalances it, and the case that equilibrer names answers, with the
// factors it read; the comparisons of inserer_avl and the rotations that
// equilibrer calls ask as on the plain tree.
TEST(PageQuestions, AskTheCaseThatRebalancesAnAvlNode)
{
    const std::string side = "va à gauche ou à droite de";
    const std::string moves = "quel sous-arbre change de parent ?";
    const auto rebalances = [](const std::string &e, const std::string &cas, const std::string &why) {
        return Asked{"quel cas rééquilibre " + e + " ?", "cas", cas, why + " : c'est le cas " + cas};
    };
    const std::pair<std::string, std::vector<Asked>> cases[] = {
        {"inserer 30 20\ninserer 10",
         {{"10 " + side + " 30 ?", "cote", "gauche", "10 < 30 : à gauche"},
          {"10 " + side + " 20 ?", "cote", "gauche", "10 < 20 : à gauche"},
          rebalances("30", "gauche-gauche", "30 a un facteur +2 et son fils gauche penche à gauche"),
          {moves, "sous-arbre", "aucun", "20 n'a pas de sous-arbre droit : aucun"}}},
        {"inserer 30 10\ninserer 20",
         {{"20 " + side + " 30 ?", "cote", "gauche", "20 < 30 : à gauche"},
          {"20 " + side + " 10 ?", "cote", "droite", "20 > 10 : à droite"},
          rebalances("30", "gauche-droite", "30 a un facteur +2 et son fils gauche penche à droite"),
          {moves, "sous-arbre", "aucun", "20 n'a pas de sous-arbre gauche : aucun"},
          {moves, "sous-arbre", "aucun", "20 n'a pas de sous-arbre droit : aucun"}}},
        {"inserer 10 20\ninserer 30",
         {{"30 " + side + " 10 ?", "cote", "droite", "30 > 10 : à droite"},
          {"30 " + side + " 20 ?", "cote", "droite", "30 > 20 : à droite"},
          rebalances("10", "droite-droite", "10 a un facteur -2 et son fils droit penche à droite"),
          {moves, "sous-arbre", "aucun", "20 n'a pas de sous-arbre gauche : aucun"}}},
        {"inserer 10 30\ninserer 20",
         {{"20 " + side + " 10 ?", "cote", "droite", "20 > 10 : à droite"},
          {"20 " + side + " 30 ?", "cote", "gauche", "20 < 30 : à gauche"},
          rebalances("10", "droite-gauche", "10 a un facteur -2 et son fils droit penche à gauche"),
          {moves, "sous-arbre", "aucun", "20 n'a pas de sous-arbre droit : aucun"},
          {moves, "sous-arbre", "aucun", "20 n'a pas de sous-arbre gauche : aucun"}}},
        // A removal whose climb finds the child balanced: a single rotation,
        // whose middle subtree moves.
        {"inserer 30 20 40 10 25\nsupprimer 40",
         {{"40 " + side + " 30 ?", "cote", "droite", "40 > 30 : à droite"},
          rebalances("30", "gauche-gauche", "30 a un facteur +2 et son fils gauche est équilibré"),
          {moves, "sous-arbre", "25", "le sous-arbre droit de 20 passe sous 30 : 25"}}},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(asked(text + "\n", 2, true), expected) << text;
}

// The walk asks before it writes its first node, and after each: the step
// that follows a write, or the write itself when two come in a row.
TEST(PageQuestions, AskAWalksNextNodeRightAfterEachWrite)
{
    const std::vector<std::string> v = page_steps(seven + "parcours_postfixe\n", 2);
    ASSERT_GT(v.size(), 2U);
    EXPECT_FALSE(field(v[0], "question").empty());
    for (std::size_t k = 1; k < v.size(); k++)
        EXPECT_EQ(!field(v[k], "question").empty(), field(v[k - 1], "genre") == R"("ecrit")") << v[k];
    // The interpreter's other commands ask nothing at their first step.
    EXPECT_TRUE(field(page_steps(seven + "maximum\n", 2).at(0), "question").empty());
}

// On random trees, every answer is what the tree gives, worked out by the
// test alone: the sides of the search path, the predecessor, the middle
// subtree of a rotation, the walk's order.
TEST_F(Steps, AnswerEachQuestionAsTheTreeGivesIt)
{
    const std::string commands[] = {"chemin",
                                    "inserer",
                                    "supprimer",
                                    "rotation_droite",
                                    "rotation_gauche",
                                    "parcours_infixe",
                                    "parcours_prefixe",
                                    "parcours_postfixe",
                                    "parcours_largeur"};
    std::mt19937 g(20261225);
    int removals = 0;
    int empty_middles = 0;
    for (int trial = 0; trial < 270; trial++) {
        std::vector<element_t> keys;
        std::string text = grow(g, 2 + static_cast<int>(g() % 20), keys);
        const std::string command = commands[static_cast<std::size_t>(trial) % std::size(commands)];
        element_t a = command == "chemin" || command == "inserer" ? static_cast<element_t>(g() % 45)
                                                                  : keys[g() % keys.size()];
        // A rotation at a node that has the child it needs.
        const bool right = command == "rotation_droite";
        if (command.starts_with("rotation_")) {
            ab_t y = find(x, a);
            while (y != nullptr && (right ? y->gauche : y->droite) == nullptr)
                y = right ? y->droite : y->gauche;
            if (y == nullptr)
                continue;
            a = y->e;
        }
        std::string line = command;
        if (!command.starts_with("parcours_"))
            line.append(" ").append(std::to_string(a));
        text += "\n" + line + "\n";
        SCOPED_TRACE(text);

        std::vector<std::string> expected;
        for (const std::optional<element_t> &e : search_path(x, a))
            if (*e != a && !command.starts_with("parcours_"))
                expected.emplace_back(a < *e ? "gauche" : "droite");
        ab_t y = find(x, a);
        if (command == "supprimer" && y->gauche != nullptr && y->droite != nullptr) {
            removals++;
            expected.push_back(std::to_string(*chain(y->gauche, false).back()));
        }
        if (command.starts_with("rotation_")) {
            const ab_t middle = right ? y->gauche->droite : y->droite->gauche;
            empty_middles += middle == nullptr ? 1 : 0;
            expected.push_back(middle != nullptr ? std::to_string(middle->e) : "aucun");
        }
        if (command.starts_with("parcours_")) {
            const std::string order = command.substr(9);
            Nodes v;
            if (order == "largeur")
                v = level_order(x);
            else
                walk(x, order, v);
            for (const std::optional<element_t> &e : v)
                expected.push_back(std::to_string(*e));
        }
        std::vector<std::string> answers;
        for (const Asked &q : asked(text, 2))
            if (!q.reponse.empty())
                answers.push_back(q.reponse);
        EXPECT_EQ(answers, expected);
    }
    EXPECT_GT(removals, 5);
    EXPECT_GT(empty_middles, 5);
}

} // namespace

namespace {

// The learner's guide's example is what the program writes.
TEST(PasOption, WritesTheLearnersGuidesExample)
{
    const std::string readme = read_file(ARBREB_SOURCE_DIR "/docs/learner_guide.md");
    const std::string command = "$ printf 'inserer 50 30 70 35\\nchemin 35\\n' | build/arbre-script -p 2\n";
    const std::size_t at = readme.find(command);
    ASSERT_NE(at, std::string::npos);
    const std::size_t start = at + command.size();
    EXPECT_EQ(readme.substr(start, readme.find("```", start) - start),
              program({"-p", "2"}, "inserer 50 30 70 35\nchemin 35\n").out);
}

} // namespace
