// qvStringArray: counted arrays of growing strings.
//
// Every entry is a qvStringDynamic text; the array block and the texts come from the host heap.
// Pattern arrays are matched with qvStringMatch; lists are split with the quote-aware reader of
// qvStringToken.
#include "qvString/qvStringArray.h"

#include <cstddef>

#include "host/text/HostAlloc.h"
#include "platform/rt_string.h"
#include "qvStatus/qvStatus.h"
#include "qvString/qvStringDynamic.h"
#include "qvString/qvStringToken.h"
#include "qvTChar/qvTChar.h"

namespace {

using qv::kError;

// Both compares come from the runtime layer, and the flag here is true for a case-sensitive
// compare.
bool equalTexts(WCharCP a, WCharCP b, bool caseSensitive) {
  return caseSensitive ? rt_wcscmp(a, b) == 0 : rt_wcsicmp(a, b) == 0;
}

}  // namespace

extern "C" {

QV_EXPORT int qvStringArray_addString(WCharCP text, WCharP** array, int* count) {
  if (!text || !array || !count || *count < 0) return kError;
  // Widened to size_t before the 1 is added, so the largest int count cannot overflow here.
  size_t entries = static_cast<size_t>(*count) + 1;
  WCharP* grown = static_cast<WCharP*>(dlmSystem_mdlRealloc(*array, entries * sizeof(WCharP)));
  if (!grown) {
    // The array is given up: its texts go with it rather than being lost on the heap.
    qvStringArray_free(array, *count);
    return kError;
  }
  *array = grown;
  // The reallocated block leaves its new slot unset, while qvStringDynamic_add works on the text
  // already there, so the slot must start as null.
  grown[*count] = nullptr;
  int result = qvStringDynamic_add(&grown[*count], text);
  // The count rises only once the copy is in place. After a failed copy the extra slot lies
  // outside the counted entries, and the next call sizes the block from the same count again.
  if (result == 0) ++*count;
  return result;
}

QV_EXPORT int qvStringArray_addUniqueString(WCharCP text, WCharP** array, int* count, bool caseSensitive) {
  if (!text || !array || !count) return kError;
  // A null *array holds nothing to find, so the first text goes straight on to
  // qvStringArray_addString. The error result covers a duplicate as well as a failed addition.
  if (qvStringArray_findString(nullptr, text, *array, *count, caseSensitive)) return kError;
  return qvStringArray_addString(text, array, count);
}

QV_EXPORT bool qvStringArray_findString(int* index, WCharCP text, WCharP* array, int count, bool caseSensitive) {
  if (!text || !array) return false;
  for (int i = 0; i < count; ++i)
    if (array[i] && equalTexts(array[i], text, caseSensitive)) {
      if (index) *index = i;
      return true;
    }
  return false;
}

QV_EXPORT WCharP qvStringArray_findByIndex(WCharP* array, int i, int count) {
  return array && i >= 0 && i < count ? array[i] : nullptr;
}

// Compacts in place with one read index and one write index. With five entries of which 1 and 3
// are kept, entry 1 moves to 0 and entry 3 to 1, and the others are freed.
QV_EXPORT int qvStringArray_filterV(WCharP* array, int* count, QVStringArray_KeepFunc keep, ...) {
  if (!array || !count || *count <= 0 || !keep) return 0;
  va_list args;
  va_start(args, keep);
  int kept = 0;
  for (int i = 0; i < *count; ++i) {
    va_list copy;
    // Reading arguments uses up a va_list, so each call of keep gets a fresh copy and starts at
    // the first variable argument.
    va_copy(copy, args);
    bool keepIt = keep(array[i], i, copy) != 0;
    va_end(copy);
    // kept cannot pass i, so this write does not reach an entry that is still to be examined.
    if (keepIt) array[kept++] = array[i];
    else dlmSystem_mdlFree(array[i]);
  }
  va_end(args);
  // The slots behind the kept entries still hold moved or freed pointers. Clearing them leaves one
  // owner for each text; the block itself is not shrunk.
  for (int i = kept; i < *count; ++i) array[i] = nullptr;
  *count = kept;
  return 0;
}

QV_EXPORT int qvStringArray_format(WCharP* text, WCharP* array, int count, WCharCP separator) {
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

QV_EXPORT int qvStringArray_toStringAsList(WCharP* text, WCharP* array, int count, WCharCP separator) {
  return qvStringArray_format(text, array, count, separator) > 0 ? 0 : kError;
}

// Entries may be null: they are passed over and not counted, so an array of nulls is released and
// still reports kError.
QV_EXPORT int qvStringArray_free(WCharP** array, int count) {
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

QV_EXPORT int qvStringArray_matchWithWildcards(bool* matched, int* index, WCharCP text, WCharP* patterns, int count,
                                     QVSTRING_WILDCARD_Level level, bool caseSensitive) {
  if (!matched || !text || !patterns || count <= 0) return kError;
  *matched = false;
  int result = 0;
  for (int i = 0; i < count; ++i) {
    // The status is kept outside the loop so that the error of the pattern that ended the search
    // reaches the caller.
    result = qvStringMatch_withWildcards(matched, patterns[i], text, level, caseSensitive);
    if (*matched || result != 0) {
      if (index) *index = i;
      break;
    }
  }
  return result;
}

QV_EXPORT int qvStringArray_filterByWildcards(WCharCP text, int, va_list context) {
  // The arguments are read in the order and with the types that the filter's caller passed. A bool
  // arrives as int through the variable arguments, so it is read as one.
  WCharP* patterns = va_arg(context, WCharP*);
  int count = va_arg(context, int);
  int level = va_arg(context, int);
  bool caseSensitive = va_arg(context, int) != 0;
  bool matched = false;
  int status = qvStringArray_matchWithWildcards(&matched, nullptr, text, patterns, count,
                                                static_cast<QVSTRING_WILDCARD_Level>(level), caseSensitive);
  return status == 0 && matched ? 1 : 0;
}

QV_EXPORT WCharP* qvStringArray_fromStringAsList(WCharCP list, int* count, WCharCP skip, WCharCP trim, WCharCP separators,
                                       WCharCP quotes, bool quoteEach) {
  if (!list || !count) return nullptr;
  *count = 0;
  constexpr size_t kMember = 1023;
  WChar member[kMember + 1];
  // Room for 1023 characters, two quotes and the terminator: 1026 in all.
  WChar quoted[kMember + 3];
  WCharP* array = nullptr;
  for (size_t pos = 0;;) {
    size_t used = qvStringToken_getTTokenExtN(member, list + pos, skip, trim, nullptr, separators, nullptr, quotes,
                                              kMember);
    if (used == 0) break;
    // The position moves on before the empty check, so skipping an empty member still makes
    // progress.
    pos += used;
    if (!member[0]) continue;
    if (quoteEach) qvTChar_sprintf(quoted, u"\"%s\"", member);
    if (qvStringArray_addString(quoteEach ? quoted : member, &array, count) != 0) {
      // Nothing half-built is returned: the array goes with its texts.
      qvStringArray_free(&array, *count);
      *count = 0;
      return nullptr;
    }
  }
  return array;
}

}  // extern "C"
