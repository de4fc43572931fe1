#pragma once

#include "mainwindow/panelstripframe.h"

// The Rows layout: three panels stacked top to bottom, the scroll bar at their right.
class HorizontalViewFrame : public PanelStripFrame {
  Q_OBJECT
public:
  explicit HorizontalViewFrame(QWidget *parent) : PanelStripFrame(parent, false) {}

  int getTopMostPanelIndex() const { return getFirstPanelIndex(); }
  void setTopMostPanelIndex(int index, bool moveScrollBar) {
    setFirstPanelIndex(index, moveScrollBar);
  }
};
