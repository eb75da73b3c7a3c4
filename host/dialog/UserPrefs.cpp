// The host's user-preference file: typed resources by id, read whole on open and written whole,
// atomically, on every change.
//
// Design notes. An open file is an RscFile: its path, whether it may be written, and its
// resources in a map ordered by (type, id), so the file's lines come out sorted and a rewrite of
// unchanged content gives the same bytes. A loaded resource is a copy of the bytes, registered by
// its address until mdlResource_free; writing it back replaces the bytes in its file's map and
// writes the file. Closing a file detaches its loaded resources (their writes then fail). All
// calls come from the host's application thread.
#include "host/dialog/UserPrefs.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "host/system/StatusGuard.h"
#include "platform/rt_convert.h"
#include "platform/rt_string.h"
#include "platform/win/win_files.h"
#include "platform/win/win_system.h"

struct RscFile {
  std::string path;  // system path
  bool writable = false;
  std::map<std::pair<uint32_t, int32_t>, std::vector<unsigned char>> resources;
};

namespace {

using hostsys::kError;
constexpr char kHeader[] = "dgnhost user preferences 1";
constexpr char16_t kFileName[] = u"userprefs.txt";
constexpr char16_t kDefaultSubfolder[] = u"\\dgnhost";

struct Loaded {
  RscFile* file;
  uint32_t type;
  int32_t id;
  std::vector<unsigned char> bytes;
};

struct State {
  std::u16string folder;  // empty: the user's configuration folder
  std::map<const void*, std::unique_ptr<Loaded>> loaded;
  std::vector<RscFile*> open;
};

State& state() {
  static State s;
  return s;
}

std::u16string folderPath() {
  if (!state().folder.empty()) return state().folder;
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

std::string typeText(uint32_t type) {
  std::string text(4, ' ');
  for (int i = 0; i < 4; ++i) text[static_cast<size_t>(i)] = static_cast<char>((type >> (24 - 8 * i)) & 0xff);
  return text;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// One resource line; false when it does not read.
bool parseLine(const std::string& line, RscFile& file) {
  std::istringstream in(line);
  std::string type, id, hex;
  if (!(in >> type >> id >> hex) || type.size() != 4 || (hex.size() % 2) != 0) return false;
  std::string rest;
  if (in >> rest) return false;
  char* end = nullptr;
  errno = 0;
  long long number = std::strtoll(id.c_str(), &end, 10);
  if (errno || *end || number < INT32_MIN || number > INT32_MAX) return false;
  std::vector<unsigned char> bytes;
  for (size_t i = 0; i < hex.size(); i += 2) {
    int high = hexDigit(hex[i]), low = hexDigit(hex[i + 1]);
    if (high < 0 || low < 0) return false;
    bytes.push_back(static_cast<unsigned char>(high * 16 + low));
  }
  const uint32_t code = mdlResource_typeCode(type[0], type[1], type[2], type[3]);
  return file.resources.emplace(std::make_pair(code, static_cast<int32_t>(number)), std::move(bytes)).second;
}

bool readFile(RscFile& file) {
  std::ifstream in(file.path, std::ios::binary);
  if (!in) return false;
  std::string line;
  if (!std::getline(in, line) || line != kHeader) return false;
  while (std::getline(in, line))
    if (!line.empty() && !parseLine(line, file)) return false;
  return !in.bad();
}

// The whole file, replaced atomically (the file keeps its permissions).
int writeFile(const RscFile& file) {
  if (!file.writable) return kError;
  std::string text = std::string(kHeader) + "\n";
  static const char kHex[] = "0123456789abcdef";
  for (const auto& [key, bytes] : file.resources) {
    text += typeText(key.first) + " " + std::to_string(key.second) + " ";
    for (unsigned char b : bytes) {
      text += kHex[b >> 4];
      text += kHex[b & 15];
    }
    text += "\n";
  }
  return win_writeFileReplacing(rt::fromUtf8(file.path).c_str(), text.data(), text.size()) == 0 ? 0 : kError;
}

// What a resource line can carry and read back: four type characters that are no blank or line
// break (the line is split at white space) and at least one byte.
bool storable(uint32_t type, uint32_t size) {
  if (size == 0) return false;
  for (char c : typeText(type))
    if (std::isspace(static_cast<unsigned char>(c))) return false;
  return true;
}

bool isOpen(RscFileHandle handle) {
  for (RscFile* f : state().open)
    if (f == handle) return true;
  return false;
}

int openFile(RscFileHandle* handle, int mode) {
  if (!handle || (mode != USERPREF_OPEN_Read && mode != USERPREF_OPEN_ReadWrite)) return kError;
  const std::u16string path = filePath();
  if (path.empty()) return kError;
  auto file = std::make_unique<RscFile>();
  file->path = rt::osPath(path);
  file->writable = mode == USERPREF_OPEN_ReadWrite;
  std::error_code ec;
  const bool exists = std::filesystem::exists(file->path, ec);
  if (!exists) {
    if (!file->writable) return kError;
    std::filesystem::create_directories(std::filesystem::path(file->path).parent_path(), ec);
    if (ec) return kError;
  } else if (!readFile(*file)) {
    return kError;
  }
  state().open.push_back(file.get());
  *handle = file.release();
  return 0;
}

}  // namespace

extern "C" {

int mdlDialog_userPrefFileOpen(RscFileHandle* handle, int mode) {
  try {
    return openFile(handle, mode);
  } catch (...) {
    return kError;
  }
}

int mdlResource_closeFile(RscFileHandle handle) {
  if (!isOpen(handle)) return kError;
  State& s = state();
  for (auto& [address, loaded] : s.loaded)
    if (loaded->file == handle) loaded->file = nullptr;
  std::erase(s.open, handle);
  delete handle;
  return 0;
}

void* mdlResource_load(RscFileHandle handle, uint32_t type, int32_t id) {
  if (!isOpen(handle)) return nullptr;
  auto found = handle->resources.find({type, id});
  if (found == handle->resources.end()) return nullptr;
  try {
    auto loaded = std::make_unique<Loaded>(Loaded{handle, type, id, found->second});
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
  if (!loaded.file || !loaded.file->writable) return kError;
  try {
    auto& slot = loaded.file->resources[{loaded.type, loaded.id}];
    std::vector<unsigned char> previous = slot;
    slot = loaded.bytes;
    int status = writeFile(*loaded.file);
    if (status != 0) slot = std::move(previous);
    return status;
  } catch (...) {
    return kError;
  }
}

void mdlResource_free(void* resource) { state().loaded.erase(resource); }

int mdlResource_add(RscFileHandle handle, uint32_t type, int32_t id, void const* data, uint32_t size) {
  if (!isOpen(handle) || !handle->writable || handle->resources.count({type, id}) || !storable(type, size))
    return kError;
  try {
    std::vector<unsigned char> bytes(size, 0);
    if (data && size) std::memcpy(bytes.data(), data, size);
    handle->resources.emplace(std::make_pair(type, id), std::move(bytes));
    int status = writeFile(*handle);
    if (status != 0) handle->resources.erase({type, id});
    return status;
  } catch (...) {
    return kError;
  }
}

int mdlResource_delete(RscFileHandle handle, uint32_t type, int32_t id) {
  if (!isOpen(handle) || !handle->writable) return kError;
  auto found = handle->resources.find({type, id});
  if (found == handle->resources.end()) return kError;
  try {
    std::vector<unsigned char> previous = std::move(found->second);
    handle->resources.erase(found);
    int status = writeFile(*handle);
    if (status != 0) handle->resources.emplace(std::make_pair(type, id), std::move(previous));
    return status;
  } catch (...) {
    return kError;
  }
}

int mdlUserPrefs_getFileName(WCharP out, size_t outSize, RscFileHandle handle, int32_t prefId) {
  if (!out || outSize == 0 || !isOpen(handle)) return kError;
  auto found = handle->resources.find({RTYPE_FileName, prefId});
  if (found == handle->resources.end()) return kError;
  try {
    const std::u16string name =
        rt::fromUtf8(std::string_view(reinterpret_cast<const char*>(found->second.data()), found->second.size()));
    if (name.empty() || name.size() >= outSize) return kError;
    rt_wcscpy(out, name.c_str());
    return 0;
  } catch (...) {
    return kError;
  }
}

int mdlUserPrefs_setFileName(RscFileHandle handle, int32_t prefId, WCharCP path) {
  if (!path || !*path || !isOpen(handle) || !handle->writable) return kError;
  try {
    const std::string utf8 = rt::toUtf8(rt::view(path));
    const auto key = std::make_pair(RTYPE_FileName, prefId);
    auto found = handle->resources.find(key);
    std::vector<unsigned char> previous;
    const bool existed = found != handle->resources.end();
    if (existed) previous = found->second;
    handle->resources[key].assign(utf8.begin(), utf8.end());
    int status = writeFile(*handle);
    if (status != 0 && existed) handle->resources[key] = std::move(previous);
    if (status != 0 && !existed) handle->resources.erase(key);
    return status;
  } catch (...) {
    return kError;
  }
}

void dlgHost_setUserPrefFolder(WCharCP folder) {
  try {
    state().folder = folder ? std::u16string(folder) : std::u16string();
  } catch (...) {
  }
}

int dlgHost_getUserPrefFilePath(WCharP out, size_t outSize) {
  if (!out || outSize == 0) return kError;
  try {
    const std::u16string path = filePath();
    if (path.empty() || path.size() >= outSize) return kError;
    rt_wcscpy(out, path.c_str());
    return 0;
  } catch (...) {
    return kError;
  }
}

}  // extern "C"
