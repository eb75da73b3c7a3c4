// The import and export dialogs (110 to 116 of the plug-in's resources): every dialog opens and
// closes with its hooks built and its items bound to settings that exist; the preview follows
// the guessed format and the user's field choices; fixed width, the preview dialog's size, the
// ODBC rows and the column list; and a picture of each dialog for a person to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/mainTables.h"
#include "MicroStation/Features/tree/feature.h"
#include "MicroStation/Import/fileCSV.h"
#include "MicroStation/Import/fileCSVPreview.h"
#include "MicroStation/Import/importDialogs.h"
#include "MicroStation/Import/importFormats.h"
#include "MicroStation/Import/importTexts.h"
#include "host/dialog/FileDialog.h"
#include "host/dialog/MessageBox.h"
#include "host/dialogmgr/DialogRender.h"
#include "host/dialogmgr/DialogScript.h"
#include "host/dialogmgr/DialogText.h"
#include "host/input/InputQueue.h"
#include "host/output/MessageCenter.h"
#include "platform/rt_convert.h"
#include "platform/rt_copy.h"
#include "platform/testing/rt_temp_dir.h"
#include "qvDB/qvDB.h"
#include "qvDB/qvDBWin.h"
#include "qvDialog/qvDialogTestResources.h"

namespace {

namespace T = importText;

auto& settings() { return gSettings.dialog.importDialog; }

constexpr int kDialogs[] = {FILEHOOKS_ColumnsDialogId,       FILEHOOKS_PreviewDialogId, FILEHOOKS_OdbcDialogId,
                            FILEHOOKS_GdmDialogId,           FILEHOOKS_ExportOptionsDialogId,
                            FILEHOOKS_DgnlibDialogId,        FILEHOOKS_ImportItemsDialogId};

struct ImportDialogs : ::testing::Test {
  std::unique_ptr<qvtest::DialogResources> resources;
  rt::testing::TempDir dir;
  MSDialogP db = nullptr;
  std::string csv;
  void SetUp() override {
    dialogMgr_reset();
    dlgHost_reset();
    dlgHost_setMode(DLGHOST_MODE_SCRIPTED);
    inputHost_reset();
    mainSettings_setTableDefaults(&gSettings);
    resources = std::make_unique<qvtest::DialogResources>(QV_PLUGIN_RESOURCES);
    ASSERT_TRUE(resources->ok());
    ASSERT_EQ(mainHooks_publishHooks(), 0);
    ASSERT_EQ(mainSettings_publish(), 0);
    csv = dir.path() + "/roads.csv";
    std::ofstream(csv) << "Name,Level,Colour,Weight\nRoad,ROAD,3,2\n\"Kerb, high\",KERB,12,1\n";
    fileCSV_setLastImportedFile(rt::fromUtf8(csv).c_str());
  }
  void TearDown() override {
    closeAll();
    dialogMgr_reset();
    dlgHost_reset();
    inputHost_reset();
    resources.reset();
    fileCSV_setLastImportedFile(u"");
    mainSettings_freeHeapTexts(&gSettings);
  }
  void closeAll() {
    for (int id : kDialogs)
      while (MSDialogP open = mdlDialog_find(id, nullptr)) mdlDialog_closeDialog(open);
    db = nullptr;
  }
  void openPreview(const char* separator = "{Comma}") {
    rt::setText(settings().cSeparatorA, separator);
    fileCSV_importCSV(&gSettings, rt::fromUtf8(csv).c_str(), true);
    db = mdlDialog_find(FILEHOOKS_PreviewDialogId, nullptr);
    ASSERT_NE(db, nullptr);
  }
  void run(const std::string& script) {
    Utf8CP error = nullptr;
    ASSERT_EQ(dialogMgr_runScript(db, script.c_str(), &error), 0) << script << ": " << (error ? error : "");
  }
  ListModelP model(int listId) {
    return mdlDialog_listBoxGetListModelP(mdlDialog_itemGetByTypeAndId(db, RTYPE_ListBox, listId, 0)->rawItemP);
  }
  std::string cell(int listId, int row, int column) {
    WCharCP text = nullptr;
    ListCellP c = mdlListModel_getCellAtIndexes(model(listId), row, column);
    if (!c || mdlListCell_getDisplayText(c, &text) != 0 || !text) return "?";
    return rt::toUtf8(text);
  }
  std::vector<std::string> row(int listId, int r) {
    std::vector<std::string> out;
    for (int c = 0; c < mdlListModel_getColumnCount(model(listId)); ++c) out.push_back(cell(listId, r, c));
    return out;
  }
  int visibleCount(UInt32 type, int id) {
    int n = 0;
    for (int i = 0;; ++i) {
      DialogItem* it = mdlDialog_itemGetByTypeAndId(db, type, id, i);
      if (!it) return n;
      n += mdlDialog_itemIsVisible(db, it->itemIndex) ? 1 : 0;
    }
  }
  bool enabled(UInt32 type, int id) {
    return mdlDialog_itemIsEnabled(db, mdlDialog_itemGetByTypeAndId(db, type, id, 0)->itemIndex) != 0;
  }
};

// Opening sends every item create and init, closing destroy: no item reaches a hook that is not
// built, every access string names a settings member, and the dialog draws. The pictures go to
// QV_PNG_DIR when it is set.
TEST_F(ImportDialogs, EveryDialogOpensBoundToTheSettingsWithItsHooksBuilt) {
  const char* out = std::getenv("QV_PNG_DIR");
  const std::string pictures = out && *out ? std::string(out) : dir.path();
  settings().dNumColumns = 4;
  for (int id : kDialogs) {
    SCOPED_TRACE(id);
    const int stubsBefore = mainTables_stubCalls();
    const int errorsBefore = outputHost_messageCenterCount();
    if (id == FILEHOOKS_PreviewDialogId) {
      openPreview();
    } else {
      db = mdlDialog_open(nullptr, id);
      ASSERT_NE(db, nullptr) << dialogMgr_lastError();
    }
    for (int i = 0; i < mdlDialog_itemCount(db); ++i) {
      DialogItem* it = mdlDialog_itemGetByIndex(db, i);
      CharCP access = mdlDialog_itemGetAccessStr(it->rawItemP);
      if (!access || !access[0]) continue;
      ValueDescr value{};
      Utf8CP error = nullptr;
      EXPECT_EQ(mdlCExpression_getValue(&value, access, &error), 0) << access << ": " << (error ? error : "");
      mdlValueDescr_freeStringValue(&value);
    }
    EXPECT_FALSE(dialogMgr_textOfOpenDialog(id).empty());
    const std::string png = pictures + "/import-dialog-" + std::to_string(id) + ".png";
    ASSERT_EQ(dialogMgr_writePng(db, rt::fromUtf8(png).c_str()), 0);
    EXPECT_GT(std::filesystem::file_size(png), 500u);
    closeAll();
    EXPECT_EQ(mainTables_stubCalls(), stubsBefore) << "an item's hook is not built";
    EXPECT_EQ(outputHost_messageCenterCount(), errorsBefore);
  }
}

// The guess goes into the settings record the import is opened with: separator, qualifier,
// fields, the lines up to the title skipped and the title's columns; other settings keep theirs.
TEST_F(ImportDialogs, TheGuessFillsTheSettingsItIsGiven) {
  auto given = std::make_unique<DICTIONARY_SETTINGS>(gSettings);
  auto& g = given->dialog.importDialog;
  rt::setText(g.cSeparatorA, "{Semi-colon}");
  g.dSkipLines = 0;
  g.dNumColumns = 1;
  settings().dSkipLines = 7;
  settings().dNumColumns = 9;
  std::ofstream(csv) << "Roads exported\n\nName;Level;Colour;Weight\nRoad;ROAD;3;2\n";
  fileCSV_importCSV(given.get(), rt::fromUtf8(csv).c_str(), true);
  EXPECT_STREQ(g.cSeparatorA, "{Semi-colon}");
  EXPECT_EQ(g.dSkipLines, 3);
  EXPECT_EQ(g.dNumColumns, 4);
  EXPECT_EQ(std::vector<int>(g.iFieldTypesA, g.iFieldTypesA + 4), (std::vector<int>{2, 4, 5, 6}));
  EXPECT_EQ(settings().dSkipLines, 7);
  EXPECT_EQ(settings().dNumColumns, 9);
}

// The guess names the columns; the preview shows the field row, the "-" row and the lines after
// the title, a quoted separator kept in its cell. Choosing a field in the field row's combo box
// sets the column's field; "<Ignore>" clears it, and a field an earlier column has shows in the
// later column no more.
TEST_F(ImportDialogs, ThePreviewFollowsTheGuessAndTheFieldChoices) {
  openPreview();
  WChar title[256] = {};
  mdlWindow_titleGet(title, 256, db);
  EXPECT_EQ(rt::toUtf8(title).rfind("Preview of file: '", 0), 0u);
  EXPECT_EQ(settings().dNumColumns, 4);
  EXPECT_EQ(settings().dSkipLines, 1);
  EXPECT_EQ(row(FILEHOOKS_PreviewListId, 0), (std::vector<std::string>{"Feature Name", "Level", "Colour", "Weight"}));
  EXPECT_EQ(row(FILEHOOKS_PreviewListId, 1), (std::vector<std::string>{"-", "-", "-", "-"}));
  EXPECT_EQ(row(FILEHOOKS_PreviewListId, 2), (std::vector<std::string>{"Road", "ROAD", "3", "2"}));
  EXPECT_EQ(row(FILEHOOKS_PreviewListId, 3), (std::vector<std::string>{"Kerb, high", "KERB", "12", "1"}));

  run("edit lBox 36918 0 3 \"<Ignore>\"\n");
  EXPECT_EQ(settings().iFieldTypesA[3], 0);
  EXPECT_EQ(cell(FILEHOOKS_PreviewListId, 0, 3), "");
  run("edit lBox 36918 0 3 \"Description\"\n");
  EXPECT_EQ(settings().iFieldTypesA[3], FILECSV_F_Description);
  EXPECT_EQ(cell(FILEHOOKS_PreviewListId, 0, 3), "Description");
  // Column 1 takes column 2's field: column 2 shows none after the preview.
  run("edit lBox 36918 0 1 \"Colour\"\n");
  EXPECT_EQ(settings().iFieldTypesA[1], FILECSV_F_Colour);
  EXPECT_EQ(settings().iFieldTypesA[2], 0);
  EXPECT_EQ(row(FILEHOOKS_PreviewListId, 0), (std::vector<std::string>{"Feature Name", "Colour", "", "Description"}));
  // The column count follows: one column more shows an empty column titled with its number.
  run("type spin 38652 \"5\"\n");
  EXPECT_EQ(mdlListModel_getColumnCount(model(FILEHOOKS_PreviewListId)), 5);
  EXPECT_EQ(cell(FILEHOOKS_PreviewListId, 2, 4), "");
  EXPECT_EQ(dlgHost_rejectedAnswerCount(), 0);
}

// A file that no longer opens leaves the preview its header rows, the columns their fields, and
// no message box (the host's error output says why).
TEST_F(ImportDialogs, AFileThatDoesNotOpenPreviewsNoLines) {
  openPreview();
  auto& s = settings();
  const std::u16string missing = rt::fromUtf8(dir.path() + "/gone.csv");
  EXPECT_EQ(fileCSV_importPreview(db, missing.c_str(), s.cSeparatorA, s.cTextQualifierA, s.cSkipCharsA,
                                  s.cCommentSymbolsA, s.dSkipLines, s.iFieldTypesA, s.iColWidthsA, s.wildcardLevel,
                                  s.cCharEncodingA),
            32768);
  EXPECT_EQ(mdlListModel_getRowCount(model(FILEHOOKS_PreviewListId)), 2);
  EXPECT_EQ(row(FILEHOOKS_PreviewListId, 0), (std::vector<std::string>{"Feature Name", "Level", "Colour", "Weight"}));
  EXPECT_EQ(dlgHost_shownCount(), 0);
}

// Fixed width: no qualifier (label "{none}", its combo box disabled), a width box per column,
// and a width row above the field row whose cells edit the column widths.
TEST_F(ImportDialogs, FixedWidthShowsWidthsAndNoQualifier) {
  openPreview();
  EXPECT_TRUE(enabled(RTYPE_ComboBox, FILEHOOKS_QualifierComboId));
  EXPECT_EQ(visibleCount(RTYPE_SpinBox, FILEHOOKS_ColumnWidthId), 0);
  for (int c = 0; c < 4; ++c) settings().iColWidthsA[c] = 6;
  run("set cmbo 38045 \"{Fixed Width}\"\n");
  EXPECT_STREQ(settings().cTextQualifierA, "{none}");
  EXPECT_FALSE(enabled(RTYPE_ComboBox, FILEHOOKS_QualifierComboId));
  EXPECT_EQ(visibleCount(RTYPE_SpinBox, FILEHOOKS_ColumnWidthId), 4);
  EXPECT_EQ(row(FILEHOOKS_PreviewListId, 0), (std::vector<std::string>{"6", "6", "6", "6"}));
  // The width and field rows are drawn in colour 8; the "-" row and the lines are not.
  for (int r = 0; r < 4; ++r)
    EXPECT_EQ(mdlListCell_getBackgroundColor(mdlListModel_getCellAtIndexes(model(FILEHOOKS_PreviewListId), r, 0)),
              r < 2 ? kFileHooksHeaderCellColour : LISTCELL_COLOR_Default)
        << r;
  EXPECT_EQ(cell(FILEHOOKS_PreviewListId, 3, 0), "Road,");
  run("edit lBox 36918 0 0 \"9\"\n");
  EXPECT_EQ(settings().iColWidthsA[0], 9);
  EXPECT_EQ(cell(FILEHOOKS_PreviewListId, 0, 0), "9");
  EXPECT_EQ(cell(FILEHOOKS_PreviewListId, 3, 0), "Road,ROA");
  // A width box steps its column's width, and the preview follows.
  run("step spin 38670 up\n");
  EXPECT_EQ(settings().iColWidthsA[0], 10);
  EXPECT_EQ(cell(FILEHOOKS_PreviewListId, 0, 0), "10");
  EXPECT_EQ(cell(FILEHOOKS_PreviewListId, 3, 0), "Road,ROAD");
}

// The preview dialog keeps at least 762 by 288 dialog units, remembers its size and opens again
// at it; an action other than Cancel leaves it open.
TEST_F(ImportDialogs, ThePreviewDialogKeepsItsSmallestSizeAndReopensAtTheLast) {
  openPreview();
  const int minWidth = mdlDialog_toPixels(db, kFileCSVDialogMinWidth);
  const int minHeight = mdlDialog_toPixels(db, kFileCSVDialogMinHeight);
  ASSERT_EQ(dialogMgr_resize(db, 0, 100, 100), 0);
  int width = 0, height = 0;
  mdlWindow_extentGet(&width, &height, db);
  EXPECT_EQ(width, minWidth);
  EXPECT_EQ(height, minHeight);
  ASSERT_EQ(dialogMgr_resize(db, 0, minWidth + 200, minHeight + 100), 0);
  EXPECT_EQ(settings().dialog.importCSV.iLastWinWidth, minWidth + 200);
  EXPECT_EQ(settings().dialog.importCSV.iLastWinHeight, minHeight + 100);
  DialogItem* cancel = mdlDialog_itemGetByTypeAndId(db, RTYPE_PushButton, PUSHBUTTONID_Cancel, 0);
  EXPECT_EQ(cancel->rawItemP->itemRect.x, mdlDialog_toDCoord(db, minWidth + 200) - 138);
  closeAll();
  openPreview();
  mdlWindow_extentGet(&width, &height, db);
  EXPECT_EQ(width, minWidth + 200);
  EXPECT_EQ(height, minHeight + 100);
}

// Two SQLite data sources with their file DSNs in one folder, found along the search path.
struct OdbcSources {
  std::string folder;
  explicit OdbcSources(std::string const& dir) : folder(dir + "/dsn") {
    std::filesystem::create_directories(folder);
    make("Roads", {u"CREATE TABLE Kerbs (Name VARCHAR(64), Colour INTEGER)", u"INSERT INTO Kerbs VALUES ('High', 3)"});
    make("Signs", {u"CREATE TABLE Boards (Label VARCHAR(64))",
                   u"CREATE TABLE Posts (Label VARCHAR(64), Level VARCHAR(64), Colour INTEGER)",
                   u"INSERT INTO Posts VALUES ('Stop', 'SIGNS', 1), ('Give Way', 'SIGNS', 2)"});
    qvDBWin_resetForTests();
    std::free(gSettings.config.cFiledsnDirP);
    gSettings.config.cFiledsnDirP = strdup((folder + "/*.dsn").c_str());
  }
  void make(std::string const& name, std::vector<std::u16string> const& statements) {
    const std::string file = folder + "/" + name + ".db";
    std::ofstream(folder + "/" + name + ".dsn") << "[ODBC]\r\nDRIVER=SQLite3\r\nDatabase=" << file << "\r\n";
    ASSERT_EQ(qvDBWin_attachDatabaseW(rt::fromUtf8("DRIVER={SQLite3};Database=" + file + ";").c_str()), 0);
    for (auto const& sql : statements) ASSERT_EQ(qvDBWin_processSQLW(sql.c_str()), 0);
  }
  ~OdbcSources() { qvDBWin_resetForTests(); }
};

std::set<std::string> stringListOf(RawItemHdr* combo) {
  std::set<std::string> out;
  StringListP list = mdlDialog_comboBoxGetStrListP(combo);
  for (int i = 0, n = list ? mdlStringList_size(list) : 0; i < n; ++i) {
    WCharCP text = nullptr;
    if (mdlStringList_getMember(&text, nullptr, list, i) == 0 && text) out.insert(rt::toUtf8(text));
  }
  return out;
}

std::vector<std::string> choicesOf(RawItemHdr* combo) {
  std::vector<std::string> out;
  ListModelP rows = mdlDialog_comboBoxGetListModelP(combo);
  for (int r = 0, n = rows ? mdlListModel_getRowCount(rows) : 0; r < n; ++r) {
    WCharCP text = nullptr;
    mdlListCell_getDisplayText(mdlListModel_getCellAtIndexes(rows, r, 0), &text);
    out.push_back(rt::toUtf8(text ? text : u""));
  }
  return out;
}

// The ODBC dialog lists the file DSNs on the search path, the tables of the chosen one and the
// columns of the chosen table; choosing another data source lists its tables (the first one
// taken) and columns; a row's column and field store the column's index and the field's number.
TEST_F(ImportDialogs, TheOdbcDialogListsDataSourcesTablesAndColumns) {
  OdbcSources sources(dir.path());
  rt::setText(settings().cDatabaseNameA, "Roads");
  rt::setText(settings().cTableNameA, "Kerbs");
  settings().dNumColumns = 2;
  db = mdlDialog_open(nullptr, FILEHOOKS_OdbcDialogId);
  ASSERT_NE(db, nullptr);
  auto combo = [&](int id, int row = 0) { return mdlDialog_itemGetByTypeAndId(db, RTYPE_ComboBox, id, row)->rawItemP; };
  EXPECT_EQ(stringListOf(combo(FILEHOOKS_OdbcDatabaseId)), (std::set<std::string>{"Roads", "Signs"}));
  EXPECT_EQ(stringListOf(combo(FILEHOOKS_OdbcTableId)), (std::set<std::string>{"Kerbs"}));
  EXPECT_EQ(choicesOf(combo(FILEHOOKS_OdbcColumnId, 1)), (std::vector<std::string>{"Name", "Colour"}));
  EXPECT_STREQ(settings().cTableNameA, "Kerbs");

  run("set cmbo 38034 \"Signs\"\n");
  EXPECT_EQ(stringListOf(combo(FILEHOOKS_OdbcTableId)), (std::set<std::string>{"Boards", "Posts"}));
  EXPECT_TRUE(std::string(settings().cTableNameA) == "Boards" || std::string(settings().cTableNameA) == "Posts");
  run("set cmbo 38035 \"Posts\"\n");
  EXPECT_EQ(choicesOf(combo(FILEHOOKS_OdbcColumnId, 16)), (std::vector<std::string>{"Label", "Level", "Colour"}));
  run("set cmbo 38036#0 \"Label\"\nset cmbo 38037#0 \"Feature Name\"\nset cmbo 38036#1 \"Colour\"\n"
      "set cmbo 38037#1 \"Colour\"\n");
  EXPECT_EQ(settings().iColumnIndexA[0], 0);
  EXPECT_EQ(settings().iColumnIndexA[1], 2);
  EXPECT_EQ(settings().iFieldTypesA[0], FILECSV_F_Name);
  EXPECT_EQ(settings().iFieldTypesA[1], FILECSV_F_Colour);
  EXPECT_NE(dialogMgr_runScript(db, "set cmbo 38036#0 \"Name\"", nullptr), 0) << "a column of the other table";

  // A data source that cannot be attached leaves the lists as they were.
  rt::setText(settings().cDatabaseNameA, "Missing");
  dlgHost_pushAnswer(ACTIONBUTTON_OK);
  mdlDialog_itemsSynch(db);
  run("type cmbo 38034 \"Missing\"\n");
  EXPECT_EQ(stringListOf(combo(FILEHOOKS_OdbcTableId)), (std::set<std::string>{"Boards", "Posts"}));
  EXPECT_EQ(choicesOf(combo(FILEHOOKS_OdbcColumnId)), (std::vector<std::string>{"Label", "Level", "Colour"}));
}

// Without file DSNs the data source list holds the standards database alone.
TEST_F(ImportDialogs, WithoutFileDsnsTheStandardsDatabaseIsTheOnlyDataSource) {
  OdbcSources sources(dir.path());
  std::free(gSettings.config.cFiledsnDirP);
  gSettings.config.cFiledsnDirP = strdup((sources.folder + "/*.none").c_str());
  EXPECT_TRUE(importFormats::odbcDataSources().empty()) << "nothing attached";
  ASSERT_EQ(qvDB_attachDatabase(u"Roads", rt::fromUtf8(sources.folder + "/*.dsn").c_str()), 0);
  EXPECT_EQ(importFormats::odbcDataSources(), (std::vector<std::u16string>{u"Roads"}));
}

// The GDM dialog's format file: the field shows the file the import reads, a typed name becomes
// it, and the browse button asks for one.
TEST_F(ImportDialogs, TheGdmFormatFileIsTypedOrBrowsedFor) {
  fGDMAscii_setHeaderFile(u"/rules/old.hdr");
  settings().iHaveSisterFile = 1;
  db = mdlDialog_open(nullptr, FILEHOOKS_GdmDialogId);
  ASSERT_NE(db, nullptr);
  EXPECT_NE(dialogMgr_textOfOpenDialog(FILEHOOKS_GdmDialogId).find("dTxt 36313 \"Format file:\" = \"/rules/old.hdr\""),
            std::string::npos)
      << dialogMgr_textOfOpenDialog(FILEHOOKS_GdmDialogId);
  run("type dTxt 36313 \"/rules/typed.hdr\"\n");
  EXPECT_EQ(std::u16string(fGDMAscii_getHeaderFile()), u"/rules/typed.hdr");
  const std::string browsed = dir.path() + "/browsed.hdr";
  std::ofstream(browsed) << "SEPARATOR=,\n";
  dlgHost_pushFileAnswer(rt::fromUtf8(browsed).c_str());
  run("press pBtn 34080\n");
  EXPECT_EQ(rt::toUtf8(fGDMAscii_getHeaderFile()), browsed);
  EXPECT_NE(dialogMgr_textOfOpenDialog(FILEHOOKS_GdmDialogId).find("= \"" + browsed + "\""), std::string::npos)
      << dialogMgr_textOfOpenDialog(FILEHOOKS_GdmDialogId);
  fGDMAscii_setHeaderFile(u"");
}

// The ODBC dialog shows a row per column, at most 17.
TEST_F(ImportDialogs, TheOdbcDialogShowsARowPerColumnUpTo17) {
  settings().dNumColumns = 20;
  db = mdlDialog_open(nullptr, FILEHOOKS_OdbcDialogId);
  ASSERT_NE(db, nullptr);
  EXPECT_EQ(visibleCount(RTYPE_ComboBox, FILEHOOKS_OdbcFieldId), 17);
  EXPECT_EQ(visibleCount(RTYPE_ComboBox, FILEHOOKS_OdbcColumnId), 17);
  run("type spin 38652 \"3\"\n");
  EXPECT_EQ(visibleCount(RTYPE_ComboBox, FILEHOOKS_OdbcFieldId), 3);
  EXPECT_EQ(visibleCount(RTYPE_ComboBox, FILEHOOKS_OdbcColumnId), 3);
}

// The column count is a spin box whose maximum its dialog sets on synchronising: 17 rows of the
// ODBC dialog, 40 columns of the column list; the arrows and typing keep to it.
TEST_F(ImportDialogs, TheColumnCountSpinBoxKeepsToItsDialogsMaximum) {
  struct Case {
    int dialog;
    const char* steps;
    double columns;
  };
  const Case cases[] = {
      {FILEHOOKS_OdbcDialogId, "step spin 38652 up 30\n", 17},
      {FILEHOOKS_OdbcDialogId, "type spin 38652 \"25\"\n", 17},
      {FILEHOOKS_OdbcDialogId, "step spin 38652 down 30\n", 1},
      {FILEHOOKS_ColumnsDialogId, "step spin 38652 up 50\n", 40},
      {FILEHOOKS_ColumnsDialogId, "step spin 38652 down 2\n", 14},
  };
  for (Case const& c : cases) {
    settings().dNumColumns = 16;
    db = mdlDialog_open(nullptr, c.dialog);
    ASSERT_NE(db, nullptr);
    RawItemHdr* spin = mdlDialog_itemGetByTypeAndId(db, RTYPE_SpinBox, FILEHOOKS_ColumnCountId, 0)->rawItemP;
    DialogSpinBoxInfo info{};
    ASSERT_EQ(mdlDialog_spinBoxGetInfo(spin, &info), 0);
    EXPECT_EQ(info.maximum, c.dialog == FILEHOOKS_OdbcDialogId ? 17 : 40);
    run(c.steps);
    EXPECT_EQ(settings().dNumColumns, c.columns) << c.dialog << " " << c.steps;
    if (c.dialog == FILEHOOKS_OdbcDialogId)
      EXPECT_EQ(visibleCount(RTYPE_ComboBox, FILEHOOKS_OdbcFieldId), int(c.columns));
    else
      EXPECT_EQ(mdlListModel_getRowCount(model(FILEHOOKS_ColumnListId)), int(c.columns));
    closeAll();
  }
  EXPECT_EQ(dlgHost_rejectedAnswerCount(), 0);
}

// The column list has a row per column showing its field; a choice sets that row's field, and
// the column count adds or removes rows.
TEST_F(ImportDialogs, TheColumnListSetsAFieldPerRow) {
  settings().dNumColumns = 3;
  const int fields[] = {FILECSV_F_Name, FILECSV_F_Level, 0};
  std::copy(std::begin(fields), std::end(fields), settings().iFieldTypesA);
  db = mdlDialog_open(nullptr, FILEHOOKS_ColumnsDialogId);
  ASSERT_NE(db, nullptr);
  ASSERT_EQ(mdlListModel_getRowCount(model(FILEHOOKS_ColumnListId)), 3);
  EXPECT_EQ(cell(FILEHOOKS_ColumnListId, 1, 0), "Level");
  EXPECT_EQ(cell(FILEHOOKS_ColumnListId, 2, 0), "");
  run("edit lBox 36840 2 0 \"Colour (RGB)\"\n");
  EXPECT_EQ(settings().iFieldTypesA[2], FILECSV_F_Rgb);
  EXPECT_EQ(cell(FILEHOOKS_ColumnListId, 2, 0), "Colour (RGB)");
  run("type spin 38652 \"5\"\n");
  EXPECT_EQ(mdlListModel_getRowCount(model(FILEHOOKS_ColumnListId)), 5);
  run("type spin 38652 \"2\"\n");
  EXPECT_EQ(mdlListModel_getRowCount(model(FILEHOOKS_ColumnListId)), 2);
}

// The GDM dialog's format-file items follow the switch.
TEST_F(ImportDialogs, TheFormatFileItemsFollowTheSwitch) {
  settings().iHaveSisterFile = 0;
  db = mdlDialog_open(nullptr, FILEHOOKS_GdmDialogId);
  ASSERT_NE(db, nullptr);
  EXPECT_FALSE(enabled(RTYPE_Text, FILEHOOKS_FormatFileId));
  run("toggle tBtn 35680\n");
  EXPECT_TRUE(enabled(RTYPE_Text, FILEHOOKS_FormatFileId));
  EXPECT_TRUE(enabled(RTYPE_PushButton, FILEHOOKS_FormatBrowseId));
}

// Dialog 115: the level items follow "Import levels"; the import-items button needs it and
// "Guess feature types" both.
TEST_F(ImportDialogs, TheDgnlibOptionsFollowTheirSwitches) {
  struct Case {
    int levels, guess;
  };
  const int levelItems[][2] = {{RTYPE_ComboBox, FILEHOOKS_DgnlibFeatureTypeId},
                               {RTYPE_ComboBox, FILEHOOKS_DgnlibFeatureNameId},
                               {RTYPE_ToggleButton, FILEHOOKS_DgnlibByLevelColourId},
                               {RTYPE_ToggleButton, FILEHOOKS_DgnlibByLevelStyleId},
                               {RTYPE_ToggleButton, FILEHOOKS_DgnlibByLevelWeightId}};
  for (Case c : {Case{1, 1}, Case{1, 0}, Case{0, 1}, Case{0, 0}}) {
    SCOPED_TRACE(testing::Message() << "levels " << c.levels << " guess " << c.guess);
    settings().dgnlib.biImportLevels = uint8_t(c.levels);
    settings().biGuessFeatureType = uint8_t(c.guess);
    db = mdlDialog_open(nullptr, FILEHOOKS_DgnlibDialogId);
    ASSERT_NE(db, nullptr);
    for (auto const& item : levelItems) EXPECT_EQ(enabled(UInt32(item[0]), item[1]), c.levels != 0) << item[1];
    EXPECT_EQ(enabled(RTYPE_PushButton, FILEHOOKS_ImportItemsButtonId), c.levels && c.guess);
    EXPECT_TRUE(enabled(RTYPE_ToggleButton, FILEHOOKS_DgnlibTextStylesId));
    // Flipping the switch in the dialog turns the dependent items over at once.
    run("toggle tBtn 35685\n");
    EXPECT_EQ(enabled(RTYPE_ComboBox, FILEHOOKS_DgnlibFeatureTypeId), c.levels == 0);
    EXPECT_EQ(enabled(RTYPE_PushButton, FILEHOOKS_ImportItemsButtonId), !c.levels && c.guess);
    closeAll();
  }
}

// Dialog 115's combo boxes list the level features' type and naming rule by name: every type row
// stores the feature type of that name (none that never matches an element), every naming row
// its rule, and the stored numbers show as their names.
TEST_F(ImportDialogs, TheDgnlibCombosChooseTheTypeAndNamingByName) {
  auto& d = settings().dgnlib;
  d.biImportLevels = 1;
  d.iDefaultFeatureType = FEATURE_TYPE_Any;
  d.iDefaultFeatureName = 2;
  db = mdlDialog_open(nullptr, FILEHOOKS_DgnlibDialogId);
  ASSERT_NE(db, nullptr);
  const std::string text = dialogMgr_textOfOpenDialog(FILEHOOKS_DgnlibDialogId);
  EXPECT_NE(text.find("cmbo 38140 \"Feature type:\" = \"Any Element\""), std::string::npos) << text;
  EXPECT_NE(text.find("cmbo 38141 \"Feature name:\" = \"Level description\""), std::string::npos) << text;

  auto rows = [&](int id) {
    std::vector<std::string> out;
    ListModelP m = mdlDialog_comboBoxGetListModelP(mdlDialog_itemGetByTypeAndId(db, RTYPE_ComboBox, id, 0)->rawItemP);
    for (int r = 0; r < mdlListModel_getRowCount(m); ++r) {
      WCharCP label = nullptr;
      mdlListCell_getDisplayText(mdlListModel_getCellAtIndexes(m, r, 0), &label);
      out.push_back(rt::toUtf8(label ? label : u""));
    }
    return out;
  };
  std::set<int> types;
  for (const std::string& label : rows(FILEHOOKS_DgnlibFeatureTypeId)) {
    SCOPED_TRACE(label);
    run("type cmbo 38140 \"" + label + "\"\n");
    EXPECT_EQ(rt::toUtf8(feature_getFeatureTypeName(d.iDefaultFeatureType)), label);
    types.insert(d.iDefaultFeatureType);
  }
  EXPECT_EQ(types, (std::set<int>{FEATURE_TYPE_Cell, FEATURE_TYPE_Linear, FEATURE_TYPE_Shape, FEATURE_TYPE_Text,
                                  FEATURE_TYPE_Dimension, FEATURE_TYPE_Note, FEATURE_TYPE_Hatch,
                                  FEATURE_TYPE_3DObject, FEATURE_TYPE_Any}));
  const std::vector<std::string> naming = rows(FILEHOOKS_DgnlibFeatureNameId);
  ASSERT_EQ(naming, (std::vector<std::string>{"Default name", "Level name", "Level description"}));
  for (int rule = 0; rule < 3; ++rule) {
    run("type cmbo 38141 \"" + naming[size_t(rule)] + "\"\n");
    EXPECT_EQ(d.iDefaultFeatureName, rule);
  }
  // A name that is no choice changes nothing.
  EXPECT_NE(dialogMgr_runScript(db, "type cmbo 38140 \"Unknown\"", nullptr), 0);
  EXPECT_EQ(d.iDefaultFeatureType, FEATURE_TYPE_Any);
}

// Dialog 116: every kind's name patterns and list button follow that kind's switch alone.
TEST_F(ImportDialogs, TheImportItemsFollowTheirKindsSwitch) {
  const struct {
    int toggle, patterns, names;
  } kinds[] = {{35700, 36770, 34512}, {35701, 36771, 34513}, {35702, 36772, 34514}, {35703, 36773, 34515},
               {35704, 36774, 34516}, {35705, 36776, 34518}, {35706, 36777, 34519}, {35707, 36778, 34520}};
  auto& g = settings().guessFeatureType;
  g.biCell = g.biLinear = g.biText = g.biDim = g.biHatch = g.biNote = g.bi3DObject = g.biAnyType = 0;
  db = mdlDialog_open(nullptr, FILEHOOKS_ImportItemsDialogId);
  ASSERT_NE(db, nullptr);
  for (size_t k = 0; k < std::size(kinds); ++k) {
    SCOPED_TRACE(kinds[k].toggle);
    run("toggle tBtn " + std::to_string(kinds[k].toggle) + "\n");
    for (size_t other = 0; other < std::size(kinds); ++other) {
      EXPECT_EQ(enabled(RTYPE_Text, kinds[other].patterns), other == k) << kinds[other].patterns;
      EXPECT_EQ(enabled(RTYPE_PushButton, kinds[other].names), other == k) << kinds[other].names;
    }
    run("toggle tBtn " + std::to_string(kinds[k].toggle) + "\n");
  }
}

// Dialog 116's "Names..." buttons edit their kind's patterns ("`"-separated) in the list editor:
// OK stores the rows back into that kind's field alone, Cancel changes nothing.
TEST_F(ImportDialogs, TheNamesButtonsEditTheirKindsPatternsInTheListEditor) {
  auto& g = settings().guessFeatureType;
  g.biCell = g.biText = 1;
  std::strcpy(g.strings.cCellA, "Cell`Symbol");
  std::strcpy(g.strings.cTextA, "Text`Label");
  db = mdlDialog_open(nullptr, FILEHOOKS_ImportItemsDialogId);
  ASSERT_NE(db, nullptr);
  Utf8CP error = nullptr;
  ASSERT_EQ(dialogMgr_loadScript("dialog 59007\nedit lBox 59800 1 0 \"Block\"\npress pBtn 60000\n", &error), 0);
  run("press pBtn 34512\n");
  EXPECT_STREQ(g.strings.cCellA, "Cell`Block");
  EXPECT_STREQ(g.strings.cTextA, "Text`Label");
  ASSERT_EQ(dialogMgr_loadScript("dialog 59007\nedit lBox 59800 0 0 \"Note\"\ncancel\n", &error), 0);
  run("press pBtn 34514\n");
  EXPECT_STREQ(g.strings.cTextA, "Text`Label");
}

// The import-items dialog on another settings record: OK copies the dialog's choices back into
// it, Cancel leaves it and the dialog's record as they were. The DGN-library options' button
// opens it on the global record.
TEST_F(ImportDialogs, TheImportItemsDialogCopiesBackOnlyOnOk) {
  auto other = std::make_unique<DICTIONARY_SETTINGS>();
  mainSettings_setTableDefaults(other.get());
  other->dialog.importDialog.guessFeatureType.biCell = 0;
  settings().guessFeatureType.biCell = 1;
  Utf8CP error = nullptr;
  ASSERT_EQ(dialogMgr_loadScript("dialog 116\ntoggle tBtn 35700\ntype dTxt 36770 \"Block\"\ncancel\n", &error), 0);
  EXPECT_EQ(fDesign_openImportItemsDialog(other.get()), 32768);
  EXPECT_EQ(other->dialog.importDialog.guessFeatureType.biCell, 0);
  EXPECT_STREQ(other->dialog.importDialog.guessFeatureType.strings.cCellA, "Cell,Symbol");
  EXPECT_EQ(settings().guessFeatureType.biCell, 1);

  ASSERT_EQ(dialogMgr_loadScript("dialog 116\ntoggle tBtn 35700\ntype dTxt 36770 \"Block\"\nok\n", &error), 0);
  EXPECT_EQ(fDesign_openImportItemsDialog(other.get()), 0);
  EXPECT_EQ(other->dialog.importDialog.guessFeatureType.biCell, 1);
  EXPECT_STREQ(other->dialog.importDialog.guessFeatureType.strings.cCellA, "Block");

  ASSERT_EQ(dialogMgr_loadScript("dialog 116\ntoggle tBtn 35701\ncancel\n", &error), 0);
  const uint8_t linear = settings().guessFeatureType.biLinear;
  EXPECT_EQ(fDesign_openImportItemsDialog(&gSettings), 32768);
  EXPECT_EQ(settings().guessFeatureType.biLinear, linear);

  settings().dgnlib.biImportLevels = 1;
  settings().biGuessFeatureType = 1;
  db = mdlDialog_open(nullptr, FILEHOOKS_DgnlibDialogId);
  ASSERT_NE(db, nullptr);
  ASSERT_EQ(dialogMgr_loadScript("dialog 116\ntoggle tBtn 35701\nok\n", &error), 0);
  run("press pBtn 34511\n");
  EXPECT_EQ(settings().guessFeatureType.biLinear, linear ? 0 : 1);
  EXPECT_EQ(dialogMgr_pendingStepCount(), 0);
  EXPECT_EQ(dlgHost_unansweredCount(), 0);
  mainSettings_freeHeapTexts(other.get());
}

}  // namespace
