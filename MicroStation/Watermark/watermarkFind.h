// watermarkFind: the watermark dialog (40) and what it serves: finding the next watermark cell
// and showing it, picking one with the locate, and verifying the one shown by a certification
// run in checking mode. Also the services the area needs of higher areas (the log-in, the zoom
// factor of the find tools, user profiles, the drawing scale, the cell selector, Conform's
// show-unmatched display), handed down when the plug-in loads.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "MicroStation/Common/userProfile.h"
#include "MicroStation/Common/watermarkInfo.h"
#include "qvMath/qvMathElmChecksum.h"
#include "MicroStation/Watermark/watermarkInfoBuild.h"
#include "host/dgn/DgnTypes.h"
#include "host/dgn/mdlModelRef.h"

extern "C" {

// What the area asks of higher areas. A member not handed over counts as failing (no log-in, no
// profile, no choice in the cell selector) or is skipped (zoom factor 1, the drawing scale kept,
// nothing shown).
typedef struct WatermarkFindLink {
  bool (*requireLogin)(void);                            // logged in, after the log-in dialog when nobody was
  double (*zoomFactor)(double percent);                  // the find tools' zoom percentage as a factor
  UserProfile const* (*profileFromFullName)(WCharCP fullName);
  void (*recomputeDrawingScale)(double* scale);          // the active drawing scale, recomputed
  // The cell selector at the cell, library and scale; the user may change the scale and the
  // true-scale switch. 0 after OK.
  int (*chooseCell)(WCharCP cell, WCharCP library, double* scale, bool* trueScale);
  void (*showElement)(UInt32 filePos, DgnModelRefP model);  // Conform's show-unmatched display
  void (*showSelection)(void);  // the selection set shown (zoomed to) with Conform's zoom settings
} WatermarkFindLink;
void watermarkFind_setLink(WatermarkFindLink const* link);
WatermarkFindLink const* watermarkFind_link(void);

// Finds the next watermark cell from *filePos in *model, zooms to it and shows it in the
// watermark dialog; *filePos / *model receive the cell found and *readLength (may be null) the
// number of its descriptor's bytes. 0 when shown, else 32768 (nothing found, nothing read, or
// the dialog could not be opened: the locate is started then).
int watermarkRead_findAndDisplay(UInt32* filePos, DgnModelRefP* model, bool searchRefs, int* readLength);
// Shows the watermark at the position in the watermark dialog: its fields, kind, description and
// status word, or "NOT A WATERMARK". 32768 for a null info, a zero position or when the dialog
// cannot be opened.
int watermarkRead_showDialog(WatermarkInfo* info, UInt32 filePos, DgnModelRefP model);
// Starts the locate of a watermark cell: cells only, locked ones too, orphan cells and cells that
// cannot be selected refused; each pick is shown in the dialog and the locate restarts.
void watermarkRead_locate(void);
// The watermark dialog, its description item, and the find-first key-in a verification queues
// to show the watermark again.
enum { WATERMARK_DIALOG_ID = 40, WATERMARK_DIALOG_DESCRIPTION = 40406 };
#define WATERMARK_FINDFIRST_COMMAND 0x031e050000000000ull

// A certification run in checking mode over one design file, as the verification gathers it.
typedef struct WatermarkCheckRun {
  WCharCP designName;          // the design file, its own master
  DgnModelRefP model;
  UserProfile const* user;     // the logged-in user with the watermark's privileges added
  WCharCP excludedCells, levelExclusions, ignoredLevels, ignoredRefFiles;  // of the watermark (may be empty)
  bool references, metadata, rasterFrames, rasterAttachments, referenceClipping, markerChecksums;
  QVLIB_CHECKSUMOPTIONS const* options;
  uint32_t modifiedSince;      // the watermark's time placed
  WatermarkScanPeriod const* scanPeriod;
  std::vector<std::pair<UInt32, DgnModelRefP>>* modified;  // receives the modified elements
  int nestingDepth;            // -1: all
  bool ignoreGeoreferenced, checkUndisplayedRefs, ignoreClipped, ignoreExtracted, ignoreHidden;
} WatermarkCheckRun;
// Runs the check (not placing, not replacing, conformance passed, existing watermarks examined,
// invalidation on failure, no signature, no expiry); *watermarksFound receives the watermarks
// examined. 0 when the run succeeded. The certification engine hands its run over when the
// plug-in loads (watermarkFind_setCheckRun); until then nothing is checked and the result is
// 32768.
typedef int (*WatermarkCheckRunFunc)(WatermarkCheckRun const* run, int* watermarksFound);
void watermarkFind_setCheckRun(WatermarkCheckRunFunc run);

}  // extern "C"
