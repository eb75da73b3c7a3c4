// qvUserPref: integers and short 8-bit texts by resource id in the host's user-preference file.
//
// Each call opens the file (read mode to load, read-write to save), loads or writes the one
// resource and closes it again. A text resource keeps the size it was first added with; a
// longer text is stored by replacing the resource at the new size, so no save writes past a
// stored resource or loses the end of the caller's text.
#include "qvDialog/qvUserPref.h"

#include <cstring>
#include <vector>

#include "host/dialog/UserPrefs.h"
#include "platform/rt_guard.h"
#include "qvStatus/qvStatus.h"

namespace {

using qv::kError;
constexpr uint32_t kIntSize = 4;

// The user-preference file open for the time of one call.
class PrefFile {
 public:
  explicit PrefFile(int mode) { status_ = mdlDialog_userPrefFileOpen(&handle_, mode); }
  ~PrefFile() {
    if (status_ == 0) mdlResource_closeFile(handle_);
  }
  PrefFile(const PrefFile&) = delete;
  PrefFile& operator=(const PrefFile&) = delete;
  bool isOpen() const { return status_ == 0; }
  RscFileHandle handle() const { return handle_; }

 private:
  RscFileHandle handle_ = nullptr;
  int status_ = kError;
};

// A loaded resource, freed at the end of the scope.
class Loaded {
 public:
  Loaded(RscFileHandle file, uint32_t type, int id) : data_(mdlResource_load(file, type, id)) {}
  ~Loaded() {
    if (data_) mdlResource_free(data_);
  }
  Loaded(const Loaded&) = delete;
  Loaded& operator=(const Loaded&) = delete;
  void* data() const { return data_; }
  uint32_t size() const { return mdlResource_size(data_); }

 private:
  void* data_;
};

}  // namespace

extern "C" {

QV_EXPORT int qvUserPref_LoadIntUserPrefResource(int* value, int resourceId) {
  if (!value) return kError;
  PrefFile file(USERPREF_OPEN_ReadWrite);
  if (!file.isOpen()) return kError;
  Loaded resource(file.handle(), RTYPE_Intg, resourceId);
  if (!resource.data() || resource.size() != kIntSize) return kError;
  std::memcpy(value, resource.data(), kIntSize);
  return 0;
}

QV_EXPORT int qvUserPref_SaveIntUserPrefResource(int value, int resourceId) {
  PrefFile file(USERPREF_OPEN_ReadWrite);
  if (!file.isOpen()) return kError;
  {
    Loaded resource(file.handle(), RTYPE_Intg, resourceId);
    if (resource.data() && resource.size() == kIntSize) {
      std::memcpy(resource.data(), &value, kIntSize);
      return mdlResource_write(resource.data());
    }
  }
  // A resource of another size than an integer's is replaced.
  mdlResource_delete(file.handle(), RTYPE_Intg, resourceId);
  return mdlResource_add(file.handle(), RTYPE_Intg, resourceId, &value, kIntSize);
}

QV_EXPORT int qvUserPref_LoadStringUserPrefResource(char* buffer, int size, int resourceId) {
  if (!buffer || size <= 0) return kError;
  PrefFile file(USERPREF_OPEN_ReadWrite);
  if (!file.isOpen()) return kError;
  Loaded resource(file.handle(), RTYPE_Chr, resourceId);
  if (!resource.data()) return kError;
  const size_t stored = resource.size(), room = static_cast<size_t>(size);
  const size_t n = stored < room ? stored : room;
  std::memcpy(buffer, resource.data(), n);
  // Terminated at the buffer's last byte, and after a stored text that lacks its terminator.
  buffer[room - 1] = '\0';
  if (n < room) buffer[n] = '\0';
  return 0;
}

QV_EXPORT int qvUserPref_SaveStringUserPrefResource(const char* text, int size, int resourceId) {
  return rt::guarded<int>(kError, [&]() -> int {
    if (!text || size <= 0) return kError;
    PrefFile file(USERPREF_OPEN_ReadWrite);
    if (!file.isOpen()) return kError;
    const size_t room = static_cast<size_t>(size);
    const size_t length = strnlen(text, room);
    const size_t used = length < room ? length + 1 : room;  // the text with its terminator
    {
      Loaded resource(file.handle(), RTYPE_Chr, resourceId);
      if (resource.data() && used <= resource.size()) {
        std::memcpy(resource.data(), text, used);
        return mdlResource_write(resource.data());
      }
    }
    // Never read past the caller's text: the rest of the new resource is zeros.
    std::vector<char> bytes(room, '\0');
    std::memcpy(bytes.data(), text, used);
    mdlResource_delete(file.handle(), RTYPE_Chr, resourceId);
    return mdlResource_add(file.handle(), RTYPE_Chr, resourceId, bytes.data(), static_cast<uint32_t>(room));
  });
}

}  // extern "C"
