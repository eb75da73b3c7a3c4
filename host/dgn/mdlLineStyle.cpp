// mdlLineStyle: names and numbers of the line-style table (see mdlLineStyle.h).
#include "host/dgn/mdlLineStyle.h"

#include "host/dgn/DgnFile.h"
#include "host/dgn/mdlModelRef.h"
#include "platform/rt_string.h"

namespace {

DgnFileP fileOf(DgnModelRefP modelRef) { return mdlModelRef_getDgnFile(modelRef ? modelRef : mdlModelRef_getActive()); }

}  // namespace

extern "C" int mdlLineStyle_nameFromNumber(WCharP name, int maxChars, Int32 number, DgnModelRefP modelRef) {
  DgnFileP file = fileOf(modelRef);
  if (!name || maxChars < 1 || !file) return DGN_ERROR;
  for (DgnLineStyleEntry const& s : file->Tables().lineStyles)
    if (s.number == number) {
      WCharCP text = s.name.c_str();
      int i = 0;
      for (; i < maxChars - 1 && text[i]; ++i) name[i] = text[i];
      name[i] = 0;
      return DGN_SUCCESS;
    }
  return DGN_ERROR;
}

extern "C" Int32 mdlLineStyle_numberFromName(WCharCP name, DgnModelRefP modelRef, BoolInt) {
  DgnFileP file = fileOf(modelRef);
  if (!name || !file) return -1;
  for (DgnLineStyleEntry const& s : file->Tables().lineStyles)
    if (rt_wcsicmp(s.name.c_str(), name) == 0) return s.number;
  return -1;
}
