// fteLocks: the lock buttons of the option dialogs, generic items the items hook draws and
// presses. Each lock ties two values together and is shown only while the match switches of
// both values (or, for the cell scale, of two axes) are on; the feature's scale lock draws it
// greyed and refuses its presses.
//
//   40660  text width and height (text 3, note 6, change criteria 96) or dimension text width
//          and height (dimension 48; 96 when the text switches do not apply)
//          gSettings.dialog.feature.iTextSizeLock
//   40660  by-ranges text width and height (Conform 65, drafting 101)
//          gSettings.dialog.conform.byRanges.iScaleLock, gSettings.dialog.draft.byRanges.iScaleLock
//   40661  cell scale X, Y and Z (cell 2)                     gSettings.dialog.feature.iCellScaleLock
//   40667  preset cell scale X, Y and Z (Conform's choose-cell 49, always shown, disabled without
//          an allowed axis or under the feature's scale lock) gSettings.dialog.feature.iCellScaleLock
//   40675  hatch spacing and cross-hatch spacing (hatch 10)   working value, equal spacings at create
//   40676  hatch angle and cross-hatch angle + 90 (hatch 10)  working value, likewise at create
//
// Switched on, a lock copies the focused value into its partner (the width, the focused axis,
// the cross-hatch value; else the other way) and commits, except in the set-symbology,
// change-criteria and by-ranges dialogs. In the dialogs of Conform and drafting the scale lock
// that greys the locks is that of the dialog's feature, and the by-ranges lock is not drawn
// without one.
#pragma once

#include "host/dialogmgr/DialogMgr.h"

// Create, draw and button messages of a lock button; true when the item is one of this dialog's
// locks (the message then is the lock's).
bool fteLocks_message(DialogItemMessage* dim);
// Draws the lock again (after a switch or a value it follows changed); nothing when the dialog
// has no such item.
void fteLocks_redraw(MSDialogP db, int lockId);
// The feature Conform's choose-cell and by-ranges dialogs work on (0 when one is found), handed
// over by Conform, which lives above the editor; the drafting by-ranges dialog's feature is the
// one being drafted.
// Gives back the finder held before.
struct QVLIB_SYMBOLOGYFEATURE;
extern "C" {
typedef int (*FteConformFeatureFinder)(struct QVLIB_SYMBOLOGYFEATURE* feature);
QV_EXPORT FteConformFeatureFinder fteLocks_setConformFeature(FteConformFeatureFinder finder);
}
// Shows a text item's value again (after a lock copied into it); nothing when it is missing.
void fteLocks_refreshText(MSDialogP db, int id);
// The hatch locks' working values.
bool fteLocks_hatchSpacingLocked();
bool fteLocks_hatchAngleLocked();
// The icons drawn for an open and a closed lock.
enum : int { FTELOCK_IconOpen = 39190, FTELOCK_IconClosed = 39191 };
