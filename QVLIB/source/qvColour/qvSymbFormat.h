// qvSymbFormat: the symbology texts the toolkit needs from the symbology engine, taken through
// a table the toolkit owns and the plug-in fills at start-up (the toolkit never calls up into
// the plug-in). Until the plug-in registers its formatters, the toolkit's own defaults answer:
// "ByLevel" and "ByCell" compared ignoring case.
#pragma once

#include "host/text/HostTypes.h"

extern "C" {

typedef struct QVSymbFormatters {
  bool (*isByLevel)(WCharCP text);
  bool (*isByCell)(WCharCP text);
} QVSymbFormatters;

// Registers the formatters (null members keep the defaults); null restores every default.
void qvSymbFormat_register(QVSymbFormatters const* formatters);
bool qvSymbFormat_isByLevel(WCharCP text);
bool qvSymbFormat_isByCell(WCharCP text);

}  // extern "C"
