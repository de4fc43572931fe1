#include "testmain.h"

#include "storyboardfixture.h"

#include "app/intlineedit.h"
#include "model/dialogue.h"
#include "model/xsheetpage.h"
#include "xsheet/importdialoguepopup.h"
#include "xsheet/xsheetviewer.h"

#include "tsmartobject.h"

#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>

// The lip-sync import into a dialogue column: scene 1 of 40 frames, scene 2 of 20 (rows 41 to
// 60), scene 3 of 10; the current page is scene 2's.
class TestImportDialogue : public QObject {
  Q_OBJECT
  std::unique_ptr<QUndoStack> m_stack;
  Larkmere::StoryBoard *m_sb = nullptr;
  std::unique_ptr<XSheetViewer> m_viewer;
  std::unique_ptr<ImportDialoguePopup> m_popup;
  QTemporaryDir m_dir;

  // A file of lines "k|P<k>|c<k>" for k = 1 to n.
  QString numbered(int n) {
    QByteArray bytes("Celvio\n");
    for (int k = 1; k <= n; ++k)
      bytes += QByteArray::number(k) + "|P" + QByteArray::number(k) + "|c" + QByteArray::number(k) +
               "\n";
    return write(QStringLiteral("numbered%1.mpx").arg(n), bytes);
  }
  QString write(const QString &name, const QByteArray &bytes) {
    QFile file(m_dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly)) return QString();
    file.write(bytes);
    return file.fileName();
  }
  Dialogue *track(int i) const { return m_sb->getDialogue(i); }
  void setFields(int from, int to, int frame, int column) {
    m_popup->fromEdit()->setText(QString::number(from));
    m_popup->toEdit()->setText(QString::number(to));
    m_popup->fromFrameEdit()->setText(QString::number(frame));
    m_popup->columnCombo()->setCurrentIndex(column - 1);
  }
  // The track's phonemes on rows first to last, "-" for none.
  QStringList rows(Dialogue *d, int first, int last) const {
    QStringList out;
    for (int r = first; r <= last; ++r)
      out << (d->getElements().contains(r) ? d->getElement(r).phoneme : QStringLiteral("-"));
    return out;
  }

private Q_SLOTS:
  void init() {
    m_viewer = std::make_unique<XSheetViewer>();
    TApp::instance()->setXSheetViewer(m_viewer.get());
    m_sb = fixture::freshStoryBoard(m_stack);
    fixture::addScene(m_sb, {40});
    fixture::addScene(m_sb, {20});
    fixture::addScene(m_sb, {10});
    m_sb->updateXSheetPages(100);
    while (m_sb->getDialogueCount() < 3)
      m_sb->addDialogue(new Dialogue());
    TApp::instance()->getXSheetPageHandle()->setPage(m_sb->getScene(1)->getXSheetPage(0));
    m_popup = std::make_unique<ImportDialoguePopup>(nullptr);
    TApp::instance()->getStoryBoardHandle()->setModified(false);
  }
  void cleanup() {
    m_popup.reset();
    TApp::instance()->getXSheetPageHandle()->resetPage();
    TApp::instance()->setXSheetViewer(nullptr);
    m_viewer.reset();
  }

  void fieldsFollowTheFile() {
    QVERIFY(m_popup->init(numbered(7)));
    QCOMPARE(m_popup->fromEdit()->text(), QString("1"));
    QCOMPARE(m_popup->toEdit()->text(), QString("7"));
    QCOMPARE(m_popup->toEdit()->validator->top(), 7);
    QCOMPARE(m_popup->fromFrameEdit()->validator->top(), 20);
    QCOMPARE(m_popup->columnCombo()->count(), 3);
    QCOMPARE(m_popup->columnCombo()->itemText(2), QString("3"));
  }

  // Lines a to b from frame f of the scene (rows 41 to 60): the scene's rows of the column are
  // cleared first and nothing is written past the scene's end.
  void writesTheRows_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("frame");
    QTest::addColumn<QStringList>("expected"); // rows 40 to 61
    const QStringList blank(22, QStringLiteral("-"));
    QStringList threeToFive = blank;
    threeToFive[21] = "next";
    threeToFive[10] = "P3";
    threeToFive[11] = "P4";
    threeToFive[12] = "P5";
    threeToFive[0] = "prev";
    QTest::newRow("3 to 5 from frame 10: rows 50 to 52") << 3 << 5 << 10 << threeToFive;
    QStringList atTheEnd = blank;
    atTheEnd[0] = "prev";
    atTheEnd[21] = "next";
    atTheEnd[19] = "P1";
    atTheEnd[20] = "P2";
    QTest::newRow("stops at the scene's end") << 1 << 7 << 19 << atTheEnd;
    QStringList reversed = blank;
    reversed[0] = "prev";
    reversed[21] = "next";
    QTest::newRow("from after to only clears") << 5 << 3 << 1 << reversed;
    QStringList clamped = reversed;
    clamped[20] = "P6";
    QTest::newRow("out of range fields clamped") << 6 << 99 << 500 << clamped;
  }
  void writesTheRows() {
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, frame);
    QFETCH(QStringList, expected);
    track(1)->addElement(40, "prev", "");
    track(1)->addElement(41, "gone", "");
    track(1)->addElement(61, "next", "");
    QVERIFY(m_popup->init(numbered(7)));
    setFields(from, to, frame, 2);
    m_popup->onImportClicked();
    QCOMPARE(rows(track(1), 40, 61), expected);
    QVERIFY(track(0)->isEmpty());
    QVERIFY(TApp::instance()->getStoryBoardHandle()->isModified());
  }

  void noneKeepsTheStoredValue() {
    track(0)->addElement(41, "AH", "old");
    track(0)->addElement(42, "EE", "old");
    QVERIFY(m_popup->init(write("none.mpx", "1|<none>|x\n2|OH|<none>\n")));
    setFields(1, 2, 1, 1);
    // The scene's rows are cleared first: "<none>" leaves a field empty and sets the other.
    m_popup->onImportClicked();
    QCOMPARE(track(0)->getElement(41).phoneme, QString());
    QCOMPARE(track(0)->getElement(41).comment, QString("x"));
    QCOMPARE(track(0)->getElement(42).phoneme, QString("OH"));
    QCOMPARE(track(0)->getElement(42).comment, QString());
  }

  // A file that cannot be read, or holds no lip-sync line, is refused with the reason: no
  // range is offered ("From 1 To 0"), nothing of the file read before is kept, and Import
  // touches nothing.
  void nothingToImport_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message"); // its start; %1: the file
    QTest::newRow("missing") << "missing.mpx" << int(DocumentStatus::CannotRead)
                             << "Cannot read file %1:\n";
    QTest::newRow("no lines") << "empty.mpx" << int(DocumentStatus::Invalid)
                              << "The file %1 holds no lip-sync lines.";
    QTest::newRow("empty file") << "nothing.mpx" << int(DocumentStatus::Invalid)
                                << "The file %1 holds no lip-sync lines.";
  }
  void nothingToImport() {
    QFETCH(QString, file);
    QFETCH(int, code);
    QFETCH(QString, message);
    write("empty.mpx", "Celvio\nno lines here\n1|A\n");
    write("nothing.mpx", "");
    const QString path = m_dir.filePath(file);
    QVERIFY(m_popup->init(numbered(3)));
    QVERIFY(!m_popup->init(path));
    QCOMPARE(int(m_popup->status().code()), code);
    QVERIFY2(m_popup->status().message().startsWith(message.arg(path)),
             qPrintable(m_popup->status().message()));
    QVERIFY(!m_popup->info());
    track(0)->addElement(45, "AH", "x");
    m_popup->onImportClicked();
    QCOMPARE(track(0)->getElement(45).phoneme, QString("AH"));
    QVERIFY(!TApp::instance()->getStoryBoardHandle()->isModified());
  }

  // The current page's scene taken out of the storyboard (its deletion still undoable): nothing
  // goes to the rows of the scenes now standing at its frames.
  void sceneTakenOutTouchesNothing() {
    TSmartPointerT<Larkmere::Scene> kept(m_sb->getScene(1));
    m_sb->removeSceneEntry(1);
    m_sb->update();
    track(0)->addElement(3, "AH", "x");
    QVERIFY(m_popup->init(numbered(5)));
    setFields(1, 5, 1, 1);
    m_popup->onImportClicked();
    QCOMPARE(rows(track(0), 1, 6), (QStringList{"-", "-", "AH", "-", "-", "-"}));
    QVERIFY(!TApp::instance()->getStoryBoardHandle()->isModified());
  }

  // A second file into the same column clears what the first left inside the scene.
  void secondImportReplacesTheFirst() {
    QVERIFY(m_popup->init(numbered(5)));
    setFields(1, 5, 1, 3);
    m_popup->onImportClicked();
    QVERIFY(m_popup->init(numbered(2)));
    setFields(1, 2, 4, 3);
    m_popup->onImportClicked();
    QCOMPARE(rows(track(2), 41, 46), (QStringList{"-", "-", "-", "P1", "P2", "-"}));
  }
};

PLOTVANE_TEST_MAIN(TestImportDialogue)
#include "test_importdialogue.moc"
