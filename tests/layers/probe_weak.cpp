// A source of some area group that links LAYER_PROBE_FUNCTION weakly: the weak-link check
// (cmake/checkWeakLinks.cmake) accepts it only where that group or one below it defines the
// function strongly (see tests/layers/CMakeLists.txt). LAYER_PROBE_WEAK is one of:
//   1  a weak reference, called when it resolves;
//   2  a weak definition (a least form, or a weak copy of a function);
//   3  a command-table row whose handler is LAYER_PROBE_FUNCTION, with the row's weak stub;
//   4  an inline C function of a header (weak by its vague linkage), used.
#if LAYER_PROBE_WEAK == 1
extern "C" __attribute__((weak)) int LAYER_PROBE_FUNCTION();
extern "C" int layerProbe_weakCall() { return LAYER_PROBE_FUNCTION ? LAYER_PROBE_FUNCTION() : 0; }
#elif LAYER_PROBE_WEAK == 2
extern "C" __attribute__((weak)) int LAYER_PROBE_FUNCTION() { return 0; }
#elif LAYER_PROBE_WEAK == 4
extern "C" inline int LAYER_PROBE_FUNCTION() { return 4; }
extern "C" int layerProbe_inlineCall() { return LAYER_PROBE_FUNCTION(); }
#else
#include "MicroStation/Common/mainTables.h"
// The handler's name expanded before the row macros paste it.
#define LAYER_PROBE_ROW(ROW, handler) ROW(0x7f00000000000000ull, handler)
#define LAYER_PROBE_COMMANDS(ROW, AGAIN) LAYER_PROBE_ROW(ROW, LAYER_PROBE_FUNCTION)
#define LAYER_PROBE_HOOKS(HOOK)
QV_CONTRIBUTE_TABLE_ROWS(99, LAYER_PROBE_COMMANDS, LAYER_PROBE_HOOKS)
#endif
