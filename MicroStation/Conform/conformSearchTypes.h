// conformSearchTypes: the supported-type table of a Conform scan: the host element types the
// symbology engine checks, closed by 0. The configuration pass sets to 0 the entries whose check
// is switched off (scan_disableElmSearchTypes).
#pragma once

#include <cstdint>

enum { SCAN_SUPPORTED_TYPE_SLOTS = 22 };

typedef struct QVLIB_ELMSEARCHTYPES {
  int32_t types[SCAN_SUPPORTED_TYPE_SLOTS];
} QVLIB_ELMSEARCHTYPES;
