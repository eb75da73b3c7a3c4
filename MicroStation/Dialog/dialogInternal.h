// dialogInternal: what the shared dialog functions' files share (not exported).
#pragma once

#include <string>

#include "MicroStation/Dialog/dialog.h"
#include "host/dialogmgr/DialogMgr.h"

// The editor's list box as the editor handed it over (dialog_setEditorServices); null when the
// editor is not open or has not handed it over.
inline RawItemHdr* dialogInternal_editorListBox() {
  auto get = dialog_editorServices()->getListBoxP;
  return get ? get() : nullptr;
}

// Steps 4 to 6 of sizing a list box: the column widths from the displayed rows' texts.
void dialogInternal_sizeColumns(MSDialogP dialog, RawItemHdr* list, int columns, int newWidth, int share);
// The level map's working text (the levels-from-view key-in sets it).
void dialogInternal_setLevelMapText(const char16_t* text);
// Publishes the record the pickers' items are bound to ("dialogPickers").
void dialogInternal_publishPickers(void);
// The module state of each file back to its start (tests).
void dialogInternal_resetModule(void);
void dialogInternal_resetPickers(void);
