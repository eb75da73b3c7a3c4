/*
 * Keeps the report options dialog and the report settings in gSettings consistent with the
 * configuration. A real change to an item leads from the generic hook to reportOpts_updateDialog,
 * which enables items to suit the chosen outputs, lets the configuration override and lock
 * settings, and then synchronizes the items. The custom commands list is parsed from configuration
 * text when its list box is created, and clicks switch entries of the same command table on or
 * off. Key-in functions pick output folders and restore default queries. Most functions work
 * directly on gSettings, so the rules also apply while the dialog is closed.
 */
#include "MicroStation/Reports/reportOpts.h"

#include <cstdlib>
#include <string>

#include "MicroStation/Common/comTabPages.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Reports/reportOptsTexts.h"
#include "MicroStation/Reports/reportText.h"
#include "MicroStation/Reports/reportTexts.h"
#include "MicroStation/Tools/toolsServices.h"
#include "host/input/CommandState.h"
#include "host/listmodel/ListModel.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "qvDialog/qvDialog.h"
#include "qvStatus/qvStatus.h"

namespace {

namespace T = reportTexts;
namespace O = reportOptsTexts;

// Item ids of dialog 34 that the rules below enable and disable.
enum : int {
  kTextDir = 36317, kCsvDir = 36318, kXmlDir = 36319,
  kTextDirButton = 34084, kCsvDirButton = 34085, kXmlDirButton = 34086,
  kColumnNames = 35633, kQueriesButton = 34499,
  kCertifyRefs = 35080, kClipReference = 35071, kUndisplayedRefs = 35085, kRasterRefs = 35086,
  kMetaData = 35081, kReplaceWatermark = 35076, kAddModels = 37388, kFileNameForm = 37389,
};

// The host's list-box event of a click on a row (code and value of the button message).
constexpr int kRowClickCode = 512, kRowClickValue = 1;
// Row status of a custom command that is on and cannot be switched off.
constexpr UInt32 kFixedRowStatus = 2;

// Help is optional: without the dialog services, or without their help function, nothing happens.
void showHelp(MSDialogP dialog, const std::u16string& text) {
  if (const ToolsDialogServices* d = toolsServices_dialogs(); d && d->displayFocusHelp)
    d->displayFocusHelp(dialog, text.c_str());
}

// One row of the custom commands list: icon, name, key-in, type label, required result.
void addCommandRow(ListModelP model, const ReportCustomCommand& c, bool fixed) {
  // The row fills five cells, the icon in 0 and the texts in 1 to 4, so the model must have been
  // created with five columns.
  ListRowP row = mdlListRow_create(model);
  if (!row) return;
  mdlListCell_setIcon(mdlListRow_getCellAtIndex(row, 0), c.on ? O::kIconOn : O::kIconOff, RTYPE_Icon, nullptr);
  // Only the label index is limited: a type of 7 shows label 3, while c.type keeps the 7.
  const int type = c.type >= 0 && c.type <= 3 ? c.type : 3;
  const std::u16string cells[] = {rt::fromLocale(c.name), rt::fromLocale(c.keyin), T::kCustomTypeLabels[type],
                                  rt::fromLocale(c.required)};
  for (int i = 0; i < 4; ++i) mdlListCell_setStringValue(mdlListRow_getCellAtIndex(row, i + 1), cells[i].c_str(), false);
  // Marks the rows that reportOpts_toggleCustomCommand will refuse to switch, so the caller's test
  // for fixed has to agree with the test there.
  if (fixed) mdlListRow_setStatus(row, kFixedRowStatus);
  mdlListModel_addRow(model, row);
}

// The output-folder key-ins: the picker starts at the folder's text; OK stores the folder.
void chooseFolder(char* folder, size_t size, int kind) {
  // With the dialog closed no picker appears, yet the default command is still started below, as
  // it is after a cancelled choice.
  if (MSDialogP dialog = reportOpts_getDialog()) {
    WChar chosen[MAXFILELENGTH] = {};
    const std::u16string start = rt::fromLocale(folder);
    if (qvDialog_requestSingleDir(chosen, start.c_str(), O::kFolderTitles[kind], 0) == 0) {
      // The path is cut to 255 characters before conversion, and snprintf then limits the
      // converted bytes to the folder buffer, always with a terminator.
      const std::string text = rt::toLocale(std::u16string(chosen).substr(0, 255));
      std::snprintf(folder, size, "%s", text.c_str());
      mdlDialog_itemsSynch(dialog);
    }
  }
  mdlState_startDefaultCommand();
}

// Enables or disables every item of the dialog with that id.
void enable(MSDialogP dialog, int id, bool on) {
  // A null dialog is accepted, which lets the rule functions change settings without first asking
  // whether the dialog is open.
  if (!dialog) return;
  const int n = mdlDialog_itemCount(dialog);
  for (int i = 0; i < n; ++i) {
    DialogItem* item = mdlDialog_itemGetByIndex(dialog, i);
    // The host call takes the item's index, not its id, hence the search. The loop does not stop
    // at the first match, because several items may carry the same id.
    if (item && item->id == id) mdlDialog_itemSetEnabledState(dialog, i, on, true);
  }
}

bool empty(const char* text) { return !text || !*text; }

}  // namespace

extern "C" {

QV_EXPORT MSDialogP reportOpts_getDialog(void) { return mdlDialog_find(REPORTOPTS_DIALOG_ID, nullptr); }

// Ties each check to the configuration variable it depends on. If the variable is missing or
// empty, the setting is forced to 0 and its toggle disabled; otherwise both are left alone.
// Nothing here enables a toggle again.
QV_EXPORT int reportOpts_disableUndefinedColumns(void) {
  auto& c = gSettings.config;
  auto& d = gSettings.dialog.report.design;
  struct Rule {
    const char* variable;
    int* setting;
    int toggle;
  };
  const Rule rules[] = {{c.cConventionFilenameP, &d.iValidFileName, 35516},
                        {c.cConventionModelnameP, &d.iValidModelName, 35517},
                        {c.cColourtablesP, &d.iValidColourTable, 35523},
                        {c.cBordersheetsP, &d.iCorrectBorder, 35520},
                        {c.cBordersheetsPlotShapeP, &d.iNothingOutsideBorder, 35521}};
  // May be null; the settings below are cleared all the same.
  MSDialogP dialog = reportOpts_getDialog();
  for (const Rule& r : rules) {
    if (!empty(r.variable)) continue;
    *r.setting = 0;
    enable(dialog, r.toggle, false);
  }
  return 0;
}

// For most of these variables a negative value leaves the choice to the user, while zero or more
// overwrites the setting and disables its item. So 0 is a forced "off", not "undefined". Like the
// column rules, this only disables and never enables.
QV_EXPORT void reportOpts_setWatermarkSettings(MSDialogP dialog) {
  auto& c = gSettings.config;
  auto& r = gSettings.dialog.report;
  auto& w = r.watermarkOpts;
  if (c.iCertifyCheckReferenceWatermarks >= 0) {
    w.iCertifyRefFiles = c.iCertifyCheckReferenceWatermarks;
    enable(dialog, kCertifyRefs, false);
  }
  if (c.iReportUserefclipping >= 0) {
    r.iClipReference = c.iReportUserefclipping != 0;
    enable(dialog, kClipReference, false);
  }
  // Has to follow the block that may set iCertifyRefFiles, since it reads the final value.
  // Certifying reference files forces undisplayed references to be added, whether the
  // configuration or the user turned it on.
  if (w.iCertifyRefFiles) {
    r.iAddUndisplayedRefs = 1;
    enable(dialog, kUndisplayedRefs, false);
  }
  if (c.iWatermarksCheckRaster >= 0) {
    w.iCertifyRasterRefs = c.iWatermarksCheckRaster;
    enable(dialog, kRasterRefs, false);
  }
  if (c.iWatermarksCheckMetadata >= 0) {
    w.iCertifyMetaData = c.iWatermarksCheckMetadata;
    enable(dialog, kMetaData, false);
  }
  if (c.iWatermarksOverwrite >= 0) {
    w.iReplaceWaterMark = c.iWatermarksOverwrite;
    enable(dialog, kReplaceWatermark, false);
  }
  // The sign works the other way round here: a negative value is the forced one, and its magnitude
  // becomes the setting, so -1 stores 1 and -2 stores 2. Zero or more leaves the user's choice.
  if (c.iReportAutogetmodels < 0) {
    r.iAddAllModels = -c.iReportAutogetmodels;
    enable(dialog, kAddModels, false);
  }
}

// The one place where all the dialog's rules are applied together. It can be called with the
// dialog closed; then only the settings are adjusted.
QV_EXPORT int reportOpts_updateDialog(void) {
  MSDialogP dialog = reportOpts_getDialog();
  auto& r = gSettings.dialog.report;
  auto& f = r.file;
  if (dialog) {
    enable(dialog, kTextDir, f.iOutputText);
    enable(dialog, kTextDirButton, f.iOutputText);
    enable(dialog, kCsvDir, f.iOutputCSV);
    enable(dialog, kCsvDirButton, f.iOutputCSV);
    enable(dialog, kXmlDir, f.iOutputXML);
    enable(dialog, kXmlDirButton, f.iOutputXML);
    // Column names matter as soon as one output format is on. The queries button also needs report
    // type 0.
    const bool any = f.iOutputText || f.iOutputCSV || f.iOutputXML;
    enable(dialog, kColumnNames, any);
    enable(dialog, kQueriesButton, any && r.iType == 0);
  }
  reportOpts_disableUndefinedColumns();
  reportOpts_setWatermarkSettings(dialog);
  // Comes last so that the items show the values the two rule functions have just written.
  if (dialog) mdlDialog_itemsSynch(dialog);
  return 0;
}

// Entries are separated by ";" and their fields by ",", in the order name, key-in, type, required
// result. The outcome is in table and count; the return value is kError on every path. A null
// listModel fills the table without building rows.
QV_EXPORT int reportOpts_insertCustomCommands(void* listModel, WCharCP commandsText, ReportCustomCommand* table,
                                              int* count, int maxEntries) {
  if (!commandsText || !table || !count) return qv::kError;
  *count = 0;
  const bool locked = gSettings.config.bReportCustomCommandsLocked != 0;
  for (const std::string& entry : reportText::split(rt::toUtf8(commandsText), ';', true)) {
    if (*count >= maxEntries) break;
    // Skips the empty piece that a doubled ";" leaves, without using up a table slot.
    if (entry.empty()) continue;
    const std::string text = entry.substr(0, 767);
    const std::vector<std::string> fields = reportText::split(text, ',');
    ReportCustomCommand& c = table[*count];
    if (fields.size() >= 4) {
      reportText::copy(c.name, fields[0]);
      reportText::copy(c.keyin, fields[1]);
      // Text that does not start with a number gives type 0, as atoi does.
      c.type = std::atoi(fields[2].substr(0, 63).c_str());
      reportText::copy(c.required, fields[3]);
      // Any text in the required field makes the command fixed, even "0", since only its first
      // character is tested for being there.
      const bool fixed = locked || c.required[0];
      // Fixed commands are forced on. For the others c.on is not touched, so a choice already held
      // in the table survives when the list is built again.
      if (fixed) c.on = 1;
      if (listModel) addCommandRow(static_cast<ListModelP>(listModel), c, fixed);
    }
    ++*count;
  }
  return qv::kError;
}

// Returns true only if the state really changed, which tells the list hook whether a redraw is
// needed. The index is checked against both the number of parsed commands and the table's
// capacity.
QV_EXPORT bool reportOpts_toggleCustomCommand(int index) {
  if (index < 0 || index >= gSettings.dialog.report.design.iNumCustomCmds || index >= REPORT_MAX_CUSTOM_COMMANDS)
    return false;
  ReportCustomCommand& c = report_getCustomCommands()[index];
  // The same condition under which reportOpts_insertCustomCommands forces a command on.
  if (gSettings.config.bReportCustomCommandsLocked || c.required[0]) return false;
  c.on = !c.on;
  return true;
}

QV_EXPORT void reportOpts_showFileNameOptionHelp(MSDialogP dialog) {
  showHelp(dialog, reportOpts::fileNameOptionHelp(gSettings.dialog.report.iDesignFileNameOpt));
}

// Each message is first marked as understood, and the default branch takes that back, so a new
// case needs no marking of its own.
QV_EXPORT void reportOptsHooks_generic(DialogItemMessage* m) {
  if (!m || !m->dialogItemP) return;
  rt::guarded([&] {
    const int id = m->dialogItemP->id;
    m->msgUnderstood = true;
    switch (m->messageType) {
      case DITEM_MESSAGE_FOCUSIN:
        if (id == kFileNameForm) reportOpts_showFileNameOptionHelp(m->db);
        else showHelp(m->db, reportOpts::focusHelp(id));
        break;
      // Accepted without further work. reportOpts_updateDialog itself ends by synchronizing the
      // items, so calling it from here could set off another round.
      case DITEM_MESSAGE_SYNCHRONIZE:
        break;
      case DITEM_MESSAGE_STATECHANGED:
        if (!m->u.stateChanged.reallyChanged) break;
        // The help text depends on the selected option, so it is refreshed on a change as well as
        // on focus.
        if (id == kFileNameForm) reportOpts_showFileNameOptionHelp(m->db);
        reportOpts_updateDialog();
        break;
      case DITEM_MESSAGE_INIT:
        // Initialization is reported item by item; tying the rules to one item avoids running them
        // again for every other item that uses this hook.
        if (id == kCertifyRefs) reportOpts_updateDialog();
        break;
      default:
        m->msgUnderstood = false;
    }
  });
}

// Looks after the list model for the life of the list box: built on create, detached and destroyed
// on destroy. Clicks go through reportOpts_toggleCustomCommand, and only the icon is updated.
QV_EXPORT void reportOptsHooks_customCommands(DialogItemMessage* m) {
  if (!m || !m->dialogItemP) return;
  rt::guarded([&] {
    RawItemHdr* list = m->dialogItemP->rawItemP;
    auto& design = gSettings.dialog.report.design;
    m->msgUnderstood = true;
    switch (m->messageType) {
      case DITEM_MESSAGE_CREATE: {
        // Five columns, as addCommandRow expects.
        ListModelP model = mdlListModel_create(5);
        const std::u16string commands = rt::fromLocale(gSettings.config.cReportCustomCommandsP
                                                           ? gSettings.config.cReportCustomCommandsP
                                                           : "");
        int count = 0;
        reportOpts_insertCustomCommands(model, commands.c_str(), report_getCustomCommands(), &count,
                                        REPORT_MAX_CUSTOM_COMMANDS);
        // Stored even if the model or the list box is missing, because the command table has been
        // filled either way.
        design.iNumCustomCmds = count;
        if (list && model) {
          mdlDialog_listBoxSetListModelP(list, model, 5);
          mdlDialog_listBoxNRowsChanged(list);
        } else if (model) {
          // No list box took the model over, so it is released here.
          mdlListModel_destroy(model, true);
        }
        break;
      }
      case DITEM_MESSAGE_DESTROY:
        if (list)
          if (ListModelP model = mdlDialog_listBoxGetListModelP(list)) {
            // Detached first, so the list box never refers to a destroyed model.
            mdlDialog_listBoxSetListModelP(list, nullptr, 0);
            mdlListModel_destroy(model, true);
          }
        break;
      case DITEM_MESSAGE_BUTTON: {
        // Other button transitions, such as a release, are ignored; otherwise one click could
        // toggle the command twice.
        if (m->u.button.buttonTrans != kRowClickCode || m->u.button.clickCount != kRowClickValue || !list) break;
        BoolInt found = false;
        // Starting from -1 makes the search for a selection begin at the top of the list.
        int row = -1, column = -1;
        mdlDialog_listBoxGetNextSelection(&found, &row, &column, list);
        // The selected row number serves directly as the index into the command table. A refused
        // toggle leaves the icon as it is.
        if (!found || !reportOpts_toggleCustomCommand(row)) break;
        if (ListCellP cell = mdlListModel_getCellAtIndexes(mdlDialog_listBoxGetListModelP(list), row, 0))
          mdlListCell_setIcon(cell, report_getCustomCommands()[row].on ? O::kIconOn : O::kIconOff, RTYPE_Icon, nullptr);
        // Redraws the list box so that the new icon becomes visible.
        mdlDialog_itemDraw(m->db, m->dialogItemP->itemIndex);
        break;
      }
      case DITEM_MESSAGE_FOCUSIN:
        showHelp(m->db, O::kCustomCommandsHelp);
        break;
      case DITEM_MESSAGE_STATECHANGED:
      case DITEM_MESSAGE_INIT:
        if (m->db) mdlDialog_itemsSynch(m->db);
        break;
      default:
        m->msgUnderstood = false;
    }
  });
}

QV_EXPORT void reportOptsHooks_tabPage(DialogItemMessage* m) {
  if (!m || !m->dialogItemP) return;
  // comTabPages_keepPage stands first so that it sees every message. A state change counts as
  // understood whatever it returns.
  m->msgUnderstood = comTabPages_keepPage(m, &gSettings.dialog.report.iLastTabPage) ||
                     m->messageType == DITEM_MESSAGE_STATECHANGED;
}

// The last argument is the index into O::kFolderTitles, so 0, 1 and 2 must stay matched to the
// text, CSV and XML folders. The key-in's own argument is ignored.
QV_EXPORT void reportOpts_chooseTextDir(WCharCP) {
  auto& f = gSettings.dialog.report.file;
  chooseFolder(f.cTXTDirA, sizeof f.cTXTDirA, 0);
}
QV_EXPORT void reportOpts_chooseCSVDir(WCharCP) {
  auto& f = gSettings.dialog.report.file;
  chooseFolder(f.cCSVDirA, sizeof f.cCSVDirA, 1);
}
QV_EXPORT void reportOpts_chooseXMLDir(WCharCP) {
  auto& f = gSettings.dialog.report.file;
  chooseFolder(f.cXMLDirA, sizeof f.cXMLDirA, 2);
}

// The seven key-ins from here on differ only in the sqlQuery field they pass to report_defaultSQL.
QV_EXPORT void reportOpts_defaultSQLInfo(WCharCP) { report_defaultSQL(gSettings.dialog.report.sqlQuery.cInfoA); }
QV_EXPORT void reportOpts_defaultSQLDesign(WCharCP) { report_defaultSQL(gSettings.dialog.report.sqlQuery.cDesignA); }
QV_EXPORT void reportOpts_defaultSQLAllErrors(WCharCP) { report_defaultSQL(gSettings.dialog.report.sqlQuery.cAllErrorsA); }
QV_EXPORT void reportOpts_defaultSQLErrorSummary(WCharCP) {
  report_defaultSQL(gSettings.dialog.report.sqlQuery.cErrorSummaryA);
}
QV_EXPORT void reportOpts_defaultSQLFeatureSummary(WCharCP) {
  report_defaultSQL(gSettings.dialog.report.sqlQuery.cFeatureSummaryA);
}
QV_EXPORT void reportOpts_defaultSQLWatermarks(WCharCP) { report_defaultSQL(gSettings.dialog.report.sqlQuery.cWatermarksA); }
QV_EXPORT void reportOpts_defaultSQLSearchReplace(WCharCP) {
  report_defaultSQL(gSettings.dialog.report.sqlQuery.cSearchReplaceA);
}

}  // extern "C"

namespace reportOpts {

// The first entry with that id is used. An unknown id gives an empty text, which the hook passes
// on like any other.
QV_EXPORT std::u16string focusHelp(int item) {
  for (const O::ItemHelp& h : O::kItemHelp)
    if (h.item == item) return h.text;
  return u"";
}

// Every result starts with the common lead text; an option outside 0 to 9 returns just that.
QV_EXPORT std::u16string fileNameOptionHelp(int option) {
  std::u16string text = T::kFileNameOptionLead;
  if (option >= 5 && option <= 7) {
    // Options 5 to 7 share one sentence and differ only in the length, taken from the table at
    // option - 5: option 5 uses entry 0, option 7 entry 2.
    const std::u16string n = rt::fromUtf8(std::to_string(T::kFileNameOptionTruncateLengths[option - 5]));
    std::u16string f = T::kFileNameOptionTruncate;
    // Replaces every "%d", not just the first. The search restarts at the beginning each time, and
    // it ends because the inserted digits cannot form a new "%d".
    for (size_t at; (at = f.find(u"%d")) != std::u16string::npos;) f.replace(at, 2, n);
    text += f;
  } else if (option >= 0 && option <= 9) {
    text += T::kFileNameOptionTexts[option];
  }
  return text;
}

}  // namespace reportOpts
