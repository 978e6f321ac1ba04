/*
 * Checks the element functions the trees rest on, at the limits of int as well as on ordinary
 * values, and reads the headers' source text for a trailing backslash.
 */
#include "support.h"

#include <climits>

namespace {

// The sign is the reverse of strcmp's: 2 against 3 gives 1. The INT_MIN and INT_MAX pairs would
// catch a comparison by subtraction, which overflows.
TEST(Comparer, GivesOneWhenTheFirstIsSmaller)
{
    const struct {
        element_t a, b;
        int expected;
    } cases[] = {
        {2, 3, 1},
        {3, 2, -1},
        {3, 3, 0},
        {-1, 0, 1},
        {INT_MIN, INT_MAX, 1},
        {INT_MAX, INT_MIN, -1},
        {INT_MIN, INT_MIN, 0},
        {INT_MAX, -1, -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(comparer(c.a, c.b), c.expected) << c.a << " vs " << c.b;
}

TEST(AfficheElement, WritesTwoColumnsAtLeastThenASpace)
{
    const std::pair<element_t, const char *> cases[] = {
        {5, " 5 "},
        {0, " 0 "},
        {10, "10 "},
        {123, "123 "},
        {-5, "-5 "},
        {-12, "-12 "},
        {INT_MAX, "2147483647 "},
        {INT_MIN, "-2147483648 "},
    };
    for (const auto &[a, text] : cases)
        EXPECT_EQ(capture_stdout([a = a] { affiche_element(a); }), text);
}

// A comment line that ends in a backslash takes the next line into it, and
// garbles the headers' pictures.
TEST(Headers, NoLineEndsInABackslash)
{
    for (const char *header : {"/src/arbreB.h", "/src/element.h"}) {
        const std::string text = read_file(std::string(ARBREB_SOURCE_DIR) + header);
        // An empty text would pass the search below without checking anything.
        ASSERT_NE(text, "") << header;
        EXPECT_EQ(text.find("\\\n"), std::string::npos) << header;
    }
}

} // namespace
