#pragma once

#include "mainwindow/mainview.h"

// The Rows layout: the panels in rows, one scene after another. Until its panel views are built the
// frame shows its background and its bottom tool bar with the two time displays.
class HorizontalViewFrame : public MainView {
  Q_OBJECT
public:
  // The global index of the first panel shown; the flag also moves the scroll bar.
  int getTopMostPanelIndex() const { return m_firstIndex; }
  void setTopMostPanelIndex(int index, bool) { m_firstIndex = index; }

  explicit HorizontalViewFrame(QWidget *parent) : MainView(parent) { buildBareFrame(); }

protected:
  void showEvent(QShowEvent *e) override {
    updateTotalAndCurrentTime();
    MainView::showEvent(e);
  }

private:
  int m_firstIndex = 0;
};
