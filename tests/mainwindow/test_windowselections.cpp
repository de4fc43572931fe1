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
#include "commands/vectorobjectselection.h"
#include "lktabbar.h"
#include "mainwindow/panelitem.h"
#include "mainwindow/panelview.h"
#include "mainwindow/singleviewframe.h"
#include "mainwindow/thumbnailsscene.h"
#include "mainwindow/thumbviewframe.h"
#include "model/layer.h"
#include "model/scene.h"
#include "model/sketch.h"
#include "model/textbox.h"
#include "model/xsheetpage.h"
#include "msgbox.h"
#include "tools/selectiontool.h"
#include "tools/sketcharea.h"
#include "xsheet/xsheetviewer.h"
#include "xsheet/xsheetwindow.h"

#include <QCryptographicHash>
#include <QPainter>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QUndoStack>

namespace {
const QSize Canvas(160, 120);
// The dark square of the first panel's layer "Ink", outlined with a margin; a point inside the
// outline clear of its handles, and how far a drag from there moves it.
const QRect SquarePick(20, 20, 32, 32);
const QPoint SquareGrab(28, 44);
const QPoint SquareMove(60, 40);
// A drawing on the first panel's background (a corner of the checker), outlined likewise.
const QPoint BackgroundAt(96, 56);
const QSize BackgroundDrawing(48, 40);
const QRect BackgroundPick(90, 50, 60, 50);
const QPoint BackgroundGrab(105, 88);
const QPoint BackgroundMove(-60, -30);
// The checker drawn on the first exposure-sheet page, where the panel's canvas would show it too,
// outlined with a margin; a point inside, clear of the handles, and a short move.
const QPoint PageAt(20, 20);
const QRect PagePick(15, 15, 106, 74);
const QPoint PageGrab(30, 70);
const QPoint PageMove(10, 10);
// A new outline in the main window, over the square and where the page's outline would lie.
const QRect NewOutline(30, 30, 41, 41);
// Where a text box lies on the first panel, clear of the square.
const QPointF PanelBox(90, 70);

// Two rectangles the same but for the pixel of rounding a pointer's position may add.
bool nearRect(const QRect &a, const QRect &b) {
  return (a.topLeft() - b.topLeft()).manhattanLength() <= 2 &&
         (a.bottomRight() - b.bottomRight()).manhattanLength() <= 2;
}

// The picture with the rectangle emptied as Delete leaves a layer: white on a background.
QImage cleared(const QImage &before, const QRect &r, bool background) {
  QImage out = before;
  QPainter p(&out);
  p.setCompositionMode(QPainter::CompositionMode_Source);
  p.fillRect(r, background ? QColor(Qt::white) : QColor(Qt::transparent));
  return out;
}

// The picture with another drawn over it at a point, as pixels put down or written are.
QImage drawnOver(const QImage &before, const QImage &over, const QPoint &at) {
  QImage out = before;
  QPainter(&out).drawImage(at, over);
  return out;
}

// The picture with the rectangle lifted and put down moved.
QImage moved(const QImage &before, const QRect &pick, const QPoint &by, bool background) {
  return drawnOver(cleared(before, pick, background), before.copy(pick), pick.topLeft() + by);
}

// How many pixels of a view drawn anew changed: inside an area, in a band just around it (where
// the handles of an outline reach out), and clear of it.
struct Change {
  int inside = 0, around = 0, elsewhere = 0;
  QString text() const {
    return QStringLiteral("inside %1, around %2, elsewhere %3")
        .arg(inside)
        .arg(around)
        .arg(elsewhere);
  }
};

Change changed(const QImage &before, const QImage &after, const QRect &area) {
  Change c;
  if (before.size() != after.size()) {
    c.elsewhere = -1;
    return c;
  }
  const QImage a = before.convertToFormat(QImage::Format_ARGB32);
  const QImage b = after.convertToFormat(QImage::Format_ARGB32);
  const QRect inner = area.adjusted(2, 2, -2, -2), band = area.adjusted(-5, -5, 5, 5);
  const QRect edge = area.adjusted(-1, -1, 1, 1), reach = area.adjusted(-12, -12, 12, 12);
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      if (fixture::nearPixel(a.pixel(x, y), b.pixel(x, y))) continue;
      const QPoint p(x, y);
      if (inner.contains(p)) ++c.inside;
      if (band.contains(p) && !edge.contains(p)) ++c.around;
      if (!reach.contains(p)) ++c.elsewhere;
    }
  return c;
}

// A short digest of a picture's pixels, for a state listed as text.
QString fingerprint(const QImage &image) {
  const QByteArray bytes(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes());
  return QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().left(12);
}
} // namespace

// The main window and the exposure-sheet window each select pixels of their own sketches: the
// panels' and the pages'. An outline that Undo or Redo brings back, or pixels pasted, are drawn
// in their window before any command acts on them, and Delete, Cut, Copy and a press act on what
// is drawn there, never on what the other window selected, nor on a panel or layer selection left
// over, nor on what no canvas shows (the Thumbnails and Timeline Preview layouts, a page the sheet
// no longer shows); an outline put away is drawn no more, and a layer selected in the main window
// stays shown selected there. Pixels lifted off a layer locked since stay as its pixels do.
// Everything goes through the windows as the user's keys, clicks and drags do; what Save writes
// is read back with PIL.
//
// Windows go by letter: M the main window, S the exposure sheet.
class TestWindowSelections : public QObject {
  Q_OBJECT
  TemporarySettings m_settings;
  std::unique_ptr<QTemporaryDir> m_dir;
  std::unique_ptr<MainWindow> m_w;
  QString m_file;
  // The page as shown before the sheet's outline, and the outline.
  QImage m_pagePlain;
  QRect m_pagePicked;

  TApp *app() { return TApp::instance(); }
  Larkmere::StoryBoard *storyBoard() { return app()->getStoryBoardHandle()->getStoryBoard(); }
  XSheetWindow *sheets() { return m_w->getXSheetWindow(); }
  XSheetViewer *pageView() { return sheets()->getViewer(); }
  QWidget *windowOf(QChar w) { return fixture::editingWindow(m_w.get(), w); }
  QUndoStack *stackOf(QChar w) { return fixture::undoStackOf(m_w.get(), w); }
  QAction *actionOf(QChar w, const char *text) {
    return w == 'S' ? sheets()->getAction(QString::fromLatin1(text)) : m_w->getAction(text);
  }
  Sketch *panelSketch() { return storyBoard()->getPanel(0)->getSketch(); }
  Sketch *pageSketch() { return storyBoard()->getScene(0)->getXSheetPage(0)->getSketch(); }
  Layer *layerNamed(const QString &name) {
    for (int i = 0; i < panelSketch()->getLayerCount(); ++i)
      if (panelSketch()->getLayer(i)->getName() == name) return panelSketch()->getLayer(i);
    return nullptr;
  }
  // The first panel's layer or the page's drawing, whole.
  QImage pixels(const QString &layer) {
    if (layer == "page")
      return pageSketch()->getCurrentLayer()->getImageCopy().convertToFormat(
          QImage::Format_ARGB32_Premultiplied);
    return PixelSelectionFixture::pixels(layerNamed(layer));
  }
  QString drawingOf(QChar w) { return w == 'S' ? QStringLiteral("page") : QStringLiteral("Ink"); }
  // The pixels the window's Selection tool selects, looked up by the name it is bound to: the
  // sheet's own where it has one.
  PixmapSelection *pixelsOf(QChar w) {
    ToolHandle *tools = app()->getToolHandle();
    TTool *tool = w == 'S' ? tools->getTool(QStringLiteral("XSheetSelection")) : nullptr;
    if (!tool) tool = tools->getTool(QStringLiteral("Selection"));
    return static_cast<SelectionTool *>(tool)->getSelection();
  }
  QString currentTool() {
    TTool *tool = app()->getToolHandle()->getTool();
    return tool ? QString::fromStdString(tool->getName()) : QString();
  }

  // The canvas of the layout shown that shows the panel, the current one by default.
  SketchArea *canvas(int index = -1) {
    Larkmere::Panel *panel =
        index < 0 ? app()->getPanelHandle()->getPanel() : storyBoard()->getPanel(index);
    for (SketchArea *area : m_w->getStackedWidget()->currentWidget()->findChildren<SketchArea *>())
      if (panel && area->isVisible() && area->getSketch() == panel->getSketch()) return area;
    return nullptr;
  }
  QWidget *view(QChar w) {
    return w == 'S' ? pageView()->viewport() : static_cast<QWidget *>(canvas());
  }
  // What the window's canvas or page view shows on the screen, once the repaints due are done
  // (a canvas brings back its frames and the tool's overlay after a pause).
  QImage render(QChar w) {
    QWidget *shown = view(w);
    auto *area = dynamic_cast<SketchArea *>(shown);
    if (area && !QTest::qWaitFor([area] { return !area->isOverlayDue(); })) return QImage();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    const QPixmap all = shown->screen()->grabWindow(shown->window()->winId());
    return all.copy(QRect(shown->mapTo(shown->window(), QPoint(0, 0)), shown->size())).toImage();
  }
  // Where an area of the panel's canvas or of the page lies in the view's pixels.
  QRect inView(QChar w, const QRect &r) {
    if (w == 'S')
      return QRect(pageView()->imageToWin(r.topLeft()),
                   pageView()->imageToWin(r.bottomRight() + QPoint(1, 1)) - QPoint(1, 1));
    return canvas()->getMatrix().mapRect(QRectF(r)).toAlignedRect();
  }
  // The view shows an outline or pixels at the area with handles around it, and nothing else
  // that it did not show before; with `pixels`, something inside it too.
  void checkShown(QChar w, const QImage &before, const QRect &area, bool pixels) {
    const Change c = changed(before, render(w), inView(w, area));
    QVERIFY2(c.around > 0 && c.elsewhere == 0 && (!pixels || c.inside > 0), qPrintable(c.text()));
  }

  // --- Input through the windows

  QPoint pointIn(QChar w, const QPoint &p) {
    if (w == 'M') return fixture::windowPoint(m_w.get(), canvas(), p);
    return pageView()->viewport()->mapTo(sheets(), pageView()->imageToWin(p));
  }
  void drag(QChar w, const QList<QPoint> &points, Qt::KeyboardModifiers modifiers = {}) {
    QWindow *window = windowOf(w)->windowHandle();
    QTest::mouseMove(window, pointIn(w, points.first()));
    QTest::mousePress(window, Qt::LeftButton, modifiers, pointIn(w, points.first()));
    for (const QPoint &p : points.mid(1))
      QTest::mouseMove(window, pointIn(w, p));
    QTest::mouseRelease(window, Qt::LeftButton, modifiers, pointIn(w, points.last()));
  }
  // An outline dragged over the rectangle; what the window's selection then holds.
  QRect outline(QChar w, const QRect &r) {
    drag(w, {r.topLeft(), r.center(), r.bottomRight()});
    return pixelsOf(w)->boundingRect();
  }
  void key(QChar w, int k, Qt::KeyboardModifiers modifiers = {}) {
    QTest::keyClick(windowOf(w)->windowHandle(), Qt::Key(k), modifiers);
  }
  void ctrl(QChar w, int k) { key(w, k, Qt::ControlModifier); }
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
  // A panel's thumbnail clicked in the strip of the Single Panel layout or in the Thumbnails grid.
  void clickThumbnail(QGraphicsView *thumbnails, int panel) {
    QTRY_VERIFY(thumbnails->isVisible());
    PanelItem *item = m_w->getThumbnailsScene()->getItem(panel);
    QVERIFY(item);
    const QPoint at = thumbnails->mapFromScene(item->mapToScene(item->boundingRect().center()));
    QTest::mouseClick(thumbnails->viewport(), Qt::LeftButton, {}, at);
    QTRY_COMPARE(app()->getPanelHandle()->getPanel(), storyBoard()->getPanel(panel));
  }
  // The first panel's layer tab clicked in the Columns layout: on its name, or on its lock.
  void clickTab(int index, bool lock = false) {
    LkTabBar *tabs = fixture::firstStripView(m_w.get())->getLayerTabBar();
    const QRect tab = tabs->tabRect(index);
    QTest::mouseClick(tabs, Qt::LeftButton, {},
                      lock ? tabs->lockRect(index).center()
                           : QPoint(tab.right() - 6, tab.center().y()));
  }
  void save() {
    m_w->getAction("&Save")->trigger();
    QVERIFY(!app()->getStoryBoardHandle()->isModified());
  }
  // The first panel's layer or the page's drawing as saved, read with PIL.
  QImage saved(const QString &layer) {
    if (layer == "page") return fixture::readByPil(fixture::storedPicture(m_file, true).file);
    const fixture::StoredPicture stored = fixture::storedLayer(m_file, 1, layer);
    return fixture::readByPil(stored.file, stored.box.topLeft(), Canvas);
  }
  QImage clipboardPixels() {
    const auto *data = dynamic_cast<const PixmapData *>(Clipboard::instance()->getData());
    return data ? data->getPixmap().toImage() : QImage();
  }

  // The sheet's outline or floating pixels where they were left, drawn on its page as the main
  // window's Selection tool works, and the sheet's history as it was.
  void checkSheetKept(const QRect &picked, const QPoint &by, int steps) {
    QCOMPARE(pixelsOf('S')->boundingRect(), picked);
    QCOMPARE(pixelsOf('S')->isFloating(), !by.isNull());
    QCOMPARE(pixelsOf('S')->getTranformation(), QTransform::fromTranslate(by.x(), by.y()));
    QCOMPARE(stackOf('S')->count(), steps);
    checkShown('S', m_pagePlain, picked.translated(by), false);
  }
  // Ctrl+V, or a new outline dragged over the square, in the main window: the copied pixels float
  // on the panel where they were shown on the page, or the outline is drawn and nothing lifted.
  // What the layer "Ink" then holds as shown.
  QImage mainActs(const QString &then, const QImage &plain, const QImage &copied,
                  const QRect &copiedAt) {
    const QImage ink = pixels("Ink");
    const int steps = stackOf('M')->count();
    if (then == "Paste") {
      ctrl('M', Qt::Key_V);
      [&] {
        QCOMPARE(stackOf('M')->count(), steps + 1);
        QCOMPARE(stackOf('M')->undoText(), QStringLiteral("Paste Selection"));
        QVERIFY(pixelsOf('M')->isFloating());
        QCOMPARE(pixelsOf('M')->getCurrentSketch(), panelSketch());
        checkShown('M', plain, copiedAt, true);
      }();
      return drawnOver(ink, copied, copiedAt.topLeft());
    }
    drag('M', {NewOutline.topLeft(), NewOutline.center(), NewOutline.bottomRight()});
    [&] {
      QVERIFY(!pixelsOf('M')->isFloating());
      QVERIFY(nearRect(pixelsOf('M')->boundingRect(), NewOutline));
      checkShown('M', plain, pixelsOf('M')->boundingRect(), false);
      QCOMPARE(stackOf('M')->count(), steps + 1);
      QCOMPARE(fixture::differingPixels(pixels("Ink"), ink), 0);
    }();
    return ink;
  }

  // --- Drawings and windows the rows start from

  // A drawing on the first panel's background, as the user left it there.
  void drawOnBackground() {
    Layer *background = layerNamed(QStringLiteral("BG"));
    PixelSelectionFixture::paint(
        background, PixelSelectionFixture::checker().copy(QRect(QPoint(), BackgroundDrawing)),
        BackgroundAt);
    background->setStatus(Layer::Modified);
    panelSketch()->notifySketchModified();
  }
  // The exposure sheet opened from the menu and worked in, the checker drawn on its page.
  void openSheet() {
    m_w->getAction("&Exposure Sheet Editor")->trigger();
    sheets()->resize(900, 800);
    QVERIFY(activate('S'));
    QTRY_VERIFY(pageView()->getSketch() == pageSketch());
    Layer *drawing = pageSketch()->getCurrentLayer();
    QImage image = drawing->getImage();
    QPainter(&image).drawImage(PageAt, PixelSelectionFixture::checker());
    drawing->setStatus(Layer::Modified);
    pageSketch()->notifySketchModified();
  }

  // After an outline on the first panel: what the row does before the outline comes back. The
  // outline goes, or is left in the main window while the sheet is used.
  void leaveOutline(const QString &how, const QImage &plain) {
    if (how.contains("another panel"))
      outlineOnPanelTwo(how.endsWith("Single Panel"), plain);
    else if (how.startsWith("floating"))
      putDownOnPanelTwo();
    else if (how.contains("thumbnail"))
      clickFirstThumbnail();
    else if (how.contains("tab"))
      clickLayerTab(how);
    else
      useSheetSelection(how.endsWith("Redo"));
  }
  // Panel 2 made current by a click on its thumbnail in the strip, or by the press on its canvas,
  // and outlined; Ctrl+Z until the first panel shows as loaded, then Ctrl+Y.
  void outlineOnPanelTwo(bool single, const QImage &plain) {
    const int base = stackOf('M')->index() - 1;
    auto *frame = static_cast<SingleViewFrame *>(m_w->getViewFrame(MainWindow::OneViewLayout));
    if (single) clickThumbnail(frame->getStrip(), 1);
    PLOTVANE_BACKGROUND_VERIFY(canvas(1));
    fixture::dragOnCanvas(m_w.get(), canvas(1), {{60, 30}, {90, 60}, {120, 90}});
    QCOMPARE(app()->getPanelHandle()->getPanel(), storyBoard()->getPanel(1));
    QVERIFY(!pixelsOf('M')->isEmpty());
    while (stackOf('M')->index() > base)
      ctrl('M', Qt::Key_Z);
    QCOMPARE(app()->getPanelHandle()->getPanel(), storyBoard()->getPanel(0));
    QCOMPARE(fixture::differingPixels(render('M'), plain), 0);
    ctrl('M', Qt::Key_Y);
  }
  // The outlined pixels lifted where they are by a click inside, put down by a click on panel 2's
  // thumbnail in the strip, panel 2 outlined; Ctrl+Z until they float again.
  void putDownOnPanelTwo() {
    drag('M', {SquareGrab});
    QVERIFY(pixelsOf('M')->isFloating());
    const int base = stackOf('M')->index();
    auto *frame = static_cast<SingleViewFrame *>(m_w->getViewFrame(MainWindow::OneViewLayout));
    clickThumbnail(frame->getStrip(), 1);
    QVERIFY(!pixelsOf('M')->isFloating());
    outline('M', QRect(60, 30, 60, 60));
    while (!pixelsOf('M')->isFloating() && stackOf('M')->index() >= base)
      ctrl('M', Qt::Key_Z);
    QCOMPARE(stackOf('M')->index(), base);
  }
  // The first panel's thumbnail clicked in the Thumbnails layout, then back to Columns; Ctrl+Z,
  // Ctrl+Y.
  void clickFirstThumbnail() {
    key('M', Qt::Key_4, Qt::AltModifier);
    auto *frame = static_cast<ThumbViewFrame *>(m_w->getViewFrame(MainWindow::ThumbnailsLayout));
    clickThumbnail(frame->getView(), 0);
    key('M', Qt::Key_2, Qt::AltModifier);
    PLOTVANE_BACKGROUND_VERIFY(canvas());
    QVERIFY(pixelsOf('M')->isEmpty());
    ctrl('M', Qt::Key_Z);
    ctrl('M', Qt::Key_Y);
  }
  // A layer's tab clicked: the tab of the layer worked on ("layer's"), or of the other one
  // ("BG's" over an outline on "Ink", "Ink's" over one on "BG"); Ctrl+Z, Ctrl+Y. Or, the outline
  // added to far away with Ctrl held first, the tab clicked, Ctrl+Z alone: the addition is undone.
  void clickLayerTab(const QString &how) {
    const bool added = how.contains("Ctrl");
    if (added) {
      drag('M', {{100, 70}, {120, 85}, {140, 100}}, Qt::ControlModifier);
      QCOMPARE(pixelsOf('M')->selectedPaths().size(), 2);
    }
    clickTab(how.startsWith("BG's") ? 0 : 1);
    QVERIFY(pixelsOf('M')->isEmpty());
    ctrl('M', Qt::Key_Z);
    if (!added) ctrl('M', Qt::Key_Y);
  }
  // The sheet opened, its page outlined with its Selection tool; the main window brought forward,
  // where Ctrl+Z and Ctrl+Y may follow.
  void useSheetSelection(bool undoRedo) {
    openSheet();
    key('S', Qt::Key_S);
    m_pagePlain = render('S');
    m_pagePicked = outline('S', PagePick);
    QVERIFY(nearRect(m_pagePicked, PagePick));
    QVERIFY(activate('M'));
    if (!undoRedo) return;
    ctrl('M', Qt::Key_Z);
    ctrl('M', Qt::Key_Y);
  }

  // The command on the outline drawn, as the user gives it; the layer it leaves.
  QImage act(const QString &command, const QImage &before, const QRect &picked, bool background) {
    if (command == "press inside") {
      const QPoint grab = background ? BackgroundGrab : SquareGrab;
      const QPoint by = background ? BackgroundMove : SquareMove;
      drag('M', {grab, grab + by / 2, grab + by});
      [&] {
        QVERIFY(pixelsOf('M')->isFloating());
        const QTransform m = pixelsOf('M')->getTranformation();
        QVERIFY((QPoint(qRound(m.dx()), qRound(m.dy())) - by).manhattanLength() <= 2);
      }();
      const QTransform m = pixelsOf('M')->getTranformation();
      return moved(before, picked, QPoint(qRound(m.dx()), qRound(m.dy())), background);
    }
    if (command == "Delete") key('M', Qt::Key_Delete);
    if (command == "Cut") ctrl('M', Qt::Key_X);
    if (command == "Copy") ctrl('M', Qt::Key_C);
    if (command != "Delete")
      [&] { QCOMPARE(fixture::differingPixels(clipboardPixels(), before.copy(picked)), 0); }();
    return command == "Copy" ? before : cleared(before, picked, background);
  }

  // The main window's command by its key.
  void give(const QString &command) {
    if (command == "Delete") key('M', Qt::Key_Delete);
    if (command == "Cut") ctrl('M', Qt::Key_X);
    if (command == "Copy") ctrl('M', Qt::Key_C);
    if (command == "Paste") ctrl('M', Qt::Key_V);
  }
  // What the main window's commands may change: its history and current selection, the layer
  // "Ink", the first panel's text boxes, what its Selection tool selects, the clipboard.
  QStringList mainState() {
    const QUndoStack *h = stackOf('M');
    const PixmapSelection *p = pixelsOf('M');
    const QTransform m = p->getTranformation();
    const QRect r = p->boundingRect();
    return {QStringLiteral("history: %1 steps, at %2").arg(h->count()).arg(h->index()),
            QStringLiteral("current: %1")
                .arg(quintptr(app()->getSelectionHandle()->getSelectionOf(
                    EditingWindowHandle::MainEditingWindow))),
            QStringLiteral("Ink: ") + fingerprint(pixels("Ink")),
            QStringLiteral("objects: %1").arg(panelSketch()->getVectorObjectCount()),
            QStringLiteral("pixels: %1 %2,%3 %4x%5, moved %6,%7")
                .arg(p->isFloating() ? "floating" : "down")
                .arg(r.x())
                .arg(r.y())
                .arg(r.width())
                .arg(r.height())
                .arg(m.dx())
                .arg(m.dy()),
            QStringLiteral("clipboard: %1").arg(quintptr(Clipboard::instance()->getData()))};
  }
  // On the first panel in the Columns layout, with the Selection tool an outline round the square,
  // or the square lifted and moved; or, with the Type tool, a text box put there and clicked.
  // Where the square was picked, and how far it moved.
  QPair<QRect, QPoint> selectOnPanel(const QString &what) {
    if (what == "text box") {
      auto *text = new Text();
      text->setHtml(QStringLiteral("Box"));
      text->move(PanelBox);
      text->updateTextRect();
      panelSketch()->insertObject(panelSketch()->getVectorObjectCount(), text);
      key('M', Qt::Key_T);
      drag('M', {text->boundingRect().center().toPoint()});
      [&] {
        auto *objects = dynamic_cast<VectorObjectSelection *>(
            Selection::getCurrentOf(EditingWindowHandle::MainEditingWindow));
        QVERIFY(objects && !objects->isEmpty());
      }();
      return {};
    }
    key('M', Qt::Key_S);
    const QRect picked = outline('M', SquarePick);
    if (what == "outline") return {picked, QPoint()};
    drag('M', {SquareGrab, SquareGrab + SquareMove / 2, SquareGrab + SquareMove});
    const QTransform m = pixelsOf('M')->getTranformation();
    return {picked, QPoint(qRound(m.dx()), qRound(m.dy()))};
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
    app()->getPanelHandle()->setPanel(storyBoard()->getPanel(0));
    PLOTVANE_BACKGROUND_VERIFY(canvas() && canvas()->getSketch() == panelSketch());
    clickTab(1); // the square's layer "Ink"
    QCOMPARE(panelSketch()->getCurrentLayer(), layerNamed(QStringLiteral("Ink")));
  }
  void cleanup() {
    if (m_w && sheets()->isVisible()) sheets()->close();
    app()->getToolHandle()->setTool(nullptr);
    app()->getStoryBoardHandle()->setModified(false);
    fixture::closeWindow(m_w);
    setMsgBoxHandler({});
    Clipboard::instance()->setData(nullptr, "", false);
    m_dir.reset();
  }

  void redoneOutlineActsAsDrawn_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("command");
    const QList<QPair<const char *, QStringList>> rows = {
        {"outline on another panel since, Single Panel", {"Delete", "Cut", "Copy"}},
        {"outline on another panel since, Columns", {"Delete"}},
        {"floating pixels put down by a panel switch, Undo, Single Panel", {"Delete"}},
        {"panel's thumbnail clicked, outline on the background", {"Delete", "Cut"}},
        {"layer's tab clicked", {"Delete", "Cut", "press inside"}},
        {"Ink's tab clicked, outline on the background", {"Delete", "Cut", "Copy", "press inside"}},
        {"BG's tab clicked", {"Delete", "Cut", "Copy"}},
        {"outline added to with Ctrl, layer's tab clicked, Undo", {"Delete"}},
        {"sheet's Selection used", {"Delete", "Cut"}},
        {"sheet's Selection used, Undo, Redo", {"Delete"}}};
    for (const auto &[how, commands] : rows)
      for (const QString &command : commands)
        QTest::addRow("%s, %s", how, qPrintable(command)) << QString(how) << command;
  }
  // An outline on the first panel, then what the row does; the outline comes back with Redo, or
  // stays while the sheet is used. The panel is shown with the outline drawn and nothing else new,
  // and the command acts on exactly the pixels inside it, on the layer it was drawn on, whichever
  // layer's tab was clicked since: what Save writes.
  void redoneOutlineActsAsDrawn() {
    QFETCH(QString, how);
    QFETCH(QString, command);
    const bool background = how.endsWith("background");
    if (how.endsWith("Single Panel")) {
      key('M', Qt::Key_1, Qt::AltModifier);
      QTRY_VERIFY(canvas());
    }
    if (background) {
      drawOnBackground();
      clickTab(0);
      QCOMPARE(panelSketch()->getCurrentLayer(), layerNamed(QStringLiteral("BG")));
    }
    key('M', Qt::Key_S);
    const QString layer = background ? QStringLiteral("BG") : QStringLiteral("Ink");
    const QImage before = pixels(layer);
    const QImage plain = render('M');
    const QRect pick = background ? BackgroundPick : SquarePick;
    const QRect picked = outline('M', pick);
    QVERIFY(nearRect(picked, pick));

    leaveOutline(how, plain);
    if (QTest::currentTestFailed()) return;
    QCOMPARE(app()->getPanelHandle()->getPanel(), storyBoard()->getPanel(0));
    QVERIFY(canvas());
    checkShown('M', plain, picked, false);
    if (QTest::currentTestFailed()) return;

    const QImage expected = act(command, before, picked, background);
    if (QTest::currentTestFailed()) return;
    QCOMPARE(storyBoard()->getPanelCount(), 2);
    if (command != "press inside") QCOMPARE(fixture::differingPixels(pixels(layer), expected), 0);
    save();
    QCOMPARE(fixture::differingPixels(saved(layer), expected), 0);
    // The sheet's outline stays drawn on its page, which keeps its drawing; back in the sheet,
    // its Delete clears the pixels inside that outline.
    if (!how.startsWith("sheet")) return;
    checkShown('S', m_pagePlain, m_pagePicked, false);
    const QImage page = pixels("page");
    QCOMPARE(fixture::differingPixels(saved("page"), page), 0);
    QVERIFY(activate('S'));
    key('S', Qt::Key_Delete);
    QCOMPARE(fixture::differingPixels(pixels("page"), cleared(page, m_pagePicked, false)), 0);
  }

  void sheetRedoneOutlineActsAsDrawn_data() {
    QTest::addColumn<QString>("command");
    QTest::newRow("Delete") << "Delete";
    QTest::newRow("Cut") << "Cut";
  }
  // On the sheet's page an outline round its drawing; its Pencil picked (the outline goes), then
  // Ctrl+Z and Ctrl+Y there. The outline is drawn again with the sheet's Selection tool current,
  // and the sheet's Delete or Cut clears exactly the pixels inside it: what Save writes.
  void sheetRedoneOutlineActsAsDrawn() {
    QFETCH(QString, command);
    openSheet();
    if (QTest::currentTestFailed()) return;
    key('S', Qt::Key_S);
    const QImage plain = render('S');
    const QImage before = pixels("page");
    const QRect picked = outline('S', PagePick);
    QVERIFY(nearRect(picked, PagePick));
    key('S', Qt::Key_P);
    QVERIFY(pixelsOf('S')->isEmpty());
    ctrl('S', Qt::Key_Z);
    ctrl('S', Qt::Key_Y);
    QCOMPARE(currentTool(), QStringLiteral("SelectionTool"));
    QVERIFY(actionOf('S', "Selection (S)")->isChecked());
    checkShown('S', plain, picked, false);
    if (QTest::currentTestFailed()) return;

    if (command == "Cut")
      ctrl('S', Qt::Key_X);
    else
      key('S', Qt::Key_Delete);
    const QImage expected = cleared(before, picked, false);
    QCOMPARE(fixture::differingPixels(pixels("page"), expected), 0);
    QCOMPARE(stackOf('S')->undoText(), command == "Cut" ? QStringLiteral("Cut Selection")
                                                        : QStringLiteral("Delete Selection"));
    save();
    QCOMPARE(fixture::differingPixels(saved("page"), expected), 0);
  }

  void sheetOutlinePutAwayGoes_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("key P") << "key P";
    QTest::newRow("Pencil button") << "Pencil button";
  }
  // On the sheet's page an outline round its drawing, drawn there; the pointer moved off the page
  // to the sheet's tool bar and the Pencil picked there, by its key or its button. The outline is
  // put away, and the page on the screen shows what it shows painted anew: no outline left drawn
  // with nothing behind it for Delete to act on.
  void sheetOutlinePutAwayGoes() {
    QFETCH(QString, how);
    openSheet();
    if (QTest::currentTestFailed()) return;
    key('S', Qt::Key_S);
    const QImage plain = render('S');
    const QRect picked = outline('S', PagePick);
    QVERIFY(nearRect(picked, PagePick));
    checkShown('S', plain, picked, false);
    if (QTest::currentTestFailed()) return;

    QAction *pencil = actionOf('S', "Pencil (P)");
    QWidget *button = sheets()->findChild<QToolBar *>("toolToolBar")->widgetForAction(pencil);
    QVERIFY(button);
    const QPoint off = button->mapTo(sheets(), button->rect().center());
    QTest::mouseMove(windowOf('S')->windowHandle(), off);
    if (how == "key P")
      key('S', Qt::Key_P);
    else
      QTest::mouseClick(windowOf('S')->windowHandle(), Qt::LeftButton, {}, off);
    QCOMPARE(currentTool(), QStringLiteral("PencilTool"));
    QVERIFY(pixelsOf('S')->isEmpty());
    const QImage shown = render('S');
    pageView()->viewport()->repaint();
    QCOMPARE(fixture::differingPixels(shown, render('S')), 0);
  }

  void sheetSelectionStaysThere_data() {
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("then");
    for (const char *left : {"outline", "floating pixels"})
      for (const char *then : {"Paste", "press"})
        QTest::addRow("%s on the page, main window's %s", left, then)
            << QString(left) << QString(then);
  }
  // The Selection tool current in both windows. On the sheet's page an outline round its drawing,
  // or the drawing lifted and moved, and copied for Paste; then in the main window, with nothing
  // clicked on its canvas, Ctrl+V or a press-drag over the square where the sheet's selection would
  // lie. Paste lands on the current panel, floating with its handles drawn; the press starts a new
  // outline and lifts nothing. The page keeps what it shows.
  void sheetSelectionStaysThere() {
    QFETCH(QString, left);
    QFETCH(QString, then);
    key('M', Qt::Key_S);
    const QImage ink = pixels("Ink");
    const QImage plain = render('M');
    openSheet();
    if (QTest::currentTestFailed()) return;
    key('S', Qt::Key_S);
    const QImage page = pixels("page");
    m_pagePlain = render('S');
    const QRect picked = outline('S', PagePick);
    QVERIFY(nearRect(picked, PagePick));
    const QPoint by = left == "outline" ? QPoint() : PageMove;
    if (!by.isNull()) drag('S', {PageGrab, PageGrab + by});
    if (then == "Paste") ctrl('S', Qt::Key_C);
    const int sheetSteps = stackOf('S')->count();
    QVERIFY(activate('M'));
    QCOMPARE(currentTool(), QStringLiteral("SelectionTool"));
    checkSheetKept(picked, by, sheetSteps);

    const QImage expected = mainActs(then, plain, page.copy(picked), picked.translated(by));
    if (QTest::currentTestFailed()) return;
    checkSheetKept(picked, by, sheetSteps);
    save();
    QCOMPARE(fixture::differingPixels(saved("Ink"), expected), 0);
    QCOMPARE(fixture::differingPixels(saved("page"), moved(page, picked, by, false)), 0);
    // Back in the sheet, its Delete clears its own outline or drops its own floating pixels, and
    // leaves what the main window selected.
    const QRect mainSelected = pixelsOf('M')->boundingRect();
    const bool mainFloats = pixelsOf('M')->isFloating();
    QVERIFY(activate('S'));
    key('S', Qt::Key_Delete);
    QCOMPARE(fixture::differingPixels(pixels("page"), cleared(page, picked, false)), 0);
    QCOMPARE(pixelsOf('M')->boundingRect(), mainSelected);
    QCOMPARE(pixelsOf('M')->isFloating(), mainFloats);
  }

  void pasteShowsWhatItPastes_data() {
    QTest::addColumn<QChar>("from");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QChar>("to");
    QTest::addColumn<QString>("tool");
    QTest::newRow("main window: Cut, Pencil, Paste") << QChar('M') << "Cut" << QChar('M') << "P";
    QTest::newRow("sheet: Cut, Pencil, Paste") << QChar('S') << "Cut" << QChar('S') << "P";
    QTest::newRow("sheet: Cut, Hand, Paste") << QChar('S') << "Cut" << QChar('S') << "H";
    QTest::newRow("Copy on the sheet, Paste in the main window under the Pencil")
        << QChar('S') << "Copy" << QChar('M') << "P";
    QTest::newRow("Copy in the main window, Paste on the sheet under the Pencil")
        << QChar('M') << "Copy" << QChar('S') << "P";
  }
  // A drawing outlined with the Selection tool and cut or copied; in the same window or the other,
  // the Pencil or the Hand picked, then Ctrl+V. The Selection tool is current there, its button
  // checked, and the pasted pixels float where they were taken from, drawn with their handles;
  // Edit offers to undo the paste; Save writes them where they are shown.
  void pasteShowsWhatItPastes() {
    QFETCH(QChar, from);
    QFETCH(QString, command);
    QFETCH(QChar, to);
    QFETCH(QString, tool);
    if (from == 'S' || to == 'S') openSheet();
    if (QTest::currentTestFailed()) return;
    // What the pasting window shows under the Selection tool with nothing selected.
    QVERIFY(activate(to));
    key(to, Qt::Key_S);
    QImage plain = render(to);
    QVERIFY(activate(from));
    key(from, Qt::Key_S);
    const QImage source = pixels(drawingOf(from));
    const QRect picked = outline(from, from == 'S' ? PagePick : SquarePick);
    QVERIFY(!picked.isEmpty());
    ctrl(from, command == "Cut" ? Qt::Key_X : Qt::Key_C);
    if (from == to) plain = render(to);
    QVERIFY(activate(to));
    key(to, tool == "H" ? Qt::Key_H : Qt::Key_P);
    QVERIFY(currentTool() != QStringLiteral("SelectionTool"));
    const QImage target = pixels(drawingOf(to));
    const int steps = stackOf(to)->count();

    ctrl(to, Qt::Key_V);
    QCOMPARE(currentTool(), QStringLiteral("SelectionTool"));
    QVERIFY(actionOf(to, "Selection (S)")->isChecked());
    QCOMPARE(stackOf(to)->count(), steps + 1);
    QCOMPARE(stackOf(to)->undoText(), QStringLiteral("Paste Selection"));
    if (to == 'M')
      QCOMPARE(m_w->getAction("&Undo")->text().remove('&'), QStringLiteral("Undo Paste Selection"));
    QVERIFY(pixelsOf(to)->isFloating());
    checkShown(to, plain, picked, true);
    if (QTest::currentTestFailed()) return;
    save();
    const QImage expected = drawnOver(target, source.copy(picked), picked.topLeft());
    QCOMPARE(fixture::differingPixels(saved(drawingOf(to)), expected), 0);
  }

  void commandsNeedTheCanvas_data() {
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("command");
    for (const char *what : {"outline", "floating pixels", "text box"})
      for (const char *layout : {"Thumbnails", "Timeline Preview"})
        for (const char *command : {"Delete", "Cut", "Copy", "Paste"}) {
          // Floating pixels take no paste, whatever the layout.
          if (QByteArray(what) == "floating pixels" && QByteArray(command) == "Paste") continue;
          QTest::addRow("%s, %s, %s", what, layout, command)
              << QString(what) << QString(layout) << QString(command);
        }
  }
  // On the first panel an outline round the square, the square lifted and moved, or a text box
  // selected with the Type tool (copied first, for Paste); then the Thumbnails layout (Alt+4) or
  // Timeline Preview (Alt+5), where no canvas draws any of them, and Delete, Ctrl+X, Ctrl+C or
  // Ctrl+V: nothing changes (history, drawing, text boxes, selection, clipboard) and Save writes
  // what was shown. Back in the Columns layout (Alt+2), the same key acts on what is drawn.
  void commandsNeedTheCanvas() {
    QFETCH(QString, what);
    QFETCH(QString, layout);
    QFETCH(QString, command);
    const QImage before = pixels("Ink");
    const int boxes = fixture::storedTextBoxes(m_file, 1);
    const auto [picked, by] = selectOnPanel(what);
    if (QTest::currentTestFailed()) return;
    if (command == "Paste") ctrl('M', Qt::Key_C);
    const QImage shown = what == "floating pixels" ? moved(before, picked, by, false) : before;
    const int added = what == "text box" ? 1 : 0;
    const QStringList kept = mainState();

    key('M', layout == "Thumbnails" ? Qt::Key_4 : Qt::Key_5, Qt::AltModifier);
    QTRY_VERIFY(!canvas());
    give(command);
    QCOMPARE(mainState(), kept);
    save();
    QCOMPARE(fixture::differingPixels(saved("Ink"), shown), 0);
    QCOMPARE(fixture::storedTextBoxes(m_file, 1), boxes + added);

    key('M', Qt::Key_2, Qt::AltModifier);
    PLOTVANE_BACKGROUND_VERIFY(canvas());
    const int steps = stackOf('M')->count();
    give(command);
    QCOMPARE(stackOf('M')->count(), steps + (command == "Copy" ? 0 : 1));
    if (command == "Cut" || command == "Copy") {
      QVERIFY(Clipboard::instance()->getData());
      if (what != "text box")
        QCOMPARE(fixture::differingPixels(clipboardPixels(), before.copy(picked)), 0);
    }
    const bool removes = command == "Delete" || command == "Cut";
    if (command == "Paste" && what == "outline") QVERIFY(pixelsOf('M')->isFloating());
    save();
    const QImage expected = removes && what != "text box" ? cleared(before, picked, false) : shown;
    QCOMPARE(fixture::differingPixels(saved("Ink"), expected), 0);
    const int change = what != "text box" ? 0 : removes ? -1 : command == "Paste" ? 1 : 0;
    QCOMPARE(fixture::storedTextBoxes(m_file, 1), boxes + added + change);
  }

  // A second scene added in the main window; in the sheet, its page outlined with the sheet's
  // Selection tool; the main window's Ctrl+Z takes the scene back, and the sheet shows the first
  // scene's page, with the checker, while the outline stays on the page that went. Back in the
  // sheet, the pointer where the outline's corner handle would lie shows the cursor it shows
  // elsewhere on the page, and a press-drag from there lifts and scales nothing of the page shown:
  // the outline nobody sees is dropped, as a step of the sheet, and the drag outlines an area of
  // the page shown.
  void hiddenOutlineHandlesNotGrabbed() {
    ctrl('M', Qt::Key_I);
    QCOMPARE(storyBoard()->getSceneCount(), 2);
    app()->getPanelHandle()->setPanel(storyBoard()->getPanel(0));
    openSheet();
    if (QTest::currentTestFailed()) return;
    sheets()->getAction("Next Scene")->trigger();
    QTRY_COMPARE(pageView()->getSketch(), storyBoard()->getScene(1)->getXSheetPage(0)->getSketch());
    key('S', Qt::Key_S);
    const QRect picked = outline('S', PagePick);
    QVERIFY(nearRect(picked, PagePick));
    QVERIFY(activate('M'));
    ctrl('M', Qt::Key_Z);
    QCOMPARE(storyBoard()->getSceneCount(), 1);
    QTRY_COMPARE(pageView()->getSketch(), pageSketch());
    QCOMPARE(pixelsOf('S')->boundingRect(), picked);
    QVERIFY(activate('S'));
    const QImage page = pixels("page");
    const int steps = stackOf('S')->count();

    const QPoint handle = picked.bottomRight();
    QWindow *window = windowOf('S')->windowHandle();
    QTest::mouseMove(window, pointIn('S', PagePick.bottomRight() + QPoint(200, 200)));
    const QCursor elsewhere = pageView()->viewport()->cursor();
    QTest::mouseMove(window, pointIn('S', handle));
    const QCursor over = pageView()->viewport()->cursor();
    QCOMPARE(over.hotSpot(), elsewhere.hotSpot());
    QCOMPARE(over.pixmap().toImage(), elsewhere.pixmap().toImage());
    drag('S', {handle, handle + QPoint(15, 15), handle + QPoint(30, 30)});
    QVERIFY(!pixelsOf('S')->isFloating());
    QCOMPARE(pixelsOf('S')->getCurrentSketch(), pageSketch());
    QVERIFY(nearRect(pixelsOf('S')->boundingRect(), QRect(handle, handle + QPoint(30, 30))));
    QCOMPARE(stackOf('S')->count(), steps + 2);
    QCOMPARE(fixture::differingPixels(pixels("page"), page), 0);
  }

  void layerTabStaysSelected_data() {
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("command");
    for (const char *left : {"outline", "floating pixels"})
      for (const char *command : {"Delete", "Cut"})
        QTest::addRow("%s on the page, %s", left, command) << QString(left) << QString(command);
  }
  // Layer "Ink" selected by a click on its tab; on the sheet's page an outline drawn with the
  // sheet's Selection tool, or the drawing lifted and moved; the main window brought forward.
  // Its layer tabs still show "Ink" selected, and its Delete or Ctrl+X takes that layer away as
  // its own step: what Save writes. The sheet's pixels stay selected on its page.
  void layerTabStaysSelected() {
    QFETCH(QString, left);
    QFETCH(QString, command);
    LkTabBar *tabs = fixture::firstStripView(m_w.get())->getLayerTabBar();
    clickTab(1);
    QCOMPARE(tabs->getSelectedTabs(), QList<int>({1}));
    openSheet();
    if (QTest::currentTestFailed()) return;
    key('S', Qt::Key_S);
    const QRect picked = outline('S', PagePick);
    QVERIFY(nearRect(picked, PagePick));
    if (left != "outline") drag('S', {PageGrab, PageGrab + PageMove});
    QCOMPARE(pixelsOf('S')->isFloating(), left != "outline");
    QVERIFY(activate('M'));
    QCoreApplication::processEvents();
    QCOMPARE(tabs->getSelectedTabs(), QList<int>({1}));

    const int steps = stackOf('M')->count();
    if (command == "Cut")
      ctrl('M', Qt::Key_X);
    else
      key('M', Qt::Key_Delete);
    QCOMPARE(panelSketch()->getLayerCount(), 1);
    QVERIFY(!layerNamed(QStringLiteral("Ink")));
    QCOMPARE(stackOf('M')->count(), steps + 1);
    QCOMPARE(pixelsOf('S')->boundingRect(), picked);
    QCOMPARE(pixelsOf('S')->isFloating(), left != "outline");
    save();
    QVERIFY(fixture::storedLayer(m_file, 1, QStringLiteral("Ink")).file.isEmpty());
    QVERIFY(!fixture::storedLayer(m_file, 1, QStringLiteral("BG")).file.isEmpty());
  }

  void floatOverLockedLayerStays_data() {
    QTest::addColumn<QString>("layer");
    QTest::addColumn<QString>("command");
    for (const char *layer : {"BG", "Ink"})
      for (const char *command : {"Delete", "Cut"})
        QTest::addRow("%s, %s", layer, command) << QString(layer) << QString(command);
  }
  // A drawing outlined and dragged, left floating; its layer locked by its tab's lock; then Delete
  // or Ctrl+X. Refused as for an outline on a locked layer: the pixels go on floating where they
  // were, drawn as they were, nothing is added to Undo or copied, and Save writes them on the
  // locked layer where they show.
  void floatOverLockedLayerStays() {
    QFETCH(QString, layer);
    QFETCH(QString, command);
    const bool background = layer == "BG";
    if (background) {
      drawOnBackground();
      clickTab(0);
      QCOMPARE(panelSketch()->getCurrentLayer(), layerNamed(QStringLiteral("BG")));
    }
    key('M', Qt::Key_S);
    const QImage before = pixels(layer);
    const QRect picked = outline('M', background ? BackgroundPick : SquarePick);
    const QPoint grab = background ? BackgroundGrab : SquareGrab;
    const QPoint by = background ? BackgroundMove : SquareMove;
    drag('M', {grab, grab + by / 2, grab + by});
    QVERIFY(pixelsOf('M')->isFloating());
    const QTransform shownAt = pixelsOf('M')->getTranformation();
    clickTab(background ? 0 : 1, true);
    QVERIFY(layerNamed(layer)->isLocked());
    QVERIFY(pixelsOf('M')->isFloating());
    const QImage shown = render('M');
    const int steps = stackOf('M')->count();

    if (command == "Cut")
      ctrl('M', Qt::Key_X);
    else
      key('M', Qt::Key_Delete);
    QVERIFY(pixelsOf('M')->isFloating());
    QCOMPARE(pixelsOf('M')->getTranformation(), shownAt);
    QCOMPARE(stackOf('M')->count(), steps);
    QVERIFY(!Clipboard::instance()->getData());
    QCOMPARE(fixture::differingPixels(render('M'), shown), 0);
    save();
    const QPoint offset(qRound(shownAt.dx()), qRound(shownAt.dy()));
    QCOMPARE(fixture::differingPixels(saved(layer), moved(before, picked, offset, background)), 0);
  }
};

PLOTVANE_TEST_MAIN(TestWindowSelections)
#include "test_windowselections.moc"
