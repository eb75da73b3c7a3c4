// htmlTable: the page Dictasheet writes and the table and row writers every section uses.
//
// The page is built in memory as a text-mode file would hold it (each line feed written as
// carriage return and line feed) and saved whole, so a failed run never leaves half a page.
// Texts given to the writers are HTML already (see reportValue_html).
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace dictasheet {

// Fills a format of the text table: each "%s" or "%d" takes the next argument as it stands, and
// "%%" is one "%".
std::string html_format(const char* format, std::initializer_list<std::string_view> args);
void html_formatTo(std::string& out, const char* format,
                   std::initializer_list<std::string_view> args);
// Appends text with & < > " and ' written as character references; with lineEnds each "\n" as
// "\r\n" too (as the page holds it).
void html_escapeTo(std::string& out, std::string_view text, bool lineEnds);

// Where a writer puts HTML: fixed markup (texts of the text table without line feeds) as it is,
// plain values escaped; into a page (a value's "\n" as "\r\n", as the page holds it) or into a
// string (as reportValue_html gives it).
struct HtmlOut {
  std::string& bytes;
  bool lineEnds = false;
  void markup(std::string_view text) const { bytes.append(text); }
  void plain(std::string_view text) const {
    if (!text.empty()) html_escapeTo(bytes, text, lineEnds);
  }
};

// A format of the text table read once into its literal runs (each "\n" already "\r\n") with a
// placeholder between two runs, for the writers that fill the same format for every row:
// HtmlPage::put then only appends.
class PreparedFormat {
 public:
  explicit PreparedFormat(const char* format);
  PreparedFormat(const PreparedFormat&) = delete;  // the runs point into literals_
  PreparedFormat& operator=(const PreparedFormat&) = delete;
  // The literal run before placeholder i (i == placeholders(): the run after the last one).
  std::string_view run(size_t i) const { return runs_[i]; }
  size_t placeholders() const { return runs_.size() - 1; }
  // The format with each placeholder taking the next argument as plain text (escaped), for a
  // format without line feeds (its runs are written as they are).
  void fillPlain(HtmlOut out, std::initializer_list<std::string_view> plainArgs) const;

 private:
  friend class HtmlPage;
  std::string literals_;               // the runs, one after another
  std::vector<std::string_view> runs_;  // into literals_
};

class HtmlPage {
 public:
  // Appends text, each "\n" as "\r\n".
  void write(std::string_view text);
  void put(const char* format, std::initializer_list<std::string_view> args = {});
  // As put with the format the prepared one was read from.
  void put(const PreparedFormat& format, std::initializer_list<std::string_view> args = {});
  const std::string& bytes() const { return bytes_; }
  // The page as the writers of HTML see it: plain text written through it is escaped straight
  // into the page, as write() appends reportValue_html(text), with no escaped copy made first.
  HtmlOut out() { return {bytes_, true}; }
  void reserve(size_t bytes) { bytes_.reserve(bytes); }

 private:
  std::string bytes_;
};

// A cell's class is one of the fixed class names of the text table, so the cell keeps a view
// of it; its text is its own.
struct HtmlCell {
  std::string text;
  std::string_view cssClass;
  int width = 0;
};

// An ordered list of cells, written once as a header or a data row, then emptied.
struct HtmlRow {
  std::vector<HtmlCell> cells;
  void add(std::string text, std::string_view cssClass = {}, int width = 0) {
    cells.push_back({std::move(text), cssClass, width});
  }
};

void htmlTable_writeHeading(HtmlPage& page, std::string_view text);
void htmlRow_writeHeader(HtmlPage& page, HtmlRow& row);
void htmlRow_writeData(HtmlPage& page, HtmlRow& row);
void htmlTable_close(HtmlPage& page);
// The dictionary title table; the version row only for a version that is given and not "not set".
void report_writeDictionaryTable(HtmlPage& page, std::string_view name,
                                 std::string_view description, std::string_view version);

}  // namespace dictasheet
