// comSymbRules: feature option rules and the names that go with them (see the header).
#include "MicroStation/Features/match/comSymbRules.h"

#include <algorithm>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "MicroStation/Features/symbology/comSymbAttrib.h"
#include "MicroStation/Features/tree/feature.h"
#include "MicroStation/Features/descriptions/featureKeyinTexts.h"
#include "MicroStation/Common/qvSymb.h"
#include "MicroStation/Features/symbology/qvSymbInternal.h"
#include "MicroStation/Features/symbology/symbMessages.h"
#include "MicroStation/Common/mainSettings.h"
#include "errorMsg/errorMsg.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/dgn/mdlBitMask.h"
#include "host/dgn/mdlElement.h"
#include "host/dialog/MessageBox.h"
#include "host/file/mdlFile.h"
#include "host/input/InputQueue.h"
#include "host/text/HostAlloc.h"
#include "host/text/HostConvert.h"
#include "platform/rt_convert.h"
#include "platform/rt_format.h"
#include "platform/rt_guard.h"
#include "platform/rt_string.h"
#include "qvCell/qvCell.h"
#include "qvConfig/qvConfig.h"
#include "qvFile/qvFile.h"
#include "qvLevel/qvLevel.h"
#include "qvStatus/qvStatus.h"
#include "qvString/qvString.h"
#include "qvString/qvStringDynamic.h"

using qv::kError;

namespace {

// Decides which properties a feature may set itself, converts stored numbers to names and back,
// and checks or shortens lists of element types, cell libraries and levels. The exported C
// functions are built on the small helpers of the unnamed namespace, which compare style names,
// split lists and cut texts. Results go to the caller's buffers or dialog record; one name lookup
// returns a buffer shared by its calls, and the scale and tolerance getters read the global
// settings. Functions with a status return give 0 for success, while the level clipping returns a
// dialog button or an error.
constexpr int kMaskBytes = 32;  // 256 bits
constexpr int kLevelTextSize = 512;

// A null dialog gives false, so callers that test this first may dereference the pointer
// afterwards.
bool isTextFeature(QVLIB_SYMBOLOGYDIALOG const* o) {
  return o && (o->featureType == FEATURE_TYPE_Text || o->featureType == FEATURE_TYPE_Note);
}

// The feature takes the property (bit) from its text style.
bool fromStyle(QVLIB_SYMBOLOGYDIALOG const* o, uint32_t bit) {
  // The style supplies a property only when styles are switched on, a real style is named and that
  // style overrides this bit. If one of the three is missing, the property stays with the feature.
  // The pointer must not be null here.
  return o->switches.textStyleOn && !comSymb_textStyleIsNoneA(o->symbology.textStyleName) &&
         (o->symbology.textStyleOverrides & bit);
}

// The order of the two tests matters: isTextFeature refuses a null dialog before fromStyle reads
// through it.
bool allowOwn(QVLIB_SYMBOLOGYDIALOG const* o, uint32_t bit) { return isTextFeature(o) && !fromStyle(o, bit); }

// A null or empty name counts as a match, so an absent style name is treated like an explicit
// "none". The comparison ignores case.
bool isOneOf(WCharCP name, std::initializer_list<char16_t const*> names) {
  if (!name || !*name) return true;
  for (auto n : names)
    if (rt_wcsicmp(name, n) == 0) return true;
  return false;
}

// Wide text into an 8-bit buffer of size bytes, cut to fit.
void narrow(char* out, int size, WCharCP text) {
  qvSymb::put(out, size_t(size), qvSymb::narrow(text), size_t(size) - 1);
}

// Copies the terminator too and checks no size: the caller must provide room for the whole text.
void copyWide(WCharP out, WCharCP text) {
  size_t n = rt_wcslen(text);
  memcpy(out, text, (n + 1) * sizeof(char16_t));
}

struct Name {
  int32_t number;
  char16_t const* name;
};
constexpr Name kLineSpaceNames[] = {{0, u"Exact"}, {1, u"Automatic"}, {2, u"From Line Top"}, {3, u"At Least"}};
constexpr Name kFrameNames[] = {{1, u"Line"},     {2, u"Box"},     {3, u"Rotated Box"}, {4, u"Circle"},
                                {5, u"Capsule"},  {6, u"Hexagon"}, {7, u"Rotated Hexagon"},
                                {8, u"Triangle"}, {9, u"Pentagon"}, {10, u"Octagon"}};
struct Kind {
  int32_t signature, kind;
  char16_t const* name;
};
// The row order matters. The third-party lookups read just the first three rows, while the user
// data lookups read the whole table, so "Utility Network" is known to the latter alone. A new row
// placed among the first three changes what the third-party functions accept.
constexpr Kind kUserDataKinds[] = {{COMSYMB_SIG_GEOPAK, 1, u"Geopak"},
                                   {COMSYMB_SIG_INROADS, 2, u"InRoads"},
                                   {COMSYMB_SIG_TRIFORMA, 3, u"Triforma"},
                                   {COMSYMB_SIG_UTILITYNETWORK, 4, u"Utility Network"}};
// Holds the result of comSymb_getUserDataNameFromType between calls. The names are copied in
// without a size check, so a new table name must stay under 32 characters with its terminator.
char16_t gUserDataName[32];

// Cuts text at its last ',' within size characters (nothing left when there is none).
void cutAtLastComma(WCharP text, int size) {
  // With "1,2,30" and size 5 the scan sees commas at 1 and 3, cuts at 3 and leaves "1,2". The
  // result is always shorter than size, and no member is left half cut.
  int cut = 0;
  for (int i = 0; i < size && text[i]; ++i)
    if (text[i] == u',') cut = i;
  text[cut] = 0;
}

// The members of a ';'-list, double quotes protecting separators, blanks around members removed.
std::vector<std::u16string> listMembers(WCharCP list) {
  std::vector<std::u16string> out;
  std::u16string cur;
  bool quoted = false;
  // Members that are empty or all blanks are dropped. The quotes themselves are never stored, so `
  // a ; "b;c" ;` gives the two members `a` and `b;c`.
  auto flush = [&] {
    size_t a = cur.find_first_not_of(u" \t"), b = cur.find_last_not_of(u" \t");
    if (a != std::u16string::npos) out.push_back(cur.substr(a, b - a + 1));
    cur.clear();
  };
  for (WCharCP p = list; p && *p; ++p) {
    if (*p == u'"') quoted = !quoted;
    else if (*p == u';' && !quoted) flush();
    else cur.push_back(*p);
  }
  // The last member has no separator after it, so it has to be flushed here.
  flush();
  return out;
}

std::u16string fileNameOf(std::u16string const& path) {
  size_t slash = path.find_last_of(u"\\/:");
  return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

std::u16string folderOf(std::u16string const& path) {
  size_t slash = path.find_last_of(u"\\/");
  // The trailing separator is kept, so a file name can be appended directly.
  return slash == std::u16string::npos ? std::u16string() : path.substr(0, slash + 1);
}

}  // namespace

extern "C" {

// ---- text and dimension styles ----

QV_EXPORT int comSymb_buildTextPropertyMask(TextStyleOverrides* mask, uint32_t flags, bool on) {
  if (!mask) return kError;
  // One row per text property group: the style properties it stands for.
  static constexpr struct {
    // Groups and properties are numbered differently: a group is a flag bit tested against the
    // flags argument, a property is a bit position in the style mask. Size is the one group that
    // covers two properties.
    uint32_t group;
    TextStyleProp properties[2];
    int count;
  } kGroups[] = {
      {COMSYMB_TEXTPROP_FONT, {TEXTSTYLE_PROP_Font}, 1},
      {COMSYMB_TEXTPROP_SIZE, {TEXTSTYLE_PROP_Width, TEXTSTYLE_PROP_Height}, 2},
      {COMSYMB_TEXTPROP_SPACING, {TEXTSTYLE_PROP_LineSpacing}, 1},
      {COMSYMB_TEXTPROP_COLOUR, {TEXTSTYLE_PROP_Color}, 1},
      {COMSYMB_TEXTPROP_SLANT, {TEXTSTYLE_PROP_Slant}, 1},
      {COMSYMB_TEXTPROP_SPACINGTYPE, {TEXTSTYLE_PROP_LineSpacingType}, 1},
  };
  for (auto const& g : kGroups) {
    // Groups not named in flags keep their bits, so a mask can be built up over several calls,
    // some setting and some clearing.
    if (!(flags & g.group)) continue;
    for (int i = 0; i < g.count; ++i) {
      const TextStyleOverrides bit = TextStyleOverrides{1} << g.properties[i];
      *mask = on ? (*mask | bit) : (*mask & ~bit);
    }
  }
  return 0;
}

// This and the five functions after it share one rule: a text or note feature may set the property
// itself unless its text style already does. Other feature types and a null dialog give false.
QV_EXPORT bool comSymb_allowTextFont(QVLIB_SYMBOLOGYDIALOG const* o) { return allowOwn(o, COMSYMB_TEXTPROP_FONT); }
QV_EXPORT bool comSymb_allowTextSize(QVLIB_SYMBOLOGYDIALOG const* o) { return allowOwn(o, COMSYMB_TEXTPROP_SIZE); }
QV_EXPORT bool comSymb_allowTextSpacing(QVLIB_SYMBOLOGYDIALOG const* o) { return allowOwn(o, COMSYMB_TEXTPROP_SPACING); }
QV_EXPORT bool comSymb_allowColourOverride(QVLIB_SYMBOLOGYDIALOG const* o) { return allowOwn(o, COMSYMB_TEXTPROP_COLOUR); }
QV_EXPORT bool comSymb_allowTextSlant(QVLIB_SYMBOLOGYDIALOG const* o) { return allowOwn(o, COMSYMB_TEXTPROP_SLANT); }
QV_EXPORT bool comSymb_allowTextSpacingType(QVLIB_SYMBOLOGYDIALOG const* o) {
  return allowOwn(o, COMSYMB_TEXTPROP_SPACINGTYPE);
}

QV_EXPORT bool comSymb_isTextStyleDefined(QVLIB_SYMBOLOGYDIALOG const* o) {
  return isTextFeature(o) && o->switches.textStyleOn && !comSymb_textStyleIsNoneA(o->symbology.textStyleName);
}

QV_EXPORT bool comSymb_isDimStyleDefined(QVLIB_SYMBOLOGYDIALOG const* o) {
  return rt::guarded(false, [&]() -> bool {
    if (!o || !o->switches.dimStyleOn) return false;
    // Notes qualify here and in the text style test, so one note can have both a text style and a
    // dimension style defined.
    if (o->featureType != FEATURE_TYPE_Dimension && o->featureType != FEATURE_TYPE_Note) return false;
    std::u16string name = qvSymb::widen(o->symbology.dimStyleName);
    return rt_wcsicmp(name.c_str(), u"Style (none)") != 0;
  });
}

QV_EXPORT bool comSymb_textStyleIsNone(WCharCP name) { return isOneOf(name, {u"Style (none)", u"<NONE>", u"None"}); }
QV_EXPORT bool comSymb_textStyleIsNoneA(const char* name) {
  return rt::guarded(false, [&]() -> bool {
    return !name || comSymb_textStyleIsNone(qvSymb::widen(name).c_str());
  });
}
QV_EXPORT bool comSymb_dimStyleIsNone(WCharCP name) { return isOneOf(name, {u"Style (none)", u"none", u"<NONE>"}); }

// ---- allowed element types ----

QV_EXPORT int comSymb_buildMatchTypesStringA(char* out, QVLIB_SYMBOLOGYDIALOG const* o) {
  // The buffer must hold COMSYMB_MATCHTYPES_SIZE characters. Types 3, 4, 5 and 17 give "3-5,17".
  if (!out || !o) return kError;
  // The allowed types 1..111 as bits, then their runs: "a" alone, "a-b" for two or more.
  constexpr int kWords = (COMSYMB_ALLOWED_TYPES + 63) / 64;
  uint64_t bits[kWords] = {};
  const int32_t* allowed = o->switches.allowedElementTypes;
  int type = 1;
#if defined(__SSE2__)
  // Sixteen switches at a time, narrowed to bytes (saturation keeps a non-zero value non-zero):
  // a bit for each one that is zero, inverted.
  auto load = [&](int at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(allowed + at)); };
  for (type = 0; type + 16 <= COMSYMB_ALLOWED_TYPES; type += 16) {
    // The nested packs keep the switches in order, so bit n of the later byte mask belongs to type
    // + n. Saturation matters for large values: 65536 becomes 32767 and then 127, where plain
    // truncation would give 0 and lose the type.
    const __m128i bytes = _mm_packs_epi16(_mm_packs_epi32(load(type), load(type + 4)),
                                          _mm_packs_epi32(load(type + 8), load(type + 12)));
    const unsigned zero = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_setzero_si128())));
    // Inverting also sets the upper 16 bits, which must be masked off or they would mark types of
    // the following blocks. Blocks start at multiples of 16, so the shift is at most 48 and a
    // block never straddles two words.
    bits[type / 64] |= uint64_t(~zero & 0xFFFFu) << (type % 64);
  }
  bits[0] &= ~uint64_t(1);  // type 0 is no element type
#endif
  // Takes the types left over after the last full block, or all of them from 1 on when the vector
  // loop is not compiled in.
  for (; type < COMSYMB_ALLOWED_TYPES; ++type) bits[type / 64] |= uint64_t(allowed[type] != 0) << (type % 64);
  // The first type from `from` on whose bit is `set` (COMSYMB_ALLOWED_TYPES when none).
  auto next = [&](int from, bool set) {
    for (int word = from / 64; word < kWords; ++word) {
      // The shift hides the bits below the starting type. After the first word, from is moved to a
      // word boundary, so its remainder is 0 and the next word is searched whole.
      uint64_t w = (set ? bits[word] : ~bits[word]) & (~uint64_t(0) << (from % 64));
      // Counting trailing zeros is undefined for 0, hence the test. In a search for a clear bit,
      // the unused bits above the last type also look clear, so the result is capped at the type
      // count.
      if (w) return std::min(word * 64 + __builtin_ctzll(w), COMSYMB_ALLOWED_TYPES);
      from = (word + 1) * 64;
    }
    return COMSYMB_ALLOWED_TYPES;
  };
  char* end = out;
  auto put = [&](int number) { end = std::to_chars(end, out + COMSYMB_MATCHTYPES_SIZE, number).ptr; };
  for (int first = next(1, true); first < COMSYMB_ALLOWED_TYPES; first = next(first, true)) {
    // The run ends just before the next clear bit. When the run reaches the last type, next
    // returns the type count and last becomes that final type.
    const int last = next(first, false) - 1;
    // The end pointer still at the start means nothing has been written, so the first run gets no
    // comma.
    if (end != out) *end++ = ',';
    put(first);
    if (last > first) {
      *end++ = '-';
      put(last);
    }
    first = last + 1;
  }
  *end = 0;
  // With no type allowed the text is empty but terminated, and the result is an error.
  return end == out ? kError : 0;
}

QV_EXPORT int comSymb_buildMatchTypesString(WCharP out, QVLIB_SYMBOLOGYDIALOG const* o) {
  if (!out || !o) return kError;
  char text[COMSYMB_MATCHTYPES_SIZE];
  // The text is copied whatever the status: both pointers were checked above, so it is terminated
  // even when no type is allowed. It holds only digits, commas and hyphens, so widening each
  // character is enough.
  int status = comSymb_buildMatchTypesStringA(text, o);
  size_t i = 0;
  for (; text[i]; ++i) out[i] = char16_t(text[i]);
  out[i] = 0;
  return status;
}

QV_EXPORT int comSymb_buildMatchTypesFromString(WCharCP text, QVLIB_SYMBOLOGYDIALOG* o) {
  if (!text || !o) return kError;
  // The range reader passes over members that are no numbers; such a text changes nothing here.
  for (WCharCP c = text; *c; ++c)
    if (!((*c >= u'0' && *c <= u'9') || *c == u',' || *c == u'-' || *c == u' ')) return kError;
  uint8_t mask[kMaskBytes] = {};
  // The mask is filled completely before the dialog is touched, so a text that cannot be read
  // leaves the allowed types as they were.
  if (qvString_buildBitMaskFromString(mask, text, kMaskBytes, 0) != 0) return kError;
  bool shapesAsLinear = gSettings.config.bCheckShapesaslinear != 0;
  for (int type = 1; type < COMSYMB_ALLOWED_TYPES; ++type) {
    // Type 17 is bit 1 of byte 2. Each type is assigned, not just added: those missing from the
    // text are switched off, and those the feature type does not permit are dropped without an
    // error.
    bool inMask = mask[type / 8] & (1u << (type % 8));
    o->switches.allowedElementTypes[type] =
        inMask && feature_allowElmTypeByFeatureType(type, o->featureType, o->symbology.isOpen != 0, shapesAsLinear);
  }
  // Allowing shared cells also allows their definitions. This must follow the loop, which would
  // otherwise overwrite the definition's switch.
  if (o->switches.allowedElementTypes[MSELM_TYPE_SharedCell]) o->switches.allowedElementTypes[MSELM_TYPE_SharedCellDefinition] = 1;
  return 0;
}

// ---- cells ----

QV_EXPORT bool comSymb_checkScaleCellByDrawingScale(QVLIB_ELEMENTSYMBOLOGY const* s, bool acceptEither) {
  // Mode 0 always follows the drawing scale, mode 2 only when the caller accepts either way, and
  // other modes never do.
  return s && (s->cellScaleMode == 0 || (s->cellScaleMode == 2 && acceptEither));
}

QV_EXPORT bool comSymb_draftScaleCellByDrawingScale(QVLIB_ELEMENTSYMBOLOGY const* s, bool acceptEither) {
  return s && (s->cellDraftScaleMode == 0 || (s->cellDraftScaleMode == 2 && acceptEither));
}

QV_EXPORT int comSymb_checkCellExistsInLibrary(WCharP path, WCharCP library, WCharCP cellName, WCharCP searchPath,
                                               int flags) {
  if (!library || !cellName) return kError;
  char16_t full[QVCELL_PATH_SIZE] = {};
  // The library has to be attached first, because the existence test below takes only a cell name.
  if (qvCell_attachLibrary(full, library, searchPath, false, flags != 0) != 0) return kError;
  // The path is handed back even when the cell then proves to be absent. The caller's buffer must
  // have room for it; null skips the copy.
  if (path) copyWide(path, full);
  return qvCell_existsInLibrary(cellName) ? 0 : kError;
}

QV_EXPORT bool comSymb_checkCellListIsUnique(WCharP* duplicates) {
  return rt::guarded(false, [&]() -> bool {
    WCharP list = qvConfig_getExpandedCfgVar(u"MS_CELLLIST");
    std::vector<std::u16string> paths, names;
    for (auto const& member : listMembers(list)) {
      char16_t found[MAXFILELENGTH] = {};
      // A member is first looked up as a single file. Only when that fails is it searched for as a
      // pattern that may yield several files.
      if (qvFile_find(found, member.c_str(), u"MS_CELL", u".CEL") == 0) {
        paths.push_back(found);
        names.push_back(fileNameOf(found));
        continue;
      }
      findfileinfo* records = nullptr;
      int count = 0;
      if (qvFile_findFiles(&records, &count, member.c_str(), 0) == 0)
        for (int i = 0; i < count; ++i) {
          if (records[i].attributes & FILEATTR_DIRECTORY) continue;
          // The search results are joined to the member's own folder to form paths that can be
          // compared and reported.
          paths.push_back(folderOf(member) + records[i].name);
          names.push_back(records[i].name);
        }
      if (records) dlmSystem_mdlFree(records);
    }
    // The members were copied out of the text, so it can be released here.
    if (list) qvConfig_free(list);

    bool unique = true;
    std::vector<std::u16string> listed;
    auto note = [&](std::u16string const& path) {
      // A library that clashes with several others comes up in several pairs; this keeps it to one
      // line in the report.
      for (auto const& p : listed)
        if (p == path) return;
      listed.push_back(path);
      if (!duplicates) return;
      if (*duplicates && **duplicates) qvStringDynamic_add(duplicates, u"\n");
      qvStringDynamic_add(duplicates, path.c_str());
    };
    for (size_t i = 0; i < paths.size(); ++i)
      for (size_t j = i + 1; j < paths.size(); ++j)
        if (rt_wcsicmp(names[i].c_str(), names[j].c_str()) == 0 && paths[i] != paths[j]) {
          unique = false;
          note(paths[i]);
          note(paths[j]);
        }
    return unique;
  });
}

QV_EXPORT int comSymb_getCellLibAttachName(WCharP out, WCharCP libraryPath) {
  if (!out || !libraryPath) return kError;
  qvFile_getShortestPath(out, libraryPath, u"$(MS_CELL)");
  return 0;
}

QV_EXPORT bool comSymb_elmIsSelectable(MSElementCP element) {
  return element && mdlElement_getType(element) != MSELM_TYPE_SharedCellDefinition;
}

// ---- linkages ----

QV_EXPORT int comSymb_get3rdPartyNameFromType(WCharP out, int32_t signature) {
  if (!out) return kError;
  // An unknown signature leaves an empty text and still returns 0, so callers must look at the
  // text to tell.
  out[0] = 0;
  for (int i = 0; i < 3; ++i)
    if (kUserDataKinds[i].signature == signature) copyWide(out, kUserDataKinds[i].name);
  return 0;
}

QV_EXPORT int32_t comSymb_get3rdPartyTypeFromName(WCharCP name) {
  for (int i = 0; name && i < 3; ++i)
    if (rt_wcsicmp(name, kUserDataKinds[i].name) == 0) return kUserDataKinds[i].signature;
  return 0;
}

QV_EXPORT WCharCP comSymb_getUserDataNameFromType(int32_t signature) {
  // The default goes in first and is overwritten when a row matches. The next call overwrites the
  // buffer, so a caller that keeps the name must copy it.
  copyWide(gUserDataName, u"User Defined");
  for (auto const& k : kUserDataKinds)
    if (k.signature == signature) copyWide(gUserDataName, k.name);
  return gUserDataName;
}

QV_EXPORT int32_t comSymb_getUserDataSigFromType(int32_t kind) {
  for (auto const& k : kUserDataKinds)
    if (k.kind == kind) return k.signature;
  return 0;
}

QV_EXPORT int32_t comSymb_getUserDataTypeFromSig(int32_t signature) {
  for (auto const& k : kUserDataKinds)
    if (k.signature == signature) return k.kind;
  return 0;
}

// ---- names ----

QV_EXPORT int comSymbName_getLineSpaceNameFromType(WCharP out, int32_t type) {
  if (!out) return kError;
  // An unknown type leaves the caller's text unchanged, so the buffer should be initialised before
  // the call.
  for (auto const& n : kLineSpaceNames)
    if (n.number == type) copyWide(out, n.name);
  return 0;
}

QV_EXPORT int32_t comSymbName_getLineSpaceTypeFromName(WCharCP name) {
  for (auto const& n : kLineSpaceNames)
    if (name && rt_wcsicmp(name, n.name) == 0) return n.number;
  // The fallback 0 is also the number of "Exact", so an unknown name cannot be told from that one.
  return 0;
}

QV_EXPORT int comSymb_getMLTextFrameNameFromNum(WCharP out, int32_t number) {
  if (!out) return kError;
  // Number 0 has no row in the table; it and unknown numbers are named by this default. The
  // reverse lookup likewise gives 0 for "None".
  copyWide(out, u"None");
  for (auto const& n : kFrameNames)
    if (n.number == number) copyWide(out, n.name);
  return 0;
}

QV_EXPORT int comSymb_getMLTextFrameNumFromName(int32_t* number, WCharCP name) {
  if (!number) return kError;
  *number = 0;
  for (auto const& n : kFrameNames)
    if (name && rt_wcsicmp(name, n.name) == 0) *number = n.number;
  return 0;
}

// ---- settings and elements ----

QV_EXPORT double comSymb_getGlobalErrorUors(void) { return gSettings.config.dMaxErrorUors; }

QV_EXPORT double comSymb_getActiveScale(double* scale, const char** multiScales) {
  const auto& ds = gSettings.tools.ToolsDrawingScale;
  // With the scale switched off, the factor is 1, which leaves sizes unchanged when they are
  // divided or multiplied by it.
  const double s = ds.UseScale ? ds.ActiveScale : 1.0;
  if (scale) *scale = s;
  // This is the settings' own text, not a copy: the caller must not free it. Null means the
  // multi-scale list is off.
  if (multiScales) *multiScales = ds.MultiScale ? ds.MultiScales : nullptr;
  return s;
}

QV_EXPORT int comSymb_setActiveAngle3D(double xDegrees, double yDegrees, double zDegrees) {
  return rt::guarded<int>(kError, [&] {
    const double rad = 3.14159265358979323846 / 180.0;
    // The X axis turned about X (no change), then Y, then Z.
    const double ay = yDegrees * rad, az = zDegrees * rad;
    (void)xDegrees;  // turning about X leaves a point on the X axis where it is
    DPoint3d origin{0, 0, 0};
    // The angle is given by a point 100 units along the turned axis. Y 0 and Z 90 give (0, 100,
    // 0); Y 90 gives (0, 0, -100), as a right-handed turn about Y takes X towards minus Z.
    DPoint3d along{100.0 * std::cos(ay) * std::cos(az), 100.0 * std::cos(ay) * std::sin(az), -100.0 * std::sin(ay)};
    std::u16string keyin = rt::fromUtf8(featureKeyinText::kActiveAnglePt2);
    // The key-in must come before its two points, origin first. Each goes to the end of the queue
    // to keep that order, and a failure stops the rest from being sent.
    int status = mdlInput_sendKeyin(keyin.c_str(), 0, INPUTQ_END, nullptr);
    if (status == 0) status = mdlInput_sendDataPoint(&origin, 0, INPUTQ_END);
    if (status == 0) status = mdlInput_sendDataPoint(&along, 0, INPUTQ_END);
    return status;
  });
}

QV_EXPORT int comSymb_setColour(MSElementP element, UInt32 colour) {
  if (!element) return kError;
  // Writes four raw bytes at a fixed offset, so this depends on the element's memory layout. No
  // element type is checked.
  memcpy(reinterpret_cast<uint8_t*>(element) + 52, &colour, sizeof colour);
  return 0;
}

// ---- level names and level ranges ----

QV_EXPORT int comSymb_setDisplayNameFromLevelName(ListModelP rows, char* out, const char* levelName) {
  return rt::guarded(kError, [&]() -> int {
    if (!out || !levelName) return kError;
    std::u16string name = qvSymb::widen(levelName);
    LevelId id = 0;
    // The format variable, the rows and a known level are all needed for the lookup. Otherwise the
    // name itself is copied and an error returned, so the output is filled in either case.
    if (mdlSystem_isCfgVarDefined(u"MS_LEVEL_DISPLAY_FORMAT") && rows &&
        qvLevel_getIdFromName(&id, name.c_str(), nullptr, true, false) == 0) {
      for (int i = 0; i < mdlListModel_getRowCount(rows); ++i) {
        ListCellP cell = mdlListModel_getCellAtIndexes(rows, i, 0);
        Int64 info = 0;
        WCharCP text = nullptr;
        // Rows are recognised by the level id kept in info field 0 of their first cell, not by
        // their text.
        if (mdlListCell_getInfoField(cell, 0, &info) == 0 && info == Int64(id) &&
            mdlListCell_getDisplayText(cell, &text) == 0 && text) {
          narrow(out, kLevelTextSize, text);
          return 0;
        }
      }
    }
    // strncpy pads short names with zeros up to the count and leaves long ones unterminated. The
    // buffer must therefore have the full 512 bytes, and the last one is set by hand.
    strncpy(out, levelName, kLevelTextSize - 1);
    out[kLevelTextSize - 1] = 0;
    return kError;
  });
}

QV_EXPORT int comSymb_setLevelNameFromDisplayName(ListModelP rows, char* out, const char* displayName) {
  return rt::guarded(kError, [&]() -> int {
    if (!out || !displayName) return kError;
    std::u16string display = qvSymb::widen(displayName);
    int status = kError;
    if (mdlSystem_isCfgVarDefined(u"MS_LEVEL_DISPLAY_FORMAT") && rows) {
      for (int i = 0; i < mdlListModel_getRowCount(rows); ++i) {
        ListCellP cell = mdlListModel_getCellAtIndexes(rows, i, 0);
        Int64 info = 0;
        WCharCP text = nullptr;
        if (mdlListCell_getDisplayText(cell, &text) != 0 || !text || display != text) continue;
        char16_t name[QVLEVEL_NAME_SIZE] = {};
        mdlListCell_getInfoField(cell, 0, &info);
        status = qvLevel_getNameFromId(name, LevelId(info), nullptr, true, false);
        if (status == 0) {
          narrow(out, kLevelTextSize, name);
          return 0;
        }
        // The first row with this text decides. If its id has no name, the search ends and the
        // display name is copied below, with the lookup's status returned.
        break;
      }
    }
    strncpy(out, displayName, kLevelTextSize - 1);
    out[kLevelTextSize - 1] = 0;
    return status;
  });
}

QV_EXPORT int comSymb_levelStringClipToSize(WCharP range, DgnModelRefP model, int size, bool ask, bool truncate,
                                            bool useCodes) {
  if (!range || size < 1) return ACTIONBUTTON_OK;
  int length = int(rt_wcslen(range));
  if (length <= size) return ACTIONBUTTON_OK;
  // Without a question, level numbers are chosen.
  bool useNumbers = true;
  if (ask) {
    // The host's box has no radio buttons: Yes stands for the first choice, No for the second.
    WCharP question = nullptr;
    qvStringDynamic_addV(&question, u"%s\n\n", symbText::kLevelRangeTitle);
    qvStringDynamic_addV(&question, symbText::kLevelRangeQuestion, length, size);
    qvStringDynamic_addV(&question, u"\n\nYes: %s\nNo: %s", symbText::kUseLevelNumbers,
                         symbText::kUseLevelNames);
    int answer = mdlDialog_openMessageBox(COMSYMB_LEVELRANGE_QUESTION_DIALOG, question, MessageBoxIconType_Question);
    qvStringDynamic_free(&question);
    // Cancel leaves the range text as it was.
    if (answer == ACTIONBUTTON_CANCEL) return answer;
    useNumbers = answer == ACTIONBUTTON_YES;
  }
  if (!useNumbers) {
    cutAtLastComma(range, size);
    return ACTIONBUTTON_OK;
  }
  // The kind of mask, codes or ids, must agree with the name reader and the text builder below,
  // which choose by the same flag.
  BitMaskP mask = useCodes ? qvLevel_createLevelCodeMask(model, false, false, false)
                           : qvLevel_createLevelIDMask(model, false, false, false);
  if (!mask) return kError;
  int status = useCodes ? qvLevel_buildCodeMaskFromNames(range, mask, model, QVSTRING_WILDCARD_Alternatives)
                        : qvLevel_buildIDMaskFromNames(range, mask, model, QVSTRING_WILDCARD_Alternatives);
  WCharP numbers = nullptr;
  if (status == 0) status = qvLevel_buildRangeStringFromMask(&numbers, mask, useCodes ? 0 : 1);
  // Released before the status is tested, so the success and failure paths both free it.
  qvLevel_destroyLevelMask(&mask);
  if (status != 0 || !numbers) {
    qvStringDynamic_free(&numbers);
    return kError;
  }
  int answer = ACTIONBUTTON_OK;
  // Taken before the cut, so the warning can state the full length.
  int numbersLength = int(rt_wcslen(numbers));
  // Without truncate the number text may stay longer than size. From a 40 character range with
  // size 20, numbers of 25 characters are returned whole, or cut to under 20 with truncate.
  if (truncate && numbersLength > size) {
    cutAtLastComma(numbers, size);
    if (ask)
      answer = errorMsg_logMessageV(COMSYMB_LEVELRANGE_WARNING_DIALOG, MessageBoxIconType_Warning, true,
                                    symbText::kLevelRangeTruncated, numbersLength, size);
  }
  // The buffer holds the old text: a longer number text is cut at a "," within it.
  if (int(rt_wcslen(numbers)) > length) cutAtLastComma(numbers, length);
  // The text is now no longer than the original, so it fits the caller's buffer.
  copyWide(range, numbers);
  qvStringDynamic_free(&numbers);
  return answer;
}

}  // extern "C"
