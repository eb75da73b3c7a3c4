// usersCsv: the users list as comma-separated files: export in three formats and import in
// three formats, one profile per line copied from a template profile.
//
// Import hashes every password exactly as the file gives it. An account the file gives no
// usable password (no password column, an empty password, or a hashed value, which cannot be
// turned into a verifier) gets a random one-time password that must be changed at the first
// login; those passwords are written only to an import report that only its owner can read
// (mode 0600), never shown, logged or defaulted. Groups need no password and get none. So the
// import asks no default-password question for the format without a password column.
//
// users_exportCsv and users_importCsv ask their format questions with the toolkit's radio box
// and then run the ...Format functions, which take the answers as arguments.
#pragma once

#include "MicroStation/Common/userProfile.h"
#include "host/listmodel/ListModel.h"
#include "host/text/HostTypes.h"
#include "qvList/qvList.h"

// The formats of the export (choices of "Export Users CSV File").
typedef enum UsersCsvExportFormat {
  USERSCSV_EXPORT_LoginHash = 0,          // "Login Name, Password Hash, Num Hash Char's"
  USERSCSV_EXPORT_LoginFullName = 1,      // "Login Name, Full Name"
  USERSCSV_EXPORT_LoginFullNameHash = 2,  // "Login Name, Full Name, Password Hash, Num Hash Char's"
} UsersCsvExportFormat;

// The formats of the import (choices of "Import Users CSV File") and of its password column.
typedef enum UsersCsvImportFormat {
  USERSCSV_IMPORT_LoginPassword = 0,          // "Login Name, Password"
  USERSCSV_IMPORT_LoginFullName = 1,          // "Login Name, Full Name"
  USERSCSV_IMPORT_LoginFullNamePassword = 2,  // "Login Name, Full Name, Password"
} UsersCsvImportFormat;

typedef enum UsersCsvPasswordFormat {
  USERSCSV_PASSWORD_PlainText = 0,  // "The password is in plain text"
  USERSCSV_PASSWORD_Hashed = 1,     // "The password is the hashed value, followed by the number of characters"
} UsersCsvPasswordFormat;

extern "C" {

// One line per member, no heading: "%s, %d, %d", "%s, %s" or "%s, %s, %d, %d" (the password hash
// column holds the verifier's check value, which proves nothing). The file is replaced whole.
// 0, or 32768 after "Couldn't open output file".
int users_exportCsvFormat(WCharCP path, QVLIB_LINKEDLISTNODE* list, int format);
// Appends one profile per non-empty line (at most 512 characters; up to four fields split at ',',
// blanks and tabs around them removed, each at most 255 characters) to the list. The template is
// the selected profile when copySettings is set (a warning and 32768 without one), else an empty
// profile. The report of one-time passwords goes to reportPath, or beside the file as
// "<file>.import-report.txt" (a free name is chosen), and its place is shown. *imported (may be
// null) receives the number of profiles appended. 0 or 32768; on failure nothing is appended.
int users_importCsvFormat(WCharCP path, QVLIB_LINKEDLISTNODE* list, const UserProfile* selected, int format,
                          int passwordFormat, bool copySettings, WCharCP reportPath, int* imported);

// Asks "Export Users CSV File" for the format, then exports. 32768 when the question is not
// answered with OK (nothing is written).
int users_exportCsv(WCharCP path, QVLIB_LINKEDLISTNODE* list);
// Asks "Import Users CSV File" for the format and whether to copy the selected user's settings
// (on at first), then, for a format with a password column, "Password Format Options"; then
// imports (report beside the file) and adds a row (login, full name, "User" or "Group") per
// imported profile to the model (may be null). 32768 when a question is not answered with OK
// or the import fails; nothing is appended then.
int users_importCsv(WCharCP path, QVLIB_LINKEDLISTNODE* list, const UserProfile* selected, ListModelP model);

}  // extern "C"
