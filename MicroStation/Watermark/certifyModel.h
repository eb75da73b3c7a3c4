// certifyModel: the certification run of one model and the key-in that prepares it.
//
// certify_certifyModel scans the model and its references (certifyScan), checks the markers and
// the existing watermarks against the run's settings, builds the new certification record,
// places a watermark at each matching marker when the model passed, and replaces, rejects or
// verifies (certifyVerify) the watermarks already there. Every outcome is a row through the run's
// report writer, which the caller hands over (the report rows belong to a higher area).
// certify_cmd prepares the report settings of a certification and queues the report run, whose
// per-file processing calls certify_certifyModel. The update-all step, Check File Modified and
// Show Changes run the same engine in checking mode.
#pragma once

#include <cstdint>

#include "MicroStation/Common/userProfile.h"
#include "MicroStation/Common/watermarkInfo.h"
#include "MicroStation/Watermark/certifyScan.h"
#include "qvMath/qvMathElmChecksum.h"
#include "MicroStation/Watermark/watermarkInfoBuild.h"
#include "host/dgn/mdlModelRef.h"
#include "host/text/HostTypes.h"

extern "C" {

// Writes one certification row: the report's name, the row's design-file display name, the
// status text and the record it concerns (may be null). 0 when written.
typedef int (*CertifyRowWriter)(WCharCP reportName, WCharCP designName, WCharCP status, WatermarkInfo const* info);
typedef struct CertifyReport {
  WCharCP reportName;
  WCharCP designName;
  CertifyRowWriter write;
} CertifyReport;

// The lists of the settings block a run uses (null or empty: none).
typedef struct CertifySettings {
  WCharCP cellExclusions;     // the current exclusion cell list
  WCharCP levelExclusions;
  WCharCP ignoredLevels;
  WCharCP ignoredRefFiles;
} CertifySettings;

// The parameters of one run, in the order the engine defines them, then what a caller above
// hands in, then the run's outputs.
typedef struct CertifyRun {
  WCharCP modelName;                 // display name "file, model" of the model to process
  WCharCP masterName;                // of the run's master; another name makes a secondary model
  CertifyReport const* report;       // null: no rows
  WCharP* details;                   // host-heap text that grows (may be null)
  UInt32 watermarkPos;               // the watermark whose explanation goes into the details
  DgnModelRefP watermarkModel;
  UserProfile const* user;           // cell names, libraries and privileges
  WCharCP reason;                    // stored in new watermarks
  CertifySettings const* settings;
  WCharCP watermarkExclusions;       // of the watermark under verification (null when placing)
  bool replaceExisting, place, passed, examineExisting;
  int* watermarksFound;              // outputs (each may be null); skipped is incremented
  int* skipped;
  int* matchingMarkers;
  bool checkReferences, metadata, rasterFrames, rasterAttachments, signature;
  uint32_t expiry;                   // 0: none
  int reserved;
  bool referenceClipping, markerSwitch, invalidateOnFailure;
  QVLIB_CHECKSUMOPTIONS const* options;
  uint32_t modifiedSince;            // 0: nothing listed
  WatermarkScanPeriod const* scanPeriod;
  std::vector<std::pair<UInt32, DgnModelRefP>>* modified;  // receives the modified elements
  int nestingDepth;                  // -1: all
  bool ignoreGeoreferenced, checkUndisplayedRefs, ignoreClipped, ignoreExtracted, ignoreHidden;
  // Handed in: the dictionary versions of the feature tables in use (null: those of the
  // registered source, certify_setDictionaryVersions).
  WCharCP dictionaryVersions;
} CertifyRun;

// Certifies or checks one model. 0; 32768 when the run was cancelled or a placement or a
// rejection failed. Other failures are rows.
QV_EXPORT int certify_certifyModel(CertifyRun const* run);

// Attaches the report database again when it is stored in one and is no longer the attached one
// (opening another design file can lose it); the report area registers it, a run with a report
// calls it after opening its model. 0 or the attach's status.
typedef int (*CertifyDatabaseAttacher)(void);
// Registers the attacher (null: none) and returns the one registered before.
QV_EXPORT CertifyDatabaseAttacher certify_setDatabaseAttacher(CertifyDatabaseAttacher attach);

// The dictionary versions of the feature tables in use (out: size characters); the feature
// table manager hands it over. A run that is handed no versions records these.
typedef int (*CertifyDictionaryVersions)(WCharP out, size_t size);
// Registers the source (null: none) and returns the one registered before.
QV_EXPORT CertifyDictionaryVersions certify_setDictionaryVersions(CertifyDictionaryVersions source);

// The certify key-in: the privileges, the confirmation and warnings, the report settings a
// certification forces, then the report run queued (the scan-area dialog after a cancelled
// warning). Always 0.
QV_EXPORT int certify_cmd(bool silent);

// Re-verifies the active model against its newest valid watermark, so that a changed drawing
// invalidates its watermarks; the valid-watermark table is refreshed. Always 32768.
QV_EXPORT int certify_checkFileModified(WCharCP designName);

// After changes: re-reads the valid watermarks while a run is in progress or instant invalidation
// is off, else checks the file for modification; clears the update-all block.
QV_EXPORT void watermark_updateAll(void);

// Explains the watermark the watermark dialog shows: runs a check of its model and shows the
// details, offering to select the elements added or modified since it was placed. The status of
// the check; 32768 without the dialog, a selected watermark or readable records.
QV_EXPORT int watermark_showChanges(void);

// The cross level of a rejection: when the plug-in runs interactively outside a report run and
// the level is off in the active view, asks to turn it on. True when it was switched on.
QV_EXPORT bool watermark_askCrossLevelOn(void);

// Whether a report row checks or certifies with the options of the model's newest valid
// watermark rather than today's settings: only when the model has valid watermarks, unless a
// certification replaces existing watermarks under the marker-cell test and every one of them is
// the user's own (its cell is the user's watermark cell).
QV_EXPORT bool certify_usesNewestWatermarkOptions(int validWatermarks, bool certifying, bool replaceExisting,
                                                   bool markerCellTest, bool allTheUsersOwn);

// One row of a report run: the certification (place) or the watermark check of the model with the
// report's settings (the watermark options, the configured lists and checksum options, the
// logged-in user); a null reason stores the selected feature tables. The status of
// certify_certifyModel.
QV_EXPORT int certify_reportRow(WCharCP reportName, WCharCP modelName, WCharCP masterName, bool place, bool passed,
                                CertifyRowWriter write, WCharCP reason);

// What one report row's run found: the existing watermarks it skipped, the marker cells matching
// the user's marker cell name and the watermarks of the model (both -1 when the run ended before
// the model was scanned).
typedef struct CertifyRowCounts {
  int skippedWatermarks;
  int matchingMarkers;
  int watermarks;
} CertifyRowCounts;

// certify_reportRow with the run's counts into *counts (may be null).
QV_EXPORT int certify_reportRowCounted(WCharCP reportName, WCharCP modelName, WCharCP masterName, bool place,
                                       bool passed, CertifyRowWriter write, WCharCP reason, CertifyRowCounts* counts);

}  // extern "C"
