// The dialog manager's core: open dialogs and their items, hook publication and message
// dispatch, values and access strings, the dialog and window calls and the command window's menu
// bar. The calls of each item kind have their own file (see DialogMgrCalls.h).
//
// Design notes. State: the published hooks (id -> function), the open dialogs in opening order
// and the command sink. A dialog lives from mdlDialog_open/openModal to its close; closing
// removes it from the open list at once, so a handle of a closed dialog is refused (dialogOf
// checks every handle against the open list). Messages on open, in order:
//   dialog CREATE (0); per item in dialog order CREATE (50); per item its value read from the
//   access string (SYNCHRONIZE 69, GETSTATE 66, SYNCHRONIZED 56); dialog INIT (1); per item
//   INIT (73); dialog ACTIVATE (10), sent again when an open dialog is brought to the front.
// On close: per item DESTROY (51), then dialog DESTROY (2). A user change of a value sends
// SETSTATE (55) with the new value (a hook marking it handled keeps it from the access string),
// stores it, then STATECHANGED (71) with reallyChanged. A push button sends BUTTON (54,
// transition up); its command goes to the command sink, its action to the dialog hook
// (ACTIONBUTTON 4, refused when the hook sets abortAction) and then closes the dialog with that
// action as last action. The handled mark of a message tells the manager nothing beyond that the
// hook saw it; hooks that take over a value say so with the message's hookHandled.
#include "host/dialogmgr/DialogMgr.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "host/dialog/DialogHost.h"
#include "host/dialog/MessageBox.h"
#include "host/dialogmgr/DialogRender.h"
#include "host/dialogmgr/DialogMgrCalls.h"
#include "host/dialogmgr/DialogMgrInternal.h"
#include "host/dgn/SessionReset.h"
#include "host/system/HostTasks.h"
#include "host/text/HostAlloc.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "platform/rt_number.h"

namespace dlgmgr {
namespace {

// A published hook and the task that published it: the hook runs with that task current and is
// dropped when the task is removed.
struct PublishedHook {
  void* func = nullptr;
  int task = 0;
};

struct State {
  std::map<int, PublishedHook> hooks;
  std::vector<std::unique_ptr<Dialog>> open;
  DialogMgrCommandSink sink = nullptr;
  void* sinkData = nullptr;
  DialogMgrModalIdle modalIdle = nullptr;
  std::unique_ptr<Dialog> commandWindow;   // holds the command window's menu bar
  std::vector<std::unique_ptr<Dialog>> closed;   // closed modeless dialogs, freed between hooks
  std::vector<Dialog*> panels;                   // open panels (their containers own them)
  int depth = 0;                                 // hooks running
  // The application window area as last arranged, and how many times it was.
  BSIRect appArea = {0, 0, DIALOGMGR_SCREEN_WIDTH - 1, DIALOGMGR_SCREEN_HEIGHT - 1};
  int appAreaArrangements = 0;
};

State& state() {
  static State s;
  return s;
}

void resetManager();
// A new session closes the dialogs and forgets what was published; the message boxes' mode and
// record belong to host/dialog and stay.
dgnSession::ResetHook resetHook(&resetManager);

}  // namespace

std::u16string number16(long long v) {
  std::string d = std::to_string(v);
  return std::u16string(d.begin(), d.end());
}

Item::~Item() {
  delete panel;
  if (ownsModel && model) mdlListModel_destroy(model, true);
  if (ownsTree && tree) mdlTreeModel_destroy(tree);
  if (strList) mdlStringList_destroy(strList);
}

std::u16string Val::text() const {
  switch (fmt) {
    case VALUEFORMAT_Long: return number16(i);
    case VALUEFORMAT_Double: {
      return rt::formatGeneralU16(d);
    }
    case VALUEFORMAT_WideString: return s;
  }
  return u"";
}

Val fromDescr(ValueDescr const& v) {
  Val x;
  switch (v.formatType) {
    case VALUEFORMAT_Short: return Val::ofLong(v.value.sShort);
    case VALUEFORMAT_UShort: return Val::ofLong(v.value.uShort);
    case VALUEFORMAT_Long: return Val::ofLong(v.value.sLong);
    case VALUEFORMAT_ULong: return Val::ofLong(v.value.uLong);
    case VALUEFORMAT_Int64: return Val::ofLong(v.value.sInt64);
    case VALUEFORMAT_UInt64: return Val::ofLong(static_cast<Int64>(v.value.uInt64));
    case VALUEFORMAT_Char: return Val::ofLong(v.value.charValue);
    case VALUEFORMAT_Double:
    case VALUEFORMAT_DoubleExt:
      x.fmt = VALUEFORMAT_Double;
      x.d = v.value.doubleValue;
      return x;
    case VALUEFORMAT_WideString: return Val::ofText(v.value.wideString ? std::u16string(v.value.wideString) : u"");
  }
  return x;
}

int toDescr(const Val& v, ValueDescr* out) {
  *out = ValueDescr{};
  switch (v.fmt) {
    case VALUEFORMAT_Long:
      if (v.i >= INT32_MIN && v.i <= INT32_MAX) {
        out->formatType = VALUEFORMAT_Long;
        out->value.sLong = static_cast<Int32>(v.i);
      } else {
        out->formatType = VALUEFORMAT_Int64;
        out->value.sInt64 = v.i;
      }
      return 0;
    case VALUEFORMAT_Double:
      out->formatType = VALUEFORMAT_Double;
      out->value.doubleValue = v.d;
      return 0;
    case VALUEFORMAT_WideString: {
      auto* p = static_cast<WCharP>(dlmSystem_mdlMalloc((v.s.size() + 1) * sizeof(WChar)));
      if (!p) return DIALOGMGR_ERROR;
      std::memcpy(p, v.s.c_str(), (v.s.size() + 1) * sizeof(WChar));
      out->formatType = VALUEFORMAT_WideString;
      out->value.wideString = p;
      return 0;
    }
  }
  return 0;
}

UInt32 typeFromText(std::string_view text) {
  if (text.size() != 4) return 0;
  UInt32 v = 0;
  for (char c : text) v = (v << 8) | static_cast<UInt8>(c);
  return v;
}

std::string typeText(UInt32 type) {
  std::string s(4, ' ');
  for (int k = 0; k < 4; ++k) s[static_cast<size_t>(k)] = static_cast<char>((type >> (24 - 8 * k)) & 0xFF);
  return s;
}

Dialog* dialogOf(MSDialogP db) {
  if (!db) return nullptr;
  for (auto& d : state().open)
    if (reinterpret_cast<MSDialogP>(d.get()) == db) return d.get();
  for (Dialog* p : state().panels)
    if (reinterpret_cast<MSDialogP>(p) == db) return p;
  Dialog* cw = state().commandWindow.get();
  if (cw && reinterpret_cast<MSDialogP>(cw) == db) return cw;
  return nullptr;
}

Item* itemOf(RawItemHdr* raw) {
  if (!raw || !dialogOf(raw->ownerDialogP)) return nullptr;
  return static_cast<Item*>(raw->hostItem);
}

Item* itemAt(Dialog& d, int index) {
  if (index < 0 || static_cast<size_t>(index) >= d.items.size()) return nullptr;
  return d.items[static_cast<size_t>(index)].get();
}

namespace {
void collect(std::vector<std::unique_ptr<Item>>& items, std::vector<Item*>& out) {
  for (auto& it : items) {
    out.push_back(it.get());
    if (it->di.type != RTYPE_MenuBar && it->di.type != RTYPE_PopupMenu) collect(it->children, out);
  }
}
}  // namespace

std::vector<Item*> allItems(Dialog& d) {
  std::vector<Item*> out;
  collect(d.items, out);
  return out;
}

std::vector<Item*> allItemsWithPanels(Dialog& d) {
  std::vector<Item*> out;
  for (Item* it : allItems(d)) {
    out.push_back(it);
    if (it->panel && !it->panel->closed)
      for (Item* inner : allItemsWithPanels(*it->panel)) out.push_back(inner);
  }
  return out;
}

Item* findItem(std::vector<std::unique_ptr<Item>>& items, UInt32 type, int id, int occurrence) {
  for (auto& it : items)
    if (it->di.type == type && it->di.id == id && occurrence-- == 0) return it.get();
  return nullptr;
}

DialogMessage sendDialog(Dialog& d, int type, void (*fill)(DialogMessage&, void*), void* data) {
  DialogMessage m{};
  m.db = reinterpret_cast<MSDialogP>(&d);
  m.dialogId = d.id;
  m.messageType = type;
  if (fill) fill(m, data);
  auto hook = state().hooks.find(d.hookId);
  if (d.hookId && hook != state().hooks.end()) {
    hostTask::Scope scope(hook->second.task);
    ++state().depth;
    reinterpret_cast<DialogHookFunc>(hook->second.func)(&m);
    --state().depth;
  }
  return m;
}

DialogItemMessage sendItem(Item& it, int type, void (*fill)(DialogItemMessage&, void*), void* data) {
  DialogItemMessage m{};
  m.db = reinterpret_cast<MSDialogP>(it.dialog);
  m.dialogItemP = &it.di;
  m.itemIndex = it.di.itemIndex;
  m.messageType = type;
  if (fill) fill(m, data);
  auto hook = state().hooks.find(it.hookId);
  if (it.hookId && hook != state().hooks.end()) {
    hostTask::Scope scope(hook->second.task);
    ++state().depth;
    reinterpret_cast<DialogItemHookFunc>(hook->second.func)(&m);
    --state().depth;
  }
  return m;
}

// The item reads its bound variable (a hook may answer the request instead).
void synchItem(Item& it) {
  sendItem(it, DITEM_MESSAGE_SYNCHRONIZE);
  DialogItemMessage req = sendItem(it, DITEM_MESSAGE_GETSTATE);
  if (req.u.value.hookHandled && req.u.value.value.formatType) {
    Val v = fromDescr(req.u.value.value);
    mdlValueDescr_freeStringValue(&req.u.value.value);
    it.value = it.di.type == RTYPE_RadioButton ? Val::ofLong(v.asLong() == it.radioValue) : v;
  } else if (!it.access.empty()) {
    ValueDescr v{};
    if (mdlCExpression_getValue(&v, it.access.c_str(), nullptr) == 0) {
      Val got = fromDescr(v);
      mdlValueDescr_freeStringValue(&v);
      if (it.di.type == RTYPE_RadioButton) got = Val::ofLong(got.asLong() == it.radioValue);
      else if (it.di.type == RTYPE_ListBox) {
        it.selected.clear();
        if (got.asLong() >= 0) it.selected.insert({static_cast<int>(got.asLong()), 0});
      } else if (it.di.type == RTYPE_SpinBox && spinBoxValue(it, got).fmt) {
        got = spinBoxValue(it, got);   // shown within its range; the variable keeps its value
      }
      it.value = got;
    } else {
      dlghost::logLine(u"dialog " + number16(it.dialog->id) + u": item " + rt::fromUtf8(typeText(it.di.type)) + u" " +
                       number16(it.di.id) + u": access string " + rt::fromUtf8(expressionError()));
    }
  }
  sendItem(it, DITEM_MESSAGE_SYNCHRONIZED);
}

static void fillValue(DialogItemMessage& m, void* data) { toDescr(*static_cast<Val*>(data), &m.u.value.value); }
void fillChanged(DialogItemMessage& m, void* data) { m.u.stateChanged.reallyChanged = *static_cast<bool*>(data); }

// The item writes its value to its bound variable: 55, store, 71.
int storeItem(Item& it, bool* changedOut) {
  Val v = it.value;
  if (it.di.type == RTYPE_RadioButton) {
    if (!v.asLong()) {
      if (changedOut) *changedOut = false;
      return 0;   // only the chosen radio stores its value
    }
    v = Val::ofLong(it.radioValue);
  }
  if (it.di.type == RTYPE_ListBox)
    v = Val::ofLong(it.selected.empty() ? -1 : it.selected.begin()->first);
  DialogItemMessage m = sendItem(it, DITEM_MESSAGE_SETSTATE, fillValue, &v);
  mdlValueDescr_freeStringValue(&m.u.value.value);
  bool changed = true;
  int status = 0;
  if (!m.u.value.hookHandled && !it.access.empty()) {
    ValueDescr before{};
    bool had = mdlCExpression_getValue(&before, it.access.c_str(), nullptr) == 0;
    Val old = had ? fromDescr(before) : Val();
    mdlValueDescr_freeStringValue(&before);
    ValueDescr d{};
    toDescr(v, &d);
    status = mdlCExpression_setValue(it.access.c_str(), &d, nullptr);
    mdlValueDescr_freeStringValue(&d);
    ValueDescr after{};
    mdlCExpression_getValue(&after, it.access.c_str(), nullptr);
    changed = !(fromDescr(after) == old);
    mdlValueDescr_freeStringValue(&after);
  }
  if (changedOut) *changedOut = changed;
  return status;
}

namespace {

void fillInterests(DialogMessage& m, void*) { m.u.create.interests = 0; }

// The dialog record of an id's definition; null (the reason logged) when it has none or it does
// not read.
std::unique_ptr<Dialog> buildDialog(int dialogId) {
  std::string text;
  if (!definitionText(dialogId, text)) {
    setLastError("dialog " + std::to_string(dialogId) + ": no definition");
    dlghost::logLine(u"dialog " + number16(dialogId) + u": no definition");
    return nullptr;
  }
  auto d = std::make_unique<Dialog>();
  std::string error;
  if (!readDefinition(*d, text, error)) {
    setLastError("dialog " + std::to_string(dialogId) + ": " + error);
    dlghost::logLine(rt::fromUtf8("dialog " + std::to_string(dialogId) + ": " + error));
    return nullptr;
  }
  d->id = dialogId;
  d->task = hostTask_getCurrent();
  d->widthPx = mdlDialog_toPixels(nullptr, d->extent.width);
  d->heightPx = mdlDialog_toPixels(nullptr, d->extent.height);
  return d;
}

// The messages of a new dialog, up to its items' init.
void announce(Dialog& d) {
  sendDialog(d, DIALOG_MESSAGE_CREATE, fillInterests);
  std::vector<Item*> items = allItems(d);
  for (Item* it : items) createItem(*it);
  for (Item* it : items) synchItem(*it);
  sendDialog(d, DIALOG_MESSAGE_INIT);
  for (Item* it : items) sendItem(*it, DITEM_MESSAGE_INIT);
}

// Builds, registers and announces a dialog; null when the id has no readable definition.
Dialog* openDialog(int dialogId, bool modal) {
  if (state().depth == 0) state().closed.clear();
  std::unique_ptr<Dialog> d = buildDialog(dialogId);
  if (!d) return nullptr;
  d->modal = modal;
  Dialog* dp = d.get();
  state().open.push_back(std::move(d));
  dlghost::recordEvent(DLGHOST_EVENT_DIALOG_OPENED, dialogId, modal ? 1 : 0, dp->title);
  announce(*dp);
  if (dialogOf(reinterpret_cast<MSDialogP>(dp))) sendDialog(*dp, DIALOG_MESSAGE_ACTIVATE);
  // A hook may have closed it: a modal record stays with its run, a modeless one is gone.
  return modal ? dp : dialogOf(reinterpret_cast<MSDialogP>(dp));
}

void fillAction(DialogMessage& m, void* data) { m.u.actionButton.actionType = *static_cast<int*>(data); }

}  // namespace

// A container shows its panel from its creation: a dialog that is already among the panels
// holding it is refused (a panel cannot show itself).
void createItem(Item& it) {
  sendItem(it, DITEM_MESSAGE_CREATE);
  if (!it.panelId || it.panel || !dialogOf(reinterpret_cast<MSDialogP>(it.dialog))) return;
  for (Dialog* outer = it.dialog; outer; outer = outer->container ? outer->container->dialog : nullptr)
    if (outer->id == it.panelId) {
      dlghost::logLine(u"dialog " + number16(it.dialog->id) + u": container " + number16(it.di.id) +
                       u" cannot show dialog " + number16(it.panelId) + u" inside itself");
      return;
    }
  std::unique_ptr<Dialog> panel = buildDialog(it.panelId);
  if (!panel) return;
  panel->task = it.dialog->task;
  panel->container = &it;
  it.panel = panel.release();
  state().panels.push_back(it.panel);
  announce(*it.panel);
}

// A container's panel closes before the container hears of its own destruction.
void destroyItem(Item& it) {
  if (it.panel) closeDialog(*it.panel);
  sendItem(it, DITEM_MESSAGE_DESTROY);
}

int closeDialog(Dialog& d) {
  if (d.closed) return 0;
  d.closed = true;
  std::vector<Item*> items = allItems(d);
  for (Item* it : items) destroyItem(*it);
  sendDialog(d, DIALOG_MESSAGE_DESTROY);
  if (d.container) {
    std::erase(state().panels, &d);   // the container keeps the record until it goes
    return 0;
  }
  dlghost::recordEvent(DLGHOST_EVENT_DIALOG_CLOSED, d.id, d.lastAction, d.title);
  auto& open = state().open;
  for (auto it = open.begin(); it != open.end(); ++it) {
    if (it->get() == &d) {
      if (d.modal)
        it->release();   // a modal run still refers to its record: freed when the run returns
      else
        state().closed.push_back(std::move(*it));   // hooks on the stack may still refer to it
      open.erase(it);
      break;
    }
  }
  return 0;
}

int userAction(Dialog& d, int action) {
  DialogMessage m = sendDialog(d, DIALOG_MESSAGE_ACTIONBUTTON, fillAction, &action);
  if (m.u.actionButton.abortAction) return DIALOGMGR_ERROR;
  d.lastAction = action;
  if (d.modal) {
    d.queueClosed = true;
    return 0;
  }
  return closeDialog(d);
}

int userSetValue(Item& it, const Val& given) {
  const Val v = spinBoxValue(it, given);
  if (v.fmt == 0 && given.fmt != 0) {
    dlghost::logLine(u"dialog " + number16(it.dialog->id) + u": \"" + given.text() + u"\" is not a number for item " +
                     number16(it.di.id));
    return DIALOGMGR_ERROR;
  }
  Val old = it.value;
  it.value = v;
  if (it.di.type == RTYPE_RadioButton && v.asLong()) {
    // Choosing a radio clears the others bound to the same variable.
    for (Item* other : allItems(*it.dialog))
      if (other != &it && other->di.type == RTYPE_RadioButton && other->access == it.access)
        other->value = Val::ofLong(0);
  }
  bool changed = false;
  int status = storeItem(it, &changed);
  changed = changed || !(old == it.value);
  // A chosen radio button's command goes to the queue as a pressed button's does, unless the
  // hook closed the dialog.
  Dialog* d = it.dialog;
  const UInt64 command = it.di.type == RTYPE_RadioButton && it.value.asLong() ? it.command : 0;
  const int source = it.commandSource, task = d->task;
  sendItem(it, DITEM_MESSAGE_STATECHANGED, fillChanged, &changed);
  if (command && dialogOf(reinterpret_cast<MSDialogP>(d)) && !d->queueClosed) queueCommand(command, source, task);
  return status;
}

int userToggle(Item& it) {
  DialogItemMessage press{};
  (void)press;
  static auto fillUp = [](DialogItemMessage& m, void*) {
    m.u.button.buttonTrans = BUTTONTRANS_UP;
    m.u.button.clickCount = 1;
  };
  sendItem(it, DITEM_MESSAGE_BUTTON, fillUp);
  return userSetValue(it, Val::ofLong(it.value.asLong() ? 0 : 1));
}

namespace {
// A keystroke of typing: the key and the item's text as typed so far, which ends with it.
void fillKey(DialogItemMessage& m, void* data) {
  auto const* typed = static_cast<std::u16string*>(data);
  m.u.keystroke.key = typed->back();
  m.u.keystroke.text = typed->c_str();
}
void fillText(DialogItemMessage& m, void* data) { m.u.keystroke.text = static_cast<std::u16string*>(data)->c_str(); }
}  // namespace

bool hasNumberChoices(const Item& it) {
  return it.di.type == RTYPE_ComboBox && !it.options.empty() && it.value.fmt != VALUEFORMAT_WideString;
}

bool choiceValue(const Item& it, const std::u16string& text, Int64* value) {
  for (size_t k = 0; k < it.options.size(); ++k)
    if (it.options[k] == text && it.optionEnabled[k]) {
      *value = it.optionValues[k];
      return true;
    }
  return false;
}

int userType(Item& it, const std::u16string& text) {
  mdlDialog_focusItemIndexSet(reinterpret_cast<MSDialogP>(it.dialog), it.parent ? -1 : it.di.itemIndex, true);
  std::u16string typed;
  for (char16_t c : text) {
    typed += c;
    sendItem(it, DITEM_MESSAGE_KEYSTROKE, fillKey, &typed);
  }
  sendItem(it, DITEM_MESSAGE_TYPING, fillText, &typed);
  Val v = Val::ofText(text);
  if (hasNumberChoices(it)) {
    // A typed label chooses its value; a typed number must be one of the choices' values.
    Int64 chosen = 0;
    double d = 0;
    bool ok = choiceValue(it, text, &chosen);
    if (!ok && rt::parseDouble(rt::toUtf8(text), d)) {
      chosen = static_cast<Int64>(d);
      ok = std::find(it.optionValues.begin(), it.optionValues.end(), chosen) != it.optionValues.end();
    }
    if (!ok) {
      dlghost::logLine(u"dialog " + number16(it.dialog->id) + u": \"" + text + u"\" is not a choice of item " +
                       number16(it.di.id));
      return DIALOGMGR_ERROR;
    }
    return userSetValue(it, Val::ofLong(chosen));
  }
  if (it.value.fmt == VALUEFORMAT_Long || it.value.fmt == VALUEFORMAT_Double) {
    std::string u = rt::toUtf8(text);
    double d = 0;
    if (!rt::parseDouble(u, d)) {
      dlghost::logLine(u"dialog " + number16(it.dialog->id) + u": \"" + text + u"\" is not a number for item " +
                       number16(it.di.id));
      return DIALOGMGR_ERROR;
    }
    v = it.value.fmt == VALUEFORMAT_Long ? Val::ofLong(static_cast<Int64>(d)) : Val();
    if (it.value.fmt == VALUEFORMAT_Double) {
      v.fmt = VALUEFORMAT_Double;
      v.d = d;
    }
  }
  return userSetValue(it, v);
}

int userSelectRows(Item& it, const std::vector<int>& rows, int clickCount) {
  auto fill = [](DialogItemMessage& m, void* data) {
    m.u.button.buttonTrans = BUTTONTRANS_UP;
    m.u.button.clickCount = *static_cast<int*>(data);
  };
  if (it.di.type == RTYPE_Tree) {
    int n = mdlDialog_treeGetDisplayRowCount(&it.raw);
    for (int r : rows)
      if (r < 0 || r >= n) return DIALOGMGR_ERROR;
    it.treeSelected.clear();
    for (int r : rows) it.treeSelected.insert(mdlDialog_treeGetDisplayRowNode(&it.raw, r));
  } else {
    // The rows of its model, else of its string list.
    int n = it.model ? mdlListModel_getRowCount(it.model)
            : it.strList ? mdlStringList_size(it.strList) / std::max(1, it.nColumns)
                         : 0;
    for (int r : rows)
      if (r < 0 || r >= n) return DIALOGMGR_ERROR;
    if (rows.size() > 1 && !(it.listAttributes & (LISTATTR_MULTISELECT | LISTATTR_RANGESELECT))) return DIALOGMGR_ERROR;
    it.selected.clear();
    for (int r : rows)
      for (int c = 0; c < std::max(1, it.nColumns); ++c) it.selected.insert({r, c});
  }
  sendItem(it, DITEM_MESSAGE_BUTTON, fill, &clickCount);
  bool changed = true;
  if (!it.access.empty()) storeItem(it, &changed);
  sendItem(it, DITEM_MESSAGE_STATECHANGED, fillChanged, &changed);
  return 0;
}

// The dialog item a cell names as its editor; null when it names none or the dialog lacks it.
Item* cellEditor(Item& list, ListCellP cell) {
  const Int32 id = mdlListCell_getEditorItemId(cell);
  if (id == 0) return nullptr;
  for (Item* it : allItems(*list.dialog))
    if (it != &list && it->di.id == id) return it;
  return nullptr;
}

int userEditCell(Item& it, int row, int column, const std::u16string& text) {
  ListCellP cell = mdlListModel_getCellAtIndexes(it.model, row, column);
  if (!cell || (mdlListCell_getStatus(cell) & LISTSTATUS_Disabled)) return DIALOGMGR_ERROR;
  if (mdlListCell_getEditorItemId(cell) != 0) {
    // The cell's editor item comes up over the cell: created while the cell is the edit cell (its
    // hook may take the cell's text), synchronised, given the text as the user would, destroyed.
    // What the cell shows afterwards is the hooks' business.
    Item* editor = cellEditor(it, cell);
    if (!editor) return DIALOGMGR_ERROR;
    it.editCell = cell;
    sendItem(*editor, DITEM_MESSAGE_CREATE);
    synchItem(*editor);
    // An option button as the editor takes the option of that label, as the user picks it.
    Val typed = Val::ofText(text);
    if (editor->di.type == RTYPE_OptionButton) {
      auto at = std::find(editor->options.begin(), editor->options.end(), text);
      if (at == editor->options.end() || size_t(at - editor->options.begin()) >= editor->optionValues.size()) {
        sendItem(*editor, DITEM_MESSAGE_DESTROY);
        it.editCell = nullptr;
        return DIALOGMGR_ERROR;
      }
      typed = Val::ofLong(Int32(editor->optionValues[size_t(at - editor->options.begin())]));
    }
    const int status = userSetValue(*editor, typed);
    sendItem(*editor, DITEM_MESSAGE_DESTROY);
    it.editCell = nullptr;
    return status;
  }
  it.editCell = cell;
  std::u16string typed = text;
  sendItem(it, DITEM_MESSAGE_KEYSTROKE, fillText, &typed);
  WCharCP before = nullptr;
  mdlListCell_getDisplayText(cell, &before);
  bool changed = !before || text != before;
  mdlListCell_setDisplayText(cell, text.c_str());
  mdlListCell_setStringValue(cell, text.c_str(), true);
  sendItem(it, DITEM_MESSAGE_STATECHANGED, fillChanged, &changed);
  it.editCell = nullptr;
  return 0;
}

int userPress(Item& it) {
  if (!it.enabled || !it.visible) return DIALOGMGR_ERROR;
  auto fill = [](DialogItemMessage& m, void*) {
    m.u.button.buttonTrans = BUTTONTRANS_UP;
    m.u.button.clickCount = 1;
  };
  Dialog& d = *it.dialog;
  DialogItemMessage m = sendItem(it, DITEM_MESSAGE_BUTTON, fill);
  if (!dialogOf(reinterpret_cast<MSDialogP>(&d)) || d.queueClosed) return 0;   // the hook closed it
  if (it.command) queueCommand(it.command, it.commandSource, d.task);
  int action = it.action;
  if (!action && it.di.id == PUSHBUTTONID_OK) action = ACTIONBUTTON_OK_CODE;
  if (!action && it.di.id == PUSHBUTTONID_Cancel) action = ACTIONBUTTON_CANCEL_CODE;
  (void)m;
  if (action) return userAction(d, action);
  return 0;
}

int userRightPress(Item& it) {
  if (!it.enabled || !it.visible) return DIALOGMGR_ERROR;
  Dialog& d = *it.dialog;
  for (int trans : {BUTTONTRANS_DOWN, BUTTONTRANS_UP}) {
    auto fill = [](DialogItemMessage& m, void* data) {
      m.u.button.buttonTrans = *static_cast<int*>(data);
      m.u.button.clickCount = 1;
      m.u.button.buttonNumber = DITEM_BUTTON_Right;
    };
    sendItem(it, DITEM_MESSAGE_BUTTON, fill, &trans);
    if (!dialogOf(reinterpret_cast<MSDialogP>(&d)) || d.queueClosed) return 0;   // the hook closed it
  }
  return 0;
}

void queueCommand(UInt64 command, int source, int task) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "0x%llX", static_cast<unsigned long long>(command));
  dlghost::recordEvent(DLGHOST_EVENT_COMMAND, 0, source, rt::fromUtf8(buf));
  // The sink queues the command for the task that owns the dialog.
  hostTask::Scope scope(task);
  if (state().sink) state().sink(command, source, state().sinkData);
}

namespace {
// A removed task's dialogs close (their hooks get the destroy messages while the task's code is
// still loaded), then its hooks go.
void dropTask(int task) {
  State& s = state();
  auto belongs = [&](int hookId) {
    auto hook = s.hooks.find(hookId);
    return hookId && hook != s.hooks.end() && hook->second.task == task;
  };
  for (;;) {
    Dialog* victim = nullptr;
    for (auto const& d : s.open)
      if (!d->closed && (d->task == task || belongs(d->hookId))) victim = d.get();
    if (!victim) break;
    closeDialog(*victim);
  }
  std::erase_if(s.hooks, [&](auto const& h) { return h.second.task == task; });
}
hostTask::RemoveHook removeHook(&dropTask);

void resetManager() {
  State& s = state();
  std::vector<std::unique_ptr<Dialog>> open = std::move(s.open);
  s = State();
  open.clear();
  resetDefinitions();
  resetExpressions();
  resetScript();
  resetDrawing();
}
}  // namespace

// A menu handle is an item of an open dialog, or of the command window, while it is open.
Item* menuOf(PulldownMenuP menu) {
  Item* it = reinterpret_cast<Item*>(menu);
  if (!it) return nullptr;
  // A menu handle is valid while its dialog is open.
  for (auto& d : state().open)
    for (Item* x : allItems(*d)) {
      if (x == it) return it;
      for (auto& m : x->children)
        if (m.get() == it) return it;
    }
  if (state().commandWindow)
    for (auto& bar : state().commandWindow->items)
      for (auto& m : bar->children)
        if (m.get() == it) return it;
  return nullptr;
}

}  // namespace dlgmgr

using namespace dlgmgr;

namespace {

constexpr char kCommandWindowMenus[] = R"({"extent": [0, 0, 600, 20], "title": "Command window",
  "items": [{"type": "mBar", "id": 1, "extent": [0, 0, 600, 14], "menus": []}]})";

}  // namespace

extern "C" {

int dialogMgr_rightPress(RawItemHdr* raw) {
  Item* it = itemOf(raw);
  return it ? guarded([&] { return userRightPress(*it); }, DIALOGMGR_ERROR) : DIALOGMGR_ERROR;
}

int mdlDialog_hookPublish(int nHooks, DialogHookInfo const* hooks) {
  if (!hooks || nHooks < 1) return DIALOGMGR_ERROR;
  return guarded([&] {
    for (int k = 0; k < nHooks; ++k) state().hooks[hooks[k].hookId] = {hooks[k].hookFunc, hostTask_getCurrent()};
    return 0;
  }, DIALOGMGR_ERROR);
}

MSDialogP mdlDialog_open(void*, int dialogId) {
  return guarded([&]() -> MSDialogP {
    if (MSDialogP open = mdlDialog_find(dialogId, nullptr)) {
      mdlWindow_toFront(open);
      return open;
    }
    return reinterpret_cast<MSDialogP>(openDialog(dialogId, false));
  }, nullptr);
}

int mdlDialog_openModal(int* lastAction, void*, int dialogId) {
  return guarded([&] {
    Dialog* d = openDialog(dialogId, true);
    if (!d) return DIALOGMGR_ERROR;
    std::unique_ptr<Dialog> keep;   // freed when the run returns
    while (!d->closed && !d->queueClosed) {
      if (!runNextStep(*d)) {
        d->lastAction = d->defaultAction;
        break;
      }
      if (state().modalIdle && !d->closed && !d->queueClosed) state().modalIdle();
    }
    if (!d->closed) closeDialog(*d);
    keep.reset(d);
    if (lastAction) *lastAction = d->lastAction;
    return 0;
  }, DIALOGMGR_ERROR);
}

MSDialogP mdlDialog_find(int dialogId, void*) {
  auto& v = state().open;
  for (auto it = v.rbegin(); it != v.rend(); ++it)
    if ((*it)->id == dialogId && !(*it)->closed) return reinterpret_cast<MSDialogP>(it->get());
  return nullptr;
}

int mdlDialog_closeDialog(MSDialogP db) {
  Dialog* d = dialogOf(db);
  if (!d) return DIALOGMGR_ERROR;
  return guarded([&] {
    if (d->modal) {
      d->queueClosed = true;
      return 0;
    }
    return closeDialog(*d);
  }, DIALOGMGR_ERROR);
}

int mdlDialog_closeCommandQueue(MSDialogP db) {
  Dialog* d = dialogOf(db);
  if (!d) return DIALOGMGR_ERROR;
  d->queueClosed = true;
  if (!d->modal) return guarded([&] { return closeDialog(*d); }, DIALOGMGR_ERROR);
  return 0;
}

int mdlDialog_lastActionTypeSet(MSDialogP db, int action) {
  Dialog* d = dialogOf(db);
  if (!d) return DIALOGMGR_ERROR;
  d->lastAction = action;
  return 0;
}

int mdlDialog_lastActionTypeGet(MSDialogP db) {
  Dialog* d = dialogOf(db);
  return d ? d->lastAction : 0;
}

MSDialogP mdlDialog_containerGetPanel(RawItemHdr* container) {
  Item* it = itemOf(container);
  return it && it->panel && !it->panel->closed ? reinterpret_cast<MSDialogP>(it->panel) : nullptr;
}

MSDialogP mdlDialog_panelGetParent(MSDialogP panel) {
  Dialog* d = dialogOf(panel);
  return d && d->container ? reinterpret_cast<MSDialogP>(d->container->dialog) : nullptr;
}

int mdlDialog_getId(MSDialogP db) {
  Dialog* d = dialogOf(db);
  return d ? d->id : 0;
}

BoolInt mdlDialog_isModal(MSDialogP db) {
  Dialog* d = dialogOf(db);
  return d && d->modal;
}

UInt32 mdlDialog_attributesGet(MSDialogP db) {
  Dialog* d = dialogOf(db);
  return d ? d->attributes : 0;
}

int mdlDialog_attributesSet(MSDialogP db, UInt32 attributes) {
  Dialog* d = dialogOf(db);
  if (!d) return DIALOGMGR_ERROR;
  d->attributes = attributes;
  return 0;
}

void* mdlDialog_getUserData(MSDialogP db) {
  Dialog* d = dialogOf(db);
  return d ? d->userData : nullptr;
}

void mdlDialog_setUserData(MSDialogP db, void* data) {
  if (Dialog* d = dialogOf(db)) d->userData = data;
}

int mdlDialog_hookDialogSendUserMsg(MSDialogP db, int type, void* data) {
  Dialog* d = dialogOf(db);
  if (!d) return DIALOGMGR_ERROR;
  struct U { int type; void* data; } u{type, data};
  return guarded([&] {
    sendDialog(*d, DIALOG_MESSAGE_USER, [](DialogMessage& m, void* p) {
      m.u.user.type = static_cast<U*>(p)->type;
      m.u.user.data = static_cast<U*>(p)->data;
    }, &u);
    return 0;
  }, DIALOGMGR_ERROR);
}

int mdlDialog_itemsLoad(MSDialogP db, int listId, int x, int y, int* firstIndex) {
  Dialog* d = dialogOf(db);
  if (!d) return DIALOGMGR_ERROR;
  return guarded([&] {
    std::vector<std::unique_ptr<Item>> loaded;
    std::string error;
    if (!readItemList(*d, listId, loaded, error)) {
      setLastError(error);
      return int(DIALOGMGR_ERROR);
    }
    const size_t first = d->items.size();
    std::vector<Item*> added;
    for (auto& it : loaded) {
      it->di.itemIndex = static_cast<Int32>(d->items.size());
      it->raw.itemRect.x = static_cast<Int16>(it->raw.itemRect.x + x);
      it->raw.itemRect.y = static_cast<Int16>(it->raw.itemRect.y + y);
      added.push_back(it.get());
      d->items.push_back(std::move(it));
    }
    if (firstIndex) *firstIndex = static_cast<int>(first);
    for (Item* it : added) createItem(*it);
    for (Item* it : added) synchItem(*it);
    for (Item* it : added) sendItem(*it, DITEM_MESSAGE_INIT);
    return 0;
  }, DIALOGMGR_ERROR);
}

int dialogMgr_itemsFree(MSDialogP db, int fromIndex) {
  Dialog* d = dialogOf(db);
  if (!d || fromIndex < 0 || size_t(fromIndex) > d->items.size()) return DIALOGMGR_ERROR;
  return guarded([&] {
    while (d->items.size() > size_t(fromIndex) && dialogOf(db)) {
      Item& last = *d->items.back();
      destroyItem(last);
      if (d->items.empty() || d->items.back().get() != &last) continue;   // a hook freed it
      if (d->focus == &last) d->focus = nullptr;
      clearItemDrawing(*d, last);
      last.raw.ownerDialogP = nullptr;
      d->freed.push_back(std::move(d->items.back()));
      d->items.pop_back();
    }
    return 0;
  }, DIALOGMGR_ERROR);
}

int mdlDialog_scrollBarSetInfo(RawItemHdr* raw, int minimum, int maximum, int page) {
  Item* it = itemOf(raw);
  if (!it || it->di.type != RTYPE_ScrollBar || maximum < minimum || page < 1) return DIALOGMGR_ERROR;
  it->scrollMin = minimum;
  it->scrollMax = maximum;
  it->scrollPage = page;
  const Int64 v = std::clamp<Int64>(it->value.asLong(), minimum, maximum);
  it->value = Val::ofLong(v);
  return 0;
}

int dialogMgr_scrollBarGetInfo(RawItemHdr* raw, int* minimum, int* maximum, int* page) {
  Item* it = itemOf(raw);
  if (!it || it->di.type != RTYPE_ScrollBar) return DIALOGMGR_ERROR;
  if (minimum) *minimum = it->scrollMin;
  if (maximum) *maximum = it->scrollMax;
  if (page) *page = it->scrollPage;
  return 0;
}

int dialogMgr_mouseWheel(MSDialogP db, int wheelDelta, int scrollIncrement) {
  Dialog* d = dialogOf(db);
  if (!d) return DIALOGMGR_ERROR;
  int in[2] = {wheelDelta, scrollIncrement};
  return guarded([&] {
    sendDialog(*d, DIALOG_MESSAGE_MOUSEWHEEL, [](DialogMessage& m, void* p) {
      m.u.mouseWheel.wheelDelta = static_cast<int*>(p)[0];
      m.u.mouseWheel.scrollIncrement = static_cast<int*>(p)[1];
    }, in);
    return 0;
  }, DIALOGMGR_ERROR);
}

int dialogMgr_resize(MSDialogP db, int kind, int width, int height) {
  Dialog* d = dialogOf(db);
  if (!d || width < 0 || height < 0) return DIALOGMGR_ERROR;
  int in[5] = {kind, d->widthPx, d->heightPx, width, height};
  return guarded([&] {
    DialogMessage m = sendDialog(*d, DIALOG_MESSAGE_RESIZE, [](DialogMessage& msg, void* p) {
      int* v = static_cast<int*>(p);
      msg.u.resize = {v[0], v[1], v[2], v[3], v[4], 0};
    }, in);
    if (kind != RESIZE_MOVE_ONLY && dialogOf(db)) {
      d->widthPx = m.u.resize.newWidth;
      d->heightPx = m.u.resize.newHeight;
    }
    if (m.u.resize.forceCompleteRedraw && dialogOf(db)) {
      ++d->completeRedraws;
      for (size_t k = 0; k < d->items.size() && dialogOf(db); ++k) mdlDialog_itemDraw(db, static_cast<int>(k));
    }
    return 0;
  }, DIALOGMGR_ERROR);
}

int dialogMgr_completeRedrawCount(MSDialogP db) {
  Dialog* d = dialogOf(db);
  return d ? d->completeRedraws : 0;
}

int dialogMgr_requestClose(MSDialogP db) {
  Dialog* d = dialogOf(db);
  if (!d) return DIALOGMGR_ERROR;
  return guarded([&] {
    DialogMessage m = sendDialog(*d, DIALOG_MESSAGE_CLOSEREQUEST);
    if (m.u.closeRequest.refused) return DIALOGMGR_ERROR;
    return dialogOf(db) ? closeDialog(*d) : 0;
  }, DIALOGMGR_ERROR);
}

int dialogMgr_popupMenuRequest(RawItemHdr* raw, int x, int y, int* menuId) {
  if (menuId) *menuId = 0;
  Item* it = itemOf(raw);
  if (!it || !it->dialog) return DIALOGMGR_ERROR;
  struct Click {
    DialogItem* item;
    int x, y;
  } click{&it->di, x, y};
  return guarded([&] {
    DialogMessage m = sendDialog(*it->dialog, DIALOG_MESSAGE_POPUPMENU, [](DialogMessage& msg, void* p) {
      Click* c = static_cast<Click*>(p);
      msg.u.popupMenu = {DIALOGMGR_POPUP_BUTTON, DIALOGMGR_POPUP_EVENT, c->item, c->x, c->y, 0};
    }, &click);
    if (menuId) *menuId = m.u.popupMenu.menuId;
    return 0;
  }, DIALOGMGR_ERROR);
}

int mdlWindow_titleSet(MSDialogP db, WCharCP title) {
  Dialog* d = dialogOf(db);
  if (!d || !title) return DIALOGMGR_ERROR;
  return guarded([&] { d->title = title; return 0; }, DIALOGMGR_ERROR);
}

int mdlWindow_titleGet(WCharP buffer, int size, MSDialogP db) {
  Dialog* d = dialogOf(db);
  if (!d || !buffer || size < 1) return DIALOGMGR_ERROR;
  size_t n = std::min(d->title.size(), static_cast<size_t>(size - 1));
  std::memcpy(buffer, d->title.data(), n * sizeof(WChar));
  buffer[n] = 0;
  return 0;
}

int mdlWindow_extentSet(MSDialogP db, int width, int height) {
  Dialog* d = dialogOf(db);
  if (!d || width < 0 || height < 0) return DIALOGMGR_ERROR;
  d->widthPx = width;
  d->heightPx = height;
  return 0;
}

int mdlWindow_extentGet(int* width, int* height, MSDialogP db) {
  Dialog* d = dialogOf(db);
  if (!d) return DIALOGMGR_ERROR;
  if (width) *width = d->widthPx;
  if (height) *height = d->heightPx;
  return 0;
}

int mdlWindow_close(MSDialogP db, int, int) { return mdlDialog_closeDialog(db); }

int mdlWindow_screenSizeGet(int* width, int* height, int screen) {
  if (screen != 0) return DIALOGMGR_ERROR;
  if (width) *width = DIALOGMGR_SCREEN_WIDTH;
  if (height) *height = DIALOGMGR_SCREEN_HEIGHT;
  return 0;
}

int mdlWindow_hide(MSDialogP db, int, BoolInt flag) {
  Dialog* d = dialogOf(db);
  if (!d) return DIALOGMGR_ERROR;
  d->hidden = flag != 0;
  return 0;
}

BoolInt dialogMgr_isHidden(MSDialogP db) {
  Dialog* d = dialogOf(db);
  return d && d->hidden;
}

int mdlWindow_toFront(MSDialogP db) {
  Dialog* d = dialogOf(db);
  if (!d || d->closed) return DIALOGMGR_ERROR;
  return guarded([&] {
    auto& v = state().open;
    auto at = std::find_if(v.begin(), v.end(), [&](auto& p) { return p.get() == d; });
    if (at == v.end()) return DIALOGMGR_ERROR;
    d->hidden = false;
    std::rotate(at, at + 1, v.end());   // the front window is the last of the order
    sendDialog(*d, DIALOG_MESSAGE_ACTIVATE);
    return 0;
  }, DIALOGMGR_ERROR);
}

MSDialogP dialogMgr_frontDialog(void) {
  auto& v = state().open;
  for (auto it = v.rbegin(); it != v.rend(); ++it)
    if (!(*it)->closed) return reinterpret_cast<MSDialogP>(it->get());
  return nullptr;
}

namespace {
UInt64 nextDockOrder() {
  static UInt64 order = 0;
  return ++order;
}

// The window takes a docking state; the hook hears of a change.
void setDockState(Dialog& d, int dockState) {
  if (d.dockState == dockState) return;
  d.dockState = dockState;
  sendDialog(d, DIALOG_MESSAGE_DOCKINGSTATE, [](DialogMessage& msg, void* p) {
    msg.u.dockingState.state = *static_cast<int*>(p);
  }, &dockState);
}
}  // namespace

int mdlWindow_dockableSet(MSDialogP db, BoolInt dockable) {
  Dialog* d = dialogOf(db);
  if (!d) return DIALOGMGR_ERROR;
  d->dockable = dockable != 0;
  if (!d->dockable) return guarded([&] { setDockState(*d, WINDOW_DOCKSTATE_FLOATING); return 0; }, DIALOGMGR_ERROR);
  return 0;
}

BoolInt mdlWindow_isDockable(MSDialogP db) {
  Dialog* d = dialogOf(db);
  return d && d->dockable;
}

int mdlWindow_dockStateGet(MSDialogP db) {
  Dialog* d = dialogOf(db);
  return d ? d->dockState : WINDOW_DOCKSTATE_FLOATING;
}

int mdlWindow_dockPositionGet(MSDialogP db) {
  Dialog* d = dialogOf(db);
  return d && d->dockState != WINDOW_DOCKSTATE_FLOATING ? d->dockPosition : 0;
}

int mdlWindow_dock(MSDialogP db, int position, int width, int height) {
  Dialog* d = dialogOf(db);
  if (!d || !d->dockable || position < 1 || position > 4 || width < 0 || height < 0) return DIALOGMGR_ERROR;
  int in[3] = {position, width, height};
  return guarded([&] {
    DialogMessage m = sendDialog(*d, DIALOG_MESSAGE_DOCKEDEXTENT, [](DialogMessage& msg, void* p) {
      int* v = static_cast<int*>(p);
      msg.u.dockedExtent = {v[0], true, v[1], v[2]};
    }, in);
    if (!dialogOf(db)) return 0;
    d->dockPosition = position;
    d->dockedOrder = nextDockOrder();
    d->widthPx = m.u.dockedExtent.width;
    d->heightPx = m.u.dockedExtent.height;
    setDockState(*d, WINDOW_DOCKSTATE_DOCKED);
    return 0;
  }, DIALOGMGR_ERROR);
}

int mdlWindow_autoHideSet(MSDialogP db, BoolInt autoHide, BoolInt expanded) {
  Dialog* d = dialogOf(db);
  if (!d || d->dockState == WINDOW_DOCKSTATE_FLOATING) return DIALOGMGR_ERROR;
  const int state = !autoHide ? WINDOW_DOCKSTATE_DOCKED
                    : expanded ? WINDOW_DOCKSTATE_AUTOHIDE_EXPANDED
                               : WINDOW_DOCKSTATE_AUTOHIDE_COLLAPSED;
  return guarded([&] { setDockState(*d, state); return 0; }, DIALOGMGR_ERROR);
}

int mdlWindow_undock(MSDialogP db, int x, int y) {
  Dialog* d = dialogOf(db);
  if (!d) return DIALOGMGR_ERROR;
  d->x = x;
  d->y = y;
  return guarded([&] { setDockState(*d, WINDOW_DOCKSTATE_FLOATING); return 0; }, DIALOGMGR_ERROR);
}

int mdlWindow_dockPrioritySet(MSDialogP db, int priority) {
  Dialog* d = dialogOf(db);
  if (!d || priority < 0) return DIALOGMGR_ERROR;
  d->dockPriority = priority;
  d->dockedOrder = nextDockOrder();
  return 0;
}

int mdlWindow_dockPriorityGet(MSDialogP db) {
  Dialog* d = dialogOf(db);
  return d ? d->dockPriority : -1;
}

MSDialogP dialogMgr_dockedAt(int position, int index) {
  std::vector<Dialog*> docked;
  for (auto const& d : state().open)
    if (!d->closed && d->dockState != WINDOW_DOCKSTATE_FLOATING && d->dockPosition == position) docked.push_back(d.get());
  std::sort(docked.begin(), docked.end(), [](Dialog const* a, Dialog const* b) {
    return a->dockPriority != b->dockPriority ? a->dockPriority < b->dockPriority : a->dockedOrder < b->dockedOrder;
  });
  if (index < 0 || static_cast<size_t>(index) >= docked.size()) return nullptr;
  return reinterpret_cast<MSDialogP>(docked[static_cast<size_t>(index)]);
}

int mdlWindow_rearrangeApplicationArea(void) {
  return guarded([] {
    int taken[5] = {};   // pixels taken at each dock position 1-4
    for (auto const& d : state().open)
      if (!d->closed && d->dockState == WINDOW_DOCKSTATE_DOCKED && d->dockPosition >= 1 && d->dockPosition <= 4)
        taken[d->dockPosition] += d->dockPosition <= 2 ? d->widthPx : d->heightPx;
    BSIRect a{taken[1], taken[3], DIALOGMGR_SCREEN_WIDTH - 1 - taken[2], DIALOGMGR_SCREEN_HEIGHT - 1 - taken[4]};
    // Docked windows wider than the screen leave an empty area, never a reversed one.
    a.cornerX = std::max(a.cornerX, a.originX - 1);
    a.cornerY = std::max(a.cornerY, a.originY - 1);
    state().appArea = a;
    state().appAreaArrangements++;
    return 0;
  }, DIALOGMGR_ERROR);
}

int dialogMgr_applicationArea(BSIRect* area, int* arrangements) {
  if (area) *area = state().appArea;
  if (arrangements) *arrangements = state().appAreaArrangements;
  return 0;
}

MSDialogP dialogMgr_openDialogAt(int index) {
  auto& v = state().open;
  if (index < 0 || static_cast<size_t>(index) >= v.size()) return nullptr;
  return reinterpret_cast<MSDialogP>(v[static_cast<size_t>(index)].get());
}

// ---- the command window's menu bar ----

DialogItem* mdlDialog_menuBarGetCmdWinP(void) {
  return guarded([]() -> DialogItem* {
    State& s = state();
    if (!s.commandWindow) {
      auto d = std::make_unique<Dialog>();
      std::string error;
      if (!readDefinition(*d, kCommandWindowMenus, error)) return nullptr;
      d->id = -1;
      s.commandWindow = std::move(d);
    }
    return &s.commandWindow->items[0]->di;
  }, nullptr);
}

// ---- the command sink and the reset ----

void dialogMgr_setModalIdleFunction(DialogMgrModalIdle fn) { state().modalIdle = fn; }

void dialogMgr_setCommandSink(DialogMgrCommandSink sink, void* userData) {
  state().sink = sink;
  state().sinkData = userData;
}


void dialogMgr_reset(void) {
  resetManager();
  dlgHost_reset();
}

}  // extern "C"
