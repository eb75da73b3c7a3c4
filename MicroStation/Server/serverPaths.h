// serverPaths: the path helpers the discipline and client-installation modules share. Paths are
// in Windows syntax; both '\' and '/' separate folders; a separator added is '\'.
#pragma once

#include <string>

namespace serverPaths {

inline bool isSeparator(char16_t c) { return c == u'\\' || c == u'/'; }
inline std::u16string withSeparator(std::u16string folder) {
  if (!folder.empty() && !isSeparator(folder.back())) folder += u'\\';
  return folder;
}
inline std::u16string withoutSeparator(std::u16string folder) {
  while (folder.size() > 1 && isSeparator(folder.back())) folder.pop_back();
  return folder;
}
inline std::u16string join(const std::u16string& folder, const std::u16string& name) {
  return withSeparator(folder) + name;
}
// The last name of a path (a trailing separator ignored), and the folder that holds it.
inline std::u16string lastName(const std::u16string& path) {
  const std::u16string p = withoutSeparator(path);
  const size_t slash = p.find_last_of(u"\\/");
  return slash == std::u16string::npos ? p : p.substr(slash + 1);
}
inline std::u16string parentOf(const std::u16string& path) {
  const std::u16string p = withoutSeparator(path);
  const size_t slash = p.find_last_of(u"\\/");
  return slash == std::u16string::npos ? std::u16string() : p.substr(0, slash);
}

}  // namespace serverPaths
