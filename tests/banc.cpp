/*
 * Drives the tree's operations beside a sorted model of the elements and reports the first
 * disagreement as text, an empty string meaning none. applique runs one operation on both, with
 * retire and tourne adding checks of their own, then verifie compares the whole tree with the
 * model. Snapshots of every record's fields show whether an operation that should leave the tree
 * alone did so. The expected height and drawing are computed here separately, so that the module
 * is not checked against itself.
 */
#include "banc.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <unistd.h>

std::string capture_sortie(const std::function<void()> &f)
{
    // Text already buffered must reach the real output before the descriptor is switched, or it
    // would end up in the capture.
    std::fflush(stdout);
    std::FILE *t = std::tmpfile();
    if (t == nullptr)
        std::abort();
    int sauve = ::dup(STDOUT_FILENO);
    ::dup2(::fileno(t), STDOUT_FILENO);
    f();
    // What f printed may still be in the buffer; it is flushed while descriptor 1 still points to
    // the temporary file, then the saved descriptor is put back.
    std::fflush(stdout);
    ::dup2(sauve, STDOUT_FILENO);
    ::close(sauve);
    std::string s;
    std::rewind(t);
    char tampon[4096];
    for (std::size_t n; (n = std::fread(tampon, 1, sizeof tampon, t)) > 0;)
        s.append(tampon, n);
    std::fclose(t);
    return s;
}

namespace {

using std::to_string;

// Both bounds are exclusive and narrow on the way down, so an element is checked against all its
// ancestors, not just its parent. Under root 5 with left child 3, a right child 7 of 3 gets the
// bounds 3 and 5 and is refused.
std::string verifie(ab_t x, long long bas, long long haut)
{
    if (x == nullptr)
        return "";
    if (x->e <= bas || x->e >= haut)
        return "element " + to_string(x->e) + " out of order or repeated";
    for (ab_t fils : {x->gauche, x->droite})
        if (fils != nullptr && fils->parent != x)
            return "the child " + to_string(fils->e) + " of " + to_string(x->e) + " does not link back to it";
    std::string g = verifie(x->gauche, bas, x->e);
    return g.empty() ? verifie(x->droite, x->e, haut) : g;
}

std::string texte_element(element_t a)
{
    // The longest text, a sign, ten digits and a space, takes 13 bytes with its terminator.
    char s[16];
    std::snprintf(s, sizeof s, "%2" PRId32 " ", a);
    return s;
}

// x starts a line whose indentation, retrait, is already written.
void dessine(ab_t x, const std::string &retrait, std::string &sortie)
{
    sortie += texte_element(x->e);
    if (x->droite != nullptr) {
        sortie += "-----";
        // The right child continues the line. An element of up to two characters takes 3 columns
        // and the dashes 5, hence a step of 8; the bar is drawn only if a left child waits below.
        // Root 5 with children 3 and 8 gives " 5 ----- 8 ", then a bar, then " 3 ".
        dessine(x->droite, retrait + (x->gauche != nullptr ? " |      " : "        "), sortie);
    } else {
        sortie += '\n';
    }
    if (x->gauche != nullptr) {
        sortie += retrait + " |      \n" + retrait;
        dessine(x->gauche, retrait, sortie);
    }
}

// Takes the greatest depth on an explicit stack, the root counting 1 and an empty tree 0, to check
// the recursive hauteur by another method.
int hauteur_iterative(ab_t x)
{
    int h = 0;
    std::vector<std::pair<ab_t, int>> pile = {{x, 1}};
    while (!pile.empty()) {
        auto [n, p] = pile.back();
        pile.pop_back();
        if (n == nullptr)
            continue;
        h = std::max(h, p);
        pile.emplace_back(n->gauche, p + 1);
        pile.emplace_back(n->droite, p + 1);
    }
    return h;
}

std::string nom(ab_t n)
{
    return n == nullptr ? "null" : to_string(n->e);
}

} // namespace

std::string defaut_structure(ab_t x)
{
    if (x != nullptr && x->parent != nullptr)
        return "the root " + to_string(x->e) + " has a parent";
    // The long long limits lie outside the range of a 32-bit element, so its extreme values still
    // pass the exclusive bounds.
    return verifie(x, std::numeric_limits<long long>::min(), std::numeric_limits<long long>::max());
}

std::string dessin_attendu(ab_t x)
{
    if (x == nullptr)
        return "\n        (arbre vide)\n\n";
    std::string s;
    dessine(x, "", s);
    return s;
}

// Maps each record's address to its element and links, so two equal snapshots mean the same
// records with the same contents, not merely the same shape.
std::map<ab_t, Liens> releve(ab_t x)
{
    std::map<ab_t, Liens> r;
    std::vector<ab_t> pile = {x};
    while (!pile.empty()) {
        ab_t n = pile.back();
        pile.pop_back();
        if (n == nullptr)
            continue;
        r[n] = {n->e, n->gauche, n->droite, n->parent};
        pile.push_back(n->gauche);
        pile.push_back(n->droite);
    }
    return r;
}

// Turns an arbitrary a into an element that is present: the first not below a, or else the
// largest. Among 2, 5 and 9, 4 gives 5 and 10 gives 9. Null comes back for an empty model.
ab_t Banc::noeud_proche(element_t a) const
{
    if (m.empty())
        return nullptr;
    auto it = m.lower_bound(a);
    if (it == m.end())
        --it;
    return rechercher(x, *it);
}

std::string Banc::retire(ab_t y)
{
    if (y == nullptr) {
        const auto avant = releve(x);
        ::supprimer(&x, nullptr);
        return releve(x) == avant ? "" : "supprimer of null changed the tree";
    }
    // All that is needed of y is read before the removal, which frees y's record unless it has two
    // children.
    const element_t e = y->e;
    const bool deux = y->gauche != nullptr && y->droite != nullptr;
    const bool feuille = y->gauche == nullptr && y->droite == nullptr;
    (deux ? c.deux_enfants : feuille ? c.feuilles : c.un_enfant)++;
    if (y == x)
        c.racines++;
    auto it = m.find(e);
    // The 0 is a filler for the minimum. It is never compared, since a node with two children has
    // a smaller element.
    const element_t pred = it != m.begin() ? *std::prev(it) : 0;
    ::supprimer(&x, y);
    m.erase(e);
    // y is read again only if deux holds, as its record then survives. It must hold the
    // predecessor and be the record that a search finds.
    if (deux && (y->e != pred || rechercher(x, pred) != y))
        return "removing " + to_string(e) + " with two children did not give its record " + to_string(pred);
    return "";
}

std::string Banc::tourne(Operation op, ab_t y)
{
    const bool droite = op == Operation::rotation_droite;
    // A right rotation lifts the left child, a left one the right child. A null y gives a null
    // fils, and the rotation must then change nothing.
    ab_t fils = y == nullptr ? nullptr : droite ? y->gauche : y->droite;
    const auto avant = releve(x);
    if (fils == nullptr) {
        droite ? rotation_droite(y) : rotation_gauche(y);
        return releve(x) == avant ? "" : "a rotation without the child it needs changed the tree";
    }
    // Right: T1 = fils.gauche, T2 = fils.droite, T3 = y.droite; left mirrors.
    ab_t t1 = droite ? fils->gauche : fils->droite;
    ab_t t2 = droite ? fils->droite : fils->gauche;
    ab_t t3 = droite ? y->droite : y->gauche;
    // Elements, links and parent are noted before the call, since the rotation overwrites them in
    // the same records.
    const element_t ey = y->e;
    const element_t ef = fils->e;
    ab_t haut = y->parent;
    droite ? rotation_droite(y) : rotation_gauche(y);
    c.rotations++;

    ab_t yt1 = droite ? y->gauche : y->droite;
    ab_t yf = droite ? y->droite : y->gauche;
    ab_t ft2 = droite ? fils->gauche : fils->droite;
    ab_t ft3 = droite ? fils->droite : fils->gauche;
    const std::string ici = " at " + to_string(ey);
    if (y->parent != haut)
        return "the rotation" + ici + " moved the node's parent";
    if (y->e != ef || fils->e != ey)
        return "the rotation" + ici + " did not exchange the two elements";
    if (yt1 != t1 || yf != fils || ft2 != t2 || ft3 != t3 || fils->parent != y)
        return "the rotation" + ici + " re-hung the subtrees wrongly";
    // An empty subtree has no parent link to check.
    if ((t1 != nullptr && t1->parent != y) || (t2 != nullptr && t2->parent != fils) ||
        (t3 != nullptr && t3->parent != fils))
        return "the rotation" + ici + " left a wrong parent link";
    return "";
}

std::string Banc::applique(Operation op, element_t a, bool avec_dessin)
{
    std::string faute;
    switch (op) {
    case Operation::inserer:
        ::inserer(&x, a);
        m.insert(a);
        break;
    case Operation::rechercher: {
        ab_t n = ::rechercher(x, a);
        if ((n != nullptr) != (m.count(a) == 1) || (n != nullptr && n->e != a))
            faute = "rechercher of " + to_string(a) + " gave " + nom(n);
        break;
    }
    case Operation::supprimer:
        faute = retire(noeud_proche(a));
        break;
    case Operation::supprimer_racine:
        faute = retire(x);
        break;
    case Operation::rotation_droite:
    case Operation::rotation_gauche:
        faute = tourne(op, noeud_proche(a));
        break;
    case Operation::aller_retour: {
        ab_t y = noeud_proche(a);
        const bool droite = (a & 1) == 0;
        if (y == nullptr || (droite ? y->gauche : y->droite) == nullptr)
            break;
        const auto avant = releve(x);
        droite ? rotation_droite(y) : rotation_gauche(y);
        // The first rotation leaves fils on the side that the inverse needs, so the second always
        // applies and must bring back every element and link.
        droite ? rotation_gauche(y) : rotation_droite(y);
        if (releve(x) != avant)
            faute = "a rotation and its inverse at " + to_string(y->e) + " did not restore every link";
        break;
    }
    case Operation::vider:
        // Kept in sorted order so that reconstruire can insert them again.
        effaces.assign(m.begin(), m.end());
        c.vidages++;
        ::vider(&x);
        m.clear();
        if (x != nullptr)
            faute = "vider left a root";
        break;
    case Operation::reconstruire:
        // From a turning point given by a, so that runs of sorted keys make chains.
        if (!effaces.empty())
            std::rotate(effaces.begin(),
                        effaces.begin() +
                            static_cast<std::ptrdiff_t>(static_cast<std::uint32_t>(a) % effaces.size()),
                        effaces.end());
        for (element_t e : effaces) {
            ::inserer(&x, e);
            m.insert(e);
        }
        break;
    }
    // A fault already found is returned first, as it is closer to the cause than what the full
    // check would say.
    return faute.empty() ? verifie(avec_dessin) : faute;
}

std::string Banc::verifie(bool avec_dessin) const
{
    // The structure comes first: the walk below climbs by parent links, which must be right for it
    // to end.
    if (std::string s = defaut_structure(x); !s.empty())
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
            while (n->parent != nullptr && n == n->parent->droite)
                n = n->parent;
            n = n->parent;
        }
    }
    // With both ends given, sequences of different lengths compare unequal too.
    if (!std::equal(v.begin(), v.end(), m.begin(), m.end()))
        return "the elements differ from the model";
    if (cardinal(x) != static_cast<int>(m.size()))
        return "cardinal gives " + to_string(cardinal(x)) + " for " + to_string(m.size());
    if (hauteur(x) != hauteur_iterative(x))
        return "hauteur gives " + to_string(hauteur(x)) + " for " + to_string(hauteur_iterative(x));
    if (nom(minimum(x)) != (m.empty() ? "null" : to_string(*m.begin())) ||
        nom(maximum(x)) != (m.empty() ? "null" : to_string(*m.rbegin())))
        return "minimum or maximum differ from the model";
    // The model is walked in ascending order, so the record found just before is the predecessor
    // expected, null for the smallest.
    ab_t precedent = nullptr;
    for (element_t e : m) {
        ab_t n = rechercher(x, e);
        if (n == nullptr || n->e != e)
            return "rechercher misses " + to_string(e);
        if (predecesseur(n) != precedent)
            return "predecesseur of " + to_string(e) + " gives " + nom(predecesseur(n));
        precedent = n;
    }
    if (avec_dessin) {
        const std::string dessin = capture_sortie([this] { afficher_arbre(x); });
        if (dessin != dessin_attendu(x))
            return "afficher_arbre drew\n" + dessin + "instead of\n" + dessin_attendu(x);
    }
    return "";
}
