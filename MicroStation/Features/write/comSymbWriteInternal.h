// comSymbWriteInternal: what the writers share inside the plug-in: switch tests, their warning
// boxes and texts, copies of one element of a chain, and the answers remembered from their
// questions until the plug-in unloads.
#pragma once

#include <cstdint>
#include <string>

#include "MicroStation/Features/write/qvSymbWrite.h"
#include "MicroStation/Features/symbology/symbMessages.h"
#include "host/dialog/MessageBox.h"
#include "qvTChar/qvMSWChar.h"

namespace comSymbWrite {

struct RememberedAnswers {
  int tagOptions = -1;        // "Tag Options": the cell-tag mode chosen, -1 none yet
  bool dimScaleApply = false; // "Dimension Scale": the "Apply this scale" toggle
  double dimScale = 1.0;      // and the scale chosen last
};
QV_EXPORT RememberedAnswers& answers();

// A switch of the options block is on (its low byte).
inline bool on(int32_t sw) { return (sw & 0xFF) != 0; }

// A writer's own warning: shown when the write may show messages, and then marked as shown.
inline void warn(QVLIB_SYMBOLOGYWRITE* c, int box, int icon, std::u16string const& text) {
  if (!c->interactive) return;
  c->warned = 1;
  mdlDialog_openMessageBox(box, text.c_str(), icon);
}

// A text of the engine's table filled in (at most 1023 characters).
template <typename... A>
std::u16string format(WCharCP id, A... args) {
  WChar buffer[1024];
  qvMSWChar_swprintf(buffer, 1024, id, args...);
  return buffer;
}

// A copy of the descriptor alone (its chain link cut for the copy and restored).
inline int duplicateAlone(MSElementDescrH out, MSElementDescrP descr) {
  MSElementDescrP next = descr->h.next;
  descr->h.next = nullptr;
  int status = mdlElmdscr_duplicate(out, descr);
  descr->h.next = next;
  return status;
}

}  // namespace comSymbWrite
