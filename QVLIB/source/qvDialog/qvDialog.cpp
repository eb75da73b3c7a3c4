// qvDialog: dialog wrappers of the toolkit; here the host's message boxes.
//
// Formatted texts are formatted into a stack buffer of 511 characters first and, only when
// longer, a second time into a host-heap buffer of exactly the needed size.
#include "qvDialog/qvDialog.h"

#include "host/text/HostAlloc.h"
#include "qvTChar/qvTChar.h"

namespace {

constexpr size_t kLocalChars = 511;  // plus the terminator

}  // namespace

extern "C" {

int qvDialog_openMessageBox(int dialogId, WCharCP text, int iconType) {
  return mdlDialog_openMessageBox(dialogId, text, iconType);
}

int qvDialog_openMessageBoxV(int dialogId, int iconType, WCharCP format, ...) {
  if (!format) return 0;
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);  // a second formatting needs its own copy of the arguments
  WChar local[kLocalChars + 1];
  int answer = 0;
  int length = qvTChar_vsnprintf(local, kLocalChars, format, args);
  if (length >= 0 && static_cast<size_t>(length) <= kLocalChars) {
    answer = qvDialog_openMessageBox(dialogId, local, iconType);
  } else if (length > 0) {
    const size_t size = static_cast<size_t>(length);
    WCharP heap = static_cast<WCharP>(dlmSystem_mdlMalloc((size + 1) * sizeof(WChar)));
    if (heap) {
      if (qvTChar_vsnprintf(heap, size, format, again) == length)
        answer = qvDialog_openMessageBox(dialogId, heap, iconType);
      dlmSystem_mdlFree(heap);
    }
  }
  va_end(again);
  va_end(args);
  return answer;
}

}  // extern "C"
