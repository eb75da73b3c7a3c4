// win_library: libraries by path (see win_library.h).
#include "platform/win/win_library.h"

#include <dlfcn.h>
#include <strings.h>
#include <sys/stat.h>

#include <string>

#include "platform/rt_convert.h"

namespace {

// Turns a Windows or system path into a regular file on disk and opens it with dlopen, whose
// handle is what the symbol lookup and the release take.
bool exists(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// "folder/X.dll" -> "folder/libX.so"
std::string sharedLibraryName(const std::string& path) {
  const size_t slash = path.rfind('/');
  const size_t start = slash == std::string::npos ? 0 : slash + 1;
  const std::string name = path.substr(start);
  // The suffix matches in either case, and a bare ".dll" is refused because no stem would be left.
  if (name.size() <= 4 || strcasecmp(name.c_str() + name.size() - 4, ".dll") != 0) return {};
  return path.substr(0, start) + "lib" + name.substr(0, name.size() - 4) + ".so";
}

}  // namespace

extern "C" void* win_loadLibrary(const char16_t* path) {
  if (!path || !*path) return nullptr;
  std::string file = rt::osPath(path);
  if (!exists(file)) file = sharedLibraryName(file);
  if (file.empty() || !exists(file)) return nullptr;
  // RTLD_NOW makes a library with unresolved functions fail here, not at a later call.
  return dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
}

extern "C" void* win_getProcAddress(void* library, const char* name) {
  return library && name ? dlsym(library, name) : nullptr;
}

extern "C" void win_freeLibrary(void* library) {
  if (library) dlclose(library);
}
