// The dgnhost program: starts the workspace (the host's variables, the environment, the start
// file), then runs one sub-command of the table in dgnhostCommands.cpp.
#include <iostream>

#include "host/config/mdlSystemCfgFile.h"
#include "host/program/dgnhostCommands.h"
#include "platform/rt_convert.h"
#include "platform/rt_locale.h"

int main(int argc, char** argv) {
  rt_initLocale();
  if (mdlSystem_startWorkspace(0, nullptr) != 0) {
    WString messages;
    mdlSystem_getCfgFileMessages(&messages);
    std::cerr << "dgnhost: the workspace start-up: " << rt::toUtf8(messages.str()) << "\n";
  }
  dgnhostCli::Args args(argv + 1, argv + argc);
  return dgnhostCli::run(args, std::cout, std::cerr);
}
