// fileCSVPreview: the import preview's rows and the field lists' lookups (fileCSVPreview.h).
#include <algorithm>
#include <cstring>

#include "MicroStation/Import/fileCSVInternal.h"
#include "MicroStation/Import/fileCSVPreview.h"
#include "MicroStation/Import/importTexts.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"

namespace T = importText;

namespace fileCSV {

// Turns the raw bytes of a delimited or fixed-width text into the preview grid and tidies the
// caller's field numbers on the way. The labels in the options are first resolved to real
// characters, then lines are cut into cells until previewLines of them are kept. Only then are the
// fields cleaned, because the cleaning needs columnsFound, and the header rows are built last from
// the cleaned fields. The small C functions below serve the dialogs: name lookup, row count and
// minimum size.
QV_EXPORT Preview preview(std::string_view text, FileCSVImportOptions const& o, int* fields, int previewLines) {
  Preview p;
  const std::string sep = separatorOf(o.separatorLabel ? o.separatorLabel : "");
  const std::string qual = qualifierOf(o.qualifierLabel ? o.qualifierLabel : "");
  const std::string comment = commentOf(o.commentLabel ? o.commentLabel : "");
  const std::string skip = o.skipChars ? o.skipChars : "";
  // Fixed width needs both an empty separator and a widths array; the cells are then cut by
  // position and the qualifier plays no part.
  const bool fixed = sep.empty() && o.widths;
  const int count = std::clamp(o.columnCount, 0, FILECSV_MAX_COLUMNS);
  long toSkip = o.skipLines > 0 ? long(o.skipLines) : 0;
  std::vector<std::vector<std::string>> lines;
  size_t start = 0;
  // Skipped lines do not count towards previewLines, but blank and comment-only lines do, as rows
  // without cells.
  while (start < text.size() && int(lines.size()) < previewLines) {
    size_t end = text.find('\n', start);
    std::string_view line = text.substr(start, end == std::string_view::npos ? text.npos : end - start);
    start = end == std::string_view::npos ? text.size() : end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (toSkip > 0) {
      --toSkip;
      continue;
    }
    line = line.substr(0, 1024);
    // When the comment is absent find gives npos and substr keeps the whole line.
    if (!comment.empty()) line = line.substr(0, line.find(comment));
    std::vector<std::string> cells;
    size_t at = 0;
    for (int c = 0; c < count && at < line.size(); ++c) {
      std::string cell;
      if (fixed) {
        // The last character of a column is a gap: width 6 yields 5 characters and advances 6.
        // Widths of zero or less count as 1, so the position still moves on.
        const size_t w = o.widths[c] > 0 ? size_t(o.widths[c]) : 1;
        cell.assign(line.substr(at, w - 1));
        at += w;
      } else {
        // A quoted stretch keeps its separators.
        bool quoted = false;
        while (at < line.size()) {
          const char ch = line[at];
          if (!qual.empty() && ch == qual[0]) quoted = !quoted;
          else if (!quoted && line.compare(at, sep.size(), sep) == 0) {
            at += sep.size();
            break;
          }
          if (qual.empty() || ch != qual[0]) cell += ch;
          ++at;
        }
      }
      std::string kept;
      for (char ch : cell)
        if (skip.find(ch) == std::string::npos) kept += ch;
      kept.resize(std::min<size_t>(kept.size(), 254));
      // These are the fields as passed in, since duplicates are cleared only after the lines are
      // cut.
      const int f = fields ? fields[c] : 0;
      if (f == FILECSV_F_Name || f == FILECSV_F_CellName || f == FILECSV_F_Keyin) kept = trimmed(kept);
      cells.push_back(kept);
    }
    p.columnsFound = std::max(p.columnsFound, int(cells.size()));
    lines.push_back(std::move(cells));
  }
  if (fields) {
    // With no line previewed (an empty file, or one that did not open) nothing says how far the
    // lines reach: the fields stay as chosen.
    for (int c = 0; c < count; ++c) {
      // With three columns found, index 3 stays and index 4 is cleared.
      if (p.columnsFound > 0 && c > p.columnsFound) fields[c] = 0;
      for (int d = 0; d < c && fields[c] != 0; ++d)
        if (fields[d] == fields[c]) fields[c] = 0;
    }
  }
  if (fixed) {
    std::vector<std::string> widths;
    for (int c = 0; c < count; ++c) widths.push_back(std::to_string(o.widths[c]));
    p.rows.push_back(widths);
  }
  std::vector<std::string> names;
  for (int c = 0; c < count; ++c) {
    const int f = fields ? fields[c] : 0;
    names.push_back(f >= 0 && f < T::kFieldCount && T::kFieldNames[f] ? T::kFieldNames[f] : "");
  }
  p.rows.push_back(names);
  p.rows.push_back(std::vector<std::string>(size_t(count), "-"));
  p.headerRows = int(p.rows.size());
  for (auto& l : lines) p.rows.push_back(std::move(l));
  return p;
}

}  // namespace fileCSV

extern "C" {

QV_EXPORT int fileHooks_getFieldNumberFromName(WCharCP name) {
  if (!name) return 0;
  const std::string n = rt::toUtf8(name);
  // Starts at 2, so 0 can only mean no match.
  for (int f = 2; f < T::kFieldCount; ++f)
    if (T::kFieldNames[f] && n == T::kFieldNames[f]) return f;
  return 0;
}

QV_EXPORT int fileHooks_visibleOdbcRows(int columnCount) { return std::clamp(columnCount, 0, kFileCSVOdbcRows); }

QV_EXPORT void fileHooks_limitCSVDialogSize(int* width, int* height) {
  // Either pointer may be null, and a larger size is left alone.
  if (width) *width = std::max(*width, kFileCSVDialogMinWidth);
  if (height) *height = std::max(*height, kFileCSVDialogMinHeight);
}

}  // extern "C"
