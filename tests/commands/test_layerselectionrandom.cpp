// A few hundred seeded random layer commands on two panels (Add, Delete, Move, Paste and Merge
// Layers, the selection's Delete and Cut), among clicks on layer tabs and Undo and Redo. After
// every one the layer selection reports, by identity, exactly the layers the user last picked or
// a paste last selected, less those that have left the sketch since: it never reports a layer
// nobody selected, and never drops one that stayed. The Undo of a step that changed the
// selection gives back what the step found selected, its Redo what it left.

#include "testmain.h"

#include "storyboardfixture.h"

#include "app/clipboard.h"
#include "commands/layercmd.h"
#include "commands/layerselection.h"
#include "model/layer.h"
#include "model/panel.h"
#include "model/sketch.h"

#include <QRandomGenerator>
#include <QUndoStack>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

using Larkmere::Panel;
using Larkmere::StoryBoard;

namespace {
using LayerP = TSmartPointerT<Layer>;

LayerSelection *selection() { return TApp::instance()->getLayerSelection(); }

bool holds(const std::vector<LayerP> &layers, const Layer *layer) {
  return std::any_of(layers.begin(), layers.end(),
                     [layer](const LayerP &l) { return l.getPointer() == layer; });
}

std::vector<LayerP> layersOf(const Sketch *sketch) {
  std::vector<LayerP> out;
  for (int i = 0; i < sketch->getLayerCount(); ++i)
    out.emplace_back(sketch->getLayer(i));
  return out;
}

QString describe(const Sketch *sketch, Layer *layer) {
  return QString("%1 at %2").arg(layer->getName()).arg(sketch->getLayerIndex(layer));
}
} // namespace

class TestLayerSelectionRandom : public QObject {
  Q_OBJECT
  std::unique_ptr<QUndoStack> m_stack;
  StoryBoard *m_sb = nullptr;
  QRandomGenerator m_rng;
  int m_names = 0;
  int m_checks = 0;
  // Checks that found layers selected.
  int m_holding = 0;
  // What the selection must report: the layers last picked or pasted, in the sketch they were
  // picked in, less those found gone after some step, Undo or Redo. The references keep any
  // other layer from taking the address of one.
  std::vector<LayerP> m_expected;
  Sketch *m_sketch = nullptr;
  // What a step pushed alone found and left selected, by its place on the stack.
  struct Held {
    std::vector<LayerP> layers;
    Sketch *sketch = nullptr;
    bool operator==(const Held &o) const {
      const auto set = [](const std::vector<LayerP> &layers) {
        std::set<const Layer *> out;
        for (const LayerP &l : layers)
          out.insert(l.getPointer());
        return out;
      };
      return sketch == o.sketch && set(layers) == set(o.layers);
    }
  };
  std::map<int, std::pair<Held, Held>> m_done;

  int pick(int n) { return n > 0 ? int(m_rng.bounded(n)) : 0; }
  bool chance(int percent) { return pick(100) < percent; }
  Panel *current() const { return TApp::instance()->getPanelHandle()->getPanel(); }
  int layerCount() const { return m_sketch->getLayerCount(); }
  QString nextName() { return QString("L%1").arg(++m_names); }

  std::set<int> anyIndices() {
    std::set<int> indices;
    const int n = pick(4);
    for (int i = 0; i < n; ++i)
      indices.insert(pick(layerCount()));
    return indices;
  }

  // Tabs of a panel picked as LayerTabs::onLayerSelectionChanged takes them: the panel made
  // current, the selection emptied and given the tabs picked.
  void click() {
    Panel *panel = m_sb->getPanel(pick(m_sb->getPanelCount()));
    m_sketch = panel->getSketch();
    const std::set<int> tabs = anyIndices();
    TApp::instance()->getPanelHandle()->setPanel(panel);
    selection()->setSketch(m_sketch);
    selection()->makeCurrent();
    m_expected.clear();
    for (int index : tabs)
      m_expected.emplace_back(m_sketch->getLayer(index));
    selection()->selectLayers(m_sketch, {tabs.begin(), tabs.end()});
  }

  // Copy, now and then, and Paste: the layers pasted are then those selected.
  void paste() {
    if (chance(50)) selection()->doCopy();
    const std::vector<LayerP> before = layersOf(m_sketch);
    const int index = m_stack->index();
    selection()->doPaste();
    if (m_stack->index() == index) return;
    m_expected.clear();
    for (const LayerP &layer : layersOf(m_sketch))
      if (!holds(before, layer.getPointer())) m_expected.push_back(layer);
  }

  // Merge Layers of the main window, which takes the selection's indices, or of other layers.
  void merge() {
    const std::set<int> selected = selection()->getIndices();
    const std::set<int> indices = selected.size() >= 2 ? selected : anyIndices();
    PanelCmd::mergeLayers(current(), indices);
  }

  // The selection's Delete or Cut: its layers go and nothing stays selected; the background
  // layer alone stays as it is, selected.
  void deleteSelected() {
    const std::set<int> selected = selection()->getIndices();
    if (chance(50))
      selection()->doDelete();
    else
      selection()->doCut();
    if (selected.empty() || *selected.rbegin() > 0) m_expected.clear();
  }

  void step() {
    int op = pick(11);
    if (layerCount() > 8 && chance(60)) op = pick(2) ? 1 : 4;
    if (layerCount() < 3 && chance(60)) op = 0;
    switch (op) {
    case 0: PanelCmd::addLayer(current(), nextName(), QPixmap()); break;
    case 1: PanelCmd::deleteLayer(current(), pick(layerCount())); break;
    case 2: {
      const int from = pick(layerCount()), to = pick(layerCount());
      PanelCmd::moveLayer(current(), from, to);
      break;
    }
    case 3: paste(); break;
    case 4: merge(); break;
    case 5: deleteSelected(); break;
    case 6: m_sketch->setCurrentLayerIndex(pick(layerCount())); break;
    case 7:
    case 8: click(); break;
    default: undoRedoSome(); break;
    }
  }

  void forgetGone() {
    const auto gone = [this](const LayerP &l) {
      return m_sketch->getLayerIndex(l.getPointer()) < 0;
    };
    m_expected.erase(std::remove_if(m_expected.begin(), m_expected.end(), gone), m_expected.end());
  }

  // One random step, kept with what it found and left selected when it pushed one step.
  void edit() {
    const Held found{m_expected, m_sketch};
    const int index = m_stack->index();
    // A Redo among the steps brings one back: no new step.
    const QUndoCommand *redone = index < m_stack->count() ? m_stack->command(index) : nullptr;
    step();
    forgetGone();
    if (m_stack->index() != index + 1 || m_stack->count() != index + 1 ||
        m_stack->command(index) == redone)
      return;
    m_done.erase(m_done.lower_bound(index), m_done.end());
    m_done[index] = {found, {m_expected, m_sketch}};
  }

  // Forgets what has left the sketch, then compares.
  QString problem() {
    ++m_checks;
    forgetGone();
    if (!m_expected.empty()) ++m_holding;
    std::vector<LayerP> reported;
    Sketch *sketch = selection()->getSketch();
    for (int index : selection()->getIndices()) {
      Layer *layer = sketch ? sketch->getLayer(index) : nullptr;
      if (!layer) return QString("index %1 names no layer").arg(index);
      reported.emplace_back(layer);
    }
    QStringList out;
    for (const LayerP &l : reported)
      if (sketch != m_sketch || !holds(m_expected, l.getPointer()))
        out << "selects " + describe(sketch, l.getPointer()) + ", which nobody selected";
    for (const LayerP &l : m_expected)
      if (!holds(reported, l.getPointer()))
        out << "dropped " + describe(m_sketch, l.getPointer()) + ", which stayed";
    return out.join("; ");
  }

  void check(const QString &what) {
    const QString found = problem();
    if (!found.isEmpty()) QFAIL(qPrintable(what + ": " + found));
  }

  void travel(bool isUndo) {
    const int k = isUndo ? m_stack->index() - 1 : m_stack->index();
    isUndo ? m_stack->undo() : m_stack->redo();
    if (const auto it = m_done.find(k);
        it != m_done.end() && !(it->second.first == it->second.second)) {
      const Held &back = isUndo ? it->second.first : it->second.second;
      m_expected = back.layers;
      m_sketch = back.sketch;
    }
    check(QString("%1 of \"%2\"").arg(isUndo ? "Undo" : "Redo", m_stack->text(k)));
  }

  void undoRedoSome() {
    for (int n = pick(4); n > 0 && m_stack->canUndo() && !QTest::currentTestFailed(); --n)
      travel(true);
    for (int n = pick(4); n > 0 && m_stack->canRedo() && !QTest::currentTestFailed(); --n)
      travel(false);
  }

  // Two panels of a background and three layers each.
  void buildFirst() {
    fixture::addScene(m_sb, {10, 10});
    for (int p = 0; p < m_sb->getPanelCount(); ++p)
      for (int i = 0; i < 3; ++i) {
        auto *layer = new Layer(false);
        layer->setName(nextName());
        m_sb->getPanel(p)->getSketch()->addLayer(layer);
      }
  }

private Q_SLOTS:
  void randomLayerCommands_data() {
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("steps");
    for (quint32 seed : {1u, 7u, 42u, 2024u})
      QTest::addRow("seed %u", seed) << seed << 300;
  }
  void randomLayerCommands() {
    QFETCH(quint32, seed);
    QFETCH(int, steps);
    m_sb = fixture::freshStoryBoard(m_stack);
    Clipboard::instance()->setData(nullptr, std::string(), false);
    m_rng.seed(seed);
    m_names = m_checks = m_holding = 0;
    m_done.clear();
    buildFirst();
    click();
    for (int i = 0; i < steps && !QTest::currentTestFailed(); ++i) {
      edit();
      if (!QTest::currentTestFailed()) check(QString("step %1").arg(i));
    }
    if (QTest::currentTestFailed()) return;
    while (m_stack->canUndo() && !QTest::currentTestFailed())
      travel(true);
    while (m_stack->canRedo() && !QTest::currentTestFailed())
      travel(false);
    qInfo("seed %u: %d checks, %d with layers selected", seed, m_checks, m_holding);
    QVERIFY(m_holding > 100);
  }
};

PLOTVANE_TEST_MAIN(TestLayerSelectionRandom)
#include "test_layerselectionrandom.moc"
