// Scans: each test alone and the statuses of a stepped scan.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "host/dgn/DgnFile.h"
#include "host/dgn/mdlBitMask.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlElementCreate.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/dgn/mdlScanCriteria.h"
#include "host/testing/DgnFixture.h"
#include "host/text/HostAlloc.h"

namespace {

// A model with: 1 line (level 64), 2 invisible line (level 70, group 5), 3 app data (level 20),
// 4-6 a cell with two lines, 7 a deleted line, 8 a text far away.
struct ScanFixture : ::testing::Test {
  // m is built from fb, and members are initialised in declaration order, so fb must stay declared
  // above m.
  dgnTest::FileBuilder fb;
  dgnTest::ModelBuilder m = fb.Model();
  // Positions follow the order of the calls below, and the lists expected in the tests depend on
  // it: an element added in the middle would shift the later ones. Position 0 is the control
  // element, and the line on level 64 is position 1.
  void SetUp() override {
    LevelDefinition seventyLevel;
    seventyLevel.id = seventyLevel.code = 70;
    seventyLevel.name.assign(u"Seventy");
    fb.File().GetLevelCache().Add(seventyLevel);
    LevelId seventy = 70;
    m.Line({0, 0, 0}, {1, 1, 0});
    MSElement el;
    DPoint3d pts[2] = {{2, 2, 0}, {3, 3, 0}};
    dgnCreate::line(&el, nullptr, pts, true);
    // Set on the finished element before it is added; mask 128 in the properties case tests this
    // bit, which is why position 2 is missing there.
    el.hdr.dhdr.props |= MSELM_PROP_INVISIBLE;
    m.OnLevel(seventy).GraphicGroup(5).Add(el);
    m.OnLevel(64).GraphicGroup(0).ApplicationData(20223, 18, {1, 2, 3});
    auto cell = m.Cell(u"C", {0, 0, 0});
    cell.Line({0, 0, 0}, {1, 0, 0}).Line({1, 0, 0}, {1, 1, 0});
    // The header lands at 4 and its two lines at 5 and 6. A position scan reports the three
    // separately, a descriptor or reference scan hands over 4 alone.
    cell.Add();
    UInt32 doomed = m.Line({5, 5, 0}, {6, 6, 0});
    // A deleted element keeps its position, so the text below gets 8 rather than 7, and a gap at 7
    // runs through the expected lists.
    m.Model().DeleteElement(doomed);
    m.Text(u"far", {1000, 1000, 0}, 1);
  }
  // Makes a new scan per call, lets setup add its tests, then repeats the scan while it reports a
  // full buffer and joins the results. bufferWords counts 16-bit words: 400 words are 200
  // positions per call.
  std::vector<UInt32> positions(std::function<void(ScanCriteriaP)> setup, int bufferWords = 400) {
    ScanCriteriaP sc = mdlScanCriteria_create();
    mdlScanCriteria_setModel(sc, m.Ref());
    setup(sc);
    std::vector<UInt32> out;
    std::vector<UInt32> buffer(size_t(bufferWords) / 2 + 1);
    int status;
    do {
      // The scan overwrites this with the words it filled, so the full room is given again before
      // each call; otherwise a later call would see the room shrunk to the last count.
      int words = bufferWords;
      status = mdlScanCriteria_scan(sc, buffer.data(), &words, nullptr);
      // Copied before the status is looked at, because the call that reaches the end can carry
      // positions too: 8 live elements in 400 words arrive as 16 words with the end status.
      out.insert(out.end(), buffer.begin(), buffer.begin() + words / 2);
    } while (status == DGN_SCAN_BUFFER_FULL);
    EXPECT_EQ(status, DGN_SCAN_END_OF_MODEL);
    mdlScanCriteria_free(sc);
    return out;
  }
};

TEST_F(ScanFixture, EachTestSelectsItsElements) {
  DRange3d near{{-1, -1, -1}, {10, 10, 10}};
  struct Case {
    char const* what;
    std::function<void(ScanCriteriaP)> setup;
    std::vector<UInt32> expected;
  } const cases[] = {
      {"no test: every live element, components and the control element too", [](ScanCriteriaP) {},
       {0, 1, 2, 3, 4, 5, 6, 8}},
      {"16-byte type mask with only type 66 (bit 65)",
       [](ScanCriteriaP sc) {
         // 65 / 16 is word 4 and 65 % 16 is bit 1, so mask[4] becomes 2. The 16 bytes are 8 words
         // and reach up to type 128.
         UInt16 mask[8] = {};
         mask[65 / 16] = UInt16(1u << (65 % 16));
         mdlScanCriteria_setElementTypeTest(sc, mask, 16);
       },
       {3}},
      {"single types", [](ScanCriteriaP sc) {
         mdlScanCriteria_addSingleElementTypeTest(sc, 2);
         mdlScanCriteria_addSingleElementTypeTest(sc, 17);
       }, {4, 8}},
      {"level mask with bit 19 (level 20)",
       [](ScanCriteriaP sc) {
         // The last argument gives the mask to the scan, which frees it in mdlScanCriteria_free,
         // so the lambda must not free it as well.
         BitMaskP mask;
         mdlBitMask_create(&mask, false);
         mdlBitMask_setBit(mask, 19, true);
         mdlScanCriteria_setLevelTest(sc, mask, false, true);
       },
       {3}},
      {"inverted level mask (not level 64)",
       [](ScanCriteriaP sc) {
         // Level 64 is bit 63. Inverted, the test passes the elements of other levels: 2 on level
         // 70, 3 on level 20, and also the control element at 0.
         BitMaskP mask;
         mdlBitMask_create(&mask, false);
         mdlBitMask_setBit(mask, 63, true);
         mdlScanCriteria_setLevelTest(sc, mask, true, true);
       },
       {0, 2, 3}},
      {"properties value 0 under mask 128 skips invisible elements",
       [](ScanCriteriaP sc) { mdlScanCriteria_setPropertiesTest(sc, 0, 128); }, {0, 1, 3, 4, 5, 6, 8}},
      {"drawn elements only", [](ScanCriteriaP sc) { mdlScanCriteria_setDrawnElements(sc, true); }, {1, 2, 4, 5, 6, 8}},
      {"graphic group 5", [](ScanCriteriaP sc) { mdlScanCriteria_setGraphicGroupTest(sc, true, 5); }, {2}},
      {"range", [&](ScanCriteriaP sc) { mdlScanCriteria_setRangeTest(sc, &near); }, {1, 2, 4, 5, 6}},
      {"file positions 2 to 5", [](ScanCriteriaP sc) { mdlScanCriteria_setFilePositionRange(sc, 2, 5); }, {2, 3, 4}},
      {"time after the epoch only", [](ScanCriteriaP sc) { mdlScanCriteria_setTimeTest(sc, 1, 1e15); },
       {0, 1, 2, 3, 4, 5, 6, 8}},
      {"time in 1970", [](ScanCriteriaP sc) { mdlScanCriteria_setTimeTest(sc, 0, 1000); }, {}},
  };
  for (auto const& c : cases) EXPECT_EQ(positions(c.setup), c.expected) << c.what;
}

// The cell-name test leaves out cells of other names (case ignored) and no other element.
TEST_F(ScanFixture, TheCellNameTestLeavesOutOtherCells) {
  struct Case {
    const char16_t* name;
    std::vector<UInt32> positions;
  };
  // With D the cell header at 4 drops out while its lines at 5 and 6 stay, since the name is
  // tested on the element itself and not on the cell around it.
  const Case cases[] = {
      {u"c", {1, 2, 3, 4, 5, 6, 8}},
      {u"D", {1, 2, 3, 5, 6, 8}},
      {nullptr, {1, 2, 3, 4, 5, 6, 8}},
  };
  for (Case const& c : cases)
    EXPECT_EQ(positions([&](ScanCriteriaP sc) {
                // A name that fits no cell goes in first: if it stayed in force, the u"c" and null
                // cases would lose position 4.
                mdlScanCriteria_setCellNameTest(sc, u"X");
                mdlScanCriteria_setCellNameTest(sc, c.name);   // replaces the earlier one
                mdlScanCriteria_addSingleElementTypeTest(sc, 2);
                mdlScanCriteria_addSingleElementTypeTest(sc, 3);
                mdlScanCriteria_addSingleElementTypeTest(sc, 4);
                mdlScanCriteria_addSingleElementTypeTest(sc, 66);
                mdlScanCriteria_addSingleElementTypeTest(sc, 17);
              }),
              c.positions);
  EXPECT_EQ(mdlScanCriteria_setCellNameTest(nullptr, u"C"), DGN_ERROR);
}

TEST_F(ScanFixture, TheAttributeTestWantsOneOfTheLinkageIds) {
  // Added after the fixture's elements, so these two come last in file order. The second carries
  // 0x1234 behind 0x0077, so a test that looked at the first linkage alone would miss it.
  UInt32 tagged = m.WithLinkage(dgnTest::userLinkage(0x1234, {1, 2})).Line({0, 0, 0}, {1, 0, 0});
  UInt32 other = m.WithLinkage(dgnTest::userLinkage(0x0077, {})).WithLinkage(dgnTest::userLinkage(0x1234, {9}))
                     .Line({0, 0, 0}, {2, 0, 0});
  auto withIds = [](std::vector<UInt16> ids) {
    return [ids](ScanCriteriaP sc) {
      ExtendedAttrBuf buf{};
      buf.numIds = UInt16(ids.size());
      std::copy(ids.begin(), ids.end(), buf.linkageIds);
      EXPECT_EQ(mdlScanCriteria_setAttributeTest(sc, 0, 0, &buf), DGN_SUCCESS);
    };
  };
  EXPECT_EQ(positions(withIds({0x1234})), (std::vector<UInt32>{tagged, other})) << "the second linkage counts too";
  EXPECT_EQ(positions(withIds({0x0077, 0x5555})), (std::vector<UInt32>{other}));
  EXPECT_EQ(positions(withIds({})), (std::vector<UInt32>{0, 1, 2, 3, 4, 5, 6, 8, tagged, other})) << "no ids: no test";
  ScanCriteriaP sc = mdlScanCriteria_create();
  ExtendedAttrBuf tooMany{};
  tooMany.numIds = 33;
  EXPECT_EQ(mdlScanCriteria_setAttributeTest(sc, 0, 0, &tooMany), DGN_ERROR);
  EXPECT_EQ(mdlScanCriteria_setAttributeTest(nullptr, 0, 0, nullptr), DGN_ERROR);
  mdlScanCriteria_free(sc);
}

TEST_F(ScanFixture, AFullBufferReturnsElevenAndTheNextCallGoesOn) {
  ScanCriteriaP sc = mdlScanCriteria_create();
  mdlScanCriteria_setModel(sc, m.Ref());
  // Room for three positions, which is the 6 words passed below: the first call takes 0, 1 and 2
  // and stops with 3 as its next position.
  UInt32 buffer[3];
  int words = 6;
  UInt32 next = 0;
  EXPECT_EQ(mdlScanCriteria_scan(sc, buffer, &words, &next), DGN_SCAN_BUFFER_FULL);
  EXPECT_EQ(words, 6);
  EXPECT_EQ(next, 3u);
  EXPECT_EQ(mdlScanCriteria_getCurrentPosition(sc), 3u);
  mdlScanCriteria_setReturnType(sc, SCAN_RETURN_FILEPOS, true, false);
  // Room for three again, so the 2 words that come back are due to the one-element limit and not
  // to the buffer.
  words = 6;
  EXPECT_EQ(mdlScanCriteria_scan(sc, buffer, &words, &next), DGN_SCAN_BUFFER_FULL);
  EXPECT_EQ(words, 2) << "one element per call";
  EXPECT_EQ(buffer[0], 3u);
  mdlScanCriteria_setFilePositionRange(sc, 50, 0);
  EXPECT_EQ(mdlScanCriteria_scan(sc, buffer, &words, &next), DGN_BAD_FILE_POSITION);
  // One word is half a position. The start is put back to 0 before the call, so the error can come
  // from the room alone.
  words = 1;
  mdlScanCriteria_setFilePositionRange(sc, 0, 0);
  EXPECT_EQ(mdlScanCriteria_scan(sc, buffer, &words, &next), DGN_ERROR) << "no room for one position";
  mdlScanCriteria_free(sc);
  EXPECT_EQ(positions([](ScanCriteriaP sc) { mdlScanCriteria_setReturnType(sc, SCAN_RETURN_FILEPOS, true, false); }, 400),
            (std::vector<UInt32>{0, 1, 2, 3, 4, 5, 6, 8}));
}

TEST_F(ScanFixture, DescriptorScansHandOverWholeElementsAndCanStop) {
  struct Seen {
    std::vector<std::pair<UInt32, int>> items;   // position, elements in the descriptor
    size_t stopAfter = 100;
  } seen;
  auto callback = [](MSElementDescrP d, void* arg, ScanCriteriaP) {
    auto* s = static_cast<Seen*>(arg);
    s->items.emplace_back(d->h.filePos, mdlElmdscr_countElements(d));
    // Non-zero at exactly the stopAfter-th item: with 2 the scan halts at position 2, and 100 is
    // more than the model can give.
    return s->items.size() == s->stopAfter ? 1 : 0;
  };
  ScanCriteriaP sc = mdlScanCriteria_create();
  mdlScanCriteria_setModel(sc, m.Ref());
  mdlScanCriteria_setReturnType(sc, SCAN_RETURN_ELMDSCR, false, false);
  mdlScanCriteria_setElmDscrCallback(sc, callback, &seen);
  mdlScanCriteria_setDrawnElements(sc, true);
  seen.stopAfter = 2;
  EXPECT_EQ(mdlScanCriteria_scan(sc, nullptr, nullptr, nullptr), DGN_SCAN_BUFFER_FULL);
  seen.stopAfter = 100;
  EXPECT_EQ(mdlScanCriteria_scan(sc, nullptr, nullptr, nullptr), DGN_SCAN_END_OF_MODEL);
  EXPECT_EQ(seen.items, (std::vector<std::pair<UInt32, int>>{{1, 1}, {2, 1}, {4, 3}, {8, 1}}));
  mdlScanCriteria_free(sc);
}

// A reference scan hands over what the descriptor scan would, as references to the records in
// place, reads a descriptor only when asked (for the element handed over alone) and stops alike.
TEST_F(ScanFixture, ReferenceScansHandOverTheElementsInPlaceAndCanStop) {
  struct Seen {
    std::vector<std::pair<UInt32, int>> items;   // position, elements in the descriptor read
    size_t stopAfter = 100;
    DgnModelP model = nullptr;
    ElementRefP first = nullptr;
  } seen;
  seen.model = m.Ref()->GetDgnModelP();
  auto callback = [](ElementRefP ref, void* arg, ScanCriteriaP scan) {
    auto* s = static_cast<Seen*>(arg);
    const UInt32 pos = elementRef_getFilePos(ref);
    EXPECT_EQ(elementRef_peekElement(ref), s->model->PeekElement(pos)) << "the record itself, not a copy";
    // Kept beyond its callback so that it can be offered later, when it is no longer the element
    // handed over.
    if (!s->first) s->first = ref;
    // In the first callback this passes null, in later ones the reference of an earlier element;
    // both must be refused, and the refusal must not spoil the read of ref that follows.
    EXPECT_EQ(mdlScanCriteria_readElmDscr(scan, ref != s->first ? s->first : nullptr), nullptr);
    MSElementDescrP d = mdlScanCriteria_readElmDscr(scan, ref);
    EXPECT_EQ(mdlScanCriteria_readElmDscr(scan, ref), d) << "read once";
    s->items.emplace_back(pos, d && d->h.filePos == pos ? mdlElmdscr_countElements(d) : 0);
    return s->items.size() == s->stopAfter ? 1 : 0;
  };
  ScanCriteriaP sc = mdlScanCriteria_create();
  mdlScanCriteria_setModel(sc, m.Ref());
  EXPECT_EQ(mdlScanCriteria_scan(sc, nullptr, nullptr, nullptr), DGN_ERROR) << "no buffer for positions";
  ASSERT_EQ(mdlScanCriteria_setReturnType(sc, SCAN_RETURN_ELEMREF, false, false), DGN_SUCCESS);
  EXPECT_EQ(mdlScanCriteria_scan(sc, nullptr, nullptr, nullptr), DGN_ERROR) << "no callback";
  mdlScanCriteria_setElemRefCallback(sc, callback, &seen);
  mdlScanCriteria_setDrawnElements(sc, true);
  seen.stopAfter = 2;
  UInt32 next = 0;
  EXPECT_EQ(mdlScanCriteria_scan(sc, nullptr, nullptr, &next), DGN_SCAN_BUFFER_FULL);
  EXPECT_EQ(next, 3u);
  seen.stopAfter = 100;
  EXPECT_EQ(mdlScanCriteria_scan(sc, nullptr, nullptr, nullptr), DGN_SCAN_END_OF_MODEL);
  EXPECT_EQ(seen.items, (std::vector<std::pair<UInt32, int>>{{1, 1}, {2, 1}, {4, 3}, {8, 1}}));
  EXPECT_EQ(mdlScanCriteria_readElmDscr(sc, seen.first), nullptr) << "nothing outside the callback";
  // Every element that is no component, from the first after the control element.
  seen.items.clear();
  mdlScanCriteria_setDrawnElements(sc, false);
  // The last scan ran to the end, so the start has to be set again. Position 0 is within the
  // range, yet the control element is not handed over; 3 now is, as the drawn test is off.
  mdlScanCriteria_setFilePositionRange(sc, 0, 0);
  EXPECT_EQ(mdlScanCriteria_scan(sc, nullptr, nullptr, nullptr), DGN_SCAN_END_OF_MODEL);
  EXPECT_EQ(seen.items, (std::vector<std::pair<UInt32, int>>{{1, 1}, {2, 1}, {3, 1}, {4, 3}, {8, 1}}));
  mdlScanCriteria_free(sc);
}

// A record the descriptor scan cannot read stops it before the record; a call that starts at it
// reports the position as bad without moving, and the scan goes on from one position further.
TEST_F(ScanFixture, DescriptorScansStopAtARecordTheyCannotRead) {
  dgnTest::damageElement(m.Model(), 2);
  std::vector<UInt32> seen;
  auto callback = [](MSElementDescrP d, void* arg, ScanCriteriaP) {
    static_cast<std::vector<UInt32>*>(arg)->push_back(d->h.filePos);
    return 0;
  };
  ScanCriteriaP sc = mdlScanCriteria_create();
  mdlScanCriteria_setModel(sc, m.Ref());
  mdlScanCriteria_setReturnType(sc, SCAN_RETURN_ELMDSCR, false, false);
  mdlScanCriteria_setElmDscrCallback(sc, callback, &seen);
  struct Step {
    int status;
    UInt32 next;
  };
  std::vector<Step> steps;
  // Three calls are expected; the limit of 6 turns a scan that fails to get past the record into a
  // wrong count rather than an endless loop.
  for (int guard = 0; guard < 6; ++guard) {
    UInt32 next = 0;
    int status = mdlScanCriteria_scan(sc, nullptr, nullptr, &next);
    steps.push_back({status, next});
    // An interrupted call is just repeated, which gives the bad position; the start is moved after
    // that, from 2 to 3.
    if (status == DGN_BAD_FILE_POSITION) mdlScanCriteria_setFilePositionRange(sc, next + 1, 0);
    if (status == DGN_SCAN_END_OF_MODEL) break;
  }
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_EQ(steps[0].status, DGN_SCAN_INTERRUPTED);
  EXPECT_EQ(steps[0].next, 2u) << "stopped before the damaged record";
  EXPECT_EQ(steps[1].status, DGN_BAD_FILE_POSITION);
  EXPECT_EQ(steps[1].next, 2u) << "a call starting at it does not move";
  EXPECT_EQ(steps[2].status, DGN_SCAN_END_OF_MODEL);
  EXPECT_EQ(seen, (std::vector<UInt32>{1, 3, 4, 8}));
  mdlScanCriteria_free(sc);
}

// The descriptors a scan hands over are what a read of the same position gives, element by
// element with their links, and the blocks the scan reuses carry nothing of the element before:
// the callback here grows every lone element, replaces a cell's first component and scribbles
// past each element, and every descriptor still equals a fresh read; nothing leaks.
TEST_F(ScanFixture, DescriptorScansHandOverWhatAReadGivesWhateverTheCallbackDid) {
  struct Check {
    DgnModelRefP model;
    std::vector<UInt32> positions;
    int mismatches = 0;
  } check{m.Ref(), {}, 0};
  auto callback = [](MSElementDescrP d, void* arg, ScanCriteriaP) {
    auto& k = *static_cast<Check*>(arg);
    k.positions.push_back(d->h.filePos);
    MSElementDescrP fresh = nullptr;
    EXPECT_GT(mdlElmdscr_read(&fresh, d->h.filePos, k.model, false, nullptr), 0);
    std::vector<MSElementDescrP> got, want;
    for (MSElementDescrP c = d; c; c = mdlElmdscr_next(c, true)) got.push_back(c);
    for (MSElementDescrP c = fresh; c; c = mdlElmdscr_next(c, true)) want.push_back(c);
    EXPECT_EQ(got.size(), want.size());
    for (size_t i = 0; i < std::min(got.size(), want.size()); ++i) {
      MSElementDescrHeader const &a = got[i]->h, &b = want[i]->h;
      // The bytes in use plus 256 behind them: an element of 50 words compares 356 bytes. The 64
      // bytes scribbled below fall within the extra part, so leftovers of an earlier element would
      // be found.
      const size_t bytes = size_t(want[i]->el.ehdr.sizeWords) * 2 + 256;   // with the reserve
      // The two trees lie at different addresses, so myHeader is compared just for being null or
      // not.
      const bool same = std::memcmp(&got[i]->el, &want[i]->el, bytes) == 0 && a.filePos == b.filePos &&
                        a.elementRef == b.elementRef && a.dgnModelRef == b.dgnModelRef &&
                        a.isHeader == b.isHeader && a.isValid == b.isValid &&
                        (a.myHeader == nullptr) == (b.myHeader == nullptr);
      k.mismatches += same ? 0 : 1;
    }
    mdlElmdscr_freeAll(&fresh);
    // What a callback may do with the descriptor while it has it.
    std::memset(reinterpret_cast<UInt8*>(&d->el) + d->el.ehdr.sizeWords * 2, 0xA5, 64);
    if (!d->h.isHeader) {
      MSElement line;
      DPoint3d pts[2] = {{0, 0, 0}, {9, 9, 0}};
      dgnCreate::line(&line, nullptr, pts, true);
      EXPECT_EQ(mdlElmdscr_appendElement(d, &line), DGN_SUCCESS);
    } else if (MSElementDescrP first = d->h.firstElem) {
      // The cell at 4 takes this branch: the scan's own block for the first line is exchanged for
      // a new one, and the block count at the end shows whether both were freed.
      MSElementDescrP replacement = nullptr;
      EXPECT_EQ(mdlElmdscr_new(&replacement, nullptr, &first->el), DGN_SUCCESS);
      EXPECT_EQ(mdlElmdscr_replaceDscr(&first, replacement), DGN_SUCCESS);
    }
    return 0;
  };
  // Taken before the scan exists, so the blocks it makes for itself are part of the count.
  const int64_t live = dlmSystem_getLiveBlockCount();
  ScanCriteriaP sc = mdlScanCriteria_create();
  mdlScanCriteria_setModel(sc, m.Ref());
  mdlScanCriteria_setReturnType(sc, SCAN_RETURN_ELMDSCR, false, false);
  mdlScanCriteria_setElmDscrCallback(sc, callback, &check);
  // The second pass reuses the scan after the callbacks have altered its descriptors, so changes
  // that survive show up as mismatches.
  for (int pass = 0; pass < 2; ++pass) {
    mdlScanCriteria_setFilePositionRange(sc, 0, 0);
    EXPECT_EQ(mdlScanCriteria_scan(sc, nullptr, nullptr, nullptr), DGN_SCAN_END_OF_MODEL);
  }
  mdlScanCriteria_free(sc);
  EXPECT_EQ(check.positions, (std::vector<UInt32>{1, 2, 3, 4, 8, 1, 2, 3, 4, 8}));
  EXPECT_EQ(check.mismatches, 0);
  EXPECT_EQ(dlmSystem_getLiveBlockCount(), live);
}

}  // namespace
