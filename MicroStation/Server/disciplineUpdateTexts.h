// disciplineUpdateTexts: the texts of the discipline update (catalogue fetch, downloads, the
// Update Disciplines dialog and the installation report), one table, so that code and tests name
// a text once. Formats are wide printf formats.
#pragma once

#include "host/text/HostTypes.h"

#define DISCIPLINE_UPDATE_TEXTS(X)                                                                  \
  X(UserAgent, u"WinHttpClient")                                                                    \
  X(RequestBody, u"applicationname=quorvex")                                                        \
  X(HeaderContentLength, u"Content-Length: ")                                                       \
  X(HeaderContentType, u"Content-Type: application/x-www-form-urlencoded")                          \
  X(HeaderProxyAuthorization, u"Proxy-Authorization: Basic ")                                       \
  X(StatusRefused, u"WARNING: The Discipline Update Manager cannot complete the requested update.\n") \
  X(StatusCode, u"Status code : '%s'.")                                                             \
  X(SaveFailed, u"ERROR: Cannot save content to file. Please check that the destination path is "   \
    u"correct:\n")                                                                                  \
  X(PlainHttpRefused, u"ERROR: The address '%s' is not an HTTPS address. Plain HTTP is refused "     \
    u"unless _QUORVEX_DISCIPLINES_ALLOW_HTTP is set.")                                              \
  X(InvalidProxy, u"Invalid proxy string")                                                          \
  X(CredentialsTooLong, u"Input string too long for multi byte converion.")                         \
  X(CredentialsTooLongTitle, u"Error")                                                              \
  X(CredentialsFileOpen, u"WARNING: The proxy credentials file '%s' is readable by other users and " \
    u"was not used. Restrict it to its owner (mode 0600).")                                         \
  X(CatalogueNotFetched, u"*** The discipline catalogue '%s' was not fetched: %s")                  \
  X(CatalogueFile, u"available.xml")                                                                \
  X(CacheDefault, u"$(APPDATA)\\Norlith Software\\Quorvex Client\\Cache\\$(%s)\\")                  \
  X(CacheMarker, u"\\Cache\\")                                                                      \
  X(TempMarker, u"\\Temp\\")                                                                        \
  X(DialogTitle, u"Update Disciplines")                                                             \
  X(ColumnName, u"Discipline Name")                                                                 \
  X(ColumnDescription, u"Description")                                                              \
  X(ColumnVersion, u"Version")                                                                      \
  X(ColumnInstalled, u"Installed Version")                                                          \
  X(ColumnModified, u"Modified")                                                                    \
  X(ModifiedServer, u"server")                                                                      \
  X(ModifiedClient, u"client")                                                                      \
  X(OneVersionOnly, u"WARNING: Only one version of each discipline can be chosen.")                 \
  X(CancelPrompt, u"Are you sure that you want to cancel processing ?")                             \
  X(ProgressTitle, u"Updating Disciplines")                                                         \
  X(Downloading, u"Downloading ")                                                                   \
  X(MissingDirectory, u"Missing directory")                                                         \
  X(UnzipFailed, u"error unzipping file : ")                                                        \
  X(UnsafeName, u"ERROR: The discipline name is not a plain folder name; the package was not "      \
    u"installed.")                                                                                  \
  X(ChecksumMismatch, u"ERROR: The package's checksum does not match the catalogue's; the package "  \
    u"was not installed.")                                                                          \
  X(ChecksumMissing, u"ERROR: The catalogue gives no checksum for the package; the package was not "\
    u"installed.")                                                                                  \
  X(SwapFailed, u"ERROR: The discipline folder could not be replaced; the installed discipline "    \
    u"was left as it was.")                                                                         \
  X(ReportInstalled, u"The following disciplines were successfully installed:\n")                   \
  X(ReportErrors, u"The following errors have occurred: \n")                                        \
  X(UserCanceled, u"User canceled.")

enum DisciplineUpdateText {
#define X(name, text) DUTEXT_##name,
  DISCIPLINE_UPDATE_TEXTS(X)
#undef X
  DUTEXT_Count
};

// The text of an entry of the table.
inline WCharCP disciplineUpdate_text(DisciplineUpdateText id) {
  static WCharCP const kTexts[] = {
#define X(name, text) text,
      DISCIPLINE_UPDATE_TEXTS(X)
#undef X
  };
  return kTexts[id];
}
