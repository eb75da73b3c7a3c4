// disciplineUpdateTexts: the texts of the discipline update (catalogue fetch, downloads, the
// Update Disciplines dialog and the installation report), one table, so that code and tests name
// a text once. Formats are wide printf formats.
#pragma once

#include "host/text/HostTypes.h"

namespace disciplineUpdateText {

// Holds request headers, configuration variable names, folder patterns, dialog labels and messages
// as inline constants, so the files that include it share one definition of each. Some are sent or
// looked up literally and others are shown to the user, so a change of wording can alter
// behaviour. Formats with one "%s" can go through formatted(), those with several through
// filled(), and their arguments must keep the order of the placeholders.
inline constexpr char16_t kUserAgent[] = u"WinHttpClient";
// Its 23 bytes are counted at run time for the Content-Length header, so the two cannot drift
// apart.
inline constexpr char16_t kRequestBody[] = u"applicationname=quorvex";
inline constexpr char16_t kHeaderContentLength[] = u"Content-Length: ";
inline constexpr char16_t kHeaderContentType[] = u"Content-Type: application/x-www-form-urlencoded";
// The closing blank separates the scheme from the base64 text that is appended directly.
inline constexpr char16_t kHeaderProxyAuthorization[] = u"Proxy-Authorization: Basic ";
// Ends in a newline because kStatusCode is appended to it.
inline constexpr char16_t kStatusRefused[] =
    u"WARNING: The Discipline Update Manager cannot complete the requested update.\n";
inline constexpr char16_t kStatusCode[] = u"Status code : '%s'.";
inline constexpr char16_t kSaveFailed[] =
    u"ERROR: Cannot save content to file. Please check that the destination path is "
    u"correct:\n";
inline constexpr char16_t kPlainHttpRefused[] =
    u"ERROR: The address '%s' is not an HTTPS address. Plain HTTP is refused "
    u"unless _QUORVEX_DISCIPLINES_ALLOW_HTTP is set.";
// Takes the URL and then the limit in megabytes, which the download code gets by shifting the byte
// limit back by 20 bits.
inline constexpr char16_t kDownloadTooLarge[] =
    u"ERROR: The download '%s' is larger than %s MB (_QUORVEX_DISCIPLINES_MAX_DOWNLOAD_MB).";
inline constexpr char16_t kDownloadTooLong[] =
    u"ERROR: The download '%s' did not finish within %s seconds (_QUORVEX_DISCIPLINES_DOWNLOAD_SECONDS).";
inline constexpr char16_t kDownloadCutOff[] =
    u"ERROR: The download '%s' ended before the whole body arrived (the connection was closed early).";
inline constexpr char16_t kUnpackTooLarge[] =
    u"ERROR: The package unpacks to more than %s MB (_QUORVEX_DISCIPLINES_MAX_UNPACKED_MB); the package was "
    u"not installed.";
// These three names are also spelled out inside the messages above, so renaming a variable means
// editing both places.
inline constexpr char16_t kLimitMaxDownload[] = u"_QUORVEX_DISCIPLINES_MAX_DOWNLOAD_MB";
inline constexpr char16_t kLimitDownloadSeconds[] = u"_QUORVEX_DISCIPLINES_DOWNLOAD_SECONDS";
inline constexpr char16_t kLimitMaxUnpacked[] = u"_QUORVEX_DISCIPLINES_MAX_UNPACKED_MB";
inline constexpr char16_t kInvalidProxy[] = u"Invalid proxy string";
inline constexpr char16_t kCredentialsTooLong[] = u"Input string too long for multi byte converion.";
inline constexpr char16_t kCredentialsTooLongTitle[] = u"Error";
// Also logged when the file belongs to another user, whatever its mode.
inline constexpr char16_t kCredentialsFileOpen[] =
    u"WARNING: The proxy credentials file '%s' is readable by other users and "
    u"was not used. Restrict it to its owner (mode 0600).";
// Takes the URL and then the download's error text, which may be empty.
inline constexpr char16_t kCatalogueNotFetched[] = u"*** The discipline catalogue '%s' was not fetched: %s";
inline constexpr char16_t kCatalogueFile[] = u"available.xml";
// The "%s" receives a variable name, giving "$(QUORVEX_CURRENT_CAD_PLATFORM)", which is expanded
// with the rest later. The path must keep a "\Cache\" part, or the work folder cannot be derived
// from it.
inline constexpr char16_t kCacheDefault[] = u"$(APPDATA)\\Norlith Software\\Quorvex Client\\Cache\\$(%s)\\";
// The separators on both sides make it match a whole folder name: "\CacheOld\" is not found. The
// comparison is case-sensitive.
inline constexpr char16_t kCacheMarker[] = u"\\Cache\\";
inline constexpr char16_t kTempMarker[] = u"\\Temp\\";
inline constexpr char16_t kDialogTitle[] = u"Update Disciplines";
inline constexpr char16_t kColumnName[] = u"Discipline Name";
inline constexpr char16_t kColumnDescription[] = u"Description";
inline constexpr char16_t kColumnVersion[] = u"Version";
inline constexpr char16_t kColumnInstalled[] = u"Installed Version";
inline constexpr char16_t kColumnModified[] = u"Modified";
// The list shows one of these two or an empty cell, never both.
inline constexpr char16_t kModifiedServer[] = u"server";
inline constexpr char16_t kModifiedClient[] = u"client";
inline constexpr char16_t kOneVersionOnly[] = u"WARNING: Only one version of each discipline can be chosen.";
inline constexpr char16_t kCancelPrompt[] = u"Are you sure that you want to cancel processing ?";
inline constexpr char16_t kProgressTitle[] = u"Updating Disciplines";
// Ends in a blank, so a name can be appended directly.
inline constexpr char16_t kDownloading[] = u"Downloading ";
inline constexpr char16_t kMissingDirectory[] = u"Missing directory";
inline constexpr char16_t kUnzipFailed[] = u"error unzipping file : ";
inline constexpr char16_t kUnsafeName[] =
    u"ERROR: The discipline name is not a plain folder name; the package was not "
    u"installed.";
inline constexpr char16_t kChecksumMismatch[] =
    u"ERROR: The package's checksum does not match the catalogue's; the package "
    u"was not installed.";
inline constexpr char16_t kChecksumMissing[] =
    u"ERROR: The catalogue gives no checksum for the package; the package was not "
    u"installed.";
inline constexpr char16_t kSwapFailed[] =
    u"ERROR: The discipline folder could not be replaced; the installed discipline "
    u"was left as it was.";
// Ends in a newline, so whatever is appended starts on its own line.
inline constexpr char16_t kReportInstalled[] = u"The following disciplines were successfully installed:\n";
inline constexpr char16_t kReportErrors[] = u"The following errors have occurred: \n";
inline constexpr char16_t kUserCanceled[] = u"User canceled.";

}  // namespace disciplineUpdateText
