// featureKeyinStandIn: STAND-IN for the key-in script writer until it lands: the script of a
// feature is left as the defaults cleared it.
#include "MicroStation/Features/featureKeyin.h"

extern "C" int featureKeyin_getKeyinFromDialog(QVLIB_SYMBOLOGYDIALOG*, char* script) {
  if (script) script[0] = '\0';
  return 0;
}
