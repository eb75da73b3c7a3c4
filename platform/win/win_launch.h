// win_launch: starting programs the way the shell's "open" does, without a shell.
//
// Owns program start with an argument vector (posix_spawn; no command processor, no command
// line that a shell would read), the lookup of a bare program name along PATH (absolute folders
// only: never the current folder), documents opened with the desktop's opener, and the real
// wait for a started program with its exit code. Also the Windows command-line splitting and
// quoting rules, so a caller holding a parameter text can turn it into arguments.
#pragma once

#include <cstddef>

extern "C" {

// Splits a command line into arguments by the rules of CommandLineToArgvW: blanks and tabs
// separate; double quotes group (a doubled quote inside a group is one quote); 2n backslashes
// before a quote are n backslashes and the quote groups, 2n+1 are n and a literal quote;
// other backslashes are literal. A new null-terminated array on the runtime heap (free with
// win_freeArgv); *count (may be null) gets the number of arguments. Null for a null text.
char16_t** win_commandLineToArgv(const char16_t* commandLine, int* count);
void win_freeArgv(char16_t** argv);

// One argument quoted so that win_commandLineToArgv reads it back unchanged (unquoted when it
// needs no quotes). Writes at most outSize units with the terminator; returns the length the
// whole text needs (out may be null to measure).
size_t win_quoteArgument(const char16_t* argument, char16_t* out, size_t outSize);

enum {
  WIN_LAUNCH_WAIT = 1,    // wait for the program to end and report its exit code
  WIN_LAUNCH_HIDDEN = 2,  // the program's window is hidden (no windows here: accepted, no effect)
};

// Starts program with the arguments after it (args: a null-terminated vector, may be null).
// program is a path (Windows or system syntax) or a bare name looked up along PATH. A document
// (an existing file that is not executable, or a folder) is handed to the opener ($WIN_SHELL_OPEN
// or xdg-open, looked up along PATH) as its one argument. workDir (may be null) is the program's
// current folder. With WIN_LAUNCH_WAIT the call returns when the program has ended and stores
// its exit code (128 + the signal number for a program ended by a signal) in *exitCode (may be
// null); without it the program runs on and is reaped when it ends.
// Returns 0, or a Windows error: WIN_ERROR_FILE_NOT_FOUND (no such program),
// WIN_ERROR_ACCESS_DENIED, WIN_ERROR_BAD_EXE_FORMAT, WIN_ERROR_NO_ASSOCIATION (a document and
// no opener), WIN_ERROR_INVALID_PARAMETER (null or empty program).
int win_launchProgram(const char16_t* program, const char16_t* const* args, const char16_t* workDir,
                      int flags, int* exitCode);

}  // extern "C"
