// Dropping files on a dialog (see FileDrop.h).
#include "host/ui/FileDrop.h"

#include <memory>

#include "host/system/StatusGuard.h"

extern "C" {

// Compares db with the open dialogs by address before using it, so a closed dialog's pointer is
// refused. All handlers share one array of marks, starting false, and the marks set are counted
// afterwards.
int uiHost_dropFiles(MSDialogP db, int count, WCharCP const* paths) {
  bool open = false;
  for (int i = 0; MSDialogP d = dialogMgr_openDialogAt(i); ++i) open = open || d == db;
  if (!db || !open || count <= 0 || !paths) return hostsys::kError;
  std::unique_ptr<bool[]> handled(new bool[size_t(count)]());
  FileDropRecord drop{FILEDROP_KIND_Files, count, paths, handled.get()};
  eventsHost_raiseFileDrop(&drop);
  int taken = 0;
  for (int i = 0; i < count; ++i) taken += handled[size_t(i)] ? 1 : 0;
  return taken;
}

}  // extern "C"
