/*
 * Runs operations on a tree and on a std::set side by side and turns the first disagreement into a
 * text, empty when there is none. apply goes through act, which changes both sides and checks what
 * the operation promises, then through check, which visits the whole tree; apply_near ends in
 * check_near, which follows a few paths from the root instead. The free functions recompute order,
 * heights and the picture by their own routes, for comparison with the module's answers.
 */
#include "model.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <unistd.h>

std::string capture_stdout(const std::function<void()> &f)
{
    // Text already buffered must reach the real output first, or it would land in the capture.
    std::fflush(stdout);
    std::FILE *t = std::tmpfile();
    if (t == nullptr)
        std::abort();
    int saved = ::dup(STDOUT_FILENO);
    ::dup2(::fileno(t), STDOUT_FILENO);
    f();
    // f's text may still sit in the stdio buffer; flushed after the descriptor is restored, it
    // would go to the real output.
    std::fflush(stdout);
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
    std::string s;
    // The writes through the duplicated descriptor moved the file offset it shares with t, so
    // reading has to go back to the beginning.
    std::rewind(t);
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, t)) > 0;)
        s.append(buffer, n);
    std::fclose(t);
    return s;
}

namespace {

using std::to_string;

// low and high are exclusive, so a repeated element fails like a misplaced one: under 4, the left
// child 1 must lie below 4 and its right child strictly between 1 and 4. A node met again below
// itself falls outside its own bounds, so even a cycle of child links ends in a fault.
std::string check_order(ab_t x, long long low, long long high)
{
    if (x == nullptr)
        return "";
    if (x->e <= low || x->e >= high)
        return "element " + to_string(x->e) + " out of order or repeated";
    for (ab_t child : {x->gauche, x->droite})
        if (child != nullptr && child->parent != x)
            return "the child " + to_string(child->e) + " of " + to_string(x->e) +
                   " does not link back to it";
    std::string left = check_order(x->gauche, low, x->e);
    return left.empty() ? check_order(x->droite, x->e, high) : left;
}

// a right-aligned in a field width wide, then a space.
std::string element_text(element_t a, std::size_t width)
{
    const std::string digits = to_string(a);
    return std::string(width - std::min(width, digits.size()), ' ') + digits + " ";
}

// The widest element of x, but at least 2.
std::size_t widest(ab_t x)
{
    std::size_t w = 2;
    for (const auto &[node, links] : snapshot(x))
        w = std::max(w, to_string(std::get<0>(links)).size());
    return w;
}

// x starts a line whose indentation, margin, is already written; each
// element takes width columns and each margin cell width + 6.
void draw(ab_t x, const std::string &margin, std::size_t width, std::string &out)
{
    // A margin cell is as wide as an element, its space and the five dashes, width + 6 columns, so
    // the bar stands under the last digit of its element.
    const std::string bar = std::string(width - 1, ' ') + "|      ";
    out += element_text(x->e, width);
    if (x->droite != nullptr) {
        out += "-----";
        // The right child goes on along the same line. Its margin needs the bar only if a left
        // child still has to be joined below: 2 with children 1 and 3 draws 2 and 3 on one line, a
        // bar line, then 1.
        draw(x->droite, margin + (x->gauche != nullptr ? bar : std::string(width + 6, ' ')), width, out);
    } else {
        out += '\n';
    }
    if (x->gauche != nullptr) {
        out += margin + bar + "\n" + margin;
        draw(x->gauche, margin, width, out);
    }
}

int iterative_height(ab_t x)
{
    int h = 0;
    std::vector<std::pair<ab_t, int>> stack = {{x, 1}};
    while (!stack.empty()) {
        auto [n, depth] = stack.back();
        stack.pop_back();
        if (n == nullptr)
            continue;
        h = std::max(h, depth);
        stack.emplace_back(n->gauche, depth + 1);
        stack.emplace_back(n->droite, depth + 1);
    }
    return h;
}

std::string name(ab_t n)
{
    return n == nullptr ? "null" : to_string(n->e);
}

// The height of x, recounted; the first node whose stored height differs,
// and the first whose subtrees' heights differ by more than one or whose
// facteur_equilibre is not their difference, if any.
int recount(ab_t x, std::string &height_fault, std::string &factor_fault)
{
    if (x == nullptr)
        return 0;
    const int p = recount(x->gauche, height_fault, factor_fault);
    const int q = recount(x->droite, height_fault, factor_fault);
    const int h = std::max(p, q) + 1;
    // Subtrees were recounted first and a fault already noted is kept, so the text names the first
    // bad node in postorder.
    if (height_fault.empty() && hauteur_avl(x) != h)
        height_fault = "the stored height of " + to_string(x->e) + " is " + to_string(hauteur_avl(x)) +
                       ", not " + to_string(h);
    if (factor_fault.empty() && std::abs(p - q) > 1)
        factor_fault = to_string(x->e) + " has the factor " + to_string(p - q);
    if (factor_fault.empty() && facteur_equilibre(x) != p - q)
        factor_fault = "facteur_equilibre of " + to_string(x->e) + " gives " +
                       to_string(facteur_equilibre(x)) + ", not " + to_string(p - q);
    return h;
}

} // namespace

double avl_height_bound(std::size_t n)
{
    // For 4 nodes log2(6) is about 2.585 and the bound about 3.40, so height 3 passes and 4 does
    // not.
    return 1.4405 * std::log2(static_cast<double>(n) + 2) - 0.3277;
}

std::string avl_fault(ab_t x)
{
    // recount follows child links without a guard and would not end on a cycle, so the structure
    // is checked before it.
    if (std::string s = structure_fault(x); !s.empty())
        return s;
    std::string height_fault;
    std::string factor_fault;
    const int h = recount(x, height_fault, factor_fault);
    if (!height_fault.empty())
        return height_fault;
    const int n = cardinal(x);
    if (h > avl_height_bound(static_cast<std::size_t>(n)))
        return "the height " + to_string(h) + " is over the bound for " + to_string(n) + " nodes";
    return factor_fault;
}

std::string structure_fault(ab_t x)
{
    if (x != nullptr && x->parent != nullptr)
        return "the root " + to_string(x->e) + " has a parent";
    return check_order(x, std::numeric_limits<long long>::min(), std::numeric_limits<long long>::max());
}

std::string expected_picture(ab_t x)
{
    if (x == nullptr)
        return "\n        (arbre vide)\n\n";
    std::string s;
    draw(x, "", widest(x), s);
    return s;
}

// Records are keyed by address, so equal snapshots mean the same nodes with the same links, not
// just the same shape.
std::map<ab_t, Links> snapshot(ab_t x)
{
    std::map<ab_t, Links> r;
    std::vector<ab_t> stack = {x};
    while (!stack.empty()) {
        ab_t n = stack.back();
        stack.pop_back();
        if (n == nullptr)
            continue;
        r[n] = {n->e, n->gauche, n->droite, n->parent};
        stack.push_back(n->gauche);
        stack.push_back(n->droite);
    }
    return r;
}

// A rotation keeps y's record on top and swaps elements with the child, so links from above need
// no change. Right at 4 with left child 2 over 1 and 3, and right child 5: y then holds 2 over 1
// and the old child, which holds 4 over 3 and 5.
std::string rotate_and_check(ab_t x, ab_t y, bool right)
{
    const auto rotate = right ? rotation_droite : rotation_gauche;
    ab_t child = y == nullptr ? nullptr : right ? y->gauche : y->droite;
    if (child == nullptr) {
        const auto before = snapshot(x);
        rotate(y);
        return snapshot(x) == before ? "" : "a rotation without the child it needs changed the tree";
    }
    // Right: T1 = child.gauche, T2 = child.droite, T3 = y.droite; left mirrors.
    ab_t t1 = right ? child->gauche : child->droite;
    ab_t t2 = right ? child->droite : child->gauche;
    ab_t t3 = right ? y->droite : y->gauche;
    const element_t ey = y->e;
    const element_t ec = child->e;
    ab_t above = y->parent;
    rotate(y);

    const std::string at = " at " + to_string(ey);
    if (y->parent != above)
        return "the rotation" + at + " moved the node's parent";
    if (y->e != ec || child->e != ey)
        return "the rotation" + at + " did not exchange the two elements";
    if ((right ? y->gauche : y->droite) != t1 || (right ? y->droite : y->gauche) != child ||
        (right ? child->gauche : child->droite) != t2 || (right ? child->droite : child->gauche) != t3 ||
        child->parent != y)
        return "the rotation" + at + " re-hung the subtrees wrongly";
    if ((t1 != nullptr && t1->parent != y) || (t2 != nullptr && t2->parent != child) ||
        (t3 != nullptr && t3->parent != child))
        return "the rotation" + at + " left a wrong parent link";
    return "";
}

// The smallest element not below a, or the largest when a is above them all: among 1, 4 and 9, key
// 5 gives 9 and so does 12. An empty model returns early because it has no last element to step
// back to.
ab_t Model::nearest(element_t a) const
{
    if (m.empty())
        return nullptr;
    auto it = m.lower_bound(a);
    if (it == m.end())
        --it;
    return rechercher(x, *it);
}

std::string Model::remove(ab_t y, bool whole)
{
    const auto remove_node = kind == Kind::avl ? supprimer_avl : supprimer;
    if (y == nullptr) {
        if (!whole) {
            remove_node(&x, nullptr);
            return "";
        }
        const auto before = snapshot(x);
        remove_node(&x, nullptr);
        return snapshot(x) == before ? "" : "supprimer of null changed the tree";
    }
    const element_t e = y->e;
    // Read before the call, since y's record may be gone afterwards; two also decides whether y is
    // read again below.
    const bool two = y->gauche != nullptr && y->droite != nullptr;
    const bool leaf = y->gauche == nullptr && y->droite == nullptr;
    (two ? c.two_children : leaf ? c.leaves : c.one_child)++;
    if (y == x)
        c.roots++;
    auto it = m.find(e);
    // Without a predecessor the 0 is not used: pred matters only with two children, and a left
    // child means a smaller element exists.
    const element_t pred = it != m.begin() ? *std::prev(it) : 0;
    remove_node(&x, y);
    m.erase(e);
    // An AVL's rotations may move that element on.
    if (kind == Kind::plain && two && (y->e != pred || rechercher(x, pred) != y))
        return "removing " + to_string(e) + " with two children did not give its record " + to_string(pred);
    return "";
}

std::string Model::act(Operation op, element_t a, bool whole)
{
    std::string fault;
    switch (op) {
    case Operation::insert:
        (kind == Kind::avl ? inserer_avl : inserer)(&x, a);
        m.insert(a);
        break;
    case Operation::search: {
        ab_t n = rechercher(x, a);
        if ((n != nullptr) != (m.count(a) == 1) || (n != nullptr && n->e != a))
            fault = "rechercher of " + to_string(a) + " gave " + name(n);
        break;
    }
    case Operation::remove:
        fault = remove(nearest(a), whole);
        break;
    case Operation::remove_key: {
        ab_t y = rechercher(x, a);
        if (y == nullptr)
            c.absent++;
        fault = remove(y, whole);
        break;
    }
    case Operation::remove_root:
        fault = remove(x, whole);
        break;
    case Operation::rotate_right:
    case Operation::rotate_left: {
        if (kind == Kind::avl)
            return "rotations are not for an AVL tree";
        ab_t y = nearest(a);
        const bool right = op == Operation::rotate_right;
        if (y != nullptr && (right ? y->gauche : y->droite) != nullptr)
            c.rotations++;
        fault = rotate_and_check(x, y, right);
        break;
    }
    case Operation::round_trip: {
        if (kind == Kind::avl)
            return "rotations are not for an AVL tree";
        ab_t y = nearest(a);
        // The key's parity picks the direction: even turns right first, odd left, negative keys
        // included.
        const bool right = (a & 1) == 0;
        // Without the needed child the first rotation does nothing, yet the inverse could still
        // turn the tree, so the step is skipped.
        if (y == nullptr || (right ? y->gauche : y->droite) == nullptr)
            break;
        const auto before = snapshot(x);
        fault = rotate_and_check(x, y, right);
        // y keeps its place and the child now hangs on its other side, so the inverse starts from
        // the same y.
        if (fault.empty())
            fault = rotate_and_check(x, y, !right);
        if (fault.empty() && snapshot(x) != before)
            fault = "a rotation and its inverse at " + to_string(y->e) + " did not restore every link";
        break;
    }
    case Operation::clear:
        cleared.assign(m.begin(), m.end());
        c.clearings++;
        vider(&x);
        m.clear();
        if (x != nullptr)
            fault = "vider left a root";
        break;
    // The cast keeps the index from being negative. With 1 to 5 released and a of 2, insertion
    // runs 3, 4, 5, 1, 2. cleared stays filled, so a second rebuild starts from the turned order.
    case Operation::rebuild:
        // From a turning point given by a, so that runs of sorted keys make chains.
        if (!cleared.empty())
            std::rotate(cleared.begin(),
                        cleared.begin() +
                            static_cast<std::ptrdiff_t>(static_cast<std::uint32_t>(a) % cleared.size()),
                        cleared.end());
        for (element_t e : cleared) {
            (kind == Kind::avl ? inserer_avl : inserer)(&x, e);
            m.insert(e);
        }
        break;
    }
    return fault;
}

std::string Model::apply(Operation op, element_t a, bool with_picture)
{
    std::string fault = act(op, a, true);
    return fault.empty() ? check(with_picture) : fault;
}

std::string Model::apply_near(Operation op, element_t a)
{
    std::string fault = act(op, a, false);
    return fault.empty() ? check_near(a) : fault;
}

// Walks as a search for a would, narrowing exclusive bounds at each step and carrying the parent
// expected of the next node. The walk ends at a or at null, and the model must agree with that
// outcome.
std::string Model::path_fault(element_t a) const
{
    long long low = LLONG_MIN;
    long long high = LLONG_MAX;
    ab_t above = nullptr;
    for (ab_t n = x; n != nullptr;) {
        const std::string at = " on the way to " + to_string(a);
        if (n->parent != above)
            return "the parent link of " + to_string(n->e) + " is wrong" + at;
        if (n->e <= low || n->e >= high)
            return "element " + to_string(n->e) + " out of order" + at;
        if (kind == Kind::avl) {
            const int p = hauteur_avl(n->gauche);
            const int q = hauteur_avl(n->droite);
            if (hauteur_avl(n) != std::max(p, q) + 1)
                return "the stored height of " + to_string(n->e) + " is " + to_string(hauteur_avl(n)) +
                       " over children of " + to_string(p) + " and " + to_string(q) + at;
            if (std::abs(p - q) > 1)
                return to_string(n->e) + " has the factor " + to_string(p - q) + at;
        }
        if (n->e == a)
            return m.contains(a) ? "" : to_string(a) + " is in the tree, not in the model";
        above = n;
        if (a < n->e) {
            high = n->e;
            n = n->gauche;
        } else {
            low = n->e;
            n = n->droite;
        }
    }
    return m.contains(a) ? to_string(a) + " is in the model, not in the tree" : "";
}

std::string Model::check_near(element_t a) const
{
    if (x != nullptr && x->parent != nullptr)
        return "the root " + to_string(x->e) + " has a parent";
    if (kind == Kind::avl) {
        const int h = hauteur_avl(x);
        const std::size_t n = m.size();
        // A binary tree of height h holds at most 2^h - 1 nodes: at height 3, 7 >> 3 is 0 and
        // passes, 8 >> 3 is 1 and fails. The tests on h come before the shift, which must not get
        // a negative or too large count.
        if (h < 0 || h > avl_height_bound(n) || (h < 63 && (n >> h) != 0))
            return "the stored height " + to_string(h) + " cannot be that of " + to_string(n) + " nodes";
    }
    std::string fault = path_fault(a);
    auto it = m.lower_bound(a);
    if (fault.empty() && it != m.end())
        fault = path_fault(*it);
    if (fault.empty() && it != m.begin())
        fault = path_fault(*std::prev(it));
    return fault;
}

std::string Model::check(bool with_picture) const
{
    // The walk below climbs parent links and the later calls follow child links, so a broken
    // structure has to be reported before them.
    if (std::string s = kind == Kind::avl ? avl_fault(x) : structure_fault(x); !s.empty())
        return s;
    std::vector<element_t> v;
    for (ab_t n = minimum(x); n != nullptr;) {
        v.push_back(n->e);
        // Successor, from the links alone.
        if (n->droite != nullptr) {
            n = n->droite;
            while (n->gauche != nullptr)
                n = n->gauche;
        } else {
            // Climbing out of right subtrees leads to the first ancestor still to be listed; from
            // the largest element it runs past the root to null and ends the loop.
            while (n->parent != nullptr && n == n->parent->droite)
                n = n->parent;
            n = n->parent;
        }
    }
    // With both ends given, a difference in length counts as a difference.
    if (!std::equal(v.begin(), v.end(), m.begin(), m.end()))
        return "the elements differ from the model";
    if (cardinal(x) != static_cast<int>(m.size()))
        return "cardinal gives " + to_string(cardinal(x)) + " for " + to_string(m.size());
    if (hauteur(x) != iterative_height(x))
        return "hauteur gives " + to_string(hauteur(x)) + " for " + to_string(iterative_height(x));
    if (name(minimum(x)) != (m.empty() ? "null" : to_string(*m.begin())) ||
        name(maximum(x)) != (m.empty() ? "null" : to_string(*m.rbegin())))
        return "minimum or maximum differ from the model";
    ab_t previous = nullptr;
    for (element_t e : m) {
        ab_t n = rechercher(x, e);
        if (n == nullptr || n->e != e)
            return "rechercher misses " + to_string(e);
        if (predecesseur(n) != previous)
            return "predecesseur of " + to_string(e) + " gives " + name(predecesseur(n));
        previous = n;
    }
    if (with_picture) {
        const std::string picture = capture_stdout([this] { afficher_arbre(x); });
        if (picture != expected_picture(x))
            return "afficher_arbre drew\n" + picture + "instead of\n" + expected_picture(x);
    }
    return "";
}
