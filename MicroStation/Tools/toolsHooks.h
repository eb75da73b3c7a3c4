// toolsHooks: the hooks that give the tools dialog (31) its behaviour: its remembered size
// (tools.DraftTextSettings), at least 180 pixels wide and a whole number of 14-pixel rows high
// (36 pixels below three rows), the items laid out for it.
#pragma once

#include "host/dialogmgr/DialogMgr.h"
#include "host/text/HostTypes.h"

enum : int {
  TOOLSHOOKS_HookInterests = 0x10040,   // added to the creation message's interests
  TOOLSHOOKS_DefaultWidth = 246,        // dialog units, until a size is remembered
  TOOLSHOOKS_DefaultHeight = 42,
  TOOLSHOOKS_MinimumWidth = 180,        // pixels
  TOOLSHOOKS_RowHeight = 14,            // pixels
  TOOLSHOOKS_MinimumRows = 42,          // pixels: three rows
  TOOLSHOOKS_ShortHeight = 36,          // pixels, below three rows
  TOOLSHOOKS_IgnoredSize = 30,          // a 30 x 30 (or 0 x 0) size is the host's, not the user's
};

extern "C" {

// 41282: the tools dialog's hook.
QV_EXPORT void toolsHooks_toolsDialog(DialogMessage* dmP);

}  // extern "C"
