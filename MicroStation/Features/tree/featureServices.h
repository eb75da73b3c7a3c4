// featureServices: what the feature model and the symbology engine ask of the areas above them,
// handed over by those areas when the plug-in loads (a static registration beside each
// function), so the model never calls an engine or a dialog by name:
// - Conform: the feature search (whether any element matches a feature, every element that
//   matches one) and the by-ranges question when a locked text size cannot be kept;
// - Tools: the model's error scale and rewriting elements to a feature's symbology;
// - Draft: the drafting options no key-in carries made active settings;
// - FTE: the editor's clipboard mode;
// - Server: the disciplines folder and the active discipline's dictionary folder.
//
// A service not handed over answers as its least form: a search that finds nothing, a question
// the user cancelled (32768), error scale 0, nothing rewritten (false, 0x8000), nothing set
// (32768), no clipboard, no discipline folder (32768, "").
#pragma once

#include <cstdarg>
#include <cstdint>

#include "MicroStation/Features/tree/feature.h"
#include "MicroStation/Common/qvSymb.h"
#include "host/dgn/DgnTypes.h"
#include "host/text/HostTypes.h"

// The callback of scan_processMatchingFeatures: the feature, the found element (the component
// found inside the top-level element read at its position), its id, the model, 0 and the
// caller's arguments. Non-zero ends the search with that result.
typedef int (*ScanMatchingFunc)(QVLIB_SYMBOLOGYFEATURE* feature, MSElementDescrP element, uint64_t elementId,
                                DgnModelRefP model, int unused, va_list args);

// The drawing-scale settings handed to the writers.
typedef struct TOOLS_DRAWINGSCALE {
  uint8_t useScale;
  uint8_t multiScale;
  double activeScale;
  const char* multiScales;
} TOOLS_DRAWINGSCALE;

extern "C" {

typedef struct FeatureSearchServices {
  bool (*anyByFeature)(QVLIB_SYMBOLOGYFEATURE* feature, DgnModelRefP model);
  int (*processMatchingFeatures)(QVLIB_SYMBOLOGYFEATURE* feature, DgnModelRefP model, double reserved1,
                                 bool fenceFlag, bool referenceClipFlag, bool bordersFlag, bool allowRanges,
                                 bool selectionOnly, bool outsideSelection, int reserved3, ScanMatchingFunc callback,
                                 QVLIB_SYMBOLOGYFEATURE* otherTree, int skipOthers, ...);
  // The scan borders held over several searches with the borders switch (the number found), and
  // their release.
  int (*holdScanBorders)(void);
  void (*releaseScanBorders)(void);
} FeatureSearchServices;
// The by-ranges question: 0 when the user confirmed the options, else 32768.
typedef int (*FeatureByRangesQuestion)(QVLIB_SYMBOLOGYDIALOG* options);

typedef struct FeatureToolsServices {
  double (*getErrorScale)(DgnModelRefP model);
  bool (*setElementByFeature)(QVLIB_SYMBOLOGYDIALOG const* options, QVLIB_ELEMENTSYMBOLOGY* symbology,
                              TOOLS_DRAWINGSCALE const* scale, void* reserved1, UInt32 filePos, uint64_t componentId,
                              void* reserved2, void* reserved3, bool notFirst, int draftingValue, bool* outFlag,
                              bool quiet, WCharCP text, bool lastSwitch, bool* finalReport);
  int (*setElmdscrByFeature)(MSElementDescrH descr, uint64_t elementId, DgnModelRefP model,
                             QVLIB_SYMBOLOGYDIALOG const* options, QVLIB_ELEMENTSYMBOLOGY const* symbology,
                             TOOLS_DRAWINGSCALE const* scale, int reserved, int draftingValue, bool* outFlag, int a,
                             int b);
} FeatureToolsServices;
typedef struct FeatureDisciplineServices {
  int (*getActiveDir)(WCharP folder, WCharCP disciplinesFolder, WCharCP disciplineName);
  WCharCP (*getFolder)(void);
} FeatureDisciplineServices;
typedef int (*FeatureNonKeyinSettings)(QVLIB_SYMBOLOGYDIALOG const* options);
typedef int (*FeatureClipboardMode)(void);

void featureServices_setSearch(FeatureSearchServices const* services);
void featureServices_setByRangesQuestion(FeatureByRangesQuestion question);
void featureServices_setTools(FeatureToolsServices const* services);
void featureServices_setDisciplines(FeatureDisciplineServices const* services);
void featureServices_setNonKeyinSettings(FeatureNonKeyinSettings apply);
void featureServices_setClipboardMode(FeatureClipboardMode mode);

// The services as handed over; members not handed over are null.
FeatureSearchServices const* featureServices_search(void);
FeatureByRangesQuestion featureServices_byRangesQuestion(void);
FeatureToolsServices const* featureServices_tools(void);

// The calls with their least forms when not handed over.
double featureServices_errorScale(DgnModelRefP model);
int featureServices_applyNonKeyinSettings(QVLIB_SYMBOLOGYDIALOG const* options);
int featureServices_clipboardMode(void);
int featureServices_activeDisciplineDir(WCharP folder, WCharCP disciplineName);
// The disciplines folder ("" when not handed over) and the active dictionary folder of a
// discipline under a given disciplines folder (32768 when not handed over).
WCharCP featureServices_disciplinesFolder(void);
int featureServices_disciplineDir(WCharP folder, WCharCP disciplinesFolder, WCharCP disciplineName);

}  // extern "C"
