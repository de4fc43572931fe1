/*
 * Exercises the storyboard model, in which a StoryBoard holds scenes, scenes hold panels, and
 * global frames run through the panels in order. init puts a new storyboard in m_sb before a test,
 * and fixture::addScene fills it from lists of panel durations. The tests then change the model
 * and check what has to follow: numbers and places, frame positions, caption columns, pages,
 * picture versions and signals. A duration change updates the frame positions by itself, while the
 * dissolve tests call update after moving or removing panels. Objects that could lose their last
 * owner are held in a TSmartPointerT first.
 */
#include "testmain.h"

#include "storyboardfixture.h"

#include "model/audiotrack.h"
#include "model/camera.h"
#include "model/caption.h"
#include "model/dialogue.h"
#include "model/framemapdeferral.h"
#include "model/layer.h"
#include "model/sketch.h"
#include "model/transition.h"
#include "model/xsheetpage.h"

#include <QSignalSpy>

using Larkmere::Panel;
using Larkmere::Scene;
using Larkmere::StoryBoard;

// The panelByFrame rows carry one inner list of panel durations per scene, so this type has to
// pass through the meta-type system as a test column.
Q_DECLARE_METATYPE(QList<QList<int>>)

namespace {
// Index of a panel in the storyboard, -1 for null.
int indexOf(Panel *p) { return p ? p->getGlobalIndex() : -1; }

// Reads the titles from the panel's own captions rather than from the storyboard's list, so that a
// test can compare the two. The panel must not be null.
QStringList titlesOf(Panel *p) {
  QStringList titles;
  for (int i = 0; i < p->getCaptionCount(); ++i)
    titles << p->getCaption(i)->getTitle();
  return titles;
}
} // namespace

class TestStoryBoard : public QObject {
  Q_OBJECT
  std::unique_ptr<QUndoStack> m_stack;
  // Set anew by init, and a plain pointer that holds no reference.
  StoryBoard *m_sb = nullptr;

private Q_SLOTS:
  // Qt Test calls this before each test function and before each row of a data table, so scenes
  // added for one row are not there in the next.
  void init() { m_sb = fixture::freshStoryBoard(m_stack); }

  void newStoryBoardTakesPreferences() {
    QCOMPARE(m_sb->getCanvasSize(), QSize(640, 480));
    QCOMPARE(m_sb->getCameraSize(), QSize(640, 480));
    QCOMPARE(m_sb->getFPS(), 12);
    QCOMPARE(m_sb->getCaptionTitles(), QStringList({"Dialogue", "Special FX", "Notes"}));
    QCOMPARE(m_sb->getDialogueCount(), 3);
    // Dialogue columns run from 0 to the count less one; an index outside that range gives null.
    QVERIFY(m_sb->getDialogue(2) && !m_sb->getDialogue(3) && !m_sb->getDialogue(-1));
    QCOMPARE(m_sb->getSceneCount(), 0);
  }

  void emptyStoryBoard() {
    QCOMPARE(m_sb->getPanelCount(), 0);
    QCOMPARE(m_sb->getTotalFrameCount(), 0);
    // Frame -1 gives null here because there is no panel to fall back on; in a filled storyboard
    // it gives the first panel, as panelByFrame shows.
    for (int frame : {-1, 0, 1, 100})
      QVERIFY(!m_sb->getPanelByFrame(frame));
    QCOMPARE(m_sb->getFrameByPanel(0), 0);
    QCOMPARE(m_sb->getAnimationCount(), 0);
    QVERIFY(!m_sb->getPanel(0));
    QVERIFY(!m_sb->getScenePanel(0));
    QCOMPARE(m_sb->getScenePanelIndex(0), -1);
    // The range is cut to the panels that exist, so asking for ten panels of none gives 0 frames.
    QCOMPARE(m_sb->getFrameCount(0, 10), 0);
  }

  // Which panel shows a global frame, over scenes of the given panel durations.
  void panelByFrame_data() {
    QTest::addColumn<QList<QList<int>>>("scenes");
    QTest::addColumn<int>("frame");
    // The expected global index of the panel, or -1 where getPanelByFrame gives null.
    QTest::addColumn<int>("panel");
    const QList<QList<int>> fiveThree{{5, 3}};
    QTest::newRow("5,3 first frame") << fiveThree << 0 << 0;
    QTest::newRow("5,3 last of first") << fiveThree << 4 << 0;
    QTest::newRow("5,3 first of second") << fiveThree << 5 << 1;
    QTest::newRow("5,3 last frame") << fiveThree << 7 << 1;
    QTest::newRow("5,3 past the end") << fiveThree << 8 << -1;
    // The two ends differ: a frame before the start gives the first panel, a frame past the end
    // gives null.
    QTest::newRow("5,3 frame -1") << fiveThree << -1 << 0;
    QTest::newRow("empty storyboard") << QList<QList<int>>{} << 0 << -1;
    // The outer braces hold one scene without panels, while the row above has no scene at all.
    QTest::newRow("empty scene only") << QList<QList<int>>{{}} << 0 << -1;
    // A duration of 0 is stored as one frame: the panel owns exactly that frame.
    const QList<QList<int>> zero{{5, 0, 3}};
    QTest::newRow("zero-length panel, its frame") << zero << 5 << 1;
    // Stored as 5, 1 and 3 frames, the panels cover 0 to 4, 5, and 6 to 8, so frame 6 is already
    // the third panel's.
    QTest::newRow("zero-length panel, next frame") << zero << 6 << 2;
    QTest::newRow("zero-length panel, frame before") << zero << 4 << 0;
    const QList<QList<int>> negative{{5, -2, 3}};
    QTest::newRow("negative duration, its frame") << negative << 5 << 1;
    QTest::newRow("negative duration, next frame") << negative << 6 << 2;
    // The empty scene takes up neither frames nor panel indices: panel 0 covers 0 to 4, panel 1
    // covers 5 to 7 and panel 2 covers 8 and 9.
    const QList<QList<int>> scenes{{5}, {}, {3, 2}};
    QTest::newRow("across scenes") << scenes << 5 << 1;
    QTest::newRow("last scene, last panel") << scenes << 9 << 2;
    QTest::newRow("across scenes, past end") << scenes << 10 << -1;
  }
  void panelByFrame() {
    QFETCH(QList<QList<int>>, scenes);
    QFETCH(int, frame);
    QFETCH(int, panel);
    for (const QList<int> &durations : scenes)
      fixture::addScene(m_sb, durations);
    QCOMPARE(indexOf(m_sb->getPanelByFrame(frame)), panel);
  }

  void frameArithmeticFiveThree() {
    fixture::addScene(m_sb, {5, 3});
    QCOMPARE(m_sb->getPanelCount(), 2);
    QCOMPARE(m_sb->getTotalFrameCount(), 8);
    // getFrameByPanel gives the frame after the panel's last one, a running total: 5, then 5 + 3 =
    // 8. An index past the panels gives 0.
    QCOMPARE(m_sb->getFrameByPanel(0), 5);
    QCOMPARE(m_sb->getFrameByPanel(1), 8);
    QCOMPARE(m_sb->getFrameByPanel(2), 0);
    QCOMPARE(m_sb->getFrameByPanel(m_sb->getPanel(1)), 8);
    // Global frame 6 less the panel's start at 5 is frame 1 within the panel.
    QCOMPARE(m_sb->getPanelFrame(m_sb->getPanel(1), 6), 1);
    QCOMPARE(m_sb->getPanelFrame(m_sb->getPanel(0), 3), 3);
    QCOMPARE(m_sb->getPanelFrame(nullptr, 3), 0);
    QCOMPARE(m_sb->getFrameCount(1, 1), 0);
    QCOMPARE(m_sb->getFrameCount(0, m_sb->getPanelCount()), m_sb->getTotalFrameCount());
    // The second index is exclusive: 1 to 2 counts the second panel alone, and 1 to 1 above counts
    // nothing.
    QCOMPARE(m_sb->getFrameCount(1, 2), 3);
    // Indices outside the panels are cut to them, so -3 to 9 covers both panels, 5 + 3.
    QCOMPARE(m_sb->getFrameCount(-3, 9), 8);
  }

  void sceneFramesAndIndices() {
    Scene *a = fixture::addScene(m_sb, {2, 3});
    Scene *b = fixture::addScene(m_sb, {4});
    QCOMPARE(a->getNumber(), 1);
    QCOMPARE(b->getNumber(), 2);
    QCOMPARE(m_sb->getSceneStartFrame(a), 0);
    // The first scene's 2 + 3 frames come before it.
    QCOMPARE(m_sb->getSceneStartFrame(b), 5);
    QCOMPARE(m_sb->getSceneStartFrame(nullptr), 0);
    QCOMPARE(m_sb->getScenePanel(2), b);
    // Takes a global panel index and gives the place within that panel's scene: global panel 1 is
    // second in the first scene, and global panel 2 is first in the second.
    QCOMPARE(m_sb->getScenePanelIndex(1), 1);
    QCOMPARE(m_sb->getScenePanelIndex(2), 0);
    QVERIFY(!m_sb->getScenePanel(3));
    QVERIFY(!m_sb->getScenePanel(-1));
    // A later duration change updates the index of the current storyboard.
    m_sb->getPanel(0)->setTime(10);
    QCOMPARE(m_sb->getTotalFrameCount(), 17);
    // 10 + 3 frames now come before the second scene, although nothing here called update.
    QCOMPARE(m_sb->getSceneStartFrame(b), 13);
  }

  void setTime_data() {
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("emitted");
    QTest::newRow("new value") << 8 << 8 << 1;
    // Setting the stored value again sends no signal, so listeners hear of real changes only.
    QTest::newRow("same value") << 5 << 5 << 0;
    // Durations below 1 are raised to one frame before they are stored; going from 5 to 1 is then
    // one change and one signal.
    QTest::newRow("zero is one frame") << 0 << 1 << 1;
    QTest::newRow("negative is one frame") << -2 << 1 << 1;
  }
  void setTime() {
    QFETCH(int, value);
    QFETCH(int, stored);
    QFETCH(int, emitted);
    fixture::addScene(m_sb, {5});
    Panel *p = m_sb->getPanel(0);
    // Attached after the scene is built, so the signals counted come from the setTime call below
    // alone.
    QSignalSpy spy(p, &Panel::propertiesChanged);
    p->setTime(value);
    QCOMPARE(p->getTime(), stored);
    QCOMPARE(spy.count(), emitted);
    QCOMPARE(m_sb->getTotalFrameCount(), stored);
  }

  // Under a deferral a duration is stored and announced, the frame map waits for the holder's
  // update; nested deferrals end with the outer one.
  void setTimeUnderDeferral() {
    fixture::addScene(m_sb, {5, 3});
    Panel *p = m_sb->getPanel(0);
    QSignalSpy spy(p, &Panel::propertiesChanged);
    {
      const FrameMapDeferral outer;
      {
        const FrameMapDeferral inner;
        p->setTime(7);
      }
      // The inner deferral has ended, yet the outer one still holds the frame map back.
      QVERIFY(FrameMapDeferral::isActive());
      p->setTime(9);
      QCOMPARE(p->getTime(), 9);
      QCOMPARE(spy.count(), 2);
      // Still 5 + 3, although the panel already stores 9: totals are out of date until update
      // runs.
      QCOMPARE(m_sb->getTotalFrameCount(), 8);
      m_sb->update();
      QCOMPARE(m_sb->getFrameByPanel(0), 9);
    }
    QVERIFY(!FrameMapDeferral::isActive());
    // With no deferral left, setTime brings the map up to date itself again: 2 + 3 = 5.
    p->setTime(2);
    QCOMPARE(m_sb->getTotalFrameCount(), 5);
  }

  void defaultDurationIsAtLeastOneFrame() {
    TApp *app = TApp::instance();
    app->setDefaultPanelDuration(0);
    QCOMPARE(app->getDefaultPanelDuration(), 1);
    app->setDefaultPanelDuration(-4);
    QCOMPARE(app->getDefaultPanelDuration(), 1);
    app->setDefaultPanelDuration(7);
    Scene *s = fixture::addScene(m_sb, {});
    s->addPanel();
    QCOMPARE(s->getPanel(0)->getTime(), 7);
    // The default belongs to the application object and not to the storyboard, so the test leaves
    // it at 5 for those that run later.
    app->setDefaultPanelDuration(5);
  }

  void newPanel() {
    Scene *scene = fixture::addScene(m_sb, {5});
    Panel *p = scene->getPanel(0);
    QCOMPARE(p->getScene(), scene);
    QCOMPARE(p->getNumber(), 1);
    QCOMPARE(titlesOf(p), QStringList({"Dialogue", "Special FX", "Notes"}));
    for (int i = 0; i < 3; ++i)
      QVERIFY(p->getCaption(i)->getText().isEmpty());
    QVERIFY(!p->getCaption(-1));
    QVERIFY(!p->getCaption(3));
    Sketch *sketch = p->getSketch();
    QVERIFY(sketch);
    QCOMPARE(sketch->getPanel(), p);
    QCOMPARE(sketch->getLayerCount(), 1);
    QCOMPARE(sketch->getLayer(0)->getName(), QString("BG"));
    QVERIFY(sketch->getLayer(0)->isBackground());
    QVERIFY(sketch->getCamera());
    // The camera starts at the centre of the 640 × 480 canvas.
    QCOMPARE(sketch->getCamera()->getStartPos(), QPointF(320, 240));
    QCOMPARE(sketch->getCamera()->startLabel, QString("A"));
    QVERIFY(!p->hasSketchNote() && !p->hasTransition());
  }

  // Caption titles added, renamed and removed reach every panel of every scene.
  void captionTitles_data() {
    QTest::addColumn<QString>("op");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("titles");
    const QStringList same{"Dialogue", "Special FX", "Notes"};
    // Adding accepts an index equal to the count, which appends, and an empty title becomes
    // "Text".
    QTest::newRow("add at count, empty text")
        << "add" << 3 << "" << QStringList({"Dialogue", "Special FX", "Notes", "Text"});
    QTest::newRow("add at front") << "add" << 0 << "Shot"
                                  << QStringList({"Shot", "Dialogue", "Special FX", "Notes"});
    QTest::newRow("add past count") << "add" << 4 << "X" << same;
    QTest::newRow("add at -1") << "add" << -1 << "X" << same;
    QTest::newRow("rename 1") << "rename" << 1 << "SFX"
                              << QStringList({"Dialogue", "SFX", "Notes"});
    QTest::newRow("rename -1") << "rename" << -1 << "X" << same;
    // Renaming needs a column that exists, so the count itself is refused here, unlike in adding.
    QTest::newRow("rename count") << "rename" << 3 << "X" << same;
    QTest::newRow("remove 0") << "remove" << 0 << "" << QStringList({"Special FX", "Notes"});
    QTest::newRow("remove count") << "remove" << 3 << "" << same;
    // A move takes the target index from the text column. The target is the place after the move,
    // so Dialogue ends up last, at 2.
    QTest::newRow("move 0 to 2") << "move" << 0 << "2"
                                 << QStringList({"Special FX", "Notes", "Dialogue"});
    // The target has to be an existing place: 3 is refused with three columns and does not mean
    // the end.
    QTest::newRow("move 0 to count") << "move" << 0 << "3" << same;
  }
  // Every caption text is first set to its title and the global panel index, such as "Notes2", so
  // that a text under the wrong column or on the wrong panel can be told apart afterwards.
  void captionTitles() {
    QFETCH(QString, op);
    QFETCH(int, index);
    QFETCH(QString, text);
    QFETCH(QStringList, titles);
    fixture::addScene(m_sb, {2, 3});
    fixture::addScene(m_sb, {4});
    // Texts follow their columns.
    for (int i = 0; i < m_sb->getPanelCount(); ++i)
      for (int c = 0; c < 3; ++c)
        m_sb->getPanel(i)->setTextCaption(c, m_sb->getCaptionTitle(c) + QString::number(i));
    if (op == "add") m_sb->addTextCaption(index, text);
    if (op == "rename") m_sb->renameCaptionTitle(index, text);
    if (op == "remove") m_sb->removeCaption(index);
    if (op == "move") m_sb->moveCaptionTitle(index, text.toInt());
    QCOMPARE(m_sb->getCaptionTitles(), titles);
    for (int i = 0; i < m_sb->getPanelCount(); ++i) {
      Panel *p = m_sb->getPanel(i);
      QCOMPARE(titlesOf(p), titles);
      for (int c = 0; c < p->getCaptionCount(); ++c) {
        const QString t = p->getCaption(c)->getText();
        // A caption column that existed keeps its text; a new one is empty.
        if (t.isEmpty()) continue;
        // Takes off the panel index as a single character, which holds while there are fewer than
        // ten panels; three are used here.
        const QString column = t.left(t.size() - 1);
        // A renamed column keeps texts made from its old title, such as "Special FX0" under "SFX",
        // so the title comparison is skipped for that operation.
        QVERIFY2(op == "rename" || column == titles[c], qPrintable(t));
        QCOMPARE(t.right(1), QString::number(i));
      }
    }
  }

  void resetCaptionsEmptiesTitlesAndPanels() {
    fixture::addScene(m_sb, {2, 3});
    m_sb->resetCaptions();
    QCOMPARE(m_sb->getCaptionCount(), 0);
    QCOMPARE(m_sb->getPanel(1)->getCaptionCount(), 0);
  }

  // Panels accept the same index ranges as the storyboard for their own captions: adding allows
  // the count, while removing, moving, renaming and setting text need an existing index. Anything
  // else is ignored.
  void panelCaptionOperations() {
    Scene *s = fixture::addScene(m_sb, {2});
    Panel *p = s->getPanel(0);
    p->addTextCaption(3, QString());
    QCOMPARE(p->getCaption(3)->getTitle(), QString("Text"));
    // There are four captions by now, so 4 would append and 5 is one too far.
    p->addTextCaption(5, "no");
    QCOMPARE(p->getCaptionCount(), 4);
    p->removeCaption(4);
    p->moveCaption(0, 4);
    QCOMPARE(titlesOf(p), QStringList({"Dialogue", "Special FX", "Notes", "Text"}));
    p->setTextCaption(9, "ignored");
    p->renameCaption(-1, "ignored");
  }

  void panelPositions() {
    Scene *one = fixture::addScene(m_sb, {1});
    Scene *three = fixture::addScene(m_sb, {1, 1, 1});
    // The position codes are 0 for an only panel, 1 for the first, 3 for one in between and 2 for
    // the last. A panel without a scene also gives 0.
    QCOMPARE(one->getPanel(0)->getPanelPosition(), 0);
    QCOMPARE(three->getPanel(0)->getPanelPosition(), 1);
    QCOMPARE(three->getPanel(1)->getPanelPosition(), 3);
    QCOMPARE(three->getPanel(2)->getPanelPosition(), 2);
    QVERIFY(three->isFirstPanel(three->getPanel(0)));
    QVERIFY(three->isLastPanel(three->getPanel(2)));
    // A new panel has no reference yet; hold takes the first one and frees the panel at the end of
    // the test.
    auto *loose = new Panel(nullptr, false);
    TSmartPointerT<Panel> hold(loose);
    QCOMPARE(loose->getPanelPosition(), 0);
  }

  void sceneByFrame_data() {
    QTest::addColumn<int>("frame");
    QTest::addColumn<int>("panel");
    QTest::addColumn<int>("start");
    QTest::newRow("in first") << 3 << 0 << 0;
    QTest::newRow("first of second") << 4 << 1 << 4;
    // Past the end there is no panel, yet the start is still set, to that of the last panel: 4 for
    // panels of 4 and 6 frames.
    QTest::newRow("past end") << 10 << -1 << 4;
    QTest::newRow("negative") << -1 << 0 << 0;
  }
  void sceneByFrame() {
    QFETCH(int, frame);
    QFETCH(int, panel);
    QFETCH(int, start);
    Scene *s = fixture::addScene(m_sb, {4, 6});
    // -99 is no start that a row expects, so it shows up if the call does not set the value.
    int got = -99;
    Panel *p = s->getPanelByFrame(frame, got);
    QCOMPARE(p ? s->getPanelIndex(p) : -1, panel);
    QCOMPARE(got, start);
    QCOMPARE(s->getFrameCount(), 10);
  }

  // A scene without panels has no start to report, so the caller's value must stay. This differs
  // from a frame past the end of a filled scene, where the start is set although the result is
  // null.
  void emptySceneLeavesStartUntouched() {
    Scene *s = fixture::addScene(m_sb, {});
    int start = 42;
    QVERIFY(!s->getPanelByFrame(0, start));
    QCOMPARE(start, 42);
  }

  void scenePanelListEdges() {
    Scene *s = fixture::addScene(m_sb, {1, 2});
    // Index 2 equals the count, so there is nothing to remove, and the call is ignored.
    s->removePanel(2);
    QCOMPARE(s->getPanelCount(), 2);
    auto *p = new Panel(nullptr, false);
    // Inserting at the count appends. The scene becomes the panel's owner and gives it the number
    // index + 1, here 3.
    s->insertPanel(p, 2);
    QCOMPARE(s->getPanel(2), p);
    QCOMPARE(p->getNumber(), 3);
    QCOMPARE(p->getScene(), s);
    // 5 is past the count, so the call is refused and the panel does not enter the list a second
    // time.
    s->insertPanel(p, 5);
    QCOMPARE(s->getPanelCount(), 3);
    s->movePanel(2, 0);
    QCOMPARE(s->getPanel(0), p);
    QCOMPARE(p->getNumber(), 1);
    // The scene has the only reference up to here; without this one removePanel would destroy the
    // panel and the checks below would read freed memory.
    TSmartPointerT<Panel> hold(p);
    s->removePanel(p);
    QVERIFY(!p->getScene());
    QCOMPARE(s->getPanel(0)->getNumber(), 1);
    QCOMPARE(p->getRefCount(), 1);
  }

  // A panel's index in its scene and a scene's in the storyboard are their places in the lists
  // after every change, whatever numbers a document gave, kept by the lists' owners (no lookup
  // had to search for one); a panel of another scene, or taken out, has none in a scene, and a
  // scene taken out none in the storyboard.
  void placesFollowTheLists_data() {
    // A step is a verb and its numbers, scene index first: "number 0 0 3" gives panel 0 of scene 0
    // the number 3, "move 1 0 3" moves a panel within scene 1, and "carry 1 0 0 3" takes panel 0
    // of scene 1 to index 3 of scene 0.
    QTest::addColumn<QStringList>("steps");
    QTest::newRow("numbers from a document")
        << QStringList{"number 0 0 3", "number 0 1 1", "number 1 0 0", "number 1 3 -2"};
    QTest::newRow("inserted in front") << QStringList{"insert 1 0"};
    QTest::newRow("inserted at the end") << QStringList{"insert 0 3"};
    QTest::newRow("the first removed") << QStringList{"remove 1 0"};
    QTest::newRow("moved back and forth") << QStringList{"move 1 0 3", "move 1 3 1"};
    QTest::newRow("carried to another scene") << QStringList{"carry 1 0 0 3", "carry 0 1 2 0"};
    QTest::newRow("odd numbers, then moved") << QStringList{"number 0 2 1", "move 0 2 0"};
    QTest::newRow("the first scene removed") << QStringList{"removeScene 0"};
    // With the first scenes called 0, 1, 2 and the new ones N and M, the list goes from N 0 1 2 to
    // N 0 2 when scene 1 is removed, then to 0 2 N and finally 0 2 N M.
    QTest::newRow("scenes inserted, removed and moved")
        << QStringList{"addScene 0", "removeScene 2", "moveScene 0 2", "addScene 3"};
  }
  void placesFollowTheLists() {
    QFETCH(QStringList, steps);
    for (const QList<int> &durations : QList<QList<int>>{{1, 1, 1}, {1, 1, 1, 1}, {1, 1}})
      fixture::addScene(m_sb, durations);
    std::vector<TSmartPointerT<Panel>> outPanels;
    std::vector<TSmartPointerT<Scene>> outScenes;
    // These counters are static and keep counting over all tests in the run, so the test compares
    // before and after instead of expecting 0.
    const int lostPanels = Scene::getLostPlaceCount(), lostScenes = StoryBoard::getLostPlaceCount();
    for (const QString &step : steps) {
      const QStringList w = step.split(' ');
      // value gives an empty string past the end of the list and toInt turns that into 0, so steps
      // with few numbers can share this helper.
      const auto arg = [&](int i) { return w.value(i).toInt(); };
      // For scene steps this lookup can go past the list, as "addScene 3" does with three scenes,
      // so s is used by the steps alone that name an existing scene.
      Scene *s = m_sb->getScene(arg(1));
      if (w[0] == "number") s->getPanel(arg(2))->setNumber(arg(3));
      if (w[0] == "insert") s->insertPanel(new Panel(nullptr, false), arg(2));
      // Held before the next line takes the panel out, so the panel is still alive when the checks
      // at the end ask for its index. removeScene below works the same way.
      if (w[0] == "remove") outPanels.emplace_back(s->getPanel(arg(2)));
      if (w[0] == "remove") s->removePanel(arg(2));
      if (w[0] == "move") s->movePanel(arg(2), arg(3));
      if (w[0] == "carry") {
        // Between the two calls neither scene owns the panel; this reference keeps it alive on the
        // way.
        TSmartPointerT<Panel> panel(s->getPanel(arg(2)));
        s->removePanel(panel.getPointer());
        m_sb->getScene(arg(3))->insertPanel(panel.getPointer(), arg(4));
      }
      if (w[0] == "addScene") m_sb->insertSceneEntry(arg(1), new Scene(false));
      if (w[0] == "removeScene") outScenes.emplace_back(s);
      if (w[0] == "removeScene") m_sb->removeSceneEntry(arg(1));
      if (w[0] == "moveScene") m_sb->moveScene(arg(1), arg(2));
    }
    for (int k = 0; k < m_sb->getSceneCount(); ++k) {
      Scene *scene = m_sb->getScene(k);
      QCOMPARE(m_sb->getSceneIndex(scene), k);
      // Each panel is looked up in each scene: its own gives its place, the others -1.
      for (int i = 0; i < scene->getPanelCount(); ++i)
        for (int other = 0; other < m_sb->getSceneCount(); ++other)
          QCOMPARE(m_sb->getScene(other)->getPanelIndex(scene->getPanel(i)), other == k ? i : -1);
      for (const TSmartPointerT<Panel> &out : outPanels)
        QCOMPARE(scene->getPanelIndex(out.getPointer()), -1);
    }
    for (const TSmartPointerT<Scene> &out : outScenes)
      QCOMPARE(m_sb->getSceneIndex(out.getPointer()), -1);
    QCOMPARE(m_sb->getSceneIndex(nullptr), -1);
    // An unchanged count means that no lookup had to search, so the owners kept the places right
    // during the steps themselves.
    QCOMPARE(Scene::getLostPlaceCount(), lostPanels);
    QCOMPARE(StoryBoard::getLostPlaceCount(), lostScenes);
  }

  // A panel or page that outlives its scene (held by an undo record) must not point at it.
  void sceneDestructionClearsBackPointers() {
    // The new scene already has a panel, which is taken below without adding one.
    auto *s = new Scene(false);
    s->addXSheetPage(new XSheetPage(s));
    // The panel and the page have to be held before the scene goes, or they would be destroyed
    // with it.
    TSmartPointerT<Panel> panel(s->getPanel(0));
    TSmartPointerT<XSheetPage> page(s->getXSheetPage(0));
    { TSmartPointerT<Scene> last(s); } // the only reference: the scene is destroyed
    QVERIFY(!panel->getScene());
    QVERIFY(!page->getScene());
    QCOMPARE(panel->getPanelPosition(), 0);
  }

  void storyBoardSettings() {
    const double aspect = m_sb->getCanvasAspect();
    // A canvas without height is stored, but the aspect keeps its earlier value, as 300 / 0 has no
    // usable result.
    m_sb->setCanvasSize(QSize(300, 0));
    QCOMPARE(m_sb->getCanvasSize(), QSize(300, 0));
    QCOMPARE(m_sb->getCanvasAspect(), aspect);
    m_sb->setCanvasSize(QSize(300, 100));
    QCOMPARE(m_sb->getCanvasAspect(), 3.0);
    m_sb->setDefaultCameraSize(0.5);
    m_sb->setDefaultCameraSize(1.5);
    QCOMPARE(m_sb->getDefaultCameraSize(), 0.5);
    // Comparisons of NaN with < and > are false, so a check that looks for values below or above
    // the range would let it in; it has to be refused all the same.
    m_sb->setDefaultCameraSize(qQNaN());
    QCOMPARE(m_sb->getDefaultCameraSize(), 0.5);
    m_sb->setDefaultCameraSize(0);
    QCOMPARE(m_sb->getDefaultCameraSize(), 0.0);
  }

  // The canvas size, the camera size, the fit and the default camera size frame every panel's
  // picture: a change gives every sketch a new version, announced by the storyboard's panels as
  // no edit, and reaching a sketch outside the storyboard (an undo record's) when it is asked.
  // The same value again changes nothing.
  void framingRenewsEveryPicture_data() {
    QTest::addColumn<QString>("setting");
    QTest::addColumn<bool>("changed");
    for (const char *setting : {"canvas size", "camera size", "fit", "default camera size"})
      for (bool changed : {true, false})
        QTest::addRow("%s%s", setting, changed ? "" : ", the same again")
            << QString(setting) << changed;
  }
  void framingRenewsEveryPicture() {
    QFETCH(QString, setting);
    QFETCH(bool, changed);
    fixture::addScene(m_sb, {5, 3});
    Sketch *a = m_sb->getPanel(0)->getSketch();
    Sketch *b = m_sb->getPanel(1)->getSketch();
    // Belongs to no panel, so no signal from the storyboard's panels renews it.
    TSmartPointerT<Sketch> outside(new Sketch());
    // Asking brings the outside sketch up to date too, so a different version later can be put
    // down to the setting under test.
    const quint64 before[] = {a->getVersion(), b->getVersion(), outside->getVersion()};
    QSignalSpy announced(a, &Sketch::versionChanged), edited(a, &Sketch::sketchModified);
    QSignalSpy announcedB(b, &Sketch::versionChanged);
    if (setting == "canvas size")
      m_sb->setCanvasSize(changed ? QSize(320, 180) : m_sb->getCanvasSize());
    if (setting == "camera size")
      m_sb->setCameraSize(changed ? QSize(1280, 720) : m_sb->getCameraSize());
    // With changed true this passes the opposite of the present fit, with changed false the
    // present fit itself.
    if (setting == "fit") m_sb->setVerticalFit(changed != m_sb->getVerticalFit());
    if (setting == "default camera size")
      m_sb->setDefaultCameraSize(changed ? 0.6 : m_sb->getDefaultCameraSize());
    QCOMPARE(announced.count(), changed ? 1 : 0);
    QCOMPARE(announcedB.count(), changed ? 1 : 0);
    QCOMPARE(edited.count(), 0);
    QCOMPARE(a->getVersion() != before[0], changed);
    QCOMPARE(b->getVersion() != before[1], changed);
    QCOMPARE(outside->getVersion() != before[2], changed);
    // Asked again, the versions stay until the next change.
    const quint64 after = outside->getVersion();
    QCOMPARE(outside->getVersion(), after);
    // Versions differ between sketches as well as over time, so two pictures never share one here.
    QVERIFY(a->getVersion() != b->getVersion());
  }

  void moveScene() {
    Scene *a = fixture::addScene(m_sb, {1});
    Scene *b = fixture::addScene(m_sb, {1});
    // The target must be an existing place. With two scenes 2 is refused and the order stays.
    m_sb->moveScene(0, 2);
    QCOMPARE(m_sb->getScene(0), a);
    m_sb->moveScene(0, 1);
    QCOMPARE(m_sb->getScene(0), b);
    QCOMPARE(b->getNumber(), 1);
    QCOMPARE(a->getNumber(), 2);
    QVERIFY(!m_sb->getScene(2) && !m_sb->getScene(-1));
  }

  void xsheetPages_data() {
    QTest::addColumn<QList<int>>("sceneFrames");
    QTest::addColumn<QList<int>>("pages");
    // Pages are frames / 100 rounded up within a scene: 0 frames need none, 100 need one and 101
    // need two.
    QTest::newRow("0, 100, 101 frames") << QList<int>{0, 100, 101} << QList<int>{0, 1, 2};
    QTest::newRow("1 and 200 frames") << QList<int>{1, 200} << QList<int>{1, 2};
  }
  void xsheetPages() {
    QFETCH(QList<int>, sceneFrames);
    QFETCH(QList<int>, pages);
    // A scene of 0 frames is built without panels, because a panel of duration 0 would be stored
    // as one frame and need a page.
    for (int frames : sceneFrames)
      fixture::addScene(m_sb, frames > 0 ? QList<int>{frames} : QList<int>{});
    int total = 0;
    for (int n : pages)
      total += n;
    QCOMPARE(m_sb->getXSheetPageCount(100), total);
    // The result tells whether pages were added or removed, so a second call with nothing changed
    // gives false.
    QVERIFY(m_sb->updateXSheetPages(100));
    QVERIFY(!m_sb->updateXSheetPages(100));
    int first = 0;
    for (int i = 0; i < pages.size(); ++i) {
      Scene *s = m_sb->getScene(i);
      QCOMPARE(s->getXSheetPageCount(), pages[i]);
      // The index of a scene's first page is the number of pages in the scenes before it. In the
      // first row these are 0, 0 and 1, the empty scene sharing its index with the one after it.
      QCOMPARE(m_sb->getXSheetPageIndex(s, 100), first);
      for (int k = 0; k < pages[i]; ++k) {
        XSheetPage *page = m_sb->getXSheetPage(first + k, 100);
        QCOMPARE(page, s->getXSheetPage(k));
        // Page numbers start again at 1 in every scene, while the index used for the lookup runs
        // through the whole storyboard.
        QCOMPARE(page->getNumber(), k + 1);
        QCOMPARE(page->getScene(), s);
        // With a page size as second argument getScene takes a page index and gives the scene that
        // page belongs to, unlike the one-argument form above, which takes a scene index.
        QCOMPARE(m_sb->getScene(first + k, 100), s);
      }
      first += pages[i];
    }
    QVERIFY(!m_sb->getXSheetPage(total, 100));
    QVERIFY(!m_sb->getScene(total, 100));
    QVERIFY(!m_sb->getXSheetPage(-1, 100));
    // A page size of 0 is refused rather than divided by.
    QCOMPARE(m_sb->getXSheetPageCount(0), 0);
    QVERIFY(!m_sb->updateXSheetPages(0));
  }

  void xsheetPagesShrinkWithTheScene() {
    Scene *s = fixture::addScene(m_sb, {250});
    m_sb->updateXSheetPages(100);
    QCOMPARE(s->getXSheetPageCount(), 3);
    TSmartPointerT<XSheetPage> last(s->getXSheetPage(2));
    // The scene drops from 250 to 150 frames, so two pages are enough, but the third one stays
    // until updateXSheetPages is called.
    s->getPanel(0)->setTime(150);
    QVERIFY(m_sb->updateXSheetPages(100));
    QCOMPARE(s->getXSheetPageCount(), 2);
    // A dropped page no longer points at its scene, and the count of 1 below is the reference held
    // in this test.
    QVERIFY(!last->getScene());
    QCOMPARE(last->getRefCount(), 1);
  }

  // Fades and dissolves and the frames they affect.
  void transitionAt_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("atStart");
    QTest::addColumn<QList<int>>("affected");
    // Panel of 10 frames.
    QTest::newRow("fade in 3") << int(Transition::FadeInType) << true << QList<int>{0, 1, 2, 3};
    // A transition at the end covers the panel's last frames, 10 - 3 = 7 onwards. At the start the
    // frame equal to the duration counts as well, so the fade in above covers 0 to 3, four frames.
    QTest::newRow("fade out 3") << int(Transition::FadeOutType) << false << QList<int>{7, 8, 9};
    // Dissolve with start duration 3 and end duration 2: at the second panel's start it
    // lasts its end duration, at the first panel's end its start duration.
    QTest::newRow("dissolve at start")
        << int(Transition::DissolveType) << true << QList<int>{0, 1, 2};
    QTest::newRow("dissolve at end")
        << int(Transition::DissolveType) << false << QList<int>{7, 8, 9};
    // Wipes follow the dissolve: at the start the end duration of 2 applies and covers 0, 1 and 2.
    QTest::newRow("wipe at start") << int(Transition::WipeLeftType) << true << QList<int>{0, 1, 2};
  }
  void transitionAt() {
    QFETCH(int, type);
    QFETCH(bool, atStart);
    QFETCH(QList<int>, affected);
    fixture::addScene(m_sb, {10, 10});
    Panel *a = m_sb->getPanel(0);
    Panel *b = m_sb->getPanel(1);
    // The second panel takes the start transition and the first one the end transition, as a
    // dissolve or wipe lies between the two.
    Panel *p = atStart ? b : a;
    Transition *t = nullptr;
    if (type == Transition::FadeInType) t = new FadeInTransition(p, Qt::white);
    if (type == Transition::FadeOutType) t = new FadeOutTransition(p, Qt::white);
    if (type == Transition::DissolveType) t = new DissolveTransition(a, b);
    if (type == Transition::WipeLeftType) t = new WipeTransition(a, b, true);
    // The two durations differ on purpose, so that a panel using the wrong one covers the wrong
    // frames.
    t->setStartDuration(3);
    t->setEndDuration(2);
    // The panel's slot takes the first reference to t and so frees it together with the panel.
    if (atStart)
      p->setStartTransition(t);
    else
      p->setEndTransition(t);
    for (int frame = -1; frame < 10; ++frame) {
      // Frames before the panel also give its start transition, so -1 is expected to match there
      // and not at the end.
      const bool expected = affected.contains(frame) || (atStart && frame < 0);
      QCOMPARE(p->transitionAt(frame) == t, expected);
    }
  }

  void transitionKinds() {
    fixture::addScene(m_sb, {3, 3});
    Panel *a = m_sb->getPanel(0);
    Panel *b = m_sb->getPanel(1);
    TSmartPointerT<Transition> left(new WipeTransition(a, b, true));
    TSmartPointerT<Transition> right(new WipeTransition(a, b, false));
    // One class makes both wipes: its last argument picks type 3 when true and type 4 when false.
    QCOMPARE(left->getType(), 3);
    QCOMPARE(right->getType(), 4);
    for (const auto &t : {left, right}) {
      QCOMPARE(t->getStartDuration(), 3);
      QCOMPARE(t->getEndDuration(), 3);
      QCOMPARE(t->getDuration(), 3);
    }
    TSmartPointerT<Transition> fade(new FadeInTransition(a, Qt::red));
    QVERIFY(fade->isValid());
    // A new fade reports a start duration of -1 until one is set.
    QCOMPARE(fade->getStartDuration(), -1);
    QCOMPARE(fade->getColor(), QColor(Qt::red));
    // A dissolve needs both panels; without the second it can be created but is not valid.
    TSmartPointerT<Transition> loose(new DissolveTransition(a, nullptr));
    QVERIFY(!loose->isValid());
  }

  void dissolveValidityFollowsMoves() {
    Scene *s = fixture::addScene(m_sb, {3, 3, 3});
    Panel *a = s->getPanel(0);
    Panel *b = s->getPanel(1);
    TSmartPointerT<Transition> t(new DissolveTransition(a, b));
    QVERIFY(t->isValid());
    // The order is now first, third, second, so the two panels are no longer neighbours.
    s->movePanel(1, 2);
    // The validity is checked after update, which a move in the scene does not stand in for here.
    m_sb->update();
    QVERIFY(!t->isValid());
    s->movePanel(2, 1);
    m_sb->update();
    QVERIFY(t->isValid());
    // Moved the other way round: the second panel now comes first.
    s->movePanel(0, 1);
    m_sb->update();
    // The panels are neighbours again but in reverse order, which is not enough: the first panel
    // has to come directly before the second.
    QVERIFY(!t->isValid());
  }

  // A dissolve held by a panel whose partner is destroyed no longer points at it.
  void dissolveForgetsADestroyedPanel() {
    Scene *s = fixture::addScene(m_sb, {3, 3});
    Panel *a = s->getPanel(0);
    Panel *b = s->getPanel(1);
    auto *t = new DissolveTransition(a, b);
    a->setEndTransition(t);
    b->setStartTransition(t);
    s->removePanel(b); // the last reference: b is destroyed
    m_sb->update();
    QCOMPARE(a->getEndTransition(), t);
    QVERIFY(!t->getSecondPanel());
    QVERIFY(!t->isValid());
    // Both slots held the transition. The destroyed panel let go of its reference, which leaves
    // the one in the first panel.
    QCOMPARE(t->getRefCount(), 1);
  }

  void panelSlotsCountReferences() {
    Scene *s = fixture::addScene(m_sb, {3});
    Panel *p = s->getPanel(0);
    TSmartPointerT<Transition> t(new FadeInTransition(p, Qt::black));
    p->setStartTransition(t.getPointer());
    // Setting the same transition again must neither add a reference nor destroy it: the count
    // stays at 2, one for t and one for the slot.
    p->setStartTransition(t.getPointer());
    QCOMPARE(t->getRefCount(), 2);
    p->setStartTransition(nullptr);
    QCOMPARE(t->getRefCount(), 1);
    QVERIFY(!p->hasTransition());
  }

  void sketchNoteReleasedOnce() {
    TSmartPointerT<Sketch> note;
    {
      auto *p = new Panel(nullptr, true);
      TSmartPointerT<Panel> hold(p);
      p->addSketchNote();
      QVERIFY(p->hasSketchNote());
      QCOMPARE(p->getSketchNote()->getLayerCount(), 1);
      QVERIFY(p->getSketchNote()->getLayer(0)->isBackground());
      note = p->getSketchNote();
      // One reference is held here and one by the panel; the outer variable lets the test look at
      // the note after the panel is gone.
      QCOMPARE(note->getRefCount(), 2);
      // The panel has to clear its pointer as well as release the note. Otherwise its destructor
      // would release it a second time and take away the reference held here.
      p->removeSketchNote();
      QVERIFY(!p->hasSketchNote());
      QCOMPARE(note->getRefCount(), 1);
    }
    // The panel is gone and did not release the note again.
    QCOMPARE(note->getRefCount(), 1);
  }

  void cloneLeavesNoteAndTransitions() {
    Scene *s = fixture::addScene(m_sb, {7});
    Panel *p = s->getPanel(0);
    p->setNote1("one");
    p->setNote2("two");
    p->setTextCaption(1, "<b>boom</b>");
    p->addSketchNote();
    p->setStartTransition(new FadeInTransition(p, Qt::black));
    TSmartPointerT<Panel> c(p->clone());
    // The clone stands alone until it is inserted into a scene.
    QVERIFY(!c->getScene());
    QCOMPARE(c->getTime(), 7);
    QCOMPARE(c->getNote1(), QString("one"));
    QCOMPARE(c->getNote2(), QString("two"));
    QCOMPARE(c->getCaption(1)->getText(), QString("<b>boom</b>"));
    QVERIFY(!c->hasSketchNote() && !c->hasTransition());
    // The picture is copied deeply: the sketch and its camera are new objects, and the new sketch
    // points back at the clone, so drawing in one panel leaves the other as it was.
    QVERIFY(c->getSketch() && c->getSketch() != p->getSketch());
    QCOMPARE(c->getSketch()->getPanel(), c.getPointer());
    QCOMPARE(c->getSketch()->getLayerCount(), 1);
    QVERIFY(c->getSketch()->getCamera() != p->getSketch()->getCamera());
  }

  void panelGroup() {
    auto *a = new Panel(nullptr, false);
    auto *b = new Panel(nullptr, false);
    {
      PanelGroup g;
      g.addPanel(a);
      // Unlike Scene::insertPanel, where the count appends, a group refuses it. b has no reference
      // yet and stays usable for the insert below.
      g.insertPanel(b, 1); // the count is refused
      QCOMPARE(g.getPanelCount(), 1);
      g.insertPanel(b, 0);
      QCOMPARE(g.getPanel(0), b);
      QCOMPARE(a->getRefCount(), 1);
      // The copy holds clones of the panels, so the two groups do not share them.
      std::unique_ptr<PanelGroup> copy(g.clone());
      QCOMPARE(copy->getPanelCount(), 2);
      QVERIFY(copy->getPanel(0) != b);
      g.removePanel(5);
      QCOMPARE(g.getPanelCount(), 2);
    }
    // The group released both: they are gone (nothing else to check but no crash under ASan).
  }

  // Every change of the audio-track list is announced once, with its indices; a change that
  // changes nothing is not announced.
  void audioTracksAreAnnounced() {
    // The signals carry indices: the place of insertion or removal, or the places before and after
    // a move.
    QSignalSpy inserted(m_sb, &StoryBoard::audioTrackInserted);
    QSignalSpy removed(m_sb, &StoryBoard::audioTrackRemoved);
    QSignalSpy moved(m_sb, &StoryBoard::audioTrackMoved);
    TSmartPointerT<AudioTrack> a(new AudioTrack("A")), b(new AudioTrack("B"));
    TSmartPointerT<AudioTrack> c(new AudioTrack("C"));
    m_sb->insertAudioTrack(0, a.getPointer());
    m_sb->insertAudioTrack(9, b.getPointer());  // past the end: appended
    m_sb->insertAudioTrack(-3, c.getPointer()); // before the start: first
    m_sb->insertAudioTrack(0, a.getPointer());  // held already
    QCOMPARE(inserted.size(), 3);
    QCOMPARE(inserted[1].at(0).toInt(), 1);
    QCOMPARE(inserted[2].at(0).toInt(), 0);
    // Adding A, B and then C in front gives C, A, B; the fourth call changed nothing, as A is
    // already in the list.
    QCOMPARE(m_sb->getAudioTrack(0), c.getPointer());

    m_sb->moveAudioTrack(0, 2);
    // This move to the same place and the next one to the count, 3, leave the list alone and send
    // nothing, so one signal remains from the three calls.
    m_sb->moveAudioTrack(1, 1);
    m_sb->moveAudioTrack(0, 3);
    QCOMPARE(moved.size(), 1);
    QCOMPARE(moved[0].at(0).toInt(), 0);
    QCOMPARE(moved[0].at(1).toInt(), 2);
    QCOMPARE(m_sb->getAudioTrack(2), c.getPointer());

    TSmartPointerT<AudioTrack> stranger(new AudioTrack("D"));
    m_sb->removeAudioTrack(stranger.getPointer());
    m_sb->removeAudioTrack(b.getPointer());
    QCOMPARE(removed.size(), 1);
    // After the move the list is A, B, C, so B goes from index 1. The track that was never in the
    // list sent no signal.
    QCOMPARE(removed[0].at(0).toInt(), 1);
    QCOMPARE(m_sb->getAudioTrackCount(), 2);
    QCOMPARE(b->getRefCount(), 1); // the list let go of its reference
  }

  void dialogue_data() {
    QTest::addColumn<QString>("phoneme2");
    QTest::addColumn<QString>("comment2");
    QTest::addColumn<QString>("phoneme");
    QTest::addColumn<QString>("comment");
    // First call always: frame 12, phoneme "<none>", comment "hello".
    QTest::newRow("set phoneme, keep comment") << "AI"
                                               << "<none>"
                                               << "AI"
                                               << "hello";
    QTest::newRow("empty text clears") << "<none>"
                                       << ""
                                       << ""
                                       << "";
    QTest::newRow("both kept") << "<none>"
                               << "<none>"
                               << ""
                               << "hello";
  }
  void dialogue() {
    QFETCH(QString, phoneme2);
    QFETCH(QString, comment2);
    QFETCH(QString, phoneme);
    QFETCH(QString, comment);
    TSmartPointerT<Dialogue> d(new Dialogue);
    QVERIFY(d->isEmpty());
    // The frame has no element yet, so leaving the phoneme alone makes it empty rather than
    // storing the marker text.
    d->addElement(12, "<none>", "hello");
    QVERIFY(!d->isEmpty());
    QCOMPARE(d->getElement(12).phoneme, QString());
    QCOMPARE(d->getElement(12).comment, QString("hello"));
    d->addElement(12, phoneme2, comment2);
    QCOMPARE(d->getElement(12).phoneme, phoneme);
    QCOMPARE(d->getElement(12).comment, comment);
    // Both calls work on the one element of frame 12, which stays in the list even when both of
    // its texts are empty.
    QCOMPARE(d->getElements().size(), 1);
  }

  void dialogueRows() {
    TSmartPointerT<Dialogue> d(new Dialogue);
    QCOMPARE(d->getElement(3).phoneme, QString());
    d->addPhoneme(3, "O");
    // The marker leaves the comment empty, but the call still makes an element for frame 4, so two
    // are counted below.
    d->addComment(4, "<none>");
    QCOMPARE(d->getElements().size(), 2);
    d->removeElement(3);
    d->removeElement(4);
    QVERIFY(d->isEmpty());
    // Removing a frame that has no element is ignored.
    d->removeElement(4);
    QVERIFY(d->isEmpty());
  }
};

PLOTVANE_TEST_MAIN(TestStoryBoard)
#include "test_storyboard.moc"
