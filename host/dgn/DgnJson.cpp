// DgnJson: design files as JSON (see DgnJson.h).
//
// Element bodies are described by one layout table: per body kind and dimension the named fixed
// fields (every byte of the fixed part belongs to one), where the variable part starts and how
// it is coded. Counts that the variable part implies (vertex counts, text and name lengths) are
// not written; they are derived again on import.
#include "host/dgn/DgnJson.h"
#include "host/dgn/mdlModelRef.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "host/dgn/DgnElementTypes.h"
#include "host/dgn/DgnGeometry.h"
#include "host/dgn/DgnRecords.h"
#include "host/dgn/mdlLinkage.h"
#include "platform/rt_convert.h"

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

// Carries the reason an input is refused. The public functions catch it: elementFromJson and
// import turn it into a status and a message, and elementToJson falls back to the raw form.
struct Invalid : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// ---- values ------------------------------------------------------------------------------------

std::string toHex(uint8_t const* p, size_t n) {
  static char const digits[] = "0123456789abcdef";
  std::string s(n * 2, '0');
  for (size_t i = 0; i < n; i++) s[2 * i] = digits[p[i] >> 4], s[2 * i + 1] = digits[p[i] & 15];
  return s;
}

// Takes both letter cases, though toHex writes lower case. An empty string gives an empty vector;
// what names the member in the error text.
std::vector<uint8_t> fromHex(json const& j, char const* what) {
  if (!j.is_string()) throw Invalid(std::string(what) + " must be a hex string");
  std::string const& s = j.get_ref<std::string const&>();
  if (s.size() % 2) throw Invalid(std::string(what) + " has an odd number of hex digits");
  auto nibble = [what](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    throw Invalid(std::string(what) + " holds a character that is no hex digit");
  };
  std::vector<uint8_t> b(s.size() / 2);
  for (size_t i = 0; i < b.size(); i++) b[i] = uint8_t(nibble(s[2 * i]) << 4 | nibble(s[2 * i + 1]));
  return b;
}

// Doubles: finite numbers as numbers, others as text ("nan", "inf", "-inf").
ordered_json num(double v) {
  // JSON has no notation for NaN or infinity, and the library would write null for them, which
  // could not be read back.
  if (std::isfinite(v)) return v;
  return std::isnan(v) ? "nan" : v > 0 ? "inf" : "-inf";
}

// Integers are accepted for doubles too. NaN comes back as one fixed bit pattern, so an element
// holding a NaN with other bits fails the byte comparison in elementToJson and is written raw.
double getNum(json const& j, char const* what) {
  if (j.is_number()) return j.get<double>();
  if (j.is_string()) {
    std::string const& s = j.get_ref<std::string const&>();
    if (s == "nan") return NAN;
    if (s == "inf") return INFINITY;
    if (s == "-inf") return -INFINITY;
  }
  throw Invalid(std::string(what) + " must be a number");
}

template <typename T>
T getInt(json const& j, char const* what) {
  // True for signed and unsigned integers but not for 1.0, which the library holds as a float.
  if (!j.is_number_integer()) throw Invalid(std::string(what) + " must be an integer");
  // Unsigned values are handled apart because those above the largest int64_t would not survive
  // the signed path.
  if (j.is_number_unsigned()) {
    auto v = j.get<uint64_t>();
    if (v > uint64_t(std::numeric_limits<T>::max())) throw Invalid(std::string(what) + " is out of range");
    return T(v);
  }
  auto v = j.get<int64_t>();
  // The upper bound is compared as unsigned. Cast to int64_t, the maximum of a 64-bit unsigned T
  // would become -1, and every positive value would seem too large.
  if (v < int64_t(std::numeric_limits<T>::min()) ||
      (v > 0 && uint64_t(v) > uint64_t(std::numeric_limits<T>::max())))
    throw Invalid(std::string(what) + " is out of range");
  return T(v);
}

template <typename T>
T field(json const& obj, char const* key, T fallback) {
  // Only an absent key gives the fallback; a member that is present but null is refused by the
  // conversion. The lookup also finds nothing when obj is not an object, so a null "display"
  // yields defaults throughout.
  auto it = obj.find(key);
  if (it == obj.end()) return fallback;
  if constexpr (std::is_floating_point_v<T>)
    return T(getNum(*it, key));
  else if constexpr (std::is_same_v<T, bool>)
    return it->is_boolean() ? it->get<bool>() : throw Invalid(std::string(key) + " must be true or false");
  else
    return getInt<T>(*it, key);
}

// Texts: UTF-8 strings when the UTF-16 text survives the round trip, else {"utf16": hex}.
ordered_json str(std::u16string_view s) {
  std::string u8 = rt::toUtf8(s);
  // The comparison itself decides which form is used, so text that cannot be carried in UTF-8,
  // such as a lone surrogate, is not altered. The hex form holds the units in the machine's byte
  // order: on a little-endian machine "A" is 4100.
  if (rt::fromUtf8(u8) == s) return u8;
  return ordered_json{{"utf16", toHex(reinterpret_cast<uint8_t const*>(s.data()), s.size() * 2)}};
}
ordered_json str(WString const& s) { return str(std::u16string_view(s.str())); }

// Reads both forms that str writes. The hex is copied unit by unit as stored, with no check that
// the surrogates pair up.
std::u16string getStr(json const& j, char const* what) {
  if (j.is_string()) return rt::fromUtf8(j.get_ref<std::string const&>());
  if (j.is_object() && j.contains("utf16")) {
    std::vector<uint8_t> b = fromHex(j["utf16"], what);
    if (b.size() % 2) throw Invalid(std::string(what) + " has an odd number of UTF-16 bytes");
    std::u16string s(b.size() / 2, u'\0');
    std::memcpy(s.data(), b.data(), b.size());
    return s;
  }
  throw Invalid(std::string(what) + " must be a text");
}

ordered_json point(DPoint3d const& p) { return ordered_json::array({num(p.x), num(p.y), num(p.z)}); }
// A missing z becomes 0. Where a 2-D point is wanted, a given z is accepted here but dropped when
// the caller copies just the first 16 bytes.
DPoint3d getPoint(json const& j, char const* what) {
  if (!j.is_array() || j.size() < 2 || j.size() > 3) throw Invalid(std::string(what) + " must be [x, y] or [x, y, z]");
  return {getNum(j[0], what), getNum(j[1], what), j.size() == 3 ? getNum(j[2], what) : 0.0};
}

// ---- element body layouts --------------------------------------------------------------------

enum FieldKind : UInt8 { fU8, fU16, fU32, fI32, fU64, fF64, fP2, fP3, fQuat, fRot22, fRot33 };

size_t fieldBytes(FieldKind k) {
  // Indexed by FieldKind, so the sizes must stay in the order of the enumerators: fQuat and fRot22
  // are four doubles each, fRot33 nine.
  static constexpr UInt8 sizes[] = {1, 2, 4, 4, 8, 8, 16, 24, 32, 32, 72};
  return sizes[k];
}

// One named value of a fixed part. The offset counts from the start of the element, header
// included, and the name serves both as JSON member and in error messages.
struct Field {
  char const* name;
  FieldKind kind;
  UInt16 at;
};

// Where two sets of offsets are given, the first is for 3-D bodies and the second for 2-D. These
// counts are left out of the field lists, since writeVariable sets them from the data it has
// written.
enum VarKind : UInt8 {
  vNone,
  vPoints,      // u32 count at 104, points from the variable start (by dimension)
  vPoles,       // the same, always 3-D
  vText,        // text bytes (u16 at 110) and enter-data records (u16 count at 200 / 168)
  vCellNames,   // name and description (u16 lengths at 240/242 or 184/186)
  vSharedName,  // name (u16 length at 232 or 176)
  vDimPoints,   // u16 count at 110
  vMline,       // u16 lines at 104, u16 points at 106
  vTag,         // u16 lengths at 200/202/204 or 168/170/172
  vRaster,      // u32 bytes at 108
  vAppData,     // u16 bytes at 40
  vValues,      // doubles to the body end
  vBoundary,    // u16 count at 34, 2-D points
};

// varStart is both the end of the fixed part and the start of the variable part. A value below the
// start of the body, as with the 0 of an opaque kind, tells the callers that the layout cannot be
// used and the body is plain bytes.
struct Layout {
  std::vector<Field> fields;
  UInt16 varStart;
  VarKind var;
};

// Fields shared by several kinds.
std::vector<Field> join(std::initializer_list<std::vector<Field>> parts) {
  std::vector<Field> all;
  for (auto const& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// Builds the table on first use and hands out pointers into it, which stay valid for the life of
// the program. kind indexes the arrays directly and must be below 32. A kind given no entry keeps
// zeros from static storage and so behaves as opaque.
Layout const* layoutOf(DgnBodyKind kind, bool d3) {
  static std::vector<Field> const complex = {{"totalLength", fU32, 104}, {"numElems", fU16, 108}};
  static std::vector<Field> const textSize = {
      {"lngthmult", fF64, 112}, {"hghtmult", fF64, 120}, {"slant", fF64, 128}, {"charSpacing", fF64, 136}};
  struct Table {
    Layout l3[32], l2[32];
    Table() {
      auto both = [this](DgnBodyKind k, Layout l) { l3[k] = l2[k] = l; };
      both(DgnBody_Opaque, {{}, 0, vNone});
      // Offsets follow from the field sizes: a 3-D point takes 24 bytes, so end is at 104 + 24 =
      // 128 and the body closes at 152. With 16-byte points the 2-D line has them at 120 and 136.
      l3[DgnBody_Line] = {{{"start", fP3, 104}, {"end", fP3, 128}}, 152, vNone};
      l2[DgnBody_Line] = {{{"start", fP2, 104}, {"end", fP2, 120}}, 136, vNone};
      both(DgnBody_Points, {{{"reserved", fU32, 108}}, 112, vPoints});
      both(DgnBody_Poles, {{{"reserved", fU32, 108}}, 112, vPoles});
      both(DgnBody_Complex, {join({complex, {{"reserved", fU16, 110}}}), 112, vNone});
      l3[DgnBody_Ellipse] = {{{"primary", fF64, 104}, {"secondary", fF64, 112}, {"quat", fQuat, 120}, {"origin", fP3, 152}}, 176, vNone};
      l2[DgnBody_Ellipse] = {{{"primary", fF64, 104}, {"secondary", fF64, 112}, {"rotation", fF64, 120}, {"origin", fP2, 128}}, 144, vNone};
      std::vector<Field> arc = {{"startAngle", fF64, 104}, {"sweepAngle", fF64, 112}, {"primary", fF64, 120}, {"secondary", fF64, 128}};
      l3[DgnBody_Arc] = {join({arc, {{"quat", fQuat, 136}, {"origin", fP3, 168}}}), 192, vNone};
      l2[DgnBody_Arc] = {join({arc, {{"rotation", fF64, 136}, {"origin", fP2, 144}}}), 160, vNone};
      std::vector<Field> text = join({{{"font", fU32, 104}, {"just", fU16, 108}}, textSize});
      // The origin ends at 200, where the two-byte count of enter-data records sits; the text
      // starts after it at 202. The 2-D form has the count at 168 and the text at 170. Neither
      // this count nor the text length at 110 is listed as a field.
      l3[DgnBody_Text] = {join({text, {{"quat", fQuat, 144}, {"origin", fP3, 176}}}), 202, vText};
      l2[DgnBody_Text] = {join({text, {{"rotation", fF64, 144}, {"origin", fP2, 152}}}), 170, vText};
      std::vector<Field> node = join({complex, {{"nodeNumber", fU16, 110}, {"font", fU32, 112}, {"maxLength", fU16, 116},
                                                {"just", fU16, 118}, {"lineSpacing", fF64, 120}, {"lngthmult", fF64, 128},
                                                {"hghtmult", fF64, 136}}});
      l3[DgnBody_TextNode] = {join({node, {{"quat", fQuat, 144}, {"origin", fP3, 176}}}), 200, vNone};
      l2[DgnBody_TextNode] = {join({node, {{"rotation", fF64, 144}, {"origin", fP2, 152}}}), 168, vNone};
      std::vector<Field> cell = join({complex, {{"cellFlags", fU16, 110}, {"reserved1", fU32, 112}, {"reserved2", fU32, 116}}});
      // The gap between scale, which ends at 240, and reserved3 at 244 holds the two name lengths
      // that vCellNames reads and writes.
      l3[DgnBody_Cell] = {join({cell, {{"rotation", fRot33, 120}, {"origin", fP3, 192}, {"scale", fP3, 216},
                                       {"reserved3", fU32, 244}, {"reserved4", fU64, 248}}}), 256, vCellNames};
      l2[DgnBody_Cell] = {join({cell, {{"rotation", fRot22, 120}, {"origin", fP2, 152}, {"scale", fP2, 168},
                                       {"reserved3", fU32, 188}}}), 192, vCellNames};
      l3[DgnBody_SharedCell] = {{{"definitionId", fU64, 104}, {"rotation", fRot33, 112}, {"origin", fP3, 184},
                                 {"scale", fP3, 208}, {"reserved1", fU16, 234}, {"reserved2", fU32, 236}}, 240, vSharedName};
      l2[DgnBody_SharedCell] = {{{"definitionId", fU64, 104}, {"rotation", fRot22, 112}, {"origin", fP2, 144},
                                 {"scale", fP2, 160}, {"reserved1", fU16, 178}, {"reserved2", fU32, 180}}, 184, vSharedName};
      both(DgnBody_Surface, {join({complex, {{"surfType", fU8, 110}, {"boundElms", fU8, 111}, {"reserved", fU64, 112}}}), 120, vNone});
      both(DgnBody_BsplineCurve, {join({complex, {{"reserved", fU16, 110}, {"curveFlags", fU32, 112}, {"numPoles", fU16, 116},
                                                  {"numKnots", fU16, 118}}}), 120, vNone});
      both(DgnBody_BsplineSurface,
           {join({complex, {{"reserved", fU16, 110}, {"surfFlags", fU32, 112}, {"numPolesU", fU16, 116}, {"numPolesV", fU16, 118},
                            {"numKnotsU", fU16, 120}, {"numKnotsV", fU16, 122}, {"numRulesU", fU16, 124}, {"numRulesV", fU16, 126},
                            {"numBounds", fU32, 128}, {"reserved1", fU32, 132}, {"reserved2", fU64, 136}}}), 144, vNone});
      both(DgnBody_Cone, {{{"coneType", fU16, 104}, {"reserved1", fU16, 106}, {"reserved2", fU32, 108}, {"quat", fQuat, 112},
                           {"center1", fP3, 144}, {"radius1", fF64, 168}, {"center2", fP3, 176}, {"radius2", fF64, 200}}, 208, vNone});
      // The list jumps from 108 to 112 because the point count at 110 belongs to vDimPoints.
      std::vector<Field> dim = {{"styleIdLow", fU16, 104}, {"styleIdHigh", fU16, 106}, {"dimType", fU16, 108},
                                {"dimFlags", fU32, 112}, {"font", fU32, 116}, {"textHeight", fF64, 120},
                                {"textWidth", fF64, 128}, {"scale", fF64, 136}};
      l3[DgnBody_Dimension] = {join({dim, {{"quat", fQuat, 144}}}), 176, vDimPoints};
      l2[DgnBody_Dimension] = {join({dim, {{"rotation", fF64, 144}}}), 152, vDimPoints};
      // Starts at 108: the profile and point counts at 104 and 106 are derived by vMline.
      both(DgnBody_Multiline, {{{"mlineFlags", fU32, 108}, {"originCapAngle", fF64, 112}, {"endCapAngle", fF64, 120},
                                {"originCapStyle", fI32, 128}, {"originCapWeight", fU32, 132}, {"originCapColour", fU32, 136},
                                {"originCapFlags", fU32, 140}, {"endCapStyle", fI32, 144}, {"endCapWeight", fU32, 148},
                                {"endCapColour", fU32, 152}, {"endCapFlags", fU32, 156}, {"middleCapStyle", fI32, 160},
                                {"middleCapWeight", fU32, 164}, {"middleCapColour", fU32, 168}, {"middleCapFlags", fU32, 172}},
                               176, vMline});
      std::vector<Field> tag = {{"targetId", fU64, 104}, {"valueType", fU16, 112}, {"tagFlags", fU16, 114}, {"font", fU32, 116},
                                {"just", fU16, 120}, {"reserved1", fU16, 122}, {"reserved2", fU32, 124}, {"width", fF64, 128},
                                {"height", fF64, 136}};
      // The three lengths at 200, 202 and 204 lie between origin and reserved3; the 2-D form has
      // them at 168, 170 and 172.
      l3[DgnBody_Tag] = {join({tag, {{"quat", fQuat, 144}, {"origin", fP3, 176}, {"reserved3", fU16, 206}}}), 208, vTag};
      l2[DgnBody_Tag] = {join({tag, {{"rotation", fF64, 144}, {"origin", fP2, 152}, {"reserved3", fU16, 174}}}), 176, vTag};
      both(DgnBody_RasterHeader,
           {join({complex, {{"rasterFlags", fU16, 110}, {"width", fU32, 112}, {"height", fU32, 116}, {"format", fU32, 120},
                            {"reserved1", fU32, 124}, {"origin", fP3, 128}, {"pixelWidth", fF64, 152}, {"pixelHeight", fF64, 160},
                            {"foreground", fU32, 168}, {"background", fU32, 172}, {"reserved2", fU64, 176},
                            {"reserved3", fU64, 184}}}), 192, vNone});
      both(DgnBody_RasterComponent, {{{"componentIndex", fU32, 104}, {"reserved", fU64, 112}}, 120, vRaster});
      both(DgnBody_GraphicHeader, {join({complex, {{"reserved", fU16, 110}}}), 112, vNone});
      // This kind and the next ones belong to records without a display header, so their bodies
      // begin at 32 rather than 104.
      both(DgnBody_Boundary, {{{"boundNumber", fU16, 32}, {"reserved", fU32, 36}}, 40, vBoundary});
      both(DgnBody_Values, {{}, 32, vValues});
      // The byte count at 40 is not listed, and the data follows it directly at 42.
      both(DgnBody_ApplicationData, {{{"signature", fU16, 32}, {"reserved", fU16, 34}, {"dataId", fU16, 36},
                                      {"chunkIndex", fU16, 38}}, 42, vAppData});
      both(DgnBody_NonGraphicHeader, {{{"totalLength", fU32, 32}, {"numElems", fU16, 36}, {"reserved", fU16, 38}}, 40, vNone});
    }
  };
  static Table const table;
  return d3 ? &table.l3[kind] : &table.l2[kind];
}

ordered_json readField(MSElementCP el, Field const& f) {
  using dgnRecord::get;
  // Reads at the field's offset without testing the layout; decodeElement first makes sure that
  // the whole fixed part lies inside the body.
  switch (f.kind) {
    case fU8: return get<UInt8>(el, f.at);
    case fU16: return get<UInt16>(el, f.at);
    case fU32: return get<UInt32>(el, f.at);
    case fI32: return get<Int32>(el, f.at);
    case fU64: return get<UInt64>(el, f.at);
    case fF64: return num(get<double>(el, f.at));
    case fP2: return ordered_json::array({num(get<double>(el, f.at)), num(get<double>(el, f.at + 8))});
    case fP3: return point({get<double>(el, f.at), get<double>(el, f.at + 8), get<double>(el, f.at + 16)});
    default: {
      ordered_json a = ordered_json::array();
      // Quaternions and matrices become one flat list of doubles: 32 bytes give 4 numbers and 72
      // bytes give 9.
      for (size_t i = 0; i < fieldBytes(f.kind) / 8; i++) a.push_back(num(get<double>(el, f.at + 8 * i)));
      return a;
    }
  }
}

// Counterpart of readField. Integers are range-checked against the width of the stored field, so
// 70000 for a 16-bit field is refused rather than cut down.
void writeField(MSElementP el, Field const& f, json const& v) {
  using dgnRecord::put;
  switch (f.kind) {
    case fU8: put(el, f.at, getInt<UInt8>(v, f.name)); break;
    case fU16: put(el, f.at, getInt<UInt16>(v, f.name)); break;
    case fU32: put(el, f.at, getInt<UInt32>(v, f.name)); break;
    case fI32: put(el, f.at, getInt<Int32>(v, f.name)); break;
    case fU64: put(el, f.at, getInt<UInt64>(v, f.name)); break;
    case fF64: put(el, f.at, getNum(v, f.name)); break;
    case fP2:
    case fP3: {
      DPoint3d p = getPoint(v, f.name);
      // For a 2-D point this copies the first 16 bytes of p, its x and y. It relies on the
      // coordinates being three adjacent doubles.
      std::memcpy(el->buf + f.at, &p, fieldBytes(f.kind));
      break;
    }
    default: {
      size_t n = fieldBytes(f.kind) / 8;
      if (!v.is_array() || v.size() != n) throw Invalid(std::string(f.name) + " must hold " + std::to_string(n) + " numbers");
      for (size_t i = 0; i < n; i++) put(el, f.at + 8 * i, getNum(v[i], f.name));
    }
  }
}

// ---- variable parts ----------------------------------------------------------------------------

ordered_json readPoints(MSElementCP el, size_t at, size_t count, bool d3, size_t end) {
  size_t step = d3 ? 24 : 16;
  ordered_json a = ordered_json::array();
  // readVariable has already tested the total length; the bound here keeps the loop inside the
  // body for a caller that has not.
  for (size_t i = 0; i < count && at + (i + 1) * step <= end; i++) {
    size_t p = at + i * step;
    ordered_json pt = ordered_json::array({num(dgnRecord::get<double>(el, p)), num(dgnRecord::get<double>(el, p + 8))});
    if (d3) pt.push_back(num(dgnRecord::get<double>(el, p + 16)));
    a.push_back(pt);
  }
  return a;
}

// Appends bytes to the element being built; raises when it grows past the largest element.
struct Builder {
  // The element is owned by the caller, and its buffer must have room for MSELM_MAX_SIZE bytes.
  MSElementP el;
  // Offset of the next byte to be written, from the start of the element. Once the last part is
  // in, it is also the element's size in bytes.
  size_t at;
  void need(size_t n) {
    // Raised before anything is copied, so the buffer is not overrun however long the lists in the
    // JSON are.
    if (at + n > MSELM_MAX_SIZE) throw Invalid("the element exceeds the largest element size");
  }
  void bytes(void const* p, size_t n) {
    need(n);
    // An empty vector may give a null data pointer, which memcpy must not be handed even for zero
    // bytes.
    if (n) std::memcpy(el->buf + at, p, n);
    at += n;
  }
  void points(json const& a, bool d3, char const* what) {
    if (!a.is_array()) throw Invalid(std::string(what) + " must be a list of points");
    for (auto const& p : a) {
      DPoint3d v = getPoint(p, what);
      bytes(&v, d3 ? 24 : 16);
    }
  }
  void text(std::u16string const& s) { bytes(s.data(), s.size() * 2); }
};

// units counts UTF-16 units, not bytes. There is no bounds test here; the caller must have checked
// the length with fits.
std::u16string unitsAt(MSElementCP el, size_t at, size_t units) {
  std::u16string s(units, u'\0');
  if (units) std::memcpy(s.data(), el->buf + at, units * 2);
  return s;
}

// Gives a null value for a missing key, so callers can treat a missing and a null member alike.
// The static object keeps the returned reference valid.
json const& member(json const& obj, char const* key) {
  static json const empty;
  auto it = obj.find(key);
  return it == obj.end() ? empty : *it;
}

// Decodes the variable part into body; returns where it ends (or 0 when it does not fit).
size_t readVariable(MSElementCP el, Layout const& l, bool d3, size_t end, ordered_json& body) {
  using dgnRecord::get;
  size_t at = l.varStart;
  // Measured from varStart, so each case must pass the full length of its variable part, not that
  // of the next piece.
  auto fits = [&](size_t n) { return at + n <= end; };
  switch (l.var) {
    case vNone:
      return at;
    case vPoints:
    case vPoles: {
      bool p3 = d3 || l.var == vPoles;
      // The count is widened to size_t before it is multiplied by the point size. A count that
      // does not fit fails the whole element, unlike extendPoints in DgnGeometry.cpp, which uses
      // the points that are there.
      size_t n = get<UInt32>(el, 104);
      if (!fits(n * (p3 ? 24 : 16))) return 0;
      body["points"] = readPoints(el, at, n, p3, end);
      return at + n * (p3 ? 24 : 16);
    }
    case vDimPoints: {
      size_t n = get<UInt16>(el, 110);
      if (!fits(n * (d3 ? 24 : 16))) return 0;
      body["points"] = readPoints(el, at, n, d3, end);
      return at + n * (d3 ? 24 : 16);
    }
    case vBoundary: {
      size_t n = get<UInt16>(el, 34);
      if (!fits(n * 16)) return 0;
      body["points"] = readPoints(el, at, n, false, end);
      return at + n * 16;
    }
    case vText: {
      // The length is in bytes and must be even to hold whole UTF-16 units. The enter-data records
      // take three bytes each and follow the text directly: 10 bytes of text and 2 records need 16
      // bytes.
      size_t bytes = get<UInt16>(el, 110), edf = get<UInt16>(el, d3 ? 200 : 168);
      if (bytes % 2 || !fits(bytes + 3 * edf)) return 0;
      body["text"] = str(unitsAt(el, at, bytes / 2));
      // Left out when there are none, which writeVariable reads as a count of 0.
      if (edf) {
        ordered_json fields = ordered_json::array();
        for (size_t i = 0; i < edf; i++) {
          size_t p = at + bytes + 3 * i;
          fields.push_back({el->buf[p], el->buf[p + 1], el->buf[p + 2]});
        }
        body["enterDataFields"] = fields;
      }
      return at + bytes + 3 * edf;
    }
    case vCellNames: {
      // Both lengths count UTF-16 units, so they are doubled for byte offsets: with a name of 4
      // units the description starts 8 bytes in.
      size_t name = get<UInt16>(el, d3 ? 240 : 184), descr = get<UInt16>(el, d3 ? 242 : 186);
      if (!fits(2 * (name + descr))) return 0;
      body["name"] = str(unitsAt(el, at, name));
      body["description"] = str(unitsAt(el, at + 2 * name, descr));
      return at + 2 * (name + descr);
    }
    case vSharedName: {
      size_t name = get<UInt16>(el, d3 ? 232 : 176);
      if (!fits(2 * name)) return 0;
      body["name"] = str(unitsAt(el, at, name));
      return at + 2 * name;
    }
    case vMline: {
      // Profiles of 24 bytes come first, then the points. Two profiles and three 2-D points need
      // 48 + 48 = 96 bytes.
      size_t lines = get<UInt16>(el, 104), pts = get<UInt16>(el, 106), step = d3 ? 24 : 16;
      if (!fits(24 * lines + step * pts)) return 0;
      ordered_json profiles = ordered_json::array();
      for (size_t i = 0; i < lines; i++) {
        size_t p = at + 24 * i;
        profiles.push_back({{"offset", num(get<double>(el, p))}, {"style", get<Int32>(el, p + 8)},
                            {"weight", get<UInt32>(el, p + 12)}, {"colour", get<UInt32>(el, p + 16)},
                            {"flags", get<UInt32>(el, p + 20)}});
      }
      body["profiles"] = profiles;
      body["points"] = readPoints(el, at + 24 * lines, pts, d3, end);
      return at + 24 * lines + step * pts;
    }
    case vTag: {
      size_t lens = d3 ? 200 : 168;
      // The first two lengths count UTF-16 units but the third counts bytes. The value stays as
      // hex because its meaning depends on the value type, which this code does not interpret.
      size_t set = get<UInt16>(el, lens), tag = get<UInt16>(el, lens + 2), value = get<UInt16>(el, lens + 4);
      if (!fits(2 * (set + tag) + value)) return 0;
      body["setName"] = str(unitsAt(el, at, set));
      body["tagName"] = str(unitsAt(el, at + 2 * set, tag));
      body["value"] = toHex(el->buf + at + 2 * (set + tag), value);
      return at + 2 * (set + tag) + value;
    }
    case vRaster: {
      size_t n = get<UInt32>(el, 108);
      if (!fits(n)) return 0;
      body["data"] = toHex(el->buf + at, n);
      return at + n;
    }
    case vAppData: {
      size_t n = get<UInt16>(el, 40);
      if (!fits(n)) return 0;
      body["data"] = toHex(el->buf + at, n);
      return at + n;
    }
    case vValues: {
      ordered_json values = ordered_json::array();
      size_t p = at;
      // Takes whole doubles up to the body's end. From 20 bytes it reads two values and returns an
      // end 16 bytes in; decodeElement puts the other 4 into "tail".
      for (; p + 8 <= end; p += 8) values.push_back(num(get<double>(el, p)));
      body["values"] = values;
      return p;
    }
  }
  return 0;
}

// Writes the body's "points" and returns how many there were (at most `most`).
size_t pointsOf(Builder& b, json const& body, bool d3, size_t most) {
  // Missing points count as none, since a null value has size 0. The caller stores the result as
  // the count, so most has to match the width of that slot: 0xFFFF for two bytes.
  json const& pts = member(body, "points");
  if (pts.size() > most) throw Invalid("too many points");
  b.points(pts.is_null() ? json::array() : pts, d3, "points");
  return pts.size();
}

// Counterpart of readVariable: it appends the parts in the same order and then sets their counts
// in the fixed part, which elementFromJson has already cleared. A change to the order or size of a
// part has to be made in both functions.
void writeVariable(Builder& b, Layout const& l, bool d3, json const& body) {
  using dgnRecord::put;
  MSElementP el = b.el;
  // Copies as many bytes as the type of v has, so the UInt16 and UInt32 casts at the calls decide
  // how much is written. Dropping one would overwrite neighbouring fields.
  auto putHere = [&](size_t offset, auto v) { std::memcpy(el->buf + offset, &v, sizeof v); };
  switch (l.var) {
    case vNone:
      break;
    case vPoints:
    case vPoles:
      putHere(104, UInt32(pointsOf(b, body, d3 || l.var == vPoles, 0xFFFFFFFF)));
      break;
    case vDimPoints:
      putHere(110, UInt16(pointsOf(b, body, d3, 0xFFFF)));
      break;
    case vBoundary:
      putHere(34, UInt16(pointsOf(b, body, false, 0xFFFF)));
      break;
    case vText: {
      // The member is tested first because operator[] on a const json needs the key to exist.
      std::u16string s = member(body, "text").is_null() ? std::u16string() : getStr(body["text"], "text");
      // The stored length is in bytes, so the longest text is 32767 units (65534 bytes); one more
      // unit would give 65536 and wrap to 0.
      if (s.size() * 2 > 0xFFFF) throw Invalid("text too long");
      b.text(s);
      putHere(110, UInt16(s.size() * 2));
      json const& fields = member(body, "enterDataFields");
      size_t n = fields.is_array() ? fields.size() : 0;
      if (n > 0xFFFF) throw Invalid("too many enter-data fields");
      for (size_t i = 0; i < n; i++) {
        if (!fields[i].is_array() || fields[i].size() != 3) throw Invalid("an enter-data field must be [start, length, justification]");
        // Each part of the record is one byte, so getInt refuses values above 255.
        UInt8 rec[3] = {getInt<UInt8>(fields[i][0], "start"), getInt<UInt8>(fields[i][1], "length"),
                        getInt<UInt8>(fields[i][2], "justification")};
        b.bytes(rec, 3);
      }
      putHere(d3 ? 200 : 168, UInt16(n));
      break;
    }
    case vCellNames: {
      std::u16string name = member(body, "name").is_null() ? u"" : getStr(body["name"], "name");
      std::u16string descr = member(body, "description").is_null() ? u"" : getStr(body["description"], "description");
      // Unlike text, these lengths are stored in units, so the limit applies to the unit count
      // itself.
      if (name.size() > 0xFFFF || descr.size() > 0xFFFF) throw Invalid("cell name too long");
      b.text(name), b.text(descr);
      putHere(d3 ? 240 : 184, UInt16(name.size()));
      putHere(d3 ? 242 : 186, UInt16(descr.size()));
      break;
    }
    case vSharedName: {
      std::u16string name = member(body, "name").is_null() ? u"" : getStr(body["name"], "name");
      if (name.size() > 0xFFFF) throw Invalid("shared cell name too long");
      b.text(name);
      putHere(d3 ? 232 : 176, UInt16(name.size()));
      break;
    }
    case vMline: {
      json const& profiles = member(body, "profiles");
      json const& pts = member(body, "points");
      if (profiles.size() > 0xFFFF || pts.size() > 0xFFFF) throw Invalid("multi-line too large");
      for (auto const& p : profiles) {
        // The offset is required, because getNum refuses the null that member gives for a missing
        // key. The other four values default to 0.
        MSMlineProfile rec{getNum(member(p, "offset"), "offset"),
                           {field<Int32>(p, "style", 0), field<UInt32>(p, "weight", 0), field<UInt32>(p, "colour", 0),
                            field<UInt32>(p, "flags", 0)}};
        // The structure is written as it lies in memory, so its size must remain the 24 bytes that
        // readVariable steps by.
        b.bytes(&rec, sizeof rec);
      }
      b.points(pts.is_null() ? json::array() : pts, d3, "points");
      putHere(104, UInt16(profiles.size()));
      putHere(106, UInt16(pts.size()));
      break;
    }
    case vTag: {
      // Both names are required: getStr refuses the null that stands for a missing member. The
      // value may be left out and then has length 0.
      std::u16string set = getStr(member(body, "setName"), "setName"), tag = getStr(member(body, "tagName"), "tagName");
      std::vector<uint8_t> value = member(body, "value").is_null() ? std::vector<uint8_t>() : fromHex(body["value"], "value");
      if (set.size() > 0xFFFF || tag.size() > 0xFFFF || value.size() > 0xFFFF) throw Invalid("tag too large");
      b.text(set), b.text(tag), b.bytes(value.data(), value.size());
      size_t lens = d3 ? 200 : 168;
      putHere(lens, UInt16(set.size()));
      putHere(lens + 2, UInt16(tag.size()));
      putHere(lens + 4, UInt16(value.size()));
      break;
    }
    case vRaster:
    case vAppData: {
      std::vector<uint8_t> data = member(body, "data").is_null() ? std::vector<uint8_t>() : fromHex(body["data"], "data");
      // Only application data has a two-byte count. Raster data has four bytes for it and is
      // limited by the size of the element instead.
      if (l.var == vAppData && data.size() > 0xFFFF) throw Invalid("application data chunk too large");
      b.bytes(data.data(), data.size());
      if (l.var == vRaster)
        putHere(108, UInt32(data.size()));
      else
        putHere(40, UInt16(data.size()));
      break;
    }
    case vValues: {
      json const& values = member(body, "values");
      // A missing list is null, and iterating over null does nothing. No count is stored; on
      // reading, the end of the body ends the list.
      for (auto const& v : values) {
        double d = getNum(v, "values");
        b.bytes(&d, 8);
      }
      break;
    }
  }
}

// ---- elements -------------------------------------------------------------------------------------

ordered_json decodeElement(MSElementCP el, UInt32 filePos) {
  ordered_json j;
  MSElementHeader const& h = el->ehdr;
  DgnElementTypeInfo const* info = dgnElementType_getInfo(h.type);
  // "pos" and "typeName" are for the reader of the JSON; elementFromJson does not use them.
  j["pos"] = filePos;
  j["type"] = h.type;
  j["typeName"] = str(std::u16string_view(info->name));
  j["flags"] = h.flags;
  j["level"] = h.level;
  j["id"] = h.elementId;
  j["modified"] = num(h.lastModified);
  bool graphic = el->IsGraphic();
  if (graphic) {
    MSDisplayHeader const& d = el->hdr.dhdr;
    j["display"] = {{"group", d.graphicGroup}, {"priority", d.priority}, {"props", d.props}, {"reserved", d.reserved},
                    {"style", d.style}, {"weight", d.weight}, {"colour", d.colour},
                    {"range", {point(d.range.low), point(d.range.high)}}};
  }
  bool d3 = el->Is3d();
  // The layout depends on both the record's own flag and what its type normally is. A non-graphic
  // record of a graphic type is sent to the opaque layout; the reverse case is caught by the test
  // of varStart against the start of the body.
  Layout const& l = *layoutOf(graphic ? info->body : (info->graphic ? DgnBody_Opaque : info->body), d3);
  size_t bodyStart = dgnRecord::bodyOffset(el), end = dgnRecord::bodyEnd(el);
  // A non-graphic record of a graphic type (or the reverse) keeps its body opaque.
  bool usable = l.varStart >= bodyStart && l.varStart <= end;
  ordered_json body = ordered_json::object();
  size_t varEnd = bodyStart;
  if (usable) {
    // usable guarantees that the fixed part ends inside the body, and the listed fields lie below
    // varStart.
    for (Field const& f : l.fields) body[f.name] = readField(el, f);
    varEnd = readVariable(el, l, d3, end, body);
    // elementToJson catches this and writes the raw form.
    if (varEnd == 0) throw Invalid("variable part does not fit");
  }
  // Keeps the bytes the layout does not account for, so that nothing of the body is lost. For an
  // opaque body varEnd is still bodyStart, and "tail" holds the whole of it.
  if (varEnd < end) body["tail"] = toHex(el->buf + varEnd, end - varEnd);
  if (!body.empty()) j["body"] = body;
  if (h.attrOffset != 0) {
    ordered_json linkages = ordered_json::array();
    dgnLinkage::walk(el, [&](size_t at, size_t size) {
      ordered_json k = {{"info", dgnRecord::get<UInt16>(el, at)}, {"id", dgnRecord::get<UInt16>(el, at + 2)}};
      // size includes the four bytes of info and id, so a linkage of 12 bytes yields 8 bytes of
      // data.
      if (size > 4) k["data"] = toHex(el->buf + at + 4, size - 4);
      linkages.push_back(k);
      return true;
    });
    j["linkages"] = linkages;
  }
  return j;
}

}  // namespace

namespace dgnJson {

// Builds the element front to back: header, display data, fixed part, variable part, tail,
// linkages. The range and the final check come last because they need the finished size. On
// failure out may hold a half-built element and must not be used.
int elementFromJson(json const& j, bool is3d, MSElementP out, std::string* why) {
  try {
    if (!j.is_object()) throw Invalid("an element must be an object");
    // The raw form is taken as it is; other members beside it are not read.
    if (j.contains("raw")) {
      std::vector<uint8_t> raw = fromHex(j["raw"], "raw");
      WString reason;
      // check comes first, so the size is read only from a record that has passed it. The size
      // must equal the byte count exactly, so surplus bytes after the record are refused as well.
      if (dgnRecord::check(raw.data(), raw.size(), &reason) != DGN_SUCCESS || dgnRecord::sizeBytes(reinterpret_cast<MSElementCP>(raw.data())) != raw.size())
        throw Invalid("raw element: " + (reason.empty() ? std::string("its size does not match its bytes") : rt::toUtf8(reason.str())));
      std::memcpy(out, raw.data(), raw.size());
      return DGN_SUCCESS;
    }
    int type = field<UInt16>(j, "type", 0);
    if (type == 0) throw Invalid("an element needs a type");
    DgnElementTypeInfo const* info = dgnElementType_getInfo(type);
    // Clears the longer, graphic header whatever the type, as the flags that decide are not known
    // yet. out may still hold an earlier element, since import passes the same buffer for each
    // one.
    std::memset(out, 0, MSELM_GRAPHIC_HEADER_SIZE);
    MSElementHeader& h = out->ehdr;
    h.type = UInt16(type);
    // The type supplies flags for hand-written JSON. Flags that are given replace these
    // altogether, and the code below goes by the result.
    UInt16 defaultFlags = info->graphic ? MSELM_FLAG_GRAPHIC : 0;
    if (info->complexHeader) defaultFlags |= MSELM_FLAG_COMPLEX_HEADER;
    h.flags = field<UInt16>(j, "flags", defaultFlags);
    h.level = field<UInt32>(j, "level", 64);
    h.elementId = field<UInt64>(j, "id", 0);
    h.lastModified = field<double>(j, "modified", 0.0);
    bool graphic = (h.flags & MSELM_FLAG_GRAPHIC) != 0;
    json const& disp = member(j, "display");
    if (graphic) {
      MSDisplayHeader& d = out->hdr.dhdr;
      d.graphicGroup = field<UInt32>(disp, "group", 0);
      d.priority = field<Int32>(disp, "priority", 0);
      // The model's dimension is only the default here. Explicit props win, and the next steps
      // take the dimension of the layout from the stored props.
      d.props = field<UInt16>(disp, "props", is3d ? MSELM_PROP_3D : 0);
      d.reserved = field<UInt16>(disp, "reserved", 0);
      d.style = field<Int32>(disp, "style", 0);
      d.weight = field<UInt32>(disp, "weight", 0);
      d.colour = field<UInt32>(disp, "colour", 0);
    }
    bool d3 = graphic && (out->hdr.dhdr.props & MSELM_PROP_3D);
    // The same choice as in decodeElement; if the two differed, an element would be written with
    // another layout than it was read with.
    Layout const& l = *layoutOf(graphic ? info->body : (info->graphic ? DgnBody_Opaque : info->body), d3);
    size_t bodyStart = graphic ? MSELM_GRAPHIC_HEADER_SIZE : MSELM_ELEMENT_HEADER_SIZE;
    json const& body = member(j, "body");
    if (!body.is_null() && !body.is_object()) throw Invalid("body must be an object");
    // A member the type's layout does not read would be dropped without a word: refused. An
    // opaque body (an unknown type such as 255) holds only its bytes ("tail").
    if (body.is_object() && (l.varStart < bodyStart || l.var == vNone))
      for (auto const& [name, value] : body.items()) {
        bool known = name == "tail";
        // For an opaque body the fields are not consulted, so just "tail" passes.
        if (l.varStart >= bodyStart)
          for (Field const& f : l.fields) known = known || name == f.name;
        if (!known)
          throw Invalid("body." + name + ": element type " + std::to_string(type) +
                        (l.varStart < bodyStart ? " has an opaque body: only \"tail\" may give its bytes" : " has no such member"));
      }
    // Starts right after the header. With an opaque layout it stays there, and "tail" supplies the
    // body from its first byte.
    Builder b{out, bodyStart};
    if (l.varStart >= bodyStart) {
      // Clears the fixed part, which the header clearing above may not reach. The size set below
      // is the largest possible and holds only while the body is being built.
      std::memset(out->buf + bodyStart, 0, l.varStart - bodyStart);
      b.at = l.varStart;
      // Counts are written by the variable part; fields the JSON leaves out stay 0.
      h.sizeWords = UInt32(MSELM_MAX_SIZE / 2);
      for (Field const& f : l.fields)
        if (body.contains(f.name)) writeField(out, f, body[f.name]);
      writeVariable(b, l, d3, body);
    }
    if (body.contains("tail")) {
      std::vector<uint8_t> tail = fromHex(body["tail"], "tail");
      b.bytes(tail.data(), tail.size());
    }
    // Sizes are stored in 16-bit words. A 2-D text of 4 bytes with one enter-data record ends at
    // 170 + 4 + 3 = 177 and is padded to 178.
    if (b.at % 2) {
      // Hand-written bodies are padded to whole words; a written tail must already fill them.
      if (body.contains("tail")) throw Invalid("the element body has an odd number of bytes");
      b.bytes("", 1);
    }
    // Replaces the provisional size, now that the tail and any padding are in. The linkages take
    // their starting point from this value.
    h.sizeWords = UInt32(b.at / 2);
    if (j.contains("linkages")) {
      json const& linkages = j["linkages"];
      if (!linkages.is_array()) throw Invalid("linkages must be a list");
      // Linkages begin where the body ends, and the offset is counted in words like the size.
      // Being nonzero, it makes decodeElement look for linkages.
      h.attrOffset = h.sizeWords;
      for (auto const& k : linkages) {
        UInt16 hdr[2] = {field<UInt16>(k, "info", 0), field<UInt16>(k, "id", 0)};
        std::vector<uint8_t> data = member(k, "data").is_null() ? std::vector<uint8_t>() : fromHex(k["data"], "linkage data");
        // A linkage without "info" is given a user-data header. The word count covers the four
        // header bytes and rounds up: 3 data bytes give (3 + 5) / 2 = 4 words, which is 4 + 3 + 1
        // byte of padding.
        if (!k.contains("info")) {
          LinkageHeader lh{LINKAGE_USER_DATA, hdr[1]};
          mdlLinkage_setWords(&lh, int((data.size() + 5) / 2));
          hdr[0] = lh.info;
        }
        b.bytes(hdr, 4);
        b.bytes(data.data(), data.size());
        // Each linkage is padded by itself, so that the next one starts on a whole word.
        if (b.at % 2) b.bytes("", 1);
      }
      h.sizeWords = UInt32(b.at / 2);
    }
    if (graphic) {
      // A range given in the JSON is kept even if it differs from the computed one, which the byte
      // comparison in elementToJson depends on. computeRange needs the finished size, because it
      // reads up to the end of the body; when it returns false the cleared range stays.
      if (disp.contains("range")) {
        json const& r = disp["range"];
        if (!r.is_array() || r.size() != 2) throw Invalid("range must be [low, high]");
        out->hdr.dhdr.range = {getPoint(r[0], "range"), getPoint(r[1], "range")};
      } else {
        DRange3d r;
        if (dgnGeom::computeRange(out, &r)) out->hdr.dhdr.range = r;
      }
    }
    // The finished record has to pass the same check as raw bytes, whatever mix of flags, props
    // and tail the JSON gave.
    WString reason;
    if (dgnRecord::check(out, MSELM_MAX_SIZE, &reason) != DGN_SUCCESS) throw Invalid(rt::toUtf8(reason.str()));
    return DGN_SUCCESS;
  } catch (Invalid const& e) {
    if (why) *why = e.what();
  } catch (json::exception const& e) {
    if (why) *why = e.what();
  }
  return DGN_BAD_ELEMENT;
}

// Tries the readable form first and proves it by building the element again from it. Any refusal
// or difference ends in the raw form, so exporting keeps the exact bytes even of elements the
// layouts do not describe well.
ordered_json elementToJson(MSElementCP el, UInt32 filePos) {
  size_t size = dgnRecord::sizeBytes(el);
  try {
    ordered_json j = decodeElement(el, filePos);
    // Only a decoded form that gives back the same bytes is kept.
    static thread_local MSElement check;
    std::string why;
    // Goes through the dumped text rather than j itself, so that the printing and parsing of
    // numbers are tested too. Sizes are compared before the bytes, which keeps memcmp within what
    // was built.
    if (elementFromJson(json::parse(j.dump()), el->Is3d(), &check, &why) == DGN_SUCCESS &&
        dgnRecord::sizeBytes(&check) == size && std::memcmp(&check, el, size) == 0)
      return j;
  } catch (Invalid const&) {
  }
  // "type" is repeated here although the bytes contain it, because import looks at the type of a
  // model's first element before decoding it.
  return ordered_json{{"pos", filePos}, {"type", el->ehdr.type}, {"raw", toHex(el->buf, size)}};
}

}  // namespace dgnJson

// ---- the file -------------------------------------------------------------------------------------
// Tables, properties, item types and models are written and read from their descriptions in
// DgnRecords.h; import refuses a member of the wrong type or outside its allowed values and
// names its JSON path.

namespace {

using dgnRecords::Allowed;

ordered_json rotation(RotMatrix const& m) {
  ordered_json a = ordered_json::array();
  for (auto const& row : m.form3d) a.push_back({num(row[0]), num(row[1]), num(row[2])});
  return a;
}

// Null gives the identity; anything else must be complete. Rows are read in the order in which
// rotation writes them.
RotMatrix getRotation(json const& j, std::string const& path) {
  RotMatrix m;
  dgnGeom::identity(&m);
  if (j.is_null()) return m;
  if (!j.is_array() || j.size() != 3) throw Invalid(path + " must be three rows of three numbers");
  for (int r = 0; r < 3; r++) {
    if (!j[r].is_array() || j[r].size() != 3) throw Invalid(path + " must be three rows of three numbers");
    for (int c = 0; c < 3; c++) m.form3d[r][c] = getNum(j[r][c], path.c_str());
  }
  return m;
}

// These two wrappers are for JsonWriter, whose own members num and point hide the free functions
// of those names.
ordered_json jsonNumber(double v) { return num(v); }
ordered_json jsonPoint(DPoint3d const& p) { return point(p); }

std::string colourText(RgbColorDef const& c) {
  // Exactly enough for the hash sign, six digits and the closing zero. Red 255, green 128, blue 0
  // gives #ff8000.
  char hex[8];
  std::snprintf(hex, sizeof hex, "#%02x%02x%02x", c.red, c.green, c.blue);
  return hex;
}

// "#rrggbb" exactly.
bool parseColour(json const& j, RgbColorDef* out) {
  if (!j.is_string()) return false;
  std::string const& s = j.get_ref<std::string const&>();
  if (s.size() != 7 || s[0] != '#') return false;
  unsigned v[3];
  for (int i = 0; i < 3; i++) {
    v[i] = 0;
    // Takes the digit pairs at 1, 3 and 5. For "80" v becomes 8 and then 8 * 16 + 0 = 128. out is
    // set only after the three pairs have been read, so a bad colour leaves it alone.
    for (char c : s.substr(size_t(1 + 2 * i), 2)) {
      int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
      if (d < 0) return false;
      v[i] = v[i] * 16 + unsigned(d);
    }
  }
  *out = {UInt8(v[0]), UInt8(v[1]), UInt8(v[2])};
  return true;
}

// Writes the described fields as members of the current object.
struct JsonWriter {
  // The object now being filled. list and group point it at a local object while they visit nested
  // fields, and must put it back before they store the result in the outer one.
  ordered_json* cur;
  template <class S, class M>
  void num(char const* name, M& m, Allowed = {}) {
    // The writer has no use for S or the allowed values; they are parameters because JsonReader is
    // driven by the same field descriptions.
    if constexpr (std::is_floating_point_v<M>)
      (*cur)[name] = jsonNumber(m);
    else
      (*cur)[name] = m;
  }
  void text(char const* name, WString& s) { (*cur)[name] = str(s); }
  void blob(char const* name, std::vector<uint8_t>& b) { (*cur)[name] = toHex(b.data(), b.size()); }
  void point(char const* name, DPoint3d& p) { (*cur)[name] = jsonPoint(p); }
  void rot(char const* name, RotMatrix& m) { (*cur)[name] = rotation(m); }
  void colours(char const* name, std::array<RgbColorDef, 256>& c) {
    ordered_json a = ordered_json::array();
    for (auto const& rgb : c) a.push_back(colourText(rgb));
    (*cur)[name] = a;
  }
  template <class R>
  void list(char const* name, std::vector<R>& items) {
    ordered_json a = ordered_json::array();
    ordered_json* outer = cur;
    for (R& item : items) {
      ordered_json o = ordered_json::object();
      cur = &o;
      dgnRecords::visit(*this, item);
      a.push_back(std::move(o));
    }
    cur = outer;
    // An empty name means that the list is the current value itself. Tables that are lists use
    // this, and the array then replaces the one dump prepared.
    if (*name)
      (*cur)[name] = std::move(a);
    else
      *cur = std::move(a);
  }
  template <class F>
  void group(char const* name, F&& fields) {
    ordered_json o = ordered_json::object();
    ordered_json* outer = cur;
    cur = &o;
    fields();
    cur = outer;
    (*cur)[name] = std::move(o);
  }
};

// Reads the described fields from the members of the current object; a member left out keeps
// the field's default.
struct JsonReader {
  json const* cur;
  // Where cur lies in the document, for error messages. It has to be changed and restored together
  // with cur.
  std::string path;
  // With path "models[1]" the name "id" gives "models[1].id"; at the top level the name stands
  // alone.
  std::string at(char const* name) const { return path.empty() ? name : path + "." + name; }
  json const* find(char const* name) const {
    auto it = cur->find(name);
    return it == cur->end() ? nullptr : &*it;
  }
  template <class S, class M>
  void num(char const* name, M& m, Allowed allowed = {}) {
    json const* j = find(name);
    if (!j) return;
    std::string where = at(name);
    if constexpr (std::is_same_v<M, bool>) {
      if (!j->is_boolean()) throw Invalid(where + " must be true or false");
      m = j->get<bool>();
    } else if constexpr (std::is_floating_point_v<M>) {
      m = M(getNum(*j, where.c_str()));
    } else {
      // Read first as S, whose limits apply, then tested against the allowed values and only then
      // converted to the field's own type. Converting earlier could fold a bad number into an
      // allowed one.
      S v = getInt<S>(*j, where.c_str());
      if (!allowed.accepts(int64_t(v))) throw Invalid(where + " is out of range");
      m = M(v);
    }
  }
  void text(char const* name, WString& s) {
    if (json const* j = find(name)) s = WString(std::u16string_view(getStr(*j, at(name).c_str())));
  }
  void blob(char const* name, std::vector<uint8_t>& b) {
    if (json const* j = find(name)) b = fromHex(*j, at(name).c_str());
  }
  void point(char const* name, DPoint3d& p) {
    if (json const* j = find(name)) p = getPoint(*j, at(name).c_str());
  }
  void rot(char const* name, RotMatrix& m) {
    if (json const* j = find(name)) m = getRotation(*j, at(name));
  }
  void colours(char const* name, std::array<RgbColorDef, 256>& c) {
    json const* j = find(name);
    if (!j) return;
    // The table is complete or refused; a shorter list does not leave the remaining colours at
    // their defaults.
    if (!j->is_array() || j->size() != 256) throw Invalid(at(name) + " must hold 256 colours");
    for (size_t i = 0; i < 256; i++)
      if (!parseColour((*j)[i], &c[i])) throw Invalid(at(name) + "[" + std::to_string(i) + "] must be written #rrggbb");
  }
  template <class R>
  void list(char const* name, std::vector<R>& items) {
    // Matches JsonWriter::list: with an empty name the current value is the list, and path already
    // names it.
    json const* j = *name ? find(name) : cur;
    if (!j) return;
    std::string where = *name ? at(name) : path;
    if (!j->is_array()) throw Invalid(where + " must be a list");
    json const* outer = cur;
    std::string outerPath = path;
    // The JSON list replaces what was there; it is not merged with it.
    items.clear();
    for (size_t i = 0; i < j->size(); i++) {
      // Set for each item so that an error inside it is reported as, say, "fonts[2].name".
      path = where + "[" + std::to_string(i) + "]";
      if (!(*j)[i].is_object()) throw Invalid(path + " must be an object");
      cur = &(*j)[i];
      R item{};
      dgnRecords::visit(*this, item);
      items.push_back(std::move(item));
    }
    // Not reached when a field throws, which does no harm: import then gives up the whole document
    // together with its readers.
    cur = outer;
    path = outerPath;
  }
  template <class F>
  void group(char const* name, F&& fields) {
    json const* j = find(name);
    if (!j) return;
    enter(*j, at(name), fields);
  }
  // Reads fields() from the object j at path.
  template <class F>
  void enter(json const& j, std::string const& where, F&& fields) {
    // Also called directly by import for tables that are objects and for models, so the test and
    // the switch of cur and path are in one place.
    if (!j.is_object()) throw Invalid(where + " must be an object");
    json const* outer = cur;
    std::string outerPath = path;
    cur = &j, path = where;
    fields();
    cur = outer, path = outerPath;
  }
};

// The tables in the order of the JSON form.
constexpr dgnRecords::TableKind kJsonOrder[] = {
    dgnRecords::TABLE_PROPERTIES, dgnRecords::TABLE_LEVELS,     dgnRecords::TABLE_COLORS,
    dgnRecords::TABLE_FONTS,      dgnRecords::TABLE_LINESTYLES, dgnRecords::TABLE_TEXTSTYLES,
    dgnRecords::TABLE_DIMSTYLES,  dgnRecords::TABLE_TAGSETS,    dgnRecords::TABLE_REFERENCES,
    dgnRecords::TABLE_ITEMTYPES,  dgnRecords::TABLE_ELEMENTTEMPLATES,
};

dgnRecords::Table const& tableOf(dgnRecords::TableKind kind) {
  for (auto const& t : dgnRecords::kTables)
    if (t.kind == kind) return t;
  return dgnRecords::kTables[0];
}

// The members of the document besides the tables (as dump writes them).
constexpr char const* kTopMembers[] = {"format",       "version",        "fileName", "nextElementId",
                                       "defaultModel", "originalFormat", "models"};

std::string modelText(WString const& name) { return "model \"" + rt::toUtf8(name.str()) + "\""; }

}  // namespace

namespace dgnJson {

ordered_json dump(DgnFile const& file) {
  ordered_json doc;
  doc["format"] = "dgnhost design file";
  doc["version"] = 1;
  doc["fileName"] = str(WString(file.GetFileName()));
  doc["nextElementId"] = file.GetNextElementId();
  doc["defaultModel"] = file.GetDefaultModelId();
  // Only a converted file says where it came from.
  if (file.GetOriginalFormat() != DGNFILE_ORIGINAL_V8) doc["originalFormat"] = file.GetOriginalFormat();

  // The field descriptions take mutable references because reading uses them too. JsonWriter does
  // not change what it visits, which is what makes the const_cast acceptable.
  dgnRecords::FileTables tables{const_cast<DgnFileTables&>(file.Tables()), dgnRecords::levelsOf(file.GetLevelCache()),
                                dgnRecords::templatesOf(file.Tables().elementTemplates)};
  for (dgnRecords::TableKind kind : kJsonOrder) {
    // Element templates appear only in a file that has some, as their stream does.
    if (kind == dgnRecords::TABLE_ELEMENTTEMPLATES && tables.templates.empty()) continue;
    ordered_json member = dgnRecords::isList(kind) ? ordered_json::array() : ordered_json::object();
    // The writer starts on the table's own value: fields of an object table become its members,
    // and a list table replaces the value through the unnamed list.
    JsonWriter w{&member};
    dgnRecords::visitTable(w, kind, tables);
    doc[tableOf(kind).json] = std::move(member);
  }

  ordered_json models = ordered_json::array();
  for (size_t i = 0; i < file.GetModelCount(); i++) {
    DgnModel const& m = *file.GetModelByIndex(i);
    ordered_json model = ordered_json::object();
    JsonWriter w{&model};
    dgnRecords::ModelFields fields = dgnRecords::fieldsOf(m);
    dgnRecords::visit(w, fields);
    ordered_json elements = ordered_json::array();
    // Elements are written in record order, with the index as "pos". import relies on the order of
    // the list and ignores "pos".
    for (UInt32 p = 0; p < m.GetEof(); p++) elements.push_back(elementToJson(m.PeekElement(p), p));
    model["elements"] = std::move(elements);
    models.push_back(std::move(model));
  }
  doc["models"] = models;
  return doc;
}

// Returns the finished file or null; a file that was only partly filled is destroyed on the way
// out. Both status and message may be null. Levels are in place before the models, because
// elements refer to them, and the default model is set after the models exist.
std::unique_ptr<DgnFile> import(json const& doc, WCharCP fileName, int* status, std::string* message) {
  auto failWith = [&](int code, std::string const& why) -> std::unique_ptr<DgnFile> {
    if (status) *status = code;
    if (message) *message = why;
    return nullptr;
  };
  try {
    if (!doc.is_object()) throw Invalid("the document must be a JSON object");
    // Tested before the member names, so that a document from a newer version is reported as such
    // and not as having an unknown member.
    if (field<int>(doc, "version", 1) > 1) return failWith(DGN_FILE_VERSION, "the JSON was written by a newer version");
    // What dump writes and nothing else: a misspelt or foreign member would be ignored unseen.
    for (auto const& [name, value] : doc.items()) {
      bool known = false;
      for (char const* top : kTopMembers) known = known || name == top;
      for (auto const& table : dgnRecords::kTables) known = known || name == table.json;
      if (!known) throw Invalid(name + ": not a member of a design file");
    }
    auto file = std::make_unique<DgnFile>(fileName);
    file->ResetColorTable();

    // Levels and templates are collected in temporary lists here and handed to the file by
    // applyLevels and applyTemplates below; the other tables are reached through the file's own
    // tables.
    dgnRecords::FileTables tables{file->Tables(), {}, {}};
    JsonReader reader{&doc, ""};
    // Follows the order of kTables, not that of the document, so the order of members in the JSON
    // makes no difference.
    for (auto const& table : dgnRecords::kTables) {
      json const* member = reader.find(table.json);
      if (!member) continue;
      if (dgnRecords::isList(table.kind)) {
        // A list table needs a reader placed on the array itself, since its unnamed list reads the
        // current value. enter would refuse an array.
        JsonReader r{member, table.json};
        dgnRecords::visitTable(r, table.kind, tables);
      } else {
        reader.enter(*member, table.json, [&] { dgnRecords::visitTable(reader, table.kind, tables); });
      }
      dgnRecords::Refused why;
      if (table.kind == dgnRecords::TABLE_LEVELS && !dgnRecords::applyLevels(tables.levels, file->GetLevelCache(), &why))
        throw Invalid(why.path + ": " + why.reason);
      if (table.kind == dgnRecords::TABLE_ELEMENTTEMPLATES &&
          !dgnRecords::applyTemplates(tables.templates, file->Tables().elementTemplates, &why))
        throw Invalid(why.path + ": " + why.reason);
    }

    json const& models = member(doc, "models");
    if (!models.is_array() || models.empty()) throw Invalid("a design file needs at least one model");
    MSElement el;
    ElementId highestId = 0;   // of the elements the file holds, control elements made here too
    for (size_t mi = 0; mi < models.size(); mi++) {
      json const& m = models[mi];
      std::string path = "models[" + std::to_string(mi) + "]";
      dgnRecords::ModelFields fields;
      // A default for models without an id: the number of models added so far. An id in the JSON
      // replaces it.
      fields.id = ModelId(file->GetModelCount());
      reader.enter(m, path, [&] { dgnRecords::visit(reader, fields); });
      dgnRecords::Refused why;
      DgnModel* model = dgnRecords::addModel(*file, fields, &why);
      if (!model) throw Invalid(path + ": " + why.reason);

      json const& elements = member(m, "elements");
      if (!elements.is_null() && !elements.is_array()) throw Invalid(path + ".elements must be a list");
      // A document may bring its own control element as the first of the list. The model's own is
      // then cleared to avoid having two; otherwise it stays and its id is counted in highestId.
      bool withControl = !elements.is_null() && !elements.empty() && field<UInt16>(elements[0], "type", 0) == MSELM_TYPE_DesignSettings;
      if (withControl) model->ClearElements();
      else highestId = std::max(highestId, model->PeekElement(0)->ehdr.elementId);
      size_t index = 0;
      for (auto const& e : elements) {
        std::string why;
        std::string const at = path + ".elements[" + std::to_string(index) + "]";
        std::string const label = " (" + modelText(fields.name) + ", element " + std::to_string(index) + ")";
        std::string const where = at + label;
        if (dgnJson::elementFromJson(e, fields.is3d, &el, &why) != DGN_SUCCESS) {
          // A reason that names a member ("body.start: ...") extends the element's path.
          size_t colon = why.find(": ");
          // For example "body.foo: element type 3 has no such member" becomes
          // models[0].elements[2].body.foo, then the model name and element number in brackets,
          // then the rest of the reason.
          if (colon != std::string::npos && why.compare(0, 5, "body.") == 0)
            throw Invalid(at + "." + why.substr(0, colon) + label + why.substr(colon));
          throw Invalid(where + ": " + why);
        }
        // Graphic elements only: non-graphic records (application elements among them) use the
        // field for other things.
        if ((el.ehdr.flags & MSELM_FLAG_GRAPHIC) && el.ehdr.level != LEVEL_NULL_ID &&
            !file->GetLevelCache().FindById(el.ehdr.level))
          throw Invalid(at + ".level" + label + ": level " + std::to_string(el.ehdr.level) + " is not defined in the file");
        // Id 0 asks for a new one, which must be assigned before the record is appended.
        if (el.ehdr.elementId == 0) el.ehdr.elementId = file->AllocateElementId();
        if (model->AppendRecordAsIs(&el) != DGN_SUCCESS) throw Invalid(where + ": not a valid element here");
        // Sets the lowest value that the id counter may return to: with 40 as the highest id, a
        // recorded nextElementId of 35 becomes 41.
        highestId = std::max(highestId, el.ehdr.elementId);
        index++;
      }
    }
    if (doc.contains("defaultModel") && file->SetDefaultModelId(field<Int32>(doc, "defaultModel", 0)) != DGN_SUCCESS)
      throw Invalid("defaultModel: the default model does not exist");
    // Without the member, the first model in the document becomes the default; at least one is
    // certain to exist by now.
    if (!doc.contains("defaultModel")) file->SetDefaultModelId(file->GetModelByIndex(0)->GetModelId());
    if (doc.contains("originalFormat")) {
      const int original = field<Int32>(doc, "originalFormat", DGNFILE_ORIGINAL_V8);
      if (original != DGNFILE_ORIGINAL_V7 && original != DGNFILE_ORIGINAL_V8 && original != DGNFILE_ORIGINAL_Dwg)
        throw Invalid("originalFormat: " + std::to_string(original) + " is not 1 (v7), 2 (v8) or 3 (DWG/DXF)");
      file->SetOriginalFormat(original);
    }
    // Runs on the complete file, after the models, the default model and the original format have
    // been set.
    if (dgnRecords::Refused why; !dgnRecords::checkFile(*file, &why)) throw Invalid(why.path + ": " + why.reason);
    // The recorded counter comes back as it was (the control elements made while the models were
    // added took ids of their own); it never falls to an id the file holds.
    if (doc.contains("nextElementId"))
      file->SetNextElementId(std::max(field<UInt64>(doc, "nextElementId", 0), highestId + 1));
    if (status) *status = DGN_SUCCESS;
    return file;
  } catch (Invalid const& e) {
    return failWith(DGN_BAD_ELEMENT, e.what());
  } catch (json::exception const& e) {
    // Errors raised by the JSON library itself are reported with the same status as refused
    // content, so they do not reach the caller as exceptions.
    return failWith(DGN_BAD_ELEMENT, e.what());
  }
}

}  // namespace dgnJson
