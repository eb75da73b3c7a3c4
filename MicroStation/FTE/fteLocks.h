// fteLocks: the lock buttons of the option dialogs, generic items the items hook draws and
// presses. Each lock ties two values together and is shown only while the match switches of
// both values (or, for the cell scale, of two axes) are on; the feature's scale lock draws it
// greyed and refuses its presses.
//
//   40660  text width and height (text 3, note 6, change criteria 96) or dimension text width
//          and height (dimension 48; 96 when the text switches do not apply)
//          gSettings.dialog.feature.iTextSizeLock
//   40661  cell scale X, Y and Z (cell 2)                     gSettings.dialog.feature.iCellScaleLock
//   40675  hatch spacing and cross-hatch spacing (hatch 10)   working value, equal spacings at create
//   40676  hatch angle and cross-hatch angle + 90 (hatch 10)  working value, likewise at create
//
// Switched on, a lock copies the focused value into its partner (the width, the focused axis,
// the cross-hatch value; else the other way) and commits, except in the set-symbology and
// change-criteria dialogs.
#pragma once

#include "host/dialogmgr/DialogMgr.h"

// Create, draw and button messages of a lock button; true when the item is one of this dialog's
// locks (the message then is the lock's).
bool fteLocks_message(DialogItemMessage* dim);
// Draws the lock again (after a switch or a value it follows changed); nothing when the dialog
// has no such item.
void fteLocks_redraw(MSDialogP db, int lockId);
// The hatch locks' working values.
bool fteLocks_hatchSpacingLocked();
bool fteLocks_hatchAngleLocked();
// The icons drawn for an open and a closed lock.
enum : int { FTELOCK_IconOpen = 39190, FTELOCK_IconClosed = 39191 };
