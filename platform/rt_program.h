// rt_program: the command-line conventions every program of the system keeps. --help (or -h)
// prints the program's usage and what it does on standard output, --version its name and the
// product's version; both end the program with status 0 before it does anything else. A command
// line the program cannot run gets its usage line on standard error and status kExitUsage.
#pragma once

#include <cstdio>

namespace rt::program {

// The status of a command line the program cannot run.
inline constexpr int kExitUsage = 2;

struct Description {
  const char* name;   // the program's name, as the user types it
  const char* usage;  // one line: the program's name and its arguments
  const char* help;   // what the program does and what its arguments mean (may be empty)
};

// The product's version, "major.minor".
const char* productVersion();

// When argv holds --help, -h or --version: writes the answer on out and returns 0 (the
// program's exit status); otherwise -1 and writes nothing.
int answerHelpOrVersion(int argc, char const* const* argv, Description const& d, std::FILE* out = stdout);

// Writes "<name>: <why>" and the usage line on err and returns kExitUsage.
int usageError(Description const& d, const char* why, std::FILE* err = stderr);

}  // namespace rt::program
