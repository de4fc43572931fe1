/*
 * Tests moving and renaming caption columns, whose titles the storyboard lists and whose captions
 * each panel holds in the same order. Each test starts from three panels whose texts name the
 * panel and the column they began in, so a text that parts from its title is noticed. A text dump
 * of all titles and texts is compared before a command and after its undo; the last test also
 * sends both orders through a written document.
 */
#include "testmain.h"

#include "../document/documentfixture.h"

#include "model/caption.h"

#include <QTemporaryDir>

using Larkmere::Panel;
using Larkmere::StoryBoard;

namespace {
// Titles of the storyboard, then of each panel, then each panel's texts.
QString state(const StoryBoard *sb) {
  QStringList out{sb->getCaptionTitles().join('|')};
  for (int i = 0; i < sb->getPanelCount(); ++i) {
    Panel *p = sb->getPanel(i);
    QStringList titles, texts;
    for (int c = 0; c < p->getCaptionCount(); ++c) {
      titles << p->getCaption(c)->getTitle();
      texts << p->getCaption(c)->getText();
    }
    // After init panel 0 gives "Dialogue|Special FX|Notes / p0c0|p0c1|p0c2", so a title that moves
    // without its text changes the line.
    out << titles.join('|') + " / " + texts.join('|');
  }
  return out.join('\n');
}
} // namespace

class TestCaptionCmd : public QObject {
  Q_OBJECT
  std::unique_ptr<QUndoStack> m_stack;
  StoryBoard *m_sb = nullptr;

private Q_SLOTS:
  void init() {
    m_sb = fixture::freshStoryBoard(m_stack);
    fixture::addScene(m_sb, {1, 1});
    fixture::addScene(m_sb, {1});
    for (int i = 0; i < m_sb->getPanelCount(); ++i)
      for (int c = 0; c < 3; ++c)
        m_sb->getPanel(i)->setTextCaption(c, QString("p%1c%2").arg(i).arg(c));
  }

  void move_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("records");
    QTest::addColumn<QString>("titles");
    // The target is the column's index once it has been taken out: from 0 to 2, "Dialogue" ends up
    // last. Moving to 3, the column count, is refused, while a move onto its own place still makes
    // a step.
    QTest::newRow("0 to 2") << 0 << 2 << 1 << "Special FX|Notes|Dialogue";
    QTest::newRow("2 to 0") << 2 << 0 << 1 << "Notes|Dialogue|Special FX";
    QTest::newRow("same place") << 1 << 1 << 1 << "Dialogue|Special FX|Notes";
    QTest::newRow("to count") << 0 << 3 << 0 << "Dialogue|Special FX|Notes";
    QTest::newRow("from -1") << -1 << 0 << 0 << "Dialogue|Special FX|Notes";
  }
  void move() {
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, records);
    QFETCH(QString, titles);
    const QString before = state(m_sb);
    m_sb->moveCaption(from, to);
    QCOMPARE(m_stack->count(), records);
    if (records) QCOMPARE(m_stack->text(0), QString("Move Caption"));
    QCOMPARE(m_sb->getCaptionTitles().join('|'), titles);
    // Every panel's captions moved with their texts.
    for (int i = 0; i < m_sb->getPanelCount(); ++i) {
      Panel *p = m_sb->getPanel(i);
      for (int c = 0; c < 3; ++c) {
        QCOMPARE(p->getCaption(c)->getTitle(), m_sb->getCaptionTitle(c));
        // The title tells where the column began, and that gives the text it must carry. After 0
        // to 2, column 0 is titled "Special FX", which began at 1, so panel 0 must show p0c1
        // there.
        const int original =
            QStringList({"Dialogue", "Special FX", "Notes"}).indexOf(p->getCaption(c)->getTitle());
        QCOMPARE(p->getCaption(c)->getText(), QString("p%1c%2").arg(i).arg(original));
      }
    }
    const QString after = state(m_sb);
    if (!records) return;
    m_stack->undo();
    QCOMPARE(state(m_sb), before);
    m_stack->redo();
    QCOMPARE(state(m_sb), after);
  }

  // A title the column already has is no step: a rename ended without a change, or typed back
  // to the title it had.
  void rename_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("records");
    QTest::newRow("1") << 1 << "Sound" << 1;
    QTest::newRow("count") << 3 << "Sound" << 0;
    QTest::newRow("-1") << -1 << "Sound" << 0;
    QTest::newRow("the title it has") << 1 << "Special FX" << 0;
    // Titles need not be unique, so a second "Dialogue" is accepted.
    QTest::newRow("the first's title") << 1 << "Dialogue" << 1;
  }
  void rename() {
    QFETCH(int, index);
    QFETCH(QString, title);
    QFETCH(int, records);
    const QString before = state(m_sb);
    m_sb->renameCaption(index, title);
    QCOMPARE(m_stack->count(), records);
    if (!records) {
      QCOMPARE(state(m_sb), before);
      return;
    }
    QCOMPARE(m_stack->text(0), QString("Rename Caption"));
    QCOMPARE(m_sb->getCaptionTitles().join('|'), "Dialogue|" + title + "|Notes");
    for (int i = 0; i < m_sb->getPanelCount(); ++i) {
      QCOMPARE(m_sb->getPanel(i)->getCaption(1)->getTitle(), title);
      QCOMPARE(m_sb->getPanel(i)->getCaption(1)->getText(), QString("p%1c1").arg(i));
    }
    m_stack->undo();
    QCOMPARE(state(m_sb), before);
  }

  // Each panel's captions are written by place, so the document after a move lists the titles
  // and every panel's texts in the new order and reads back so; after undo, in the first order.
  void movedCaptionsAreWrittenInTheirOrder() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Story.plv"));
    m_sb->moveCaption(0, 2);
    const QString moved = state(m_sb);
    // Without this check, a move that did nothing would let the comparisons below pass with two
    // equal orders.
    QVERIFY(moved.startsWith("Special FX|Notes|Dialogue\n"));
    const QByteArray movedBytes = fixture::writeDocument(m_sb, path);
    m_stack->undo();
    const QString first = state(m_sb);
    const QByteArray firstBytes = fixture::writeDocument(m_sb, path);
    // Both documents are written before either is read: reading puts another storyboard in place,
    // so the state is then taken from fixture::current() and not from m_sb.
    QVERIFY(fixture::readDocument(movedBytes, path, m_stack));
    QCOMPARE(state(fixture::current()), moved);
    QVERIFY(fixture::readDocument(firstBytes, path, m_stack));
    QCOMPARE(state(fixture::current()), first);
  }
};

PLOTVANE_TEST_MAIN(TestCaptionCmd)
#include "test_captioncmd.moc"
