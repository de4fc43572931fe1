#pragma once

#include "timage.h"

class Layer;

// Gives the layer's pixels back now when they were read from its file only to be shown (the
// layer is not loaded, see Layer::setShownPicturesBudget) and nobody holds them; they are read
// again when next needed. Returns the picture given back (or null): its pixels are freed where
// the caller drops it.
TImageP releaseShownPicture(Layer *layer);
