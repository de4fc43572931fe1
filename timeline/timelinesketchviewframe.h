#pragma once

#include "timeline/timelineframe.h"

class LayerTabs;
class LkTabBar;
class SketchArea;
namespace Larkmere {
class Panel;
}

// The Timeline Sketch layout: the drawing canvas of the panel under the current frame, with its
// layer tabs, above the timeline. Its previewer stays hidden and only plays; the canvas follows
// playback, which a scrub does not stop. Past the last panel there is nothing to draw on: the
// canvas and the tabs hide.
class TimeLineSketchViewFrame : public TimeLineFrame {
  Q_OBJECT
public:
  explicit TimeLineSketchViewFrame(QWidget *parent);

  void setVectorObjectHidden(bool hidden) override;

  SketchArea *getSketchArea() const { return m_sketchArea; }
  LkTabBar *getTabBar() const { return m_tabBar; }
  // The panel under the current frame; null past the last one.
  Larkmere::Panel *getCurrentPanel() const { return m_currentPanel; }

public slots:
  void updateLayerTabs();

protected:
  bool scrubPausesPlayback() const override { return false; }
  bool announcesResetFrame() const override { return true; }
  void followFrame(int frame) override { updateSketchArea(frame); }
  void afterShow() override;
  void afterUpdatePanels() override;
  void beforeResetPanels() override;
  void afterResetPanels() override;

private slots:
  // Nothing of the storyboard about to go is shown or held.
  void letGoOfPanel();

private:
  // The canvas shows the sketch of the panel under the frame.
  void updateSketchArea(int frame);

  SketchArea *m_sketchArea;
  QWidget *m_sketchContainer;
  LkTabBar *m_tabBar;
  LayerTabs *m_layerTabs;
  Larkmere::Panel *m_currentPanel = nullptr;
};
