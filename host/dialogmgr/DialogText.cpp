// Open dialogs as plain text (DialogText.h). What the text shows is what a picture of the dialog
// would show: hidden items are left out, a tab-page list shows its active page, a list box every
// row (the picture shows only those that fit) and a tree its displayed rows.
#include "host/dialogmgr/DialogText.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "host/dialogmgr/DialogMgr.h"
#include "host/dialogmgr/DialogMgrInternal.h"
#include "host/dialogmgr/DialogRender.h"
#include "host/listmodel/ListModel.h"
#include "host/listmodel/TreeModel.h"
#include "host/stringlist/StringList.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "platform/rt_number.h"

using namespace dlgmgr;

namespace {

// Joins columns, tab page names and menu names alike. The loops put it before an entry and not
// after one, so a line never ends in a separator.
constexpr char kColumnSeparator[] = " | ";
constexpr char kIndent[] = "  ";

// A text in double quotes on one line (a line end written as \n).
std::string quoted(std::u16string_view text) {
  std::string out = "\"";
  // Going byte by byte is sound in UTF-8: the bytes of a longer character are all 0x80 or above,
  // so none of them can be taken for a line end. A carriage return is dropped, so "\r\n" comes out
  // as one \n mark.
  for (char c : rt::toUtf8(text)) {
    if (c == '\n')
      out += "\\n";
    else if (c != '\r')
      out += c;
  }
  return out + "\"";
}

std::string orEmpty(WCharCP text) { return rt::toUtf8(text ? text : u""); }

bool isButton(UInt32 type) { return type == RTYPE_PushButton || type == RTYPE_PushButtonX; }

// Items that show nothing a reader needs.
bool isDecoration(UInt32 type) {
  return type == RTYPE_Separator || type == RTYPE_Sash || type == RTYPE_ScrollBar || type == RTYPE_Generic;
}

std::string rgbText(Int32 rgb) {
  char buf[16];
  // The cast is needed because %X takes an unsigned value. The longest result is '#' with eight
  // digits and the end mark, ten characters, so the buffer cannot overflow.
  std::snprintf(buf, sizeof buf, "#%06X", static_cast<unsigned>(rgb));
  return buf;
}

// A cell's own colours, where it has any: " {background 8}", " {icon -15301 #1E90FF on #FFFFFF}".
std::string cellColours(ListCellP cell) {
  // Rows from a string list have no cell, so listRowText passes null here and gets no colour text.
  if (!cell) return "";
  std::string out;
  if (const int back = mdlListCell_getBackgroundColor(cell); back != LISTCELL_COLOR_Default)
    out += "background " + std::to_string(back);
  Int32 fore = LISTCELL_RGB_None, under = LISTCELL_RGB_None, icon = 0;
  // The icon number is printed only together with colour overrides; a cell that has an icon but no
  // override adds nothing.
  if (mdlListCell_getIconColorOverrides(cell, &fore, &under)) {
    mdlListCell_getIcon(cell, &icon, nullptr, nullptr);
    out += (out.empty() ? "" : ", ") + std::string("icon ") + std::to_string(icon);
    if (fore != LISTCELL_RGB_None) out += " " + rgbText(fore);
    if (under != LISTCELL_RGB_None) out += " on " + rgbText(under);
  }
  return out.empty() ? "" : " {" + out + "}";
}

std::string listRowText(Item const& it, int row) {
  std::string out;
  const int columns = std::max(1, it.nColumns);
  for (int c = 0; c < columns; ++c) {
    // Stays null when the item has neither a model nor a string list, and orEmpty then turns it
    // into empty text.
    WCharCP text = nullptr;
    ListCellP cell = it.model ? mdlListModel_getCellAtIndexes(it.model, row, c) : nullptr;
    if (it.model) {
      mdlListCell_getDisplayText(cell, &text);
    } else if (it.strList) {
      int64_t* info = nullptr;
      // A string list is flat, with the columns of a row side by side: with 3 columns, row 2
      // starts at member 6.
      mdlStringList_getMember(&text, &info, it.strList, row * columns + c);
    }
    out += (c ? kColumnSeparator : "") + orEmpty(text) + cellColours(cell);
  }
  return out;
}

int listRowCount(Item const& it) {
  if (it.model) return mdlListModel_getRowCount(it.model);
  // The division drops an unfinished last row: 7 members in 3 columns count as 2 rows. The lower
  // bound of 1 keeps an item without columns from dividing by zero.
  if (it.strList) return mdlStringList_size(it.strList) / std::max(1, it.nColumns);
  return 0;
}

std::string headings(Item const& it) {
  std::string out;
  bool any = false;
  for (Column const& c : it.columns) {
    out += (out.empty() ? "" : kColumnSeparator) + rt::toUtf8(c.heading);
    any |= !c.heading.empty();
  }
  // When all the headings are blank the whole " columns:" part is left out, so a list without
  // headings shows just its row count.
  return any ? " columns: " + out : std::string();
}

void describeList(Item& it, std::string const& indent, std::string& out) {
  const int rows = listRowCount(it);
  out += headings(it) + " (" + std::to_string(rows) + (rows == 1 ? " row)\n" : " rows)\n");
  for (int r = 0; r < rows; ++r) {
    // Selection is looked up under column 0, which stands for the row as a whole here.
    const bool selected = it.selected.count({r, 0}) > 0;
    out += indent + kIndent + (selected ? "* " : "  ") + listRowText(it, r) + "\n";
  }
}

void describeTree(Item& it, std::string const& indent, std::string& out) {
  const int rows = mdlDialog_treeGetDisplayRowCount(&it.raw);
  out += headings(it) + " (" + std::to_string(rows) + (rows == 1 ? " row)\n" : " rows)\n");
  const int columns = std::max<int>(1, static_cast<int>(it.columns.size()));
  for (int r = 0; r < rows; ++r) {
    TreeNodeP node = mdlDialog_treeGetDisplayRowNode(&it.raw, r);
    int depth = 0;
    // Counts the ancestors below the root. A child of the root has a parent without a parent and
    // gets depth 0; its own children get depth 1. The root is therefore never counted as a level.
    for (TreeNodeP p = mdlTreeNode_getParent(node); p && mdlTreeNode_getParent(p); p = mdlTreeNode_getParent(p)) ++depth;
    std::string line = indent + kIndent + (it.treeSelected.count(node) ? "* " : "  ");
    for (int d = 0; d < depth; ++d) line += kIndent;
    // Two blanks mark a node without children, "- " an expanded one and "+ " a collapsed one. All
    // three are two characters wide, so the texts of one depth line up.
    line += mdlTreeNode_getChildCount(node) == 0 ? "  " : it.expanded.count(node) ? "- " : "+ ";
    for (int c = 0; c < columns; ++c) {
      TreeCellP cell = mdlTreeNode_getCellAtIndex(node, c);
      WCharCP text = nullptr;
      // A node with fewer cells than the tree has columns still gets its separators, so later
      // columns keep their place.
      if (cell) mdlTreeCell_getDisplayText(cell, &text);
      line += (c ? kColumnSeparator : "") + orEmpty(text);
    }
    out += line + "\n";
  }
}

// Declared ahead because the two functions call each other: describeItemBody goes through
// describeItem for the items of pages and panels, so those get their balloon line too.
void describeItem(Item& it, std::string const& indent, std::string& out);

// The item's line (with its rows, pages or menus).
void describeItemBody(Item& it, std::string const& indent, std::string& out) {
  const UInt32 type = it.di.type;
  // Returning before anything is written also leaves out whatever the hidden item contains, since
  // pages and panels are only reached further down.
  if (!it.visible || isDecoration(type)) return;
  std::string line = indent + typeText(type) + " " + std::to_string(it.di.id);
  // A button prints its label even when it is empty, as "", so that a button without text still
  // stands out.
  if (!it.label.empty() || isButton(type)) line += " " + quoted(it.label);
  switch (type) {
    case RTYPE_Text:
    case RTYPE_MultilineText:
    case RTYPE_ComboBox:
    case RTYPE_OptionButton:
      line += " = " + quoted(itemDisplayText(it));
      break;
    case RTYPE_ToggleButton:
      line += it.value.asLong() ? " = on" : " = off";
      break;
    case RTYPE_RadioButton:
      line += it.value.asLong() ? " = chosen" : " = not chosen";  // a radio button holds whether it is chosen
      break;
    case RTYPE_SpinBox:
      line += " = " + rt::toUtf8(itemDisplayText(it)) + " (" + rt::formatGeneral(it.spinMin) + " to " +
              rt::formatGeneral(it.spinMax) + (it.spinStep != 1 ? ", step " + rt::formatGeneral(it.spinStep) : "") +
              (it.spinWrap ? ", wraps" : "") + ")";
      break;
    default:
      break;
  }
  // A negative colour number adds nothing to the line.
  if (it.textColor >= 0) line += " {colour " + std::to_string(it.textColor) + "}";
  // A button states its condition both ways, while other items mention it only when disabled.
  if (isButton(type))
    line += it.enabled ? " [enabled]" : " [disabled]";
  else if (!it.enabled)
    line += " [disabled]";
  // The line is written without its line end. Each branch below has to finish it, which lets
  // lists, trees, pages and panels add their summary to the same line first.
  out += line;
  if (type == RTYPE_ListBox) return describeList(it, indent, out);
  if (type == RTYPE_Tree) return describeTree(it, indent, out);
  if (type == RTYPE_TabPageList) {
    const Int64 active = it.value.asLong();
    std::string pages;
    for (auto const& page : it.children) pages += (pages.empty() ? "" : kColumnSeparator) + rt::toUtf8(page->label);
    out += " pages: " + pages + "\n";
    // The item's value is the index of the active page. If it is out of range the page names are
    // still listed, but no page is described.
    if (active >= 0 && static_cast<size_t>(active) < it.children.size()) {
      Item& page = *it.children[static_cast<size_t>(active)];
      out += indent + kIndent + "page " + quoted(page.label) + "\n";
      // The items go two steps in because the "page" line above them already took one.
      for (auto& child : page.children) describeItem(*child, indent + kIndent + kIndent, out);
    }
    return;
  }
  if (type == RTYPE_Container) {
    // The panel's heading, then its items one step further in.
    if (Dialog* panel = it.panel; panel && !panel->closed) {
      out += " panel " + std::to_string(panel->id) + " " + quoted(panel->title) + "\n";
      for (auto& child : panel->items) describeItem(*child, indent + kIndent, out);
    } else {
      out += " (empty)\n";
    }
    return;
  }
  if (type == RTYPE_MenuBar) {
    std::string menus;
    for (auto const& m : it.children)
      menus += (menus.empty() ? "" : kColumnSeparator) + rt::toUtf8(m->label) + (m->menuEnabled ? "" : " [disabled]");
    // No return here: a menu bar shares the line end below with the plain items.
    out += " menus: " + menus;
  }
  out += "\n";
}

// The item, then the balloon (tool tip) showing at the pointer over it.
void describeItem(Item& it, std::string const& indent, std::string& out) {
  describeItemBody(it, indent, out);
  if (it.visible && !isDecoration(it.di.type) && !it.shownBalloon.empty())
    out += indent + kIndent + "balloon " + quoted(it.shownBalloon) + "\n";
}

MSDialogP openDialog(int dialogId) {
  if (dialogId) return mdlDialog_find(dialogId, nullptr);
  MSDialogP last = nullptr;
  // Walks the dialogs in opening order until the first null and keeps the last one seen, so the
  // result is null when none is open.
  for (int k = 0; dialogMgr_openDialogAt(k); ++k) last = dialogMgr_openDialogAt(k);
  return last;
}

// Where a docked dialog stands: its edge, its priority and its place from the edge.
std::string docking(Dialog const& d) {
  // Indexed by dock position, which starts at 1; entry 0 only fills the gap. The range check on
  // the next line keeps the index inside the array.
  static constexpr const char* kEdges[] = {"", "left", "right", "top", "bottom"};
  if (d.dockState == WINDOW_DOCKSTATE_FLOATING || d.dockPosition < 1 || d.dockPosition > 4) return "";
  int place = 0;
  // Counts the dialogs docked nearer to the same edge, stopping at this dialog or at the end of
  // the row. The text counts from 1, so the dialog at index 0 reads as place 1.
  for (MSDialogP at; (at = dialogMgr_dockedAt(d.dockPosition, place)) && dialogOf(at) != &d;) ++place;
  return std::string(" (docked ") + kEdges[d.dockPosition] + ", priority " + std::to_string(d.dockPriority) +
         ", place " + std::to_string(place + 1) + " from the edge)";
}

std::string heading(Dialog const& d) {
  return "dialog " + std::to_string(d.id) + " " + quoted(d.title) + (d.modal ? " (modal)" : "") +
         (d.hidden ? " (hidden)" : "") + docking(d);
}

}  // namespace

std::string dialogMgr_textOfOpenDialog(int dialogId) {
  return rt::guarded(std::string(), [&] {
    Dialog* d = dialogOf(openDialog(dialogId));
    if (!d) return std::string();
    std::string out = heading(*d) + "\n";
    for (auto& it : d->items) describeItem(*it, kIndent, out);
    return out;
  });
}

std::string dialogMgr_textOfMenuBar(DialogItem* menuBar) {
  return rt::guarded(std::string(), [&] {
    if (!menuBar) menuBar = mdlDialog_menuBarGetCmdWinP();
    // Both a null menu bar without a command window to stand in and a handle without an item end
    // as null here and give the empty text.
    Item* bar = menuBar ? itemOf(menuBar->rawItemP) : nullptr;
    if (!bar) return std::string();
    std::string out;
    for (auto const& m : bar->children) {
      out += "menu " + std::to_string(m->di.id) + " " + quoted(m->label) + (m->subMenu ? " (sub-menu)" : "") +
             (m->menuEnabled ? "" : " [disabled]") + "\n";
      for (MenuEntry const& e : m->entries) {
        out += kIndent;
        if (e.separator) {
          out += "-\n";
          continue;
        }
        out += quoted(e.label) + " value " + std::to_string(e.value);
        if (e.subMenu) out += " opens menu " + std::to_string(e.subMenu);
        // The task is named only along with a command, as it tells whose table the number belongs
        // to.
        if (e.command) {
          char number[24];
          // "0x", 16 digits and the end mark take 19 characters, which fits the 24 of the buffer.
          std::snprintf(number, sizeof number, "0x%016llx", static_cast<unsigned long long>(e.command));
          out += std::string(" command ") + number + (e.task.empty() ? "" : " of " + e.task);
        }
        if (!e.keyin.empty()) out += " key-in " + quoted(e.keyin);
        out += (e.enabled ? "" : " [disabled]") + std::string("\n");
      }
    }
    // Nothing written at this point means that the bar exists but holds no menus, which the caller
    // can tell from the empty text for no bar.
    return out.empty() ? std::string("no menus\n") : out;
  });
}

std::string dialogMgr_listOfOpenDialogs() {
  return rt::guarded(std::string(), [&] {
    std::string out;
    for (int k = 0; dialogMgr_openDialogAt(k); ++k)
      if (Dialog* d = dialogOf(dialogMgr_openDialogAt(k))) out += heading(*d) + "\n";
    return out;
  });
}
