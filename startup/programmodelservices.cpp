/*
 * Answers what the model asks of the program by passing it on: scene and caption changes go to
 * PanelCmd, label texts to the tool bound as "Camera", the sheet's geometry to the application's
 * viewer, and requests for copied panels to the clipboard.
 */
#include "startup/programmodelservices.h"

#include "app/tapp.h"
#include "app/toolhandle.h"
#include "commands/groupdata.h"
#include "commands/panelcmd.h"
#include "model/panel.h"
#include "tools/cameratool.h"
#include "xsheet/xsheetviewer.h"

namespace {
const CameraTool *cameraTool() {
  return dynamic_cast<const CameraTool *>(
      TApp::instance()->getToolHandle()->getTool(QStringLiteral("Camera")));
}
} // namespace

// Until AppSetup has bound the tools there is no camera tool to ask; the label then comes from
// ModelServices itself, past whatever class lies between.
QString ProgramModelServices::cameraStartLabel() const {
  const CameraTool *tool = cameraTool();
  return tool ? tool->getStartLabel() : ModelServices::cameraStartLabel();
}

QString ProgramModelServices::cameraEndLabel() const {
  const CameraTool *tool = cameraTool();
  return tool ? tool->getEndLabel() : ModelServices::cameraEndLabel();
}

const XSheetGeometry *ProgramModelServices::xsheetGeometry() const {
  return TApp::instance()->getXSheetViewer();
}

Larkmere::Scene *ProgramModelServices::createScene(int index) {
  return PanelCmd::createScene(index);
}
void ProgramModelServices::insertScene(Larkmere::Scene *scene, int index) {
  PanelCmd::insertScene(scene, index);
}
void ProgramModelServices::deleteScene(int index) { PanelCmd::deleteScene(index); }
void ProgramModelServices::moveCaption(int from, int to) { PanelCmd::moveCaption(from, to); }
void ProgramModelServices::renameCaption(int index, const QString &title) {
  PanelCmd::renameCaption(index, title);
}

// The clipboard's panels were copied from the user's storyboard (opening or starting another
// empties it), never from one being read.
QList<Larkmere::Panel *>
ProgramModelServices::copiedPanels(const Larkmere::StoryBoard *storyBoard) const {
  const auto *data = clipboardDataOf<PanelGroupData>();
  if (!data || storyBoard != this->currentStoryBoard()) return {};
  // The list holds the group's own pointers in group order. No panel is cloned here, so a caller
  // that wants to keep or change one must copy it.
  QList<Larkmere::Panel *> panels;
  const PanelGroup &group = data->heldGroup();
  for (int i = 0; i < group.getPanelCount(); ++i)
    panels.append(group.getPanel(i));
  return panels;
}
