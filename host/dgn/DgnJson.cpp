// DgnJson: design files as JSON (see DgnJson.h).
//
// Element bodies are described by one layout table: per body kind and dimension the named fixed
// fields (every byte of the fixed part belongs to one), where the variable part starts and how
// it is coded. Counts that the variable part implies (vertex counts, text and name lengths) are
// not written; they are derived again on import.
#include "host/dgn/DgnJson.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "host/dgn/DgnElementTypes.h"
#include "host/dgn/DgnGeometry.h"
#include "host/dgn/mdlLinkage.h"
#include "platform/rt_convert.h"

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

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
  if (std::isfinite(v)) return v;
  return std::isnan(v) ? "nan" : v > 0 ? "inf" : "-inf";
}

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
  if (!j.is_number_integer()) throw Invalid(std::string(what) + " must be an integer");
  if (j.is_number_unsigned()) {
    auto v = j.get<uint64_t>();
    if (v > uint64_t(std::numeric_limits<T>::max())) throw Invalid(std::string(what) + " is out of range");
    return T(v);
  }
  auto v = j.get<int64_t>();
  if (v < int64_t(std::numeric_limits<T>::min()) ||
      (v > 0 && uint64_t(v) > uint64_t(std::numeric_limits<T>::max())))
    throw Invalid(std::string(what) + " is out of range");
  return T(v);
}

template <typename T>
T field(json const& obj, char const* key, T fallback) {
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
  if (rt::fromUtf8(u8) == s) return u8;
  return ordered_json{{"utf16", toHex(reinterpret_cast<uint8_t const*>(s.data()), s.size() * 2)}};
}
ordered_json str(WString const& s) { return str(std::u16string_view(s.str())); }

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

WString wstr(json const& obj, char const* key) {
  auto it = obj.find(key);
  return it == obj.end() ? WString() : WString(std::u16string_view(getStr(*it, key)));
}

ordered_json point(DPoint3d const& p) { return ordered_json::array({num(p.x), num(p.y), num(p.z)}); }
DPoint3d getPoint(json const& j, char const* what) {
  if (!j.is_array() || j.size() < 2 || j.size() > 3) throw Invalid(std::string(what) + " must be [x, y] or [x, y, z]");
  return {getNum(j[0], what), getNum(j[1], what), j.size() == 3 ? getNum(j[2], what) : 0.0};
}

// ---- element body layouts --------------------------------------------------------------------

enum FieldKind : UInt8 { fU8, fU16, fU32, fI32, fU64, fF64, fP2, fP3, fQuat, fRot22, fRot33 };

size_t fieldBytes(FieldKind k) {
  static constexpr UInt8 sizes[] = {1, 2, 4, 4, 8, 8, 16, 24, 32, 32, 72};
  return sizes[k];
}

struct Field {
  char const* name;
  FieldKind kind;
  UInt16 at;
};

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

Layout const* layoutOf(DgnBodyKind kind, bool d3) {
  static std::vector<Field> const complex = {{"totalLength", fU32, 104}, {"numElems", fU16, 108}};
  static std::vector<Field> const textSize = {
      {"lngthmult", fF64, 112}, {"hghtmult", fF64, 120}, {"slant", fF64, 128}, {"charSpacing", fF64, 136}};
  struct Table {
    Layout l3[32], l2[32];
    Table() {
      auto both = [this](DgnBodyKind k, Layout l) { l3[k] = l2[k] = l; };
      both(DgnBody_Opaque, {{}, 0, vNone});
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
      l3[DgnBody_Text] = {join({text, {{"quat", fQuat, 144}, {"origin", fP3, 176}}}), 202, vText};
      l2[DgnBody_Text] = {join({text, {{"rotation", fF64, 144}, {"origin", fP2, 152}}}), 170, vText};
      std::vector<Field> node = join({complex, {{"nodeNumber", fU16, 110}, {"font", fU32, 112}, {"maxLength", fU16, 116},
                                                {"just", fU16, 118}, {"lineSpacing", fF64, 120}, {"lngthmult", fF64, 128},
                                                {"hghtmult", fF64, 136}}});
      l3[DgnBody_TextNode] = {join({node, {{"quat", fQuat, 144}, {"origin", fP3, 176}}}), 200, vNone};
      l2[DgnBody_TextNode] = {join({node, {{"rotation", fF64, 144}, {"origin", fP2, 152}}}), 168, vNone};
      std::vector<Field> cell = join({complex, {{"cellFlags", fU16, 110}, {"reserved1", fU32, 112}, {"reserved2", fU32, 116}}});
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
      std::vector<Field> dim = {{"styleIdLow", fU16, 104}, {"styleIdHigh", fU16, 106}, {"dimType", fU16, 108},
                                {"dimFlags", fU32, 112}, {"font", fU32, 116}, {"textHeight", fF64, 120},
                                {"textWidth", fF64, 128}, {"scale", fF64, 136}};
      l3[DgnBody_Dimension] = {join({dim, {{"quat", fQuat, 144}}}), 176, vDimPoints};
      l2[DgnBody_Dimension] = {join({dim, {{"rotation", fF64, 144}}}), 152, vDimPoints};
      both(DgnBody_Multiline, {{{"mlineFlags", fU32, 108}, {"originCapAngle", fF64, 112}, {"endCapAngle", fF64, 120},
                                {"originCapStyle", fI32, 128}, {"originCapWeight", fU32, 132}, {"originCapColour", fU32, 136},
                                {"originCapFlags", fU32, 140}, {"endCapStyle", fI32, 144}, {"endCapWeight", fU32, 148},
                                {"endCapColour", fU32, 152}, {"endCapFlags", fU32, 156}, {"middleCapStyle", fI32, 160},
                                {"middleCapWeight", fU32, 164}, {"middleCapColour", fU32, 168}, {"middleCapFlags", fU32, 172}},
                               176, vMline});
      std::vector<Field> tag = {{"targetId", fU64, 104}, {"valueType", fU16, 112}, {"tagFlags", fU16, 114}, {"font", fU32, 116},
                                {"just", fU16, 120}, {"reserved1", fU16, 122}, {"reserved2", fU32, 124}, {"width", fF64, 128},
                                {"height", fF64, 136}};
      l3[DgnBody_Tag] = {join({tag, {{"quat", fQuat, 144}, {"origin", fP3, 176}, {"reserved3", fU16, 206}}}), 208, vTag};
      l2[DgnBody_Tag] = {join({tag, {{"rotation", fF64, 144}, {"origin", fP2, 152}, {"reserved3", fU16, 174}}}), 176, vTag};
      both(DgnBody_RasterHeader,
           {join({complex, {{"rasterFlags", fU16, 110}, {"width", fU32, 112}, {"height", fU32, 116}, {"format", fU32, 120},
                            {"reserved1", fU32, 124}, {"origin", fP3, 128}, {"pixelWidth", fF64, 152}, {"pixelHeight", fF64, 160},
                            {"foreground", fU32, 168}, {"background", fU32, 172}, {"reserved2", fU64, 176},
                            {"reserved3", fU64, 184}}}), 192, vNone});
      both(DgnBody_RasterComponent, {{{"componentIndex", fU32, 104}, {"reserved", fU64, 112}}, 120, vRaster});
      both(DgnBody_GraphicHeader, {join({complex, {{"reserved", fU16, 110}}}), 112, vNone});
      both(DgnBody_Boundary, {{{"boundNumber", fU16, 32}, {"reserved", fU32, 36}}, 40, vBoundary});
      both(DgnBody_Values, {{}, 32, vValues});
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
      for (size_t i = 0; i < fieldBytes(f.kind) / 8; i++) a.push_back(num(get<double>(el, f.at + 8 * i)));
      return a;
    }
  }
}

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
  MSElementP el;
  size_t at;
  void need(size_t n) {
    if (at + n > MSELM_MAX_SIZE) throw Invalid("the element exceeds the largest element size");
  }
  void bytes(void const* p, size_t n) {
    need(n);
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

std::u16string unitsAt(MSElementCP el, size_t at, size_t units) {
  std::u16string s(units, u'\0');
  if (units) std::memcpy(s.data(), el->buf + at, units * 2);
  return s;
}

json const& member(json const& obj, char const* key) {
  static json const empty;
  auto it = obj.find(key);
  return it == obj.end() ? empty : *it;
}

// Decodes the variable part into body; returns where it ends (or 0 when it does not fit).
size_t readVariable(MSElementCP el, Layout const& l, bool d3, size_t end, ordered_json& body) {
  using dgnRecord::get;
  size_t at = l.varStart;
  auto fits = [&](size_t n) { return at + n <= end; };
  switch (l.var) {
    case vNone:
      return at;
    case vPoints:
    case vPoles: {
      bool p3 = d3 || l.var == vPoles;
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
      size_t bytes = get<UInt16>(el, 110), edf = get<UInt16>(el, d3 ? 200 : 168);
      if (bytes % 2 || !fits(bytes + 3 * edf)) return 0;
      body["text"] = str(unitsAt(el, at, bytes / 2));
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
      for (; p + 8 <= end; p += 8) values.push_back(num(get<double>(el, p)));
      body["values"] = values;
      return p;
    }
  }
  return 0;
}

// Writes the body's "points" and returns how many there were (at most `most`).
size_t pointsOf(Builder& b, json const& body, bool d3, size_t most) {
  json const& pts = member(body, "points");
  if (pts.size() > most) throw Invalid("too many points");
  b.points(pts.is_null() ? json::array() : pts, d3, "points");
  return pts.size();
}

void writeVariable(Builder& b, Layout const& l, bool d3, json const& body) {
  using dgnRecord::put;
  MSElementP el = b.el;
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
      std::u16string s = member(body, "text").is_null() ? std::u16string() : getStr(body["text"], "text");
      if (s.size() * 2 > 0xFFFF) throw Invalid("text too long");
      b.text(s);
      putHere(110, UInt16(s.size() * 2));
      json const& fields = member(body, "enterDataFields");
      size_t n = fields.is_array() ? fields.size() : 0;
      if (n > 0xFFFF) throw Invalid("too many enter-data fields");
      for (size_t i = 0; i < n; i++) {
        if (!fields[i].is_array() || fields[i].size() != 3) throw Invalid("an enter-data field must be [start, length, justification]");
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
        MSMlineProfile rec{getNum(member(p, "offset"), "offset"),
                           {field<Int32>(p, "style", 0), field<UInt32>(p, "weight", 0), field<UInt32>(p, "colour", 0),
                            field<UInt32>(p, "flags", 0)}};
        b.bytes(&rec, sizeof rec);
      }
      b.points(pts.is_null() ? json::array() : pts, d3, "points");
      putHere(104, UInt16(profiles.size()));
      putHere(106, UInt16(pts.size()));
      break;
    }
    case vTag: {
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
  Layout const& l = *layoutOf(graphic ? info->body : (info->graphic ? DgnBody_Opaque : info->body), d3);
  size_t bodyStart = dgnRecord::bodyOffset(el), end = dgnRecord::bodyEnd(el);
  // A non-graphic record of a graphic type (or the reverse) keeps its body opaque.
  bool usable = l.varStart >= bodyStart && l.varStart <= end;
  ordered_json body = ordered_json::object();
  size_t varEnd = bodyStart;
  if (usable) {
    for (Field const& f : l.fields) body[f.name] = readField(el, f);
    varEnd = readVariable(el, l, d3, end, body);
    if (varEnd == 0) throw Invalid("variable part does not fit");
  }
  if (varEnd < end) body["tail"] = toHex(el->buf + varEnd, end - varEnd);
  if (!body.empty()) j["body"] = body;
  if (h.attrOffset != 0) {
    ordered_json linkages = ordered_json::array();
    dgnLinkage::walk(el, [&](size_t at, size_t size) {
      ordered_json k = {{"info", dgnRecord::get<UInt16>(el, at)}, {"id", dgnRecord::get<UInt16>(el, at + 2)}};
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

int elementFromJson(json const& j, bool is3d, MSElementP out, std::string* why) {
  try {
    if (!j.is_object()) throw Invalid("an element must be an object");
    if (j.contains("raw")) {
      std::vector<uint8_t> raw = fromHex(j["raw"], "raw");
      WString reason;
      if (dgnRecord::check(raw.data(), raw.size(), &reason) != DGN_SUCCESS || dgnRecord::sizeBytes(reinterpret_cast<MSElementCP>(raw.data())) != raw.size())
        throw Invalid("raw element: " + (reason.empty() ? std::string("its size does not match its bytes") : rt::toUtf8(reason.str())));
      std::memcpy(out, raw.data(), raw.size());
      return DGN_SUCCESS;
    }
    int type = field<UInt16>(j, "type", 0);
    if (type == 0) throw Invalid("an element needs a type");
    DgnElementTypeInfo const* info = dgnElementType_getInfo(type);
    std::memset(out, 0, MSELM_GRAPHIC_HEADER_SIZE);
    MSElementHeader& h = out->ehdr;
    h.type = UInt16(type);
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
      d.props = field<UInt16>(disp, "props", is3d ? MSELM_PROP_3D : 0);
      d.reserved = field<UInt16>(disp, "reserved", 0);
      d.style = field<Int32>(disp, "style", 0);
      d.weight = field<UInt32>(disp, "weight", 0);
      d.colour = field<UInt32>(disp, "colour", 0);
    }
    bool d3 = graphic && (out->hdr.dhdr.props & MSELM_PROP_3D);
    Layout const& l = *layoutOf(graphic ? info->body : (info->graphic ? DgnBody_Opaque : info->body), d3);
    size_t bodyStart = graphic ? MSELM_GRAPHIC_HEADER_SIZE : MSELM_ELEMENT_HEADER_SIZE;
    json const& body = member(j, "body");
    Builder b{out, bodyStart};
    if (l.varStart >= bodyStart) {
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
    if (b.at % 2) {
      // Hand-written bodies are padded to whole words; a written tail must already fill them.
      if (body.contains("tail")) throw Invalid("the element body has an odd number of bytes");
      b.bytes("", 1);
    }
    h.sizeWords = UInt32(b.at / 2);
    if (j.contains("linkages")) {
      json const& linkages = j["linkages"];
      if (!linkages.is_array()) throw Invalid("linkages must be a list");
      h.attrOffset = h.sizeWords;
      for (auto const& k : linkages) {
        UInt16 hdr[2] = {field<UInt16>(k, "info", 0), field<UInt16>(k, "id", 0)};
        std::vector<uint8_t> data = member(k, "data").is_null() ? std::vector<uint8_t>() : fromHex(k["data"], "linkage data");
        if (!k.contains("info")) {
          LinkageHeader lh{LINKAGE_USER_DATA, hdr[1]};
          mdlLinkage_setWords(&lh, int((data.size() + 5) / 2));
          hdr[0] = lh.info;
        }
        b.bytes(hdr, 4);
        b.bytes(data.data(), data.size());
        if (b.at % 2) b.bytes("", 1);
      }
      h.sizeWords = UInt32(b.at / 2);
    }
    if (graphic) {
      if (disp.contains("range")) {
        json const& r = disp["range"];
        if (!r.is_array() || r.size() != 2) throw Invalid("range must be [low, high]");
        out->hdr.dhdr.range = {getPoint(r[0], "range"), getPoint(r[1], "range")};
      } else {
        DRange3d r;
        if (dgnGeom::computeRange(out, &r)) out->hdr.dhdr.range = r;
      }
    }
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

ordered_json elementToJson(MSElementCP el, UInt32 filePos) {
  size_t size = dgnRecord::sizeBytes(el);
  try {
    ordered_json j = decodeElement(el, filePos);
    // Only a decoded form that gives back the same bytes is kept.
    static thread_local MSElement check;
    std::string why;
    if (elementFromJson(json::parse(j.dump()), el->Is3d(), &check, &why) == DGN_SUCCESS &&
        dgnRecord::sizeBytes(&check) == size && std::memcmp(&check, el, size) == 0)
      return j;
  } catch (Invalid const&) {
  }
  return ordered_json{{"pos", filePos}, {"type", el->ehdr.type}, {"raw", toHex(el->buf, size)}};
}

}  // namespace dgnJson

// ---- the file -------------------------------------------------------------------------------------

namespace {

ordered_json dumpStyles(std::vector<DgnStyleRecord> const& styles) {
  ordered_json a = ordered_json::array();
  for (auto const& s : styles) a.push_back({{"id", s.id}, {"name", str(s.name)}, {"data", toHex(s.data.data(), s.data.size())}});
  return a;
}

void importStyles(json const& a, std::vector<DgnStyleRecord>& styles) {
  for (auto const& s : a)
    styles.push_back({field<UInt32>(s, "id", 0), wstr(s, "name"), member(s, "data").is_null() ? std::vector<uint8_t>() : fromHex(s["data"], "style data")});
}

// Item-type libraries and the instances attached to elements, in the host's order.
ordered_json dumpItemTypes(DgnFileTables const& t) {
  ordered_json libraries = ordered_json::array();
  for (auto const& lib : t.itemTypeLibraries) {
    ordered_json types = ordered_json::array();
    for (auto const& type : lib.itemTypes) {
      ordered_json props = ordered_json::array();
      for (auto const& p : type.properties) props.push_back({{"name", str(p.name)}, {"type", p.type}, {"isArray", p.isArray}});
      types.push_back({{"name", str(type.name)}, {"properties", props}});
    }
    libraries.push_back({{"name", str(lib.name)}, {"itemTypes", types}});
  }
  ordered_json instances = ordered_json::array();
  for (auto const& in : t.itemInstances) {
    ordered_json values = ordered_json::array();
    for (auto const& v : in.values) values.push_back({{"property", str(v.property)}, {"value", str(v.value)}});
    instances.push_back({{"model", in.modelId}, {"element", in.elementId}, {"library", str(in.library)},
                         {"itemType", str(in.itemType)}, {"values", values}});
  }
  return {{"libraries", libraries}, {"instances", instances}};
}

void importItemTypes(json const& j, DgnFileTables& t) {
  for (auto const& l : member(j, "libraries")) {
    DgnItemTypeLibrary lib{wstr(l, "name"), {}};
    for (auto const& it : member(l, "itemTypes")) {
      DgnItemType type{wstr(it, "name"), {}};
      for (auto const& p : member(it, "properties"))
        type.properties.push_back({wstr(p, "name"), field<Int32>(p, "type", 0), field<bool>(p, "isArray", false)});
      lib.itemTypes.push_back(std::move(type));
    }
    t.itemTypeLibraries.push_back(std::move(lib));
  }
  for (auto const& i : member(j, "instances")) {
    DgnItemInstance in{field<Int32>(i, "model", 0), field<UInt64>(i, "element", 0), wstr(i, "library"), wstr(i, "itemType"), {}};
    for (auto const& v : member(i, "values")) in.values.push_back({wstr(v, "property"), wstr(v, "value")});
    t.itemInstances.push_back(std::move(in));
  }
}

ordered_json rot(RotMatrix const& m) {
  ordered_json a = ordered_json::array();
  for (auto const& row : m.form3d) a.push_back({num(row[0]), num(row[1]), num(row[2])});
  return a;
}

RotMatrix getRot(json const& j) {
  RotMatrix m;
  dgnGeom::identity(&m);
  if (j.is_null()) return m;
  if (!j.is_array() || j.size() != 3) throw Invalid("a rotation must be three rows of three numbers");
  for (int r = 0; r < 3; r++) {
    if (!j[r].is_array() || j[r].size() != 3) throw Invalid("a rotation must be three rows of three numbers");
    for (int c = 0; c < 3; c++) m.form3d[r][c] = getNum(j[r][c], "rotation");
  }
  return m;
}

char const* const kTextProps[] = {"title", "subject", "author", "keywords", "comments", "template",
                                  "lastAuthor", "revision", "application", "category", "manager", "company"};

std::array<WString*, 12> textProps(DgnDocumentProperties& p) {
  return {&p.title, &p.subject, &p.author, &p.keywords, &p.comments, &p.templateName,
          &p.lastAuthor, &p.revision, &p.application, &p.category, &p.manager, &p.company};
}

}  // namespace

namespace dgnJson {

ordered_json dump(DgnFile const& file) {
  ordered_json doc;
  DgnFileTables const& t = file.Tables();
  doc["format"] = "dgnhost design file";
  doc["version"] = 1;
  doc["fileName"] = str(WString(file.GetFileName()));
  doc["nextElementId"] = file.GetNextElementId();
  doc["defaultModel"] = file.GetDefaultModelId();

  ordered_json props;
  auto texts = textProps(const_cast<DgnDocumentProperties&>(t.properties));
  for (size_t i = 0; i < texts.size(); i++) props[kTextProps[i]] = str(*texts[i]);
  props["created"] = num(t.properties.created);
  props["saved"] = num(t.properties.saved);
  ordered_json user = ordered_json::array();
  for (auto const& u : t.properties.user)
    user.push_back({{"name", str(u.name)}, {"kind", u.kind}, {"text", str(u.text)}, {"integer", u.integer}, {"real", num(u.real)}});
  props["user"] = user;
  doc["properties"] = props;

  LevelCache const& lc = file.GetLevelCache();
  ordered_json levels = ordered_json::array();
  for (size_t i = 0; i < lc.Count(); i++) {
    LevelDefinition const& l = lc.At(i);
    levels.push_back({{"id", l.id}, {"code", l.code}, {"name", str(l.name)}, {"description", str(l.description)},
                      {"colour", l.colour}, {"weight", l.weight}, {"style", l.style}, {"overrideColour", l.overrideColour},
                      {"overrideWeight", l.overrideWeight}, {"overrideStyle", l.overrideStyle}, {"flags", l.flags},
                      {"library", str(l.libraryName)}, {"uniqueId", l.uniqueId}});
  }
  doc["levels"] = {{"nextUniqueId", lc.NextUniqueId()}, {"list", levels}};

  ordered_json colours = ordered_json::array();
  for (auto const& c : t.colors) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "#%02x%02x%02x", c.red, c.green, c.blue);
    colours.push_back(hex);
  }
  doc["colorTable"] = {{"name", str(t.colorTableName)}, {"colors", colours}};

  ordered_json fonts = ordered_json::array();
  for (auto const& f : t.fonts) fonts.push_back({{"number", f.number}, {"type", f.type}, {"name", str(f.name)}});
  doc["fonts"] = fonts;
  ordered_json styles = ordered_json::array();
  for (auto const& s : t.lineStyles) styles.push_back({{"number", s.number}, {"name", str(s.name)}});
  doc["lineStyles"] = styles;
  doc["textStyles"] = dumpStyles(t.textStyles);
  doc["dimStyles"] = dumpStyles(t.dimStyles);

  ordered_json tagSets = ordered_json::array();
  for (auto const& s : t.tagSets) {
    ordered_json tags = ordered_json::array();
    for (auto const& d : s.tags)
      tags.push_back({{"id", d.id}, {"name", str(d.name)}, {"prompt", str(d.prompt)}, {"valueType", d.valueType},
                      {"default", str(d.defaultValue)}, {"flags", d.flags}});
    tagSets.push_back({{"id", s.id}, {"name", str(s.name)}, {"flags", s.flags}, {"tags", tags}});
  }
  doc["tagSets"] = tagSets;

  ordered_json refs = ordered_json::array();
  for (auto const& a : t.references)
    refs.push_back({{"attachmentId", a.attachmentId}, {"parentModel", a.parentModelId}, {"fileName", str(a.fileName)},
                    {"logicalName", str(a.logicalName)}, {"modelName", str(a.modelName)}, {"description", str(a.description)},
                    {"scale", num(a.scale)}, {"masterOrigin", point(a.masterOrigin)}, {"referenceOrigin", point(a.referenceOrigin)},
                    {"rotation", rot(a.rotation)}, {"flags", a.flags}, {"nestDepth", a.nestDepth}, {"attachMethod", a.attachMethod}});
  doc["references"] = refs;
  doc["itemTypes"] = dumpItemTypes(t);

  ordered_json models = ordered_json::array();
  for (size_t i = 0; i < file.GetModelCount(); i++) {
    DgnModel const& m = *file.GetModelByIndex(i);
    ModelUnits const& u = m.GetUnits();
    ordered_json elements = ordered_json::array();
    for (UInt32 p = 0; p < m.GetEof(); p++) elements.push_back(elementToJson(m.PeekElement(p), p));
    models.push_back({{"id", m.GetModelId()}, {"name", str(WString(m.GetName()))}, {"description", str(WString(m.GetDescription()))},
                      {"type", int(m.GetModelType())}, {"is3d", m.Is3d()}, {"cellType", int(m.GetCellType())},
                      {"flags", m.GetModelFlags()},
                      {"units", {{"uorPerMaster", num(u.uorPerMaster)}, {"subPerMaster", num(u.subPerMaster)},
                                 {"masterLabel", str(u.masterLabel)}, {"subLabel", str(u.subLabel)}, {"unitSystem", u.unitSystem}}},
                      {"linearPrecision", m.GetLinearPrecision()}, {"globalOrigin", point(m.GetGlobalOrigin())},
                      {"annotationScale", num(m.GetAnnotationScale())}, {"elements", elements}});
  }
  doc["models"] = models;
  return doc;
}

std::unique_ptr<DgnFile> import(json const& doc, WCharCP fileName, int* status, std::string* message) {
  auto failWith = [&](int code, std::string const& why) -> std::unique_ptr<DgnFile> {
    if (status) *status = code;
    if (message) *message = why;
    return nullptr;
  };
  try {
    if (!doc.is_object()) throw Invalid("the document must be a JSON object");
    if (field<int>(doc, "version", 1) > 1) return failWith(DGN_FILE_VERSION, "the JSON was written by a newer version");
    auto file = std::make_unique<DgnFile>(fileName);
    file->ResetColorTable();
    DgnFileTables& t = file->Tables();

    json const& props = member(doc, "properties");
    auto texts = textProps(t.properties);
    for (size_t i = 0; i < texts.size(); i++) *texts[i] = wstr(props, kTextProps[i]);
    t.properties.created = field<double>(props, "created", 0.0);
    t.properties.saved = field<double>(props, "saved", 0.0);
    for (auto const& u : member(props, "user"))
      t.properties.user.push_back({wstr(u, "name"), field<int>(u, "kind", 0), wstr(u, "text"), field<Int64>(u, "integer", 0),
                                   field<double>(u, "real", 0.0)});

    json const& levels = member(doc, "levels");
    for (auto const& l : member(levels, "list")) {
      LevelDefinition def;
      def.id = field<UInt32>(l, "id", 0), def.code = field<UInt32>(l, "code", 0);
      def.name = wstr(l, "name"), def.description = wstr(l, "description");
      def.colour = field<UInt32>(l, "colour", 0), def.weight = field<UInt32>(l, "weight", 0), def.style = field<Int32>(l, "style", 0);
      def.overrideColour = field<UInt32>(l, "overrideColour", 0), def.overrideWeight = field<UInt32>(l, "overrideWeight", 0);
      def.overrideStyle = field<Int32>(l, "overrideStyle", 0);
      def.flags = field<UInt32>(l, "flags", LEVEL_DISPLAYED);
      def.libraryName = wstr(l, "library");
      def.uniqueId = field<UInt64>(l, "uniqueId", file->GetLevelCache().NextUniqueId());
      if (int s = file->GetLevelCache().Add(def))
        throw Invalid("level \"" + rt::toUtf8(def.name.str()) + "\": " + rt::toUtf8(dgnHost_getStatusText(s)));
    }
    file->GetLevelCache().SetNextUniqueId(std::max(file->GetLevelCache().NextUniqueId(),
                                                   field<UInt64>(levels, "nextUniqueId", 0)));

    json const& ct = member(doc, "colorTable");
    t.colorTableName = wstr(ct, "name");
    json const& colours = member(ct, "colors");
    if (!colours.is_null()) {
      if (!colours.is_array() || colours.size() != 256) throw Invalid("the colour table must hold 256 colours");
      for (size_t i = 0; i < 256; i++) {
        unsigned r, g, b;
        if (!colours[i].is_string() || std::sscanf(colours[i].get_ref<std::string const&>().c_str(), "#%02x%02x%02x", &r, &g, &b) != 3)
          throw Invalid("colours must be written #rrggbb");
        t.colors[i] = {UInt8(r), UInt8(g), UInt8(b)};
      }
    }
    for (auto const& f : member(doc, "fonts")) t.fonts.push_back({field<UInt32>(f, "number", 0), wstr(f, "name"), field<int>(f, "type", 2)});
    for (auto const& s : member(doc, "lineStyles")) t.lineStyles.push_back({field<Int32>(s, "number", 0), wstr(s, "name")});
    importStyles(member(doc, "textStyles"), t.textStyles);
    importStyles(member(doc, "dimStyles"), t.dimStyles);
    for (auto const& s : member(doc, "tagSets")) {
      DgnTagSetDefinition set{field<UInt64>(s, "id", 0), wstr(s, "name"), field<UInt32>(s, "flags", 0), {}};
      for (auto const& d : member(s, "tags"))
        set.tags.push_back({field<UInt16>(d, "id", 0), wstr(d, "name"), wstr(d, "prompt"),
                            field<UInt16>(d, "valueType", MSELM_TAG_CHARACTER), wstr(d, "default"), field<UInt32>(d, "flags", 0)});
      t.tagSets.push_back(std::move(set));
    }
    for (auto const& a : member(doc, "references")) {
      DgnReferenceRecord r;
      r.attachmentId = field<UInt64>(a, "attachmentId", 0), r.parentModelId = field<Int32>(a, "parentModel", 0);
      r.fileName = wstr(a, "fileName"), r.logicalName = wstr(a, "logicalName");
      r.modelName = wstr(a, "modelName"), r.description = wstr(a, "description");
      r.scale = field<double>(a, "scale", 1.0);
      if (a.contains("masterOrigin")) r.masterOrigin = getPoint(a["masterOrigin"], "masterOrigin");
      if (a.contains("referenceOrigin")) r.referenceOrigin = getPoint(a["referenceOrigin"], "referenceOrigin");
      r.rotation = getRot(member(a, "rotation"));
      r.flags = field<UInt32>(a, "flags", r.flags), r.nestDepth = field<Int32>(a, "nestDepth", 0);
      r.attachMethod = field<Int32>(a, "attachMethod", 0);
      t.references.push_back(std::move(r));
    }
    importItemTypes(member(doc, "itemTypes"), t);

    json const& models = member(doc, "models");
    if (!models.is_array() || models.empty()) throw Invalid("a design file needs at least one model");
    MSElement el;
    ElementId highestId = 0;   // of the elements the file holds, control elements made here too
    for (auto const& m : models) {
      bool is3d = field<bool>(m, "is3d", true);
      WString name = wstr(m, "name");
      ModelId id = m.contains("id") ? field<Int32>(m, "id", 0) : ModelId(file->GetModelCount());
      int s;
      DgnModel* model = file->AddModelWithId(id, name.c_str(), is3d, &s);
      if (!model) throw Invalid("model \"" + rt::toUtf8(name.str()) + "\": " + rt::toUtf8(dgnHost_getStatusText(s)));
      model->SetDescription(wstr(m, "description").c_str());
      int type = field<int>(m, "type", 0), cellType = field<int>(m, "cellType", -1);
      if (type < DgnModelType_Normal || type > DgnModelType_Drawing) throw Invalid("model type out of range");
      if (cellType != DgnCellType_NotACell && cellType != DgnCellType_Graphic && cellType != DgnCellType_Point)
        throw Invalid("cell type must be -1, 0 or 7");
      model->SetModelType(DgnModelType(type));
      model->SetCellType(DgnCellType(cellType));
      model->SetModelFlags(field<UInt64>(m, "flags", 0));
      json const& u = member(m, "units");
      ModelUnits units;
      units.uorPerMaster = field<double>(u, "uorPerMaster", units.uorPerMaster);
      units.subPerMaster = field<double>(u, "subPerMaster", units.subPerMaster);
      if (u.contains("masterLabel")) units.masterLabel = wstr(u, "masterLabel");
      if (u.contains("subLabel")) units.subLabel = wstr(u, "subLabel");
      units.unitSystem = field<int>(u, "unitSystem", units.unitSystem);
      if (model->SetUnits(units) || model->SetLinearPrecision(field<int>(m, "linearPrecision", 104)) ||
          model->SetAnnotationScale(field<double>(m, "annotationScale", 1.0)))
        throw Invalid("model \"" + rt::toUtf8(name.str()) + "\" has invalid units, precision or annotation scale");
      if (m.contains("globalOrigin")) model->SetGlobalOrigin(getPoint(m["globalOrigin"], "globalOrigin"));

      json const& elements = member(m, "elements");
      bool withControl = elements.is_array() && !elements.empty() && field<UInt16>(elements[0], "type", 0) == MSELM_TYPE_DesignSettings;
      if (withControl) model->ClearElements();
      else highestId = std::max(highestId, model->PeekElement(0)->ehdr.elementId);
      size_t index = 0;
      for (auto const& e : elements) {
        std::string why;
        if (dgnJson::elementFromJson(e, is3d, &el, &why) != DGN_SUCCESS)
          throw Invalid("model \"" + rt::toUtf8(name.str()) + "\", element " + std::to_string(index) + ": " + why);
        if (el.ehdr.elementId == 0) el.ehdr.elementId = file->AllocateElementId();
        if (model->AppendRecordAsIs(&el) != DGN_SUCCESS)
          throw Invalid("model \"" + rt::toUtf8(name.str()) + "\", element " + std::to_string(index) + ": not a valid element here");
        highestId = std::max(highestId, el.ehdr.elementId);
        index++;
      }
    }
    if (doc.contains("defaultModel") && file->SetDefaultModelId(field<Int32>(doc, "defaultModel", 0)) != DGN_SUCCESS)
      throw Invalid("the default model does not exist");
    if (!doc.contains("defaultModel")) file->SetDefaultModelId(file->GetModelByIndex(0)->GetModelId());
    // The recorded counter comes back as it was (the control elements made while the models were
    // added took ids of their own); it never falls to an id the file holds.
    if (doc.contains("nextElementId"))
      file->SetNextElementId(std::max(field<UInt64>(doc, "nextElementId", 0), highestId + 1));
    if (status) *status = DGN_SUCCESS;
    return file;
  } catch (Invalid const& e) {
    return failWith(DGN_BAD_ELEMENT, e.what());
  } catch (json::exception const& e) {
    return failWith(DGN_BAD_ELEMENT, e.what());
  }
}

}  // namespace dgnJson
