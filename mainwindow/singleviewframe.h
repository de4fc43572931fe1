#pragma once

#include "mainwindow/mainview.h"

// The Single Panel layout: one panel large, with a strip of thumbnails. Until its panel views are
// built the frame shows its background and its bottom tool bar with the two time displays.
class SingleViewFrame : public MainView {
  Q_OBJECT
public:
  explicit SingleViewFrame(QWidget *parent) : MainView(parent) { buildBareFrame(); }

protected:
  void showEvent(QShowEvent *e) override {
    updateTotalAndCurrentTime();
    MainView::showEvent(e);
  }
};
