// watermarkKeyinsFrame: the key-ins that stop and restart the invalidation of watermarks by the
// frame's element hooks. Stopping needs the Certify (or Administrator) privilege; restarting
// restores the protection and needs none. Both are logged.
#include "MicroStation/Main/mainHooks.h"
#include "MicroStation/Watermark/watermarkKeyins.h"
#include "host/text/HostTypes.h"

extern "C" {

QV_EXPORT void cmd_quorvex_watermark_blockinvalidation(WCharCP) {
  if (!watermarkKeyins_mayChangeCertification()) return;
  mainHooks_setBlockUpdateWatermarksFromHooks(true);
  watermarkKeyins_logBlock(true);
}

QV_EXPORT void cmd_quorvex_watermark_unblockinvalidation(WCharCP) {
  mainHooks_setBlockUpdateWatermarksFromHooks(false);
  watermarkKeyins_logBlock(false);
}

}  // extern "C"
