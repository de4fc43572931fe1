#include "testmain.h"

#include "app/tapp.h"
#include "mainwindow/captioneditor.h"
#include "mainwindow/captionlist.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTextBlock>

class TestCaptionList : public QObject {
  Q_OBJECT

  // A list of text captions titled by the letters, each expanded as the mask says.
  static std::unique_ptr<LkToolBox> list(bool vertical, const QString &titles,
                                         const QString &expanded) {
    auto box = std::make_unique<LkToolBox>(nullptr, vertical);
    for (QChar c : titles)
      box->addTextCaption(QString(c));
    for (int i = 0; i < expanded.size(); ++i)
      box->setItemEnabled(i, expanded[i] == '1');
    return box;
  }
  static QString mask(const LkToolBox &box) {
    QString out;
    for (int i = 0; i < box.count(); ++i)
      out += box.isItemEnabled(i) ? '1' : '0';
    return out;
  }

private Q_SLOTS:
  // An item collapses only while another stays open: in a vertical list another text caption,
  // in a horizontal list another item of the same column.
  void arrow_data() {
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("clicked");
    QTest::addColumn<QString>("after");
    QTest::newRow("opens a closed item") << true << "100" << 2 << "101";
    QTest::newRow("closes one of two open") << true << "101" << 0 << "001";
    QTest::newRow("keeps the only open item") << true << "010" << 1 << "010";
    QTest::newRow("row: closes within its column") << false << "1101" << 1 << "1001";
    QTest::newRow("row: keeps a column's only open item") << false << "1001" << 3 << "1001";
    QTest::newRow("out of range") << true << "100" << 5 << "100";
  }
  void arrow() {
    QFETCH(bool, vertical);
    QFETCH(QString, before);
    QFETCH(int, clicked);
    QFETCH(QString, after);
    auto box = list(vertical, QString("ABCD").left(before.size()), before);
    QSignalSpy status(box.get(), &LkToolBox::itemStatusChanged);
    box->onArrowClicked(clicked);
    QCOMPARE(mask(*box), after);
    QCOMPARE(status.count(), before == after ? 0 : 1);
  }

  // A tab's press areas: the arrow at the left, the options button's right part at the right,
  // the handle of a movable tab in the middle; the rest of the tab does nothing.
  void tabPress_data() {
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QString>("signal");
    QTest::newRow("arrow") << QPoint(10, 8) << "arrow";
    QTest::newRow("options, right part") << QPoint(190, 8) << "options";
    QTest::newRow("options, left part") << QPoint(180, 8) << "";
    QTest::newRow("handle") << QPoint(100, 10) << "handle";
    QTest::newRow("label") << QPoint(40, 8) << "";
  }
  void tabPress() {
    QFETCH(QPoint, at);
    QFETCH(QString, signal);
    LkToolBoxTab tab(nullptr, "Dialogue");
    tab.m_movable = true;
    tab.resize(200, 20);
    tab.grab(); // a paint places the handle
    QSignalSpy arrow(&tab, &LkToolBoxTab::arrowClicked);
    QSignalSpy options(&tab, &LkToolBoxTab::contextMenuButtonClicked);
    QSignalSpy handle(&tab, &LkToolBoxTab::handleClicked);
    QTest::mousePress(&tab, Qt::LeftButton, {}, at);
    QCOMPARE(arrow.count(), signal == "arrow" ? 1 : 0);
    QCOMPARE(options.count(), signal == "options" ? 1 : 0);
    QCOMPARE(handle.count(), signal == "handle" ? 1 : 0);
  }

  // The sketch caption does not count as another open item.
  void sketchCaptionDoesNotKeepACaptionOpen() {
    auto box = list(true, "A", "1");
    box->addSketchCaption(new QWidget);
    box->onArrowClicked(0);
    QVERIFY(box->isItemEnabled(0));
  }

  void soloOnDoubleClick() {
    auto box = list(true, "ABC", "111");
    QSignalSpy status(box.get(), &LkToolBox::itemStatusChanged);
    box->onMouseDoubleClick(1);
    QCOMPARE(mask(*box), QString("010"));
    QCOMPARE(status.count(), 3);
    auto row = list(false, "ABC", "111");
    row->onMouseDoubleClick(1);
    QCOMPARE(mask(*row), QString("111"));
  }

  // A rename reports the new title, also when it is unchanged.
  void rename() {
    auto box = list(true, "AB", "11");
    QSignalSpy titles(box.get(), &LkToolBox::itemTitleChanged);
    box->onRenameLabel(1);
    QCOMPARE(box->renameField()->text(), QString("B"));
    box->renameField()->setText("Sound");
    box->updateLabelName();
    QCOMPARE(box->getTitle(1), QString("Sound"));
    box->onRenameLabel(0);
    box->updateLabelName();
    box->updateLabelName(); // a second finish reports nothing
    QCOMPARE(titles.count(), 2);
    QCOMPARE(titles.at(0), QVariantList({1, QString("Sound")}));
    QCOMPARE(titles.at(1), QVariantList({0, QString("A")}));
  }

  void dropOnOwnTabEmitsNothing() {
    auto box = list(true, "ABC", "111");
    box->resize(200, 600);
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box.get()));
    QSignalSpy moves(box.get(), &LkToolBox::moveItem);
    const QPoint onB = box->getTab(1)->geometry().center();
    box->dropCaption(1, onB);
    QCOMPARE(moves.count(), 0);
    box->dropCaption(0, onB);
    box->dropCaption(2, QPoint(-5, -5));
    QCOMPARE(moves.count(), 2);
    QCOMPARE(moves.at(0), QVariantList({0, 1}));
    QCOMPARE(moves.at(1), QVariantList({2, -1}));
  }

  // Items fill columns of two in a horizontal list; removing items drops emptied columns.
  void rowColumns() {
    auto box = list(false, "ABCDE", "");
    QCOMPARE(box->columnCount(), 3);
    box->removeItem(4);
    QCOMPARE(box->columnCount(), 2);
    box->removeItem(0);
    box->removeItem(0);
    box->updateLayout();
    QCOMPARE(box->count(), 2);
    QVERIFY(box->columnCount() <= 1);
    box->removeItem(7); // out of range: nothing
    QCOMPARE(box->count(), 2);
  }

  // What a user sees is the list's order, which is the document's: an item inserted before
  // others (a new caption column, a text caption above the sketch note) shows in its place, and
  // the items after a removed one close up, in one column as in columns of two.
  void shownOrderIsTheListOrder_data() {
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<QString>("edits"); // +<index><title> inserts a text caption, -<index> removes
    QTest::addColumn<QString>("shown");
    for (bool vertical : {true, false}) {
      const char *tag = vertical ? "column" : "rows";
      QTest::addRow("%s: before the sketch note", tag) << vertical << "+3X" << "ABCX*";
      QTest::addRow("%s: first", tag) << vertical << "+0X" << "XABC*";
      QTest::addRow("%s: between", tag) << vertical << "+1X+2Y" << "AXYBC*";
      QTest::addRow("%s: removed between", tag) << vertical << "-1" << "AC*";
      QTest::addRow("%s: removed, then inserted", tag) << vertical << "-0+2X" << "BCX*";
    }
  }
  void shownOrderIsTheListOrder() {
    QFETCH(bool, vertical);
    QFETCH(QString, edits);
    QFETCH(QString, shown);
    auto box = list(vertical, "ABC", "");
    box->addSketchCaption(new QWidget);
    box->setTitle(box->count() - 1, QStringLiteral("*"));
    for (int i = 0; i < edits.size(); i += edits[i] == '+' ? 3 : 2) {
      const int index = edits[i + 1].digitValue();
      if (edits[i] == '+')
        box->insertTextCaption(QString(edits[i + 2]), index);
      else
        box->removeItem(index);
    }
    box->resize(vertical ? 300 : 1200, vertical ? 1200 : 300);
    box->show();
    box->layout()->activate();
    QCoreApplication::processEvents();
    // Columns from the left, and top to bottom within one.
    QList<LkToolBoxTab *> tabs;
    for (int i = 0; i < box->count(); ++i)
      tabs << box->getTab(i);
    std::sort(tabs.begin(), tabs.end(), [&box](LkToolBoxTab *a, LkToolBoxTab *b) {
      const QPoint pa = a->mapTo(box.get(), QPoint()), pb = b->mapTo(box.get(), QPoint());
      return pa.x() / 50 != pb.x() / 50 ? pa.x() < pb.x() : pa.y() < pb.y();
    });
    QString order;
    for (LkToolBoxTab *tab : tabs)
      order += box->getTitle(tab->m_index);
    QCOMPARE(order, shown);
    if (!vertical) QCOMPARE(box->columnCount(), (box->count() + 1) / 2);
  }

  void textChangeCarriesTheItemIndex() {
    auto box = list(true, "AB", "11");
    QSignalSpy texts(box.get(), &LkToolBox::textChanged);
    qobject_cast<LkTextEdit *>(box->getWidget(1))->insertPlainText("x");
    QVERIFY(texts.count() >= 1);
    QCOMPARE(texts.last().at(0).toInt(), 1);
    QVERIFY(texts.last().at(1).toString().contains("x"));
  }

  // --- The caption editor

  // Bold with nothing selected makes the word under the cursor bold; off writes the normal
  // weight again. Either change announces a text change.
  void boldWordUnderCursor() {
    LkTextEdit edit(nullptr);
    edit.setPlainText("one two three");
    QTextCursor c = edit.textCursor();
    c.setPosition(5); // inside "two"
    edit.setTextCursor(c);
    QSignalSpy changes(&edit, &QTextEdit::textChanged);
    edit.boldAction()->setChecked(true);
    edit.setTextBold();
    QVERIFY(changes.count() >= 1);
    auto weightAt = [&](int pos) {
      QTextCursor probe(edit.document());
      probe.setPosition(pos);
      return probe.charFormat().fontWeight();
    };
    QCOMPARE(weightAt(6), int(QFont::Bold));
    QVERIFY(weightAt(2) != int(QFont::Bold));
    QVERIFY(weightAt(12) != int(QFont::Bold));
    edit.boldAction()->setChecked(false);
    edit.setTextBold();
    QCOMPARE(weightAt(6), int(QFont::Normal));
    QCOMPARE(TApp::instance()->getLastCaptionFont().weight(), QFont::Normal);
  }

  // A size that is not a number keeps the size the text had.
  void sizeThatIsNotANumber_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("expected");
    QTest::newRow("number") << "18" << 18.0;
    QTest::newRow("fraction") << "10.5" << 10.5;
    QTest::newRow("words") << "big" << 12.0;
    QTest::newRow("empty") << "" << 12.0;
    QTest::newRow("zero") << "0" << 12.0;
  }
  void sizeThatIsNotANumber() {
    QFETCH(QString, typed);
    QFETCH(double, expected);
    LkTextEdit edit(nullptr);
    edit.setPlainText("word");
    edit.selectAll();
    QTextCharFormat twelve;
    twelve.setFontPointSize(12);
    edit.textCursor().mergeCharFormat(twelve);
    edit.setTextSize(typed);
    QTextCursor probe(edit.document());
    probe.setPosition(2);
    QCOMPARE(probe.charFormat().fontPointSize(), expected);
  }

  void alignment() {
    LkTextEdit edit(nullptr);
    edit.setPlainText("centred");
    const QList<QAction *> actions = edit.findChildren<QAction *>();
    QAction *centre = nullptr;
    for (QAction *a : actions)
      if (a->text() == "Align Center") centre = a;
    QVERIFY(centre);
    centre->trigger();
    QCOMPARE(edit.document()->firstBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
             Qt::AlignHCenter);
  }
};

PLOTVANE_TEST_MAIN(TestCaptionList)
#include "test_captionlist.moc"
