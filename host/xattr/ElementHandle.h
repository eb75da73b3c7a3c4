// Editable element handles, the current transaction and the annotation handler.
//
// An EditElementHandle holds a copy of an element of a model (for a complex element, its header;
// the components stay in the model). Scheduled changes (extended attributes written or deleted,
// direct edits through GetElementP) change only the copy; the current transaction's
// ReplaceElement writes the copy over the element in one rewrite, which is one step of the design
// file's undo history (inside an open undo group it joins that group). The element keeps its
// file position and id, so the handle's reference stays valid.
//
// The annotation handler belongs to the element types that carry an annotation scale: cells (2),
// text nodes (7), texts (17), dimensions (33) and shared cells (35). An element has an annotation
// scale when it carries the annotation-scale attribute (XAttributes.h).
#pragma once

#include <memory>

#include "host/xattr/XAttributes.h"

// Element write options; mode ELEMENTWRITE_Replace (3) replaces the element in place keeping
// its id, the only replacement this host makes.
enum : int {
  ELEMENTWRITE_KeepId = 0x1,
  ELEMENTWRITE_InPlace = 0x2,
  ELEMENTWRITE_Replace = ELEMENTWRITE_KeepId | ELEMENTWRITE_InPlace,
};
struct ElementWriteOptions {
  int mode = ELEMENTWRITE_Replace;
};
// Extended-attribute write options; mode 0 (the only one) writes the attribute with its element.
struct XAttributeWriteOptions {
  int mode = 0;
};

class DGNHOST_EXPORT EditElementHandle {
 public:
  // Reads the element of ref; the handle is invalid when the reference is null, names no
  // existing element, or modelRef (may be null) is not a model reference of the element's model.
  EditElementHandle(ElementRefP ref, DgnModelRefP modelRef);
  ~EditElementHandle();
  EditElementHandle(EditElementHandle const&) = delete;
  EditElementHandle& operator=(EditElementHandle const&) = delete;

  bool IsValid() const { return m_element != nullptr; }
  ElementRefP GetElementRef() const { return m_ref; }
  DgnModelRefP GetModelRef() const { return m_modelRef; }
  // The copy to edit; null for an invalid handle.
  MSElementP GetElementP() { return m_element.get(); }
  MSElementCP GetElementCP() const { return m_element.get(); }

  // DGN_ERROR for an invalid handle, else as mdlXAttribute_write / mdlXAttribute_delete.
  int ScheduleWriteXAttribute(XAttributeHandlerId handler, UInt32 attrId, UInt32 size, void const* data);
  int ScheduleDeleteXAttribute(XAttributeHandlerId handler, UInt32 attrId);

 private:
  ElementRefP m_ref = nullptr;
  DgnModelRefP m_modelRef = nullptr;
  std::unique_ptr<MSElement> m_element;
};

// The current transaction: element changes that join the undo history.
class DGNHOST_EXPORT ITxn {
 public:
  static ITxn& GetCurrent();
  // Writes the handle's element over the element it was read from. DGN_ERROR for an invalid
  // handle or another mode than ELEMENTWRITE_Replace; otherwise the rewrite's status.
  int ReplaceElement(EditElementHandle& handle, ElementWriteOptions const& options);
  // Writes or deletes an attribute of the element of ref directly (one rewrite). Deleting an
  // attribute the element lacks gives DGN_LINKAGE_NOT_FOUND and changes nothing.
  int AddXAttribute(ElementRefP ref, XAttributeHandlerId handler, UInt32 attrId, void const* data, UInt32 size,
                    XAttributeWriteOptions const& options);
  int DeleteXAttribute(ElementRefP ref, XAttributeHandlerId handler, UInt32 attrId,
                       XAttributeWriteOptions const& options);
};

extern "C" {

// True when the element's type has an annotation handler (see above).
BoolInt mdlAnnotation_hasHandler(MSElementCP el);
// The annotation scale of the element of ref. 0 and the scale when it has one; DGN_ERROR for a
// null argument, an element that does not exist or has no annotation handler;
// DGN_LINKAGE_NOT_FOUND when it has no scale.
int mdlAnnotation_getScale(double* scale, ElementRefP ref);

}  // extern "C"
