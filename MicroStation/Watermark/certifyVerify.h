// certifyVerify: verifying a watermark against the scan of a certification run.
//
// The run scans the model and its references, then for each found watermark of the active model
// compares the stored counts and checksums with the scan, decides the certification status,
// writes the details for the watermark the run names, and rejects a failing watermark when asked
// to. The stored totals are accepted in several variants (orphan cell components, exclusion
// lists, watermarks of versions 8.00.81 and lower) because earlier programs counted differently.
#pragma once

#include <cstdint>

#include "MicroStation/Common/watermarkInfo.h"

extern "C" {

// What the scan found in one model (or summed over the references, 32-bit wrapping sums).
typedef struct CertifyModelTotals {
  int32_t countByComponents;   // N1
  int32_t countAsOne;          // N2: an orphan cell counted once
  int32_t exclusionMatches;    // X
  int32_t excluded;            // E
  int32_t currentMatches;      // M: matching the current exclusion cell list
  uint32_t watermarkListChecksum;        // W
  uint32_t watermarkListMasterChecksum;  // Wm
  uint32_t currentListChecksum;          // Cl
  uint32_t currentListMasterChecksum;    // Clm
  bool hasWatermarkListMaster, hasCurrentList, hasCurrentListMaster;   // which of Wm, Cl, Clm were computed
} CertifyModelTotals;

// One verification's inputs besides the watermark.
typedef struct CertifyVerifyInput {
  CertifyModelTotals master;
  CertifyModelTotals references;   // sums over the references; count fields summed likewise
  CertifyModelTotals const* eachReference;   // the references one by one (model indexes 1 and up), or null
  int referenceCount;                        // entries of eachReference
  int modelCount;                  // models scanned now: master plus references
  int changed;                     // listed modified elements of the watermark's model
  int added;                       // those after the watermark cell
  int changedInReferences;         // listed elements outside the master model
  uint32_t firstChange, lastChange;  // seconds since 1970, 0 unknown
  bool examineExisting;            // the run examines existing watermarks
  bool checkReferences;            // the run checks references
  bool metadata;                   // the run's metadata switch
  bool invalidateOnFailure;
  bool details;                    // this is the watermark the run names
  bool undisplayedRefsLeftOut;
  bool ignoreGeoreferenced;
  WCharCP reprojected;             // reprojected reference files, or null
} CertifyVerifyInput;

typedef struct CertifyVerifyResult {
  WChar status[128];
  bool valid;   // after verification
  int cross;    // cross type of an invalid watermark
  bool rejected;
} CertifyVerifyResult;

// Rejects the watermark at filePos with the cross; 0 on success.
typedef int (*CertifyRejectFunc)(uint32_t filePos, int cross, void* context);

// True when the stored master totals are accepted; notes are added to *details when wanted.
// Sets the info's verified flag, and its undetermined flag under the legacy allowance.
bool certify_matchMasterTotals(bool valid, bool internalDataChanged, WatermarkInfo* info,
                               CertifyModelTotals const* master, WCharP* details, bool detailsWanted, int modifiedCount);

// Verifies one watermark (read is the status of reading its records) and, when it fails and the
// run asks for it, rejects it through reject. 0; 32768 when the rejection failed.
int certify_verifyWatermark(WatermarkInfo* info, int read, CertifyVerifyInput const* in, CertifyRejectFunc reject,
                            void* rejectContext, CertifyVerifyResult* out, WCharP* details);

}  // extern "C"
