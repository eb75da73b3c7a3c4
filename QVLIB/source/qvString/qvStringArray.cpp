// qvStringArray: counted arrays of growing strings.
//
// Every entry is a qvStringDynamic text; the array block and the texts come from the host heap.
#include "qvString/qvStringArray.h"

#include <cstddef>

#include "host/text/HostAlloc.h"
#include "platform/rt_string.h"
#include "qvString/qvStringDynamic.h"

namespace {

constexpr int kError = 32768;

bool equalTexts(WCharCP a, WCharCP b, bool caseSensitive) {
  return caseSensitive ? rt_wcscmp(a, b) == 0 : rt_wcsicmp(a, b) == 0;
}

}  // namespace

extern "C" {

int qvStringArray_addString(WCharCP text, WCharP** array, int* count) {
  if (!text || !array || !count || *count < 0) return kError;
  size_t entries = static_cast<size_t>(*count) + 1;
  WCharP* grown = static_cast<WCharP*>(dlmSystem_mdlRealloc(*array, entries * sizeof(WCharP)));
  if (!grown) {
    // The array is given up: its texts go with it rather than being lost on the heap.
    qvStringArray_free(array, *count);
    return kError;
  }
  *array = grown;
  grown[*count] = nullptr;
  int result = qvStringDynamic_add(&grown[*count], text);
  if (result == 0) ++*count;
  return result;
}

int qvStringArray_addUniqueString(WCharCP text, WCharP** array, int* count, bool caseSensitive) {
  if (!text || !array || !count) return kError;
  if (qvStringArray_findString(nullptr, text, *array, *count, caseSensitive)) return kError;
  return qvStringArray_addString(text, array, count);
}

bool qvStringArray_findString(int* index, WCharCP text, WCharP* array, int count, bool caseSensitive) {
  if (!text || !array) return false;
  for (int i = 0; i < count; ++i)
    if (array[i] && equalTexts(array[i], text, caseSensitive)) {
      if (index) *index = i;
      return true;
    }
  return false;
}

WCharP qvStringArray_findByIndex(WCharP* array, int i, int count) {
  return array && i >= 0 && i < count ? array[i] : nullptr;
}

int qvStringArray_filterV(WCharP* array, int* count, QVStringArray_KeepFunc keep, ...) {
  if (!array || !count || *count <= 0 || !keep) return 0;
  va_list args;
  va_start(args, keep);
  int kept = 0;
  for (int i = 0; i < *count; ++i) {
    va_list copy;
    va_copy(copy, args);
    bool keepIt = keep(array[i], i, copy) != 0;
    va_end(copy);
    if (keepIt) array[kept++] = array[i];
    else dlmSystem_mdlFree(array[i]);
  }
  va_end(args);
  for (int i = kept; i < *count; ++i) array[i] = nullptr;
  *count = kept;
  return 0;
}

int qvStringArray_format(WCharP* text, WCharP* array, int count, WCharCP separator) {
  if (!text || !array || count <= 0) return 0;
  int appended = 0;
  for (int i = 0; i < count; ++i) {
    if (!array[i]) continue;
    if (qvStringDynamic_add(text, array[i]) != 0) break;  // the heap gave up the text
    ++appended;
    if (separator) qvStringDynamic_add(text, separator);
  }
  return appended;
}

int qvStringArray_toStringAsList(WCharP* text, WCharP* array, int count, WCharCP separator) {
  return qvStringArray_format(text, array, count, separator) > 0 ? 0 : kError;
}

int qvStringArray_free(WCharP** array, int count) {
  if (!array) return kError;
  int freed = 0;
  if (*array)
    for (int i = count - 1; i >= 0; --i)
      if ((*array)[i]) {
        qvStringDynamic_free(&(*array)[i]);
        ++freed;
      }
  dlmSystem_mdlFree(*array);
  *array = nullptr;
  return freed ? 0 : kError;
}

}  // extern "C"
