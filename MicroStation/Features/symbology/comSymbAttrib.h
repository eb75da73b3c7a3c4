// comSymbAttrib: linkage ids as the symbology engine sees them: user-defined attributes, the
// applications that own some ids, and finding a signature among a record's linkage ids.
#pragma once

#include "MicroStation/Common/qvSymb.h"

extern "C" {

// False for ids 20357 to 22530, for 0, 63, 22544, 31225, 32980, 45086 and for 48384 to 48895;
// true otherwise.
bool comSymb_isAttribUserDefined(uint32_t linkageId);
// 20299, 22185 or 20343 for the ids of those three applications (48904 gives 20343), else 0.
int comSymb_getThirdPartyType(uint32_t signature);
// Position (from 0) of the signature in the record's linkage ids, counted up to the first 0 and
// at most eight; -1 when absent or without a record.
int comSymb_findUserDataBySignature(QVLIB_ELEMENTSYMBOLOGY const* record, uint32_t signature);

}  // extern "C"
