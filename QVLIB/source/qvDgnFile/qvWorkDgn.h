// qvWorkDgn: design files opened beside the active one for reading ("work" design files).
//
// Owns the toolkit's open, read and close of a work design file. A work file stays open from
// qvWorkDgn_openFile until qvWorkDgn_closeFile; it is named by the working model reference the
// open gives. The file-handle arguments have no effect (the model reference names the file).
// Relies on the host's work design files.
#pragma once

#include "host/dgn/mdlElmdscr.h"

extern "C" {

// Opens the design file at path (read-only when asked). The outputs are cleared first; model
// receives a working reference to its default model, fileFormat the host's format number,
// isReadOnly whether it was opened for reading only, fullName (QVDGNFILE_FILE_SIZE characters)
// its full path; all but model may be null. The host's status.
int qvWorkDgn_openFile(DgnModelRefP* model, int* fileFormat, void* fileHandle, BoolInt* isReadOnly, WCharCP path,
                       WCharP fullName, bool readOnly);
// Reads the element at filePos with its components; nextPos (may be null) receives the position
// after it. The host's status.
int qvWorkDgn_read(MSElementDescrH descr, UInt32 filePos, void* fileHandle, DgnModelRefP model, UInt32* nextPos,
                   bool unused);
// Closes the work file of the model; 32768 for a null model.
int qvWorkDgn_closeFile(void* fileHandle, DgnModelRefP model);

}  // extern "C"
