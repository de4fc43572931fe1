#pragma once

#include "tools/tool.h"

#include <QObject>

// Selects pixels of the current layer and moves, scales and rotates them.
class SelectionTool : public QObject, public TTool {
  Q_OBJECT
public:
  SelectionTool() : TTool("SelectionTool") {}

  int getToolType() const override { return PixelSelectionType; }

public slots:
  // Pastes down a floating pixel selection, if one is being edited.
  void doConfirmSelection() {}
};
