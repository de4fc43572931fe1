#include "testmain.h"

#include "editingwindowsfixture.h"
#include "windowfixture.h"

#include "../app/settingsfixture.h"
#include "documentcopy.h"
#include "mainwindow/docknote.h"
#include "mainwindow/dockpreview.h"
#include "model/sketch.h"
#include "model/textbox.h"
#include "tools/textedit.h"
#include "tools/texttool.h"
#include "xsheet/xsheetviewer.h"

#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextDocument>

namespace {
bool xdotool(const QStringList &args) { return QProcess::execute("xdotool", args) == 0; }

QString number(int n) { return QString::number(n); }

QList<Text *> textsOf(const Sketch *sketch) {
  QList<Text *> texts;
  for (int i = 0; sketch && i < sketch->getVectorObjectCount(); ++i)
    if (VectorObject *o = sketch->getVectorObject(i); o && o->getType() == VectorObject::TextType)
      texts << static_cast<Text *>(o);
  return texts;
}

QString stepsOf(const QUndoStack *stack) {
  QStringList steps;
  for (int i = 0; i < stack->count(); ++i)
    steps << stack->text(i);
  return steps.join(QStringLiteral(", "));
}

bool anyTextEditorShown() {
  for (QWidget *w : QApplication::topLevelWidgets())
    if (qobject_cast<TextEdit *>(w) && w->isVisible()) return true;
  return false;
}
} // namespace

// A Type editor open in the exposure sheet or in a panel of the main window while the user turns
// to another window, by a click or through the window manager (as a taskbar does), on a desktop
// with a window manager, the main window at its first-run size. The tools change hands between the
// main window and the sheet inside the desktop's activation; the program lives on, the editor
// closes as on a click outside, the box keeps what was typed, and the typing is one undo step of
// the window it was typed in.
//
// Windows go by letter: M the main window, S the exposure sheet, P the Preview, N the Notepad.
class TestTypeWindowSwitch : public QObject {
  Q_OBJECT
  TemporarySettings m_settings;
  std::unique_ptr<QTemporaryDir> m_dir;
  std::unique_ptr<MainWindow> m_w;

  QWidget *window(QChar letter) {
    if (letter == 'P') return m_w->getPreview();
    if (letter == 'N') return m_w->getDockNote();
    return fixture::editingWindow(m_w.get(), letter);
  }

  // A point of the area that no other shown window covers, as the user would pick it; null when
  // every point is covered.
  QPoint uncovered(const QRect &area, const QWidget *owner) {
    QList<QRect> others;
    for (QWidget *w : QApplication::topLevelWidgets())
      if (w->isVisible() && w != owner->window()) others << w->frameGeometry();
    for (int y = area.top() + area.height() / 2; y <= area.bottom(); y += 8)
      for (int x = area.left() + 4; x <= area.right() - 4; x += 8)
        if (std::none_of(others.cbegin(), others.cend(),
                         [x, y](const QRect &r) { return r.contains(x, y); }))
          return QPoint(x, y);
    return QPoint();
  }

  void click(const QPoint &p) {
    QVERIFY2(!p.isNull(), "nothing of it shows");
    QVERIFY(xdotool({"mousemove", number(p.x()), number(p.y()), "click", "1"}));
  }

  // The title bar of the two editing windows, the inside of the Preview and the Notepad.
  void clickWindow(QChar letter) {
    QWidget *w = window(letter);
    QRect area(w->mapToGlobal(QPoint(0, 0)), w->size());
    if (letter == 'M' || letter == 'S') {
      const QRect frame = w->frameGeometry();
      area = QRect(frame.left() + 30, frame.top(), frame.width() - 110,
                   w->geometry().top() - frame.top());
    }
    click(uncovered(area, w));
  }

  void activateByWindowManager(QChar letter) {
    QVERIFY(xdotool({"windowactivate", number(int(window(letter)->winId()))}));
  }

  TTool::Viewer *canvasOf(QChar letter) {
    if (letter == 'S') return m_w->getXSheetWindow()->getViewer();
    return fixture::mainCanvas(m_w.get());
  }

  // The widget the canvas paints on.
  QWidget *surfaceOf(QChar letter) {
    if (letter == 'S') return m_w->getXSheetWindow()->getViewer()->viewport();
    return fixture::mainCanvas(m_w.get());
  }

  // How many pixels around the box the screen shows otherwise than the canvas painted afresh
  // would: none once the canvas shows the box as it is, its text and no more its editing. A
  // picture scaled in parts is smoothed a little differently at their seams.
  int stalePixels(QChar letter, const Text *text) {
    TTool::Viewer *viewer = canvasOf(letter);
    QWidget *surface = surfaceOf(letter);
    QTransform m = viewer->getMatrix();
    if (letter == 'S') m = viewer->getOffsetMatrix() * m;
    const QRect place =
        m.mapRect(text->boundingRect()).toAlignedRect().adjusted(-4, -4, 4, 4) & surface->rect();
    const QPoint at = surface->mapToGlobal(place.topLeft());
    const QImage shown = surface->screen()
                             ->grabWindow(0, at.x(), at.y(), place.width(), place.height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    const QImage fresh = surface->grab(place).toImage().convertToFormat(QImage::Format_RGB32);
    if (shown.size() != fresh.size()) return place.width() * place.height();
    const auto apart = [](QRgb a, QRgb b) {
      return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                       std::abs(qBlue(a) - qBlue(b))}) > 24;
    };
    int stale = 0;
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x)
        stale += apart(shown.pixel(x, y), fresh.pixel(x, y));
    return stale;
  }

  // The user clicks an empty place of the window's canvas with the Type tool and types.
  void openEditorAndType(QChar letter, const QString &typed) {
    QWidget *canvas = dynamic_cast<QWidget *>(canvasOf(letter));
    const QRect area(canvas->mapToGlobal(QPoint(0, 0)), canvas->size());
    click(uncovered(area.adjusted(20, 20, -20, -20), canvas));
    if (QTest::currentTestFailed()) return;
    auto *tool = dynamic_cast<TextTool *>(TApp::instance()->getToolHandle()->getTool());
    QVERIFY(tool);
    PLOTVANE_BACKGROUND_VERIFY(tool->getTextEdit()->isVisible());
    PLOTVANE_BACKGROUND_VERIFY(tool->getTextEdit()->hasFocus());
    QVERIFY(xdotool({"type", "--delay", "30", typed}));
    const QList<Text *> texts = textsOf(canvasOf(letter)->getSketch());
    QVERIFY(!texts.isEmpty());
    PLOTVANE_BACKGROUND_COMPARE(texts.last()->getDocument()->toPlainText(), typed);
  }

  // The window opened from the main window's menu, beside the first-run main window and the
  // other windows, as the user has placed it: whatever the desktop stacks on top, each shows
  // whole where the user clicks it.
  void show(QChar letter) {
    m_w->getAction(letter == 'P'   ? "&Preview"
                   : letter == 'N' ? "&Notepad"
                                   : "&Exposure Sheet Editor")
        ->trigger();
    QWidget *w = window(letter);
    QVERIFY(w);
    QVERIFY(plotvane_test::waitForWindowExposed(w));
    const QRect geometry = letter == 'P'   ? QRect(20, 620, 300, 240)
                           : letter == 'N' ? QRect(1120, 330, 250, 550)
                                           : QRect(1040, 30, 390, 260);
    w->setGeometry(geometry);
    PLOTVANE_BACKGROUND_COMPARE(
        w->geometry(), QRect(geometry.topLeft(), geometry.size().expandedTo(w->minimumSize())));
  }

private Q_SLOTS:
  void init() {
    m_settings.clear();
    m_dir = std::make_unique<QTemporaryDir>();
    const QString file = fixture::copyDocument(
        QStringLiteral(PLOTVANE_TEST_DATA "/animatic/Animatic.plv"), m_dir->path());
    QVERIFY(!file.isEmpty());
    m_w = std::make_unique<MainWindow>();
    m_w->resize(m_w->minimumSize());
    m_w->move(0, 0);
    m_w->show();
    QVERIFY(plotvane_test::waitForWindowActive(m_w.get()));
    QVERIFY(m_w->loadFile(file));
    TApp *app = TApp::instance();
    app->getPanelHandle()->setPanel(app->getStoryBoardHandle()->getStoryBoard()->getPanel(0));
    m_w->setOneViewLayout();
  }
  void cleanup() {
    TApp::instance()->getStoryBoardHandle()->setModified(false);
    fixture::closeWindow(m_w);
    m_dir.reset();
  }

  void switchingKeepsTheTyping_data() {
    QTest::addColumn<QChar>("typedIn");
    QTest::addColumn<QChar>("turnedTo");
    QTest::addColumn<bool>("byWindowManager");
    QTest::newRow("sheet, main window clicked") << QChar('S') << QChar('M') << false;
    QTest::newRow("panel, sheet clicked") << QChar('M') << QChar('S') << false;
    QTest::newRow("panel, sheet raised by the window manager") << QChar('M') << QChar('S') << true;
    QTest::newRow("sheet, Preview clicked") << QChar('S') << QChar('P') << false;
    QTest::newRow("sheet, Notepad clicked") << QChar('S') << QChar('N') << false;
    QTest::newRow("sheet, main window raised by the window manager")
        << QChar('S') << QChar('M') << true;
  }
  void switchingKeepsTheTyping() {
    QFETCH(QChar, typedIn);
    QFETCH(QChar, turnedTo);
    QFETCH(bool, byWindowManager);
    // The first-run window, the sheet made smaller beside it, the Preview and the Notepad where
    // the row needs them.
    QCOMPARE(m_w->size(), QSize(1024, 560));
    if (turnedTo == 'P' || turnedTo == 'N') show(turnedTo);
    show('S');
    if (QTest::currentTestFailed()) return;
    PLOTVANE_BACKGROUND_COMPARE(fixture::activeEditingWindow(m_w.get()), QChar('S'));
    if (typedIn == 'M') {
      clickWindow('M');
      PLOTVANE_BACKGROUND_COMPARE(fixture::activeEditingWindow(m_w.get()), QChar('M'));
    }
    QAction *type =
        typedIn == 'S' ? m_w->getXSheetWindow()->getAction("Type (T)") : m_w->getAction("Type (T)");
    type->trigger();
    QUndoStack *stack = fixture::undoStackOf(m_w.get(), typedIn);
    stack->clear();
    openEditorAndType(typedIn, QStringLiteral("abc"));
    if (QTest::currentTestFailed()) return;
    Text *text = textsOf(canvasOf(typedIn)->getSketch()).last();

    if (byWindowManager)
      activateByWindowManager(turnedTo);
    else
      clickWindow(turnedTo);
    if (QTest::currentTestFailed()) return;
    PLOTVANE_BACKGROUND_COMPARE(QApplication::activeWindow(), window(turnedTo));
    // The tools went over: the stack of the window turned to is current (the Preview and the
    // Notepad are the main window's).
    const QChar worked = turnedTo == 'S' ? 'S' : 'M';
    PLOTVANE_BACKGROUND_COMPARE(TApp::instance()->undoStack(),
                                fixture::undoStackOf(m_w.get(), worked));
    PLOTVANE_BACKGROUND_VERIFY(!anyTextEditorShown());
    QCOMPARE(text->getDocument()->toPlainText(), QStringLiteral("abc"));
    QVERIFY(textsOf(canvasOf(typedIn)->getSketch()).contains(text));
    PLOTVANE_BACKGROUND_COMPARE(stalePixels(typedIn, text), 0);

    // Making the box and typing in it are one step each on the window's own stack.
    QVERIFY2(stack->count() == 2, qPrintable(QStringLiteral("main window: %1; sheet: %2")
                                                 .arg(stepsOf(fixture::undoStackOf(m_w.get(), 'M')),
                                                      stepsOf(fixture::undoStackOf(m_w.get(), 'S')))));
    QCOMPARE(stack->text(0), QStringLiteral("Type"));
    QCOMPARE(stack->text(1), QStringLiteral("Edit Text"));
    stack->undo();
    QCOMPARE(text->getDocument()->toPlainText(), QString());
    stack->redo();
    QCOMPARE(text->getDocument()->toPlainText(), QStringLiteral("abc"));
  }
};

PLOTVANE_TEST_MAIN(TestTypeWindowSwitch)
#include "test_typewindowswitch.moc"
