// watermarkRead: what other areas ask of the watermark records of a cell (see watermarkRead.h).
// Finding the watermark cells of a model is a stand-in: a model holds no watermark yet.
#include "MicroStation/Watermark/watermarkRead.h"

#include "MicroStation/Common/comConfig.h"
#include "platform/rt_guard.h"
#include "MicroStation/Watermark/watermarkInfoBuild.h"
#include "MicroStation/Watermark/watermarkUserData.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

extern "C" {

QV_EXPORT bool watermarkRead_isMarkerOrWatermark(UInt32 filePos, DgnModelRefP model, bool* isMarker) {
  return rt::guarded(false, [&]() -> bool {
    if (isMarker) *isMarker = false;
    WatermarkInfo info;
    WatermarkMarkerEntry marker;
    int markerStatus = kError;
    int read = watermarkUserData_readLinkages(filePos, &info, &marker, &markerStatus, model, nullptr);
    watermarkUserData_free(&info);
    if (isMarker) *isMarker = read != 0 && markerStatus == 0;
    return read == 0 || markerStatus == 0;
  });
}

QV_EXPORT int watermarkRead_array(WatermarkInfo** records, int* count, DgnModelRefP, int) {
  if (count) *count = 0;
  if (!records) return kError;
  for (int i = 0; i < WATERMARK_READ_MAX; ++i) records[i] = nullptr;
  return kError;
}

QV_EXPORT void watermarkRead_freeArray(WatermarkInfo** records, int count) {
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
