#include "testmain.h"

#include "canvasinput.h"
#include "documentcopy.h"
#include "editingwindowsfixture.h"
#include "pilreader.h"
#include "pixelcompare.h"
#include "pixelselectionfixture.h"
#include "storedpicture.h"
#include "windowfixture.h"

#include "../app/settingsfixture.h"
#include "app/clipboard.h"
#include "app/toolhandle.h"
#include "mainwindow/panelview.h"
#include "model/layer.h"
#include "model/scene.h"
#include "model/sketch.h"
#include "model/xsheetpage.h"
#include "msgbox.h"
#include "tools/selectiontool.h"
#include "tools/sketcharea.h"
#include "xsheet/xsheetviewer.h"
#include "xsheet/xsheetwindow.h"

#include <QPainter>
#include <QTemporaryDir>
#include <QUndoStack>

namespace {
const QSize Canvas(160, 120);
// The first panel's dark square, selected with a margin and moved.
const QRect PanelPick(20, 20, 32, 32);
const QPoint PanelGrab(28, 44);
const QPoint PanelMove(60, 40);
// The picture dropped on the first exposure-sheet page and put down there, selected and moved.
const QString Dropped = QStringLiteral(PLOTVANE_TEST_DATA "/checker-96x64.png");
const QPoint DropAt(100, 100);
const QRect PagePick(95, 95, 106, 74);
const QPoint PageGrab(110, 130);
const QPoint PageMove(40, 30);

} // namespace

// Both editing windows open with the Selection tool: a drawing on the first panel (the main
// window, M) and one on the first exposure-sheet page (the sheet window, S). Pixels are left
// floating in one window; the user turns to the other and works there: its Undo, Redo, Delete,
// Cut, Copy and Paste, closing the sheet, a scene change followed by the sheet's Undo and Redo,
// Undo and Redo in each window in turn. Each window has its own Selection tool and pixels: turning
// away leaves the pixels floating in their own window, drawn there as before with their handles,
// and both histories as they were; nothing the other window does drops, moves or pastes them.
// Only the sheet's own switches put its pixels down, as its step: closing it, or its page turning
// while it is worked in. Each drawing ends where the same steps in its own window leave it, Save
// writes each once where it lies or floats (read with PIL), and undoing each window's history
// back to the start takes back its own drawing only.
class TestCrossWindowFloat : public QObject {
  Q_OBJECT
  TemporarySettings m_settings;
  std::unique_ptr<QTemporaryDir> m_dir;
  std::unique_ptr<MainWindow> m_w;
  QString m_file;
  QImage m_panelBefore, m_pageBefore;
  int m_baseM = 0, m_baseS = 0;
  // What of the panel's (0) and the page's (1) drawing was picked, and how far it was moved.
  QRect m_picked[2];
  QPoint m_moved[2];
  QTransform m_shownAt[2];

  TApp *app() { return TApp::instance(); }
  XSheetWindow *sheets() { return m_w->getXSheetWindow(); }
  QWidget *windowOf(QChar w) { return w == 'S' ? static_cast<QWidget *>(sheets()) : m_w.get(); }
  QUndoStack *stackOf(QChar w) { return w == 'S' ? sheets()->getUndoStack() : m_w->getUndoStack(); }
  PixmapSelection *selection(QChar w) { return fixture::selectionToolOf(w)->getSelection(); }
  Sketch *panelSketch() {
    return app()->getStoryBoardHandle()->getStoryBoard()->getPanel(0)->getSketch();
  }
  Sketch *pageSketch() {
    return app()
        ->getStoryBoardHandle()
        ->getStoryBoard()
        ->getScene(0)
        ->getXSheetPage(0)
        ->getSketch();
  }
  Sketch *sketchOf(QChar w) { return w == 'S' ? pageSketch() : panelSketch(); }
  QImage panelPixels() { return PixelSelectionFixture::pixels(panelSketch()->getLayer(1)); }
  QImage pagePixels() { return pageSketch()->getCurrentLayer()->getImageCopy(); }
  SketchArea *canvas() { return fixture::firstStripView(m_w.get())->getSketchArea(); }
  // What the window's canvas or page view shows, drawn anew.
  QImage screen(QChar w) {
    return fixture::paintedAnew(w == 'S' ? sheets()->getViewer()->viewport()
                                         : static_cast<QWidget *>(canvas()));
  }
  QList<int> histories() { return fixture::histories(m_w.get()); }

  // The window point showing a point of the window's panel or page.
  QPoint pointIn(QChar w, const QPoint &p) {
    if (w == 'M') return fixture::windowPoint(m_w.get(), canvas(), p);
    XSheetViewer *viewer = sheets()->getViewer();
    return viewer->viewport()->mapTo(sheets(), viewer->imageToWin(p));
  }
  void drag(QChar w, const QList<QPoint> &points) {
    QWindow *window = windowOf(w)->windowHandle();
    QTest::mouseMove(window, pointIn(w, points.first()));
    QTest::mousePress(window, Qt::LeftButton, {}, pointIn(w, points.first()));
    for (int i = 1; i < points.size(); ++i)
      QTest::mouseMove(window, pointIn(w, points[i]));
    QTest::mouseRelease(window, Qt::LeftButton, {}, pointIn(w, points.last()));
  }
  void key(QChar w, int k, Qt::KeyboardModifiers modifiers = {}) {
    QTest::keyClick(windowOf(w)->windowHandle(), Qt::Key(k), modifiers);
  }
  // The window brought to the front and activated, as the desktop does when the user turns to it.
  bool activate(QChar w) {
    QWidget *window = windowOf(w);
    window->raise();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window) && QTest::qWaitFor([&] {
             return app()->undoStack() == stackOf(w) &&
                    QGuiApplication::focusWindow() == window->windowHandle();
           });
  }

  // The window's drawing selected and dragged: left floating where it was dragged to.
  void moveDrawing(QChar w, QPoint by = QPoint()) {
    const QRect pick = w == 'S' ? PagePick : PanelPick;
    if (by.isNull()) by = w == 'S' ? PageMove : PanelMove;
    drag(w, {pick.topLeft(), pick.bottomRight()});
    const QPoint inside = w == 'S' ? PageGrab : PanelGrab;
    drag(w, {inside, inside + by / 2, inside + by});
    QVERIFY(selection(w)->isFloating());
    QCOMPARE(selection(w)->getCurrentSketch(), sketchOf(w));
    // Where the pointer's window points land on the canvas or page: about what was dragged.
    const QRect picked = selection(w)->boundingRect();
    QVERIFY((picked.topLeft() - pick.topLeft()).manhattanLength() <= 2);
    QVERIFY((picked.bottomRight() - pick.bottomRight()).manhattanLength() <= 2);
    const QTransform m = selection(w)->getTranformation();
    QCOMPARE(m.type(), QTransform::TxTranslate);
    const QPoint offset(qRound(m.dx()), qRound(m.dy()));
    QVERIFY((offset - by).manhattanLength() <= 2);
    m_picked[w == 'S'] = picked;
    m_moved[w == 'S'] = offset;
    m_shownAt[w == 'S'] = m;
  }
  // A click on an empty place of the window's panel or page puts floating pixels down.
  void putDown(QChar w) {
    const QPoint empty = w == 'S' ? QPoint(20, 20) : QPoint(150, 110);
    drag(w, {empty, empty});
    QVERIFY(!selection(w)->isFloating());
  }
  // Undo in the window until its history is back where the row began.
  void undoToStart(QChar w) {
    QVERIFY(activate(w));
    const int base = w == 'S' ? m_baseS : m_baseM;
    while (stackOf(w)->index() > base) {
      const int index = stackOf(w)->index();
      key(w, Qt::Key_Z, Qt::ControlModifier);
      QVERIFY(stackOf(w)->index() < index);
    }
  }
  bool floatsIn(QChar w) {
    return selection(w)->isFloating() && selection(w)->getCurrentSketch() == sketchOf(w);
  }
  // The window's pixels float where its drawing was moved to.
  bool floatsMoved(QChar w) {
    return floatsIn(w) && selection(w)->getTranformation() == m_shownAt[w == 'S'];
  }

  // The user turns from the window the pixels float in as the row says: to the other window, by
  // closing the sheet, or, floating on the sheet's page, by its scene arrow.
  void turnAway(QChar floatIn, const QString &action) {
    const QChar other = floatIn == 'S' ? 'M' : 'S';
    if (action == "sheet closed") {
      if (floatIn == 'M') QVERIFY(activate('S'));
      sheets()->close();
      QTRY_COMPARE(app()->undoStack(), stackOf('M'));
    } else if (action.startsWith("scene change") && floatIn == 'S') {
      sheets()->getAction("Next Scene")->trigger();
    } else {
      QVERIFY(activate(other));
    }
  }

  // The other window's commands, which reach its own drawing and selection only.
  void actInOther(QChar floatIn, const QString &action) {
    const QChar other = floatIn == 'S' ? 'M' : 'S';
    const int otherSteps = stackOf(other)->count();
    if (action == "undo") {
      key(other, Qt::Key_Z, Qt::ControlModifier);
      QVERIFY(floatsIn(other));
      QVERIFY(floatsMoved(floatIn));
      key(other, Qt::Key_Y, Qt::ControlModifier);
    } else if (action == "redo") {
      for (int i = 0; i < 4; ++i)
        key(other, Qt::Key_Y, Qt::ControlModifier);
      QVERIFY(!stackOf(other)->canRedo());
    } else if (action == "delete" || action == "cut") {
      key(other, action == "cut" ? Qt::Key_X : Qt::Key_Delete,
          action == "cut" ? Qt::ControlModifier : Qt::NoModifier);
      QCOMPARE(stackOf(other)->count(), otherSteps);
    } else if (action == "copy, paste") {
      key(other, Qt::Key_C, Qt::ControlModifier);
      QVERIFY(!Clipboard::instance()->getData());
      key(other, Qt::Key_V, Qt::ControlModifier);
      QCOMPARE(stackOf(other)->count(), otherSteps);
    } else if (action.startsWith("scene change")) {
      sceneChangeThenSheetUndo(floatIn);
    } else if (action == "each in turn") {
      eachInTurn(floatIn);
    }
  }

  // The sheet turned to the next scene (floating in the main window, from the sheet), then its
  // Undo and Redo: pixels floating again on its page show there, and the page goes on showing.
  void sceneChangeThenSheetUndo(QChar floatIn) {
    if (floatIn == 'M') sheets()->getAction("Next Scene")->trigger();
    QVERIFY(sheets()->getViewer()->getSketch() != pageSketch());
    key('S', Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(selection('S')->isFloating());
    QCOMPARE(sheets()->getViewer()->getSketch(), selection('S')->getCurrentSketch());
    key('S', Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(sheets()->getViewer()->getSketch(), pageSketch());
  }

  // Undo in the other window, then in the one the pixels float in, then Redo in each: each takes
  // back and brings back its own steps, the other window's pixels left floating meanwhile.
  void eachInTurn(QChar floatIn) {
    const QChar other = floatIn == 'S' ? 'M' : 'S';
    key(other, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(floatsIn(other));
    QVERIFY(activate(floatIn));
    QVERIFY(floatsIn(other));
    key(floatIn, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(floatsIn(floatIn));
    QVERIFY(selection(floatIn)->getTranformation().isIdentity());
    QVERIFY(floatsIn(other));
    QVERIFY(activate(other));
    key(other, Qt::Key_Y, Qt::ControlModifier);
    QVERIFY(!selection(other)->isFloating());
    QVERIFY(activate(floatIn));
    key(floatIn, Qt::Key_Y, Qt::ControlModifier);
    QVERIFY(floatsMoved(floatIn));
    QVERIFY(activate(other));
  }

  // Saved from the main window: each drawing once, where it lies or floats, read with PIL. The
  // save leaves both histories as they were.
  void savedEachOnce(const QImage &panel, const QImage &page) {
    QVERIFY(activate('M'));
    const QList<int> history = histories();
    key('M', Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(histories(), history);
    const fixture::StoredPicture panelFile = fixture::storedPicture(m_file, false);
    const fixture::StoredPicture pageFile = fixture::storedPicture(m_file, true);
    QCOMPARE(fixture::differingPixels(
                 fixture::readByPil(panelFile.file, panelFile.box.topLeft(), Canvas), panel),
             0);
    QCOMPARE(fixture::differingPixels(fixture::readByPil(pageFile.file), page), 0);
  }

private Q_SLOTS:
  void initTestCase() { QVERIFY2(fixture::pilAvailable(), "python3-pil is needed"); }
  void init() {
    m_settings.clear();
    m_dir = std::make_unique<QTemporaryDir>();
    m_file = fixture::copyDocument(QStringLiteral(PLOTVANE_TEST_DATA "/square/Square.plv"),
                                   m_dir->path());
    QVERIFY(!m_file.isEmpty());
    setMsgBoxHandler(
        [](LkMsgType, const QString &, const std::vector<QString> &, int) { return 1; });
    m_w = fixture::shownMainWindow(m_file);
    QVERIFY(m_w);
    key('M', Qt::Key_I, Qt::ControlModifier); // a second scene, for the sheet's scene arrows
    app()->getPanelHandle()->setPanel(app()->getStoryBoardHandle()->getStoryBoard()->getPanel(0));
    PLOTVANE_BACKGROUND_VERIFY(fixture::firstStripView(m_w.get()) &&
                               canvas()->getSketch() == panelSketch());
    panelSketch()->setCurrentLayerIndex(1); // the square's layer "Ink"
    key('M', Qt::Key_S);

    m_w->getAction("&Exposure Sheet Editor")->trigger();
    sheets()->resize(900, 800);
    QVERIFY(activate('S'));
    QTRY_VERIFY(sheets()->getViewer()->getSketch() == pageSketch());
    key('S', Qt::Key_S);
    XSheetViewer *viewer = sheets()->getViewer();
    QVERIFY(fixture::dropFile(viewer->viewport(), Dropped, viewer->imageToWin(DropAt)));
    putDown('S');
    QVERIFY(activate('M'));
    // A click on the panel: as on the sheet, the window's own pixel selection, empty, is its
    // current one, not the new scene's panel, which stays selected while the sheet is worked in.
    putDown('M');
    m_panelBefore = panelPixels();
    m_pageBefore = pagePixels();
    m_baseM = stackOf('M')->index();
    m_baseS = stackOf('S')->index();
  }
  void cleanup() {
    app()->getStoryBoardHandle()->setModified(false);
    fixture::closeWindow(m_w);
    setMsgBoxHandler({});
    Clipboard::instance()->setData(nullptr, "", false);
    m_dir.reset();
  }

  void turningAwayKeepsTheDrawing_data() {
    QTest::addColumn<QChar>("floatIn");
    QTest::addColumn<QString>("action");
    for (const QChar w : {QChar('M'), QChar('S')})
      for (const char *action : {"undo", "redo", "delete", "cut", "copy, paste", "sheet closed",
                                 "scene change, undo, redo", "each in turn"})
        QTest::addRow("floating in %c, %s", w.toLatin1(), action) << w << QString(action);
  }
  void turningAwayKeepsTheDrawing() {
    QFETCH(QChar, floatIn);
    QFETCH(QString, action);
    const QChar other = floatIn == 'S' ? 'M' : 'S';
    // The other window's own drawing, moved there first where the row needs steps of its own.
    const bool otherMoves = action == "undo" || action == "redo" || action == "each in turn";
    if (otherMoves) {
      QVERIFY(activate(other));
      moveDrawing(other);
      putDown(other);
      if (action == "redo") undoToStart(other);
    }
    QVERIFY(activate(floatIn));
    moveDrawing(floatIn);
    if (QTest::currentTestFailed()) return;
    const QList<int> history = histories();
    const QImage shown = screen(floatIn);

    const bool sceneChange = action.startsWith("scene change");
    // The sheet's own switches, closing it or turning its page, put its pixels down.
    const bool putDown = floatIn == 'S' && (action == "sheet closed" || sceneChange);
    turnAway(floatIn, action);
    if (putDown) {
      QVERIFY(!selection(floatIn)->isFloating());
      QCOMPARE(stackOf(floatIn)->count(), history[3] + 1);
      QCOMPARE(stackOf(floatIn)->text(history[3]), QStringLiteral("Confirm Transform"));
    } else {
      // Turned away from, the window keeps its pixels floating, drawn as before, and both
      // histories stay as they were, Redo included.
      QVERIFY(floatsMoved(floatIn));
      QCOMPARE(histories(), history);
      QCOMPARE(screen(floatIn), shown);
    }
    actInOther(floatIn, action);
    if (QTest::currentTestFailed()) return;
    QCOMPARE(floatsMoved(floatIn), !putDown);
    QVERIFY(!selection(other)->isFloating());

    // Each drawing where its own window's steps left it: pixels still floating lie there once
    // written.
    const QImage panel =
        floatIn == 'M' || otherMoves
            ? PixelSelectionFixture::moved(m_panelBefore, m_picked[0], m_moved[0], false)
            : m_panelBefore;
    const bool pageBackground = pageSketch()->getCurrentLayer()->isBackground();
    const QImage page =
        floatIn == 'S' || otherMoves
            ? PixelSelectionFixture::moved(m_pageBefore, m_picked[1], m_moved[1], pageBackground)
            : m_pageBefore;
    if (floatIn == 'M' || putDown) QCOMPARE(fixture::differingPixels(pagePixels(), page), 0);
    if (floatIn == 'S') QCOMPARE(fixture::differingPixels(panelPixels(), panel), 0);
    savedEachOnce(panel, page);
    if (QTest::currentTestFailed()) return;
    QCOMPARE(floatsMoved(floatIn), !putDown);

    // Each history takes back its own window's drawing, and only it.
    const QImage pageNow = pagePixels();
    undoToStart('M');
    QCOMPARE(fixture::differingPixels(panelPixels(), m_panelBefore), 0);
    QCOMPARE(fixture::differingPixels(pagePixels(), pageNow), 0);
    if (floatIn == 'S') QCOMPARE(floatsMoved('S'), !putDown);
    if (action == "sheet closed") return;
    undoToStart('S');
    QCOMPARE(fixture::differingPixels(pagePixels(), m_pageBefore), 0);
    QCOMPARE(fixture::differingPixels(panelPixels(), m_panelBefore), 0);
  }

  // Pixels floating on the sheet's page where the panel's canvas would show them, the Selection
  // tool current in both windows: the main window's canvas, painted afresh, shows none of them,
  // nor their outline and handles.
  void otherCanvasShowsNothingOfThem() {
    QVERIFY(activate('S'));
    canvas()->repaint();
    const QImage before = canvas()->grab().toImage();
    moveDrawing('S', QPoint(-60, -60));
    QCOMPARE(app()->getToolHandle()->getTool(), fixture::selectionToolOf('S'));
    canvas()->repaint();
    QCOMPARE(canvas()->grab().toImage(), before);
  }
};

PLOTVANE_TEST_MAIN(TestCrossWindowFloat)
#include "test_crosswindowfloat.moc"
