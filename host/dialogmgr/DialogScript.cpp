// Scripted interaction: the script parser, the step queue that modal dialogs drain, and the
// application of one step to an open dialog through the same user flows a person would cause.
//
// Design notes. A script is parsed whole before anything is queued, so a malformed line leaves
// the queue as it was. Queue entries are steps in order; a "dialog <id>" step opens a block for
// that dialog. A modal run of dialog D takes the front step when it is D's block header (taken),
// or a plain step while D's block or no block is current; a header of another dialog ends D's
// turn (D takes its default action). Message-box answers are handed to the message-box queue at
// load time.
#include "host/dialogmgr/DialogScript.h"
#include "host/dialogmgr/DialogText.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "host/dialog/DialogHost.h"
#include "host/dialog/FileDialog.h"
#include "host/dialog/MessageBox.h"
#include "host/dialogmgr/DialogMgrInternal.h"
#include "host/dialogmgr/DialogText.h"
#include "platform/rt_convert.h"
#include "platform/rt_number.h"

namespace dlgmgr {
namespace {

// DIALOG steps never reach apply(): runNextStep() consumes them as block headers, and scripts run
// directly on a dialog and console lines refuse them. OK, CANCEL and TEXT act on the dialog as a
// whole, while the rest first look up an item by type, id and occurrence. "answer" and "file"
// lines have no value here because they become queue entries for message boxes and file dialogs,
// not steps.
enum Op { DIALOG, EDIT, SET, TOGGLE, TYPE, SELECT, EXPAND, PAGE, PRESS, CHOOSE, HOVER, ACTIVATE, FOCUS, OK, CANCEL, POPUP, STEP, TEXT };

// One parsed line, with every operand already checked for form, so apply() only has to test it
// against the dialog. The generic fields change meaning with op: number is a row, page, menu id,
// search value, x coordinate, signed spin count, or 1 for a right press; number2 is the column, y
// coordinate or the search value of "choose".
struct Step {
  // Counted from 1 in scripts and 0 for a step typed at the console; it goes into the recorded
  // events.
  int line = 0;
  // The default is a real action, so a Step from a blank line must be dropped by its "any" flag;
  // applying it would press OK.
  Op op = OK;
  std::string source;
  UInt32 type = 0;
  int id = 0, occurrence = 0;
  int number = 0, number2 = 0;
  // Set when the operand was quoted; it decides whether SET uses text or value.
  bool isText = false;
  std::u16string text;
  double value = 0;
  // Stays empty for "select ... none", which is how an empty selection is passed on.
  std::vector<int> rows;
  int clickCount = 1;
};

// Shared by all open dialogs, including a modal dialog opened from within a step of another one.
// Nothing here locks it.
struct State {
  std::deque<Step> queue;
  int currentBlock = 0;   // the dialog id of the block being run, 0 for none
  // Callers receive a pointer into this string, so the message stays readable only until the next
  // failed parse or a reset.
  std::string error;
};

State& state() {
  static State s;
  return s;
}

// The two vectors run in parallel: quoted[k] tells whether words[k] stood in double quotes. That
// is the only thing separating the text "5" from the number 5, or a file path "cancel" from the
// word cancel.
struct Words {
  std::vector<std::string> words;
  std::vector<bool> quoted;
};

// Splits at blanks, tabs and carriage returns, so lines ending in CR LF read the same as plain
// ones. False only for a quote that is still open at the end of the line.
bool split(const std::string& line, Words& out, std::string& error) {
  size_t k = 0;
  while (k < line.size()) {
    char c = line[k];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++k;
    } else if (c == '#') {
      // A hash starts a comment only where a word could begin. Inside a word it is kept, so 9#1
      // stays whole for itemRef().
      break;
    } else if (c == '"') {
      std::string w;
      ++k;
      bool closed = false;
      while (k < line.size()) {
        if (line[k] == '\\' && k + 1 < line.size()) {
          w += line[k + 1];
          k += 2;
        } else if (line[k] == '"') {
          closed = true;
          ++k;
          break;
        } else {
          w += line[k++];
        }
      }
      // Also reached when the last quote was escaped, since that one counts as text and not as the
      // end.
      if (!closed) {
        error = "unclosed quote";
        return false;
      }
      out.words.push_back(w);
      out.quoted.push_back(true);
    } else {
      size_t start = k;
      while (k < line.size() && line[k] != ' ' && line[k] != '\t' && line[k] != '\r') ++k;
      out.words.push_back(line.substr(start, k - start));
      out.quoted.push_back(false);
    }
  }
  return true;
}

// Reads the whole word or nothing: "12x" and an empty word fail and leave out unchanged. Base 0
// accepts C prefixes, so 0x10 is 16 and 010 is 8, not 10.
bool toInt(const std::string& w, int& out) {
  if (w.empty()) return false;
  char* end = nullptr;
  long v = std::strtol(w.c_str(), &end, 0);
  if (*end || v < INT32_MIN || v > INT32_MAX) return false;
  out = static_cast<int>(v);
  return true;
}

// "<type> <id>[#occurrence]" at words[at], words[at+1].
bool itemRef(const Words& w, size_t at, Step& s, std::string& error) {
  // The caller may not have checked the word count yet ("step" and "press ... right" differ in how
  // they do it), so the two words are checked here before they are read.
  if (w.words.size() < at + 2) {
    error = "expected an item type and id";
    return false;
  }
  s.type = typeFromText(w.words[at]);
  if (!s.type) {
    error = "'" + w.words[at] + "' is not a four-character item type";
    return false;
  }
  // For "tBtn 9#1" the hash is at position 1: the part after it gives occurrence 1, the second
  // such item, and the cut leaves "9" for the id. Without a hash the occurrence stays 0, the first
  // match.
  std::string id = w.words[at + 1];
  size_t hash = id.find('#');
  if (hash != std::string::npos) {
    if (!toInt(id.substr(hash + 1), s.occurrence) || s.occurrence < 0) {
      error = "bad occurrence in '" + id + "'";
      return false;
    }
    id.resize(hash);
  }
  if (!toInt(id, s.id)) {
    error = "'" + id + "' is not an item id";
    return false;
  }
  return true;
}

// The most presses of a spin box's arrow one step takes (a script cannot keep the host busy).
constexpr int kMostSteps = 10000;

// Other answers can be given as their number, since a word not found here is tried with toInt().
const std::pair<const char*, int> kAnswers[] = {{"ok", ACTIONBUTTON_OK}, {"cancel", ACTIONBUTTON_CANCEL},
                                                {"yes", ACTIONBUTTON_YES}, {"no", ACTIONBUTTON_NO}};

// One line into a step; false with the reason. Blank lines give no step (*any false).
bool parseLine(const std::string& line, Step& s, bool& any, std::vector<int>& answers,
               std::vector<std::optional<std::u16string>>& files, std::string& error) {
  Words w;
  if (!split(line, w, error)) return false;
  // A line holding only blanks or a comment is valid and yields no step.
  any = !w.words.empty();
  if (!any) return true;
  const std::string& verb = w.words[0];
  size_t n = w.words.size();
  // want includes the verb itself, so the message reports one less: count(3) for "toggle" says it
  // takes 2 arguments.
  auto count = [&](size_t want) {
    if (n == want) return true;
    error = "'" + verb + "' takes " + std::to_string(want - 1) + " argument" + (want == 2 ? "" : "s");
    return false;
  };
  if (verb == "answer") {
    // The answer is collected in its own list, so the line must not leave a step behind as well.
    any = false;
    if (!count(2)) return false;
    int code = 0;
    for (auto& [name, c] : kAnswers)
      if (w.words[1] == name) code = c;
    if (!code && !toInt(w.words[1], code)) {
      error = "'" + w.words[1] + "' is not an answer";
      return false;
    }
    answers.push_back(code);
    return true;
  }
  if (verb == "file") {
    any = false;
    if (!count(2)) return false;
    if (!w.quoted[1] && w.words[1] != "cancel") {
      error = "'file' takes a path in double quotes or 'cancel'";
      return false;
    }
    // An empty optional stands for cancelling and is later handed over as a null pointer; a quoted
    // "cancel" is an ordinary path.
    files.push_back(w.quoted[1] ? std::optional<std::u16string>(rt::fromUtf8(w.words[1])) : std::nullopt);
    return true;
  }
  if (verb == "dialog") {
    s.op = DIALOG;
    if (!count(2)) return false;
    if (!toInt(w.words[1], s.id)) {
      error = "'" + w.words[1] + "' is not a dialog id";
      return false;
    }
    return true;
  }
  if (verb == "text") {
    s.op = TEXT;
    return count(1);
  }
  if (verb == "ok" || verb == "cancel") {
    s.op = verb == "ok" ? OK : CANCEL;
    return count(1);
  }
  // Tested before the general "press" branch, which accepts exactly three words and would turn
  // down the fourth.
  if (verb == "press" && n == 4) {
    // "press <type> <id> right": the right button on the item.
    s.op = PRESS;
    if (w.words[3] != "right") {
      error = "'press' takes an item and, after it, only 'right'";
      return false;
    }
    s.number = 1;
    return itemRef(w, 1, s, error);
  }
  if (verb == "toggle" || verb == "press" || verb == "activate" || verb == "focus") {
    s.op = verb == "toggle" ? TOGGLE : verb == "press" ? PRESS : verb == "activate" ? ACTIVATE : FOCUS;
    return count(3) && itemRef(w, 1, s, error);
  }
  if (verb == "hover") {
    s.op = HOVER;
    if (!count(5) || !itemRef(w, 1, s, error)) return false;
    if (!toInt(w.words[3], s.number) || !toInt(w.words[4], s.number2)) {
      error = "expected a point x y";
      return false;
    }
    return true;
  }
  if (verb == "set" || verb == "type") {
    s.op = verb == "set" ? SET : TYPE;
    if (!count(4) || !itemRef(w, 1, s, error)) return false;
    // Only quoting makes a text: set ... "5" passes the text 5, set ... 5 the number.
    s.isText = w.quoted[3];
    s.text = rt::fromUtf8(w.words[3]);
    if (s.op == TYPE && !s.isText) {
      error = "'type' takes a text in double quotes";
      return false;
    }
    if (!s.isText) {
      if (!rt::parseDouble(w.words[3], s.value)) {
        error = "'" + w.words[3] + "' is neither a number nor a quoted text";
        return false;
      }
    }
    return true;
  }
  if (verb == "edit") {
    s.op = EDIT;
    if (!count(6) || !itemRef(w, 1, s, error)) return false;
    // Negative rows and columns are refused here; whether the cell exists is known only when the
    // step is applied to a dialog.
    if (!toInt(w.words[3], s.number) || !toInt(w.words[4], s.number2) || s.number < 0 || s.number2 < 0) {
      error = "expected a row and a column";
      return false;
    }
    if (!w.quoted[5]) {
      error = "'edit' takes a text in double quotes";
      return false;
    }
    s.text = rt::fromUtf8(w.words[5]);
    return true;
  }
  if (verb == "select") {
    s.op = SELECT;
    if (n != 4 && n != 5) {
      error = "'select' takes an item, rows and optionally 'double'";
      return false;
    }
    if (!itemRef(w, 1, s, error)) return false;
    if (n == 5) {
      if (w.words[4] != "double") {
        error = "expected 'double', not '" + w.words[4] + "'";
        return false;
      }
      s.clickCount = 2;
    }
    // Leaves rows empty; a "double" after it has already been read.
    if (w.words[3] == "none") return true;
    std::string rows = w.words[3];
    size_t start = 0;
    // The comparison includes the end position so that an empty last piece is looked at. "1,3"
    // gives rows 1 and 3; "1," comes round with start 2, equal to the length, and is refused
    // because the empty piece is not a number.
    while (start <= rows.size()) {
      size_t comma = rows.find(',', start);
      std::string r = rows.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
      int v = 0;
      if (!toInt(r, v) || v < 0) {
        error = "'" + r + "' is not a row number";
        return false;
      }
      s.rows.push_back(v);
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
    return true;
  }
  if (verb == "expand" || verb == "page") {
    s.op = verb == "expand" ? EXPAND : PAGE;
    if (!count(4) || !itemRef(w, 1, s, error)) return false;
    if (!toInt(w.words[3], s.number) || s.number < 0) {
      error = "'" + w.words[3] + "' is not a row or page number";
      return false;
    }
    return true;
  }
  if (verb == "choose") {
    s.op = CHOOSE;
    if (!count(5) || !itemRef(w, 1, s, error)) return false;
    if (!toInt(w.words[3], s.number) || !toInt(w.words[4], s.number2)) {
      error = "expected a menu id and a search value";
      return false;
    }
    return true;
  }
  if (verb == "step") {
    s.op = STEP;
    if ((n != 4 && n != 5) || !itemRef(w, 1, s, error)) {
      // itemRef() has already written its own reason when it failed; the general message is only
      // for a wrong word count.
      if (error.empty()) error = "'step' takes an item, up or down and optionally a count";
      return false;
    }
    if (w.words[3] != "up" && w.words[3] != "down") {
      error = "expected 'up' or 'down', not '" + w.words[3] + "'";
      return false;
    }
    s.number = 1;
    // The count is checked while it is still positive; the direction goes into its sign
    // afterwards, so "down 3" becomes -3 and "up" without a count becomes 1.
    if (n == 5 && (!toInt(w.words[4], s.number) || s.number < 1 || s.number > kMostSteps)) {
      error = "'" + w.words[4] + "' is not a count of steps (1 to " + std::to_string(kMostSteps) + ")";
      return false;
    }
    if (w.words[3] == "down") s.number = -s.number;
    return true;
  }
  if (verb == "popup") {
    s.op = POPUP;
    if (!count(4) || !itemRef(w, 1, s, error)) return false;
    if (!toInt(w.words[3], s.number)) {
      error = "expected a search value";
      return false;
    }
    return true;
  }
  error = "unknown step '" + verb + "'";
  return false;
}

// Stops at the first bad line. Steps, answers and files gathered before it stay in the output
// vectors, so the caller has to discard them on false. The script must not be null.
bool parse(Utf8CP script, std::vector<Step>& steps, std::vector<int>& answers,
           std::vector<std::optional<std::u16string>>& files, std::string& error) {
  std::string text(script);
  size_t start = 0;
  int line = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    std::string l = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // Blank and comment lines count too, so the number matches what an editor shows.
    ++line;
    Step s;
    bool any = false;
    std::string why;
    if (!parseLine(l, s, any, answers, files, why)) {
      error = "script line " + std::to_string(line) + ": " + why;
      return false;
    }
    if (any) {
      s.line = line;
      s.source = l;
      steps.push_back(s);
    }
    // The last line needs no line break. Text that does end in one gives a further empty line,
    // which adds no step.
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return true;
}

// The counter goes down only on items that match both type and id, because the last condition is
// evaluated only then. With occurrence 1 the first match lowers it to 0 and the second is
// returned. Null when there are too few matches.
Item* findAnywhere(Dialog& d, UInt32 type, int id, int occurrence) {
  for (Item* it : allItemsWithPanels(d))
    if (it->di.type == type && it->di.id == id && occurrence-- == 0) return it;
  return nullptr;
}

std::u16string number16(int v) { return rt::fromUtf8(std::to_string(v)); }

// Reports a step that cannot be carried out to the event record, the log and the count of
// rejections. It always returns false so that apply() can report and leave in one statement.
bool refuse(Dialog& d, const Step& s, const std::string& why) {
  std::string text = "script line " + std::to_string(s.line) + ": " + why;
  dlghost::recordEvent(DLGHOST_EVENT_STEP_REFUSED, d.id, s.line, rt::fromUtf8(text));
  dlghost::logLine(u"dialog " + number16(d.id) + u": " + rt::fromUtf8(text));
  dlghost::noteRejected();
  return false;
}

// Applies one step to an open dialog; false (recorded and logged) when it cannot.
bool apply(Dialog& d, const Step& s) {
  // These need no item reference, so they are handled before the lookup below; the same holds for
  // TEXT.
  if (s.op == OK || s.op == CANCEL) {
    int action = s.op == OK ? ACTIONBUTTON_OK_CODE : ACTIONBUTTON_CANCEL_CODE;
    // The dialog's own button of that action when it has one, else the action itself.
    for (Item* it : allItems(d))
      if ((it->di.type == RTYPE_PushButton || it->di.type == RTYPE_PushButtonX) &&
          (it->action == action || (!it->action && it->di.id == (s.op == OK ? PUSHBUTTONID_OK : PUSHBUTTONID_Cancel)))) {
        if (userPress(*it)) return refuse(d, s, "the dialog refused the action");
        dlghost::recordEvent(DLGHOST_EVENT_STEP, d.id, s.line, rt::fromUtf8(s.source));
        return true;
      }
    if (userAction(d, action)) return refuse(d, s, "the dialog refused the action");
    dlghost::recordEvent(DLGHOST_EVENT_STEP, d.id, s.line, rt::fromUtf8(s.source));
    return true;
  }
  if (s.op == TEXT) {
    // What the dialog shows, as the key-in "dialog text" writes it: a modal dialog's state can be
    // read between its steps.
    FILE* out = dlghost::consoleOut();
    std::fputs(dialogMgr_textOfOpenDialog(d.id).c_str(), out);
    std::fflush(out);
    dlghost::recordEvent(DLGHOST_EVENT_STEP, d.id, s.line, rt::fromUtf8(s.source));
    return true;
  }
  Item* it = findAnywhere(d, s.type, s.id, s.occurrence);
  if (!it)
    return refuse(d, s, "dialog " + std::to_string(d.id) + " has no item " + typeText(s.type) + " " +
                            std::to_string(s.id) + (s.occurrence ? "#" + std::to_string(s.occurrence) : ""));
  // Checked once for every step that names an item, since a person could not reach such an item
  // either.
  if (!it->enabled || !it->visible)
    return refuse(d, s, "item " + typeText(s.type) + " " + std::to_string(s.id) + " is disabled or hidden");
  int status = 0;
  switch (s.op) {
    case SET: {
      Val v;
      if (s.isText) {
        v = Val::ofText(s.text);
      } else if (it->value.fmt == VALUEFORMAT_Double || s.value != static_cast<double>(static_cast<Int64>(s.value))) {
        v.fmt = VALUEFORMAT_Double;
        v.d = s.value;
      } else {
        v = Val::ofLong(static_cast<Int64>(s.value));
      }
      // An option button takes only values it offers, and the matching entry must be enabled.
      if (it->di.type == RTYPE_OptionButton) {
        bool ok = false;
        for (size_t k = 0; k < it->optionValues.size(); ++k)
          ok |= it->optionValues[k] == v.asLong() && it->optionEnabled[k];
        if (!ok) return refuse(d, s, "option button " + std::to_string(s.id) + " has no enabled entry of that value");
      }
      // A quoted text is looked up as a choice's label, an unquoted number must be one of the
      // choice values. Either way the item receives the number, not the label.
      if (hasNumberChoices(*it)) {
        Int64 chosen = v.asLong();
        bool ok = s.isText ? choiceValue(*it, s.text, &chosen)
                           : std::find(it->optionValues.begin(), it->optionValues.end(), chosen) != it->optionValues.end();
        if (!ok) return refuse(d, s, "combo box " + std::to_string(s.id) + " has no choice of that label or value");
        v = Val::ofLong(chosen);
      }
      // Pages count from 0, so a list with 3 pages takes 0 to 2.
      if (it->di.type == RTYPE_TabPageList &&
          (v.asLong() < 0 || v.asLong() >= static_cast<Int64>(it->children.size())))
        return refuse(d, s, "tab-page list " + std::to_string(s.id) + " has no page " + std::to_string(v.asLong()));
      status = userSetValue(*it, v);
      break;
    }
    case TOGGLE:
      if (it->di.type != RTYPE_ToggleButton) return refuse(d, s, "only toggle buttons toggle");
      status = userToggle(*it);
      break;
    case TYPE: status = userType(*it, s.text); break;
    case SELECT:
      if (it->di.type != RTYPE_ListBox && it->di.type != RTYPE_Tree) return refuse(d, s, "only list boxes and trees select rows");
      status = userSelectRows(*it, s.rows, s.clickCount);
      if (status) return refuse(d, s, "no such rows, or several rows in a single-selection list");
      break;
    case EXPAND: {
      // An item that is not a tree and a row that does not exist both end in a null node and share
      // one refusal.
      TreeNodeP node = it->di.type == RTYPE_Tree ? mdlDialog_treeGetDisplayRowNode(&it->raw, s.number) : nullptr;
      if (!node) return refuse(d, s, "tree " + std::to_string(s.id) + " has no row " + std::to_string(s.number));
      status = mdlDialog_treeExpandNode(&it->raw, node);
      break;
    }
    case PAGE:
      // The parser has already refused negative pages, so only the upper end is tested. The change
      // then takes the same route as SET on a tab-page list.
      if (it->di.type != RTYPE_TabPageList || s.number >= static_cast<int>(it->children.size()))
        return refuse(d, s, "no page " + std::to_string(s.number));
      status = userSetValue(*it, Val::ofLong(s.number));
      break;
    case PRESS:
      if (it->di.type != RTYPE_PushButton && it->di.type != RTYPE_PushButtonX && it->di.type != RTYPE_IconPopup)
        return refuse(d, s, "only push buttons and icon pop-ups are pressed");
      status = s.number ? userRightPress(*it) : userPress(*it);
      break;
    case CHOOSE: {
      PulldownMenuP menu = nullptr;
      int entry = -1;
      // The order matters: the search fills in menu and entry, and the choice runs only when the
      // search returned 0.
      if (mdlDialog_menuBarFindItem(&menu, &entry, &it->di, RTYPE_PulldownMenu, s.number, s.number2) ||
          dialogMgr_pdmChoose(menu, entry))
        return refuse(d, s, "no enabled entry " + std::to_string(s.number2) + " in menu " + std::to_string(s.number));
      break;
    }
    case POPUP:
      if (dialogMgr_popupMenuChoose(&it->raw, 1, 1, s.number))
        return refuse(d, s, "no pop-up menu entry " + std::to_string(s.number) + " offered over item " +
                                std::to_string(s.id));
      break;
    case HOVER: {
      int at[2] = {s.number, s.number2};
      // The lambda captures nothing; the point reaches it through the pointer to the local array.
      sendItem(*it, DITEM_MESSAGE_HOVER, [](DialogItemMessage& m, void* p) {
        m.u.hover.x = static_cast<int*>(p)[0];
        m.u.hover.y = static_cast<int*>(p)[1];
      }, at);
      break;
    }
    case ACTIVATE: sendItem(*it, DITEM_MESSAGE_ACTIVATE); break;
    case FOCUS:
      // The focus leaves the item holding it (61) and comes to this one (60).
      if (!it->enabled || !it->visible) return refuse(d, s, "a disabled or hidden item takes no focus");
      status = mdlDialog_focusItemIndexSet(reinterpret_cast<MSDialogP>(&d), it->parent ? -1 : it->di.itemIndex, true);
      break;
    case STEP:
      if (it->di.type != RTYPE_SpinBox) return refuse(d, s, "only spin boxes step");
      status = userSpin(*it, s.number);
      break;
    case EDIT:
      if (it->di.type != RTYPE_ListBox || userEditCell(*it, s.number, s.number2, s.text))
        return refuse(d, s, "no enabled cell " + std::to_string(s.number) + "," + std::to_string(s.number2) +
                                " in list box " + std::to_string(s.id));
      break;
    default: break;
  }
  // Collects the failures of the cases that only set status; the others have returned with a more
  // precise reason by now.
  if (status) return refuse(d, s, "the step failed");
  // Written after the step has taken effect, so a refused step leaves a refusal event and no step
  // event.
  dlghost::recordEvent(DLGHOST_EVENT_STEP, d.id, s.line, rt::fromUtf8(s.source));
  return true;
}

}  // namespace

// Parses a whole script; on success its answers go to the message-box queue. False with the
// message in the state (and *error) when a line does not read, or a "dialog" line is refused.
bool parseAll(Utf8CP script, std::vector<Step>& steps, bool refuseDialogLines, Utf8CP* error) {
  // The message is kept in the shared state and not in a local, because *error must outlive this
  // call.
  State& st = state();
  std::vector<int> answers;
  std::vector<std::optional<std::u16string>> files;
  bool ok = parse(script, steps, answers, files, st.error);
  for (const Step& s : steps)
    if (ok && refuseDialogLines && s.op == DIALOG) {
      st.error = "script line " + std::to_string(s.line) + ": 'dialog' only in queued scripts";
      ok = false;
    }
  if (!ok) {
    if (error) *error = st.error.c_str();
    return false;
  }
  // Handed over only after the whole script was accepted, so a script with a bad line leaves no
  // stray answers for later message boxes.
  for (int a : answers) dlgHost_pushAnswer(a);
  for (auto& f : files) dlgHost_pushFileAnswer(f ? f->c_str() : nullptr);
  return true;
}

// The console line that shows the waiting dialog instead of giving it a step.
constexpr char kShowDialogLine[] = "dialog text";

// In console mode a dialog with no queued step asks the console for steps ("dialog text" shows
// it meanwhile); false at the end of the input (the dialog then takes its default action).
bool askConsole(Dialog& d) {
  FILE* out = dlghost::consoleOut();
  for (;;) {
    std::fprintf(out, "dialog %d \"%s\" is open; a step (ok, cancel, set ..., press ...): ", d.id,
                 dlghost::toConsole(d.title).c_str());
    std::fflush(out);
    std::string line;
    if (!dlghost::readConsoleLine(dlghost::consoleIn(), line)) {
      std::fprintf(out, "\n");
      return false;
    }
    // Compared before parsing, because the parser would take "dialog" as a block header and
    // complain that "text" is not a dialog id. The match is exact, so extra blanks miss it.
    if (line == kShowDialogLine) {
      // What the user sees of the dialog while it waits, as the key-in "dialog text" shows it.
      std::fprintf(out, "%s", dialogMgr_textOfOpenDialog(d.id).c_str());
      continue;
    }
    Step s;
    bool any = false;
    std::vector<int> answers;
    std::vector<std::optional<std::u16string>> files;
    std::string why;
    if (!parseLine(line, s, any, answers, files, why) || s.op == DIALOG) {
      // An empty reason means the line was a well-formed "dialog" header, which parses but has no
      // use here.
      std::fprintf(out, "%s\n", why.empty() ? "'dialog' lines are for scripts" : why.c_str());
      continue;
    }
    for (int a : answers) dlgHost_pushAnswer(a);
    for (auto& f : files) dlgHost_pushFileAnswer(f ? f->c_str() : nullptr);
    // An "answer" or "file" line has been stored above and a blank line has nothing to do; neither
    // is a step, so the console is asked again.
    if (!any) continue;
    s.line = 0;
    s.source = line;
    // Put at the front so that the caller, which loops after true, takes it next.
    state().queue.push_front(s);
    return true;
  }
}

// Takes one step for the dialog. True means a step was used up, even when it was refused; false
// means there is none for this dialog and it should close with its default action. With the queue
// "dialog 5, press, dialog 7, ok", dialog 5 takes its header and the press in one call, and its
// next call finds the header of 7 and returns false.
bool runNextStep(Dialog& d) {
  State& st = state();
  for (;;) {
    const bool console = dlgHost_getMode() == DLGHOST_MODE_CONSOLE;
    if (st.queue.empty() && console && dlghost::consoleAsks() && askConsole(d)) continue;
    // The dialog gets nothing when the queue is empty, when the next block belongs to another
    // dialog, or when a plain step comes up inside another dialog's block. The step stays queued
    // for the dialog it was meant for.
    if (st.queue.empty() || (st.queue.front().op == DIALOG && st.queue.front().id != d.id) ||
        (st.currentBlock && st.currentBlock != d.id && st.queue.front().op != DIALOG)) {
      std::u16string what = u"dialog " + number16(d.id) + u" \"" + d.title + u"\"";
      int mode = dlgHost_getMode();
      dlghost::recordEvent(DLGHOST_EVENT_UNANSWERED, d.id, d.defaultAction, what);
      // Only scripted mode counts this as unanswered; in the other modes closing by default is
      // just logged.
      if (mode == DLGHOST_MODE_SCRIPTED) {
        dlghost::noteUnanswered();
        dlghost::logLine(u"Unanswered " + what + u" in scripted mode; closed with action " + number16(d.defaultAction));
      } else {
        dlghost::logLine(what + u" closed with action " + number16(d.defaultAction) +
                         (console && !dlghost::consoleAsks() ? dlghost::kNotATerminal : u" (default)"));
      }
      return false;
    }
    // Copied and removed before it is applied, because the step may open a modal dialog that runs
    // this function on the same queue and must find the following step at the front.
    Step s = st.queue.front();
    st.queue.pop_front();
    if (s.op == DIALOG) {
      st.currentBlock = s.id;
      // A header is not a step for the dialog, so the loop goes on to the one behind it.
      continue;
    }
    // A nested modal dialog can change the current block during apply(), so the value from before
    // is kept.
    int saved = st.currentBlock;
    apply(d, s);
    // The check above lets a plain step through only when the block is this dialog's or none, so a
    // dialog that closes leaves no block current. Steps after it without a header are then free
    // for whichever dialog runs next.
    if (d.closed || d.queueClosed) st.currentBlock = saved == d.id ? 0 : saved;
    return true;
  }
}

// Also forgets the current block and the last message, so error pointers given out earlier must
// not be used afterwards. Answers already passed to the message-box and file queues are not
// touched.
void resetScript() { state() = State(); }

}  // namespace dlgmgr

extern "C" {

// Adds the steps behind those already waiting, so several scripts can be loaded one after another.
// Nothing is applied here; modal dialogs take the steps as they run.
int dialogMgr_loadScript(Utf8CP script, Utf8CP* error) {
  using namespace dlgmgr;
  if (!script) return DIALOGMGR_ERROR;
  try {
    std::vector<Step> steps;
    if (!parseAll(script, steps, false, error)) {
      dlghost::logLine(rt::fromUtf8(state().error));
      return DIALOGMGR_ERROR;
    }
    for (Step& s : steps) state().queue.push_back(std::move(s));
    // Exceptions, such as running out of memory, must not cross the C interface and become the
    // error code.
    return 0;
  } catch (...) {
    return DIALOGMGR_ERROR;
  }
}

// Applies the steps at once to the given dialog, without the queue. Steps queued earlier stay
// there unless a step opens a modal dialog, which then draws on them.
int dialogMgr_runScript(MSDialogP db, Utf8CP script, Utf8CP* error) {
  using namespace dlgmgr;
  Dialog* d = dialogOf(db);
  if (!d || !script) return DIALOGMGR_ERROR;
  try {
    std::vector<Step> steps;
    if (!parseAll(script, steps, true, error)) return DIALOGMGR_ERROR;
    bool all = true;
    for (const Step& s : steps) {
      // Looked up again before each step because the previous one may have closed the dialog.
      // Steps left over then make the result an error; a dialog closed by the last step does not.
      if (!dialogOf(db)) {
        all = false;
        break;
      }
      // A refused step does not stop the script: the later ones still run, and the return value
      // tells that at least one failed.
      all &= apply(*d, s);
    }
    return all ? 0 : DIALOGMGR_ERROR;
  } catch (...) {
    return DIALOGMGR_ERROR;
  }
}

// Counts "dialog" headers too, so one block with two steps gives 3.
int dialogMgr_pendingStepCount(void) { return static_cast<int>(dlgmgr::state().queue.size()); }

void dialogMgr_clearScript(void) { dlgmgr::resetScript(); }

}  // extern "C"
