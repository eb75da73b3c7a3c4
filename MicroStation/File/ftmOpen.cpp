// ftmOpen: the hand-over of Conform's fresh start after tables are opened (see ftm.h); the open
// command itself is the manager's (MicroStation/Manager).
#include "MicroStation/File/ftm.h"

#include "MicroStation/Common/handOver.h"

namespace {
FtmConformInitialise gConformInitialise = nullptr;  // ftm_setConformInitialise
}  // namespace

extern "C" QV_EXPORT void ftm_setConformInitialise(FtmConformInitialise initialise) {
  handOver_record(__func__);
  gConformInitialise = initialise;
}
extern "C" QV_EXPORT int ftm_runConformInitialise(WCharCP tableNames) {
  return gConformInitialise ? gConformInitialise(tableNames ? tableNames : u"") : 0;
}
