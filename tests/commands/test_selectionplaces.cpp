#include "testmain.h"

#include "soundfixture.h"
#include "structuretext.h"

#include "commands/layerselection.h"
#include "commands/soundselection.h"
#include "commands/transitionselection.h"
#include "commands/vectorobjectselection.h"
#include "layout/layoutitemselection.h"
#include "model/audiotrack.h"
#include "model/soundsequence.h"
#include "model/textbox.h"
#include "pagelayout/layoutitems.h"

#include <memory>

using Larkmere::Panel;
using Larkmere::StoryBoard;

namespace {

// Things A to E of one kind standing in their container, each reachable by its name, and a
// selection of that kind of its own.
class Kind {
public:
  virtual ~Kind() = default;
  virtual void select(const QString &names) = 0;
  // Stands the things in this order after what else the container holds; a name left out
  // leaves the container.
  virtual void reorder(const QString &order) = 0;
  // The names of the things the selection holds, in the order of their places.
  virtual QString held() const = 0;
  virtual const Selection &selection() const = 0;
};

template <class S, class T> class KindOf : public Kind {
public:
  void select(const QString &names) override { m_selection.select(named(names), true); }
  // Takes every thing out, then puts back those named, each after what the container holds.
  void reorder(const QString &order) override {
    for (const auto &[name, thing] : m_things)
      takeOut(thing.getPointer());
    for (T *thing : named(order))
      append(thing);
  }
  QString held() const override {
    QString out;
    for (const auto &thing : m_selection.getThings())
      for (const auto &[name, t] : m_things)
        if (t.getPointer() == thing.getPointer()) out += name;
    return out;
  }
  const Selection &selection() const override { return m_selection; }

protected:
  virtual void takeOut(T *) {}
  virtual void append(T *) {}

  // Makes each thing by its index, 0 for A, and stands them in order.
  template <class Make> void make(Make makeThing) {
    for (int i = 0; i < 5; ++i)
      m_things.emplace_back(QChar('A' + i), makeThing(i));
    reorder("ABCDE");
  }
  std::vector<T *> named(const QString &names) const {
    std::vector<T *> out;
    for (QChar name : names)
      out.push_back(thing(name));
    return out;
  }
  T *thing(QChar name) const {
    for (const auto &[n, t] : m_things)
      if (n == name) return t.getPointer();
    return nullptr;
  }

  S m_selection;
  std::vector<std::pair<QChar, TSmartPointerT<T>>> m_things;
};

// Layers over the background of a panel's sketch.
class Layers : public KindOf<LayerSelection, Layer> {
public:
  explicit Layers(Sketch *sketch) : m_sketch(sketch) {
    make([](int) { return new Layer(false); });
    m_selection.setSketch(sketch);
  }

private:
  void takeOut(Layer *layer) override { m_sketch->removeLayer(layer); }
  void append(Layer *layer) override { m_sketch->insertLayer(m_sketch->getLayerCount(), layer); }

  Sketch *m_sketch;
};

// Text boxes over the camera of a panel's sketch.
class Objects : public KindOf<VectorObjectSelection, VectorObject> {
public:
  explicit Objects(Sketch *sketch) : m_sketch(sketch) {
    make([](int) { return new Text(); });
    m_selection.setSketch(sketch);
  }

private:
  void takeOut(VectorObject *object) override { m_sketch->removeObject(object); }
  void append(VectorObject *object) override {
    m_sketch->insertObject(m_sketch->getVectorObjectCount(), object);
  }

  Sketch *m_sketch;
};

// Frames of a page layout; the canvas picks them by index.
class Frames : public KindOf<LayoutItemSelection, LayoutItem> {
public:
  Frames() {
    make([](int) { return new TextItem(); });
  }
  void select(const QString &names) override {
    for (LayoutItem *item : named(names))
      m_selection.selectItem(m_layout->getItemIndex(item), m_layout.getPointer(), true);
  }

private:
  void takeOut(LayoutItem *item) override { m_layout->removeItem(item); }
  void append(LayoutItem *item) override { m_layout->addItem(item); }

  TSmartPointerT<PrintLayout> m_layout{new PrintLayout()};
};

// Fades on panels A to E, each panel a scene of its own: a fade-in in the start slot of A, C
// and E, a fade-out in the end slot of B and D. A panel left out keeps no transition.
class Transitions : public KindOf<TransitionSelection, Transition> {
public:
  explicit Transitions(StoryBoard *sb) : m_sb(sb) {
    structure::build(sb, "A|B|C|D|E");
    make([sb](int i) -> Transition * {
      Panel *panel = sb->getPanel(i);
      if (i % 2 == 1) return new FadeOutTransition(panel, Qt::black);
      return new FadeInTransition(panel, Qt::black);
    });
  }
  void reorder(const QString &order) override {
    for (int k = 0; k < order.size(); ++k)
      m_sb->moveScene(m_sb->getSceneIndex(structure::panel(m_sb, order[k])->getScene()), k);
    m_sb->update();
    for (int i = 0; i < 5; ++i) {
      const QChar name('A' + i);
      Transition *fade = order.contains(name) ? thing(name) : nullptr;
      Panel *panel = structure::panel(m_sb, name);
      i % 2 == 1 ? panel->setEndTransition(fade) : panel->setStartTransition(fade);
    }
  }

private:
  StoryBoard *m_sb;
};

// Clips on one audio track, 10 frames apart in the order they are put on it.
class Clips : public KindOf<SoundSelection, SoundSequence> {
public:
  explicit Clips(StoryBoard *sb) : m_track(new AudioTrack("track")) {
    sb->insertAudioTrack(0, m_track.getPointer());
    make([](int) { return fixture::makeClip(0, 5, 24); });
  }

private:
  void takeOut(SoundSequence *clip) override { m_track->removeSoundSequence(clip); }
  void append(SoundSequence *clip) override {
    clip->startFrame = 10 * m_track->getSoundSequenceCount();
    m_track->insertSoundSequence(m_track->getSoundSequenceCount(), clip);
  }

  TSmartPointerT<AudioTrack> m_track;
};

// Layers A to F standing at the places of a plain list, as named, which counts the places read.
class CountedPlaces : public ThingSelection<Layer> {
public:
  explicit CountedPlaces(const QString &standing) {
    for (int i = 0; i < 6; ++i)
      m_layers.emplace_back(new Layer(false));
    for (QChar name : standing)
      m_standing.push_back(layer(name));
  }
  Layer *layer(QChar name) const { return m_layers[name.unicode() - 'A'].getPointer(); }
  void doCopy() override {}
  void doPaste() override {}
  void doDelete() override {}
  void doCut() override {}
  mutable int reads = 0;

protected:
  std::vector<std::optional<int>> locate(const Things &things) const override {
    return byWalkUpTo(things, int(m_standing.size()));
  }
  Layer *thingAt(const int &place) const override {
    ++reads;
    return m_standing[place];
  }

private:
  std::vector<TSmartPointerT<Layer>> m_layers;
  std::vector<Layer *> m_standing;
};
} // namespace

// Every kind of selection that finds its things in a container: what it reports once the
// things have moved or left.
class TestSelectionPlaces : public QObject {
  Q_OBJECT
  std::unique_ptr<QUndoStack> m_stack;

  std::unique_ptr<Kind> makeKind(const QString &kind) {
    StoryBoard *sb = fixture::freshStoryBoard(m_stack);
    if (kind == "transitions") return std::make_unique<Transitions>(sb);
    if (kind == "clips") return std::make_unique<Clips>(sb);
    if (kind == "frames") return std::make_unique<Frames>();
    structure::build(sb, "P");
    Sketch *sketch = sb->getPanel(0)->getSketch();
    if (kind == "layers") return std::make_unique<Layers>(sketch);
    return std::make_unique<Objects>(sketch);
  }

private Q_SLOTS:
  void cleanup() { m_stack->clear(); }

  // B and D selected of A to E, then the things put in another order, some left out. Layers
  // stand over the background and objects over the camera (both at 0); a transition's place is
  // its slot, twice its panel's index and one more for the end slot; a clip's is (track, clip).
  void placesFollowTheThings_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("order");
    QTest::addColumn<QString>("held");
    QTest::addColumn<std::vector<int>>("places");
    // What the row is called, the order, what the selection then holds in place order.
    const QList<QStringList> moves = {{"reordered", "DABEC", "DB"},
                                      {"reversed", "EDCBA", "DB"},
                                      {"to the end", "ACEBD", "BD"},
                                      {"one gone", "DAEC", "D"},
                                      {"both gone", "ACE", ""}};
    const QList<std::pair<QString, QList<std::vector<int>>>> kinds = {
        {"layers", {{1, 3}, {2, 4}, {4, 5}, {1}, {}}},
        {"objects", {{1, 3}, {2, 4}, {4, 5}, {1}, {}}},
        {"frames", {{0, 2}, {1, 3}, {3, 4}, {0}, {}}},
        {"transitions", {{1, 5}, {3, 7}, {7, 9}, {1}, {}}},
        {"clips", {{0, 0, 0, 2}, {0, 1, 0, 3}, {0, 3, 0, 4}, {0, 0}, {}}}};
    for (const auto &[kind, places] : kinds)
      for (int m = 0; m < moves.size(); ++m)
        QTest::addRow("%s %s", qPrintable(kind), qPrintable(moves[m][0]))
            << kind << moves[m][1] << moves[m][2] << places[m];
  }
  void placesFollowTheThings() {
    QFETCH(QString, kind);
    QFETCH(QString, order);
    QFETCH(QString, held);
    QFETCH(std::vector<int>, places);
    const std::unique_ptr<Kind> things = makeKind(kind);
    things->select("BD");
    QCOMPARE(things->held(), QString("BD"));
    things->reorder(order);
    QCOMPARE(things->held(), held);
    QCOMPARE(things->selection().getPlaces(), places);
    QCOMPARE(things->selection().isEmpty(), held.isEmpty());
  }

  // A dissolve stands in the end slot of one panel and the start slot of the next: its place is
  // the first of the two, wherever the panels go.
  void aDissolveIsAtItsFirstSlot() {
    StoryBoard *sb = fixture::freshStoryBoard(m_stack);
    structure::build(sb, "A|B|C");
    Panel *b = structure::panel(sb, "B"), *c = structure::panel(sb, "C");
    TSmartPointerT<Transition> dissolve(new DissolveTransition(b, c));
    b->setEndTransition(dissolve.getPointer());
    c->setStartTransition(dissolve.getPointer());
    TransitionSelection selection;
    selection.selectTransition(dissolve.getPointer());
    QCOMPARE(selection.getPlaces(), (std::vector<int>{3}));
    sb->moveScene(2, 1);
    sb->update();
    QCOMPARE(selection.getPlaces(), (std::vector<int>{2}));
  }

  // A report walks the places only until every thing held is found; a thing standing at two
  // places is at the first, and found once it counts once. The things standing at the places,
  // those held, the places reported and how many places were read.
  void walkStopsOnceAllAreFound_data() {
    QTest::addColumn<QString>("standing");
    QTest::addColumn<QString>("held");
    QTest::addColumn<std::vector<int>>("places");
    QTest::addColumn<int>("reads");
    const auto row = [](const char *name, const char *standing, const char *held,
                        const std::vector<int> &places, int reads) {
      QTest::newRow(name) << QString(standing) << QString(held) << places << reads;
    };
    row("both at the front", "ABCDE", "BA", {0, 1}, 2);
    row("one at two places", "ABACD", "CA", {0, 3}, 4);
    row("one twice before the other", "AABCD", "AB", {0, 2}, 3);
    row("one not standing", "ABCDE", "AF", {0}, 5);
  }
  void walkStopsOnceAllAreFound() {
    QFETCH(QString, standing);
    QFETCH(QString, held);
    QFETCH(std::vector<int>, places);
    QFETCH(int, reads);
    CountedPlaces selection(standing);
    std::vector<Layer *> things;
    for (QChar name : held)
      things.push_back(selection.layer(name));
    selection.select(things, true);
    selection.reads = 0;
    QCOMPARE(selection.getPlaces(), places);
    QCOMPARE(selection.reads, reads);
  }
};

PLOTVANE_TEST_MAIN(TestSelectionPlaces)
#include "test_selectionplaces.moc"
