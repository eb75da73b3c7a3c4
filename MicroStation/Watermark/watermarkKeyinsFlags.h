// watermarkKeyinsFlags: the checking flags of a watermark as a two-column list (value, meaning),
// shown in an OK/Cancel list box ("Watermark Checking Flags"), for the selected watermark of the
// watermark dialog (key-in 03 1E 0E).
#pragma once

#include <string>

#include "MicroStation/Common/watermarkInfo.h"
#include "host/dgn/DgnTypes.h"
#include "host/text/HostTypes.h"

// The rows of the flags list as one text: "%d,%s," per row, "%d,%s" for the last.
QV_EXPORT std::u16string watermarkKeyinsFlags_text(WatermarkInfo const& info);

extern "C" {

// Reads the watermark cell at the position and shows its flags. 0; 32768 when its records do not
// read.
int watermarkKeyinsFlags_showAt(UInt32 filePos, DgnModelRefP model);
// The flags of the watermark the watermark dialog (40) shows; nothing when it is not open or shows
// none.
void watermarkDialog_showFlags(void);
// Key-in 03 1E 0E: watermarkDialog_showFlags.
void cmd_quorvex_watermark_viewflags(WCharCP unparsed);

}  // extern "C"
