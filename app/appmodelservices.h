#pragma once

#include "model/modelservices.h"

// The model's services answered by the application: the storyboard handle's storyboard, the
// preferences, the camera tool's labels, the exposure-sheet view, the timeline and the panel
// commands; the handles forget a panel or page as it is destroyed. Installed when the
// application singleton is made.
class AppModelServices final : public ModelServices {
public:
  Larkmere::StoryBoard *currentStoryBoard() const override;

  QSize defaultCanvasSize() const override;
  QSize defaultCameraSize() const override;
  bool defaultCameraVerticalFit() const override;
  double defaultCameraScale() const override;
  int defaultFps() const override;
  int defaultPanelDuration() const override;

  QString cameraStartLabel() const override;
  QString cameraEndLabel() const override;
  QColor cameraStartColor() const override;
  QColor cameraEndColor() const override;

  int thumbnailSize() const override;
  int thumbnailAlignment() const override;
  bool includeSymbols() const override;
  const XSheetGeometry *xsheetGeometry() const override;

  Larkmere::Scene *createScene(int index) override;
  void insertScene(Larkmere::Scene *scene, int index) override;
  void deleteScene(int index) override;
  void moveCaption(int from, int to) override;
  void renameCaption(int index, const QString &title) override;

  void panelDestroyed(const Larkmere::Panel *panel) override;
  void xsheetPageDestroyed(const XSheetPage *page) override;
};
