// mdlLevel and mdlLevelTable: level functions over a model's level cache (see mdlLevel.h).
#include "host/dgn/mdlLevel.h"

#include "host/dgn/DgnFile.h"
#include "host/dgn/DgnTextOut.h"
#include "host/dgn/mdlBitMask.h"
#include "host/dgn/mdlModelRef.h"

namespace {

DgnFile* fileOf(DgnModelRefP ref) {
  if (!ref) ref = mdlModelRef_getActive();
  return ref && ref->GetDgnModelP() ? &ref->GetDgnModelP()->GetDgnFile() : nullptr;
}

LevelCache* levelsOf(DgnModelRefP ref) {
  DgnFile* f = fileOf(ref);
  return f ? &f->GetLevelCache() : nullptr;
}

LevelDefinition const* levelOf(DgnModelRefP ref, LevelId id) {
  LevelCache* c = levelsOf(ref);
  return c ? c->FindById(id) : nullptr;
}

// A level that may be changed: the file exists and is writable.
int changeable(DgnModelRefP ref, LevelId id, LevelDefinition** out) {
  DgnFile* f = fileOf(ref);
  if (!f) return DGN_NO_ACTIVE_MODEL;
  if (f->IsReadOnly()) return DGN_READ_ONLY;
  *out = f->GetLevelCache().FindByIdMutable(id);
  if (!*out) return DGN_LEVEL_NOT_FOUND;
  f->MarkDirty();
  return DGN_SUCCESS;
}

}  // namespace

struct LevelIterator {
  LevelCache* levels;
  size_t next = 0;
  bool includeLibrary = false;
};

extern "C" {

int mdlLevel_create(DgnModelRefP modelRef, WCharCP name, LevelId* levelIdOut, Int64 levelCode) {
  DgnFile* f = fileOf(modelRef);
  if (!f) return DGN_NO_ACTIVE_MODEL;
  if (f->IsReadOnly()) return DGN_READ_ONLY;
  int status = f->GetLevelCache().Create(name, levelCode, levelIdOut);
  if (status == DGN_SUCCESS) f->MarkDirty();
  return status;
}

int mdlLevel_delete(DgnModelRefP modelRef, LevelId levelId) {
  DgnFile* f = fileOf(modelRef);
  if (!f) return DGN_NO_ACTIVE_MODEL;
  if (f->IsReadOnly()) return DGN_READ_ONLY;
  int status = f->GetLevelCache().Remove(levelId);
  if (status == DGN_SUCCESS) f->MarkDirty();
  return status;
}

BoolInt mdlLevel_isValid(DgnModelRefP modelRef, LevelId levelId) { return levelOf(modelRef, levelId) != nullptr; }

int mdlLevel_getName(WCharP nameOut, int maxChars, DgnModelRefP modelRef, LevelId levelId) {
  LevelDefinition const* l = levelOf(modelRef, levelId);
  return l ? dgnText::copyOut(l->name.c_str(), nameOut, maxChars) : DGN_LEVEL_NOT_FOUND;
}

int mdlLevel_setName(DgnModelRefP modelRef, LevelId levelId, WCharCP name) {
  DgnFile* f = fileOf(modelRef);
  if (!f) return DGN_NO_ACTIVE_MODEL;
  if (f->IsReadOnly()) return DGN_READ_ONLY;
  int status = f->GetLevelCache().Rename(levelId, name);
  if (status == DGN_SUCCESS) f->MarkDirty();
  return status;
}

int mdlLevel_getDescription(WCharP out, int maxChars, DgnModelRefP modelRef, LevelId levelId) {
  LevelDefinition const* l = levelOf(modelRef, levelId);
  return l ? dgnText::copyOut(l->description.c_str(), out, maxChars) : DGN_LEVEL_NOT_FOUND;
}

int mdlLevel_setDescription(DgnModelRefP modelRef, LevelId levelId, WCharCP description) {
  LevelDefinition* l;
  if (int s = changeable(modelRef, levelId, &l)) return s;
  l->description.assign(description);
  return DGN_SUCCESS;
}

int mdlLevel_getIdFromName(LevelId* levelIdOut, DgnModelRefP modelRef, WCharCP name) {
  LevelCache* c = levelsOf(modelRef);
  LevelDefinition const* l = c ? c->FindByName(name) : nullptr;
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
  if (overridesOn) *overridesOn = (l->flags & LEVEL_OVERRIDES_ON) != 0;
  return DGN_SUCCESS;
}

int mdlLevel_setSymbology(DgnModelRefP modelRef, LevelId levelId, UInt32 const* colour, Int32 const* style,
                          UInt32 const* weight) {
  LevelDefinition* l;
  if (int s = changeable(modelRef, levelId, &l)) return s;
  if (colour) l->colour = *colour;
  if (style) l->style = *style;
  if (weight) l->weight = *weight;
  return DGN_SUCCESS;
}

BoolInt mdlLevel_isDisplayed(DgnModelRefP modelRef, LevelId levelId) {
  LevelDefinition const* l = levelOf(modelRef, levelId);
  return l && (l->flags & LEVEL_DISPLAYED);
}

int mdlLevel_setDisplay(DgnModelRefP modelRef, LevelId levelId, BoolInt displayed) {
  LevelDefinition* l;
  if (int s = changeable(modelRef, levelId, &l)) return s;
  l->flags = displayed ? (l->flags | LEVEL_DISPLAYED) : (l->flags & ~LEVEL_DISPLAYED);
  return DGN_SUCCESS;
}

BoolInt mdlLevel_isFromLibrary(DgnModelRefP modelRef, LevelId levelId) {
  LevelDefinition const* l = levelOf(modelRef, levelId);
  return l && (l->flags & LEVEL_FROM_LIBRARY);
}

WCharCP mdlLevel_getDefaultName(void) { return u"Default"; }

int mdlLevelTable_getHighestLevelId(LevelId* levelIdOut, DgnModelRefP modelRef) {
  LevelCache* c = levelsOf(modelRef);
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
  return DGN_SUCCESS;
}

int mdlLevelTable_getDisplayMask(BitMaskP* mask, DgnModelRefP modelRef) {
  LevelCache* c = levelsOf(modelRef);
  if (!mask || !c) return c ? DGN_ERROR : DGN_NO_ACTIVE_MODEL;
  mdlBitMask_create(mask, false);
  mdlBitMask_setNumValidBits(*mask, c->HighestId());
  for (size_t i = 0; i < c->Count(); i++)
    if (c->At(i).flags & LEVEL_DISPLAYED) mdlBitMask_setBit(*mask, c->At(i).id - 1, true);
  return DGN_SUCCESS;
}

int mdlLevelError_getMessage(WCharP out, int maxChars, int status) {
  return dgnText::copyOut(dgnHost_getStatusText(status), out, maxChars);
}

LevelIteratorP mdlLevelIterator_create(DgnModelRefP modelRef) {
  LevelCache* c = levelsOf(modelRef);
  return c ? new LevelIterator{c} : nullptr;
}

void mdlLevelIterator_setIncludeLibraryLevels(LevelIteratorP iterator, BoolInt include) {
  if (iterator) iterator->includeLibrary = include != 0;
}

LevelId mdlLevelIterator_getFirst(LevelIteratorP iterator) {
  if (!iterator) return LEVEL_NULL_ID;
  iterator->next = 0;
  return mdlLevelIterator_getNext(iterator);
}

LevelId mdlLevelIterator_getNext(LevelIteratorP iterator) {
  if (!iterator) return LEVEL_NULL_ID;
  while (iterator->next < iterator->levels->Count()) {
    LevelDefinition const& l = iterator->levels->At(iterator->next++);
    if (iterator->includeLibrary || !(l.flags & LEVEL_FROM_LIBRARY)) return l.id;
  }
  return LEVEL_NULL_ID;
}

void mdlLevelIterator_free(LevelIteratorP* iterator) {
  if (!iterator) return;
  delete *iterator;
  *iterator = nullptr;
}

}  // extern "C"
