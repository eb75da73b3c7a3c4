// A drafter's workstation on the sample standard, for sessions of the shipped plug-in: the
// sample server's users file, the standards, disciplines and a drawing copied into a test's
// folder (the plug-in may write there), and the configuration that logs in to the standard
// "Demo", discipline "Roads", as the group "Drafters" at start-up.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/testing/rt_temp_dir.h"

namespace sampleWorkstation {

using Settings = std::vector<std::pair<std::string, std::string>>;

// Fills dir and returns the configuration variables; the drawing is dir/site.dgn, a copy of
// site-faults-a.dgn.
inline Settings make(rt::testing::TempDir const& dir) {
  namespace fs = std::filesystem;
  const fs::path samples = QV_SAMPLES_DIR;
  for (char const* d : {"client/bin", "appdata", "logs", "temp", "reports"}) fs::create_directories(dir.file(d));
  // The users file only: the sample server's bin folder holds the Preferences program, which
  // the administration commands would start and leave waiting for its user.
  fs::create_directories(dir.file("server"));
  fs::copy(samples / "server" / "Users", dir.file("server/Users"), fs::copy_options::recursive);
  fs::copy(samples / "Disciplines", dir.file("Disciplines"), fs::copy_options::recursive);
  fs::copy(samples / "Standards", dir.file("Standards"), fs::copy_options::recursive);
  fs::copy_file(samples / "drawings" / "site-faults-a.dgn", dir.file("site.dgn"));
  fs::create_directories(dir.file("server/Config"));
  std::ofstream(dir.file("server/Config/Global Configuration.cfg")) << "";
  return {{"QUORVEX_CLIENT_DIR", dir.file("client/")},
          {"QUORVEX_CLIENT_BIN_PATH", dir.file("client/bin/")},
          {"QUORVEX_SERVER_DIR", dir.file("server/")},
          {"QUORVEX_STANDARDS_DIR", dir.file("Standards")},
          {"_QUORVEX_DISCIPLINES_DIR", dir.file("Disciplines")},
          {"QUORVEX_LOCK_STANDARD_NAME", "Demo"},
          {"QUORVEX_LOCK_DISCIPLINE_NAME", "Roads"},
          {"_QUORVEX_USERS_ALLOW_GROUPS", "1"},
          {"_QUORVEX_USERS_CURRENT_GROUP", "Drafters"},
          {"_QUORVEX_AUTOLOGIN_DEFAULTVALUE", "1"},
          {"_QUORVEX_DRAWINGSCALE_ALLOW_NONE", "1"},
          {"_QUORVEX_REPORT_DISCIPLINES_DIR", dir.file("reports")},
          {"APPDATA", dir.file("appdata")},
          {"TEMP", dir.file("temp")},
          {"QUORVEX_LOG_FILE_DIR", dir.file("logs")},
          {"_QUORVEX_LOG_FILE_DEBUGLEVEL", "1"}};
}

// What a session prints once the start-up's log-in to the sample discipline succeeded.
inline constexpr char kLoggedIn[] = "logged into discipline: 'Roads'";

}  // namespace sampleWorkstation
