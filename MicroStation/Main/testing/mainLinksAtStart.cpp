// The links the plug-in's start-up hands over (mainLinks_handOver), handed over before main in
// every test, benchmark and fuzz target that links the plug-in's test build, so that the areas
// they drive without loading the plug-in reach each other as in the loaded plug-in. Linked by
// qv_add_test, qv_add_benchmark and qv_add_fuzzer with LIBS Quorvex; never part of a library.
#include "MicroStation/Main/mainLinks.h"

namespace {
[[maybe_unused]] const bool kLinksHandedOver = (mainLinks_handOver(), true);
}  // namespace
