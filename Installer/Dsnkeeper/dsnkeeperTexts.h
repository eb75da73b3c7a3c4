// dsnkeeperTexts: every text Dsnkeeper and its data-source window show, one table, so that code
// and tests name a text once. Formats are wide printf formats (%s a wide text).
#pragma once

#include <string>

#include "platform/rt_format.h"

#define DSNKEEPER_TEXTS(X)                                                                         \
  /* the launcher */                                                                               \
  X(Caption, u"Quorvex")                                                                           \
  X(RegistryRoot, u"HKCU")                                                                         \
  X(RegistryKey, u"Software\\ODBC\\ODBC.INI\\ODBC File DSN")                                       \
  X(RegistryValue, u"DefaultDSNDir")                                                               \
  X(NoDisplay,                                                                                     \
    u"The ODBC data-source administrator cannot be opened: no display is available (set DISPLAY, " \
    u"WAYLAND_DISPLAY or QT_QPA_PLATFORM).")                                                       \
  /* the data-source window */                                                                     \
  X(WindowTitle, u"ODBC Data Source Administrator - File DSN")                                     \
  X(LookIn, u"Look in: %s")                                                                        \
  X(FolderMissing, u"The folder does not exist yet; adding a data source creates it.")             \
  X(NoFolder, u"No default folder for file data sources is set.")                                  \
  X(Add, u"Add...")                                                                                \
  X(Configure, u"Configure...")                                                                    \
  X(Remove, u"Remove")                                                                             \
  X(Test, u"Test Connection")                                                                      \
  X(Close, u"Close")                                                                               \
  X(EditTitle, u"File Data Source")                                                                \
  X(NameLabel, u"Name:")                                                                           \
  X(DriverLabel, u"Driver:")                                                                       \
  X(SettingsLabel, u"Settings (one KEYWORD=value a line):")                                        \
  X(RemoveQuestion, u"Remove the file data source '%s'?")                                          \
  X(BadName,                                                                                       \
    u"The name '%s' cannot be used: a file data-source name is not empty and has none of the "     \
    u"characters \\ / : * ? \" < > | and no leading dot.")                                         \
  X(NameInUse, u"A file data source named '%s' exists already.")                                  \
  X(NoDriver, u"Choose the driver of the data source.")                                            \
  X(BadSetting, u"The line '%s' is not of the form KEYWORD=value.")                                \
  X(SaveFailed, u"The file data source '%s' could not be saved: %s")                               \
  X(RemoveFailed, u"The file data source '%s' could not be removed: %s")                           \
  X(TestPassed, u"The connection to '%s' succeeded.")                                              \
  X(TestFailed, u"The connection to '%s' failed:\n%s")                                             \
  X(DsnExtension, u".dsn")                                                                         \
  X(DsnSection, u"ODBC")                                                                           \
  X(DriverKey, u"DRIVER")

enum DsnkeeperText {
#define DSNKEEPER_TEXT_ID(name, text) DSNKEEPERTXT_##name,
  DSNKEEPER_TEXTS(DSNKEEPER_TEXT_ID)
#undef DSNKEEPER_TEXT_ID
  DSNKEEPERTXT_Count
};

inline const char16_t* dsnkeeper_text(DsnkeeperText id) {
  static const char16_t* const texts[] = {
#define DSNKEEPER_TEXT_VALUE(name, text) text,
      DSNKEEPER_TEXTS(DSNKEEPER_TEXT_VALUE)
#undef DSNKEEPER_TEXT_VALUE
  };
  return texts[id];
}

// A text of the table with its %s filled by a and b (a format with fewer leaves the rest unused).
inline std::u16string dsnkeeper_format(DsnkeeperText id, const std::u16string& a, const std::u16string& b = {}) {
  const int n = rt_scwprintf(dsnkeeper_text(id), a.c_str(), b.c_str());
  std::u16string out(n > 0 ? static_cast<size_t>(n) + 1 : 1, u'\0');
  if (n > 0) rt_snwprintf(out.data(), out.size(), dsnkeeper_text(id), a.c_str(), b.c_str());
  out.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return out;
}
