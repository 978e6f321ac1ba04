#include "support.h"

#include <climits>

namespace {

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
                                         // Wide elements are written whole; marks and cells keep their width.
                                         PictureCase{{0, INT_MIN, 100},
                                                     " 0 -----100 \n"
                                                     " |      \n"
                                                     "-2147483648 \n"}));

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

    vider(&x);
    build({1, 4, 5, 3, 2});
    EXPECT_EQ(capture_stdout([&] { afficher_arbre_aux1(rechercher(x, 3)); }), "        ");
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
    eight->parent = nine;
    EXPECT_EQ(capture_stdout([&] { afficher_arbre(x); }), expected_picture(x));
}

} // namespace
