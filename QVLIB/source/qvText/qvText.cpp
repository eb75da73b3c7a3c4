// qvText: creating and reading text, string arrays, justification codes and the active text
// settings.
//
// Relies on the host's text elements and text blocks (host/textelm), the active text style and
// parameters (host/textstyle, host/params), the key-in queue (host/input) and the toolkit's
// units and design plane. Holds no state.
#include "qvText/qvText.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlElementCreate.h"
#include "host/dgn/mdlElementGeometry.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dialog/Synonyms.h"
#include "host/font/DgnFontManager.h"
#include "host/input/InputQueue.h"
#include "host/params/ActiveParams.h"
#include "host/text/HostAlloc.h"
#include "host/textstyle/TextStyle.h"
#include "platform/rt_guard.h"
#include "platform/rt_string.h"
#include "qvDgnFile/qvDgnFile.h"
#include "qvMisc/qvMisc.h"
#include "qvStatus/qvStatus.h"
#include "qvString/qvString.h"
#include "qvString/qvStringToken.h"

namespace {

using qv::kError;

struct JustCode {
  const char16_t* code;
  int number;
};
// Each code and each number occurs once, so a plain scan of this table serves lookups in both
// directions. The numbers have gaps (15, 17, 19, 21 and 23 have no code), so a number must not be
// used as an index.
constexpr JustCode kJustCodes[] = {
    {u"LT", 0},   {u"LC", 1},   {u"LB", 2},   {u"LMT", 3}, {u"LMC", 4}, {u"LMB", 5},  {u"CT", 6},
    {u"CC", 7},   {u"CB", 8},   {u"RMT", 9},  {u"RMC", 10}, {u"RMB", 11}, {u"RT", 12}, {u"RC", 13},
    {u"RB", 14},  {u"LD", 16},  {u"LMD", 18}, {u"CD", 20}, {u"RMD", 22}, {u"RD", 24},
};

bool isTextElement(MSElementCP el) { return el && el->GetType() == MSELM_TYPE_Text; }

}  // namespace

extern "C" {

// ---- creating text ----

QV_EXPORT int qvText_create(MSElementP out, MSElementCP templateEl, WCharCP string, DPoint3d const* origin,
                  RotMatrix const* rotation, TextSizeParam const* size, TextParamWide const* params,
                  TextEDParam const* ed, DgnModelRefP model) {
  if (!out) return kError;
  int status = mdlText_createWithParams(out, templateEl, string, origin, rotation, size, params, ed, model);
  // Symbology is copied only after the host has built the element. If the template's symbology
  // can't be read, the text keeps what the host gave it and the status stays 0.
  if (status == 0 && templateEl) {
    UInt32 colour = 0, weight = 0;
    Int32 style = 0;
    if (mdlElement_getSymbology(&colour, &weight, &style, templateEl) == 0)
      mdlElement_setSymbology(out, &colour, &weight, &style);
  }
  return status;
}

QV_EXPORT int qvText_initDefaultParams(TextSizeParam* size, TextParamWide* params, DPoint3d* point) {
  // The size is in design-file units: with 1000 units per master unit the height is 100000, and
  // the line spacing set below becomes 150000.
  double height = 100.0 * qvDgnFile_getUors();
  if (size) *size = TextSizeParam{1, height, height, 1.0};
  if (params) {
    std::memset(params, 0, sizeof *params);
    // The memset has left the font at 0, and it stays 0 when there is no active file or the
    // default font number can't be obtained.
    DgnFileP file = mdlSystem_getActiveDgnFile();
    UInt32 font = 0;
    if (file && DgnFontManager::GetDefaultTrueTypeFontNumber(*file, &font) == 0) params->font = font;
    params->just = 7;
    // This reads back the height stored above, so the size output has to be filled before the
    // parameters.
    params->lineSpacing = size ? 1.5 * size->height : 0.0;
    params->lineSpacingType = 0;
  }
  if (point) {
    DPoint3d low{0, 0, 0}, high{0, 0, 0};
    qvMisc_getDesignPlane(&low, &high);
    *point = {(low.x + high.x) / 2, (low.y + high.y) / 2, (low.z + high.z) / 2};
  }
  return 0;
}

QV_EXPORT int qvText_setFont(MSElementDescrP descr, UInt32 font) {
  if (!descr) return 0;
  MSElementDescrP walk = descr;
  // A node keeps its own font number in its header, at a different offset from the one in a text
  // element, so it is written separately before the walk moves down to the components.
  if (descr->el.GetType() == MSELM_TYPE_TextNode) {
    std::memcpy(descr->el.buf + 112, &font, sizeof font);
    walk = descr->h.firstElem ? descr->h.firstElem : descr->h.next;
  }
  // The walk follows sibling links only. Other element types in the chain are passed over, and
  // their own components are not entered.
  for (; walk; walk = walk->h.next)
    if (walk->el.GetType() == MSELM_TYPE_Text) std::memcpy(walk->el.buf + 104, &font, sizeof font);
  return 0;
}

// ---- strings and buffers ----

QV_EXPORT int qvText_countBufferStrings(WCharCP buffer) {
  if (!buffer) return 0;
  int feeds = 0;
  for (WCharCP p = buffer; *p; ++p)
    if (*p == u'\n') ++feeds;
  // Empty pieces count too: "a\nb" and "a\n" both give 2, and an empty buffer gives 1.
  return feeds + 1;
}

QV_EXPORT int qvText_splitBufferToLines(WCharP** lines, WCharCP buffer, int* count) {
  return rt::guarded<int>(kError, [&]() -> int {
    if (!lines || !buffer || !count) return kError;
    *lines = nullptr;
    *count = 0;
    size_t length = rt_wcslen(buffer);
    // A token can't be longer than the whole buffer, so one allocation of that length plus the
    // terminator serves every pass.
    std::u16string token(length + 1, u'\0');
    size_t pos = 0;
    while (size_t used = qvStringToken_getWToken(token.data(), buffer + pos, nullptr, nullptr, nullptr, u"\n", nullptr)) {
      WCharCP text = token.c_str();
      bool keep = *text != 0;
      // An empty token directly after a line feed is a blank line. It is stored as "\n" rather
      // than as an empty string, so "a\n\nb" yields "a", "\n", "b". At position 0 there is no
      // preceding character to look at, so an empty first token is dropped.
      if (!keep && pos > 0 && buffer[pos - 1] == u'\n') {
        text = u"\n";
        keep = true;
      }
      // The position moves on before the skip below; otherwise a dropped token would be read again
      // without end.
      pos += used;
      if (!keep) continue;
      // The array grows by one entry per stored line. The result goes to a local first, so that on
      // failure *lines still points to the earlier array and the caller can free it.
      auto* grown = static_cast<WCharP*>(dlmSystem_mdlRealloc(*lines, size_t(*count + 1) * sizeof(WCharP)));
      if (!grown) return kError;
      *lines = grown;
      grown[*count] = nullptr;   // a failed copy leaves no stray pointer in the array
      WCharP copy = dlmSystem_wcsdup(text);
      if (!copy) return kError;
      // The count rises only once the copy is in place, so it covers filled entries only, even on
      // an early return.
      grown[(*count)++] = copy;
    }
    return *count > 0 ? 0 : kError;
  });
}

QV_EXPORT int qvText_createWideStringArray(WCharCP const* lines, WCharP** out, int count) {
  if (!lines || !out || count < 0) return kError;
  *out = nullptr;
  if (count == 0) return kError;
  // Zeroed memory matters here: null input lines and entries not reached after a failed copy stay
  // null, which qvText_freeStringArray skips.
  auto* array = static_cast<WCharP*>(dlmSystem_mdlCalloc(size_t(count), sizeof(WCharP)));
  if (!array) return kError;
  *out = array;
  int copied = 0;
  for (int i = 0; i < count; i++) {
    if (!lines[i]) continue;
    array[i] = dlmSystem_wcsdup(lines[i]);
    // The partly filled array stays in *out on this path, so the caller still owns it and has to
    // release it.
    if (!array[i]) return kError;
    ++copied;
  }
  return copied > 0 ? 0 : kError;
}

QV_EXPORT int qvText_destroyWideStringArray(WCharP* array, int count) {
  if (!array || !array[0] || count <= 0) return kError;
  qvText_freeStringArray(array, count);
  dlmSystem_mdlFree(array);
  return 0;
}

QV_EXPORT int qvText_freeStringArray(WCharP* array, int count) {
  if (!array) return kError;
  for (int i = 0; i < count; i++) {
    if (array[i]) dlmSystem_mdlFree(array[i]);
    // Nulling the entry makes a second call on the same array harmless, as freed strings are not
    // freed again.
    array[i] = nullptr;
  }
  return 0;
}

QV_EXPORT int qvText_getStringMinBufLenFromElm(MSElementCP el) {
  if (!isTextElement(el)) return 0;
  UInt16 bytes = 0;
  std::memcpy(&bytes, el->buf + 110, sizeof bytes);
  // The element stores its length in bytes, two per character. 200 bytes give 100 characters and a
  // result of 202; 40 bytes give 20, raised to 64, and a result of 130.
  int n = std::max(int(bytes / 2), 64);
  return 2 * n + 2;
}

// ---- reading text ----

QV_EXPORT int qvText_extract(DPoint3d* origin, DPoint3d* origin2, int* fieldCount, TextEDField* fields, WCharP string,
                   RotMatrix* rotation, void* /*styleInfo*/, int* just, DPoint2d* runFontSize, DPoint2d* nominalSize,
                   MSElementCP el) {
  return rt::guarded<int>(kError, [&]() -> int {
    if (!el) return kError;
    MSElementDescrP descr = nullptr;
    if (mdlElmdscr_new(&descr, nullptr, el) != 0) return kError;
    std::unique_ptr<TextBlock> block = TextBlock::FromDescr(descr, qvDgnFile_getActiveModel());
    // The descriptor was needed only to build the block, so it is released before the null test
    // and both outcomes free it.
    mdlElmdscr_freeAll(&descr);
    if (!block) return kError;
    DPoint3d user = block->GetUserOrigin();
    if (origin) *origin = user;
    if (origin2) *origin2 = user;
    if (string) {
      // This turns the byte size back into characters without the terminator: 202 gives 100, 130
      // gives 64. Other elements, such as text nodes, have no such length field and use the fixed
      // limit, so the caller's buffer must suit the element type.
      int chars = isTextElement(el) ? qvText_getStringMinBufLenFromElm(el) / 2 - 1 : QVTEXT_STRING_CHARS;
      qvString_copyN(string, block->ToString().c_str(), size_t(chars));
    }
    if (rotation) *rotation = block->GetOrientation();
    if (just) *just = block->GetParagraphJustification();
    if (nominalSize) {
      DRange3d r = block->GetNominalRange();
      *nominalSize = {r.high.x - r.low.x, r.high.y - r.low.y};
    }
    int found = 0;
    for (TextCaret caret = block->CreateStartCaret(); !caret.IsAtEnd(); caret.MoveToNextRun()) {
      TextRun const* run = caret.GetCurrentRun();
      // Each run overwrites the previous value, so it has to stand before the test that skips
      // ordinary runs.
      if (runFontSize) *runFontSize = run->fontSize;
      if (!run->isEDField || found >= TEXT_MAX_EDFIELDS) continue;
      if (fields) {
        // The record holds the length in 8 bits, so a longer run is cut to 255 instead of wrapping
        // round.
        fields[found] = TextEDField{1, UInt8(std::min<size_t>(run->text.size(), 255)), UInt8(run->edJustification)};
      }
      // Fields are counted even when the caller passes no array for them, up to the same limit.
      ++found;
    }
    if (fieldCount) *fieldCount = found;
    return 0;
  });
}

QV_EXPORT int qvText_extractShape(DPoint3d corners[4], DPoint3d* origin, MSElementCP el, DgnModelRefP /*model*/, int view) {
  if (!corners) return kError;
  DPoint3d box[5];
  int status = mdlText_extractShape(box, el, view);
  if (status) return status;
  // The local box has room for five points, but the caller's array has only four, so the last one
  // is left out.
  std::copy(box, box + 4, corners);
  if (origin) *origin = box[0];
  return 0;
}

QV_EXPORT int qvText_extractString(WCharP string, MSElementCP el, DgnModelRefP /*model*/) {
  if (!string) return kError;
  string[0] = 0;
  return mdlText_extractStringW(string, QVTEXT_STRING_CHARS + 1, el);
}

QV_EXPORT int qvText_extractWide(WCharP string, DPoint3d* origin, DPoint3d* userOrigin, RotMatrix* rotation,
                       TextSizeParam* size, TextParamWide* params, TextEDParam* ed, MSElementCP el) {
  int status = mdlText_extractW(string, QVTEXT_STRING_CHARS + 1, origin, userOrigin, rotation, size, params,
                                nullptr, el);
  // The enter-data parameters are fetched alone, with the other outputs null. If this second call
  // fails, its status is returned although the first call's outputs are already filled.
  if (status == 0 && ed)
    status = mdlText_extractW(nullptr, 0, nullptr, nullptr, nullptr, nullptr, nullptr, ed, el);
  return status;
}

QV_EXPORT int qvText_extractStringsFromDscr(WCharP string, int maxChars, MSElementDescrCP descr) {
  return mdlText_extractStringsFromDscr(string, maxChars, descr);
}

QV_EXPORT int qvText_extractStringsFromDscrA(char* string, int maxBytes, MSElementDescrCP descr) {
  // Without a usable buffer or descriptor the host is still called, with a null buffer, so that
  // the caller gets the host's own status.
  if (!string || !descr || maxBytes < 1) return mdlText_extractStringsFromDscr(nullptr, maxBytes, descr);
  std::u16string wide(size_t(maxBytes), u'\0');
  int result = mdlText_extractStringsFromDscr(wide.data(), maxBytes, descr);
  if (result > 0 && result < maxBytes) {
    AString narrow(wide.c_str());
    // The copy is limited to maxBytes - 1 to leave room for the terminator. The returned number is
    // still that of the wide extraction, not a count of 8-bit bytes.
    qvString_copyNA(string, narrow.c_str(), size_t(maxBytes - 1));
  }
  return result;
}

// ---- justification codes and angles ----

QV_EXPORT int qvText_getJustFromString(WCharCP code) {
  if (!code || !*code) return 0;
  for (JustCode const& j : kJustCodes)
    if (rt_wcscmp(j.code, code) == 0) return j.number;
  // Unknown text gives the same 0 as "LT", so callers can't tell the two apart from the result.
  return 0;
}

QV_EXPORT int qvText_setStringByJust(WCharP code, int just) {
  if (!code) return kError;
  for (JustCode const& j : kJustCodes) {
    if (j.number != just) continue;
    qvString_copyN(code, j.code, 3);
    return 0;
  }
  return kError;
}

// 270 gives 90 and 90 gives 270. Exactly 180 takes the second branch and gives 360, not 0.
QV_EXPORT double qvText_reverseAngle(double degrees) { return degrees > 180.0 ? degrees - 180.0 : degrees + 180.0; }

// ---- active text settings ----

QV_EXPORT int qvText_getActiveSlant(double* angle) {
  if (!angle) return kError;
  ActiveParams::GetValue(*angle, ACTIVEPARAM_TEXTSLANT);
  return 0;
}

static constexpr int kSlantSynonyms = -6310;

QV_EXPORT int qvText_setActiveSlant(double angle) {
  // Written as a negated range test so that a NaN angle is rejected too.
  if (!(angle > -90.0 && angle < 90.0)) return kError;
  mdlInput_sendSynchronizedKeyin(angle != 0.0 ? u"textstyleset italics on" : u"textstyleset italics off", 1,
                                 INPUTQ_END, nullptr);
  // Stored after the key-in, so this exact angle is the last value written; the dialog items are
  // refreshed after that.
  ActiveParams::SetValue(angle, ACTIVEPARAM_TEXTSLANT);
  // The dialog items that show the active text slant.
  mdlDialog_synonymsSynch(nullptr, kSlantSynonyms, nullptr);
  return 0;
}

QV_EXPORT int qvText_getActiveLineSpaceType(void) {
  std::unique_ptr<DgnTextStyle> style = DgnTextStyle::GetActive();
  return style ? style->Props().lineSpacingType : 0;
}

QV_EXPORT int qvText_setActiveLineSpaceType(int type) {
  TextStyleProps props;
  props.lineSpacingType = type;
  // The mask has only the line-spacing-type bit, so the other, default-valued members of props are
  // not meant to be applied.
  return DgnTextStyle::SetActiveProps(props, 1u << TEXTSTYLE_PROP_LineSpacingType);
}

}  // extern "C"
