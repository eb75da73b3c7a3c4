// mdlLevel and mdlLevelTable: level functions over a model's level cache (see mdlLevel.h).
#include "host/dgn/mdlLevel.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "host/dgn/DgnFile.h"
#include "host/geom/mdlView.h"
#include "host/dgn/DgnTextOut.h"
#include "host/dgn/mdlBitMask.h"
#include "host/dgn/mdlLineStyle.h"
#include "host/dgn/mdlModelRef.h"
#include "host/events/HostEvents.h"
#include "platform/rt_guard.h"

namespace {

// Reads and changes the level table of a design file, walks its levels, and keeps per-view display
// overrides beside it. A model reference is first resolved to its file here, null standing for the
// active model, and the work then goes to that file's level cache. A change to the table is
// refused for a read-only file; otherwise it marks the file dirty and is announced to the
// level-changed functions. View overrides live in one map for the whole process, so setting one
// neither dirties the file nor raises an event.
DgnFile* fileOf(DgnModelRefP ref) {
  if (!ref) ref = mdlModelRef_getActive();
  return ref && ref->GetDgnModelP() ? &ref->GetDgnModelP()->GetDgnFile() : nullptr;
}

// The cache belongs to the file; callers borrow the pointer and do not free it.
LevelCache* levelsOf(DgnModelRefP ref) {
  DgnFile* f = fileOf(ref);
  return f ? &f->GetLevelCache() : nullptr;
}

// Null means either no file or no such level. The getters built on this report both as
// DGN_LEVEL_NOT_FOUND.
LevelDefinition const* levelOf(DgnModelRefP ref, LevelId id) {
  LevelCache* c = levelsOf(ref);
  return c ? c->FindById(id) : nullptr;
}

// A level that may be changed: the file exists and is writable.
int changeable(DgnModelRefP ref, LevelId id, LevelDefinition** out) {
  DgnFile* f = fileOf(ref);
  if (!f) return DGN_NO_ACTIVE_MODEL;
  // Tested before the lookup, so a read-only file answers DGN_READ_ONLY even for an id it does not
  // have.
  if (f->IsReadOnly()) return DGN_READ_ONLY;
  *out = f->GetLevelCache().FindByIdMutable(id);
  if (!*out) return DGN_LEVEL_NOT_FOUND;
  // Marked before the caller writes through *out, so setters built on this only fill in fields and
  // announce.
  f->MarkDirty();
  return DGN_SUCCESS;
}

// A level change that succeeded is announced to the level-changed functions.
int announce(int status, DgnModelRefP ref, LevelId id, int changeType) {
  // Null is resolved once more so that listeners get the actual model reference. A failed status
  // passes through without an event, which lets callers hand over the result of a cache call as it
  // is.
  if (status == DGN_SUCCESS) eventsHost_raiseLevelChanged(ref ? ref : mdlModelRef_getActive(), id, changeType);
  return status;
}

}  // namespace

// A cursor over a level table. Both pointers are borrowed, so the iterator must not outlive the
// file or the model. The position is an index into the cache, not a level id.
struct LevelIterator {
  LevelCache* levels;
  DgnModel* model;
  size_t next = 0;
  bool includeLibrary = false;
  int type = LEVEL_ITERATE_TYPE_AllLevels;
};

namespace {

// Scans from the first graphic element up to, but not including, GetEof() and stops at the first
// live one on the level. An unused level costs a pass over the whole model, which adds up when
// this is called for level after level.
bool levelUsed(DgnModel const& model, LevelId id) {
  for (UInt32 p = model.GetGraphicStart(); p < model.GetEof(); p++) {
    MSElementCP el = model.PeekElement(p);
    if (el->ehdr.level == id && !(el->ehdr.flags & MSELM_FLAG_DELETED)) return true;
  }
  return false;
}

// The highest level (by id, or by code through the table) that live elements of the file use.
template <typename Key>
UInt32 highestUsed(LevelCache const& cache, Key key) {
  DgnFile const* f = cache.GetDgnFile();
  UInt32 high = 0;
  // The test of f sits in the loop condition, so a cache without a file gives 0.
  for (size_t i = 0; f && i < f->GetModelCount(); i++) {
    DgnModel const* m = f->GetModelByIndex(i);
    for (UInt32 p = m->GetGraphicStart(); p < m->GetEof(); p++) {
      MSElementCP el = m->PeekElement(p);
      if (el->ehdr.flags & MSELM_FLAG_DELETED) continue;
      // An element whose level is missing from the table is passed over, so the result is 0 or
      // belongs to a defined level. With live elements on levels of codes 7 and 9 the code key
      // gives max(max(0, 7), 9) = 9.
      if (LevelDefinition const* l = cache.FindById(el->ehdr.level)) high = std::max<UInt32>(high, key(*l));
    }
  }
  return high;
}

// Turns a library level into null unless the caller asked for them; to the caller it then looks
// the same as a level that does not exist.
LevelHandle filtered(LevelDefinition const* l, BoolInt includeLibrary) {
  return l && (includeLibrary || !(l->flags & LEVEL_FROM_LIBRARY)) ? l : nullptr;
}

// View overrides of level display, by file, model, view and level.
struct ViewLevelKey {
  // The pointers serve as identity only and are not followed. Entries must therefore go when their
  // file or model ends, or a new object at the same address would inherit them.
  DgnFile const* file;
  DgnModel const* model;
  int view;
  LevelId level;
  bool operator<(ViewLevelKey const& o) const {
    // Compares file first, then model, view and level. All four take part, so the same level can
    // have separate overrides in each view and model.
    return std::tie(file, model, view, level) < std::tie(o.file, o.model, o.view, o.level);
  }
};

// Declared ahead because viewOverrides() registers this function, which itself calls
// viewOverrides().
void dropViewOverrides(DgnFile const* file, DgnModel const* model);

// Never destroyed: design files that outlive it at exit (a cell library session, say) still
// announce their end to it.
std::map<ViewLevelKey, bool>& viewOverrides() {
  static auto* m = new std::map<ViewLevelKey, bool>;
  // The comma expression registers the listener and yields true. As the initializer of a static
  // local it runs once, on the first call, so the listener is in place before any override can be
  // stored.
  static bool listening = (dgnLifetime::addListener(dropViewOverrides), true);
  (void)listening;
  return *m;
}

// A null model drops the overrides of the whole file; otherwise only those of that one model go.
void dropViewOverrides(DgnFile const* file, DgnModel const* model) {
  auto& m = viewOverrides();
  // The loop header has no increment: erase returns the entry after the removed one, and std::next
  // steps over a kept one, so an erased iterator is not used again.
  for (auto it = m.begin(); it != m.end();)
    it = it->first.file == file && (!model || it->first.model == model) ? m.erase(it) : std::next(it);
}

}  // namespace

extern "C" {

// The cache checks the name and code and chooses the id; its status is returned unchanged. The
// output id is written only on success.
int mdlLevel_create(DgnModelRefP modelRef, WCharCP name, LevelId* levelIdOut, Int64 levelCode) {
  DgnFile* f = fileOf(modelRef);
  if (!f) return DGN_NO_ACTIVE_MODEL;
  if (f->IsReadOnly()) return DGN_READ_ONLY;
  // Held locally because the event needs the new id even when the caller passes no output.
  LevelId made = 0;
  int status = f->GetLevelCache().Create(name, levelCode, &made);
  if (levelIdOut && status == DGN_SUCCESS) *levelIdOut = made;
  if (status == DGN_SUCCESS) f->MarkDirty();
  return announce(status, modelRef, made, LEVEL_CHANGE_Create);
}

// Tries the same file first, then a level of the same name, and creates one only when both fail.
// The first two ways leave the destination as it is, so they also work for a read-only file and
// raise no event.
int mdlLevel_copy(LevelId* levelIdOut, DgnModelRefP destination, DgnModelRefP source, LevelId sourceId) {
  if (!levelIdOut || !destination || !source) return DGN_ERROR;
  DgnFile* from = fileOf(source);
  DgnFile* to = fileOf(destination);
  if (!from || !to) return DGN_ERROR;
  LevelDefinition const* level = from->GetLevelCache().FindById(sourceId);
  if (!level) return DGN_LEVEL_NOT_FOUND;
  if (from == to) {
    *levelIdOut = sourceId;
    return DGN_SUCCESS;
  }
  LevelCache& levels = to->GetLevelCache();
  // The name alone decides. The level found keeps its own code and symbology, even where they
  // differ from the source's.
  if (LevelDefinition const* same = levels.FindByName(level->name.c_str())) {
    *levelIdOut = same->id;
    return DGN_SUCCESS;
  }
  if (to->IsReadOnly()) return DGN_READ_ONLY;
  LevelDefinition copy = *level;   // the source's table may change while styles are copied
  Int32 style = copy.style, overrideStyle = copy.overrideStyle;
  // Both styles are copied before the level is created, so a failure here leaves no half-filled
  // level behind. Each call puts the style number to use in the destination into its first
  // argument.
  if (int s = mdlLineStyle_copy(&style, copy.style, source, destination)) return s;
  if (int s = mdlLineStyle_copy(&overrideStyle, copy.overrideStyle, source, destination)) return s;
  LevelId made = 0;
  // Codes are unique within a table. A source code of 40 stays 40 while the destination has it
  // free; if a level there already uses it, -1 asks Create for the next code.
  Int64 code = levels.FindByCode(copy.code) ? -1 : Int64(copy.code);
  if (int s = levels.Create(copy.name.c_str(), code, &made)) return s;
  // Create hands back only the id, so the definition is fetched to fill in the remaining fields.
  // The id and uniqueId are not taken from the source.
  LevelDefinition* l = levels.FindByIdMutable(made);
  l->description = copy.description;
  l->colour = copy.colour, l->weight = copy.weight, l->style = style;
  l->overrideColour = copy.overrideColour, l->overrideWeight = copy.overrideWeight, l->overrideStyle = overrideStyle;
  // The copy is a level of the destination's own table; with the library flag kept, the iterator
  // and filtered() would hide it by default.
  l->flags = copy.flags & ~UInt32(LEVEL_FROM_LIBRARY);
  to->MarkDirty();
  *levelIdOut = made;
  // Announced last, so listeners find the level with its description, symbology and flags in
  // place.
  return announce(DGN_SUCCESS, destination, made, LEVEL_CHANGE_Create);
}

// The cache decides whether a level may go; it refuses the default level, for one. A refusal
// neither dirties the file nor raises an event. On success the event follows the removal, so
// listeners get an id that no longer resolves.
int mdlLevel_delete(DgnModelRefP modelRef, LevelId levelId) {
  DgnFile* f = fileOf(modelRef);
  if (!f) return DGN_NO_ACTIVE_MODEL;
  if (f->IsReadOnly()) return DGN_READ_ONLY;
  int status = f->GetLevelCache().Remove(levelId);
  if (status == DGN_SUCCESS) f->MarkDirty();
  return announce(status, modelRef, levelId, LEVEL_CHANGE_Delete);
}

BoolInt mdlLevel_isValid(DgnModelRefP modelRef, LevelId levelId) { return levelOf(modelRef, levelId) != nullptr; }

// maxChars counts the terminator: the name "Text" with maxChars 3 comes out as "Te".
int mdlLevel_getName(WCharP nameOut, int maxChars, DgnModelRefP modelRef, LevelId levelId) {
  LevelDefinition const* l = levelOf(modelRef, levelId);
  return l ? dgnText::copyOut(l->name.c_str(), nameOut, maxChars) : DGN_LEVEL_NOT_FOUND;
}

// Goes through Rename instead of changeable(), because the cache looks levels up by name and
// refuses duplicates. Writing the name field directly would leave FindByName answering to the old
// name.
int mdlLevel_setName(DgnModelRefP modelRef, LevelId levelId, WCharCP name) {
  DgnFile* f = fileOf(modelRef);
  if (!f) return DGN_NO_ACTIVE_MODEL;
  if (f->IsReadOnly()) return DGN_READ_ONLY;
  int status = f->GetLevelCache().Rename(levelId, name);
  if (status == DGN_SUCCESS) f->MarkDirty();
  return announce(status, modelRef, levelId, LEVEL_CHANGE_Attributes);
}

int mdlLevel_getDescription(WCharP out, int maxChars, DgnModelRefP modelRef, LevelId levelId) {
  LevelDefinition const* l = levelOf(modelRef, levelId);
  return l ? dgnText::copyOut(l->description.c_str(), out, maxChars) : DGN_LEVEL_NOT_FOUND;
}

// No lookup goes by description, so unlike the name it can be written straight into the
// definition.
int mdlLevel_setDescription(DgnModelRefP modelRef, LevelId levelId, WCharCP description) {
  LevelDefinition* l;
  if (int s = changeable(modelRef, levelId, &l)) return s;
  l->description.assign(description);
  return announce(DGN_SUCCESS, modelRef, levelId, LEVEL_CHANGE_Attributes);
}

int mdlLevel_getIdFromName(LevelId* levelIdOut, DgnModelRefP modelRef, WCharCP name) {
  LevelCache* c = levelsOf(modelRef);
  LevelDefinition const* l = c ? c->FindByName(name) : nullptr;
  // A null output wins over a missing level and gives DGN_ERROR. A missing file counts as
  // DGN_LEVEL_NOT_FOUND here, not as DGN_NO_ACTIVE_MODEL.
  if (!levelIdOut || !l) return levelIdOut ? DGN_LEVEL_NOT_FOUND : DGN_ERROR;
  *levelIdOut = l->id;
  return DGN_SUCCESS;
}

int mdlLevel_getIdFromCode(LevelId* levelIdOut, DgnModelRefP modelRef, LevelCode code) {
  LevelCache* c = levelsOf(modelRef);
  LevelDefinition const* l = c ? c->FindByCode(code) : nullptr;
  if (!levelIdOut || !l) return levelIdOut ? DGN_LEVEL_NOT_FOUND : DGN_ERROR;
  *levelIdOut = l->id;
  return DGN_SUCCESS;
}

int mdlLevel_getCode(LevelCode* codeOut, DgnModelRefP modelRef, LevelId levelId) {
  LevelDefinition const* l = levelOf(modelRef, levelId);
  if (!codeOut || !l) return codeOut ? DGN_LEVEL_NOT_FOUND : DGN_ERROR;
  *codeOut = l->code;
  return DGN_SUCCESS;
}

int mdlLevel_getUniqueID(UInt64* uniqueIdOut, DgnModelRefP modelRef, LevelId levelId) {
  LevelDefinition const* l = levelOf(modelRef, levelId);
  if (!uniqueIdOut || !l) return uniqueIdOut ? DGN_LEVEL_NOT_FOUND : DGN_ERROR;
  *uniqueIdOut = l->uniqueId;
  return DGN_SUCCESS;
}

int mdlLevel_getSymbology(UInt32* colour, Int32* style, UInt32* weight, UInt32* overrideColour,
                          Int32* overrideStyle, UInt32* overrideWeight, BoolInt* overridesOn,
                          DgnModelRefP modelRef, LevelId levelId) {
  LevelDefinition const* l = levelOf(modelRef, levelId);
  if (!l) return DGN_LEVEL_NOT_FOUND;
  if (colour) *colour = l->colour;
  if (style) *style = l->style;
  if (weight) *weight = l->weight;
  if (overrideColour) *overrideColour = l->overrideColour;
  if (overrideStyle) *overrideStyle = l->overrideStyle;
  if (overrideWeight) *overrideWeight = l->overrideWeight;
  // The comparison makes the output 0 or 1 instead of the raw flag bit.
  if (overridesOn) *overridesOn = (l->flags & LEVEL_OVERRIDES_ON) != 0;
  return DGN_SUCCESS;
}

// A null pointer leaves that attribute unchanged, and the override symbology is not touched. Even
// with all three null the file is marked dirty and the event raised.
int mdlLevel_setSymbology(DgnModelRefP modelRef, LevelId levelId, UInt32 const* colour, Int32 const* style,
                          UInt32 const* weight) {
  LevelDefinition* l;
  if (int s = changeable(modelRef, levelId, &l)) return s;
  if (colour) l->colour = *colour;
  if (style) l->style = *style;
  if (weight) l->weight = *weight;
  return announce(DGN_SUCCESS, modelRef, levelId, LEVEL_CHANGE_Attributes);
}

BoolInt mdlLevel_isDisplayed(DgnModelRefP modelRef, LevelId levelId) {
  LevelDefinition const* l = levelOf(modelRef, levelId);
  return l && (l->flags & LEVEL_DISPLAYED);
}

int mdlLevel_setDisplay(DgnModelRefP modelRef, LevelId levelId, BoolInt displayed) {
  LevelDefinition* l;
  if (int s = changeable(modelRef, levelId, &l)) return s;
  // Only the display bit changes. A view that has its own override keeps showing that for
  // LEVEL_DISPLAY_TYPE_View.
  l->flags = displayed ? (l->flags | LEVEL_DISPLAYED) : (l->flags & ~LEVEL_DISPLAYED);
  return announce(DGN_SUCCESS, modelRef, levelId, LEVEL_CHANGE_Attributes);
}

BoolInt mdlLevel_isFromLibrary(DgnModelRefP modelRef, LevelId levelId) {
  LevelDefinition const* l = levelOf(modelRef, levelId);
  return l && (l->flags & LEVEL_FROM_LIBRARY);
}

WCharCP mdlLevel_getDefaultName(void) { return u"Default"; }

int mdlLevelTable_getHighestLevelId(LevelId* levelIdOut, DgnModelRefP modelRef) {
  LevelCache* c = levelsOf(modelRef);
  // A missing file is reported ahead of a null output, the other way round from the lookups by
  // name and code.
  if (!levelIdOut || !c) return c ? DGN_ERROR : DGN_NO_ACTIVE_MODEL;
  *levelIdOut = c->HighestId();
  return DGN_SUCCESS;
}

int mdlLevelTable_getHighestLevelCode(LevelCode* codeOut, DgnModelRefP modelRef) {
  LevelCache* c = levelsOf(modelRef);
  if (!codeOut || !c) return c ? DGN_ERROR : DGN_NO_ACTIVE_MODEL;
  *codeOut = c->HighestCode();
  return DGN_SUCCESS;
}

int mdlLevelTable_rewrite(DgnModelRefP modelRef) {
  DgnFile* f = fileOf(modelRef);
  if (!f) return DGN_NO_ACTIVE_MODEL;
  if (f->IsReadOnly()) return DGN_READ_ONLY;
  f->MarkDirty();
  // Level id 0 is passed because the event concerns the table and no single level.
  return announce(DGN_SUCCESS, modelRef, 0, LEVEL_CHANGE_TableRewrite);
}

int mdlLevelTable_getDisplayMask(BitMaskP* mask, DgnModelRefP modelRef) {
  LevelCache* c = levelsOf(modelRef);
  if (!mask || !c) return c ? DGN_ERROR : DGN_NO_ACTIVE_MODEL;
  mdlBitMask_create(mask, false);
  // Ids start at 1 and bits at 0, so level 64 is bit 63 and HighestId() bits reach the last level.
  mdlBitMask_setNumValidBits(*mask, c->HighestId());
  // Library levels are included; a level that is not displayed is passed over and its bit is not
  // set.
  for (size_t i = 0; i < c->Count(); i++)
    if (c->At(i).flags & LEVEL_DISPLAYED) mdlBitMask_setBit(*mask, c->At(i).id - 1, true);
  return DGN_SUCCESS;
}

int mdlLevelError_getMessage(WCharP out, int maxChars, int status) {
  return dgnText::copyOut(dgnHost_getStatusText(status), out, maxChars);
}

LevelIteratorP mdlLevelIterator_create(DgnModelRefP modelRef) {
  return rt::guarded<LevelIteratorP>(nullptr, [&]() -> LevelIteratorP {
    // Resolved here as well as in levelsOf because modelRef is dereferenced below. A cache that is
    // not null proves that the reference and its model exist.
    if (!modelRef) modelRef = mdlModelRef_getActive();
    LevelCache* c = levelsOf(modelRef);
    return c ? new LevelIterator{c, modelRef->GetDgnModelP()} : nullptr;
  });
}

// The new type applies from the next step on; the position is kept until getFirst rewinds it.
int mdlLevelIterator_setIterateType(LevelIteratorP iterator, int iterateType) {
  if (!iterator || (iterateType != LEVEL_ITERATE_TYPE_AllLevels && iterateType != LEVEL_ITERATE_TYPE_UsedLevels))
    return DGN_ERROR;
  iterator->type = iterateType;
  return DGN_SUCCESS;
}

void mdlLevelIterator_setIncludeLibraryLevels(LevelIteratorP iterator, BoolInt include) {
  if (iterator) iterator->includeLibrary = include != 0;
}

// Rewinds and then takes an ordinary step, so the first level passes the same filters as the later
// ones and one iterator can be run again.
LevelId mdlLevelIterator_getFirst(LevelIteratorP iterator) {
  if (!iterator) return LEVEL_NULL_ID;
  iterator->next = 0;
  return mdlLevelIterator_getNext(iterator);
}

LevelId mdlLevelIterator_getNext(LevelIteratorP iterator) {
  if (!iterator) return LEVEL_NULL_ID;
  while (iterator->next < iterator->levels->Count()) {
    // The position moves on before the filters run, so a skipped level is not met twice. With
    // levels 64, 300 (library) and 301, the calls give 64, then 301, then 0.
    LevelDefinition const& l = iterator->levels->At(iterator->next++);
    if (!iterator->includeLibrary && (l.flags & LEVEL_FROM_LIBRARY)) continue;
    // The scan of the model comes after the cheap flag test, so it is spent only on levels that
    // could still be returned.
    if (iterator->type == LEVEL_ITERATE_TYPE_UsedLevels && !levelUsed(*iterator->model, l.id)) continue;
    return l.id;
  }
  return LEVEL_NULL_ID;
}

// Takes the address of the caller's pointer and clears it, so a repeated call deletes null, which
// does nothing.
void mdlLevelIterator_free(LevelIteratorP* iterator) {
  if (!iterator) return;
  delete *iterator;
  *iterator = nullptr;
}

LevelCacheP mdlModelRef_getLevelCache(DgnModelRefP modelRef) { return levelsOf(modelRef); }

LevelCacheP mdlDgnFile_getLevelCache(DgnFileP file) { return file ? &file->GetLevelCache() : nullptr; }

DgnFileP mdlLevelCache_getDgnFile(LevelCacheP cache) { return cache ? cache->GetDgnFile() : nullptr; }

LevelHandle mdlLevelCache_getLevelByName(LevelCacheP cache, WCharCP name, BoolInt includeLibrary) {
  return cache ? filtered(cache->FindByName(name), includeLibrary) : nullptr;
}

LevelHandle mdlLevelCache_getLevelById(LevelCacheP cache, LevelId levelId, BoolInt includeLibrary) {
  return cache ? filtered(cache->FindById(levelId), includeLibrary) : nullptr;
}

LevelHandle mdlLevelCache_getLevelByCode(LevelCacheP cache, LevelCode code, BoolInt includeLibrary) {
  if (!cache) return nullptr;
  // Codes are unique among all levels, so a library level with the code hides no other one.
  return filtered(cache->FindByCode(code), includeLibrary);
}

LevelId mdlLevelCache_getHighestUsedLevelId(LevelCacheP cache) {
  return cache ? highestUsed(*cache, [](LevelDefinition const& l) { return l.id; }) : 0;
}

// Found independently of the highest id: used levels 65 with code 40 and 66 with code 12 give id
// 66 but code 40.
LevelCode mdlLevelCache_getHighestUsedLevelCode(LevelCacheP cache) {
  return cache ? highestUsed(*cache, [](LevelDefinition const& l) { return l.code; }) : 0;
}

LevelId mdlLevelHandle_getId(LevelHandle level) { return level ? level->id : LEVEL_NULL_ID; }
// The default level also has code 0, so a 0 from here does not by itself mean a null handle.
LevelCode mdlLevelHandle_getCode(LevelHandle level) { return level ? level->code : 0; }
// Points into the definition's own string, so it lasts no longer than the handle does.
WCharCP mdlLevelHandle_getName(LevelHandle level) { return level ? level->name.c_str() : nullptr; }
WCharCP mdlLevelHandle_getDescription(LevelHandle level) { return level ? level->description.c_str() : nullptr; }
BoolInt mdlLevelHandle_isFromLibrary(LevelHandle level) { return level && (level->flags & LEVEL_FROM_LIBRARY); }

BoolInt mdlLevel_isUsedInModel(DgnModelRefP modelRef, LevelId levelId) {
  if (!modelRef) modelRef = mdlModelRef_getActive();
  DgnModel* m = modelRef ? modelRef->GetDgnModelP() : nullptr;
  // The null id is turned away before the scan, so elements carrying it do not make it count as
  // used. The level need not exist in the table.
  return m && levelId != LEVEL_NULL_ID && levelUsed(*m, levelId);
}

BoolInt mdlView_getLevelDisplay(DgnModelRefP modelRef, int view, LevelId levelId, int displayType) {
  if (!modelRef) modelRef = mdlModelRef_getActive();
  LevelDefinition const* l = levelOf(modelRef, levelId);
  if (!l || view < 0 || view >= MAX_VIEWS) return false;
  if (displayType == LEVEL_DISPLAY_TYPE_View) {
    // Can be dereferenced: levelOf found a level, so the reference and its model are not null.
    DgnModel* m = modelRef->GetDgnModelP();
    auto it = viewOverrides().find({&m->GetDgnFile(), m, view, levelId});
    // A stored value wins both ways: true shows a level whose own flag is off, and false hides one
    // whose flag is on.
    if (it != viewOverrides().end()) return it->second;
  }
  return (l->flags & LEVEL_DISPLAYED) != 0;
}

int mdlView_setLevelDisplay(DgnModelRefP modelRef, int view, LevelId levelId, BoolInt on) {
  if (!modelRef) modelRef = mdlModelRef_getActive();
  if (view < 0 || view >= MAX_VIEWS || !modelRef || !modelRef->GetDgnModelP()) return DGN_ERROR;
  // Checked before the map is touched, so no override is stored for an unknown level.
  if (!levelOf(modelRef, levelId)) return DGN_LEVEL_NOT_FOUND;
  DgnModel* m = modelRef->GetDgnModelP();
  // Inserts or overwrites the one entry for this key. Storing the value the level's flag already
  // has still pins the view: a later mdlLevel_setDisplay no longer shows there.
  viewOverrides()[{&m->GetDgnFile(), m, view, levelId}] = on != 0;
  return DGN_SUCCESS;
}

// Empties the map but keeps it and its listener, so overrides set afterwards are still dropped
// with their file.
void dgnHost_resetViewLevelDisplay(void) { viewOverrides().clear(); }

}  // extern "C"
