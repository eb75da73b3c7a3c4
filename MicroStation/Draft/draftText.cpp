// draftText: bilingual text groups and predefined text (see draftText.h).
//
// Geometry: a group is laid out in the frame of its texts (x along the text, y up, origin at the
// anchor) and carried into the model by the rotation Angle about z (and the view's rotation when
// asked), origin at the first point, or at the second with the leader dimension. Sizes are the
// host's active text width w, height h and line spacing s, in UORs. A text's outline is taken as
// its longest line times w by its lines times h plus the spacings between them.
#include "MicroStation/Draft/draftEngine.h"
#include "MicroStation/Draft/draftText.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Draft/draft.h"
#include "MicroStation/Draft/draftTexts.h"
#include "MicroStation/Features/tree/feature.h"
#include "MicroStation/Features/tree/featureDefaults.h"
#include "MicroStation/Features/descriptions/featureDefine.h"
#include "MicroStation/Features/tree/featureSettings.h"
#include "qvConfig/qvConfig.h"
#include "qvDim/qvDim.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlElementGeometry.h"
#include "host/text/HostAlloc.h"
#include "host/dgn/mdlElementCreate.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/dgn/mdlLinkage.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dgn/mdlParams.h"
#include "host/dgn/mdlSelect.h"
#include "host/dimstyle/DimensionStyle.h"
#include "host/dimstyle/mdlDim.h"
#include "host/params/ActiveParams.h"
#include "host/textelm/TextElm.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "qvStatus/qvStatus.h"

namespace {

using qv::kError;
// The low byte of the header, 7, is the number of words that follow it, so the linkage is 8 words
// or 16 bytes long. The other three words identify it; changing them would leave groups already in
// drawings unrecognised.
constexpr UInt16 kLinkageHeader = 0x1007, kLinkageWords[3] = {20223, 17, 500};
constexpr int kLeaderDimension = 53;  // the dimension kind of the leader
// Line lengths at which placeholderFor changes form: above 18 the long wording, from 6 to 18 the
// short one with padding, below 6 the short one bare.
constexpr size_t kLongForm = 18, kShortForm = 6;
constexpr WChar kKeyin1[] = u"_QUORVEX_BILINGUAL_TEXT_KEYIN_1", kKeyin2[] = u"_QUORVEX_BILINGUAL_TEXT_KEYIN_2";

// The text options of each language, from their configured key-in scripts (empty when none).
struct Languages {
  // Index 0 belongs to text1 and index 1 to text2. An entry may be used only while its defined
  // flag is true.
  QVLIB_SYMBOLOGYDIALOG options[2];
  bool defined[2] = {false, false};
};
Languages& languages() {
  // Created at the first call and not deleted, so the options stay available for as long as the
  // library is loaded, and callers share this one object.
  static auto* l = new Languages();
  return *l;
}

// The justification a language's options ask for (0 when they set none).
int justificationOf(int language) {
  Languages const& l = languages();
  // An undefined language and one whose script sets no justification both give 0, so build treats
  // them alike.
  if (!l.defined[language] || !l.options[language].switches.textJustOn) return 0;
  return l.options[language].symbology.textJustification;
}

// A language's options made the active settings (at the drawing scale when one is in use).
void activateLanguage(int language) {
  Languages& l = languages();
  // Without options the active settings stay as they are. For the second language this means the
  // ones the first has just set.
  if (!l.defined[language]) return;
  auto const& ds = gSettings.tools.ToolsDrawingScale;
  featureSettings_setActive(&l.options[language], ds.UseScale != 0, ds.ActiveScale);
}

// Null and "" give no lines at all, while a trailing line break gives a last empty line: "A\n"
// becomes "A" and "". Carriage returns are dropped, so "A\r\nB" splits like "A\nB".
std::vector<std::string> splitLines(const char* text) {
  std::vector<std::string> out;
  std::string line;
  for (const char* c = text; c && *c; ++c) {
    if (*c == '\n') {
      out.push_back(line);
      line.clear();
    } else if (*c != '\r') {
      line += *c;
    }
  }
  if (!line.empty() || (text && *text)) out.push_back(line);
  return out;
}

// Looks at ASCII letters only; the bytes of other UTF-8 characters do not count.
bool hasLetter(std::string const& s) {
  return std::any_of(s.begin(), s.end(), [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
}

// "[", blanks, the word, blanks, "]": about as wide as a line of length characters.
std::string placeholderFor(size_t length) {
  // A length of 30 gives (30 - 18) / 2 = 6 blanks on either side of the long wording; a length of
  // 10 gives (10 - 5) / 2 = 2 around the short one. The length tests also keep these unsigned
  // subtractions from wrapping below zero.
  if (length > kLongForm) {
    const std::string blanks((length - kLongForm) / 2, ' ');
    return "[" + blanks + draftText::kToBeTranslated + blanks + "]";
  }
  if (length >= kShortForm) {
    const std::string blanks((length - 5) / 2, ' ');
    return "[" + blanks + draftText::kTbt + blanks + "]";
  }
  return std::string("[") + draftText::kTbt + "]";
}

// Taking the array by reference fixes its size in the type; with a plain pointer, sizeof would
// give the size of the pointer.
void copyText(char (&to)[DRAFTTEXT_TEXT_MAX], std::string const& from) {
  draftEngine::copyBounded(to, sizeof to, from.c_str(), from.size());
}

struct Sizes {
  double w = 1, h = 1, s = 0;
};

Sizes activeSizes() {
  Sizes z;
  ActiveParams::GetValue(z.w, ACTIVEPARAM_TEXTWIDTH);
  ActiveParams::GetValue(z.h, ACTIVEPARAM_TEXTHEIGHT);
  ActiveParams::GetValue(z.s, ACTIVEPARAM_LINESPACING);
  // A width or height of zero or less is replaced by 1 so that outlines, gaps and frames keep some
  // extent. The line spacing may be 0.
  if (z.w <= 0) z.w = 1;
  if (z.h <= 0) z.h = 1;
  return z;
}

// The frame of the texts: local (x, y) to model coordinates.
struct Frame {
  DPoint3d origin{};
  // Cosine and sine of the text angle; the defaults mean no rotation.
  double c = 1, s = 0;
  // At 90 degrees c is 0 and s is 1, so local (2, 0) lands 2 above the origin. The result takes
  // its z from the origin.
  DPoint3d world(double x, double y) const { return {origin.x + c * x - s * y, origin.y + s * x + c * y, origin.z}; }
  // The inverse of world: it subtracts the origin and turns back by the same angle. z is dropped,
  // as the layout is flat.
  DPoint3d local(DPoint3d const& p) const {
    const double dx = p.x - origin.x, dy = p.y - origin.y;
    return {c * dx + s * dy, -s * dx + c * dy, 0};
  }
  // The first column is the direction of the text in the model. draftText_readAllElms recovers the
  // angle from that same column.
  RotMatrix rotation() const {
    RotMatrix r{};
    r.form3d[0][0] = c;
    r.form3d[0][1] = -s;
    r.form3d[1][0] = s;
    r.form3d[1][1] = c;
    r.form3d[2][2] = 1;
    return r;
  }
};

// One built text: its outline in the frame.
struct Outline {
  // build uses these edges to keep the second text clear of the first and to draw the frame around
  // both.
  double left = 0, right = 0, bottom = 0, top = 0;
};

// Collects finished elements in one descriptor chain that it owns. take hands the chain to the
// caller; if build leaves early on an error, the destructor frees what was made so far.
class Builder {
 public:
  Builder(DraftTextRecord const& r, Frame const& f, Sizes const& z) : f_(f), z_(z), lineLength_(r.lineLength) {
    // The linkage is made once from the record's flags, so later changes to the record do not
    // reach the elements.
    draftText_buildLinkage(linkage_, &r);
  }

  // A text (one line) or a text node at the local point with the justification.
  bool text(const char* text, double x, double y, int just, int direction, double slant, Outline* outline) {
    const std::vector<std::string> lines = splitLines(text);
    if (lines.empty()) return false;
    size_t longest = 0;
    for (auto const& l : lines) longest = std::max(longest, l.size());
    z_ = activeSizes();  // each language's own size once its options are active
    // Three lines of height 10 with spacing 5 give 3 * 10 + 2 * 5 = 40: there is one spacing fewer
    // than there are lines.
    const double width = double(longest) * z_.w, height = double(lines.size()) * z_.h + double(lines.size() - 1) * z_.s;
    // A text is created at its low-left corner: each line starts where its justification puts it.
    auto leftOf = [&](double lineWidth) {
      return direction < 0 ? x - lineWidth : (just == DRAFTTEXT_JUST_Centre ? x - lineWidth / 2 : x);
    };
    const double left = leftOf(width);
    *outline = {left, left + width, y - height / 2, y + height / 2};
    const DPoint3d at = f_.world(x, y);
    const RotMatrix rot = f_.rotation();
    MSElement el{};
    // A single line becomes a plain text element without a node. Its low-left corner lies half a
    // text height below y, so y is the vertical middle here as it is for a node.
    if (lines.size() == 1) {
      const std::u16string wide = rt::fromUtf8(lines[0]);
      const DPoint3d lowLeft = f_.world(left, y - z_.h / 2);
      if (mdlText_create(&el, nullptr, wide.c_str(), &lowLeft, &rot, z_.w, z_.h, 0, just) != 0) return false;
      setSlant(el, slant);
      return add(el);
    }
    UInt32 node = 0;
    // The node takes the current active number; draftText_placeBilingualText raises it after a
    // successful placement.
    ActiveParams::GetValue(node, ACTIVEPARAM_TEXTNODENUMBER);
    if (mdlTextNode_create(&el, nullptr, &at, &rot, z_.w, z_.h, 0, just, z_.s, static_cast<UInt16>(node)) != 0)
      return false;
    if (lineLength_) el.text_node_3d.maxLength = lineLength_;  // the same place in a 2-D node
    prepare(el);
    MSElementDescrP d = nullptr;
    if (mdlElmdscr_new(&d, nullptr, &el) != 0 || !d) return false;
    for (size_t i = 0; i < lines.size(); ++i) {
      // Lines run downwards from the top of the block. With y = 0, three lines of height 10 and
      // spacing 5 have their centres at 15, 0 and -15.
      const double lineCentre = y + height / 2 - z_.h / 2 - double(i) * (z_.h + z_.s);
      // The left edge is worked out from this line's own width, so shorter lines of a centred or
      // right-aligned block are shifted individually.
      const DPoint3d lineAt = f_.world(leftOf(double(lines[i].size()) * z_.w), lineCentre - z_.h / 2);
      const std::u16string wide = rt::fromUtf8(lines[i]);
      MSElement line{};
      // A line that cannot be created is left out, and the node is still built from the others.
      if (mdlText_create(&line, nullptr, wide.c_str(), &lineAt, &rot, z_.w, z_.h, 0, just) != 0) continue;
      setSlant(line, slant);
      prepare(line);
      mdlElmdscr_appendElement(d, &line);
    }
    mdlElmdscr_addToChain(&chain_, d);
    return true;
  }

  // Takes points in the text frame and converts them here. An open line uses two points; a closed
  // shape expects the first point repeated at the end.
  bool line(std::vector<DPoint3d> const& localPoints, bool closed) {
    std::vector<DPoint3d> pts;
    for (auto const& p : localPoints) pts.push_back(f_.world(p.x, p.y));
    MSElement el{};
    const int st = closed ? mdlShape_create(&el, nullptr, pts.data(), int(pts.size()), 0)
                          : mdlLine_create(&el, nullptr, pts.data());
    return st == 0 && add(el);
  }

  // Unlike line, this takes model coordinates, so the record's points can be passed without
  // conversion.
  bool dimension(DPoint3d const& a, DPoint3d const& b) {
    const DPoint3d pts[2] = {a, b};
    MSElement el{};
    DimensionStylePtr style = DimensionStyle::GetActive();
    if (mdlDim_create(&el, nullptr, kLeaderDimension, pts, 2, style.get(), mdlModelRef_getActive()) != 0) return false;
    return add(el);
  }

  MSElementDescrP take() {
    // Ownership moves to the caller. Unless chain_ is cleared, the destructor would free the
    // descriptors just handed out.
    MSElementDescrP out = chain_;
    chain_ = nullptr;
    return out;
  }
  ~Builder() { mdlElmdscr_freeAll(&chain_); }
  // Read by prepare as each element is made, so it must be set before the first text, line or
  // dimension.
  UInt32 group = 0;
  bool linked = true;  // members carry the bilingual linkage

 private:
  // Converts degrees to the radians stored in the element. The 2-D and 3-D text layouts keep the
  // slant in different places, so the element itself decides which field is written; other element
  // types are left alone.
  static void setSlant(MSElement& el, double degrees) {
    if (degrees == 0) return;
    if (mdlElement_getType(&el) != MSELM_TYPE_Text) return;
    (mdlElement_is3D(&el) ? el.text_3d.slant : el.text_2d.slant) = degrees * M_PI / 180.0;
  }
  // The group number and the linkage go on each element before it becomes a descriptor (a
  // descriptor holds only its element's size).
  void prepare(MSElement& el) {
    // The null arguments leave the remaining properties as they are; just the graphic group is
    // set.
    mdlElement_setProperties(&el, nullptr, &group, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    if (linked) mdlElement_appendAttributes(&el, DRAFTTEXT_LINKAGE_BYTES, linkage_);
  }
  bool add(MSElement& el) {
    prepare(el);
    MSElementDescrP d = nullptr;
    if (mdlElmdscr_new(&d, nullptr, &el) != 0 || !d) return false;
    mdlElmdscr_addToChain(&chain_, d);
    return true;
  }
  Frame f_;
  Sizes z_;
  UInt16 lineLength_;
  uint8_t linkage_[DRAFTTEXT_LINKAGE_BYTES] = {};
  MSElementDescrP chain_ = nullptr;
};

double degrees(double radians) { return radians * 180.0 / M_PI; }

// The element's attribute data as 16-bit little-endian words (empty when it has none).
std::vector<UInt16> attributeWords(MSElementCP el) {
  int bytes = 0;
  std::vector<uint8_t> buffer(4096);
  std::vector<UInt16> words;
  if (mdlElement_extractAttributes(&bytes, buffer.data(), int(buffer.size()), el) != 0 || bytes < 2) return words;
  // The reported length is capped at the buffer size, so the loop stays inside it. An odd last
  // byte is dropped by the division.
  words.resize(size_t(std::min(bytes, int(buffer.size()))) / 2);
  // The bytes 0x07, 0x10 become the word 0x1007, the header that draftText_buildLinkage writes.
  for (size_t i = 0; i < words.size(); ++i) words[i] = UInt16(buffer[2 * i] | (buffer[2 * i + 1] << 8));
  return words;
}

std::vector<DPoint3d> stroked(MSElementDescrCP d) {
  DPoint3d* points = nullptr;
  int count = 0;
  std::vector<DPoint3d> out;
  if (mdlElmdscr_stroke(&points, &count, d, 1.0) == 0 && points) out.assign(points, points + count);
  // The points were allocated by the host and must go back through its own free function, after
  // they have been copied.
  dlmSystem_mdlFree(points);
  return out;
}

Frame frameOf(DraftTextRecord const& r, DPoint3d const& origin) {
  Frame f;
  f.origin = origin;
  f.c = std::cos(r.angle * M_PI / 180.0);
  f.s = std::sin(r.angle * M_PI / 180.0);
  return f;
}

// Lays out the group in a fixed order: side and justification, first language, leader stub, first
// text, second text, frame, dimension. The order matters, since each text reads the sizes active
// at that moment and the frame needs both outlines.
int build(MSElementDescrH out, DraftTextRecord* r) {
  if (!out || !r) return kError;
  *out = nullptr;
  const bool dim = r->dimToggle != 0;
  // The dimension runs between two points, so one must already be accepted before the current one
  // can serve as its end.
  if (dim && r->numPoints < 1) return kError;
  const DPoint3d origin = dim ? r->points[1] : r->points[0];
  const Frame f = frameOf(*r, origin);
  // The side: right-aligned when the leader comes from the right or a language asks for it;
  // centred without a leader when the languages' justifications are centred; else left.
  const DPoint3d first = f.local(r->points[0]);
  const int just1 = justificationOf(0), just2 = justificationOf(1);
  const bool right = (dim && first.x > 0) || just1 == DRAFTTEXT_JUST_Right || just2 == DRAFTTEXT_JUST_Right;
  const bool centred = !right && !dim && (just1 == 7 || just1 == 8 || just2 == 6);
  const int just = right ? DRAFTTEXT_JUST_Right : centred ? DRAFTTEXT_JUST_Centre : DRAFTTEXT_JUST_Left;
  // Sign of the layout along the text: 1 runs to the right of the origin, -1 to the left.
  const int dir = right ? -1 : 1;
  // Both host justifications are set because a one-line text becomes a text element and a longer
  // one a text node.
  ActiveParams::SetValue(Int32(just), ACTIVEPARAM_TEXTJUST);
  ActiveParams::SetValue(Int32(just), ACTIVEPARAM_NODEJUST);
  activateLanguage(0);
  // Read after the first language is active. The leader stub, gaps and frame use these sizes for
  // the whole group, even when the second language has its own.
  const Sizes z = activeSizes();
  Builder b(*r, f, z);
  b.group = r->groupNumber;
  double x = 0, y = 0;
  const bool anyText = r->text1[0] || r->text2[0];
  if (r->leaderToggle && dim && anyText) {
    // The stub is two text widths long on the text's side: with a width of 10 and right alignment
    // it runs from 0 to -20, and the text starts beyond it.
    b.line({{0, 0, 0}, {2 * z.w * dir, 0, 0}}, false);
    x += 2 * z.w * dir;
  }
  // Remembers where the stub ends, so that a box frame joins the leader there and not at the edge
  // of the text.
  const double frameX = x;
  // The gap between point and text. draftText_readAllElms takes off the same 0.5, 0.75 or 0
  // widths, so the numbers must be changed in both places.
  x += right ? -0.75 * z.w : centred ? 0 : 0.5 * z.w;
  char one[DRAFTTEXT_TEXT_MAX], two[DRAFTTEXT_TEXT_MAX];
  // Placeholders are filled into local copies, which keeps them out of the record's own texts.
  std::memcpy(one, r->text1, sizeof one);
  std::memcpy(two, r->text2, sizeof two);
  // Each text is filled from the record's original of the other, not from its filled copy, whose
  // placeholders would themselves look like words to translate. An empty other is skipped, so a
  // lone text gets a full set of placeholders in the other language.
  if (two[0]) draftText_fillUntranslated(one, r->text2);
  if (r->text1[0]) draftText_fillUntranslated(two, r->text1);
  const size_t n = std::max(splitLines(one).size(), splitLines(two).size());
  Outline o1{}, o2{};
  const bool has1 = one[0] && b.text(one, x, y, just, dir, 0, &o1);
  double x2 = x, y2 = y;
  // The second text can stand beside the first only once it has a point of its own. While that
  // point is still to come, with no accepted point, or one when there is a dimension, it is laid
  // out below.
  const bool beside = r->placeOpt == 1 && !((r->numPoints == 0 && !dim) || (r->numPoints == 1 && dim));
  if (!beside) {
    // Moves down by the larger line count. Two lines of height 10 and spacing 5 are 25 high, and
    // the shift of 30 leaves one spacing of 5 between equal blocks.
    y2 -= (z.h + z.s) * double(n);
  } else {
    // Only the x of the extra point counts, so both texts stay on one level. With a dimension,
    // points 0 and 1 are its ends and point 2 places the text.
    x2 = f.local(r->points[dim ? 2 : 1]).x;
    // Keeps at least two text widths between the texts, even if the point lies inside the first
    // one.
    if (has1) x2 = right ? std::min(x2, o1.left - 2 * z.w) : std::max(x2, o1.right + 2 * z.w);
  }
  // Must come before the second text is built, because Builder::text reads the active sizes again.
  activateLanguage(1);
  const bool has2 = two[0] && b.text(two, x2, y2, just, dir, 0, &o2);
  if ((has1 || has2) && r->frameOpt) {
    // The frame goes around whichever texts were made; with both, the outline is their union.
    Outline all = has1 ? o1 : o2;
    if (has1 && has2)
      all = {std::min(o1.left, o2.left), std::max(o1.right, o2.right), std::min(o1.bottom, o2.bottom),
             std::max(o1.top, o2.top)};
    const double low = all.bottom - 0.5 * z.h, high = all.top + 0.5 * z.h;
    if (r->frameOpt == 1) {
      // Frame option 1 is a single bar on the side nearest the point, half a text width outside
      // the outline.
      const double bar = right ? all.right + 0.5 * z.w : all.left - 0.5 * z.w;
      if (!b.line({{bar, low, 0}, {bar, high, 0}}, false)) return kError;
    } else if (r->frameOpt == 2) {
      // Frame option 2 is a box from the end of the leader to half a text width past the far side
      // of the text.
      const double far = right ? all.left - 0.5 * z.w : all.right + 0.5 * z.w;
      if (!b.line({{frameX, low, 0}, {far, low, 0}, {far, high, 0}, {frameX, high, 0}, {frameX, low, 0}}, true))
        return kError;
    }
  }
  // Added last, and its result is not checked: when the dimension cannot be made, the texts still
  // go out.
  if (dim) b.dimension(r->points[0], r->points[1]);
  *out = b.take();
  return *out ? 0 : kError;
}

// Adds every descriptor of the chain; the number added.
int addChain(MSElementDescrP chain) {
  // A descriptor counts when the host returns a nonzero result for it. The chain stays the
  // caller's to free.
  int added = 0;
  for (MSElementDescrP d = chain; d; d = d->h.next) added += mdlElmdscr_add(d) != 0;
  return added;
}

}  // namespace

extern "C" {

QV_EXPORT void draftText_buildLinkage(uint8_t out[DRAFTTEXT_LINKAGE_BYTES], DraftTextRecord const* record) {
  std::memset(out, 0, DRAFTTEXT_LINKAGE_BYTES);
  // The words are written low byte first whatever the machine: 20223 is 0x4EFF and becomes 0xFF,
  // 0x4E.
  const UInt16 words[4] = {kLinkageHeader, kLinkageWords[0], kLinkageWords[1], kLinkageWords[2]};
  for (int i = 0; i < 4; ++i) {
    out[2 * i] = static_cast<uint8_t>(words[i] & 0xff);
    out[2 * i + 1] = static_cast<uint8_t>(words[i] >> 8);
  }
  // Without a record the linkage still identifies itself, with its flags left at zero.
  if (!record) return;
  // The five flags fill bytes 8 to 12, directly after the four words. draftText_readAttribs reads
  // them back in this order, so both must change together.
  out[8] = record->graphicGroup;
  out[9] = record->dimToggle;
  out[10] = record->leaderToggle;
  out[11] = record->frameOpt;
  out[12] = record->placeOpt;
}

QV_EXPORT int draftText_readAttribs(UInt16 const* words, int count, DraftTextRecord* record) {
  if (!words || count < 4) return kError;
  for (int at = 0; at + 4 <= count;) {
    if (words[at + 1] == kLinkageWords[0] && words[at + 2] == kLinkageWords[1] && words[at + 3] == kLinkageWords[2]) {
      // The five flag bytes reach into a third word after the identification. A shorter linkage is
      // still recognised, but the record's flags stay untouched.
      if (record && at + 7 <= count) {
        // Even indexes take the low byte and odd ones the high byte: index 3 is the high byte of
        // the second flag word.
        auto byte = [&](int i) { return static_cast<uint8_t>(i % 2 ? words[at + 4 + i / 2] >> 8 : words[at + 4 + i / 2] & 0xff); };
        record->graphicGroup = byte(0);
        record->dimToggle = byte(1);
        record->leaderToggle = byte(2);
        record->frameOpt = byte(3);
        record->placeOpt = byte(4);
      }
      return 0;
    }
    const int low = words[at] & 0xff;
    // Steps to the next linkage by the length in the header: 0x1007 moves on 7 + 1 = 8 words. A
    // length byte of 0 counts as four words, which also keeps the loop moving.
    at += low ? low + 1 : 4;
  }
  return kError;
}

QV_EXPORT bool draftText_isBilingualText(MSElementCP el) {
  if (!el) return false;
  return rt::guarded(false, [&] {
    const std::vector<UInt16> words = attributeWords(el);
    // An element without attribute data gives an empty vector, which the reader rejects by its
    // count, so the answer is false.
    return draftText_readAttribs(words.data(), int(words.size()), nullptr) == 0;
  });
}

QV_EXPORT bool draftText_isUntranslated(const char* line) {
  if (!line) return false;
  std::string s = line;
  // Strips the opening bracket and blanks in front and the closing ones behind, so the
  // placeholders match whatever width they were padded to.
  size_t a = s.find_first_not_of("[ \t"), b = s.find_last_not_of("] \t");
  if (a == std::string::npos || b < a) return false;
  s = s.substr(a, b - a + 1);
  return s == draftText::kTbt || s == draftText::kToBeTranslated;
}

QV_EXPORT void draftText_placeholder(char* out, size_t outSize, size_t length) {
  if (!out || !outSize) return;
  const std::string p = placeholderFor(length);
  draftEngine::copyBounded(out, outSize, p.c_str(), p.size());
}

QV_EXPORT void draftText_stripUntranslated(char* text) {
  if (!text) return;
  std::string kept;
  bool any = false;
  for (auto const& line : splitLines(text)) {
    if (!draftText_isUntranslated(line.c_str())) {
      if (any) kept += '\n';
      kept += line;
      any = true;
    } else if (any) {
      kept += '\n';  // a placeholder after a kept line leaves an empty line
    }
  }
  // Writing back in place fits: the result has no more characters than the input, as lines are
  // only dropped or emptied. A placeholder, "A", a placeholder and "B" become "A", an empty line
  // and "B".
  std::strcpy(text, kept.c_str());
}

// Merges line by line. With "Tür" against "Door", "12" and "Wall", the result is "Tür", "12" and a
// placeholder as wide as "Wall". The buffer must hold DRAFTTEXT_TEXT_MAX bytes; build passes a
// non-empty other text.
QV_EXPORT int draftText_fillUntranslated(char* text, const char* other) {
  if (!text || !other) return kError;
  const std::vector<std::string> mine = splitLines(text), theirs = splitLines(other);
  std::string out;
  int status = 0;
  auto append = [&](std::string const& piece) {
    if (status) return;
    // Cuts the piece that no longer fits, leaving room for the terminator, and ignores later
    // pieces. The cut text is still written back, along with the error status.
    if (out.size() + piece.size() >= DRAFTTEXT_TEXT_MAX) {
      out += piece.substr(0, DRAFTTEXT_TEXT_MAX - 1 - out.size());
      status = kError;
      return;
    }
    out += piece;
  };
  for (size_t i = 0; i < theirs.size(); ++i) {
    if (i) append("\n");
    if (i < mine.size() && !mine[i].empty()) {
      append(mine[i]);
    } else if (hasLetter(theirs[i])) {
      append(placeholderFor(theirs[i].size()));
    } else {
      append(theirs[i]);  // numbers and symbols need no translation
    }
  }
  // Lines beyond the other text's last one are kept as they are.
  for (size_t i = theirs.size(); i < mine.size(); ++i) append("\n" + mine[i]);
  draftEngine::copyBounded(text, DRAFTTEXT_TEXT_MAX, out.c_str(), out.size());
  return status;
}

QV_EXPORT void draftText_defineLanguages(void) {
  rt::guarded([&] {
    Languages& l = languages();
    const WChar* names[2] = {kKeyin1, kKeyin2};
    for (int i = 0; i < 2; ++i) {
      WChar script[256] = {};
      // A language counts as defined only if its script is configured, non-empty and converts
      // without error. Reading at most 255 characters into the zeroed buffer leaves it terminated.
      // Calling this again reloads both languages.
      l.defined[i] = qvConfig_getString(names[i], script, 255) == 0 && script[0] &&
                     featureDefine_dialogFromKeyin(&l.options[i], script, FEATURE_TYPE_Text,
                                                   gSettings.config.bCheckShapesaslinear != 0) == 0;
    }
  });
}

QV_EXPORT int draftText_pointsNeeded(DraftTextRecord const* r) {
  if (!r) return 1;
  // One point for the text, one more for the dimension and one more for a second text placed
  // beside: between 1 and 3.
  return 1 + (r->dimToggle ? 1 : 0) + (r->placeOpt == 1 ? 1 : 0);
}

QV_EXPORT void draftText_addPoint(DraftTextRecord* record, DPoint3d const* point) {
  if (!record || !point) return;
  // The slot follows numPoints, which is not raised here. Repeated calls therefore overwrite the
  // same point until the caller accepts it by counting up; from two points on, the third slot is
  // used.
  const int slot = record->numPoints == 0 ? 0 : record->numPoints == 1 ? 1 : 2;
  record->points[slot] = *point;
}

// On success the caller owns the chain in out and has to free it.
QV_EXPORT int draftText_buildTextElmDSP(MSElementDescrH out, DraftTextRecord* record, int, bool) {
  return rt::guarded(kError, [&] { return build(out, record); });
}

QV_EXPORT int draftText_placeBilingualText(DraftTextRecord* record, int view, bool useViewRotation) {
  if (!record) return kError;
  return rt::guarded(kError, [&] {
    // The group number must be in the record before the build, which writes it into the elements.
    record->groupNumber = mdlSystem_getNextGraphicGroup();
    MSElementDescrP chain = nullptr;
    const int st = draftText_buildTextElmDSP(&chain, record, view, useViewRotation);
    if (st != 0) return st;
    addChain(chain);
    // Adding to the model does not use up the chain, so it is freed here.
    mdlElmdscr_freeAll(&chain);
    // The group and node numbers move on only after a successful build, so a failed one uses up
    // neither.
    mdlSystem_advanceGraphicGroup();
    UInt32 node = 0;
    ActiveParams::GetValue(node, ACTIVEPARAM_TEXTNODENUMBER);
    ActiveParams::SetValue(node + 1, ACTIVEPARAM_TEXTNODENUMBER);
    // Clears the point count so that the next placement starts with its first point.
    record->numPoints = 0;
    return 0;
  });
}

QV_EXPORT int draftText_buildNormalTextElmDSP(MSElementDescrH out, DraftTextRecord* record, int, bool) {
  if (!out || !record) return kError;
  return rt::guarded(kError, [&] {
    *out = nullptr;
    const Frame f = frameOf(*record, record->points[0]);
    // Predefined text follows the active justification, without the side and language rules of
    // build.
    Int32 just = DRAFTTEXT_JUST_Left;
    ActiveParams::GetValue(just, ACTIVEPARAM_TEXTJUST);
    DraftTextRecord plain = *record;
    plain.graphicGroup = 0;
    // The builder's group stays 0, so the text does not join a graphic group.
    Builder b(plain, f, activeSizes());
    b.linked = false;  // predefined text carries no bilingual linkage
    Outline o{};
    if (!b.text(record->text1, 0, 0, just, 1, 0, &o)) return kError;
    *out = b.take();
    return 0;
  });
}

QV_EXPORT int draftText_placePredefinedText(DraftTextRecord* record, int view, bool useViewRotation) {
  if (!record) return kError;
  return rt::guarded(kError, [&] {
    MSElementDescrP chain = nullptr;
    const int st = draftText_buildNormalTextElmDSP(&chain, record, view, useViewRotation);
    if (st != 0) return st;
    addChain(chain);
    mdlElmdscr_freeAll(&chain);
    record->numPoints = 0;
    return 0;
  });
}

QV_EXPORT int draftText_readAllElms(DraftTextRecord* record, UInt32 filePos, DgnModelRefP model) {
  if (!record) return kError;
  return rt::guarded(kError, [&] {
    // Resets the whole record except the two texts. These remain as they were if the drawing holds
    // only placeholders for them.
    DraftTextRecord kept{};
    std::memcpy(kept.text1, record->text1, sizeof kept.text1);
    std::memcpy(kept.text2, record->text2, sizeof kept.text2);
    *record = kept;
    record->filePos = filePos;
    record->model = model;
    MSElementDescrP first = nullptr;
    if (mdlElmdscr_read(&first, filePos, model, false, nullptr) <= 0 || !first) return 0;
    UInt32 group = 0;
    mdlElement_getProperties(nullptr, &group, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &first->el);
    const bool bilingual = draftText_isBilingualText(&first->el);
    mdlElmdscr_freeAll(&first);
    // Without the linkage the element stands alone: group 0 makes the loop below visit the single
    // position filePos.
    if (!bilingual) group = 0;
    record->groupNumber = group;
    // The graphic-group lock is on during the scan, and the user's own setting is put back after
    // the loop.
    const BoolInt lock = mdlParams_getLock(ACTIVELOCK_GRAPHICGROUP);
    mdlParams_setLock(ACTIVELOCK_GRAPHICGROUP, true);
    bool text1Read = false, text2Read = false;
    UInt16 lineLength1 = 0, lineLength2 = 0;  // of each language's text node
    const UInt32 eof = mdlModelRef_getEof(model);
    for (UInt32 pos = group ? 1 : filePos; pos < (group ? eof : filePos + 1); ++pos) {
      MSElementDescrP d = nullptr;
      UInt32 readPos = 0;
      if (mdlElmdscr_read(&d, pos, model, false, &readPos) <= 0 || !d) continue;
      UInt32 g = 0;
      mdlElement_getProperties(nullptr, &g, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &d->el);
      // A component's position reads its header again: each member once, at its own position.
      if (g != group || readPos != pos) {
        mdlElmdscr_freeAll(&d);
        continue;
      }
      // The five flags of the group's linkage.
      const std::vector<UInt16> words = attributeWords(&d->el);
      // For a linked element this also fills the record's flags. For others the flags are inferred
      // further down from the kinds of element found.
      const bool linked = draftText_readAttribs(words.data(), int(words.size()), record) == 0;
      const int type = mdlElement_getType(&d->el);
      if (type == MSELM_TYPE_Text || type == MSELM_TYPE_TextNode) {
        WChar wide[DRAFTTEXT_TEXT_MAX] = {};
        mdlText_extractStringsFromDscr(wide, DRAFTTEXT_TEXT_MAX, d);
        std::string bytesText = rt::toUtf8(wide);
        char text[DRAFTTEXT_TEXT_MAX] = {};
        draftEngine::copyBounded(text, sizeof text, bytesText.c_str(), bytesText.size());
        // Placeholders are taken out again, so the record holds real text and a later build can
        // fill them afresh.
        draftText_stripUntranslated(text);
        TextParamWide params{};
        TextSizeParam size{};
        DPoint3d anchor{};
        RotMatrix rot{};
        // A text node has no text parameters of its own here; the first text inside it supplies
        // size, slant and justification.
        MSElementCP textEl = type == MSELM_TYPE_Text ? &d->el : (d->h.firstElem ? &d->h.firstElem->el : nullptr);
        if (textEl) mdlText_extractW(nullptr, 0, nullptr, &anchor, &rot, &size, &params, nullptr, textEl);
        if (type == MSELM_TYPE_TextNode) mdlTextNode_extract(&anchor, &rot, nullptr, nullptr, &d->el);
        record->angle = degrees(std::atan2(rot.form3d[1][0], rot.form3d[0][0]));
        // The builder's offset from the point to the text undone along the text: 0.5 text widths
        // for left-justified text, 0.75 back for right-justified, none for centred.
        const double back = params.just >= 12 && params.just <= 14 ? -0.75 : params.just >= 6 && params.just <= 8 ? 0 : 0.5;
        // With left justification, a text width of 10 and no rotation, an anchor at x = 105 gives
        // the point 100.
        const DPoint3d placed = {anchor.x - back * size.width * rot.form3d[0][0],
                                 anchor.y - back * size.width * rot.form3d[1][0], anchor.z};
        // A slanted text is the second language's; otherwise the group's first text member is the
        // first language's and the next the second's.
        const bool second = params.slant != 0 || text1Read;
        if (type == MSELM_TYPE_TextNode && d->el.text_node_3d.maxLength)
          (second ? lineLength2 : lineLength1) = d->el.text_node_3d.maxLength;
        const bool taken = !draftText_isUntranslated(text) && text[0];
        if (second && !text2Read) {
          if (taken) copyText(record->text2, text);
          text2Read = true;
        } else if (!second) {
          text1Read = true;  // the first language's member, also when it held only placeholders
          if (taken) {
            copyText(record->text1, text);
            // With a dimension the points come from its ends, so the text's position is not used.
            if (!record->dimToggle) {
              record->points[0] = record->placeOpt == 1 ? anchor : placed;
              if (record->numPoints < 1) record->numPoints = 1;
            }
          }
        }
      } else if (type == MSELM_TYPE_Line) {
        const std::vector<DPoint3d> pts = stroked(d);
        const bool horizontal = pts.size() >= 2 && std::fabs(pts[0].y - pts[1].y) < 1e-9;
        // The horizontal line is the leader stub, which build starts at the end point of the
        // dimension.
        if (horizontal && record->dimToggle) record->points[1] = pts[0];
        // Without flags to go by, a horizontal line is taken for the leader stub and another for
        // the frame bar.
        if (!linked && pts.size() >= 2) (horizontal ? record->leaderToggle : record->frameOpt) = 1;
      } else if (type == MSELM_TYPE_Shape) {
        if (!linked) record->frameOpt = 2;
      } else if (type == MSELM_TYPE_Dimension) {
        if (!linked) record->dimToggle = 1;
        const std::vector<DPoint3d> pts = stroked(d);
        if (!pts.empty()) {
          // The ends of the stroked dimension become the leader's start and the origin of the
          // text.
          record->points[0] = pts.front();
          record->points[1] = pts.back();
          record->numPoints = pts.size() > 1 ? 2 : 1;
        }
      }
      mdlElmdscr_freeAll(&d);
    }
    mdlParams_setLock(ACTIVELOCK_GRAPHICGROUP, lock);
    // The first language's line length wins; the second's is used when the first has none.
    if (lineLength1 || lineLength2) record->lineLength = lineLength1 ? lineLength1 : lineLength2;
    return 0;
  });
}

QV_EXPORT int draftText_deleteAll(DgnModelRefP model, UInt32 filePos, int* counter, bool bilingualOnly, bool skipCheck) {
  return rt::guarded(kError, [&] {
    MSElementDescrP first = nullptr;
    if (mdlElmdscr_read(&first, filePos, model, false, nullptr) <= 0 || !first) return kError;
    UInt32 group = 0;
    mdlElement_getProperties(nullptr, &group, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &first->el);
    // skipCheck treats the element's group as bilingual without looking at its linkage.
    const bool bilingual = skipCheck || draftText_isBilingualText(&first->el);
    mdlElmdscr_freeAll(&first);
    const BoolInt lock = mdlParams_getLock(ACTIVELOCK_GRAPHICGROUP);
    mdlParams_setLock(ACTIVELOCK_GRAPHICGROUP, true);
    // Positions are gathered first and deleted afterwards, so the scan does not run over a model
    // that is changing.
    std::vector<UInt32> members;
    if (group && bilingual) {
      const UInt32 eof = mdlModelRef_getEof(model);
      for (UInt32 pos = 1; pos < eof; ++pos) {
        MSElement el{};
        // Components are passed over because they belong to their text node or other parent, which
        // is listed itself.
        if (mdlElement_read(&el, model, pos) != 0 || (el.ehdr.flags & MSELM_FLAG_COMPLEX_COMPONENT)) continue;
        UInt32 g = 0;
        mdlElement_getProperties(nullptr, &g, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &el);
        if (g != group) continue;
        const int type = mdlElement_getType(&el);
        const bool kind = type == MSELM_TYPE_Text || type == MSELM_TYPE_TextNode || type == MSELM_TYPE_Line ||
                          type == MSELM_TYPE_Shape || type == MSELM_TYPE_Dimension;
        // bilingualOnly takes members with the linkage; otherwise members of the five kinds of
        // element that a group is built from are taken.
        if (bilingualOnly ? draftText_isBilingualText(&el) : kind) members.push_back(pos);
      }
    } else if (!bilingualOnly) {
      // An element that is ungrouped or not bilingual is deleted by itself, unless bilingual texts
      // alone were asked for.
      members.push_back(filePos);
    }
    for (UInt32 pos : members) {
      MSElement el{};
      if (mdlElement_read(&el, model, pos) != 0) continue;
      // The counter is added to, not reset, so a caller can total several calls.
      if (mdlElement_undoableDelete(&el, pos, false) == 0 && counter) ++*counter;
    }
    mdlParams_setLock(ACTIVELOCK_GRAPHICGROUP, lock);
    return 0;
  });
}

QV_EXPORT bool draftText_hasReplaceableText(DraftTextRecord const* record, bool onlyWithWords, int minLetters) {
  if (!record) return false;
  if (!onlyWithWords) return record->text1[0] || record->text2[0];
  // Only one text is examined: the first, or the second when the first is empty.
  const char* first = record->text1[0] ? record->text1 : record->text2;
  std::string word;
  auto wordCounts = [&] {
    const bool letters = !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
      return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    });
    // A word must be longer than minLetters: with 2, "ab" fails and "abc" passes. "M12" fails too,
    // as it is not made up of letters.
    return letters && int(word.size()) > minLetters;
  };
  bool found = false;
  for (const char* c = first;; ++c) {
    // The terminator ends a word like a separator does, so the last word is also tested before the
    // loop stops.
    if (!*c || std::strchr(" \t\r\n\\", *c)) {
      found = found || wordCounts();
      word.clear();
      if (!*c) break;
    } else {
      word += *c;
    }
  }
  return found;
}

QV_EXPORT int draftText_replaceWithBilingualText(DraftTextRecord* record, UInt32 filePos, DgnModelRefP model,
                                       QVLIB_SYMBOLOGYDIALOG* featureOptions, bool onlyWithWords, int minLetters) {
  if (!record) return kError;
  return rt::guarded(kError, [&] {
    // The texts must be in the record before the originals are deleted further down.
    draftText_readAllElms(record, filePos, model);
    const bool replace = draftText_hasReplaceableText(record, onlyWithWords, minLetters);
    // Leaves before anything is deleted, so a text that does not qualify stays in the drawing.
    if (!replace) return kError;
    draftText_deleteAll(model, filePos, nullptr, false, false);
    if (featureOptions) {
      auto const& ds = gSettings.tools.ToolsDrawingScale;
      featureSettings_setActive(featureOptions, ds.UseScale != 0, ds.ActiveScale);
    }
    record->filePos = 0;
    // The group is placed at the point read back from the drawing, which counts as accepted.
    if (record->numPoints < 1) record->numPoints = 1;
    return draftText_placeBilingualText(record, 0, false);
  });
}

QV_EXPORT int draftText_selectAllText(DgnModelRefP model, bool plain, bool bilingual) {
  return rt::guarded(0, [&] {
    int added = 0;
    // One text or text node: selected when bilingual and bilingual texts were asked, or plain
    // and plain texts were asked.
    auto take = [&](UInt32 pos) {
      MSElement el{};
      if (mdlElement_read(&el, model, pos) != 0) return;
      const int type = mdlElement_getType(&el);
      if (type != MSELM_TYPE_Text && type != MSELM_TYPE_TextNode) return;
      const bool isBilingual = draftText_isBilingualText(&el);
      // Counts just those elements the host accepted into the selection.
      if ((isBilingual && bilingual) || (!isBilingual && plain)) added += mdlSelect_addElement(pos, model, false) == 0;
    };
    DraftConformLink const* conform = draft_getConformLink();
    if (!conform->findNextByFeature) {
      // Without the Conform search: every top-level text of the model.
      const UInt32 eof = mdlModelRef_getEof(model);
      for (UInt32 pos = 1; pos < eof; ++pos) {
        MSElement el{};
        if (mdlElement_read(&el, model, pos) == 0 && !(el.ehdr.flags & MSELM_FLAG_COMPLEX_COMPONENT)) take(pos);
      }
      return added;
    }
    // A plain Text feature: any text of the Text feature's own element types.
    auto text = std::make_unique<QVLIB_SYMBOLOGYFEATURE>();
    featureDefaults_setElmTypeMask(&text->options, FEATURE_TYPE_Text, false);
    UInt32 pos = 0, resume = 0;
    uint64_t last = 0;
    const UInt32 eof = mdlModelRef_getEof(model);
    // The step limit ends the loop even if the search kept returning elements; pos, last and
    // resume carry its state from one call to the next.
    for (UInt32 steps = 0; steps <= eof; ++steps) {
      UInt32 found = 0;
      if (!conform->findNextByFeature(text.get(), model, &pos, &found, &last, &resume) || !found) break;
      take(found);
      pos = found;  // the search carries on after the element it found
    }
    return added;
  });
}

QV_EXPORT void draftText_initialiseSettings(void) {
  rt::guarded([&] {
    // These start at 0, so a parameter the host does not supply reaches the dimension style as 0.
    UInt32 colour = 0, weight = 0, level = 0;
    Int32 lineStyle = 0;
    double w = 0, h = 0;
    ActiveParams::GetValue(colour, ACTIVEPARAM_COLOR);
    ActiveParams::GetValue(weight, ACTIVEPARAM_LINEWEIGHT);
    ActiveParams::GetValue(level, ACTIVEPARAM_LEVEL);
    ActiveParams::GetValue(lineStyle, ACTIVEPARAM_LINESTYLE);
    ActiveParams::GetValue(w, ACTIVEPARAM_TEXTWIDTH);
    ActiveParams::GetValue(h, ACTIVEPARAM_TEXTHEIGHT);
    // Dimension, extension and terminator lines take the same colour, weight and style, so a
    // dimension matches the active symbology.
    qvDim_setActiveDimLevel(level, true);
    qvDim_setActiveDimColour(colour, true);
    qvDim_setActiveDimWeight(weight, true);
    qvDim_setActiveDimLineStyle(lineStyle, true);
    qvDim_setActiveExtColour(colour, true);
    qvDim_setActiveExtWeight(weight, true);
    qvDim_setActiveExtStyle(lineStyle, true);
    qvDim_setActiveTermColour(colour, true);
    qvDim_setActiveTermWeight(weight, true);
    qvDim_setActiveTermStyle(lineStyle, true);
    qvDim_setActiveTextWidth(w, true, true);
    qvDim_setActiveTextHeight(h, true, true);
  });
}

QV_EXPORT void draftText_recordFromSettings(DraftTextRecord* r) {
  if (!r) return;
  auto const& s = gSettings.tools.DraftTextSettings;
  *r = DraftTextRecord{};
  // The copy lengths come from the record here and from the settings in
  // draftText_recordToSettings, so the buffers on both sides must have the same size.
  std::memcpy(r->text1, s.String1, sizeof r->text1);
  std::memcpy(r->text2, s.String2, sizeof r->text2);
  r->graphicGroup = static_cast<uint8_t>(s.GraphicGroup);
  r->dimToggle = static_cast<uint8_t>(s.DimToggle);
  r->leaderToggle = static_cast<uint8_t>(s.LeaderToggle);
  r->frameOpt = static_cast<uint8_t>(s.FrameOpt);
  r->placeOpt = static_cast<uint8_t>(s.PlaceOpt);
  r->angle = s.Angle;
  r->points[0] = s.pointsSA1;
  r->points[1] = s.pointsSA2;
  r->points[2] = s.pointsSA3;
  r->numPoints = s.NumPoints;
  r->filePos = static_cast<UInt32>(s.ulFilePos);
  // The model is not held in the settings; a record made from them refers to whichever model is
  // active now.
  r->model = mdlModelRef_getActive();
}

// Stores what draftText_recordFromSettings reads back. The group number, line length and model are
// not kept, so they do not survive the round trip.
QV_EXPORT void draftText_recordToSettings(DraftTextRecord const* r) {
  if (!r) return;
  auto& s = gSettings.tools.DraftTextSettings;
  std::memcpy(s.String1, r->text1, sizeof s.String1);
  std::memcpy(s.String2, r->text2, sizeof s.String2);
  s.GraphicGroup = r->graphicGroup;
  s.DimToggle = r->dimToggle;
  s.LeaderToggle = r->leaderToggle;
  s.FrameOpt = r->frameOpt;
  s.PlaceOpt = r->placeOpt;
  s.Angle = r->angle;
  s.pointsSA1 = r->points[0];
  s.pointsSA2 = r->points[1];
  s.pointsSA3 = r->points[2];
  s.NumPoints = r->numPoints;
  s.ulFilePos = static_cast<int>(r->filePos);
}

}  // extern "C"
