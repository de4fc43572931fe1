#pragma once

#include "mainwindow/panelstripframe.h"

// The Columns layout: three panels side by side, the scroll bar in the bottom tool bar.
class VerticalViewFrame : public PanelStripFrame {
  Q_OBJECT
public:
  explicit VerticalViewFrame(QWidget *parent) : PanelStripFrame(parent, true) {}

  int getLeftMostPanelIndex() const { return getFirstPanelIndex(); }
  void setLeftMostPanelIndex(int index, bool moveScrollBar) {
    setFirstPanelIndex(index, moveScrollBar);
  }
  void setLeftPane(Larkmere::Panel *panel) { setPane(0, panel); }
  void setCenterPane(Larkmere::Panel *panel) { setPane(1, panel); }
  void setRightPane(Larkmere::Panel *panel) { setPane(2, panel); }

private:
  void setPane(int i, Larkmere::Panel *panel);
};
