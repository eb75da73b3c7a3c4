// ftm: lookups in the list of loaded feature tables and the editor's clipboard mode.
#include "MicroStation/FTE/ftm.h"

#include <string>

#include "MicroStation/Features/featureServices.h"

#include "host/text/HostStrings.h"
#include "platform/rt_guard.h"

namespace {
// Answers name lookups in the loaded-table list and holds the editor state that table commands ask
// for. The state is process-wide and changes only through the two setters, so the getters return
// whatever was set last.
int gClipboardMode = FTE_CLIPBOARD_None;
struct {
  bool open = false;
  // Borrowed, not owned: the editor must replace it before the entry is freed.
  FeatureTableEntry* current = nullptr;
  int selectedId = 0;
} gEditor;

}  // namespace

extern "C" {

QV_EXPORT QVLIB_LINKEDLISTNODE* ftm_createTableList(void) {
  return qvList_create(sizeof(FeatureTableEntry), 2, 0, 0);
}

QV_EXPORT FeatureTableEntry* ftm_findTableByName(QVLIB_LINKEDLISTNODE* list, WCharCP name) {
  if (!list || !name) return nullptr;
  QVLIB_LINKEDLISTNODE* node = ftm_findTableNodeByName(list, name);
  // The entry lives inside the list node, so the pointer is good only while that node exists.
  return node ? static_cast<FeatureTableEntry*>(node->data) : nullptr;
}

QV_EXPORT QVLIB_SYMBOLOGYFEATURE* ftm_findFeatureListByTableName(QVLIB_LINKEDLISTNODE* list, WCharCP name) {
  FeatureTableEntry* e = ftm_findTableByName(list, name);
  return e ? e->root : nullptr;
}

QV_EXPORT bool fteDialog_isOpen(void) { return gEditor.open; }
QV_EXPORT FeatureTableEntry* fteDialog_getCurrentTable(void) { return gEditor.current; }
QV_EXPORT int fteDialog_getSelectedId(void) { return gEditor.selectedId; }
// Replaces the three values together, so a caller must pass the ones it wants to keep.
QV_EXPORT void fteDialog_setEditorState(bool open, FeatureTableEntry* current, int selectedId) {
  gEditor.open = open;
  gEditor.current = current;
  gEditor.selectedId = selectedId;
}

QV_EXPORT int fteDialog_getClipboardMode(void) { return gClipboardMode; }
QV_EXPORT void fteDialog_setClipboardMode(int mode) { gClipboardMode = mode; }

}  // extern "C"
