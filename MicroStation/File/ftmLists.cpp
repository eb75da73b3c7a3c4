// ftmLists: the small operations on lists of feature table entries that the table lists, the
// manager and its dialog share (see ftm.h): lookups by name, selection from a "," list and the
// texts built from the selected entries.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "MicroStation/File/ftm.h"
#include "MicroStation/File/ftmTexts.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "host/text/HostStrings.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "platform/rt_string.h"
#include "qvString/qvStringAsList.h"
#include "qvStatus/qvStatus.h"

namespace {

using qv::kError;
// Upper limit of the version text, terminator included, however large the caller's buffer is.
// ftm_getCurrentDictVersions uses a buffer of this same size.
constexpr size_t kVersionWork = 2048;


// Calls f for each node that has data until f returns true. The list pointer is a head node
// without an entry, so the walk starts at its next. f must not free the node it is given, as
// n->next is read afterwards.
template <typename F>
void forEachEntry(QVLIB_LINKEDLISTNODE* list, F f) {
  if (!list) return;
  for (QVLIB_LINKEDLISTNODE* n = list->next; n; n = n->next)
    if (n->data && f(n, static_cast<FeatureTableEntry*>(n->data))) return;
}

}  // namespace

extern "C" {

// The entry's name is in the locale's encoding and is converted before the comparison, which
// ignores case but needs the whole name: "Road" does not find "Roads".
QV_EXPORT bool ftm_compareTableNames(const FeatureTableEntry* entry, WCharCP name) {
  if (!entry || !name) return false;
  return !rt_wcsicmp(rt::fromLocale(entry->name).c_str(), name);
}

QV_EXPORT QVLIB_LINKEDLISTNODE* ftm_findTableNodeByName(QVLIB_LINKEDLISTNODE* list, WCharCP name) {
  if (!list || !name) return nullptr;
  return rt::guarded<QVLIB_LINKEDLISTNODE*>(nullptr, [&] {
    QVLIB_LINKEDLISTNODE* found = nullptr;
    forEachEntry(list, [&](QVLIB_LINKEDLISTNODE* n, FeatureTableEntry* e) {
      // Returning true ends the walk, so the first of several entries with the same name wins.
      return ftm_compareTableNames(e, name) ? (found = n, true) : false;
    });
    return found;
  });
}

// Points each entry at the root that bears its name. It stops at the first root without an entry,
// and entries set before that keep their new roots.
QV_EXPORT int ftm_resetFeaturesTablePtrs(QVLIB_SYMBOLOGYFEATURE* chainOfRoots, QVLIB_LINKEDLISTNODE* list) {
  if (!chainOfRoots || !list) return kError;
  return rt::guarded<int>(kError, [&] {
    for (QVLIB_SYMBOLOGYFEATURE* root = chainOfRoots; root; root = root->next) {
      FeatureTableEntry* e = ftm_findTableByName(list, rt::fromLocale(root->options.name).c_str());
      if (!e) return kError;
      e->root = root;
    }
    return 0;
  });
}

// Adds to the selection and never clears a mark. The result is 0 as soon as one entry qualifies,
// even if it was marked before or other names in the text match nothing.
QV_EXPORT int ftm_setSelectedTablesFromString(QVLIB_LINKEDLISTNODE* list, WCharCP names, WCharCP allowedOnly) {
  if (!list || !names) return kError;
  return rt::guarded<int>(kError, [&] {
    bool any = false;
    // A null or empty allowedOnly means no restriction, not that nothing is allowed.
    const bool restrict = allowedOnly && *allowedOnly;
    forEachEntry(list, [&](QVLIB_LINKEDLISTNODE*, FeatureTableEntry* e) {
      std::u16string name = rt::fromLocale(e->name);
      if (qvStringAsList_isMember(names, name.c_str(), u",", u" ", true) &&
          (!restrict || qvStringAsList_isMember(allowedOnly, name.c_str(), u",", u" ", true))) {
        e->selectedMark = 1;
        any = true;
      }
      return false;
    });
    return any ? 0 : kError;
  });
}

QV_EXPORT int ftm_buildSelectedTablesString(QVLIB_LINKEDLISTNODE* list, WCharP* names, WCharP* versions, WCharP* modified,
                                  WCharP* checksums) {
  if (!list) return kError;
  return rt::guarded<int>(kError, [&] {
    // Stays kError when no entry is selected, so a caller can tell that apart from texts that were
    // built.
    int status = kError;
    forEachEntry(list, [&](QVLIB_LINKEDLISTNODE*, FeatureTableEntry* e) {
      if (e->selectedMark) status = featureTableInfo_getStrings(names, versions, modified, checksums, e);
      return false;
    });
    return status;
  });
}

static int addTableToDictVerDescription(std::string& text, const FeatureTableEntry* entry, size_t size) {
  char item[512];
  if (entry->versionText[0])
    std::snprintf(item, sizeof item, "%s: v%s", entry->name, entry->versionText);
  else
    std::snprintf(item, sizeof item, "%s: %s", entry->name, ftmText::kUnspecifiedVersion);
  // The comma before the line break is also the mark at which a text that has grown too long is
  // cut.
  std::string joined = text.empty() ? std::string(item) : text + ",\n" + item;
  if (joined.size() >= size || joined.size() >= kVersionWork) {
    // The item does not fit: the text ends after its last "," below the limit.
    size_t limit = std::min(size, kVersionWork) - 1;
    // The search runs over the text without the new item. With size 54, "Roads: v1.4,\nKerbs:
    // [Unspecified Version]" has 41 characters and adding Signs would make 54, which leaves no
    // room for the terminator. The last comma is at index 11, so "Roads: v1.4," remains. A text
    // without a comma is kept whole.
    size_t comma = limit ? text.rfind(',', limit - 1) : std::string::npos;
    if (comma != std::string::npos) text.resize(comma + 1);
    return kError;
  }
  text = joined;
  return 0;
}

QV_EXPORT int ftm_buildSelectedDictVersString(QVLIB_LINKEDLISTNODE* list, char* out, size_t size) {
  if (!out || size == 0) return 0;
  out[0] = 0;
  if (!list) return 0;
  return rt::guarded<int>(0, [&] {
    std::string text;
    forEachEntry(list, [&](QVLIB_LINKEDLISTNODE*, FeatureTableEntry* e) {
      // The first item that does not fit ends the walk, so a shorter one further on is not tried.
      return e->selectedMark && addTableToDictVerDescription(text, e, size) != 0;
    });
    std::snprintf(out, size, "%s", text.c_str());
    return 0;
  });
}

QV_EXPORT int ftm_getCurrentDictVersions(WCharP out, size_t size) {
  if (!out || size == 0) return kError;
  out[0] = 0;
  return rt::guarded<int>(kError, [&] {
    char text[kVersionWork] = {};
    ftm_buildSelectedDictVersString(featureModel_getSettings()->loadedTables, text, sizeof text);
    // A second cut, now by characters and without regard to commas: a size of 6 leaves "Roads" and
    // the terminator. A null loadedTables gives an empty text and still returns 0.
    const std::u16string wide = rt::fromLocale(text).substr(0, size - 1);
    std::char_traits<char16_t>::copy(out, wide.c_str(), wide.size() + 1);
    return 0;
  });
}

}  // extern "C"
