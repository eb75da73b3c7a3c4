// qvSymbWrite: writing a feature's symbology to an element (the element-modify function of the
// Change commands and the set-by-feature tools) and its write context.
#pragma once

#include <cstdint>
#include <cstdio>

#include "MicroStation/Common/qvSymb.h"
#include "MicroStation/Features/symbology/qvSymbDialog.h"
#include "host/dgn/mdlModify.h"

typedef struct QVLIB_SYMBOLOGYWRITE {
  QVLIB_SYMBOLOGYDIALOG* featureOptions;      // the caller's copy of the feature's options
  QVLIB_ELEMENTSYMBOLOGY* elementSymbology;   // the element as read before the write
  UInt32 filePos;
  uint8_t written;      // 1 on entry; cleared by a writer that refuses or fails
  uint8_t interactive;  // writers may show messages and ask
  uint8_t cancelled;
  uint8_t warned;       // a writer showed its own warning
  int fixMode;          // 1 write only what failed, 2 every switched-on property
  uint8_t repeatRun;
  uint8_t cellChoiceMade;
  uint8_t stopped;
  uint8_t silent;       // ask nothing, create no levels
  int* changeCount;
  uint64_t elementId;
  uint8_t componentOnly;
  UInt32 componentCount;
  UInt32 componentsDone;
  uint8_t levelPromptAnswer;
  FILE* log;
} QVLIB_SYMBOLOGYWRITE;

extern "C" {

// The modify function (MdlModifyFunc with the context as args): compares the element with the
// feature, lets the type writers rebuild it, then sets colour, weight, style, class, graphic
// group, size limit and level. Returns a modify status (0 nothing, 1 replace, 12 error, 16 new
// descriptor). Missing arguments, or another component than elementId with componentOnly: 0.
int qvSymb_writeToElement(MSElementP el, QVLIB_SYMBOLOGYWRITE* context, DgnModelRefP model,
                          MSElementDescrP descr, MSElementDescrH newDescr);

// Whether a custom line style is set again: the names differ (exact 8-bit comparison), or the
// scale switch is on and the scales differ by 0.01 or more.
bool qvSymbWrite_customStyleNeedsWrite(const char* elementStyle, const char* featureStyle, bool scaleOn,
                                       double elementScale, double featureScale);

}  // extern "C"
