#pragma once

#include "tools/tool.h"

#include <QObject>

// Places and edits text boxes over a panel's sketch.
class TextTool : public QObject, public TTool {
  Q_OBJECT
public:
  TextTool() : TTool("TextTool") {}

  int getToolType() const override { return ObjectType; }
  // Drops the text box being edited: its storyboard is going. Nothing is edited yet.
  void resetTextEdit() {}
};
