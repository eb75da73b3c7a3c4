// htmlTable: the page buffer and the table and row writers.
#include "htmlTable.h"

#include "dictasheetTexts.h"

namespace dictasheet {

std::string html_format(const char* format, std::initializer_list<std::string_view> args) {
  std::string out;
  out.reserve(64);
  auto arg = args.begin();
  for (const char* p = format; *p; ++p) {
    if (p[0] == '%' && (p[1] == 's' || p[1] == 'd')) {
      if (arg != args.end()) out.append(*arg++);
      ++p;
    } else if (p[0] == '%' && p[1] == '%') {
      out.push_back('%');
      ++p;
    } else {
      out.push_back(*p);
    }
  }
  return out;
}

void HtmlPage::write(std::string_view text) {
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

void htmlTable_close(HtmlPage& page) { page.put(text::kTableEnd); }

void report_writeDictionaryTable(HtmlPage& page, std::string_view name,
                                 std::string_view description, std::string_view version) {
  page.put(text::kDictTable);
  page.put(text::kDictName, {name});
  page.put(text::kDictDesc, {description});
  if (!version.empty() && version != text::kVersionNotSet) page.put(text::kDictVersion, {version});
  page.put(text::kTableEnd);
}

}  // namespace dictasheet
