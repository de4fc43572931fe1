#pragma once

// A shown timeline of a given width over a storyboard of given panel durations.

#include "soundfixture.h"

#include "model/layer.h"
#include "model/modelservices.h"
#include "model/panel.h"
#include "model/sketch.h"
#include "timeline/timeline.h"

#include <QTest>

namespace fixture {

class ShownTimeLine : public TimeLineScope {
public:
  ShownTimeLine(const QList<int> &durations, int width = 800, int fps = 24) : TimeLineScope(fps) {
    if (!durations.isEmpty()) addScene(currentStoryBoard(), durations);
    TimeLine *t = timeLine();
    t->resize(width, t->height());
    t->show();
    t->reset(true);
    QVERIFY(QTest::qWaitForWindowExposed(t));
  }
};

// Paints the panel's layer 0 one colour: the thumbnail's pixels show whose it is.
inline void paintPanel(Larkmere::Panel *panel, const QColor &colour) {
  panel->getSketch()->getLayer(0)->getImage().fill(colour);
}

} // namespace fixture
