// dsnkeeperLaunch: the command line and the launch of the data-source administrator (states in
// the header). Relies on the base library's token reader (built into this program), the
// platform's registry, message box and current folder, and the ODBC installer's error stack;
// the administrator itself is the caller's.
#include "dsnkeeperLaunch.h"

#include <errno.h>
#include <signal.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "dsnkeeperTexts.h"
#include "nlString.h"
#include "platform/db/odbc.h"
#include "platform/rt_convert.h"
#include "platform/rt_number.h"
#include "platform/win/win_error.h"
#include "platform/win/win_msgbox.h"
#include "platform/win/win_registry.h"
#include "platform/win/win_system.h"

namespace {

constexpr uint32_t kValueBytes = 512;
constexpr size_t kInstallerErrorChars = 511;

// A value under the data-source key: 0, or a registry error.
struct Value {
  uint32_t type = 0, size = kValueBytes;
  alignas(char16_t) unsigned char data[kValueBytes] = {};
  int status = 0;
};

Value readValue(const char16_t* name) {
  Value v;
  v.status = win_regQueryValue(dsnkeeperText::kRegistryRoot, dsnkeeperText::kRegistryKey, name,
                               WIN_REG_VIEW_DEFAULT, &v.type, v.data, &v.size);
  return v;
}

int writeValue(const char16_t* name, uint32_t type, const void* data, uint32_t bytes) {
  return win_regSetValue(dsnkeeperText::kRegistryRoot, dsnkeeperText::kRegistryKey, name,
                         WIN_REG_VIEW_DEFAULT, type, data, bytes);
}

bool processAlive(int64_t pid) {
  return pid > 0 && pid <= INT32_MAX && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

// The open launches as recorded, without those whose process has ended and without self.
std::vector<int64_t> otherOpenLaunches() {
  std::vector<int64_t> open;
  const Value v = readValue(dsnkeeperText::kLaunchesValue);
  if (v.status != 0 || v.type != WIN_REG_SZ) return open;
  const std::u16string text(reinterpret_cast<const char16_t*>(v.data), v.size / sizeof(char16_t));
  for (size_t at = 0; at < text.size();) {
    size_t used = 0;
    const int64_t pid = rt::parseLeadingInt(std::u16string_view(text).substr(at), &used);
    if (used == 0) break;
    at += used + 1;  // the ';' after it
    if (pid != ::getpid() && processAlive(pid)) open.push_back(pid);
  }
  return open;
}

int writeLaunches(const std::vector<int64_t>& pids) {
  if (pids.empty()) {
    const int status = win_regDeleteValue(dsnkeeperText::kRegistryRoot, dsnkeeperText::kRegistryKey,
                                          dsnkeeperText::kLaunchesValue, WIN_REG_VIEW_DEFAULT);
    return status == WIN_ERROR_FILE_NOT_FOUND ? 0 : status;
  }
  std::u16string text;
  for (const int64_t pid : pids) text += rt::fromUtf8(std::to_string(pid)) + u";";
  return writeValue(dsnkeeperText::kLaunchesValue, WIN_REG_SZ, text.c_str(),
                    static_cast<uint32_t>((text.size() + 1) * sizeof(char16_t)));
}

// Sets the folder for this launch: 0 or the registry error; registered is set once this launch
// is among the open ones (it must then end through endLaunch).
int setFolderForLaunch(const char* folder, bool& registered) {
  // Without a folder nothing is written at all.
  if (!folder) return readValue(dsnkeeperText::kRegistryValue).status;
  const std::vector<int64_t> others = otherOpenLaunches();
  Value user = readValue(dsnkeeperText::kSavedValue);
  if (user.status != 0 && user.status != WIN_ERROR_FILE_NOT_FOUND) return user.status;
  bool kept = user.status == 0;
  if (!kept) {
    // No launch keeps the user's folder: the value found is it.
    user = readValue(dsnkeeperText::kRegistryValue);
    if (user.status != 0 && user.status != WIN_ERROR_FILE_NOT_FOUND) return user.status;
    if (user.status == 0) {
      const int status = writeValue(dsnkeeperText::kSavedValue, user.type, user.data, user.size);
      if (status != 0) return status;
      kept = true;
    }
  }
  std::vector<int64_t> open = others;
  open.push_back(::getpid());
  if (const int status = writeLaunches(open)) return status;
  registered = true;
  const std::u16string text = rt::fromLocaleOrUtf8(folder);
  // The folder goes in with the user's value's type; a non-text type is written as a text.
  const uint32_t as = kept && (user.type == WIN_REG_SZ || user.type == WIN_REG_EXPAND_SZ)
                          ? user.type : static_cast<uint32_t>(WIN_REG_SZ);
  return writeValue(dsnkeeperText::kRegistryValue, as, text.c_str(),
                    static_cast<uint32_t>((text.size() + 1) * sizeof(char16_t)));
}

// Ends this launch: the user's folder comes back when no other launch is open.
int endLaunch() {
  const std::vector<int64_t> others = otherOpenLaunches();
  int status = writeLaunches(others);
  if (!others.empty()) return status;
  const Value user = readValue(dsnkeeperText::kSavedValue);
  if (user.status == WIN_ERROR_FILE_NOT_FOUND) return status;
  if (user.status != 0) return user.status;
  status = writeValue(dsnkeeperText::kRegistryValue, user.type, user.data, user.size);
  if (status == 0)
    status = win_regDeleteValue(dsnkeeperText::kRegistryRoot, dsnkeeperText::kRegistryKey,
                                dsnkeeperText::kSavedValue, WIN_REG_VIEW_DEFAULT);
  return status;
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
  bool registered = false;
  int status = setFolderForLaunch(folder, registered);
  if (workingFolder && *workingFolder) win_setCurrentDirectory(rt::fromLocaleOrUtf8(workingFolder).c_str());
  // An installer call empties the installer's error stack, so the text shown is this failure's.
  UWORD mode = 0;
  SQLGetConfigMode(&mode);
  if (!administrator || !administrator(context, parent)) reportAdministratorFailure();
  if (registered) {
    const int ended = endLaunch();
    if (status == 0) status = ended;
  }
  return status;
}

std::string dsnkeeper_commandLine(int argc, const char* const* argv) {
  std::string line;
  for (int i = 0; i < argc; ++i) {
    std::string argument = argv[i] ? argv[i] : "";
    if (i == 0) std::erase(argument, '"');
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

std::u16string dsnkeeper_refusal(int argc, const char* const* argv) {
  const char16_t* names[] = {dsnkeeperText::kFolderArgument, dsnkeeperText::kWorkingFolderArgument};
  for (int i = 1; i < argc && i <= 2; ++i)
    if (argv[i] && std::strchr(argv[i], '"'))
      return dsnkeeper_format(dsnkeeperText::kQuoteInArgument, names[i - 1], rt::fromLocaleOrUtf8(argv[i]));
  return {};
}
