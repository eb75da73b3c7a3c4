// menu: the product menu, the auto-login and auto-start toggles and the menu helpers (menu.h).
#include "MicroStation/Main/menu.h"

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Main/mainInternal.h"
#include "MicroStation/Main/mainTexts.h"
#include "MicroStation/Server/serverConnect.h"
#include "MicroStation/Users/usersLogin.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/dialog/MessageBox.h"
#include "host/input/InputQueue.h"
#include "platform/rt_convert.h"
#include "platform/rt_format.h"
#include "platform/rt_guard.h"
#include "platform/rt_string.h"
#include "platform/win/rt_files.h"
#include "qvConfig/qvConfig.h"
#include "qvMisc/qvMisc.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

using namespace mainInternal;

// The search ids of the three items; nothing sets them (the host menu resource names the items).
unsigned gAutoStartId = 0, gAutoLoginId = 0, gWatermarkToolboxId = 0;

// The task id the plug-in was loaded under, or QUORVEX while none is recorded. It is the name
// looked for in the host's start list.
std::u16string taskId() { return rt::fromUtf8(gSettings.runtime.cTaskIdA[0] ? gSettings.runtime.cTaskIdA : "QUORVEX"); }

bool ask(WCharCP question) {
  return mdlDialog_openMessageBox(DIALOGID_MsgBoxYesNo, question, MessageBoxIconType_Question) == ACTIONBUTTON_YES;
}

// Marks and enables one product menu item in the command window's bar. Without a bar, or when the
// item is not found, nothing happens, so callers need not check that the menu exists. The host
// takes 2 for a marked item and 1 for an unmarked one.
void setMark(unsigned searchId, bool marked, bool enabled) {
  DialogItem* bar = mdlDialog_menuBarGetCmdWinP();
  PulldownMenuP menu = nullptr;
  int entry = -1;
  if (!bar || mdlDialog_menuBarFindItem(&menu, &entry, bar, RTYPE_PulldownMenu, MENU_ProductMenu, searchId) != 0) return;
  mdlDialog_textPDMItemSetMark(menu, entry, marked ? 2 : 1);
  mdlDialog_textPDMItemSetEnabled(menu, entry, enabled);
}

// The menu and entry a button message names: the menu is the message's item, the entry the one
// whose search value the message carries; looked for in the menu bars of the message's dialog,
// then in the command window's.
bool findChosenEntry(DialogItemMessage const& message, PulldownMenuP* menu, int* entry) {
  // A message without an item is taken to come from the product menu.
  const int menuId = message.dialogItemP ? message.dialogItemP->id : MENU_ProductMenu;
  const int searchValue = message.u.button.x;
  std::vector<DialogItem*> bars;
  // The dialog's own bars are collected first, so an entry found there wins over one with the same
  // ids in the command window. The loop ends at the first index that has no item.
  if (message.db)
    for (int i = 0; DialogItem* item = mdlDialog_itemGetByIndex(message.db, i); ++i)
      if (item->type == RTYPE_MenuBar) bars.push_back(item);
  if (DialogItem* commandWindow = mdlDialog_menuBarGetCmdWinP()) bars.push_back(commandWindow);
  for (DialogItem* bar : bars)
    if (mdlDialog_menuBarFindItem(menu, entry, bar, RTYPE_PulldownMenu, menuId, searchValue) == 0) return true;
  return false;
}

}  // namespace

extern "C" {

QV_EXPORT unsigned menu_getAutoStartSearchId(void) { return gAutoStartId; }
QV_EXPORT unsigned menu_getAutoLoginSearchId(void) { return gAutoLoginId; }
QV_EXPORT unsigned menu_getWatermarkToolboxSearchId(void) { return gWatermarkToolboxId; }

// Tells whether the task id is a member of the semicolon list in _USTN_FIRSTDGNFILE, ignoring case
// and surrounding blanks: with the task QUORVEX, "abc; quorvex" gives true. locked and level may
// be null. They stay untouched when the variable is undefined or unreadable, so callers must
// initialise them.
QV_EXPORT bool menu_checkIfAutoStart(bool* locked, int* level) {
  return rt::guarded(false, [&] {
    WString value;
    if (!mdlSystem_isCfgVarDefined(u"_USTN_FIRSTDGNFILE") || mdlSystem_getCfgVar(&value, u"_USTN_FIRSTDGNFILE") != 0)
      return false;
    if (locked) *locked = mdlSystem_isCfgVarLocked(u"_USTN_FIRSTDGNFILE");
    if (level) {
      ConfigurationVariableLevel l = ConfigurationVariableLevel::User;
      mdlSystem_getCfgVarLevel(&l, u"_USTN_FIRSTDGNFILE");
      *level = static_cast<int>(l);
    }
    std::u16string list = value.c_str(), task = taskId();
    // start may equal the size: after "A;" the last pass starts at 2, finds an empty member and no
    // further semicolon, and leaves through the break. Empty members never match.
    for (size_t start = 0; start <= list.size();) {
      size_t end = list.find(u';', start);
      std::u16string member = trimmed(list.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start));
      if (!member.empty() && rt_wcsicmp(member.c_str(), task.c_str()) == 0) return true;
      if (end == std::u16string::npos) break;
      start = end + 1;
    }
    return false;
  });
}

// Brings the three switch items in line with the current settings and configuration. It only reads
// that state, so it can be called again after any change.
QV_EXPORT void dialogMenu_updateQVXMainMenu(void) {
  rt::guarded([&] {
    bool locked = false;
    int level = 0;
    bool listed = menu_checkIfAutoStart(&locked, &level);
    // The item is enabled under the lock and level conditions that menu_toggleAutoStart also
    // checks: a locked variable, or one set at a level above Application, cannot be changed from
    // here.
    setMark(gAutoStartId, listed, !locked && level <= static_cast<int>(ConfigurationVariableLevel::Application));
    setMark(gAutoLoginId, gSettings.login.AutoLogin != 0, configOn(u"_QUORVEX_AUTOLOGIN_USERDEFINED"));
    setMark(gWatermarkToolboxId, gSettings.login.WatermarkToolbox != 0, true);
  });
}

// Takes the product out of both start lists by rebuilding each from its other members and defining
// it at the Application level. With the product between A and B, the list becomes "A;B;". The
// trailing semicolon does no harm, as menu_checkIfAutoStart skips empty members.
QV_EXPORT int menu_removeStartupVars(void) {
  return rt::guarded(kError, [&] {
    int status = kError;
    for (WCharCP name : {u"_USTN_FIRSTDGNFILE", u"_USTN_NEWDGNFILE"}) {
      WChar value[513] = {};
      qvConfig_getString(name, value, 512);
      std::u16string list = value, kept;
      for (size_t start = 0; start <= list.size();) {
        size_t end = list.find(u';', start);
        std::u16string member = list.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start);
        // Blanks around a member are ignored here as in menu_checkIfAutoStart, so that a listed
        // product is always taken out.
        if (!member.empty() && rt_wcsicmp(trimmed(member).c_str(), mainTexts::kProductName) != 0) kept += member + u";";
        if (end == std::u16string::npos) break;
        start = end + 1;
      }
      status = mdlSystem_defineCfgVar(name, kept.c_str(), ConfigurationVariableLevel::Application);
    }
    return status;
  });
}

// Switches the automatic log-in after a question. A user must be logged in first, so the connect
// dialog is offered and the command ends if that brings no log-in. Where the configuration does
// not leave the choice to the user, the setting stays and a message says so.
QV_EXPORT void menu_toggleAutoLogin(WCharCP) {
  rt::guarded([&] {
    if (!loginDialog_loggedIn()) {
      (void)server_openConnectDialog();  // the log-in is checked next
      if (!loginDialog_loggedIn()) return;
    }
    if (configOn(u"_QUORVEX_AUTOLOGIN_USERDEFINED")) {
      // Only the value 1 counts as on; any other value is offered to be switched on and becomes 1.
      if (ask(gSettings.login.AutoLogin == 1 ? mainTexts::kAskAutoLoginOff : mainTexts::kAskAutoLoginOn))
        gSettings.login.AutoLogin = gSettings.login.AutoLogin == 1 ? 0 : 1;
      // The mark is set again even after a "no", so it always shows the stored setting.
      setMark(gAutoLoginId, gSettings.login.AutoLogin == 1, true);
      return;
    }
    std::u16string text = mainTexts::kAutoLoginDisabled;
    // Only an administrator is also told which variable opens the choice. The joined text is cut
    // to 512 characters.
    if (gSettings.currentUser.ulPrivileges & USERPRIV_Administrator) {
      WChar more[512] = {};
      rt_snwprintf(more, 512, mainTexts::kAutoLoginModify, u"_QUORVEX_AUTOLOGIN_USERDEFINED");
      text += u"\n\n";
      text += more;
      if (text.size() > 512) text.resize(512);
    }
    mdlDialog_openMessageBox(DIALOGID_MsgBoxLarge, text.c_str(), MessageBoxIconType_Critical);
  });
}

// Switches the automatic start through two things: the switch file, which is written to turn it
// off and removed to turn it on, and the host's start list. An argument beginning with Q or q runs
// quietly, but only for turning off and for refusals; turning on still asks and confirms.
QV_EXPORT void menu_toggleAutoStart(WCharCP unparsed) {
  rt::guarded([&] {
    const bool quiet = unparsed && (unparsed[0] == u'Q' || unparsed[0] == u'q');
    bool locked = false;
    int level = 0;
    bool listed = menu_checkIfAutoStart(&locked, &level);
    if (locked || level > static_cast<int>(ConfigurationVariableLevel::Application) ||
        !mdlSystem_isCfgVarDefined(u"QUORVEX_CLIENT_DIR")) {
      if (!quiet) {
        WChar text[1024] = {};
        if (locked)
          rt_snwprintf(text, 1024, u"%s", mainTexts::kAutoStartLocked);
        else
          rt_snwprintf(text, 1024, mainTexts::kAutoStartLevel,
                       qvConfig_getConfigLevelName(static_cast<ConfigurationVariableLevel>(level)));
        mdlDialog_openMessageBox(DIALOGID_MsgBoxLarge, text, MessageBoxIconType_Information);
      }
      return;
    }
    WChar fallback[512] = {};
    rt_snwprintf(fallback, 512, mainTexts::kStartupSwitchDefault, u"QUORVEX_CURRENT_CAD_PLATFORM");
    // The default is defined only when nothing else names the switch file, so a configured path
    // wins.
    if (!mdlSystem_isCfgVarDefined(u"QUORVEX_STARTUP_FILE"))
      mdlSystem_defineCfgVar(u"QUORVEX_STARTUP_FILE", fallback, ConfigurationVariableLevel::User);
    WChar switchFile[512] = {};
    if (qvConfig_getAndExpandN(switchFile, u"QUORVEX_STARTUP_FILE", 511) != 0 || !switchFile[0]) return;
    if (listed) {
      if (!quiet && !ask(mainTexts::kAskAutoStartOff)) return;
      std::ofstream out(rt::osPath(switchFile), std::ios::binary | std::ios::trunc);
      out << mainTexts::kAutoStartSwitchLine << "\r\n";
      // Closing flushes the line, so a failed write shows in the stream state tested next. The
      // mark and the start lists change only after the file is written; otherwise the product
      // stays listed.
      out.close();
      if (!out) return;
      setMark(gAutoStartId, false, true);
      menu_removeStartupVars();
      if (!quiet) {
        WChar text[512] = {};
        rt_snwprintf(text, 512, mainTexts::kManualLoading, taskId().c_str());
        mdlDialog_openMessageBox(DIALOGID_MsgBox, text, MessageBoxIconType_Information);
      }
      return;
    }
    if (!ask(mainTexts::kAskAutoStartOn)) return;
    rt_wremove(switchFile);
    setMark(gAutoStartId, true, true);
    mdlDialog_openMessageBox(DIALOGID_MsgBoxLarge, mainTexts::kAutoStartOn, MessageBoxIconType_Information);
    WChar value[512] = {};
    if (qvConfig_getString(u"_USTN_FIRSTDGNFILE", value, 511) != 0) return;
    // "A" becomes "A;QUORVEX". An empty value gives a leading semicolon, whose empty member the
    // list readers skip.
    std::u16string list = std::u16string(value) + u";QUORVEX";
    mdlSystem_defineCfgVar(u"_USTN_FIRSTDGNFILE", list.c_str(), ConfigurationVariableLevel::Application);
  });
}

// Queues each semicolon-separated part as a key-in of its own and returns how many were sent.
// Empty parts are skipped and blanks are kept; a null text sends nothing and gives 0.
QV_EXPORT int menu_sendItemKeyins(WCharCP text) {
  return rt::guarded(0, [&] {
    std::u16string all = text ? text : u"";
    int sent = 0;
    for (size_t start = 0; start < all.size();) {
      size_t end = all.find(u';', start);
      std::u16string part = all.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start);
      if (!part.empty()) {
        // A part whose second character is a comma is sent with 0, any other with 1. "e,one;two;"
        // thus sends "e,one" with 0 and "two" with 1, and returns 2.
        const bool literal = !(part.size() > 1 && part[1] == u',');
        // Each part goes to the end of the queue, which keeps the written order.
        mdlInput_sendKeyin(part.c_str(), literal ? 1 : 0, INPUTQ_END, nullptr);
        ++sent;
      }
      if (end == std::u16string::npos) break;
      start = end + 1;
    }
    return sent;
  });
}

// Runs the chosen entry: findChosenEntry locates it from the message, and its label goes to
// menu_sendItemKeyins. Messages other than a button are handed back as not understood.
QV_EXPORT void menuHooks_pulldownButton(DialogItemMessage* message) {
  rt::guarded([&] {
    if (!message) return;
    if (message->messageType != DITEM_MESSAGE_BUTTON) {
      message->msgUnderstood = false;
      return;
    }
    // The chosen entry of the menu that sent the message. The host's menu entries carry no key-in
    // text of their own: the entry's label is the key-in text a product menu item runs.
    PulldownMenuP menu = nullptr;
    int entry = -1;
    if (!findChosenEntry(*message, &menu, &entry)) return;
    DialogMgrMenuEntry info{};
    // An entry without a label, such as a separator, has nothing to run.
    if (!dialogMgr_pdmEntry(menu, entry, &info) || !info.label || !info.label[0]) return;
    menu_sendItemKeyins(info.label);
  });
}

// No menu can be added to a host menu bar yet (the dialog manager builds its bars from their
// definitions only): null, which the drafting menus take as "no menu" and skip.
QV_EXPORT PulldownMenuP dialog_insertMainMenu(DialogItem*, int, int, WCharCP) { return nullptr; }
// Inserts nothing: it returns the menu already in the command window's bar under this id.
QV_EXPORT PulldownMenuP menu_insertMainMenu(int menuId, WCharCP) { return menu_findMainMenu(menuId); }

QV_EXPORT PulldownMenuP menu_findMainMenu(int menuId) {
  DialogItem* bar = mdlDialog_menuBarGetCmdWinP();
  return bar ? mdlDialog_menuBarFindMenu(bar, RTYPE_PulldownMenu, menuId) : nullptr;
}

// Adds an item, or a separator when the label is "-", and returns 0 or kError. Position -1
// appends; anything lower is refused, as is a null menu. The two unnamed parameters are ignored.
QV_EXPORT int dialogMenu_insertMenuItem(PulldownMenuP menu, int position, WCharCP label, int mark, int,
                              unsigned long long, int searchId, bool enabled) {
  return rt::guarded(kError, [&]() -> int {
    if (!menu || position < -1) return kError;
    const bool separator = label && std::u16string_view(label) == u"-";
    if (mdlDialog_textPDMItemInsert(menu, position, separator ? nullptr : label, searchId, 0) != 0) return kError;
    // The mark and enable calls need a real index. After appending to five entries the count is 6,
    // so the new item is at 5.
    int index = position < 0 ? dialogMgr_pdmEntryCount(menu) - 1 : position;
    if (!separator) {
      if (mark) mdlDialog_textPDMItemSetMark(menu, index, 2);
      mdlDialog_textPDMItemSetEnabled(menu, index, enabled);
    }
    return 0;
  });
}

// The entry gets search id 0 and carries the id of the submenu it opens.
QV_EXPORT int dialog_insertSubMenu(PulldownMenuP menu, int position, WCharCP label, int subMenuId, int) {
  if (!menu) return kError;
  return mdlDialog_textPDMItemInsert(menu, position, label, 0, subMenuId) == 0 ? 0 : kError;
}

// The product menu comes from the host's menu resource; there is no menu to take out of the bar
// here. The least form the frame's README names.
QV_EXPORT void menu_removeMainMenu(void) {}

}  // extern "C"
