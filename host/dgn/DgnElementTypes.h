// The element type table and the record rules every module of the document model shares.
//
// One table (DgnElementTypes.cpp) says for each element type its display name, whether it is a
// graphic element (has the display header), whether it is a complex header and where its
// component counts lie, and its fixed body size in 3-D and 2-D. dgnRecord holds the checks a
// record must pass before the model stores it, and small accessors that never read past the
// element's own size.
#pragma once

#include <cstring>

#include "host/dgn/MSElement.h"
#include "host/text/HostStrings.h"

enum DgnBodyKind : int {
  DgnBody_Opaque = 0,     // no decoded body: bytes kept as they are
  DgnBody_Line,
  DgnBody_Points,         // line string, shape, curve, conic, point string
  DgnBody_Poles,          // B-spline poles: count and 3-D points in both dimensions
  DgnBody_Complex,        // complex chain / shape: counts only
  DgnBody_Ellipse,
  DgnBody_Arc,
  DgnBody_Text,
  DgnBody_TextNode,
  DgnBody_Cell,           // cell header, cell library header, shared-cell definition
  DgnBody_SharedCell,
  DgnBody_Surface,        // surface, solid
  DgnBody_BsplineCurve,
  DgnBody_BsplineSurface,
  DgnBody_Cone,
  DgnBody_Dimension,
  DgnBody_Multiline,
  DgnBody_Tag,
  DgnBody_RasterHeader,
  DgnBody_RasterComponent,
  DgnBody_GraphicHeader,  // mesh header and other graphic complex headers
  DgnBody_Boundary,       // B-spline surface boundary (non-graphic)
  DgnBody_Values,         // B-spline knots and weights (non-graphic)
  DgnBody_ApplicationData,
  DgnBody_NonGraphicHeader,
};

struct DgnElementTypeInfo {
  int type;
  char16_t const* name;
  bool graphic;          // created with the display header
  bool complexHeader;    // owns components; counts at the body start
  UInt16 fixed3d;        // fixed size in bytes (0: no fixed part beyond the headers)
  UInt16 fixed2d;
  DgnBodyKind body;
};

extern "C" {

// The table entry of a type; an entry named "Element Type" for types the table does not know.
DgnElementTypeInfo const* dgnElementType_getInfo(int type);

}  // extern "C"

namespace dgnRecord {

inline UInt32 bodyOffset(MSElementCP el) {
  return (el->ehdr.flags & MSELM_FLAG_GRAPHIC) ? MSELM_GRAPHIC_HEADER_SIZE : MSELM_ELEMENT_HEADER_SIZE;
}
inline UInt32 sizeBytes(MSElementCP el) { return el->ehdr.sizeWords * 2; }
inline size_t padded(size_t bytes) { return (bytes + 7) & ~size_t(7); }
// End of the type body: the attribute offset when there is a linkage area, else the size.
inline UInt32 bodyEnd(MSElementCP el) {
  UInt32 a = el->ehdr.attrOffset;
  return (a != 0 && a <= el->ehdr.sizeWords) ? a * 2 : sizeBytes(el);
}

// DGN_SUCCESS when `available` bytes hold a well-formed element record: size within the host
// maximum and the available bytes, at least the headers its graphic bit requires, and the
// attribute offset 0 or between the body start and the element end. Otherwise DGN_BAD_ELEMENT
// and, when reason is given, a sentence saying what is wrong.
int check(void const* bytes, size_t available, WString* reason);

// Component counts of a complex header (false when the element is no complex header or its
// counts lie beyond its size). Inline: the scans ask it of every element they read.
inline bool complexCounts(MSElementCP el, UInt32* totalLength, UInt16* numElems) {
  if (!(el->ehdr.flags & MSELM_FLAG_COMPLEX_HEADER)) return false;
  const UInt32 at = bodyOffset(el);
  if (at + 6 > sizeBytes(el)) return false;
  if (totalLength) std::memcpy(totalLength, el->buf + at, sizeof *totalLength);
  if (numElems) std::memcpy(numElems, el->buf + at + 4, sizeof *numElems);
  return true;
}
bool setComplexCounts(MSElement* el, UInt32 totalLength, UInt16 numElems);

// Little-endian field access by byte offset; reads past the element's size give 0, writes
// past it do nothing.
template <typename T>
inline T get(MSElementCP el, size_t offset) {
  T v{};
  if (offset + sizeof(T) <= sizeBytes(el)) std::memcpy(&v, el->buf + offset, sizeof(T));
  return v;
}
template <typename T>
inline void put(MSElement* el, size_t offset, T v) {
  if (offset + sizeof(T) <= sizeBytes(el)) std::memcpy(el->buf + offset, &v, sizeof(T));
}

}  // namespace dgnRecord
