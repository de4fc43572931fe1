#pragma once

#include <QWidget>

class LayerTabs;
class LkTabBar;
class SketchArea;
namespace Larkmere {
class Panel;
}

// The current panel's sketch alone in one large canvas under its layer tabs, shown on top of any
// layout while full screen is on. It follows the current panel by itself, also while hidden.
class FullScreenViewFrame : public QWidget {
  Q_OBJECT
public:
  explicit FullScreenViewFrame(QWidget *parent);

  // The panel shown; null for none.
  void setPanel(Larkmere::Panel *panel);
  Larkmere::Panel *getPanel() const { return m_panel; }
  void setVectorObjectHidden(bool hidden);
  bool isVectorObjectHidden() const { return m_vectorObjectHidden; }
  void clearLayerSelection();
  void updateLayerSelection();
  LkTabBar *getTabBar() const { return m_tabBar; }
  SketchArea *getSketchArea() const { return m_sketchArea; }

public slots:
  void onPanelSwitched();
  void updateLayerTabs();
  // Lets go of the panel and its sketch before the storyboard is deleted.
  void reset();

protected:
  void showEvent(QShowEvent *e) override;

private:
  Larkmere::Panel *m_panel = nullptr; // the storyboard's
  LkTabBar *m_tabBar;
  SketchArea *m_sketchArea;
  LayerTabs *m_layerTabs;
  bool m_vectorObjectHidden = false;
};
