// mainLinks: the composition root of the plug-in. An area that needs something of an area above
// it owns a setter; the frame, which sees every area, gives each setter its part here, once,
// when the plug-in loads (MdlMain, before anything else runs). A program or test that uses the
// areas without loading the plug-in calls mainLinks_handOver itself.
#pragma once

#include "MicroStation/Watermark/watermarkRead.h"
#include "host/text/HostTypes.h"

extern "C" {

// Hands every link over (each setter is called once; calling it again changes nothing).
QV_EXPORT void mainLinks_handOver(void);

}  // extern "C"

// What the frame itself hands over: the valid watermarks just read become the frame's active
// ones (mainHooksElement.cpp).
WatermarkValidTableListener mainHooks_validTableListener();
