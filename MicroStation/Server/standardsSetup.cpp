// standardsSetup: the standards key-ins (new, rename, delete, the CAD Standards list box), the
// name check, and the first-standard set-up. A standard is a folder under the standards folder
// (QUORVEX_STANDARDS_DIR); deleting the login's standard disconnects, renaming it logs in again.
#include "MicroStation/Server/standardsSetup.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Server/disciplineAdmin.h"
#include "MicroStation/Server/disciplines.h"
#include "MicroStation/Server/serverConnect.h"
#include "MicroStation/Server/serverMessages.h"
#include "MicroStation/Server/serverText.h"
#include "MicroStation/Server/standards.h"
#include "MicroStation/Common/loginState.h"
#include "MicroStation/Common/userProfile.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dialog/FileDialog.h"
#include "host/dialog/MessageBox.h"
#include "host/input/InputQueue.h"
#include "host/text/HostAlloc.h"
#include "host/text/HostStrings.h"
#include "platform/rt_convert.h"
#include "platform/rt_copy.h"
#include "platform/rt_guard.h"
#include "qvConfig/qvConfig.h"
#include "qvDialog/qvDialog.h"
#include "qvDialog/qvDialogItem.h"
#include "qvDialog/qvDialogMsgBox.h"
#include "qvFile/qvFile.h"
#include "qvStatus/qvStatus.h"
#include "qvString/qvStringDynamic.h"
#include "MicroStation/Common/mainCommandNumber.h"

using qv::kError;

namespace {

using serverText::narrow;
using serverText::wide;


// Only a real char array binds to field, so the size N comes from its type; a plain char pointer
// does not compile here.
template <size_t N>
void setText(char (&field)[N], const char* text) {
  rt::setText(field, text);
}

template <typename... Args>
int box(int kind, int icon, WCharCP id, Args... args) {
  return qvDialog_openMessageBoxV(kind, icon, id, args...);
}

std::u16string standardsFolder() {
  char folder[1024] = {};
  standard_getFolder(folder, sizeof folder);
  return wide(folder);
}

// Adds a backslash only where folder lacks a separator: "C:\Std" and "Road" give "C:\Std\Road". An
// empty folder gives the bare name. An empty name gives the folder with a separator at its end,
// which inside relies on.
std::u16string join(std::u16string folder, const std::u16string& name) {
  if (!folder.empty() && folder.back() != u'\\' && folder.back() != u'/') folder += u'\\';
  return folder + name;
}

// The new, edit, delete and rename key-ins call this before anything else and stop when it is
// false.
bool administrator() { return server_requireLogin(USERPRIV_Administrator, u"Administrator"); }

// Only posts the command; it runs after the calling code has gone on, so settings changed after
// this call are already in place by then.
void queue(unsigned command) { mdlDialog_cmdNumberQueue(0, mainCommandNumber(command), nullptr, 1); }

// The login's standard becomes name: QUORVEX_STANDARD_NAME and the disciplines folder follow.
void makeLoginStandard(const char* name) { (void)standard_setActive(name); }  // fails only for an empty name

// Files under a folder, sub-folders included; -1 when the folder cannot be listed.
int countFiles(const std::u16string& folder) {
  // Adds the folder's own files, then each sub-folder's total by recursion: two files here and
  // three in a sub-folder give 5. Folders themselves are not counted, so a tree of empty folders
  // gives 0.
  findfileinfo* records = nullptr;
  int count = 0, total = 0;
  if (qvFile_findFiles(&records, &count, join(folder, u"*").c_str(), QVFILE_FIND_Files) == 0 && records) total += count;
  dlmSystem_mdlFree(records);
  // The first array has just been freed; if the second search fails without setting records, the
  // last free must not get the old pointer again.
  records = nullptr;
  count = 0;
  if (qvFile_findFiles(&records, &count, join(folder, u"*").c_str(), QVFILE_FIND_Directories) == 0 && records)
    for (int i = 0; i < count; ++i) {
      std::u16string name = records[i].name;
      // Without this test "." would make the recursion enter the same folder without end, and ".."
      // would climb out of it.
      if (name.empty() || name == u"." || name == u"..") continue;
      const int inside = countFiles(join(folder, name));
      if (inside > 0) total += inside;
    }
  dlmSystem_mdlFree(records);
  return total;
}

// The CAD Standards list box and its selected row's name ("" without one).
MSDialogP listDialog() { return mdlDialog_find(QVDIALOG_MSGBOX_ListModify, nullptr); }
RawItemHdr* listItem(MSDialogP db) {
  DialogItem* di = db ? mdlDialog_itemGetByTypeAndId(db, RTYPE_ListBox, QVDIALOG_MSGBOX_ItemList, 0) : nullptr;
  return di ? di->rawItemP : nullptr;
}
// Gives -1 for no selection and for a null raw alike, so a caller's one test of the row also
// covers a list box that is not open.
int selectedRow(RawItemHdr* raw) {
  BoolInt found = false;
  int row = -1, col = -1;
  if (raw) mdlDialog_listBoxGetNextSelection(&found, &row, &col, raw);
  return found ? row : -1;
}
// Reads the string value that standard_createRow stored in column 0. raw must not be null and row
// must exist, which the callers establish through selectedRow.
std::string rowName(RawItemHdr* raw, int row) {
  WCharCP text = nullptr;
  mdlListCell_getStringValue(mdlListModel_getCellAtIndexes(mdlDialog_listBoxGetListModelP(raw), row, 0), &text);
  return narrow(text);
}
void selectRow(RawItemHdr* raw, int row) {
  // Clears the present selection; for row -1 nothing more happens.
  mdlDialog_listBoxSelectCells(raw, 0, -1, 0, -1, false, false);
  if (row >= 0) {
    mdlDialog_listBoxSelectCells(raw, row, row, 0, -1, true, false);
    mdlDialog_listBoxSetTopRow(raw, row);
  }
}

void listCallback(DialogItemMessage* m, QVLIB_LINKEDLISTNODE*) { standard_editListHook(m); }

// The list box is modeless: the selection text it hands back when it closes outlives the key-in.
WCharP gListSelection = nullptr;

// The server folder: the configured server path, else QUORVEX_SERVER_DIR.
std::u16string serverFolder() {
  std::u16string path = wide(gSettings.adminState.cServerPathA);
  if (path.empty()) {
    WChar value[1024] = {};
    qvConfig_getStringExt(u"QUORVEX_SERVER_DIR", value, 1023, u"\"");
    path = value;
  }
  return path;
}

// The example dataset: the server's sample standards copied into the server folder, the sample
// standard and discipline made the login's, and the sample drawing copied to MS_DEF and opened.
void importSampleDataset() {
  const std::u16string server = serverFolder();
  const std::u16string samples = join(join(server, u"Samples"), u"Standards");
  // The server folder is tested on its own because without it samples is the relative path
  // "Samples\Standards", which could exist under the current directory.
  if (server.empty() || !qvFile_dirExists(samples.c_str())) {
    box(DIALOGID_MsgBoxLarge, MessageBoxIconType_Warning, serverMessages::kSampleMissing, samples.c_str());
    return;
  }
  int files = 0, folders = 0, cancelled = 0;
  // qvFile_copyExt takes the destination first, then the source. When no file was copied, the
  // routine ends before the login is touched.
  qvFile_copyExt(server.c_str(), samples.c_str(), QVFILE_FIND_Directories, true, &files, &folders, &cancelled);
  if (files <= 0) return;
  // The toggle starts on. An answer other than OK only turns the opening of the drawing off; the
  // sample standard still becomes the login's and the drawing is still copied.
  int open = 1;
  if (qvDialogMsgBox_promptOKCancel(&open, serverMessages::kSampleTitle,
                                    serverMessages::kSampleImported,
                                    serverMessages::kSampleOpenToggle, nullptr, nullptr, 0) != ACTIONBUTTON_OK)
    open = 0;
  const std::string standard = narrow(serverMessages::kSampleStandard);
  setText(gSettings.login.cStandardA, standard.c_str());
  setText(gSettings.login.Discipline, narrow(serverMessages::kSampleDiscipline).c_str());
  qvConfig_defineCfgVar(u"QUORVEX_STANDARD_NAME", wide(standard.c_str()).c_str(), ConfigurationVariableLevel::Application);
  queue(STANDARDS_CMD_Connect);
  const std::u16string drawing = join(join(server, u"Samples"), std::u16string(serverMessages::kSampleDiscipline) + u".dgn");
  WChar def[1024] = {};
  qvConfig_getStringExt(u"MS_DEF", def, 1023, u"\"");
  // A missing drawing or MS_DEF folder ends the routine quietly; the login settings and the queued
  // connect above stay in force.
  if (!qvFile_exists(drawing.c_str()) || !def[0] || !qvFile_dirExists(def)) return;
  const std::u16string copy = join(def, std::u16string(serverMessages::kSampleDiscipline) + u".dgn");
  int copied = 0;
  qvFile_copyExt(copy.c_str(), drawing.c_str(), QVFILE_FIND_Files, true, &copied, nullptr, nullptr);
  if (copied == 1 && open) mdlSystem_newDesignFile(copy.c_str());
}

// Asks for the first standard's name and creates it as the login's standard. 0 when made.
int createLoginStandard() {
  char name[STANDARDS_NameChars] = {};
  // The folder is made only for an accepted name, and the login changes only once the folder
  // exists, so a cancel or a failure leaves the login's standard as it was.
  if (standard_promptNewName(name, nullptr) != ACTIONBUTTON_OK || standard_create(name) != 0) return kError;
  makeLoginStandard(name);
  return 0;
}

// The first discipline of the new standard, stored as files with the default configuration; it
// becomes the login's discipline. True when it was made.
bool promptFirstDiscipline() {
  if (qvDialog_openMessageBox(DIALOGID_MsgBoxOKCancel, serverMessages::kFirstDisciplinePrompt,
                              MessageBoxIconType_Information) != ACTIONBUTTON_OK)
    return false;
  // The login's standard has just changed, so the configuration is read again before
  // disciplines_getFolder is asked for the place of the new discipline.
  discipline_rereadConfigVariables();
  char name[256] = {};
  const std::u16string defaults = wide(gSettings.adminState.cDefaultDisciplineCfgA);
  if (disciplineFile_promptForNew(name, nullptr, nullptr, defaults.c_str(),
                                  disciplines_getFolder() ? disciplines_getFolder() : u"", 0, nullptr) != 0)
    return false;
  gSettings.login.Type = LOGINTYPE_Native;
  setText(gSettings.login.Discipline, name);
  return true;
}

// The files of an installation of version 8.0 or earlier: File DSNs, Access databases or
// dictionary files, chosen in the host's file-list editor, imported as disciplines.
void importFromEarlierVersion() {
  int kind = 0, upgrade = 0;
  if (qvDialogMsgBox_radioOKCancel(&kind, &upgrade, serverMessages::kStandardsSetupTitle,
                                   serverMessages::kOldImportQuestion,
                                   serverMessages::kOldImportDsn, serverMessages::kOldImportMdb,
                                   serverMessages::kOldImportDict, nullptr,
                                   serverMessages::kOldImportUpgrade, 0) != ACTIONBUTTON_OK)
    return;
  struct Source {
    WCharCP folder, filter, title, prompt;
  };
  // Indexed by kind, in the order of the radio texts above: 0 File DSNs, 1 Access databases, 2
  // dictionary files. The tests for kind 1 and 2 below depend on the same order, so all three must
  // change together.
  static constexpr Source kSources[] = {
      {serverMessages::kOldDsnFolder, serverMessages::kOldDsnFilter, serverMessages::kOldDsnTitle, serverMessages::kOldDsnPrompt},
      {serverMessages::kOldMdbFolder, serverMessages::kOldMdbFilter, serverMessages::kOldMdbTitle, serverMessages::kOldMdbPrompt},
      {serverMessages::kOldDictFolder, serverMessages::kOldDictFilter, serverMessages::kOldDictTitle, serverMessages::kOldDictPrompt},
  };
  if (kind < 0 || kind > 2) return;
  const Source& source = kSources[kind];
  // Dictionary files go into a discipline: the first one is made before they are chosen.
  if (kind == 2 && !promptFirstDiscipline()) return;
  const std::u16string folder = join(serverFolder(), source.folder);
  int action = FILELIST_ACTION_CANCEL;
  StringListP files = mdlFileList_edit(&action, folder.c_str(), source.filter,
                                       source.title, source.prompt, 0);
  // A cancel here imports nothing, but a first discipline made above for dictionary files stays.
  // The list is destroyed below whatever the action was.
  if (action == FILELIST_ACTION_OK && files && mdlStringList_size(files) > 0) {
    // It reports what was imported and what failed.
    if (kind == 2)
      (void)disciplineFile_importDICTStringList(files);
    else standardsSetup_importOldFiles(files, kind == 1, upgrade != 0);
  }
  if (files) mdlStringList_destroy(files);
}

// Whether path lies inside folder (text compared without case).
bool inside(const std::u16string& path, const std::u16string& folder) {
  // Joining an empty name ends both texts in a separator, so whole folder names are compared:
  // "C:\Std2\" is not inside "C:\Std\". A folder counts as inside itself, and nothing is inside an
  // empty folder.
  const std::string p = narrow(join(path, u"").c_str()), f = narrow(join(folder, u"").c_str());
  return !f.empty() && p.size() >= f.size() && !strncasecmp(p.c_str(), f.c_str(), f.size());
}

// Standards folders, or discipline folders into a new standard, of an installation of version
// 8.1 or later, copied with their contents; the configuration file beside a discipline folder
// goes with it unless the destination has one of that name.
void importFromLaterVersion() {
  int kind = 0, toggle = 0;
  if (qvDialogMsgBox_radioOKCancel(&kind, &toggle, serverMessages::kStandardsSetupTitle,
                                   serverMessages::kImportTypeQuestion,
                                   serverMessages::kImportTypeDisciplines,
                                   serverMessages::kImportTypeStandards, nullptr, nullptr, nullptr,
                                   0) != ACTIONBUTTON_OK)
    return;
  const bool standards = kind == 1;
  std::u16string title = serverMessages::kImportStandardsTitle;
  if (!standards) {
    // Disciplines need a standard to go into, so it is made first and named in the title of the
    // file list. If that is cancelled, nothing is imported.
    if (createLoginStandard() != 0) return;
    WString formatted;
    formatted.Sprintf(serverMessages::kImportDisciplinesTitle, wide(gSettings.login.cStandardA).c_str());
    title = formatted.str();
  }
  int action = FILELIST_ACTION_CANCEL;
  StringListP folders =
      mdlFileList_edit(&action, nullptr, nullptr, title.c_str(),
                       (standards ? serverMessages::kImportStandardsPrompt : serverMessages::kImportDisciplinesPrompt),
                       FILELISTATTR_DIRECTORIES);
  // Read again so that disciplines_getFolder below can answer for the standard just made and not
  // for the earlier one.
  discipline_rereadConfigVariables();
  // The temporary string behind standardsFolder().c_str() lives until the call has returned, and
  // standardsSetup_importFolders copies the text at its start, so the pointer must not be kept
  // beyond that.
  if (action == FILELIST_ACTION_OK && folders)
    standardsSetup_importFolders(folders, standards ? standardsFolder().c_str() : disciplines_getFolder(), standards);
  if (folders) mdlStringList_destroy(folders);
  // Reached after a cancelled selection too: for disciplines, a new standard has by then been made
  // the login's.
  disciplineDialog_refreshManager();
  queue(STANDARDS_CMD_Connect);
}

}  // namespace

extern "C" {

QV_EXPORT void standardsSetup_importOldFiles(StringListP files, bool accessDatabases, bool upgrade) {
  if (!files || mdlStringList_size(files) <= 0) return;
  rt::guarded([&] {
    // It reports what was imported and what failed.
    if (accessDatabases) (void)disciplineFile_importMDBStringList(files, upgrade);
    // It reports what was imported and what failed.
    else
      (void)disciplineFile_importDSNStringList(files, upgrade);
    // The first file's discipline becomes the login's: as files when upgraded, else its database.
    WCharCP first = nullptr;
    // Takes the discipline's name from the first path: "C:\Old\Road.v2.dsn" loses its folder and
    // its last extension and gives "Road.v2". A dot in first place is not taken for an extension,
    // so the name is not emptied.
    mdlStringList_getMember(&first, nullptr, files, 0);
    std::u16string name = first ? first : u"";
    const size_t slash = name.find_last_of(u"\\/");
    if (slash != std::u16string::npos) name = name.substr(slash + 1);
    const size_t dot = name.rfind(u'.');
    if (dot != std::u16string::npos && dot > 0) name.resize(dot);
    const std::string discipline = narrow(name.c_str()).substr(0, 255);
    setText(gSettings.login.Discipline, discipline.c_str());
    // An upgraded discipline is kept in files, so the database name is cleared; otherwise the same
    // name goes into both Discipline and cDatabaseNameA.
    gSettings.login.Type = upgrade ? LOGINTYPE_Native : LOGINTYPE_Database;
    setText(gSettings.login.cDatabaseNameA, upgrade ? "" : discipline.c_str());
  });
}

// Works through the list one folder at a time, with a report box for each one copied; a null list
// imports nothing. standards selects the report and leaves out the step for the configuration
// file.
QV_EXPORT void standardsSetup_importFolders(StringListP folders, WCharCP destinationFolder, bool standards) {
  rt::guarded([&] {
    const std::u16string destination = destinationFolder ? destinationFolder : u"";
    for (int i = 0, n = folders ? mdlStringList_size(folders) : 0; i < n; ++i) {
      WCharCP member = nullptr;
      if (mdlStringList_getMember(&member, nullptr, folders, i) != 0 || !member || !*member) continue;
      // Separators at the end are dropped because the names below are built from the end of the
      // path: "C:\Old\Road\" would lead to "C:\Old\Road\.cfg" and not to "C:\Old\Road.cfg".
      std::u16string source = member;
      while (!source.empty() && (source.back() == u'\\' || source.back() == u'/')) source.pop_back();
      // A folder already within the destination is not copied. OK skips it and goes on with the
      // next one; any other answer ends the whole import.
      if (inside(source, destination)) {
        if (box(DIALOGID_MsgBoxConfirm, MessageBoxIconType_Critical, serverMessages::kImportInsideDestination, source.c_str(),
                destination.c_str()) != ACTIONBUTTON_OK)
          break;
        continue;
      }
      int files = 0, created = 0, failed = 0;
      qvFile_ensurePathExists(destination.c_str(), true);
      const int status = qvFile_copyExt(destination.c_str(), source.c_str(), QVFILE_FIND_Directories, true, &files,
                                        &created, &failed);
      if (standards) {
        box(DIALOGID_MsgBox, MessageBoxIconType_Information, serverMessages::kImportedStandard, source.c_str(), files, created,
            failed);
        continue;
      }
      int configurations = 0;
      // For the source "C:\Old\Road" and the destination "D:\New", "C:\Old\Road.cfg" is copied to
      // "D:\New\Road.cfg". A failed folder copy skips this, and a file already there is kept;
      // configurations then stays 0 in the report.
      if (status == 0) {
        const std::u16string config = source + u".cfg";
        const size_t slash = source.find_last_of(u"\\/");
        const std::u16string copy = join(destination, source.substr(slash == std::u16string::npos ? 0 : slash + 1) + u".cfg");
        if (qvFile_exists(config.c_str()) && !qvFile_exists(copy.c_str()))
          qvFile_copyExt(copy.c_str(), config.c_str(), QVFILE_FIND_Files, true, &configurations, nullptr, nullptr);
      }
      box(DIALOGID_MsgBox, MessageBoxIconType_Information, serverMessages::kImportedDiscipline, source.c_str(), files,
          configurations, created, failed);
    }
  });
}


QV_EXPORT bool standard_dirExists(const char* name) {
  if (!name || !*name) return false;
  // Without a standards folder join would give the bare name, and the test would look under the
  // current directory.
  const std::u16string folder = standardsFolder();
  return !folder.empty() && qvFile_dirExists(join(folder, wide(name)).c_str());
}

QV_EXPORT int standard_countInDir(WCharCP folder) {
  if (!folder || !*folder) return 0;
  const int n = qvFile_countSubDirs(folder);
  return n > 0 ? n : 0;
}

// The pointer leads into gSettings and is not a copy, so its text changes when another standard is
// made active. It is null when not logged in.
QV_EXPORT const char* loginDialog_getLoggedInStandardName(void) {
  return loginDialog_loggedIn() ? gSettings.login.cStandardA : nullptr;
}

// Gives 0 for a usable name, the position counted from 1 of the first character not allowed, -1
// for null or a name without letter or digit, and -2 for a dot at the end. "Road_1" gives 5 for
// its underscore; "..." gives -1, as the letter test comes first.
QV_EXPORT int standard_checkName(const char* name) {
  if (!name) return -1;
  bool letterOrDigit = false;
  const std::u16string text = wide(name);
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    // Characters above 0x7f all count as letters, so names with accents or in other scripts pass.
    const bool alnum = (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c > 0x7f;
    if (alnum) letterOrDigit = true;
    else if (c != u' ' && c != u'\t' && c != u'\'' && c != u',' && c != u'.') return int(i) + 1;
  }
  if (!letterOrDigit) return -1;
  if (!text.empty() && text.back() == u'.') return -2;
  return 0;
}

QV_EXPORT int standard_create(const char* name) {
  if (!name || !*name) return kError;
  return rt::guarded(kError, [&]() -> int {
    const std::u16string folder = join(standardsFolder(), wide(name));
    if (qvFile_dirExists(folder.c_str())) {
      box(DIALOGID_MsgBox, MessageBoxIconType_Critical, serverMessages::kStandardExists, wide(name).c_str());
      return kError;
    }
    for (;;) {
      const int status = qvFile_mkdir(folder.c_str());
      if (status == 0 && qvFile_dirExists(folder.c_str())) return 0;
      // OK tries again. Otherwise the status of the last try is returned, or kError if it was 0
      // without the folder being there, so 0 always means that the folder exists.
      if (box(DIALOGID_MsgBoxConfirm, MessageBoxIconType_Critical, serverMessages::kStandardMkdirRetry, folder.c_str()) !=
          ACTIONBUTTON_OK)
        return status ? status : kError;
    }
  });
}

// out must hold STANDARDS_NameChars bytes and is written only with a name that passed
// standard_checkName; a cancel leaves it untouched. The result is the button pressed, not a
// status, so callers compare it with ACTIONBUTTON_OK.
QV_EXPORT int standard_promptNewName(char* out, const char* preset) {
  if (!out) return ACTIONBUTTON_OK;
  return rt::guarded(int(ACTIONBUTTON_CANCEL), [&]() -> int {
    WChar entry[512] = {};
    const std::u16string start = wide(preset);
    std::memcpy(entry, start.c_str(), std::min<size_t>(start.size(), 511) * sizeof(WChar));
    // entry is not cleared between the rounds, so a refused name comes back in the prompt to be
    // corrected.
    for (;;) {
      int toggle = 0;
      const int answer = qvDialogMsgBox_textOKCancel(entry, &toggle, serverMessages::kStandardPromptTitle,
                                                     serverMessages::kStandardPrompt,
                                                     serverMessages::kStandardPromptLabel, nullptr, nullptr,
                                                     u"%s", u"%s", nullptr, 0);
      if (answer != ACTIONBUTTON_OK) return answer;
      const std::string name = narrow(entry);
      const int check = standard_checkName(name.c_str());
      if (check == 0) {
        std::memset(out, 0, STANDARDS_NameChars);
        std::strncpy(out, name.c_str(), STANDARDS_NameChars - 1);
        return answer;
      }
      // A positive check is the place of the refused character and goes into the message; the
      // negative codes choose between the two texts below.
      if (check > 0) {
        box(DIALOGID_MsgBoxLarge, MessageBoxIconType_Warning, serverMessages::kStandardInvalidChar, entry, check);
      } else {
        const std::u16string text = std::u16string(serverMessages::kStandardInvalid) + u"\n\n" +
                                    (check == -1 ? serverMessages::kStandardNeedsLetter
                                                                  : serverMessages::kStandardEndsInDot);
        qvDialog_openMessageBoxV(DIALOGID_MsgBoxLarge, MessageBoxIconType_Warning, text.c_str(), entry);
      }
    }
  });
}

// Reached through listCallback, and acts only on messages of the list itself. The three push
// buttons that follow ItemButton1 are off after a synchronize and come on when the selection
// changes to a row with a name.
QV_EXPORT void standard_editListHook(DialogItemMessage* m) {
  if (!m || !m->dialogItemP || m->dialogItemP->id != QVDIALOG_MSGBOX_ItemList) return;
  rt::guarded([&] {
    auto buttons = [&](bool on) {
      for (int id = QVDIALOG_MSGBOX_ItemButton1 + 1; id <= QVDIALOG_MSGBOX_ItemButton1 + 3; ++id)
        qvDialog_itemEnable(m->db, id, RTYPE_PushButton, on);
    };
    if (m->messageType == DITEM_MESSAGE_SYNCHRONIZE) {
      buttons(false);
    } else if (m->messageType == DITEM_MESSAGE_STATECHANGED && m->u.stateChanged.reallyChanged) {
      const int row = selectedRow(m->dialogItemP->rawItemP);
      buttons(row >= 0 && !rowName(m->dialogItemP->rawItemP, row).empty());
    }
  });
}

QV_EXPORT void cmd_quorvex_standard_new(WCharCP unparsed) {
  if (!administrator()) return;
  rt::guarded([&] {
    char name[STANDARDS_NameChars] = {};
    const std::string preset = narrow(unparsed);
    if (standard_promptNewName(name, preset.c_str()) != ACTIONBUTTON_OK || standard_create(name) != 0) return;
    // Neither the list box nor the log-in dialog has to be open: the folder has been made by now,
    // and only what is open is refreshed.
    if (RawItemHdr* raw = listItem(listDialog())) {
      ListModelP model = mdlDialog_listBoxGetListModelP(raw);
      mdlListModel_addRow(model, standard_createRow(model, wide(name).c_str()));
      // The list box is told of the new row before that row is selected. The row was added at the
      // end and not sorted in, so with 4 rows it is row 3.
      mdlDialog_listBoxNRowsChanged(raw);
      selectRow(raw, mdlListModel_getRowCount(model) - 1);
    }
    if (MSDialogP login = mdlDialog_find(LOGINDIALOG_Id, nullptr)) {
      // Set before the combo box is rebuilt, because standard_buildListModel looks for cStandardA
      // among the rows to mark the active one.
      setText(gSettings.login.cStandardA, name);
      loginDialog_buildStandardsCombo(login, nullptr, false, false, nullptr);
      mdlDialog_itemsSynch(login);
    }
  });
}

QV_EXPORT void cmd_quorvex_standard_edit(WCharCP) {
  if (!administrator()) return;
  rt::guarded([&] {
    const std::u16string folder = standardsFolder();
    if (folder.empty() || !qvFile_dirExists(folder.c_str())) {
      if (qvDialog_openMessageBox(DIALOGID_MsgBoxConfirm, serverMessages::kStandardsNone,
                                  MessageBoxIconType_Question) == ACTIONBUTTON_OK)
        queue(STANDARDS_CMD_New);
      return;
    }
    ListModelP model = nullptr;
    char active[STANDARDS_NameChars] = {};
    // A copy, because standard_buildListModel overwrites the active name when it is not among the
    // rows, and opening the list must not change the login's standard.
    setText(active, gSettings.login.cStandardA);
    if (standard_buildListModel(&model, narrow(folder.c_str()).c_str(), nullptr, active, nullptr) != 0) return;
    QVLIB_DIALOG_PushButton buttons[3];
    qvDialogMsgBox_initPushButton(&buttons[0], serverMessages::kStandardsButtonNew, STANDARDS_CMD_New,
                                  nullptr, 0, 0, STANDARDS_IconNew, nullptr);
    qvDialogMsgBox_initPushButton(&buttons[1], serverMessages::kStandardsButtonRename, STANDARDS_CMD_Rename,
                                  nullptr, 0, 0, STANDARDS_IconRename, nullptr);
    qvDialogMsgBox_initPushButton(&buttons[2], serverMessages::kStandardsButtonDelete, STANDARDS_CMD_Delete,
                                  nullptr, 0, 0, STANDARDS_IconDelete, nullptr);
    // A box still open was given the address of gListSelection, so it is closed before that text
    // is freed and the address is handed to a new box.
    if (MSDialogP open = listDialog()) mdlDialog_closeDialog(open);
    qvStringDynamic_free(&gListSelection);
    qvDialogMsgBox_listBoxModify(&gListSelection, u",", u"", model, nullptr, serverMessages::kStandardsListTitle,
                                 &buttons[0], &buttons[1], &buttons[2], nullptr, listCallback, nullptr, nullptr,
                                 STANDARDS_ListAttributes, false, nullptr, 0, 0);
  });
}

QV_EXPORT void cmd_quorvex_standard_delete(WCharCP) {
  if (!administrator()) return;
  rt::guarded([&] {
    RawItemHdr* raw = listItem(listDialog());
    const int row = selectedRow(raw);
    if (row < 0) return;
    const std::string name = rowName(raw, row);
    // An empty name must stop here: join would give the standards folder itself, and the removal
    // below would take every standard with it.
    if (name.empty()) return;
    const std::u16string folder = join(standardsFolder(), wide(name.c_str()));
    const int files = countFiles(folder);
    if (files < 0) return;
    // A standard without files, even one with empty sub-folders, is removed without a question.
    if (files > 0) {
      const std::u16string text = std::u16string(serverMessages::kStandardDeleteConfirm) + u"\n\n" +
                                  serverMessages::kContinueQuestion;
      if (qvDialog_openMessageBoxV(DIALOGID_MsgBoxConfirm, MessageBoxIconType_Warning, text.c_str(),
                                   wide(name.c_str()).c_str(), files) != ACTIONBUTTON_OK)
        return;
    }
    int removedFiles = 0, removedFolders = 0;
    // The row goes only when the removal returned 0 and the folder is really gone, so a partly
    // removed standard stays in the list.
    if (qvFile_remove(folder.c_str(), QVFILE_FIND_Directories, true, &removedFiles, &removedFolders) != 0 ||
        qvFile_dirExists(folder.c_str()))
      return;
    ListModelP model = mdlDialog_listBoxGetListModelP(raw);
    mdlListModel_removeRowAtIndex(model, row, true);
    mdlDialog_listBoxNRowsChanged(raw);
    const int rows = mdlListModel_getRowCount(model);
    // Selects the row that moved up into the gap, or else the last one: of 4 rows, deleting row 1
    // selects row 1 again and deleting row 3 selects row 2. With none left, -1 only clears the
    // selection.
    selectRow(raw, rows == 0 ? -1 : row < rows ? row : rows - 1);
    // Only the login's own standard is disconnected.
    if (!strcasecmp(name.c_str(), gSettings.login.cStandardA)) queue(STANDARDS_CMD_Disconnect);
  });
}

QV_EXPORT void cmd_quorvex_standard_rename(WCharCP) {
  if (!administrator()) return;
  rt::guarded([&] {
    RawItemHdr* raw = listItem(listDialog());
    const int row = selectedRow(raw);
    if (row < 0) return;
    const std::string old = rowName(raw, row);
    char name[STANDARDS_NameChars] = {};
    if (standard_promptNewName(name, old.c_str()) != ACTIONBUTTON_OK) return;
    if (standard_dirExists(name)) {
      box(DIALOGID_MsgBox, MessageBoxIconType_Critical, serverMessages::kStandardRenameExists, wide(name).c_str());
      return;
    }
    const std::u16string from = join(standardsFolder(), wide(old.c_str()));
    const std::u16string to = join(standardsFolder(), wide(name));
    // Repeats until the rename returns 0, so the user can close whatever holds the folder and
    // press OK. Any other answer leaves the list and the login unchanged.
    while (qvFile_rename(from.c_str(), to.c_str()) != 0)
      if (box(DIALOGID_MsgBoxConfirm, MessageBoxIconType_Critical, serverMessages::kStandardRenameRetry, from.c_str(),
              to.c_str()) != ACTIONBUTTON_OK)
        return;
    ListCellP cell = mdlListModel_getCellAtIndexes(mdlDialog_listBoxGetListModelP(raw), row, 0);
    const std::u16string text = wide(name);
    // Display text and value change together because rowName reads the value; with the old value,
    // the next rename or delete would look for a folder that is gone.
    mdlListCell_setDisplayText(cell, text.c_str());
    mdlListCell_setStringValue(cell, text.c_str(), false);
    selectRow(raw, row);
    // The two commands are only queued while makeLoginStandard acts at once, so the login already
    // names the renamed folder when they run. Renaming any other standard leaves the connection
    // alone.
    if (!strcasecmp(old.c_str(), gSettings.login.cStandardA)) {
      queue(STANDARDS_CMD_Disconnect);
      makeLoginStandard(name);
      queue(STANDARDS_CMD_Connect);
    }
  });
}

QV_EXPORT void cmd_quorvex_standard_dialog(WCharCP) { queue(STANDARDS_CMD_DisciplinesDialog); }

QV_EXPORT void cmd_quorvex_standard_empty(WCharCP) {
  rt::guarded([&] {
    char lock[256] = {};
    // A login locked to one standard gets only this message, as the choices below would make or
    // import others.
    if (qvConfig_getStringA("QUORVEX_LOCK_STANDARD_NAME", lock, sizeof lock) == 0 && lock[0]) {
      box(DIALOGID_MsgBoxWarning, MessageBoxIconType_Critical, serverMessages::kStandardLocked, wide(lock).c_str(),
          standardsFolder().c_str());
      return;
    }
    if (qvDialog_openMessageBox(DIALOGID_MsgBoxFileRetry, serverMessages::kStandardsNone,
                                MessageBoxIconType_Question) != ACTIONBUTTON_OK)
      return;
    int choice = 0, toggle = 0;
    if (qvDialogMsgBox_radioOKCancel(&choice, &toggle, serverMessages::kStandardsSetupTitle,
                                     serverMessages::kStandardsSetupQuestion,
                                     serverMessages::kStandardsSetupNew,
                                     serverMessages::kStandardsSetupDemo,
                                     serverMessages::kStandardsSetupOld,
                                     serverMessages::kStandardsSetupNewer, nullptr, 0) != ACTIONBUTTON_OK)
      return;
    // The choices are 0 new, 1 sample dataset, 2 earlier version and 3 later version. 0 and 2 both
    // start with createLoginStandard, because a first discipline or imported files need a standard
    // to belong to; if that is cancelled, neither goes on.
    if (choice == 1) importSampleDataset();
    else if (choice == 3) importFromLaterVersion();
    else if (createLoginStandard() == 0) {
      if (choice == 0) promptFirstDiscipline();
      else importFromEarlierVersion();
    }
    // Runs after each of the four choices, even one cancelled half-way, since the login's standard
    // may have changed before the cancel.
    discipline_rereadConfigVariables();
  });
}

}  // extern "C"
