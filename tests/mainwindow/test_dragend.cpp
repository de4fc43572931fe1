#include "testmain.h"

#include "menufixture.h"

#include "canvasinput.h"
#include "documentcopy.h"
#include "soundfixture.h"
#include "windowfixture.h"

#include "../app/settingsfixture.h"
#include "app/toolhandle.h"
#include "app/xsheetpagehandle.h"
#include "filedialogs.h"
#include "layout/pageviewer.h"
#include "layout/printpreview.h"
#include "model/xsheetpage.h"
#include "pagelayout/layoutitem.h"
#include "pagelayout/printlayout.h"
#include "timeline/audiostrip.h"
#include "timeline/motionstrip.h"
#include "timeline/panelstrip.h"
#include "timeline/timeline.h"
#include "xsheet/xsheetviewer.h"
#include "xsheet/xsheetwindow.h"

#include <QDir>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QXmlStreamReader>

namespace {
TApp *app() { return TApp::instance(); }

enum class Drag { PanelEdge, AudioTrim, CameraKey, LayoutMove, LayoutScale, ThumbResize };
// What comes while the button is still down: Undo, Save, or the drag's view going (a layout
// switch for the timeline's drags, the window's close for the others).
enum class End { Undo, Save, Leave };

// A press in a widget, the moves that lead to what is shown when the command comes, and the
// moves after it; the button is let go at the last point.
struct Gesture {
  QWidget *widget = nullptr;
  QList<QPoint> toShown;
  QList<QPoint> further;
};

// What the drags change, as an XML reader reads it from a storyboard or a page layout: panel
// lengths, motion timings, clip places and trims, thumbnails' rows and rectangles, and the
// places and sizes of page frames.
QString fileValues(const QString &path) {
  static const QStringList names = {"Frames",     "StartOffset", "EndOffset", "EaseIn", "EaseOut",
                                    "startFrame", "startOffset", "endOffset", "Frame",  "PosX",
                                    "PosY",       "Scale",       "Width",     "Height"};
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("unreadable");
  QXmlStreamReader xml(&file);
  QStringList out;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    const QString name = xml.name().toString();
    const QXmlStreamAttributes a = xml.attributes();
    if (name == "Rect")
      out << QStringList{name, a.value("X").toString(), a.value("Y").toString(),
                         a.value("W").toString(), a.value("H").toString()}
                 .join(' ');
    else if (names.contains(name))
      out << name + ' ' + xml.readElementText();
  }
  if (xml.hasError()) out << "error: " + xml.errorString();
  return out.join('\n');
}

// A step of another edit, made before the drag: with something to undo, Undo is on.
class EarlierStep : public QUndoCommand {
public:
  EarlierStep() : QUndoCommand(QStringLiteral("Earlier Step")) {}
};

} // namespace

Q_DECLARE_METATYPE(Drag)
Q_DECLARE_METATYPE(End)

// A drag on the timeline (a panel's end, an audio clip's end, a camera key), on the page of the
// page layout (a frame moved or scaled) or on the exposure sheet (a thumbnail resized), and with
// the button still down the user presses Undo or Save, switches the layout or closes the window,
// moves on and lets go. The drag ends where it was shown when the command came, as one step,
// the same step its release there makes: what Save writes then, read by an XML reader, is what
// that release writes; the command and the rest of the press add nothing; and undoing every
// step gives back the file as loaded.
class TestDragEnd : public QObject {
  Q_OBJECT
  TemporarySettings m_settings;
  std::unique_ptr<QTemporaryDir> m_dir;
  std::unique_ptr<MainWindow> m_w;
  Drag m_drag = Drag::PanelEdge;
  QString m_file; // the document the drag's window saves
  std::unique_ptr<fixture::MessageLog> m_log;

  bool onLayout() const { return m_drag == Drag::LayoutMove || m_drag == Drag::LayoutScale; }
  bool onSheet() const { return m_drag == Drag::ThumbResize; }
  PrintPreview *layoutWindow() const { return m_w->getPrintPreview(); }
  XSheetWindow *sheetWindow() const { return m_w->getXSheetWindow(); }
  TimeLine *timeLine() const { return app()->getTimeLine(); }
  QWidget *dragWindow() const {
    if (onLayout()) return layoutWindow();
    if (onSheet()) return sheetWindow();
    return m_w.get();
  }
  QUndoStack *stack() const {
    if (onLayout()) return layoutWindow()->getUndoStack();
    if (onSheet()) return sheetWindow()->getUndoStack();
    return m_w->getUndoStack();
  }
  // The main window and the sheet name their Undo and Redo after the step: looked up by their
  // bare texts in the windows' own tables.
  QAction *action(const char *text) const {
    if (onSheet()) return sheetWindow()->getAction(QString::fromLatin1(text));
    return m_w && !onLayout() ? m_w->getAction(text)
                              : fixture::actionNamed(dragWindow(), QString::fromLatin1(text));
  }
  void key(QWidget *window, Qt::Key k, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(window->windowHandle(), k, modifiers);
  }
  void save() {
    if (onLayout())
      QVERIFY(layoutWindow()->doSave());
    else
      QVERIFY(m_w->doSave());
  }
  QString saved() {
    save();
    return fileValues(m_file);
  }

  // The storyboard opened in a window of its own, and the drag's view shown: Timeline Preview,
  // the page layout with its two frames, or the exposure sheet with the Thumbnails tool.
  void open() {
    const QString document =
        fixture::copyDocument(QStringLiteral(PLOTVANE_TEST_DATA "/drags/Drags.plv"), m_dir->path());
    QVERIFY(!document.isEmpty());
    m_file = document;
    m_w = std::make_unique<MainWindow>();
    m_w->resize(1280, 1024);
    m_w->show();
    QVERIFY(QTest::qWaitForWindowActive(m_w.get()));
    QVERIFY(m_w->loadFile(document));
    if (onLayout())
      openLayout();
    else if (onSheet())
      openSheet();
    else
      m_w->getAction("&Timeline Preview")->trigger();
    QTRY_VERIFY(dragWindow()->isActiveWindow());
    if (!onLayout() && !onSheet()) QTRY_VERIFY(timeLine()->getAudioStrip(0)->isVisible());
  }
  void openLayout() {
    const QString layout = m_dir->filePath("TwoFrames.pgl");
    QVERIFY(QFile::copy(QStringLiteral(PLOTVANE_TEST_DATA "/layout/TwoFrames.pgl"), layout));
    m_file = layout;
    m_w->getAction("Page &Layout")->trigger();
    QVERIFY(QTest::qWaitForWindowActive(layoutWindow()));
    FileDialogs::setHandler([layout](FileDialogs::Kind, const QString &, const QString &,
                                     const QString &) { return layout; });
    layoutWindow()->doLoad();
    FileDialogs::setHandler({});
    QCOMPARE(layoutWindow()->getPrintLayout()->getItemCount(), 2);
  }
  void openSheet() {
    m_w->getAction("&Exposure Sheet Editor")->trigger();
    QVERIFY(QTest::qWaitForWindowActive(sheetWindow()));
    sheetWindow()->getAction(QStringLiteral("Thumbnails (L)"))->trigger();
  }

  // --- The gestures, at whole frames of the timeline and in page and drawing units

  // A point of a timeline strip: frame f plus dx pixels, y pixels down.
  QPoint onStrip(int f, int dx, int y) const {
    return QPoint(int(timeLine()->frameToX(f) - timeLine()->transformedPos(0)) + dx, y);
  }
  QList<QPoint> onStrip(const QList<int> &frames, int dx, int y) const {
    QList<QPoint> points;
    for (int f : frames)
      points << onStrip(f, dx, y);
    return points;
  }
  Gesture timelineGesture() const {
    TimeLine *t = timeLine();
    switch (m_drag) {
    case Drag::PanelEdge: // the first panel's end, 20 frames: 23 shown, then 26
      return {t->getPanelStrip(), onStrip({20, 21, 22, 23}, 0, 30), onStrip({25, 26}, 0, 30)};
    case Drag::AudioTrim: // the clip's last frame, 27: 4 frames trimmed shown, then 6
      return {t->getAudioStrip(0), onStrip({27, 26, 25, 24, 23}, 5, 25), onStrip({22, 21}, 5, 25)};
    default: // the camera's start key, at frame 2: 5 shown, then 7
      return {t->getCameraStrip(), onStrip({2, 3, 4, 5}, 3, 4), onStrip({6, 7}, 3, 4)};
    }
  }
  // Page points, shifted by steps of the offset, on the canvas's viewport.
  QList<QPoint> onPage(const QPointF &from, const QPointF &step, const QList<int> &steps) const {
    PageViewer *v = layoutWindow()->getPageViewer();
    QList<QPoint> points;
    for (int k : steps)
      points << v->getViewMatrix().map(from + k * step).toPoint();
    return points;
  }
  Gesture layoutGesture() {
    PageViewer *viewer = layoutWindow()->getPageViewer();
    PrintLayout *layout = layoutWindow()->getPrintLayout();
    if (m_drag == Drag::LayoutMove) { // the sketch frame by its middle
      const QPointF c = layout->getItem(0)->getCenter();
      return {viewer->viewport(), onPage(c, {10, 5}, {0, 1, 2, 3}), onPage(c, {10, 5}, {5, 7})};
    }
    // The caption frame, selected, by its bottom-right corner, toward its middle.
    LayoutItem *item = layout->getItem(1);
    click(viewer->viewport(), onPage(item->getCenter(), {}, {0}).first());
    viewer->viewport()->repaint();
    const QPointF corner = item->getRect().bottomRight() - QPointF(1, 1);
    [&] { QCOMPARE(item->getClickedTool(corner), 4); }();
    return {viewer->viewport(), onPage(corner, {-10, -4}, {0, 1, 2, 3}),
            onPage(corner, {-10, -4}, {5, 7})};
  }
  Gesture sheetGesture() {
    XSheetViewer *viewer = sheetWindow()->getViewer();
    auto *thumb =
        static_cast<XSheetThumb *>(app()->getXSheetPageHandle()->getPage()->getVectorObject(0));
    const QRect r = thumb->boundingRect().toRect();
    click(viewer->viewport(), viewer->imageToWin(r.center()));
    viewer->viewport()->repaint();
    // Its bottom-right handle, pulled down: the thumbnail grows by two rows shown, then four.
    const QPoint handle = r.bottomRight() - QPoint(2, 2);
    [&] { QCOMPARE(thumb->getClickedTool(handle), 3); }();
    QList<QPoint> toShown, further;
    for (int dy : {0, 10, 20, 26})
      toShown << viewer->imageToWin(handle + QPoint(0, dy));
    for (int dy : {40, 52})
      further << viewer->imageToWin(handle + QPoint(0, dy));
    return {viewer->viewport(), toShown, further};
  }
  Gesture gesture() {
    if (onLayout()) return layoutGesture();
    if (onSheet()) return sheetGesture();
    return timelineGesture();
  }

  // --- Pointer input through the window the widget is in

  static void click(QWidget *widget, const QPoint &p) {
    QWindow *w = widget->window()->windowHandle();
    QTest::mouseMove(w, fixture::inWindow(widget, p));
    QTest::mouseClick(w, Qt::LeftButton, {}, fixture::inWindow(widget, p));
  }
  static void pressAndMove(const Gesture &g) { fixture::pressAndMove(g.widget, g.toShown); }
  static void moveOnAndRelease(const Gesture &g, const QList<QPoint> &points) {
    fixture::moveOnAndRelease(g.widget, points);
  }

  // The command, by its key in the drag's window where it has one.
  void command(End end) {
    QWidget *window = dragWindow();
    if (end == End::Undo)
      key(window, Qt::Key_Z, Qt::ControlModifier);
    else if (end == End::Save && onSheet())
      m_w->getAction("&Save")->trigger(); // the sheet window saves nothing of its own
    else if (end == End::Save)
      key(window, Qt::Key_S, Qt::ControlModifier);
    else if (onLayout() || onSheet())
      key(window, Qt::Key_Q, Qt::ControlModifier);
    else
      key(window, Qt::Key_1, Qt::AltModifier);
  }

  void undoEverything() {
    while (stack()->canUndo())
      action("&Undo")->trigger();
  }

private Q_SLOTS:
  void init() {
    m_settings.clear();
    m_dir = std::make_unique<QTemporaryDir>();
    m_log = std::make_unique<fixture::MessageLog>();
  }
  void cleanup() {
    if (m_w && sheetWindow()->isVisible()) sheetWindow()->close();
    if (m_w && layoutWindow()->isVisible()) layoutWindow()->close();
    app()->getToolHandle()->setTool(nullptr);
    if (m_w) fixture::closeWindow(m_w);
    m_log.reset();
    app()->getStoryBoardHandle()->setModified(false);
    m_dir.reset();
  }

  void dragEndsFirst_data() {
    QTest::addColumn<Drag>("drag");
    QTest::addColumn<End>("end");
    const std::pair<const char *, Drag> drags[] = {
        {"panel edge", Drag::PanelEdge},          {"audio trim", Drag::AudioTrim},
        {"camera key", Drag::CameraKey},          {"page-layout move", Drag::LayoutMove},
        {"page-layout scale", Drag::LayoutScale}, {"sheet thumbnail resize", Drag::ThumbResize}};
    for (const auto &[name, drag] : drags) {
      const bool timeline = drag < Drag::LayoutMove;
      QTest::addRow("%s, Undo", name) << drag << End::Undo;
      QTest::addRow("%s, Save", name) << drag << End::Save;
      QTest::addRow("%s, %s", name, timeline ? "layout switch" : "window close")
          << drag << End::Leave;
    }
  }
  void dragEndsFirst() {
    QFETCH(Drag, drag);
    QFETCH(End, end);
    m_drag = drag;
    open();
    if (QTest::currentTestFailed()) return;
    const QString loaded = fileValues(m_file);

    // Released where the command will come: the one step that drag makes.
    Gesture g = gesture();
    if (QTest::currentTestFailed()) return;
    pressAndMove(g);
    moveOnAndRelease(g, {g.toShown.last()});
    const QString released = saved();
    QVERIFY2(released != loaded, "the drag changes nothing in the file");
    action("&Undo")->trigger();
    QCOMPARE(saved(), loaded);

    // The same drag after another step, with the command before the release.
    stack()->push(new EarlierStep);
    const int before = stack()->index();
    g = gesture();
    if (QTest::currentTestFailed()) return;
    pressAndMove(g);
    command(end);
    if (end == End::Save) QCOMPARE(fileValues(m_file), released);
    moveOnAndRelease(g, g.further);
    QCOMPARE(stack()->count(), before + 1);
    QCOMPARE(stack()->index(), end == End::Undo ? before : before + 1);
    if (end == End::Undo) action("&Redo")->trigger();
    QCOMPARE(saved(), released);
    undoEverything();
    QCOMPARE(saved(), loaded);
    for (const fixture::ShownMessage &m : m_log->messages)
      QWARN(qPrintable(m.text));
    QVERIFY(m_log->messages.empty());
  }
};

PLOTVANE_TEST_MAIN(TestDragEnd)
#include "test_dragend.moc"
