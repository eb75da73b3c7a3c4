// The dgnhost program: runs one sub-command of the table in dgnhostCommands.cpp.
#include <iostream>

#include "host/program/dgnhostCommands.h"
#include "platform/rt_locale.h"

int main(int argc, char** argv) {
  rt_initLocale();
  dgnhostCli::Args args(argv + 1, argv + argc);
  return dgnhostCli::run(args, std::cout, std::cerr);
}
