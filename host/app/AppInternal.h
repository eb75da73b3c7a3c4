// What the loader's key-ins (AppKeyins.cpp) use of the loader (AppLoader.cpp); not for
// applications.
#pragma once

#include <string>
#include <vector>

#include "host/app/AppLoader.h"

namespace appHost {

// The unload command: unloads the application of the current task (reason SYSTEM_TERMINATED_BY_APP
// when it asked for it with mdlSystem_exit, else SYSTEM_TERMINATED_COMMAND); reports when the
// host's own task is current.
void unloadCurrentByCommand();
// "mdl unload": unloads with SYSTEM_TERMINATED_COMMAND. Typed by the application's own code (its
// task is current), the library is closed later, once that code has returned.
void unloadFromKeyin(MdlDesc* app);
// Loads an application as "mdl load" does (no batch start). 0, or 32768 with why.
int loadWithWhy(std::u16string const& nameOrPath, std::vector<std::u16string> const& args, std::string& why);

}  // namespace appHost
