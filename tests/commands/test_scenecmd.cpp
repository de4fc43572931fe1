#include "testmain.h"

#include "storyboardfixture.h"

#include "app/selectionhandle.h"
#include "commands/panelcmd.h"
#include "commands/panelselection.h"
#include "model/transition.h"

using Larkmere::Panel;
using Larkmere::Scene;
using Larkmere::StoryBoard;

namespace {
// Everything the scene records touch, as text: scene order and numbers, each panel's place,
// number, global index and duration, and the frame index.
QString snapshot(const StoryBoard *sb) {
  QStringList out;
  for (int s = 0; s < sb->getSceneCount(); ++s) {
    Scene *scene = sb->getScene(s);
    QStringList panels;
    for (int p = 0; p < scene->getPanelCount(); ++p) {
      Panel *panel = scene->getPanel(p);
      panels << QString("%1#%2@%3:%4")
                    .arg(quintptr(panel), 0, 16)
                    .arg(panel->getNumber())
                    .arg(panel->getGlobalIndex())
                    .arg(panel->getTime());
    }
    out << QString("scene %1 #%2 [%3]")
               .arg(quintptr(scene), 0, 16)
               .arg(scene->getNumber())
               .arg(panels.join(' '));
  }
  QStringList frames;
  for (int f = -1; f <= sb->getTotalFrameCount(); ++f) {
    Panel *p = sb->getPanelByFrame(f);
    frames << QString::number(p ? p->getGlobalIndex() : -1);
  }
  QStringList ends;
  for (int i = 0; i < sb->getPanelCount(); ++i)
    ends << QString::number(sb->getFrameByPanel(i));
  out << QString("panels %1 total %2").arg(sb->getPanelCount()).arg(sb->getTotalFrameCount());
  out << "frames " + frames.join(',') << "ends " + ends.join(',');
  return out.join('\n');
}

std::set<int> selected() { return TApp::instance()->getPanelSelection()->getIndices(); }
Panel *currentPanel() { return TApp::instance()->getPanelHandle()->getPanel(); }
} // namespace

class TestSceneCmd : public QObject {
  Q_OBJECT
  std::unique_ptr<QUndoStack> m_stack;
  StoryBoard *m_sb = nullptr;

private Q_SLOTS:
  void init() {
    m_sb = fixture::freshStoryBoard(m_stack);
    fixture::addScene(m_sb, {2, 3});
    fixture::addScene(m_sb, {4});
    TApp::instance()->getPanelSelection()->selectNone(false);
  }

  void addSceneUndoRedoRestoresExactly() {
    PanelSelection *selection = TApp::instance()->getPanelSelection();
    selection->selectPanel(1, true);
    TApp::instance()->getPanelHandle()->setPanel(m_sb->getPanel(1));
    const QString before = snapshot(m_sb);

    Scene *scene = m_sb->addScene();
    QVERIFY(scene);
    QCOMPARE(m_sb->getScene(2), scene);
    QCOMPARE(scene->getNumber(), 3);
    QCOMPARE(scene->getPanelCount(), 1);
    QCOMPARE(m_sb->getPanelCount(), 4);
    QCOMPARE(selected(), std::set<int>{3});
    QCOMPARE(Selection::getCurrent(), selection);
    QCOMPARE(currentPanel(), scene->getPanel(0));
    QCOMPARE(m_stack->count(), 1);
    QCOMPARE(m_stack->text(0), QString("Add Scene"));
    const QString after = snapshot(m_sb);

    m_stack->undo();
    QCOMPARE(snapshot(m_sb), before);
    QCOMPARE(selected(), std::set<int>{1});
    QCOMPARE(currentPanel(), m_sb->getPanel(1));
    QCOMPARE(scene->getRefCount(), 1); // only the record holds it now

    m_stack->redo();
    QCOMPARE(snapshot(m_sb), after);
    QCOMPARE(m_sb->getScene(2), scene);
    m_stack->undo();
    m_stack->redo();
    QCOMPARE(snapshot(m_sb), after);
  }

  void undoWithNothingSelectedLeavesNoCurrentPanel() {
    TApp::instance()->getPanelHandle()->setPanel(m_sb->getPanel(0));
    m_sb->addScene();
    m_stack->undo();
    QVERIFY(selected().empty());
    QVERIFY(!currentPanel());
  }

  void removeSceneUndoRedoRestoresExactly_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("byPointer");
    QTest::newRow("first by index") << 0 << false;
    QTest::newRow("last by index") << 1 << false;
    QTest::newRow("first by pointer") << 0 << true;
    QTest::newRow("last by pointer") << 1 << true;
  }
  void removeSceneUndoRedoRestoresExactly() {
    QFETCH(int, index);
    QFETCH(bool, byPointer);
    Scene *scene = m_sb->getScene(index);
    const QString before = snapshot(m_sb);
    const std::set<int> selection = selected();
    if (byPointer)
      m_sb->removeScene(scene);
    else
      m_sb->removeScene(index);
    QCOMPARE(m_stack->count(), 1);
    QCOMPARE(m_stack->text(0), QString("Delete Scene"));
    QCOMPARE(m_sb->getSceneCount(), 1);
    QCOMPARE(m_sb->getScene(0)->getNumber(), 1);
    QCOMPARE(m_sb->getPanelCount(), index == 0 ? 1 : 2);
    QCOMPARE(m_sb->getTotalFrameCount(), index == 0 ? 4 : 5);
    const QString after = snapshot(m_sb);
    QCOMPARE(selected(), selection); // deleting a scene leaves the selection alone
    m_stack->undo();
    QCOMPARE(snapshot(m_sb), before);
    QCOMPARE(m_sb->getScene(index), scene);
    m_stack->redo();
    QCOMPARE(snapshot(m_sb), after);
    m_stack->undo();
    QCOMPARE(snapshot(m_sb), before);
  }

  void removeSceneNotInTheStoryBoard() {
    TSmartPointerT<Scene> stray(new Scene(true));
    m_sb->removeScene(stray.getPointer());
    QCOMPARE(m_stack->count(), 0);
    // An index out of range pushes a record that changes nothing.
    const QString before = snapshot(m_sb);
    m_sb->removeScene(5);
    QCOMPARE(snapshot(m_sb), before);
    m_stack->undo();
    QCOMPARE(snapshot(m_sb), before);
  }

  void insertSceneAtFront() {
    auto *scene = new Scene(false);
    TSmartPointerT<Scene> hold(scene);
    const QString before = snapshot(m_sb);
    m_sb->insertScene(scene, 0);
    QCOMPARE(m_stack->count(), 1);
    QCOMPARE(m_stack->text(0), QString("Insert Scene"));
    QCOMPARE(m_sb->getScene(0), scene);
    QCOMPARE(scene->getPanel(0)->getGlobalIndex(), 0);
    QCOMPARE(m_sb->getScene(2)->getNumber(), 3);
    QCOMPARE(currentPanel(), scene->getPanel(0));
    m_stack->undo();
    QCOMPARE(snapshot(m_sb), before);
    // addScene(Scene*) appends.
    m_sb->addScene(scene);
    QCOMPARE(m_sb->getScene(2), scene);
  }

  void createSceneIndexBeyondTheListAppends() {
    Scene *scene = PanelCmd::createScene(9);
    QCOMPARE(m_sb->getScene(2), scene);
    m_stack->undo();
    QCOMPARE(m_sb->getSceneCount(), 2);
  }

  // The scene operations of any storyboard act on the current one.
  void forwardersActOnTheCurrentStoryBoard() {
    StoryBoard other;
    Scene *scene = other.addScene();
    QCOMPARE(other.getSceneCount(), 0);
    QCOMPARE(m_sb->getScene(2), scene);
    other.removeScene(scene);
    QCOMPARE(m_sb->getSceneCount(), 2);
  }

  // A new scene between two panels joined by a dissolve parts them: the dissolve goes in the
  // same undo step and comes back with its undo.
  void newSceneBetweenDissolvedPanels() {
    Panel *a = m_sb->getPanel(1);
    Panel *b = m_sb->getPanel(2);
    auto *t = new DissolveTransition(a, b);
    a->setEndTransition(t);
    b->setStartTransition(t);
    QVERIFY(t->isValid());
    PanelCmd::createScene(1);
    QCOMPARE(m_stack->count(), 1);
    QVERIFY(!a->getEndTransition());
    QVERIFY(!b->getStartTransition());
    m_stack->undo();
    QCOMPARE(a->getEndTransition(), t);
    QCOMPARE(b->getStartTransition(), t);
    QVERIFY(t->isValid());
    m_stack->redo();
    QVERIFY(!a->getEndTransition() && !b->getStartTransition());
  }

  void withoutUndoStackTheCommandStillRuns() {
    TApp::instance()->setUndoStack(nullptr);
    Scene *scene = m_sb->addScene();
    QCOMPARE(m_sb->getScene(2), scene);
    QCOMPARE(scene->getRefCount(), 1);
    m_sb->removeScene(2);
    QCOMPARE(m_sb->getSceneCount(), 2);
    TApp::instance()->setUndoStack(m_stack.get());
  }
};

PLOTVANE_TEST_MAIN(TestSceneCmd)
#include "test_scenecmd.moc"
