// Reads its input as operations on a tree and checks every invariant after
// each one. A first byte 0xFF makes the tree an AVL tree (avl.h), whose
// invariants are checked too; any other is the first operation of the
// seed's tree. A byte gives the operation; a key follows: one byte for a
// small key in [-16, 48) when the operation byte's high bit is clear, else
// four bytes, big-endian, for any element.
#include "model.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace {

void fail(const std::string &fault)
{
    std::fprintf(stderr, "broken invariant: %s\n", fault.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *d, std::size_t n)
{
    const bool avl = n > 0 && d[0] == 0xFF;
    Model model(avl ? Kind::avl : Kind::plain);
    for (std::size_t i = avl ? 1 : 0; i < n;) {
        const std::uint8_t o = d[i++];
        element_t a = 0;
        if ((o & 0x80U) != 0) {
            std::uint32_t u = 0;
            for (int k = 0; k < 4 && i < n; k++)
                u = u << 8U | d[i++];
            a = static_cast<element_t>(u);
        } else if (i < n) {
            a = static_cast<element_t>(d[i++] % 64) - 16;
        }
        const unsigned k = o & 0x7FU;
        const auto op =
            avl ? avl_operations[k % std::size(avl_operations)] : static_cast<Operation>(k % operation_count);
        // The picture costs a file round trip: check it once per input.
        if (std::string fault = model.apply(op, a, false); !fault.empty())
            fail(fault);
    }
    if (std::string fault = model.check(true); !fault.empty())
        fail(fault);
    return 0;
}
