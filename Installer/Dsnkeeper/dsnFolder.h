// dsnFolder: the file data sources of one folder, as the data-source window shows and edits
// them. A file data source is "<name>.dsn" in the folder: an INI file whose [ODBC] section names
// the DRIVER and holds the connection's other KEYWORD=value settings. Folders and names are in
// the Windows syntax of the registry value they come from.
//
// Saves write the whole file at once (a temporary beside it, renamed over it), so a data source
// is never left half-written; texts that would not read back the same are refused with a reason.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct DsnSource {
  std::u16string name;    // the file name without ".dsn"
  std::u16string driver;  // the DRIVER keyword
  std::vector<std::pair<std::u16string, std::u16string>> settings;  // the other keywords, in file order
};

// The current user's default file-DSN folder (the registry value the launcher sets); empty when
// none is set.
std::u16string dsnFolder_defaultFolder();

// The names of the folder's data sources, sorted without letter case; empty for a missing folder.
std::vector<std::u16string> dsnFolder_list(const std::u16string& folder);

// Reads one data source; false when its file cannot be read.
bool dsnFolder_read(const std::u16string& folder, const std::u16string& name, DsnSource& source);

// The settings of the editor's text, one KEYWORD=value a line (blank lines skipped). False with
// the offending line in badLine when a line has no keyword or no "=".
bool dsnFolder_parseSettings(const std::u16string& text, std::vector<std::pair<std::u16string, std::u16string>>& settings,
                             std::u16string& badLine);
// The settings as the editor shows them.
std::u16string dsnFolder_settingsText(const DsnSource& source);

// True when name can be a data-source file name here.
bool dsnFolder_isValidName(const std::u16string& name);

// Saves a data source (creating the folder); a new one must not exist yet. Empty on success, else
// the message for the user.
std::u16string dsnFolder_save(const std::u16string& folder, const DsnSource& source, bool isNew);

// Removes a data source. Empty on success, else the message for the user.
std::u16string dsnFolder_remove(const std::u16string& folder, const std::u16string& name);

// Connects through the driver manager with the data source's file and disconnects: the message
// for the user, and whether it connected.
std::u16string dsnFolder_test(const std::u16string& folder, const std::u16string& name, bool& connected);

// The drivers the ODBC installer knows (odbcinst.ini), sorted.
std::vector<std::u16string> dsnFolder_installedDrivers();
