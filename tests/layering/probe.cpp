// Built with one layer's include root: compiles when the header belongs to the layer or below,
// and must not when it belongs to a layer above.
#include PLOTVANE_PROBE_HEADER
