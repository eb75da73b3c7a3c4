// Level masks between level codes and level ids, and as text.
#include "qvLevel/qvBitMask.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/dgn/mdlBitMask.h"
#include "host/dgn/mdlModelRef.h"
#include "qvDgnFile/qvDgnFileTesting.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

// Bits are visited in rising order, so the result is ascending however they were set, and
// comparing whole vectors also catches extra bits.
std::vector<UInt32> bitsOf(BitMaskCP mask) {
  std::vector<UInt32> out;
  for (UInt32 i = 0; i < mdlBitMask_getNumValidBits(mask); i++)
    if (mdlBitMask_testBit(mask, i)) out.push_back(i);
  return out;
}

// Default (id 64, code 0), Seven (id 7, code 5) and Top (id 66, code 12, the highest code).
void activateFile() {
  dgnTest::FileBuilder fb(u"masks.dgn");
  qvTest::addLevel(fb.File(), u"Seven", 7, 5);
  qvTest::addLevel(fb.File(), u"Top", 66, 12);
  fb.Activate();
}

TEST(qvBitMask, CodeMasksBecomeIdMasksAndBack) {
  activateFile();
  BitMaskP mask = nullptr;
  mdlBitMask_create(&mask, false);
  for (UInt32 code : {0u, 5u, 9u, 12u}) mdlBitMask_setBit(mask, code, true);   // code 9 has no level
  // Success frees the mask passed in and stores a new one in the pointer, so a saved copy of the
  // old pointer would dangle.
  ASSERT_EQ(qvBitMask_levelCodesToLevelIds(&mask, mdlModelRef_getActive()), 0);
  // Codes 0, 5 and 12 are ids 64, 7 and 66, and bit = id - 1 gives 63, 6 and 65.
  EXPECT_EQ(bitsOf(mask), (std::vector<UInt32>{6, 63, 65}));
  ASSERT_EQ(qvBitMask_levelIdsToLevelCodes(&mask, mdlModelRef_getActive()), 0);
  // The highest code keeps its bit.
  EXPECT_EQ(bitsOf(mask), (std::vector<UInt32>{0, 5, 12}));
  mdlBitMask_free(&mask);

  BitMaskP none = nullptr;
  EXPECT_EQ(qvBitMask_levelCodesToLevelIds(&none, mdlModelRef_getActive()), kError);
  EXPECT_EQ(qvBitMask_levelIdsToLevelCodes(nullptr, mdlModelRef_getActive()), kError);
}

TEST(qvBitMask, TextOfAMaskFitsTheCallersBuffer) {
  BitMaskP mask = nullptr;
  mdlBitMask_create(&mask, false);
  for (UInt32 bit : {0u, 1u, 2u, 5u}) mdlBitMask_setBit(mask, bit, true);
  WChar text[16] = u"old";
  EXPECT_EQ(qvBitMask_getAsString(text, 0, mask, 0), kError);
  EXPECT_EQ(std::u16string(text), u"old");
  // Offset 1 writes bits 0, 1, 2 and 5 as 1, 2, 3 and 6.
  EXPECT_EQ(qvBitMask_getAsString(text, 16, mask, 1), 0);
  EXPECT_EQ(std::u16string(text), u"1-3,6");
  WChar small[4] = {u'x', u'x', u'x', u'x'};
  // Size 3 holds two characters and the terminator, so the text is cut while the status stays 0;
  // the fourth element lies beyond that size and must keep its value.
  EXPECT_EQ(qvBitMask_getAsString(small, 3, mask, 1), 0);
  EXPECT_EQ(std::u16string(small), u"1-");
  EXPECT_EQ(small[3], u'x');
  EXPECT_EQ(qvBitMask_getAsString(nullptr, 16, mask, 0), kError);
  mdlBitMask_free(&mask);
}

}  // namespace
