#pragma once

// What a test of one layer installs of the program in place of start-up: the application
// state's answers to the model, the application's panel and layer selections, and the places
// the main window's steps record. Tools are bound by the tests that use them. Installed once;
// never deleted, as start-up's.

#include "app/appmodelservices.h"
#include "app/apppagelayoutservices.h"
#include "app/tapp.h"

#include <utility>
#include "commands/layerselection.h"
#include "commands/panelselection.h"
#include "commands/stepplaces.h"

inline void installCommandsLayer() {
  static bool installed = false;
  if (std::exchange(installed, true)) return;
  ModelServices::install(new AppModelServices());
  PageLayoutServices::install(new AppPageLayoutServices());
  TApp::instance()->setSelections(new PanelSelection(), new LayerSelection());
  StepPlaces::install();
}
