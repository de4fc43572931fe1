#include "testmain.h"

#include "canvasinput.h"
#include "documentcopy.h"
#include "editingwindowsfixture.h"
#include "pixelselectionfixture.h"
#include "windowfixture.h"

#include "../app/settingsfixture.h"
#include "app/clipboard.h"
#include "layout/layoutitemselection.h"
#include "layout/pageviewer.h"
#include "pagelayout/printlayout.h"
#include "model/textbox.h"
#include "xsheet/xsheetviewer.h"

#include <QCryptographicHash>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {
// The picture painted on the sheet page's drawing and dropped on it, and where.
const QString Checker = QStringLiteral(PLOTVANE_TEST_DATA "/checker-96x64.png");
const QPoint OnPage(100, 100);
// Where a text box lies on the panel's sketch and on the page; the dark square on the panel's
// layer "Ink" that the fixture document holds.
const QPointF PanelBox(90, 70), PageBox(300, 300);
const QRect Square(24, 24, 24, 24);

struct Command {
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  const char *action;
};

Command commandOf(const QString &name) {
  if (name == "Cut") return {Qt::Key_X, Qt::ControlModifier, "&Cut"};
  if (name == "Copy") return {Qt::Key_C, Qt::ControlModifier, "&Copy"};
  if (name == "Paste") return {Qt::Key_V, Qt::ControlModifier, "&Paste"};
  return {Qt::Key_Delete, Qt::NoModifier, "&Delete"};
}

QString fingerprint(const QImage &image) {
  const QByteArray bytes(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes());
  return QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().left(12);
}

QString rectText(const QRectF &r) {
  return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}
} // namespace

// The main window, the exposure sheet and the page layout each keep their own current selection;
// the main window and the sheet each their own pixel selection. Something is selected in one of
// them (a text box, a frame, pixels selected, selected again by Redo or left floating) and copied
// there with Ctrl+C; the user turns to another window and presses Delete, Cut, Copy or Paste.
// That window has nothing of its own selected: it does nothing, but for a Paste of copied pixels,
// which lands in its own pixel selection as its own step. Nothing of the first window changes,
// its history gains no step, the clipboard keeps what was copied. Back in the first window, the
// key acts there.
//
// Windows go by letter: M the main window, S the exposure sheet, L the page layout.
class TestWindowClipboard : public QObject {
  Q_OBJECT
  TemporarySettings m_settings;
  std::unique_ptr<QTemporaryDir> m_dir;
  std::unique_ptr<MainWindow> m_w;

  TApp *app() { return TApp::instance(); }
  QWidget *window(QChar letter) { return fixture::editingWindow(m_w.get(), letter); }
  XSheetWindow *sheet() { return m_w->getXSheetWindow(); }
  XSheetViewer *pageView() { return sheet()->getViewer(); }
  PrintPreview *layout() { return m_w->getPrintPreview(); }
  SketchArea *canvas() {
    PanelView *view = fixture::firstStripView(m_w.get());
    return view ? view->getSketchArea() : nullptr;
  }
  Sketch *panelSketch() {
    return app()->getStoryBoardHandle()->getStoryBoard()->getPanel(0)->getSketch();
  }
  Sketch *pageSketch() { return sheet()->isVisible() ? pageView()->getSketch() : nullptr; }
  // The window's own pixel selection: the main window's (M) or the exposure sheet's (S).
  PixmapSelection *pixels(QChar letter) { return fixture::selectionToolOf(letter)->getSelection(); }

  void key(QChar letter, Qt::Key k, Qt::KeyboardModifiers modifiers = {}) {
    QTest::keyClick(window(letter)->windowHandle(), k, modifiers);
  }

  QAction *action(QChar letter, const char *text) {
    if (letter == 'M') return m_w->getAction(text);
    if (letter == 'S') return sheet()->getAction(text);
    for (QAction *a : layout()->findChildren<QAction *>())
      if (a->text() == QLatin1String(text)) return a;
    return nullptr;
  }

  // The window brought to the front and activated, as the desktop does when the user turns to
  // it: its history current, its tools handed over.
  bool activate(QChar letter) {
    QWidget *w = window(letter);
    w->raise();
    w->activateWindow();
    QUndoStack *steps = fixture::undoStackOf(m_w.get(), letter);
    return QTest::qWaitForWindowActive(w) && QTest::qWaitFor([&] {
             return app()->undoStack() == steps &&
                    QGuiApplication::focusWindow() == w->windowHandle();
           });
  }

  // Opened from the main window's menu and worked in.
  void open(QChar letter) {
    m_w->getAction(letter == 'S' ? "&Exposure Sheet Editor" : "Page &Layout")->trigger();
    if (letter == 'S') sheet()->resize(900, 800);
    QVERIFY(activate(letter));
    if (letter == 'S') QTRY_VERIFY(pageSketch() && pageSketch()->getCurrentLayer());
  }

  // --- Pointer input, in drawing units, through the window the drawing is shown in

  QPoint inWindow(QChar letter, const QPointF &p) {
    if (letter == 'M') return fixture::windowPoint(m_w.get(), canvas(), p);
    if (letter == 'S')
      return pageView()->viewport()->mapTo(sheet(), pageView()->imageToWin(p.toPoint()));
    PageViewer *v = layout()->getPageViewer();
    return v->viewport()->mapTo(layout(), v->getViewMatrix().map(p).toPoint());
  }
  void drag(QChar letter, const QList<QPointF> &points) {
    QWindow *w = window(letter)->windowHandle();
    QTest::mouseMove(w, inWindow(letter, points.first()));
    QTest::mousePress(w, Qt::LeftButton, {}, inWindow(letter, points.first()));
    for (const QPointF &p : points.mid(1))
      QTest::mouseMove(w, inWindow(letter, p));
    QTest::mouseRelease(w, Qt::LeftButton, {}, inWindow(letter, points.last()));
  }
  void click(QChar letter, const QPointF &p) { drag(letter, {p}); }

  // --- What the windows hold

  QString describe(Sketch *sketch) {
    if (!sketch) return QStringLiteral("none");
    QStringList parts;
    for (int i = 0; i < sketch->getVectorObjectCount(); ++i)
      parts << rectText(sketch->getVectorObject(i)->boundingRect());
    for (int i = 0; i < sketch->getLayerCount(); ++i) {
      Layer *layer = sketch->getLayer(i);
      // A page's drawing is kept whole; a panel's layer is cropped between edits.
      parts << fingerprint(sketch->isXSheetSketch() ? layer->getImageCopy()
                                                    : PixelSelectionFixture::pixels(layer));
    }
    return parts.join(QStringLiteral("; "));
  }

  // Every history, drawing, frame and what each window selected of its pixels, and the
  // clipboard's payload.
  QStringList state() {
    QStringList s;
    for (QChar letter : {'M', 'S', 'L'}) {
      const QUndoStack *h = fixture::undoStackOf(m_w.get(), letter);
      s << QStringLiteral("%1 history: %2 steps, at %3")
               .arg(letter)
               .arg(h->count())
               .arg(h->index());
    }
    s << QStringLiteral("panel: ") + describe(panelSketch());
    s << QStringLiteral("page: ") + describe(pageSketch());
    QStringList frames;
    PrintLayout *pl = layout()->getPrintLayout();
    for (int i = 0; pl && i < pl->getItemCount(); ++i)
      frames << rectText(pl->getItem(i)->getRect());
    s << QStringLiteral("frames: ") + frames.join(QStringLiteral("; "));
    for (QChar letter : {'M', 'S'}) {
      PixmapSelection *p = pixels(letter);
      const QTransform m = p->getTranformation();
      s << QStringLiteral("%1 pixels: %2, %3, moved %4,%5")
               .arg(letter)
               .arg(p->isFloating() ? "floating" : "down", rectText(p->boundingRect()))
               .arg(m.dx())
               .arg(m.dy());
    }
    s << QStringLiteral("clipboard: ") +
             QString::asprintf("%p", static_cast<void *>(Clipboard::instance()->getData()));
    return s;
  }

  // --- The thing selected in its window and copied there

  void selectTextBox(QChar owner) {
    Sketch *sketch = owner == 'S' ? pageSketch() : panelSketch();
    auto *text = new Text();
    text->setHtml(QStringLiteral("Box"));
    text->move(owner == 'S' ? PageBox : PanelBox);
    text->updateTextRect();
    sketch->insertObject(sketch->getVectorObjectCount(), text);
    QVERIFY(activate(owner));
    click(owner, text->boundingRect().center());
    QCOMPARE(app()->getSelectionHandle()->getSelection()->isEmpty(), false);
  }
  void selectFrame() {
    open('L');
    PageViewer *viewer = layout()->getPageViewer();
    QVERIFY(viewer->dropItem(QStringLiteral("Text"), QPoint(200, 150)));
    click('L', layout()->getPrintLayout()->getItem(0)->getCenter());
    QCOMPARE(app()->getSelectionHandle()->getSelection(), viewer->getSelection());
    QVERIFY(!viewer->getSelection()->isEmpty());
  }
  void selectPixels(QChar owner) {
    QVERIFY(activate(owner));
    if (owner == 'S') {
      // A page's drawing is kept whole: painted as it is.
      QImage drawing = pageSketch()->getCurrentLayer()->getImage();
      QPainter(&drawing).drawImage(OnPage, QImage(Checker));
      pageSketch()->notifySketchModified();
      drag('S', {QPointF(OnPage) - QPointF(10, 10), QPointF(OnPage) + QPointF(110, 80)});
    } else {
      drag('M', {{20, 20}, {51, 51}});
    }
    QCOMPARE(Selection::getCurrentOf(fixture::editingWindowKind(owner)),
             static_cast<Selection *>(pixels(owner)));
    QVERIFY(!pixels(owner)->isEmpty());
  }

  // The state but for what the window may change of its own: its history, its drawing and its
  // pixels.
  static QStringList apartFrom(QChar letter, QStringList s) {
    const QString drawing = letter == 'S' ? QStringLiteral("page:") : QStringLiteral("panel:");
    s.removeIf([&](const QString &entry) {
      return entry.startsWith(QStringLiteral("%1 history").arg(letter)) ||
             entry.startsWith(QStringLiteral("%1 pixels").arg(letter)) || entry.startsWith(drawing);
    });
    return s;
  }

  // Type or Selection in each window the row works in, then the thing selected and copied in
  // its own window (floating pixels dropped on the page after it); last, the other window worked
  // in, which leaves them floating on the page.
  void setUp(QChar owner, const QString &what, QChar actor) {
    const Qt::Key tool = what == "text box" ? Qt::Key_T : Qt::Key_S;
    if (owner == 'S' || actor == 'S') {
      open('S');
      key('S', tool);
    }
    QVERIFY(activate('M'));
    key('M', tool);
    if (what == "frame")
      selectFrame();
    else if (what == "text box")
      selectTextBox(owner);
    else
      selectPixels(owner);
    if (QTest::currentTestFailed()) return;
    key(owner, Qt::Key_C, Qt::ControlModifier);
    QVERIFY(Clipboard::instance()->getData());
    if (what == "pixels reselected by Redo") {
      click('S', OnPage + QPoint(300, 300));
      QVERIFY(pixels('S')->isEmpty());
      key('S', Qt::Key_Z, Qt::ControlModifier);
      key('S', Qt::Key_Y, Qt::ControlModifier);
      QVERIFY(!pixels('S')->isEmpty());
    }
    if (what == "floating pixels") {
      // A drop works in the window it lands in.
      QVERIFY(fixture::dropFile(pageView()->viewport(), Checker,
                                pageView()->imageToWin(OnPage + QPoint(200, 0))));
      QVERIFY(pixels('S')->isFloating());
      QCOMPARE(app()->undoStack(), fixture::undoStackOf(m_w.get(), 'S'));
    }
    if (actor == 'L')
      open('L');
    else
      QVERIFY(activate(actor));
    QCOMPARE(pixels('S')->isFloating(), what == "floating pixels");
  }

private Q_SLOTS:
  void init() {
    m_settings.clear();
    Clipboard::instance()->setData(nullptr, std::string(), false);
    m_dir = std::make_unique<QTemporaryDir>();
    const QString file = fixture::copyDocument(
        QStringLiteral(PLOTVANE_TEST_DATA "/square/Square.plv"), m_dir->path());
    QVERIFY(!file.isEmpty());
    m_w = std::make_unique<MainWindow>();
    m_w->resize(1000, 700);
    m_w->show();
    QVERIFY(QTest::qWaitForWindowActive(m_w.get()));
    QVERIFY(m_w->loadFile(file));
    PLOTVANE_BACKGROUND_VERIFY(canvas() && canvas()->getSketch() && canvas()->isVisible());
    panelSketch()->setCurrentLayerIndex(1); // the square's layer "Ink"
  }
  void cleanup() {
    if (m_w && sheet()->isVisible()) sheet()->close();
    if (m_w && layout()->isVisible()) layout()->close();
    app()->getToolHandle()->setTool(nullptr);
    fixture::closeWindow(m_w);
    Clipboard::instance()->setData(nullptr, std::string(), false);
    app()->getStoryBoardHandle()->setModified(false);
    m_dir.reset();
  }

  void otherWindowLeavesItAlone_data() {
    QTest::addColumn<QChar>("owner");
    QTest::addColumn<QString>("what");
    QTest::addColumn<QChar>("actor");
    QTest::addColumn<QString>("command");
    struct Row {
      char owner;
      const char *what, *where;
      char actor;
    };
    const Row rows[] = {{'S', "text box", "on the page", 'M'},
                        {'L', "frame", "on the layout", 'M'},
                        {'S', "pixels", "on the page", 'M'},
                        {'S', "pixels reselected by Redo", "on the page", 'M'},
                        {'S', "floating pixels", "on the page", 'M'},
                        {'M', "text box", "on a panel", 'S'},
                        {'M', "text box", "on a panel", 'L'},
                        {'M', "pixels", "on a panel", 'S'},
                        {'M', "pixels", "on a panel", 'L'}};
    const char *windows[] = {"main window", "sheet", "layout"};
    for (const Row &r : rows)
      for (const char *command : {"Delete", "Cut", "Copy", "Paste"})
        QTest::addRow("%s %s, %s's %s", r.what, r.where,
                      windows[QByteArray("MSL").indexOf(r.actor)], command)
            << QChar(r.owner) << QString(r.what) << QChar(r.actor) << QString(command);
  }
  void otherWindowLeavesItAlone() {
    QFETCH(QChar, owner);
    QFETCH(QString, what);
    QFETCH(QChar, actor);
    QFETCH(QString, command);
    setUp(owner, what, actor);
    if (QTest::currentTestFailed()) return;
    const Command c = commandOf(command);

    const QStringList before = state();
    const int actorSteps = fixture::undoStackOf(m_w.get(), actor)->count();
    QSignalSpy pressed(action(actor, c.action), &QAction::triggered);
    key(actor, c.key, c.modifiers);
    QCOMPARE(pressed.count(), 1);
    if (command == "Paste" && what.contains("pixels") && actor != 'L') {
      // Pixels copied in the other window paste into this window's own pixel selection, floating
      // on its panel or page, as this window's own step.
      QCOMPARE(apartFrom(actor, state()), apartFrom(actor, before));
      QCOMPARE(fixture::undoStackOf(m_w.get(), actor)->count(), actorSteps + 1);
      QVERIFY(pixels(actor)->isFloating());
      QCOMPARE(pixels(actor)->getCurrentSketch(), actor == 'S' ? pageSketch() : panelSketch());
    } else {
      QCOMPARE(state(), before);
    }

    // In its own window the key acts, but for a paste onto pixels floating, which takes none.
    if (what == "floating pixels" && command == "Paste") return;
    QVERIFY(activate(owner));
    const QStringList mine = state();
    key(owner, c.key, c.modifiers);
    QVERIFY2(state() != mine, qPrintable(mine.join('\n')));
  }
};

PLOTVANE_TEST_MAIN(TestWindowClipboard)
#include "test_windowclipboard.moc"
