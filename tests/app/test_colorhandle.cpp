#include "testmain.h"

#include "app/colorhandle.h"
#include "app/editingwindowhandle.h"
#include "app/mainwindowinterface.h"
#include "app/tapp.h"
#include "app/tool.h"
#include "app/toolhandle.h"

#include <QAction>
#include <QSignalSpy>
#include <QUndoStack>
#include <QWidget>

#include <string>

// The colour's one owner and the switch of the window the user edits in, on the application
// state alone: no tool, command or window of the program is linked.

namespace {
using Palette = ColorHandle::Palette;
constexpr Palette Main = ColorHandle::MainPalette;
constexpr Palette Sheet = ColorHandle::XSheetPalette;
using Windows = EditingWindowHandle;

// Counts how often it is told of a change of colour.
class CountingTool : public TTool {
public:
  explicit CountingTool(std::string name) : TTool(std::move(name)) {}
  int getToolType() const override { return RasterType; }
  bool onPropertyChanged(std::string name) override {
    if (name.empty()) ++told;
    return false;
  }
  int told = 0;
};

// The main window as far as the application state asks of it.
class FakeMainWindow : public MainWindowInterface {
public:
  QWidget *widget() override { return &window; }
  QUndoStack *getUndoStack() const override { return &stack; }
  ViewLayout getViewLayout() const override { return VerticalLayout; }
  QList<QAction *> getLayoutActions() const override { return {}; }
  QWidget *getDockPreview() const override { return nullptr; }
  void restoreWindowSettings(QSettings &) override {}
  void saveWindowSettings(QSettings &) const override {}
  void setAddTrackActionEnabled(bool) override {}
  void setSoundActionEnabled(bool) override {}
  void setTransitionActionEnabled(bool) override {}

  QWidget window;
  mutable QUndoStack stack;
};
} // namespace

class TestColorHandle : public QObject {
  Q_OBJECT
  TApp *app() { return TApp::instance(); }
  ColorHandle *colors() { return app()->getColorHandle(); }
  EditingWindowHandle *windows() { return app()->getEditingWindowHandle(); }

private Q_SLOTS:
  void initTestCase() {
    app()->getToolHandle()->bind("Pencil", &m_pencil);
    app()->getToolHandle()->bind("Pan", &m_pan);
    app()->setMainWindow(&m_main);
  }

  void init() {
    windows()->activateWindow(Windows::MainEditingWindow);
    app()->getToolHandle()->setTool(QString("Pencil"));
    const QColor defaults[] = {Qt::black, Qt::red, QColor(68, 64, 240), QColor(36, 218, 0)};
    for (Palette p : {Main, Sheet}) {
      colors()->setSelectedIndex(p, 0);
      for (int k = 0; k < ColorHandle::SwatchCount; ++k)
        colors()->setSwatchColor(p, k, defaults[k]);
    }
    m_main.stack.clear();
    app()->setUndoStack(&m_main.stack);
    m_pencil.told = 0;
  }

  void cleanupTestCase() { app()->setMainWindow(nullptr); }

  // Both rows start with the same four colours; indices outside 0 to 3 read as invalid and are
  // not written.
  void swatches() {
    for (Palette p : {Main, Sheet}) {
      QCOMPARE(colors()->getColor(p, 2), QColor(68, 64, 240));
      QVERIFY(!colors()->getColor(p, 4).isValid());
      QVERIFY(!colors()->getColor(p, -1).isValid());
    }
    colors()->setSwatchColor(Main, 4, Qt::cyan);
    colors()->setSelectedIndex(Main, 9);
    QCOMPARE(colors()->getSelectedIndex(Main), 0);
  }

  // Selecting a swatch hands on its own colour: it becomes the drawing colour and nothing is
  // recorded. Another colour is one step "Set Color", whose undo and redo bring back both the
  // swatch and the drawing colour; the tool at work is told once each time.
  void setColorIsOneStep() {
    QSignalSpy changed(colors(), &ColorHandle::colorChanged);
    colors()->setSelectedIndex(Main, 1);
    QCOMPARE(changed.size(), 0); // moving the selection hands nothing on yet
    colors()->setColor(Main, Qt::red);
    QCOMPARE(m_main.stack.count(), 0);
    QCOMPARE(colors()->getCurrentColor(), QColor(Qt::red));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(m_pencil.told, 1);
    colors()->setColor(Main, Qt::red); // no change: nothing told
    QCOMPARE(m_pencil.told, 1);

    colors()->setColor(Main, QColor(1, 2, 3));
    QCOMPARE(m_main.stack.count(), 1);
    QCOMPARE(m_main.stack.text(0), QString("Set Color"));
    QCOMPARE(colors()->getColor(Main, 1), QColor(1, 2, 3));
    QCOMPARE(app()->getCurrentColor(), QColor(1, 2, 3));
    QCOMPARE(m_pencil.told, 2);
    m_main.stack.undo();
    QCOMPARE(colors()->getColor(Main, 1), QColor(Qt::red));
    QCOMPARE(app()->getCurrentColor(), QColor(Qt::red));
    QCOMPARE(m_pencil.told, 3);
    m_main.stack.redo();
    QCOMPARE(app()->getCurrentColor(), QColor(1, 2, 3));
  }

  // A step undone on a swatch that is no longer selected changes that swatch only.
  void undoOnAnotherSwatch() {
    colors()->setSelectedIndex(Main, 0);
    colors()->setColor(Main, Qt::yellow);
    colors()->setSelectedIndex(Main, 2);
    colors()->setColor(Main, colors()->getSelectedColor(Main));
    m_main.stack.undo();
    QCOMPARE(colors()->getColor(Main, 0), QColor(Qt::black));
    QCOMPARE(app()->getCurrentColor(), QColor(68, 64, 240));
  }

  // Without a stack the colour is written at once.
  void withoutAStack() {
    app()->setUndoStack(nullptr);
    app()->setColor(Qt::magenta);
    QCOMPARE(colors()->getColor(Main, 0), QColor(Qt::magenta));
    QCOMPARE(app()->getCurrentColor(), QColor(Qt::magenta));
  }

  // Only the row of the window edited in gives the drawing colour.
  void rowsAndTheEditingWindow() {
    app()->setColor(Qt::black);
    colors()->setSelectedIndex(Sheet, 3);
    app()->setXSheetColor(Qt::green);
    QCOMPARE(colors()->getColor(Sheet, 3), QColor(Qt::green));
    QCOMPARE(app()->getCurrentColor(), QColor(Qt::black));

    QWidget sheet;
    QUndoStack sheetStack;
    windows()->openWindow(Windows::XSheetEditingWindow, &sheet, &sheetStack);
    QCOMPARE(windows()->getEditingWindow(), Windows::XSheetEditingWindow);
    QCOMPARE(app()->undoStack(), &sheetStack);
    QCOMPARE(colors()->getActivePalette(), Sheet);
    QCOMPARE(app()->getCurrentColor(), QColor(Qt::green));
    // The picker's way: the active row's selected swatch.
    colors()->setColor(colors()->getActivePalette(), Qt::blue);
    QCOMPARE(sheetStack.count(), 1);
    QCOMPARE(colors()->getColor(Sheet, 3), QColor(Qt::blue));
    QCOMPARE(colors()->getColor(Main, 0), QColor(Qt::black));

    windows()->closeWindow(&sheet);
    QCOMPARE(windows()->getEditingWindow(), Windows::MainEditingWindow);
    QCOMPARE(app()->undoStack(), &m_main.stack);
    QCOMPARE(app()->getCurrentColor(), QColor(Qt::black));
  }

  // The exposure-sheet window has the tools while it is shown; the main window gets back the
  // tool it had. The page-layout window leaves the tools alone.
  void theMainWindowGetsItsToolBack() {
    QWidget sheet, layout;
    QUndoStack other;
    windows()->openWindow(Windows::XSheetEditingWindow, &sheet, &other);
    app()->getToolHandle()->setTool(QString("Pan"));
    windows()->closeWindow(&sheet);
    QCOMPARE(app()->getToolHandle()->getTool(), static_cast<TTool *>(&m_pencil));

    windows()->openWindow(Windows::LayoutEditingWindow, &layout, &other);
    QCOMPARE(app()->undoStack(), &other);
    app()->getToolHandle()->setTool(QString("Pan"));
    windows()->closeWindow(&layout);
    QCOMPARE(app()->getToolHandle()->getTool(), static_cast<TTool *>(&m_pan));
    QCOMPARE(app()->undoStack(), &m_main.stack);
  }

private:
  CountingTool m_pencil{"PencilTool"};
  CountingTool m_pan{"PanTool"};
  FakeMainWindow m_main;
};

PLOTVANE_TEST_MAIN(TestColorHandle)
#include "test_colorhandle.moc"
