// featuresToolkit: what the symbology engine hands down to the toolkit at start-up. The toolkit
// never calls up into the plug-in; it owns a formatter table (qvColour/qvSymbFormat.h) that
// this registration fills with the engine's ByLevel and ByCell rules.
#pragma once

extern "C" {

// Registers comSymb_isByLevel and comSymb_isByCell with the toolkit; called once at start-up.
void features_registerToolkitFormatters(void);

}  // extern "C"
