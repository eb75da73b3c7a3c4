// The element type table and the record checks (see DgnElementTypes.h).
#include "host/dgn/DgnElementTypes.h"

#include <array>

namespace {

// Describes the element types in one constant table and vets raw record bytes before they are
// treated as elements. Lookups by type number go through an index built from the table on first
// use, and a number without an entry yields a shared generic one, so callers get a usable pointer
// for any number. check works on plain bytes and its own copy of the header, while
// setComplexCounts edits an element in memory and relies on its size and graphic bit being right
// already. Table sizes count from the start of the record, headers included.
constexpr UInt16 kG = MSELM_GRAPHIC_HEADER_SIZE;
constexpr UInt16 kN = MSELM_ELEMENT_HEADER_SIZE;

// type, name, graphic, complex header, fixed 3-D, fixed 2-D, body
constexpr DgnElementTypeInfo kTypes[] = {
    {1, u"Cell Library Header", true, true, 256, 192, DgnBody_Cell},
    {2, u"Cell Header", true, true, 256, 192, DgnBody_Cell},
    {3, u"Line", true, false, 152, 136, DgnBody_Line},
    {4, u"Line String", true, false, 136, 128, DgnBody_Points},
    {5, u"Group Data", false, false, kN, kN, DgnBody_Opaque},
    {6, u"Shape", true, false, 136, 128, DgnBody_Points},
    {7, u"Text Node", true, true, 200, 168, DgnBody_TextNode},
    {8, u"Digitizer Setup", false, false, kN, kN, DgnBody_Opaque},
    {9, u"Design Settings", false, false, kN, kN, DgnBody_Opaque},
    {10, u"Level Symbology", false, false, kN, kN, DgnBody_Opaque},
    {11, u"Curve", true, false, 136, 128, DgnBody_Points},
    {12, u"Complex Chain", true, true, 112, 112, DgnBody_Complex},
    {13, u"Conic", true, false, 136, 128, DgnBody_Points},
    {14, u"Complex Shape", true, true, 112, 112, DgnBody_Complex},
    {15, u"Ellipse", true, false, 176, 144, DgnBody_Ellipse},
    {16, u"Arc", true, false, 192, 160, DgnBody_Arc},
    {17, u"Text", true, false, 208, 176, DgnBody_Text},
    {18, u"Surface", true, true, 120, 120, DgnBody_Surface},
    {19, u"Solid", true, true, 120, 120, DgnBody_Surface},
    {21, u"B-spline Pole", true, false, 136, 136, DgnBody_Poles},
    {22, u"Point String", true, false, 136, 128, DgnBody_Points},
    {23, u"Cone", true, false, 208, 208, DgnBody_Cone},
    {24, u"B-spline Surface", true, true, 144, 144, DgnBody_BsplineSurface},
    {25, u"B-spline Boundary", false, false, 56, 56, DgnBody_Boundary},
    {26, u"B-spline Knot", false, false, 40, 40, DgnBody_Values},
    {27, u"B-spline Curve", true, true, 120, 120, DgnBody_BsplineCurve},
    {28, u"B-spline Weight", false, false, 40, 40, DgnBody_Values},
    {33, u"Dimension", true, false, 176, 152, DgnBody_Dimension},
    {34, u"Shared Cell Definition", true, true, 256, 192, DgnBody_Cell},
    {35, u"Shared Cell", true, false, 240, 184, DgnBody_SharedCell},
    {36, u"Multi-line", true, false, 176, 176, DgnBody_Multiline},
    {37, u"Tag", true, false, 208, 176, DgnBody_Tag},
    {38, u"Store Component", false, false, kN, kN, DgnBody_Opaque},
    {39, u"Store Header", false, true, 40, 40, DgnBody_NonGraphicHeader},
    {44, u"Type 44", false, false, kN, kN, DgnBody_Opaque},
    {66, u"Application Data", false, false, 42, 42, DgnBody_ApplicationData},
    {87, u"Raster Header", true, true, 192, 192, DgnBody_RasterHeader},
    {88, u"Raster Component", true, false, 120, 120, DgnBody_RasterComponent},
    {90, u"Raster Attachment", false, false, kN, kN, DgnBody_Opaque},
    {91, u"Raster Attachment Component", false, false, kN, kN, DgnBody_Opaque},
    {92, u"Raster Frame", false, false, kN, kN, DgnBody_Opaque},
    {93, u"Raster Frame Component", false, false, kN, kN, DgnBody_Opaque},
    {94, u"Raster Frame Data", false, false, kN, kN, DgnBody_Opaque},
    {96, u"Table Entry", false, false, kN, kN, DgnBody_Opaque},
    {100, u"Reference Attachment", false, false, kN, kN, DgnBody_Opaque},
    {101, u"Non-graphic Header", false, true, 40, 40, DgnBody_NonGraphicHeader},
    {105, u"Mesh Header", true, true, 112, 112, DgnBody_GraphicHeader},
    {106, u"Extended Element", true, false, kG, kG, DgnBody_Opaque},
};

// Its type field is 0, so a caller that needs the number it asked for must keep it. graphic is
// true here whatever the record says; check and bodyOffset go by the record's own flag instead.
constexpr DgnElementTypeInfo kUnknownGraphic = {0, u"Element Type", true, false, kG, kG, DgnBody_Opaque};

// Direct lookup by type number, filled from the table once.
struct TypeIndex {
  // Numbers missing from the table, such as 20 or 29 to 32, stay null, which is what
  // dgnElementType_getInfo tests for.
  std::array<DgnElementTypeInfo const*, 256> byType{};
  TypeIndex() {
    // The type number is the index with no range test, so each table entry must lie in 0 to 255.
    // Of two entries with the same number the later would win.
    for (auto const& t : kTypes) byType[t.type] = &t;
  }
};

// Built on the first call, so lookups made during static initialisation do not depend on the order
// of source files.
TypeIndex const& typeIndex() {
  static TypeIndex const index;
  return index;
}

}  // namespace

// The range test must come before the array access: -1 and 300 go straight to the generic entry,
// while 20 is in range but finds an empty slot and ends there too.
extern "C" DgnElementTypeInfo const* dgnElementType_getInfo(int type) {
  if (type >= 0 && type < 256 && typeIndex().byType[type]) return typeIndex().byType[type];
  return &kUnknownGraphic;
}

namespace dgnRecord {

int check(void const* bytes, size_t available, WString* reason) {
  auto fail = [reason](char16_t const* why) {
    if (reason) reason->assign(why);
    return static_cast<int>(DGN_BAD_ELEMENT);
  };
  if (!bytes || available < MSELM_ELEMENT_HEADER_SIZE) return fail(u"the record is shorter than an element header");
  MSElementHeader h;
  // Copied out rather than cast, since the bytes may have any alignment.
  std::memcpy(&h, bytes, sizeof h);
  // The size is stored in 16-bit words: 68 words make 136 bytes.
  size_t size = size_t(h.sizeWords) * 2;
  size_t minimum = (h.flags & MSELM_FLAG_GRAPHIC) ? MSELM_GRAPHIC_HEADER_SIZE : MSELM_ELEMENT_HEADER_SIZE;
  if (size < minimum) return fail(u"the element size is smaller than its headers");
  if (size > MSELM_MAX_SIZE) return fail(u"the element size exceeds the largest element");
  if (size > available) return fail(u"the element size runs past the end of the record");
  // The offset is in words too, so it is doubled against the byte minimum but compared directly
  // with sizeWords. Being equal to sizeWords is allowed and means an empty linkage area: with 68
  // words, offset 68 passes and 69 fails.
  if (h.attrOffset != 0 && (size_t(h.attrOffset) * 2 < minimum || h.attrOffset > h.sizeWords))
    return fail(u"the attribute offset lies outside the element");
  return DGN_SUCCESS;
}

// Does not look at the complex-header flag, which complexCounts requires, so the caller must pass
// an element that is a complex header.
bool setComplexCounts(MSElement* el, UInt32 totalLength, UInt16 numElems) {
  UInt32 at = bodyOffset(el);
  // Tests for both fields together, 4 bytes and 2, because put skips a write that does not fit and
  // could otherwise store the length without the count.
  if (at + 6 > sizeBytes(el)) return false;
  put<UInt32>(el, at, totalLength);
  put<UInt16>(el, at + 4, numElems);
  return true;
}

}  // namespace dgnRecord
