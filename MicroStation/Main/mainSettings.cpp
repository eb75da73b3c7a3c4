// mainSettings: the storage of the global settings record (see the header). Zero-initialised at
// load, as the start-up requires before it sets the defaults.
#include "MicroStation/Main/mainSettings.h"

extern "C" {

__attribute__((visibility("default"))) DICTIONARY_SETTINGS gSettings = {};

}  // extern "C"
