// Started by test_commands_exit: copies panels and layers into a clipboard made before any
// layer, as the main window does, and ends the process holding them. Exits 0 when the end is
// clean; a sanitizer build reports any use of a freed registry or cache.

#include "storyboardfixture.h"

#include "app/clipboard.h"
#include "app/tapp.h"
#include "commands/layerselection.h"
#include "commands/panelselection.h"
#include "model/sketch.h"
#include "startup/appsetup.h"

#include "tsystem.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QUndoStack>

#include <memory>

int main(int argc, char *argv[]) {
  QApplication app(argc, argv);
  QTemporaryDir stuff;
  TEnv::setStuffDir(TFilePath(stuff.path()));
  Clipboard::instance();
  AppSetup::install();
  std::unique_ptr<QUndoStack> stack;
  Larkmere::StoryBoard *sb = fixture::freshStoryBoard(stack);
  fixture::addScene(sb, {5, 5});
  PanelSelection *panels = TApp::instance()->getPanelSelection();
  panels->makeCurrent();
  panels->selectPanel(0, true);
  panels->doCopy();
  if (argc > 1) {
    LayerSelection *layers = TApp::instance()->getLayerSelection();
    layers->makeCurrent();
    layers->selectLayers(sb->getPanel(1)->getSketch(), {0});
    TApp::instance()->getPanelHandle()->setPanel(sb->getPanel(1));
    layers->doCopy();
  }
  return Clipboard::instance()->getData() ? 0 : 3;
}
