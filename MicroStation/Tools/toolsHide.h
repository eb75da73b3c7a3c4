// toolsHide: how the Conform tool shows a found element (key-ins 03 11 1d 01..03: highlight,
// flash or select). Selecting is not compatible with scanning by the selection set, which the
// select mode turns off with a message.
#pragma once

#include "host/text/HostTypes.h"

namespace toolsHideTexts {
inline constexpr char16_t kSelectNotWithSelectionSet[] =
    u"The Display mode  'Select'  is not compatible with the Scan By Selection Set option in the Scan Criteria "
    u"Setting dialog. The Scan By Selection mode will now be disabled.";
}  // namespace toolsHideTexts

// The scan criteria dialog, synchronised when the select mode turns its option off.
enum { TOOLSHIDE_ScanCriteriaDialogId = 38 };

extern "C" {

QV_EXPORT void toolsDisplay_setHighlightMode(WCharCP unparsed);
QV_EXPORT void toolsDisplay_setFlashMode(WCharCP unparsed);
QV_EXPORT void toolsDisplay_setSelectMode(WCharCP unparsed);

}  // extern "C"
