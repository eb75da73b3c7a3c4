// The dialog manager's item calls: items by type, id and index, values, synch and state, visibility,
// enabled state, focus, labels, extents, balloons, and the calls of text, combo-box, option-button
// and push-button items.
#include "host/dialogmgr/DialogMgr.h"

#include <algorithm>
#include <cstring>

#include "host/dialog/DialogHost.h"
#include "host/dialog/MessageBox.h"
#include "host/dialogmgr/DialogMgrCalls.h"
#include "host/dialogmgr/DialogMgrInternal.h"
#include "host/dialogmgr/DialogRender.h"
#include "host/text/HostAlloc.h"
#include "platform/rt_convert.h"

using namespace dlgmgr;

extern "C" {

DialogItem* mdlDialog_itemGetByTypeAndId(MSDialogP db, UInt32 type, int id, int occurrence) {
  Dialog* d = dialogOf(db);
  if (!d || occurrence < 0) return nullptr;
  Item* it = findItem(d->items, type, id, occurrence);
  return it ? &it->di : nullptr;
}

DialogItem* mdlDialog_itemGetByIndex(MSDialogP db, int index) {
  Item* it = item(db, index);
  return it ? &it->di : nullptr;
}

// Finds the first match at or after startIndex, so a caller can walk items of one type and id by
// passing the last result plus one. A negative start counts as 0. With matches at 2 and 5, start 3
// gives 5 and start 6 gives -1.
int mdlDialog_itemIndexGet(MSDialogP db, UInt32 type, int id, int startIndex) {
  Dialog* d = dialogOf(db);
  if (!d) return -1;
  for (size_t k = static_cast<size_t>(std::max(0, startIndex)); k < d->items.size(); ++k)
    if (d->items[k]->di.type == type && d->items[k]->di.id == id) return static_cast<int>(k);
  return -1;
}

int mdlDialog_itemCount(MSDialogP db) {
  Dialog* d = dialogOf(db);
  return d ? static_cast<int>(d->items.size()) : 0;
}

// Walks from the last item to the first, so where items overlap the later one wins. Right and
// bottom edges are outside: an item at x 10 with width 20 covers 10 to 29. Hidden items are passed
// over, but disabled ones still count as hit.
int mdlDialog_findItemIndex(MSDialogP db, int x, int y) {
  Dialog* d = dialogOf(db);
  if (!d) return -1;
  for (size_t k = d->items.size(); k-- > 0;) {
    Item& it = *d->items[k];
    const Sextent& e = it.raw.itemRect;
    if (it.visible && x >= e.x && y >= e.y && x < e.x + e.width && y < e.y + e.height) return static_cast<int>(k);
  }
  return -1;
}

int mdlDialog_itemGetValue(ValueDescr* value, MSDialogP db, int itemIndex) {
  Item* it = item(db, itemIndex);
  return it ? mdlDialog_rItemValueGet(&it->raw, value) : DIALOGMGR_ERROR;
}

int mdlDialog_itemSetValue(MSDialogP db, int itemIndex, ValueDescr const* value) {
  Item* it = item(db, itemIndex);
  return it ? mdlDialog_rItemValueSet(&it->raw, value, false) : DIALOGMGR_ERROR;
}

int mdlDialog_itemSetStringValue(MSDialogP db, int itemIndex, WCharCP text) {
  Item* it = item(db, itemIndex);
  if (!it || !text) return DIALOGMGR_ERROR;
  return guarded([&] { it->value = Val::ofText(text); return 0; }, DIALOGMGR_ERROR);
}

// The page check comes first and so holds for flagged and unflagged changes alike. A flagged
// change then goes to userSetValue; an unflagged one is fitted by spinBoxValue where needed and
// stored here.
int mdlDialog_rItemValueSet(RawItemHdr* raw, ValueDescr const* value, BoolInt flagAsChange) {
  Item* it = itemOf(raw);
  if (!it || !value) return DIALOGMGR_ERROR;
  return guarded([&] {
    Val v = fromDescr(*value);
    // The value of a tab page list is the index of one of its children: with 3 pages, 0 to 2 pass,
    // while -1 and 3 are refused.
    if (it->di.type == RTYPE_TabPageList &&
        (v.asLong() < 0 || v.asLong() >= static_cast<Int64>(it->children.size())))
      return DIALOGMGR_ERROR;
    if (flagAsChange) return userSetValue(*it, v);
    // The test also assigns: what spinBoxValue hands back, not the value passed in, is stored
    // below. A result with fmt 0 is a refusal, and the item keeps its old value.
    if (it->di.type == RTYPE_SpinBox && (v = spinBoxValue(*it, v)).fmt == 0) return DIALOGMGR_ERROR;
    it->value = v;
    return 0;
  }, DIALOGMGR_ERROR);
}

// Accepts -1 up to LISTCELL_MENU_COLORS - 1. The getter also answers -1 for an item it cannot
// find.
int dialogMgr_rItemSetTextColor(RawItemHdr* raw, int menuColor) {
  Item* it = itemOf(raw);
  if (!it || menuColor < -1 || menuColor >= LISTCELL_MENU_COLORS) return DIALOGMGR_ERROR;
  it->textColor = menuColor;
  return 0;
}

int dialogMgr_rItemGetTextColor(RawItemHdr* raw) {
  Item* it = itemOf(raw);
  return it ? it->textColor : -1;
}

int mdlDialog_rItemValueGet(RawItemHdr* raw, ValueDescr* value) {
  Item* it = itemOf(raw);
  if (!it || !value) return DIALOGMGR_ERROR;
  return guarded([&] { return toDescr(it->value, value); }, DIALOGMGR_ERROR);
}

int mdlDialog_itemSynch(MSDialogP db, int itemIndex) {
  Item* it = item(db, itemIndex);
  if (!it) return DIALOGMGR_ERROR;
  return guarded([&] { synchItem(*it); return 0; }, DIALOGMGR_ERROR);
}

int mdlDialog_itemsSynch(MSDialogP db) {
  Dialog* d = dialogOf(db);
  if (!d) return DIALOGMGR_ERROR;
  return guarded([&] {
    for (Item* it : allItems(*d)) synchItem(*it);
    return 0;
  }, DIALOGMGR_ERROR);
}

int mdlDialog_itemSetState(BoolInt* changed, MSDialogP db, int itemIndex) {
  Item* it = item(db, itemIndex);
  return it ? mdlDialog_rItemStateSet(&it->raw, changed) : DIALOGMGR_ERROR;
}

// Stores first, so the item's hook hears of the change after the store. The message goes out even
// when storeItem reports a failure, and that status is still what the caller gets. changed may be
// null.
int mdlDialog_rItemStateSet(RawItemHdr* raw, BoolInt* changed) {
  Item* it = itemOf(raw);
  if (!it) return DIALOGMGR_ERROR;
  return guarded([&] {
    bool c = false;
    int status = storeItem(*it, &c);
    sendItem(*it, DITEM_MESSAGE_STATECHANGED, fillChanged, &c);
    if (changed) *changed = c;
    return status;
  }, DIALOGMGR_ERROR);
}

CharCP mdlDialog_itemGetAccessStr(RawItemHdr* raw) {
  Item* it = itemOf(raw);
  return it && !it->access.empty() ? it->access.c_str() : nullptr;
}

// Raw-item forms, for items that have no dialog index (items on tab pages).
int mdlDialog_rItemSynch(RawItemHdr* raw) {
  Item* it = itemOf(raw);
  if (!it) return DIALOGMGR_ERROR;
  return guarded([&] { synchItem(*it); return 0; }, DIALOGMGR_ERROR);
}

int mdlDialog_rItemShow(RawItemHdr* raw, BoolInt show) {
  Item* it = itemOf(raw);
  if (!it) return DIALOGMGR_ERROR;
  it->visible = show != 0;
  return 0;
}

int mdlDialog_rItemSetEnabledState(RawItemHdr* raw, BoolInt enabled, BoolInt) {
  Item* it = itemOf(raw);
  if (!it) return DIALOGMGR_ERROR;
  it->enabled = enabled != 0;
  return 0;
}

int mdlDialog_rItemHookSet(RawItemHdr* raw, int hookId) {
  Item* it = itemOf(raw);
  if (!it) return DIALOGMGR_ERROR;
  it->hookId = hookId;
  return 0;
}

int dialogMgr_rItemHookId(RawItemHdr* raw) {
  Item* it = itemOf(raw);
  return it ? it->hookId : 0;
}

BoolInt dialogMgr_rItemIsVisible(RawItemHdr* raw) {
  Item* it = itemOf(raw);
  return it && it->visible;
}

BoolInt dialogMgr_rItemIsEnabled(RawItemHdr* raw) {
  Item* it = itemOf(raw);
  return it && it->enabled;
}

int mdlDialog_itemShow(MSDialogP db, int itemIndex) {
  Item* it = item(db, itemIndex);
  if (!it) return DIALOGMGR_ERROR;
  it->visible = true;
  return 0;
}

int mdlDialog_itemHide(MSDialogP db, int itemIndex) {
  Item* it = item(db, itemIndex);
  if (!it) return DIALOGMGR_ERROR;
  it->visible = false;
  return 0;
}

int mdlDialog_itemDraw(MSDialogP db, int itemIndex) {
  Item* it = item(db, itemIndex);
  if (!it) return DIALOGMGR_ERROR;
  return guarded([&] {
    Dialog& d = *it->dialog;
    clearItemDrawing(d, *it);
    // Kept so that draws can nest: if the hook of item A draws item B, drawingItem goes from A to
    // B and then back to A, not to null.
    Item* previous = d.drawingItem;
    d.drawingItem = it;
    sendItem(*it, DITEM_MESSAGE_DRAW);
    d.drawingItem = previous;
    return 0;
  }, DIALOGMGR_ERROR);
}

int mdlDialog_itemSetEnabledState(MSDialogP db, int itemIndex, BoolInt enabled, BoolInt) {
  Item* it = item(db, itemIndex);
  if (!it) return DIALOGMGR_ERROR;
  it->enabled = enabled != 0;
  return 0;
}

BoolInt mdlDialog_itemIsEnabled(MSDialogP db, int itemIndex) {
  Item* it = item(db, itemIndex);
  return it && it->enabled;
}

BoolInt mdlDialog_itemIsVisible(MSDialogP db, int itemIndex) {
  Item* it = item(db, itemIndex);
  return it && it->visible;
}

// The old item gives up the focus and hears FOCUSOUT, then the new one takes it and hears FOCUSIN.
// Hooks run inside both messages and may call back into this function, so the dialog's state is
// settled before each message goes out.
int mdlDialog_focusItemIndexSet(MSDialogP db, int itemIndex, BoolInt) {
  Dialog* d = dialogOf(db);
  Item* it = item(db, itemIndex);
  if (!d || !it) return DIALOGMGR_ERROR;
  // Without this test, setting the focus where it already is would send the item a FOCUSOUT and a
  // FOCUSIN.
  if (d->focus == it) return 0;
  return guarded([&] {
    if (Item* old = d->focus) {
      // The hook of the item losing the focus may send it elsewhere: that move wins.
      d->focus = nullptr;
      old->raw.attributes &= ~DITEM_ATTR_HASFOCUS;
      sendItem(*old, DITEM_MESSAGE_FOCUSOUT);
      // focus was null when the message went out, so a value here was set while the hook ran. The
      // dialog is looked up again because the hook may have closed it, and then d and it must not
      // be touched. Both cases return 0, although the requested item did not get the focus from
      // this call.
      if (!dialogOf(db) || d->focus) return 0;
    }
    // Pointer and attribute bit change together and before FOCUSIN, so a hook that asks for the
    // focus index already sees this item.
    d->focus = it;
    it->raw.attributes |= DITEM_ATTR_HASFOCUS;
    sendItem(*it, DITEM_MESSAGE_FOCUSIN);
    return 0;
  }, DIALOGMGR_ERROR);
}

// An item with a parent has no index in the dialog, so focus on it reads as -1, just like no focus
// at all.
int mdlDialog_focusItemIndexGet(MSDialogP db) {
  Dialog* d = dialogOf(db);
  return d && d->focus && !d->focus->parent ? d->focus->di.itemIndex : -1;
}

DialogItem* mdlDialog_itemSetLabel(MSDialogP db, int itemIndex, WCharCP label) {
  Item* it = item(db, itemIndex);
  if (!it || !label) return nullptr;
  return guarded([&]() -> DialogItem* { it->label = label; return &it->di; }, nullptr);
}

// The pointer leads into the item's own string, so a caller that needs the text beyond the next
// label change must copy it.
WCharCP mdlDialog_itemGetLabel(MSDialogP db, int itemIndex) {
  Item* it = item(db, itemIndex);
  return it ? it->label.c_str() : nullptr;
}

int dialogMgr_rItemSetLabel(RawItemHdr* raw, WCharCP label) {
  Item* it = itemOf(raw);
  if (!it || !label) return DIALOGMGR_ERROR;
  return guarded([&] { it->label = label; return 0; }, DIALOGMGR_ERROR);
}

WCharCP dialogMgr_rItemGetLabel(RawItemHdr* raw) {
  Item* it = itemOf(raw);
  return it ? it->label.c_str() : nullptr;
}

int mdlDialog_itemGetExtent(Sextent* extent, MSDialogP db, int itemIndex) {
  Item* it = item(db, itemIndex);
  if (!it || !extent) return DIALOGMGR_ERROR;
  *extent = it->raw.itemRect;
  return 0;
}

int mdlDialog_itemSetExtent(MSDialogP db, int itemIndex, Sextent const* extent, BoolInt redraw) {
  Item* it = item(db, itemIndex);
  return it ? mdlDialog_rItemExtentSet(&it->raw, extent, redraw) : DIALOGMGR_ERROR;
}

// Zero sizes and negative positions pass; only negative sizes are refused. mdlDialog_findItemIndex
// tests this same rectangle, so the hit area moves at once.
int mdlDialog_rItemExtentSet(RawItemHdr* raw, Sextent const* extent, BoolInt) {
  Item* it = itemOf(raw);
  if (!it || !extent || extent->width < 0 || extent->height < 0) return DIALOGMGR_ERROR;
  raw->itemRect = *extent;
  return 0;
}

int mdlDialog_rItemBalloonTextSet(RawItemHdr* raw, WCharCP text, BoolInt) {
  Item* it = itemOf(raw);
  if (!it) return DIALOGMGR_ERROR;
  return guarded([&] {
    it->balloon = text ? text : u"";
    it->shownBalloon.clear();   // a new text hides the balloon showing the old one
    return 0;
  }, DIALOGMGR_ERROR);
}

int mdlDialog_rItemDisabledBalloonTextSet(RawItemHdr* raw, WCharCP text) {
  Item* it = itemOf(raw);
  if (!it) return DIALOGMGR_ERROR;
  return guarded([&] { it->disabledBalloon = text ? text : u""; return 0; }, DIALOGMGR_ERROR);
}

// Neither text stands in for the other: a disabled item without a text of its own gives an empty
// string, even when it has one for the enabled state. Null means there is no such item.
WCharCP dialogMgr_itemBalloonText(RawItemHdr* raw) {
  Item* it = itemOf(raw);
  if (!it) return nullptr;
  return it->enabled ? it->balloon.c_str() : it->disabledBalloon.c_str();
}

// Fails when the text for the item's present state is empty. Otherwise it records the text and
// position as a balloon event and marks this item as the one showing a balloon.
int mdlDialog_balloonShow(RawItemHdr* raw, int x, int y) {
  Item* it = itemOf(raw);
  WCharCP text = dialogMgr_itemBalloonText(raw);
  if (!it || !text || !*text) return DIALOGMGR_ERROR;
  return guarded([&] {
    dlghost::recordEvent(DLGHOST_EVENT_BALLOON, it->dialog->id, it->di.id,
                         std::u16string(text) + u" @" + number16(x) + u"," + number16(y));
    // One balloon shows in a dialog at a time.
    for (Item* other : allItems(*it->dialog)) other->shownBalloon.clear();
    // text points into balloon or disabledBalloon, not into shownBalloon, so clearing the shown
    // texts above has not touched it.
    it->shownBalloon = text;
    return 0;
  }, DIALOGMGR_ERROR);
}

// The attributes are replaced on each successful call, while a null string leaves its setting as
// it was. An empty string does overwrite, so it can clear a format or a limit.
int mdlDialog_textSetInfo(RawItemHdr* raw, UInt32 attributes, Utf8CP displayFormat, Utf8CP internalFormat,
                          Utf8CP minimum, Utf8CP maximum, BoolInt) {
  Item* it = itemOf(raw);
  if (!it || it->di.type != RTYPE_Text) return DIALOGMGR_ERROR;
  return guarded([&] {
    it->textAttributes = attributes;
    if (displayFormat) it->displayFormat = displayFormat;
    if (internalFormat) it->internalFormat = internalFormat;
    if (minimum) it->minimum = minimum;
    if (maximum) it->maximum = maximum;
    return 0;
  }, DIALOGMGR_ERROR);
}

UInt32 dialogMgr_textGetAttributes(RawItemHdr* raw) {
  Item* it = itemOf(raw);
  return it && it->di.type == RTYPE_Text ? it->textAttributes : 0;
}

int mdlDialog_comboBoxSetInfo(RawItemHdr* raw, UInt32 attributes, BoolInt) {
  Item* it = itemOf(raw);
  if (!it || it->di.type != RTYPE_ComboBox) return DIALOGMGR_ERROR;
  it->listAttributes = attributes;
  return 0;
}

// The model stays the caller's: ownsModel is cleared, so a later replacement will not destroy it.
// The previous model is destroyed only if the item owned it. Passing the model already in place
// keeps it alive but ends the item's ownership.
int mdlDialog_comboBoxSetListModelP(RawItemHdr* raw, ListModelP model) {
  Item* it = itemOf(raw);
  if (!it || it->di.type != RTYPE_ComboBox) return DIALOGMGR_ERROR;
  if (it->ownsModel && it->model && it->model != model) mdlListModel_destroy(it->model, true);
  it->ownsModel = false;
  it->model = model;
  return 0;
}

ListModelP mdlDialog_comboBoxGetListModelP(RawItemHdr* raw) {
  Item* it = itemOf(raw);
  return it && it->di.type == RTYPE_ComboBox ? it->model : nullptr;
}

// Destroys the model whether or not the item owns it, unlike the setter. The item lets go of its
// pointer first, so it does not refer to a model that is being destroyed.
void dialogMgr_comboBoxDestroyListModel(RawItemHdr* raw) {
  Item* it = itemOf(raw);
  if (!it || it->di.type != RTYPE_ComboBox || !it->model) return;
  ListModelP model = it->model;
  it->model = nullptr;
  it->ownsModel = false;
  mdlListModel_destroy(model, true);
}

// The item takes over the list, and replacing it destroys the old one. The comparison keeps a
// repeated call with the same list from destroying what it is about to store.
int mdlDialog_comboBoxSetStrListP(RawItemHdr* raw, StringListP list, int) {
  Item* it = itemOf(raw);
  if (!it || it->di.type != RTYPE_ComboBox) return DIALOGMGR_ERROR;
  if (it->strList && it->strList != list) mdlStringList_destroy(it->strList);
  it->strList = list;
  return 0;
}

StringListP mdlDialog_comboBoxGetStrListP(RawItemHdr* raw) {
  Item* it = itemOf(raw);
  return it && it->di.type == RTYPE_ComboBox ? it->strList : nullptr;
}

// labels and values must each hold count entries. A count of 0 is valid, even with null arrays,
// and leaves the combo box without choices.
int dialogMgr_comboBoxSetChoices(RawItemHdr* raw, WCharCP const* labels, const Int64* values, int count) {
  Item* it = itemOf(raw);
  if (!it || it->di.type != RTYPE_ComboBox || count < 0 || (count > 0 && (!labels || !values))) return DIALOGMGR_ERROR;
  for (int k = 0; k < count; ++k)
    if (!labels[k]) return DIALOGMGR_ERROR;
  return guarded([&] {
    std::vector<std::u16string> choices(labels, labels + count);
    // The new model is made before the old rows are given up, so if this fails the item still has
    // its previous choices, model and string list.
    ListModelP model = choicesModel(choices);
    if (!model) return DIALOGMGR_ERROR;
    it->options = std::move(choices);
    it->optionValues.assign(values, values + count);
    it->optionEnabled.assign(static_cast<size_t>(count), true);
    // The choices are the rows, as in a definition: an owned model goes, a string list too.
    if (it->ownsModel && it->model) mdlListModel_destroy(it->model, true);
    it->model = model;
    // The model was built in this call, so the item must own it for the next replacement to
    // destroy it.
    it->ownsModel = true;
    if (it->strList) mdlStringList_destroy(it->strList);
    it->strList = nullptr;
    return 0;
  }, DIALOGMGR_ERROR);
}

// Hands over the list together with its ownership. The item's pointer is cleared, so a later
// mdlDialog_comboBoxSetStrListP cannot destroy the list the caller now holds.
StringListP dialogMgr_comboBoxTakeStrListP(RawItemHdr* raw) {
  Item* it = itemOf(raw);
  if (!it || it->di.type != RTYPE_ComboBox) return nullptr;
  StringListP list = it->strList;
  it->strList = nullptr;
  return list;
}

int mdlDialog_optionButtonSetEnabled(RawItemHdr* raw, int entryIndex, BoolInt enabled) {
  Item* it = itemOf(raw);
  if (!it || it->di.type != RTYPE_OptionButton || entryIndex < 0 ||
      static_cast<size_t>(entryIndex) >= it->optionEnabled.size())
    return DIALOGMGR_ERROR;
  it->optionEnabled[static_cast<size_t>(entryIndex)] = enabled != 0;
  return 0;
}

// options, optionValues and optionEnabled run in parallel, one entry per option, so they are
// emptied together. The value returns to 0 rather than keep one that belonged to a deleted option.
int mdlDialog_optionButtonDeleteAll(RawItemHdr* raw) {
  Item* it = itemOf(raw);
  if (!it || it->di.type != RTYPE_OptionButton) return DIALOGMGR_ERROR;
  it->options.clear();
  it->optionValues.clear();
  it->optionEnabled.clear();
  it->value = Val::ofLong(0);
  return 0;
}

// entryIndex may be -1 to append, or 0 up to and including the present count. A null label is
// stored as an empty one, and the new option starts enabled.
int mdlDialog_optionButtonInsert(RawItemHdr* raw, int entryIndex, WCharCP label, Int64 value) {
  Item* it = itemOf(raw);
  if (!it || it->di.type != RTYPE_OptionButton || entryIndex < -1 ||
      entryIndex > static_cast<int>(it->options.size()))
    return DIALOGMGR_ERROR;
  return guarded([&] {
    // With 3 options, -1 gives 3, behind the last, while 1 puts the new option between the first
    // and the second. Using one position for the three lists keeps each option's label, value and
    // enabled flag in step.
    const auto at = static_cast<std::ptrdiff_t>(entryIndex < 0 ? it->options.size() : static_cast<size_t>(entryIndex));
    it->options.insert(it->options.begin() + at, label ? label : u"");
    it->optionValues.insert(it->optionValues.begin() + at, value);
    it->optionEnabled.insert(it->optionEnabled.begin() + at, true);
    return 0;
  }, DIALOGMGR_ERROR);
}

int dialogMgr_optionButtonCount(RawItemHdr* raw) {
  Item* it = itemOf(raw);
  return it && it->di.type == RTYPE_OptionButton ? static_cast<int>(it->options.size()) : 0;
}

// label and value may each be null when not wanted. The label points into the item's own string,
// so it must not be used after options are inserted or deleted.
BoolInt dialogMgr_optionButtonEntry(RawItemHdr* raw, int entryIndex, WCharCP* label, Int64* value) {
  Item* it = itemOf(raw);
  if (!it || it->di.type != RTYPE_OptionButton || entryIndex < 0 ||
      static_cast<size_t>(entryIndex) >= it->options.size())
    return false;
  if (label) *label = it->options[static_cast<size_t>(entryIndex)].c_str();
  if (value) *value = it->optionValues[static_cast<size_t>(entryIndex)];
  return true;
}

// Changes this button's bit alone; another button that carries the default bit keeps it.
int mdlDialog_pushButtonSetDefault(RawItemHdr* raw, BoolInt flag) {
  Item* it = itemOf(raw);
  if (!it || (it->di.type != RTYPE_PushButton && it->di.type != RTYPE_PushButtonX)) return DIALOGMGR_ERROR;
  if (flag)
    raw->attributes |= DITEM_ATTR_DEFAULTBUTTON;
  else
    raw->attributes &= ~DITEM_ATTR_DEFAULTBUTTON;
  return 0;
}

int mdlDialog_pushButtonSetInfo(RawItemHdr* raw, UInt64 commandNumber, int commandSource, BoolInt) {
  Item* it = itemOf(raw);
  if (!it || (it->di.type != RTYPE_PushButton && it->di.type != RTYPE_PushButtonX)) return DIALOGMGR_ERROR;
  it->command = commandNumber;
  it->commandSource = commandSource;
  return 0;
}

int mdlDialog_pushButtonSetIcon(RawItemHdr* raw, UInt32 iconType, int iconId, void* owner) {
  Item* it = itemOf(raw);
  if (!it || (it->di.type != RTYPE_PushButton && it->di.type != RTYPE_PushButtonX)) return DIALOGMGR_ERROR;
  it->iconType = iconType;
  it->iconId = iconId;
  it->iconOwner = owner;
  return 0;
}

int mdlDialog_pushButtonActivate(RawItemHdr* raw) {
  Item* it = itemOf(raw);
  if (!it || (it->di.type != RTYPE_PushButton && it->di.type != RTYPE_PushButtonX)) return DIALOGMGR_ERROR;
  return guarded([&] { return userPress(*it); }, DIALOGMGR_ERROR);
}

int mdlDialog_mlTextLineOfChar(RawItemHdr* raw, int charIndex) {
  Item* it = itemOf(raw);
  if (!it || charIndex < 0) return -1;
  std::u16string t = it->value.text();
  if (static_cast<size_t>(charIndex) >= t.size()) return -1;
  return static_cast<int>(std::count(t.begin(), t.begin() + charIndex, u'\n'));
}

int mdlDialog_mlTextSetSelection(RawItemHdr* raw, int start, int end) {
  Item* it = itemOf(raw);
  if (!it || it->di.type != RTYPE_MultilineText || start > end) return 32768;
  const int size = static_cast<int>(it->value.text().size());
  // With 5 characters, 2 to 99 is stored as 2 to 5, and -4 to 3 as 0 to 3. A start beyond the end
  // was refused above, so the clamped pair stays in order.
  it->textSelStart = std::clamp(start, 0, size);
  it->textSelEnd = std::clamp(end, 0, size);
  it->textCursor = it->textSelStart;
  return 0;
}

int mdlDialog_mlTextGetSelection(RawItemHdr* raw, int* start, int* end, int* cursor) {
  Item* it = itemOf(raw);
  if (!it || it->di.type != RTYPE_MultilineText) return 32768;
  if (start) *start = it->textSelStart;
  if (end) *end = it->textSelEnd;
  if (cursor) *cursor = it->textCursor;
  return 0;
}

}  // extern "C"
