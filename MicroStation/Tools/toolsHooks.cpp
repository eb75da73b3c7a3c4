// The tools dialog's hook (see toolsHooks.h).
#include "MicroStation/Tools/toolsHooks.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Tools/toolsDisplay.h"
#include "host/dialogmgr/DialogRender.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"

namespace {

auto& remembered() { return gSettings.tools.DraftTextSettings; }

// Lays the items out for a window of width by height pixels.
void layOut(MSDialogP db, int width, int height) {
  toolsDialog_resize(db, mdlDialog_toDCoord(db, width), mdlDialog_toDCoord(db, height));
}

}  // namespace

extern "C" {

QV_EXPORT void toolsHooks_toolsDialog(DialogMessage* dmP) {
  if (!dmP) return;
  dmP->msgUnderstood = true;
  rt::guarded([&] {
    auto& r = remembered();
    switch (dmP->messageType) {
      case DIALOG_MESSAGE_CREATE: dmP->u.create.interests |= TOOLSHOOKS_HookInterests; break;
      case DIALOG_MESSAGE_INIT:
        if (r.LastWindowWidthInPixels <= 0 || r.LastWindowHeightInPixels <= 0) {
          r.LastWindowWidthInPixels = mdlDialog_toPixels(dmP->db, TOOLSHOOKS_DefaultWidth);
          r.LastWindowHeightInPixels = mdlDialog_toPixels(dmP->db, TOOLSHOOKS_DefaultHeight);
        }
        mdlWindow_extentSet(dmP->db, r.LastWindowWidthInPixels + 1, r.LastWindowHeightInPixels + 1);
        layOut(dmP->db, r.LastWindowWidthInPixels, r.LastWindowHeightInPixels);
        toolsDialog_showTextItem(dmP->db);
        break;
      case DIALOG_MESSAGE_RESIZE: {
        auto& m = dmP->u.resize;
        if (m.whichCorners == RESIZE_MOVE_ONLY) break;
        if ((m.newWidth == TOOLSHOOKS_IgnoredSize && m.newHeight == TOOLSHOOKS_IgnoredSize) ||
            (m.newWidth == 0 && m.newHeight == 0))
          break;
        const int width = std::max<int>(m.newWidth, TOOLSHOOKS_MinimumWidth);
        const int rows = m.newHeight / TOOLSHOOKS_RowHeight * TOOLSHOOKS_RowHeight;
        const int height = rows >= TOOLSHOOKS_MinimumRows ? rows : TOOLSHOOKS_ShortHeight;
        m.newWidth = width;
        if (rows < TOOLSHOOKS_MinimumRows) m.newHeight = TOOLSHOOKS_ShortHeight;
        r.LastWindowWidthInPixels = width;
        r.LastWindowHeightInPixels = height;
        layOut(dmP->db, width, height);
        break;
      }
      default: dmP->msgUnderstood = false; break;
    }
  });
}

QV_EXPORT void toolsHooks_textModeSize(int mode, size_t length, int* width, int* height) {
  const int wanted = int(std::min<size_t>(length, 1000)) * TOOLSHOOKS_TextCharWidth;
  const int most = mode == 1 ? TOOLSHOOKS_MultilineMaximumWidth : TOOLSHOOKS_SingleLineMaximumWidth;
  if (width) *width = std::clamp(wanted, int(TOOLSHOOKS_TextMinimumWidth), most);
  if (height) *height = mode == 1 ? TOOLSHOOKS_MultilineHeight : TOOLSHOOKS_SingleLineHeight;
}

QV_EXPORT void toolsHooks_toolsTextMode(DialogItemMessage* dimP) {
  if (!dimP) return;
  dimP->msgUnderstood = true;
  if (dimP->messageType != DITEM_MESSAGE_STATECHANGED) {
    dimP->msgUnderstood = false;
    return;
  }
  rt::guarded([&] {
    const int mode = *toolsDialog_textEntryMode();
    char const* string1 = remembered().String1;
    char* text = gSettings.dialog.chooseText.cTextA;
    if (mode == 1) {
      if (DialogItem* ml = mdlDialog_itemGetByTypeAndId(dimP->db, RTYPE_MultilineText, TOOLSDIALOG_MultilineTextId, 0))
        mdlDialog_itemSetStringValue(dimP->db, ml->itemIndex, rt::fromLocale(text).c_str());
    } else {
      // String1 may be longer than the text field: the field keeps what fits.
      const size_t size = sizeof gSettings.dialog.chooseText.cTextA;
      const size_t n = std::min(std::strlen(string1), size - 1);
      std::memcpy(text, string1, n);
      text[n] = 0;
    }
    int width = 0, height = 0;
    toolsHooks_textModeSize(mode, std::strlen(string1), &width, &height);
    int oldWidth = 0, oldHeight = 0;
    mdlWindow_extentGet(&oldWidth, &oldHeight, dimP->db);
    const int w = mdlDialog_toPixels(dimP->db, width), h = mdlDialog_toPixels(dimP->db, height);
    mdlWindow_extentSet(dimP->db, w, h);
    if (oldWidth != w || oldHeight != h) mdlDialog_itemsSynch(dimP->db);
  });
}

}  // extern "C"
