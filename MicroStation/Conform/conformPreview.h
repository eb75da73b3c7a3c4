// conformPreview: the two preview pictures of the Conform dialog (30) and of the preview dialog
// (85): the located element as it is and as it would be after the change to the chosen
// candidate, message pictures where nothing can be drawn, the click on the second picture that
// opens the cell selector, their balloons, and the preview dialog's hook and layout.
#pragma once

#include "host/dialogmgr/DialogMgr.h"

enum : int {
  CONFORMPREVIEW_DefaultWidth = 300,  // dialog units of a first opening
  CONFORMPREVIEW_DefaultHeight = 384,
  CONFORMPREVIEW_MinWidth = 240,  // dialog units a resize keeps at least
  CONFORMPREVIEW_MinHeight = 288,
};

extern "C" {

int conformPreview_resize(MSDialogP db, int widthPixels, int heightPixels);
// Redraws the two pictures of dialogs 85 and 30 where they are open.
void conformPreview_redrawPictures(void);
// The message picture's text as drawn: the pieces joined by the format, upper-cased.
void conformPreview_messageText(WCharP out, int size, WCharCP format, WCharCP a, WCharCP b, WCharCP c, WCharCP d);

void conformPreviewHooks_dialog(DialogMessage* dmP);
void conformPreviewHooks_pictures(DialogItemMessage* dimP);

}  // extern "C"
