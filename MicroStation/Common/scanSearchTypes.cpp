// scanSearchTypes: the supported-type table of a scan (see scanSearchTypes.h), filled and
// trimmed by the configuration pass below every area that scans.
#include "MicroStation/Common/scanSearchTypes.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>

#include "MicroStation/Common/mainSettings.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

// Fills a scan's table of element types from the settings' list, then blanks the entries whose
// check is off. Filling comes first: trimming only clears slots, so a type comes back only by
// filling again. The assertion keeps both slot counts equal, since the copy has no bound of its
// own.
static_assert(int{SCAN_SUPPORTED_TYPE_SLOTS} == int{MAINSETTINGS_SUPPORTED_TYPES}, "one supported-type table");

extern "C" {

QV_EXPORT int scan_initSupportedTypes(QVLIB_ELMSEARCHTYPES* table) {
  if (!table) return kError;
  std::copy(std::begin(kMainSettingsSupportedTypes), std::end(kMainSettingsSupportedTypes), table->types);
  return 0;
}

QV_EXPORT int scan_disableElmSearchTypes(QVLIB_ELMSEARCHTYPES* table, bool cells, bool text, bool tags, bool sharedCellDefs,
                               bool objects3D) {
  if (!table) return 0;
  auto removeTypes = [&](std::initializer_list<int32_t> types) {
    // Matches are zeroed in place, so the remaining types keep their slots.
    for (int32_t& slot : table->types)
      if (std::find(types.begin(), types.end(), slot) != types.end()) slot = 0;
  };
  if (!cells) removeTypes({35});
  if (!text) removeTypes({17, 7, 33, 37});
  // 37 is in the text list too, so it survives only with both flags true.
  if (!tags) removeTypes({37});
  if (!sharedCellDefs) removeTypes({34});
  if (!objects3D) {
    removeTypes({23, 18, 19, 24, 105});
    table->types[SCAN_SUPPORTED_TYPE_SLOTS - 1] = 0;
  }
  return 0;
}

}  // extern "C"
