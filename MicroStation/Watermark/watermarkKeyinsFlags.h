// watermarkKeyinsFlags: the checking flags of a watermark as a two-column list (value, meaning),
// shown in an OK/Cancel list box ("Watermark Checking Flags"), for the selected watermark of the
// information dialog (key-in 03 1E 0E, bound once that selection is registered).
#pragma once

#include <string>

#include "MicroStation/Common/watermarkInfo.h"
#include "host/dgn/DgnTypes.h"
#include "host/text/HostTypes.h"

// The watermark the information dialog has selected: false when the dialog is not open or has
// none. Registered by the watermark reader.
typedef bool (*WatermarkSelectionSource)(UInt32* filePos, DgnModelRefP* model);

// The rows of the flags list as one text: "%d,%s," per row, "%d,%s" for the last.
QV_EXPORT std::u16string watermarkKeyinsFlags_text(WatermarkInfo const& info);

extern "C" {

void watermarkKeyinsFlags_setSelectionSource(WatermarkSelectionSource source);
// Reads the watermark cell at the position and shows its flags. 0; 32768 when its records do not
// read.
int watermarkKeyinsFlags_showAt(UInt32 filePos, DgnModelRefP model);
// The flags of the selected watermark; nothing without one.
void watermarkDialog_showFlags(void);

}  // extern "C"
