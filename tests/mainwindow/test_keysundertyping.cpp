#include "testmain.h"

#include "canvasinput.h"
#include "documentcopy.h"
#include "editingwindowsfixture.h"
#include "windowfixture.h"

#include "../app/settingsfixture.h"
#include "lklineedit.h"
#include "mainwindow/captioneditor.h"
#include "mainwindow/captionlist.h"
#include "mainwindow/panelbar.h"
#include "mainwindow/typing.h"
#include "model/caption.h"
#include "msgbox.h"
#include "timewidget.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>
#include <QUndoStack>

namespace {
TApp *app() { return TApp::instance(); }

QString plain(const QString &html) {
  QTextDocument doc;
  doc.setHtml(html);
  return doc.toPlainText();
}

// One key of the window: what it is and who offers it.
struct WindowKey {
  QString name;
  QKeyCombination keys;
};
} // namespace

// While the user types in a field of the main window (a note or the duration of a panel's bar,
// a caption), no key acts on the storyboard under the typing: a key the field takes is the
// field's own, any other ends the typing (what was typed handed on) before it acts. Keys and
// clicks are sent to the windows as the user's are.
class TestKeysUnderTyping : public QObject {
  Q_OBJECT
  TemporarySettings m_settings;
  std::unique_ptr<QTemporaryDir> m_dir;
  std::unique_ptr<MainWindow> m_w;

  QWindow *window() { return m_w->windowHandle(); }
  PanelView *view() { return fixture::firstStripView(m_w.get()); }
  QUndoStack *steps() { return m_w->getUndoStack(); }
  Larkmere::StoryBoard *storyBoard() { return app()->getStoryBoardHandle()->getStoryBoard(); }
  void key(QKeyCombination k) { QTest::keyClick(window(), k.key(), k.keyboardModifiers()); }
  void click(QWidget *widget, const QPoint &pos) {
    QTest::mouseClick(widget->window()->windowHandle(), Qt::LeftButton, {},
                      fixture::inWindow(widget, pos));
  }

  QWidget *field(const QString &name) {
    if (name == "caption") return view()->getCaptionList()->getWidget(0);
    Bar *bar = view()->getBar();
    if (name == "Note 1") return bar->note1Field();
    if (name == "Note 2") return bar->note2Field();
    return bar->timeField();
  }
  QString fieldText(const QString &name) {
    QWidget *w = field(name);
    if (auto *edit = qobject_cast<QLineEdit *>(w)) return edit->text();
    return static_cast<QTextEdit *>(w)->toPlainText();
  }
  // What the first panel holds for the field.
  QString held(const QString &name) { return heldBy(view()->getPanel(), name); }
  static QString heldBy(const Larkmere::Panel *panel, const QString &name) {
    if (name == "Note 1") return panel->getNote1();
    if (name == "Note 2") return panel->getNote2();
    if (name == "caption") return plain(panel->getCaption(0)->getText());
    return QString::number(panel->getTime());
  }
  // What the typing hands on: "00:20" is 20 frames at the fixture's 24 per second.
  static QString stored(const QString &name, const QString &typed) {
    return name == "duration" ? QString::number(typed.left(2).toInt() * 24 + typed.mid(3).toInt())
                              : typed;
  }

  // The user clicks in the field, selects all it shows and types.
  void typeInto(const QString &name, const QString &text) {
    QWidget *edit = field(name);
    QVERIFY(edit && edit->isVisible());
    click(edit, edit->rect().center());
    QTRY_COMPARE(QApplication::focusWidget(), edit);
    QTest::keyClick(window(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
    QCOMPARE(fieldText(name), text);
  }

  // Every key of the main window: the shortcuts of its actions (menus, tool bars, the colour
  // and preset actions, the frames' play key) and the letters that open its menus.
  QList<WindowKey> windowKeys() {
    QList<WindowKey> out;
    QSet<int> seen;
    const auto add = [&](const QString &name, QKeyCombination keys) {
      if (seen.contains(keys.toCombined())) return;
      seen.insert(keys.toCombined());
      out.append({name, keys});
    };
    for (QAction *a : m_w->findChildren<QAction *>()) {
      // Actions of the main window's own widgets, not of the windows it owns.
      QObject *owner = a->parent();
      while (owner && !owner->isWidgetType())
        owner = owner->parent();
      if (!owner || static_cast<QWidget *>(owner)->window() != m_w.get()) continue;
      for (const QKeySequence &keys : a->shortcuts())
        if (keys.count() == 1) add(QString(a->text()).remove('&') + " " + keys.toString(), keys[0]);
    }
    for (QAction *menu : m_w->menuBar()->actions()) {
      const QKeySequence keys = QKeySequence::mnemonic(menu->text());
      if (keys.count() == 1) add(QString(menu->text()).remove('&') + " menu", keys[0]);
    }
    return out;
  }

  // Whether the field keeps the key for itself, as it tells the window before any shortcut.
  static bool takes(QWidget *field, QKeyCombination keys) {
    QKeyEvent e(QEvent::ShortcutOverride, keys.key(), keys.keyboardModifiers());
    e.ignore();
    QCoreApplication::sendEvent(field, &e);
    return e.isAccepted();
  }

  // A step to undo and one to redo, for Ctrl+Z and Ctrl+Y to act on: a panel added twice, the
  // second undone.
  void stepsToUndoAndRedo() {
    if (!steps()->canUndo()) key(QKeyCombination(Qt::ControlModifier, Qt::Key_A));
    if (steps()->canRedo()) return;
    key(QKeyCombination(Qt::ControlModifier, Qt::Key_A));
    key(QKeyCombination(Qt::ControlModifier, Qt::Key_Z));
  }
  // Whether the panel is still one of the storyboard's.
  bool stillThere(const Larkmere::Panel *panel) {
    for (int i = 0; i < storyBoard()->getPanelCount(); ++i)
      if (storyBoard()->getPanel(i) == panel) return true;
    return false;
  }

  // Back to the window as the row found it: popups, dialogs and other windows closed, the window
  // shown, active and in Columns, the steps the key made undone.
  void putBack(int index) {
    for (int i = 0;
         i < 10 && (QApplication::activePopupWidget() || QApplication::activeModalWidget()); ++i) {
      if (QWidget *popup = QApplication::activePopupWidget()) popup->close();
      if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
        dialog->reject();
    }
    for (QWidget *w : QApplication::topLevelWidgets())
      if (w != m_w.get() && w->isVisible() && !qobject_cast<QMenu *>(w)) w->close();
    if (!m_w->isVisible()) m_w->show();
    m_w->activateWindow();
    QVERIFY(plotvane_test::waitForWindowActive(m_w.get()));
    m_w->getAction("&Columns")->trigger();
    Typing::end();
    steps()->setIndex(qMin(index, steps()->count()));
    QTRY_VERIFY(view() && view()->isVisible());
  }

public Q_SLOTS:
  // What the desktop would open.
  void open(const QUrl &) {}

private Q_SLOTS:
  void initTestCase() {
    // What the keys open stays in the program: no browser, no viewer, no box waiting for a user.
    for (const char *scheme : {"http", "https", "file"})
      QDesktopServices::setUrlHandler(QLatin1String(scheme), this, "open");
    setMsgBoxHandler([](LkMsgType, const QString &, const std::vector<QString> &buttons, int) {
      for (size_t i = 0; i < buttons.size(); ++i)
        if (QString(buttons[i]).remove('&') == "Cancel") return int(i) + 1;
      return 0;
    });
  }
  void cleanupTestCase() {
    setMsgBoxHandler({});
    for (const char *scheme : {"http", "https", "file"})
      QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
  }
  void init() {
    m_settings.clear();
    m_dir = std::make_unique<QTemporaryDir>();
    const QString file = fixture::copyDocument(
        QStringLiteral(PLOTVANE_TEST_DATA "/square/Square.plv"), m_dir->path());
    QVERIFY(!file.isEmpty());
    m_w = fixture::shownMainWindow(file);
    QVERIFY(m_w);
    QTRY_VERIFY(view() && view()->getSketchArea()->isVisible());
    app()->getPanelHandle()->setPanel(view()->getPanel());
    steps()->clear();
  }
  void cleanup() {
    fixture::closeWindow(m_w);
    app()->getStoryBoardHandle()->setModified(false);
    m_dir.reset();
  }

  // Ctrl+Y is the field's redo, as Ctrl+Z its undo: typing goes on, and the step the Edit menu
  // would redo stays undone until the typing has ended.
  void redoKeyIsTheFields_data() {
    QTest::addColumn<QString>("name");
    for (const char *name : {"Note 1", "Note 2", "duration", "caption"})
      QTest::newRow(name) << QString(name);
  }
  void redoKeyIsTheFields() {
    QFETCH(QString, name);
    const bool duration = name == "duration";
    // A step to redo: the duration set to 00:20, or a panel added and deleted, each undone.
    if (duration) {
      typeInto(name, "00:20");
      key(Qt::Key_Return);
      QCOMPARE(held(name), QString("20"));
    } else {
      // Panel 1 is the one whose field the user types in once it is back.
      const int count = storyBoard()->getPanelCount();
      key(QKeyCombination(Qt::ControlModifier, Qt::Key_A));
      QCOMPARE(storyBoard()->getPanelCount(), count + 1);
      app()->getPanelHandle()->setPanel(storyBoard()->getPanel(0));
      fixture::selectPanels("0");
      key(Qt::Key_Delete);
      QCOMPARE(storyBoard()->getPanelCount(), count);
    }
    key(QKeyCombination(Qt::ControlModifier, Qt::Key_Z));
    QVERIFY(steps()->canRedo());
    const int index = steps()->index(), panels = storyBoard()->getPanelCount();
    const QString typed = duration ? "00:30" : "Gone";
    typeInto(name, typed);
    if (QTest::currentTestFailed()) return;
    key(QKeyCombination(Qt::ControlModifier, Qt::Key_Y));
    QCOMPARE(steps()->index(), index);
    QCOMPARE(storyBoard()->getPanelCount(), panels);
    QCOMPARE(QApplication::focusWidget(), field(name));
    QCOMPARE(fieldText(name), typed);
    // The field's own typing undone and redone.
    key(QKeyCombination(Qt::ControlModifier, Qt::Key_Z));
    QVERIFY(fieldText(name) != typed);
    key(QKeyCombination(Qt::ControlModifier, Qt::Key_Y));
    QCOMPARE(fieldText(name), typed);
    QCOMPARE(steps()->index(), index);
    // Ended, the typing is handed on; Ctrl+Y then redoes nothing over it, as a new step came
    // after the undone one, or redoes the step the Edit menu names.
    click(view(), QPoint(4, view()->height() / 2));
    QVERIFY(!Typing::field());
    QCOMPARE(held(name), stored(name, typed));
    const QString redone = steps()->canRedo() ? steps()->redoText() : QString();
    key(QKeyCombination(Qt::ControlModifier, Qt::Key_Y));
    QCOMPARE(steps()->canRedo(), false);
    if (!redone.isEmpty()) QCOMPARE(steps()->undoText(), redone);
  }

  // Every key of the window, pressed while each field types. After it, either the field still
  // types, what was typed is there (the field may have used a key it takes) and the storyboard
  // and its steps are as they were; or the typing ended and handed on what was typed before the
  // key did anything else.
  void noKeyActsUnderTheTyping_data() {
    QTest::addColumn<QString>("name");
    for (const char *name : {"Note 1", "Note 2", "duration", "caption"})
      QTest::newRow(name) << QString(name);
  }
  void noKeyActsUnderTheTyping() {
    QFETCH(QString, name);
    const QList<WindowKey> keys = windowKeys();
    QVERIFY(keys.size() > 40);
    QStringList wrong;
    int n = 0;
    for (const WindowKey &k : keys) {
      stepsToUndoAndRedo();
      QVERIFY(steps()->canUndo() && steps()->canRedo());
      const int index = steps()->index();
      const QString typed =
          name == "duration" ? QString("00:1%1").arg(n++ % 10) : QString("Typed %1").arg(n++);
      typeInto(name, typed);
      if (QTest::currentTestFailed()) return;
      QWidget *edit = field(name);
      const Larkmere::Panel *panel = view()->getPanel();
      const bool taken = takes(edit, k.keys);
      // Anything of the storyboard that moves while the field still types, but the field's own
      // step handing on what was typed (the duration's, as its typing ends).
      const auto handedOn = [&] {
        return name == "duration" && steps()->index() == index + 1 &&
               steps()->undoText() == "Set Panel Time" &&
               heldBy(panel, name) == stored(name, typed);
      };
      QStringList under;
      const auto watch = [&](const char *what) {
        return [&, what] {
          if (Typing::field() == edit && !handedOn()) under << what;
        };
      };
      QObject probe;
      connect(steps(), &QUndoStack::indexChanged, &probe, watch("a step"));
      connect(app()->getStoryBoardHandle(), &StoryBoardHandle::storyBoardChanged, &probe,
              watch("the storyboard"));
      connect(app()->getStoryBoardHandle(), &StoryBoardHandle::storyBoardSwitched, &probe,
              watch("another storyboard"));
      // Dialogs the key opens are turned down as they show.
      QTimer closer;
      connect(&closer, &QTimer::timeout, [] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
          dialog->reject();
      });
      closer.start(50);
      key(k.keys);
      closer.stop();
      QApplication::processEvents();
      const bool typing = Typing::field() == edit;
      QString fault;
      if (!under.isEmpty())
        fault = under.join(", ") + " changed under the typing";
      else if (typing && !taken && fieldText(name) != typed)
        fault = "the typing changed to \"" + fieldText(name) + "\"";
      else if (typing && steps()->index() != index && !handedOn())
        fault = "a step was done";
      else if (!typing && stillThere(panel) && heldBy(panel, name) != stored(name, typed))
        fault = "the typing ended without being handed on";
      if (!fault.isEmpty()) wrong << k.name + ": " + fault;
      putBack(index);
      if (QTest::currentTestFailed()) return;
    }
    QVERIFY2(wrong.isEmpty(), qPrintable("\n" + wrong.join("\n")));
  }

  // A caption types every character the keyboard layout gives, as the desktop reports it: AltGr
  // as Ctrl+Alt (Windows) or as a group switch (X11), Option as Alt (macOS), each with the
  // character as the key's text, and the key named by its letter or by the character. A key held
  // with Alt whose text is its own letter is a command: with a menu's letter the typing ends,
  // what was typed stays, and the menu opens, as in the other fields; with another letter nothing
  // happens. Ctrl is the text box's own.
  void altKeysInACaption_data() {
    QTest::addColumn<QKeyCombination>("keys");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("menu");
    const auto row = [](const char *name, Qt::KeyboardModifiers modifiers, Qt::Key key,
                        const QString &text, const QString &typed, const QString &menu) {
      QTest::newRow(name) << QKeyCombination(modifiers, key) << text << typed << menu;
    };
    const Qt::KeyboardModifiers altGr = Qt::ControlModifier | Qt::AltModifier;
    row("Alt+E", Qt::AltModifier, Qt::Key_E, "e", "", "&Edit");
    row("Alt+F", Qt::AltModifier, Qt::Key_F, "f", "", "&File");
    row("Alt+Q", Qt::AltModifier, Qt::Key_Q, "q", "", "");
    row("Alt+Shift+E", Qt::AltModifier | Qt::ShiftModifier, Qt::Key_E, "E", "", "");
    row("Ctrl+Q", Qt::ControlModifier, Qt::Key_Q, "q", "", "");
    row("AltGr+Q, Windows", altGr, Qt::Key_Q, "@", "@", "");
    row("AltGr+E, Windows", altGr, Qt::Key_E, "\u20ac", "\u20ac", "");
    row("AltGr+Q, Windows, the character's key", altGr, Qt::Key_At, "@", "@", "");
    row("AltGr+E, Windows, the character's key", altGr, Qt::Key(0x20ac), "\u20ac", "\u20ac", "");
    row("AltGr+Q, X11", Qt::GroupSwitchModifier, Qt::Key_At, "@", "@", "");
    row("Option+G, macOS", Qt::AltModifier, Qt::Key_G, "\u00a9", "\u00a9", "");
    row("Option+L, macOS", Qt::AltModifier, Qt::Key_L, "@", "@", "");
    row("Option+E, macOS", Qt::AltModifier, Qt::Key_E, "\u20ac", "\u20ac", "");
  }
  void altKeysInACaption() {
    QFETCH(QKeyCombination, keys);
    QFETCH(QString, text);
    QFETCH(QString, typed);
    QFETCH(QString, menu);
    typeInto("caption", "Hello");
    if (QTest::currentTestFailed()) return;
    QVERIFY(!m_w->menuBar()->isEnabled());
    QTest::sendKeyEvent(QTest::Click, window(), keys.key(), text, keys.keyboardModifiers());
    // A caption hands on every character as it is typed.
    QCOMPARE(held("caption"), "Hello" + typed);
    if (menu.isEmpty()) {
      QCOMPARE(fieldText("caption"), "Hello" + typed);
      QCOMPARE(QApplication::focusWidget(), field("caption"));
      QVERIFY(!QApplication::activePopupWidget());
      return;
    }
    QVERIFY(!Typing::field());
    QVERIFY(m_w->menuBar()->isEnabled());
    auto *opened = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(opened);
    QCOMPARE(opened->menuAction()->text(), menu);
    QTest::keyClick(opened, Qt::Key_Escape);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QCOMPARE(held("caption"), QString("Hello"));
  }

  // The caption's format bar is the caption's while it is open: a click in its size box keeps
  // the menus greyed, and they come back only when the caption's typing ends.
  void formatBarKeepsTheMenusGreyed() {
    typeInto("caption", "Hello");
    if (QTest::currentTestFailed()) return;
    auto *editor = qobject_cast<LkTextEdit *>(field("caption"));
    QVERIFY(editor);
    QVERIFY(!m_w->menuBar()->isEnabled());
    // The text selected with the mouse shows the small button, which opens the format bar.
    editor->selectAll();
    LkMiniToolBar *bar = editor->miniToolBar();
    bar->popup(editor->mapToGlobal(QPoint(0, editor->height())));
    QVERIFY(plotvane_test::waitForWindowExposed(bar));
    QComboBox *size = editor->sizeBox();
    click(size->lineEdit(), size->lineEdit()->rect().center());
    PLOTVANE_BACKGROUND_VERIFY(size->hasFocus());
    QVERIFY(!m_w->menuBar()->isEnabled());
    bar->close();
    QTRY_VERIFY(!bar->isVisible());
    QVERIFY(!m_w->menuBar()->isEnabled());
    click(view(), QPoint(4, view()->height() / 2));
    QTRY_VERIFY(m_w->menuBar()->isEnabled());
  }
};

PLOTVANE_TEST_MAIN(TestKeysUnderTyping)
#include "test_keysundertyping.moc"
