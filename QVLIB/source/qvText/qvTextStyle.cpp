// qvTextStyle: the active text style by name, ids by name and styles added to the active design
// file, over the host's text styles (host/textstyle). Holds no state.
#include "qvText/qvTextStyle.h"

#include "host/dgn/mdlModelRef.h"
#include "platform/rt_guard.h"
#include "platform/rt_string.h"
#include "qvDgnFile/qvDgnFile.h"
#include "qvStatus/qvStatus.h"
#include "qvText/qvText.h"

namespace {

using qv::kError;

DgnFileP fileOf(DgnModelRefP model) {
  DgnModelRefP m = model ? model : qvDgnFile_getActiveModel();
  return m ? mdlModelRef_getDgnFile(m) : nullptr;
}

// The name as looked up: at most QVTEXT_STYLE_NAME_CHARS characters.
WString lookupName(WCharCP name) {
  size_t n = rt_wcslen(name);
  return WString(name, n > QVTEXT_STYLE_NAME_CHARS ? size_t(QVTEXT_STYLE_NAME_CHARS) : n);
}

}  // namespace

extern "C" {

QV_EXPORT int qvTextStyle_setActiveByName(WCharCP name, TextStyleOverrides const* overrides, DgnModelRefP model,
                                bool searchLibraries) {
  return rt::guarded<int>(kError, [&]() -> int {
    if (!name) return kError;
    WString lookup = lookupName(name);
    std::unique_ptr<DgnTextStyle> style = DgnTextStyle::GetByName(lookup.c_str(), fileOf(model), searchLibraries);
    if (!style) return kError;
    // A style found in a design library has the library's id; the copy added to the active file
    // is the one to make active.
    UInt32 id = style->AddToFile(mdlSystem_getActiveDgnFile(), lookup.c_str());
    if (id == 0) id = style->GetId();
    TextStyleOverrides flags = overrides ? *overrides : 0;
    DgnModelRefP active = qvDgnFile_getActiveModel();
    if (DgnTextStyle::SetActive(id, active, flags) == 0) return 0;
    // The active file could not take the style (read-only): activate it as found.
    return DgnTextStyle::SetActiveStyle(*style, flags);
  });
}

QV_EXPORT int qvTextStyle_setActiveNone(void) {
  DgnTextStyle::ClearActive();
  return 0;
}

QV_EXPORT UInt32 qvTextStyle_getIdByName(WCharCP name, DgnModelRefP model, bool searchLibraries) {
  if (!name) return 0;
  return DgnTextStyle::GetIdByName(lookupName(name).c_str(), fileOf(model), searchLibraries);
}

QV_EXPORT UInt32 qvTextStyle_addtoMaster(void*, DgnTextStyle const* style, WCharCP name, MSElementDescrP, WCharCP secondName) {
  if (!style || !name || !secondName || rt_wcscmp(name, secondName) != 0) return 0;
  return style->AddToFile(mdlSystem_getActiveDgnFile(), name);
}

}  // extern "C"
