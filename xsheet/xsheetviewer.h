#pragma once

// The exposure-sheet page view, as far as the model reads it: the page geometry thumbnails are
// laid out by. The exposure-sheet window builds the view and hands it to the application.
class XSheetViewer {
public:
  XSheetViewer() = default;
  virtual ~XSheetViewer() = default;

  // Frame rows on one page.
  int framesPerPage = 100;
  // Page units of one frame row: 0 until the view has laid out its page for the first time.
  int rowHeight = 0;
};
