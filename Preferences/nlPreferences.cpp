// nlPreferences: the preferences dialog library (see nlPreferences.h). The program is found
// beside the library or in the "bin" folder next to the library's folder, and started through
// the platform's launcher with an argument vector (never a shell), so a file name holding
// quotes or blanks reaches the program unchanged.
#include "nlPreferences.h"

#include <dlfcn.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "host/system/StatusGuard.h"
#include "platform/rt_convert.h"
#include "platform/win/win_launch.h"

namespace {

using hostsys::kError;
constexpr const char* kProgram = "quorvex-preferences";

std::string programPath() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&nlPreferences_showDialogEx), &info) || !info.dli_fname) return {};
  std::string folder = info.dli_fname;
  const size_t slash = folder.rfind('/');
  folder = slash == std::string::npos ? std::string(".") : folder.substr(0, slash);
  for (const std::string& candidate : {folder + "/" + kProgram, folder + "/../bin/" + kProgram})
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  return {};
}

}  // namespace

extern "C" int nlPreferences_showDialogEx(void*, const char16_t* configFile, int flags, const char16_t* userName) {
  if (!configFile) return kError;
  const std::string program = programPath();
  if (program.empty()) return kError;
  const std::u16string file(configFile);
  std::vector<std::u16string> words{u"DEFAULT:" + file};
  if (flags & 1) words.push_back(u"CURRENT:" + file);
  words.push_back(u"USER:" + std::u16string(userName ? userName : u""));
  std::vector<const char16_t*> argv;
  for (const std::u16string& w : words) argv.push_back(w.c_str());
  argv.push_back(nullptr);
  int exitCode = 0;
  const std::u16string wideProgram = rt::fromUtf8(program);
  if (win_launchProgram(wideProgram.c_str(), argv.data(), nullptr, WIN_LAUNCH_WAIT, &exitCode) != 0) return kError;
  return exitCode == 0 ? 0 : kError;
}
