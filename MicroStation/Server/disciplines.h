// disciplines: the disciplines of the standards, as far as other subsystems use them so far: the
// dictionary folder of the active discipline. The disciplines code and the standards server grow
// here.
#pragma once

#include "MicroStation/Common/disciplineFileReport.h"
#include "MicroStation/Common/userProfile.h"
#include "host/listmodel/ListModel.h"
#include "host/text/HostTypes.h"
#include "qvList/qvList.h"

extern "C" {

// The discipline's dictionary folder into folder (1024 characters): the configuration variable
// _QUORVEX_DISCIPLINE_DICT_DIR when it is set, else the disciplines folder joined with the
// discipline's name. 0; non-zero when neither gives a folder (no variable and an empty
// disciplines folder or discipline name, or a discipline name that is no single folder name).
[[nodiscard]] int disciplines_getActiveDir(WCharP folder, WCharCP disciplinesFolder, WCharCP disciplineName);

// The disciplines folder (state of the disciplines code; empty until set).
WCharCP disciplines_getFolder(void);
void disciplines_setFolder(WCharCP folder);

// Makes the discipline current for the user: 32768 without a message for a missing argument or
// "[No Discipline]"; for a user locked to disciplines (a non-empty allowed list, separators ','
// and ';', case ignored) without this one, the "not available" error and 32768. Otherwise
// defines QUORVEX_CURRENT_DISCIPLINE (user level), makes dictionary files the storage of the
// feature tables (featureModel_getSettings()->storageType 1), takes _QUORVEX_DISCIPLINES_DIR as
// the disciplines folder when none is set, processes "<disciplines folder>\<name>.cfg"
// (disciplineFile_processCfgFile) and remembers that path;
// 0 whatever the processing gave.
[[nodiscard]] int disciplines_load(const char* disciplineName, const UserProfile* user);
// Processes <folder>\<discipline>.cfg at the application level: 0, and the product's variables
// read again; a syntax error is warned and its status returned (the variables stay). A missing
// file is silent (32768) unless an administrator who has not switched the question off agrees
// to have one made (disciplineFile_promptForNewConfig, its review queued) from the
// administration configuration (_QUORVEX_CONFIG_FILE, which must exist); its result then.
[[nodiscard]] int disciplineFile_processCfgFile(WCharCP folder, WCharCP disciplineName);
// Starts fetching the discipline catalogue at url (proxy: the proxy setting, may be empty) on a
// worker thread polled by a host timer (disciplineUpdate.h). True when the fetch was started.
bool disciplines_updateHttpStart(WCharCP url, WCharCP proxy);
// The configuration file path remembered by the last load (8-bit); empty before one.
const char* disciplines_getConfigFilePath(void);
// The storage type of a discipline list's row by its column-1 text (disciplines_getStorageType-
// FromName); -1 for a missing model or row or an empty text.
int disciplines_getStorageTypeFromListModelRow(ListModelP model, int row);
// The disciplines folder of the login's standard: the first token of _QUORVEX_DISCIPLINES_DIR,
// else "$(QUORVEX_SERVER_DIR)\Standards\<standard>\Disciplines\", macros expanded once, into
// out (256 characters). 32768 for a missing buffer.
int disciplines_getDefaultDir(WCharP out);

// Paths of files (out of 256 characters; 32768 for a missing buffer or name):
// <disciplines folder>\<active discipline>\<name>.<extension>, the discipline's folder created
// when missing (a failure is shown and gives 32768, the path still written);
[[nodiscard]] int disciplineFile_buildFileName(WCharP out, WCharCP name, WCharCP extension);
// disciplineFile_buildReportFileName: MicroStation/Common/disciplineFileReport.h.
// Whether the folder disciplines_getActiveDir gives for the name exists (false for no name).
bool disciplineFile_dirExists(WCharCP disciplineName);
// Whether the file disciplineFile_buildFileName builds exists.
bool disciplineFile_find(WCharCP name, WCharCP extension);
// The list-search comparison of an 8-bit member name with a name (case matters).
bool disciplineFile_matchName(const char* memberName, WCharCP name);
// Whether a member of the list (each holding an 8-bit name first) has the name.
bool disciplineFile_getUnique(WCharCP name, QVLIB_LINKEDLISTNODE* list);

// Forgets the folder and the remembered path (tests).
void disciplines_resetForTests(void);

}  // extern "C"
