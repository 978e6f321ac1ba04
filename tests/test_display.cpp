/*
 * Checks how a tree is drawn on its side, where a right child continues its parent's line and a
 * left child starts a lower one. Hand-written pictures are compared with both afficher_arbre and
 * the tests' own expected_picture, which then serves as the reference for random trees too many to
 * draw by hand. Other tests call the indentation helper directly, or break a parent link to prove
 * that the drawing relies on it. The trees grow in the fixture's x, so a test that needs another
 * tree empties x with vider first.
 */
#include "support.h"

#include <climits>
#include <random>

namespace {

// The picture depends on the order of insertion, since that order shapes the tree. A failure
// prints the order alone, which is enough to rebuild the case.
struct PictureCase {
    std::vector<element_t> order;
    std::string picture;
    friend void PrintTo(const PictureCase &c, std::ostream *o) { *o << testing::PrintToString(c.order); }
};

class Picture : public TreeTest, public testing::WithParamInterface<PictureCase> {};
using Display = TreeTest;

TEST_P(Picture, DrawsTheTreeSideways)
{
    build(GetParam().order);
    EXPECT_EQ(capture_stdout([&] { afficher_arbre(x); }), GetParam().picture);
    EXPECT_EQ(expected_picture(x), GetParam().picture) << "the tests' own renderer";
}

// Widths are at least two columns, so 7 alone is drawn as " 7 ". With 1000 in the tree every
// element takes four, and -7 becomes "  -7 ".
INSTANTIATE_TEST_SUITE_P(Cases,
                         Picture,
                         testing::Values(PictureCase{{}, "\n        (arbre vide)\n\n"},
                                         PictureCase{{7}, " 7 \n"},
                                         PictureCase{ten,
                                                     " 5 ----- 7 ----- 9 \n"
                                                     " |       |       |      \n"
                                                     " |       |       8 \n"
                                                     " |       |      \n"
                                                     " |       6 \n"
                                                     " |      \n"
                                                     " 2 ----- 4 \n"
                                                     " |       |      \n"
                                                     " |       3 \n"
                                                     " |      \n"
                                                     " 1 \n"
                                                     " |      \n"
                                                     " 0 \n"},
                                         PictureCase{{1, 4, 5, 3, 2},
                                                     " 1 ----- 4 ----- 5 \n"
                                                     "         |      \n"
                                                     "         3 \n"
                                                     "         |      \n"
                                                     "         2 \n"},
                                         // Every element takes the width of the widest, so the
                                         // bars stand below the last column of their node.
                                         PictureCase{{100, 50, 150, -7, 1000},
                                                     " 100 ----- 150 -----1000 \n"
                                                     "   |      \n"
                                                     "  50 \n"
                                                     "   |      \n"
                                                     "  -7 \n"},
                                         PictureCase{{0, INT_MIN, 100},
                                                     "          0 -----        100 \n"
                                                     "          |      \n"
                                                     "-2147483648 \n"},
                                         PictureCase{{500, 250, 750, 1000000, 99999},
                                                     "    500 -----    750 -----1000000 \n"
                                                     "      |                         |      \n"
                                                     "      |                     99999 \n"
                                                     "      |      \n"
                                                     "    250 \n"}));

// An element of exactly width characters (1 to 11), its sign included.
element_t element_of_width(std::mt19937 &gen, int width)
{
    // Eleven characters only fit a sign and ten digits, and one character leaves no room for a
    // sign; in between, chance decides.
    const bool negative = width == 11 || (width > 1 && gen() % 2 == 0);
    const int digits = negative ? width - 1 : width;
    // Zero counts only as an unsigned single digit: negated it would print as "0", one character
    // instead of two.
    long long low = digits == 1 && !negative ? 0 : 1;
    for (int d = 1; d < digits; d++)
        low *= 10;
    // Ten digits would reach 9999999999, so the bound is cut to what an int holds, one further on
    // the negative side. For width 3 with a sign, low is 10 and high 99, giving -99 to -10. A
    // single digit needs its own 9 because low may be 0.
    const long long high =
        std::min(digits == 1 ? 9 : low * 10 - 1, negative ? -static_cast<long long>(INT_MIN) : INT_MAX);
    const long long a = low + static_cast<long long>(gen() % static_cast<unsigned long long>(high - low + 1));
    return static_cast<element_t>(negative ? -a : a);
}

// Random trees of elements of every width drawn as the tests' own renderer
// draws them.
TEST_F(Display, LinesUpElementsOfEveryWidth)
{
    // The fixed seed makes a failing tree come back on the next run.
    std::mt19937 gen(2027);
    for (int tree = 0; tree < 300; tree++) {
        // Drawing the widest width per tree leaves some trees with narrow elements only; otherwise
        // nearly every tree would be aligned on ten or eleven columns.
        const int widest = 1 + static_cast<int>(gen() % 11);
        // n is drawn once, in the initialiser, and may be 0, which covers the empty tree's
        // message.
        for (int i = 0, n = static_cast<int>(gen() % 40); i < n; i++) {
            const int width = 1 + static_cast<int>(gen() % static_cast<unsigned>(widest));
            const element_t a = element_of_width(gen, width);
            ASSERT_EQ(largeur_element(a), width) << a;
            inserer(&x, a);
        }
        ASSERT_EQ(capture_stdout([&] { afficher_arbre(x); }), expected_picture(x)) << shape(x);
        vider(&x);
    }
}

// A cell is the element width plus six columns: 8 at the default width, 17 at width 11. It holds a
// bar when the node left by the right step has a left subtree still to be drawn below, and blanks
// otherwise.
TEST_F(Display, IndentationHasOneCellPerRightStep)
{
    build(ten);
    const std::pair<element_t, const char *> cases[] = {
        {5, ""},                 // the root
        {2, ""},                 // a left step keeps the column
        {6, " |      "},         // right from 5, which has a left subtree
        {3, " |      "},         // right from 2 (bar), then left
        {8, " |       |      "}, // right from 5 and from 7, both with left subtrees
    };
    for (const auto &[a, margin] : cases)
        EXPECT_EQ(capture_stdout([&, a = a] { afficher_arbre_aux1(rechercher(x, a)); }), margin) << a;

    // Elements four wide: cells of ten columns, the bar below the last.
    EXPECT_EQ(capture_stdout([&] { afficher_arbre_aux1(rechercher(x, 8), 4); }), "   |         |      ");

    vider(&x);
    build({1, 4, 5, 3, 2});
    EXPECT_EQ(capture_stdout([&] { afficher_arbre_aux1(rechercher(x, 3)); }), "        ");
    // The path to 3 goes right from 1, which has no left child, so its single cell stays blank.
    EXPECT_EQ(capture_stdout([&] { afficher_arbre_aux1(rechercher(x, 3), 11); }), std::string(17, ' '));
}

// The indentation comes from parent links: a wrong one shows in the picture,
// though the tests' renderer, which ignores them, still draws it right.
TEST_F(Display, WrongParentLinkShowsInThePicture)
{
    build(ten);
    ab_t eight = rechercher(x, 8);
    ab_t nine = eight->parent;
    eight->parent = rechercher(x, 6);
    EXPECT_NE(capture_stdout([&] { afficher_arbre(x); }), expected_picture(x));
    EXPECT_FALSE(valid_tree(x));
    // Restoring the link must bring the right picture back, which shows that the link alone caused
    // the difference.
    eight->parent = nine;
    EXPECT_EQ(capture_stdout([&] { afficher_arbre(x); }), expected_picture(x));
}

} // namespace
