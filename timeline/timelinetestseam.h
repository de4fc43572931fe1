#pragma once

#include "timeline/panelstrip.h"
#include "timeline/panelthumbnails.h"
#include "timeline/timeline.h"

#include <QImage>

// A test seam: what only tests and benchmarks ask of the timeline's thumbnails, or put into
// them, kept out of the interfaces of TimeLine and PanelThumbnails. The program never includes
// it.
struct TimeLineTestSeam {
  // Whether the panel at i has a thumbnail, of its drawing as it is or as it was.
  static bool hasPanelImage(const TimeLine &t, int i) {
    const Larkmere::Panel *panel = t.laidOutPanel(i);
    return panel && t.m_thumbnails->has(panel);
  }
  // Whether the panel at i has a thumbnail of its drawing as it is.
  static bool isPanelImageCurrent(const TimeLine &t, int i) {
    const Larkmere::Panel *panel = t.laidOutPanel(i);
    return panel && t.m_thumbnails->isCurrent(panel);
  }
  // Stores the image as the thumbnail of the panel at i, as if drawn from its drawing now, and
  // paints its place on the strip again.
  static void replacePanelImage(TimeLine &t, int i, const QImage &image) {
    Larkmere::Panel *panel = t.laidOutPanel(i);
    if (!panel) return;
    t.m_thumbnails->replace(panel, image);
    t.m_panelStrip->updateThumbnail(i);
  }
  // How many thumbnails were asked to be drawn since the timeline was made.
  static int drawCount(const TimeLine &t) { return t.m_thumbnails->drawCount(); }
};
