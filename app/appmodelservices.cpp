#include "app/appmodelservices.h"

#include "app/panelhandle.h"
#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "app/toolhandle.h"
#include "commands/panelcmd.h"
#include "tools/cameratool.h"
#include "xsheet/xsheetpagehandle.h"
#include "xsheet/xsheetviewer.h"

namespace {
TApp *app() { return TApp::instance(); }

const CameraTool *cameraTool() {
  return dynamic_cast<const CameraTool *>(
      app()->getToolHandle()->getTool(QStringLiteral("Camera")));
}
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

QString AppModelServices::cameraStartLabel() const {
  const CameraTool *tool = cameraTool();
  return tool ? tool->getStartLabel() : ModelServices::cameraStartLabel();
}

QString AppModelServices::cameraEndLabel() const {
  const CameraTool *tool = cameraTool();
  return tool ? tool->getEndLabel() : ModelServices::cameraEndLabel();
}

QColor AppModelServices::cameraStartColor() const { return app()->getCameraStartColor(); }
QColor AppModelServices::cameraEndColor() const { return app()->getCameraEndColor(); }

int AppModelServices::thumbnailSize() const { return app()->getThumbnailSize(); }
int AppModelServices::thumbnailAlignment() const { return app()->getThumbnailAlignment(); }
bool AppModelServices::includeSymbols() const { return app()->getIncludeSymbols(); }
const XSheetGeometry *AppModelServices::xsheetGeometry() const { return app()->getXSheetViewer(); }

Larkmere::Scene *AppModelServices::createScene(int index) { return PanelCmd::createScene(index); }
void AppModelServices::insertScene(Larkmere::Scene *scene, int index) {
  PanelCmd::insertScene(scene, index);
}
void AppModelServices::deleteScene(int index) { PanelCmd::deleteScene(index); }
void AppModelServices::moveCaption(int from, int to) { PanelCmd::moveCaption(from, to); }
void AppModelServices::renameCaption(int index, const QString &title) {
  PanelCmd::renameCaption(index, title);
}

void AppModelServices::panelDestroyed(const Larkmere::Panel *panel) {
  app()->getPanelHandle()->forgetPanel(panel);
}

void AppModelServices::xsheetPageDestroyed(const XSheetPage *page) {
  app()->getXSheetPageHandle()->forgetPage(page);
}
