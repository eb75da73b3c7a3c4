// importOdbc: the rows of a database table as features. Every row is one line of the
// delimited-text reader (the column map of the import settings picks the database column of each
// field), so rows with a name only become groups and the rows after them go into them, as in a
// delimited-text file.
//
// The table name is a quoted identifier. The user's row condition is read as a filter of column
// names, comparison operators, AND / OR / NOT / LIKE / IS / NULL / IN / BETWEEN, parentheses and
// values, and written again from its tokens (names quoted, texts with their apostrophes doubled):
// a condition holding anything else (a ";", a comment, another statement) is refused, so the
// condition can only ever filter the table's rows.
//
// The dialog lists the file DSNs on the file-DSN search path (_QUORVEX_FILEDSN_DIR), the tables of
// the data source chosen and the columns of the table chosen; choosing a data source attaches
// it, so the import reads the table of the data source the user chose. The key-in attaches the
// database that was attached before the dialog (the standards database) again afterwards.
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "MicroStation/Dialog/dialog.h"
#include "MicroStation/File/ftm.h"
#include "MicroStation/File/featureTableLoad.h"
#include "MicroStation/Import/fileCSV.h"
#include "MicroStation/Import/fileImport.h"
#include "MicroStation/Import/importDialogs.h"
#include "MicroStation/Import/importFormats.h"
#include "MicroStation/Import/importTexts.h"
#include "platform/rt_convert.h"
#include "platform/rt_format.h"
#include "platform/rt_guard.h"
#include "platform/rt_string.h"
#include "qvDB/qvDB.h"
#include "qvDB/qvDBWin.h"
#include "qvDialog/qvDialog.h"
#include "qvStatus/qvStatus.h"
#include "qvStringList/qvStringList.h"

using qv::kError;
namespace T = importText;

namespace importFormats {

QV_EXPORT std::string quotedIdentifier(std::string_view name) {
  std::string out = "\"";
  for (char c : name) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

QV_EXPORT bool safeCondition(std::string_view condition, std::string& out) {
  out.clear();
  size_t i = 0;
  auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
  while (i < condition.size()) {
    const char c = condition[i];
    if (c == ' ' || c == '\t') {
      ++i;
      continue;
    }
    if (!out.empty()) out += ' ';
    if (c == '\'') {
      std::string text;
      size_t j = i + 1;
      for (;; ++j) {
        if (j >= condition.size()) return false;
        if (condition[j] == '\'') {
          if (j + 1 < condition.size() && condition[j + 1] == '\'') {
            text += '\'';
            ++j;
            continue;
          }
          break;
        }
        text += condition[j];
      }
      out += '\'';
      for (char t : text) out += t == '\'' ? std::string("''") : std::string(1, t);
      out += '\'';
      i = j + 1;
    } else if (c == '"') {
      const size_t close = condition.find('"', i + 1);
      if (close == std::string_view::npos || close == i + 1) return false;
      out += quotedIdentifier(condition.substr(i + 1, close - i - 1));
      i = close + 1;
    } else if (std::isdigit(static_cast<unsigned char>(c)) ||
               ((c == '-' || c == '.') && i + 1 < condition.size() && std::isdigit(static_cast<unsigned char>(condition[i + 1])))) {
      size_t j = i + 1;
      while (j < condition.size() && (std::isdigit(static_cast<unsigned char>(condition[j])) || condition[j] == '.')) ++j;
      out.append(condition.substr(i, j - i));
      i = j;
    } else if (word(c)) {
      size_t j = i;
      while (j < condition.size() && word(condition[j])) ++j;
      const std::string_view w = condition.substr(i, j - i);
      bool keyword = false;
      for (const char* k : T::kConditionWords)
        if (w.size() == std::char_traits<char>::length(k) && importReader::startsNoCase(w, k)) keyword = true;
      if (keyword) {
        for (char k : w) out += char(std::toupper(static_cast<unsigned char>(k)));
      } else {
        out += quotedIdentifier(w);
      }
      i = j;
    } else {
      static const char* const kOperators[] = {"<>", "<=", ">=", "!=", "=", "<", ">", "(", ")", ","};
      bool matched = false;
      for (const char* op : kOperators) {
        const std::string_view o(op);
        if (condition.substr(i, o.size()) == o) {
          out.append(o == "!=" ? std::string_view("<>") : o);
          i += o.size();
          matched = true;
          break;
        }
      }
      if (!matched) return false;
    }
  }
  return true;
}

QV_EXPORT std::u16string odbcStandardsDatabase() {
  WChar active[MAXFILELENGTH + 1] = {};
  return qvDB_isConnected() && qvDB_getActiveDatabase(active) == 0 ? std::u16string(active) : std::u16string();
}

namespace {

std::u16string fileDsnSearchPath() {
  return rt::fromLocale(gSettings.config.cFiledsnDirP ? gSettings.config.cFiledsnDirP : "");
}

std::vector<std::u16string> membersOf(StringListP list) {
  std::vector<std::u16string> out;
  for (int i = 0, n = list ? mdlStringList_size(list) : 0; i < n; ++i) {
    WCharCP text = nullptr;
    if (mdlStringList_getMember(&text, nullptr, list, i) == 0 && text && text[0]) out.emplace_back(text);
  }
  return out;
}

}  // namespace

QV_EXPORT std::vector<std::u16string> odbcDataSources() {
  const std::u16string standards = odbcStandardsDatabase();
  const std::u16string path = fileDsnSearchPath();
  StringListP list = nullptr;
  if (path.empty() || qvStringList_createFromPath(&list, path.c_str(), standards.c_str(), true) != 0) {
    mdlStringList_destroy(list);
    return standards.empty() ? std::vector<std::u16string>{} : std::vector<std::u16string>{standards};
  }
  std::vector<std::u16string> out = membersOf(list);
  mdlStringList_destroy(list);
  return out;
}

QV_EXPORT int odbcAttach(std::u16string const& name) {
  if (name.empty()) return kError;
  if (qvDB_isConnected() && qvDB_isDBActive(name.c_str())) return 0;
  // A file DSN of that name on the search path, else the ODBC data source of that name.
  const std::u16string path = fileDsnSearchPath();
  WChar found[MAXFILELENGTH] = {};
  const bool fileDsn = !path.empty() && qvDB_findFileDSN(found, name.c_str(), path.c_str()) == 0;
  return qvDB_attachDatabase(name.c_str(), fileDsn ? path.c_str() : nullptr);
}

QV_EXPORT bool odbcTables(std::vector<std::u16string>& out) {
  out.clear();
  WChar** tables = nullptr;
  int count = 0;
  if (!qvDBWin_describeDatabaseW(&tables, &count)) return false;
  for (int i = 0; i < count; ++i)
    if (tables[i] && tables[i][0]) out.emplace_back(tables[i]);
  qvDBWin_freeStringsArrayW(tables, count);
  return true;
}

QV_EXPORT bool odbcColumns(std::u16string const& table, std::vector<std::u16string>& out) {
  out.clear();
  if (table.empty()) return false;
  MS_sqlda description{};
  const bool described = qvDBWin_describeTableW(&description, table.c_str()) == 0;
  for (int i = 0; described && i < description.numColumns; ++i)
    out.emplace_back(description.name && description.name[i] ? description.name[i] : u"");
  qvDBWin_freeSQLDADescriptorW(&description);
  return described;
}

}  // namespace importFormats

extern "C" {

QV_EXPORT int fileODBC_importTable(DICTIONARY_SETTINGS* settings, QVLIB_SYMBOLOGYFEATURE* list) {
  if (!settings || !list) return kError;
  return rt::guarded<int>(kError, [&] {
    auto& s = settings->dialog.importDialog;
    const std::u16string table = rt::fromUtf8(s.cTableNameA);
    std::string sql = "SELECT * FROM " + importFormats::quotedIdentifier(s.cTableNameA);
    if (s.cWhereClauseA[0]) {
      std::string condition;
      if (!importFormats::safeCondition(s.cWhereClauseA, condition)) {
        const std::u16string asked = rt::fromUtf8(s.cWhereClauseA);
        qvDialog_openMessageBoxV(DIALOGID_MsgBoxWarning, MessageBoxIconType_Critical, T::kOdbcConditionRefused,
                                 asked.c_str());
        return kError;
      }
      sql += " WHERE " + condition;
    }
    // The table is read from the data source the dialog chose.
    if (s.cDatabaseNameA[0]) {
      if (const int attached = importFormats::odbcAttach(rt::fromLocale(s.cDatabaseNameA))) return attached;
    }
    const int target = importReader::selectedId();
    uint16_t cursor = 0;
    const std::u16string statement = rt::fromUtf8(sql);
    const int opened = qvDB_openCursorWithID(&cursor, statement.c_str());
    if (opened != 0) {
      WChar prefix[512] = {}, text[2048] = {};
      rt_swprintf(prefix, 512, T::kOdbcImportFailed, table.c_str());
      qvDB_getErrorText(text, prefix, 2048, opened);
      qvDialog_openMessageBox(DIALOGID_MsgBoxWarning, text, MessageBoxIconType_Critical);
      return opened;
    }
    const int columns = s.dNumColumns <= 0 ? 0 : std::min(int(s.dNumColumns), FILECSV_MAX_COLUMNS);
    const std::string skip = s.cSkipCharsA;
    std::string lines;
    MS_sqlda row{};
    while (qvDB_fetchRowByID(&row, cursor) == 0) {
      for (int i = 0; i < columns; ++i) {
        if (i) lines += '\t';
        const int index = s.iColumnIndexA[i];
        if (index < 0 || index >= row.numColumns || !row.value || !row.value[index]) continue;
        std::string value;
        for (char c : rt::toUtf8(row.value[index]))
          if (skip.find(c) == std::string::npos && value.size() < 127) value += c;
        fileCSV::appendField(lines, value, "\t", "\"", false);
      }
      lines += '\n';
    }
    qvDB_freeSQLDADescriptor(&row);
    qvDB_closeCursorByID(cursor);
    FileCSVImportOptions options;
    options.columnCount = columns;
    options.fields = s.iFieldTypesA;
    options.separatorLabel = T::kTabLabel;
    options.qualifierLabel = T::kDoubleQuote;
    options.wildcardLevel = s.wildcardLevel;
    return fileCSV::importText(list, lines, options, target, table);
  });
}

QV_EXPORT void fileODBC_importKeyin(WCharCP) {
  rt::guarded<int>(kError, [&] {
    if (!featureTableLoad_loggedIn()) return kError;
    // The dialog attaches the data source the user chooses: the one attached before comes back
    // afterwards.
    WChar before[MAXFILELENGTH + 1] = {};
    const bool wasAttached = qvDBWin_getActiveDatabaseW(before, nullptr) && before[0];
    int action = 0;
    int status = kError;
    if (mdlDialog_openModal(&action, nullptr, FILEHOOKS_OdbcDialogId) != 0) {
      action = ACTIONBUTTON_CANCEL_CODE;
    } else if (action == ACTIONBUTTON_OK_CODE) {
      status = fileODBC_importTable(&gSettings, importReader::loadedTree());
      if (status == 0) importReader::markModified(importReader::selectedId());
    }
    WChar now[MAXFILELENGTH + 1] = {};
    const bool attached = qvDBWin_getActiveDatabaseW(now, nullptr) && now[0];
    if (wasAttached && (!attached || rt_wcscmp(now, before) != 0)) {
      if (const int back = qvDBWin_attachDatabaseW(before)) qvDB_showError(T::kOdbcReattachFailed, back);
    } else if (!wasAttached && attached) {
      qvDB_disconnectDatabase();
    }
    ftm_runConformInitialise(nullptr);
    dialog_refreshAllFeatureListBoxes();
    return status;
  });
}

}  // extern "C"
