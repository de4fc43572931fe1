#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class LkTabBar;
class QWidget;
namespace Larkmere {
class Panel;
}

// What a panel's layer tabs do, for every view that shows a panel's canvas under them: pick the
// current layer, show or hide and lock or unlock one, move, rename or add one, and make the
// picked tabs the layer selection. The view says which panel it shows; the canvas is repainted
// after a layer is shown, hidden, locked or unlocked, which marks the document modified. What the
// tabs do goes to the panel whose layers they show, though the view may have moved on.
class LayerTabs : public QObject {
  Q_OBJECT
public:
  using PanelOf = std::function<Larkmere::Panel *()>;

  LayerTabs(LkTabBar *tabBar, QWidget *canvas, PanelOf panel, QObject *parent);

  // The tabs of the panel's sketch: names, shown and locked states, the current layer, and the
  // layers of the layer selection picked. Nothing without a sketch.
  void fill();
  // Picks the tabs of the layer selection's layers when it holds this sketch's.
  void showSelection();

signals:
  // A layer was moved by dragging its tab.
  void layerMoved();

private slots:
  void onCurrentLayerChanged(int index);
  void onLayerHideChanged(int index);
  void onLayerLockChanged(int index);
  void onLayerMoved(int from, int to);
  void onLayerNameChanged(int index, const QString &name);
  void onAddLayer();
  void onLayerSelectionChanged();

private:
  void layerFlagChanged();

  LkTabBar *m_tabBar;
  QWidget *m_canvas;
  PanelOf m_panel;
  // The panel whose layers the tabs show.
  QPointer<Larkmere::Panel> m_shown;
};
