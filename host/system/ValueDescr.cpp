// The host's value descriptor: releasing a descriptor's string value.
#include "host/system/ValueDescr.h"

#include "host/text/HostAlloc.h"

extern "C" void mdlValueDescr_freeStringValue(ValueDescr* descr) {
  if (!descr || descr->formatType != VALUEFORMAT_WideString) return;
  dlmSystem_mdlFree(descr->value.wideString);
  descr->value.wideString = nullptr;
}
