#include "testmain.h"

#include "recordingtool.h"
#include "strokefixture.h"

#include "../mainwindow/storedpicture.h"
#include "pilreader.h"
#include "storyboardfixture.h"

#include "app/toolhandle.h"
#include "document/plvdocument.h"
#include "mainwindow/mainwindow.h"
#include "tools/colorchooser.h"
#include "model/arrow.h"
#include "model/layer.h"
#include "model/sketch.h"
#include "tools/sketcharea.h"

#include "tproperty.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>

#include <cmath>
#include <memory>

namespace {
using fixture::canvasPixels;
using fixture::Polyline;
using fixture::sampled;

void send(QWidget *w, QEvent::Type type, const QPointF &pos, Qt::MouseButton button,
          Qt::MouseButtons buttons) {
  QMouseEvent e(type, pos, w->mapToGlobal(pos), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

// A left-button drag of the mouse through the window points: press, moves, release.
void mouseDrag(QWidget *w, const Polyline &points) {
  send(w, QEvent::MouseButtonPress, points[0], Qt::LeftButton, Qt::LeftButton);
  for (int i = 1; i < points.size(); ++i)
    send(w, QEvent::MouseMove, points[i], Qt::NoButton, Qt::LeftButton);
  send(w, QEvent::MouseButtonRelease, points.last(), Qt::LeftButton, Qt::NoButton);
}

// How far the painted pixel farthest along the direction lies past the point, measured along it
// from the pixels' centres: negative when the paint stops short of the point.
double reachPast(const QImage &image, const QPointF &point, const QPointF &direction) {
  const QPointF d = direction / std::hypot(direction.x(), direction.y());
  double reach = -1e9;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(image.pixel(x, y)) > 0) {
        const QPointF c = QPointF(x + 0.5, y + 0.5) - point;
        reach = std::max(reach, c.x() * d.x() + c.y() * d.y());
      }
  return reach;
}

QImage alphaOf(const QImage &image) { return image.convertToFormat(QImage::Format_Alpha8); }

} // namespace

// The raster tools and the picker driven by mouse drags on an offscreen canvas that shows the
// canvas at scale 1, so that window and world pixels agree.
class TestCanvasStrokes : public QObject {
  Q_OBJECT

  std::unique_ptr<MainWindow> m_window; // the colour chooser and the undo stack
  QUndoStack *m_stack = nullptr;
  QWidget m_host;
  std::unique_ptr<SketchArea> m_area;
  Sketch *m_sketch = nullptr;
  Layer *m_layer = nullptr;

  TApp *app() { return TApp::instance(); }
  TTool *tool(const QString &name, double size, double second) {
    return fixture::useRasterTool(name, size, second);
  }

private Q_SLOTS:
  void initTestCase() {
    m_host.resize(800, 600);
    m_host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_host));
    app()->setCanvasSize(QSize(640, 480));
    app()->setCameraSize(QSize(640, 480));
    m_window = std::make_unique<MainWindow>();
    m_stack = m_window->getUndoStack();
  }
  void cleanupTestCase() { m_window.reset(); }
  void init() {
    auto *sb = new Larkmere::StoryBoard();
    app()->getStoryBoardHandle()->setStoryBoard(sb);
    Larkmere::Scene *scene = fixture::addScene(sb, {5});
    app()->getPanelHandle()->setPanel(scene->getPanel(0));
    m_sketch = scene->getPanel(0)->getSketch();
    m_layer = new Layer(false);
    m_sketch->addLayer(m_layer);
    m_sketch->setCurrentLayerIndex(1);
    m_window->getColorChooser()->setSelectedColorIndex(0);
    app()->setColorNoUndo(0, Qt::black);
    app()->setPenPressure(true);
    m_area = std::make_unique<SketchArea>(&m_host);
    m_area->setSketch(m_sketch);
    m_area->resize(640, 480);
    m_area->show();
    QCOMPARE(m_area->worldToWin(QPointF(100, 100)), QPointF(100, 100));
  }
  void cleanup() {
    app()->getToolHandle()->setTool(nullptr);
    m_area.reset();
    m_stack->clear();
    app()->getPanelHandle()->setPanel(nullptr);
    app()->getStoryBoardHandle()->setStoryBoard(nullptr);
  }

  // Each tool's drag paints what it should, as one record; undo gives back the exact pixels
  // before the stroke and redo the stroke.
  void drags_data() {
    QTest::addColumn<QString>("tool");
    QTest::addColumn<double>("size");
    QTest::addColumn<double>("second");
    QTest::addColumn<bool>("background");
    QTest::addColumn<Polyline>("polyline");
    QTest::addColumn<QPoint>("probe");
    QTest::addColumn<QRgb>("expected");
    QTest::addColumn<int>("tolerance");
    QTest::addColumn<QString>("record");
    const Polyline line{{100, 100}, {300, 100}, {300, 200}, {200, 260}};
    const QRgb black = qRgba(0, 0, 0, 255), white = qRgba(255, 255, 255, 255);
    QTest::newRow("paintbrush 10") << "PaintBrush" << 10.0 << 100.0 << false << line
                                   << QPoint(200, 100) << black << 0 << "Paintbrush";
    QTest::newRow("pencil hardness 20")
        << "Pencil" << 4.0 << 20.0 << false << line << QPoint(200, 100) << black << 2 << "Pencil";
    QTest::newRow("pencil hardness 1") << "Pencil" << 4.0 << 1.0 << false << line
                                       << QPoint(200, 100) << qRgba(0, 0, 0, 13) << 2 << "Pencil";
    QTest::newRow("eraser on the background")
        << "Eraser" << 20.0 << 100.0 << true << line << QPoint(200, 100) << white << 0 << "Eraser";
    QTest::newRow("eraser on a layer") << "Eraser" << 20.0 << 100.0 << false << line
                                       << QPoint(200, 100) << qRgba(0, 0, 0, 0) << 0 << "Eraser";
    QTest::newRow("airbrush dab") << "AirBrush" << 30.0 << 100.0 << false << Polyline{{150, 150}}
                                  << QPoint(150, 150) << qRgba(0, 0, 0, 51) << 6 << "Airbrush";
    Polyline slow; // 2 pixels a move
    for (int x = 100; x <= 140; x += 2)
      slow.append(QPointF(x, 150));
    QTest::newRow("airbrush build-up") << "AirBrush" << 30.0 << 100.0 << false << slow
                                       << QPoint(120, 150) << black << 40 << "Airbrush";
  }
  void drags() {
    QFETCH(QString, tool);
    QFETCH(double, size);
    QFETCH(double, second);
    QFETCH(bool, background);
    QFETCH(Polyline, polyline);
    QFETCH(QPoint, probe);
    QFETCH(QRgb, expected);
    QFETCH(int, tolerance);
    QFETCH(QString, record);
    Layer *layer = m_layer;
    if (background) {
      m_sketch->setCurrentLayerIndex(0);
      layer = m_sketch->getLayer(0);
      layer->getImage().fill(Qt::gray);
    } else if (tool == "Eraser") {
      layer->getImage().fill(Qt::blue);
    }
    m_sketch->notifySketchModified(); // the canvas takes its copy of the layer again
    this->tool(tool, size, second);
    const QImage before = canvasPixels(layer);
    mouseDrag(m_area.get(), polyline.size() > 1 ? sampled(polyline) : polyline);
    const QImage after = canvasPixels(layer);
    const QRgb got = after.pixel(probe);
    QVERIFY2(qAbs(qAlpha(got) - qAlpha(expected)) <= tolerance &&
                 qAbs(qRed(got) - qRed(expected)) <= tolerance,
             qPrintable(QString::number(got, 16)));
    QCOMPARE(after.pixel(30, 400), before.pixel(30, 400));
    QCOMPARE(m_stack->count(), 1);
    QCOMPARE(m_stack->text(0), record);
    m_stack->undo();
    QCOMPARE(canvasPixels(layer), before);
    m_stack->redo();
    QCOMPARE(canvasPixels(layer), after);
  }

  // Redo gives back the exact pixels of the stroke in a zoomed and rotated view, on a layer with
  // part-transparent paint.
  void exactRedoInATurnedView_data() {
    QTest::addColumn<QString>("tool");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<double>("angle");
    QTest::addColumn<bool>("background");
    QTest::addColumn<bool>("placed");
    for (const char *t : {"Eraser", "PaintBrush", "Pencil"}) {
      QTest::addRow("%s 1.37 30", t) << t << 1.37 << 30.0 << false << false;
      QTest::addRow("%s 0.61 0", t) << t << 0.61 << 0.0 << false << false;
      QTest::addRow("%s 2.3 -45 background", t) << t << 2.3 << -45.0 << true << false;
      QTest::addRow("%s 1.37 30 placed layer", t) << t << 1.37 << 30.0 << false << true;
      QTest::addRow("%s 1 0 placed layer", t) << t << 1.0 << 0.0 << false << true;
    }
  }
  void exactRedoInATurnedView() {
    QFETCH(QString, tool);
    QFETCH(double, zoom);
    QFETCH(double, angle);
    QFETCH(bool, background);
    QFETCH(bool, placed);
    const int index = background ? 0 : 1;
    m_sketch->setCurrentLayerIndex(index);
    Layer *layer = m_sketch->getLayer(index);
    layer->enlargePixmap();
    {
      QImage img = layer->getImage();
      QPainter p(&img);
      p.setRenderHint(QPainter::Antialiasing);
      p.setBrush(QColor(200, 30, 30, background ? 255 : 140));
      p.drawEllipse(QPointF(320, 240), 330, 250);
    }
    if (placed) {
      layer->rotate(0.3, layer->getCurrentMatrixPos());
      layer->scale(0.73, 0.81, layer->getCurrentMatrixPos());
      layer->move(QPointF(13.4, -7.7), layer->getCurrentMatrixPos());
    }
    m_sketch->notifySketchModified();
    m_area->zoomQt(QPoint(320, 240), zoom);
    m_area->rotate(TPointD(320, 240), angle);
    this->tool(tool, tool == "Pencil" ? 4 : 23, tool == "Pencil" ? 10 : 60);
    const QImage before = canvasPixels(layer);
    mouseDrag(m_area.get(), sampled({{150, 170}, {330, 205}, {420, 320}, {260, 330}}));
    const QImage after = canvasPixels(layer);
    QVERIFY(after != before);
    // The second round crops the layer to its paint between the steps, as leaving the raster
    // tools does.
    for (int round = 0; round < 2; ++round) {
      if (round == 1 && !background) layer->updatePixmapBBox();
      m_stack->undo();
      QCOMPARE(canvasPixels(layer), before);
      if (round == 1 && !background) layer->updatePixmapBBox();
      m_stack->redo();
      const QImage redone = canvasPixels(layer);
      int differ = 0;
      for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
          differ += after.pixel(x, y) != redone.pixel(x, y);
      QCOMPARE(differ, 0);
    }
  }

  // A quick pencil stroke ends where the button was let go, not at the midpoint of its last move:
  // on the layer, in the saved picture and after Undo and Redo. Its last pixel lies on the
  // release point, within the pen's width.
  void pencilEndsAtTheRelease_data() {
    QTest::addColumn<double>("size");
    QTest::addColumn<double>("hardness");
    QTest::addColumn<Polyline>("points");
    const Polyline straight{{60, 200}, {100, 200}, {350, 200}};
    QTest::newRow("straight, size 4, on the layer") << 4.0 << 20.0 << straight;
    QTest::newRow("straight, size 1, through the work pixmap") << 1.0 << 10.0 << straight;
    QTest::newRow("at a triangle's corner")
        << 3.0 << 20.0 << Polyline{{100, 300}, {250, 100}, {400, 300}};
  }
  void pencilEndsAtTheRelease() {
    QFETCH(double, size);
    QFETCH(double, hardness);
    QFETCH(Polyline, points);
    QVERIFY2(fixture::pilAvailable(), "python3-pil is needed");
    tool("Pencil", size, hardness);
    const QImage before = canvasPixels(m_layer);
    mouseDrag(m_area.get(), points);
    const QImage after = canvasPixels(m_layer);
    QCOMPARE(m_stack->count(), 1);
    // The last piece runs from the midpoint of the last move to the release point.
    const QPointF release = points.last();
    const QPointF direction = release - (points[points.size() - 2] + release) / 2;
    auto checkEnd = [&](const QImage &image, const char *where) {
      const double reach = reachPast(image, release, direction);
      QVERIFY2(qAbs(reach) <= size + 1, qPrintable(QStringLiteral("%1: the last pixel lies %2 "
                                                                  "past the release point")
                                                       .arg(where)
                                                       .arg(reach)));
      QVERIFY2(qAlpha(image.pixel(release.toPoint())) > 0, where);
    };
    checkEnd(after, "layer");

    QTemporaryDir dir;
    const QString document = dir.filePath(QStringLiteral("Ends.plv"));
    m_layer->setName(QStringLiteral("Ink"));
    QVERIFY(
        PlvDocument::save(app()->getStoryBoardHandle()->getStoryBoard(), document, true, nullptr)
            .ok());
    const fixture::StoredPicture stored = fixture::storedLayer(document, 1, QStringLiteral("Ink"));
    const QImage saved = fixture::readByPil(stored.file, stored.box.topLeft(), after.size());
    QVERIFY(!saved.isNull());
    checkEnd(saved, "saved");
    QCOMPARE(alphaOf(saved), alphaOf(after));

    m_stack->undo();
    QCOMPARE(canvasPixels(m_layer), before);
    m_stack->redo();
    QCOMPARE(canvasPixels(m_layer), after);
  }

  // A mouse click leaves a full dab even with the tablet-pressure preference on: only a tablet
  // gives pressure, at the release as at the press.
  void mouseClickLeavesADab() {
    tool("PaintBrush", 20, 100);
    mouseDrag(m_area.get(), {{200, 200}});
    QCOMPARE(qAlpha(canvasPixels(m_layer).pixel(200, 200)), 255);
    QCOMPARE(qAlpha(canvasPixels(m_layer).pixel(206, 200)), 255);
    // A mouse stroke keeps its width to its end.
    mouseDrag(m_area.get(), sampled({{100, 300}, {300, 300}}));
    QCOMPARE(qAlpha(canvasPixels(m_layer).pixel(299, 308)), 255);
  }

  // A stroke keeps its width to the release point, with the mouse at full pressure and with the
  // pen at the last pressure it pressed with; a click or a tap leaves a dot of that width. Each
  // is one step.
  void strokeEnds_data() { fixture::strokeEndRows(); }
  void strokeEnds() {
    QFETCH(QString, tool);
    QFETCH(double, size);
    QFETCH(double, second);
    QFETCH(double, earlier);
    QFETCH(double, alone);
    QFETCH(Polyline, points);
    QFETCH(bool, pen);
    QFETCH(double, pressure);
    QFETCH(int, width);
    this->tool(tool, size, second);
    const int steps = earlier > 0 ? 2 : 1;
    if (earlier > 0) recording::TabletPen().stroke(m_area.get(), fixture::kEarlierStroke, earlier);
    if (alone >= 0) recording::TabletPen().alone(m_area.get(), alone);
    if (pen)
      recording::TabletPen().stroke(m_area.get(), points, pressure);
    else
      mouseDrag(m_area.get(), points);
    QCOMPARE(m_stack->count(), steps);
    // The last pixel before the release point, which the end piece alone paints.
    const QPoint end = points.last().toPoint() - QPoint(points.size() > 1 ? 1 : 0, 0);
    const int height = fixture::paintedHeight(canvasPixels(m_layer), end);
    QVERIFY2(qAbs(height - width) <= 2, qPrintable(QString::number(height)));
  }

  // Overlapping strokes undone and redone in turn, twice over, give back each state exactly,
  // on a layer and on the background, white or half clear (where the soft edge of the first
  // stroke leaves pixels the second one's record must find as they are).
  void overlappingStrokesUndoAndRedo_data() {
    QTest::addColumn<int>("layerIndex");
    QTest::addColumn<double>("opacity");
    QTest::addColumn<QColor>("ground");
    const QColor halfClear(0, 0, 255, 128);
    QTest::newRow("layer, half opacity") << 1 << 50.0 << QColor();
    QTest::newRow("layer, full opacity") << 1 << 100.0 << QColor();
    QTest::newRow("background, half opacity") << 0 << 50.0 << QColor();
    QTest::newRow("half-clear background, half opacity") << 0 << 50.0 << halfClear;
    QTest::newRow("half-clear background, full opacity") << 0 << 100.0 << halfClear;
  }
  void overlappingStrokesUndoAndRedo() {
    QFETCH(int, layerIndex);
    QFETCH(double, opacity);
    QFETCH(QColor, ground);
    m_sketch->setCurrentLayerIndex(layerIndex);
    Layer *layer = m_sketch->getLayer(layerIndex);
    if (ground.isValid()) layer->getImage().fill(ground);
    m_sketch->notifySketchModified();
    tool("PaintBrush", 20, opacity);
    QList<QImage> states{canvasPixels(layer)};
    mouseDrag(m_area.get(), sampled({{60, 100}, {240, 120}}));
    states << canvasPixels(layer);
    mouseDrag(m_area.get(), sampled({{150, 40}, {160, 220}}));
    states << canvasPixels(layer);
    QVERIFY(states[0] != states[1] && states[1] != states[2]);
    QCOMPARE(m_stack->count(), 2);
    for (int round = 0; round < 2; ++round) {
      m_stack->undo();
      QCOMPARE(canvasPixels(layer), states[1]);
      m_stack->undo();
      QCOMPARE(canvasPixels(layer), states[0]);
      m_stack->redo();
      QCOMPARE(canvasPixels(layer), states[1]);
      m_stack->redo();
      QCOMPARE(canvasPixels(layer), states[2]);
    }
  }

  // A stroke crossing itself at half opacity is nowhere darker than one pass, on a layer and on
  // a background whose pixels are clear there.
  void halfOpacityCrossing_data() {
    QTest::addColumn<int>("layerIndex");
    QTest::newRow("layer") << 1;
    QTest::newRow("clear background") << 0;
  }
  void halfOpacityCrossing() {
    QFETCH(int, layerIndex);
    Layer *layer = m_sketch->getLayer(layerIndex);
    m_sketch->setCurrentLayerIndex(layerIndex);
    layer->getImage().fill(Qt::transparent);
    m_sketch->notifySketchModified(); // the canvas takes its copy of the layer again
    tool("PaintBrush", 20, 50);
    mouseDrag(m_area.get(), sampled({{60, 100}, {140, 100}, {100, 60}, {100, 140}, {60, 100}}));
    int highest = 0;
    const QImage px = canvasPixels(layer);
    for (int y = 40; y < 160; ++y)
      for (int x = 40; x < 160; ++x)
        highest = std::max(highest, qAlpha(px.pixel(x, y)));
    QVERIFY2(highest <= 128, qPrintable(QString::number(highest)));
  }

  // The picker samples the layers and the objects as shown and is one undoable step.
  void picker() {
    m_layer->enlargePixmap();
    m_layer->getImage().fill(Qt::transparent);
    {
      QImage img = m_layer->getImage();
      QPainter p(&img);
      p.fillRect(10, 10, 20, 20, Qt::red);
    }
    m_sketch->addArrow(new Arrow(QPointF(100, 300), QPointF(300, 300)));
    m_sketch->notifySketchModified();
    app()->getToolHandle()->setTool("Pick");
    mouseDrag(m_area.get(), {{20, 20}});
    QCOMPARE(app()->getCurrentColor(), QColor(Qt::red));
    QCOMPARE(m_stack->text(m_stack->count() - 1), QString("Picker"));
    const int steps = m_stack->count();
    mouseDrag(m_area.get(), {{20, 20}, {200, 300}});
    const QColor arrow = app()->getCurrentColor();
    QVERIFY(arrow != QColor(Qt::red) && arrow != QColor(Qt::white));
    m_stack->undo();
    QCOMPARE(app()->getCurrentColor(), QColor(Qt::red));
    m_stack->redo();
    QCOMPARE(app()->getCurrentColor(), arrow);
    QVERIFY(m_stack->count() > steps);
  }
};

PLOTVANE_TEST_MAIN(TestCanvasStrokes)
#include "test_canvasstrokes.moc"
