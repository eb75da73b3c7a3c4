// reportTally: the tally lists of a report run. Elements are counted into one list per kind,
// where like elements share an entry with a hit count (the individual errors and the match list
// keep one entry per element). The entry record and report_addFeatureToList are declared in
// report.h; here are the summary's test reduction and the list-walk helpers.
#pragma once

#include <cstdint>

#include "MicroStation/Features/match/comSymbMatch.h"
#include "MicroStation/Reports/report.h"

extern "C" {

// Whether an element (its symbology and, for the feature summary, its entry name) counts into an
// existing entry of a summary of that kind. A null name tests no name (the caller tries only
// entries of the element's own name).
bool report_tallyEntryMatches(const ReportTallyEntry* entry, QVLIB_ELEMENTSYMBOLOGY const* symbology, int kind,
                              const char* name);
// Appends a new entry for the element (no search for a like entry); its address, or null.
ReportTallyEntry* report_appendFeatureToList(QVLIB_LINKEDLISTNODE* list, QVLIB_ELEMENTSYMBOLOGY const* symbology,
                                             WCharCP text, int32_t filePos, int64_t elementId, DgnModelRefP model,
                                             uint8_t flag, int kind, bool applyScale, double drawingScale,
                                             WCharCP text1, WCharCP text2);

// As report_appendFeatureToList, after *tail, a node of the list at or before its last one (null:
// the list's last node is looked up); *tail becomes the new node. A writer that appends many
// entries keeps its tail so that no append walks the list.
ReportTallyEntry* report_appendFeatureAfter(QVLIB_LINKEDLISTNODE* list, QVLIB_LINKEDLISTNODE** tail,
                                            QVLIB_ELEMENTSYMBOLOGY const* symbology, WCharCP text, int32_t filePos,
                                            int64_t elementId, DgnModelRefP model, uint8_t flag, int kind,
                                            bool applyScale, double drawingScale, WCharCP text1, WCharCP text2);

// Clears every match switch of a new summary entry (kind 4 or 8) except the allowed element
// types, then switches on the tests of the properties the summary shows.
void report_reduceTallyTests(ReportTallyEntry* entry, int kind);

// List-walk callback: counts the entries of the context's model after its file position.
typedef struct ReportTallyAdditions {
  int32_t count;
  int32_t filePos;
  DgnModelRefP model;
} ReportTallyAdditions;
int reportFunc_tallyAdditions(void* entry, void* context);

// List-walk callback: counts the entries of the context's model; earliest and latest (when not
// null) keep the smallest non-zero and the largest last-modified time of their elements.
typedef struct ReportTallyModel {
  int32_t count;
  DgnModelRefP model;
  double* earliest;
  double* latest;
} ReportTallyModel;
int reportFunc_tallyMatchingModel(void* entry, void* context);

// Cuts a "file,model" display name to its first comma-separated token, in place (double quotes
// protect commas). 0; 32768 for a missing or empty path or no token.
int reportFunc_filterModelsFromPath(WCharP path);
// With set, keeps *slot; otherwise writes the kept pointer into *slot. A null slot does nothing.
void reportFunc_getOrSetGlobalSettings(void** slot, bool set);

}  // extern "C"

namespace reportTally {

// The test of report_tallyEntryMatches for one element, made once for all the entries it is
// compared with. The symbology and name must outlive it.
class Search {
 public:
  Search(QVLIB_ELEMENTSYMBOLOGY const& symbology, int kind, const char* name);
  bool matches(const ReportTallyEntry& entry) const;
  // What a search reads of an entry many elements are compared with, kept beside the entry
  // (which is large and seldom in the cache): its quick tests and its model.
  struct Key {
    comSymbMatch::QuickTests tests;
    DgnModelRefP model;
  };
  static Key keyOf(const ReportTallyEntry& entry);
  // The same answer, the entry's quick tests and model taken from its key.
  bool matches(const ReportTallyEntry& entry, const Key& key) const;

 private:
  bool named(const ReportTallyEntry& entry) const;
  bool fullMatch(const ReportTallyEntry& entry, DgnModelRefP model) const;
  QVLIB_ELEMENTSYMBOLOGY const& symbology_;
  int kind_;
  const char* name_;  // feature summary: the entry's name must be this, without case (null: any name)
  double errorScale_;
  const WChar* multiScales_;
  double drawingScale_;
  bool useRanges_;
  comSymbMatch::QuickRefusal quick_;
};

// The feature a new entry of the symbology is made from, kept until the next build: one build
// serves every list the same element makes an entry in. Its options may be made an entry's in
// place (finishOptions); the next build makes the record anew.
QVLIB_SYMBOLOGYFEATURE* buildFeature(QVLIB_ELEMENTSYMBOLOGY const& symbology);
// Makes the entry report_appendFeatureAfter would append, from built (buildFeature's; null: no
// symbology), in *entry: every byte of it is set. It is fillTail, the options copied from
// built's, and finishOptions on them.
void fillEntry(ReportTallyEntry* entry, const QVLIB_SYMBOLOGYFEATURE* built, WCharCP text, int32_t filePos,
               int64_t elementId, DgnModelRefP model, uint8_t flag, int kind, bool applyScale, double drawingScale,
               WCharCP text1, WCharCP text2);
// The entry's fields after its options (every byte of them set), the default name from built's.
void fillTail(ReportTallyEntry* entry, const QVLIB_SYMBOLOGYFEATURE* built, int32_t filePos, int64_t elementId,
              DgnModelRefP model, uint8_t flag, bool applyScale, double drawingScale, WCharCP text1, WCharCP text2);
// Makes built options an entry's of the kind: the summary's tests, the drawing scale, the text.
void finishOptions(QVLIB_SYMBOLOGYDIALOG* options, WCharCP text, int kind, bool applyScale, double drawingScale);
// report_reduceTallyTests on an options block.
void reduceTests(QVLIB_SYMBOLOGYDIALOG& options, int kind);
// A new node after *tail as report_appendFeatureAfter makes it, its entry's bytes not set (the
// caller makes every one); *tail becomes the node. Null when it cannot be allocated.
ReportTallyEntry* appendBlankAfter(QVLIB_LINKEDLISTNODE* list, QVLIB_LINKEDLISTNODE** tail);
// As report_appendFeatureAfter, the entry made from built (buildFeature's; null: no symbology).
ReportTallyEntry* appendBuiltAfter(QVLIB_LINKEDLISTNODE* list, QVLIB_LINKEDLISTNODE** tail,
                                   const QVLIB_SYMBOLOGYFEATURE* built, WCharCP text, int32_t filePos,
                                   int64_t elementId, DgnModelRefP model, uint8_t flag, int kind, bool applyScale,
                                   double drawingScale, WCharCP text1, WCharCP text2);

}  // namespace reportTally
