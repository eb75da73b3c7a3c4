// qvBitMask: level bit masks as text, and a mask converted between its two numberings.
//
// Owns the conversion of a level mask by level code (bit i = code i) into a mask by level id
// (bit i = level id i + 1) and back, through the level table of a model, and the text form of a
// mask. Relies on the host's bit masks and level table. Keeps no state.
#pragma once

#include "host/dgn/DgnTypes.h"
#include "host/text/HostTypes.h"

extern "C" {

// The host's text of the mask (its set bits as ranges, each bit written plus `offset`) in a buffer
// of size characters, terminator included. The host's status; 32768 for a null buffer or a size
// of 0.
int qvBitMask_getAsString(WCharP out, int size, BitMaskCP mask, int offset);
// Replaces a code mask by the id mask of the same levels of the model (codes without a level are
// dropped). 32768 for a null pointer or mask, or when the new mask cannot be made (the mask is
// then left as it was).
int qvBitMask_levelCodesToLevelIds(BitMaskP* mask, DgnModelRefP model);
// Replaces an id mask by the code mask of the same levels of the model.
int qvBitMask_levelIdsToLevelCodes(BitMaskP* mask, DgnModelRefP model);

}  // extern "C"
