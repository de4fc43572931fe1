#pragma once

#include "model/modelservices.h"

// The model's services as far as the application state answers them: the storyboard handle's
// storyboard, the preferences, and the handles forgetting a panel or page as it is destroyed.
// Start-up installs a fuller one (ProgramModelServices) that adds the panel commands, the camera
// tool's labels and the exposure-sheet view; a test of a lower layer can install this one.
class AppModelServices : public ModelServices {
public:
  Larkmere::StoryBoard *currentStoryBoard() const override;

  QSize defaultCanvasSize() const override;
  QSize defaultCameraSize() const override;
  bool defaultCameraVerticalFit() const override;
  double defaultCameraScale() const override;
  int defaultFps() const override;
  int defaultPanelDuration() const override;

  QColor cameraStartColor() const override;
  QColor cameraEndColor() const override;

  int thumbnailSize() const override;
  int thumbnailAlignment() const override;
  bool includeSymbols() const override;

  void panelDestroyed(const Larkmere::Panel *panel) override;
  void xsheetPageDestroyed(const XSheetPage *page) override;
};
