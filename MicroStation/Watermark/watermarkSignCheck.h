// watermarkSignCheck: Check File Modified: the active model verified again against its newest
// valid watermark, with that watermark's own checksum options and lists, so that changes
// invalidate the watermarks; the list of active valid watermarks refreshed in every case.
#pragma once

#include "MicroStation/Common/watermarkInfo.h"
#include "MicroStation/Watermark/qvMathElmChecksum.h"
#include "host/text/HostTypes.h"

// The certification engine's verifying run of the active model against a watermark (it
// invalidates the watermarks that fail); registered by the engine.
typedef int (*WatermarkCheckRun)(WCharCP designFile, WatermarkInfo const* newest, QVLIB_CHECKSUMOPTIONS const* options,
                                 int activeCount);

extern "C" {

void watermarkSignCheck_setChecker(WatermarkCheckRun run);
// The checksum options a check against the watermark uses: its attribute ids and the switches of
// its check flags and options.
void watermarkSignCheck_options(QVLIB_CHECKSUMOPTIONS* options, WatermarkInfo const* info);
// Check File Modified of the named design file (the active model): with a valid watermark, the
// registered run against the newest one while the certification-in-progress mark is set. 32768
// in every case (also without a name).
int certify_checkFileModified(WCharCP designFile);

}  // extern "C"
