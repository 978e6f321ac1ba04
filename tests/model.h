// A tree beside a std::set model, and the checks it makes: each operation
// is applied to both and every promise of the module is checked after it.
// Shared by the unit tests and the fuzzer, so faults come back as text:
// empty when all holds.
#ifndef ARBREB_TESTS_MODEL_H
#define ARBREB_TESTS_MODEL_H

#include "arbreB.h"
#include "avl.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

// What f writes on standard output.
std::string capture_stdout(const std::function<void()> &f);

// Order, no duplicates, the root's parent null, every child's parent its
// node: "" when all hold, else the first fault.
std::string structure_fault(ab_t x);

// The largest height that an AVL tree of n nodes may have:
// 1.4405 log2(n + 2) - 0.3277.
double avl_height_bound(std::size_t n);

// structure_fault, then what an AVL tree (avl.h) promises: each stored
// height equal to a recount, each factor within -1..+1, the height within
// avl_height_bound. "" when all hold, else the first fault.
std::string avl_fault(ab_t x);

// The picture of x, built by carrying each line's indentation down the
// recursion instead of climbing parent links.
std::string expected_picture(ab_t x);

// Every record of x with its element and its three links.
using Links = std::tuple<element_t, ab_t, ab_t, ab_t>;
std::map<ab_t, Links> snapshot(ab_t x);

// Rotates right (or left) at y in the tree x and checks what a rotation
// promises: without the child it needs, nothing changes; otherwise y and
// the child exchange elements, T1, T2 and T3 are re-hung with their parent
// links, and y's parent stays.
std::string rotate_and_check(ab_t x, ab_t y, bool right);

enum class Operation : std::uint8_t {
    insert,
    search,
    remove, // the node nearest the key
    remove_root,
    rotate_right, // at the node nearest the key
    rotate_left,
    round_trip, // a rotation and its inverse at the node nearest the key
    clear,
    rebuild,    // inserts again what the last clearing released
    remove_key, // supprimer of what rechercher finds: nothing if a is absent
};
inline constexpr int operation_count = 10;

// The tree that a model runs: arbreB's, or an AVL tree (avl.h), which only
// insertion, removal and clearing change.
enum class Kind : std::uint8_t { plain, avl };
inline constexpr Operation avl_operations[] = {Operation::insert,
                                               Operation::search,
                                               Operation::remove,
                                               Operation::remove_key,
                                               Operation::remove_root,
                                               Operation::clear,
                                               Operation::rebuild};

class Model {
public:
    explicit Model(Kind k = Kind::plain) : kind(k) {}
    Model(const Model &) = delete;
    Model &operator=(const Model &) = delete;
    ~Model() { vider(&x); }

    // Applies op with key a, checks what op promises, then the whole tree.
    std::string apply(Operation op, element_t a, bool with_picture = true);
    std::string check(bool with_picture = true) const;
    // Applies op with key a, checks what op promises but for the tree left
    // unchanged by a missed removal, then only the paths from the root to a
    // and to its neighbours in the model, with an AVL's stored heights and
    // factors along them and its height: O(log n) on an AVL tree.
    std::string apply_near(Operation op, element_t a);
    std::string check_near(element_t a) const;
    std::size_t size() const { return m.size(); }

    // How often each case came up, so that a run can show it met them all.
    struct Counts {
        int leaves, one_child, two_children, roots, rotations, clearings, absent;
    };
    const Counts &counts() const { return c; }

private:
    Kind kind;
    ab_t x = nullptr;
    std::set<element_t> m;
    std::vector<element_t> cleared; // released by the last clearing
    Counts c{};

    ab_t nearest(element_t a) const;
    std::string act(Operation op, element_t a, bool whole);
    std::string remove(ab_t y, bool whole);
    std::string path_fault(element_t a) const;
};

#endif
