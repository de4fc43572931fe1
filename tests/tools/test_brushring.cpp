#include "testmain.h"

#include "../xsheet/sheetfixture.h"
#include "recordingtool.h"
#include "strokefixture.h"

#include "model/layer.h"
#include "model/sketch.h"
#include "tools/sketcharea.h"
#include "xsheet/xsheetviewer.h"
#include "xsheet/xsheetwindow.h"

#include <QPainter>
#include <QProcess>

#include <memory>

namespace {
using namespace recording;

TApp *app() { return TApp::instance(); }

// The smallest rectangle holding the pixels where the two images differ.
QRect changedArea(const QImage &before, const QImage &after) {
  QRect area;
  for (int y = 0; y < after.height(); ++y)
    for (int x = 0; x < after.width(); ++x)
      if (before.pixel(x, y) != after.pixel(x, y)) area |= QRect(x, y, 1, 1);
  return area;
}

// The smallest rectangle holding the image's pixels that are not transparent.
QRect paintedArea(const QImage &image) {
  QRect area;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(image.pixel(x, y)) > 0) area |= QRect(x, y, 1, 1);
  return area;
}

// The screen scale a child run of this case is started at (in QT_SCALE_FACTOR), which its rows
// check they were given.
const char *const kRatioVariable = "PLOTVANE_EXPECTED_RATIO";
} // namespace

// The Paintbrush's and the Eraser's cursor is a ring as large on the screen as the mark the tool
// paints, on the canvas and on an exposure-sheet page, at any screen scale, drawn in the screen's
// own pixels. This process runs the rows at its own scale and runs them again at 150 % and
// 200 % in child processes, since a scale is fixed once the application starts.
class TestBrushRing : public QObject {
  Q_OBJECT
  std::unique_ptr<QUndoStack> m_stack;
  Larkmere::StoryBoard *m_sb = nullptr;
  QWidget m_host;
  std::unique_ptr<SketchArea> m_area;
  std::unique_ptr<XSheetWindow> m_sheet;

  XSheetViewer *sheetView() { return m_sheet->getViewer(); }

  // The viewer of the row, with its widget that takes the pointer and shows the cursor.
  std::pair<TTool::Viewer *, QWidget *> viewer(const QString &name) {
    if (name == "canvas") return {m_area.get(), m_area.get()};
    return {sheetView(), sheetView()->viewport()};
  }

  // Zooms the viewer about the point where the brush is pressed, and returns that point, in
  // window points.
  QPoint zoomed(const QString &name, double zoom) {
    if (name == "canvas") {
      const QPoint at = m_area->worldToWin(QPoint(200, 150));
      m_area->zoom(TPointD(at.x(), at.y()), zoom / m_area->getScaleFactor());
      return at;
    }
    // The page brought under the viewport's centre, which a small screen may not show at first.
    const QPoint at = sheetView()->viewport()->rect().center();
    sheetView()->pan(at - sheetView()->imageToWin(QPoint(120, 150)));
    sheetView()->zoom(at, zoom / sheetView()->getScaleFactor());
    return at;
  }

private Q_SLOTS:
  void init() {
    app()->setCanvasSize(QSize(640, 480));
    app()->setCameraSize(QSize(640, 480));
    m_sb = fixture::sheetStoryBoard(m_stack);
    Larkmere::Panel *panel = m_sb->getScene(0)->getPanel(0);
    app()->getPanelHandle()->setPanel(panel);
    Sketch *sketch = panel->getSketch();
    sketch->addLayer(new Layer(false));
    sketch->setCurrentLayerIndex(sketch->getLayerCount() - 1);
    app()->setColorNoUndo(0, Qt::black);
    app()->setPenPressure(false);
    m_host.resize(700, 540);
    m_host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_host));
    m_area = std::make_unique<SketchArea>(&m_host);
    m_area->setSketch(sketch);
    m_area->resize(640, 480);
    m_area->show();
    m_sheet = std::make_unique<XSheetWindow>(nullptr);
    m_sheet->resize(800, 700);
    m_sheet->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_sheet.get()));
    XSheetPage *page = m_sb->getScene(0)->getXSheetPage(0);
    page->createXSheetLayer();
    app()->getXSheetPageHandle()->setPage(page);
  }
  void cleanup() {
    app()->getToolHandle()->setTool(nullptr);
    m_area.reset();
    m_sheet.reset();
    m_stack->clear();
    app()->getXSheetPageHandle()->resetPage();
    app()->getPanelHandle()->setPanel(nullptr);
    app()->getStoryBoardHandle()->setStoryBoard(nullptr);
  }

  // A dab of the tool on a layer, measured on the screen through the viewer's matrices, and the
  // cursor the viewer shows after it: the ring holds the whole mark and passes it by no more
  // than the brush picture's clear margin (a pixel of the layer each side) and a screen pixel.
  void ringMatchesMark_data() {
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QString>("viewer");
    QTest::addColumn<double>("size");
    QTest::addColumn<double>("zoom");
    for (const char *tool : {"PaintBrush", "Eraser"})
      for (const char *viewer : {"canvas", "sheet page"})
        for (const auto &[size, zoom] : {std::pair{12.0, 1.0}, {40.0, 1.0}, {24.0, 2.0}})
          QTest::addRow("%s, %s, size %g at zoom %g", tool, viewer, size, zoom)
              << tool << viewer << size << zoom;
  }
  void ringMatchesMark() {
    QFETCH(QString, tool);
    QFETCH(QString, viewer);
    QFETCH(double, size);
    QFETCH(double, zoom);
    const auto [view, widget] = this->viewer(viewer);
    const double ratio = widget->devicePixelRatioF();
    if (qEnvironmentVariableIsSet(kRatioVariable))
      QCOMPARE(ratio, qEnvironmentVariable(kRatioVariable).toDouble());
    const QPoint at = zoomed(viewer, zoom);
    QCOMPARE(view->getScaleFactor(), zoom);
    QVERIFY(widget->rect().contains(at));
    fixture::useRasterTool(tool, size, 100);
    // The eraser's mark is what it takes from an opaque layer.
    Layer *layer = view->getSketch()->getCurrentLayer();
    if (tool == "Eraser") {
      QImage pixels = layer->getImage();
      QPainter(&pixels).fillRect(pixels.rect(), Qt::black);
      view->getSketch()->notifySketchModified();
    }
    const QImage filled = fixture::canvasPixels(layer);
    press(widget, at);
    release(widget, at);
    move(widget, at + QPoint(1, 0), Qt::NoButton);
    const QRect dab = changedArea(filled, fixture::canvasPixels(layer));
    QVERIFY(!dab.isEmpty());
    const QTransform toWindow =
        layer->getCurrentMatrix() * view->getOffsetMatrix() * view->getMatrix();
    const double mark = toWindow.mapRect(QRectF(dab)).width();

    const QCursor cursor = widget->cursor();
    QCOMPARE(cursor.shape(), Qt::BitmapCursor);
    // Drawn in the screen's pixels, the picture is sharp; its pixels are the screen's.
    QCOMPARE(cursor.pixmap().devicePixelRatio(), ratio);
    const QRect ring = paintedArea(cursor.pixmap().toImage());
    const double shown = ring.width() / ratio;
    QVERIFY2(mark <= shown + 1 && shown <= mark + 2 * zoom + 1,
             qPrintable(QStringLiteral("mark %1, ring %2 window pixels").arg(mark).arg(shown)));
    // The hot spot (in window pixels here) is the ring's centre.
    const QPointF centre = QRectF(ring).center() / ratio;
    QVERIFY2(
        (QPointF(cursor.hotSpot()) - centre).manhattanLength() <= 1.5,
        qPrintable(
            QStringLiteral("hot spot %1,%2").arg(cursor.hotSpot().x()).arg(cursor.hotSpot().y())));
  }

  // The rows above again on a screen at 150 % and at 200 %.
  void atEveryScreenScale_data() {
    QTest::addColumn<QString>("scale");
    QTest::newRow("150 %") << "1.5";
    QTest::newRow("200 %") << "2";
  }
  void atEveryScreenScale() {
    QFETCH(QString, scale);
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_SCALE_FACTOR", scale);
    env.insert(kRatioVariable, scale);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), plotvaneTestCaseArguments()
                                                             << "ringMatchesMark");
    QVERIFY(child.waitForStarted());
    QVERIFY(
        plotvane_test::waitForBackground([&] { return child.state() == QProcess::NotRunning; }));
    QByteArrayList failures;
    for (const QByteArray &line : child.readAll().split('\n'))
      if (line.startsWith("FAIL!")) failures << line;
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
             failures.join('\n').constData());
  }
};

PLOTVANE_TEST_MAIN(TestBrushRing)
#include "test_brushring.moc"
