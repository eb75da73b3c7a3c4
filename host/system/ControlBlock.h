// The host's control block: the one record of the host's current settings that applications
// read and set directly through the global `tcb`.
//
// It holds the fields applications use here: the control flag word, the design plane of the
// active design and its dimension count, and the lock flag word (the true-scale lock). The
// document model sets the design plane and the dimension count when a design becomes active;
// until then the block describes a 3-D design whose plane spans the 32-bit coordinate range.
#pragma once

#include <cstdint>

#include "host/dgn/DgnTypes.h"

extern "C" {

// Bits of the control flag word.
enum {
  TCB_CONTROL_NoPrompts = 0x100,         // the host shows no prompts
  TCB_CONTROL_NoCommandDisplay = 0x200,  // the host shows no command names
};

typedef struct Tcb {
  uint32_t controlFlags;    // TCB_CONTROL_* bits
  DRange3d designPlane;     // low and high corners of the design plane, in UORs
  uint16_t dimensionCount;  // 2 for a 2-D design, 3 for a 3-D design
  uint32_t lockFlags;       // TCB_LOCK_* bits
} Tcb;

// Bits of the lock flag word.
enum {
  TCB_LOCK_TrueScale = 1u << 29,  // cells are placed at their true size (units converted)
};

// The host's control block.
extern Tcb* tcb;

// The true-scale lock of the control block.
inline bool tcb_getTrueScaleLock(void) { return (tcb->lockFlags & TCB_LOCK_TrueScale) != 0; }
inline void tcb_setTrueScaleLock(bool on) {
  tcb->lockFlags = on ? tcb->lockFlags | TCB_LOCK_TrueScale : tcb->lockFlags & ~uint32_t(TCB_LOCK_TrueScale);
}

// Gives the control block its start values again (and tcb its own block); part of
// systemHost_reset.
void systemHost_resetControlBlock(void);

}  // extern "C"
