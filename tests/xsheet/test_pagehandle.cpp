/*
 * Checks when the application's page handle emits pageSwitched, using the two pages that a
 * 150-frame scene gets at 100 frames per page. A change of page emits, including a change to null,
 * while setting the current page again stays silent. resetPage empties the handle without a
 * signal.
 */
#include "testmain.h"

#include "storyboardfixture.h"

#include "model/sketch.h"
#include "model/xsheetpage.h"
#include "app/xsheetpagehandle.h"

class TestPageHandle : public QObject {
  Q_OBJECT
  std::unique_ptr<QUndoStack> m_stack;

private Q_SLOTS:
  void init() { fixture::freshStoryBoard(m_stack); }

  void switchingPages() {
    XSheetPageHandle *h = TApp::instance()->getXSheetPageHandle();
    Larkmere::Scene *scene =
        fixture::addScene(TApp::instance()->getStoryBoardHandle()->getStoryBoard(), {150});
    TApp::instance()->getStoryBoardHandle()->getStoryBoard()->updateXSheetPages(100);
    XSheetPage *a = scene->getXSheetPage(0);
    XSheetPage *b = scene->getXSheetPage(1);
    QCOMPARE(a->getWidth(), 365);
    QCOMPARE(b->getNumber(), 2);
    QVERIFY(a->getSketch() && a->getSketch()->isXSheetSketch());
    QSignalSpy switched(h, &XSheetPageHandle::pageSwitched);
    h->setPage(a);
    h->setPage(a);
    QCOMPARE(switched.count(), 1);
    h->setPage(b);
    QCOMPARE(h->getPage(), b);
    h->setPage(nullptr);
    QCOMPARE(switched.count(), 3);
    h->setPage(a);
    // The count was 4 after the setPage above and stays 4 here. Setting the same page afterwards
    // counts as a change again, because the handle was emptied.
    h->resetPage();
    QVERIFY(!h->getPage());
    QCOMPARE(switched.count(), 4);
    h->setPage(a);
    QCOMPARE(switched.count(), 5);
    h->resetPage();
  }
};

PLOTVANE_TEST_MAIN(TestPageHandle)
#include "test_pagehandle.moc"
