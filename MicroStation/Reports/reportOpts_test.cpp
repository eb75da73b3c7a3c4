// The report options logic: the administrator's locks, the columns without configuration, the
// custom commands of the configuration and the design-file name help; dialog 34 (of the plug-in's
// resources): focus help, the custom commands list, the tab page kept, the folder and default
// query key-ins.
#include "MicroStation/Reports/reportOpts.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "MicroStation/Common/mainTables.h"
#include "MicroStation/Reports/reportOptsTexts.h"
#include "MicroStation/Reports/reportTesting.h"
#include "MicroStation/Tools/toolsServices.h"
#include "host/dialog/FileDialog.h"
#include "host/input/InputQueue.h"
#include "host/listmodel/ListModel.h"
#include "qvDialog/qvDialogTestResources.h"

namespace {

using ReportOpts = reporttest::ReportTest;

// Runs the locks without a dialog, first over a table of values for the model mode and the
// reference watermarks, then over locks that switch options off or on. The settings are global, so
// each round sets both the locks and the options it looks at.
TEST_F(ReportOpts, LocksFixTheOptionsTheyName) {
  auto& c = gSettings.config;
  auto& r = gSettings.dialog.report;
  struct Case {
    // A negative value fixes the mode to its absolute value: -3 must give mode 3. The positive 2
    // must leave the stored mode 0 alone.
    int autogetModels;
    // Of the values tried, just 1 may switch undisplayed references on; -1 and 0 must leave that
    // option at 0.
    int refWatermarks;
    int modeAfter;
    int undisplayedAfter;
  };
  // -6 and 0 both give mode 6 (0 leaves the stored 0, which the file list reads as 6); a
  // reference-watermark check forces undisplayed references on.
  const Case cases[] = {{-6, -1, 6, 0}, {-3, 0, 3, 0}, {0, 1, 0, 1}, {2, -1, 0, 0}};
  for (const Case& k : cases) {
    c.iReportAutogetmodels = k.autogetModels;
    c.iCertifyCheckReferenceWatermarks = k.refWatermarks;
    // These locks are set to -1 and not to 0, because 0 is itself a lock: the second half of the
    // test shows it switching options off.
    c.iReportUserefclipping = -1;
    c.iWatermarksCheckRaster = c.iWatermarksCheckMetadata = c.iWatermarksOverwrite = -1;
    // The call writes into these fields, so they go back to 0 in each round. Without this the last
    // row, which expects 0 and 0, would still see the undisplayed references switched on by the
    // row before it.
    r.iAddAllModels = 0;
    r.iAddUndisplayedRefs = 0;
    r.watermarkOpts.iCertifyRefFiles = 0;
    reportOpts_setWatermarkSettings(nullptr);
    EXPECT_EQ(r.iAddAllModels, k.modeAfter) << k.autogetModels;
    EXPECT_EQ(r.iAddUndisplayedRefs, k.undisplayedAfter) << k.refWatermarks;
  }
  // Undefined lock variables read as 0: their options are locked off.
  c.iWatermarksCheckRaster = c.iWatermarksCheckMetadata = c.iWatermarksOverwrite = 0;
  c.iReportUserefclipping = 1;
  // The options start at the opposite of what their locks demand, so the checks below can pass
  // only if the call really changed them.
  r.watermarkOpts.iReplaceWaterMark = r.watermarkOpts.iCertifyRasterRefs = 1;
  r.iClipReference = 0;
  reportOpts_setWatermarkSettings(nullptr);
  EXPECT_EQ(r.watermarkOpts.iReplaceWaterMark + r.watermarkOpts.iCertifyRasterRefs, 0);
  EXPECT_EQ(r.iClipReference, 1);
}

// Switches five columns on, configures just the model name convention, and expects the other four
// to go off while the configured one stays.
TEST_F(ReportOpts, ColumnsWithoutConfigurationAreSwitchedOff) {
  auto& d = gSettings.dialog.report.design;
  d.iValidFileName = d.iValidModelName = d.iValidColourTable = d.iCorrectBorder = d.iNothingOutsideBorder = 1;
  // Static, because the configuration holds a bare pointer to the text. The pointer is set back to
  // null at the end so that later tests don't find a convention configured.
  static char models[] = "M*";
  gSettings.config.cConventionModelnameP = models;
  gSettings.config.cConventionFilenameP = nullptr;
  gSettings.config.cColourtablesP = nullptr;
  gSettings.config.cBordersheetsP = nullptr;
  gSettings.config.cBordersheetsPlotShapeP = nullptr;
  EXPECT_EQ(reportOpts_disableUndefinedColumns(), 0);
  EXPECT_EQ(d.iValidModelName, 1);
  EXPECT_EQ(d.iValidFileName + d.iValidColourTable + d.iCorrectBorder + d.iNothingOutsideBorder, 0);
  gSettings.config.cConventionModelnameP = nullptr;
}

// Follows the command list from the text to the parsed table and then to the on/off switch, since
// both the parser and the switch obey the lock and the required result.
TEST_F(ReportOpts, CustomCommandsOfTheConfiguration) {
  ReportCustomCommand table[REPORT_MAX_CUSTOM_COMMANDS] = {};
  // Starts at -1, a number the parser can't mean, so a count that was never written is noticed.
  int count = -1;
  // The entries cover blanks around fields, quoted fields, a comma inside quotes, an entry of
  // blanks only and one with too few fields.
  std::u16string text = u"Units, \"units get\", 1, ; Scale,scale get,2,\"1,5\" ; ; Broken, only";
  // Forty more entries make 43 that are not empty, well over the limit, so the end of the table is
  // tested too.
  for (int i = 0; i < 40; ++i) text += u";C" + rt::fromUtf8(std::to_string(i)) + u",k,3,";
  gSettings.config.bReportCustomCommandsLocked = 0;
  reportOpts_insertCustomCommands(nullptr, text.c_str(), table, &count, REPORT_MAX_CUSTOM_COMMANDS);
  EXPECT_EQ(count, 32);  // empty entries do not count, broken ones do
  EXPECT_STREQ(table[0].keyin, "units get");
  // Without a required result and without the lock a command starts off; the next command has a
  // required result and starts on.
  EXPECT_EQ(table[0].on, 0);
  EXPECT_STREQ(table[1].required, "1,5");
  EXPECT_EQ(table[1].type, 2);
  EXPECT_EQ(table[1].on, 1);
  // The broken entry keeps its slot but leaves the name empty, so the entries after it are not
  // moved up.
  EXPECT_STREQ(table[2].name, "");
  // Slots 0 to 2 hold Units, Scale and the broken entry, so C0 lands in slot 3 and C28 in slot 31,
  // the last of the 32.
  EXPECT_STREQ(table[31].name, "C28");
  // A command with a required result cannot be switched off; with the lock none can.
  auto* commands = report_getCustomCommands();
  // The switch works on the shared command table and not on the local one, so the two parsed
  // commands are copied there and the shared count is set to match.
  for (int i = 0; i < 2; ++i) commands[i] = table[i];
  gSettings.dialog.report.design.iNumCustomCmds = 2;
  EXPECT_TRUE(reportOpts_toggleCustomCommand(0));
  EXPECT_FALSE(reportOpts_toggleCustomCommand(1));
  gSettings.config.bReportCustomCommandsLocked = 1;
  EXPECT_FALSE(reportOpts_toggleCustomCommand(0));
  // The lock acts while parsing as well: this entry has no required result, yet it must come out
  // switched on.
  reportOpts_insertCustomCommands(nullptr, u"A,k,0,", table, &count, REPORT_MAX_CUSTOM_COMMANDS);
  EXPECT_EQ(table[0].on, 1);
  gSettings.config.bReportCustomCommandsLocked = 0;
}

TEST_F(ReportOpts, FileNameOptionHelp) {
  const std::u16string lead = u"Defines how to display the design file name in the report.\n\n";
  EXPECT_EQ(reportOpts::fileNameOptionHelp(6),
            lead + u"Truncate Path to 64 characters: Shows the full file path truncated to be no longer than 64 "
                   u"characters long. The model name and logical name are shown in separate columns.");
  // Searching backwards from position 0 can match only at index 0, so this asks whether the text
  // starts with the lead and the option's title.
  EXPECT_EQ(reportOpts::fileNameOptionHelp(0).rfind(lead + u"Show Full Display Name:", 0), 0u);
  // An option outside 0 to 9 gets the lead alone.
  EXPECT_EQ(reportOpts::fileNameOptionHelp(42), lead);
}

// Dialog 34 open over the plug-in's resources; focus help shown goes into shown.
class ReportOptsDialog : public reporttest::ReportTest {
 protected:
  // The base fixture comes first, then the dialog resources. A fatal check inside a called
  // function leaves only that function, so the failure is asked for before going on.
  void SetUp() override {
    ReportTest::SetUp();
    dialogs.SetUp();
    if (HasFatalFailure()) return;
    // The current services are kept by value for TearDown; the changed copy differs only in the
    // focus help function.
    before = *toolsServices_dialogs();
    ToolsDialogServices services = before;
    services.displayFocusHelp = [](MSDialogP, WCharCP text) {
      shown = text ? text : u"";
      return 0;
    };
    toolsServices_setDialogs(&services);
    shown.clear();
  }
  // Undoes SetUp in reverse order. The configuration fields are cleared here because the settings
  // outlive the test and would carry the commands and the lock into the next one.
  void TearDown() override {
    toolsServices_setDialogs(&before);
    dialogs.TearDown();
    db = nullptr;
    gSettings.config.cReportCustomCommandsP = nullptr;
    gSettings.config.bReportCustomCommandsLocked = 0;
    ReportTest::TearDown();
  }
  // Opening is left to each test, because the custom commands list is built from the configuration
  // when the dialog opens and the configuration has to be set before that.
  void Open() {
    db = dialogs.Open(REPORTOPTS_DIALOG_ID);
    ASSERT_NE(db, nullptr);
  }
  // An item message of the item (any type) with that id; a bare item when the dialog lacks it.
  DialogItemMessage Message(int id, int type) {
    DialogItemMessage m{};
    m.db = db;
    // The message points at this member, so a later call replaces the item under every earlier
    // message. Use one message before building the next.
    item = DialogItem{};
    item.id = id;
    // With no dialog open the loop does not run and the item keeps just its id, which is enough
    // for the hooks tested that way. There is no break, so the last item with the id wins.
    for (int i = 0; db && i < mdlDialog_itemCount(db); ++i)
      if (DialogItem* it = mdlDialog_itemGetByIndex(db, i); it && it->id == id) item = *it;
    m.dialogItemP = &item;
    m.messageType = type;
    return m;
  }
  // Static because the focus help function is a lambda without captures, as a plain function
  // pointer requires, and so can't reach a fixture object. SetUp empties it for each test.
  static inline std::u16string shown;
  ToolsDialogServices before{};
  reporttest::PluginDialogs dialogs;
  MSDialogP db = nullptr;
  DialogItem item{};
};

// Checks the table of texts against the list of items, then sends focus messages without opening
// the dialog, so the hook has to find the text by the id alone.
TEST_F(ReportOptsDialog, EveryOptionItemHasItsFocusHelp) {
  namespace O = reportOptsTexts;
  std::set<int> items;
  auto range = [&](int from, int to) {
    for (int id = from; id <= to; ++id) items.insert(id);
  };
  range(34084, 34092);
  items.insert({34499, 35070, 35071, 35072, 35076});
  range(35080, 35086);
  range(35501, 35521);
  items.insert({35523, 35600, 35601, 35602});
  range(35604, 35621);
  range(35630, 35633);
  items.insert(36247);
  range(36317, 36324);
  items.insert({36326, 36730, 37388, 37389, 40162, 40163});
  std::set<int> helped;
  for (const O::ItemHelp& h : O::kItemHelp) {
    // Inserting an id that is already in the set returns false, which reveals a double row.
    EXPECT_TRUE(helped.insert(h.item).second) << "a second text for " << h.item;
    EXPECT_NE(std::u16string(h.text), u"") << h.item;
  }
  EXPECT_EQ(helped, items);
  // The focus message shows the item's text; an item without one shows an empty text.
  struct Case {
    int item;
    std::u16string text;
  } cases[] = {
      {34085, u"This button opens a File Requestor dialog box to select the output directory for CSV (Comma Separated "
              u"Values) files."},
      {34091, u"This button forces the SQL query to default back to all report on all columns in the table."},
      {35071, u"If ON, then reference file elements outside the clipping boundary/masks will not be reported on."},
      {35603, u""},
  };
  for (const Case& c : cases) {
    // A marker text separates an empty help text that was shown from a hook that showed nothing;
    // item 35603 depends on it.
    shown = u"unchanged";
    DialogItemMessage m = Message(c.item, DITEM_MESSAGE_FOCUSIN);
    reportOptsHooks_generic(&m);
    EXPECT_TRUE(m.msgUnderstood);
    EXPECT_EQ(shown, c.text) << c.item;
  }
  for (int query : {36320, 36321, 36322, 36323, 36324, 36326}) {
    const std::u16string text = reportOpts::focusHelp(query);
    EXPECT_TRUE(text.ends_with(u"\nThe <TABLE> parameter will be replaced with the actual table name.")) << query;
  }
  // The design-file name form shows the text of the chosen form, again when it changes.
  gSettings.dialog.report.iDesignFileNameOpt = 2;
  DialogItemMessage focus = Message(37389, DITEM_MESSAGE_FOCUSIN);
  reportOptsHooks_generic(&focus);
  EXPECT_EQ(shown, reportOpts::fileNameOptionHelp(2));
  gSettings.dialog.report.iDesignFileNameOpt = 8;
  DialogItemMessage changed = Message(37389, DITEM_MESSAGE_STATECHANGED);
  changed.u.stateChanged.reallyChanged = true;
  reportOptsHooks_generic(&changed);
  EXPECT_EQ(shown, reportOpts::fileNameOptionHelp(8));
  // A message type that the hook does not handle must leave msgUnderstood false.
  DialogItemMessage other = Message(35070, DITEM_MESSAGE_DRAW);
  reportOptsHooks_generic(&other);
  EXPECT_FALSE(other.msgUnderstood);
}

// Opens the dialog with three commands and checks the cells of the list, then clicks rows and
// compares the icon with the command table, as both must change together.
TEST_F(ReportOptsDialog, CustomCommandsListShowsAndSwitchesTheCommands) {
  static char commands[] = "Units,units get,1,;Scale,scale get,2,\"1,5\";Name,name get,3,";
  gSettings.config.cReportCustomCommandsP = commands;
  Open();
  EXPECT_EQ(gSettings.dialog.report.design.iNumCustomCmds, 3);
  DialogItem* list = mdlDialog_itemGetByTypeAndId(db, RTYPE_ListBox, 36935, 0);
  ASSERT_NE(list, nullptr);
  ListModelP model = mdlDialog_listBoxGetListModelP(list->rawItemP);
  ASSERT_EQ(mdlListModel_getRowCount(model), 3);
  auto icon = [&](int row) {
    Int32 id = 0;
    UInt32 type = 0;
    mdlListCell_getIcon(mdlListModel_getCellAtIndexes(model, row, 0), &id, &type, nullptr);
    return id;
  };
  auto text = [&](int row, int column) {
    WCharCP value = nullptr;
    mdlListCell_getStringValue(mdlListModel_getCellAtIndexes(model, row, column), &value);
    return std::u16string(value ? value : u"");
  };
  EXPECT_EQ(text(1, 1), u"Scale");
  EXPECT_EQ(text(1, 2), u"scale get");
  EXPECT_EQ(text(1, 3), u"Real Number");
  EXPECT_EQ(text(1, 4), u"1,5");
  EXPECT_EQ(text(2, 3), u"Text");
  // The command with a required result is on and fixed.
  EXPECT_EQ(icon(0), reportOptsTexts::kIconOff);
  EXPECT_EQ(icon(1), reportOptsTexts::kIconOn);
  EXPECT_EQ(mdlListRow_getStatus(mdlListModel_getRowAtIndex(model, 1)), 2u);
  EXPECT_EQ(mdlListRow_getStatus(mdlListModel_getRowAtIndex(model, 0)), 0u);
  // Clears the whole selection, selects the one row and then sends the button message. The helper
  // puts no row into the message, so the row clicked is known from the selection.
  auto click = [&](int row) {
    mdlDialog_listBoxSelectCells(list->rawItemP, 0, -1, 0, -1, false, false);
    mdlDialog_listBoxSelectCells(list->rawItemP, row, row, 0, -1, true, false);
    DialogItemMessage m = Message(36935, DITEM_MESSAGE_BUTTON);
    m.u.button.buttonTrans = 512;
    m.u.button.clickCount = 1;
    reportOptsHooks_customCommands(&m);
  };
  click(0);
  EXPECT_EQ(icon(0), reportOptsTexts::kIconOn);
  EXPECT_EQ(report_getCustomCommands()[0].on, 1);
  click(1);
  EXPECT_EQ(icon(1), reportOptsTexts::kIconOn) << "a required result keeps the command on";
  EXPECT_EQ(report_getCustomCommands()[1].on, 1);
  // Command 0 is on after the first click, so a click that got past the lock would show as 0.
  gSettings.config.bReportCustomCommandsLocked = 1;
  click(0);
  EXPECT_EQ(report_getCustomCommands()[0].on, 1) << "locked commands stay as they are";
  DialogItemMessage focus = Message(36935, DITEM_MESSAGE_FOCUSIN);
  reportOptsHooks_customCommands(&focus);
  EXPECT_EQ(shown, reportOptsTexts::kCustomCommandsHelp);
}

TEST_F(ReportOptsDialog, TheTabPageShownIsKept) {
  DialogItemMessage set = Message(42340, DITEM_MESSAGE_SETSTATE);
  set.u.value.value.formatType = VALUEFORMAT_Long;
  set.u.value.value.value.sLong = 2;
  reportOptsHooks_tabPage(&set);
  EXPECT_EQ(gSettings.dialog.report.iLastTabPage, 2);
  // The new message starts zeroed, so the 2 read back can come only from the settings.
  DialogItemMessage get = Message(42340, DITEM_MESSAGE_GETSTATE);
  reportOptsHooks_tabPage(&get);
  EXPECT_TRUE(get.u.value.hookHandled);
  EXPECT_EQ(get.u.value.value.value.sLong, 2);
}

TEST_F(ReportOptsDialog, FolderKeyinsAskForTheFolderOnlyWithTheDialogOpen) {
  auto& f = gSettings.dialog.report.file;
  std::snprintf(f.cCSVDirA, sizeof f.cCSVDirA, "%s", "/tmp");
  reportOpts_chooseCSVDir(u"");
  EXPECT_EQ(dlgHost_fileRequestCount(), 0) << "no dialog, no question";
  Open();
  struct Case {
    void (*keyin)(WCharCP);
    char* folder;
    const WChar* title;
  } cases[] = {{reportOpts_chooseTextDir, f.cTXTDirA, u"Select Output Text File Directory"},
               {reportOpts_chooseCSVDir, f.cCSVDirA, u"Select Output CSV File Directory"},
               {reportOpts_chooseXMLDir, f.cXMLDirA, u"Select Output XML File Directory"}};
  for (const Case& c : cases) {
    std::snprintf(c.folder, 256, "%s", "/tmp");
    // A null answer stands for a cancelled picker. Each answer is queued before the key-in runs,
    // because the key-in asks within the call.
    dlgHost_pushFileAnswer(nullptr);
    c.keyin(u"");
    EXPECT_STREQ(c.folder, "/tmp") << "cancelled: the folder stays";
    dlgHost_pushFileAnswer(u"/var/tmp");
    c.keyin(u"");
    EXPECT_STREQ(c.folder, "/var/tmp");
    DlgHostFileRequest r{};
    // The request just made is the last one, at index count - 1.
    ASSERT_TRUE(dlgHost_getFileRequest(dlgHost_fileRequestCount() - 1, &r));
    EXPECT_EQ(r.kind, DLGHOST_FILE_FOLDER);
    EXPECT_EQ(std::u16string(r.title), c.title);
  }
}

TEST_F(ReportOptsDialog, DefaultQueryKeyinsResetTheirQuery) {
  auto& q = gSettings.dialog.report.sqlQuery;
  struct Case {
    void (*keyin)(WCharCP);
    char* query;
  } cases[] = {{reportOpts_defaultSQLInfo, q.cInfoA},
               {reportOpts_defaultSQLDesign, q.cDesignA},
               {reportOpts_defaultSQLAllErrors, q.cAllErrorsA},
               {reportOpts_defaultSQLErrorSummary, q.cErrorSummaryA},
               {reportOpts_defaultSQLFeatureSummary, q.cFeatureSummaryA},
               {reportOpts_defaultSQLWatermarks, q.cWatermarksA},
               {reportOpts_defaultSQLSearchReplace, q.cSearchReplaceA}};
  for (const Case& c : cases) std::snprintf(c.query, 64, "%s", "SELECT 1");
  for (const Case& c : cases) {
    c.keyin(u"");
    EXPECT_STREQ(c.query, "SELECT * FROM <TABLE>;");
    int others = 0;
    for (const Case& o : cases) others += std::string(o.query) == "SELECT 1";
    // The rows up to the current one have been reset by now, so of seven queries six are still
    // "SELECT 1" after the first round and none after the last. The address difference gives the
    // row's index.
    EXPECT_EQ(others, int(std::size(cases)) - 1 - int(&c - cases)) << "only its own query";
  }
}

}  // namespace
