// Adapters over the host's font manager, text styles and design files, exported for the rest of
// the product.
#pragma once

#include "host/dgn/DgnTypes.h"
#include "host/text/HostTypes.h"

extern "C" {

// The name of a present font with that number in the model's map (256 characters); 0, else 32768.
int msapiText_getFontNameFromNumAndModel(WCharP name, UInt32 number, DgnModelRefP model);
// The number of the font of that name (any type) in the model's map; 0, 32768 when absent.
int msapiText_getFontNumFromNameAndModel(UInt32* number, WCharCP name, DgnModelRefP model);
// The number the source model's font has in the target model's map, assigned when needed; the
// host status, 32768 when a map or the font is missing.
int msapiText_getFontNumFromOtherModel(UInt32* targetNumber, UInt32 sourceNumber, DgnModelRefP source,
                                       DgnModelRefP target);
// The slant (degrees) of the active text style when there is one; 0.
int msapiText_setActiveSlant(double angle);
// The active text style's line-spacing type (0 without a style), and setting it (32768 without).
int msapiText_getActiveLineSpacingType(void);
int msapiText_setActiveLineSpacingType(int type);
// The design file's file name, at most 255 characters; 32768 for missing arguments.
int msapiDgnFile_getFileNameFromDgnFileP(WCharP name, DgnFileP file);

}  // extern "C"
