#include "testmain.h"

#include "canvasinput.h"
#include "documentcopy.h"
#include "pilreader.h"
#include "storedpicture.h"
#include "editingwindowsfixture.h"
#include "windowfixture.h"

#include "../app/settingsfixture.h"
#include "../commands/sketchsnapshot.h"
#include "../tools/strokefixture.h"
#include "app/clipboard.h"
#include "app/toolhandle.h"
#include "commands/layercmd.h"
#include "mainwindow/panelstripframe.h"
#include "mainwindow/panelview.h"
#include "model/layer.h"
#include "model/sketch.h"
#include "msgbox.h"
#include "tools/selectiontool.h"
#include "tools/sketcharea.h"

#include <QMap>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtMath>

namespace {
TApp *app() { return TApp::instance(); }

// A stroke through every kind of pixel of the fixture: on the first panel's background the
// opaque blue box, the half-clear red one and clear ones; on its layer "Ink" the dark half, the
// half-clear green quarter and its clear quarter, and the clear canvas around its box.
const QList<QPointF> Stroke{{5, 50}, {40, 47}, {70, 45}, {85, 52}, {100, 60}, {130, 60}, {155, 60}};
// Across the first, over the paint it left.
const QList<QPointF> Crossing{{90, 15}, {92, 40}, {95, 65}, {97, 90}, {98, 115}};
// The area selected: the same kinds of pixels, and all of "Ink" with clear canvas around it.
const QRect Box(40, 25, 76, 51);
// Far from the box, where it is and where it is moved: a press there puts floating pixels down.
const QPointF Away(5, 115);
} // namespace

// Every step that puts a layer's pixels back gives them back exactly: a step made through the
// main window as the user makes it, on the background of the fixture document, whose pixels are
// partly clear (the first panel's), on an opaque background (the second panel's) and on a layer
// kept cropped above a background (the first panel's "Ink"). Undo gives back, step after step,
// the very bytes each earlier step left on the canvas (and the layers' placements), Redo the
// bytes each step made; once undone, the canvas and a save show the picture as it was.
class TestPixelsPutBack : public QObject {
  Q_OBJECT
  TemporarySettings m_settings;
  std::unique_ptr<QTemporaryDir> m_dir;
  std::unique_ptr<MainWindow> m_w;
  // Every layer of the sketch as each step left it, by the history's index after it.
  QMap<int, QList<snapshot::LayerSeen>> m_known;
  QString m_file;
  int m_panel = 0;
  // The canvas before the first step.
  QImage m_shownBefore;

  QWindow *window() { return m_w->windowHandle(); }
  QUndoStack *stack() { return m_w->getUndoStack(); }
  Sketch *sketch() {
    return app()->getStoryBoardHandle()->getStoryBoard()->getPanel(m_panel)->getSketch();
  }
  SketchArea *canvas() {
    auto *strip = qobject_cast<PanelStripFrame *>(m_w->getStackedWidget()->currentWidget());
    return strip ? strip->getView(m_panel)->getSketchArea() : nullptr;
  }
  SelectionTool *selectionTool() { return fixture::selectionToolOf('M'); }
  PixmapSelection *selection() { return selectionTool()->getSelection(); }

  QPoint at(const QPointF &world) { return fixture::windowPoint(m_w.get(), canvas(), world); }
  void key(Qt::Key k, Qt::KeyboardModifiers modifiers = {}) {
    QTest::keyClick(window(), k, modifiers);
  }
  // Paints the canvas at once: the Selection tool sizes its handles at the last paint.
  void paint() {
    canvas()->repaint();
    QCoreApplication::processEvents();
  }
  void drag(const QList<QPointF> &points, Qt::KeyboardModifiers modifiers = {}) {
    QTest::mouseMove(window(), at(points.first()));
    QTest::mousePress(window(), Qt::LeftButton, modifiers, at(points.first()));
    for (int i = 1; i < points.size(); ++i)
      QTest::mouseMove(window(), at(points[i]));
    QTest::mouseRelease(window(), Qt::LeftButton, modifiers, at(points.last()));
    paint();
  }
  void click(const QPointF &p) { drag({p}); }
  // One window pixel in selection units.
  double handleUnit() {
    const QTransform m = selection()->getTranformation() * canvas()->getMatrix();
    return 1 / std::hypot(m.m11(), m.m12());
  }
  void selectBox(const QRect &r, Qt::KeyboardModifiers modifiers = {}) {
    drag({r.topLeft(), r.center(), r.bottomRight()}, modifiers);
  }

  // What the sketch holds: every layer's pixels where they lie on the canvas, whatever form the
  // layer is kept in, and its placements.
  QList<snapshot::LayerSeen> state() {
    QList<snapshot::LayerSeen> layers;
    for (int i = 0; i < sketch()->getLayerCount(); ++i)
      layers << snapshot::layerSeen(sketch()->getLayer(i));
    return layers;
  }
  // What the step just made left, known by the history's index.
  void made() { m_known[stack()->index()] = state(); }

  void checkState(int index, const QString &when) {
    if (!m_known.contains(index)) return;
    const QList<snapshot::LayerSeen> got = state(), &want = m_known[index];
    QCOMPARE(got.size(), want.size());
    for (int i = 0; i < got.size(); ++i) {
      const QString where = QStringLiteral("%1 to step %2, layer %3").arg(when).arg(index).arg(i);
      QVERIFY2(got[i].form == want[i].form,
               qPrintable(where + ": " + got[i].form + "\nfor\n" + want[i].form));
      QVERIFY2(
          got[i].canvas == want[i].canvas,
          qPrintable(where + ": " + snapshot::canvasDifference(got[i].canvas, want[i].canvas)));
    }
  }

  // The step made on the panel's layer, each state it left known; the history's index is past
  // the last.
  void makeSteps(const QString &step, int panel, int layer) {
    m_panel = panel;
    app()->getPanelHandle()->setPanel(
        app()->getStoryBoardHandle()->getStoryBoard()->getPanel(panel));
    sketch()->setCurrentLayerIndex(layer);
    QTRY_VERIFY(canvas()->isVisible());
    paint();
    const int start = stack()->index();
    if (step.contains("pencil") || step.contains("brush") || step.contains("eraser") ||
        step == "two strokes")
      strokeSteps(step);
    else if (step.contains("Clear") || step == "import" || step == "merge")
      layerSteps(step);
    else
      selectionSteps(step);
    if (QTest::currentTestFailed()) return;
    made();
    QVERIFY2(stack()->index() > start, "no step was made");
    QVERIFY2(m_known[start] != m_known[stack()->index()], "the steps changed nothing");
  }
  // Ctrl+Z back to the index; checked, each step's Undo gives back what the step found.
  void undoAll(int start, bool checked = true) {
    for (int i = stack()->index() - 1; i >= start; --i) {
      key(Qt::Key_Z, Qt::ControlModifier);
      QCOMPARE(stack()->index(), i);
      if (checked) checkState(i, "Undo");
    }
  }

  // The state and the canvas before the first step, once the tool is chosen and the pointer has
  // come over the canvas (a drawing tool there gives the layer its whole-canvas form, which the
  // canvas shows by the layer's frame).
  void ready() {
    QTest::mouseMove(window(), at(Away));
    paint();
    made();
    m_shownBefore = canvas()->grab().toImage();
  }
  void strokeSteps(const QString &step);
  void selectionSteps(const QString &step);
  void layerSteps(const QString &step);

private Q_SLOTS:
  void init() {
    m_settings.clear();
    m_known.clear();
    m_dir = std::make_unique<QTemporaryDir>();
    m_file = fixture::copyDocument(QStringLiteral(PLOTVANE_TEST_DATA "/clearbg/ClearBg.plv"),
                                   m_dir->path());
    QVERIFY(!m_file.isEmpty());
    setMsgBoxHandler(
        [](LkMsgType, const QString &, const std::vector<QString> &, int) { return 1; });
    m_w = fixture::shownMainWindow(m_file);
    QVERIFY(m_w);
    PLOTVANE_BACKGROUND_VERIFY(canvas() && canvas()->getSketch() && canvas()->isVisible());
  }
  void cleanup() {
    selectionTool()->onPropertyChanged("rectangular");
    app()->getToolHandle()->setTool(QStringLiteral("Pencil"));
    Clipboard::instance()->setData(nullptr, "", false);
    // Nothing is saved when the window closes.
    app()->getStoryBoardHandle()->setModified(false);
    fixture::closeWindow(m_w);
    setMsgBoxHandler({});
    m_dir.reset();
  }

  void stepsGiveBackEveryPixel_data() {
    QTest::addColumn<QString>("step");
    QTest::addColumn<int>("panel");
    QTest::addColumn<int>("layer");
    const QStringList steps{"pencil",      "soft pencil",  "paintbrush",   "half paintbrush",
                            "airbrush",    "eraser",       "half eraser",  "two strokes",
                            "delete",      "cut",          "move",         "paste",
                            "scale",       "rotate",       "lasso delete", "two areas delete",
                            "Clear Layer", "Clear Sketch", "import",       "merge"};
    const struct {
      const char *name;
      int panel, layer;
    } situations[] = {{"background with clear pixels", 0, 0},
                      {"opaque background", 1, 0},
                      {"cropped layer", 0, 1}};
    for (const QString &step : steps)
      for (const auto &s : situations)
        QTest::addRow("%s, %s", qPrintable(step), s.name) << step << s.panel << s.layer;
  }
  void stepsGiveBackEveryPixel() {
    QFETCH(QString, step);
    QFETCH(int, panel);
    QFETCH(int, layer);
    const int start = stack()->index();
    makeSteps(step, panel, layer);
    if (QTest::currentTestFailed()) return;
    const int end = stack()->index();
    undoAll(start);
    if (QTest::currentTestFailed()) return;
    for (int i = start + 1; i <= end; ++i) {
      key(Qt::Key_Y, Qt::ControlModifier);
      QCOMPARE(stack()->index(), i);
      checkState(i, "Redo");
    }
  }

  // Steps undone on the background with clear pixels: the canvas shows what it showed before
  // them, and a save writes the picture as it was read (its clear pixels clear; the colours of
  // half-clear ones within the rounding of premultiplied pixels), as a second decoder reads it.
  void undoneStepsAreNeitherShownNorSaved_data() {
    QTest::addColumn<QString>("step");
    for (const char *step : {"paintbrush", "eraser", "delete", "move"})
      QTest::newRow(step) << step;
  }
  void undoneStepsAreNeitherShownNorSaved() {
    QFETCH(QString, step);
    QVERIFY2(fixture::pilAvailable(), "python3-pil is needed");
    const QString stored = fixture::storedLayer(m_file, 1, "BG").file;
    const QImage read = fixture::readByPil(stored);
    QVERIFY(!read.isNull());
    const int start = stack()->index();
    makeSteps(step, 0, 0);
    if (QTest::currentTestFailed()) return;
    undoAll(start, false);
    if (QTest::currentTestFailed()) return;
    paint();
    QCOMPARE(canvas()->grab().toImage(), m_shownBefore);
    Layer *background = sketch()->getLayer(0);
    QCOMPARE(background->getStatus(), Layer::Modified);
    key(Qt::Key_S, Qt::ControlModifier);
    QTRY_COMPARE(background->getStatus(), Layer::Loaded); // written
    const QImage saved = fixture::readByPil(fixture::storedLayer(m_file, 1, "BG").file);
    QCOMPARE(saved.size(), read.size());
    int differing = 0;
    for (int y = 0; y < read.height(); ++y)
      for (int x = 0; x < read.width(); ++x) {
        const QRgb a = saved.pixel(x, y), b = read.pixel(x, y);
        const int most = qAlpha(b) == 255 ? 0 : 2;
        differing += qAlpha(a) != qAlpha(b) || qAbs(qRed(a) - qRed(b)) > most ||
                     qAbs(qGreen(a) - qGreen(b)) > most || qAbs(qBlue(a) - qBlue(b)) > most;
      }
    QCOMPARE(differing, 0);
  }
};

void TestPixelsPutBack::strokeSteps(const QString &step) {
  if (step == "pencil") fixture::useRasterTool("Pencil", 4, 20);
  if (step == "soft pencil") fixture::useRasterTool("Pencil", 4, 10);
  if (step == "paintbrush" || step == "two strokes") fixture::useRasterTool("PaintBrush", 12, 100);
  if (step == "half paintbrush") fixture::useRasterTool("PaintBrush", 12, 50);
  if (step == "airbrush") fixture::useRasterTool("AirBrush", 20, 100);
  if (step == "eraser") fixture::useRasterTool("Eraser", 14, 100);
  if (step == "half eraser") fixture::useRasterTool("Eraser", 14, 50);
  ready();
  drag(fixture::sampled(Stroke));
  made();
  if (step != "two strokes") return;
  drag(fixture::sampled(Crossing));
}

void TestPixelsPutBack::selectionSteps(const QString &step) {
  key(Qt::Key_S);
  QCOMPARE(app()->getToolHandle()->getTool(), selectionTool());
  if (step == "lasso delete") selectionTool()->onPropertyChanged("freehand");
  ready();
  if (step == "lasso delete") {
    drag(fixture::sampled({Box.topLeft(), {115, 40}, {70, 75}, {45, 60}}));
  } else {
    selectBox(Box);
    if (step == "two areas delete") selectBox(QRect(20, 85, 100, 20), Qt::ControlModifier);
  }
  QVERIFY(!selection()->isEmpty());
  made();
  if (step.endsWith("delete")) key(Qt::Key_Delete);
  if (step == "cut") key(Qt::Key_X, Qt::ControlModifier);
  if (step == "paste") {
    key(Qt::Key_C, Qt::ControlModifier);
    key(Qt::Key_V, Qt::ControlModifier);
    QVERIFY(selection()->isFloating());
    paint();
  }
  if (step == "move" || step == "paste") {
    // Inside, clear of the handles.
    QCOMPARE(selectionTool()->getClickedTool(TPointD(60, 50)), 0);
    drag({{60, 50}, {70, 56}, {80, 62}});
  }
  const QRect b = selection()->boundingRect();
  if (step == "scale") {
    const QPointF corner(b.right() - 2 * handleUnit(), b.bottom() - 2 * handleUnit());
    QCOMPARE(selectionTool()->getClickedTool(TPointD(corner.x(), corner.y())), 4);
    drag({corner, corner + QPointF(6, 5), corner + QPointF(12, 9)});
  }
  if (step == "rotate") {
    const QPointF c = selection()->getCenter();
    const double r = b.right() + 1 - c.x() + 21 * handleUnit();
    QCOMPARE(selectionTool()->getClickedTool(TPointD(c.x() + r, c.y())), 9);
    QList<QPointF> arc;
    for (int deg = 0; deg <= 30; deg += 10)
      arc << c + r * QPointF(qCos(qDegreesToRadians(deg)), qSin(qDegreesToRadians(deg)));
    drag(arc);
  }
  if (selection()->isFloating()) {
    made();
    click(Away);
    QVERIFY(!selection()->isFloating());
  }
}

void TestPixelsPutBack::layerSteps(const QString &step) {
  ready();
  if (step.startsWith("Clear")) m_w->getAction(step.toLatin1().constData())->trigger();
  if (step == "import")
    QVERIFY(
        PanelCmd::importImageFile(sketch(), QStringLiteral(PLOTVANE_TEST_DATA "/rows-rgba.png")));
  if (step == "merge") PanelCmd::mergeLayers(sketch()->getPanel(), {0, 1});
}

PLOTVANE_TEST_MAIN(TestPixelsPutBack)
#include "test_pixelsputback.moc"
