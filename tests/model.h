// A tree beside a std::set model, and the checks it makes: each operation
// is applied to both and every promise of the module is checked after it.
// Shared by the unit tests and the fuzzer, so faults come back as text:
// empty when all holds.
#ifndef ARBREB_TESTS_MODEL_H
#define ARBREB_TESTS_MODEL_H

#include "arbreB.h"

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
    rebuild, // inserts again what the last clearing released
};
inline constexpr int operation_count = 9;

class Model {
public:
    Model() = default;
    Model(const Model &) = delete;
    Model &operator=(const Model &) = delete;
    ~Model() { vider(&x); }

    // Applies op with key a, checks what op promises, then the whole tree.
    std::string apply(Operation op, element_t a, bool with_picture = true);
    std::string check(bool with_picture = true) const;

    // How often each case came up, so that a run can show it met them all.
    struct Counts {
        int leaves, one_child, two_children, roots, rotations, clearings;
    };
    const Counts &counts() const { return c; }

private:
    ab_t x = nullptr;
    std::set<element_t> m;
    std::vector<element_t> cleared; // released by the last clearing
    Counts c{};

    ab_t nearest(element_t a) const;
    std::string remove(ab_t y);
};

#endif
