#include "testmain.h"

#include "editingwindowsfixture.h"
#include "typingfixture.h"

#include "../app/settingsfixture.h"
#include "app/history.h"
#include "lksliderlineedit.h"
#include "lktabbar.h"
#include "mainwindow/captionlist.h"
#include "mainwindow/docknote.h"
#include "mainwindow/panelbar.h"
#include "mainwindow/thumbviewframe.h"
#include "timeline/timeline.h"
#include "timeline/timelineheader.h"
#include "timewidget.h"
#include "tools/tooloptions.h"

#include <QAbstractSpinBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QUndoCommand>
#include <QUndoStack>

namespace {
// A step of a window's history that counts how often it is done.
class Probe : public QUndoCommand {
public:
  explicit Probe(int *done) : QUndoCommand(QStringLiteral("Probe")), m_done(done) {}
  void redo() override { ++*m_done; }
  void undo() override { --*m_done; }

private:
  int *m_done;
};

QString textOf(const QWidget *field) {
  if (auto *text = qobject_cast<const QTextEdit *>(field)) return text->toPlainText();
  if (auto *number = qobject_cast<const QAbstractSpinBox *>(field)) return number->text();
  if (auto *line = qobject_cast<const QLineEdit *>(field)) return line->text();
  return QString();
}

// The window's menu with the title.
QMenu *menuOf(QWidget *window, const char *title) {
  for (QAction *menu : window->findChild<QMenuBar *>()->actions())
    if (menu->text() == QLatin1String(title)) return menu->menu();
  return nullptr;
}

// The window's action with the key.
QAction *actionOf(QWidget *window, const char *keys) {
  for (QAction *a : window->findChildren<QAction *>())
    if (a->shortcuts().contains(QKeySequence(QString::fromLatin1(keys)))) return a;
  return nullptr;
}
} // namespace

// Every field the user types in, in the main window (M), the exposure sheet (S) and the page
// layout (L), on a desktop with a window manager, whose line edits take Ctrl+Z and Ctrl+Shift+Z
// for themselves and leave Ctrl+Y to the window, at the first-run window size, with keys and
// clicks sent to the windows as the user's are. While the field types, the window's Undo and
// Redo keys are the field's own and no menu offers them; a key the field leaves to the window
// ends the typing before it acts, and the keys are the window's again.
class TestWindowFields : public QObject {
  Q_OBJECT
  TemporarySettings m_settings;
  std::unique_ptr<QTemporaryDir> m_dir;
  std::unique_ptr<MainWindow> m_w;
  int m_done = 0;

  // The keys go to the window the window manager gave the focus to, as a user's do.
  static QWindow *focusWindow() { return QGuiApplication::focusWindow(); }
  static void key(QKeyCombination keys) {
    QTest::keyClick(focusWindow(), keys.key(), keys.keyboardModifiers());
  }
  static void click(QWidget *widget) {
    QTest::mouseClick(widget->window()->windowHandle(), Qt::LeftButton, {},
                      widget->mapTo(widget->window(), widget->rect().center()));
  }

  // Shows the field (or what a double click turns into one) in its window or layout.
  QWidget *showField(QChar letter, const QString &name) {
    if (letter == 'S') {
      m_w->getAction("&Exposure Sheet Editor")->trigger();
      XSheetWindow *sheet = m_w->getXSheetWindow();
      if (!plotvane_test::waitForWindowActive(sheet)) return nullptr;
      if (name == "scene") return sheet->sceneField();
      if (name == "page") return sheet->pageField();
      sheet->getAction(QStringLiteral("Pencil (P)"))->trigger();
      return sheet->getToolOptions()->slider(0)->lineEdit();
    }
    if (letter == 'L') {
      m_w->getAction("Page &Layout")->trigger();
      PrintPreview *layout = m_w->getPrintPreview();
      if (!plotvane_test::waitForWindowActive(layout)) return nullptr;
      auto *grid = layout->findChild<LkSliderLineEdit *>();
      return grid ? grid->lineEdit() : nullptr;
    }
    if (name == "Size" || name == "Hardness") {
      m_w->getAction("Pencil (P)")->trigger();
      return m_w->getToolOptions()->slider(name == "Size" ? 0 : 1)->lineEdit();
    }
    if (name == "panels per row") {
      m_w->getAction("&Thumbnails")->trigger();
      auto *frame = qobject_cast<ThumbViewFrame *>(m_w->getStackedWidget()->currentWidget());
      return frame ? frame->getSpinBox() : nullptr;
    }
    if (name == "track name") {
      m_w->setTimelineLayout();
      const QList<Header *> &tracks = TApp::instance()->getTimeLineHeader()->getAudioHeaders();
      return tracks.isEmpty() ? nullptr : static_cast<AudioHeader *>(tracks[0])->getNamePart();
    }
    if (name == "notepad") {
      m_w->getAction("&Notepad")->trigger();
      DockNote *note = m_w->getDockNote();
      return note && plotvane_test::waitForWindowActive(note) ? note->editor() : nullptr;
    }
    PanelView *view = fixture::firstStripView(m_w.get());
    if (name == "Note 1") return view->getBar()->note1Field();
    if (name == "Note 2") return view->getBar()->note2Field();
    if (name == "duration") return view->getBar()->timeField();
    if (name == "caption") return view->getCaptionList()->getWidget(0);
    if (name == "caption title") return view->getCaptionList()->getTab(0);
    return view->getLayerTabBar();
  }

  // The user clicks in the field, or double-clicks a name, selects what it shows and types.
  QWidget *startTyping(QWidget *shown, const QString &name, const QString &text) {
    if (name.endsWith(" name") || name == "caption title") {
      QPoint at = shown->rect().center();
      if (auto *tabs = qobject_cast<LkTabBar *>(shown))
        at = QPoint(tabs->tabRect(0).right() - 6, tabs->tabRect(0).center().y());
      else if (name == "caption title")
        at = QPoint(40, shown->height() / 2);
      // Once the widget is laid out inside its window.
      if (!QTest::qWaitFor([&] {
            return shown->isVisible() &&
                   shown->window()->rect().contains(shown->mapTo(shown->window(), at));
          }) ||
          !fixture::desktopDoubleClick(shown, at))
        return nullptr;
    } else if (name == "notepad") {
      // A window of its own, shown beside the main window.
      if (!fixture::desktopActivate(shown->window())) return nullptr;
      shown->setFocus(Qt::MouseFocusReason);
    } else {
      click(shown);
    }
    QWidget *field = nullptr;
    // The window manager gives the focus to an editor opened by the double click.
    if (!plotvane_test::waitForBackground([&] {
          field = QApplication::focusWidget();
          return field && field->testAttribute(Qt::WA_InputMethodEnabled);
        })) {
      return nullptr;
    }
    key(QKeyCombination(Qt::ControlModifier, Qt::Key_A));
    fixture::typeKeys(focusWindow(), text);
    return field;
  }

private Q_SLOTS:
  void init() {
    m_settings.clear();
    m_dir = std::make_unique<QTemporaryDir>();
    fixture::openAnimaticWindow(m_w, fixture::programStyleSheet(), m_dir->path());
  }
  void cleanup() {
    for (QWidget *w : QApplication::topLevelWidgets())
      if (w->isVisible() && w != m_w.get()) w->close();
    fixture::closeWindow(m_w);
    TApp::instance()->getStoryBoardHandle()->setModified(false);
    m_dir.reset();
  }

  void windowKeysAreTheFields_data() {
    QTest::addColumn<QChar>("letter");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typed");
    // How the typing ends: Alt+E (a key of the window), Return, or turning to the main window
    // from the notepad, a window of its own.
    QTest::addColumn<QString>("ending");
    const auto row = [](QChar letter, const char *name, const char *typed, const char *ending) {
      QTest::addRow("%c, %s", letter.toLatin1(), name)
          << letter << QString(name) << QString(typed) << QString(ending);
    };
    row('M', "Size", "7", "Alt+E");
    row('M', "Hardness", "3", "Alt+E");
    row('M', "Note 1", "Dawn", "Alt+E");
    row('M', "Note 2", "Pan", "Alt+E");
    row('M', "duration", "00:20", "Alt+E");
    row('M', "panels per row", "5", "Alt+E");
    row('M', "layer name", "Sky", "Alt+E");
    row('M', "caption", "Hello", "Alt+E");
    row('M', "caption title", "Voice", "Alt+E");
    row('M', "track name", "Music", "Alt+E");
    row('M', "notepad", "Later", "main window");
    row('S', "scene", "2", "Alt+E");
    row('S', "page", "2", "Alt+E");
    row('S', "Size", "7", "Alt+E");
    row('L', "grid size", "7", "Alt+E");
  }
  void windowKeysAreTheFields() {
    QFETCH(QChar, letter);
    QFETCH(QString, name);
    QFETCH(QString, typed);
    QFETCH(QString, ending);
    QWidget *shown = showField(letter, name);
    QVERIFY(shown);
    QWidget *window = fixture::editingWindow(m_w.get(), letter);
    QAction *undo = actionOf(window, "Ctrl+Z"), *redo = actionOf(window, "Ctrl+Y");
    QVERIFY(undo && redo);
    // A step of the window's to undo, and one to redo.
    QUndoStack *steps = fixture::undoStackOf(m_w.get(), letter);
    m_done = 0;
    History::push(steps, new Probe(&m_done));
    History::push(steps, new Probe(&m_done));
    steps->undo();
    QCOMPARE(m_done, 1);
    const int index = steps->index();

    QWidget *field = startTyping(shown, name, typed);
    QVERIFY(field);
    QCOMPARE(textOf(field), typed);
    key(QKeyCombination(Qt::ControlModifier, Qt::Key_Y));
    QVERIFY2(m_done == 1, "a step of the window was redone under the typing");
    QCOMPARE(QApplication::focusWidget(), field);
    QCOMPARE(textOf(field), typed);
    QVERIFY2(undo->shortcuts().isEmpty() && redo->shortcuts().isEmpty(),
             "a menu offers the keys the field keeps");
    // The field's own typing undone and redone by each of the keys.
    key(QKeyCombination(Qt::ControlModifier, Qt::Key_Z));
    QVERIFY(textOf(field) != typed);
    key(QKeyCombination(Qt::ControlModifier, Qt::Key_Y));
    QCOMPARE(textOf(field), typed);
    key(QKeyCombination(Qt::ControlModifier, Qt::Key_Z));
    key(QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z));
    QCOMPARE(textOf(field), typed);
    QCOMPARE(steps->index(), index);
    QCOMPARE(m_done, 1);

    if (ending == "Alt+E") {
      QMenu *edit = menuOf(window, "&Edit");
      QVERIFY(edit);
      bool typingUnderTheMenu = true;
      QObject probe;
      connect(edit, &QMenu::aboutToShow, &probe,
              [&] { typingUnderTheMenu = QApplication::focusWidget() == field; });
      key(QKeyCombination(Qt::AltModifier, Qt::Key_E));
      QTRY_VERIFY(edit->isVisible());
      QVERIFY2(!typingUnderTheMenu, "the menu opened over the typing");
      QTest::keyClick(edit, Qt::Key_Escape);
      QTRY_VERIFY(!edit->isVisible());
    } else if (ending == "Return") {
      key(Qt::Key_Return);
    } else {
      QVERIFY(fixture::desktopActivate(m_w.get()));
    }
    PLOTVANE_BACKGROUND_VERIFY(QApplication::focusWidget() != field);
    QCOMPARE(undo->shortcut(), QKeySequence(QStringLiteral("Ctrl+Z")));
    QCOMPARE(redo->shortcut(), QKeySequence(QStringLiteral("Ctrl+Y")));
    // The window's keys are back: Ctrl+Z undoes a step of its history (the typing's own, where
    // it made one). From the notepad the window gets the focus back through the window manager,
    // which a busy machine keeps waiting.
    PLOTVANE_BACKGROUND_COMPARE(QGuiApplication::focusWindow(), window->windowHandle());
    const int ended = steps->index();
    key(QKeyCombination(Qt::ControlModifier, Qt::Key_Z));
    QCOMPARE(steps->index(), ended - 1);
  }

  // A caption column's name, typed in place over its title, ends its typing with a key of the
  // window it does not take: the name typed is kept, as one "Rename Caption" step, before the key
  // acts. A name typed back to the one it had (Ctrl+Z in the field) is no step.
  void captionNameEndsBeforeTheKeyActs_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("title");
    QTest::newRow("Alt+E") << "Alt+E"
                           << "Voiceover";
    QTest::newRow("Ctrl+S") << "Ctrl+S"
                            << "Voiceover";
    QTest::newRow("typed back, Alt+E") << "Ctrl+Z, Alt+E"
                                       << "Dialogue";
    QTest::newRow("typed back, Return") << "Ctrl+Z, Return"
                                        << "Dialogue";
  }
  void captionNameEndsBeforeTheKeyActs() {
    QFETCH(QString, keys);
    QFETCH(QString, title);
    StoryBoardHandle *handle = TApp::instance()->getStoryBoardHandle();
    const QString before = handle->getStoryBoard()->getCaptionTitle(0);
    QCOMPARE(before, QString("Dialogue"));
    QUndoStack *steps = m_w->getUndoStack();
    const int index = steps->index();
    handle->setModified(false);
    QWidget *field = startTyping(showField('M', "caption title"), "caption title", "Voiceover");
    QVERIFY(field);
    QMenu *edit = menuOf(m_w.get(), "&Edit");
    QVERIFY(edit);
    // What the storyboard holds, and whether the name still types, when the menu opens.
    QString titleUnderTheMenu;
    bool typingUnderTheMenu = true;
    QObject probe;
    connect(edit, &QMenu::aboutToShow, &probe, [&] {
      typingUnderTheMenu = QApplication::focusWidget() == field;
      titleUnderTheMenu = handle->getStoryBoard()->getCaptionTitle(0);
    });
    for (const QString &k : keys.split(", ")) {
      if (k == "Ctrl+Z") {
        // The user takes the typing back until the name is the one it was.
        for (int i = 0; i < 10 && textOf(field) != before; ++i)
          key(QKeyCombination(Qt::ControlModifier, Qt::Key_Z));
        QCOMPARE(textOf(field), before);
        QCOMPARE(QApplication::focusWidget(), field);
      } else if (k == "Alt+E") {
        key(QKeyCombination(Qt::AltModifier, Qt::Key_E));
        QTRY_VERIFY(edit->isVisible());
        QVERIFY2(!typingUnderTheMenu, "the menu opened over the typing");
        QCOMPARE(titleUnderTheMenu, title);
        QTest::keyClick(edit, Qt::Key_Escape);
        QTRY_VERIFY(!edit->isVisible());
      } else if (k == "Ctrl+S") {
        key(QKeyCombination(Qt::ControlModifier, Qt::Key_S));
      } else {
        key(Qt::Key_Return);
      }
    }
    PLOTVANE_BACKGROUND_VERIFY(QApplication::focusWidget() != field);
    QCOMPARE(handle->getStoryBoard()->getCaptionTitle(0), title);
    QCOMPARE(field->isVisible(), false);
    if (title == before) {
      QCOMPARE(steps->index(), index);
      QVERIFY(!handle->isModified());
      return;
    }
    QCOMPARE(steps->index(), index + 1);
    QCOMPARE(steps->undoText(), QString("Rename Caption"));
    if (keys != "Ctrl+S") return;
    // Saved with the name typed.
    QVERIFY(!handle->isModified());
    const QStringList files = QDir(m_dir->path()).entryList({QStringLiteral("*.plv")});
    QCOMPARE(files.size(), 1);
    QFile saved(QDir(m_dir->path()).filePath(files[0]));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QVERIFY(saved.readAll().contains(title.toUtf8()));
  }
};

PLOTVANE_TEST_MAIN(TestWindowFields)
#include "test_windowfields.moc"
