#pragma once

#include "tools/cursors.h"
#include "tools/rastertool.h"

#include <QColor>
#include <QList>
#include <QString>

// Draws thin antialiased pen lines in the colour taken at the press; the hardness, "9H" to "9B",
// sets the stroke's opacity.
class PencilTool : public RasterTool {
  Q_OBJECT
public:
  PencilTool();

  void onActivate() override {}
  void onDeactivate() override {}
  void updateCursor() override;
  int getCursorId() const override { return ToolCursor::Brush; }
  double strokeOpacity() const override { return getSecondValue() / 20.0; }

  // The names of the hardness values 1 to 20, hardest first.
  static QList<QString> getValueNames();

protected:
  void onStrokeStart() override;
  void setUpPainter(QPainter &p, bool direct) const override;
  int repaintMargin() const override { return 5; }
  QString recordText() const override { return tr("Pencil"); }

private:
  QColor m_color;
};

// Removes paint with a soft-edged dab, or paints white on the background layer.
class EraserTool : public RasterTool {
  Q_OBJECT
public:
  EraserTool();

  void onActivate() override { updateEraserPixmap(); }
  bool onPropertyChanged(std::string) override {
    updateEraserPixmap();
    return true;
  }
  void updateCursor() override;
  int getCursorId() const override { return ToolCursor::Eraser; }
  const QPixmap *getBrush() const override { return &m_brush; }

  // Opaque white out to 60% of the radius, fading to nothing at the edge.
  void updateEraserPixmap();

protected:
  void setUpPainter(QPainter &p, bool direct) const override;
  bool erases() const override { return true; }
  QString recordText() const override { return tr("Eraser"); }

private:
  QPixmap m_brush;
};

// Sprays faint soft dabs of the current colour that build up within a stroke.
class AirBrushTool : public RasterTool {
  Q_OBJECT
public:
  AirBrushTool();

  void onActivate() override { updateBrushPixmap(); }
  bool onPropertyChanged(std::string) override {
    updateBrushPixmap();
    return true;
  }
  int getCursorId() const override { return ToolCursor::Brush; }
  void updateCursor() override;
  const QPixmap *getBrush() const override { return &m_brush; }

  // At most 20% opaque at the centre, nothing at the edge.
  void updateBrushPixmap();

protected:
  QString recordText() const override { return tr("Airbrush"); }
  bool recordsLayerIndex() const override { return true; }

private:
  QPixmap m_brush;
};
