// disciplineNew: the discipline dialog record and the new-discipline dialog (98) with the
// creation of a discipline (see disciplineDialog.h). A database discipline is a File DSN written
// for an existing Access database; the database itself is made only by its own button.
#include "MicroStation/Server/disciplineDialog.h"

#include <cstddef>
#include <cstring>
#include <string>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/userProfile.h"
#include "MicroStation/Server/disciplineAdmin.h"
#include "MicroStation/Server/disciplineManage.h"
#include "MicroStation/Server/disciplineManager.h"
#include "MicroStation/Server/disciplines.h"
#include "MicroStation/Server/serverConnect.h"
#include "MicroStation/Server/serverMessages.h"
#include "MicroStation/Server/serverPaths.h"
#include "MicroStation/Server/serverText.h"
#include "MicroStation/Server/standards.h"
#include "host/dialog/FileDialog.h"
#include "host/dialog/MessageBox.h"
#include "host/listmodel/ListModel.h"
#include "platform/rt_copy.h"
#include "platform/rt_guard.h"
#include "platform/rt_string.h"
#include "qvDB/qvDBWin.h"
#include "qvDialog/qvDialog.h"
#include "qvDialog/qvDialogItem.h"
#include "qvFile/qvFile.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

using serverText::narrow;
using serverText::wide;


// Built on the first call and kept until the program ends: init{} clears the record first, then
// three members get a start value. A fixedStorageType of -1 means that no type is forced, which is
// how disciplineDialog_updateNewDialog and disciplineFile_promptForNew read it. The address stays
// the same, so it can be published and handed out by disciplineDialog_getRecord.
DisciplineDialogRecord& record() {
  static DisciplineDialogRecord r = [] {
    DisciplineDialogRecord init{};
    init.fixedStorageType = -1;
    init.chosenStorageType = DISCIPLINEDIALOG_StoredNative;
    init.featureMode = 1;
    return init;
  }();
  return r;
}

// Published again before each use: a session reset forgets the published variables.
void publish() {
// The member's own name is turned into the published name, so renaming a member of the record also
// renames what expressions over the published variable must use. The length is 0 for a single
// value and the element count for an array (3 for origin); the counts are typed by hand and must
// follow the record's array sizes.
#define MEMBER(name, type, length) {#name, offsetof(DisciplineDialogRecord, name), type, length, nullptr}
  static const CExprMember kMembers[] = {
      MEMBER(name, CEXPR_TYPE_CHAR, 256),           MEMBER(changed, CEXPR_TYPE_CHAR, 0),
      MEMBER(accessDatabase, CEXPR_TYPE_CHAR, 256), MEMBER(fileDsnFolder, CEXPR_TYPE_CHAR, 256),
      MEMBER(mode, CEXPR_TYPE_INT, 0),              MEMBER(featureMode, CEXPR_TYPE_INT, 0),
      MEMBER(storageType, CEXPR_TYPE_INT, 0),       MEMBER(title, CEXPR_TYPE_WCHAR, 256),
      MEMBER(configFile, CEXPR_TYPE_CHAR, 256),     MEMBER(fixedStorageType, CEXPR_TYPE_INT, 0),
      MEMBER(chosenStorageType, CEXPR_TYPE_INT, 0), MEMBER(currentConfigFile, CEXPR_TYPE_CHAR, 256),
      MEMBER(copyFrom, CEXPR_TYPE_CHAR, 256),
      MEMBER(lockDatabase, CEXPR_TYPE_CHAR, 0),     MEMBER(lockedDatabase, CEXPR_TYPE_CHAR, 256),
      MEMBER(reportDatabase, CEXPR_TYPE_CHAR, 256), MEMBER(useBorder, CEXPR_TYPE_CHAR, 0),
      MEMBER(borderPlacement, CEXPR_TYPE_INT, 0),   MEMBER(borderFile, CEXPR_TYPE_CHAR, 512),
      MEMBER(borderCell, CEXPR_TYPE_CHAR, 512),     MEMBER(scaleMode, CEXPR_TYPE_INT, 0),
      MEMBER(scale, CEXPR_TYPE_DOUBLE, 0),          MEMBER(scaleName, CEXPR_TYPE_CHAR, 64),
      MEMBER(unitSystem, CEXPR_TYPE_INT, 0),        MEMBER(masterUnit, CEXPR_TYPE_CHAR, 64),
      MEMBER(subUnit, CEXPR_TYPE_CHAR, 64),         MEMBER(masterLabel, CEXPR_TYPE_CHAR, 64),
      MEMBER(subLabel, CEXPR_TYPE_CHAR, 64),        MEMBER(subPerMaster, CEXPR_TYPE_DOUBLE, 0),
      MEMBER(uorPerSub, CEXPR_TYPE_DOUBLE, 0),      MEMBER(singleOrigin, CEXPR_TYPE_CHAR, 0),
      MEMBER(originPlacement, CEXPR_TYPE_INT, 0),   MEMBER(origin, CEXPR_TYPE_DOUBLE, 3),
      MEMBER(requireWorkspace, CEXPR_TYPE_CHAR, 0), MEMBER(requireUser, CEXPR_TYPE_CHAR, 0),
      MEMBER(requireProject, CEXPR_TYPE_CHAR, 0),   MEMBER(requireInterface, CEXPR_TYPE_CHAR, 0),
      MEMBER(checkAtLogin, CEXPR_TYPE_CHAR, 0),     MEMBER(workspaceUser, CEXPR_TYPE_CHAR, 128),
      MEMBER(workspaceProject, CEXPR_TYPE_CHAR, 128), MEMBER(workspaceInterface, CEXPR_TYPE_CHAR, 128),
  };
#undef MEMBER
  mdlCExpression_publishStructType("DisciplineDialogRecord", sizeof(DisciplineDialogRecord), kMembers,
                                   int(sizeof kMembers / sizeof kMembers[0]));
  // The variable refers to the struct type by name, so the type is published first. It is given
  // the address of the record itself, so the dialog items and the code here work on the same
  // memory.
  mdlDialog_publishComplexVariable(mdlCExpression_initializeSet(0, 0, false), "DisciplineDialogRecord",
                                   "disciplineDialog", &record());
}

// The File DSN list the record points at.
std::u16string& recordDsnList() {
  // The record keeps just a pointer to this text, so the string has to outlive the function that
  // fills it. Assigning to it can move its buffer: take c_str() again after each assignment, as
  // disciplineFile_promptForNew does.
  static std::u16string list;
  return list;
}

// The mode's File DSN list and the folder part (device and directory) of its first entry.
std::u16string fileDsnList(int mode) {
  const char* list = mode == DISCIPLINEMANAGE_ModeReporting ? gSettings.config.cReportFiledsnDirP
                                                             : gSettings.config.cFiledsnDirP;
  return list ? rt::fromUtf8(list) : std::u16string();
}
std::u16string folderPart(const std::u16string& path) {
  WChar device[MAXDIRLENGTH] = {}, folder[MAXDIRLENGTH] = {};
  // Name and extension are left out by passing null for them, so a pattern such as D:\dsn\*.dsn is
  // reduced to its device and directory.
  qvFile_parseName(path.c_str(), device, folder, nullptr, nullptr);
  return std::u16string(device) + folder;
}
std::u16string firstDsnFolder(int mode) {
  // Without a ';' find gives npos and substr takes the whole list, so a single entry needs no case
  // of its own. For D:\a\*.dsn;E:\b\*.dsn the part before the ';' goes to folderPart, and the E:
  // entry is ignored.
  const std::u16string list = fileDsnList(mode);
  return folderPart(list.substr(0, list.find(u';')));
}

bool confirmed(WCharCP format, WCharCP argument) {
  return qvDialog_openMessageBoxV(DIALOGID_MsgBoxConfirm, MessageBoxIconType_Warning, format, argument) == ACTIONBUTTON_OK;
}
void warn(WCharCP format, WCharCP argument) {
  qvDialog_openMessageBoxV(DIALOGID_MsgBox, MessageBoxIconType_Warning, format, argument);
}

// The File DSN of a new database discipline: <File DSN folder>\<name>.<extension> for the
// record's Access database.
int createFileDsn(const std::u16string& name) {
  auto& r = record();
  const std::u16string field = wide(r.fileDsnFolder);
  // A folder that exists is the folder whole; otherwise its last part may be a pattern ("*.dsn").
  std::u16string folder = field, extension = serverMessages::kDsnExtension;
  if (!qvFile_dirExists(field.c_str())) {
    WChar ext[MAXEXTENSIONLENGTH] = {};
    qvFile_parseName(field.c_str(), nullptr, nullptr, nullptr, ext);
    folder = folderPart(field);
    // The pattern's extension is taken over without its dot: D:\dsn\*.xyz makes Roads.xyz for a
    // discipline Roads. With no extension, or with * as the extension, the standard kDsnExtension
    // stays.
    if (ext[0] && std::u16string(ext) != u"*") extension = ext[0] == u'.' ? ext + 1 : ext;
  }
  const std::u16string dsn = serverPaths::join(folder, name + u"." + extension);
  if (qvFile_exists(dsn.c_str())) {
    // An existing File DSN is replaced only with the user's consent. A failed removal is returned
    // as it is, before anything new is written.
    if (!confirmed(serverMessages::kDsnOverwrite, dsn.c_str())) return kError;
    if (int status = qvFile_remove(dsn.c_str(), QVFILE_FIND_Files, false, nullptr, nullptr)) return status;
  }
  // A folder that cannot be made is just reported here; the creation goes on and has its own
  // failure message below.
  if (!folder.empty() && qvFile_ensurePathExists(folder.c_str(), true) != 0) warn(serverMessages::kDsnFolderUncreatable, folder.c_str());
  const std::u16string database = wide(r.accessDatabase);
  // The File DSN merely points at a database, so the file must exist already; making one is left
  // to cmd_0x03150a06, which also fills accessDatabase.
  if (database.empty() || !qvFile_exists(database.c_str())) {
    warn(serverMessages::kAccessNotCreated, database.c_str());
    return kError;
  }
  // Each value is one line of the File DSN: a line break would add settings of its own.
  if (database.find_first_of(u"\r\n") != std::u16string::npos || !qvDBWin_createAccessFileDSN(dsn.c_str(), database.c_str(), true)) {
    warn(serverMessages::kDsnNotCreated, dsn.c_str());
    return kError;
  }
  return 0;
}

// A new native discipline: an empty folder beside a copy of the default configuration, or a copy
// of another discipline; without a configuration to copy, an empty folder when the user agrees.
int createNative(const std::u16string& name, const std::u16string& from, WCharCP defaultConfig, WCharCP parent, int mode) {
  // A reporting discipline starts empty: the copy source and the default configuration are not
  // looked at, which is why the dialog hides its Copy From item in this mode.
  if (mode == DISCIPLINEMANAGE_ModeReporting) return disciplineFile_createNewEmpty(name.c_str(), nullptr, nullptr, parent);
  // The default is recognised by the text of its row, so this must be the same constant that
  // disciplineHooks_newDiscipline puts in the list and disciplineFile_promptForNew uses for an
  // empty choice.
  const bool fromDefault = from == serverMessages::kDefaultConfigurationRow;
  const bool haveDefault = defaultConfig && *defaultConfig && qvFile_exists(defaultConfig);
  const std::u16string folder = serverPaths::join(parent, name);
  // A refusal gives kError, which disciplineFile_promptForNew returns without touching the
  // caller's buffers or refreshing the manager.
  auto emptyIfAgreed = [&](bool agreed) {
    return agreed ? disciplineFile_createNewEmpty(name.c_str(), nullptr, nullptr, parent) : kError;
  };
  if (fromDefault && haveDefault)
    return disciplineFile_copyByPaths((folder + u"\\").c_str(), nullptr, (folder + u".cfg").c_str(), defaultConfig);
  if (fromDefault) return emptyIfAgreed(confirmed(serverMessages::kDefaultConfigMissing, defaultConfig ? defaultConfig : u""));
  const std::u16string disciplines = disciplines_getFolder() ? disciplines_getFolder() : u"";
  // The source's own .cfg or an existing default configuration is enough to go on with the copy.
  // When both are missing, the question below offers an empty discipline in its place.
  if (haveDefault || qvFile_exists(serverPaths::join(disciplines, from + u".cfg").c_str())) {
    if (from.empty()) return kError;
    return disciplineFile_copy(name.c_str(), from.c_str());
  }
  return emptyIfAgreed(qvDialog_openMessageBoxV(DIALOGID_MsgBoxConfirm, MessageBoxIconType_Warning,
                                                serverMessages::kDisciplineCopyFromMissing, from.c_str(),
                                                defaultConfig ? defaultConfig : u"") == ACTIONBUTTON_OK);
}

MSDialogP newDialog() { return mdlDialog_find(DISCIPLINEDIALOG_New, nullptr); }

void setItem(MSDialogP db, UInt32 type, int id, bool shown, bool enabled) {
  DialogItem* item = mdlDialog_itemGetByTypeAndId(db, type, id, 0);
  if (!item) return;
  mdlDialog_rItemShow(item->rawItemP, shown);
  mdlDialog_rItemSetEnabledState(item->rawItemP, enabled, false);
}

// The default folder of new Access databases and the proposed file there.
std::u16string defaultAccessFile() {
  char standards[256] = {};
  standard_getFolder(standards, sizeof standards);
  const auto& r = record();
  const std::u16string folder =
      serverPaths::join(serverPaths::join(wide(standards), wide(gSettings.login.cStandardA)),
                        r.mode == DISCIPLINEMANAGE_ModeReporting ? serverMessages::kAccessReportingFolder
                                                                 : serverMessages::kAccessFeatureFolder);
  // The proposed file carries the name of the active discipline, not the one being typed in the
  // dialog.
  return serverPaths::join(folder, wide(r.activeDiscipline) + u"." + serverMessages::kAccessExtension);
}

// The Access database picker; the chosen path, or empty when cancelled.
std::u16string pickAccessDatabase() {
  FileOpenParams params{};
  auto put = [](WChar* out, std::u16string const& text) {
    // The text is cut to leave one element free. params was zeroed and just the characters are
    // copied, so the untouched element after them ends the string.
    const std::u16string cut = text.substr(0, MAXFILELENGTH - 1);
    std::char_traits<char16_t>::copy(out, cut.c_str(), cut.size());
  };
  put(params.title, serverMessages::kAccessPickerTitle);
  put(params.filterString, serverMessages::kAccessPickerFilter);
  put(params.defaultFilter, serverMessages::kAccessPickerDefault);
  put(params.defaultDir, defaultAccessFile());
  WChar chosen[MAXFILELENGTH] = {};
  // A failure, a cancelled picker and an empty name all come back as an empty string, on which the
  // commands leave the record as it was.
  if (qvDialog_requestFileWithName(chosen, params.defaultDir, &params) != 0 || !chosen[0]) return {};
  return chosen;
}

// After a command changed the record, the items are first brought up to date with it, then the
// buttons that depend on the values are set again. Without an open dialog there is nothing to do.
void refreshNewDialog() {
  if (MSDialogP db = newDialog()) {
    mdlDialog_itemsSynch(db);
    disciplineDialog_updateNewDialog(db);
  }
}


}  // namespace

extern "C" {

QV_EXPORT DisciplineDialogRecord* disciplineDialog_getRecord(void) { return &record(); }

QV_EXPORT void disciplineDialog_publish(void) { publish(); }

QV_EXPORT void disciplineDialog_updateNewDialog(MSDialogP db) {
  if (!db) return;
  rt::guarded([&] {
    auto& r = record();
    const bool fixed = r.fixedStorageType != -1;
    // A fixed type overwrites the choice on each update, so the items below and
    // disciplineFile_promptForNew see the forced type even if the record held another.
    if (fixed) r.chosenStorageType = r.fixedStorageType;
    const bool native = r.chosenStorageType != DISCIPLINEDIALOG_StoredInDatabase;
    const bool complete = r.name[0] && r.accessDatabase[0] && r.fileDsnFolder[0];
    // A native discipline leaves OK enabled even without a name, since disciplineFile_promptForNew
    // opens the dialog again when the name is empty. A database discipline needs name, Access
    // database and File DSN folder before OK can be pressed.
    setItem(db, RTYPE_PushButton, PUSHBUTTONID_OK, true, native || complete);
    setItem(db, RTYPE_ComboBox, DISCIPLINEDIALOG_CopyFrom, native && r.mode != DISCIPLINEMANAGE_ModeReporting, true);
    for (auto [type, id] : {std::pair{RTYPE_Text, DISCIPLINEDIALOG_AccessDatabase},
                            std::pair{RTYPE_Text, DISCIPLINEDIALOG_FileDsnFolder},
                            std::pair{RTYPE_PushButton, DISCIPLINEDIALOG_ChooseAccess},
                            std::pair{RTYPE_PushButton, DISCIPLINEDIALOG_CreateAccess},
                            std::pair{RTYPE_PushButton, DISCIPLINEDIALOG_ChooseFileDsnFolder}})
      setItem(db, type, id, !native, true);
    for (int id : {DISCIPLINEDIALOG_StorageDatabase, DISCIPLINEDIALOG_StorageNative})
      qvDialog_itemEnable(db, id, RTYPE_RadioButton, !fixed);
    mdlDialog_itemsSynch(db);
  });
}

QV_EXPORT void disciplineDialog_newDialogItem(DialogItemMessage* m) {
  const int id = m->dialogItemP->id;
  switch (m->messageType) {
    case DITEM_MESSAGE_BUTTON:
      // The database buttons act at once: the dialog is modal.
      if (m->u.button.buttonTrans != BUTTONTRANS_UP) break;
      if (id == DISCIPLINEDIALOG_ChooseAccess) cmd_0x03150a05(nullptr);
      else if (id == DISCIPLINEDIALOG_CreateAccess) cmd_0x03150a06(nullptr);
      else if (id == DISCIPLINEDIALOG_ChooseFileDsnFolder) cmd_0x03150a07(nullptr);
      else m->msgUnderstood = false;
      break;
    case DITEM_MESSAGE_STATECHANGED:
      if (id == DISCIPLINEDIALOG_StorageDatabase || id == DISCIPLINEDIALOG_StorageNative) record().changed = 1;
      // These items decide whether OK may be pressed and what is shown, so a change to one of them
      // runs the update. Of these, just the storage buttons also mark the record as changed.
      if (id == DISCIPLINEDIALOG_StorageDatabase || id == DISCIPLINEDIALOG_StorageNative ||
          id == DISCIPLINEDIALOG_Name || id == DISCIPLINEDIALOG_FileDsnFolder || id == DISCIPLINEDIALOG_AccessDatabase)
        disciplineDialog_updateNewDialog(m->db);
      else
        m->msgUnderstood = false;
      break;
    case DITEM_MESSAGE_TYPING:
      // The name is committed as it is typed, so the OK button follows it.
      if (id == DISCIPLINEDIALOG_Name) mdlDialog_itemSetState(nullptr, m->db, m->itemIndex);
      else m->msgUnderstood = false;
      break;
    case DITEM_MESSAGE_INIT:
      disciplineDialog_updateNewDialog(m->db);
      break;
    default:
      m->msgUnderstood = false;
  }
}

QV_EXPORT void disciplineHooks_newDiscipline(DialogItemMessage* m) {
  if (!m || !m->dialogItemP) return;
  rt::guarded([&] {
    m->msgUnderstood = true;
    RawItemHdr* raw = m->dialogItemP->rawItemP;
    auto& r = record();
    switch (m->messageType) {
      case DITEM_MESSAGE_CREATE: {
        if (r.mode == DISCIPLINEMANAGE_ModeReporting) {
          mdlDialog_rItemShow(raw, false);
          break;
        }
        ListModelP model = nullptr;
        // A copy of the active discipline: filling a list never changes the log-in's choice.
        char active[256] = {};
        if (r.activeDiscipline) std::strncpy(active, r.activeDiscipline, 255);
        const std::u16string folder = r.searchFolder ? r.searchFolder : u"";
        disciplines_buildListModel(&model, narrow(folder).c_str(), nullptr, active, nullptr, nullptr,
                                   r.fileDsnList ? r.fileDsnList : fileDsnList(r.mode).c_str());
        // The builder may leave the model null; an empty one then takes its place so that the
        // default row can still be offered.
        if (!model) model = mdlListModel_create(2);
        ListRowP row = mdlListRow_create(model);
        ListCellP cell = mdlListRow_getCellAtIndex(row, 0);
        mdlListCell_setStringValue(cell, serverMessages::kDefaultConfigurationRow, false);
        mdlListCell_setIcon(cell, DISCIPLINEDIALOG_CopyFromIcon, RTYPE_Icon, nullptr);
        mdlListModel_insertRow(model, row, 0);
        mdlDialog_comboBoxSetListModelP(raw, model);
        break;
      }
      case DITEM_MESSAGE_DESTROY:
        dialogMgr_comboBoxDestroyListModel(raw);
        break;
      case DITEM_MESSAGE_KEYSTROKE:
      case DITEM_MESSAGE_TYPING:
      case DITEM_MESSAGE_STATECHANGED:
      case DITEM_MESSAGE_INIT:
        break;
      default:
        m->msgUnderstood = false;
    }
  });
}

QV_EXPORT int disciplineFile_promptForNew(char* name, char* copyFrom, const char* initialCopyFrom, WCharCP defaultConfig,
                                          WCharCP parentFolder, int mode, const int* fixedStorage) {
  // name is both the proposal and the result, so it is required and must have room for 256 bytes,
  // the size written at the end; copyFrom, if given, needs the same room. Both are written only
  // after the discipline was created.
  if (!name || !parentFolder) return kError;
  return rt::guarded(kError, [&]() -> int {
    publish();
    auto& r = record();
    r.mode = mode == DISCIPLINEMANAGE_ModeReporting ? DISCIPLINEMANAGE_ModeReporting : DISCIPLINEMANAGE_ModeFeature;
    r.featureMode = r.mode == DISCIPLINEMANAGE_ModeFeature;
    rt::setText(r.name, name);
    std::u16string chosen;
    // Each pass sets the File DSN folder and the fixed type afresh, and the copy source if the
    // caller gave one, but not r.name: after an illegal character or an empty name the dialog
    // comes back with what the user typed. Leaving the loop takes a legal, non-empty name or a
    // cancel.
    for (;;) {
      if (initialCopyFrom) rt::setText(r.copyFrom, initialCopyFrom);
      rt::setText(r.fileDsnFolder, narrow(firstDsnFolder(r.mode)).c_str());
      r.fixedStorageType = fixedStorage ? *fixedStorage : -1;
      if (r.fixedStorageType != -1) r.chosenStorageType = r.fixedStorageType;
      int action = ACTIONBUTTON_CANCEL;
      if (mdlDialog_openModal(&action, nullptr, DISCIPLINEDIALOG_New) != 0 || action != ACTIONBUTTON_OK) return kError;
      chosen = wide(r.name);
      if (WCharCP bad = qvFile_containsIllegalChars(chosen.c_str()); bad && *bad) {
        qvDialog_openMessageBoxV(DIALOGID_MsgBox, MessageBoxIconType_Warning, serverMessages::kDisciplineIllegalChar, *bad);
        continue;
      }
      // Nothing is made without a name.
      if (!chosen.empty()) break;
    }
    // An empty choice means the default configuration, so createNative never gets an empty source
    // from here.
    const std::u16string from = r.copyFrom[0] ? wide(r.copyFrom) : std::u16string(serverMessages::kDefaultConfigurationRow);
    const int status = r.chosenStorageType == DISCIPLINEDIALOG_StoredInDatabase ? createFileDsn(chosen)
                                                        : createNative(chosen, from, defaultConfig, parentFolder, r.mode);
    if (status != 0) return status;
    rt::setText(name, 256, narrow(chosen).c_str());
    if (copyFrom) rt::setText(copyFrom, 256, r.copyFrom);
    // The configuration variables are read again before the list is fetched, and the manager is
    // refreshed last, when the record points at the new list.
    discipline_rereadConfigVariables();
    recordDsnList() = fileDsnList(r.mode);
    r.fileDsnList = recordDsnList().c_str();
    disciplineDialog_refreshManager();
    return 0;
  });
}

QV_EXPORT void cmd_0x03150a05(WCharCP) {
  if (!server_requireAdministrator()) return;
  rt::guarded([&] {
    const std::u16string chosen = pickAccessDatabase();
    if (chosen.empty()) return;
    rt::setText(record().accessDatabase, narrow(chosen).c_str());
    refreshNewDialog();
  });
}

QV_EXPORT void cmd_0x03150a06(WCharCP) {
  if (!server_requireAdministrator()) return;
  rt::guarded([&] {
    const std::u16string chosen = pickAccessDatabase();
    if (chosen.empty()) return;
    WChar device[MAXDIRLENGTH] = {}, folder[MAXDIRLENGTH] = {}, base[MAXNAMELENGTH] = {}, ext[MAXEXTENSIONLENGTH] = {};
    qvFile_parseName(chosen.c_str(), device, folder, base, ext);
    const std::u16string extension = ext[0] == u'.' ? ext + 1 : ext;
    // The extension typed in the picker selects the format, without regard to case: the older
    // extension passes false to qvDBWin_createNewAccessDatabase, anything else passes true.
    const bool older = rt_wcsicmp(extension.c_str(), serverMessages::kAccessOlderExtension) == 0;
    const std::u16string withoutExtension = std::u16string(device) + folder + base;
    if (!qvDBWin_createNewAccessDatabase(withoutExtension.c_str(), !older)) {
      warn(serverMessages::kAccessNotCreated, chosen.c_str());
      return;
    }
    const std::u16string made =
        withoutExtension + u"." + (older ? serverMessages::kAccessOlderExtension : serverMessages::kAccessExtension);
    rt::setText(record().accessDatabase, narrow(made).c_str());
    refreshNewDialog();
  });
}

QV_EXPORT void cmd_0x03150a07(WCharCP) {
  if (!server_requireAdministrator()) return;
  rt::guarded([&] {
    WChar folder[MAXFILELENGTH] = {};
    if (qvDialog_requestSingleDir(folder, wide(record().fileDsnFolder).c_str(), serverMessages::kDsnFolderTitle, 0) != 0 ||
        !folder[0])
      return;
    // The folder is stored with a closing separator, so its last part reads as a folder and not as
    // a file name when createFileDsn splits it with folderPart.
    rt::setText(record().fileDsnFolder, narrow(serverPaths::withSeparator(folder)).c_str());
    refreshNewDialog();
  });
}

}  // extern "C"
