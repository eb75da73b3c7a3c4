// A private Samba configuration for the tests of network shares: an smb.conf in a temporary
// folder whose user-share folder, lock, state, cache and log folders all live beside it, named
// to the share stand-in for the life of the object, so nothing outside the test folder changes.
// available() tells whether `net usershare` runs at all here (Samba installed).
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

#include "platform/rt_convert.h"
#include "platform/testing/rt_temp_dir.h"
#include "platform/win/win_netshare.h"

namespace rt::testing {

class UserShares {
 public:
  UserShares() {
    namespace fs = std::filesystem;
    for (const char* d : {"usershares", "lock", "state", "cache", "private", "shared"}) fs::create_directories(at(d));
    // Samba wants the user-share folder sticky and not world-writable.
    chmod((at("usershares")).c_str(), 01770);
    std::ofstream(conf()) << "[global]\n"
                          << "  usershare path = " << (at("usershares")) << "\n"
                          << "  usershare max shares = 100\n"
                          << "  usershare allow guests = no\n"
                          << "  usershare owner only = yes\n"
                          << "  lock directory = " << (at("lock")) << "\n"
                          << "  state directory = " << (at("state")) << "\n"
                          << "  cache directory = " << (at("cache")) << "\n"
                          << "  private dir = " << (at("private")) << "\n"
                          << "  log file = " << (at("log")) << "\n";
    win_netShareSetConfig(rt::fromUtf8(conf()).c_str());
  }
  ~UserShares() { win_netShareSetConfig(nullptr); }
  UserShares(const UserShares&) = delete;
  UserShares& operator=(const UserShares&) = delete;

  std::string conf() const { return at("smb.conf"); }
  // Appends a share section to the smb.conf ("[name]" and its lines, e.g. "path = /srv/x"), as an
  // administrator defines shares there.
  void defineInConfig(const std::string& name, std::initializer_list<std::string> lines) const {
    std::ofstream out(conf(), std::ios::app);
    out << "[" << name << "]\n";
    for (const std::string& l : lines) out << "  " << l << "\n";
  }
  // A folder to share (created), in system syntax and in the Windows syntax the services take.
  std::string folder(const std::string& name) const {
    std::filesystem::create_directories(at("shared/" + name));
    return at("shared/" + name);
  }
  std::u16string winFolder(const std::string& name) const {
    std::u16string w = rt::fromUtf8(folder(name));
    for (char16_t& c : w)
      if (c == u'/') c = u'\\';
    return w;
  }

  // True when the Samba program can list user shares of this configuration.
  bool available() const {
    win_ShareInfo* list = nullptr;
    uint32_t count = 0;
    const int rc = win_netShareEnum(nullptr, WIN_SHARE_LEVEL_2, &list, &count);
    win_netApiBufferFree(list);
    return rc == 0;
  }

 private:
  TempDir temp_;
  std::string dir_ = temp_.path();
  std::string at(const std::string& name) const { return dir_ + "/" + name; }

};

}  // namespace rt::testing
