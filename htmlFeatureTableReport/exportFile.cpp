// exportFile: loads a dictionary export whole and splits it into a heading row and data rows.
//
// The field reader is not RFC 4180: a field is quoted only when it starts with the quote
// character, quoting ends at a single quote and the scan goes on unquoted, and with a comma
// separator a comma inside brackets ("Shapes[6,14-15]") does not end a field. The bracket search
// stays on the field's own line, so a stray bracket further down never joins rows.
#include "exportFile.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "dictasheetTexts.h"
#include "platform/rt_wholefile.h"

namespace dictasheet {
namespace {

struct HeadingName {
  const char* text;
  int kind;
};
constexpr HeadingName kHeadings[] = {
    {"FEATURE NAME", COLUMN_Name},        {"NAME", COLUMN_Name},
    {"LEVEL", COLUMN_Level},              {"COLOUR", COLUMN_Colour},
    {"RGB", COLUMN_Rgb},                  {"RGB COLOUR", COLUMN_Rgb},
    {"WEIGHT", COLUMN_Weight},            {"LINE STYLE", COLUMN_LineStyle},
    {"TEXT SCALE", COLUMN_TextScale},     {"TEXT FONT", COLUMN_TextFont},
    {"LINE SPACING", COLUMN_LineSpacing}, {"CELL NAME", COLUMN_CellName},
    {"TEXT STYLE", COLUMN_TextStyle},     {"DIM STYLE", COLUMN_DimStyle},
    {"DIMENSION STYLE", COLUMN_DimStyle}, {"KEY-IN", COLUMN_Keyin},
    {"FEATURE TYPE", COLUMN_FeatureType}, {"ELEMENT TYPE", COLUMN_ElementType},
    {"ELEMENT TYPES", COLUMN_ElementType}, {"TEXT WEIGHT", COLUMN_TextWeight},
    {"LINE STYLE SCALE", COLUMN_LineStyleScale},
};

bool equalNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) ==
                  std::toupper(static_cast<unsigned char>(y));
         });
}

enum class Next { EndOfText, EndOfLine, Field };

class FieldReader {
 public:
  FieldReader(ExportData& data, char separator, char quote)
      : text_(data.text), pos_(data.readPosition), separator_(separator), quote_(quote) {
    stops_['\n'] = stops_['\r'] = stops_[static_cast<unsigned char>(separator)] =
        stops_[static_cast<unsigned char>(quote)] = true;
  }

  // The next field at the read position, into cell.
  Next next(ExportCell& cell) {
    const size_t size = text_.size();
    if (pos_ >= size) return Next::EndOfText;
    if (text_[pos_] == '\n') {
      ++pos_;
      return Next::EndOfLine;
    }
    if (text_[pos_] == '\r' && pos_ + 1 < size && text_[pos_ + 1] == '\n') {
      pos_ += 2;
      return Next::EndOfLine;
    }
    cell.start = static_cast<uint32_t>(pos_);
    if (text_[pos_] == separator_) {
      cell.length = 0;
      ++pos_;
      return Next::Field;
    }
    size_t i = pos_;
    if (text_[i] == quote_) {
      cell.quoted = true;
      // Quoted: up to a single quote character (a doubled one is part of the field), or the
      // end of the text.
      for (++i;;) {
        const void* at = std::memchr(text_.data() + i, quote_, size - i);
        if (!at) {
          i = size;
          break;
        }
        i = static_cast<size_t>(static_cast<const char*>(at) - text_.data());
        if (i + 1 < size && text_[i + 1] == quote_) {
          i += 2;
          continue;
        }
        ++i;
        break;
      }
    }
#if defined(__SSE2__)
    // The next stop character sixteen places at a time, then as below.
    for (; i + 16 <= size; i += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text_.data() + i));
      const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(
          _mm_or_si128(_mm_cmpeq_epi8(v, separators_), _mm_cmpeq_epi8(v, lineFeeds_)),
          _mm_or_si128(_mm_cmpeq_epi8(v, returns_), _mm_cmpeq_epi8(v, quotes_)))));
      if (mask != 0) {
        i += static_cast<size_t>(__builtin_ctz(mask));
        break;
      }
    }
#endif
    for (; i < size; ++i) {
      const char c = text_[i];
      if (!stops_[static_cast<unsigned char>(c)]) continue;
      if (c == '\n' || (c == '\r' && i + 1 < size && text_[i + 1] == '\n')) break;
      if (c == separator_) {
        cell.length = static_cast<uint32_t>(i - cell.start);
        pos_ = i + 1;
        if (separator_ == ',') bracketRunOn(cell, i);
        return Next::Field;
      }
      if (c == quote_) cell.quoted = true;  // a quote character inside the field: noted, read on
    }
    cell.length = static_cast<uint32_t>(i - cell.start);
    pos_ = i;
    return Next::Field;
  }

  // Skips the rest of the line and its line end.
  void skipLine() {
    const size_t end = text_.find('\n', pos_);
    pos_ = end == std::string::npos ? text_.size() : end + 1;
  }

  size_t position() const { return pos_; }
  void advance(size_t n) { pos_ += n; }

 private:
  // A comma inside brackets does not end the field: when the next "]" on this line comes before
  // the next "[", the field runs on to the first comma after that "]" (consumed). Without such a
  // comma it runs to the line end only when the field opened a bracket before this comma (a
  // bracketed last field); a stray "]" in the last field leaves the comma ending the field.
  void bracketRunOn(ExportCell& cell, size_t comma) {
    // The line's end and its next brackets are found once for the commas they lie beyond: the
    // reader only moves on, so a position found from an earlier comma of the line that this
    // comma has not passed is also the first one after it. (A comma ends a field it does not
    // start, so it never stands at 0, the mark of a bracket not looked for on the line yet.)
    if (comma >= lineEnd_) {
      lineEnd_ = firstOf('\n', comma, text_.size());
      closeAt_ = openAt_ = 0;
    }
    const size_t lineEnd = lineEnd_;
    if (closeAt_ < comma) closeAt_ = firstOf(']', comma, lineEnd);
    const size_t closeAt = closeAt_;
    if (closeAt == lineEnd) return;
    if (openAt_ < comma) openAt_ = firstOf('[', comma, lineEnd);
    if (openAt_ < closeAt) return;
    const std::string_view line(text_.data() + comma, lineEnd - comma);
    const size_t close = closeAt - comma;
    const size_t next = line.find(',', close);
    if (next != std::string_view::npos) {
      extend(cell, comma + next);
      pos_ = comma + next + 1;
      return;
    }
    const std::string_view field(text_.data() + cell.start, comma - cell.start);
    const size_t opened = field.rfind('[');
    if (opened == std::string_view::npos || field.find(']', opened) != std::string_view::npos) return;
    size_t end = lineEnd;
    if (end < text_.size() && end > comma && text_[end - 1] == '\r') --end;
    extend(cell, end);
    pos_ = end;
  }

  // Runs the cell on to end, noting a quote character in the stretch it gains.
  void extend(ExportCell& cell, size_t end) {
    const size_t from = cell.start + cell.length;
    if (std::memchr(text_.data() + from, quote_, end - from)) cell.quoted = true;
    cell.length = static_cast<uint32_t>(end - cell.start);
  }

  // The first c at or after from and before end (end when there is none).
  size_t firstOf(char c, size_t from, size_t end) const {
    const void* at = std::memchr(text_.data() + from, c, end - from);
    return at ? static_cast<size_t>(static_cast<const char*>(at) - text_.data()) : end;
  }

  std::string& text_;
  size_t& pos_;
  char separator_;
  char quote_;
  bool stops_[256] = {};  // the characters an unquoted stretch of a field stops at (or notes)
#if defined(__SSE2__)
  const __m128i separators_ = _mm_set1_epi8(separator_), lineFeeds_ = _mm_set1_epi8('\n'),
                returns_ = _mm_set1_epi8('\r'), quotes_ = _mm_set1_epi8(quote_);
#endif
  size_t lineEnd_ = 0, closeAt_ = 0, openAt_ = 0;  // see bracketRunOn
};

// Reads the fields of one line into cells; false at the end of the text.
bool readLine(FieldReader& reader, std::vector<ExportCell>& cells) {
  for (;;) {
    ExportCell cell;
    switch (reader.next(cell)) {
      case Next::EndOfText: return false;
      case Next::EndOfLine: return true;
      case Next::Field: cells.push_back(cell); break;
    }
  }
}

}  // namespace

int exportColumn_kindOf(std::string_view heading) {
  for (const HeadingName& h : kHeadings)
    if (equalNoCase(heading, h.text)) return h.kind;
  return COLUMN_Ignored;
}

void exportFile_parse(ExportData& data, std::string text, char separator, char quote,
                      char marker, std::FILE* console) {
  data.text = std::move(text);
  if (data.text.size() > kExportFileLimit) data.text.resize(kExportFileLimit);  // positions stay in 32 bits
  data.readPosition = 0;
  data.rows.clear();
  data.cells.clear();
  data.headings.clear();
  data.separator = separator;
  data.quote = quote;
  data.cachedRow = static_cast<size_t>(-1);
  data.cachedKinds = 0;
  static std::atomic<uint64_t> loads{0};
  data.load = ++loads;
  FieldReader reader(data, separator, quote);
  const std::string& t = data.text;
  for (bool more = reader.position() < t.size(); more; more = more && reader.position() < t.size()) {
    const size_t p = reader.position();
    if (data.rows.empty() && data.headings.empty()) {
      more = readLine(reader, data.headings);
      // The rows and cells in one allocation each: a row a line, a cell a heading (more when
      // a row has more fields, bounded by the text: a cell takes at least its separator).
      size_t lines = 0;
      for (const char* at = t.data() + reader.position(), *end = t.data() + t.size();
           (at = static_cast<const char*>(std::memchr(at, '\n', static_cast<size_t>(end - at)))); ++at)
        ++lines;
      data.rows.reserve(lines + 1);
      data.cells.reserve(std::min((lines + 1) * std::max<size_t>(data.headings.size(), 1), t.size()));
    } else if (t[p] == marker && p + 1 < t.size() && t[p + 1] == ' ') {
      reader.advance(2);
      more = readLine(reader, data.headings);
    } else {
      if (t[p] == marker) reader.skipLine();
      ExportRow& row = data.rows.emplace_back();
      row.firstCell = data.cells.size();
      more = readLine(reader, data.cells);
      row.cellCount = data.cells.size() - row.firstCell;
    }
  }
  // Every heading gets its kind once; an unknown one is reported.
  std::fill(std::begin(data.columnOfKind), std::end(data.columnOfKind), -1);
  for (ExportCell& h : data.headings) {
    const std::string_view heading(t.data() + h.start, h.length);
    h.kind = static_cast<int16_t>(exportColumn_kindOf(heading));
    if (h.kind == COLUMN_Ignored && console)
      std::fprintf(console, text::kUnknownField, std::string(heading).c_str());
    int& first = data.columnOfKind[h.kind];
    if (first < 0) first = static_cast<int>(&h - data.headings.data());
  }
}

int exportFile_read(ReportDictionary& dictionary, char separator, char quote, char marker,
                    std::FILE* console) {
  std::string path = dictionary.exportPath;
  std::replace(path.begin(), path.end(), '\\', '/');
  // Through the whole-file opener: a folder, FIFO or device is refused, the size is bounded.
  std::string bytes;
  if (rt::readWholeOsFile(path, bytes, kExportFileLimit) != RT_WHOLEFILE_OK) return kError;
  exportFile_parse(dictionary.data, std::move(bytes), separator, quote, marker, console);
  return 0;
}

int exportColumn_find(const ReportDictionary& dictionary, int kind) {
  if (kind < 0 || kind > COLUMN_Ignored || dictionary.data.headings.empty()) return -1;
  return dictionary.data.columnOfKind[kind];
}

std::string_view exportRow_findCellText(const ReportDictionary& dictionary, size_t row, int kind) {
  const ExportData& data = dictionary.data;
  if (kind < 0 || kind > COLUMN_Ignored) return {};
  if (data.cachedRow != row) {
    data.cachedRow = row;
    data.cachedKinds = 0;
  }
  ExportData::CachedValue& cached = data.cachedValues[kind];
  data.cachedKinds |= 1u << kind;
  cached = {};
  const int column = exportColumn_find(dictionary, kind);
  if (row >= data.rows.size() || column < 0) return {};
  const ExportRow& r = data.rows[row];
  if (static_cast<size_t>(column) >= r.cellCount) return {};
  const ExportCell& cell = data.cells[r.firstCell + static_cast<size_t>(column)];
  const std::string_view raw(data.text.data() + cell.start, std::min<size_t>(cell.length, kValueMax));
  if (!cell.quoted) {
    cached = {cell.start, static_cast<uint32_t>(raw.size()), false};
    return raw;
  }
  // The unquoting rules leave a text without quote characters as it is, and of a text quoted
  // whole with none inside drop just the two (two alone are a doubled quote, one kept).
  const char quote = data.quote;
  const size_t first = raw.find(quote);  // the reader saw one, maybe past the cut
  if (first == std::string_view::npos) {
    cached = {cell.start, static_cast<uint32_t>(raw.size()), false};
  } else if (first == 0 && raw.size() >= 3 && raw.back() == quote &&
             raw.substr(1, raw.size() - 2).find(quote) == std::string_view::npos) {
    cached = {cell.start + 1, static_cast<uint32_t>(raw.size() - 2), false};
  } else {
    std::string& copy = data.cachedCopies[kind];
    copy.assign(raw);
    exportText_unquote(copy, quote);
    cached.copied = true;
    return copy;
  }
  return {data.text.data() + cached.start, cached.length};
}

void exportText_unquote(std::string& text, char quote) {
  size_t i = text.find(quote);
  if (i == std::string::npos) return;
  std::string out(text, 0, i);
  const size_t last = text.size() - 1;
  for (; i < text.size(); ++i) {
    if (text[i] != quote) {
      const size_t next = std::min(text.find(quote, i), text.size());
      out.append(text, i, next - i);
      i = next - 1;
    } else if (i == last) {
      // dropped
    } else if (text[i + 1] == quote) {
      out.push_back(quote);
      ++i;
    } else if (i != 0) {
      out.push_back(quote);
    }
  }
  text = std::move(out);
}

}  // namespace dictasheet
