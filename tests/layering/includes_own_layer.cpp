// Compiles in the same set-up as the probe above: only the include differs.
#include "model/storyboard.h"
