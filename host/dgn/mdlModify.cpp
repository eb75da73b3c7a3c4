// mdlModify: one element read, changed by a modify function and written back as one undo step.
#include "host/dgn/mdlModify.h"

#include <cstring>
#include <memory>

#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlUndo.h"

extern "C" int mdlModify_elementSingle(DgnModelRefP model, UInt32 filePos, MdlModifyFunc func, void* args,
                                       UInt32* newFilePos) {
  if (newFilePos) *newFilePos = filePos;
  if (!func) return MODIFY_STATUS_ERROR;
  MSElementDescrP descr = nullptr;
  if (mdlElmdscr_read(&descr, filePos, model, 0, nullptr) == 0 || !descr) return MODIFY_STATUS_ERROR;
  auto copy = std::make_unique<MSElement>();
  MSElement& el = *copy;
  std::memcpy(&el, &descr->el, size_t(mdlElement_size(&descr->el)));
  MSElementDescrP newDescr = nullptr;
  // The function's own side changes (elements it adds, levels it copies) join the step, so a
  // modify that fails part-way is taken back whole.
  mdlUndo_startGroup();
  int status = func(&el, args, model, descr, &newDescr);
  bool ok = true;
  UInt32 pos = filePos;
  if (status != MODIFY_STATUS_ERROR && (status & (MODIFY_STATUS_REPLACE | MODIFY_STATUS_REPLACEDSCR | 2))) {
    if (status == MODIFY_STATUS_DELETE) {
      ok = mdlElmdscr_undoableDelete(descr, filePos, 0) == 0;
      pos = 0;
    } else if ((status & MODIFY_STATUS_REPLACEDSCR) && newDescr) {
      pos = mdlElmdscr_rewriteInModel(newDescr, filePos, model);
      ok = pos != 0;
    } else if (status & MODIFY_STATUS_REPLACE) {
      pos = mdlElement_rewriteInModel(&el, filePos, model);
      ok = pos != 0;
    }
    if (!ok) {  // the host's rewrite and delete write nothing when they fail
      pos = filePos;
      status = MODIFY_STATUS_ERROR;
    }
  }
  if (status == MODIFY_STATUS_ERROR)
    mdlUndo_abandonGroup();
  else
    mdlUndo_endGroup();
  if (newDescr) mdlElmdscr_freeAll(&newDescr);
  mdlElmdscr_freeAll(&descr);
  if (newFilePos) *newFilePos = pos;
  return status;
}
