// qvTextNode: text nodes from lines and buffers, and the enter-data fields of text descriptors.
// Relies on the host's text nodes (host/textelm) and string lists. Holds no state.
#include "qvText/qvTextNode.h"

#include "host/dgn/mdlElmdscr.h"
#include "host/stringlist/StringList.h"
#include "host/text/HostAlloc.h"
#include "platform/rt_string.h"
#include "qvDgnFile/qvDgnFile.h"
#include "qvStatus/qvStatus.h"
#include "qvText/qvText.h"

namespace {

using qv::kError;

// Frees a string array however far it was built: qvText_destroyWideStringArray keeps an array
// whose first entry is null, which an allocation failure on the first line leaves behind.
void freeLines(WCharP* lines, int count) {
  if (!lines) return;
  // Releases the strings before the array, because the array holds the pointers to them.
  qvText_freeStringArray(lines, count);
  dlmSystem_mdlFree(lines);
}

}  // namespace

// Copies the lines into a host string list, creates the node from that list in the active model,
// and destroys the list on every path out once it exists.
extern "C" QV_EXPORT int qvTextNode_createWithStringsWide(MSElementDescrH out, MSElementCP templateEl, WCharCP const* lines,
                                                int count, DPoint3d const* origin, RotMatrix const* rotation,
                                                TextSizeParam const* size, TextParamWide const* params,
                                                TextEDParam const* ed) {
  if (!out) return kError;
  StringListP list = mdlStringList_create(0, 0);
  if (!list) return kError;
  // Stops at the first null or empty line and drops what follows: {"a", "", "c"} gives a node with
  // the single line "a". An empty line inside a buffer survives because the splitter hands it over
  // as "\n".
  for (int i = 0; lines && i < count && lines[i] && lines[i][0]; i++) {
    int at = 0;
    if (mdlStringList_insertMember(&at, list, -1, 1) != 0 || mdlStringList_setMember(list, at, lines[i], nullptr) != 0) {
      mdlStringList_destroy(list);
      return kError;
    }
  }
  int status = mdlTextNode_createFromStrings(out, templateEl, list, origin, rotation, size, params, ed,
                                             qvDgnFile_getActiveModel());
  mdlStringList_destroy(list);
  return status;
}

extern "C" QV_EXPORT int qvTextNode_buildFromBuffer(MSElementDescrH out, MSElementCP templateEl, WCharCP buffer,
                                          int* lineCount, DPoint3d const* origin, RotMatrix const* rotation,
                                          TextSizeParam const* size, TextParamWide const* params,
                                          TextEDParam const* ed) {
  if (!out) return kError;
  WCharP* split = nullptr;
  int count = 0;
  if (qvText_splitBufferToLines(&split, buffer, &count) != 0) {
    // A split that fails part way still leaves the lines stored so far, with count telling how
    // many, so they are released here too.
    freeLines(split, count);
    return kError;
  }
  // Written as soon as the split succeeds, so the caller gets the count even when creating the
  // node fails.
  if (lineCount) *lineCount = count;
  WCharP* copies = nullptr;
  int status = qvText_createWideStringArray(const_cast<WCharCP const*>(split), &copies, count);
  if (status == 0)
    status = qvTextNode_createWithStringsWide(out, templateEl, const_cast<WCharCP const*>(copies), count, origin,
                                              rotation, size, params, ed);
  if (status == 0 && *out) {
    (*out)->h.isValid = 0;
    mdlElmdscr_validate(*out, qvDgnFile_getActiveModel());
  }
  freeLines(copies, count);
  freeLines(split, count);
  return status;
}

extern "C" QV_EXPORT bool qvTextNode_areEDFieldsBlank(WCharCP string, TextEDField const* fields, int count) {
  if (!fields || count <= 0) return true;
  if (!string) return true;
  size_t length = rt_wcslen(string);
  WChar fill = mdlText_getEDFillChar();
  for (int f = 0; f < count; f++) {
    for (int i = 0; i < fields[f].len; i++) {
      // start is 1-based, so start 7 with len 2 covers indexes 6 and 7. A start of 0 needs its own
      // test: its first index wraps to a huge value and fails the length test, but its second
      // would be 0 and read the first character.
      size_t at = size_t(fields[f].start) + size_t(i) - 1;
      if (fields[f].start == 0 || at >= length) continue;   // beyond the text: nothing there
      WChar c = string[at];
      if (c != u' ' && c != 0 && c != fill) return false;
    }
  }
  return true;
}

extern "C" QV_EXPORT int qvTextNode_countEDFields(TextEDParam const* params, int count) {
  if (!params) return 0;
  int total = 0;
  for (int i = 0; i < count; i++)
    if (params[i].edField) total += params[i].numEDFields;
  return total;
}

extern "C" QV_EXPORT int qvTextNode_extractEDFields(MSElementDescrCP descr, TextEDParam** params, int maxEntries) {
  if (!descr || !params || maxEntries <= 0) return kError;
  // Zeroed memory gives entries the walk never reaches a null edField, so counting or freeing over
  // all maxEntries entries works even after an early end. The caller owns the array from the next
  // assignment on, also when the walk fails.
  auto* entries = static_cast<TextEDParam*>(dlmSystem_mdlCalloc(size_t(maxEntries), sizeof(TextEDParam)));
  if (!entries) return kError;
  *params = entries;
  int used = 0;
  for (MSElementDescrCP d = descr; d; d = mdlElmdscr_next(d, true)) {
    if (d->h.isHeader || (d->el.ehdr.flags & MSELM_FLAG_COMPLEX_HEADER)) continue;
    if (d->el.GetType() != MSELM_TYPE_Text || used >= maxEntries) return kError;
    if (mdlText_extractW(nullptr, 0, nullptr, nullptr, nullptr, nullptr, nullptr, &entries[used], &d->el) != 0)
      return kError;
    ++used;
  }
  return 0;
}

// count must cover every entry that may hold records, normally the maxEntries given to the
// extraction; with a smaller one the records of the remaining entries are lost when the array
// goes.
extern "C" QV_EXPORT int qvTextNode_freeEDFields(TextEDParam** params, int count) {
  if (!params || !*params) return kError;
  for (int i = 0; i < count; i++)
    if ((*params)[i].edField) dlmSystem_mdlFree((*params)[i].edField);
  dlmSystem_mdlFree(*params);
  *params = nullptr;
  return 0;
}
