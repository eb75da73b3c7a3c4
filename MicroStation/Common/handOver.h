// handOver: the record of the links handed over when the plug-in loads. An area that needs
// something of an area above it owns a setter the upper side's function or interface is given
// to; the frame's composition root (MicroStation/Main/mainLinks.cpp) calls every such setter
// once at load. Each setter notes its own name here as it is called, so that a test of a loaded
// plug-in can tell that no link was left out (a link never handed over answers as its least
// form, silently).
#pragma once

#include "host/text/HostTypes.h"

extern "C" {

// Notes that the setter of that name was called (a name with static storage, __func__); a
// name is kept once.
QV_EXPORT void handOver_record(const char* setter);

// The setters called since the load (or the last reset), in the order of their first call.
QV_EXPORT int handOver_countForTests(void);
QV_EXPORT const char* handOver_nameForTests(int index);
QV_EXPORT void handOver_resetForTests(void);

}  // extern "C"
