// Scan criteria from the product's level inputs, the scan loop with its completion bar, and the
// selection set.
#include "qvScan/qvScan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/dgn/mdlBitMask.h"
#include "host/dgn/mdlElementCreate.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dialog/MessageBox.h"
#include "host/system/SystemServices.h"
#include "host/testing/DgnFixture.h"
#include "host/ui/CompletionBar.h"
#include "qvDgnFile/qvDgnFileTesting.h"
#include "qvScan/qvSelect.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

// Walls (65, code 1), Doors (66, 2), Glass (67, 3); one line on each, one invisible line on
// Walls, a cell with two lines on Doors and a last line on Default.
struct ScanFixture {
  // File positions of the elements, in the order the constructor adds them. The expected vectors
  // list them in that same order because they are compared with the positions a scan reports, so
  // an element added between two others changes the expected results.
  UInt32 walls = 0, doors = 0, glass = 0, hidden = 0, cell = 0, last = 0;
  ScanFixture() {
    dgnTest::FileBuilder fb(u"scan.dgn");
    fb.CodedLevel(u"Walls", 1);
    fb.CodedLevel(u"Doors", 2);
    fb.CodedLevel(u"Glass", 3);
    auto m = fb.Model();
    walls = m.OnLevel(65).Line({0, 0, 0}, {1, 0, 0});
    doors = m.OnLevel(66).Line({0, 1, 0}, {1, 1, 0});
    glass = m.OnLevel(67).Line({0, 2, 0}, {1, 2, 0});
    // This line is built by hand instead of through Line() because its property bit has to be set
    // before Add writes it to the model. The template of level 65 puts it on Walls, so only the
    // property bit can keep it out of a scan of that level.
    MSElement invisible;
    DPoint3d pts[2] = {{0, 3, 0}, {1, 3, 0}};
    EXPECT_EQ(dgnCreate::line(&invisible, &m.OnLevel(65).Template(), pts, true), 0);
    invisible.hdr.dhdr.props |= MSELM_PROP_INVISIBLE;   // property bit 128
    hidden = m.Add(invisible);
    // The position kept is that of the cell as a whole; its two lines come after it, which lets
    // the tests use cell + 1 and cell + 2 as positions inside the cell.
    auto c = m.OnLevel(66).Cell(u"PAIR", {0, 0, 0});
    c.Line({0, 4, 0}, {1, 4, 0}).Line({0, 5, 0}, {1, 5, 0});
    cell = c.Add();
    last = m.OnLevel(64).Line({0, 6, 0}, {1, 6, 0});
    // The tests fetch the model through mdlModelRef_getActive, so the file has to be active before
    // the constructor returns.
    fb.Activate();
  }
};

// Reads its variable arguments in a fixed order: the vector's address, then an int. Every call
// that passes this callback to a scan that runs must supply both, with exactly these types.
int collect(MSElementDescrP, UInt32 filePos, DgnModelRefP, va_list args) {
  auto* seen = va_arg(args, std::vector<UInt32>*);
  int stopAfter = va_arg(args, int);
  seen->push_back(filePos);
  // The size is at least 1 here, so a stopAfter of 0 never matches and the scan runs on. With
  // stopAfter 3 the third element returns 5, a value distinct from both 0 and kError, so a test
  // can tell who ended the scan.
  return int(seen->size()) == stopAfter ? 5 : 0;
}

// Runs the scan from wherever the criteria now stand and returns the positions in the order they
// were handed over. The status is dropped unless result is given.
std::vector<UInt32> scanned(ScanCriteriaP scan, int stopAfter = 0, int* result = nullptr) {
  std::vector<UInt32> seen;
  int r = qvScan_processElementsV(scan, collect, false, false, &seen, stopAfter);
  if (result) *result = r;
  return seen;
}

// Owns a host mask for the length of a test. The scan only borrows it, so it must outlive the
// criteria that use it.
struct Mask {
  BitMaskP mask = nullptr;
  explicit Mask(std::initializer_list<UInt32> bits) {
    mdlBitMask_create(&mask, false);
    // Bits count from 0 while level ids count from 1: bit 64 stands for level 65 (Walls) and bit
    // 65 for level 66 (Doors).
    for (UInt32 b : bits) mdlBitMask_setBit(mask, b, true);
  }
  ~Mask() { mdlBitMask_free(&mask); }
};

// Each case sets one input against those of lower precedence. In "codes to ids", "2-3" picks codes
// 2 and 3, thus levels 66 and 67, and the name Walls is ignored; the cell appears because it lies
// on Doors. The invisible line is missing from all the results since includeProp128 is false.
TEST(qvScanCriteria, LevelInputsTakePrecedenceInOrder) {
  ScanFixture f;
  DgnModelRefP model = mdlModelRef_getActive();
  Mask wallsOnly({64}), wallsAndDoors({64, 65});
  struct Case {
    char const* what;
    WCharCP codes, names, excluded;
    BitMaskP mask;
    std::vector<UInt32> expected;
  } cases[] = {
      {"mask over codes", u"2", u"Glass", nullptr, wallsOnly.mask, {f.walls}},
      {"all codes", u"<ALL>", nullptr, nullptr, nullptr, {f.walls, f.doors, f.glass, f.cell, f.last}},
      {"no codes: the names", u"", u"door*", nullptr, nullptr, {f.doors, f.cell}},
      {"codes to ids", u"2-3", u"Walls", nullptr, nullptr, {f.doors, f.glass, f.cell}},
      {"no level", u"<NONE>", nullptr, nullptr, nullptr, {}},
      {"exclusion alone", nullptr, nullptr, u"Glass", nullptr, {f.walls, f.doors, f.cell, f.last}},
      {"exclusion of codes", u"<ALL>", nullptr, u"Doors,Default", nullptr, {f.walls, f.glass}},
      {"exclusion of a mask", nullptr, nullptr, u"doors", wallsAndDoors.mask, {f.walls}},
      {"excluding an unknown level", nullptr, nullptr, u"Nowhere", nullptr,
       {f.walls, f.doors, f.glass, f.cell, f.last}},
      {"no level input", nullptr, nullptr, nullptr, nullptr, {f.walls, f.doors, f.glass, f.cell, f.last}},
  };
  for (Case const& c : cases) {
    // New criteria for each case, so neither a level selection nor a scan position carries over
    // from the case before.
    ScanCriteriaP scan =
        qvScan_createScanItem(model, c.codes, c.names, c.excluded, c.mask, 0, nullptr, false, QVSTRING_WILDCARD_Simple,
                              false);
    ASSERT_NE(scan, nullptr) << c.what;
    EXPECT_EQ(scanned(scan), c.expected) << c.what;
    EXPECT_EQ(qvScan_destroyScanItem(&scan), 0);
    EXPECT_EQ(scan, nullptr);
  }
  // The caller's masks are the caller's still.
  EXPECT_EQ(mdlBitMask_getNumBitsSet(wallsAndDoors.mask), 2u);
  EXPECT_EQ(qvScan_destroyScanItem(nullptr), kError);
}

// The return value 1 asks for drawn elements only, as the type-test contract in the header
// describes.
int linesOnly(ScanCriteriaP scan, DgnModelRefP model) {
  qvScan_addElementTypeToScan(scan, model, MSELM_TYPE_Line);
  return 1;
}

// One set of criteria is reused from the start-position check onwards, so the order of the steps
// matters: a run leaves the scan at its end, and it must be repositioned before the next run can
// find anything.
TEST(qvScanCriteria, TypeTestsPropertiesStartPositionsAndOtherTests) {
  ScanFixture f;
  DgnModelRefP model = mdlModelRef_getActive();
  ScanCriteriaP scan =
      qvScan_createScanItem(model, nullptr, nullptr, nullptr, nullptr, 0, linesOnly, false, QVSTRING_WILDCARD_Simple, true);
  // Lines only, the invisible one included, the cell's lines as components of a cell handed once.
  EXPECT_EQ(scanned(scan), (std::vector<UInt32>{f.walls, f.doors, f.glass, f.hidden, f.cell, f.last}));
  qvScan_destroyScanItem(&scan);

  // A start position inside the cell starts at the cell.
  scan = qvScan_createScanItem(model, nullptr, nullptr, nullptr, nullptr, f.cell + 2, nullptr, false,
                               QVSTRING_WILDCARD_Simple, false);
  EXPECT_EQ(scanned(scan), (std::vector<UInt32>{f.cell, f.last}));
  // The position goes in as a component of the cell and comes back as the cell's own position,
  // which the next two checks rely on.
  UInt32 pos = f.cell + 1;
  EXPECT_EQ(qvScan_initialiseAtFilePos(scan, model, &pos), 0);
  EXPECT_EQ(pos, f.cell);
  EXPECT_EQ(scanned(scan), (std::vector<UInt32>{f.cell, f.last}));
  pos = 9999;
  EXPECT_EQ(qvScan_initialiseAtFilePos(scan, model, &pos), kError);
  EXPECT_EQ(qvScan_initialiseAtFilePos(nullptr, model, &pos), kError);

  EXPECT_EQ(qvScan_addGraphicGroupTest(scan, model, 77), 0);
  // Back to the first element before the run: the earlier run reached the end, and without this an
  // empty result would say nothing about the graphic group test.
  pos = f.walls;
  EXPECT_EQ(qvScan_initialiseAtFilePos(scan, model, &pos), 0);
  EXPECT_TRUE(scanned(scan).empty());
  EXPECT_EQ(qvScan_addGraphicGroupTest(nullptr, model, 77), kError);
  EXPECT_EQ(qvScan_addPeriodTest(nullptr, model, 1, 2020, 1, 1, 0, 0, 0), kError);
  ExtendedAttrBuf attributes{1, 0, {0x1234}};
  EXPECT_EQ(qvScan_addAttributeTest(scan, model, &attributes), 0);
  EXPECT_EQ(qvScan_addAttributeTest(scan, model, nullptr), kError);
  EXPECT_EQ(qvScan_addElementTypeToScan(nullptr, model, 3), kError);
  qvScan_destroyScanItem(&scan);
}

// The completion bar's record and the session are process state: every run starts and ends
// without an open bar, recorded events or an active design file.
class qvScanRun : public ::testing::Test {
 protected:
  // The plain tests above activate a design file without calling these resets, so clearing before
  // a test is needed as well as after it.
  void SetUp() override {
    uiHost_resetCompletionBar();
    dgnHost_resetSession();
  }
  void TearDown() override {
    uiHost_resetCompletionBar();
    dgnHost_resetSession();
  }
};

// The callback's 5 must come back unchanged, and the bar must be closed even though the scan
// stopped before the end of the model.
TEST_F(qvScanRun, ACallbackStopsTheScanAndTheBarCloses) {
  ScanFixture f;
  DgnModelRefP model = mdlModelRef_getActive();
  ScanCriteriaP scan =
      qvScan_createScanItem(model, nullptr, nullptr, nullptr, nullptr, 0, nullptr, false, QVSTRING_WILDCARD_Simple, false);
  std::vector<UInt32> seen;
  EXPECT_EQ(qvScan_processElementsV(scan, collect, false, true, &seen, 3), 5);
  EXPECT_EQ(seen, (std::vector<UInt32>{f.walls, f.doors, f.glass}));
  EXPECT_EQ(uiHost_getOpenCompletionBar(), nullptr);
  int events = uiHost_completionBarEventCount();
  // At least three events: the opening, one update and the closing. The loop below takes the first
  // and last as open and close and checks only those between.
  ASSERT_GE(events, 3);
  EXPECT_EQ(uiHost_getCompletionBarEvent(0)->kind, COMPLETIONBAR_OPEN);
  EXPECT_EQ(std::u16string(uiHost_getCompletionBarEvent(0)->text), u"Scanning Master File");
  EXPECT_EQ(uiHost_getCompletionBarEvent(events - 1)->kind, COMPLETIONBAR_CLOSE);
  // Starts below zero so that a first update at 0 percent passes. The strict comparison also means
  // that the same percentage must not be reported twice.
  int previous = -1;
  for (int i = 1; i < events - 1; i++) {
    EXPECT_EQ(uiHost_getCompletionBarEvent(i)->kind, COMPLETIONBAR_UPDATE);
    EXPECT_GT(uiHost_getCompletionBarEvent(i)->percent, previous);
    previous = uiHost_getCompletionBarEvent(i)->percent;
  }
  EXPECT_EQ(qvScan_processElementsV(nullptr, collect, false, false, &seen, 0), kError);
  EXPECT_EQ(qvScan_processElementsV(scan, nullptr, false, false), kError);
  qvScan_destroyScanItem(&scan);
}

TEST_F(qvScanRun, AnEmptyModelScansToZero) {
  dgnTest::FileBuilder fb(u"empty.dgn");
  fb.Activate();
  ScanCriteriaP scan = qvScan_createScanItem(mdlModelRef_getActive(), nullptr, nullptr, nullptr, nullptr, 0, nullptr,
                                             false, QVSTRING_WILDCARD_Simple, false);
  // Starts at -1 so that the 0 checked below can only have come from the scan.
  int result = -1;
  EXPECT_TRUE(scanned(scan, 0, &result).empty());
  EXPECT_EQ(result, 0);
  qvScan_destroyScanItem(&scan);
}

// The cancel and the answer are queued before the run because the prompt appears inside it. Two
// elements are handed over before the scan ends, and the result is the second callback's 0, the
// same value as a scan that reached the end; the shown box is what proves the abort.
TEST_F(qvScanRun, AUserAbortEndsTheScanWithTheLastCallbacksValue) {
  ScanFixture f;
  ScanCriteriaP scan = qvScan_createScanItem(mdlModelRef_getActive(), nullptr, nullptr, nullptr, nullptr, 0, nullptr,
                                             false, QVSTRING_WILDCARD_Simple, false);
  uiHost_scheduleCompletionBarCancel(2);
  dlgHost_pushAnswer(6);   // yes, abort
  std::vector<UInt32> seen;
  EXPECT_EQ(qvScan_processElementsV(scan, collect, true, true, &seen, 0), 0);
  EXPECT_EQ(seen.size(), 2u);
  ASSERT_EQ(dlgHost_shownCount(), 1);
  DlgHostMessageBox box;
  ASSERT_TRUE(dlgHost_getShownBox(0, &box));
  EXPECT_EQ(std::u16string(box.text), u"Abort Scanning Design file ?");
  EXPECT_EQ(uiHost_getOpenCompletionBar(), nullptr);
  qvScan_destroyScanItem(&scan);
}

// The level name limits the scan to the single line placed in the first reference, and the bar's
// text names that reference instead of the master file.
TEST_F(qvScanRun, AReferenceModelIsNamedInTheBar) {
  qvTest::NestedReferences f = qvTest::buildNestedReferences(
      [](dgnTest::ModelBuilder&, dgnTest::ModelBuilder& ref1, dgnTest::ModelBuilder&) {
        ref1.OnLevel(80).Line({0, 0, 0}, {1, 0, 0});
      });
  ScanCriteriaP scan =
      qvScan_createScanItem(f.ref1, nullptr, u"RefOnly", nullptr, nullptr, 0, nullptr, false, QVSTRING_WILDCARD_Simple,
                            false);
  std::vector<UInt32> seen;
  EXPECT_EQ(qvScan_processElementsV(scan, collect, false, true, &seen, 0), 0);
  EXPECT_EQ(seen.size(), 1u);
  ASSERT_GE(uiHost_completionBarEventCount(), 1);
  EXPECT_EQ(std::u16string(uiHost_getCompletionBarEvent(0)->text), u"Scanning Reference Model: 'Ref1, ref1.dgn, Default'");
  qvScan_destroyScanItem(&scan);
}

// The arg is the data pointer given when the criteria were made, here the test's vector, which
// must live as long as the scan runs. Returning 0 lets the scan go on.
int keepType(MSElementDescrP descr, void* arg, ScanCriteriaP) {
  static_cast<std::vector<int>*>(arg)->push_back(descr->el.GetType());
  return 0;
}

TEST_F(qvScanRun, TheDescriptorIteratorHandsOverWholeElements) {
  ScanFixture f;
  std::vector<int> types;
  ScanCriteriaP scan = qvScan_createScanElmDSPIterator(mdlModelRef_getActive(), u"2", nullptr, nullptr, nullptr, 0,
                                                       nullptr, QVSTRING_WILDCARD_Simple, false, keepType, &types);
  ASSERT_NE(scan, nullptr);
  // No buffer is passed, since the elements go to the callback. One call therefore covers the
  // whole model and reports its end.
  EXPECT_EQ(qvScan_scanByScanItem(scan, nullptr, 0, nullptr, nullptr), DGN_SCAN_END_OF_MODEL);
  // Code 2 is Doors, which holds a line and the cell. The cell arrives once, as its header, and
  // its two lines are not handed over separately.
  EXPECT_EQ(types, (std::vector<int>{MSELM_TYPE_Line, MSELM_TYPE_CellHeader}));
  EXPECT_EQ(qvScan_scanByScanItem(nullptr, nullptr, 0, nullptr, nullptr), 0);
  qvScan_destroyScanItem(&scan);
}

TEST(qvSelect, ElementsJoinAndLeaveTheSelectionSet) {
  ScanFixture f;
  DgnModelRefP model = mdlModelRef_getActive();
  UInt32 positions[] = {f.walls, f.doors};
  DgnModelRefP models[] = {model, model};
  EXPECT_EQ(qvSelect_setElements(positions, models, 2, true), 0);
  EXPECT_TRUE(qvSelect_isElementSelected(f.walls, model));
  EXPECT_TRUE(qvSelect_isElementSelected(f.doors, model));
  // A count of 1 takes out only the first entry, Walls; Doors is not touched.
  EXPECT_EQ(qvSelect_setElements(positions, models, 1, false), 0);
  EXPECT_FALSE(qvSelect_isElementSelected(f.walls, model));
  EXPECT_EQ(qvSelect_setElements(positions, models, 0, true), kError);
  EXPECT_EQ(qvSelect_setElements(nullptr, models, 1, true), kError);

  ElementRefP glass = dgnModel_findElemByFilePos(mdlModelRef_getDgnModel(model), f.glass, 0);
  EXPECT_FALSE(qvSelect_isInActiveSelectionSet(glass, model));
  EXPECT_EQ(qvSelect_addByElementRef(glass, model, false), 0);
  EXPECT_TRUE(qvSelect_isInActiveSelectionSet(glass, model));
  EXPECT_EQ(qvSelect_removeByElementRef(glass, model, false), 0);
  EXPECT_FALSE(qvSelect_isInActiveSelectionSet(glass, model));
  // The element was taken out by reference just above, so it can be added again by position. The
  // second removal below then finds it gone and must return a non-zero status.
  EXPECT_EQ(qvSelect_addElement(f.glass, model, 0), 0);
  EXPECT_EQ(qvSelect_removeElement(f.glass, model, 0), 0);
  EXPECT_NE(qvSelect_removeElement(f.glass, model, 0), 0);
  EXPECT_NE(qvSelect_addElement(9999, model, 0), 0);
}

}  // namespace
