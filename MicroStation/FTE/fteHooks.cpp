// fteHooks: the hooks of the editor's dialogs and the picker builder.
#include "MicroStation/FTE/fteHooks.h"

#include "MicroStation/Dialog/featureListBox.h"
#include "MicroStation/FTE/fteDialog.h"
#include "MicroStation/FTE/fteItems.h"
#include "MicroStation/FTE/fteOptions.h"
#include "MicroStation/FTE/fteSetSymbology.h"
#include "MicroStation/FTE/ftmTexts.h"
#include "MicroStation/Features/featureTable.h"
#include "errorMsg/errorMsg.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dialogmgr/DialogRender.h"
#include "platform/rt_guard.h"
#include "qvColour/qvColourCombo.h"
#include "qvStatus/qvStatus.h"

namespace {

int gUnknown = 0;

// Create, init and destroy of an item the table does not know are counted and logged.
void checkKnown(DialogItemMessage* dim) {
  const int type = dim->messageType;
  if (type != DITEM_MESSAGE_CREATE && type != DITEM_MESSAGE_INIT && type != DITEM_MESSAGE_DESTROY) return;
  const int id = dim->dialogItemP->id;
  if (fteItem_isKnown(id)) return;
  ++gUnknown;
  errorMsg_logInfoV(ftmText::kUnknownItem, mdlDialog_getId(dim->db), id);
}

// A value the user stored: the set-symbology dialog marks it changed, the others commit it.
void stateChanged(DialogItemMessage* dim) {
  if (dim->messageType != DITEM_MESSAGE_STATECHANGED || !dim->u.stateChanged.reallyChanged) return;
  if (fteSet_isDialog(dim->db)) {
    fteSet_markChanged(dim->dialogItemP->id);
    fteSet_updateItems(dim->db, fteDialog_getSymbologyDialog(), fteSet_request());
    return;
  }
  if (fteDialog_getDBP()) fteDialog_saveChanges();
  else fteDialog_updateItems(dim->db, false);
}

// The common part of every item hook; false when the message carries no item.
bool common(DialogItemMessage* dim) {
  if (!dim || !dim->dialogItemP) return false;
  dim->msgUnderstood = true;
  checkKnown(dim);
  return true;
}

}  // namespace

extern "C" {

QV_EXPORT int fteHooks_buildV8SymbologyPickers(MSDialogP dialog, int itemId, RawItemHdr* combo, DgnModelRefP model,
                                               int kind, bool build, int columns, LevelId const* level) {
  return rt::guarded(int(qv::kError), [&] {
    if (!dialog) return int(qv::kError);
    if (!combo) {
      DialogItem* item = mdlDialog_itemGetByTypeAndId(dialog, RTYPE_ComboBox, itemId, 0);
      combo = item ? item->rawItemP : nullptr;
    }
    if (!combo) return int(qv::kError);
    return qvComboBox_setListModel(dialog, combo, model, kind, build, columns, level);
  });
}

QV_EXPORT int fteHooks_unknownItems(bool reset) {
  const int n = gUnknown;
  if (reset) gUnknown = 0;
  return n;
}

QV_EXPORT void fteHooks_dialog(DialogMessage* dm) {
  if (!dm) return;
  dm->msgUnderstood = true;
  rt::guarded([&] {
    MSDialogP db = dm->db;
    const bool editor = mdlDialog_getId(db) == FTEDIALOG_ID;
    switch (dm->messageType) {
      case DIALOG_MESSAGE_INIT:
        if (editor) {
          featureListBox_update(featureModel_getSettings()->loadedTree, fteDialog_getListBoxP(), 0, nullptr, nullptr,
                                nullptr, 0, false, false, false, false);
          int w = 0, h = 0;
          mdlWindow_extentGet(&w, &h, db);
          fteDialog_resize(db, mdlDialog_toDCoord(db, w), mdlDialog_toDCoord(db, h));
          fteDialog_updateItems(db, true);
        } else if (MSDialogP open = fteDialog_getDBP()) {
          fteDialog_updateItems(open, false);
        } else {
          fteDialog_updateItems(db, false);
        }
        break;
      case DIALOG_MESSAGE_RESIZE:
        if (editor)
          fteDialog_resize(db, mdlDialog_toDCoord(db, dm->u.resize.newWidth), mdlDialog_toDCoord(db, dm->u.resize.newHeight));
        break;
      case DIALOG_MESSAGE_CREATE:
      case DIALOG_MESSAGE_DESTROY: break;
      default: dm->msgUnderstood = false; break;
    }
  });
}

QV_EXPORT void fteHooks_setDialog(DialogMessage* dm) {
  if (!dm) return;
  dm->msgUnderstood = true;
  rt::guarded([&] {
    if (dm->messageType == DIALOG_MESSAGE_INIT)
      fteSet_updateItems(dm->db, fteDialog_getSymbologyDialog(), fteSet_request());
    else if (dm->messageType != DIALOG_MESSAGE_CREATE && dm->messageType != DIALOG_MESSAGE_DESTROY)
      dm->msgUnderstood = false;
  });
}

QV_EXPORT void fteHooks_textStyleAdvanced(DialogMessage* dm) {
  if (!dm) return;
  dm->msgUnderstood = dm->messageType == DIALOG_MESSAGE_CREATE || dm->messageType == DIALOG_MESSAGE_INIT ||
                      dm->messageType == DIALOG_MESSAGE_DESTROY;
}

QV_EXPORT void fteHooks_items(DialogItemMessage* dim) {
  if (!common(dim)) return;
  rt::guarded([&] { stateChanged(dim); });
}

QV_EXPORT void fteHooks_listBox(DialogItemMessage* dim) {
  if (!common(dim)) return;
  rt::guarded([&] {
    // A new selection reloads the edit buffer from the selected feature.
    if (dim->messageType == DITEM_MESSAGE_STATECHANGED) fteDialog_updateItems(dim->db, true);
  });
}

QV_EXPORT void fteHooks_comboBox(DialogItemMessage* dim) {
  if (!common(dim)) return;
  rt::guarded([&] {
    const int id = dim->dialogItemP->id;
    const int kind = fteItem_pickerKind(id);
    switch (dim->messageType) {
      case DITEM_MESSAGE_CREATE:
        if (kind) fteHooks_buildV8SymbologyPickers(dim->db, id, dim->dialogItemP->rawItemP, mdlModelRef_getActive(), kind,
                                                   true, 1, nullptr);
        break;
      case DITEM_MESSAGE_DESTROY:
        if (kind) fteHooks_buildV8SymbologyPickers(dim->db, id, dim->dialogItemP->rawItemP, nullptr, kind, false, 1,
                                                   nullptr);
        break;
      default: stateChanged(dim); break;
    }
  });
}

QV_EXPORT void fteHooks_tabPageList(DialogItemMessage* dim) { common(dim); }

QV_EXPORT void fteHooks_text(DialogItemMessage* dim) {
  if (!common(dim)) return;
  rt::guarded([&] { stateChanged(dim); });
}

}  // extern "C"
