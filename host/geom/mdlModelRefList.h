// mdlModelRefList: lists of model references, the range of a model's graphics in root
// coordinates, and fitting a view to a list of models.
#pragma once

#include "host/dgn/DgnTypes.h"

struct ModelRefList;
typedef ModelRefList* ModelRefListP;

extern "C" {

// A new empty list in *list. 0; DGN_ERROR for a null argument or no memory.
int mdlModelRefList_create(ModelRefListP* list);
// Appends a model (a model already listed is not added again). 0; DGN_ERROR for nulls.
int mdlModelRefList_add(ModelRefListP list, DgnModelRefP model);
int mdlModelRefList_getCount(ModelRefListP list);
DgnModelRefP mdlModelRefList_get(ModelRefListP list, int index);
// Frees the list (not its models) and clears the pointer; null does nothing.
void mdlModelRefList_free(ModelRefListP* list);

// The union of the stored ranges of the model's graphic, undeleted elements, carried into the
// root model's coordinates for an attachment. 0; DGN_ERROR for nulls, a model without a loaded
// model or without graphics.
int mdlModelRef_getRange(DRange3d* range, DgnModelRefP model);
// Fits the view to the union of the listed models' ranges (models without graphics add
// nothing), in the view's rotation (mdlView_fitToBox, fit option 0). 0; DGN_ERROR for a bad
// view, a null list or nothing to fit.
int mdlView_fitToModelRefList(int view, ModelRefListP list);

}  // extern "C"
