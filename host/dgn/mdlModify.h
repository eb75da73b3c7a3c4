// mdlModify: the element-modify protocol. A modify function changes an element read at a file
// position and says by its status what the host writes; the whole modify is one undo step.
#pragma once

#include "host/dgn/DgnTypes.h"
#include "host/dgn/MSElement.h"
#include "host/dgn/mdlElmdscr.h"

// Statuses a modify function returns (bits).
enum : int {
  MODIFY_STATUS_NOCHANGE = 0,
  MODIFY_STATUS_REPLACE = 1,
  MODIFY_STATUS_ABORT = 4,
  MODIFY_STATUS_DELETE = 6,
  MODIFY_STATUS_ERROR = 12,
  MODIFY_STATUS_REPLACEDSCR = 16,
  MODIFY_STATUS_REPLACEDSCR_ABORT = 20,
};

extern "C" {

// el: the element to change in place; descr: the element's descriptor (read-only);
// newDescr: set to null before the call; a function may put a rebuilt descriptor there (the
// host frees it).
typedef int (*MdlModifyFunc)(MSElementP el, void* args, DgnModelRefP model, MSElementDescrP descr,
                             MSElementDescrH newDescr);

// Reads the element at filePos of the model (the active model when null), calls func and writes
// what its status asks (replace the element, replace it with the new descriptor, delete it) as
// one undo step, which also holds the changes the function itself makes in the models. The
// function changes a copy; an error status, or a write the host refuses (12), takes back
// everything of the step, so the models are left as they were. *newFilePos (may be null) receives the element's position afterwards (0 after
// a delete). Returns the function's status, or 12 when the element cannot be read or written.
int mdlModify_elementSingle(DgnModelRefP model, UInt32 filePos, MdlModifyFunc func, void* args,
                            UInt32* newFilePos);

}  // extern "C"
