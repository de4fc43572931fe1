#include "testmain.h"

#include "strokefixture.h"

#include "strokeviewer.h"

#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "app/toolhandle.h"
#include "mainwindow/mainwindow.h"
#include "model/arrow.h"
#include "model/panel.h"
#include "model/scene.h"
#include "model/storyboard.h"
#include "tools/colorchooser.h"
#include "tools/paintbrushtool.h"
#include "tools/pickertool.h"
#include "tools/rastertools.h"

#include "tproperty.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QUndoStack>

#include <memory>

namespace {
using fixture::canvasPixels;
using fixture::Polyline;
using fixture::sampled;

// Presses at the first point, drags through the others and releases at the last, with the
// pressure the pointer reports.
void drag(TTool *tool, TTool::Viewer *viewer, const Polyline &points, int pressure = 255) {
  tool->setViewer(viewer);
  TMouseEvent e;
  e.pressure = pressure;
  tool->leftButtonDown(TPointD(points[0].x(), points[0].y()), e);
  for (int i = 1; i < points.size(); ++i)
    tool->leftButtonDrag(TPointD(points[i].x(), points[i].y()), e);
  tool->leftButtonUp(TPointD(points.last().x(), points.last().y()), e);
}

void setValue(TTool *tool, int index, double value) {
  TPropertyGroup *g = tool->getProperties(0);
  static_cast<TDoubleProperty *>(g->getProperty(index))->setValue(value);
  tool->onPropertyChanged(g->getProperty(index)->getName());
}

int alphaAt(Layer *l, int x, int y) { return qAlpha(canvasPixels(l).pixel(x, y)); }

// Both placements of the layer, every value in full.
QString placements(const Layer *l) {
  QStringList out;
  for (const Layer::MatrixPos at : {Layer::StartMatrix, Layer::EndMatrix}) {
    const Placement &p = l->getPlacement(at);
    for (double v : {p.pos.x(), p.pos.y(), p.center.x(), p.center.y(), p.scaleX, p.scaleY, p.angle})
      out << QString::number(v, 'g', 17);
  }
  return out.join(' ');
}
} // namespace

// The four raster painting tools and the colour picker on a sketch of the current storyboard,
// through a stand-in of the canvas.
class TestRasterTools : public QObject {
  Q_OBJECT

  std::unique_ptr<MainWindow> m_window;
  Sketch *m_sketch = nullptr;
  Layer *m_layer = nullptr; // a transparent layer above the background, current
  std::unique_ptr<StrokeViewer> m_viewer;

  TApp *app() const { return TApp::instance(); }
  QUndoStack *stack() const { return m_window->getUndoStack(); }
  TTool *tool(const char *name) {
    app()->getToolHandle()->setTool(QString::fromLatin1(name));
    return app()->getToolHandle()->getTool();
  }

private Q_SLOTS:
  void initTestCase() {
    m_window = std::make_unique<MainWindow>();
    app()->setPenPressure(true);
  }
  void cleanupTestCase() {
    app()->getStoryBoardHandle()->setStoryBoard(nullptr);
    m_window.reset();
  }
  void init() {
    stack()->clear();
    auto *sb = new Larkmere::StoryBoard();
    app()->getStoryBoardHandle()->setStoryBoard(sb);
    auto *scene = new Larkmere::Scene(false);
    sb->insertSceneEntry(0, scene);
    sb->update();
    m_sketch = scene->getPanel(0)->getSketch();
    m_layer = new Layer(false);
    m_sketch->addLayer(m_layer);
    m_sketch->setCurrentLayerIndex(1);
    m_window->getColorChooser()->setSelectedColorIndex(0);
    app()->setColorNoUndo(0, Qt::black);
    m_viewer = std::make_unique<StrokeViewer>(m_sketch);
    // The tools live as long as the application: back to their defaults.
    const struct {
      const char *name;
      double size, second;
    } defaults[] = {
        {"PaintBrush", 24, 100}, {"Pencil", 1, 5}, {"Eraser", 24, 100}, {"AirBrush", 24, 100}};
    for (const auto &d : defaults) {
      TTool *t = app()->getToolHandle()->getTool(QString::fromLatin1(d.name));
      setValue(t, 0, d.size);
      setValue(t, 1, d.second);
    }
  }
  void cleanup() {
    stack()->clear();
    app()->getToolHandle()->setTool(nullptr);
    m_viewer.reset();
    app()->getStoryBoardHandle()->setStoryBoard(nullptr);
  }

  // Every tool's stroke: what it paints where, one record named after the tool, and undo and
  // redo giving back the exact pixels before and after the stroke.
  void strokeRecordAndUndo_data() {
    QTest::addColumn<QString>("tool");
    QTest::addColumn<double>("size");
    QTest::addColumn<double>("second");
    QTest::addColumn<bool>("background");
    QTest::addColumn<QString>("record");
    // A pixel on the stroke and its expected colour (premultiplied ARGB); one off it untouched.
    QTest::addColumn<QPoint>("on");
    QTest::addColumn<QRgb>("onColor");
    QTest::addColumn<int>("tolerance");
    const Polyline l{{100, 100}, {200, 100}, {200, 160}, {150, 200}};
    QTest::newRow("paintbrush 10") << "PaintBrush" << 10.0 << 100.0 << false << "Paintbrush"
                                   << QPoint(150, 100) << qRgba(0, 0, 0, 255) << 2;
    QTest::newRow("paintbrush at half opacity")
        << "PaintBrush" << 10.0 << 50.0 << false << "Paintbrush" << QPoint(150, 100)
        << qRgba(0, 0, 0, 128) << 2;
    QTest::newRow("pencil hardness 20 paints the layer")
        << "Pencil" << 4.0 << 20.0 << false << "Pencil" << QPoint(150, 100) << qRgba(0, 0, 0, 255)
        << 2;
    QTest::newRow("pencil hardness 1 paints at 5%") << "Pencil" << 4.0 << 1.0 << false << "Pencil"
                                                    << QPoint(150, 100) << qRgba(0, 0, 0, 13) << 2;
    QTest::newRow("eraser on the background paints white")
        << "Eraser" << 10.0 << 100.0 << true << "Eraser" << QPoint(150, 100)
        << qRgba(255, 255, 255, 255) << 2;
    QTest::newRow("airbrush dab build-up") << "AirBrush" << 30.0 << 100.0 << false << "Airbrush"
                                           << QPoint(150, 100) << qRgba(0, 0, 0, 255) << 30;
  }
  void strokeRecordAndUndo() {
    QFETCH(QString, tool);
    QFETCH(double, size);
    QFETCH(double, second);
    QFETCH(bool, background);
    QFETCH(QString, record);
    QFETCH(QPoint, on);
    QFETCH(QRgb, onColor);
    QFETCH(int, tolerance);
    if (background) {
      // Grey, so that the eraser's white shows.
      m_sketch->setCurrentLayerIndex(0);
      m_sketch->getLayer(0)->getImage().fill(Qt::gray);
      m_viewer->refreshBackup();
    }
    Layer *layer = m_sketch->getCurrentLayer();
    TTool *t = this->tool(qPrintable(tool));
    setValue(t, 0, size);
    setValue(t, 1, second);
    const QImage before = canvasPixels(layer);
    drag(t, m_viewer.get(), sampled({{100, 100}, {200, 100}, {200, 160}, {150, 200}}));
    QVERIFY(!m_viewer->m_drawing);
    const QImage after = canvasPixels(layer);
    const QRgb painted = after.pixel(on);
    QVERIFY2(qAbs(qAlpha(painted) - qAlpha(onColor)) <= tolerance &&
                 qAbs(qRed(painted) - qRed(onColor)) <= 2,
             qPrintable(QString::number(painted, 16)));
    QCOMPARE(after.pixel(20, 20), before.pixel(20, 20));
    QCOMPARE(stack()->count(), 1);
    QCOMPARE(stack()->text(0), record);
    QCOMPARE(layer->getStatus(), Layer::Modified);
    stack()->undo();
    QCOMPARE(canvasPixels(layer), before);
    stack()->redo();
    QCOMPARE(canvasPixels(layer), after);
  }

  // On a moved layer the stroke lands where the pointer went; undo and redo give the exact pixels
  // back even after the layer was cropped to its content in between.
  void movedAndCroppedLayer() {
    m_layer->move(QPointF(40, 30), Layer::StartMatrix);
    TTool *t = tool("PaintBrush");
    setValue(t, 0, 10);
    const QImage before = canvasPixels(m_layer);
    drag(t, m_viewer.get(), sampled({{100, 100}, {160, 100}}));
    const QImage after = canvasPixels(m_layer);
    QCOMPARE(qAlpha(after.pixel(90, 70)), 255); // world (130, 100)
    QCOMPARE(qAlpha(after.pixel(130, 100)), 0);
    m_layer->updatePixmapBBox();
    stack()->undo();
    QCOMPARE(canvasPixels(m_layer), before);
    m_layer->updatePixmapBBox();
    stack()->redo();
    QCOMPARE(canvasPixels(m_layer), after);
  }

  // A layer that turns and grows while it moves, its pivot not the middle of its pixels (as an
  // older document stores placements as matrices): a stroke, and the crop that follows it, move
  // the pivot. Undo gives back both placements exactly, so every in-between frame is what it was,
  // and no crop after it (a tool switch, a save) moves the pivot of a cropped layer again; Redo
  // gives back those the stroke left. A layer whose pixels fill the canvas keeps that box through
  // the stroke: no crop moves its pivot.
  void undoGivesBackThePivot_data() {
    QTest::addColumn<bool>("croppedBefore");
    QTest::addColumn<bool>("hovered");
    QTest::addColumn<bool>("croppedBetween");
    QTest::addColumn<bool>("filled");
    QTest::newRow("stroke, undo") << true << false << false << false;
    QTest::newRow("stroke, crop, undo") << true << false << true << false;
    // The canvas makes the layer whole as soon as a drawing tool comes over it.
    QTest::newRow("hovered, stroke, crop, undo") << true << true << true << false;
    QTest::newRow("whole-canvas layer, stroke, crop, undo") << false << false << true << false;
    QTest::newRow("canvas filled, hovered, stroke, crop, undo") << true << true << true << true;
  }
  void undoGivesBackThePivot() {
    QFETCH(bool, croppedBefore);
    QFETCH(bool, hovered);
    QFETCH(bool, croppedBetween);
    QFETCH(bool, filled);
    QImage pixels = m_layer->getImage();
    if (filled)
      pixels.fill(Qt::blue);
    else
      QPainter(&pixels).fillRect(QRect(300, 200, 40, 30), Qt::red);
    if (croppedBefore) m_layer->updatePixmapBBox();
    m_layer->setPlacement(Placement::fromMatrix(QTransform(1, 0, 0, 1, 5, 5)), Layer::StartMatrix);
    m_layer->setPlacement(Placement::fromMatrix(QTransform().rotate(30).scale(1.5, 1.5)),
                          Layer::EndMatrix);
    if (hovered) m_sketch->startDrawing();
    const QString found = placements(m_layer);
    const QTransform middle = m_layer->getMatrix(5, 10);
    TTool *t = tool("PaintBrush");
    setValue(t, 0, 10);
    drag(t, m_viewer.get(), sampled({{100, 100}, {160, 100}}));
    if (croppedBetween) m_layer->updatePixmapBBox();
    const QString left = placements(m_layer);
    if (croppedBetween) QCOMPARE(left != found, !filled);
    for (int i = 0; i < 2; ++i) {
      stack()->undo();
      QCOMPARE(placements(m_layer), found);
      QCOMPARE(m_layer->getMatrix(5, 10), middle);
      if (croppedBefore) {
        m_layer->updatePixmapBBox();
        QCOMPARE(placements(m_layer), found);
      }
      stack()->redo();
      QCOMPARE(placements(m_layer), left);
    }
  }

  // The paintbrush of size 10 along a known polyline covers the line's pixels and nothing beyond
  // its radius.
  void paintbrushFollowsThePolyline() {
    TTool *t = tool("PaintBrush");
    setValue(t, 0, 10);
    drag(t, m_viewer.get(), sampled({{50, 50}, {150, 50}, {150, 120}}));
    const QImage px = canvasPixels(m_layer);
    for (int x = 52; x <= 145; x += 7)
      QCOMPARE(qAlpha(px.pixel(x, 50)), 255);
    for (int y = 55; y <= 118; y += 7)
      QCOMPARE(qAlpha(px.pixel(150, y)), 255);
    QCOMPARE(qAlpha(px.pixel(100, 44)), 0);
    QCOMPARE(qAlpha(px.pixel(100, 56)), 0);
    QCOMPARE(qAlpha(px.pixel(156, 90)), 0);
    QCOMPARE(qAlpha(px.pixel(100, 90)), 0);
  }

  // Below full opacity a stroke crossing itself is no darker where it crosses, and the eraser at
  // 50 removes no more than half the alpha however often it passes.
  void crossingStrokeDoesNotBuildUp_data() {
    QTest::addColumn<QString>("tool");
    QTest::addColumn<int>("lowest");
    QTest::addColumn<int>("highest");
    QTest::newRow("paintbrush 50") << "PaintBrush" << 0 << 128;
    QTest::newRow("eraser 50") << "Eraser" << 127 << 255;
  }
  void crossingStrokeDoesNotBuildUp() {
    QFETCH(QString, tool);
    QFETCH(int, lowest);
    QFETCH(int, highest);
    if (tool == "Eraser") {
      m_layer->getImage().fill(Qt::blue);
      m_viewer->refreshBackup();
    }
    TTool *t = this->tool(qPrintable(tool));
    setValue(t, 0, 20);
    setValue(t, 1, 50);
    // A loop passing through (100, 100) three times.
    drag(t, m_viewer.get(),
         sampled({{60, 100}, {140, 100}, {100, 60}, {100, 140}, {60, 100}, {140, 100}}));
    const QImage px = canvasPixels(m_layer);
    int minAlpha = 255, maxAlpha = 0;
    for (int y = 40; y < 160; ++y)
      for (int x = 40; x < 160; ++x) {
        minAlpha = std::min(minAlpha, qAlpha(px.pixel(x, y)));
        maxAlpha = std::max(maxAlpha, qAlpha(px.pixel(x, y)));
      }
    QVERIFY2(minAlpha >= lowest && maxAlpha <= highest,
             qPrintable(QString("%1..%2").arg(minAlpha).arg(maxAlpha)));
    QCOMPARE(stack()->count(), 1);
  }

  // Erasing a layer at full opacity clears the dab's centre.
  void eraserClearsALayer() {
    m_layer->getImage().fill(Qt::blue);
    m_viewer->refreshBackup();
    TTool *t = tool("Eraser");
    setValue(t, 0, 20);
    drag(t, m_viewer.get(), sampled({{50, 50}, {100, 50}}));
    QCOMPARE(alphaAt(m_layer, 75, 50), 0);
    QCOMPARE(alphaAt(m_layer, 75, 70), 255);
  }

  // One airbrush dab is at most 20% opaque; a slow stroke builds up towards full colour.
  void airbrushDabAndBuildUp() {
    TTool *t = tool("AirBrush");
    setValue(t, 0, 30);
    drag(t, m_viewer.get(), {{50, 50}});
    QVERIFY(alphaAt(m_layer, 50, 50) <= 52);
    QVERIFY(alphaAt(m_layer, 50, 50) >= 45);
    stack()->undo();
    QCOMPARE(alphaAt(m_layer, 50, 50), 0);
    // Short steps: many dabs overlap on every point.
    Polyline slow;
    for (int x = 50; x <= 90; x += 2)
      slow.append(QPointF(x, 100));
    drag(t, m_viewer.get(), slow);
    QVERIFY(alphaAt(m_layer, 70, 100) > 200);
  }

  // The airbrush record finds its layer by its place in the stack.
  void airbrushUndoActsOnTheIndex() {
    auto *other = new Layer(false);
    m_sketch->addLayer(other);
    TTool *t = tool("AirBrush");
    drag(t, m_viewer.get(), sampled({{50, 50}, {90, 50}}));
    const QImage painted = canvasPixels(m_layer);
    m_sketch->moveLayer(1, 2);
    stack()->undo();
    QCOMPARE(canvasPixels(m_layer), painted);
    QCOMPARE(alphaAt(other, 70, 50), 0);
  }

  // A click without movement is one record: a full dab with the mouse (pressure 255 at the
  // release), and with the pencil a square dot as wide as the pen, on the layer or through the
  // work pixmap. Undo and redo give back the exact pixels.
  void clicks_data() {
    QTest::addColumn<QString>("tool");
    QTest::addColumn<double>("size");
    QTest::addColumn<double>("second");
    QTest::addColumn<QString>("record");
    QTest::addColumn<int>("alpha"); // at the click
    QTest::addColumn<QRect>("box"); // of the painted pixels; null where not checked
    QTest::newRow("paintbrush") << "PaintBrush" << 10.0 << 100.0 << "Paintbrush" << 255 << QRect();
    QTest::newRow("pencil 4 at hardness 20")
        << "Pencil" << 4.0 << 20.0 << "Pencil" << 255 << QRect(58, 58, 4, 4);
    QTest::newRow("pencil 2 at hardness 10")
        << "Pencil" << 2.0 << 10.0 << "Pencil" << 128 << QRect(59, 59, 2, 2);
  }
  void clicks() {
    QFETCH(QString, tool);
    QFETCH(double, size);
    QFETCH(double, second);
    QFETCH(QString, record);
    QFETCH(int, alpha);
    QFETCH(QRect, box);
    TTool *t = this->tool(qPrintable(tool));
    setValue(t, 0, size);
    setValue(t, 1, second);
    const QImage before = canvasPixels(m_layer);
    drag(t, m_viewer.get(), {{60, 60}});
    const QImage after = canvasPixels(m_layer);
    QVERIFY(qAbs(qAlpha(after.pixel(60, 60)) - alpha) <= 1);
    if (!box.isNull()) {
      QRect painted;
      for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
          if (qAlpha(after.pixel(x, y))) painted |= QRect(x, y, 1, 1);
      QCOMPARE(painted, box);
    }
    QCOMPARE(stack()->count(), 1);
    QCOMPARE(stack()->text(0), record);
    stack()->undo();
    QCOMPARE(canvasPixels(m_layer), before);
    stack()->redo();
    QCOMPARE(canvasPixels(m_layer), after);
  }

  // With the pen, the stroke's width follows the pressure; with the preference off every stamp
  // has full size.
  void pressure() {
    TTool *t = tool("PaintBrush");
    setValue(t, 0, 40);
    drag(t, m_viewer.get(), sampled({{50, 100}, {150, 100}}), 64);
    QCOMPARE(alphaAt(m_layer, 100, 100), 255);
    QCOMPARE(alphaAt(m_layer, 100, 112), 0); // a quarter of the width
    app()->setPenPressure(false);
    drag(t, m_viewer.get(), sampled({{50, 200}, {150, 200}}), 64);
    app()->setPenPressure(true);
    QCOMPARE(alphaAt(m_layer, 100, 215), 255);
  }

  // Hidden or locked layers take no stroke and no record; a layer hidden while the button is
  // held gets its pixels back at the release.
  void refusedLayers_data() {
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<bool>("midStroke");
    QTest::newRow("hidden") << true << false << false;
    QTest::newRow("locked") << false << true << false;
    QTest::newRow("hidden mid-stroke") << true << false << true;
    QTest::newRow("locked mid-stroke") << false << true << true;
  }
  void refusedLayers() {
    QFETCH(bool, hidden);
    QFETCH(bool, locked);
    QFETCH(bool, midStroke);
    const QImage before = canvasPixels(m_layer);
    for (const char *name : {"PaintBrush", "Pencil", "Eraser", "AirBrush"}) {
      TTool *t = tool(name);
      setValue(t, 1, name == QString("Pencil") ? 20 : 100);
      t->setViewer(m_viewer.get());
      TMouseEvent e;
      if (!midStroke) m_layer->setHidden(hidden), m_layer->setLocked(locked);
      t->leftButtonDown(TPointD(50, 50), e);
      for (int x = 53; x < 120; x += 3)
        t->leftButtonDrag(TPointD(x, 50), e);
      m_layer->setHidden(hidden);
      m_layer->setLocked(locked);
      t->leftButtonDrag(TPointD(130, 50), e);
      t->leftButtonUp(TPointD(130, 50), e);
      QCOMPARE(canvasPixels(m_layer), before);
      QCOMPARE(stack()->count(), 0);
      QVERIFY(!m_viewer->m_drawing);
      m_layer->setHidden(false);
      m_layer->setLocked(false);
    }
  }

  // The brushes paint in the colour the selected swatch shows, also after undo and redo of
  // "Set Color".
  void setColorUndoReachesTheBrush() {
    TTool *t = tool("PaintBrush");
    auto brushCentre = [&] {
      const QPixmap *b = static_cast<PaintBrushTool *>(t)->getBrush();
      return b->toImage().pixelColor(b->width() / 2, b->height() / 2);
    };
    m_window->setColor(Qt::red);
    QCOMPARE(stack()->count(), 1);
    QCOMPARE(brushCentre(), QColor(Qt::red));
    stack()->undo();
    QCOMPARE(app()->getCurrentColor(), QColor(Qt::black));
    QCOMPARE(brushCentre(), QColor(Qt::black));
    stack()->redo();
    QCOMPARE(brushCentre(), QColor(Qt::red));
    // Undone after another swatch was selected, the step changes its swatch only.
    m_window->getColorChooser()->setSelectedColorIndex(2);
    stack()->undo();
    QCOMPARE(m_window->getColorChooser()->getColor(0), QColor(Qt::black));
    QCOMPARE(app()->getCurrentColor(), QColor(68, 64, 240));
    QCOMPARE(brushCentre(), QColor(68, 64, 240));
  }

  // A chooser of the exposure-sheet window hands its colours to the exposure-sheet colour, never
  // to the storyboard's drawing colour.
  void xsheetChooser() {
    ColorChooser chooser;
    chooser.setXSheet(true);
    chooser.setSelectedColorIndex(1);
    QCOMPARE(app()->getCurrentColor(), QColor(Qt::black));
    QCOMPARE(stack()->count(), 0);
    m_window->getColorChooser()->setSelectedColorIndex(2);
    QCOMPARE(app()->getCurrentColor(), QColor(68, 64, 240));
  }

  // The picker samples the layers and the objects as shown over white, applies each colour as
  // the pointer reaches it and records the gesture as one "Picker" step.
  void picker() {
    m_layer->enlargePixmap();
    QImage img = m_layer->getImage();
    {
      QPainter p(&img);
      p.fillRect(10, 10, 20, 20, Qt::red);
      p.fillRect(40, 10, 20, 20, QColor(0, 0, 255, 128));
    }
    auto *arrow = new Arrow(QPointF(100, 300), QPointF(300, 300));
    m_sketch->addArrow(arrow);
    auto *picker = static_cast<PickerTool *>(tool("Pick"));
    picker->setViewer(m_viewer.get());
    TMouseEvent e;
    picker->leftButtonDown(TPointD(20.7, 20.2), e);
    QCOMPARE(app()->getCurrentColor(), QColor(Qt::red));
    QCOMPARE(stack()->count(), 1); // "Set Color" for the selected swatch
    picker->leftButtonDrag(TPointD(50, 20), e);
    QCOMPARE(app()->getCurrentColor(), QColor(127, 127, 255));
    picker->leftButtonDrag(TPointD(200, 200), e);
    QCOMPARE(app()->getCurrentColor(), QColor(Qt::white));
    picker->leftButtonUp(TPointD(200, 300), e);
    const QColor arrowColor = app()->getCurrentColor();
    QVERIFY(arrowColor != QColor(Qt::white));
    QCOMPARE(stack()->text(stack()->count() - 1), QString("Picker"));
    const int steps = stack()->count();
    stack()->undo();
    QCOMPARE(app()->getCurrentColor(), QColor(Qt::black));
    QCOMPARE(m_window->getColorChooser()->getColor(0), QColor(Qt::black));
    QCOMPARE(stack()->count(), steps);
    stack()->redo();
    QCOMPARE(app()->getCurrentColor(), arrowColor);

    // A click on a pixel of the current colour records nothing; a click outside the picture
    // neither, nor does it bring back the colour of the gesture before.
    const int now = stack()->count();
    drag(picker, m_viewer.get(), {{200, 300}});
    drag(picker, m_viewer.get(), {{-5, 3000}});
    QCOMPARE(stack()->count(), now);
    QCOMPARE(app()->getCurrentColor(), arrowColor);
  }

  // The cursor is the brush outline at its size on screen, at least 1 window pixel (the pencil
  // 3) across, drawn in the screen's pixels and at most 2000 of them, its hot spot at its centre.
  void outlineCursor_data() {
    QTest::addColumn<QString>("tool");
    QTest::addColumn<double>("size");
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<int>("pixels");
    QTest::newRow("paintbrush, 0.4 on screen") << "PaintBrush" << 4.0 << 0.1 << 1.0 << 1;
    QTest::newRow("pencil, 8 on screen") << "Pencil" << 4.0 << 2.0 << 1.0 << 8;
    QTest::newRow("paintbrush at 200 %") << "PaintBrush" << 30.0 << 1.0 << 2.0 << 60;
    QTest::newRow("eraser at 150 %") << "Eraser" << 30.0 << 1.0 << 1.5 << 45;
    QTest::newRow("airbrush zoomed at 150 %") << "AirBrush" << 25.0 << 1.5 << 1.5 << 56;
    QTest::newRow("paintbrush at 50 %") << "PaintBrush" << 30.0 << 1.0 << 0.5 << 15;
    QTest::newRow("paintbrush, 1500 on screen") << "PaintBrush" << 100.0 << 15.0 << 1.0 << 1500;
    QTest::newRow("paintbrush, 3000 on screen") << "PaintBrush" << 100.0 << 30.0 << 1.0 << 2000;
    QTest::newRow("eraser, 1500 on screen at 200 %") << "Eraser" << 100.0 << 15.0 << 2.0 << 2000;
  }
  void outlineCursor() {
    QFETCH(QString, tool);
    QFETCH(double, size);
    QFETCH(double, scale);
    QFETCH(double, ratio);
    QFETCH(int, pixels);
    TTool *t = this->tool(qPrintable(tool));
    t->setViewer(m_viewer.get());
    setValue(t, 0, size);
    m_viewer->setMatrix(QTransform::fromScale(scale, scale));
    m_viewer->ratio = ratio;
    const auto restore = qScopeGuard([this] {
      m_viewer->setMatrix(QTransform());
      m_viewer->ratio = 1;
    });
    t->updateCursor();
    const QPixmap picture = m_viewer->cursor.pixmap();
    QCOMPARE(picture.size(), QSize(pixels, pixels));
    QCOMPARE(picture.devicePixelRatio(), ratio);
    // Offscreen, as on every platform but X11, the hot spot is in window pixels.
    QCOMPARE(m_viewer->cursor.hotSpot(),
             QPoint(qRound(pixels / 2 / ratio), qRound(pixels / 2 / ratio)));
  }

  // Only a tablet gives pressure: a mouse event, its release included, has full pressure.
  void eventPressure_data() {
    QTest::addColumn<bool>("tablet");
    QTest::addColumn<double>("pressure");
    QTest::addColumn<int>("expected");
    QTest::newRow("mouse") << false << 0.0 << 255;
    QTest::newRow("mouse after a pen left a pressure") << false << 0.4 << 255;
    QTest::newRow("pen at half pressure") << true << 0.5 << 127;
    QTest::newRow("pen lifted") << true << 0.0 << 0;
  }
  void eventPressure() {
    QFETCH(bool, tablet);
    QFETCH(double, pressure);
    QFETCH(int, expected);
    QMouseEvent qe(QEvent::MouseButtonRelease, QPointF(0, 0), QPointF(0, 0), Qt::LeftButton,
                   Qt::NoButton, Qt::ShiftModifier);
    TMouseEvent e;
    initCelvioEvent(e, &qe, 400, tablet, pressure);
    QCOMPARE(e.pressure, expected);
    QCOMPARE(e.pos, TPoint(0, 400));
    QVERIFY(e.shift && !e.alt && !e.ctrl);
  }
};

PLOTVANE_TEST_MAIN(TestRasterTools)
#include "test_rastertools.moc"
