#pragma once

#include "tools/cursors.h"
#include "app/tool.h"

#include <QColor>
#include <QImage>

// Takes the drawing colour from the sketch as the canvas shows it (visible layers and vector
// objects on white). The gesture from press to release is one "Picker" step when it changed the
// colour.
class PickerTool : public TTool {
public:
  PickerTool() : TTool("PickTool") {}

  void leftButtonDown(const TPointD &pos, const TMouseEvent &e) override;
  void leftButtonDrag(const TPointD &pos, const TMouseEvent &e) override;
  void leftButtonUp(const TPointD &pos, const TMouseEvent &e) override;
  int getToolType() const override { return ColorPickerType; }
  int getCursorId() const override { return ToolCursor::Picker; }

  // Makes the opaque colour of the sampled pixel the current colour; nothing outside the image.
  void pick(const TPoint &p);

private:
  QColor m_oldColor;
  QColor m_pickedColor;
  QImage m_image; // composed at the press
};
