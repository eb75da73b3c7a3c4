// Linkages: word counts, append and extract, delete by id, bit masks, fill, and walks that never
// leave the element.
#include <gtest/gtest.h>

#include <cstring>

#include "host/dgn/DgnElementTypes.h"
#include "host/dgn/mdlBitMask.h"
#include "host/dgn/mdlElementCreate.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/dgn/mdlLinkage.h"
#include "host/testing/DgnFixture.h"

namespace {

// Exercises the linkage functions on elements built in memory. Most tests start from a plain line
// element or a shape, append linkages made by dgnTest::userLinkage, and compare the list of ids
// that a walk reports before and after each change. Within a test the steps build on each other,
// since the same element carries its linkages from one check to the next. The last test runs the
// deletion over a whole descriptor instead of a single element.
MSElement line() {
  MSElement el;
  DPoint3d pts[2] = {{0, 0, 0}, {1, 1, 1}};
  dgnCreate::line(&el, nullptr, pts, true);
  return el;
}

// Collects the ids in area order, repeats included, so one comparison checks both which linkages
// are left and their sequence.
std::vector<UInt16> ids(MSElementCP el) {
  std::vector<UInt16> out;
  dgnLinkage::walk(el, [&](size_t at, size_t) {
    out.push_back(dgnRecord::get<UInt16>(el, at + 2));
    return true;
  });
  return out;
}

TEST(Linkage, WordCountsCoverHeaderAndDataRoundedUp) {
  struct Case {
    size_t dataBytes;
    // Header and data are rounded up to words: 1 data byte makes 5 bytes, hence 3 words, and 11
    // make 15 bytes, hence 8.
    int words;
  } const cases[] = {{0, 2}, {1, 3}, {10, 7}, {11, 8}};
  for (auto const& c : cases) {
    std::vector<uint8_t> l = dgnTest::userLinkage(20223, std::vector<uint8_t>(c.dataBytes, 1));
    LinkageHeader h;
    std::memcpy(&h, l.data(), 4);
    EXPECT_EQ(mdlLinkage_getWords(&h), c.words) << c.dataBytes;
    EXPECT_TRUE(h.info & LINKAGE_USER_DATA);
  }
  LinkageHeader h{0, 1};
  EXPECT_EQ(mdlLinkage_getWords(&h), 0) << "unset";
  EXPECT_EQ(mdlLinkage_setWords(&h, 1), DGN_ERROR);
  EXPECT_EQ(mdlLinkage_setWords(&h, 4097), DGN_ERROR);
  // 4096 is the largest count the 12-bit field can express, as it is stored as 4095.
  EXPECT_EQ(mdlLinkage_setWords(&h, 4096), DGN_SUCCESS);
  EXPECT_EQ(mdlLinkage_getWords(&h), 4096);
}

TEST(Linkage, AppendExtractAndDeleteById) {
  MSElement el = line();
  // Remembered because the element must shrink back to exactly this size once its last linkage is
  // gone.
  int bodyWords = int(el.ehdr.sizeWords);
  // Id 100 appears twice so that the index arguments below have something to choose between.
  for (UInt16 id : {100, 200, 100, 300}) {
    std::vector<uint8_t> l = dgnTest::userLinkage(id, {UInt8(id), 7, 7});
    ASSERT_EQ(mdlElement_appendAttributes(&el, int(l.size()), l.data()), DGN_SUCCESS);
  }
  EXPECT_EQ(int(el.ehdr.attrOffset), bodyWords) << "the area starts where the body ended";
  EXPECT_EQ(ids(&el), (std::vector<UInt16>{100, 200, 100, 300}));
  uint8_t buf[16];
  int n = 0;
  ASSERT_EQ(mdlLinkage_extract(buf, &n, sizeof buf, &el, 100, 1), DGN_SUCCESS);
  // Three data bytes after the 4-byte header make 7, padded to 8.
  EXPECT_EQ(n, 8);
  // The first data byte repeats the id, which shows that the data was copied along with the
  // header.
  EXPECT_EQ(buf[4], 100);
  EXPECT_EQ(mdlLinkage_extract(buf, &n, sizeof buf, &el, 100, 2), DGN_LINKAGE_NOT_FOUND);
  EXPECT_EQ(mdlLinkage_extract(buf, &n, 4, &el, 100, 0), DGN_ERROR) << "does not fit";

  ASSERT_EQ(mdlLinkage_deleteFromElement(&el, 100, 1, 0, nullptr, nullptr), DGN_SUCCESS);
  EXPECT_EQ(ids(&el), (std::vector<UInt16>{100, 200, 300})) << "from the second occurrence on";
  auto refuseAll = [](LinkageHeader const*, void*) { return 0; };
  // A callback that returns 0 keeps the linkage, yet the call itself still succeeds.
  ASSERT_EQ(mdlLinkage_deleteFromElement(&el, 200, 0, 0, refuseAll, nullptr), DGN_SUCCESS);
  EXPECT_EQ(ids(&el).size(), 3u);
  ASSERT_EQ(mdlLinkage_deleteFromElement(&el, 100, 0, 0, nullptr, nullptr), DGN_SUCCESS);
  ASSERT_EQ(mdlLinkage_deleteFromElement(&el, 200, 0, 0, nullptr, nullptr), DGN_SUCCESS);
  ASSERT_EQ(mdlLinkage_deleteFromElement(&el, 300, 0, 0, nullptr, nullptr), DGN_SUCCESS);
  EXPECT_TRUE(ids(&el).empty());
  EXPECT_EQ(int(el.ehdr.sizeWords), bodyWords);
  // Stripping an element that has no linkages left is no error.
  EXPECT_EQ(mdlElement_stripAttributes(&el), DGN_SUCCESS);
}

TEST(Linkage, WalksStepOverUnsetCountsAndStopAtTheElementEnd) {
  MSElement el = line();
  uint8_t unset[8] = {0, 0, 0x34, 0x12, 9, 9, 9, 9};   // word count 0: stepped over as 4 words
  ASSERT_EQ(mdlElement_appendAttributes(&el, 8, unset), DGN_SUCCESS);
  std::vector<uint8_t> after = dgnTest::userLinkage(500, {1, 2});
  ASSERT_EQ(mdlElement_appendAttributes(&el, int(after.size()), after.data()), DGN_SUCCESS);
  // Bytes 0x34, 0x12 read as the id 0x1234, and the 4-word step lands exactly on the linkage
  // appended next.
  EXPECT_EQ(ids(&el), (std::vector<UInt16>{0x1234, 500}));
  EXPECT_NE(mdlLinkage_findById(&el, 500, 0), nullptr);
  // A count running far past the element end is clipped to it.
  LinkageHeader* first = reinterpret_cast<LinkageHeader*>(el.buf + el.ehdr.attrOffset * 2);
  // 4000 words reach far beyond this small element, so the first linkage now swallows the second
  // one and the walk reports a single id.
  mdlLinkage_setWords(first, 4000);
  EXPECT_EQ(ids(&el), (std::vector<UInt16>{0x1234}));
  int n = 0;
  ASSERT_EQ(mdlLinkage_extract(nullptr, &n, 0, &el, 0x1234, 0), DGN_SUCCESS);
  // The clipped size covers the 8 bytes of the first linkage and everything that followed it.
  EXPECT_EQ(n, 8 + int(after.size()));
}

TEST(Linkage, BitMasksAndFillAreLinkagesToo) {
  MSElement el;
  DPoint3d pts[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}};
  // The last point repeats the first, and the shape is created with fill mode 1, so it already
  // carries a fill linkage in its own colour.
  ASSERT_EQ(mdlShape_create(&el, nullptr, pts, 4, 1), DGN_SUCCESS);
  UInt32 fill = 99;
  ASSERT_TRUE(mdlElement_getFill(&fill, &el));
  EXPECT_EQ(fill, el.hdr.dhdr.colour);
  BitMaskP mask = nullptr;
  mdlBitMask_create(&mask, false);
  // The bits fall into three different 16-bit words: 0 in the first, 17 in the second and 40 in
  // the third.
  for (UInt32 b : {0u, 17u, 40u}) mdlBitMask_setBit(mask, b, true);
  ASSERT_EQ(mdlLinkage_appendBitMask(&el, 6, mask), DGN_SUCCESS);
  // The same bits go in under a second mask id, to show that deleting mask 6 leaves mask 101
  // alone.
  ASSERT_EQ(mdlLinkage_appendBitMask(&el, 101, mask), DGN_SUCCESS);
  mdlBitMask_free(&mask);
  BitMaskP back = nullptr;
  ASSERT_EQ(mdlLinkage_extractBitMask(&back, &el, 6, 0), DGN_SUCCESS);
  // The highest bit set is 40, so 41 bits are valid.
  EXPECT_EQ(mdlBitMask_getNumValidBits(back), 41u);
  EXPECT_TRUE(mdlBitMask_testBit(back, 17) && mdlBitMask_testBit(back, 40) && !mdlBitMask_testBit(back, 16));
  mdlBitMask_free(&back);
  ASSERT_EQ(mdlLinkage_deleteBitMask(&el, 6), DGN_SUCCESS);
  EXPECT_EQ(mdlLinkage_extractBitMask(&back, &el, 6, 0), DGN_LINKAGE_NOT_FOUND);
  EXPECT_EQ(mdlLinkage_extractBitMask(&back, &el, 101, 0), DGN_SUCCESS);
  mdlBitMask_free(&back);
  ASSERT_EQ(mdlElement_setFill(&el, 0, 0), DGN_SUCCESS);
  EXPECT_FALSE(mdlElement_getFill(nullptr, &el));
}

TEST(Linkage, DeleteUsingDescrReachesEveryComponent) {
  dgnTest::FileBuilder fb;
  auto m = fb.Model();
  std::vector<uint8_t> l = dgnTest::userLinkage(20227, {1, 2, 3, 4});
  MSElement header;
  dgnCreate::cell(&header, MSELM_TYPE_CellHeader, u"W", nullptr, dgnCreate::Placement{}, {1, 1, 1}, false, true);
  mdlElement_appendAttributes(&header, int(l.size()), l.data());
  MSElementDescrP d = nullptr;
  ASSERT_EQ(mdlElmdscr_new(&d, nullptr, &header), DGN_SUCCESS);
  MSElement comp = line();
  mdlElement_appendAttributes(&comp, int(l.size()), l.data());
  mdlElmdscr_appendElement(d, &comp);
  // The component is appended twice, so with the header there are three elements to reach.
  mdlElmdscr_appendElement(d, &comp);
  // The address of d is passed because the head element may be replaced while its linkage is
  // removed.
  ASSERT_EQ(mdlLinkage_deleteUsingDescr(&d, 20227), DGN_SUCCESS);
  for (MSElementDescrP p = d; p; p = mdlElmdscr_next(p, true)) EXPECT_EQ(mdlLinkage_findById(&p->el, 20227, 0), nullptr);
  // Replacing elements must not lose or add any.
  EXPECT_EQ(mdlElmdscr_countElements(d), 3);
  mdlElmdscr_freeAll(&d);
}

}  // namespace
