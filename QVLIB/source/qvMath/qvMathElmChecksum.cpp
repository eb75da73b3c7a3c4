// qvMathElmChecksum: element, descriptor, associative-region and cell-level checksums and the
// hash log (see qvMathElmChecksum.h).
#include "qvMath/qvMathElmChecksum.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "host/cell/mdlCell.h"
#include "host/color/mdlColor.h"
#include "host/dgn/DgnElementTypes.h"
#include "host/dgn/DgnFile.h"
#include "host/dgn/DgnModel.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlElementCreate.h"
#include "host/dgn/mdlLevel.h"
#include "host/dgn/mdlLineStyle.h"
#include "host/dgn/mdlLinkage.h"
#include "host/dgn/mdlModelRef.h"
#include "host/pattern/mdlPattern.h"
#include "host/textelm/TextElm.h"
#include "platform/rt_format.h"
#include "platform/rt_string.h"
#include "host/text/HostAlloc.h"
#include "qvCell/qvCell.h"
#include "qvDim/qvDim.h"
#include "qvElm/qvElm.h"
#include "qvMath/qvMathChecksum.h"
#include "qvMath/qvMathChecksumCore.h"
#include "qvMisc/qvMisc.h"
#include "qvStatus/qvStatus.h"
#include "qvText/qvText.h"
#include "qvTime/qvTime.h"
#include "com/comLog.h"
#include "platform/rt_guard.h"

namespace {

using qv::kError;
constexpr size_t kHeaders = MSELM_GRAPHIC_HEADER_SIZE;

bool has(QVLIB_CHECKSUMOPTIONS const* o, uint32_t bit) { return (o->flags & bit) != 0; }
int bit(QVLIB_CHECKSUMOPTIONS const* o, int n) { return (o->flags >> n) & 1; }

// The private copy of an element's bytes, passed by value: the stores into it cannot alias the
// pointer and size, which then stay in registers.
struct Bytes {
  uint8_t* p;
  size_t n;
  size_t size() const { return n; }
  uint8_t* data() const { return p; }
  uint8_t* begin() const { return p; }
};

template <typename T>
T rd(Bytes b, size_t at) {
  T v{};
  if (at + sizeof(T) <= b.size()) std::memcpy(&v, b.data() + at, sizeof(T));
  return v;
}
template <typename T>
void wr(Bytes b, size_t at, T v) {
  if (at + sizeof(T) <= b.size()) std::memcpy(b.data() + at, &v, sizeof(T));
}
void zero(Bytes b, size_t from, size_t to) {
  to = std::min(to, b.size());
  if (from < to) std::memset(b.data() + from, 0, to - from);
}

void logOptions(rt_FILE* log, QVLIB_CHECKSUMOPTIONS const* o) {
  if (!log) return;
  qvMath_printToHashLog(log,
                        u"Checksum flags: biMatchLevel = %d, biMatchUnique = %d, biMatchModifyDate = %d, "
                        u"biMatchDependencies = %d, biDontChecksumArchive = %d\n",
                        bit(o, 0), bit(o, 1), bit(o, 2), bit(o, 3), bit(o, 4));
  qvMath_printToHashLog(log,
                        u"                biFullTextLength = %d, biMatchLocked = %d, biMatchBSplineLevel = %d, "
                        u"biIgnoreTags = %d, biMatchEDFCount = %d\n",
                        bit(o, 5), bit(o, 6), bit(o, 7), bit(o, 8), bit(o, 9));
  qvMath_printToHashLog(log,
                        u"                biMatchFontNum = %d, biMatchFontName = %d, biClearSymbology = %d, "
                        u"biClearCoords= %d, biClearCustomLineStyle = %d\n",
                        bit(o, 10), bit(o, 11), bit(o, 12), bit(o, 13), bit(o, 14));
  qvMath_printToHashLog(log,
                        u"                biClearCustomLineStyleName = %d, biClearSolidHole = %d, biDimHdrOnly = %d, "
                        u"biClearHighColour = %d, biMatchRGBColour = %d\n",
                        bit(o, 15), bit(o, 16), bit(o, 17), bit(o, 18), bit(o, 19));
  qvMath_printToHashLog(log,
                        u"                biClearEDFColour = %d, biClearModTimeOnAllDepLinks = %d, "
                        u"biClearItemTypeText = %d, biUnused = %d\n",
                        bit(o, 20), bit(o, 21), bit(o, 22), int(o->flags >> 23));
}

void logShortHeader(rt_FILE* log, Bytes b) {
  if (!log) return;
  UInt16 f = rd<UInt16>(b, 2);
  qvMath_printToHashLog(log, u"elmSP type %d, ehdr: %d %d %d %d %d %d %d %d %d\n", int(rd<UInt16>(b, 0)),
                        int(f & 0x3FF), (f >> 10) & 1, (f >> 11) & 1, (f >> 12) & 1, (f >> 13) & 1, (f >> 14) & 1,
                        (f >> 15) & 1, int(rd<UInt32>(b, 4)), int(rd<UInt32>(b, 8)));
}

// The whole element header: type, the flag bits (archive bits 0-9, then bits 6, 7 and 10 to 15
// one by one), size, attribute offset, level, unique id and modification time.
void logLongHeader(rt_FILE* log, Bytes b) {
  if (!log) return;
  UInt16 f = rd<UInt16>(b, 2);
  qvMath_printToHashLog(log, u"elmSP type %d, ehdr: %d %d %d %d %d %d %d %d %d %d %d %u %I64u %lf\n",
                        int(rd<UInt16>(b, 0)), int(f & 0x3FF), (f >> 6) & 1, (f >> 7) & 1, (f >> 10) & 1, (f >> 11) & 1,
                        (f >> 12) & 1, (f >> 13) & 1, (f >> 14) & 1, (f >> 15) & 1, int(rd<UInt32>(b, 4)),
                        int(rd<UInt32>(b, 8)), unsigned(rd<UInt32>(b, 12)), (unsigned long long)rd<UInt64>(b, 16),
                        rd<double>(b, 24));
}

// The display header: graphic group, priority, properties, reserved word and symbology (style,
// weight, colour); then the element class and the property bits 4 to 15 one by one.
void logDisplayHeader(rt_FILE* log, Bytes b) {
  if (!log) return;
  const UInt16 p = rd<UInt16>(b, 40);
  qvMath_printToHashLog(log, u"elmSP dhdr: %d %d %d %d %d %d %d\n", int(rd<UInt32>(b, 32)), rd<Int32>(b, 36), int(p),
                        int(rd<UInt16>(b, 42)), rd<Int32>(b, 44), int(rd<UInt32>(b, 48)), int(rd<UInt32>(b, 52)));
  qvMath_printToHashLog(log, u"elmSP dhdr props.b: %d %d %d %d %d %d %d %d %d %d %d %d %d\n", p & 0xF, (p >> 4) & 1,
                        (p >> 5) & 1, (p >> 6) & 1, (p >> 7) & 1, (p >> 8) & 1, (p >> 9) & 1, (p >> 10) & 1,
                        (p >> 11) & 1, (p >> 12) & 1, (p >> 13) & 1, (p >> 14) & 1, (p >> 15) & 1);
}

void logWords(rt_FILE* log, Bytes b, size_t count) {
  if (!log) return;
  std::u16string line = u"ehdr: ";
  size_t words = count / 2;
  for (size_t w = 0; w < words; w++) {
    if (w == 16) line += u" dhdr: ";
    if (w == 52) {
      char16_t head[64];
      rt_snwprintf(head, 64, u" type-specific (%d bytes): ", int(count - kHeaders));
      line += head;
    }
    UInt16 v = rd<UInt16>(b, w * 2);
    if (v) {
      char16_t hex[8];
      rt_snwprintf(hex, 8, u"%04X", unsigned(v));
      line += hex;
    } else {
      line += u"*";
    }
  }
  qvMath_printToHashLog(log, u"%s", line.c_str());
}

// bytes is never null here: the CRC is qvMath_calcCRC32's arithmetic, called in place.
void hashBytes(uint32_t* checksum, int method, void const* bytes, size_t n) {
  if (method == 0)
    *checksum = qvMathChecksum::crc32(*checksum, static_cast<const uint8_t*>(bytes), n);
  else if (method == 1)
    qvMath_calcSHA1(checksum, bytes, n, false);
}

// The log lines before and after hashing: a CRC as one word, a SHA-1 as its five words (full
// path in decimal, coordinate-clearing path in hexadecimal).
void logInitial(rt_FILE* log, int method, uint32_t const* c, WCharCP id, bool fullPath) {
  if (method == 1 && fullPath)
    qvMath_printToHashLog(log, u"Initial checksum %05ul %05ul %05ul %05ul %05ul. ", c[0], c[1], c[2], c[3], c[4]);
  else if (method == 1)
    qvMath_printToHashLog(log, u"Initial checksum %04x %04x %04x %04x %04x. ", c[0], c[1], c[2], c[3], c[4]);
  else
    qvMath_printToHashLog(log, u"Element ID: %s, Initial checksum %08X. ", id, c[0]);
}
void logFinal(rt_FILE* log, int method, uint32_t const* c, size_t count, bool fullPath) {
  if (method == 1 && fullPath)
    qvMath_printToHashLog(log, u"Final checksum %05ul %05ul %05ul %05ul %05ul, Mem dump: (%d)\n", c[0], c[1], c[2], c[3],
                          c[4], int(count));
  else if (method == 1)
    qvMath_printToHashLog(log, u"Final checksum %04x %04x %04x %04x %04x, Mem dump: (%d)\n", c[0], c[1], c[2], c[3], c[4],
                          int(count));
  else
    qvMath_printToHashLog(log, u"Final checksum %08X, Mem dump (%d): \n", c[0], int(count));
}

// Font handling of the full path for the u32 font at offset at.
void fontHandling(Bytes b, size_t at, QVLIB_CHECKSUMOPTIONS const* o, DgnModelRefP model,
                  std::u16string& extra) {
  UInt32 font = rd<UInt32>(b, at);
  if (has(o, QVCHECKSUM_biMatchFontName)) {
    WChar name[512] = {};
    if (qvText_getFontNameFromNumAndModel(name, font, 0, model) == 0) extra += name;
  }
  if (!has(o, QVCHECKSUM_biMatchFontNum)) wr<UInt32>(b, at, 0);
}

void dimensionFont(Bytes b, MSElementCP el, QVLIB_CHECKSUMOPTIONS const* o, DgnModelRefP model,
                   std::u16string& extra) {
  if (has(o, QVCHECKSUM_biMatchFontName)) {
    WChar name[512] = {};
    int type = 0;
    if (qvDim_getFontNameAndType(el, model, name, &type) == 0) extra += name;
  }
  if (!has(o, QVCHECKSUM_biMatchFontNum)) wr<UInt32>(b, 116, 0);   // the dimension's font
}

bool hasDependencyData(MSElementCP el, QVLIB_CHECKSUMOPTIONS const* o) {
  if (!has(o, QVCHECKSUM_biClearModTimeOnAllDepLinks)) return mdlLinkage_hasDependency(el);
  UInt16 ids[QVLIB_CHECKSUM_MAX_ATTRIBUTE_IDS];
  int n = std::clamp(o->attributeIdCount, 0, int(QVLIB_CHECKSUM_MAX_ATTRIBUTE_IDS));
  for (int i = 0; i < n; i++) ids[i] = UInt16(o->attributeIds[i]);
  return n > 0 && qvElm_hasAttributeIdInList(el, ids, n);
}

void clearIdentity(Bytes b, bool attrOffsetToo) {
  wr<double>(b, 24, 0);
  wr<UInt64>(b, 16, 0);
  wr<UInt16>(b, 2, UInt16(rd<UInt16>(b, 2) & ~MSELM_FLAG_ID_STATE_MASK));
  wr<UInt32>(b, 4, 0);
  if (attrOffsetToo) wr<UInt32>(b, 8, 0);
}

WCharCP idText(MSElementCP el, char16_t (&buf)[32]) {
  rt_snwprintf(buf, 32, u"%I64u", (unsigned long long)el->ehdr.elementId);
  return buf;
}

// One element's checksum under way: the private copy of its words, the text the options add to
// the hash, and how many of the words are hashed.
struct ElementHash {
  ElementHash(MSElementCP el, QVLIB_CHECKSUMOPTIONS const* o, uint32_t* checksum, int method, DgnModelRefP model,
              rt_FILE* log, Bytes b, size_t size, bool is3d)
      : el(el), o(o), checksum(checksum), method(method), model(model), log(log), b(b), size(size), is3d(is3d) {}

  MSElementCP el;
  QVLIB_CHECKSUMOPTIONS const* o;
  uint32_t* checksum;
  int method;
  DgnModelRefP model;
  rt_FILE* log;
  const Bytes b;
  size_t size;
  bool is3d;
  int type = 0;
  size_t count = 0;
  std::u16string extra;
  bool highColourCleared = false;
  RgbColorDef clearedRgb{};
  char16_t idBuf[32];   // the element id, filled for the log only
};

// A visible element's modified, new and non-snappable marks never count; its hole mark and a
// colour past the palette are cleared when the options say so (the cleared colour's RGB joining
// the hash when asked).
void clearDisplayMarks(ElementHash& h) {
  if (!qvElm_isVisible(h.el)) return;
  const Bytes b = h.b;
  UInt16 props = rd<UInt16>(b, 40);
  props &= UInt16(~(MSELM_PROP_MODIFIED | MSELM_PROP_NEW | MSELM_PROP_NONSNAPPABLE));
  if (has(h.o, QVCHECKSUM_biClearSolidHole)) props &= UInt16(~MSELM_PROP_HOLE);
  wr<UInt16>(b, 40, props);
  Int32 colour = rd<Int32>(b, 52);
  if (has(h.o, QVCHECKSUM_biClearHighColour) && colour > 255) {
    wr<UInt32>(b, 52, 0);
    h.highColourCleared = true;
    if (has(h.o, QVCHECKSUM_biMatchRGBColour) &&
        mdlColor_rgbColorFromRawColor(&h.clearedRgb, UInt32(colour), h.model) == 0) {
      char16_t rgb[8];
      rt_snwprintf(rgb, 8, u"%02X%02X%02X", h.clearedRgb.red, h.clearedRgb.green, h.clearedRgb.blue);
      h.extra += rgb;
    }
  }
}

// Level, lock, symbology and a custom line style, each cleared unless the options match it.
void clearSymbology(ElementHash& h) {
  const Bytes b = h.b;
  QVLIB_CHECKSUMOPTIONS const* o = h.o;
  if (!has(o, QVCHECKSUM_biMatchLevel)) wr<UInt32>(b, 12, 0);
  if (!has(o, QVCHECKSUM_biMatchLocked)) wr<UInt16>(b, 2, UInt16(rd<UInt16>(b, 2) & ~MSELM_FLAG_LOCKED));
  if (has(o, QVCHECKSUM_biClearSymbology)) {
    wr<UInt32>(b, 52, 0);
    wr<UInt32>(b, 48, 0);
    wr<Int32>(b, 44, 0);
  }
  if (has(o, QVCHECKSUM_biClearCustomLineStyle)) {
    Int32 style = rd<Int32>(b, 44);
    if ((style < 0 || style > 7) && style != MSELM_STYLE_BYLEVEL && style != MSELM_STYLE_BYCELL) {
      wr<Int32>(b, 44, -1);
      // The name the host gives the style as altered (it names no style -1, so today nothing).
      WChar name[64] = {};
      if (!has(o, QVCHECKSUM_biClearCustomLineStyleName) &&
          mdlLineStyle_nameFromNumber(name, 64, rd<Int32>(b, 44), h.model) == 0 && name[0]) {
        for (WChar* c = name; *c; ++c) *c = rt_towlower(*c);
        h.extra += name;
      }
    }
  }
}

// Full path: the fonts, the whole text or a dimension's header only, and the log lines some
// types add.
void fullPathTypeFields(ElementHash& h) {
  const Bytes b = h.b;
  switch (h.type) {
    case MSELM_TYPE_Text:
      if (has(h.o, QVCHECKSUM_biFullTextLength)) h.count = h.size;
      fontHandling(b, 104, h.o, h.model, h.extra);
      break;
    case MSELM_TYPE_TextNode:
      fontHandling(b, 112, h.o, h.model, h.extra);
      if (h.log)
        qvMath_printToHashLog(h.log,
                              u"Text Node: componentCount = %d, nodenumber = %d, font = %d, maxlngth = %d, just = %d\n",
                              int(rd<UInt16>(b, 108)), int(rd<UInt16>(b, 110)), int(rd<UInt32>(b, 112)),
                              int(rd<UInt16>(b, 116)), int(rd<UInt16>(b, 118)));
      logLongHeader(h.log, b);
      logDisplayHeader(h.log, b);
      break;
    case MSELM_TYPE_Dimension:
      dimensionFont(b, h.el, h.o, h.model, h.extra);
      if (has(h.o, QVCHECKSUM_biDimHdrOnly)) h.count = kHeaders;
      break;
    case MSELM_TYPE_Ellipse:
      logShortHeader(h.log, b);
      logDisplayHeader(h.log, b);
      break;
    case MSELM_TYPE_SharedCellDefinition: {
      WChar name[512] = {};
      if (h.log && mdlCell_extractName(name, 512, h.el) == 0)
        qvMath_printToHashLog(h.log, u"Read Shared Cell Definition for name: '%s'\n", name);
      break;
    }
    default:
      break;
  }
}

// Full path: identity, modification time, archive bits, dependency data and a B-spline knot's
// level, each cleared unless the options match it.
void fullPathClearIdentity(ElementHash& h) {
  const Bytes b = h.b;
  QVLIB_CHECKSUMOPTIONS const* o = h.o;
  if (!has(o, QVCHECKSUM_biMatchUnique)) {
    clearIdentity(b, false);
  } else if (!has(o, QVCHECKSUM_biMatchModifyDate)) {
    wr<double>(b, 24, 0);
  }
  if (has(o, QVCHECKSUM_biDontChecksumArchive))
    wr<UInt16>(b, 2, UInt16(rd<UInt16>(b, 2) & ~MSELM_FLAG_ARCHIVE_MASK));
  if (!has(o, QVCHECKSUM_biMatchDependencies) && hasDependencyData(h.el, o)) {
    wr<double>(b, 24, 0);
    h.count = std::min(h.count, kHeaders);
  }
  if (!has(o, QVCHECKSUM_biMatchBSplineLevel) && h.type == MSELM_TYPE_BsplineKnot) wr<UInt32>(b, 12, 0);
}

// Full path: the words as hashed, in hexadecimal, "*" for a zero word.
void logFullPathWords(ElementHash const& h) {
  std::u16string words;
  for (size_t w = 0; w < h.count / 2; w++) {
    UInt16 v = rd<UInt16>(h.b, w * 2);
    char16_t hex[8];
    rt_snwprintf(hex, 8, u"%04X ", unsigned(v));
    words += v ? hex : u"* ";
  }
  qvMath_printToHashLog(h.log, u"%s\n\n", words.c_str());
}

// The full path, coordinates kept: the element's words as the options leave them.
void hashFullPath(ElementHash& h) {
  fullPathTypeFields(h);
  fullPathClearIdentity(h);
  if (h.log) {
    qvMath_printToHashLog(h.log, u"Elm ID = %s, size = %d, checksum = %08X\n", idText(h.el, h.idBuf), int(h.count),
                          *h.checksum);
    logShortHeader(h.log, h.b);
    qvMath_printToHashLog(h.log, u"Type %d, ID: %s\n", h.type, h.idBuf);
  }
  h.count = std::min(h.count, h.b.size());
  if (h.log) logInitial(h.log, h.method, h.checksum, h.idBuf, true);
  hashBytes(h.checksum, h.method, h.b.data(), h.count);
  if (h.log) {
    logFinal(h.log, h.method, h.checksum, h.count, true);
    logFullPathWords(h);
  }
}

// Coordinate-clearing path: range, graphic group and class go, identity and the 3-D mark unless
// unique elements are matched, archive bits when the options say so.
void clearCoordinateHeader(ElementHash& h) {
  const Bytes b = h.b;
  if (rd<UInt16>(b, 2) & MSELM_FLAG_GRAPHIC) {
    zero(b, 56, 104);
    wr<UInt32>(b, 32, 0);
    wr<Int32>(b, 36, 0);
    wr<UInt16>(b, 40, UInt16(rd<UInt16>(b, 40) & ~MSELM_PROP_CLASS_MASK));
  }
  if (!has(h.o, QVCHECKSUM_biMatchUnique)) {
    clearIdentity(b, true);
    wr<UInt16>(b, 40, UInt16(rd<UInt16>(b, 40) & ~MSELM_PROP_3D));
  }
  if (has(h.o, QVCHECKSUM_biDontChecksumArchive))
    wr<UInt16>(b, 2, UInt16(rd<UInt16>(b, 2) & ~MSELM_FLAG_ARCHIVE_MASK));
  if (h.log) {
    qvMath_printToHashLog(h.log, u"Elm ID = %s, checksum = %08X\n", idText(h.el, h.idBuf), *h.checksum);
    logShortHeader(h.log, h.b);
    qvMath_printToHashLog(h.log, u"Type %d, ID: %s, size = %d\n", h.type, h.idBuf, int(h.count));
  }
}

// Coordinate-clearing path, a text element: its origin and matrix cleared, and its enter-data
// fields counted or cut off as the options ask; an invisible text hashes nothing.
void clearTextCoordinates(ElementHash& h) {
  const Bytes b = h.b;
  QVLIB_CHECKSUMOPTIONS const* o = h.o;
  const bool is3d = h.is3d;
  if (is3d) {
    for (size_t at = 112; at <= 136; at += 8) wr<double>(b, at, 0);
    zero(b, 144, 176), zero(b, 176, 200);
  } else {
    for (size_t at = 112; at <= 144; at += 8) wr<double>(b, at, 0);
    zero(b, 152, 168);
  }
  fontHandling(b, 104, o, h.model, h.extra);
  size_t fixed = is3d ? 208 : 176, dataAt = is3d ? 202 : 170;
  int fields = rd<UInt16>(b, is3d ? 200 : 168);
  if (fields > 0) {
    if (has(o, QVCHECKSUM_biClearEDFColour)) wr<UInt32>(b, 52, 0);
    if (has(o, QVCHECKSUM_biMatchEDFCount)) {
      TextEDParam ed{};
      Int32 total = 0;
      if (mdlText_extractW(nullptr, 0, nullptr, nullptr, nullptr, nullptr, nullptr, &ed, h.el) == 0) {
        for (int i = 0; i < ed.numEDFields; i++) total += ed.edField[i].len;
        if (ed.edField) dlmSystem_mdlFree(ed.edField);
      }
      wr<Int32>(b, dataAt, total);
      h.count = fixed - 2;
    } else {
      h.count = fixed - 8;
    }
    if (is3d) wr<UInt16>(b, 110, 0);
  } else if (is3d) {
    h.count = fixed + rd<UInt16>(b, 110) - 6;
  }
  if (rd<UInt16>(b, 40) & MSELM_PROP_INVISIBLE) {
    h.count = 0;
    if (!is3d && h.log) {
      int chars = std::min<int>(rd<UInt16>(b, 110), int(b.size()) - int(dataAt));
      qvMath_printToHashLog(h.log, u"EDF string (%d) = '%s'\n", chars,
                            std::u16string(b.begin() + dataAt, b.begin() + dataAt + std::max(chars, 0)).c_str());
    }
    if (!is3d && h.log) qvMath_printToHashLog(h.log, u"font: %d, just: %d, numchars: %d, edflds: %d'\n",
                                               int(rd<UInt32>(b, 104)), int(rd<UInt16>(b, 108)),
                                               int(rd<UInt16>(b, 110)), fields);
  }
}

// Coordinate-clearing path: per type, the coordinates cleared and how many bytes are hashed.
void clearTypeCoordinates(ElementHash& h) {
  const Bytes b = h.b;
  QVLIB_CHECKSUMOPTIONS const* o = h.o;
  const bool is3d = h.is3d;
  switch (h.type) {
    case 1: case 12: case 14: case 18: case 24: case 27: case 87: case 88:
      break;
    case 2: h.count = 112; break;
    case 3: case 23: h.count = 104; break;
    case 4: case 6: case 11: case 13: case 21: case 22: h.count = 108; break;
    case 5: case 8: case 9: case 10: case 19: case 34: case 36: case 44: case 66: case 90:
      h.count = std::min(h.count, kHeaders);
      break;
    case 25: h.count = 112; break;
    case 26: case 28: h.count = 32; break;
    case 35: h.count = 106; break;
    case 37: h.count = has(o, QVCHECKSUM_biIgnoreTags) ? 0 : 104; break;
    case 33:
      if (has(o, QVCHECKSUM_biClearCoords) || has(o, QVCHECKSUM_biDimHdrOnly))
        h.count = 104;
      else
        dimensionFont(b, h.el, o, h.model, h.extra);
      break;
    case 7:
      if (is3d) {
        wr<double>(b, 128, 0), wr<double>(b, 136, 0), zero(b, 144, 176), zero(b, 176, 200);
      } else {
        wr<double>(b, 128, 0), wr<double>(b, 136, 0), wr<double>(b, 144, 0), zero(b, 152, 168);
      }
      if (has(o, QVCHECKSUM_biClearCoords)) wr<double>(b, 120, 0);
      fontHandling(b, 112, o, h.model, h.extra);
      break;
    case 15:
      if (is3d) {
        zero(b, 120, 152), zero(b, 152, 176), wr<double>(b, 104, 0), wr<double>(b, 112, 0);
      } else {
        wr<double>(b, 104, 0), wr<double>(b, 112, 0), wr<double>(b, 120, 0), zero(b, 128, 144);
      }
      break;
    case 16:
      if (is3d) {
        zero(b, 136, 168), zero(b, 168, 192);
        for (size_t at = 104; at <= 128; at += 8) wr<double>(b, at, 0);
      } else {
        for (size_t at = 104; at <= 136; at += 8) wr<double>(b, at, 0);
        zero(b, 144, 160);
      }
      break;
    case 17:
      clearTextCoordinates(h);
      break;
    default:
      h.count = 32;
      break;
  }
}

// Coordinate-clearing path: the hashed words and the element's symbology after the final
// checksum.
void logCoordinateResult(ElementHash const& h) {
  rt_FILE* log = h.log;
  const Bytes b = h.b;
  logFinal(log, h.method, h.checksum, h.count, false);
  logWords(log, b, h.count);
  UInt16 props = rd<UInt16>(b, 40);
  if (h.highColourCleared)
    qvMath_printToHashLog(log,
                          u"\nelm type %d, size %d, props.s = %d, props.b = %d, props.h = %d, props.p = %d, class = %d, "
                          u"reserved = %d, sym = %d %d %d (%02X,%02X,%02X), checksum %08X\n",
                          h.type, int(h.count), (props >> 14) & 1, (props >> 7) & 1, (props >> 15) & 1,
                          (props >> 13) & 1, props & 0xF, int(rd<UInt16>(b, 42)), rd<Int32>(b, 44),
                          int(rd<UInt32>(b, 48)), int(rd<UInt32>(b, 52)), h.clearedRgb.red, h.clearedRgb.green,
                          h.clearedRgb.blue, *h.checksum);
  else
    qvMath_printToHashLog(log,
                          u"\nelm type %d, size %d, props.s = %d, props.b = %d, props.h = %d, props.p = %d, class = %d, "
                          u"reserved = %d, sym = %d %d %d, checksum %08X\n",
                          h.type, int(h.count), (props >> 14) & 1, (props >> 7) & 1, (props >> 15) & 1,
                          (props >> 13) & 1, props & 0xF, int(rd<UInt16>(b, 42)), rd<Int32>(b, 44),
                          int(rd<UInt32>(b, 48)), int(rd<UInt32>(b, 52)), *h.checksum);
  if (!h.extra.empty())
    qvMath_printToHashLog(log, u"Extra checksum '%s'\n", h.extra.c_str());
  else
    qvMath_printToHashLog(log, u"\n");
}

// The coordinate-clearing path: the header and the type's coordinates cleared, at least 32 bytes
// hashed and then the text the options added (none when the type hashes nothing).
void hashClearedCoordinates(ElementHash& h) {
  clearCoordinateHeader(h);
  clearTypeCoordinates(h);
  if (h.count == 0) {
    if (h.log) qvMath_printToHashLog(h.log, u"element ID %ld type %d has checksum size of zero\n",
                                     Int32(h.el->ehdr.elementId), h.type);
    return;
  }
  h.count = std::min(std::max(h.count, size_t(32)), h.b.size());
  if (h.log) logInitial(h.log, h.method, h.checksum, h.idBuf, false);
  hashBytes(h.checksum, h.method, h.b.data(), h.count);
  if (!h.extra.empty()) {
    hashBytes(h.checksum, h.method, h.extra.data(), h.extra.size());   // its character count of bytes
    if (h.log) qvMath_printToHashLog(h.log, u"Extra checksum '%s'", h.extra.c_str());
  }
  if (h.log) logCoordinateResult(h);
}

}  // namespace

extern "C" {

QV_EXPORT void qvMath_addCheckSumForElement(MSElementCP el, uint32_t* checksum, bool withCoords,
                                  QVLIB_CHECKSUMOPTIONS const* options, int method, DgnModelRefP model,
                                  rt_FILE* log) {
  rt::guarded([&] {
    if (options && log) logOptions(log, options);
    if (!el || !options || !checksum) return;
    const size_t size = size_t(el->ehdr.sizeWords) * 2;
    // The private copy, in a buffer kept between calls: the checksum runs on the host's one
    // application thread and does not re-enter itself.
    alignas(8) static uint8_t buffer[MSELM_MAX_SIZE];
    const Bytes copy{buffer, std::min<size_t>(size, MSELM_MAX_SIZE)};
    std::memcpy(buffer, el->buf, copy.n);
    // Read from the element, not from the copy just written (the same bytes), which the processor
    // would have to wait for.
    const bool is3d = size >= 42 && (el->ehdr.flags & MSELM_FLAG_GRAPHIC) && (el->hdr.dhdr.props & MSELM_PROP_3D);
    ElementHash h(el, options, checksum, method, model, log, copy, size, is3d);
    clearDisplayMarks(h);
    clearSymbology(h);
    h.count = std::min(size, size_t(qvElm_getMemorySize(el, is3d)));
    h.type = rd<UInt16>(copy, 0);
    if (withCoords && !has(options, QVCHECKSUM_biClearCoords))
      hashFullPath(h);
    else
      hashClearedCoordinates(h);
  });
}

namespace {

struct DescrWalk {
  bool withCoords;
  uint32_t* checksum;
  QVLIB_CHECKSUMOPTIONS const* options;
  int method;
  rt_FILE* log;
  MSElementDescrP root;
};

// One element of a descriptor walk, a header before its components; descr is the element's own
// descriptor (null for an element read in place, which is walked so only with coordinates).
int hashWalked(MSElementCP el, DescrWalk& w, DgnModelRefP model, MSElementDescrP descr) {
  if (!(el->ehdr.flags & MSELM_FLAG_COMPLEX_HEADER)) {
    qvMath_addCheckSumForElement(el, w.checksum, w.withCoords, w.options, w.method, model, w.log);
    return 0;
  }
  // The sound form hashes the header too: what it alone holds would otherwise change unseen. A
  // cell's name lies past the fixed header the element checksum reads, so it is added after it.
  if (w.options->flags & QVCHECKSUM_biMatchComplexHeaders) {
    qvMath_addCheckSumForElement(el, w.checksum, w.withCoords, w.options, w.method, model, w.log);
    WChar name[QVCELL_NAME_SIZE];   // written (terminated) by the read, or emptied when it fails
    if (el->GetType() == MSELM_TYPE_CellHeader && qvCell_extractName(name, el) == 0 && name[0])
      hashBytes(w.checksum, w.method, name, rt_wcslen(name) * 2);
  }
  if (el->GetType() != MSELM_TYPE_CellHeader) return 0;
  if (w.log) {
    WChar name[512] = {};
    qvCell_extractName(name, el);
    qvMath_printToHashLog(w.log, u"Cell name: '%s'\n", name);
  }
  if (w.withCoords) return 0;
  if (qvElm_isAssociativeRegion(el, model)) {
    qvMath_addChecksumForAssociativeRegion(el, w.checksum, false, w.options, w.method);
    return 1;
  }
  if (mdlCell_isPointCell(el)) {
    QVLIB_CHECKSUMOPTIONS copy = *w.options;
    copy.flags |= QVCHECKSUM_biClearSymbology;
    MSElementDescrP own = descr ? descr : qvElm_findDescrFromElm(w.root, el);
    if (own && own->h.firstElem)
      for (MSElementDescrP c = own->h.firstElem; c; c = c->h.next)
        qvMath_addCheckSumForElmDescr(c, model, w.withCoords, w.checksum, &copy, w.method, w.log);
    return 1;
  }
  return 0;
}

QV_EXPORT int descrStep(MSElementP el, void* context, DgnModelRefP model, MSElementDescrP descr) {
  return hashWalked(el, *static_cast<DescrWalk*>(context), model, descr);
}

// The hash log's frame around one scanned element (its type and position, the checksum before
// and after); which is the descriptor's address, or the record's for an element read in place.
void logFrameStart(rt_FILE* log, MSElementCP el, UInt32 filePos, void const* which, uint32_t checksum) {
  qvMath_printToHashLog(log, u"\n***********Start of Hash Log for ElemDescr of type %d at filepos %d ************\n",
                        int(el->GetType()), int(filePos));
  qvMath_printToHashLog(log, u"'%s', ElmDSP = %p, checksum = %08X\n", qvMisc_getAsciiTime(), which, checksum);
  qvMath_printToHashLog(log, u"Elm_hdr size = %d bytes. Disp_hdr size = %d. Total Header size = %d bytes\n", 32, 72,
                        104);
}
void logFrameEnd(rt_FILE* log, MSElementCP el, UInt32 filePos, void const* which, uint32_t checksum) {
  qvMath_printToHashLog(log, u"'%s', ElmDSP = %p, checksum = %08X\n", qvMisc_getAsciiTime(), which, checksum);
  qvMath_printToHashLog(log, u"\n***********End of Hash Log for ElemDescr of type %d at filepos %d ************\n",
                        int(el->GetType()), int(filePos));
}

}  // namespace

QV_EXPORT int qvMath_addCheckSumForElmDescr(MSElementDescrP descr, DgnModelRefP model, bool withCoords, uint32_t* checksum,
                                  QVLIB_CHECKSUMOPTIONS const* options, int method, rt_FILE* log) {
  return rt::guarded(kError, [&]() -> int {
    if (!descr || !checksum) return kError;
    if (log) logFrameStart(log, &descr->el, descr->h.filePos, descr, *checksum);
    if (!descr->h.isHeader && !(descr->el.ehdr.flags & MSELM_FLAG_COMPLEX_HEADER)) {
      // A lone element, most of a drawing: the walk would visit it alone.
      qvMath_addCheckSumForElement(&descr->el, checksum, withCoords, options, method, model, log);
    } else {
      DescrWalk w{withCoords, checksum, options, method, log, descr};
      // The walk covers this descriptor and its components, not its chain neighbours.
      MSElementDescrP next = descr->h.next;
      descr->h.next = nullptr;
      qvElm_modifyElementDescr(&descr, model, 0, &descrStep, &w);
      descr->h.next = next;
    }
    if (log) logFrameEnd(log, &descr->el, descr->h.filePos, descr, *checksum);
    return 0;
  });
}

QV_EXPORT int qvMath_addCheckSumForElementRef(ElementRefP ref, DgnModelRefP model, bool withCoords, uint32_t* checksum,
                                              QVLIB_CHECKSUMOPTIONS const* options, int method, rt_FILE* log) {
  return rt::guarded(kError, [&]() -> int {
    MSElementCP el = ref ? ref->PeekElement() : nullptr;
    if (!el || !checksum || (el->ehdr.flags & MSELM_FLAG_COMPLEX_COMPONENT)) return kError;
    DgnModel& store = *ref->GetDgnModelP();
    const UInt32 top = ref->GetFilePos();
    if ((el->ehdr.flags & MSELM_FLAG_COMPLEX_HEADER) && !withCoords) {
      // Point cells and associative regions are hashed from their descriptor's tree.
      MSElementDescrP d = nullptr;
      if (mdlElmdscr_read(&d, top, model ? model : store.GetModelRef(), false, nullptr) <= 0 || !d) return kError;
      const int status = qvMath_addCheckSumForElmDescr(d, model, withCoords, checksum, options, method, log);
      mdlElmdscr_freeAll(&d);
      return status;
    }
    if (log) logFrameStart(log, el, top, el, *checksum);
    if (!(el->ehdr.flags & MSELM_FLAG_COMPLEX_HEADER)) {
      qvMath_addCheckSumForElement(el, checksum, withCoords, options, method, model, log);
    } else {
      // The descriptor walk visits the elements in storage order (a header before its
      // components, depth first), deleted components left out.
      DescrWalk w{withCoords, checksum, options, method, log, nullptr};
      const UInt32 end = top + store.GetComplexExtent(top);
      for (UInt32 p = top; p < end; ++p) {
        MSElementCP c = store.PeekElement(p);
        if (!(c->ehdr.flags & MSELM_FLAG_DELETED)) hashWalked(c, w, model, nullptr);
      }
    }
    if (log) logFrameEnd(log, el, top, el, *checksum);
    return 0;
  });
}

QV_EXPORT int qvMath_addChecksumForAssociativeRegion(MSElementCP el, uint32_t* checksum, bool skip,
                                           QVLIB_CHECKSUMFLAGS const* flags, int method) {
  return rt::guarded<int>(kError, [&]() -> int {
    if (!el || !checksum || !flags || skip) return 0;
    PatternParams p;
    if (mdlPattern_extractAssociative(&p, 0, el) != 0) return 0;
    char16_t text[1024];
    // The pattern cell by its id (as "%d", the id's low 32 bits), else by its name.
    std::u16string s;
    if (p.cellId != 0) {
      rt_snwprintf(text, 1024, u"%d", int(UInt32(p.cellId)));
      s = text;
    } else {
      s = p.cellName;
    }
    rt_snwprintf(text, 1024, u"%lu%ld%ld%lu%lu%lu%hd", UInt32(p.modifiers), Int32(p.minLine), Int32(p.maxLine),
                 UInt32(p.colour), UInt32(p.weight), UInt32(p.style), short(p.holeStyle));
    s += text;
    hashBytes(checksum, method, s.data(), s.size());
    return 0;
  });
}

QV_EXPORT int qvMath_addChecksumForCellLevels(MSElementDescrP descr, DgnModelRefP model, uint32_t* checksum, rt_FILE* log) {
  return rt::guarded(kError, [&]() -> int {
    if (!descr || !checksum) return kError;
    if (log) {
      qvMath_printToHashLog(log, u"\n*********** Cell checksum at %s ************\n", qvMisc_getAsciiTime());
      qvMath_printToHashLog(log, u"ElmDSP = %p, checksum = %d\n", (void*)descr, int(*checksum));
    }
    // This descriptor and its components, a header before its components (not its chain
    // neighbours).
    struct Levels {
      uint32_t* checksum;
      rt_FILE* log;
    } ctx{checksum, log};
    auto step = [](MSElementP el, void* context, DgnModelRefP model, MSElementDescrP) -> int {
      uint32_t* checksum = static_cast<Levels*>(context)->checksum;
      rt_FILE* log = static_cast<Levels*>(context)->log;
      if (!el->IsGraphic() || el->GetType() == MSELM_TYPE_BsplineKnot) return 0;
      LevelId level = 0;
      mdlElement_getProperties(&level, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, el);
      if (level == 0) return 0;
      WChar name[512] = {};
      if (mdlLevel_getName(name, 512, model, level) == 0) {
        *checksum = qvMath_calcCRC32(*checksum, name, rt_wcslen(name) * 2);
        UInt64 unique = 0;
        mdlLevel_getUniqueID(&unique, model, level);
        if (log)
          qvMath_printToHashLog(log, u"type = %02d, uiLevel = %05d (%s), checksum = %08X, unique ID: %ld\n",
                                int(el->GetType()), int(level), name, *checksum, Int32(unique));
      } else if (log) {
        qvMath_printToHashLog(log, u"type = %02d, uiLevel = %05d (LEVEL NOT FOUND!!!), checksum = %08X\n",
                              int(el->GetType()), int(level), *checksum);
      }
      return 0;
    };
    MSElementDescrP next = descr->h.next;
    descr->h.next = nullptr;
    qvElm_modifyElementDescr(&descr, model, 0, step, &ctx);
    descr->h.next = next;
    return 0;
  });
}

QV_EXPORT int qvMath_addChecksumForLevelDefinitions(LevelId const* levels, int count, DgnModelRefP model,
                                                    uint32_t* checksum, rt_FILE* log) {
  return rt::guarded(kError, [&]() -> int {
    if (!checksum) return kError;
    for (int i = 0; levels && i < count; ++i) {
      const LevelId level = levels[i];
      WChar name[512] = {};
      if (mdlLevel_getName(name, 512, model, level) != 0) {
        const UInt32 id = level;
        *checksum = qvMath_calcCRC32(*checksum, &id, sizeof id);
        continue;
      }
      UInt32 colour = 0, weight = 0, overrideColour = 0, overrideWeight = 0;
      Int32 style = 0, overrideStyle = 0;
      BoolInt overrides = false;
      mdlLevel_getSymbology(&colour, &style, &weight, &overrideColour, &overrideStyle, &overrideWeight, &overrides,
                            model, level);
      const Int32 definition[7] = {Int32(colour), style, Int32(weight), Int32(overrideColour), overrideStyle,
                                   Int32(overrideWeight), overrides ? 1 : 0};
      *checksum = qvMath_calcCRC32(*checksum, name, rt_wcslen(name) * 2);
      *checksum = qvMath_calcCRC32(*checksum, definition, sizeof definition);
      if (log)
        qvMath_printToHashLog(log, u"level %05d (%s): colour %d, style %d, weight %d, checksum = %08X\n", int(level), name,
                              int(colour), int(style), int(weight), *checksum);
    }
    return 0;
  });
}

QV_EXPORT bool qvMath_openHashLog(WCharCP name, rt_FILE** file) {
  return rt::guarded(false, [&]() -> bool {
    if (!file || *file) return false;
    // A diagnostic of the log folder, kept only at debug level 2 or more.
    if (comLog_getThreshold() < 2) return false;
    char16_t base[512], path[512];
    rt_snwprintf(base, 512, u"%s_%s.log", name ? name : u"", qvMisc_getMSFormatString(false));
    if (comLog_buildNamedLogPath(path, base) != 0) return false;
    *file = rt_wfopen(path, u"a");
    if (!*file) return false;
    qvMath_printToHashLog(*file, u"\n*********** Open Hashlog at %s ************\n", qvMisc_getAsciiTime());
    return true;
  });
}

QV_EXPORT void qvMath_closeHashLog(rt_FILE** file) {
  if (!file || !*file) return;
  qvMath_printToHashLog(*file, u"\n*********** Close Hashlog at %s ************\n", qvMisc_getAsciiTime());
  rt_fclose(*file);
  *file = nullptr;
}

}  // extern "C"
