// scanDriver: the all-elements driver every whole-model operation shares. It walks a model's
// elements between two file positions, one host scan step at a time, and hands each element
// that passes the fence, clip-region, scan-border and selection tests to a callback, with the
// host's completion bar and abort prompt; an element that cannot be read stops the walk with the
// corrupt-element message.
#pragma once

#include <cstdarg>

#include "MicroStation/Conform/clipBorder.h"
#include "MicroStation/Conform/scanTypes.h"
#include "qvScan/qvScan.h"
#include "MicroStation/Common/mainSettings.h"
#include "host/dgn/mdlElmdscr.h"

// The driver's callback: *element is the descriptor read (in master coordinates), which the
// driver frees after the call; the callback may replace it. headerFilePos is the position of the
// complex header of a complex element, 0 otherwise. A non-zero result ends the walk after this
// element and becomes the driver's result.
typedef int (*ScanAllElementsFunc)(MSElementDescrH element, UInt32 filePos, ElementId elementId, DgnModelRefP model,
                                   bool inside, UInt32 headerFilePos, va_list callerArgs);

extern "C" {

// Walks the positions from startPos up to (not including) endPos (0: the end of the model).
// fenceClip and clipRegion are taken over and freed before the return (either may be null).
// borders (may be null or empty) decides the inside flag; selectionOnly hands on only selected
// elements inside the borders (only unselected ones with outsideSelection). progressText, when
// given, is shown in the driver's own completion bar; "%d" in it takes the percentage. The
// arguments after progressText are handed to the callback as its va_list. The last callback
// result, 0 when none ran; 32768 when the scan cannot be made.
int scan_processAllElements(ScanAllElementsFunc callback, WCharCP levelNames, UInt32 startPos, UInt32 endPos,
                            bool nestCells, QVScan_TypeTestFunc typeTest, DgnModelRefP model, bool selectionOnly,
                            bool outsideSelection, ClipVectorP fenceClip, ClipVectorP clipRegion,
                            QVX_Clip_Array_Struct const* borders, void* reserved, bool clipRegionApplied,
                            WCharCP progressText, ...);

// scanPeriod_getTimes: the period of the scan-period settings (mode iSegment1, Date1 at
// midnight) in whole seconds since 1970; start and end may be null. 0 always.
int scanPeriod_getTimes(QVS_DIALOG_CONFORM_PERIOD const* settings, double* start, double* end);

}  // extern "C"
