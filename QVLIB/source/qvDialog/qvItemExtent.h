// Internal (not exported): moving and resizing one item through its raw item, shared by the
// dialog-level and tab-page forms. A text field's x and y count 2 more when the dialog font is
// below 16 pixels high, else 1 more; given values replace the item's; a scroll bar is hidden
// during the change and shown after it; the extent is set without redraw.
#pragma once

#include "host/dialogmgr/DialogMgr.h"
#include "host/dialogmgr/DialogRender.h"
#include "qvStatus/qvStatus.h"

namespace qvItemExtent {

inline constexpr int kFontHeightSmall = 16;

inline int moveAndResize(RawItemHdr* raw, UInt32 type, int const* x, int const* y, int const* width,
                         int const* height) {
  if (!raw) return qv::kError;
  Sextent extent = raw->itemRect;
  if (type == RTYPE_Text) {
    const int correction = mdlDialog_fontGetCurHeight(raw->ownerDialogP) < kFontHeightSmall ? 2 : 1;
    extent.x = Int16(extent.x + correction);
    extent.y = Int16(extent.y + correction);
  }
  if (width) extent.width = Int16(*width);
  if (height) extent.height = Int16(*height);
  if (x) extent.x = Int16(*x);
  if (y) extent.y = Int16(*y);
  const bool scrollBar = type == RTYPE_ScrollBar;
  if (scrollBar) mdlDialog_rItemShow(raw, false);
  int status = mdlDialog_rItemExtentSet(raw, &extent, false);
  if (scrollBar) mdlDialog_rItemShow(raw, true);
  return status;
}

}  // namespace qvItemExtent
