#include "testmain.h"

#include "steprecords.h"
#include "structuretext.h"

#include "app/clipboard.h"
#include "app/selectionhandle.h"
#include "commands/vectorobjectselection.h"
#include "model/arrow.h"
#include "model/camera.h"
#include "model/scene.h"
#include "model/sketch.h"
#include "model/textbox.h"
#include "model/xsheetpage.h"

#include <QSignalSpy>

using Larkmere::Panel;
using Larkmere::StoryBoard;

namespace {
QString framing(const Camera *c) {
  return QStringLiteral("start %1,%2 %3 %4 end %5 %6,%7 %8 %9 timing %10 %11")
      .arg(c->startPos.x())
      .arg(c->startPos.y())
      .arg(c->startScale)
      .arg(c->startAngle)
      .arg(c->hasEnd)
      .arg(c->endPos.x())
      .arg(c->endPos.y())
      .arg(c->endScale)
      .arg(c->endAngle)
      .arg(c->startOffset)
      .arg(c->endOffset);
}

QString withEases(const Camera *c) {
  return framing(c) + QStringLiteral(" eases %1 %2").arg(c->easeIn).arg(c->easeOut);
}

// A camera with a start box, and an end box when asked, both with their own framing and a
// timing.
void frame(Camera *c, bool withEnd) {
  c->setStartScale(0.5);
  c->setStartAngle(10);
  c->setStartPos(QPointF(100, 80));
  c->hasEnd = false;
  if (withEnd) {
    c->setEndScale(0.8);
    c->setEndAngle(20);
    c->setEndPos(QPointF(300, 200));
  }
  c->startOffset = 1;
  c->endOffset = 2;
}
} // namespace

class TestObjectClipboard : public QObject {
  Q_OBJECT
  std::unique_ptr<QUndoStack> m_stack;
  StoryBoard *m_sb = nullptr;
  std::unique_ptr<VectorObjectSelection> m_selection;

  Sketch *sketch(int i = 0) const { return m_sb->getPanel(i)->getSketch(); }
  // The framing of every panel's camera, in panel order.
  QStringList framings() const {
    QStringList out;
    for (int i = 0; i < m_sb->getPanelCount(); ++i)
      out << framing(sketch(i)->getCamera());
    return out;
  }

private Q_SLOTS:
  void init() {
    m_sb = fixture::freshStoryBoard(m_stack);
    structure::build(m_sb, "AB", 10);
    m_sb->setCanvasSize(QSize(640, 480));
    Clipboard::instance()->setData(nullptr, "", false);
    m_selection = std::make_unique<VectorObjectSelection>();
    m_selection->makeCurrent();
  }
  void cleanup() {
    m_stack->clear();
    m_selection.reset();
  }

  // Each paste of one copied arrow lands 10 units further off than the last, as its own step;
  // undo and redo keep its place in position and in the list.
  void arrowPastesStepAside() {
    Arrow *arrow = sketch()->addArrow(QPointF(10, 10), QPointF(50, 30));
    const int index = sketch()->getVectorObjectIndex(arrow);
    m_selection->selectObject(index, sketch(), true);
    m_selection->doCopy();
    QCOMPARE(m_stack->count(), 0); // copying is no edit
    for (int i = 1; i <= 3; ++i) {
      m_selection->doPaste();
      auto *pasted = static_cast<Arrow *>(sketch()->getVectorObject(index + i));
      QVERIFY(pasted && pasted != arrow);
      QCOMPARE(pasted->getStart(), QPointF(10 + 10 * i, 10 + 10 * i));
      QCOMPARE(m_stack->text(i - 1), QString("Paste Arrow"));
    }
    QCOMPARE(sketch()->getVectorObjectCount(), index + 4);
    VectorObject *last = sketch()->getVectorObject(index + 3);
    m_stack->undo();
    QCOMPARE(sketch()->getVectorObjectCount(), index + 3);
    m_stack->redo();
    QCOMPARE(sketch()->getVectorObject(index + 3), last);
    QCOMPARE(static_cast<Arrow *>(last)->getStart(), QPointF(40, 40));
  }

  // A thumbnail does not move; its paste over itself still ends.
  void thumbnailPasteEnds() {
    auto *page = new XSheetPage(m_sb->getScene(0));
    m_sb->getScene(0)->addXSheetPage(page);
    auto *thumb = new XSheetThumb(page);
    page->getSketch()->addXSheetThumb(thumb);
    m_selection->selectObject(0, page->getSketch(), true);
    m_selection->doCopy();
    m_selection->doPaste();
    QCOMPARE(page->getSketch()->getVectorObjectCount(), 2);
    // Into an empty page: the first object of a page is no camera, and undo takes out the pasted
    // thumbnail only.
    auto *empty = new XSheetPage(m_sb->getScene(0));
    m_sb->getScene(0)->addXSheetPage(empty);
    m_selection->setSketch(empty->getSketch());
    m_selection->doPaste();
    QCOMPARE(empty->getSketch()->getVectorObjectCount(), 1);
    m_stack->undo();
    QCOMPARE(empty->getSketch()->getVectorObjectCount(), 0);
    QCOMPARE(page->getSketch()->getVectorObjectCount(), 2);
    m_stack->redo();
    QCOMPARE(empty->getSketch()->getVectorObjectCount(), 1);
    // A camera goes only into a panel's sketch.
    m_selection->selectNone(false);
    m_selection->selectObject(0, sketch(), true);
    m_selection->doCopy();
    m_selection->setSketch(page->getSketch());
    m_selection->doPaste();
    QCOMPARE(page->getSketch()->getVectorObjectCount(), 2);
    QCOMPARE(m_stack->count(), 2);
  }

  // Undo gives the panel its own camera back as it was, also with hold times longer than the
  // panel has become since they were set; the pasted one goes on as redone.
  void pastedCameraReplacesTheCamera() {
    Camera *own = sketch(0)->getCamera();
    frame(own, true);
    own->startOffset = 6;
    own->endOffset = 7;
    own->easeIn = 2;
    own->easeOut = 1;
    const QString ownFraming = withEases(own);
    frame(sketch(1)->getCamera(), true);
    sketch(1)->getCamera()->startSelected = true;
    m_selection->selectObject(0, sketch(1), true);
    m_selection->doCopy();
    QVERIFY(!sketch(1)->getCamera()->startSelected); // copying deselects the boxes
    m_selection->selectNone(false);
    m_selection->setSketch(sketch(0));
    m_selection->doPaste();
    Camera *pasted = sketch(0)->getCamera();
    QVERIFY(pasted != own && pasted != sketch(1)->getCamera());
    QCOMPARE(sketch(0)->getVectorObject(0), pasted);
    QCOMPARE(framing(pasted), framing(sketch(1)->getCamera()));
    QCOMPARE(m_stack->text(0), QString("Paste Camera"));
    for (int i = 0; i < 2; ++i) {
      m_stack->undo();
      QCOMPARE(sketch(0)->getCamera(), own);
      QCOMPARE(sketch(0)->getVectorObject(0), own);
      QCOMPARE(withEases(own), ownFraming);
      m_stack->redo();
      QCOMPARE(sketch(0)->getCamera(), pasted);
      QCOMPARE(framing(pasted), framing(sketch(1)->getCamera()));
    }
  }

  // A pasted camera comes without links, so the step also cuts the links of the camera it
  // replaces on both sides: no neighbour is left half linked to it. Undo gives back the old
  // camera and every flag; the neighbours' boxes never move.
  void pasteOntoLinkedCamera_data() {
    QTest::addColumn<QString>("before"); // link flags as structure::links writes them
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("source");
    QTest::addColumn<QString>("after");
    QTest::newRow("linked at its end") << "A>B" << 0 << 3 << "";
    QTest::newRow("linked at its start") << "A>B" << 1 << 3 << "";
    QTest::newRow("linked at both") << "A>B B>C" << 1 << 3 << "";
    // B>C crosses the scene border; A keeps its own link, and its copy brings none.
    QTest::newRow("both, across scenes, from a linked camera") << "A>B B>C C>D" << 2 << 0 << "A>B";
    QTest::newRow("no link") << "A>B" << 3 << 0 << "A>B";
    // Half links, a flag without its partner: Undo gives back the lone flag, not a link.
    QTest::newRow("its start flag alone") << "?>B" << 1 << 3 << "";
    QTest::newRow("its end flag alone") << "A>?" << 0 << 3 << "";
    QTest::newRow("the previous end flag alone") << "A>?" << 1 << 3 << "";
    QTest::newRow("the next start flag alone") << "?>B" << 0 << 3 << "";
  }
  void pasteOntoLinkedCamera() {
    QFETCH(QString, before);
    QFETCH(int, target);
    QFETCH(int, source);
    QFETCH(QString, after);
    structure::build(m_sb, "CD", 10);
    for (int i = 0; i < m_sb->getPanelCount(); ++i) {
      frame(sketch(i)->getCamera(), true);
      sketch(i)->getCamera()->setStartPos(QPointF(100 + i, 80));
    }
    structure::setLinks(m_sb, before);
    Camera *own = sketch(target)->getCamera();
    const QString linksBefore = structure::links(m_sb);
    QCOMPARE(linksBefore, before);
    const QStringList framingsBefore = framings();
    m_selection->selectObject(0, sketch(source), true);
    m_selection->doCopy();
    m_selection->selectNone(false);
    m_selection->setSketch(sketch(target));
    m_selection->doPaste();
    Camera *pasted = sketch(target)->getCamera();
    QVERIFY(pasted != own);
    QStringList framingsAfter = framingsBefore;
    framingsAfter[target] = framingsBefore[source];
    QCOMPARE(m_stack->count(), 1);
    QCOMPARE(m_stack->text(0), QString("Paste Camera"));
    for (int i = 0; i < 2; ++i) {
      QCOMPARE(structure::links(m_sb), after);
      QCOMPARE(framings(), framingsAfter);
      m_stack->undo();
      QCOMPARE(sketch(target)->getCamera(), own);
      QCOMPARE(structure::links(m_sb), linksBefore);
      QCOMPARE(framings(), framingsBefore);
      m_stack->redo();
      QCOMPARE(sketch(target)->getCamera(), pasted);
    }
  }

  // The camera cannot be cut; a text box is cut in one step.
  void cut() {
    sketch()->getCamera()->startSelected = true;
    m_selection->selectObject(0, sketch(), true);
    const int count = sketch()->getVectorObjectCount();
    m_selection->doCut();
    QCOMPARE(m_stack->count(), 0);
    QVERIFY(!Clipboard::instance()->getData());

    Text *text = sketch()->addText(QPointF(20, 20));
    m_selection->selectNone(false);
    m_selection->selectObject(sketch()->getVectorObjectIndex(text), sketch(), true);
    QSignalSpy changed(TApp::instance()->getSelectionHandle(), &SelectionHandle::selectionChanged);
    m_selection->doCut();
    QCOMPARE(sketch()->getVectorObjectCount(), count);
    QVERIFY(m_selection->isEmpty());
    QCOMPARE(changed.count(), 1);
    QCOMPARE(m_stack->count(), 1);
    QCOMPARE(m_stack->text(0), QString("Cut Text"));
    QCOMPARE(recordTexts(m_stack->command(0)), QStringList{"Delete Text Box"});
    m_stack->undo();
    QCOMPARE(sketch()->getVectorObjectIndex(text), count);
    m_selection->setSketch(sketch());
    m_selection->doPaste();
    QCOMPARE(m_stack->count(), 1); // the cut, undone, gave way to the paste
    QCOMPARE(m_stack->text(0), QString("Paste Text Box"));
    QCOMPARE(sketch()->getVectorObjectCount(), count + 2);
  }

  // One box of a camera goes at a time: the start box gives way to the end box or, alone, to the
  // default framing at the canvas centre; undo gives the camera back as it was.
  void deleteCameraBox_data() {
    QTest::addColumn<bool>("withEnd");
    QTest::addColumn<int>("box"); // 0 start, 1 end, -1 none selected
    QTest::addColumn<QString>("after");
    QTest::newRow("start of two") << true << 0
                                  << "start 300,200 0.8 20 end 0 300,200 0.8 0 timing 0 0";
    QTest::newRow("the only start") << false << 0 << "start 320,240 1 0 end 0 0,0 1 0 timing 0 0";
    QTest::newRow("end") << true << 1 << "start 100,80 0.5 10 end 0 300,200 0.8 0 timing 0 0";
    QTest::newRow("no box selected") << true << -1 << "";
  }
  void deleteCameraBox() {
    QFETCH(bool, withEnd);
    QFETCH(int, box);
    QFETCH(QString, after);
    Camera *c = sketch()->getCamera();
    frame(c, withEnd);
    c->startSelected = box == 0;
    c->endSelected = box == 1;
    const QString before = framing(c);
    m_selection->selectObject(0, sketch(), true);
    m_selection->doDelete();
    if (box < 0) {
      QCOMPARE(m_stack->count(), 0);
      QCOMPARE(framing(c), before);
      return;
    }
    QCOMPARE(framing(c), after);
    QVERIFY(m_selection->isEmpty());
    QCOMPARE(m_stack->count(), 1);
    QCOMPARE(m_stack->text(0), QString("Delete Camera"));
    m_stack->undo();
    QCOMPARE(framing(c), before);
    m_stack->redo();
    QCOMPARE(framing(c), after);
  }

  // The links of a deleted box are taken off in the same step, by the command itself: redo and
  // undo push nothing further, and undo gives back the flags as they were, a lone one included.
  void deleteLinkedBox_data() {
    QTest::addColumn<QString>("before"); // link flags as structure::links writes them
    QTest::addColumn<int>("box");        // of panel B's camera
    QTest::addColumn<QString>("after");
    QTest::newRow("start box, linked") << "A>B" << 0 << "";
    QTest::newRow("start box, its start flag alone") << "?>B" << 0 << "";
    QTest::newRow("start box, the previous end flag alone") << "A>?" << 0 << "";
    QTest::newRow("end box, linked at both") << "A>B B>C" << 1 << "A>B";
    QTest::newRow("end box, its end flag alone") << "B>?" << 1 << "";
    QTest::newRow("end box, the next start flag alone") << "?>C" << 1 << "";
  }
  void deleteLinkedBox() {
    QFETCH(QString, before);
    QFETCH(int, box);
    QFETCH(QString, after);
    structure::build(m_sb, "C", 10);
    for (int i = 0; i < m_sb->getPanelCount(); ++i)
      frame(sketch(i)->getCamera(), true);
    structure::setLinks(m_sb, before);
    QCOMPARE(structure::links(m_sb), before);
    const QStringList framingsBefore = framings();
    Camera *c = sketch(1)->getCamera();
    c->startSelected = box == 0;
    c->endSelected = box == 1;
    m_selection->selectObject(0, sketch(1), true);
    m_selection->doDelete();
    const QStringList framingsAfter = framings();
    for (int i = 0; i < 2; ++i) {
      QCOMPARE(m_stack->count(), 1);
      QCOMPARE(structure::links(m_sb), after);
      QCOMPARE(framings(), framingsAfter);
      m_stack->undo();
      QCOMPARE(m_stack->count(), 1);
      QCOMPARE(structure::links(m_sb), before);
      QCOMPARE(framings(), framingsBefore);
      m_stack->redo();
    }
  }

  // The selection never names a sketch that has left the storyboard: after its panel is deleted
  // or another storyboard is opened, paste, copy, delete and cut do nothing.
  void sketchLeavesTheStoryBoard_data() {
    QTest::addColumn<bool>("switchStoryBoard");
    QTest::newRow("panel deleted") << false;
    QTest::newRow("another storyboard") << true;
  }
  void sketchLeavesTheStoryBoard() {
    QFETCH(bool, switchStoryBoard);
    Arrow *arrow = sketch(1)->addArrow(QPointF(10, 10), QPointF(50, 30));
    m_selection->selectObject(sketch(1)->getVectorObjectIndex(arrow), sketch(1), true);
    m_selection->doCopy();
    if (switchStoryBoard) {
      m_sb = fixture::freshStoryBoard(m_stack);
      structure::build(m_sb, "C");
    } else {
      Larkmere::Scene *scene = m_sb->getScene(0);
      scene->removePanel(1);
      m_sb->update();
    }
    QVERIFY(!m_selection->getSketch());
    QVERIFY(m_selection->isEmpty());
    m_selection->doPaste();
    m_selection->doDelete();
    m_selection->doCut();
    QCOMPARE(m_stack->count(), 0);
    // The copy is still there for a sketch of the storyboard.
    m_selection->setSketch(sketch(0));
    m_selection->doPaste();
    QCOMPARE(m_stack->text(0), QString("Paste Arrow"));
  }
};

PLOTVANE_TEST_MAIN(TestObjectClipboard)
#include "test_objectclipboard.moc"
