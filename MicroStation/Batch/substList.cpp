/*
 * Keeps the batch substitutions as rows of text cells in a host list model and turns those rows
 * into a summary line, warnings, files and replaced text. Rows enter through substList_insertRow,
 * which brings the values into the stored form, also for rows that substFile_read has parsed.
 * Writing and reading a file mirror each other: field() quotes what columns() later unquotes. The
 * operations take the list as a parameter, so they work on a separate model as well; the shared
 * gList is reached through substList_get and released by substList_destroy.
 */
#include "MicroStation/Batch/substList.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "MicroStation/Batch/batchFile.h"
#include "MicroStation/Batch/batchFormat.h"
#include "MicroStation/Batch/batchLinks.h"
#include "MicroStation/Batch/batchTexts.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Reports/reportDialog.h"
#include "errorMsg/errorMsg.h"
#include "host/dialog/MessageBox.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "platform/rt_string.h"
#include "platform/rt_trim.h"
#include "qvStatus/qvStatus.h"
#include "qvString/qvStringMatch.h"

namespace {

namespace T = substTexts;
using batchFormat::format;

// Null until substList_get creates the model, and null again after substList_destroy.
ListModelP gList = nullptr;

// A failed lookup and a null text both become an empty string, so callers test for empty and not
// for null.
std::u16string cell(ListModelP list, int row, int column) {
  WCharCP text = nullptr;
  if (mdlListCell_getDisplayText(mdlListModel_getCellAtIndexes(list, row, column), &text) != 0 || !text) return {};
  return text;
}

// An empty cell counts as off here, and any text other than "0" as on.
bool on(std::u16string const& text) { return !text.empty() && text != u"0"; }
// Text that is not a number gives 0 through atoi, and values outside the range are pulled to its
// nearest end: "9" becomes 5 and "-1" becomes 0.
int number(std::u16string const& text) {
  const int n = text.empty() ? 0 : std::atoi(rt::toUtf8(text).c_str());
  return std::clamp(n, 0, 5);
}

// The comparison ignores case, so "subs.TXT" is written with the header too. A path without a dot
// is not a text file.
bool isTxt(std::u16string const& path) {
  const size_t dot = path.find_last_of(u'.');
  return dot != std::u16string::npos && rt_wcsicmp(path.substr(dot).c_str(), u".txt") == 0;
}

// A column as written: quoted when it holds a comma, a "#" or a quote (inner quotes doubled).
std::string field(std::u16string const& text) {
  const std::string utf8 = rt::toUtf8(text);
  // Quoting only when needed keeps plain rows readable: ROAD * stays bare, while say "hi" becomes
  // "say ""hi""".
  if (utf8.find_first_of(",#\"") == std::string::npos) return utf8;
  std::string quoted = "\"";
  for (const char ch : utf8) {
    if (ch == '"') quoted += '"';
    quoted += ch;
  }
  return quoted + "\"";
}

// The columns of one line: "," separates, blanks and tabs around a column are trimmed, double
// quotes protect and a doubled quote inside them is one quote.
std::vector<std::string> columns(std::string const& line) {
  std::vector<std::string> out;
  std::string current;
  bool quoted = false, wasQuoted = false;
  auto finish = [&] {
    // Only bare columns are trimmed; blanks inside quotes belong to the text.
    if (!wasQuoted) {
      current = std::string(rt::trimmed(current));
    }
    out.push_back(current);
    current.clear();
    wasQuoted = false;
  };
  for (size_t i = 0; i < line.size(); ++i) {
    const char ch = line[i];
    if (quoted) {
      // A doubled quote must be tested before the closing quote, and the extra step skips its
      // second half, which would otherwise end the column.
      if (ch == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        current += '"';
        ++i;
      } else if (ch == '"') {
        quoted = false;
      } else {
        current += ch;
      }
    } else if (ch == '"' && current.find_first_not_of(" \t") == std::string::npos) {
      current.clear();
      quoted = wasQuoted = true;
    } else if (ch == ',') {
      finish();
    } else if (!wasQuoted) {
      current += ch;
    }
  }
  // The last column has no comma after it, so it is closed here; an empty line therefore yields
  // one empty column.
  finish();
  return out;
}

// The report dialog's search-and-replace page shows the count of the plug-in's substitutions.
void showSummary() { substDialog_updateRowSummary(substList_get()); }

}  // namespace

extern "C" {

QV_EXPORT ListModelP substList_get(void) {
  if (!gList) gList = mdlListModel_create(SUBSTLIST_COLUMNS);
  return gList;
}

QV_EXPORT void substList_destroy(void) {
  if (gList) mdlListModel_destroy(gList, true);
  // Cleared so that the next substList_get creates a new model instead of returning the destroyed
  // one.
  gList = nullptr;
}

QV_EXPORT int substList_insertRow(ListModelP list, int position, bool enabled, WCharCP search, WCharCP replace,
                                  int wildcards, bool caseSensitive) {
  if (!list) return qv::kError;
  return rt::guarded<int>(qv::kError, [&] {
    ListRowP row = mdlListRow_create(list);
    if (!row) return qv::kError;
    // The string is held in a variable because texts keeps only a pointer into it until the cells
    // are filled.
    const std::u16string level = rt::fromUtf8(std::to_string(std::clamp(wildcards, 0, 5)));
    // The order must follow the SUBSTLIST_COL_ values, since the loop uses the array index as the
    // column.
    const WCharCP texts[SUBSTLIST_COLUMNS] = {enabled ? u"1" : u"0", search ? search : u"", replace ? replace : u"",
                                             level.c_str(), caseSensitive ? u"1" : u"0"};
    for (int c = 0; c < SUBSTLIST_COLUMNS; ++c) mdlListCell_setDisplayText(mdlListRow_getCellAtIndex(row, c), texts[c]);
    const int rows = mdlListModel_getRowCount(list);
    // With four rows, position 3 inserts before the last row, while 4 and -1 both append.
    if (position < 0 || position >= rows) return mdlListModel_addRow(list, row);
    return mdlListModel_insertRow(list, row, position);
  });
}

QV_EXPORT void substDialog_updateRowSummary(ListModelP list) {
  const int rows = mdlListModel_getRowCount(list);
  const std::u16string text = rows == 1 ? std::u16string(T::kOneDefined) : format(T::kNDefined, rows);
  // The reference keeps the array type, so sizeof below is the capacity of the buffer and a longer
  // text is cut to fit.
  auto& summary = gSettings.dialog.batchProcess.commands.substitutions.cSummaryA;
  std::snprintf(summary, sizeof summary, "%s", rt::toUtf8(text).c_str());
}

// Each enabled row is compared only with the rows after it, so a pair is looked at once. The first
// question not answered OK ends the check with false.
QV_EXPORT bool substDialog_checkStrings(ListModelP list, int count) {
  if (!list) return true;
  return rt::guarded<bool>(false, [&] {
    const int rows = count < 0 ? mdlListModel_getRowCount(list) : std::min(count, mdlListModel_getRowCount(list));
    auto ok = [](std::u16string const& text) {
      return errorMsg_logMessage(text.c_str(), DIALOGID_MsgBoxOKCancel, MessageBoxIconType_Warning, true) ==
             ACTIONBUTTON_OK;
    };
    for (int r = 0; r < rows; ++r) {
      if (cell(list, r, SUBSTLIST_COL_Enabled) == u"0") continue;
      const std::u16string search = cell(list, r, SUBSTLIST_COL_Search);
      if (search.empty()) {
        if (!ok(format(T::kNoText, int(SUBSTLIST_COL_Search), r))) return false;
        // An empty text that was accepted is not compared with later rows, so two empty rows raise
        // no duplicate question.
        continue;
      }
      const int level = number(cell(list, r, SUBSTLIST_COL_Wildcards));
      for (int later = r + 1; later < rows; ++later) {
        if (cell(list, later, SUBSTLIST_COL_Enabled) == u"0") continue;
        const std::u16string other = cell(list, later, SUBSTLIST_COL_Search);
        const bool caseSensitive = cell(list, later, SUBSTLIST_COL_Case) == u"1";
        // The later row's case column decides: "road" followed by "Road" is a repeat unless the
        // second row is case-sensitive.
        const bool same = caseSensitive ? other == search : rt_wcsicmp(other.c_str(), search.c_str()) == 0;
        if (same && number(cell(list, later, SUBSTLIST_COL_Wildcards)) == level) {
          if (!ok(format(T::kDuplicate, search, later))) return false;
          // One question per earlier row is enough, however many repeats follow it.
          break;
        }
      }
    }
    return true;
  });
}

QV_EXPORT int substFile_write(ListModelP list, WCharCP path, WCharCP when) {
  if (!list || !path) return qv::kError;
  return rt::guarded<int>(qv::kError, [&] {
    const bool txt = isTxt(path);
    // The whole content is built in memory first and handed to writeAll in one call.
    std::string text;
    if (txt) {
      const std::string time = rt::toUtf8(when ? when : u"");
      for (const char* line : T::kHeader) {
        std::string l = line;
        // The time replaces the first "%s" of a header line as plain text, so it is never read as
        // a format itself.
        if (const size_t at = l.find("%s"); at != std::string::npos) l.replace(at, 2, time);
        text += l + "\r\n";
      }
    }
    const char* separator = txt ? ", " : ",";
    for (int r = 0; r < mdlListModel_getRowCount(list); ++r) {
      for (int c = 0; c < SUBSTLIST_COLUMNS; ++c) text += (c ? separator : "") + field(cell(list, r, c));
      text += "\r\n";
    }
    return batchFile::writeAll(path, text) ? 0 : qv::kError;
  });
}

QV_EXPORT int substFile_read(ListModelP list, WCharCP path) {
  if (!list || !path) return -1;
  return rt::guarded<int>(-1, [&] {
    std::string all;
    if (!batchFile::readAll(path, &all)) return -1;
    int added = 0;
    for (std::string const& line : batchFile::contentLines(all)) {
      std::vector<std::string> c = columns(line);
      // Short lines are padded with empty columns and surplus columns are cut, which makes the
      // indexes 0 to 4 below valid.
      c.resize(SUBSTLIST_COLUMNS);
      const bool enabled = c[0].empty() || c[0] != "0";
      // The converted strings are temporaries that live until the call returns, so the pointers
      // stay valid for the insertion. Only rows that were inserted are counted.
      if (substList_insertRow(list, -1, enabled, rt::fromUtf8(c[1]).c_str(), rt::fromUtf8(c[2]).c_str(),
                              number(rt::fromUtf8(c[3])), c[4] == "1") == 0)
        ++added;
    }
    return added;
  });
}

// The first matching row ends the search, so later rows never see its result. When no row matches,
// out is left untouched.
QV_EXPORT bool substList_apply(ListModelP list, WCharCP text, WCharP out) {
  if (!text) return false;
  const int rows = mdlListModel_getRowCount(list);
  for (int r = 0; r < rows; ++r) {
    if (!on(cell(list, r, SUBSTLIST_COL_Enabled))) continue;
    const std::u16string search = cell(list, r, SUBSTLIST_COL_Search);
    if (search.empty()) continue;
    const std::u16string replace = cell(list, r, SUBSTLIST_COL_Replace);
    const auto level = static_cast<QVSTRING_WILDCARD_Level>(number(cell(list, r, SUBSTLIST_COL_Wildcards)));
    const bool caseSensitive = cell(list, r, SUBSTLIST_COL_Case) == u"1";
    // Levels from PerlRegEx up only test for a match and then copy the replacement literally:
    // "^A[0-9]+$" without case turns "a40" into "A-ROAD".
    if (level >= QVSTRING_WILDCARD_PerlRegEx) {
      // A regular expression row replaces the whole text it matches.
      bool matched = false;
      if (qvStringMatch_withWildcards(&matched, search.c_str(), text, level, caseSensitive) == 0 && matched) {
        if (out) {
          // Leaves the last of the 512 characters for the terminator.
          const size_t n = std::min<size_t>(replace.size(), 511);
          replace.copy(out, n);
          out[n] = 0;
        }
        return true;
      }
      continue;
    }
    // A local buffer keeps out unchanged when the row fails, and lets the row be tried when out is
    // null.
    WChar result[512] = {};
    if (qvStringMatch_replaceWithWildcards(text, result, search.c_str(), replace.c_str(), level, caseSensitive) == 0) {
      if (out) rt_wcscpy(out, result);
      return true;
    }
  }
  return false;
}

}  // extern "C"

// What this file hands over when the plug-in loads (batchLinks.h).
ReportSummaryFunc substList_summaryShower() { return &showSummary; }
