// A source of some layer that includes LAYER_PROBE_HEADER: compiles only where that layer's
// include root holds the header (see tests/layers/CMakeLists.txt).
#include LAYER_PROBE_HEADER

int layerProbe_included() { return 1; }
