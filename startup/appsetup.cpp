#include "startup/appsetup.h"

#include "app/apppagelayoutservices.h"
#include "app/panelhandle.h"
#include "app/selectionhandle.h"
#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "app/toolhandle.h"
#include "app/xsheetpagehandle.h"
#include "commands/layerselection.h"
#include "commands/panelselection.h"
#include "commands/sketchselection.h"
#include "model/vectorobject.h"
#include "startup/programmodelservices.h"
#include "tools/arrowtool.h"
#include "tools/cameratool.h"
#include "tools/edittool.h"
#include "tools/paintbrushtool.h"
#include "tools/pickertool.h"
#include "tools/rastertools.h"
#include "tools/selectiontool.h"
#include "tools/texttool.h"
#include "tools/viewtools.h"
#include "xsheet/thumbnailtool.h"

namespace {
void bindTools(TApp *app) {
  ToolHandle *tools = app->getToolHandle();
  tools->bind(QStringLiteral("Pencil"), new PencilTool());
  tools->bind(QStringLiteral("PaintBrush"), new PaintBrushTool());
  tools->bind(QStringLiteral("AirBrush"), new AirBrushTool());
  auto *arrowTool = new ArrowTool();
  tools->bind(QStringLiteral("Arrow"), arrowTool);
  auto *textTool = new TextTool();
  tools->bind(QStringLiteral("Text"), textTool);
  tools->bind(QStringLiteral("Eraser"), new EraserTool());
  tools->bind(QStringLiteral("Camera"), new CameraTool());
  tools->bind(QStringLiteral("Zoom"), new ZoomTool());
  tools->bind(QStringLiteral("Pan"), new PanTool());
  tools->bind(QStringLiteral("Rotate"), new RotateTool());
  tools->bind(QStringLiteral("Pick"), new PickerTool());
  tools->bind(QStringLiteral("Thumbnail"), new ThumbnailTool());
  auto *selectionTool = new SelectionTool();
  tools->bind(QStringLiteral("Selection"), selectionTool);

  // A pending pixel selection is confirmed whenever what it belongs to changes.
  QObject::connect(app->getPanelHandle(), &PanelHandle::panelSwitched, selectionTool,
                   &SelectionTool::doConfirmSelection);
  QObject::connect(app->getSelectionHandle(), &SelectionHandle::selectionSwitched, selectionTool,
                   &SelectionTool::doConfirmSelection);
  QObject::connect(tools, &ToolHandle::toolSwitched, selectionTool,
                   &SelectionTool::doConfirmSelection);
  QObject::connect(app->getXSheetPageHandle(), &XSheetPageHandle::pageSwitched, selectionTool,
                   &SelectionTool::doConfirmSelection);

  tools->bind(QStringLiteral("Edit"), new EditTool());

  // What the commands ask of the tools at work.
  QObject::connect(tools, &ToolHandle::selectionConfirmRequested, selectionTool,
                   &SelectionTool::doConfirmSelection);
  // Nothing of a storyboard outlives it in the tools and the selections they keep.
  QObject::connect(app->getStoryBoardHandle(), &StoryBoardHandle::storyBoardHasToDelete, tools,
                   [tools] {
                     for (TTool *tool : tools->getToolsTable())
                       if (tool) tool->forgetStoryBoard();
                     SketchSelection::forgetAll();
                   });
  QObject::connect(tools, &ToolHandle::historyMoved, selectionTool,
                   [=] { selectionTool->takeBackFloating(tools); });
  // The object tool at work selects what was pasted, so that it can be moved at once.
  QObject::connect(tools, &ToolHandle::objectPasted, [=](int type, int index) {
    const TTool *tool = tools->getTool();
    if (type == VectorObject::ArrowType && tool == arrowTool)
      arrowTool->selectArrow(index);
    else if (type == VectorObject::TextType && tool == textTool)
      textTool->selectText(index);
  });
}
} // namespace

namespace AppSetup {

void install() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  TApp *app = TApp::instance();
  // Never destroyed, as the application itself: model objects may still ask for them while the
  // process ends.
  ModelServices::install(new ProgramModelServices());
  PageLayoutServices::install(new AppPageLayoutServices());
  app->setSelections(new PanelSelection(), new LayerSelection());
  bindTools(app);
}

} // namespace AppSetup
