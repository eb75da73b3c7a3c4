// fteFilterHistory: the editor's filter history file.
#include "MicroStation/FTE/fteFilterHistory.h"

#include "MicroStation/File/ftmTexts.h"
#include "MicroStation/File/fileDict.h"
#include "MicroStation/Tools/toolsFilter.h"
#include "platform/rt_guard.h"
#include "qvListObject/qvListModel.h"
#include "qvStatus/qvStatus.h"

namespace T = ftmText;

namespace {
// The header asks callers for 1024 characters, so load and save size their own buffers the same
// way.
constexpr int kPathChars = 1024;
}  // namespace

extern "C" {

QV_EXPORT int fteFilterHistory_getPath(WCharP path) {
  if (!path) return int(qv::kError);
  // Emptied first, so that a path still empty after the lookup is the sign of failure; the
  // lookup's own result is not used.
  path[0] = 0;
  fDict_getLoginCachePath(path, T::kFilterHistoryName, T::kFilterHistoryExtension);
  return path[0] ? 0 : int(qv::kError);
}

QV_EXPORT ListModelP fteFilterHistory_load(void) {
  char16_t path[kPathChars] = {};
  // The status is not checked here: when no path is found, the loader gets the empty string.
  fteFilterHistory_getPath(path);
  return toolsFilter_loadHistoryExt(path, true);
}

QV_EXPORT int fteFilterHistory_save(ListModelP history) {
  char16_t path[kPathChars] = {};
  if (!history || fteFilterHistory_getPath(path) != 0) return int(qv::kError);
  return toolsFilter_saveHistoryExt(history, path, true);
}

QV_EXPORT int fteFilterHistory_remember(ListModelP history, WCharCP text) {
  if (!history || !text || !text[0]) return int(qv::kError);
  return rt::guarded(int(qv::kError), [&] {
    int row = -1, column = -1;
    // A zero result with a row means the text is already listed; it is refused and the old row
    // keeps its place.
    if (qvListModel_search(history, text, nullptr, 0, 0, -1, 0, 0, true, &row, &column) == 0 && row >= 0)
      return int(qv::kError);
    ListRowP added = mdlListRow_create(history);
    if (!added) return int(qv::kError);
    ListCellP cell = mdlListRow_getCellAtIndex(added, 0);
    mdlListCell_setStringValue(cell, text, false);
    mdlListCell_setDisplayText(cell, text);
    // Row 0 puts the newest text first, above the "-" and "Clear History" rows.
    return mdlListModel_insertRow(history, added, 0) == 0 ? 0 : int(qv::kError);
  });
}

}  // extern "C"
