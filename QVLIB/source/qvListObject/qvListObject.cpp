// qvListObject: searching a list model (see qvListObject.h).
#include "qvListObject/qvListObject.h"

#include "qvStatus/qvStatus.h"
#include "qvString/qvStringMatch.h"
#include "qvTChar/qvTChar.h"

namespace {

using qv::kError;

// The row of the host's search in one column; -1 when no row matches.
int searchColumn(ListModelP model, ValueDescr const& value, int firstRow, int column, int* status) {
  int row = -1;
  *status = mdlListModel_search(&row, model, &value, firstRow, column);
  // The row counts only when the search succeeded; on failure the result is -1 as for no match, so
  // callers have to look at status to tell the two apart.
  return *status == 0 ? row : -1;
}

}  // namespace

extern "C" QV_EXPORT int qvListObject_searchForString(ListModelP model, WCharCP text, int firstRow, int column, int,
                                            bool numeric) {
  if (!model || !text) return kError;
  ValueDescr value{};
  // A numeric search whose text is not all digits falls through to the text search instead of
  // failing.
  if (numeric && qvStringMatch_isNumeric(text, true, false, false)) {
    value.formatType = VALUEFORMAT_Long;
    value.value.sLong = qvTChar_atol(text);
  } else {
    value.formatType = VALUEFORMAT_WideString;
    value.value.wideString = const_cast<WCharP>(text);
  }
  int status = 0;
  if (column >= 0) {
    int row = searchColumn(model, value, firstRow, column, &status);
    return status == 0 ? row : status;
  }
  // The columns are searched one after another, each from firstRow, so a match far down column 0
  // wins over an earlier row in column 1.
  for (int c = 0, columns = mdlListModel_getColumnCount(model); c < columns; c++) {
    int row = searchColumn(model, value, firstRow, c, &status);
    if (status != 0) return status;
    if (row >= 0) return row;
  }
  return -1;
}
