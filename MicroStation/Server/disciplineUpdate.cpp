// disciplineUpdate: the update manager (disciplineUpdate.h): the catalogue and the manifests,
// what is offered, the selection, and the installation run with its report.
#include "MicroStation/Server/disciplineUpdate.h"


#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <cerrno>
#include <set>

#include "MicroStation/Server/disciplineUpdateTexts.h"
#include "MicroStation/Server/disciplines.h"
#include "qvConfig/qvConfig.h"
#include "qvFile/qvFile.h"
#include "qvDialog/qvDialogMsgBox.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/system/SystemServices.h"
#include "host/ui/TrackBar.h"
#include "platform/dyn/rt_libzip.h"
#include "platform/rt_convert.h"
#include "platform/rt_format.h"
#include "platform/rt_guard.h"
#include "platform/rt_string.h"

namespace fs = std::filesystem;

namespace {

// Offers, downloads and installs discipline packages listed in an XML catalogue, then reports the
// outcome. Control starts in disciplineUpdate_showAndProcess, which loads the catalogue into the
// shared manager and opens the modal dialog; the selection stored in that manager becomes a queue
// of packages. The host's completion bar then works through the queue by callbacks, one package a
// step: download, unpack into staging, verify, swap in. Queue, position, results and the cancel
// flag live in one static run state, cleared at each start and read for the report. The same
// manifest and table checks serve installed folders, to decide what to offer, and staged ones, to
// decide what may be installed.
constexpr int kDialogId = 97;
constexpr int kActionOk = 3;
constexpr int kIconReport = -1301;
constexpr size_t kCrcBytes = 64;

// Owns a host XML handle.
struct Node {
  XmlNodeRef ref = nullptr;
  Node() = default;
  Node(Node const&) = delete;
  Node& operator=(Node const&) = delete;
  // Copying is deleted so that two owners can't free the same handle.
  ~Node() { mdlXMLDomNode_free(ref); }
};
// Owns a host XML document. Creation may leave ref null, which load turns into a plain failure.
// Callers declare their Dom before the Nodes selected from it, so the nodes are freed first.
struct Dom {
  XmlDomRef ref = nullptr;
  Dom() { mdlXMLDom_create(&ref); }
  Dom(Dom const&) = delete;
  Dom& operator=(Dom const&) = delete;
  ~Dom() { mdlXMLDom_free(ref); }
  bool load(std::u16string const& path) { return ref && mdlXMLDom_load(ref, XMLDOM_SOURCE_File, path.c_str()) == 0; }
};

// Asks twice: the first call, without a buffer, yields the length, and the second fills a string
// of that size.
std::u16string nodeName(XmlNodeRef node) {
  int length = 0;
  mdlXMLDomNode_getName(node, nullptr, &length);
  std::u16string name(static_cast<size_t>(length), u'\0');
  mdlXMLDomNode_getName(node, name.data(), &length);
  return name;
}

std::u16string elementText(XmlNodeRef element) {
  int length = 0;
  if (mdlXMLDomElement_getValue(element, XMLVALUE_WideString, nullptr, &length) != 0) return {};
  std::u16string text(static_cast<size_t>(length), u'\0');
  int size = length;
  mdlXMLDomElement_getValue(element, XMLVALUE_WideString, text.data(), &size);
  // Cuts the text at its first null character, so a reported length that counts a terminator or
  // spare room leaves no trailing nulls to spoil later comparisons.
  text.resize(std::char_traits<char16_t>::length(text.c_str()));
  return text;
}

// Calls each(child) for every child element of node.
template <class F>
void forChildElements(XmlNodeRef node, F&& each) {
  XmlNodeListRef list = nullptr;
  // A node whose children can't be listed is treated like one without children: each is not called
  // and the caller gets no signal.
  if (mdlXMLDomNode_getChildNodes(&list, node) != 0) return;
  Node child;
  for (int s = mdlXMLDomNodeList_getFirstChild(&child.ref, list); s == 0 && child.ref;
       s = mdlXMLDomNodeList_getNextChild(&child.ref, list)) {
    if (mdlXMLDomNode_getType(child.ref) == XMLNODE_Element) each(child.ref);
    // The handle is freed after each turn, so a callback must not keep the node it was given.
    // Clearing ref keeps the destructor from freeing the same handle again.
    mdlXMLDomNode_free(child.ref);
    child.ref = nullptr;
  }
  mdlXMLDomNodeList_free(list);
}

// A decimal 64-bit integer; fallback for any other text.
int64_t number(std::string const& text, int64_t fallback = 0) {
  if (text.empty()) return fallback;
  char* end = nullptr;
  // strtoll sets errno on overflow but doesn't clear it on success, so a value left by an earlier
  // call would make a good number look bad.
  errno = 0;
  long long value = std::strtoll(text.c_str(), &end, 10);
  // The whole text must be consumed: "120" gives 120, while "120x" stops at the x and gives the
  // fallback, as does a value beyond 64 bits.
  if (errno != 0 || end == text.c_str() || *end != '\0') return fallback;
  return value;
}

// An empty folder stays empty, so that it doesn't turn into the root path "\". Otherwise "C:\Data"
// becomes "C:\Data\", and a path that already ends in either slash is unchanged.
std::u16string withSlash(std::u16string folder) {
  if (!folder.empty() && folder.back() != u'\\' && folder.back() != u'/') folder += u'\\';
  return folder;
}

bool exists(std::u16string const& path) {
  std::error_code ec;
  // The error_code overload makes a path that can't be examined count as missing instead of
  // throwing.
  return fs::exists(rt::osPath(path), ec);
}

// "name" and "crc" children of a manifest's "Table" element, names without case.
void tableFields(XmlNodeRef table, std::u16string& name, std::u16string& crc) {
  forChildElements(table, [&](XmlNodeRef child) {
    const std::u16string key = nodeName(child);
    if (rt_wcsicmp(key.c_str(), u"name") == 0) name = elementText(child);
    else if (rt_wcsicmp(key.c_str(), u"crc") == 0) crc = elementText(child);
  });
}

// The manifest of a folder: name, version and the FeatureTables node (false when one is missing).
struct Manifest {
  // Members are destroyed in reverse order, so with dom declared first the tables node is freed
  // before the document it came from.
  Dom dom;
  std::u16string name, version;
  Node tables;
  // Succeeds only when Name, Version and FeatureTables are all present, but their texts may still
  // be empty. tables stays valid as long as this Manifest lives, which checkTables relies on.
  bool load(std::u16string const& path) {
    if (!dom.load(path)) return false;
    Node n, v;
    if (mdlXMLDom_selectSingleNode(&n.ref, dom.ref, u"//ECSchema/Name") != 0 ||
        mdlXMLDom_selectSingleNode(&v.ref, dom.ref, u"//ECSchema/Version") != 0 ||
        mdlXMLDom_selectSingleNode(&tables.ref, dom.ref, u"//ECSchema/FeatureTables") != 0)
      return false;
    name = elementText(n.ref);
    version = elementText(v.ref);
    return true;
  }
};

// Checks every table of a manifest in tableFolder; the sum of their checksums.
bool checkTables(DisciplineUpdateManager& m, Manifest& manifest, std::u16string const& tableFolder, int64_t& sum) {
  bool intact = true;
  sum = 0;
  // Goes on after a bad table, so that sum covers every table whose file exists, even when the
  // result is already false. A manifest without Table elements counts as intact with sum 0.
  forChildElements(manifest.tables.ref, [&](XmlNodeRef table) {
    if (nodeName(table) != u"Table") return;
    std::u16string error;
    if (!disciplineUpdate_checkManifestTable(m, tableFolder, table, error)) intact = false;
    std::string crc;
    // A missing or non-numeric checksum adds 0. Tables with "100", "250" and "abc" give 350.
    if (disciplineUpdate_getManifestTableCrc(m, tableFolder, table, crc, error)) sum += number(crc);
  });
  return intact;
}

// --- the run ----------------------------------------------------------------------------------

struct DisciplineUpdateRun {
  // Fixed when the run starts, so every package of a run goes into the same folder even if the
  // configured folder changes meanwhile.
  std::u16string installRoot;
  std::vector<DisciplineListEntry> queue;
  // Index in queue of the package the next step handles. It moves on only while another package
  // remains, so it stays on the last one at the end.
  int position = 0;
  std::vector<std::u16string> installed, errors;
  bool cancelled = false;  // the user confirmed the bar's Cancel
};

// The bar's callbacks get no argument of their own, so they reach the run through this one static
// object, which must outlive each of them.
DisciplineUpdateRun& run() {
  static DisciplineUpdateRun state;
  return state;
}

// Makes a name or version usable inside a file name: anything but ASCII letters, digits, ".", "-"
// and "_" becomes "_", separators included. "Road Design" gives "Road_Design". Different texts can
// give the same result, so it is no unique key.
std::u16string safeFilePart(std::u16string_view text) {
  std::u16string out;
  for (char16_t c : text) {
    const bool plain = (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') ||
                       c == u'.' || c == u'-' || c == u'_';
    out += plain ? c : u'_';
  }
  return out;
}

std::u16string withNumber(WCharCP format, uint64_t number) {
  WChar text[512] = {};
  // The number is passed as text, so the format needs a string placeholder, not an integer one.
  // The temporary string lives until the call returns.
  rt_swprintf(text, 512, format, rt::fromUtf8(std::to_string(number)).c_str());
  return text;
}

// Judges an archive entry name by its text alone. Leading separators and drive prefixes such as
// "C:" are refused, and then each part between "/" or "\" is compared with "..". So "a/../b" and
// "a\..\b" fail, while "a..b/c" passes because no whole part is "..".
bool entryIsSafe(std::string const& name) {
  if (name.empty() || name[0] == '/' || name[0] == '\\') return false;
  if (name.size() > 1 && name[1] == ':') return false;
  size_t start = 0;
  // The bound is inclusive because a name ending in a separator leaves start equal to the size;
  // the last part is then empty and the loop ends at npos.
  while (start <= name.size()) {
    size_t end = name.find_first_of("/\\", start);
    std::string part = name.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (part == "..") return false;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return true;
}

// Verifies the staged package and swaps it in for the installed folder.
bool installStaged(DisciplineUpdateManager& m, DisciplinePackage const& package, fs::path const& staging,
                   fs::path const& target, std::u16string const& stagingWin, std::u16string& error) {
  Manifest manifest;
  int64_t sum = 0;
  // A checksum of 0 means the catalogue gave none or an unreadable one. It is refused before the
  // comparison, as a manifest without tables would also sum to 0 and match it.
  if (package.crc == 0) {
    error = disciplineUpdateText::kChecksumMissing;
    return false;
  }
  // Order matters: the manifest must load before its name and tables are used, and checkTables
  // fills sum before it is compared. The name check stops an archive that holds another discipline
  // from replacing this one.
  if (!manifest.load(stagingWin + u"manifest.xml") || manifest.name != package.name ||
      !checkTables(m, manifest, stagingWin, sum) || sum != package.crc) {
    error = disciplineUpdateText::kChecksumMismatch;
    return false;
  }
  std::error_code ec;
  // The old folder is set aside next to the target, for example "Survey" as ".Survey.previous".
  // The leading dot keeps it out of the installed list, and no package can claim that name, since
  // disciplineUpdate_isSafeName refuses a leading dot.
  fs::path previous = target.parent_path() / ("." + target.filename().string() + ".previous");
  fs::remove_all(previous, ec);
  const bool hadTarget = fs::exists(target, ec);
  if (hadTarget) fs::rename(target, previous, ec);
  // Runs only when the old folder was moved away or there was none, as ec still holds the result
  // of the step before.
  if (!ec) fs::rename(staging, target, ec);
  if (ec) {
    // Rolls back when the old folder was already moved but the new one couldn't take its place. If
    // the first rename failed, the target is still there and nothing needs restoring.
    if (hadTarget && !fs::exists(target)) fs::rename(previous, target, ec);
    error = disciplineUpdateText::kSwapFailed;
    return false;
  }
  // The old folder is deleted only after the new one is in place; a failure here doesn't undo the
  // installation, and the next swap tries the removal again.
  fs::remove_all(previous, ec);
  return true;
}

}  // namespace

bool disciplineUpdate_readPackageElement(DisciplineUpdateManager&, XmlNodeRef element, DisciplinePackage& p) {
  // Resets every field, so values from an earlier element can't survive when a child is absent. If
  // a child is repeated, the last one wins.
  p = DisciplinePackage{};
  forChildElements(element, [&](XmlNodeRef child) {
    const std::u16string key = nodeName(child);
    if (key == u"Name") p.name = elementText(child);
    else if (key == u"Description") p.description = elementText(child);
    else if (key == u"Version") p.version = elementText(child);
    else if (key == u"Company") p.company = elementText(child);
    else if (key == u"URL") p.url = elementText(child);
    else if (key == u"CRC") p.crc = number(rt::toUtf8(elementText(child)));
  });
  // The checksum isn't required here: a package without one still enters the catalogue and can be
  // offered, but installStaged refuses it.
  return !p.name.empty() && !p.version.empty() && !p.url.empty();
}

bool disciplineUpdate_loadCatalogue(DisciplineUpdateManager& m, std::u16string const& path) {
  // Cleared before loading, so a failed load leaves an empty catalogue rather than the previous
  // one.
  m.catalogue.clear();
  Dom dom;
  Node schema;
  if (!dom.load(path) || mdlXMLDom_selectSingleNode(&schema.ref, dom.ref, u"//ECSchema") != 0) return false;
  forChildElements(schema.ref, [&](XmlNodeRef child) {
    if (nodeName(child) != u"Discipline") return;
    DisciplinePackage package;
    // Entries are keyed by name in a multimap, so several versions of one discipline can stand
    // side by side. Incomplete elements are skipped without failing the load.
    if (disciplineUpdate_readPackageElement(m, child, package)) m.catalogue.emplace(package.name, package);
  });
  return true;
}

std::string disciplineUpdate_readTableFileCrc(DisciplineUpdateManager&, std::u16string const& path) {
  Dom dom;
  Node checksum;
  if (!dom.load(path) || mdlXMLDom_selectSingleNode(&checksum.ref, dom.ref, u"//ECSchema/CRCchecksum") != 0) return {};
  char value[kCrcBytes + 1] = {};
  // The size passed is one less than the buffer, so the last byte stays zero and ends the string
  // even when the attribute fills all 64 bytes.
  int size = static_cast<int>(kCrcBytes);
  if (mdlXMLDomElement_getAttribute(checksum.ref, u"CRC", XMLVALUE_CharString, value, &size) != 0) return {};
  return value;
}

bool disciplineUpdate_getManifestTableCrc(DisciplineUpdateManager& m, std::u16string const& folder, XmlNodeRef table,
                                          std::string& crc, std::u16string& error) {
  std::u16string name, expected;
  tableFields(table, name, expected);
  crc.clear();
  const std::u16string path = withSlash(folder) + name + u".xml";
  if (name.empty() || !exists(path)) {
    error = path;
    return false;
  }
  // From here on the result is true even if no checksum could be read. True therefore means that
  // the table file exists, and crc may be empty.
  crc = disciplineUpdate_readTableFileCrc(m, path);
  return true;
}

bool disciplineUpdate_checkManifestTable(DisciplineUpdateManager& m, std::u16string const& folder, XmlNodeRef table,
                                         std::u16string& error) {
  std::u16string name, expected;
  tableFields(table, name, expected);
  std::string crc;
  if (name.empty() || !disciplineUpdate_getManifestTableCrc(m, folder, table, crc, error)) return false;
  // A manifest entry without a checksum asks only that the file exist. Otherwise the two are
  // compared as text, so "0012" and "12" differ here although they add the same amount in
  // checkTables.
  return expected.empty() || rt::toUtf8(expected) == crc;
}

std::u16string disciplineUpdate_installRoot() {
  WCharCP folder = disciplines_getFolder();
  if (folder && *folder) return withSlash(folder);
  WChar fallback[256] = {};
  disciplines_getDefaultDir(fallback);
  return withSlash(fallback);
}

std::vector<DisciplinePackage> disciplineUpdate_readInstalledDisciplines(DisciplineUpdateManager& m) {
  std::vector<DisciplinePackage> installed;
  const std::u16string root = disciplineUpdate_installRoot();
  std::error_code ec;
  std::vector<std::u16string> folders;
  // Folders with a leading dot are passed over, which leaves out the staging and ".previous"
  // folders of an interrupted installation. The error_code forms end the scan on a failure instead
  // of throwing, keeping the names found so far.
  for (fs::directory_iterator it(rt::osPath(root), ec), end; !ec && it != end; it.increment(ec))
    if (it->is_directory(ec) && it->path().filename().string()[0] != '.')
      folders.push_back(rt::fromUtf8(it->path().filename().string()));
  // Directory iteration has no guaranteed order; sorting makes the result repeatable.
  std::sort(folders.begin(), folders.end());
  for (std::u16string const& folder : folders) {
    Manifest manifest;
    if (!manifest.load(root + folder + u"\\manifest.xml")) continue;
    DisciplinePackage record;
    record.name = manifest.name;
    record.version = manifest.version;
    // checkTables also writes the checksum sum into record.crc, which
    // disciplineUpdate_buildOfferList later compares with the catalogue's.
    record.modified = !checkTables(m, manifest, root + manifest.name + u"\\", record.crc);
    installed.push_back(record);
  }
  return installed;
}

// Offers a catalogue entry when it isn't installed, has another version, or has the same version
// with changed content. Versions are only tested for equality, so an older one is offered too:
// with an unchanged 2.0 installed and 1.0 and 2.0 in the catalogue, only 1.0 is listed.
std::vector<DisciplineListEntry> disciplineUpdate_buildOfferList(DisciplineUpdateManager& m) {
  const std::vector<DisciplinePackage> installed = disciplineUpdate_readInstalledDisciplines(m);
  std::vector<DisciplineListEntry> offers;
  for (auto const& item : m.catalogue) {
    DisciplinePackage const& package = item.second;
    DisciplineListEntry entry{package, {}, false, false};
    auto local = std::find_if(installed.begin(), installed.end(), [&](auto const& r) { return r.name == package.name; });
    if (local == installed.end()) {
      offers.push_back(entry);
      continue;
    }
    entry.installedVersion = local->version;
    entry.clientModified = local->modified;
    const bool same = local->version == package.version;
    // Checksums are compared only within one version, as different versions are expected to
    // differ. Catalogue 500 against local 480 sets serverModified; a catalogue checksum of 0 is
    // unknown and sets nothing. A local edit that changes the sum can set both flags.
    if (same && package.crc != 0 && package.crc != local->crc) entry.serverModified = true;
    if (!same || entry.clientModified || entry.serverModified) offers.push_back(entry);
  }
  return offers;
}

bool disciplineUpdate_validateSelection(DisciplineUpdateManager& m,
                                        std::vector<std::pair<std::u16string, std::u16string>> const& rows,
                                        std::u16string& warning) {
  // The selection is replaced even when the rows turn out invalid, so the caller has to heed the
  // result before going on.
  m.selection = rows;
  warning.clear();
  std::set<std::u16string> seen;
  for (auto const& [name, version] : m.selection)
    if (!seen.insert(name).second) warning += disciplineUpdateText::kOneVersionOnly;
  return warning.empty();
}

// Looks up each selected name and version in the catalogue and copies the matches in selection
// order, so the queue doesn't depend on the manager afterwards. A row without an exact match is
// dropped, and a catalogue that lists the same pair twice queues both.
std::vector<DisciplineListEntry> disciplineUpdate_getSelectedPackages(DisciplineUpdateManager& m) {
  std::vector<DisciplineListEntry> queue;
  for (auto const& [name, version] : m.selection) {
    auto [first, last] = m.catalogue.equal_range(name);
    for (auto it = first; it != last; ++it)
      if (it->second.version == version) queue.push_back(DisciplineListEntry{it->second, {}, false, false});
  }
  return queue;
}

bool disciplineUpdate_isSafeName(std::u16string_view name) {
  const std::u16string text(name);
  // The length is counted in UTF-16 units, not in characters or UTF-8 bytes.
  if (text.empty() || text.size() > 255 || text == u"." || text == u".." || text.front() == u'.') return false;
  if (text.front() == u' ' || text.back() == u' ' || text.back() == u'.') return false;
  if (WCharCP bad = qvFile_containsIllegalChars(text.c_str()); bad && *bad) return false;
  for (char16_t c : text)
    if (c < 0x20) return false;
  return true;
}

bool disciplineUpdate_unzip(std::u16string const& archivePath, std::u16string const& folder, uint64_t maxBytes,
                            std::u16string* error) {
  std::string missing;
  rt::LibzipApi const* zip = rt::libzipApi(&missing);
  // The library is obtained at run time, so its absence is an ordinary failure, with the loader's
  // text passed on as the reason.
  if (!zip) {
    if (error) *error = rt::fromUtf8(missing);
    return false;
  }
  int openError = 0;
  zip_t* archive = zip->open(rt::osPath(archivePath).c_str(), ZIP_RDONLY, &openError);
  if (!archive) return false;
  const zip_int64_t count = zip->get_num_entries(archive, 0);
  bool ok = count > 0;
  // A separate pass over all names comes before any folder or file is made, so one bad entry late
  // in the archive leaves nothing behind. It also guarantees the non-null, non-empty names that
  // the second pass uses.
  for (zip_int64_t i = 0; ok && i < count; ++i) {
    const char* name = zip->get_name(archive, static_cast<zip_uint64_t>(i), 0);
    ok = name && entryIsSafe(name);
  }
  const fs::path target(rt::osPath(folder));
  std::error_code ec;
  uint64_t written = 0;
  if (ok) fs::create_directories(target, ec);
  for (zip_int64_t i = 0; ok && i < count; ++i) {
    std::string name = zip->get_name(archive, static_cast<zip_uint64_t>(i), 0);
    for (char& c : name)
      if (c == '\\') c = '/';
    const fs::path path = target / name;
    // A trailing slash marks a folder entry, which has no content to read.
    if (name.back() == '/') {
      fs::create_directories(path, ec);
      ok = !ec;
      continue;
    }
    fs::create_directories(path.parent_path(), ec);
    zip_file_t* file = zip->fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    ok = file && out;
    char buffer[16384];
    // A read of 0 ends the entry and a negative one is an error. Reading in pieces keeps memory
    // use fixed however large the entry is.
    for (zip_int64_t n; ok && (n = zip->fread(file, buffer, sizeof buffer)) != 0;) {
      if (n < 0) {
        ok = false;
      } else if (written + uint64_t(n) > maxBytes) {
        // The bytes written count, not the sizes the archive claims.
        ok = false;
        if (error)
          *error = withNumber(disciplineUpdateText::kUnpackTooLarge, maxBytes >> 20);
      } else {
        written += uint64_t(n);
        out.write(buffer, n);
      }
    }
    if (file) zip->fclose(file);
    // Flushing here makes a late write error, such as a full disk, count as a failure; the
    // destructor would swallow it.
    ok = ok && static_cast<bool>(out.flush());
  }
  zip->close(archive);
  return ok;
}

// The bar's Cancel, once the user confirms it, cancels the run (asked by the host between
// packages, and by the download while it runs).
bool cancelConfirmed() { return run().cancelled = run().cancelled || mdlTrackBar_cancelRequested(); }

void disciplineUpdate_startProcessing(std::vector<DisciplineListEntry> queue) {
  DisciplineUpdateRun& r = run();
  // Clears results and the cancel flag of an earlier run, which would otherwise show up in this
  // report or stop this run at once.
  r = DisciplineUpdateRun{};
  r.installRoot = disciplineUpdate_installRoot();
  r.queue = std::move(queue);
  r.position = 0;
  TrackBarProcess process{disciplineUpdateText::kProgressTitle,
                          disciplineUpdateText::kCancelPrompt,
                          [](void*) { return disciplineUpdate_processNextPackage(); },
                          [](void*) { disciplineUpdate_finishProcessing(); },
                          [](void*) { disciplineUpdate_cancelProcessing(); },
                          nullptr};
  mdlTrackBar_process(&process);
}

bool disciplineUpdate_processNextPackage() {
  DisciplineUpdateRun& r = run();
  std::u16string work;
  if (disciplineUpdate_getWorkFolder(work) != 0 || r.position >= static_cast<int>(r.queue.size())) return true;
  std::shared_ptr<DisciplineUpdateManager> manager = disciplineUpdate_manager();
  // Works on a copy, or on default settings when the manager is gone, so the settings read below
  // don't alter the shared manager. They are read afresh for each package.
  DisciplineUpdateManager m = manager ? *manager : DisciplineUpdateManager{};
  qvConfig_getBoolean(u"_QUORVEX_DISCIPLINES_ALLOW_HTTP", &m.allowHttp);
  disciplineUpdate_readLimits(m);
  DisciplinePackage const& p = r.queue[static_cast<size_t>(r.position)].package;
  const std::u16string label = p.name + u" " + p.version + u" : ";
  const std::u16string message = disciplineUpdateText::kDownloading + p.url;
  // Shows the share of packages already dealt with: in a queue of four the steps start at 0, 25,
  // 50 and 75 percent.
  mdlTrackBar_update(message.c_str(), static_cast<int>(r.position * 100.0 / static_cast<double>(r.queue.size())));
  // Must come before any path is built from the name, since the target and staging folders made
  // from it are later removed or replaced. A refused package adds an error line and the run goes
  // on.
  if (!disciplineUpdate_isSafeName(p.name)) {
    r.errors.push_back(label + disciplineUpdateText::kUnsafeName);
  } else {
    const std::u16string archive = work + safeFilePart(p.name) + u"-" + safeFilePart(p.version) + u".zip";
    std::u16string error;
    if (!disciplineUpdate_download(m, p.url, archive, error, nullptr, &cancelConfirmed)) {
      // A confirmed cancel makes the download fail as well; it ends the run here without being
      // listed as a fault of this package.
      if (r.cancelled) return true;
      r.errors.push_back(label + error);
    } else {
      const fs::path target(rt::osPath(r.installRoot + p.name));
      // Staging sits beside the target under the install root, so the final swap is a rename
      // between neighbours. For "Survey" the folder is ".Survey.staging".
      const std::u16string stagingWin = r.installRoot + u"." + p.name + u".staging\\";
      const fs::path staging(rt::osPath(stagingWin));
      std::error_code ec;
      // Removes what an interrupted run may have left, so that stale files can't mix with the new
      // package.
      fs::remove_all(staging, ec);
      fs::create_directories(target.parent_path(), ec);
      if (ec) {
        r.errors.push_back(label + disciplineUpdateText::kMissingDirectory);
      } else if (std::u16string why; !disciplineUpdate_unzip(archive, stagingWin, m.maxUnpackedBytes, &why)) {
        // disciplineUpdate_unzip gives a reason only for some failures; the general text with the
        // archive path stands in for the rest.
        r.errors.push_back(label + (why.empty() ? disciplineUpdateText::kUnzipFailed + archive : why));
      } else if (std::u16string why; !installStaged(m, p, staging, target, stagingWin, why)) {
        r.errors.push_back(label + why);
      } else {
        r.installed.push_back(p.name + u" " + p.version);
      }
      // Clears a rejected or half-unpacked package. After a successful swap the folder has already
      // been renamed away and nothing is left to remove.
      fs::remove_all(staging, ec);
    }
  }
  // Reached after success and failure alike, so one bad package doesn't keep the others from being
  // tried.
  if (r.position + 1 >= static_cast<int>(r.queue.size())) return true;
  ++r.position;
  return false;
}

std::u16string disciplineUpdate_reportText() {
  DisciplineUpdateRun const& r = run();
  std::u16string text;
  if (!r.installed.empty()) {
    text += disciplineUpdateText::kReportInstalled;
    for (auto const& line : r.installed) text += line + u"\r\n";
  }
  if (!r.errors.empty()) {
    text += u"\r\n";
    text += disciplineUpdateText::kReportErrors;
    for (auto const& line : r.errors) text += line + u"\r\n";
  }
  return text;
}

void disciplineUpdate_finishProcessing() {
  mdlTrackBar_stop();
  // The text is built from the run state, which holds the results until the next start.
  const std::u16string report = disciplineUpdate_reportText();
  qvDialogMsgBox_promptOKCancel(nullptr, u"", report.c_str(), nullptr, nullptr, nullptr, kIconReport);
  disciplineUpdate_forgetManager();
}

void disciplineUpdate_cancelProcessing() {
  // The line has to be added before finishing, because finishing builds and shows the report.
  // Packages installed before the cancel stay installed and are still listed.
  run().errors.push_back(disciplineUpdateText::kUserCanceled);
  disciplineUpdate_finishProcessing();
}

bool disciplineUpdate_showAndProcess(std::u16string const& cataloguePath) {
  return rt::guarded(false, [&] {
    std::shared_ptr<DisciplineUpdateManager> manager = disciplineUpdate_manager();
    if (!manager || !disciplineUpdate_loadCatalogue(*manager, cataloguePath)) return false;
    int action = 0;
    // The call blocks until the dialog closes. Both a failure to open it and any closing action
    // other than OK end here with nothing installed.
    if (mdlDialog_openModal(&action, nullptr, kDialogId) != 0 || action != kActionOk) return false;
    std::vector<DisciplineListEntry> queue = disciplineUpdate_getSelectedPackages(*manager);
    if (queue.empty()) return false;
    disciplineUpdate_startProcessing(std::move(queue));
    return false;
  });
}
