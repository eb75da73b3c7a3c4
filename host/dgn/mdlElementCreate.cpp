// Element creation (see mdlElementCreate.h). Every function writes a complete record: header,
// display header for graphic types, body, the template's linkages, size and range.
#include "host/dgn/mdlElementCreate.h"

#include <cmath>
#include <cstring>

#include "host/dgn/DgnElementTypes.h"
#include "host/dgn/DgnGeometry.h"
#include "host/dgn/DgnLevels.h"
#include "host/dgn/DgnModel.h"
#include "host/dgn/DgnTextOut.h"
#include "host/dgn/mdlLinkage.h"
#include "host/dgn/mdlModelRef.h"
#include "platform/rt_string.h"

namespace dgnCreate {
namespace {

// Starts an element of `type` with `bodyEnd` bytes of header and body, all zero but the headers.
int begin(MSElementP out, MSElementCP tpl, int type, size_t bodyEnd, bool is3d) {
  // A null output is refused here, so the creators that hand out straight to begin need no test of
  // their own.
  if (!out) return DGN_ERROR;
  // The header counts 16-bit words, so an odd byte length can't be stored; callers with byte data
  // round up with even() first.
  if (bodyEnd > MSELM_MAX_SIZE || bodyEnd % 2) return DGN_ELEMENT_TOO_LARGE;
  bool graphic = dgnElementType_getInfo(type)->graphic;
  // Clears bodyEnd bytes and no more, so whatever lies beyond them in the caller's buffer stays.
  // It also runs before the template is read, so tpl must not be the same buffer as out.
  std::memset(out, 0, bodyEnd);
  MSElementHeader& h = out->ehdr;
  h.type = UInt16(type);
  h.sizeWords = UInt32(bodyEnd / 2);
  h.level = LEVEL_DEFAULT_ID;
  if (graphic) h.flags |= MSELM_FLAG_GRAPHIC;
  if (tpl) {
    h.level = tpl->ehdr.level;
    // The lock bit is the one header flag taken from the template; copying all of them would carry
    // over flags such as the complex-header one, which the creators set themselves.
    h.flags |= tpl->ehdr.flags & MSELM_FLAG_LOCKED;
    // The display header is copied when both elements are graphic. A non-graphic record has its
    // body from byte 32 on, so copying those bytes would bring in body data as symbology.
    if (graphic && tpl->IsGraphic()) {
      out->hdr.dhdr = tpl->hdr.dhdr;
      // The template's range belongs to its own geometry. Zeroing it means that an element whose
      // range can't be computed ends up with zeros, not with a foreign range.
      std::memset(&out->hdr.dhdr.range, 0, sizeof(DRange3d));
    }
  }
  // Set after the template copy, because the copied props carry the template's own dimension bit,
  // which may differ from the one asked for.
  if (graphic)
    out->hdr.dhdr.props = is3d ? UInt16(out->hdr.dhdr.props | MSELM_PROP_3D) : UInt16(out->hdr.dhdr.props & ~MSELM_PROP_3D);
  return DGN_SUCCESS;
}

// Appends the template's linkages and computes the range.
int finish(MSElementP out, MSElementCP tpl) {
  // attrOffset is in words and 0 means no linkages; an offset equal to the size also means none,
  // which is how applicationData writes its elements.
  if (tpl && tpl->ehdr.attrOffset && tpl->ehdr.attrOffset < tpl->ehdr.sizeWords) {
    // With attrOffset 60 and sizeWords 68 in the template, the linkages start at byte 120 and n is
    // 136 - 120 = 16 bytes.
    size_t start = size_t(tpl->ehdr.attrOffset) * 2, n = dgnRecord::sizeBytes(tpl) - start;
    // The linkages go at the current end of the record, so the body size must be final by now. A
    // second call with the same template would append them twice.
    size_t end = dgnRecord::sizeBytes(out);
    // begin checked the body alone; body and linkages together can still exceed the limit. On this
    // error out already holds a header and body, but it isn't a finished element.
    if (end + n > MSELM_MAX_SIZE) return DGN_ELEMENT_TOO_LARGE;
    std::memcpy(out->buf + end, tpl->buf + start, n);
    out->ehdr.attrOffset = UInt32(end / 2);
    out->ehdr.sizeWords = UInt32((end + n) / 2);
  }
  // The range is computed from the body, so every coordinate has to be in place before finish is
  // called. If computeRange fails, the range stays as begin left it, all zero.
  if (out->IsGraphic()) {
    DRange3d r;
    if (dgnGeom::computeRange(out, &r)) out->hdr.dhdr.range = r;
  }
  return DGN_SUCCESS;
}

// Rounds up to the next even byte count: 47 becomes 48, 48 stays 48.
size_t even(size_t n) { return (n + 1) & ~size_t(1); }

// Copies the leading 24 bytes (x, y, z) or 16 bytes (x, y) of the point, so z is dropped in 2-D.
void putPoint(MSElementP out, size_t at, DPoint3d const& p, bool is3d) {
  std::memcpy(out->buf + at, &p, is3d ? 24 : 16);
}

// The rotation as the body stores it: a quaternion in 3-D, an angle in 2-D.
void putRotation(MSElementP out, size_t at, RotMatrix const& rot, bool is3d) {
  // The quaternion takes 32 bytes and the angle 8, which is why the fields after a rotation sit 24
  // bytes further on in 3-D records.
  if (is3d) {
    double q[4];
    dgnGeom::quatFromMatrix(q, rot);
    std::memcpy(out->buf + at, q, sizeof q);
  } else {
    double angle = dgnGeom::angleFromMatrix(rot);
    std::memcpy(out->buf + at, &angle, sizeof angle);
  }
}

// The upper-left 2x2 of a rotation, as 2-D cells store it.
void putRotation22(MSElementP out, size_t at, RotMatrix const& rot) {
  // Row by row, 32 bytes in all, where the 3-D cells store the whole 72-byte matrix.
  double r[4] = {rot.form3d[0][0], rot.form3d[0][1], rot.form3d[1][0], rot.form3d[1][1]};
  std::memcpy(out->buf + at, r, sizeof r);
}

// UTF-16 text copied at `at`; returns the bytes written.
size_t putText(MSElementP out, size_t at, WCharCP text, size_t units) {
  // With no units the text pointer may be null, so it must not reach memcpy.
  if (units) std::memcpy(out->buf + at, text, units * 2);
  return units * 2;
}

// Tests z even for elements that will be stored in 2-D, so a non-finite z is refused although it
// wouldn't be written.
bool finitePoints(DPoint3d const* p, int n) {
  for (int i = 0; i < n; i++)
    if (!std::isfinite(p[i].x) || !std::isfinite(p[i].y) || !std::isfinite(p[i].z)) return false;
  return true;
}

}  // namespace

// The pattern of the creators below: check the input, let begin clear and size the record, put the
// fields at their byte offsets, then let finish add linkages and range. Nothing may be put before
// begin, which would wipe it.
int line(MSElementP out, MSElementCP tpl, DPoint3d const* pts, bool is3d) {
  if (!pts || !finitePoints(pts, 2)) return DGN_ERROR;
  if (int s = begin(out, tpl, MSELM_TYPE_Line, is3d ? sizeof(MSLine3d) : sizeof(MSLine2d), is3d)) return s;
  putPoint(out, 104, pts[0], is3d);
  // The first point starts at byte 104, right after the display header, so the second is at 128 in
  // 3-D and 120 in 2-D.
  putPoint(out, 104 + (is3d ? 24 : 16), pts[1], is3d);
  return finish(out, tpl);
}

int points(MSElementP out, MSElementCP tpl, int type, DPoint3d const* pts, int count, bool is3d) {
  // A shape needs three points, a point string or a pole element one, and the other types two.
  int minimum = type == MSELM_TYPE_Shape ? 3 : type == MSELM_TYPE_PointString || type == MSELM_TYPE_BsplinePole ? 1 : 2;
  // The count is tested before the points are read and before it is turned into a size_t, where a
  // negative value would become huge.
  if (!pts || count < minimum || !finitePoints(pts, count)) return DGN_ERROR;
  // Poles are stored with three coordinates even in a 2-D element, while the header's dimension
  // bit still follows is3d. Readers must therefore choose the step by type as well as by
  // dimension.
  bool d3 = is3d || type == MSELM_TYPE_BsplinePole;
  size_t step = d3 ? 24 : 16;
  // Five points make 112 + 16 * 5 = 192 bytes in 2-D and 112 + 24 * 5 = 232 in 3-D; begin refuses
  // a count that doesn't fit in an element.
  if (int s = begin(out, tpl, type, 112 + step * size_t(count), is3d)) return s;
  dgnRecord::put<UInt32>(out, 104, UInt32(count));
  for (int i = 0; i < count; i++) putPoint(out, 112 + step * i, pts[i], d3);
  return finish(out, tpl);
}

// The size comes from the type table's fixed size for the dimension. The body stays zero here, and
// callers such as bsplineCurve fill in their fields afterwards.
int complexHeader(MSElementP out, int type, bool is3d) {
  DgnElementTypeInfo const* info = dgnElementType_getInfo(type);
  if (!info->complexHeader) return DGN_ERROR;
  if (int s = begin(out, nullptr, type, is3d ? info->fixed3d : info->fixed2d, is3d)) return s;
  out->ehdr.flags |= MSELM_FLAG_COMPLEX_HEADER;
  return finish(out, nullptr);
}

int ellipse(MSElementP out, MSElementCP tpl, DPoint3d const& c, double a, double b, RotMatrix const& rot, bool is3d) {
  if (!std::isfinite(a) || !std::isfinite(b) || !finitePoints(&c, 1)) return DGN_ERROR;
  if (int s = begin(out, tpl, MSELM_TYPE_Ellipse, is3d ? sizeof(MSEllipse3d) : sizeof(MSEllipse2d), is3d)) return s;
  dgnRecord::put(out, 104, a);
  dgnRecord::put(out, 112, b);
  putRotation(out, 120, rot, is3d);
  // The rotation starts at 120, so the centre follows at 120 + 32 = 152 in 3-D and at 120 + 8 =
  // 128 in 2-D.
  putPoint(out, is3d ? 152 : 128, c, is3d);
  return finish(out, tpl);
}

int arc(MSElementP out, MSElementCP tpl, DPoint3d const& c, double a, double b, RotMatrix const& rot, double start,
        double sweep, bool is3d) {
  if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(start) || !std::isfinite(sweep) || !finitePoints(&c, 1))
    return DGN_ERROR;
  if (int s = begin(out, tpl, MSELM_TYPE_Arc, is3d ? sizeof(MSArc3d) : sizeof(MSArc2d), is3d)) return s;
  // The two angles come before the axes, which shifts axes, rotation and centre 16 bytes further
  // than in an ellipse.
  dgnRecord::put(out, 104, start);
  dgnRecord::put(out, 112, sweep);
  dgnRecord::put(out, 120, a);
  dgnRecord::put(out, 128, b);
  putRotation(out, 136, rot, is3d);
  putPoint(out, is3d ? 168 : 144, c, is3d);
  return finish(out, tpl);
}

int text(MSElementP out, MSElementCP tpl, WCharCP string, Placement const& at, double width, double height, UInt32 font,
         int just, bool is3d) {
  size_t units = string ? rt_wcslen(string) : 0;
  // The byte length is kept in a 16-bit field, so a string can have at most 32767 units. A null or
  // empty string is an error too.
  if (units == 0 || units * 2 > 0xFFFF || !finitePoints(&at.origin, 1)) return DGN_ERROR;
  // mdlText_extractStringW reads the string from these same offsets and its byte length from 110;
  // change both together.
  size_t data = is3d ? 202 : 170;
  // A short string could end before the fixed structure does; the record is never made smaller
  // than that structure.
  size_t end = std::max(data + units * 2, is3d ? sizeof(MSText3d) : sizeof(MSText2d));
  if (int s = begin(out, tpl, MSELM_TYPE_Text, even(end), is3d)) return s;
  dgnRecord::put<UInt32>(out, 104, font);
  dgnRecord::put<UInt16>(out, 108, UInt16(just));
  dgnRecord::put<UInt16>(out, 110, UInt16(units * 2));
  dgnRecord::put(out, 112, width);
  dgnRecord::put(out, 120, height);
  putRotation(out, 144, at.rotation, is3d);
  putPoint(out, is3d ? 176 : 152, at.origin, is3d);
  putText(out, data, string, units);
  return finish(out, tpl);
}

int textNode(MSElementP out, MSElementCP tpl, Placement const& at, double width, double height, UInt32 font, int just,
             double lineSpacing, UInt16 nodeNumber, bool is3d) {
  if (!finitePoints(&at.origin, 1)) return DGN_ERROR;
  if (int s = begin(out, tpl, MSELM_TYPE_TextNode, is3d ? sizeof(MSTextNode3d) : sizeof(MSTextNode2d), is3d)) return s;
  // Marked as a header here because textNode goes straight to begin, with a template, instead of
  // through complexHeader, which takes none.
  out->ehdr.flags |= MSELM_FLAG_COMPLEX_HEADER;
  dgnRecord::put<UInt16>(out, 110, nodeNumber);
  dgnRecord::put<UInt32>(out, 112, font);
  dgnRecord::put<UInt16>(out, 118, UInt16(just));
  dgnRecord::put(out, 120, lineSpacing);
  dgnRecord::put(out, 128, width);
  dgnRecord::put(out, 136, height);
  putRotation(out, 144, at.rotation, is3d);
  putPoint(out, is3d ? 176 : 152, at.origin, is3d);
  return finish(out, tpl);
}

int cell(MSElementP out, int type, WCharCP name, WCharCP description, Placement const& at, DPoint3d const& scale,
         bool pointCell, bool is3d) {
  size_t nameUnits = name ? rt_wcslen(name) : 0, descrUnits = description ? rt_wcslen(description) : 0;
  // The name and description may each be null or empty, which stores a length of 0; over 512 units
  // either one is refused.
  if (nameUnits > 512 || descrUnits > 512 || !finitePoints(&at.origin, 1)) return DGN_ERROR;
  size_t fixed = is3d ? sizeof(MSCellHeader3d) : sizeof(MSCellHeader2d);
  // No template is passed, so a cell header starts on the default level with zero symbology and no
  // linkages.
  if (int s = begin(out, nullptr, type, fixed + 2 * (nameUnits + descrUnits), is3d)) return s;
  out->ehdr.flags |= MSELM_FLAG_COMPLEX_HEADER;
  dgnRecord::put<UInt16>(out, 110, pointCell ? MSELM_CELL_POINT : 0);
  if (is3d) {
    // The full matrix takes 72 bytes, 120 to 192, followed by origin, scale and the two lengths.
    // The 2-D branch stores 32 bytes of rotation and 16-byte points, which puts the lengths at 184
    // and 186. cellNames relies on these offsets.
    std::memcpy(out->buf + 120, &at.rotation, sizeof(RotMatrix));
    putPoint(out, 192, at.origin, true);
    putPoint(out, 216, scale, true);
    dgnRecord::put<UInt16>(out, 240, UInt16(nameUnits));
    dgnRecord::put<UInt16>(out, 242, UInt16(descrUnits));
  } else {
    putRotation22(out, 120, at.rotation);
    putPoint(out, 152, at.origin, false);
    putPoint(out, 168, scale, false);
    dgnRecord::put<UInt16>(out, 184, UInt16(nameUnits));
    dgnRecord::put<UInt16>(out, 186, UInt16(descrUnits));
  }
  // The two strings lie back to back without terminators, so the stored unit counts are the sole
  // means of telling them apart.
  putText(out, fixed, name, nameUnits);
  putText(out, fixed + 2 * nameUnits, description, descrUnits);
  return finish(out, nullptr);
}

int sharedCell(MSElementP out, MSElementCP tpl, WCharCP name, ElementId definitionId, Placement const& at,
               DPoint3d const& scale, bool is3d) {
  size_t units = name ? rt_wcslen(name) : 0;
  if (units > 512 || !finitePoints(&at.origin, 1)) return DGN_ERROR;
  size_t fixed = is3d ? sizeof(MSSharedCell3d) : sizeof(MSSharedCell2d);
  if (int s = begin(out, tpl, MSELM_TYPE_SharedCell, fixed + 2 * units, is3d)) return s;
  // The definition's id takes the first 8 bytes of the body, so the rotation starts at 112 here
  // and not at 120 as in a cell header.
  dgnRecord::put<UInt64>(out, 104, definitionId);
  if (is3d) {
    std::memcpy(out->buf + 112, &at.rotation, sizeof(RotMatrix));
    putPoint(out, 184, at.origin, true);
    putPoint(out, 208, scale, true);
    dgnRecord::put<UInt16>(out, 232, UInt16(units));
  } else {
    putRotation22(out, 112, at.rotation);
    putPoint(out, 144, at.origin, false);
    putPoint(out, 160, scale, false);
    dgnRecord::put<UInt16>(out, 176, UInt16(units));
  }
  putText(out, fixed, name, units);
  // finish is still needed for the template's linkages; the range it may have set is then replaced
  // below, so the order matters.
  if (int s = finish(out, tpl)) return s;
  DRange3d r;   // a shared cell's range is its origin until its definition is known
  r.low = r.high = at.origin;
  // A 2-D element stores no z, so its range must not keep the one the caller passed in the origin.
  if (!is3d) r.low.z = r.high.z = 0;
  out->hdr.dhdr.range = r;
  return DGN_SUCCESS;
}

// The body has one layout for both dimensions, with a quaternion and 24-byte centres; is3d changes
// just the dimension bit in the header.
int cone(MSElementP out, MSElementCP tpl, DPoint3d const& c1, double r1, DPoint3d const& c2, double r2,
         RotMatrix const& rot, bool is3d) {
  if (!finitePoints(&c1, 1) || !finitePoints(&c2, 1) || !std::isfinite(r1) || !std::isfinite(r2)) return DGN_ERROR;
  if (int s = begin(out, tpl, MSELM_TYPE_Cone, sizeof(MSCone), is3d)) return s;
  double q[4];
  dgnGeom::quatFromMatrix(q, rot);
  std::memcpy(out->buf + 112, q, sizeof q);
  putPoint(out, 144, c1, true);
  dgnRecord::put(out, 168, r1);
  putPoint(out, 176, c2, true);
  dgnRecord::put(out, 200, r2);
  return finish(out, tpl);
}

int bsplineCurve(MSElementP out, int order, bool closed, bool rational, UInt16 numPoles, UInt16 numKnots, bool is3d) {
  if (order < 2 || order > 26) return DGN_ERROR;
  // complexHeader clears the whole record, so it has to come before the fields below. It also
  // checks out for null.
  if (int s = complexHeader(out, MSELM_TYPE_BsplineCurve, is3d)) return s;
  // The order shares one word with the closed and rational bits; at most 26, it fits in the lowest
  // five bits.
  UInt32 flags = UInt32(order) | (closed ? UInt32(MSELM_BSPLINE_CLOSED) : 0u) | (rational ? UInt32(MSELM_BSPLINE_RATIONAL) : 0u);
  dgnRecord::put<UInt32>(out, 112, flags);
  dgnRecord::put<UInt16>(out, 116, numPoles);
  dgnRecord::put<UInt16>(out, 118, numKnots);
  return DGN_SUCCESS;
}

int bsplineSurface(MSElementP out, int orderU, int orderV, UInt16 polesU, UInt16 polesV, bool is3d) {
  if (orderU < 2 || orderU > 26 || orderV < 2 || orderV > 26) return DGN_ERROR;
  if (int s = complexHeader(out, MSELM_TYPE_BsplineSurface, is3d)) return s;
  // One byte per order, U in the lowest: orders 4 and 3 give 4 + 3 * 256 = 772.
  dgnRecord::put<UInt32>(out, 112, UInt32(orderU) | (UInt32(orderV) << 8));
  dgnRecord::put<UInt16>(out, 116, polesU);
  dgnRecord::put<UInt16>(out, 118, polesV);
  return DGN_SUCCESS;
}

int bsplineBoundary(MSElementP out, UInt16 number, DPoint2d const* pts, int count) {
  if (!pts || count < 1) return DGN_ERROR;
  // Two 16-bit fields at byte 32, then 16-byte points from byte 40 on: four points make 40 + 64 =
  // 104 bytes.
  if (int s = begin(out, nullptr, MSELM_TYPE_BsplineBoundary, 40 + 16 * size_t(count), false)) return s;
  dgnRecord::put<UInt16>(out, 32, number);
  dgnRecord::put<UInt16>(out, 34, UInt16(count));
  std::memcpy(out->buf + 40, pts, 16 * size_t(count));
  return DGN_SUCCESS;
}

int bsplineValues(MSElementP out, int type, double const* values, int count) {
  if (!values || count < 1 || (type != MSELM_TYPE_BsplineKnot && type != MSELM_TYPE_BsplineWeight)) return DGN_ERROR;
  // No count is written, so the number of values follows from the element's size: 10 knots make 32
  // + 80 = 112 bytes, and (112 - 32) / 8 gives 10 again.
  if (int s = begin(out, nullptr, type, 32 + 8 * size_t(count), false)) return s;
  std::memcpy(out->buf + 32, values, 8 * size_t(count));
  return DGN_SUCCESS;
}

int dimension(MSElementP out, MSElementCP tpl, UInt16 dimType, DPoint3d const* pts, int count, UInt32 styleId,
              UInt32 font, double textHeight, bool is3d) {
  if (!pts || count < 1 || count > 0xFFFF || !finitePoints(pts, count)) return DGN_ERROR;
  size_t fixed = is3d ? sizeof(MSDimension3d) : sizeof(MSDimension2d), step = is3d ? 24 : 16;
  if (int s = begin(out, tpl, MSELM_TYPE_Dimension, fixed + step * size_t(count), is3d)) return s;
  // The 32-bit style id is split into halves, low one first: 0x00012345 is stored as 0x2345 and
  // 0x0001. A reader has to join them again.
  dgnRecord::put<UInt16>(out, 104, UInt16(styleId & 0xFFFF));
  dgnRecord::put<UInt16>(out, 106, UInt16(styleId >> 16));
  dgnRecord::put<UInt16>(out, 108, dimType);
  dgnRecord::put<UInt16>(out, 110, UInt16(count));
  dgnRecord::put<UInt32>(out, 116, font);
  dgnRecord::put(out, 120, textHeight);
  dgnRecord::put(out, 128, textHeight);
  dgnRecord::put(out, 136, 1.0);
  // The caller can't give a rotation, so identity is written explicitly; the zeros left by begin
  // would not be a valid quaternion in 3-D.
  RotMatrix identity;
  dgnGeom::identity(&identity);
  putRotation(out, 144, identity, is3d);
  for (int i = 0; i < count; i++) putPoint(out, fixed + step * i, pts[i], is3d);
  return finish(out, tpl);
}

int multiline(MSElementP out, MSElementCP tpl, MSMlineProfile const* profiles, int numLines, DPoint3d const* pts,
              int numPoints, bool is3d) {
  if (!profiles || !pts || numLines < 1 || numPoints < 2 || numLines > 16 || !finitePoints(pts, numPoints))
    return DGN_ERROR;
  size_t step = is3d ? 24 : 16;
  // The points follow the profiles, so their position depends on the number of lines; a reader
  // needs the count at 104 before it can find them.
  size_t pointsAt = sizeof(MSMultiline) + sizeof(MSMlineProfile) * size_t(numLines);
  if (int s = begin(out, tpl, MSELM_TYPE_Multiline, pointsAt + step * size_t(numPoints), is3d)) return s;
  dgnRecord::put<UInt16>(out, 104, UInt16(numLines));
  dgnRecord::put<UInt16>(out, 106, UInt16(numPoints));
  std::memcpy(out->buf + sizeof(MSMultiline), profiles, sizeof(MSMlineProfile) * size_t(numLines));
  for (int i = 0; i < numPoints; i++) putPoint(out, pointsAt + step * i, pts[i], is3d);
  return finish(out, tpl);
}

int tag(MSElementP out, MSElementCP tpl, ElementId targetId, WCharCP setName, WCharCP tagName, UInt16 valueType,
        void const* value, int valueBytes, Placement const& at, double height, bool hidden, bool is3d) {
  size_t setUnits = setName ? rt_wcslen(setName) : 0, tagUnits = tagName ? rt_wcslen(tagName) : 0;
  // Both names are required here, unlike a cell's. The value may be empty, but its length must fit
  // the 16-bit field that stores it.
  if (!setUnits || !tagUnits || setUnits > 512 || tagUnits > 512 || valueBytes < 0 || valueBytes > 0xFFFF ||
      (valueBytes && !value) || !finitePoints(&at.origin, 1))
    return DGN_ERROR;
  size_t fixed = is3d ? sizeof(MSTag3d) : sizeof(MSTag2d);
  // The value can have an odd length. With names of 3 and 4 units and 5 value bytes, the data
  // takes 14 + 5 = 19 bytes and is padded to 20, while the length field keeps the true 5.
  size_t end = even(fixed + 2 * (setUnits + tagUnits) + size_t(valueBytes));
  if (int s = begin(out, tpl, MSELM_TYPE_Tag, end, is3d)) return s;
  dgnRecord::put<UInt64>(out, 104, targetId);
  dgnRecord::put<UInt16>(out, 112, valueType);
  dgnRecord::put<UInt16>(out, 114, hidden ? MSELM_TAG_HIDDEN : 0);
  dgnRecord::put(out, 128, height);
  dgnRecord::put(out, 136, height);
  putRotation(out, 144, at.rotation, is3d);
  putPoint(out, is3d ? 176 : 152, at.origin, is3d);
  // The three lengths come right after the origin: 176 + 24 = 200 in 3-D, 152 + 16 = 168 in 2-D.
  size_t lengths = is3d ? 200 : 168;
  dgnRecord::put<UInt16>(out, lengths, UInt16(setUnits));
  dgnRecord::put<UInt16>(out, lengths + 2, UInt16(tagUnits));
  dgnRecord::put<UInt16>(out, lengths + 4, UInt16(valueBytes));
  // p moves past each string in turn, so set name, tag name and value are packed without gaps or
  // terminators.
  size_t p = fixed + putText(out, fixed, setName, setUnits);
  p += putText(out, p, tagName, tagUnits);
  if (valueBytes) std::memcpy(out->buf + p, value, size_t(valueBytes));
  return finish(out, tpl);
}

int rasterHeader(MSElementP out, UInt32 width, UInt32 height, UInt32 format, DPoint3d const& origin, double pixelWidth,
                 double pixelHeight, bool is3d) {
  // complexHeader has already run finish on an empty body; the call at the end recomputes the
  // range from the real fields. With no template, running it twice appends nothing.
  if (int s = complexHeader(out, MSELM_TYPE_RasterHeader, is3d)) return s;
  dgnRecord::put<UInt32>(out, 112, width);
  dgnRecord::put<UInt32>(out, 116, height);
  dgnRecord::put<UInt32>(out, 120, format);
  // The origin has three coordinates in both dimensions, so the fields after it keep the same
  // offsets.
  putPoint(out, 128, origin, true);
  dgnRecord::put(out, 152, pixelWidth);
  dgnRecord::put(out, 160, pixelHeight);
  return finish(out, nullptr);
}

int rasterComponent(MSElementP out, UInt32 index, void const* data, int bytes, bool is3d) {
  if (bytes < 0 || (bytes && !data)) return DGN_ERROR;
  if (int s = begin(out, nullptr, MSELM_TYPE_RasterComponent, even(sizeof(MSRasterComponent) + size_t(bytes)), is3d))
    return s;
  dgnRecord::put<UInt32>(out, 104, index);
  // The exact byte count is stored because the record itself may be one padding byte longer.
  dgnRecord::put<UInt32>(out, 108, UInt32(bytes));
  if (bytes) std::memcpy(out->buf + sizeof(MSRasterComponent), data, size_t(bytes));
  // finish isn't run, so the component's range stays zero.
  return DGN_SUCCESS;
}

int applicationData(MSElementP out, LevelId level, UInt16 signature, UInt16 dataId, UInt16 chunkIndex,
                    void const* data, int bytes) {
  if (bytes < 1 || bytes > 0xFFFF || !data) return DGN_ERROR;
  // Five data bytes give 42 + 5 = 47, rounded up to 48, so sizeWords and attrOffset both become 24
  // and the true length 5 goes to byte 40.
  if (int s = begin(out, nullptr, MSELM_TYPE_ApplicationData, even(42 + size_t(bytes)), false)) return s;
  // begin has put the element on the default level, so the caller's level can be set only after
  // it.
  out->ehdr.level = level;
  out->ehdr.attrOffset = out->ehdr.sizeWords;   // no linkages: the offset is the element's end
  dgnRecord::put<UInt16>(out, 32, signature);
  dgnRecord::put<UInt16>(out, 36, dataId);
  dgnRecord::put<UInt16>(out, 38, chunkIndex);
  dgnRecord::put<UInt16>(out, 40, UInt16(bytes));
  std::memcpy(out->buf + 42, data, size_t(bytes));
  return DGN_SUCCESS;
}

int nonGraphic(MSElementP out, int type, LevelId level, void const* body, int bytes) {
  // Graphic types are refused because begin would give them a display header, which the body
  // copied to byte 32 would overwrite.
  if (bytes < 0 || (bytes && !body) || dgnElementType_getInfo(type)->graphic) return DGN_ERROR;
  if (int s = begin(out, nullptr, type, even(32 + size_t(bytes)), false)) return s;
  out->ehdr.level = level;
  if (bytes) std::memcpy(out->buf + 32, body, size_t(bytes));
  // Sets just the flag; any component count has to be in the body the caller supplies.
  if (dgnElementType_getInfo(type)->complexHeader) out->ehdr.flags |= MSELM_FLAG_COMPLEX_HEADER;
  return DGN_SUCCESS;
}

int graphicOpaque(MSElementP out, MSElementCP tpl, int type, void const* body, int bytes, bool is3d) {
  if (bytes < 0 || (bytes && !body)) return DGN_ERROR;
  if (int s = begin(out, tpl, type, even(104 + size_t(bytes)), is3d)) return s;
  // begin sets these bits for types the type table calls graphic; other types need them set here,
  // and before finish, which computes a range for graphic elements only. For such types begin has
  // not copied the template's display header.
  out->ehdr.flags |= MSELM_FLAG_GRAPHIC;
  out->hdr.dhdr.props = is3d ? UInt16(out->hdr.dhdr.props | MSELM_PROP_3D) : UInt16(out->hdr.dhdr.props & ~MSELM_PROP_3D);
  if (bytes) std::memcpy(out->buf + 104, body, size_t(bytes));
  if (dgnElementType_getInfo(type)->complexHeader) out->ehdr.flags |= MSELM_FLAG_COMPLEX_HEADER;
  return finish(out, tpl);
}

}  // namespace dgnCreate

namespace {

bool activeIs3d(MSElementCP tpl) {
  // An active model decides alone, whatever the template's dimension.
  if (DgnModelRefP active = mdlModelRef_getActive()) return active->GetDgnModelP()->Is3d();
  // A non-graphic template says nothing about dimension, so it counts as 3-D, as does having no
  // template.
  return tpl ? tpl->Is3d() || !tpl->IsGraphic() : true;
}

dgnCreate::Placement placement(DPoint3d const* origin, RotMatrix const* rotation) {
  // A null origin or rotation leaves Placement's defaults: the point 0,0,0 and the identity
  // matrix.
  dgnCreate::Placement at;
  if (origin) at.origin = *origin;
  if (rotation) at.rotation = *rotation;
  return at;
}

RotMatrix orIdentity(RotMatrix const* r) {
  RotMatrix m;
  if (r) return *r;
  dgnGeom::identity(&m);
  return m;
}

int withFill(MSElementP out, int status, int fillMode) {
  // A failed creation passes its status through; out may then be null or incomplete and must not
  // be touched.
  if (status != DGN_SUCCESS || fillMode == 0) return status;
  // The colour is read after creation, so it is the one taken from the template, or 0 without one.
  return mdlElement_setFill(out, fillMode, out->hdr.dhdr.colour);
}

// Offset and unit count of a cell's name and description.
bool cellNames(MSElementCP cell, size_t* nameAt, size_t* nameUnits, size_t* descrUnits) {
  if (!cell) return false;
  // The offsets below must match those that dgnCreate::cell and dgnCreate::sharedCell write.
  bool d3 = cell->Is3d();
  switch (dgnElementType_getInfo(cell->GetType())->body) {
    case DgnBody_Cell:
      *nameAt = d3 ? sizeof(MSCellHeader3d) : sizeof(MSCellHeader2d);
      *nameUnits = dgnRecord::get<UInt16>(cell, d3 ? 240 : 184);
      *descrUnits = dgnRecord::get<UInt16>(cell, d3 ? 242 : 186);
      break;
    case DgnBody_SharedCell:
      *nameAt = d3 ? sizeof(MSSharedCell3d) : sizeof(MSSharedCell2d);
      *nameUnits = dgnRecord::get<UInt16>(cell, d3 ? 232 : 176);
      *descrUnits = 0;
      break;
    default:
      return false;
  }
  // The lengths come from the record itself, so they are checked against the body's end before any
  // text is copied. On false the outputs may already be set and must not be used.
  return *nameAt + 2 * (*nameUnits + *descrUnits) <= dgnRecord::bodyEnd(cell);
}

int copyUnits(MSElementCP el, size_t at, size_t units, WCharP out, int maxChars) {
  // The text in the record has no terminator, so it is copied into a string that adds one.
  std::u16string s(units, u'\0');
  if (units) std::memcpy(s.data(), el->buf + at, units * 2);
  return dgnText::copyOut(s.c_str(), out, maxChars);
}

}  // namespace

extern "C" {

int mdlLine_create(MSElementP out, MSElementCP templateEl, DPoint3d const* points) {
  return dgnCreate::line(out, templateEl, points, activeIs3d(templateEl));
}

int mdlLineString_create(MSElementP out, MSElementCP templateEl, DPoint3d const* points, int numVerts) {
  return dgnCreate::points(out, templateEl, MSELM_TYPE_LineString, points, numVerts, activeIs3d(templateEl));
}

int mdlShape_create(MSElementP out, MSElementCP templateEl, DPoint3d const* points, int numVerts, int fillMode) {
  return withFill(out, dgnCreate::points(out, templateEl, MSELM_TYPE_Shape, points, numVerts, activeIs3d(templateEl)),
                  fillMode);
}

int mdlCurve_create(MSElementP out, MSElementCP templateEl, DPoint3d const* points, int numVerts) {
  return dgnCreate::points(out, templateEl, MSELM_TYPE_Curve, points, numVerts, activeIs3d(templateEl));
}

int mdlPointString_create(MSElementP out, MSElementCP templateEl, DPoint3d const* points, int numVerts) {
  return dgnCreate::points(out, templateEl, MSELM_TYPE_PointString, points, numVerts, activeIs3d(templateEl));
}

int mdlEllipse_create(MSElementP out, MSElementCP templateEl, DPoint3d const* center, double axis1, double axis2,
                      RotMatrix const* rotation, int fillMode) {
  // The centre is passed on by reference, so null has to be caught before the call.
  if (!center) return DGN_ERROR;
  return withFill(
      out, dgnCreate::ellipse(out, templateEl, *center, axis1, axis2, orIdentity(rotation), activeIs3d(templateEl)),
      fillMode);
}

int mdlArc_create(MSElementP out, MSElementCP templateEl, DPoint3d const* center, double axis1, double axis2,
                  RotMatrix const* rotation, double startAngle, double sweepAngle) {
  if (!center) return DGN_ERROR;
  return dgnCreate::arc(out, templateEl, *center, axis1, axis2, orIdentity(rotation), startAngle, sweepAngle,
                        activeIs3d(templateEl));
}

int mdlText_create(MSElementP out, MSElementCP templateEl, WCharCP text, DPoint3d const* origin,
                   RotMatrix const* rotation, double width, double height, UInt32 font, int justification) {
  return dgnCreate::text(out, templateEl, text, placement(origin, rotation), width, height, font, justification,
                         activeIs3d(templateEl));
}

int mdlTextNode_create(MSElementP out, MSElementCP templateEl, DPoint3d const* origin, RotMatrix const* rotation,
                       double width, double height, UInt32 font, int justification, double lineSpacing,
                       UInt16 nodeNumber) {
  return dgnCreate::textNode(out, templateEl, placement(origin, rotation), width, height, font, justification,
                             lineSpacing, nodeNumber, activeIs3d(templateEl));
}

int mdlCell_create(MSElementP out, WCharCP name, DPoint3d const* origin, BoolInt pointCell) {
  // Scale 1 on each axis and no description; without an active model the header is 3-D.
  return dgnCreate::cell(out, MSELM_TYPE_CellHeader, name, nullptr, placement(origin, nullptr), DPoint3d{1, 1, 1},
                         pointCell != 0, activeIs3d(nullptr));
}

int mdlComplexChain_createHeader(MSElementP out, int closed, int fillMode) {
  int type = closed ? MSELM_TYPE_ComplexShape : MSELM_TYPE_ComplexChain;
  // A chain is open and has no interior, so its fillMode is dropped.
  return withFill(out, dgnCreate::complexHeader(out, type, activeIs3d(nullptr)), closed ? fillMode : 0);
}

int mdlCone_create(MSElementP out, MSElementCP templateEl, double radius1, double radius2, DPoint3d const* center1,
                   DPoint3d const* center2, RotMatrix const* rotation) {
  if (!center1 || !center2) return DGN_ERROR;
  // Passes true instead of asking activeIs3d, so a cone is 3-D whatever the active model is.
  return dgnCreate::cone(out, templateEl, *center1, radius1, *center2, radius2, orIdentity(rotation), true);
}

int mdlCell_extractName(WCharP name, int maxChars, MSElementCP cell) {
  size_t at, units, descr;
  if (!cellNames(cell, &at, &units, &descr)) return DGN_ERROR;
  return copyUnits(cell, at, units, name, maxChars);
}

int mdlCell_extractDescription(WCharP description, int maxChars, MSElementCP cell) {
  size_t at, units, descr;
  if (!cellNames(cell, &at, &units, &descr)) return DGN_ERROR;
  // The description starts where the name ends: after a 4-unit name it is 8 bytes further on.
  // Shared cells have descr 0 and so give an empty string.
  return copyUnits(cell, at + 2 * units, descr, description, maxChars);
}

BoolInt mdlCell_isPointCell(MSElementCP cell) {
  // The body kind is tested first, because in a shared cell byte 110 belongs to the definition's
  // id.
  return cell && dgnElementType_getInfo(cell->GetType())->body == DgnBody_Cell &&
         (dgnRecord::get<UInt16>(cell, 110) & MSELM_CELL_POINT);
}

int mdlText_extractStringW(WCharP text, int maxChars, MSElementCP el) {
  if (!el || el->GetType() != MSELM_TYPE_Text) return DGN_ERROR;
  size_t at = el->Is3d() ? 202 : 170, bytes = dgnRecord::get<UInt16>(el, 110);
  // The stored length is checked against the body's end, so a damaged record can't make the copy
  // run into the linkages or past the element.
  if (at + bytes > dgnRecord::bodyEnd(el)) return DGN_BAD_ELEMENT;
  return copyUnits(el, at, bytes / 2, text, maxChars);
}

}  // extern "C"
