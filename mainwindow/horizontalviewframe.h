#pragma once

#include "mainwindow/mainview.h"

// The Rows layout: the panels in rows, one scene after another. Until its panel views are built the
// frame shows its background and its bottom tool bar with the two time displays.
class HorizontalViewFrame : public MainView {
  Q_OBJECT
public:
  explicit HorizontalViewFrame(QWidget *parent) : MainView(parent) { buildBareFrame(); }

protected:
  void showEvent(QShowEvent *e) override {
    updateTotalAndCurrentTime();
    MainView::showEvent(e);
  }
};
