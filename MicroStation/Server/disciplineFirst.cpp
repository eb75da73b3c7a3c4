// disciplineFirst: the first-discipline prompt, offered when a standard has no discipline yet: a
// new empty discipline, the demonstration discipline, or the disciplines of an earlier
// installation (File DSNs or Access databases of version 8.0 or earlier, discipline folders of
// 8.1 or later). The log-in dialog runs it when its list is empty; by key-in it changes the
// shared standards folder, so it needs a logged-in administrator. Beside it the three import
// key-ins of the discipline manager (a discipline folder, File DSNs, Access databases), which do
// nothing for anyone but a logged-in administrator.
#include <strings.h>

#include <cstring>
#include <string>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/userProfile.h"
#include "MicroStation/Server/disciplineAdmin.h"
#include "MicroStation/Server/disciplines.h"
#include "MicroStation/Server/serverConnect.h"
#include "MicroStation/Server/serverMessages.h"
#include "MicroStation/Server/serverPaths.h"
#include "MicroStation/Server/standardsSetup.h"
#include "MicroStation/Common/loginState.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/dialog/FileDialog.h"
#include "host/dialog/MessageBox.h"
#include "host/dgn/mdlModelRef.h"
#include "host/text/HostStrings.h"
#include "platform/rt_convert.h"
#include "platform/rt_copy.h"
#include "platform/rt_guard.h"
#include "qvConfig/qvConfig.h"
#include "qvDialog/qvDialog.h"
#include "qvDialog/qvDialogMsgBox.h"
#include "qvFile/qvFile.h"
#include "MicroStation/Server/serverText.h"

using namespace serverPaths;

namespace {

using serverText::wide;
// The settings fields are narrow strings, so the value is converted to the locale's character set
// before it is stored within the field's size.
void setText(char* field, size_t size, const std::u16string& value) { rt::setText(field, size, rt::toLocale(value).c_str()); }

// A variable that cannot be read comes back as an empty string, which callers treat the same as
// one that is not set.
std::u16string variable(WCharCP name) {
  WChar value[1024] = {};
  return qvConfig_getStringExt(name, value, 1023, u"\"") == 0 ? std::u16string(value) : std::u16string();
}
// The path from the administrator settings wins; the configuration variable is read only when that
// path is empty.
std::u16string serverFolder() {
  const std::u16string configured = wide(gSettings.adminState.cServerPathA);
  return configured.empty() ? variable(u"QUORVEX_SERVER_DIR") : configured;
}
// A null folder becomes an empty string, because a std::u16string must not be constructed from a
// null pointer.
std::u16string disciplinesFolder() { return disciplines_getFolder() ? disciplines_getFolder() : u""; }

// Option 0: a new empty discipline, made the log-in's.
void newDiscipline() {
  if (qvDialog_openMessageBox(DIALOGID_MsgBoxOKCancel, serverMessages::kFirstDisciplinePrompt,
                              MessageBoxIconType_Information) != ACTIONBUTTON_OK)
    return;
  // The record as the new-discipline dialog of the feature disciplines expects it.
  static std::u16string folder;
  // The dialog record keeps a bare pointer into this string. Being static, the string outlives the
  // call, and searchFolder is set again after each new assignment because that may move the
  // characters.
  folder = disciplinesFolder();
  // The record is reached through a shared pointer and may hold values from an earlier use, so the
  // lists and the active discipline are cleared before the prompt runs.
  DisciplineDialogRecord* r = disciplineDialog_getRecord();
  r->chosenStorageType = 1;
  r->mode = 0;
  r->featureMode = 1;
  r->searchFolder = folder.c_str();
  r->lockedList = nullptr;
  r->activeDiscipline = nullptr;
  r->spare = nullptr;
  r->fileDsnList = nullptr;
  char name[256] = {};
  // The log-in settings below change only after the prompt reports 0, so giving up or failing here
  // leaves the previous discipline and log-in type in place.
  if (disciplineFile_promptForNew(name, nullptr, nullptr, wide(gSettings.adminState.cDefaultDisciplineCfgA).c_str(),
                                  folder.c_str(), 0, nullptr) != 0)
    return;
  gSettings.login.Type = LOGINTYPE_Native;
  setText(gSettings.login.Discipline, sizeof gSettings.login.Discipline, wide(name));
}

// Option 1: the demonstration disciplines copied into the active standard's folder, its drawing
// into MS_DEF and opened when asked.
void demoDiscipline() {
  const std::u16string demo = join(serverFolder(), serverMessages::kDemoDisciplinesFolder);
  if (!qvFile_dirExists(demo.c_str())) {
    qvDialog_openMessageBoxV(DIALOGID_MsgBoxLarge, MessageBoxIconType_Warning, serverMessages::kSampleMissing, demo.c_str());
    return;
  }
  int files = 0, folders = 0, cancelled = 0;
  // The copy target is the parent of the disciplines folder because a directory copy puts the
  // source folder itself, under its own name, inside the target. Copying into the disciplines
  // folder would nest it one level too deep.
  const std::u16string standard = parentOf(disciplinesFolder());
  qvFile_copyExt(standard.c_str(), withoutSeparator(demo).c_str(), QVFILE_FIND_Directories, true, &files, &folders,
                 &cancelled);
  int open = 1;
  // With no file copied, neither the message nor the change of the log-in's discipline takes
  // place.
  if (files > 0) {
    if (qvDialogMsgBox_promptOKCancel(&open, serverMessages::kSampleTitle, serverMessages::kSampleImported,
                                      serverMessages::kSampleOpenToggle, nullptr, nullptr, 0) != ACTIONBUTTON_OK)
      open = 0;
    // This runs after either answer: Cancel only stops the drawing from being opened, and the
    // copied discipline still becomes the log-in's.
    setText(gSettings.login.Discipline, sizeof gSettings.login.Discipline, serverMessages::kSampleDiscipline);
  }
  const std::u16string drawing =
      join(join(serverFolder(), u"Samples"), std::u16string(serverMessages::kSampleDiscipline) + u".dgn");
  const std::u16string def = variable(u"MS_DEF");
  // The drawing is an extra. Without the sample file or a usable MS_DEF folder the function ends
  // quietly, and the disciplines copied above stay.
  if (!qvFile_exists(drawing.c_str()) || def.empty() || !qvFile_dirExists(def.c_str())) return;
  const std::u16string copy = join(def, std::u16string(serverMessages::kSampleDiscipline) + u".dgn");
  int copied = 0;
  // Here the target is the full name of the new file, unlike the directory copy above, which names
  // the folder to copy into. The drawing is opened only when exactly one file was copied.
  qvFile_copyExt(copy.c_str(), drawing.c_str(), QVFILE_FIND_Files, true, &copied, nullptr, nullptr);
  if (copied == 1 && open) mdlSystem_newDesignFile(copy.c_str());
}

// Option 2: File DSNs or Access databases of version 8.0 or earlier.
void oldDisciplines() {
  // The radio buttons give 0 for File DSNs and 1 for Access databases; the upgrade toggle starts
  // switched on.
  int kind = 0, upgrade = 1;
  if (qvDialogMsgBox_radioOKCancel(&kind, &upgrade, serverMessages::kStandardsSetupTitle, serverMessages::kOldImportQuestion,
                                   serverMessages::kOldImportDsn, serverMessages::kOldImportMdb, nullptr, nullptr,
                                   serverMessages::kOldImportUpgrade, 0) != ACTIONBUTTON_OK)
    return;
  const bool access = kind == 1;
  const std::u16string folder = join(serverFolder(), (access ? serverMessages::kOldMdbFolder : serverMessages::kOldDsnFolder));
  // Starting from Cancel means that nothing is imported unless the editor reports OK.
  int action = FILELIST_ACTION_CANCEL;
  StringListP files = mdlFileList_edit(&action, folder.c_str(), (access ? serverMessages::kOldMdbFilter : serverMessages::kOldDsnFilter),
                                       (access ? serverMessages::kOldMdbTitle : serverMessages::kOldDsnTitle),
                                       (access ? serverMessages::kOldMdbPrompt : serverMessages::kOldDsnPrompt), 0);
  if (action == FILELIST_ACTION_OK) standardsSetup_importOldFiles(files, access, upgrade != 0);
  // The list belongs to this function, so it is released after Cancel as well as after an import.
  if (files) mdlStringList_destroy(files);
}

// Option 3: discipline folders of version 8.1 or later.
void newerDisciplines() {
  WString title;
  title.Sprintf(serverMessages::kFirstDisciplineFolderTitle, wide(gSettings.login.cStandardA).c_str());
  int action = FILELIST_ACTION_CANCEL;
  StringListP folders = mdlFileList_edit(&action, nullptr, nullptr, title.c_str(), serverMessages::kImportDisciplinesPrompt,
                                         FILELISTATTR_DIRECTORIES);
  if (action == FILELIST_ACTION_OK && folders) standardsSetup_importFolders(folders, disciplinesFolder().c_str(), false);
  if (folders) mdlStringList_destroy(folders);
  // The manager is refreshed even when the choice was cancelled.
  disciplineDialog_refreshManager();
}

}  // namespace

extern "C" {

// The question appears only when the standards folder is configured, a standard is active and that
// standard has a folder there; otherwise the call returns without a message. The argument is not
// used. No privilege is checked here, so a caller that needs the check must make it first, as the
// key-in below does.
QV_EXPORT void disciplineAdmin_promptFirstDiscipline(WCharCP) {
  rt::guarded([&] {
    WChar standards[1024] = {};
    qvConfig_getStringExt(u"QUORVEX_STANDARDS_DIR", standards, 1023, u"\"");
    const std::u16string standard = wide(gSettings.login.cStandardA);
    if (!standards[0] || standard.empty() || !qvFile_dirExists(join(standards, standard).c_str())) return;
    WString question;
    question.Sprintf(serverMessages::kFirstDisciplineQuestion, standard.c_str());
    int choice = 0;
    if (qvDialogMsgBox_radioOKCancel(&choice, nullptr, serverMessages::kStandardsSetupTitle, question.c_str(),
                                     serverMessages::kFirstDisciplineNew, serverMessages::kFirstDisciplineDemo,
                                     serverMessages::kFirstDisciplineOld, serverMessages::kFirstDisciplineNewer, nullptr,
                                     0) != ACTIONBUTTON_OK)
      return;
    // A new discipline and the import of old ones start from freshly read configuration variables;
    // the other two options work with the values already loaded.
    if (choice == 0 || choice == 2) discipline_rereadConfigVariables();
    switch (choice) {
      case 0: newDiscipline(); break;
      case 1: demoDiscipline(); break;
      case 2: oldDisciplines(); break;
      case 3: newerDisciplines(); break;
      default: break;
    }
    // This second reading follows every option, even one cancelled in its own dialog, so that
    // later code sees the folders as they are now. Cancelling the question itself returns before
    // it.
    discipline_rereadConfigVariables();
  });
}

QV_EXPORT void cmd_quorvex_disciplines_first(WCharCP unparsed) {
  // By key-in the prompt may change the shared standards folder: administrators only.
  if (!server_requireLogin(USERPRIV_Administrator, serverMessages::kPrivilegeAdministrator)) return;
  disciplineAdmin_promptFirstDiscipline(unparsed);
}

}  // extern "C"

namespace {

// The privilege bit counts only together with a log-in, so privileges left in the settings without
// one are not enough. This test just answers and does not ask the user to log in.
bool loggedInAdministrator() {
  return loginDialog_loggedIn() && (gSettings.currentUser.ulPrivileges & USERPRIV_Administrator);
}

// File DSNs or Access databases chosen in the file-list editor, imported after the conversion
// question (Yes converts them to dictionary files; Cancel stops).
void importFiles(bool access) {
  if (!loggedInAdministrator()) return;
  const std::u16string folder = join(serverFolder(), (access ? serverMessages::kOldMdbFolder : serverMessages::kOldDsnFolder));
  int action = FILELIST_ACTION_CANCEL;
  StringListP files =
      mdlFileList_edit(&action, folder.c_str(), (access ? serverMessages::kImportAccessFilter : serverMessages::kOldDsnFilter),
                       (access ? serverMessages::kOldMdbTitle : serverMessages::kOldDsnTitle),
                       (access ? serverMessages::kImportAccessLabel : serverMessages::kOldDsnPrompt), 0);
  // An empty selection is dropped here, before the user is asked about converting files that do
  // not exist.
  if (action == FILELIST_ACTION_OK && files && mdlStringList_size(files) > 0) {
    const int answer = qvDialog_openMessageBox(DIALOGID_MsgBoxYesNoCancel,
                                               (access ? serverMessages::kImportConvertAccess : serverMessages::kImportConvertDsn),
                                               MessageBoxIconType_Question);
    // Yes imports with conversion, No imports the files as they are, and Cancel skips the import
    // but still reaches the release of the list below.
    if (answer != ACTIONBUTTON_CANCEL) {
      const bool convert = answer == ACTIONBUTTON_YES;
      const int status = access ? disciplineFile_importMDBStringList(files, convert)
                                : disciplineFile_importDSNStringList(files, convert);
      // A failed import leaves the manager's list as it was.
      if (status == 0) disciplineDialog_refreshManager();
    }
  }
  if (files) mdlStringList_destroy(files);
}

}  // namespace

extern "C" {

QV_EXPORT void cmd_quorvex_disciplines_import_folder(WCharCP) {
  if (!loggedInAdministrator()) return;
  rt::guarded([&] {
    // The variables are read again first because the standards folder fetched next is both the
    // dialog's starting place and the limit for the check below.
    discipline_rereadConfigVariables();
    const std::u16string standards = variable(u"QUORVEX_STANDARDS_DIR");
    WChar folder[1024] = {};
    if (qvDialog_requestSingleDir(folder, standards.c_str(), serverMessages::kImportFolderPrompt, 0) != 0 || !folder[0])
      return;
    const std::u16string source = withoutSeparator(folder);
    // Both paths get a closing separator so that the prefix test compares whole folder names. With
    // standards in "C:\Std", the folder "c:\std\Plant" counts as inside, while "C:\Std2" does not,
    // since its seventh character is "2" and not "\".
    const std::string s = rt::toLocale(withSeparator(source)), f = rt::toLocale(withSeparator(standards));
    // Case is ignored, and the standards folder itself is refused too, because equal lengths pass
    // the size test. When the variable is not set there is nothing to compare with, and the test
    // is skipped.
    if (!standards.empty() && s.size() >= f.size() && !strncasecmp(s.c_str(), f.c_str(), f.size())) {
      qvDialog_openMessageBoxV(DIALOGID_MsgBox, MessageBoxIconType_Critical, serverMessages::kImportFolderInside,
                               source.c_str(), disciplinesFolder().c_str());
      return;
    }
    // The shared import takes a list, so the one chosen folder is wrapped in a list with a single
    // member, which is released right after the call.
    StringListP list = mdlStringList_create(1, 0);
    mdlStringList_setMember(list, 0, source.c_str(), nullptr);
    standardsSetup_importFolders(list, disciplinesFolder().c_str(), false);
    mdlStringList_destroy(list);
    // The refresh does not depend on the import's result, unlike in importFiles.
    disciplineDialog_refreshManager();
  });
}

QV_EXPORT void cmd_quorvex_disciplines_import_dsn(WCharCP) { rt::guarded([] { importFiles(false); }); }
QV_EXPORT void cmd_quorvex_disciplines_import_access(WCharCP) { rt::guarded([] { importFiles(true); }); }

}  // extern "C"
