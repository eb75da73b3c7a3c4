// The report dialog (32 of the plug-in's resources): its size clamp, the discipline rows by
// privilege, the prompt marks after the prompt key-ins, the double click in the list box, file
// drops, the column-type table, and its picture for a person to look at.
#include "MicroStation/Tools/toolsDrawingScaleTesting.h"
#include "MicroStation/Reports/reportDialog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/mainTables.h"
#include "MicroStation/Common/userProfile.h"
#include "MicroStation/Reports/report.h"
#include "MicroStation/Reports/reportFileList.h"
#include "MicroStation/Reports/reportKeyins.h"
#include "MicroStation/Reports/reportTesting.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dialog/FileDialog.h"
#include "host/dialogmgr/DialogRender.h"
#include "host/dialogmgr/DialogScript.h"
#include "host/dialogmgr/DialogText.h"
#include "host/events/HostEvents.h"
#include "host/ui/FileDrop.h"
#include "host/testing/DgnFixture.h"
#include "host/text/HostAlloc.h"
#include "qvDgnFile/qvDgnFile.h"
#include "host/input/InputQueue.h"
#include "platform/rt_convert.h"
#include "qvDialog/qvDialogTestResources.h"
#include "qvStatus/qvStatus.h"

// Declared here with C linkage so that the tests call these functions directly and not through the
// host's command queue. With C linkage the linker matches the name alone, so the parameter lists
// here must be kept equal to the definitions by hand.
extern "C" void cmd_quorvex_report_prompt_multiwms(WCharCP);
extern "C" void reportDialog_toggleMenuOption(WCharCP);
extern "C" void cmd_quorvex_report_edit_remove(WCharCP);
extern "C" ListModelP reportDialog_buildDisciplineRows(ListModelP disciplines);

using qv::kError;

namespace {

// Runs each test against the plug-in's real dialog resources on top of the report test
// environment. SetUp puts the settings the dialog reads into a known state; a test then calls Open
// when it is ready, because opening already reads the login, the privileges, the feature tables
// and the report folder. Settings that matter to the opening must therefore be written before
// Open.
class ReportDialog : public reporttest::ReportTest {
 protected:
  void SetUp() override {
    // The list box lists the active model: no drawing an earlier test left open.
    dgnHost_resetSession();
    ReportTest::SetUp();
    dialogs.SetUp();
    // With no stored size the dialog opens at its default size, whatever an earlier test left
    // behind; the size test relies on this.
    gSettings.dialog.report.iLastDialogWidth = gSettings.dialog.report.iLastDialogHeight = 0;
    gSettings.dialog.report.iAddAllModels = 7;  // the default model of each file
  }
  void TearDown() override {
    // The dialogs go first, while the settings and the environment they were opened with still
    // stand. The base class is taken down last, the reverse of SetUp.
    dialogs.TearDown();
    // Several tests end with their own link still set, so the key-in state is reset here and the
    // next test starts without their functions.
    reportKeyins_resetForTests();
    ReportTest::TearDown();
  }
  // A failed ASSERT returns from this function and not from the test that called it, so the
  // calling test goes on after a failed opening.
  void Open() { ASSERT_NE(dialogs.Open(REPORTDIALOG_Id), nullptr); }
  // The window reports pixels. Converting to dialog units lets the expectations use the constants
  // of the header, whatever the pixel scale.
  std::pair<int, int> SizeInUnits() {
    int w = 0, h = 0;
    mdlWindow_extentGet(&w, &h, db);
    return {mdlDialog_toDCoord(db, w), mdlDialog_toDCoord(db, h)};
  }
  // Finds the entry by menu id and entry value, not by position, so reordering a menu does not
  // disturb the tests. EXPECT is used because an ASSERT can't return from a function that has a
  // result.
  bool Marked(int menuId, int value) {
    DialogItem* bar = mdlDialog_itemGetByTypeAndId(db, RTYPE_MenuBar, REPORTDIALOG_MenuBar, 0);
    PulldownMenuP menu = nullptr;
    int entry = -1;
    EXPECT_EQ(mdlDialog_menuBarFindItem(&menu, &entry, bar, RTYPE_PulldownMenu, menuId, value), 0);
    DialogMgrMenuEntry e{};
    dialogMgr_pdmEntry(menu, entry, &e);
    return e.marked != 0;
  }
  // Writes the first lines of a DXF text under the given name, whatever its extension, and returns
  // the full path. That is enough for a file that only has to be listed; tests that open a file
  // and read its models or levels build a real one with FileBuilder.
  std::string Cad(const std::string& name) {
    const std::string p = env.dir / name;
    // Binary mode keeps the written carriage returns and line feeds as they are on every platform.
    std::ofstream(p, std::ios::binary) << "  0\r\nSECTION\r\n";
    return p;
  }
  reporttest::PluginDialogs dialogs;
  // An alias of the member in dialogs, so assigning here changes what dialogs sees at TearDown. A
  // test that closes the dialog itself must set this to nullptr, or the closed dialog would still
  // be taken for the open one.
  MSDialogP& db = dialogs.db;  // the dialog open now, closed at the end
};

TEST_F(ReportDialog, TheSizeIsClampedAndStored) {
  // The default width of 336 units is below the least width of 354. Opening keeps 336, and the
  // least size is applied by a resize, which is why the second case asks for 336 and gets 354.
  Open();
  auto& r = gSettings.dialog.report;
  EXPECT_EQ(r.iLastDialogWidth, mdlDialog_toPixels(db, REPORTDIALOG_DefaultWidth));
  // The window holds the dialog's own items and the drawing-scale panel below them.
  constexpr int kPanel = TOOLSDRAWINGSCALE_EmbeddedHeight;
  // The panel's height is added to both the default and the least height, since those constants
  // cover the dialog's own items without it.
  EXPECT_EQ(r.iLastDialogHeight, mdlDialog_toPixels(db, REPORTDIALOG_DefaultHeight + kPanel));
  toolsDrawingScaleTesting::expectPanelInside(db);
  struct Case {
    int width, height;        // asked, in dialog units
    int wantWidth, wantHeight;
  } cases[] = {{100, 100, REPORTDIALOG_MinWidth, REPORTDIALOG_MinHeight + kPanel},
               {REPORTDIALOG_DefaultWidth, REPORTDIALOG_DefaultHeight + kPanel, REPORTDIALOG_MinWidth,
                REPORTDIALOG_DefaultHeight + kPanel},
               {500, 420 + kPanel, 500, 420 + kPanel}};
  for (const Case& c : cases) {
    // The host works in pixels, so each size asked for is converted first. The third case is above
    // both limits and must come through unchanged.
    ASSERT_EQ(dialogMgr_resize(db, 0, mdlDialog_toPixels(db, c.width), mdlDialog_toPixels(db, c.height)), 0);
    EXPECT_EQ(SizeInUnits(), std::make_pair(c.wantWidth, c.wantHeight)) << c.width << "x" << c.height;
    // The setting holds the clamped width, not the one asked for: after a request of 100 it stands
    // for 354 units.
    EXPECT_EQ(mdlDialog_toDCoord(db, r.iLastDialogWidth), c.wantWidth);
    Sextent list{};
    mdlDialog_itemGetExtent(&list, db, mdlDialog_itemGetByTypeAndId(db, RTYPE_ListBox, REPORTDIALOG_List, 0)->itemIndex);
    // The list box keeps 12 units to the right edge: it ends at 342 in a window of 354 and at 488
    // in one of 500.
    EXPECT_EQ(list.x + list.width, c.wantWidth - 12) << "the list box follows the right edge";
    toolsDrawingScaleTesting::expectPanelInside(db);
  }
  // A move changes nothing.
  ASSERT_EQ(dialogMgr_resize(db, RESIZE_MOVE_ONLY, 10, 10), 0);
  // Taken as a resize, 10 by 10 would have been clamped to the least size. The unchanged 500 shows
  // that the move flag stops the layout before the size is looked at.
  EXPECT_EQ(SizeInUnits(), std::make_pair(500, 420 + kPanel));
}

// Created, the dialog adds its attribute bits and captures the log-in and the feature tables;
// activated, it becomes the active tool dialog; destroyed, it is forgotten (a Conform run on it
// stopped by the service) and its captured values go.
std::vector<std::pair<MSDialogP, bool>> gToolDialogCalls;
TEST_F(ReportDialog, CreatedCapturesTheLoginActivatedAndDestroyedReachTheToolDialogService) {
  ReportKeyinLink link{};
  // The link holds plain function pointers, so the lambda can't capture and the calls are
  // collected in a global vector.
  link.toolDialog = [](MSDialogP dialog, bool active) { gToolDialogCalls.emplace_back(dialog, active); };
  reportKeyins_setLink(&link);
  gToolDialogCalls.clear();
  auto& login = gSettings.login;
  std::strcpy(login.cStandardA, "Demo");
  std::strcpy(login.Discipline, "Roads");
  login.Type = LOGINTYPE_Native;
  std::strcpy(gSettings.dialog.ftm.cSelectedDictsA, "Kerbs,Signs");
  Open();
  // Masking and then comparing with the whole mask demands every one of the bits, while leaving
  // the dialog free to carry others.
  EXPECT_EQ(mdlDialog_attributesGet(db) & REPORTDIALOG_Attributes, UInt32(REPORTDIALOG_Attributes));
  // Changing the login and the tables after the opening separates a captured copy from a live
  // view: the old values can be read now only if the dialog kept its own.
  std::strcpy(login.Discipline, "Rail");
  std::strcpy(gSettings.dialog.ftm.cSelectedDictsA, "Rails");
  ReportDialogOpened opened{};
  ASSERT_TRUE(reportDialog_getOpened(&opened));
  EXPECT_STREQ(opened.standard, "Demo");
  EXPECT_STREQ(opened.discipline, "Roads") << "the values of the opening";
  EXPECT_EQ(opened.loginType, LOGINTYPE_Native);
  EXPECT_STREQ(opened.featureTables, "Kerbs,Signs");
  // The feature-table copy is replaced only when asked.
  reportDialog_initialise(false);
  // Asked for again after each initialise, because the texts belong to the dialog and a replaced
  // copy need not stay at the old address.
  ASSERT_TRUE(reportDialog_getOpened(&opened));
  EXPECT_STREQ(opened.featureTables, "Kerbs,Signs");
  reportDialog_initialise(true);
  ASSERT_TRUE(reportDialog_getOpened(&opened));
  EXPECT_STREQ(opened.featureTables, "Rails");
  mdlWindow_toFront(db);
  ASSERT_FALSE(gToolDialogCalls.empty());
  EXPECT_EQ(gToolDialogCalls.back(), std::make_pair(db, true));
  // The handle is kept only to be compared with the recorded call; after the close it must not be
  // used to reach the dialog.
  MSDialogP closed = db;
  mdlDialog_closeDialog(db);
  db = nullptr;
  ASSERT_FALSE(gToolDialogCalls.empty());
  EXPECT_EQ(gToolDialogCalls.back(), std::make_pair(closed, false));
  EXPECT_FALSE(reportDialog_getOpened(&opened));
  reportKeyins_setLink(nullptr);
}

// A right click on the design-file list offers its context menu; on any other item, none.
TEST_F(ReportDialog, ARightClickOnTheFileListOffersItsMenu) {
  Open();
  struct Case {
    UInt32 type;
    int id, menu;
  } cases[] = {{RTYPE_ListBox, REPORTDIALOG_List, REPORTDIALOG_ContextMenu}, {RTYPE_ComboBox, REPORTDIALOG_Discipline, 0}};
  for (const Case& c : cases) {
    DialogItem* item = mdlDialog_itemGetByTypeAndId(db, c.type, c.id, 0);
    ASSERT_NE(item, nullptr) << c.id;
    // Starts at -1 so that the 0 expected for the combo box must have been written by the request
    // and can't be a leftover.
    int menu = -1;
    ASSERT_EQ(dialogMgr_popupMenuRequest(item->rawItemP, 5, 5, &menu), 0);
    EXPECT_EQ(menu, c.menu) << c.id;
  }
}

// The command rows go in front of the folders, Edit before New. Edit needs the administrator
// privilege, New is offered to a reporting user too, and the lock outranks both: administrator
// plus lock leaves Audit alone.
TEST_F(ReportDialog, DisciplineRowsFollowThePrivileges) {
  struct Case {
    const char* what;
    uint32_t privileges;
    std::vector<std::u16string> rows;
  } cases[] = {
      {"an administrator", USERPRIV_Administrator, {u"[Edit...]", u"[New...]", u"Audit"}},
      {"a user", USERPRIV_Reporting, {u"[New...]", u"Audit"}},
      {"a locked reporting database", USERPRIV_Administrator | USERPRIV_LockReportingDatabase, {u"Audit"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gSettings.currentUser.ulPrivileges = c.privileges;
    // Two columns, as in the folder lists of the other tests; the name in column 0 is all that is
    // compared here.
    ListModelP model = mdlListModel_create(2);
    ListRowP row = mdlListRow_create(model);
    mdlListCell_setStringValue(mdlListRow_getCellAtIndex(row, 0), u"Audit", false);
    mdlListModel_addRow(model, row);
    // The same pointer comes back, so the rows are added in place and the model stays with the
    // caller, who destroys it at the end of each round.
    ASSERT_EQ(reportDialog_buildDisciplineRows(model), model);
    std::vector<std::u16string> got;
    for (int i = 0; i < mdlListModel_getRowCount(model); ++i) {
      WCharCP text = nullptr;
      mdlListCell_getStringValue(mdlListModel_getCellAtIndexes(model, i, 0), &text);
      got.push_back(text);
    }
    EXPECT_EQ(got, c.rows);
    mdlListModel_destroy(model, true);
  }
}

TEST_F(ReportDialog, PromptKeyinsAndTheOptionToggleMoveTheirMarks) {
  Open();
  // Set directly and followed by an update, so that the mark starts from a known state. From here
  // on the test makes no update call of its own: the key-in itself must move the mark.
  gSettings.dialog.prompts.disabled.iMultipleWatermarks = 0;
  reportDialog_update();
  EXPECT_FALSE(Marked(REPORTDIALOG_PromptMenu, 32725));
  cmd_quorvex_report_prompt_multiwms(nullptr);
  EXPECT_TRUE(Marked(REPORTDIALOG_PromptMenu, 32725));
  EXPECT_EQ(gSettings.dialog.prompts.disabled.iMultipleWatermarks, 1);
  // The key-in toggles: the first call took the value from 0 to 1 and set the mark, and the second
  // takes it away again.
  cmd_quorvex_report_prompt_multiwms(nullptr);
  EXPECT_FALSE(Marked(REPORTDIALOG_PromptMenu, 32725));
  EXPECT_FALSE(Marked(REPORTDIALOG_OptionMenu, REPORTDIALOG_OptionItem));
  reportDialog_toggleMenuOption(nullptr);
  EXPECT_TRUE(Marked(REPORTDIALOG_OptionMenu, REPORTDIALOG_OptionItem));
  // The state of this option is asked of the key-in code and not of gSettings, so the mark and
  // that state are checked separately.
  EXPECT_TRUE(reportKeyins_menuOption());
}

TEST_F(ReportDialog, ADoubleClickOnTheLevelsColumnChoosesLevelsElsewhereFiles) {
  Open();
  DialogItem* item = mdlDialog_itemGetByTypeAndId(db, RTYPE_ListBox, REPORTDIALOG_List, 0);
  // The width of column 0 is the border between the columns. Two units beyond it lies in the
  // levels column, and x = 2 lies in the file column.
  const int first = mdlDialog_listBoxGetColWidth(item->rawItemP, 0);
  struct Case {
    int x;
    uint64_t command;
  } cases[] = {{first + 2, 0x0316060400000000ull}, {2, 0x0316050d00000000ull}};
  for (const Case& c : cases) {
    // Empties the queue so that the entry read at position 0 comes from this click and not from
    // the opening or the previous case.
    inputHost_reset();
    // The message is built by hand and given straight to the hook. The click count of 2 makes it a
    // double click, and x alone decides which command is queued.
    DialogItemMessage m{};
    m.db = db;
    m.dialogItemP = item;
    m.messageType = DITEM_MESSAGE_BUTTON;
    m.u.button.clickCount = 2;
    m.u.button.x = c.x;
    reportHooks_listBox(&m);
    InputQueueEntry entry{};
    ASSERT_TRUE(inputHost_peek(0, &entry));
    EXPECT_EQ(entry.commandNumber, c.command) << c.x;
  }
}

// Files dropped on the open dialog reach its list through the host: the dialog registers its
// drop function when it is made and removes it when it goes.
TEST_F(ReportDialog, TheDialogTakesFilesDroppedOnItWhileItExists) {
  // The string has to outlive the array of paths, which holds only a pointer into it.
  const std::u16string a = rt::fromUtf8(Cad("a.dgn"));
  WCharCP paths[] = {a.c_str()};
  Open();
  StringListP list = nullptr;
  ASSERT_EQ(reportDialog_getItems(nullptr, nullptr, &list), 0);
  // The result is the number of paths that were handled, so 1 means that the dialog's function
  // took the file, and the row count confirms that it reached the list.
  EXPECT_EQ(uiHost_dropFiles(db, 1, paths), 1);
  EXPECT_EQ(reportFile_rowCount(list), 1);
  mdlDialog_closeDialog(db);
  db = nullptr;
  ASSERT_EQ(0, dialogMgr_registerDefinition(59990, R"({"title": "Other", "extent": [0, 0, 100, 40], "items": []})",
                                            nullptr));
  // A second dialog gives the host a valid target for a drop once the report dialog is gone; the 0
  // below then comes from the missing function and not from a missing window.
  MSDialogP other = mdlDialog_open(nullptr, 59990);
  ASSERT_NE(other, nullptr);
  EXPECT_FALSE(eventsHost_hasFunction(SYSTEM_FILE_DROP)) << "the closed dialog's function is removed";
  EXPECT_EQ(uiHost_dropFiles(other, 1, paths), 0);
  mdlDialog_closeDialog(other);
}

TEST_F(ReportDialog, DroppedFilesJoinTheListOnlyWhileTheDialogIsOpen) {
  const std::u16string a = rt::fromUtf8(Cad("a.dgn")), b = rt::fromUtf8(Cad("b.dgn"));
  WCharCP paths[] = {a.c_str(), b.c_str()};
  bool handled[2] = {false, false};
  // The leading 0 marks a file drop, followed by the count, the paths and one handled mark per
  // path. The marks are written back through this record, so the test can see which paths were
  // taken.
  ReportDropRecord drop{0, 2, paths, handled};
  EXPECT_EQ(reportHooks_fileDragAndDrop(&drop), 0);
  EXPECT_FALSE(handled[0]) << "no dialog: nothing handled";
  Open();
  StringListP list = nullptr;
  ASSERT_EQ(reportDialog_getItems(nullptr, nullptr, &list), 0);
  // Set to 1 so that the later 0 shows the drop itself released the lock.
  gSettings.dialog.report.biLockActiveFile = 1;
  // The same paths with a leading 1: the record is passed over before a path is looked at, so the
  // list stays empty and the marks stay false for the real drop that follows.
  ReportDropRecord other{1, 2, paths, handled};
  reportHooks_fileDragAndDrop(&other);
  EXPECT_EQ(reportFile_rowCount(list), 0) << "not a file drop";
  reportHooks_fileDragAndDrop(&drop);
  EXPECT_EQ(reportFile_rowCount(list), 2);
  EXPECT_TRUE(handled[0] && handled[1]);
  EXPECT_EQ(gSettings.dialog.report.biLockActiveFile, 0);
  // The marks from the first pass are still true, so both paths are skipped and the count stays at
  // 2. This keeps one drop from being added twice if the record is passed on again.
  reportHooks_fileDragAndDrop(&drop);
  EXPECT_EQ(reportFile_rowCount(list), 2) << "an already handled drop";
  EXPECT_EQ(reportHooks_fileDragAndDrop(nullptr), 0);

  // Removing the first row leaves the second.
  DialogItem* item = nullptr;
  ASSERT_EQ(reportDialog_getItems(nullptr, &item, nullptr), 0);
  // Selects row 0 across columns 0 to 1. The remove key-in works on the list box's selection and
  // takes no row number.
  mdlDialog_listBoxSelectCells(item->rawItemP, 0, 0, 0, 1, true, false);
  cmd_quorvex_report_edit_remove(nullptr);
  ASSERT_EQ(reportFile_rowCount(list), 1);
  // The row name carries more than the bare file name, so the test searches in it instead of
  // comparing the whole text.
  EXPECT_NE(rt::toUtf8(reportFile_rowName(list, 0)).find("b.dgn"), std::string::npos);
}

TEST_F(ReportDialog, ColumnTypesGoBothWays) {
  struct Case {
    int userType;
    const char16_t* sqlType;
    const char16_t* label;
    int code;
  } cases[] = {{0, u"BIT", u"Pass/Fail", 6},
               {1, u"INTEGER", u"Whole Number", 4},
               {2, u"REAL", u"Real Number", 2},
               {3, u"VARCHAR(255)", u"Text", 1},
               {9, u"VARCHAR(255)", u"Text", 1}};
  for (const Case& c : cases) {
    WChar sql[64] = u"", label[64] = u"";
    // Starts at a value none of the cases expects, so a code that is never written shows up as a
    // failure.
    int code = -1;
    ASSERT_EQ(reportDialog_getSQLColumnType(&code, sql, label, c.userType), 0);
    EXPECT_EQ(std::u16string(sql), c.sqlType);
    EXPECT_EQ(std::u16string(label), c.label);
    EXPECT_EQ(code, c.code);
  }
  // The user type is valid here. The error comes from both texts being null, even though the type
  // code is optional as well.
  EXPECT_EQ(reportDialog_getSQLColumnType(nullptr, nullptr, nullptr, 1), kError);
  int type = -1;
  WChar label[64] = u"";
  // Lower case on purpose: the table holds DOUBLE, and finding it shows that the comparison
  // ignores letter case.
  EXPECT_EQ(reportDialog_getUserColumnType(&type, label, u"double"), 0);
  EXPECT_EQ(type, 4);
  EXPECT_EQ(std::u16string(label), u"Double precision number");
  type = -1;
  // An unknown type still returns 0, so a caller can't tell it from a match by the result.
  // Presetting the output, as with -1 here, is how to notice it.
  EXPECT_EQ(reportDialog_getUserColumnType(&type, nullptr, u"BLOB"), 0);
  EXPECT_EQ(type, -1) << "an unknown type sets nothing";
  EXPECT_EQ(reportDialog_getUserColumnType(&type, nullptr, nullptr), kError);
}

TEST_F(ReportDialog, ThePictureOfTheReportDialog) {
  Open();
  StringListP list = nullptr;
  ASSERT_EQ(reportDialog_getItems(nullptr, nullptr, &list), 0);
  for (const char* name : {"site-plan.dgn", "drainage.dgn", "kerbs.dgn"}) {
    int inserted = 0;
    // The rows go straight into the string list, past the list box, which is why the list box has
    // to be told about the new number of rows further down.
    ASSERT_EQ(reportFile_addFileOrDirToStringList(list, rt::fromUtf8(Cad(name)).c_str(), nullptr, nullptr, nullptr,
                                                  &inserted, nullptr, nullptr),
              0);
  }
  std::strcpy(gSettings.dialog.ftm.cSelectedDictsA, "Roads, Drainage, Kerbs");
  // With false only the label and the items are refreshed from the settings; the feature tables
  // captured at the opening stay as they were.
  reportDialog_initialise(false);
  DialogItem* item = nullptr;
  ASSERT_EQ(reportDialog_getItems(nullptr, &item, nullptr), 0);
  mdlDialog_listBoxNRowsChanged(item->rawItemP);
  std::strcpy(gSettings.dialog.report.cUserReportNameA, "Roads");
  // The order matters for the picture: first the settings are written, then the marks and enabled
  // states follow them, and last the items fetch their values.
  reportDialog_update();
  mdlDialog_itemsSynch(db);
  toolsDrawingScaleTesting::expectPanelInside(db);
  const char* out = std::getenv("QV_PNG_DIR");
  // A variable that is set but empty counts as unset, and the picture then goes to the test's own
  // folder.
  const std::string path = (out && *out ? std::string(out) : std::string(env.dir / "")) + "/report-dialog.png";
  ASSERT_EQ(dialogMgr_writePng(db, rt::fromUtf8(path).c_str()), 0);
  // Shows that a picture of some substance was written. What it looks like is left to the person
  // who opens it.
  EXPECT_GT(std::filesystem::file_size(path), 1000u);
}

}  // namespace

extern "C" void cmd_quorvex_report(WCharCP);

namespace {

// Globals because the link's functions are plain pointers whose lambdas can't capture; the loop
// sets them anew for each case.
bool gLoggedIn = false, gTablesOpen = false;

// The conditions are taken one at a time, each case failing a single one while the others hold. A
// missing privilege tells the user through the Create Reports message, and the last case, with
// everything in place, is the one that opens.
TEST_F(ReportDialog, OpeningNeedsTheLogInThePrivilegeAndTheFeatureTables) {
  ReportKeyinLink link{};
  link.requireLogin = [] { return gLoggedIn; };
  link.checkFeatureTables = [](WCharCP) { return gTablesOpen; };
  reportKeyins_setLink(&link);
  struct Case {
    const char* what;
    bool loggedIn;
    uint32_t privileges;
    bool tables, opens;
    const char* shown;
  } cases[] = {
      {"log-in cancelled", false, USERPRIV_Reporting, true, false, ""},
      {"without the Reporting privilege", true, USERPRIV_Draft, true, false, "Create Reports"},
      {"the feature tables not opened", true, USERPRIV_Reporting, false, false, ""},
      {"everything in place", true, USERPRIV_Reporting, true, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A dialog left from the round before would be found again by mdlDialog_find and make a
    // refused opening look like a success.
    if (MSDialogP open = mdlDialog_find(REPORTDIALOG_Id, nullptr)) mdlDialog_closeDialog(open);
    dlgHost_reset();
    dlgHost_setMode(DLGHOST_MODE_SCRIPTED);
    gLoggedIn = c.loggedIn;
    gTablesOpen = c.tables;
    gSettings.currentUser.ulPrivileges = c.privileges;
    // Starts at 1 so that a reset can be seen. It becomes 0 as soon as the login succeeds, even
    // when the privilege or the tables then refuse the opening, and stays 1 after a cancelled
    // login.
    gSettings.dialog.report.iCertify = 1;
    cmd_quorvex_report(nullptr);
    db = mdlDialog_find(REPORTDIALOG_Id, nullptr);
    EXPECT_EQ(db != nullptr, c.opens);
    EXPECT_EQ(gSettings.dialog.report.iCertify, c.loggedIn ? 0 : 1);
    EXPECT_NE(reporttest::shownTexts().find(c.shown), std::string::npos) << reporttest::shownTexts();
  }
  // After the loop db is the dialog of the last case, the one that opened, so its title can be
  // read.
  WChar title[128] = u"";
  mdlWindow_titleGet(title, 128, db);
  EXPECT_EQ(std::u16string(title), u"Design Files: Report");
}

}  // namespace

extern "C" void cmd_quorvex_report_file_explore(WCharCP);

namespace {

// An argument wins over the selection: the row with site.dgn is selected in both rounds, yet
// /data/other.dgn is shown when it is given. Only a null argument falls back to the selected row.
TEST_F(ReportDialog, ExploreShowsTheArgumentOrTheSelectedFile) {
  Open();
  const std::u16string a = rt::fromUtf8(Cad("site.dgn"));
  WCharCP paths[] = {a.c_str()};
  bool handled[1] = {false};
  ReportDropRecord drop{0, 1, paths, handled};
  reportHooks_fileDragAndDrop(&drop);
  DialogItem* item = nullptr;
  ASSERT_EQ(reportDialog_getItems(nullptr, &item, nullptr), 0);
  mdlDialog_listBoxSelectCells(item->rawItemP, 0, 0, 0, 1, true, false);
  struct Case {
    WCharCP argument;
    std::u16string shown;
  } cases[] = {{u"/data/other.dgn", u"/E,/SELECT,/data/other.dgn"}, {nullptr, u"/E,/SELECT," + a}};
  for (const Case& c : cases) {
    inputHost_reset();
    cmd_quorvex_report_file_explore(c.argument);
    InputQueueEntry entry{};
    ASSERT_TRUE(inputHost_peek(0, &entry));
    // The same command in both rounds; the argument text carries the whole difference.
    EXPECT_EQ(entry.commandNumber, 0x030f070000000000ull);
    EXPECT_EQ(std::u16string(entry.argument), c.shown);
  }
}

}  // namespace

extern "C" void cmd_quorvex_report_file_findrefs(WCharCP);

namespace {

TEST_F(ReportDialog, FindingReferencesTwiceGivesTheSameRows) {
  Open();
  const std::u16string a = rt::fromUtf8(Cad("a.dgn")), b = rt::fromUtf8(Cad("b.dgn"));
  WCharCP paths[] = {a.c_str(), b.c_str()};
  bool handled[2] = {false, false};
  ReportDropRecord drop{0, 2, paths, handled};
  reportHooks_fileDragAndDrop(&drop);
  StringListP list = nullptr;
  ASSERT_EQ(reportDialog_getItems(nullptr, nullptr, &list), 0);
  // Joins the names of the rows with line breaks, so that one comparison covers the number of
  // rows, their names and their order.
  auto names = [&] {
    std::string all;
    for (int r = 0; r < reportFile_rowCount(list); ++r) all += rt::toUtf8(reportFile_rowName(list, r)) + "\n";
    return all;
  };
  const std::string before = names();
  // A copy, because the key-in works on the list and a pointer into a row need not survive that.
  const std::u16string first = reportFile_rowName(list, 0);
  cmd_quorvex_report_file_findrefs(first.c_str());
  // The second call would add rows again if those of the first were not recognised. Comparing
  // against the names from before the first call covers both runs.
  cmd_quorvex_report_file_findrefs(first.c_str());
  EXPECT_EQ(names(), before);
  dlgHost_reset();
  dlgHost_setMode(DLGHOST_MODE_SCRIPTED);
  // A name that matches no row ends in the same message as an empty selection, and the list is
  // left as it was.
  cmd_quorvex_report_file_findrefs(u"no such row");
  EXPECT_NE(reporttest::shownTexts().find("No design files selected."), std::string::npos);
  EXPECT_EQ(names(), before);
}

// The file-list editor's choice replaces the list; a cancelled choice keeps it.
TEST_F(ReportDialog, ChosenDesignFilesBecomeTheList) {
  Open();
  const std::u16string a = rt::fromUtf8(Cad("a.dgn")), b = rt::fromUtf8(Cad("b.dgn"));
  WCharCP paths[] = {a.c_str()};
  bool handled[1] = {false};
  ReportDropRecord drop{0, 1, paths, handled};
  reportHooks_fileDragAndDrop(&drop);
  StringListP list = nullptr;
  ASSERT_EQ(reportDialog_getItems(nullptr, nullptr, &list), 0);
  ASSERT_EQ(reportFile_rowCount(list), 1);
  gSettings.dialog.report.biLockActiveFile = 1;
  // Answers are queued before the key-in runs, because the file box asks for one while the key-in
  // is still working. A null answer stands for Cancel.
  dlgHost_pushFileAnswer(b.c_str());
  cmd_quorvex_report_file_selectdgns(nullptr);
  // Still one row: b.dgn took the place of a.dgn. An added file would have made it two.
  ASSERT_EQ(reportFile_rowCount(list), 1);
  EXPECT_NE(rt::toUtf8(reportFile_rowName(list, 0)).find("b.dgn"), std::string::npos);
  EXPECT_EQ(gSettings.dialog.report.biLockActiveFile, 0);
  dlgHost_pushFileAnswer(nullptr);
  cmd_quorvex_report_file_selectdgns(nullptr);
  ASSERT_EQ(reportFile_rowCount(list), 1) << "cancelled";
  EXPECT_NE(rt::toUtf8(reportFile_rowName(list, 0)).find("b.dgn"), std::string::npos);
  // Each file box that came up had its answer queued, so the rows above result from the two
  // scripted choices.
  EXPECT_EQ(dlgHost_unansweredFileRequestCount(), 0);
}

// A chosen file's levels are the Conform level description by its level mode for the active
// model, and the Conform summary is shown again for each; without that service the description.
int gSummaryRefreshes = 0;
// Stands in for the level service. The copy is limited to size - 1 characters and does not add a
// terminator, so the zero is written by hand after the three characters; the buffer must hold at
// least four.
int levelsByMode(WCharP out, int size, DgnModelRefP) {
  std::u16string(u"1-3").copy(out, size_t(size) - 1);
  out[3] = 0;
  return 0;
}
TEST_F(ReportDialog, ChosenDesignFilesTakeTheLevelsOfTheLevelMode) {
  Open();
  const std::u16string a = rt::fromUtf8(Cad("a.dgn"));
  StringListP list = nullptr;
  ASSERT_EQ(reportDialog_getItems(nullptr, nullptr, &list), 0);
  // The fallback text: the case without the service expects Kerb as the row's levels, the case
  // with it expects 1-3.
  std::strcpy(gSettings.dialog.conform.cLevelDescrA, "Kerb");
  ReportKeyinLink link{};
  const struct {
    bool service;
    const char* levels;
    int refreshes;
  } cases[] = {{true, "1-3", 1}, {false, "Kerb", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.service);
    link.levelsByMode = c.service ? levelsByMode : nullptr;
    // The plus sign turns the lambda into a plain function pointer, which gives both branches of
    // the conditional a common type; a bare lambda and nullptr have none.
    link.refreshLevelSummary = c.service ? +[] { ++gSummaryRefreshes; } : nullptr;
    // Set again in each round, after both members have changed, so that the key-ins work with this
    // round's services.
    reportKeyins_setLink(&link);
    gSummaryRefreshes = 0;
    dlgHost_pushFileAnswer(a.c_str());
    cmd_quorvex_report_file_selectdgns(nullptr);
    ASSERT_EQ(reportFile_rowCount(list), 1);
    EXPECT_EQ(rt::toUtf8(reportFile_rowLevels(list, 0)), c.levels);
    EXPECT_EQ(gSummaryRefreshes, c.refreshes);
  }
  reportKeyins_setLink(nullptr);
}

// Whether the report key-ins were opening design files when the host announced each new one.
std::vector<bool> gOpeningAtNewFile;
// Called by the host for each design file that opens. It notes the flag at that moment, since the
// flag is down again by the time the key-in returns.
void noteNewDesignFile(WCharCP, int) { gOpeningAtNewFile.push_back(report_isOpeningDesignFiles()); }

// Chosen design files are opened without loading their branded tables when the branding
// override is on for the configuration and the report (or more than two files are chosen; the
// host's file-list editor answers one); otherwise each is opened as any other.
TEST_F(ReportDialog, ChosenDesignFilesOpenWithoutBrandingUnderTheOverride) {
  std::u16string a, home;
  for (const char* name : {"chosen.dgn", "home.dgn"}) {
    // A real file with a model is needed here: the key-in opens it to list its models, which the
    // stub from Cad could not provide.
    dgnTest::FileBuilder fb(rt::fromUtf8(name).c_str());
    fb.Model();
    const std::string path = env.dir / name;
    ASSERT_EQ(fb.Write(path), 0);
    (a.empty() ? a : home) = rt::fromUtf8(path);
  }
  Open();
  // The host stores its functions under one general type, hence the cast. The signature of the
  // function must match what the host passes for this event, since the compiler can't check it any
  // more.
  mdlSystem_setFunction(SYSTEM_NEW_DESIGN_FILE, reinterpret_cast<SystemFunc>(&noteNewDesignFile));
  gSettings.dialog.report.iAddAllModels = 1;  // the file's models are listed: it is opened
  // Both switches must be on. The cases with just one of them expect the flag to be down while the
  // file opens, as with any other opening.
  struct Case {
    bool configured, report, opening;
  } cases[] = {{true, true, true}, {true, false, false}, {false, true, false}};
  for (const Case& c : cases) {
    gSettings.config.bBrandingOverride = c.configured;
    gSettings.dialog.report.biBrandingOverride = c.report;
    ASSERT_EQ(qvDgnFile_openDesignAndModel(home.c_str(), nullptr), 0);  // the chosen file is not the active one
    // Cleared after the home file was opened, because that opening is announced too and would put
    // a false in front of the chosen file's entry.
    gOpeningAtNewFile.clear();
    dlgHost_pushFileAnswer(a.c_str());
    cmd_quorvex_report_file_selectdgns(nullptr);
    ASSERT_FALSE(gOpeningAtNewFile.empty()) << "the chosen file is opened to list its models";
    for (bool opening : gOpeningAtNewFile) EXPECT_EQ(opening, c.opening) << c.configured << c.report;
    EXPECT_FALSE(report_isOpeningDesignFiles()) << "lowered again";
  }
  // Takes the function out of the host again, so that files opened by later tests are not recorded
  // here.
  mdlSystem_setFunction(SYSTEM_NEW_DESIGN_FILE, nullptr);
}

// The levels of each selected row are chosen in the row's own file; a cancelled choice stops,
// and the active file comes back.
struct LevelScript {
  // Needed because the constructor below removes the implicit default one, and the global gLevels
  // starts without answers.
  LevelScript() = default;
  explicit LevelScript(std::vector<std::u16string> a) : answers(std::move(a)) {}
  std::vector<std::u16string> answers;  // empty: Cancel
  std::vector<std::u16string> started, files;
  std::vector<bool> opening;  // report_isOpeningDesignFiles while asked
  // Moves on only when an answer is used. A cancelled question leaves it in place, so a further
  // question would be cancelled as well.
  size_t next = 0;
} gLevels;
// Plays the user in the level picker. It first notes what it was given, the starting text, the
// flag and the file of the model, so that even a cancelled question leaves a record.
int scriptedLevels(WCharP* levels, DgnModelRefP model) {
  gLevels.started.push_back(*levels ? *levels : u"");
  gLevels.opening.push_back(report_isOpeningDesignFiles());
  WChar name[1024] = u"";
  mdlDgnFile_getFileName(mdlModelRef_getDgnFile(model), name, 1024);
  gLevels.files.push_back(name);
  if (gLevels.next >= gLevels.answers.size() || gLevels.answers[gLevels.next].empty()) return kError;
  const std::u16string& text = gLevels.answers[gLevels.next++];
  // On success the old text is freed and a new block from the same host allocator takes its place,
  // because the caller goes on owning whatever the pointer holds. On Cancel the function has
  // already returned and the caller's text is untouched.
  dlmSystem_mdlFree(*levels);
  *levels = static_cast<WCharP>(dlmSystem_mdlMalloc((text.size() + 1) * sizeof(WChar)));
  // The extra character is the terminating zero, which c_str guarantees.
  std::copy_n(text.c_str(), text.size() + 1, *levels);
  return 0;
}

TEST_F(ReportDialog, SetLevelsAsksPerSelectedRowInItsFileAndCancelStops) {
  std::vector<std::u16string> files;
  for (const char* name : {"one.dgn", "two.dgn", "three.dgn"}) {
    dgnTest::FileBuilder fb(rt::fromUtf8(name).c_str());
    fb.Level(u"Good");
    fb.Model();
    const std::string path = env.dir / name;
    ASSERT_EQ(fb.Write(path), 0);
    files.push_back(rt::fromUtf8(path));
  }
  Open();
  WCharCP paths[] = {files[0].c_str(), files[1].c_str()};
  bool handled[2] = {false, false};
  ReportDropRecord drop{0, 2, paths, handled};
  reportHooks_fileDragAndDrop(&drop);
  // The third file is made active but is not in the list, so finding it active at the end shows
  // that it was restored and not merely left open by a row.
  ASSERT_EQ(qvDgnFile_openDesignAndModel(files[2].c_str(), nullptr), 0);
  StringListP list = nullptr;
  DialogItem* item = nullptr;
  ASSERT_EQ(reportDialog_getItems(nullptr, &item, &list), 0);
  ASSERT_EQ(reportFile_rowCount(list), 2);
  // Copied before the key-in runs; the second row must both start from this text and keep it after
  // its Cancel.
  const std::u16string before = reportFile_rowLevels(list, 1);
  ReportKeyinLink link{};
  link.pickLevels = scriptedLevels;
  reportKeyins_setLink(&link);

  // Nothing is selected yet, so the key-in ends with its message before any file is opened or the
  // picker is asked.
  cmd_quorvex_report_edit_setlevels(nullptr);
  EXPECT_NE(reporttest::shownTexts().find("No design files selected."), std::string::npos);

  // One answer for the first row and a Cancel for the second. The first row's choice is kept
  // although the run stops after it.
  gLevels = LevelScript{{u"Good", u""}};
  mdlDialog_listBoxSelectCells(item->rawItemP, 0, 1, 0, 1, true, false);
  cmd_quorvex_report_edit_setlevels(nullptr);
  ASSERT_EQ(gLevels.files.size(), 2u) << "both rows asked, the second cancelled";
  EXPECT_NE(rt::toUtf8(gLevels.files[0]).find("one.dgn"), std::string::npos);
  EXPECT_NE(rt::toUtf8(gLevels.files[1]).find("two.dgn"), std::string::npos);
  EXPECT_EQ(gLevels.started[1], before) << "a row's choice starts from its levels";
  EXPECT_EQ(std::u16string(reportFile_rowLevels(list, 0)), u"Good");
  EXPECT_EQ(std::u16string(reportFile_rowLevels(list, 1)), before);
  // The Conform description follows the accepted choice; the cancelled one did not overwrite it.
  EXPECT_STREQ(gSettings.dialog.conform.cLevelDescrA, "Good");
  WChar active[1024] = u"";
  mdlDgnFile_getFileName(mdlModelRef_getDgnFile(mdlModelRef_getActive()), active, 1024);
  EXPECT_NE(rt::toUtf8(active).find("three.dgn"), std::string::npos) << "the active file comes back";
  // The rows' files are opened without their branded tables, and the flag is down afterwards.
  EXPECT_EQ(gLevels.opening, std::vector<bool>(2, true));
  EXPECT_FALSE(report_isOpeningDesignFiles());

  // The active model replaces the list only while the list follows the active file.
  gSettings.dialog.report.biLockActiveFile = 0;
  // With the lock off the key-in leaves both rows alone. Once the lock is 1, the same call
  // replaces them with the single row of three.dgn.
  cmd_quorvex_report_file_addactivemodel(nullptr);
  EXPECT_EQ(reportFile_rowCount(list), 2);
  gSettings.dialog.report.biLockActiveFile = 1;
  cmd_quorvex_report_file_addactivemodel(nullptr);
  ASSERT_EQ(reportFile_rowCount(list), 1);
  EXPECT_NE(rt::toUtf8(reportFile_rowName(list, 0)).find("three.dgn"), std::string::npos);
}

// Report folders: the disciplines the link lists, and those it was asked to make.
std::vector<std::u16string> gFolders, gMade;
// Builds a fresh model from gFolders on each call, with the name in column 0 and the storage in
// column 1, and hands it to the caller. A folder made between two calls therefore appears in the
// second.
int listFolders(ListModelP* model) {
  *model = mdlListModel_create(2);
  for (auto const& name : gFolders) {
    ListRowP row = mdlListRow_create(*model);
    mdlListCell_setStringValue(mdlListRow_getCellAtIndex(row, 0), name.c_str(), false);
    mdlListCell_setStringValue(mdlListRow_getCellAtIndex(row, 1), u"Native", false);
    mdlListModel_addRow(*model, row);
  }
  return 0;
}
// Records the request and also adds the name to what listFolders gives, which is how a new folder
// turns up in the combo box. The parent folder is ignored.
int makeFolder(WCharCP name, WCharCP) {
  gMade.push_back(name);
  gFolders.push_back(name);
  return 0;
}

TEST_F(ReportDialog, ANewReportFolderIsAskedForCheckedAndMade) {
  ReportKeyinLink link{};
  link.buildDisciplines = listFolders;
  link.createEmptyDiscipline = makeFolder;
  reportKeyins_setLink(&link);
  gFolders = {u"Audit"};
  gMade.clear();
  auto script = [](const char* text) {
    Utf8CP error = nullptr;
    // Reports where a script can't be read; without this check a bad script would show up later as
    // a dialog left without its steps.
    ASSERT_EQ(dialogMgr_loadScript(text, &error), 0) << (error ? error : "");
  };
  // A name that is no file name is refused with its reason; OK asks again.
  script("dialog 59002\ntype dTxt 59700 \"a:b\"\npress pBtn 60000\nanswer ok\n"
         "dialog 59002\ntype dTxt 59700 \"Roads\"\npress pBtn 60000\n");
  // The function writes the entered name back into this buffer and requires room for at least 512
  // characters. The text in it is the proposal the dialog starts with.
  WChar name[512] = u"Untitled";
  EXPECT_EQ(reportFile_createNewDiscipline(name, u"/reports", false), 0);
  EXPECT_EQ(std::u16string(name), u"Roads");
  // Only Roads was passed on: a:b was refused before the folder service was asked to make
  // anything.
  EXPECT_EQ(gMade, std::vector<std::u16string>{u"Roads"});
  EXPECT_NE(reporttest::shownTexts().find("WARNING: The discipline name: 'a:b' is not valid."), std::string::npos);
  script("dialog 59002\ncancel\n");
  EXPECT_EQ(reportFile_createNewDiscipline(name, u"/reports", false), kError);
  EXPECT_EQ(gMade.size(), 1u);

  // "[New...]" in the folder combo makes the folder and chooses it, with file storage.
  gSettings.currentUser.ulPrivileges = USERPRIV_Reporting;
  std::strcpy(gSettings.dialog.report.cDatabaseNameA, "Audit");
  // Starts at 0, the value for a database, so that the 1 checked later shows the folder combo
  // switching to file storage.
  gSettings.dialog.report.iType = 0;
  Open();
  DialogItem* combo = mdlDialog_itemGetByTypeAndId(db, RTYPE_ComboBox, REPORTDIALOG_Discipline, 0);
  ASSERT_NE(combo, nullptr);
  // Loaded before the hook is called, because the name dialog is modal and runs inside that call.
  script("dialog 59002\ntype dTxt 59700 \"Bridges\"\npress pBtn 60000\n");
  std::strcpy(gSettings.dialog.report.cDatabaseNameA, "[New...]");
  DialogItemMessage m{};
  m.db = db;
  m.dialogItemP = combo;
  m.messageType = DITEM_MESSAGE_STATECHANGED;
  // Tells the hook that the value is a real change by the user; the setting has already been
  // written above, as the combo box itself would do.
  m.u.stateChanged.reallyChanged = true;
  reportHooks_listBox(&m);
  EXPECT_STREQ(gSettings.dialog.report.cDatabaseNameA, "Bridges");
  EXPECT_EQ(gSettings.dialog.report.iType, 1);
  ListModelP rows = mdlDialog_comboBoxGetListModelP(combo->rawItemP);
  WCharCP last = nullptr;
  // Reads the last row of the rebuilt list, where the new folder stands after Audit.
  mdlListCell_getStringValue(mdlListModel_getCellAtIndexes(rows, mdlListModel_getRowCount(rows) - 1, 0), &last);
  EXPECT_EQ(std::u16string(last), u"Bridges");
  // No step is left over, so the name dialog came up and used its whole script.
  EXPECT_EQ(dialogMgr_pendingStepCount(), 0);
}

TEST_F(ReportDialog, WithoutAnyReportFolderTheFirstIsMade) {
  ReportKeyinLink link{};
  link.buildDisciplines = listFolders;
  link.createEmptyDiscipline = makeFolder;
  reportKeyins_setLink(&link);
  gFolders.clear();
  gMade.clear();
  gSettings.currentUser.ulPrivileges = USERPRIV_Reporting;
  // With no folder listed, the opening makes one under this name and stores it as the choice.
  // Nothing is shown to the user on the way.
  std::strcpy(gSettings.config.cReportOutputDefaultNameA, "Reports");
  Open();
  EXPECT_EQ(gMade, std::vector<std::u16string>{u"Reports"}) << "named by the setting, without asking";
  EXPECT_STREQ(gSettings.dialog.report.cDatabaseNameA, "Reports");
  EXPECT_EQ(dlgHost_shownCount(), 0);
}

TEST_F(ReportDialog, EditingTheFoldersKeepsTheChoiceTheDialogOpenedWith) {
  ReportKeyinLink link{};
  link.buildDisciplines = listFolders;
  reportKeyins_setLink(&link);
  gFolders = {u"Audit", u"Roads"};
  gSettings.currentUser.ulPrivileges = USERPRIV_Reporting | USERPRIV_Administrator;
  std::strcpy(gSettings.dialog.report.cDatabaseNameA, "Roads");
  Open();
  inputHost_reset();
  ASSERT_EQ(dialogMgr_runScript(db, "set cmbo 38006 \"[Edit...]\"", nullptr), 0);
  // The entry's own text must not stay as the folder name, so the choice goes back to Roads and
  // the real work is queued as a command.
  EXPECT_STREQ(gSettings.dialog.report.cDatabaseNameA, "Roads");
  InputQueueEntry entry{};
  ASSERT_TRUE(inputHost_peek(0, &entry));
  EXPECT_EQ(entry.commandNumber, 0x0315010000000000ull) << "the discipline manager";
}

// An item of a batch page by id (the pages share ids).
RawItemHdr* pageItem(MSDialogP db, int pageId, int id) {
  // Goes from the tab list to the page and then to the item, because a plain search by id could
  // land on another page's item.
  DialogItem* list = mdlDialog_itemGetByTypeAndId(db, RTYPE_TabPageList, REPORTDIALOG_Pages, 0);
  RawItemHdr* page = list ? mdlDialog_tabPageListGetPageById(list->rawItemP, pageId) : nullptr;
  // Callers give only an id, so the five types are tried in turn and the first match counts. A
  // missing page or item gives null.
  for (UInt32 type : {RTYPE_OptionButton, RTYPE_PushButton, RTYPE_Text, RTYPE_ToggleButton, RTYPE_Label})
    if (DialogItem* it = page ? mdlDialog_tabPageGetItemByTypeAndId(page, type, id, 0) : nullptr) return it->rawItemP;
  return nullptr;
}

// The report dialog of an installation that reports into file DSNs: the database combo 38005 in
// place of the folder combo.
constexpr char kDsnDialog[] = R"({
  "title": "Design Files: Report", "extent": [0, 0, 336, 360], "attributes": 0, "hook": 41015,
  "items": [
    {"type": "lBox", "id": 36914, "extent": [12, 36, 312, 126], "hook": 41013,
     "columns": [{"heading": "Design File", "width": 200}, {"heading": "Levels", "width": 100}]},
    {"type": "tbPL", "id": 42321, "extent": [6, 168, 324, 86], "access": "gSettings.dialog.batchProcess.iLastTabPage", "pages": [
      {"id": 42454, "label": "Search and Replace", "items": [
        {"type": "labl", "id": 36394, "label": "", "extent": [196, 238, 120, 12]}]}]},
    {"type": "cmbo", "id": 38004, "label": "Report Name:", "extent": [90, 276, 230, 12], "hook": 41013,
     "access": "gSettings.dialog.report.cUserReportNameA",
     "columns": [{"heading": "Report", "width": 120}, {"heading": "User", "width": 60}, {"heading": "Date", "width": 80}]},
    {"type": "cmbo", "id": 38005, "label": "Report Database:", "extent": [90, 300, 230, 12], "hook": 41013,
     "access": "gSettings.dialog.report.cDatabaseNameA"}]})";

TEST_F(ReportDialog, TheReportDatabaseIsOneTheComboListsOrTheLockedDatabase) {
  ReportKeyinLink link{};
  link.buildDisciplines = listFolders;
  reportKeyins_setLink(&link);
  gFolders = {u"Audit", u"Roads"};
  const std::string dsnFolder = env.dir / "dsn";
  std::filesystem::create_directories(dsnFolder);
  // Two data sources and a text file in one folder. The text file must not be listed, and the
  // second entry of the folder setting names a folder that does not exist and must add nothing.
  for (const char* name : {"Audit", "Roads"})
    std::ofstream(dsnFolder + "/" + name + ".dsn") << "[ODBC]\r\nDRIVER=SQLite3\r\nDatabase=" << dsnFolder << "/" << name << ".db\r\n";
  std::ofstream(dsnFolder + "/notes.txt") << "not a data source\n";
  // A pattern and a folder that does not exist.
  std::string folders = dsnFolder + "/*.dsn;" + std::string(env.dir / "missing");
  gSettings.config.cReportFiledsnDirP = folders.data();
  // The setting points into the local text folders. This guard is declared after that text, so it
  // is destroyed first and clears the pointer while the text is still alive, also when an ASSERT
  // leaves the test early.
  struct Unset {
    ~Unset() { gSettings.config.cReportFiledsnDirP = nullptr; }
  } unset;  // the text is this test's
  constexpr int F = REPORTDIALOG_Discipline, D = REPORTDIALOG_Database;
  struct Case {
    const char* what;
    int combo;  // the folder combo of the plug-in's dialog, else the DSN combo
    uint32_t privileges;
    const char* stored;
    const char* chosen;
    bool enabled;
  } cases[] = {
      {"a listed folder stays", F, USERPRIV_Reporting, "Roads", "Roads", true},
      {"a folder no longer listed gives way to the first folder", F, USERPRIV_Reporting, "Gone", "Audit", true},
      {"no choice: the first folder", F, USERPRIV_Administrator, "", "Audit", true},
      {"a locked reporting database among the folders", F, USERPRIV_Reporting | USERPRIV_LockReportingDatabase,
       "Audit", "Roads", false},
      {"a listed DSN stays", D, USERPRIV_Reporting, "Roads", "Roads", true},
      {"a listed DSN in another letter case", D, USERPRIV_Reporting, "roads", "roads", true},
      {"a DSN no longer listed gives way to the first DSN", D, USERPRIV_Reporting, "Gone", "Audit", true},
      {"no choice: the first DSN", D, USERPRIV_Reporting, "", "Audit", true},
      {"a locked reporting database among the DSNs", D, USERPRIV_Reporting | USERPRIV_LockReportingDatabase, "Audit",
       "Roads", false},
  };
  // The database the locked cases are bound to: with the lock, the stored Audit gives way to Roads
  // and the combo box is disabled.
  std::strcpy(gSettings.currentUser.cReportingDatabaseA, "Roads");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.combo == D) {
      // Registering under the report dialog's own id replaces the plug-in's dialog from here on.
      // The folder cases must therefore stand before the DSN cases in the table.
      Utf8CP error = nullptr;
      ASSERT_EQ(dialogMgr_registerDefinition(REPORTDIALOG_Id, kDsnDialog, &error), 0) << error;
    }
    gSettings.currentUser.ulPrivileges = c.privileges;
    std::strcpy(gSettings.dialog.report.cDatabaseNameA, c.stored);
    // Starts at the opposite of what the opening must store, 0 for folders and 1 for a DSN, so
    // that the check below can't pass on an untouched value.
    gSettings.dialog.report.iType = c.combo == F ? 0 : 1;
    Open();
    // A stored name that is still listed keeps its own spelling: roads matches Roads but is not
    // rewritten.
    EXPECT_STREQ(gSettings.dialog.report.cDatabaseNameA, c.chosen);
    EXPECT_EQ(gSettings.dialog.report.iType, c.combo == F ? 1 : 0) << "folders store native files, a DSN a database";
    DialogItem* combo = mdlDialog_itemGetByTypeAndId(db, RTYPE_ComboBox, c.combo, 0);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(mdlDialog_itemIsEnabled(db, combo->itemIndex) != 0, c.enabled);
    mdlDialog_closeDialog(db);
    db = nullptr;
  }
  // The DSN combo lists the data sources by name; the search-and-replace page counts the
  // plug-in's substitutions (none here).
  std::strcpy(gSettings.dialog.batchProcess.commands.substitutions.cSummaryA, "3 substitutions defined");
  // The DSN dialog is still registered after the loop, so this opening shows the database combo
  // box again.
  Open();
  StringListP dsns = mdlDialog_comboBoxGetStrListP(mdlDialog_itemGetByTypeAndId(db, RTYPE_ComboBox, D, 0)->rawItemP);
  ASSERT_NE(dsns, nullptr);
  std::u16string names;
  for (int i = 0; i < mdlStringList_size(dsns); ++i) {
    WCharCP member = nullptr;
    mdlStringList_getMember(&member, nullptr, dsns, i);
    names += std::u16string(member ? member : u"") + u";";
  }
  // The names come without their folder and extension, and neither the text file nor the missing
  // folder left a trace.
  EXPECT_EQ(names, u"Audit;Roads;");
  RawItemHdr* count = pageItem(db, REPORTDIALOG_PageSearch, REPORTDIALOG_SubstitutionCount);
  ASSERT_NE(count, nullptr);
  // The stored summary spoke of three substitutions. Synchronising the database combo box has it
  // counted anew, so the page shows 0.
  EXPECT_EQ(std::u16string(dialogMgr_rItemGetLabel(count)), u"0 substitutions defined");
}

// The batch pages follow the batch settings: the search and replace actions on their page, the
// command type on the batch-command page, and the run button by the active page.
TEST_F(ReportDialog, TheBatchPagesShowWhatTheirSettingsNeed) {
  Open();
  auto& c = gSettings.dialog.batchProcess.commands;
  struct SearchCase {
    // The search action, the replace action before the update, and the replace action after it.
    int S, R, wantR;
    std::vector<int> shown, hidden;
  } search[] = {
      {0, 7, 2, {37191, 37192, 37193, 36394, 34113, 35382}, {36389, 36390, 36388, 34116, 35381}},
      {2, 2, 7, {37191, 37192, 36388, 34116}, {36389, 36390, 37193, 35381, 35382, 36394, 34113}},
      {3, 7, 7, {36390, 34116}, {37191, 37192, 37193, 36388, 36389, 35381}},
      {4, 2, 2, {36389, 37193}, {34116, 36390, 37191, 36388}},
  };
  for (const SearchCase& k : search) {
    SCOPED_TRACE(k.S);
    c.iSearchForAction = k.S;
    c.iReplaceWithAction = k.R;
    reportDialog_update();
    // The update corrects a replace action that does not go with the search action: search 0 turns
    // 7 into 2, and search 2 turns 2 into 7. Search 3 with 7 and search 4 with 2 are kept.
    EXPECT_EQ(c.iReplaceWithAction, k.wantR);
    // Only the ids named in a case are checked. An id in neither list, such as 34113 for search
    // action 3, is left open.
    for (int id : k.shown) EXPECT_TRUE(dialogMgr_rItemIsVisible(pageItem(db, REPORTDIALOG_PageSearch, id))) << id;
    for (int id : k.hidden) EXPECT_FALSE(dialogMgr_rItemIsVisible(pageItem(db, REPORTDIALOG_PageSearch, id))) << id;
  }

  struct CommandCase {
    int T;
    const char16_t* label;  // null: the text is hidden
    bool browse;
  } commands[] = {{0, u"Drawing Scale:", false}, {3, nullptr, false}, {4, u"Feature Tables:", true},
                  {6, u"Keyin:", false},         {7, u"Key-in File:", true}, {8, u"VBA Macro:", false}};
  for (const CommandCase& k : commands) {
    SCOPED_TRACE(k.T);
    c.iCommandType = k.T;
    reportDialog_update();
    RawItemHdr* text = pageItem(db, REPORTDIALOG_PageCommand, 36390);
    // One text item serves all command types and changes its label with them. Type 3 has no label
    // and hides it; types 4 and 7 also show the browse button, while 8 has a text but no button.
    EXPECT_EQ(dialogMgr_rItemIsVisible(text) != 0, k.label != nullptr);
    if (k.label) {
      EXPECT_EQ(std::u16string(dialogMgr_rItemGetLabel(text)), k.label);
    }
    EXPECT_EQ(dialogMgr_rItemIsVisible(pageItem(db, REPORTDIALOG_PageCommand, 34116)) != 0, k.browse);
  }

  // Choosing another command type on its page shows what it needs at once.
  {
    Utf8CP error = nullptr;
    c.iCommandType = 0;
    reportDialog_update();
    // The script switches to the tab at index 1 and picks type 7 as a user would. No update is
    // called afterwards, so the item's own hook must bring the new label.
    ASSERT_EQ(dialogMgr_runScript(db, "page tbPL 42321 1\nset oBtn 38075 7\n", &error), 0) << (error ? error : "");
    EXPECT_EQ(c.iCommandType, 7);
    EXPECT_EQ(std::u16string(dialogMgr_rItemGetLabel(pageItem(db, REPORTDIALOG_PageCommand, 36390))), u"Key-in File:");
    // Each option names the action its value runs (a value that deletes is never offered as
    // another action's name).
    struct Named {
      int page;  // the tab of 42321 that holds the item
      const char* item;
      int value;
      const char* shown;
    } const named[] = {{1, "oBtn 38075", 1, "\"Delete Drawing Scale\""}, {1, "oBtn 38075", 3, "\"Delete Multiple Scales\""},
                       {1, "oBtn 38075", 4, "\"Brand with Feature Tables\""}, {1, "oBtn 38075", 5, "\"Unbrand\""},
                       {3, "oBtn 37190", 1, "\"Cells\""}, {3, "oBtn 37191", 7, "\"Export to File\""},
                       {3, "oBtn 37190", 6, "\"Import Bilingual Text\""}};
    for (Named const& n : named) {
      SCOPED_TRACE(n.shown);
      const std::string script = "page tbPL 42321 " + std::to_string(n.page) + "\nset " + n.item + " " +
                                 std::to_string(n.value) + "\n";
      ASSERT_EQ(dialogMgr_runScript(db, script.c_str(), &error), 0) << (error ? error : "");
      // The dialog is read back as text, where an item's line carries its shown value after an
      // equals sign. This checks the name the user sees and not just the stored number.
      const std::string text = dialogMgr_textOfOpenDialog(REPORTDIALOG_Id);
      EXPECT_NE(text.find(std::string(n.item) + " "), std::string::npos) << text;
      EXPECT_NE(text.find(std::string("= ") + n.shown), std::string::npos) << text;
    }
  }

  // The search page at index 3 can run without a command file. On the command page at index 1,
  // type 6 needs a file text while type 1 does not, and the page at index 0 keeps the button
  // disabled.
  struct RunCase {
    int page, T;
    const char* file;
    bool enabled;
  } runs[] = {{3, 6, "", true}, {1, 6, "", false}, {1, 6, "walls.txt", true}, {1, 1, "", true}, {0, 6, "x", false}};
  DialogItem* pages = mdlDialog_itemGetByTypeAndId(db, RTYPE_TabPageList, REPORTDIALOG_Pages, 0);
  DialogItem* run = mdlDialog_itemGetByTypeAndId(db, RTYPE_PushButton, REPORTDIALOG_Run, 0);
  for (const RunCase& k : runs) {
    SCOPED_TRACE(std::to_string(k.page) + " " + std::to_string(k.T) + " " + k.file);
    gSettings.dialog.batchProcess.iLastTabPage = k.page;
    // The active page follows the setting only once the tab list is synchronised, so this comes
    // before the update that decides on the run button.
    mdlDialog_itemSynch(db, pages->itemIndex);
    c.iCommandType = k.T;
    std::strcpy(c.cCommandFileA, k.file);
    reportDialog_update();
    EXPECT_EQ(mdlDialog_itemIsEnabled(db, run->itemIndex) != 0, k.enabled);
  }
}

}  // namespace
