// DxfConvert: the DXF drawing made into a design file (DxfConvert.h). Every entity becomes a
// descriptor first (an INSERT a cell with its block's entities as components); the descriptor is
// validated and its elements are added to the model in storage order, so the model holds what a
// read of it gives back. The converter raises no host events: the file is not yet open.
#include "host/dxf/DxfConvert.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <map>

#include "host/dgn/DgnModel.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlElementCreate.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/dgn/mdlLinkage.h"
#include "host/dgn/mdlModelRef.h"
#include "host/pattern/mdlPattern.h"
#include "host/textelm/TextElm.h"
#include "host/textstyle/TextStyle.h"
#include "platform/rt_convert.h"
#include "platform/rt_number.h"
#include "platform/rt_wholefile.h"

namespace dgnDxf {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr uint64_t kFileLimit = uint64_t(1) << 30;   // bytes of the largest DXF file read
constexpr int kMaxBlockDepth = 16;                   // blocks inside blocks, deeper is a cycle
constexpr Int32 kFirstNamedStyle = 8;                // line styles 0-7 are the standard ones

struct Refused {
  size_t line;
  std::string reason;
};

[[noreturn]] void refuse(size_t line, std::string reason) { throw Refused{line, std::move(reason)}; }

std::string upper(std::string s) {
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Where a block's entities go: p' = origin + R(rotation) * (scale * (p - base)). Placements of
// nested inserts combine exactly when the outer insert's scale is the same along x and y.
struct Placement {
  Point base;
  Point origin;
  Point scale{1, 1, 1};
  double rotation = 0;   // degrees

  Point apply(Point const& p) const {
    const double x = (p.x - base.x) * scale.x, y = (p.y - base.y) * scale.y, z = (p.z - base.z) * scale.z;
    const double r = rotation * kPi / 180, c = std::cos(r), s = std::sin(r);
    return {origin.x + c * x - s * y, origin.y + s * x + c * y, origin.z + z};
  }
  Placement then(Placement const& inner) const {
    // The inner placement's points are placed by it, then by this one.
    Placement p = inner;
    p.origin = apply(inner.origin);
    p.scale = {inner.scale.x * scale.x, inner.scale.y * scale.y, inner.scale.z * scale.z};
    p.rotation = inner.rotation + rotation;
    return p;
  }
  double length() const { return std::fabs(scale.x); }
  double height() const { return std::fabs(scale.y); }
};

struct Descr {
  MSElementDescrP p = nullptr;
  Descr() = default;
  Descr(Descr const&) = delete;
  Descr& operator=(Descr const&) = delete;
  ~Descr() { mdlElmdscr_freeAll(&p); }
  MSElementDescrP release() { return std::exchange(p, nullptr); }
};

class Converter {
 public:
  Converter(Drawing const& d, WCharCP name) : d_(d), file_(DgnFile::CreateNew(name, true)) {
    model_ = file_->GetDefaultModel();
    uor_ = model_->GetUnits().uorPerMaster;
    el_ = std::make_unique<MSElement>();
    for (Block const& b : d.blocks) blocks_.emplace(upper(b.name), &b);
    auto header = d.header.find("$DIMTXT");
    double dimText = 0;
    if (header != d.header.end() && rt::parseDouble(header->second, dimText) && std::isfinite(dimText) && dimText > 0)
      dimTextHeight_ = dimText;
  }

  std::unique_ptr<DgnFile> run() {
    for (Linetype const& t : d_.linetypes) styleOf(t.name, 0);
    for (TextStyle const& s : d_.textStyles) textStyleOf(s.name);
    for (Layer const& l : d_.layers) addLayer(l);
    for (Entity const& e : d_.entities) {
      Descr descr;
      descr.p = make(e, Placement{}, 0);
      if (descr.p) add(descr.p, e.line);
    }
    file_->GetUndo().Clear();
    file_->SetOriginalFormat(DGNFILE_ORIGINAL_Dwg);
    file_->ClearDirty();
    return std::move(file_);
  }

 private:
  // ---- tables ----
  LevelId levelOf(std::string const& layer, size_t line) {
    const std::u16string name = rt::fromUtf8(layer.empty() ? std::string("0") : layer);
    LevelCache& cache = file_->GetLevelCache();
    if (LevelDefinition const* found = cache.FindByName(name.c_str())) return found->id;
    LevelId id = LEVEL_NULL_ID;
    if (cache.Create(name.c_str(), -1, &id) != DGN_SUCCESS)
      refuse(line, "the layer \"" + layer + "\" cannot be a level (its name is too long or not allowed)");
    return id;
  }

  void addLayer(Layer const& l) {
    if (l.name.empty()) return;
    const LevelId id = levelOf(l.name, 0);
    LevelDefinition* level = file_->GetLevelCache().FindByIdMutable(id);
    if (!level) return;
    level->colour = colourOf(l.colour == kColourByLayer || l.colour == kColourByBlock ? 7 : l.colour, 0);
    const Int32 style = styleOf(l.linetype, 0);
    level->style = style == MSELM_STYLE_BYLEVEL || style == MSELM_STYLE_BYCELL ? 0 : style;
    const UInt32 weight = weightOf(l.lineweight, 0);
    level->weight = weight == MSELM_WEIGHT_BYLEVEL || weight == MSELM_WEIGHT_BYCELL ? 0 : weight;
    if (l.off) level->flags &= ~UInt32(LEVEL_DISPLAYED);
  }

  UInt32 colourOf(int colour, size_t line) const {
    if (colour == kColourByLayer) return MSELM_COLOR_BYLEVEL;
    if (colour == kColourByBlock) return MSELM_COLOR_BYCELL;
    const int n = std::abs(colour);   // a negative number: the colour of a layer that is off
    if (n < 1 || n > 255) refuse(line, "the colour number " + std::to_string(colour) + " is out of range");
    return UInt32(n);
  }

  static UInt32 weightOf(int lineweight, size_t line) {
    if (lineweight == kWeightByLayer) return MSELM_WEIGHT_BYLEVEL;
    if (lineweight == kWeightByBlock) return MSELM_WEIGHT_BYCELL;
    if (lineweight == kWeightDefault) return 0;
    if (lineweight < 0) refuse(line, "the lineweight " + std::to_string(lineweight) + " is out of range");
    UInt32 best = 0;
    for (UInt32 w = 1; w < std::size(kLineweights); ++w)
      if (std::abs(kLineweights[w] - lineweight) < std::abs(kLineweights[best] - lineweight)) best = w;
    return best;
  }

  Int32 styleOf(std::string const& linetype, size_t) {
    const std::string key = upper(linetype);
    if (key.empty() || key == "BYLAYER") return MSELM_STYLE_BYLEVEL;
    if (key == "BYBLOCK") return MSELM_STYLE_BYCELL;
    if (key == "CONTINUOUS") return 0;
    auto found = styles_.find(key);
    if (found != styles_.end()) return found->second;
    const Int32 number = kFirstNamedStyle + Int32(styles_.size());
    file_->Tables().lineStyles.push_back({number, WString(rt::fromUtf8(linetype).c_str())});
    return styles_[key] = number;
  }

  UInt32 textStyleOf(std::string const& name) {
    if (name.empty()) return 0;
    const std::string key = upper(name);
    auto found = textStyles_.find(key);
    if (found != textStyles_.end()) return found->second;
    TextStyleProps props;
    for (TextStyle const& s : d_.textStyles)
      if (upper(s.name) == key && s.height > 0) props.height = props.width = s.height * uor_;
    const UInt32 id = DgnTextStyle(rt::fromUtf8(name).c_str(), props).AddToFile(file_.get());
    return textStyles_[key] = id;
  }

  // ---- elements ----
  DPoint3d at(Point const& p, Placement const& where) const {
    const Point q = where.apply(p);
    return {q.x * uor_, q.y * uor_, q.z * uor_};
  }

  // The element in el_ gets the entity's level and symbology.
  void dress(Entity const& e, int made) {
    if (made != DGN_SUCCESS) refuse(e.line, "the " + e.kind + " cannot be made into an element");
    const LevelId level = levelOf(e.layer, e.line);
    const UInt32 colour = colourOf(e.colour, e.line), weight = weightOf(e.lineweight, e.line);
    const Int32 style = styleOf(e.linetype, e.line);
    mdlElement_setProperties(el_.get(), &level, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    mdlElement_setSymbology(el_.get(), &colour, &weight, &style);
  }
  // The element in el_ as a descriptor.
  MSElementDescrP held(Entity const& e) {
    MSElementDescrP descr = nullptr;
    if (mdlElmdscr_new(&descr, nullptr, el_.get()) != DGN_SUCCESS) refuse(e.line, "the " + e.kind + " cannot be held");
    return descr;
  }
  MSElementDescrP dressed(Entity const& e, int made) {
    dress(e, made);
    return held(e);
  }

  std::vector<DPoint3d> pointsOf(Entity const& e, Placement const& where) const {
    std::vector<DPoint3d> out;
    out.reserve(e.points.size());
    for (Point const& p : e.points) out.push_back(at(p, where));
    return out;
  }

  MSElementDescrP make(Entity const& e, Placement const& where, int depth) {
    MSElement* el = el_.get();
    if (e.kind == "LINE") {
      const auto pts = pointsOf(e, where);
      return dressed(e, dgnCreate::line(el, nullptr, pts.data(), true));
    }
    if (e.kind == "LWPOLYLINE" || e.kind == "POLYLINE") return polyline(e, where);
    if (e.kind == "CIRCLE" || e.kind == "ARC") {
      const double r = e.radius * where.length() * uor_;
      const RotMatrix identity{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
      const DPoint3d centre = at(e.points.at(0), where);
      if (e.kind == "CIRCLE") return dressed(e, dgnCreate::ellipse(el, nullptr, centre, r, r, identity, true));
      double sweep = std::fmod(e.endAngle - e.startAngle, 360.0);
      if (sweep <= 0) sweep += 360;
      const double start = (e.startAngle + where.rotation) * kPi / 180;
      return dressed(e, dgnCreate::arc(el, nullptr, centre, r, r, identity, start, sweep * kPi / 180, true));
    }
    if (e.kind == "TEXT" || e.kind == "MTEXT") return text(e, where);
    if (e.kind == "INSERT") return cell(e, where, depth);
    if (e.kind == "DIMENSION") {
      auto pts = pointsOf(e, where);
      if (pts.empty()) return nullptr;
      if (pts.size() == 1) pts.push_back(pts[0]);
      static constexpr UInt16 kTypes[] = {1, 1, 5, 12, 11, 5, 16, 1};   // DXF's dimension types 0-7
      return dressed(e, dgnCreate::dimension(el, nullptr, kTypes[e.dimensionType & 7], pts.data(), int(pts.size()), 0,
                                             0, dimTextHeight_ * uor_, true));
    }
    if (e.kind == "HATCH") return hatch(e, where);
    return nullptr;   // a kind this host does not convert
  }

  MSElementDescrP polyline(Entity const& e, Placement const& where) {
    std::vector<DPoint3d> pts = pointsOf(e, where);
    if (pts.size() < 2 || e.mesh) return nullptr;   // a mesh's vertices are no path
    const bool shape = e.closed && pts.size() >= 3 && pts.size() < size_t(kMaxVertices);
    if (shape) {
      if (pts.front().x != pts.back().x || pts.front().y != pts.back().y || pts.front().z != pts.back().z)
        pts.push_back(pts.front());
      return dressed(e, dgnCreate::points(el_.get(), nullptr, MSELM_TYPE_Shape, pts.data(), int(pts.size()), true));
    }
    if (e.closed) pts.push_back(pts.front());
    // Longer than one element holds: consecutive pieces that share their end points.
    MSElementDescrP first = nullptr;
    for (size_t from = 0; from + 1 < pts.size(); from += kMaxVertices - 1) {
      const size_t count = std::min(pts.size() - from, size_t(kMaxVertices));
      MSElementDescrP piece = dressed(e, dgnCreate::points(el_.get(), nullptr, MSELM_TYPE_LineString, pts.data() + from,
                                                           int(count), true));
      mdlElmdscr_addToChain(&first, piece);
    }
    return first;
  }

  MSElementDescrP text(Entity const& e, Placement const& where) {
    std::string s = e.text;
    if (e.kind == "MTEXT")
      for (size_t p = s.find("\\P"); p != std::string::npos; p = s.find("\\P", p + 1)) s.replace(p, 2, " ");
    if (s.empty()) s = " ";
    const std::u16string string = rt::fromUtf8(s);
    const DPoint3d origin = at(e.points.at(0), where);
    const double r = (e.rotation + where.rotation) * kPi / 180, c = std::cos(r), sn = std::sin(r);
    const RotMatrix rotation{{{c, -sn, 0}, {sn, c, 0}, {0, 0, 1}}};
    double height = e.height;
    for (TextStyle const& st : d_.textStyles)
      if (height <= 0 && upper(st.name) == upper(e.textStyle)) height = st.height;
    if (height <= 0) height = 0.2;   // the format's default text size
    height *= where.height() * uor_;
    TextSizeParam size{1, height * (e.widthFactor > 0 ? e.widthFactor : 1), height, 1};
    TextParamWide params{};
    params.just = 2;   // left bottom: the insertion point of the text
    params.textStyleId = textStyleOf(e.textStyle);
    if (params.textStyleId) params.flags |= TEXTPARAM_FLAG_STYLE;
    return dressed(e, mdlText_createWithParams(el_.get(), nullptr, string.c_str(), &origin, &rotation, &size, &params,
                                               nullptr, model_->GetModelRef()));
  }

  MSElementDescrP cell(Entity const& e, Placement const& where, int depth) {
    if (depth >= kMaxBlockDepth) refuse(e.line, "the block \"" + e.blockName + "\" is nested too deeply (a cycle?)");
    dgnCreate::Placement at0;
    at0.origin = at(e.points.at(0), where);
    const std::u16string name = rt::fromUtf8(e.blockName);
    Descr header;
    header.p = dressed(e, dgnCreate::cell(el_.get(), MSELM_TYPE_CellHeader, name.c_str(), nullptr, at0,
                                          {e.scale.x, e.scale.y, e.scale.z}, false, true));
    auto block = blocks_.find(upper(e.blockName));
    if (block != blocks_.end()) {
      Placement inner;
      inner.base = block->second->base;
      inner.origin = e.points.at(0);
      inner.scale = e.scale;
      inner.rotation = e.rotation;
      const Placement placed = where.then(inner);
      for (Entity const& part : block->second->entities) {
        if (MSElementDescrP component = make(part, placed, depth + 1)) mdlElmdscr_appendDscr(header.p, component);
      }
    }
    return header.release();
  }

  MSElementDescrP hatch(Entity const& e, Placement const& where) {
    std::vector<DPoint3d> pts = pointsOf(e, where);
    if (pts.size() < 3 || pts.size() >= size_t(kMaxVertices)) return nullptr;
    pts.push_back(pts.front());
    dress(e, dgnCreate::points(el_.get(), nullptr, MSELM_TYPE_Shape, pts.data(), int(pts.size()), true));
    if (e.solidFill) {
      const UInt32 fill = e.colour == kColourByLayer || e.colour == kColourByBlock ? 0 : colourOf(e.colour, e.line);
      if (mdlElement_setFill(el_.get(), 1, fill) != DGN_SUCCESS) refuse(e.line, "the HATCH cannot be filled");
    } else {
      PatternParams pattern{};
      pattern.modifiers = PATTERNPARAMS_Space1 | PATTERNPARAMS_Angle1;
      pattern.primarySpacing = (e.patternSpacing > 0 ? e.patternSpacing : 1) * where.length() * uor_;
      pattern.primaryAngle = (e.patternAngle + where.rotation) * kPi / 180;
      pattern.scale = 1;
      if (mdlPattern_addAssociative(el_.get(), &pattern) != DGN_SUCCESS) refuse(e.line, "the HATCH cannot be patterned");
    }
    return held(e);
  }

  // Adds the elements of the descriptor and its chain in storage order.
  void add(MSElementDescrP descr, size_t line) {
    for (MSElementDescrP one = descr; one; one = one->h.next)
      if (mdlElmdscr_validate(one, model_->GetModelRef()) != DGN_SUCCESS)
        refuse(line, "the entity cannot be made into a valid element");
    for (MSElementDescrP d = descr; d; d = mdlElmdscr_next(d, true)) {
      int status = DGN_SUCCESS;
      if (!model_->AddElement(&d->el, &status)) refuse(line, "the entity's element is refused by the model");
    }
  }

  Drawing const& d_;
  std::unique_ptr<DgnFile> file_;
  DgnModel* model_ = nullptr;
  double uor_ = 1;
  double dimTextHeight_ = 0.18;   // the format's default dimension text size
  std::unique_ptr<MSElement> el_;  // the element being made (an element is too large for the stack)
  std::map<std::string, Block const*> blocks_;
  std::map<std::string, Int32> styles_;
  std::map<std::string, UInt32> textStyles_;
};

}  // namespace

std::unique_ptr<DgnFile> convert(Drawing const& drawing, WCharCP name, int* status, std::string* reason) {
  try {
    return Converter(drawing, name ? name : u"").run();
  } catch (Refused const& r) {
    if (status) *status = DGN_FILE_DXF_DAMAGED;
    if (reason) *reason = (r.line ? "line " + std::to_string(r.line) + ": " : std::string()) + r.reason;
    return nullptr;
  } catch (std::exception const& e) {   // out of memory: the file is refused, not the process
    if (status) *status = DGN_FILE_DXF_DAMAGED;
    if (reason) *reason = e.what();
    return nullptr;
  }
}

std::unique_ptr<DgnFile> open(std::string_view bytes, WCharCP name, int* status, std::string* reason) {
  const FileKind kind = sniff(bytes.substr(0, 64));
  if (kind == FileKind::Dwg || kind == FileKind::BinaryDxf) {
    if (status) *status = kind == FileKind::Dwg ? DGN_FILE_DWG : DGN_FILE_DXF_BINARY;
    if (reason) *reason = kind == FileKind::Dwg ? "a DWG file" : "a binary DXF file";
    return nullptr;
  }
  Drawing drawing;
  Failure why;
  if (!read(bytes, &drawing, &why)) {
    if (status) *status = DGN_FILE_DXF_DAMAGED;
    if (reason) *reason = (why.line ? "line " + std::to_string(why.line) + ": " : std::string()) + why.reason;
    return nullptr;
  }
  return convert(drawing, name, status, reason);
}

namespace {

// The whole file, or false with *status set.
bool readWhole(WCharCP path, uint64_t limit, std::string* out, int* status, std::string* reason) {
  const std::string os = rt::osPath(path ? path : u"");
  int fd = -1;
  uint64_t size = 0;
  const int opened = rt_openWholeFile(os.c_str(), limit, &fd, &size);
  if (opened != RT_WHOLEFILE_OK) {
    if (status) *status = opened == RT_WHOLEFILE_NOT_FOUND ? DGN_FILE_NOT_FOUND : DGN_FILE_IO;
    if (reason) *reason = opened == RT_WHOLEFILE_TOO_LARGE ? "larger than a DXF file may be" : "it cannot be read";
    return false;
  }
  out->clear();
  char piece[65536];
  for (;;) {
    const ssize_t n = ::read(fd, piece, sizeof piece);
    if (n < 0) {
      ::close(fd);
      if (status) *status = DGN_FILE_IO;
      if (reason) *reason = "it cannot be read";
      return false;
    }
    if (n == 0 || out->size() + size_t(n) > limit) break;
    out->append(piece, size_t(n));
  }
  ::close(fd);
  return true;
}

}  // namespace

FileKind sniffFile(WCharCP path) {
  const std::string os = rt::osPath(path ? path : u"");
  int fd = -1;
  if (rt_openWholeFile(os.c_str(), UINT64_MAX, &fd, nullptr) != RT_WHOLEFILE_OK) return FileKind::Other;
  char head[64];
  const ssize_t n = ::read(fd, head, sizeof head);
  ::close(fd);
  return n > 0 ? sniff(std::string_view(head, size_t(n))) : FileKind::Other;
}

std::unique_ptr<DgnFile> openFile(WCharCP path, int* status, std::string* reason) {
  std::string bytes;
  if (!readWhole(path, kFileLimit, &bytes, status, reason)) return nullptr;
  return open(bytes, path, status, reason);
}

}  // namespace dgnDxf
