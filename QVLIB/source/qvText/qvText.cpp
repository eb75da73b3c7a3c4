// qvText: font-name lookups over the font map of the design file that holds a model.
//
// Relies on the host's design-file tables (the font map is kept per design file) and the active
// model reference. Holds no state.
#include "qvText/qvText.h"

#include "host/dgn/DgnFile.h"
#include "host/dgn/mdlModelRef.h"
#include "platform/rt_format.h"
#include "qvDgnFile/qvDgnFile.h"
#include "qvString/qvString.h"

namespace {

constexpr int kError = 32768;
constexpr size_t kNameChars = 255;

DgnFontEntry const* findFont(DgnModelRefP model, UInt32 number) {
  DgnFileP file = model ? mdlModelRef_getDgnFile(model) : nullptr;
  if (!file) return nullptr;
  for (DgnFontEntry const& font : file->Tables().fonts)
    if (font.number == number) return &font;
  return nullptr;
}

}  // namespace

extern "C" int qvText_getFontNameFromNum(WCharP name, UInt32 fontNumber, DgnModelRefP model) {
  if (!name) return kError;
  DgnModelRefP active = qvDgnFile_getActiveModel();
  DgnFontEntry const* font = active ? findFont(model ? model : active, fontNumber) : nullptr;
  if (font) {
    qvString_copyN(name, font->name.c_str(), kNameChars);
    return 0;
  }
  rt_swprintf(name, kNameChars + 1, u"%d", static_cast<int>(fontNumber));
  return kError;
}
