// qvDialog: dialog wrappers of the toolkit: the host's message boxes, and file and folder
// requests through the host's file-open dialog and file-list editor.
//
// Formatted texts are formatted into a stack buffer of 511 characters first and, only when
// longer, a second time into a host-heap buffer of exactly the needed size.
//
// File requests fill the host's file-open record; the file the host remembers under a
// user-preference id is read from the user-preference file (opened and closed within the call)
// into the record's folder slot, so the dialog starts there. The toolkit never writes the
// remembered name: the host does, from the mode word and the id in the record.
#include "qvDialog/qvDialog.h"

#include <string_view>

#include "host/dialog/UserPrefs.h"
#include "host/text/HostAlloc.h"
#include "platform/rt_string.h"
#include "qvFile/qvFile.h"
#include "qvStatus/qvStatus.h"
#include "qvString/qvStringMatch.h"
#include "qvTChar/qvTChar.h"

namespace {

constexpr size_t kLocalChars = 511;  // plus the terminator
using qv::kError;
constexpr int kModeRemember = FILEOPEN_MODE_SaveRemembered;  // 4128
constexpr int kModePlain = FILEOPEN_MODE_Open;               // 16
constexpr char16_t kFolderListTitle[] = u"Directory";

// Copies text (may be null) into a record slot of size characters, cut and terminated.
template <size_t N>
void setSlot(WChar (&slot)[N], std::u16string_view text) {
  const size_t n = text.size() < N - 1 ? text.size() : N - 1;
  text.copy(slot, n);
  slot[n] = 0;
}

// The file remembered under the record's id, into its folder slot; a missing user-preference
// file or name leaves the slot as it is.
void takeRememberedName(FileOpenParams& params) {
  RscFileHandle file = nullptr;
  if (mdlDialog_userPrefFileOpen(&file, USERPREF_OPEN_Read) != 0) return;
  WChar name[MAXFILELENGTH];
  if (mdlUserPrefs_getFileName(name, MAXFILELENGTH, file, params.userPrefId) == 0) setSlot(params.defaultDir, name);
  mdlResource_closeFile(file);
}

// The chosen path with the default filter's extension when it has none and the filter's
// extension is no wildcard pattern.
void completeExtension(WChar (&path)[MAXFILELENGTH], const FileOpenParams& params) {
  if (!params.defaultFilter[0]) return;
  WChar device[MAXDEVICELENGTH], directory[MAXDIRLENGTH], name[MAXNAMELENGTH], extension[MAXEXTENSIONLENGTH];
  qvFile_parseName(path, device, directory, name, extension);
  if (extension[0]) return;
  WChar filterExtension[MAXEXTENSIONLENGTH];
  qvFile_parseName(params.defaultFilter, nullptr, nullptr, nullptr, filterExtension);
  if (!filterExtension[0] || qvStringMatch_findFirstWildCard(filterExtension, QVSTRING_WILDCARD_Simple)) return;
  WChar built[MAXFILELENGTH] = u"";
  qvFile_buildName(built, device, directory, name, filterExtension);
  if (built[0]) rt_wcscpy(path, built);
}

// A cleared record of a single-file request.
void fillRequest(FileOpenParams& params, WCharCP name, WCharCP filterList, WCharCP title, WCharCP folder,
                 bool remember, int userPrefId) {
  params = FileOpenParams{};
  params.openMode = remember ? kModeRemember : kModePlain;
  const std::u16string_view filters = rt::view(filterList);
  setSlot(params.defaultName, rt::view(name));
  setSlot(params.defaultFilter, filters.substr(0, filters.find(u',')));
  setSlot(params.filterString, filters);
  setSlot(params.defaultDir, rt::view(folder));
  setSlot(params.title, rt::view(title));
  params.userPrefId = userPrefId;
}

}  // namespace

extern "C" {

QV_EXPORT int qvDialog_openMessageBox(int dialogId, WCharCP text, int iconType) {
  return mdlDialog_openMessageBox(dialogId, text, iconType);
}

QV_EXPORT int qvDialog_openMessageBoxV(int dialogId, int iconType, WCharCP format, ...) {
  if (!format) return 0;
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);  // a second formatting needs its own copy of the arguments
  WChar local[kLocalChars + 1];
  int answer = 0;
  int length = qvTChar_vsnprintf(local, kLocalChars, format, args);
  if (length >= 0 && static_cast<size_t>(length) <= kLocalChars) {
    answer = qvDialog_openMessageBox(dialogId, local, iconType);
  } else if (length > 0) {
    const size_t size = static_cast<size_t>(length);
    WCharP heap = static_cast<WCharP>(dlmSystem_mdlMalloc((size + 1) * sizeof(WChar)));
    if (heap) {
      if (qvTChar_vsnprintf(heap, size, format, again) == length)
        answer = qvDialog_openMessageBox(dialogId, heap, iconType);
      dlmSystem_mdlFree(heap);
    }
  }
  va_end(again);
  va_end(args);
  return answer;
}

QV_EXPORT int qvDialog_requestFileExt(WCharP chosen, FileOpenParams* params) {
  if (!chosen || !params) return kError;
  if (params->userPrefId != 0 && params->openMode == kModeRemember) takeRememberedName(*params);
  WChar path[MAXFILELENGTH] = u"";
  if (mdlDialog_fileOpenExt(path, u"", params, 0) != 0) return kError;
  rt_wcscpy(chosen, path);
  return 0;
}

QV_EXPORT int qvDialog_requestSingleFileExt(WCharP path, FileOpenParams* params) {
  if (!path || !params) return kError;
  if (params->openMode == kModeRemember) takeRememberedName(*params);
  WChar chosen[MAXFILELENGTH] = u"";
  if (mdlDialog_fileOpenExt(chosen, path, params, 0) != 0) return kError;
  completeExtension(chosen, *params);
  rt_wcscpy(path, chosen);
  return 0;
}

QV_EXPORT int qvDialog_requestSingleFile(WCharP chosen, WCharCP name, WCharCP filterList, WCharCP title, bool remember,
                               int userPrefId) {
  return qvDialog_requestSingleFileWithDir(chosen, name, filterList, title, nullptr, remember, userPrefId);
}

QV_EXPORT int qvDialog_requestSingleFileWithDir(WCharP chosen, WCharCP name, WCharCP filterList, WCharCP title,
                                      WCharCP folder, bool remember, int userPrefId) {
  if (!chosen) return kError;
  FileOpenParams params;
  fillRequest(params, name, filterList, title, folder, remember, userPrefId);
  return qvDialog_requestFileExt(chosen, &params);
}

QV_EXPORT int qvDialog_requestFileWithName(WCharP chosen, WCharCP startName, FileOpenParams const* params) {
  // A request that cannot return its path is a failure, not a success without a path.
  if (!chosen || !params) return kError;
  WChar path[MAXFILELENGTH] = u"";
  int status = mdlDialog_fileOpenExt(path, startName, params, 0);
  if (status == 0) rt_wcscpy(chosen, path);
  return status;
}

QV_EXPORT int qvDialog_requestSingleDir(WCharP folder, WCharCP startFolder, WCharCP title, int /*unused*/) {
  if (!folder) return kError;
  int action = 0;
  StringListP list = mdlFileList_edit(&action, startFolder, nullptr, title, kFolderListTitle, FILELISTATTR_DIRECTORIES);
  int status = kError;
  WCharCP chosen = nullptr;
  if (list && action == FILELIST_ACTION_OK && mdlStringList_size(list) > 0 &&
      mdlStringList_getMember(&chosen, nullptr, list, 0) == 0 && chosen && rt_wcslen(chosen) < MAXFILELENGTH) {
    rt_wcscpy(folder, chosen);
    status = 0;
  }
  mdlStringList_destroy(list);
  return status;
}

}  // extern "C"
