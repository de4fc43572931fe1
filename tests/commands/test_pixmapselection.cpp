#include "testmain.h"

#include "pixelselectionfixture.h"
#include "sketchsnapshot.h"

#include "app/clipboard.h"
#include "app/panelhandle.h"
#include "app/selectionhandle.h"
#include "app/xsheetpagehandle.h"
#include "commands/floatingpixelsonlayer.h"
#include "commands/panelcmd.h"
#include "commands/panelselection.h"
#include "commands/pixmapselectionstep.h"
#include "commands/undo.h"
#include "model/scene.h"
#include "model/xsheetpage.h"

#include <QSignalSpy>

namespace {
QPainterPath rectPath(int x, int y, int w, int h) {
  QPainterPath p;
  p.addRect(QRectF(x, y, w, h));
  return p;
}

QPainterPath ellipsePath(int x, int y, int w, int h) {
  QPainterPath p;
  p.addEllipse(QRectF(x, y, w, h));
  return p;
}

const QRgb Transparent = 0;
const QRgb White = 0xffffffff;

// A layer's pixels: a page's drawing is kept whole, a panel's layer cropped.
QImage pixelsOf(const Sketch *sketch, Layer *layer) {
  if (!sketch->isXSheetSketch()) return PixelSelectionFixture::pixels(layer);
  return layer->getImageCopy().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// A selection lying on sketch A while sketch B is the current one, each with a layer of its own.
struct AnotherSketch {
  PixmapSelection *selection;
  Sketch *a, *b;
  Layer *la, *lb;
};

// The selection whole, where it lies included, the pixels of both layers and each sketch's
// current layer.
struct Seen {
  Sketch *sketch;
  Layer *layer;
  QList<QPainterPath> paths;
  QPointF center;
  QTransform transformation;
  QImage floating, a, b;
  int currentA, currentB;

  explicit Seen(const AnotherSketch &on)
      : sketch(on.selection->getCurrentSketch()), layer(on.selection->getCurrentLayer()),
        paths(on.selection->selectedPaths()), center(on.selection->getCenter()),
        transformation(on.selection->getTranformation()),
        floating(on.selection->getFloatingPixmap().toImage().convertToFormat(
            QImage::Format_ARGB32_Premultiplied)),
        a(pixelsOf(on.a, on.la)), b(pixelsOf(on.b, on.lb)), currentA(on.a->getCurrentLayerIndex()),
        currentB(on.b->getCurrentLayerIndex()) {}

  // The same with an empty selection.
  Seen emptied() const {
    Seen out = *this;
    out.sketch = nullptr;
    out.layer = nullptr;
    out.paths.clear();
    out.center = QPointF();
    out.transformation = QTransform();
    out.floating = QImage();
    return out;
  }
  bool isOutline() const { return !paths.isEmpty() && floating.isNull(); }
};

void compareSeen(const Seen &got, const Seen &want) {
  QCOMPARE(got.sketch, want.sketch);
  QCOMPARE(got.layer, want.layer);
  QVERIFY(got.paths == want.paths);
  QCOMPARE(got.center, want.center);
  QCOMPARE(got.transformation, want.transformation);
  QCOMPARE(got.floating, want.floating);
  QVERIFY(got.a == want.a);
  QVERIFY(got.b == want.b);
  QCOMPARE(got.currentA, want.currentA);
  QCOMPARE(got.currentB, want.currentB);
}
} // namespace

// The pixel selection's operations and records on a checker pattern: delete, copy, paste, float
// and confirm, with undo and redo giving back exact pixels.
class TestPixmapSelection : public QObject {
  Q_OBJECT

  PixelSelectionFixture f;
  // A scene taken out of the storyboard, kept until the next test.
  TSmartPointerT<Larkmere::Scene> m_gone;

  PixmapSelection *sel() { return f.selection; }
  QUndoStack *stack() { return f.stack(); }
  // The Selection tool of the main window (M) or of the exposure sheet (S).
  SelectionTool *toolOf(QChar window) {
    if (window == 'M') return f.tool;
    return dynamic_cast<SelectionTool *>(
        TApp::instance()->getToolHandle()->getTool(QStringLiteral("XSheetSelection")));
  }

private Q_SLOTS:
  void initTestCase() { QVERIFY(f.open()); }
  void cleanupTestCase() { f.close(); }
  void init() {
    m_gone.reset();
    f.reset();
  }

  // Delete clears the paths' pixels (white on the background layer, transparent elsewhere) and
  // nothing else, announced as one change however many areas it cleared; undo brings every
  // pixel back, redo clears them again.
  void deleteAndUndo_data() {
    QTest::addColumn<bool>("background");
    QTest::addColumn<QList<QPainterPath>>("paths");
    QTest::addColumn<QPoint>("inside");
    QTest::addColumn<QPoint>("outside");
    const QList<QPainterPath> rect{rectPath(50, 40, 20, 10)};
    const QList<QPainterPath> two{rectPath(50, 40, 20, 10), rectPath(100, 60, 10, 20)};
    QTest::newRow("rectangle on a layer") << false << rect << QPoint(69, 49) << QPoint(70, 49);
    QTest::newRow("rectangle on the background")
        << true << rect << QPoint(50, 40) << QPoint(49, 40);
    QTest::newRow("two areas") << false << two << QPoint(109, 79) << QPoint(110, 79);
    QTest::newRow("ellipse") << false << QList<QPainterPath>{ellipsePath(60, 40, 30, 30)}
                             << QPoint(75, 55) << QPoint(61, 41);
  }
  void deleteAndUndo() {
    QFETCH(bool, background);
    QFETCH(QList<QPainterPath>, paths);
    QFETCH(QPoint, inside);
    QFETCH(QPoint, outside);
    Layer *layer = f.layer[0];
    if (background) {
      f.sketch[0]->setCurrentLayerIndex(0);
      layer = f.sketch[0]->getLayer(0);
      PixelSelectionFixture::paint(layer, PixelSelectionFixture::checker(), QPoint(40, 30));
    }
    const QImage before = PixelSelectionFixture::pixels(layer);
    for (const QPainterPath &p : paths)
      sel()->selectPath(p);
    const int records = stack()->count();
    QSignalSpy announced(f.sketch[0], &Sketch::sketchModified);
    sel()->doDelete();
    QCOMPARE(announced.count(), 1);
    QVERIFY(sel()->isEmpty());
    QCOMPARE(stack()->count(), records + 1);
    QCOMPARE(stack()->text(records), QStringLiteral("Delete Selection"));
    const QImage after = PixelSelectionFixture::pixels(layer);
    QCOMPARE(after.pixel(inside), background ? White : Transparent);
    QCOMPARE(after.pixel(outside), before.pixel(outside));
    for (const QPainterPath &p : paths)
      QCOMPARE(after.pixel(p.boundingRect().center().toPoint()), background ? White : Transparent);
    QCOMPARE(layer->getStatus(), Layer::Modified);
    stack()->undo();
    QCOMPARE(PixelSelectionFixture::pixels(layer), before);
    stack()->redo();
    QCOMPARE(PixelSelectionFixture::pixels(layer), after);
  }

  // Two overlapping areas copy as one image of their common bounds: the layer's pixels inside
  // either, transparent elsewhere; copying leaves the layer and the undo stack alone.
  void copyOverlappingPaths() {
    const QImage layer = PixelSelectionFixture::pixels(f.layer[0]);
    const QPainterPath a = rectPath(45, 35, 30, 20), b = ellipsePath(60, 45, 40, 30);
    sel()->selectPath(a);
    sel()->selectPath(b);
    const int records = stack()->count();
    sel()->doCopy();
    QCOMPARE(stack()->count(), records);
    QCOMPARE(PixelSelectionFixture::pixels(f.layer[0]), layer);
    const auto *data = dynamic_cast<PixmapData *>(Clipboard::instance()->getData());
    QVERIFY(data);
    const QImage image =
        data->getPixmap().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QRect bounds(45, 35, 55, 40);
    QCOMPARE(sel()->boundingRect(), bounds);
    QCOMPARE(image.size(), bounds.size());
    for (int y = bounds.top(); y <= bounds.bottom(); ++y)
      for (int x = bounds.left(); x <= bounds.right(); ++x) {
        const QPointF c(x + 0.5, y + 0.5);
        const QRgb got = image.pixel(x - bounds.left(), y - bounds.top());
        if (a.contains(c) || b.contains(c))
          QCOMPARE(got, layer.pixel(x, y));
        else if (!b.intersects(QRectF(x, y, 1, 1)))
          QCOMPARE(got, Transparent);
      }
    QCOMPARE(data->getPaths().size(), 2);
  }

  // Two areas that overlap over half-transparent pixels: each pixel is taken once, so the
  // floating or copied image holds the layer's pixels as they are, and Undo of a delete or a
  // lift gives them back exactly, none more opaque where the areas overlap.
  void overlappingAreasOverHalfTransparentPixels_data() {
    QTest::addColumn<QString>("step");
    for (const char *step : {"delete", "lift", "copy"})
      QTest::newRow(step) << QString(step);
  }
  void overlappingAreasOverHalfTransparentPixels() {
    QFETCH(QString, step);
    Layer *layer = f.layer[1];
    TApp::instance()->getPanelHandle()->setPanel(f.sb->getPanel(1));
    QImage half(40, 30, QImage::Format_ARGB32);
    half.fill(qRgba(200, 40, 40, 100));
    PixelSelectionFixture::paint(layer, half, QPoint(20, 20));
    const QImage before = PixelSelectionFixture::pixels(layer);
    sel()->selectPath(rectPath(20, 20, 20, 20));
    sel()->selectPath(rectPath(30, 30, 20, 20));
    const QRect bounds(20, 20, 30, 30);
    QImage taken;
    if (step == "copy") {
      sel()->doCopy();
      taken = dynamic_cast<PixmapData *>(Clipboard::instance()->getData())->getPixmap().toImage();
    } else if (step == "lift") {
      sel()->makeFloating();
      taken = sel()->getFloatingPixmap().toImage();
    } else {
      sel()->doDelete();
    }
    if (!taken.isNull()) {
      const QImage want = before.copy(bounds);
      for (const QPoint &p : {QPoint(5, 5), QPoint(15, 15), QPoint(25, 25)})
        QCOMPARE(taken.convertToFormat(QImage::Format_ARGB32_Premultiplied).pixel(p),
                 want.pixel(p));
    }
    if (step == "copy") return;
    stack()->undo();
    QCOMPARE(PixelSelectionFixture::pixels(layer), before);
  }

  // A floating image that is deleted vanishes without touching the layer; undo floats it again
  // under its transformation.
  void deleteFloating() {
    sel()->selectPath(rectPath(50, 40, 20, 10));
    sel()->makeFloating();
    sel()->transform(QTransform::fromTranslate(7, 2));
    const QImage lifted = PixelSelectionFixture::pixels(f.layer[0]);
    const QImage floating = sel()->getFloatingPixmap().toImage();
    sel()->doDelete();
    QVERIFY(sel()->isEmpty());
    QCOMPARE(PixelSelectionFixture::pixels(f.layer[0]), lifted);
    stack()->undo();
    QVERIFY(sel()->isFloating());
    QCOMPARE(sel()->getFloatingPixmap().toImage(), floating);
    QCOMPARE(sel()->getTranformation(), QTransform::fromTranslate(7, 2));
    QCOMPARE(PixelSelectionFixture::pixels(f.layer[0]), lifted);
  }

  // Floating lifts exactly the selected pixels; undo puts them back.
  void floatAndUndo() {
    const QImage before = PixelSelectionFixture::pixels(f.layer[0]);
    sel()->selectPath(rectPath(50, 40, 20, 10));
    sel()->makeFloating();
    QCOMPARE(stack()->text(stack()->count() - 1), QStringLiteral("Selection"));
    QCOMPARE(
        sel()->getFloatingPixmap().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
        before.copy(50, 40, 20, 10));
    QCOMPARE(PixelSelectionFixture::pixels(f.layer[0]).pixel(60, 45), Transparent);
    stack()->undo();
    QVERIFY(!sel()->isFloating());
    QCOMPARE(PixelSelectionFixture::pixels(f.layer[0]), before);
    stack()->redo();
    QVERIFY(sel()->isFloating());
    QCOMPARE(PixelSelectionFixture::pixels(f.layer[0]).pixel(60, 45), Transparent);
  }

  // Dropping an image while another floats pastes the first one down in the same undo step;
  // undo and redo go back and forth between exact states, never pasting an image twice.
  void floatDropUndoRedo() {
    const QImage before = PixelSelectionFixture::pixels(f.layer[0]);
    sel()->selectPath(rectPath(50, 40, 20, 10));
    sel()->makeFloating();
    sel()->transform(QTransform::fromTranslate(30, 20));
    const QImage floatingA = PixelSelectionFixture::pixels(f.layer[0]);
    const int records = stack()->count();
    QImage b(12, 8, QImage::Format_ARGB32_Premultiplied);
    b.fill(qRgba(0, 0, 0, 128));
    f.tool->setFloatingSelection(f.sketch[0], QPixmap::fromImage(b), QPoint(5, 6));
    QCOMPARE(stack()->count(), records + 1);
    const QImage dropped = PixelSelectionFixture::pixels(f.layer[0]);
    // A went down where it floated, half-transparent black is not on the layer yet.
    QCOMPARE(dropped.pixel(80, 60), before.pixel(50, 40));
    QCOMPARE(dropped.pixel(99, 69), before.pixel(69, 49));
    QCOMPARE(dropped.pixel(6, 7), Transparent);
    QVERIFY(sel()->isFloating());
    QCOMPARE(sel()->getFloatingPixmap().size(), QSize(12, 8));
    for (int i = 0; i < 3; ++i) {
      stack()->undo();
      QVERIFY(sel()->isFloating());
      QCOMPARE(sel()->getTranformation(), QTransform::fromTranslate(30, 20));
      QCOMPARE(PixelSelectionFixture::pixels(f.layer[0]), floatingA);
      stack()->redo();
      QCOMPARE(stack()->count(), records + 1);
      QCOMPARE(PixelSelectionFixture::pixels(f.layer[0]), dropped);
      QCOMPARE(sel()->getFloatingPixmap().size(), QSize(12, 8));
    }
  }

  // For a save, an export or a print, floating pixels also lie on their layer where they float,
  // and go on floating; nothing is recorded. Afterwards the layer is as it was, to its cropped
  // raster, box, placements and state; only a layer a writer marked written meanwhile stays due
  // for the next save, as it still lacks them. Put down meanwhile, they come off the layer first
  // and go down once, as one step that Undo takes back.
  void floatingPixelsOnLayerForAWrite_data() {
    QTest::addColumn<QString>("meanwhile");
    for (const char *meanwhile : {"nothing", "written", "put down"})
      QTest::newRow(meanwhile) << QString(meanwhile);
  }
  void floatingPixelsOnLayerForAWrite() {
    QFETCH(QString, meanwhile);
    Layer *layer = f.layer[0];
    const QImage before = PixelSelectionFixture::pixels(layer);
    sel()->selectPath(rectPath(50, 40, 20, 10));
    sel()->makeFloating();
    sel()->transform(QTransform::fromTranslate(30, 20));
    layer->setStatus(Layer::Loaded);
    const QImage lifted = PixelSelectionFixture::pixels(layer);
    const QImage raw = layer->getImageCopy();
    const QRect box = layer->getBBox();
    QVERIFY(!layer->isEnlarged());
    const QPointF pivot = layer->getPlacement(Layer::EndMatrix).center;
    const int records = stack()->count();
    {
      const FloatingPixelsOnLayer shown(sel());
      QVERIFY(shown.isShown());
      QVERIFY(sel()->isFloating());
      const QImage lying = PixelSelectionFixture::pixels(layer);
      QCOMPARE(lying.pixel(80, 60), before.pixel(50, 40));
      QCOMPARE(lying.pixel(99, 69), before.pixel(69, 49));
      QCOMPARE(lying.pixel(60, 45), Transparent);
      QCOMPARE(layer->getStatus(), Layer::Modified);
      if (meanwhile == "written") layer->setStatus(Layer::Loaded);
      if (meanwhile == "put down") {
        sel()->pasteFloatingSelection();
        QVERIFY(!shown.isShown());
        QCOMPARE(PixelSelectionFixture::pixels(layer), lying);
      }
    }
    QCOMPARE(stack()->count(), records + (meanwhile == "put down" ? 1 : 0));
    if (meanwhile == "put down") {
      stack()->undo();
      QCOMPARE(PixelSelectionFixture::pixels(layer), lifted);
      QVERIFY(sel()->isFloating());
      return;
    }
    QVERIFY(sel()->isFloating());
    QCOMPARE(sel()->getTranformation(), QTransform::fromTranslate(30, 20));
    QVERIFY(!layer->isEnlarged());
    QCOMPARE(layer->getBBox(), box);
    QCOMPARE(layer->getImageCopy(), raw);
    QCOMPARE(layer->getPlacement(Layer::EndMatrix).center, pivot);
    QCOMPARE(layer->getStatus(), meanwhile == "written" ? Layer::Modified : Layer::Loaded);
  }

  // Switching panels while an image floats pastes it onto the layer it came from, not onto the
  // new panel; undo of that confirm goes back to the first panel with the image floating.
  void panelSwitchConfirmsIntoOwnPanel() {
    const QImage before = PixelSelectionFixture::pixels(f.layer[0]);
    const QImage other = PixelSelectionFixture::pixels(f.layer[1]);
    sel()->selectPath(rectPath(50, 40, 20, 10));
    sel()->makeFloating();
    sel()->transform(QTransform::fromTranslate(5, 3));
    TApp::instance()->getPanelHandle()->setPanel(f.sb->getPanel(1));
    QVERIFY(sel()->isEmpty());
    QCOMPARE(stack()->text(stack()->count() - 1), QStringLiteral("Confirm Transform"));
    QCOMPARE(PixelSelectionFixture::pixels(f.layer[1]), other);
    const QImage confirmed = PixelSelectionFixture::pixels(f.layer[0]);
    QCOMPARE(confirmed.pixel(55, 43), before.pixel(50, 40));
    QCOMPARE(confirmed.pixel(74, 52), before.pixel(69, 49));
    stack()->undo();
    QCOMPARE(TApp::instance()->getPanelHandle()->getPanel(), f.sb->getPanel(0));
    QVERIFY(sel()->isFloating());
    QCOMPARE(sel()->getCurrentLayer(), f.layer[0]);
    // The covered pixels are back, the lifted place is empty again.
    QCOMPARE(PixelSelectionFixture::pixels(f.layer[0]).pixel(72, 50), before.pixel(72, 50));
    QCOMPARE(PixelSelectionFixture::pixels(f.layer[0]).pixel(55, 43), Transparent);
    stack()->redo();
    QCOMPARE(PixelSelectionFixture::pixels(f.layer[0]), confirmed);
    QCOMPARE(PixelSelectionFixture::pixels(f.layer[1]), other);
  }

  // A hidden or locked layer is not edited: lifting, deleting and pasting change no pixel and
  // record nothing.
  void hiddenOrLockedLayer_data() {
    QTest::addColumn<bool>("hidden");
    QTest::newRow("hidden") << true;
    QTest::newRow("locked") << false;
  }
  void hiddenOrLockedLayer() {
    QFETCH(bool, hidden);
    const QImage before = PixelSelectionFixture::pixels(f.layer[0]);
    sel()->selectPath(rectPath(50, 40, 20, 10));
    sel()->doCopy();
    hidden ? f.layer[0]->setHidden(true) : f.layer[0]->setLocked(true);
    const int records = stack()->count();
    sel()->makeFloating();
    QVERIFY(!sel()->isFloating());
    sel()->doDelete();
    sel()->doCut();
    sel()->selectNone(false);
    sel()->doPaste();
    QVERIFY(!sel()->isFloating());
    QCOMPARE(stack()->count(), records);
    QCOMPARE(PixelSelectionFixture::pixels(f.layer[0]), before);
  }

  // Copied pixels paste floating at their old place over the current layer of another panel,
  // of this storyboard or of one opened afterwards, and go down there when confirmed.
  void pasteInAnotherPanel_data() {
    QTest::addColumn<bool>("newStoryBoard");
    QTest::newRow("same storyboard") << false;
    QTest::newRow("storyboard opened afterwards") << true;
  }
  void pasteInAnotherPanel() {
    QFETCH(bool, newStoryBoard);
    const QImage source = PixelSelectionFixture::pixels(f.layer[0]);
    sel()->selectPath(rectPath(50, 40, 20, 10));
    sel()->doCopy();
    sel()->selectNone(false);
    if (newStoryBoard) f.reset(); // the checker is painted again, so clear the target
    Layer *target = f.layer[1];
    TApp::instance()->getPanelHandle()->setPanel(f.sb->getPanel(1));
    const QImage blank = PixelSelectionFixture::pixels(target);
    sel()->doPaste();
    QVERIFY(sel()->isFloating());
    QCOMPARE(sel()->getCurrentSketch(), f.sketch[1]);
    QCOMPARE(stack()->text(stack()->count() - 1), QStringLiteral("Paste Selection"));
    QCOMPARE(PixelSelectionFixture::pixels(target), blank);
    f.tool->confirmSelection();
    const QImage pasted = PixelSelectionFixture::pixels(target);
    QCOMPARE(pasted.copy(50, 40, 20, 10), source.copy(50, 40, 20, 10));
    QCOMPARE(pasted.pixel(49, 40), Transparent);
    stack()->undo(); // the confirm
    stack()->undo(); // the paste
    QVERIFY(sel()->isEmpty());
    QCOMPARE(PixelSelectionFixture::pixels(target), blank);
  }

  // Each step taken while the selection lies on another panel (main window, M) or page (exposure
  // sheet, S) than the current one B: an outline or pixels floating on A, as a step brought back
  // while the main window was not active leaves them, or the sheet's page turned by the main
  // window. Undo brings back the selection exactly as the step found it (its sketch, layer,
  // paths, transformation and floating pixels) and the pixels of both layers; Redo exactly as
  // the step left it; twice over, whichever of the two is current by then. A sketch the
  // selection leaves is drawn anew.
  //
  // Before each Undo and Redo, "layer" makes the background current on both panels: an outline
  // comes back over the layer it lay over, which is current again, and floating pixels change no
  // current layer. Before the first, "gone" takes A's page out of the storyboard with its scene,
  // as the main window's Delete Scene does while the sheet keeps its history: the selection and
  // the pixels come back there just the same.
  void stepOnAnotherSketch_data() {
    QTest::addColumn<QChar>("window");
    QTest::addColumn<bool>("floating");
    QTest::addColumn<bool>("point");
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("then");
    const struct {
      const char *name;
      bool floating, point;
      const char *step;
    } rows[] = {
        {"outline over floating pixels", true, false, "outline"},
        {"outline over an outline", false, false, "outline"},
        {"lift an outline", false, false, "lift"},
        {"lift over floating pixels", true, false, "lift"},
        {"paste over an outline", false, false, "paste"},
        {"drop over an outline", false, false, "drop"},
        {"delete an outline", false, false, "delete"},
        {"cut an outline", false, false, "cut"},
        {"delete an outline of no area", false, true, "delete"},
    };
    for (const char *then : {"", "layer", "gone"})
      for (QChar window : {'M', 'S'}) {
        // A page has one layer; a panel leaves the storyboard only by a step of its own window.
        if ((window == 'S' && QString(then) == "layer") ||
            (window == 'M' && QString(then) == "gone"))
          continue;
        for (const auto &row : rows) {
          // Over floating pixels nothing is done; an outline of no area is one of a kind.
          if (*then && (row.floating || row.point)) continue;
          QTest::addRow("%c: %s%s%s", window.toLatin1(), row.name, *then ? ", then " : "", then)
              << window << row.floating << row.point << QString(row.step) << QString(then);
        }
      }
  }
  void stepOnAnotherSketch() {
    QFETCH(QChar, window);
    QFETCH(bool, floating);
    QFETCH(bool, point);
    QFETCH(QString, step);
    QFETCH(QString, then);
    const AnotherSketch on = selectionOnAnotherSketch(window, floating, point);
    QCOMPARE(on.selection->currentSketch(), on.b);
    const Seen before(on);
    const int records = stack()->count();
    takeStep(window, step, on);
    const Seen after(on);
    // Over floating pixels, a lift would lose them and an outline would move them: neither
    // makes a step, nor changes anything.
    if (floating && (step == "lift" || step == "outline")) {
      QCOMPARE(stack()->count(), records);
      compareSeen(after, before);
      return;
    }
    QCOMPARE(stack()->count(), records + 1);
    QSignalSpy drawnA(on.a, &Sketch::sketchModified), drawnB(on.b, &Sketch::sketchModified);
    const auto move = [&](const Seen &want, bool isUndo) {
      if (then == "layer") {
        on.a->setCurrentLayerIndex(0);
        on.b->setCurrentLayerIndex(0);
      }
      if (then == "gone" && !m_gone) {
        m_gone = f.sb->getScene(1);
        f.sb->removeSceneEntry(1);
        f.sb->update();
      }
      drawnA.clear();
      drawnB.clear();
      const Sketch *left = on.selection->getCurrentSketch();
      isUndo ? Undo::undo(stack()) : Undo::redo(stack());
      compareSeen(Seen(on), expected(want, on, then));
      const Sketch *lies = on.selection->getCurrentSketch();
      if (left && left != lies) QVERIFY((left == on.a ? drawnA : drawnB).count() > 0);
    };
    for (int i = 0; i < 2; ++i) {
      move(before, true);
      if (QTest::currentTestFailed()) return;
      move(after, false);
      if (QTest::currentTestFailed()) return;
    }
  }

  // The sheet's steps on a page; between its Undo and Redo the page leaves the storyboard with its
  // scene, as the main window's Delete Scene takes it (g), and comes back with the main window's
  // Undo (b). Every Undo (u) and Redo (r) gives back the page's pixels and the selection exactly
  // as they were at that point of the sheet's history, floating pixels included, whether the
  // page is in the storyboard or not: none is doubled, lost or left floating twice.
  // Steps: o outline, l lift, m move, c put down, p paste, d drop a picture.
  void sheetStepsAcrossAGonePage_data() {
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("moves");
    const struct {
      const char *name, *steps, *moves;
    } rows[] = {
        {"put down, undone while gone", "olmc", "guuubrrruuu"},
        {"lift undone, redone while gone", "ol", "uugrbrur"},
        {"floating while gone", "olm", "gubrurr"},
        {"chain redone while gone", "olmc", "uuuugrrrrbuuuu"},
        {"paste redone while gone", "p", "ugrbur"},
        {"drop redone while gone", "d", "ugrbur"},
        {"drop put down, undone while gone", "dc", "guubrr"},
    };
    for (const auto &row : rows)
      QTest::newRow(row.name) << QString(row.steps) << QString(row.moves);
  }
  void sheetStepsAcrossAGonePage() {
    QFETCH(QString, steps);
    QFETCH(QString, moves);
    const GonePage on = pageToTakeAway();
    PixmapSelection *s = toolOf('S')->getSelection();
    const int first = stack()->index();
    QList<PageSeen> states{PageSeen(on, s)};
    for (const QChar step : steps) {
      sheetStep(step, on, s);
      QCOMPARE(stack()->index(), first + states.size());
      states << PageSeen(on, s);
    }
    for (const QChar move : moves) {
      if (move == 'g' || move == 'b') {
        movePage(move == 'g');
      } else {
        move == 'u' ? Undo::undo(stack()) : Undo::redo(stack());
      }
      const QString context = QStringLiteral("after %1 of %2").arg(move).arg(moves);
      comparePage(PageSeen(on, s), states[stack()->index() - first], context);
      if (QTest::currentTestFailed()) return;
    }
  }

  // The main window's outline on panel 0 and a step of the window's that turns it to another
  // panel: Add Panel, which drops the outline as part of its step, or the Delete of panel 0 after
  // a click on it (which drops the outline, no edit) and Undo twice, Redo twice: the Redo of the
  // Delete leaves the outline brought back by the Redo before it where it lies. The Undo of the
  // step gives the outline back on panel 0.
  void outlineComesBackWithTheStep_data() {
    QTest::addColumn<bool>("add");
    QTest::newRow("Add Panel") << true;
    QTest::newRow("Delete redone") << false;
  }
  void outlineComesBackWithTheStep() {
    QFETCH(bool, add);
    const QRect pick(50, 40, 20, 10);
    sel()->selectPath(rectPath(pick.x(), pick.y(), pick.width(), pick.height()));
    if (add) {
      PanelCmd::insertPanel({0, 1}, new Larkmere::Panel(nullptr, true));
      QVERIFY(sel()->isEmpty());
    } else {
      PanelSelection *panels = TApp::instance()->getPanelSelection();
      panels->selectNone(false);
      panels->selectPanel(0, true);
      panels->makeCurrent();
      panels->doDelete();
      for (int i = 0; i < 2; ++i)
        Undo::undo(stack());
      for (int i = 0; i < 2; ++i)
        Undo::redo(stack());
      QVERIFY(!f.sb->containsSketch(f.sketch[0]));
    }
    Undo::undo(stack());
    QCOMPARE(sel()->getCurrentSketch(), f.sketch[0]);
    QCOMPARE(sel()->boundingRect(), pick);
    QCOMPARE(TApp::instance()->getPanelHandle()->getPanel(), f.sb->getPanel(0));
  }

  // An outline lying on a panel the main window does not show (as one left on a panel that left
  // the storyboard is once its panel is back): the window's turn to that panel leaves it, a turn
  // away from it drops it.
  void turnToThePanelItLiesOn() {
    PanelHandle *panels = TApp::instance()->getPanelHandle();
    panels->setPanel(f.sb->getPanel(1));
    sel()->restore(f.sketch[0], f.layer[0], {{rectPath(50, 40, 20, 10)}, {}, {}, {}});
    panels->setPanel(f.sb->getPanel(0));
    QCOMPARE(sel()->getCurrentSketch(), f.sketch[0]);
    QCOMPARE(sel()->selectedPaths().size(), 1);
    panels->setPanel(f.sb->getPanel(1));
    QVERIFY(sel()->isEmpty());
  }

  // The sheet's selection brought back by its Undo onto a page that has since left the
  // storyboard, where nothing shows it. Before the sheet acts, it is put away as a turn of page
  // puts it away, but as a step of the sheet: an outline is dropped, floating pixels go down on
  // their own page ("Confirm Transform"). Then Paste, Delete, Cut, Copy, an outline and a lift act
  // on the page shown, and the pixels put down come back with their page. Undo gives the
  // selection back as it was.
  void actsOnThePageShown_data() {
    QTest::addColumn<bool>("floating");
    QTest::addColumn<QString>("command");
    for (bool floating : {false, true})
      for (const char *command : {"paste", "delete", "cut", "copy", "outline", "lift"})
        QTest::addRow("%s, %s", floating ? "floating" : "outline", command)
            << floating << QString(command);
  }
  void actsOnThePageShown() {
    QFETCH(bool, floating);
    QFETCH(QString, command);
    const GonePage on = pageToTakeAway();
    PixmapSelection *s = toolOf('S')->getSelection();
    // The last step undone: the pixels float moved, or the outline is back round them.
    for (const QChar step : QString(floating ? "olmc" : "ol"))
      sheetStep(step, on, s);
    Undo::undo(stack());
    const QImage there = pixelsOf(on.page, on.layer);
    const QImage putDown = PixelSelectionFixture::moved(on.drawing, Picked, Moved, false);
    const QImage shown = pixelsOf(on.shown, on.shown->getCurrentLayer());
    movePage(true);
    QCOMPARE(s->getCurrentSketch(), on.page);
    QCOMPARE(s->isFloating(), floating);
    const int records = stack()->index();
    Clipboard::instance()->setData(
        new PixmapData(halfBlack(), {rectPath(5, 6, 12, 8)}, QTransform(), QPointF(10, 9)),
        "Copy Pixmap", false);
    if (command == "paste")
      s->doPaste();
    else if (command == "delete")
      s->doDelete();
    else if (command == "cut")
      s->doCut();
    else if (command == "copy")
      s->doCopy();
    else if (command == "outline")
      s->selectPath(rectPath(10, 10, 20, 20));
    else
      s->makeFloating();
    const bool makes = command == "paste" || command == "outline";
    QCOMPARE(stack()->index(), records + 1 + (makes ? 1 : 0));
    QCOMPARE(stack()->count(), stack()->index());
    QCOMPARE(stack()->text(records), floating ? QString("Confirm Transform") : QString());
    QCOMPARE(pixelsOf(on.page, on.layer), floating ? putDown : there);
    QCOMPARE(pixelsOf(on.shown, on.shown->getCurrentLayer()), shown);
    QCOMPARE(s->getCurrentSketch(), makes ? on.shown : nullptr);
    QCOMPARE(s->isFloating(), command == "paste");
    // A copy of nothing leaves the clipboard as it was.
    QVERIFY(dynamic_cast<const PixmapData *>(Clipboard::instance()->getData()));
    QCOMPARE(dynamic_cast<const PixmapData *>(Clipboard::instance()->getData())->getPixmap().size(),
             halfBlack().size());
    movePage(false);
    QCOMPARE(pixelsOf(on.page, on.layer), floating ? putDown : there);
    while (stack()->index() > records)
      Undo::undo(stack());
    QCOMPARE(s->getCurrentSketch(), on.page);
    QCOMPARE(s->isFloating(), floating);
    QCOMPARE(s->selectedPaths().size(), 1);
    QCOMPARE(pixelsOf(on.page, on.layer), there);
  }

  // A panel's layer that turns and grows while it moves, its pivot not the middle of its pixels
  // (as an older document stores placements as matrices). Deleting, lifting or putting down
  // pixels crops the layer anew, which moves the pivot. Undo gives back both placements exactly,
  // so every in-between frame is what it was, and a crop after it (a save) moves nothing; Redo
  // gives back those the step left. All of the layer's pixels cut, pasted and put down where they
  // were come back to their box after the blank layer's: the pivot is the middle of the pixels,
  // as any crop to a new box puts it, and the layer has not moved.
  void pixelStepsGiveBackThePivot_data() {
    QTest::addColumn<QString>("step");
    for (const char *step : {"delete", "lift", "put down", "put down where cut"})
      QTest::newRow(step) << QString(step);
  }
  void pixelStepsGiveBackThePivot() {
    QFETCH(QString, step);
    Layer *layer = f.layer[0];
    const auto place = [layer] {
      layer->setPlacement(Placement::fromMatrix(QTransform(1, 0, 0, 1, 5, 5)), Layer::StartMatrix);
      layer->setPlacement(Placement::fromMatrix(QTransform().rotate(30).scale(1.5, 1.5)),
                          Layer::EndMatrix);
    };
    const QRect whole(PixelSelectionFixture::X, PixelSelectionFixture::Y, 96, 64);
    QTransform start, end;
    if (step == "put down where cut") {
      place();
      start = layer->getMatrix(Layer::StartMatrix);
      end = layer->getMatrix(Layer::EndMatrix);
      sel()->selectPath(rectPath(whole.x(), whole.y(), whole.width(), whole.height()));
      sel()->doCut();
      sel()->doPaste();
    } else {
      sel()->selectPath(rectPath(40, 30, 30, 64)); // the left of the checker: its box shrinks
      if (step == "put down") {
        sel()->makeFloating();
        sel()->transform(QTransform::fromTranslate(100, 80));
      }
      place();
    }
    const QString found = placements(layer);
    const QTransform middle = layer->getMatrix(5, 10);
    const QImage before = snapshot::onCanvas(layer);
    if (step == "delete")
      sel()->doDelete();
    else if (step == "lift")
      sel()->makeFloating();
    else
      f.tool->confirmSelection();
    const QString left = placements(layer);
    QVERIFY(left != found);
    if (step == "put down where cut") {
      QCOMPARE(layer->getBBox(), whole);
      QVERIFY(!layer->isEnlarged());
      for (const Layer::MatrixPos pos : {Layer::StartMatrix, Layer::EndMatrix})
        QCOMPARE(layer->getPlacement(pos).center, QPointF(whole.center()));
      QVERIFY(qFuzzyCompare(layer->getMatrix(Layer::StartMatrix), start));
      QVERIFY(qFuzzyCompare(layer->getMatrix(Layer::EndMatrix), end));
    }
    for (int i = 0; i < 2; ++i) {
      stack()->undo();
      QCOMPARE(placements(layer), found);
      QCOMPARE(layer->getMatrix(5, 10), middle);
      QCOMPARE(snapshot::onCanvas(layer), before);
      layer->updatePixmapBBox();
      QCOMPARE(placements(layer), found);
      stack()->redo();
      QCOMPARE(placements(layer), left);
    }
  }

private:
  // What a step gives back, after what "then" did: only an outline brings back its layer as the
  // current one.
  static Seen expected(const Seen &want, const AnotherSketch &on, const QString &then) {
    if (then != "layer") return want;
    Seen out = want;
    out.currentA = want.isOutline() && want.sketch == on.a ? want.currentA : 0;
    out.currentB = want.isOutline() && want.sketch == on.b ? want.currentB : 0;
    return out;
  }

  // Where the sheet's steps pick and move the drawing.
  static constexpr QRect Picked = QRect(50, 40, 20, 10);
  static constexpr QPoint Moved = QPoint(6, 4);

  // A page with the checker on a scene of its own, which the main window can take away, current
  // in the sheet; the first scene's page to turn to then.
  struct GonePage {
    Sketch *page, *shown;
    Layer *layer;
    QImage drawing;
  };
  GonePage pageToTakeAway() {
    fixture::addScene(f.sb, {24});
    f.sb->updateXSheetPages(100);
    XSheetPage *page = f.sb->getScene(1)->getXSheetPage(0);
    XSheetPage *shown = f.sb->getScene(0)->getXSheetPage(0);
    for (XSheetPage *p : {page, shown})
      p->createXSheetLayer();
    Layer *layer = page->getSketch()->getCurrentLayer();
    PixelSelectionFixture::paint(layer, PixelSelectionFixture::checker(),
                                 QPoint(PixelSelectionFixture::X, PixelSelectionFixture::Y));
    TApp::instance()->getXSheetPageHandle()->setPage(page);
    Clipboard::instance()->setData(
        new PixmapData(halfBlack(), {rectPath(5, 6, 12, 8)}, QTransform(), QPointF(10, 9)),
        "Copy Pixmap", false);
    return {page->getSketch(), shown->getSketch(), layer, pixelsOf(page->getSketch(), layer)};
  }
  // The scene of the page taken out of the storyboard, as Delete Scene does, with the sheet
  // turning to the first scene's page; or put back, as the main window's Undo does.
  void movePage(bool away) {
    if (away) {
      m_gone = f.sb->getScene(1);
      f.sb->removeSceneEntry(1);
      f.sb->update();
      TApp::instance()->getXSheetPageHandle()->setPage(f.sb->getScene(0)->getXSheetPage(0));
    } else {
      f.sb->insertSceneEntry(1, m_gone.getPointer());
      f.sb->update();
    }
  }

  // One of the sheet's steps on its page, as its Selection tool takes them.
  void sheetStep(QChar step, const GonePage &on, PixmapSelection *s) {
    if (step == 'o') {
      s->selectPath(rectPath(Picked.x(), Picked.y(), Picked.width(), Picked.height()));
    } else if (step == 'l') {
      s->makeFloating();
    } else if (step == 'm') {
      const PixmapSelection::Snapshot before = s->snapshot();
      s->transform(QTransform::fromTranslate(Moved.x(), Moved.y()));
      Undo::push(new PixmapSelectionStep(QObject::tr("Transform"), s, before, s->snapshot(),
                                         s->getCurrentSketch()));
    } else if (step == 'c') {
      toolOf('S')->confirmSelection();
    } else if (step == 'p') {
      s->doPaste();
    } else if (step == 'd') {
      toolOf('S')->setFloatingSelection(on.page, halfBlack(), QPoint(7, 9));
    }
  }

  // The page's pixels and the sheet's selection whole.
  struct PageSeen {
    QImage pixels, floating;
    const Sketch *sketch;
    const Layer *layer;
    QList<QPainterPath> paths;
    QTransform transformation;
    PageSeen(const GonePage &on, const PixmapSelection *s)
        : pixels(pixelsOf(on.page, on.layer)),
          floating(s->getFloatingPixmap().toImage().convertToFormat(
              QImage::Format_ARGB32_Premultiplied)),
          sketch(s->getCurrentSketch()), layer(s->getCurrentLayer()), paths(s->selectedPaths()),
          transformation(s->getTranformation()) {}
  };
  static void comparePage(const PageSeen &got, const PageSeen &want, const QString &context) {
    QVERIFY2(got.pixels == want.pixels, qPrintable(context + ": the page's pixels"));
    QVERIFY2(got.sketch == want.sketch && got.layer == want.layer,
             qPrintable(context + ": where the selection lies"));
    QVERIFY2(got.paths == want.paths, qPrintable(context + ": the outline"));
    QVERIFY2(got.transformation == want.transformation, qPrintable(context + ": the move"));
    QVERIFY2(got.floating == want.floating, qPrintable(context + ": the floating pixels"));
  }

  // Both placements of the layer, every value in full.
  static QString placements(const Layer *l) {
    return snapshot::placement(l->getPlacement(Layer::StartMatrix)) + " / " +
           snapshot::placement(l->getPlacement(Layer::EndMatrix));
  }

  // Two panels for the main window (M), the first pages of two scenes for the exposure sheet
  // (S); the checker on both layers, B current, and on A an outline (of a single point, or of an
  // area) or its pixels lifted and moved. Pixels to paste are on the clipboard.
  AnotherSketch selectionOnAnotherSketch(QChar window, bool floating, bool point) {
    TApp *app = TApp::instance();
    AnotherSketch on{toolOf(window)->getSelection(), f.sketch[0], f.sketch[1], nullptr, nullptr};
    if (window == 'S') {
      // Scenes of their own: the panels' scene stays.
      fixture::addScene(f.sb, {24});
      fixture::addScene(f.sb, {24});
      f.sb->updateXSheetPages(100);
      XSheetPage *pages[2] = {f.sb->getScene(1)->getXSheetPage(0),
                              f.sb->getScene(2)->getXSheetPage(0)};
      for (XSheetPage *page : pages)
        page->createXSheetLayer();
      on.a = pages[0]->getSketch();
      on.b = pages[1]->getSketch();
      PixelSelectionFixture::paint(on.a->getCurrentLayer(), PixelSelectionFixture::checker(),
                                   QPoint(PixelSelectionFixture::X, PixelSelectionFixture::Y));
      app->getXSheetPageHandle()->setPage(pages[1]);
    } else {
      app->getPanelHandle()->setPanel(f.sb->getPanel(1));
    }
    on.la = on.a->getCurrentLayer();
    on.lb = on.b->getCurrentLayer();
    PixelSelectionFixture::paint(on.lb, PixelSelectionFixture::checker(), QPoint(60, 50));
    QPainterPath click(QPointF(50, 40));
    click.lineTo(50, 40);
    click.lineTo(50, 40);
    const QList<QPainterPath> paths{point ? click : rectPath(50, 40, 20, 10)};
    const QRect r = paths[0].boundingRect().toRect();
    QPixmap lifted;
    if (floating) {
      lifted = QPixmap(r.size());
      lifted.fill(Qt::transparent);
      PixelOps::makeFloatingWithoutUndo(lifted, paths, r, on.la, on.a);
    }
    on.selection->restore(on.a, on.la,
                          {paths, QPointF(r.center()),
                           floating ? QTransform::fromTranslate(5, 3) : QTransform(), lifted});
    Clipboard::instance()->setData(
        new PixmapData(halfBlack(), {rectPath(5, 6, 12, 8)}, QTransform(), QPointF(10, 9)),
        "Copy Pixmap", false);
    return on;
  }

  static QPixmap halfBlack() {
    QImage image(12, 8, QImage::Format_ARGB32_Premultiplied);
    image.fill(qRgba(0, 0, 0, 128));
    return QPixmap::fromImage(image);
  }

  void takeStep(QChar window, const QString &step, const AnotherSketch &on) {
    PixmapSelection *s = on.selection;
    if (step == "outline")
      s->selectPath(rectPath(80, 60, 10, 10));
    else if (step == "lift")
      s->makeFloating();
    else if (step == "paste")
      s->doPaste();
    else if (step == "drop")
      toolOf(window)->setFloatingSelection(on.b, halfBlack(), QPoint(7, 9));
    else if (step == "delete")
      s->doDelete();
    else if (step == "cut")
      s->doCut();
  }
};

PLOTVANE_TEST_MAIN(TestPixmapSelection)
#include "test_pixmapselection.moc"
