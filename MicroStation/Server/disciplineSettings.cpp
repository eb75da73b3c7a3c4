// disciplineSettings: the settings of a discipline (dialog 59) opened from the manager, the
// storage conversion when its storage type was changed, its hooks and focus help, and the
// commands that open the discipline's configuration file, folder and File DSN (see
// disciplineDialog.h).
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "MicroStation/Common/mainCommandNumber.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/userProfile.h"
#include "MicroStation/Dialog/dialog.h"
#include "MicroStation/Server/disciplineAdmin.h"
#include "MicroStation/Server/disciplineConvert.h"
#include "MicroStation/Server/disciplineDialog.h"
#include "MicroStation/Server/disciplineManage.h"
#include "MicroStation/Server/disciplineManager.h"
#include "MicroStation/Server/disciplines.h"
#include "MicroStation/Server/serverConfig.h"
#include "MicroStation/Server/serverConnect.h"
#include "MicroStation/Server/serverMessages.h"
#include "MicroStation/Server/serverPaths.h"
#include "MicroStation/Server/serverText.h"
#include "MicroStation/Common/loginState.h"
#include "errorMsg/errorMsg.h"
#include "host/dgn/StandardUnits.h"
#include "host/dialog/MessageBox.h"
#include "host/input/InputQueue.h"
#include "host/stringlist/StringList.h"
#include "host/text/HostStrings.h"
#include "platform/rt_copy.h"
#include "platform/rt_guard.h"
#include "platform/rt_number.h"
#include "platform/rt_trim.h"
#include "platform/rt_string.h"
#include "platform/rt_wholefile.h"
#include "platform/win/win_files.h"
#include "qvConfig/qvConfig.h"
#include "qvDialog/qvDialog.h"
#include "qvDialog/qvDialogItem.h"
#include "qvFile/qvFile.h"
#include "qvFile/qvFileCad.h"
#include "qvMisc/qvMisc.h"
#include "qvStatus/qvStatus.h"
#include "qvStringList/qvStringList.h"

using qv::kError;

namespace {

using serverText::narrow;
using serverText::wide;

constexpr int kAdministrationDialog = 23;

// The storage type the settings dialog started with.
int gStartingStorage = -1;

// A plain test with no log-in offered, unlike server_requireAdministrator. The log-in is tested
// first, because the privileges mean something only for a logged-in user.
bool isAdministrator() {
  return loginDialog_loggedIn() && (gSettings.currentUser.ulPrivileges & USERPRIV_Administrator) != 0;
}

// Closes the modal dialog with an action.
void closeWith(MSDialogP db, int action) {
  // The action must be set before the close is queued: mdlDialog_openModal hands the last action
  // back to its caller, and cmd_0x03150a00 decides on the conversion by it.
  mdlDialog_lastActionTypeSet(db, action);
  mdlDialog_closeCommandQueue(db);
}

// The File DSNs a ';'-list of folders and patterns finds, with their folders.
std::vector<std::u16string> fileDsns(const std::u16string& list) {
  std::vector<std::u16string> out;
  StringListP files = nullptr;
  if (!list.empty() && qvFileList_fromStringExt(&files, list.c_str(), QVFILE_FIND_Files, true, true) >= 0 && files)
    for (int i = 0, n = mdlStringList_size(files); i < n; ++i) {
      WCharCP text = nullptr;
      if (mdlStringList_getMember(&text, nullptr, files, i) == 0 && text && *text) out.push_back(text);
    }
  // The list is freed even after a failed search if one was allocated. The texts were copied into
  // out, so none of them points into it.
  if (files) mdlStringList_destroy(files);
  return out;
}

std::u16string disciplinesFolder() { return disciplines_getFolder() ? disciplines_getFolder() : u""; }
std::u16string recordName() { return wide(disciplineDialog_getRecord()->name); }
// Worked out from the record's current name on each call, so the name must be stored before this
// is used; for Roads it ends in \Roads.cfg.
std::u16string recordConfigFile() { return serverPaths::join(disciplinesFolder(), recordName() + u".cfg"); }

void queue(unsigned command, const std::u16string& argument, bool atFront = false) {
  mdlDialog_cmdNumberQueue(atFront, mainCommandNumber(command), narrow(argument).c_str(), 1);
}

void enable(MSDialogP db, int id, bool on) { qvDialog_itemEnable(db, id, RTYPE_PushButton, on); }

// The buttons of dialog 59 by the storage radio buttons: the database buttons while Database stays
// chosen, the table files while a native type stays chosen, OK once the type has changed.
void storageButtons(MSDialogP db) {
  const int storage = disciplineDialog_getRecord()->storageType;
  // With Database as the start type and still chosen, 34456 and 34137 are on, 34457 and 34454 off.
  // Choosing a native type turns the first three off and 34454 on; going back to Database restores
  // the first state.
  const bool same = storage == gStartingStorage;
  enable(db, 34456, same && storage == DISCIPLINEDIALOG_StoredInDatabase);
  enable(db, 34137, same && storage == DISCIPLINEDIALOG_StoredInDatabase);
  enable(db, 34457, same && storage != DISCIPLINEDIALOG_StoredInDatabase);
  enable(db, 34454, !same);
}

// ---- the settings pages (state only) ----

enum : int {
  kLockDatabase = 35053, kLockedName = 36722, kLockedList = 36922, kLockedAdd = 34491, kLockedRemove = 34493,
  kReportName = 36809, kReportList = 36923, kReportAdd = 34494, kReportRemove = 34495,
  kUseBorder = 35280, kPlaceReference = 35291, kPlaceCell = 35292, kBorderFile = 36806, kBorderCell = 38038,
  kScaleFixed = 35293, kScaleUser = 35294, kScaleAttachment = 35352, kScale = 38654, kScaleName = 36817,
  kUnitSystem = 37179, kMasterUnit = 38041, kSubUnit = 38042, kMasterLabel = 36810, kSubLabel = 36811,
  kSubPerMaster = 36812, kUorPerSub = 36813,
  kSingleOrigin = 35355, kOriginPlacement = 37181, kOriginX = 36814, kOriginY = 36815, kOriginZ = 36816,
  kRequireWorkspace = 35360, kRequireUser = 42432, kRequireProject = 42433, kRequireInterface = 42434,
  kCheckAtLogin = 42435, kWorkspaceUser = 38029, kWorkspaceProject = 38030, kWorkspaceInterface = 38031,
};

RawItemHdr* rawItem(MSDialogP db, UInt32 type, int id) {
  DialogItem* item = db ? mdlDialog_itemGetByTypeAndId(db, type, id, 0) : nullptr;
  return item ? item->rawItemP : nullptr;
}

bool hasSelection(MSDialogP db, int list) {
  RawItemHdr* raw = rawItem(db, RTYPE_ListBox, list);
  BoolInt found = false;
  int row = -1, col = -1;
  return raw && mdlDialog_listBoxGetNextSelection(&found, &row, &col, raw) == 0 && found && row >= 0;
}

// Each page's items follow its switch: the locked list with its toggle, the border's items with
// theirs (the scale only for User defined, From Attachment only for a reference file), the origin
// with a single origin, each workspace name with its own requirement.
void pageStates(MSDialogP db) {
  const DisciplineDialogRecord* r = disciplineDialog_getRecord();
  const bool lock = r->lockDatabase != 0, border = r->useBorder != 0, origin = r->singleOrigin != 0,
             ws = r->requireWorkspace != 0;
  // The whole table is worked out from the record on each call, so a dependent item cannot keep a
  // state from an earlier switch. With useBorder on, borderPlacement 1 and scaleMode 1, the border
  // items are enabled and kScale too, but kScaleAttachment is not; with useBorder off the border
  // items are off whatever the other values are. The Add buttons also need a name, the Remove
  // buttons a selected row.
  const struct {
    int id;
    UInt32 type;
    bool on;
  } states[] = {
      {kLockedName, RTYPE_Text, lock},
      {kLockedList, RTYPE_ListBox, lock},
      {kLockedAdd, RTYPE_PushButton, lock && r->lockedDatabase[0]},
      {kLockedRemove, RTYPE_PushButton, lock && hasSelection(db, kLockedList)},
      {kReportAdd, RTYPE_PushButton, r->reportDatabase[0] != 0},
      {kReportRemove, RTYPE_PushButton, hasSelection(db, kReportList)},
      {kPlaceReference, RTYPE_RadioButton, border},
      {kPlaceCell, RTYPE_RadioButton, border},
      {kBorderFile, RTYPE_Text, border},
      {kBorderCell, RTYPE_ComboBox, border},
      {kScaleFixed, RTYPE_RadioButton, border},
      {kScaleUser, RTYPE_RadioButton, border},
      {kScaleAttachment, RTYPE_RadioButton, border && r->borderPlacement == 0},
      {kScale, RTYPE_Text, border && r->scaleMode == 1},
      {kScaleName, RTYPE_Text, border},
      {kOriginPlacement, RTYPE_OptionButton, origin},
      {kOriginX, RTYPE_Text, origin},
      {kOriginY, RTYPE_Text, origin},
      {kOriginZ, RTYPE_Text, origin},
      {kRequireUser, RTYPE_ToggleButton, ws},
      {kRequireProject, RTYPE_ToggleButton, ws},
      {kRequireInterface, RTYPE_ToggleButton, ws},
      {kCheckAtLogin, RTYPE_ToggleButton, ws},
      {kWorkspaceUser, RTYPE_ComboBox, ws && r->requireUser},
      {kWorkspaceProject, RTYPE_ComboBox, ws && r->requireProject},
      {kWorkspaceInterface, RTYPE_ComboBox, ws && r->requireInterface},
  };
  for (const auto& s : states) qvDialog_itemEnable(db, s.id, s.type, s.on);
}

// ---- the settings pages stored ----
//
// The pages live in the discipline's configuration file "<disciplines folder>\<name>.cfg", which
// the log-in processes: one block of configuration variables between kSettingsBlockBegin and
// kSettingsBlockEnd in the host's configuration-file syntax (8-bit text, CR LF), one variable a
// value (kPageValues, then the two lists). A save rewrites the file in one step (a temporary file
// renamed over it) with the block replaced, or added at the end; every other line stays as it
// was. Opening the dialog reads the block back over the defaults. The pages are saved only after
// one of them changed (gPagesChanged, cleared when the dialog opens and after a save).

enum class PageKind { Flag, Int, Real, Text };
// One table entry describes where a value lives in the record and how it is written, so pageText,
// setPageText, loadPages and storePages need no code of their own for a single setting.
struct PageValue {
  const char* name;  // after kSettingsVariablePrefix
  PageKind kind;
  size_t offset;  // in the record
  size_t size;    // bytes of a text buffer
};
// sizeof is the whole buffer for a text member, which bounds reading and writing it; for the other
// kinds pageText and setPageText do not use the size. The kind must match the member's C++ type,
// since the bytes are read as that type.
#define QV_PAGE_VALUE(name, kind, member) \
  PageValue { name, PageKind::kind, offsetof(DisciplineDialogRecord, member), sizeof(DisciplineDialogRecord::member) }
// Entries are written to the file in this order and looked up by name when read. A renamed entry
// would no longer match what existing files hold: loadPages would skip the stored value, the
// default would stay and the next save would write that default. The three ORIGIN entries address
// the elements of the one origin array, a double apart.
constexpr PageValue kPageValues[] = {
    QV_PAGE_VALUE("LOCK_DATABASE", Flag, lockDatabase),
    QV_PAGE_VALUE("LOCKED_DATABASE", Text, lockedDatabase),
    QV_PAGE_VALUE("REPORT_DATABASE", Text, reportDatabase),
    QV_PAGE_VALUE("USE_BORDER", Flag, useBorder),
    QV_PAGE_VALUE("BORDER_PLACEMENT", Int, borderPlacement),
    QV_PAGE_VALUE("BORDER_FILE", Text, borderFile),
    QV_PAGE_VALUE("BORDER_CELL", Text, borderCell),
    QV_PAGE_VALUE("SCALE_MODE", Int, scaleMode),
    QV_PAGE_VALUE("SCALE", Real, scale),
    QV_PAGE_VALUE("SCALE_NAME", Text, scaleName),
    QV_PAGE_VALUE("UNIT_SYSTEM", Int, unitSystem),
    QV_PAGE_VALUE("MASTER_UNIT", Text, masterUnit),
    QV_PAGE_VALUE("SUB_UNIT", Text, subUnit),
    QV_PAGE_VALUE("MASTER_LABEL", Text, masterLabel),
    QV_PAGE_VALUE("SUB_LABEL", Text, subLabel),
    QV_PAGE_VALUE("SUB_PER_MASTER", Real, subPerMaster),
    QV_PAGE_VALUE("UOR_PER_SUB", Real, uorPerSub),
    QV_PAGE_VALUE("SINGLE_ORIGIN", Flag, singleOrigin),
    QV_PAGE_VALUE("ORIGIN_PLACEMENT", Int, originPlacement),
    PageValue{"ORIGIN_X", PageKind::Real, offsetof(DisciplineDialogRecord, origin), sizeof(double)},
    PageValue{"ORIGIN_Y", PageKind::Real, offsetof(DisciplineDialogRecord, origin) + sizeof(double), sizeof(double)},
    PageValue{"ORIGIN_Z", PageKind::Real, offsetof(DisciplineDialogRecord, origin) + 2 * sizeof(double),
              sizeof(double)},
    QV_PAGE_VALUE("REQUIRE_WORKSPACE", Flag, requireWorkspace),
    QV_PAGE_VALUE("REQUIRE_USER", Flag, requireUser),
    QV_PAGE_VALUE("REQUIRE_PROJECT", Flag, requireProject),
    QV_PAGE_VALUE("REQUIRE_INTERFACE", Flag, requireInterface),
    QV_PAGE_VALUE("CHECK_AT_LOGIN", Flag, checkAtLogin),
    QV_PAGE_VALUE("WORKSPACE_USER", Text, workspaceUser),
    QV_PAGE_VALUE("WORKSPACE_PROJECT", Text, workspaceProject),
    QV_PAGE_VALUE("WORKSPACE_INTERFACE", Text, workspaceInterface),
};
#undef QV_PAGE_VALUE
// The two lists of the pages (';' between their names).
struct PageList {
  const char* name;
  int listBox;
};
constexpr PageList kPageLists[] = {{"LOCKED_LIST", kLockedList}, {"REPORT_LIST", kReportList}};

bool gPagesChanged = false;
// The lists as the file held them when the dialog opened; the list boxes start with them.
std::vector<std::u16string> gLoadedLists[std::size(kPageLists)];

std::string pageText(const DisciplineDialogRecord& r, const PageValue& v) {
  const char* at = reinterpret_cast<const char*>(&r) + v.offset;
  switch (v.kind) {
    case PageKind::Flag:
      return std::to_string(int(*reinterpret_cast<const unsigned char*>(at)));
    case PageKind::Int: {
      int n = 0;
      std::memcpy(&n, at, sizeof n);
      return std::to_string(n);
    }
    case PageKind::Real: {
      double d = 0;
      std::memcpy(&d, at, sizeof d);
      return rt::formatShortest(d);
    }
    case PageKind::Text: {
      // strnlen stops at the end of the buffer, so a text that fills it without a null is not read
      // past. Line breaks become spaces because each variable takes one line: A, line feed, B is
      // stored as A B, where a real break would put B on a line of its own in the configuration.
      std::string text(at, strnlen(at, v.size));
      std::replace_if(
          text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
      return text;
    }
  }
  return {};
}

void setPageText(DisciplineDialogRecord& r, const PageValue& v, const std::string& text) {
  char* at = reinterpret_cast<char*>(&r) + v.offset;
  switch (v.kind) {
    case PageKind::Flag:
      *reinterpret_cast<unsigned char*>(at) = rt::parseLeadingInt(text) != 0;
      break;
    case PageKind::Int: {
      const int n = int(rt::parseLeadingInt(text));
      std::memcpy(at, &n, sizeof n);
      break;
    }
    case PageKind::Real: {
      double d = 0;
      // Text that is no number leaves the value from disciplineDialog_resetPages in place.
      if (rt::parseDouble(text, d)) std::memcpy(at, &d, sizeof d);
      break;
    }
    case PageKind::Text: {
      // Longer text is cut to leave room for the null: a 64-byte buffer takes 63 bytes of it.
      const size_t n = std::min(text.size(), v.size - 1);
      std::memcpy(at, text.data(), n);
      at[n] = 0;
      break;
    }
  }
}

// The file's lines without their line ends.
std::vector<std::string> fileLines(const std::string& text) {
  // a, CR LF, b gives a and b. An empty line in the middle is kept, while a line end at the very
  // end adds no empty line. The loop stops at the text's size, so empty text gives no lines. The
  // kind of line end is lost, so storePages writes CR LF for the lines it keeps, whatever they
  // had.
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

std::vector<std::u16string> listBoxNames(MSDialogP db, int listBox) {
  std::vector<std::u16string> names;
  RawItemHdr* raw = rawItem(db, RTYPE_ListBox, listBox);
  StringListP members = raw ? mdlDialog_listBoxGetStrListP(raw) : nullptr;
  for (int k = 0, n = members ? mdlStringList_size(members) : 0; k < n; ++k) {
    WCharCP member = nullptr;
    if (mdlStringList_getMember(&member, nullptr, members, k) == 0 && member) names.push_back(member);
  }
  return names;
}

// Reads the stored pages of the file into the record and the lists (a file without the block, or
// none, leaves the defaults).
void loadPages(const std::u16string& file) {
  // Cleared before the file is read, so a discipline without a file does not show the lists of the
  // one opened before.
  for (auto& list : gLoadedLists) list.clear();
  std::string text;
  if (rt::readWholeFile(file, text) != RT_WHOLEFILE_OK) return;
  DisciplineDialogRecord* r = disciplineDialog_getRecord();
  const std::string prefix = serverMessages::kSettingsVariablePrefix;
  bool inBlock = false;
  for (const std::string& line : fileLines(text)) {
    // The markers must match the whole line, without extra blanks. Variables outside the block are
    // ignored even if they carry the prefix.
    if (line == serverMessages::kSettingsBlockBegin)
      inBlock = true;
    else if (line == serverMessages::kSettingsBlockEnd)
      inBlock = false;
    // The first = separates name and value, so a value may contain more of them: in X = a=b the
    // value is a=b. Blanks around both are trimmed.
    const size_t eq = line.find('=');
    if (!inBlock || eq == std::string::npos) continue;
    const std::string name(rt::trimmed(std::string_view(line).substr(0, eq))),
        value(rt::trimmed(std::string_view(line).substr(eq + 1)));
    if (name.rfind(prefix, 0) != 0) continue;
    const std::string key = name.substr(prefix.size());
    // A key that is repeated in the block sets its value again, so the last one counts; for the
    // lists below the members add up instead. An unknown key is ignored, and the next save drops
    // it.
    for (const PageValue& v : kPageValues)
      if (key == v.name) setPageText(*r, v, value);
    for (size_t i = 0; i < std::size(kPageLists); ++i)
      if (key == kPageLists[i].name)
        for (size_t at = 0; at <= value.size();) {
          // min turns a missing ';' into the end of the value. For A; B; the steps take A, then B
          // without its blank, then an empty rest that is skipped; at then passes the size and the
          // loop ends.
          const size_t semicolon = std::min(value.find(';', at), value.size());
          if (const std::string member(rt::trimmed(std::string_view(value).substr(at, semicolon - at))); !member.empty())
            gLoadedLists[i].push_back(wide(member.c_str()));
          at = semicolon + 1;
        }
  }
}

// The file with the block of the open dialog's pages in place of the old one. 0, or the reason's
// text id when the file cannot be read or written.
WCharCP storePages(const std::u16string& file, MSDialogP db) {
  std::string text;
  const int read = rt::readWholeFile(file, text);
  // A missing file is fine and is created with just the block. Any other read error stops here:
  // writing on would replace the user's configuration with a text that could not be read in full.
  if (read != RT_WHOLEFILE_OK && read != RT_WHOLEFILE_NOT_FOUND) return serverMessages::kSettingsSaveUnreadable;
  std::string out;
  // Lines outside the block are copied in their order, the old block and its markers are dropped,
  // and the new block goes after them. A block from the middle of the file therefore moves to the
  // end, where its settings follow the other lines.
  bool inBlock = false;
  for (const std::string& line : fileLines(text)) {
    if (line == serverMessages::kSettingsBlockBegin)
      inBlock = true;
    else if (!inBlock)
      out += line + "\r\n";
    else if (line == serverMessages::kSettingsBlockEnd)
      inBlock = false;
  }
  const DisciplineDialogRecord* r = disciplineDialog_getRecord();
  const std::string prefix = serverMessages::kSettingsVariablePrefix;
  out += std::string(serverMessages::kSettingsBlockBegin) + "\r\n";
  for (const PageValue& v : kPageValues) out += prefix + v.name + " = " + pageText(*r, v) + "\r\n";
  // The lists are read from the list boxes of the open dialog, not from gLoadedLists, which holds
  // the state at opening; db must therefore still be the open dialog. Names are joined with ';'
  // and no blank, as in A;B, and an empty list is written with an empty value.
  for (const PageList& l : kPageLists) {
    std::string joined;
    for (const std::u16string& member : listBoxNames(db, l.listBox))
      joined += (joined.empty() ? "" : ";") + narrow(member);
    out += prefix + l.name + " = " + joined + "\r\n";
  }
  out += std::string(serverMessages::kSettingsBlockEnd) + "\r\n";
  if (win_writeFileReplacing(file.c_str(), out.data(), out.size()) != 0) return serverMessages::kSettingsSaveUnwritable;
  return nullptr;
}

// A list box's string list: the name added once, or the selected row removed.
void editList(MSDialogP db, int list, const char* name, bool add) {
  RawItemHdr* raw = rawItem(db, RTYPE_ListBox, list);
  StringListP members = raw ? mdlDialog_listBoxGetStrListP(raw) : nullptr;
  if (!members) return;
  if (add) {
    const std::u16string text = wide(name);
    if (text.empty()) return;
    // The comparison ignores case, so ROADS is not added beside Roads.
    for (int k = 0, n = mdlStringList_size(members); k < n; ++k) {
      WCharCP member = nullptr;
      if (mdlStringList_getMember(&member, nullptr, members, k) == 0 && member && rt_wcsicmp(member, text.c_str()) == 0)
        return;
    }
    int at = -1;
    if (mdlStringList_insertMember(&at, members, -1, 1) == 0) mdlStringList_setMember(members, at, text.c_str(), nullptr);
  } else {
    BoolInt found = false;
    int row = -1, col = -1;
    if (mdlDialog_listBoxGetNextSelection(&found, &row, &col, raw) != 0 || !found || row < 0) return;
    mdlStringList_deleteMember(members, row, 1);
  }
  mdlDialog_listBoxNRowsChanged(raw);
}

// The unit pickers list the host's standard units by name.
ListModelP unitModel() {
  // Each call makes a new model, so the two unit pickers do not share one and each can destroy its
  // own when the item goes.
  ListModelP model = mdlListModel_create(1);
  for (const dgnUnits::StandardUnit& u : dgnUnits::kStandardUnits) {
    ListRowP row = mdlListRow_create(model);
    mdlListCell_setStringValue(mdlListRow_getCellAtIndex(row, 0), u.name, false);
    mdlListModel_addRow(model, row);
  }
  return model;
}

// The chosen unit's label into the record (63 characters at most).
void unitLabel(MSDialogP db, const char* unitName, char* label, int labelItem) {
  // A name that is not among the standard units changes nothing, so the label in the record stays.
  // label needs room for 64 bytes: strncpy writes up to 63 and the null is set after them, as
  // strncpy does not add one to a longer text.
  if (const dgnUnits::StandardUnit* u = dgnUnits::findStandardUnit(wide(unitName).c_str())) {
    std::strncpy(label, narrow(u->label).c_str(), 63);
    label[63] = 0;
    if (RawItemHdr* raw = rawItem(db, RTYPE_Text, labelItem)) mdlDialog_rItemSynch(raw);
  }
}

bool pageItem(DialogItemMessage* m);

// A page changed: the discipline has changes to save (OK and the question on Cancel follow).
void pagesChanged(MSDialogP db) {
  // The two flags differ: gPagesChanged makes disciplineFile_saveChanges write the file, while
  // changed enables OK and brings up the question on Cancel. A new storage type sets just changed,
  // so it alone writes no page block.
  gPagesChanged = true;
  disciplineDialog_getRecord()->changed = 1;
  pageStates(db);
  disciplineDialog_update(db);
}

WCharCP focusHelp(int item) {
  for (const serverMessages::FocusHelp& h : serverMessages::kDisciplineFocusHelp)
    if (h.item == item) return h.text;
  return serverMessages::kUnknownItem;
}

// The storage conversion after the settings dialog closed with a changed storage type.
void convert(const std::u16string& name, int row) {
  DisciplineDialogRecord* r = disciplineDialog_getRecord();
  WChar folder[1024] = {};
  if (disciplines_getActiveDir(folder, disciplinesFolder().c_str(), name.c_str()) != 0) return;
  // storageType already holds the newly chosen type here, so it names the target of the
  // conversion, not the source. The two questions below take name and folder in opposite order.
  const bool toNative = r->storageType != DISCIPLINEDIALOG_StoredInDatabase;
  const int answer = toNative ? qvDialog_openMessageBoxV(DIALOGID_MsgBoxOKCancel, MessageBoxIconType_Question,
                                                         serverMessages::kConvertToNativeQuestion, name.c_str(), folder)
                              : qvDialog_openMessageBoxV(DIALOGID_MsgBoxOKCancel, MessageBoxIconType_Question,
                                                         serverMessages::kConvertToDatabaseQuestion, folder, name.c_str());
  if (answer != ACTIONBUTTON_OK) return;
  const std::u16string list = r->fileDsnList ? r->fileDsnList : u"";
  const int status = toNative ? disciplineConvert_fromDatabase(name.c_str(), list.c_str(), folder)
                              : disciplineConvert_toDatabase(name.c_str(), list.c_str(), folder);
  // Every failure is one: a driver's or a file's error is no completed conversion.
  if (status != 0)
    qvDialog_openMessageBoxV(DIALOGID_MsgBox, MessageBoxIconType_Warning, serverMessages::kConvertFailed, name.c_str());
  else if (toNative)
    qvDialog_openMessageBoxV(DIALOGID_MsgBox, MessageBoxIconType_Information, serverMessages::kConvertedToNative, name.c_str());
  else
    qvDialog_openMessageBoxV(DIALOGID_MsgBox, MessageBoxIconType_Information, serverMessages::kConvertedToDatabase,
                             recordName().c_str());
  // Runs after success and failure alike: the manager is closed if it is open, and the
  // administration dialog is opened with the same row chosen in its list.
  if (MSDialogP manager = disciplineDialog_getManagerDialogP()) mdlDialog_closeDialog(manager);
  MSDialogP admin = mdlDialog_open(nullptr, kAdministrationDialog);
  DialogItem* item = admin ? mdlDialog_itemGetByTypeAndId(admin, RTYPE_ListBox, DISCIPLINEMANAGER_List, 0) : nullptr;
  // The row was taken before the conversion, and the list in the dialog just opened may be
  // shorter, so it is checked against the new row count.
  if (item && row >= 0 && row < mdlListModel_getRowCount(mdlDialog_listBoxGetListModelP(item->rawItemP))) {
    mdlDialog_listBoxSelectCells(item->rawItemP, row, row, 0, 0, true, false);
    mdlDialog_listBoxSetTopRow(item->rawItemP, row);
  }
}

// The settings pages' messages; false for a message they leave to the host.
bool pageItem(DialogItemMessage* m) {
  DisciplineDialogRecord* r = disciplineDialog_getRecord();
  const int id = m->dialogItemP->id;
  RawItemHdr* raw = m->dialogItemP->rawItemP;
  switch (m->messageType) {
    case DITEM_MESSAGE_CREATE:
      // The list boxes start with the names loadPages left in gLoadedLists, so the file must be
      // read before the dialog opens. 36924 has no entry in kPageLists and starts empty.
      if (id == kLockedList || id == kReportList || id == 36924) {
        StringListP members = mdlStringList_create(0, 0);
        for (size_t i = 0; i < std::size(kPageLists); ++i)
          if (id == kPageLists[i].listBox)
            for (const std::u16string& name : gLoadedLists[i]) {
              int at = -1;
              if (mdlStringList_insertMember(&at, members, -1, 1) == 0)
                mdlStringList_setMember(members, at, name.c_str(), nullptr);
            }
        mdlDialog_listBoxSetStrListP(raw, members, 1);
      } else if (id == kMasterUnit || id == kSubUnit)
        mdlDialog_comboBoxSetListModelP(raw, unitModel());
      else if (id == kBorderCell)
        mdlDialog_comboBoxSetStrListP(raw, mdlStringList_create(0, 0), 1);
      else
        return false;
      return true;
    case DITEM_MESSAGE_DESTROY:
      if (id == kLockedList || id == kReportList || id == 36924) {
        mdlDialog_listBoxSetStrListP(raw, nullptr, 1);   // the list box destroys the list it owns
      } else if (id == kBorderCell) {
        // The combo box gives its string list back, and it is destroyed by hand, as in
        // disciplineDialog_updateCells; the unit pickers hold a list model and go through another
        // call.
        if (StringListP list = dialogMgr_comboBoxTakeStrListP(raw)) mdlStringList_destroy(list);
      } else if (id == kMasterUnit || id == kSubUnit) {
        dialogMgr_comboBoxDestroyListModel(raw);
      } else {
        return false;
      }
      return true;
    case DITEM_MESSAGE_BUTTON:
      if (id == kLockedAdd || id == kLockedRemove)
        editList(m->db, kLockedList, r->lockedDatabase, id == kLockedAdd);
      else if (id == kReportAdd || id == kReportRemove)
        editList(m->db, kReportList, r->reportDatabase, id == kReportAdd);
      else
        return false;
      pagesChanged(m->db);
      return true;
    case DITEM_MESSAGE_STATECHANGED:
      // A new file refills the border names; so does another placement of a file already named.
      if (id == kBorderFile || ((id == kPlaceReference || id == kPlaceCell) && r->borderFile[0]))
        disciplineDialog_updateCells(rawItem(m->db, RTYPE_ComboBox, kBorderCell));
      else if (id == kMasterUnit)
        unitLabel(m->db, r->masterUnit, r->masterLabel, kMasterLabel);
      else if (id == kSubUnit)
        unitLabel(m->db, r->subUnit, r->subLabel, kSubLabel);
      else if (id == kScale)
        dialog_displayFocusMLText(m->db, focusHelp(id));
      // Each state change that gets this far counts as an edit of the pages. The storage buttons
      // are handled earlier, in disciplineDialog_settingsItem, and do not arrive here.
      pagesChanged(m->db);
      return true;
    default:
      return false;
  }
}

}  // namespace

extern "C" {

QV_EXPORT void disciplineDialog_resetPages(void) {
  DisciplineDialogRecord* r = disciplineDialog_getRecord();
  // Clears everything laid out from lockDatabase to the end of the record. That member must stay
  // the first of the page values, and name, title, storageType and configFile must stay before it:
  // cmd_0x03150a00 sets them before calling this.
  const size_t from = offsetof(DisciplineDialogRecord, lockDatabase);
  std::memset(reinterpret_cast<char*>(r) + from, 0, sizeof *r - from);
  r->scale = 1.0;
  r->unitSystem = 1;
  rt::setText(r->masterUnit, "Meters");
  rt::setText(r->subUnit, "Millimeters");
  rt::setText(r->masterLabel, "m");
  rt::setText(r->subLabel, "mm");
  // Together with the next value this makes 1000 x 10 = 10000 uor in one master unit.
  r->subPerMaster = 1000.0;
  r->uorPerSub = 10.0;
}

QV_EXPORT int disciplineDialog_updateCells(RawItemHdr* comboBox) {
  return rt::guarded(kError, [&]() -> int {
    DisciplineDialogRecord* r = disciplineDialog_getRecord();
    // The old list goes first, so a file refused below leaves the combo box without the names of
    // the previous file. A null combo box is allowed: the record is still filled.
    if (comboBox) {
      if (StringListP old = dialogMgr_comboBoxTakeStrListP(comboBox)) mdlStringList_destroy(old);
    }
    const std::u16string file = wide(r->borderFile);
    int kind = 0, version = 0;
    if (file.empty() || qvFile_getCADFileType(file.c_str(), &kind, &version, nullptr) != 0) {
      errorMsg_logMessageV(DIALOGID_MsgBox, MessageBoxIconType_Warning, true, serverMessages::kBorderNotCad, file.c_str());
      return kError;
    }
    // borderPlacement 1 places the border as a cell, and its names come from a file of cells; any
    // other value attaches it as a reference file, where the names are models.
    const bool asCell = r->borderPlacement == 1;
    if (!asCell) {
      if (kind < QVFILE_CAD_DesignFile || kind > QVFILE_CAD_DXF) {
        errorMsg_logMessageV(DIALOGID_MsgBox, MessageBoxIconType_Warning, true, serverMessages::kBorderNotCad, file.c_str());
        return kError;
      }
      // Only a version 8 design file goes on to have its models listed. Other drawing files get
      // the default model's name in the record; kError then tells that no list was set, though no
      // message is shown.
      if (kind != QVFILE_CAD_DesignFile || version != 8) {
        rt::setText(r->borderCell, narrow(serverMessages::kBorderDefaultModel).c_str());
        return kError;
      }
    } else if (kind != QVFILE_CAD_DesignFile && kind != QVFILE_CAD_CellLibraryV7) {
      errorMsg_logMessageV(DIALOGID_MsgBox, MessageBoxIconType_Warning, true, serverMessages::kBorderNotCellLibrary,
                           qvMisc_getMSFormatString(false), file.c_str());
      return kError;
    }
    StringListP names = mdlStringList_create(0, 0);
    const int status = qvStringList_getCells(names, file.c_str(), 1, false, asCell);
    WCharCP first = nullptr;
    if (status == 0 && mdlStringList_size(names) > 0 && mdlStringList_getMember(&first, nullptr, names, 0) == 0 && first)
      rt::setText(r->borderCell, narrow(first).c_str());
    // The combo box takes the list over, and DITEM_MESSAGE_DESTROY or the next call destroys it.
    // With no combo box nobody owns it, so it is destroyed here.
    if (comboBox) {
      mdlDialog_comboBoxSetStrListP(comboBox, names, 1);
      mdlDialog_rItemSynch(comboBox);
    } else {
      mdlStringList_destroy(names);
    }
    return status;
  });
}

QV_EXPORT MSDialogP disciplineDialog_getDialogP(void) { return mdlDialog_find(DISCIPLINEDIALOG_Settings, nullptr); }

QV_EXPORT void disciplineDialog_update(MSDialogP db) {
  if (!db) return;
  rt::guarded([&] {
    if (mdlDialog_getId(db) == DISCIPLINEDIALOG_Settings) enable(db, 34454, disciplineDialog_getRecord()->changed != 0);
    mdlDialog_itemsSynch(db);
  });
}

QV_EXPORT void disciplineDialog_settingsItem(DialogItemMessage* m) {
  const int id = m->dialogItemP->id;
  DisciplineDialogRecord* r = disciplineDialog_getRecord();
  switch (m->messageType) {
    case DITEM_MESSAGE_BUTTON:
      if (m->u.button.buttonTrans != BUTTONTRANS_UP) break;
      if (pageItem(m)) break;
      if (id == 34454) {
        // OK saves the changed pages; a save that failed (and said so) keeps the dialog open, so
        // nothing the user entered is lost.
        if (disciplineFile_saveChanges() != 0) break;
        closeWith(m->db, 34454);
      } else if (id == 34455) {
        int action = ACTIONBUTTON_CANCEL;
        // With nothing changed the dialog closes at once as cancelled. Otherwise No closes without
        // saving, and Yes closes only after disciplineFile_saveChanges gave 0.
        if (r->changed) {
          action = qvDialog_openMessageBox(DIALOGID_MsgBoxYesNoCancel, serverMessages::kSettingsSaveQuestion,
                                           MessageBoxIconType_Question);
          if (action == ACTIONBUTTON_CANCEL) break;  // the dialog stays open
          if (action == ACTIONBUTTON_YES && disciplineFile_saveChanges() != 0) break;
        }
        closeWith(m->db, action);
      } else {
        m->msgUnderstood = false;
      }
      break;
    case DITEM_MESSAGE_FOCUSIN:
      dialog_displayFocusMLText(m->db, focusHelp(id));
      break;
    case DITEM_MESSAGE_STATECHANGED:
      if (id >= DISCIPLINEDIALOG_StorageDatabase && id <= DISCIPLINEDIALOG_StorageReadOnly) {
        r->changed = 1;
        storageButtons(m->db);
      } else {
        m->msgUnderstood = pageItem(m);
      }
      break;
    case DITEM_MESSAGE_INIT:
      enable(m->db, 34456, false);
      enable(m->db, 34137, false);
      enable(m->db, 34457, true);
      // The type is noted when the Database button is set up, before the user can change it, so
      // storageButtons has something to compare with.
      if (id == DISCIPLINEDIALOG_StorageDatabase) gStartingStorage = r->storageType;
      pageStates(m->db);
      disciplineDialog_update(m->db);
      break;
    default:
      m->msgUnderstood = pageItem(m);
  }
}

QV_EXPORT void disciplineHooks_listBox(DialogItemMessage* m) {
  if (!m) return;
  m->msgUnderstood = m->messageType == DITEM_MESSAGE_INIT;
}

QV_EXPORT void disciplineHooks_editDialog(DialogMessage* m) {
  if (!m) return;
  rt::guarded([&] {
    m->msgUnderstood = true;
    const DisciplineDialogRecord* r = disciplineDialog_getRecord();
    if (m->messageType == DIALOG_MESSAGE_INIT) {
      if (r->title[0]) mdlWindow_titleSet(m->db, r->title);
    } else if (m->messageType != DIALOG_MESSAGE_CREATE && m->messageType != DIALOG_MESSAGE_DESTROY) {
      m->msgUnderstood = false;
    }
  });
}

QV_EXPORT void cmd_0x03150a00(WCharCP) {
  if (!server_requireAdministrator()) return;
  rt::guarded([&] {
    DisciplineDialogRecord* r = disciplineDialog_getRecord();
    // A second call brings the open dialog forward and stops before changed and the record are
    // reset, so edits in progress are kept.
    if (MSDialogP open = disciplineDialog_getDialogP()) {
      mdlWindow_toFront(open);
      disciplineDialog_update(open);
      return;
    }
    r->changed = 0;
    std::u16string name;
    int storage = -1, row = -1;
    // The settings open for feature disciplines alone, and the name comes from the manager's
    // selected row, so the manager must be open. Otherwise the command ends without a message.
    if (r->mode != DISCIPLINEMANAGE_ModeFeature || !disciplineDialog_getManagerDialogP() ||
        !disciplineManager::selected(name, storage, &row))
      return;
    r->storageType = storage;
    gStartingStorage = storage;
    WString title;
    title.Sprintf(serverMessages::kSettingsTitle, name.c_str());
    // At most 255 characters are copied, and the next line ends the text at the same place;
    // without it the end of a longer earlier title would show.
    std::char_traits<char16_t>::copy(r->title, title.c_str(), std::min<size_t>(title.str().size(), 255));
    r->title[std::min<size_t>(title.str().size(), 255)] = 0;
    rt::setText(r->name, narrow(name).c_str());
    rt::setText(r->configFile, narrow(recordConfigFile()).c_str());
    // The defaults must be set first, since loadPages overwrites just what the file holds. A page
    // value missing from the file would otherwise keep that of the discipline opened before.
    disciplineDialog_resetPages();
    loadPages(recordConfigFile());
    gPagesChanged = false;
    int action = ACTIONBUTTON_CANCEL;
    disciplineDialog_publish();
    mdlDialog_openModal(&action, nullptr, DISCIPLINEDIALOG_Settings);
    // The modal dialog has closed by now. The conversion needs both the OK button, 34454, and a
    // type other than the one in the manager's row.
    if (action == 34454 && r->storageType != storage) convert(name, row);
    MSDialogP current = disciplineDialog_getManagerDialogP();
    // convert closes the manager, so the administration dialog takes its place; with neither open,
    // the update gets a null and does nothing.
    if (!current) current = mdlDialog_find(kAdministrationDialog, nullptr);
    disciplineDialog_update(current);
  });
}

QV_EXPORT int disciplineFile_saveChanges(void) {
  return rt::guarded(kError, [&]() -> int {
    MSDialogP db = disciplineDialog_getDialogP();
    // Counts as success, so OK can close the dialog when just the storage type was changed.
    if (!db || !gPagesChanged) return 0;  // nothing changed on the pages of an open dialog
    const std::u16string file = recordConfigFile();
    if (WCharCP why = storePages(file, db)) {
      errorMsg_logMessageV(DIALOGID_MsgBox, MessageBoxIconType_Critical, true, serverMessages::kSettingsSaveFailed,
                           recordName().c_str(), file.c_str(), why);
      return kError;
    }
    // Cleared only after the file was written, so after a failure the next OK tries again.
    gPagesChanged = false;
    return 0;
  });
}

QV_EXPORT void cmd_0x03150a02(WCharCP) {
  if (!server_requireAdministrator()) return;
  rt::guarded([&] {
    const std::u16string file = recordConfigFile();
    if (!qvFile_exists(file.c_str()) &&
        qvDialog_openMessageBoxV(DIALOGID_MsgBoxOKCancel, MessageBoxIconType_Question, serverMessages::kSettingsNoConfig,
                                 recordName().c_str()) == ACTIONBUTTON_OK) {
      int copied = 0;
      const std::u16string defaults = wide(gSettings.adminState.cDefaultDisciplineCfgA);
      qvFile_copyExt(file.c_str(), defaults.c_str(), QVFILE_FIND_Files, true, &copied, nullptr, nullptr);
    }
    if (qvFile_exists(file.c_str()))
      queue(SERVERCONFIG_CMD_RunProgram, u"\"" + file + u"\"", true);
    else
      qvDialog_openMessageBoxV(DIALOGID_MsgBox, MessageBoxIconType_Warning, serverMessages::kSettingsConfigMissing, file.c_str());
  });
}

QV_EXPORT void cmd_0x03150a03(WCharCP) {
  // The folder comes from the name in the record, so the command is tied to the settings dialog,
  // whose opening stores that name.
  if (!disciplineDialog_getDialogP()) return;
  rt::guarded([&] {
    const std::u16string folder = serverPaths::join(disciplinesFolder(), recordName());
    if (qvFile_dirExists(folder.c_str()))
      queue(SERVERCONFIG_CMD_Explorer, folder);
    else
      qvDialog_openMessageBoxV(DIALOGID_MsgBox, MessageBoxIconType_Warning, serverMessages::kSettingsFolderMissing, folder.c_str());
  });
}

QV_EXPORT void cmd_0x03150a04(WCharCP) {
  rt::guarded([&] {
    const DisciplineDialogRecord* r = disciplineDialog_getRecord();
    // The storage type decides which list is searched and which variable the message names: the
    // File DSN list for a database discipline, the reporting list for the others.
    const bool feature = r->storageType == DISCIPLINEDIALOG_StoredInDatabase;
    WCharCP variable = feature ? serverMessages::kFileDsnVariable : serverMessages::kReportFileDsnVariable;
    if (disciplineDialog_getDialogP() && isAdministrator()) {
      const char* list = feature ? gSettings.config.cFiledsnDirP : gSettings.config.cReportFiledsnDirP;
      const std::u16string name = recordName();
      for (const std::u16string& dsn : fileDsns(list ? rt::fromUtf8(list) : std::u16string())) {
        WChar base[MAXNAMELENGTH] = {};
        qvFile_parseName(dsn.c_str(), nullptr, nullptr, base, nullptr);
        // The base names are compared without regard to case, so roads.dsn is found for Roads, and
        // the first match in the list's order wins.
        if (rt_wcsicmp(base, name.c_str()) == 0) {
          queue(SERVERCONFIG_CMD_Explorer, dsn);
          return;
        }
      }
    }
    qvDialog_openMessageBoxV(DIALOGID_MsgBox, MessageBoxIconType_Warning, serverMessages::kSettingsNoDsn, variable);
    WChar bin[1024] = {};
    qvConfig_getStringExt(serverMessages::kSettingsServerBin, bin, 1023, u"\"");
    queue(SERVERCONFIG_CMD_Explorer, bin);
  });
}

QV_EXPORT void cmd_0x03131400(WCharCP) {
  if (!server_requireAdministrator()) return;
  rt::guarded([&] {
    WChar program[768] = {};
    // 767 of the 768 elements are offered, which leaves one for the null. Without a usable program
    // path the command ends silently.
    if (qvConfig_expandN(program, serverMessages::kSettingsPreferences, 767) != 0 || !program[0]) return;
    const std::u16string file = recordConfigFile();
    if (!qvFile_exists(file.c_str())) {
      // A new configuration is only offered here, not opened: the command ends after the question
      // and has to be given again.
      if (qvDialog_openMessageBoxV(DIALOGID_MsgBoxOKCancel, MessageBoxIconType_Question, serverMessages::kSettingsNoConfig,
                                   recordName().c_str()) == ACTIONBUTTON_OK)
        // Refused or cancelled: nothing to open.
        (void)disciplineFile_promptForNewConfig(disciplinesFolder().c_str(), recordName().c_str(), file.c_str(), true);
      return;
    }
    WString line;
    line.Sprintf(serverMessages::kSettingsPreferencesLine, program, wide(gSettings.adminState.cDefaultDisciplineCfgA).c_str(),
                 file.c_str(), wide(gSettings.currentUser.cLoginNameA).c_str());
    queue(SERVERCONFIG_CMD_RunProgram, line.str());
  });
}

}  // extern "C"
