// featureTable: walks over the feature tree, renumbering, table roots, modified marks, sorting,
// hiding, drop-downs, mapping checks, backups, the table checksum and info strings, and the
// restart of feature chains.
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Features/tree/featureServices.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "MicroStation/Features/tree/featureTableEntry.h"
#include "MicroStation/Features/tree/featureFunc.h"
#include "MicroStation/Features/tree/featureInternal.h"
#include "MicroStation/Features/tree/featureTexts.h"
#include "MicroStation/Common/mainSettings.h"
#include "errorMsg/errorMsg.h"
#include "qvFile/qvFile.h"
#include "qvMath/qvMathChecksum.h"
#include "qvString/qvStringDynamic.h"
#include "host/dgn/mdlLevel.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dialog/MessageBox.h"
#include "host/file/mdlFile.h"
#include "host/input/InputQueue.h"
#include "host/output/MessageCenter.h"
#include "host/text/HostAlloc.h"
#include "platform/rt_format.h"
#include "platform/rt_guard.h"
#include "platform/rt_string.h"
#include "platform/win/win_files.h"
#include "MicroStation/Common/mainCommandNumber.h"
#include "qvStatus/qvStatus.h"

using namespace featureModel;

namespace {

using qv::kError;

// The one instance of the feature model's state. featureModel_getSettings hands out its address,
// so a caller's write is seen at once by the folder lookup and the backup below, which read it
// directly.
FEATURE_MODEL_SETTINGS gFeatureSettings;

// The pre-order walk: a record, then its subtree, then its next sibling.
template <typename F>
QVLIB_SYMBOLOGYFEATURE* walk(QVLIB_SYMBOLOGYFEATURE* first, F const& visit) {
  // The links are read after the visit: firstChild right after the callback, next once the subtree
  // is done. A callback must therefore not free or unlink its record here, and children it adds
  // are still visited. A null first skips the loop and gives null.
  for (QVLIB_SYMBOLOGYFEATURE* r = first; r; r = r->next) {
    if (visit(r)) return r;
    if (r->firstChild)
      if (QVLIB_SYMBOLOGYFEATURE* hit = walk(r->firstChild, visit)) return hit;
  }
  return nullptr;
}

// The flag-filtered walk: the next sibling is read first, so the callback may unlink the record.
template <typename F>
QVLIB_SYMBOLOGYFEATURE* walkByFlag(QVLIB_SYMBOLOGYFEATURE* first, bool childrenFirst, uint32_t mask, F const& visit) {
  // A record without the mask is not handed over, but its subtree is still walked, so matches
  // below an unmarked group are found. One shared bit is enough, and a mask of 0 matches nothing.
  for (QVLIB_SYMBOLOGYFEATURE* r = first; r;) {
    // Saving next protects only against changes to r itself; a callback that frees the following
    // sibling would leave this pointer dangling.
    QVLIB_SYMBOLOGYFEATURE* next = r->next;
    // The subtree is finished before r is visited, so a callback that deletes r cannot cut off
    // descendants that still wait for their turn.
    if (childrenFirst && r->firstChild)
      if (QVLIB_SYMBOLOGYFEATURE* hit = walkByFlag(r->firstChild, true, mask, visit)) return hit;
    if ((r->flags & mask) && visit(r)) return r;
    // In this order r is read again after its visit, so a callback that frees its record may only
    // be used with childrenFirst.
    if (!childrenFirst && r->firstChild)
      if (QVLIB_SYMBOLOGYFEATURE* hit = walkByFlag(r->firstChild, false, mask, visit)) return hit;
    r = next;
  }
  return nullptr;
}


// Gates the warnings and prompts of the mapping checks; the counting goes on without graphics.
bool interactive() { return gSettings.runtime.bGraphicsActive != 0; }

// The node must not be null, but its data may be, so callers test the result before using it.
FeatureTableEntry* entryOf(QVLIB_LINKEDLISTNODE* node) {
  return static_cast<FeatureTableEntry*>(node->data);
}

void exchange(QVLIB_SYMBOLOGYFEATURE* q, QVLIB_SYMBOLOGYFEATURE* p) {
  // q directly before p becomes p directly before q.
  QVLIB_SYMBOLOGYFEATURE* before = q->prev;
  // Both outer neighbours are saved before the links change, since p->next and q->prev are
  // overwritten below.
  QVLIB_SYMBOLOGYFEATURE* after = p->next;
  // Without a previous sibling q was the head of its chain, so the parent must now point to p. A
  // top-level chain has no parent to update: a head pointer kept elsewhere still points to q,
  // which is then second.
  if (before) before->next = p;
  else if (q->parent) q->parent->firstChild = p;
  p->prev = before;
  p->next = q;
  q->prev = p;
  q->next = after;
  if (after) after->prev = q;
}

// An in-place sort by exchanges of neighbours. With the names 3, 1, 2 it swaps 3 and 1, then 3 and
// 2, steps back to 1, finds 1, 2, 3 in order and runs off the end. Equal records are not
// exchanged, so they keep their order.
void sortChain(QVLIB_SYMBOLOGYFEATURE* first, int key, bool all, bool flagsAndChildren) {
  QVLIB_SYMBOLOGYFEATURE* q = first;
  while (q) {
    // Whether q may move: always in a plain sibling sort or with all set, otherwise only when q is
    // selected. Both neighbours must qualify, so an unselected record stays put and the selected
    // ones on either side of it are sorted apart.
    bool c = !flagsAndChildren || all || (q->flags & FEATURE_FLAG_Selected);
    // c goes down as the new all, so a selected group has its whole subtree sorted, while below an
    // unselected one the selection is checked again. Stepping back can bring the loop to the same
    // group again; its children are then already in order.
    if (flagsAndChildren && q->firstChild) sortChain(q->firstChild, key, c, true);
    QVLIB_SYMBOLOGYFEATURE* p = q->next;
    if (p && c && (!flagsAndChildren || all || (p->flags & FEATURE_FLAG_Selected)) &&
        featureTable_compareForSort(q, p, key)) {
      // Exchange, then continue with q's former previous sibling (now before p), so that p moves
      // further back while it belongs there; without one, with q.
      QVLIB_SYMBOLOGYFEATURE* before = q->prev;
      exchange(q, p);
      // Stepping back follows prev without regard to where the sort started. If first lies in the
      // middle of a chain, records ahead of it can be moved too.
      if (before) q = before;
    } else {
      q = p;
    }
  }
}

// An empty text counts as no number, so blank level names are compared as text in comesAfter.
bool allDigits(const char* s) {
  if (!*s) return false;
  for (; *s; ++s)
    if (*s < '0' || *s > '9') return false;
  return true;
}

// Collects the names a check callback finds missing and, when asked and with graphics, warns in
// the message centre with the brief text (count, table name) and the detail head, names and tail.
int warnMissing(QVLIB_SYMBOLOGYFEATURE* tree, FeatureCallback check, const char16_t* brief, const char16_t* head,
                const char16_t* tail, bool show) {
  if (!tree) return 0;
  return rt::guarded<int>(0, [&] {
    // The check callback fills this list through the walk's argument. The text belongs to this
    // function and is released below whether or not a warning was shown.
    FEATURE_NAMELIST list{nullptr, 0};
    featureTable_modifyFeatureList(tree, check, &list);
    if (list.count > 0 && show && interactive()) {
      std::u16string table = widen(tree->options.name);
      std::u16string detail = std::u16string(head) + (list.text ? list.text : u"") + tail;
      mdlOutput_messageCenter(OUTPUT_MESSAGE_Warning, format(brief, list.count, table.c_str()).c_str(),
                              detail.c_str(), 0);
    }
    qvStringDynamic_free(&list.text);
    // The count is returned even when nothing is displayed, so a caller can check silently with
    // show false.
    return list.count;
  });
}

int restart(QVLIB_SYMBOLOGYFEATURE* record, QVLIB_SYMBOLOGYFEATURE* tree, int id, bool second) {
  if (!record || !tree) return kError;
  QVLIB_SYMBOLOGYDIALOG const& o = record->options;
  // One record carries two independent chain settings: one for after a placement, one for a reset.
  // second picks the switch, the kind and the command text together, so the two sets are never
  // mixed.
  bool on = second ? o.switches.onResetOn : o.switches.postPlaceOn;
  if (!on) return kError;
  int mode = second ? o.onResetKind : o.postPlaceKind;
  std::u16string text = widen(second ? o.onResetCommand : o.postPlaceCommand);
  rt::guarded([&] {
    switch (mode) {
      case QVSYMB_CHAIN_ChooseElement:
        mdlInput_sendKeyin(u"choose element", 0, 0, nullptr);
        break;
      case QVSYMB_CHAIN_HostCommand:
        mdlInput_sendSynchronizedKeyinFrom(text.c_str(), 0, -1, nullptr, 403);
        break;
      case QVSYMB_CHAIN_DraftCommand:
        mdlInput_sendCommand(mainCommandNumber(FEATURE_CMD_PlaceByName), text.c_str(), nullptr);
        break;
      case QVSYMB_CHAIN_Restart:
        // Id 0 means no target and is passed over silently, while an id that is not found in the
        // tree is reported. Since featureTable_addListIds gives 0 to the first record of its walk,
        // that record cannot be restarted by id.
        if (id != 0) {
          if (QVLIB_SYMBOLOGYFEATURE* target = feature_getById(tree, id)) {
            // The placing command takes a name, not an id, so the target is looked up first and
            // its full name is sent.
            mdlInput_sendCommand(mainCommandNumber(FEATURE_CMD_PlaceByName), fullName(target, true, true).c_str(), nullptr);
          } else {
            std::u16string msg = std::u16string(featureText::kRestartFailed) + format(featureText::kRestartFailedId, id);
            mdlOutput_messageCenter(OUTPUT_MESSAGE_Error, msg.c_str(), nullptr, 0);
          }
        }
        break;
      default:
        break;
    }
  });
  return kError;
}

}  // namespace

// Declared ahead because featureTable_compareForSort, inside the extern "C" block, calls it before
// its definition.
static bool comesAfter(const QVLIB_SYMBOLOGYFEATURE* q, const QVLIB_SYMBOLOGYFEATURE* p, int key);

extern "C" {

QV_EXPORT FEATURE_MODEL_SETTINGS* featureModel_getSettings(void) { return &gFeatureSettings; }
QV_EXPORT void featureModel_resetSettingsForTests(void) { std::memset(&gFeatureSettings, 0, sizeof gFeatureSettings); }

// --- walks -----------------------------------------------------------------------------------------

QV_EXPORT QVLIB_SYMBOLOGYFEATURE* featureTable_modifyFeatureList(QVLIB_SYMBOLOGYFEATURE* first, FeatureCallback callback,
                                                       void* argument) {
  if (!first || !callback) return nullptr;
  // Turns the callback's int into the walk's stop signal: 0 goes on, any other value, negative
  // ones included, ends the walk and makes this record the result.
  return walk(first, [&](QVLIB_SYMBOLOGYFEATURE* r) { return callback(r, argument) != 0; });
}

QV_EXPORT QVLIB_SYMBOLOGYFEATURE* featureTable_modifyFeatureListVAList(FeatureCallbackV callback, QVLIB_SYMBOLOGYFEATURE* first,
                                                             va_list args) {
  if (!first || !callback) return nullptr;
  return walk(first, [&](QVLIB_SYMBOLOGYFEATURE* r) {
    va_list copy;
    // Reading arguments uses up a va_list, so each record gets its own copy. With the original
    // passed on, the second callback would start where the first one stopped reading.
    va_copy(copy, args);
    int result = callback(r, copy);
    va_end(copy);
    return result != 0;
  });
}

QV_EXPORT QVLIB_SYMBOLOGYFEATURE* featureTable_modifyFeatureListV(FeatureCallbackV callback, QVLIB_SYMBOLOGYFEATURE* first,
                                                        ...) {
  va_list args;
  va_start(args, first);
  // The variadic form only packs its arguments; va_end has to wait until the walk is over because
  // the copies are taken from args during it.
  QVLIB_SYMBOLOGYFEATURE* hit = featureTable_modifyFeatureListVAList(callback, first, args);
  va_end(args);
  return hit;
}

QV_EXPORT QVLIB_SYMBOLOGYFEATURE* featureTable_modifyFeaturesByFlag(QVLIB_SYMBOLOGYFEATURE* first, FeatureCallback callback,
                                                          void* argument, bool childrenFirst, uint32_t mask) {
  if (!first || !callback) return nullptr;
  // Callback and argument travel as one pair to match the adapter's single argument. The pair
  // lives on this stack frame, so it is valid only while the walk runs.
  FEATURE_ONEARG one{callback, argument};
  return walkByFlag(first, childrenFirst, mask,
                    [&](QVLIB_SYMBOLOGYFEATURE* r) { return featureFunc_modifyProcessOneArg(r, &one) != 0; });
}

QV_EXPORT QVLIB_SYMBOLOGYFEATURE* featureTable_modifyFeaturesByFlagVAList(QVLIB_SYMBOLOGYFEATURE* first,
                                                                FeatureCallbackV callback, bool childrenFirst,
                                                                uint32_t mask, va_list args) {
  if (!first || !callback) return nullptr;
  return walkByFlag(first, childrenFirst, mask, [&](QVLIB_SYMBOLOGYFEATURE* r) {
    va_list copy;
    va_copy(copy, args);
    int result = callback(r, copy);
    va_end(copy);
    return result != 0;
  });
}

QV_EXPORT QVLIB_SYMBOLOGYFEATURE* featureTable_modifyFeaturesByFlagV(QVLIB_SYMBOLOGYFEATURE* first, FeatureCallbackV callback,
                                                           bool childrenFirst, uint32_t mask, ...) {
  va_list args;
  va_start(args, mask);
  QVLIB_SYMBOLOGYFEATURE* hit = featureTable_modifyFeaturesByFlagVAList(first, callback, childrenFirst, mask, args);
  va_end(args);
  return hit;
}

// Uses the plain walk, so a marked parent is found before its marked children, and a null first
// gives null.
QV_EXPORT QVLIB_SYMBOLOGYFEATURE* featureTable_findFirstByFlag(QVLIB_SYMBOLOGYFEATURE* first, uint32_t mask) {
  return walk(first, [&](QVLIB_SYMBOLOGYFEATURE* r) { return (r->flags & mask) != 0; });
}

// --- identity and size -----------------------------------------------------------------------------

QV_EXPORT QVLIB_SYMBOLOGYFEATURE* featureTable_addListIds(QVLIB_SYMBOLOGYFEATURE* first) {
  // Pre-order guarantees that a parent within the walk has its new id before its children copy it.
  // A root with children B and C, followed by a second root, gets 0, 1, 2 and 3, and B and C get
  // parent id 0. Records without a parent keep their old parentId.
  int counter = -1;
  walk(first, [&](QVLIB_SYMBOLOGYFEATURE* r) {
    r->id = ++counter;
    if (r->parent) r->parentId = r->parent->id;
    return false;
  });
  return nullptr;
}

QV_EXPORT int featureTable_getListSize(QVLIB_SYMBOLOGYFEATURE* first) {
  if (!first) return -1;
  int count = 0;
  walk(first, [&](QVLIB_SYMBOLOGYFEATURE*) { return ++count, false; });
  // The starting record is not counted: a lone table root gives 0 and a root with two features 2.
  // A null list gives -1, which sets it apart from an empty table. With several roots in the
  // chain, the later ones are counted.
  return count - 1;
}

// A following sibling also counts as content, so a childless table root that has another table
// after it is not empty.
QV_EXPORT bool featureTable_isEmpty(const QVLIB_SYMBOLOGYFEATURE* record) {
  return !record || (!record->firstChild && !record->next);
}

// Compares addresses only and never reads through record, so it can test a pointer whose record
// may already be gone.
QV_EXPORT bool featureTable_containsFeature(QVLIB_SYMBOLOGYFEATURE* first, const QVLIB_SYMBOLOGYFEATURE* record) {
  return record && walk(first, [&](QVLIB_SYMBOLOGYFEATURE* r) { return r == record; });
}

QV_EXPORT int featureTable_debugFeatureList(QVLIB_SYMBOLOGYFEATURE*, int) { return 0; }

// --- table roots and the loaded tree ---------------------------------------------------------------

QV_EXPORT QVLIB_SYMBOLOGYFEATURE* featureTable_createList(WCharCP tableName) {
  return rt::guarded<QVLIB_SYMBOLOGYFEATURE*>(nullptr, [&]() -> QVLIB_SYMBOLOGYFEATURE* {
    // The root comes without children or siblings set here; linking it into a loaded chain is left
    // to the caller.
    QVLIB_SYMBOLOGYFEATURE* root = newRecord(FEATURE_FLAG_TableRoot);
    if (root && tableName) setName(root->options, narrow(tableName));
    return root;
  });
}

QV_EXPORT int featureTable_destroyList(QVLIB_SYMBOLOGYFEATURE** first) {
  if (!first) return kError;
  for (QVLIB_SYMBOLOGYFEATURE* r = *first; r;) {
    // next is read before the record is freed. Siblings ahead of *first are not reached, so the
    // caller should pass the head of the chain.
    QVLIB_SYMBOLOGYFEATURE* next = r->next;
    freeSubtree(r);
    r = next;
  }
  *first = nullptr;
  return 0;
}

QV_EXPORT void featureTable_destroyChain(QVLIB_SYMBOLOGYFEATURE** head, QVLIB_SYMBOLOGYFEATURE* record) {
  // The membership test comes first, so a record from another tree is left untouched rather than
  // freed.
  if (!head || !record || !featureTable_containsFeature(*head, record)) return;
  // The head has to move on before the record is detached and freed, as record->next is no longer
  // valid afterwards.
  if (*head == record) *head = record->next;
  feature_detachFeature(record);
  freeSubtree(record);
}

QV_EXPORT QVLIB_SYMBOLOGYFEATURE* featureTable_findByTableName(QVLIB_SYMBOLOGYFEATURE* record, WCharCP name, bool fromHere) {
  if (!record || !name) return nullptr;
  return rt::guarded<QVLIB_SYMBOLOGYFEATURE*>(nullptr, [&]() -> QVLIB_SYMBOLOGYFEATURE* {
    // With fromHere the search covers record and its later siblings only. Otherwise it climbs to
    // the table root and back to the first one, so a record anywhere in the tree will do as the
    // starting point.
    QVLIB_SYMBOLOGYFEATURE* start = fromHere ? record : feature_getFirstSibling(feature_getTopParent(record));
    for (QVLIB_SYMBOLOGYFEATURE* r = start; r; r = r->next)
      if (widen(r->options.name) == name) return r;
    return nullptr;
  });
}

QV_EXPORT QVLIB_SYMBOLOGYFEATURE* featureTable_getSuggestionTable(QVLIB_SYMBOLOGYFEATURE* tree) {
  return featureTable_findByTableName(tree, featureText::kSuggestionTable, false);
}

QV_EXPORT int featureList_deleteAndClearByFlag(QVLIB_SYMBOLOGYFEATURE* first, uint32_t mask) {
  if (!first) return 0;
  // The first top-level record without the mask survives the deletions; the clearing walk starts
  // there, since the records before it are gone.
  QVLIB_SYMBOLOGYFEATURE* anchor = first;
  while (anchor && (anchor->flags & mask)) anchor = anchor->next;
  // Children go before their parents because deleting a parent first would pull the subtree away
  // from under the walk.
  featureTable_modifyFeaturesByFlag(first, featureFunc_delete, nullptr, true, mask);
  // The records left may still carry the mask if a deletion did not take place, so the bit is
  // cleared from the anchor on. If each top-level record had the mask, there is no anchor and
  // nothing is cleared.
  if (anchor) featureTable_modifyFeatureList(anchor, featureFunc_clearFlag, FEATURE_ARG(mask));
  return 0;
}

// --- modified marks --------------------------------------------------------------------------------

QV_EXPORT bool featureTable_areAnyModified(QVLIB_LINKEDLISTNODE* list) {
  if (!list) return false;
  for (QVLIB_LINKEDLISTNODE* n = list->next; n; n = n->next)
    if (entryOf(n) && entryOf(n)->modifiedMark) return true;
  return false;
}

// Fails with kError when no entry was found, for a null list as well as for one with only its
// head.
QV_EXPORT int featureTable_setModifiedAllTables(QVLIB_LINKEDLISTNODE* list, bool value) {
  bool any = false;
  for (QVLIB_LINKEDLISTNODE* n = list ? list->next : nullptr; n; n = n->next)
    if (FeatureTableEntry* e = entryOf(n)) e->modifiedMark = value, any = true;
  return any ? 0 : kError;
}

QV_EXPORT bool featureTable_setModifiedByFeature(QVLIB_LINKEDLISTNODE* list, QVLIB_SYMBOLOGYFEATURE* record, bool value) {
  // A feature does not know its list entry; the link is the table root's name, compared exactly.
  // Entries that share this name are all marked.
  QVLIB_SYMBOLOGYFEATURE* root = feature_getTopParent(record);
  if (!list || !root) return false;
  for (QVLIB_LINKEDLISTNODE* n = list->next; n; n = n->next)
    if (FeatureTableEntry* e = entryOf(n); e && !std::strcmp(e->name, root->options.name)) e->modifiedMark = value;
  return false;
}

QV_EXPORT bool featureTable_setModifiedByTable(FeatureTableEntry* entry, bool value) {
  if (entry) entry->modifiedMark = value;
  return false;
}

// --- sorting, hiding, drop-downs -------------------------------------------------------------------

QV_EXPORT bool featureTable_compareForSort(const QVLIB_SYMBOLOGYFEATURE* q, const QVLIB_SYMBOLOGYFEATURE* p, int key) {
  if (!q || !p) return false;
  return rt::guarded<bool>(false, [&] { return comesAfter(q, p, key); });
}

}  // extern "C"

static bool comesAfter(const QVLIB_SYMBOLOGYFEATURE* q, const QVLIB_SYMBOLOGYFEATURE* p, int key) {
  // A separator never compares as later, on either side, so no record is moved across it and each
  // stretch between separators is sorted by itself.
  if (q->options.featureType == FEATURE_TYPE_Separator || p->options.featureType == FEATURE_TYPE_Separator)
    return false;
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  switch (key) {
    case FEATURE_SORT_Name:
      // Names that both start with a digit are ordered by their leading number, so "10 Wall" comes
      // after "9 Slab", though as text it would come before. "9A" and "9B" tie and keep their
      // order. Other pairs are compared as text without regard to case.
      if (digit(q->options.name[0]) && digit(p->options.name[0]))
        return std::strtol(q->options.name, nullptr, 10) > std::strtol(p->options.name, nullptr, 10);
      return rt_wcsicmp(widen(q->options.name).c_str(), widen(p->options.name).c_str()) > 0;
    case FEATURE_SORT_Type:
      return q->options.featureType > p->options.featureType;
    case FEATURE_SORT_Level: {
      const char* a = q->options.symbology.levelName;
      const char* b = p->options.symbology.levelName;
      // Level names need to be digits throughout to compare as numbers: "10" comes after "9", but
      // "10A" comes before "9" in the byte comparison below, which also heeds case.
      if (allDigits(a) && allDigits(b)) return std::strtoll(a, nullptr, 10) > std::strtoll(b, nullptr, 10);
      return std::strcmp(a, b) > 0;
    }
    case FEATURE_SORT_Description:
      return rt_wcsicmp(widen(q->options.description).c_str(), widen(p->options.description).c_str()) > 0;
    // An unknown key finds no pair out of order, so the sort leaves the chain as it was.
    default:
      return false;
  }
}

extern "C" {

QV_EXPORT int featureTable_sortListInGroups(QVLIB_SYMBOLOGYFEATURE* first, int key, bool all) {
  if (!first) return kError;
  // The notice goes out before the first link is changed.
  featureModel::structureChanging();
  return rt::guarded<int>(kError, [&] { return sortChain(first, key, all, true), 0; });
}

// Sorts this one chain only: selection is ignored and children keep their order inside their
// groups. first should be the first sibling, since records ahead of it are reached only if an
// exchange leads back to them.
QV_EXPORT int featureTable_sortSiblings(QVLIB_SYMBOLOGYFEATURE* first, int key) {
  if (!first) return kError;
  featureModel::structureChanging();
  return rt::guarded<int>(kError, [&] { return sortChain(first, key, true, false), 0; });
}

QV_EXPORT int featureTable_setHidden(QVLIB_SYMBOLOGYFEATURE* record, bool hide, int mode, bool withDescendants) {
  if (!record) return kError;
  // Showing ignores the mode and sets no bit. When hiding, a mode other than the two named ones
  // counts as hidden by the user.
  uint32_t set = !hide ? 0u
                 : mode == FEATURE_HIDE_Alternate ? uint32_t(FEATURE_FLAG_HiddenAlt)
                 : mode == FEATURE_HIDE_Hidden    ? FEATURE_FLAG_Hidden
                                                  : FEATURE_FLAG_HiddenByUser;
  auto apply = [set](QVLIB_SYMBOLOGYFEATURE* r) {
    // The old hiding bits are cleared before the new one is set, so a record hidden in one mode
    // and then in another carries just the later mark, and showing it once removes whichever was
    // there.
    r->flags = (r->flags & ~uint32_t(FEATURE_FLAG_AnyHidden)) | set;
    return false;
  };
  apply(record);
  // The walk starts at the first child rather than at the record, because walking from the record
  // would also change its later siblings.
  if (withDescendants && feature_isGroup(record) && record->firstChild) walk(record->firstChild, apply);
  return 0;
}

QV_EXPORT int featureTable_setDropdown(QVLIB_SYMBOLOGYFEATURE* record, bool on, bool withDescendants) {
  if (!record) return kError;
  auto apply = [on](QVLIB_SYMBOLOGYFEATURE* r) {
    r->flags = on ? r->flags | FEATURE_FLAG_Dropdown : r->flags & ~uint32_t(FEATURE_FLAG_Dropdown);
    return false;
  };
  apply(record);
  // As in featureTable_setHidden, the walk begins one level down so that the siblings of record
  // keep their state.
  if (withDescendants && feature_isGroup(record) && record->firstChild) walk(record->firstChild, apply);
  return 0;
}

// --- mapping checks --------------------------------------------------------------------------------

QV_EXPORT int featureTable_checkLevelMapping(QVLIB_SYMBOLOGYFEATURE* tree, bool show, bool offerToCreate) {
  if (!tree) return 0;
  return rt::guarded<int>(0, [&] {
    FEATURE_NAMELIST list{nullptr, 0};
    featureTable_modifyFeatureList(tree, featureFunc_checkLevelName, &list);
    // Taken before levels are created, so the result is the number found missing, even if the user
    // has them created a moment later.
    int n = list.count;
    if (n > 0 && show && interactive()) {
      std::u16string text = format(featureText::kLevelsMissing, n);
      if (offerToCreate) text += featureText::kLevelsCreate;
      text += featureText::kLevelsList;
      text += list.text ? list.text : u"";
      if (!offerToCreate) {
        errorMsg_logMessage(text.c_str(), DIALOGID_MsgBoxWarning, MessageBoxIconType_Warning, true);
      } else if (errorMsg_logMessage(text.c_str(), DIALOGID_MsgBoxOKCancel, MessageBoxIconType_Question, false) ==
                 ACTIONBUTTON_OK) {
        DgnModelRefP model = mdlModelRef_getActive();
        std::u16string names(list.text ? list.text : u"");
        size_t start = 0;
        // Cuts the newline-separated names apart. "A\nB" gives "A" from 0 to 1, then "B" from 2 to
        // the end; start becomes 4, past the size of 3, and the loop ends. Empty pieces, such as
        // one between two newlines, are skipped.
        while (start < names.size()) {
          size_t end = names.find(u'\n', start);
          if (end == std::u16string::npos) end = names.size();
          std::u16string name = names.substr(start, end - start);
          start = end + 1;
          if (name.empty()) continue;
          LevelId id = 0;
          int status = mdlLevel_create(model, name.c_str(), &id, -1);
          if (status != 0) {
            errorMsg_logMessage(format(featureText::kLevelCreateFailed, name.c_str(), status).c_str(),
                                DIALOGID_MsgBoxLarge, MessageBoxIconType_Critical, true);
            // One failure ends the run, so a common cause does not raise a message box per level.
            // Levels created before it remain.
            break;
          }
        }
      }
    }
    qvStringDynamic_free(&list.text);
    return n;
  });
}

QV_EXPORT int featureTable_checkLineStyleMapping(QVLIB_SYMBOLOGYFEATURE* tree, bool show) {
  return warnMissing(tree, featureFunc_checkUDLMapped, featureText::kLineStylesBrief, featureText::kLineStylesDetail,
                     u"", show);
}

QV_EXPORT int featureTable_checkFontMapping(QVLIB_SYMBOLOGYFEATURE* tree, bool show) {
  // The host keeps no active font name of its own yet, so the warning names none.
  return warnMissing(tree, featureFunc_checkFontMapped, featureText::kFontsBrief, featureText::kFontsDetail,
                     featureText::kFontsNoActive, show);
}

// The unnamed parameters have no effect. Counts from the single checks are dropped and the result
// is 0 even with missing names. Creation of levels is offered, but only with showLevelReport,
// since the prompt is part of the report.
QV_EXPORT int featureTable_checkFeatureTableMapping(QVLIB_SYMBOLOGYFEATURE* tree, bool checkLevels, bool, bool checkLineStyles,
                                          bool checkFonts, bool, bool, bool showWarnings, bool showLevelReport) {
  if (checkLevels) featureTable_checkLevelMapping(tree, showLevelReport, true);
  if (checkLineStyles) featureTable_checkLineStyleMapping(tree, showWarnings);
  if (checkFonts) featureTable_checkFontMapping(tree, showWarnings);
  return 0;
}

// --- backups ---------------------------------------------------------------------------------------

QV_EXPORT int featureTable_getDictionaryFolder(WCharP folder, size_t size, WCharCP disciplineName) {
  if (!folder || size == 0) return kError;
  return rt::guarded<int>(kError, [&] {
    char16_t found[1024] = {};
    std::u16string discipline = disciplineName && *disciplineName ? std::u16string(disciplineName)
                                                                  : widen(gSettings.login.Discipline);
    std::u16string f;
    // The service's folder wins; only if it reports a failure is the path put together. A
    // standards folder "C:\Std" and the discipline "Civil" then give "C:\Std\Civil", with a
    // separator added only where one is missing.
    if (featureServices_activeDisciplineDir(found, discipline.c_str()) == 0) {
      f = found;
    } else {
      f = gFeatureSettings.standardsFolder;
      if (!f.empty() && f.back() != u'\\' && f.back() != u'/') f += u'\\';
      f += discipline;
    }
    // A path longer than the buffer is cut to size - 1 characters, and the terminator is written
    // explicitly because a full-length copy would leave none.
    rt_wcsncpy(folder, f.c_str(), size - 1);
    folder[size - 1] = 0;
    return 0;
  });
}

QV_EXPORT int featureTable_backup(WCharCP tableName, bool removeSource, bool reportMissing) {
  if (!tableName || !*tableName) return kError;
  return rt::guarded<int>(kError, [&]() -> int {
    FEATURE_MODEL_SETTINGS const& s = gFeatureSettings;
    // The table name names one file: no separators, no parent references, no wildcards.
    std::u16string name(tableName);
    if (name.find_first_of(u"\\/:*?\"<>|") != std::u16string::npos || name == u"." || name == u"..")
      return kError;
    char16_t folder[1024] = {};
    featureTable_getDictionaryFolder(folder, 1024, nullptr);
    std::u16string dictFolder(folder);
    // The folder may come without a closing separator, and file names are appended to it directly
    // below.
    if (!dictFolder.empty() && dictFolder.back() != u'\\' && dictFolder.back() != u'/') dictFolder += u'\\';
    std::u16string backupFolder = dictFolder + featureText::kBackupFolder;
    // The second directory test accepts a failed mkdir if the folder is there after all, for
    // instance because another process created it in between.
    if (!qvFile_pathIsDirectory(backupFolder.c_str()) && qvFile_mkdir(backupFolder.c_str()) != 0 &&
        !qvFile_pathIsDirectory(backupFolder.c_str())) {
      errorMsg_logMessageV(DIALOGID_MsgBox, MessageBoxIconType_Warning, true, featureText::kDirCannotBeCreated,
                           featureText::kBackupWhat, backupFolder.c_str());
      return kError;
    }
    // Only dictionary files are copied. For other storage this ends as a success, after the backup
    // folder has been ensured.
    if (s.storageType != 1) return 0;

    std::u16string ext = std::u16string(u".") + featureText::kDictExtension;
    std::u16string backupName = name;
    // With a limit of 0 or less there is no numbering: the backup has the table's own name, so
    // each one goes to the same target.
    if (gSettings.config.iTableBackupMax > 0) {
      std::u16string pattern = backupFolder + u"\\" + name + u"_*";
      findfileinfo* files = nullptr;
      int k = 0;
      if (mdlFile_findFiles(&files, &k, pattern.c_str(), FINDFILE_FILES) != 0) k = 0;
      struct Numbered {
        std::u16string stem;
        long number;
        int64_t written;
      };
      std::vector<Numbered> found;
      for (int i = 0; i < k; ++i) {
        std::u16string f(files[i].name);
        // The extension is removed without regard to case, so that the digits before it end the
        // stem. A file with another extension keeps its full name as the stem.
        std::u16string stem = f.size() > ext.size() && !rt_wcsicmp(f.c_str() + f.size() - ext.size(), ext.c_str())
                                  ? f.substr(0, f.size() - ext.size())
                                  : f;
        // The number that ends the name.
        size_t d = stem.size();
        while (d > 0 && stem[d - 1] >= u'0' && stem[d - 1] <= u'9') --d;
        // "Walls_12" gives 12; a stem that does not end in digits counts as 0.
        long number = d < stem.size() ? std::strtol(narrow(stem.substr(d)).c_str(), nullptr, 10) : 0;
        int64_t written = 0;
        win_getFileTimes((backupFolder + u"\\" + f).c_str(), nullptr, nullptr, &written);
        found.push_back({stem, number, written});
      }
      if (files) dlmSystem_mdlFree(files);
      // found has k entries, so this branch also keeps the two below from taking found[0] of an
      // empty vector.
      if (k == 0) {
        backupName = name + u"_1";
      } else if (k > gSettings.config.iTableBackupMax) {
        // The oldest is overwritten; among equal times the lowest number.
        Numbered const* oldest = &found[0];
        for (auto const& f : found)
          if (f.written < oldest->written || (f.written == oldest->written && f.number < oldest->number)) oldest = &f;
        backupName = oldest->stem;
      } else {
        // The new number follows the highest one rather than the file count, so gaps left by
        // removed backups do not lead to a name still in use.
        Numbered const* highest = &found[0];
        for (auto const& f : found)
          if (f.number > highest->number) highest = &f;
        size_t d = highest->stem.size();
        while (d > 0 && highest->stem[d - 1] >= u'0' && highest->stem[d - 1] <= u'9') --d;
        // The digits are cut off and the next number is put in their place: "Walls_3" becomes
        // "Walls_4". Leading zeros are not kept, so "Walls_07" is followed by "Walls_8".
        backupName = highest->stem.substr(0, d) + format(u"%d", int(highest->number + 1));
      }
    }
    std::u16string source = dictFolder + name + ext;
    std::u16string target = backupFolder + u"\\" + backupName + ext;
    // A missing source fails in either case; reportMissing decides only whether the user is told.
    if (!qvFile_exists(source.c_str())) {
      if (reportMissing)
        errorMsg_logMessageV(DIALOGID_MsgBox, MessageBoxIconType_Warning, true, featureText::kCouldntFind,
                             featureText::kBackupOriginal, source.c_str());
      return kError;
    }
    // The target comes first in this call. A failure leaves here with the host's own status, so
    // the source is removed only after a successful copy.
    int status = mdlFile_copy(target.c_str(), source.c_str());
    if (status != 0) return status;
    if (removeSource) qvFile_remove(source.c_str(), 0, false, nullptr, nullptr);
    return 0;
  });
}

// --- checksum and info strings ---------------------------------------------------------------------

QV_EXPORT int featureTable_getChecksum(uint32_t digest[5], const FeatureTableEntry* entry) {
  if (!digest || !entry) return kError;
  // The order of the texts is part of the checksum: changing it, or adding a field, gives a
  // different value for an unchanged table. The caller supplies the starting digest, which
  // featureTableInfo_getStrings sets to zeros.
  const char* texts[] = {entry->created, entry->description, entry->modified, entry->name, entry->versionText};
  for (const char* t : texts) qvMath_calcSHA1(digest, t, std::strlen(t), false);
  uint8_t count[4];
  uint32_t n = uint32_t(entry->featureCount);
  // The count is laid out lowest byte first by shifting, independent of the machine's byte order:
  // 300 becomes 2C 01 00 00 in hex.
  for (int i = 0; i < 4; ++i) count[i] = uint8_t(n >> (8 * i));
  qvMath_calcSHA1(digest, count, 4, false);
  return 0;
}

QV_EXPORT int featureTableInfo_getStrings(WCharP* names, WCharP* versions, WCharP* modified, WCharP* checksums,
                                const FeatureTableEntry* entry) {
  if (!entry || (!names && !versions && !modified && !checksums)) return kError;
  return rt::guarded<int>(kError, [&] {
    int status = kError;
    // A list that was not asked for is skipped. The status is that of the last append made, and
    // the check at the top ensures that there is at least one.
    auto add = [&](WCharP* list, std::u16string const& text) {
      if (list) status = qvStringDynamic_listAppendExtV(list, u", ", nullptr, false, u"%s", text.c_str());
    };
    add(names, widen(entry->name));
    add(versions, widen(entry->versionText));
    add(modified, widen(entry->modified));
    if (checksums) {
      uint32_t digest[5] = {};
      featureTable_getChecksum(digest, entry);
      char16_t hex[41];
      for (int i = 0; i < 5; ++i)
        for (int b = 0; b < 4; ++b) {
          static const char16_t digits[] = u"0123456789abcdef";
          // Takes the highest byte of each word first, so the text reads like the number:
          // 0x0A1B2C3D becomes "0a1b2c3d". Five words of eight digits fill 40 places, and the 41st
          // holds the terminator.
          uint8_t byte = uint8_t(digest[i] >> (24 - 8 * b));
          hex[i * 8 + b * 2] = digits[byte >> 4];
          hex[i * 8 + b * 2 + 1] = digits[byte & 15];
        }
      hex[40] = u'\0';
      add(checksums, hex);
    }
    return status;
  });
}

QV_EXPORT int featureTableInfo_buildTableStringsFromList(QVLIB_LINKEDLISTNODE* list, WCharCP filter, WCharP* names,
                                               WCharP* versions, WCharP* modified, WCharP* checksums) {
  if (!list) return kError;
  return rt::guarded<int>(kError, [&] {
    std::vector<std::u16string> members;
    // A star selects the whole list only when it stands alone; inside a longer filter it is an
    // ordinary character.
    bool all = !filter || !*filter || !rt_wcscmp(filter, u"*");
    if (!all) {
      std::u16string f(filter);
      size_t start = 0;
      // Splits at commas and trims blanks and tabs: "Walls, Doors" gives "Walls" and "Doors".
      // Empty parts are dropped, so a filter of commas alone selects no table and the function
      // returns kError.
      while (start <= f.size()) {
        size_t end = f.find(u',', start);
        if (end == std::u16string::npos) end = f.size();
        std::u16string m = f.substr(start, end - start);
        size_t a = m.find_first_not_of(u" \t"), b = m.find_last_not_of(u" \t");
        if (a != std::u16string::npos) members.push_back(m.substr(a, b - a + 1));
        start = end + 1;
      }
    }
    bool taken = false;
    for (QVLIB_LINKEDLISTNODE* n = list->next; n; n = n->next) {
      FeatureTableEntry* e = entryOf(n);
      if (!e) continue;
      std::u16string name = widen(e->name);
      bool take = all;
      // A whole-name match without regard to case. A name listed twice still takes its table once,
      // as the loop only sets a mark.
      for (auto const& m : members) take = take || !rt_wcsicmp(m.c_str(), name.c_str());
      if (!take) continue;
      featureTableInfo_getStrings(names, versions, modified, checksums, e);
      // Success means that a table was selected; the status of the appends is not passed on.
      taken = true;
    }
    return taken ? 0 : kError;
  });
}

// The names are joined by a bare comma, unlike the comma and blank in featureTableInfo_getStrings.
// The text is not freed here but passes to the caller, and it is null when the list has no
// entries.
QV_EXPORT WCharP featureTableInfo_buildNamesFromList(QVLIB_LINKEDLISTNODE* list) {
  return rt::guarded<WCharP>(nullptr, [&] {
    WCharP text = nullptr;
    for (QVLIB_LINKEDLISTNODE* n = list ? list->next : nullptr; n; n = n->next)
      if (FeatureTableEntry* e = entryOf(n))
        qvStringDynamic_listAppendExtV(&text, u",", nullptr, false, u"%s", widen(e->name).c_str());
    return text;
  });
}

// --- feature chains --------------------------------------------------------------------------------

QV_EXPORT int feature_restartChain(QVLIB_SYMBOLOGYFEATURE* record, QVLIB_SYMBOLOGYFEATURE* tree, int id) {
  return restart(record, tree, id, false);
}

// The same path with the record's reset settings, which have their own switch, kind and command.
QV_EXPORT int feature_restartChainMonitor(QVLIB_SYMBOLOGYFEATURE* record, QVLIB_SYMBOLOGYFEATURE* tree, int id) {
  return restart(record, tree, id, true);
}

}  // extern "C"
