// draftDropdown: the drop-down dialog (see draftDropdown.h) and its hooks: 41270 for the dialog,
// 41261 for the option buttons of the levels.
#include "MicroStation/Draft/draftDropdown.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "MicroStation/Draft/draft.h"
#include "MicroStation/Draft/draftCmd.h"
#include "MicroStation/Draft/draftMenu.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "host/dialogmgr/DialogRender.h"
#include "host/input/CommandState.h"
#include "platform/rt_convert.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

// Leads the user down a nested group by a row of option buttons and drafts the feature at the end.
// The path is held in options(), one chosen id per level with 0 for none, while remembered() holds
// positions chosen earlier; both live in gSettings and so outlast the dialog. draftDropdown_draft
// opens the dialog, rebuilds the levels and passes the leaf to draftDialog_draftFeature. A later
// choice arrives in draftDropdownHook_item, which rebuilds the levels below it, drafts, and only
// then stores the positions.
constexpr UInt32 kCreateAttributes = 0x18240;
constexpr int kLeastWidth = 150, kLeastHeight = 72;   // dialog units
// The most bytes read of a name, which bounds the read when no terminating zero comes earlier.
constexpr size_t kLabelLimit = 255;

auto& options() { return gSettings.dialog.draft.dropDown.iOptionsA; }
auto& remembered() { return gSettings.dialog.draft.dropDown.lastChoices.iOptionsA; }

QVLIB_SYMBOLOGYFEATURE* loadedTree() { return featureModel_getSettings()->loadedTree; }

bool isGroup(QVLIB_SYMBOLOGYFEATURE const* f) { return f && (f->flags & FEATURE_FLAG_Group); }
bool isSeparator(QVLIB_SYMBOLOGYFEATURE const* f) { return f->options.featureType == FEATURE_TYPE_Separator; }

// Decides what a button lists, and thereby what a position means: positions count entries only, so
// hiding a member moves those after it up by one.
bool isEntry(QVLIB_SYMBOLOGYFEATURE const* f) {
  return (f->flags & FEATURE_FLAG_Dropdown) && !isSeparator(f) &&
         !(f->flags & (FEATURE_FLAG_Hidden | FEATURE_FLAG_HiddenByUser | FEATURE_FLAG_NoDropdownMenu));
}

RawItemHdr* levelItem(MSDialogP d, int level) {
  DialogItem* it = d ? mdlDialog_itemGetByTypeAndId(d, RTYPE_OptionButton, DRAFTDROPDOWN_FIRST_LEVEL_ID + level, 0)
                     : nullptr;
  return it ? it->rawItemP : nullptr;
}

// Switches both draft buttons together; a null dialog or a missing button is passed over.
void enableDraft(MSDialogP d, bool on) {
  for (int id : {DRAFTDROPDOWN_DRAFT_BUTTON_ID, DRAFTDROPDOWN_BESIDE_BUTTON_ID})
    if (DialogItem* b = d ? mdlDialog_itemGetByTypeAndId(d, RTYPE_PushButton, id, 0) : nullptr)
      mdlDialog_itemSetEnabledState(d, b->itemIndex, on, true);
}

// The position of the level's current choice among its entries, -1 when none.
int positionOf(MSDialogP d, int level) {
  RawItemHdr* b = levelItem(d, level);
  Int64 value = 0;
  // Past the last entry dialogMgr_optionButtonEntry returns false, which ends the scan; a null
  // button ends it before the first call.
  for (int k = 0; b && dialogMgr_optionButtonEntry(b, k, nullptr, &value); ++k)
    if (value == options()[level]) return k;
  return -1;
}

// Each level's choice by position, at the row of the level and the column of the position chosen
// on the level before.
void rememberChoices(MSDialogP d) {
  // The first level has no level before it and uses column 0. Choosing the first entry there and
  // the second on the next level stores remembered()[0][0] = 0 and remembered()[1][0] = 1.
  int before = 0;
  for (int level = 0; level < DRAFTDROPDOWN_LEVELS; ++level) {
    const int at = positionOf(d, level);
    // Deeper positions mean nothing without a choice here. What was stored for them earlier stays
    // as it is.
    if (at < 0) break;
    // Positions from 32 on have no place in the table; they are not stored, but the levels after
    // them are still walked.
    if (before < DRAFTDROPDOWN_REMEMBERED && at < DRAFTDROPDOWN_REMEMBERED) remembered()[level][before] = at;
    before = at;
  }
}

}  // namespace

extern "C" {

QV_EXPORT bool draftDropdown_closeDialog(void) {
  MSDialogP d = mdlDialog_find(DRAFTDROPDOWN_DIALOG_ID, nullptr);
  if (!d) return false;
  mdlDialog_closeDialog(d);
  return true;
}

// Goes down while the chosen id names a drop-down group and returns the first drop-down that is no
// group. It gives null for a level without a choice, an id not in the list, a feature not marked
// as a drop-down, or a path that is still at a group after the eighth level.
QV_EXPORT QVLIB_SYMBOLOGYFEATURE* draftDropdown_getLastChild(QVLIB_SYMBOLOGYFEATURE* list, int level) {
  for (; level >= 0 && level < DRAFTDROPDOWN_LEVELS; ++level) {
    const int id = options()[level];
    if (id <= 0) return nullptr;
    QVLIB_SYMBOLOGYFEATURE* f = feature_getById(list, id);
    if (!f || !(f->flags & FEATURE_FLAG_Dropdown)) return nullptr;
    if (!isGroup(f)) return f;
  }
  return nullptr;
}

QV_EXPORT int draftDropdown_insertMenuItem(MSDialogP dialog, RawItemHdr* button, int, QVLIB_SYMBOLOGYFEATURE* list,
                                           int groupId, int* width) {
  if (!button) return 0;
  // Emptied before the group is looked up, so an unknown group, or id 0, leaves an empty button
  // and the result 0.
  mdlDialog_optionButtonDeleteAll(button);
  QVLIB_SYMBOLOGYFEATURE* group = groupId > 0 ? feature_getById(list, groupId) : nullptr;
  int n = 0;
  for (QVLIB_SYMBOLOGYFEATURE* c = group ? group->firstChild : nullptr; c; c = c->next) {
    if (!isEntry(c)) continue;
    const std::u16string label = rt::fromUtf8(std::string(c->options.name, ::strnlen(c->options.name, kLabelLimit)));
    // The entry's value is the feature's id, the same number options() holds. A failed insertion
    // ends the filling and keeps the entries already made.
    if (mdlDialog_optionButtonInsert(button, -1, label.c_str(), c->id) != 0) break;
    if (width) *width = std::max(*width, mdlDialog_stringWidth(dialog, 0, label.c_str()) + 32);
    ++n;
  }
  return n;
}

// Works from the first level down, because the choice made on one level names the group whose
// entries fill the next.
QV_EXPORT void draftDropdown_rebuildOptionItems(MSDialogP d, QVLIB_SYMBOLOGYFEATURE* list, int groupId,
                                                int changedItem) {
  if (!d || !list || groupId < 0) return;
  int from = 0;
  if (changedItem == 0) {
    std::fill(std::begin(options()), std::end(options()), 0);
  } else {
    const int k = changedItem - DRAFTDROPDOWN_FIRST_LEVEL_ID;
    if (k < 0 || k >= DRAFTDROPDOWN_LEVELS) return;
    // The changed level keeps its choice and the later ones lose theirs. For button 37391 k is 1:
    // levels 0 and 1 stay, 2 to 7 are cleared, and filling starts at 2. For the last button
    // nothing is left to clear or fill.
    std::fill(std::begin(options()) + k + 1, std::end(options()), 0);
    from = k + 1;
  }
  // Gathered over all levels, including those not rebuilt, because the window is sized to
  // everything visible.
  int widest = 0, shown = 0;
  for (int level = 0; level < DRAFTDROPDOWN_LEVELS; ++level) {
    RawItemHdr* b = levelItem(d, level);
    if (!b) continue;
    const int index = mdlDialog_itemIndexGet(d, RTYPE_OptionButton, b->id, 0);
    if (level >= from) {
      // After a level without a choice this is 0, so each later button is emptied and hidden in
      // turn.
      const int gid = level == 0 ? groupId : options()[level - 1];
      int width = 0;
      const int n = gid > 0 ? draftDropdown_insertMenuItem(d, b, level, list, gid, &width)
                            : (mdlDialog_optionButtonDeleteAll(b), 0);
      if (n > 0) {
        // The entry chosen here before, by its position under the choice of the level before.
        const int before = level == 0 ? 0 : std::max(positionOf(d, level - 1), 0);
        // Without a remembered column the first entry is taken.
        int at = before < DRAFTDROPDOWN_REMEMBERED ? remembered()[level][before] : 0;
        // The group may list fewer entries than when the position was stored.
        if (at < 0 || at >= n) at = 0;
        Int64 value = 0;
        dialogMgr_optionButtonEntry(b, at, nullptr, &value);
        options()[level] = static_cast<int>(value);
        Sextent e{};
        mdlDialog_itemGetExtent(&e, d, index);
        // The labels were measured in pixels, while the item's extent is in dialog units.
        e.width = static_cast<Int16>(mdlDialog_toDCoord(d, width));
        mdlDialog_itemSetExtent(d, index, &e, false);
      }
      mdlDialog_rItemShow(b, n > 0);
      // Comes after options()[level] is set, so that the button shows the new choice.
      mdlDialog_rItemSynch(b);
    }
    if (dialogMgr_rItemIsVisible(b)) {
      ++shown;
      Sextent e{};
      mdlDialog_itemGetExtent(&e, d, index);
      widest = std::max(widest, e.x + e.width);
    }
  }
  // Moved to 4 units right of the widest visible level; its own width then counts towards the
  // window's.
  if (DialogItem* beside = mdlDialog_itemGetByTypeAndId(d, RTYPE_PushButton, DRAFTDROPDOWN_BESIDE_BUTTON_ID, 0)) {
    Sextent e{};
    mdlDialog_itemGetExtent(&e, d, beside->itemIndex);
    e.x = static_cast<Int16>(widest + 4);
    mdlDialog_itemSetExtent(d, beside->itemIndex, &e, false);
    widest += 4 + e.width;
  }
  // Two visible levels give a height of 30 * 2 + 36 = 96 dialog units.
  mdlWindow_extentSet(d, mdlDialog_toPixels(d, widest + 24), mdlDialog_toPixels(d, 30 * shown + 36));
}

QV_EXPORT void draftDropdown_resize(MSDialogP, int, int) {}

QV_EXPORT int draftDropdown_draft(MSDialogP, QVLIB_SYMBOLOGYFEATURE* group, DRAFT_DIALOG_SETTINGS*) {
  // Closed before the group is looked at, so a null or empty group also ends a drop-down that was
  // open.
  draftDropdown_closeDialog();
  if (!group || !group->firstChild) return 0;
  MSDialogP d = mdlDialog_open(nullptr, DRAFTDROPDOWN_DIALOG_ID);
  if (!d) return kError;
  draftChain_clear();
  QVLIB_SYMBOLOGYFEATURE* list = loadedTree();
  // Opening has already run a rebuild from the INIT message, for the active feature id; this one
  // replaces it with the levels of the group asked for.
  draftDropdown_rebuildOptionItems(d, list, group->id, 0);
  QVLIB_SYMBOLOGYFEATURE* leaf = draftDropdown_getLastChild(list, 0);
  if (!leaf) {
    // The choices reach no feature: the default command is started, the buttons go off, and the
    // result is still 0.
    mdlState_startDefaultCommand();
    enableDraft(d, false);
    return 0;
  }
  if (isSeparator(leaf)) return 0;
  const int status = draftDialog_draftFeature(d, list, leaf);
  enableDraft(d, true);
  return status;
}

// Drafts the leaf the drop-down's choices lead to.
QV_EXPORT void cmd_0x031b1c07(WCharCP) {
  MSDialogP d = mdlDialog_find(DRAFTDROPDOWN_DIALOG_ID, nullptr);
  QVLIB_SYMBOLOGYFEATURE* list = loadedTree();
  // The choices outlast the dialog, so an open dialog is asked for as well; without one the leaf
  // is null and nothing is drafted.
  QVLIB_SYMBOLOGYFEATURE* leaf = d ? draftDropdown_getLastChild(list, 0) : nullptr;
  if (!leaf || isSeparator(leaf)) return;
  draftDialog_draftFeature(d, list, leaf);
}

QV_EXPORT void draftDropdownHook_dialog(DialogMessage* m) {
  // Assumed for each message; the default branch takes it back for those not handled.
  m->msgUnderstood = true;
  switch (m->messageType) {
    case DIALOG_MESSAGE_CREATE:
      // Added to the attributes the dialog already has, not put in their place.
      mdlDialog_attributesSet(m->db, mdlDialog_attributesGet(m->db) | kCreateAttributes);
      break;
    // Clearing here and not in draftDropdown_closeDialog covers a dialog closed by other means
    // too.
    case DIALOG_MESSAGE_DESTROY: {
      auto& rt = gSettings.runtime;
      rt.bCheckOnWrite = false;
      rt.bChainWait = false;
      rt.bMonitorRestart = false;
      break;
    }
    case DIALOG_MESSAGE_RESIZE:
      // A plain move keeps its size; any other resize is raised to the least size, converted to
      // pixels for this dialog.
      if (m->u.resize.whichCorners != RESIZE_MOVE_ONLY) {
        m->u.resize.newWidth = std::max(m->u.resize.newWidth, mdlDialog_toPixels(m->db, kLeastWidth));
        m->u.resize.newHeight = std::max(m->u.resize.newHeight, mdlDialog_toPixels(m->db, kLeastHeight));
      }
      break;
    default:
      m->msgUnderstood = false;
  }
}

QV_EXPORT void draftDropdownHook_item(DialogItemMessage* m) {
  m->msgUnderstood = true;
  // Items other than the eight buttons fall outside 0 to 7 and are ignored by the state change
  // below.
  const int level = m->dialogItemP ? m->dialogItemP->id - DRAFTDROPDOWN_FIRST_LEVEL_ID : -1;
  QVLIB_SYMBOLOGYFEATURE* list = loadedTree();
  switch (m->messageType) {
    case DITEM_MESSAGE_INIT:
      // One rebuild fills all levels, so only the first button starts it.
      if (level == 0) draftDropdown_rebuildOptionItems(m->db, list, gSettings.dialog.draft.iActiveFeatureID, 0);
      break;
    case DITEM_MESSAGE_STATECHANGED: {
      if (!m->u.stateChanged.reallyChanged || level < 0 || level >= DRAFTDROPDOWN_LEVELS) break;
      QVLIB_SYMBOLOGYFEATURE* chosen = feature_getById(list, options()[level]);
      QVLIB_SYMBOLOGYFEATURE* parent = chosen ? chosen->parent : nullptr;
      // The parent's id only has to be valid here: it would fill level 0, and a changed button
      // never rebuilds that level.
      if (parent) draftDropdown_rebuildOptionItems(m->db, list, parent->id, m->dialogItemP->id);
      // Starts at the changed level, since the choices above it have not moved.
      QVLIB_SYMBOLOGYFEATURE* leaf = draftDropdown_getLastChild(list, level);
      if (leaf && !isSeparator(leaf)) {
        draftDialog_draftFeature(m->db, list, leaf);
        enableDraft(m->db, true);
      } else {
        enableDraft(m->db, false);
      }
      // Comes after the rebuild, so that the entries selected on the later levels are stored as
      // well.
      rememberChoices(m->db);
      break;
    }
    default:
      m->msgUnderstood = false;
  }
}

}  // extern "C"
