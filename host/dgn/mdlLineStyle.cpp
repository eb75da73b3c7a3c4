// mdlLineStyle: names and numbers of the line-style table (see mdlLineStyle.h).
#include "host/dgn/mdlLineStyle.h"

#include <algorithm>

#include "host/dgn/DgnFile.h"
#include "host/dgn/mdlModelRef.h"
#include "platform/rt_string.h"

namespace {

// Finds entries of a file's line-style table by number or by name, and carries a style from one
// file to another. The three lookups get their file through fileOf, which takes the active model
// when the reference is null; the copy resolves its two models itself and has no such default.
// Every search is a linear scan in table order, so the first match wins. The copy reads the name
// in the source, looks it up in the destination and appends an entry only when that lookup fails.
DgnFileP fileOf(DgnModelRefP modelRef) { return mdlModelRef_getDgnFile(modelRef ? modelRef : mdlModelRef_getActive()); }

}  // namespace

extern "C" int mdlLineStyle_nameFromNumber(WCharP name, int maxChars, Int32 number, DgnModelRefP modelRef) {
  DgnFileP file = fileOf(modelRef);
  if (!name || maxChars < 1 || !file) return DGN_ERROR;
  for (DgnLineStyleEntry const& s : file->Tables().lineStyles)
    if (s.number == number) {
      WCharCP text = s.name.c_str();
      int i = 0;
      // One place is kept for the terminator: with maxChars 4, "Dashed" comes back as "Das".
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

extern "C" int mdlLineStyle_nameQuery(LineStyleNameInfo* info, WCharCP name, DgnModelRefP modelRef, int flags) {
  DgnFileP file = fileOf(modelRef);
  if (!name || !file) return DGN_ERROR;
  auto answer = [&](Int32 number, WCharCP spelled) {
    if (info) {
      info->number = number;
      int i = 0;
      for (; i < 63 && spelled[i]; ++i) info->name[i] = spelled[i];
      info->name[i] = 0;
    }
    return DGN_SUCCESS;
  };
  // Tested ahead of the table, so with the flag set a table entry named "3" cannot hide standard
  // style 3.
  if ((flags & LINESTYLE_QUERY_Standard) && name[0] >= u'0' && name[0] <= u'7' && name[1] == 0)
    return answer(name[0] - u'0', name);
  for (DgnLineStyleEntry const& s : file->Tables().lineStyles)
    if (rt_wcsicmp(s.name.c_str(), name) == 0) return answer(s.number, s.name.c_str());
  return DGN_ERROR;
}

extern "C" int mdlLineStyle_copy(Int32* number, Int32 sourceNumber, DgnModelRefP source, DgnModelRefP destination) {
  if (!number) return DGN_ERROR;
  *number = sourceNumber;
  DgnFileP from = mdlModelRef_getDgnFile(source), to = mdlModelRef_getDgnFile(destination);
  if (!from || !to) return DGN_ERROR;
  if (from == to || sourceNumber >= MSELM_STYLE_BYCELL || sourceNumber <= 7) return DGN_SUCCESS;
  WChar name[512];
  if (mdlLineStyle_nameFromNumber(name, 512, sourceNumber, source) != DGN_SUCCESS) return DGN_SUCCESS;
  Int32 found = mdlLineStyle_numberFromName(name, destination, false);
  if (found >= 0) {
    *number = found;
    return DGN_SUCCESS;
  }
  if (to->IsReadOnly()) return DGN_READ_ONLY;
  auto& styles = to->Tables().lineStyles;
  // One above the highest number in use, so gaps are not refilled: 8, 9 and 12 give 13, and an
  // empty table gives 8.
  Int32 next = 8;
  for (DgnLineStyleEntry const& s : styles)
    if (s.number < MSELM_STYLE_BYCELL) next = std::max(next, s.number + 1);
  styles.push_back({next, WString(name)});
  to->MarkDirty();
  *number = next;
  return DGN_SUCCESS;
}
