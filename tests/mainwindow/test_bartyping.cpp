#include "testmain.h"

#include "canvasinput.h"
#include "documentcopy.h"
#include "editingwindowsfixture.h"
#include "windowfixture.h"

#include "../app/settingsfixture.h"
#include "../commands/sketchsnapshot.h"
#include "lklineedit.h"
#include "mainwindow/panelbar.h"
#include "mainwindow/typing.h"
#include "model/layer.h"
#include "model/sketch.h"
#include "timewidget.h"
#include "xsheet/xsheetwindow.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QUndoStack>

namespace {
TApp *app() { return TApp::instance(); }
} // namespace

// Typing in a field of a panel's bar (a note or the duration) in the main window, offscreen, with
// keys and clicks sent to the window as the user's are. The field holds the keys it takes, which
// no menu item offers meanwhile, only while its typing lasts; Return, Enter, Escape or a click
// elsewhere ends it and gives the keys back, so that Ctrl+Z undoes the step the Edit menu names.
class TestBarTyping : public QObject {
  Q_OBJECT
  TemporarySettings m_settings;
  std::unique_ptr<QTemporaryDir> m_dir;
  std::unique_ptr<MainWindow> m_w;

  QWindow *window() { return m_w->windowHandle(); }
  PanelView *view() { return fixture::firstStripView(m_w.get()); }
  QUndoStack *steps() { return m_w->getUndoStack(); }
  void key(Qt::Key k, Qt::KeyboardModifiers modifiers = {}) {
    QTest::keyClick(window(), k, modifiers);
  }
  void click(QWidget *widget, const QPoint &pos) {
    QTest::mouseClick(window(), Qt::LeftButton, {}, fixture::inWindow(widget, pos));
  }
  QImage ink() { return snapshot::onCanvas(view()->getPanel()->getSketch()->getLayer(1)); }

  LkLineEdit *field(const QString &name) {
    Bar *bar = view()->getBar();
    if (name == "Note 1") return bar->note1Field();
    if (name == "Note 2") return bar->note2Field();
    return bar->timeField();
  }
  // What the panel holds for the field, as the field shows it.
  QString held(const QString &name) {
    const Larkmere::Panel *panel = view()->getPanel();
    if (name == "Note 1") return panel->getNote1();
    if (name == "Note 2") return panel->getNote2();
    return QString::number(panel->getTime());
  }
  QString shown(const QString &name) {
    LkLineEdit *edit = field(name);
    return name == "duration" ? QString::number(static_cast<TimeWidget *>(edit)->getTime())
                              : edit->text();
  }

  // A pencil stroke across the first panel's layer "Ink": one step.
  void stroke() {
    key(Qt::Key_P);
    const QImage before = ink();
    const int count = steps()->count();
    fixture::dragOnCanvas(m_w.get(), view()->getSketchArea(),
                          {{60, 70}, {80, 72}, {100, 74}, {120, 76}});
    QCOMPARE(steps()->count(), count + 1);
    QVERIFY(ink() != before);
  }

  // The menu items that offer a key the field takes for itself while it has the focus.
  QStringList offeredTaken(QWidget *edit) {
    QStringList out;
    QList<QAction *> items;
    for (QAction *menu : m_w->menuBar()->actions())
      for (QAction *a : menu->menu()->actions())
        items << (a->menu() ? a->menu()->actions() : QList<QAction *>{a});
    for (QAction *a : std::as_const(items))
      for (const QKeySequence &keys : a->shortcuts()) {
        QKeyEvent e(QEvent::ShortcutOverride, keys[0].key(), keys[0].keyboardModifiers());
        e.ignore();
        QCoreApplication::sendEvent(edit, &e);
        if (e.isAccepted()) out << a->text() + " " + keys.toString();
      }
    return out;
  }
  // What the field holds while it has the keys: no menu item offers one of them (Undo no
  // Ctrl+Z), the others still do (Save its Ctrl+S).
  void checkHeld(QWidget *edit) {
    QCOMPARE(offeredTaken(edit), QStringList());
    QVERIFY(m_w->getAction("&Undo")->shortcut().isEmpty());
    QCOMPARE(m_w->getAction("&Save")->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
  }
  QMenu *editMenuOf() {
    for (QAction *menu : m_w->menuBar()->actions())
      if (menu->menu() && menu->menu()->actions().contains(m_w->getAction("&Undo")))
        return menu->menu();
    return nullptr;
  }
  // Given back: Undo offers Ctrl+Z again.
  void checkGivenBack() {
    QCOMPARE(m_w->getAction("&Undo")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Z")));
  }

  // The user clicks in the field, selects its text and types.
  void typeInto(LkLineEdit *edit, const QString &text) {
    click(edit, edit->rect().center());
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(edit));
    key(Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
  }

private Q_SLOTS:
  void init() {
    m_settings.clear();
    m_dir = std::make_unique<QTemporaryDir>();
    const QString file = fixture::copyDocument(
        QStringLiteral(PLOTVANE_TEST_DATA "/square/Square.plv"), m_dir->path());
    QVERIFY(!file.isEmpty());
    m_w = fixture::shownMainWindow(file);
    QVERIFY(m_w);
    PLOTVANE_BACKGROUND_VERIFY(view() && view()->getSketchArea()->getSketch() &&
                               view()->getSketchArea()->isVisible());
    Larkmere::Panel *panel = view()->getPanel();
    panel->getSketch()->setCurrentLayerIndex(1);
    panel->setNote1("Dawn");
    panel->setNote2("Pan left");
    app()->getPanelHandle()->setPanel(panel);
    steps()->clear();
  }
  void cleanup() {
    fixture::closeWindow(m_w);
    app()->getStoryBoardHandle()->setModified(false);
    m_dir.reset();
  }

  // After a stroke the user types in a field and ends the typing: Return, Enter and a click
  // elsewhere store what was typed (a changed duration as its one step), Escape shows the panel's
  // value again and stores nothing. Either way the field lets go of the keys and the menus come
  // back; Ctrl+Z then undoes the step the Edit menu names, the duration's or else the stroke.
  void endingTheTypingGivesTheKeysBack_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("ending");
    for (const char *name : {"Note 1", "Note 2", "duration"})
      for (const char *ending : {"Return", "Enter", "Escape", "click"})
        QTest::addRow("%s, %s", name, ending) << QString(name) << QString(ending);
  }
  void endingTheTypingGivesTheKeysBack() {
    QFETCH(QString, name);
    QFETCH(QString, ending);
    const bool duration = name == "duration", kept = ending != "Escape";
    // "03:00" is 72 frames at the document's 24 per second.
    const QString typed = duration ? "03:00" : "TYPED", stored = duration ? "72" : typed;
    const QImage unstroked = ink();
    stroke();
    if (QTest::currentTestFailed()) return;
    const QString strokeStep = steps()->undoText();
    const int index = steps()->index();
    const QString before = held(name);
    QVERIFY(before != stored);

    LkLineEdit *edit = field(name);
    typeInto(edit, typed);
    QCOMPARE(edit->text(), typed);
    checkHeld(edit);

    if (ending == "click")
      click(view(), QPoint(4, view()->height() / 2)); // beside the panel's frame
    else
      key(ending == "Return" ? Qt::Key_Return : ending == "Enter" ? Qt::Key_Enter : Qt::Key_Escape);
    QVERIFY(QApplication::focusWidget() != edit);
    QVERIFY(!Typing::field());
    checkGivenBack();
    QCOMPARE(held(name), kept ? stored : before);
    QCOMPARE(shown(name), held(name));
    const bool timeStep = duration && kept;
    QCOMPARE(steps()->index(), index + (timeStep ? 1 : 0));

    // Ctrl+Z acts on what the menu names.
    const QString named = steps()->undoText();
    QCOMPARE(named, timeStep ? QString("Set Panel Time") : strokeStep);
    QVERIFY(m_w->getAction("&Undo")->text().endsWith(named));
    key(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(steps()->index(), timeStep ? index : index - 1);
    QCOMPARE(held(name), kept && !duration ? stored : before);
    QCOMPARE(shown(name), held(name));
    QCOMPARE(ink() == unstroked, !timeStep);
  }

  // Opened over a field of the window that keeps the keys meanwhile (one whose typing a menu does
  // not end), the Edit menu shows what it offers: Undo with no Ctrl+Z. Closed, the menu leaves
  // the field the keys; once the field lets go, Undo offers Ctrl+Z again.
  void anOpenedMenuShowsWhatTheFieldHolds() {
    auto *edit = new LkLineEdit(m_w->centralWidget());
    edit->show();
    click(edit, edit->rect().center());
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(edit));
    checkHeld(edit);
    QMenu *editMenu = editMenuOf();
    QVERIFY(editMenu);
    QMenuBar *bar = m_w->menuBar();
    const QPoint title = bar->actionGeometry(editMenu->menuAction()).center();
    click(bar, title);
    QTRY_VERIFY(editMenu->isVisible());
    checkHeld(edit);
    click(bar, title);
    QTRY_VERIFY(!editMenu->isVisible());
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(edit));
    checkHeld(edit);
    click(view(), QPoint(4, view()->height() / 2));
    QVERIFY(QApplication::focusWidget() != edit);
    checkGivenBack();
    delete edit;
  }

  // A menu opened while the user types ends the typing (the focus goes to the panel's view): once
  // it closes, by Escape or by a click on its title, the field has let go of the keys, the menu
  // offers them again and Ctrl+Z undoes the step it names.
  void aMenuOverTheFieldLeavesTheKeysBack_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("closing");
    for (const char *name : {"Note 1", "duration"})
      for (const char *closing : {"Escape", "title"})
        QTest::addRow("%s, %s", name, closing) << QString(name) << QString(closing);
  }
  void aMenuOverTheFieldLeavesTheKeysBack() {
    QFETCH(QString, name);
    QFETCH(QString, closing);
    const QImage unstroked = ink();
    stroke();
    if (QTest::currentTestFailed()) return;
    const QString strokeStep = steps()->undoText();
    LkLineEdit *edit = field(name);
    typeInto(edit, name == "duration" ? "2" : "Later");
    if (QTest::currentTestFailed()) return;
    QMenu *editMenu = editMenuOf();
    QMenuBar *bar = m_w->menuBar();
    const QPoint title = bar->actionGeometry(editMenu->menuAction()).center();
    click(bar, title);
    QTRY_VERIFY(editMenu->isVisible());
    if (closing == "Escape")
      key(Qt::Key_Escape);
    else
      click(bar, title);
    QTRY_VERIFY(!editMenu->isVisible());
    QVERIFY(QApplication::focusWidget() != edit);
    checkGivenBack();

    // The typing ended as the menu opened: the duration's step is the one named.
    const bool timeStep = name == "duration";
    const QString named = steps()->undoText();
    QCOMPARE(named, timeStep ? QString("Set Panel Time") : strokeStep);
    QVERIFY(m_w->getAction("&Undo")->text().endsWith(named));
    const int index = steps()->index();
    key(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(steps()->index(), index - 1);
    QCOMPARE(ink() == unstroked, !timeStep);
  }

  // The menus come back however the field loses the focus while the user types: to another
  // layout, to another window, with its bar hidden; Tab to the next note keeps them greyed until
  // its own typing ends.
  void menusComeBackWhenTheFieldLetsGo_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("away");
    for (const char *name : {"Note 1", "duration"})
      for (const char *away : {"layout", "window", "hidden"})
        QTest::addRow("%s, %s", name, away) << QString(name) << QString(away);
    QTest::newRow("Note 1, Tab") << "Note 1"
                                 << "Tab";
  }
  void menusComeBackWhenTheFieldLetsGo() {
    QFETCH(QString, name);
    QFETCH(QString, away);
    typeInto(field(name), name == "duration" ? "5" : "Later");
    if (QTest::currentTestFailed()) return;
    checkHeld(field(name));
    if (away == "layout") {
      m_w->getAction("&Rows")->trigger();
    } else if (away == "window") {
      m_w->getAction("&Exposure Sheet Editor")->trigger();
      QVERIFY(QTest::qWaitForWindowActive(m_w->getXSheetWindow()));
    } else if (away == "hidden") {
      view()->getBar()->hide();
    } else {
      key(Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget(), field("Note 2"));
      checkHeld(field("Note 2"));
      key(Qt::Key_Return);
    }
    QTRY_VERIFY(QApplication::focusWidget() != field(name));
    checkGivenBack();
  }

  // A field deleted while it holds the keys gives them back; one that never had the focus
  // leaves another field's hold alone when it is hidden or deleted. The same for a field that
  // greys the whole menu bar, as a caption does.
  void deletedFieldGivesTheKeysBack_data() {
    QTest::addColumn<bool>("greys");
    QTest::newRow("shortcuts put aside") << false;
    QTest::newRow("menu bar greyed") << true;
  }
  void deletedFieldGivesTheKeysBack() {
    QFETCH(bool, greys);
    auto *typing = new LkLineEdit(m_w->centralWidget());
    auto *idle = new LkLineEdit(m_w->centralWidget());
    for (LkLineEdit *edit : {typing, idle}) {
      if (greys) Typing::greyMenusWhileTyping(edit);
      edit->show();
    }
    const auto held = [&] {
      return greys ? !m_w->menuBar()->isEnabled() : m_w->getAction("&Undo")->shortcut().isEmpty();
    };
    typing->setFocus();
    QTRY_VERIFY(typing->hasFocus());
    QVERIFY(held());
    idle->hide();
    delete idle;
    QVERIFY(held());
    delete typing;
    QVERIFY(!held());
    QVERIFY(m_w->menuBar()->isEnabled());
    checkGivenBack();
  }
};

PLOTVANE_TEST_MAIN(TestBarTyping)
#include "test_bartyping.moc"
