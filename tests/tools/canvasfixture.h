#pragma once

// A canvas for the object, layer and view tool tests: a storyboard of three panels whose canvas
// and camera are 640 x 480, shown by a SketchArea twice that size, so that a window pixel is half
// a world unit. Pointer events go through the canvas in world coordinates.

#include "storyboardfixture.h"

#include "app/toolhandle.h"
#include "model/sketch.h"
#include "tools/sketcharea.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QUndoStack>

#include <memory>

class CanvasFixture {
public:
  static constexpr double Zoom = 2; // window pixels per world unit at the start

  std::unique_ptr<QUndoStack> stack;
  Larkmere::StoryBoard *sb = nullptr;
  Larkmere::Scene *scene = nullptr;
  QWidget host;
  std::unique_ptr<SketchArea> area;

  ToolHandle *tools() { return TApp::instance()->getToolHandle(); }
  Sketch *sketch(int panel = 0) { return scene->getPanel(panel)->getSketch(); }
  TTool *tool() { return tools()->getTool(); }

  void show() {
    host.resize(1400, 1100);
    host.show();
  }

  // Shows the panel's sketch on a fresh storyboard; the panel becomes the current one. The
  // canvas may be another size; the canvas widget stays as wide.
  void build(int panel = 0, const QSize &canvas = QSize(640, 480)) {
    TApp::instance()->setCanvasSize(canvas);
    TApp::instance()->setCameraSize(canvas);
    sb = fixture::freshStoryBoard(stack);
    TApp::instance()->getStoryBoardHandle()->setCanvasSize(canvas);
    TApp::instance()->getStoryBoardHandle()->setCameraSize(canvas);
    scene = fixture::addScene(sb, {5, 5, 5});
    showPanel(panel);
  }

  void showPanel(int panel) {
    TApp::instance()->getPanelHandle()->setPanel(scene->getPanel(panel));
    area = std::make_unique<SketchArea>(&host);
    area->setSketch(sketch(panel));
    area->resize(int(640 * Zoom), area->heightForWidth(int(640 * Zoom)));
    area->show();
  }

  void teardown() {
    area.reset();
    tools()->setTool(static_cast<TTool *>(nullptr));
    if (stack) stack->clear();
    TApp::instance()->getStoryBoardHandle()->setStoryBoard(nullptr);
  }

  // The window pixel showing a world point at the start view.
  static QPoint win(const QPointF &world) { return (world * Zoom).toPoint(); }

  void send(QEvent::Type type, const QPointF &world, Qt::MouseButton button,
            Qt::MouseButtons buttons, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    const QPointF pos(win(world));
    QMouseEvent e(type, pos, area->mapToGlobal(pos), button, buttons, mods);
    QApplication::sendEvent(area.get(), &e);
  }
  void press(const QPointF &p, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    send(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton, mods);
  }
  void moveTo(const QPointF &p, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    send(QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton, mods);
  }
  void hover(const QPointF &p) { send(QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton); }
  void release(const QPointF &p) {
    send(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
  }
  void doubleClick(const QPointF &p) {
    send(QEvent::MouseButtonDblClick, p, Qt::LeftButton, Qt::LeftButton);
  }
  // Presses at the first point, drags through the others and releases at the last.
  void drag(const QList<QPointF> &points, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    press(points.first(), mods);
    for (int i = 1; i < points.size(); ++i)
      moveTo(points[i], mods);
    release(points.last());
  }
  // The pointer comes over the canvas: the current tool is lent the canvas and entered.
  void enter() {
    const QPointF p(10, 10);
    QEnterEvent e(p, p, area->mapToGlobal(p));
    QApplication::sendEvent(area.get(), &e);
  }
  void setTool(const char *name) {
    tools()->setTool(QString::fromLatin1(name));
    enter();
  }
  // Runs the canvas's paint, which records the handle sizes of the objects it draws.
  void paint() { area->grab(); }

  QStringList undoTexts() const {
    QStringList texts;
    for (int i = 0; i < stack->count(); ++i)
      texts << stack->command(i)->text();
    return texts;
  }
};
