// The host's user-preference file: a resource file at a per-user path, and the files remembered
// in it by user-preference id (resources of type FNam holding the path as UTF-8).
#include "host/dialog/UserPrefs.h"

#include <string>
#include <vector>

#include "host/resource/ResourceFormat.h"
#include "host/system/StatusGuard.h"
#include "platform/rt_convert.h"
#include "platform/rt_string.h"
#include "platform/win/win_system.h"

namespace {

using hostsys::kError;
// Builds the preference file's path and passes it to the resource-file layer, which opens the file
// and finds or stores the remembered names. The path is worked out anew for each open, so a
// changed folder setting counts from the next open on. Work that may throw runs inside
// guardedStatus, and an empty path stands for failure until an entry point turns it into kError.
constexpr char16_t kFileName[] = u"userprefs.rsc";
constexpr char16_t kDefaultSubfolder[] = u"\\dgnhost";

std::u16string& folderSetting() {
  static std::u16string folder;  // empty: the user's configuration folder
  return folder;
}

std::u16string folderPath() {
  if (!folderSetting().empty()) return folderSetting();
  char16_t base[1024] = u"";
  if (win_getKnownFolder(WIN_FOLDER_RoamingAppData, base, 1024) != 0) return {};
  return std::u16string(base) + kDefaultSubfolder;
}

std::u16string filePath() {
  std::u16string folder = folderPath();
  if (folder.empty()) return {};
  if (folder.back() != u'\\' && folder.back() != u'/') folder += u'\\';
  return folder + kFileName;
}

}  // namespace

extern "C" {

int mdlDialog_userPrefFileOpen(RscFileHandle* handle, int mode) {
  return hostsys::guardedStatus([&] {
    const std::u16string path = filePath();
    return path.empty() ? kError : rscHost::openFile(handle, path, mode, true);
  });
}

int mdlUserPrefs_getFileName(WCharP out, size_t outSize, RscFileHandle handle, int32_t prefId) {
  if (!out || outSize == 0) return kError;
  std::vector<uint8_t> const* bytes = rscHost::find(handle, RTYPE_FileName, prefId);
  if (!bytes) return kError;
  return hostsys::guardedStatus([&] {
    // The stored bytes have no terminator (see mdlUserPrefs_setFileName), so the length must come
    // from the vector.
    const std::u16string name =
        rt::fromUtf8(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    // An equal size is refused as well, because the terminator needs a place: a 5-character name
    // needs outSize 6.
    if (name.empty() || name.size() >= outSize) return kError;
    rt_wcscpy(out, name.c_str());
    return 0;
  });
}

int mdlUserPrefs_setFileName(RscFileHandle handle, int32_t prefId, WCharCP path) {
  if (!path || !*path) return kError;
  return hostsys::guardedStatus([&] {
    const std::string utf8 = rt::toUtf8(rt::view(path));
    return rscHost::put(handle, RTYPE_FileName, prefId, std::vector<uint8_t>(utf8.begin(), utf8.end()));
  });
}

void dlgHost_setUserPrefFolder(WCharCP folder) {
  // There is no status to return, and an exception must not leave through the C interface.
  try {
    folderSetting() = folder ? std::u16string(folder) : std::u16string();
  } catch (...) {
  }
}

int dlgHost_getUserPrefFilePath(WCharP out, size_t outSize) {
  if (!out || outSize == 0) return kError;
  return hostsys::guardedStatus([&] {
    const std::u16string path = filePath();
    if (path.empty() || path.size() >= outSize) return kError;
    rt_wcscpy(out, path.c_str());
    return 0;
  });
}

}  // extern "C"
