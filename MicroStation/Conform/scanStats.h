// scanStats: the scan statistics record shared by Conform and the commands that report with it,
// its totals text, the model types a scan accepts and the supported-type table's fill.
#pragma once

#include <cstdint>
#include "MicroStation/Common/scanSearchTypes.h"
#include "host/dgn/DgnTypes.h"

// Signed counters in the stored order; the four spare counters are never used but cleared.
typedef struct ScanStats {
  int32_t unmatched;
  int32_t changed;
  int32_t changedComponents;
  int32_t changedHeaders;
  int32_t ignored;
  int32_t added;
  int32_t matched;
  int32_t dropped;
  int32_t deleted;
  int32_t errors;
  int32_t spare1;
  int32_t scanned;
  int32_t matchedElements;
  int32_t imported;
  int32_t exported;
  int32_t processedFiles;
  int32_t skippedFiles;
  int32_t spare2;
  int32_t spare3;
  int32_t spare4;
  int32_t componentsNotDeleted;
  int32_t outsideScanPeriod;
} ScanStats;
static_assert(sizeof(ScanStats) == 22 * sizeof(int32_t));

extern "C" {

extern ScanStats gScanStats;

int scan_clearStats(ScanStats* stats);
// Adds the counters a report total gathers; files and period counters are left alone.
int scan_addStats(ScanStats* total, const ScanStats* part);
// The totals text (at most 1023 characters and the end); "ERROR: Nothing was processed." when
// nothing was counted. 0, or 32768 without a record or buffer.
int scan_formatStats(const ScanStats* stats, bool always, char16_t* buffer, int bufferChars);
// Shows the totals text as an information message (logged in batch mode).
int scan_showStats(const ScanStats* stats, bool always);
bool scan_modelTypeSupported(int modelType);

}  // extern "C"
