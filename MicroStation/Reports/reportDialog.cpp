// reportDialog: the report dialog (32) and its hooks (see reportDialog.h).
#include "MicroStation/Reports/reportDialog.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "MicroStation/Common/handOver.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/userProfile.h"
#include "MicroStation/Reports/reportDialogTexts.h"
#include "MicroStation/Reports/reportFileList.h"
#include "MicroStation/Reports/reportKeyins.h"
#include "MicroStation/Reports/reportNames.h"
#include "MicroStation/Reports/reportTexts.h"
#include "MicroStation/Tools/toolsDrawingScale.h"
#include "errorMsg/errorMsg.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dialog/MessageBox.h"
#include "host/dialogmgr/DialogRender.h"
#include "host/input/InputQueue.h"
#include "host/text/HostAlloc.h"
#include "platform/rt_convert.h"
#include "platform/rt_format.h"
#include "platform/rt_guard.h"
#include "platform/rt_string.h"
#include "qvDialog/qvDialogMsgBox.h"
#include "qvFile/qvFile.h"
#include "qvStatus/qvStatus.h"
#include "qvStringList/qvStringList.h"

using qv::kError;

namespace {

namespace T = reportTexts;

// The first two numbers must stay equal to the setlevels and selectdgns rows of
// QV_REPORT_COMMANDS, because a queued command finds its handler by number. One byte stands for
// each key-in word, so 03 16 06 04 is four words deep.
constexpr uint64_t kSetLevels = 0x0316060400000000ull;
constexpr uint64_t kSelectFiles = 0x0316050d00000000ull;
constexpr uint64_t kDisciplineManager = 0x0315010000000000ull;

auto& report() { return gSettings.dialog.report; }
// True when at least one bit of the mask is set, so a mask of several privileges would ask for any
// of them, not for all.
bool has(uint32_t privilege) { return (gSettings.currentUser.ulPrivileges & privilege) != 0; }

// The feature-table label of the dialog: the active list cut at the last comma before 90 characters.
std::u16string gFeatureTables;
// The discipline choice before "[New...]" or "[Edit...]" was picked.
std::string gPreviousDatabase;

// What the dialog captured when it was created, kept until it is destroyed.
struct Opened {
  bool open = false;
  std::string standard, discipline, featureTables;
  int loginType = LOGINTYPE_Database;
} gOpened;

// Copies the texts into strings of its own, so a later change of login or feature tables in
// gSettings does not alter what the dialog reports as its opening state.
void captureOpened() {
  const auto& login = gSettings.login;
  gOpened = Opened{true, login.cStandardA, login.Discipline, gSettings.dialog.ftm.cSelectedDictsA, login.Type};
}

// Answers null for a null dialog as well as for a missing item, so callers need just one test
// before they touch the item.
DialogItem* find(MSDialogP db, UInt32 type, int id) { return db ? mdlDialog_itemGetByTypeAndId(db, type, id, 0) : nullptr; }

// Does nothing when the menu bar or the entry is not there, so it may be called for entries that a
// menu lacks. The mark is 2 for on and 1 for off.
void setMark(MSDialogP db, int menuId, int itemId, bool on) {
  DialogItem* bar = find(db, RTYPE_MenuBar, REPORTDIALOG_MenuBar);
  if (!bar) return;
  PulldownMenuP menu = nullptr;
  int entry = -1;
  if (mdlDialog_menuBarFindItem(&menu, &entry, bar, RTYPE_PulldownMenu, menuId, itemId) == 0 && menu)
    mdlDialog_textPDMItemSetMark(menu, entry, on ? 2 : 1);
}

// Texts under 90 characters come back whole. A text of 100 characters with commas at 40 and 85 is
// cut to its first 85, without the comma; with no comma in reach the first 89 characters stay. The
// last table named is therefore complete whenever a comma was found.
std::u16string cutFeatureTables(const char* active) {
  std::u16string text = rt::fromLocale(active ? active : "");
  if (text.size() < 90) return text;
  const size_t comma = text.rfind(u',', 89);
  return comma == std::u16string::npos ? text.substr(0, 89) : text.substr(0, comma);
}

// A row of the discipline combo: icon and name, storage.
void addRow(ListModelP model, int position, int icon, WCharCP name, WCharCP storage) {
  // Cell 0 holds the name and cell 1 the storage, the order in which storageOfRow reads them back.
  // A negative position appends the row, any other inserts it there; icon 0 sets no icon.
  ListRowP row = mdlListRow_create(model);
  if (!row) return;
  ListCellP first = mdlListRow_getCellAtIndex(row, 0);
  mdlListCell_setStringValue(first, name, false);
  if (icon) mdlListCell_setIcon(first, icon, 0, nullptr);
  if (ListCellP second = mdlListRow_getCellAtIndex(row, 1)) mdlListCell_setStringValue(second, storage, false);
  if (position < 0) mdlListModel_addRow(model, row);
  else mdlListModel_insertRow(model, row, position);
}

// A null text becomes an empty string, so callers can compare and test the result without a null
// check.
std::u16string cellText(ListModelP model, int row, int column) {
  WCharCP text = nullptr;
  mdlListCell_getStringValue(mdlListModel_getCellAtIndexes(model, row, column), &text);
  return text ? text : u"";
}

// The storage type of the discipline row of that name: 1 native files, 0 database; -1 when
// there is no such row or it names no storage.
int storageOfRow(ListModelP model, std::u16string const& name) {
  // Names are compared exactly, case included, and the first match decides. The "[New...]" and
  // "[Edit...]" rows have an empty storage cell and so answer -1, like a name that is not listed.
  for (int i = 0; model && i < mdlListModel_getRowCount(model); ++i)
    if (cellText(model, i, 0) == name) {
      const std::u16string storage = cellText(model, i, 1);
      return storage.empty() ? -1 : storage == T::kNative ? 1 : 0;
    }
  return -1;
}

// Declared here because syncFolderChoice, which comes before the definition, needs it.
void setChoice(WCharCP name, int storageType);

// Unlike storageOfRow this ignores case, so a stored DSN that differs from the listed one only in
// capitals still counts as listed. A null list contains nothing.
bool listsDsn(StringListP dsns, std::u16string const& name) {
  for (int i = 0; dsns && i < mdlStringList_size(dsns); ++i) {
    WCharCP member = nullptr;
    if (mdlStringList_getMember(&member, nullptr, dsns, i) == 0 && member && !rt_wcsicmp(member, name.c_str())) return true;
  }
  return false;
}

// The report database the dialog opens with. With the DSN combo (38005) it is a file DSN
// (database storage); with the folder combo (38006) a report folder of the storage its row
// names. The user's reporting database when it is locked (the combos then disabled), else the
// stored choice while the combo lists it, else the first entry (a folder after "[New...]" and
// "[Edit...]").
void syncFolderChoice(MSDialogP db) {
  auto& r = report();
  // The choice settled here is the one "[New...]" and "[Edit...]" give back.
  struct Remember {
    // The destructor runs on each return of the function, also the early ones, so
    // gPreviousDatabase matches the settled choice whichever branch settled it.
    ~Remember() { gPreviousDatabase = report().cDatabaseNameA; }
  } remember;
  DialogItem* dsnCombo = find(db, RTYPE_ComboBox, REPORTDIALOG_Database);
  DialogItem* combo = find(db, RTYPE_ComboBox, REPORTDIALOG_Discipline);
  StringListP dsns = dsnCombo ? mdlDialog_comboBoxGetStrListP(dsnCombo->rawItemP) : nullptr;
  ListModelP model = combo ? mdlDialog_comboBoxGetListModelP(combo->rawItemP) : nullptr;
  if (!dsns && !model) return;
  if (has(USERPRIV_LockReportingDatabase)) {
    const std::u16string mine = rt::fromLocale(gSettings.currentUser.cReportingDatabaseA);
    // storageOfRow answers -1 for a name without a row; the max turns that into 0, database
    // storage, so iType never gets a negative value here.
    setChoice(mine.c_str(), dsns ? 0 : std::max(0, storageOfRow(model, mine)));
    reportKeyins::resetReportName(db);
    for (DialogItem* it : {dsnCombo, combo})
      if (it) mdlDialog_itemSetEnabledState(db, it->itemIndex, false, false);
  }
  const std::u16string chosen = rt::fromLocale(r.cDatabaseNameA);
  // Below zero means that the stored choice cannot be used: it is empty, missing from the DSN
  // list, or has no row with a storage. A listed DSN gives 0, a folder row marked native gives 1.
  const int storage = chosen.empty() ? -1 : dsns ? (listsDsn(dsns, chosen) ? 0 : -1) : storageOfRow(model, chosen);
  // A choice the combo no longer lists gives way to the first entry.
  if (storage < 0) {
    // Cleared first, so that an empty list, or one with just the two action rows, leaves no stale
    // name behind.
    r.cDatabaseNameA[0] = 0;
    if (dsns) {
      WCharCP first = nullptr;
      if (mdlStringList_size(dsns) > 0 && mdlStringList_getMember(&first, nullptr, dsns, 0) == 0 && first && *first) {
        setChoice(first, 0);
        reportKeyins::resetReportName(db);
      }
      return;
    }
    for (int i = 0; i < mdlListModel_getRowCount(model); ++i) {
      const std::u16string name = cellText(model, i, 0);
      // These two rows are actions and not folders; taking one as the choice would store its
      // caption as the database name.
      if (name == T::kNewEntry || name == T::kEditEntry) continue;
      setChoice(name.c_str(), std::max(0, storageOfRow(model, name)));
      reportKeyins::resetReportName(db);
      break;
    }
    return;
  }
  r.iType = storage;
  if (!r.cUserReportNameA[0]) {
    reportKeyins::resetReportName(db);
  } else {
    reportNames_buildReportNames(db);
  }
  // Comes after the report names have been dealt with, since the report number is looked up in the
  // model of the name combo.
  if (DialogItem* names = find(db, RTYPE_ComboBox, REPORTDIALOG_ReportName))
    reportNames_updateReportNumFromName(mdlDialog_comboBoxGetListModelP(names->rawItemP));
}

// The file DSNs of the report DSN folders (';'-separated folders or patterns), by name; with
// none found the list holds the current choice.
StringListP reportDsns() {
  std::u16string patterns;
  const std::u16string folders = rt::fromLocale(gSettings.config.cReportFiledsnDirP ? gSettings.config.cReportFiledsnDirP : "");
  // Splits at each semicolon. The last part ends at the text's size, which sets the start to size
  // + 1 and ends the loop; empty parts, as after a trailing semicolon, are skipped.
  for (size_t at = 0; at <= folders.size();) {
    const size_t end = std::min(folders.find(u';', at), folders.size());
    std::u16string folder = folders.substr(at, end - at);
    at = end + 1;
    if (folder.empty()) continue;
    // A part with a wildcard is taken as the pattern it is, a plain folder gets one. From
    // "C:\dsn;D:\x\r*.dsn" comes "C:\dsn\*.dsn;D:\x\r*.dsn", and a folder that already ends in a
    // slash gets no second one.
    if (folder.find_first_of(u"*?") == std::u16string::npos)
      folder += std::u16string(folder.back() == u'\\' || folder.back() == u'/' ? u"" : u"\\") + u"*.dsn";
    patterns += (patterns.empty() ? u"" : u";") + folder;
  }
  StringListP list = nullptr;
  const std::u16string current = rt::fromLocale(report().cDatabaseNameA);
  if (patterns.empty() || qvStringList_createFromPath(&list, patterns.c_str(), current.empty() ? nullptr : current.c_str(), true) != 0) {
    // A failed search may still have made a list. It is destroyed before the variable is used
    // again, or it would leak.
    if (list) mdlStringList_destroy(list);
    list = mdlStringList_create(0, 1);
    if (!current.empty()) mdlStringList_insertMember(nullptr, list, -1, 1);
    if (!current.empty()) mdlStringList_setMember(list, 0, current.c_str(), nullptr);
  }
  // The combo holds this list from here on; the destroy message of reportHooks_listBox takes it
  // back and destroys it.
  return list;
}

// The items of the batch pages (each page holds some of them).
constexpr int kPageItems[] = {35073, 35074, 35078, 35079, 38075, 34116, 36390, 35380, 37194, 34117, 36393,
                              37190, 37191, 37192, 37193, 34113, 36388, 36389, 35381, 35382, 36394};

// An item of a batch page by id (the pages share some ids), whatever its type.
RawItemHdr* pageItem(MSDialogP db, int pageId, int id) {
  DialogItem* list = find(db, RTYPE_TabPageList, REPORTDIALOG_Pages);
  RawItemHdr* page = list ? mdlDialog_tabPageListGetPageById(list->rawItemP, pageId) : nullptr;
  if (!page) return nullptr;
  // The types are tried in this order and the first item with the id wins, so two items of one
  // page that share an id under different types cannot both be reached.
  for (UInt32 type : {RTYPE_OptionButton, RTYPE_PushButton, RTYPE_Text, RTYPE_ToggleButton, RTYPE_Label, RTYPE_ComboBox})
    if (DialogItem* it = mdlDialog_tabPageGetItemByTypeAndId(page, type, id, 0)) return it->rawItemP;
  return nullptr;
}

void show(MSDialogP db, int pageId, std::initializer_list<int> ids, bool on) {
  // Ids that the page does not have are passed over, so one list of ids can serve pages that
  // differ.
  for (int id : ids)
    if (RawItemHdr* it = pageItem(db, pageId, id)) mdlDialog_rItemShow(it, on);
}

void enable(MSDialogP db, int pageId, std::initializer_list<int> ids, bool on) {
  for (int id : ids)
    if (RawItemHdr* it = pageItem(db, pageId, id)) mdlDialog_rItemSetEnabledState(it, on, false);
}

ReportSummaryFunc gSubstitutionSummary = nullptr;
ReportSymbologyEditor gSymbologyEditor = nullptr;

// The substitution count on the search-and-replace page, as the batch area last counted it.
void showSubstitutionSummary(MSDialogP db) {
  // Runs before the label is set, so whatever it writes to cSummaryA shows in the same call.
  // Without a function handed in, the text already there is shown. This text is read as UTF-8,
  // unlike the locale texts elsewhere in the dialog.
  if (gSubstitutionSummary) gSubstitutionSummary();
  if (RawItemHdr* text = pageItem(db, REPORTDIALOG_PageSearch, REPORTDIALOG_SubstitutionCount))
    dialogMgr_rItemSetLabel(text, rt::fromUtf8(gSettings.dialog.batchProcess.commands.substitutions.cSummaryA).c_str());
}

// The batch pages by the batch settings: on the search-and-replace page what the search action
// S and the replace action R need, on the batch-command page the text and button the command
// type T needs; the run button (34118) works on those two pages only, on the command page once a
// command text is given (T 1, 3 and 5 need none).
void updateBatchPages(MSDialogP db) {
  auto& c = gSettings.dialog.batchProcess.commands;
  const int S = c.iSearchForAction;
  // A reference, not a copy: the corrections of R further down change the stored setting itself.
  int& R = c.iReplaceWithAction;
  constexpr int P = REPORTDIALOG_PageSearch;
  if (S == 3 || S >= 4) {
    show(db, P, {37191, 37192, 37193, 35381, 35382, 36394, 34113, 36388, 36389}, false);
    show(db, P, {34116}, true);
    show(db, P, {S == 3 ? 36390 : 36389}, true);
    show(db, P, {S == 3 ? 36389 : 36390}, false);
  } else {
    show(db, P, {36389, 36390}, false);
    show(db, P, {37191, 37192}, true);
    if (RawItemHdr* replace = pageItem(db, P, 37191)) {
      // All entries are enabled before one is disabled, because the entry that the previous search
      // action ruled out would otherwise stay disabled.
      for (int i = 0; i < dialogMgr_optionButtonCount(replace); ++i) mdlDialog_optionButtonSetEnabled(replace, i, true);
      if (S == 0) mdlDialog_optionButtonSetEnabled(replace, 1, false);
      if (S == 2) mdlDialog_optionButtonSetEnabled(replace, 0, false);
    }
    // Replaces a pair that is not offered, before R is tested below. With S 2 and R 2, for
    // example, R becomes 7, and the next block then shows 36388 and 34116 and hides 37193.
    if (S == 0 && R == 7) R = 2;
    if (S == 2 && R == 2) R = 7;
  }
  if (R == 7 && S != 0) {
    show(db, P, {37193, 35381, 35382, 36394, 34113}, false);
    if (S != 3 && S != 6) {
      show(db, P, {36389}, false);
      show(db, P, {36388}, true);
    }
    show(db, P, {34116}, true);
  } else {
    show(db, P, {36388, 34116}, false);
    // S 2 shows 35381 where S 0 and 1 show 36394, 34113 and 35382. Each branch also hides the
    // other's items, since they may still be visible from the action chosen before.
    if (S == 2) {
      show(db, P, {35382, 36394, 34113}, false);
      show(db, P, {35381}, true);
    } else if (S == 0 || S == 1) {
      show(db, P, {35381}, false);
      show(db, P, {36394, 34113, 35382}, true);
    }
    show(db, P, {37193}, true);
  }
  const bool substitutions = c.iSubstitutions != 0;
  // Enabling is separate from showing: these two items get their state even while hidden, so it is
  // right when a later action shows them.
  enable(db, P, {34113, 36394}, substitutions);
  if (DialogItem* list = find(db, RTYPE_ListBox, REPORTDIALOG_List))
    mdlDialog_itemSetEnabledState(db, list->itemIndex, S != 6, false);

  // This local has the name of the namespace alias T. Before "::" the language looks up only
  // namespaces and types, so T::kCommandTextLabels[T] still reads the table of the alias and
  // indexes it with the number.
  const int T = c.iCommandType;
  constexpr int C = REPORTDIALOG_PageCommand;
  const bool noText = T == 1 || T == 3 || T == 5;
  const bool browse = T == 4 || T == 7;
  show(db, C, {36390}, !noText);
  show(db, C, {34116}, browse);
  if (RawItemHdr* text = pageItem(db, C, 36390)) {
    // The range test keeps the index within 0 to 8. A number outside it, or a null table entry,
    // leaves the label as it was.
    const WCharCP label = T >= 0 && T < 9 ? T::kCommandTextLabels[T] : nullptr;
    if (label) dialogMgr_rItemSetLabel(text, label);
  }

  int page = 0;
  if (DialogItem* list = find(db, RTYPE_TabPageList, REPORTDIALOG_Pages)) {
    // The tab list's value is the index of the page, whereas the tests below compare ids, hence
    // the second lookup. If either step fails, page stays 0 and the run button is off.
    ValueDescr v{};
    if (mdlDialog_itemGetValue(&v, db, list->itemIndex) == 0 && v.formatType == VALUEFORMAT_Long)
      if (RawItemHdr* p = mdlDialog_tabPageListGetPageByIndex(list->rawItemP, v.value.sLong)) page = p->id;
  }
  // On the command page, type 3 runs with an empty text, while type 4 needs at least one character
  // in cCommandFileA. Pages other than these two leave the button off.
  const bool run = page == REPORTDIALOG_PageSearch || (page == REPORTDIALOG_PageCommand && (noText || c.cCommandFileA[0]));
  if (DialogItem* button = find(db, RTYPE_PushButton, REPORTDIALOG_Run))
    mdlDialog_itemSetEnabledState(db, button->itemIndex, run, false);
}

std::u16string disciplinesFolder() { return rt::fromLocale(gSettings.config.cReportDisciplinesDirA); }

void setChoice(WCharCP name, int storageType) {
  // strncpy fills the rest of the field with zeros after a shorter name, so nothing of a longer
  // earlier name remains. Name and storage type are set together because each is read in the light
  // of the other.
  std::strncpy(report().cDatabaseNameA, rt::toLocale(name).c_str(), sizeof report().cDatabaseNameA - 1);
  report().iType = storageType;
}

// The report disciplines; when there is none yet, a first one is made (named by
// _QUORVEX_REPORT_OUTPUT_DEFAULT_NAME without asking, else "Untitled" as the user confirms), chosen,
// and the list read again.
ListModelP disciplinesWithAFirstFolder() {
  ReportKeyinLink const* link = reportKeyins_link();
  ListModelP disciplines = nullptr;
  // Without the link there is no way to list or make disciplines. The null is no failure for the
  // caller: reportDialog_buildDisciplineRows then starts a model of its own.
  if (!link || !link->buildDisciplines) return nullptr;
  link->buildDisciplines(&disciplines);
  if (disciplines && mdlListModel_getRowCount(disciplines) > 0) return disciplines;
  const std::u16string folder = disciplinesFolder();
  const char* naming = gSettings.config.cReportOutputDefaultNameA;
  WChar name[512] = u"";
  int made = kError;
  if (naming && *naming) {
    // If no default name can be formed, made keeps kError and no folder is created; the user is
    // not asked in that case either.
    if (reportNames_getDefaultReportOutputName(name, rt::fromLocale(naming).c_str(), 127) == 0 && name[0] &&
        link->createEmptyDiscipline)
      made = link->createEmptyDiscipline(name, folder.c_str());
  } else {
    rt_wcsncpy(name, T::kUntitledFolder, 511);
    made = reportFile_createNewDiscipline(name, folder.c_str(), true);
  }
  // A cancelled dialog or a failed creation hands back the first reading, which may be empty or
  // null.
  if (made != 0) return disciplines;
  // Chosen with native storage before the combo is filled, so syncFolderChoice finds the new
  // folder as the stored choice instead of falling back to the first row.
  setChoice(name, 1);
  // The first reading lacks the new folder. It is destroyed with its rows before the second one
  // takes its variable.
  if (disciplines) mdlListModel_destroy(disciplines, true);
  disciplines = nullptr;
  link->buildDisciplines(&disciplines);
  return disciplines;
}

}  // namespace

extern "C" {

// The discipline combo's rows: "[New...]" unless the reporting database is locked, and for an
// administrator "[Edit...]" before it, then the report disciplines.
QV_EXPORT ListModelP reportDialog_buildDisciplineRows(ListModelP disciplines) {
  // Takes over the model it is given and returns the same one with the rows put in front; only for
  // null does it make a new one, with two columns for name and storage.
  ListModelP model = disciplines ? disciplines : mdlListModel_create(2);
  if (!model) return nullptr;
  if (!has(USERPRIV_LockReportingDatabase)) {
    // Both rows go in at position 0, so the later one ends up on top: "[Edit...]", "[New...]",
    // then the disciplines. The administrator test sits inside the lock test, so a locked
    // administrator gets neither row.
    addRow(model, 0, REPORTDIALOG_IconNew, T::kNewEntry, u"");
    if (has(USERPRIV_Administrator)) addRow(model, 0, REPORTDIALOG_IconEdit, T::kEditEntry, u"");
  }
  return model;
}

QV_EXPORT void reportDialog_setSubstitutionSummary(ReportSummaryFunc summary) {
  handOver_record(__func__);
  gSubstitutionSummary = summary;
}

QV_EXPORT void reportDialog_setSymbologyEditor(ReportSymbologyEditor editor) {
  handOver_record(__func__);
  gSymbologyEditor = editor;
}

QV_EXPORT int reportDialog_setSymbology(QVLIB_SYMBOLOGYDIALOG* options) {
  // Until an editor is handed over by reportDialog_setSymbologyEditor the answer is kError and the
  // options stay untouched.
  if (!options || !gSymbologyEditor) return kError;
  return rt::guarded<int>(kError, [&] { return gSymbologyEditor(options); });
}

QV_EXPORT int reportDialog_getItems(MSDialogP* dialog, DialogItem** listItem, StringListP* list) {
  // Each output may be null. They are cleared first and then filled step by step, so an error can
  // leave the earlier ones set: a list box without a string list still yields the dialog and the
  // item, along with kError.
  if (dialog) *dialog = nullptr;
  if (listItem) *listItem = nullptr;
  if (list) *list = nullptr;
  MSDialogP db = mdlDialog_find(REPORTDIALOG_Id, nullptr);
  if (!db) return kError;
  if (dialog) *dialog = db;
  DialogItem* item = find(db, RTYPE_ListBox, REPORTDIALOG_List);
  if (!item) return kError;
  if (listItem) *listItem = item;
  StringListP strings = mdlDialog_listBoxGetStrListP(item->rawItemP);
  if (!strings) return kError;
  if (list) *list = strings;
  return 0;
}

QV_EXPORT int reportDialog_initialise(bool resetFeatureTables) {
  MSDialogP db = mdlDialog_find(REPORTDIALOG_Id, nullptr);
  if (!db) return kError;
  // Only on request do the tables captured at opening follow the current selection; the label
  // below follows it in each call.
  if (resetFeatureTables) gOpened.featureTables = gSettings.dialog.ftm.cSelectedDictsA;
  gFeatureTables = cutFeatureTables(gSettings.dialog.ftm.cSelectedDictsA);
  if (DialogItem* label = find(db, RTYPE_Label, REPORTDIALOG_FeatureTables))
    mdlDialog_itemSetLabel(db, label->itemIndex, gFeatureTables.c_str());
  mdlDialog_itemsSynch(db);
  return 0;
}

QV_EXPORT bool reportDialog_getOpened(ReportDialogOpened* out) {
  if (!out || !gOpened.open) return false;
  *out = ReportDialogOpened{gOpened.standard.c_str(), gOpened.discipline.c_str(), gOpened.loginType,
                            gOpened.featureTables.c_str()};
  return true;
}

QV_EXPORT void reportDialog_update(void) {
  MSDialogP db = mdlDialog_find(REPORTDIALOG_Id, nullptr);
  if (!db) return;
  // Brings items and menu marks in line with the settings and the file list. It works from the
  // current state and not from what changed, so it can be called after any change, and does
  // nothing while the dialog is closed.
  rt::guarded([&] {
    updateBatchPages(db);
    const bool branding = mdlSystem_isCfgVarDefined(u"_QUORVEX_BRANDING_OVERRIDE");
    if (DialogItem* toggle = find(db, RTYPE_ToggleButton, REPORTDIALOG_BrandingOverride))
      branding ? mdlDialog_itemShow(db, toggle->itemIndex) : mdlDialog_itemHide(db, toggle->itemIndex);
    ReportPromptMark const* marks = reportKeyins_promptMarks();
    // The table of marks must have REPORTKEYINS_PROMPTS entries, each with a setting pointer that
    // is not null, because it is read here without a test.
    for (int i = 0; i < REPORTKEYINS_PROMPTS; ++i)
      setMark(db, REPORTDIALOG_PromptMenu, marks[i].menuItem, *marks[i].setting != 0);
    setMark(db, REPORTDIALOG_OptionMenu, REPORTDIALOG_OptionItem, reportKeyins_menuOption());
    StringListP list = nullptr;
    if (reportDialog_getItems(nullptr, nullptr, &list) != 0) list = nullptr;  // no list: Generate stays off
    if (DialogItem* generate = find(db, RTYPE_PushButton, REPORTDIALOG_Generate))
      mdlDialog_itemSetEnabledState(db, generate->itemIndex, list && reportFile_rowCount(list) > 0, false);
    return 0;
  });
}

QV_EXPORT int reportDialog_resize(MSDialogP db, int widthPixels, int heightPixels) {
  if (!db) return 0;
  // Sizes arrive in pixels while item extents are in dialog coordinates, so both are converted
  // before anything is placed.
  const int w = mdlDialog_toDCoord(db, widthPixels);
  // The drawing-scale panel across the foot; the dialog's own items take the height above it.
  const int h = toolsDrawingScale_placeContainer(db, w, mdlDialog_toDCoord(db, heightPixels));
  // Reads an item's extent, lets the caller change some fields and writes it back, so fields that
  // are not mentioned keep their value. Items the dialog lacks are skipped.
  auto place = [&](UInt32 type, int id, auto change) {
    if (DialogItem* it = find(db, type, id)) {
      Sextent e{};
      mdlDialog_itemGetExtent(&e, db, it->itemIndex);
      change(e);
      mdlDialog_itemSetExtent(db, it->itemIndex, &e, false);
    }
  };
  // The list box takes the width and the height the batch pages and the rows below leave; the
  // pages' items move with their tab list.
  const int y = h - 222 + 150;
  // Worked up from the foot: with h 400, y is 328 and the group box starts at 298; the pages end 4
  // above it, at 294, and start REPORTDIALOG_PagesHeight higher.
  const int pagesTop = y - 30 - REPORTDIALOG_PagesHeight - 4;
  place(RTYPE_ListBox, REPORTDIALOG_List, [&](Sextent& e) {
    // The minimum of 60 by 40 keeps the extent positive when the window is too small for the space
    // wanted.
    e.width = static_cast<Int16>(std::max(60, w - 12 - e.x));
    e.height = static_cast<Int16>(std::max(40, pagesTop - 6 - e.y));
  });
  if (DialogItem* pages = find(db, RTYPE_TabPageList, REPORTDIALOG_Pages)) {
    Sextent e{};
    mdlDialog_itemGetExtent(&e, db, pages->itemIndex);
    // Must be taken before e.y is overwritten. It is the distance the tab list moves: from 200 to
    // 230 gives 30, and a button at 210 goes to 240. A second call with the same size gives 0, so
    // the items do not drift.
    const int shift = pagesTop - e.y;
    e.y = static_cast<Int16>(pagesTop);
    e.width = static_cast<Int16>(w - 12 - e.x);
    mdlDialog_itemSetExtent(db, pages->itemIndex, &e, false);
    // The pages' action buttons sit at the foot of the pages, on the right.
    place(RTYPE_PushButton, REPORTDIALOG_Run, [&](Sextent& b) {
      b.x = static_cast<Int16>(w - 14 - b.width);
      b.y = static_cast<Int16>(b.y + shift);
    });
    place(RTYPE_PushButton, REPORTDIALOG_RunSecond, [&](Sextent& b) {
      // Stands to the left of the run button. With w 400 and both 80 wide, the run button spans
      // 306 to 386 and this one 220 to 300, a gap of 6.
      b.x = static_cast<Int16>(w - 20 - 2 * b.width);
      b.y = static_cast<Int16>(b.y + shift);
    });
    // Goes through all pages and not just the visible one, since a page left out would show its
    // items at the old height when the user turns to it.
    for (int i = 0; i < mdlDialog_tabPageListGetPageCount(pages->rawItemP); ++i)
      if (RawItemHdr* page = mdlDialog_tabPageListGetPageByIndex(pages->rawItemP, i))
        for (int id : kPageItems)
          if (RawItemHdr* it = pageItem(db, page->id, id)) {
            Sextent r = it->itemRect;
            r.y = static_cast<Int16>(r.y + shift);
            mdlDialog_rItemExtentSet(it, &r, false);
          }
  }
  place(RTYPE_GroupBox, REPORTDIALOG_Group, [&](Sextent& e) {
    e.y = static_cast<Int16>(y - 30);
    e.width = static_cast<Int16>(w - 12 - e.x);
  });
  place(RTYPE_ComboBox, REPORTDIALOG_ReportName, [&](Sextent& e) { e.y = static_cast<Int16>(y - 12); });
  place(RTYPE_ComboBox, REPORTDIALOG_Discipline, [&](Sextent& e) { e.y = static_cast<Int16>(y + 12); });
  const int bottom = h - 22;
  place(RTYPE_PushButton, REPORTDIALOG_Options, [&](Sextent& e) { e.x = 12;
    e.y = static_cast<Int16>(bottom); });
  place(RTYPE_PushButton, REPORTDIALOG_Generate, [&](Sextent& e) {
    // Centred between the two buttons at the edges: with w 400 and a width of 80 it starts at 160.
    e.x = static_cast<Int16>((w - e.width) / 2);
    e.y = static_cast<Int16>(bottom);
  });
  place(RTYPE_PushButton, REPORTDIALOG_Close, [&](Sextent& e) {
    e.x = static_cast<Int16>(w - 12 - e.width);
    e.y = static_cast<Int16>(bottom);
  });
  return 0;
}

QV_EXPORT int reportDialog_getSQLColumnType(int* typeCode, WCharP sqlType, WCharP label, int userType) {
  if (!sqlType && !label) return kError;
  // Row 3 of the table is the answer for a user type that is not found. The loop does not stop at
  // a match, so the last fitting row wins, and rows with a negative type code are passed over.
  T::ColumnType const* type = &T::kColumnTypes[3];
  for (T::ColumnType const& t : T::kColumnTypes)
    if (t.userType == userType && t.typeCode >= 0) type = &t;
  // Copies without a length, so the caller's buffers must have room for the longest text in the
  // table.
  if (sqlType) rt_wcscpy(sqlType, type->sqlType);
  if (label) rt_wcscpy(label, type->label);
  if (typeCode) *typeCode = type->typeCode;
  return 0;
}

QV_EXPORT int reportDialog_getUserColumnType(int* userType, WCharP label, WCharCP sqlType) {
  if (!sqlType) return kError;
  // The first row whose SQL type matches, case ignored, gives the answer. An unknown type also
  // returns 0 but leaves userType and label as they were, so a caller that must tell the
  // difference presets them.
  for (T::ColumnType const& t : T::kColumnTypes)
    if (rt_wcsicmp(sqlType, t.sqlType) == 0) {
      if (userType) *userType = t.userType;
      if (label) rt_wcscpy(label, t.label);
      return 0;
    }
  return 0;
}

QV_EXPORT int reportHooks_fileDragAndDrop(ReportDropRecord* drop) {
  // Drops of another kind, without paths, or whose first file is already marked as handled are
  // left alone. The return value is 0 in every case; what was taken shows only in the handled
  // flags.
  if (!drop || drop->kind != 0 || drop->count <= 0 || !drop->paths || (drop->handled && drop->handled[0])) return 0;
  rt::guarded([&] {
    DialogItem* item = nullptr;
    StringListP list = nullptr;
    // Without an open dialog and its list nothing is marked as handled.
    if (reportDialog_getItems(nullptr, &item, &list) != 0) return 0;
    report().biLockActiveFile = 0;
    const std::u16string ignored = rt::fromLocale(gSettings.config.cReportIgnoredReffilesP ? gSettings.config.cReportIgnoredReffilesP : "");
    WCharP missing = nullptr;
    for (int i = 0; i < drop->count; ++i) {
      if (!drop->paths[i]) continue;
      int inserted = 0;
      // The same missing pointer is passed for each file, so the user gets one message after the
      // loop and not one per file. The text is freed here once it has been shown.
      if (reportFile_addFileOrDirToStringList(list, drop->paths[i], nullptr, nullptr, nullptr, &inserted,
                                              ignored.c_str(), &missing) != 0)
        errorMsg_logInfoV(reportTexts::kDropNotAdded, drop->paths[i]);
      // Marked also when the file could not be added; that failure goes to the log, and the
      // remaining files are still tried.
      if (drop->handled) drop->handled[i] = true;
    }
    mdlDialog_listBoxNRowsChanged(item->rawItemP);
    mdlDialog_listBoxSetTopRow(item->rawItemP, 0);
    if (missing) {
      reportFile_showMissingRefs(missing);
      dlmSystem_mdlFree(missing);
    }
    // Comes after the rows are in, because the Generate button is enabled by the row count.
    reportDialog_update();
    return 0;
  });
  return 0;
}

QV_EXPORT int reportFile_createNewDiscipline(WCharP name, WCharCP folder, bool noFolderText) {
  if (!name) return kError;
  return rt::guarded<int>(kError, [&] {
    ReportKeyinLink const* link = reportKeyins_link();
    const std::u16string prompt = (noFolderText ? std::u16string(T::kNoFolderDefined) + u"\n\n" : std::u16string()) + T::kNewFolderPrompt;
    for (;;) {
      WChar entry[512] = u"";
      // name is both input and output: it holds the proposal and receives what the user typed, so
      // a refused name comes up again for correction. Its buffer must hold 512 characters,
      // including the terminator.
      rt_wcsncpy(entry, name, 511);
      if (qvDialogMsgBox_textOKCancel(entry, nullptr, T::kNewFolderTitle, prompt.c_str(), T::kNewFolderLabel, nullptr,
                                      nullptr, nullptr, nullptr, nullptr, 0) != ACTIONBUTTON_OK)
        return kError;
      rt_wcsncpy(name, entry, 511);
      WChar reason[512] = u"";
      // An empty entry counts as a bad name, with an empty reason. Once the name is valid, the
      // status of the creation is the result, and a failure there does not ask again.
      if (entry[0] && qvFile_nameIsValidForWindows(entry, reason, 511))
        return link && link->createEmptyDiscipline ? link->createEmptyDiscipline(entry, folder) : kError;
      WChar warning[1200];
      rt_swprintf(warning, 1200, T::kBadFolderName, entry, reason);
      // OK goes round the loop with the entered name; any other button gives up with kError.
      if (mdlDialog_openMessageBox(DIALOGID_MsgBoxConfirm, warning, MessageBoxIconType_Question) != ACTIONBUTTON_OK)
        return kError;
    }
  });
}

QV_EXPORT void reportHooks_dialog(DialogMessage* dm) {
  if (!dm) return;
  // Taken as understood from the start; the cases that leave the message to the dialog manager
  // clear the flag again.
  dm->msgUnderstood = true;
  rt::guarded([&] {
    auto& r = report();
    switch (dm->messageType) {
      case DIALOG_MESSAGE_CREATE:
        // Registered for the life of the dialog: the destroy message takes it away again, so no
        // drop reaches the function after the dialog is gone.
        mdlSystem_setFunction(SYSTEM_FILE_DROP, reinterpret_cast<SystemFunc>(&reportHooks_fileDragAndDrop));
        // Only when no usable size is stored does the default apply. It includes the height of the
        // embedded drawing-scale panel, which reportDialog_resize takes off again.
        if (r.iLastDialogWidth <= 0 || r.iLastDialogHeight <= 0) {
          r.iLastDialogWidth = mdlDialog_toPixels(dm->db, REPORTDIALOG_DefaultWidth);
          r.iLastDialogHeight = mdlDialog_toPixels(dm->db, REPORTDIALOG_DefaultHeight + TOOLSDRAWINGSCALE_EmbeddedHeight);
        }
        mdlDialog_attributesSet(dm->db, mdlDialog_attributesGet(dm->db) | REPORTDIALOG_Attributes);
        captureOpened();
        break;
      case DIALOG_MESSAGE_INIT:
        // The stored size, laid out as a resize would.
        mdlWindow_extentSet(dm->db, r.iLastDialogWidth, r.iLastDialogHeight);
        reportDialog_resize(dm->db, r.iLastDialogWidth, r.iLastDialogHeight);
        break;
      case DIALOG_MESSAGE_DESTROY:
        // Ends the pointers given out by reportDialog_getOpened, which answers false from now on.
        gOpened = Opened{};
        if (ReportKeyinLink const* link = reportKeyins_link(); link && link->toolDialog) link->toolDialog(dm->db, false);
        mdlSystem_setFunction(SYSTEM_FILE_DROP, nullptr);
        dm->msgUnderstood = false;
        break;
      case DIALOG_MESSAGE_ACTIVATE:
        if (ReportKeyinLink const* link = reportKeyins_link(); link && link->toolDialog) link->toolDialog(dm->db, true);
        break;
      case DIALOG_MESSAGE_RESIZE: {
        if (dm->u.resize.whichCorners == 4) break;
        // The stored size is the limited one, so the next opening starts from a size that is at
        // least the minimum. It is also written back to the message, so that window and layout
        // agree.
        const int w = std::max(dm->u.resize.newWidth, mdlDialog_toPixels(dm->db, REPORTDIALOG_MinWidth));
        const int h = std::max(dm->u.resize.newHeight,
                               mdlDialog_toPixels(dm->db, REPORTDIALOG_MinHeight + TOOLSDRAWINGSCALE_EmbeddedHeight));
        reportDialog_resize(dm->db, w, h);
        r.iLastDialogWidth = w;
        r.iLastDialogHeight = h;
        dm->u.resize.newWidth = w;
        dm->u.resize.newHeight = h;
        break;
      }
      case DIALOG_MESSAGE_POPUPMENU: {
        // A right click on the design-file list offers its context menu.
        auto& click = dm->u.popupMenu;
        if (click.button == DIALOGMGR_POPUP_BUTTON && click.event == DIALOGMGR_POPUP_EVENT && click.item &&
            click.item->id == REPORTDIALOG_List)
          click.menuId = REPORTDIALOG_ContextMenu;
        break;
      }
      default:
        dm->msgUnderstood = false;
        break;
    }
    return 0;
  });
}

QV_EXPORT void reportHooks_listBox(DialogItemMessage* dim) {
  if (!dim || !dim->dialogItemP) return;
  dim->msgUnderstood = true;
  rt::guarded([&] {
    auto& r = report();
    const int id = dim->dialogItemP->id;
    RawItemHdr* raw = dim->dialogItemP->rawItemP;
    switch (dim->messageType) {
      case DITEM_MESSAGE_CREATE:
        if (id == REPORTDIALOG_List) {
          // The list of the active model; without one the list box still gets an (empty) list.
          if (reportHooks_initModelStringList(dim->db, raw, mdlModelRef_getActive()) != 0)
            mdlDialog_listBoxSetStrListP(raw, report_needFileList(), 2);
        } else if (id == REPORTDIALOG_Database) {
          mdlDialog_comboBoxSetStrListP(raw, reportDsns(), 1);
        } else if (id == REPORTDIALOG_Discipline) {
          // The order of the calls matters: the first-folder check counts rows, and must see the
          // list before "[New...]" and "[Edit...]" are added, or it would never be empty.
          mdlDialog_comboBoxSetListModelP(raw, reportDialog_buildDisciplineRows(disciplinesWithAFirstFolder()));
        }
        break;
      case DITEM_MESSAGE_INIT:
        if (id == REPORTDIALOG_Discipline || id == REPORTDIALOG_Database) {
          showSubstitutionSummary(dim->db);
          syncFolderChoice(dim->db);
        } else {
          dim->msgUnderstood = false;
        }
        break;
      case DITEM_MESSAGE_DESTROY:
        if (id == REPORTDIALOG_List) {
          // The list box owns the list: handing it nothing destroys it.
          mdlDialog_listBoxSetStrListP(raw, nullptr, 2);
          // The list has just been destroyed with the list box, so the shared pointer to it must
          // not outlive it.
          report_setFileList(nullptr);
        } else if (id == REPORTDIALOG_Discipline || id == REPORTDIALOG_ReportName) {
          dialogMgr_comboBoxDestroyListModel(raw);
        } else if (id == REPORTDIALOG_Database) {
          // The list is first detached from the combo and then destroyed, so the combo does not
          // keep a pointer to freed memory.
          if (StringListP dsns = dialogMgr_comboBoxTakeStrListP(raw)) mdlStringList_destroy(dsns);
        }
        break;
      case DITEM_MESSAGE_BUTTON:
        if (id == REPORTDIALOG_List && dim->u.button.clickCount == 2) {
          int row = -1, column = -1;
          dialogMgr_listBoxGetCellAtPoint(&row, &column, raw, dim->u.button.x, dim->u.button.y);
          // Column 1 opens the level choice; any other value, including the -1 that remains when
          // no cell was hit, opens the file choice. The command is queued and not run inside the
          // hook.
          mdlDialog_cmdNumberQueue(0, column == 1 ? kSetLevels : kSelectFiles, nullptr, 1);
        } else {
          dim->msgUnderstood = false;
        }
        break;
      case DITEM_MESSAGE_STATECHANGED:
        if (!dim->u.stateChanged.reallyChanged) break;
        if (id == REPORTDIALOG_Discipline) {
          // A copy, because cDatabaseNameA is overwritten below while the picked text is still
          // being compared.
          const std::string chosen = r.cDatabaseNameA;
          if (rt::fromLocale(chosen.c_str()) == T::kEditEntry) {
            // Picking an action row has already put its caption into the setting. The previous
            // choice is put back before anything else happens, so the caption is never used as a
            // database.
            std::strncpy(r.cDatabaseNameA, gPreviousDatabase.c_str(), sizeof r.cDatabaseNameA - 1);
            if (has(USERPRIV_Administrator)) mdlDialog_cmdNumberQueue(0, kDisciplineManager, "REPORT", 1);
          } else if (rt::fromLocale(chosen.c_str()) == T::kNewEntry) {
            std::strncpy(r.cDatabaseNameA, gPreviousDatabase.c_str(), sizeof r.cDatabaseNameA - 1);
            WChar name[512] = u"";
            rt_wcsncpy(name, T::kUntitledFolder, 511);
            // If the user cancels or the creation fails, the choice restored above simply stays.
            if (reportFile_createNewDiscipline(name, disciplinesFolder().c_str(), false) == 0) {
              ListModelP model = mdlDialog_comboBoxGetListModelP(raw);
              // Inserting at the row count puts the folder last. Its storage text is the native
              // one, so a later storageOfRow gives 1, the same value that setChoice stores next.
              addRow(model, mdlListModel_getRowCount(model), REPORTDIALOG_IconFolder, name, T::kNative);
              setChoice(name, 1);
              gPreviousDatabase = r.cDatabaseNameA;
              reportNames_buildReportNames(dim->db);
            }
          } else {
            gPreviousDatabase = chosen;
            const int storage = storageOfRow(mdlDialog_comboBoxGetListModelP(raw), rt::fromLocale(chosen.c_str()));
            // A row that names no storage leaves the type as it was.
            if (storage >= 0) r.iType = storage;
            reportKeyins::resetReportName(dim->db);
          }
        } else if (id == REPORTDIALOG_Database) {
          // Another report database: its default report name and its reports.
          reportKeyins::resetReportName(dim->db);
        } else if (id == REPORTDIALOG_ReportName) {
          reportNames_updateReportNumFromName(mdlDialog_comboBoxGetListModelP(raw));
        } else if (id == REPORTDIALOG_Pages || id == REPORTDIALOG_SearchAction || id == REPORTDIALOG_ReplaceAction ||
                   id == REPORTDIALOG_CommandType) {
          // Another page or batch action: the pages show what it needs.
          reportDialog_update();
        }
        // Shows the settings as they now stand; after "[New...]" or "[Edit...]" this is what
        // replaces the caption in the combo with the restored or new choice.
        mdlDialog_itemsSynch(dim->db);
        break;
      default:
        dim->msgUnderstood = false;
        break;
    }
    return 0;
  });
}

}  // extern "C"
