#pragma once

#include "mainwindow/mainview.h"

class QScrollBar;
class ThumbnailsView;

// The Single Panel layout: the current panel large above a one-row strip of every panel's
// thumbnail, the strip's scroll bar moved into the bottom tool bar. Until the panel view is
// built the space above the strip stays empty.
class SingleViewFrame : public MainView {
  Q_OBJECT
public:
  explicit SingleViewFrame(QWidget *parent);

  // Scroll the strip by its single step or its page step; the scroll bar clamps.
  void moveForwardOnePanel();
  void moveBackOnePanel();
  void moveForwardOnePage();
  void moveBackOnePage();
  void setPanelIndex(int index);
  int getPanelIndex() const { return m_panelIndex; }
  ThumbnailsView *getStrip() const { return m_strip; }
  QScrollBar *getStripScrollBar() const { return m_stripScrollBar; }

public slots:
  void updatePanels() override;
  void resetPanels() override;
  void onPanelSwitched();

protected:
  void showEvent(QShowEvent *e) override;

private:
  void step(int by);

  int m_panelIndex = 0;
  ThumbnailsView *m_strip = nullptr;
  QScrollBar *m_stripScrollBar = nullptr;
};
