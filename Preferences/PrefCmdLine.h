// PrefCmdLine: the command line of the Preferences program (CCmdLineInfo).
//
// Arguments: "DEFAULT:<file>" the default configuration file, "CURRENT:<file>" the file to
// edit, "USER:<name>" the user recorded in the file header (prefixes case-sensitive); plain
// arguments fill the first empty one of default path, current path and user, and a single
// plain argument opens one file as both default and current. An argument beginning with "-"
// or "/" is a switch (its prefix rules still apply, so "/DEFAULT:a.cfg" sets the default path);
// other switches are ignored. On this platform an argument beginning with "/" that holds a
// second "/" is an absolute path, not a switch.
#pragma once

#include <string>
#include <vector>

class CCmdLineInfo {
 public:
  virtual ~CCmdLineInfo() = default;
  virtual void ParseParam(const std::u16string& param, bool bSwitch, bool bLast);
  // Every argument after the program name, each through ParseParam.
  void ParseCommandLine(const std::vector<std::u16string>& args);

  std::u16string m_strDefaultPath;
  std::u16string m_strCurrentPath;
  std::u16string m_strUser;
};
