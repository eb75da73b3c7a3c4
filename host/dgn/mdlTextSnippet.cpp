// mdlTextSnippet: text-snippet categories and favourites of a design file (see the header).
#include "host/dgn/mdlTextSnippet.h"

#include <iterator>

#include "host/dgn/DgnFile.h"
#include "platform/rt_guard.h"
#include "platform/rt_string.h"

extern "C" {

// Reads and extends a tree of snippet categories kept in the open file's tables. Callers start at
// the root and step down by index; the category pointers handed out refer to the nodes in the
// tree, not to copies. The readers answer a null category or an index out of range with null or 0,
// and the two adders check their arguments before they touch the tree.
TextSnippetCategoryP mdlTextSnippet_getRootCategory(DgnFileP file) {
  return file ? &file->Tables().textSnippets : nullptr;
}

WCharCP mdlTextSnippetCategory_getName(TextSnippetCategoryP category) {
  return category ? category->name.c_str() : nullptr;
}

int mdlTextSnippetCategory_getChildCount(TextSnippetCategoryP category) {
  return category ? int(category->children.size()) : 0;
}

TextSnippetCategoryP mdlTextSnippetCategory_getChild(TextSnippetCategoryP category, int index) {
  if (!category || index < 0 || size_t(index) >= category->children.size()) return nullptr;
  // The range check above keeps this step short of end(); going through an iterator asks no
  // subscript operator of the container.
  return &*std::next(category->children.begin(), index);
}

int mdlTextSnippetCategory_getFavoriteCount(TextSnippetCategoryP category) {
  return category ? int(category->favourites.size()) : 0;
}

WCharCP mdlTextSnippetCategory_getFavoriteName(TextSnippetCategoryP category, int index) {
  if (!category || index < 0 || size_t(index) >= category->favourites.size()) return nullptr;
  return category->favourites[size_t(index)].c_str();
}

TextSnippetCategoryP mdlTextSnippetCategory_add(TextSnippetCategoryP parent, WCharCP name) {
  if (!parent || !name || !*name) return nullptr;
  // Only direct children are compared, so a name may occur again under another parent: with
  // "Notes" present, "NOTES" is refused here but accepted one level down.
  for (auto& c : parent->children)
    if (rt_wcsicmp(c.name.c_str(), name) == 0) return nullptr;
  return rt::guarded(static_cast<TextSnippetCategoryP>(nullptr), [&] {
    parent->children.emplace_back();
    parent->children.back().name.assign(name);
    return &parent->children.back();
  });
}

int mdlTextSnippetCategory_addFavorite(TextSnippetCategoryP category, WCharCP displayName) {
  if (!category || !displayName || !*displayName) return DGN_ERROR;
  return rt::guarded(int(DGN_ERROR), [&] {
    category->favourites.emplace_back(displayName);
    return 0;
  });
}

}  // extern "C"
