// reportValue: decoding of export cells into page texts. No state; the rules read one row's
// cells through exportRow_cellText. Numbers go to and from text with from_chars/to_chars, so the
// process locale never changes the page.
#include "reportValue.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "dictasheetTexts.h"
#include "htmlTable.h"
#include "nlString.h"
#include "platform/rt_trim.h"

namespace dictasheet {
namespace {

constexpr int kTokenMax = 511;
constexpr size_t kInnerMax = 256;
constexpr size_t kRgbMax = 15;

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) ==
                  std::tolower(static_cast<unsigned char>(b));
         });
}

std::string trimBlanks(std::string_view s) { return std::string(rt::trimmed(s)); }

// The text after the first occurrence of keyword, up to the first ";" after it; found is false
// when the keyword does not occur.
std::string afterKeyword(std::string_view keyin, const char* keyword, bool* found = nullptr) {
  const size_t at = keyword ? keyin.find(keyword) : std::string_view::npos;
  if (found) *found = at != std::string_view::npos;
  if (at == std::string_view::npos) return {};
  const std::string_view rest = keyin.substr(at + std::strlen(keyword));
  return std::string(rest.substr(0, rest.find(';')));
}

const std::string& keyinOf(const ReportDictionary& d, size_t row) {
  return exportRow_cellText(d, row, COLUMN_Keyin);
}

// The text a dimension reader picks from the key-in (plain); found as afterKeyword gives it.
std::string dimValue(const ReportDictionary& d, size_t row, const text::DimKeyword& k, bool* found) {
  const std::string& keyin = keyinOf(d, row);
  std::string value = afterKeyword(keyin, k.keyword, found);
  if (!*found && k.otherKeyword) value = afterKeyword(keyin, k.otherKeyword, found);
  return value;
}

std::string dimReader(const ReportDictionary& d, size_t row, const text::DimKeyword& k) {
  std::string value;
  if (!k.words) {
    keyin_dimPlain(d, row, k, value);
    return reportValue_html(value);
  }
  bool found = false;
  value = dimValue(d, row, k, &found);
  long n = -1;
  if (found && reportValue_leadingInteger(value, n) && n >= 0 && n <= 2) return k.words[n];
  return text::kNbsp;
}

// The part of a colour value in parentheses ("ByCell(0000FF)" gives "0000FF").
std::string parenthesised(std::string_view value) {
  const size_t open = value.find('('), close = value.find(')');
  if (open == std::string_view::npos || close == std::string_view::npos) return {};
  if (close < open) return std::string(value.substr(open + 1));
  return std::string(value.substr(open + 1, close - open - 1));
}

std::string decodeColour(const ReportDictionary& d, size_t row, bool layer) {
  const std::string& value = exportRow_cellText(d, row, COLUMN_Colour);
  if (value == text::kYes) return text::kYes;
  BracketSplit split;
  reportValue_splitBracket(value, split, d.data.quote);
  std::string rgb = exportRow_cellText(d, row, COLUMN_Rgb);
  if (startsWithNoCase(value, text::kByLevel) || startsWithNoCase(value, text::kByLayer)) {
    if (layer) {
      rgb = parenthesised(value);
      split.name = text::kByLayerName;
    }
  } else if (startsWithNoCase(value, text::kByCell) || startsWithNoCase(value, text::kByBlock)) {
    rgb = parenthesised(value);
    split.name = layer ? text::kByBlockName : text::kByCellName;
  }
  if (rgb.size() > kRgbMax) rgb.resize(kRgbMax);
  const std::string name = reportValue_html(split.name), inner = reportValue_html(split.inner),
                    colour = reportValue_html(rgb);
  if (split.inner.empty())
    return rgb.empty() ? html_format(text::kColourPlain, {name})
                       : html_format(text::kColourSwatch, {name, colour, colour});
  return rgb.empty() ? html_format(text::kColourInner, {name, inner})
                     : html_format(text::kColourInnerSwatch, {name, inner, colour, colour});
}

// One side of a text size: the number of its name, with its bracketed text.
std::string sizeSide(std::string_view side, char quote) {
  BracketSplit split;
  reportValue_splitBracket(side, split, quote);
  std::string out = reportValue_number(split.name);
  if (!split.inner.empty()) out += "[" + split.inner + "]";
  return out;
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
  out = BracketSplit{};
  // The first token as nlString_getTokenSizedExtA reads it with blanks skipped and trimmed, no
  // separators and the quote character (its quoted stretches copied as they are, the quotes
  // dropped): the text up to a zero and at most kTokenMax characters, blanks cut from both ends,
  // quote characters left out. Read here over the text itself, with no terminated copy of it.
  text = text.substr(0, std::min(text.find('\0'), static_cast<size_t>(kTokenMax)));
  text.remove_prefix(std::min(text.find_first_not_of(" \t"), text.size()));
  std::string token;
  if (quote == '\0' || text.find(quote) == std::string_view::npos) {
    token.assign(text);
  } else {
    token.reserve(text.size());
    for (char ch : text)
      if (ch != quote) token.push_back(ch);
  }
  while (!token.empty() && (token.back() == ' ' || token.back() == '\t')) token.pop_back();
  if (token.empty()) return kError;
  const size_t open = token.find('[');
  if (open != std::string::npos && token.find(']', open) != std::string::npos) {
    out.name = trimBlanks(std::string_view(token).substr(0, open));
    size_t from = open;
    while (from < token.size() && token[from] == '[') ++from;
    const size_t close = token.find(']', from);
    out.inner = token.substr(from, std::min(close == std::string::npos ? token.size() - from
                                                                         : close - from,
                                            kInnerMax));
    out.hasBrackets = true;
  } else {
    out.name = token;
  }
  return 0;
}

std::string_view reportValue_plain(const ReportDictionary& d, size_t row, int kind, std::string& scratch) {
  switch (kind) {
    case COLUMN_Level:
    case COLUMN_Weight:
    case COLUMN_LineStyle: {
      BracketSplit split;
      reportValue_splitBracket(exportRow_cellText(d, row, kind), split, d.data.quote);
      if (split.inner.empty()) {
        scratch = std::move(split.name);
      } else {
        scratch.clear();
        html_formatTo(scratch, text::kBracketForm, {split.name, split.inner});
      }
      return scratch;
    }
    default:
      return exportRow_cellText(d, row, kind);
  }
}

std::string reportValue_decode(const ReportDictionary& d, size_t row, int kind, bool layer) {
  if (kind == COLUMN_Colour) return decodeColour(d, row, layer);
  std::string scratch;
  return reportValue_html(reportValue_plain(d, row, kind, scratch));
}

void reportValue_textSize(std::string_view text, std::string& width, std::string& height,
                          char quote) {
  width.clear();
  height.clear();
  constexpr std::string_view kHeight = text::kTextHeight, kWidth = text::kTextWidth;
  if (const size_t x = text.find('x'); x != std::string_view::npos) {
    width = sizeSide(text.substr(0, x), quote);
    height = sizeSide(text.substr(x + 1), quote);
  } else if (const size_t h = text.find(kHeight); h != std::string_view::npos) {
    height = sizeSide(text.substr(h + kHeight.size()), quote);
  } else if (const size_t w = text.find(kWidth); w != std::string_view::npos) {
    width = sizeSide(text.substr(w + kWidth.size()), quote);
  }
}

void reportValue_trimZeros(std::string& text) {
  size_t start = text.size();
  while (start > 0 && (std::isdigit(static_cast<unsigned char>(text[start - 1])) ||
                       text[start - 1] == '.'))
    --start;
  if (text.find('.', start) == std::string::npos) return;
  while (text.size() > start && text.back() == '0') text.pop_back();
  if (text.size() > start && text.back() == '.') text.pop_back();
}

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
  size_t count = digits();
  if (i < text.size() && text[i] == '.') {
    number.push_back('.');
    ++i;
    count += digits();
  }
  double value = 0;
  if (count > 0) {
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
      size_t j = i + 1;
      if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
      if (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) {
        number.append(text.substr(i, j - i));
        i = j;
        digits();
      }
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
  const std::string& keyin = keyinOf(d, row);
  bool found = false;
  const std::string colour = afterKeyword(keyin, text::kFillColor, &found);
  if (found) return reportValue_html(colour);
  return keyin.find(text::kFillOn) != std::string::npos ? text::kFillYes : "";
}

std::string keyin_class(const ReportDictionary& d, size_t row) {
  bool found = false;
  const std::string value = afterKeyword(keyinOf(d, row), text::kClass, &found);
  return found ? text::kClassPrefix + reportValue_html(value) : std::string();
}

std::string keyin_libraryText(const ReportDictionary& d, size_t row) {
  const std::string& keyin = keyinOf(d, row);
  bool found = false;
  std::string value = afterKeyword(keyin, text::kLibraryRc, &found);
  if (!found) value = afterKeyword(keyin, text::kLibraryAttach);
  return value;
}

std::string keyin_scale(const ReportDictionary& d, size_t row) {
  const std::string& keyin = keyinOf(d, row);
  for (const char* keyword : text::kScaleKeywords) {
    bool found = false;
    std::string value = afterKeyword(keyin, keyword, &found);
    if (found) {
      reportValue_trimZeros(value);
      return reportValue_html(value);
    }
  }
  std::string out;
  for (const text::AxisScale& axis : text::kAxisScales) {
    bool found = false;
    std::string value = afterKeyword(keyin, axis.shortKeyword, &found);
    if (!found) value = afterKeyword(keyin, axis.keyword);
    if (!value.empty()) out += axis.label + value;
  }
  reportValue_trimZeros(out);
  return reportValue_html(out);
}

std::string keyin_cellExtra(const ReportDictionary& d, size_t row) {
  const std::string& keyin = keyinOf(d, row);
  bool found = false;
  const std::string cell = afterKeyword(keyin, text::kPlaceCell, &found);
  if (found) {
    const std::string place = text::kPlacePrefix + cell;
    return place.rfind(text::kPlaceIcon, 0) == 0 ? std::string() : reportValue_html(place);
  }
  for (const char* keyword : text::kTerminatorKeywords)
    if (keyin.find(keyword) != std::string::npos) return text::kPlaceTerminator;
  for (const char* keyword : text::kPatternKeywords)
    if (keyin.find(keyword) != std::string::npos) return text::kPlacePattern;
  return {};
}

bool keyin_dimPlain(const ReportDictionary& d, size_t row, const text::DimKeyword& k, std::string& value) {
  if (k.words) return false;
  bool found = false;
  value = dimValue(d, row, k, &found);
  if (k.trimmed) reportValue_trimZeros(value);
  return true;
}

std::string keyin_dimExtension(const ReportDictionary& d, size_t row, int item) {
  return dimReader(d, row, text::kDimExtension[item]);
}

std::string keyin_dimTerminator(const ReportDictionary& d, size_t row, int item) {
  return dimReader(d, row, text::kDimTerminator[item]);
}

std::string keyin_dimText(const ReportDictionary& d, size_t row, int item) {
  return dimReader(d, row, text::kDimText[item]);
}

}  // namespace dictasheet
