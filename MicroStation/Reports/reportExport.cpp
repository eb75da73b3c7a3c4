/*
 * Turns report tables into files by reading each into a Table and then rendering that Table, so
 * the writers need not know where rows came from. reportFile_exportReports walks the report kinds
 * and hands each table to reportFile_exportReportTable, which settles paths and query, then
 * reportFile_writeReportFiles reads the rows once for both text and CSV; XML output bypasses Table
 * and is copied from the table's document. The Excel export collects one Table per sheet in a
 * ReportWorkbook and writes them together at the end. gSettings.dialog.report.iType picks the
 * source: 0 is the report database, 1 the native XML documents, and Excel needs 0. For the
 * per-table files an empty path means that output is not wanted.
 */
#include "MicroStation/Reports/reportExport.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/disciplineFileReport.h"
#include "MicroStation/Reports/report.h"
#include "MicroStation/Reports/reportJob.h"
#include "MicroStation/Reports/reportTables.h"
#include "MicroStation/Reports/reportText.h"
#include "MicroStation/Reports/reportTexts.h"
#include "MicroStation/Reports/reportXml.h"
#include "errorMsg/errorMsg.h"
#include "host/dialog/FileDialog.h"
#include "host/dialog/MessageBox.h"
#include "host/input/InputQueue.h"
#include "platform/dyn/rt_xlsxwriter.h"
#include "platform/rt_convert.h"
#include "platform/rt_format.h"
#include "platform/rt_guard.h"
#include "platform/rt_number.h"
#include "qvConfig/qvConfig.h"
#include "qvDB/qvDB.h"
#include "qvDialog/qvDialogMsgBox.h"
#include "qvStatus/qvStatus.h"
#include "qvXML/qvXMLTools.h"

namespace {

namespace T = reportTexts;
namespace fs = std::filesystem;

constexpr uint64_t kStartProgramCommand = 0x0307000000000000ull;  // the plug-in's start-program command
using reportExport::Table;

// A plain decimal number, as a database writes one: the whole text, no blanks, finite.
bool isNumber(const std::string& v) {
  // The empty test must come first, since front() and back() are undefined on an empty string. The
  // blank tests keep a value such as " 12" as text, and isfinite rejects infinities and NaN that a
  // parser may accept.
  double d = 0;
  return !v.empty() && v.front() != ' ' && v.back() != ' ' && rt::parseDouble(v, d) && std::isfinite(d);
}

// ODBC SQL types whose values are numbers.
bool isNumericType(int16_t type) {
  // NUMERIC, DECIMAL, INTEGER, SMALLINT, FLOAT, REAL, DOUBLE, BIGINT and TINYINT in ODBC
  // numbering. Type 0, which readQuery stores when the database gives no types, falls to default,
  // so such a column is treated as text.
  switch (type) {
    case 2: case 3: case 4: case 5: case 6: case 7: case 8: case -5: case -6: return true;
    default: return false;
  }
}

// ODBC SQL types of binary floating-point numbers (FLOAT, REAL, DOUBLE).
bool isFloatType(int16_t type) { return type == 6 || type == 7 || type == 8; }

// A floating-point value in the one decimal form the report store writes ("1.0" whether the
// database gave "1", "1.0" or "1.000000"), so the exports of either store print the same text.
std::u16string decimalForm(const std::u16string& v) {
  // isNumber keeps its parsed value to itself, so the text is parsed again here. Text that is not
  // a plain number, an empty value included, comes back unchanged.
  double d = 0;
  const std::string text = rt::toUtf8(v);
  return isNumber(text) && rt::parseDouble(text, d) ? rt::fromUtf8(rt::formatDecimal(d)) : v;
}

// A leading tab is not in this set: it earns an apostrophe from quote but no enclosing double
// quotes.
bool needsQuotes(const std::string& v) { return v.find_first_of(",\"\r\n") != std::string::npos; }

// A value a spreadsheet would take as a formula (= + - @, a tab or carriage return first) is
// written with an apostrophe in front, unless it is a plain number.
bool readsAsFormula(const std::string& v) {
  // The number test keeps negative amounts usable: "-5" goes out as it is, while "-5+A1" gets the
  // apostrophe.
  return !v.empty() && std::string_view("=+-@\t\r").find(v.front()) != std::string_view::npos && !isNumber(v);
}

std::string quote(std::string v) {
  // The apostrophe goes in before the quoting, so that it ends up inside the double quotes as part
  // of the value: =A1,"x" becomes "'=A1,""x""". Added afterwards, it would stand before the
  // opening quote and break the field.
  if (readsAsFormula(v)) v.insert(0, 1, '\'');
  if (!needsQuotes(v)) return v;
  std::string out = "\"";
  for (char c : v) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

// A value on one line of the text file: control characters (a line break, NUL, ...) are shown
// as their control pictures (U+2400 + code, U+2421 for DEL), so no row is split or hides bytes.
std::string oneLine(const std::string& v) {
  std::string out;
  for (const char c : v) {
    // The unsigned cast matters where char is signed: bytes of 0x80 and above would be negative
    // and fall below 0x20. With it, multi-byte UTF-8 characters pass through whole.
    const unsigned char b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b != 0x7F) {
      out += c;
      continue;
    }
    // Encodes the picture as three UTF-8 bytes, which suits every value possible here (U+2400 to
    // U+241F, and U+2421). A line feed, 0x0A, gives U+240A and is written as E2 90 8A.
    const unsigned picture = b == 0x7F ? 0x2421 : 0x2400 + b;
    out += char(0xE0 | (picture >> 12));
    out += char(0x80 | ((picture >> 6) & 0x3F));
    out += char(0x80 | (picture & 0x3F));
  }
  return out;
}

// Characters, not bytes, make a text column's width.
size_t widthOf(const std::string& v) {
  size_t n = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx and are not counted, so a two-byte "é" adds 1,
  // as does a three-byte control picture.
  for (const char c : v) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

// Reads the rows of a table's XML report document. 0; 32768 when the file is missing.
int readDocument(Table& table, const std::u16string& path, XmlDomRef* keep) {
  // The column names come from the document first and serve as the template by which each row node
  // is read. They are already in the table if loading the document then fails. No column types are
  // set on this path, so table.types stays empty.
  MS_sqlda templ{};
  if (reportXml_buildTemplateSqlDataFromColumnNames(&templ, path.c_str()) != 0) return qv::kError;
  for (int i = 0; i < templ.numColumns; ++i) table.columns.push_back(templ.name[i] ? templ.name[i] : u"");
  XmlDomRef dom = nullptr;
  XmlNodeRef root = nullptr;
  if (reportXml::loadDocument(path.c_str(), &dom, &root) != 0) {
    qvXMLTools_freeSQLDataT(&templ);
    return qv::kError;
  }
  // A document without an AllRows node is not an error: the table keeps its columns, has no rows,
  // and the result is 0.
  if (XmlNodeRef all = reportXml::childByName(root, u"AllRows")) {
    XmlNodeListRef children = nullptr;
    if (mdlXMLDomNode_getChildNodes(&children, all) == 0 && children) {
      XmlNodeRef current = nullptr;
      mdlXMLDomNodeList_getNextChild(&current, children);
      while (current) {
        MS_sqlda row{};
        // The loop has no step of its own: only this call, which gets the address of current and
        // the node list, can move on to the next row or set current to null. It must therefore run
        // once on every pass. A row that cannot be read is left out of the table.
        if (qvXMLTools_fillSQLDataFromNode(&row, &templ, &current, children) == 0) {
          std::vector<std::u16string> values;
          for (int i = 0; i < row.numColumns; ++i) values.push_back(row.value[i] ? row.value[i] : u"");
          table.rows.push_back(std::move(values));
        }
        qvXMLTools_freeSQLDataT(&row);
      }
      mdlXMLDomNodeList_free(children);
    }
    mdlXMLDomNode_free(all);
  }
  mdlXMLDomNode_free(root);
  // With keep the document passes to the caller, who must free it; otherwise it is freed here. The
  // root node is released in both cases.
  if (keep)
    *keep = dom;
  else
    mdlXMLDom_free(dom);
  qvXMLTools_freeSQLDataT(&templ);
  return 0;
}

bool writeFile(const std::u16string& path, const std::string& text) {
  const std::string os = rt::osPath(path);
  // The text goes to a temporary file in the same folder, so the rename stays on one volume and an
  // existing report keeps its old content until the new text is complete.
  const std::string tmp = os + ".tmp";
  {
    // The inner block closes the stream before the rename; Windows does not normally rename a file
    // that is still open. Binary mode keeps "\n" from being turned into "\r\n".
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) {
      // A warning, so that a batch run tells it on the host's error stream too.
      errorMsg_logMessageV(DIALOGID_MsgBox, MessageBoxIconType_Warning, true, T::kTempOverwrite,
                           rt::fromUtf8(tmp).c_str());
      return false;
    }
    out << text;
    if (!out.flush()) return false;
  }
  std::error_code ec;
  fs::rename(tmp, os, ec);
  if (ec) fs::remove(tmp, ec);
  return !ec;
}

// The XML report document of a table (database storage: the temporary copy beside the table).
std::u16string documentPath(WCharCP table) {
  WChar path[256] = {};
  // A name that cannot be built gives an empty path, which the XML copy tests for before it loads
  // anything.
  if (disciplineFile_buildReportFileName(path, table, u"xml", gSettings.dialog.report.iType == 0) != 0) return {};
  return path;
}

std::u16string expandedDir(const char* dir) {
  if (!dir || !*dir) return {};
  WChar out[1024] = {};
  const std::u16string in = rt::fromUtf8(dir);
  // If the configuration cannot expand the text, or expands it to nothing, the folder is used as
  // it was entered. A null or empty setting gives an empty folder, which switches that output off
  // for the table files.
  if (qvConfig_getSingleExpandedPath(out, in.c_str()) != 0 || !out[0]) return in;
  return out;
}

std::u16string joinPath(const std::u16string& dir, const std::u16string& name) {
  if (dir.empty()) return {};
  const char16_t last = dir.back();
  // Both separators are accepted as an ending, so "out/" and "out" with "a.csv" both give
  // "out/a.csv".
  return dir + (last == u'/' || last == u'\\' ? u"" : u"/") + name;
}

}  // namespace

namespace reportExport {

QV_EXPORT std::string csvText(const Table& table, bool columnNames) {
  std::string out;
  auto line = [&](const std::vector<std::u16string>& values) {
    // Each row is written with as many fields as it holds; short rows are not padded to the number
    // of columns. Line breaks inside a value are kept, since quote encloses them.
    for (size_t i = 0; i < values.size(); ++i) out += (i ? "," : "") + quote(rt::toUtf8(values[i]));
    out += "\n";
  };
  if (columnNames) line(table.columns);
  for (const auto& row : table.rows) line(row);
  return out;
}

QV_EXPORT std::string fixedWidthText(const Table& table, bool columnNames) {
  const size_t n = table.columns.size();
  // Every column is at least 8 characters wide, even when its name and values are shorter.
  std::vector<size_t> widths(n, 8);
  // A value with a comma reserves two extra characters: "Smith, John" has 11 and asks for a width
  // of 13. Only the column width grows; the value itself is written without additions. Column
  // names are measured without this extra.
  auto length = [](const std::string& v) { return widthOf(v) + (v.find(',') != std::string::npos ? 2 : 0); };
  // Measuring and writing both go through cell, so widths are taken from the text that is really
  // printed, control pictures included.
  auto cell = [](const std::u16string& v) { return oneLine(rt::toUtf8(v)); };
  for (size_t i = 0; i < n; ++i) widths[i] = std::max(widths[i], widthOf(cell(table.columns[i])));
  for (const auto& row : table.rows)
    for (size_t i = 0; i < row.size() && i < n; ++i) widths[i] = std::max(widths[i], length(cell(row[i])));
  std::string out;
  auto field = [&](const std::string& v, size_t width, bool right) {
    const size_t used = widthOf(v);
    // Both sizes are unsigned, so the comparison prevents a wrap to a huge padding if a value were
    // ever wider than its column.
    const std::string pad(width > used ? width - used : 0, ' ');
    out += right ? pad + v : v + pad;
    out += "    ";
  };
  if (columnNames) {
    size_t total = 0;
    // The 4 matches the four blanks that field puts after each value, the last one included.
    // Widths of 8 and 13 give a rule of 8 + 4 + 13 + 4 = 29 dashes. Change both places together.
    for (size_t i = 0; i < n; ++i) field(cell(table.columns[i]), widths[i], false), total += widths[i] + 4;
    out += "\n" + std::string(total, '-') + "\n";
  }
  for (const auto& row : table.rows) {
    // An empty row leaves no line here, whereas csvText writes a blank one for it.
    if (row.empty()) continue;
    for (size_t i = 0; i < n; ++i) {
      const std::string v = i < row.size() ? cell(row[i]) : std::string();
      // Alignment follows the value, not the column type, so a number in a text column is also set
      // to the right. Missing cells at the end of a short row are filled with blanks, and cells
      // beyond the last column are not written.
      field(v, widths[i], i >= row.size() || isNumber(v));
    }
    out += "\n";
  }
  return out;
}

QV_EXPORT int excelConnectText(std::u16string& out, const std::u16string& workbook, const std::u16string& templatePath) {
  if (templatePath.empty()) {
    std::u16string f = T::kExcelDriverConnect;
    // The driver text must contain "%s": without it find returns npos and replace throws.
    f.replace(f.find(u"%s"), 2, workbook);
    out = f.substr(0, 1023);
    return 0;
  }
  std::ifstream in(rt::osPath(templatePath));
  if (!in) return qv::kError;
  std::string text, line;
  bool haveDatabase = false;
  while (std::getline(in, line)) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    // The split is at the first "=", so a value may contain further ones. Section headers, lines
    // starting with a semicolon and lines without "=" are skipped.
    const size_t eq = line.find('=');
    if (line.empty() || line[0] == '[' || line[0] == ';' || eq == std::string::npos) continue;
    std::string key = reportText::trim(line.substr(0, eq)), value = reportText::trim(line.substr(eq + 1));
    // The template's own database gives way to the workbook, and the key stays as written: the
    // lines "[ODBC]", "DRIVER=X" and "DBQ=old.xls" with workbook r.xlsx give
    // "DRIVER=X;DBQ=r.xlsx". If no line has this key, it is added at the end.
    if (reportText::equalNoCase(key, "DBQ")) value = rt::toUtf8(workbook), haveDatabase = true;
    text += (text.empty() ? "" : ";") + key + "=" + value;
  }
  if (!haveDatabase) text += (text.empty() ? "" : ";") + std::string("DBQ=") + rt::toUtf8(workbook);
  // This limit counts UTF-8 bytes, because the cut comes before the conversion; the limit of 1023
  // for the default text counts UTF-16 units.
  out = rt::fromUtf8(text.substr(0, 511));
  return 0;
}

QV_EXPORT int writeWorkbook(const std::u16string& path, const std::vector<std::pair<std::string, Table>>& sheets) {
  const std::string os = rt::osPath(path);
  const std::string tmp = os + ".tmp.xlsx";
  // A folder that cannot take the file fails here, with the product's own message from the
  // caller, rather than in the library's close, which prints a raw error line of its own.
  {
    std::error_code ec;
    // The probe stream is a temporary that closes at the end of this condition, so the empty file
    // can be removed right after.
    if (!std::ofstream(tmp, std::ios::binary)) return qv::kError;
    fs::remove(tmp, ec);
  }
  std::string missing;
  rt::XlsxwriterApi const* xlsx = rt::xlsxwriterApi(&missing);
  if (!xlsx) {
    // Why, before the caller's message that the workbook was not made.
    errorMsg_logMessage(rt::fromUtf8(missing).c_str(), -119, MessageBoxIconType_Critical, true);
    return qv::kError;
  }
  lxw_workbook* book = xlsx->workbook_new(tmp.c_str());
  if (!book) return qv::kError;
  for (const auto& [name, table] : sheets) {
    lxw_worksheet* sheet = xlsx->workbook_add_worksheet(book, name.c_str());
    // The library returns null for a sheet name it does not accept, for example a duplicate. That
    // table is left out and the others are still written.
    if (!sheet) continue;
    // Column names always take row 0, whatever the column-name setting of the text files, so data
    // row r lands in sheet row r + 1.
    for (size_t c = 0; c < table.columns.size(); ++c)
      xlsx->worksheet_write_string(sheet, 0, lxw_col_t(c), rt::toUtf8(table.columns[c]).c_str(), nullptr);
    for (size_t r = 0; r < table.rows.size(); ++r)
      for (size_t c = 0; c < table.rows[r].size(); ++c) {
        const std::string v = rt::toUtf8(table.rows[r][c]);
        // A cell is a number only in a numeric column: a name such as "0x1F" or "INF" stays text.
        double number = 0;
        // The size test comes first because types may be shorter than the row, or empty for a
        // table that was not read by a query; such cells become text. The second parse is there to
        // fill number, which isNumber does not hand out.
        if (c < table.types.size() && isNumericType(table.types[c]) && isNumber(v) && rt::parseDouble(v, number))
          xlsx->worksheet_write_number(sheet, lxw_row_t(r + 1), lxw_col_t(c), number, nullptr);
        else
          xlsx->worksheet_write_string(sheet, lxw_row_t(r + 1), lxw_col_t(c), v.c_str(), nullptr);
      }
  }
  // libxlsxwriter assembles the file only in this call, so disk errors show up here and not while
  // cells are written. It also frees the workbook, so book must not be used afterwards.
  if (xlsx->workbook_close(book) != LXW_NO_ERROR) {
    std::error_code ec;
    fs::remove(tmp, ec);
    return qv::kError;
  }
  std::error_code ec;
  fs::rename(tmp, os, ec);
  if (ec) fs::remove(tmp, ec);
  return ec ? qv::kError : 0;
}

QV_EXPORT int readQuery(Table& table, const std::u16string& query) {
  uint16_t cursor = 0;
  if (const int status = qvDB_openCursorWithID(&cursor, query.c_str())) return status;
  MS_sqlda row{};
  while (qvDB_fetchRowByID(&row, cursor) == 0) {
    // Names and types are taken once, from the first row. A query that returns no rows therefore
    // leaves the table without columns, and its files without column names. The caller must pass
    // an empty table, or the columns already there are kept and no types are added.
    if (table.columns.empty())
      for (int i = 0; i < row.numColumns; ++i) {
        table.columns.push_back(row.name[i] ? row.name[i] : u"");
        table.types.push_back(row.type ? row.type[i] : 0);
      }
    std::vector<std::u16string> values;
    for (int i = 0; i < row.numColumns; ++i) {
      const std::u16string v = row.value[i] ? row.value[i] : u"";
      // Only binary floating-point columns are brought to the common form; DECIMAL and integer
      // values keep the database's own text.
      values.push_back(size_t(i) < table.types.size() && isFloatType(table.types[size_t(i)]) ? decimalForm(v) : v);
    }
    table.rows.push_back(std::move(values));
    qvDB_freeSQLDADescriptor(&row);
  }
  qvDB_freeSQLDADescriptor(&row);
  qvDB_closeCursorByID(cursor);
  return 0;
}

}  // namespace reportExport

extern "C" {

QV_EXPORT int reportFile_writeReportFiles(WCharCP query, WCharCP textPath, WCharCP csvPath, WCharCP xmlPath,
                                          WCharCP tableName, bool columnNames) {
  auto given = [](WCharCP p) { return p && *p; };
  // The query must not be null even with the native store, which does not run it;
  // reportFile_exportReportTable passes an empty string there.
  if (!query || (!given(textPath) && !given(csvPath) && !given(xmlPath))) return qv::kError;
  bool written = true;  // every file asked for was written
  if (given(textPath) || given(csvPath)) {
    Table table;
    if (gSettings.dialog.report.iType == 0) {
      reportJob_logInstruction(T::kExportQueryRun, query, u"");
      // A failed query is logged and makes the result 32768, but does not end the function: the
      // files asked for are still written from whatever the table holds.
      if (const int status = reportExport::readQuery(table, query)) {
        std::u16string message = T::kExportQueryFailed;
        message.replace(message.find(u"%s"), 2, query);
        errorMsg_logDBError(message.c_str(), status);
        written = false;
      }
    } else if (readDocument(table, documentPath(tableName), nullptr) != 0) {
      errorMsg_logInfoV(T::kExportNoReportFile, documentPath(tableName).c_str());
    }
    // Each file is attempted on its own, so a text file that fails does not keep the CSV file from
    // being written.
    if (given(textPath) && !writeFile(textPath, reportExport::fixedWidthText(table, columnNames))) written = false;
    if (given(csvPath) && !writeFile(csvPath, reportExport::csvText(table, columnNames))) written = false;
  }
  if (given(xmlPath)) {
    // The XML output comes from the table's document in both storage types, so asking for XML
    // alone runs no query.
    const std::u16string source = documentPath(tableName);
    XmlDomRef dom = nullptr;
    XmlNodeRef root = nullptr;
    if (!source.empty() && reportXml::loadDocument(source.c_str(), &dom, &root) == 0) {
      if (mdlXMLDom_save(dom, 0, xmlPath, nullptr, nullptr, T::kEncoding, false, true, true) != 0) {
        errorMsg_logMessageV(DIALOGID_MsgBox, MessageBoxIconType_Warning, true, T::kExportXmlFailed, xmlPath);
        written = false;
      }
      mdlXMLDomNode_free(root);
      mdlXMLDom_free(dom);
    }
  }
  return written ? 0 : qv::kError;
}

QV_EXPORT int reportFile_exportReportTable(WCharCP tableName, WCharCP fileBaseName, WCharCP textDir, WCharCP csvDir,
                                           WCharCP xmlDir, const char* queryTemplate, bool textOn, bool csvOn,
                                           bool xmlOn, int maxQueryLength, bool columnNames) {
  if (!tableName || !fileBaseName) return qv::kError;
  // An output that is switched off or has no folder gets an empty path, which
  // reportFile_writeReportFiles takes as not asked for. If all three are empty, that function
  // returns 32768.
  auto pathOf = [&](bool on, WCharCP dir, const char16_t* ext) {
    return on && dir && *dir ? joinPath(dir, std::u16string(fileBaseName) + ext) : std::u16string();
  };
  const std::u16string text = pathOf(textOn, textDir, u".txt"), csv = pathOf(csvOn, csvDir, u".csv"),
                       xml = pathOf(xmlOn, xmlDir, u".xml");
  std::u16string query;
  const int type = gSettings.dialog.report.iType;
  if (type == 0) {
    if (!qvDB_findTable(tableName)) return qv::kError;
    const char* templ = queryTemplate && *queryTemplate ? queryTemplate : T::kDefaultSQL;
    // Only one read-only query is run, whatever the settings or a job file hold.
    if (!reportText::isReadOnlyQuery(templ)) {
      errorMsg_logInfoV(T::kExportQueryRefused, rt::fromUtf8(templ).c_str());
      return qv::kError;
    }
    query = rt::fromUtf8(templ);
    // Every "<TABLE>" is replaced, so a template may name the table more than once: "SELECT * FROM
    // <TABLE>" with table R1 becomes "SELECT * FROM R1".
    for (size_t at; (at = query.find(u"<TABLE>")) != std::u16string::npos;) query.replace(at, 7, tableName);
    // The limit applies to the query with the table name already in it, counted in UTF-16 units; 0
    // or less means no limit.
    if (maxQueryLength > 0 && int(query.size()) > maxQueryLength) query.resize(size_t(maxQueryLength));
  } else if (type != 1) {
    return qv::kError;
  }
  return reportFile_writeReportFiles(query.c_str(), text.c_str(), csv.c_str(), xml.c_str(), tableName, columnNames);
}

QV_EXPORT int reportFile_exportReports(void* /*settings*/) {
  auto& r = gSettings.dialog.report;
  auto& f = r.file;
  const std::u16string textDir = f.iOutputText ? expandedDir(f.cTXTDirA) : u"";
  const std::u16string csvDir = f.iOutputCSV ? expandedDir(f.cCSVDirA) : u"";
  const std::u16string xmlDir = f.iOutputXML ? expandedDir(f.cXMLDirA) : u"";
  // This tests the switches, not the folders: an output that is on but has no folder passes here
  // and gets an empty path later.
  if (!f.iOutputText && !f.iOutputCSV && !f.iOutputXML) return qv::kError;
  int status = 0;  // 32768 once a table's files could not all be written
  std::error_code ec;
  // Errors in creating a folder are not handled here; they come to light when a file in it cannot
  // be opened.
  for (const std::u16string* d : {&textDir, &csvDir, &xmlDir})
    if (!d->empty()) fs::create_directories(rt::osPath(*d), ec);
  auto& q = r.sqlQuery;
  struct Export {
    int kind;
    const char* query;
    bool on;
  };
  // Each kind carries its own query template, and an empty one falls back to the default query.
  // Kinds marked true have no switch of their own and are left out only if their table is absent
  // or its name cannot be built.
  const Export kinds[] = {{REPORT_KIND_Info, q.cInfoA, true},
                          {REPORT_KIND_DesignFiles, q.cDesignA, true},
                          {REPORT_KIND_AllErrors, q.cAllErrorsA, r.iAllErrors != 0},
                          {REPORT_KIND_ErrorSummary, q.cErrorSummaryA, r.iErrorSummary != 0},
                          {REPORT_KIND_FeatureSummary, q.cFeatureSummaryA, r.iFeatureSummary != 0},
                          {REPORT_KIND_Watermarks, q.cWatermarksA, r.iWaterMarks != 0},
                          {REPORT_KIND_SearchReplace, q.cSearchReplaceA, true},
                          {REPORT_KIND_MatchList, q.cMatchListA, true},
                          {REPORT_KIND_MatchSummary, q.cMatchSummaryA, true}};
  // Two names are built per kind: the internal one finds the table in the store, the user's one
  // names the files.
  const std::u16string internal = rt::fromUtf8(r.cReportNameA), user = rt::fromUtf8(r.cUserReportNameA);
  for (const Export& e : kinds) {
    if (!e.on) continue;
    WChar table[300] = {}, base[300] = {};
    if (report_getReportName(table, internal.c_str(), e.kind) != 0 ||
        report_getReportName(base, user.c_str(), e.kind) != 0)
      continue;
    // A table the report store does not have is one the run did not make: nothing to write.
    const bool stored = gSettings.dialog.report.iType != 0 || qvDB_findTable(table);
    // A failing table only sets the status, and the loop goes on with the remaining kinds.
    if (stored && reportFile_exportReportTable(table, base, textDir.c_str(), csvDir.c_str(), xmlDir.c_str(), e.query,
                                               f.iOutputText != 0, f.iOutputCSV != 0, f.iOutputXML != 0, 512,
                                               f.iOutputColumnNames != 0) != 0)
      status = qv::kError;
  }
  return status;
}

}  // extern "C"

namespace {

// The workbook the user chooses in the host's save dialog, starting from start (the user's report
// name when empty); empty when cancelled.
std::u16string chooseWorkbook(std::u16string start) {
  if (start.empty()) start = rt::fromLocale(gSettings.dialog.report.cUserReportNameA) + T::kExcelExtension;
  FileOpenParams params{};
  params.openMode = FILEOPEN_MODE_Save;
  // copy adds no terminating null. The structure starts zeroed and each copy stops one short of
  // its field, so the last character stays null; the limits must follow the field sizes.
  std::u16string(T::kExcelTitle).copy(params.title, MAXFILELENGTH - 1);
  std::u16string(T::kExcelFilter).copy(params.defaultFilter, MAXFILELENGTH - 1);
  std::u16string(T::kExcelFilters).copy(params.filterString, FILEOPEN_FILTER_LENGTH - 1);
  start.substr(0, MAXFILELENGTH - 1).copy(params.defaultName, MAXFILELENGTH - 1);
  WChar chosen[MAXFILELENGTH] = u"";
  if (mdlDialog_fileOpenExt(chosen, start.c_str(), &params, 0) != 0 || !chosen[0]) return {};
  return chosen;
}

// Frees the workbook's path: an existing file is removed first. One that cannot be removed asks,
// in interactive runs, to try again (Yes), to choose another path (No) or to give up (Cancel).
// The path to write, or empty when the export ends.
std::u16string freeWorkbookPath(std::u16string path) {
  for (;;) {
    const std::string os = rt::osPath(path.c_str());
    std::error_code ec;
    // An empty path, as from a cancelled dialog, does not exist and so comes back at once, still
    // empty. When a file is there it is deleted now, before any table has been read.
    if (!fs::exists(os, ec) || fs::remove(os, ec)) return path;
    if (!gSettings.runtime.bGraphicsActive || gSettings.runtime.bBatchActive) {
      errorMsg_logInfoV(T::kExcelLocked, path.c_str());
      return {};
    }
    std::vector<WChar> message(path.size() + 1024);
    rt_swprintf(message.data(), message.size(), T::kExcelLocked, path.c_str());
    const int answer =
        qvDialogMsgBox_yesNoRetryToggleCancel(nullptr, T::kExcelTitle, message.data(), nullptr, nullptr, nullptr, nullptr, 0);
    if (answer == ACTIONBUTTON_YES) continue;
    if (answer != ACTIONBUTTON_NO) return {};
    // The newly chosen path goes round the loop again, so it too is checked and freed before it is
    // returned.
    path = chooseWorkbook(path);
    if (path.empty()) return {};
  }
}

}  // namespace

extern "C" {

QV_EXPORT int reportFile_exportSheetToXLS(WCharCP workbookPath, WCharCP reportName, int kind, ReportWorkbook* workbook,
                                          const char* sheetName) {
  if (!workbookPath || !reportName || !workbook || !sheetName) return qv::kError;
  return rt::guarded<int>(qv::kError, [&] {
    WChar table[300] = {};
    if (report_getReportName(table, reportName, kind) != 0) return qv::kError;
    Table t;
    if (qvDB_findTable(table)) {
      std::u16string query = rt::fromUtf8(T::kDefaultSQL);
      query.replace(query.find(u"<TABLE>"), 7, table);
      if (const int status = reportExport::readQuery(t, query)) {
        std::u16string message = T::kExcelSheetFailed;
        // The first "%s" takes the workbook path and the second is left blank. The message text
        // must hold both, or replace throws.
        message.replace(message.find(u"%s"), 2, workbookPath);
        message.replace(message.find(u"%s"), 2, u"");
        errorMsg_logDBError(message.c_str(), status);
        return status;
      }
    }
    // The sheet is added only after its rows were read, so a failed query leaves no half-filled
    // sheet in the workbook.
    workbook->sheets.emplace_back(sheetName, std::move(t));
    return 0;
  });
}

QV_EXPORT int reportFile_exportToXLS(WCharCP path, void*, void*, void*) {
  // The export needs a user in at least one of the two login fields; otherwise it ends before any
  // dialog or message.
  if (!gSettings.currentUser.cLoginNameA[0] && !gSettings.login.User[0]) return qv::kError;
  auto& r = gSettings.dialog.report;
  if (r.iType != 0) {
    errorMsg_logMessage(T::kExcelNative, -119, 1, true);
    return qv::kError;
  }
  const std::u16string workbook = freeWorkbookPath(path && *path ? std::u16string(path) : chooseWorkbook({}));
  if (workbook.empty()) return qv::kError;
  // path now points into workbook, which must stay alive and unchanged to the end of the function.
  // This also covers a null path from the caller, where the name came from the dialog.
  path = workbook.c_str();
  const std::string os = rt::osPath(path);
  std::error_code ec;
  const std::u16string internal = rt::fromUtf8(r.cReportNameA);
  ReportWorkbook book;
  for (const T::Sheet& s : T::kSheets) {
    // Only these three sheets depend on the report settings; the other entries of kSheets are
    // always exported, as empty sheets if their table does not exist.
    if ((s.kind == REPORT_KIND_ErrorSummary && !r.iErrorSummary) || (s.kind == REPORT_KIND_AllErrors && !r.iAllErrors) ||
        (s.kind == REPORT_KIND_FeatureSummary && !r.iFeatureSummary))
      continue;
    // The first failing sheet ends the export with its own code. Nothing has been written at that
    // point, because the sheets are still held in memory.
    if (const int status = reportFile_exportSheetToXLS(path, internal.c_str(), s.kind, &book, s.name)) return status;
  }
  // Besides the result, the file itself must be present at its final path before the export counts
  // as done.
  if (reportExport::writeWorkbook(path, book.sheets) != 0 || !fs::exists(os, ec)) {
    // An information box when interactive (as the product shows it); a batch run tells it as the
    // error it is.
    errorMsg_logMessageV(
        -119, gSettings.runtime.bGraphicsActive ? MessageBoxIconType_Information : MessageBoxIconType_Critical, true,
        T::kExcelNotCreated, path);
    return qv::kError;
  }
  // In an interactive session the workbook opens with its program once the host runs the queued
  // start command; a batch run starts no program.
  if (gSettings.runtime.bGraphicsActive && !gSettings.runtime.bBatchActive) {
    // The double quotes keep a path with blanks together as one argument.
    const std::string argument = "\"" + rt::toLocale(workbook) + "\"";
    mdlDialog_cmdNumberQueue(false, kStartProgramCommand, argument.c_str(), false);
  }
  return 0;
}

}  // extern "C"
