// qvItemType: the item-type libraries a model can see, as a tree for the item-type picker.
//
// Owns the tree of item-type libraries, item types and properties of a model's design file (and,
// when asked, of the session's design libraries), the marking of properties named in a feature's
// item-type selection text, and the reading of the picker's rows back into that text. The picker
// dialog belongs to the feature table editor, the matching of element values to the symbology
// engine.
//
// Selection text: entries joined by ";"; each entry is CSV fields joined by "," (double quotes
// around a field that holds ",", ";", a quote or a line end, quotes inside doubled):
//   library.itemType.property   every "." inside a name written ".."
//   required                    "1" or "0"
//   wildcard level              "0".."5" (QVSTRING_WILDCARD_Level)
//   value                       the required value (may hold wildcards of that level)
// The reader takes ".." as a "." of the name and a single "." as the break between names, so
// names that hold dots are found again.
//
// Relies on the host's item types (host/itemtype/ItemTypes.h), design libraries, list models and
// the toolkit's list, growing strings and CSV writer. Keeps no state.
#pragma once

#include <cstdint>

#include "host/dgn/DgnTypes.h"
#include "host/listmodel/ListModel.h"
#include "host/text/HostTypes.h"
#include "qvList/qvList.h"

extern "C" {

// The member data of every node of the tree; the layout is fixed.
typedef struct QVLIB_ITEMTYPENODE {
  WChar name[256];         // library, item type or property name
  WChar secondText[256];   // left empty by the tree
  WChar thirdText[256];    // left empty by the tree
  WChar value[768];        // required value of a property; empty when not matched
  int32_t type;            // host primitive type (properties only)
  int32_t isArray;         // non-zero for an array property
  int32_t kind;            // QVITEMTYPE_KIND_*
  int32_t secondLevel;     // 2 for properties, else 0
  int32_t required;        // 1 when the property is required
  int32_t wildcardLevel;   // 0..5, the level used to match the value
} QVLIB_ITEMTYPENODE;

enum {
  QVITEMTYPE_KIND_Library = 0,
  QVITEMTYPE_KIND_ItemType = 1,
  QVITEMTYPE_KIND_Property = 2,
};

// A new tree (a toolkit list of QVLIB_ITEMTYPENODE members, flags 4, one empty member; libraries
// are children of the head, item types of their library, properties of their item type) of the
// libraries of the model's file, the properties marked from the selection text (may be null);
// with includeDesignLibraries also the libraries of every design library (unmarked). Null for a
// null model or one without a model. The caller sorts it (qvList_sort with
// qvItemType_compareNodeNames) and frees it (qvList_destroy).
QVLIB_LINKEDLISTNODE* qvItemType_getLibraryList(DgnModelRefP model, bool includeDesignLibraries, WCharCP selection);
// Adds the libraries of the model's file to the tree; 0, or 32768 for a null model or list.
// Libraries, item types or nodes the host or the list cannot give are skipped with what is below
// them.
int qvItemType_addLibrariesOfModel(DgnModelP model, QVLIB_LINKEDLISTNODE* list, WCharCP selection);
// qvList_sort comparator: *swap set when the first node's name sorts after the second's (case
// counting). 0, or 32768 when a node or its record is missing.
int qvItemType_compareNodeNames(int* swap, QVLIB_LINKEDLISTNODE* first, QVLIB_LINKEDLISTNODE* second, void* context);
// Reads the picker's rows (column 0: a pointer value naming the row's tree node; 1 Required;
// 3 Value; 4 Regex-Level), updates the nodes' records and appends one selection entry per chosen
// property row to the growing text. 0, or 32768 for a null list model or text address.
int qvItemType_buildSelectionString(ListModelP model, WCharP* selection);

}  // extern "C"
