// The dgnhost key-in sessions: the interactive console and the batch run. Both open the drawings
// named on the command line, load the start-up applications (the console those of MS_MDLAPPS; a
// batch run those of MS_INITAPPS and --app, with "MS_INITAPPS" as their argument 1), run the
// session hooks and then key-ins: typed at the console's prompt, or read from a script in batch,
// where no terminal is used and dialogs take their defaults. Applications still loaded at the end
// are unloaded with the reason SYSTEM_TERMINATED_EXIT.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "host/program/dgnhostCommands.h"

namespace dgnhostCli {

struct Session {
  bool batch = false;
  std::vector<std::string> drawings;  // as given on the command line
  std::vector<std::string> apps;      // batch: --app libraries, loaded after those of MS_INITAPPS
  std::vector<std::string> appArgs;   // batch: --app-arg texts, the arguments after "MS_INITAPPS"
};

// A session hook runs once the first drawing is open (or at once without one), before any
// key-in; a non-zero result ends the session with EXIT_KEYIN (the hook reports why on err).
// Registration order is run order.
using SessionHook = int (*)(Session const& session, std::ostream& err);
void addSessionHook(SessionHook hook);

// The console's input (std::cin unless a test sets another stream; null goes back to std::cin).
void setConsoleInput(std::istream* in);

// dgnhost console [DRAWING]: a prompt reading key-ins until "exit", "quit" or the end of input.
int console(Args const& args, std::ostream& out, std::ostream& err);
// dgnhost batch -s SCRIPT [-k KEYIN]... [--app LIB]... [--app-arg ARG]... [DRAWING...]: for each
// drawing in turn (or once without one) opens it, runs the script and the key-ins, and saves it.
// The applications load once, after the first drawing is open. EXIT_APP when an application
// reported an error (and nothing failed before).
int batch(Args const& args, std::ostream& out, std::ostream& err);

}  // namespace dgnhostCli
