// mdlTextSnippet: the text-snippet categories of a design file, a tree of named categories each
// holding text favourites (shown by their display names). The tree lives with the open file in
// memory; the design-file writer does not store it.
#pragma once

#include "host/dgn/DgnTypes.h"

struct DgnTextSnippetCategory;
typedef DgnTextSnippetCategory* TextSnippetCategoryP;

extern "C" {

// The file's root category (no name; its subcategories are the file's top categories); null
// for a null file.
TextSnippetCategoryP mdlTextSnippet_getRootCategory(DgnFileP file);
WCharCP mdlTextSnippetCategory_getName(TextSnippetCategoryP category);
int mdlTextSnippetCategory_getChildCount(TextSnippetCategoryP category);
TextSnippetCategoryP mdlTextSnippetCategory_getChild(TextSnippetCategoryP category, int index);
int mdlTextSnippetCategory_getFavoriteCount(TextSnippetCategoryP category);
WCharCP mdlTextSnippetCategory_getFavoriteName(TextSnippetCategoryP category, int index);

// A new subcategory at the end of parent's; null for a null parent, a null or empty name or a
// name the parent already has (case ignored).
TextSnippetCategoryP mdlTextSnippetCategory_add(TextSnippetCategoryP parent, WCharCP name);
// A favourite at the end of the category's. 0; DGN_ERROR for nulls or an empty name.
int mdlTextSnippetCategory_addFavorite(TextSnippetCategoryP category, WCharCP displayName);

}  // extern "C"
