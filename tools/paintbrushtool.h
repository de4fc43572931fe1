#pragma once

#include "tools/cursors.h"
#include "tools/rastertool.h"

// Paints hard-edged antialiased round dabs of the current colour at a size and an opacity.
class PaintBrushTool : public RasterTool {
  Q_OBJECT
public:
  PaintBrushTool();

  void onActivate() override { updateBrushPixmap(); }
  bool onPropertyChanged(std::string) override {
    updateBrushPixmap();
    return true;
  }
  void updateCursor() override;
  int getCursorId() const override { return ToolCursor::Brush; }
  const QPixmap *getBrush() const override { return &m_brush; }

  // A disc of the current colour, two pixels narrower than the size, in a transparent square.
  void updateBrushPixmap();

protected:
  QString recordText() const override { return tr("Paintbrush"); }

private:
  QPixmap m_brush;
};
