// The host's file-open dialog and file-list editor without a window: answered by script,
// console or cancel.
//
// Design notes. The module keeps one state record beside the message boxes' (whose mode, console
// streams and log it shares, DialogHost.h):
//   queue       answers pushed by dlgHost_pushFileAnswer (a path, or none for a cancel), consumed
//               one per request, first in first out;
//   requests    one record per request, appended when it is answered, never changed after;
//   unanswered  requests that met scripted mode with an empty queue (each also a record).
// Invariants: every request adds exactly one record; a cancelled request leaves the caller's
// buffer untouched; no mode waits without a console to read from. dlgHost_reset restores the
// start state through dlghost::resetFileRequests. All calls come from the application thread.
//
// Where a dialog starts: a user sees one folder and one proposed name. The record's folder slot
// wins (the toolkit puts a remembered file there), then the folder of the name the caller starts
// from, then that of the record's proposed name, then the first folder of the configuration
// variable the record names. An answer without a folder is a name typed in that folder.
#include "host/dialog/FileDialog.h"

#include <deque>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "host/config/mdlSystemCfgVar.h"
#include "host/dialog/DialogHost.h"
#include "host/dialog/MessageBox.h"
#include "host/dialog/UserPrefs.h"
#include "host/system/StatusGuard.h"
#include "host/text/HostStrings.h"
#include "platform/rt_convert.h"
#include "platform/rt_string.h"

namespace {

using hostsys::kError;

struct Record {
  int kind;
  int openMode;
  int userPrefId;
  std::u16string title, filterString, defaultFilter, folder, proposedName, chosen;
  int source;
};

struct State {
  std::deque<std::optional<std::u16string>> queue;
  std::deque<Record> requests;  // a deque keeps each record's texts in place as records are added
  int unanswered = 0;
};

State& state() {
  static State s;
  return s;
}

constexpr std::u16string_view kKindNames[] = {u"Open", u"Save", u"Files", u"Folder"};

bool isSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

// A bounded record slot as a string (the record's texts need not be terminated).
std::u16string slot(const WChar* text, size_t size) {
  size_t n = 0;
  while (n < size && text[n]) ++n;
  return std::u16string(text, n);
}

struct Split {
  std::u16string folder;  // device and directory, with the trailing separator
  std::u16string name;    // name and extension
};

Split split(std::u16string_view path) {
  Split out;
  size_t cut = path.size();
  while (cut > 0 && !isSeparator(path[cut - 1]) && !(cut == 2 && path[1] == u':')) --cut;
  out.folder = path.substr(0, cut);
  out.name = path.substr(cut);
  return out;
}

bool isFolder(const std::u16string& path) {
  uint32_t attributes = 0;
  return !path.empty() &&
         (isSeparator(path.back()) ||
          (mdlFile_getFileAttributes(path.c_str(), &attributes) == 0 && (attributes & FILEATTR_DIRECTORY)));
}

// The first folder a configuration variable names: its first ';' entry, or that entry's folder
// when it names files (a pattern such as "dir/*.dsn").
std::u16string variableFolder(const std::u16string& variable) {
  if (variable.empty()) return {};
  WString value;
  if (mdlSystem_getCfgVar(&value, variable.c_str()) != 0) return {};
  std::u16string first(rt::view(value.c_str()));
  first = first.substr(0, first.find(u';'));
  return isFolder(first) ? first : split(first).folder;
}

// The folder and the proposed name a file-open dialog starts with.
Split startOf(WCharCP startName, const FileOpenParams& p) {
  Split start;
  std::u16string remembered;
  const std::u16string dir = slot(p.defaultDir, MAXFILELENGTH);
  if (isFolder(dir)) {
    start.folder = dir;
  } else if (!dir.empty()) {
    Split file = split(dir);
    start.folder = file.folder;
    remembered = file.name;
  }
  const Split fromStart = split(rt::view(startName));
  const Split fromName = split(slot(p.defaultName, MAXFILELENGTH));
  using Candidates = std::initializer_list<const std::u16string*>;
  for (const std::u16string* folder : Candidates{&fromStart.folder, &fromName.folder})
    if (start.folder.empty()) start.folder = *folder;
  if (start.folder.empty()) start.folder = variableFolder(slot(p.dirCfgVar, MAXFILELENGTH));
  for (const std::u16string* name : Candidates{&fromStart.name, &remembered, &fromName.name})
    if (start.name.empty()) start.name = *name;
  return start;
}

// A name typed in the folder becomes a path in it; a full path stays as it is.
std::u16string inFolder(const std::u16string& folder, const std::u16string& answer) {
  const bool full = (!answer.empty() && isSeparator(answer[0])) || (answer.size() > 1 && answer[1] == u':');
  if (full || folder.empty()) return answer;
  if (isSeparator(folder.back())) return folder + answer;
  const bool slashes = folder.find(u'/') != std::u16string::npos && folder.find(u'\\') == std::u16string::npos;
  return folder + (slashes ? u'/' : u'\\') + answer;
}

std::u16string describe(const Record& r) {
  return u"file request " + std::u16string(kKindNames[r.kind]) + u" \"" + dlghost::oneLine(r.title) + u"\" in \"" +
         r.folder + u"\"";
}

// Prints the request and reads a path; nothing for an empty line or the end of the input.
std::optional<std::u16string> askConsole(const Record& r) {
  FILE* in = dlghost::consoleIn();
  FILE* out = dlghost::consoleOut();
  std::fprintf(out, "[%s] %s\n", dlghost::toConsole(kKindNames[r.kind]).c_str(), dlghost::toConsole(r.title).c_str());
  std::fprintf(out, "Folder: %s\n", dlghost::toConsole(r.folder).c_str());
  if (!r.filterString.empty()) std::fprintf(out, "Filter: %s\n", dlghost::toConsole(r.filterString).c_str());
  std::fprintf(out, "Name [%s] (empty line cancels): ", dlghost::toConsole(r.proposedName).c_str());
  std::fflush(out);
  std::string line;
  if (!dlghost::readConsoleLine(in, line)) {
    std::fprintf(out, "\n");
    return std::nullopt;
  }
  std::string_view reply = dlghost::trimmed(line);
  if (reply.empty()) return std::nullopt;
  // The console speaks the current locale.
  std::string terminated(reply);
  size_t need = rt_mbstowcs(nullptr, terminated.c_str(), 0);
  if (need == static_cast<size_t>(-1)) return rt::fromUtf8(reply);
  std::u16string wide(need + 1, u'\0');
  rt_mbstowcs(wide.data(), terminated.c_str(), wide.size());
  wide.resize(need);
  return wide;
}

// Answers a request and records it; the chosen full path, or nothing when cancelled.
std::optional<std::u16string> answer(Record r) {
  State& s = state();
  std::optional<std::u16string> reply;
  if (!s.queue.empty()) {
    reply = s.queue.front();
    s.queue.pop_front();
    r.source = DLGHOST_ANSWER_SCRIPT;
  } else if (dlgHost_getMode() == DLGHOST_MODE_CONSOLE && !dlghost::consoleAsks()) {
    r.source = DLGHOST_ANSWER_DEFAULT;
    dlghost::logLine(describe(r) + u" cancelled" + dlghost::kNotATerminal);
  } else if (dlgHost_getMode() == DLGHOST_MODE_CONSOLE) {
    reply = askConsole(r);
    r.source = reply ? DLGHOST_ANSWER_CONSOLE : DLGHOST_ANSWER_DEFAULT;
  } else if (dlgHost_getMode() == DLGHOST_MODE_BATCH) {
    r.source = DLGHOST_ANSWER_DEFAULT;
    dlghost::logLine(describe(r) + u" cancelled (batch)");
  } else {
    r.source = DLGHOST_ANSWER_UNANSWERED;
    ++s.unanswered;
    dlghost::logLine(u"Unanswered " + describe(r) + u" in scripted mode; cancelled");
  }
  // An empty reply cancels. (A plain text and a flag here, not the optional: GCC 12 reports the
  // optional's text as maybe uninitialised once inlined.)
  const std::u16string replied = reply.value_or(std::u16string());
  const bool chose = !replied.empty();
  if (chose) r.chosen = inFolder(r.folder, replied);
  std::optional<std::u16string> chosen;
  if (chose) chosen = r.chosen;
  dlghost::recordEvent(DLGHOST_EVENT_FILE_REQUEST, r.userPrefId, r.source, chose ? r.chosen : u"");
  s.requests.push_back(std::move(r));
  return chosen;
}

void remember(int32_t prefId, const std::u16string& path) {
  RscFileHandle file = nullptr;
  if (mdlDialog_userPrefFileOpen(&file, USERPREF_OPEN_ReadWrite) != 0) return;
  mdlUserPrefs_setFileName(file, prefId, path.c_str());
  mdlResource_closeFile(file);
}

int fileOpen(WCharP chosen, WCharCP startName, const FileOpenParams& p) {
  const Split start = startOf(startName, p);
  const bool save = (p.openMode & FILEOPEN_MODE_Save) != 0;
  Record r{save ? DLGHOST_FILE_SAVE : DLGHOST_FILE_OPEN,
           p.openMode,
           p.userPrefId,
           slot(p.title, MAXFILELENGTH),
           slot(p.filterString, FILEOPEN_FILTER_LENGTH),
           slot(p.defaultFilter, MAXFILELENGTH),
           start.folder,
           start.name,
           {},
           0};
  std::optional<std::u16string> path = answer(std::move(r));
  if (!path) return FILEDLG_STATUS_Cancelled;
  // A path the caller's buffer cannot hold is not a choice it can use.
  if (path->size() >= MAXFILELENGTH) return kError;
  rt_wcscpy(chosen, path->c_str());
  if (save && (p.openMode & FILEOPEN_MODE_Remember) && p.userPrefId != 0) remember(p.userPrefId, *path);
  return 0;
}

}  // namespace

namespace dlghost {

void resetFileRequests() { state() = State(); }

}  // namespace dlghost

extern "C" {

int mdlDialog_fileOpenExt(WCharP chosen, WCharCP startName, FileOpenParams const* params, int /*reserved*/) {
  if (!chosen || !params) return kError;
  try {
    return fileOpen(chosen, startName, *params);
  } catch (...) {
    return kError;
  }
}

StringListP mdlFileList_edit(int* action, WCharCP startFolder, WCharCP filter, WCharCP title, WCharCP listTitle,
                             int attributes) {
  if (action) *action = FILELIST_ACTION_CANCEL;
  StringListP list = mdlStringList_create(0, 0);
  if (!list) return nullptr;
  try {
    const bool folders = (attributes & FILELISTATTR_DIRECTORIES) != 0;
    Record r{folders ? DLGHOST_FILE_FOLDER : DLGHOST_FILE_LIST,
             0,
             0,
             std::u16string(rt::view(title)),
             folders ? std::u16string() : std::u16string(rt::view(filter)),
             std::u16string(rt::view(listTitle)),
             std::u16string(rt::view(startFolder)),
             {},
             {},
             0};
    std::optional<std::u16string> path = answer(std::move(r));
    if (path) {
      int first = 0;
      if (mdlStringList_insertMember(&first, list, -1, 1) == 0 &&
          mdlStringList_setMember(list, first, path->c_str(), nullptr) == 0 && action)
        *action = FILELIST_ACTION_OK;
    }
  } catch (...) {
  }
  return list;
}

void dlgHost_pushFileAnswer(WCharCP path) {
  try {
    state().queue.push_back(path ? std::optional<std::u16string>(path) : std::nullopt);
  } catch (...) {
  }
}

int dlgHost_pendingFileAnswerCount(void) { return static_cast<int>(state().queue.size()); }

int dlgHost_fileRequestCount(void) { return static_cast<int>(state().requests.size()); }

bool dlgHost_getFileRequest(int index, DlgHostFileRequest* out) {
  const State& s = state();
  if (!out || index < 0 || static_cast<size_t>(index) >= s.requests.size()) return false;
  const Record& r = s.requests[static_cast<size_t>(index)];
  *out = DlgHostFileRequest{r.kind,           r.openMode,       r.userPrefId,          r.title.c_str(),
                            r.filterString.c_str(), r.defaultFilter.c_str(), r.folder.c_str(), r.proposedName.c_str(),
                            r.chosen.c_str(), r.source};
  return true;
}

int dlgHost_unansweredFileRequestCount(void) { return state().unanswered; }

}  // extern "C"
