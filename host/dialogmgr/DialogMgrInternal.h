// What the dialog manager's modules share (not exported): the records of open dialogs and
// items, message dispatch, and the user-interaction flows the script and the core both run.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/dialogmgr/DialogMgr.h"
#include "host/stringlist/StringList.h"

namespace dlgmgr {

// An item's value: none, a number (long or double) or a wide text.
struct Val {
  int fmt = 0;   // 0, VALUEFORMAT_Long, VALUEFORMAT_Double or VALUEFORMAT_WideString
  Int64 i = 0;
  double d = 0;
  std::u16string s;
  bool operator==(const Val& o) const { return fmt == o.fmt && i == o.i && d == o.d && s == o.s; }
  static Val ofLong(Int64 v) { Val x; x.fmt = VALUEFORMAT_Long; x.i = v; return x; }
  static Val ofText(std::u16string v) { Val x; x.fmt = VALUEFORMAT_WideString; x.s = std::move(v); return x; }
  Int64 asLong() const { return fmt == VALUEFORMAT_Double ? Int64(d) : i; }
  std::u16string text() const;
};
Val fromDescr(ValueDescr const& v);
// A descriptor of the value; a wide text is a host-heap copy.
int toDescr(const Val& v, ValueDescr* out);

struct Column {
  int width = 100;
  std::u16string heading;
  int maxLength = 256;
  UInt32 flags = 0;
  DialogListBoxSortFunc sort = nullptr;   // what a click on the heading sorts the rows by
};

struct MenuEntry {
  std::u16string label;   // without the mnemonic mark
  bool separator = false;
  int value = 0;
  int mnemonic = 0;
  bool enabled = true;
  bool marked = false;
  int subMenu = 0;
  UInt64 command = 0;
  int icon = 0;               // icon id shown before the label, 0 for none
  std::u16string keyin;       // the key-in the entry stands for (its command text)
  std::string task;           // the task whose command table holds command (UTF-8), "" when none
};

struct Item;
struct Dialog;

// One drawing call into a dialog (DialogRender.h).
struct DrawOp {
  int kind = 0;
  int itemId = 0;
  UInt32 itemType = 0;
  BSIRect bounds{};
  UInt32 rgb = 0;
  std::vector<std::pair<int, int>> points;
  std::vector<UInt8> rgbData;   // image: planar rows
  int imageWidth = 0, imageHeight = 0;
  std::u16string text;
};

struct Item {
  DialogItem di{};
  RawItemHdr raw{};
  Dialog* dialog = nullptr;
  Item* parent = nullptr;   // the tab page (or tab-page list) holding it
  std::u16string label;
  std::string access;
  int hookId = 0;
  Val value;
  bool visible = true, enabled = true;
  int textColor = -1;   // a host menu colour its label and value are drawn in, -1: the window's ink
  // text fields
  UInt32 textAttributes = 0;
  std::string displayFormat, internalFormat, minimum, maximum;
  // option buttons and radio buttons
  std::vector<std::u16string> options;
  std::vector<Int64> optionValues;
  std::vector<bool> optionEnabled;
  Int64 radioValue = 0;
  // push buttons
  int action = 0;
  UInt64 command = 0;
  int commandSource = 0;
  UInt32 iconType = 0;
  int iconId = 0;
  void* iconOwner = nullptr;
  // list boxes and combo boxes
  ListModelP model = nullptr;
  bool ownsModel = false;
  StringListP strList = nullptr;   // a combo box's or list box's string list; the item owns it
  int nColumns = 1;
  UInt32 listAttributes = 0;
  std::vector<Column> columns;
  std::set<std::pair<int, int>> selected;   // (row, column)
  int topRow = 0;
  int visibleRows = 8;
  int rowsChanged = 0;
  ListCellP editCell = nullptr;
  // multi-line texts: the cursor and the highlighted range (character indexes)
  int textCursor = 0, textSelStart = 0, textSelEnd = 0;
  // trees
  TreeModelP tree = nullptr;
  bool ownsTree = false;
  UInt32 treeAttributes = 0;
  std::set<TreeNodeP> expanded;
  std::set<TreeNodeP> treeSelected;
  // tab-page lists, pages and menu bars
  std::vector<std::unique_ptr<Item>> children;   // pages of a list, items of a page, menus of a bar
  std::vector<MenuEntry> entries;                // a pull-down menu's entries
  bool menuEnabled = true;
  bool subMenu = false;                          // a menu of the bar opened from an entry only
  std::u16string balloon, disabledBalloon;
  std::u16string shownBalloon;   // the balloon showing at the pointer ("" when none)
  // scroll bars
  int scrollMin = 0, scrollMax = 0, scrollPage = 1;
  // containers: the dialog shown as a panel, owned by the item while its dialog lives
  int panelId = 0;
  Dialog* panel = nullptr;
  // spin boxes
  double spinMin = 0, spinMax = 100, spinStep = 1;
  bool spinWrap = false;

  Item() = default;
  Item(const Item&) = delete;
  Item& operator=(const Item&) = delete;
  ~Item();   // frees the models the item made from its definition
};

struct Dialog {
  int id = 0;
  std::u16string title;
  Sextent extent{};
  int widthPx = 0, heightPx = 0;
  UInt32 attributes = 0;
  int hookId = 0;
  int defaultAction = ACTIONBUTTON_CANCEL_CODE;
  bool modal = false, queueClosed = false, closed = false, hidden = false;
  bool dockable = false;
  int dockState = WINDOW_DOCKSTATE_FLOATING, dockPosition = 0;
  int dockPriority = WINDOW_DOCKPRIORITY_STANDARD;
  UInt64 dockedOrder = 0;   // when it last docked or changed priority: orders equal priorities
  int x = 0, y = 0;   // the floating window's screen position
  int lastAction = 0;
  int task = 0;   // the task current when it opened: it closes when that task is removed
  void* userData = nullptr;
  std::vector<std::unique_ptr<Item>> items;   // top level, in dialog order
  std::vector<std::unique_ptr<Item>> freed;   // items freed while open: hooks may still refer to them
  Item* focus = nullptr;
  std::vector<DrawOp> drawing;
  Item* drawingItem = nullptr;   // the item whose draw message is being handled
  int completeRedraws = 0;       // complete redraws the hook asked for
  Item* container = nullptr;     // a panel's container item; null for a window
};

Dialog* dialogOf(MSDialogP db);   // null unless db is an open dialog
Item* itemOf(RawItemHdr* raw);    // null unless raw is an item of an open dialog
Item* itemAt(Dialog& d, int index);
// Every item of the dialog in dialog order, items of pages after their page.
std::vector<Item*> allItems(Dialog& d);
// The same with the items of the panels its containers show, each after its container.
std::vector<Item*> allItemsWithPanels(Dialog& d);
Item* findItem(std::vector<std::unique_ptr<Item>>& items, UInt32 type, int id, int occurrence);

// Message dispatch; the returned message is what the hook left.
DialogMessage sendDialog(Dialog& d, int type, void (*fill)(DialogMessage&, void*) = nullptr, void* data = nullptr);
DialogItemMessage sendItem(Item& it, int type, void (*fill)(DialogItemMessage&, void*) = nullptr,
                           void* data = nullptr);

// A combo box whose choices (the definition's "options") stand for the numbers it is bound to:
// it shows a choice's label and stores its value.
bool hasNumberChoices(const Item& it);
// The value of the choice labelled text; false when no enabled choice has that label.
bool choiceValue(const Item& it, const std::u16string& text, Int64* value);
// A one-column list model whose rows are the choices' labels (a number-bound combo box lists its
// choices this way, from a definition or set at run time).
ListModelP choicesModel(const std::vector<std::u16string>& labels);

// What a user does (the script runs these).
int userSetValue(Item& it, const Val& v);   // value, 55, store, 71
int userToggle(Item& it);
int userType(Item& it, const std::u16string& text);
int userSelectRows(Item& it, const std::vector<int>& rows, int clickCount);
int userEditCell(Item& it, int row, int column, const std::u16string& text);   // 58, the text, 71
int userPress(Item& it);
int userRightPress(Item& it);   // 54 down and up with the right button
// A spin box's value kept within its range (other items' values as they are).
Val spinBoxValue(const Item& it, const Val& v);
int userSpin(Item& it, int steps);   // the arrows: 54 and the stepped value each
int userAction(Dialog& d, int action);   // action button: 4 to the hook, then close
int closeDialog(Dialog& d);
// An item's create message (a container then opens its panel) and its destroy message (a
// container's panel closes first).
void createItem(Item& it);
void destroyItem(Item& it);

// Dialogs and texts of the drawing module.
void clearItemDrawing(Dialog& d, const Item& it);
int itemRectPixels(const Item& it, BSIRect* out);
std::u16string itemDisplayText(const Item& it);

bool readDefinition(Dialog& d, std::string_view text, std::string& error);
// Reads the items of item list listId (registered, else from the resource files) for dialog d.
bool readItemList(Dialog& d, int listId, std::vector<std::unique_ptr<Item>>& out, std::string& error);
bool definitionText(int dialogId, std::string& out);
// The item list of a command's tool settings (registered, else its 'tset' resource); 0 for none.
int toolSettingsListOf(int commandName);
void setLastError(std::string message);
void resetDefinitions();
void resetExpressions();
const char* expressionError();   // the message of the last failed evaluation
void resetScript();
void resetDrawing();
// Takes the next scripted step for the modal dialog d and applies it; false when there is none
// for d (the dialog then closes with its default action).
bool runNextStep(Dialog& d);
// Records a push button's or menu entry's command and hands it to the sink with the owning
// dialog's task current.
void queueCommand(UInt64 command, int source, int task);

// A 4-character code from text ("dTxt"); 0 for any other length.
UInt32 typeFromText(std::string_view text);
std::string typeText(UInt32 type);

}  // namespace dlgmgr
