// mdlDimStyleList: a list model of the dimension styles of a design file.
#pragma once

#include "host/dgn/DgnTypes.h"
#include "host/listmodel/ListModel.h"

enum : int {
  DIMSTYLE_LIST_WithNone = 0x2,   // a first row "(none)" with id 0
};

extern "C" {

// A list model of columns columns (at least 1) with one row per dimension style of the model's
// file (the active model for null) in id order: column 0 shows the name (display text and
// string value), info field 0 holds the id. The caller destroys it; null without a file.
ListModelP mdlDimStyle_createListModel(DgnModelRefP modelRef, int options, int columns);

}  // extern "C"
