// What the qvLevel sources share (not exported): the level-cache lookups of a model and the walk
// over its reference attachments.
#pragma once

#include "host/dgn/DgnLevels.h"
#include "host/dgn/mdlLevel.h"
#include "host/dgn/mdlReference.h"

namespace qvLevelDetail {

// The model itself, or the active model for null.
DgnModelRefP resolve(DgnModelRefP model);

// The model's level cache by id, name or code (library levels when lib); null when absent.
LevelHandle byId(DgnModelRefP model, LevelId id, bool lib);
LevelHandle byName(DgnModelRefP model, WCharCP name, bool lib);
LevelHandle byCode(DgnModelRefP model, LevelCode code, bool lib);

// Calls visit for every reference attachment of the model (displayed or not, nested at any
// depth, in the host's order) until it returns true; that attachment, or null.
template <typename Visit>
DgnModelRefP forEachReference(DgnModelRefP model, Visit&& visit) {
  ModelRefIteratorP it = nullptr;
  if (mdlModelRefIterator_create(&it, resolve(model), MODELREF_ITERATE_References | MODELREF_ITERATE_NonDisplayed,
                                 MODELREF_ITERATE_AllDepths) != 0)
    return nullptr;
  DgnModelRefP hit = nullptr;
  for (DgnModelRefP ref = mdlModelRefIterator_getFirst(it); ref && !hit; ref = mdlModelRefIterator_getNext(it))
    if (visit(ref)) hit = ref;
  mdlModelRefIterator_free(&it);
  return hit;
}

}  // namespace qvLevelDetail
