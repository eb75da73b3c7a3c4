// Closing the loaded tables for each answer to the question, the silent discard without edit
// permission, saving the editor's table as a dictionary file, and the exchange settings file.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/mainTables.h"
#include "MicroStation/Common/userProfile.h"
#include "MicroStation/File/ftm.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Features/tree/featureTestTree.h"
#include "MicroStation/File/featureTableLoad.h"
#include "MicroStation/File/fileDictTestSupport.h"
#include "MicroStation/File/fileDictTexts.h"
#include "MicroStation/Import/fileCSV.h"
#include "MicroStation/File/fileClose.h"
#include "MicroStation/Import/fileImport.h"
#include "MicroStation/Import/importDialogs.h"
#include "MicroStation/Import/importTexts.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/dialog/FileDialog.h"
#include "host/dialogmgr/DialogScript.h"
#include "platform/rt_convert.h"
#include "platform/testing/rt_temp_dir.h"
#include "qvDialog/qvDialogTestResources.h"
#include "qvList/qvList.h"

using rt::testing::TempDir;
namespace T = importText;

namespace {

bool gLoggedIn = false;
FeatureTableServer gServer{};

class FileClose : public fileDictTest::BoxFixture {
 protected:
  void SetUp() override {
    BoxFixture::SetUp();
    dlgHost_setMode(1);
    gServer.loggedIn = [] { return gLoggedIn; };
    featureTableLoad_setServer(&gServer);
    gLoggedIn = true;
    gSettings.currentUser.ulPrivileges = USERPRIV_EditFeatureTables;
    FEATURE_MODEL_SETTINGS* m = featureModel_getSettings();
    m->loadedTree = featureTest::build("Roads\n  a\n  b!\n  c\n");
    m->loadedTables = ftm_createTableList();
    FeatureTableEntry e{};
    std::strcpy(e.name, "Roads");
    e.modifiedMark = 1;
    e.root = m->loadedTree;
    qvList_insertAfterMemberIndex(m->loadedTables, -1, 1, &e);
  }
  void TearDown() override {
    while (MSDialogP open = mdlDialog_find(FILEHOOKS_PreviewDialogId, nullptr)) mdlDialog_closeDialog(open);
    FEATURE_MODEL_SETTINGS* m = featureModel_getSettings();
    featureTable_destroyList(&m->loadedTree);
    qvList_destroy(&m->loadedTables);
    featureModel_resetSettingsForTests();
    file_setSavedTreeCopy(nullptr);
    fteDialog_setEditorState(false, nullptr, 0);
    featureTableLoad_setServer(nullptr);
    gSettings.currentUser.ulPrivileges = 0;
    mdlSystem_deleteCfgVar(T::kDictDirVariable);
    resources.reset();
    BoxFixture::TearDown();
  }
  bool modified() { return featureTable_areAnyModified(featureModel_getSettings()->loadedTables); }
  // The plug-in's dialogs with their hooks and the settings they bind to.
  void useDialogs() {
    resources = std::make_unique<qvtest::DialogResources>(QV_PLUGIN_RESOURCES);
    ASSERT_TRUE(resources->ok());
    ASSERT_EQ(mainHooks_publishHooks(), 0);
    ASSERT_EQ(mainSettings_publish(), 0);
  }
  std::unique_ptr<qvtest::DialogResources> resources;
  QVLIB_SYMBOLOGYFEATURE* tree() { return featureModel_getSettings()->loadedTree; }
  // The saved copy the editor takes: a root whose children copy the loaded tree.
  void saveCopy() {
    file_setSavedTreeCopy(feature_copyChainWithSiblings(tree()));
  }
  TempDir dir;
};

TEST_F(FileClose, NoTreeAsksNothing) {
  QVLIB_SYMBOLOGYFEATURE* loaded = tree();
  featureModel_getSettings()->loadedTree = nullptr;
  saveCopy();
  EXPECT_TRUE(file_fileClose(true));
  EXPECT_EQ(dlgHost_shownCount(), 0);
  EXPECT_EQ(file_getSavedTreeCopy(), nullptr);
  featureModel_getSettings()->loadedTree = loaded;
}

TEST_F(FileClose, WithoutEditPermissionDiscardsSilently) {
  gSettings.currentUser.ulPrivileges = 0;
  EXPECT_TRUE(file_fileClose(true));
  EXPECT_EQ(dlgHost_shownCount(), 0);
  EXPECT_FALSE(modified());
  // The flagged feature is gone, the others stay.
  EXPECT_EQ(fileDictTest::countNodes(tree()->firstChild), 2);
}

TEST_F(FileClose, AnswersToTheQuestion) {
  struct Case {
    const char* what;
    int answer;
    bool result;
    bool stillModified;
    int children;
  } cases[] = {
      {"Cancel keeps everything", ACTIONBUTTON_CANCEL, false, true, 3},
      // Not logged in to a store: the export fails and closing stops.
      {"Yes with a failing export", ACTIONBUTTON_YES, false, true, 3},
      {"No restores the copy", ACTIONBUTTON_NO, true, false, 2},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    saveCopy();
    // An edit after the copy: a new feature the No answer takes back.
    feature_deleteById(tree(), tree()->firstChild->id);
    QVLIB_SYMBOLOGYDIALOG o{};
    std::strcpy(o.name, "added");
    feature_addNewUnderFeature(tree(), &o, tree(), 0);
    feature_addNewUnderFeature(tree(), &o, tree(), 0);
    if (c.answer == ACTIONBUTTON_YES) gLoggedIn = false;
    dlgHost_pushAnswer(c.answer);
    EXPECT_EQ(file_fileClose(false), c.result);
    ASSERT_GE(dlgHost_shownCount(), 1);
    EXPECT_NE(box(0).find(u"Export changes to the Feature Tables:\n Roads"), std::u16string::npos);
    EXPECT_EQ(modified(), c.stillModified);
    if (c.answer == ACTIONBUTTON_NO) {
      // The tree as it was before editing, numbered from the top.
      ASSERT_TRUE(tree());
      EXPECT_STREQ(tree()->firstChild->options.name, "a");
      EXPECT_EQ(fileDictTest::countNodes(tree()->firstChild), 3);
      EXPECT_EQ(tree()->firstChild->id, 1);
      EXPECT_EQ(file_getSavedTreeCopy(), nullptr);
    } else {
      EXPECT_STREQ(tree()->firstChild->options.name, "b");
    }
  }
}

TEST_F(FileClose, SavingTheEditorsTable) {
  mdlSystem_defineCfgVar(T::kDictDirVariable, rt::fromUtf8(dir.path()).c_str(), ConfigurationVariableLevel::User);
  FeatureTableEntry* entry = static_cast<FeatureTableEntry*>(featureModel_getSettings()->loadedTables->next->data);
  fteDialog_setEditorState(true, entry, 0);
  EXPECT_EQ(cmd_quorvex_file_save(u""), 0);
  EXPECT_TRUE(std::filesystem::exists(dir / "Roads.dict"));
  EXPECT_FALSE(shown(fileDictText::kTableEmpty));

  // No table named by the editor: the first loaded table is the current one.
  fteDialog_setEditorState(true, nullptr, 0);
  const std::string other = dir / "Other.dict";
  EXPECT_EQ(cmd_quorvex_file_save(rt::fromUtf8(other).c_str()), 0);
  EXPECT_TRUE(std::filesystem::exists(other));
  EXPECT_FALSE(shown(fileDictText::kTableEmpty));

  // No table loaded at all: the error, nothing written.
  FEATURE_MODEL_SETTINGS* model = featureModel_getSettings();
  QVLIB_LINKEDLISTNODE* tables = model->loadedTables;
  model->loadedTables = nullptr;
  const std::string none = dir / "None.dict";
  EXPECT_EQ(cmd_quorvex_file_save(rt::fromUtf8(none).c_str()), 0);
  model->loadedTables = tables;
  EXPECT_FALSE(std::filesystem::exists(none));
  EXPECT_TRUE(shown(fileDictText::kTableEmpty));

  // A root name that is no file name is named in its own error; nothing is written.
  for (const char* unsafe : {"..", "Roads/Kerbs", "A:B"}) {
    std::strcpy(model->loadedTree->options.name, unsafe);
    const int shownBefore = dlgHost_shownCount();
    EXPECT_EQ(cmd_quorvex_file_save(u""), 0);
    ASSERT_EQ(dlgHost_shownCount(), shownBefore + 1) << unsafe;
    EXPECT_EQ(box(shownBefore), u"ERROR: '" + rt::fromUtf8(unsafe) + u"' can not be used as a file or folder name.");
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "A:B.dict"));
  EXPECT_FALSE(std::filesystem::exists(dir / "Roads"));

  // Not logged in: nothing at all.
  gLoggedIn = false;
  fteDialog_setEditorState(true, entry, 0);
  const std::string third = dir / "Third.dict";
  EXPECT_EQ(cmd_quorvex_file_save(rt::fromUtf8(third).c_str()), 0);
  EXPECT_FALSE(std::filesystem::exists(third));
}

TEST_F(FileClose, ExchangeSettingsFile) {
  auto& s = gSettings.dialog.importDialog;
  const auto saved = s;
  const std::string path = dir / "settings.xml";
  {
    std::ofstream out(path);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CSV_Import_Settings Separator=\"{Semi-colon}\" "
           "NumColumns=\"50\" TextQualifier=\"'\" RangesWildcardLevel=\"2\">\n";
    for (int i = 0; i < 45; ++i)
      out << "  <Column FieldTypes=\"" << (i % 43) << "\" ColumnWidths=\"" << (10 + i) << "\" ColumnIndex=\"" << i
          << "\"/>\n";
    out << "</CSV_Import_Settings>\n";
  }
  std::strcpy(s.cCommentSymbolsA, "//");
  s.iFieldTypesA[39] = -5;
  ASSERT_EQ(fileCSV_readSettingsFile(rt::fromUtf8(path).c_str()), 0);
  EXPECT_STREQ(s.cSeparatorA, "{Semi-colon}");
  EXPECT_STREQ(s.cTextQualifierA, "'");
  EXPECT_STREQ(s.cCommentSymbolsA, "//");  // missing: unchanged
  EXPECT_EQ(s.wildcardLevel, 2);
  EXPECT_EQ(s.iFieldTypesA[39], 39);
  EXPECT_EQ(s.iColWidthsA[39], 49);

  // Saved and loaded back: the same record.
  s.dNumColumns = 3;
  const auto written = s;
  const std::string again = dir / "again.xml";
  ASSERT_EQ(fileCSV_writeSettingsFile(rt::fromUtf8(again).c_str()), 0);
  s = saved;
  ASSERT_EQ(fileCSV_readSettingsFile(rt::fromUtf8(again).c_str()), 0);
  EXPECT_STREQ(s.cSeparatorA, written.cSeparatorA);
  EXPECT_EQ(s.dNumColumns, 3);
  EXPECT_EQ(s.iColWidthsA[2], written.iColWidthsA[2]);
  EXPECT_EQ(s.iFieldTypesA[3], saved.iFieldTypesA[3]);  // beyond the columns: untouched

  EXPECT_EQ(fileCSV_readSettingsFile(rt::fromUtf8(dir / "missing.xml").c_str()), 32768);
  s = saved;
}

// The import key-in guesses the demo's spreadsheet and shows it in the preview dialog, whose
// Import button reads it (the lines up to the title skipped) under the loaded table, marks the
// table modified and closes the dialog; the export key-in asks the column list and the export
// options (Cancel writes nothing) and writes the loaded tables with the settings.
TEST_F(FileClose, ImportAndExportKeyinsThroughTheirDialogs) {
  auto& s = gSettings.dialog.importDialog;
  const auto saved = s;
  useDialogs();
  featureTable_setModifiedAllTables(featureModel_getSettings()->loadedTables, false);
  s.dPreviewLines = 30;  // the preview keeps the fields of the columns its lines reach
  fileCSV_importKeyin(rt::fromUtf8(QV_DEMO_CSV).c_str());
  EXPECT_EQ(s.dSkipLines, 4);
  EXPECT_EQ(s.dNumColumns, 12);
  MSDialogP preview = mdlDialog_find(FILEHOOKS_PreviewDialogId, nullptr);
  ASSERT_NE(preview, nullptr);
  EXPECT_FALSE(modified()) << "nothing is read before Import";
  Utf8CP error = nullptr;
  static UInt64 pressed = 0;
  dialogMgr_setCommandSink([](UInt64 command, int, void*) { pressed = command; }, nullptr);
  ASSERT_EQ(dialogMgr_runScript(preview, "press pBtn 34051\n", &error), 0) << (error ? error : "");
  dialogMgr_setCommandSink(nullptr, nullptr);
  EXPECT_EQ(pressed, 0x030f080400000000ull);
  fileCSV_importFromDialog(u"");
  EXPECT_EQ(mdlDialog_find(FILEHOOKS_PreviewDialogId, nullptr), nullptr);
  EXPECT_TRUE(modified());
  QVLIB_SYMBOLOGYFEATURE* roads = tree()->firstChild;
  while (roads && std::strcmp(roads->options.name, "Roads") != 0) roads = roads->next;
  ASSERT_TRUE(roads);
  ASSERT_TRUE(roads->firstChild);
  EXPECT_STREQ(roads->firstChild->options.name, "Road Edge");
  EXPECT_STREQ(roads->firstChild->options.symbology.levelName, "Road-Edge");
  // Without the dialog there is nothing to import.
  const int imported = fileDictTest::countNodes(tree());
  fileCSV_importFromDialog(u"");
  EXPECT_EQ(fileDictTest::countNodes(tree()), imported);

  const std::string out = dir / "export.csv";
  gSettings.dialog.exportDialog.iOpenFile = 0;
  ASSERT_EQ(dialogMgr_loadScript("dialog 110\nok\ndialog 114\ncancel\n", &error), 0);
  fileCSV_exportKeyin(rt::fromUtf8(out).c_str());
  EXPECT_FALSE(std::filesystem::exists(out));
  ASSERT_EQ(dialogMgr_loadScript("dialog 110\nok\ndialog 114\nok\n", &error), 0);
  fileCSV_exportKeyin(rt::fromUtf8(out).c_str());
  EXPECT_EQ(dlgHost_unansweredCount(), 0);
  gSettings.dialog.exportDialog.iOpenFile = 1;
  std::ifstream in(out);
  std::string title, first;
  std::getline(in, title);
  EXPECT_EQ(title, "Feature Name,Description,Feature Type,Level,Colour,Weight,Line Style,Cell Name,Text Style,"
                   "Text Font,Dimension Style,Key-in,");
  // Not allowed to edit: nothing is imported.
  gSettings.currentUser.ulPrivileges = 0;
  const int before = fileDictTest::countNodes(tree());
  fileCSV_importKeyin(rt::fromUtf8(QV_DEMO_CSV).c_str());
  EXPECT_EQ(fileDictTest::countNodes(tree()), before);
  s = saved;
}

// Loading a settings file while the preview is open starts the preview again on its file with
// the loaded settings, without guessing.
TEST_F(FileClose, LoadingSettingsRestartsAnOpenPreview) {
  auto& s = gSettings.dialog.importDialog;
  const auto saved = s;
  useDialogs();
  s.dPreviewLines = 30;
  fileCSV_importKeyin(rt::fromUtf8(QV_DEMO_CSV).c_str());
  ASSERT_NE(mdlDialog_find(FILEHOOKS_PreviewDialogId, nullptr), nullptr);
  const std::string path = dir / "two.xml";
  s.dNumColumns = 2;
  ASSERT_EQ(fileCSV_writeSettingsFile(rt::fromUtf8(path).c_str()), 0);
  s.dNumColumns = 12;
  fileCSV_loadSettings(rt::fromUtf8(path).c_str());
  MSDialogP preview = mdlDialog_find(FILEHOOKS_PreviewDialogId, nullptr);
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(s.dNumColumns, 2) << "not guessed again";
  RawItemHdr* list = mdlDialog_itemGetByTypeAndId(preview, RTYPE_ListBox, FILEHOOKS_PreviewListId, 0)->rawItemP;
  EXPECT_EQ(mdlListModel_getColumnCount(mdlDialog_listBoxGetListModelP(list)), 2);
  s = saved;
}

// A ".prn" file is read as fixed width with tabs skipped and no qualifier.
TEST_F(FileClose, PrintFilePresets) {
  auto& s = gSettings.dialog.importDialog;
  const auto saved = s;
  const std::string path = dir / "table.prn";
  {
    std::ofstream out(path);
    out << "Road        ROAD    3\nKerb\tline  KERB    12\n";
  }
  fileCSV_importKeyin(rt::fromUtf8(path).c_str());
  EXPECT_STREQ(s.cSeparatorA, "{Fixed Width}");
  EXPECT_STREQ(s.cSkipCharsA, "\t");
  EXPECT_STREQ(s.cTextQualifierA, "{none}");
  s = saved;
}

// The importer key-in: refused without the right to edit, the file named on the key-in read under
// the selection and remembered, the table marked modified only when the reader succeeds.
TEST_F(FileClose, ImporterKeyinPattern) {
  struct Read {
    int calls = 0;
    int status = 0;
    std::u16string path;
    int target = -1;
  } read;
  FileImporterKeyin importer{u"*.ctl,Control files [*.ctl]", u"Import", 0, nullptr,
                             [](WCharCP path, int target, void* context) {
                               Read* r = static_cast<Read*>(context);
                               ++r->calls;
                               r->path = path;
                               r->target = target;
                               return r->status;
                             },
                             &read};
  const std::string file = dir / "rules.ctl";
  std::ofstream(file) << "x\n";
  featureTable_setModifiedAllTables(featureModel_getSettings()->loadedTables, false);

  gSettings.currentUser.ulPrivileges = 0;
  EXPECT_EQ(file_runImporterKeyin(rt::fromUtf8(file).c_str(), &importer), 32768);
  EXPECT_EQ(read.calls, 0);
  gSettings.currentUser.ulPrivileges = USERPRIV_EditFeatureTables;

  read.status = 32768;
  EXPECT_EQ(file_runImporterKeyin(rt::fromUtf8(" " + file + " ").c_str(), &importer), 32768);
  EXPECT_EQ(read.calls, 1);
  EXPECT_FALSE(modified());

  read.status = 0;
  EXPECT_EQ(file_runImporterKeyin(rt::fromUtf8(file).c_str(), &importer), 0);
  EXPECT_EQ(read.target, 0);
  EXPECT_EQ(rt::toUtf8(read.path).find("rules.ctl") != std::string::npos, true);
  EXPECT_EQ(std::u16string(fileCSV_getLastImportedFile()), read.path);
  EXPECT_TRUE(modified());
}

// The kind of file request the delimited-text key-ins ask, the folder an importer's picker starts
// in, and the file an argument names: found by the file finder (along the importer's search path)
// it is read without asking; otherwise the picker asks.
TEST_F(FileClose, PickersAskTheirKindInTheirFolder) {
  auto lastRequest = [] {
    DlgHostFileRequest r{};
    EXPECT_TRUE(dlgHost_getFileRequest(dlgHost_fileRequestCount() - 1, &r));
    return r;
  };
  const std::string missing = dir / "missing.file";
  struct KeyinCase {
    void (*keyin)(WCharCP);
    WCharCP argument;  // null: the missing file
    int kind;
    const char16_t* title;
  };
  const KeyinCase keyins[] = {
      {fileCSV_importKeyin, nullptr, DLGHOST_FILE_OPEN, T::kImportTitle},
      {fileCSV_loadSettings, nullptr, DLGHOST_FILE_OPEN, T::kLoadSettingsTitle},
      {fileCSV_saveSettings, u"", DLGHOST_FILE_SAVE, T::kSaveSettingsTitle},
      {fileCSV_exportKeyin, u"", DLGHOST_FILE_SAVE, T::kExportTitle},
  };
  for (KeyinCase const& c : keyins) {
    SCOPED_TRACE(rt::toUtf8(c.title));
    dlgHost_pushFileAnswer(nullptr);
    c.keyin(c.argument ? c.argument : rt::fromUtf8(missing).c_str());
    ASSERT_EQ(dlgHost_pendingFileAnswerCount(), 0);
    EXPECT_EQ(lastRequest().kind, c.kind);
    EXPECT_EQ(std::u16string(lastRequest().title), c.title);
  }

  int reads = 0;
  FileImporterKeyin importer{u"*.ctl,Control files [*.ctl]", u"Import", 0, nullptr,
                             [](WCharCP, int, void* context) { return ++*static_cast<int*>(context), 0; }, &reads};
  std::filesystem::create_directories(dir / "rules");
  std::ofstream(dir / "rules/one.ctl") << "x\n";
  const std::u16string folder = rt::fromUtf8(dir / "rules");
  mdlSystem_defineCfgVar(u"QV_TEST_RULES", (folder + u"/").c_str(), ConfigurationVariableLevel::User);
  // A variable, a folder, a list of folders.
  for (std::u16string const& searchPath : {std::u16string(u"QV_TEST_RULES"), folder, u"  " + folder + u"/ ;/elsewhere/"}) {
    SCOPED_TRACE(rt::toUtf8(searchPath));
    importer.searchPath = searchPath.c_str();
    reads = 0;
    EXPECT_EQ(file_runImporterKeyin(u"one.ctl", &importer), 0);
    EXPECT_EQ(reads, 1) << "found along the search path";
    const int asked = dlgHost_fileRequestCount();
    dlgHost_pushFileAnswer(nullptr);
    EXPECT_NE(file_runImporterKeyin(u"two.ctl", &importer), 0);
    ASSERT_EQ(dlgHost_fileRequestCount(), asked + 1);
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(lastRequest().kind, DLGHOST_FILE_OPEN);
    EXPECT_EQ(std::u16string(lastRequest().folder), folder + u"/");
  }
  mdlSystem_deleteCfgVar(u"QV_TEST_RULES");
  EXPECT_EQ(dlgHost_unansweredFileRequestCount(), 0);
}

}  // namespace
