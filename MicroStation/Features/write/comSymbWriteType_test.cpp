// The type writers over fixture elements: each element is written to a feature through the
// host's modify call and read back with the symbology reader, field by field. Cells (library
// replacement, wildcard names, enter-data fields, annotation scale), dimensions (style and
// overrides, kept values, the remembered scale answer), text (scale lock, upside down), text
// nodes, hatches, tags and attribute linkages, and a write that fails part-way.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "MicroStation/Features/write/comSymbWrite.h"
#include "MicroStation/Features/write/comSymbWriteInternal.h"
#include "MicroStation/Features/write/comSymbWriteTags.h"
#include "MicroStation/Features/tree/feature.h"
#include "MicroStation/Features/tree/featurePrompt.h"
#include "MicroStation/Features/tree/featureTestTree.h"
#include "MicroStation/Features/symbology/qvSymbRead.h"
#include "MicroStation/Features/write/qvSymbWrite.h"
#include "MicroStation/Features/symbology/symbMessages.h"
#include "MicroStation/Common/mainSettings.h"
#include "host/cell/mdlCell.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/dgn/DgnFile.h"
#include "host/dgn/DgnModel.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlElementGeometry.h"
#include "host/dgn/mdlElementCreate.h"
#include "host/dgn/mdlLevel.h"
#include "host/dgn/SessionReset.h"
#include "host/dgn/mdlLinkage.h"
#include "host/dgn/MSElement.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dgn/mdlUndo.h"
#include "host/dialog/MessageBox.h"
#include "host/text/HostAlloc.h"
#include "host/dimstyle/DimensionStyle.h"
#include "host/dimstyle/mdlDim.h"
#include "host/pattern/mdlPattern.h"
#include "host/tag/mdlTag.h"
#include "host/testing/DgnFixture.h"
#include "host/textelm/TextElm.h"
#include "qvCell/qvCell.h"
#include "qvClip/qvClip.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

using Options = QVLIB_SYMBOLOGYDIALOG;
using Symbology = QVLIB_ELEMENTSYMBOLOGY;

// Runs the element writers on small drawings built for each test and checks what can be read back.
// Write::run reads an element into before, passes it to the host's modify call and reads the
// result into after. The base fixture resets dialogs, prompts and remembered answers; the derived
// ones build a drawing and make it active. Undo checks depend on order: take the old bytes, clear
// the undo history, write, then undo and compare. Most row loops call SetUp again, since a write
// changes the drawing and moves positions.
std::vector<uint8_t> bytesAt(UInt32 pos, DgnModelRefP model) {
  MSElement el{};
  if (mdlElement_read(&el, model, pos) != 0) return {};
  auto const* p = reinterpret_cast<uint8_t const*>(&el);
  // Only the element's own size counts, not the whole MSElement buffer, so bytes past its end
  // cannot make two elements differ.
  return std::vector<uint8_t>(p, p + mdlElement_size(&el));
}

// After a write: undoing its one step gives back the element's exact bytes and leaves nothing
// more to undo.
void expectOneUndoStep(UInt32 pos, DgnModelRefP model, std::vector<uint8_t> const& old) {
  // The history must have been cleared just before the write; otherwise the last check here would
  // find the steps that built the drawing or changed it for the row.
  ASSERT_TRUE(mdlUndo_canUndo());
  EXPECT_EQ(mdlUndo_undo(), 0);
  EXPECT_EQ(bytesAt(pos, model), old);
  EXPECT_FALSE(mdlUndo_canUndo());
}

// A write through the host's modify call, as the Change commands make it.
struct Write {
  DgnModelRefP model = nullptr;
  // make_unique value-initialises, so switches without initialisers of their own start off and a
  // test sets just what its feature requires.
  std::unique_ptr<Options> options = std::make_unique<Options>();
  std::unique_ptr<Symbology> before = std::make_unique<Symbology>();
  std::unique_ptr<Symbology> after = std::make_unique<Symbology>();
  QVLIB_SYMBOLOGYWRITE context{};
  UInt32 newPos = 0;

  // Performs one complete write and returns the modify status. The options must be filled
  // beforehand. The three stages are reading the element into before, the modify call, and reading
  // the result into after; a test then compares after with the feature's values or with before,
  // where the element was to keep its own.
  int run(UInt32 pos, bool interactive = false, bool silent = false) {
    MSElementDescrP d = nullptr;
    mdlElmdscr_read(&d, pos, model, 0, nullptr);
    qvSymb_readFromElement(d, &d->el, pos, model, before.get());
    mdlElmdscr_freeAll(&d);
    // Cleared on each run, so written and stopped tell of this write even when a test runs the
    // same Write twice.
    context = {};
    context.featureOptions = options.get();
    // The writer works with the symbology read just above, so that read has to come before the
    // modify call.
    context.elementSymbology = before.get();
    context.filePos = pos;
    context.fixMode = 2;
    context.interactive = interactive;
    context.silent = silent;
    // The context travels through the host's untyped argument to the writer, and newPos receives
    // the place of the resulting element, which can differ from pos.
    int status = mdlModify_elementSingle(model, pos, reinterpret_cast<MdlModifyFunc>(&qvSymb_writeToElement),
                                         &context, &newPos);
    // Reads at newPos, not pos. If nothing can be read there, after keeps what it held.
    if (mdlElmdscr_read(&d, newPos, model, 0, nullptr) && d) {
      qvSymb_readFromElement(d, &d->el, newPos, model, after.get());
      mdlElmdscr_freeAll(&d);
    }
    return status;
  }
};

// Base of the fixtures here. The state it resets lives outside the fixture object and would
// otherwise pass from one test, or one row, to the next.
class WriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dlgHost_reset();
    // In scripted mode the dialogs take the answers a test has pushed, so pushes come before the
    // write that asks.
    dlgHost_setMode(DLGHOST_MODE_SCRIPTED);
    featurePrompt_resetForTests();
    // Answers given once are remembered for later silent or repeat writes. A test that wants one
    // remembered sets it after SetUp.
    comSymbWrite_resetAnswers();
    // A new Write also drops the options, so row loops fill in the feature again after each SetUp.
    w = Write();
  }

 public:  // the cell rows change the fixture
  DgnModelRefP model = nullptr;
  Write w;
};

// ---- cells ----------------------------------------------------------------------------------------

// A text with enter-data fields of three characters each, one blank apart.
MSElement fieldText(dgnTest::ModelBuilder& m, WCharCP text, int fields) {
  // Starts count from 1: in "AAA BBB CCC" the fields begin at 1, 5 and 9, with blanks at 4 and 8.
  // The fields argument takes the first entries of this table and so must not exceed 3; two fields
  // need a text of seven characters.
  TextEDField f[3] = {{1, 3, 0}, {5, 3, 0}, {9, 3, 0}};
  TextEDParam ed{fields, f};
  MSElement el{};
  DPoint3d origin{0, 0, 0};
  EXPECT_EQ(mdlText_createWithParams(&el, &m.Template(), text, &origin, nullptr, nullptr, nullptr, &ed, m.Ref()),
            DGN_SUCCESS);
  return el;
}

// Sets a drawing against a cell library. The library's ROAD01 has two blank fields and a line on
// level Kerbs, which the drawing lacks; the drawing holds cells OLD and ROAD01 with three filled
// fields each. The differences show whether a written cell came from the library or from the
// element itself.
class CellWriter : public WriterTest {
 public:
  void SetUp() override {
    WriterTest::SetUp();
    gSettings.config.bCopyDataFields = 1;
    // The library: ROAD01 with a text of two fields.
    library = dgnTest::tempPath("write-roads.cel");
    {
      // The block ends the builder's life once the library is on disk; the attach further down
      // reads that file.
      dgnTest::FileBuilder lb(dgnTest::wide(library).c_str());
      LevelId kerbs = lb.Level(u"Kerbs", 4);  // the drawing has another level under its id
      auto cell = lb.AddCellModel(u"ROAD01", u"road", true);
      // Seven blanks give two fields of three characters with one blank between them, so any text
      // found in them later was copied there.
      MSElement t = fieldText(cell, u"       ", 2);
      cell.Add(t);
      cell.OnLevel(kerbs).Line({0, 0, 0}, {4, 0, 0});
      lb.File().GetUndo().Clear();
      ASSERT_EQ(lb.Write(library), DGN_SUCCESS);
    }
    dgnTest::FileBuilder fb(u"cells.dgn");
    fb.Level(u"Verge");
    auto m = fb.Model();
    model = m.Ref();
    dgn = &m.Model();
    // Both cells get the same contents and origin and differ only in name, so one row can replace
    // a cell by another name and the next can re-place a cell under its own.
    for (WCharCP name : {u"OLD", u"ROAD01"}) {
      auto cell = m.Cell(name, {5, 5, 0});
      cell.Element(fieldText(m, u"AAA BBB CCC", 3));
      cell.Line({0, 0, 0}, {4, 0, 0});
      (name[0] == u'O' ? oldPos : roadPos) = cell.Add();
    }
    fb.Activate();
    // Taken anew after Activate, because the writers work on the active model.
    model = mdlModelRef_getActive();
    WChar full[1024] = {};
    ASSERT_EQ(qvCell_attachLibrary(full, dgnTest::wide(library).c_str(), nullptr, false, false), 0);
    w.model = model;
    Options& o = *w.options;
    o.featureType = FEATURE_TYPE_Cell;
    // Index 2 is the cell header type. With this switch on a replacement is placed as a normal
    // cell; the rows that set it to 0 expect a shared cell.
    o.switches.allowedElementTypes[2] = 1;
    o.symbology.elementType = 2;
    // The chosen cell name is a global setting, so a name left by an earlier test must not decide
    // what is placed here.
    std::memset(gSettings.dialog.conform.chooseCell.cCellNameA, 0, sizeof gSettings.dialog.conform.chooseCell.cCellNameA);
  }

  std::string library;
  DgnModelP dgn = nullptr;
  UInt32 oldPos = 0, roadPos = 0;
};

// Each row alters the feature or the drawing, writes, and reads back name, scale and fields. The
// field text tells which cell was placed: two entries fit the library's ROAD01, three can only
// come from the element's own text.
TEST_F(CellWriter, ReplacementScaleAndFieldsReadBack) {
  struct Row {
    const char* what;
    bool road;  // the element is ROAD01 (else OLD)
    std::function<void(Options&, CellWriter&)> change;
    const char* cellName;
    double scale;
    const char* dataFields;
  };
  Row const rows[] = {
      {"a wildcard name resolves to the library cell; 3 fields into 2 copy the first two", false,
       [](Options& o, CellWriter&) {
         o.switches.cellNameOn = 1;
         std::strcpy(o.symbology.cellName, "ROAD*");
         // The name is a pattern here, and ROAD01 is the library's one cell that fits "ROAD*".
         o.selectCellRegex = 1;
       },
       "ROAD01", 1.0, "\"1=AAA\",\"2=BBB\""},
      {"a scale-only failure re-places the element's own cell and keeps its texts", true,
       [](Options& o, CellWriter&) {
         // The cell name switch stays off, so the library is not needed and all three fields
         // survive.
         o.switches.scaleXOn = o.switches.scaleYOn = o.switches.scaleZOn = 1;
         o.symbology.scale = {2, 2, 2};
       },
       "ROAD01", 2.0, "\"1=AAA\",\"2=BBB\",\"3=CCC\""},
      {"an annotation cell into a non-annotation feature at annotation scale 50", true,
       [](Options&, CellWriter& t) {
         // The expected scale is 1 / 50 = 0.02: the annotation cell becomes a plain one, and its
         // scale is read back relative to the annotation scale.
         ASSERT_EQ(t.dgn->SetAnnotationScale(50), 0);
         int flag = 1;
         // Setting the annotation flag rewrites the element, so the position has to be taken from
         // the return value.
         t.roadPos = msapiCell_setAnnotationScale(dgnModel_findElemByFilePos(t.dgn, t.roadPos, 0), t.model, &flag,
                                                  nullptr);
         ASSERT_NE(t.roadPos, 0u);
       },
       "ROAD01", 0.02, "\"1=AAA\",\"2=BBB\""},
  };
  for (Row const& r : rows) {
    SCOPED_TRACE(r.what);
    // Before change, because a row's change works on the new drawing and its positions.
    SetUp();
    r.change(*w.options, *this);
    // After change, since the annotation row replaces roadPos.
    UInt32 pos = r.road ? roadPos : oldPos;
    std::vector<uint8_t> old = bytesAt(pos, model);
    // Drops the undo steps that change may have made, leaving the write's step as the only one.
    mdlUndo_clear();
    ASSERT_EQ(w.run(pos), MODIFY_STATUS_REPLACEDSCR_ABORT);
    EXPECT_EQ(w.context.written, 1);
    EXPECT_STREQ(w.after->cellName, r.cellName);
    EXPECT_NEAR(w.after->scale.x, r.scale, 1e-9);
    EXPECT_STREQ(w.after->dataFields, r.dataFields);
    // Holds for every row: none of the written cells may still be an annotation cell.
    EXPECT_EQ(w.after->cellFlags & QVSYMB_CELL_ANNOTATION, 0u);
    expectOneUndoStep(pos, model, old);
  }
}

// The level names of a cell's components (of its definition for a shared cell), depth first.
std::vector<std::u16string> componentLevels(UInt32 pos, DgnModelRefP model) {
  MSElementDescrP d = nullptr;
  mdlElmdscr_read(&d, pos, model, 0, nullptr);
  // An instance of a shared cell has no components of its own. The way to them is from its name to
  // the definition's id and model, then to the file position, where the descriptor is read again.
  if (d && d->el.GetType() == MSELM_TYPE_SharedCell) {
    WChar name[512] = {};
    mdlCell_extractName(name, 512, &d->el);
    UInt64 id = 0;
    DgnModelRefP where = nullptr;
    mdlElmdscr_freeAll(&d);
    // A definition that is not found gives an empty list, which fails a comparison with the
    // expected names.
    if (mdlSharedCell_find(&id, &where, name, model) != 0) return {};
    // The definition is read from the model it was found in, which need not be the one passed in.
    mdlElmdscr_read(&d, mdlModelRef_getDgnModel(where)->FindFilePosById(id), where, 0, nullptr);
  }
  std::vector<std::u16string> out;
  for (MSElementDescrP c = d ? d->h.firstElem : nullptr; c; c = mdlElmdscr_next(c, true)) {
    WChar name[512] = {};
    // Names are looked up in the drawing's model. A component still carrying the library's level
    // id would therefore show another name or none.
    mdlLevel_getName(name, 512, model, c->el.ehdr.level);
    out.push_back(name);
  }
  mdlElmdscr_freeAll(&d);
  return out;
}

// Checks the level of the header, the levels of the components and the range for normal and shared
// placement. The name switch is on in every row, and the rows change the base level or the kind of
// cell.
TEST_F(CellWriter, TheLibraryCellComesWithItsLevelsIntoTheDrawing) {
  // ROAD01 placed as a normal cell at the old origin: the range a shared instance must span.
  MSElementDescrP normal = nullptr;
  DPoint3d origin{5, 5, 0};
  ASSERT_EQ(qvCell_getElmDscrWithTags(&normal, nullptr, u"ROAD01", &origin, nullptr, nullptr, 0, 0, false, false,
                                      model, false),
            0);
  // Copied out before the descriptor is freed. As plain coordinates it stays usable although each
  // row builds a new drawing.
  DRange3d placed = normal->el.hdr.dhdr.range;
  mdlElmdscr_freeAll(&normal);
  mdlUndo_clear();
  struct Row {
    const char* what;
    std::function<void(Options&)> change;
    int type;
    const char* headerLevel;
  };
  Row const rows[] = {
      {"the library's level of the line is copied into the drawing's table", [](Options&) {}, MSELM_TYPE_CellHeader,
       "Default"},
      {"an absolute base level puts the header on it and keeps the components' levels",
       [](Options& o) {
         // Verge is a level of the drawing itself, so nothing has to be fetched for the header.
         o.switches.levelOn = 1;
         std::strcpy(o.symbology.levelName, "Verge");
       },
       MSELM_TYPE_CellHeader, "Verge"},
      {"a shared cell spans its definition and its definition is on the drawing's levels",
       [](Options& o) { o.switches.allowedElementTypes[2] = 0; }, MSELM_TYPE_SharedCell, "Default"},
  };
  for (Row const& r : rows) {
    SCOPED_TRACE(r.what);
    SetUp();
    w.options->switches.cellNameOn = 1;
    std::strcpy(w.options->symbology.cellName, "ROAD01");
    r.change(*w.options);
    std::vector<uint8_t> old = bytesAt(oldPos, model);
    mdlUndo_clear();
    ASSERT_EQ(w.run(oldPos), MODIFY_STATUS_REPLACEDSCR_ABORT);
    EXPECT_EQ(w.context.written, 1);
    EXPECT_STREQ(w.after->cellName, "ROAD01");
    MSElement written{};
    ASSERT_EQ(mdlElement_read(&written, model, w.newPos), 0);
    EXPECT_EQ(written.GetType(), r.type);
    WChar header[512] = {};
    mdlLevel_getName(header, 512, model, written.ehdr.level);
    EXPECT_EQ(dgnTest::wide(r.headerLevel), std::u16string(header));
    // SetUp creates only Verge by name in the drawing, so Kerbs can be there only if the write
    // brought it in from the library.
    EXPECT_NE(mdlLevelCache_getLevelByName(mdlModelRef_getLevelCache(model), u"Kerbs", false), nullptr);
    // The order is that of the library cell: the text first, on Default, then the line on Kerbs.
    // The base level of the second row must not reach them.
    EXPECT_EQ(componentLevels(w.newPos, model), (std::vector<std::u16string>{u"Default", u"Kerbs"}));
    DRange3d range = written.hdr.dhdr.range;
    EXPECT_NEAR(range.low.x, placed.low.x, 1e-6);
    EXPECT_NEAR(range.high.x, placed.high.x, 1e-6);
    EXPECT_NEAR(range.low.y, placed.low.y, 1e-6);
    EXPECT_NEAR(range.high.y, placed.high.y, 1e-6);
    // The line alone is 4 long. This rules out that the two ranges agree merely because both are
    // empty.
    EXPECT_GT(range.high.x - range.low.x, 3.9);
    expectOneUndoStep(oldPos, model, old);
  }
}

// A cell held only by a library of the cell list (no library attached) is fetched from that
// library, normal or shared, with the library's levels; without the list the old cell stays.
TEST_F(CellWriter, ACellOfTheCellListIsFetchedWithoutAnAttachedLibrary) {
  struct Row {
    const char* what;
    bool listed;  // MS_CELLLIST names the library
    bool shared;
    const char* cellName;
    int type;
  };
  Row const rows[] = {
      {"a normal cell from the listed library", true, false, "ROAD01", MSELM_TYPE_CellHeader},
      {"a shared cell from the listed library", true, true, "ROAD01", MSELM_TYPE_SharedCell},
      {"no library holds the name: the old cell is re-placed", false, false, "OLD", MSELM_TYPE_CellHeader},
  };
  for (Row const& r : rows) {
    SCOPED_TRACE(r.what);
    SetUp();
    // SetUp attaches the library, so it is detached here to leave the cell list as the one way to
    // find ROAD01.
    ASSERT_EQ(qvCell_detachLibrary(), 0);
    if (r.listed) mdlSystem_defineCfgVar(u"MS_CELLLIST", dgnTest::wide(library).c_str(), ConfigurationVariableLevel::User);
    w.options->switches.cellNameOn = 1;
    std::strcpy(w.options->symbology.cellName, "ROAD01");
    // Turning the normal cell type off asks for a shared cell, as in the level test above.
    if (r.shared) w.options->switches.allowedElementTypes[2] = 0;
    const int status = w.run(oldPos);
    // Deleted before the first ASSERT after the write: a failing ASSERT leaves the test at once,
    // and the variable would stay defined for later tests.
    mdlSystem_deleteCfgVar(u"MS_CELLLIST");
    ASSERT_EQ(status, MODIFY_STATUS_REPLACEDSCR_ABORT);
    EXPECT_STREQ(w.after->cellName, r.cellName);
    MSElement written{};
    ASSERT_EQ(mdlElement_read(&written, model, w.newPos), 0);
    EXPECT_EQ(written.GetType(), r.type);
    // The unlisted row re-places OLD, whose parts never came from the library, so the Kerbs check
    // does not apply to it.
    if (r.listed) {
      EXPECT_EQ(componentLevels(w.newPos, model), (std::vector<std::u16string>{u"Default", u"Kerbs"}));
    }
  }
}

// The level the feature asks for exists only in a file attached as a reference. The write has to
// copy it into the master's level table, code included, and put the new header on the copy, all
// within one undo step.
TEST_F(CellWriter, ABaseLevelFoundOnlyInAReferenceIsCopiedIntoTheDrawing) {
  dgnTest::ReferenceSet set = dgnTest::writeReferenceSet(dgnTest::tempDir());
  dgnHost_resetSession();  // drops the fixture's drawing unsaved
  ASSERT_EQ(mdlSystem_newDesignFile(dgnTest::wide(set.master).c_str()), 0);
  model = w.model = mdlModelRef_getActive();
  WChar full[1024] = {};
  // The session reset dropped the earlier state, so the library is attached again for the new
  // design file.
  ASSERT_EQ(qvCell_attachLibrary(full, dgnTest::wide(library).c_str(), nullptr, false, false), 0);
  dgnTest::ModelBuilder m(*mdlModelRef_getDgnModel(model));
  auto cell = m.Cell(u"OLD", {5, 5, 0});
  cell.Line({0, 0, 0}, {4, 0, 0});
  UInt32 pos = cell.Add();
  LevelCacheP levels = mdlModelRef_getLevelCache(model);
  // The precondition of the test: the master itself has no such level yet, so finding it after the
  // write proves the copy.
  ASSERT_EQ(mdlLevelCache_getLevelByName(levels, u"Middle", true), nullptr);  // a level of middle.dgn
  Options& o = *w.options;
  o.switches.cellNameOn = o.switches.levelOn = 1;
  std::strcpy(o.symbology.cellName, "ROAD01");
  std::strcpy(o.symbology.levelName, "Middle");
  std::vector<uint8_t> old = bytesAt(pos, model);
  mdlUndo_clear();
  ASSERT_EQ(w.run(pos), MODIFY_STATUS_REPLACEDSCR_ABORT);
  EXPECT_EQ(w.context.written, 1);
  LevelHandle copied = mdlLevelCache_getLevelByName(levels, u"Middle", false);
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(mdlLevelHandle_getCode(copied), 20u);  // its code came along
  MSElement written{};
  ASSERT_EQ(mdlElement_read(&written, model, w.newPos), 0);
  // Compared by id with the level found in the drawing's own table, so a header left on the
  // reference's level would fail.
  EXPECT_EQ(written.ehdr.level, mdlLevelHandle_getId(copied));
  expectOneUndoStep(pos, model, old);
}

// Follows the fields through the three helpers the cell writer's texts rely on: collecting them
// from the descriptor, formatting them as one string, and picking single entries out of that
// string.
TEST_F(CellWriter, FieldsAreCollectedWithTheWholeStringAndTheirTrueStarts) {
  MSElementDescrP d = nullptr;
  ASSERT_GT(mdlElmdscr_read(&d, oldPos, model, 0, nullptr), 0);
  QVLIB_DATAFIELDLIST* list = nullptr;
  ASSERT_EQ(comSymb_collectDataFields(d, model, &list), 0);
  // One record per text with fields: the cell's line adds none, and the three fields share the one
  // record.
  ASSERT_EQ(list->count, 1);
  EXPECT_EQ(std::u16string(list->records[0].text), u"AAA BBB CCC");
  ASSERT_EQ(list->records[0].fieldCount, 3);
  // The third field starts at character 9 counted from 1, just as it was created, not at an offset
  // within the fields alone.
  EXPECT_EQ(list->records[0].fields[2].start, 9);
  WChar* text = nullptr;
  // The expected status is kError although the text is complete, so here the result is the text
  // and not the status.
  EXPECT_EQ(comSymb_formatDataFields(list, &text), kError);
  EXPECT_EQ(std::u16string(text), u"\"1=AAA\",\"2=BBB\",\"3=CCC\"");
  WChar entry[16];
  EXPECT_EQ(comSymb_getDataFieldEntry(text, 2, entry, 16), 0);
  EXPECT_EQ(std::u16string(entry), u"BBB");
  // Entries count from 1. The text has three, so asking for number 4 fails.
  EXPECT_EQ(comSymb_getDataFieldEntry(text, 4, entry, 16), kError);
  // The formatted text belongs to the caller and goes back through the host's free function, not
  // delete or free.
  dlmSystem_mdlFree(text);
  // Frees the list and also sets the caller's pointer to null, which the next check relies on.
  comSymb_freeDataFieldList(&list);
  EXPECT_EQ(list, nullptr);
  mdlElmdscr_freeAll(&d);
}

TEST_F(CellWriter, DroppedFieldsArePlacedAsTextsInTheSameUndoStep) {
  w.options->switches.cellNameOn = 1;
  std::strcpy(w.options->symbology.cellName, "ROAD01");
  // The end of file moves when an element is added, so comparing it before and after shows the new
  // texts without searching for them.
  UInt32 eof = mdlModelRef_getEof(model);
  // The choice and the button answers are queued first, because the interactive run uses them up
  // while it is writing.
  featurePrompt_pushChoice(1);  // "Drop the existing Enter Data Fields"
  dlgHost_pushAnswer(ACTIONBUTTON_OK);
  dlgHost_pushAnswer(ACTIONBUTTON_OK);
  mdlUndo_clear();
  ASSERT_EQ(w.run(oldPos, true), MODIFY_STATUS_REPLACEDSCR_ABORT);
  EXPECT_EQ(w.after->dataFields, std::string());  // the new cell's fields stay blank
  EXPECT_GT(mdlModelRef_getEof(model), eof);        // the old texts were added
  EXPECT_EQ(mdlUndo_undo(), 0);
  // A single undo brings the old end of file back, so the added texts and the replaced cell belong
  // to the same step.
  EXPECT_EQ(mdlModelRef_getEof(model), eof);
}

int tagCount(UInt32 pos, DgnModelRefP model) {
  MSElement el{};
  mdlElement_read(&el, model, pos);
  MSElementDescrP tags = nullptr;
  // A failed lookup counts as no tags, which is what the tests expect after the tags were deleted.
  if (mdlTag_getElementTags(&tags, mdlElement_getID(&el), model) != 0) return 0;
  int n = 0;
  for (MSElementDescrP t = tags; t; t = t->h.next) n++;
  mdlElmdscr_freeAll(&tags);
  return n;
}

// Three writes in a fixed order: a cancelled one, which must leave no answer behind; an answered
// one, which stores its choice; and one that may not ask and has to find that choice. Changing the
// order would remove what the later checks build on.
TEST_F(CellWriter, TheTagOptionsAnswerIsRememberedForWritesThatMayNotAsk) {
  // Both cells need a tag: the first is used up by the answered write, the second serves the write
  // that may not ask.
  for (UInt32 pos : {oldPos, roadPos}) {
    MSElement cell{}, tag{};
    mdlElement_read(&cell, model, pos);
    dgnCreate::Placement at;
    ASSERT_EQ(dgnCreate::tag(&tag, nullptr, mdlElement_getID(&cell), u"Road", u"Owner", MSELM_TAG_CHARACTER, u"City",
                             10, at, 1.0, false, true),
              DGN_SUCCESS);
    ASSERT_NE(mdlElement_addToModel(&tag, model), 0u);
  }
  Options& o = *w.options;  // cell-tag mode 0: ask
  auto* symbology = w.before.get();
  uint8_t cancelled = 0;
  WChar message[COMSYMBWRITE_MESSAGE_SIZE] = {};
  // With the check of attached tags off, the cell-tag question is the only one the pushed answers
  // have to serve.
  gSettings.config.bCheckAttachedTags = 0;
  // Cancelled: nothing changes and nothing is remembered.
  dlgHost_pushAnswer(ACTIONBUTTON_CANCEL);
  // The two numbers before message decide about asking: 0, 1 in the calls that show a dialog, 1, 0
  // in the last one. A cancelled call returns the old position.
  EXPECT_EQ(comSymbWrite_applyTagsToHeader(oldPos, model, &o, symbology, &cancelled, 0, 1, message), oldPos);
  EXPECT_EQ(cancelled, 1);
  EXPECT_EQ(std::u16string(message), symbText::kWriteTagCancelled);
  // -1 means that no answer is remembered.
  EXPECT_EQ(comSymbWrite_getTagOptionsAnswer(), -1);
  EXPECT_EQ(tagCount(oldPos, model), 1);
  // Only instance tags: "Retain existing cell instance tags" or "Delete existing tags".
  featurePrompt_pushChoice(1);
  dlgHost_pushAnswer(ACTIONBUTTON_OK);
  // The returned position is the one to go on with, since the write may have moved the element.
  UInt32 pos = comSymbWrite_applyTagsToHeader(oldPos, model, &o, symbology, &cancelled, 0, 1, message);
  EXPECT_EQ(comSymbWrite_getTagOptionsAnswer(), COMSYMBWRITE_CELLTAGS_Delete);
  EXPECT_EQ(tagCount(pos, model), 0);
  // A write that may not ask takes the remembered answer.
  int shown = dlgHost_shownCount();
  // No answer has been pushed for this call and the count of shown dialogs must not move, so the
  // deletion can only come from the remembered choice.
  pos = comSymbWrite_applyTagsToHeader(roadPos, model, &o, symbology, &cancelled, 1, 0, message);
  EXPECT_EQ(dlgHost_shownCount(), shown);
  EXPECT_EQ(tagCount(pos, model), 0);
}

// ---- dimensions -----------------------------------------------------------------------------------

class DimWriter : public WriterTest {
 protected:
  // The dimension is made with style Own while the feature demands Plan. Own differs from the
  // values the tests look for in Plan: annotation scale 20 against 50, dimension scale 2, working
  // units off and alignment 2. A value read back after the write therefore tells whether it was
  // kept or came from the feature's style.
  void SetUp() override {
    WriterTest::SetUp();
    dgnTest::FileBuilder fb(u"dims.dgn");
    auto m = fb.Model();
    // Activated before the styles are added, so they go into the file of the active model, where
    // the feature's style name is looked up.
    fb.Activate();
    model = mdlModelRef_getActive();
    DgnFileP file = mdlModelRef_getDgnFile(model);
    DimensionStyle own(u"Own");
    own.SetDoubleProp(20, DimStyleProp::Placement_AnnotationScale_DOUBLE);
    own.SetBooleanProp(false, DimStyleProp::Value_UseWorkingUnits_BOOLINT);
    own.SetIntegerProp(2, DimStyleProp::General_Alignment_INTEGER);
    own.SetDoubleProp(2, DimStyleProp::General_DimensionScale_DOUBLE);
    own.AddToFile(file);
    DimensionStyle plan(u"Plan");
    plan.SetBooleanProp(true, DimStyleProp::Placement_UseStyleAnnotationScale_BOOLINT);
    plan.SetDoubleProp(50, DimStyleProp::Placement_AnnotationScale_DOUBLE);
    plan.AddToFile(file);
    // Fetched back from the file, so the dimension is created with the file's style and not with
    // the local object.
    auto style = DimensionStyle::GetByNameInFile(u"Own", file);
    MSElement dim{};
    DPoint3d points[2] = {{0, 0, 0}, {10, 0, 0}};
    ASSERT_EQ(mdlDim_create(&dim, &m.Template(), 1, points, 2, style.get(), model), DGN_SUCCESS);
    pos = mdlElement_addToModel(&dim, model);
    w.model = model;
    Options& o = *w.options;
    o.featureType = FEATURE_TYPE_Dimension;
    o.switches.allowedElementTypes[33] = 1;
    o.symbology.elementType = 33;
    o.switches.dimStyleOn = 1;
    std::strcpy(o.symbology.dimStyleName, "Plan");
  }

  // Returns the style as the element itself carries it, overrides included, rather than the named
  // style in the file. That is how the tests see values that differ from Plan.
  DimensionStylePtr styleAt(UInt32 at) {
    MSElement el{};
    mdlElement_read(&el, model, at);
    DimensionEditHandle eh(&el, model);
    return eh.GetHandler().GetDimensionQuery()->GetDimensionStyle(eh);
  }

  UInt32 pos = 0;
};

// The feature changes style and text colour only. The name becomes Plan, but the values whose
// switches are off must stay those of Own, and the colour must appear as an override on the
// element.
TEST_F(DimWriter, OnlyTheTextColourSwitchKeepsTheElementsScalesUnitsAndAlignment) {
  w.options->switches.dimTextColourOn = 1;
  w.options->symbology.dimTextColour = 5;
  // Set directly as if the scale question had been answered earlier. A silent run cannot ask, and
  // without this answer the scale would become 1.
  comSymbWrite::answers().dimScaleApply = true;  // a silent repeat run keeps the scale
  std::vector<uint8_t> old = bytesAt(pos, model);
  mdlUndo_clear();
  ASSERT_EQ(w.run(pos, false, true), MODIFY_STATUS_REPLACEDSCR_ABORT);
  EXPECT_STREQ(w.after->dimStyleName, "Plan");
  EXPECT_EQ(w.after->dimTextColour, 5);
  EXPECT_DOUBLE_EQ(w.after->dimScale, 2);
  auto s = styleAt(w.newPos);
  ASSERT_TRUE(s);
  bool b = true;
  double d = 0;
  Int32 i = 0;
  s->GetBooleanProp(b, DimStyleProp::Text_OverrideColor_BOOLINT);
  EXPECT_TRUE(b);
  s->GetDoubleProp(d, DimStyleProp::Placement_AnnotationScale_DOUBLE);
  // 20 is Own's value; 50 here would mean that Plan's had been taken over.
  EXPECT_DOUBLE_EQ(d, 20);
  // b is still true from the check above, so false can come only from this read.
  s->GetBooleanProp(b, DimStyleProp::Value_UseWorkingUnits_BOOLINT);
  EXPECT_FALSE(b);
  s->GetIntegerProp(i, DimStyleProp::General_Alignment_INTEGER);
  EXPECT_EQ(i, 2);
  expectOneUndoStep(pos, model, old);
}

// The element's dimension scale is 2, and the outcomes are 2 or 1. Applying the scale must be
// chosen in the dialog; a silent run with nothing remembered falls back to 1, just as an asked run
// with the toggle off does.
TEST_F(DimWriter, TheScaleAnswerDecidesTheDimensionScale) {
  struct Row {
    bool interactive, silent, toggle;
    double expected;
  } const rows[] = {
      {false, true, false, 1},  // nothing remembered: 1
      {true, false, true, 2},   // asked, "Apply this scale" on: the element's scale
      {true, false, false, 1},  // asked, off: 1
  };
  for (Row const& r : rows) {
    SCOPED_TRACE(r.expected);
    SetUp();
    // Answers are queued only for the rows that ask, the toggle before the button that closes the
    // dialog.
    if (r.interactive) {
      featurePrompt_pushToggle(r.toggle);
      dlgHost_pushAnswer(ACTIONBUTTON_OK);
    }
    ASSERT_EQ(w.run(pos, r.interactive, r.silent), MODIFY_STATUS_REPLACEDSCR_ABORT);
    EXPECT_DOUBLE_EQ(w.after->dimScale, r.expected);
  }
  // Cancel refuses the write with its text; the element stays.
  SetUp();
  std::vector<uint8_t> old = bytesAt(pos, model);
  // Cancel answers the scale question, and the OK after it closes the message that reports the
  // refusal. That makes two boxes, of which the one at index 1 holds the abort text.
  dlgHost_pushAnswer(ACTIONBUTTON_CANCEL);
  dlgHost_pushAnswer(ACTIONBUTTON_OK);
  EXPECT_EQ(w.run(pos, true), MODIFY_STATUS_NOCHANGE);
  EXPECT_EQ(w.context.written, 0);
  EXPECT_EQ(bytesAt(pos, model), old);
  DlgHostMessageBox box{};
  ASSERT_EQ(dlgHost_shownCount(), 2);
  dlgHost_getShownBox(1, &box);
  EXPECT_EQ(std::u16string(box.text), symbText::kWriteAborted);
}

TEST_F(DimWriter, TextHeightIsDividedByTheStylesAnnotationScale) {
  w.options->switches.dimTextHeightOn = 1;
  w.options->symbology.dimTextHeight = 2.5;
  comSymbWrite::answers().dimScaleApply = true;
  ASSERT_EQ(w.run(pos, false, true), MODIFY_STATUS_REPLACEDSCR_ABORT);
  auto s = styleAt(w.newPos);
  ASSERT_TRUE(s);
  double height = 0;
  s->GetDistanceProp(height, DimStyleProp::Text_Height_DISTANCE, mdlModelRef_getDgnModel(model));
  // 2.5 / 50 = 0.05 master units, taken from Plan's annotation scale and then turned into the
  // model's units of resolution.
  EXPECT_NEAR(height, 0.05 * mdlModelRef_getUorPerMaster(model), 1e-9);
}

// The feature's style name is in no style of the file. The write has to end as no change, with the
// element's bytes as they were.
TEST_F(DimWriter, AMissingFeatureStyleLeavesTheDimension) {
  std::strcpy(w.options->symbology.dimStyleName, "Nowhere");
  std::vector<uint8_t> old = bytesAt(pos, model);
  EXPECT_EQ(w.run(pos), MODIFY_STATUS_NOCHANGE);
  EXPECT_EQ(w.context.written, 0);
  EXPECT_EQ(bytesAt(pos, model), old);
}

// ---- text, text nodes, hatches ---------------------------------------------------------------

class ElementWriter : public WriterTest {
 protected:
  // Gives each test a text, a text node of two lines, and two B-spline curves with cross hatches.
  // Feature sizes are in master units and element sizes in units of resolution, hence the stored
  // factor uors.
  void SetUp() override {
    WriterTest::SetUp();
    dgnTest::FileBuilder fb(u"texts.dgn");
    auto m = fb.Model();
    textPos = m.Text(u"Road", {0, 0, 0}, 2.0);
    nodePos = m.TextNode({u"North", u"Road"}, {0, 20, 0}, 2.0);
    // A closed and an open B-spline curve with a cross hatch.
    for (bool closed : {true, false}) {
      MSElement el{};
      ASSERT_EQ(dgnCreate::bsplineCurve(&el, 3, closed, false, 4, 0, true), DGN_SUCCESS);
      PatternParams p{};
      // The modifiers tell which members of the pattern are in use; both spacings and both angles
      // have to be named for a cross hatch.
      p.modifiers = PATTERNPARAMS_Space1 | PATTERNPARAMS_Angle1 | PATTERNPARAMS_Space2 | PATTERNPARAMS_Angle2;
      // Raw element units, not master units. A hatch that was not written therefore still reads 1,
      // without the factor uors.
      p.primarySpacing = p.secondarySpacing = 1;
      ASSERT_EQ(mdlPattern_addAssociative(&el, &p), DGN_SUCCESS);
      (closed ? closedPos : openPos) = m.Add(el);
    }
    fb.Activate();
    model = mdlModelRef_getActive();
    uors = mdlModelRef_getUorPerMaster(model);
    w.model = model;
  }

  // Allows both texts and text nodes. Tests of nodes or tags then change the element type or allow
  // a further type themselves.
  void textFeature() {
    Options& o = *w.options;
    o.featureType = FEATURE_TYPE_Text;
    o.switches.allowedElementTypes[17] = o.switches.allowedElementTypes[7] = 1;
    o.symbology.elementType = 17;
  }

  double uors = 1;
  UInt32 textPos = 0, nodePos = 0, closedPos = 0, openPos = 0;
};

// With the scale lock the feature's two sizes change places: for width 2 and height 3, a written
// width becomes 3 and a written height 2. The size whose switch is off stays the element's own.
TEST_F(ElementWriter, TextSizesFollowTheFeatureAndTheScaleLock) {
  struct Row {
    const char* what;
    bool widthOn, heightOn, lock;
    double width, height;  // the feature's
    double expectWidth, expectHeight;  // -1: the element's own
  } const rows[] = {
      {"width and height", true, true, false, 3, 4, 3, 4},
      {"the lock makes a written width the feature's height", true, false, true, 2, 3, 3, -1},
      {"and a written height the feature's width", false, true, true, 2, 3, -1, 2},
  };
  for (Row const& r : rows) {
    SCOPED_TRACE(r.what);
    SetUp();
    textFeature();
    Options& o = *w.options;
    o.switches.textWidthOn = r.widthOn;
    o.switches.textHeightOn = r.heightOn;
    o.switches.scaleLock = r.lock;
    o.symbology.textWidth = r.width;
    o.symbology.textHeight = r.height;
    // A text is replaced as a single element, so the status differs from that of cells and nodes,
    // which are replaced as whole descriptors.
    ASSERT_EQ(w.run(textPos), MODIFY_STATUS_REPLACE);
    EXPECT_NEAR(w.after->textWidth, r.expectWidth < 0 ? w.before->textWidth : r.expectWidth, 1e-9);
    EXPECT_NEAR(w.after->textHeight, r.expectHeight < 0 ? w.before->textHeight : r.expectHeight, 1e-9);
    EXPECT_STREQ(w.after->textString, "Road");
  }
}

// The string rows use a comma-separated list of patterns. If "Road" fits one, as with "Ro*", it
// stays; if none fits and the run is silent, the first entry is written as it stands, so
// "Main*,Lane" gives "Main*".
TEST_F(ElementWriter, TextStringSlantAndStyleReadBack) {
  struct Row {
    const char* what;
    std::function<void(Options&)> change;
    bool silent;
    int status;
    const char* string;
    double slant;
  } const rows[] = {
      {"no pattern fits a silent run: the pattern text itself",
       [](Options& o) { std::strcpy(o.symbology.textString, "Main*,Lane"); }, true, MODIFY_STATUS_REPLACE, "Main*", 0},
      {"a pattern that fits keeps the string", [](Options& o) { std::strcpy(o.symbology.textString, "Ro*"); }, true,
       MODIFY_STATUS_REPLACE, "Road", 0},
      {"upper case", [](Options& o) { o.switches.stringCaseOn = 1, o.stringCase = 2; }, false, MODIFY_STATUS_REPLACE,
       "ROAD", 0},
      {"slant", [](Options& o) { o.switches.slantOn = 1, o.symbology.slant = 15; }, false, MODIFY_STATUS_REPLACE,
       "Road", 15},
      {"a text style the file lacks refuses the write",
       [](Options& o) {
         o.switches.textStyleOn = 1;
         std::strcpy(o.symbology.textStyleName, "Missing");
       },
       false, MODIFY_STATUS_ERROR, "Road", 0},
  };
  for (Row const& r : rows) {
    SCOPED_TRACE(r.what);
    SetUp();
    textFeature();
    Options& o = *w.options;
    o.stringRegex = 1;  // the string rows' patterns, when a row sets them
    r.change(o);
    // Derived from what the row put into textString, so the case, slant and style rows leave the
    // string unchecked.
    if (o.symbology.textString[0]) o.switches.stringOn = o.switches.stringMatch = 1;
    std::vector<uint8_t> old = bytesAt(textPos, model);
    ASSERT_EQ(w.run(textPos, false, r.silent), r.status);
    EXPECT_STREQ(w.after->textString, r.string);
    EXPECT_NEAR(w.after->slant, r.slant, 1e-9);
    // A refused write must show in all three places: the bytes are the old ones, written is 0 and
    // stopped is 1.
    if (r.status == MODIFY_STATUS_ERROR) {
      EXPECT_EQ(bytesAt(textPos, model), old);
      EXPECT_EQ(w.context.written, 0);
      EXPECT_EQ(w.context.stopped, 1);
    }
  }
}

TEST_F(ElementWriter, UpsideDownTextIsTurnedUprightWithTheOppositeJustification) {
  // The text turned by 180 degrees.
  MSElement el{};
  mdlElement_read(&el, model, textPos);
  MSElementDescrP d = nullptr;
  mdlElmdscr_new(&d, nullptr, &el);
  // Half a turn about z: the cosine is -1 and the sine 0, so x and y change sign and z stays.
  RotMatrix half{{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}};
  Transform t{};
  DPoint3d origin{0, 0, 0};
  mdlTMatrix_fromRotMatrixOriginScale(&t, &half, &origin, 1);
  ASSERT_EQ(mdlElmdscr_transform(&d, &t), 0);
  // The rewrite may move the element, so the fixture's position is replaced before the write under
  // test.
  textPos = mdlElmdscr_rewriteInModel(d, textPos, model);
  mdlElmdscr_freeAll(&d);
  textFeature();
  w.options->switches.flipTextOn = 1;
  ASSERT_EQ(w.run(textPos), MODIFY_STATUS_REPLACE);
  EXPECT_NEAR(w.before->zAngle, 180, 1e-6);
  // Adding 360 before fmod brings a small negative or a full turn back to the range from 0: 360 +
  // 360 = 720 gives 0.
  EXPECT_NEAR(std::fmod(w.after->zAngle + 360, 360), 0, 1e-6);
  // Turning the text about while it keeps its place swaps the sides its origin lies on, so the
  // justification has to change to the opposite one.
  EXPECT_EQ(w.after->textJustification, comSymbMatch_getOppositeJustification(w.before->textJustification));
}

// A node is replaced as a whole with its component texts. The new height and colour must arrive
// while the strings and their order stay, and it must all be one undo step.
TEST_F(ElementWriter, ATextNodeIsRebuiltWithItsLines) {
  textFeature();
  w.options->symbology.elementType = 7;
  w.options->switches.textHeightOn = w.options->switches.colourOn = 1;
  w.options->symbology.textHeight = 5;
  w.options->symbology.colour = 4;
  std::vector<uint8_t> old = bytesAt(nodePos, model);
  mdlUndo_clear();
  ASSERT_EQ(w.run(nodePos), MODIFY_STATUS_REPLACEDSCR_ABORT);
  EXPECT_EQ(w.after->isTextNode, 1);
  EXPECT_NEAR(w.after->textHeight, 5, 1e-9);
  EXPECT_EQ(w.after->colour, 4);
  WChar text[64] = {};
  MSElementDescrP d = nullptr;
  mdlElmdscr_read(&d, w.newPos, model, 0, nullptr);
  mdlText_extractStringsFromDscr(text, 64, d);
  mdlElmdscr_freeAll(&d);
  EXPECT_EQ(std::u16string(text), u"North\nRoad");
  expectOneUndoStep(nodePos, model, old);
}

// A node's components are laid out again: the first line at the node's origin moved by the
// first-line indent, a component whose white space has no line feed after the previous one on
// its line, the next line one new line pitch below with the paragraph indent. Nodes with and
// without a dependency linkage (made from their components, or a header with them appended)
// read back alike.
TEST_F(ElementWriter, TextNodeComponentsAreLaidOutAgainAsLines) {
  for (bool dependent : {false, true}) {
    SCOPED_TRACE(dependent);
    // Clears the dialogs and the options; the drawing it builds is then set aside for the node
    // file activated below.
    SetUp();
    dgnTest::FileBuilder fb(u"node.dgn");
    auto m = fb.Model();
    MSElement header{};
    dgnCreate::Placement at;
    at.origin = {0, 20, 0};
    ASSERT_EQ(dgnCreate::textNode(&header, nullptr, at, 2, 2, 1, 0, 1.0, 1, m.Is3d()), DGN_SUCCESS);
    // From the positions expected below, 1.0 is the indent of the first line and 0.5 that of the
    // following ones.
    ASSERT_EQ(mdlText_appendIndentationLinkage(&header, 1.0, 0.5, nullptr, 0), DGN_SUCCESS);
    if (dependent) {
      uint8_t linkage[8] = {};
      LinkageHeader h{0, 10009};
      // The length is given in words of two bytes: 4 words are the 8 bytes of the linkage array.
      mdlLinkage_setWords(&h, 4);
      std::memcpy(linkage, &h, sizeof h);
      ASSERT_EQ(mdlElement_appendAttributes(&header, 8, linkage), DGN_SUCCESS);
    }
    dgnTest::ComplexBuilder b(m, header);
    struct Line {
      const char16_t* text;
      DPoint3d origin;
      // Road has a tab without a line feed, so it continues North's line. East has no white space
      // linkage and begins a new one.
      const char16_t* whiteSpace;  // null: no white-space linkage
    } const lines[] = {{u"North", {0, 20, 0}, nullptr}, {u"Road", {10, 20, 0}, u"\t"}, {u"East", {0, 17, 0}, nullptr}};
    TextSizeParam size{1, 2, 2, 1};
    for (Line const& l : lines) {
      MSElement text{};
      ASSERT_EQ(mdlText_createWithParams(&text, nullptr, l.text, &l.origin, nullptr, &size, nullptr, nullptr, m.Ref()),
                DGN_SUCCESS);
      if (l.whiteSpace) { ASSERT_EQ(mdlText_appendWhiteSpaceLinkage(&text, l.whiteSpace), DGN_SUCCESS); }
      b.Element(text);
    }
    UInt32 pos = b.Add();
    fb.Activate();
    mdlUndo_clear();
    // The model belongs to the new file, so the reference and the factor from SetUp have to be
    // replaced together.
    model = w.model = mdlModelRef_getActive();
    uors = mdlModelRef_getUorPerMaster(model);
    textFeature();
    w.options->symbology.elementType = 7;
    w.options->switches.textHeightOn = 1;
    w.options->symbology.textHeight = 5;
    std::vector<uint8_t> old = bytesAt(pos, model);
    ASSERT_EQ(w.run(pos), MODIFY_STATUS_REPLACEDSCR_ABORT);
    MSElementDescrP d = nullptr;
    ASSERT_NE(mdlElmdscr_read(&d, w.newPos, model, 0, nullptr), 0u);
    // The new line pitch is the new text height, 5 master units, plus the node's line spacing of
    // 1.
    double pitch = 5 * uors + 1.0;
    struct Expect {
      const char16_t* text;
      double x, y;
    } const want[] = {{u"North", 1, 20}, {u"Road", 1 + 5 * 2, 20}, {u"East", 0.5, 20 - pitch}};
    size_t i = 0;
    for (MSElementDescrP t = d->h.firstElem; t; t = t->h.next, i++) {
      ASSERT_LT(i, std::size(want));
      WChar text[16] = {};
      DPoint3d origin{};
      TextSizeParam got{};
      ASSERT_EQ(mdlText_extractW(text, 16, &origin, nullptr, nullptr, &got, nullptr, nullptr, &t->el), DGN_SUCCESS);
      EXPECT_EQ(std::u16string(text), want[i].text);
      EXPECT_NEAR(origin.x, want[i].x, 1e-9) << i;
      EXPECT_NEAR(origin.y, want[i].y, 1e-9) << i;
      EXPECT_NEAR(got.height, 5 * uors, 1e-9);
    }
    // Catches a missing component, which the loop alone would not notice.
    EXPECT_EQ(i, std::size(want));
    mdlElmdscr_freeAll(&d);
    expectOneUndoStep(pos, model, old);
  }
}

// A tag hangs on another element, here the text. Writing it with a new size must keep its value
// and its link to that element.
TEST_F(ElementWriter, ATagIsMadeAgainWithTheTextsNewSize) {
  MSElement line{}, tag{};
  mdlElement_read(&line, model, textPos);
  dgnCreate::Placement at;
  ASSERT_EQ(dgnCreate::tag(&tag, nullptr, mdlElement_getID(&line), u"Pipe", u"Owner", MSELM_TAG_CHARACTER, u"City", 10,
                           at, 1.0, false, true),
            DGN_SUCCESS);
  UInt32 tagPos = mdlElement_addToModel(&tag, model);
  textFeature();
  // textFeature does not allow type 37, the tag, so it is added here.
  w.options->switches.allowedElementTypes[37] = 1;
  w.options->switches.textHeightOn = w.options->switches.textWidthOn = 1;
  w.options->symbology.textHeight = w.options->symbology.textWidth = 3;
  ASSERT_EQ(w.run(tagPos), MODIFY_STATUS_REPLACE);
  mdlElement_read(&tag, model, w.newPos);
  DgnTagValue v{};
  TextSizeParam size{};
  ASSERT_EQ(mdlTag_extract(nullptr, 0, nullptr, 0, &v, nullptr, nullptr, nullptr, &size, nullptr, &tag), 0);
  EXPECT_EQ(std::u16string(v.stringValue), u"City");
  EXPECT_NEAR(size.height, 3 * uors, 1e-9);
  MSElementDescrP tags = nullptr;
  ASSERT_EQ(mdlTag_getElementTags(&tags, mdlElement_getID(&line), model), 0);  // still on its element
  mdlElmdscr_freeAll(&tags);
}

// The text and hatch writers are one undo step each that gives back the element's bytes.
TEST_F(ElementWriter, TextAndHatchWritesAreOneUndoStepEach) {
  struct Row {
    const char* what;
    UInt32* pos;  // the fixture's position (set again by SetUp)
    std::function<void(Options&)> feature;
  } const rows[] = {
      {"text", &textPos,
       [](Options& o) {
         o.featureType = FEATURE_TYPE_Text;
         o.switches.allowedElementTypes[17] = 1;
         o.symbology.elementType = 17;
         o.switches.textHeightOn = o.switches.slantOn = 1;
         o.symbology.textHeight = 4, o.symbology.slant = 10;
       }},
      {"hatch", &closedPos,
       [](Options& o) {
         o.featureType = FEATURE_TYPE_Hatch;
         o.switches.allowedElementTypes[27] = 1;
         o.symbology.elementType = 27;
         o.switches.patternDeltaOn = 1;
         o.symbology.hatchKind = 1;
         o.symbology.hatchSpacing1 = 2, o.symbology.hatchSpacing2 = 3;
       }},
  };
  for (Row const& r : rows) {
    SCOPED_TRACE(r.what);
    SetUp();
    r.feature(*w.options);
    UInt32 pos = *r.pos;
    std::vector<uint8_t> old = bytesAt(pos, model);
    mdlUndo_clear();
    // The kind of replacement does not matter in this test, so either success status passes.
    int status = w.run(pos);
    EXPECT_TRUE(status == MODIFY_STATUS_REPLACE || status == MODIFY_STATUS_REPLACEDSCR_ABORT) << status;
    // The write must have changed something; otherwise the undo comparison after it would prove
    // nothing.
    EXPECT_NE(bytesAt(w.newPos, model), old);
    expectOneUndoStep(pos, model, old);
  }
}

// Both curves carry the same hatch and meet the same feature. The closed one takes the new
// spacings and angles, while the open one keeps spacing 1 and angle 0 although its status is also
// a replacement. The rows share one drawing and one set of options, with no SetUp between them.
TEST_F(ElementWriter, AClosedBsplineHatchIsRewrittenAndAnOpenOneIsNot) {
  Options& o = *w.options;
  o.featureType = FEATURE_TYPE_Hatch;
  o.switches.allowedElementTypes[27] = 1;
  o.symbology.elementType = 27;
  o.switches.patternDeltaOn = o.switches.patternAngleOn = 1;
  o.symbology.hatchKind = 1;
  o.symbology.hatchSpacing1 = 2, o.symbology.hatchSpacing2 = 3;
  o.symbology.hatchAngle1 = 30, o.symbology.hatchAngle2 = 60;
  struct Row {
    UInt32* pos;
    int status;
    double spacing2, angle2;
  } const rows[] = {{&closedPos, MODIFY_STATUS_REPLACEDSCR_ABORT, 3, 60}, {&openPos, MODIFY_STATUS_REPLACE, 1, 0}};
  for (Row const& r : rows) {
    SCOPED_TRACE(r.status);
    ASSERT_EQ(w.run(*r.pos), r.status);
    MSElement el{};
    mdlElement_read(&el, model, w.newPos);
    PatternParams p{};
    ASSERT_EQ(mdlPattern_extractAssociative(&p, 0, &el), 0);
    // A written spacing is 3 master units times uors; the untouched one is the raw 1 from the
    // fixture.
    EXPECT_NEAR(p.secondarySpacing, r.spacing2 * (r.spacing2 == 1 ? 1 : uors), 1e-9);
    // The pattern holds radians and the feature degrees.
    EXPECT_NEAR(p.secondaryAngle * 180 / M_PI, r.angle2, 1e-9);
  }
}

// ---- tags and attribute linkages ---------------------------------------------------------------

class TagWriter : public WriterTest {
 protected:
  // Builds a line with one tag A:X of value "1", whose definition has the default "0". Three
  // different texts, "0", "1" and the required "2", let a test tell the default, the old value and
  // the written one apart.
  void SetUp() override {
    WriterTest::SetUp();
    dgnTest::FileBuilder fb(u"tags.dgn");
    fb.File().Tables().tagSets = {
        {1, WString(u"A"), 0, {{1, WString(u"X"), WString(), MSELM_TAG_CHARACTER, WString(u"0"), 0}}}};
    auto m = fb.Model();
    linePos = m.Line({0, 0, 0}, {10, 0, 0});
    m.TagText(linePos, u"A", u"X", u"1", {0, 0, 0}, 1);
    fb.Activate();
    model = mdlModelRef_getActive();
    MSElementDescrP d = nullptr;
    mdlElmdscr_read(&d, linePos, model, 0, nullptr);
    // The tag functions are called directly and not through Write::run, so the element's symbology
    // they expect is read here.
    qvSymb_readFromElement(d, &d->el, linePos, model, element.get());
    mdlElmdscr_freeAll(&d);
    o->featureType = FEATURE_TYPE_Linear;
  }

  // The feature requires tag A:X with the text "2", shown; the element's has "1".
  void requireTagValue(bool autoFix) {
    gSettings.config.bCheckAttachedTags = 1;
    gSettings.dialog.conform.iAutoFixTagValues = autoFix;
    o->switches.tagValuesOn = o->switches.tagsOn = 1;
    std::strcpy(o->symbology.tagSetNames, "A");
    std::strcpy(o->symbology.tagNames, "A,X");
    // One entry reads type, value, then the shown mark, separated by backquotes and closed by a
    // semicolon. Type 0 is character, 1 integer and 2 double, as the rows of the type test below
    // show.
    std::strcpy(o->symbology.tagValues, "0`2`1;");
  }

  UInt32 tags(WCharP message) {
    // Passes 0, 0: neither a repeat run nor one that may ask, so a refusal comes back in message
    // and shows no dialog.
    return comSymbWrite_applyTagsToHeader(linePos, model, o.get(), element.get(), &cancelled, 0, 0, message);
  }

  UInt32 linePos = 0;
  uint8_t cancelled = 0;
  std::unique_ptr<Options> o = std::make_unique<Options>();
  std::unique_ptr<Symbology> element = std::make_unique<Symbology>();
};

// Each row requires something of a line that has only A:X. A refusal leaves the position as it was
// and gives the reason, followed by the advice to fix the tags by hand.
TEST_F(TagWriter, TagChecksRefuseWithTheirReasons) {
  gSettings.config.bCheckAttachedTags = 1;
  struct Row {
    const char* what;
    std::function<void(Options&)> change;
    const char16_t* start;  // the message starts so; null: no refusal
  } const rows[] = {
      {"equal count shows no operator", [](Options& f) {
         f.switches.tagCountOn = 1;
         // Operator 2 is equality and prints as nothing, which leaves the two blanks before the 2
         // in the message.
         f.symbology.tagSetCountOperator = 2;
         f.symbology.tagSetCount = 2;
       }, u"This feature requires:  2 tag set(s).\nThere are 1 tag set(s)"},
      {"a missing required set", [](Options& f) {
         f.switches.tagSetsOn = 1;
         std::strcpy(f.symbology.tagSetNames, "A,B");
       }, u"This feature is missing the following required tag sets:\n'B'."},
      {"an extra set alone passes", [](Options& f) {
         f.switches.tagSetsOn = 1;
         // An empty list requires nothing, so the line's set A counts as an extra one and passes.
         std::strcpy(f.symbology.tagSetNames, "");
       }, nullptr},
      {"a missing required tag", [](Options& f) {
         f.switches.tagsOn = 1;
         // The names come in pairs of set and tag: A:X, which the line has, and A:Y, which alone
         // is reported.
         std::strcpy(f.symbology.tagNames, "A,X,A,Y");
       }, u"This feature is missing the following required tags:\n'Set: 'A', Tag: 'Y''."},
  };
  for (Row const& r : rows) {
    SCOPED_TRACE(r.what);
    *o = Options{};
    o->featureType = FEATURE_TYPE_Linear;
    r.change(*o);
    // Starts with a text of its own, so the passing row also shows that the call empties the
    // message.
    WChar message[COMSYMBWRITE_MESSAGE_SIZE] = u"x";
    EXPECT_EQ(tags(message), linePos);
    std::u16string text = message;
    if (!r.start) {
      EXPECT_EQ(text, u"");
    } else {
      EXPECT_EQ(text.substr(0, std::u16string(r.start).size()), r.start);
      EXPECT_NE(text.find(symbText::kWriteTagsManually), std::u16string::npos);
    }
  }
}

// Returns the value of the first tag on the element and counts all of them, so a caller can tell a
// replaced tag from an added one.
std::u16string tagValueOf(UInt32 pos, DgnModelRefP model, UInt32* count) {
  MSElement el{};
  mdlElement_read(&el, model, pos);
  MSElementDescrP tags = nullptr;
  *count = 0;
  if (mdlTag_getElementTags(&tags, mdlElement_getID(&el), model) != 0) return u"";
  DgnTagValue v{};
  mdlTag_extract(nullptr, 0, nullptr, 0, &v, nullptr, nullptr, nullptr, nullptr, nullptr, &tags->el);
  for (MSElementDescrP t = tags; t; t = t->h.next) ++*count;
  mdlElmdscr_freeAll(&tags);
  return v.stringValue;
}

// With the automatic fix on, a repeat run writes the required value and shows no dialog. One tag
// must be left, with "2" instead of "1".
TEST_F(TagWriter, TagValuesFixedAutomaticallyInARepeatRunAreWrittenWithoutAsking) {
  requireTagValue(true);
  WChar message[COMSYMBWRITE_MESSAGE_SIZE] = {};
  UInt32 pos = comSymbWrite_applyTagsToHeader(linePos, model, o.get(), element.get(), &cancelled, 1, 0, message);
  EXPECT_EQ(std::u16string(message), u"");
  EXPECT_EQ(dlgHost_shownCount(), 0);
  UInt32 count = 0;
  EXPECT_EQ(tagValueOf(pos, model, &count), u"2");
  EXPECT_EQ(count, 1u);
  // The symbology passed in is brought up to date as well, so later steps see the new value
  // without reading the element again.
  EXPECT_STREQ(element->tagValues, "0`2`1;");
}

TEST_F(TagWriter, CancellingTheTagValuesWritesNothing) {
  requireTagValue(false);
  WChar message[COMSYMBWRITE_MESSAGE_SIZE] = {};
  // With the automatic fix off, the call asks; this is the answer it gets.
  dlgHost_pushAnswer(ACTIONBUTTON_CANCEL);
  std::vector<uint8_t> old = bytesAt(linePos, model);
  EXPECT_EQ(comSymbWrite_applyTagsToHeader(linePos, model, o.get(), element.get(), &cancelled, 0, 1, message), linePos);
  EXPECT_EQ(cancelled, 1);
  EXPECT_EQ(std::u16string(message), u"");  // the abort text is for repeat runs
  ASSERT_EQ(dlgHost_shownCount(), 1);
  DlgHostMessageBox box{};
  dlgHost_getShownBox(0, &box);
  // The dialog has to name both values, the feature's 2 and the element's 1.
  EXPECT_NE(std::u16string(box.text).find(u"Required Value: 2\nActual Value: 1"), std::u16string::npos);
  UInt32 count = 0;
  EXPECT_EQ(tagValueOf(linePos, model, &count), u"1");
  EXPECT_EQ(bytesAt(linePos, model), old);
}

// A row whose type differs from its tag's definition rewrites the definition in the row's type
// with the row's value as its default; an integer row keeps a short or long definition.
TEST_F(TagWriter, TagValuesOfAnotherTypeRewriteTheirDefinition) {
  // A character definition follows the row's type and takes its value as default: "2`2.5`1;" makes
  // it a double with default 2.5. A short definition already fits an integer row, so it stays
  // short and keeps the default 0.
  struct Row {
    UInt16 defined;
    const char* values;
    UInt16 definedAfter;  // the definition's type after the write, and the new tag's
    const char16_t* defaultAfter;
  } const rows[] = {
      {MSELM_TAG_CHARACTER, "1`5`1;", MSELM_TAG_LONG, u"5"},
      {MSELM_TAG_SHORT, "1`5`1;", MSELM_TAG_SHORT, u"0"},
      {MSELM_TAG_CHARACTER, "2`2.5`1;", MSELM_TAG_DOUBLE, u"2.5"},
      {MSELM_TAG_CHARACTER, "0`2`1;", MSELM_TAG_CHARACTER, u"0"},
  };
  for (Row const& r : rows) {
    SCOPED_TRACE(r.values);
    SetUp();
    DgnFileP file = mdlModelRef_getDgnFile(model);
    // Changed in the file's table after SetUp and before the write, which compares the row's type
    // with this definition.
    file->Tables().tagSets[0].tags[0].valueType = r.defined;
    requireTagValue(true);
    std::strcpy(o->symbology.tagValues, r.values);
    WChar message[COMSYMBWRITE_MESSAGE_SIZE] = {};
    UInt32 pos = comSymbWrite_applyTagsToHeader(linePos, model, o.get(), element.get(), &cancelled, 1, 0, message);
    EXPECT_EQ(std::u16string(message), u"");
    DgnTagDefinition const& def = file->Tables().tagSets[0].tags[0];
    EXPECT_EQ(def.valueType, r.definedAfter);
    EXPECT_EQ(std::u16string(def.defaultValue.c_str()), r.defaultAfter);
    MSElement el{};
    mdlElement_read(&el, model, pos);
    MSElementDescrP tags = nullptr;
    ASSERT_EQ(mdlTag_getElementTags(&tags, mdlElement_getID(&el), model), 0);
    DgnTagValue v{};
    mdlTag_extract(nullptr, 0, nullptr, 0, &v, nullptr, nullptr, nullptr, nullptr, nullptr, &tags->el);
    // The tag on the element must have the same type as its definition, not just a new value.
    EXPECT_EQ(v.type, r.definedAfter);
    mdlElmdscr_freeAll(&tags);
  }
}

// Tag symbology: the element's tags are written to the text feature the feature names, found in
// the loaded tables; a name the tables do not hold refuses with its reason.
TEST_F(TagWriter, TagsTakeTheSymbologyOfTheNamedTextFeature) {
  // The indentation makes TagText a child of T, so its full name is T.TagText, as the first row
  // uses it.
  featureTest::Tree tree("T\n  TagText:3\n");
  QVLIB_SYMBOLOGYFEATURE* text = featureTest::find(tree.head, "TagText");
  text->options.switches.allowedElementTypes[37] = 1;
  text->options.symbology.elementType = 37;
  text->options.switches.colourOn = 1;
  text->options.symbology.colour = 4;
  // The loaded tree is a global pointer and the test's tree is a local object, so the old pointer
  // is put back at the end.
  QVLIB_SYMBOLOGYFEATURE* saved = featureModel_getSettings()->loadedTree;
  featureModel_getSettings()->loadedTree = tree.head;
  gSettings.config.bCheckAttachedTags = 1;
  struct Row {
    const char* name;
    UInt32 colour;            // the tag's colour after the write
    const char16_t* refusal;  // the message starts so; empty: none
  } const rows[] = {
      {"T.TagText", 4, u""},
      {"T.Nope", 0, u"Cannot conform tags to match symbology of feature:\n 'Tagged'."},
  };
  for (Row const& r : rows) {
    SCOPED_TRACE(r.name);
    SetUp();
    o->switches.tagSymbologyOn = 1;
    std::strcpy(o->name, "Tagged");
    std::strcpy(o->symbology.tagSymbology, r.name);
    WChar message[COMSYMBWRITE_MESSAGE_SIZE] = {};
    // The tags are elements of their own: the line keeps its position even when their colour
    // changes.
    EXPECT_EQ(tags(message), linePos);
    std::u16string said = message;
    EXPECT_EQ(said.substr(0, std::u16string(r.refusal).size()), r.refusal);
    if (*r.refusal) { EXPECT_NE(said.find(symbText::kWriteTagFeatureNotFound), std::u16string::npos); }
    MSElement el{};
    mdlElement_read(&el, model, linePos);
    MSElementDescrP found = nullptr;
    ASSERT_EQ(mdlTag_getElementTags(&found, mdlElement_getID(&el), model), 0);
    // 99 is neither of the expected colours, so a colour that was not read cannot pass.
    UInt32 colour = 99;
    mdlElement_getSymbology(&colour, nullptr, nullptr, &found->el);
    EXPECT_EQ(colour, r.colour);
    mdlElmdscr_freeAll(&found);
  }
  featureModel_getSettings()->loadedTree = saved;
}

// Goes through the refusals first, then writes. The data switch is off at first, then the match
// mode is one that gives no complete linkage; only a full definition with id, length and bytes is
// written.
TEST_F(TagWriter, AttributeLinkageIsReplacedOrRefused) {
  o->switches.attributeOn = 1;
  WChar message[COMSYMBWRITE_MESSAGE_SIZE] = {};
  uint8_t changed = 0;
  EXPECT_EQ(comSymb_writeApplyAttribsToHeader(linePos, model, o.get(), &changed, message), linePos);
  EXPECT_EQ(std::u16string(message), symbText::kWriteLinkageNoData);
  o->switches.attributeDataOn = 1;
  o->symbology.attributeMatchMode = 1;  // contains: not fully defined
  EXPECT_EQ(comSymb_writeApplyAttribsToHeader(linePos, model, o.get(), &changed, message), linePos);
  EXPECT_EQ(std::u16string(message), symbText::kWriteLinkagePartial);
  // Neither refusal may report a change; this also sets the starting point for the writes below.
  EXPECT_EQ(changed, 0);
  o->symbology.attributeMatchMode = 0;
  o->symbology.attributeId = 0x1234;
  o->symbology.attributeLength = 4;
  std::memcpy(o->symbology.attributeData, "\x01\x02\x03\x04", 4);
  for (int i = 0; i < 2; i++) {  // a second write replaces, never adds
    UInt32 pos = comSymb_writeApplyAttribsToHeader(linePos, model, o.get(), &changed, message);
    ASSERT_NE(pos, 0u);
    EXPECT_EQ(changed, 1);
    MSElement el{};
    mdlElement_read(&el, model, pos);
    EXPECT_NE(mdlLinkage_findById(&el, 0x1234, 0), nullptr);
    // The last argument picks the occurrence: number 0 must exist and number 1 must not, on the
    // second round as well.
    EXPECT_EQ(mdlLinkage_findById(&el, 0x1234, 1), nullptr);
    // The next round has to start from the element that already carries the linkage, or it would
    // not test replacing.
    linePos = pos;
  }
}

}  // namespace
