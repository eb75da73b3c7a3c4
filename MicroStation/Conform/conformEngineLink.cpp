// conformEngineLink: weak stand-ins for what the Conform dialogs call of the Conform engine (the
// scan loop, the candidate list, the scan borders). They answer as for an engine with nothing
// loaded; the engine's own definitions in libQuorvex.so take their place at link time.
#include "MicroStation/Main/mainSettings.h"
#include "MicroStation/Conform/clipBorder.h"
#include "MicroStation/Conform/conform.h"
#include "MicroStation/Conform/flatList.h"

extern "C" {

__attribute__((weak)) int conform_showMatches(void) { return 0; }
__attribute__((weak)) int conform_initialise(WCharCP) { return 0; }
__attribute__((weak)) QVLIB_SYMBOLOGYFEATURE* conform_getFeatureTree(void) { return nullptr; }
__attribute__((weak)) QVLIB_FLATFEATURE* flatList_getMemberById(QVLIB_LINKEDLISTNODE*, int) { return nullptr; }
__attribute__((weak)) void flatList_destroyList(QVLIB_LINKEDLISTNODE** list) {
  if (list) *list = nullptr;
}
__attribute__((weak)) int clipBorder_findAll(QVX_Clip_Array_Struct*, WCharCP, WCharCP, bool, WCharP) {
  return 32768;
}
__attribute__((weak)) int clipBorder_freeClipArray(QVX_Clip_Array_Struct* array) {
  if (array) *array = QVX_Clip_Array_Struct{};
  return 0;
}

}  // extern "C"
