#pragma once

#include "tools/tool.h"

// Picks the colour under the pointer as the current colour.
class PickerTool : public TTool {
public:
  PickerTool() : TTool("PickTool") {}
  int getToolType() const override { return ColorPickerType; }
  int getCursorId() const override { return 10; }
};
