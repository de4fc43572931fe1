/*
 * Drives the page canvas, its palette and its in-place text editor with hand-made mouse, key and
 * focus events, then reads back documents, frames and undo steps. Apart from the tool switch, the
 * tests build a CanvasFixture; frames added through it make no undo step, so the stack counts hold
 * just what the edit pushed. The editor works directly on the frame's own document, and a focus-in
 * event sent to the canvas ends an editing session. Dialogs and message boxes are answered by
 * global handlers, set before the event that opens them and cleared before the results are
 * checked.
 */
#include "testmain.h"

#include <QAction>

#include "pageviewerfixture.h"

#include "layout/printpreview.h"
#include "tools/textedit.h"

#include "filedialogs.h"
#include "msgbox.h"

#include <QGraphicsTextItem>
#include <QTextDocument>

// What the user edits beside moving frames: the palette's entries and payloads, text in place,
// a picture frame's picture, and the temporary tool switch of the editor window.
class TestLayoutEditing : public QObject {
  Q_OBJECT

  // Double clicks the frame's centre.
  static void doubleClick(CanvasFixture &f, LayoutItem *item) {
    // Follows the order in which Qt reports a double click: press, release, double click, release.
    // The canvas thus first sees an ordinary click on the frame.
    f.press(item->getCenter());
    f.release(item->getCenter());
    f.mouse(QEvent::MouseButtonDblClick, item->getCenter(), Qt::LeftButton);
    f.release(item->getCenter());
  }

  // Keys into the editor's text item, as its window would deliver them when active.
  static void typeInto(TextEdit *edit, const QString &text) {
    // An item takes the focus at once only in an active scene, so the activation comes before
    // setFocus; otherwise the keys below would have no item to go to.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(edit->scene(), &activate);
    edit->textItem()->setFocus();
    // Ctrl+End moves the cursor to the end of the document, so the text is appended wherever the
    // double click left the cursor.
    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
    QApplication::sendEvent(edit->scene(), &end);
    for (const QChar c : text) {
      // The key code can be 0 because what is inserted is the event's text, one character an
      // event.
      QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(edit->scene(), &key);
    }
  }

private Q_SLOTS:
  // Without captions the palette has 19 rows: 15 entries and 4 separators. Each caption adds one,
  // so three give 22.
  void paletteRows_data() {
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<int>("rows");
    QTest::newRow("three captions")
        << QStringList{"Action", "Dialogue", "Très long titre de note"} << 22;
    QTest::newRow("no caption") << QStringList{} << 19;
  }
  void paletteRows() {
    QFETCH(QStringList, titles);
    QFETCH(int, rows);
    CanvasFixture f;
    // Takes away whatever captions the fresh storyboard starts with; one left over would add a row
    // and shift the N codes.
    while (f.sb->getCaptionCount() > 0)
      f.sb->removeCaption(0);
    for (int i = 0; i < titles.size(); ++i)
      f.sb->addTextCaption(i, titles[i]);
    ItemView view(nullptr);
    QCOMPARE(view.count(), rows);
    QStringList codes;
    int separators = 0;
    for (int i = 0; i < view.count(); ++i) {
      QListWidgetItem *item = view.item(i);
      // A row without a code is a separator, which may be neither dragged nor selected.
      const QString code = item->data(Qt::UserRole).toString();
      if (code.isEmpty()) {
        ++separators;
        QVERIFY(!(item->flags() & (Qt::ItemIsDragEnabled | Qt::ItemIsSelectable)));
        continue;
      }
      QVERIFY(item->flags() & Qt::ItemIsDragEnabled);
      // What a drag carries reads back as the entry's code.
      const std::unique_ptr<QMimeData> data(ItemView::makeMimeData(code));
      QCOMPARE(PageViewer::readItemCode(data.get()), code);
      codes << code;
    }
    QCOMPARE(separators, 4);
    QStringList expected{"SK", "SN"};
    // Captions count from 0 in the storyboard but from 1 in their codes: titles[0] is N1.
    for (int i = 0; i < titles.size(); ++i)
      expected << QString("N%1").arg(i + 1);
    expected << QStringList{"PN", "BarNote1", "BarNote2", "TC",  "PG",   "PT",   "TOT",
                            "PR", "TT",       "EP",       "EPC", "Text", "Image"};
    QCOMPARE(codes, expected);
    // Three rows stand before N1: SK, SN and a separator. N3 is therefore row 3 + 2 = 5.
    if (!titles.isEmpty()) QCOMPARE(view.item(5)->toolTip(), titles[2]);
    // Every code the palette offers makes a frame on an empty layout.
    PrintLayout empty;
    for (const QString &code : codes) {
      // The frame is held for one pass of the loop; the check needs no more than a result that is
      // not null.
      TSmartPointerT<LayoutItem> made(PageViewer::createItem(code, &empty));
      QVERIFY2(made, qPrintable(code));
    }
  }

  void paletteFollowsRenamedTitles() {
    CanvasFixture f;
    while (f.sb->getCaptionCount() > 0)
      f.sb->removeCaption(0);
    f.sb->addTextCaption(0, "Action");
    ItemView view(nullptr);
    f.sb->renameCaptionTitle(0, "Acting");
    // Fills the list anew in place of the old rows: the count ends at 19 + 1 = 20 and does not
    // double.
    view.init();
    QCOMPARE(view.item(3)->toolTip(), QString("Acting"));
    QCOMPARE(view.count(), 20);
  }

  void freeTextIsEditedInPlace() {
    CanvasFixture f;
    auto *text = f.add(new TextItem(), QPointF(200, 200), QSizeF(160, 60));
    text->setText("hello");
    // At scale 2 the editor must cover the frame as seen on screen: 160 x 60 becomes 320 x 120,
    // and its text is scaled by the same 2.
    f.viewer->setViewMatrix(QTransform::fromScale(2, 2));
    doubleClick(f, text);
    TextEdit *edit = f.viewer->getTextEdit();
    QVERIFY(edit->isVisible());
    QCOMPARE(edit->textItem()->document(), text->getDocument());
    QCOMPARE(edit->size(), QSize(320, 120));
    QCOMPARE(edit->transform().m11(), 2.0);
    QVERIFY(edit->textItem()->textInteractionFlags() & Qt::TextEditable);
    typeInto(edit, " world");
    // Nothing has to be copied back: the editor shows the frame's own document, so the text is
    // there while the editor is still open.
    QCOMPARE(text->getDocument()->toPlainText(), QString("hello world"));
    // The canvas taking the focus back closes the editor.
    QFocusEvent focusIn(QEvent::FocusIn);
    QApplication::sendEvent(f.viewer.get(), &focusIn);
    QVERIFY(!edit->isVisible());
  }

  // What is typed into a frame marks the layout modified, so that New, Load and quitting ask
  // first; each editing session is one undo step back to the text before it.
  void typingIsAnUndoableChange() {
    CanvasFixture f;
    auto *text = f.add(new TextItem(), QPointF(200, 200), QSizeF(160, 60));
    text->setText("hello");
    // Adding the frame and setting its text leave the flag clear, so the true found later comes
    // from the typing.
    QVERIFY(!f.layout()->m_modified);
    QFocusEvent focusIn(QEvent::FocusIn);
    TextEdit *edit = f.viewer->getTextEdit();
    // Each pass is a whole session: open, type, close by focus-in. The two sessions touch the same
    // frame and still must not merge into one step.
    for (const QString &typed : {QStringLiteral(" world"), QStringLiteral("!")}) {
      doubleClick(f, text);
      QVERIFY(edit->isVisible());
      typeInto(edit, typed);
      QApplication::sendEvent(f.viewer.get(), &focusIn);
    }
    QCOMPARE(text->getDocument()->toPlainText(), QString("hello world!"));
    QVERIFY(f.layout()->m_modified);
    QCOMPARE(f.stack->count(), 2);
    QCOMPARE(f.stack->text(0), QString("Edit Text"));

    // Cleared by hand, so that the check after the undo shows the undo itself marking the layout
    // modified.
    f.layout()->m_modified = false;
    f.stack->undo();
    QCOMPARE(text->getDocument()->toPlainText(), QString("hello world"));
    QVERIFY(f.layout()->m_modified);
    f.stack->undo();
    QCOMPARE(text->getDocument()->toPlainText(), QString("hello"));
    // Undo changes the text, not the history.
    QCOMPARE(f.stack->count(), 2);
    f.stack->redo();
    QCOMPARE(text->getDocument()->toPlainText(), QString("hello world"));
    // Typing again after an undo is a step of its own.
    doubleClick(f, text);
    // The "!" step is undone at this point, and a push discards undone steps: the count is 1 + 1 =
    // 2 again, not 3.
    typeInto(edit, "?");
    QCOMPARE(text->getDocument()->toPlainText(), QString("hello world?"));
    QCOMPARE(f.stack->count(), 2);
    f.stack->undo();
    QCOMPARE(text->getDocument()->toPlainText(), QString("hello world"));
  }

  void fieldTextIsOnlySelectable() {
    CanvasFixture f;
    f.sb->setTitle("Pilot");
    auto *field = f.add(new StoryBoardItem(StoryBoardItem::Title), QPointF(200, 200));
    // Renders the canvas once before the text is read, so that anything painting puts into the
    // document is already part of the text compared later.
    f.viewer->grab();
    const QString before = field->getDocument()->toPlainText();
    doubleClick(f, field);
    TextEdit *edit = f.viewer->getTextEdit();
    QVERIFY(edit->isVisible());
    QCOMPARE(edit->textItem()->document(), field->getDocument());
    const Qt::TextInteractionFlags flags = edit->textItem()->textInteractionFlags();
    QVERIFY(!(flags & Qt::TextEditable));
    QVERIFY(flags & Qt::TextSelectableByMouse && flags & Qt::TextSelectableByKeyboard);
    // Sends the same keys as for free text, so it is the missing editable flag that keeps them
    // out.
    typeInto(edit, "xyz");
    QCOMPARE(field->getDocument()->toPlainText(), before);
    // Sketch frames open nothing.
    QFocusEvent focusIn(QEvent::FocusIn);
    // Closes the field's editor first; otherwise the last check could not tell it from one opened
    // by the sketch frame.
    QApplication::sendEvent(f.viewer.get(), &focusIn);
    auto *sketch = f.add(new SketchItem(), QPointF(500, 500));
    doubleClick(f, sketch);
    QVERIFY(!edit->isVisible());
  }

  void pictureChangeIsOneStep_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("loads");
    QTest::newRow("png") << "checker-96x64.png" << true;
    QTest::newRow("not a picture") << "not-audio.wav" << false;
    QTest::newRow("truncated png") << "truncated.png" << false;
  }
  void pictureChangeIsOneStep() {
    QFETCH(QString, file);
    QFETCH(bool, loads);
    CanvasFixture f;
    // Added without a size, the frame keeps the 100 x 100 it was made with; centred on (200, 200)
    // it spans 150 to 250 both ways.
    auto *image = f.add(new ImageItem(), QPointF(200, 200));
    QString caption;
    FileDialogs::setHandler(
        [&](FileDialogs::Kind, const QString &c, const QString &, const QString &) {
          caption = c;
          return QString(PLOTVANE_TEST_DATA) + "/" + file;
        });
    QStringList messages;
    setMsgBoxHandler([&](LkMsgType, const QString &text, const std::vector<QString> &, int) {
      messages << text;
      return 1;
    });
    doubleClick(f, image);
    // The handlers refer to locals of this function, and a failed check returns at once, so both
    // are taken out before the first check.
    FileDialogs::setHandler({});
    setMsgBoxHandler({});
    QCOMPARE(caption, QString("Import Image"));
    if (!loads) {
      QCOMPARE(messages.size(), 1);
      // The one message has to name the file; the frame keeps its size and no undo step is left
      // behind.
      QVERIFY2(messages[0].contains(file), qPrintable(messages[0]));
      QVERIFY(image->getPixmap().isNull());
      QCOMPARE(image->getRect(), QRectF(150, 150, 100, 100));
      QCOMPARE(f.stack->count(), 0);
      return;
    }
    QVERIFY(messages.isEmpty());
    QCOMPARE(image->getPixmap().size(), QSize(96, 64));
    QCOMPARE(f.stack->count(), 1);
    QCOMPARE(f.stack->text(0), QString("Change Picture"));
    f.stack->undo();
    QVERIFY(image->getPixmap().isNull());
    QCOMPARE(image->getRect(), QRectF(150, 150, 100, 100));
    f.stack->redo();
    // The step carries the frame's size along with the picture: 100 x 100 before, the picture's
    // own 96 x 64 after.
    QCOMPARE(image->getRect().size(), QSizeF(96, 64));
  }

  // A tool key held past 500 ms gives the previous tool back on release; a tap keeps the new one.
  void temporaryToolSwitch_data() {
    QTest::addColumn<qint64>("held");
    QTest::addColumn<int>("after");
    QTest::newRow("tap") << qint64(300) << int(PageViewer::ZoomMode);
    QTest::newRow("held") << qint64(600) << int(PageViewer::EditMode);
  }
  void temporaryToolSwitch() {
    QFETCH(qint64, held);
    QFETCH(int, after);
    std::unique_ptr<QUndoStack> stack;
    fixture::freshStoryBoard(stack);
    PrintPreview w(nullptr);
    qint64 now = 1000;
    // The window reads the time from now, so no test has to wait: the release comes at 1300 for
    // the tap and at 1600 for the held key.
    w.setClock([&now] { return now; });
    PageViewer *viewer = w.getPageViewer();
    QCOMPARE(viewer->getToolMode(), int(PageViewer::EditMode));
    // The canvas gets the key before the action is triggered, so it is still in EditMode when it
    // sees the press.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier);
    QApplication::sendEvent(viewer, &press);
    // What the window's tool key does: its action in the tool group.
    for (QAction *a : w.findChildren<QAction *>())
      if (a->text() == "Zoom (Z)") a->trigger();
    QCOMPARE(viewer->getToolMode(), int(PageViewer::ZoomMode));
    now += held;
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Z, Qt::NoModifier);
    QApplication::sendEvent(viewer, &release);
    QCOMPARE(viewer->getToolMode(), after);
  }
};

// The class is defined in a source file, so its moc output is included below, after the full
// definition.
PLOTVANE_TEST_MAIN(TestLayoutEditing)
#include "test_layoutediting.moc"
