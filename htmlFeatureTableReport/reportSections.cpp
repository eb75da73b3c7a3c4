// reportSections: the feature-type tables of one dictionary and the cells table with its
// previews and symbol-library sections.
//
// The columns of every table come from the section tables of dictasheetTexts.h, which give each
// column its header label and the source and class of its cells; a header cell carries its
// column's class, so a column the style block hides goes with its label.
#include <algorithm>
#include <cstdio>
#include <deque>
#include <iterator>

#include "dictasheetTexts.h"
#include "report.h"
#include "reportValue.h"

namespace dictasheet {
namespace {

using text::SectionColumn;
using text::Source;

constexpr size_t kLibraryPathMax = 511;
constexpr size_t kLibraryNameMax = 99;
constexpr size_t kContentsPieceMax = 499;

// The formats every row fills, read once.
const PreparedFormat kDataRowStart{text::kDataRowStart}, kRowStart{text::kRowStart}, kRowEnd{text::kRowEnd},
    kDataCell{text::kDataCell}, kNestedCell{text::kNestedCell}, kNestedEnd{text::kNestedEnd},
    kHeaderCell{text::kHeaderCell}, kHeaderCellClass{text::kHeaderCellClass};

// The text of a cell whose value is plain text (escaped where it is put into the page): true
// with the text in plain (in scratch or the row's cell), false for a cell whose text is markup.
bool plainText(const ReportDictionary& d, size_t row, const SectionColumn& col, std::string& scratch,
               std::string_view& plain) {
  const char quote = d.data.quote;
  switch (col.source) {
    case Source::Decoded:
      if (col.arg == COLUMN_Colour) return false;
      plain = reportValue_plain(d, row, col.arg, scratch);
      return true;
    case Source::TextWidth:
    case Source::TextHeight: {
      std::string width, height;
      reportValue_textSize(exportRow_cellText(d, row, COLUMN_TextScale), width, height, quote);
      scratch = std::move(col.source == Source::TextWidth ? width : height);
      plain = scratch;
      return true;
    }
    case Source::Spacing:
      scratch = exportRow_cellText(d, row, COLUMN_LineSpacing);
      reportValue_trimZeros(scratch);
      plain = scratch;
      return true;
    case Source::CellName: plain = exportRow_cellText(d, row, COLUMN_CellName); return true;
    case Source::Library:
      scratch = keyin_libraryText(d, row);
      plain = scratch;
      return true;
    case Source::DimExtension:
    case Source::DimTerminator:
    case Source::DimText: {
      const text::DimKeyword* readers = col.source == Source::DimExtension    ? text::kDimExtension
                                        : col.source == Source::DimTerminator ? text::kDimTerminator
                                                                              : text::kDimText;
      if (!keyin_dimPlain(d, row, readers[col.arg], scratch)) return false;
      plain = scratch;
      return true;
    }
    default: return false;
  }
}

// The HTML of a cell whose value is markup (the cells plainText leaves).
std::string columnText(const ReportContext& c, const ReportDictionary& d, size_t row,
                       const SectionColumn& col) {
  switch (col.source) {
    case Source::Decoded: return reportValue_decode(d, row, col.arg, c.layerVocabulary);
    case Source::KeyinFill: return keyin_fill(d, row);
    case Source::KeyinClass: return keyin_class(d, row);
    case Source::ClassOrNbsp: {
      std::string s = keyin_class(d, row);
      return s.empty() ? std::string(text::kNbsp) : s;
    }
    case Source::KeyinScale: return keyin_scale(d, row);
    case Source::KeyinCellExtra: return keyin_cellExtra(d, row);
    case Source::DimExtension: return keyin_dimExtension(d, row, col.arg);
    case Source::DimTerminator: return keyin_dimTerminator(d, row, col.arg);
    case Source::DimText: return keyin_dimText(d, row, col.arg);
    case Source::Label: return col.levelLabel;
    case Source::BoldName:
      return html_format(text::kBoldName, {reportValue_decode(d, row, COLUMN_Name, false)});
    case Source::Empty: return {};
    case Source::Nested: return text::kNestedTable;
    case Source::TextWidth:
    case Source::TextHeight:
    case Source::Spacing:
    case Source::CellName:
    case Source::Library: break;  // plain text (plainText)
  }
  return {};
}

// Whether a row belongs to the section (or to the second one a table also shows; 0 for none).
bool inSection(const ExportRow& row, int section, int alsoSection) {
  return row.section == section || (alsoSection != 0 && row.section == alsoSection);
}

// Asks the memory for the line at p (the compiler drops __builtin_prefetch here).
inline void prefetchLine(const void* p) {
#if defined(__x86_64__) || defined(__i386__)
  asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(p)));
#else
  __builtin_prefetch(p);
#endif
}

// Asks the memory for a row's cells and the start of its text, which the page writers read
// next: the lines a typical row takes (a dozen cells, a few hundred characters).
void prefetchRow(const ExportData& data, const ExportRow& row) {
  if (row.cellCount == 0) return;
  const char* cells = reinterpret_cast<const char*>(data.cells.data() + row.firstCell);
  const char* text = data.text.data() + data.cells[row.firstCell].start;
  for (int line = 0; line < 3; ++line) prefetchLine(cells + 64 * line);
  for (int line = 0; line < 4; ++line) prefetchLine(text + 64 * line);
}

// Calls write(r) for each row of the section in order; while a row is written the next one's
// cells and text come into the cache (each table picks its rows out of the whole export, so
// its rows lie apart in memory and each would otherwise wait for the memory).
template <class Write>
void forRowsOf(const ExportData& data, int section, int alsoSection, Write write) {
  const size_t count = data.rows.size();
  size_t next = 0;
  auto seek = [&](size_t from) {
    while (from < count && !inSection(data.rows[from], section, alsoSection)) ++from;
    return from;
  };
  for (size_t r = seek(0); r < count; r = next) {
    next = seek(r + 1);
    if (next < count) prefetchRow(data, data.rows[next]);
    write(r);
  }
}

// The columns a vocabulary shows: the layer vocabulary leaves out the level-only ones.
bool shown(const ReportContext& c, const SectionColumn& col, bool header) {
  return !(c.layerVocabulary && (col.levelOnly || (header && col.headerLevelOnly)));
}

// The header cells of the columns, straight into the page (as htmlRow_writeHeader writes them).
void putHeaderCells(ReportContext& c, const SectionColumn* cols, int n) {
  for (int i = 0; i < n; ++i) {
    const SectionColumn& col = cols[i];
    if (!shown(c, col, true)) continue;
    const char* label = c.layerVocabulary ? col.layerLabel : col.levelLabel;
    if (col.cssClass[0])
      c.page.put(kHeaderCellClass, {col.cssClass, label});
    else
      c.page.put(kHeaderCell, {label});
  }
}

void putHeader(ReportContext& c, const SectionColumn* cols, int n) {
  c.page.put(kRowStart);
  putHeaderCells(c, cols, n);
  c.page.put(kRowEnd);
}

// The data cells of one row, each formatted straight into the page as its text is made. A last
// column that opens a nested table leaves its cell and row open (closeNested ends them).
void putCells(ReportContext& c, const ReportDictionary& d, size_t r, const SectionColumn* cols, int n) {
  std::string scratch;  // the plain texts made for the row's cells, one buffer for all
  for (int i = 0; i < n; ++i) {
    const SectionColumn& col = cols[i];
    if (!shown(c, col, false)) continue;
    const PreparedFormat& cell = i + 1 == n && col.source == Source::Nested ? kNestedCell : kDataCell;
    std::string_view plain;
    if (plainText(d, r, col, scratch, plain))
      c.page.putPlainLast(cell, {col.cssClass}, plain);
    else
      c.page.put(cell, {col.cssClass, columnText(c, d, r, col)});
  }
}

// A whole data row of the columns.
void putDataRow(ReportContext& c, const ReportDictionary& d, size_t r, const SectionColumn* cols, int n) {
  c.page.put(kDataRowStart);
  putCells(c, d, r, cols, n);
  if (cols[n - 1].source != Source::Nested) c.page.put(kRowEnd);
}

void writePlain(ReportContext& c, const ReportDictionary& d, const text::PlainSection& s) {
  htmlTable_writeHeading(c.page, s.title);
  putHeader(c, s.columns, s.columnCount);
  forRowsOf(d.data, s.section, s.alsoSection, [&](size_t r) { putDataRow(c, d, r, s.columns, s.columnCount); });
  htmlTable_close(c.page);
}

// Ends a nested table and the cell and row that hold it.
void closeNested(ReportContext& c) {
  htmlTable_close(c.page);
  c.page.put(kNestedEnd);
}

// header is the step's table header as the page holds it (for a Table step).
void writeStep(ReportContext& c, const ReportDictionary& d, size_t r, const text::BlockStep& s,
               const std::string& header) {
  switch (s.step) {
    case text::Step::Close: closeNested(c); return;
    case text::Step::Table:
      c.page.appendPageBytes(header);
      [[fallthrough]];
    case text::Step::Row:
      // The row that opens a nested table keeps its last cell open (closeNested ends it).
      putDataRow(c, d, r, s.columns, s.columnCount);
      return;
  }
}

// The header row of a step's table as the page holds it; empty for other steps.
std::string headerOf(const ReportContext& c, const text::BlockStep& s) {
  if (s.step != text::Step::Table) return {};
  HtmlPage scratch;
  ReportContext scratchContext(scratch, c.dictionaries, c.layerVocabulary, c.picturesOn, c.imageFolder,
                               c.pageFolder);
  putHeader(scratchContext, s.columns, s.columnCount);
  return scratch.bytes();
}

void writeBlocks(ReportContext& c, const ReportDictionary& d, const char* title, int section,
                 const text::BlockStep& textStep) {
  htmlTable_writeHeading(c.page, title);
  putHeader(c, text::kBlockHeader, text::countOf(text::kBlockHeader));
  // The nested tables' headers are the same for every feature: made once, copied for each.
  constexpr size_t kSteps = std::size(text::kBlockStart);
  std::string headers[kSteps];
  for (size_t i = 0; i < kSteps; ++i) headers[i] = headerOf(c, text::kBlockStart[i]);
  const std::string textHeader = headerOf(c, textStep);
  forRowsOf(d.data, section, 0, [&](size_t r) {
    for (size_t i = 0; i < kSteps; ++i) writeStep(c, d, r, text::kBlockStart[i], headers[i]);
    writeStep(c, d, r, textStep, textHeader);
    closeNested(c);
  });
  htmlTable_close(c.page);
}

// A folder path that does not start at a root or a drive.
bool isRelative(const std::string& path) {
  if (path.empty()) return true;
  if (path[0] == '\\' || path[0] == '/') return false;
  return !(path.size() >= 2 && path[1] == ':');
}

struct LibraryEntry {
  std::string path;
  std::string fileName;
};
using SymbolLibraryQueue = std::deque<LibraryEntry>;

void writeLibrary(ReportContext& c, const LibraryEntry& e) {
  const std::string name = reportValue_html(e.fileName);
  c.page.put(text::kLibraryAnchor, {name});
  htmlTable_writeHeading(c.page, html_format(text::kLibraryTitle, {name}));
  htmlTable_writeHeading(c.page, reportValue_html(e.path));
  // The page's folder is put in front of a relative image folder only.
  std::string contents = (isRelative(c.imageFolder) ? c.pageFolder : std::string()) +
                         c.imageFolder + e.fileName + text::kContentsFile;
  std::replace(contents.begin(), contents.end(), '\\', '/');
  std::FILE* f = std::fopen(contents.c_str(), "rb");
  if (!f) return;
  HtmlRow row;
  for (const char* label : text::kLibraryColumns) row.add(label);
  htmlRow_writeHeader(c.page, row);
  const std::string folder = reportValue_html(c.imageFolder + e.fileName + "\\");
  char piece[kContentsPieceMax + 1];
  bool heading = true;
  while (std::fgets(piece, sizeof piece, f)) {
    if (heading) {
      heading = false;
      continue;
    }
    std::string line(piece);
    line = line.substr(0, line.find_first_of("\r\n"));
    std::vector<std::string> fields;
    for (size_t at = 0; at <= line.size() && fields.size() < 3;) {
      const size_t comma = std::min(line.find(',', at), line.size());
      if (comma > at) fields.push_back(line.substr(at, comma - at));
      at = comma + 1;
    }
    if (fields.empty()) continue;
    fields.resize(3);
    const std::string picture = reportValue_html(fields[2]);
    row.add(reportValue_html(fields[0]), text::kLibraryNameClass);
    row.add(reportValue_html(fields[1]), text::kLibraryDescClass);
    row.add(picture.empty() ? std::string()
                            : html_format(text::kContentsPicture, {folder, picture, folder, picture}),
            text::kPictureClass);
    htmlRow_writeData(c.page, row);
  }
  htmlTable_close(c.page);
  std::fclose(f);
}

}  // namespace

std::string report_libraryFileName(const std::string& libraryPath) {
  const size_t slash = libraryPath.find_last_of("\\/:");
  std::string name = slash == std::string::npos ? libraryPath : libraryPath.substr(slash + 1);
  name = name.substr(0, name.rfind('.'));
  if (name.size() > kLibraryNameMax) name.resize(kLibraryNameMax);
  return name;
}

void report_writeLinear(ReportContext& c, const ReportDictionary& d) {
  writePlain(c, d, text::kLinearSection);
}
void report_writeAnnotation(ReportContext& c, const ReportDictionary& d) {
  writePlain(c, d, text::kAnnotationSection);
}
void report_writeSolids(ReportContext& c, const ReportDictionary& d) {
  writePlain(c, d, text::kSolidsSection);
}
void report_writeHatching(ReportContext& c, const ReportDictionary& d) {
  writePlain(c, d, text::kHatchingSection);
}
void report_writeDimensions(ReportContext& c, const ReportDictionary& d) {
  writeBlocks(c, d, text::kDimensionsTitle, SECTION_Dimensions, text::kDimensionsText);
}
void report_writeLeaders(ReportContext& c, const ReportDictionary& d) {
  writeBlocks(c, d, text::kLeadersTitle, SECTION_Leaders, text::kLeadersText);
}

void report_writeCells(ReportContext& c, const ReportDictionary& d) {
  htmlTable_writeHeading(c.page, c.layerVocabulary ? text::kCellsTitleLayer : text::kCellsTitleLevel);
  c.page.put(kRowStart);
  if (c.picturesOn)
    c.page.put(text::kHeaderCellWidth, {std::to_string(text::kPreviewWidth), text::kPictureClass, text::kPreviewLabel});
  putHeaderCells(c, &text::kCellsFeature, 1);
  putHeaderCells(c, text::kCellsColumns, text::countOf(text::kCellsColumns));
  c.page.put(kRowEnd);
  const std::string folder = reportValue_html(c.imageFolder);
  std::string scratch;  // the picture and link cells, one buffer for every row
  SymbolLibraryQueue queue;
  forRowsOf(d.data, SECTION_Cells, 0, [&](size_t r) {
    std::string library = keyin_libraryText(d, r);
    if (library.size() > kLibraryPathMax) library.resize(kLibraryPathMax);
    const std::string& cellName = exportRow_cellText(d, r, COLUMN_CellName);
    const std::string fileName = report_libraryFileName(library);
    const std::string file = reportValue_html(fileName), cell = reportValue_html(cellName);
    const bool libraryRow = !library.empty() && cellName.empty();
    c.page.put(kDataRowStart);
    if (c.picturesOn) {
      std::string& picture = scratch;
      picture.clear();
      if (libraryRow)
        html_formatTo(picture, text::kLibraryPicture, {file, file, folder});
      else if (!fileName.empty())
        html_formatTo(picture, text::kCellPictureInLibrary, {folder, file, cell, folder, file, cell});
      else
        html_formatTo(picture, text::kCellPicture, {folder, cell, folder, cell});
      c.page.put(kDataCell, {text::kPictureClass, picture});
      if (libraryRow) {
        scratch.clear();
        html_formatTo(scratch, text::kLibraryLink, {file, file, file});
        c.page.put(kDataCell, {text::kCellsFeature.cssClass, scratch});
      }
    }
    if (!(libraryRow && c.picturesOn)) putCells(c, d, r, &text::kCellsFeature, 1);
    putCells(c, d, r, text::kCellsColumns, text::countOf(text::kCellsColumns));
    c.page.put(kRowEnd);
    if (libraryRow && c.picturesOn) queue.push_back({library, fileName});
  });
  htmlTable_close(c.page);
  if (!c.picturesOn) return;
  for (; !queue.empty(); queue.pop_front())
    if (!queue.front().fileName.empty()) writeLibrary(c, queue.front());
}

}  // namespace dictasheet
