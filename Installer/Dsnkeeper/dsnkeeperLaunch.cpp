// dsnkeeperLaunch: the command line and the launch of the data-source administrator (states in
// the header). Relies on the base library's token reader (built into this program), the
// platform's registry, message box and current folder, and the ODBC installer's error stack;
// the administrator itself is the caller's.
#include "dsnkeeperLaunch.h"

#include <cstdint>
#include <string>
#include <vector>

#include "dsnkeeperTexts.h"
#include "nlString.h"
#include "platform/db/odbc.h"
#include "platform/rt_convert.h"
#include "platform/win/win_error.h"
#include "platform/win/win_msgbox.h"
#include "platform/win/win_registry.h"
#include "platform/win/win_system.h"

namespace {

constexpr uint32_t kValueBytes = 512;
constexpr size_t kInstallerErrorChars = 511;

int writeValue(uint32_t type, const void* data, uint32_t bytes) {
  return win_regSetValue(dsnkeeperText::kRegistryRoot, dsnkeeperText::kRegistryKey,
                         dsnkeeperText::kRegistryValue, WIN_REG_VIEW_DEFAULT, type, data, bytes);
}

void reportAdministratorFailure() {
  DWORD code = 0;
  char message[kInstallerErrorChars + 1] = "";
  WORD length = 0;
  SQLInstallerError(1, &code, message, sizeof message, &length);
  win_messageBox(nullptr, rt::fromLocaleOrUtf8(message).c_str(), dsnkeeperText::kCaption,
                 WIN_MB_OK | WIN_MB_ICONERROR);
}

}  // namespace

extern "C" int dsnkeeper_openAdministratorA(const char* folder, const char* workingFolder, void* parent,
                                            dsnkeeper_Administrator administrator, void* context) {
  uint32_t type = 0, size = kValueBytes;
  alignas(char16_t) unsigned char saved[kValueBytes] = {};
  bool restore = false;
  int status = win_regQueryValue(dsnkeeperText::kRegistryRoot, dsnkeeperText::kRegistryKey,
                                 dsnkeeperText::kRegistryValue, WIN_REG_VIEW_DEFAULT, &type, saved, &size);
  const std::u16string text = folder ? rt::fromLocaleOrUtf8(folder) : std::u16string();
  const uint32_t textBytes = static_cast<uint32_t>((text.size() + 1) * sizeof(char16_t));
  if (status == 0 && folder) {
    // The folder goes in with the old value's type; a non-text type is written as a text.
    const uint32_t as = type == WIN_REG_SZ || type == WIN_REG_EXPAND_SZ ? type : static_cast<uint32_t>(WIN_REG_SZ);
    status = writeValue(as, text.c_str(), textBytes);
    restore = status == 0;
  } else if (status == WIN_ERROR_FILE_NOT_FOUND && folder) {
    // No default yet: the key and value are made, and the new folder stays.
    status = writeValue(WIN_REG_SZ, text.c_str(), textBytes);
  }
  if (workingFolder && *workingFolder) win_setCurrentDirectory(rt::fromLocaleOrUtf8(workingFolder).c_str());
  // An installer call empties the installer's error stack, so the text shown is this failure's.
  UWORD mode = 0;
  SQLGetConfigMode(&mode);
  if (!administrator || !administrator(context, parent)) reportAdministratorFailure();
  if (restore) status = writeValue(type, saved, size);
  return status;
}

std::string dsnkeeper_commandLine(int argc, const char* const* argv) {
  std::string line;
  for (int i = 0; i < argc; ++i) {
    std::string argument = argv[i] ? argv[i] : "";
    if (i) line += ' ';
    if (argument.empty() || argument.find_first_of(" \t") != std::string::npos) line += '"' + argument + '"';
    else line += argument;
  }
  return line;
}

void dsnkeeper_readArguments(const std::string& commandLine, std::string& folder, std::string& workingFolder) {
  // A token is never longer than the line, so a buffer of the line's size holds any of them.
  std::vector<char> token(commandLine.size() + 1, '\0');
  const char* at = commandLine.c_str();
  std::string* targets[] = {nullptr, &folder, &workingFolder};
  for (std::string* target : targets) {
    token[0] = '\0';
    at += nlString_getTokenExtA(token.data(), at, " ", " ", nullptr, " ", nullptr, "\"");
    if (target) *target = token.data();
  }
}
