// The tools dialog's hook (see toolsHooks.h).
#include "MicroStation/Tools/toolsHooks.h"

#include <algorithm>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Tools/toolsDisplay.h"
#include "host/dialogmgr/DialogRender.h"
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

}  // extern "C"
