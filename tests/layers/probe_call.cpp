// A source of some layer that calls LAYER_PROBE_FUNCTION: links (with --no-undefined) only where
// that layer and the layers below it define the function (see tests/layers/CMakeLists.txt).
extern "C" int LAYER_PROBE_FUNCTION();

extern "C" int layerProbe_call() { return LAYER_PROBE_FUNCTION(); }
