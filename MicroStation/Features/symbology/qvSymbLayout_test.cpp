// The element symbology record's layout as dictionary format 3 stores it: every named field at
// its byte offset with its size, and the total. The expected figures are the format's, written
// out here independently of the header.
#include <gtest/gtest.h>

#include <cstddef>

#include "MicroStation/Common/qvSymb.h"

namespace {

// Pins the binary layout of the symbology record and of its symbol sub-record, so that a changed
// member type, order or packing fails a test instead of shifting stored data. Each table row pairs
// what the compiler reports with a literal figure, and one loop compares them and checks that the
// rows do not overlap. The second test covers the inside of the symbol record, which the table
// sees only as a block of 524 bytes.
struct Field {
  char const* name;
  size_t offset, expectedOffset;
  size_t size, expectedSize;
};

// Arguments are the member, its expected offset and its expected size. The member's name is also
// turned into text, so a failure says which field moved.
#define F(field, off, sz) \
  Field{#field, offsetof(QVLIB_ELEMENTSYMBOLOGY, field), off, sizeof(QVLIB_ELEMENTSYMBOLOGY::field), sz}

// Uses EXPECT rather than ASSERT, so one run reports every field that moved, not just the first.
TEST(SymbologyRecordLayout, EveryFieldAtItsOffsetWithItsSize) {
  // Rows must stay in ascending offset order, because the loop compares each with the one before.
  // Only listed fields are checked: a member added in a gap, such as the 20 bytes between
  // cellGeometryHash (ending at 1972) and cellLevelHash (at 1992), goes unnoticed until it has a
  // row.
  Field const fields[] = {
      F(levelName, 0, 1024), F(colour, 1024, 4), F(rgb, 1028, 3), F(weight, 1032, 4),
      F(lineStyle, 1036, 68), F(elementType, 1104, 4), F(elementTypeName, 1108, 64), F(isOpen, 1172, 1),
      F(hasPattern, 1174, 1), F(annotationScale, 1176, 8), F(cellName, 1184, 512), F(cellLibrary, 1696, 256),
      F(cellFlags, 1952, 4), F(graphicCell, 1956, 4), F(cellDraftScaleMode, 1960, 4), F(cellScaleMode, 1964, 4),
      F(cellGeometryHash, 1968, 4), F(cellLevelHash, 1992, 4), F(dataFields, 1996, 1024),
      F(dataFieldCount, 3020, 4), F(cellHeaderWord, 3024, 4), F(fontName, 3032, 256), F(fontType, 3288, 1),
      F(textJustification, 3292, 4), F(textWidth, 3296, 8), F(textHeight, 3304, 8), F(lineSpacing, 3312, 8),
      F(slant, 3320, 8), F(lineSpacingType, 3328, 4), F(isTextNode, 3332, 1), F(textStyleName, 3333, 515),
      F(textStyleOverrides, 3848, 4), F(textColourOverride, 3852, 4), F(textColour, 3860, 4),
      F(textString, 3867, 261), F(dimStyleName, 4128, 128),
      // dimension block
      F(dimStackOffset, 4256, 8), F(dimExtensionLines, 4264, 1), F(dimMinLeaderOn, 4265, 1),
      F(dimExtensionOffset, 4272, 8), F(dimExtensionOverlap, 4280, 8), F(dimExtensionColour, 4288, 4),
      F(dimExtensionWeight, 4296, 4), F(dimExtensionStyle, 4300, 132), F(dimFitOption, 4432, 4),
      F(dimArrowhead, 4436, 4), F(dimTerminatorWidth, 4440, 8), F(dimTerminatorHeight, 4448, 8),
      F(dimMinLeader, 4456, 8), F(dimTerminatorColour, 4464, 4), F(dimTerminatorWeight, 4472, 4),
      F(dimTerminatorStyle, 4476, 128), F(dimTerminatorCellScale, 4604, 1), F(dimArrowSymbol, 4608, 524),
      F(dimStrokeSymbol, 5132, 524), F(dimOriginSymbol, 5656, 524), F(dimDotSymbol, 6180, 524),
      F(dimNoteSymbol, 6704, 524), F(dimTextOrientation, 7232, 4), F(dimJustification, 7236, 4),
      F(dimTextFrame, 7240, 4), F(dimNotesTextFrame, 7244, 4), F(dimTextHorizMargin, 7248, 8),
      F(dimTextVertMargin, 7256, 8), F(dimTextColour, 7264, 4), F(dimTextWeight, 7272, 4),
      F(dimFontName, 7276, 260), F(dimTextHeight, 7536, 8), F(dimTextWidth, 7544, 8),
      F(dimTextLocation, 7552, 4), F(dimScale, 7672, 8), F(dimAnnotationScaleOn, 7680, 1),
      F(dimAnnotationScale, 7688, 8),
      F(fillColour, 7696, 4), F(filled, 7700, 4),
      // hatch block, its pattern style running to the graphic group
      F(hatchKind, 7712, 1), F(hatchPresence, 7716, 4), F(hatchSpacing1, 7720, 8), F(hatchSpacing2, 7728, 8),
      F(hatchAngle1, 7736, 8), F(hatchAngle2, 7744, 8), F(patternCellName, 7752, 256), F(patternScale, 8008, 8),
      F(patternColour, 8016, 4), F(patternWeight, 8024, 4), F(patternStyle, 8028, 260),
      F(graphicGroup, 8288, 4), F(elementClass, 8292, 4), F(flags, 8296, 5), F(attributeId, 8304, 4),
      F(linkageIds, 8308, 32), F(attributeMatchMode, 8340, 4), F(attributeLength, 8344, 4),
      F(attributeData, 8348, 256), F(lineStyleScale, 8608, 8), F(lineStyleScaleMode, 8616, 4),
      F(lastModified, 8624, 8), F(fileModelName, 8632, 512), F(sizeKB, 9144, 8), F(componentCount, 9152, 8),
      F(annotationScaleOn, 9160, 4), F(elementHeader, 9168, 32), F(tagSetCountOperator, 9200, 4),
      F(tagSetCount, 9208, 8), F(tagSetNames, 9216, 256), F(tagNames, 9472, 768), F(tagValues, 10240, 512),
      F(tagSymbology, 10752, 512), F(tagSymbologyMismatch, 11264, 2), F(itemTypeCount, 11280, 8),
      F(itemTypes, 11288, 768), F(textParams, 12312, 184), F(textSize, 12520, 24), F(rotation, 12720, 72),
      F(scale, 12792, 24), F(origin, 12816, 24), F(xAngle, 12840, 8), F(yAngle, 12848, 8), F(zAngle, 12856, 8),
      F(textOrigin, 12864, 24), F(rangeLow, 12888, 24), F(rangeHigh, 12912, 24), F(dimTextEdited, 12952, 1),
      F(dimTextIsDefault, 12953, 1), F(dimensionType, 12956, 4), F(thirdPartyType, 12960, 4),
  };
  // First byte after the previous field, taken from the real layout rather than the expected
  // figures.
  size_t end = 0;
  for (Field const& f : fields) {
    EXPECT_EQ(f.offset, f.expectedOffset) << f.name;
    EXPECT_EQ(f.size, f.expectedSize) << f.name;
    // Gaps are allowed, overlaps are not: rgb ends at 1031 and weight starts at 1032, which
    // passes, while a start of 1030 would fail.
    EXPECT_GE(f.offset, end) << f.name << " overlaps the field before it";
    end = f.offset + f.size;
  }
  // The last listed field ends at 12960 + 4 = 12964, so the record has 4 more bytes at its end
  // that only this total accounts for.
  EXPECT_EQ(sizeof(QVLIB_ELEMENTSYMBOLOGY), 12968u);
  EXPECT_LE(end, sizeof(QVLIB_ELEMENTSYMBOLOGY));
}

// The record holds five of these symbols back to back, from dimArrowSymbol at 4608 to
// dimNoteSymbol at 6704, each 524 bytes after the last. A change in size here would therefore move
// the later symbols too.
TEST(SymbologyRecordLayout, SymbolRecordsHoldKindCharacterFontAndCellName) {
  EXPECT_EQ(sizeof(QVLIB_DIMSYMBOL), 524u);
  EXPECT_EQ(offsetof(QVLIB_DIMSYMBOL, character), 4u);
  EXPECT_EQ(offsetof(QVLIB_DIMSYMBOL, font), 8u);
  // Starting at 12, the cell name has the remaining 524 - 12 = 512 bytes.
  EXPECT_EQ(offsetof(QVLIB_DIMSYMBOL, cellName), 12u);
}

}  // namespace
