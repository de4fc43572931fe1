#include "testmain.h"

#include "app/history.h"

#include <QUndoCommand>
#include <QUndoStack>

#include <memory>
#include <new>

namespace {
// A record that counts what is done to it and how many of its kind live.
class Counted : public QUndoCommand {
public:
  explicit Counted(const QString &text, QStringList *log = nullptr)
      : QUndoCommand(text), m_log(log) {
    ++alive;
  }
  ~Counted() override { --alive; }
  void redo() override {
    if (m_log) *m_log << "redo " + text();
  }
  void undo() override {
    if (m_log) *m_log << "undo " + text();
  }
  static int alive;

private:
  QStringList *m_log;
};

// A record that merges with the next of its kind, as typing does.
class Merging : public Counted {
public:
  using Counted::Counted;
  int id() const override { return 1; }
  bool mergeWith(const QUndoCommand *other) override {
    setText(other->text());
    return true;
  }
};
int Counted::alive = 0;

// Places that stand for where the user is with a string: taken when a step opens and when it
// closes, put first and last in the step.
class FakePlaces : public History::Places {
public:
  QString where;
  const QUndoStack *onlyOn = nullptr;
  QStringList *log = nullptr;
  int moves = 0; // steps heard of, on any stack
  void moved(const QUndoStack *) override { ++moves; }
  QUndoCommand *opening(const QUndoStack *stack) override {
    return stack == onlyOn ? new Counted("found " + where, log) : nullptr;
  }
  QUndoCommand *closing(QUndoCommand *opening) override {
    return new Counted(opening->text() + ", left " + where, log);
  }
};
} // namespace

// Steps go onto a stack through History: a macro opens on the stack only with its first record,
// so that nothing pushed leaves no step, and a step of several records on a stack with places
// keeps where the user was when it opened and when it closed, first and last.
class TestHistory : public QObject {
  Q_OBJECT
  std::unique_ptr<QUndoStack> m_stack;
  FakePlaces m_places;
  QStringList m_log;

  QStringList childTexts(int index) const {
    QStringList texts;
    const QUndoCommand *step = m_stack->command(index);
    for (int i = 0; i < step->childCount(); ++i)
      texts << step->child(i)->text();
    return texts;
  }

private Q_SLOTS:
  void init() {
    m_stack = std::make_unique<QUndoStack>();
    m_places = FakePlaces();
    m_log.clear();
    History::setPlaces(&m_places);
  }
  void cleanup() {
    History::setPlaces(nullptr);
    m_stack.reset();
    QCOMPARE(Counted::alive, 0);
  }

  // However deep the macros, and with places to keep, pushing nothing leaves the stack as it was:
  // no step, no index change, no Redo list dropped.
  void nothingPushedNoStep_data() {
    QTest::addColumn<int>("depth");
    QTest::addColumn<bool>("places");
    for (int depth : {1, 3})
      for (bool places : {false, true})
        QTest::addRow("%d deep%s", depth, places ? ", places" : "") << depth << places;
  }
  void nothingPushedNoStep() {
    QFETCH(int, depth);
    QFETCH(bool, places);
    m_places.onlyOn = places ? m_stack.get() : nullptr;
    History::push(m_stack.get(), new Counted("a"));
    History::push(m_stack.get(), new Counted("b"));
    m_stack->undo();
    QSignalSpy moved(m_stack.get(), &QUndoStack::indexChanged);
    for (int i = 0; i < depth; ++i)
      History::beginMacro(m_stack.get(), QString("m%1").arg(i));
    for (int i = 0; i < depth; ++i)
      History::endMacro(m_stack.get());
    QCOMPARE(m_stack->count(), 2);
    QCOMPARE(m_stack->index(), 1);
    QCOMPARE(moved.count(), 0);
  }

  // A released stack is followed no more, whatever its window still pushes on it as it goes; a
  // stack made later where one stood is followed as any, also after the window cut the old one
  // off from every receiver, released or not.
  void goneStackLeavesNoWatch_data() {
    QTest::addColumn<bool>("released");
    QTest::newRow("released") << true;
    QTest::newRow("cut off without a release") << false;
  }
  void goneStackLeavesNoWatch() {
    QFETCH(bool, released);
    alignas(QUndoStack) unsigned char place[sizeof(QUndoStack)];
    auto *going = new (place) QUndoStack;
    History::push(going, new Counted("a"));
    QCOMPARE(m_places.moves, 1);
    if (released) History::release(going);
    going->disconnect();
    History::push(going, new Counted("b"));
    going->undo();
    going->clear();
    QCOMPARE(m_places.moves, 1);
    going->~QUndoStack();
    auto *next = new (place) QUndoStack;
    History::push(next, new Counted("c"));
    QCOMPARE(m_places.moves, 2);
    next->undo();
    QCOMPARE(m_places.moves, 3);
    next->~QUndoStack();
  }

  // Records in an inner macro that opens late still land inside the outer one, in order; an
  // inner macro that pushed nothing leaves nothing; the places come first and last, taken before
  // any work and after all of it.
  void recordsInOrder() {
    m_places.onlyOn = m_stack.get();
    m_places.log = &m_log;
    m_places.where = "P";
    History::beginMacro(m_stack.get(), "outer");
    m_places.where = "Q"; // the command moves the user before its first record
    History::beginMacro(m_stack.get(), "empty");
    History::endMacro(m_stack.get());
    History::beginMacro(m_stack.get(), "inner");
    History::push(m_stack.get(), new Counted("x", &m_log));
    History::endMacro(m_stack.get());
    History::push(m_stack.get(), new Counted("y", &m_log));
    m_places.where = "R";
    History::endMacro(m_stack.get());
    QCOMPARE(m_stack->count(), 1);
    QCOMPARE(m_stack->text(0), QString("outer"));
    QCOMPARE(childTexts(0), QStringList({"found P", "inner", "y", "found P, left R"}));
    QCOMPARE(m_stack->command(0)->child(1)->child(0)->text(), QString("x"));
    m_log.clear();
    m_stack->undo();
    m_stack->redo();
    QCOMPARE(m_log, QStringList({"undo found P, left R", "undo y", "undo x", "undo found P",
                                 "redo found P", "redo x", "redo y", "redo found P, left R"}));
  }

  // A record pushed alone is a step of its own under its text, with its places first and last,
  // unless it merges with the records after it (typing), which a macro would stop; a stack
  // without places gets none in its macros; without a stack a record is done once and dropped.
  void placesOnlyWhereAsked() {
    m_places.onlyOn = m_stack.get();
    m_places.where = "P";
    History::push(m_stack.get(), new Counted("alone"));
    QCOMPARE(m_stack->count(), 1);
    QCOMPARE(m_stack->text(0), QString("alone"));
    QCOMPARE(childTexts(0), QStringList({"found P", "alone", "found P, left P"}));
    History::push(m_stack.get(), new Merging("typed a"));
    History::push(m_stack.get(), new Merging("typed b"));
    QCOMPARE(m_stack->count(), 2);
    QCOMPARE(m_stack->text(1), QString("typed b"));
    QCOMPARE(m_stack->command(1)->childCount(), 0);
    QUndoStack other;
    History::beginMacro(&other, "m");
    History::push(&other, new Counted("r"));
    History::endMacro(&other);
    QCOMPARE(other.command(0)->childCount(), 1);
    History::beginMacro(nullptr, "m");
    History::push(nullptr, new Counted("dropped", &m_log));
    History::endMacro(nullptr);
    QCOMPARE(m_log, QStringList{"redo dropped"});
  }
};

PLOTVANE_TEST_MAIN(TestHistory)
#include "test_history.moc"
