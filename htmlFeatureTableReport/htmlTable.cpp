// htmlTable: the page buffer and the table and row writers.
#include "htmlTable.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "dictasheetTexts.h"

namespace dictasheet {

// Line feeds stay single here, unlike in HtmlPage::put, because the result is a string and not yet
// page bytes.
std::string html_format(const char* format, std::initializer_list<std::string_view> args) {
  std::string out;
  html_formatTo(out, format, args);
  return out;
}

// Appends to out without clearing it. Arguments go in unescaped; a placeholder with no argument
// left writes nothing, and surplus arguments are ignored.
void html_formatTo(std::string& out, const char* format,
                   std::initializer_list<std::string_view> args) {
  auto arg = args.begin();
  for (const char* p = format;;) {
    const char* percent = std::strchr(p, '%');
    if (!percent) {
      out.append(p);
      return;
    }
    out.append(p, static_cast<size_t>(percent - p));
    if (percent[1] == 's' || percent[1] == 'd') {
      if (arg != args.end()) out.append(*arg++);
    } else if (percent[1] == '%') {
      out.push_back('%');
    } else {
      out.push_back('%');
      // Only the '%' is consumed, so the character after it is scanned as ordinary text. When '%'
      // ends the format, p lands on the terminating zero and the next pass finishes.
      p = percent + 1;
      continue;
    }
    p = percent + 2;
  }
}

void HtmlPage::put(const char* format, std::initializer_list<std::string_view> args) {
  // The format is filled straight into the page: literal runs and arguments are appended as
  // write() appends text, so no line is built apart first.
  auto arg = args.begin();
  // run marks the first format character not yet appended, p the place being looked at; everything
  // between them is literal text.
  const char* run = format;
  for (const char* p = format;; ++p) {
    // strcspn also stops at the terminating zero, so the last literal run is appended before the
    // return below.
    p += std::strcspn(p, "%\n");
    const char c = *p;
    bytes_.append(run, static_cast<size_t>(p - run));
    if (c == 0) return;
    if (c == '\n') {
      bytes_.append("\r\n", 2);
      run = p + 1;
      continue;
    }
    if (p[1] == 's' || p[1] == 'd') {
      if (arg != args.end()) write(*arg++);
      // p is left on the conversion letter, which the loop's own step passes. For "a%sb", p moves
      // from 1 to 2 and run becomes 3, the "b".
      run = ++p + 1;
    } else if (p[1] == '%') {
      bytes_.push_back('%');
      run = ++p + 1;
    } else {
      run = p;  // a lone '%' stays as it is
    }
  }
}

// There is always one run more than there are placeholders, empty ones included: "<b>%s</b>\n"
// gives "<b>" and "</b>\r\n". The fill methods rely on this when they take front() and then pair
// each later run with one argument.
PreparedFormat::PreparedFormat(const char* format) {
  // The runs as put() appends them: "%s" and "%d" end a run, "%%" is a '%', a lone '%' stays.
  std::vector<size_t> ends;  // where each run ends in literals_
  for (const char* p = format; *p; ++p) {
    if (*p == '\n') {
      literals_.append("\r\n", 2);
    } else if (*p != '%') {
      literals_.push_back(*p);
    } else if (p[1] == 's' || p[1] == 'd') {
      ends.push_back(literals_.size());
      ++p;
    } else if (p[1] == '%') {
      literals_.push_back('%');
      ++p;
    } else {
      literals_.push_back('%');
    }
  }
  ends.push_back(literals_.size());
  // The views are made only after literals_ has its final content, since an append could move its
  // buffer and leave earlier views dangling.
  size_t begin = 0;
  for (size_t end : ends) {
    runs_.emplace_back(literals_.data() + begin, end - begin);
    begin = end;
  }
}

// Arguments must be plain text, not HTML, because out.plain escapes them; a missing argument
// leaves its placeholder empty.
void PreparedFormat::fillPlain(HtmlOut out, std::initializer_list<std::string_view> plainArgs) const {
  auto arg = plainArgs.begin();
  out.markup(runs_.front());
  for (size_t i = 1; i < runs_.size(); ++i) {
    if (arg != plainArgs.end()) out.plain(*arg++);
    out.markup(runs_[i]);
  }
}

// Only the arguments go through write(), which converts their line feeds but escapes nothing; the
// runs already hold "\r\n" and would gain a second carriage return there.
void HtmlPage::put(const PreparedFormat& format, std::initializer_list<std::string_view> args) {
  auto arg = args.begin();
  bytes_.append(format.runs_.front());
  for (size_t i = 1; i < format.runs_.size(); ++i) {
    if (arg != args.end()) write(*arg++);
    bytes_.append(format.runs_[i]);
  }
}

namespace {

// The references html_escapeTo writes, by character (0: the character itself), with line feeds
// replaced (lineEnds) or not.
struct EscapeTable {
  unsigned char index[2][256] = {};
  std::string_view replacements[7] = {{}, "&amp;", "&lt;", "&gt;", "&quot;", "&#39;", "\r\n"};
  constexpr EscapeTable() {
    for (unsigned char* t : {index[0], index[1]}) {
      t['&'] = 1;
      t['<'] = 2;
      t['>'] = 3;
      t['"'] = 4;
      t['\''] = 5;
    }
    // Only the second table replaces line feeds, so html_escapeTo chooses the behaviour once, by
    // table, and not for each character.
    index[1]['\n'] = 6;
  }
};
constexpr EscapeTable kEscapes;

}  // namespace

// Unchanged stretches are appended in one piece: run marks the start of the text not yet written,
// and p looks ahead for the next character with a replacement. The characters tested in the SSE2
// block must match the entries of EscapeTable, or long and short texts would be escaped
// differently.
void html_escapeTo(std::string& out, std::string_view text, bool lineEnds) {
  const unsigned char* index = kEscapes.index[lineEnds ? 1 : 0];
  const char* p = text.data();
  const char* const end = p + text.size();
  const char* run = p;
  for (;;) {
#if defined(__SSE2__)
    // A long text is looked through sixteen characters at a time for one to replace.
    while (end - p >= 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('&')), _mm_cmpeq_epi8(v, _mm_set1_epi8('<'))),
                                 _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('>')), _mm_cmpeq_epi8(v, _mm_set1_epi8('"'))));
      hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, _mm_set1_epi8('\'')));
      if (lineEnds) hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, _mm_set1_epi8('\n')));
      const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hit));
      // Bit n of the mask stands for byte n, so the lowest set bit is the first hit: a mask of 4
      // moves p on by 2. The zero test must come first, as __builtin_ctz is undefined for 0.
      if (mask != 0) {
        p += __builtin_ctz(mask);
        break;
      }
      p += 16;
    }
#endif
    while (p < end && index[static_cast<unsigned char>(*p)] == 0) ++p;
    if (p == end) break;
    out.append(run, static_cast<size_t>(p - run));
    out.append(kEscapes.replacements[index[static_cast<unsigned char>(*p)]]);
    run = ++p;
  }
  out.append(run, static_cast<size_t>(end - run));
}

void HtmlPage::write(std::string_view text) {
  // Most texts are a few characters without a line feed: looked through here, not by a call.
  constexpr size_t kShort = 32;
  if (text.size() <= kShort) {
    bool lineFeed = false;
    for (char ch : text) lineFeed |= ch == '\n';
    if (!lineFeed) {
      bytes_.append(text);
      return;
    }
  }
  for (size_t at; (at = text.find('\n')) != std::string_view::npos; text.remove_prefix(at + 1)) {
    bytes_.append(text.data(), at);
    bytes_.append("\r\n", 2);
  }
  bytes_.append(text);
}

void htmlTable_writeHeading(HtmlPage& page, std::string_view text) {
  page.put(text::kHeading, {text});
  page.put(text::kFeatureTable);
}

// A width above 0 decides the format, even with an empty class. The cells are cleared at the end,
// so a caller such as report_writeSummary can fill the same HtmlRow again for the next row.
void htmlRow_writeHeader(HtmlPage& page, HtmlRow& row) {
  page.put(text::kRowStart);
  for (const HtmlCell& c : row.cells) {
    if (c.width > 0)
      page.put(text::kHeaderCellWidth, {std::to_string(c.width), c.cssClass, c.text});
    else if (!c.cssClass.empty())
      page.put(text::kHeaderCellClass, {c.cssClass, c.text});
    else
      page.put(text::kHeaderCell, {c.text});
  }
  page.put(text::kRowEnd);
  row.cells.clear();
}

// Cell widths are not used here; only the class and text reach the page.
void htmlRow_writeData(HtmlPage& page, HtmlRow& row) {
  page.put(text::kDataRowStart);
  for (const HtmlCell& c : row.cells) page.put(text::kDataCell, {c.cssClass, c.text});
  page.put(text::kRowEnd);
  row.cells.clear();
}

void htmlTable_close(HtmlPage& page) {
  // Static, so the format is split into runs on the first call only.
  static const PreparedFormat kTableEnd{text::kTableEnd};
  page.put(kTableEnd);
}

void report_writeDictionaryTable(HtmlPage& page, std::string_view name,
                                 std::string_view description, std::string_view version) {
  page.put(text::kDictTable);
  page.put(text::kDictName, {name});
  page.put(text::kDictDesc, {description});
  if (!version.empty() && version != text::kVersionNotSet) page.put(text::kDictVersion, {version});
  page.put(text::kTableEnd);
}

}  // namespace dictasheet
