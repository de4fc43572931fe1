#pragma once

#include "pagelayout/pagelayoutservices.h"

// Page layouts as the application state answers them: the storyboard handle's storyboard,
// scene numbers and time codes in the preferences' forms, the title and the outputs folder.
class AppPageLayoutServices : public PageLayoutServices {
public:
  Larkmere::StoryBoard *storyBoard() const override;
  std::shared_ptr<void> holdUnfinishedWork() override;
  QString sceneNumber(Larkmere::Panel *panel) const override;
  int timeCodeMode() const override;
  QString applicationTitle() const override;
  QString outputsFolder() const override;
  void setOutputsFolder(const QString &folder) override;
};
