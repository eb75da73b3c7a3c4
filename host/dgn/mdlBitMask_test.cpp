// Bit masks: growth, default bits, combination and the range text.
#include <gtest/gtest.h>

#include <vector>

#include "host/dgn/mdlBitMask.h"
#include "host/text/HostStrings.h"

namespace {

// Owns one mask handle for the length of a test: the constructor creates it and the destructor
// frees it, so a test that a failed ASSERT leaves early still releases it. It must not be copied,
// since both objects would then free the same handle.
struct Mask {
  BitMaskP p = nullptr;
  explicit Mask(bool defaultBit = false) { mdlBitMask_create(&p, defaultBit); }
  ~Mask() { mdlBitMask_free(&p); }
  Mask& set(std::initializer_list<UInt32> bits) {
    for (UInt32 b : bits) mdlBitMask_setBit(p, b, true);
    return *this;
  }
  std::u16string text(int offset) const {
    WString s;
    mdlBitMask_getAsString(p, &s, offset);
    return s.str();
  }
};

TEST(BitMask, SettingABitBeyondTheSizeGrowsTheMask) {
  Mask m;
  EXPECT_EQ(mdlBitMask_getNumValidBits(m.p), 0u);
  EXPECT_FALSE(mdlBitMask_testBit(m.p, 100));
  // Setting bit 100 of an empty mask resizes it to 100 + 1 bits; bits 0 to 99 take the default,
  // which is clear here.
  m.set({100});
  EXPECT_EQ(mdlBitMask_getNumValidBits(m.p), 101u);
  EXPECT_TRUE(mdlBitMask_testBit(m.p, 100));
  EXPECT_FALSE(mdlBitMask_testBit(m.p, 99));
  EXPECT_EQ(mdlBitMask_getNumBitsSet(m.p), 1u);
}

TEST(BitMask, BitsPastTheSizeStayClearWhateverWasDoneBefore) {
  // Each history starts from a 4-bit mask holding {1}; then bit 9 is set, growing the mask.
  using Step = int (*)(BitMaskP);
  Step const invert = mdlBitMask_invertAll, clear = mdlBitMask_clearAll, setAll = mdlBitMask_setAll;
  struct Case {
    char const* history;
    std::vector<Step> steps;
    std::u16string before, after;
  } const cases[] = {
      {"invert", {invert}, u"0,2-3", u"0,2-3,9"},
      {"invert, clear", {invert, clear}, u"", u"9"},
      {"invert, invert", {invert, invert}, u"1", u"1,9"},
      {"set all, invert", {setAll, invert}, u"", u"9"},
      {"invert, set all", {invert, setAll}, u"0-3", u"0-3,9"},
  };
  // In the first case, inverting {1} in 4 bits gives 0, 2 and 3. The other 12 bits of the storage
  // word must be cleared as well, or 4 to 8 would show up as set once bit 9 grows the mask to 10
  // bits.
  for (auto const& c : cases) {
    Mask m;
    mdlBitMask_setNumValidBits(m.p, 4);
    m.set({1});
    for (Step step : c.steps) step(m.p);
    EXPECT_EQ(m.text(0), c.before) << c.history;
    // Bit 4 shares a storage word with the valid bits, while bit 5000 has no storage at all; both
    // must read clear.
    EXPECT_FALSE(mdlBitMask_testBit(m.p, 4)) << c.history;
    EXPECT_FALSE(mdlBitMask_testBit(m.p, 5000)) << c.history;
    m.set({9});
    EXPECT_EQ(m.text(0), c.after) << c.history;
    EXPECT_EQ(mdlBitMask_getNumValidBits(m.p), 10u) << c.history;
  }
}

TEST(BitMask, TheDefaultFillsGrownBitsOnly) {
  Mask m(true);
  mdlBitMask_setNumValidBits(m.p, 10);
  EXPECT_EQ(mdlBitMask_getNumBitsSet(m.p), 10u) << "grown bits take the default";
  EXPECT_FALSE(mdlBitMask_testBit(m.p, 5000)) << "past the size a bit is clear";
  mdlBitMask_setBit(m.p, 3, false);
  mdlBitMask_invertAll(m.p);
  EXPECT_EQ(m.text(0), u"3");
  EXPECT_TRUE(mdlBitMask_getDefaultBitValue(m.p)) << "inverting keeps the default";
  // This growth crosses a word boundary: bits 10-15 are filled in the old last word, and 16-19
  // come from a new word trimmed to four bits.
  mdlBitMask_setNumValidBits(m.p, 20);
  EXPECT_EQ(m.text(0), u"3,10-19");
  // A shorter default-true mask combines as the bits it holds.
  Mask wide;
  wide.set({15});
  // Shrinking to 4 bits leaves {3}. The XOR then grows the mask to 16 bits, and 4-14 must come out
  // clear although the default is set.
  mdlBitMask_setNumValidBits(m.p, 4);
  ASSERT_EQ(mdlBitMask_logicalOperation(m.p, wide.p, BITMASK_OP_XOR), DGN_SUCCESS);
  EXPECT_EQ(m.text(0), u"3,15");
}

TEST(BitMask, LogicalOperationsSpanTheLongerMask) {
  struct Case {
    int op;
    std::u16string text;
  } const cases[] = {{BITMASK_OP_OR, u"1-3,40"}, {BITMASK_OP_AND, u"2"}, {BITMASK_OP_XOR, u"1,3,40"}, {BITMASK_OP_AND_NOT, u"1"}};
  for (auto const& c : cases) {
    Mask a, b;
    a.set({0, 1});
    b.set({1, 2, 39});
    ASSERT_EQ(mdlBitMask_logicalOperation(a.p, b.p, c.op), DGN_SUCCESS);
    EXPECT_EQ(a.text(1), c.text) << c.op;
  }
  Mask a;
  // 9 lies outside the operation codes, so the call is refused.
  EXPECT_EQ(mdlBitMask_logicalOperation(a.p, a.p, 9), DGN_ERROR);
}

TEST(BitMask, RangeTextWithOffsets) {
  Mask m;
  m.set({1, 2, 3, 5, 7, 8, 9});
  EXPECT_EQ(m.text(0), u"1-3,5,7-9");
  EXPECT_EQ(m.text(1), u"2-4,6,8-10");
  EXPECT_EQ(Mask().text(0), u"");
}

}  // namespace
