// fteLocks: the lock buttons of the option dialogs (fteLocks.h).
#include "MicroStation/FTE/fteLocks.h"

#include <cmath>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/FTE/fteDialog.h"
#include "MicroStation/FTE/fteItems.h"
#include "MicroStation/FTE/fteSetSymbology.h"
#include "MicroStation/Features/feature.h"
#include "MicroStation/Features/featureTable.h"
#include "host/dialogmgr/DialogRender.h"
#include "qvView/qvView.h"

namespace {

constexpr int kTextSizeLock = 40660, kCellScaleLock = 40661, kSpacingLock = 40675, kAngleLock = 40676;
constexpr int kCellOptions = 2, kTextOptions = 3, kNoteOptions = 6, kHatchOptions = 10, kDimOptions = 48,
              kChangeCriteria = 96;
constexpr int kTextWidth = 36261, kDimTextWidth = 36297, kCellScaleY = 36268, kCellScaleZ = 36269,
              kCrossSpacing = 36711, kCrossAngle = 36713;
constexpr double kEqual = 0.001;
// The drafting by-ranges dialog: its size lock ties the typed text width and height.
constexpr int kDraftByRanges = 101, kDraftTextHeight = 36612, kDraftTextWidth = 36613;

int32_t gSpacingLock = 0, gAngleLock = 0;  // working values, recomputed at create

QVLIB_SYMBOLOGYDIALOG& buffer() { return *fteDialog_getSymbologyDialog(); }
QVLIB_SYMBOLOGYSWITCHES& sw() { return buffer().switches; }

// The feature dialog 101 drafts, or null.
QVLIB_SYMBOLOGYDIALOG const* draftedFeature() {
  QVLIB_SYMBOLOGYFEATURE* tree = featureModel_getSettings()->loadedTree;
  const int id = gSettings.dialog.draft.iActiveFeatureID;
  QVLIB_SYMBOLOGYFEATURE* f = tree && id >= 0 ? feature_getById(tree, id) : nullptr;
  return f ? &f->options : nullptr;
}

// The feature's own scale lock: the edited feature's, in dialog 101 the drafted one's.
bool scaleLocked(int dialog) {
  if (dialog != kDraftByRanges) return sw().scaleLock != 0;
  QVLIB_SYMBOLOGYDIALOG const* f = draftedFeature();
  return f && f->switches.scaleLock;
}

bool textSizes() { return sw().textWidthOn && sw().textHeightOn; }
bool dimTextSizes() { return sw().dimTextWidthOn && sw().dimTextHeightOn; }

// The lock's value, or null when the item is not a lock of that dialog.
int32_t* lockValue(int dialog, int id) {
  auto& feature = gSettings.dialog.feature;
  switch (id) {
    case kTextSizeLock:
      if (dialog == kDraftByRanges) return &gSettings.dialog.draft.byRanges.iScaleLock;
      return dialog == kTextOptions || dialog == kNoteOptions || dialog == kDimOptions || dialog == kChangeCriteria
                 ? &feature.iTextSizeLock
                 : nullptr;
    case kCellScaleLock: return dialog == kCellOptions ? &feature.iCellScaleLock : nullptr;
    case kSpacingLock: return dialog == kHatchOptions ? &gSpacingLock : nullptr;
    case kAngleLock: return dialog == kHatchOptions ? &gAngleLock : nullptr;
    default: return nullptr;
  }
}

// Whether the lock is shown: the switches of both values it ties are on.
bool shown(int dialog, int id) {
  switch (id) {
    case kTextSizeLock:
      if (dialog == kDraftByRanges) return draftedFeature() != nullptr;
      if (dialog == kDimOptions) return dimTextSizes();
      if (dialog == kChangeCriteria) return textSizes() || dimTextSizes();
      return textSizes();
    case kCellScaleLock: return (sw().scaleXOn != 0) + (sw().scaleYOn != 0) + (sw().scaleZOn != 0) >= 2;
    case kSpacingLock: return sw().patternDeltaOn != 0;
    case kAngleLock: return sw().patternAngleOn != 0;
    default: return false;
  }
}

// An item of the dialog: the editor's items by their type, the by-ranges dialog's size texts.
DialogItem* findItem(MSDialogP db, int id) {
  if (id == kDraftTextHeight || id == kDraftTextWidth) return mdlDialog_itemGetByTypeAndId(db, RTYPE_Text, id, 0);
  return fteItem_find(db, id);
}

bool focused(MSDialogP db, int id) {
  DialogItem* it = findItem(db, id);
  return it && it->itemIndex == mdlDialog_focusItemIndexGet(db);
}

void draw(DialogItemMessage* dim, bool locked) {
  static const int kPalette[] = {DIALOGMGR_COLOR_BLACK, 1, 2, 3, 4, 5, 6, 7, 8, 9, DIALOGMGR_COLOR_DARKGREY};
  const int dialog = mdlDialog_getId(dim->db), id = dim->dialogItemP->id;
  const bool hatch = id == kSpacingLock || id == kAngleLock;
  if (dialog == kDraftByRanges && !shown(dialog, id)) return;  // nothing drafted: not drawn at all
  qvDialog_drawLock(dim->db, kPalette, FTELOCK_IconOpen, FTELOCK_IconClosed, dim->dialogItemP, locked,
                    shown(dialog, id), scaleLocked(dialog), !hatch);
}

// Switched on: the focused value goes into its partner. The press of a shown, unlocked lock.
void copyOnLock(MSDialogP db, int dialog, int id) {
  QVLIB_ELEMENTSYMBOLOGY& s = buffer().symbology;
  switch (id) {
    case kTextSizeLock:
      if (dialog == kDraftByRanges) {
        auto& r = gSettings.dialog.draft.byRanges;
        const bool width = focused(db, kDraftTextWidth);
        if (width) r.dTextHeight = r.dTextWidth;
        else r.dTextWidth = r.dTextHeight;
        if (DialogItem* other = findItem(db, width ? kDraftTextHeight : kDraftTextWidth))
          mdlDialog_itemSynch(db, other->itemIndex);
      } else if (dialog != kDimOptions && textSizes()) {
        if (focused(db, kTextWidth)) s.textHeight = s.textWidth;
        else s.textWidth = s.textHeight;
      } else {
        if (focused(db, kDimTextWidth)) s.dimTextHeight = s.dimTextWidth;
        else s.dimTextWidth = s.dimTextHeight;
      }
      break;
    case kCellScaleLock: {
      DPoint3d& scale = s.scale;
      const double value = focused(db, kCellScaleY) ? scale.y : focused(db, kCellScaleZ) ? scale.z : scale.x;
      scale.x = scale.y = scale.z = value;
      break;
    }
    case kSpacingLock:
      if (focused(db, kCrossSpacing)) s.hatchSpacing1 = s.hatchSpacing2;
      else s.hatchSpacing2 = s.hatchSpacing1;
      break;
    case kAngleLock:
      if (focused(db, kCrossAngle)) s.hatchAngle1 = s.hatchAngle2 - 90;
      else s.hatchAngle2 = s.hatchAngle1 + 90;
      break;
    default: break;
  }
}

// A press: the size lock toggles only while shown, the size and scale locks only while the
// feature's scale is free, the hatch locks always. True when it was switched on.
bool press(DialogItemMessage* dim, int32_t* value) {
  const int dialog = mdlDialog_getId(dim->db), id = dim->dialogItemP->id;
  const bool hatch = id == kSpacingLock || id == kAngleLock;
  if ((id == kTextSizeLock && !shown(dialog, id)) || (!hatch && scaleLocked(dialog))) return false;
  const bool on = *value == 0;
  *value = on ? 1 : 0;
  if (on) copyOnLock(dim->db, dialog, id);
  mdlDialog_itemsSynch(dim->db);
  return on;
}

}  // namespace

bool fteLocks_hatchSpacingLocked() { return gSpacingLock != 0; }
bool fteLocks_hatchAngleLocked() { return gAngleLock != 0; }

void fteLocks_redraw(MSDialogP db, int lockId) {
  if (DialogItem* it = db ? mdlDialog_itemGetByTypeAndId(db, RTYPE_Generic, lockId, 0) : nullptr)
    mdlDialog_itemDraw(db, it->itemIndex);
}

bool fteLocks_message(DialogItemMessage* dim) {
  const int dialog = mdlDialog_getId(dim->db), id = dim->dialogItemP->id;
  int32_t* value = lockValue(dialog, id);
  if (!value || dim->dialogItemP->type != RTYPE_Generic) return false;
  QVLIB_ELEMENTSYMBOLOGY const& s = buffer().symbology;
  switch (dim->messageType) {
    case DITEM_MESSAGE_CREATE:
      // The hatch locks follow the values they find.
      if (id == kSpacingLock) gSpacingLock = std::fabs(s.hatchSpacing1 - s.hatchSpacing2) < kEqual ? 1 : 0;
      if (id == kAngleLock) gAngleLock = std::fabs(s.hatchAngle1 + 90 - s.hatchAngle2) < kEqual ? 1 : 0;
      if (dialog == kDraftByRanges && scaleLocked(dialog)) *value = 1;
      break;
    case DITEM_MESSAGE_DRAW: draw(dim, *value != 0); break;
    case DITEM_MESSAGE_BUTTON: {
      if (dim->u.button.buttonTrans != BUTTONTRANS_UP) break;
      const bool on = press(dim, value);
      if (on && !fteSet_isDialog(dim->db) && dialog != kChangeCriteria && dialog != kDraftByRanges && fteDialog_getDBP())
        fteDialog_saveChanges();
      fteLocks_redraw(dim->db, id);
      break;
    }
    default: return false;
  }
  return true;
}
