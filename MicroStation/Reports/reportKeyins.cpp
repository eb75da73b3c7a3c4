// reportKeyins: the report key-ins (see reportKeyins.h).
#include "MicroStation/Reports/reportKeyins.h"
#include "MicroStation/Reports/reportModel.h"

#include <cstring>
#include <string>
#include <vector>

#include "MicroStation/Common/batchOutcome.h"
#include "MicroStation/Common/handOver.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/userProfile.h"
#include "MicroStation/Reports/report.h"
#include "MicroStation/Reports/reportDialog.h"
#include "MicroStation/Reports/reportDialogTexts.h"
#include "MicroStation/Reports/reportExport.h"
#include "MicroStation/Reports/reportFileList.h"
#include "MicroStation/Reports/reportJob.h"
#include "MicroStation/Reports/reportNames.h"
#include "MicroStation/Reports/reportOpts.h"
#include "MicroStation/Reports/reportTables.h"
#include "MicroStation/Reports/reportTexts.h"
#include "MicroStation/Reports/reportsTable.h"
#include "MicroStation/Watermark/certifyModel.h"
#include "errorMsg/errorMsg.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dialog/MessageBox.h"
#include "host/input/InputQueue.h"
#include "host/text/HostAlloc.h"
#include "platform/rt_convert.h"
#include "platform/rt_format.h"
#include "platform/rt_guard.h"
#include "platform/rt_string.h"
#include "qvDB/qvDB.h"
#include "qvDB/qvDBUtils.h"
#include "qvDgnFile/qvDgnFile.h"
#include "qvFile/qvFile.h"
#include "qvListObject/qvListBox.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

// Clears the user's report name first, so a failed or empty default leaves it blank rather than
// stale. The default is built from the naming pattern in the configuration variable.
void reportKeyins::resetReportName(MSDialogP dialog) {
  auto& r = gSettings.dialog.report;
  r.cUserReportNameA[0] = 0;
  WChar name[128] = u"";
  WString naming;
  mdlSystem_getCfgVar(&naming, reportTexts::kNamingVariable);
  // The limit of 127 leaves one of the 128 characters of the buffer for the terminator.
  if (reportNames_getDefaultReportName(name, naming.c_str(), 127) == 0 && name[0])
    std::strncpy(r.cUserReportNameA, rt::toLocale(name).c_str(), sizeof r.cUserReportNameA - 1);
  reportNames_buildReportNames(dialog);
  // Comes last, so that the dialog items pick up the names set above.
  mdlDialog_itemsSynch(dialog);
}

// Needs every bit of the mask: with privileges 5 the user must hold both 4 and 1, whereas has() is
// content with one of them. Without a link or its login function the answer is false. The login
// runs before the test because the test reads the current user.
bool reportKeyins::loggedInWith(uint32_t privileges) {
  ReportKeyinLink const* link = reportKeyins_link();
  if (!(link && link->requireLogin && link->requireLogin())) return false;
  return (gSettings.currentUser.ulPrivileges & privileges) == privileges;
}

// Call this after changing the string list behind the list box. The row count is told before the
// scroll to the top row, and the dialog is refreshed even when item is null.
void reportKeyins::listChanged(DialogItem* item) {
  if (item) {
    mdlDialog_listBoxNRowsChanged(item->rawItemP);
    mdlDialog_listBoxSetTopRow(item->rawItemP, 0);
  }
  reportDialog_update();
}

// Returns each selected row once, though the list box reports selections cell by cell. A null item
// gives an empty result.
std::vector<int> reportKeyins::selectedRows(DialogItem* item) {
  std::vector<int> rows;
  int row = -1, col = -1;
  BoolInt found = false;
  // The search resumes from the last row and column found, so -1, -1 starts it before the first
  // cell.
  while (item && mdlDialog_listBoxGetNextSelection(&found, &row, &col, item->rawItemP) == 0 && found) {
    if (rows.empty() || rows.back() != row) rows.push_back(row);
    col = 1 << 20;  // on after this row's cells
  }
  return rows;
}

namespace {

namespace T = reportTexts;

// Functions supplied from outside through reportKeyins_setLink. Any of them may be null, so
// callers test each one before the call.
ReportKeyinLink gLink{};
ReportGenerateFunc gGenerate = nullptr;
constexpr uint64_t kShellCommand = 0x030f070000000000ull;
bool gMenuOption = false;

auto& report() { return gSettings.dialog.report; }
// True when one bit of the mask is held; a mask of several bits does not need all of them, unlike
// loggedInWith().
bool has(uint32_t privilege) { return (gSettings.currentUser.ulPrivileges & privilege) != 0; }

// The comparison ignores case; a null or different argument means a run that is not silent.
bool silentArgument(WCharCP unparsed) { return unparsed && rt_wcsicmp(unparsed, T::kSilent) == 0; }

// Fits formats with a single string placeholder. The buffer takes both lengths plus the
// terminator: "Delete %s?" (10) with "abc" (3) gets 14 characters, and the result needs 12. A
// second placeholder would need its own sizing, as in the message about tables not dropped.
std::u16string format(WCharCP fmt, std::u16string const& a) {
  std::vector<WChar> out(a.size() + rt_wcslen(fmt) + 1);
  rt_swprintf(out.data(), out.size(), fmt, a.c_str());
  return out.data();
}

using reportKeyins::listChanged;
using reportKeyins::selectedRows;

// Deletes the marked rows (two members each), re-links the rest and refreshes the list box.
void dropRows(StringListP list, std::vector<bool> const& drop, DialogItem* item) {
  // Runs from the last row to the first, because deleting a row shifts the ones after it. Row 3
  // starts at member 6; deleting row 1 before it would move it to member 4.
  for (int row = static_cast<int>(drop.size()) - 1; row >= 0; --row)
    if (drop[static_cast<size_t>(row)]) mdlStringList_deleteMember(list, row * 2, 2);
  // Deletion leaves gaps in the row links, so they are mended before the list box is told of the
  // new count.
  reportFile_fixStringListRows(list);
  listChanged(item);
}


// --- deleting a report -----------------------------------------------------------------------------

struct Table {
  std::u16string name;
  bool present = false;
};

// Ignores case. A null b matches nothing, but two empty names do match, so callers must rule out
// empty names themselves.
bool sameName(std::u16string const& a, WCharCP b) { return b && rt_wcsicmp(a.c_str(), b) == 0; }

// The owner the report index names for the report (empty when it names none).
std::u16string ownerFromIndex(std::u16string const& reportName) {
  ListModelP list = nullptr;
  std::u16string owner;
  if (reportsTable_getReportsTable(&list, rt::fromLocale(report().cDatabaseNameA).c_str()) == 0 && list) {
    WCharP user = nullptr, date = nullptr;
    int64_t number = 0;
    // The owner is copied into the string here, before the texts handed out by the lookup are
    // freed.
    if (reportNames_getEntryByName(list, reportName.c_str(), &user, &date, &number) == 0 && user) owner = user;
    dlmSystem_mdlFree(user);
    dlmSystem_mdlFree(date);
  }
  // Tested apart from the status above, so a list handed out along with an error is destroyed as
  // well.
  if (list) mdlListModel_destroy(list, true);
  return owner;
}

bool isOwner(std::u16string const& owner) {
  // Without this test a report with no known owner would match a user whose full name or login
  // name is empty.
  if (owner.empty()) return false;
  // Either name will do, since the stored owner is compared with both the full name and the login
  // name.
  return sameName(owner, rt::fromLocale(gSettings.currentUser.cFullNameA).c_str()) ||
         sameName(owner, rt::fromLocale(gSettings.currentUser.cLoginNameA).c_str());
}

}  // namespace

namespace reportDb {

// Returns false when the table name cannot be put into the query or the query cannot be opened.
// True does not promise an owner: with no row, or neither user column, *owner is left as it was
// and the caller turns to the index.
bool ownerFromInfoTable(std::u16string const& infoTable, std::u16string* owner) {
  std::u16string sql = u"SELECT * FROM ";
  // The name goes through appendName rather than being joined on directly, and a refusal there
  // ends the call before any query is opened.
  if (!reportDb::appendName(sql, infoTable)) return false;
  sql += u" WHERE ";
  reportDb::appendName(sql, T::kReportNumberColumn);
  sql += u" = 1";
  uint16_t cursor = 0;
  int status = qvDB_openCursorWithID(&cursor, sql.c_str());
  if (status != 0) {
    errorMsg_logDBError(format(T::kQueryFailed, sql).c_str(), status);
    return false;
  }
  MS_sqlda row{};
  if (qvDB_fetchRowByID(&row, cursor) == 0) {
    WCharP value = qvDBUtils_getSqlColumnDataP(&row, T::kUserNameColumn);
    // Second column name to try, for tables that lack the first.
    if (!value) value = qvDBUtils_getSqlColumnDataP(&row, T::kUserColumn);
    if (value) {
      // The buffer is as long as the stored text plus a terminator, which relies on the conversion
      // not lengthening it. The copy is made before the row descriptor is released.
      std::vector<WChar> plain(rt_wcslen(value) + 1);
      qvDBUtils_unconvertString(plain.data(), value);
      *owner = plain.data();
    }
  }
  // Reached whether or not a row was fetched, so the descriptor and the cursor are released on
  // each path once the cursor is open.
  qvDB_freeSQLDADescriptor(&row);
  qvDB_closeCursorByID(cursor);
  return true;
}

}  // namespace reportDb

extern "C" {

// Copies the structure, so the caller need not keep its own alive. Null restores the empty link,
// after which loggedInWith() answers false and the report key-in stops at its login test.
QV_EXPORT void reportKeyins_setLink(ReportKeyinLink const* link) {
  handOver_record(__func__);
  gLink = link ? *link : ReportKeyinLink{};
}

// Returns the address of the link held here, so it is not null; the functions in it may be.
QV_EXPORT ReportKeyinLink const* reportKeyins_link(void) { return &gLink; }

QV_EXPORT bool reportKeyins_menuOption(void) { return gMenuOption; }

// Resets the link and the menu option; the generator set by reportKeyins_setGenerator stays.
QV_EXPORT void reportKeyins_resetForTests(void) {
  gLink = ReportKeyinLink{};
  gMenuOption = false;
}

// Pairs each number with the address of its setting. The position in the table is the index
// togglePrompt uses, so entries and key-ins must keep the same order: index 2 is
// iOverwriteExistReport. The pointers lead into gSettings, so writing through them changes the
// live settings.
QV_EXPORT ReportPromptMark const* reportKeyins_promptMarks(void) {
  auto& p = gSettings.dialog.prompts.disabled;
  // Static because the caller receives a pointer to it; each call fills the same array again.
  static ReportPromptMark marks[REPORTKEYINS_PROMPTS];
  const ReportPromptMark now[REPORTKEYINS_PROMPTS] = {
      {32721, &p.iBatchCommandPrompt},   {32722, &p.iOverwriteWatermarks},    {32723, &p.iOverwriteExistReport},
      {32724, &p.iMultipleMarkers},      {32725, &p.iMultipleWatermarks},     {32726, &p.iDifferingWMSettings},
      {32727, &p.iDifferingFeatureTables}, {32728, &p.iGeoreferencedModels}, {32729, &p.iDifferingNestingLevel},
      {32730, &p.iMaxLoggableErrors},    {32731, &p.iExceeded255Refs},        {32735, &p.iScanPeriodDefined}};
  std::memcpy(marks, now, sizeof marks);
  return marks;
}

// The generator is kept as a plain pointer; passing null makes report_generate return kError.
QV_EXPORT void reportKeyins_setGenerator(ReportGenerateFunc generate) {
  handOver_record(__func__);
  gGenerate = generate;
}

// The watermark settings are set with null before each run, as they are when the report dialog is
// opened.
QV_EXPORT int report_generate(bool silent) {
  return rt::guarded<int>(kError, [&] {
    reportOpts_setWatermarkSettings(nullptr);
    return gGenerate ? gGenerate(silent) : kError;
  });
}

// Deletes in a fixed order: checks, owner, question, tables, index entry, dialog. Nothing is
// dropped before the user has passed the owner test and agreed. Returns 0 on success, kError for a
// refusal, cancel or failure, or the status of the index deletion.
QV_EXPORT int reportKeyins_deleteReport(void) {
  return rt::guarded<int>(kError, [&] {
    auto& r = report();
    if (!has(USERPRIV_Reporting)) {
      errorMsg_noPrivilege(T::kDeleteReports);
      return kError;
    }
    if (!r.cUserReportNameA[0]) {
      errorMsg_logInfo(T::kNoReportChosen);
      return kError;
    }
    if (r.iType != 0) return kError;  // a native report store is not deleted here
    const std::u16string reportName = rt::fromLocale(r.cUserReportNameA);
    // Must come before the tables are described, because the list of names is taken from the
    // attached database.
    if (reportDb::attachReportDatabase(rt::fromLocale(r.cDatabaseNameA).c_str(), true) != 0) return kError;
    StringListP names = nullptr;
    if (qvDB_describeDatabase(&names) != 0 || !names) return kError;
    std::vector<Table> tables;
    // Table names derive from this name, while the index and the messages use the user's report
    // name.
    const std::u16string internal = rt::fromLocale(r.cReportNameA);
    // Kinds are single bits, visited by doubling: a first kind of 1 gives 1, 2, 4 and so on up to
    // the last. A new kind must fit that sequence to be deleted too.
    for (int kind = REPORT_KIND_Info; kind <= REPORT_KIND_MatchSummary; kind <<= 1) {
      WChar name[300] = u"";
      if (report_getReportName(name, internal.c_str(), kind) != 0) continue;
      Table t{name, false};
      // Stops at the first match; names are compared without regard to case.
      for (int i = 0; i < mdlStringList_size(names) && !t.present; ++i) {
        WCharCP member = nullptr;
        mdlStringList_getMember(&member, nullptr, names, i);
        t.present = sameName(t.name, member);
      }
      tables.push_back(t);
    }
    mdlStringList_destroy(names);

    // The owner first: from the information table, else from the index row.
    std::u16string owner;
    if (tables[0].present) {
      // A failed query ends the deletion here instead of falling back to the index, so an owner
      // that could not be read is not replaced by another source.
      if (!reportDb::ownerFromInfoTable(tables[0].name, &owner)) return kError;
    } else {
      errorMsg_logInfo(format(T::kReportNotFound, reportName).c_str());
    }
    if (owner.empty()) owner = ownerFromIndex(reportName);
    // An administrator passes whoever the owner is. With no owner found, isOwner() is false, so
    // anyone else is refused.
    if (!has(USERPRIV_Administrator) && !isOwner(owner)) {
      errorMsg_logMessage(format(T::kNotYourReport, owner.empty() ? T::kNoOwnerKnown : owner).c_str(),
                          DIALOGID_MsgBox, MessageBoxIconType_Warning, true);
      return kError;
    }
    bool anyPresent = false;
    // When no table is left the question is skipped, and the deletion goes on to the index entry
    // alone.
    for (Table const& t : tables) anyPresent = anyPresent || t.present;
    if (anyPresent && errorMsg_logMessage(format(T::kDeleteQuestion, reportName).c_str(), DIALOGID_MsgBoxOKCancel,
                                          MessageBoxIconType_Question, true) != ACTIONBUTTON_OK)
      return kError;
    std::u16string failed;
    for (Table const& t : tables) {
      if (!t.present) continue;
      WChar error[1024] = u"";
      qvDB_dropTable(t.name.c_str(), error);
      // Success is judged by looking for the table again, not by the status of the drop. Names
      // still found are gathered, one per line, for a single message.
      if (qvDB_findTable(t.name.c_str())) failed += (failed.empty() ? u"" : u"\n") + t.name;
    }
    if (!failed.empty()) {
      // Room for the format, both inserted texts and the terminator.
      std::vector<WChar> text(failed.size() + reportName.size() + rt_wcslen(T::kTablesNotDropped) + 1);
      rt_swprintf(text.data(), text.size(), T::kTablesNotDropped, reportName.c_str(), failed.c_str());
      errorMsg_logMessage(text.data(), DIALOGID_MsgBoxWarning, MessageBoxIconType_Warning, true);
      // Returning here keeps the index entry, so the report can be found and deleted again. If its
      // information table is already gone, the next attempt takes the owner from that entry.
      return kError;
    }
    if (const int removed = reportTables_deleteEntry(reportName.c_str()); removed != 0) return removed;
    MSDialogP dialog = nullptr;
    // Uses the dialog from reportDialog_getItems, else looks it up by its id. With neither, the
    // deletion still counts as done and the name is not reset.
    if (reportDialog_getItems(&dialog, nullptr, nullptr) == 0 || (dialog = mdlDialog_find(REPORTDIALOG_Id, nullptr)))
      reportKeyins::resetReportName(dialog);
    return 0;
  });
}

// --- the key-in handlers ---------------------------------------------------------------------------

QV_EXPORT void cmd_quorvex_report(WCharCP) {
  rt::guarded([&] {
    auto& r = report();
    // The login comes first because the privilege test below reads the current user. A missing
    // login or feature table function stops the key-in, while the missing stop and close functions
    // are just skipped.
    if (!(gLink.requireLogin && gLink.requireLogin())) return 0;
    if (gLink.stopConform) gLink.stopConform();
    r.iCertify = 0;
    if (!has(USERPRIV_Reporting)) {
      errorMsg_noPrivilege(T::kCreateReports);
      return 0;
    }
    if (gLink.closeOtherDialogs) gLink.closeOtherDialogs();
    if (!(gLink.checkFeatureTables && gLink.checkFeatureTables(T::kFeatureTablesTitle))) return 0;
    rt_wcsncpy(r.cWindowTitleA, T::kWindowTitle, 255);
    reportOpts_setWatermarkSettings(nullptr);
    // Reuses a dialog that is already open, so that repeating the key-in does not open a second
    // one.
    MSDialogP db = mdlDialog_find(REPORTDIALOG_Id, nullptr);
    if (!db) db = mdlDialog_open(nullptr, REPORTDIALOG_Id);
    if (!db) return 0;
    mdlWindow_titleSet(db, T::kWindowTitle);
    reportDialog_initialise(false);
    reportDialog_update();
    return 0;
  });
}

QV_EXPORT void cmd_quorvex_report_generate(WCharCP unparsed) {
  (void)report_generate(silentArgument(unparsed));  // the run tells the user what stopped it
}

QV_EXPORT void cmd_quorvex_report_certify(WCharCP unparsed) {
  (void)certify_cmd(silentArgument(unparsed));  // prepares and queues the run, which tells its outcome
}

// Asked and told there.
QV_EXPORT void cmd_quorvex_report_delete(WCharCP) { (void)reportKeyins_deleteReport(); }

QV_EXPORT void cmd_quorvex_report_file_open(WCharCP path) {
  // No path: the user chooses the job. The reader shows what it could not read; the dialog shows
  // what was read either way.
  (void)reportJob_read(path);
  reportDialog_initialise(false);
}

QV_EXPORT void cmd_quorvex_report_file_saveas(WCharCP path) {
  // No path: the user chooses where the job goes (a cancel is no failure to tell).
  if (reportJob_write(path) != 0 && path && *path)
    errorMsg_logMessageV(DIALOGID_MsgBox, MessageBoxIconType_Warning, true, T::kJobNotWritten, path);
}

QV_EXPORT void cmd_quorvex_report_file_exporttoxls(WCharCP path) {
  // No path: the user chooses the workbook. Its failures are shown; a batch run ends with the
  // output code.
  if (reportFile_exportToXLS(path, nullptr, nullptr, nullptr) != 0 && path && *path)
    batchOutcome_fail(BATCHEXIT_Output, nullptr);
}

// This and the next two key-ins do nothing when the dialog's items cannot be obtained.
QV_EXPORT void cmd_quorvex_report_edit_selectall(WCharCP) {
  DialogItem* item = nullptr;
  if (reportDialog_getItems(nullptr, &item, nullptr) == 0) qvListBox_selectAll(item->rawItemP);
}

QV_EXPORT void cmd_quorvex_report_edit_selectnone(WCharCP) {
  DialogItem* item = nullptr;
  if (reportDialog_getItems(nullptr, &item, nullptr) == 0) qvListBox_selectNone(item->rawItemP);
}

QV_EXPORT void cmd_quorvex_report_edit_selectinvert(WCharCP) {
  DialogItem* item = nullptr;
  if (reportDialog_getItems(nullptr, &item, nullptr) == 0) qvListBox_selectInvert(item->rawItemP);
}

// Removes the selected rows: a master row with its references, a reference row with the rows
// nested under it (larger indentation).
QV_EXPORT void cmd_quorvex_report_edit_remove(WCharCP) {
  rt::guarded([&] {
    DialogItem* item = nullptr;
    StringListP list = nullptr;
    if (reportDialog_getItems(nullptr, &item, &list) != 0) return 0;
    const std::vector<int> picked = selectedRows(item);
    if (picked.empty()) {
      errorMsg_logInfo(T::kNoDesignFilesSelected);
      return 0;
    }
    const int rows = reportFile_rowCount(list);
    std::vector<bool> drop(static_cast<size_t>(rows), false);
    for (int row : picked) {
      // A row already marked lies under one handled earlier. Its nested rows are marked too, as
      // they are indented further still, so it can be skipped.
      if (row < 0 || row >= rows || drop[row]) continue;
      drop[row] = true;
      const bool master = reportFile_rowField(list, row, 2) == REPORTFILE_ICON_MASTER;
      const int64_t indent = reportFile_rowField(list, row, 3);
      // Example: a reference with indentation 1 followed by rows of 2, 2 and 1 takes the two rows
      // of 2 and stops at the 1. For a master the indentation does not matter, and the run ends at
      // the next master or the end of the list.
      for (int below = row + 1; below < rows; ++below) {
        const bool belowMaster = reportFile_rowField(list, below, 2) == REPORTFILE_ICON_MASTER;
        if (belowMaster || (!master && reportFile_rowField(list, below, 3) <= indent)) break;
        drop[below] = true;
      }
    }
    dropRows(list, drop, item);
    return 0;
  });
}

// Removes the references of the selected master rows and the selected reference rows.
QV_EXPORT void cmd_quorvex_report_edit_removerefs(WCharCP) {
  rt::guarded([&] {
    DialogItem* item = nullptr;
    StringListP list = nullptr;
    if (reportDialog_getItems(nullptr, &item, &list) != 0) return 0;
    const std::vector<int> picked = selectedRows(item);
    const int rows = reportFile_rowCount(list);
    std::vector<bool> drop(static_cast<size_t>(rows), false);
    for (int row : picked) {
      if (row < 0 || row >= rows) continue;
      // A selected reference goes alone here; the rows nested under it are not marked, unlike in
      // the remove key-in.
      if (reportFile_rowField(list, row, 2) != REPORTFILE_ICON_MASTER) {
        drop[row] = true;
        continue;
      }
      // The master row itself stays. Marking a reference that was also selected does no harm,
      // since a mark can be set twice.
      for (int below = row + 1; below < rows && reportFile_rowField(list, below, 2) != REPORTFILE_ICON_MASTER; ++below)
        drop[below] = true;
    }
    dropRows(list, drop, item);
    return 0;
  });
}

// Lists the references of masters again: the master named by the argument, else every selected
// master row (first column). The rows are rebuilt on a copy that replaces the list only when the
// search went through.
QV_EXPORT void cmd_quorvex_report_file_findrefs(WCharCP unparsed) {
  rt::guarded([&] {
    DialogItem* item = nullptr;
    StringListP list = nullptr;
    if (reportDialog_getItems(nullptr, &item, &list) != 0) return 0;
    std::vector<int> masters;
    const int rows = reportFile_rowCount(list);
    // A given name is compared exactly, including case, and each row that carries it is taken. The
    // selection is then not looked at.
    if (unparsed && *unparsed) {
      for (int row = 0; row < rows; ++row)
        if (WCharCP name = reportFile_rowName(list, row); name && rt_wcscmp(name, unparsed) == 0) masters.push_back(row);
    } else {
      for (int row : selectedRows(item))
        if (reportFile_rowField(list, row, 2) == REPORTFILE_ICON_MASTER) masters.push_back(row);
    }
    if (masters.empty()) {
      errorMsg_logInfo(T::kNoDesignFilesSelected);
      return 0;
    }
    // Without an argument the active file and model come back at the end.
    ReportListWork work(!(unparsed && *unparsed));
    StringListP copy = mdlStringList_create(0, REPORTFILE_INFO_FIELDS);
    mdlStringList_copy(copy, list);
    const std::u16string ignored =
        rt::fromLocale(gSettings.config.cReportIgnoredReffilesP ? gSettings.config.cReportIgnoredReffilesP : "");
    std::u16string missing;
    bool failed = false;
    // From the last master up, so the rows of the masters above keep their numbers.
    for (auto it = masters.rbegin(); it != masters.rend() && !failed; ++it) {
      int inserted = 0;
      // Taken as a string of its own before the copy is edited, because the search below needs it
      // after rows have been removed.
      const std::u16string name = reportFile_rowName(copy, *it);
      reportFile_removeRefsByMasterRow(copy, *it);
      // A failure ends the loop. The missing files of all masters gather in one text, which is
      // shown once after the loop.
      failed = reportFile_getRefsByDisplayName(copy, name.c_str(), *it, gSettings.config.iReportRefsNestlevel, &inserted,
                                               ignored.c_str(), &missing) != 0;
    }
    // After a failure the list keeps its old rows and the missing files are not shown.
    if (!failed) {
      reportFile_showMissingRefs(missing);
      mdlStringList_copy(list, copy);
    }
    mdlStringList_destroy(copy);
    reportFile_fixStringListRows(list);
    listChanged(item);
    return 0;
  });
}

}  // extern "C"

namespace {

// The argument, or the display name of the first selected row.
std::u16string argumentOrSelected(WCharCP unparsed) {
  if (unparsed && *unparsed) return unparsed;
  DialogItem* item = nullptr;
  StringListP list = nullptr;
  if (reportDialog_getItems(nullptr, &item, &list) != 0) return {};
  const std::vector<int> rows = selectedRows(item);
  WCharCP name = rows.empty() ? nullptr : reportFile_rowName(list, rows.front());
  return name ? name : u"";
}

}  // namespace

extern "C" {

QV_EXPORT void cmd_quorvex_report_file_openselecteddgn(WCharCP unparsed) {
  rt::guarded([&] {
    const std::u16string text = argumentOrSelected(unparsed);
    WChar file[QVDGNFILE_FILE_SIZE] = u"", model[QVDGNFILE_NAME_SIZE] = u"";
    // The display name is split into file and model. Without a model part, null is passed on in
    // place of an empty name.
    if (!text.empty() && qvDgnFile_parseDisplayName(text.c_str(), file, model, nullptr) == 0 && file[0])
      qvDgnFile_openDesignAndModel(file, model[0] ? model : nullptr);
    return 0;
  });
}

// Shows the file in the file explorer: the argument as given; else the selected row's file where
// it is, else the same name in the active design file's folder, else that folder.
QV_EXPORT void cmd_quorvex_report_file_explore(WCharCP unparsed) {
  rt::guarded([&] {
    std::u16string path;
    if (unparsed && *unparsed) {
      path = unparsed;
    } else {
      const std::u16string text = argumentOrSelected(nullptr);
      WChar file[QVDGNFILE_FILE_SIZE] = u"";
      if (!text.empty()) qvDgnFile_parseDisplayName(text.c_str(), file, nullptr, nullptr);
      WChar active[1024] = u"";
      mdlDgnFile_getFileName(mdlModelRef_getDgnFile(mdlModelRef_getActive()), active, 1024);
      std::u16string folder = active;
      const size_t slash = folder.find_last_of(u"/\\");
      // Without a slash the folder is empty. That rules out the file beside the active one below,
      // whose path would otherwise start at the root.
      folder = slash == std::u16string::npos ? u"" : folder.substr(0, slash);
      std::u16string name = file;
      const size_t nameAt = name.find_last_of(u"/\\");
      // Example: a row naming C:/jobs/a.dgn with D:/work/b.dgn active gives D:/work/a.dgn.
      const std::u16string besideActive = folder + u"/" + (nameAt == std::u16string::npos ? name : name.substr(nameAt + 1));
      // With nothing selected, file is empty and both file tests are passed over, which leaves the
      // active file's folder.
      if (file[0] && qvFile_exists(file)) path = file;
      else if (file[0] && !folder.empty() && qvFile_exists(besideActive.c_str())) path = besideActive;
      else path = folder;
    }
    // Empty when there is neither a usable file nor a folder, for instance when the active name
    // has no path.
    if (path.empty()) return 0;
    const std::string argument = rt::toLocale(format(T::kExploreArgument, path));
    // The command is queued with its argument, not carried out within this call.
    mdlDialog_cmdNumberQueue(0, kShellCommand, argument.c_str(), 1);
    return 0;
  });
}

// The new state is read through reportKeyins_menuOption; the refresh follows the change so that it
// sees the new value.
QV_EXPORT void reportDialog_toggleMenuOption(WCharCP) {
  gMenuOption = !gMenuOption;
  reportDialog_update();
}

}  // extern "C"

namespace {

// Each prompt key-in inverts its setting and refreshes the menu marks.
template <int N>
void togglePrompt() {
  // Any value other than 0 counts as set: 5 becomes 0, and the next call makes it 1.
  int32_t* setting = reportKeyins_promptMarks()[N].setting;
  *setting = *setting ? 0 : 1;
  reportDialog_update();
}

}  // namespace

extern "C" {

// The number is the position in the reportKeyins_promptMarks table, from 0 to 11. A prompt added
// in the middle of that table shifts the numbers of the key-ins after it.
QV_EXPORT void cmd_quorvex_report_prompt_continue(WCharCP) { togglePrompt<0>(); }
QV_EXPORT void cmd_quorvex_report_prompt_overwritewms(WCharCP) { togglePrompt<1>(); }
QV_EXPORT void cmd_quorvex_report_prompt_overwritereport(WCharCP) { togglePrompt<2>(); }
QV_EXPORT void cmd_quorvex_report_prompt_multimarkers(WCharCP) { togglePrompt<3>(); }
QV_EXPORT void cmd_quorvex_report_prompt_multiwms(WCharCP) { togglePrompt<4>(); }
QV_EXPORT void cmd_quorvex_report_prompt_differingwmsettings(WCharCP) { togglePrompt<5>(); }
QV_EXPORT void cmd_quorvex_report_prompt_differingfeaturetables(WCharCP) { togglePrompt<6>(); }
QV_EXPORT void cmd_quorvex_report_prompt_georeferences(WCharCP) { togglePrompt<7>(); }
QV_EXPORT void cmd_quorvex_report_prompt_differingrefnestlevel(WCharCP) { togglePrompt<8>(); }
QV_EXPORT void cmd_quorvex_report_prompt_maxloggable(WCharCP) { togglePrompt<9>(); }
QV_EXPORT void cmd_quorvex_report_prompt_reflimitexceeded(WCharCP) { togglePrompt<10>(); }
QV_EXPORT void cmd_quorvex_report_prompt_scanperioddefined(WCharCP) { togglePrompt<11>(); }

}  // extern "C"
