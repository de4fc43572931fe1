#include "testmain.h"

#include "canvasfixture.h"

#include "app/editingwindowhandle.h"
#include "app/tapp.h"

#include "model/textbox.h"
#include "tools/minitoolbar.h"
#include "tools/textedit.h"
#include "tools/texttool.h"

#include <QAction>
#include <QPointer>
#include <QScrollBar>
#include <QWheelEvent>
#include <QGraphicsTextItem>
#include <QTextCursor>
#include <QTextDocument>

#include <functional>

namespace {
Text *textAt(Sketch *s, int index) {
  VectorObject *o = s->getVectorObject(index);
  return o && o->getType() == VectorObject::TextType ? static_cast<Text *>(o) : nullptr;
}

void type(TextEdit *editor, const QString &s) {
  QTextCursor c = editor->textItem()->textCursor();
  c.insertText(s);
  editor->textItem()->setTextCursor(c);
}
} // namespace

// The text tool and its rich-text editor driven through an offscreen canvas.
class TestTextTool : public QObject {
  Q_OBJECT

  CanvasFixture f;

  TextTool *tool() { return static_cast<TextTool *>(f.tool()); }
  int count() { return f.sketch()->getVectorObjectCount(); }

private slots:
  void initTestCase() { f.show(); }
  void init() {
    f.build();
    f.setTool("Text");
  }
  void cleanup() { f.teardown(); }

  // One click makes one box at the click and opens the editor on its own document; what is
  // typed there is one more step, which marks the document modified, and undo takes it back.
  void clickCreatesAndTypingIsOneStep() {
    const int before = count();
    f.drag({QPointF(200, 150)});
    QCOMPARE(count(), before + 1);
    Text *text = textAt(f.sketch(), before);
    QVERIFY(text);
    QCOMPARE(text->boundingRect().topLeft(), QPointF(200, 150));
    TextEdit *editor = tool()->getTextEdit();
    QVERIFY(editor->isVisible());
    QCOMPARE(editor->textItem()->document(), text->getDocument());
    QCOMPARE(f.undoTexts(), QStringList{"Type"});
    f.stack->setClean();

    type(editor, QStringLiteral("Hel"));
    type(editor, QStringLiteral("lo"));
    QCOMPARE(f.undoTexts(), (QStringList{"Type", "Edit Text"}));
    QVERIFY(!f.stack->isClean());
    QCOMPARE(text->getDocument()->toPlainText(), QStringLiteral("Hello"));
    QVERIFY(text->boundingRect().width() > 0);

    editor->hide(); // the session ends
    f.stack->undo();
    QCOMPARE(text->getDocument()->toPlainText(), QString());
    f.stack->redo();
    QCOMPARE(text->getDocument()->toPlainText(), QStringLiteral("Hello"));
    f.stack->undo();
    f.stack->undo();
    QCOMPARE(count(), before);
  }

  // The desktop may hand the current history to another window between a press on the canvas
  // and the step it makes, or the first key typed in the box: each step of the box is still its
  // window's.
  void stepsAreTheBoxsWindows_data() {
    QTest::addColumn<QString>("during");
    QTest::newRow("making the box") << "Type";
    QTest::newRow("typing") << "Edit Text";
    QTest::newRow("moving the box") << "Move Text Box";
  }
  void stepsAreTheBoxsWindows() {
    QFETCH(QString, during);
    EditingWindowHandle *windows = TApp::instance()->getEditingWindowHandle();
    windows->openWindow(EditingWindowHandle::MainEditingWindow, &f.host, f.stack.get());
    QUndoStack other;
    const auto elsewhere = [&](const QString &step, const std::function<void()> &act) {
      if (step == during) TApp::instance()->setUndoStack(&other);
      act();
      TApp::instance()->setUndoStack(f.stack.get());
    };
    const QPointF at(200, 150);
    elsewhere("Type", [&] { f.drag({at}); });
    elsewhere("Edit Text", [&] { type(tool()->getTextEdit(), QStringLiteral("Hi")); });
    tool()->getTextEdit()->hide();
    Text *text = textAt(f.sketch(), count() - 1);
    QVERIFY(text);
    const QPointF inside = text->boundingRect().center();
    elsewhere("Move Text Box", [&] { f.drag({inside, inside + QPointF(6, 4)}); });
    windows->closeWindow(&f.host);
    QCOMPARE(f.undoTexts(), (QStringList{"Type", "Edit Text", "Move Text Box"}));
    QCOMPARE(other.count(), 0);
  }

  // Another tool taken while the editor is open, as when the tools go to another window inside
  // the desktop's activation: the editor closes and lets go of the box at once, but lives on
  // until the events about it are delivered. The box keeps the typing and its one step.
  void switchingToolsClosesTheEditorLater() {
    f.drag({QPointF(200, 150)});
    const QPointer<TextEdit> editor = tool()->getTextEdit();
    Text *text = editor->getText();
    QVERIFY(text);
    type(editor, QStringLiteral("kept"));
    f.setTool("Zoom");
    QVERIFY(editor);
    QVERIFY(editor->isHidden());
    QVERIFY(!editor->getText());
    QCOMPARE(text->getDocument()->toPlainText(), QStringLiteral("kept"));
    QCOMPARE(f.undoTexts(), (QStringList{"Type", "Edit Text"}));
    QTRY_VERIFY(!editor);
  }

  // A tool that goes before the event loop turns again takes its closed editors with it.
  void closedEditorsGoWithTheTool() {
    QPointer<TextEdit> editor;
    {
      TextTool other;
      editor = other.getTextEdit();
      other.resetTextEdit();
      QVERIFY(editor);
    }
    QVERIFY(!editor);
  }

  // With a box selected, a click on empty canvas only deselects; the next one creates.
  void clickDeselectsFirst() {
    const int before = count();
    f.drag({QPointF(200, 150)});
    tool()->getTextEdit()->hide();
    tool()->selectText(before);
    QVERIFY(!tool()->getSelection()->isEmpty());
    f.drag({QPointF(400, 300)});
    QCOMPARE(count(), before + 1);
    QVERIFY(tool()->getSelection()->isEmpty());
    f.drag({QPointF(400, 300)});
    QCOMPARE(count(), before + 2);
  }

  void moveIsOneStep() {
    const int before = count();
    Text *text = f.sketch()->addText(QPointF(100, 100));
    text->setHtml(QStringLiteral("Box"));
    f.paint();
    const QPointF inside = text->boundingRect().center();
    f.drag({inside});
    QCOMPARE(tool()->getSelection()->getFirstIndex(), before);
    QCOMPARE(f.stack->count(), 0); // a click records nothing
    f.drag({inside, inside + QPointF(2, -1), inside + QPointF(5, -3)});
    QCOMPARE(f.undoTexts(), QStringList{"Move Text Box"});
    QCOMPARE(text->boundingRect().topLeft(), QPointF(105, 97));
    f.stack->undo();
    QCOMPARE(text->boundingRect().topLeft(), QPointF(100, 100));
  }

  void doubleClickOpensOnlyInside() {
    Text *text = f.sketch()->addText(QPointF(100, 100));
    text->setHtml(QStringLiteral("Box"));
    const int index = count() - 1;
    tool()->selectText(index);
    TextEdit *editor = tool()->getTextEdit();
    f.doubleClick(text->boundingRect().bottomRight() + QPointF(20, 20));
    QVERIFY(!editor->isVisible());
    f.doubleClick(text->boundingRect().center());
    QVERIFY(editor->isVisible());
    QCOMPARE(editor->getText(), text);
  }

  // Zoomed in, a box near the canvas's bottom right opens an editor that stays inside the canvas
  // and never scrolls itself (at the screen's edge the view and the text item chased each other
  // until the stack overflowed); the wheel does not zoom under it; Escape ends it keeping the
  // text; and replacing the whole text is one step undone to the text before.
  void editorStaysInItsViewAndEndsOnEscape() {
    f.area->zoomQt(QPoint(0, 0), 4);
    const QTransform m = f.area->getMatrix();
    Text *text =
        f.sketch()->addText(m.inverted().map(QPointF(f.area->width() - 40, f.area->height() - 30)));
    text->setHtml(QStringLiteral("Dawn"));
    tool()->selectText(count() - 1);
    tool()->showTextEdit(text);
    TextEdit *editor = tool()->getTextEdit();
    QVERIFY(editor->isVisible());
    for (int i = 0; i < 30; ++i)
      type(editor, QStringLiteral("a long line of text that keeps going\n"));
    const QRect area(f.area->mapToGlobal(QPoint(0, 0)), f.area->size());
    QVERIFY2(area.contains(editor->geometry()), qPrintable(QString("%1,%2 %3x%4")
                                                               .arg(editor->x())
                                                               .arg(editor->y())
                                                               .arg(editor->width())
                                                               .arg(editor->height())));
    // Nothing to scroll beyond the view's own two-pixel margin (the scene grew with the text).
    QVERIFY(editor->verticalScrollBar()->maximum() <= 2);
    QVERIFY(editor->horizontalScrollBar()->maximum() <= 2);

    const QTransform before = f.area->getViewMatrix();
    QWheelEvent wheel(QPointF(20, 20), f.area->mapToGlobal(QPointF(20, 20)), QPoint(),
                      QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(f.area.get(), &wheel);
    QCOMPARE(f.area->getViewMatrix(), before);

    QTest::keyClick(editor, Qt::Key_Escape);
    QVERIFY(!editor->isVisible());
    QVERIFY(
        text->getDocument()->toPlainText().startsWith("a long line")); // typed over the selection

    const QString typed = text->getDocument()->toHtml();
    f.stack->clear();
    tool()->showTextEdit(text);
    editor->selectText(false);
    type(editor, QStringLiteral("X"));
    QCOMPARE(text->getDocument()->toPlainText(), QStringLiteral("X"));
    QCOMPARE(f.undoTexts(), QStringList{"Edit Text"});
    QTest::keyClick(editor, Qt::Key_Escape);
    f.stack->undo();
    QCOMPARE(text->getDocument()->toHtml(), typed);
  }

  // Bold is the bold weight and not bold the normal one, on the word under the cursor.
  void boldWeights() {
    f.drag({QPointF(200, 150)});
    TextEdit *editor = tool()->getTextEdit();
    type(editor, QStringLiteral("word"));
    QTextCursor c = editor->textItem()->textCursor();
    c.setPosition(2);
    editor->textItem()->setTextCursor(c);
    editor->boldAction()->setChecked(true);
    editor->setTextBold();
    QTextCursor probe(editor->textItem()->document());
    probe.setPosition(3);
    QCOMPARE(probe.charFormat().fontWeight(), int(QFont::Bold));
    editor->boldAction()->setChecked(false);
    editor->setTextBold();
    probe.setPosition(3);
    QCOMPARE(probe.charFormat().fontWeight(), int(QFont::Normal));
  }

  void cancelledColourChangesNothing() {
    f.drag({QPointF(200, 150)});
    TextEdit *editor = tool()->getTextEdit();
    type(editor, QStringLiteral("word"));
    editor->selectText(false);
    editor->setColorAsker([](const QColor &) { return QColor(); });
    const QString html = editor->textItem()->document()->toHtml();
    editor->setTextColor();
    QCOMPARE(editor->textItem()->document()->toHtml(), html);
    editor->setColorAsker([](const QColor &) { return QColor(Qt::red); });
    editor->setTextColor();
    QTextCursor probe(editor->textItem()->document());
    probe.setPosition(2);
    QCOMPARE(probe.charFormat().foreground().color(), QColor(Qt::red));
  }

  // A canvas whose objects are hidden shows the forbidden cursor and makes no box.
  void hiddenObjects() {
    f.area->setShowVectorObjects(false);
    f.enter();
    QVERIFY(QApplication::overrideCursor());
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::ForbiddenCursor);
    const int before = count();
    f.drag({QPointF(200, 150)});
    f.drag({QPointF(200, 150)});
    QCOMPARE(count(), before);
    f.setTool("Zoom");
    QVERIFY(!QApplication::overrideCursor());
  }

  // A box pasted while the tool is current is selected.
  void pasteSelects() {
    Text *text = f.sketch()->addText(QPointF(100, 100));
    text->setHtml(QStringLiteral("Box"));
    tool()->selectText(count() - 1);
    tool()->getSelection()->doCopy();
    tool()->getSelection()->doPaste();
    QCOMPARE(f.undoTexts(), QStringList{"Paste Text Box"});
    QCOMPARE(tool()->getSelection()->getFirstIndex(), count() - 1);
    QVERIFY(textAt(f.sketch(), count() - 1) != text);
  }

  // A second document stops updates from the first.
  void secondDocumentTakesOver() {
    TextEdit editor(nullptr, true);
    Text a, b;
    a.addRef();
    b.addRef();
    editor.setText(&a);
    editor.setText(&b);
    QCOMPARE(editor.getText(), &b);
    const QRectF before = a.boundingRect();
    QTextCursor(a.getDocument()).insertText(QStringLiteral("no longer followed"));
    QCOMPARE(a.boundingRect(), before);
    QTextCursor(b.getDocument()).insertText(QStringLiteral("followed"));
    QVERIFY(b.boundingRect().width() > 0);
    editor.resetDocument();
  }
};

PLOTVANE_TEST_MAIN(TestTextTool)
#include "test_texttool.moc"
