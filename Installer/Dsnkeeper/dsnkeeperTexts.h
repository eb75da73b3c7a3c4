// dsnkeeperTexts: every text Dsnkeeper and its data-source window show, one table
// (dsnkeeperText::k...), so that code and tests name a text once. Formats are wide printf formats
// (%s a wide text).
#pragma once

#include <string>

#include "platform/rt_format.h"

namespace dsnkeeperText {

// the launcher
inline constexpr char16_t kCaption[] = u"Quorvex";
inline constexpr char16_t kRegistryRoot[] = u"HKCU";
inline constexpr char16_t kRegistryKey[] = u"Software\\ODBC\\ODBC.INI\\ODBC File DSN";
inline constexpr char16_t kRegistryValue[] = u"DefaultDSNDir";
// Beside it while launches are open: the user's own folder (with its type) and the open launches.
inline constexpr char16_t kSavedValue[] = u"QuorvexUserDSNDir";
inline constexpr char16_t kLaunchesValue[] = u"QuorvexDSNLaunches";
// A folder argument the command line cannot carry (the argument's name, then the argument).
inline constexpr char16_t kQuoteInArgument[] =
    u"The %s \"%s\" holds a double quote, which a folder name cannot hold. Nothing was changed.";
inline constexpr char16_t kFolderArgument[] = u"file-DSN folder";
inline constexpr char16_t kWorkingFolderArgument[] = u"working folder";
inline constexpr char16_t kNoDisplay[] =
    u"The ODBC data-source administrator cannot be opened: no display is available (set DISPLAY, "
    u"WAYLAND_DISPLAY or QT_QPA_PLATFORM).";

// the data-source window
inline constexpr char16_t kWindowTitle[] = u"ODBC Data Source Administrator - File DSN";
inline constexpr char16_t kLookIn[] = u"Look in: %s";
inline constexpr char16_t kFolderMissing[] = u"The folder does not exist yet; adding a data source creates it.";
inline constexpr char16_t kNoFolder[] = u"No default folder for file data sources is set.";
inline constexpr char16_t kAdd[] = u"Add...";
inline constexpr char16_t kConfigure[] = u"Configure...";
inline constexpr char16_t kRemove[] = u"Remove";
inline constexpr char16_t kTest[] = u"Test Connection";
inline constexpr char16_t kClose[] = u"Close";
inline constexpr char16_t kEditTitle[] = u"File Data Source";
inline constexpr char16_t kNameLabel[] = u"Name:";
inline constexpr char16_t kDriverLabel[] = u"Driver:";
inline constexpr char16_t kSettingsLabel[] = u"Settings (one KEYWORD=value a line):";
inline constexpr char16_t kRemoveQuestion[] = u"Remove the file data source '%s'?";
inline constexpr char16_t kBadName[] =
    u"The name '%s' cannot be used: a file data-source name is not empty and has none of the "
    u"characters \\ / : * ? \" < > | and no leading dot.";
inline constexpr char16_t kNameInUse[] = u"A file data source named '%s' exists already.";
inline constexpr char16_t kNoDriver[] = u"Choose the driver of the data source.";
inline constexpr char16_t kBadSetting[] = u"The line '%s' is not of the form KEYWORD=value.";
inline constexpr char16_t kSaveFailed[] = u"The file data source '%s' could not be saved: %s";
inline constexpr char16_t kRemoveFailed[] = u"The file data source '%s' could not be removed: %s";
inline constexpr char16_t kTestPassed[] = u"The connection to '%s' succeeded.";
inline constexpr char16_t kTestFailed[] = u"The connection to '%s' failed:\n%s";
inline constexpr char16_t kDsnExtension[] = u".dsn";
inline constexpr char16_t kDsnSection[] = u"ODBC";
inline constexpr char16_t kDriverKey[] = u"DRIVER";

}  // namespace dsnkeeperText

// A format of the table with its %s filled by a and b (a format with fewer leaves the rest unused).
inline std::u16string dsnkeeper_format(const char16_t* format, const std::u16string& a, const std::u16string& b = {}) {
  const int n = rt_scwprintf(format, a.c_str(), b.c_str());
  std::u16string out(n > 0 ? static_cast<size_t>(n) + 1 : 1, u'\0');
  if (n > 0) rt_snwprintf(out.data(), out.size(), format, a.c_str(), b.c_str());
  out.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return out;
}
