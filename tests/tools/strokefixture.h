#pragma once

// Helpers shared by the raster tool tests: pointer paths and a layer's pixels on the canvas.

#include "app/tapp.h"
#include "app/tool.h"
#include "app/toolhandle.h"
#include "model/layer.h"

#include "tproperty.h"

#include <QImage>
#include <QLineF>
#include <QList>
#include <QPointF>
#include <QTest>

#include <algorithm>

namespace fixture {
using Polyline = QList<QPointF>;

// Points every 3 units along the polyline through the corners, as a pointer sends them.
inline Polyline sampled(const Polyline &corners) {
  Polyline out{corners[0]};
  for (int i = 1; i < corners.size(); ++i) {
    const QLineF l(corners[i - 1], corners[i]);
    const int n = std::max(1, int(l.length() / 3));
    for (int k = 1; k <= n; ++k)
      out.append(l.pointAt(double(k) / n));
  }
  return out;
}

// The raster tool made current with its two property values, as the tool options bar sets them.
inline TTool *useRasterTool(const QString &name, double size, double second) {
  ToolHandle *tools = TApp::instance()->getToolHandle();
  tools->setTool(name);
  TTool *t = tools->getTool();
  TPropertyGroup *g = t->getProperties(0);
  static_cast<TDoubleProperty *>(g->getProperty(0))->setValue(size);
  static_cast<TDoubleProperty *>(g->getProperty(1))->setValue(second);
  t->onPropertyChanged(g->getProperty(1)->getName());
  return t;
}

// Where a row's earlier pen stroke runs, away from the stroke the row looks at.
inline const Polyline kEarlierStroke{{100, 100}, {130, 100}, {160, 100}};

// How the end of a stroke looks, in the tools' pixels: a raster tool and its two property values,
// the pressure of a pen stroke drawn first along kEarlierStroke (0 for none), the pressure of a
// pen's tablet event that no mouse event followed, sent next (-1 for none), the points (one
// point is a click or a tap), whether the pen draws them (else the mouse) with which pressure,
// and the width expected across the stroke's last pixel.
inline void strokeEndRows() {
  QTest::addColumn<QString>("tool");
  QTest::addColumn<double>("size");
  QTest::addColumn<double>("second");
  QTest::addColumn<double>("earlier");
  QTest::addColumn<double>("alone");
  QTest::addColumn<Polyline>("points");
  QTest::addColumn<bool>("pen");
  QTest::addColumn<double>("pressure");
  QTest::addColumn<int>("width");
  // A quick stroke: its end piece runs from the midpoint of its last move, 15 pixels long.
  const Polyline move{{100, 200}, {160, 200}}, stroke{{100, 200}, {130, 200}, {160, 200}},
      click{{200, 260}};
  // A mouse gesture has full pressure to its end.
  QTest::newRow("paintbrush, mouse, one move")
      << "PaintBrush" << 20.0 << 100.0 << 0.0 << -1.0 << move << false << 1.0 << 20;
  QTest::newRow("paintbrush, mouse click")
      << "PaintBrush" << 20.0 << 100.0 << 0.0 << -1.0 << click << false << 1.0 << 20;
  QTest::newRow("pencil, mouse, one move")
      << "Pencil" << 4.0 << 20.0 << 0.0 << -1.0 << move << false << 1.0 << 4;
  QTest::newRow("pencil, mouse click")
      << "Pencil" << 4.0 << 20.0 << 0.0 << -1.0 << click << false << 1.0 << 4;
  // A pen's gesture ends with the last pressure it pressed with, not its lift's 0.
  QTest::newRow("paintbrush, pen stroke")
      << "PaintBrush" << 20.0 << 100.0 << 0.0 << -1.0 << stroke << true << 0.5 << 10;
  QTest::newRow("paintbrush, pen tap")
      << "PaintBrush" << 20.0 << 100.0 << 0.0 << -1.0 << click << true << 0.5 << 10;
  QTest::newRow("pencil, pen stroke")
      << "Pencil" << 4.0 << 20.0 << 0.0 << -1.0 << stroke << true << 1.0 << 4;
  QTest::newRow("pencil, pen tap")
      << "Pencil" << 4.0 << 20.0 << 0.0 << -1.0 << click << true << 1.0 << 4;
  // Each gesture starts with its own press: nothing of the stroke before reaches it.
  QTest::newRow("paintbrush, pen tap at 0 after a stroke at 1")
      << "PaintBrush" << 20.0 << 100.0 << 1.0 << -1.0 << click << true << 0.0 << 0;
  QTest::newRow("pencil, pen tap at 0 after a stroke at 1")
      << "Pencil" << 4.0 << 20.0 << 1.0 << -1.0 << click << true << 0.0 << 0;
  QTest::newRow("paintbrush, mouse click after a pen stroke at 0.2")
      << "PaintBrush" << 20.0 << 100.0 << 0.2 << -1.0 << click << false << 1.0 << 20;
  // The mouse's gestures are the mouse's whatever the pen did last: a pen's event that no mouse
  // event followed gives them no pressure.
  QTest::newRow("paintbrush, mouse click after a lone pen hover")
      << "PaintBrush" << 20.0 << 100.0 << 0.0 << 0.0 << click << false << 1.0 << 20;
  QTest::newRow("pencil, mouse click after a lone pen hover")
      << "Pencil" << 4.0 << 20.0 << 0.0 << 0.0 << click << false << 1.0 << 4;
  QTest::newRow("paintbrush, mouse stroke after a lone pen touch at 0.3")
      << "PaintBrush" << 20.0 << 100.0 << 0.0 << 0.3 << stroke << false << 1.0 << 20;
}

// The height of the run of mostly opaque pixels through the point, across a stroke drawn along x.
inline int paintedHeight(const QImage &image, const QPoint &at) {
  const auto painted = [&](int y) {
    return y >= 0 && y < image.height() && qAlpha(image.pixel(at.x(), y)) >= 128;
  };
  if (!painted(at.y())) return 0;
  int top = at.y(), bottom = at.y();
  while (painted(top - 1))
    --top;
  while (painted(bottom + 1))
    ++bottom;
  return bottom - top + 1;
}

// The layer's pixels on the canvas, whatever form its raster has.
inline QImage canvasPixels(Layer *l) {
  l->enlargePixmap();
  return l->getImageCopy();
}
} // namespace fixture
