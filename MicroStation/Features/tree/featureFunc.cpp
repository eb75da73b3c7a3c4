// featureFunc: the walk callbacks: flags, matching, counting, numbering, copying, moving, pasting,
// deleting with its prompt, the level, font and line-style checks, features without elements,
// the merge comparison and the feature-chain bookkeeping of deletes and cut-and-paste.
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Features/tree/featureFunc.h"
#include "MicroStation/Features/tree/featureApply.h"
#include "MicroStation/Features/descriptions/featureKeyin.h"

#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "MicroStation/Features/tree/featureInternal.h"
#include "MicroStation/Features/tree/featurePrompt.h"
#include "MicroStation/Features/tree/featureServices.h"
#include "MicroStation/Features/tree/featureTableEntry.h"
#include "MicroStation/Features/tree/featureTexts.h"
#include "MicroStation/Features/symbology/qvSymbLineStyle.h"
#include "platform/rt_copy.h"
#include "qvString/qvStringArray.h"
#include "qvString/qvStringDynamic.h"
#include "host/dgn/mdlSelect.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dialog/MessageBox.h"
#include "host/font/DgnFontManager.h"
#include "host/system/SystemServices.h"
#include "platform/rt_format.h"
#include "platform/rt_guard.h"
#include "platform/rt_string.h"
#include "qvLevel/qvLevel.h"
#include "qvStatus/qvStatus.h"

using namespace featureModel;

namespace {

using qv::kError;

// A walk hands its callback one void pointer, and the flag callbacks carry their mask in the
// pointer itself, not in memory it points to. The cast keeps the low 32 bits, which is the width
// of the record flags.
uint32_t valueOf(void* argument) { return uint32_t(uintptr_t(argument)); }

// Sets or clears the masked bits and leaves the others alone. A null record is ignored, and the
// result is 0 either way, because a nonzero result from a callback ends the walk.
int setBits(QVLIB_SYMBOLOGYFEATURE* record, uint32_t mask, bool on) {
  if (record) record->flags = on ? record->flags | mask : record->flags & ~mask;
  return 0;
}


// Adds a name to a collected-name list unless it is there already (same: equal under the
// comparison given).
void collect(FEATURE_NAMELIST* list, std::u16string const& name, std::u16string const& line, bool ignoreCase) {
  // The list is one text with a newline after each entry, and a null text counts as empty. The
  // loop cuts it at the newlines and returns without adding when an entry equals the name.
  std::u16string text(list->text ? list->text : u"");
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(u'\n', start);
    if (end == std::u16string::npos) end = text.size();
    std::u16string entry = text.substr(start, end - start);
    // Callers may store a name in a decorated form, so the quotes are taken off before comparing.
    // With name DASH and line 'DASH' the stored entry compares as DASH. When the line is just the
    // name and a newline, quotes belong to the name and stay.
    if (line != name + u"\n" && entry.size() >= 2 && entry.front() == u'\'' && entry.back() == u'\'')
      entry = entry.substr(1, entry.size() - 2);
    if (ignoreCase ? !rt_wcsicmp(entry.c_str(), name.c_str()) : entry == name) return;
    start = end + 1;
  }
  // The text and the count change together, so the count equals the number of entries added
  // through here.
  qvStringDynamic_add(&list->text, line.c_str());
  ++list->count;
}

QVLIB_SYMBOLOGYFEATURE* loadedTree() { return featureModel_settings().loadedTree; }

// The chain setting that holds the chain name: 1 the first, 2 the second, 0 none.
int chainSlot(const QVLIB_SYMBOLOGYFEATURE* record) {
  // The post-place setting is tested first, so it wins when both settings hold a draft command.
  // The code that reads, clears or rewrites a chain name goes by this choice, so that it touches
  // the same field.
  auto const& o = record->options;
  if (o.switches.postPlaceOn && o.postPlaceKind == QVSYMB_CHAIN_DraftCommand) return 1;
  if (o.switches.onResetOn && o.onResetKind == QVSYMB_CHAIN_DraftCommand) return 2;
  return 0;
}

QVLIB_SYMBOLOGYFEATURE* findByFullName(QVLIB_SYMBOLOGYFEATURE* tree, std::u16string const& name) {
  // Two lookups that differ only in the third argument: true is tried first, false when that finds
  // nothing. The result is null only when both fail.
  QVLIB_SYMBOLOGYFEATURE* hit = feature_getByFullName(tree, name.c_str(), true, true);
  return hit ? hit : feature_getByFullName(tree, name.c_str(), false, true);
}

}  // namespace

extern "C" {

// --- flags -------------------------------------------------------------------------------------------

QV_EXPORT int featureFunc_setFlag(QVLIB_SYMBOLOGYFEATURE* record, void* mask) { return setBits(record, valueOf(mask), true); }
QV_EXPORT int featureFunc_clearFlag(QVLIB_SYMBOLOGYFEATURE* record, void* mask) { return setBits(record, valueOf(mask), false); }
// Flips each masked bit by itself, so bits in mixed states swap and do not become equal: flags 0x5
// with mask 0x6 give 0x3.
QV_EXPORT int featureFunc_toggleFlag(QVLIB_SYMBOLOGYFEATURE* record, void* mask) {
  if (record) record->flags ^= valueOf(mask);
  return 0;
}
// One common bit is enough for a match; the mask need not be fully set. The 1 also ends a walk, so
// walking with this callback tells whether some record carries the flag.
QV_EXPORT int featureFunc_checkFlag(QVLIB_SYMBOLOGYFEATURE* record, void* mask) {
  return record && (record->flags & valueOf(mask)) ? 1 : 0;
}
// This setter and the five after it take the argument as a plain yes or no: a non-null pointer
// sets the flag and null clears it. Passing the address of a variable that holds 0 would therefore
// set it.
QV_EXPORT int featureFunc_setFolderOpen(QVLIB_SYMBOLOGYFEATURE* r, void* on) { return setBits(r, FEATURE_FLAG_Open, on); }
QV_EXPORT int featureFunc_setFlagged(QVLIB_SYMBOLOGYFEATURE* r, void* on) { return setBits(r, FEATURE_FLAG_Flagged, on); }
QV_EXPORT int featureFunc_setSelected(QVLIB_SYMBOLOGYFEATURE* r, void* on) { return setBits(r, FEATURE_FLAG_Selected, on); }
// Writes the Moved flag, the same one that featureFunc_moveFeature sets after a successful move.
QV_EXPORT int featureFunc_setSpecialOps(QVLIB_SYMBOLOGYFEATURE* r, void* on) { return setBits(r, FEATURE_FLAG_Moved, on); }
QV_EXPORT int featureFunc_setTemporary(QVLIB_SYMBOLOGYFEATURE* r, void* on) { return setBits(r, FEATURE_FLAG_Temporary, on); }
QV_EXPORT int featureFunc_setNotFound(QVLIB_SYMBOLOGYFEATURE* r, void* on) { return setBits(r, FEATURE_FLAG_NotFound, on); }
// The record itself gets the flag whether or not it is a group; among its ancestors only groups
// do. The chain is followed through the parent links up to the top.
QV_EXPORT int featureFunc_setAllParentFoldersOpen(QVLIB_SYMBOLOGYFEATURE* record, void* on) {
  if (!record) return 0;
  setBits(record, FEATURE_FLAG_Open, on);
  for (auto* r = record->parent; r; r = r->parent)
    if (feature_isGroup(r)) setBits(r, FEATURE_FLAG_Open, on);
  return 0;
}

// --- matching and counting -------------------------------------------------------------------------

QV_EXPORT int featureFunc_matchFeature(QVLIB_SYMBOLOGYFEATURE* record, void* other) { return record && record == other; }

// The argument is the address of an int, unlike the flag callbacks, which carry the number in the
// pointer. A null address matches nothing.
QV_EXPORT int featureFunc_matchFeatureId(QVLIB_SYMBOLOGYFEATURE* record, void* id) {
  return record && id && record->id == *static_cast<int*>(id);
}

// The variable arguments must come in this order: name, include, escape. The two switches are read
// as int because a bool is promoted when passed this way. Returns 1 on a match, which ends the
// walk at that record.
QV_EXPORT int featureFunc_matchFullName(QVLIB_SYMBOLOGYFEATURE* record, va_list args) {
  WCharCP name = va_arg(args, WCharCP);
  bool include = va_arg(args, int) != 0;
  bool escape = va_arg(args, int) != 0;
  if (!record || !name) return 1;  // a null name stops at once
  return rt::guarded<int>(0, [&] {
    // The last component is compared first because it needs only the record's own name; the full
    // name is built just for records that pass. This first test is exact while the final one
    // ignores case, so for the name Road.Kerb a record ROAD.Kerb matches and Road.KERB does not.
    std::u16string last;
    split(name, escape, &last, nullptr);
    if (std::strlen(record->options.name) != last.size() || widen(record->options.name) != last) return 0;
    return rt_wcsicmp(fullName(record, include, escape).c_str(), name) == 0 ? 1 : 0;
  });
}

// Takes the arguments of featureFunc_matchFullName followed by the symbology and the range switch.
// The name is compared first, ignoring case throughout, and only a record with the right name goes
// on to the symbology match against the active model.
QV_EXPORT int featureFunc_matchFullNameAndSymbology(QVLIB_SYMBOLOGYFEATURE* record, va_list args) {
  WCharCP name = va_arg(args, WCharCP);
  bool include = va_arg(args, int) != 0;
  bool escape = va_arg(args, int) != 0;
  const QVLIB_ELEMENTSYMBOLOGY* symbology = va_arg(args, const QVLIB_ELEMENTSYMBOLOGY*);
  bool useRanges = va_arg(args, int) != 0;
  if (!record || !name) return 1;
  return rt::guarded<int>(0, [&] {
    if (rt_wcsicmp(fullName(record, include, escape).c_str(), name) != 0) return 0;
    return feature_matchBySymbology(record, symbology, useRanges, false, 1.0, 0.0, 0.0, false, nullptr, nullptr, nullptr,
                                    mdlModelRef_getActive())
               ? 1
               : 0;
  });
}

// The record is not looked at, so separators and groups count too, unlike in
// featureFunc_countFlagged.
QV_EXPORT int featureFunc_countId(QVLIB_SYMBOLOGYFEATURE*, void* counter) {
  if (counter) ++*static_cast<int*>(counter);
  return 0;
}

// Numbers records in the order of the walk; a counter that starts at 0 gives the first record id 1
// and ends as the last id given. The parent id is read from the parent record, so parents must be
// visited before their children or the children get a stale number.
QV_EXPORT int featureFunc_addId(QVLIB_SYMBOLOGYFEATURE* record, void* counter) {
  if (!record || !counter) return 0;
  int& c = *static_cast<int*>(counter);
  record->id = ++c;
  if (record->parent) record->parentId = record->parent->id;
  return 0;
}

// The arguments are the flagged counter, the total counter and the mask. Separators enter neither
// counter, so the two can be compared to tell whether everything countable is flagged. One common
// bit with the mask counts as flagged.
QV_EXPORT int featureFunc_countFlagged(QVLIB_SYMBOLOGYFEATURE* record, va_list args) {
  int* flagged = va_arg(args, int*);
  int* total = va_arg(args, int*);
  uint32_t mask = va_arg(args, unsigned);
  if (!record || !flagged || !total || record->options.featureType == FEATURE_TYPE_Separator) return 0;
  ++*total;
  if (record->flags & mask) ++*flagged;
  return 0;
}

// Hidden means four things at once: the user flag is set, privileges are given, their bit 0x2 is
// clear, and hidden features are not being shown. Null privileges therefore give false.
QV_EXPORT bool featureFunc_isFeatureHiddenByUser(const QVLIB_SYMBOLOGYFEATURE* record, const uint32_t* privileges,
                                       bool showHidden) {
  return record && (record->flags & FEATURE_FLAG_HiddenByUser) && privileges && !(*privileges & 0x2) && !showHidden;
}

// Adapts a callback with one argument to a walk that passes a bundle of callback and argument. The
// callback's own result is handed back, so it can still end the walk; a missing bundle or callback
// gives the error result.
QV_EXPORT int featureFunc_modifyProcessOneArg(QVLIB_SYMBOLOGYFEATURE* record, void* oneArg) {
  auto* one = static_cast<FEATURE_ONEARG*>(oneArg);
  if (!record || !one || !one->callback) return kError;
  return one->callback(record, one->argument);
}

QV_EXPORT int featureFunc_debugFeature(QVLIB_SYMBOLOGYFEATURE*, void*) { return 0; }

// --- structure ---------------------------------------------------------------------------------------

QV_EXPORT int featureFunc_copyFeature(QVLIB_SYMBOLOGYFEATURE* record, void* destinationTree) {
  // The copy takes over the source's id and parent id after it is added. Children copied later
  // name their parent by the source id, so that number must already stand in the destination,
  // which means parents have to be copied first.
  auto* tree = static_cast<QVLIB_SYMBOLOGYFEATURE*>(destinationTree);
  if (!record || !tree) return kError;
  int parentId = record->parent ? record->parentId : 0;
  QVLIB_SYMBOLOGYFEATURE* copy = feature_addNew(tree, &record->options, parentId, record->flags);
  if (!copy) return kError;
  copy->id = record->id;
  copy->parentId = record->parentId;
  return 0;
}

// Takes the destination tree, an optional relative and a placement mode. With a relative the copy
// is placed by it and the mode; without one it goes by the parent id, and the mode is unused.
// Where featureFunc_copyFeature carries over the source ids, this hands the destination to
// featureTable_addListIds after each copy.
QV_EXPORT int featureFunc_copyFeatureBetweenTables(QVLIB_SYMBOLOGYFEATURE* record, va_list args) {
  auto* tree = va_arg(args, QVLIB_SYMBOLOGYFEATURE*);
  auto* relative = va_arg(args, QVLIB_SYMBOLOGYFEATURE*);
  int mode = va_arg(args, int);
  if (!record || !tree) return kError;
  QVLIB_SYMBOLOGYFEATURE* copy =
      relative ? feature_addNewExt(tree, &record->options, relative, mode, record->flags)
               : feature_addNew(tree, &record->options, record->parent ? record->parentId : 0, record->flags);
  if (!copy) return kError;
  featureTable_addListIds(tree);
  return 0;
}

// Lays a template over the record: the key-in scripts are joined, the element types, ranges and
// basic symbology are copied, then the joined script is parsed and written again. A null argument
// or incompatible feature types leave the record untouched, and the result is still 0 so that a
// walk goes on.
QV_EXPORT int featureFunc_copyFeatureOptions(QVLIB_SYMBOLOGYFEATURE* record, void* templateOptions) {
  auto* t = static_cast<const QVLIB_SYMBOLOGYDIALOG*>(templateOptions);
  if (!record || !t) return 0;
  QVLIB_SYMBOLOGYDIALOG& o = record->options;
  if (!feature_typesAreCompatible(o.featureType, t->featureType, gSettings.config.bCheckShapesaslinear)) return 0;
  // The template's key-in text after the record's own, as much as fits.
  size_t have = std::strlen(o.keyinScript);
  // The 2 stands for the semicolon and newline put between the scripts. If they would fill the
  // buffer, nothing is appended and the record keeps its own script.
  if (t->keyinScript[0] && have + 2 < sizeof o.keyinScript) {
    std::string joined = std::string(o.keyinScript) + ";\n" + t->keyinScript;
    rt::setText(o.keyinScript, joined.c_str());
  }
  // The element type table is replaced as a whole, not merged with the record's.
  std::memcpy(o.switches.allowedElementTypes, t->switches.allowedElementTypes, 111 * sizeof(int32_t));
  // The template's range texts and range settings.
  std::memcpy(o.levelRange, t->levelRange, offsetof(QVLIB_SYMBOLOGYDIALOG, cellPlacement) -
                                               offsetof(QVLIB_SYMBOLOGYDIALOG, levelRange));
  // The switches are copied one by one because the same structure holds settings that this step
  // must leave alone, such as the font and chain switches. The range switches have to travel with
  // the range texts copied above, or a text would be paired with the record's old on or off state.
  auto const& ts = t->switches;
  auto& s = o.switches;
  s.levelRangeOn = ts.levelRangeOn, s.colourRangeOn = ts.colourRangeOn, s.weightRangeOn = ts.weightRangeOn;
  s.styleRangeOn = ts.styleRangeOn, s.textWidthRangeOn = ts.textWidthRangeOn;
  s.textHeightRangeOn = ts.textHeightRangeOn, s.textStyleRangeOn = ts.textStyleRangeOn;
  s.fontRangeOn = ts.fontRangeOn, s.dimStyleRangeOn = ts.dimStyleRangeOn;
  s.scaleXRangeOn = ts.scaleXRangeOn, s.scaleYRangeOn = ts.scaleYRangeOn, s.scaleZRangeOn = ts.scaleZRangeOn;
  s.draftByRangesOn = ts.draftByRangesOn;
  s.colourOn = ts.colourOn, s.weightOn = ts.weightOn, s.styleOn = ts.styleOn, s.levelOn = ts.levelOn;
  std::memcpy(o.symbology.levelName, t->symbology.levelName, sizeof o.symbology.levelName);
  o.symbology.colour = t->symbology.colour;
  std::memcpy(o.symbology.rgb, t->symbology.rgb, sizeof o.symbology.rgb);
  o.symbology.weight = t->symbology.weight;
  std::memcpy(o.symbology.lineStyle, t->symbology.lineStyle, sizeof o.symbology.lineStyle);
  // The combined script read back: the template's key-ins come later and override the record's
  // own; then the script is written again from the options.
  return rt::guarded<int>(0, [&] {
    // The script is widened into a string of its own, so the parser can write to the options,
    // which contain the script buffer, without changing its input. This must come after the direct
    // copies, since what the script says is to have the last word.
    featureKeyin_getDialogFromKeyin(&o, widen(o.keyinScript).c_str(), gSettings.config.bCheckShapesaslinear != 0,
                                    false, false, nullptr, nullptr);
    featureKeyin_getKeyinFromDialog(&o, o.keyinScript);
    return 0;
  });
}

// Deletes the record with its subtree, calling itself for the children. On success the record is
// freed, so the caller must fetch any link it still needs beforehand. A refused prompt gives the
// error result, which passes up through the enclosing groups and keeps them.
QV_EXPORT int featureFunc_delete(QVLIB_SYMBOLOGYFEATURE* record, void*) {
  if (!record) return kError;
  return rt::guarded<int>(kError, [&] {
    if (feature_isGroup(record) && record->firstChild) {
      // Only a group with children asks, and a nested one asks again for itself while the prompt
      // setting is 1. Ticking the toggle stores 0, which silences the groups still to come; it
      // counts only when the box was confirmed.
      if (feature_promptMultiDeleteFlag(0, false) == 1) {
        std::u16string text = format(featureText::kDeleteGroup, widen(record->options.name).c_str());
        int toggle = 0;
        int answer = featurePrompt_okCancelToggle(FEATUREPROMPT_BOX_DeleteGroup, featureText::kDeleteTitle,
                                                  text.c_str(), featureText::kDoNotShowAgain, &toggle);
        if (answer != ACTIONBUTTON_OK) return kError;
        if (toggle) feature_promptMultiDeleteFlag(0, true);
      }
      // The next link is read first because the recursive call frees the child. If a nested group
      // is refused, siblings deleted before it stay deleted and the loop ends there.
      for (QVLIB_SYMBOLOGYFEATURE* child = record->firstChild; child;) {
        QVLIB_SYMBOLOGYFEATURE* next = child->next;
        if (featureFunc_delete(child, nullptr) != 0) return kError;
        child = next;
      }
    }
    // The links of parent and siblings must be taken off the record before it is freed, or they
    // would point to released memory.
    feature_detachFeature(record);
    freeSubtree(record);
    return 0;
  });
}

// The direction is the address of an int. Each case picks a sibling as target and the side to land
// on; a null target means there is nowhere to go. Records without a parent are not moved. The
// result is 0 even when the move fails, so a walk carries on with the rest.
QV_EXPORT int featureFunc_moveFeature(QVLIB_SYMBOLOGYFEATURE* record, void* direction) {
  if (!record || !direction || !record->parent) return 0;
  QVLIB_SYMBOLOGYFEATURE* target = nullptr;
  int flags = 0;
  switch (*static_cast<int*>(direction)) {
    case FEATURE_MOVE_Top:
      target = record->parent->firstChild, flags = FEATURE_PASTE_Before | FEATURE_PASTE_Beside;
      break;
    case FEATURE_MOVE_Up:
      target = record->prev, flags = FEATURE_PASTE_Before | FEATURE_PASTE_Beside;
      break;
    case FEATURE_MOVE_Down:
      // Selected siblings are stepped over so that a selected block moves past what follows it
      // instead of trading places within itself. In A, B, C with A and B selected, the target for
      // A is C.
      target = record->next;
      while (target && (target->flags & FEATURE_FLAG_Selected)) target = target->next;
      flags = FEATURE_PASTE_Beside;
      break;
    case FEATURE_MOVE_Bottom:
      // Without a next sibling the record is already last, and the target stays null.
      if (record->next) target = feature_getLastSibling(record), flags = FEATURE_PASTE_Beside;
      break;
    default:
      break;
  }
  // The second test covers moving the first child to the top, where the target found is the record
  // itself.
  if (!target || target == record) return 0;
  // With no loaded tree, the head of the topmost level above the record serves as the tree.
  QVLIB_SYMBOLOGYFEATURE* tree = loadedTree() ? loadedTree() : feature_getFirstSibling(feature_getTopParent(record));
  if (feature_moveFeature(tree, record, target, flags) == 0) {
    // Changed only after a successful move. With Selected cleared, the record no longer counts as
    // part of the block that the downward case steps over.
    record->flags &= ~uint32_t(FEATURE_FLAG_Selected);
    record->flags |= FEATURE_FLAG_Moved;
  }
  return 0;
}

// The argument is the address of the target pointer, not the target, because a paste may move it
// on for the next record. The record is copied, not relinked; in cut mode the source's table is
// only marked as modified here.
QV_EXPORT int featureFunc_pasteFeature(QVLIB_SYMBOLOGYFEATURE* record, void* targetAddress) {
  auto** target = static_cast<QVLIB_SYMBOLOGYFEATURE**>(targetAddress);
  if (!record || !target || !*target) return kError;
  return rt::guarded<int>(kError, [&] {
    QVLIB_SYMBOLOGYFEATURE* t = *target;
    if (feature_isGroup(t)) t->flags |= FEATURE_FLAG_Open;
    FEATURE_MODEL_SETTINGS& s = featureModel_settings();
    if (featureServices_clipboardMode() == FTE_CLIPBOARD_Cut) featureTable_setModifiedByFeature(s.loadedTables, record, true);
    // The copy takes the whole subtree along. Clearing the flag on the children keeps a walk over
    // flagged records from pasting them a second time on their own.
    if (feature_isGroup(record) && record->firstChild)
      featureTable_modifyFeatureList(record->firstChild, featureFunc_clearFlag, FEATURE_ARG(FEATURE_FLAG_Flagged));
    // Copy the record alone (its links cleared) with its subtree.
    QVLIB_SYMBOLOGYFEATURE lone = *record;
    // The first-child link is left in place, so the subtree is copied, while the cleared sibling
    // links keep the record's neighbours out of the chain.
    lone.next = lone.prev = lone.parent = nullptr;
    QVLIB_SYMBOLOGYFEATURE* root = feature_copyChain(&lone);
    if (!root) return kError;
    // The copied chain hangs below a root of its own. The flag is cleared in the copies too, so
    // they do not look like records still to be pasted.
    QVLIB_SYMBOLOGYFEATURE* copy = root->firstChild;
    featureTable_modifyFeatureList(copy, featureFunc_clearFlag, FEATURE_ARG(FEATURE_FLAG_Flagged));
    // Cutting the copies off the root matters for the cleanup below: destroying the root would
    // otherwise free what was just pasted. Their parent links are cleared for the same reason, as
    // the root goes away.
    root->firstChild = nullptr;
    for (auto* r = copy; r; r = r->next) r->parent = nullptr;
    QVLIB_SYMBOLOGYFEATURE* tree = s.loadedTree ? s.loadedTree : feature_getFirstSibling(feature_getTopParent(t));
    int status;
    // A target with children stays the target for the records that follow; the flag passed depends
    // on whether it has one child or several. A target without children gets the copy after it and
    // then hands its role to the copy. Pasting plain records A and B on T gives T, A, B; with the
    // target left at T, B would land before A.
    if (t->firstChild) {
      status = feature_pasteChainByFeature(tree, copy, t, t->firstChild->next ? FEATURE_PASTE_After
                                                                               : FEATURE_PASTE_FirstChild,
                                           false);
    } else {
      status = feature_pasteChainByFeature(tree, copy, t, FEATURE_PASTE_After, false);
      *target = copy;  // the next flagged record follows this one
    }
    featureTable_destroyList(&root);
    featureTable_addListIds(feature_getFirstSibling(tree));
    return status;
  });
}

QV_EXPORT int featureFunc_setModifiedTable(QVLIB_SYMBOLOGYFEATURE* record, va_list args) {
  auto* list = va_arg(args, QVLIB_LINKEDLISTNODE*);
  int value = va_arg(args, int);
  if (!record || !list) return kError;
  featureTable_setModifiedByFeature(list, record, value != 0);
  return 0;
}

// Adds each found element (its top-level position) to the selection set.
static int selectFoundElement(QVLIB_SYMBOLOGYFEATURE*, MSElementDescrP element, uint64_t, DgnModelRefP model, int,
                              va_list) {
  if (element) mdlSelect_addElement(element->h.filePos, model, false);
  return 0;
}

// Groups are passed over, since the search runs on single features. The arguments are read in a
// fixed order. Of a, b and c only whether they are null matters, and a null scale means 1.0.
// Without a search service nothing is selected and the result is 0.
QV_EXPORT int featureFunc_addFeatureToSelectionSet(QVLIB_SYMBOLOGYFEATURE* record, va_list args) {
  if (!record) return kError;
  if (feature_isGroup(record)) return 0;
  DgnModelRefP model = va_arg(args, DgnModelRefP);
  double* scale = va_arg(args, double*);
  void* a = va_arg(args, void*);
  void* b = va_arg(args, void*);
  void* c = va_arg(args, void*);
  int byte1 = va_arg(args, int);
  int i1 = va_arg(args, int);
  int i2 = va_arg(args, int);
  void* value = va_arg(args, void*);
  // This value lies behind i2 and value in the argument list, so those two have to be read
  // although they are not used.
  int byte2 = va_arg(args, int);
  void* last = va_arg(args, void*);
  (void)i2, (void)value, (void)last;
  auto const* search = featureServices_search();
  if (!search->processMatchingFeatures) return 0;
  return search->processMatchingFeatures(record, model, scale ? *scale : 1.0, a != nullptr, b != nullptr,
                                         c != nullptr, byte1 != 0, i1 != 0, byte2 != 0, 0, selectFoundElement,
                                         nullptr, false);
}

// --- checks ------------------------------------------------------------------------------------------

QV_EXPORT int featureFunc_checkLevelName(QVLIB_SYMBOLOGYFEATURE* record, void* listArg) {
  // Collects the level names that the active model cannot resolve. Records whose level switch is
  // off or whose name is empty have nothing to check. Names that differ only in case are listed
  // once.
  auto* list = static_cast<FEATURE_NAMELIST*>(listArg);
  if (!record || !list || !record->options.switches.levelOn || !record->options.symbology.levelName[0]) return 0;
  return rt::guarded<int>(0, [&] {
    std::u16string name = widen(record->options.symbology.levelName);
    LevelId id = 0;
    if (qvLevel_getIdFromName(&id, name.c_str(), mdlModelRef_getActive(), true, false) != 0)
      collect(list, name, name + u"\n", true);
    return 0;
  });
}

// Only text and dimension features with an active, non-empty font name are checked. A font counts
// as missing when it has no entry or when its entry is not present. Unlike level and style names,
// font names that differ in case are listed separately.
QV_EXPORT int featureFunc_checkFontMapped(QVLIB_SYMBOLOGYFEATURE* record, void* listArg) {
  auto* list = static_cast<FEATURE_NAMELIST*>(listArg);
  if (!record || !list) return 0;
  int type = record->options.featureType;
  if ((type != FEATURE_TYPE_Text && type != FEATURE_TYPE_Dimension) || !record->options.switches.fontOn ||
      !record->options.symbology.fontName[0])
    return 0;
  return rt::guarded<int>(0, [&] {
    std::u16string name = widen(record->options.symbology.fontName);
    DgnFontEntry const* font = DgnFontManager::FindFontByName(mdlModelRef_getActive(), name.c_str());
    if (!font || !DgnFontManager::IsPresent(*font)) collect(list, name, name + u"\n", false);
    return 0;
  });
}

QV_EXPORT int featureFunc_checkUDLMapped(QVLIB_SYMBOLOGYFEATURE* record, void* listArg) {
  auto* list = static_cast<FEATURE_NAMELIST*>(listArg);
  if (!record || !list || !record->options.switches.styleOn) return 0;
  const char* style = record->options.symbology.lineStyle;
  // A style that begins with a digit is not looked up, nor are ByLevel and ByCell in any case. So
  // 3 is skipped and Dashed is checked.
  if (!style[0] || (style[0] >= '0' && style[0] <= '9') || !rt_stricmp(style, "ByLevel") ||
      !rt_stricmp(style, "ByCell"))
    return 0;
  return rt::guarded<int>(0, [&] {
    std::u16string name = widen(style);
    // The entry is stored in quotes; collect takes them off again when it looks for duplicates.
    if (!qvSymb_isLineStyleDefined(name.c_str(), mdlModelRef_getActive()))
      collect(list, name, u"'" + name + u"'\n", true);
    return 0;
  });
}

// Marks features for which the active model has no element. The flag is only ever set here, so a
// repeated check needs it cleared first, for example with featureFunc_setNotFound. Without a
// search function every feature that gets this far is marked.
QV_EXPORT int featureFunc_checkNotFound(QVLIB_SYMBOLOGYFEATURE* record, void*) {
  if (!record) return kError;
  // Tested before each record's search so that the user can break off a long walk; the error
  // result ends it.
  if (mdlSystem_extendedAbortRequested() != 0) return kError;
  if (feature_isGroup(record)) return 0;
  DgnModelRefP model = mdlModelRef_getActive();
  auto const* search = featureServices_search();
  if (!search->anyByFeature || !search->anyByFeature(record, model))
    record->flags |= FEATURE_FLAG_NotFound;
  return 0;
}

// The outer half of a pairwise comparison: for this record the whole loaded tree is walked with
// featureFunc_mergeComparison. A nonzero result from that inner walk is turned into 1 and ends the
// outer one as well, so Cancel in one question stops everything.
QV_EXPORT int featureFunc_compareSymbology(QVLIB_SYMBOLOGYFEATURE* record, void*) {
  if (!record || feature_isGroup(record) || record->options.featureType == FEATURE_TYPE_Separator) return 0;
  return featureTable_modifyFeatureList(loadedTree(), featureFunc_mergeComparison, record) ? 1 : 0;
}

// Decides whether tree record s duplicates r and flags s if so. Same name and symbology flag it
// without asking. If only one of the two agrees, the user is asked, unless a type is unknown: then
// the same name flags s silently and the same symbology alone does nothing.
QV_EXPORT int featureFunc_mergeComparison(QVLIB_SYMBOLOGYFEATURE* s, void* other) {
  auto* r = static_cast<QVLIB_SYMBOLOGYFEATURE*>(other);
  if (!s || !r) return kError;
  // Equal ids mean the record met itself. A pair with a flagged member is already settled, so when
  // s was flagged against r, the later turn of s as r does nothing, and one of the two stays
  // unflagged.
  if (feature_isGroup(s) || s->id == r->id || ((s->flags | r->flags) & FEATURE_FLAG_Flagged)) return 0;
  return rt::guarded<int>(kError, [&] {
    std::u16string sName = fullName(s, true, true), rName = fullName(r, true, true);
    bool sameName = !rt_wcsicmp(sName.c_str(), rName.c_str());
    bool unknown = s->options.featureType == FEATURE_TYPE_Unknown || r->options.featureType == FEATURE_TYPE_Unknown;
    std::u16string question;
    // The symbology of s is held against record r with ranges in use, so the outcome can depend on
    // which of the two is r.
    if (feature_matchBySymbology(r, &s->options.symbology, true, false, 1.0, 0.0, 0.0, false, nullptr, nullptr, nullptr,
                                 mdlModelRef_getActive())) {
      if (sameName) return s->flags |= FEATURE_FLAG_Flagged, 0;
      if (unknown) return 0;
      question = format(featureText::kMergeSameSymbology, sName.c_str(), rName.c_str(), sName.c_str());
    } else {
      if (!sameName) return 0;
      if (unknown) return s->flags |= FEATURE_FLAG_Flagged, 0;
      question = format(featureText::kMergeSameName, sName.c_str());
    }
    int answer = mdlDialog_openMessageBox(DIALOGID_MsgBoxYesNoCancel, question.c_str(), MessageBoxIconType_Question);
    if (answer == ACTIONBUTTON_YES) return s->flags |= FEATURE_FLAG_Flagged, 0;
    // No leaves s unflagged and goes on to the next record; Cancel, or closing the box some other
    // way, gives 1 and ends the walk.
    return answer == ACTIONBUTTON_NO ? 0 : 1;
  });
}

// --- chain bookkeeping -------------------------------------------------------------------------------

QV_EXPORT const char* featureFunc_getChainName(const QVLIB_SYMBOLOGYFEATURE* record) {
  // Returns a pointer into the record's own options, so it must not be freed, and the text changes
  // when the chain is edited. Null means that no chain setting is active; an active one can still
  // hold an empty text, so callers test for both.
  if (!record) return nullptr;
  switch (chainSlot(record)) {
    case 1: return record->options.postPlaceCommand;
    case 2: return record->options.onResetCommand;
    default: return nullptr;
  }
}

QV_EXPORT int featureFunc_checkChainedDelete(QVLIB_SYMBOLOGYFEATURE* record, va_list args) {
  // Read only to step past it to the arguments that follow.
  va_arg(args, QVLIB_SYMBOLOGYFEATURE*);  // the tree
  int* forAll = va_arg(args, int*);
  int* answer = va_arg(args, int*);
  int* kept = va_arg(args, int*);
  int* removed = va_arg(args, int*);
  WCharP** callers = va_arg(args, WCharP**);
  int* callerCount = va_arg(args, int*);
  WCharCP deleted = va_arg(args, WCharCP);
  if (!record || !forAll || !answer || !kept || !removed || !callers || !callerCount || !deleted) return kError;
  const char* chain = featureFunc_getChainName(record);
  if (!chain || !chain[0]) return 0;
  return rt::guarded<int>(kError, [&] {
    // The chain text must equal the deleted name exactly, case included.
    if (widen(chain) != deleted) return 0;
    std::u16string caller = fullName(record, true, true);
    // The caller is listed before the question is put, so the list holds every feature found to
    // chain to the deleted one, whatever is then answered.
    qvStringArray_addString(caller.c_str(), callers, callerCount);
    // The answer and the for-all mark belong to the caller and last across the walk. Once the mark
    // is set, later records reuse the stored answer without a box; until then the previous answer
    // is offered as the preset choice.
    if (!*forAll) {
      std::u16string text = format(featureText::kChainDelete, deleted, caller.c_str());
      WCharCP choices[] = {featureText::kChainDeleteKeep, featureText::kChainDeleteRemove,
                           featureText::kChainDeleteAbort};
      int choice = *answer;
      int toggle = 0;
      int button = featurePrompt_radio(FEATUREPROMPT_BOX_ChainDelete, featureText::kChainDeleteTitle, text.c_str(),
                                       choices, 3, featureText::kChainDeleteForAll, &choice, &toggle);
      // Cancelling the box keeps the feature.
      *answer = button == ACTIONBUTTON_OK ? choice : FEATURE_CHAINDELETE_Keep;
      if (button == ACTIONBUTTON_OK && toggle) *forAll = 1;
    }
    switch (*answer) {
      // The command text and its switch are cleared together, in the setting that chainSlot
      // picked. If both settings held a draft command, only the first is cleared and the second
      // becomes the record's chain.
      case FEATURE_CHAINDELETE_Remove: {
        auto& o = record->options;
        if (chainSlot(record) == 1) o.postPlaceCommand[0] = '\0', o.switches.postPlaceOn = 0;
        else o.onResetCommand[0] = '\0', o.switches.onResetOn = 0;
        ++*removed;
        return 0;
      }
      // The error result ends the walk. Records handled before this one keep their changes, and
      // neither counter includes this record.
      case FEATURE_CHAINDELETE_Abort:
        return kError;
      default:
        ++*kept;
        return 0;
    }
  });
}

QV_EXPORT int featureFunc_collectMovedPaths(QVLIB_SYMBOLOGYFEATURE* record, va_list args) {
  va_list mine;
  // The arguments are read from a copy because the original list must stay at its start: it is
  // copied again for each child in the recursion below.
  va_copy(mine, args);
  WCharP** oldPaths = va_arg(mine, WCharP**);
  WCharP** newPaths = va_arg(mine, WCharP**);
  auto* target = va_arg(mine, QVLIB_SYMBOLOGYFEATURE*);
  int* oldCount = va_arg(mine, int*);
  int* newCount = va_arg(mine, int*);
  va_end(mine);
  if (!record || !oldPaths || !newPaths || !target || !oldCount || !newCount) return kError;
  return rt::guarded<int>(kError, [&] {
    std::u16string full = fullName(record, true, true);
    std::u16string name, path;
    split(full, true, &name, &path);
    std::u16string added;
    // A group contributes its own full name after its children have been handled; a single feature
    // contributes only the path it lies in, so siblings in one folder share an entry.
    if (feature_isGroup(record)) {
      for (auto* child = record->firstChild; child; child = child->next) {
        va_list copy;
        va_copy(copy, args);
        int status = featureFunc_collectMovedPaths(child, copy);
        va_end(copy);
        if (status) return status;
      }
      added = full;
    } else {
      added = path;
    }
    int index = 0;
    // A path already collected is skipped before either array grows. Both arrays gain one entry
    // together, so the old path at an index belongs to the new path at the same index, which
    // featureFunc_relocateChainedFeature relies on.
    if (qvStringArray_findString(&index, added.c_str(), *oldPaths, *oldCount, false)) return 0;
    qvStringArray_addString(added.c_str(), oldPaths, oldCount);
    // The new path: the target's full name and the names of the record's flagged ancestors, from
    // the outermost down to its parent.
    std::u16string fresh = fullName(target, true, true);
    std::vector<const QVLIB_SYMBOLOGYFEATURE*> ancestors;  // parent first
    for (auto* a = record->parent; a; a = a->parent) ancestors.push_back(a);
    // The ancestors run from the parent upwards, and this ends as the number of them to keep. For
    // ancestors C, B, A with B the highest flagged one it becomes 2, and the loop below, going
    // backwards, appends B and then C to the target's name.
    size_t outermost = ancestors.size();
    for (size_t k = 0; k < ancestors.size(); ++k)
      if (ancestors[k]->flags & FEATURE_FLAG_Flagged) outermost = k + 1;
    for (auto it = ancestors.rend() - std::ptrdiff_t(outermost); it != ancestors.rend(); ++it) {
      std::u16string n = widen((*it)->options.name), esc;
      for (char16_t ch : n) {
        esc.push_back(ch);
        // A dot inside a name is doubled so that it is not taken for a separator: St.1 is written
        // as St..1.
        if (ch == u'.') esc.push_back(u'.');
      }
      fresh += u"." + esc;
    }
    qvStringArray_addString(fresh.c_str(), newPaths, newCount);
    return 0;
  });
}

// Repairs a record whose chain target moved, using the path pairs from
// featureFunc_collectMovedPaths. It looks for the longest leading part of the chain name that lies
// in a moved path, swaps that path and accepts the result only if the feature exists. Records that
// cannot be repaired are listed by full name.
QV_EXPORT int featureFunc_relocateChainedFeature(QVLIB_SYMBOLOGYFEATURE* record, va_list args) {
  WCharP* oldPaths = va_arg(args, WCharP*);
  WCharP* newPaths = va_arg(args, WCharP*);
  int oldCount = va_arg(args, int);
  int newCount = va_arg(args, int);
  int* forAll = va_arg(args, int*);
  WCharP** unresolved = va_arg(args, WCharP**);
  int* unresolvedCount = va_arg(args, int*);
  if (!record || !forAll || !unresolved || !unresolvedCount) return kError;
  const char* chain = featureFunc_getChainName(record);
  if (!chain || !chain[0]) return 0;
  QVLIB_SYMBOLOGYFEATURE* tree = loadedTree();
  return rt::guarded<int>(kError, [&] {
    std::u16string p = widen(chain);
    // A chain that still resolves is left as it is, even if its path appears among the old ones.
    if (findByFullName(tree, p)) return 0;
    std::u16string old = p;
    for (;;) {
      std::u16string name, path;
      split(p, true, &name, &path);
      int i = -1;
      // The index is checked against the number of new paths as well, since it was found in the
      // other array.
      if (!path.empty() && qvStringArray_findString(&i, path.c_str(), oldPaths, oldCount, false) && i < newCount) {
        WCharP candidate = nullptr;
        feature_buildNameAndPath(&candidate, name.c_str(), newPaths[i], true);
        std::u16string cand(candidate ? candidate : u"");
        qvStringDynamic_free(&candidate);
        // A chain name that covers several components keeps them after the relocated path.
        if (p.size() < old.size()) cand += old.substr(p.size());
        if (findByFullName(tree, cand)) {
          std::u16string self = fullName(record, true, true);
          if (!*forAll) {
            std::u16string text = format(featureText::kRelocate, old.c_str(), cand.c_str(), self.c_str());
            int toggle = 0;
            int button = featurePrompt_okCancelToggle(FEATUREPROMPT_BOX_Relocate, featureText::kRelocateTitle,
                                                      text.c_str(), featureText::kRelocateForAll, &toggle);
            // Refusing ends the walk before this record is changed; records relocated earlier keep
            // their new chain.
            if (button != ACTIONBUTTON_OK) return kError;
            if (toggle) *forAll = 1;
          }
          featureTable_setModifiedByFeature(featureModel_settings().loadedTables, record, true);
          std::string narrowCand = narrow(cand);
          // The new name goes into the same setting that the old one was read from. It is cut to
          // the field's size less one, which leaves room for the terminator.
          char* slot = chainSlot(record) == 1 ? record->options.postPlaceCommand : record->options.onResetCommand;
          size_t n = std::min(narrowCand.size(), size_t(QVSYMB_CHAIN_TEXT - 1));
          std::memcpy(slot, narrowCand.data(), n);
          slot[n] = '\0';
          // The key-in script repeats the options as text, so it is written again to agree with
          // the new chain name.
          featureKeyin_getKeyinFromDialog(&record->options, record->options.keyinScript);
          feature_optionsChanged();
          return 0;
        }
      }
      char16_t shorter[FEATURE_FULLNAME_MAX + 1];
      // A nonzero result means that no component is left to remove. This is what ends the loop
      // when no shortened name leads to an existing feature.
      if (feature_removeLastPathComponent(shorter, p.c_str()) != 0) break;
      p = shorter;
    }
    qvStringArray_addString(fullName(record, true, true).c_str(), unresolved, unresolvedCount);
    return 0;
  });
}

QV_EXPORT QVLIB_SYMBOLOGYFEATURE* featureDraft_findLastChainedFeature(QVLIB_SYMBOLOGYFEATURE* tree,
                                                            QVLIB_SYMBOLOGYFEATURE* record) {
  // Follows the post-place chain from feature to feature and returns the last one reached; the
  // on-reset setting plays no part. With no tree or no record it returns the record as given.
  if (!tree || !record) return record;
  return rt::guarded<QVLIB_SYMBOLOGYFEATURE*>(record, [&] {
    // The start is in the set from the beginning, so a chain that leads back to it is noticed too.
    // With A chained to B and B to A, the walk stops at B.
    std::unordered_set<const QVLIB_SYMBOLOGYFEATURE*> visited{record};
    QVLIB_SYMBOLOGYFEATURE* current = record;
    for (;;) {
      auto const& o = current->options;
      if (!o.switches.postPlaceOn || o.postPlaceKind != QVSYMB_CHAIN_DraftCommand) return current;
      QVLIB_SYMBOLOGYFEATURE* next = feature_getByFullName(tree, widen(o.postPlaceCommand).c_str(), true, true);
      // A missing target or one already passed (a cycle) ends the chain here.
      if (!next || !visited.insert(next).second) return current;
      current = next;
    }
  });
}


}  // extern "C"
