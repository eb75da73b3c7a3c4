// qvListObject: a host list model seen as a table addressed by row and column.
//
// Owns the toolkit's search of a list model for a text; the rest of the list-model layer sits
// beside it. Relies on the host's list models (host/listmodel/ListModel.h). Keeps no state.
#pragma once

#include "host/dgn/DgnTypes.h"
#include "host/listmodel/ListModel.h"
#include "host/text/HostTypes.h"

extern "C" {

// The first row from firstRow on whose cell in column holds the text: searched as a 32-bit
// number when numeric is set and the text is all digits, else as a wide text (case counts);
// column -1 tries the columns in order until one has it. The row, -1 when none has it, the
// host's status when the search fails; 32768 for a null model or text. The fifth argument has no
// effect.
int qvListObject_searchForString(ListModelP model, WCharCP text, int firstRow, int column, int unused, bool numeric);

}  // extern "C"
