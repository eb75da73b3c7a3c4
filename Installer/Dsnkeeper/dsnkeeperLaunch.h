// dsnkeeperLaunch: the launcher of the ODBC data-source administrator: the two arguments read
// from the command line, and the current user's default file-DSN folder set for the time the
// administrator is open.
//
// The default folder is the value "DefaultDSNDir" under "Software\ODBC\ODBC.INI\ODBC File DSN"
// of the current user (the platform's registry). The user's own folder is kept beside it, in
// "QuorvexUserDSNDir" (with its type), for as long as any launch is open, and the open launches
// (process ids) in "QuorvexDSNLaunches", so that the last launch to close, or the first after
// one that was killed, puts the user's folder back. States of one launch, in order:
//   saved     the open launches read, those whose process has ended dropped. When no user's
//             folder is kept yet, the value found (at most 512 bytes, with its type) becomes it;
//             one kept already (an open launch's, or one a killed launch left) stays the user's.
//             The new folder is written with the user's folder's type. No value and none kept:
//             the new folder written and kept, nothing to restore. Any other read failure:
//             nothing written.
//   open      this launch added to the open ones; the current folder changed to the working
//             folder (when one is given); the administrator open until the user closes it. When
//             it cannot be opened, the ODBC installer's first error text is shown in a box titled
//             "Quorvex" with an OK button.
//   restored  this launch dropped from the open ones; when no other is open, the user's folder
//             is written back and the kept copy removed.
#pragma once

#include <string>

extern "C" {

// Opens the administrator over parent (may be null) and waits until it is closed; false when it
// cannot be opened, after posting the reason as an ODBC installer error.
typedef bool (*dsnkeeper_Administrator)(void* context, void* parent);

// One launch as above, with 8-bit texts of the current locale (either may be null: not given).
// Returns the status of the last registry call (0 for success).
int dsnkeeper_openAdministratorA(const char* folder, const char* workingFolder, void* parent,
                                 dsnkeeper_Administrator administrator, void* context);

}  // extern "C"

// The process's arguments as one command line: each argument as it stands, one that holds a
// blank or a tab (or is empty) in double quotes, separated by blanks. The program's path, which
// the reader skips, goes in without any double quote it holds, so it cannot shift the others.
std::string dsnkeeper_commandLine(int argc, const char* const* argv);

// Empty when the folder and the working folder can be carried by the command line; otherwise the
// refusal to show. The reader takes every double quote as quoting (there is no escape for one),
// and no folder name holds one, so an argument with a double quote is refused, never read cut.
std::u16string dsnkeeper_refusal(int argc, const char* const* argv);

// The file-DSN folder and the working folder of a command line: blanks skipped in front,
// trimmed at the end and ending a token, double quotes removed and protecting blanks; the
// first token (the program) skipped; missing arguments are empty. Arguments are kept whole,
// however long.
void dsnkeeper_readArguments(const std::string& commandLine, std::string& folder, std::string& workingFolder);
