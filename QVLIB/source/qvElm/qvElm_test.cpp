// Elements and descriptors: walkers, tests, linkages, levels, times, sizes, maps and changes.
#include "qvElm/qvElm.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host/dgn/DgnFile.h"
#include "host/dgn/mdlBitMask.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlElementCreate.h"
#include "host/dgn/mdlModelRef.h"
#include "host/testing/DgnFixture.h"
#include "qvDgnFile/qvDgnFileTesting.h"
#include "host/ui/LocateHilite.h"
#include "qvElm/qvElmRef.h"
#include "qvElm/qvElmdscr.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

// A descriptor read from the active model, freed with the test.
struct Read {
  MSElementDescrP d = nullptr;
  // The position is looked up in the active model, so a fixture must have activated its file
  // before a Read is made.
  explicit Read(UInt32 pos) { EXPECT_GT(mdlElmdscr_read(&d, pos, mdlModelRef_getActive(), false, nullptr), 0); }
  // The whole chain goes, so a test that links this descriptor to another one must unlink it
  // before the scope ends.
  ~Read() { mdlElmdscr_freeAll(&d); }
};

// The active file: levels 65 (code 1), 66 (2), 67 (3); a cell "DOOR" on 67 holding a line, an arc
// and a nested cell "KNOB" with a line, all on 66; then a plain line on 66.
struct CellFixture {
  UInt32 cellPos = 0, linePos = 0;
  CellFixture() {
    dgnTest::FileBuilder fb(u"cells.dgn");
    // The names become L5, L6 and L7 and the codes 1, 2 and 3. Level ids and level codes therefore
    // differ, which the level tests depend on.
    for (int i = 0; i < 3; i++) fb.CodedLevel((u"L" + std::u16string(1, u'5' + i)).c_str(), LevelCode(i + 1));
    auto m = fb.Model();
    auto cell = m.OnLevel(67).Cell(u"DOOR", {0, 0, 0});
    // The switch comes after the outer header was started on 67, so the header keeps that level
    // and what is added from here on lands on 66.
    m.OnLevel(66);
    cell.Line({0, 0, 0}, {10, 0, 0}).Arc({0, 0, 0}, 5, 0, 1.5);
    MSElement knob;
    dgnCreate::Placement at;
    dgnCreate::cell(&knob, MSELM_TYPE_CellHeader, u"KNOB", nullptr, at, {1, 1, 1}, false, true);
    // The nested builder fills KNOB, which makes it the last component of DOOR. The walk, offset
    // and time tests all count on the order line, arc, knob, knob line.
    cell.Nested(knob, [](dgnTest::ComplexBuilder& inner) { inner.Line({1, 1, 0}, {2, 2, 0}); });
    cellPos = cell.Add();
    linePos = m.OnLevel(66).Line({0, 0, 0}, {1, 0, 0});
    fb.Activate();
  }
};

// The callback's answers are varied per element, and both the visiting order and the final result
// are compared.
TEST(qvElmWalk, HeadersComeBeforeTheirComponentsAndResultsSteerTheWalk) {
  CellFixture f;
  Read cell(f.cellPos), line(f.linePos);
  // The two descriptors are joined by hand although each has its own Read, so the links are taken
  // apart again at the end of the test.
  cell.d->h.next = line.d;   // a chain of the cell and the line
  line.d->h.previous = cell.d;

  struct Case {
    int onKnob;        // what the callback answers for the nested cell header
    int onArc;         // ... for the arc
    int result;
    std::vector<int> visited;   // element types in visiting order
  } cases[] = {
      {0, 0, 0, {2, 3, 16, 2, 3, 3}},
      {1, 0, 1, {2, 3, 16, 2}},    // the skipped last component ends the component walk with 1
      {7, 0, 7, {2, 3, 16, 2}},
      {0, 5, 5, {2, 3, 16}},
  };
  for (Case const& c : cases) {
    struct Context {
      Case const* c;
      std::vector<int> visited;
    } ctx{&c, {}};
    // The lambda captures nothing because it is passed as a plain function pointer, so its state
    // travels through the context argument.
    auto callback = [](MSElementP el, void* context, DgnModelRefP, MSElementDescrP d) -> int {
      auto* x = static_cast<Context*>(context);
      x->visited.push_back(el->GetType());
      EXPECT_EQ(el, &d->el);
      // DOOR and KNOB share one element type. Only KNOB has a header above it, which is how the
      // two are told apart.
      if (el->GetType() == MSELM_TYPE_CellHeader && d->h.myHeader) return x->c->onKnob;
      if (el->GetType() == MSELM_TYPE_Arc) return x->c->onArc;
      return 0;
    };
    // Without a stop, the six visits are DOOR, line, arc, KNOB, the knob's line and the plain
    // line. With 1 on KNOB, that status is the last one of the component walk, so the outer walk
    // sees a nonzero result and returns before the plain line.
    EXPECT_EQ(qvElm_modifyElementDescr(&cell.d, nullptr, 0, callback, &ctx), c.result);
    EXPECT_EQ(ctx.visited, c.visited);
  }
  // 1 on the outer header skips its components and the walk goes on with the line.
  std::vector<int> visited;
  auto skipOuter = [](MSElementP el, void* context, DgnModelRefP, MSElementDescrP d) -> int {
    static_cast<std::vector<int>*>(context)->push_back(el->GetType());
    return d->h.isHeader && !d->h.myHeader ? 1 : 0;
  };
  // The 1 from the outer header is replaced by the 0 from the line that follows, so the whole walk
  // ends with 0.
  EXPECT_EQ(qvElm_modifyElementDescr(&cell.d, nullptr, 0, skipOuter, &visited), 0);
  EXPECT_EQ(visited, (std::vector<int>{2, 3}));

  MSElementDescrP empty = nullptr;
  // An empty chain is refused, unlike a walk that merely finds nothing to do.
  EXPECT_EQ(qvElm_modifyElementDescr(&empty, nullptr, 0, skipOuter, &visited), kError);

  // A cell of three components counts four elements.
  dgnTest::FileBuilder fb(u"three.dgn");
  auto m = fb.Model();
  auto three = m.Cell(u"THREE", {0, 0, 0});
  three.Line({0, 0, 0}, {1, 0, 0}).Line({0, 1, 0}, {1, 1, 0}).Line({0, 2, 0}, {1, 2, 0});
  EXPECT_EQ(qvElm_getComponentCount(three.Descriptor(), nullptr, 0, false), 4);
  // The last argument decides whether the chain is followed: DOOR with its four descendants makes
  // 5, and the plain line makes 6.
  EXPECT_EQ(qvElm_getComponentCount(cell.d, nullptr, 0, false), 5);
  EXPECT_EQ(qvElm_getComponentCount(cell.d, nullptr, 0, true), 6);
  EXPECT_EQ(qvElm_getComponentCount(nullptr, nullptr, 0, true), 0);
  // Each Read frees its own chain, so a link left in place would free the line twice.
  cell.d->h.next = nullptr;
  line.d->h.previous = nullptr;
}

// The extra arguments are the vector and then the type to stop at. A stop type of 0 matches no
// element of the fixture, so that walk runs through.
int recordV(MSElementDescrP d, DgnModelRefP, MSElementDescrP first, va_list args) {
  auto* visited = va_arg(args, std::vector<int>*);
  int stopType = va_arg(args, int);
  visited->push_back(d->el.GetType());
  EXPECT_NE(first, nullptr);
  return d->el.GetType() == stopType ? kError : 0;
}

TEST(qvElmWalk, VariadicWalkOffersHeadersOnlyWhenAsked) {
  CellFixture f;
  Read cell(f.cellPos);
  std::vector<int> visited;
  // With 0 as the third argument both cell headers are left out, though their components are still
  // reached.
  EXPECT_EQ(qvElm_modifyElementDescrV(&cell.d, nullptr, 0, recordV, &visited, 0), 0);
  EXPECT_EQ(visited, (std::vector<int>{3, 16, 3}));
  visited.clear();
  EXPECT_EQ(qvElm_modifyElementDescrV(&cell.d, nullptr, 1, recordV, &visited, 0), 0);
  EXPECT_EQ(visited, (std::vector<int>{2, 3, 16, 2, 3}));
  // A component stopping with 32768 stops everything.
  visited.clear();
  // The arc, type 16, answers 32768, so neither KNOB nor its line follows.
  EXPECT_EQ(qvElm_modifyElementDescrV(&cell.d, nullptr, 1, recordV, &visited, 16), kError);
  EXPECT_EQ(visited, (std::vector<int>{2, 3, 16}));
  MSElementDescrP empty = nullptr;
  EXPECT_EQ(qvElm_modifyElementDescrV(&empty, nullptr, 1, recordV, &visited, 0), kError);
}

// A line with a raw linkage area appended: the words given, as they stand.
std::unique_ptr<MSElement> lineWithLinkages(std::vector<UInt16> const& words) {
  auto el = std::make_unique<MSElement>();
  DPoint3d pts[2] = {{0, 0, 0}, {1, 0, 0}};
  EXPECT_EQ(dgnCreate::line(el.get(), nullptr, pts, true), 0);
  // The linkage area starts where the element ended so far. The offset and the copy both need the
  // old size, so the size may grow only after them. Sizes count words of two bytes, hence the
  // factor 2 in the copy.
  el->ehdr.attrOffset = el->ehdr.sizeWords;
  if (!words.empty()) std::memcpy(el->buf + el->ehdr.sizeWords * 2, words.data(), words.size() * 2);
  el->ehdr.sizeWords += UInt32(words.size());
  return el;
}

// The count is raised here and not by the walk, so a test can see how often the callback ran. Id
// 0x99 is the one that stops, with 3 as its status.
int countLinkage(LinkageHeader* linkage, int* count, va_list args) {
  auto* ids = va_arg(args, std::vector<UInt16>*);
  ids->push_back(linkage->primaryID);
  ++*count;
  return linkage->primaryID == 0x99 ? 3 : 0;
}

TEST(qvElmLinkage, WalksStepOverZeroLengthsAndStopAtTheElementEnd) {
  // 0x11: 3 words (count 2 + 1), 0x22: length 0 (stepped as 4), 0x33: claims 4096 words.
  auto el = lineWithLinkages({0x1002, 0x11, 0xAAAA, 0x0000, 0x22, 0x0, 0x0, 0x1FFF, 0x33, 0xBEEF});
  // The ten words split into linkages at word 0, 3 and 7. The second steps 4 words for its zero
  // length, and the third is cut to the 3 words that remain.
  std::vector<UInt16> ids;
  // Starting at -1 shows that the walk resets the count first: three callbacks end at 3, not at 2.
  int count = -1;
  EXPECT_EQ(qvElm_processLinkages(el.get(), countLinkage, &count, &ids), 0);
  EXPECT_EQ(ids, (std::vector<UInt16>{0x11, 0x22, 0x33}));
  EXPECT_EQ(count, 3);

  UInt16 list[8];
  EXPECT_EQ(qvElm_getAttributeIdList(el.get(), list, 8, &count), 0);
  EXPECT_EQ(count, 3);
  // The capacity limits the result: two of the three ids are returned and counted, without an
  // error. A capacity of 0 is refused.
  EXPECT_EQ(qvElm_getAttributeIdList(el.get(), list, 2, &count), 0);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(qvElm_getAttributeIdList(el.get(), list, 0, &count), kError);
  EXPECT_TRUE(qvElm_hasAttributes(el.get()));
  EXPECT_TRUE(qvElm_hasAttributeId(el.get(), 0x33));
  UInt16 some[] = {0x5, 0x22};
  // One match is enough: 0x5 is absent but 0x22 is there.
  EXPECT_TRUE(qvElm_hasAttributeIdInList(el.get(), some, 2));
  EXPECT_FALSE(qvElm_hasAttributeId(el.get(), 0x44));

  int size = 0;
  auto* header = static_cast<UInt8*>(qvElm_getAttributePtrById(&size, el.get(), 0x11, true));
  ASSERT_NE(header, nullptr);
  // The size is in bytes and includes the header: 3 words make 6.
  EXPECT_EQ(size, 6);
  // Without the header the pointer moves past its 4 bytes to the data.
  EXPECT_EQ(static_cast<UInt8*>(qvElm_getAttributePtrById(&size, el.get(), 0x11, false)), header + 4);
  // The claimed 4096 words are cut at the element's end.
  EXPECT_NE(qvElm_getAttributePtrById(&size, el.get(), 0x33, true), nullptr);
  // Three words are left for this linkage, which again makes 6 bytes.
  EXPECT_EQ(size, 6);
  EXPECT_EQ(qvElm_getAttributePtrById(&size, el.get(), 0x44, true), nullptr);

  UInt8 buffer[16] = {};
  // A limit of 0 reads the whole data: 6 bytes less the 4 of the header leave 2. Both bytes of
  // that word are 0xAA, so the byte order does not matter.
  EXPECT_EQ(qvElm_readAttributeById(buffer, &size, 0, el.get(), 0x11), 0);
  EXPECT_EQ(size, 2);
  EXPECT_EQ(buffer[0], 0xAA);
  // A limit of 1 shortens the 4 data bytes to 1, and the size reports what was read.
  EXPECT_EQ(qvElm_readAttributeById(buffer, &size, 1, el.get(), 0x22), 0);
  EXPECT_EQ(size, 1);
  // With no buffer only the size is reported: 4 words are 8 bytes, less the 4 of the header.
  EXPECT_EQ(qvElm_readAttributeById(nullptr, &size, 0, el.get(), 0x22), 0);
  EXPECT_EQ(size, 4);
  EXPECT_EQ(qvElm_readAttributeById(buffer, &size, 0, el.get(), 0x44), kError);

  // A callback stopping the walk; an element without a linkage area.
  auto stop = lineWithLinkages({0x1001, 0x99, 0x1001, 0x11});
  ids.clear();
  // The status 3 comes back unchanged and the second linkage is not visited.
  EXPECT_EQ(qvElm_processLinkages(stop.get(), countLinkage, &count, &ids), 3);
  EXPECT_EQ(ids.size(), 1u);
  auto none = lineWithLinkages({});
  // The helper leaves the offset at the element's end even for no words, so it is cleared here to
  // get an element without a linkage area.
  none->ehdr.attrOffset = 0;
  EXPECT_EQ(qvElm_processLinkages(none.get(), countLinkage, &count, &ids), kError);
  // The count is reset to 0 even though the walk is refused.
  EXPECT_EQ(count, 0);
  EXPECT_FALSE(qvElm_hasAttributes(none.get()));
  EXPECT_EQ(qvElm_getAttributeIdList(none.get(), list, 8, &count), kError);
  // This time the offset stays and equals the element's size. An area with no words in it counts
  // as having no attributes.
  auto emptyArea = lineWithLinkages({});
  EXPECT_FALSE(qvElm_hasAttributes(emptyArea.get()));
  EXPECT_EQ(qvElm_getAttributeIdList(emptyArea.get(), list, 8, &count), kError);
}

TEST(qvElmTest, TypeAndFlagTests) {
  struct Visible {
    int type;
    bool visible;
  } types[] = {{1, false}, {2, true}, {3, true}, {5, false}, {8, false}, {9, false}, {10, false},
               {17, true}, {34, false}, {35, true}, {66, true}};
  for (Visible const& t : types) EXPECT_EQ(qvElm_isVisibleType(t.type), t.visible) << t.type;
  // A null element counts as visible and as open, so a caller that needs a real element must check
  // for null itself.
  EXPECT_TRUE(qvElm_isVisible(nullptr));
  EXPECT_TRUE(qvElm_isOpen(nullptr));

  auto el = std::make_unique<MSElement>();
  DPoint3d square[5] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}};
  struct Shape {
    int type;
    bool open;
  } shapes[] = {{MSELM_TYPE_LineString, true}, {MSELM_TYPE_Shape, false}};
  // Both elements get the same five points, whose last equals the first. The type decides and not
  // the coordinates: the line string stays open.
  for (Shape const& s : shapes) {
    ASSERT_EQ(dgnCreate::points(el.get(), nullptr, s.type, square, 5, true), 0);
    EXPECT_EQ(qvElm_isOpen(el.get()), s.open) << s.type;
  }
  ASSERT_EQ(dgnCreate::bsplineCurve(el.get(), 3, false, false, 4, 0, true), 0);
  EXPECT_TRUE(qvElm_isOpen(el.get()));
  // Only the closed flag differs from the curve before, and it alone turns the answer.
  ASSERT_EQ(dgnCreate::bsplineCurve(el.get(), 3, true, false, 4, 0, true), 0);
  EXPECT_FALSE(qvElm_isOpen(el.get()));
  ASSERT_EQ(dgnCreate::ellipse(el.get(), nullptr, {0, 0, 0}, 2, 1, RotMatrix{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, true),
            0);
  EXPECT_FALSE(qvElm_isOpen(el.get()));
  EXPECT_TRUE(qvElm_is3D(el.get(), nullptr));
  EXPECT_TRUE(qvElm_isVisible(el.get()));
  // The flag makes a difference of 32 bytes for this ellipse. The sizes are literal numbers, so a
  // change in the element's structure shows up here.
  EXPECT_EQ(qvElm_getMemorySize(el.get(), true), 176);
  EXPECT_EQ(qvElm_getMemorySize(el.get(), false), 144);
  // Both flags are set together, so that clearing one is seen to be a separate step from the
  // deleted state.
  el->ehdr.flags |= MSELM_FLAG_COMPLEX_COMPONENT | MSELM_FLAG_DELETED;
  EXPECT_TRUE(qvElm_getComplexFlag(el.get()));
  EXPECT_TRUE(qvElm_isDeleted(el.get()));
  qvElm_clearComplexFlag(el.get());
  // The flag is read back through the header alone, which must agree with the element's own flag.
  EXPECT_FALSE(qvElm_getComplexFlagFromElmHdr(&el->ehdr));
  EXPECT_FALSE(qvElm_getComplexFlag(nullptr));

  ElementId id = 99;
  el->ehdr.elementId = 0;
  // An id of 0 means that the element has none. The output is still written, so the 99 is replaced
  // by 0.
  EXPECT_FALSE(qvElm_isTagged(&id, el.get()));
  EXPECT_EQ(id, 0u);
  EXPECT_EQ(qvElm_getUniqueID(el.get(), &id), kError);
  el->ehdr.elementId = 42;
  EXPECT_EQ(qvElm_getUniqueID(el.get(), &id), 0);
  EXPECT_EQ(id, 42u);

  // A cell header without a name is what counts as an orphan; the same header named DOOR below
  // does not.
  ASSERT_EQ(dgnCreate::cell(el.get(), MSELM_TYPE_CellHeader, nullptr, nullptr, {}, {1, 1, 1}, false, true), 0);
  EXPECT_TRUE(qvElm_isOrphanCell(el.get()));
  EXPECT_EQ(qvElm_getMemorySize(el.get(), false), 192);
  ASSERT_EQ(dgnCreate::cell(el.get(), MSELM_TYPE_CellHeader, u"DOOR", nullptr, {}, {1, 1, 1}, false, true), 0);
  EXPECT_FALSE(qvElm_isOrphanCell(el.get()));
  EXPECT_EQ(qvElm_getMemorySize(nullptr, true), 0);
  ASSERT_EQ(dgnCreate::applicationData(el.get(), 20, 1, 2, 0, "abc", 3), 0);
  // For application data the expected size is the one the host reports, not a fixed number.
  EXPECT_EQ(qvElm_getMemorySize(el.get(), true), mdlElement_size(el.get()));
}

TEST(qvElmTest, DroppableDescriptors) {
  CellFixture f;
  Read cell(f.cellPos), line(f.linePos);
  // A cell can be dropped with both options off, while the plain line cannot even with both on.
  EXPECT_TRUE(qvElm_isDroppable(cell.d, false, false));
  EXPECT_TRUE(qvElm_isComplexHeader(cell.d));
  EXPECT_FALSE(qvElm_isComplexHeader(line.d));
  EXPECT_EQ(qvElm_isComplexComponent(cell.d->h.firstElem), 1);
  EXPECT_EQ(qvElm_isComplexComponent(cell.d), 0);
  EXPECT_FALSE(qvElm_isDroppable(line.d, true, true));
  auto el = std::make_unique<MSElement>();
  struct Case {
    int type;
    bool dimensions, text, droppable;
  } cases[] = {{MSELM_TYPE_SharedCell, false, false, true}, {MSELM_TYPE_Dimension, false, true, false},
               {MSELM_TYPE_Dimension, true, false, true},   {MSELM_TYPE_Text, true, false, false},
               {MSELM_TYPE_Text, false, true, true}};
  // Each option opens its own type only: the dimension option does nothing for a text, and the
  // text option nothing for a dimension. A shared cell needs neither.
  for (Case const& c : cases) {
    MSElementDescrP d = nullptr;
    // The zeroed body is a filler, since the cases differ only in the element type and the two
    // options.
    UInt8 body[16] = {};
    ASSERT_EQ(dgnCreate::graphicOpaque(el.get(), nullptr, c.type, body, sizeof body, true), 0);
    ASSERT_EQ(mdlElmdscr_new(&d, nullptr, el.get()), 0);
    EXPECT_EQ(qvElm_isDroppable(d, c.dimensions, c.text), c.droppable) << c.type;
    mdlElmdscr_freeAll(&d);
  }
}

TEST(qvElmLevels, LowestAndUsedLevelsLeaveCellHeadersOutOrIn) {
  CellFixture f;
  Read cell(f.cellPos);
  // The outer header is on 67, everything else on 66.
  EXPECT_EQ(qvElm_getLowestLevel(cell.d, nullptr), 66);
  LevelCodeAndHandle record{};
  // The result is the level's code and not its id: level 66 has code 2. The record carries the
  // same code with a handle that leads back to 66.
  EXPECT_EQ(qvElm_getLowestLevelCode(cell.d, nullptr, &record), 2);
  EXPECT_EQ(record.code, 2u);
  EXPECT_EQ(mdlLevelHandle_getId(record.handle), 66u);
  // Without a record the answer is INT_MAX and not 32768.
  EXPECT_EQ(qvElm_getLowestLevelCode(cell.d, nullptr, nullptr), INT_MAX);

  BitMaskP mask = nullptr;
  // The mask is indexed by level code, so levels 66 and 67 show up as bits 2 and 3. Bit 1 stays
  // clear because no element is on level 65.
  mdlBitMask_create(&mask, false);
  EXPECT_EQ(qvElmdscr_getUsedLevels(mask, cell.d, nullptr), 0);
  EXPECT_TRUE(mdlBitMask_testBit(mask, 3));   // the headers' level code 3
  EXPECT_TRUE(mdlBitMask_testBit(mask, 2));
  EXPECT_FALSE(mdlBitMask_testBit(mask, 1));
  EXPECT_EQ(qvElmdscr_getUsedLevels(nullptr, cell.d, nullptr), kError);
  EXPECT_EQ(qvElm_setLevelMask(9, mask, QVLEVEL_MASK_TestBit), kError);
  mdlBitMask_free(&mask);

  // A cell whose elements all are left out: the whole chain decides, else -1.
  MSElementDescrP onlyHeader = nullptr;
  // The components are stripped from a duplicate, so the descriptor that Read owns stays whole.
  ASSERT_EQ(mdlElmdscr_duplicate(&onlyHeader, cell.d), 0);
  mdlElmdscr_freeAll(&onlyHeader->h.firstElem);
  EXPECT_EQ(qvElm_getLowestLevel(onlyHeader, nullptr), -1);
  Read line(f.linePos);
  // The line is only borrowed for this check. It is unlinked before the copy is freed, because its
  // own Read frees it.
  onlyHeader->h.next = line.d;
  EXPECT_EQ(qvElm_getLowestLevel(onlyHeader, nullptr), 66);
  onlyHeader->h.next = nullptr;
  mdlElmdscr_freeAll(&onlyHeader);
  // The cell's first component is the line on 66, so the header's own 67 does not count. Position
  // 0 gives 0.
  EXPECT_EQ(qvElm_getFirstCompLevel(f.cellPos, nullptr), 66u);
  EXPECT_EQ(qvElm_getFirstCompLevel(0, nullptr), 0u);
}

TEST(qvElmTimes, LatestTimesOverChainsAndCells) {
  CellFixture f;
  Read cell(f.cellPos);
  // Header 900; its direct components 200, 300, 400; the knob's line 500.
  double times[] = {900, 200, 300, 400, 500};
  int i = 0;
  // The times are handed out in walk order: DOOR, line, arc, KNOB and the knob's line.
  for (MSElementDescrP d = cell.d; d; d = mdlElmdscr_next(d, true)) d->el.ehdr.lastModified = times[i++];
  // Only the direct components count, so the largest is KNOB's 400. The header's 900 and the 500
  // one level deeper are left out.
  EXPECT_EQ(qvElmdscr_getLastModifiedTime(cell.d), 400);
  // Here the header counts as well, so 900 wins.
  EXPECT_EQ(qvElm_getLastModified(cell.d, nullptr), 900);
  Read line(f.linePos);
  // An element without components gives its own time.
  EXPECT_EQ(qvElmdscr_getLastModifiedTime(line.d), line.d->el.ehdr.lastModified);
  EXPECT_EQ(qvElmdscr_getLastModifiedTime(nullptr), 0);
  EXPECT_EQ(qvElm_getLastModified(nullptr, nullptr), 0);
}

TEST(qvElmMaps, OffsetsFromIdsFollowTheWalk) {
  CellFixture f;
  Read cell(f.cellPos);
  UInt64* map = nullptr;
  int count = 0;
  ASSERT_EQ(qvElmdscr_buildOffsetFromIDMap(cell.d, &map, &count, nullptr), 0);
  // There is one entry per element, and an entry's index is its place in the walk, the header
  // being 0.
  ASSERT_EQ(count, 5);
  // The steps go from the line to the arc to KNOB, which makes KNOB number 3 in the walk.
  MSElementDescrP knob = cell.d->h.firstElem->h.next->h.next;
  EXPECT_EQ(map[0], cell.d->el.GetID());
  EXPECT_EQ(qvElmdscr_getOffsetFromIDMap(knob->el.GetID(), map, count, 0), 3);
  // The last argument is where the search starts. From 4 on, KNOB's entry at 3 is already passed,
  // so the result is 0, the same as for an absent id or for the header itself.
  EXPECT_EQ(qvElmdscr_getOffsetFromIDMap(knob->el.GetID(), map, count, 4), 0);
  EXPECT_EQ(qvElmdscr_getOffsetFromIDMap(cell.d->el.GetID(), map, count, 0), 0);   // the header
  EXPECT_EQ(qvElmdscr_getOffsetFromIDMap(123456, map, count, 0), 0);               // absent
  EXPECT_EQ(qvElmdscr_getOffsetFromIDMap(0, map, count, 0), 0);
  // This finds the component by its descriptor and has -1 for failure, so here the header's 0
  // stays distinct.
  EXPECT_EQ(qvElmdscr_componentOffset(cell.d, knob->h.firstElem, nullptr), 4);
  EXPECT_EQ(qvElmdscr_componentOffset(cell.d, nullptr, nullptr), -1);
  // Freeing also clears the caller's pointer and count, which the next two checks confirm.
  EXPECT_EQ(qvElmdscr_freeOffsetFromIDMap(&map, &count), 0);
  EXPECT_EQ(map, nullptr);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(qvElmdscr_freeOffsetFromIDMap(nullptr, &count), kError);
  Read line(f.linePos);
  // A plain line has no components to map and is refused.
  EXPECT_EQ(qvElmdscr_buildOffsetFromIDMap(line.d, &map, &count, nullptr), kError);
}

TEST(qvElmFind, DescriptorsAndReferencesByIdAndStorage) {
  CellFixture f;
  Read cell(f.cellPos);
  MSElementDescrP arc = cell.d->h.firstElem->h.next;
  MSElementDescrP knobLine = arc->h.next->h.firstElem;
  EXPECT_EQ(qvElm_findByIDInElmDescr(cell.d, knobLine->el.GetID()), knobLine);
  EXPECT_EQ(qvElm_findByIDInElmDescr(cell.d, 987654), nullptr);
  // The element passed in is the one held inside the arc's descriptor, so the search leads back to
  // that descriptor.
  EXPECT_EQ(qvElm_findDescrFromElm(cell.d, &arc->el), arc);
  MSElement other;
  EXPECT_EQ(qvElm_findDescrFromElm(cell.d, &other), nullptr);
  EXPECT_EQ(qvElm_findFromUniqueId(cell.d, nullptr, arc->el.GetID()), &arc->el);
  int wanted[] = {MSELM_TYPE_Arc, MSELM_TYPE_Text};
  // The text type occurs nowhere in the cell, and a match on one of the wanted types is enough.
  // With a length of 0 nothing matches.
  EXPECT_EQ(qvElm_findTypeFromArrayInComplex(cell.d, nullptr, wanted, 2), &arc->el);
  EXPECT_EQ(qvElm_findTypeFromArrayInComplex(cell.d, nullptr, wanted, 0), nullptr);
  // The start may itself be the match: the arc has no components, yet it is returned.
  EXPECT_EQ(qvElm_findTypeFromArrayInComplex(arc, nullptr, wanted, 1), &arc->el);

  UInt32 pos = 0;
  ASSERT_EQ(qvElm_getFilePosFromElmIDAndModel(&pos, knobLine->el.GetID(), nullptr), 0);
  ElementRefP ref = nullptr;
  ASSERT_EQ(qvElmRef_getFromIDAndModel(&ref, knobLine->el.GetID(), nullptr), 0);
  // The position and the reference were looked up separately from the same id and must name the
  // same element.
  EXPECT_EQ(elementRef_getFilePos(ref), pos);
  EXPECT_EQ(qvElmRef_getFromIDAndModel(&ref, 987654, nullptr), kError);
  EXPECT_EQ(qvElm_getFilePosFromElmIDAndModel(&pos, 987654, nullptr), kError);
  ASSERT_EQ(qvElmRef_getFromIDAndModel(&ref, knobLine->el.GetID(), nullptr), 0);
  // The climb takes two steps, from the knob's line to KNOB and from there to DOOR.
  EXPECT_EQ(elementRef_getFilePos(qvElmRef_getTopParent(ref)), f.cellPos);

  // A component's reference gives the component alone.
  MSElementDescrP alone = qvElm_getElmdscrFromElemRef(ref, nullptr);
  ASSERT_NE(alone, nullptr);
  EXPECT_EQ(alone->el.GetID(), knobLine->el.GetID());
  EXPECT_EQ(alone->h.next, nullptr);
  // The descriptor is the caller's to free.
  mdlElmdscr_freeAll(&alone);
  EXPECT_EQ(qvElm_getElmdscrFromElemRef(nullptr, nullptr), nullptr);

  // Highlighting: components are refused, clearing clears all.
  EXPECT_EQ(qvElmRef_setPersistHilite(ref, nullptr, true), kError);
  ElementRefP top = qvElmRef_getTopParent(ref);
  EXPECT_EQ(qvElmRef_setPersistHilite(top, nullptr, true), 0);
  EXPECT_TRUE(uiHost_isHilited(top));
  EXPECT_EQ(qvElmRef_setPersistHilite(top, nullptr, false), 0);
  EXPECT_EQ(uiHost_hiliteCount(), 0);
  EXPECT_EQ(qvElmdscr_display(cell.d, nullptr, DRAW_MODE_Hilite), 0);
  EXPECT_EQ(uiHost_displayCount(), 1);
  EXPECT_EQ(qvElmdscr_display(nullptr, nullptr, DRAW_MODE_Hilite), kError);
}

TEST(qvElmChange, SymbologyGoesWhereItBelongs) {
  CellFixture f;
  Read cell(f.cellPos);
  LevelId level = 65;
  // Of all the symbology only the level is given, and null leaves a property untouched.
  EXPECT_EQ(qvElm_setSymbology(&cell.d, nullptr, nullptr, nullptr, nullptr, &level, nullptr, nullptr), 0);
  // Only a level: no cell header changes its level, every component does.
  std::vector<LevelId> levels;
  for (MSElementDescrP d = cell.d; d; d = mdlElmdscr_next(d, true)) levels.push_back(d->el.ehdr.level);
  // In walk order the two headers keep 67 and 66, while the line, the arc and the knob's line move
  // to 65.
  EXPECT_EQ(levels, (std::vector<LevelId>{67, 65, 65, 66, 65}));

  UInt32 colour = 4, weight = 2;
  // Unlike the level, colour and weight reach the cell headers too, so the loop checks the whole
  // tree.
  EXPECT_EQ(qvElm_setSymbology(&cell.d, nullptr, &colour, &weight, nullptr, nullptr, nullptr, nullptr), 0);
  for (MSElementDescrP d = cell.d; d; d = mdlElmdscr_next(d, true)) {
    EXPECT_EQ(d->el.hdr.dhdr.colour, 4u);
    EXPECT_EQ(d->el.hdr.dhdr.weight, 2u);
  }

  // A multi-line gets the symbology on its lines and caps.
  auto el = std::make_unique<MSElement>();
  MSMlineProfile profiles[2] = {{-1, {0, 0, 1, 0}}, {1, {0, 0, 1, 0}}};
  DPoint3d pts[2] = {{0, 0, 0}, {10, 0, 0}};
  ASSERT_EQ(dgnCreate::multiline(el.get(), nullptr, profiles, 2, pts, 2, true), 0);
  Int32 style = 3;
  // With no chain given, the single element is changed in place.
  EXPECT_EQ(qvElm_setSymbology(nullptr, el.get(), &colour, nullptr, &style, nullptr, nullptr, nullptr), 0);
  MSMlineProfile second;
  // The second profile lies behind the multi-line's fixed part and the first profile. It is copied
  // out before its fields are read.
  std::memcpy(&second, el->buf + sizeof(MSMultiline) + sizeof(MSMlineProfile), sizeof second);
  EXPECT_EQ(second.symb.colour, 4u);
  EXPECT_EQ(second.symb.style, 3);
  // The profile's position is kept; only its symbology is replaced.
  EXPECT_EQ(second.offset, 1);
  EXPECT_EQ(el->mline.endCap.colour, 4u);

  // Fill on a shape element without a chain: the element grows a fill linkage.
  DPoint3d square[5] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}};
  ASSERT_EQ(dgnCreate::points(el.get(), nullptr, MSELM_TYPE_Shape, square, 5, true), 0);
  int fill = 1;
  UInt32 fillColour = 7, read = 0;
  // A fill colour works together with the fill flag: 1 adds the fill, and 0 further down takes it
  // away again.
  EXPECT_EQ(qvElm_setSymbology(nullptr, el.get(), nullptr, nullptr, nullptr, nullptr, &fillColour, &fill), 0);
  EXPECT_TRUE(mdlElement_getFill(&read, el.get()));
  EXPECT_EQ(read, 7u);
  fill = 0;
  EXPECT_EQ(qvElm_setSymbology(nullptr, el.get(), nullptr, nullptr, nullptr, nullptr, nullptr, &fill), 0);
  EXPECT_FALSE(mdlElement_getFill(&read, el.get()));
  // Neither a chain nor an element is given, so there is nothing to change.
  EXPECT_EQ(qvElm_setSymbology(nullptr, nullptr, &colour, nullptr, nullptr, nullptr, nullptr, nullptr), kError);

  UInt32 c = 0, w = 0;
  Int32 s = -1;
  EXPECT_EQ(qvElmdscr_getSymbology(&c, &w, &s, cell.d, nullptr, false), 0);
  // The colour 4 is the one set on the whole cell earlier in this test.
  EXPECT_EQ(c, 4u);
  EXPECT_EQ(qvElmdscr_getSymbology(&c, &w, &s, nullptr, nullptr, false), kError);

  UInt32 group = 12;
  // A nonzero value other than 1 is used, and the property reads back simply as true.
  int locked = 5;
  EXPECT_EQ(qvElmdscr_setProperties(&cell.d, nullptr, &group, nullptr, &locked, nullptr, nullptr, nullptr, nullptr), 0);
  UInt32 readGroup = 0;
  BoolInt readLocked = false;
  // The properties are read from the first component, which shows that the change went past the
  // header.
  mdlElement_getProperties(nullptr, &readGroup, nullptr, &readLocked, nullptr, nullptr, nullptr, nullptr,
                           &cell.d->h.firstElem->el);
  EXPECT_EQ(readGroup, 12u);
  EXPECT_TRUE(readLocked);
}

TEST(qvElmChange, DroppingACellAddsItsElementsAndDeletesIt) {
  CellFixture f;
  DgnModelP model = mdlModelRef_getDgnModel(mdlModelRef_getActive());
  // The end of file is noted before the drop, because the dropped elements are appended from this
  // position on.
  UInt32 eof = model->GetEof();
  Read cell(f.cellPos);
  EXPECT_EQ(qvElm_dropComplex(&cell.d, f.cellPos), 0);
  // The line, the arc and the nested cell's line stand alone; no empty header is left behind.
  EXPECT_EQ(model->GetEof(), eof + 3);
  for (UInt32 pos = eof; pos < eof + 3; pos++) {
    MSElementCP el = model->PeekElement(pos);
    ASSERT_NE(el, nullptr);
    EXPECT_FALSE(el->ehdr.flags & MSELM_FLAG_COMPLEX_COMPONENT) << pos;
    EXPECT_NE(el->ehdr.type, MSELM_TYPE_CellHeader) << pos;  // no cell header
  }
  // The old cell is not removed from its place; it stays readable and carries the deleted flag.
  EXPECT_TRUE(model->PeekElement(f.cellPos)->ehdr.flags & MSELM_FLAG_DELETED);
  EXPECT_EQ(qvElm_dropComplex(nullptr, f.cellPos), kError);
}

TEST(qvElmAdd, ChainsGrowByElementsAndDescriptors) {
  CellFixture f;
  MSElementDescrP chain = nullptr;
  Read line(f.linePos);
  // The chain is still null here, so the first call has to start it and the second one appends.
  EXPECT_EQ(qvElm_addElementToElmDescr(&chain, &line.d->el), 0);
  EXPECT_EQ(qvElm_addElementToElmDescr(&chain, &line.d->el), 0);
  MSElementDescrP extra = nullptr;
  // A duplicate is added because the chain is freed at the end, while line.d is freed by its own
  // Read.
  ASSERT_EQ(mdlElmdscr_duplicate(&extra, line.d), 0);
  EXPECT_EQ(qvElm_addElmDescrToElmDescr(&chain, extra), 0);
  // The count follows the chain, so the two added elements and the added descriptor make 3.
  EXPECT_EQ(qvElm_getComponentCount(chain, nullptr, 0, true), 3);
  // A descriptor without components needs just the size of its element.
  EXPECT_EQ(qvElm_getDynamicMemorySize(chain->h.next), mdlElement_size(&line.d->el));
  EXPECT_EQ(qvElm_addElementToElmDescr(nullptr, &line.d->el), kError);
  mdlElmdscr_freeAll(&chain);
}

}  // namespace
