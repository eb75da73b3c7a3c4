// Exported adapters over the host's font manager, active text style and design files.
#include "qvText/msapiText.h"

#include "host/dgn/DgnFile.h"
#include "host/font/DgnFontManager.h"
#include "host/textstyle/TextStyle.h"
#include "platform/rt_guard.h"
#include "qvStatus/qvStatus.h"
#include "qvString/qvString.h"
#include "qvText/qvText.h"

namespace {
using qv::kError;
}  // namespace

extern "C" {

QV_EXPORT int msapiText_getFontNameFromNumAndModel(WCharP name, UInt32 number, DgnModelRefP model) {
  // The caller passes no buffer size, so name must have room for a copy bounded by
  // QVTEXT_NAME_CHARS. It is left unwritten on both error returns.
  if (!name) return kError;
  DgnFontEntry const* font = DgnFontManager::FindFont(model, number);
  if (!font || !DgnFontManager::IsPresent(*font)) return kError;
  qvString_copyN(name, font->name.c_str(), QVTEXT_NAME_CHARS);
  return 0;
}

QV_EXPORT int msapiText_getFontNumFromNameAndModel(UInt32* number, WCharCP name, DgnModelRefP model) {
  if (!number || !name) return kError;
  // The filter admits fonts of all types. Unlike the lookup by number above, no presence check
  // follows, so finding an entry is enough to return its number.
  DgnFontEntry const* font = DgnFontManager::FindFontByName(model, name, DGNFONT_FILTER_ALL);
  if (!font) return kError;
  *number = font->number;
  return 0;
}

QV_EXPORT int msapiText_getFontNumFromOtherModel(UInt32* targetNumber, UInt32 sourceNumber, DgnModelRefP source,
                                       DgnModelRefP target) {
  // Copying the name may allocate and throw; the guard turns an exception into kError so that none
  // crosses the exported boundary.
  return rt::guarded<int>(kError, [&]() -> int {
    if (!targetNumber) return kError;
    DgnFontEntry const* font = DgnFontManager::FindFont(source, sourceNumber);
    DgnFile* targetFile = nullptr;
    // ForModel also supplies the target's design file, which the map built below needs, so this
    // test has to come first.
    if (!font || !DgnFontNumMap::ForModel(target, &targetFile)) return kError;
    WString name = font->name;   // the entry may move when the target map is the same table
    int type = font->type;
    // The host's status is returned as it is, so callers should test for 0 rather than compare
    // with kError.
    return DgnFontNumMap(*targetFile).GetOrAssignNumber(targetNumber, name.c_str(), type, true);
  });
}

QV_EXPORT int msapiText_setActiveSlant(double angle) {
  TextStyleProps props;
  props.slant = angle;
  // The mask has only the slant bit set, which marks slant as the one property being changed; the
  // other fields of props keep their defaults.
  DgnTextStyle::SetActiveProps(props, 1u << TEXTSTYLE_PROP_Slant);
  return 0;
}

QV_EXPORT int msapiText_getActiveLineSpacingType(void) { return qvText_getActiveLineSpaceType(); }

QV_EXPORT int msapiText_setActiveLineSpacingType(int type) { return qvText_setActiveLineSpaceType(type); }

QV_EXPORT int msapiDgnFile_getFileNameFromDgnFileP(WCharP name, DgnFileP file) {
  if (!name || !file) return kError;
  qvString_copyN(name, file->GetFileName(), QVTEXT_NAME_CHARS);
  return 0;
}

}  // extern "C"
