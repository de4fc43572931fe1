// A few hundred seeded random edits with the structure commands and the panel selection's
// Delete, Cut and Paste, among clicks on other panels, some undone and redone on the way; after
// each one the storyboard must be consistent and its current panel in it. The panels selected are
// checked by who they are, not where they stand: a command keeps the panels the user selected
// that stay (wherever they now stand), unless it selects its own (a new panel, the merged one,
// the follower of a delete, the pasted ones, the separated ones). Each Undo and Redo gives back
// the storyboard its step found or left, object for object, and the place of the user: the
// current panel and the panels selected that the step found or left when the step moved the
// user, else where the user was (or, when that panel leaves with the step, the panel at its
// place, else the one before it; and the panels selected but those that left). Undoing
// everything gives back the first storyboard, and redoing everything the last one.

#include "testmain.h"

#include "structuretext.h"

#include "app/clipboard.h"
#include "app/selectionhandle.h"
#include "commands/layerselection.h"
#include "commands/panelcmd.h"
#include "commands/panelselection.h"
#include "commands/undo.h"

#include <QRandomGenerator>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QUndoCommand>

#include <algorithm>
#include <map>
#include <set>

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

using Panels = std::set<const Panel *>;

Panels selectedPanels() {
  Panels out;
  for (const auto &p : TApp::instance()->getPanelSelection()->getPanels())
    out.insert(p.getPointer());
  return out;
}

// Where the user is: the current panel, where it stands, the panels selected and the selection
// shown.
struct Place {
  Panel *panel = nullptr;
  int index = -1;
  Panels selected;
  const Selection *shown = nullptr;
  bool sameAs(const Place &o) const { return panel == o.panel && selected == o.selected; }
  bool samePlace(const Place &o) const { return sameAs(o) && shown == o.shown; }
};

Place here() {
  TApp *app = TApp::instance();
  Panel *p = app->getPanelHandle()->getPanel();
  return {p, p ? p->getGlobalIndex() : -1, selectedPanels(),
          app->getSelectionHandle()->getSelectionOf(EditingWindowHandle::MainEditingWindow)};
}

// What a command may leave selected.
enum class Selects {
  Kept,    // the panels selected before that stay
  New,     // panels it brought in (none of them there before)
  Chosen,  // exactly the panels it chose
  Unknown, // Undo and Redo among the edits: checked on their own
};

// A step pushed alone, with the storyboard and the place it found and left.
struct Done {
  QString before, after;
  Place found, left;
};
} // namespace

class TestPanelCmdRandom : public QObject {
  Q_OBJECT
  std::unique_ptr<QUndoStack> m_stack;
  StoryBoard *m_sb = nullptr;
  QRandomGenerator m_rng;
  int m_names = 0;
  // By the step's place on the stack.
  std::map<int, Done> m_done;
  int m_travels = 0;
  Selects m_selects = Selects::Kept;
  Panels m_chosen;
  int m_selectionChecks = 0;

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
    const std::set<int> panels = chance(50) ? std::set<int>() : anySet();
    PanelCmd::mergeCaptionCharFormat(format, block, panels, chance(50));
  }

  // Another panel clicked, and some panels selected, as the views do it: no step.
  // Now and then the panels are selected while the layers' selection is the one shown.
  void look() {
    if (panelCount() == 0) return;
    TApp *app = TApp::instance();
    Panel *current = m_sb->getPanel(pick(panelCount()));
    app->getPanelHandle()->setPanel(current);
    PanelSelection *selection = app->getPanelSelection();
    if (chance(30)) {
      LayerSelection *layers = app->getLayerSelection();
      layers->makeCurrent();
      layers->selectNone(false);
      layers->selectLayer(0, current->getSketch(), true);
    } else {
      selection->makeCurrent();
    }
    selection->selectNone(false);
    for (int i : chance(70) ? anySet() : std::set<int>())
      selection->selectPanel(i, true);
    chose(selectedPanels());
  }

  void chose(const Panels &panels) {
    m_selects = Selects::Chosen;
    m_chosen = panels;
  }

  // The panel selection's Delete, Cut, Copy or Paste, on what look() selected.
  void selectionCommand() {
    // As the window's keys: on the panel selection only while it is the one shown.
    TApp *app = TApp::instance();
    PanelSelection *selection = app->getPanelSelection();
    if (app->getSelectionHandle()->getSelectionOf(EditingWindowHandle::MainEditingWindow) !=
        selection)
      return;
    const int which = pick(4);
    const int index = m_stack->index();
    switch (which) {
    case 0: selection->doDelete(); break;
    case 1: selection->doCut(); break;
    case 2: selection->doCopy(); break;
    default: selection->doPaste(); break;
    }
    // A delete selects the panel that follows, now current.
    const Panel *current = TApp::instance()->getPanelHandle()->getPanel();
    if (m_stack->index() == index) return;
    if (which < 2) chose(current ? Panels{current} : Panels());
    if (which == 3) m_selects = Selects::New;
  }

  // Merging into another panel than the current one, which goes with the merge.
  void mergeAwayTheCurrentPanel() {
    const Panel *current = TApp::instance()->getPanelHandle()->getPanel();
    if (!current || panelCount() < 2) return;
    std::set<int> set = anySet();
    set.insert(current->getGlobalIndex());
    int target = pick(panelCount());
    if (target == current->getGlobalIndex()) target = (target + 1) % panelCount();
    set.insert(target);
    merge(m_sb->getPanel(target), set);
  }

  // The merged panel alone is selected afterwards.
  void merge(Panel *target, const std::set<int> &set) {
    PanelCmd::mergePanels(target, set);
    chose({target});
  }

  void deleteTheCurrentScene() {
    const Panel *current = TApp::instance()->getPanelHandle()->getPanel();
    if (current) PanelCmd::deleteScene(m_sb->getSceneIndex(current->getScene()));
  }

  bool inStoryBoard(const Panel *p) const { return m_sb->containsPanel(p); }

  QString placeText(const Place &p) const {
    const TApp *app = TApp::instance();
    const QString shown = p.shown == app->getPanelSelection()   ? "panels shown"
                          : p.shown == app->getLayerSelection() ? "layers shown"
                                                                : "none shown";
    return QString("%1%2 at %3, %4 %5")
        .arg(name(p.panel), !p.panel || inStoryBoard(p.panel) ? "" : " (gone)")
        .arg(p.index)
        .arg(namesOf(p.selected), shown);
  }

  static QString namesOf(const Panels &panels) {
    QStringList names;
    for (const Panel *p : panels)
      names << name(p);
    names.sort();
    return "{" + names.join(',') + "}";
  }

  Panels stayed(const Panels &panels) const {
    Panels out;
    for (const Panel *p : panels)
      if (inStoryBoard(p)) out.insert(p);
    return out;
  }

  // The panels selected after a command, by who they are, against what it may select.
  QString selectionProblem(const Panels &before, const Panels &was) const {
    const Panels got = selectedPanels();
    bool right = true;
    switch (m_selects) {
    case Selects::Kept: right = got == stayed(before); break;
    case Selects::Chosen: right = got == m_chosen; break;
    case Selects::New:
      right = std::none_of(got.begin(), got.end(), [&](const Panel *p) { return was.count(p); });
      break;
    case Selects::Unknown: break;
    }
    if (right) return QString();
    return QString("the panels selected %1 (before %2)").arg(namesOf(got), namesOf(before));
  }

  // What an Undo or Redo of the step must give: the storyboard the step found or left, and the
  // place the step found or left when it moved the user, else the user's place before it (the
  // panel at that place when the current one went with the step).
  QString travelled(const Done &done, bool isUndo, const Place &pre) const {
    if (storyboard(m_sb) != (isUndo ? done.before : done.after)) return "the storyboard";
    const Place got = here();
    Place want = isUndo ? done.found : done.left;
    if (done.found.sameAs(done.left)) {
      want = pre;
      if (pre.panel && !inStoryBoard(pre.panel))
        want.panel = m_sb->getPanel(std::clamp(pre.index, 0, panelCount() - 1));
      want.selected = stayed(pre.selected);
    }
    if (!got.samePlace(want))
      return QString("the place %1 for %2 (found %3, left %4, before %5)")
          .arg(placeText(got), placeText(want), placeText(done.found), placeText(done.left),
               placeText(pre));
    return QString();
  }

  // An Undo or Redo, checked against the step's own record when it was pushed alone.
  void travel(bool isUndo) {
    const int k = isUndo ? m_stack->index() - 1 : m_stack->index();
    const Place pre = here();
    isUndo ? m_stack->undo() : m_stack->redo();
    const auto it = m_done.find(k);
    if (it == m_done.end()) return;
    ++m_travels;
    const QString problem = travelled(it->second, isUndo, pre);
    if (!problem.isEmpty())
      QFAIL(qPrintable(QString("%1 of step %2 \"%3\": %4")
                           .arg(isUndo ? "Undo" : "Redo")
                           .arg(k)
                           .arg(m_stack->text(k), problem)));
  }

  void undoRedoSome() {
    for (int n = pick(4); n > 0 && m_stack->canUndo() && !QTest::currentTestFailed(); --n)
      travel(true);
    for (int n = pick(4); n > 0 && m_stack->canRedo() && !QTest::currentTestFailed(); --n)
      travel(false);
  }

  // One random edit, kept with what it found and left when it pushed one step.
  void edit() {
    const Done found{storyboard(m_sb), {}, here(), {}};
    const int index = m_stack->index();
    // A Redo among the edits brings this one back: no new step.
    const QUndoCommand *redone = index < m_stack->count() ? m_stack->command(index) : nullptr;
    Panels was;
    for (int i = 0; i < panelCount(); ++i)
      was.insert(m_sb->getPanel(i));
    m_selects = Selects::Kept;
    step();
    // A command that could not act selects nothing new.
    if (m_stack->index() == index && m_selects == Selects::New) m_selects = Selects::Kept;
    const QString problem = selectionProblem(found.found.selected, was);
    if (!problem.isEmpty())
      QFAIL(qPrintable(QString("\"%1\": %2").arg(m_stack->undoText(), problem)));
    if (m_selects != Selects::Unknown) ++m_selectionChecks;
    if (m_stack->index() != index + 1 || m_stack->count() != index + 1 ||
        m_stack->command(index) == redone)
      return;
    // A push drops the steps that were on the Redo list.
    m_done.erase(m_done.lower_bound(index), m_done.end());
    m_done[index] = {found.before, storyboard(m_sb), found.found, here()};
  }

  // One random edit; the storyboard is kept between a few and some thirty panels. Values drawn
  // for one call are drawn into locals first, in order: the order a call's arguments are
  // evaluated in is the compiler's, and a seed must give the same run with every compiler.
  void step() {
    int op = pick(34);
    if (panelCount() < 4 && chance(70)) op = pick(2) ? 0 : 5;
    if (panelCount() > 30 && chance(70)) op = pick(2) ? 9 : 16;
    if (panelCount() == 0) op = 5;
    const int scenes = m_sb->getSceneCount();
    switch (op) {
    case 0: named(PanelCmd::createPanel(anyPlace())); break;
    case 1:
      PanelCmd::insertPanel(anyPlace(), named(new Panel(nullptr, true)));
      m_selects = Selects::New;
      break;
    case 2: PanelCmd::deletePanel(anyPanel()); break;
    case 3: {
      const PanelCmd::Position from = anyPanel(), to = anyPlace();
      PanelCmd::movePanel(from, to, chance(50));
      break;
    }
    case 4: {
      Panel *p = m_sb->getPanel(pick(panelCount()));
      PanelCmd::setTime(p, pick(12));
      break;
    }
    case 5:
      named(PanelCmd::createScene(pick(scenes + 1))->getPanel(0));
      m_selects = Selects::New;
      break;
    case 6: PanelCmd::createEmptyScene(pick(scenes + 1)); break;
    case 7: {
      auto *scene = new Scene(true);
      scene->addPanel(named(m_sb->getPanel(pick(panelCount()))->clone()));
      PanelCmd::insertScene(scene, pick(scenes + 1));
      m_selects = Selects::New;
      break;
    }
    case 8: PanelCmd::deleteScene(pick(scenes + 2) - 1); break;
    case 9: PanelCmd::deletePanels(anySet()); break;
    case 10: {
      const std::set<int> set = anySet();
      Scene *scene = m_sb->getScene(pick(scenes));
      PanelCmd::movePanels(set, scene, anyPlace().second);
      break;
    }
    case 11: PanelCmd::movePanels(anySet(), pick(panelCount() + 1)); break;
    case 12: PanelCmd::splitScene(anyPlace()); break;
    case 13: {
      // The separated panels are selected.
      const std::set<int> set = anySet();
      Panels chosen;
      for (int i : set)
        if (const Panel *p = m_sb->getPanel(i)) chosen.insert(p);
      PanelCmd::separatePanels(set);
      chose(chosen);
      break;
    }
    case 14: PanelCmd::joinPanels(anySet()); break;
    case 15: {
      const int at[] = {pick(panelCount()), pick(3), pick(8)};
      PanelCmd::splitPanel(m_sb->getPanel(at[0]), at[1], at[2]);
      break;
    }
    case 16: {
      Panel *target = m_sb->getPanel(pick(panelCount()));
      merge(target, anySet());
      break;
    }
    case 17: {
      const int from = pick(3), to = pick(3);
      PanelCmd::moveCaption(from, to);
      break;
    }
    case 18: {
      const int index = pick(3);
      PanelCmd::renameCaption(index, QString("T%1").arg(pick(9)));
      break;
    }
    case 19: restyle(); break;
    case 20: addTestLink(); break;
    case 21: addTestTransition(); break;
    case 22:
      undoRedoSome();
      m_selects = Selects::Unknown;
      break;
    case 23:
    case 24: look(); break;
    case 25:
    case 26: selectionCommand(); break;
    case 27: mergeAwayTheCurrentPanel(); break;
    case 28: deleteTheCurrentScene(); break;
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
    m_done.clear();
    m_travels = 0;
    m_selectionChecks = 0;
    Clipboard::instance()->setData(nullptr, std::string(), false);
    m_rng.seed(seed);
    buildFirst();
    QCOMPARE(problems(), QString());
    look();
    const QString first = storyboard(m_sb);
    for (int i = 0; i < steps; ++i) {
      edit();
      if (chance(25)) undoRedoSome();
      if (QTest::currentTestFailed()) return;
      QString found = problems();
      const Panel *current = TApp::instance()->getPanelHandle()->getPanel();
      if (current && !inStoryBoard(current)) found += "\nthe current panel has left";
      if (!found.isEmpty()) QFAIL(qPrintable(QString("step %1: %2").arg(i).arg(found)));
    }
    qInfo("seed %u: %d Undo and Redo, %d selections checked", seed, m_travels, m_selectionChecks);
    QVERIFY(m_travels > 100);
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
