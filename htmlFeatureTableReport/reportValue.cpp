// reportValue: decoding of export cells into page texts, written straight into the page. The
// rules read one row's cells through exportRow_cellText; the only state is where the last row's
// key-in keywords stand (KeywordFinder), which never changes what is found. Numbers go to and
// from text with from_chars/to_chars, so the process locale never changes the page.
#include "reportValue.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <span>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "dictasheetTexts.h"
#include "htmlTable.h"
#include "nlString.h"
#include "platform/rt_trim.h"

namespace dictasheet {
namespace {

using text::Source;

constexpr size_t kTokenMax = 511;
constexpr size_t kInnerMax = 256;
constexpr size_t kRgbMax = 15;

// Letter case is ASCII's (the program keeps the "C" locale, whose case it is).
char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(),
                    [](char a, char b) { return lowerAscii(a) == lowerAscii(b); });
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// A bracket split as views: into the text split, or into the storage given when the quote
// characters had to be left out.
struct BracketView {
  std::string_view name, inner;
  bool hasBrackets = false;
};

// The split of reportValue_splitBracket; false (and an empty split) for an empty token.
bool splitBracket(std::string_view text, char quote, std::string& storage, BracketView& out) {
  out = BracketView{};
  // The first token as nlString_getTokenSizedExtA reads it with blanks skipped and trimmed, no
  // separators and the quote character (its quoted stretches copied as they are, the quotes
  // dropped): the text up to a zero and at most kTokenMax characters, blanks cut from both ends,
  // quote characters left out. Read here over the text itself, with no terminated copy of it:
  // one look at each character finds the token's end, whether it holds quote characters, and
  // its first "[" with the first "]" after it.
  constexpr size_t npos = std::string_view::npos;
  const size_t limit = std::min(text.size(), kTokenMax);
  size_t end = 0, open = npos, close = npos;
  bool quoted = false;
  for (; end < limit; ++end) {
    const char ch = text[end];
    if (ch == '\0') break;
    quoted |= ch == quote;
    if (ch == '[' && open == npos)
      open = end;
    else if (ch == ']' && open != npos && close == npos)
      close = end;
  }
  size_t lead = 0;
  while (lead < end && isBlank(text[lead])) ++lead;
  std::string_view token;
  if (quoted) {
    storage.clear();
    for (char ch : text.substr(lead, end - lead))
      if (ch != quote) storage.push_back(ch);
    token = storage;
    open = token.find('[');
    close = open == npos ? npos : token.find(']', open);
  } else {
    token = text.substr(lead, end - lead);
    if (open != npos) open -= lead;  // a bracket is no blank: it lies in the token
    if (close != npos) close -= lead;
  }
  while (!token.empty() && isBlank(token.back())) token.remove_suffix(1);
  if (token.empty()) return false;
  if (open != npos && close != npos) {
    out.name = rt::trimmed(token.substr(0, open));
    size_t from = open;
    while (from < token.size() && token[from] == '[') ++from;
    // The first "]" after the opening brackets is the first after the first "[".
    out.inner = token.substr(from, std::min(close - from, kInnerMax));
    out.hasBrackets = true;
  } else {
    out.name = token;
  }
  return true;
}

// The text without the zeros reportValue_trimZeros drops.
std::string_view trimZeros(std::string_view text) {
  size_t start = text.size();
  while (start > 0 && (std::isdigit(static_cast<unsigned char>(text[start - 1])) ||
                       text[start - 1] == '.'))
    --start;
  if (text.find('.', start) == std::string_view::npos) return text;
  while (text.size() > start && text.back() == '0') text.remove_suffix(1);
  if (text.size() > start && text.back() == '.') text.remove_suffix(1);
  return text;
}

// The first occurrence of a word in a text, as std::string_view::find gives it. A key-in is
// looked through several times per feature for the readers' keywords: the places where a
// word's first and last characters both stand are found sixteen at a time, and only there is
// the rest compared.
size_t findWord(std::string_view text, std::string_view word) {
  const size_t n = text.size(), m = word.size();
  if (m < 2) return text.find(word);
  if (m > n) return std::string_view::npos;
  const char* t = text.data();
  const char* w = word.data();
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i first = _mm_set1_epi8(w[0]), last = _mm_set1_epi8(w[m - 1]);
  for (; i + m - 1 + 16 <= n; i += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i + m - 1));
    unsigned mask = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
    for (; mask != 0; mask &= mask - 1) {
      const size_t at = i + static_cast<size_t>(__builtin_ctz(mask));
      if (std::memcmp(t + at + 1, w + 1, m - 2) == 0) return at;
    }
  }
#endif
  for (; i + m <= n; ++i)
    if (t[i] == w[0] && t[i + m - 1] == w[m - 1] && std::memcmp(t + i + 1, w + 1, m - 2) == 0) return i;
  return std::string_view::npos;
}

// The text after a keyword of that length found at a place of the key-in (npos: not found), up
// to the first ";" after it.
std::string_view valueAfter(std::string_view keyin, size_t at, size_t length) {
  if (at == std::string_view::npos) return {};
  const std::string_view rest = keyin.substr(at + length);
  return rest.substr(0, rest.find(';'));
}

// The text after the first occurrence of keyword, up to the first ";" after it; found is false
// when the keyword does not occur.
std::string_view afterKeyword(std::string_view keyin, const char* keyword, bool* found = nullptr) {
  const std::string_view word = keyword ? keyword : "";
  const size_t at = keyword ? findWord(keyin, word) : std::string_view::npos;
  if (found) *found = at != std::string_view::npos;
  return valueAfter(keyin, at, word.size());
}

// Finds keywords in the key-in of a row, remembering the last row's: a dimension block reads
// some twenty keywords, and the class four times, from the same key-in. The dimension readers'
// keywords all start with the readers' common first words, so such a keyword can stand only
// where those do: their places are found once per row, then each keyword is compared there
// alone (findReader). Another keyword of the text table (known by its address) is looked for
// once per row (find). What it finds is what findWord finds.
class KeywordFinder {
 public:
  KeywordFinder() : prefix_(commonPrefix()) {}

  // The first place of a dimension reader's keyword in the key-in of the row.
  size_t findReader(const ReportDictionary& d, size_t row, std::string_view keyin, std::string_view keyword) {
    if (prefix_.size() < 2) return find(d, row, keyin, keyword);
    forRow(d, row);
    if (!placesKnown_) {
      placesKnown_ = true;
      for (size_t at = findWord(keyin, prefix_); at != std::string_view::npos;) {
        places_.push_back(at);
        const size_t next = findWord(keyin.substr(at + 1), prefix_);
        at = next == std::string_view::npos ? next : at + 1 + next;
      }
    }
    // The keywords part right after the common words: compared a character at a time.
    const size_t n = keyword.size();
    for (size_t at : places_) {
      if (n > keyin.size() - at) break;
      size_t i = prefix_.size();
      while (i < n && keyin[at + i] == keyword[i]) ++i;
      if (i == n) return at;
    }
    return std::string_view::npos;
  }

  // The first place of a keyword of the text table in the key-in of the row.
  size_t find(const ReportDictionary& d, size_t row, std::string_view keyin, std::string_view keyword) {
    forRow(d, row);
    for (size_t i = 0; i < foundCount_; ++i)
      if (found_[i].keyword == keyword.data()) return found_[i].at;
    const size_t at = findWord(keyin, keyword);
    if (foundCount_ < std::size(found_)) found_[foundCount_++] = {keyword.data(), at};
    return at;
  }

 private:
  static std::string commonPrefix() {
    std::string prefix;
    bool first = true;
    auto take = [&](const char* keyword) {
      if (!keyword) return;
      const std::string_view k = keyword;
      if (first) prefix = k;
      first = false;
      size_t n = 0;
      while (n < prefix.size() && n < k.size() && prefix[n] == k[n]) ++n;
      prefix.resize(n);
    };
    auto takeAll = [&](std::span<const text::DimKeyword> readers) {
      for (const text::DimKeyword& k : readers) {
        take(k.keyword);
        take(k.otherKeyword);
      }
    };
    takeAll(text::kDimExtension);
    takeAll(text::kDimTerminator);
    takeAll(text::kDimText);
    return prefix;
  }

  // Forgets what it found unless the row is the one it was found in.
  void forRow(const ReportDictionary& d, size_t row) {
    if (&d.data == data_ && d.data.load == load_ && row == row_) return;
    data_ = &d.data;
    load_ = d.data.load;
    row_ = row;
    placesKnown_ = false;
    places_.clear();
    foundCount_ = 0;
  }

  const std::string prefix_;
  const ExportData* data_ = nullptr;  // the load and row whose key-in the finds are of
  uint64_t load_ = 0;
  size_t row_ = 0;
  bool placesKnown_ = false;
  std::vector<size_t> places_;  // where prefix_ stands in it
  struct Found {
    const char* keyword;
    size_t at;
  } found_[8];
  size_t foundCount_ = 0;
};

KeywordFinder& keywordFinder() {
  thread_local KeywordFinder finder;
  return finder;
}

std::string_view keyinOf(const ReportDictionary& d, size_t row) {
  return exportRow_cellText(d, row, COLUMN_Keyin);
}

// A writer's HTML as a string, as reportValue_html gives values.
template <class Write>
std::string htmlOf(Write write) {
  std::string html;
  write(HtmlOut{html, false});
  return html;
}

// The part of a colour value in parentheses ("ByCell(0000FF)" gives "0000FF").
std::string_view parenthesised(std::string_view value) {
  const size_t open = value.find('('), close = value.find(')');
  if (open == std::string_view::npos || close == std::string_view::npos) return {};
  if (close < open) return value.substr(open + 1);
  return value.substr(open + 1, close - open - 1);
}

void writeColour(HtmlOut out, const ReportDictionary& d, size_t row, bool layer) {
  static const PreparedFormat kPlain{text::kColourPlain}, kSwatch{text::kColourSwatch},
      kInner{text::kColourInner}, kInnerSwatch{text::kColourInnerSwatch};
  const std::string_view value = exportRow_cellText(d, row, COLUMN_Colour);
  if (value == text::kYes) {
    out.markup(text::kYes);
    return;
  }
  std::string storage;
  BracketView split;
  splitBracket(value, d.data.quote, storage, split);
  std::string_view rgb = exportRow_cellText(d, row, COLUMN_Rgb);
  if (startsWithNoCase(value, text::kByLevel) || startsWithNoCase(value, text::kByLayer)) {
    if (layer) {
      rgb = parenthesised(value);
      split.name = text::kByLayerName;
    }
  } else if (startsWithNoCase(value, text::kByCell) || startsWithNoCase(value, text::kByBlock)) {
    rgb = parenthesised(value);
    split.name = layer ? text::kByBlockName : text::kByCellName;
  }
  rgb = rgb.substr(0, kRgbMax);
  if (split.inner.empty()) {
    if (rgb.empty())
      kPlain.fillPlain(out, {split.name});
    else
      kSwatch.fillPlain(out, {split.name, rgb, rgb});
  } else if (rgb.empty()) {
    kInner.fillPlain(out, {split.name, split.inner});
  } else {
    kInnerSwatch.fillPlain(out, {split.name, split.inner, rgb, rgb});
  }
}

void writeDecoded(HtmlOut out, const ReportDictionary& d, size_t row, int kind, bool layer) {
  static const PreparedFormat kBracketForm{text::kBracketForm};
  switch (kind) {
    case COLUMN_Colour: writeColour(out, d, row, layer); return;
    case COLUMN_Level:
    case COLUMN_Weight:
    case COLUMN_LineStyle: {
      std::string storage;
      BracketView split;
      splitBracket(exportRow_cellText(d, row, kind), d.data.quote, storage, split);
      if (split.inner.empty())
        out.plain(split.name);
      else
        kBracketForm.fillPlain(out, {split.name, split.inner});
      return;
    }
    default: out.plain(exportRow_cellText(d, row, kind));
  }
}

// One side of a text size, appended to out: the number of its name, with its bracketed text.
void sizeSide(std::string_view side, char quote, std::string& out) {
  std::string storage;
  BracketView split;
  splitBracket(side, quote, storage, split);
  out += reportValue_number(split.name);
  if (!split.inner.empty()) {
    out += '[';
    out += split.inner;
    out += ']';
  }
}

// The width (height false) or the height of a TEXT SCALE value, appended to out.
void textSide(std::string_view text, char quote, bool height, std::string& out) {
  constexpr std::string_view kHeight = text::kTextHeight, kWidth = text::kTextWidth;
  if (const size_t x = text.find('x'); x != std::string_view::npos) {
    sizeSide(height ? text.substr(x + 1) : text.substr(0, x), quote, out);
  } else if (const size_t h = text.find(kHeight); h != std::string_view::npos) {
    if (height) sizeSide(text.substr(h + kHeight.size()), quote, out);
  } else if (const size_t w = text.find(kWidth); w != std::string_view::npos) {
    if (!height) sizeSide(text.substr(w + kWidth.size()), quote, out);
  }
}

void writeFill(HtmlOut out, const ReportDictionary& d, size_t row) {
  const std::string_view keyin = keyinOf(d, row);
  bool found = false;
  const std::string_view colour = afterKeyword(keyin, text::kFillColor, &found);
  if (found)
    out.plain(colour);
  else if (findWord(keyin, text::kFillOn) != std::string_view::npos)
    out.markup(text::kFillYes);
}

// "Class: " and the class a key-in sets, or absent when it sets none.
void writeClass(HtmlOut out, const ReportDictionary& d, size_t row, std::string_view absent) {
  const std::string_view keyin = keyinOf(d, row), keyword = text::kClass;
  const size_t at = keywordFinder().find(d, row, keyin, keyword);
  if (at == std::string_view::npos) {
    out.markup(absent);
    return;
  }
  out.markup(text::kClassPrefix);
  out.plain(valueAfter(keyin, at, keyword.size()));
}

std::string_view libraryOf(const ReportDictionary& d, size_t row) {
  const std::string_view keyin = keyinOf(d, row);
  bool found = false;
  const std::string_view value = afterKeyword(keyin, text::kLibraryRc, &found);
  return found ? value : afterKeyword(keyin, text::kLibraryAttach);
}

void writeScale(HtmlOut out, const ReportDictionary& d, size_t row) {
  const std::string_view keyin = keyinOf(d, row);
  for (const char* keyword : text::kScaleKeywords) {
    bool found = false;
    const std::string_view value = afterKeyword(keyin, keyword, &found);
    if (found) {
      out.plain(trimZeros(value));
      return;
    }
  }
  std::string axes;
  for (const text::AxisScale& axis : text::kAxisScales) {
    bool found = false;
    std::string_view value = afterKeyword(keyin, axis.shortKeyword, &found);
    if (!found) value = afterKeyword(keyin, axis.keyword);
    if (!value.empty()) (axes += axis.label) += value;
  }
  out.plain(trimZeros(axes));
}

void writeCellExtra(HtmlOut out, const ReportDictionary& d, size_t row) {
  const std::string_view keyin = keyinOf(d, row);
  bool found = false;
  const std::string_view cell = afterKeyword(keyin, text::kPlaceCell, &found);
  if (found) {
    const std::string place = text::kPlacePrefix + std::string(cell);
    if (place.rfind(text::kPlaceIcon, 0) != 0) out.plain(place);
    return;
  }
  auto holdsAny = [&](std::span<const char* const> keywords) {
    return std::any_of(keywords.begin(), keywords.end(),
                       [&](const char* k) { return findWord(keyin, k) != std::string_view::npos; });
  };
  if (holdsAny(text::kTerminatorKeywords))
    out.markup(text::kPlaceTerminator);
  else if (holdsAny(text::kPatternKeywords))
    out.markup(text::kPlacePattern);
}

// A dimension reader: the text it picks from the key-in (plain, zero-trimmed when it says so),
// or for a reader of an integer its word for 0, 1 or 2 ("&nbsp;" for any other).
void writeDim(HtmlOut out, const ReportDictionary& d, size_t row, const text::DimKeyword& k) {
  KeywordFinder& finder = keywordFinder();
  const std::string_view keyin = keyinOf(d, row);
  auto after = [&](const char* keyword, bool& found) {
    const std::string_view word = keyword ? keyword : "";
    const size_t at = keyword ? finder.findReader(d, row, keyin, word) : std::string_view::npos;
    found = at != std::string_view::npos;
    return valueAfter(keyin, at, word.size());
  };
  bool found = false;
  std::string_view value = after(k.keyword, found);
  if (!found && k.otherKeyword) value = after(k.otherKeyword, found);
  if (!k.words) {
    out.plain(k.trimmed ? trimZeros(value) : value);
    return;
  }
  long n = -1;
  if (found && reportValue_leadingInteger(value, n) && n >= 0 && n <= 2)
    out.markup(k.words[n]);
  else
    out.markup(text::kNbsp);
}

}  // namespace

bool reportValue_leadingInteger(std::string_view text, long& value) {
  const size_t i = text.find_first_not_of(" \t");
  if (i == std::string_view::npos) return false;
  const char* first = text.data() + i;
  if (*first == '+') ++first;
  return std::from_chars(first, text.data() + text.size(), value).ec == std::errc();
}

std::string reportValue_html(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  html_escapeTo(out, text, false);
  return out;
}

int reportValue_splitBracket(std::string_view text, BracketSplit& out, char quote) {
  std::string storage;
  BracketView split;
  const bool known = splitBracket(text, quote, storage, split);
  out.name = split.name;
  out.inner = split.inner;
  out.hasBrackets = split.hasBrackets;
  return known ? 0 : kError;
}

bool reportValue_fixedColumn(const text::SectionColumn& col, std::string_view& html) {
  switch (col.source) {
    case Source::Label: html = col.levelLabel; return true;
    case Source::Empty: html = {}; return true;
    case Source::Nested: html = text::kNestedTable; return true;
    default: return false;
  }
}

void reportValue_writeColumn(HtmlOut out, const ReportDictionary& d, size_t row,
                             const text::SectionColumn& col, bool layer) {
  static const PreparedFormat kBoldName{text::kBoldName};
  switch (col.source) {
    case Source::Decoded: writeDecoded(out, d, row, col.arg, layer); return;
    case Source::KeyinFill: writeFill(out, d, row); return;
    case Source::KeyinClass: writeClass(out, d, row, {}); return;
    case Source::ClassOrNbsp: writeClass(out, d, row, text::kNbsp); return;
    case Source::TextWidth:
    case Source::TextHeight: {
      std::string side;
      textSide(exportRow_cellText(d, row, COLUMN_TextScale), d.data.quote,
               col.source == Source::TextHeight, side);
      out.plain(side);
      return;
    }
    case Source::Spacing: out.plain(trimZeros(exportRow_cellText(d, row, COLUMN_LineSpacing))); return;
    case Source::KeyinScale: writeScale(out, d, row); return;
    case Source::KeyinCellExtra: writeCellExtra(out, d, row); return;
    case Source::CellName: out.plain(exportRow_cellText(d, row, COLUMN_CellName)); return;
    case Source::Library: out.plain(libraryOf(d, row)); return;
    case Source::DimExtension: writeDim(out, d, row, text::kDimExtension[col.arg]); return;
    case Source::DimTerminator: writeDim(out, d, row, text::kDimTerminator[col.arg]); return;
    case Source::DimText: writeDim(out, d, row, text::kDimText[col.arg]); return;
    case Source::BoldName: kBoldName.fillPlain(out, {exportRow_cellText(d, row, COLUMN_Name)}); return;
    case Source::Label:
    case Source::Empty:
    case Source::Nested: {
      std::string_view fixed;
      reportValue_fixedColumn(col, fixed);
      out.markup(fixed);
      return;
    }
  }
}

std::string reportValue_decode(const ReportDictionary& d, size_t row, int kind, bool layer) {
  return htmlOf([&](HtmlOut out) { writeDecoded(out, d, row, kind, layer); });
}

void reportValue_textSize(std::string_view text, std::string& width, std::string& height,
                          char quote) {
  width.clear();
  height.clear();
  textSide(text, quote, false, width);
  textSide(text, quote, true, height);
}

void reportValue_trimZeros(std::string& text) { text.resize(trimZeros(text).size()); }

std::string reportValue_number(std::string_view text) {
  // The leading decimal number: blanks, a sign, digits, a point and digits, an exponent.
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  std::string number;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') number.push_back('-');
    ++i;
  }
  auto digits = [&] {
    size_t n = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i, ++n)
      number.push_back(text[i]);
    return n;
  };
  const size_t integerAt = i;
  const size_t integerDigits = digits();
  size_t count = integerDigits, pointAt = std::string_view::npos;
  if (i < text.size() && text[i] == '.') {
    number.push_back('.');
    pointAt = i++;
    count += digits();
  }
  bool exponent = false;
  if (count > 0 && i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    exponent = j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]));
  }
  // At most nine digits before the point and six after it, without an exponent: the six-decimal
  // form of the number is the text's own digits (a double holds such a number to well within
  // half a millionth), so it is written from them, without the way through binary and back.
  constexpr size_t kExactIntegerDigits = 9, kDecimals = 6;
  if (count > 0 && !exponent && integerDigits <= kExactIntegerDigits && count - integerDigits <= kDecimals) {
    std::string_view integer = text.substr(integerAt, integerDigits);
    while (!integer.empty() && integer.front() == '0') integer.remove_prefix(1);
    std::string_view decimals = pointAt == std::string_view::npos ? std::string_view()
                                                                  : text.substr(pointAt + 1, count - integerDigits);
    while (!decimals.empty() && decimals.back() == '0') decimals.remove_suffix(1);
    std::string out = number.front() == '-' ? "-" : "";
    out += integer.empty() ? std::string_view("0") : integer;
    if (!decimals.empty()) (out += '.') += decimals;
    return out;
  }
  double value = 0;
  if (count > 0) {
    if (exponent) {
      size_t j = i + 1;
      if (text[j] == '+' || text[j] == '-') ++j;
      number.append(text.substr(i, j - i));
      i = j;
      digits();
    }
    std::from_chars(number.data(), number.data() + number.size(), value);
  }
  char buffer[512];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
  std::string out = r.ec == std::errc() ? std::string(buffer, r.ptr) : std::string("0.000000");
  reportValue_trimZeros(out);
  return out;
}

std::string keyin_fill(const ReportDictionary& d, size_t row) {
  return htmlOf([&](HtmlOut out) { writeFill(out, d, row); });
}

std::string keyin_class(const ReportDictionary& d, size_t row) {
  return htmlOf([&](HtmlOut out) { writeClass(out, d, row, {}); });
}

std::string keyin_libraryText(const ReportDictionary& d, size_t row) {
  return std::string(libraryOf(d, row));
}

std::string keyin_scale(const ReportDictionary& d, size_t row) {
  return htmlOf([&](HtmlOut out) { writeScale(out, d, row); });
}

std::string keyin_cellExtra(const ReportDictionary& d, size_t row) {
  return htmlOf([&](HtmlOut out) { writeCellExtra(out, d, row); });
}

std::string keyin_dimExtension(const ReportDictionary& d, size_t row, int item) {
  return htmlOf([&](HtmlOut out) { writeDim(out, d, row, text::kDimExtension[item]); });
}

std::string keyin_dimTerminator(const ReportDictionary& d, size_t row, int item) {
  return htmlOf([&](HtmlOut out) { writeDim(out, d, row, text::kDimTerminator[item]); });
}

std::string keyin_dimText(const ReportDictionary& d, size_t row, int item) {
  return htmlOf([&](HtmlOut out) { writeDim(out, d, row, text::kDimText[item]); });
}

}  // namespace dictasheet
