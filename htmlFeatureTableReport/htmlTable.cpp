// htmlTable: the page buffer and the table and row writers.
#include "htmlTable.h"

#include <cstring>

#include "dictasheetTexts.h"

namespace dictasheet {

std::string html_format(const char* format, std::initializer_list<std::string_view> args) {
  std::string out;
  html_formatTo(out, format, args);
  return out;
}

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
  const char* run = format;
  for (const char* p = format;; ++p) {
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
      run = ++p + 1;
    } else if (p[1] == '%') {
      bytes_.push_back('%');
      run = ++p + 1;
    } else {
      run = p;  // a lone '%' stays as it is
    }
  }
}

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
  size_t begin = 0;
  for (size_t end : ends) {
    runs_.emplace_back(literals_.data() + begin, end - begin);
    begin = end;
  }
}

void PreparedFormat::fillPlain(HtmlOut out, std::initializer_list<std::string_view> plainArgs) const {
  auto arg = plainArgs.begin();
  out.markup(runs_.front());
  for (size_t i = 1; i < runs_.size(); ++i) {
    if (arg != plainArgs.end()) out.plain(*arg++);
    out.markup(runs_[i]);
  }
}

void HtmlPage::put(const PreparedFormat& format, std::initializer_list<std::string_view> args) {
  putPrepared(format, args, nullptr);
}

void HtmlPage::putPrepared(const PreparedFormat& format, std::initializer_list<std::string_view> args,
                           const std::string_view* plainLast) {
  auto arg = args.begin();
  bytes_.append(format.runs_.front());
  for (size_t i = 1; i < format.runs_.size(); ++i) {
    if (arg != args.end())
      write(*arg++);
    else if (plainLast && i == args.size() + 1)
      writeEscaped(*plainLast);
    bytes_.append(format.runs_[i]);
  }
}
void HtmlPage::putPlainLast(const PreparedFormat& format, std::initializer_list<std::string_view> args,
                            std::string_view plainLast) {
  putPrepared(format, args, &plainLast);
}

namespace {

// The references html_escapeTo writes, by character (0: the character itself).
struct EscapeTable {
  unsigned char index[256] = {};
  std::string_view replacements[7] = {{}, "&amp;", "&lt;", "&gt;", "&quot;", "&#39;", "\r\n"};
  constexpr EscapeTable() {
    index['&'] = 1;
    index['<'] = 2;
    index['>'] = 3;
    index['"'] = 4;
    index['\''] = 5;
    index['\n'] = 6;
  }
};
constexpr EscapeTable kEscapes;

}  // namespace

void html_escapeTo(std::string& out, std::string_view text, bool lineEnds) {
  const unsigned lineFeed = lineEnds ? 7 : 6;  // the indexes that are replaced are below it
  size_t run = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned index = kEscapes.index[static_cast<unsigned char>(text[i])];
    if (index == 0 || index >= lineFeed) continue;
    out.append(text.data() + run, i - run);
    out.append(kEscapes.replacements[index]);
    run = i + 1;
  }
  out.append(text.data() + run, text.size() - run);
}

void HtmlPage::writeEscaped(std::string_view text) { html_escapeTo(bytes_, text, true); }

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

void htmlRow_writeData(HtmlPage& page, HtmlRow& row) {
  page.put(text::kDataRowStart);
  for (const HtmlCell& c : row.cells) page.put(text::kDataCell, {c.cssClass, c.text});
  page.put(text::kRowEnd);
  row.cells.clear();
}

void htmlTable_close(HtmlPage& page) {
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
