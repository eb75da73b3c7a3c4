// mdlRefFile and mdlModelRefIterator: reference attachments of models and the walk over a model
// and its attachments.
//
// A reference attachment shows a model of another design file inside a model. Its record lives
// in the parent file's tables (DgnReferenceRecord, with the id of the model it is attached to);
// the attachment itself is a model reference of kind Reference that the host makes when it is
// first asked for. The attached file is found by the record's file name: as given when it is
// absolute, else beside the parent file; it is opened read-only and kept with the parent file.
// An attachment whose file cannot be opened or lacks the model still exists (its model is null).
// Attachments nest: the attached model's own attachments are the attachment's children, as deep
// as the top attachment's nest depth allows (a nest depth of 0 shows none). A file never nests
// inside itself: an attachment of a file already on the path to the root is left out.
#pragma once

#include "host/dgn/DgnTypes.h"

// Parameter numbers of mdlRefFile_get*Parameters. The numbers the host's callers rely on are
// fixed: 7, 9, 28, 31, 40, 41, 73.
enum : int {
  REFERENCE_FILENAME = 7,          // string: the file name as attached
  REFERENCE_LOGICAL = 9,           // string: the logical name
  REFERENCE_DESCRIPTION = 10,      // string
  REFERENCE_SCALE = 12,            // double: master units of the attachment per parent unit
  REFERENCE_DISPLAY = 14,          // boolean
  REFERENCE_LOCATE = 15,           // boolean
  REFERENCE_SNAP = 16,             // boolean
  REFERENCE_CLIP = 17,             // boolean
  REFERENCE_NESTDEPTH = 20,        // integer
  REFERENCE_ATTACHMENTID = 28,     // integer: the attachment id (its low 32 bits)
  REFERENCE_MODELNAME = 31,        // string: the name of the attached model
  REFERENCE_FOUNDFILENAME = 40,    // string: the full path the file was found at ("" when not found)
  REFERENCE_FULLFILENAME = 41,     // string: the file name made absolute against the parent file
  REFERENCE_MODELID = 42,          // integer: the attached model's id (-1 when not loaded)
  REFERENCE_FILENOTFOUND = 43,     // boolean: the file or its model could not be loaded
  REFERENCE_ATTACHMETHOD = 73,     // integer: the attach method of the record
  REFERENCE_ATTACHMENTID64 = 44,   // 64-bit: the attachment id (all 64 bits)
};

// The parameter numbers grouped by kind, as typed selectors of the callers that pass them on.
enum RefStringParams : int {
  REFSTRING_FileName = REFERENCE_FILENAME,
  REFSTRING_LogicalName = REFERENCE_LOGICAL,
  REFSTRING_Description = REFERENCE_DESCRIPTION,
  REFSTRING_ModelName = REFERENCE_MODELNAME,
  REFSTRING_FoundFileName = REFERENCE_FOUNDFILENAME,
  REFSTRING_FullFileName = REFERENCE_FULLFILENAME,
};
enum RefDoubleParams : int {
  REFDOUBLE_Scale = REFERENCE_SCALE,
};
enum RefBooleanParams : int {
  REFBOOL_Display = REFERENCE_DISPLAY,
  REFBOOL_Locate = REFERENCE_LOCATE,
  REFBOOL_Snap = REFERENCE_SNAP,
  REFBOOL_Clip = REFERENCE_CLIP,
  REFBOOL_FileNotFound = REFERENCE_FILENOTFOUND,
};
enum RefIntegerParams : int {
  REFINT_NestDepth = REFERENCE_NESTDEPTH,
  REFINT_AttachmentId = REFERENCE_ATTACHMENTID,
  REFINT_ModelId = REFERENCE_MODELID,
  REFINT_AttachMethod = REFERENCE_ATTACHMETHOD,
};
enum RefInt64Params : int {
  REFINT64_AttachmentId = REFERENCE_ATTACHMENTID64,
};

// Options of the model-reference iterator (bits).
enum : int {
  MODELREF_ITERATE_Root = 0x1,          // the model reference itself first
  MODELREF_ITERATE_References = 0x2,    // its displayed attachments (nested ones to the depth)
  MODELREF_ITERATE_NonDisplayed = 0x4,  // its attachments whose display is off too
};
// Depth of the iterator: -1 every nesting level; 0 the direct attachments only; n the direct
// attachments and n levels of nested ones.
enum : int {
  MODELREF_ITERATE_AllDepths = -1,
};

struct ModelRefIterator;
typedef ModelRefIterator* ModelRefIteratorP;

extern "C" {

// Attaches the model modelName (the default model when null or empty) of the design file
// fileName to the model of parent (a root or working model of a writable file). The record gets
// the next attachment id of the file; logicalName and description may be null. *attachment (may
// be null) receives the new attachment. DGN_READ_ONLY, DGN_ERROR for missing arguments.
int mdlRefFile_attach(DgnModelRefP* attachment, DgnModelRefP parent, WCharCP fileName, WCharCP modelName,
                      WCharCP logicalName, WCharCP description, double scale, Int32 nestDepth);
// Removes an attachment of a root or working model (its record and its model reference).
int mdlRefFile_detach(DgnModelRefP attachment);

// The direct attachments of a model reference (a root, working or reference model), in record
// order; index from 0. Null past the end.
int mdlRefFile_getCount(DgnModelRefP modelRef);
DgnModelRefP mdlRefFile_getByIndex(DgnModelRefP modelRef, int index);
// The model reference an attachment is attached to; null for models that are no attachment.
DgnModelRefP mdlModelRef_getParent(DgnModelRefP modelRef);
// 0 for a root or working model, 1 for a direct attachment, 2 for one nested in it, ...
int mdlModelRef_getNestDepth(DgnModelRefP modelRef);

// Parameters of an attachment by number (REFERENCE_*). DGN_ERROR for a model that is no
// attachment, a missing output or a number of another kind.
int mdlRefFile_getStringParameters(WCharP out, int maxChars, int paramName, DgnModelRefP attachment);
int mdlRefFile_getIntegerParameters(Int32* out, int paramName, DgnModelRefP attachment);
int mdlRefFile_getDoubleParameters(double* out, int paramName, DgnModelRefP attachment);
int mdlRefFile_getBooleanParameters(BoolInt* out, int paramName, DgnModelRefP attachment);
int mdlRefFile_getInt64Parameters(UInt64* out, int paramName, DgnModelRefP attachment);
// Sets the display, locate, snap or clip flag or the logical name, description, scale or nest
// depth of an attachment (the record of its parent file changes).
int mdlRefFile_setParameters(void const* value, int paramName, DgnModelRefP attachment);

// The transform from an attachment's coordinates to the root model's (the product of its own
// placement and those of its parents); the identity for models that are no attachment.
int mdlRefFile_getTransformToRoot(Transform* out, DgnModelRefP modelRef);

// The host's display name of a model reference (at most maxChars - 1 characters): for a root or
// working model "file, model"; for an attachment "logical, file, model" with its logical name
// (just "file, model" without one). The file part is the name and extension.
int mdlModelRef_getDisplayName(DgnModelRefP modelRef, WCharP out, int maxChars, WCharCP separator);

// Walk over a model reference and its attachments in the host's order: the model itself
// (MODELREF_ITERATE_Root), then each attachment depth first (an attachment, then its nested
// ones, then the next). getFirst restarts; null at the end.
int mdlModelRefIterator_create(ModelRefIteratorP* iterator, DgnModelRefP modelRef, int options, int depth);
DgnModelRefP mdlModelRefIterator_getFirst(ModelRefIteratorP iterator);
DgnModelRefP mdlModelRefIterator_getNext(ModelRefIteratorP iterator);
int mdlModelRefIterator_getCount(ModelRefIteratorP iterator);
void mdlModelRefIterator_free(ModelRefIteratorP* iterator);

}  // extern "C"
