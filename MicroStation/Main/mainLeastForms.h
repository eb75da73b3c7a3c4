// mainLeastForms: what the frame needs of subsystems that are not built yet, in the least form
// that lets the start-up, the callbacks and the unload run.
//
// Each function carries the name its subsystem will give it and is defined weak
// (mainLeastForms.cpp): when that subsystem lands, its definition replaces this one at link
// time.
#pragma once

#include <cstdint>

#include "host/dgn/DgnTypes.h"
#include "host/dgn/MSElement.h"
#include "host/text/HostTypes.h"
#include "MicroStation/Dialog/dialog.h"
#include "MicroStation/Server/serverConfig.h"
#include "MicroStation/Server/standardsSetup.h"
#include "MicroStation/Watermark/newHisto.h"
#include "MicroStation/Watermark/watermarkPlace.h"

extern "C" {

// Reports: reads a report job file (least form: nothing to read, 0x8000).
int reportJob_read(WCharCP path);


// The active watermarks of the active design file, index order list order: filled from the
// watermark area's valid-watermark table each time that is read (mainHooksElement.cpp), and
// updated by the element-written callback in between.
enum { MAIN_WATERMARKS_MAX = 32 };
typedef struct MainActiveWatermark {
  UInt32 filePos;           // 0 once rejected
  bool signature;           // a digital signature (else a certification watermark)
  bool ignoreDependencies;  // dimension changes through dependencies do not invalidate it
  WChar cellName[64];
} MainActiveWatermark;
typedef struct MainWatermarkList {
  int count;  // active watermarks
  MainActiveWatermark entries[MAIN_WATERMARKS_MAX];
} MainWatermarkList;
MainWatermarkList* watermark_getActiveList(void);

}  // extern "C"
