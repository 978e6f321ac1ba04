// The module's steps, as arbre-script --pas and the page hear them: on
// random scripts, each step against the tree the test builds beside them.
#include "script.h"
#include "support.h"

#include <algorithm>
#include <optional>
#include <random>
#include <regex>
#include <sstream>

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

// The page's JSON lines for line of text.
std::vector<std::string> page_steps(const std::string &text, long line)
{
    std::FILE *json = std::tmpfile();
    options_script o;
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

class Steps : public TreeTest {};

// A few hundred random trees, each asked one command whose steps are
// checked against the tree.
TEST_F(Steps, NameWhatEachOperationDoesOnRandomTrees)
{
    const int compare_search = line_of("switch (comparer(a, COMPARE(x)->e))");
    const int compare_insert = line_of("cote = comparer(a, COMPARE(y)->e);");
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
    for (int trial = 0; trial < 440; trial++) {
        vider(&x);
        std::string text = "inserer";
        const int n = 1 + static_cast<int>(g() % 25);
        std::vector<element_t> keys;
        for (int i = 0; i < n; i++) {
            keys.push_back(static_cast<element_t>(g() % 40));
            inserer(&x, keys.back());
            text.append(" ").append(std::to_string(keys.back()));
        }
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
        if (command == "inserer") {
            EXPECT_EQ(at_line(t.parsed, compare_insert), search_path(x, a));
        } else if (takes_element) {
            EXPECT_EQ(at_line(t.parsed, compare_search), search_path(x, a));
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
            if (y->gauche != nullptr && y->droite != nullptr) {
                two_children++;
                const Nodes down = chain(y->gauche, false);
                EXPECT_EQ(at_function(t.parsed, "maximum"), down);
                EXPECT_EQ(freed, Nodes{down.back()});
            } else {
                EXPECT_EQ(freed, Nodes{a});
            }
        }
    }
    EXPECT_GT(two_children, 5);
}

// The page hears the same steps as --pas, one JSON object a line.
TEST(PageSteps, AreTheStepsOfPas)
{
    const std::string text = "inserer 8 3 10 1 6 4 7\nsupprimer 3\nparcours_prefixe\nrotation_gauche 8\n";
    for (long line = 1; line <= 4; line++) {
        // The drawing last, if any, taken off before the rest is matched:
        // std::regex recurses on each of its characters.
        const std::regex object(
            R"re(\{("fichier":"tree\.cpp",)?("fonction":"[a-z_]+",)?"ligne":(\d+),"genre":"([a-z]+)","element":(null|-?\d+)(,"pile":\[("[^"]*"(,"[^"]*")*)?\])?,"recit":"[^"]+"\})re");
        std::vector<Step> heard;
        int drawings = 0;
        for (std::string l : page_steps(text, line)) {
            const std::size_t svg = l.find(R"(,"svg":"<?xml )");
            if (svg != std::string::npos) {
                EXPECT_TRUE(l.ends_with(R"(</svg>\u000a"})")) << l.substr(l.size() - 20);
                l.erase(svg);
                l += '}';
                drawings++;
            }
            std::smatch m;
            ASSERT_TRUE(std::regex_match(l, m, object)) << l;
            // The file and the function come first, then when they change.
            if (heard.empty()) {
                EXPECT_TRUE(m[1].matched && m[2].matched) << l;
            }
            heard.push_back({"tree.cpp",
                             std::stoi(m[3]),
                             m[5] == "null" ? std::nullopt : std::optional(std::stoi(m[5])),
                             ""});
        }
        const Traced t = with_steps(text, line);
        ASSERT_EQ(heard.size(), t.parsed.size()) << line;
        for (std::size_t k = 0; k < heard.size(); k++) {
            EXPECT_EQ(heard[k].line, t.parsed[k].line) << line << ", step " << k;
            EXPECT_EQ(heard[k].at, t.parsed[k].at) << line << ", step " << k;
        }
        // The first step's tree, then one after each change that leaves a tree.
        EXPECT_GE(drawings, 1);
        EXPECT_LT(drawings, static_cast<int>(heard.size()));
    }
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
    for (const std::vector<std::string> &arguments : {std::vector<std::string>{"-p"},
                                                      {"--pas", "0"},
                                                      {"-p", "-1"},
                                                      {"-p", "x"},
                                                      {"-p", "+2"},
                                                      {"-p", "2x"},
                                                      {"--pas", ""},
                                                      {"-p", "99999999999999999999"}}) {
        const ProgramRun r = program(arguments, "inserer 1\nafficher\n");
        EXPECT_TRUE(exited_with(r.status, 2)) << testing::PrintToString(arguments);
        EXPECT_EQ(r.out, "") << testing::PrintToString(arguments);
        EXPECT_TRUE(r.err.starts_with("arbre-script: --pas: ligne invalide: ")) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    const ProgramRun past = program({"-p", "3"}, "inserer 2 1\nparcours_infixe\n");
    EXPECT_TRUE(exited_with(past.status, 2));
    EXPECT_EQ(past.out, " 1  2 fin du parcours \n");
    EXPECT_EQ(past.err, "-: --pas 3: le script n'a que 2 lignes\n");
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
    const ProgramRun plain = program({"-p", "3", "-"}, lesson);
    const ProgramRun from_file =
        program({"--pas", "3", ARBREB_SOURCE_DIR "/examples/removal_two_children.txt"});
    EXPECT_EQ(from_file.out, plain.out);
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "arbre_pas_dessins";
    std::filesystem::remove_all(folder);
    const ProgramRun drawn = program({"-e", "-d", folder.string(), "-p", "3"}, lesson);
    const ProgramRun drawn_alone = program({"-e", "-d", folder.string()}, lesson);
    std::filesystem::remove_all(folder);
    const std::size_t at = plain.out.find("Pas de la ligne 3");
    ASSERT_NE(at, std::string::npos);
    const std::string steps = plain.out.substr(at, plain.out.find("\n\n", at) - at);
    EXPECT_NE(drawn.out.find(steps), std::string::npos);
    EXPECT_EQ(drawn.out.size(), drawn_alone.out.size() + steps.size() + 1);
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
    EXPECT_EQ(count("cote = comparer(a, COMPARE(y)->e);\n"), static_cast<std::size_t>(profondeur_max - 1));
    EXPECT_EQ(count("parent->droite = LIEN(x);\n"), 1U);
}

} // namespace

namespace {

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
        } else if (c == '[') {
            depth++;
        } else if (c == ']') {
            depth--;
        } else if ((c == ',' || c == '}') && depth == 0) {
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
        {removal, "30 a deux enfants : on copie son prédécesseur 20, puis on retire le nœud de 20."},
        {removal, "on appelle supprimer sur 20."},
        {leaf, "20 est une feuille : on la retire."},
        {leaf, "un sous-arbre vide est raccroché."},
        {leaf, "on libère le nœud de 20."},
    };
    EXPECT_EQ(told, expected);
    // The tree at the first step, after the copy, and once 20's node has gone.
    std::vector<std::size_t> drawn;
    for (std::size_t k = 0; k < v.size(); k++)
        if (!field(v[k], "svg").empty())
            drawn.push_back(k);
    EXPECT_EQ(drawn, (std::vector<std::size_t>{0, 10, 13}));
    ASSERT_EQ(v.size(), 14U);
    EXPECT_NE(field(v[13], "svg").find("data-element=\\\"20\\\""), std::string::npos);
    EXPECT_EQ(field(v[13], "svg").find("data-element=\\\"30\\\""), std::string::npos);
}

// In the middle of a rotation the links make no tree: the drawings stop
// after its exchange, until the command's own at the end.
TEST(PageSteps, DrawNoTreeInTheMiddleOfARotation)
{
    // 2 has no left child: no parent link gives the middle away.
    const std::vector<std::string> v = page_steps("inserer 4 2 6 3\nrotation_droite 4\n", 2);
    std::vector<std::string> kinds;
    std::vector<std::size_t> drawn;
    for (std::size_t k = 0; k < v.size(); k++) {
        kinds.push_back(strings(field(v[k], "genre")).at(0));
        if (!field(v[k], "svg").empty())
            drawn.push_back(k);
    }
    EXPECT_EQ(kinds,
              (std::vector<std::string>{"compare", "rend", "va", "copie", "lien", "lien", "lien", "lien"}));
    EXPECT_EQ(drawn, (std::vector<std::size_t>{0, 4}));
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
    const std::vector<std::string> v = page_steps("inserer 8 3\ninserer 5\n", 2);
    ASSERT_FALSE(v.empty());
    EXPECT_EQ(strings(field(v.back(), "recit")), std::vector<std::string>{"5 est placé à droite de 3."});
    EXPECT_EQ(strings(field(v.back(), "pile")), std::vector<std::string>{"inserer(a = 5)"});
    const std::vector<std::string> root = page_steps("inserer 4\n", 1);
    ASSERT_EQ(root.size(), 2U);
    EXPECT_EQ(strings(field(root[0], "recit")), std::vector<std::string>{"on appelle nouveau_noeud."});
    EXPECT_EQ(strings(field(root[1], "recit")),
              std::vector<std::string>{"on crée le nœud de 4, qui devient la racine."});
}

// The page draws the steps of a tree of up to 1,000 nodes, counted as
// they are after removals and clearings.
TEST(PageSteps, DrawTheStepsOfTreesOfUpToAThousandNodes)
{
    std::string thousand = "inserer";
    for (int i = 0; i < 1000; i += 2)
        thousand.append(" ").append(std::to_string(i)).append(" ").append(std::to_string(999 - i));
    thousand += "\n";
    const auto drawn = [](const std::string &text, long line) {
        return !field(page_steps(text, line).front(), "svg").empty();
    };
    EXPECT_TRUE(drawn(thousand + "minimum\n", 2));
    EXPECT_FALSE(drawn(thousand + "inserer 1000\nminimum\n", 3));
    EXPECT_TRUE(drawn(thousand + "inserer 1000\nsupprimer 3\nminimum\n", 4));
    EXPECT_TRUE(drawn(thousand + "vider\n" + thousand + "minimum\n", 4));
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
    EXPECT_EQ(v.back(), R"({"coupe":12003})");
    EXPECT_EQ(with_steps(text, 2).parsed.size(), 12003U);
    // The page's memory is bounded: a long insertion, and a walk down a
    // deep chain, each under 2.5 MB.
    const auto bytes = [](const std::vector<std::string> &lines) {
        std::size_t n = 0;
        for (const std::string &l : lines)
            n += l.size() + 1;
        return n;
    };
    EXPECT_LT(bytes(v), 2500000U);
    EXPECT_LT(bytes(page_steps(text + "parcours_infixe\n", 3)), 2500000U);
}

} // namespace

namespace {

// The README's example is what the program writes.
TEST(PasOption, WritesTheReadmesExample)
{
    const std::string readme = read_file(ARBREB_SOURCE_DIR "/README.md");
    const std::string command = "$ printf 'inserer 50 30 70 35\\nchemin 35\\n' | build/arbre-script -p 2\n";
    const std::size_t at = readme.find(command);
    ASSERT_NE(at, std::string::npos);
    const std::size_t start = at + command.size();
    EXPECT_EQ(readme.substr(start, readme.find("```", start) - start),
              program({"-p", "2"}, "inserer 50 30 70 35\nchemin 35\n").out);
}

} // namespace
