/*
 * Opens a shared library, looks up its functions and words the failure. The constructor loads,
 * find resolves one name at a time, and finish must come last, since it reports the outcome and
 * closes a library that lacks a function.
 */
#include "platform/dyn/rt_library.h"

#include <dlfcn.h>

#include <initializer_list>
#include <utility>

namespace rt {

namespace {

// text with each "{name}" of fields replaced by its value.
std::string filled(const char* text, std::initializer_list<std::pair<const char*, std::string>> fields) {
  std::string out = text;
  for (auto const& [name, value] : fields) {
    const std::string mark = std::string("{") + name + "}";
    if (const size_t at = out.find(mark); at != std::string::npos) out.replace(at, mark.size(), value);
  }
  return out;
}

}  // namespace

LibraryBinder::LibraryBinder(const char* soname, const char* purpose)
    : soname_(soname), purpose_(purpose), handle_(dlopen(soname, RTLD_NOW | RTLD_LOCAL)) {
  if (!handle_) {
    // dlerror may give null, which a std::string cannot be built from.
    const char* why = dlerror();
    reason_ = why ? why : "";
  }
}

void* LibraryBinder::find(const char* name) {
  if (!handle_) return nullptr;
  void* address = dlsym(handle_, name);
  if (!address && !missing_) missing_ = name;
  return address;
}

std::string LibraryBinder::finish() {
  if (!handle_)
    return filled(libraryText::kCannotLoad, {{"purpose", purpose_}, {"soname", soname_}, {"reason", reason_}});
  if (!missing_) return {};
  // Addresses already bound may dangle after this, so the table must not be used.
  dlclose(handle_);
  handle_ = nullptr;
  return filled(libraryText::kLacksFunction, {{"purpose", purpose_}, {"soname", soname_}, {"function", missing_}});
}

}  // namespace rt
