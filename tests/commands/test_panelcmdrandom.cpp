// A few hundred seeded random edits with the structure commands, some undone and redone on the
// way; after each one the storyboard must be consistent. Undoing everything must give back the
// first storyboard, object for object, and redoing everything the last one.

#include "testmain.h"

#include "structuretext.h"

#include "commands/panelcmd.h"
#include "commands/undo.h"

#include <QRandomGenerator>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QUndoCommand>

using namespace structure;

namespace {
// Links the cameras of the panels at global index i and i + 1, as the camera tool would; undo
// unlinks them. Only for two panels without links on those sides.
class UndoTestLink : public QUndoCommand {
public:
  UndoTestLink(Panel *a, Panel *b) : m_a(a->getSketch()), m_b(b->getSketch()) {}
  void redo() override { set(true); }
  void undo() override { set(false); }

private:
  void set(bool on) {
    m_a->getCamera()->endCameraLinked = on;
    m_b->getCamera()->startCameraLinked = on;
  }
  TSmartPointerT<Sketch> m_a, m_b;
};

// Puts a transition into empty slots; undo empties them again.
class UndoTestTransition : public QUndoCommand {
public:
  UndoTestTransition(Transition *t, Panel *start, Panel *end)
      : m_t(t), m_start(start), m_end(end) {}
  void redo() override { set(m_t.getPointer()); }
  void undo() override { set(nullptr); }

private:
  void set(Transition *t) {
    if (m_start) m_start->setStartTransition(t);
    if (m_end) m_end->setEndTransition(t);
  }
  TSmartPointerT<Transition> m_t;
  TSmartPointerT<Panel> m_start, m_end;
};

Camera *cameraOf(Panel *p) { return p->getSketch() ? p->getSketch()->getCamera() : nullptr; }
} // namespace

class TestPanelCmdRandom : public QObject {
  Q_OBJECT
  std::unique_ptr<QUndoStack> m_stack;
  StoryBoard *m_sb = nullptr;
  QRandomGenerator m_rng;
  int m_names = 0;

  int pick(int n) { return n > 0 ? int(m_rng.bounded(n)) : 0; }
  bool chance(int percent) { return pick(100) < percent; }
  int panelCount() const { return m_sb->getPanelCount(); }

  Panel *named(Panel *p) {
    if (p) p->setNote1(QString("N%1").arg(++m_names));
    return p;
  }

  PanelCmd::Position anyPanel() {
    Panel *p = m_sb->getPanel(pick(panelCount()));
    return p ? PanelCmd::Position{m_sb->getSceneIndex(p->getScene()),
                                  p->getScene()->getPanelIndex(p)}
             : PanelCmd::Position{0, 0};
  }
  PanelCmd::Position anyPlace() {
    const int s = pick(m_sb->getSceneCount());
    const Scene *scene = m_sb->getScene(s);
    return {s, scene ? pick(scene->getPanelCount() + 1) : 0};
  }
  std::set<int> anySet() {
    std::set<int> set;
    const int n = 1 + pick(4);
    const int first = pick(panelCount());
    for (int i = 0; i < n; ++i)
      set.insert(std::min(panelCount() - 1, first + pick(3 * n)));
    return set;
  }

  void addTestLink() {
    const int i = pick(panelCount() - 1);
    Panel *a = m_sb->getPanel(i), *b = m_sb->getPanel(i + 1);
    if (!a || !b || !cameraOf(a) || !cameraOf(b)) return;
    if (cameraOf(a)->endCameraLinked || cameraOf(b)->startCameraLinked) return;
    Undo::push(new UndoTestLink(a, b));
  }

  void addTestTransition() {
    const int i = pick(panelCount());
    Panel *a = m_sb->getPanel(i), *b = m_sb->getPanel(i + 1);
    if (!a) return;
    const int kind = pick(3);
    if (kind == 0 && !a->getStartTransition()) {
      Undo::push(new UndoTestTransition(new FadeInTransition(a, Qt::white), a, nullptr));
    } else if (kind == 1 && !a->getEndTransition()) {
      Undo::push(new UndoTestTransition(new FadeOutTransition(a, Qt::black), nullptr, a));
    } else if (kind == 2 && b && !a->getEndTransition() && !b->getStartTransition()) {
      Transition *t = chance(50) ? new DissolveTransition(a, b) : new WipeTransition(a, b, true);
      t->setStartDuration(1 + pick(4));
      t->setEndDuration(1 + pick(4));
      Undo::push(new UndoTestTransition(t, b, a));
    }
  }

  void restyle() {
    QTextCharFormat format;
    if (chance(50)) format.setFontWeight(chance(50) ? QFont::Bold : QFont::Normal);
    if (chance(50)) format.setForeground(QColor(pick(256), 0, 0));
    QTextBlockFormat block;
    block.setAlignment(chance(50) ? Qt::AlignLeft : Qt::AlignRight);
    PanelCmd::mergeCaptionCharFormat(format, block, chance(50) ? std::set<int>() : anySet(),
                                     chance(50));
  }

  void undoRedoSome() {
    for (int n = pick(4); n > 0 && m_stack->canUndo(); --n)
      m_stack->undo();
    for (int n = pick(4); n > 0 && m_stack->canRedo(); --n)
      m_stack->redo();
  }

  // One random edit; the storyboard is kept between a few and some thirty panels.
  void step() {
    int op = pick(28);
    if (panelCount() < 4 && chance(70)) op = pick(2) ? 0 : 5;
    if (panelCount() > 30 && chance(70)) op = pick(2) ? 9 : 16;
    if (panelCount() == 0) op = 5;
    const int scenes = m_sb->getSceneCount();
    switch (op) {
    case 0: named(PanelCmd::createPanel(anyPlace())); break;
    case 1: PanelCmd::insertPanel(anyPlace(), named(new Panel(nullptr, true))); break;
    case 2: PanelCmd::deletePanel(anyPanel()); break;
    case 3: PanelCmd::movePanel(anyPanel(), anyPlace(), chance(50)); break;
    case 4: PanelCmd::setTime(m_sb->getPanel(pick(panelCount())), pick(12)); break;
    case 5: named(PanelCmd::createScene(pick(scenes + 1))->getPanel(0)); break;
    case 6: PanelCmd::createEmptyScene(pick(scenes + 1)); break;
    case 7: {
      auto *scene = new Scene(true);
      scene->addPanel(named(m_sb->getPanel(pick(panelCount()))->clone()));
      PanelCmd::insertScene(scene, pick(scenes + 1));
      break;
    }
    case 8: PanelCmd::deleteScene(pick(scenes + 2) - 1); break;
    case 9: PanelCmd::deletePanels(anySet()); break;
    case 10: PanelCmd::movePanels(anySet(), m_sb->getScene(pick(scenes)), anyPlace().second); break;
    case 11: PanelCmd::movePanels(anySet(), pick(panelCount() + 1)); break;
    case 12: PanelCmd::splitScene(anyPlace()); break;
    case 13: PanelCmd::separatePanels(anySet()); break;
    case 14: PanelCmd::joinPanels(anySet()); break;
    case 15: PanelCmd::splitPanel(m_sb->getPanel(pick(panelCount())), pick(3), pick(8)); break;
    case 16: PanelCmd::mergePanels(m_sb->getPanel(pick(panelCount())), anySet()); break;
    case 17: PanelCmd::moveCaption(pick(3), pick(3)); break;
    case 18: PanelCmd::renameCaption(pick(3), QString("T%1").arg(pick(9))); break;
    case 19: restyle(); break;
    case 20: addTestLink(); break;
    case 21: addTestTransition(); break;
    case 22: undoRedoSome(); break;
    default: op % 2 ? addTestLink() : addTestTransition(); break;
    }
  }

  // What every command leaves: scenes and panels numbered by their places, every dissolve and
  // wipe between neighbours in both slots, links only between neighbours, every panel and
  // transition part at least one frame, one caption per title.
  QString problems() const {
    QStringList out;
    const QString s = scenes(m_sb), t = transitions(m_sb), l = links(m_sb);
    if (s.contains('!')) out << s;
    if (t.contains('!')) out << t;
    if (l.contains('?')) out << l;
    for (int i = 0; i < panelCount(); ++i) {
      const Panel *p = m_sb->getPanel(i);
      if (p->getTime() < 1) out << name(p) + " lasts no frame";
      if (p->getCaptionCount() != m_sb->getCaptionCount()) out << name(p) + " captions";
      for (int c = 0; c < p->getCaptionCount(); ++c)
        if (p->getCaption(c)->getTitle() != m_sb->getCaptionTitle(c)) out << name(p) + " titles";
      for (const Transition *tr : {p->getStartTransition(), p->getEndTransition()}) {
        if (!tr) continue;
        const bool tooShort = tr->isTwoPanel()
                                  ? tr->getStartDuration() < 1 || tr->getEndDuration() < 1
                                  : tr->getDuration() < 1;
        if (tooShort) out << name(p) + " transition shorter than a frame";
      }
    }
    return out.join('\n');
  }

  // A storyboard with a bit of everything: several scenes, durations, captions, fades, a
  // dissolve, a wipe, links across a scene border and camera and layer timings.
  void buildFirst() {
    build(m_sb, "ABC|DE|F|GHI");
    for (int i = 0; i < panelCount(); ++i) {
      Panel *p = m_sb->getPanel(i);
      p->setTime(2 + i % 5);
      p->setTextCaption(0, "say " + p->getNote1());
      p->setTextCaption(1, "<b>fx</b> " + p->getNote1());
      Camera *c = cameraOf(p);
      c->startOffset = i % 3;
      c->endOffset = i % 2;
    }
    link(m_sb, 1);
    link(m_sb, 2);
    link(m_sb, 4);
    dissolve(m_sb, 2);
    Panel *g = panel(m_sb, "G");
    g->setStartTransition(new FadeInTransition(g, Qt::black));
    panel(m_sb, "D")->getSketch()->addLayer(movingLayer(QPointF(30, 10), 2, 2));
  }

private Q_SLOTS:
  void randomEdits_data() {
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("steps");
    for (quint32 seed : {1u, 7u, 42u, 2024u, 65537u})
      QTest::addRow("seed %u", seed) << seed << 300;
  }
  void randomEdits() {
    QFETCH(quint32, seed);
    QFETCH(int, steps);
    m_sb = fixture::freshStoryBoard(m_stack);
    m_rng.seed(seed);
    buildFirst();
    QCOMPARE(problems(), QString());
    const QString first = storyboard(m_sb);
    for (int i = 0; i < steps; ++i) {
      step();
      const QString found = problems();
      if (!found.isEmpty()) QFAIL(qPrintable(QString("step %1: %2").arg(i).arg(found)));
    }
    const QString last = storyboard(m_sb);
    const int index = m_stack->index();
    while (m_stack->canUndo()) {
      m_stack->undo();
      QCOMPARE(problems(), QString());
    }
    QCOMPARE(storyboard(m_sb), first);
    while (m_stack->index() < index) {
      m_stack->redo();
      QCOMPARE(problems(), QString());
    }
    QCOMPARE(storyboard(m_sb), last);
  }
};

PLOTVANE_TEST_MAIN(TestPanelCmdRandom)
#include "test_panelcmdrandom.moc"
