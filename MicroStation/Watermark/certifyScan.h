// certifyScan: the scan of a certification run. It walks the active model and its references
// and, for each model, finds the watermark and marker cells, decides which elements take part in
// the certification checksum, counts them, adds their element checksums into the checksum
// variants and lists the elements modified since a given time. The totals it leaves are what new
// watermarks store and what existing ones are compared with (certifyVerify).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "MicroStation/Watermark/certifyVerify.h"
#include "qvMath/qvMathElmChecksum.h"
#include "MicroStation/Watermark/watermarkUserData.h"
#include "host/dgn/mdlModelRef.h"
#include "host/text/HostTypes.h"

enum { CERTIFY_MAX_MODELS = 256 };

// One scan's parameters and results.
struct QV_EXPORT CertifyScan {
  // Parameters.
  bool secondary = false;           // the run's model is not its master: references are skipped
  bool placing = false;             // the run places watermarks
  bool checkReferences = false;     // reference elements take part
  bool metadata = false;            // non-graphic elements take part
  bool rasterFrames = false, rasterAttachments = false;
  bool markerSwitch = true;         // found marker cells are left out of the checksums
  bool currentListChecksum = false; // compute the current-list checksum
  bool masterChecksums = false;     // compute the two checksums over elements in master coordinates
  bool ignoreGeoreferenced = false, ignoreExtracted = false, ignoreHidden = false;
  bool passed = true;               // the model passed the conformance check (names the hash log)
  bool referenceClipping = false;   // reference clip boundaries are honoured
  bool ignoreClipped = false;       // reference elements outside the clip boundary take no part
  bool interactive = false;         // the abort question is asked
  int nestingDepth = -1;            // deepest reference level scanned; -1 all
  std::u16string watermarkCell, markerCell;        // expanded names
  std::u16string currentExclusions;                // the configured exclusion cell list
  std::u16string watermarkExclusions;              // of the watermark under verification
  std::u16string combinedExclusions;               // placing with valid watermarks: current plus theirs
  bool hasCombined = false;
  std::u16string levelExclusions, ignoredLevels;   // completed from the newest valid watermark
  QVLIB_CHECKSUMOPTIONS options{};
  uint32_t modifiedSince = 0;                      // seconds since 1970; 0 lists nothing
  bool listModified = false;

  // Results.
  CertifyModelTotals totals[CERTIFY_MAX_MODELS] = {};
  int modelIndex = 0;                              // models processed
  int missingFromCurrent = 0, extraInCurrent = 0;
  std::u16string reprojected;                      // "Slot %d: %s" items joined by ", "
  std::vector<WatermarkInfo> watermarks;           // found watermark cells (their digests owned)
  std::vector<WatermarkMarkerEntry> markers;       // found marker cells
  std::vector<std::u16string> invalidMarkers;      // marker cells taken without a marker record
  std::vector<std::pair<UInt32, DgnModelRefP>> modified;
  bool aborted = false;
  bool exceededModels = false;                     // the walk reached a model past the limit
  // The valid-watermark table (watermarkRead_validTable) holds the active model's watermarks for
  // this scan: they are looked up once, before the first model, not again for each model.
  bool validTableFound = false;

  CertifyScan() = default;
  // Forgets the results, keeping the parameters, for a scan again.
  void clearResults();
  CertifyScan(CertifyScan const&) = delete;
  CertifyScan& operator=(CertifyScan const&) = delete;
  ~CertifyScan();
};

// Processes one model of the walk; true ends the walk (an abort, or a model past the limit of
// CERTIFY_MAX_MODELS, which is not processed).
QV_EXPORT bool certify_processModel(DgnModelRefP model, CertifyScan* scan);
// Walks the active model and its references at every depth in the host's order.
QV_EXPORT void certify_scanModels(CertifyScan* scan);
