#pragma once

#include "app/tool.h"

// Places, moves and resizes panel thumbnails on exposure-sheet pages.
class ThumbnailTool : public TTool {
public:
  ThumbnailTool() : TTool("ThumbnailTool") {}
  int getToolType() const override { return ObjectType; }
};
