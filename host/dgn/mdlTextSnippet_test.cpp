// Text-snippet categories of a design file: a tree of named categories with favourites.
#include "host/dgn/mdlTextSnippet.h"

#include <gtest/gtest.h>

#include <string>

#include "host/dgn/DgnFile.h"

namespace {

// Builds a small tree in a new file, two categories under the root and one below the first, and
// reads it back by index. Pointers taken when a category was added are compared with those found
// later, so a tree that moved its nodes would fail.
TEST(TextSnippets, CategoriesNestKeepTheirAddressesAndRefuseDuplicateNames) {
  std::unique_ptr<DgnFile> file = DgnFile::CreateNew(u"snippets.dgn", true);
  TextSnippetCategoryP root = mdlTextSnippet_getRootCategory(file.get());
  ASSERT_NE(nullptr, root);
  EXPECT_EQ(0, mdlTextSnippetCategory_getChildCount(root));
  TextSnippetCategoryP notes = mdlTextSnippetCategory_add(root, u"Notes");
  ASSERT_NE(nullptr, notes);
  EXPECT_EQ(nullptr, mdlTextSnippetCategory_add(root, u"NOTES"));
  EXPECT_EQ(nullptr, mdlTextSnippetCategory_add(root, u""));
  TextSnippetCategoryP titles = mdlTextSnippetCategory_add(root, u"Titles");
  // Goes through the pointer taken before "Titles" was added, which therefore has to outlive the
  // growth of the root's children.
  TextSnippetCategoryP sub = mdlTextSnippetCategory_add(notes, u"Walls");
  ASSERT_TRUE(titles && sub);
  EXPECT_EQ(0, mdlTextSnippetCategory_addFavorite(notes, u"See detail"));
  EXPECT_EQ(DGN_ERROR, mdlTextSnippetCategory_addFavorite(notes, u""));
  EXPECT_EQ(2, mdlTextSnippetCategory_getChildCount(root));
  EXPECT_EQ(notes, mdlTextSnippetCategory_getChild(root, 0));   // still there after a sibling
  EXPECT_EQ(std::u16string(u"Titles"), mdlTextSnippetCategory_getName(mdlTextSnippetCategory_getChild(root, 1)));
  EXPECT_EQ(sub, mdlTextSnippetCategory_getChild(notes, 0));
  EXPECT_EQ(1, mdlTextSnippetCategory_getFavoriteCount(notes));
  // Wrapped in a string so that the characters are compared, not two pointers.
  EXPECT_EQ(std::u16string(u"See detail"), mdlTextSnippetCategory_getFavoriteName(notes, 0));
  // One favourite makes 1 the first index out of range, as 2 is for the root's two children.
  EXPECT_EQ(nullptr, mdlTextSnippetCategory_getFavoriteName(notes, 1));
  EXPECT_EQ(nullptr, mdlTextSnippetCategory_getChild(root, 2));
  EXPECT_EQ(nullptr, mdlTextSnippet_getRootCategory(nullptr));
}

}  // namespace
