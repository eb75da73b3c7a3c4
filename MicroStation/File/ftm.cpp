// ftm: lookups in the list of loaded feature tables, the open editor and its list box as the
// table commands find them, and the editor's clipboard mode.
#include "MicroStation/File/ftm.h"

#include <cstring>
#include <string>

#include "MicroStation/Dialog/featureListBox.h"
#include "MicroStation/Features/tree/feature.h"
#include "MicroStation/Features/tree/featureServices.h"
#include "MicroStation/Features/tree/featureTable.h"

#include "host/text/HostStrings.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"

namespace {
int gClipboardMode = FTE_CLIPBOARD_None;
struct {
  bool open = false;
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
  return node ? static_cast<FeatureTableEntry*>(node->data) : nullptr;
}

QV_EXPORT QVLIB_SYMBOLOGYFEATURE* ftm_findFeatureListByTableName(QVLIB_LINKEDLISTNODE* list, WCharCP name) {
  FeatureTableEntry* e = ftm_findTableByName(list, name);
  return e ? e->root : nullptr;
}

QV_EXPORT MSDialogP fteDialog_getDBP(void) { return mdlDialog_find(FTEDIALOG_ID, nullptr); }

QV_EXPORT bool fteDialog_isFTEDBP(MSDialogP dialog) { return dialog && dialog == fteDialog_getDBP(); }

QV_EXPORT RawItemHdr* fteDialog_getListBoxP(void) {
  MSDialogP db = fteDialog_getDBP();
  DialogItem* item = db ? mdlDialog_itemGetByTypeAndId(db, RTYPE_ListBox, FTEDIALOG_LISTBOX_ID, 0) : nullptr;
  return item ? item->rawItemP : nullptr;
}

QV_EXPORT bool fteDialog_isOpen(void) { return gEditor.open; }
// The editor's current table: the one its state names, else the table of the feature selected
// in its list, else the first loaded table (the key-ins that work on "the current table" reach
// it whichever way the editor was opened).
QV_EXPORT FeatureTableEntry* fteDialog_getCurrentTable(void) {
  if (gEditor.current) return gEditor.current;
  FEATURE_MODEL_SETTINGS* model = featureModel_getSettings();
  if (!model->loadedTables || !model->loadedTables->next) return nullptr;
  if (RawItemHdr* list = fteDialog_getListBoxP()) {
    const int id = featureListBox_getSelectedId(list, nullptr, nullptr, nullptr);
    if (QVLIB_SYMBOLOGYFEATURE* selected = id < 0 ? nullptr : feature_getById(model->loadedTree, id))
      if (QVLIB_SYMBOLOGYFEATURE* root = feature_getTopParent(selected)) {
        const std::string name(root->options.name, strnlen(root->options.name, sizeof root->options.name));
        if (FeatureTableEntry* e = ftm_findTableByName(model->loadedTables, rt::fromUtf8(name).c_str())) return e;
      }
  }
  return static_cast<FeatureTableEntry*>(model->loadedTables->next->data);
}
QV_EXPORT int fteDialog_getSelectedId(void) { return gEditor.selectedId; }
QV_EXPORT void fteDialog_setEditorState(bool open, FeatureTableEntry* current, int selectedId) {
  gEditor.open = open;
  gEditor.current = current;
  gEditor.selectedId = selectedId;
}

QV_EXPORT int fteDialog_getClipboardMode(void) { return gClipboardMode; }
QV_EXPORT void fteDialog_setClipboardMode(int mode) { gClipboardMode = mode; }

}  // extern "C"
