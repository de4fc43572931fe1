#pragma once

#include "model/modelservices.h"

// The exposure-sheet page view, as far as the model reads it: the page geometry thumbnails are
// laid out by. The exposure-sheet window builds the view and hands it to the application.
class XSheetViewer : public XSheetGeometry {
public:
  XSheetViewer() = default;
};
