// batchFile: the batch area's text files read and written whole (a write replaces the file only
// once it is complete), and their content lines (a
// leading byte-order mark, line ends, empty lines and "#" comment lines left out).
#pragma once

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "host/text/HostTypes.h"
#include "platform/rt_convert.h"
#include "platform/rt_stream.h"
#include "qvFile/qvFile.h"

namespace batchFile {

inline bool readAll(WCharCP path, std::string* out) {
  rt_FILE* file = path ? rt_wfopen(path, u"rb") : nullptr;
  if (!file) return false;
  out->clear();
  char buffer[4096];
  for (size_t n; (n = rt_fread(buffer, 1, sizeof buffer, file)) > 0;) out->append(buffer, n);
  rt_fclose(file);
  return true;
}

// Written beside the file first and renamed over it, so that a failed write leaves the file
// as it was.
inline bool writeAll(WCharCP path, std::string const& text) {
  if (!path || !*path) return false;
  const std::u16string temporary = std::u16string(path) + u".part";
  rt_FILE* file = rt_wfopen(temporary.c_str(), u"wb");
  if (!file) return false;
  const bool written = rt_fwrite(text.data(), 1, text.size(), file) == text.size();
  if (rt_fclose(file) != 0 || !written) {
    qvFile_remove(temporary.c_str(), 0, false, nullptr, nullptr);
    return false;
  }
  std::error_code error;
  std::filesystem::rename(rt::osPath(temporary.c_str()), rt::osPath(path), error);  // replaces the file at once
  if (error) qvFile_remove(temporary.c_str(), 0, false, nullptr, nullptr);
  return !error;
}

inline std::vector<std::string> contentLines(std::string const& text) {
  std::vector<std::string> lines;
  size_t start = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t first = line.find_first_not_of(" \t");
    if (first != std::string::npos && line[first] != '#') lines.push_back(line);
  }
  return lines;
}

}  // namespace batchFile
