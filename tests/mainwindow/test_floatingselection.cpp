#include "testmain.h"

#include "canvasinput.h"
#include "documentcopy.h"
#include "editingwindowsfixture.h"
#include "export/moviefixture.h"
#include "pdftools.h"
#include "pilreader.h"
#include "pixelcompare.h"
#include "pixelselectionfixture.h"
#include "storedpicture.h"
#include "windowfixture.h"

#include "../app/settingsfixture.h"
#include "app/exportpopupframe.h"
#include "app/toolhandle.h"
#include "document/fileops.h"
#include "export/exportcmd.h"
#include "exportdialogs/exportimagepopup.h"
#include "filedialogs.h"
#include "layout/printpreview.h"
#include "pagelayout/printlayout.h"
#include "lktabbar.h"
#include "mainwindow/panelstripframe.h"
#include "mainwindow/panelview.h"
#include "model/layer.h"
#include "model/sketch.h"
#include "msgbox.h"
#include "pagelayout/pagelayoutservices.h"
#include "tools/selectiontool.h"
#include "tools/sketcharea.h"
#include "xsheet/exportxsheetpdfpopup.h"
#include "xsheet/xsheetviewer.h"
#include "xsheet/xsheetwindow.h"

#include <QDragEnterEvent>
#include <QFileSystemModel>
#include <QMimeData>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTimer>
#include <QUndoStack>
#include <QUrl>
#include <QXmlStreamReader>
#include <QtMath>

namespace {
const QString saveQuestion =
    QStringLiteral("You modified the current storyboard.\nDo you want to save changes?");
const QSize Canvas(160, 120);
// The dark square on the first panel's layer "Ink", as the fixture document stores it.
const QRect Square(24, 24, 24, 24);
// The picture dropped on the exposure sheet, and where.
const QString Dropped = QStringLiteral(PLOTVANE_TEST_DATA "/checker-96x64.png");
const QPoint DropAt(100, 100);

using fixture::StoredPicture;
using fixture::storedPicture;

using fixture::differingPixels;
using fixture::nearPixel;

bool dark(QRgb p) { return qAlpha(p) > 250 && qRed(p) < 60 && qGreen(p) < 60 && qBlue(p) < 60; }
} // namespace

// Pixels of the first panel's layer selected with the Selection tool, moved, scaled or turned
// and left floating with their handles shown, then a command that writes the storyboard, asks
// whether to save it before it goes, or exports its pictures; and a picture dropped on an
// exposure-sheet page, left floating, then a command of the main window. Everything goes through
// the windows as the user's input does. What the command writes, read back with an XML reader and
// PIL, holds the pixels where they were shown, and nowhere else.
class TestFloatingSelection : public QObject {
  Q_OBJECT
  TemporarySettings m_settings;
  std::unique_ptr<QTemporaryDir> m_dir;
  std::unique_ptr<MainWindow> m_w;
  QString m_file, m_other;
  // The document the next save writes.
  QString m_current;
  QStringList m_questions;
  int m_pdfs = 0, m_renders = 0;

  TApp *app() { return TApp::instance(); }
  QWindow *window() { return m_w->windowHandle(); }
  // The main window's Selection tool, or the exposure sheet's: each owns its window's pixels.
  SelectionTool *selectionTool(bool sheet = false) {
    return fixture::selectionToolOf(sheet ? 'S' : 'M');
  }
  PixmapSelection *selection(bool sheet = false) { return selectionTool(sheet)->getSelection(); }
  Layer *ink() {
    return app()->getStoryBoardHandle()->getStoryBoard()->getPanel(0)->getSketch()->getLayer(1);
  }
  SketchArea *canvas() {
    PanelView *view = fixture::firstStripView(m_w.get());
    return view ? view->getSketchArea() : nullptr;
  }

  void key(Qt::Key k, Qt::KeyboardModifiers modifiers = {}) {
    QTest::keyClick(window(), k, modifiers);
  }
  // The window point showing a point of the first panel's canvas.
  QPoint at(const QPointF &world) { return fixture::windowPoint(m_w.get(), canvas(), world); }
  void drag(const QList<QPointF> &points) { fixture::dragOnCanvas(m_w.get(), canvas(), points); }
  // Drops the picture file at a point of the page view, as a file manager's drag does.
  static bool dropOn(XSheetViewer *viewer, const QPoint &at) {
    return fixture::dropFile(viewer->viewport(), Dropped, at);
  }
  // The world point of a point of the floating pixels.
  QPointF shown(const QPointF &p, bool sheet = false) {
    return selection(sheet)->getTranformation().map(p);
  }
  // One window pixel's size in selection units: handles are six of them wide, the ring around
  // the pixels lies 12 to 30 of them outside.
  double handleUnit() {
    const QTransform m = selection()->getTranformation() * canvas()->getMatrix();
    return 1 / std::hypot(m.m11(), m.m12());
  }

  // What the user does with the Selection tool, ending with the pixels floating.
  void gesture(const QString &what) {
    key(Qt::Key_S);
    QCOMPARE(app()->getToolHandle()->getTool(), selectionTool());
    drag({{20, 20}, {51, 51}});
    QVERIFY(selection()->boundingRect().contains(Square.adjusted(-2, -2, 2, 2)));
    // Inside, clear of the handles: moves by (60, 40).
    QCOMPARE(selectionTool()->getClickedTool(TPointD(28, 44)), 0);
    drag({{28, 44}, {58, 64}, {88, 84}});
    QVERIFY(selection()->isFloating());
    const QRect b = selection()->boundingRect();
    if (what.endsWith("scale")) {
      // The bottom-right corner, out by half the square's size.
      const QPointF corner(b.right() - 2 * handleUnit(), b.bottom() - 2 * handleUnit());
      QCOMPARE(selectionTool()->getClickedTool(TPointD(shown(corner).x(), shown(corner).y())), 4);
      drag({shown(corner), shown(corner) + QPointF(7, 7), shown(corner) + QPointF(14, 14)});
      QVERIFY(selection()->getTranformation().m11() > 1.3);
    } else if (what.endsWith("rotate")) {
      // On the ring right of the pixels, 30 degrees around their centre.
      const QPointF c = selection()->getCenter();
      const double r = b.right() + 1 - c.x() + 21 * handleUnit();
      const QPointF from = shown(c + QPointF(r, 0));
      QCOMPARE(selectionTool()->getClickedTool(TPointD(from.x(), from.y())), 9);
      QList<QPointF> path;
      for (int deg = 0; deg <= 30; deg += 10)
        path << shown(c + r * QPointF(qCos(qDegreesToRadians(deg)), qSin(qDegreesToRadians(deg))));
      drag(path);
      QVERIFY(qAbs(selection()->getTranformation().m12()) > 0.3);
    }
    QVERIFY(selection()->isFloating());
  }

  // Runs the command as the user gives it; the save question is answered Yes and Load's file
  // chooser with the other document. Where the export writes its pictures.
  QString run(const QString &what) {
    if (what == "Save") key(Qt::Key_S, Qt::ControlModifier);
    if (what == "Quit") key(Qt::Key_Q, Qt::ControlModifier);
    if (what == "Load") key(Qt::Key_L, Qt::ControlModifier);
    if (what == "close") window()->close(); // as the window manager closes it
    if (what != "Export Sketches") return QString();
    const QString folder = m_dir->filePath("out");
    QDir().mkpath(folder);
    QTimer answer;
    connect(&answer, &QTimer::timeout, this, [&] {
      auto *dialog = qobject_cast<ExportImagePopup *>(QApplication::activeModalWidget());
      if (!dialog) return;
      answer.stop();
      dialog->onIndexClicked(dialog->folderModel()->index(folder));
      dialog->nameField()->setText("Image");
      dialog->exportButton()->click();
    });
    answer.start(10);
    m_w->getAction("&Sketches...")->trigger();
    return folder + "/Image_001_001.png";
  }

  // What the command tells when it is done: the export says where its pictures went.
  QStringList told(const QString &command) const {
    if (command != "Export Sketches") return QStringList();
    return {"It was written to " + m_dir->filePath("out") + "."};
  }

  // The layer "Ink" as written, or the first panel's exported picture, compared pixel by pixel
  // with the square shown under the transformation: dark where the square shows, what the layer
  // held before elsewhere, and nothing where the square was lifted from.
  void compare(const QImage &got, const QImage &before, const QTransform &shownAt, bool overWhite) {
    QCOMPARE(got.size(), Canvas);
    const QTransform back = shownAt.inverted();
    const QRectF inside = QRectF(Square).adjusted(1.5, 1.5, -1.5, -1.5);
    const QRectF outside = QRectF(Square).adjusted(-1.5, -1.5, 1.5, 1.5);
    const auto background = [&](QRgb p) {
      if (!overWhite) return p;
      const int a = qAlpha(p);
      const auto over = [a](int c) { return (c * a + 255 * (255 - a) + 127) / 255; };
      return qRgba(over(qRed(p)), over(qGreen(p)), over(qBlue(p)), 255);
    };
    int squares = 0;
    for (int y = 0; y < Canvas.height(); ++y)
      for (int x = 0; x < Canvas.width(); ++x) {
        const QPointF q = back.map(QPointF(x + 0.5, y + 0.5));
        const QRgb p = got.pixel(x, y);
        const QString where = QStringLiteral("at %1,%2").arg(x).arg(y);
        if (inside.contains(q)) {
          QVERIFY2(dark(p), qPrintable(where));
          ++squares;
        } else if (!outside.contains(q)) {
          // The place the square left holds nothing any more.
          const QRgb want = Square.contains(x, y) ? qRgba(0, 0, 0, 0) : before.pixel(x, y);
          QVERIFY2(nearPixel(p, background(want)), qPrintable(where));
        }
      }
    QVERIFY(squares > 300);
  }

  // What the command leaves: a command that replaces or closes the storyboard has put the pixels
  // down; a save or an export leaves them floating where they were, the history as it was and,
  // after a save, nothing unsaved.
  void checkLeftBehind(const QString &command, const QTransform &shownAt, int steps) {
    if (command != "Save" && command != "Export Sketches") {
      QVERIFY(!selection()->isFloating());
      return;
    }
    QVERIFY(selection()->isFloating());
    QCOMPARE(selection()->getTranformation(), shownAt);
    QCOMPARE(m_w->getUndoStack()->count(), steps);
    QCOMPARE(m_w->getUndoStack()->index(), steps);
    QCOMPARE(m_questions, told(command));
    if (command == "Save") QVERIFY(!app()->getStoryBoardHandle()->isModified());
  }

private Q_SLOTS:
  void initTestCase() { QVERIFY2(fixture::pilAvailable(), "python3-pil is needed"); }
  void init() {
    m_settings.clear();
    m_questions.clear();
    // The exported pictures show the layers alone.
    app()->setIncludeSymbols(false);
    m_dir = std::make_unique<QTemporaryDir>();
    m_file = fixture::copyDocument(QStringLiteral(PLOTVANE_TEST_DATA "/square/Square.plv"),
                                   m_dir->path());
    m_other = fixture::copyDocument(QStringLiteral(PLOTVANE_TEST_DATA "/documents/Other.plv"),
                                    m_dir->path());
    QVERIFY(!m_file.isEmpty() && !m_other.isEmpty());
    m_current = m_file;
    // Written PDFs are read back here, not shown.
    PrintSeams::setDocumentOpener([](const QString &) { return true; });
    ExportCmd::setDocumentOpener([](const QString &) { return true; });
    setMsgBoxHandler([this](LkMsgType, const QString &text, const std::vector<QString> &, int) {
      m_questions << text;
      return 1;
    });
    FileDialogs::setHandler([this](FileDialogs::Kind, const QString &, const QString &,
                                   const QString &) { return m_other; });
    m_w = std::make_unique<MainWindow>();
    m_w->resize(1000, 700);
    m_w->show();
    QVERIFY(QTest::qWaitForWindowActive(m_w.get()));
    QVERIFY(m_w->loadFile(m_file));
    PLOTVANE_BACKGROUND_VERIFY(canvas() && canvas()->getSketch() && canvas()->isVisible());
    // The user works on the square's layer.
    app()->getStoryBoardHandle()->getStoryBoard()->getPanel(0)->getSketch()->setCurrentLayerIndex(
        1);
    QCOMPARE(PixelSelectionFixture::pixels(ink()).pixel(30, 30), qRgb(32, 32, 32));
  }
  void cleanup() {
    fixture::closeWindow(m_w);
    setMsgBoxHandler({});
    FileDialogs::setHandler({});
    PrintSeams::setDocumentOpener({});
    ExportCmd::setDocumentOpener({});
    app()->getStoryBoardHandle()->setModified(false);
    m_dir.reset();
  }

  void commandTakesTheFloatingPixels_data() {
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<QString>("command");
    for (const char *gesture : {"move", "stroke, move", "move, scale", "move, rotate"})
      for (const char *command : {"Save", "Quit", "Load", "Export Sketches"})
        QTest::addRow("%s, %s", gesture, command) << QString(gesture) << QString(command);
    QTest::newRow("move, close") << "move"
                                 << "close";
  }
  void commandTakesTheFloatingPixels() {
    QFETCH(QString, gesture);
    QFETCH(QString, command);
    const bool stroke = gesture.startsWith("stroke, ");
    if (stroke) {
      key(Qt::Key_P);
      drag({{10, 105}, {35, 105}, {60, 106}});
      gesture = gesture.mid(QStringLiteral("stroke, ").size());
    }
    const QImage before = PixelSelectionFixture::pixels(ink());
    if (stroke) QVERIFY(qAlpha(before.pixel(35, 105)) > 0);
    this->gesture(gesture);
    if (QTest::currentTestFailed()) return;
    const QTransform shownAt = selection()->getTranformation();
    const int steps = m_w->getUndoStack()->count();

    const QString exported = run(command);
    checkLeftBehind(command, shownAt, steps);
    if (QTest::currentTestFailed()) return;
    if (command == "Export Sketches") {
      compare(fixture::readByPil(exported), before, shownAt, true);
      return;
    }
    if (command != "Save") QCOMPARE(m_questions, QStringList(saveQuestion));
    // Saved as shown: putting them down where they float is no change to ask about.
    if (command == "Save") run("Quit");
    QCOMPARE(m_questions, command == "Save" ? QStringList() : QStringList(saveQuestion));
    const StoredPicture stored = storedPicture(m_file, false);
    QVERIFY(!stored.file.isEmpty());
    compare(fixture::readByPil(stored.file, stored.box.topLeft(), Canvas), before, shownAt, false);
  }

  void gestureUnderWay_data() {
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QString>("command");
    for (const char *tool : {"Pencil", "Selection"})
      for (const char *command : {"Save", "Quit", "Load"})
        QTest::addRow("%s, %s", tool, command) << QString(tool) << QString(command);
  }
  // The command's key comes with the button still down, half-way through a pencil stroke or a
  // move of selected pixels: the gesture ends there, as its release would, and what it drew or
  // moved so far is written.
  void gestureUnderWay() {
    QFETCH(QString, tool);
    QFETCH(QString, command);
    QList<QPointF> path{{10, 105}, {35, 105}, {60, 106}};
    if (tool == "Selection") {
      key(Qt::Key_S);
      drag({{20, 20}, {51, 51}});
      path = {{28, 44}, {58, 64}, {88, 84}};
    } else {
      key(Qt::Key_P);
    }
    const QImage before = PixelSelectionFixture::pixels(ink());
    QTest::mouseMove(window(), at(path[0]));
    QTest::mousePress(window(), Qt::LeftButton, {}, at(path[0]));
    QTest::mouseMove(window(), at(path[1]));
    const QTransform shownAt = tool == "Selection" ? selection()->getTranformation() : QTransform();
    run(command);
    if (m_w->isVisible()) {
      QTest::mouseMove(window(), at(path[2]));
      QTest::mouseRelease(window(), Qt::LeftButton, {}, at(path[2]));
    }
    QCOMPARE(m_questions, command == "Save" ? QStringList() : QStringList(saveQuestion));
    const StoredPicture stored = storedPicture(m_file, false);
    QVERIFY(!stored.file.isEmpty());
    const QImage saved = fixture::readByPil(stored.file, stored.box.topLeft(), Canvas);
    if (tool == "Selection") {
      QVERIFY(shownAt.dx() > 20);
      compare(saved, before, shownAt, false);
    } else {
      // The stroke as far as it went when the key came, and no further.
      QVERIFY(qAlpha(saved.pixel(20, 105)) > 0);
      QCOMPARE(qAlpha(saved.pixel(55, 106)), 0);
    }
  }

  void printedFromThePageLayout_data() {
    QTest::addColumn<QString>("command");
    QTest::newRow("print") << "&Print...";
    QTest::newRow("print to PDF") << "&Print to PDF...";
  }
  // The page layout open beside, pixels moved in the main window and left floating, then the
  // page layout's print: while it asks its questions and draws its pages, the pixels also lie on
  // their layer where they float; afterwards the layer and the history are as they were.
  void printedFromThePageLayout() {
    QFETCH(QString, command);
    m_w->getAction("Page &Layout")->trigger();
    PrintPreview *layout = m_w->getPrintPreview();
    QVERIFY(QTest::qWaitForWindowActive(layout));
    QVERIFY(activate(m_w.get()));
    gesture("move");
    if (QTest::currentTestFailed()) return;
    const QTransform shownAt = selection()->getTranformation();
    const QImage layer = PixelSelectionFixture::pixels(ink());
    const int steps = m_w->getUndoStack()->count();
    // What the pages would be drawn from, seen when the print asks its first question.
    QImage asked;
    bool floating = true;
    const auto look = [&] {
      floating = selection()->isFloating();
      asked = PixelSelectionFixture::pixels(ink());
    };
    PrintSeams::setPrintDialog([&](QPrinter &, int, QWidget *) { return look(), false; });
    PrintSeams::setPdfFileDialog([&](QWidget *, const QString &, const QString &, const QString &) {
      return look(), QString();
    });
    QAction *print = nullptr;
    for (QAction *a : layout->findChildren<QAction *>())
      if (a->text() == command) print = a;
    QVERIFY(print);
    print->trigger();
    PrintSeams::setPrintDialog({});
    PrintSeams::setPdfFileDialog({});
    QVERIFY(!asked.isNull());
    QVERIFY(floating);
    QVERIFY(dark(asked.pixel(shownAt.map(QPoint(36, 36)))));
    QCOMPARE(qAlpha(asked.pixel(30, 30)), 0);
    QVERIFY(selection()->isFloating());
    QCOMPARE(selection()->getTranformation(), shownAt);
    QCOMPARE(PixelSelectionFixture::pixels(ink()), layer);
    QCOMPARE(m_w->getUndoStack()->count(), steps);
    QCOMPARE(m_w->getUndoStack()->index(), steps);
  }

  // The exposure sheet open beside, with the Selection tool current in both windows, a picture
  // dropped on its page and left floating; back in the main window, the command. Turning to the
  // main window leaves the picture floating on the page, drawn there with its handles, and both
  // histories as they were. Save writes it where it floats and leaves it floating, the sheet's
  // Undo still taking the drop back; Quit and Load put it down on its page first. Either way the
  // document stores the page's drawing with the picture where it floated.
  void droppedOnASheetPage_data() {
    QTest::addColumn<QString>("command");
    for (const char *command : {"Save", "Quit", "Load"})
      QTest::newRow(command) << QString(command);
  }
  void droppedOnASheetPage() {
    QFETCH(QString, command);
    key(Qt::Key_S);
    XSheetWindow *sheets = openSheetWithDrop();
    QVERIFY(sheets);
    const QTransform shownAt = selection(true)->getTranformation();
    const QImage screen = this->screen(true);
    const QList<int> history = histories();
    QVERIFY(activate(m_w.get()));
    QVERIFY(selection(true)->isFloating());
    QCOMPARE(selection(true)->getTranformation(), shownAt);
    QCOMPARE(this->screen(true), screen);
    QCOMPARE(histories(), history);

    run(command);
    if (command == "Save") {
      QVERIFY(!app()->getStoryBoardHandle()->isModified());
      QVERIFY(selection(true)->isFloating());
      QCOMPARE(histories(), history);
    } else {
      QVERIFY(!selection(true)->isFloating());
      QCOMPARE(m_questions, QStringList(saveQuestion));
    }
    checkWritten("Save", m_file, QImage(), shownAt, true);
    if (command != "Save") return;
    // The sheet's Undo takes back the drop, and nothing of the main window's.
    QVERIFY(activate(sheets));
    undoKey(true, Qt::Key_Z);
    QVERIFY(selection(true)->isEmpty());
    QCOMPARE(histories(), QList<int>({history[0], history[1], history[2] - 1, history[3]}));
  }

  // Pixels left floating, put down by a tool's key ("Confirm Transform"), then Ctrl+Z: they
  // float again. Or, with that tool still current, everything undone and Ctrl+Y until the step
  // that lifted or dropped them is redone. Whichever tool was picked, the window's own Selection
  // tool and its selection are current again, the canvas shows the pixels where they float, and
  // Save writes them there, leaving them floating. In the main window (the square moved) and in
  // the exposure-sheet window (a picture dropped on its page, saved from the main window, which
  // leaves it floating there and both histories as they were), with every tool of the window.
  void undoBringsThemBackOnScreen_data() {
    QTest::addColumn<bool>("sheet");
    QTest::addColumn<int>("toolKey");
    QTest::addColumn<bool>("redo");
    const QList<Qt::Key> mainKeys{Qt::Key_P, Qt::Key_B, Qt::Key_A, Qt::Key_E, Qt::Key_K, Qt::Key_W,
                                  Qt::Key_C, Qt::Key_T, Qt::Key_H, Qt::Key_R, Qt::Key_Z, Qt::Key_D};
    const QList<Qt::Key> sheetKeys{Qt::Key_B, Qt::Key_P, Qt::Key_E, Qt::Key_L,
                                   Qt::Key_T, Qt::Key_H, Qt::Key_Z};
    for (const bool sheet : {false, true})
      for (const Qt::Key k : sheet ? sheetKeys : mainKeys)
        for (const bool redo : {false, true})
          QTest::addRow("%s, %c, %s", sheet ? "exposure sheet" : "main window", char(k),
                        redo ? "redo" : "undo")
              << sheet << int(k) << redo;
  }
  void undoBringsThemBackOnScreen() {
    QFETCH(bool, sheet);
    QFETCH(int, toolKey);
    QFETCH(bool, redo);
    const QImage before = PixelSelectionFixture::pixels(ink());
    XSheetWindow *sheets = sheet ? openSheetWithDrop() : nullptr;
    if (QTest::currentTestFailed()) return;
    // Where the pixels floated first: the square is lifted where it lies, then moved.
    const QTransform firstFloat = sheet ? selection(true)->getTranformation() : QTransform();
    if (!sheet) gesture("move");
    if (QTest::currentTestFailed()) return;
    QWindow *worked = sheet ? sheets->windowHandle() : window();
    QUndoStack *steps = sheet ? sheets->getUndoStack() : m_w->getUndoStack();
    QTransform shownAt = selection(sheet)->getTranformation();

    QTest::keyClick(worked, Qt::Key(toolKey));
    QVERIFY(!selection(sheet)->isFloating());
    QCOMPARE(steps->text(steps->index() - 1), QStringLiteral("Confirm Transform"));
    QTest::keyClick(worked, Qt::Key_Z, Qt::ControlModifier);
    if (redo) {
      while (steps->canUndo())
        QTest::keyClick(worked, Qt::Key_Z, Qt::ControlModifier);
      QVERIFY(!selection(sheet)->isFloating());
      QTest::keyClick(worked, Qt::Key(toolKey));
      QVERIFY(app()->getToolHandle()->getTool() != selectionTool(sheet));
      while (steps->canRedo() && !selection(sheet)->isFloating())
        QTest::keyClick(worked, Qt::Key_Y, Qt::ControlModifier);
      shownAt = firstFloat;
    }
    QVERIFY(selection(sheet)->isFloating());
    QCOMPARE(selection(sheet)->getTranformation(), shownAt);
    QCOMPARE(app()->getToolHandle()->getTool(), selectionTool(sheet));
    QCOMPARE(Selection::getCurrentOf(fixture::editingWindowKind(sheet ? 'S' : 'M')),
             static_cast<Selection *>(selection(sheet)));

    if (sheet) {
      XSheetViewer *viewer = sheets->getViewer();
      viewer->viewport()->repaint();
      const QImage screen = viewer->viewport()->grab().toImage();
      const QImage picture = QImage(Dropped).convertToFormat(QImage::Format_ARGB32);
      // Squares of either colour where the picture floats, clear of the handles.
      for (const QPoint &p : {QPoint(28, 20), QPoint(36, 20), QPoint(68, 44)}) {
        const QPoint shownPoint = viewer->imageToWin(shownAt.map(p));
        QVERIFY2(nearPixel(screen.pixel(shownPoint), picture.pixel(p)),
                 qPrintable(QStringLiteral("picture point %1,%2").arg(p.x()).arg(p.y())));
      }
      const QList<int> history = histories();
      QVERIFY(activate(m_w.get()));
      run("Save");
      QCOMPARE(m_questions, QStringList());
      QVERIFY(selection(true)->isFloating());
      QCOMPARE(histories(), history);
      checkWritten("Save", m_file, QImage(), shownAt, true);
      return;
    }
    canvas()->repaint();
    const QImage screen = canvas()->grab().toImage();
    const auto onScreen = [&](const QPointF &world) {
      return screen.pixel(canvas()->getMatrix().map(world).toPoint());
    };
    QVERIFY2(dark(onScreen(shownAt.map(QPointF(36, 36)))), "the square is not where it floats");
    if (!shownAt.isIdentity())
      QVERIFY2(!dark(onScreen(QPointF(30, 30))), "the square is where it was lifted from");
    run("Save");
    QVERIFY(selection()->isFloating());
    const StoredPicture stored = storedPicture(m_file, false);
    compare(fixture::readByPil(stored.file, stored.box.topLeft(), Canvas), before, shownAt, false);
  }

  // The key of an Undo or a Paste that brings pixels back floating under the Pencil comes up
  // late, as on a busy machine (the tools' clock runs 600 ms between any two readings): the
  // window's Selection tool that it made current stays, and the pixels go on floating. Only a
  // tool key held that long switches back when it comes up.
  void lateKeyKeepsThemFloating_data() {
    QTest::addColumn<bool>("sheet");
    QTest::addColumn<QString>("command");
    for (const bool sheet : {false, true})
      for (const char *command : {"Undo", "Paste"})
        QTest::addRow("%s, %s", sheet ? "exposure sheet" : "main window", command)
            << sheet << QString(command);
  }
  void lateKeyKeepsThemFloating() {
    QFETCH(bool, sheet);
    QFETCH(QString, command);
    XSheetWindow *sheets = sheet ? openSheetWithDrop() : nullptr;
    if (!sheet) gesture("move");
    if (QTest::currentTestFailed()) return;
    QVERIFY(selection(sheet)->isFloating());
    QWindow *worked = sheet ? sheets->windowHandle() : window();
    if (command == "Paste") QTest::keyClick(worked, Qt::Key_X, Qt::ControlModifier);
    // The Pencil: the pixels go down, or are gone with the cut.
    QTest::keyClick(worked, Qt::Key_P);
    QVERIFY(!selection(sheet)->isFloating());
    ToolHandle *tools = app()->getToolHandle();
    qint64 now = 0;
    tools->setClock([&now] { return now += 600; });
    const auto normalClock = qScopeGuard([tools] { tools->setClock({}); });
    QTest::keyClick(worked, command == "Undo" ? Qt::Key_Z : Qt::Key_V, Qt::ControlModifier);
    QVERIFY(selection(sheet)->isFloating());
    QCOMPARE(tools->getTool(), selectionTool(sheet));
  }

  // Pixels left floating, then a click that makes another selection current: the layers' (a
  // layer tab) or the panels' (another panel's handle). The pixels go down as a step of their
  // own, which Undo takes back with the Selection tool and its selection current again; Save
  // then writes them where they float.
  void otherSelectionPutsThemDown_data() {
    QTest::addColumn<QString>("click");
    QTest::newRow("layer tab") << "layer tab";
    QTest::newRow("panel") << "panel";
  }
  void otherSelectionPutsThemDown() {
    QFETCH(QString, click);
    const QImage before = PixelSelectionFixture::pixels(ink());
    gesture("move");
    if (QTest::currentTestFailed()) return;
    const QTransform shownAt = selection()->getTranformation();
    auto *strip = qobject_cast<PanelStripFrame *>(m_w->getStackedWidget()->currentWidget());
    QVERIFY(strip && strip->getView(1));
    QWidget *target = strip->getView(0)->getLayerTabBar();
    QPoint at = strip->getView(0)->getLayerTabBar()->tabRect(0).center() + QPoint(6, 0);
    if (click == "panel") {
      target = strip->getView(1);
      at = strip->getView(1)->getHandleRect().center();
    }
    QTest::mouseMove(window(), target->mapTo(m_w.get(), at));
    QTest::mouseClick(window(), Qt::LeftButton, {}, target->mapTo(m_w.get(), at));
    QVERIFY(app()->getSelectionHandle()->getSelection() != selection());
    QVERIFY(!selection()->isFloating());
    QUndoStack *steps = m_w->getUndoStack();
    QCOMPARE(steps->text(steps->index() - 1), QStringLiteral("Confirm Transform"));

    key(Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(selection()->isFloating());
    QCOMPARE(selection()->getTranformation(), shownAt);
    QCOMPARE(app()->getToolHandle()->getTool(), selectionTool());
    QCOMPARE(app()->getSelectionHandle()->getSelection(), static_cast<Selection *>(selection()));
    run("Save");
    const StoredPicture stored = storedPicture(m_file, false);
    compare(fixture::readByPil(stored.file, stored.box.topLeft(), Canvas), before, shownAt, false);
  }

  // Both windows open with the Selection tool, a second scene added so that the sheet can switch
  // pages, and pixels left floating in one window (the square moved on the panel, or the picture
  // dropped on the page). The user then turns to the other window, which leaves them floating in
  // theirs, drawn there as before with their handles, and works there: a press on its canvas or
  // page, a page switch of the sheet, or another tool picked after the tools changed hands. The
  // pixels float on where they were and both histories stay as they were; Save from the main
  // window writes them where they float and leaves them floating. Their window's Undo then takes
  // back its own steps only, and its Redo brings them back floating where they were.
  void otherWindowLeavesThemFloating_data() {
    QTest::addColumn<bool>("sheet");
    QTest::addColumn<QString>("action");
    for (const bool sheet : {false, true})
      for (const char *action : {"press", "page switch", "tool picked"})
        QTest::addRow("floating %s, %s", sheet ? "on the page" : "on the panel", action)
            << sheet << QString(action);
  }
  void otherWindowLeavesThemFloating() {
    QFETCH(bool, sheet);
    QFETCH(QString, action);
    key(Qt::Key_I, Qt::ControlModifier); // Add Scene
    key(Qt::Key_S);
    XSheetWindow *sheets = openSheet();
    QVERIFY(sheets);
    XSheetViewer *viewer = sheets->getViewer();
    QTest::keyClick(sheets->windowHandle(), Qt::Key_S);
    QCOMPARE(app()->getToolHandle()->getTool(), selectionTool(true));
    Layer *pageLayer = viewer->getSketch()->getCurrentLayer();
    // A page's drawing is kept whole; a panel's layer is cropped between edits.
    const auto pixels = [&] {
      return sheet ? pageLayer->getImageCopy() : PixelSelectionFixture::pixels(ink());
    };
    QWidget *floatingIn = sheet ? static_cast<QWidget *>(sheets) : m_w.get();
    QWidget *other = sheet ? static_cast<QWidget *>(m_w.get()) : sheets;
    QUndoStack *floatSteps = sheet ? sheets->getUndoStack() : m_w->getUndoStack();
    if (!sheet) QVERIFY(activate(m_w.get()));
    const QImage before = pixels();
    const int base = floatSteps->index();
    if (sheet) {
      QVERIFY(dropOn(viewer, viewer->imageToWin(DropAt)));
    } else {
      gesture("move");
      if (QTest::currentTestFailed()) return;
    }
    QVERIFY(selection(sheet)->isFloating());
    const QTransform shownAt = selection(sheet)->getTranformation();
    const QImage lifted = pixels();
    const QImage screen = this->screen(sheet);
    const QList<int> history = histories();

    QVERIFY(activate(other));
    QCOMPARE(app()->getToolHandle()->getTool(), selectionTool(!sheet));
    QVERIFY(selection(sheet)->isFloating());
    QCOMPARE(this->screen(sheet), screen);
    QCOMPARE(histories(), history);
    if (action == "press") {
      const QPoint at = sheet ? this->at({100, 100}) : viewer->imageToWin({40, 200});
      QWindow *w = other->windowHandle();
      const QPoint p = sheet ? at : viewer->viewport()->mapTo(sheets, at);
      QTest::mouseMove(w, p);
      QTest::mouseClick(w, Qt::LeftButton, {}, p);
    } else if (action == "page switch") {
      sheets->getAction("Next Scene")->trigger();
    } else {
      QTest::keyClick(other->windowHandle(), Qt::Key_P);
    }
    QVERIFY(selection(sheet)->isFloating());
    QCOMPARE(selection(sheet)->getTranformation(), shownAt);
    QCOMPARE(histories(), history);
    QCOMPARE(pixels(), lifted);

    QVERIFY(activate(m_w.get()));
    run("Save");
    QCOMPARE(m_questions, QStringList());
    QVERIFY(selection(sheet)->isFloating());
    QCOMPARE(histories(), history);
    checkWritten("Save", m_file, before, shownAt, sheet);

    // Their window's steps, and only those, are taken back and redone.
    QVERIFY(activate(floatingIn));
    while (floatSteps->index() > base)
      undoKey(sheet, Qt::Key_Z);
    QVERIFY(selection(sheet)->isEmpty());
    QCOMPARE(pixels(), before);
    while (floatSteps->canRedo())
      undoKey(sheet, Qt::Key_Y);
    QVERIFY(selection(sheet)->isFloating());
    QCOMPARE(selection(sheet)->getTranformation(), shownAt);
    QCOMPARE(histories(), history);
  }

  // A command that writes what the windows show, given from the window it belongs to: the main
  // window's Save, Save As and Export > Sketches, the page layout's Print to PDF (a sketch frame
  // on its page) and the exposure sheet's Print to PDF. Pixels left floating: the square moved;
  // moved, then Ctrl+Z (it floats where it was lifted, its move on the Redo list); moved and
  // scaled; moved and turned; a picture dropped on an exposure-sheet page (each window's pixels
  // float in their own window whichever window gives the command). The command writes them where
  // they float and leaves them floating there: the screen, the layer and both histories as they
  // were. The Redo list still holds the move, a move after it is written by
  // the next save, and with everything undone the next save writes the drawing as it first was.
  void writtenWhereTheyFloat_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("floating");
    for (const char *command : {"Save", "Save As", "Export Sketches", "Layout PDF", "Sheet PDF"})
      for (const char *floating : {"moved", "moved, undone", "scaled", "rotated", "on a page"})
        QTest::addRow("%s, %s", command, floating) << QString(command) << QString(floating);
  }
  void writtenWhereTheyFloat() {
    QFETCH(QString, command);
    QFETCH(QString, floating);
    const bool sheet = floating == "on a page";
    openWindowsFor(command, sheet);
    if (QTest::currentTestFailed()) return;
    const QImage before = drawing(sheet);
    // The pages as printed before anything floats.
    const QString plain = command.endsWith("PDF") ? write(command, sheet) : QString();
    const QTransform moved = makeFloating(floating);
    if (QTest::currentTestFailed()) return;
    const QTransform shownAt = selection(sheet)->getTranformation();
    const QList<int> history = histories();
    const QImage layer = drawing(sheet);
    const QImage screen = this->screen(sheet);

    const QString written = write(command, sheet);
    QVERIFY(selection(sheet)->isFloating());
    QCOMPARE(selection(sheet)->getTranformation(), shownAt);
    QCOMPARE(histories(), history);
    QCOMPARE(drawing(sheet), layer);
    QCOMPARE(this->screen(sheet), screen);
    QCOMPARE(m_questions, told(command));
    if (command.startsWith("Save")) QVERIFY(!app()->getStoryBoardHandle()->isModified());
    if (!command.endsWith("PDF")) checkWritten(command, written, before, shownAt, sheet);
    if (QTest::currentTestFailed()) return;

    if (floating == "moved, undone") {
      undoKey(sheet, Qt::Key_Y);
      QCOMPARE(selection(sheet)->getTranformation(), moved);
      undoKey(sheet, Qt::Key_Z);
    }
    savedWhenMovedOn(sheet, before);
    if (QTest::currentTestFailed()) return;
    QCOMPARE(selection(sheet)->getTranformation(), shownAt);
    if (command.endsWith("PDF")) checkPages(command, sheet, written, plain);
    if (QTest::currentTestFailed()) return;
    savedWhenAllUndone(sheet, before);
  }

  // A save that fails (a picture cannot be written) with pixels left floating: the failure is
  // told, and the pixels, the layer, its state and the history stay as they were, the storyboard
  // unsaved. The next save writes them where they float.
  void failedSaveLeavesThemFloating() {
    const QImage before = PixelSelectionFixture::pixels(ink());
    gesture("move");
    if (QTest::currentTestFailed()) return;
    const QTransform shownAt = selection()->getTranformation();
    const Layer::PictureState state = ink()->getPictureState();
    const QRect box = ink()->getBBox();
    const QPointF pivot = ink()->getPlacement(Layer::StartMatrix).center;
    const QImage layer = ink()->getImageCopy();
    const QList<int> history = histories();
    QFile document(m_file);
    QVERIFY(document.open(QIODevice::ReadOnly));
    const QByteArray bytes = document.readAll();
    document.close();
    const FileOps::StepHook previous =
        FileOps::setStepHook([](FileOps::Step step, const QString &path, QString *error) {
          if (step != FileOps::Step::Write || !path.contains(".png")) return true;
          *error = QStringLiteral("disk full");
          return false;
        });
    key(Qt::Key_S, Qt::ControlModifier);
    FileOps::setStepHook(previous);
    QCOMPARE(m_questions.size(), 1);
    QVERIFY2(m_questions.first().contains("disk full"), qPrintable(m_questions.first()));
    QVERIFY(selection()->isFloating());
    QCOMPARE(selection()->getTranformation(), shownAt);
    QCOMPARE(histories(), history);
    QVERIFY(app()->getStoryBoardHandle()->isModified());
    QCOMPARE(ink()->getImageCopy(), layer);
    QCOMPARE(ink()->getBBox(), box);
    QCOMPARE(ink()->getPlacement(Layer::StartMatrix).center, pivot);
    QCOMPARE(ink()->getStatus(), state.status);
    QCOMPARE(ink()->getPath().getQString(), state.path.getQString());
    QCOMPARE(ink()->getSavedImagePath(), state.savedImagePath);
    QVERIFY(document.open(QIODevice::ReadOnly));
    QCOMPARE(document.readAll(), bytes);
    document.close();

    m_questions.clear();
    key(Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(m_questions, QStringList());
    const StoredPicture stored = storedPicture(m_file, false);
    compare(fixture::readByPil(stored.file, stored.box.topLeft(), Canvas), before, shownAt, false);
  }

private:
  // The window brought to the front and activated, as the desktop does when the user turns to
  // it, and taken as the window worked in: its history current, its tools handed over.
  bool activate(QWidget *window) {
    window->raise();
    window->activateWindow();
    QUndoStack *steps =
        window == m_w.get() ? m_w->getUndoStack() : m_w->getXSheetWindow()->getUndoStack();
    return QTest::qWaitForWindowActive(window) && QTest::qWaitFor([&] {
             return app()->undoStack() == steps &&
                    QGuiApplication::focusWindow() == window->windowHandle();
           });
  }

  // The drawing the pixels float over, whole: the first panel's layer "Ink", or the shown
  // exposure-sheet page's drawing.
  QImage drawing(bool sheet) {
    if (!sheet) return PixelSelectionFixture::pixels(ink());
    Sketch *page = m_w->getXSheetWindow()->getViewer()->getSketch();
    return page->getCurrentLayer()->getImageCopy().convertToFormat(
        QImage::Format_ARGB32_Premultiplied);
  }
  // What the canvas or the page view shows, drawn anew.
  QImage screen(bool sheet) {
    return fixture::paintedAnew(sheet ? m_w->getXSheetWindow()->getViewer()->viewport()
                                      : static_cast<QWidget *>(canvas()));
  }
  QList<int> histories() { return fixture::histories(m_w.get()); }
  // Ctrl+Z or Ctrl+Y in the window the pixels float in.
  void undoKey(bool sheet, Qt::Key k) {
    QWindow *w = sheet ? m_w->getXSheetWindow()->windowHandle() : window();
    QTest::keyClick(w, k, Qt::ControlModifier);
  }

  // The windows the row works in, the Selection tool current in each: turning from one to the
  // other puts nothing down.
  void openWindowsFor(const QString &command, bool sheet) {
    key(Qt::Key_S);
    if (command == "Layout PDF") openLayout();
    if (command == "Sheet PDF" || sheet) {
      QVERIFY(openSheet());
      QTest::keyClick(m_w->getXSheetWindow()->windowHandle(), Qt::Key_S);
    }
    if (!sheet) QVERIFY(activate(m_w.get()));
  }

  // The floating pixels moved on, then Save: the file follows. Ctrl+Z then takes the move back.
  void savedWhenMovedOn(bool sheet, const QImage &before) {
    const QTransform shownAt = selection(sheet)->getTranformation();
    const QTransform movedOn = moveAgain(sheet);
    if (QTest::currentTestFailed()) return;
    QVERIFY(movedOn != shownAt);
    checkWritten("Save", write("Save", sheet), before, movedOn, sheet);
    undoKey(sheet, Qt::Key_Z);
  }

  // The pages printed while the pixels floated are those printed once they are put down. Only
  // the page layout shows the panel, and only the sheet its page: there, the drawing moved.
  void checkPages(const QString &command, bool sheet, const QString &written,
                  const QString &plain) {
    const QTransform shownAt = selection(sheet)->getTranformation();
    selectionTool(sheet)->confirmSelection();
    const QImage page = pdfPage(written);
    QVERIFY(!page.isNull());
    QCOMPARE(differingPixels(page, pdfPage(write(command, sheet))), 0);
    const bool shows = (command == "Layout PDF") != sheet;
    const bool unchanged = !shows || shownAt.isIdentity();
    QVERIFY2((differingPixels(page, pdfPage(plain)) == 0) == unchanged,
             "the pages do not show the drawing where it floated");
  }

  // Everything undone, then Save: the file holds the drawing as it was before anything floated.
  void savedWhenAllUndone(bool sheet, const QImage &before) {
    QUndoStack *steps = sheet ? m_w->getXSheetWindow()->getUndoStack() : m_w->getUndoStack();
    while (steps->canUndo())
      undoKey(sheet, Qt::Key_Z);
    QVERIFY(!selection(sheet)->isFloating());
    const StoredPicture stored = storedPicture(write("Save", sheet), sheet);
    const QImage saved =
        fixture::readByPil(stored.file, stored.box.topLeft(), sheet ? QSize() : Canvas);
    QCOMPARE(differingPixels(saved, before.convertToFormat(QImage::Format_RGBA8888)), 0);
  }

  // Leaves pixels floating as the row says; the transformation of the move Ctrl+Z took back.
  QTransform makeFloating(const QString &floating) {
    if (floating == "on a page") {
      QTest::keyClick(m_w->getXSheetWindow()->windowHandle(), Qt::Key_S);
      XSheetViewer *viewer = m_w->getXSheetWindow()->getViewer();
      if (!dropOn(viewer, viewer->imageToWin(DropAt))) QTest::qFail("no drop", __FILE__, __LINE__);
      return QTransform();
    }
    gesture(floating == "scaled" ? "move, scale" : floating == "rotated" ? "move, rotate" : "move");
    const QTransform moved = selection()->getTranformation();
    if (floating == "moved, undone") {
      key(Qt::Key_Z, Qt::ControlModifier);
      [&] {
        QVERIFY(selection()->isFloating());
        QVERIFY(selection()->getTranformation().isIdentity());
      }();
    }
    return moved;
  }

  // Drags the floating pixels on by a few pixels, by a point inside them clear of the handles;
  // the transformation they float under then.
  QTransform moveAgain(bool sheet) {
    const QRect b = selection(sheet)->boundingRect();
    // On the page, the handles are known from the first press: a point well inside the picture.
    QPointF from = sheet ? shown(QPointF(b.left() + 20, b.top() + 40), sheet) : QPointF();
    for (int y = b.top() + 4; y < b.bottom() && from.isNull(); y += 3)
      for (int x = b.left() + 4; x < b.right() && from.isNull(); x += 3) {
        const QPointF p = shown(QPointF(x, y), sheet);
        if (selectionTool(sheet)->getClickedTool(TPointD(p.x(), p.y())) == 0) from = p;
      }
    if (from.isNull()) {
      QTest::qFail("no point inside the pixels", __FILE__, __LINE__);
      return QTransform();
    }
    const bool still = selection(sheet)->getTranformation().isIdentity();
    const QPointF d = sheet || still ? QPointF(30, 20) : QPointF(-30, -20);
    const QList<QPointF> path{from, from + d / 2, from + d};
    if (!sheet) {
      drag(path);
    } else {
      XSheetWindow *sheets = m_w->getXSheetWindow();
      XSheetViewer *viewer = sheets->getViewer();
      const auto at = [&](const QPointF &p) {
        return viewer->viewport()->mapTo(sheets, viewer->imageToWin(p.toPoint()));
      };
      QWindow *w = sheets->windowHandle();
      QTest::mouseMove(w, at(path[0]));
      QTest::mousePress(w, Qt::LeftButton, {}, at(path[0]));
      QTest::mouseMove(w, at(path[1]));
      QTest::mouseMove(w, at(path[2]));
      QTest::mouseRelease(w, Qt::LeftButton, {}, at(path[2]));
    }
    return selection(sheet)->getTranformation();
  }

  // Gives the command as the user does, from the window it belongs to (the one the pixels float
  // in when it has the command); what it wrote: the document, the first panel's exported picture
  // or the PDF.
  QString write(const QString &command, bool sheet) {
    if (command == "Save" || command == "Save As") {
      const bool as = command == "Save As";
      if (as) m_current = m_dir->filePath("Copy.plv");
      const QString target = m_current;
      FileDialogs::setHandler([target](FileDialogs::Kind, const QString &, const QString &,
                                       const QString &) { return target; });
      if (sheet)
        m_w->getAction(as ? "Save &As..." : "&Save")->trigger();
      else
        key(Qt::Key_S, as ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier);
      return m_current;
    }
    if (command == "Export Sketches") {
      const QString exported = run(command);
      backTo(sheet);
      return exported;
    }
    const QString pdf = m_dir->filePath(QStringLiteral("pages%1.pdf").arg(++m_pdfs));
    PrintSeams::setPdfFileDialog(
        [pdf](QWidget *, const QString &, const QString &, const QString &) { return pdf; });
    if (command == "Layout PDF") {
      for (QAction *a : m_w->getPrintPreview()->findChildren<QAction *>())
        if (a->text() == "&Print to PDF...") a->trigger();
    } else {
      printSheets(sheet);
    }
    PrintSeams::setPdfFileDialog({});
    backTo(sheet);
    return pdf;
  }
  // After a dialog: the window the pixels float in is the one worked in again.
  void backTo(bool sheet) {
    QWidget *worked = sheet ? static_cast<QWidget *>(m_w->getXSheetWindow()) : m_w.get();
    if (!activate(worked)) QTest::qFail("the window is not worked in again", __FILE__, __LINE__);
  }
  // The exposure sheet's Print to PDF: its keys where the pixels float on its page, else its
  // menu's action; its dialog's Print clicked with every scene.
  void printSheets(bool sheet) {
    XSheetWindow *sheets = m_w->getXSheetWindow();
    const auto answer = fixture::printSheetsWhenAsked();
    if (sheet)
      QTest::keyClick(sheets->windowHandle(), Qt::Key_P, Qt::ControlModifier | Qt::AltModifier);
    else
      sheets->getAction("&Print to PDF...")->trigger();
  }

  // What the save or the export wrote, checked against what was shown.
  void checkWritten(const QString &command, const QString &written, const QImage &before,
                    const QTransform &shownAt, bool sheet) {
    if (command == "Export Sketches") {
      // The panels' pictures only: a page's drawing is not among them.
      if (!sheet) compare(fixture::readByPil(written), before, shownAt, true);
      return;
    }
    const StoredPicture stored = storedPicture(written, sheet);
    QVERIFY(!stored.file.isEmpty());
    if (!sheet) {
      compare(fixture::readByPil(stored.file, stored.box.topLeft(), Canvas), before, shownAt,
              false);
      return;
    }
    const QImage picture = fixture::readByPil(Dropped);
    const QRect placed(shownAt.map(QPoint(0, 0)), picture.size());
    QCOMPARE(fixture::readByPil(stored.file).copy(placed), picture);
  }

  // The page layout open with a sketch frame on its page.
  void openLayout() {
    m_w->getAction("Page &Layout")->trigger();
    PrintPreview *layout = m_w->getPrintPreview();
    QVERIFY(QTest::qWaitForWindowActive(layout));
    const QString file = m_dir->filePath("TwoFrames.pgl");
    QVERIFY(QFile::copy(QStringLiteral(PLOTVANE_TEST_DATA "/layout/TwoFrames.pgl"), file));
    FileDialogs::setHandler([file](FileDialogs::Kind, const QString &, const QString &,
                                   const QString &) { return file; });
    layout->doLoad();
    QCOMPARE(layout->getPrintLayout()->getItemCount(), 2);
  }

  QImage pdfPage(const QString &pdf) {
    const QString folder = m_dir->filePath(QStringLiteral("render%1").arg(++m_renders));
    QDir().mkpath(folder);
    return pdftools::pagePicture(pdf, 1, folder).convertToFormat(QImage::Format_RGBA8888);
  }

  // The exposure sheet open and worked in, its page's drawing shown; null when it is not.
  XSheetWindow *openSheet() {
    m_w->getAction("&Exposure Sheet Editor")->trigger();
    XSheetWindow *sheets = m_w->getXSheetWindow();
    sheets->resize(900, 800);
    if (!activate(sheets)) return nullptr;
    XSheetViewer *viewer = sheets->getViewer();
    const bool shown = QTest::qWaitFor(
        [&] { return viewer->getSketch() && viewer->getSketch()->getCurrentLayer(); });
    return shown ? sheets : nullptr;
  }

  // The same, the Selection tool current there, the picture dropped on its page and left
  // floating.
  XSheetWindow *openSheetWithDrop() {
    XSheetWindow *sheets = openSheet();
    if (!sheets || !dropOn(sheets->getViewer(), sheets->getViewer()->imageToWin(DropAt)) ||
        !selection(true)->isFloating())
      return nullptr;
    return sheets;
  }
};

PLOTVANE_TEST_MAIN(TestFloatingSelection)
#include "test_floatingselection.moc"
