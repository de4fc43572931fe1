/*
 * Sends mouse, pen, wheel, key and drop events to the exposure-sheet view in a real window and
 * checks what reaches the tools, the page and the history. The current tool is at first a
 * RecordingTool that notes its calls as text, so that coordinates and pressure can be compared;
 * the stroke and drop tests go on to real tools. The recording tools are bound once for the whole
 * run, while init() makes the storyboard and window anew for each test. Pages are changed through
 * the shared page handle, which the view follows.
 */
#include "testmain.h"

#include "sheetfixture.h"
#include "steprecords.h"
#include "tools/recordingtool.h"
#include "tools/strokefixture.h"

#include "app/toolhandle.h"
#include "tools/selectiontool.h"
#include "model/textbox.h"
#include "xsheet/xsheetviewer.h"
#include "xsheet/xsheetwindow.h"

#include "msgbox.h"

#include <QMimeData>
#include <QPaintEvent>
#include <QPointingDevice>
#include <QTemporaryDir>
#include <QUrl>

using namespace recording;

namespace {
// What a widget paints from now on.
struct PaintedRegion : QObject {
  explicit PaintedRegion(QWidget *widget) { widget->installEventFilter(this); }
  bool eventFilter(QObject *, QEvent *e) override {
    // Regions add up, so a change painted in several passes counts as a whole.
    if (e->type() == QEvent::Paint) region += static_cast<QPaintEvent *>(e)->region();
    // False passes the event on, so the widget still paints as usual.
    return false;
  }
  QRegion region;
};

ToolHandle *tools() { return TApp::instance()->getToolHandle(); }
XSheetPageHandle *pages() { return TApp::instance()->getXSheetPageHandle(); }
} // namespace

class TestXSheetViewer : public QObject {
  Q_OBJECT
  std::unique_ptr<QUndoStack> m_stack;
  Larkmere::StoryBoard *m_sb = nullptr;
  std::unique_ptr<XSheetWindow> m_window;
  std::unique_ptr<RecordingTool> m_tool;
  std::unique_ptr<RecordingTool> m_eraser;
  // The tool bound to "Eraser" before m_eraser took the name, kept so that it can be put back.
  TTool *m_realEraser = nullptr;
  QStringList m_messages;
  QTemporaryDir m_dir;

  XSheetViewer *view() { return m_window->getViewer(); }
  QWidget *port() { return view()->viewport(); }
  // scene counts from 0, number from 1.
  XSheetPage *page(int scene, int number) {
    return m_sb->getScene(scene)->getXSheetPage(number - 1);
  }

  QString picture(const QString &name, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString path = m_dir.filePath(name);
    // Names without a jpg suffix get PNG data, notes.txt included, so that row shows a real
    // picture refused for its suffix and not for its contents.
    image.save(path, QFileInfo(name).suffix().toLower() == "jpg" ? "JPG" : "PNG");
    return path;
  }

  // Drops the URL at a window point; whether the view took it.
  bool drop(const QUrl &url, QPoint at) {
    QMimeData data;
    data.setUrls({url});
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(port(), &enter);
    // As in Qt itself, a drag refused on entering is not followed by a drop.
    if (!enter.isAccepted()) return false;
    QDropEvent e(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Cleared first, so that a true result can only come from the view taking the drop.
    e.setAccepted(false);
    QApplication::sendEvent(port(), &e);
    return e.isAccepted();
  }

  // The exposure sheet's own Selection tool, not the main window's.
  SelectionTool *selectionTool() {
    return dynamic_cast<SelectionTool *>(tools()->getTool(QStringLiteral("XSheetSelection")));
  }

private Q_SLOTS:
  void initTestCase() {
    m_tool = std::make_unique<RecordingTool>();
    m_eraser = std::make_unique<RecordingTool>("EraserTool", TTool::RasterType);
    tools()->bind("Recording", m_tool.get());
    // Has to be read before the next line binds the recording eraser under the same name.
    m_realEraser = tools()->getTool(QStringLiteral("Eraser"));
    tools()->bind("Eraser", m_eraser.get());
  }
  // m_eraser is destroyed with this object, and the tool handle was given only a raw pointer to
  // it, so the name gets its former tool back first.
  void cleanupTestCase() { tools()->bind("Eraser", m_realEraser); }

  void init() {
    m_sb = fixture::sheetStoryBoard(m_stack);
    m_window = std::make_unique<XSheetWindow>(nullptr);
    m_window->resize(800, 700);
    m_window->show();
    // The view has to be on screen before events are sent to it and its paints are counted.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    page(0, 1)->createXSheetLayer();
    pages()->setPage(page(0, 1));
    tools()->setTool(QStringLiteral("Recording"));
    // Emptied last, so that calls caused by setting the page and the tool are not taken for the
    // test's own.
    m_tool->calls.clear();
    m_messages.clear();
    setMsgBoxHandler([this](LkMsgType, const QString &text, const std::vector<QString> &, int) {
      m_messages << text;
      return 1;
    });
  }
  void cleanup() {
    // Tool and page are given up while the window still exists. The message handler goes after the
    // window, so that a message raised on closing is still caught and opens no box.
    tools()->setTool(QStringLiteral("Recording"));
    pages()->resetPage();
    m_window.reset();
    setMsgBoxHandler({});
  }

  void showsTheCurrentPage() {
    // The window registers its viewer by itself, and the page has reached the view through the
    // page handle alone.
    QCOMPARE(TApp::instance()->getXSheetViewer(), view());
    QCOMPARE(view()->getXSheetPage(), page(0, 1));
    QCOMPARE(view()->getSketch(), page(0, 1)->getSketch());
    // The drawing is 365 wide and 1300 high, the height of 100 rows of 13.
    QCOMPARE(view()->getSketchBackupImage()->size(), QSize(365, 1300));
  }

  // Tools get image coordinates; a mouse gesture has full pressure to its end, a pen's ends with
  // the last pressure it pressed with, not its lift's 0.
  void toolsGetImagePoints() {
    press(port(), QPoint(100, 300));
    move(port(), QPoint(120, 313));
    release(port(), QPoint(120, 313));
    // Window (100, 300) becomes image (84, 57): about 16 to the left for the margin and 243 up for
    // the header.
    QCOMPARE(m_tool->calls, (QStringList{"down 84,57 255", "drag 104,70 255", "up 104,70 255"}));
    m_tool->calls.clear();
    TabletPen pen;
    pen.stroke(port(), {QPointF(100, 300), QPointF(120, 313)}, 0.6);
    // A pressure of 0.6 becomes 0.6 * 255 = 153.
    QCOMPARE(m_tool->calls, (QStringList{"down 84,57 153", "drag 104,70 153", "up 104,70 153"}));
  }

  // On a page as on the canvas: a stroke keeps its width to the release point, with the mouse at
  // full pressure and with the pen at the last pressure it pressed with; a click or a tap leaves a
  // dot of that width. Each is one step of the window's history.
  void strokeEnds_data() { fixture::strokeEndRows(); }
  void strokeEnds() {
    QFETCH(QString, tool);
    QFETCH(double, size);
    QFETCH(double, second);
    QFETCH(double, earlier);
    QFETCH(double, alone);
    QFETCH(fixture::Polyline, points);
    QFETCH(bool, pen);
    QFETCH(double, pressure);
    QFETCH(int, width);
    TApp::instance()->setPenPressure(true);
    fixture::useRasterTool(tool, size, second);
    // The page shown at scale 1, so that the page's pixels are the window's.
    view()->zoom(QPoint(0, 0), 1 / view()->getScaleFactor());
    const auto onScreen = [&](const fixture::Polyline &inPage) {
      fixture::Polyline out;
      for (const QPointF &p : inPage)
        out << QPointF(view()->imageToWin(p.toPoint()));
      return out;
    };
    const fixture::Polyline shown = onScreen(points);
    // Window points are whole pixels; taken to the window and back, the last point may be off by
    // less than one pixel, or the width would be measured beside the stroke.
    QVERIFY((view()->winToImage(shown.last().toPoint()) - points.last()).manhattanLength() < 1);
    // An earlier stroke, where the row has one, is a step of its own. The lone pen event that a
    // row may send after it adds none.
    const int steps = earlier > 0 ? 2 : 1;
    if (earlier > 0) TabletPen().stroke(port(), onScreen(fixture::kEarlierStroke), earlier);
    if (alone >= 0) TabletPen().alone(port(), alone);
    if (pen) {
      TabletPen().stroke(port(), shown, pressure);
    } else {
      // A row with a single point is a click: mid(1) is then empty, and the release follows the
      // press without a move.
      press(port(), shown.first().toPoint());
      for (const QPointF &p : shown.mid(1))
        move(port(), p.toPoint());
      release(port(), shown.last().toPoint());
    }
    QCOMPARE(m_window->getUndoStack()->count(), steps);
    // The width is measured where the stroke ends: one pixel left of the release point for a
    // stroke, on the point itself for a dot.
    const QPoint end = points.last().toPoint() - QPoint(points.size() > 1 ? 1 : 0, 0);
    const int height =
        fixture::paintedHeight(page(0, 1)->getSketch()->getCurrentLayer()->getImageCopy(), end);
    QVERIFY2(qAbs(height - width) <= 2, qPrintable(QString::number(height)));
  }

  void zoomLimits() {
    // zoom() takes a factor on the current scale. 2.4 is accepted, and the wheel step up that
    // follows must change nothing.
    view()->zoom(QPoint(0, 0), 2.4);
    QCOMPARE(view()->getScaleFactor(), 2.4);
    QWheelEvent up(QPointF(50, 50), QPointF(50, 50), QPoint(), QPoint(0, 120), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(port(), &up);
    QCOMPARE(view()->getScaleFactor(), 2.4);
    QWheelEvent down(QPointF(50, 50), QPointF(50, 50), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(port(), &down);
    // A wheel step of 120 scales by exp(0.12), about 1.13, so 2.4 falls to about 2.13.
    QVERIFY(qAbs(view()->getScaleFactor() - 2.4 / std::exp(0.12)) < 1e-9);
    // The point under the pointer stays.
    QVERIFY((view()->getViewMatrix().map(QPointF(50 / 2.4, 50 / 2.4)) - QPointF(50, 50))
                .manhattanLength() < 1e-6);
    // Aims at 0.198, just under the lower limit. The zoom is refused as a whole and not cut to
    // 0.2, so the scale stays at about 2.13; the next call aims at 0.21 and is carried out.
    view()->zoom(QPoint(0, 0), 0.2 / view()->getScaleFactor() * 0.99);
    QVERIFY(view()->getScaleFactor() > 2.0);
    view()->zoom(QPoint(0, 0), 0.21 / view()->getScaleFactor());
    QVERIFY(qAbs(view()->getScaleFactor() - 0.21) < 1e-9);
  }

  void middleButtonPansWithoutTheTool() {
    press(port(), QPoint(100, 100), Qt::MiddleButton);
    move(port(), QPoint(150, 120), Qt::MiddleButton);
    release(port(), QPoint(150, 120), Qt::MiddleButton);
    QVERIFY(m_tool->calls.isEmpty());
    // The view moves by exactly the pointer's way, from (100, 100) to (150, 120).
    QCOMPARE(view()->getViewMatrix().dx(), 50.0);
    QCOMPARE(view()->getViewMatrix().dy(), 20.0);
  }

  void eraserEndSwitchesAndBack() {
    TabletPen devices;
    const QPointingDevice &pen = devices.tip, &eraser = devices.eraser;
    auto tablet = [&](const QPointingDevice *end, double pressure) {
      TabletPen::press(port(), end, pressure);
    };
    // The tablet event brings the pressure, and the mouse events of the same device that follow
    // use it: 0.5 * 255 = 127.5, cut to 127.
    tablet(&pen, 0.5);
    press(port(), QPoint(100, 300), Qt::LeftButton, &pen);
    release(port(), QPoint(100, 300), Qt::LeftButton, &pen);
    QCOMPARE(m_tool->calls, (QStringList{"down 84,57 127", "up 84,57 127"}));
    // The eraser end selects whatever is bound to "Eraser", here m_eraser; the tip then brings
    // back the tool in use before.
    tablet(&eraser, 0.8);
    QCOMPARE(tools()->getTool(), m_eraser.get());
    tablet(&pen, 0.8);
    QCOMPARE(tools()->getTool(), m_tool.get());
    QCOMPARE(tools()->getToolName(), QStringLiteral("Recording"));
  }

  void arrowKeysTurnPages() {
    // Down and Up go through the pages of a scene, Right and Left through the scenes.
    key(port(), QEvent::KeyPress, Qt::Key_Down);
    QCOMPARE(pages()->getPage(), page(0, 2));
    QCOMPARE(view()->pageState().pageNumber, 2);
    key(port(), QEvent::KeyPress, Qt::Key_Up);
    QCOMPARE(pages()->getPage(), page(0, 1));
    key(port(), QEvent::KeyPress, Qt::Key_Right);
    QCOMPARE(pages()->getPage(), page(1, 1));
    QCOMPARE(view()->pageState().sceneNumberText, QString("2"));
    key(port(), QEvent::KeyPress, Qt::Key_Left);
    QCOMPARE(pages()->getPage(), page(0, 1));
  }

  // A page switch in the middle of a drag ends the gesture first.
  void pageSwitchEndsTheGesture() {
    press(port(), QPoint(100, 300));
    pages()->setPage(page(0, 2));
    // The switch has already sent the "up", at the last known point. The real release below finds
    // no gesture to end and must not add a third call.
    QCOMPARE(m_tool->calls.size(), 2);
    QVERIFY(m_tool->calls.last().startsWith("up 84,57"));
    release(port(), QPoint(100, 300));
    QCOMPARE(m_tool->calls.size(), 2);
  }

  // Window (100, 283) is image (83.68, 40).
  void drops_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QRect>("floating");
    // 2000 is brought down to 365 and 500 * 365 / 2000 = 91.25 to 91. A picture filling the width
    // starts at x = 0, not at the drop point.
    QTest::newRow("wide picture fits the width")
        << "wide.png" << QSize(2000, 500) << true << QRect(0, 40, 365, 91);
    // 83 + 200 still fits into 365, so the picture starts at the drop point, with 83.68 cut to 83.
    QTest::newRow("small picture unscaled")
        << "small.png" << QSize(200, 100) << true << QRect(83, 40, 200, 100);
    // 500 * 365 / 400 = 456.25, cut to 456.
    QTest::newRow("400x500 fits width and height")
        << "tall.png" << QSize(400, 500) << true << QRect(0, 40, 365, 456);
    QTest::newRow("capital suffix")
        << "IMG_0001.JPG" << QSize(100, 50) << true << QRect(83, 40, 100, 50);
    // The empty rectangle is invalid, which makes drops() leave out the comparison of size and
    // place.
    QTest::newRow("layered picture") << "psd" << QSize() << true << QRect();
    QTest::newRow("broken file") << "broken.png" << QSize() << false << QRect();
    QTest::newRow("broken layered file") << "broken.psd" << QSize() << false << QRect();
    QTest::newRow("remote picture") << "remote" << QSize() << false << QRect();
    QTest::newRow("not a picture suffix") << "notes.txt" << QSize(10, 10) << false << QRect();
  }
  void drops() {
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QFETCH(bool, taken);
    QFETCH(QRect, floating);
    QUrl url;
    if (name == "psd") {
      url = QUrl::fromLocalFile(QStringLiteral(PLOTVANE_TEST_DATA) + "/psd-flat-rgba.psd");
    } else if (name == "remote") {
      url = QUrl("https://example.com/a.png");
    } else if (name.startsWith("broken")) {
      QFile f(m_dir.filePath(name));
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("not a picture");
      f.close();
      url = QUrl::fromLocalFile(f.fileName());
    } else {
      url = QUrl::fromLocalFile(picture(name, size));
    }
    const int undoSteps = m_stack->count();
    QCOMPARE(drop(url, QPoint(100, 283)), taken);
    if (!taken) {
      QCOMPARE(m_stack->count(), undoSteps);
      QCOMPARE(tools()->getToolName(), QStringLiteral("Recording"));
      // A file with a picture's suffix that cannot be read is told once; a remote address or
      // another suffix is passed over without a message.
      QCOMPARE(m_messages.size(), name.startsWith("broken") ? 1 : 0);
      // The reader's reason, with or without its own full stop, ends the message with one.
      for (const QString &text : std::as_const(m_messages))
        QVERIFY2(text.endsWith('.') && !text.endsWith(".."), qPrintable(text));
      return;
    }
    QCOMPARE(tools()->getToolName(), QStringLiteral("XSheetSelection"));
    PixmapSelection *selection = selectionTool()->getSelection();
    QVERIFY(selection->isFloating());
    QCOMPARE(selection->getCurrentSketch(), page(0, 1)->getSketch());
    // The main window has a selection tool of its own, which a drop on the sheet must leave empty.
    auto *mainTool = dynamic_cast<SelectionTool *>(tools()->getTool(QStringLiteral("Selection")));
    QVERIFY(mainTool->getSelection()->isEmpty());
    if (floating.isValid()) {
      QCOMPARE(selection->getFloatingPixmap().size(), floating.size());
      const QRectF placed =
          selection->getTranformation().mapRect(QRectF(selection->boundingRect()));
      QCOMPARE(placed.topLeft().toPoint(), floating.topLeft());
    }
    // Puts the pixels down before cleanup() switches the tool and closes the window;
    // goingWithPixelsFloating() covers closing with them still afloat.
    selectionTool()->confirmSelection();
  }

  // The window going with pixels floating on its page puts them down as it goes, after it has
  // let its history go: nothing follows that step, nor the clearing of the history.
  void goingWithPixelsFloating() {
    QVERIFY(drop(QUrl::fromLocalFile(picture("small.png", QSize(20, 20))), QPoint(100, 283)));
    QVERIFY(selectionTool()->getSelection()->isFloating());
    // Made after the drop, so that it counts only what closing the window sets off.
    FollowProbe probe;
    // The window goes here and not in cleanup(), whose own reset() then finds an empty pointer and
    // does nothing.
    m_window.reset();
    QCOMPARE(probe.followed, 0);
  }

  void dropOutsideTheDrawingIsIgnored() {
    const QUrl url = QUrl::fromLocalFile(picture("small.png", QSize(20, 20)));
    QVERIFY(!drop(url, QPoint(700, 300))); // right of the 365-wide drawing
    QCOMPARE(tools()->getToolName(), QStringLiteral("Recording"));
  }

  // A text box right of the drawing changes (its typing undone, as the model announces it):
  // the view paints it anew, not only the drawing's column.
  void changeBesideTheDrawingIsPainted() {
    Sketch *sketch = page(0, 1)->getSketch();
    // x = 400 lies 35 past the right edge of the 365-wide drawing.
    Text *text = sketch->addText(QPointF(400, 60));
    text->setHtml(QStringLiteral("Beside"));
    // The page offset is applied first, then the view's matrix; toAlignedRect() rounds outwards,
    // so no edge of the box is lost.
    const QRect box = (view()->getOffsetMatrix() * view()->getMatrix())
                          .mapRect(text->boundingRect())
                          .toAlignedRect();
    // A widget is asked to paint only its visible part, so a box outside it could never be found
    // in the region.
    QVERIFY(port()->rect().contains(box));
    // Works off paints still waiting from the set-up before the probe is attached; they could
    // cover the box and hide a missing repaint.
    QCoreApplication::processEvents();
    PaintedRegion painted(port());
    text->setHtml(QStringLiteral("Changed"));
    sketch->notifySketchModified();
    // The repaint arrives through the event loop, so the check has to be tried again until it
    // does.
    QTRY_VERIFY(painted.region.contains(box));
  }
};

PLOTVANE_TEST_MAIN(TestXSheetViewer)
#include "test_xsheetviewer.moc"
