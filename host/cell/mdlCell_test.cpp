// Cell libraries over real library files: attaching and the cache, finding cells, placing them
// (scale, rotation, true scale, tags) and shared-cell definitions and instances.
#include "host/cell/mdlCell.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "host/config/mdlSystemCfgVar.h"
#include "host/dgn/DgnFile.h"
#include "host/dgn/mdlElementCreate.h"
#include "host/dgn/mdlModelRef.h"
#include "host/file/mdlFile.h"
#include "host/params/ActiveParams.h"
#include "host/testing/DgnFixture.h"

namespace {

// Runs the cell functions against real library files written to a temporary folder, following a
// cell from its library to a placed descriptor and on to shared-cell instances and their
// definitions. The fixture writes two libraries, points MS_CELL at their folder and activates an
// empty destination file, because the calls under test take a null model to mean the active one.
// The attached library, the open files and the active parameter are session state, so each fixture
// test ends with a session reset. The level test at the end stands outside the fixture and builds
// its own file for each row.
class CellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = dgnTest::tempDir();
    ASSERT_EQ(dgnTest::writeCellLibrary(dir + "/doors.CEL", {u"DOOR", u"GATE"}), DGN_SUCCESS);
    ASSERT_EQ(dgnTest::writeCellLibrary(dir + "/trees.CEL", {u"OAK"}), DGN_SUCCESS);
    // Bare names such as "doors" resolve through this variable to doors.CEL in the temporary
    // folder; without it the tests that attach or open by bare name would find nothing.
    ASSERT_EQ(mdlSystem_defineCfgVar(u"MS_CELL", dgnTest::wide(dir + "/").c_str(), ConfigurationVariableLevel::User), 0);
    dgnTest::FileBuilder().Activate();
  }
  void TearDown() override { dgnHost_resetSession(); }
  std::string dir;
};

WString activeLibraryParam() {
  WString v;
  ActiveParams::GetValue(v, ACTIVEPARAM_CELLLIBRARYNAME);
  return v;
}

TEST_F(CellTest, AttachFindsBareNamesAlongMsCellAndSetsTheActiveLibrary) {
  // The buffer starts with other text, so the check for doors.CEL passes only if the attach really
  // wrote the path.
  WChar full[MAXFILELENGTH] = u"x";
  ASSERT_EQ(mdlCell_attachLibrary(full, u"doors", nullptr, 1), DGN_SUCCESS);
  EXPECT_NE(std::u16string(full).find(u"doors.CEL"), std::u16string::npos);
  EXPECT_EQ(activeLibraryParam(), WString(full));
  DgnFileP lib = mdlCell_getAttachedLibrary(nullptr, 0);
  ASSERT_NE(lib, nullptr);
  // Attaching opens through the same cache, keyed by full path, so asking again with the path just
  // returned must give the identical pointer and not a second open file.
  EXPECT_EQ(mdlCell_getLibraryObject(full), lib) << "the cache hands out one object per file";
  EXPECT_TRUE(lib->IsReadOnly());

  // A failed attach keeps the library that was attached.
  EXPECT_NE(mdlCell_attachLibrary(full, u"missing", nullptr, 1), DGN_SUCCESS);
  EXPECT_EQ(mdlCell_getAttachedLibrary(nullptr, 0), lib);

  // No library together with flag 0 is a request to detach: it succeeds, and the active parameter
  // goes back to the empty string.
  ASSERT_EQ(mdlCell_attachLibrary(nullptr, nullptr, nullptr, 0), DGN_SUCCESS);
  EXPECT_EQ(mdlCell_getAttachedLibrary(nullptr, 0), nullptr);
  EXPECT_EQ(activeLibraryParam(), WString(u""));
}

TEST_F(CellTest, LibraryObjectIsNullForFilesThatAreNotDesignFiles) {
  // The file has the right extension and lies on the search path, so it is found and the refusal
  // comes from its content. The name "nowhere" covers the other failure, where the search itself
  // finds nothing.
  FILE* f = fopen((dir + "/junk.CEL").c_str(), "wb");
  fputs("not a design file", f);
  fclose(f);
  EXPECT_EQ(mdlCell_getLibraryObject(dgnTest::wide(dir + "/junk.CEL").c_str()), nullptr);
  EXPECT_EQ(mdlCell_getLibraryObject(u"nowhere"), nullptr);
  EXPECT_NE(mdlCell_attachLibrary(nullptr, u"junk", nullptr, 1), DGN_SUCCESS);
}

TEST_F(CellTest, FindCellSearchesTheAttachedLibraryWithoutRegardToCase) {
  DgnFileP lib = nullptr;
  // This must run before anything is attached: with searchAll off there is nothing to search,
  // which is reported differently from a search that misses.
  EXPECT_EQ(mdlCell_findCell(u"DOOR", &lib, 0), CELL_NO_LIBRARY);
  ASSERT_EQ(mdlCell_attachLibrary(nullptr, u"doors.CEL", nullptr, 1), DGN_SUCCESS);
  EXPECT_EQ(mdlCell_findCell(u"gate", &lib, 0), DGN_SUCCESS);
  EXPECT_EQ(lib, mdlCell_getAttachedLibrary(nullptr, 0));
  // OAK exists only in trees.CEL, which is not attached, so the miss shows that searchAll off does
  // not look further. The null library output is allowed.
  EXPECT_EQ(mdlCell_findCell(u"OAK", nullptr, 0), CELL_NOT_FOUND);
  // "Default" is a model of the library but no cell.
  EXPECT_EQ(mdlCell_findCell(u"Default", nullptr, 0), CELL_NOT_FOUND);
  // With searchAll the design libraries are searched too.
  ASSERT_EQ(dgnHost_addDgnLib(dgnTest::wide(dir + "/trees.CEL").c_str()), DGN_SUCCESS);
  // Cleared so that the pointer left by the earlier successful search cannot satisfy the checks
  // below.
  lib = nullptr;
  EXPECT_EQ(mdlCell_findCell(u"OAK", &lib, 1), DGN_SUCCESS);
  ASSERT_NE(lib, nullptr);
  EXPECT_NE(lib, mdlCell_getAttachedLibrary(nullptr, 0));
}

TEST_F(CellTest, PlacedCellIsScaledRotatedAndMoved) {
  DgnFileP lib = mdlCell_getLibraryObject(u"doors");
  ASSERT_NE(lib, nullptr);
  DPoint3d origin{100, 200, 0}, scale{2, 3, 1};
  RotMatrix quarter{{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}};   // 90 degrees about z
  // The node output starts as a bogus non-null pointer to prove that the call sets it to null when
  // the cell has no text nodes.
  MSElementDescrP cell = nullptr, nodes = reinterpret_cast<MSElementDescrP>(1);
  // The library is passed directly, so nothing needs attaching. The lower-case "door" also checks
  // matching without regard to case; the name read back later is the library's own spelling.
  ASSERT_EQ(mdlCell_getElmDscr(&cell, &nodes, &origin, &scale, false, &quarter, nullptr, 7, 0, true, u"door", lib),
            DGN_SUCCESS);
  EXPECT_EQ(nodes, nullptr);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->el.GetType(), MSELM_TYPE_CellHeader);
  // The count includes the header: one header and two components.
  EXPECT_EQ(mdlElmdscr_countElements(cell), 3);
  MSElementCP line = &cell->h.firstElem->el;
  ASSERT_EQ(line->GetType(), MSELM_TYPE_Line);
  // (1,0,0) scaled by 2 in x then turned a quarter: (0,2,0), then moved.
  EXPECT_DOUBLE_EQ(line->line_3d.end.x, 100);
  // The unequal scale pins down the order of the steps. Scaling first gives (2,0,0), turned to
  // (0,2,0), so y is 202; turning first would give (0,1,0), scaled by 3 in y, and y would be 203.
  EXPECT_DOUBLE_EQ(line->line_3d.end.y, 202);
  EXPECT_EQ(line->hdr.dhdr.graphicGroup, 7u);

  DPoint3d o, s;
  RotMatrix r;
  WChar name[32];
  ASSERT_EQ(mdlCell_extract(&o, nullptr, &r, &s, name, 32, &cell->el), DGN_SUCCESS);
  EXPECT_EQ(WString(name), WString(u"DOOR"));
  EXPECT_DOUBLE_EQ(o.y, 200);
  EXPECT_DOUBLE_EQ(s.y, 3);
  // The header must give back scale and rotation separately: y scale 3, and a pure quarter turn
  // whose first row is (0,-1,0).
  EXPECT_DOUBLE_EQ(r.form3d[0][1], -1);
  mdlElmdscr_freeAll(&cell);

  // A given library is the only one searched for the cell, and OAK is not in doors.CEL.
  EXPECT_EQ(mdlCell_getElmDscr(&cell, nullptr, nullptr, nullptr, false, nullptr, nullptr, 0, 0, true, u"OAK", lib),
            CELL_NOT_FOUND);
  EXPECT_EQ(cell, nullptr);
}

TEST_F(CellTest, TrueScaleConvertsThroughMasterUnitsAndTagsComeSeparately) {
  dgnTest::FileBuilder fb(u"units.CEL");
  dgnTest::ModelBuilder m = fb.AddCellModel(u"MARK", u"", true);
  ModelUnits mm = m.Model().GetUnits();
  mm.uorPerMaster = 1000;   // the active model has 10000
  ASSERT_EQ(m.Model().SetUnits(mm), DGN_SUCCESS);
  m.Line({0, 0, 0}, {1000, 0, 0});   // one master unit
  MSElement tag;
  ASSERT_EQ(dgnCreate::tag(&tag, &m.Template(), 99, u"Set", u"Id", MSELM_TAG_CHARACTER, u"A1", 6, {}, 1, false, true),
            DGN_SUCCESS);
  // The tag sits in the cell model beside the line, so placement has to tell it apart from the
  // components.
  m.Add(tag);
  std::string path = dir + "/units.CEL";
  ASSERT_EQ(fb.Write(path), DGN_SUCCESS);
  DgnFileP lib = mdlCell_getLibraryObject(dgnTest::wide(path).c_str());
  ASSERT_NE(lib, nullptr);

  for (bool trueScale : {false, true}) {
    MSElementDescrP cell = nullptr, tags = nullptr;
    // The null destination means the active model, whose units decide the true-scale result.
    ASSERT_EQ(mdlCell_getElmDscrExtended(&cell, nullptr, &tags, nullptr, nullptr, trueScale, nullptr, nullptr, 0, 0,
                                         false, u"MARK", lib, nullptr),
              DGN_SUCCESS);
    EXPECT_EQ(mdlElmdscr_countElements(cell), 2) << "tags are not components";
    // The line is 1000 UORs, one master unit in the library. With true scale it stays one master
    // unit, which is 10000 UORs in the active model; without it the 1000 UORs are copied as they
    // are.
    EXPECT_DOUBLE_EQ(cell->h.firstElem->el.line_3d.end.x, trueScale ? 10000 : 1000);
    ASSERT_NE(tags, nullptr);
    EXPECT_EQ(tags->el.GetType(), MSELM_TYPE_Tag);
    // The target id is cleared because the placed cell has no element id yet; the caller sets it
    // after adding the cell.
    EXPECT_EQ(tags->el.tag_3d.targetId, 0u);
    mdlElmdscr_freeAll(&cell);
    mdlElmdscr_freeAll(&tags);
  }
}

TEST_F(CellTest, SharedCellDefinitionIsMadeOnceAndInstancesReferToIt) {
  DgnFileP lib = mdlCell_getLibraryObject(u"doors");
  DPoint3d origin{50, 0, 0}, scale{2, 2, 2};
  MSElementDescrP cell = nullptr;
  ASSERT_EQ(mdlCell_getElmDscr(&cell, nullptr, &origin, &scale, false, nullptr, nullptr, 0, 1, true, u"GATE", lib),
            DGN_SUCCESS);
  UInt64 id = 0;
  // Placing with the shared flag set only builds a descriptor; it must not leave a definition
  // behind in the model.
  EXPECT_EQ(mdlSharedCell_find(&id, nullptr, u"GATE", nullptr), SHAREDCELL_NOT_FOUND);

  MSElement first, second;
  ASSERT_EQ(mdlSharedCell_fromCellHeader(&first, &cell->el, nullptr), DGN_SUCCESS);
  ASSERT_EQ(mdlSharedCell_makeSureDefExists(&first, lib, nullptr), DGN_SUCCESS);
  ASSERT_EQ(mdlSharedCell_fromCellHeader(&second, &cell->el, nullptr), DGN_SUCCESS);
  // The second instance finds the definition added for the first by its name, so no second one is
  // made.
  ASSERT_EQ(mdlSharedCell_makeSureDefExists(&second, lib, nullptr), DGN_SUCCESS);
  // Checked first because two instances that were both left at id 0 would also compare equal.
  EXPECT_NE(first.shared_cell_3d.definitionId, 0u);
  EXPECT_EQ(first.shared_cell_3d.definitionId, second.shared_cell_3d.definitionId);

  DgnModelRefP where = nullptr;
  ASSERT_EQ(mdlSharedCell_find(&id, &where, u"gate", nullptr), DGN_SUCCESS);
  EXPECT_EQ(id, first.shared_cell_3d.definitionId);
  EXPECT_TRUE(mdlModelRef_areSame(where, mdlModelRef_getActive()));

  // The instance's shape is the definition's unit-square range placed by the instance.
  DPoint3d o, shape[5];
  // The flags start non-zero to show that the extract call clears them.
  SCOverride ov{5};
  WChar name[16];
  ASSERT_EQ(mdlSharedCell_extract(&o, shape, nullptr, nullptr, &ov, name, 16, &first, nullptr), DGN_SUCCESS);
  EXPECT_EQ(WString(name), WString(u"GATE"));
  EXPECT_DOUBLE_EQ(o.x, 50);
  EXPECT_EQ(ov.flags, 0u);
  // Index 2 is the corner opposite the first. The unit square's (1,1) at scale 2 is (2,2), and the
  // origin (50,0) moves it to (52,2).
  EXPECT_DOUBLE_EQ(shape[2].x, 52);
  EXPECT_DOUBLE_EQ(shape[2].y, 2);
  // A normal cell header is refused even though it carries the same name; all outputs may be null.
  EXPECT_EQ(mdlSharedCell_extract(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, &cell->el, nullptr),
            CELL_NOT_A_CELL);
  mdlElmdscr_freeAll(&cell);
}

TEST_F(CellTest, SharedFlagPlacesACellFromItsDefinitionWhenNoLibraryHoldsIt) {
  dgnTest::FileBuilder fb;
  dgnTest::ModelBuilder m = fb.Model();
  // The definition's origin is away from (0,0) on purpose, so that a placement which ignored it
  // would show up in the coordinates.
  auto def = m.SharedCellDefinition(u"BOLT", {5, 5, 0});
  def.Line({5, 5, 0}, {6, 5, 0});
  def.Add();
  fb.Activate();
  MSElementDescrP cell = nullptr;
  DPoint3d origin{100, 0, 0};
  // With the shared flag off the definition is not considered, even though it is in the active
  // model.
  EXPECT_EQ(mdlCell_getElmDscr(&cell, nullptr, &origin, nullptr, false, nullptr, nullptr, 0, 0, true, u"BOLT", nullptr),
            CELL_NOT_FOUND);
  ASSERT_EQ(mdlCell_getElmDscr(&cell, nullptr, &origin, nullptr, false, nullptr, nullptr, 0, 1, true, u"BOLT", nullptr),
            DGN_SUCCESS);
  EXPECT_EQ(cell->el.GetType(), MSELM_TYPE_CellHeader);
  // The definition's origin (5,5) lands on the placement origin.
  EXPECT_DOUBLE_EQ(cell->h.firstElem->el.line_3d.start.x, 100);
  // The end point is (6,5) less the origin (5,5), that is (1,0), moved by 100 in x to (101,0).
  EXPECT_DOUBLE_EQ(cell->h.firstElem->el.line_3d.end.x, 101);
  EXPECT_DOUBLE_EQ(cell->h.firstElem->el.line_3d.end.y, 0);
  mdlElmdscr_freeAll(&cell);
}

TEST_F(CellTest, AnInstanceBecomesANormalCellOfItsDefinitionWhereItStands) {
  dgnTest::FileBuilder fb;
  LevelId level = fb.Level(u"Marks");
  dgnTest::ModelBuilder m = fb.Model();
  auto def = m.SharedCellDefinition(u"BOLT", {5, 5, 0});
  def.Line({5, 5, 0}, {6, 5, 0});
  // Adding returns a file position; the instance needs the element id, so the definition has to be
  // added first and its id looked up.
  UInt32 defPos = def.Add();
  UInt32 pos = m.OnLevel(level).SharedCell(u"BOLT", m.IdAt(defPos), {100, 0, 0}, 2.0);
  UInt32 line = m.Line({0, 0, 0}, {1, 0, 0});
  // This instance has definition id 0 and a name no definition bears, so neither way of finding
  // one can succeed.
  UInt32 lost = m.SharedCell(u"NUT", 0, {0, 0, 0});
  fb.Activate();
  MSElementDescrP instance = nullptr, other = nullptr, cell = nullptr, orphan = nullptr;
  ASSERT_GT(mdlElmdscr_read(&instance, pos, nullptr, false, nullptr), 0);
  ASSERT_EQ(mdlSharedCell_toNormalCell(&cell, &instance->el, nullptr), DGN_SUCCESS);
  EXPECT_EQ(cell->el.GetType(), MSELM_TYPE_CellHeader);
  EXPECT_EQ(cell->el.ehdr.level, level) << "the instance's level";
  EXPECT_DOUBLE_EQ(cell->h.firstElem->el.line_3d.start.x, 100);
  // The definition's line is one unit long from its origin; at scale 2 from x = 100 it ends at
  // 102.
  EXPECT_DOUBLE_EQ(cell->h.firstElem->el.line_3d.end.x, 102) << "at the instance's scale";
  mdlElmdscr_freeAll(&cell);

  ASSERT_GT(mdlElmdscr_read(&other, line, nullptr, false, nullptr), 0);
  EXPECT_EQ(mdlSharedCell_toNormalCell(&cell, &other->el, nullptr), CELL_NOT_A_CELL);
  ASSERT_GT(mdlElmdscr_read(&orphan, lost, nullptr, false, nullptr), 0);
  EXPECT_EQ(mdlSharedCell_toNormalCell(&cell, &orphan->el, nullptr), SHAREDCELL_NOT_FOUND) << "no definition of that name";
  // The first cell was freed above, so null here shows that neither refused call handed out a
  // descriptor.
  EXPECT_EQ(cell, nullptr);
  mdlElmdscr_freeAll(&orphan);
  mdlElmdscr_freeAll(&other);
  mdlElmdscr_freeAll(&instance);
}

TEST_F(CellTest, SessionResetDetachesAndEmptiesTheCache) {
  ASSERT_EQ(mdlCell_attachLibrary(nullptr, u"doors", nullptr, 1), DGN_SUCCESS);
  // TearDown resets again afterwards, so a reset of an already empty session must also work.
  dgnHost_resetSession();
  EXPECT_EQ(mdlCell_getAttachedLibrary(nullptr, 0), nullptr);
  EXPECT_EQ(activeLibraryParam(), WString(u""));
}

}  // namespace

TEST(CellLevels, ComponentsGoOnLevelsFromTheBaseLevel) {
  struct Row {
    bool relative;
    LevelId base;       // index into the levels made below
    bool ok;
    // In the relative rows a component goes to base + (its level - lowest level). With base 2, L0
    // goes to L2 and L1 to L3. With base 3, L1 would need a fifth level, so the whole cell is
    // refused, including the component that would have fitted.
    int first, second;  // the components' level indexes afterwards
  } const rows[] = {
      {false, 3, true, 0, 1},   // absolute: components keep their levels
      {true, 2, true, 2, 3},    // relative: the lowest component goes on the base, the next follows
      {true, 3, false, 0, 1},   // relative past the last level: refused, unchanged
  };
  for (Row const& r : rows) {
    SCOPED_TRACE(r.relative);
    dgnTest::FileBuilder fb(u"levels.dgn");
    LevelId levels[4] = {fb.Level(u"L0"), fb.Level(u"L1"), fb.Level(u"L2"), fb.Level(u"L3")};
    // The expected indexes hold only if the level ids are consecutive, so this is asserted before
    // the table is relied on.
    ASSERT_EQ(levels[1], levels[0] + 1);
    ASSERT_EQ(levels[3], levels[0] + 3);
    auto m = fb.Model();
    auto cell = m.Cell(u"C", {0, 0, 0});
    // The builder's current level applies to components added after it, which puts the first line
    // on L0 and the second on L1.
    m.OnLevel(levels[0]);
    cell.Line({0, 0, 0}, {1, 0, 0});
    m.OnLevel(levels[1]);
    cell.Line({0, 1, 0}, {1, 1, 0});
    MSElementDescrP d = cell.Descriptor();
    int status = mdlCell_fixLevels(d, m.Ref(), levels[r.base], r.relative);
    EXPECT_EQ(status == DGN_SUCCESS, r.ok);
    EXPECT_EQ(d->h.firstElem->el.ehdr.level, levels[r.first]);
    EXPECT_EQ(d->h.firstElem->h.next->el.ehdr.level, levels[r.second]);
    if (r.ok) { EXPECT_EQ(d->el.ehdr.level, levels[r.base]); }
  }
}
