// Fuzz target: dialog definitions and interaction scripts from outside input. The first byte
// chooses which reader gets the rest; a definition that reads is also opened, scripted and
// closed, so hooks-free dialogs of any shape run the whole open/step/close path.
#include <cstddef>
#include <cstdint>
#include <string>

#include "host/dialogmgr/DialogMgr.h"
#include "host/dialogmgr/DialogScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  dialogMgr_reset();
  if (data[0] & 1) {
    dialogMgr_loadScript(text.c_str(), nullptr);
    dialogMgr_clearScript();
    return 0;
  }
  if (dialogMgr_registerDefinition(1, text.c_str(), nullptr) == 0) {
    dialogMgr_loadScript("ok", nullptr);
    int action = 0;
    mdlDialog_openModal(&action, nullptr, 1);
  }
  dialogMgr_reset();
  return 0;
}
