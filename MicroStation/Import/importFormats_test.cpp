// The importers of other products' files on one small fixture per format (the feature tree each
// gives), and the refusal of damaged files: a message naming the file and the line or offset,
// and nothing imported.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/mainTables.h"
#include "MicroStation/Common/userProfile.h"
#include "MicroStation/FTE/fteDialog.h"
#include "MicroStation/File/ftm.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Features/tree/featureTestTree.h"
#include "MicroStation/File/featureTableLoad.h"
#include "MicroStation/File/fileDict.h"
#include "MicroStation/File/fileDictTestSupport.h"
#include "MicroStation/Import/fileCSV.h"
#include "MicroStation/Import/importDialogs.h"
#include "MicroStation/Import/importFormats.h"
#include "MicroStation/Import/importTexts.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/dgn/DgnFile.h"
#include "host/dialog/FileDialog.h"
#include "host/dgn/mdlElementTemplate.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/dialogmgr/DialogScript.h"
#include "host/testing/DgnFixture.h"
#include "platform/rt_convert.h"
#include "platform/rt_copy.h"
#include "platform/testing/rt_temp_dir.h"
#include "qvDB/qvDBWin.h"
#include "qvDialog/qvDialogTestResources.h"
#include "qvList/qvList.h"

using rt::testing::TempDir;
namespace T = importText;

namespace {

// Both macros are string literals that the build has to define, each a directory without a
// trailing slash. The seeds lie one directory deeper, one per importer, so names look like
// "fuzz_importcontrol/roads.ctl". The expected trees below spell out the contents of these files,
// so changing a seed or fixture means changing its test.
std::string seed(std::string const& name) { return std::string(QV_IMPORT_SEEDS) + "/" + name; }
std::string fixture(std::string const& name) { return std::string(QV_IMPORT_FIXTURES) + "/" + name; }

// Binary mode keeps carriage returns and NUL bytes as they are, which matters for the legacy
// dictionary, where byte offsets count. A file that cannot be opened gives an empty string and no
// failure here.
std::string readBytes(std::string const& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Read at the time of the call by the lambda that SetUp puts in gServer. A lambda without captures
// can reach it because it is a global.
bool gLoggedIn = true;
// Has static storage because its address is handed to the table loader in SetUp and stays
// registered until TearDown passes null.
FeatureTableServer gServer{};

// The n-th child (from 0) of a record.
QVLIB_SYMBOLOGYFEATURE* child(QVLIB_SYMBOLOGYFEATURE* r, int n) {
  // A null record or one without children gives null, so calls can be nested: child(child(tree(),
  // 0), 1) is null when the outer group is missing.
  r = r ? r->firstChild : nullptr;
  while (r && n--) r = r->next;
  // Null as well when n is past the last child, since the walk stops at the end of the sibling
  // list.
  return r;
}
// Counts direct children and not deeper descendants. Null counts as 0. The parameter itself
// becomes the cursor of the loop.
int children(QVLIB_SYMBOLOGYFEATURE* r) {
  int n = 0;
  for (r = r ? r->firstChild : nullptr; r; r = r->next) ++n;
  return n;
}
// The tree below a record as one line a record: indentation, name, "/" for a group, ":" type.
std::string shape(QVLIB_SYMBOLOGYFEATURE* r, int depth = 0) {
  // The record passed in is not printed, only what hangs below it, so an imported table compares
  // without its "Dest" root. It must not be null, unlike in child() and children().
  std::string out;
  for (QVLIB_SYMBOLOGYFEATURE* c = r->firstChild; c; c = c->next) {
    // Two spaces for each level: a feature "Edge" of type 1 inside a top-level group comes out as
    // "  [Edge]:1". A nameless record prints as "[]".
    out += std::string(2 * depth, ' ') + "[" + c->options.name + "]";
    if (feature_isGroup(c)) out += "/";
    else out += ":" + std::to_string(c->options.featureType);
    // Called for groups and features alike; a record without children adds an empty string, so an
    // empty group is just its own line, like "[Inside]/".
    out += "\n" + shape(c, depth + 1);
  }
  return out;
}

// Gives each test one loaded table, "Dest", with an empty tree, a logged-in server and a user
// allowed to edit feature tables. The importers work on global settings, so whatever SetUp or a
// test changes there has to be put back in TearDown or by the test itself, or the next test starts
// from it.
class ImportFormats : public fileDictTest::BoxFixture {
 protected:
  void SetUp() override {
    BoxFixture::SetUp();
    // Tests that call dlgHost_reset between their cases set this mode again right after it.
    dlgHost_setMode(1);
    gServer.loggedIn = [] { return gLoggedIn; };
    featureTableLoad_setServer(&gServer);
    // Replaces the whole privilege mask, so this is the one right the user has.
    // KeyinsNeedEditPermission takes it away again to see the refusal.
    gSettings.currentUser.ulPrivileges = USERPRIV_EditFeatureTables;
    FEATURE_MODEL_SETTINGS* m = featureModel_getSettings();
    // One root record without children: children(tree()) is 0 until something is imported.
    m->loadedTree = featureTest::build("Dest\n");
    m->loadedTables = ftm_createTableList();
    FeatureTableEntry e{};
    std::strcpy(e.name, "Dest");
    // The table entry and loadedTree point at the same root. A test that replaces the tree has to
    // change both, as DatabaseTableRows does; otherwise the entry is left pointing at a destroyed
    // tree.
    e.root = m->loadedTree;
    qvList_insertAfterMemberIndex(m->loadedTables, -1, 1, &e);
    // Several importers write their column map, skip characters or column widths into these global
    // settings, so the state before the test is kept for TearDown.
    saved = gSettings.dialog.importDialog;
  }
  void TearDown() override {
    gSettings.dialog.importDialog = saved;
    FEATURE_MODEL_SETTINGS* m = featureModel_getSettings();
    // The tree is destroyed through loadedTree and the list after it, both while the settings
    // still hold the pointers; the reset of the settings has to come last of the three.
    featureTable_destroyList(&m->loadedTree);
    qvList_destroy(&m->loadedTables);
    featureModel_resetSettingsForTests();
    featureTableLoad_setServer(nullptr);
    gSettings.currentUser.ulPrivileges = 0;
    // Released here because the members of the fixture would otherwise live until its destructor,
    // which runs after the base class has been torn down.
    resources.reset();
    BoxFixture::TearDown();
  }
  // Looks the root up anew on each call, so it follows a test that puts another tree into the
  // settings.
  QVLIB_SYMBOLOGYFEATURE* tree() { return featureModel_getSettings()->loadedTree; }
  // Asks the table list and not the tree: it tells whether an importer marked a loaded table as
  // changed, which is a separate step from adding records.
  bool modified() { return featureTable_areAnyModified(featureModel_getSettings()->loadedTables); }
  // Needed before anything that opens a dialog answered by a script. The resources are loaded
  // before the hooks and settings dialogs are published. A failing ASSERT leaves just this
  // function, not the test that called it.
  void useDialogs() {
    resources = std::make_unique<qvtest::DialogResources>(QV_PLUGIN_RESOURCES);
    ASSERT_TRUE(resources->ok());
    ASSERT_EQ(mainHooks_publishHooks(), 0);
    ASSERT_EQ(mainSettings_publish(), 0);
  }
  // Returns a temporary: path(x).c_str() is good as an argument within one call, but a pointer
  // kept beyond that statement would dangle. Tests that use the path again keep the string in a
  // variable.
  std::u16string path(std::string const& p) { return rt::fromUtf8(p); }
  // The stream is a temporary, so it is flushed and closed at the end of its statement and the
  // importer sees the complete file. Binary mode and the string's own length let NUL bytes and
  // bare line feeds through unchanged.
  std::string write(std::string const& name, std::string const& bytes) {
    const std::string p = dir / name;
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }
  TempDir dir;
  // Null until useDialogs is called; tests without dialogs do without it.
  std::unique_ptr<qvtest::DialogResources> resources;
  decltype(gSettings.dialog.importDialog) saved;
};

TEST_F(ImportFormats, EnforcerControlFile) {
  // The call's result is not looked at; the table mark and the tree show what was read.
  fControl_readControlFile(&gSettings, path(seed("fuzz_importcontrol/roads.ctl")).c_str());
  EXPECT_TRUE(modified());
  // "Inside" is a group without any features and the fifth record under "Roads" has no name: both
  // are kept rather than dropped.
  EXPECT_EQ(shape(tree()),
            "[Roads]/\n"
            "  [Road Edge]:1\n"
            "  [*Kerb]:1\n"
            "  [Label Text]:3\n"
            "  [Note]:1\n"
            "  []:5\n"
            "[Inside]/\n"
            "[NoColon]:1\n");
  QVLIB_SYMBOLOGYFEATURE* roads = child(tree(), 0);
  // A reference into the record, valid as long as the record stays in the tree.
  QVLIB_SYMBOLOGYDIALOG const& edge = child(roads, 0)->options;
  EXPECT_TRUE(edge.switches.levelOn) << "u=12 after other text";
  EXPECT_STREQ(edge.symbology.levelName, "12");
  EXPECT_TRUE(edge.switches.colourOn);
  EXPECT_EQ(edge.symbology.colour, 3);
  EXPECT_EQ(edge.symbology.weight, 1);
  EXPECT_STREQ(edge.symbology.lineStyle, "3");
  // Clear here and set on the next record: the pair shows that the flag depends on the star in
  // front of the name.
  EXPECT_EQ(child(roads, 0)->flags & FEATURE_FLAG_HiddenAlt, 0u);

  QVLIB_SYMBOLOGYFEATURE* kerb = child(roads, 1);
  EXPECT_FALSE(kerb->options.switches.colourOn) << "a wildcard leaves the test off";
  EXPECT_TRUE(kerb->options.switches.styleOn);
  EXPECT_STREQ(kerb->options.symbology.lineStyle, "8") << "8 is a style name";
  EXPECT_NE(kerb->flags & FEATURE_FLAG_HiddenAlt, 0u) << "a name starting with *";

  QVLIB_SYMBOLOGYDIALOG const& label = child(roads, 2)->options;
  EXPECT_TRUE(label.switches.fontOn) << "65335 is below the bound";
  EXPECT_NE(std::string(label.keyinScript).find("place dialogtext above"), std::string::npos) << label.keyinScript;
  // The array is indexed by element type number, so entry 17 belongs to the same type that
  // symbology.elementType names on the next line.
  EXPECT_TRUE(label.switches.allowedElementTypes[17]);
  EXPECT_EQ(label.symbology.elementType, 17);
  EXPECT_DOUBLE_EQ(label.symbology.textHeight, 2.5);
  EXPECT_DOUBLE_EQ(label.symbology.textWidth, 2);
  EXPECT_TRUE(label.switches.angleZOn);
  EXPECT_DOUBLE_EQ(label.symbology.zAngle, 45);
  EXPECT_FALSE(child(roads, 3)->options.switches.fontOn) << "65336 is ignored";

  // Third at the top level, after the groups "Roads" and "Inside". A rule without a colon still
  // gets its name and its level.
  QVLIB_SYMBOLOGYFEATURE* noColon = child(tree(), 2);
  EXPECT_EQ(noColon->flags & FEATURE_FLAG_HiddenAlt, 0u);
  EXPECT_STREQ(noColon->options.symbology.levelName, "7");
}

// The element-type column: the type, the placement command of the script and the accepted types.
TEST_F(ImportFormats, EnforcerElementTypes) {
  struct Case {
    // Put into the type column of the one-line control file built in the loop.
    const char* column;
    int type;
    // An empty string is found in any script, so the "6" and "+3" cases check the feature type and
    // the element types but nothing about the script.
    const char* script;  // in the script
    bool defaultsKept;   // a "+" keeps the type's default element types
    // Left null, the check is skipped. The note and label-line cases set it to show that their
    // command was not turned into the dimcreate form that a plain "33" gets.
    const char* absent = nullptr;  // not in the script
  } cases[] = {
      {"2P", FEATURE_TYPE_Cell, "place cell relative", false},
      {"17F", FEATURE_TYPE_Text, "place dialogtext fitted", false},
      {"17X", FEATURE_TYPE_Text, "place dialogtext origin", false},
      // The note and label-line commands stay as written; the plain dimension command takes
      // the feature model's own form.
      {"33T", FEATURE_TYPE_Dimension, "place note", false, "dimcreate"},
      {"33LL", FEATURE_TYPE_Dimension, "label line", false, "dimcreate"},
      {"33", FEATURE_TYPE_Dimension, "dimcreate element", false},
      {"6", FEATURE_TYPE_Shape, "", false},
      {"+3", FEATURE_TYPE_Linear, "", true},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.column);
    // A new builder for each case, so child 0 is the rule just parsed and not one from the case
    // before.
    importReader::Builder builder(u"t");
    // The commas leave the columns between the first one and the type empty, so the type column
    // alone decides the result. The text after the colon is the feature's name.
    const std::string line = std::string("R,,,,,,,,,,") + c.column + ":Rule\n";
    // The parse functions return something that tests false on success, while the readers called
    // on files return 0 for success and 32768 for refusal. The two must not be checked the same
    // way.
    ASSERT_FALSE(importFormats::parseControl(line, builder));
    QVLIB_SYMBOLOGYFEATURE* r = child(builder.root(), 0);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->options.featureType, c.type);
    EXPECT_NE(std::string(r->options.keyinScript).find(c.script), std::string::npos) << r->options.keyinScript;
    if (c.absent) {
      EXPECT_EQ(std::string(r->options.keyinScript).find(c.absent), std::string::npos) << r->options.keyinScript;
    }
    // Counts the accepted element types. A column without "+" may accept one at most, and "+3" has
    // to leave more than one on, because the linear type's defaults stay beside the named type.
    int accepted = 0;
    for (int32_t on : r->options.switches.allowedElementTypes) accepted += on != 0;
    EXPECT_EQ(accepted > 1, c.defaultsKept) << accepted;
  }
}

TEST_F(ImportFormats, BarMenu) {
  // Kept in a variable because the warning checked at the end quotes the full path.
  const std::u16string file = path(seed("fuzz_importbarmenu/drawing.mdf"));
  ASSERT_EQ(fBarMenu_parseTextFile(tree(), file.c_str()), 0);
  // The submenu "Text" becomes a group inside "Drawing", and the separator comes out as a record
  // named with a single space.
  EXPECT_EQ(shape(tree()),
            "[Drawing]/\n"
            "  [Line]:1\n"
            "  [Circle]:2\n"
            "  [ ]:5\n"
            "  [Text]/\n"
            "    [Note]:7\n"
            "[Top]:1\n");
  EXPECT_NE(std::string(child(child(tree(), 0), 0)->options.keyinScript).find("place line"), std::string::npos);
  // A missing command is a warning and no damage: the call above returned 0 and the rest of the
  // menu was imported.
  EXPECT_TRUE(shown(u"WARNING: Missing command found at line 12 in file:\n '" + file + u"'"));
}

TEST_F(ImportFormats, SiteMenu) {
  ASSERT_EQ(fSiteMenu_parseTextFile(tree(), path(seed("fuzz_importsitemenu/site.lst")).c_str()), 0);
  // The outermost group takes its name from the file, site.lst without its extension. The record
  // without a name is kept inside "Roads".
  EXPECT_EQ(shape(tree()),
            "[site]/\n"
            "  [Roads]/\n"
            "    [Road Line]:1\n"
            "    []:1\n"
            "  [Kerbs]/\n"
            "    [Kerb]:1\n");
  QVLIB_SYMBOLOGYFEATURE* file = child(tree(), 0);
  EXPECT_STREQ(file->options.description, "site");
  EXPECT_NE(std::string(child(child(file, 0), 0)->options.keyinScript).find("place line"), std::string::npos)
      << "key-ins are lower-cased";
}

TEST_F(ImportFormats, LegacyDictionary) {
  ASSERT_EQ(fDCT_readOldDictionary(&gSettings, path(seed("fuzz_importdct/legacy.dct")).c_str()), 0);
  EXPECT_TRUE(modified());
  ASSERT_EQ(children(tree()), 2) << "the record not in use is skipped";
  QVLIB_SYMBOLOGYDIALOG const& text = child(tree(), 0)->options;
  EXPECT_STREQ(text.name, "Road Text");
  EXPECT_EQ(text.featureType, FEATURE_TYPE_Text);
  // Joined in one expectation, so a failure does not tell which of the three switches is off.
  EXPECT_TRUE(text.switches.fontOn && text.switches.textHeightOn && text.switches.textWidthOn);
  EXPECT_EQ(text.symbology.textJustification, 7);
  EXPECT_DOUBLE_EQ(text.symbology.textHeight, 2.5);
  EXPECT_EQ(text.symbology.colour, 2);
  EXPECT_STREQ(text.symbology.lineStyle, "0");
  EXPECT_EQ(text.symbology.fillColour, -1);
  QVLIB_SYMBOLOGYDIALOG const& cell = child(tree(), 1)->options;
  EXPECT_EQ(cell.featureType, FEATURE_TYPE_Cell);
  EXPECT_TRUE(cell.switches.cellNameOn);
  EXPECT_STREQ(cell.symbology.cellName, "MH");
}

TEST_F(ImportFormats, JCheckRuleFile) {
  // A reference to the global settings, so the loop below sees what the reader itself stored
  // there: the test sets no column map beforehand.
  auto& s = gSettings.dialog.importDialog;
  ASSERT_EQ(fileJCheck_readRGLFile(&gSettings, path(fixture("roads.rgl")).c_str()), 0);
  // The rule file's columns are fixed, so the reader has to leave the whole map equal to the
  // constant table, unused columns included.
  for (int i = 0; i < T::kRglColumns; ++i) EXPECT_EQ(s.iFieldTypesA[i], T::kRglFields[i]) << i;
  EXPECT_STREQ(s.cSkipCharsA, "*");
  ASSERT_EQ(children(tree()), 2) << shape(tree());
  QVLIB_SYMBOLOGYDIALOG const& text = child(tree(), 0)->options;
  EXPECT_STREQ(text.name, "Road Text");
  EXPECT_EQ(text.featureType, FEATURE_TYPE_Text);
  EXPECT_STREQ(text.symbology.levelName, "ROADS");
  EXPECT_EQ(text.symbology.colour, 3);
  EXPECT_EQ(text.symbology.weight, 1);
  EXPECT_STREQ(text.symbology.lineStyle, "0");
  EXPECT_EQ(text.symbology.textJustification, 0);
  EXPECT_STREQ(text.symbology.fontName, "Arial");
  // The effect of the skip character checked above: stars around or inside the fixture's level
  // name are gone from the feature.
  EXPECT_STREQ(child(tree(), 1)->options.symbology.levelName, "KERB") << "the stars are removed";
}

TEST_F(ImportFormats, GdmRules) {
  // Zeroed so that a column the header reader does not fill cannot pass for a mapped one by
  // chance.
  int fields[FILECSV_MAX_COLUMNS] = {};
  char separator[256] = {};
  const std::u16string header = path(seed("fuzz_importgdm/roads.hdr"));
  // The result is the number of columns mapped, not a status, so 3 is success here.
  ASSERT_EQ(fGDMAscii_readHeaderFile(header.c_str(), fields, separator), 3) << "\"level\" takes no column";
  EXPECT_STREQ(separator, ";");
  EXPECT_EQ(fields[0], FILECSV_F_Name);
  EXPECT_EQ(fields[1], FILECSV_F_Level);
  EXPECT_EQ(fields[2], FILECSV_F_Colour);

  useDialogs();
  auto& s = gSettings.dialog.importDialog;
  // The header file read above is handed to the import as its sister file, together with the
  // column count it gave.
  s.iHaveSisterFile = 1;
  s.dNumColumns = 3;
  rt::setText(s.cSisterFileA, rt::toUtf8(header.c_str()).c_str());
  Utf8CP error = nullptr;
  // The script has to be loaded before the import starts, because the import opens dialog 113 and
  // waits for its answer inside the call.
  ASSERT_EQ(dialogMgr_loadScript("dialog 113\nok\n", &error), 0);
  ASSERT_EQ(fGDMAscii_readGDMAsciiFile(&gSettings, path(fixture("gdm-rules.txt")).c_str()), 0);
  ASSERT_EQ(children(tree()), 2);
  EXPECT_STREQ(child(tree(), 0)->options.name, "Road Edge");
  EXPECT_STREQ(child(tree(), 0)->options.symbology.levelName, "ROADS");
  EXPECT_EQ(child(tree(), 1)->options.symbology.colour, 4);
  // Cancel reads nothing.
  ASSERT_EQ(dialogMgr_loadScript("dialog 113\ncancel\n", &error), 0);
  // The same file as in the confirmed run. The count stays at 2, so cancelling neither adds the
  // rows a second time nor takes away the earlier ones.
  EXPECT_EQ(fGDMAscii_readGDMAsciiFile(&gSettings, path(fixture("gdm-rules.txt")).c_str()), 32768);
  EXPECT_EQ(children(tree()), 2);
}

TEST_F(ImportFormats, GeopakManagerFile) {
  importReader::Builder builder(u"g");
  // Parsed from memory into a builder's temporary tree, so the loaded table plays no part here.
  // The empty braces leave the options at their defaults.
  ASSERT_FALSE(importFormats::parseGeopak(readBytes(seed("fuzz_importgeopak/drainage.txt")), builder, {}));
  // The label record stands first and outside the headings, which become the groups. That is why
  // the groups below are children 1 and 2 and not 0 and 1.
  EXPECT_EQ(shape(builder.root()),
            "[GEOPAK Label]:0\n"
            "[Drainage]/\n"
            "  [Manhole - Storm]:0\n"
            "  [Pipe]:1\n"
            "[Roads]/\n"
            "  [Edge]:1\n");
  QVLIB_SYMBOLOGYFEATURE* label = child(builder.root(), 0);
  EXPECT_NE(label->flags & FEATURE_FLAG_HiddenByUser, 0u);
  EXPECT_STREQ(label->options.symbology.cellName, "GPKLBL");
  QVLIB_SYMBOLOGYDIALOG const& manhole = child(child(builder.root(), 1), 0)->options;
  EXPECT_STREQ(manhole.symbology.cellName, "MH");
  EXPECT_DOUBLE_EQ(manhole.symbology.scale.x, 2);
  EXPECT_DOUBLE_EQ(manhole.symbology.scale.z, 2);
  EXPECT_TRUE(manhole.switches.scaleYOn);
  QVLIB_SYMBOLOGYDIALOG const& pipe = child(child(builder.root(), 1), 1)->options;
  EXPECT_STREQ(pipe.symbology.levelName, "DRAIN");
  EXPECT_TRUE(pipe.switches.attributeOn && pipe.switches.attributeDataOn);
  // Just these first eight bytes are compared. The two characters at the end take two bytes each,
  // the low byte first.
  const uint8_t data[] = {0x00, 0x00, 0x01, 0x00, 'A', 0, 'B', 0};
  EXPECT_EQ(std::memcmp(pipe.symbology.attributeData, data, sizeof data), 0);
  // 2 characters and 2 make 4, and the next multiple of 28 is 28. A text of up to 26 characters
  // would give the same length.
  EXPECT_EQ(pipe.symbology.attributeLength, 28) << "2 characters and 2 grown to a multiple of 28";
  QVLIB_SYMBOLOGYDIALOG const& edge = child(child(builder.root(), 2), 0)->options;
  EXPECT_STREQ(edge.symbology.levelName, "EDGE");
  EXPECT_TRUE(edge.switches.colourOn && edge.switches.weightOn);
  EXPECT_EQ(edge.symbology.colour, 4);
  EXPECT_EQ(edge.symbology.weight, 1);

  // Command features when asked; no heading gives only the label.
  importReader::Builder commands(u"c");
  // The second option asks for command features: "Lone" becomes type 4. It stands at the top level
  // beside the label, since no group was opened.
  ASSERT_FALSE(importFormats::parseGeopak("1:Item = Lone\n", commands, {false, true}));
  EXPECT_EQ(shape(commands.root()), "[GEOPAK Label]:0\n[Lone]:4\n");
  importReader::Builder none(u"n");
  // A level with no item before it belongs to no feature and is dropped without an error, so the
  // label is the one record left.
  ASSERT_FALSE(importFormats::parseGeopak("Level = X\n", none, {}));
  EXPECT_EQ(children(none.root()), 1);
}

// A damaged file of each reader: refused with its line or offset, nothing added, the table left
// unmarked.
TEST_F(ImportFormats, DamagedFilesImportNothing) {
  std::string dct = readBytes(seed("fuzz_importdct/legacy.dct"));
  std::string outside = dct;
  // The message is expected to give offset 16, the place of the bad value itself, and not the
  // place the value points to.
  outside[16] = char(0xF0);  // section 3 starts far beyond the end
  struct Case {
    const char* what;
    const char* name;
    // A string and not a literal pointer, because the site menu case has a NUL as the first byte
    // of its second line. Its length, 14, is passed along; without it the text would end after the
    // first line and the file would not be damaged at all.
    std::string bytes;
    // A plain function pointer, so the lambdas cannot capture the fixture. They reach the tree
    // through featureModel_getSettings instead of tree().
    int (*read)(WCharCP path);
    std::u16string where;
  } cases[] = {
      {"control file", "bad.ctl", std::string("Edge,1\nKerb,2\x01\n", 14),
       [](WCharCP p) { return fControl_readControlFile(&gSettings, p), 0; }, u"at line 2"},
      {"bar menu", "bad.mdf", "Menu\n\"Line, place line\n", [](WCharCP p) { return fBarMenu_parseTextFile(featureModel_getSettings()->loadedTree, p); },
       u"at line 2 (unterminated double quote)"},
      {"site menu", "bad.lst", std::string("a|b|c|d|e\n\0|x\n", 14),
       [](WCharCP p) { return fSiteMenu_parseTextFile(featureModel_getSettings()->loadedTree, p); }, u"at line 2"},
      {"geopak", "bad.txt", "1:Roads\n2 Item = Edge\n", [](WCharCP p) {
         // The Geopak reader puts a question about its options before it reads, so its answer is
         // loaded right before the call. Without it the refusal would not be reached through the
         // confirmed dialog.
         Utf8CP error = nullptr;
         dialogMgr_loadScript("dialog 59001\npress pBtn 60000\n", &error);
         return fGeopak_parseTextFile(featureModel_getSettings()->loadedTree, p);
       },
       u"at line 2 (heading"},
      {"rule file", "bad.rgl", std::string("a\nb\nROADS,T,3\x02\n"), [](WCharCP p) { return fileJCheck_readRGLFile(&gSettings, p); },
       u"at line 3"},
      {"dct section", "outside.dct", outside, [](WCharCP p) { return fDCT_readOldDictionary(&gSettings, p); },
       u"at offset 16"},
  };
  useDialogs();  // the Geopak options question
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts the host afresh for each case, so that a message from the case before cannot satisfy
    // the check and box(0) belongs to this file.
    dlgHost_reset();
    dlgHost_setMode(1);
    // Cleared before each read, so the check of modified() below speaks for this reader alone.
    featureTable_setModifiedAllTables(featureModel_getSettings()->loadedTables, false);
    const std::u16string file = path(write(c.name, c.bytes));
    // The status is not compared: the control file case gives 0 whatever happens. An untouched
    // tree, an unmarked table and the message are what count for all the readers.
    c.read(file.c_str());
    EXPECT_EQ(children(tree()), 0) << shape(tree());
    EXPECT_FALSE(modified());
    EXPECT_TRUE(shown(u"ERROR: '" + file + u"' is damaged " + c.where)) << rt::toUtf8(box(0));
  }
}

TEST_F(ImportFormats, LegacyDictionarySizeMustMatch) {
  const std::string good = readBytes(seed("fuzz_importdct/legacy.dct"));
  // One byte too many, one too few, and ten bytes in all, which ends before the section offset at
  // byte 16 that the test above damages. A surplus byte is refused just like a missing one.
  for (std::string const& bytes : {good + '\0', good.substr(0, good.size() - 1), good.substr(0, 10)}) {
    SCOPED_TRACE(bytes.size());
    dlgHost_reset();
    dlgHost_setMode(1);
    const std::u16string file = path(write("sized.dct", bytes));
    EXPECT_EQ(fDCT_readOldDictionary(&gSettings, file.c_str()), 32768);
    EXPECT_EQ(children(tree()), 0);
    // A wrong size has a message of its own, without a path or an offset, unlike the damaged
    // section above.
    EXPECT_TRUE(shown(T::kDctInvalid));
  }
  // A missing file gives the same status as a wrong size; the message is what tells them apart.
  EXPECT_EQ(fDCT_readOldDictionary(&gSettings, path(dir / "missing.dct").c_str()), 32768);
  EXPECT_TRUE(shown(u"ERROR: Couldn't open file:"));
}

// The key-ins are bound to their command numbers and refuse a user who may not edit features.
TEST_F(ImportFormats, KeyinsNeedEditPermission) {
  // Takes back the right SetUp gave, so both key-ins below have to be refused before they add
  // anything.
  gSettings.currentUser.ulPrivileges = 0;
  fControl_importKeyin(path(seed("fuzz_importcontrol/roads.ctl")).c_str());
  fBarMenu_importKeyin(path(seed("fuzz_importbarmenu/drawing.mdf")).c_str());
  EXPECT_EQ(children(tree()), 0);
  gSettings.currentUser.ulPrivileges = USERPRIV_EditFeatureTables;
  // The same key-in and file as refused above, so the privilege is the sole difference between the
  // two results.
  fBarMenu_importKeyin(path(seed("fuzz_importbarmenu/drawing.mdf")).c_str());
  EXPECT_EQ(children(tree()), 2);
  EXPECT_TRUE(modified());
  const std::u16string last = fileCSV_getLastImportedFile();
  // "drawing.mdf" has 11 characters. Just the end is compared because the directory depends on the
  // build. A stored name shorter than that would make substr throw instead of failing the
  // expectation.
  EXPECT_EQ(last.substr(last.size() - 11), u"drawing.mdf");
}

// A drawing's distinct symbologies become features once; DWG, binary DXF and malformed DXF files
// are refused, each with its own message.
TEST_F(ImportFormats, DesignFileSymbologies) {
  const std::string drawing = dir / "plan.dgn";
  {
    dgnTest::FileBuilder fb(u"plan.dgn");
    LevelId walls = fb.Level(u"Walls", 3);
    LevelId doors = fb.Level(u"Doors", 4);
    auto m = fb.Model();
    m.OnLevel(walls).Colour(2).Weight(1).Line({0, 0, 0}, {10, 0, 0});
    // The model builder keeps level, colour and weight from the call before, so this line differs
    // from the first one in its position alone.
    m.Line({0, 5, 0}, {10, 5, 0});  // the same symbology
    m.OnLevel(doors).Colour(5).Weight(2).Line({0, 9, 0}, {4, 9, 0});
    ASSERT_EQ(fb.Write(drawing), 0);
  }
  // std::copy does not check the target, so the runtime array must be at least as long as the
  // constant table.
  std::copy(std::begin(kMainSettingsSupportedTypes), std::end(kMainSettingsSupportedTypes),
            std::begin(gSettings.runtime.iSupportedTypesA));
  const std::u16string file = path(drawing);
  ASSERT_EQ(fDesign_readDesignFile(&gSettings, file.c_str()), 0);
  ASSERT_EQ(children(tree()), 2) << shape(tree());
  EXPECT_STREQ(child(tree(), 0)->options.symbology.levelName, "Walls");
  EXPECT_EQ(child(tree(), 0)->options.symbology.colour, 2);
  EXPECT_STREQ(child(tree(), 1)->options.symbology.levelName, "Doors");
  EXPECT_EQ(child(tree(), 1)->options.symbology.weight, 2);
  // Run again on a tree that already has both features: the count may not grow.
  ASSERT_EQ(fDesign_readDesignFile(&gSettings, file.c_str()), 0);
  EXPECT_EQ(children(tree()), 2) << "every symbology matches the second time";

  // With drawing scales on, a text drawn at 1:50 becomes a feature of the unscaled height, which
  // the drawing's texts then match.
  const std::string scaled = dir / "scaled.dgn";
  {
    dgnTest::FileBuilder fb(u"scaled.dgn");
    LevelId notes = fb.Level(u"Notes", 6);
    auto m = fb.Model();
    m.OnLevel(notes).Colour(1);
    m.Text(u"North", {0, 0, 0}, 125.0);
    ASSERT_EQ(fb.Write(scaled), 0);
  }
  auto& drawingScale = gSettings.tools.ToolsDrawingScale;
  // drawingScale is a reference into the global settings and this is a copy. TearDown does not
  // restore the drawing scale, so the test does it itself further down.
  const auto savedScale = drawingScale;
  drawingScale.UseScale = 0;
  ASSERT_EQ(fDesign_readDesignFile(&gSettings, path(scaled).c_str()), 0);
  ASSERT_EQ(children(tree()), 3) << shape(tree());
  // The height is read from an unscaled import and serves as the baseline, so the check below does
  // not depend on the units in which the file stores 125.
  const double drawn = child(tree(), 2)->options.symbology.textHeight;
  EXPECT_GT(drawn, 0);
  // Removed so that the scaled import has to make its own feature, which then stands at index 2
  // again.
  feature_deleteById(tree(), child(tree(), 2)->id);
  drawingScale.UseScale = 1;
  drawingScale.ActiveScale = 50;
  ASSERT_EQ(fDesign_readDesignFile(&gSettings, path(scaled).c_str()), 0);
  ASSERT_EQ(children(tree()), 3) << shape(tree());
  // With a baseline of 125 the feature must have 125 / 50 = 2.5. The tolerance grows with the
  // height, so it holds in any unit.
  EXPECT_NEAR(child(tree(), 2)->options.symbology.textHeight, drawn / 50, drawn * 1e-9);
  ASSERT_EQ(fDesign_readDesignFile(&gSettings, path(scaled).c_str()), 0);
  EXPECT_EQ(children(tree()), 3) << "the scaled text matches its feature";
  drawingScale = savedScale;
  // Brings the tree back to the two line features, the count the refused files below are compared
  // with.
  feature_deleteById(tree(), child(tree(), 2)->id);

  struct Case {
    const char* name;
    // The DWG and binary DXF headers contain NUL bytes, so they are built with an explicit length.
    std::string header;
    std::u16string message;
  } cases[] = {
      {"plan.dwg", std::string("AC1015\0\0\0\0\0", 12), u"is a DWG file, which cannot be read here."},
      {"binary.dxf", std::string("AutoCAD Binary DXF\r\n\x1a\0", 22), u"is a binary DXF file"},
      {"plan.dxf", "  0\r\nSECTION\r\n  2\r\nHEADER\r\n",
       u"is not a valid DXF file: line 4: the HEADER section begun at line 1 has no ENDSEC."},
      {"plain.dgn", "not a drawing", u"is not a valid MicroStation design file"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    dlgHost_reset();
    dlgHost_setMode(1);
    const std::u16string other = path(write(c.name, c.header));
    EXPECT_EQ(fDesign_readDesignFile(&gSettings, other.c_str()), 32768);
    EXPECT_TRUE(shown(u"ERROR: '" + other + u"' " + c.message)) << rt::toUtf8(box(0));
    EXPECT_EQ(children(tree()), 2);
  }
}

// An ASCII DXF drawing is imported as a design file is: each distinct symbology of its entities
// (level = layer, colour, style and weight, a text's style, a cell's block name) becomes one
// feature, and a second import adds nothing.
TEST_F(ImportFormats, DxfDrawingSymbologies) {
  std::copy(std::begin(kMainSettingsSupportedTypes), std::end(kMainSettingsSupportedTypes),
            std::begin(gSettings.runtime.iSupportedTypesA));
  const std::u16string file = path(fixture("site.dxf"));
  ASSERT_EQ(fDesign_readDesignFile(&gSettings, file.c_str()), 0);
  const int added = children(tree());
  // Eleven entities, nine features: the two lines on WALLS share one symbology, and the MTEXT
  // matches the feature the TEXT on its layer made.
  ASSERT_EQ(added, 9) << shape(tree());
  // Finds the first feature by the design-file element type in its symbology, not by its feature
  // type, and by level name. A null level accepts any level. The order in which the importer adds
  // features therefore does not matter to the checks.
  auto find = [&](int type, const char* level) -> QVLIB_SYMBOLOGYFEATURE* {
    for (int i = 0; i < children(tree()); ++i)
      if (child(tree(), i)->options.symbology.elementType == type &&
          (!level || std::strcmp(child(tree(), i)->options.symbology.levelName, level) == 0))
        return child(tree(), i);
    return nullptr;
  };
  QVLIB_SYMBOLOGYFEATURE* door = find(2, nullptr);
  ASSERT_TRUE(door) << shape(tree());
  EXPECT_STREQ(door->options.symbology.cellName, "DOOR");
  // Type 17 is the text element, the same number the control file test finds for its text feature.
  QVLIB_SYMBOLOGYFEATURE* north = find(17, "NOTES");
  ASSERT_TRUE(north) << shape(tree());
  EXPECT_STREQ(north->options.symbology.textStyleName, "NOTES");
  QVLIB_SYMBOLOGYFEATURE* dashed = find(4, "DOORS");
  ASSERT_TRUE(dashed) << shape(tree());
  EXPECT_STREQ(dashed->options.symbology.lineStyle, "DASHED");
  EXPECT_EQ(dashed->options.symbology.weight, 9) << "0.35 mm";
  QVLIB_SYMBOLOGYFEATURE* boundary = find(6, "WALLS");
  ASSERT_TRUE(boundary) << shape(tree());
  EXPECT_EQ(boundary->options.symbology.colour, 2);
  ASSERT_EQ(fDesign_readDesignFile(&gSettings, file.c_str()), 0);
  // The names, layers and styles have to be matched as they were stored on the first import; a
  // difference in just one of them would add features here.
  EXPECT_EQ(children(tree()), added) << "every symbology matches the second time";
}

// Rows of an SQLite table: the column map picks the database columns, a row with a name only is a
// group the rows after it go into, the row condition filters and can do nothing else.
TEST_F(ImportFormats, DatabaseTableRows) {
  // The database connection is global, so it is reset before the test as well as after it.
  qvDBWin_resetForTests();
  const std::u16string connect = path("DRIVER={SQLite3};Database=" + std::string(dir / "rows.db") + ";");
  ASSERT_EQ(qvDBWin_attachDatabaseW(connect.c_str()), 0);
  // The columns stand in another order than the fields are mapped below, so a reader that ignored
  // the column map would take a colour for a name.
  ASSERT_EQ(qvDBWin_processSQLW(u"CREATE TABLE Rules (Colour INTEGER, Name VARCHAR(64), Level VARCHAR(64))"), 0);
  ASSERT_EQ(qvDBWin_processSQLW(u"INSERT INTO Rules VALUES (NULL, 'Roads', NULL), (3, 'Road Edge', 'ROADS'), "
                                u"(4, 'O''Brien Kerb', 'KERB'), (5, 'Verge', 'VERGE')"),
            0);
  auto& s = gSettings.dialog.importDialog;
  std::strcpy(s.cTableNameA, "Rules");
  s.dNumColumns = 3;
  // The two arrays go in pairs: Name comes from database column 1, Level from 2 and Colour from 0,
  // counted from 0.
  const int fields[] = {FILECSV_F_Name, FILECSV_F_Level, FILECSV_F_Colour}, columns[] = {1, 2, 0};
  std::copy(std::begin(fields), std::end(fields), s.iFieldTypesA);
  std::copy(std::begin(columns), std::end(columns), s.iColumnIndexA);
  s.cSkipCharsA[0] = '\0';
  struct Case {
    // A condition can also filter out the group row. The colour of "Roads" is NULL, so it fails
    // "Colour >= 4", and the features then stand at the top level. "Colour = 3 OR Colour IS NULL"
    // keeps the row and with it the group.
    const char* condition;
    const char* tree;
  } cases[] = {
      {"", "[Roads]/\n  [Road Edge]:1\n  [O'Brien Kerb]:1\n  [Verge]:1\n"},
      {"Colour = 3 OR Colour IS NULL", "[Roads]/\n  [Road Edge]:1\n"},
      {"Name = 'O''Brien Kerb'", "[O'Brien Kerb]:1\n"},
      {"colour >= 4 and not Level like 'V%'", "[O'Brien Kerb]:1\n"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.condition);
    // Each case needs an empty tree. The old one is destroyed through the settings, and the table
    // entry must then be given the new root, or it would keep pointing at freed records.
    featureTable_destroyList(&featureModel_getSettings()->loadedTree);
    featureModel_getSettings()->loadedTree = featureTest::build("Dest\n");
    static_cast<FeatureTableEntry*>(qvList_getMemberByIndex(featureModel_getSettings()->loadedTables, 1))->root = tree();
    std::strcpy(s.cWhereClauseA, c.condition);
    ASSERT_EQ(fileODBC_importTable(&gSettings, tree()), 0);
    EXPECT_EQ(shape(tree()), c.tree);
  }
  // Looks at the tree the last case left, which holds a single row with colour 4.
  EXPECT_EQ(child(tree(), 0)->options.symbology.colour, 4) << "the colour from the first database column";

  // Anything but a filter is refused before the database sees it.
  for (const char* refused : {"1=1; DROP TABLE Rules", "Name = 'x' -- comment", "Name = 'open", "Colour = 3 /* x */"}) {
    SCOPED_TRACE(refused);
    dlgHost_reset();
    dlgHost_setMode(1);
    std::strcpy(s.cWhereClauseA, refused);
    EXPECT_EQ(fileODBC_importTable(&gSettings, tree()), 32768);
    EXPECT_TRUE(shown(u"is not a plain filter"));
  }
  // The table is still there, so the DROP in the first refused condition was not run.
  EXPECT_TRUE(qvDBWin_findTableW(u"Rules"));
  s.cWhereClauseA[0] = '\0';
  // The filter is emptied first, so the missing table is the one reason left for the error.
  std::strcpy(s.cTableNameA, "Missing");
  dlgHost_reset();
  dlgHost_setMode(1);
  EXPECT_NE(fileODBC_importTable(&gSettings, tree()), 0);
  EXPECT_TRUE(shown(u"ERROR: Couldn't import data from table 'Missing'."));
  qvDBWin_resetForTests();
}

// A simulated menu bar: a group per menu ("Empty Menu" without a title), separators, a submenu
// as a nested group (shapes count as linear features here).
TEST_F(ImportFormats, HostMenuBar) {
  DialogItem* bar = mdlDialog_menuBarGetCmdWinP();
  ASSERT_TRUE(bar);
  // The menu bar belongs to the host and outlives a test, so menus left in it are deleted first.
  mdlDialog_menuBarDeleteMenus(bar);
  PulldownMenuP draw = mdlDialog_menuBarInsertMenu(bar, 7001, u"Draw", 0, false);
  PulldownMenuP untitled = mdlDialog_menuBarInsertMenu(bar, 7002, u"", 0, false);
  // The last argument is true for this menu alone. In the result it is no group of its own beside
  // "Draw", but appears inside it where the entry with number 7003 refers to it.
  PulldownMenuP shapes = mdlDialog_menuBarInsertMenu(bar, 7003, u"Shapes", 0, true);
  ASSERT_TRUE(draw && untitled && shapes);
  // Adds one entry at a position, with the position plus one as its number. sub is the number of
  // the menu the entry opens, 0 for none. An ASSERT that fails here leaves the lambda and not the
  // test.
  auto entry = [](PulldownMenuP m, int at, WCharCP label, WCharCP keyin, int sub = 0) {
    ASSERT_EQ(mdlDialog_textPDMItemInsert(m, at, label, at + 1, sub), 0);
    if (keyin) {
      ASSERT_EQ(mdlDialog_textPDMItemSetCommand(m, at, 0, keyin), 0);
    }
  };
  entry(draw, 0, u"Line", u"place line");
  // An entry without a label is a separator and comes out as a record named with a single space.
  entry(draw, 1, nullptr, nullptr);
  entry(draw, 2, u"Shapes", nullptr, 7003);
  entry(draw, 3, u"Text", u"place dialogtext");
  entry(shapes, 0, u"Block", u"place block");
  entry(untitled, 0, u"Cell", u"place cell");
  entry(untitled, 1, u"Loop", nullptr, 7002);  // a loop: not followed
  // One menu on its own under a group of the temporary tree, or under its root for an id the
  // tree does not hold.
  importReader::Builder one(u"m");
  QVLIB_SYMBOLOGYDIALOG top{};
  std::strcpy(top.name, "Top");
  QVLIB_SYMBOLOGYFEATURE* group = one.add(nullptr, top, FEATURE_FLAG_Group);
  ASSERT_TRUE(group);
  EXPECT_EQ(fileMenuBar_importMenu(&one, u"Shapes", group->id, bar, shapes), 0);
  // No feature has the id 999, so the group goes under the root instead of being refused. The null
  // title gives the name "Empty Menu", and the entry that leads back to its own menu leaves no
  // record.
  EXPECT_EQ(fileMenuBar_importMenu(&one, nullptr, 999, bar, untitled), 0);
  EXPECT_EQ(shape(one.root()), "[Top]/\n  [Shapes]/\n    [Block]:1\n[Empty Menu]/\n  [Cell]:0\n");
  EXPECT_EQ(fileMenuBar_importMenu(nullptr, u"Shapes", 0, bar, shapes), 32768);
  EXPECT_EQ(fileMenuBar_importMenu(&one, u"Shapes", 0, bar, nullptr), 32768);
  // The status is kept and the menus are deleted before it is checked, because a failing ASSERT
  // would leave the test with its menus still in the host's bar.
  const int status = fileMenuBar_importAll(tree());
  mdlDialog_menuBarDeleteMenus(bar);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(shape(tree()),
            "[Draw]/\n"
            "  [Line]:1\n"
            "  [ ]:5\n"
            "  [Shapes]/\n"
            "    [Block]:1\n"
            "  [Text]:3\n"
            "[Empty Menu]/\n"
            "  [Cell]:0\n");
  EXPECT_TRUE(modified());
  // The bar has been emptied above, and a bar without menus is a refusal and not an empty import.
  EXPECT_EQ(fileMenuBar_importAll(tree()), 32768) << "no menu";
}

// A last menu that answers 32768 leaves the menus read before it pasted (and the table marked
// modified); the result is still the last menu's.
TEST_F(ImportFormats, AFailingLastMenuKeepsTheMenusBeforeIt) {
  DialogItem* bar = mdlDialog_menuBarGetCmdWinP();
  ASSERT_TRUE(bar);
  mdlDialog_menuBarDeleteMenus(bar);
  PulldownMenuP draw = mdlDialog_menuBarInsertMenu(bar, 7001, u"Draw", 0, false);
  PulldownMenuP last = mdlDialog_menuBarInsertMenu(bar, 7002, u"Last", 0, false);
  ASSERT_TRUE(draw && last);
  ASSERT_EQ(mdlDialog_textPDMItemInsert(draw, 0, u"Line", 1, 0), 0);
  ASSERT_EQ(mdlDialog_textPDMItemSetCommand(draw, 0, 0, u"place line"), 0);
  // Static so that the lambda can use it without a capture and be passed as a plain function.
  static PulldownMenuP failing = nullptr;
  // Assigned separately, since a static's initialiser runs once per process and a repeated run of
  // the test would compare with a menu long deleted.
  failing = last;
  auto importer = [](importReader::Builder* root, WCharCP title, int parentId, DialogItem* menuBar,
                     PulldownMenuP menu) {
    // Only the last menu fails; the first goes through the real importer, so its group is there to
    // be kept.
    return menu == failing ? 32768 : fileMenuBar_importMenu(root, title, parentId, menuBar, menu);
  };
  const int status = importFormats::importMenuBar(tree(), bar, importer);
  mdlDialog_menuBarDeleteMenus(bar);
  EXPECT_EQ(status, 32768);
  // The failed menu leaves no empty group named "Last" behind.
  EXPECT_EQ(shape(tree()), "[Draw]/\n  [Line]:1\n");
  EXPECT_TRUE(modified());
}

// The title of a sidebar line: after "=" of the TITLE part, up to "," or ":" outside quotes.
TEST(ImportSidebar, TitleOfALine) {
  struct Case {
    const char* line;
    int status;
    const char* title;
  } cases[] = {
      {"MAIN_MENU Roads, TITLE=Road Works", 0, "Road Works"},
      {"x, title = 'Kerbs: and, more' : y", 0, "Kerbs: and, more"},
      {"x, TITLE=Walls, other", 0, "Walls"},
      {"x, TITLE Walls", 32768, ""},
      {"no title here", 32768, ""},
  };
  for (Case const& c : cases) {
    // Filled beforehand, like the length, so that the refused lines show that a failure empties
    // the title and sets the length to 0 instead of leaving the old values.
    char title[64] = "old";
    size_t length = 99;
    EXPECT_EQ(fileSidebar_getTitle(title, sizeof title, c.line, &length), c.status) << c.line;
    EXPECT_STREQ(title, c.title) << c.line;
    EXPECT_EQ(length, std::strlen(c.title)) << c.line;
  }
  char small[5] = "";
  // Five bytes hold four characters and the terminator, so "Longer" is cut to "Long" and this
  // still counts as success. The length pointer may be null.
  EXPECT_EQ(fileSidebar_getTitle(small, sizeof small, "TITLE=Longer", nullptr), 0);
  EXPECT_STREQ(small, "Long");
  EXPECT_EQ(fileSidebar_getTitle(nullptr, 5, "TITLE=x", nullptr), 32768);
}

TEST_F(ImportFormats, SidebarMenu) {
  importReader::Builder builder(u"s");
  ASSERT_FALSE(importFormats::parseSidebar(readBytes(seed("fuzz_importsidebar/roads.sbm")), builder, false));
  EXPECT_EQ(shape(builder.root()),
            "[Road Tools]/\n"
            "  [Road Lines]/\n"
            "    [Edge]:1\n"
            "    [Kerb]:1\n"
            "  [Road Text]/\n"
            "    [Label]:1\n"
            "  [Sub]/\n"
            "    [Arrow]:1\n");
  // The path leads through "Road Tools" and "Road Lines" to its second feature, "Kerb".
  EXPECT_NE(std::string(child(child(child(builder.root(), 0), 0), 1)->options.keyinScript).find("place smartline"),
            std::string::npos);
  // Command features: the key-in tells the type.
  importReader::Builder commands(u"c");
  // The key-in "place dialogtext" gives type 3, and "xyz", which matches no known placement
  // command, falls to type 4. The first line has a title and so opens the group.
  ASSERT_FALSE(importFormats::parseSidebar("Lines, TITLE=L\nSUB_MENU Text, place dialogtext\nSUB_MENU Odd, xyz\n",
                                           commands, true));
  EXPECT_EQ(shape(commands.root()), "[L]/\n  [Text]:3\n  [Odd]:4\n");
}

// A steel table without preview: a Cell feature per section named by default, the selection
// marks cleared and the hidden-by-user mark kept.
TEST_F(ImportFormats, SteelTable) {
  // Pushed before the key-in, because the question about the preview is answered from this queue
  // inside the call.
  dlgHost_pushAnswer(ACTIONBUTTON_NO);
  fileSteel_importKeyin(path(fixture("sections.tbl")).c_str());
  ASSERT_EQ(children(tree()), 2) << shape(tree());
  for (int i = 0; i < 2; ++i) {
    QVLIB_SYMBOLOGYFEATURE* f = child(tree(), i);
    EXPECT_EQ(f->options.featureType, FEATURE_TYPE_Cell);
    // One comparison for two marks: it fails if the selection is still set and also if the
    // hidden-by-user mark is lost.
    EXPECT_EQ(f->flags & (FEATURE_FLAG_Selected | FEATURE_FLAG_HiddenByUser), uint32_t(FEATURE_FLAG_HiddenByUser));
  }
  EXPECT_STREQ(child(tree(), 0)->options.symbology.cellName, "W10X12") << "tabs are skipped";
  EXPECT_STREQ(child(tree(), 1)->options.symbology.cellName, "HP14X73");
  EXPECT_TRUE(modified());
  // The import works out the column widths and leaves them in the global settings, which TearDown
  // puts back.
  EXPECT_EQ(gSettings.dialog.importDialog.iColWidthsA[0], 15);
}

// A steel table without preview while the editor is open: the sections come up selected in the
// editor's set-symbology operation; what is confirmed there is written, Cancel writes nothing,
// and the selection marks are cleared either way.
TEST_F(ImportFormats, SteelTableSetsTheSymbologyInTheOpenEditor) {
  useDialogs();
  ASSERT_EQ(fteDialog_publish(), 0);
  // The editor has to be open before the key-in runs. It is what separates this test from the one
  // above, where the same table is imported without any set-symbology dialog.
  ASSERT_NE(mdlDialog_open(nullptr, FTEDIALOG_ID), nullptr);
  Utf8CP error = nullptr;
  for (bool confirm : {false, true}) {
    SCOPED_TRACE(confirm);
    while (children(tree())) feature_deleteById(tree(), child(tree(), 0)->id);
    // Both scripts change a toggle, so in the cancelled run there is a change to be thrown away
    // and not just an untouched dialog.
    ASSERT_EQ(dialogMgr_loadScript(confirm ? "dialog 55\ntoggle tBtn 35013\nset cmbo 38007 \"STEEL\"\nok\n"
                                           : "dialog 55\ntoggle tBtn 35013\ncancel\n",
                                   &error),
              0);
    dlgHost_pushAnswer(ACTIONBUTTON_NO);
    fileSteel_importKeyin(path(fixture("sections.tbl")).c_str());
    // A script with steps left over means that the dialog did not open or closed too early, which
    // the tree alone would not show in the cancelled run.
    EXPECT_EQ(dialogMgr_pendingStepCount(), 0) << "the set-symbology dialog was not asked";
    ASSERT_EQ(children(tree()), 2) << shape(tree());
    for (int i = 0; i < 2; ++i) {
      QVLIB_SYMBOLOGYFEATURE* f = child(tree(), i);
      EXPECT_EQ(f->flags & FEATURE_FLAG_Selected, 0u);
      EXPECT_EQ(f->options.switches.levelOn, confirm ? 1 : 0);
      EXPECT_STREQ(f->options.symbology.levelName, confirm ? "STEEL" : "");
    }
  }
  // Closed here so that later steel imports do not find an open editor and take this path.
  mdlDialog_closeDialog(mdlDialog_find(FTEDIALOG_ID, nullptr));
}

// A DGN library's levels in a folder of its own; a level a feature already tests adds nothing.
TEST_F(ImportFormats, DgnLibraryLevels) {
  const std::string library = dir / "site.dgnlib";
  {
    dgnTest::FileBuilder fb(u"site.dgnlib");
    fb.Level(u"Walls", 3);
    fb.Level(u"Doors", 4);
    fb.Model();
    ASSERT_EQ(fb.Write(library), 0);
  }
  QVLIB_SYMBOLOGYDIALOG doors{};
  doors.featureType = FEATURE_TYPE_Any;
  doors.switches.levelOn = 1;
  // In lower case on purpose: the library's level is "Doors", and the two have to count as the
  // same level for nothing to be added.
  std::strcpy(doors.symbology.levelName, "doors");
  std::strcpy(doors.name, "Existing");
  feature_addNew(tree(), &doors, 0, 0);
  auto& d = gSettings.dialog.importDialog.dgnlib;
  d.iDefaultFeatureType = FEATURE_TYPE_Any;
  d.iDefaultFeatureName = 1;
  // Colour is tested by level and weight is not, which gives a colour of -1 with its switch on and
  // a weight switch that is off.
  d.biByLevelColour = 1;
  d.biByLevelWeight = 0;
  ASSERT_EQ(fDesign_readDgnlibLevels(path(library).c_str(), &gSettings, 0), 0);
  // Child 0 is the "Existing" feature added above, so the library's folder comes second.
  QVLIB_SYMBOLOGYFEATURE* folder = child(tree(), 1);
  ASSERT_TRUE(folder);
  EXPECT_STREQ(folder->options.name, "site");
  EXPECT_TRUE(feature_isGroup(folder));
  QVLIB_SYMBOLOGYFEATURE* walls = nullptr;
  for (QVLIB_SYMBOLOGYFEATURE* f = folder->firstChild; f; f = f->next) {
    EXPECT_STRCASENE(f->options.symbology.levelName, "Doors") << "already tested";
    // Searched by name and not by position, since the folder can hold other levels of the library
    // too.
    if (std::strcmp(f->options.name, "Walls") == 0) walls = f;
  }
  ASSERT_TRUE(walls) << shape(tree());
  EXPECT_TRUE(walls->options.switches.levelOn && walls->options.switches.colourOn);
  EXPECT_EQ(walls->options.symbology.colour, -1);
  EXPECT_FALSE(walls->options.switches.weightOn);
  EXPECT_NE(walls->flags & FEATURE_FLAG_Selected, 0u) << "the key-in clears the marks after all files";
  // A library that does not exist is refused before a folder is made for it, so the count stays at
  // "Existing" and "site".
  EXPECT_NE(fDesign_readDgnlibLevels(path(dir / "none.dgnlib").c_str(), &gSettings, 0), 0);
  EXPECT_EQ(children(tree()), 2);
}

// A cell library: a Cell feature per cell, named by the naming rule (an empty description gives
// the cell name alone), testing the library when asked.
TEST_F(ImportFormats, CellLibraryCells) {
  const std::string library = dir / "doors.cel";
  {
    dgnTest::FileBuilder fb(u"doors.cel");
    fb.AddCellModel(u"DOOR", u"Single door", false).Line({0, 0, 0}, {1, 0, 0});
    fb.AddCellModel(u"MARK", u"", false, true).Line({0, 0, 0}, {1, 0, 0});
    ASSERT_EQ(fb.Write(library), 0);
  }
  ASSERT_EQ(fDesign_readCellLibrary(&gSettings, path(library).c_str(), 0, 0, true, 2, true), 0);
  ASSERT_EQ(children(tree()), 2) << shape(tree());
  QVLIB_SYMBOLOGYDIALOG const& door = child(tree(), 0)->options;
  EXPECT_STREQ(door.name, "DOOR: Single door");
  EXPECT_EQ(door.featureType, FEATURE_TYPE_Cell);
  EXPECT_STREQ(door.symbology.cellName, "DOOR");
  EXPECT_TRUE(door.switches.cellNameOn && door.switches.cellLibraryOn && door.switches.libraryChecksumOn);
  // Searched for and not compared, so the check holds whether a directory stands in front of the
  // name or not.
  EXPECT_NE(std::string(door.symbology.cellLibrary).find("doors.cel"), std::string::npos);
  EXPECT_TRUE(door.switches.cellKindOn);
  EXPECT_NE(door.symbology.graphicCell, 0);
  QVLIB_SYMBOLOGYDIALOG const& mark = child(tree(), 1)->options;
  EXPECT_STREQ(mark.name, "MARK");
  EXPECT_EQ(mark.symbology.graphicCell, 0) << "a point cell";

  // One feature for the library: off the cell search path it keeps the short name when so
  // answered, or the full path.
  Utf8CP error = nullptr;
  useDialogs();
  // Answers the one question about how the library's name is stored. The later call with a choice
  // already made has no script, so it must not ask.
  ASSERT_EQ(dialogMgr_loadScript("dialog 59001\npress pBtn 60000\n", &error), 0);
  // -1 stands for not yet asked. The answer is written back, 0 for the short name, so that a
  // caller with several libraries can pass it on and ask just once.
  int pathChoice = -1;
  ASSERT_EQ(fDesign_addCellLibraryFeature(path(library).c_str(), 0, true, true, false, &pathChoice), 0);
  EXPECT_EQ(pathChoice, 0);
  QVLIB_SYMBOLOGYDIALOG const& byLibrary = child(tree(), 2)->options;
  EXPECT_STREQ(byLibrary.name, "doors");
  EXPECT_EQ(byLibrary.featureType, FEATURE_TYPE_Cell);
  EXPECT_STREQ(byLibrary.symbology.cellLibrary, "doors.cel");
  // A choice made beforehand: the full path is stored, and the comparison below is with the whole
  // path instead of "doors.cel".
  pathChoice = 1;
  ASSERT_EQ(fDesign_addCellLibraryFeature(path(library).c_str(), 0, false, true, true, &pathChoice), 0);
  EXPECT_EQ(path(child(tree(), 3)->options.symbology.cellLibrary), path(library));
  EXPECT_NE(child(tree(), 3)->flags & FEATURE_FLAG_AutoName, 0u);
  EXPECT_TRUE(child(tree(), 3)->options.switches.libraryDateOn);
  while (children(tree()) > 2) feature_deleteById(tree(), child(tree(), 2)->id);

  EXPECT_EQ(fDesign_readCellLibrary(&gSettings, path(dir / "none.cel").c_str(), 0, 0, false, 0, false), 32768);
  EXPECT_TRUE(shown(u"This file is not a valid MicroStation cell library:"));
  EXPECT_EQ(children(tree()), 2);
}

// The cell-library key-in: a library named on the key-in that is not found falls back to the
// file-list editor; the chosen library imported as one feature, asked once how it is stored.
// Cancelling the list or a question adds nothing.
TEST_F(ImportFormats, CellLibraryKeyinChoosesFromTheFileList) {
  const std::string library = dir / "doors.cel";
  {
    dgnTest::FileBuilder fb(u"doors.cel");
    fb.AddCellModel(u"DOOR", u"Single door", false).Line({0, 0, 0}, {1, 0, 0});
    ASSERT_EQ(fb.Write(library), 0);
  }
  useDialogs();
  Utf8CP error = nullptr;
  struct Case {
    // The questions come in a fixed order: how to import, how to name the feature, how to store
    // the library. Each script stops one question later than the one before.
    const char* script;
    bool answerList;
    // The case that adds something has to stay last: neither the tree nor the table's mark is
    // cleared between the cases, and the checks after the loop read its feature.
    int added;
  } cases[] = {
      {"", false, 0},                                                       // the list cancelled
      {"dialog 59001\ncancel\n", true, 0},                                  // the method question
      {"dialog 59001\npress pBtn 60000\ndialog 59001\ncancel\n", true, 0},  // the naming question
      // One feature per library, named by it; the short name kept.
      {"dialog 59001\npress pBtn 60000\ndialog 59001\nset rBtn 59401 1\npress pBtn 60000\n"
       "dialog 59001\npress pBtn 60000\n",
       true, 1},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.script);
    ASSERT_EQ(dialogMgr_loadScript(c.script, &error), 0);
    // A null answer stands for a cancelled list. In that case the script is empty, so a question
    // asked after the cancelled list would have no answer.
    dlgHost_pushFileAnswer(c.answerList ? path(library).c_str() : nullptr);
    // The name is given with spaces around it and no such library exists, which leads to the file
    // list instead of an error.
    fDesign_importCellLibraryKeyin(u" none.cel ");
    EXPECT_EQ(children(tree()), c.added) << shape(tree());
    EXPECT_EQ(modified(), c.added > 0);
    // No step may be left over, so the questions were asked exactly as far as the script goes.
    EXPECT_EQ(dialogMgr_pendingStepCount(), 0);
  }
  DlgHostFileRequest request{};
  // The most recent request belongs to the last case; its kind and texts show that the list editor
  // was opened and not the dialog for a single file.
  ASSERT_TRUE(dlgHost_getFileRequest(dlgHost_fileRequestCount() - 1, &request));
  EXPECT_EQ(request.kind, DLGHOST_FILE_LIST);
  EXPECT_EQ(std::u16string(request.title), T::kCellImportTitle);
  EXPECT_EQ(std::u16string(request.defaultFilter), T::kCellListTitle);
  EXPECT_EQ(std::u16string(request.filterString), T::kCellListFilter);
  QVLIB_SYMBOLOGYDIALOG const& byLibrary = child(tree(), 0)->options;
  EXPECT_STREQ(byLibrary.name, "doors");
  EXPECT_STREQ(byLibrary.symbology.cellLibrary, "doors.cel");
  EXPECT_TRUE(byLibrary.switches.cellLibraryOn);
  EXPECT_EQ(std::u16string(fileCSV_getLastImportedFile()), path(library));
}

// The DGN-library key-in without a file: one picked, several from the file-list editor, or some
// of the active libraries (MS_DGNLIBLIST); each in a folder of its own once dialog 115 is
// confirmed, the selection marks then cleared. Cancelling the choice or the dialog adds nothing.
TEST_F(ImportFormats, DgnLibraryKeyinChoosesTheLibraries) {
  std::vector<std::string> libraries;
  // Each library has the host's default level too; the second one's is tested by the first's.
  for (const char16_t* name : {u"site.dgnlib", u"roads.dgnlib"}) {
    dgnTest::FileBuilder fb(name);
    // The two libraries get different levels, so the expected trees show which library was read.
    fb.Level(name[0] == u's' ? u"Walls" : u"Lanes", 3);
    fb.Model();
    libraries.push_back(dir / rt::toUtf8(name));
    ASSERT_EQ(fb.Write(libraries.back()), 0);
  }
  // The active libraries are one list separated by semicolons, in the order in which the list box
  // of the last case selects them as 0 and 1.
  ASSERT_EQ(mdlSystem_defineCfgVar(T::kDgnlibListVariable, path(libraries[0] + ";" + libraries[1]).c_str(),
                                   ConfigurationVariableLevel::User),
            0);
  useDialogs();
  auto& d = gSettings.dialog.importDialog.dgnlib;
  d.iDefaultFeatureName = 1;
  Utf8CP error = nullptr;
  struct Case {
    const char* script;
    // Null where the choice needs no file dialog: the first case is cancelled before it, and the
    // last picks from the configured libraries.
    const char* file;  // the file request's answer, when one is made
    const char* shape;
  } cases[] = {
      {"dialog 59001\ncancel\n", nullptr, ""},
      {"dialog 59001\npress pBtn 60000\ndialog 115\ncancel\n", "site.dgnlib", ""},
      {"dialog 59001\npress pBtn 60000\ndialog 115\nok\n", "site.dgnlib", "[site]/\n  [Default]:10\n  [Walls]:10\n"},
      {"dialog 59001\nset rBtn 59401 1\npress pBtn 60000\ndialog 115\nok\n", "roads.dgnlib",
       "[roads]/\n  [Default]:10\n  [Lanes]:10\n"},
      {"dialog 59001\nset rBtn 59402 1\npress pBtn 60000\ndialog 59003\nselect lBox 59800 0,1\npress pBtn 60000\n"
       "dialog 115\nok\n",
       nullptr, "[site]/\n  [Default]:10\n  [Walls]:10\n[roads]/\n  [Lanes]:10\n"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.script);
    while (children(tree())) feature_deleteById(tree(), child(tree(), 0)->id);
    // Deleting the features of the case before may count as a change, so the mark is cleared after
    // that and before the key-in.
    featureTable_setModifiedByFeature(featureModel_getSettings()->loadedTables, tree(), false);
    ASSERT_EQ(dialogMgr_loadScript(c.script, &error), 0);
    if (c.file) dlgHost_pushFileAnswer(path(dir / c.file).c_str());
    d.iDefaultFeatureType = FEATURE_TYPE_Any;
    fDesign_importDgnlibLevelsKeyin(u"");
    EXPECT_EQ(shape(tree()), c.shape);
    // An expected shape that is not empty means that something was imported, so the mark has to be
    // set exactly then.
    EXPECT_EQ(modified(), c.shape[0] != 0);
    EXPECT_EQ(dialogMgr_pendingStepCount(), 0);
    // Together with the check above it shows that both the script and the file answer were used
    // up, so nothing carries over into the next case.
    EXPECT_EQ(dlgHost_pendingFileAnswerCount(), 0);
    // Each folder in the expected shapes has at least one feature, so firstChild can be used
    // without a check.
    for (QVLIB_SYMBOLOGYFEATURE* f = tree()->firstChild; f; f = f->next)
      EXPECT_EQ(f->firstChild->flags & FEATURE_FLAG_Selected, 0u);
  }
  DlgHostFileRequest request{};
  // The last case opens no file dialog, so the most recent request is the one of the case before
  // it, which picked from the list editor.
  ASSERT_TRUE(dlgHost_getFileRequest(dlgHost_fileRequestCount() - 1, &request));
  EXPECT_EQ(request.kind, DLGHOST_FILE_LIST);
  EXPECT_EQ(std::u16string(request.title), T::kDgnlibListTitle);
  EXPECT_EQ(std::u16string(request.defaultFilter), T::kDgnlibListLabel);
  EXPECT_EQ(path(rt::toUtf8(request.folder)), path(dir.path() + "/"));
  // The variable belongs to the host and not to the fixture, so it is removed here for the tests
  // that follow.
  mdlSystem_deleteCfgVar(T::kDgnlibListVariable);
}

// Element templates: template groups nest as groups, entries after the first become ranges, and
// the parameter families decide the feature type.
TEST_F(ImportFormats, ElementTemplates) {
  dgnTest::FileBuilder fb(u"templates.dgn");
  // Just these two fonts are in the file's font map; the templates below also name one that is
  // not.
  fb.Font(1024, u"Arial").Font(1025, u"Verdana");
  fb.Model();
  // Makes the model the active one, which is how the next line gets hold of it.
  fb.Activate();
  DgnModelRefP model = mdlModelRef_getActive();
  DgnFileP file = mdlModelRef_getDgnFile(model);
  ASSERT_TRUE(file);
  EXPECT_EQ(fileTemplate_importFromFile(file, model, 0), 32768) << "no template";
  EXPECT_TRUE(shown(T::kTemplateNone));

  // A null parent puts the template at the top level; the last argument tells a group from a
  // template.
  DgnElementTemplate* roads = mdlElementTemplate_add(file, nullptr, u"Roads", true);
  DgnElementTemplate* edge = mdlElementTemplate_add(file, roads, u"Edge", false);
  // The first value becomes the symbology to place with and the others the range: colour 3 and
  // "ByLevel,7", where -1 is written as "ByLevel".
  edge->instance->colours = {3, -1, 7};
  edge->instance->levels = {u"ROADS"};
  edge->instance->lineStyles = {kDgnTemplateStyleByLevel};
  DgnElementTemplate* kerbs = mdlElementTemplate_add(file, roads, u"Kerbs", true);
  DgnElementTemplate* hatched = mdlElementTemplate_add(file, kerbs, u"Hatched", false);
  hatched->instance->hatch = true;
  // Templates hold the angle in radians and features in degrees: a quarter of pi becomes 45.
  hatched->instance->hatchAngle1 = M_PI / 4;
  mdlElementTemplate_add(file, kerbs, u"Plain", false);
  DgnElementTemplate* pit = mdlElementTemplate_add(file, roads, u"Pit", false);
  // Fill makes this one type 2, as hatching makes "Hatched" type 8 and text parameters make
  // "Label" type 3. "Edge" and "Plain" have none of these and stay at type 10.
  pit->instance->fillMode = 1;
  pit->instance->fillColour = 5;
  DgnElementTemplate* label = mdlElementTemplate_add(file, nullptr, u"Label", false);
  // The unknown font in the middle is left out without disturbing the rest: "Arial" is the font
  // and "Verdana" alone remains as the range.
  label->instance->fonts = {u"Arial", u"Gone", u"Verdana"};  // "Gone" is not in the file's font map
  label->instance->textHeights = {2.5};
  DgnElementTemplate* missing = mdlElementTemplate_add(file, nullptr, u"Missing", false);
  // The font is this template's sole parameter, so once it is dropped nothing marks it as text and
  // it becomes type 10.
  missing->instance->fonts = {u"Gone"};

  ASSERT_EQ(fileTemplate_importFromFile(file, model, 0), 0);
  EXPECT_EQ(shape(tree()),
            "[Roads]/\n"
            "  [Edge]:10\n"
            "  [Kerbs]/\n"
            "    [Hatched]:8\n"
            "    [Plain]:10\n"
            "  [Pit]:2\n"
            "[Label]:3\n"
            "[Missing]:10\n");
  QVLIB_SYMBOLOGYDIALOG const& e = child(child(tree(), 0), 0)->options;
  EXPECT_EQ(e.symbology.colour, 3);
  EXPECT_STREQ(e.colourRange, "ByLevel,7");
  EXPECT_TRUE(e.switches.colourRangeOn && e.switches.draftByRangesOn);
  EXPECT_STREQ(e.symbology.levelName, "ROADS");
  EXPECT_STREQ(e.symbology.lineStyle, "ByLevel");
  EXPECT_DOUBLE_EQ(child(child(child(tree(), 0), 1), 0)->options.symbology.hatchAngle1, 45);
  QVLIB_SYMBOLOGYDIALOG const& p = child(child(tree(), 0), 2)->options;
  EXPECT_TRUE(p.symbology.filled && p.switches.fillColourOn);
  EXPECT_EQ(p.symbology.fillColour, 5);
  QVLIB_SYMBOLOGYDIALOG const& l = child(tree(), 1)->options;
  EXPECT_STREQ(l.symbology.fontName, "Arial");
  EXPECT_STREQ(l.fontRange, "Verdana");
  EXPECT_DOUBLE_EQ(l.symbology.textHeight, 2.5);
  QVLIB_SYMBOLOGYDIALOG const& gone = child(tree(), 2)->options;
  EXPECT_FALSE(gone.switches.fontOn || gone.switches.fontRangeOn) << "a font the file lacks gives no test";

  // One group and one feature on their own: under a group, after a feature, nothing for an id
  // no feature has.
  const int roadsId = child(tree(), 0)->id;
  // addGroup makes the group alone and does not bring the templates inside it: the second "Kerbs"
  // in the tree below holds just the pit added to it.
  const int group = fileTemplate_addGroup(roadsId, kerbs);
  ASSERT_GE(group, 0);
  EXPECT_GE(fileTemplate_addFeature(group, pit, model), 0);
  // "Label" is a feature and not a group, so the new feature is placed after it on the same level
  // and not under it.
  EXPECT_GE(fileTemplate_addFeature(child(tree(), 1)->id, edge, model), 0);
  // An id that no feature has and a negative id both give -1 and leave the tree alone; there is no
  // falling back to the root, as the menu import does.
  EXPECT_EQ(fileTemplate_addGroup(9999, kerbs), -1);
  EXPECT_EQ(fileTemplate_addGroup(-1, kerbs), -1);
  EXPECT_EQ(fileTemplate_addFeature(9999, pit, model), -1);
  EXPECT_EQ(shape(tree()),
            "[Roads]/\n"
            "  [Edge]:10\n"
            "  [Kerbs]/\n"
            "    [Hatched]:8\n"
            "    [Plain]:10\n"
            "  [Pit]:2\n"
            "  [Kerbs]/\n"
            "    [Pit]:2\n"
            "[Label]:3\n"
            "[Edge]:10\n"
            "[Missing]:10\n");
}

// The dictionary key-in: a .dict file through the dictionary loader, a .dct file in any case by
// the legacy reader.
TEST_F(ImportFormats, DictionaryKeyinByExtension) {
  QVLIB_SYMBOLOGYDIALOG o{};
  std::strcpy(o.name, "Kept");
  feature_addNew(tree(), &o, 0, 0);
  featureTable_addListIds(tree());
  auto* entry = static_cast<FeatureTableEntry*>(qvList_getMemberByIndex(featureModel_getSettings()->loadedTables, 1));
  const std::u16string dict = dir.win("saved.dict");
  // The table is saved with the one feature it has, so reading it back adds a second "Kept" beside
  // the first.
  ASSERT_EQ(fDict_saveDictionary(entry, dict.c_str(), u"Tests", 4), 0);
  fDict_importKeyin(dict.c_str());
  EXPECT_EQ(children(tree()), 2) << shape(tree());
  // The upper-case extension still has to lead to the legacy reader, whose two records bring the
  // count from 2 to 4.
  const std::string legacy = write("OLD.DCT", readBytes(seed("fuzz_importdct/legacy.dct")));
  fDict_importKeyin(path(legacy).c_str());
  EXPECT_EQ(children(tree()), 4) << shape(tree());
  // The records are appended, so the first legacy record stands right after the two from the
  // dictionary.
  EXPECT_STREQ(child(tree(), 2)->options.name, "Road Text");
}

}  // namespace
