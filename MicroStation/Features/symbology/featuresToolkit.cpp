// featuresToolkit: the symbology engine's formatters registered with the toolkit (see
// featuresToolkit.h).
#include "MicroStation/Features/symbology/featuresToolkit.h"

#include "MicroStation/Features/symbology/qvSymbText.h"
#include "qvColour/qvSymbFormat.h"

extern "C" QV_EXPORT void features_registerToolkitFormatters(void) {
  QVSymbFormatters formatters{comSymb_isByLevel, comSymb_isByCell};
  qvSymbFormat_register(&formatters);
}
