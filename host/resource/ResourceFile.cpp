// Resource files: the binary format (encode/decode) and the open files of the session with their
// loaded resources.
//
// Design notes. An open file is an RscFile: its path, whether it may be written, the task that
// opened it and its resources in a map ordered by (type, id), so a file's index comes out sorted
// and a rewrite of unchanged content gives the same bytes. Every change builds the new map
// first, writes it whole through a temporary file and only then takes it into the handle, so a
// failed write leaves both file and handle as they were. A map is never changed once taken, so a
// file opened again while its content is what an open handle read shares that handle's map. A loaded resource is a copy of the
// bytes, registered by its address until mdlResource_free; closing a file detaches its loaded
// resources (their writes then fail). All calls come from the host's application thread.
#include "host/resource/ResourceFormat.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <memory>

#include "host/dgn/SessionReset.h"
#include "host/system/HostTasks.h"
#include "host/system/StatusGuard.h"
#include "platform/rt_convert.h"
#include "platform/rt_string.h"
#include "platform/rt_wholefile.h"
#include "platform/win/win_files.h"

struct RscFile {
  std::string path;  // system path
  bool writable = false;
  int task = 0;
  // Never changed in place: a change takes a new map, so handles of the same unchanged file
  // share one.
  std::shared_ptr<const rscFormat::Resources> resources;
  std::string header;  // the file's header as read (empty after a change): it carries size and CRC
};

namespace rscFormat {

namespace {

void putU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
}
void putU64(std::string& out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
}
uint32_t getU32(std::string_view b, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<size_t>(i)]);
  return v;
}
uint64_t getU64(std::string_view b, size_t at) {
  return getU32(b, at) | (static_cast<uint64_t>(getU32(b, at + 4)) << 32);
}
size_t padded(size_t n) { return (n + 3) & ~size_t(3); }

uint32_t crcOf(std::string_view bytes) {
  uLong crc = crc32_z(0, nullptr, 0);
  return static_cast<uint32_t>(
      crc32_z(crc, reinterpret_cast<Bytef const*>(bytes.data()), bytes.size()));
}

std::string at(size_t offset) { return " (at byte " + std::to_string(offset) + ")"; }

}  // namespace

std::string typeText(uint32_t type) {
  std::string text;
  for (int i = 0; i < 4; ++i) {
    char c = static_cast<char>((type >> (24 - 8 * i)) & 0xff);
    if (c < 0x20 || c > 0x7e) {
      char hex[16];
      std::snprintf(hex, sizeof hex, "0x%08X", type);
      return hex;
    }
    text += c;
  }
  return text;
}

bool parseType(std::string_view text, uint32_t& type) {
  if (text.size() != 4) return false;
  for (char c : text)
    if (c < 0x20 || c > 0x7e) return false;
  type = mdlResource_typeCode(text[0], text[1], text[2], text[3]);
  return true;
}

uint64_t sizeInHeader(std::string_view header) { return header.size() >= kHeaderSize ? getU64(header, 24) : 0; }

std::string encode(Resources const& resources) {
  std::string index, data;
  size_t offset = kHeaderSize + kIndexEntrySize * resources.size();
  for (auto const& [key, bytes] : resources) {
    putU32(index, key.first);
    putU32(index, static_cast<uint32_t>(key.second));
    putU32(index, static_cast<uint32_t>(offset + data.size()));
    putU32(index, static_cast<uint32_t>(bytes.size()));
    data.append(reinterpret_cast<char const*>(bytes.data()), bytes.size());
    data.append(padded(bytes.size()) - bytes.size(), '\0');
  }
  std::string body = index + data;
  std::string out(kMagic, sizeof kMagic);
  putU32(out, kVersion);
  putU32(out, static_cast<uint32_t>(resources.size()));
  putU32(out, crcOf(body));
  putU32(out, 0);
  putU64(out, kHeaderSize + body.size());
  return out + body;
}

bool decode(std::string_view b, Resources& out, std::string& why) {
  if (b.size() < kHeaderSize || std::memcmp(b.data(), kMagic, sizeof kMagic) != 0) {
    why = "not a resource file (no resource-file header)";
    return false;
  }
  const uint32_t version = getU32(b, 8), count = getU32(b, 12), crc = getU32(b, 16);
  const uint64_t size = getU64(b, 24);
  if (version == 0 || version > kVersion) {
    why = "resource-file version " + std::to_string(version) + " is not one this host reads (it reads up to " +
          std::to_string(kVersion) + ")";
    return false;
  }
  if (size != b.size()) {
    why = "the file is " + std::to_string(b.size()) + " bytes but its header says " + std::to_string(size) +
          " (cut short or extended)";
    return false;
  }
  if (crcOf(b.substr(kHeaderSize)) != crc) {
    why = "checksum mismatch: the file is damaged";
    return false;
  }
  const size_t dataStart = kHeaderSize + kIndexEntrySize * static_cast<uint64_t>(count);
  if (count > (b.size() - kHeaderSize) / kIndexEntrySize) {
    why = "the index of " + std::to_string(count) + " resources does not fit in the file";
    return false;
  }
  Resources read;
  for (uint32_t i = 0; i < count; ++i) {
    const size_t e = kHeaderSize + kIndexEntrySize * i;
    const uint32_t type = getU32(b, e), offset = getU32(b, e + 8), length = getU32(b, e + 12);
    const int32_t id = static_cast<int32_t>(getU32(b, e + 4));
    // The resource's name only for a message: a file holds thousands of them.
    auto name = [&] { return "resource " + typeText(type) + " " + std::to_string(id); };
    if (offset < dataStart || offset > b.size() || length > b.size() - offset) {
      why = name() + " lies outside the file" + at(e);
      return false;
    }
    if (!read.empty() && !(read.rbegin()->first < Key{type, id})) {
      why = name() + " is out of order or repeated in the index" + at(e);
      return false;
    }
    auto const* p = reinterpret_cast<uint8_t const*>(b.data() + offset);
    read.emplace_hint(read.end(), Key{type, id}, std::vector<uint8_t>(p, p + length));
  }
  out = std::move(read);
  return true;
}

std::string describe(Resources const& resources) {
  static const char kHex[] = "0123456789abcdef";
  std::string text;
  for (auto const& [key, bytes] : resources) {
    text += typeText(key.first) + " " + std::to_string(key.second) + " ";
    for (uint8_t b : bytes) {
      text += kHex[b >> 4];
      text += kHex[b & 15];
    }
    text += "\n";
  }
  return text;
}

bool writeFile(std::string const& osPath, Resources const& resources, std::string& why) {
  const std::string bytes = encode(resources);
  const int rc = win_writeFileReplacing(rt::fromUtf8(osPath).c_str(), bytes.data(), bytes.size());
  if (rc != 0) why = "cannot write \"" + osPath + "\" (Windows error " + std::to_string(rc) + ")";
  return rc == 0;
}

}  // namespace rscFormat

namespace {

using hostsys::kError;
using hostsys::guardedStatus;

struct Loaded {
  RscFile* file;
  uint32_t type;
  int32_t id;
  std::vector<uint8_t> bytes;
};

struct State {
  std::map<void const*, std::unique_ptr<Loaded>> loaded;
  std::vector<RscFile*> open;  // in the order opened
  std::u16string lastError;
};

State& state() {
  static State s;
  return s;
}

void fail(std::string const& why) { state().lastError = rt::fromUtf8(why); }

// Takes changed resources into the handle only when the file was written.
int commit(RscFile& file, rscFormat::Resources changed) {
  if (!file.writable) return kError;
  std::string why;
  if (!rscFormat::writeFile(file.path, changed, why)) {
    fail(why);
    return kError;
  }
  file.resources = std::make_shared<const rscFormat::Resources>(std::move(changed));
  file.header.clear();  // a file this session changed is read again by the next open
  return 0;
}

void closeFile(RscFile* file) {
  State& s = state();
  for (auto& [address, loaded] : s.loaded)
    if (loaded->file == file) loaded->file = nullptr;
  std::erase(s.open, file);
  delete file;
}

// Files of a removed task close with it; a session reset closes every file and drops every
// loaded resource.
void closeTaskFiles(int task) {
  std::vector<RscFile*> files = state().open;
  for (RscFile* f : files)
    if (f->task == task) closeFile(f);
}
void resetAll() {
  std::vector<RscFile*> files = state().open;
  for (RscFile* f : files) closeFile(f);
  state().loaded.clear();
  state().lastError.clear();
}
hostTask::RemoveHook gTaskHook(&closeTaskFiles);
dgnSession::ResetHook gResetHook(&resetAll);

}  // namespace

namespace rscHost {

bool isOpen(RscFileHandle handle) {
  if (!handle) return false;
  for (RscFile* f : state().open)
    if (f == handle) return true;
  return false;
}

std::vector<RscFileHandle> openFiles() {
  return std::vector<RscFileHandle>(state().open.rbegin(), state().open.rend());
}

int taskOf(RscFileHandle handle) {
  for (RscFile* f : state().open)
    if (f == handle) return f->task;
  return -1;
}

// Takes the resources of a handle already open on the same file when the file is still what that
// handle read: the same header (size and checksum of the whole content). A file opened
// by the host for an application and again by the application is then read once.
bool shareOpenCopy(RscFile& file) {
  RscFile const* same = nullptr;
  for (RscFile const* f : state().open)
    if (f->path == file.path && f->resources && f->header.size() == rscFormat::kHeaderSize) same = f;
  if (!same) return false;
  int fd = ::open(file.path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char header[rscFormat::kHeaderSize];
  const ssize_t n = ::pread(fd, header, sizeof header, 0);
  struct stat st {};
  const bool whole = ::fstat(fd, &st) == 0 && uint64_t(st.st_size) == rscFormat::sizeInHeader(same->header);
  ::close(fd);
  if (n != ssize_t(sizeof header) || !whole || same->header.compare(0, sizeof header, header, sizeof header) != 0)
    return false;
  file.resources = same->resources;
  file.header = same->header;
  return true;
}

int openFile(RscFileHandle* handle, std::u16string const& path, int mode, bool createWhenMissing) {
  if (!handle || path.empty() || (mode != RSC_READONLY && mode != RSC_READWRITE)) return kError;
  return guardedStatus([&] {
    auto file = std::make_unique<RscFile>();
    file->path = rt::osPath(path);
    file->writable = mode == RSC_READWRITE;
    file->task = hostTask_getCurrent();
    const std::string& p = file->path;
    std::error_code ec;
    if (!std::filesystem::exists(p, ec)) {
      if (!createWhenMissing || !file->writable) {
        fail("\"" + p + "\" does not exist");
        return kError;
      }
      std::filesystem::create_directories(std::filesystem::path(p).parent_path(), ec);
      std::string why;
      if (ec || !rscFormat::writeFile(p, {}, why)) {
        fail(ec ? "cannot make the folder of \"" + p + "\": " + ec.message() : why);
        return kError;
      }
    }
    if (!shareOpenCopy(*file)) {
      // One read of the whole file into one buffer, decoded where it lies.
      std::string bytes, why;
      rscFormat::Resources resources;
      const bool read = rt::readWholeOsFile(p, bytes) == RT_WHOLEFILE_OK;
      if (!read || !rscFormat::decode(bytes, resources, why)) {
        fail("\"" + p + "\": " + (read ? why : std::string("cannot be read")));
        return kError;
      }
      file->resources = std::make_shared<const rscFormat::Resources>(std::move(resources));
      file->header = bytes.substr(0, rscFormat::kHeaderSize);
    }
    state().open.push_back(file.get());
    *handle = file.release();
    return 0;
  });
}

std::vector<uint8_t> const* find(RscFileHandle handle, uint32_t type, int32_t id) {
  if (!isOpen(handle)) return nullptr;
  auto found = handle->resources->find({type, id});
  return found == handle->resources->end() ? nullptr : &found->second;
}

int put(RscFileHandle handle, uint32_t type, int32_t id, std::vector<uint8_t> bytes) {
  if (!isOpen(handle)) return kError;
  return guardedStatus([&] {
    rscFormat::Resources changed = *handle->resources;
    changed[{type, id}] = std::move(bytes);
    return commit(*handle, std::move(changed));
  });
}

}  // namespace rscHost

extern "C" {

int mdlResource_openFile(RscFileHandle* handle, WCharCP path, int mode) {
  if (!path) return kError;
  return rscHost::openFile(handle, path, mode, false);
}

int mdlResource_createFile(WCharCP path) {
  if (!path || !*path) return kError;
  return guardedStatus([&] {
    const std::string p = rt::osPath(path);
    std::error_code ec;
    if (std::filesystem::exists(p, ec)) {
      fail("\"" + p + "\" exists already");
      return kError;
    }
    std::string why;
    if (!rscFormat::writeFile(p, {}, why)) {
      fail(why);
      return kError;
    }
    return 0;
  });
}

int mdlResource_closeFile(RscFileHandle handle) {
  if (!rscHost::isOpen(handle)) return kError;
  closeFile(handle);
  return 0;
}

void* mdlResource_load(RscFileHandle handle, uint32_t type, int32_t id) {
  RscFile* file = nullptr;
  std::vector<uint8_t> const* bytes = nullptr;
  if (handle) {
    bytes = rscHost::find(handle, type, id);
    file = handle;
  } else {
    for (RscFileHandle f : rscHost::openFiles()) {
      if ((bytes = rscHost::find(f, type, id))) {
        file = f;
        break;
      }
    }
  }
  if (!bytes) return nullptr;
  try {
    auto loaded = std::make_unique<Loaded>(Loaded{file, type, id, *bytes});
    // A resource of no bytes still needs an address of its own.
    if (loaded->bytes.empty()) loaded->bytes.reserve(1);
    void* address = loaded->bytes.data();
    state().loaded.emplace(address, std::move(loaded));
    return address;
  } catch (...) {
    return nullptr;
  }
}

uint32_t mdlResource_size(void const* resource) {
  auto found = state().loaded.find(resource);
  return found == state().loaded.end() ? 0 : static_cast<uint32_t>(found->second->bytes.size());
}

int mdlResource_write(void* resource) {
  auto found = state().loaded.find(resource);
  if (found == state().loaded.end()) return kError;
  Loaded& loaded = *found->second;
  if (!loaded.file) return kError;
  return rscHost::put(loaded.file, loaded.type, loaded.id, loaded.bytes);
}

void mdlResource_free(void* resource) { state().loaded.erase(resource); }

int mdlResource_add(RscFileHandle handle, uint32_t type, int32_t id, void const* data, uint32_t size) {
  if (!rscHost::isOpen(handle) || handle->resources->count({type, id})) return kError;
  return guardedStatus([&] {
    std::vector<uint8_t> bytes(size, 0);
    if (data && size) std::memcpy(bytes.data(), data, size);
    return rscHost::put(handle, type, id, std::move(bytes));
  });
}

int mdlResource_delete(RscFileHandle handle, uint32_t type, int32_t id) {
  if (!rscHost::isOpen(handle) || !handle->resources->count({type, id})) return kError;
  return guardedStatus([&] {
    rscFormat::Resources changed = *handle->resources;
    changed.erase({type, id});
    return commit(*handle, std::move(changed));
  });
}

int mdlResource_count(RscFileHandle handle, uint32_t type) {
  if (!rscHost::isOpen(handle)) return 0;
  int n = 0;
  for (auto const& entry : *handle->resources)
    if (type == 0 || entry.first.first == type) ++n;
  return n;
}

int mdlResource_getIdByIndex(RscFileHandle handle, uint32_t type, int index, uint32_t* typeOut, int32_t* idOut) {
  if (!rscHost::isOpen(handle) || index < 0) return kError;
  for (auto const& entry : *handle->resources) {
    if (type != 0 && entry.first.first != type) continue;
    if (index-- > 0) continue;
    if (typeOut) *typeOut = entry.first.first;
    if (idOut) *idOut = entry.first.second;
    return 0;
  }
  return kError;
}

int rscHost_getLastError(WCharP out, size_t outSize) {
  std::u16string const& text = state().lastError;
  if (!out || outSize == 0 || text.empty()) return kError;
  const size_t n = std::min(text.size(), outSize - 1);
  std::memcpy(out, text.data(), n * sizeof(char16_t));
  out[n] = 0;
  return 0;
}

}  // extern "C"
