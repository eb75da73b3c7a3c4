// conformSearchTypes: the element search types of a Conform scan, one entry per searched host
// element type (1 = searched); the configuration pass clears those whose check is switched off.
#pragma once

#include <cstdint>

typedef struct QVLIB_ELMSEARCHTYPES {
  int32_t cellHeader;     // type 2
  int32_t text;           // type 17
  int32_t textNode;       // type 7
  int32_t tag;            // type 37
  int32_t sharedCellDef;  // type 34
  int32_t solid;          // type 19
  int32_t surface;        // type 18
  int32_t smartSolid;     // 3-D bodies
} QVLIB_ELMSEARCHTYPES;
