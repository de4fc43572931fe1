#include "testmain.h"

#include "menufixture.h"

#include "canvasinput.h"
#include "documentcopy.h"
#include "pilreader.h"
#include "soundfixture.h"
#include "windowfixture.h"

#include "../app/settingsfixture.h"
#include "app/toolhandle.h"
#include "filedialogs.h"
#include "layout/pageviewer.h"
#include "layout/printpreview.h"
#include "model/camera.h"
#include "model/sketch.h"
#include "pagelayout/layoutitem.h"
#include "pagelayout/printlayout.h"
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

// Where the gesture is made: a Pencil stroke on a panel of the main window or on the exposure
// sheet's page, a frame moved on the page layout's page, a panel's end dragged on the timeline.
enum class Kind { MainStroke, SheetStroke, LayoutMove, PanelEdge };

// A press in a widget, the moves up to where the key comes, and the moves after it; the button is
// let go at the last point.
struct Gesture {
  QWidget *widget = nullptr;
  QList<QPoint> toKey;
  QList<QPoint> further;
};

// What a save wrote: the document as an XML reader reads it (every element with its attributes
// and text) and the pictures of its folder as PIL reads them, by file name.
using Saved = QMap<QString, QByteArray>;

QByteArray xmlOutline(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return "unreadable";
  QXmlStreamReader xml(&file);
  QStringList out;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement()) {
      QString element = xml.name().toString();
      for (const QXmlStreamAttribute &a : xml.attributes())
        element += ' ' + a.name().toString() + '=' + a.value().toString();
      out << element;
    } else if (xml.isCharacters() && !xml.isWhitespace()) {
      out << xml.text().toString();
    }
  }
  if (xml.hasError()) out << "error: " + xml.errorString();
  return out.join('\n').toUtf8();
}

Saved savedFiles(const QString &document) {
  Saved out{{QStringLiteral("document"), xmlOutline(document)}};
  const QFileInfo info(document);
  const QDir folder(info.absolutePath() + "/" + info.completeBaseName());
  for (const QFileInfo &f : folder.entryInfoList({"*.png"}, QDir::Files)) {
    const QImage image = fixture::readByPil(f.absoluteFilePath());
    out.insert(f.fileName(),
               QByteArray(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes()));
  }
  return out;
}

} // namespace

Q_DECLARE_METATYPE(Kind)

// The first stroke or drag after a document is loaded, with nothing on the window's Undo list,
// and with the button still down the user presses Ctrl+Z or Ctrl+Y, moves on and lets go. Undo
// ends the gesture and takes it back: what Ctrl+S writes then, read by an XML reader and PIL, is
// what the gesture released at the key and then undone writes, every picture as loaded, and
// Redo brings the gesture back as far as it went at the key. Redo ends it there, with nothing to
// redo after. The moves after the key draw nothing. With nothing to undo or redo and no gesture
// under way, the two stay greyed out. And Hide Overlaying Symbols (Ctrl+H) given while the camera
// box or an arrow is dragged ends the drag first: what Ctrl+S writes then is what the drag
// released at the key and then Ctrl+H write, one step.
class TestFirstGesture : public QObject {
  Q_OBJECT
  TemporarySettings m_settings;
  std::unique_ptr<QTemporaryDir> m_dir;
  std::unique_ptr<MainWindow> m_w;
  std::unique_ptr<fixture::MessageLog> m_log;
  Kind m_kind = Kind::MainStroke;
  QString m_file; // the document the gesture's window saves

  PrintPreview *layoutWindow() const { return m_w->getPrintPreview(); }
  XSheetWindow *sheetWindow() const { return m_w->getXSheetWindow(); }
  QWidget *window() const {
    if (m_kind == Kind::LayoutMove) return layoutWindow();
    if (m_kind == Kind::SheetStroke) return sheetWindow();
    return m_w.get();
  }
  QUndoStack *stack() const {
    if (m_kind == Kind::LayoutMove) return layoutWindow()->getUndoStack();
    if (m_kind == Kind::SheetStroke) return sheetWindow()->getUndoStack();
    return m_w->getUndoStack();
  }
  // The main window and the sheet name their Undo and Redo after the step: looked up by their
  // bare texts in the windows' own tables.
  QAction *action(const char *text) const {
    if (window() == sheetWindow()) return sheetWindow()->getAction(QString::fromLatin1(text));
    return window() == m_w.get() ? m_w->getAction(text)
                                 : fixture::actionNamed(window(), QString::fromLatin1(text));
  }
  SketchArea *canvas() const {
    PanelView *view = fixture::firstStripView(m_w.get());
    return view ? view->getSketchArea() : nullptr;
  }
  void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
    QTest::keyClick(window()->windowHandle(), k, modifiers);
  }

  // Ctrl+S in the window; the exposure sheet saves nothing of its own: the main window's Save.
  Saved saved() {
    if (m_kind == Kind::SheetStroke)
      m_w->getAction("&Save")->trigger();
    else
      key(Qt::Key_S);
    return savedFiles(m_file);
  }

  // --- Opening

  // A copy of the document opened in a window of its own, in a folder of its own.
  bool openDocument(const QString &folder, const char *document) {
    QDir().mkpath(folder);
    m_file = fixture::copyDocument(QString::fromLatin1(document), folder);
    if (m_file.isEmpty()) return false;
    m_w = std::make_unique<MainWindow>();
    m_w->resize(1280, 1024);
    m_w->show();
    return QTest::qWaitForWindowActive(m_w.get()) && m_w->loadFile(m_file);
  }
  // The first panel's canvas of the Columns layout, on the layer "Ink".
  void showCanvas() {
    PLOTVANE_BACKGROUND_VERIFY(canvas() && canvas()->getSketch() && canvas()->isVisible());
    canvas()->getSketch()->setCurrentLayerIndex(1);
    canvas()->repaint(); // the tools' handles take their size from a paint
  }
  void openSheet() {
    m_w->getAction("&Exposure Sheet Editor")->trigger();
    QVERIFY(QTest::qWaitForWindowActive(sheetWindow()));
    sheetWindow()->getAction(QStringLiteral("Pencil (P)"))->trigger();
    sheetWindow()->getViewer()->viewport()->repaint();
  }
  void openLayout(const QString &folder) {
    const QString layout = folder + "/TwoFrames.pgl";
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
  // The document and the gesture's window, ready for the gesture.
  void open(const QString &folder) {
    const bool storyboard = m_kind == Kind::MainStroke || m_kind == Kind::SheetStroke;
    QVERIFY(openDocument(folder, storyboard ? PLOTVANE_TEST_DATA "/square/Square.plv"
                                            : PLOTVANE_TEST_DATA "/drags/Drags.plv"));
    switch (m_kind) {
    case Kind::MainStroke:
      showCanvas();
      key(Qt::Key_P, {});
      break;
    case Kind::SheetStroke: openSheet(); break;
    case Kind::LayoutMove: openLayout(folder); break;
    case Kind::PanelEdge:
      m_w->getAction("&Timeline Preview")->trigger();
      QTRY_VERIFY(app()->getTimeLine()->getPanelStrip()->isVisible());
      break;
    }
    QTRY_VERIFY(window()->isActiveWindow());
    QCOMPARE(stack()->count(), 0);
  }

  // --- The gestures

  Gesture mainStroke() const {
    const QList<QPointF> world{{30, 70}, {45, 72}, {60, 74}, {110, 100}, {150, 118}};
    QList<QPoint> points;
    for (const QPointF &p : world)
      points << canvas()->getMatrix().map(p).toPoint();
    return {canvas(), points.mid(0, 3), points.mid(3)};
  }
  Gesture sheetStroke() const {
    XSheetViewer *viewer = sheetWindow()->getViewer();
    QList<QPoint> points;
    for (const QPoint &p :
         {QPoint(60, 40), QPoint(80, 60), QPoint(100, 80), QPoint(160, 120), QPoint(200, 150)})
      points << viewer->imageToWin(p);
    return {viewer->viewport(), points.mid(0, 3), points.mid(3)};
  }
  // The sketch frame by its middle.
  Gesture layoutMove() const {
    PageViewer *viewer = layoutWindow()->getPageViewer();
    const QPointF c = layoutWindow()->getPrintLayout()->getItem(0)->getCenter();
    QList<QPoint> points;
    for (int k : {0, 1, 2, 3, 5, 7})
      points << viewer->getViewMatrix().map(c + k * QPointF(10, 5)).toPoint();
    return {viewer->viewport(), points.mid(0, 4), points.mid(4)};
  }
  // The first panel's end, 20 frames: 23 at the key, then 26.
  Gesture panelEdge() const {
    TimeLine *t = app()->getTimeLine();
    QList<QPoint> points;
    for (int f : {20, 21, 22, 23, 25, 26})
      points << QPoint(int(t->frameToX(f) - t->transformedPos(0)), 30);
    return {t->getPanelStrip(), points.mid(0, 4), points.mid(4)};
  }
  Gesture gesture() const {
    switch (m_kind) {
    case Kind::MainStroke: return mainStroke();
    case Kind::SheetStroke: return sheetStroke();
    case Kind::LayoutMove: return layoutMove();
    default: return panelEdge();
    }
  }

  // --- Pointer input through the window the widget is in

  static void pressAndMove(const Gesture &g) {
    for (const QPoint &p : g.toKey + g.further)
      QVERIFY(g.widget->rect().contains(p));
    fixture::pressAndMove(g.widget, g.toKey);
  }
  static void moveOnAndRelease(const Gesture &g, const QList<QPoint> &points) {
    fixture::moveOnAndRelease(g.widget, points);
  }

  // --- Checks

  void checkEnabled(bool undo, bool redo, const char *when) {
    QVERIFY2(action("&Undo")->isEnabled() == undo,
             qPrintable(QStringLiteral("Undo %1 %2").arg(undo ? "greyed" : "enabled", when)));
    QVERIFY2(action("&Redo")->isEnabled() == redo,
             qPrintable(QStringLiteral("Redo %1 %2").arg(redo ? "greyed" : "enabled", when)));
  }
  // The same text and pictures, and no message shown.
  void compareSaved(const Saved &got, const Saved &expected, const char *what) {
    QCOMPARE(got.keys(), expected.keys());
    for (const QString &name : expected.keys())
      QVERIFY2(got.value(name) == expected.value(name),
               qPrintable(QStringLiteral("%1: %2 differs").arg(what, name)));
    for (const fixture::ShownMessage &m : m_log->messages)
      qWarning("%s", qPrintable(m.text));
    QVERIFY(m_log->messages.empty());
  }
  void comparePictures(const Saved &got, const Saved &expected) {
    QCOMPARE(got.keys(), expected.keys());
    for (const QString &name : expected.keys())
      QVERIFY2(name == "document" || got.value(name) == expected.value(name),
               qPrintable(name + " differs from the picture loaded"));
  }
  void closeWindows() {
    if (!m_w) return;
    if (sheetWindow()->isVisible()) sheetWindow()->close();
    if (layoutWindow()->isVisible()) layoutWindow()->close();
    app()->getToolHandle()->setTool(nullptr);
    fixture::closeWindow(m_w);
    app()->getStoryBoardHandle()->setModified(false);
  }

  // --- Hide Overlaying Symbols

  // The Camera tool on the start box's bottom-right corner, or the Arrow tool on the end of an
  // arrow just drawn; the drag goes toward the panel's middle.
  Gesture objectDrag(const QString &tool) {
    QList<QPointF> world;
    if (tool == "camera") {
      key(Qt::Key_C, {});
      canvas()->repaint();
      const Camera *camera = canvas()->getSketch()->getCamera();
      const double s = camera->handleSize;
      const QPointF corner =
          camera->startMatrix.map(camera->getStartRect().bottomRight() - QPointF(s / 2, s / 2));
      for (const QPointF d :
           {QPointF(0, 0), QPointF(8, 6), QPointF(16, 12), QPointF(60, 40), QPointF(90, 70)})
        world << corner - d;
    } else {
      key(Qt::Key_W, {});
      fixture::dragOnCanvas(m_w.get(), canvas(), {{30, 100}, {80, 100}, {130, 100}});
      canvas()->repaint();
      world = {{130, 100}, {125, 92}, {120, 84}, {100, 60}, {90, 50}};
    }
    QList<QPoint> points;
    for (const QPointF &p : world)
      points << canvas()->getMatrix().map(p).toPoint();
    return {canvas(), points.mid(0, 3), points.mid(3)};
  }
  // What Save writes after the drag with Ctrl+H after its release or before it, in a folder of
  // its own; the drag makes exactly one step.
  Saved hiddenDuringDrag(const QString &folder, const QString &tool, bool releasedFirst) {
    m_kind = Kind::MainStroke;
    open(m_dir->filePath(folder));
    if (QTest::currentTestFailed()) return {};
    const Gesture g = objectDrag(tool);
    const Saved before = saved();
    const int steps = stack()->count();
    pressAndMove(g);
    if (releasedFirst) moveOnAndRelease(g, {g.toKey.last()});
    key(Qt::Key_H);
    [&] {
      QCOMPARE(m_w->getAction("Hide Overlaying Symbols")->text(), "Show Overlaying Symbols");
    }();
    if (!releasedFirst) moveOnAndRelease(g, g.further);
    [&] { QCOMPARE(stack()->count(), steps + 1); }();
    const Saved after = saved();
    if (after == before) QTest::qFail("the drag changes nothing", __FILE__, __LINE__);
    key(Qt::Key_H); // the symbols shown again
    closeWindows();
    return after;
  }

private Q_SLOTS:
  void initTestCase() { QVERIFY2(fixture::pilAvailable(), "python3-pil is needed"); }
  void init() {
    m_settings.clear();
    m_dir = std::make_unique<QTemporaryDir>();
    m_log = std::make_unique<fixture::MessageLog>();
  }
  void cleanup() {
    if (m_w && m_w->getAction("Hide Overlaying Symbols")->text() == "Show Overlaying Symbols")
      m_w->getAction("Hide Overlaying Symbols")->trigger();
    closeWindows();
    m_log.reset();
    m_dir.reset();
  }

  void firstGestureUndoRedo_data() {
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<bool>("redo");
    const std::pair<const char *, Kind> kinds[] = {{"main window stroke", Kind::MainStroke},
                                                   {"exposure sheet stroke", Kind::SheetStroke},
                                                   {"page layout move", Kind::LayoutMove},
                                                   {"timeline panel end", Kind::PanelEdge}};
    for (const auto &[name, kind] : kinds) {
      QTest::addRow("%s, Ctrl+Z", name) << kind << false;
      QTest::addRow("%s, Ctrl+Y", name) << kind << true;
    }
  }
  void firstGestureUndoRedo() {
    QFETCH(Kind, kind);
    QFETCH(bool, redo);
    m_kind = kind;

    // Released where the key will come: the one step the gesture makes; then undone, which
    // gives back every picture as loaded. (The document itself may differ from the file loaded
    // where the fixture's layer centres are not the ones the program works out.)
    open(m_dir->filePath("released"));
    if (QTest::currentTestFailed()) return;
    const Saved none = saved();
    Gesture g = gesture();
    pressAndMove(g);
    moveOnAndRelease(g, {g.toKey.last()});
    const Saved released = saved();
    QVERIFY2(released != none, "the gesture changes nothing");
    key(Qt::Key_Z);
    const Saved undone = saved();
    comparePictures(undone, none);
    closeWindows();

    // The same gesture, the first after loading, with the key before the release.
    open(m_dir->filePath("keyed"));
    if (QTest::currentTestFailed()) return;
    compareSaved(saved(), none, "loaded");
    checkEnabled(false, false, "with nothing to undo or redo");
    g = gesture();
    pressAndMove(g);
    if (QTest::currentTestFailed()) return;
    checkEnabled(true, true, "during the gesture");
    key(redo ? Qt::Key_Y : Qt::Key_Z);
    moveOnAndRelease(g, g.further);
    QCOMPARE(stack()->count(), 1);
    QCOMPARE(stack()->index(), redo ? 1 : 0);
    checkEnabled(redo, !redo, "after the gesture");
    compareSaved(saved(), redo ? released : undone, "after the key");
    if (redo) return;
    key(Qt::Key_Y);
    checkEnabled(true, false, "after Redo");
    compareSaved(saved(), released, "redone");
  }

  void hideEndsTheDrag_data() {
    QTest::addColumn<QString>("tool");
    QTest::newRow("camera box") << "camera";
    QTest::newRow("arrow") << "arrow";
  }
  void hideEndsTheDrag() {
    QFETCH(QString, tool);
    const Saved expected = hiddenDuringDrag("released", tool, true);
    if (QTest::currentTestFailed()) return;
    const Saved got = hiddenDuringDrag("hidden", tool, false);
    if (QTest::currentTestFailed()) return;
    compareSaved(got, expected, "hidden during the drag");
  }
};

PLOTVANE_TEST_MAIN(TestFirstGesture)
#include "test_firstgesture.moc"
