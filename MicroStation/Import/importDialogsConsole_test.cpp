// The importers in dgnhost consoles of the shipped plug-in, logged in to the sample standard as
// the demo does (a workspace group that may edit feature tables): the ODBC table import's dialog
// (112) offers the file DSNs of the file-DSN folder, the tables of the one chosen and their
// columns, and imports the chosen table's rows through the user's row condition; the GDM rules
// import's dialog (113) takes its format file from its browse button; the element templates a
// DGN library keeps become features. The features are read back through the
// delimited-text export.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "MicroStation/Main/testing/groupConsoleTesting.h"
#include "host/dgn/mdlElementTemplate.h"
#include "host/testing/DgnFixture.h"
#include "platform/rt_convert.h"
#include "qvDB/qvDBWin.h"

namespace {

namespace fs = std::filesystem;

class ImportDialogsConsole : public GroupConsole {
 protected:
  ImportDialogsConsole() : GroupConsole("Importers", USERPRIV_EditFeatureTables | USERPRIV_ViewFeatureTables, {"dsn", "lib"}) {}

  // The file DSNs are looked up in the workspace's dsn folder.
  std::string workspaceEnv() const override { return "_QUORVEX_FILEDSN_DIR='" + dir.path() + "/dsn/*.dsn'"; }

  // An SQLite database with its file DSN dsn/<name>.dsn.
  void database(std::string const& name, std::vector<std::u16string> const& statements) {
    const std::string file = dir / ("dsn/" + name + ".db");
    std::ofstream(dir / ("dsn/" + name + ".dsn")) << "[ODBC]\r\nDRIVER=SQLite3\r\nDatabase=" << file << "\r\n";
    ASSERT_EQ(qvDBWin_attachDatabaseW(rt::fromUtf8("DRIVER={SQLite3};Database=" + file + ";").c_str()), 0);
    for (auto const& sql : statements) ASSERT_EQ(qvDBWin_processSQLW(sql.c_str()), 0) << rt::toUtf8(sql);
    qvDBWin_resetForTests();
  }

  // The lines that open the editor on the sample table, and the ones that export the editor's
  // features with their name and colour columns to saved.csv.
  static std::vector<std::string> openEditor() {
    return {"dialog queue dialog 22", "dialog queue select lBox 36912 0", "dialog queue ok", "quorvex ftm open"};
  }
  std::vector<std::string> exportNames() {
    std::ofstream(dir / "columns.xml") << "<CSV_Import_Settings Separator=\",\" NumColumns=\"2\">"
                                          "<Column FieldTypes=\"2\" ColumnWidths=\"0\" ColumnIndex=\"0\"/>"
                                          "<Column FieldTypes=\"5\" ColumnWidths=\"0\" ColumnIndex=\"1\"/>"
                                          "</CSV_Import_Settings>";
    return {"quorvex file load csvsettings " + std::string(dir / "columns.xml"), "dialog queue ok", "dialog queue ok",
            "quorvex file export csv " + std::string(dir / "saved.csv")};
  }
  std::string run(std::vector<std::string> lines) {
    std::vector<std::string> all = openEditor();
    all.insert(all.end(), lines.begin(), lines.end());
    for (std::string const& l : exportNames()) all.push_back(l);
    return session(all);
  }
};

// The table is chosen in the dialog from the data sources and tables it lists, its columns mapped
// to fields; the rows the condition keeps come in (a row with a name only is a group the rows
// after it go into), nothing of the other data source does.
TEST_F(ImportDialogsConsole, TheOdbcImportReadsTheChosenTableOfTheChosenDataSource) {
  database("Parts", {u"CREATE TABLE \"Road Signs\" (Name VARCHAR(64), Colour INTEGER, Level VARCHAR(64))",
                     u"INSERT INTO \"Road Signs\" VALUES ('Signs', NULL, NULL), ('Stop', 1, 'SIGNS'), "
                     u"('Give Way', 2, 'SIGNS'), ('No Entry', 4, 'SIGNS')"});
  database("Other", {u"CREATE TABLE Kerbs (Name VARCHAR(64))", u"INSERT INTO Kerbs VALUES ('Wrong Kerb')"});
  const std::vector<std::string> dialog = {
      "dialog queue dialog 112",
      "dialog queue set cmbo 38034 \"Parts\"",
      "dialog queue set cmbo 38035 \"Road Signs\"",
      "dialog queue type spin 38652 \"2\"",
      "dialog queue set cmbo 38036#0 \"Name\"",
      "dialog queue set cmbo 38037#0 \"Feature Name\"",
      "dialog queue set cmbo 38036#1 \"Colour\"",
      "dialog queue set cmbo 38037#1 \"Colour\"",
      "dialog queue type dTxt 36311 \"Colour IS NULL OR Colour >= 2 AND Name <> 'No Entry'\"",
      "dialog queue ok",
      "quorvex file import odbc"};
  const std::string out = run(dialog);
  const std::string csv = rt::testing::readBytes(dir / "saved.csv");
  for (const char* row : {"\"Signs\",", "\"Give Way\",2"})
    EXPECT_NE(csv.find(row), std::string::npos) << row << "\n" << out << csv;
  for (const char* absent : {"Stop", "No Entry", "Wrong Kerb"})
    EXPECT_EQ(csv.find(absent), std::string::npos) << absent << "\n" << csv;
  EXPECT_EQ(out.find("refused"), std::string::npos) << out;
  EXPECT_EQ(out.find("message box"), std::string::npos) << "no attach fails: " << out;
}

// A row condition that would run a second statement is refused; the table stays.
TEST_F(ImportDialogsConsole, AConditionWithASecondStatementIsRefused) {
  database("Parts", {u"CREATE TABLE Signs (Name VARCHAR(64))", u"INSERT INTO Signs VALUES ('Stop')"});
  const std::string out = run({"dialog queue dialog 112", "dialog queue set cmbo 38034 \"Parts\"",
                               "dialog queue set cmbo 38035 \"Signs\"", "dialog queue type spin 38652 \"1\"",
                               "dialog queue set cmbo 38036#0 \"Name\"", "dialog queue set cmbo 38037#0 \"Feature Name\"",
                               "dialog queue type dTxt 36311 \"Name = 'x'; DROP TABLE Signs\"", "dialog queue ok",
                               "quorvex file import odbc"});
  EXPECT_NE(out.find("is not a plain filter"), std::string::npos) << out;
  EXPECT_EQ(rt::testing::readBytes(dir / "saved.csv").find("Stop"), std::string::npos);
  const std::string parts = dir / "dsn/Parts.db";
  ASSERT_EQ(qvDBWin_attachDatabaseW(rt::fromUtf8("DRIVER={SQLite3};Database=" + parts + ";").c_str()), 0);
  EXPECT_TRUE(qvDBWin_findTableW(u"Signs"));
  qvDBWin_resetForTests();
}

// A DGN library saved with element templates brings them to the importer: the group and its
// template, with the template's colour.
TEST_F(ImportDialogsConsole, TheElementTemplatesOfASavedLibraryBecomeFeatures) {
  const std::string library = dir / "lib/roads.dgnlib";
  {
    dgnTest::FileBuilder fb(rt::fromUtf8(library).c_str());
    fb.Model();
    DgnElementTemplate* roads = mdlElementTemplate_add(&fb.File(), nullptr, u"Road Templates", true);
    DgnElementTemplate* edge = mdlElementTemplate_add(&fb.File(), roads, u"Road Edge", false);
    ASSERT_TRUE(edge);
    edge->instance->colours = {6};
    ASSERT_EQ(fb.Write(library), 0);
  }
  const std::string out = run({"quorvex file import templates " + library});
  const std::string csv = rt::testing::readBytes(dir / "saved.csv");
  for (const char* row : {"\"Road Templates\",", "\"Road Edge\",6"})
    EXPECT_NE(csv.find(row), std::string::npos) << row << "\n" << out << csv;
  EXPECT_EQ(out.find("There is no element templates"), std::string::npos) << out;
}

// The GDM rules import's dialog (113): the format file is chosen with its browse button, and the
// rules are read by the columns it names.
TEST_F(ImportDialogsConsole, TheGdmDialogsBrowseButtonChoosesTheFormatFile) {
  const std::string header = dir / "lib/roads.hdr", rules = dir / "lib/rules.txt";
  std::ofstream(header) << "separator=;\ndescription\nfrom_level\nfrom_color\n";
  std::ofstream(rules) << "Gdm Edge;ROADS;3\nGdm Kerb;KERB;4\n";
  std::ofstream(dir / "three.xml") << "<CSV_Import_Settings Separator=\";\" NumColumns=\"3\"/>";
  const std::string out = run({"quorvex file load csvsettings " + std::string(dir / "three.xml"), "dialog queue dialog 113",
                               "dialog queue set tBtn 35680 1", "dialog queue press pBtn 34080",
                               "dialog queue file \"" + header + "\"", "dialog queue text", "dialog queue ok",
                               "quorvex file import other gdm " + rules});
  EXPECT_NE(out.find("dTxt 36313 \"Format file:\" = \"" + header + "\""), std::string::npos) << out;
  const std::string csv = rt::testing::readBytes(dir / "saved.csv");
  for (const char* row : {"\"Gdm Edge\",3", "\"Gdm Kerb\",4"})
    EXPECT_NE(csv.find(row), std::string::npos) << row << "\n" << out << csv;
}

}  // namespace
