// mdlCopyContext: copies elements from one model into another, also of another design file (a
// cell from its library's root model into a drawing).
//
// Ids that only mean something in a file's tables are brought over to the destination's tables:
//   - levels (with COPYCONTEXT_LEVELS_CopyByName): the destination's level of the same name; a
//     level the destination lacks is copied into its level table (mdlLevel_copy) and the table
//     rewritten; an element on a level its own file does not define goes to the default level;
//   - custom line styles: by name, added to the destination's table when missing
//     (mdlLineStyle_copy);
//   - the text style of texts and text nodes (their text-parameters linkage): the destination's
//     style of the same name, or a copy of the source's style record; a style id the source does
//     not define is dropped;
//   - shared cells (type 35): the destination's definition of the instance's name; a definition
//     only the source holds is copied (through the same context) into the destination model.
// Elements of one file keep their levels, styles and definitions. Options: new graphic groups
// (each group of the copy gets the destination file's next group, one per group), new text-node
// numbers (above the highest node number of the destination file), the source taken from the
// descriptor's own model when it has one, and writing the copy to the destination model.
//
// A failed copy leaves the descriptor as it was; definitions and table entries it had already
// made in the destination stay there (the undo history holds the added definitions).
#pragma once

#include "host/dgn/DgnTypes.h"
#include "host/dgn/mdlElmdscr.h"

struct ElementCopyContext;
typedef ElementCopyContext* ElementCopyContextP;

// Level handling of a copy context (the host's codes; others are refused).
enum : int {
  COPYCONTEXT_LEVELS_AsIs = 0,        // level ids stay as they are
  COPYCONTEXT_LEVELS_CopyByName = 4,  // by name; missing levels copied into the destination
};

extern "C" {

// A context from source to destination (levels as they are, no other option). DGN_ERROR for a
// null output or a model without a design file.
int mdlCopyContext_create(ElementCopyContextP* context, DgnModelRefP source, DgnModelRefP destination);
void mdlCopyContext_free(ElementCopyContextP* context);
// DGN_ERROR for an unknown handling (the context keeps its own).
int mdlCopyContext_setLevelHandling(ElementCopyContextP context, int levelHandling);
void mdlCopyContext_setNewGraphicGroups(ElementCopyContextP context, BoolInt on);
void mdlCopyContext_setNewTextNodeNumbers(ElementCopyContextP context, BoolInt on);
// With on, a descriptor that names its model is copied from that model, else from the source.
void mdlCopyContext_setSourceFromDescr(ElementCopyContextP context, BoolInt on);
// With on, the copy is also added to the destination model.
void mdlCopyContext_setWriteElements(ElementCopyContextP context, BoolInt on);

// Copies the descriptor (with its components, not its chain) into the destination: *descr is
// replaced by the copy, which names the destination as its model. filePos (may be null) gets
// the copy's position when it was written, else 0. 0, or the status of the table or definition
// that could not be brought over (DGN_READ_ONLY, SHAREDCELL_NOT_FOUND, ...).
int mdlCopyContext_copyElement(ElementCopyContextP context, MSElementDescrH descr, UInt32* filePos);

}  // extern "C"
