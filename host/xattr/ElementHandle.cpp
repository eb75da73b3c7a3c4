// Editable element handles, the current transaction and the annotation handler.
#include "host/xattr/ElementHandle.h"

#include <new>

#include "host/dgn/DgnModel.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlModelRef.h"
#include "platform/rt_guard.h"

namespace {

// Changes elements by copy, edit and rewrite: an element is read into memory, altered there, and
// written back over its old file position in its own model. A handle keeps its copy between calls,
// so several scheduled changes cost one rewrite through ITxn::ReplaceElement, while the
// transaction's attribute calls read, edit and rewrite at once. The annotation queries use the
// same reading step but never write.
bool sameModel(DgnModelRefP modelRef, DgnModelP model) {
  return !modelRef || mdlModelRef_getDgnModel(modelRef) == model;
}

// Rewrites the element of ref with el in its own model, as any host write (applications'
// element-written functions may cancel or replace it).
int rewrite(ElementRefP ref, MSElementP el) {
  DgnModelP model = ref->GetDgnModelP();
  if (!model) return DGN_ERROR;
  // Failure carries no reason of its own, so the host's last status is fetched right after the
  // call.
  if (mdlElement_rewriteInModel(el, ref->GetFilePos(), model->GetModelRef())) return DGN_SUCCESS;
  return dgnHost_getLastStatus();
}

// A copy of the element of ref; null when there is none or no memory for it.
std::unique_ptr<MSElement> readElement(ElementRefP ref) {
  if (!ref || !ref->Exists()) return nullptr;
  // The non-throwing new turns a lack of memory into a null result, which callers treat like a
  // missing element.
  std::unique_ptr<MSElement> el(new (std::nothrow) MSElement());
  if (!el) return nullptr;
  if (ref->GetElement(el.get()) != DGN_SUCCESS) return nullptr;
  return el;
}

// Reads the element of ref, applies edit to the copy and rewrites it when edit gives 0.
template <typename Edit>
int editAttributes(ElementRefP ref, XAttributeWriteOptions const& options, Edit&& edit) {
  std::unique_ptr<MSElement> el = readElement(ref);
  if (!el || options.mode != 0) return DGN_ERROR;
  // A nonzero edit status returns before the rewrite, so a failed edit leaves the model's element
  // untouched.
  if (int s = edit(el.get())) return s;
  return rewrite(ref, el.get());
}

}  // namespace

EditElementHandle::EditElementHandle(ElementRefP ref, DgnModelRefP modelRef) : m_ref(ref), m_modelRef(modelRef) {
  // A mismatch or failed read leaves m_element null, which is what IsValid tests; m_ref and
  // m_modelRef keep the given values even then.
  if (ref && sameModel(modelRef, ref->GetDgnModelP())) m_element = readElement(ref);
  // A non-null m_element implies a non-null ref, so the dereference needs no check of its own.
  if (m_element && !m_modelRef) m_modelRef = ref->GetDgnModelP()->GetModelRef();
}

EditElementHandle::~EditElementHandle() = default;

int EditElementHandle::ScheduleWriteXAttribute(XAttributeHandlerId handler, UInt32 attrId, UInt32 size,
                                               void const* data) {
  if (!IsValid()) return DGN_ERROR;
  // Size and data change places here: this method takes size first, mdlXAttribute_write takes data
  // first.
  return mdlXAttribute_write(m_element.get(), handler, attrId, data, size);
}

int EditElementHandle::ScheduleDeleteXAttribute(XAttributeHandlerId handler, UInt32 attrId) {
  if (!IsValid()) return DGN_ERROR;
  return mdlXAttribute_delete(m_element.get(), handler, attrId);
}

ITxn& ITxn::GetCurrent() {
  // One object serves all callers, created on the first call; it has no data members, so pending
  // changes live in the handles.
  static ITxn txn;
  return txn;
}

int ITxn::ReplaceElement(EditElementHandle& handle, ElementWriteOptions const& options) {
  if (!handle.IsValid() || options.mode != ELEMENTWRITE_Replace) return DGN_ERROR;
  return rewrite(handle.GetElementRef(), handle.GetElementP());
}

int ITxn::AddXAttribute(ElementRefP ref, XAttributeHandlerId handler, UInt32 attrId, void const* data, UInt32 size,
                        XAttributeWriteOptions const& options) {
  return editAttributes(ref, options,
                        [&](MSElementP el) { return mdlXAttribute_write(el, handler, attrId, data, size); });
}

int ITxn::DeleteXAttribute(ElementRefP ref, XAttributeHandlerId handler, UInt32 attrId,
                           XAttributeWriteOptions const& options) {
  return editAttributes(ref, options, [&](MSElementP el) { return mdlXAttribute_delete(el, handler, attrId); });
}

extern "C" {

BoolInt mdlAnnotation_hasHandler(MSElementCP el) {
  if (!el) return false;
  switch (el->GetType()) {
    case MSELM_TYPE_CellHeader:
    case MSELM_TYPE_TextNode:
    case MSELM_TYPE_Text:
    case MSELM_TYPE_Dimension:
    case MSELM_TYPE_SharedCell:
      return true;
    default:
      return false;
  }
}

int mdlAnnotation_getScale(double* scale, ElementRefP ref) {
  return rt::guarded<int>(DGN_ERROR, [&]() -> int {
    if (!scale) return DGN_ERROR;
    std::unique_ptr<MSElement> el = readElement(ref);
    // The type is tested before the attribute is looked up, so an unsuitable element gives
    // DGN_ERROR and not DGN_LINKAGE_NOT_FOUND.
    if (!el || !mdlAnnotation_hasHandler(el.get())) return DGN_ERROR;
    double value = 0;
    // Reading into a local keeps *scale unchanged on failure. Stored data longer than a double is
    // refused by the size limit.
    if (int s = mdlXAttribute_read(&value, nullptr, sizeof value, el.get(), XATTRHANDLER_AnnotationScale,
                                   XATTRID_AnnotationScale))
      return s;
    *scale = value;
    return DGN_SUCCESS;
  });
}

}  // extern "C"
