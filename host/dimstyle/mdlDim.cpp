// mdlDim: dimension elements in their element bytes: creation, segments and their texts,
// parameters, the style reference and the style overrides kept in linkages, and the dimension
// handler behind element handles (see the header for the layout).
#include "host/dimstyle/mdlDim.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "host/dgn/DgnElementTypes.h"
#include "host/dgn/DgnModel.h"
#include "host/dgn/mdlBitMask.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlElementCreate.h"
#include "host/dgn/mdlLinkage.h"
#include "host/dgn/mdlModelRef.h"
#include "platform/rt_string.h"

namespace {

// Bytes of the dimension body (3-D / 2-D where they differ).
enum : size_t {
  kStyleLow = 104,
  kStyleHigh = 106,
  kDimType = 108,
  kNumPoints = 110,
  kFlags = 112,
  kFont = 116,
  kTextHeight = 120,
  kTextWidth = 128,
};

bool isDimension(MSElementCP el) { return el && el->ehdr.type == MSELM_TYPE_Dimension; }

// The record id is split over two 16-bit words: low 0x0005 and high 0x0001 give 0x00010005, which
// is 65541. setStyleId is the inverse, so both must keep the same word order.
UInt32 styleIdOf(MSElementCP el) {
  return UInt32(dgnRecord::get<UInt16>(el, kStyleLow)) | (UInt32(dgnRecord::get<UInt16>(el, kStyleHigh)) << 16);
}

void setStyleId(MSElementP el, UInt32 id) {
  dgnRecord::put<UInt16>(el, kStyleLow, UInt16(id & 0xFFFF));
  dgnRecord::put<UInt16>(el, kStyleHigh, UInt16(id >> 16));
}

// The stored point count, bounded by the points the element's size can hold: a damaged count
// must not make every segment walk run tens of thousands of times.
int pointCount(MSElementCP el) {
  const bool is3d = el->Is3d();
  const size_t header = is3d ? sizeof(MSDimension3d) : sizeof(MSDimension2d);
  // A negative size has to become 0 before the cast, because as a size_t it would turn into a huge
  // value and defeat the bound.
  const size_t size = size_t(std::max(0, mdlElement_size(el)));
  // A point takes 24 bytes in 3-D and 16 in 2-D. A 3-D element with 48 bytes after its header can
  // hold 2 points, so a stored count of 500 comes back as 2.
  const size_t fit = size > header ? (size - header) / (is3d ? 24 : 16) : 0;
  return int(std::min<size_t>(dgnRecord::get<UInt16>(el, kNumPoints), fit));
}

// Does no range check of its own: i must be below pointCount. A segment number that passed the
// check against mdlDim_getNumberOfSegments satisfies this for both segment and segment + 1. 2-D
// points get z = 0.
DPoint3d pointAt(MSElementCP el, int i) {
  bool is3d = el->Is3d();
  size_t at = (is3d ? sizeof(MSDimension3d) : sizeof(MSDimension2d)) + size_t(i) * (is3d ? 24 : 16);
  return {dgnRecord::get<double>(el, at), dgnRecord::get<double>(el, at + 8), is3d ? dgnRecord::get<double>(el, at + 16) : 0};
}

UInt16 linkageIdAt(MSElementCP el, size_t at) { return dgnRecord::get<UInt16>(el, at + 2); }

// The DimText linkage of (segment, part, sub-part): its byte offset, 0 when absent.
struct TextKey {
  UInt16 segment, part, subPart;
};

// Offset 0 can mean "absent" because linkages come after the element's header and body. *size is
// written only when a text is found.
size_t findText(MSElementCP el, TextKey k, size_t* size) {
  size_t found = 0;
  dgnLinkage::walk(el, [&](size_t at, size_t n) {
    // 12 bytes are the 4-byte linkage header plus the four words segment, part, sub-part and
    // character count. A shorter linkage is passed over, so the reads below and the caller's read
    // of the count at byte 10 stay inside it.
    if (linkageIdAt(el, at) != LINKAGEID_DimText || n < 12) return true;
    if (dgnRecord::get<UInt16>(el, at + 4) != k.segment || dgnRecord::get<UInt16>(el, at + 6) != k.part ||
        dgnRecord::get<UInt16>(el, at + 8) != k.subPart)
      return true;
    found = at;
    *size = n;
    // Returning false ends the walk, so the first match wins. mdlDim_setString therefore removes
    // the old text before it appends a new one.
    return false;
  });
  return found;
}

// Filter for mdlLinkage_deleteFromElement, with the TextKey passed as arg. It makes the same match
// as findText, but counts in 16-bit words: w[2] is the word at byte 4, just after the header.
int acceptText(LinkageHeader const* h, void* arg) {
  auto const* k = static_cast<TextKey const*>(arg);
  auto const* w = reinterpret_cast<UInt16 const*>(h);
  return w[2] == k->segment && w[3] == k->part && w[4] == k->subPart;
}

// Builds a whole user linkage: the 4-byte header, then the data padded with a zero byte to full
// 16-bit words. 5 data bytes give 4 + 6 = 10 bytes, or 5 words. The padding hides the exact data
// length, so both kinds of linkage made here store a length of their own. The result is empty when
// the word count cannot be set in the header.
std::vector<uint8_t> userLinkage(UInt16 id, std::vector<uint8_t> const& data) {
  std::vector<uint8_t> bytes(4 + ((data.size() + 1) & ~size_t(1)), 0);
  LinkageHeader h{LINKAGE_USER_DATA, id};
  if (mdlLinkage_setWords(&h, int(bytes.size() / 2)) != DGN_SUCCESS) return {};
  std::memcpy(bytes.data(), &h, 4);
  if (!data.empty()) std::memcpy(bytes.data() + 4, data.data(), data.size());
  return bytes;
}

// A null model means the active design file here, and the active model in modelOf.
DgnFileP fileOf(DgnModelRefP model) { return model ? mdlModelRef_getDgnFile(model) : mdlSystem_getActiveDgnFile(); }

DgnModelP modelOf(DgnModelRefP model) { return mdlModelRef_getDgnModel(model ? model : mdlModelRef_getActive()); }

// The element's overrides: the mask from the mask linkages and the values over `into`.
void readOverrides(MSElementCP el, DimStylePropMask& mask, DimensionStyle* into) {
  mask.ClearAll();
  for (int id = DIMSTYLE_MASK_LINKAGE_FIRST; id <= DIMSTYLE_MASK_LINKAGE_LAST; id++) {
    BitMaskP bits = nullptr;
    if (mdlLinkage_extractBitMask(&bits, el, UInt16(id), 0) != DGN_SUCCESS || !bits) continue;
    UInt32 word = 0;
    // Bits past the valid count are not tested and stay 0. Bit b of mask linkage 100 + k is
    // property 32k + b, so bit 3 of linkage 101 is property 35.
    for (UInt32 b = 0; b < 32 && b < mdlBitMask_getNumValidBits(bits); b++)
      if (mdlBitMask_testBit(bits, b)) word |= 1u << b;
    mdlBitMask_free(&bits);
    mask.SetWord(id - DIMSTYLE_MASK_LINKAGE_FIRST, word);
  }
  // With a null `into` the caller wants the mask alone, as mdlDim_getOverrides does.
  if (!into || !mask.AnyBitSet()) return;
  LinkageHeader const* h = mdlLinkage_findById(el, LINKAGEID_DimStyleValues, 0);
  if (!h) return;
  size_t at = size_t(reinterpret_cast<uint8_t const*>(h) - el->buf);
  size_t words = mdlLinkage_getWords(h);
  // The linkage's own word count may reach past the element, so the end is clipped to the
  // element's size.
  size_t end = std::min(at + words * 2, size_t(dgnRecord::sizeBytes(el)));
  // The values start 8 bytes in, after the linkage header and the 32-bit length. This check must
  // come before the next one, whose subtraction would wrap around if fewer than 8 bytes were
  // there.
  if (end < at + 8) return;
  UInt32 length = dgnRecord::get<UInt32>(el, at + 4);
  if (length > end - at - 8) return;
  DimensionStyle values;
  // Decoding goes into a separate style, so values that fail to decode leave `into` as it was,
  // while the mask still reports the overrides.
  if (values.Decode(el->buf + at + 8, length)) into->CopyMasked(values, mask);
}

// Replaces the element's override linkages with the mask's values of style.
int writeOverrides(MSElementP el, DimensionStyle const& style, DimStylePropMask const& mask) {
  // The old linkages go first, because the code below only appends and readOverrides would
  // otherwise meet old and new ones side by side. An empty mask then leaves the element without
  // override linkages.
  for (int id = DIMSTYLE_MASK_LINKAGE_FIRST; id <= DIMSTYLE_MASK_LINKAGE_LAST; id++) mdlLinkage_deleteBitMask(el, UInt16(id));
  mdlLinkage_deleteFromElement(el, LINKAGEID_DimStyleValues, 0, 0, nullptr, nullptr);
  if (!mask.AnyBitSet()) return DGN_SUCCESS;
  for (int k = 0; k <= DIMSTYLE_MASK_LINKAGE_LAST - DIMSTYLE_MASK_LINKAGE_FIRST; k++) {
    UInt32 word = mask.GetWord(k);
    // A word without bits gets no linkage; readOverrides leaves the word of a missing linkage at
    // 0, so nothing is lost.
    if (!word) continue;
    BitMaskP bits = nullptr;
    if (int s = mdlBitMask_create(&bits, false)) return s;
    mdlBitMask_setNumValidBits(bits, 32);
    for (UInt32 b = 0; b < 32; b++)
      if ((word >> b) & 1u) mdlBitMask_setBit(bits, b, true);
    int s = mdlLinkage_appendBitMask(el, UInt16(DIMSTYLE_MASK_LINKAGE_FIRST + k), bits);
    // Freed before the status is looked at, so a failed append does not leak the mask.
    mdlBitMask_free(&bits);
    if (s) return s;
  }
  std::vector<uint8_t> values = style.Encode(&mask);
  std::vector<uint8_t> data(4);
  // The exact byte count of the encoded values goes in front of them, since the linkage's word
  // count may include a padding byte. readOverrides passes this length to Decode.
  UInt32 length = UInt32(values.size());
  std::memcpy(data.data(), &length, 4);
  data.insert(data.end(), values.begin(), values.end());
  // The added 4 bytes are the linkage header, which counts towards the limit as well.
  if (data.size() + 4 > size_t(LINKAGE_MAX_WORDS) * 2) return DGN_ELEMENT_TOO_LARGE;
  std::vector<uint8_t> linkage = userLinkage(LINKAGEID_DimStyleValues, data);
  return mdlElement_appendAttributes(el, int(linkage.size()), linkage.data());
}

// The font and text size the element shows follow its style.
void followStyle(MSElementP el, DimensionStyle const& style, DgnModelP model) {
  UInt32 font = 0;
  bool fontGiven = false;
  double height = 0, width = 0;
  style.GetFontProp(font, DimStyleProp::General_Font_FONT);
  style.GetBooleanProp(fontGiven, DimStyleProp::Text_Font_BOOLINT);
  style.GetDistanceProp(height, DimStyleProp::Text_Height_DISTANCE, model);
  style.GetDistanceProp(width, DimStyleProp::Text_Width_DISTANCE, model);
  dgnRecord::put<UInt32>(el, kFont, font);
  UInt32 flags = dgnRecord::get<UInt32>(el, kFlags);
  dgnRecord::put<UInt32>(el, kFlags, fontGiven ? flags | DIMFLAG_FontGiven : flags & ~UInt32(DIMFLAG_FontGiven));
  // A style without a positive size leaves the element's own value in place. The font number above
  // is written in any case; only the flag tells whether mdlDim_getParam will report it.
  if (height > 0) dgnRecord::put<double>(el, kTextHeight, height);
  if (width > 0) dgnRecord::put<double>(el, kTextWidth, width);
}

// The file style the element or a style of that name refers to: bound to the file, or the
// host's defaults (id 0) when the file has none.
DimensionStylePtr baseStyle(DimensionStyle const& style, DgnFileP file) {
  // A record id means something only within its own file, so it is tried only when the style
  // belongs to this file. Otherwise, or when the id is not found, the name decides. The result is
  // not null, and the callers use it without a check.
  if (style.GetFile() == file && style.GetId() != 0)
    if (DimensionStylePtr s = DimensionStyle::GetById(style.GetId(), file)) return s;
  if (DimensionStylePtr s = DimensionStyle::GetByNameInFile(style.GetName(), file)) return s;
  return std::make_shared<DimensionStyle>(style.GetName());
}

// Allocates the buffer on first use and reuses it afterwards, so a pointer from GetElementCP stays
// valid over ReplaceElement but then shows the new contents. Only the bytes the element uses are
// copied.
void copyElement(std::unique_ptr<MSElement>& to, MSElementCP from) {
  if (!to) to = std::make_unique<MSElement>();
  std::memcpy(to.get(), from, dgnRecord::sizeBytes(from));
}

}  // namespace

// ---- dimension elements ------------------------------------------------------------------------

extern "C" int mdlDim_create(MSElementP out, MSElementCP tpl, int dimType, DPoint3d const* points, int count,
                             DimensionStyle const* style, DgnModelRefP model) {
  DgnModelP m = modelOf(model);
  if (!out || !points || count < 2 || dimType < 0 || dimType > DimensionType_Max || !m) return DGN_ERROR;
  DimensionStylePtr base = style ? baseStyle(*style, &m->GetDgnFile()) : nullptr;
  UInt32 id = base ? base->GetId() : 0;
  if (int s = dgnCreate::dimension(out, tpl, UInt16(dimType), points, count, id, 0, 0, m->Is3d())) return s;
  // Clears the height from creation, so that it stays 0 unless followStyle finds a positive one.
  // mdlDim_getTextDescr reads 0 as "not given" and uses 1.
  dgnRecord::put<double>(out, kTextHeight, 0);
  if (style) {
    followStyle(out, *style, m);
    // Only the differences from the file's style become overrides; a style equal to it adds no
    // linkages. base is set whenever style is.
    if (int s = writeOverrides(out, *style, style->Compare(*base))) return s;
  }
  return DGN_SUCCESS;
}

extern "C" int mdlDim_setString(MSElementP dim, int segment, int part, int subPart, WCharCP text) {
  if (!isDimension(dim) || segment < 0 || segment >= mdlDim_getNumberOfSegments(dim) || part < 0 ||
      part >= DIMTEXT_PART_COUNT || subPart < 0 || subPart >= DIMTEXT_SUBPART_COUNT)
    return DGN_ERROR;
  size_t n = text ? std::char_traits<char16_t>::length(text) : 0;
  // Checked before the old text is deleted, so a text that is too long leaves the element
  // unchanged.
  if (n > DIMTEXT_MAX) return DGN_ERROR;
  TextKey k{UInt16(segment), UInt16(part), UInt16(subPart)};
  // Deleting comes first for both cases: it is all that removal needs, and a replacement must not
  // leave a second linkage with the same key.
  mdlLinkage_deleteFromElement(dim, LINKAGEID_DimText, 0, 0, acceptText, &k);
  if (n == 0) return DGN_SUCCESS;
  std::vector<uint8_t> data(8 + n * 2);
  // The text is stored without a terminator, so its count goes in the head. "ABC" gives 8 + 6 = 14
  // data bytes and a linkage of 18 bytes.
  UInt16 head[4] = {k.segment, k.part, k.subPart, UInt16(n)};
  std::memcpy(data.data(), head, 8);
  std::memcpy(data.data() + 8, text, n * 2);
  std::vector<uint8_t> linkage = userLinkage(LINKAGEID_DimText, data);
  return mdlElement_appendAttributes(dim, int(linkage.size()), linkage.data());
}

extern "C" int mdlDim_getStrings(DimStrings* out, MSElementCP dim, int segment, UInt32) {
  if (!out || !isDimension(dim) || segment < 0 || segment >= mdlDim_getNumberOfSegments(dim)) return DGN_ERROR;
  std::memset(out, 0, sizeof(*out));
  for (UInt16 p = 0; p < DIMTEXT_PART_COUNT; p++) {
    for (UInt16 s = 0; s < DIMTEXT_SUBPART_COUNT; s++) {
      size_t size = 0;
      size_t at = findText(dim, {UInt16(segment), p, s}, &size);
      if (!at) continue;
      // The stored count is limited both by the output buffer and by the bytes the linkage really
      // has. size - 12 cannot wrap, because findText skips anything shorter than 12 bytes.
      size_t n = std::min<size_t>(dgnRecord::get<UInt16>(dim, at + 10), std::min<size_t>(DIMTEXT_MAX, (size - 12) / 2));
      DimStringPart& part = out->part[p][s];
      part.present = true;
      std::memcpy(part.text, dim->buf + at + 12, n * 2);
      part.text[n] = 0;
    }
  }
  return DGN_SUCCESS;
}

extern "C" int mdlDim_getNumberOfSegments(MSElementCP dim) {
  if (!isDimension(dim)) return 0;
  // An element with no points would give -1, so the result is held at 0.
  return std::max(0, pointCount(dim) - 1);
}

extern "C" int mdlDim_getParam(DimParam* value, MSElementCP dim, int paramId) {
  if (!value || !isDimension(dim)) return DGN_ERROR;
  UInt32 flags = dgnRecord::get<UInt32>(dim, kFlags);
  switch (paramId) {
    case DIMPARAM_Font:
      // The font field may hold a number even when the flag is clear, so the flag decides and not
      // the field.
      if (!(flags & DIMFLAG_FontGiven)) return DGN_ERROR;
      value->font = dgnRecord::get<UInt32>(dim, kFont);
      return DGN_SUCCESS;
    case DIMPARAM_Info:
      value->info.flags = flags;
      value->info.type = dgnRecord::get<UInt16>(dim, kDimType);
      return DGN_SUCCESS;
    default: return DGN_ERROR;
  }
}

extern "C" int mdlDim_getTextDescr(MSElementDescrH out, MSElementCP dim, DgnModelRefP model, int segment, int part) {
  DimStrings strings;
  // mdlDim_getStrings also rejects a null element, a non-dimension and a segment out of range,
  // which makes the pointAt calls below valid.
  if (!out || part < 0 || part >= DIMTEXT_PART_COUNT || mdlDim_getStrings(&strings, dim, segment, 0)) return DGN_ERROR;
  WString text;
  if (strings.part[part][0].present) {
    text.assign(strings.part[part][0].text);
  } else if (part == DIMTEXT_PART_Display) {
    // Only the display part has a fallback. A value text of "*" counts as no text of its own and
    // leads to the measured length, as does a missing value.
    if (strings.part[DIMTEXT_PART_Value][0].present && rt_wcscmp(strings.part[DIMTEXT_PART_Value][0].text, u"*") != 0) {
      text.assign(strings.part[DIMTEXT_PART_Value][0].text);
    } else {
      DPoint3d a = pointAt(dim, segment), b = pointAt(dim, segment + 1);
      DgnModelP m = modelOf(model);
      // The length is in UORs and is divided by the UORs per master unit: 25000 at 10000 per
      // master unit is shown as 2.5000. Without a model the raw length is shown.
      double length = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y) + (b.z - a.z) * (b.z - a.z));
      text.Sprintf(u"%.4f", length / (m ? m->GetUnits().uorPerMaster : 1.0));
    }
  } else {
    return DGN_ERROR;
  }
  dgnCreate::Placement at;
  at.origin = pointAt(dim, segment);
  double height = dgnRecord::get<double>(dim, kTextHeight), width = dgnRecord::get<double>(dim, kTextWidth);
  if (height <= 0) height = 1;
  if (width <= 0) width = height;
  MSElement el;
  if (int s = dgnCreate::text(&el, dim, text.c_str(), at, width, height, dgnRecord::get<UInt32>(dim, kFont), 2, dim->Is3d()))
    return s;
  mdlElement_stripAttributes(&el);   // the dimension's linkages (texts, style data) are not the text's
  return mdlElmdscr_new(out, nullptr, &el);
}

extern "C" int mdlDim_getDimStyleName(WCharP name, int maxChars, MSElementCP dim, DgnModelRefP model) {
  if (!name || maxChars < 1) return DGN_ERROR;
  name[0] = 0;
  if (!isDimension(dim)) return DGN_ERROR;
  DimensionStylePtr style = DimensionStyle::GetById(styleIdOf(dim), fileOf(model));
  if (!style) return DGN_ERROR;
  // One place is kept for the terminator: with maxChars 8, at most 7 characters are copied and a
  // longer name is cut.
  size_t n = std::min(std::char_traits<char16_t>::length(style->GetName()), size_t(maxChars - 1));
  std::memcpy(name, style->GetName(), n * 2);
  name[n] = 0;
  return DGN_SUCCESS;
}

extern "C" int mdlDim_applyDimStyle(MSElementDescrH descr, DgnStyleRecord const* record, DgnModelRefP model) {
  if (!descr || !*descr || !record || !isDimension(&(*descr)->el)) return DGN_ERROR;
  DimensionStyle style(record->name.c_str());
  style.Decode(record->data.data(), record->data.size());
  // Set again after Decode, because the new style object is matched to the file's style by name
  // and the record's name must be the one that counts.
  style.SetName(record->name.c_str());
  DimensionEditHandle eh(*descr, true, model ? model : (*descr)->h.dgnModelRef);
  // Must come before the style is applied: the descriptor may carry a file position, and
  // write-through would then change the model too.
  eh.SetWriteThrough(false);
  // The status is held back until the descriptor has been taken from the handle. Returning at once
  // would let the handle's destructor free it and leave the caller with a dangling pointer.
  int status = DimensionHandler::GetInstance().ApplyDimensionStyle(eh, style, false);
  *descr = eh.ExtractElementDescr();
  return status;
}

extern "C" int mdlDim_getOverrides(DimStylePropMask* mask, MSElementCP dim) {
  if (!mask || !isDimension(dim)) return DGN_ERROR;
  readOverrides(dim, *mask, nullptr);
  return DGN_SUCCESS;
}

// ---- handlers ----------------------------------------------------------------------------------

DisplayHandler& DisplayHandler::GetDefault() {
  static DisplayHandler handler;
  return handler;
}

DimensionHandler& DimensionHandler::GetInstance() {
  static DimensionHandler handler;
  return handler;
}

DimensionStylePtr DimensionHandler::GetDimensionStyle(DimensionEditHandle const& eh) const {
  MSElementCP el = eh.GetElementCP();
  if (!isDimension(el)) return nullptr;
  DimensionStylePtr style = DimensionStyle::GetById(styleIdOf(el), fileOf(eh.GetModelRef()));
  if (!style) return nullptr;
  DimStylePropMask mask;
  // Lays the element's override values over the file's style; properties outside the mask keep the
  // file's values.
  readOverrides(el, mask, style.get());
  return style;
}

DimensionType DimensionHandler::GetDimensionType(DimensionEditHandle const& eh) const {
  MSElementCP el = eh.GetElementCP();
  return isDimension(el) ? DimensionType(dgnRecord::get<UInt16>(el, kDimType)) : DimensionType_None;
}

int DimensionHandler::ApplyDimensionStyle(DimensionEditHandle& eh, DimensionStyle const& style, bool keepOverrides) {
  MSElementCP old = eh.GetElementCP();
  if (!isDimension(old)) return DGN_ERROR;
  DgnFileP file = fileOf(eh.GetModelRef());
  DimensionStylePtr base = baseStyle(style, file);
  DimStylePropMask mask = style.Compare(*base);
  DimensionStyle result(*base);
  result.CopyMasked(style, mask);
  if (keepOverrides) {
    DimStylePropMask own;
    DimensionStyle ownValues(*base);
    readOverrides(old, own, &ownValues);
    for (DimStyleProp p : DimensionStyle::AllProps()) {
      // The incoming style wins where both override a property. If it differs from the file's
      // style in text height, and the element overrides height and font, the height comes from the
      // incoming style and the font from the element.
      if (!own.GetPropertyBit(p) || mask.GetPropertyBit(p)) continue;
      DimStylePropMask one;
      one.SetPropertyBit(p, true);
      result.CopyMasked(ownValues, one);
      mask.SetPropertyBit(p, true);
    }
  }
  // All changes are made on a copy. If writeOverrides fails halfway, the copy is dropped and the
  // handle still has its old element.
  auto el = std::make_unique<MSElement>();
  std::memcpy(el.get(), old, dgnRecord::sizeBytes(old));
  setStyleId(el.get(), base->GetId());
  // Uses result rather than style, since kept overrides may set the font or the text size.
  followStyle(el.get(), result, modelOf(eh.GetModelRef()));
  if (int s = writeOverrides(el.get(), result, mask)) return s;
  return eh.ReplaceElement(el.get());
}

// ---- the element handle ------------------------------------------------------------------------

DimensionEditHandle::DimensionEditHandle(MSElementDescrP descr, bool takeOwnership, DgnModelRefP model)
    : m_descr(descr), m_owned(takeOwnership), m_model(model) {
  if (!descr) return;
  if (!m_model) m_model = descr->h.dgnModelRef;
  copyElement(m_el, &descr->el);
  m_filePos = descr->h.filePos;
}

DimensionEditHandle::DimensionEditHandle(MSElementCP el, DgnModelRefP model) : m_model(model) {
  if (!el) return;
  copyElement(m_el, el);
  // An element without an id, or one whose id the model does not know, has no file position, so
  // edits to it stay in memory.
  if (DgnModelP m = modelOf(model); m && el->ehdr.elementId != 0) m_filePos = m->FindFilePosById(el->ehdr.elementId);
}

DimensionEditHandle::DimensionEditHandle(ElementId id, DgnModelRefP model) : m_model(model) {
  DgnModelP m = modelOf(model);
  if (!m || id == 0) return;
  UInt32 pos = m->FindFilePosById(id);
  // The element is copied below, so the handle does not depend on the model's own storage. If
  // nothing is found, m_el stays null and IsValid is false.
  MSElementCP el = pos ? m->PeekElement(pos) : nullptr;
  if (!el) return;
  copyElement(m_el, el);
  m_filePos = pos;
}

DimensionEditHandle::~DimensionEditHandle() {
  if (m_owned && m_descr) mdlElmdscr_freeAll(&m_descr);
}

DisplayHandler& DimensionEditHandle::GetHandler() const {
  if (isDimension(m_el.get())) return DimensionHandler::GetInstance();
  return DisplayHandler::GetDefault();
}

int DimensionEditHandle::ReplaceElement(MSElementCP el) {
  if (!el || !m_el) return DGN_ERROR;
  // The descriptor is replaced first, so a failure here returns with the handle's element
  // unchanged.
  if (m_descr && m_owned)
    if (int s = mdlElmdscr_replaceElement(&m_descr, el)) return s;
  copyElement(m_el, el);
  if (!m_writeThrough || !m_filePos) return DGN_SUCCESS;
  DgnModelP m = modelOf(m_model);
  if (!m) return DGN_ERROR;
  // The rewrite takes a writable element while el is const, so it gets a copy. Afterwards the
  // handle and its owned descriptor take over that copy, with whatever the rewrite changed in it.
  auto copy = std::make_unique<MSElement>();
  std::memcpy(copy.get(), el, dgnRecord::sizeBytes(el));
  // On failure the handle and its owned descriptor already hold the new element; only the model
  // write is reported as failed.
  if (!mdlElement_rewriteInModel(copy.get(), m_filePos, m->GetModelRef())) return dgnHost_getLastStatus();
  copyElement(m_el, copy.get());
  if (m_descr && m_owned) mdlElmdscr_replaceElement(&m_descr, copy.get());
  return DGN_SUCCESS;
}

MSElementDescrP DimensionEditHandle::ExtractElementDescr() {
  // A descriptor the handle did not own comes back as it was passed in, without the handle's
  // edits. A new one is built from the edited element only when there is no descriptor.
  MSElementDescrP out = m_descr;
  if (!out && m_el) mdlElmdscr_new(&out, nullptr, m_el.get());
  // Forgetting the descriptor keeps the destructor from freeing what the caller now holds. A later
  // call builds another descriptor from the handle's element.
  m_descr = nullptr;
  m_owned = false;
  return out;
}
