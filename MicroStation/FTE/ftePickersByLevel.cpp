// ftePickersByLevel: the editor's symbology pickers kept in step with the feature's level.
#include "MicroStation/FTE/ftePickersByLevel.h"

#include <cstring>

#include "MicroStation/FTE/fteDialog.h"
#include "MicroStation/FTE/fteHooks.h"
#include "MicroStation/FTE/fteItems.h"
#include "MicroStation/FTE/fteOptions.h"
#include "MicroStation/File/ftmTexts.h"
#include "MicroStation/Features/symbology/qvSymbText.h"
#include "host/color/mdlLevelList.h"
#include "host/color/mdlColor.h"
#include "host/dgn/mdlModelRef.h"
#include "host/listmodel/ListModel.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "qvColour/qvColourCombo.h"
#include "qvLevel/qvLevel.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

// A combo handed in by the caller wins and the dialog is not consulted; otherwise the item is
// looked up by id in the dialog. Null comes back when there is neither a combo nor a dialog, or
// when the dialog has no such combo box, so callers must test the result.
RawItemHdr* comboOf(MSDialogP dialog, int itemId, RawItemHdr* combo) {
  if (combo || !dialog) return combo;
  DialogItem* item = mdlDialog_itemGetByTypeAndId(dialog, RTYPE_ComboBox, itemId, 0);
  return item ? item->rawItemP : nullptr;
}

// The pickers of an option dialog in their refresh order.
constexpr int kOptionPickers[] = {38008, 38123, 38019, 38014, 38022, 38025, 38011,
                                  38010, 38024, 38021, 38009, 38023, 38026, 38020};

// Whether the feature's value for the picker is ByLevel.
bool byLevel(int id, QVLIB_SYMBOLOGYDIALOG const* o) {
  // The kind decides which field is tested: colour pickers and kind 16 both read the colour field,
  // so they are refreshed together. A picker of a kind not tested here counts as not ByLevel and
  // is passed over when nothing is rebuilt.
  const int kind = fteItem_pickerKind(id);
  if (kind == QVCOMBO_KIND_Colours || kind == 16) return o->symbology.colour == -1;
  if (kind == 4) return o->symbology.weight == -1;
  if (kind == 8) return comSymb_isByLevel(rt::fromUtf8(o->symbology.lineStyle).c_str());
  return false;
}

}  // namespace

extern "C" {

QV_EXPORT int fteHooks_synchPickerByLevel(MSDialogP dialog, int itemId, RawItemHdr* combo, int kind,
                                          DgnModelRefP model, LevelId const* level) {
  return rt::guarded(int(kError), [&] {
    RawItemHdr* c = comboOf(dialog, itemId, combo);
    if (!c) return int(kError);
    return qvComboBox_synchroniseByLevel(dialog, c, model, kind, level);
  });
}

// lineStyle must have room for at least 65 bytes, because a ByLevel text is overwritten in full.
// The result is 0 even when the level name is not found in the model.
QV_EXPORT int fteHooks_synchLineStyleByLevel(RawItemHdr* combo, char* lineStyle, WCharCP levelName,
                                             DgnModelRefP model) {
  if (!combo || !lineStyle || !levelName || !model) return kError;
  return rt::guarded(int(kError), [&] {
    ListModelP list = mdlDialog_comboBoxGetListModelP(combo);
    if (!list) return int(kError);
    LevelId level = 0;
    // Only the list depends on the level being found; the ByLevel text below is handled either
    // way.
    if (qvLevel_getIdFromNameExt(&level, levelName, model, nullptr, false, false) == 0) {
      mdlLevelList_synchronizeStyleListModel(list, model, level);
      mdlDialog_rItemSynch(combo);
    }
    if (comSymb_isByLevel(rt::fromUtf8(lineStyle).c_str())) {
      char label[65] = {};
      qvLevel_getStyleByLevelName(label, rt::fromUtf8(ftmText::kByLevel).c_str(), levelName, int(sizeof label), model);
      // The label starts zero-filled, so copying all 64 bytes also clears what was left of a
      // longer old text. The byte at index 64 ends the text even when the label fills the rest.
      std::memcpy(lineStyle, label, 64);
      lineStyle[64] = 0;
      // The combo was last synchronised before the text changed, so it has to be done again to
      // show the new label.
      mdlDialog_rItemSynch(combo);
    }
    return 0;
  });
}

QV_EXPORT int fteHooks_syncV8SymbologyByLevel(DgnModelRefP model, LevelId const* level, bool rebuild) {
  return rt::guarded(int(kError), [&] {
    MSDialogP editor = fteDialog_getDBP();
    MSDialogP options = fteDialog_getFeatureOptions(nullptr);
    if (!editor && !options) return int(kError);
    QVLIB_SYMBOLOGYDIALOG const* o = fteDialog_getSymbologyDialog();
    int status = kError;
    // Both dialogs go through this one step. A null level is passed on as it is. When rebuilding,
    // each call overwrites status, so an earlier picker's failure does not survive a later
    // success.
    auto visit = [&](MSDialogP db, int id, DgnModelRefP from, LevelId const* at) {
      const int kind = fteItem_pickerKind(id);
      if (rebuild) status = fteHooks_buildV8SymbologyPickers(db, id, nullptr, from, kind, true, 1, at);
      else if (byLevel(id, o)) fteHooks_synchPickerByLevel(db, id, nullptr, kind, from, at);
    };
    if (editor) {
      // The level list always shows the active model's levels.
      visit(editor, FTEITEM_Level, mdlModelRef_getActive(), level);
      // These follow the model passed in, which may be a reference holding the level, unlike the
      // level list above.
      for (int id : {FTEITEM_Colour, FTEITEM_Style, FTEITEM_Weight}) visit(editor, id, model, level);
    }
    // The option dialog comes after the editor, so when it is open a rebuild returns the status of
    // its last picker, 38020.
    if (options)
      for (int id : kOptionPickers) visit(options, id, model, level);
    return rebuild ? status : int(kError);
  });
}

bool ftePickers_findLevel(const char* levelName, DgnModelRefP* holder, LevelId* level) {
  DgnModelRefP active = mdlModelRef_getActive();
  DgnModelRefP found = active;
  LevelId id = 0;
  const std::u16string name = rt::fromUtf8(levelName ? levelName : "");
  // Unlike the lookup for the line-style list, this one also asks for the model that holds the
  // level. The outputs are written only after it succeeds, so a caller can preset them with
  // defaults.
  if (qvLevel_getIdFromNameExt(&id, name.c_str(), active, &found, false, true) != 0) return false;
  *holder = found ? found : active;
  *level = id;
  return true;
}

QV_EXPORT int ftePickers_syncByLevelName(const char* levelName) {
  return rt::guarded(int(kError), [&] {
    DgnModelRefP holder = mdlModelRef_getActive();
    LevelId level = 0;
    // When the name is not found, holder keeps the active model set above and the pickers are
    // rebuilt with no level.
    const bool found = ftePickers_findLevel(levelName, &holder, &level);
    return fteHooks_syncV8SymbologyByLevel(holder, found ? &level : nullptr, true);
  });
}

QV_EXPORT int ftePickers_syncTrueColour(MSDialogP dialog, int itemId, Int32 colour) {
  return rt::guarded(int(kError), [&] {
    // The comparison is signed: -2, -1 and the table indexes are turned away, while -3 or a value
    // past the table, such as 70000, goes on.
    if (colour >= -2 && colour < Int32(MDLCOLOR_TABLE_SIZE)) return int(kError);
    DialogItem* item = dialog ? fteItem_find(dialog, itemId) : nullptr;
    ListModelP list = item ? mdlDialog_comboBoxGetListModelP(item->rawItemP) : nullptr;
    DgnModelRefP active = mdlModelRef_getActive();
    RgbColorDef rgb{};
    if (!list || mdlColor_rgbColorFromRawColor(&rgb, UInt32(colour), active) != 0) return int(kError);
    UInt32 shown = 0;
    // A result of 0 means the list already offers this colour, so calling again with the same
    // colour adds no second row.
    if (qvColour_getComboValueFromElementColor(&shown, nullptr, UInt32(colour), item->rawItemP, active) == 0)
      return 0;
    WChar text[32];
    qvColour_rgbText(text, 32, &rgb);
    ListRowP row = mdlListRow_create(list);
    ListCellP cell = mdlListRow_getCellAtIndex(row, 0);
    // The cell's value is the raw element colour; the text is only what the user reads.
    mdlListCell_setLongValue(cell, colour);
    mdlListCell_setDisplayText(cell, text);
    if (mdlListModel_addRow(list, row) != 0) {
      // A row the list did not take still belongs to this function and must be destroyed here.
      mdlListRow_destroy(row);
      return int(kError);
    }
    return 0;
  });
}

}  // extern "C"
