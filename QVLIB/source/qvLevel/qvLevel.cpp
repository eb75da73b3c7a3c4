// qvLevel lookups: one level of a model, found in the model's own levels and, when asked, in its
// reference attachments.
//
// Every lookup first asks the model's level cache (library levels as the caller says); only when
// that fails and the references flag is set does it walk the model's attachments (direct and
// nested, any depth, host order; library levels excluded) and stop at the first that has the
// level. Host failures are never reported: a failed stage counts as "not found" and the next
// stage runs.
#include "qvLevel/qvLevel.h"

#include "host/dgn/mdlModelRef.h"
#include "host/dgn/mdlReference.h"
#include "qvLevel/qvLevelInternal.h"
#include "qvStatus/qvStatus.h"
#include "qvString/qvString.h"
#include "qvTChar/qvTChar.h"

namespace qvLevelDetail {

DgnModelRefP resolve(DgnModelRefP model) { return model ? model : mdlModelRef_getActive(); }

LevelHandle byId(DgnModelRefP model, LevelId id, bool lib) {
  return mdlLevelCache_getLevelById(mdlModelRef_getLevelCache(resolve(model)), id, lib);
}
LevelHandle byName(DgnModelRefP model, WCharCP name, bool lib) {
  return mdlLevelCache_getLevelByName(mdlModelRef_getLevelCache(resolve(model)), name, lib);
}
LevelHandle byCode(DgnModelRefP model, LevelCode code, bool lib) {
  return mdlLevelCache_getLevelByCode(mdlModelRef_getLevelCache(resolve(model)), code, lib);
}

}  // namespace qvLevelDetail

using namespace qvLevelDetail;

namespace {

using qv::kError;
constexpr WCharCP kDefaultName = u"Default";

// Copies a level text into a caller's QVLEVEL_NAME_SIZE buffer.
void copyName(WCharP out, WCharCP text) { qvString_copyN(out, text ? text : u"", QVLEVEL_NAME_SIZE - 1); }

void writeNumber(WCharP out, UInt32 value) { qvTChar_snprintf(out, QVLEVEL_NAME_SIZE - 1, u"%d", int32_t(value)); }

// The first reference of the model whose levels hold the level (lookup gives its handle, with
// library levels excluded), or null; *found receives the handle.
template <typename Lookup>
DgnModelRefP firstReferenceWith(DgnModelRefP model, LevelHandle* found, Lookup&& lookup) {
  return forEachReference(model, [&](DgnModelRefP ref) {
    LevelHandle h = lookup(ref);
    if (h && found) *found = h;
    return h != nullptr;
  });
}

// A level text found in the model (library levels as lib says) or, with refs, in the first
// reference that has the level: copied into out; otherwise the number as "%d" and 32768.
template <typename Lookup, typename Text>
int levelText(WCharP out, UInt32 number, DgnModelRefP model, bool lib, bool refs, Lookup&& lookup, Text&& text) {
  LevelHandle h = lookup(model, lib);
  if (!h && refs) firstReferenceWith(model, &h, [&](DgnModelRefP ref) { return lookup(ref, false); });
  if (!h) {
    writeNumber(out, number);
    return kError;
  }
  copyName(out, text(h));
  return 0;
}

// A wide level lookup converted to 8-bit text (QVLEVEL_NAME_SIZE bytes).
int toMono(char* out, WCharCP wide, int status) {
  qvTChar_tombs(out, wide, QVLEVEL_NAME_SIZE);
  return status;
}

}  // namespace

extern "C" {

QV_EXPORT int qvLevel_getNameFromId(WCharP name, LevelId levelId, DgnModelRefP model, bool lib, bool refs) {
  if (!name) return kError;
  if (levelId == LEVEL_DEFAULT_ID) {
    copyName(name, kDefaultName);
    return 0;
  }
  return levelText(name, levelId, model, lib, refs, [&](DgnModelRefP m, bool l) { return byId(m, levelId, l); },
                   mdlLevelHandle_getName);
}

QV_EXPORT int qvLevel_getNameFromIdA(char* name, LevelId levelId, DgnModelRefP model, bool lib, bool refs) {
  if (!name) return kError;
  WChar wide[QVLEVEL_NAME_SIZE];
  return toMono(name, wide, qvLevel_getNameFromId(wide, levelId, model, lib, refs));
}

QV_EXPORT int qvLevel_getNameFromLevelCode(WCharP name, LevelCode code, DgnModelRefP model, bool lib, bool refs) {
  if (!name) return kError;
  if (code == LEVEL_DEFAULT_CODE) {
    copyName(name, kDefaultName);
    return 0;
  }
  return levelText(name, code, model, lib, refs, [&](DgnModelRefP m, bool l) { return byCode(m, code, l); },
                   mdlLevelHandle_getName);
}

QV_EXPORT int qvLevel_getNameFromLevelCodeA(char* name, LevelCode code, DgnModelRefP model, bool lib, bool refs) {
  if (!name) return kError;
  WChar wide[QVLEVEL_NAME_SIZE];
  return toMono(name, wide, qvLevel_getNameFromLevelCode(wide, code, model, lib, refs));
}

QV_EXPORT int qvLevel_getDescriptionFromId(WCharP description, LevelId levelId, DgnModelRefP model, bool lib, bool refs) {
  if (!description) return kError;
  return levelText(description, levelId, model, lib, refs,
                   [&](DgnModelRefP m, bool l) { return byId(m, levelId, l); }, mdlLevelHandle_getDescription);
}

QV_EXPORT int qvLevel_getIdFromName(LevelId* levelId, WCharCP name, DgnModelRefP model, bool lib, bool refs) {
  if (!levelId || !name) return kError;
  LevelHandle h = byName(model, name, lib);
  if (!h && refs) firstReferenceWith(model, &h, [&](DgnModelRefP ref) { return byName(ref, name, false); });
  if (!h) return kError;
  *levelId = mdlLevelHandle_getId(h);
  return 0;
}

QV_EXPORT int qvLevel_getIdFromNameExt(LevelId* levelId, WCharCP name, DgnModelRefP model, DgnModelRefP* holder, bool lib,
                             bool refs) {
  if (!levelId || !name || !name[0]) return kError;
  DgnModelRefP owner = resolve(model);
  LevelHandle h = byName(owner, name, lib);
  if (!h && refs) {
    // Only loaded reference attachments count here; other kinds of model reference are skipped.
    owner = firstReferenceWith(model, &h, [&](DgnModelRefP ref) -> LevelHandle {
      if (!mdlModelRef_isReference(ref) || !mdlModelRef_getDgnModel(ref)) return nullptr;
      return byName(ref, name, false);
    });
  }
  if (!h) return kError;
  *levelId = mdlLevelHandle_getId(h);
  if (holder) *holder = owner;
  return 0;
}

QV_EXPORT int qvLevel_getIdFromCode(LevelId* levelId, DgnModelRefP model, LevelCode code, bool lib, bool refs) {
  if (!levelId) return kError;
  LevelId id = 0;
  if (mdlLevel_getIdFromCode(&id, resolve(model), code) == 0) {
    *levelId = id;
    return 0;
  }
  if (lib) {
    if (LevelHandle h = byCode(model, code, true)) {
      *levelId = mdlLevelHandle_getId(h);
      return 0;
    }
  }
  if (refs) {
    if (forEachReference(model, [&](DgnModelRefP r) { return mdlLevel_getIdFromCode(&id, r, code) == 0; })) {
      *levelId = id;
      return 0;
    }
  }
  int status = mdlLevel_getIdFromCode(&id, mdlModelRef_getActive(), code);
  if (status == 0) *levelId = id;
  return status;
}

QV_EXPORT int qvLevel_getCodeFromId(LevelCode* code, DgnModelRefP model, LevelId levelId) {
  return qvLevel_getCodeFromIdExt(code, model, nullptr, levelId, true, true);
}

QV_EXPORT int qvLevel_getCodeFromIdExt(LevelCode* code, DgnModelRefP model, LevelCodeAndHandle* record, LevelId levelId,
                             bool lib, bool refs) {
  if (!code) return kError;
  LevelHandle h = byId(model, levelId, lib);
  if (!h && refs) firstReferenceWith(model, &h, [&](DgnModelRefP ref) { return byId(ref, levelId, false); });
  if (!h) return kError;
  *code = mdlLevelHandle_getCode(h);
  if (record) {
    record->code = *code;
    record->handle = h;
  }
  return 0;
}

QV_EXPORT int qvLevel_getLevelCodeFromName(LevelCode* code, WCharCP name, DgnModelRefP model, bool lib, bool refs) {
  if (!code || !name) return kError;
  *code = qvStringMatch_isNumeric(name, true, false, false) ? LevelCode(qvTChar_strtoul(name, nullptr, 10)) : 0;
  LevelId id = 0;
  DgnModelRefP holder = nullptr;
  if (qvLevel_getIdFromNameExt(&id, name, model, &holder, lib, refs) != 0) {
    if (!qvLevel_isDefaultName(name)) return kError;
    *code = LEVEL_DEFAULT_CODE;
    return 0;
  }
  LevelCode found = 0;
  if (mdlLevel_getCode(&found, holder, id) != 0) return kError;
  *code = found;
  return 0;
}

QV_EXPORT int qvLevel_getModelRefFromLevelId(LevelId levelId, DgnModelRefP model, DgnModelRefP* holder, bool refs, bool lib) {
  if (!holder) return kError;
  if (byId(model, levelId, false)) {
    *holder = resolve(model);
    return 0;
  }
  if (lib) {
    // A library level belongs to the library file: its owner is that file's dictionary model.
    LevelCacheP cache = mdlModelRef_getLevelCache(resolve(model));
    if (mdlLevelCache_getLevelById(cache, levelId, true)) {
      if (DgnModelRefP dictionary = mdlDgnFile_getDictionaryModel(mdlLevelCache_getDgnFile(cache))) {
        *holder = dictionary;
        return 0;
      }
    }
  }
  if (refs) {
    if (DgnModelRefP ref =
            firstReferenceWith(model, nullptr, [&](DgnModelRefP r) { return byId(r, levelId, false); })) {
      *holder = ref;
      return 0;
    }
  }
  return kError;
}

QV_EXPORT bool qvLevel_nameExists(WCharCP name, DgnModelRefP model, DgnModelRefP* holder) {
  if (!name || !name[0]) return false;
  if (qvLevel_isDefaultName(name)) {
    if (holder) *holder = mdlModelRef_getActive();
    return true;
  }
  if (!byName(model, name, true)) return false;
  if (holder) *holder = resolve(model);
  return true;
}

QV_EXPORT bool qvLevel_isValidLevelName(WCharCP name, DgnModelRefP model) {
  if (!name || !name[0]) return false;
  LevelId id = 0;
  return qvLevel_getIdFromNameExt(&id, name, model, nullptr, true, true) == 0 || qvLevel_isDefaultName(name);
}

QV_EXPORT bool qvLevel_isValidLevelCode(LevelCode code, DgnModelRefP model, bool lib, bool refs) {
  LevelId id = 0;
  return qvLevel_getIdFromCode(&id, model, code, lib, refs) == 0;
}

QV_EXPORT bool qvLevel_isDefaultName(WCharCP name) { return name && qvStringMatch_cmpNoCase(name, kDefaultName) == 0; }

QV_EXPORT int qvLevel_setDefaultName(WCharP name) {
  if (!name) return kError;
  copyName(name, kDefaultName);
  return 0;
}

QV_EXPORT bool qvLevel_isLevelDisplayed(DgnModelRefP model, int view, LevelId levelId) {
  return mdlView_getLevelDisplay(model, view, levelId, LEVEL_DISPLAY_TYPE_View) != 0;
}

QV_EXPORT bool qvLevel_isNamedLevelDisplayed(DgnModelRefP model, int view, WCharCP name) {
  LevelId id = 0;
  if (qvLevel_getIdFromName(&id, name, model, true, true) != 0) return false;
  return qvLevel_isLevelDisplayed(model, view, id);
}

QV_EXPORT int qvLevel_setLevelDisplayed(DgnModelRefP model, int view, LevelId levelId, bool on) {
  return mdlView_setLevelDisplay(model, view, levelId, on);
}

QV_EXPORT int qvLevel_getSymbology(UInt32* colour, Int32* style, UInt32* weight, UInt32* overrideColour, Int32* overrideStyle,
                         UInt32* overrideWeight, BoolInt* overridesOn, DgnModelRefP model, LevelId levelId) {
  return mdlLevel_getSymbology(colour, style, weight, overrideColour, overrideStyle, overrideWeight, overridesOn,
                               model, levelId);
}

// Both callbacks store what they found in the caller's record and stop the walk there.
static int storeFound(QVLEVEL_SEARCH* record, DgnModelRefP model, LevelHandle h) {
  if (!h) return 0;
  record->handle = h;
  record->modelRef = model;
  return 1;
}

QV_EXPORT int qvLevel_findLevelIdInModel(DgnModelRefP model, va_list args) {
  va_list copy;
  va_copy(copy, args);
  QVLEVEL_SEARCH* record = va_arg(copy, QVLEVEL_SEARCH*);
  va_end(copy);
  if (!record || !model) return 0;
  return storeFound(record, model, byId(model, record->levelId, false));
}

QV_EXPORT int qvLevel_findLevelNameInModel(DgnModelRefP model, va_list args) {
  va_list copy;
  va_copy(copy, args);
  QVLEVEL_SEARCH* record = va_arg(copy, QVLEVEL_SEARCH*);
  va_end(copy);
  if (!record || !record->name || !model) return 0;
  return storeFound(record, model, byName(model, record->name, false));
}

}  // extern "C"
