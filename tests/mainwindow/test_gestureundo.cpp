#include "testmain.h"

#include "typingfixture.h"

#include "../app/settingsfixture.h"
#include "../commands/sketchsnapshot.h"
#include "app/toolhandle.h"
#include "app/xsheetpagehandle.h"
#include "commands/pixmapselection.h"
#include "frames/mainview.h"
#include "mainwindow/panelview.h"
#include "model/arrow.h"
#include "model/xsheetpage.h"
#include "tools/selectiontool.h"
#include "tools/sketcharea.h"
#include "xsheet/xsheetviewer.h"
#include "xsheet/xsheetwindow.h"

#include <QProcess>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QUndoStack>

#include <vector>

namespace {
TApp *app() { return TApp::instance(); }
ToolHandle *tools() { return app()->getToolHandle(); }

// What a canvas shows of the document and of the pixel selection: each layer's pixels where they
// lie on the canvas, the camera and the arrows, and the selection with its floating pixels.
struct State {
  QList<QImage> layers;
  QString objects;
  QString selection;
  bool operator==(const State &o) const {
    return layers == o.layers && objects == o.objects && selection == o.selection;
  }
};

QString arrowText(const Arrow *a) {
  using snapshot::num;
  using snapshot::pt;
  return QStringList{"arrow",
                     pt(a->getStart()),
                     pt(a->getMid()),
                     pt(a->getEnd()),
                     num(a->getStartWidth()),
                     num(a->getEndWidth()),
                     pt(a->getArrowCornerOffset())}
      .join(' ');
}

QString objectsText(const Sketch *sketch) {
  QStringList out{snapshot::camera(sketch->getCamera())};
  for (int i = 0; i < sketch->getVectorObjectCount(); ++i)
    if (const auto *arrow = dynamic_cast<const Arrow *>(sketch->getVectorObject(i)))
      out << arrowText(arrow);
  return out.join('\n');
}

QString selectionText(const PixmapSelection *s) {
  if (s->isEmpty()) return QStringLiteral("no selection");
  const QRect r = s->boundingRect();
  const QImage floating = s->getFloatingPixmap().toImage();
  return QStringLiteral("area %1,%2 %3x%4 centre %5 matrix %6 floating %7")
      .arg(r.x())
      .arg(r.y())
      .arg(r.width())
      .arg(r.height())
      .arg(snapshot::pt(s->getCenter()), snapshot::matrix(s->getTranformation()),
           floating.isNull()
               ? QStringLiteral("none")
               : QString::number(qHashBits(floating.constBits(), floating.sizeInBytes())));
}

int differingPixels(const QImage &a, const QImage &b) {
  if (a.size() != b.size()) return -1;
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      n += a.pixel(x, y) != b.pixel(x, y);
  return n;
}

// A step made before the gesture, and what the canvas showed once it was made. While it is on
// the stack its record lives, so no record made later has its address.
struct Known {
  const QUndoCommand *command;
  int index;
  State state;
};

enum class Where { Offscreen, Desktop };
} // namespace

Q_DECLARE_METATYPE(Where)

// Undo (Ctrl+Z) or Redo (Ctrl+Y) pressed while a stroke or a drag is under way on a canvas of the
// main window or of the exposure-sheet window, through pointer and key events on the window, or
// through the X server on a desktop with a window manager: the history never changes under the
// gesture. Afterwards every step made before the gesture still gives back what it showed when it
// was made, undoing every step gives back the document as loaded, pixel for pixel, and redoing
// them gives back what was there before; what the gesture made before an Undo is the next step
// to redo.
class TestGestureUndo : public QObject {
  Q_OBJECT
  TemporarySettings m_settings;
  std::unique_ptr<QTemporaryDir> m_dir;
  std::unique_ptr<MainWindow> m_w;
  bool m_sheetWindow = false;
  Where m_where = Where::Offscreen;
  // What the canvas and the undo actions took of the X server's input.
  int m_presses = 0, m_moves = 0, m_releases = 0, m_keys = 0;
  QWidget *m_watched = nullptr;

  XSheetWindow *sheetWindow() const { return m_w->getXSheetWindow(); }
  SketchArea *area() const {
    auto *frame = qobject_cast<MainView *>(m_w->getStackedWidget()->currentWidget());
    return frame->getCurrentPanelView()->getSketchArea();
  }
  // The widget that gets the pointer events, and its window.
  QWidget *canvas() const {
    if (m_sheetWindow) return sheetWindow()->getViewer()->viewport();
    return area();
  }
  QWidget *window() const {
    if (m_sheetWindow) return sheetWindow();
    return m_w.get();
  }
  Sketch *sketch() const {
    if (m_sheetWindow) return app()->getXSheetPageHandle()->getPage()->getSketch();
    return area()->getSketch();
  }
  QUndoStack *stack() const {
    return m_sheetWindow ? sheetWindow()->getUndoStack() : m_w->getUndoStack();
  }
  QAction *action(const char *text) const {
    return m_sheetWindow ? sheetWindow()->getAction(QString::fromLatin1(text))
                         : m_w->getAction(text);
  }
  PixmapSelection *selection() const {
    return static_cast<SelectionTool *>(tools()->getTool(QStringLiteral("Selection")))
        ->getSelection();
  }

  State state() const {
    State s;
    Sketch *shown = sketch();
    for (int i = 0; i < shown->getLayerCount(); ++i)
      s.layers << snapshot::onCanvas(shown->getLayer(i));
    s.objects = objectsText(shown);
    s.selection = selectionText(selection());
    return s;
  }
  void compareStates(const State &actual, const State &expected, const QString &when) {
    QCOMPARE(actual.layers.size(), expected.layers.size());
    for (int i = 0; i < actual.layers.size(); ++i)
      QVERIFY2(actual.layers[i] == expected.layers[i],
               qPrintable(QStringLiteral("%1: layer %2 differs in %3 pixels")
                              .arg(when)
                              .arg(i)
                              .arg(differingPixels(actual.layers[i], expected.layers[i]))));
    QVERIFY2(actual.objects == expected.objects,
             qPrintable(when + ":\n" + actual.objects + "\ninstead of\n" + expected.objects));
    QVERIFY2(actual.selection == expected.selection,
             qPrintable(when + ": " + actual.selection + " instead of " + expected.selection));
  }

  // A world point of the shown sketch in the canvas's window.
  QPoint inWindow(const QPointF &world) const {
    const QPoint at = m_sheetWindow ? sheetWindow()->getViewer()->imageToWin(world.toPoint())
                                    : area()->worldToWin(world).toPoint();
    return canvas()->mapTo(window(), at);
  }
  QPoint onScreen(const QPointF &world) const { return window()->mapToGlobal(inWindow(world)); }
  // Paints the canvas at once: the tools take the size of their handles from the last paint.
  void paint() {
    canvas()->repaint();
    QCoreApplication::processEvents();
  }

  // The pointer moves to the first point, presses, goes through the others and is released at
  // the last; after the point at keyAfter (when there is one) Ctrl and the key are pressed.
  void drag(const QList<QPointF> &points, int keyAfter = -1, Qt::Key key = Qt::Key_unknown) {
    if (m_where == Where::Desktop) {
      desktopDrag(points, keyAfter, key);
      return;
    }
    QWindow *w = window()->windowHandle();
    for (const QPointF &p : points)
      QVERIFY(canvas()->rect().contains(canvas()->mapFrom(window(), inWindow(p))));
    QTest::mouseMove(w, inWindow(points[0]));
    QTest::mousePress(w, Qt::LeftButton, {}, inWindow(points[0]));
    for (int i = 1; i < points.size(); ++i) {
      QTest::mouseMove(w, inWindow(points[i]));
      if (i == keyAfter) QTest::keyClick(w, key, Qt::ControlModifier);
    }
    QTest::mouseRelease(w, Qt::LeftButton, {}, inWindow(points.last()));
    paint();
  }
  // Each step through the X server, the next one sent once the window has taken it: the toolkit
  // merges moves still waiting with later ones, even across a key between them, which a user's
  // hand never gives.
  void desktopDrag(const QList<QPointF> &points, int keyAfter, Qt::Key key) {
    const auto at = [this](const QPointF &world) {
      const QPoint p = onScreen(world);
      return QStringList{"mousemove", QString::number(p.x()), QString::number(p.y())};
    };
    send(at(points[0]) + QStringList{"mousedown", "1"}, m_presses);
    for (int i = 1; i < points.size(); ++i) {
      send(at(points[i]), m_moves);
      if (i == keyAfter) send({"key", key == Qt::Key_Z ? "ctrl+z" : "ctrl+y"}, m_keys);
    }
    send({"mouseup", "1"}, m_releases);
    paint();
  }
  void send(const QStringList &xdotoolArgs, const int &taken) {
    const int before = taken;
    QCOMPARE(QProcess::execute("xdotool", xdotoolArgs), 0);
    PLOTVANE_BACKGROUND_VERIFY(taken > before);
  }
  bool eventFilter(QObject *watched, QEvent *e) override {
    if (watched != m_watched) return false;
    if (e->type() == QEvent::MouseButtonPress) ++m_presses;
    if (e->type() == QEvent::MouseMove) ++m_moves;
    if (e->type() == QEvent::MouseButtonRelease) ++m_releases;
    return false;
  }

  void useTool(const QString &name) {
    if (m_sheetWindow)
      sheetWindow()
          ->getAction(name == "PaintBrush" ? QStringLiteral("Paintbrush (B)")
                                           : QStringLiteral("Pencil (P)"))
          ->trigger();
    else
      tools()->setTool(name);
    QCOMPARE(tools()->getTool(), tools()->getTool(name));
    paint();
  }

  // The steps a gesture of the tool is made over, each one followed by what it left. For a
  // gesture that redoes, the last one is then undone.
  void makeSteps(const QString &tool, bool redo, std::vector<Known> &known) {
    const auto made = [&] {
      known.push_back({stack()->command(stack()->index() - 1), stack()->index(), state()});
      QVERIFY2(!(known.back().state == known[known.size() - 2].state), "a step changed nothing");
    };
    if (tool == "Pencil" || tool == "PaintBrush" || tool == "Eraser") {
      useTool("PaintBrush");
      drag(raster(0, 4, 40, 40));
      made();
    } else if (tool.startsWith("Selection")) {
      useTool("Selection");
      drag({{40, 30}, {70, 55}, {100, 80}}); // selects the area (40, 30) to (100, 80)
      made();
      // The press lifts the pixels, the release records the move or the scale: the gesture of
      // the undo lifts them itself.
      if (redo) drag(selectionDrag(tool, 0, 2));
      if (redo) made();
    } else if (tool == "Arrow") {
      useTool("Arrow");
      drag({{30, 100}, {80, 100}, {130, 100}}); // makes an arrow, selected
      made();
      drag({{130, 100}, {130, 95}, {130, 90}}); // its end handle
      made();
    } else if (tool == "Camera") {
      useTool("Camera");
      drag(cameraDrag(0, 2));
      made();
    }
    if (redo) action("&Undo")->trigger();
  }

  // A stroke across the canvas, or down it, from point first to point last of five.
  static QList<QPointF> raster(int first, int last, double y0, double y1) {
    QList<QPointF> points;
    for (int i = first; i <= last; ++i)
      points << (y0 == y1 ? QPointF(20 + 30 * i, y0) : QPointF(80, y0 + (y1 - y0) * i / 4));
    return points;
  }
  // Inside the selected area, off its handles, or on its bottom-right corner; then away.
  QList<QPointF> selectionDrag(const QString &tool, int first, int last) const {
    const QPointF from = tool == "Selection move" ? QPointF(55, 45) : QPointF(100, 80);
    QList<QPointF> points;
    for (int i = first; i <= last; ++i)
      points << from + QPointF(5 * i, 4 * i);
    return points;
  }
  // The start box's bottom-right corner, dragged toward the centre.
  QList<QPointF> cameraDrag(int first, int last) const {
    const Camera *camera = sketch()->getCamera();
    const double s = camera->handleSize;
    const QPointF corner =
        camera->startMatrix.map(camera->getStartRect().bottomRight() - QPointF(s / 2, s / 2));
    QList<QPointF> points;
    for (int i = first; i <= last; ++i)
      points << corner - QPointF(6 * i, 0);
    return points;
  }

  // The gesture, with the key pressed half-way.
  void gesture(const QString &tool, Qt::Key key) {
    QList<QPointF> points;
    if (tool == "Pencil" || tool == "PaintBrush" || tool == "Eraser") {
      useTool(tool);
      points = raster(0, 4, 10, 110);
    } else if (tool.startsWith("Selection")) {
      points = selectionDrag(tool, 0, 4);
    } else if (tool == "Arrow") {
      // The arrow made last, by its end handle.
      const auto *arrow = dynamic_cast<const Arrow *>(
          sketch()->getVectorObject(sketch()->getVectorObjectCount() - 1));
      QVERIFY(arrow);
      const QPointF end = arrow->getEnd();
      points = {end, end + QPointF(-5, -10), end + QPointF(-10, -20), end + QPointF(-15, -30)};
    } else if (tool == "Camera") {
      points = cameraDrag(0, 4);
    }
    drag(points, points.size() / 2, key);
  }

  // Undoes every step through the Undo action, checking the steps known, then redoes them.
  void undoAndRedoEverything(const std::vector<Known> &known) {
    const State last = state();
    const int n = stack()->index();
    for (int i = n; i >= 0; --i) {
      if (i < n) action("&Undo")->trigger();
      QCOMPARE(stack()->index(), i);
      for (const Known &k : known)
        if (k.index == i && (i == 0 || stack()->command(i - 1) == k.command))
          compareStates(state(), k.state, QStringLiteral("undone to step %1").arg(i));
      if (QTest::currentTestFailed()) return;
    }
    for (int i = 0; i < n; ++i)
      action("&Redo")->trigger();
    compareStates(state(), last, QStringLiteral("redone"));
  }

  void redoUndoneGesture(const State &before) {
    QVERIFY(action("&Redo")->isEnabled());
    action("&Redo")->trigger();
    QVERIFY2(!(state() == before), "the redone gesture changes nothing");
  }

private Q_SLOTS:
  void init() {
    m_settings.clear();
    m_dir = std::make_unique<QTemporaryDir>();
    m_sheetWindow = false;
    m_presses = m_moves = m_releases = m_keys = 0;
    // The large panel of the Single Panel layout, in a large window.
    fixture::openAnimaticWindow(m_w, QString(), m_dir->path());
    if (QTest::currentTestFailed()) return;
    m_w->resize(1280, 800);
    m_w->setOneViewLayout();
    QTRY_VERIFY(area()->getSketch());
    // The drawing goes on the background layer, which every raster tool changes visibly.
    area()->getSketch()->setCurrentLayerIndex(0);
    QCOMPARE(stack()->count(), 0);
  }
  void cleanup() {
    m_watched = nullptr;
    if (sheetWindow()->isVisible()) sheetWindow()->close();
    tools()->setTool(nullptr);
    fixture::closeWindow(m_w);
    app()->getStoryBoardHandle()->setModified(false);
    m_dir.reset();
  }

  void historyStaysWhole_data() {
    QTest::addColumn<QString>("tool");
    QTest::addColumn<bool>("sheetWindow");
    QTest::addColumn<int>("key");
    QTest::addColumn<Where>("where");
    const char *toolNames[] = {"Pencil",          "PaintBrush", "Eraser", "Selection move",
                               "Selection scale", "Arrow",      "Camera"};
    for (const char *tool : toolNames)
      for (const int key : {int(Qt::Key_Z), int(Qt::Key_Y)})
        QTest::addRow("%s, Ctrl+%c", tool, char(key))
            << QString(tool) << false << key << Where::Offscreen;
    for (const char *tool : {"Pencil", "PaintBrush"})
      for (const int key : {int(Qt::Key_Z), int(Qt::Key_Y)})
        QTest::addRow("exposure sheet, %s, Ctrl+%c", tool, char(key))
            << QString(tool) << true << key << Where::Offscreen;
    QTest::newRow("desktop, Pencil, Ctrl+Z")
        << "Pencil" << false << int(Qt::Key_Z) << Where::Desktop;
    QTest::newRow("desktop, Selection move, Ctrl+Z")
        << "Selection move" << false << int(Qt::Key_Z) << Where::Desktop;
    QTest::newRow("desktop, Arrow, Ctrl+Y") << "Arrow" << false << int(Qt::Key_Y) << Where::Desktop;
    QTest::newRow("desktop, exposure sheet, Pencil, Ctrl+Y")
        << "Pencil" << true << int(Qt::Key_Y) << Where::Desktop;
  }
  void historyStaysWhole() {
    QFETCH(QString, tool);
    QFETCH(bool, sheetWindow);
    QFETCH(int, key);
    QFETCH(Where, where);
    // The desktop of tests/wm-run.sh runs the rows that go through the X server, and only them.
    const bool desktop = !qEnvironmentVariableIsEmpty("PLOTVANE_WINDOW_MANAGER");
    if ((where == Where::Desktop) != desktop)
      QSKIP(desktop ? "an offscreen row" : "the X server's pointer and keys need a desktop");
    m_where = where;
    if (sheetWindow) openSheetWindow();
    m_watched = canvas();
    m_watched->installEventFilter(this);
    for (const char *text : {"&Undo", "&Redo"})
      connect(action(text), &QAction::triggered, this, [this] { ++m_keys; });
    std::vector<Known> known{{nullptr, 0, state()}};
    makeSteps(tool, key == Qt::Key_Y, known);
    if (QTest::currentTestFailed()) return;
    gesture(tool, Qt::Key(key));
    if (QTest::currentTestFailed()) return;
    const State last = state();
    undoAndRedoEverything(known);
    if (key == Qt::Key_Z && !QTest::currentTestFailed()) redoUndoneGesture(last);
  }

private:
  void openSheetWindow() {
    m_w->getAction("&Exposure Sheet Editor")->trigger();
    QVERIFY(plotvane_test::waitForWindowActive(sheetWindow()));
    m_sheetWindow = true;
    XSheetPage *page = app()->getXSheetPageHandle()->getPage();
    QVERIFY(page);
    if (!page->hasSketchLayer()) page->createXSheetLayer();
    paint();
  }
};

PLOTVANE_TEST_MAIN(TestGestureUndo)
#include "test_gestureundo.moc"
