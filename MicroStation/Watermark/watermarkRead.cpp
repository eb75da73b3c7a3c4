// watermarkRead: stand-in for the watermark-record reader (see watermarkRead.h). It answers
// "neither marker nor watermark" and "no watermark" until the watermark records are built.
#include "MicroStation/Watermark/watermarkRead.h"

#include "MicroStation/Common/comConfig.h"
#include "MicroStation/Watermark/watermarkInfoBuild.h"
#include "MicroStation/Watermark/watermarkUserData.h"

extern "C" {

bool watermarkRead_isMarkerOrWatermark(UInt32, DgnModelRefP, bool* isMarker) {
  if (isMarker) *isMarker = false;
  return false;
}

int watermarkRead_array(WatermarkInfo** records, int* count, DgnModelRefP, int) {
  if (count) *count = 0;
  if (!records) return 32768;
  for (int i = 0; i < WATERMARK_READ_MAX; ++i) records[i] = nullptr;
  return 32768;
}

void watermarkRead_freeArray(WatermarkInfo** records, int count) {
  if (!records) return;
  for (int i = 0; i < count; ++i) {
    watermarkUserData_free(records[i]);
    delete records[i];
    records[i] = nullptr;
  }
}

}  // extern "C"

// The scan period's watermark modes read the model's watermarks through this reader.
namespace {
const ComConfigWatermarkReader kReader{&watermarkRead_array, &watermarkRead_freeArray, &watermarkInfo_isSetValid};
[[maybe_unused]] const bool kReaderHandedOver = (comConfig_setWatermarkReader(&kReader), true);
}  // namespace
