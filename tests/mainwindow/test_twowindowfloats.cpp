#include "testmain.h"

#include "canvasinput.h"
#include "documentcopy.h"
#include "editingwindowsfixture.h"
#include "pdftools.h"
#include "pilreader.h"
#include "pixelcompare.h"
#include "pixelselectionfixture.h"
#include "storedpicture.h"
#include "windowfixture.h"

#include "../app/settingsfixture.h"
#include "app/clipboard.h"
#include "app/storyboardsettingspopup.h"
#include "export/exportcmd.h"
#include "filedialogs.h"
#include "mainwindow/panelstripframe.h"
#include "model/scene.h"
#include "model/xsheetpage.h"
#include "msgbox.h"
#include "pagelayout/pagelayoutservices.h"
#include "xsheet/exportxsheetpdfpopup.h"

#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>

namespace {
const QSize Canvas(160, 120);
const QString Checker = QStringLiteral(PLOTVANE_TEST_DATA "/checker-96x64.png");
// The checker dropped on the first exposure-sheet page and put down there, in init().
const QPoint DropAt(100, 100);
// The first panel's dark square, and the checker on the page: picked with a margin, grabbed
// clear of the handles and moved.
const QRect PanelPick(20, 20, 32, 32);
const QPointF PanelGrab(28, 44);
const QPoint PanelMove(60, 40);
const QRect PagePick(95, 95, 106, 74);
const QPointF PageGrab(110, 130);
const QPoint PageMove(40, 30);
// Where the checker is dropped on the second scene's page: clear of the first page's checker.
const QPoint SecondDropAt(100, 260);

// Stroke A drawn with the Pencil, picked with a margin, grabbed clear of the handles, moved and
// put down by a click on empty drawing; stroke X drawn after.
struct Strokes {
  QList<QPointF> a;
  QRect pick;
  QPointF grab;
  QPoint by;
  QPointF empty;
  QList<QPointF> x;
};

Strokes strokesIn(QChar w) {
  Strokes s;
  if (w == 'S') {
    s.a = {{100, 250}, {140, 252}, {180, 250}};
    s.pick = QRect(90, 235, 101, 31);
    s.grab = {110, 245};
    s.by = {150, 20};
    s.empty = {20, 20};
    s.x = {{100, 400}, {180, 402}};
  } else {
    s.a = {{20, 95}, {45, 97}, {70, 95}};
    s.pick = QRect(12, 86, 67, 19);
    s.grab = {30, 92};
    s.by = {70, -20};
    s.empty = {150, 10};
    s.x = {{90, 20}, {115, 22}, {140, 20}};
  }
  return s;
}

bool dark(QRgb p) { return qRed(p) < 80 && qGreen(p) < 80 && qBlue(p) < 80; }
} // namespace

// The main window (M) and the exposure-sheet window (S) each select pixels with a Selection tool
// of their own: pixels floating in one window stay floating there, drawn on its canvas with their
// handles, whatever the user does in the other. Looking at another window is no edit: both
// histories keep their steps, Redo included. Save, Save As and the sheet's Print to PDF write each
// window's floating pixels where they float and leave them floating; New and Load put both down
// as steps of their own windows, closing the sheet only the sheet's. The sheet's Delete removes
// its page's selected pixels; a main-window edit that takes the sheet's page away leaves the sheet
// its Redo. Everything goes through the windows as the user's input does; what is written is read
// back with PIL.
class TestTwoWindowFloats : public QObject {
  Q_OBJECT
  TemporarySettings m_settings;
  std::unique_ptr<QTemporaryDir> m_dir;
  std::unique_ptr<MainWindow> m_w;
  QString m_file, m_other, m_fileAnswer;
  QStringList m_questions;
  int m_answer = 1;
  std::function<void()> m_onQuestion;
  // Each window's Selection tool, as its "Selection (S)" key picks it: main window, sheet.
  SelectionTool *m_tools[2] = {};
  QRect m_picked[2];
  QPoint m_moved[2];
  // With pixels floating in both windows: the drawings as shown, as left on their layers, where
  // the pixels float; both histories.
  QImage m_shown[2], m_lifted[2];
  QTransform m_at[2];
  QList<int> m_history;
  int m_pdfs = 0;

  TApp *app() { return TApp::instance(); }
  Larkmere::StoryBoard *storyBoard() { return app()->getStoryBoardHandle()->getStoryBoard(); }
  XSheetWindow *sheets() { return m_w->getXSheetWindow(); }
  XSheetViewer *pageView() { return sheets()->getViewer(); }
  SketchArea *canvas() {
    PanelView *view = fixture::firstStripView(m_w.get());
    return view ? view->getSketchArea() : nullptr;
  }
  QUndoStack *stack(QChar w) { return fixture::undoStackOf(m_w.get(), w); }
  PixmapSelection *selection(QChar w) { return m_tools[w == 'S']->getSelection(); }
  Sketch *panelSketch() { return storyBoard()->getPanel(0)->getSketch(); }
  Sketch *pageSketch(int scene = 0) {
    return storyBoard()->getScene(scene)->getXSheetPage(0)->getSketch();
  }
  Sketch *sketchOf(QChar w) { return w == 'S' ? pageSketch() : panelSketch(); }
  bool pageBackground() { return pageSketch()->getCurrentLayer()->isBackground(); }
  QAction *redoAction(QChar w) {
    return w == 'S' ? sheets()->getAction("&Redo") : m_w->getAction("&Redo");
  }

  void key(QChar w, int k, Qt::KeyboardModifiers modifiers = {}) {
    QTest::keyClick(fixture::editingWindow(m_w.get(), w)->windowHandle(), Qt::Key(k), modifiers);
  }
  bool activate(QChar w) { return fixture::activateEditingWindow(m_w.get(), w); }
  void drag(QChar w, const QList<QPointF> &points) {
    if (w == 'S')
      fixture::dragOnPage(pageView(), points);
    else
      fixture::dragOnCanvas(m_w.get(), canvas(), points);
  }
  void click(QChar w, const QPointF &p) { drag(w, {p}); }

  // The drawing as the model holds it: the first panel's layer "Ink", the first page's drawing.
  QImage drawing(QChar w) {
    if (w == 'M') return PixelSelectionFixture::pixels(panelSketch()->getLayer(1));
    return pageSketch()->getCurrentLayer()->getImageCopy();
  }
  // The same as the last save wrote it, read with PIL.
  QImage saved(QChar w, const QString &document) {
    const fixture::StoredPicture stored = fixture::storedPicture(document, w == 'S');
    if (w == 'S') return fixture::readByPil(stored.file);
    return fixture::readByPil(stored.file, stored.box.topLeft(), Canvas);
  }
  // What the window's canvas or page view shows, painted afresh; where a drawing point shows.
  QWidget *view(QChar w) {
    return w == 'S' ? pageView()->viewport() : static_cast<QWidget *>(canvas());
  }
  QImage screen(QChar w) {
    view(w)->repaint();
    return view(w)->grab().toImage();
  }
  QPoint screenPoint(QChar w, const QPointF &p) {
    if (w == 'S') return fixture::pagePoint(pageView(), p);
    return canvas()->getMatrix().map(p).toPoint();
  }

  bool floatsIn(QChar w) {
    return selection(w)->isFloating() && selection(w)->getCurrentSketch() == sketchOf(w);
  }
  // The index and count of the main window's history and of the exposure sheet's.
  QList<int> histories() {
    return {stack('M')->index(), stack('M')->count(), stack('S')->index(), stack('S')->count()};
  }

  // The window's drawing picked with the Selection tool and dragged: left floating there. What
  // was picked and how far it moved, within the rounding of window points to drawing points.
  void moveDrawing(QChar w) {
    pick(w);
    if (QTest::currentTestFailed()) return;
    const QPointF grab = w == 'S' ? PageGrab : PanelGrab;
    const QPoint by = w == 'S' ? PageMove : PanelMove;
    drag(w, {grab, grab + by / 2, grab + by});
    QVERIFY(floatsIn(w));
    const QTransform m = selection(w)->getTranformation();
    m_moved[w == 'S'] = QPoint(qRound(m.dx()), qRound(m.dy()));
    QVERIFY((m_moved[w == 'S'] - by).manhattanLength() <= 2);
  }
  // An outline round the window's drawing.
  void pick(QChar w) {
    key(w, Qt::Key_S);
    const QRect pick = w == 'S' ? PagePick : PanelPick;
    drag(w, {pick.topLeft(), pick.bottomRight()});
    m_picked[w == 'S'] = selection(w)->boundingRect();
    QVERIFY((m_picked[w == 'S'].topLeft() - pick.topLeft()).manhattanLength() <= 2);
    QVERIFY((m_picked[w == 'S'].bottomRight() - pick.bottomRight()).manhattanLength() <= 2);
  }
  // The drawing as it was, with what was picked moved where the pixels float.
  QImage movedDrawing(QChar w, const QImage &before) {
    const bool background = w == 'S' && pageBackground();
    return PixelSelectionFixture::moved(before, m_picked[w == 'S'], m_moved[w == 'S'], background);
  }

  // Pixels floating in the window are drawn on its canvas where they float, though the other
  // window holds the tools: the square on the panel, the checker on the page.
  void checkFloatDrawn(QChar w) {
    const QImage shown = screen(w);
    const auto at = [&](const QPointF &p) { return shown.pixel(screenPoint(w, p)); };
    if (w == 'M') {
      QVERIFY2(dark(at(QPointF(36, 36) + m_moved[0])), "the square is not drawn where it floats");
      QVERIFY2(!dark(at(QPointF(36, 36))), "the square is drawn where it was lifted from");
      return;
    }
    QVERIFY2(checkerPointsShown(shown, DropAt + m_moved[1]) == 3,
             "the checker is not drawn where it floats");
    QVERIFY2(checkerPointsShown(shown, DropAt) == 0,
             "the checker is drawn where it was lifted from");
  }
  // How many of three points of the checker, either colour, the page view shows with its top-left
  // corner at the page point.
  int checkerPointsShown(const QImage &shown, const QPoint &at) {
    const QImage checker = QImage(Checker).convertToFormat(QImage::Format_ARGB32);
    int n = 0;
    for (const QPoint &p : {QPoint(28, 20), QPoint(36, 20), QPoint(68, 44)})
      n += fixture::nearPixel(shown.pixel(screenPoint('S', at + p)), checker.pixel(p)) ? 1 : 0;
    return n;
  }
  // The sheet's history as it was, Redo offered, its pixels floating as they were on their page.
  void checkSheetKeeps(Sketch *page, const QTransform &at, const QList<int> &history) {
    QCOMPARE(stack('S')->index(), history[2]);
    QCOMPARE(stack('S')->count(), history[3]);
    QVERIFY(redoAction('S')->isEnabled());
    QVERIFY(selection('S')->isFloating());
    QCOMPARE(selection('S')->getCurrentSketch(), page);
    QCOMPARE(selection('S')->getTranformation(), at);
  }
  // The same, the sheet showing another page, which draws nothing of them.
  void checkSheetKeepsUnseen(Sketch *page, const QTransform &at, const QList<int> &history) {
    checkSheetKeeps(page, at, history);
    if (QTest::currentTestFailed()) return;
    QVERIFY(pageView()->getSketch() != page);
    QCOMPARE(checkerPointsShown(screen('S'), at.map(QPoint())), 0);
  }

  // The exposure sheet's Print to PDF, from its keys, its dialog's Print clicked; the PDF.
  QString printSheets() {
    const QString pdf = m_dir->filePath(QStringLiteral("pages%1.pdf").arg(++m_pdfs));
    PrintSeams::setPdfFileDialog(
        [pdf](QWidget *, const QString &, const QString &, const QString &) { return pdf; });
    const auto answer = fixture::printSheetsWhenAsked();
    key('S', Qt::Key_P, Qt::ControlModifier | Qt::AltModifier);
    PrintSeams::setPdfFileDialog({});
    if (!activate('S')) QTest::qFail("the sheet is not worked in again", __FILE__, __LINE__);
    return pdf;
  }
  QImage pdfPage(const QString &pdf) {
    const QString folder = pdf + ".pages";
    QDir().mkpath(folder);
    return pdftools::pagePicture(pdf, 1, folder);
  }

  // The New dialog accepted as it comes.
  void newStoryBoard() {
    QTimer answer;
    connect(&answer, &QTimer::timeout, this, [&] {
      StoryboardSettingsPopup *popup = m_w->getNewStoryBoardPopup();
      if (!popup->isVisible()) return;
      answer.stop();
      popup->onOkClicked();
    });
    answer.start(10);
    key('M', Qt::Key_N, Qt::ControlModifier);
  }

  // Each window's pixels and the last step of its history, as the save question finds them.
  QStringList putDownState(const QList<int> &before) {
    QStringList s;
    for (QChar w : {'M', 'S'}) {
      QUndoStack *h = stack(w);
      s << QStringLiteral("%1: %2, %3 step(s) more, the last \"%4\"")
               .arg(w)
               .arg(selection(w)->isFloating() ? "floating" : "down")
               .arg(h->count() - before[w == 'S' ? 3 : 1])
               .arg(h->text(h->count() - 1));
    }
    return s;
  }

  // The panel of the second scene clicked in the panel strip, then the key.
  void deleteSecondScene(const QString &how) {
    auto *strip = qobject_cast<PanelStripFrame *>(m_w->getStackedWidget()->currentWidget());
    QVERIFY(strip);
    PanelView *second = nullptr;
    for (int i = 0; i < 3; ++i) // the strip shows three panels
      if (strip->getView(i)->getPanel() == storyBoard()->getScene(1)->getPanel(0))
        second = strip->getView(i);
    QVERIFY(second);
    const QPoint at = second->mapTo(m_w.get(), second->getHandleRect().center());
    QTest::mouseMove(m_w->windowHandle(), at);
    QTest::mouseClick(m_w->windowHandle(), Qt::LeftButton, {}, at);
    if (how == "Cut")
      key('M', Qt::Key_X, Qt::ControlModifier);
    else
      key('M', Qt::Key_Delete);
    QCOMPARE(storyBoard()->getSceneCount(), 1);
  }

  // The square moved on the panel and the checker on the page, both left floating; the user
  // turns from one window to the other and back, each time finding both floating, both histories
  // as they were and the window turned from still drawing its own.
  void floatInBoth() {
    const QImage before[2] = {drawing('M'), drawing('S')};
    QVERIFY(activate('M'));
    moveDrawing('M');
    if (QTest::currentTestFailed()) return;
    QVERIFY(activate('S'));
    QVERIFY2(floatsIn('M'), "turning to the sheet put the panel's pixels down");
    moveDrawing('S');
    if (QTest::currentTestFailed()) return;
    QVERIFY2(floatsIn('M'), "the sheet's Selection tool put the panel's pixels down");
    for (const QChar w : {'M', 'S'}) {
      m_shown[w == 'S'] = movedDrawing(w, before[w == 'S']);
      m_lifted[w == 'S'] = drawing(w);
      m_at[w == 'S'] = selection(w)->getTranformation();
    }
    m_history = histories();
    for (const QChar w : {'M', 'S', 'M'}) {
      QVERIFY(activate(w));
      QVERIFY(floatsIn('M'));
      QVERIFY(floatsIn('S'));
      QCOMPARE(histories(), m_history);
      checkFloatDrawn(w == 'M' ? 'S' : 'M');
      if (QTest::currentTestFailed()) return;
    }
  }
  // Both still floating where they floated, over their layers as they were lifted from, and
  // both histories as they were.
  void checkBothStillFloat() {
    for (const QChar w : {'M', 'S'}) {
      QVERIFY(floatsIn(w));
      QCOMPARE(selection(w)->getTranformation(), m_at[w == 'S']);
      QCOMPARE(fixture::differingPixels(drawing(w), m_lifted[w == 'S']), 0);
    }
    QCOMPARE(histories(), m_history);
  }

  // The sheet's Print to PDF with both floating: the pages are those printed once the sheet's
  // pixels are put down (by a tool switch there), not those printed before they moved.
  void printBoth(const QString &plain) {
    QVERIFY(activate('S'));
    const QString floating = printSheets();
    checkBothStillFloat();
    key('S', Qt::Key_P);
    QVERIFY(!selection('S')->isFloating());
    QVERIFY(floatsIn('M'));
    const QImage page = pdfPage(floating);
    QVERIFY(!page.isNull());
    QCOMPARE(fixture::differingPixels(page, pdfPage(printSheets())), 0);
    QVERIFY2(fixture::differingPixels(page, pdfPage(plain)) > 0,
             "the page does not show the checker where it floated");
  }

  // The sheet closed: its pixels go down on its page as its step; the panel's float on.
  void closeSheet() {
    QVERIFY(activate('S'));
    sheets()->close();
    QTRY_COMPARE(app()->undoStack(), stack('M'));
    QVERIFY(!selection('S')->isFloating());
    QCOMPARE(stack('S')->count(), m_history[3] + 1);
    QCOMPARE(stack('S')->text(m_history[3]), QStringLiteral("Confirm Transform"));
    QCOMPARE(fixture::differingPixels(drawing('S'), m_shown[1]), 0);
    QVERIFY(floatsIn('M'));
    QCOMPARE(stack('M')->index(), m_history[0]);
    QCOMPARE(stack('M')->count(), m_history[1]);
    checkFloatDrawn('M');
    if (QTest::currentTestFailed()) return;
    QVERIFY(activate('M'));
    key('M', Qt::Key_S, Qt::ControlModifier);
    QVERIFY(floatsIn('M'));
    QCOMPARE(fixture::differingPixels(saved('M', m_file), m_shown[0]), 0);
    QCOMPARE(fixture::differingPixels(saved('S', m_file), m_shown[1]), 0);
  }

  // Load, its question answered Yes (save), or New, answered No: when the question comes, each
  // window has put its pixels down as one step of its own; Load's save writes them there.
  void replaceStoryBoard(const QString &command) {
    QStringList found;
    m_onQuestion = [&] { found = putDownState(m_history); };
    m_answer = command == "Load" ? 1 : 2;
    if (command == "Load")
      key('M', Qt::Key_L, Qt::ControlModifier);
    else
      newStoryBoard();
    const QString step = QStringLiteral(", 1 step(s) more, the last \"Confirm Transform\"");
    QCOMPARE(found, QStringList({"M: down" + step, "S: down" + step}));
    // The storyboard replaced: a new one of one panel, or the other document, of none.
    QCOMPARE(storyBoard()->getPanelCount(), command == "New" ? 1 : 0);
    if (command == "New") return;
    QCOMPARE(fixture::differingPixels(saved('M', m_file), m_shown[0]), 0);
    QCOMPARE(fixture::differingPixels(saved('S', m_file), m_shown[1]), 0);
  }

private Q_SLOTS:
  void initTestCase() { QVERIFY2(fixture::pilAvailable(), "python3-pil is needed"); }
  void init() {
    m_settings.clear();
    m_questions.clear();
    m_answer = 1;
    m_onQuestion = {};
    m_dir = std::make_unique<QTemporaryDir>();
    m_file = fixture::copyDocument(QStringLiteral(PLOTVANE_TEST_DATA "/square/Square.plv"),
                                   m_dir->path());
    m_other = fixture::copyDocument(QStringLiteral(PLOTVANE_TEST_DATA "/documents/Other.plv"),
                                    m_dir->path());
    QVERIFY(!m_file.isEmpty() && !m_other.isEmpty());
    m_fileAnswer = m_other;
    setMsgBoxHandler([this](LkMsgType, const QString &text, const std::vector<QString> &, int) {
      m_questions << text;
      if (m_onQuestion) m_onQuestion();
      return m_answer;
    });
    FileDialogs::setHandler([this](FileDialogs::Kind, const QString &, const QString &,
                                   const QString &) { return m_fileAnswer; });
    // Written PDFs are read back here, not shown.
    PrintSeams::setDocumentOpener([](const QString &) { return true; });
    ExportCmd::setDocumentOpener([](const QString &) { return true; });
    m_w = fixture::shownMainWindow(m_file);
    QVERIFY(m_w);
    key('M', Qt::Key_I, Qt::ControlModifier); // a second scene, with a page of its own
    app()->getPanelHandle()->setPanel(storyBoard()->getPanel(0));
    PLOTVANE_BACKGROUND_VERIFY(canvas() && canvas()->getSketch() == panelSketch());
    panelSketch()->setCurrentLayerIndex(1); // the square's layer "Ink"
    key('M', Qt::Key_S);
    m_tools[0] = dynamic_cast<SelectionTool *>(app()->getToolHandle()->getTool());
    QVERIFY(m_tools[0]);

    m_w->getAction("&Exposure Sheet Editor")->trigger();
    sheets()->resize(900, 800);
    QVERIFY(activate('S'));
    QTRY_VERIFY(pageView()->getSketch() == pageSketch());
    key('S', Qt::Key_S);
    m_tools[1] = dynamic_cast<SelectionTool *>(app()->getToolHandle()->getTool());
    QVERIFY(m_tools[1]);
    QVERIFY(
        fixture::dropFile(pageView()->viewport(), Checker, fixture::pagePoint(pageView(), DropAt)));
    click('S', {20, 20});
    QVERIFY(!selection('S')->isFloating());
    QVERIFY(activate('M'));
  }
  void cleanup() {
    app()->getStoryBoardHandle()->setModified(false);
    fixture::closeWindow(m_w);
    setMsgBoxHandler({});
    FileDialogs::setHandler({});
    PrintSeams::setDocumentOpener({});
    ExportCmd::setDocumentOpener({});
    Clipboard::instance()->setData(nullptr, "", false);
    m_dir.reset();
  }

  // Stroke A drawn, selected, moved and put down; stroke X drawn; Ctrl+Z twice: X is gone and A
  // floats again, Confirm Transform on the Redo list. The user looks at another window, brought
  // forward by the desktop or by the main window's Window menu, and comes back: A floats as
  // before, drawn the same, both histories as they were and Redo still offered.
  // Save writes A where it floats and leaves it floating; Ctrl+Y twice brings X back, and Save
  // then writes both.
  void lookingIsNoEdit_data() {
    QTest::addColumn<QChar>("worked");
    QTest::addColumn<QChar>("looked");
    QTest::addColumn<bool>("byMenu"); // brought forward by the main window's Window menu
    QTest::newRow("main window, sheet looked at") << QChar('M') << QChar('S') << false;
    QTest::newRow("main window, sheet from the Window menu") << QChar('M') << QChar('S') << true;
    QTest::newRow("main window, page layout looked at") << QChar('M') << QChar('L') << false;
    QTest::newRow("main window, page layout from the Window menu")
        << QChar('M') << QChar('L') << true;
    QTest::newRow("sheet, main window looked at") << QChar('S') << QChar('M') << false;
    QTest::newRow("sheet, page layout looked at") << QChar('S') << QChar('L') << false;
  }
  void lookingIsNoEdit() {
    QFETCH(QChar, worked);
    QFETCH(QChar, looked);
    QFETCH(bool, byMenu);
    const char *menuItem = looked == 'S' ? "&Exposure Sheet Editor" : "Page &Layout";
    if (looked == 'L') {
      m_w->getAction(menuItem)->trigger();
      QVERIFY(QTest::qWaitForWindowActive(m_w->getPrintPreview()));
    }
    QVERIFY(activate(worked));
    const Strokes g = strokesIn(worked);
    const QImage before = drawing(worked);
    key(worked, Qt::Key_P);
    drag(worked, g.a);
    const QImage withA = drawing(worked);
    QVERIFY(fixture::differingPixels(withA, before) > 0);
    key(worked, Qt::Key_S);
    drag(worked, {g.pick.topLeft(), g.pick.bottomRight()});
    drag(worked, {g.grab, g.grab + g.by / 2, g.grab + g.by});
    QVERIFY(floatsIn(worked));
    click(worked, g.empty);
    QVERIFY(!selection(worked)->isFloating());
    const QImage putDown = drawing(worked);
    QVERIFY(fixture::differingPixels(putDown, withA) > 0);
    key(worked, Qt::Key_P);
    drag(worked, g.x);
    const QImage withX = drawing(worked);
    QVERIFY(fixture::differingPixels(withX, putDown) > 0);
    key(worked, Qt::Key_Z, Qt::ControlModifier);
    key(worked, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(floatsIn(worked));
    QCOMPARE(stack(worked)->redoText(), QStringLiteral("Confirm Transform"));
    if (worked == 'M') QCOMPARE(redoAction('M')->text(), QStringLiteral("&Redo Confirm Transform"));
    const QList<int> history = histories();
    const QImage shown = screen(worked);

    if (byMenu) m_w->getAction(menuItem)->trigger();
    QVERIFY(activate(looked));
    QVERIFY(activate(worked));
    QVERIFY2(floatsIn(worked), "the pixels were put down");
    QCOMPARE(histories(), history);
    QVERIFY(redoAction(worked)->isEnabled());
    QCOMPARE(fixture::differingPixels(screen(worked), shown), 0);

    m_w->getAction("&Save")->trigger();
    QVERIFY(floatsIn(worked));
    QCOMPARE(histories(), history);
    QCOMPARE(fixture::differingPixels(saved(worked, m_file), putDown), 0);

    key(worked, Qt::Key_Y, Qt::ControlModifier);
    key(worked, Qt::Key_Y, Qt::ControlModifier);
    QVERIFY(!selection(worked)->isFloating());
    QVERIFY(!stack(worked)->canRedo());
    QCOMPARE(fixture::differingPixels(drawing(worked), withX), 0);
    m_w->getAction("&Save")->trigger();
    QCOMPARE(fixture::differingPixels(saved(worked, m_file), withX), 0);
    QCOMPARE(m_questions, QStringList());
  }

  // The square floating on the panel and the checker on the page at once; the user turns from
  // one window to the other and back: each stays floating in its own window, drawn on its canvas
  // while the other window holds the tools, and neither history changes. Then a command: Save,
  // Save As and the sheet's Print to PDF write both where they float and leave both floating,
  // the histories as they were; Load and New ask, and before the storyboard goes each window has
  // put its pixels down as a step of its own; closing the sheet puts down only the sheet's.
  void floatsInBothWindows_data() {
    QTest::addColumn<QString>("command");
    for (const char *command : {"Save", "Save As", "Sheet PDF", "Load", "New", "sheet closed"})
      QTest::newRow(command) << QString(command);
  }
  void floatsInBothWindows() {
    QFETCH(QString, command);
    QString plain;
    if (command == "Sheet PDF") {
      QVERIFY(activate('S'));
      plain = printSheets();
    }
    floatInBoth();
    if (QTest::currentTestFailed()) return;
    if (command == "Sheet PDF") {
      printBoth(plain);
    } else if (command == "sheet closed") {
      closeSheet();
    } else if (command == "Load" || command == "New") {
      replaceStoryBoard(command);
    } else {
      QString written = m_file;
      if (command == "Save As") {
        written = m_fileAnswer = m_dir->filePath("Copy.plv");
        key('M', Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
      } else {
        key('M', Qt::Key_S, Qt::ControlModifier);
      }
      QCOMPARE(fixture::differingPixels(saved('M', written), m_shown[0]), 0);
      QCOMPARE(fixture::differingPixels(saved('S', written), m_shown[1]), 0);
      checkBothStillFloat();
      QVERIFY(!app()->getStoryBoardHandle()->isModified());
      QCOMPARE(m_questions, QStringList());
    }
  }

  // An outline round the checker on the sheet's page, or the checker lifted and floating there,
  // and the sheet's Delete, by its key or its Edit menu: the pixels inside the outline are cleared,
  // or the floating ones dropped, as one step "Delete Selection" of the sheet; its Ctrl+Z brings
  // them back, floating where they floated. An outline in the main window stays, and its history
  // and drawing are untouched.
  void sheetDeleteRemovesPagePixels_data() {
    QTest::addColumn<bool>("floating");
    QTest::addColumn<bool>("menu");
    QTest::addColumn<bool>("mainOutline");
    for (const bool floating : {false, true}) {
      const char *what = floating ? "floating" : "outline";
      QTest::addRow("%s, key", what) << floating << false << false;
      QTest::addRow("%s, Edit menu", what) << floating << true << false;
      QTest::addRow("%s, key, an outline in the main window", what) << floating << false << true;
    }
  }
  void sheetDeleteRemovesPagePixels() {
    QFETCH(bool, floating);
    QFETCH(bool, menu);
    QFETCH(bool, mainOutline);
    if (mainOutline) pick('M');
    if (QTest::currentTestFailed()) return;
    const QImage panel = drawing('M');
    const QImage page = drawing('S');
    QVERIFY(activate('S'));
    if (floating)
      moveDrawing('S');
    else
      pick('S');
    if (QTest::currentTestFailed()) return;
    const QTransform at = selection('S')->getTranformation();
    const QList<int> history = histories();

    if (menu)
      sheets()->getAction("&Delete")->trigger();
    else
      key('S', Qt::Key_Delete);
    QVERIFY2(selection('S')->isEmpty(), "nothing was deleted");
    QCOMPARE(stack('S')->count(), history[3] + 1);
    QCOMPARE(stack('S')->text(history[3]), QStringLiteral("Delete Selection"));
    const QImage cleared = PixelSelectionFixture::cleared(page, m_picked[1], pageBackground());
    QCOMPARE(fixture::differingPixels(drawing('S'), cleared), 0);
    if (floating) QCOMPARE(checkerPointsShown(screen('S'), DropAt + m_moved[1]), 0);
    QCOMPARE(stack('M')->index(), history[0]);
    QCOMPARE(stack('M')->count(), history[1]);
    QCOMPARE(drawing('M'), panel);
    if (mainOutline) QCOMPARE(selection('M')->boundingRect(), m_picked[0]);

    key('S', Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(stack('S')->index(), history[2]);
    if (floating) {
      QVERIFY(floatsIn('S'));
      QCOMPARE(selection('S')->getTranformation(), at);
      QCOMPARE(fixture::differingPixels(drawing('S'), cleared), 0);
      checkFloatDrawn('S');
    } else {
      QCOMPARE(fixture::differingPixels(drawing('S'), page), 0);
    }
    QCOMPARE(stack('M')->index(), history[0]);
    QCOMPARE(drawing('M'), panel);
  }

  // The checker dropped on the second scene's page in the sheet and moved there; then the move,
  // or the put-down that followed it, undone: the pixels float, a step on the sheet's Redo list.
  // In the main window the user deletes the second scene (its panel deleted or cut), and the
  // sheet turns to the first scene's page. The sheet keeps its history, Redo included, and its
  // pixels float on the page that went: nothing of them is drawn on the page shown. The sheet's
  // Delete acts on the page shown only: the pixels nobody sees are first put down on their own
  // page, as the sheet's step, and nothing of the page shown is deleted; Cut then finds nothing.
  // The main window's Undo brings the scene back and gives the sheet its page back, and Save
  // writes the pixels where they floated on their page. The sheet's Undo then shows them floating
  // there again, and its Redo puts them down again.
  void sceneGoneUnderTheSheet_data() {
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("how");
    for (const char *step : {"move", "put down"})
      for (const char *how : {"Delete", "Cut"})
        QTest::addRow("%s undone, panel %s", step, how) << QString(step) << QString(how);
  }
  void sceneGoneUnderTheSheet() {
    QFETCH(QString, step);
    QFETCH(QString, how);
    QVERIFY(activate('S'));
    sheets()->getAction("Next Scene")->trigger();
    QTRY_COMPARE(pageView()->getSketch(), pageSketch(1));
    Sketch *page = pageSketch(1);
    key('S', Qt::Key_S);
    QVERIFY(fixture::dropFile(pageView()->viewport(), Checker,
                              fixture::pagePoint(pageView(), SecondDropAt)));
    const QPointF grab = QPointF(SecondDropAt) + QPointF(10, 30);
    drag('S', {grab, grab + PageMove / 2, grab + PageMove});
    if (step == "put down") click('S', {20, 20});
    key('S', Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(selection('S')->isFloating());
    QCOMPARE(selection('S')->getCurrentSketch(), page);
    QCOMPARE(stack('S')->redoText(), QString(step == "move" ? "Transform" : "Confirm Transform"));
    const QTransform at = selection('S')->getTranformation();
    QCOMPARE(checkerPointsShown(screen('S'), at.map(QPoint())), 3);
    const QList<int> history = histories();

    QVERIFY(activate('M'));
    checkSheetKeeps(page, at, history);
    if (QTest::currentTestFailed()) return;
    deleteSecondScene(how);
    if (QTest::currentTestFailed()) return;
    QCOMPARE(pageView()->getSketch(), pageSketch(0));
    checkSheetKeepsUnseen(page, at, history);
    if (QTest::currentTestFailed()) return;
    QVERIFY(activate('S'));
    const QImage shownPage = drawing('S');
    const auto holdsChecker = [&] {
      const QImage onPage = page->getCurrentLayer()->getImageCopy();
      return fixture::differingPixels(onPage.copy(QRect(at.map(QPoint()), QSize(96, 64))),
                                      QImage(Checker)) == 0;
    };
    key('S', Qt::Key_Delete);
    key('S', Qt::Key_X, Qt::ControlModifier);
    QVERIFY(selection('S')->isEmpty());
    QCOMPARE(stack('S')->index(), history[2] + 1);
    QCOMPARE(stack('S')->count(), history[2] + 1);
    QCOMPARE(stack('S')->undoText(), QString("Confirm Transform"));
    QVERIFY(holdsChecker());
    QCOMPARE(fixture::differingPixels(drawing('S'), shownPage), 0);

    QVERIFY(activate('M'));
    key('M', Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(pageSketch(1), page);
    QCOMPARE(pageView()->getSketch(), page);
    key('M', Qt::Key_S, Qt::ControlModifier);
    const QImage written = fixture::readByPil(fixture::storedSheetPicture(m_file, 1));
    QCOMPARE(written.copy(QRect(at.map(QPoint()), QSize(96, 64))), fixture::readByPil(Checker));

    QVERIFY(activate('S'));
    key('S', Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(pageView()->getSketch(), page);
    QVERIFY(selection('S')->isFloating());
    QCOMPARE(selection('S')->getCurrentSketch(), page);
    QCOMPARE(selection('S')->getTranformation(), at);
    QVERIFY(!holdsChecker());
    QCOMPARE(checkerPointsShown(screen('S'), at.map(QPoint())), 3);
    key('S', Qt::Key_Y, Qt::ControlModifier);
    QVERIFY(!stack('S')->canRedo());
    QVERIFY(selection('S')->isEmpty());
    QVERIFY(holdsChecker());
  }
};

PLOTVANE_TEST_MAIN(TestTwoWindowFloats)
#include "test_twowindowfloats.moc"
