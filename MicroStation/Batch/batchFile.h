// batchFile: the batch area's text files read and written whole, and their content lines (a
// leading byte-order mark, line ends, empty lines and "#" comment lines left out).
#pragma once

#include <string>
#include <vector>

#include "host/text/HostTypes.h"
#include "platform/rt_stream.h"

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

inline bool writeAll(WCharCP path, std::string const& text) {
  rt_FILE* file = path ? rt_wfopen(path, u"wb") : nullptr;
  if (!file) return false;
  const bool written = rt_fwrite(text.data(), 1, text.size(), file) == text.size();
  return rt_fclose(file) == 0 && written;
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
