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
    kHeaderCell{text::kHeaderCell}, kHeaderCellClass{text::kHeaderCellClass}, kTableEnd{text::kTableEnd};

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

// The page text of a feature read once: the fixed texts (row and cell starts and ends, labels,
// nested table headers and ends) with the columns whose values come from the feature between
// them. Writing a feature then appends one fixed text per value and the value, made straight
// into the page.
struct RowPlan {
  struct Column {
    const SectionColumn* column;
    std::string before;  // the fixed text before the column's value
  };
  std::vector<Column> columns;
  std::string end;  // the fixed text after the last value (so far, while the plan is made)

  void addText(std::string_view fixed) { end += fixed; }
  void addColumn(const SectionColumn& col) {
    std::string_view fixed;
    if (reportValue_fixedColumn(col, fixed)) {
      end += fixed;
      return;
    }
    columns.push_back({&col, std::move(end)});
    end.clear();
  }

  // The shown columns' cells of a data row after start (a row start, or nothing when the row
  // goes on), and the row's end when rowEnd. A last column that opens a nested table leaves
  // its cell and row open (the block's Close step ends them).
  void addCells(const ReportContext& c, const SectionColumn* cols, int n, std::string_view start,
                bool rowEnd) {
    addText(start);
    for (int i = 0; i < n; ++i) {
      const SectionColumn& col = cols[i];
      if (!shown(c, col, false)) continue;
      const PreparedFormat& cell = i + 1 == n && col.source == Source::Nested ? kNestedCell : kDataCell;
      addText(cell.run(0));
      addText(col.cssClass);
      addText(cell.run(1));
      addColumn(col);
      addText(cell.run(2));
    }
    if (rowEnd && cols[n - 1].source != Source::Nested) addText(kRowEnd.run(0));
  }
  void addDataRow(const ReportContext& c, const SectionColumn* cols, int n) {
    addCells(c, cols, n, kDataRowStart.run(0), true);
  }

  void put(ReportContext& c, const ReportDictionary& d, size_t r) const {
    const HtmlOut out = c.page.out();
    for (const Column& column : columns) {
      out.markup(column.before);
      reportValue_writeColumn(out, d, r, *column.column, c.layerVocabulary);
    }
    out.markup(end);
  }
};

void writePlain(ReportContext& c, const ReportDictionary& d, const text::PlainSection& s) {
  htmlTable_writeHeading(c.page, s.title);
  putHeader(c, s.columns, s.columnCount);
  RowPlan plan;
  plan.addDataRow(c, s.columns, s.columnCount);
  forRowsOf(d.data, s.section, s.alsoSection, [&](size_t r) { plan.put(c, d, r); });
  htmlTable_close(c.page);
}

// A block's steps as one plan: a Table step's header row as the page holds it and its data
// row, a Row step's data row, a Close step the end of a nested table and of the cell and row
// that hold it (as the block itself ends).
void addStep(RowPlan& plan, const ReportContext& c, const text::BlockStep& s) {
  switch (s.step) {
    case text::Step::Close:
      plan.addText(kTableEnd.run(0));
      plan.addText(kNestedEnd.run(0));
      return;
    case text::Step::Table: {
      HtmlPage header;
      ReportContext headerContext(header, c.dictionaries, c.layerVocabulary, c.picturesOn, c.imageFolder,
                                  c.pageFolder);
      putHeader(headerContext, s.columns, s.columnCount);
      plan.addText(header.bytes());
      plan.addDataRow(c, s.columns, s.columnCount);
      return;
    }
    case text::Step::Row: plan.addDataRow(c, s.columns, s.columnCount); return;
  }
}

void writeBlocks(ReportContext& c, const ReportDictionary& d, const char* title, int section,
                 const text::BlockStep& textStep) {
  htmlTable_writeHeading(c.page, title);
  putHeader(c, text::kBlockHeader, text::countOf(text::kBlockHeader));
  // The block is the same for every feature but for its values: planned once.
  RowPlan block;
  for (const text::BlockStep& s : text::kBlockStart) addStep(block, c, s);
  addStep(block, c, textStep);
  addStep(block, c, {text::Step::Close, nullptr, 0});
  forRowsOf(d.data, section, 0, [&](size_t r) { block.put(c, d, r); });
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
  RowPlan feature, columns;
  feature.addCells(c, &text::kCellsFeature, 1, {}, false);
  columns.addCells(c, text::kCellsColumns, text::countOf(text::kCellsColumns), {}, true);
  SymbolLibraryQueue queue;
  forRowsOf(d.data, SECTION_Cells, 0, [&](size_t r) {
    c.page.put(kDataRowStart);
    // The library and the pictures are looked for only for a page that shows pictures.
    bool libraryRow = false;
    if (c.picturesOn) {
      std::string library = keyin_libraryText(d, r);
      if (library.size() > kLibraryPathMax) library.resize(kLibraryPathMax);
      const std::string_view cellName = exportRow_cellText(d, r, COLUMN_CellName);
      const std::string fileName = report_libraryFileName(library);
      const std::string file = reportValue_html(fileName), cell = reportValue_html(cellName);
      libraryRow = !library.empty() && cellName.empty();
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
        queue.push_back({library, fileName});
      }
    }
    if (!libraryRow) feature.put(c, d, r);
    columns.put(c, d, r);
  });
  htmlTable_close(c.page);
  if (!c.picturesOn) return;
  for (; !queue.empty(); queue.pop_front())
    if (!queue.front().fileName.empty()) writeLibrary(c, queue.front());
}

}  // namespace dictasheet
