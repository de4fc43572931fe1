#include "startup/appsetup.h"

#include "app/apppagelayoutservices.h"
#include "app/editingwindowhandle.h"
#include "app/panelhandle.h"
#include "app/selectionhandle.h"
#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "app/toolhandle.h"
#include "app/xsheetpagehandle.h"
#include "commands/layerselection.h"
#include "commands/panelselection.h"
#include "commands/sketchselection.h"
#include "commands/stepplaces.h"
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
// Each window with tools selects pixels of its own sketches with a Selection tool of its own.
void bindSelectionTool(TApp *app, const QString &name, EditingWindowHandle::EditingWindow window) {
  ToolHandle *tools = app->getToolHandle();
  auto *tool = new SelectionTool(window);
  tools->bind(name, tool);
  // A pending pixel selection is confirmed whenever what it belongs to changes in its window.
  QObject::connect(app->getPanelHandle(), &PanelHandle::panelSwitched, tool,
                   &SelectionTool::onPanelSwitched);
  QObject::connect(app->getXSheetPageHandle(), &XSheetPageHandle::pageSwitched, tool,
                   &SelectionTool::onPageSwitched);
  QObject::connect(tools, &ToolHandle::toolSwitched, tool, &SelectionTool::onToolSwitched);
  QObject::connect(app->getSelectionHandle(), &SelectionHandle::selectionSwitched, tool,
                   &SelectionTool::onSelectionSwitched);
  // What the commands ask of the tools at work.
  QObject::connect(tools, &ToolHandle::selectionConfirmRequested, tool,
                   &SelectionTool::onConfirmRequested);
  QObject::connect(tools, &ToolHandle::historyMoved, tool, &SelectionTool::onHistoryMoved);
}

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
  bindSelectionTool(app, QStringLiteral("Selection"), EditingWindowHandle::MainEditingWindow);
  bindSelectionTool(app, QStringLiteral("XSheetSelection"),
                    EditingWindowHandle::XSheetEditingWindow);
  tools->bind(QStringLiteral("Edit"), new EditTool());

  // Nothing of a storyboard outlives it in the tools and the selections they keep.
  QObject::connect(app->getStoryBoardHandle(), &StoryBoardHandle::storyBoardHasToDelete, tools,
                   [tools] {
                     for (TTool *tool : tools->getToolsTable())
                       if (tool) tool->forgetStoryBoard();
                     SketchSelection::forgetAll();
                   });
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
  StepPlaces::install();
  bindTools(app);
}

} // namespace AppSetup
