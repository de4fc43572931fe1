#include "testmain.h"

#include "editingwindowsfixture.h"
#include "windowfixture.h"

#include "../app/settingsfixture.h"

#include "model/sketch.h"

#include <QProcess>

namespace {
bool xdotool(const QStringList &args) { return QProcess::execute("xdotool", args) == 0; }

QString number(int n) { return QString::number(n); }
} // namespace

// The main window, the exposure sheet and the page layout on a desktop with a window manager:
// the window manager activates a window when the user clicks it, asks for it, or closes the
// window in front. The stack the next edit goes on, the tool and the colour follow the active
// window; each window shows its own tool; a stroke on the main canvas paints with the main
// window's tool and colour onto its stack.
class TestEditingWindows : public QObject {
  Q_OBJECT
  TemporarySettings m_settings;
  std::unique_ptr<MainWindow> m_w;

  QChar active() const { return fixture::activeEditingWindow(m_w.get()); }
  QString editingState() const { return fixture::editingState(m_w.get()); }

  // The user clicks the main window's title bar, or asks the window manager for another window.
  void activate(QChar w) {
    if (w == 'M') {
      const QRect frame = m_w->frameGeometry();
      const int titleBar = m_w->geometry().top() - frame.top();
      QVERIFY(xdotool({"mousemove", number(frame.left() + frame.width() / 3),
                       number(frame.top() + titleBar / 2), "click", "1"}));
    } else {
      const WId id = fixture::editingWindow(m_w.get(), w)->winId();
      QVERIFY(xdotool({"windowactivate", number(int(id))}));
    }
  }
  // "+S" opens the exposure sheet from the main window's menu, "-S" closes it, "S" activates
  // it; the same with M and L.
  void userStep(const QString &step) {
    const QChar w = step.back();
    if (step.startsWith('+'))
      m_w->getAction(w == 'S' ? "&Exposure Sheet Editor" : "Page &Layout")->trigger();
    else if (step.startsWith('-'))
      fixture::editingWindow(m_w.get(), w)->close();
    else
      activate(w);
    if (step.startsWith('-'))
      PLOTVANE_BACKGROUND_VERIFY(active() != '-' && active() != w);
    else
      PLOTVANE_BACKGROUND_COMPARE(active(), w);
  }

private Q_SLOTS:
  void init() {
    m_settings.clear();
    m_w = std::make_unique<MainWindow>();
    fixture::openStoryBoard(m_w.get(), {{24, 36, 12}});
    TApp::instance()->getPanelHandle()->setPanel(
        TApp::instance()->getStoryBoardHandle()->getStoryBoard()->getPanel(0));
    Sketch *sketch = TApp::instance()->getPanelHandle()->getPanel()->getSketch();
    sketch->addLayer(new Layer(false));
    sketch->setCurrentLayerIndex(1);
    // The secondary windows lie right of the middle of the main canvas and below its title bar.
    m_w->move(0, 0);
    m_w->show();
    m_w->setOneViewLayout();
    m_w->getXSheetWindow()->move(600, 250);
    m_w->getPrintPreview()->move(640, 300);
    QVERIFY(plotvane_test::waitForWindowExposed(m_w.get()));
    userStep("M");
    fixture::chooseMainTools(m_w.get());
    userStep("+S");
    fixture::chooseSheetTools(m_w.get());
    userStep("-S");
    userStep("M");
    QCOMPARE(editingState(), fixture::expectedEditingState('M', 'M'));
  }
  void cleanup() {
    TApp::instance()->getStoryBoardHandle()->setModified(false);
    fixture::closeWindow(m_w);
  }

  void editingFollowsTheActiveWindow_data() {
    QTest::addColumn<QString>("steps");
    QTest::newRow("sheet, layout, sheet closed") << "+S +L -S";
    QTest::newRow("sheet, layout, layout closed") << "+S +L -L";
    QTest::newRow("clicked and asked for") << "+S M S +L M -L S";
  }
  void editingFollowsTheActiveWindow() {
    QFETCH(QString, steps);
    QChar tools = 'M';
    for (const QString &step : steps.split(' ')) {
      userStep(step);
      if (QTest::currentTestFailed()) return;
      // The page layout has none of the tools: the last open window with tools keeps them.
      const QChar worked = active();
      if (worked != 'L') tools = worked;
      if (step == "-S") tools = 'M';
      QCOMPARE(step + ": " + editingState(),
               step + ": " + fixture::expectedEditingState(worked, tools));
    }

    // A drag on the main canvas, wherever the focus was: the window manager activates the main
    // window, which paints with its paintbrush in red onto its own stack.
    m_w->getUndoStack()->clear();
    SketchArea *canvas = fixture::mainCanvas(m_w.get());
    const QPoint c = canvas->mapToGlobal(canvas->rect().center());
    QVERIFY(xdotool({"mousemove", number(c.x() - 40), number(c.y()), "mousedown", "1", "mousemove",
                     number(c.x()), number(c.y()), "mousemove", number(c.x() + 40), number(c.y()),
                     "mouseup", "1"}));
    PLOTVANE_BACKGROUND_COMPARE(m_w->getUndoStack()->count(), 1);
    QCOMPARE(active(), QChar('M'));
    QCOMPARE(editingState(), fixture::expectedEditingState('M', 'M'));
    Sketch *sketch = TApp::instance()->getPanelHandle()->getPanel()->getSketch();
    QVERIFY(fixture::paintedRed(sketch->getCurrentLayer()));
  }
};

PLOTVANE_TEST_MAIN(TestEditingWindows)
#include "test_editingwindows.moc"
