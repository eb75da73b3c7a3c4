// Text elements, text nodes, text blocks and the text linkages (see TextElm.h).
#include "host/textelm/TextElm.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "host/dgn/DgnElementTypes.h"
#include "host/dgn/DgnGeometry.h"
#include "host/dgn/DgnTextOut.h"
#include "host/dgn/mdlBitMask.h"
#include "host/dgn/mdlElementCreate.h"
#include "host/dgn/mdlLinkage.h"
#include "host/dgn/mdlModelRef.h"
#include "host/params/ActiveParams.h"
#include "host/stringlist/StringList.h"
#include "host/text/HostAlloc.h"
#include "platform/rt_guard.h"
#include "platform/rt_string.h"

namespace {

using dgnRecord::get;
using dgnRecord::put;

// Byte offsets into the record, which depend on its dimension. The rotation at 144 takes 8 bytes
// in 2D and 32 in 3D, so the origin follows at 152 or 176, then the enter-data count and the
// characters.
size_t textDataAt(MSElementCP el) { return el->Is3d() ? 202 : 170; }
size_t edCountAt(MSElementCP el) { return el->Is3d() ? 200 : 168; }
size_t originAt(MSElementCP el) { return el->Is3d() ? 176 : 152; }

bool isText(MSElementCP el) { return el && el->GetType() == MSELM_TYPE_Text && el->IsGraphic(); }

// Characters of a text element, or -1 when the stored count runs past the body.
int charCount(MSElementCP el) {
  // The record stores the length of the text in bytes, two for each UTF-16 unit.
  size_t bytes = get<UInt16>(el, 110);
  if (textDataAt(el) + bytes > dgnRecord::bodyEnd(el)) return -1;
  return int(bytes / 2);
}

WString textOf(MSElementCP el) {
  int n = charCount(el);
  // A damaged count (-1) and an empty text both give the empty string, so callers that must tell
  // them apart check charCount themselves.
  if (n <= 0) return WString();
  std::u16string s(size_t(n), u'\0');
  std::memcpy(s.data(), el->buf + textDataAt(el), size_t(n) * 2);
  return WString(std::u16string_view(s));
}

// The enter-data records of a text element (empty when they run past the body).
std::vector<TextEDField> fieldsOf(MSElementCP el) {
  std::vector<TextEDField> out;
  int n = charCount(el);
  if (n < 0) return out;
  // The records follow the last character directly, with no padding, at three bytes each.
  size_t count = get<UInt16>(el, edCountAt(el)), at = textDataAt(el) + size_t(n) * 2;
  if (at + count * 3 > dgnRecord::bodyEnd(el)) return out;
  out.resize(count);
  if (count) std::memcpy(out.data(), el->buf + at, count * 3);
  return out;
}

DPoint3d pointOf(MSElementCP el, size_t at) {
  DPoint3d p{0, 0, 0};
  // A 2D record holds only x and y, so z keeps the zero set above.
  std::memcpy(&p, el->buf + at, el->Is3d() ? 24 : 16);
  return p;
}

// Goes from o by x along the matrix's first column and y along its second, which are the text's
// own baseline and up directions.
DPoint3d along(DPoint3d const& o, RotMatrix const& m, double x, double y) {
  return {o.x + m.form3d[0][0] * x + m.form3d[0][1] * y, o.y + m.form3d[1][0] * x + m.form3d[1][1] * y,
          o.z + m.form3d[2][0] * x + m.form3d[2][1] * y};
}

// The given model decides, then the active one, then the template's own dimension. With none of
// them the element is 3D.
bool modelIs3d(DgnModelRefP model, MSElementCP tpl) {
  if (!model) model = mdlModelRef_getActive();
  if (model) return mdlModelRef_is3D(model) != 0;
  return tpl ? tpl->Is3d() : true;
}

// Width and height from a size parameter, or the active text size.
void sizeFrom(TextSizeParam const* size, double* width, double* height) {
  // Without a size both values come from the active parameters. With one, mode 1 takes the width
  // as given and other modes derive it: height 10 with aspect ratio 0.8 gives width 8.
  if (!size) {
    ActiveParams::GetValue(*width, ACTIVEPARAM_TEXTWIDTH);
    ActiveParams::GetValue(*height, ACTIVEPARAM_TEXTHEIGHT);
    return;
  }
  *height = size->height;
  *width = size->mode == 1 ? size->width : size->height * size->aspectRatio;
}

UInt32 fontFrom(TextParamWide const* params) {
  if (params) return params->font;
  UInt32 font = 0;
  ActiveParams::GetValue(font, ACTIVEPARAM_FONT);
  return font;
}

// The placement given, the design origin and no rotation by default.
dgnCreate::Placement placementFrom(DPoint3d const* origin, RotMatrix const* rotation) {
  dgnCreate::Placement at;
  if (origin) at.origin = *origin;
  if (rotation) at.rotation = *rotation;
  return at;
}

// Writes the enter-data records after the text, moving the linkage area up when they need room.
int putFields(MSElementP el, TextEDParam const* ed) {
  if (!ed || ed->numEDFields <= 0) return DGN_SUCCESS;
  if (!ed->edField || ed->numEDFields > TEXT_MAX_EDFIELDS) return DGN_ERROR;
  int chars = charCount(el);
  for (int i = 0; i < ed->numEDFields; i++) {
    TextEDField const& f = ed->edField[i];
    // Starts count from 1 and the last character is start + len - 1. In a text of 5 characters,
    // start 3 with length 3 ends at 5 and is accepted, while length 4 is refused. A damaged text
    // (-1) refuses every field.
    if (f.start < 1 || f.len < 1 || f.start + f.len - 1 > chars) return DGN_ERROR;
  }
  size_t at = textDataAt(el) + size_t(chars) * 2, bytes = size_t(ed->numEDFields) * 3;
  size_t oldEnd = dgnRecord::bodyEnd(el), size = dgnRecord::sizeBytes(el);
  // Sizes are kept in 16-bit words, so the new end is rounded up to an even byte. For a 2D text of
  // 3 characters the records start at 170 + 6 = 176, one record ends at 179, and the body ends at
  // 180. A body that already has the room keeps its end.
  size_t newEnd = std::max(oldEnd, (at + bytes + 1) & ~size_t(1));
  size_t linkBytes = size - oldEnd;
  // Checked before a byte is moved, so an element that would grow too large stays as it was.
  if (newEnd + linkBytes > MSELM_MAX_SIZE) return DGN_ELEMENT_TOO_LARGE;
  if (newEnd > oldEnd) {
    // The linkages may overlap their new place, hence memmove, and they must move before the gap
    // is cleared or the records are written, or their first bytes would be lost.
    std::memmove(el->buf + newEnd, el->buf + oldEnd, linkBytes);
    // Clears the old linkage bytes left in the gap, including the padding byte that an odd number
    // of records leaves.
    std::memset(el->buf + oldEnd, 0, newEnd - oldEnd);
    // Both header values count words, not bytes. An attrOffset of zero is left at zero.
    if (el->ehdr.attrOffset) el->ehdr.attrOffset = UInt32(newEnd / 2);
    el->ehdr.sizeWords = UInt32((newEnd + linkBytes) / 2);
  }
  std::memcpy(el->buf + at, ed->edField, bytes);
  put<UInt16>(el, edCountAt(el), UInt16(ed->numEDFields));
  return DGN_SUCCESS;
}

// The parameters a text record has no field for (flags with the line-spacing type, own colour,
// text style) travel in one text-parameters linkage, written only when one of them is set.
int putParamLinkage(MSElementP el, TextParamWide const* params) {
  if (!params) return DGN_SUCCESS;
  // lineSpacingType decides the spacing bits: whatever the caller left there in flags is masked
  // out first.
  UInt32 flags = params->flags & ~TEXTPARAM_FLAG_SPACING_MASK;
  flags |= (UInt32(params->lineSpacingType) << TEXTPARAM_FLAG_SPACING_SHIFT) & TEXTPARAM_FLAG_SPACING_MASK;
  if (!flags && !params->colour && !params->textStyleId) return DGN_SUCCESS;
  // The first element is room for the linkage header written just below. The whole is 24 bytes, or
  // 12 words, the least that getParamLinkage accepts.
  UInt32 link[6] = {0, flags, params->colour, params->textStyleId, params->overrides[0], params->overrides[1]};
  LinkageHeader* h = reinterpret_cast<LinkageHeader*>(link);
  h->primaryID = LINKAGEID_TextParams;
  mdlLinkage_setWords(h, int(sizeof link / 2));
  return mdlElement_appendAttributes(el, int(sizeof link), link);
}

void getParamLinkage(MSElementCP el, TextParamWide* params) {
  LinkageHeader const* h = mdlLinkage_findById(el, LINKAGEID_TextParams, 0);
  // With no linkage, or one too short, params keeps what the caller put there, so callers set
  // their defaults before this call.
  if (!h || mdlLinkage_getWords(h) < 12) return;
  size_t at = size_t(reinterpret_cast<UInt8 const*>(h) - el->buf);
  // The length stored in the linkage is not enough by itself: the 24 bytes must also end inside
  // the element.
  if (at + 24 > size_t(el->ehdr.sizeWords) * 2) return;
  UInt32 link[6];
  // Copied to a local array because linkages start on 16-bit boundaries and need not be aligned
  // for 32-bit reads.
  std::memcpy(link, h, sizeof link);
  // The flags keep their spacing bits, which are also returned as lineSpacingType. putParamLinkage
  // replaces those bits from the type, so a caller who changes the spacing must change
  // lineSpacingType.
  params->flags = link[1];
  params->lineSpacingType = int((link[1] & TEXTPARAM_FLAG_SPACING_MASK) >> TEXTPARAM_FLAG_SPACING_SHIFT);
  params->colour = link[2];
  params->textStyleId = link[3];
  params->overrides[0] = link[4];
  params->overrides[1] = link[5];
}

// The common path for single texts and for the lines of a node. Null params mean the active font,
// justification 0 and no parameters linkage. Each step's non-zero status is returned at once, and
// out may then hold a partly built element.
int createText(MSElementP out, MSElementCP tpl, WCharCP text, DPoint3d const& origin, RotMatrix const& rot,
               double width, double height, TextParamWide const* params, TextEDParam const* ed, bool is3d) {
  int just = params ? params->just : 0;
  dgnCreate::Placement at{origin, rot};
  if (int s = dgnCreate::text(out, tpl, text, at, width, height, fontFrom(params), just, is3d)) return s;
  if (params) {
    // These two values are written straight into the record, at the offsets from which
    // mdlText_extractW reads them.
    put(out, 128, params->slant);
    put(out, 136, params->charSpacing);
  }
  // Needs the finished characters, since field positions are checked against them and the records
  // go right behind them.
  if (int st = putFields(out, ed)) return st;
  return putParamLinkage(out, params);
}

}  // namespace

namespace textElm {

// Gives the place of the justification point as fractions of the text's box, measured from its
// lower left corner.
void justFractions(int just, double* fx, double* fy) {
  static const double kX[5] = {0, 0, 0.5, 1, 1};   // left, left margin, centre, right margin, right
  // Codes 0 to 14 run in threes, one column after another, each from top to bottom: 7 gives column
  // 7 / 3 = 2 and row 7 % 3 = 1, the centre in both directions. Even codes 16 to 24 take the same
  // five columns on the base line, so 20 is centred there. Other codes count as top left.
  if (just >= 0 && just <= 14) {
    *fx = kX[just / 3];
    *fy = (just % 3 == 0) ? 1 : (just % 3 == 1) ? 0.5 : 0;
  } else if (just >= 16 && just <= 24 && just % 2 == 0) {
    *fx = kX[(just - 16) / 2];
    *fy = 0;   // descender: the base line
  } else {
    *fx = 0, *fy = 1;
  }
}

// Serves texts and text nodes alike, as both keep their rotation at 144: four quaternion doubles
// in 3D, one angle in 2D.
RotMatrix rotationOf(MSElementCP el) {
  RotMatrix m;
  if (el->Is3d()) {
    double q[4];
    std::memcpy(q, el->buf + 144, sizeof q);
    dgnGeom::matrixFromQuat(&m, q);
  } else {
    dgnGeom::matrixFromAngle(&m, get<double>(el, 144));
  }
  return m;
}

}  // namespace textElm

extern "C" {

WChar mdlText_getEDFillChar(void) { return u'_'; }

int mdlText_createWithParams(MSElementP out, MSElementCP templateEl, WCharCP text, DPoint3d const* origin,
                             RotMatrix const* rotation, TextSizeParam const* size, TextParamWide const* params,
                             TextEDParam const* ed, DgnModelRefP model) {
  // An empty text is refused here, whereas mdlTextNode_createFromStrings stores a space for a
  // blank line.
  if (!out || !text || !*text) return DGN_ERROR;
  double width = 0, height = 0;
  sizeFrom(size, &width, &height);
  dgnCreate::Placement at = placementFrom(origin, rotation);
  return createText(out, templateEl, text, at.origin, at.rotation, width, height, params, ed,
                    modelIs3d(model, templateEl));
}

// Builds the node header first, then adds one text component per line. The caller gets the
// descriptor only when all lines are in; until then *out stays null.
int mdlTextNode_createFromStrings(MSElementDescrH out, MSElementCP templateEl, StringList* lines,
                                  DPoint3d const* origin, RotMatrix const* rotation, TextSizeParam const* size,
                                  TextParamWide const* params, TextEDParam const* ed, DgnModelRefP model) {
  if (!out) return DGN_ERROR;
  *out = nullptr;
  int count = lines ? mdlStringList_size(lines) : 0;
  if (count <= 0) return DGN_ERROR;
  double width = 0, height = 0;
  sizeFrom(size, &width, &height);
  dgnCreate::Placement at = placementFrom(origin, rotation);
  bool is3d = modelIs3d(model, templateEl);
  double spacing = params ? params->lineSpacing : 0;
  MSElementDescrP node = nullptr;
  if (int s = mdlTextNode_createWide(&node, templateEl, origin, rotation, size, params, model)) return s;
  size_t longest = 0;
  for (int i = 0; i < count; i++) {
    WCharCP line = nullptr;
    mdlStringList_getMember(&line, nullptr, lines, i);
    // A null or blank line becomes a single space, so it still has a component of its own in the
    // node.
    if (!line || !*line || rt_wcscmp(line, u"\n") == 0) line = u" ";
    longest = std::max(longest, rt_wcslen(line));
    MSElement text;
    DPoint3d lineOrigin = along(at.origin, at.rotation, 0, -double(i) * (height + spacing));
    // The enter-data fields belong to the first line alone, and their positions are checked
    // against its length.
    int s = createText(&text, templateEl, line, lineOrigin, at.rotation, width, height, params, i == 0 ? ed : nullptr, is3d);
    if (!s) s = mdlElmdscr_appendElement(node, &text);
    if (s) {
      // Releases the header together with the lines added so far.
      mdlElmdscr_freeAll(&node);
      return s;
    }
  }
  // The header records the length of the longest line in a 16-bit field, so a longer one is capped
  // at 65535 instead of wrapping round.
  put<UInt16>(&node->el, 116, UInt16(std::min<size_t>(longest, 0xFFFF)));
  mdlElmdscr_validate(node, model);
  *out = node;
  return DGN_SUCCESS;
}

// Makes a node of a header alone. The two functions that build filled nodes call this first and
// then append their texts.
int mdlTextNode_createWide(MSElementDescrH out, MSElementCP templateEl, DPoint3d const* origin,
                           RotMatrix const* rotation, TextSizeParam const* size, TextParamWide const* params,
                           DgnModelRefP model) {
  if (!out) return DGN_ERROR;
  *out = nullptr;
  double width = 0, height = 0;
  sizeFrom(size, &width, &height);
  dgnCreate::Placement at = placementFrom(origin, rotation);
  MSElement header;
  // Null params give the active font and zero for justification, line spacing and node number.
  if (int s = dgnCreate::textNode(&header, templateEl, at, width, height, fontFrom(params), params ? params->just : 0,
                                  params ? params->lineSpacing : 0, params ? params->nodeNumber : 0,
                                  modelIs3d(model, templateEl)))
    return s;
  if (int s = putParamLinkage(&header, params)) return s;
  return mdlElmdscr_new(out, nullptr, &header);
}

// Builds a node from existing texts, taken from the sibling chain that starts at texts. Each copy
// keeps its characters and origin and uses its source as template, but takes size, rotation and
// parameters from this call. The lines are therefore not spaced out again as in
// mdlTextNode_createFromStrings.
int mdlTextNode_createEx(MSElementDescrH out, MSElementCP templateEl, MSElementDescrCP texts, DPoint3d const* origin,
                         RotMatrix const* rotation, TextSizeParam const* size, TextParamWide const* params,
                         DgnModelRefP model) {
  return rt::guarded<int>(DGN_ERROR, [&]() -> int {
    if (!out) return DGN_ERROR;
    *out = nullptr;
    double width = 0, height = 0;
    sizeFrom(size, &width, &height);
    dgnCreate::Placement at = placementFrom(origin, rotation);
    bool is3d = modelIs3d(model, templateEl);
    MSElementDescrP node = nullptr;
    if (int s = mdlTextNode_createWide(&node, templateEl, origin, rotation, size, params, model)) return s;
    size_t longest = 0, lines = 0;
    for (MSElementDescrCP t = texts; t; t = t->h.next) {
      // Other element types, damaged texts and empty texts are passed over without an error.
      if (!isText(&t->el) || charCount(&t->el) <= 0) continue;
      WString line = textOf(&t->el);
      longest = std::max(longest, line.size());
      MSElement text;
      // The null enter-data argument means that the fields of the source text are not written to
      // the copy.
      int s = createText(&text, &t->el, line.c_str(), pointOf(&t->el, originAt(&t->el)), at.rotation, width, height,
                         params, nullptr, is3d);
      if (!s) s = mdlElmdscr_appendElement(node, &text);
      if (s) {
        mdlElmdscr_freeAll(&node);
        return s;
      }
      lines++;
    }
    // A node without any usable text is an error here, so the header made above is released again.
    if (!lines) {
      mdlElmdscr_freeAll(&node);
      return DGN_ERROR;
    }
    put<UInt16>(&node->el, 116, UInt16(std::min<size_t>(longest, 0xFFFF)));
    mdlElmdscr_validate(node, model);
    *out = node;
    return DGN_SUCCESS;
  });
}

// Every output is optional, and a null pointer skips it. A text whose character count runs past
// its body is refused before anything is written.
int mdlText_extractW(WCharP string, int maxChars, DPoint3d* origin, DPoint3d* userOrigin, RotMatrix* rotation,
                     TextSizeParam* size, TextParamWide* params, TextEDParam* ed, MSElementCP el) {
  return rt::guarded<int>(DGN_ERROR, [&]() -> int {
    if (!isText(el) || charCount(el) < 0) return DGN_ERROR;
    // Runs before the other outputs are filled, so a failed copy leaves those as they were.
    if (string && dgnText::copyOut(textOf(el).c_str(), string, maxChars)) return DGN_ERROR;
    RotMatrix rot = textElm::rotationOf(el);
    DPoint3d o = pointOf(el, originAt(el));
    double width = get<double>(el, 112), height = get<double>(el, 120);
    int just = get<UInt16>(el, 108);
    if (origin) *origin = o;
    // The record stores the lower left corner, while the user's origin is the justification point.
    // For 4 characters of width 10 and height 20 with justification 7, it lies 20 along the text
    // and 10 up. An empty text counts as one character wide.
    if (userOrigin) {
      double fx = 0, fy = 0;
      textElm::justFractions(just, &fx, &fy);
      *userOrigin = along(o, rot, fx * width * std::max(1, charCount(el)), fy * height);
    }
    if (rotation) *rotation = rot;
    // Mode 1 marks the width as valid by itself. The ratio falls back to 1 for a zero height,
    // which cannot be divided by.
    if (size) *size = {1, width, height, height != 0 ? width / height : 1.0};
    if (params) {
      *params = TextParamWide{};
      params->font = get<UInt32>(el, 104);
      params->just = just;
      params->slant = get<double>(el, 128);
      params->charSpacing = get<double>(el, 136);
      // Comes after the defaults and the record's own fields, so values without a linkage stay at
      // their defaults.
      getParamLinkage(el, params);
    }
    if (ed) {
      std::vector<TextEDField> fields = fieldsOf(el);
      ed->numEDFields = int(fields.size());
      // An array that ed already holds is overwritten, not released. The new one is null when the
      // text has no fields.
      ed->edField = nullptr;
      if (!fields.empty()) {
        // The array passes to the caller, who must release it with dlmSystem_mdlFree.
        ed->edField = static_cast<TextEDField*>(dlmSystem_mdlMalloc(fields.size() * sizeof(TextEDField)));
        if (!ed->edField) {
          // The count goes back to zero so that it agrees with the null array. The outputs before
          // this one are already filled.
          ed->numEDFields = 0;
          return DGN_ERROR;
        }
        std::memcpy(ed->edField, fields.data(), fields.size() * sizeof(TextEDField));
      }
    }
    return DGN_SUCCESS;
  });
}

int mdlTextNode_extract(DPoint3d* origin, RotMatrix* rotation, TextSizeParam* size, TextParamWide* params,
                        MSElementCP node) {
  // A node's header has its own layout: font, justification and sizes lie at other offsets than in
  // a text, so mdlText_extractW cannot read it.
  if (!node || node->GetType() != MSELM_TYPE_TextNode || !node->IsGraphic()) return DGN_ERROR;
  // The stored origin is returned as it stands, with no shift for the justification.
  if (origin) *origin = pointOf(node, node->Is3d() ? 176 : 152);
  if (rotation) *rotation = textElm::rotationOf(node);
  double width = get<double>(node, 128), height = get<double>(node, 136);
  if (size) *size = {1, width, height, height != 0 ? width / height : 1.0};
  if (params) {
    *params = TextParamWide{};
    params->font = get<UInt32>(node, 112);
    params->just = get<UInt16>(node, 118);
    params->lineSpacing = get<double>(node, 120);
    params->nodeNumber = get<UInt16>(node, 110);
    getParamLinkage(node, params);
  }
  return DGN_SUCCESS;
}

// Gives the text of the first text or text node in the descriptor, its lines joined by newlines.
// The result is the number of units copied without the terminator, and 0 when there is no text.
int mdlText_extractStringsFromDscr(WCharP out, int maxChars, MSElementDescrCP descr) {
  return rt::guarded<int>(DGN_ERROR, [&]() -> int {
    if (!out || !descr || maxChars < 1) return DGN_ERROR;
    // Set first, so the caller's buffer is a terminated text even when no block is found.
    out[0] = 0;
    std::unique_ptr<TextBlock> block = TextBlock::FromDescr(descr, descr->h.dgnModelRef);
    if (!block) return 0;
    WString text = block->ToString();
    // A longer text is cut without an error: with maxChars 5, "ab" and "cdef" on two lines give
    // "ab", the newline and "c", and the result is 4.
    size_t n = std::min(text.size(), size_t(maxChars - 1));
    if (n) std::memcpy(out, text.c_str(), n * sizeof(WChar));
    out[n] = 0;
    return int(n);
  });
}

// Packs each white-space character into two bits: the even bit for a carriage return, the odd one
// for a line feed, neither for a tab. Tab, return, line feed make 6 bits with bits 2 and 5 set.
int mdlText_appendWhiteSpaceLinkage(MSElementP el, WCharCP whiteSpace) {
  if (!el || !whiteSpace) return DGN_ERROR;
  BitMaskP mask = nullptr;
  if (int s = mdlBitMask_create(&mask, false)) return s;
  size_t n = rt_wcslen(whiteSpace);
  // The length has to be set explicitly, because a tab sets no bit and tabs at the end would
  // otherwise leave no trace.
  int status = mdlBitMask_setNumValidBits(mask, UInt32(2 * n));
  for (size_t i = 0; i < n && !status; i++) {
    int value = whiteSpace[i] == u'\t' ? 0 : whiteSpace[i] == u'\r' ? 1 : whiteSpace[i] == u'\n' ? 2 : -1;
    // Any other character, a plain space included, ends the loop with an error, and no linkage is
    // appended.
    if (value < 0) status = DGN_ERROR;
    else if (value) mdlBitMask_setBit(mask, UInt32(2 * i + (value == 2 ? 1 : 0)), true);
  }
  if (!status) status = mdlLinkage_appendBitMask(el, TEXT_WHITESPACE_MASK_ID, mask);
  // Reached on success and failure alike, so the mask is released on both paths.
  mdlBitMask_free(&mask);
  return status;
}

int mdlText_extractWhiteSpaceLinkage(WCharP out, int maxChars, MSElementCP el) {
  if (!out || maxChars < 1 || !el) return DGN_ERROR;
  BitMaskP mask = nullptr;
  // Without the linkage the function fails and leaves out untouched.
  if (mdlLinkage_extractBitMask(&mask, el, TEXT_WHITESPACE_MASK_ID, 0) != 0 || !mask) return DGN_ERROR;
  UInt32 n = mdlBitMask_getNumValidBits(mask) / 2;
  int count = 0;
  // One unit is held back for the terminator. A longer sequence is cut there and still reported as
  // success.
  for (UInt32 i = 0; i < n && count < maxChars - 1; i++) {
    bool cr = mdlBitMask_testBit(mask, 2 * i), lf = mdlBitMask_testBit(mask, 2 * i + 1);
    out[count++] = lf ? u'\n' : cr ? u'\r' : u'\t';
  }
  out[count] = 0;
  mdlBitMask_free(&mask);
  return DGN_SUCCESS;
}

// Reads what mdlText_appendIndentationLinkage writes: the first-line indent at byte 8, the
// paragraph indent at 16, the tab count at 24 and the tab stops from 32 on.
int mdlText_extractIndentationLinkage(double* firstLineIndent, double* paragraphIndent, double* tabStops,
                                      int* tabCount, int maxTabs, MSElementCP el) {
  LinkageHeader const* h = el ? mdlLinkage_findById(el, LINKAGEID_TextIndentation, 0) : nullptr;
  if (!h) return DGN_ERROR;
  size_t at = size_t(reinterpret_cast<UInt8 const*>(h) - el->buf), words = size_t(mdlLinkage_getWords(h));
  // The 32 fixed bytes must be present and the whole linkage must lie inside the element before
  // anything is read from it.
  if (words * 2 < 32 || at + words * 2 > size_t(el->ehdr.sizeWords) * 2) return DGN_ERROR;
  UInt8 const* p = reinterpret_cast<UInt8 const*>(h);
  UInt32 count = 0;
  std::memcpy(&count, p + 24, 4);
  // The stored count is held to the stops the linkage has room for: one of 48 bytes holds (48 -
  // 32) / 8 = 2, whatever its count says.
  count = std::min<UInt32>(count, UInt32((words * 2 - 32) / 8));
  if (firstLineIndent) std::memcpy(firstLineIndent, p + 8, 8);
  if (paragraphIndent) std::memcpy(paragraphIndent, p + 16, 8);
  // Reports all stops in the linkage, even when maxTabs lets fewer be copied, so a caller can pass
  // a null tabStops to learn the size it needs.
  if (tabCount) *tabCount = int(count);
  if (tabStops) std::memcpy(tabStops, p + 32, size_t(std::min<int>(int(count), std::max(0, maxTabs))) * 8);
  return DGN_SUCCESS;
}

int mdlText_appendIndentationLinkage(MSElementP el, double firstLineIndent, double paragraphIndent,
                                     double const* tabStops, int tabCount) {
  return rt::guarded<int>(DGN_ERROR, [&]() -> int {
    if (!el || tabCount < 0 || tabCount > 64 || (tabCount && !tabStops)) return DGN_ERROR;
    // Tab stops must rise strictly. The negated comparison also refuses a NaN among two or more
    // stops.
    for (int i = 1; i < tabCount; i++)
      if (!(tabStops[i] > tabStops[i - 1])) return DGN_ERROR;
    // Three stops take 32 + 24 = 56 bytes, or 28 words. The zero fill gives the unused bytes
    // before the first indent and after the count a fixed value.
    std::vector<uint8_t> bytes(32 + size_t(tabCount) * 8, 0);
    LinkageHeader h{0, LINKAGEID_TextIndentation};
    mdlLinkage_setWords(&h, int(bytes.size() / 2));
    std::memcpy(bytes.data(), &h, sizeof h);
    std::memcpy(bytes.data() + 8, &firstLineIndent, 8);
    std::memcpy(bytes.data() + 16, &paragraphIndent, 8);
    UInt32 count = UInt32(tabCount);
    std::memcpy(bytes.data() + 24, &count, 4);
    if (tabCount) std::memcpy(bytes.data() + 32, tabStops, size_t(tabCount) * 8);
    return mdlElement_appendAttributes(el, int(bytes.size()), bytes.data());
  });
}

}  // extern "C"

// The caret ends one past the last run and goes no further, so a block without runs is at its end
// from the start.
bool TextCaret::IsAtEnd() const { return m_index >= m_block.Runs().size(); }

TextRun const* TextCaret::GetCurrentRun() const { return IsAtEnd() ? nullptr : &m_block.Runs()[m_index]; }

// False once the step leaves the last run, so a loop must handle the current run before it moves.
// In a block of two runs the first call returns true and the second false.
bool TextCaret::MoveToNextRun() {
  if (IsAtEnd()) return false;
  ++m_index;
  return !IsAtEnd();
}

// Adds one line and cuts it into runs, plain text and enter-data fields in reading order. For
// "ab__cd" with a field at start 3 and length 2, the runs are "ab", the field "__" and "cd". An
// empty text adds a line but no run.
bool TextBlock::AddText(MSElementCP el, int line) {
  if (!isText(el) || charCount(el) < 0) return false;
  WString text = textOf(el);
  m_lines.push_back(text);
  TextRun base;
  base.font = get<UInt32>(el, 104);
  base.fontSize = {get<double>(el, 112), get<double>(el, 120)};
  base.line = line;
  std::vector<TextEDField> fields = fieldsOf(el);
  // The loop below only moves forward, so the fields must come in order of position, which the
  // record does not ensure.
  std::sort(fields.begin(), fields.end(), [](TextEDField a, TextEDField b) { return a.start < b.start; });
  size_t pos = 0;   // 0-based position after the last run
  auto plain = [&](size_t end) {
    // Two fields side by side, or one at the very start, leave no empty run between them.
    if (end <= pos) return;
    TextRun run = base;
    run.text = WString(text.c_str() + pos, end - pos);
    m_runs.push_back(run);
    pos = end;
  };
  for (TextEDField const& f : fields) {
    // Turns the stored position, counted from 1, into an index. A stored 0 is taken as the first
    // character.
    size_t start = f.start ? size_t(f.start) - 1 : 0;
    // The characters of a skipped field are not lost: pos stays where it is, so they fall into a
    // later run.
    if (start < pos || start + f.len > text.size()) continue;   // overlapping or damaged field
    plain(start);
    TextRun run = base;
    run.text = WString(text.c_str() + start, f.len);
    run.isEDField = true;
    run.edJustification = f.just;
    m_runs.push_back(run);
    pos = start + f.len;
  }
  plain(text.size());
  return true;
}

std::unique_ptr<TextBlock> TextBlock::FromElement(MSElementCP el, DgnModelRefP model) {
  if (!isText(el)) return nullptr;
  auto block = std::unique_ptr<TextBlock>(new TextBlock());
  block->m_model = model;
  if (!block->AddText(el, 0)) return nullptr;
  // The box is the character width times the number of characters, with at least one so that an
  // empty text still has a width.
  double width = get<double>(el, 112) * std::max(1, charCount(el)), height = get<double>(el, 120);
  // Asks only for the user origin and the orientation. The checks it makes on the element are
  // those AddText has just passed, so the status is not looked at.
  mdlText_extractW(nullptr, 0, nullptr, &block->m_userOrigin, &block->m_orientation, nullptr, nullptr, nullptr, el);
  block->m_justification = get<UInt16>(el, 108);
  block->m_nominal = {{0, 0, 0}, {width, height, 0}};
  return block;
}

// The first text or text node met on the walk makes the block, and whatever follows it in the
// descriptor is ignored.
std::unique_ptr<TextBlock> TextBlock::FromDescr(MSElementDescrCP descr, DgnModelRefP model) {
  for (MSElementDescrCP d = descr; d; d = mdlElmdscr_next(d, true)) {
    MSElementCP el = &d->el;
    if (isText(el)) return FromElement(el, model);
    if (el->GetType() != MSELM_TYPE_TextNode || !el->IsGraphic()) continue;
    auto block = std::unique_ptr<TextBlock>(new TextBlock());
    block->m_model = model;
    block->m_userOrigin = pointOf(el, originAt(el));
    block->m_orientation = textElm::rotationOf(el);
    // Offsets in this branch are those of the node header: 118 holds its justification, and 120
    // the line spacing, where a text keeps its height.
    block->m_justification = get<UInt16>(el, 118);
    double spacing = get<double>(el, 120), width = 0, height = 0;
    // The node's texts are its components; an old-style node without components is followed by
    // its texts in the chain.
    MSElementDescrCP line = d->h.firstElem ? d->h.firstElem : d->h.next;
    // The lines end at the first element that is not a text, which also bounds an old-style node
    // within its chain.
    for (int i = 0; line && isText(&line->el); line = line->h.next, ++i) {
      block->AddText(&line->el, i);
      width = std::max(width, get<double>(&line->el, 112) * std::max(1, charCount(&line->el)));
      // Spacing counts only between lines: three lines of height 10 with spacing 5 give 40.
      height += get<double>(&line->el, 120) + (i ? spacing : 0);
    }
    block->m_nominal = {{0, 0, 0}, {width, height, 0}};
    // A node without texts still gives a block, with no lines and a box of zero size.
    return block;
  }
  return nullptr;
}

// The newline stands only between lines, so a single line comes back unchanged and the last line
// gets none after it.
WString TextBlock::ToString() const {
  WString out;
  for (size_t i = 0; i < m_lines.size(); i++) {
    if (i) out += u'\n';
    out += m_lines[i];
  }
  return out;
}
