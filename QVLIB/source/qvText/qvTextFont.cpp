// qvText fonts: names, numbers, types and groups of fonts in the font-number maps of the design
// files that hold models, over the host's font manager. Holds no state.
#include <climits>

#include "host/font/DgnFontManager.h"
#include "platform/rt_format.h"
#include "platform/rt_guard.h"
#include "qvDgnFile/qvDgnFile.h"
#include "qvStatus/qvStatus.h"
#include "qvString/qvString.h"
#include "qvText/msapiText.h"
#include "qvText/qvText.h"

namespace {

using qv::kError;

DgnModelRefP orActive(DgnModelRefP model) { return model ? model : qvDgnFile_getActiveModel(); }

void numberText(WCharP name, UInt32 number) {
  // The limit includes the terminator, so callers must supply a full name buffer of 256
  // characters.
  rt_swprintf(name, QVTEXT_NAME_CHARS + 1, u"%d", static_cast<int>(number));
}

void copyNarrow(char* out, WCharCP text) {
  AString narrow(text);
  qvString_copyNA(out, narrow.c_str(), QVTEXT_NAME_CHARS);
}

// A decimal number made only of digits; -1 otherwise.
int readNumber(WCharCP name) {
  if (!name || !*name) return -1;
  long long value = 0;
  for (WCharCP p = name; *p; ++p) {
    if (*p < u'0' || *p > u'9') return -1;
    value = value * 10 + (*p - u'0');
    // Testing after each digit keeps the value small enough that the next multiplication can't
    // overflow, however long the text. "2147483647" is accepted, "2147483648" gives -1.
    if (value > INT_MAX) return -1;
  }
  return int(value);
}

}  // namespace

extern "C" {

QV_EXPORT bool qvText_fontExists(UInt32 number, DgnModelRefP model) {
  DgnFontEntry const* font = DgnFontManager::FindFont(orActive(model), number);
  // An entry in the number map is not enough; the font manager must also report the font as
  // present.
  return font && DgnFontManager::IsPresent(*font);
}

QV_EXPORT int qvText_getFontGroupByNumber(int* group, int number) {
  // After this test the ranges need upper limits only: 255 falls in group 0, 256 and 1023 in group
  // 1, and 1024 in group 2.
  if (!group || number < 0 || number > 65535) return kError;
  *group = number <= 255 ? 0 : number <= 1023 ? 1 : 2;
  return 0;
}

QV_EXPORT int qvText_getFontTypeFromDgnFontType(int hostType) {
  switch (hostType) {
    case DgnFontType_TrueType: return QVTEXT_FONTTYPE_TrueType;
    case DgnFontType_Shx: return QVTEXT_FONTTYPE_AutoCAD;
    default: return QVTEXT_FONTTYPE_Shape;
  }
}

QV_EXPORT int qvText_getFontTypeFromNum(UInt32 number, DgnModelRefP model) {
  DgnFontEntry const* font = DgnFontManager::FindFont(orActive(model), number);
  // A missing font gives 0, the same value as a resource font; use qvText_fontExists to tell them
  // apart.
  return font ? qvText_getFontTypeFromDgnFontType(font->type) : 0;
}

QV_EXPORT int qvText_getFontNameFromNum(WCharP name, UInt32 fontNumber, DgnModelRefP model) {
  if (!name) return kError;
  DgnModelRefP active = qvDgnFile_getActiveModel();
  // Without an active model no lookup is made, even when the caller passes a model, and the number
  // text is returned instead.
  DgnFontEntry const* font = active ? DgnFontManager::FindFont(model ? model : active, fontNumber) : nullptr;
  if (font) {
    qvString_copyN(name, font->name.c_str(), QVTEXT_NAME_CHARS);
    return 0;
  }
  // The name is filled on failure as well, so callers may display it whatever the status.
  numberText(name, fontNumber);
  return kError;
}

QV_EXPORT int qvText_getFontNameFromNumA(char* name, UInt32 fontNumber, DgnModelRefP model) {
  if (!name) return kError;
  WChar wide[QVTEXT_NAME_CHARS + 1];
  int status = qvText_getFontNameFromNum(wide, fontNumber, model);
  // The wide buffer is set on both outcomes of the call above, so it can be converted without
  // looking at the status.
  copyNarrow(name, wide);
  return status;
}

QV_EXPORT int qvText_getFontNameFromNumAndModel(WCharP name, UInt32 fontNumber, int /*type*/, DgnModelRefP model) {
  if (!name) return kError;
  int status = qvText_getFontNameFromNum(name, fontNumber, model);
  // This covers a font that was found but has an empty name; the status stays 0 in that case.
  if (!*name) numberText(name, fontNumber);
  return status;
}

QV_EXPORT int qvText_getFontNameFromNumExt(char* name, UInt32* fontNumber, DgnModelRefP model) {
  return rt::guarded<int>(kError, [&]() -> int {
    if (!name || !fontNumber) return kError;
    if (DgnFontEntry const* font = DgnFontManager::FindFont(orActive(model), *fontNumber)) {
      copyNarrow(name, font->name.c_str());
      return 0;
    }
    // The buffer is input here, so its text has to be read before the fallback below overwrites it
    // with the number.
    WString asName(name, HOST_CHARENCODING_Locale);
    // This lookup works in the active model and may assign a new number there. It also reads plain
    // digits, so the text "42" with no font of that name gives 42.
    int number = qvText_getFontNumFromName(asName.c_str());
    // Both -1 (not found) and 0 are refused as replacements.
    if (number >= 1) {
      *fontNumber = UInt32(number);
      return 0;
    }
    WChar wide[QVTEXT_NAME_CHARS + 1];
    numberText(wide, *fontNumber);
    copyNarrow(name, wide);
    return kError;
  });
}

QV_EXPORT int qvText_getFontNumFromNameAndModel(UInt32* number, WCharCP name, int type, DgnModelRefP model, bool searchSystem,
                                      bool assign) {
  if (!number || !name) return kError;
  DgnFile* file = nullptr;
  if (!DgnFontNumMap::ForModel(orActive(model), &file)) return kError;
  DgnFontNumMap map(*file);
  // The file's own map is tried first, with the type filter; the system search below ignores the
  // type, so it can return a font of another type than the one asked for.
  if (DgnFontEntry const* font = map.FindByName(name, DgnFontManager::FilterForToolkitType(type))) {
    *number = font->number;
    return 0;
  }
  if (!searchSystem) return kError;
  DgnSystemFont const* system = DgnFontManager::FindSystemFont(name, DGNFONT_FILTER_ALL);
  if (!system) return kError;
  UInt32 found = 0;
  // The result goes to a local and reaches the caller only on success, so a failed call leaves
  // *number as it was.
  int status = map.GetOrAssignNumber(&found, system->name, system->type, assign);
  if (status == 0) *number = found;
  return status;
}

QV_EXPORT int qvText_getFontNumFromName(WCharCP name) {
  UInt32 number = 0;
  // The name search comes before the digits: a font actually called "3" wins over font number 3. A
  // null name fails here and then gives -1 from readNumber.
  if (qvText_getFontNumFromNameAndModel(&number, name, -1, nullptr, true, true) == 0) return int(number);
  return readNumber(name);
}

QV_EXPORT int qvText_getFontNumFromNameExt(WCharCP name, int type) {
  UInt32 number = 0;
  return qvText_getFontNumFromNameAndModel(&number, name, type, nullptr, true, true) == 0 ? int(number) : -1;
}

QV_EXPORT int qvText_resolveFontNumFromNumAndModel(int number, DgnModelRefP model, DgnModelRefP otherModel) {
  // Tested before the cast, since a negative value would turn into a very large unsigned font
  // number.
  if (number < 0) return -1;
  UInt32 resolved = 0;
  return msapiText_getFontNumFromOtherModel(&resolved, UInt32(number), orActive(model), orActive(otherModel)) == 0
             ? int(resolved)
             : -1;
}

}  // extern "C"
