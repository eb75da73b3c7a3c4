// Cells over real library files: attach and its warning, the search orders over the given,
// active and configured libraries, cell descriptors (global-origin shift, shared cells, tags),
// cell elements and the active cell and true-scale lock.
#include "qvCell/qvCell.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/config/mdlSystemCfgVar.h"
#include "host/dgn/DgnFile.h"
#include "host/dgn/mdlElementCreate.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dialog/MessageBox.h"
#include "host/params/ActiveParams.h"
#include "host/system/ControlBlock.h"
#include "host/testing/DgnFixture.h"
#include "qvMisc/qvMisc.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

// The folder in the host's syntax (backslashes), with its trailing separator.
std::u16string hostFolder(std::string const& dir) {
  // The slash is appended before the conversion, so the closing separator becomes a backslash too:
  // "/tmp/x" gives "\tmp\x\".
  std::u16string w = dgnTest::wide(dir + "/");
  for (char16_t& c : w)
    if (c == u'/') c = u'\\';
  return w;
}

// A failed ASSERT leaves this helper only. The failure is recorded, but the test that called it
// runs on.
void define(WCharCP name, std::u16string const& value) {
  ASSERT_EQ(mdlSystem_defineCfgVar(name, value.c_str(), ConfigurationVariableLevel::User), 0) << "defining";
}

// The sizes are compared first because text.size() - tail.size() would wrap round for a longer
// tail and compare would then throw.
bool endsWith(std::u16string const& text, std::u16string const& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Libraries: a/first.CEL (DOOR, WINDOW), b/second.CEL (DOOR, TREE), blocks/blk.CEL (BLOCK1).
// MS_CELL holds a and b.
class CellLibraries : public ::testing::Test {
 protected:
  // DOOR is in two libraries and TREE, WINDOW and BLOCK1 in one each, so the library a search
  // returns shows which of its steps answered. The files are written before MS_CELL names their
  // folders and before a design file is made active.
  void SetUp() override {
    root = dgnTest::tempDir();
    for (const char* sub : {"/a", "/b", "/blocks"}) std::filesystem::create_directories(root + sub);
    ASSERT_EQ(dgnTest::writeCellLibrary(root + "/a/first.CEL", {u"DOOR", u"WINDOW"}), DGN_SUCCESS);
    ASSERT_EQ(dgnTest::writeCellLibrary(root + "/b/second.CEL", {u"DOOR", u"TREE"}), DGN_SUCCESS);
    ASSERT_EQ(dgnTest::writeCellLibrary(root + "/blocks/blk.CEL", {u"BLOCK1"}), DGN_SUCCESS);
    define(u"MS_CELL", hostFolder(root + "/a") + u";" + hostFolder(root + "/b"));
    dgnTest::FileBuilder().Activate();
  }
  void TearDown() override {
    dgnHost_resetSession();
    dlgHost_reset();
    // MS_CELLLIST and MS_BLOCKLIST of one test must not reach the next.
    mdlSystem_resetCfgVars();
  }
  // Only the root is converted, and it already ends in a separator, so rel starts without one and
  // is written with backslashes: "a\\first.CEL".
  std::u16string lib(const char* rel) { return hostFolder(root) + dgnTest::wide(rel); }
  std::string root;
};

// An active design file whose default model holds the shared-cell definition BOLT, a line
// from (0,0,0) to (length,0,0), and no library cell of that name.
void activateWithSharedBolt(double length) {
  // The length shows up again in the placed cell: 2, placed at x 10, gives a line that ends at 12.
  dgnTest::FileBuilder fb;
  dgnTest::ModelBuilder m = fb.Model();
  auto def = m.SharedCellDefinition(u"BOLT", {0, 0, 0});
  def.Line({0, 0, 0}, {length, 0, 0});
  def.Add();
  fb.Activate();
}

// The status is dropped and the buffer starts as an empty string, so a comparison on the result
// fails cleanly when no path was written.
std::u16string activeLibrary() {
  WChar path[QVCELL_PATH_SIZE] = u"";
  qvCell_getActiveLibrary(path);
  return path;
}

TEST_F(CellLibraries, AttachKeepsTheFullPathAndDetachClearsIt) {
  WChar full[QVCELL_PATH_SIZE] = u"";
  // Neither folder nor extension is given: the folder comes from MS_CELL and ".CEL" is added by
  // the search.
  ASSERT_EQ(qvCell_attachLibrary(full, u"first", nullptr, true, false), 0);
  EXPECT_TRUE(endsWith(full, u"\\a\\first.CEL"));
  EXPECT_EQ(activeLibrary(), std::u16string(full));
  char narrow[QVCELL_PATH_SIZE];
  ASSERT_EQ(qvCell_getActiveLibraryA(narrow), 0);
  EXPECT_EQ(dgnTest::wide(narrow), std::u16string(full));

  // Attaching over an active library needs no detach in between; the second simply takes its
  // place.
  ASSERT_EQ(qvCell_attachLibraryA(narrow, "second", nullptr, false, true), 0);
  EXPECT_TRUE(endsWith(dgnTest::wide(narrow), u"second.CEL"));

  ASSERT_EQ(qvCell_detachLibrary(), 0);
  EXPECT_EQ(qvCell_getActiveLibrary(nullptr), kError);
  // The first attach had the warning flag on, so this also shows that a successful attach brings
  // up no message box.
  EXPECT_EQ(dlgHost_shownCount(), 0);

  // The extended attach needs an open design file.
  dgnHost_resetSession();
  EXPECT_EQ(qvCell_attachLibraryEx(full, u"first", nullptr, 1, 2), kError);
  EXPECT_EQ(qvCell_getActiveLibrary(nullptr), kError);
  EXPECT_EQ(qvCell_attachLibrary(nullptr, nullptr, nullptr, true, false), kError);
}

TEST_F(CellLibraries, FailedAttachWarnsWithTheLibraryTextAsGiven) {
  // This file is found by name but its content is no library, which separates the "valid library"
  // message from the "path" message that a missing file gets.
  FILE* f = fopen((root + "/a/notes.CEL").c_str(), "wb");
  fputs("plain text", f);
  fclose(f);
  std::vector<uint8_t> v7(24, 0);
  v7[0] = 8, v7[1] = 5, v7[2] = 10;   // an older-format cell library: accepted, but not by this host
  f = fopen((root + "/a/old.CEL").c_str(), "wb");
  fwrite(v7.data(), 1, v7.size(), f);
  fclose(f);
  const std::u16string head = u"WARNING: Could not attach cell library in path:\n '";
  // The format text is asked of qvMisc rather than written out, so the expected message follows
  // whatever that function returns.
  const std::u16string valid =
      u"'\n\nPlease ensure this is a valid " + std::u16string(qvMisc_getMSFormatString(true)) + u" cell library.";
  const std::u16string path = u"'\n\nPlease ensure the path to the cell library is defined correctly.";
  // The name between the quotes is the caller's text, with no folder or extension added, even for
  // the two files that were found on disk.
  struct {
    WCharCP library;
    std::u16string text;
  } const cases[] = {
      {u"missing", head + u"missing" + path},
      {u"notes", head + u"notes" + valid},
      {u"old", head + u"old" + valid},
  };
  for (auto const& c : cases) {
    // Each round starts with no boxes on record, so box 0 below belongs to this round and the
    // final count of 1 can be trusted to cover both attaches.
    dlgHost_reset();
    // The answer has to be queued before the attach, since the box is shown and answered inside
    // that call.
    dlgHost_pushAnswer(ACTIONBUTTON_OK);
    EXPECT_NE(qvCell_attachLibrary(nullptr, c.library, nullptr, true, false), 0);
    DlgHostMessageBox box;
    ASSERT_TRUE(dlgHost_getShownBox(0, &box));
    EXPECT_EQ(box.dialogId, -119);
    EXPECT_EQ(box.iconType, 3);
    EXPECT_EQ(std::u16string(box.text), c.text);
    // Without the flag nothing is shown.
    EXPECT_NE(qvCell_attachLibrary(nullptr, c.library, nullptr, false, false), 0);
    EXPECT_EQ(dlgHost_shownCount(), 1);
  }
}

TEST_F(CellLibraries, PatternSearchGoesGivenThenActiveThenTheConfiguredLists) {
  // One entry is a bare file name and the other a full path with a wildcard, so both ways of
  // naming a list entry take part in the search.
  define(u"MS_CELLLIST", u"first.CEL;" + lib("b\\*.CEL"));
  define(u"MS_BLOCKLIST", lib("blocks\\*.CEL"));
  // The objects are fetched up front because the results are compared by pointer: a search has to
  // hand back the very same object for a library that is already open.
  DgnFileP first = qvCell_getLibraryObject(lib("a\\first.CEL").c_str());
  DgnFileP second = qvCell_getLibraryObject(lib("b\\second.CEL").c_str());
  DgnFileP blocks = qvCell_getLibraryObject(lib("blocks\\blk.CEL").c_str());
  ASSERT_TRUE(first && second && blocks);
  // With first.CEL active, a hit on WINDOW needs no list, while TREE and BLOCK1 can be reached
  // only through the lists or a given library.
  ASSERT_EQ(qvCell_attachLibrary(nullptr, u"first", nullptr, false, false), 0);

  // Patterns differ in case from the cell names on purpose: "door" has to find DOOR, and the name
  // returned is the one stored in the library. For "T?EE" the active first.CEL has no match, nor
  // has the first list entry, so the hit comes from b\*.CEL.
  struct {
    const char* what;
    WCharCP pattern;
    DgnFileP given;
    bool lists;
    int status;   // 0 found, 1 not found
    DgnFileP expect;
    WCharCP name;
  } const cases[] = {
      {"the caller's library first, though the active one has it too", u"door", second, false, 0, second, u"DOOR"},
      {"then the active library", u"WIN*", nullptr, false, 0, first, u"WINDOW"},
      {"the lists only when asked", u"TREE", nullptr, false, 1, nullptr, nullptr},
      {"a path entry of MS_CELLLIST", u"T?EE", nullptr, true, 0, second, u"TREE"},
      {"MS_BLOCKLIST after MS_CELLLIST", u"block*", nullptr, true, 0, blocks, u"BLOCK1"},
      {"nothing anywhere", u"NOPE*", nullptr, true, 1, nullptr, nullptr},
  };
  for (auto const& c : cases) {
    WChar name[QVCELL_NAME_SIZE] = u"";
    // A model id no cell is expected to have, so an id that was never written shows up in the
    // comparison below.
    ModelId id = -5;
    DgnFileP found = nullptr;
    int s = qvCell_findCellWithWildcards(name, &id, c.pattern, &found, c.given, c.lists, true,
                                         QVSTRING_WILDCARD_Simple);
    // Only zero against non-zero is compared; the 1 in the table stands for any failing status.
    EXPECT_EQ(s != 0, c.status != 0) << c.what;
    EXPECT_EQ(found, c.expect) << c.what;
    // Rows that expect no hit have a null library as well as a null name, so this guard also keeps
    // c.expect from being dereferenced there.
    if (c.name) {
      EXPECT_EQ(std::u16string(name), std::u16string(c.name)) << c.what;
      EXPECT_EQ(id, c.expect->FindModelByName(c.name)->GetModelId()) << c.what;
    }
  }
  // The search never changes the attached library.
  EXPECT_TRUE(endsWith(activeLibrary(), u"first.CEL"));

  // The narrow variant takes null for the id, the library and the given library, and falls through
  // to the active first.CEL.
  char narrow[QVCELL_NAME_SIZE] = "";
  EXPECT_EQ(qvCell_findCellWithWildcardsA(narrow, nullptr, "w*", nullptr, nullptr, false, true, QVSTRING_WILDCARD_Simple),
            0);
  EXPECT_STREQ(narrow, "WINDOW");
}

TEST_F(CellLibraries, ListsFlagWithoutEitherVariableEndsTheSearch) {
  // TREE does exist in a folder of MS_CELL, but that variable only helps to resolve list entries;
  // with neither list defined there is nothing to go through.
  EXPECT_NE(qvCell_findCellWithWildcards(nullptr, nullptr, u"TREE", nullptr, nullptr, true, true,
                                         QVSTRING_WILDCARD_Simple),
            0);
  // A name-pattern entry is looked for in the folders of $(MS_CELL).
  define(u"MS_BLOCKLIST", u"*.CEL");
  // The entry matches files in both folders. first.CEL has no TREE, so the search has to go on to
  // second.CEL instead of stopping at the first file that fits.
  DgnFileP found = nullptr;
  EXPECT_EQ(qvCell_findCellWithWildcards(nullptr, nullptr, u"TREE", &found, nullptr, true, true,
                                         QVSTRING_WILDCARD_Simple),
            0);
  EXPECT_EQ(found, qvCell_getLibraryObject(lib("b\\second.CEL").c_str()));
}

TEST_F(CellLibraries, OneLibrarySearchHonoursCellsOnlyAndTheLevel) {
  DgnFileP first = qvCell_getLibraryObject(lib("a\\first.CEL").c_str());
  WChar name[QVCELL_NAME_SIZE];
  // "def*" matches the library's Default model, which is not a cell: it is passed over with the
  // cells-only flag and found without it.
  EXPECT_NE(qvCell_findCellWithWildcardsByDgnFileObj(name, nullptr, u"def*", first, true, QVSTRING_WILDCARD_Simple), 0);
  EXPECT_EQ(qvCell_findCellWithWildcardsByDgnFileObj(name, nullptr, u"def*", first, false, QVSTRING_WILDCARD_Simple), 0);
  EXPECT_EQ(std::u16string(name), u"Default");
  // The same call with a regular expression also ignores case: "^win" finds WINDOW.
  EXPECT_EQ(qvCell_findCellWithWildcardsByDgnFileObj(name, nullptr, u"^win", first, true, QVSTRING_WILDCARD_PerlRegEx),
            0);
  EXPECT_EQ(std::u16string(name), u"WINDOW");
  // An unclosed group is no valid expression, and the search has to answer with a failing status.
  EXPECT_NE(qvCell_findCellWithWildcardsByDgnFileObj(name, nullptr, u"(", first, true, QVSTRING_WILDCARD_PerlRegEx), 0);
  EXPECT_EQ(qvCell_findCellWithWildcardsByDgnFileObj(name, nullptr, u"*", nullptr, true, QVSTRING_WILDCARD_Simple),
            kError);
}

TEST_F(CellLibraries, StandardLibrariesAttachEachPathOnceAndKeepTheOneThatHoldsTheCell) {
  // first.CEL is reached twice, by its bare name and by a\*.CEL, and second.CEL once, through the
  // last entry.
  define(u"MS_CELLLIST", u"first.CEL;" + lib("a\\*.CEL") + u";" + lib("b\\*.CEL"));
  WChar path[QVCELL_PATH_SIZE] = u"";
  // The host's counter may already have moved, so the test looks at the difference.
  const int before = dgnHost_cellLibraryAttachCount();
  ASSERT_EQ(qvCell_findCellInStdLibs(path, u"TREE"), 0);
  EXPECT_TRUE(endsWith(path, u"\\b\\second.CEL"));
  EXPECT_EQ(activeLibrary(), std::u16string(path));
  // One attach for first.CEL and one for second.CEL make 2; a third would mean that the repeated
  // path was not recognised.
  EXPECT_EQ(dgnHost_cellLibraryAttachCount() - before, 2) << "first.CEL through two entries is attached once";

  // A failed search leaves the last library it attached.
  EXPECT_EQ(qvCell_findCellInStdLibs(path, u"NOPE"), kError);
  EXPECT_TRUE(endsWith(activeLibrary(), u"second.CEL"));
  EXPECT_EQ(qvCell_findCellInStdLibs(path, nullptr), kError);
  // Without the variable the search reports an error, although MS_CELL still names the folder
  // whose library holds TREE.
  ASSERT_EQ(mdlSystem_deleteCfgVar(u"MS_CELLLIST"), 0);
  EXPECT_EQ(qvCell_findCellInStdLibs(path, u"TREE"), kError);
}

TEST_F(CellLibraries, LibraryListStopsAtTheFirstLibraryThatHoldsTheCell) {
  // The rows run in order on one session, so each starts with the library that the row before left
  // attached.
  struct {
    WCharCP cell;
    bool found;
    const char16_t* attached;
  } const cases[] = {
      {u"DOOR", true, u"first.CEL"},    // both hold it: the first one wins and stays attached
      {u"TREE", true, u"second.CEL"},
      {u"NOPE", false, u"second.CEL"},  // the last library that could be attached
  };
  for (auto const& c : cases) {
    DgnFileP found = nullptr;
    // The list tests its own parsing: blanks round "first" are dropped, "missing" is skipped when
    // it can't be attached, and the empty entries at the end do no harm. For NOPE, first and then
    // second are attached without a hit, and second stays.
    int s = qvCell_findCellInLibraryList(c.cell, u" first ; missing;second;;", &found);
    EXPECT_EQ(s == 0, c.found);
    EXPECT_TRUE(endsWith(activeLibrary(), c.attached));
    if (c.found) {
      // On success the object returned is the library now attached, not a separately opened copy.
      EXPECT_EQ(found, mdlCell_getAttachedLibrary(nullptr, 0));
    }
  }
}

TEST_F(CellLibraries, FindCellExtFallsBackToSharedCellDefinitions) {
  // This replaces the active file that SetUp made. No library is attached yet, so BOLT can only
  // come from the shared definition.
  activateWithSharedBolt(1);
  DgnFileP found = nullptr;
  UInt64 id = 0;
  DgnModelRefP where = nullptr;
  // The fourth argument turns the fall-back to shared definitions on; with it off, BOLT is not
  // found.
  EXPECT_NE(qvCell_findCellExt(u"BOLT", &found, true, false, &id, &where, true), 0);
  ASSERT_EQ(qvCell_findCellExt(u"BOLT", &found, true, true, &id, &where, true), 0);
  EXPECT_NE(id, 0u);
  EXPECT_TRUE(mdlModelRef_areSame(where, mdlModelRef_getActive()));
  // With a library attached, the plain look-ups find its cells whatever the case: "door" for DOOR,
  // "Window" for WINDOW.
  ASSERT_EQ(qvCell_attachLibrary(nullptr, u"first", nullptr, false, false), 0);
  EXPECT_EQ(qvCell_findCell(u"door", &found, 0), 0);
  EXPECT_TRUE(qvCell_existsInLibrary(u"Window"));
  EXPECT_FALSE(qvCell_existsInLibrary(u""));
}

TEST_F(CellLibraries, DescriptorIsShiftedByTheCellModelsGlobalOrigin) {
  // The library is built in memory and then written to folder a, so the attach below finds it
  // through MS_CELL.
  dgnTest::FileBuilder fb(u"shifted.CEL");
  dgnTest::ModelBuilder m = fb.AddCellModel(u"PIN", u"", true);
  ModelUnits units = m.Model().GetUnits();
  units.uorPerMaster = 1000;   // the active model has 10000 UORs per master unit
  ASSERT_EQ(m.Model().SetUnits(units), DGN_SUCCESS);
  m.Model().SetGlobalOrigin({2000, -1000, 0});   // (2, -1) master units
  m.Line({0, 0, 0}, {1000, 0, 0});
  ASSERT_EQ(fb.Write(root + "/a/shifted.CEL"), DGN_SUCCESS);
  ASSERT_EQ(qvCell_attachLibrary(nullptr, u"shifted", nullptr, false, false), 0);

  DPoint3d origin{5, 5, 0};
  // The cell is placed once without and once with the global-origin shift; nothing else differs
  // between the rounds.
  for (bool shift : {false, true}) {
    MSElementDescrP cell = nullptr;
    ASSERT_EQ(qvCell_getElmDscr(&cell, u"PIN", &origin, nullptr, nullptr, 3, 0, shift, false), 0);
    DPoint3d at;
    ASSERT_EQ(qvCell_extract(&at, nullptr, nullptr, nullptr, nullptr, 0, &cell->el), 0);
    // The shift is converted from the cell model's units to the active model's. (2000, -1000) at
    // 1000 per master unit is (2, -1), which is (20000, -10000) at 10000 per unit; added to the
    // origin (5, 5) it gives (20005, -9995).
    EXPECT_DOUBLE_EQ(at.x, shift ? 20005 : 5);
    EXPECT_DOUBLE_EQ(at.y, shift ? -9995 : 5);
    // The caller owns the descriptor it gets and frees it in each round.
    mdlElmdscr_freeAll(&cell);
  }
  // This pointer stays null through both failing calls, so there is nothing to free.
  MSElementDescrP none = nullptr;
  EXPECT_EQ(qvCell_getElmDscr(&none, u"NOPE", nullptr, nullptr, nullptr, 0, 0, false, false), kError);
  EXPECT_EQ(qvCell_getElmDscr(nullptr, u"PIN", nullptr, nullptr, nullptr, 0, 0, false, false), kError);
  EXPECT_EQ(none, nullptr);
}

TEST_F(CellLibraries, SharedResultIsAnInstanceOfOneDefinitionInTheActiveModel) {
  ASSERT_EQ(qvCell_attachLibrary(nullptr, u"first", nullptr, false, false), 0);
  DPoint3d origin{10, 0, 0};
  UInt64 definition = 0;
  // The second round has to find the definition that the first one left in the active model and
  // reuse it.
  for (int round = 0; round < 2; round++) {
    MSElementDescrP d = nullptr;
    // The 1 asks for a shared cell; with 0 in that place, as for BOLT below, the result is an
    // ordinary cell header.
    ASSERT_EQ(qvCell_getElmDscrExt(&d, u"WINDOW", &origin, nullptr, nullptr, 0, 1, false, false, nullptr, false), 0);
    ASSERT_EQ(d->el.GetType(), MSELM_TYPE_SharedCell);
    if (round == 0) definition = d->el.shared_cell_3d.definitionId;
    EXPECT_EQ(d->el.shared_cell_3d.definitionId, definition) << "the definition is made once";
    DPoint3d at, shape[5];
    WChar name[QVCELL_NAME_SIZE];
    ASSERT_EQ(qvSharedCell_extract(&at, shape, nullptr, nullptr, nullptr, name, QVCELL_NAME_SIZE, &d->el, nullptr), 0);
    EXPECT_EQ(std::u16string(name), u"WINDOW");
    // shape[2] is the corner opposite shape[0], so its x is the origin's 10 plus the side of 1.
    EXPECT_DOUBLE_EQ(shape[2].x, 11);   // the unit square placed at (10,0)
    EXPECT_DOUBLE_EQ(at.x, 10);
    mdlElmdscr_freeAll(&d);
  }
  // The id stored in the instances must be the one the host finds under the cell's name.
  UInt64 id = 0;
  ASSERT_EQ(mdlSharedCell_find(&id, nullptr, u"WINDOW", nullptr), 0);
  EXPECT_EQ(id, definition);

  // A cell that only the design file holds, as a shared definition, with the fall-back.
  dgnHost_resetSession();
  activateWithSharedBolt(2);
  MSElementDescrP d = nullptr;
  // The last argument is the fall-back to shared definitions. Without it the cell is unknown, as
  // no library holds BOLT.
  EXPECT_EQ(qvCell_getElmDscrExt(&d, u"BOLT", &origin, nullptr, nullptr, 0, 0, false, false, nullptr, false), kError);
  ASSERT_EQ(qvCell_getElmDscrExt(&d, u"BOLT", &origin, nullptr, nullptr, 0, 0, false, false, nullptr, true), 0);
  EXPECT_EQ(d->el.GetType(), MSELM_TYPE_CellHeader);
  // The definition's line ends at x 2, and placing it at 10 moves that end to 12.
  EXPECT_DOUBLE_EQ(d->h.firstElem->el.line_3d.end.x, 12);
  mdlElmdscr_freeAll(&d);
  // Its shift comes from the model that holds the definition.
  mdlModelRef_getDgnModel(mdlModelRef_getActive())->SetGlobalOrigin({3000, 0, 0});
  ASSERT_EQ(qvCell_getElmDscrExt(&d, u"BOLT", &origin, nullptr, nullptr, 0, 1, true, false, nullptr, true), 0);
  EXPECT_EQ(d->el.GetType(), MSELM_TYPE_SharedCell);
  // The definition lies in the active model itself, so no unit conversion comes in: 10 plus the
  // global origin's 3000 is 3010.
  EXPECT_DOUBLE_EQ(d->el.shared_cell_3d.origin.x, 3010);
  mdlElmdscr_freeAll(&d);
}

TEST_F(CellLibraries, TagsComeWithTheCellWhenAskedFor) {
  dgnTest::FileBuilder fb(u"tagged.CEL");
  dgnTest::ModelBuilder m = fb.AddCellModel(u"VALVE", u"", true);
  m.Line({0, 0, 0}, {1, 0, 0});
  MSElement tag;
  ASSERT_EQ(dgnCreate::tag(&tag, &m.Template(), 1, u"Assets", u"Id", MSELM_TAG_CHARACTER, u"V1", 6, {}, 1, false, true),
            DGN_SUCCESS);
  m.Add(tag);
  ASSERT_EQ(fb.Write(root + "/a/tagged.CEL"), DGN_SUCCESS);
  ASSERT_EQ(qvCell_attachLibrary(nullptr, u"tagged", nullptr, false, false), 0);
  MSElementDescrP cell = nullptr, tags = nullptr;
  DPoint3d origin{0, 7, 0};
  // Cell and tags come back as two separate descriptors, each of which the caller has to free.
  ASSERT_EQ(qvCell_getElmDscrWithTags(&cell, &tags, u"VALVE", &origin, nullptr, nullptr, 0, 0, false, false,
                                      mdlModelRef_getActive(), false),
            0);
  ASSERT_NE(tags, nullptr);
  EXPECT_EQ(tags->el.GetType(), MSELM_TYPE_Tag);
  // The tag moves with the cell: the 7 is the y of the placement origin.
  EXPECT_DOUBLE_EQ(tags->el.tag_3d.origin.y, 7);
  // The count is the header and its line; the tag is not among the cell's own elements.
  EXPECT_EQ(mdlElmdscr_countElements(cell), 2);
  mdlElmdscr_freeAll(&cell);
  mdlElmdscr_freeAll(&tags);
}

TEST_F(CellLibraries, CellElementsReadBack) {
  ASSERT_EQ(qvCell_attachLibrary(nullptr, u"first", nullptr, false, false), 0);
  MSElementDescrP cell = nullptr;
  ASSERT_EQ(qvCell_getElmDscr(&cell, u"DOOR", nullptr, nullptr, nullptr, 0, 0, false, false), 0);
  WChar name[QVCELL_NAME_SIZE] = u"x";
  ASSERT_EQ(qvCell_extractName(name, &cell->el), 0);
  EXPECT_EQ(std::u16string(name), u"DOOR");
  char narrow[QVCELL_NAME_SIZE];
  ASSERT_EQ(qvCell_extractNameA(narrow, &cell->el), 0);
  EXPECT_STREQ(narrow, "DOOR");
  // The first child is no cell header, so it has no cell name. The buffer still holds DOOR from
  // the call above, which makes the emptying visible.
  EXPECT_NE(qvCell_extractName(name, &cell->h.firstElem->el), 0);
  EXPECT_EQ(std::u16string(name), u"") << "emptied on failure";
  EXPECT_EQ(qvCell_extractName(nullptr, &cell->el), kError);

  EXPECT_FALSE(qvCell_isAnnotationCell(&cell->el));
  // The flag is set straight in the element, so the check must read it from there. The child and a
  // null element answer false instead of failing.
  cell->el.cell_3d.cellFlags |= MSELM_CELL_ANNOTATION;
  EXPECT_TRUE(qvCell_isAnnotationCell(&cell->el));
  EXPECT_FALSE(qvCell_isAnnotationCell(&cell->h.firstElem->el));
  EXPECT_FALSE(qvCell_isAnnotationCell(nullptr));

  // The level is taken from a child, since what counts is the level the cell's elements lie on.
  // level + 1 is used by none of them.
  const LevelId level = cell->h.firstElem->el.ehdr.level;
  EXPECT_TRUE(qvCell_usesLevel(cell, level));
  EXPECT_FALSE(qvCell_usesLevel(cell, level + 1));
  EXPECT_FALSE(qvCell_usesLevel(nullptr, level));
  EXPECT_EQ(qvCell_setRange(cell, nullptr), 0);
  // Null is no error for setRange, unlike for the level-mask and extract calls that follow.
  EXPECT_EQ(qvCell_setRange(nullptr, nullptr), 0);
  EXPECT_EQ(qvCell_fixv7LevelMask(cell, nullptr, 1), kError);
  EXPECT_EQ(qvCell_fixv7LevelMask(nullptr, nullptr, 0), kError);
  EXPECT_EQ(qvCell_extract(nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr), kError);
  mdlElmdscr_freeAll(&cell);
}

// This test has no fixture, so it has to reset the session itself at the end, or the active cell
// name would reach the next test.
TEST(CellActive, ActiveCellAndTrueScaleLock) {
  ASSERT_EQ(ActiveParams::SetValue(u"DOOR-01", ACTIVEPARAM_CELLNAME), 0);
  WChar w[QVCELL_NAME_SIZE], t[QVCELL_NAME_SIZE];
  char a[QVCELL_NAME_SIZE];
  EXPECT_EQ(qvCell_getActiveCellW(w), 0);
  EXPECT_EQ(qvCell_getActiveCellT(t), 0);
  EXPECT_EQ(qvCell_getActiveCellA(a), 0);
  EXPECT_EQ(std::u16string(w), u"DOOR-01");
  EXPECT_EQ(std::u16string(t), u"DOOR-01");
  EXPECT_STREQ(a, "DOOR-01");
  EXPECT_EQ(qvCell_getActiveCellW(nullptr), kError);

  EXPECT_FALSE(qvCell_getActiveTrueScaleLock());
  qvCell_setActiveTrueScaleLock(true);
  EXPECT_TRUE(qvCell_getActiveTrueScaleLock());
  // The lock is bit 29 of the word. Comparing the whole word also shows that no other lock bit was
  // touched.
  EXPECT_EQ(tcb->lockFlags, 1u << 29);
  qvCell_setActiveTrueScaleLock(false);
  EXPECT_EQ(tcb->lockFlags, 0u);
  dgnHost_resetSession();
}

}  // namespace
