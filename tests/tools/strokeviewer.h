#pragma once

// A stand-in for the sketch canvas in the raster tool tests: the viewer operations a stroke uses,
// with the canvas's stroke images (the layer's pixels before the stroke and the transparent work
// pixmap the tools paint into below full opacity), at an identity view.

#include "model/layer.h"
#include "model/sketch.h"
#include "app/tool.h"

#include <QCursor>
#include <QObject>
#include <QPainter>
#include <QPixmap>

class StrokeViewer : public TTool::Viewer {
public:
  explicit StrokeViewer(Sketch *sketch) : m_sketch(sketch) {
    const QSize size = sketch->getLayer(0)->getCanvasSize();
    m_work = QPixmap(size);
    m_work.fill(Qt::transparent);
    refreshBackup();
    // The backup follows changes made outside a stroke, such as an undo.
    QObject::connect(sketch, &Sketch::sketchModified, &m_context, [this] {
      if (!m_drawing) refreshBackup();
    });
  }

  void refreshBackup() { m_backup = m_sketch->getCurrentImageCopy(); }

  void invalidateAll() override {}
  void invalidate(const QRect &) override {}
  void invalidate(const QRegion &) override {}
  int pick(const TPoint &) override { return -1; }
  void pan(const TPoint &) override {}
  void zoom(const TPointD &, double) override {}
  void rotate(const TPointD &, double) override {}
  int getHeight() const override { return m_work.height(); }
  double getScaleFactor() const override { return 1; }
  double getDevicePixelRatio() const override { return ratio; }
  QRect getDrawingArea() const override { return m_area; }
  TPointD winToWorld(const QPoint &p) const override { return TPointD(p.x(), p.y()); }
  Sketch *getSketch() const override { return m_sketch; }
  QPixmap *getSketchWorkPixmap() override { return &m_work; }
  QImage *getSketchBackupImage() override { return &m_backup; }
  void updateCursor(const QCursor &c) override { cursor = c; }
  QPoint winToGlobal(const QPoint &p) override { return p; }
  QTransform getMatrix() const override { return m_matrix; }

  void startDrawing() override {
    m_sketch->startDrawing();
    m_layer = m_sketch->getCurrentLayer();
    m_drawing = true;
  }

  // The layer is rebuilt over the rectangle from its pixels before the stroke and the work
  // pixmap at the opacity, so a stroke never builds up over itself.
  void updateDrawing(const QRect &rect, double opacity, bool erase) override {
    if (opacity != 1.0) {
      QImage img = m_layer->getImage();
      const QRect r = m_layer->getCurrentMatrix().inverted().mapRect(rect) & img.rect();
      QPainter p(&img);
      if (!m_layer->isBackground()) p.setCompositionMode(QPainter::CompositionMode_Source);
      p.drawImage(r, m_backup, r);
      p.setOpacity(opacity);
      p.setCompositionMode(erase && !m_layer->isBackground()
                               ? QPainter::CompositionMode_DestinationOut
                               : QPainter::CompositionMode_SourceOver);
      p.drawPixmap(r, m_work, r);
    }
    m_area |= rect;
  }

  // Only the drawing area is brought up to date.
  void updateBackupAndWorkImages() override {
    const QRect a = m_layer->getCurrentMatrix().inverted().mapRect(m_area);
    QPainter work(&m_work);
    work.setCompositionMode(QPainter::CompositionMode_Source);
    work.fillRect(a, Qt::transparent);
    work.end();
    QPainter backup(&m_backup);
    backup.setCompositionMode(QPainter::CompositionMode_Source);
    backup.drawImage(a, m_sketch->getCurrentImage(), a);
    backup.end();
    m_area = QRect();
  }

  void setMatrix(const QTransform &m) { m_matrix = m; }

  QCursor cursor;
  double ratio = 1; // of the screen it stands for

private:
  QObject m_context;
  Sketch *m_sketch;
  Layer *m_layer = nullptr;
  QPixmap m_work;
  QImage m_backup;
  QRect m_area;
  QTransform m_matrix;
};
