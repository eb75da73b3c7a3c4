// MSElement: the host's raw element record and the per-type structs laid over it.
//
// An element is a little-endian byte record of at most MSELM_MAX_SIZE bytes. Every element starts
// with the 32-byte element header; graphic elements (header flag MSELM_FLAG_GRAPHIC) continue with
// the 72-byte display header, so their type body starts at byte 104 and a non-graphic element's
// at byte 32. After the body comes the linkage area, from the attribute offset to the element's
// end. host/docs/element-layout.md is the reference for every offset; the static_asserts at the
// end of this header pin the ones applications rely on.
//
// Body structs name only the fixed part of a type (their sizeof is the type's fixed size, the
// first vertex or text bytes included); variable parts (further vertices, text, names) follow
// and are reached through pointers, never by indexing past a declared array bound.
#pragma once

#include <cstddef>

#include "host/dgn/DgnTypes.h"

enum : int {
  MSELM_MAX_SIZE = 131072,           // bytes of the largest element
  MSELM_MAX_WORDS = MSELM_MAX_SIZE / 2,
  MSELM_ELEMENT_HEADER_SIZE = 32,
  MSELM_DISPLAY_HEADER_SIZE = 72,
  MSELM_GRAPHIC_HEADER_SIZE = 104,   // element header + display header
};

// Element type numbers (the first 16-bit word).
enum MSElementType : int {
  MSELM_TYPE_CellLibraryHeader = 1,
  MSELM_TYPE_CellHeader = 2,
  MSELM_TYPE_Line = 3,
  MSELM_TYPE_LineString = 4,
  MSELM_TYPE_GroupData = 5,
  MSELM_TYPE_Shape = 6,
  MSELM_TYPE_TextNode = 7,
  MSELM_TYPE_DigitizerSetup = 8,
  MSELM_TYPE_DesignSettings = 9,     // also each model's control element at file position 0
  MSELM_TYPE_LevelSymbology = 10,
  MSELM_TYPE_Curve = 11,
  MSELM_TYPE_ComplexChain = 12,
  MSELM_TYPE_Conic = 13,
  MSELM_TYPE_ComplexShape = 14,
  MSELM_TYPE_Ellipse = 15,
  MSELM_TYPE_Arc = 16,
  MSELM_TYPE_Text = 17,
  MSELM_TYPE_Surface = 18,
  MSELM_TYPE_Solid = 19,
  MSELM_TYPE_BsplinePole = 21,
  MSELM_TYPE_PointString = 22,
  MSELM_TYPE_Cone = 23,
  MSELM_TYPE_BsplineSurface = 24,
  MSELM_TYPE_BsplineBoundary = 25,
  MSELM_TYPE_BsplineKnot = 26,
  MSELM_TYPE_BsplineCurve = 27,
  MSELM_TYPE_BsplineWeight = 28,
  MSELM_TYPE_Dimension = 33,
  MSELM_TYPE_SharedCellDefinition = 34,
  MSELM_TYPE_SharedCell = 35,
  MSELM_TYPE_Multiline = 36,
  MSELM_TYPE_Tag = 37,
  MSELM_TYPE_StoreComponent = 38,
  MSELM_TYPE_StoreHeader = 39,
  MSELM_TYPE_Type44 = 44,
  MSELM_TYPE_ApplicationData = 66,
  MSELM_TYPE_RasterHeader = 87,
  MSELM_TYPE_RasterComponent = 88,
  MSELM_TYPE_RasterAttachment = 90,
  MSELM_TYPE_RasterAttachmentComponent = 91,
  MSELM_TYPE_RasterFrame = 92,
  MSELM_TYPE_RasterFrameComponent = 93,
  MSELM_TYPE_RasterFrameData = 94,
  MSELM_TYPE_TableEntry = 96,
  MSELM_TYPE_ReferenceAttachment = 100,
  MSELM_TYPE_NonGraphicHeader = 101,
  MSELM_TYPE_MeshHeader = 105,
  MSELM_TYPE_ExtendedElement = 106,
  MSELM_TYPE_Max = 255,              // type masks cover 1..256
};

// Header flag word (bytes 2-3).
enum : UInt16 {
  MSELM_FLAG_ARCHIVE_MASK = 0x03FF,       // bits 0-9: archive bits, kept as written
  MSELM_FLAG_ID_STATE_MASK = 0x00C0,      // bits 6-7: belong to the element id (cleared with it)
  MSELM_FLAG_RESERVED_0400 = 0x0400,      // bit 10: kept as written, set by no host function
  MSELM_FLAG_LOCKED = 0x0800,             // bit 11
  MSELM_FLAG_GRAPHIC = 0x1000,            // bit 12: the display header follows the header
  MSELM_FLAG_COMPLEX_HEADER = 0x2000,     // bit 13: components follow the element
  MSELM_FLAG_COMPLEX_COMPONENT = 0x4000,  // bit 14: the element belongs to a complex header
  MSELM_FLAG_DELETED = 0x8000,            // bit 15: the slot stays until the file is compressed
};

// Display-header property word (bytes 40-41).
enum : UInt16 {
  MSELM_PROP_CLASS_MASK = 0x000F,         // bits 0-3: element class 0..15
  MSELM_PROP_INVISIBLE = 0x0080,          // bit 7
  MSELM_PROP_VIEW_INDEPENDENT = 0x0100,   // bit 8
  MSELM_PROP_NEW = 0x0200,                // bit 9
  MSELM_PROP_MODIFIED = 0x0400,           // bit 10
  MSELM_PROP_3D = 0x0800,                 // bit 11
  MSELM_PROP_RELATIVE = 0x1000,           // bit 12
  MSELM_PROP_PLANAR = 0x2000,             // bit 13
  MSELM_PROP_NONSNAPPABLE = 0x4000,       // bit 14
  MSELM_PROP_HOLE = 0x8000,               // bit 15: hole (set) or solid (clear)
};

// Symbology values with a special meaning.
enum : UInt32 {
  MSELM_COLOR_BYLEVEL = 0xFFFFFFFFu,
  MSELM_COLOR_BYCELL = 0xFFFFFFFEu,
  MSELM_WEIGHT_BYLEVEL = 0xFFFFFFFFu,
  MSELM_WEIGHT_BYCELL = 0xFFFFFFFEu,
};
enum : Int32 {
  MSELM_STYLE_BYLEVEL = 0x7FFFFFFF,
  MSELM_STYLE_BYCELL = 0x7FFFFFFE,
};

// Cell header flag word (bytes 110-111).
enum : UInt16 {
  MSELM_CELL_ANNOTATION = 0x0001,  // bit 0: annotation cell
  MSELM_CELL_POINT = 0x0002,       // bit 1: point cell (else graphic cell)
};

// B-spline curve flag word (bytes 112-115): bits 0-7 the order, then these.
enum : UInt32 {
  MSELM_BSPLINE_ORDER_MASK = 0x000000FF,
  MSELM_BSPLINE_CLOSED = 0x00000100,     // bit 8
  MSELM_BSPLINE_RATIONAL = 0x00000200,   // bit 9: a weight component follows the poles
};

// Tag value types (bytes 112-113 of a tag element; also the tag-set definitions).
enum : UInt16 {
  MSELM_TAG_CHARACTER = 1,
  MSELM_TAG_SHORT = 2,
  MSELM_TAG_LONG = 3,
  MSELM_TAG_DOUBLE = 4,
  MSELM_TAG_BINARY = 5,
};
enum : UInt16 {
  MSELM_TAG_HIDDEN = 0x0001,  // tag flag bit 0: the tag is not displayed
};

// ---- headers ---------------------------------------------------------------------------------

struct MSElementHeader {  // bytes 0-31 of every element
  UInt16 type;            // 0
  UInt16 flags;           // 2
  UInt32 sizeWords;       // 4: the whole element in 16-bit words
  UInt32 attrOffset;      // 8: start of the linkage area in words; 0 = no linkage area
  UInt32 level;           // 12: level id
  UInt64 elementId;       // 16
  double lastModified;    // 24: milliseconds since 1970
};

struct MSDisplayHeader {  // bytes 32-103 of a graphic element
  UInt32 graphicGroup;    // 32
  Int32 priority;         // 36
  UInt16 props;           // 40
  UInt16 reserved;        // 42
  Int32 style;            // 44
  UInt32 weight;          // 48
  UInt32 colour;          // 52
  DRange3d range;         // 56
};

struct MSGraphicHeader {
  MSElementHeader ehdr;
  MSDisplayHeader dhdr;
};

// ---- graphic bodies (at byte 104) ------------------------------------------------------------

struct MSLine3d { MSGraphicHeader hdr; DPoint3d start, end; };
struct MSLine2d { MSGraphicHeader hdr; DPoint2d start, end; };

// Line string, shape, curve, conic, point string and B-spline pole (poles are always 3-D).
struct MSLineString3d { MSGraphicHeader hdr; UInt32 numVerts; UInt32 reserved; DPoint3d vertice[1]; };
struct MSLineString2d { MSGraphicHeader hdr; UInt32 numVerts; UInt32 reserved; DPoint2d vertice[1]; };

// Complex chain and complex shape.
struct MSComplexString {
  MSGraphicHeader hdr;
  UInt32 totalLength;  // words of all components
  UInt16 numElems;     // direct components
  UInt16 reserved;
};

struct MSEllipse3d { MSGraphicHeader hdr; double primary, secondary; double quat[4]; DPoint3d origin; };
struct MSEllipse2d { MSGraphicHeader hdr; double primary, secondary, rotation; DPoint2d origin; };

struct MSArc3d {
  MSGraphicHeader hdr;
  double startAngle, sweepAngle, primary, secondary;
  double quat[4];
  DPoint3d origin;
};
struct MSArc2d {
  MSGraphicHeader hdr;
  double startAngle, sweepAngle, primary, secondary, rotation;
  DPoint2d origin;
};

// Text: numchars bytes of UTF-16LE text start at `data`; edfCount enter-data field records of 3
// bytes (start, length, justification) follow the text.
struct MSText3d {
  MSGraphicHeader hdr;
  UInt32 font;
  UInt16 just;
  UInt16 numchars;     // bytes of text
  double lngthmult;    // character width
  double hghtmult;     // character height
  double slant;        // radians
  double charSpacing;
  double quat[4];
  DPoint3d origin;
  UInt16 edfCount;
  UInt8 data[6];
};
struct MSText2d {
  MSGraphicHeader hdr;
  UInt32 font;
  UInt16 just;
  UInt16 numchars;
  double lngthmult, hghtmult, slant, charSpacing;
  double rotation;
  DPoint2d origin;
  UInt16 edfCount;
  UInt8 data[6];
};

struct MSTextNode3d {
  MSGraphicHeader hdr;
  UInt32 totalLength;
  UInt16 numElems;
  UInt16 nodeNumber;
  UInt32 font;
  UInt16 maxLength;
  UInt16 just;
  double lineSpacing, lngthmult, hghtmult;
  double quat[4];
  DPoint3d origin;
};
struct MSTextNode2d {
  MSGraphicHeader hdr;
  UInt32 totalLength;
  UInt16 numElems;
  UInt16 nodeNumber;
  UInt32 font;
  UInt16 maxLength;
  UInt16 just;
  double lineSpacing, lngthmult, hghtmult;
  double rotation;
  DPoint2d origin;
};

// Cell header, cell library header and shared-cell definition. nameLength and descrLength UTF-16
// units of name and then description follow the fixed part.
struct MSCellHeader3d {
  MSGraphicHeader hdr;
  UInt32 totalLength;
  UInt16 numElems;
  UInt16 cellFlags;
  UInt32 reserved1;
  UInt32 reserved2;
  RotMatrix rotation;   // includes no scale
  DPoint3d origin;
  DPoint3d scale;
  UInt16 nameLength;
  UInt16 descrLength;
  UInt32 reserved3;
  UInt64 reserved4;
};
struct MSCellHeader2d {
  MSGraphicHeader hdr;
  UInt32 totalLength;
  UInt16 numElems;
  UInt16 cellFlags;
  UInt32 reserved1;
  UInt32 reserved2;
  double rotation[2][2];
  DPoint2d origin;
  DPoint2d scale;
  UInt16 nameLength;
  UInt16 descrLength;
  UInt32 reserved3;
};

// Shared-cell instance: refers to its definition (type 34) by the definition's element id.
struct MSSharedCell3d {
  MSGraphicHeader hdr;
  UInt64 definitionId;
  RotMatrix rotation;
  DPoint3d origin;
  DPoint3d scale;
  UInt16 nameLength;
  UInt16 reserved1;
  UInt32 reserved2;
};
struct MSSharedCell2d {
  MSGraphicHeader hdr;
  UInt64 definitionId;
  double rotation[2][2];
  DPoint2d origin;
  DPoint2d scale;
  UInt16 nameLength;
  UInt16 reserved1;
  UInt32 reserved2;
};

// Surface and solid.
struct MSSurface {
  MSGraphicHeader hdr;
  UInt32 totalLength;
  UInt16 numElems;
  UInt8 surfType;
  UInt8 boundElms;
  UInt64 reserved;
};

struct MSBsplineCurve {
  MSGraphicHeader hdr;
  UInt32 totalLength;
  UInt16 numElems;
  UInt16 reserved;
  UInt32 curveFlags;
  UInt16 numPoles;
  UInt16 numKnots;
};

struct MSBsplineSurface {
  MSGraphicHeader hdr;
  UInt32 totalLength;
  UInt16 numElems;
  UInt16 reserved;
  UInt32 surfFlags;    // bits 0-7 order in u, 8-15 order in v, 16 closed in u, 17 closed in v
  UInt16 numPolesU, numPolesV;
  UInt16 numKnotsU, numKnotsV;
  UInt16 numRulesU, numRulesV;
  UInt32 numBounds;
  UInt32 reserved1;
  UInt64 reserved2;
};

struct MSCone {
  MSGraphicHeader hdr;
  UInt16 coneType;
  UInt16 reserved1;
  UInt32 reserved2;
  double quat[4];
  DPoint3d center1;
  double radius1;
  DPoint3d center2;
  double radius2;
};

// Dimension: numPoints definition points follow the fixed part.
struct MSDimension3d {
  MSGraphicHeader hdr;
  UInt16 styleIdLow;   // 104: with styleIdHigh the reference to a dimension style (0 = none)
  UInt16 styleIdHigh;  // 106
  UInt16 dimType;
  UInt16 numPoints;
  UInt32 dimFlags;
  UInt32 font;
  double textHeight, textWidth, scale;
  double quat[4];
};
struct MSDimension2d {
  MSGraphicHeader hdr;
  UInt16 styleIdLow;
  UInt16 styleIdHigh;
  UInt16 dimType;
  UInt16 numPoints;
  UInt32 dimFlags;
  UInt32 font;
  double textHeight, textWidth, scale;
  double rotation;
};

// Multi-line: numLines profiles and then numPoints points follow the fixed part.
struct MSMlineSymbology {
  Int32 style;
  UInt32 weight;
  UInt32 colour;
  UInt32 flags;
};
struct MSMlineProfile {
  double offset;
  MSMlineSymbology symb;
};
struct MSMultiline {
  MSGraphicHeader hdr;
  UInt16 numLines;
  UInt16 numPoints;
  UInt32 mlineFlags;
  double originCapAngle, endCapAngle;
  MSMlineSymbology originCap, endCap, middleCap;
};

// Tag: set name, tag name (UTF-16) and the value (valueBytes bytes) follow the fixed part.
struct MSTag3d {
  MSGraphicHeader hdr;
  UInt64 targetId;      // element id of the element the tag is attached to
  UInt16 valueType;
  UInt16 tagFlags;
  UInt32 font;
  UInt16 just;
  UInt16 reserved1;
  UInt32 reserved2;
  double width, height;
  double quat[4];
  DPoint3d origin;
  UInt16 setNameLength;
  UInt16 tagNameLength;
  UInt16 valueBytes;
  UInt16 reserved3;
};
struct MSTag2d {
  MSGraphicHeader hdr;
  UInt64 targetId;
  UInt16 valueType;
  UInt16 tagFlags;
  UInt32 font;
  UInt16 just;
  UInt16 reserved1;
  UInt32 reserved2;
  double width, height;
  double rotation;
  DPoint2d origin;
  UInt16 setNameLength;
  UInt16 tagNameLength;
  UInt16 valueBytes;
  UInt16 reserved3;
};

struct MSRasterHeader {
  MSGraphicHeader hdr;
  UInt32 totalLength;
  UInt16 numElems;
  UInt16 rasterFlags;
  UInt32 width, height;   // pixels
  UInt32 format;
  UInt32 reserved1;
  DPoint3d origin;
  double pixelWidth, pixelHeight;
  UInt32 foreground, background;
  UInt64 reserved2[2];
};
struct MSRasterComponent {
  MSGraphicHeader hdr;
  UInt32 componentIndex;
  UInt32 dataBytes;   // raster bytes that follow
  UInt64 reserved;
};

// Mesh header, extended element and other graphic types without a fixed body.
struct MSGraphicComplexHeader {
  MSGraphicHeader hdr;
  UInt32 totalLength;
  UInt16 numElems;
  UInt16 reserved;
};

// ---- non-graphic bodies (at byte 32) ---------------------------------------------------------

struct MSBsplineBoundary {
  MSElementHeader ehdr;
  UInt16 boundNumber;
  UInt16 numVerts;
  UInt32 reserved;
  DPoint2d vertice[1];
};

// B-spline knots and weights: the values fill the element after the header.
struct MSBsplineValues {
  MSElementHeader ehdr;
  double value[1];
};

// Application data (type 66): one chunk of an application's record.
struct MSApplicationData {
  MSElementHeader ehdr;
  UInt16 signature;     // 32
  UInt16 reserved;      // 34
  UInt16 dataId;        // 36
  UInt16 chunkIndex;    // 38
  UInt16 chunkLength;   // 40
  UInt8 data[6];        // 42: chunkLength bytes
};

// Non-graphic complex header (101, store header 39): components follow like a cell's.
struct MSNonGraphicHeader {
  MSElementHeader ehdr;
  UInt32 totalLength;
  UInt16 numElems;
  UInt16 reserved;
};

// ---- the element -----------------------------------------------------------------------------

union MSElement {
  UInt8 buf[MSELM_MAX_SIZE];
  UInt16 words[MSELM_MAX_WORDS];
  MSElementHeader ehdr;
  MSGraphicHeader hdr;
  MSLine3d line_3d;
  MSLine2d line_2d;
  MSLineString3d line_string_3d;
  MSLineString2d line_string_2d;
  MSComplexString complex_string;
  MSEllipse3d ellipse_3d;
  MSEllipse2d ellipse_2d;
  MSArc3d arc_3d;
  MSArc2d arc_2d;
  MSText3d text_3d;
  MSText2d text_2d;
  MSTextNode3d text_node_3d;
  MSTextNode2d text_node_2d;
  MSCellHeader3d cell_3d;
  MSCellHeader2d cell_2d;
  MSSharedCell3d shared_cell_3d;
  MSSharedCell2d shared_cell_2d;
  MSSurface surface;
  MSBsplineCurve bspline_curve;
  MSBsplineSurface bspline_surface;
  MSCone cone;
  MSDimension3d dim_3d;
  MSDimension2d dim_2d;
  MSMultiline mline;
  MSTag3d tag_3d;
  MSTag2d tag_2d;
  MSRasterHeader raster_hdr;
  MSRasterComponent raster_comp;
  MSGraphicComplexHeader complex_hdr;
  MSBsplineBoundary bspline_boundary;
  MSBsplineValues bspline_values;
  MSApplicationData app_data;
  MSNonGraphicHeader nongraphic_hdr;

  UInt16 GetType() const { return ehdr.type; }
  ElementId GetID() const { return ehdr.elementId; }
  UInt32 GetSizeBytes() const { return ehdr.sizeWords * 2; }
  bool IsGraphic() const { return (ehdr.flags & MSELM_FLAG_GRAPHIC) != 0; }
  bool Is3d() const { return IsGraphic() && (hdr.dhdr.props & MSELM_PROP_3D) != 0; }
};

typedef MSElement const* MSElementCP;
typedef MSElement* MSElementP;

// ---- offsets fixed by applications -----------------------------------------------------------

static_assert(sizeof(MSElementHeader) == 32 && sizeof(MSDisplayHeader) == 72 &&
              sizeof(MSGraphicHeader) == 104);
static_assert(offsetof(MSElementHeader, type) == 0 && offsetof(MSElementHeader, flags) == 2 &&
              offsetof(MSElementHeader, sizeWords) == 4 && offsetof(MSElementHeader, attrOffset) == 8 &&
              offsetof(MSElementHeader, level) == 12 && offsetof(MSElementHeader, elementId) == 16 &&
              offsetof(MSElementHeader, lastModified) == 24);
static_assert(offsetof(MSGraphicHeader, dhdr.graphicGroup) == 32 &&
              offsetof(MSGraphicHeader, dhdr.priority) == 36 &&
              offsetof(MSGraphicHeader, dhdr.props) == 40 &&
              offsetof(MSGraphicHeader, dhdr.reserved) == 42 &&
              offsetof(MSGraphicHeader, dhdr.style) == 44 &&
              offsetof(MSGraphicHeader, dhdr.weight) == 48 &&
              offsetof(MSGraphicHeader, dhdr.colour) == 52 &&
              offsetof(MSGraphicHeader, dhdr.range) == 56);
// Fixed sizes per type (3-D / 2-D).
static_assert(sizeof(MSCellHeader3d) == 256 && sizeof(MSCellHeader2d) == 192);
static_assert(sizeof(MSLine3d) == 152 && sizeof(MSLine2d) == 136);
static_assert(sizeof(MSLineString3d) == 136 && sizeof(MSLineString2d) == 128);
static_assert(sizeof(MSTextNode3d) == 200 && sizeof(MSTextNode2d) == 168);
static_assert(sizeof(MSComplexString) == 112);
static_assert(sizeof(MSEllipse3d) == 176 && sizeof(MSEllipse2d) == 144);
static_assert(sizeof(MSArc3d) == 192 && sizeof(MSArc2d) == 160);
static_assert(sizeof(MSText3d) == 208 && sizeof(MSText2d) == 176);
static_assert(sizeof(MSSurface) == 120 && sizeof(MSBsplineCurve) == 120 && sizeof(MSRasterComponent) == 120);
static_assert(sizeof(MSCone) == 208 && sizeof(MSBsplineSurface) == 144);
static_assert(sizeof(MSBsplineBoundary) == 56 && sizeof(MSBsplineValues) == 40);
static_assert(sizeof(MSRasterHeader) == 192);
// Cell header: the word at 104 and the flag word at 110 (annotation bit 0), in 2-D and 3-D.
static_assert(offsetof(MSCellHeader3d, totalLength) == 104 && offsetof(MSCellHeader2d, totalLength) == 104);
static_assert(offsetof(MSCellHeader3d, cellFlags) == 110 && offsetof(MSCellHeader2d, cellFlags) == 110);
// Text.
static_assert(offsetof(MSText3d, font) == 104 && offsetof(MSText3d, numchars) == 110 &&
              offsetof(MSText3d, lngthmult) == 112 && offsetof(MSText3d, hghtmult) == 120 &&
              offsetof(MSText3d, slant) == 128 && offsetof(MSText3d, charSpacing) == 136 &&
              offsetof(MSText3d, quat) == 144 && offsetof(MSText3d, origin) == 176 &&
              offsetof(MSText3d, edfCount) == 200 && offsetof(MSText3d, data) == 202);
static_assert(offsetof(MSText2d, font) == 104 && offsetof(MSText2d, lngthmult) == 112 &&
              offsetof(MSText2d, rotation) == 144 && offsetof(MSText2d, origin) == 152 &&
              offsetof(MSText2d, edfCount) == 168 && offsetof(MSText2d, data) == 170);
// Text node.
static_assert(offsetof(MSTextNode3d, font) == 112 && offsetof(MSTextNode3d, lineSpacing) == 120 &&
              offsetof(MSTextNode3d, lngthmult) == 128 && offsetof(MSTextNode3d, hghtmult) == 136 &&
              offsetof(MSTextNode3d, quat) == 144 && offsetof(MSTextNode3d, origin) == 176);
static_assert(offsetof(MSTextNode2d, font) == 112 && offsetof(MSTextNode2d, rotation) == 144 &&
              offsetof(MSTextNode2d, origin) == 152);
// Ellipse and arc.
static_assert(offsetof(MSEllipse3d, primary) == 104 && offsetof(MSEllipse3d, secondary) == 112 &&
              offsetof(MSEllipse3d, quat) == 120 && offsetof(MSEllipse3d, origin) == 152);
static_assert(offsetof(MSEllipse2d, rotation) == 120 && offsetof(MSEllipse2d, origin) == 128);
static_assert(offsetof(MSArc3d, startAngle) == 104 && offsetof(MSArc3d, sweepAngle) == 112 &&
              offsetof(MSArc3d, primary) == 120 && offsetof(MSArc3d, secondary) == 128 &&
              offsetof(MSArc3d, quat) == 136 && offsetof(MSArc3d, origin) == 168);
static_assert(offsetof(MSArc2d, rotation) == 136 && offsetof(MSArc2d, origin) == 144);
// Line strings: the vertex count at 104 (checksums hash up to 108).
static_assert(offsetof(MSLineString3d, numVerts) == 104 && offsetof(MSLineString3d, vertice) == 112);
// Dimension: the style reference words at 104 and 106.
static_assert(offsetof(MSDimension3d, styleIdLow) == 104 && offsetof(MSDimension3d, styleIdHigh) == 106 &&
              offsetof(MSDimension2d, styleIdLow) == 104 && offsetof(MSDimension2d, styleIdHigh) == 106);
// B-spline curve flags.
static_assert(offsetof(MSBsplineCurve, curveFlags) == 112);
// Application data element.
static_assert(offsetof(MSApplicationData, signature) == 32 && offsetof(MSApplicationData, dataId) == 36 &&
              offsetof(MSApplicationData, chunkIndex) == 38 && offsetof(MSApplicationData, chunkLength) == 40 &&
              offsetof(MSApplicationData, data) == 42);
static_assert(sizeof(MSElement) == MSELM_MAX_SIZE && alignof(MSElement) == 8);
