#include "testmain.h"

#include "safepaste.h"

#include <QClipboard>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QMimeData>

// Data with no formats (the clipboard of a fresh X session) crashes Qt 6.4's text controls on
// paste or drop; the guarded boxes refuse it and still take ordinary data.
class TestSafePaste : public QObject {
  Q_OBJECT

  static void setClipboard(QMimeData *data) { QGuiApplication::clipboard()->setMimeData(data); }
  static QMimeData *text(const QString &s) {
    auto *data = new QMimeData;
    data->setText(s);
    return data;
  }

private Q_SLOTS:
  void textEditPaste_data() {
    QTest::addColumn<bool>("empty");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no formats") << true << "note";
    QTest::newRow("text") << false << "notepasted";
  }
  void textEditPaste() {
    QFETCH(bool, empty);
    QFETCH(QString, expected);
    setClipboard(empty ? new QMimeData : text("pasted"));
    SafeTextEdit edit;
    edit.setPlainText("note");
    edit.moveCursor(QTextCursor::End);
    edit.show();
    QTest::keySequence(&edit, QKeySequence::Paste);
    QCOMPARE(edit.toPlainText(), expected);
    edit.paste();
    QCOMPARE(edit.toPlainText().startsWith(expected), true);
  }

  void textEditDrop() {
    SafeTextEdit edit;
    edit.show();
    QMimeData none;
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &none, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit.viewport(), &drop);
    QVERIFY(edit.toPlainText().isEmpty());
  }

  // A text item in its view: the paste key with no data leaves it alone.
  void graphicsTextItem_data() {
    QTest::addColumn<bool>("empty");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no formats") << true << "box";
    QTest::newRow("text") << false << "boxpasted";
  }
  void graphicsTextItem() {
    QFETCH(bool, empty);
    QFETCH(QString, expected);
    setClipboard(empty ? new QMimeData : text("pasted"));
    QGraphicsScene scene;
    QGraphicsView view(&scene);
    EmptyPasteGuard::install(&view);
    QGraphicsTextItem *item = scene.addText("box");
    item->setTextInteractionFlags(Qt::TextEditorInteraction);
    view.show();
    view.setFocus();
    scene.setFocusItem(item);
    QTextCursor cursor = item->textCursor();
    cursor.movePosition(QTextCursor::End);
    item->setTextCursor(cursor);
    QTest::keySequence(&view, QKeySequence::Paste);
    QCOMPARE(item->toPlainText(), expected);
  }
};

PLOTVANE_TEST_MAIN(TestSafePaste)
#include "test_safepaste.moc"
