// DxfReader: the ASCII DXF reader (DxfReader.h). The text is first cut into group pairs (comments,
// group 999, dropped), then each section is read from the pairs; every index is checked against
// the pair count, so a file cut short gives a Failure at its last line.
#include "host/dxf/DxfReader.h"

#include <cmath>
#include <cstring>
#include <exception>
#include <utility>

#include "platform/rt_number.h"

namespace dgnDxf {

namespace {

constexpr char kBinarySentinel[] = "AutoCAD Binary DXF";
constexpr int kComment = 999;
constexpr double kPi = 3.14159265358979323846;

struct Pair {
  int code;
  std::string_view value;
  size_t line;   // the line of the group code
};

[[noreturn]] void refuse(size_t line, std::string reason) { throw Failure{line, std::move(reason)}; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The group pairs of the text: a code line, then its value line (its CR dropped).
std::vector<Pair> pairsOf(std::string_view text) {
  std::vector<Pair> pairs;
  size_t at = 0, line = 0;
  auto nextLine = [&](std::string_view* out) {
    if (at >= text.size()) return false;
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view s = text.substr(at, end - at);
    if (!s.empty() && s.back() == '\r') s.remove_suffix(1);
    *out = s;
    at = end + 1;
    ++line;
    return true;
  };
  std::string_view codeText, value;
  while (nextLine(&codeText)) {
    const size_t codeLine = line;
    const std::string_view digits = trim(codeText);
    if (digits.empty() && at >= text.size()) break;   // a last line break followed by nothing
    size_t used = 0;
    const int64_t code = rt::parseLeadingInt(digits, &used);
    if (digits.empty() || used != digits.size() || code < 0 || code > 1071)
      refuse(codeLine, "a group code is expected, not \"" + std::string(digits.substr(0, 40)) + "\"");
    if (!nextLine(&value)) refuse(codeLine, "the file ends after group code " + std::to_string(code) + ", without its value");
    if (code == kComment) continue;
    pairs.push_back({int(code), value, codeLine});
  }
  return pairs;
}

class Parser {
 public:
  explicit Parser(std::vector<Pair> pairs) : p_(std::move(pairs)) {}

  void run(Drawing& d) {
    size_t i = 0;
    for (;;) {
      if (i >= p_.size()) refuse(lastLine(), "the file ends before its EOF record");
      Pair const& at = p_[i];
      if (at.code != 0) refuse(at.line, "a record (group 0) is expected, not group " + std::to_string(at.code));
      const std::string_view word = trim(at.value);
      if (word == "EOF") return;
      if (word != "SECTION") refuse(at.line, "SECTION or EOF is expected, not \"" + std::string(word) + "\"");
      if (i + 1 >= p_.size() || p_[i + 1].code != 2) refuse(at.line, "the section has no name (group 2)");
      const std::string name(trim(p_[i + 1].value));
      i += 2;
      if (name == "HEADER") i = header(i, d);
      else if (name == "TABLES") i = tables(i, d);
      else if (name == "BLOCKS") i = blocks(i, d);
      else if (name == "ENTITIES") i = entities(i, d.entities, "ENDSEC");
      else i = skipTo(i, "ENDSEC");
      i = expectWord(i, "ENDSEC", at.line, name);
    }
  }

 private:
  // The boundary of a hatch: the points of its first path (polyline vertices, the starts of
  // line edges, the ends of arc edges, the control points of spline edges).
  struct Hatch {
    int phase = 0;        // 0 before the paths (91), 1 in the paths, 2 after them (75)
    int path = 0;         // paths begun (92)
    bool polyline = false;
    int edgeType = 0;
    double centreX = 0, centreY = 0, radius = 0, start = 0, end = 0;
    bool ccw = true, arcPending = false;
    double elevation = 0;
    bool firstLine = true;   // the next 53/45/46 belong to the first definition line
    double lineDX = 0, lineDY = 0;
    double scale = 1;
  };

  size_t lastLine() const { return p_.empty() ? 1 : p_.back().line + 1; }
  bool isRecord(size_t i, std::string_view word) const {
    return i < p_.size() && p_[i].code == 0 && trim(p_[i].value) == word;
  }
  // The pairs of the record whose group 0 is at i end at the next group 0.
  size_t recordEnd(size_t i) const {
    size_t j = i + 1;
    while (j < p_.size() && p_[j].code != 0) ++j;
    return j;
  }
  size_t skipTo(size_t i, std::string_view word) const {
    while (i < p_.size() && !isRecord(i, word)) ++i;
    return i;
  }
  size_t expectWord(size_t i, std::string_view word, size_t from, std::string const& what) const {
    if (!isRecord(i, word))
      refuse(i < p_.size() ? p_[i].line : lastLine(),
             "the " + what + " section begun at line " + std::to_string(from) + " has no " + std::string(word));
    return i + 1;
  }

  double number(Pair const& g) const {
    double v = 0;
    if (!rt::parseDouble(g.value, v) || !std::isfinite(v))
      refuse(g.line + 1, "the value of group " + std::to_string(g.code) + " is not a number: \"" +
                         std::string(trim(g.value).substr(0, 40)) + "\"");
    return v;
  }
  int integer(Pair const& g) const {
    const double v = number(g);
    if (v != std::floor(v) || std::fabs(v) > 2147483647.0)
      refuse(g.line + 1, "the value of group " + std::to_string(g.code) + " is not an integer");
    return int(v);
  }
  static std::string text(Pair const& g) { return std::string(trim(g.value)); }

  size_t header(size_t i, Drawing& d) const {
    while (i < p_.size() && p_[i].code != 0) {
      if (p_[i].code == 9 && i + 1 < p_.size() && p_[i + 1].code != 0 && p_[i + 1].code != 9)
        d.header.emplace(text(p_[i]), text(p_[i + 1]));
      ++i;
    }
    return i;
  }

  size_t tables(size_t i, Drawing& d) const {
    while (i < p_.size() && isRecord(i, "TABLE")) {
      const size_t from = p_[i].line;
      i = recordEnd(i);
      while (i < p_.size() && p_[i].code == 0 && !isRecord(i, "ENDTAB")) {
        const std::string_view kind = trim(p_[i].value);
        if (kind == "ENDSEC" || kind == "EOF")
          refuse(p_[i].line, "the table begun at line " + std::to_string(from) + " has no ENDTAB");
        const size_t end = recordEnd(i);
        if (kind == "LAYER") d.layers.push_back(layer(i + 1, end));
        else if (kind == "LTYPE") d.linetypes.push_back(linetype(i + 1, end));
        else if (kind == "STYLE") d.textStyles.push_back(textStyle(i + 1, end));
        i = end;
      }
      if (!isRecord(i, "ENDTAB")) refuse(lastLine(), "the table begun at line " + std::to_string(from) + " has no ENDTAB");
      i = recordEnd(i);
    }
    return i;
  }

  Layer layer(size_t i, size_t end) const {
    Layer l;
    for (; i < end; ++i) {
      Pair const& g = p_[i];
      if (g.code == 2) l.name = text(g);
      else if (g.code == 62) l.colour = integer(g);
      else if (g.code == 6) l.linetype = text(g);
      else if (g.code == 370) l.lineweight = integer(g);
    }
    if (l.colour < 0) l.off = true, l.colour = -l.colour;
    return l;
  }
  Linetype linetype(size_t i, size_t end) const {
    Linetype t;
    for (; i < end; ++i) {
      if (p_[i].code == 2) t.name = text(p_[i]);
      else if (p_[i].code == 3) t.description = text(p_[i]);
    }
    return t;
  }
  TextStyle textStyle(size_t i, size_t end) const {
    TextStyle s;
    for (; i < end; ++i) {
      if (p_[i].code == 2) s.name = text(p_[i]);
      else if (p_[i].code == 40) s.height = number(p_[i]);
      else if (p_[i].code == 3) s.font = text(p_[i]);
    }
    return s;
  }

  size_t blocks(size_t i, Drawing& d) const {
    while (i < p_.size() && isRecord(i, "BLOCK")) {
      const size_t from = p_[i].line, end = recordEnd(i);
      Block b;
      for (size_t j = i + 1; j < end; ++j) {
        if (p_[j].code == 2) b.name = text(p_[j]);
        else if (p_[j].code == 10) b.base.x = number(p_[j]);
        else if (p_[j].code == 20) b.base.y = number(p_[j]);
        else if (p_[j].code == 30) b.base.z = number(p_[j]);
      }
      i = entities(end, b.entities, "ENDBLK");
      if (!isRecord(i, "ENDBLK"))
        refuse(i < p_.size() ? p_[i].line : lastLine(), "the block begun at line " + std::to_string(from) + " has no ENDBLK");
      i = recordEnd(i);
      d.blocks.push_back(std::move(b));
    }
    return i;
  }

  // Entities from i up to the record named stop (or the end of the section).
  size_t entities(size_t i, std::vector<Entity>& out, std::string_view stop) const {
    while (i < p_.size() && p_[i].code == 0) {
      const std::string_view kind = trim(p_[i].value);
      if (kind == stop || kind == "ENDSEC" || kind == "EOF") break;
      const size_t end = recordEnd(i);
      if (kind == "VERTEX") {
        // A vertex belongs to the polyline before it.
        if (out.empty() || out.back().kind != "POLYLINE")
          refuse(p_[i].line, "a VERTEX record that follows no POLYLINE");
        Point v;
        for (size_t j = i + 1; j < end; ++j) put(v, p_[j], 10);
        out.back().points.push_back(v);
      } else if (kind != "SEQEND" && kind != "ATTRIB") {
        out.push_back(entity(i, end));
      }
      i = end;
    }
    return i;
  }

  // Groups 10/20/30 (base 10), 11/21/31 (base 11), ... into the point.
  bool put(Point& pt, Pair const& g, int base) const {
    if (g.code == base) pt.x = number(g);
    else if (g.code == base + 10) pt.y = number(g);
    else if (g.code == base + 20) pt.z = number(g);
    else return false;
    return true;
  }

  Entity entity(size_t i, size_t end) const {
    Entity e;
    e.kind = text(p_[i]);
    e.line = p_[i].line;
    Point pts[7];          // groups 10 to 16
    bool given[7] = {};
    double elevation = 0;
    Hatch hatch;
    for (size_t j = i + 1; j < end; ++j) {
      Pair const& g = p_[j];
      switch (g.code) {
        case 8: e.layer = text(g); continue;
        case 62: e.colour = integer(g); continue;
        case 6: e.linetype = text(g); continue;
        case 370: e.lineweight = integer(g); continue;
        default: break;
      }
      if (e.kind == "HATCH") {
        hatchGroup(hatch, e, g);
        continue;
      }
      if (e.kind == "LWPOLYLINE") {
        if (g.code == 10) e.points.push_back({number(g), 0, 0});
        else if (g.code == 20 && !e.points.empty()) e.points.back().y = number(g);
        else if (g.code == 38) elevation = number(g);
        else if (g.code == 70) e.closed = (integer(g) & 1) != 0;
        continue;
      }
      if (g.code >= 10 && g.code <= 36 && g.code % 10 <= 6) {
        const int k = g.code % 10;
        put(pts[k], g, 10 + k);
        given[k] = true;
        continue;
      }
      switch (g.code) {
        case 1: e.text += std::string(g.value); break;   // TEXT and MTEXT keep their spaces
        case 3:
          if (e.kind == "MTEXT") e.text += std::string(g.value);
          break;
        case 2: e.blockName = text(g); break;
        case 7: e.textStyle = text(g); break;
        case 40:
          (e.kind == "CIRCLE" || e.kind == "ARC" ? e.radius : e.height) = number(g);
          break;
        case 41:
          (e.kind == "INSERT" ? e.scale.x : e.widthFactor) = number(g);
          break;
        case 42: e.scale.y = number(g); break;
        case 43: e.scale.z = number(g); break;
        case 50:
          if (e.kind == "ARC") e.startAngle = number(g);
          else e.rotation = e.kind == "MTEXT" ? number(g) * 180 / kPi : number(g);
          break;
        case 51: e.endAngle = number(g); break;
        case 70:
          if (e.kind == "POLYLINE") {
            const int flags = integer(g);
            e.closed = (flags & 1) != 0;
            e.mesh = (flags & (16 | 64)) != 0;
          }
          else if (e.kind == "DIMENSION") e.dimensionType = integer(g) & 7;
          break;
        default: break;
      }
    }
    if (e.kind == "HATCH") {
      finishHatch(hatch, e);
    } else if (e.kind == "LWPOLYLINE") {
      for (Point& v : e.points) v.z = elevation;
    } else if (e.kind == "DIMENSION") {
      for (int k : {0, 3, 4, 5, 6})
        if (given[k]) e.points.push_back(pts[k]);
    } else if (e.kind == "LINE") {
      e.points = {pts[0], pts[1]};
    } else if (e.kind == "MTEXT" && given[1] && !e.rotation) {
      e.rotation = std::atan2(pts[1].y, pts[1].x) * 180 / kPi;   // the direction vector (11/21)
      e.points = {pts[0]};
    } else if (e.kind != "POLYLINE") {
      e.points = {pts[0]};
    }
    return e;
  }

  void flushArc(Hatch& h, Entity& e) const {
    if (!h.arcPending) return;
    h.arcPending = false;
    const double sign = h.ccw ? 1 : -1;
    for (double a : {h.start, h.end}) {
      const double r = a * sign * kPi / 180;
      e.points.push_back({h.centreX + h.radius * std::cos(r), h.centreY + h.radius * std::sin(r), h.elevation});
    }
  }

  void hatchGroup(Hatch& h, Entity& e, Pair const& g) const {
    const bool first = h.phase == 1 && h.path == 1;
    if (h.phase == 0) {
      if (g.code == 2) e.pattern = text(g);
      else if (g.code == 70) e.solidFill = integer(g) == 1;
      else if (g.code == 30) h.elevation = number(g);
      else if (g.code == 91) h.phase = 1;
      return;
    }
    if (h.phase == 1) {
      if (g.code == 92) {
        flushArc(h, e);
        ++h.path;
        h.polyline = (integer(g) & 2) != 0;
        h.edgeType = 0;
      } else if (g.code == 75) {
        flushArc(h, e);
        h.phase = 2;
      } else if (!first) {
        return;
      } else if (g.code == 72 && !h.polyline) {
        flushArc(h, e);
        h.edgeType = integer(g);
        h.arcPending = h.edgeType == 2;
        h.ccw = true;
      } else if (g.code == 97) {
        flushArc(h, e);
        h.edgeType = 0;
      } else if (g.code == 10 && (h.polyline || h.edgeType == 1 || h.edgeType == 3 || h.edgeType == 4)) {
        e.points.push_back({number(g), 0, h.elevation});
      } else if (g.code == 20 && (h.polyline || h.edgeType == 1 || h.edgeType == 3 || h.edgeType == 4)) {
        if (!e.points.empty()) e.points.back().y = number(g);
      } else if (h.edgeType == 2) {
        if (g.code == 10) h.centreX = number(g);
        else if (g.code == 20) h.centreY = number(g);
        else if (g.code == 40) h.radius = number(g);
        else if (g.code == 50) h.start = number(g);
        else if (g.code == 51) h.end = number(g);
        else if (g.code == 73) h.ccw = integer(g) != 0;
      }
      return;
    }
    if (g.code == 52) e.patternAngle = number(g);
    else if (g.code == 41) h.scale = number(g);
    else if (g.code == 53 && h.firstLine) e.patternAngle += number(g);
    else if (g.code == 45 && h.firstLine) h.lineDX = number(g);
    else if (g.code == 46 && h.firstLine) h.lineDY = number(g), h.firstLine = false;
  }

  static void finishHatch(Hatch const& h, Entity& e) {
    const double offset = std::hypot(h.lineDX, h.lineDY);
    e.patternSpacing = offset > 0 ? offset : h.scale;
  }

  std::vector<Pair> p_;
};

}  // namespace

FileKind sniff(std::string_view head) {
  if (head.size() >= std::strlen(kBinarySentinel) && head.substr(0, std::strlen(kBinarySentinel)) == kBinarySentinel)
    return FileKind::BinaryDxf;
  if (head.size() >= 6 && head.substr(0, 3) == "AC1" && head[3] >= '0' && head[3] <= '9' && head[4] >= '0' &&
      head[4] <= '9')
    return FileKind::Dwg;
  // An ASCII file's first pair is a comment (999) or the group 0 of "SECTION".
  size_t at = 0;
  if (head.size() >= 3 && static_cast<unsigned char>(head[0]) == 0xEF && static_cast<unsigned char>(head[1]) == 0xBB &&
      static_cast<unsigned char>(head[2]) == 0xBF)
    at = 3;
  const size_t eol = head.find('\n', at);
  if (eol == std::string_view::npos) return FileKind::Other;
  const std::string_view code = trim(head.substr(at, eol - at));
  if (code == "999") return FileKind::AsciiDxf;
  if (code != "0") return FileKind::Other;
  const size_t eol2 = head.find('\n', eol + 1);
  const std::string_view word =
      trim(head.substr(eol + 1, (eol2 == std::string_view::npos ? head.size() : eol2) - eol - 1));
  return word == "SECTION" ? FileKind::AsciiDxf : FileKind::Other;
}

bool read(std::string_view text, Drawing* out, Failure* why) {
  try {
    Drawing d;
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);   // a UTF-8 byte-order mark
    Parser(pairsOf(text)).run(d);
    if (out) *out = std::move(d);
    return true;
  } catch (Failure const& f) {
    if (why) *why = f;
    return false;
  } catch (std::exception const& e) {   // out of memory: the file is refused, not the process
    if (why) *why = Failure{0, e.what()};
    return false;
  }
}

}  // namespace dgnDxf
