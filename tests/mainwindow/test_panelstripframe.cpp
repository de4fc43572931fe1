#include "testmain.h"

#include "panelviewfixture.h"

#include "mainwindow/captionlist.h"
#include "mainwindow/horizontalviewframe.h"
#include "mainwindow/panelview.h"
#include "mainwindow/verticalviewframe.h"

#include "model/layer.h"
#include "model/placement.h"
#include "model/sketch.h"
#include "tools/sketcharea.h"

#include <QScrollBar>
#include <QTemporaryDir>

using namespace structure;

class TestPanelStripFrame : public QObject {
  Q_OBJECT
  std::unique_ptr<QUndoStack> m_stack;
  StoryBoard *m_sb = nullptr;
  std::unique_ptr<PanelStripFrame> m_frame;

  QString shown() const {
    return fixture::shown(
        std::array<PanelView *, 3>{m_frame->getView(0), m_frame->getView(1), m_frame->getView(2)});
  }
  // Gives every panel a background layer still in its picture file, one file per panel.
  void backgroundsInFiles(const QTemporaryDir &dir) {
    QImage picture(320, 180, QImage::Format_ARGB32);
    for (int i = 0; i < m_sb->getPanelCount(); ++i) {
      picture.fill(QColor::fromHsv(i * 7 % 360, 200, 200));
      const QString path = dir.filePath(QString("bg%1.png").arg(i));
      QVERIFY(picture.save(path));
      Sketch *sketch = m_sb->getPanel(i)->getSketch();
      sketch->insertLayer(0, new Layer(TFilePath(path), Placement(), true));
      sketch->removeLayer(1);
      QCOMPARE(sketch->getLayer(0)->getStatus(), Layer::NotLoaded);
    }
  }
  void showFrame(bool columns) {
    if (columns)
      m_frame = std::make_unique<VerticalViewFrame>(nullptr);
    else
      m_frame = std::make_unique<HorizontalViewFrame>(nullptr);
    m_frame->resize(900, 600);
    m_frame->show();
  }

private Q_SLOTS:
  void init() {
    m_frame.reset();
    m_sb = fixture::freshStoryBoard(m_stack);
    fixture::announceStackChanges(m_stack.get());
  }
  void cleanupTestCase() {
    m_frame.reset();
    if (m_stack) m_stack->clear();
  }

  void scrolling_data() {
    QTest::addColumn<bool>("columns");
    QTest::newRow("columns") << true;
    QTest::newRow("rows") << false;
  }
  // The scroll bar runs to the last panel, which then stands first with empty views after it.
  void scrolling() {
    QFETCH(bool, columns);
    build(m_sb, "ABC|DEF|G");
    showFrame(columns);
    QCOMPARE(shown(), QString("ABC"));
    QCOMPARE(m_frame->getScrollBar()->maximum(), 6);
    m_frame->getScrollBar()->setValue(2);
    QCOMPARE(shown(), QString("CDE"));
    QCOMPARE(m_frame->getFirstPanelIndex(), 2);
    m_frame->getScrollBar()->setValue(6);
    QCOMPARE(shown(), QString("G--"));
    m_frame->setFirstPanelIndex(4, true);
    QCOMPARE(shown(), QString("EFG"));
  }

  void twoPanels() {
    build(m_sb, "AB");
    showFrame(true);
    QCOMPARE(shown(), QString("AB-"));
    QCOMPARE(m_frame->getScrollBar()->maximum(), 1);
  }

  // Deleting panels past the first shown pulls the scroll bar back to the new last panel.
  void deletingPullsBack() {
    build(m_sb, "ABCDEF");
    showFrame(true);
    m_frame->getScrollBar()->setValue(5);
    QCOMPARE(shown(), QString("F--"));
    PanelCmd::deletePanels({3, 4, 5});
    QCOMPARE(m_frame->getScrollBar()->maximum(), 2);
    QCOMPARE(shown(), QString("C--"));
  }

  // The current panel is kept in sight: past the last view it lands in the last view, before
  // the first it lands in the first.
  void followsTheCurrentPanel() {
    build(m_sb, "ABCDEFGHIJKL");
    showFrame(true);
    m_frame->setFirstPanelIndex(3, true);
    QCOMPARE(shown(), QString("DEF"));
    TApp::instance()->getPanelHandle()->setPanel(m_sb->getPanel(10));
    QCOMPARE(shown(), QString("IJK"));
    TApp::instance()->getPanelHandle()->setPanel(m_sb->getPanel(9));
    QCOMPARE(shown(), QString("IJK"));
    TApp::instance()->getPanelHandle()->setPanel(m_sb->getPanel(1));
    QCOMPARE(shown(), QString("BCD"));
    QCOMPARE(m_frame->getCurrentPanelView(), m_frame->getView(0));
  }

  // A hidden frame ignores changes and catches up when shown: the current panel is in sight,
  // also past the panels there were when the frame was last shown.
  void hiddenFrameCatchesUpOnShow_data() {
    QTest::addColumn<bool>("columns");
    QTest::addColumn<QString>("added");
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("expected");
    for (bool columns : {true, false}) {
      const char *frame = columns ? "columns" : "rows";
      QTest::addRow("%s, another panel current", frame) << columns << QString() << 5 << "DEF";
      QTest::addRow("%s, panels added", frame) << columns << "GHIJ" << 9 << "HIJ";
      QTest::addRow("%s, panels added, one in sight", frame) << columns << "GHIJ" << 1 << "ABC";
    }
  }
  void hiddenFrameCatchesUpOnShow() {
    QFETCH(bool, columns);
    QFETCH(QString, added);
    QFETCH(int, current);
    QFETCH(QString, expected);
    build(m_sb, "ABCDEF");
    showFrame(columns);
    m_frame->hide();
    if (!added.isEmpty()) {
      build(m_sb, added);
      emit TApp::instance()->getStoryBoardHandle()->storyBoardChanged();
    }
    TApp::instance()->getPanelHandle()->setPanel(m_sb->getPanel(current));
    QCOMPARE(shown(), QString("ABC"));
    m_frame->show();
    QCOMPARE(shown(), expected);
    QVERIFY(m_frame->getCurrentPanelView());
    QCOMPARE(m_frame->getScrollBar()->value(), m_frame->getFirstPanelIndex());
  }

  // Opening a caption item in one view opens it in the others; renaming and moving a caption
  // column changes every panel and is one undo step.
  void captionColumnsInStep() {
    build(m_sb, "ABC");
    showFrame(true);
    LkToolBox *left = m_frame->getView(0)->getCaptionList();
    LkToolBox *right = m_frame->getView(2)->getCaptionList();
    left->onMouseDoubleClick(0);
    for (int i = 0; i < 3; ++i)
      QCOMPARE(right->isItemEnabled(i), i == 0);

    emit left->itemTitleChanged(1, "Sound");
    QCOMPARE(m_sb->getCaptionTitle(1), QString("Sound"));
    QCOMPARE(right->getTitle(1), QString("Sound"));
    QCOMPARE(m_stack->count(), 1);
    m_stack->undo();
    QCOMPARE(m_sb->getCaptionTitle(1), QString("Special FX"));

    left->dropCaption(0, QPoint(-5, -5)); // outside every tab: no place to go
    QCOMPARE(m_stack->index(), 0);
    left->dropCaption(0, left->getTab(2)->geometry().center());
    QCOMPARE(m_sb->getCaptionTitles(), QStringList({"Special FX", "Notes", "Dialogue"}));
    QCOMPARE(right->getTitle(2), QString("Dialogue"));
    QCOMPARE(m_stack->index(), 1);
  }

  // A panel whose background is still in its file is shown at once without its sketch, which the
  // view gets once a worker has read the picture.
  void backgroundReadAttachesTheSketch() {
    QTemporaryDir dir;
    build(m_sb, "ABCDE");
    backgroundsInFiles(dir);
    showFrame(true);
    // Results arrive through the event loop: an edit made before then is kept as an edit.
    Layer *edited = m_sb->getPanel(1)->getSketch()->getLayer(0);
    edited->setStatus(Layer::Modified);
    // The workers' results come in any order.
    for (int k = 0; k < 3; ++k)
      PLOTVANE_BACKGROUND_VERIFY(m_frame->getView(k)->getSketchArea()->getSketch());
    for (int k = 0; k < 3; ++k)
      QCOMPARE(m_frame->getView(k)->getSketchArea()->getSketch(), m_sb->getPanel(k)->getSketch());
    QCOMPARE(m_sb->getPanel(0)->getSketch()->getLayer(0)->getStatus(), Layer::Loaded);
    QCOMPARE(edited->getStatus(), Layer::Modified);
    QCOMPARE(m_sb->getPanel(2)->getSketch()->getLayer(0)->getStatus(), Layer::Loaded);
    QCOMPARE(m_sb->getPanel(3)->getSketch()->getLayer(0)->getStatus(), Layer::NotLoaded);
  }

  // Scrolling while reads run and replacing the storyboard under them: every read started is
  // waited for before the storyboard goes (run under the sanitizers to see it).
  void replaceStoryBoardWhileReading() {
    QTemporaryDir dir;
    for (int round = 0; round < 8; ++round) {
      build(m_sb, "ABCDEFGH|IJKLMNOP");
      backgroundsInFiles(dir);
      if (!m_frame) showFrame(round % 2 == 0);
      for (int v = 0; v < m_sb->getPanelCount(); v += 2)
        m_frame->getScrollBar()->setValue(v);
      m_sb = fixture::freshStoryBoard(m_stack);
      fixture::announceStackChanges(m_stack.get());
      QCOMPARE(shown(), QString("---"));
    }
    m_frame.reset(); // the destructor waits as well
  }

  // A new camera size shows at once as a frame made for it shows it (as on opening the
  // storyboard again): the canvas of each view takes the camera's proportions and its drawing
  // the same place and scale.
  void cameraSizeShowsAtOnce_data() {
    QTest::addColumn<bool>("columns");
    QTest::addColumn<QSize>("camera");
    for (bool columns : {true, false}) {
      const char *frame = columns ? "columns" : "rows";
      QTest::addRow("%s, 4:3 on a 16:9 canvas", frame) << columns << QSize(1024, 768);
      QTest::addRow("%s, wider than the canvas", frame) << columns << QSize(2390, 1000);
    }
  }
  void cameraSizeShowsAtOnce() {
    QFETCH(bool, columns);
    QFETCH(QSize, camera);
    StoryBoardHandle *handle = TApp::instance()->getStoryBoardHandle();
    handle->setCanvasSize(QSize(1280, 720));
    handle->setCameraSize(QSize(1280, 720));
    build(m_sb, "ABC");
    showFrame(columns);
    QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
    SketchArea *area = m_frame->getView(0)->getSketchArea();
    const QRect wide = area->geometry();
    handle->setCameraSize(camera);
    auto reopened = std::move(m_frame);
    showFrame(columns);
    QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
    const SketchArea *fresh = m_frame->getView(0)->getSketchArea();
    QVERIFY(fresh->geometry() != wide);
    QTRY_COMPARE(area->geometry(), fresh->geometry());
    QCOMPARE(area->getMatrix(), fresh->getMatrix());
  }

  // The frame lets go of every panel before the storyboard goes.
  void resetEmptiesTheViews() {
    build(m_sb, "ABCD");
    showFrame(true);
    m_frame->getScrollBar()->setValue(1);
    emit TApp::instance()->getStoryBoardHandle()->storyBoardHasToDelete();
    QCOMPARE(shown(), QString("---"));
    QCOMPARE(m_frame->getFirstPanelIndex(), 0);
    QCOMPARE(m_frame->getScrollBar()->maximum(), 0);
  }
};

PLOTVANE_TEST_MAIN(TestPanelStripFrame)
#include "test_panelstripframe.moc"
