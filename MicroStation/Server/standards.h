// standards: the standards of the standards folder (each one a sub-folder), the list models the
// log-in dialog shows of the standards and of the disciplines of the active standard, and making
// a standard active.
#pragma once

#include <string>
#include <vector>

#include "host/dialogmgr/DialogMgr.h"
#include "host/listmodel/ListModel.h"
#include "host/text/HostTypes.h"

// The log-in dialog (20, MicroStation/Users) and its items; the standards fill its standards
// combo box.
enum : int {
  LOGINDIALOG_Id = 20,
  LOGINDIALOG_Disciplines = 38039,    // cmbo
  LOGINDIALOG_Standards = 38040,      // cmbo
  LOGINDIALOG_LoginName = 36211,      // dTxt
  LOGINDIALOG_LoginCombo = 38076,     // cmbo: the groups, when group logins are allowed
  LOGINDIALOG_Password = 36212,       // dTxt
  LOGINDIALOG_LoggedInIcon = 39143,   // iPop
  LOGINDIALOG_Configure = 34072,      // pBtn
  LOGINDIALOG_StorePassword = 35211,  // tBtn
  LOGINDIALOG_OK = -3,                // pBtn
  LOGINDIALOG_Disconnect = -8,        // pBtn
};


namespace serverFiles {
// The names of the entries of folder matching pattern (folders or files, QVFILE_FIND_*), sorted,
// case ignored; withoutExtension drops the extension of each name.
std::vector<std::u16string> listNames(const std::u16string& folder, const char16_t* pattern, int flags,
                                      bool withoutExtension);
}  // namespace serverFiles

// The icon of a standard's row and the font index of the active one.
enum : int {
  STANDARDS_RowIcon = 39377,
  STANDARDS_ActiveFont = 3,
  STANDARDS_NameChars = 256,
  DISCIPLINES_NativeIcon = 39357,
  DISCIPLINES_DatabaseIcon = 39358,
};

extern "C" {

// Replaces *holder (destroyed first) by a one-column model of the sub-folders of folder (8-bit),
// sorted; a lock list (comma list, case ignored; null or empty: none) keeps only the rows it
// names. The row equal to activeName (case ignored) is bold; when there is one row, or activeName
// is not among the rows, the first row's name becomes activeName (STANDARDS_NameChars). *count
// (may be null) receives the row count. 0, or 32768 for a missing argument (nothing changed).
int standard_buildListModel(ListModelP* holder, const char* folder, const char* lockList, char* activeName,
                            int* count);
// A new row of a standards list: the name (display text and value) with the standard's icon, not
// yet in the model (insert or add it).
ListRowP standard_createRow(ListModelP model, WCharCP name);
// Makes the standard active: gSettings.login.cStandardA, QUORVEX_STANDARD_NAME (unless "[New...]"
// or "[Edit...]"), the disciplines folder re-read from _QUORVEX_DISCIPLINES_DIR. 0, or 32768 for
// an empty name.
[[nodiscard]] int standard_setActive(const char* name);
// The standards folder (QUORVEX_STANDARDS_DIR, quotes removed; 8-bit), empty when not defined.
void standard_getFolder(char* out, size_t size);

// 0 for the storage text "Database", 1 (native files) for any other, also for an empty or null one.
int disciplines_getStorageTypeFromName(WCharCP storage);
// The discipline list the log-in offers, into *model (destroyed first): the folders of
// nativeFolder (8-bit) as "Native" rows, then the File DSNs the ';'-list fileDsnList finds as
// "Database" rows (both when enabled; a failed search clears the log-in's database name), each
// family kept to the members of lockedList (",", case ignored; with no folders at all the locked
// text itself is the one native row). The row named activeDiscipline (case ignored) sets
// *storageType (native wins over a File DSN of the same name); with one row, or when the active
// discipline is not listed, the first row becomes activeDiscipline (256 bytes) and sets
// *storageType. The numbered lines of the "Quorvex Build Disciplines" section are logged at
// level 2. 0 when either search produced a list, else 32768. storageType may be null.
int disciplines_buildListModel(ListModelP* model, const char* nativeFolder, const char* lockedList,
                               char* activeDiscipline, int* storageType, void* unused, WCharCP fileDsnList);

// Replaces the standards combo box's model by the standards of the standards folder (only those
// of the lock list, when given; "(Unnamed)" as the active standard when there are none), with the
// "[New...]" and "[Edit...]" rows on top when asked; *count (may be null) receives the number of
// standards. 0 or 32768.
int loginDialog_buildStandardsCombo(MSDialogP db, const char* lock, bool addNew, bool addEdit, int* count);
// The folder of the file data sources: the first blank- or tab-separated entry of
// _QUORVEX_FILEDSN_DIR (a double quote protects blanks), at most size - 1 characters.
void loginDialog_getFileDsnFolder(WCharP out, size_t size);

}  // extern "C"
