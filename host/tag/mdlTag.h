// mdlTag: tag elements (type 37) as applications read them: the fields of one tag and the tags
// attached to an element; and the tag-set definitions of a design file by set name.
//
// A tag names its target by the target's element id (bytes 104-111). The tags of an element are
// found through a per-model index from target id to tag positions, rebuilt when the model's end
// of file or last change time moves; the host's order of an element's tags is file order.
#pragma once

#include "host/dgn/MSElement.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/textelm/TextElm.h"

enum : int {
  TAG_MAX_NAME = 512,      // UTF-16 units of a set or tag name
  TAG_MAX_STRING = 512,    // UTF-16 units of a character value kept (longer values are cut)
};

extern "C" {

// The value of a tag: type MSELM_TAG_CHARACTER (stringValue), MSELM_TAG_SHORT or MSELM_TAG_LONG
// (longValue), MSELM_TAG_DOUBLE (doubleValue), others (binary) without a readable value.
typedef struct DgnTagValue {
  UInt16 type;
  Int32 longValue;
  double doubleValue;
  WChar stringValue[TAG_MAX_STRING];
} DgnTagValue;

// The fields of a tag element; every output may be null. Names are cut to maxChars - 1 units.
// size gets mode 1 with the stored width and height; params the font and justification.
// DGN_ERROR for anything but a tag element or a tag whose names run past its body.
int mdlTag_extract(WCharP setName, int setMax, WCharP tagName, int tagMax, DgnTagValue* value,
                   BoolInt* displayed, DPoint3d* origin, RotMatrix* rotation, TextSizeParam* size,
                   TextParamWide* params, MSElementCP tag);

// The tags attached to the element with that id in the model, as a chain of descriptors (each
// with its file position and model), in file order. DGN_ERROR for a null output, id 0 or an
// element without tags (the chain stays null).
// A new tag element like the template tag (set and tag name, level, symbology, placement, size,
// font and justification) attached to target (0: the template's target), with the given value
// (null: the template's) and display state; rotation, size and params (font, justification) may
// be null to keep the template's. DGN_ERROR for a template that is no tag or a binary value.
int mdlTag_createFromTag(MSElementP out, MSElementCP templateTag, ElementId target, DgnTagValue const* value,
                         BoolInt displayed, RotMatrix const* rotation, TextSizeParam const* size,
                         TextParamWide const* params);
// Attaches the tag to another element (its target id); DGN_ERROR for anything but a tag or id 0.
int mdlTag_setTarget(MSElementP tag, ElementId target);
// The element id of the tag's target; DGN_ERROR for anything but a tag or a tag without target.
int mdlTag_getTarget(ElementId* target, MSElementCP tag);
// The descriptor of the element with that id in the model (the caller frees it); DGN_ERROR when
// the model holds no such element.
int mdlAssoc_getElementDescr(MSElementDescrH out, DgnModelRefP model, ElementId id);
int mdlTag_getElementTags(MSElementDescrH tags, ElementId target, DgnModelRefP model);

// One tag of a tag-set definition: its name, id, flags (TAGDEF_*, DgnFile.h) and default value,
// whose type is the tag's type (a stored default that is no number reads as 0).
typedef struct DgnTagSpec {
  WChar tagName[TAG_MAX_NAME];
  UInt16 id;
  UInt32 flags;
  DgnTagValue defaultValue;
} DgnTagSpec;

// The tags of the tag-set definition named setName (case ignored) in the file of the model (the
// active model for null), in definition order: a new array of *count entries in *tags (null for a
// set without tags), freed with mdlTag_freeSetDef. DGN_ERROR for a missing output or name, a model
// without a file, or a file without that set (*tags null, *count 0).
int mdlTag_getSetDef(DgnTagSpec** tags, int* count, WCharCP setName, DgnModelRefP model);
// Frees an array of mdlTag_getSetDef; null is allowed.
void mdlTag_freeSetDef(DgnTagSpec* tags);
// Rewrites the definition of tag tagName in set setName (names with case ignored) in the file of
// the model (the active model for null): its type becomes value's type and value its default.
// Tags already placed keep their values. DGN_ERROR for a missing argument, a binary type, a model
// without a file, or a set or tag the file does not define.
int mdlTag_setDefValue(WCharCP setName, WCharCP tagName, DgnTagValue const* value, DgnModelRefP model);

}  // extern "C"
