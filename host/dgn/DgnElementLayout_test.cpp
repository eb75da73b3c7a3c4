// The element layout as applications read it: the raw bytes at the offsets applications rely on,
// checked on records the host's create functions make, and the type table against the structs.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "host/dgn/DgnElementTypes.h"
#include "host/dgn/mdlElementCreate.h"
#include "host/dgn/mdlElement.h"

namespace {

// Copies the bytes out instead of casting a pointer, since a field may lie at an address unsuited
// to its type and such a cast would also break the aliasing rules. The offset counts bytes from
// the start of the element and is not range-checked.
template <typename T>
T raw(MSElement const& el, size_t offset) {
  T v;
  std::memcpy(&v, el.buf + offset, sizeof v);
  return v;
}

// One row makes an element and names one field to read back. The expected value is a double for
// all widths, which holds any 32-bit integer exactly.
struct RawCase {
  char const* what;
  std::function<void(MSElement&)> build;
  size_t offset;
  int width;        // bytes: 2, 4 or 8 (8 read as a double)
  double expected;
  // Lets a row test a single flag while the other bits of its word are left open. It has no effect
  // on 8-byte fields.
  UInt32 mask = 0xFFFFFFFF;   // integer fields: the bits compared
};

// Sets just the origin and leaves the rest of the placement at its defaults.
dgnCreate::Placement at(double x, double y, double z) {
  dgnCreate::Placement p;
  p.origin = {x, y, z};
  return p;
}

TEST(ElementLayout, RecordsHoldTheirFieldsAtTheFixedOffsets) {
  // The six coordinates all differ, so a value read from a neighbouring coordinate's offset does
  // not pass by chance.
  DPoint3d pts[2] = {{1, 2, 3}, {4, 5, 6}};
  // Sizes are in 2-byte words: a 3-D line is 104 bytes of header plus two 24-byte points, 152
  // bytes or 76 words, and a 2-D line has two 16-byte points, 136 bytes or 68 words. The text
  // count is in bytes, so "ABC" gives 6. The dimension style 0x00070005 is stored low word first,
  // giving 5 at 104 and 7 at 106. The builders capture pts by reference, so the table must not
  // outlive it.
  std::vector<RawCase> cases = {
      {"type word", [&](MSElement& e) { dgnCreate::line(&e, nullptr, pts, true); }, 0, 2, 3},
      {"graphic bit of the flag word", [&](MSElement& e) { dgnCreate::line(&e, nullptr, pts, true); }, 2, 2, 0x1000, 0x1000},
      {"size in words", [&](MSElement& e) { dgnCreate::line(&e, nullptr, pts, true); }, 4, 4, 152 / 2},
      {"2-D line size", [&](MSElement& e) { dgnCreate::line(&e, nullptr, pts, false); }, 4, 4, 136 / 2},
      {"level at 12", [&](MSElement& e) { dgnCreate::line(&e, nullptr, pts, true); }, 12, 4, 64},
      {"3-D property bit 11",
       [&](MSElement& e) { dgnCreate::line(&e, nullptr, pts, true); }, 40, 2, MSELM_PROP_3D, MSELM_PROP_3D},
      {"colour word at 52",
       [&](MSElement& e) {
         // The line has to be made first, because creating it fills in the header that the colour
         // is then written to.
         dgnCreate::line(&e, nullptr, pts, true);
         // A value with its top bits set shows that the field keeps all 32 bits and is read as
         // unsigned.
         UInt32 c = 0xFFFFFFFE;
         mdlElement_setSymbology(&e, &c, nullptr, nullptr);
       },
       52, 4, double(0xFFFFFFFE)},
      {"range low x at 56", [&](MSElement& e) { dgnCreate::line(&e, nullptr, pts, true); }, 56, 8, 1},
      {"range high z at 96", [&](MSElement& e) { dgnCreate::line(&e, nullptr, pts, true); }, 96, 8, 6},
      {"line end point z", [&](MSElement& e) { dgnCreate::line(&e, nullptr, pts, true); }, 144, 8, 6},
      {"cell annotation bit 0 of the word at 110 (3-D)",
       [&](MSElement& e) {
         dgnCreate::cell(&e, MSELM_TYPE_CellHeader, u"A", nullptr, at(0, 0, 0), {1, 1, 1}, false, true);
         // The flag is set through the 3-D struct here and through the 2-D struct in the next row;
         // both must reach the same word at 110, although the two layouts differ in size.
         e.cell_3d.cellFlags |= MSELM_CELL_ANNOTATION;
       },
       110, 2, 1, 1},
      {"cell annotation bit 0 of the word at 110 (2-D)",
       [&](MSElement& e) {
         dgnCreate::cell(&e, MSELM_TYPE_CellHeader, u"A", nullptr, at(0, 0, 0), {1, 1, 1}, false, false);
         e.cell_2d.cellFlags |= MSELM_CELL_ANNOTATION;
       },
       110, 2, 1, 1},
      {"dimension style word at 104",
       [&](MSElement& e) { dgnCreate::dimension(&e, nullptr, 1, pts, 2, 0x00070005, 0, 1, true); }, 104, 2, 5},
      {"dimension style word at 106",
       [&](MSElement& e) { dgnCreate::dimension(&e, nullptr, 1, pts, 2, 0x00070005, 0, 1, true); }, 106, 2, 7},
      {"text font at 104",
       [&](MSElement& e) { dgnCreate::text(&e, nullptr, u"AB", at(0, 0, 0), 1, 1, 42, 0, true); }, 104, 4, 42},
      {"3-D text character count at 110",
       [&](MSElement& e) { dgnCreate::text(&e, nullptr, u"ABC", at(0, 0, 0), 1, 1, 1, 0, true); }, 110, 2, 6},
      {"3-D text data at 202",
       [&](MSElement& e) { dgnCreate::text(&e, nullptr, u"ABC", at(0, 0, 0), 1, 1, 1, 0, true); }, 202, 2, 'A'},
      {"2-D text data at 170",
       [&](MSElement& e) { dgnCreate::text(&e, nullptr, u"ABC", at(0, 0, 0), 1, 1, 1, 0, false); }, 170, 2, 'A'},
      {"3-D text origin x at 176",
       [&](MSElement& e) { dgnCreate::text(&e, nullptr, u"A", at(7, 0, 0), 1, 1, 1, 0, true); }, 176, 8, 7},
      {"2-D text origin x at 152",
       [&](MSElement& e) { dgnCreate::text(&e, nullptr, u"A", at(7, 0, 0), 1, 1, 1, 0, false); }, 152, 8, 7},
      {"text node font at 112",
       [&](MSElement& e) { dgnCreate::textNode(&e, nullptr, at(0, 0, 0), 1, 1, 9, 0, 1, 3, true); }, 112, 4, 9},
      {"3-D ellipse origin x at 152",
       [&](MSElement& e) {
         // An identity rotation leaves the origin as given, and 8 differs from both radii, so the
         // value found can only be the origin.
         RotMatrix r{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
         dgnCreate::ellipse(&e, nullptr, {8, 0, 0}, 2, 1, r, true);
       },
       152, 8, 8},
      {"2-D ellipse origin x at 128",
       [&](MSElement& e) {
         RotMatrix r{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
         dgnCreate::ellipse(&e, nullptr, {8, 0, 0}, 2, 1, r, false);
       },
       128, 8, 8},
      {"3-D arc sweep at 112",
       [&](MSElement& e) {
         // Start angle 0.5 and sweep 1.25 differ, so exchanging the two fields would be noticed.
         RotMatrix r{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
         dgnCreate::arc(&e, nullptr, {0, 0, 0}, 2, 1, r, 0.5, 1.25, true);
       },
       112, 8, 1.25},
      {"B-spline curve closed bit 8 of the word at 112",
       [&](MSElement& e) { dgnCreate::bsplineCurve(&e, 3, true, false, 4, 3, true); }, 112, 4, 0x100 | 3},
      {"line string vertex count at 104",
       [&](MSElement& e) { dgnCreate::points(&e, nullptr, MSELM_TYPE_LineString, pts, 2, true); }, 104, 4, 2},
  };
  // Failed rows do not stop the loop, so one run lists all offsets that have moved.
  for (auto const& c : cases) {
    MSElement el;
    // Fills the part that is read with a non-zero pattern, so a field the create function leaves
    // unwritten shows up as a wrong value and not as a plausible 0. The 512 bytes must cover the
    // highest offset in the table, currently 202 plus its width.
    std::memset(&el, 0xCD, 512);
    c.build(el);
    // Integers are masked before the conversion to double. The comparison below can be exact
    // because every expected value has an exact binary form.
    double got = c.width == 2   ? double(raw<UInt16>(el, c.offset) & c.mask)
                 : c.width == 4 ? double(raw<UInt32>(el, c.offset) & c.mask)
                                : raw<double>(el, c.offset);
    EXPECT_EQ(got, c.expected) << c.what;
  }
}

// The application-data element exactly as applications lay it out: size (n + 43) / 2 words,
// attribute offset equal to the size, level 20, signature at 32, data id at 36, chunk index at 38,
// chunk length at 40 and the payload at 42.
TEST(ElementLayout, ApplicationDataElementMatchesItsByteLayout) {
  // An odd length makes the rounding visible: 42 bytes before the payload plus 5 make 47, and (5 +
  // 43) / 2 = 24 words make 48 bytes. An even length of 4 would give 23 words, 46 bytes, with no
  // padding.
  uint8_t payload[5] = {'h', 'e', 'l', 'l', 'o'};
  MSElement el;
  ASSERT_EQ(dgnCreate::applicationData(&el, 20, 20223, 18, 2, payload, 5), DGN_SUCCESS);
  // Bytes not set below stay 0 and are compared too, including the padding byte at 47.
  UInt8 expected[48] = {};
  // Type 66 followed by a flag word of 0, so the graphic bit that a line carries is not set here.
  UInt16 words[] = {66, 0};
  UInt32 sizeWords = (5 + 43) / 2;
  std::memcpy(expected, words, 4);
  std::memcpy(expected + 4, &sizeWords, 4);
  std::memcpy(expected + 8, &sizeWords, 4);
  UInt32 level = 20;
  std::memcpy(expected + 12, &level, 4);
  // Five 2-byte values run from 32 to 41, so the payload starts right behind them. The 0 at 34
  // separates the signature from the data id.
  UInt16 tail[] = {20223, 0, 18, 2, 5};
  std::memcpy(expected + 32, tail, sizeof tail);
  std::memcpy(expected + 42, payload, 5);
  // The function returns bytes, while the size field inside the element counts words. It is
  // asserted first, as comparing 48 bytes makes sense only for an element of that length.
  ASSERT_EQ(mdlElement_size(&el), 48);
  EXPECT_EQ(std::memcmp(el.buf, expected, 48), 0);
}

// Ties the sizes in the type table to the structs, so changing a struct without its table entry
// fails here. Types that name one struct twice have the same fixed size in 2-D and 3-D; type 21
// does so with the 3-D line string, while type 4 has one struct for each.
TEST(ElementLayout, TypeTableFixedSizesAgreeWithTheBodyStructs) {
  struct Expect {
    int type;
    size_t size3d, size2d;
  } const expected[] = {
      {2, sizeof(MSCellHeader3d), sizeof(MSCellHeader2d)},  {3, sizeof(MSLine3d), sizeof(MSLine2d)},
      {4, sizeof(MSLineString3d), sizeof(MSLineString2d)}, {7, sizeof(MSTextNode3d), sizeof(MSTextNode2d)},
      {12, sizeof(MSComplexString), sizeof(MSComplexString)}, {15, sizeof(MSEllipse3d), sizeof(MSEllipse2d)},
      {16, sizeof(MSArc3d), sizeof(MSArc2d)},                {17, sizeof(MSText3d), sizeof(MSText2d)},
      {18, sizeof(MSSurface), sizeof(MSSurface)},            {21, sizeof(MSLineString3d), sizeof(MSLineString3d)},
      {23, sizeof(MSCone), sizeof(MSCone)},                  {24, sizeof(MSBsplineSurface), sizeof(MSBsplineSurface)},
      {25, sizeof(MSBsplineBoundary), sizeof(MSBsplineBoundary)}, {26, sizeof(MSBsplineValues), sizeof(MSBsplineValues)},
      {27, sizeof(MSBsplineCurve), sizeof(MSBsplineCurve)},  {33, sizeof(MSDimension3d), sizeof(MSDimension2d)},
      {35, sizeof(MSSharedCell3d), sizeof(MSSharedCell2d)},  {36, sizeof(MSMultiline), sizeof(MSMultiline)},
      {37, sizeof(MSTag3d), sizeof(MSTag2d)},                {87, sizeof(MSRasterHeader), sizeof(MSRasterHeader)},
      {88, sizeof(MSRasterComponent), sizeof(MSRasterComponent)},
  };
  // The type number is printed on failure because the sizes alone do not tell which row is wrong.
  for (auto const& e : expected) {
    DgnElementTypeInfo const* info = dgnElementType_getInfo(e.type);
    EXPECT_EQ(info->fixed3d, e.size3d) << e.type;
    EXPECT_EQ(info->fixed2d, e.size2d) << e.type;
  }
}

}  // namespace
