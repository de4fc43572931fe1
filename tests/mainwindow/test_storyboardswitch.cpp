/*
 * Drives a real MainWindow through opening one document, one kind of work on it, loading a second
 * document and a Save As, then compares the live layers and the saved files with what the second
 * document names. init() copies both documents into a temporary directory and installs handlers
 * that stand in for the dialogs: file dialogs take their paths from m_fileAnswers, and message
 * boxes leave their text in m_messages. A path therefore has to be queued before the action that
 * asks for it. The "work" string of the data row picks the branch, partly in the test and partly
 * in other().
 */
#include "testmain.h"

#include "canvasinput.h"
#include "documentcopy.h"
#include "editingwindowsfixture.h"
#include "windowfixture.h"

#include "../app/settingsfixture.h"
#include "document/companionfolder.h"
#include "commands/layerselection.h"
#include "filedialogs.h"
#include "layout/pageviewer.h"
#include "layout/printpreview.h"
#include "pagelayout/layoutitem.h"
#include "pagelayout/printlayout.h"
#include "lktabbar.h"
#include "mainwindow/panelview.h"
#include "model/layer.h"
#include "model/sketch.h"
#include "msgbox.h"
#include "tools/sketcharea.h"

#include <QDir>
#include <QSet>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <deque>

namespace {
TApp *app() { return TApp::instance(); }

// The picture files a document names, read with an XML reader.
QStringList namedPictures(const QString &document) {
  QStringList names;
  QFile file(document);
  if (!file.open(QIODevice::ReadOnly)) return names;
  QXmlStreamReader xml(&file);
  // atEnd() also turns true on a parse error, so a malformed document ends the loop with the names
  // read so far.
  while (!xml.atEnd())
    if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"pixmap")
      names << xml.readElementText();
  // Duplicates are kept: a picture named twice would not match its one file in filesIn().
  names.sort();
  return names;
}

// Hidden files count too, so a stray dot file shows up. QDir orders names its own way, hence the
// plain sort to match namedPictures().
QStringList filesIn(const QString &folder) {
  QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
  names.sort();
  return names;
}
} // namespace

// Storyboard X opened, the user works on it, then opens storyboard Y: nothing of X stays alive,
// and Y saved under a new name into a new folder takes nothing of X with it. The folder is
// checked against the document's own picture names, read with an XML reader.
class TestStoryboardSwitch : public QObject {
  Q_OBJECT
  TemporarySettings m_settings;
  // Declared before m_w, so the window is destroyed before the directory even without cleanup().
  std::unique_ptr<QTemporaryDir> m_dir;
  std::unique_ptr<MainWindow> m_w;
  std::deque<QString> m_fileAnswers;
  QStringList m_messages;

  // A widget may have no window handle before it is shown, so use this after init().
  QWindow *window() { return m_w->windowHandle(); }
  QString path(const QString &name) const { return m_dir->filePath(name); }
  PanelView *firstView() { return fixture::firstStripView(m_w.get()); }
  void drag(const QList<QPointF> &points) {
    fixture::dragOnCanvas(m_w.get(), firstView()->getSketchArea(), points);
  }
  void stroke() {
    QTest::keyClick(window(), Qt::Key_P);
    drag({{20, 90}, {60, 95}, {100, 100}});
  }
  QAction *action(const char *text) { return m_w->getAction(text); }
  // A layer tab of the first panel clicked, then the panel itself, which lets go of the layers;
  // then one step in the page layout, whose history outlives the storyboard.
  void layoutStep() {
    LkTabBar *tabs = firstView()->getLayerTabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center() + QPoint(6, 0));
    QVERIFY(!app()->getLayerSelection()->isEmpty());
    // Three pixels from the left edge at half height, to hit the panel itself rather than the
    // tabs.
    QTest::mouseClick(firstView(), Qt::LeftButton, {}, QPoint(3, firstView()->height() / 2));
    QVERIFY(app()->getLayerSelection()->isEmpty());
    const QString file = path("TwoFrames.pgl");
    // QFile::copy() never overwrites; it succeeds here because init() makes a new directory for
    // each row.
    QVERIFY(QFile::copy(QStringLiteral(PLOTVANE_TEST_DATA "/layout/TwoFrames.pgl"), file));
    PrintPreview *layout = m_w->getPrintPreview();
    action("Page &Layout")->trigger();
    QVERIFY(QTest::qWaitForWindowActive(layout));
    m_fileAnswers = {file};
    layout->doLoad();
    PageViewer *viewer = layout->getPageViewer();
    const QPointF c = layout->getPrintLayout()->getItem(0)->getCenter();
    QList<QPoint> points;
    // Offsets from the item's centre in layout coordinates: (0, 0), (10, 5), (20, 10), (30, 15),
    // then (50, 25). The first four go to the press and move, the fifth to the release.
    for (int k : {0, 1, 2, 3, 5})
      points << viewer->getViewMatrix().map(c + k * QPointF(10, 5)).toPoint();
    fixture::pressAndMove(viewer->viewport(), points.mid(0, 4));
    fixture::moveOnAndRelease(viewer->viewport(), points.mid(4));
    // The whole drag must be one undo step; the test expects the same count after the second
    // document is loaded.
    QCOMPARE(layout->getUndoStack()->count(), 1);
    // Brings the main window back, since the steps that follow act on it.
    QVERIFY(fixture::activateEditingWindow(m_w.get(), 'M'));
  }
  // Takes the kinds of work the test does not handle itself; a name matching no branch ends in the
  // camera case.
  void other(const QString &work) {
    LkTabBar *tabs = firstView()->getLayerTabBar();
    if (work == "layout step") {
      layoutStep();
      return;
    }
    if (work == "layers") {
      QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center() + QPoint(6, 0));
      QTest::mouseClick(tabs, Qt::LeftButton, Qt::ControlModifier,
                        tabs->tabRect(0).center() + QPoint(6, 0));
      return;
    }
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center() + QPoint(6, 0));
    if (work == "select" || work == "float") {
      QTest::keyClick(window(), Qt::Key_S);
      drag({{20, 20}, {51, 51}});
      // The second drag starts at (28, 44), inside the rectangle from (20, 20) to (51, 51), and
      // shifts by (60, 40).
      if (work == "float") drag({{28, 44}, {58, 64}, {88, 84}});
    } else if (work == "arrow") {
      QTest::keyClick(window(), Qt::Key_W);
      drag({{30, 100}, {80, 100}, {130, 100}});
    } else {
      QTest::keyClick(window(), Qt::Key_C);
      // repaint() paints at once, where update() would wait for the event loop, so the drag finds
      // the area already drawn after the key.
      firstView()->getSketchArea()->repaint();
      drag({{80, 60}, {84, 62}});
    }
  }

private Q_SLOTS:
  void init() {
    m_settings.clear();
    m_messages.clear();
    m_fileAnswers.clear();
    m_dir = std::make_unique<QTemporaryDir>();
    for (const char *folder : {"X", "Y", "New"})
      QVERIFY(QDir().mkpath(path(folder)));
    QVERIFY(
        !fixture::copyDocument(QStringLiteral(PLOTVANE_TEST_DATA "/square/Square.plv"), path("X"))
             .isEmpty());
    QVERIFY(
        !fixture::copyDocument(QStringLiteral(PLOTVANE_TEST_DATA "/columns/Columns.plv"), path("Y"))
             .isEmpty());
    // Both handlers are in place before the window is built, and they capture this, so cleanup()
    // has to remove them.
    FileDialogs::setHandler(
        [this](FileDialogs::Kind, const QString &, const QString &, const QString &) {
          // front() on an empty deque is undefined, so an unexpected dialog gets a null string
          // instead.
          if (m_fileAnswers.empty()) return QString();
          const QString answer = m_fileAnswers.front();
          m_fileAnswers.pop_front();
          return answer;
        });
    // The save question is answered "No".
    setMsgBoxHandler([this](LkMsgType, const QString &text, const std::vector<QString> &, int) {
      m_messages << text;
      return 2;
    });
    m_w = std::make_unique<MainWindow>();
    m_w->resize(1000, 700);
    m_w->show();
    QVERIFY(QTest::qWaitForWindowActive(m_w.get()));
  }
  // The window closes while the handlers still answer, and the directory goes last. The modified
  // flag belongs to the application's handle, so it is reset for the next row.
  void cleanup() {
    fixture::closeWindow(m_w);
    FileDialogs::setHandler({});
    setMsgBoxHandler({});
    app()->getStoryBoardHandle()->setModified(false);
    m_dir.reset();
  }

  void nothingOfTheOtherStoryboardStays_data() {
    QTest::addColumn<QString>("work");
    QTest::newRow("a tab clicked") << "tab";
    QTest::newRow("a stroke drawn") << "stroke";
    QTest::newRow("a stroke drawn and saved") << "stroke, save";
    QTest::newRow("pixels selected") << "select";
    QTest::newRow("pixels floating") << "float";
    QTest::newRow("an arrow drawn") << "arrow";
    QTest::newRow("the camera picked") << "camera";
    QTest::newRow("layers selected") << "layers";
    QTest::newRow("a step in the page layout") << "layout step";
  }
  void nothingOfTheOtherStoryboardStays() {
    QFETCH(QString, work);
    QVERIFY(m_w->loadFile(path("X/Square.plv")));
    PLOTVANE_BACKGROUND_VERIFY(firstView() && firstView()->getSketchArea()->getSketch());
    Sketch *x = app()->getStoryBoardHandle()->getStoryBoard()->getPanel(0)->getSketch();
    if (work == "tab") {
      LkTabBar *tabs = firstView()->getLayerTabBar();
      QTRY_VERIFY(tabs->isVisible() && tabs->count() == 2);
      QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center() + QPoint(6, 0));
      QCOMPARE(x->getCurrentLayerIndex(), 1);
    } else if (work.startsWith("stroke")) {
      stroke();
      QVERIFY(app()->getStoryBoardHandle()->isModified());
      // Of the two stroke rows, "stroke, save" alone ends in "save".
      if (work.endsWith("save")) QTest::keyClick(window(), Qt::Key_S, Qt::ControlModifier);
    } else {
      other(work);
    }

    m_fileAnswers = {path("Y/Columns.plv")};
    action("&Load...")->trigger();
    QCOMPARE(m_w->windowTitle().section(' ', 0, 0), QStringLiteral("Columns.plv"));
    // At most the save question, answered "No".
    const QStringList asked = m_messages;
    QVERIFY(asked.size() <= 1);
    if (!asked.isEmpty()) QVERIFY(asked[0].startsWith("You modified the current storyboard."));
    Larkmere::StoryBoard *y = app()->getStoryBoardHandle()->getStoryBoard();
    if (work == "layout step") QCOMPARE(m_w->getPrintPreview()->getUndoStack()->count(), 1);
    const QList<Layer *> named = CompanionFolder::namedLayers(y);
    const QSet<Layer *> own(named.cbegin(), named.cend());
    // A layer of the first document still held anywhere, for instance by the layout's history, is
    // not in the set and fails by name.
    for (Layer *layer : Layer::liveLayers())
      QVERIFY2(own.contains(layer), qPrintable("a layer named " + layer->getName() +
                                               " is alive outside the storyboard"));

    m_fileAnswers = {path("New/Columns.plv")};
    action("Save &As...")->trigger();
    QVERIFY(!app()->getStoryBoardHandle()->isModified());
    // Equality works both ways: a leftover file fails, and so does a named picture that was not
    // written.
    QCOMPARE(filesIn(path("New/Columns")), namedPictures(path("New/Columns.plv")));
    QCOMPARE(m_messages, asked);
  }
};

PLOTVANE_TEST_MAIN(TestStoryboardSwitch)
#include "test_storyboardswitch.moc"
