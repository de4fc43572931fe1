#pragma once

#include "app/appmodelservices.h"

// The model's services of the whole program: the application state's, with the panel commands,
// the camera tool's labels and the exposure-sheet view. Installed at start-up.
class ProgramModelServices final : public AppModelServices {
public:
  QString cameraStartLabel() const override;
  QString cameraEndLabel() const override;
  const XSheetGeometry *xsheetGeometry() const override;

  Larkmere::Scene *createScene(int index) override;
  void insertScene(Larkmere::Scene *scene, int index) override;
  void deleteScene(int index) override;
  void moveCaption(int from, int to) override;
  void renameCaption(int index, const QString &title) override;
  QList<Larkmere::Panel *> copiedPanels(const Larkmere::StoryBoard *storyBoard) const override;
};
