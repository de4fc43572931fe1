#include "testmain.h"

#include "structuretext.h"

#include "app/selectionhandle.h"
#include "commands/panelcmd.h"
#include "commands/panelselection.h"
#include "commands/undo.h"
#include "model/transition.h"

using Larkmere::Panel;
using Larkmere::Scene;
using Larkmere::StoryBoard;
using structure::full;
using structure::scenes;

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
    selection->makeCurrent();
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
    // Redo selects the new panel again and makes it current.
    QCOMPARE(selected(), std::set<int>{3});
    QCOMPARE(currentPanel(), scene->getPanel(0));
    m_stack->undo();
    m_stack->redo();
    QCOMPARE(snapshot(m_sb), after);
  }

  void undoGivesBackThePanelCurrentBefore() {
    TApp::instance()->getPanelHandle()->setPanel(m_sb->getPanel(0));
    m_sb->addScene();
    m_stack->undo();
    QVERIFY(selected().empty());
    QCOMPARE(currentPanel(), m_sb->getPanel(0));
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
    // An index that names no scene pushes nothing: no undo could put a scene there.
    const QString before = snapshot(m_sb);
    m_sb->removeScene(5);
    m_sb->removeScene(-1);
    QCOMPARE(m_stack->count(), 0);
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

  // The regrouping commands on a storyboard of named panels, with the panels selected and the
  // first of them current as the main window passes them: the structure after the
  // command, one undo step that gives back everything, and a redo that gives back the result.
  void regroup_data() {
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QList<int>>("indices");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("text");
    const auto row = [](const char *name, const char *layout, const char *command,
                        const QList<int> &indices, const char *expected, const char *text) {
      QTest::newRow(name) << QString(layout) << QString(command) << indices << QString(expected)
                          << QString(text);
    };
    // Into a scene, in front of the panel now at an index.
    row("move A B to 4", "ABCDE", "into 0 4", {0, 1}, "[C D A B E]", "Move Panel");
    row("move D E to 1", "ABCDE", "into 0 1", {3, 4}, "[A D E B C]", "Move Panel");
    row("move B C onto themselves", "ABC", "into 0 2", {1, 2}, "[A B C]", "");
    row("move across scenes", "AB|CD", "into 1 1", {0}, "[B][C A D]", "Move Panel");
    row("move emptying a scene", "AB|CD", "into 1 0", {0, 1}, "[A B C D]", "Move Panel");
    // Into new scenes, in front of a panel by global index.
    row("drop in front of a scene", "AB", "new 0", {1}, "[B][A]", "Move Panel");
    row("drop inside a scene", "ABCD|E", "new 2", {4}, "[A B][E][C D]", "Move Panel");
    row("drop two groups at the end", "ABCD", "new 4", {0, 1, 3}, "[C][A B][D]", "Move Panel");
    row("split", "ABCD", "split 0 2", {}, "[A B][C D]", "Split Scene");
    row("separate a run", "ABCDE", "separate", {1, 2}, "[A][B C][D E]", "Separate Panels");
    row("separate two", "ABC", "separate", {0, 2}, "[A][B][C]", "Separate Panels");
    row("separate over a border", "AB|CD", "separate", {1, 2}, "[A][B][C][D]", "Separate Panels");
    row("join in a scene", "ABCD", "join", {1, 3}, "[A][B D][C]", "Join Panels");
    row("join across scenes", "AB|CD", "join", {0, 2}, "[A C][B][D]", "Join Panels");
    row("join whole scenes", "A|B|C", "join", {0, 2}, "[A C][B]", "Join Panels");
    row("delete emptying a scene", "AB|C", "delete", {2}, "[A B]", "Delete Panel");
    row("delete from two scenes", "AB|CD", "delete", {1, 2, 3}, "[A]", "Delete Panel");
  }
  void regroup() {
    QFETCH(QString, layout);
    QFETCH(QString, command);
    QFETCH(QList<int>, indices);
    QFETCH(QString, expected);
    QFETCH(QString, text);
    m_sb = fixture::freshStoryBoard(m_stack);
    structure::build(m_sb, layout);
    const std::set<int> set(indices.begin(), indices.end());
    PanelSelection *selection = TApp::instance()->getPanelSelection();
    selection->setIndices(set);
    selection->makeCurrent();
    TApp::instance()->getPanelHandle()->setPanel(set.empty() ? nullptr
                                                             : m_sb->getPanel(*set.begin()));
    const QString before = full(m_sb);
    const QString namesBefore = structure::selectedNames();
    const Larkmere::Panel *currentBefore = TApp::instance()->getPanelHandle()->getPanel();
    const QStringList a = command.split(' ');
    if (a[0] == "into") PanelCmd::movePanels(set, m_sb->getScene(a[1].toInt()), a[2].toInt());
    if (a[0] == "new") PanelCmd::movePanels(set, a[1].toInt());
    if (a[0] == "split") PanelCmd::splitScene({a[1].toInt(), a[2].toInt()});
    if (a[0] == "separate") PanelCmd::separatePanels(set);
    if (a[0] == "join") PanelCmd::joinPanels(set);
    if (a[0] == "delete") QCOMPARE(PanelCmd::deletePanels(set), *set.begin());
    QCOMPARE(scenes(m_sb), expected);
    const QString after = full(m_sb);
    if (text.isEmpty()) {
      // Moves that leave every panel where it stood change nothing.
      QCOMPARE(after, before);
      QCOMPARE(m_stack->count(), 0);
      return;
    }
    QCOMPARE(m_stack->count(), 1);
    QCOMPARE(m_stack->text(0), text);
    // The panels selected stay selected wherever they now stand, and the current panel stays;
    // deleted panels drop out, and a deleted panel does not stay current.
    const bool deletes = a[0] == "delete";
    const Larkmere::Panel *current = TApp::instance()->getPanelHandle()->getPanel();
    if (deletes) {
      QVERIFY(current && m_sb->containsPanel(current));
      QCOMPARE(structure::selectedNames(), QString("{}"));
    } else {
      QCOMPARE(structure::selectedNames(), namesBefore);
      QCOMPARE(current, currentBefore);
    }
    // The storyboard and its selection; for a delete, the current panel aside.
    const auto strip = [&](const QString &text) {
      QStringList lines = text.split('\n');
      if (deletes) lines[2] = lines[2].section(' ', 0, 0);
      return lines.join('\n');
    };
    m_stack->undo();
    QCOMPARE(strip(full(m_sb)), strip(before));
    m_stack->redo();
    QCOMPARE(strip(full(m_sb)), strip(after));
    m_stack->undo();
    QCOMPARE(strip(full(m_sb)), strip(before));
  }

  // Separating leaves exactly the given panels selected and the first of them current, whatever
  // was selected before; undo brings back the earlier selection with its lowest panel current.
  void separateSelectsThePanels_data() {
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QList<int>>("indices");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("selection");
    QTest::newRow("a run") << "ABCDE" << QList<int>{1, 2} << "[A][B C][D E]"
                           << "{1,2} current B";
    QTest::newRow("two apart") << "ABC" << QList<int>{0, 2} << "[A][B][C]"
                               << "{0,2} current A";
  }
  void separateSelectsThePanels() {
    QFETCH(QString, layout);
    QFETCH(QList<int>, indices);
    QFETCH(QString, expected);
    QFETCH(QString, selection);
    m_sb = fixture::freshStoryBoard(m_stack);
    structure::build(m_sb, layout);
    const int last = m_sb->getPanelCount() - 1;
    PanelSelection *panels = TApp::instance()->getPanelSelection();
    panels->setIndices({last});
    panels->makeCurrent();
    TApp::instance()->getPanelHandle()->setPanel(m_sb->getPanel(last));
    const QString before = structure::selection();
    PanelCmd::separatePanels(std::set<int>(indices.begin(), indices.end()));
    QCOMPARE(scenes(m_sb), expected);
    QCOMPARE(structure::selection(), selection);
    m_stack->undo();
    QCOMPARE(scenes(m_sb), QString("[%1]").arg(layout.split("").join(' ').trimmed()));
    QCOMPARE(structure::selection(), before);
  }

  // Moving panels into new scenes keeps the panel that was current, even when a scene record
  // undone on the way put back another.
  void movePanelsKeepsTheCurrentPanel() {
    m_sb = fixture::freshStoryBoard(m_stack);
    structure::build(m_sb, "ABC");
    TApp::instance()->getPanelSelection()->selectNone(false);
    TApp::instance()->getPanelHandle()->setPanel(structure::panel(m_sb, "B"));
    PanelCmd::movePanels({2}, 0);
    QCOMPARE(scenes(m_sb), QString("[C][A B]"));
    QCOMPARE(currentPanel(), structure::panel(m_sb, "B"));
  }

  void emptySetsDoNothing() {
    const QString before = snapshot(m_sb);
    QCOMPARE(PanelCmd::deletePanels({}), -1);
    PanelCmd::movePanels({}, m_sb->getScene(0), 0);
    PanelCmd::movePanels({}, 0);
    PanelCmd::separatePanels({});
    PanelCmd::joinPanels({});
    PanelCmd::movePanels({0}, nullptr, 0);
    QCOMPARE(m_stack->count(), 0);
    QCOMPARE(snapshot(m_sb), before);
  }

  // Deleting a scene whose panels are joined to the panels around it by a dissolve and a camera
  // link takes both apart in the same step; undo joins them again.
  void deleteSceneParts() {
    m_sb = fixture::freshStoryBoard(m_stack);
    structure::build(m_sb, "A|BC|D");
    structure::dissolve(m_sb, 0);
    structure::dissolve(m_sb, 2);
    structure::link(m_sb, 0);
    structure::link(m_sb, 1);
    structure::link(m_sb, 2);
    const QString before = full(m_sb);
    PanelCmd::deleteScene(1);
    QCOMPARE(scenes(m_sb), QString("[A][D]"));
    QCOMPARE(structure::transitions(m_sb), QString());
    QCOMPARE(structure::links(m_sb), QString());
    QCOMPARE(m_stack->count(), 1);
    QCOMPARE(m_stack->text(0), QString("Delete Scene"));
    m_stack->undo();
    QCOMPARE(full(m_sb), before);
    QCOMPARE(structure::transitions(m_sb), QString("A~B:3/3 C~D:3/3"));
    QCOMPARE(structure::links(m_sb), QString("A>B B>C C>D"));
  }

  void deleteEmptyScenes() {
    m_sb = fixture::freshStoryBoard(m_stack);
    structure::build(m_sb, "A");
    PanelCmd::createEmptyScene(0);
    PanelCmd::createEmptyScene(2);
    QCOMPARE(scenes(m_sb), QString("[][A][]"));
    m_stack->clear();
    const QString before = full(m_sb);
    {
      Undo::MacroGuard macro("Tidy");
      PanelCmd::deleteEmptyScenes();
    }
    QCOMPARE(scenes(m_sb), QString("[A]"));
    m_stack->undo();
    QCOMPARE(full(m_sb), before);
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
