#pragma once

#include "tools/tool.h"

// Navigation of the view: zoom, pan and rotate. They change the view, never the sketch.
class ZoomTool : public TTool {
public:
  ZoomTool() : TTool("ZoomTool") {}
  int getToolType() const override { return ViewType; }
  int getCursorId() const override { return 11; }
};

class PanTool : public TTool {
public:
  PanTool() : TTool("PanTool") {}
  int getToolType() const override { return ViewType; }
  int getCursorId() const override { return 3; }
};

class RotateTool : public TTool {
public:
  RotateTool() : TTool("RotateTool") {}
  int getToolType() const override { return ViewType; }
  int getCursorId() const override { return 4; }
};
