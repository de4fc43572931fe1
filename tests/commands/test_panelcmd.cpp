#include "testmain.h"

#include "structuretext.h"

#include "commands/panelcmd.h"

using namespace structure;

class TestPanelCmd : public QObject {
  Q_OBJECT
  std::unique_ptr<QUndoStack> m_stack;
  StoryBoard *m_sb = nullptr;

  PanelSelection *selectionObject() { return TApp::instance()->getPanelSelection(); }
  Panel *current() { return TApp::instance()->getPanelHandle()->getPanel(); }
  void select(const std::set<int> &indices, const QString &currentName) {
    selectionObject()->setIndices(indices);
    selectionObject()->makeCurrent();
    TApp::instance()->getPanelHandle()->setPanel(panel(m_sb, currentName));
  }

  // The command was one undo step with that text; undo gives back the storyboard as it was and
  // redo the one the command made.
  void checkUndoRedo(const QString &before, const QString &text) {
    const QString after = full(m_sb);
    QCOMPARE(m_stack->count(), 1);
    QCOMPARE(m_stack->text(0), text);
    m_stack->undo();
    QCOMPARE(full(m_sb), before);
    m_stack->redo();
    QCOMPARE(full(m_sb), after);
  }

private Q_SLOTS:
  void init() {
    m_sb = fixture::freshStoryBoard(m_stack);
    selectionObject()->selectNone(false);
  }

  void createPanel() {
    build(m_sb, "AB|C");
    select({2}, "C");
    const QString before = full(m_sb);
    Panel *p = PanelCmd::createPanel({0, 1});
    QVERIFY(p);
    p->setNote1("N");
    QCOMPARE(scenes(m_sb), QString("[A N B][C]"));
    QCOMPARE(p->getTime(), TApp::instance()->getDefaultPanelDuration());
    QCOMPARE(p->getCaptionCount(), 3);
    QVERIFY(p->getSketch() && p->getSketch()->getCamera() && p->getSketch()->getLayerCount() == 1);
    // The selection and the current panel follow C.
    QCOMPARE(selection(), QString("{3} current C"));
    p->setNote1(QString()); // the name was only for the check
    checkUndoRedo(before, "Create Panel");
    QVERIFY(!PanelCmd::createPanel({0, 4}));
    QVERIFY(!PanelCmd::createPanel({2, 0}));
    QCOMPARE(m_stack->count(), 1);
  }

  // "Add Panel" selects the new panel and makes it current; undo brings back the selection and
  // the panel current before.
  void insertPanel_data() {
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QString>("currentName");
    QTest::addColumn<QString>("afterUndo");
    QTest::newRow("two selected") << QList<int>{2, 1} << "C"
                                  << "{1,2} current C";
    QTest::newRow("nothing selected") << QList<int>{} << "C"
                                      << "{} current C";
  }
  void insertPanel() {
    QFETCH(QList<int>, selected);
    QFETCH(QString, currentName);
    QFETCH(QString, afterUndo);
    build(m_sb, "ABC");
    select(std::set<int>(selected.begin(), selected.end()), currentName);
    auto *p = new Panel(nullptr, true);
    p->setNote1("N");
    PanelCmd::insertPanel({0, 1}, p);
    QCOMPARE(scenes(m_sb), QString("[A N B C]"));
    QCOMPARE(selection(), QString("{1} current N"));
    const QString after = full(m_sb);
    m_stack->undo();
    QCOMPARE(scenes(m_sb), QString("[A B C]"));
    QCOMPARE(selection(), afterUndo);
    m_stack->redo();
    QCOMPARE(full(m_sb), after);
    QCOMPARE(m_stack->text(0), QString("Add Panel"));
  }

  // An insert that cannot happen pushes nothing and frees the new panel it was given.
  void insertNothing_data() {
    QTest::addColumn<int>("scene");
    QTest::addColumn<int>("index");
    QTest::newRow("index past the scene") << 0 << 4;
    QTest::newRow("negative index") << 0 << -1;
    QTest::newRow("no such scene") << 1 << 0;
  }
  void insertNothing() {
    QFETCH(int, scene);
    QFETCH(int, index);
    build(m_sb, "ABC");
    const QString before = full(m_sb);
    auto *p = new Panel(nullptr, true);
    bool freed = false;
    connect(p, &QObject::destroyed, this, [&freed] { freed = true; });
    PanelCmd::insertPanel({scene, index}, p);
    QVERIFY(freed);
    QCOMPARE(m_stack->count(), 0);
    QCOMPARE(full(m_sb), before);
  }

  // A dissolve or wipe goes with the deleted panel from both slots; its fades stay on it.
  void deletePanel() {
    build(m_sb, "ABC");
    dissolve(m_sb, 0);
    dissolve(m_sb, 1);
    Panel *b = panel(m_sb, "B");
    b->getEndTransition()->setStartDuration(2);
    Panel *c = panel(m_sb, "C");
    c->setEndTransition(new FadeOutTransition(c, Qt::black));
    select({0}, "A");
    QCOMPARE(transitions(m_sb), QString("A~B:3/3 B~C:2/3 C:out3"));
    const QString before = full(m_sb);
    PanelCmd::deletePanel({0, 1});
    QCOMPARE(scenes(m_sb), QString("[A C]"));
    QCOMPARE(transitions(m_sb), QString("C:out3"));
    QCOMPARE(selection(), QString("{0} current A"));
    checkUndoRedo(before, "Delete Panel");
    m_stack->undo();
    PanelCmd::deletePanel({0, 2});
    QCOMPARE(transitions(m_sb), QString("A~B:3/3"));
    m_stack->undo();
    QCOMPARE(full(m_sb), before);
  }

  // An Undo or Redo that takes the current panel out of the storyboard never leaves it current,
  // where the main window would go on drawing on a panel that no save writes: the panel now
  // standing at its place, else the one before, becomes current.
  void currentPanelLeavesWithItsPanel_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("then");
    const struct {
      const char *name, *command, *shown, *then;
    } rows[] = {
        {"Delete Panel redone", "delete panel", "B", "C"},
        {"last panel's Delete redone", "delete last", "D", "C"},
        {"Delete Scene redone", "delete scene", "D", "C"},
        {"Create Panel undone", "create", "N", "C"},
    };
    for (const auto &r : rows)
      QTest::newRow(r.name) << QString(r.command) << QString(r.shown) << QString(r.then);
  }
  void currentPanelLeavesWithItsPanel() {
    QFETCH(QString, command);
    QFETCH(QString, shown);
    QFETCH(QString, then);
    build(m_sb, "ABC|D");
    select({}, "A");
    if (command == "delete panel")
      PanelCmd::deletePanel({0, 1});
    else if (command == "delete last")
      PanelCmd::deletePanel({1, 0});
    else if (command == "delete scene")
      PanelCmd::deleteScene(1);
    else
      PanelCmd::createPanel({0, 2})->setNote1("N");
    if (command == "create") {
      TApp::instance()->getPanelHandle()->setPanel(panel(m_sb, "N"));
      m_stack->undo();
    } else {
      m_stack->undo();
      TApp::instance()->getPanelHandle()->setPanel(panel(m_sb, shown));
      m_stack->redo();
    }
    QVERIFY(current());
    QCOMPARE(current()->getNote1(), then);
  }

  // The several-panel delete also deletes the scenes it empties; this one leaves them.
  void deleteOnlyPanelLeavesItsScene() {
    build(m_sb, "A|B");
    PanelCmd::deletePanel({1, 0});
    QCOMPARE(scenes(m_sb), QString("[A][]"));
    m_stack->undo();
    QCOMPARE(scenes(m_sb), QString("[A][B]"));
  }

  // A position that names no panel pushes nothing at all.
  void deleteNothing_data() {
    QTest::addColumn<int>("scene");
    QTest::addColumn<int>("index");
    QTest::newRow("index past the scene") << 0 << 2;
    QTest::newRow("negative index") << 0 << -1;
    QTest::newRow("no such scene") << 2 << 0;
    QTest::newRow("empty scene") << 1 << 0;
  }
  void deleteNothing() {
    QFETCH(int, scene);
    QFETCH(int, index);
    build(m_sb, "AB");
    PanelCmd::createEmptyScene(1);
    m_stack->clear();
    const QString before = full(m_sb);
    PanelCmd::deletePanel({scene, index});
    QCOMPARE(m_stack->count(), 0);
    QCOMPARE(full(m_sb), before);
  }

  void movePanel_data() {
    QTest::addColumn<QString>("layout");
    QTest::addColumn<int>("fromScene");
    QTest::addColumn<int>("fromIndex");
    QTest::addColumn<int>("toScene");
    QTest::addColumn<int>("toIndex");
    QTest::addColumn<QString>("expected");
    QTest::newRow("first to index 2") << "ABC" << 0 << 0 << 0 << 2 << "[B A C]";
    QTest::newRow("first to the end") << "ABC" << 0 << 0 << 0 << 3 << "[B C A]";
    QTest::newRow("last to the front") << "ABC" << 0 << 2 << 0 << 0 << "[C A B]";
    QTest::newRow("to another scene") << "AB|CD" << 0 << 0 << 1 << 1 << "[B][C A D]";
    QTest::newRow("to the end of another") << "AB|CD" << 1 << 1 << 0 << 2 << "[A B D][C]";
    QTest::newRow("emptying its scene") << "A|BC" << 0 << 0 << 1 << 2 << "[][B C A]";
  }
  void movePanel() {
    QFETCH(QString, layout);
    QFETCH(int, fromScene);
    QFETCH(int, fromIndex);
    QFETCH(int, toScene);
    QFETCH(int, toIndex);
    QFETCH(QString, expected);
    build(m_sb, layout);
    select({0}, "A");
    const QString before = full(m_sb);
    PanelCmd::movePanel({fromScene, fromIndex}, {toScene, toIndex}, true);
    QCOMPARE(scenes(m_sb), expected);
    // The selection follows A to where it now stands.
    QCOMPARE(selection().section(' ', 1), QString("current A"));
    QCOMPARE(selectedNames(), QString("{A}"));
    checkUndoRedo(before, "Move Panel");
  }

  // Moves that would leave the panel where it is, or put it outside a scene, push nothing.
  void moveNothing_data() {
    QTest::addColumn<int>("fromIndex");
    QTest::addColumn<int>("toScene");
    QTest::addColumn<int>("toIndex");
    QTest::newRow("onto itself") << 1 << 0 << 1;
    QTest::newRow("in front of its follower") << 1 << 0 << 2;
    QTest::newRow("past the end") << 1 << 0 << 4;
    QTest::newRow("negative index") << 1 << 0 << -1;
    QTest::newRow("no such scene") << 1 << 1 << 0;
    QTest::newRow("no such panel") << 3 << 0 << 0;
  }
  void moveNothing() {
    QFETCH(int, fromIndex);
    QFETCH(int, toScene);
    QFETCH(int, toIndex);
    build(m_sb, "ABC");
    link(m_sb, 0);
    link(m_sb, 1);
    const QString before = full(m_sb);
    PanelCmd::movePanel({0, fromIndex}, {toScene, toIndex}, true);
    QCOMPARE(m_stack->count(), 0);
    QCOMPARE(full(m_sb), before);
  }

  // A link joins two global neighbours. Every command that parts them, by taking a panel away or
  // putting one between them, even across a scene border, undoes the link in the same step;
  // undo links them again. Keeping the global order keeps the links.
  void cameraLinks_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("expectedLinks");
    QTest::newRow("create at a border") << "create 1 0"
                                        << "[A B][N C D]"
                                        << "A>B C>D";
    QTest::newRow("create at a scene end") << "create 0 2"
                                           << "[A B N][C D]"
                                           << "A>B C>D";
    QTest::newRow("insert in a scene") << "insert 0 1"
                                       << "[A N B][C D]"
                                       << "B>C C>D";
    QTest::newRow("insert at a border") << "insert 1 0"
                                        << "[A B][N C D]"
                                        << "A>B C>D";
    QTest::newRow("delete") << "delete 0 1"
                            << "[A][C D]"
                            << "C>D";
    QTest::newRow("move across") << "move 1 1 0 1"
                                 << "[A D B][C]"
                                 << "B>C";
    QTest::newRow("move, linked on both sides") << "move 0 1 1 2"
                                                << "[A][C D B]"
                                                << "C>D";
    QTest::newRow("move, flag false") << "keep 1 1 0 0"
                                      << "[D A B][C]"
                                      << "A>B B>C";
    QTest::newRow("split scene keeps order") << "split 0 1"
                                             << "[A][B][C D]"
                                             << "A>B B>C C>D";
    QTest::newRow("new scene between") << "scene 1"
                                       << "[A B][N][C D]"
                                       << "A>B C>D";
    QTest::newRow("empty scene between") << "empty 1"
                                         << "[A B][][C D]"
                                         << "A>B B>C C>D";
    QTest::newRow("delete a scene") << "dscene 0"
                                    << "[C D]"
                                    << "C>D";
    QTest::newRow("paste a scene") << "iscene 1"
                                   << "[A B][N][C D]"
                                   << "A>B C>D";
  }
  void cameraLinks() {
    QFETCH(QString, command);
    QFETCH(QString, expected);
    QFETCH(QString, expectedLinks);
    build(m_sb, "AB|CD");
    for (int i = 0; i < 3; ++i)
      link(m_sb, i);
    QCOMPARE(links(m_sb), QString("A>B B>C C>D"));
    const QString before = full(m_sb);
    const QStringList a = command.split(' ');
    const auto arg = [&](int i) { return a.value(i).toInt(); };
    const auto named = [](Panel *p) {
      p->setNote1("N");
      return p;
    };
    if (a[0] == "create") named(PanelCmd::createPanel({arg(1), arg(2)}));
    if (a[0] == "insert") PanelCmd::insertPanel({arg(1), arg(2)}, named(new Panel(nullptr, true)));
    if (a[0] == "delete") PanelCmd::deletePanel({arg(1), arg(2)});
    if (a[0] == "move") PanelCmd::movePanel({arg(1), arg(2)}, {arg(3), arg(4)}, true);
    if (a[0] == "keep") PanelCmd::movePanel({arg(1), arg(2)}, {arg(3), arg(4)}, false);
    if (a[0] == "split") PanelCmd::splitScene({arg(1), arg(2)});
    if (a[0] == "scene") named(PanelCmd::createScene(arg(1))->getPanel(0));
    if (a[0] == "empty") PanelCmd::createEmptyScene(arg(1));
    if (a[0] == "dscene") PanelCmd::deleteScene(arg(1));
    if (a[0] == "iscene") {
      // A pasted panel: a copy of a linked one comes without its links.
      auto *scene = new Scene(true);
      Panel *copy = named(panel(m_sb, "B")->clone());
      copy->getSketch()->getCamera()->startCameraLinked = true; // even if it had one
      scene->addPanel(copy);
      PanelCmd::insertScene(scene, arg(1));
    }
    QCOMPARE(scenes(m_sb), expected);
    QCOMPARE(links(m_sb), expectedLinks);
    const QString after = full(m_sb);
    QCOMPARE(m_stack->count(), 1);
    m_stack->undo();
    QCOMPARE(full(m_sb), before);
    QCOMPARE(links(m_sb), QString("A>B B>C C>D"));
    m_stack->redo();
    QCOMPARE(full(m_sb), after);
  }

  // Flags without their partner are cleared by the next command that changes the panels' order,
  // and a panel that leaves takes a neighbour's flag that faces it with it; undo gives back
  // exactly the flags it found.
  void strayLinkFlagsAreCleared_data() {
    QTest::addColumn<QString>("flags");
    QTest::addColumn<bool>("create"); // else B is deleted
    QTest::newRow("create, flags at the ends") << "?>A C>?" << true;
    QTest::newRow("delete, the previous end flag alone") << "A>?" << false;
    QTest::newRow("delete, the next start flag alone") << "?>C" << false;
  }
  void strayLinkFlagsAreCleared() {
    QFETCH(QString, flags);
    QFETCH(bool, create);
    build(m_sb, "ABC");
    setLinks(m_sb, flags);
    QCOMPARE(links(m_sb), flags);
    if (create)
      PanelCmd::createPanel({0, 1});
    else
      PanelCmd::deletePanel({0, 1});
    QCOMPARE(links(m_sb), QString());
    m_stack->undo();
    QCOMPARE(links(m_sb), flags);
    m_stack->redo();
    QCOMPARE(links(m_sb), QString());
  }

  // The transitions of panel B, which lasts 10 frames: a dissolve from A whose part in B is 3
  // frames, and a fade out of 4. A part that no longer fits shrinks; below one frame it goes.
  void setTimeFitsTransitions_data() {
    QTest::addColumn<int>("frames");
    QTest::addColumn<QString>("expected");
    QTest::newRow("still fits") << 7 << "A~B:3/3 B:out4";
    QTest::newRow("start shrinks") << 6 << "A~B:3/2 B:out4";
    QTest::newRow("start goes, end shrinks by its old part") << 4 << "B:out1";
    QTest::newRow("both go") << 3 << "";
    QTest::newRow("zero is one frame") << 0 << "";
  }
  void setTimeFitsTransitions() {
    QFETCH(int, frames);
    QFETCH(QString, expected);
    build(m_sb, "ABC");
    Panel *b = panel(m_sb, "B");
    b->setTime(10);
    dissolve(m_sb, 0);
    b->setEndTransition(new FadeOutTransition(b, Qt::black));
    b->getEndTransition()->setDuration(4);
    const QString before = full(m_sb);
    PanelCmd::setTime(b, frames);
    QCOMPARE(b->getTime(), std::max(1, frames));
    QCOMPARE(transitions(m_sb), expected);
    checkUndoRedo(before, "Set Panel Time");
  }

  // Timings longer than the new duration are reset: the camera's and each animated layer's four
  // values; the same undo step gives them back.
  void setTimeFitsCameraAndLayers() {
    build(m_sb, "A", 10);
    Panel *a = panel(m_sb, "A");
    Camera *camera = a->getSketch()->getCamera();
    camera->startOffset = 3;
    camera->endOffset = 4;
    camera->easeIn = 1;
    camera->easeOut = 2;
    Layer *moving = movingLayer(QPointF(10, 0), 2, 5);
    auto *still = new Layer(false);
    still->startOffset = 4;
    still->endOffset = 4;
    a->getSketch()->addLayer(moving);
    a->getSketch()->addLayer(still);
    QVERIFY(moving->hasAnimation() && !still->hasAnimation());
    const QString before = full(m_sb);

    PanelCmd::setTime(a, 7); // fits the camera (7) and the layer (7)
    QCOMPARE(timing(camera->startOffset, camera->endOffset, camera->easeIn, camera->easeOut),
             QString("3,4,1,2"));
    m_stack->undo();
    PanelCmd::setTime(a, 6);
    QCOMPARE(timing(camera->startOffset, camera->endOffset, camera->easeIn, camera->easeOut),
             QString("0,0,0,0"));
    QCOMPARE(timing(moving->startOffset, moving->endOffset, moving->easeIn, moving->easeOut),
             QString("0,0,0,0"));
    QCOMPARE(timing(still->startOffset, still->endOffset, still->easeIn, still->easeOut),
             QString("4,4,0,0"));
    QCOMPARE(m_stack->count(), 1);
    checkUndoRedo(before, "Set Panel Time");
  }

  void setTimeSameDurationPushesNothing() {
    build(m_sb, "A", 1);
    PanelCmd::setTime(panel(m_sb, "A"), 1);
    PanelCmd::setTime(panel(m_sb, "A"), -4); // at least one frame: the same
    PanelCmd::setTime(nullptr, 3);
    QCOMPARE(m_stack->count(), 0);
  }

  // A step gives back what each selection held, to that selection alone: one made later, where a
  // selection that has gone lay in memory, is another and gets nothing of it.
  void aSelectionInAGoneOnesPlaceGetsNothingOfIt() {
    build(m_sb, "ABC");
    select({0}, "A");
    alignas(PanelSelection) unsigned char place[sizeof(PanelSelection)];
    auto *gone = new (place) PanelSelection();
    gone->setIndices({1});
    // A step that moves the user, whose Undo and Redo give the places back.
    PanelCmd::deletePanel({0, 0});
    QCOMPARE(selection(), QString("{} current B"));
    gone->setIndices({1});
    m_stack->undo();
    QCOMPARE(gone->getIndices(), std::set<int>{1}); // what it held is given back to it
    m_stack->redo();
    gone->~PanelSelection();
    auto *later = new (place) PanelSelection();
    m_stack->undo();
    QVERIFY(later->isEmpty());
    m_stack->redo();
    QVERIFY(later->isEmpty());
    later->~PanelSelection();
  }
};

PLOTVANE_TEST_MAIN(TestPanelCmd)
#include "test_panelcmd.moc"
