// comSymbWriteTags: a feature's attribute linkage and tags brought onto an element after its
// symbology was written. Works on the element at its file position (the rewrite can move it) and
// returns the position afterwards.
#pragma once

#include <cstdint>

#include "MicroStation/Common/qvSymb.h"
#include "MicroStation/Features/symbology/qvSymbDialog.h"
#include "host/dgn/mdlElmdscr.h"

enum : int {
  COMSYMBWRITE_MESSAGE_SIZE = 1024,  // characters of the message buffers below
};

// Cell-tag modes (bits 6-7 of the feature's cell flags).
enum : int {
  COMSYMBWRITE_CELLTAGS_Ask = 0,
  COMSYMBWRITE_CELLTAGS_Library = 1,
  COMSYMBWRITE_CELLTAGS_Instance = 2,
  COMSYMBWRITE_CELLTAGS_Delete = 3,
};

extern "C" {

// Replaces the feature's attribute linkage of the element at filePos: every linkage with the
// feature's id is deleted and one with the feature's data appended, then the element is
// rewritten. *changed (may be null) is set when it was; message (may be null,
// COMSYMBWRITE_MESSAGE_SIZE) gets the refusal. Returns the position: unchanged when nothing was
// done or refused, the new one after a rewrite, 0 when the rewrite failed.
UInt32 comSymb_writeApplyAttribsToHeader(UInt32 filePos, DgnModelRefP model, QVLIB_SYMBOLOGYDIALOG const* options,
                                         uint8_t* changed, WCharP message);
// The same replacement on a descriptor in memory (no switch test, no rewrite); the host's status
// of the append, 32768 for missing arguments.
int comSymb_writeAttribsToElmDSP(QVLIB_SYMBOLOGYDIALOG const* options, MSElementDescrP descr, bool last);

// The tags of the element at filePos against the feature; variadic: options
// (QVLIB_SYMBOLOGYDIALOG*), the element symbology (QVLIB_ELEMENTSYMBOLOGY*), the context's
// cancelled byte (uint8_t*), repeatRun and interactive (int), message (WCharP, may be null).
// With the tag switches on, the tag-set count, required sets and required tags are checked
// (a refusal returns the old position with the reason); without them a Cell feature's cell-tag
// mode keeps, deletes or replaces the tags of a replaced cell. Returns the element's position.
UInt32 comSymbWrite_applyTagsToHeader(UInt32 filePos, DgnModelRefP model, ...);

// The remembered answer of the "Tag Options" question (-1 none yet); kept until the plug-in
// unloads. The reset is for tests and the unload.
int comSymbWrite_getTagOptionsAnswer(void);
void comSymbWrite_resetAnswers(void);

}  // extern "C"
