#pragma once

#include "mainwindow/mainview.h"

// The Columns layout: the panels in columns, one scene after another. Until its panel views are
// built the frame shows its background and its bottom tool bar with the two time displays.
class VerticalViewFrame : public MainView {
  Q_OBJECT
public:
  explicit VerticalViewFrame(QWidget *parent) : MainView(parent) { buildBareFrame(); }

protected:
  void showEvent(QShowEvent *e) override {
    updateTotalAndCurrentTime();
    MainView::showEvent(e);
  }
};
