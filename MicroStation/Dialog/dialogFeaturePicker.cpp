// dialogFeaturePicker: the feature picker's and the string filter's hooks (see
// dialogFeaturePicker.h).
#include "MicroStation/Dialog/dialogFeaturePicker.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>
#include <string>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Dialog/dialog.h"
#include "MicroStation/Dialog/featureListBox.h"
#include "MicroStation/Draft/draftDialog.h"
#include "MicroStation/Tools/toolsDisplay.h"
#include "MicroStation/Tools/toolsFilter.h"
#include "host/dialog/MessageBox.h"
#include "host/listmodel/ListModel.h"
#include "host/text/HostAlloc.h"
#include "host/system/ValueDescr.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"

namespace {

DialogItem* item(MSDialogP db, UInt32 type, int id) { return mdlDialog_itemGetByTypeAndId(db, type, id, 0); }

void enable(MSDialogP db, UInt32 type, int id, bool on) {
  if (DialogItem* it = item(db, type, id)) mdlDialog_itemSetEnabledState(db, it->itemIndex, on, true);
}

std::u16string textOf(MSDialogP db, int itemIndex) {
  ValueDescr value{};
  if (mdlDialog_itemGetValue(&value, db, itemIndex) != 0) return u"";
  std::u16string text = value.formatType == VALUEFORMAT_WideString && value.value.wideString ? value.value.wideString : u"";
  mdlValueDescr_freeStringValue(&value);
  return text;
}

// The picker's list rebuilt with the call's settings.
void rebuildList(MSDialogP db) {
  DialogItem* list = item(db, RTYPE_ListBox, TOOLSFEATURE_PickerListId);
  TOOLSFEATURE_PICKER* p = toolsFeature_getPicker();
  if (!list || !p->tree) return;
  auto const& s = gSettings.tools.SelectFeature;
  featureListBox_update(p->tree, list->rawItemP, s.HideOption > 0 ? s.HideOption : FEATURELISTBOX_MODE_Tools,
                        p->flagMask, p->featureTypes, p->filterText, p->filterMode ? *p->filterMode : 0,
                        s.ShowTearOffs != 0, s.ShowEmptyGroup != 0, false, p->thirdShowFlag);
}

void updateOk(MSDialogP db) {
  if (DialogItem* list = item(db, RTYPE_ListBox, TOOLSFEATURE_PickerListId))
    toolsDialog_updateFeatureSelect(db, list->rawItemP);
}

// The text of a text item a keystroke message carries (as typed so far), else its value.
std::u16string typedText(DialogItemMessage const* dim) {
  if (dim->messageType == DITEM_MESSAGE_KEYSTROKE && dim->u.keystroke.text) return dim->u.keystroke.text;
  return textOf(dim->db, dim->itemIndex);
}

// A picker filter text that changed: the list follows it at once.
void takeFilterText(MSDialogP db, std::u16string const& text) {
  TOOLSFEATURE_PICKER* p = toolsFeature_getPicker();
  std::snprintf(p->filterText, sizeof p->filterText, "%s", rt::toUtf8(text).c_str());
  rebuildList(db);
  enable(db, RTYPE_PushButton, TOOLSFEATURE_ClearFilterId, p->filterText[0] != 0);
  updateOk(db);
}

// The string filter's owning dialog: the dialog whose container shows the string-filter panel,
// else the item's own dialog.
MSDialogP ownerOf(MSDialogP db) {
  MSDialogP parent = mdlDialog_panelGetParent(db);
  return parent ? parent : db;
}

// The working filter of the string filter's owning dialog: the picker's call, the feature table
// editor's, the Conform dialog's or a drafting dialog's (null members for another; the picker's
// restore flag is null when the call gave none).
struct OwnerFilter {
  char* text = nullptr;
  int textSize = 0;
  int32_t* types = nullptr;
  int* mode = nullptr;
  int* restore = nullptr;
};

template <typename Filter>
OwnerFilter fieldsOf(Filter& f) {
  return {f.cStringFilterA, 64, &f.iFeatureTypes, &f.iFilterMode, &f.iRestoreLastString};
}

OwnerFilter ownerFilter(MSDialogP owner) {
  const int id = mdlDialog_getId(owner);
  if (id == TOOLSFILTER_PickerDialogId) {
    TOOLSFEATURE_PICKER* p = toolsFeature_getPicker();
    return {p->filterText, int(sizeof p->filterText), p->featureTypes, p->filterMode, p->restoreLast};
  }
  if (id == TOOLSFILTER_EditorDialogId) return fieldsOf(gSettings.dialog.fte.stringFilter);
  if (id == TOOLSFILTER_ConformDialogId) return fieldsOf(gSettings.dialog.conform.stringFilter);
  if (DRAFT_DIALOG_SETTINGS* draft = draftDialog_getSettings(owner)) return fieldsOf(draft->stringFilter);
  return {};
}

// An item of the string filter: in the owning dialog, else in the string-filter panel it shows.
DialogItem* filterItem(MSDialogP owner, UInt32 type, int id) {
  if (DialogItem* it = item(owner, type, id)) return it;
  DialogItem* container = item(owner, RTYPE_Container, TOOLSFILTER_PanelContainerId);
  MSDialogP panel = container ? mdlDialog_containerGetPanel(container->rawItemP) : nullptr;
  return panel ? item(panel, type, id) : nullptr;
}

// The dialog an item of filterItem belongs to.
MSDialogP filterDialog(MSDialogP owner, UInt32 type, int id) {
  if (item(owner, type, id)) return owner;
  DialogItem* container = item(owner, RTYPE_Container, TOOLSFILTER_PanelContainerId);
  return container ? mdlDialog_containerGetPanel(container->rawItemP) : nullptr;
}

void enableFilterItem(MSDialogP owner, UInt32 type, int id, bool on) {
  if (MSDialogP db = filterDialog(owner, type, id)) enable(db, type, id, on);
}

// The history combo's rows hold the texts; a text the user left is put first unless it is there.
void rememberText(MSDialogP db, std::u16string const& text) {
  DialogItem* combo = filterItem(db, RTYPE_ComboBox, TOOLSFEATURE_PickerHistoryId);
  ListModelP model = combo ? mdlDialog_comboBoxGetListModelP(combo->rawItemP) : nullptr;
  if (!model || text.empty()) return;
  for (int row = 0; row < mdlListModel_getRowCount(model); ++row) {
    WCharCP shown = nullptr;
    if (mdlListCell_getStringValue(mdlListModel_getCellAtIndexes(model, row, 0), &shown) == 0 && shown && text == shown)
      return;
  }
  ListRowP row = mdlListRow_create(model);
  if (!row) return;
  ListCellP cell = mdlListRow_getCellAtIndex(row, 0);
  mdlListCell_setStringValue(cell, text.c_str(), false);
  mdlListCell_setDisplayText(cell, text.c_str());
  mdlListModel_insertRow(model, row, 0);
}

void setPickerText(MSDialogP db, char const* text) {
  if (DialogItem* t = item(db, RTYPE_Text, TOOLSFEATURE_PickerTextId))
    mdlDialog_itemSetStringValue(db, t->itemIndex, rt::fromUtf8(text).c_str());
}

// The type and mode toggles of the string filter and what each stands for in the working filter.
struct FilterToggle {
  int id;
  int bit;
};
constexpr FilterToggle kTypeToggles[] = {
    {TOOLSFILTER_TypeToggleFirst + 0, 1 << 0}, {TOOLSFILTER_TypeToggleFirst + 1, 1 << 1},
    {TOOLSFILTER_TypeToggleFirst + 2, 1 << 2}, {TOOLSFILTER_TypeToggleFirst + 3, 1 << 3},
    {TOOLSFILTER_TypeToggleFirst + 4, 1 << 4}, {TOOLSFILTER_TypeToggleFirst + 5, 1 << 6},
    {TOOLSFILTER_TypeToggleFirst + 6, 1 << 7}, {TOOLSFILTER_TypeToggleFirst + 7, 1 << 8},
    {TOOLSFILTER_TypeToggleFirst + 8, 1 << 9}, {TOOLSFILTER_TypeToggleFirst + 9, 1 << 10}};
constexpr FilterToggle kModeToggles[] = {{TOOLSFILTER_ModeToggleFirst + 0, TOOLSFILTER_ModeName},
                                         {TOOLSFILTER_ModeToggleFirst + 1, TOOLSFILTER_ModeDescription},
                                         {TOOLSFILTER_ModeToggleFirst + 2, TOOLSFILTER_ModeLevel},
                                         {TOOLSFILTER_ModeToggleFirst + 3, TOOLSFILTER_ModeGroup}};

// The toggle's field and bit in the working filter (field null for another item).
int32_t* toggleField(OwnerFilter const& f, int id, int* bit) {
  for (FilterToggle const& t : kTypeToggles)
    if (t.id == id) return *bit = t.bit, f.types;
  for (FilterToggle const& t : kModeToggles)
    if (t.id == id) return *bit = t.bit, f.mode;
  if (id == TOOLSFILTER_RestoreToggleId) return *bit = 1, f.restore;
  return nullptr;
}

long itemLong(MSDialogP db, int itemIndex) {
  ValueDescr value{};
  if (mdlDialog_itemGetValue(&value, db, itemIndex) != 0) return 0;
  const long out = value.formatType == VALUEFORMAT_Long ? value.value.sLong : 0;
  mdlValueDescr_freeStringValue(&value);
  return out;
}

void setItemLong(MSDialogP db, int itemIndex, long v) {
  ValueDescr value{};
  value.formatType = VALUEFORMAT_Long;
  value.value.sLong = int32_t(v);
  mdlDialog_itemSetValue(db, itemIndex, &value);
}

// A toggle shows the working filter of the owning dialog; one without a field there (the
// picker's restore flag when the call gave none) is disabled.
void showWorkingValue(DialogItemMessage const* dim, OwnerFilter const& f) {
  if (dim->dialogItemP->type != RTYPE_ToggleButton) return;
  int bit = 0;
  int32_t* field = toggleField(f, dim->dialogItemP->id, &bit);
  if (field) setItemLong(dim->db, dim->itemIndex, (*field & bit) != 0);
  mdlDialog_itemSetEnabledState(dim->db, dim->itemIndex, field != nullptr, false);
}

// A change of the string filter reaches the owning dialog: the drafting dialog's list, the
// picker's list and buttons, the editor's list, the Conform dialog's matches; then the owning
// dialog and the panel show the working filter.
void refreshOwner(MSDialogP owner) {
  const int id = mdlDialog_getId(owner);
  OwnerFilter f = ownerFilter(owner);
  const bool filtering = f.mode && *f.mode != 0;
  if (id == TOOLSFILTER_PickerDialogId) {
    rebuildList(owner);
    enable(owner, RTYPE_PushButton, TOOLSFEATURE_ClearFilterId, f.text && f.text[0] != 0);
    enableFilterItem(owner, RTYPE_Text, TOOLSFEATURE_FilterModeId, filtering);
    updateOk(owner);
  } else if (id == TOOLSFILTER_ConformDialogId) {
    toolsDisplay_refreshConform();
  } else {
    dialog_refreshAllFeatureListBoxes();
    if (id == TOOLSFILTER_EditorDialogId) {
      enableFilterItem(owner, RTYPE_Text, TOOLSFEATURE_FilterTextId, filtering);
      enableFilterItem(owner, RTYPE_ComboBox, TOOLSFEATURE_PickerHistoryId, filtering);
    }
  }
  mdlDialog_itemsSynch(owner);
  if (MSDialogP panel = filterDialog(owner, RTYPE_ToggleButton, TOOLSFILTER_TypeToggleFirst); panel && panel != owner)
    mdlDialog_itemsSynch(panel);
}

// The string filter's text (36788) as typed so far becomes the owning dialog's filter text (63
// characters; the picker's 255) and its list follows.
void takeWorkingText(DialogItemMessage const* dim, MSDialogP owner) {
  OwnerFilter f = ownerFilter(owner);
  if (!f.text) return;
  std::snprintf(f.text, size_t(f.textSize), "%s", rt::toUtf8(typedText(dim)).c_str());
  if (mdlDialog_getId(owner) == TOOLSFILTER_PickerDialogId) setPickerText(owner, f.text);
  refreshOwner(owner);
}

// The string filter's pop-up outside the picker (whose panel is part of its layout) drops the
// panel down under itself over the dialog's items, or puts it away again.
void togglePanel(MSDialogP owner, RawItemHdr* popup) {
  DialogItem* container = item(owner, RTYPE_Container, TOOLSFILTER_PanelContainerId);
  if (!container) return;
  if (mdlDialog_itemIsVisible(owner, container->itemIndex)) {
    mdlDialog_itemHide(owner, container->itemIndex);
    return;
  }
  Sextent at{}, own{};
  DialogItem* self = nullptr;
  for (int i = 0; (self = mdlDialog_itemGetByIndex(owner, i)); ++i)
    if (self->rawItemP == popup) break;
  if (!self || mdlDialog_itemGetExtent(&at, owner, self->itemIndex) != 0 ||
      mdlDialog_itemGetExtent(&own, owner, container->itemIndex) != 0)
    return;
  // Its right edge under the pop-up's, within the dialog's left edge.
  own.x = Int16(std::max(0, at.x + at.width - own.width));
  own.y = Int16(at.y + at.height);
  mdlDialog_itemSetExtent(owner, container->itemIndex, &own, false);
  mdlDialog_itemShow(owner, container->itemIndex);
  if (MSDialogP panel = mdlDialog_containerGetPanel(container->rawItemP)) mdlDialog_itemsSynch(panel);
}

// The tool tip of the picker's list: the description of the feature under the pointer (none
// off the rows or for a feature without one).
void showRowTip(RawItemHdr* list, int x, int y) {
  int row = -1, column = -1;
  QVLIB_SYMBOLOGYFEATURE* f = dialogMgr_listBoxGetCellAtPoint(&row, &column, list, x, y) == 0
                                  ? featureListBox_getFeatureByRow(list, row)
                                  : nullptr;
  const std::u16string tip = f ? rt::fromLocale(f->options.description) : u"";
  mdlDialog_rItemBalloonTextSet(list, tip.c_str(), false);
  if (!tip.empty()) mdlDialog_balloonShow(list, x, y);
}

}  // namespace

extern "C" {

QV_EXPORT int toolsDialog_updateFeatureSelect(MSDialogP dialog, RawItemHdr* listBox) {
  if (!dialog || !listBox) return 0;
  return rt::guarded<int>(0, [&] {
    auto const& s = gSettings.tools.SelectFeature;
    int count = 0;
    Point2d* cells = nullptr;
    mdlDialog_listBoxGetSelections(&count, &cells, listBox);
    std::set<int> rows;
    for (int i = 0; i < count && cells; ++i) rows.insert(int(cells[i].y));
    if (cells) dlmSystem_mdlFree(cells);
    bool allowed = !rows.empty();
    for (int row : rows) {
      QVLIB_SYMBOLOGYFEATURE* f = featureListBox_getFeatureByRow(listBox, row);
      if (!f) continue;
      const bool group = (f->flags & FEATURE_FLAG_Group) != 0;
      if (group ? !s.AllowGroups : !s.AllowFeatures) {
        allowed = false;
        break;
      }
    }
    if (s.OnlyOneSelection && rows.size() > 1) allowed = false;
    enable(dialog, RTYPE_PushButton, DIALOGFEATUREPICKER_OkButton, allowed);
    return 0;
  });
}

QV_EXPORT void toolsHooks_featurePickerList(DialogItemMessage* dim) {
  if (!dim || !dim->dialogItemP) return;
  dim->msgUnderstood = true;
  rt::guarded([&] {
    RawItemHdr* list = dim->dialogItemP->rawItemP;
    TOOLSFEATURE_PICKER* p = toolsFeature_getPicker();
    switch (dim->messageType) {
      case DITEM_MESSAGE_CREATE:
        mdlDialog_listBoxSetInfo(list,
                                 gSettings.tools.SelectFeature.OnlyOneSelection ? DIALOGFEATUREPICKER_SingleSelect
                                                                                 : DIALOGFEATUREPICKER_MultiSelect,
                                 false);
        rebuildList(dim->db);
        break;
      case DITEM_MESSAGE_DESTROY:
        if (p->tree) featureListBox_getSelections(p->tree, list, true, false);
        break;
      case DITEM_MESSAGE_BUTTON:
        if (dim->u.button.buttonTrans == BUTTONTRANS_UP && dim->u.button.clickCount == 2) {
          QVLIB_SYMBOLOGYFEATURE* f = featureListBox_getSelectedFeature(list, p->tree);
          if (f && (f->flags & FEATURE_FLAG_Group)) {
            // A group opens or closes instead of being chosen.
            f->flags ^= FEATURE_FLAG_Open;
            dialog_refreshAllFeatureListBoxes();
            rebuildList(dim->db);
          } else if (f && f->options.featureType != FEATURE_TYPE_Separator) {
            mdlDialog_lastActionTypeSet(dim->db, ACTIONBUTTON_OK);
            mdlDialog_closeCommandQueue(dim->db);
          }
        }
        updateOk(dim->db);
        break;
      case DITEM_MESSAGE_STATECHANGED:
        if (dim->u.stateChanged.reallyChanged) updateOk(dim->db);
        break;
      case DITEM_MESSAGE_SYNCHRONIZE:
        mdlWindow_titleSet(dim->db, gSettings.tools.SelectFeature.WindowTitle);
        updateOk(dim->db);
        break;
      case DITEM_MESSAGE_HOVER:
        showRowTip(list, dim->u.hover.x, dim->u.hover.y);
        break;
      default:
        dim->msgUnderstood = false;
        break;
    }
    return 0;
  });
}

QV_EXPORT void toolsHooks_featurePickerText(DialogItemMessage* dim) {
  if (!dim || !dim->dialogItemP) return;
  dim->msgUnderstood = true;
  rt::guarded([&] {
    TOOLSFEATURE_PICKER* p = toolsFeature_getPicker();
    const int id = dim->dialogItemP->id;
    switch (dim->messageType) {
      case DITEM_MESSAGE_CREATE:
        if (id == TOOLSFEATURE_PickerTextId) mdlDialog_itemSetStringValue(dim->db, dim->itemIndex, rt::fromUtf8(p->filterText).c_str());
        break;
      case DITEM_MESSAGE_KEYSTROKE:
      case DITEM_MESSAGE_STATECHANGED:
        // Each keystroke takes effect at once.
        if (id == TOOLSFEATURE_PickerTextId) takeFilterText(dim->db, typedText(dim));
        break;
      case DITEM_MESSAGE_FOCUSOUT:
        if (id == TOOLSFEATURE_PickerTextId) rememberText(dim->db, textOf(dim->db, dim->itemIndex));
        break;
      case DITEM_MESSAGE_BUTTON:
        if (id == TOOLSFEATURE_ClearFilterId && dim->u.button.buttonTrans == BUTTONTRANS_UP) {
          setPickerText(dim->db, "");
          takeFilterText(dim->db, u"");
        }
        break;
      case DITEM_MESSAGE_SYNCHRONIZE:
        enable(dim->db, RTYPE_PushButton, TOOLSFEATURE_ClearFilterId, p->filterText[0] != 0);
        break;
      default:
        dim->msgUnderstood = false;
        break;
    }
    return 0;
  });
}

QV_EXPORT void toolsFilterHooks_generic(DialogItemMessage* dim) {
  if (!dim || !dim->dialogItemP) return;
  dim->msgUnderstood = true;
  rt::guarded([&] {
    TOOLSFEATURE_PICKER* p = toolsFeature_getPicker();
    const int id = dim->dialogItemP->id;
    const UInt32 type = dim->dialogItemP->type;
    MSDialogP owner = ownerOf(dim->db);
    const bool picker = mdlDialog_getId(owner) == TOOLSFILTER_PickerDialogId;
    RawItemHdr* raw = dim->dialogItemP->rawItemP;
    WChar path[1024] = {};
    switch (dim->messageType) {
      case DITEM_MESSAGE_CREATE:
        if (type == RTYPE_ComboBox) {
          toolsFilter_getHistoryPath(path, owner);
          mdlDialog_comboBoxSetListModelP(raw, toolsFilter_loadHistory(path));
        }
        break;
      case DITEM_MESSAGE_DESTROY:
        if (type == RTYPE_ComboBox) {
          ListModelP history = mdlDialog_comboBoxGetListModelP(raw);
          mdlDialog_comboBoxSetListModelP(raw, nullptr);
          if (history) {
            // A history that cannot be written is left as it was.
            if (toolsFilter_getHistoryPath(path, owner) == 0) toolsFilter_saveHistory(history, path);
            mdlListModel_destroy(history, true);
          }
        }
        break;
      case DITEM_MESSAGE_SYNCHRONIZE:
        showWorkingValue(dim, ownerFilter(owner));
        break;
      case DITEM_MESSAGE_BUTTON: {
        if (dim->u.button.buttonNumber == DITEM_BUTTON_Right) {
          // The right button on the picker's pop-up: the string filter's own mask becomes the
          // picker's type mask.
          if (picker && type == RTYPE_IconPopup && dim->u.button.buttonTrans == BUTTONTRANS_UP && p->featureTypes)
            p->ownFeatureTypes = *p->featureTypes;
          break;
        }
        if (dim->u.button.buttonTrans == BUTTONTRANS_UP && type == RTYPE_IconPopup && !picker) {
          togglePanel(owner, raw);
          break;
        }
        if (dim->u.button.buttonTrans != BUTTONTRANS_UP ||
            (id != TOOLSFILTER_ButtonAll && id != TOOLSFILTER_ButtonNone && id != TOOLSFILTER_ButtonInvert))
          break;
        if (OwnerFilter f = ownerFilter(owner); f.types) {
          *f.types = toolsFilter_applyTypeButton(*f.types, id);
          refreshOwner(owner);
        }
        break;
      }
      case DITEM_MESSAGE_KEYSTROKE:
        if (id == TOOLSFEATURE_FilterTextId) takeWorkingText(dim, owner);
        break;
      case DITEM_MESSAGE_FOCUSIN:
        if (mdlDialog_getId(owner) == TOOLSFILTER_EditorDialogId)
          if (auto const* editor = dialog_editorServices(); editor->showFocusHelp)
            editor->showFocusHelp(owner, type, id);
        break;
      case DITEM_MESSAGE_STATECHANGED: {
        if (!dim->u.stateChanged.reallyChanged) break;
        OwnerFilter f = ownerFilter(owner);
        if (id == TOOLSFEATURE_FilterTextId && type == RTYPE_Text) {
          takeWorkingText(dim, owner);
          break;
        }
        int bit = 0;
        if (int32_t* field = toggleField(f, id, &bit)) {
          *field = itemLong(dim->db, dim->itemIndex) ? (*field | bit) : (*field & ~bit);
          refreshOwner(owner);
          break;
        }
        if (type != RTYPE_ComboBox || !f.text) break;
        WChar text[256] = {};
        if (toolsFind_readHistoryCombo(dim->db, raw, text, f.textSize - 1) == 0) {
          std::snprintf(f.text, size_t(f.textSize), "%s", rt::toUtf8(text).c_str());
          if (picker) setPickerText(owner, f.text);
          refreshOwner(owner);
        }
        break;
      }
      default:
        dim->msgUnderstood = false;
        break;
    }
    return 0;
  });
}

}  // extern "C"
