#pragma once

// A storyboard of two panels for the pixel selection tests, each panel's sketch with a
// transparent layer above its background, the checker fixture painted on panel 0's layer at
// (40, 30), the main window shown and active (operations act on the current panel only then),
// and the selection tool current.

#include "storyboardfixture.h"

#include "app/panelhandle.h"
#include "app/tapp.h"
#include "app/toolhandle.h"
#include "mainwindow/mainwindow.h"
#include "model/layer.h"
#include "model/sketch.h"
#include "tools/selectiontool.h"

#include <QImage>
#include <QPainter>
#include <QTest>
#include <QUndoStack>

#include <memory>

class PixelSelectionFixture {
public:
  static constexpr int X = 40, Y = 30; // where the checker lies on the layer

  static QImage checker() {
    return QImage(QStringLiteral(PLOTVANE_TEST_DATA "/checker-96x64.png"));
  }

  // The layer's pixels on the canvas, whatever form its raster has.
  static QImage pixels(Layer *layer) {
    layer->enlargePixmap();
    QImage out = layer->getImageCopy().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    layer->updatePixmapBBox();
    return out;
  }

  // The picture with the rectangle emptied: white on a background, transparent elsewhere.
  static QImage cleared(const QImage &before, const QRect &rect, bool background) {
    QImage out = before;
    QPainter p(&out);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(rect, background ? QColor(Qt::white) : QColor(Qt::transparent));
    return out;
  }

  // The picture with the rectangle lifted and put down again moved: the Selection tool pastes
  // the lifted pixels whole over what lies where they land.
  static QImage moved(const QImage &before, const QRect &pick, const QPoint &by, bool background) {
    QImage out = cleared(before, pick, background);
    QPainter(&out).drawImage(pick.topLeft() + by, before.copy(pick));
    return out;
  }

  bool open() {
    m_window = std::make_unique<MainWindow>();
    m_window->show();
    m_window->activateWindow();
    return QTest::qWaitForWindowActive(m_window.get());
  }
  void close() {
    TApp *app = TApp::instance();
    app->getToolHandle()->setTool(nullptr);
    if (selection) selection->selectNone(false);
    stack()->clear();
    app->getPanelHandle()->setPanel(nullptr);
    app->getStoryBoardHandle()->setStoryBoard(nullptr);
    app->setUndoStack(nullptr);
    m_window.reset();
  }

  // A fresh storyboard of two panels, the checker on panel 0, panel 0 current.
  void reset() {
    TApp *app = TApp::instance();
    app->getToolHandle()->setTool(nullptr);
    // The window's own history: the steps on its panels go there whichever history is current.
    sb = fixture::freshStoryBoard(stack());
    fixture::addScene(sb, {24, 24});
    for (int i = 0; i < 2; ++i) {
      sketch[i] = sb->getPanel(i)->getSketch();
      layer[i] = new Layer(false);
      sketch[i]->addLayer(layer[i]);
      sketch[i]->setCurrentLayerIndex(1);
    }
    paint(layer[0], checker(), QPoint(X, Y));
    app->getPanelHandle()->setPanel(sb->getPanel(0));
    app->getToolHandle()->setTool(QStringLiteral("Selection"));
    tool = static_cast<SelectionTool *>(app->getToolHandle()->getTool());
    selection = tool->getSelection();
    stack()->clear();
  }

  static void paint(Layer *layer, const QImage &image, const QPoint &at) {
    layer->enlargePixmap();
    QImage target = layer->getImage();
    QPainter(&target).drawImage(at, image);
    layer->updatePixmapBBox();
  }

  QUndoStack *stack() const { return m_window->getUndoStack(); }

  Larkmere::StoryBoard *sb = nullptr;
  Sketch *sketch[2] = {};
  Layer *layer[2] = {};
  SelectionTool *tool = nullptr;
  PixmapSelection *selection = nullptr;

private:
  std::unique_ptr<MainWindow> m_window;
};
