#include "testmain.h"

#include "canvasinput.h"
#include "documentcopy.h"
#include "pilreader.h"
#include "windowfixture.h"

#include "../app/settingsfixture.h"
#include "app/toolhandle.h"
#include "mainwindow/panelview.h"
#include "model/camera.h"
#include "model/sketch.h"
#include "msgbox.h"
#include "tools/sketcharea.h"

#include <QDir>
#include <QScreen>
#include <QStackedWidget>
#include <QTemporaryDir>

namespace {
TApp *app() { return TApp::instance(); }
ToolHandle *tools() { return app()->getToolHandle(); }
} // namespace

// A stroke or a drag on a panel of the Columns layout, and with the button still down the user
// switches to another layout (Alt+1, Alt+4) or to full screen (F), moves on and lets go. The
// gesture ends where it was when the view changed: what Save writes, read back with an XML
// reader's eyes (the text) and PIL (the pictures), equals what the same gesture released at
// that point writes. Nothing the pointer does over the new view is drawn.
class TestLayoutGesture : public QObject {
  Q_OBJECT
  TemporarySettings m_settings;
  std::unique_ptr<QTemporaryDir> m_dir;
  std::unique_ptr<MainWindow> m_w;
  QStringList m_messages;

  QWindow *window() { return m_w->windowHandle(); }
  SketchArea *canvas() {
    PanelView *view = fixture::firstStripView(m_w.get());
    return view ? view->getSketchArea() : nullptr;
  }
  QPoint at(const QPointF &world) { return fixture::windowPoint(m_w.get(), canvas(), world); }
  void key(Qt::Key k, Qt::KeyboardModifiers modifiers = {}) {
    QTest::keyClick(window(), k, modifiers);
  }
  void drag(const QList<QPointF> &points) { fixture::dragOnCanvas(m_w.get(), canvas(), points); }

  // The storyboard copied into a folder of its own and opened in Columns, the user on the
  // first panel's layer "Ink" (a dark square at 24,24).
  QString open(const QString &folder) {
    QDir().mkpath(folder);
    const QString file =
        fixture::copyDocument(QStringLiteral(PLOTVANE_TEST_DATA "/square/Square.plv"), folder);
    m_w = std::make_unique<MainWindow>();
    m_w->resize(1000, 700);
    m_w->show();
    if (!QTest::qWaitForWindowActive(m_w.get()) || !m_w->loadFile(file)) return QString();
    if (!QTest::qWaitFor(
            [this] { return canvas() && canvas()->getSketch() && canvas()->isVisible(); }))
      return QString();
    canvas()->getSketch()->setCurrentLayerIndex(1);
    canvas()->repaint();
    return file;
  }

  // The tool ready for the gesture, and the gesture's five points: the view changes after the
  // third.
  QList<QPointF> prepare(const QString &tool) {
    if (tool == "Pencil") {
      key(Qt::Key_P);
      return {{30, 70}, {45, 72}, {60, 74}, {110, 100}, {150, 118}};
    }
    if (tool == "Selection move") {
      key(Qt::Key_S);
      drag({{20, 20}, {51, 51}}); // the square, selected
      canvas()->repaint();
      // Inside it, clear of the handles.
      return {{30, 44}, {40, 50}, {50, 56}, {120, 100}, {150, 110}};
    }
    key(Qt::Key_C);
    canvas()->repaint(); // the camera's handles take their size from a paint
    const Camera *camera = canvas()->getSketch()->getCamera();
    const double s = camera->handleSize;
    const QPointF corner =
        camera->startMatrix.map(camera->getStartRect().bottomRight() - QPointF(s / 2, s / 2));
    return {corner, corner - QPointF(8, 6), corner - QPointF(16, 12), corner - QPointF(60, 40),
            corner - QPointF(90, 70)};
  }

  // The gesture pressed and moved through its first three points; there the key comes (none: no
  // key) and the gesture goes on and is released at its end, or, released first, it is released
  // there before the key. Then Save. The key shows another layout or changes the canvas's view.
  void gesture(const QString &tool, const QKeySequence &change, bool releasedFirst) {
    const QList<QPointF> world = prepare(tool);
    QVERIFY(tools()->getTool());
    // Where the pointer goes on the screen, worked out in the layout the press is made in.
    QList<QPoint> points;
    for (const QPointF &p : world)
      points << at(p);
    QTest::mouseMove(window(), points[0]);
    QTest::mousePress(window(), Qt::LeftButton, {}, points[0]);
    QTest::mouseMove(window(), points[1]);
    QTest::mouseMove(window(), points[2]);
    if (releasedFirst) QTest::mouseRelease(window(), Qt::LeftButton, {}, points[2]);
    if (!change.isEmpty()) {
      QWidget *before = m_w->getStackedWidget()->currentWidget();
      const QTransform view = canvas()->getViewMatrix();
      const QKeyCombination k = change[0];
      key(k.key(), k.keyboardModifiers());
      QVERIFY2(m_w->getStackedWidget()->currentWidget() != before ||
                   canvas()->getViewMatrix() != view,
               "the key leaves the view as it was");
    }
    if (!releasedFirst) {
      QTest::mouseMove(window(), points[3], 0);
      QTest::mouseMove(window(), points[4], 0);
      QTest::mouseRelease(window(), Qt::LeftButton, {}, points[4]);
    }
    key(Qt::Key_S, Qt::ControlModifier);
    QVERIFY(!app()->getStoryBoardHandle()->isModified());
  }

  // The document's text and its pictures as PIL reads them, by file name.
  static QMap<QString, QByteArray> saved(const QString &file) {
    QMap<QString, QByteArray> out;
    QFile plv(file);
    if (plv.open(QIODevice::ReadOnly)) out.insert(QStringLiteral("document"), plv.readAll());
    const QFileInfo info(file);
    const QDir folder(info.absolutePath() + "/" + info.completeBaseName());
    for (const QFileInfo &f : folder.entryInfoList({"*.png"}, QDir::Files | QDir::Hidden)) {
      const QImage image = fixture::readByPil(f.absoluteFilePath());
      out.insert(f.fileName(), QByteArray(reinterpret_cast<const char *>(image.constBits()),
                                          image.sizeInBytes()));
    }
    return out;
  }

  // The view made one the command changes: turned about the canvas centre for Reset Canvas
  // Rotation, else zoomed, as the Rotate tool and the wheel do. Fit To Canvas fits the panels
  // selected.
  void prepareView(const QKeySequence &command) {
    if (command == QKeySequence("Ctrl+R"))
      canvas()->rotate(TPointD(80, 60), 30);
    else // about the square, which stays in sight
      canvas()->zoomQt(canvas()->worldToWin(QPoint(36, 36)), 1.5);
    if (command == QKeySequence("Ctrl+Shift+F")) fixture::selectPanels("0");
  }

  // The screen shows the dark square where the canvas, drawn anew, has it: in the view the
  // command left, not in the one before. Frames and overlays drawn later may differ.
  void checkCanvasShown() {
    QCoreApplication::processEvents();
    const QRect area(canvas()->mapTo(m_w.get(), QPoint(0, 0)), canvas()->size());
    const QImage shown = m_w->screen()->grabWindow(m_w->winId()).toImage().copy(area);
    const QImage drawn = canvas()->grab().toImage();
    QCOMPARE(shown.size(), drawn.size());
    const auto dark = [](QRgb p) { return qGray(p) < 80; };
    int squares = 0, apart = 0;
    for (int y = 0; y < drawn.height(); ++y)
      for (int x = 0; x < drawn.width(); ++x) {
        squares += dark(drawn.pixel(x, y));
        apart += dark(drawn.pixel(x, y)) != dark(shown.pixel(x, y));
      }
    QVERIFY(squares > 200);
    QVERIFY2(apart * 10 < squares, "the canvas is not shown in the view the command left");
  }

  // What Save writes after the gesture and the view command, in a folder of its own.
  QMap<QString, QByteArray> savedAfter(const QString &folder, const QString &tool,
                                       const QKeySequence &command, bool releasedFirst) {
    const QString file = open(m_dir->filePath(folder));
    if (file.isEmpty()) return {};
    const QMap<QString, QByteArray> original = saved(file);
    prepareView(command);
    gesture(tool, command, releasedFirst);
    checkCanvasShown();
    const QMap<QString, QByteArray> out = saved(file);
    if (out == original) QTest::qFail("the gesture changes nothing", __FILE__, __LINE__);
    fixture::closeWindow(m_w);
    return out;
  }

  // The same text and pictures, and no message.
  void compareSaved(const QMap<QString, QByteArray> &got,
                    const QMap<QString, QByteArray> &expected) {
    QCOMPARE(got.keys(), expected.keys());
    for (const QString &name : expected.keys())
      QVERIFY2(got.value(name) == expected.value(name), qPrintable(name + " differs"));
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join('\n')));
  }

private Q_SLOTS:
  void initTestCase() { QVERIFY2(fixture::pilAvailable(), "python3-pil is needed"); }
  void init() {
    m_settings.clear();
    m_messages.clear();
    m_dir = std::make_unique<QTemporaryDir>();
    setMsgBoxHandler([this](LkMsgType, const QString &text, const std::vector<QString> &, int) {
      m_messages << text;
      return 1;
    });
  }
  void cleanup() {
    if (m_w) fixture::closeWindow(m_w);
    setMsgBoxHandler({});
    app()->getStoryBoardHandle()->setModified(false);
    m_dir.reset();
  }

  void viewChangeEndsTheGesture_data() {
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QKeySequence>("change");
    for (const char *tool : {"Pencil", "Selection move", "Camera"})
      for (const char *change : {"Alt+1", "Alt+4", "F"})
        QTest::addRow("%s, %s", tool, change) << QString(tool) << QKeySequence(change);
  }
  void viewChangeEndsTheGesture() {
    QFETCH(QString, tool);
    QFETCH(QKeySequence, change);
    const QString expectedFile = open(m_dir->filePath("released"));
    QVERIFY(!expectedFile.isEmpty());
    const QMap<QString, QByteArray> original = saved(expectedFile);
    gesture(tool, QKeySequence(), true);
    if (QTest::currentTestFailed()) return;
    const QMap<QString, QByteArray> expected = saved(expectedFile);
    QVERIFY2(expected != original, "the gesture changes nothing");
    fixture::closeWindow(m_w);

    const QString file = open(m_dir->filePath("switched"));
    QVERIFY(!file.isEmpty());
    gesture(tool, change, false);
    if (QTest::currentTestFailed()) return;
    compareSaved(saved(file), expected);
  }

  // The same with the view commands that change how the canvas maps the pointer: Fit To Camera,
  // Fit To Canvas and Reset Canvas Rotation, each from a view it changes. Fit To Canvas fits
  // the panels selected, so it has nothing to fit while selected pixels are dragged.
  void viewCommandEndsTheGesture_data() {
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QKeySequence>("command");
    for (const char *tool : {"Pencil", "Selection move"})
      for (const char *command : {"Ctrl+F", "Ctrl+Shift+F", "Ctrl+R"})
        if (QByteArray(tool) == "Pencil" || QByteArray(command) != "Ctrl+Shift+F")
          QTest::addRow("%s, %s", tool, command) << QString(tool) << QKeySequence(command);
  }
  void viewCommandEndsTheGesture() {
    QFETCH(QString, tool);
    QFETCH(QKeySequence, command);
    const QMap<QString, QByteArray> expected = savedAfter("released", tool, command, true);
    if (QTest::currentTestFailed()) return;
    QVERIFY(!expected.isEmpty());
    const QMap<QString, QByteArray> got = savedAfter("interrupted", tool, command, false);
    if (QTest::currentTestFailed()) return;
    compareSaved(got, expected);
  }
};

PLOTVANE_TEST_MAIN(TestLayoutGesture)
#include "test_layoutgesture.moc"
