/*
 * Answers the model's questions by asking the TApp singleton and its handles afresh on each call;
 * the class holds no copy of a setting. The two destroyed notices run the other way, from the
 * model into the handles.
 */
#include "app/appmodelservices.h"

#include "app/panelhandle.h"
#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "app/xsheetpagehandle.h"

namespace {
TApp *app() { return TApp::instance(); }
} // namespace

Larkmere::StoryBoard *AppModelServices::currentStoryBoard() const {
  return app()->getStoryBoardHandle()->getStoryBoard();
}

QSize AppModelServices::defaultCanvasSize() const { return app()->getCanvasSize(); }
QSize AppModelServices::defaultCameraSize() const { return app()->getCameraSize(); }
bool AppModelServices::defaultCameraVerticalFit() const { return app()->getCameraVerticalFit(); }
double AppModelServices::defaultCameraScale() const { return app()->getDefaultCameraSize(); }
int AppModelServices::defaultFps() const { return app()->getFPS(); }
int AppModelServices::defaultPanelDuration() const { return app()->getDefaultPanelDuration(); }

QColor AppModelServices::cameraStartColor() const { return app()->getCameraStartColor(); }
QColor AppModelServices::cameraEndColor() const { return app()->getCameraEndColor(); }

int AppModelServices::thumbnailSize() const { return app()->getThumbnailSize(); }
int AppModelServices::thumbnailAlignment() const { return app()->getThumbnailAlignment(); }
bool AppModelServices::includeSymbols() const { return app()->getIncludeSymbols(); }

void AppModelServices::panelDestroyed(const Larkmere::Panel *panel) {
  // Passed on so that the handle does not go on referring to a panel that is gone.
  app()->getPanelHandle()->forgetPanel(panel);
}

void AppModelServices::xsheetPageDestroyed(const XSheetPage *page) {
  app()->getXSheetPageHandle()->forgetPage(page);
}
