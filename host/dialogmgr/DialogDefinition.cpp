// Dialog definitions: the JSON text of a dialog (schema in README.md) read into the records of
// an open dialog, the registry of definitions by id and the provider asked for unknown ids.
//
// Reading checks every member it uses and names the first bad one as "items[2].pages[0].id:
// ..."; a text that is not JSON is named by line and column. Nothing is registered from a
// definition that does not read.
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "host/dialogmgr/DialogMgrInternal.h"
#include "host/resource/ResourceCompiler.h"
#include "host/resource/ResourceFile.h"
#include "host/resource/ResourceFormat.h"
#include "host/system/HostTasks.h"
#include "platform/rt_convert.h"

using nlohmann::json;

namespace dlgmgr {
namespace {

// Holds what the registration functions leave behind for the lookups: definitionText, readItemList
// and toolSettingsListOf each ask here first and go to the open resource files only when the id is
// absent. Dialogs and item lists are kept as JSON text; the records built while checking them on
// registration are thrown away. The last error lives here too, because the C functions hand out
// pointers into it.
struct Registry {
  std::map<int, std::string> texts;
  std::map<int, std::string> itemLists;
  std::map<int, int> toolSettings;   // command name -> item list
  DialogDefinitionProvider provider = nullptr;
  void* providerData = nullptr;
  std::string error;
};

// The single instance is built on the first call, so it is ready whenever it is first asked for,
// even while other static objects are still being constructed.
Registry& registry() {
  static Registry r;
  return r;
}

// Thrown by bad() and caught in readDefinition, checkItems and readItemList. The place and the
// message stay apart so that the resource checks can turn the place into a JSON pointer, while the
// other readers join them as "where: what".
struct BadMember {
  std::string where, what;
};

// Being noreturn lets callers go on as if the check had passed, and lets valueOf end without a
// return.
[[noreturn]] void bad(const std::string& where, const std::string& what) { throw BadMember{where, what}; }

int intOf(const json& j, const std::string& where) {
  if (!j.is_number_integer()) bad(where, "expected an integer");
  long long v = j.get<long long>();
  // The range spans both signed and unsigned 32-bit numbers, so that a bit mask can be written as
  // a positive number: 4294967295 is accepted and becomes -1 as an int, and the cast to UInt32 at
  // the attribute members gives the same bits back.
  if (v < INT32_MIN || v > static_cast<long long>(UINT32_MAX)) bad(where, "out of range");
  return static_cast<int>(v);
}

std::u16string textOf(const json& j, const std::string& where) {
  if (!j.is_string()) bad(where, "expected a text");
  return rt::fromUtf8(j.get<std::string>());
}

Sextent extentOf(const json& j, const std::string& where) {
  if (!j.is_array() || j.size() != 4) bad(where, "expected [x, y, width, height]");
  Sextent e{};
  // The order of these pointers is the order of the four numbers in the JSON list.
  Int16* f[] = {&e.x, &e.y, &e.width, &e.height};
  for (size_t i = 0; i < 4; ++i) {
    int v = intOf(j[i], where + "[" + std::to_string(i) + "]");
    // Checked before the cast to Int16, which would silently wrap: a width of 32768 is refused at
    // "extent[2]" rather than stored as -32768.
    if (v < -32768 || v > 32767) bad(where + "[" + std::to_string(i) + "]", "outside the 16-bit range");
    *f[i] = static_cast<Int16>(v);
  }
  return e;
}

// readItem refuses an item with a member that is not listed here, so a new item member has to be
// added to this list as well as read below. The objects inside pages, menus, entries, options and
// columns are not held against it.
const char* const kItemMembers[] = {"type", "id", "label", "extent", "access", "hook", "attributes", "value",
                                    "options", "radioValue", "action", "command", "columns", "rows",
                                    "listAttributes", "pages", "menus", "entries", "balloon", "visibleRows",
                                    "enabled", "visible", "panel",
                                    "minimum", "maximum", "step", "wrap"};

// Names accepted for "action" with the codes they stand for; the number itself may be written
// instead, so "ok" and 3 give the same item. No code here is 0, which readItem relies on to notice
// an unknown name.
const std::pair<const char*, int> kActions[] = {{"ok", 3}, {"cancel", 4}, {"apply", 5}, {"yes", 6}, {"no", 7}};

// The JSON kind picks the stored format: 5 becomes a long, 5.0 a double, "5" a text, and true a
// long 1. Null, lists and objects are refused.
Val valueOf(const json& j, const std::string& where) {
  if (j.is_string()) return Val::ofText(rt::fromUtf8(j.get<std::string>()));
  if (j.is_number_integer()) return Val::ofLong(j.get<long long>());
  if (j.is_number_float()) {
    Val v;
    v.fmt = VALUEFORMAT_Double;
    v.d = j.get<double>();
    return v;
  }
  if (j.is_boolean()) return Val::ofLong(j.get<bool>() ? 1 : 0);
  bad(where, "expected a number or a text");
}

void readEntries(Item& menu, const json& j, const std::string& where) {
  if (!j.is_array()) bad(where, "expected a list of entries");
  for (size_t k = 0; k < j.size(); ++k) {
    std::string w = where + "[" + std::to_string(k) + "]";
    const json& e = j[k];
    if (!e.is_object()) bad(w, "expected an object");
    MenuEntry entry;
    // A separator needs no label, but the optional members after this branch are read for it all
    // the same.
    if (e.value("separator", false)) {
      entry.separator = true;
    } else {
      if (!e.contains("label")) bad(w + ".label", "missing");
      std::u16string raw = textOf(e["label"], w + ".label");
      for (size_t c = 0; c < raw.size(); ++c) {
        // A tilde marks the next character as the mnemonic and is itself dropped; that character
        // is added on the next turn of the loop. "Save ~As" gives the mnemonic A and the label
        // "Save As". A tilde at the very end has nothing to mark and stays in the label, and of
        // several marks the last one wins.
        if (raw[c] == u'~' && c + 1 < raw.size()) {
          entry.mnemonic = raw[c + 1];
          continue;
        }
        entry.label += raw[c];
      }
    }
    if (e.contains("value")) entry.value = intOf(e["value"], w + ".value");
    // A value of the wrong kind here, or in "enabled" below, is thrown by the JSON library as
    // json::exception and not as BadMember, which is why the callers that start a read catch both.
    if (e.contains("command")) entry.command = static_cast<UInt64>(e["command"].get<long long>());
    if (e.contains("subMenu")) entry.subMenu = intOf(e["subMenu"], w + ".subMenu");
    if (e.contains("keyin")) entry.keyin = textOf(e["keyin"], w + ".keyin");
    if (e.contains("task")) entry.task = rt::toUtf8(textOf(e["task"], w + ".task"));
    if (e.contains("enabled")) entry.enabled = e["enabled"].get<bool>();
    menu.entries.push_back(entry);
  }
}

// Declared ahead because the two readers call each other: readItems reads each element with
// readItem, which calls readItems again for the items of a tab page.
std::unique_ptr<Item> readItem(Dialog& d, Item* parent, const json& j, const std::string& where);

double numberOf(const json& j, const std::string& where) {
  if (!j.is_number()) bad(where, "expected a number");
  return j.get<double>();
}

// A spin box's range, step and wrap; its value starts within the range.
void readSpinRange(Item& t, const json& j, const std::string& where) {
  // The four range members are refused on other item types even when their values would be
  // harmless, so a misplaced one is reported by name.
  const bool spin = t.di.type == RTYPE_SpinBox;
  for (const char* m : {"minimum", "maximum", "step", "wrap"})
    if (j.contains(m) && !spin) bad(where + "." + m, "only spin boxes have a range");
  if (!spin) return;
  if (j.contains("minimum")) t.spinMin = numberOf(j["minimum"], where + ".minimum");
  if (j.contains("maximum")) t.spinMax = numberOf(j["maximum"], where + ".maximum");
  if (j.contains("step")) t.spinStep = numberOf(j["step"], where + ".step");
  if (j.contains("wrap")) {
    if (!j["wrap"].is_boolean()) bad(where + ".wrap", "expected true or false");
    t.spinWrap = j["wrap"].get<bool>();
  }
  // Tested after both ends are read and also when just one was given, so a minimum above the
  // default maximum is refused too.
  if (!(t.spinMax >= t.spinMin)) bad(where + ".maximum", "below the minimum");
  if (!(t.spinStep > 0)) bad(where + ".step", "not above 0");
  if (t.value.fmt == VALUEFORMAT_WideString) bad(where + ".value", "a spin box holds a number");
  // A format of 0 means the definition gave no value. The number 0 is put in first, so that
  // spinBoxValue has a number to fit to the range; the range and step must therefore be set by
  // now.
  if (t.value.fmt == 0) t.value = Val::ofLong(0);
  t.value = spinBoxValue(t, t.value);
}

void readItems(Dialog& d, Item* parent, std::vector<std::unique_ptr<Item>>& out, const json& j,
               const std::string& where) {
  // The path grows by one index for each element, so nested items are named like
  // "items[2].pages[0].items[1]".
  if (!j.is_array()) bad(where, "expected a list of items");
  for (size_t k = 0; k < j.size(); ++k) {
    out.push_back(readItem(d, parent, j[k], where + "[" + std::to_string(k) + "]"));
    // The index is the position in this JSON list, so it starts again at 0 for each tab page. It
    // matches the place in out only if out was empty at the start, as it is for the callers here.
    out.back()->di.itemIndex = static_cast<Int32>(k);
  }
}

std::unique_ptr<Item> readItem(Dialog& d, Item* parent, const json& j, const std::string& where) {
  if (!j.is_object()) bad(where, "expected an object");
  // Unknown members are refused before anything is read, so a misspelt name is reported instead of
  // being passed over and leaving a default in place.
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool known = false;
    for (const char* m : kItemMembers) known |= it.key() == m;
    if (!known) bad(where + "." + it.key(), "unknown member");
  }
  // The item is made on the heap and stays at one address while its unique_ptr moves into the
  // list. The pointers set below, from rawItemP and hostItem to the parent of its children, depend
  // on that. The Dialog is pointed to as well and must outlive the item.
  auto item = std::make_unique<Item>();
  Item& t = *item;
  t.dialog = &d;
  t.parent = parent;
  if (!j.contains("type")) bad(where + ".type", "missing");
  if (!j["type"].is_string()) bad(where + ".type", "expected a four-character type");
  UInt32 type = typeFromText(j["type"].get<std::string>());
  if (!type) bad(where + ".type", "'" + j["type"].get<std::string>() + "' is not a four-character type");
  // The first check catches text that is not a four-character code, this one a well-formed code
  // that no item has. A new item type must be added here before any definition can use it.
  static const UInt32 kKnown[] = {RTYPE_Text, RTYPE_MultilineText, RTYPE_ToggleButton, RTYPE_RadioButton,
                                  RTYPE_PushButton, RTYPE_PushButtonX, RTYPE_OptionButton, RTYPE_ComboBox,
                                  RTYPE_ListBox, RTYPE_Tree, RTYPE_TabPageList, RTYPE_TabPage, RTYPE_Label,
                                  RTYPE_ScrollBar, RTYPE_Separator, RTYPE_Generic, RTYPE_IconPopup,
                                  RTYPE_PulldownMenu, RTYPE_MenuBar, RTYPE_GroupBox, RTYPE_Sash,
                                  RTYPE_PopupMenu, RTYPE_Container, RTYPE_SpinBox};
  bool knownType = false;
  for (UInt32 k : kKnown) knownType |= k == type;
  if (!knownType) bad(where + ".type", "unknown item type '" + typeText(type) + "'");
  t.di.type = t.raw.type = type;
  // An item without an id gets 0, and nothing here checks that ids differ.
  t.di.id = t.raw.id = j.contains("id") ? intOf(j["id"], where + ".id") : 0;
  t.di.rawItemP = &t.raw;
  t.raw.ownerDialogP = reinterpret_cast<MSDialogP>(&d);
  t.raw.hostItem = &t;
  if (j.contains("label")) t.label = textOf(j["label"], where + ".label");
  if (j.contains("extent")) t.raw.itemRect = extentOf(j["extent"], where + ".extent");
  if (j.contains("access")) {
    if (!j["access"].is_string()) bad(where + ".access", "expected a text");
    t.access = j["access"].get<std::string>();
  }
  if (j.contains("hook")) t.hookId = intOf(j["hook"], where + ".hook");
  if (j.contains("attributes")) t.raw.attributes = static_cast<UInt32>(intOf(j["attributes"], where + ".attributes"));
  if (j.contains("enabled")) t.enabled = j["enabled"].get<bool>();
  if (j.contains("visible")) t.visible = j["visible"].get<bool>();
  if (j.contains("balloon")) t.balloon = textOf(j["balloon"], where + ".balloon");
  if (j.contains("value")) t.value = valueOf(j["value"], where + ".value");
  if (j.contains("radioValue")) t.radioValue = intOf(j["radioValue"], where + ".radioValue");
  if (j.contains("visibleRows")) t.visibleRows = intOf(j["visibleRows"], where + ".visibleRows");
  if (j.contains("action")) {
    const json& a = j["action"];
    if (a.is_string()) {
      for (auto& [name, code] : kActions)
        if (a.get<std::string>() == name) t.action = code;
      // Still 0 after the loop means that no name matched.
      if (!t.action) bad(where + ".action", "unknown action '" + a.get<std::string>() + "'");
    } else {
      t.action = intOf(a, where + ".action");
    }
  }
  if (j.contains("command")) {
    if (!j["command"].is_number_integer()) bad(where + ".command", "expected a command number");
    t.command = j["command"].get<UInt64>();
  }
  if (j.contains("options")) {
    const json& o = j["options"];
    if (!o.is_array()) bad(where + ".options", "expected a list");
    // The three option lists run in parallel, one element each per option. A plain label takes its
    // position as its value, as does an object without one: ["A", {"label": "B", "value": 7}, "C"]
    // gives the values 0, 7 and 2.
    for (size_t k = 0; k < o.size(); ++k) {
      std::string w = where + ".options[" + std::to_string(k) + "]";
      if (o[k].is_string()) {
        t.options.push_back(textOf(o[k], w));
        t.optionValues.push_back(static_cast<Int64>(k));
      } else if (o[k].is_object() && o[k].contains("label")) {
        t.options.push_back(textOf(o[k]["label"], w + ".label"));
        t.optionValues.push_back(o[k].contains("value") ? intOf(o[k]["value"], w + ".value") : Int64(k));
      } else {
        bad(w, "expected a label or {label, value}");
      }
      t.optionEnabled.push_back(true);
    }
  }
  if (j.contains("listAttributes")) t.listAttributes = static_cast<UInt32>(intOf(j["listAttributes"], where + ".listAttributes"));
  // Columns have to be read before the rows below, because nColumns sizes the list model and
  // limits the cells in a row.
  if (j.contains("columns")) {
    const json& c = j["columns"];
    if (!c.is_array() || c.empty()) bad(where + ".columns", "expected a non-empty list");
    for (size_t k = 0; k < c.size(); ++k) {
      std::string w = where + ".columns[" + std::to_string(k) + "]";
      if (!c[k].is_object()) bad(w, "expected {heading, width}");
      Column col;
      if (c[k].contains("heading")) col.heading = textOf(c[k]["heading"], w + ".heading");
      if (c[k].contains("width")) col.width = intOf(c[k]["width"], w + ".width");
      t.columns.push_back(col);
    }
    t.nColumns = static_cast<int>(t.columns.size());
  }
  if (j.contains("rows")) {
    const json& r = j["rows"];
    if (!r.is_array()) bad(where + ".rows", "expected a list of rows");
    if (type != RTYPE_ListBox && type != RTYPE_ComboBox) bad(where + ".rows", "only list and combo boxes have rows");
    // Rows without columns get a single default column, so a plain list of texts is enough for a
    // simple list box.
    if (t.columns.empty()) t.columns.resize(1), t.nColumns = 1;
    t.model = mdlListModel_create(t.nColumns);
    // Set before the cells are read, because a bad cell throws out of the loop when the model
    // already hangs on the item.
    t.ownsModel = true;
    for (size_t k = 0; k < r.size(); ++k) {
      std::string w = where + ".rows[" + std::to_string(k) + "]";
      // A row that is not a list is taken as a single cell, so "A" means the same as ["A"]. A row
      // may have fewer cells than there are columns, but not more.
      json cells = r[k].is_array() ? r[k] : json::array({r[k]});
      if (static_cast<int>(cells.size()) > t.nColumns) bad(w, "more cells than columns");
      ListRowP row = mdlListRow_create(t.model);
      for (size_t c = 0; c < cells.size(); ++c)
        mdlListCell_setStringValue(mdlListRow_getCellAtIndex(row, static_cast<int>(c)),
                                   textOf(cells[c], w + "[" + std::to_string(c) + "]").c_str(), false);
      // The loop above has already refused any cell that is not a text, so the cells can be taken
      // as strings here without naming a place.
      for (size_t c = 0; c < cells.size(); ++c)
        mdlListCell_setDisplayText(mdlListRow_getCellAtIndex(row, static_cast<int>(c)),
                                   rt::fromUtf8(cells[c].get<std::string>()).c_str());
      mdlListModel_addRow(t.model, row);
    }
  }
  // A combo box with choices (bound to a number) lists their labels as its rows.
  if (type == RTYPE_ComboBox && !t.options.empty()) {
    // Both would supply the model. The rows, if any, have made theirs by now, so this refusal must
    // come before t.model is replaced.
    if (j.contains("rows")) bad(where + ".options", "a combo box has either rows or options");
    t.model = choicesModel(t.options);
    t.ownsModel = true;
  }
  // Pages of a tab-page list and menus of a menu bar: child records with an id and a label.
  auto children = [&](const char* member, UInt32 parentType, UInt32 childType, const char* parentName) {
    if (!j.contains(member)) return;
    std::string at = where + "." + member;
    if (type != parentType) bad(at, std::string("only ") + parentName + " have " + member);
    const json& list = j[member];
    if (!list.is_array()) bad(at, std::string("expected a list of ") + member);
    for (size_t k = 0; k < list.size(); ++k) {
      std::string w = at + "[" + std::to_string(k) + "]";
      const json& c = list[k];
      if (!c.is_object()) bad(w, "expected an object");
      // Children are built here and not through readItem, so they carry just the members read
      // below; the links to dialog, parent and raw item have to be set the same way as there.
      auto child = std::make_unique<Item>();
      child->dialog = &d;
      child->parent = &t;
      child->di.type = child->raw.type = childType;
      child->di.id = child->raw.id = c.contains("id") ? intOf(c["id"], w + ".id") : 0;
      child->di.itemIndex = static_cast<Int32>(k);
      child->di.rawItemP = &child->raw;
      child->raw.ownerDialogP = reinterpret_cast<MSDialogP>(&d);
      child->raw.hostItem = child.get();
      // A page or menu has no extent of its own and takes its parent's, which is why the parent's
      // extent is read earlier.
      child->raw.itemRect = t.raw.itemRect;
      if (c.contains("label")) child->label = textOf(c["label"], w + ".label");
      if (c.contains("hook")) child->hookId = intOf(c["hook"], w + ".hook");
      // The page becomes the parent of its items, and they land in its own children list, not in
      // the dialog's.
      if (childType == RTYPE_TabPage && c.contains("items"))
        readItems(d, child.get(), child->children, c["items"], w + ".items");
      if (childType == RTYPE_PulldownMenu && c.contains("entries")) readEntries(*child, c["entries"], w + ".entries");
      t.children.push_back(std::move(child));
    }
  };
  children("pages", RTYPE_TabPageList, RTYPE_TabPage, "tab-page lists");
  // The parent type passed follows the item: a pop-up menu is compared with itself and passes, and
  // anything else must be a menu bar.
  children("menus", type == RTYPE_PopupMenu ? RTYPE_PopupMenu : RTYPE_MenuBar, RTYPE_PulldownMenu,
           "menu bars and pop-up menus");
  if (type == RTYPE_TabPageList && t.value.fmt == 0) t.value = Val::ofLong(0);
  if (j.contains("entries")) {
    if (type != RTYPE_PulldownMenu && type != RTYPE_PopupMenu) bad(where + ".entries", "only menus have entries");
    readEntries(t, j["entries"], where + ".entries");
  }
  // Comes after "visible" has been read and so overrides it, even when the definition says true.
  if (type == RTYPE_PopupMenu) t.visible = false;   // shown only while chosen from
  // A container names the dialog it shows.
  if (j.contains("panel")) {
    if (type != RTYPE_Container) bad(where + ".panel", "only containers show a panel");
    // Only the number is kept; whether such a dialog exists is not asked here. A definition may
    // therefore name a panel that is registered later, or even itself, and still be read.
    t.panelId = intOf(j["panel"], where + ".panel");
  } else if (type == RTYPE_Container) {
    bad(where + ".panel", "missing: a container names the dialog it shows");
  }
  // Has to follow the reading of "value", which it fits to the range, and does not depend on the
  // defaults below, since a spin box leaves it with a value.
  readSpinRange(t, j, where);
  // Natural values of the kinds that always have one.
  if (t.value.fmt == 0) {
    // An option button starts with the value of its first option, which need not be 0: a first
    // option with value 7 gives 7. A combo box with options starts the same way, with a number,
    // and one without options starts with an empty text. Types not named here keep format 0,
    // meaning no value.
    if (type == RTYPE_ToggleButton || type == RTYPE_RadioButton || type == RTYPE_OptionButton ||
        type == RTYPE_ScrollBar || type == RTYPE_Sash)
      t.value = Val::ofLong(type == RTYPE_OptionButton && !t.optionValues.empty() ? t.optionValues[0] : 0);
    else if (type == RTYPE_ComboBox && !t.optionValues.empty())
      t.value = Val::ofLong(t.optionValues[0]);
    else if (type == RTYPE_Text || type == RTYPE_MultilineText || type == RTYPE_ComboBox)
      t.value = Val::ofText(u"");
  }
  return item;
}

// Line and column of a byte offset.
std::string lineOf(std::string_view text, size_t offset) {
  size_t line = 1, column = 1;
  for (size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// "items[1].pages[0].id" as the JSON pointer "/items/1/pages/0/id".
std::string pointerOf(const std::string& where) {
  // readDefinition uses this name when the text as a whole is not an object; the empty pointer
  // stands for the whole JSON document.
  if (where == "(top)") return "";
  std::string out = "/";
  for (char c : where) {
    if (c == '.' || c == '[') {
      // Avoids a doubled slash when the path opens with a bracket, as it does for an item list
      // that is a bare array: "[0].id" becomes "/0/id".
      if (out.back() != '/') out += '/';
    } else if (c != ']') {
      out += c;
    }
  }
  return out;
}

// Dialog and item-list resources are checked at build time by the same reader that opens them.
std::string checkDialog(json& value, std::string& pointer) {
  if (!value.is_object()) return "a dialog resource is a JSON object";
  // Scratch dialog that takes the records and is dropped on return; only the verdict counts, and
  // an empty string means accepted.
  Dialog probe;
  std::string error;
  if (readDefinition(probe, value.dump(), error)) return "";
  // Cuts at the first ": ", since the message may hold another. "items[0].panel: missing: a
  // container names the dialog it shows" gives the pointer "/items/0/panel" and keeps the rest
  // whole as the message.
  size_t colon = error.find(": ");
  pointer = pointerOf(error.substr(0, colon));
  return error.substr(colon + 2);
}

std::string checkItems(json& value, std::string& pointer) {
  if (!value.is_object() && !value.is_array()) return "an item list is a JSON array or object";
  Dialog probe;
  try {
    // The list may stand alone or under "items". An object without that member is passed on as it
    // is and refused by readItems as not being a list.
    const json& items = value.is_object() && value.contains("items") ? value["items"] : value;
    // The prefix follows the shape of the resource, so that the pointer made from the path fits
    // the JSON it was read from.
    std::string prefix = value.is_object() ? "items" : "";
    std::vector<std::unique_ptr<Item>> out;
    readItems(probe, nullptr, out, items, prefix);
    return "";
  } catch (const BadMember& b) {
    pointer = pointerOf(b.where);
    return b.what;
  } catch (const json::exception& e) {
    return e.what();
  }
}

// Also used by toolSettingsListOf when it reads the resource, so the upper limit is what makes the
// later conversion to int exact.
std::string checkToolSettings(json& value, std::string&) {
  return value.is_number_integer() && value.get<long long>() > 0 && value.get<long long>() <= INT32_MAX
             ? std::string()
             : std::string("a command's tool settings are the id of an item list (a positive integer)");
}

// These three objects exist for their constructors, which hand the checks to the resource compiler
// while static objects are being set up.
rscCompile::ValidatorRegistration dialogCheck(RTYPE_Dialog, &checkDialog);
rscCompile::ValidatorRegistration itemsCheck(RTYPE_DialogItems, &checkItems);
rscCompile::ValidatorRegistration toolSettingsCheck(RTYPE_ToolSettings, &checkToolSettings);

}  // namespace

// Reads a definition into d (the dialog's id is set by the caller). False with the message.
bool readDefinition(Dialog& d, std::string_view text, std::string& error) {
  json j;
  try {
    j = json::parse(text);
  } catch (const json::parse_error& e) {
    // The parser counts the bytes it has read, so the offending one is at byte - 1; a count of 0
    // is kept from wrapping around.
    size_t at = e.byte > 0 ? e.byte - 1 : 0;
    // The library's message begins with its own code and position up to the first colon. That part
    // is cut off, as the line and column in front already say where.
    error = lineOf(text, at) + ": not JSON (" + std::string(e.what()).substr(std::string(e.what()).find(':') + 2) + ")";
    return false;
  }
  try {
    if (!j.is_object()) bad("(top)", "expected an object");
    // "id" is accepted but not read, because the id comes from the caller. "extent" is the one
    // member that must be present.
    static const char* const kMembers[] = {"id", "title", "extent", "hook", "attributes", "items", "defaultAction"};
    for (auto it = j.begin(); it != j.end(); ++it) {
      bool known = false;
      for (const char* m : kMembers) known |= it.key() == m;
      if (!known) bad(it.key(), "unknown member");
    }
    // From here on d is filled step by step, so after a failure it may hold part of the definition
    // and should be discarded.
    if (j.contains("title")) d.title = textOf(j["title"], "title");
    if (!j.contains("extent")) bad("extent", "missing");
    d.extent = extentOf(j["extent"], "extent");
    if (j.contains("hook")) d.hookId = intOf(j["hook"], "hook");
    if (j.contains("attributes")) d.attributes = static_cast<UInt32>(intOf(j["attributes"], "attributes"));
    if (j.contains("defaultAction")) d.defaultAction = intOf(j["defaultAction"], "defaultAction");
    if (j.contains("items")) readItems(d, nullptr, d.items, j["items"], "items");
    return true;
  } catch (const BadMember& b) {
    error = b.where + ": " + b.what;
    return false;
  } catch (const json::exception& e) {
    error = std::string("a member has the wrong kind of value (") + e.what() + ")";
    return false;
  }
}

// The host's own dialogs, used when neither the registry nor the provider has the id.
constexpr std::pair<int, const char*> kBuiltIn[] = {
    {DIALOGID_ToolSettings, R"({"title": "Tool Settings", "extent": [0, 0, 240, 120],
      "items": [{"type": "pBtn", "id": 34041, "label": "Settings", "extent": [6, 96, 72, 16]}]})"},
};

// A dialog from the resource files: the 'dlog' resource of the id in the open resource files of
// the current task, then of the host's (task 0), the most recently opened first in each. When the
// dialog lists no items, the 'ditm' item list of the same id in the same file gives them.
std::vector<uint8_t> const* findResource(UInt32 type, int id, RscFileHandle* file) {
  // When the current task is the host itself, the loop stops after one round instead of searching
  // the same files twice. On success *file tells which file had the resource; otherwise it is left
  // untouched.
  const int current = hostTask_getCurrent();
  std::vector<uint8_t> const* found = nullptr;
  for (int task : {current, static_cast<int>(HOSTTASK_Host)}) {
    for (RscFileHandle f : rscHost::openFiles())
      if (!found && rscHost::taskOf(f) == task && (found = rscHost::find(f, type, id))) *file = f;
    if (found || current == HOSTTASK_Host) break;
  }
  return found;
}

bool resourceDefinition(int dialogId, std::string& out) {
  RscFileHandle file = nullptr;
  std::vector<uint8_t> const* found = findResource(RTYPE_Dialog, dialogId, &file);
  if (!found) return false;
  out.assign(found->begin(), found->end());
  // Looked up in the file that gave the dialog and in no other, so a dialog is not joined with
  // another file's items of the same id.
  std::vector<uint8_t> const* items = rscHost::find(file, RTYPE_DialogItems, dialogId);
  if (!items) return true;
  try {
    json dialog = json::parse(out);
    // Items written in the dialog itself win over the separate list.
    if (!dialog.is_object() || dialog.contains("items")) return true;
    json list = json::parse(items->begin(), items->end());
    dialog["items"] = list.is_object() && list.contains("items") ? list["items"] : list;
    out = dialog.dump();
  } catch (const json::exception&) {
    // A resource that is not JSON goes to the reader as it is, which names the fault.
  }
  return true;
}

// The definition text of an id: registered, else from the provider, else from the resource files
// of the current task and the host, else built in. False when none has it.
bool definitionText(int dialogId, std::string& out) {
  Registry& r = registry();
  auto it = r.texts.find(dialogId);
  if (it != r.texts.end()) {
    out = it->second;
    return true;
  }
  // The provider is asked only for ids that are not registered, and its null answer passes the
  // question on. Its text is copied into out before this function returns.
  Utf8CP text = r.provider ? r.provider(dialogId, r.providerData) : nullptr;
  // Skipped when the provider gave a text, and so is the built-in table below, which makes the
  // built-in dialogs replaceable from any of the other sources.
  if (!text && resourceDefinition(dialogId, out)) return true;
  for (auto& [id, json] : kBuiltIn)
    if (!text && id == dialogId) text = json;
  if (!text) return false;
  out = text;
  return true;
}

bool readItemList(Dialog& d, int listId, std::vector<std::unique_ptr<Item>>& out, std::string& error) {
  std::string text;
  auto it = registry().itemLists.find(listId);
  // A registered list hides a resource with the same id.
  if (it != registry().itemLists.end()) {
    text = it->second;
  } else {
    RscFileHandle file = nullptr;
    std::vector<uint8_t> const* found = findResource(RTYPE_DialogItems, listId, &file);
    if (!found) {
      error = "item list " + std::to_string(listId) + ": not found";
      return false;
    }
    text.assign(found->begin(), found->end());
  }
  try {
    json list = json::parse(text);
    // The list id goes into the path, so an error reads like "item list 12.items[0].type:
    // missing".
    const std::string where = "item list " + std::to_string(listId) + ".items";
    readItems(d, nullptr, out, list.is_object() && list.contains("items") ? list["items"] : list, where);
    return true;
  } catch (const BadMember& b) {
    error = b.where + ": " + b.what;
  } catch (const json::exception& e) {
    error = "item list " + std::to_string(listId) + ": " + e.what();
  }
  // Items read before the fault are removed, so the caller gets either the whole list or none of
  // it.
  out.clear();
  return false;
}

int toolSettingsListOf(int commandName) {
  auto it = registry().toolSettings.find(commandName);
  if (it != registry().toolSettings.end()) return it->second;
  RscFileHandle file = nullptr;
  std::vector<uint8_t> const* found = findResource(RTYPE_ToolSettings, commandName, &file);
  if (!found) return 0;
  // With exceptions turned off, text that is not JSON yields a discarded value. The check below
  // refuses it because it is not an integer, and the answer is 0, meaning no tool settings.
  json value = json::parse(found->begin(), found->end(), nullptr, false);
  std::string unused;
  return checkToolSettings(value, unused).empty() ? value.get<int>() : 0;
}

void setLastError(std::string message) { registry().error = std::move(message); }

// Drops the provider and the last error along with the registered texts, so a pointer from
// dialogMgr_lastError must not be used afterwards.
void resetDefinitions() { registry() = Registry(); }

// Makes one single-cell row per label, in the order given, so that a row's index is also the index
// into the item's optionValues. The caller takes over the model; readItem notes this in ownsModel.
ListModelP choicesModel(const std::vector<std::u16string>& labels) {
  ListModelP model = mdlListModel_create(1);
  if (!model) return nullptr;
  for (const std::u16string& label : labels) {
    ListRowP row = mdlListRow_create(model);
    ListCellP cell = mdlListRow_getCellAtIndex(row, 0);
    mdlListCell_setStringValue(cell, label.c_str(), false);
    mdlListCell_setDisplayText(cell, label.c_str());
    mdlListModel_addRow(model, row);
  }
  return model;
}

}  // namespace dlgmgr

extern "C" {

int dialogMgr_registerDefinition(int dialogId, Utf8CP text, Utf8CP* error) {
  using namespace dlgmgr;
  if (!text) return DIALOGMGR_ERROR;
  try {
    Dialog probe;
    std::string message;
    // Read in full before the registry is touched, so a bad text leaves an earlier definition of
    // the same id in force.
    if (!readDefinition(probe, text, message)) {
      setLastError("dialog " + std::to_string(dialogId) + ": " + message);
      // Points into the registry's own string and holds until the next error or reset; copy it to
      // keep it longer.
      if (error) *error = registry().error.c_str();
      return DIALOGMGR_ERROR;
    }
    for (auto& item : probe.items) (void)item;
    registry().texts[dialogId] = text;
    return 0;
  } catch (...) {
    return DIALOGMGR_ERROR;
  }
}

int dialogMgr_registerItemList(int listId, Utf8CP text) {
  using namespace dlgmgr;
  if (!text) return DIALOGMGR_ERROR;
  try {
    Dialog probe;
    std::vector<std::unique_ptr<Item>> items;
    std::string message;
    registry().itemLists.erase(listId);
    // Stored before it is checked, because readItemList looks the text up by id. If the reading
    // fails the entry is removed again, and a list registered earlier under this id is gone as
    // well.
    registry().itemLists[listId] = text;
    if (!readItemList(probe, listId, items, message)) {
      registry().itemLists.erase(listId);
      setLastError(message);
      return DIALOGMGR_ERROR;
    }
    return 0;
  } catch (...) {
    return DIALOGMGR_ERROR;
  }
}

int dialogMgr_registerToolSettings(int commandName, int listId) {
  if (!commandName || listId < 0) return DIALOGMGR_ERROR;
  // List 0 takes the registration away, after which toolSettingsListOf falls back to the resource
  // files.
  if (listId == 0)
    dlgmgr::registry().toolSettings.erase(commandName);
  else
    dlgmgr::registry().toolSettings[commandName] = listId;
  return 0;
}

void dialogMgr_setDefinitionProvider(DialogDefinitionProvider provider, void* userData) {
  // One provider at a time: a new one replaces the old, and null stops the asking. The user data
  // is kept as a bare pointer and must stay valid as long as the provider may be called.
  dlgmgr::registry().provider = provider;
  dlgmgr::registry().providerData = userData;
}

// Never null; the text is empty until something has failed. A successful registration does not
// clear it, so look at the return code first.
Utf8CP dialogMgr_lastError(void) { return dlgmgr::registry().error.c_str(); }

}  // extern "C"
