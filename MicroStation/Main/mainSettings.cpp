// mainSettings: the storage of the global settings record (see the header), zero-initialised at
// load, and the hand-over of its run-time mode to the toolkit, which owns its own copy.
#include "MicroStation/Main/mainSettings.h"

#include <cstring>

#include "errorMsg/errorMsg.h"

extern "C" {

__attribute__((visibility("default"))) DICTIONARY_SETTINGS gSettings = {};

__attribute__((visibility("default"))) void mainSettings_publishMode(void) {
  ERRORMSG_MODE mode{};
  mode.graphicsActive = gSettings.runtime.bGraphicsActive;
  mode.batchActive = gSettings.runtime.bBatchActive;
  mode.databaseLogin = gSettings.login.Type == LOGINTYPE_Database;
  static_assert(sizeof mode.loginNameA == sizeof gSettings.currentUser.cLoginNameA);
  std::memcpy(mode.loginNameA, gSettings.currentUser.cLoginNameA, sizeof mode.loginNameA);
  errorMsg_setMode(&mode);
}

}  // extern "C"
