// fteLocks: the lock buttons of the option dialogs (fteLocks.h).
#include "MicroStation/FTE/fteLocks.h"

#include <cmath>

#include "MicroStation/Common/handOver.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/FTE/fteDialog.h"
#include "MicroStation/FTE/fteItems.h"
#include "MicroStation/FTE/fteSetSymbology.h"
#include "MicroStation/Features/tree/featureSettings.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "host/dialogmgr/DialogRender.h"
#include "qvView/qvView.h"

namespace {

constexpr int kTextSizeLock = 40660, kCellScaleLock = 40661, kPresetLock = 40667, kSpacingLock = 40675,
              kAngleLock = 40676;
constexpr int kCellOptions = 2, kTextOptions = 3, kNoteOptions = 6, kHatchOptions = 10, kDimOptions = 48,
              kChooseCell = 49, kConformByRanges = 65, kChangeCriteria = 96, kDraftByRanges = 101;
constexpr int kTextWidth = 36261, kDimTextWidth = 36297, kCellScaleY = 36268, kCellScaleZ = 36269,
              kCrossSpacing = 36711, kCrossAngle = 36713;
constexpr int kConformRangesWidth = 36633, kDraftRangesHeight = 36612, kDraftRangesWidth = 36613;
constexpr int kPresetY = 36603, kPresetZ = 36604;
constexpr double kEqual = 0.001;

int32_t gSpacingLock = 0, gAngleLock = 0;  // working values, recomputed at create
FteConformFeatureFinder gConformFeature = nullptr;

QVLIB_SYMBOLOGYDIALOG& buffer() { return *fteDialog_getSymbologyDialog(); }
QVLIB_SYMBOLOGYSWITCHES& sw() { return buffer().switches; }

bool ownFeatureDialog(int dialog) {
  return dialog == kChooseCell || dialog == kConformByRanges || dialog == kDraftByRanges;
}

// The feature a dialog of another tool works on: Conform's (the choose-cell and by-ranges
// dialogs) or the one being drafted (the drafting by-ranges dialog). False when there is none.
bool dialogFeature(int dialog, QVLIB_SYMBOLOGYFEATURE* out) {
  if (dialog == kDraftByRanges) {
    QVLIB_SYMBOLOGYFEATURE* tree = featureModel_getSettings()->loadedTree;
    const int id = gSettings.dialog.draft.iActiveFeatureID;
    QVLIB_SYMBOLOGYFEATURE* f = tree && id >= 0 ? feature_getById(tree, id) : nullptr;
    if (f) *out = *f;
    return f != nullptr;
  }
  return gConformFeature && gConformFeature(out) == 0;
}

// The scale lock that greys the lock buttons: the edit buffer's, or that of the feature of a
// dialog of another tool; exists tells whether that dialog has a feature.
bool featureScaleLocked(int dialog, bool* exists = nullptr) {
  if (!ownFeatureDialog(dialog)) {
    if (exists) *exists = true;
    return buffer().switches.scaleLock != 0;
  }
  static QVLIB_SYMBOLOGYFEATURE feature;  // large: kept out of the stack
  const bool found = dialogFeature(dialog, &feature);
  if (exists) *exists = found;
  return found && feature.options.switches.scaleLock != 0;
}

auto& presets() { return gSettings.dialog.conform.chooseCell.presets; }
bool anyPresetAxis() { return presets().iAllowXScale || presets().iAllowYScale || presets().iAllowZScale; }


bool textSizes() { return sw().textWidthOn && sw().textHeightOn; }
bool dimTextSizes() { return sw().dimTextWidthOn && sw().dimTextHeightOn; }

// The lock's value, or null when the item is not a lock of that dialog.
int32_t* lockValue(int dialog, int id) {
  auto& feature = gSettings.dialog.feature;
  switch (id) {
    case kTextSizeLock:
      if (dialog == kConformByRanges) return &gSettings.dialog.conform.byRanges.iScaleLock;
      if (dialog == kDraftByRanges) return &gSettings.dialog.draft.byRanges.iScaleLock;
      return dialog == kTextOptions || dialog == kNoteOptions || dialog == kDimOptions || dialog == kChangeCriteria
                 ? &feature.iTextSizeLock
                 : nullptr;
    case kCellScaleLock: return dialog == kCellOptions ? &feature.iCellScaleLock : nullptr;
    case kPresetLock: return dialog == kChooseCell ? &feature.iCellScaleLock : nullptr;
    case kSpacingLock: return dialog == kHatchOptions ? &gSpacingLock : nullptr;
    case kAngleLock: return dialog == kHatchOptions ? &gAngleLock : nullptr;
    default: return nullptr;
  }
}

// Whether the lock is shown: the switches of both values it ties are on.
bool shown(int dialog, int id) {
  if (id == kPresetLock) return true;
  if (id == kTextSizeLock && (dialog == kConformByRanges || dialog == kDraftByRanges)) {
    bool exists = false;
    featureScaleLocked(dialog, &exists);
    return exists;
  }
  switch (id) {
    case kTextSizeLock:
      if (dialog == kDimOptions) return dimTextSizes();
      if (dialog == kChangeCriteria) return textSizes() || dimTextSizes();
      return textSizes();
    case kCellScaleLock: return (sw().scaleXOn != 0) + (sw().scaleYOn != 0) + (sw().scaleZOn != 0) >= 2;
    case kSpacingLock: return sw().patternDeltaOn != 0;
    case kAngleLock: return sw().patternAngleOn != 0;
    default: return false;
  }
}

// Whether the item has the focus: an item of the editor's table, or a text field of another tool's
// dialog (the by-ranges dialogs' size fields).
bool focused(MSDialogP db, int id) {
  DialogItem* it = fteItem_find(db, id);
  if (!it && db) it = mdlDialog_itemGetByTypeAndId(db, RTYPE_Text, id, 0);
  return it && it->itemIndex == mdlDialog_focusItemIndexGet(db);
}

void draw(DialogItemMessage* dim, bool locked) {
  static const int kPalette[] = {DIALOGMGR_COLOR_BLACK, 1, 2, 3, 4, 5, 6, 7, 8, 9, DIALOGMGR_COLOR_DARKGREY};
  const int dialog = mdlDialog_getId(dim->db), id = dim->dialogItemP->id;
  const bool hatch = id == kSpacingLock || id == kAngleLock;
  const bool visible = shown(dialog, id);
  // The by-ranges lock is not drawn at all without the dialog's feature.
  if (!visible && (dialog == kConformByRanges || dialog == kDraftByRanges)) return;
  qvDialog_drawLock(dim->db, kPalette, FTELOCK_IconOpen, FTELOCK_IconClosed, dim->dialogItemP, locked, visible,
                    featureScaleLocked(dialog), !hatch);
}

// Switched on: the focused value goes into its partner. The press of a shown, unlocked lock.
void copyOnLock(MSDialogP db, int dialog, int id) {
  QVLIB_ELEMENTSYMBOLOGY& s = buffer().symbology;
  switch (id) {
    case kTextSizeLock:
      if (dialog == kConformByRanges || dialog == kDraftByRanges) {
        auto& sizes = dialog == kConformByRanges ? gSettings.dialog.conform.byRanges.dTextWidth
                                                 : gSettings.dialog.draft.byRanges.dTextWidth;
        auto& heights = dialog == kConformByRanges ? gSettings.dialog.conform.byRanges.dTextHeight
                                                   : gSettings.dialog.draft.byRanges.dTextHeight;
        const bool widthFocused = focused(db, dialog == kConformByRanges ? kConformRangesWidth : kDraftRangesWidth);
        if (widthFocused) heights = sizes;
        else sizes = heights;
        if (dialog == kDraftByRanges) fteLocks_refreshText(db, widthFocused ? kDraftRangesHeight : kDraftRangesWidth);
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
    case kPresetLock: {
      // The focused preset axis goes into the other allowed axes.
      DPoint3d& scale = gSettings.dialog.conform.chooseCell.scaleS;
      const double value = focused(db, kPresetY) ? scale.y : focused(db, kPresetZ) ? scale.z : scale.x;
      if (presets().iAllowXScale) scale.x = value;
      if (presets().iAllowYScale) scale.y = value;
      if (presets().iAllowZScale) scale.z = value;
      for (int axis : {36600, kPresetY, kPresetZ}) fteLocks_refreshText(db, axis);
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
  if ((id == kTextSizeLock && !shown(dialog, id)) || (!hatch && featureScaleLocked(dialog))) return false;
  if (id == kPresetLock && !anyPresetAxis()) return false;
  const bool on = *value == 0;
  *value = on ? 1 : 0;
  if (on) copyOnLock(dim->db, dialog, id);
  mdlDialog_itemsSynch(dim->db);
  return on;
}

}  // namespace

extern "C" QV_EXPORT FteConformFeatureFinder fteLocks_setConformFeature(FteConformFeatureFinder finder) {
  handOver_record(__func__);
  FteConformFeatureFinder before = gConformFeature;
  gConformFeature = finder;
  return before;
}

void fteLocks_refreshText(MSDialogP db, int id) {
  if (DialogItem* it = db ? mdlDialog_itemGetByTypeAndId(db, RTYPE_Text, id, 0) : nullptr)
    mdlDialog_itemSynch(db, it->itemIndex);
}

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
      if (id == kTextSizeLock && ownFeatureDialog(dialog) && featureScaleLocked(dialog)) *value = 1;
      if (id == kPresetLock) {
        // No allowed axis: nothing to lock; a locked feature scale: locked for good.
        bool enable = true;
        if (!anyPresetAxis()) {
          *value = 0;
          enable = false;
        } else if (featureScaleLocked(dialog)) {
          *value = 1;
          enable = false;
        }
        mdlDialog_itemSetEnabledState(dim->db, dim->itemIndex, enable, false);
      }
      break;
    case DITEM_MESSAGE_DRAW: draw(dim, *value != 0); break;
    case DITEM_MESSAGE_BUTTON: {
      if (dim->u.button.buttonTrans != BUTTONTRANS_UP) break;
      const bool on = press(dim, value);
      const bool commits = !ownFeatureDialog(dialog) || dialog == kChooseCell;
      if (on && commits && !fteSet_isDialog(dim->db) && dialog != kChangeCriteria && fteDialog_getDBP())
        fteDialog_saveChanges();
      fteLocks_redraw(dim->db, id);
      break;
    }
    default: return false;
  }
  return true;
}
