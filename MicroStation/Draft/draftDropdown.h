// draftDropdown: the drop-down dialog (103) that drafts a group marked as a drop-down: one option
// button per level of the group's nesting (at most eight), each listing the drop-down entries of
// the choice on the level before; a choice that is a feature drafts it at once. The choices of
// each level are remembered by position.
#pragma once

#include "MicroStation/Draft/draftDialog.h"

enum {
  DRAFTDROPDOWN_DIALOG_ID = 103,
  DRAFTDROPDOWN_LEVELS = 8,
  DRAFTDROPDOWN_FIRST_LEVEL_ID = 37390,   // option buttons 37390 to 37397
  DRAFTDROPDOWN_DRAFT_BUTTON_ID = 39395,  // enabled while the choices lead to a feature
  DRAFTDROPDOWN_BESIDE_BUTTON_ID = 39396, // the draft button beside the widest level
  DRAFTDROPDOWN_REMEMBERED = 32,          // positions remembered per level
};

extern "C" {

// Closes the drop-down dialog: true when it was open.
QV_EXPORT bool draftDropdown_closeDialog(void);
// Opens the dialog afresh for the group (when it has members) and drafts the feature its
// remembered choices lead to; 0x8000 when the dialog cannot be opened.
QV_EXPORT int draftDropdown_draft(MSDialogP dialog, QVLIB_SYMBOLOGYFEATURE* group, DRAFT_DIALOG_SETTINGS* settings);
// The feature reached by following the chosen ids from level on, or null.
QV_EXPORT QVLIB_SYMBOLOGYFEATURE* draftDropdown_getLastChild(QVLIB_SYMBOLOGYFEATURE* list, int level);
// Fills the option button with the drop-down entries of the group; widens *width (pixels) to
// each label plus 32; the number of entries.
QV_EXPORT int draftDropdown_insertMenuItem(MSDialogP dialog, RawItemHdr* optionButton, int level,
                                           QVLIB_SYMBOLOGYFEATURE* list, int groupId, int* width);
// Rebuilds the levels: all of them for changedItem 0, else those after the changed button.
QV_EXPORT void draftDropdown_rebuildOptionItems(MSDialogP dialog, QVLIB_SYMBOLOGYFEATURE* list, int groupId,
                                                int changedItem);
QV_EXPORT void draftDropdown_resize(MSDialogP dialog, int width, int height);

}  // extern "C"
