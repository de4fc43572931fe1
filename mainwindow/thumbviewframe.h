#pragma once

#include "mainwindow/mainview.h"

// The Thumbnails layout: every panel as a thumbnail in a grid. Until its panel views are built the
// frame shows its background and its bottom tool bar with the two time displays.
class ThumbViewFrame : public MainView {
  Q_OBJECT
public:
  explicit ThumbViewFrame(QWidget *parent) : MainView(parent) { buildBareFrame(); }

protected:
  void showEvent(QShowEvent *e) override {
    updateTotalAndCurrentTime();
    MainView::showEvent(e);
  }
};
