// disciplineUpdate: published discipline packages. A catalogue on a web server lists packages
// (zip archives of one discipline folder each); after the first log-in of a run the catalogue is
// fetched on a worker thread (a host timer polls for it), compared with the installed
// disciplines, offered in the Update Disciplines dialog, and the chosen packages are downloaded,
// checked and installed under the completion bar, followed by a report.
//
// Safety rules beyond a plain copy: only HTTPS addresses are fetched unless
// _QUORVEX_DISCIPLINES_ALLOW_HTTP is set; a package name must be a plain folder name; an
// archive with an entry that would land outside its folder is refused whole; a package is
// unpacked into a staging folder, its tables are checked against its manifest and their checksum
// sum against the catalogue's, and only then swapped in for the installed folder. Proxy
// credentials come from the per-user file disciplineUpdate_credentialsFile (mode 0600) when it
// exists; they are never logged.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/dialogmgr/DialogMgr.h"
#include "host/text/HostTypes.h"
#include "host/xml/XmlDom.h"

struct DisciplinePackage {
  std::u16string name, description, version, company, url;
  bool modified = false;
  int64_t crc = 0;
};

struct DisciplineListEntry {
  DisciplinePackage package;
  std::u16string installedVersion;
  bool clientModified = false, serverModified = false;
};

struct DisciplineUpdateManager {
  std::multimap<std::u16string, DisciplinePackage> catalogue;
  std::vector<std::pair<std::u16string, std::u16string>> selection;
  bool proxySet = false;
  std::u16string proxyHost, proxyPort;
  bool credentialsSet = false;
  std::u16string proxyUser, proxyPassword;
  // Whether plain-HTTP addresses may be fetched (read on the host thread before any download).
  bool allowHttp = false;
  // The bounds of one download (its body, and its time over every attempt) and of unpacking one
  // package (the bytes of all its entries): disciplineUpdate_readLimits sets them from the
  // configuration, else these defaults hold.
  uint64_t maxDownloadBytes = uint64_t(256) << 20;
  long downloadSeconds = 300;
  uint64_t maxUnpackedBytes = uint64_t(1024) << 20;
};

// Reads the bounds from _QUORVEX_DISCIPLINES_MAX_DOWNLOAD_MB, _QUORVEX_DISCIPLINES_DOWNLOAD_SECONDS
// and _QUORVEX_DISCIPLINES_MAX_UNPACKED_MB (whole numbers above 0; others keep the bound).
QV_EXPORT void disciplineUpdate_readLimits(DisciplineUpdateManager& manager);

// --- downloads -----------------------------------------------------------------------------------

// Parses a proxy setting ("host[:port][;username=u[;password=p]]", keys without case and
// blanks) into the manager's proxy fields; false (fields cleared) for an invalid text.
QV_EXPORT bool disciplineUpdate_parseProxy(DisciplineUpdateManager& manager, std::u16string_view text);
// Takes the user name and password from the per-user credentials file when it exists and is
// private to its owner ("username=..." and "password=..." lines). True when it set them; a file
// that others can read is not used (warned once in the log, without its content).
QV_EXPORT bool disciplineUpdate_readCredentialsFile(DisciplineUpdateManager& manager);
// The credentials file: $XDG_CONFIG_HOME (else $HOME/.config) + "/quorvex/proxy-credentials".
QV_EXPORT std::string disciplineUpdate_credentialsFile();
// The value after "Basic " of the proxy authorisation: Base64 of UTF-8 "user:password"; empty
// when the text is longer than 255 characters.
QV_EXPORT std::string disciplineUpdate_proxyCredentials(DisciplineUpdateManager const& manager);
// "200", or a decimal number from 200 to 299.
QV_EXPORT bool disciplineUpdate_isHttpStatusOk(std::u16string_view status);
// The work folder (or a file in it, with name): the expanded QUORVEX_CACHE_DIR with its first
// "\Cache\" turned into "\Temp\", followed by the plug-in's "major.minor\"; made when create is
// set. 0, or 32768 (no "\Cache\", or the folder cannot be made).
QV_EXPORT int disciplineUpdate_getWorkFolder(std::u16string& out, std::u16string_view name = {}, bool create = true);
// The proxy the user's configuration names for the URL (libproxy: an automatic configuration
// script, a named proxy with its bypass list, or the environment's proxy variables), as a proxy
// URL ("http://host:port"); empty for a direct connection.
QV_EXPORT std::string disciplineUpdate_systemProxy(std::u16string const& url);
// One GET exchange into target (written whole or not at all). True when a success status
// arrived and a non-empty body was saved; otherwise error holds the reason (empty when no
// response arrived; a body larger than the bound, a download past its time and a body cut off
// before its announced end are named). cancel (may be null) aborts a running transfer, and so
// does cancelPoll (may be null) when it answers true; the transfer calls it on the calling thread.
QV_EXPORT bool disciplineUpdate_download(DisciplineUpdateManager const& manager, std::u16string const& url,
                               std::u16string const& target, std::u16string& error,
                               std::atomic<bool> const* cancel = nullptr, bool (*cancelPoll)() = nullptr);

// The manager of the run (null when none).
QV_EXPORT std::shared_ptr<DisciplineUpdateManager> disciplineUpdate_manager();
// Forgets the manager (after the report, or when the catalogue fetch failed).
QV_EXPORT void disciplineUpdate_forgetManager();
// The worker thread's body: downloads the catalogue fetch's URL into its target with the copy
// of the manager's settings the fetch was started with, then stores the error text and the
// success flag and only then sets done (a release store), so that a reader that sees done also
// sees the outcome. Runs on the plug-in's one worker thread.
QV_EXPORT void disciplineUpdate_fetchThread();
// Host timer callback: polls the catalogue fetch and hands over on success.
QV_EXPORT void disciplineUpdate_pollFetch(void* argument, int timerHandle);
// Cancels a running fetch, joins its worker and forgets the manager (the plug-in's unload).
QV_EXPORT void disciplineUpdate_shutdown();
// Polls made while the fetch runs, and whether a worker thread is still held (tests).
QV_EXPORT int disciplineUpdate_pollCount();
QV_EXPORT bool disciplineUpdate_fetchRunning();

// --- the update manager ----------------------------------------------------------------------

QV_EXPORT bool disciplineUpdate_loadCatalogue(DisciplineUpdateManager& manager, std::u16string const& path);
QV_EXPORT bool disciplineUpdate_readPackageElement(DisciplineUpdateManager& manager, XmlNodeRef element,
                                         DisciplinePackage& package);
QV_EXPORT std::vector<DisciplinePackage> disciplineUpdate_readInstalledDisciplines(DisciplineUpdateManager& manager);
QV_EXPORT bool disciplineUpdate_checkManifestTable(DisciplineUpdateManager& manager, std::u16string const& folder,
                                         XmlNodeRef table, std::u16string& error);
QV_EXPORT bool disciplineUpdate_getManifestTableCrc(DisciplineUpdateManager& manager, std::u16string const& folder,
                                          XmlNodeRef table, std::string& crc, std::u16string& error);
QV_EXPORT std::string disciplineUpdate_readTableFileCrc(DisciplineUpdateManager& manager, std::u16string const& path);
QV_EXPORT std::vector<DisciplineListEntry> disciplineUpdate_buildOfferList(DisciplineUpdateManager& manager);
// Fills the selection from (name, version) rows; true when no name is chosen twice, else the
// warning (one line per repeated name).
QV_EXPORT bool disciplineUpdate_validateSelection(DisciplineUpdateManager& manager,
                                        std::vector<std::pair<std::u16string, std::u16string>> const& rows,
                                        std::u16string& warning);
// The dialog's list box: the offered rows (all unticked) in six columns, several rows selectable;
// each row's check icon from its selection; the selection of the ticked rows (names and versions
// of columns 1 and 3) as disciplineUpdate_validateSelection checks it.
QV_EXPORT void disciplineUpdate_fillListBox(DisciplineUpdateManager& manager, RawItemHdr* listBox);
QV_EXPORT void disciplineUpdate_refreshCheckIcons(DisciplineUpdateManager& manager, RawItemHdr* listBox);
QV_EXPORT bool disciplineUpdate_validateListSelection(DisciplineUpdateManager& manager, RawItemHdr* listBox,
                                            std::u16string& warning);
// Hook 41258 of every item of dialog 97.
extern "C" QV_EXPORT void disciplineUpdateHooks_dialog(DialogItemMessage* message);
QV_EXPORT std::vector<DisciplineListEntry> disciplineUpdate_getSelectedPackages(DisciplineUpdateManager& manager);

// Whether a name is a plain folder name: not empty, no character file names may not hold, no
// control character, not hidden (a leading "."; staging folders are), no blank at either end and
// no "." at the end.
QV_EXPORT bool disciplineUpdate_isSafeName(std::u16string_view name);
// Unpacks every entry of the archive into folder (made when missing); false for an empty or
// unreadable archive and, before anything is written, for an archive with an entry whose path is
// absolute or climbs out of the folder. The entries may hold maxBytes in all (counted as they are
// written, whatever the archive claims); past that the unpacking stops, false, with error (may be
// null) naming the bound.
QV_EXPORT bool disciplineUpdate_unzip(std::u16string const& archive, std::u16string const& folder,
                                      uint64_t maxBytes = uint64_t(1024) << 20, std::u16string* error = nullptr);

// The disciplines folder the packages are installed into (ends with a backslash).
QV_EXPORT std::u16string disciplineUpdate_installRoot();
// Loads the catalogue, shows the dialog and installs the chosen packages; always false.
QV_EXPORT bool disciplineUpdate_showAndProcess(std::u16string const& cataloguePath);
// Starts processing the queue (the run is cleared first).
QV_EXPORT void disciplineUpdate_startProcessing(std::vector<DisciplineListEntry> queue);
// One processing step; true when the run is finished.
QV_EXPORT bool disciplineUpdate_processNextPackage();
// Closes the bar, shows the report and forgets the manager.
QV_EXPORT void disciplineUpdate_finishProcessing();
QV_EXPORT void disciplineUpdate_cancelProcessing();
// The report text of the run so far.
QV_EXPORT std::u16string disciplineUpdate_reportText();
