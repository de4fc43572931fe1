#pragma once

#include "tools/strokestamp.h"
#include "app/tool.h"
#include "commands/layerpixels.h"

#include "tproperty.h"

#include <QObject>
#include <QPixmap>
#include <QString>

class Layer;
class QUndoCommand;

// What the four raster painting tools share: a stroke smoothed from the pointer's points,
// painted straight into the current layer at full opacity or into the viewer's work pixmap below
// it (which the viewer composes over the layer's pre-stroke pixels, so a stroke never darkens
// where it crosses itself), and recorded as one undo step holding the touched area before and
// after. A press on a missing, hidden or locked layer starts nothing; a stroke whose layer is
// hidden, locked or no longer current when it ends is taken back and leaves no record.
class RasterTool : public QObject, public TTool {
  Q_OBJECT
public:
  struct Range {
    double min, max, value;
  };
  RasterTool(std::string toolName, const char *secondName, Range size, Range second);
  ~RasterTool() override;

  int getToolType() const override { return RasterType; }
  void leftButtonDown(const TPointD &pos, const TMouseEvent &e) override;
  void leftButtonDrag(const TPointD &pos, const TMouseEvent &e) override;
  void leftButtonUp(const TPointD &pos, const TMouseEvent &e) override;
  TPropertyGroup *getProperties(int) override { return &m_properties; }
  void updateTranslation() override;

  double getSize() const { return m_size.getValue(); }
  // The opacity or the hardness.
  double getSecondValue() const { return m_second.getValue(); }
  // The stroke's opacity, 0 to 1: exactly 1 paints the layer directly.
  virtual double strokeOpacity() const { return m_second.getValue() * 0.01; }
  // The pixmap stamped along the stroke; null for a tool that draws with a pen.
  virtual const QPixmap *getBrush() const { return nullptr; }
  // Whether a stroke is under way on a layer that takes it.
  bool isDrawing() const { return m_layer != nullptr; }

  // A point of a stroke: the pressure when the tablet-pressure preference was on at the press,
  // else full pressure.
  TThickPoint strokePoint(const TPointD &pos, const TMouseEvent &e) const;

protected:
  // Takes what a stroke needs at its press, such as the pencil's colour.
  virtual void onStrokeStart() {}
  // Sets the painter up for the stroke's pieces; direct tells whether it paints the layer.
  virtual void setUpPainter(QPainter &p, bool direct) const;
  virtual bool erases() const { return false; }
  // Pixels repainted beyond the rectangle a piece reports.
  virtual int repaintMargin() const { return 0; }
  virtual QString recordText() const = 0;
  // The airbrush's record finds its layer by index and always maps through the layer's matrix.
  virtual bool recordsLayerIndex() const { return false; }

  // Whether the stroke under way paints the background layer.
  bool isOnBackground() const;
  // The brush-outline cursor, d window pixels across, rebuilt only when its size on the screen
  // changes.
  void showOutlineCursor(double d);
  double getViewScale() const;

  TDoubleProperty m_size;
  TDoubleProperty m_second;

private:
  bool canPaint() const;
  QRect drawPiece(QPainter &p, StrokePoints::Piece piece, const TThickPoint *release) const;
  void paintPiece(StrokePoints::Piece piece, const TThickPoint *release);
  void finishStroke();
  void abandonStroke();
  QUndoCommand *makeRecord();

  StrokePoints m_stroke;
  Viewer *m_strokeViewer = nullptr;
  Sketch *m_sketch = nullptr;
  Layer *m_layer = nullptr; // the layer the stroke started on; null while no stroke is on
  LayerForm m_found;        // its form at the press
  TPropertyGroup m_properties;
  bool m_pressureOn = false;
  QPixmap m_cursorPixmap;
  double m_cursorPixels = -1; // the outline's size in screen pixels
  double m_cursorRatio = -1;
};

// A transparent square pixmap as wide as the size truncated, to draw a brush into.
QPixmap emptyBrush(double size);
