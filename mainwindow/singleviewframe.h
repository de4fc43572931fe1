#pragma once

#include "frames/mainview.h"

class QScrollBar;
class ThumbnailsView;

namespace Larkmere {
class Panel;
}

// The Single Panel layout: the current panel large above a one-row strip of every panel's
// thumbnail, the strip's scroll bar moved into the bottom tool bar. The large view always shows
// the current panel and draws its sketch at once: the frame reads no pictures in the background.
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
  // Shows the panel in the large view at once.
  void setPanel(Larkmere::Panel *panel);
  PanelView *getPanelView() const { return m_panelView; }
  ThumbnailsView *getStrip() const { return m_strip; }
  QScrollBar *getStripScrollBar() const { return m_stripScrollBar; }

  void setVectorObjectHidden(bool hidden) override;
  // The large view, also while it shows no panel.
  PanelView *getCurrentPanelView() override { return m_panelView; }

public slots:
  void updatePanels() override;
  void resetPanels() override;
  void onItemTitleChanged(int index, const QString &title);
  void onMoveItem(int from, int to);
  void onSelectionChanged();
  void onCameraSizeChanged();
  void onPanelSwitched();

protected:
  void showEvent(QShowEvent *e) override;

private:
  void step(int by);

  PanelView *m_panelView = nullptr;
  int m_panelIndex = 0;
  ThumbnailsView *m_strip = nullptr;
  QScrollBar *m_stripScrollBar = nullptr;
};
