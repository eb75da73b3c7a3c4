// The dgnhost program's sub-commands: one table, each command a function over its arguments
// and two output streams, so that tests run them in-process.
//
// Exit codes (every command): 0 success, 1 usage error, 2 an input file cannot be read (missing,
// damaged, foreign, invalid JSON), 3 an output file cannot be written, 4 a key-in failed (or a
// session hook or a start-up application failed to run or load), 5 an application reported an
// error (appHost_reportError, mdlSystem_exit with a non-zero status). A batch run whose
// application asked for an exit status of its own (appHost_requestExitStatus, mdlSystem_exit) ends
// with the first such status instead of 5.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace dgnhostCli {

enum ExitCode : int {
  EXIT_OK = 0,
  EXIT_USAGE = 1,
  EXIT_INPUT = 2,
  EXIT_OUTPUT = 3,
  EXIT_KEYIN = 4,
  EXIT_APP = 5,
};

using Args = std::vector<std::string>;   // the arguments after the command name

struct Command {
  char const* name;
  char const* usage;     // argument synopsis
  char const* summary;   // one line
  int (*run)(Args const& args, std::ostream& out, std::ostream& err);
};

// The command table, ended by an entry with a null name.
Command const* commands();

int info(Args const& args, std::ostream& out, std::ostream& err);
int dump(Args const& args, std::ostream& out, std::ostream& err);
int import(Args const& args, std::ostream& out, std::ostream& err);

// Runs a whole command line (argv without the program name): "--help", a command, or an error.
int run(Args const& argv, std::ostream& out, std::ostream& err);

}  // namespace dgnhostCli
