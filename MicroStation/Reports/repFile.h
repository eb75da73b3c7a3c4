// repFile: files of the report run; so far the key-in file a batch start runs.
#pragma once

#include <cstdint>

#include "MicroStation/Common/qvSymb.h"
#include "host/dgn/DgnTypes.h"
#include "host/dgn/MSElement.h"
#include "host/text/HostTypes.h"
#include "qvList/qvList.h"

struct QVLIB_SYMBOLOGYFEATURE;

// The context of the cell-component tally. Lists and counters may be null.
typedef struct RepFileTallyContext {
  QVLIB_LINKEDLISTNODE* featureSummary;
  QVLIB_LINKEDLISTNODE* allErrors;
  QVLIB_LINKEDLISTNODE* errorSummary;
  QVLIB_ELEMENTSYMBOLOGY* symbology;  // filled with each component's symbology (may be null)
  WChar* featureName;                 // the matched feature's full name (FEATURE_FULLNAME_MAX + 1; may be null)
  UInt32 filePos;                     // of the reported element
  int64_t elementId;
  bool applyScale;
  double drawingScale;
  WChar* description;                 // the matched feature's description (512; may be null)
  bool matching;
  double tolerance;                   // units of resolution
  double errorScale;
  int32_t* matched;
  int32_t* unmatched;
  int32_t* errors;
  // The loaded feature tables the components are matched against (the caller's; null: no match).
  struct QVLIB_SYMBOLOGYFEATURE* features;
  // The large-orphan-cell question (null: never asked): asked in interactive runs when *errors
  // passes *orphanLimit; OK moves the limit on, Cancel leaves the cell's other components
  // unchecked. *orphanDontAsk is the box's "do not show again" for the rest of the model.
  int32_t* orphanLimit;
  bool* orphanDontAsk;
  int32_t orphanComponents;
} RepFileTallyContext;

extern "C" {

// Runs every non-empty line of a key-in file as a host key-in, in file order, after the current
// command (each line logged). The path is the first token of the argument (blanks and tabs
// around it, double quotes removed, at most 255 characters). 0 after running the file; 0x8000
// for an empty argument, or a missing file or one that cannot be opened (both reported).
[[nodiscard]] int repFile_executeKeyinFile(WCharCP argument);

// Tallies an element and its components into the context's lists (qvElm_modifyElementDescrV into
// complex components). True when the walk ran through.
bool repFile_tallyCellComponents(MSElementDescrP element, DgnModelRefP model, RepFileTallyContext* context);
// One element of that walk: skipped (0) when the element filter rejects it or the scan skips it;
// a named cell header answers 1 (its components not visited) unless cell components are checked;
// an orphan cell's header is not tallied. 0x8000 for a null descriptor.
int repFile_tallyCellComponent(MSElementDescrP element, DgnModelRefP model, MSElementDescrP component,
                               RepFileTallyContext* context);

}  // extern "C"
