#pragma once

#include "tools/tool.h"

#include <QObject>

// Moves, scales and rotates whole layers and edits their animation.
class EditTool : public QObject, public TTool {
  Q_OBJECT
public:
  EditTool() : TTool("EditTool") {}

  int getToolType() const override { return LayerEditType; }
};
