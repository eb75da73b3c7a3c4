// qvWorkDgn: work design files (see qvWorkDgn.h).
#include "qvDgnFile/qvWorkDgn.h"

#include "host/dgn/mdlModelRef.h"
#include "qvDgnFile/qvDgnFile.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

extern "C" {

// Exported calls that check a few arguments and forward to the host's mdlWorkDgn functions,
// leaving out the file-handle arguments.
QV_EXPORT int qvWorkDgn_openFile(DgnModelRefP* model, int* fileFormat, void*, BoolInt* isReadOnly, WCharCP path,
                       WCharP fullName, bool readOnly) {
  // The outputs are cleared before the argument check, so even a call refused with kError leaves a
  // null model and an empty name behind.
  if (model) *model = nullptr;
  if (fileFormat) *fileFormat = 0;
  if (isReadOnly) *isReadOnly = false;
  if (fullName) fullName[0] = 0;
  if (!model || !path) return kError;
  return mdlWorkDgn_openFile(model, fileFormat, isReadOnly, path, fullName, QVDGNFILE_FILE_SIZE, readOnly);
}

QV_EXPORT int qvWorkDgn_read(MSElementDescrH descr, UInt32 filePos, void*, DgnModelRefP model, UInt32* nextPos, bool) {
  return mdlWorkDgn_read(descr, filePos, model, nextPos);
}

QV_EXPORT int qvWorkDgn_closeFile(void*, DgnModelRefP model) { return model ? mdlWorkDgn_closeFile(model) : kError; }

}  // extern "C"
