// rt_library: a shared library the process loads where it is first used instead of at start-up.
// The plug-in links none of the heavy libraries it needs only now and then (the HTTP client and
// the proxy finder of the discipline update, the archive and workbook writers): each has a seam
// here (rt_curl.h, rt_libproxy.h, rt_libzip.h, rt_xlsxwriter.h) that loads it on the first call,
// resolves the few functions the system calls into a table, and keeps it loaded to the end of
// the process. A library that is missing, or lacks a function, is told by a message at that use.
#pragma once

#include <mutex>
#include <string>

namespace rt {

namespace libraryText {
// {purpose} {soname} {reason}: the loader's own text (dlerror).
inline constexpr const char* kCannotLoad = "The {purpose} cannot be used: {soname} could not be loaded ({reason})";
// {purpose} {soname} {function}
inline constexpr const char* kLacksFunction = "The {purpose} cannot be used: {soname} has no function {function}";
// The purposes of the seams' libraries.
inline constexpr const char* kCurl = "HTTP client";
inline constexpr const char* kLibproxy = "proxy configuration reader";
inline constexpr const char* kLibzip = "ZIP archive reader";
inline constexpr const char* kXlsxwriter = "Excel workbook writer";
}  // namespace libraryText

// Opens a library and resolves its functions; the first name it lacks is kept for the message.
class LibraryBinder {
 public:
  // Loads soname (every reference bound now, its names kept local); purpose names it in messages.
  LibraryBinder(const char* soname, const char* purpose);
  LibraryBinder(LibraryBinder const&) = delete;
  LibraryBinder& operator=(LibraryBinder const&) = delete;
  bool opened() const { return handle_ != nullptr; }
  // slot = the function name (null when missing).
  template <typename F>
  void bind(F*& slot, const char* name) {
    slot = reinterpret_cast<F*>(find(name));
  }
  // "" when the library loaded and had every function bound, else the message (libraryText);
  // the library is unloaded again then.
  std::string finish();

 private:
  void* find(const char* name);
  const char* soname_;
  const char* purpose_;
  void* handle_;
  std::string reason_;
  const char* missing_ = nullptr;
};

// What a seam keeps of its library: the table and the outcome of the one load.
template <typename Api>
struct LoadedApi {
  std::once_flag once;
  Api api{};
  std::string error;
};

// The table of functions of soname, loaded into loaded by the first call of any thread (bind
// fills it); later calls give the same outcome. Null when the library cannot be used, *error
// then the message.
template <typename Api>
Api const* libraryApi(LoadedApi<Api>& loaded, const char* soname, const char* purpose,
                      void (*bind)(LibraryBinder&, Api&), std::string* error) {
  std::call_once(loaded.once, [&] {
    LibraryBinder binder(soname, purpose);
    if (binder.opened()) bind(binder, loaded.api);
    loaded.error = binder.finish();
  });
  if (loaded.error.empty()) return &loaded.api;
  if (error) *error = loaded.error;
  return nullptr;
}

}  // namespace rt
