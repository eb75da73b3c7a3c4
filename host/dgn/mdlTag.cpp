// mdlTag: tag-set names of a design file (see mdlTag.h).
#include "host/dgn/mdlTag.h"

#include "host/dgn/DgnFile.h"
#include "host/dgn/mdlModelRef.h"

// Copies the file's tag-set names into a new string list that passes to the caller; *names and
// *count are written only once the list exists, so a call refused earlier leaves both untouched.
extern "C" int mdlTag_getSetNames(StringListP* names, int* count, DgnModelRefP modelRef) {
  DgnFileP file = mdlModelRef_getDgnFile(modelRef ? modelRef : mdlModelRef_getActive());
  if (!names || !file) return DGN_ERROR;
  auto const& sets = file->Tables().tagSets;
  StringListP list = mdlStringList_create(int(sets.size()), 0);
  if (!list) return DGN_OUT_OF_MEMORY;
  for (size_t i = 0; i < sets.size(); ++i) mdlStringList_setMember(list, int(i), sets[i].name.c_str(), nullptr);
  *names = list;
  if (count) *count = int(sets.size());
  return DGN_SUCCESS;
}
