// reportLog: the rows of a report (see reportLog.h).
//
// A row is assembled as (column, value) pairs in the kind's column order. The XML Row gets every
// pair; the INSERT names only the columns of the kind's built definition (so a row never names a
// column its table lacks) and binds each value with the column's type. A column that has no
// value in a row of its kind is bound as NULL, never left out of the statement.
#include "MicroStation/Reports/reportLog.h"

#include <algorithm>
#include <memory>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "MicroStation/Common/mainFlags.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Features/match/comSymbRules.h"
#include "MicroStation/Features/descriptions/featureDesc.h"
#include "MicroStation/Features/tree/feature.h"
#include "MicroStation/Features/tree/featureDefaults.h"
#include "MicroStation/Features/descriptions/featureDefine.h"
#include "MicroStation/Features/tree/featureInternal.h"
#include "MicroStation/Features/symbology/qvSymbText.h"
#include "MicroStation/Reports/reportJob.h"
#include "MicroStation/Reports/reportLinks.h"
#include "MicroStation/Reports/reportTables.h"
#include "MicroStation/Reports/reportTexts.h"
#include "MicroStation/Reports/reportXml.h"
#include "MicroStation/Reports/reportsTable.h"
#include "MicroStation/Watermark/certifyModel.h"
#include "errorMsg/errorMsg.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/dgn/DgnFile.h"
#include "host/dgn/mdlModelRef.h"
#include "host/input/Keyins.h"
#include "host/text/HostAlloc.h"
#include "host/text/HostStrings.h"
#include "platform/rt_convert.h"
#include "platform/rt_format.h"
#include "platform/rt_guard.h"
#include "platform/rt_string.h"
#include "platform/rt_number.h"
#include "qvDB/qvDBParams.h"
#include "qvDB/qvDBWin.h"
#include "platform/win/win_files.h"
#include "qvData/dgnData.h"
#include "qvDialog/qvDialogMsgBox.h"
#include "qvString/qvStringMatch.h"
#include "qvDgnFile/qvDgnFile.h"
#include "qvFile/qvFile.h"
#include "qvLevel/qvLevel.h"
#include "qvParams/qvParams.h"
#include "qvStatus/qvStatus.h"
#include "qvString/qvString.h"
#include "qvString/qvStringAsList.h"
#include "qvString/qvStringTruncate.h"
#include "qvTime/qvTime.h"
#include "qvXML/qvXMLDomElement.h"

namespace reportLog {
namespace {

namespace T = reportTexts;
using qv::kError;

bool fileStorage() { return gSettings.dialog.report.iType == 1; }

// Numbers as text, the same in any locale. A text column keeps its decimals ("1.000"); a number
// column gets the one form a database gives its value back in ("1.0", "12.5"), so the XML store
// and the report database show the same text and the export prints one.
std::u16string fixed(double value, int decimals) { return rt::formatFixedU16(value, decimals); }
std::u16string decimal(double value, int decimals) { return rt::fromUtf8(rt::formatDecimal(value, decimals)); }
std::u16string whole(long long value) { return rt::fromUtf8(std::to_string(value)); }

// A value as bound: its text, or NULL, and the type it is bound as.
struct BoundValue {
  std::u16string text;
  bool null;
  int16_t sqlType;
};

// "INSERT INTO <table> (<columns>) VALUES "; empty when the connection refuses a name.
std::u16string insertHead(const std::u16string& table, const std::vector<reportTables::Column>& columns) {
  std::u16string sql = u"INSERT INTO ";
  bool ok = reportDb::appendName(sql, table);
  sql += u" (";
  for (size_t i = 0; ok && i < columns.size(); ++i) {
    if (i) sql += u", ";
    ok = reportDb::appendName(sql, columns[i].name);
  }
  return ok ? sql + u") VALUES " : std::u16string();
}

// The one-row INSERT: "INSERT INTO <table> (<columns>) VALUES (?, ...);", or empty.
std::u16string insertStatement(const std::u16string& table, const std::vector<reportTables::Column>& columns) {
  std::u16string sql = insertHead(table, columns);
  if (sql.empty()) return sql;
  for (size_t i = 0; i < columns.size(); ++i) sql += i ? u", ?" : u"(?";
  return sql + u");";
}

int runStatement(const std::u16string& sql, const std::vector<BoundValue>& values) {
  std::vector<QVDB_PARAMETER> parameters;
  parameters.reserve(values.size());
  for (const BoundValue& v : values) parameters.push_back({v.null ? nullptr : v.text.c_str(), v.sqlType});
  return qvDB_processSQLWithParameters(sql.c_str(), parameters.data(), static_cast<int>(parameters.size()));
}

// The rows of a list waiting to go into their table as one multi-row INSERT. The driver prepares
// a statement on every run, so a list's rows are sent in groups; only inside the list's
// transaction (whose end sends what waits) and only to drivers that take multi-row VALUES.
// In a group a NULL and an empty text go in as the literals NULL and '' (most columns of a row
// are empty), every other value as a bound marker: a literal parses as cheaply as a marker, and
// saves the driver the copy and binding a marker's value costs on every run.
class RowBatch {
 public:
  // Takes a row of table (definition columns); 0, or the status of the group it completed.
  int add(const std::u16string& table, const std::vector<reportTables::Column>& columns, std::vector<BoundValue> values,
          std::u16string* statement) {
    if (table != table_ || generation_ != reportTables::definitionGeneration() || columns.size() != columns_) {
      if (const int status = flush(statement)) return status;
      table_ = table;
      generation_ = reportTables::definitionGeneration();
      columns_ = columns.size();
      text_.clear();
      for (const reportTables::Column& c : columns) text_.push_back(c.type == reportTables::SqlType::Varchar);
      head_ = insertHead(table, columns);
    }
    for (BoundValue& v : values) values_.push_back(std::move(v));
    ++rows_;
    return rows_ >= rowsPerGroup() ? flush(statement) : 0;
  }
  // Sends the waiting rows. 0 or the driver's status (the rows are dropped either way).
  int flush(std::u16string* statement) {
    if (rows_ == 0) return 0;
    rows_ = 0;
    std::vector<BoundValue> values, marked;
    values.swap(values_);
    std::u16string sql = head_;
    if (!sql.empty()) {
      marked.reserve(values.size());
      for (size_t i = 0; i < values.size(); ++i) {
        const size_t column = i % columns_;
        sql += column ? u", " : i ? u"), (" : u"(";
        BoundValue& v = values[i];
        if (v.null) sql += u"NULL";
        else if (text_[column] && v.text.empty()) sql += u"''";
        else sql += u'?', marked.push_back(std::move(v));
      }
      sql += u");";
    }
    if (statement) *statement = sql;
    return sql.empty() ? kError : runStatement(sql, marked);
  }
  void discard() {
    rows_ = 0;
    values_.clear();
  }
  const std::u16string& table() const { return table_; }

 private:
  // At most 999 cells a statement, so never more markers than the smallest limit SQLite builds
  // with, and at most 64 rows.
  int rowsPerGroup() const { return columns_ ? std::max<int>(1, std::min<int>(64, int(999 / columns_))) : 1; }
  std::u16string table_, head_;
  unsigned generation_ = ~0u;
  size_t columns_ = 0;
  std::vector<bool> text_;  // a column of the definition that holds text
  std::vector<BoundValue> values_;
  int rows_ = 0;
};

struct Batching {
  RowBatch batch;
  bool on = false;  // the list's transaction is open on a driver that takes multi-row VALUES
};
Batching gBatching;

// One row under construction.
// A value as an XML document can hold it: a control character other than tab, line feed and
// carriage return becomes its control picture (U+2400 + code), a lone surrogate and U+FFFE/U+FFFF
// the replacement character, so the row keeps the value in a readable form instead of losing it.
std::u16string xmlCellText(std::u16string value) {
  for (size_t i = 0; i < value.size(); ++i) {
    char16_t& c = value[i];
    const bool high = c >= 0xD800 && c <= 0xDBFF, low = c >= 0xDC00 && c <= 0xDFFF;
    if (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r')
      c = char16_t(0x2400 + c);
    else if (c == 0xFFFE || c == 0xFFFF || low || (high && (i + 1 >= value.size() || value[i + 1] < 0xDC00 || value[i + 1] > 0xDFFF)))
      c = 0xFFFD;
    else if (high)
      ++i;
  }
  return value;
}

class Row {
 public:
  Row(int kind, WCharCP reportName) : kind_(kind) {
    WChar table[600] = {0};
    if (report_getReportName(table, reportName, kind) != 0) table[0] = 0;  // no table: the row is refused
    table_ = table;
  }
  void add(const WChar* column, std::u16string value) { values_.push_back({column, std::move(value), false}); }
  // A column of the row without a value: an empty XML element and NULL in the table.
  void addNull(const std::u16string& column) { values_.push_back({column, u"", true}); }
  bool has(const WChar* column) const {
    for (const Value& v : values_)
      if (v.column == column) return true;
    return false;
  }
  const std::u16string& table() const { return table_; }

  // Appends the Row element to the kind's document (an empty row is appended too). With database
  // storage the documents are saved only for XML output, so without it no row is built.
  void writeXml() const {
    if (!fileStorage() && !gSettings.dialog.report.file.iOutputXML) return;
    XmlDomRef* dom = nullptr;
    XmlNodeRef *root = nullptr, *rows = nullptr;
    if (reportXml_getDomRefAndRootNode(kind_, &dom, &root, &rows) != 0 || !*dom || !*root) return;
    XmlNodeRef row = nullptr;
    if (mdlXMLDom_createElement(&row, *dom, u"Row") != 0) return;
    for (const Value& v : values_) {
      XmlNodeRef cell = nullptr;
      if (mdlXMLDom_createElement(&cell, *dom, std::u16string(v.column).c_str()) != 0) continue;
      if (!v.value.empty() && mdlXMLDomElement_setValue(cell, XMLVALUE_WideString, xmlCellText(v.value).c_str()) != 0)
        errorMsg_logInfoV(reportTexts::kXmlValueRefused, std::u16string(v.column).c_str(), table_.c_str());
      mdlXMLDomElement_appendChild(row, cell);
      mdlXMLDomNode_free(cell);
    }
    mdlXMLDomElement_appendChild(*rows ? *rows : *root, row);
    if (*rows) mdlXMLDomElement_appendChild(*root, *rows);
    mdlXMLDomNode_free(row);
  }

  // The bound values of the row's INSERT, one per column of the kind's definition.
  std::vector<BoundValue> boundValues(const std::vector<reportTables::Column>& columns) const {
    // Each column's value, the last the row gave it. The values come in the definition's order
    // mostly: a value's column is looked for from the column after the last value's.
    std::vector<const Value*> of(columns.size(), nullptr);
    size_t next = 0;
    for (const Value& v : values_)
      for (size_t n = 0; n < columns.size(); ++n) {
        const size_t i = (next + n) % columns.size();
        if (v.column != columns[i].name) continue;
        of[i] = &v;
        next = i + 1;
        break;
      }
    std::vector<BoundValue> out;
    out.reserve(columns.size());
    for (size_t i = 0; i < columns.size(); ++i) {
      const reportTables::Column& c = columns[i];
      const Value* value = of[i];
      // A text column takes an empty text; any other column without a value is NULL.
      const bool text = c.type == reportTables::SqlType::Varchar;
      BoundValue b{value ? value->value : std::u16string(), !value && !text, reportTables::bindType(c.type)};
      if (value && (value->null || (!text && value->value.empty()))) b.null = true;
      // A BIT column holds one bit: any value other than 0 is 1 there (the document keeps it).
      if (c.type == reportTables::SqlType::Bit && !b.null) b.text = b.text == u"0" ? u"0" : u"1";
      out.push_back(std::move(b));
    }
    return out;
  }

  // The INSERT of the row; the statement text into *statement. 0 or the driver's status.
  // Inside a list's transaction the row may wait in the batch of its table (see RowBatch).
  int insert(std::u16string* statement) const;

 private:
  // The column's name is a text the row outlives (a literal or a name of the kind's definition).
  struct Value {
    std::u16string_view column;
    std::u16string value;
    bool null;
  };
  int kind_;
  std::u16string table_;
  std::vector<Value> values_;
};

int Row::insert(std::u16string* statement) const {
  const std::vector<reportTables::Column>& columns = reportTables::definitionOf(kind_);
  if (gBatching.on) return gBatching.batch.add(table_, columns, boundValues(columns), statement);
  // A row outside a list goes after the list's waiting rows.
  if (const int status = gBatching.batch.flush(statement)) return status;
  // The one-row statement, made once per table and definition.
  struct Cached {
    std::u16string table, sql;
    unsigned generation = ~0u;
  };
  static Cached cache[REPORT_NUM_KINDS];
  Cached& c = cache[reportTables::kindIndex(kind_)];
  if (c.table != table_ || c.generation != reportTables::definitionGeneration() || c.sql.empty())
    c = Cached{table_, insertStatement(table_, columns), reportTables::definitionGeneration()};
  const std::u16string& sql = c.sql;
  // A name the connection refused makes no statement; the next row tries again.
  if (sql.empty()) return kError;
  *statement = sql;
  return runStatement(sql, boundValues(columns));
}

// Statements of the report database that failed since the run took the count (each was reported).
int gFailedStatements = 0;

int reportFailure(const WChar* format, const std::u16string& name, const std::u16string& sql, int status) {
  ++gFailedStatements;
  std::vector<WChar> message(sql.size() + name.size() + 256);
  rt_swprintf(message.data(), message.size(), format, name.c_str(), sql.c_str());
  errorMsg_logDBError(message.data(), status);
  return status;
}

// The model's transaction (see beginModelTransaction) and whether a list's savepoint is open in it.
struct ModelTransaction {
  bool open = false;
  bool listSavepoint = false;
};
ModelTransaction gModel;

// The savepoints of the model's transaction: one for the list being written, one for a row outside a list.
constexpr WChar kListSavepoint[] = u"SAVEPOINT qv_list", kListRelease[] = u"RELEASE SAVEPOINT qv_list",
                kListRollback[] = u"ROLLBACK TO SAVEPOINT qv_list", kRowSavepoint[] = u"SAVEPOINT qv_row",
                kRowRelease[] = u"RELEASE SAVEPOINT qv_row", kRowRollback[] = u"ROLLBACK TO SAVEPOINT qv_row";

// Undoes a savepoint's work and drops it; a driver that cannot leaves the model's transaction
// unusable, so all of it is rolled back and the rest of the model's rows go in one by one.
void rollbackToSavepoint(const WChar* rollback, const WChar* release) {
  if (qvDBWin_processSQLW(rollback) == 0 && qvDBWin_processSQLW(release) == 0) return;
  qvDBWin_rollbackTransaction();
  gModel = ModelTransaction{};
}

// Runs the row's INSERT with database storage; reports a failure. 0 in file storage.
int insertRow(const Row& row, const WChar* failure, const std::u16string& reportedName) {
  if (fileStorage()) return 0;
  // A row outside a list, inside the model's transaction, under a savepoint of its own.
  const bool own = gModel.open && !gModel.listSavepoint && qvDBWin_processSQLW(kRowSavepoint) == 0;
  std::u16string sql;
  int status = row.insert(&sql);
  if (own) {
    if (status == 0 && qvDBWin_processSQLW(kRowRelease) != 0) status = kError;
    if (status) rollbackToSavepoint(kRowRollback, kRowRelease);
  }
  if (status) reportFailure(failure, reportedName, sql, status);
  return status;
}

// The Design_File, Model_Name and Reference_Logical_Name values of a row.
void addNameColumns(Row& row, WCharCP designName) {
  // The rows of a list share their display name: its texts are made once for it.
  struct Last {
    std::u16string display;
    int option = -1;
    std::u16string text, model, logical;
  };
  static Last last;
  const int option = gSettings.dialog.report.iDesignFileNameOpt;
  // Option 3 depends on MS_DEF, which may change between rows: never kept.
  if (option == 3 || last.option != option || last.display != designName) {
    WChar text[1024] = {0}, model[QVDGNFILE_NAME_SIZE + 1] = {0}, logical[QVDGNFILE_LOGICAL_SIZE + 1] = {0};
    if (reportLog_formatDesignFileName(text, model, logical, designName, option) != 0)
      text[0] = model[0] = logical[0] = 0;
    last = Last{designName, option, text, model, logical};
  }
  row.add(u"Design_File", last.text);
  if (reportTables::modelColumnsShown()) {
    row.add(u"Model_Name", last.model);
    row.add(u"Reference_Logical_Name", last.logical);
  }
}

// The path shortened to at most limit characters with "..." standing for the folders left out:
// the root, "...", and as many trailing parts as fit.
std::u16string compactPath(const std::u16string& path, size_t limit) {
  if (path.size() <= limit) return path;
  const bool drive = path.size() > 2 && path[1] == u':';
  const bool unc = path.size() > 2 && (path[0] == u'\\' || path[0] == u'/') && (path[1] == u'\\' || path[1] == u'/');
  const size_t first = drive ? 2 : path.find_first_of(u"\\/", unc ? 2 : 0);
  const std::u16string root = first == std::u16string::npos ? std::u16string() : path.substr(0, first + 1);
  size_t cut = path.find_last_of(u"\\/");
  std::u16string tail = cut == std::u16string::npos ? path : path.substr(cut);
  for (size_t at = cut; at != std::u16string::npos && at > 0;) {
    const size_t previous = path.find_last_of(u"\\/", at - 1);
    if (previous == std::u16string::npos || previous < first) break;
    const std::u16string longer = path.substr(previous);
    if (root.size() + 3 + longer.size() > limit) break;
    tail = longer;
    at = previous;
  }
  std::u16string out = root + u"..." + tail;
  if (out.size() > limit) out = u"..." + path.substr(path.size() - (limit - 3));
  return out;
}

// Folder names of a path, innermost last.
std::vector<std::u16string> folders(const std::u16string& path) {
  std::vector<std::u16string> parts;
  size_t start = 0;
  for (size_t i = 0; i <= path.size(); ++i)
    if (i == path.size() || path[i] == u'\\' || path[i] == u'/') {
      parts.push_back(path.substr(start, i - start));
      start = i + 1;
    }
  parts.pop_back();  // the file name
  return parts;
}

// --- list writer state -----------------------------------------------------------------------

struct Progress {
  int counter = 0;
  int lastShown = 0;
  int current = 0;
  bool transaction = false;  // the list's rows go into the database in one transaction
};
Progress gProgress;

// Ends the list's transaction: its rows are kept (commit) or, after a failed row, none is.
// 0, or the commit's status.
int endListTransaction(bool keep) {
  gBatching.on = false;
  if (!gProgress.transaction) return 0;
  gProgress.transaction = false;
  std::u16string sql;
  const int sent = keep ? gBatching.batch.flush(&sql) : 0;
  gBatching.batch.discard();
  if (sent) reportFailure(reportTexts::kRowAppendFailed, gBatching.batch.table(), sql, sent);
  if (gModel.listSavepoint) {
    gModel.listSavepoint = false;
    if (keep && !sent) {
      const int released = qvDBWin_processSQLW(kListRelease);
      if (released == 0) return 0;
      reportFailure(reportTexts::kRowAppendFailed, gBatching.batch.table(), kListRelease, released);
      rollbackToSavepoint(kListRollback, kListRelease);
      return released;
    }
    rollbackToSavepoint(kListRollback, kListRelease);
    return sent;
  }
  if (!keep || sent) {
    qvDBWin_rollbackTransaction();
    return sent;
  }
  return qvDBWin_commitTransaction();
}

// Opens a list's transaction (a savepoint inside the model's); its rows are sent in groups where
// the driver takes them.
void beginListTransaction() {
  gModel.listSavepoint = gModel.open && qvDBWin_processSQLW(kListSavepoint) == 0;
  gProgress.transaction = gModel.listSavepoint || (!gModel.open && qvDBWin_beginTransaction());
  gBatching.on = gProgress.transaction && qvDBWin_takesMultiRowValues();
}

bool interactive() { return gSettings.runtime.bGraphicsActive && !gSettings.runtime.bBatchActive; }

}  // namespace

void resetForTests() {
  endListTransaction(false);
  if (gModel.open) qvDBWin_rollbackTransaction();
  gModel = ModelTransaction{};
  gBatching = Batching{};
  gProgress = Progress{};
}

bool beginModelTransaction() {
  if (fileStorage() || gModel.open) return false;
  gModel.open = qvDBWin_beginTransaction();
  return gModel.open;
}

int endModelTransaction() {
  // A list the walk left open ends with what it wrote (as at the end of a list).
  const int listStatus = endListTransaction(true);
  if (!gModel.open) return listStatus;
  gModel = ModelTransaction{};
  const int committed = qvDBWin_commitTransaction();
  if (committed) reportFailure(reportTexts::kRowAppendFailed, gBatching.batch.table(), u"COMMIT", committed);
  return committed ? committed : listStatus;
}

namespace {

// The value of a column of the first row a statement gives ("" when it gives no row or fails).
std::u16string firstValue(const std::u16string& statement, int column = 0) {
  uint16_t cursor = 0;
  if (qvDBWin_openForwardCursorW(&cursor, statement.c_str()) != 0) return {};
  struct Read {
    int column;
    std::u16string value;
  } read{column, {}};
  (void)qvDBWin_visitRowsW(
      cursor,
      [](const MS_sqlda* row, void* context) -> int {
        auto& r = *static_cast<Read*>(context);
        if (row->numColumns > r.column && row->value[r.column]) r.value = row->value[r.column];
        return 1;  // the first row is enough
      },
      &read);
  qvDBWin_closeCursorWithID(cursor);
  return read.value;
}

}  // namespace

RunJournal::RunJournal() {
  if (fileStorage() || gModel.open || !qvDBWin_isConnected() || !qvDBWin_isSQLite()) return;
  // The log's shared index needs the database on a local file system: a database on a network
  // share keeps its journal.
  const std::u16string file = firstValue(u"PRAGMA database_list", 2);
  if (file.empty() || win_isRemotePath(file.c_str())) return;
  const std::u16string mode = firstValue(u"PRAGMA journal_mode");
  if (mode != u"delete" && mode != u"truncate" && mode != u"persist") return;
  const std::u16string sync = firstValue(u"PRAGMA synchronous");
  if (sync.empty()) return;
  // The full sync level first: with a log, the normal level would sync no commit.
  if (qvDBWin_processSQLW(u"PRAGMA synchronous = FULL") != 0) return;
  if (firstValue(u"PRAGMA journal_mode = WAL") != u"wal") {
    (void)qvDBWin_processSQLW((u"PRAGMA synchronous = " + sync).c_str());
    return;
  }
  mode_ = mode;
  sync_ = sync;
}

RunJournal::~RunJournal() {
  if (mode_.empty() || !qvDBWin_isConnected()) return;
  // Another connection still reading the database keeps the log; the database is whole either way.
  (void)firstValue(u"PRAGMA journal_mode = " + mode_);
  (void)qvDBWin_processSQLW((u"PRAGMA synchronous = " + sync_).c_str());
}

// The values shared by the element kinds: symbology columns, components and descriptions.
struct ElementRow {
  Row& row;
  int kind;
  QVLIB_ELEMENTSYMBOLOGY const* symbology;
  DgnModelRefP model;
  LevelId level = 0;
  double uors = 1;

  // The feature built from the symbology, made when a column first needs it (building a feature
  // is the dearest step of a row), and its default name, made when a column asks for it (most
  // rows take the name their tally entry made, or show none).
  // The record is kept between rows (one row is built at a time): it is large.
  QVLIB_SYMBOLOGYFEATURE* built = nullptr;
  std::u16string name;
  const QVLIB_SYMBOLOGYDIALOG& options() {
    if (!built) {
      static const auto record = std::make_unique<QVLIB_SYMBOLOGYFEATURE>();
      built = record.get();
      buildUnnamed(*built, symbology);
      builtNamed = false;
    }
    return built->options;
  }
  const std::u16string& defaultName() {
    if (!built && entry && entry->namedOnce) {
      if (!nameTaken) name = rt::fromLocale(entry->defaultName);
      nameTaken = true;
      return name;
    }
    options();
    if (!builtNamed) name = builtName(*built, symbology);
    builtNamed = true;
    return name;
  }
  // The tally entry the row is written from, when it holds the default name already.
  const ReportTallyEntry* entry = nullptr;
  bool nameTaken = false;
  bool builtNamed = false;  // name is the built feature's

  // The feature featureDefine_featureFromSymbologyExt makes without a key-in script (no row shows
  // it), but for its name (builtName), which only some columns show. No symbology: all zero. The
  // record is only ever built here and changed nowhere (description() puts its switches back),
  // so the rebuild need not clear its empty script parts again.
  static void buildUnnamed(QVLIB_SYMBOLOGYFEATURE& feature, QVLIB_ELEMENTSYMBOLOGY const* symbology) {
    if (!symbology || featureDefine_rebuildUnnamedFromSymbology(&feature, symbology) != 0)
      std::memset(&feature, 0, sizeof feature);
  }
  // The default name the build gives the feature (its options are as buildUnnamed left them).
  static std::u16string builtName(QVLIB_SYMBOLOGYFEATURE& feature, QVLIB_ELEMENTSYMBOLOGY const* symbology) {
    char text[sizeof feature.options.name] = {};
    featureModel::LooseRecordWrites loose;
    if (!symbology || featureDefaults_getNameA(&feature, text, false) != 0) return {};
    text[sizeof text - 1] = 0;
    return rt::fromLocale(text);
  }

  // The feature type, when the caller knows it already (a tally entry holds its built feature).
  int knownType = -1;
  int featureType() { return knownType >= 0 ? knownType : options().featureType; }
  bool isType(std::initializer_list<int> types) {
    return std::find(types.begin(), types.end(), featureType()) != types.end();
  }
  // Switch of a column in this kind's group.
  static int on(int kind, int detail, int error, int featureSum) {
    return kind == REPORT_KIND_AllErrors ? detail : kind == REPORT_KIND_ErrorSummary ? error : featureSum;
  }

  std::u16string size(double value) const {
    WChar text[128] = {0};
    qvString_fromUors(text, value * uors, false, 1);
    return text;
  }

  std::u16string description(bool brief) {
    // The brief text leaves out the shown columns' tests: they are switched off in the row's own
    // record for the text and back on after it (a copy of the whole block cost more).
    const QVLIB_SYMBOLOGYDIALOG& built = options();
    struct KeptSwitches {
      QVLIB_SYMBOLOGYSWITCHES& switches;
      const QVLIB_SYMBOLOGYSWITCHES kept = switches;
      ~KeptSwitches() { switches = kept; }
    } keep{this->built->options.switches};
    if (brief) {
      auto& sw = keep.switches;
      auto g = [&](int d, int e, int f) { return on(kind, d, e, f) != 0; };
      const auto& de = gSettings.dialog.report.detail.error;
      const auto& se = gSettings.dialog.report.summary.error;
      const auto& sf = gSettings.dialog.report.summary.feature;
      if (g(de.iElementLevel, se.iElementLevel, sf.iElementLevel)) sw.levelOn = 0;
      if (g(de.iTextSize, se.iTextSize, sf.iTextSize)) sw.textWidthOn = sw.textHeightOn = 0;
      if (g(de.iTextHeight, se.iTextHeight, sf.iTextHeight)) sw.textHeightOn = 0;
      if (g(de.iCellName, se.iCellName, sf.iCellName)) sw.cellNameOn = 0;
      if (g(de.iTextFont, se.iTextFont, sf.iTextFont)) sw.fontOn = 0;
      if (g(de.iTextStyle, se.iTextStyle, sf.iTextStyle)) sw.textStyleOn = 0;
      if (g(de.iDimStyle, se.iDimStyle, sf.iDimStyle)) sw.dimStyleOn = 0;
      if (g(de.iDimScale, se.iDimScale, sf.iDimScale)) sw.dimScaleOn = 0;
      if (g(de.iLineStyle, se.iLineStyle, sf.iLineStyle)) sw.styleOn = 0;
      if (g(de.iLineColour, se.iLineColour, sf.iLineColour)) sw.colourOn = 0;
      if (g(de.iLineWeight, se.iLineWeight, sf.iLineWeight)) sw.weightOn = 0;
    }
    WCharP text = nullptr;
    featureText_getFullDescription(&text, &built, T::kDescriptionSeparator, 0, brief, false, 0, false, false, false);
    std::u16string out = text ? text : u"";
    if (text) dlmSystem_mdlFree(text);
    // At most 255 characters, cut back at the last comma outside '...' (the text stays whole
    // when it has no such comma).
    if (out.size() > 255) {
      std::vector<WChar> buffer(out.begin(), out.end());
      buffer.push_back(0);
      qvStringTruncate_atRightSeparatorExt(buffer.data(), u"", u',', 255, u"'");
      out = buffer.data();
    }
    return out;
  }

  void addSymbologyColumns(const WChar* symbologyText) {
    const auto& de = gSettings.dialog.report.detail.error;
    const auto& se = gSettings.dialog.report.summary.error;
    const auto& sf = gSettings.dialog.report.summary.feature;
    auto sw = [&](int d, int e, int f) { return on(kind, d, e, f) != 0; };
    const QVLIB_ELEMENTSYMBOLOGY& s = *symbology;
    // The type tests build the feature: asked only for a column that is switched on.
    auto isText = [&] { return isType({FEATURE_TYPE_Text, FEATURE_TYPE_Note, FEATURE_TYPE_Dimension}); };
    auto isDim = [&] { return isType({FEATURE_TYPE_Dimension}); };
    if (sw(de.iFeatureType, se.iFeatureType, sf.iFeatureType)) {
      WCharCP typeName = feature_getFeatureTypeName(featureType());
      row.add(u"Feature_Type", typeName ? typeName : u"");
    }
    if (sw(de.iElementType, se.iElementType, sf.iElementType)) row.add(u"Element_Type", rt::fromLocale(s.elementTypeName));
    if (sw(de.iElementLevel, se.iElementLevel, sf.iElementLevel)) row.add(u"MSLevel", rt::fromLocale(s.levelName));
    if (sw(de.iLineColour, se.iLineColour, sf.iLineColour)) {
      WChar out[256] = {0};
      RgbColorDef rgb{s.rgb[0], s.rgb[1], s.rgb[2]};
      qvSymb_getColourAsStringExt(out, s.colour, &rgb, true, model, level);
      row.add(u"Line_Colour", out);
    }
    if (sw(de.iLineStyle, se.iLineStyle, sf.iLineStyle)) {
      WChar out[256] = {0};
      qvSymb_getStyleAsStringExt(out, rt::fromLocale(s.lineStyle).c_str(), true, model, level);
      row.add(u"Line_Style", out);
    }
    if (sw(de.iLineWeight, se.iLineWeight, sf.iLineWeight)) {
      WChar out[256] = {0};
      qvSymb_getWeightAsStringExt(out, s.weight, true, model, level);
      row.add(u"Line_Weight", out);
    }
    if (sw(de.iCellName, se.iCellName, sf.iCellName) && isType({FEATURE_TYPE_Cell})) row.add(u"Cell_Name", rt::fromLocale(s.cellName));
    if (kind == REPORT_KIND_AllErrors) addComponents();
    if (sw(de.iTextSize, se.iTextSize, sf.iTextSize) && isText()) {
      const bool dim = isDim();
      row.add(u"Text_Size", size(dim ? s.dimTextWidth : s.textWidth) + u" x " + size(dim ? s.dimTextHeight : s.textHeight));
    }
    if (sw(de.iTextHeight, se.iTextHeight, sf.iTextHeight) && isText())
      row.add(u"Text_Height", size(isDim() ? s.dimTextHeight : s.textHeight));
    if (sw(de.iTextFont, se.iTextFont, sf.iTextFont) && isText()) row.add(u"Text_Font", rt::fromLocale(isDim() ? s.dimFontName : s.fontName));
    if (sw(de.iTextStyle, se.iTextStyle, sf.iTextStyle) && isText())
      row.add(u"Text_Style", comSymb_textStyleIsNoneA(s.textStyleName) ? std::u16string(T::kNone) : rt::fromLocale(s.textStyleName));
    if (sw(de.iDimStyle, se.iDimStyle, sf.iDimStyle) && isDim())
      row.add(u"Dim_Style", comSymb_isDimStyleDefined(&options()) ? rt::fromLocale(s.dimStyleName) : std::u16string(T::kNone));
    if (sw(de.iDimScale, se.iDimScale, sf.iDimScale) && s.dimScale > 0 && isDim()) row.add(u"Dim_Scale", decimal(s.dimScale, 6));
    if (sw(de.iSymbologyDescription, se.iSymbologyDescription, sf.iSymbologyDescription))
      row.add(u"Symbology", symbologyText ? std::u16string(symbologyText) : defaultName());
  }
  void addComponents() {
    const auto& r = gSettings.dialog.report;
    if (on(kind, r.detail.error.iComponentCount, r.summary.error.iComponentCount, r.summary.feature.iComponentCount) &&
        isType({FEATURE_TYPE_Cell}))
      row.add(u"Components", whole(static_cast<long long>(symbology->componentCount)));
  }
  void addDescriptions(WCharCP text) {
    const auto& r = gSettings.dialog.report;
    const int full = on(kind, r.detail.error.iFullDescription, r.summary.error.iFullDescription, r.summary.feature.iFullDescription);
    const int brief =
        on(kind, r.detail.error.iPartialDescription, r.summary.error.iPartialDescription, r.summary.feature.iPartialDescription);
    // An individual error with its own text (not the default name) shows that text. The default
    // name builds the feature: only when a description column is shown.
    if (!full && !brief) return;
    const bool ownText = kind == REPORT_KIND_AllErrors && text && *text && defaultName() != text;
    if (full) row.add(u"Full_Description", ownText ? std::u16string(text) : description(false));
    if (brief) row.add(u"Brief_Description", ownText ? std::u16string(text) : description(true));
  }
};

// What one element-level row is written from (reportLog_unmatchedFeature's arguments); entry, when
// not null, is the tally entry the row is written from, whose feature type the row takes instead
// of building the feature.
struct ElementRowRequest {
  WCharCP reportName, designName;
  QVLIB_ELEMENTSYMBOLOGY const* symbology;
  void const* searchContext;
  int32_t filePos;
  int64_t elementId;
  DgnModelRefP model;
  WCharCP text, newSymbologyText;
  int count;
  WCharCP searchText, replaceText;
  int kind;
  const ReportTallyEntry* entry;
};
int elementRow(ElementRowRequest const& request);

}  // namespace reportLog

extern "C" {

QV_EXPORT int reportLog_formatDesignFileName(WCharP text, WCharP modelName, WCharP logicalName, WCharCP displayName, int option) {
  if (!text || !displayName) return qv::kError;
  return rt::guarded<int>(qv::kError, [&] {
    WChar file[QVDGNFILE_FILE_SIZE + 1] = {0}, model[QVDGNFILE_NAME_SIZE + 1] = {0}, logical[QVDGNFILE_LOGICAL_SIZE + 1] = {0};
    if (qvDgnFile_parseDisplayName(displayName, file, model, logical) != 0) return qv::kError;
    if (modelName) rt_wcscpy(modelName, model);
    if (logicalName) rt_wcscpy(logicalName, logical);
    const std::u16string path = file;
    const size_t slash = path.find_last_of(u"\\/");
    const std::u16string leaf = slash == std::u16string::npos ? path : path.substr(slash + 1);
    std::u16string out;
    switch (option) {
      case 0: out = displayName; break;
      case 1: out = path; break;
      case 2: out = leaf; break;
      case 3: {
        WChar relative[1024] = {0}, folder[1024] = {0};
        if (int status = qvFile_findRelativePathByVariable(relative, folder, file, u"MS_DEF", false)) return status;
        out = relative;
        break;
      }
      case 4: {
        WChar rebuilt[2048] = {0};
        qvDgnFile_buildDisplayName(rebuilt, file, model, logical, u", ", false);
        out = rebuilt;
        break;
      }
      case 5: out = reportLog::compactPath(path, 32); break;
      case 6: out = reportLog::compactPath(path, 64); break;
      case 7: out = reportLog::compactPath(path, 128); break;
      case 8:
      case 9: {
        const std::vector<std::u16string> parts = reportLog::folders(path);
        const size_t need = option == 8 ? 1 : 2;
        if (parts.size() < need + 1) return qv::kError;  // no such parent folder
        out = u"...\\";
        for (size_t i = parts.size() - need; i < parts.size(); ++i) out += parts[i] + u"\\";
        out += leaf;
        break;
      }
      default: return qv::kError;
    }
    rt_wcsncpy(text, out.c_str(), 1023);
    text[std::min<size_t>(out.size(), 1023)] = 0;
    return 0;
  });
}

QV_EXPORT int reportLog_unmatchedFeature(WCharCP reportName, WCharCP designName, QVLIB_ELEMENTSYMBOLOGY const* symbology,
                               void const* searchContext, int32_t filePos, int64_t elementId, DgnModelRefP model,
                               WCharCP text, WCharCP newSymbologyText, int count, WCharCP searchText,
                               WCharCP replaceText, int kind) {
  return reportLog::elementRow({reportName, designName, symbology, searchContext, filePos, elementId, model, text,
                                newSymbologyText, count, searchText, replaceText, kind, nullptr});
}

}  // extern "C"

namespace reportLog {

int elementRow(ElementRowRequest const& request) {
  // Named references, not structured bindings: the row's lambdas capture them.
  WCharCP const reportName = request.reportName, designName = request.designName, text = request.text;
  WCharCP const newSymbologyText = request.newSymbologyText, searchText = request.searchText;
  WCharCP const replaceText = request.replaceText;
  QVLIB_ELEMENTSYMBOLOGY const* const symbology = request.symbology;
  void const* const searchContext = request.searchContext;
  int32_t const filePos = request.filePos;
  int64_t const elementId = request.elementId;
  DgnModelRefP const model = request.model;
  int const count = request.count, kind = request.kind;
  const ReportTallyEntry* const entry = request.entry;
  if (!reportName || reportTables::kindIndex(kind) < 0) return qv::kError;
  return rt::guarded<int>(qv::kError, [&] {
    Row row(kind, reportName);
    addNameColumns(row, designName ? designName : u"");
    ElementRow element{row, kind, symbology, model, 0, 1, nullptr, {}};
    if (entry && symbology) {
      element.knownType = entry->options.featureType;
      element.entry = entry;
    }
    const auto& r0 = gSettings.dialog.report;
    if (symbology) {
      // The level resolves by-level colour, style and weight; looked up only for those columns.
      const auto& de = r0.detail.error;
      const auto& se = r0.summary.error;
      const auto& sf = r0.summary.feature;
      const bool byLevel = kind == REPORT_KIND_AllErrors    ? de.iLineColour || de.iLineStyle || de.iLineWeight
                           : kind == REPORT_KIND_ErrorSummary ? se.iLineColour || se.iLineStyle || se.iLineWeight
                                                               : sf.iLineColour || sf.iLineStyle || sf.iLineWeight;
      DgnModelRefP holder = nullptr;
      if (byLevel) qvLevel_getIdFromNameExt(&element.level, rt::fromLocale(symbology->levelName).c_str(), model, &holder, false, false);
      element.uors = model ? qvDgnFile_getUnitsByModel(model) : 1;
      if (element.uors <= 0) element.uors = 1;
    }
    const std::u16string ownText = text ? text : u"";
    const auto& r = gSettings.dialog.report;
    bool complete = true;
    // A row with only a text: the text goes into the first shown of the three text columns.
    auto textOnly = [&](int symbologyOn, int fullOn, int briefOn) {
      if (symbologyOn) row.add(u"Symbology", ownText);
      else if (fullOn) row.add(u"Full_Description", ownText);
      else if (briefOn) row.add(u"Brief_Description", ownText);
    };
    switch (kind) {
      case REPORT_KIND_AllErrors: {
        const auto& d = r.detail.error;
        if (symbology) {
          element.addSymbologyColumns(text && *text ? text : nullptr);
          element.addDescriptions(text);
          DPoint3d origin{};
          qvDgnFile_UORToMasterPoint(&origin, &symbology->origin);
          if (d.iXCoord) row.add(u"XCoord", decimal(origin.x, 3));
          if (d.iYCoord) row.add(u"YCoord", decimal(origin.y, 3));
          if (d.iFilePos) row.add(u"FilePos", whole(filePos));
          // The whole 64-bit id, in the document and in the table.
          if (d.iElementID) row.add(u"Element_ID", whole(elementId));
        } else if (text) {
          if (filePos > 0 && d.iFilePos) row.add(u"FilePos", whole(filePos));
          if (filePos > 0 && d.iElementID) row.add(u"Element_ID", whole(elementId));
          textOnly(d.iSymbologyDescription, d.iFullDescription, d.iPartialDescription);
        }
        break;
      }
      case REPORT_KIND_ErrorSummary:
      case REPORT_KIND_FeatureSummary: {
        const bool errors = kind == REPORT_KIND_ErrorSummary;
        const auto& se = r.summary.error;
        const auto& sf = r.summary.feature;
        if (symbology) {
          element.addSymbologyColumns(nullptr);
          element.addDescriptions(nullptr);
          element.addComponents();
          if (!errors) {
            const auto& f = r.summary.feature;
            if (f.iFeatureName && text && *text) {
              WChar name[1024] = {0}, path[1024] = {0};
              feature_splitNameAndPath(name, path, text, false);
              row.add(u"Feature", name);
            }
            if (f.iFeatureDescr) row.add(u"Description", searchText ? searchText : u"");
            if (f.iFullPath && text && *text) row.add(u"Full_Name", ownText);
          }
        } else if (text) {
          if (errors) textOnly(se.iSymbologyDescription, se.iFullDescription, se.iPartialDescription);
          else textOnly(sf.iSymbologyDescription, sf.iFullDescription, sf.iPartialDescription);
        }
        row.add(errors ? u"Num_Errors" : u"Num_Found", whole(count));
        break;
      }
      case REPORT_KIND_MatchList:
        complete = symbology && searchText;
        if (complete) {
          DPoint3d origin{};
          qvDgnFile_UORToMasterPoint(&origin, &symbology->origin);
          row.add(u"Symbology", element.defaultName());
          row.add(u"XCoord", decimal(origin.x, 3));
          row.add(u"YCoord", decimal(origin.y, 3));
          row.add(u"Search_For", searchText);
          row.add(u"FilePos", whole(filePos));
        }
        break;
      case REPORT_KIND_MatchSummary:
        complete = symbology != nullptr;
        if (complete) {
          row.add(u"Feature", element.defaultName());
          row.add(u"Symbology", ownText.empty() ? std::u16string(T::kUnknown) : ownText);
          row.add(u"Num_Features", whole(count));
        }
        break;
      case REPORT_KIND_SearchReplace:
        complete = symbology && searchContext;
        if (complete) {
          row.add(u"Original_Symbology", ownText.empty() ? element.defaultName() : ownText);
          row.add(u"New_Symbology", newSymbologyText ? newSymbologyText : u"");
          row.add(u"Search_For", searchText ? searchText : u"");
          row.add(u"Replace_With", replaceText ? replaceText : u"");
          row.add(u"Num_Features", whole(count));
        }
        break;
      default:
        complete = false;
    }
    row.writeXml();
    if (fileStorage()) return 0;
    if (!complete) return qv::kError;
    return insertRow(row, reportTexts::kRowAppendFailed, row.table());
  });
}

}  // namespace reportLog

namespace {

// A certification run that opened another design file attaches the report database again when
// the rows go to one.
int reattachReportDatabase() {
  auto const& r = gSettings.dialog.report;
  if (r.iType != 0 || !r.cDatabaseNameA[0]) return 0;
  return reportDb::attachReportDatabase(rt::fromUtf8(r.cDatabaseNameA).c_str(), true);
}

}  // namespace

extern "C" {

QV_EXPORT int reportLog_countModelTypes(ModelItemP item, DgnModelRefP, va_list args) {
  va_list copy;
  va_copy(copy, args);
  auto* counters = va_arg(copy, ReportModelCounters*);
  va_end(copy);
  if (!item || !counters || !counters->designModels || !counters->sheetModels) return 0;
  const int type = item->GetModelType();
  if (type == DgnModelType_Normal) ++*counters->designModels;
  else if (type == DgnModelType_Sheet) ++*counters->sheetModels;
  return 0;
}

QV_EXPORT int report_logFeatureFunc(void* entry, void* context) {
  if (!entry || !context) return 0;
  return rt::guarded<int>(qv::kError, [&] {
    auto* e = static_cast<ReportTallyEntry*>(entry);
    auto* c = static_cast<ReportLogContext*>(context);
    auto& report = gSettings.dialog.report;
    auto& p = reportLog::gProgress;
    if (report.bResetCounter) {
      reportLog::endListTransaction(true);
      p = reportLog::Progress{};
      report.bResetCounter = 0;
      // A list is written in one transaction: much faster, and a failed row leaves none of it.
      if (!reportLog::fileStorage()) reportLog::beginListTransaction();
    }
    ++p.counter;
    p.current = report.iNumEntries > 0 ? p.counter * 100 / report.iNumEntries : 100;
    if (p.current > p.lastShown) p.lastShown = p.current;
    const std::u16string text = rt::fromLocale(e->options.name);
    const auto& search = gSettings.dialog.batchProcess.commands;
    const bool replaceWith = search.iReplaceWithAction == 0 && search.iReplaceWithMatch == 2;
    const std::u16string replacement = replaceWith ? rt::fromLocale(search.cReplaceFeatureNameA) : u"";
    const int status = reportLog::elementRow({c->reportName, c->designName, &e->options.symbology, &gSettings,
                                              e->filePos, e->elementId, c->model, text.c_str(), replacement.c_str(),
                                              e->count, e->text1, e->text2, c->kind, e});
    if (status != 0) {
      reportLog::endListTransaction(false);
      return status;
    }
    // The abort question names the kind: made once for the rows of a kind.
    static struct {
      int kind = -1;
      WChar text[128] = {};
    } question;
    if (question.kind != c->kind) {
      const WChar* kindName = u"";
      for (const auto& k : reportTexts::kKindNames)
        if (k.kind == c->kind) kindName = k.name;
      rt_swprintf(question.text, 128, reportTexts::kAbortWriting, kindName);
      question.kind = c->kind;
    }
    const bool abort = mainUtility_handleUserAbort(question.text, reportLog::interactive());
    // The rows written before an abort are kept; the last row of the list ends its transaction.
    if (abort || p.counter >= report.iNumEntries) {
      if (int committed = reportLog::endListTransaction(true)) return committed;
    }
    return abort ? qv::kError : 0;
  });
}

QV_EXPORT int report_checkMaxLoggable(QVLIB_LINKEDLISTNODE*, WCharCP designName) {
  auto& remembered = gSettings.dialog.prompts.disabled.iMaxLoggableErrors;
  if (!reportLog::interactive() || remembered != 0 || !gSettings.config.bReportPromptmaxlog) return 0;
  const int entries = gSettings.dialog.report.iNumEntries;
  if (entries < gSettings.config.iReportMaxloggable) return 0;
  WChar message[1024];
  rt_swprintf(message, 1024, reportTexts::kMaxLoggableMessage, entries, designName ? designName : u"");
  int dontShow = 0;
  const int answer = qvDialogMsgBox_promptOKCancel(&dontShow, reportTexts::kMaxLoggableTitle, message,
                                                   reportTexts::kDoNotShowAgain, nullptr, nullptr, 0);
  if (dontShow) remembered = answer == ACTIONBUTTON_OK ? 1 : 2;
  return answer == ACTIONBUTTON_OK ? 0 : qv::kError;
}


namespace {

// One custom design-file test: its key-in run, its value in the row, its required values checked.
QV_EXPORT void runCustomTest(reportLog::Row& row, const reportTables::Column& column, ReportFileRecord* record, DgnModelRefP model) {
  ReportCustomCommand& command = report_getCustomCommands()[column.customIndex];
  const std::u16string name = rt::fromLocale(command.name);
  if (command.keyin[0]) {
    command.result[0] = 0;
    const std::u16string keyin = rt::fromLocale(command.keyin) + u" " + reportTexts::kCustomResultVariable;
    reportJob_logInstruction(reportTexts::kJobKeyinRun, name.c_str(), keyin.c_str());
    keyinHost_run(keyin.c_str());
    WString value;
    if (mdlSystem_isCfgVarDefined(reportTexts::kCustomResultVariable) &&
        mdlSystem_getCfgVar(&value, reportTexts::kCustomResultVariable) == 0) {
      const std::string narrow = rt::toLocale(std::u16string(value.c_str()).substr(0, 511));
      std::snprintf(command.result, sizeof command.result, "%s", narrow.c_str());
      mdlSystem_deleteCfgVar(reportTexts::kCustomResultVariable);
    } else if (mdlSystem_isCfgVarDefined(reportTexts::kCustomMessageVariable) &&
               mdlSystem_getCfgVar(&value, reportTexts::kCustomMessageVariable) == 0) {
      const std::string narrow = rt::toLocale(value.c_str());
      std::snprintf(command.message, sizeof command.message, "%s", narrow.c_str());
      mdlSystem_deleteCfgVar(reportTexts::kCustomMessageVariable);
    }
  }
  const std::u16string result = rt::fromLocale(command.result), message = rt::fromLocale(command.message);
  if (!result.empty()) {
    if (command.type == 0 || command.type == 1)
      row.add(column.name.c_str(), reportLog::whole(std::strtoll(command.result, nullptr, 10)));
    else if (command.type == 2)
      row.add(column.name.c_str(), reportLog::decimal(rt::parseLeadingDouble(std::string_view(command.result)), 5));
    else
      row.add(column.name.c_str(), result);
  } else if (!message.empty() && command.type == 3) {
    row.add(column.name.c_str(), message);
  } else {
    // No result: the column is still part of the row, without a value (NULL in the table).
    row.addNull(column.name);
    if (!message.empty() && !reportLog::fileStorage()) {
      WChar text[1100];
      rt_swprintf(text, 1100, reportTexts::kCustomMessage, name.c_str(), message.substr(0, 900).c_str());
      errorMsg_logDBError(text, 0);
    }
  }
  if (!command.required[0]) return;
  bool matched = false;
  const char* member = nullptr;
  const auto level = static_cast<QVSTRING_WILDCARD_Level>(gSettings.config.iWildcardType);
  const int status = qvStringAsList_matchWithWildcardsA(&matched, &member, command.required, command.result, level,
                                                        nullptr, " \t", nullptr, ";", "\"", false);
  WChar failure[600] = {0};
  if (status != 0) {
    // A bad pattern is always reported, with the test's name.
    rt_swprintf(failure, 600, reportTexts::kInvalidRequiredValue, name.c_str());
  } else if (!matched) {
    if (record->runErrors) ++*record->runErrors;
    ++record->errors;
    rt_swprintf(failure, 600, reportTexts::kFailedDesignFileTest, name.c_str());
  }
  if (!failure[0]) return;
  for (int kind : {REPORT_KIND_AllErrors, REPORT_KIND_ErrorSummary}) {
    const bool on = kind == REPORT_KIND_AllErrors ? gSettings.dialog.report.iAllErrors : gSettings.dialog.report.iErrorSummary;
    if (on)
      (void)reportLog_unmatchedFeature(record->reportName, record->rowName, nullptr, nullptr, 0, 0, model, failure,
                                       nullptr, 1, nullptr, nullptr,
                                       kind);  // a refused row is reported and counted (reportLog_takeFailedStatements)
  }
}

}  // namespace

QV_EXPORT int report_logDesignFile(ReportFileRecord* record, DgnModelRefP model, DgnModelRefP originModel, double drawingScale,
                         WCharCP drawingScaleText, int missingReferences) {
  if (!record) return qv::kError;
  return rt::guarded<int>(qv::kError, [&] {
    using namespace reportLog;
    const auto& d = gSettings.dialog.report.design;
    WChar master[64] = {0}, sub[64] = {0};
    double uorPerSub = 0, subPerMaster = 0;
    if (d.iMasterUnits || d.iSubUnits || d.iMasterUnitsLabel || d.iSubUnitsLabel)
      qvDgnFile_getUnits(master, sub, &uorPerSub, &subPerMaster, model);
    DPoint3d origin{};
    if (d.iGlobalOrg) qvDgnFile_getGlobalOrigin(&origin, originModel ? originModel : model, nullptr);
    double refScale = 1;
    if (model && !mdlModelRef_isActiveModel(model))
      if (int status = qvRefFile_getDoubleParams(&refScale, REFDOUBLE_Scale, model)) return status;
    if (!record->reportName[0] || !record->rowName[0]) return 0;

    Row row(REPORT_KIND_DesignFiles, record->reportName);
    addNameColumns(row, record->rowName);
    // Branding: the record stored in the file, unless branding is overridden.
    WCharP user = nullptr, path = nullptr, source = nullptr, tables = nullptr;
    int storedAsPath = 0;
    const bool haveRecord = model && dgnData_readDisciplineFromDGN(model, &user, &path, &source, &tables, nullptr, nullptr,
                                                                   nullptr, &storedAsPath) == 0;
    const bool override = gSettings.config.bBrandingOverride || gSettings.dialog.report.biBrandingOverride;
    auto text = [](WCharP t) { return std::u16string(t ? t : u""); };
    std::u16string discipline, featureTables, brandedDiscipline, brandedTables;
    if (haveRecord && !override) {
      discipline = storedAsPath ? text(path) : u"";
      featureTables = text(tables);
    } else {
      discipline = fileStorage() ? rt::fromLocale(gSettings.login.Discipline) : u"";
    }
    if (haveRecord) {
      brandedDiscipline = storedAsPath ? text(path) : text(source);
      brandedTables = text(tables);
    }
    for (WCharP t : {user, path, source, tables})
      if (t) dlmSystem_mdlFree(t);

    const std::u16string scaleText =
        drawingScaleText && *drawingScaleText ? std::u16string(drawingScaleText).substr(0, 255) : fixed(drawingScale, 3);
    struct Value {
      int on;
      const WChar* column;
      std::u16string value;
    } const values[] = {
        {d.iMSLevel, u"MSLevel", record->rowLevels},
        {d.iMasterUnits, u"Master_Units", whole(static_cast<long long>(subPerMaster))},
        {d.iSubUnits, u"Sub_Units", whole(static_cast<long long>(uorPerSub))},
        {d.iMasterUnitsLabel, u"MU_Name", std::u16string(master).substr(0, 31)},
        {d.iSubUnitsLabel, u"SU_Name", std::u16string(sub).substr(0, 31)},
        {d.iGlobalOrg, u"Origin_X", decimal(origin.x, 3)},
        {d.iGlobalOrg, u"Origin_Y", decimal(origin.y, 3)},
        {d.iGlobalOrg, u"Origin_Z", decimal(origin.z, 3)},
        {d.iRefScale, u"Ref_Scale", fixed(refScale, 3)},
        {d.iDgnScale, u"Drawing_Scale", scaleText},
        {d.iActiveDiscipline, u"Feature_Discipline", discipline},
        {d.iActiveFeatureTables, u"Feature_Tables", featureTables},
        {d.iBrandedDiscipline, u"Branded_Discipline", brandedDiscipline},
        {d.iBrandedFeatureTables, u"Branded_Tables", brandedTables},
        {d.iNumElmsPassed, u"Num_Passed", whole(record->passed)},
        {d.iNumElmsFailed, u"Num_Errors", whole(record->errors)},
        {d.iMissingRefFiles, u"Num_Missing_Refs", whole(missingReferences)},
        {d.iValidFileName, u"Valid_File_Name", whole(record->validFileName)},
        {d.iValidModelName, u"Valid_Model_Name", whole(record->validModelName)},
        {d.iCorrectBorder, u"Valid_Border", whole(record->validBorder)},
        {d.iValidColourTable, u"Valid_Colour_Table", whole(record->validColourTable)},
        {d.iNothingOutsideBorder, u"No_Outside_Border", whole(record->nothingOutsideBorder)},
        {d.iNumDesignModels, u"Num_Design_Models", whole(record->designModels)},
        {d.iNumSheetModels, u"Num_Sheet_Models", whole(record->sheetModels)},
    };
    for (const Value& v : values)
      if (v.on) row.add(v.column, v.value);
    for (const reportTables::Column& c : reportTables::definitionOf(REPORT_KIND_DesignFiles))
      if (c.customIndex >= 0) runCustomTest(row, c, record, model);
    const int status = insertRow(row, reportTexts::kDesignAppendFailed, record->reportName);
    row.writeXml();
    return status;
  });
}

QV_EXPORT int report_logCertification(WCharCP reportName, WCharCP designName, WCharCP statusText, WatermarkInfo const* info) {
  if (!reportName || !designName || !statusText) return qv::kError;
  return rt::guarded<int>(qv::kError, [&] {
    using namespace reportLog;
    Row row(REPORT_KIND_Watermarks, reportName);
    addNameColumns(row, designName);
    if (info) {
      WCharCP placed = qvTime_getTimeAsString(info->timePlaced);
      row.add(u"Action_Date", placed ? placed : u"");
      row.add(u"User_Name", info->placedBy);
      row.add(u"Feature_Tables", info->reason);
    } else {
      WCharCP now = qvMisc_getAsciiTime();
      row.add(u"Action_Date", now ? now : u"");
      row.add(u"User_Name", rt::fromLocale(gSettings.currentUser.cLoginNameA));
      // The loaded feature tables belong to the feature-table area above this one; until it hands
      // their list down the column stays empty.
      row.add(u"Feature_Tables", u"");
    }
    row.add(u"WaterMark_Status", statusText);
    row.writeXml();
    if (fileStorage()) return qv::kError;
    return insertRow(row, reportTexts::kWatermarkAppendFailed, reportName);
  });
}

QV_EXPORT int reportLog_updateMissingRefs(ReportFileRecord* record) {
  if (!record || reportLog::fileStorage()) return qv::kError;
  return rt::guarded<int>(qv::kError, [&] {
    // Rows still waiting for their group go in before the update.
    std::u16string waiting;
    if (const int sent = reportLog::gBatching.batch.flush(&waiting)) {
      reportLog::reportFailure(reportTexts::kRowAppendFailed, reportLog::gBatching.batch.table(), waiting, sent);
      return sent;
    }
    WChar table[600] = {0}, text[1024] = {0}, model[QVDGNFILE_NAME_SIZE + 1] = {0};
    if (report_getReportName(table, record->reportName, REPORT_KIND_DesignFiles) != 0) return qv::kError;
    if (reportLog_formatDesignFileName(text, model, nullptr, record->rowName,
                                       gSettings.dialog.report.iDesignFileNameOpt) != 0)
      return qv::kError;
    const bool byModel = reportTables::modelColumnsShown();
    std::u16string sql = u"UPDATE ";
    bool ok = reportDb::appendName(sql, table) && (sql += u" SET ", reportDb::appendName(sql, u"Num_Missing_Refs")) &&
              (sql += u" = ? WHERE ", reportDb::appendName(sql, u"Design_File"));
    if (ok && byModel) ok = (sql += u" = ? AND ", reportDb::appendName(sql, u"Model_Name"));
    sql += u" = ?;";
    const std::u16string count = reportLog::whole(record->missingReferences);
    const QVDB_PARAMETER values[] = {{count.c_str(), 4}, {text, 12}, {model, 12}};
    const int status = ok ? qvDB_processSQLWithParameters(sql.c_str(), values, byModel ? 3 : 2) : qv::kError;
    if (status) reportLog::reportFailure(reportTexts::kUpdateReportFailed, table, sql, status);
    return status;
  });
}

}  // extern "C"

// The reset above, for tests outside the library.
extern "C" QV_EXPORT void reportLog_resetForTests(void) { reportLog::resetForTests(); }

extern "C" QV_EXPORT int reportLog_takeFailedStatements(void) {
  const int failed = reportLog::gFailedStatements;
  reportLog::gFailedStatements = 0;
  return failed;
}

// What this file hands over when the plug-in loads (reportLinks.h).
CertifyDatabaseAttacher reportLog_databaseAttacher() { return &reattachReportDatabase; }
