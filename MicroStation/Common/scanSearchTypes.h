// scanSearchTypes: the supported-type table of a Conform scan: the host element types the
// symbology engine checks, closed by 0. The configuration pass sets to 0 the entries whose check
// is switched off (scan_disableElmSearchTypes).
#pragma once

#include <cstdint>

enum { SCAN_SUPPORTED_TYPE_SLOTS = 22 };

typedef struct QVLIB_ELMSEARCHTYPES {
  int32_t types[SCAN_SUPPORTED_TYPE_SLOTS];
} QVLIB_ELMSEARCHTYPES;

extern "C" {

// Fills the table with every type the symbology engine checks.
int scan_initSupportedTypes(QVLIB_ELMSEARCHTYPES* table);
// Sets to 0 the entries of the checks that are off (a true flag keeps its types). 0 always.
int scan_disableElmSearchTypes(QVLIB_ELMSEARCHTYPES* table, bool cells, bool text, bool tags, bool sharedCellDefs,
                               bool objects3D);

}  // extern "C"
