// watermarkSignCheck: Check File Modified (watermarkSignCheck.h).
#include "MicroStation/Watermark/watermarkSignCheck.h"

#include "MicroStation/Watermark/watermarkPlace.h"
#include "MicroStation/Watermark/watermarkRead.h"
#include "com/comLog.h"
#include "platform/rt_guard.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

// Null until the engine registers its run. certify_checkFileModified then skips the check and its
// log section, but still searches for the valid watermarks twice.
WatermarkCheckRun gChecker = nullptr;
// The same words as wmText::kCheckFileModifiedSection, held here as a separate copy, so a
// rewording has to be made in both places.
constexpr char16_t kSection[] = u"Check File Modified";

bool check(WatermarkInfo const* info, unsigned bit) { return (info->checkFlags & bit) != 0; }
bool option(WatermarkInfo const* info, unsigned bit) { return (info->options & bit) != 0; }

}  // namespace

extern "C" {

QV_EXPORT void watermarkSignCheck_setChecker(WatermarkCheckRun run) { gChecker = run; }

QV_EXPORT void watermarkSignCheck_options(QVLIB_CHECKSUMOPTIONS* options, WatermarkInfo const* w) {
  if (!options || !w) return;
  // The switches are matched by position alone, so a value inserted or moved shifts the meaning of
  // those after it. NO_DEPENDENCIES and NO_FONT_NUM are negated, the other bits are passed as they
  // stand: with no bit set, f[3] and f[10] are true and f[4] is false.
  const bool f[19] = {
      true, true, true,                                    // level, unique id, modification date
      !check(w, WATERMARK_CHECK_NO_DEPENDENCIES), check(w, WATERMARK_CHECK_NO_ARCHIVE),
      false, true, false, false, false,                    // text length, locked, B-spline, tags, enter data
      !option(w, WATERMARK_OPT_NO_FONT_NUM), option(w, WATERMARK_OPT_FONT_NAME), false,
      option(w, WATERMARK_OPT_CLEAR_COORDS), option(w, WATERMARK_OPT_CLEAR_CUSTOM_STYLE),
      option(w, WATERMARK_OPT_CLEAR_CUSTOM_STYLE_NAME), option(w, WATERMARK_OPT_CLEAR_SOLID_HOLE),
      option(w, WATERMARK_OPT_DIM_HDR_ONLY), option(w, WATERMARK_OPT_CLEAR_MODTIME_DEP_LINKS),
  };
  watermark_setChecksumOptions(options, w->clearModifyIds, int(w->clearModifyCount), f);
}

QV_EXPORT int certify_checkFileModified(WCharCP designFile) {
  if (!designFile) return kError;
  rt::guarded([&] {
    WatermarkValidTable* table = watermarkRead_validTable();
    watermarkRead_findValidWatermarks(table->infos, table->filePos, &table->count, false, true);
    // The last entry is taken as the newest: a count of 3 selects infos[2]. The count test also
    // keeps the index from becoming -1 on an empty table.
    if (table->count > 0 && gChecker) {
      // A copy: the run may refresh the table. The digest stays with the table.
      WatermarkInfo newest = table->infos[table->count - 1];
      newest.digest = nullptr, newest.digestLength = 0;
      QVLIB_CHECKSUMOPTIONS options{};
      watermarkSignCheck_options(&options, &newest);
      certify_setInProgress();
      comLog_begin(kSection, 1);
      gChecker(designFile, &newest, &options, table->count);
      comLog_end(kSection, 1);
      certify_clearInProgress();
    }
    // Searched again after the run, which may have invalidated entries counted above. It stands
    // outside the condition, so it also happens with no watermark or no registered run.
    watermarkRead_findValidWatermarks(table->infos, table->filePos, &table->count, true, true);
  });
  return kError;
}

}  // extern "C"
