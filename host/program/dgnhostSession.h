// The dgnhost key-in sessions: the interactive console and the batch run. Both open the drawings
// named on the command line, run the session hooks (the place where applications get loaded:
// MS_INITAPPS first in batch) and then key-ins: typed at the console's prompt, or read from a
// script in batch, where no terminal is used and dialogs take their defaults.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "host/program/dgnhostCommands.h"

namespace dgnhostCli {

struct Session {
  bool batch = false;
  std::vector<std::string> drawings;  // as given on the command line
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
// dgnhost batch -s SCRIPT [-k KEYIN]... [DRAWING...]: for each drawing in turn (or once without
// one) opens it, runs the script and the key-ins, and saves it.
int batch(Args const& args, std::ostream& out, std::ostream& err);

}  // namespace dgnhostCli
