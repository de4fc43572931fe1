/*
 * Works the page-layout window through its actions and do... methods and checks what a user would
 * see: titles, messages, recent entries, files on disk and undo stacks. A User object stands in
 * for the person at the message boxes and file dialogs; a test fills its queues before the step
 * that asks and reads the recorded questions afterwards. The tests share one settings store, one
 * temporary folder and the application's current undo stack, so init clears the settings and puts
 * the stack back before each run. Two tests go through a whole MainWindow, the others open the
 * layout window alone.
 */
#include "testmain.h"

#include "menufixture.h"

#include "../app/settingsfixture.h"
#include "../mainwindow/windowfixture.h"
#include "../pagelayout/layoutfilefixture.h"
#include "storyboardfixture.h"

#include "app/editingwindowhandle.h"
#include "app/selectionhandle.h"
#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "document/fileops.h"
#include "filedialogs.h"
#include "layout/layoutitemselection.h"
#include "layout/pageviewer.h"
#include "layout/printpreview.h"
#include "mainwindow/mainwindow.h"
#include "lksliderlineedit.h"
#include "msgbox.h"
#include "pagelayout/layoutfile.h"
#include "pagelayout/pagelayoutservices.h"
#include "startup/startup.h"

#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QMenuBar>
#include <QScopeGuard>
#include <QSettings>
#include <QSlider>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QUndoStack>
#include <QtTest/qtestspontaneevent.h>

#include <deque>
#include <unistd.h>

namespace {

// A file that cannot be opened gives a marker text instead of nothing, so a lost file never
// compares equal to an empty one.
QByteArray fileBytes(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Undo and redo are the empty ones of QUndoCommand; pushed onto a foreign stack, it gives that
// stack a count of 1 that must not change.
class Nothing : public QUndoCommand {
public:
  Nothing() : QUndoCommand(QStringLiteral("Nothing")) {}
};

// Answers the message boxes and file dialogs in place of a user, and records what they asked.
struct User {
  std::deque<int> answers;       // 1-based button, 0 for Escape
  std::deque<QString> fileNames; // what each file dialog returns
  QStringList messages, dialogs;
  User() {
    setMsgBoxHandler([this](LkMsgType, const QString &text, const std::vector<QString> &, int) {
      messages << text;
      // With no answer queued, the first button is taken, so a test queues answers just where the
      // choice matters.
      if (answers.empty()) return 1;
      const int a = answers.front();
      answers.pop_front();
      return a;
    });
    FileDialogs::setHandler(
        [this](FileDialogs::Kind, const QString &caption, const QString &folder, const QString &) {
          dialogs << caption + QStringLiteral(" in ") + folder;
          // With no name queued, the dialog returns an empty string, as when a user cancels it.
          if (fileNames.empty()) return QString();
          const QString name = fileNames.front();
          fileNames.pop_front();
          return name;
        });
  }
  // Both handlers hold this object's address, so they must be gone before it is.
  ~User() {
    setMsgBoxHandler({});
    FileDialogs::setHandler({});
  }
};

using fixture::menuTexts;
QMenu *menu(QMainWindow &w, const QString &title) { return fixture::menuByTitle(w, title); }

// Compares the whole text, ampersand and dots included, and gives null when no action matches.
QAction *action(QWidget &w, const QString &text) {
  for (QAction *a : w.findChildren<QAction *>())
    if (a->text() == text) return a;
  return nullptr;
}

// Gathers the visible entries of every submenu of File; hidden ones are left out, so the result is
// what the user could read.
QStringList recentEntries(PrintPreview &w) {
  QStringList texts;
  for (QAction *a : menu(w, "&File")->actions())
    if (a->menu())
      for (QAction *r : a->menu()->actions())
        if (r->isVisible()) texts << r->text();
  return texts;
}

// Counts from 0 and counts hidden entries too: index 3 is the entry shown as "&4". An index past
// the end gives null.
QAction *recent(PrintPreview &w, int i) {
  for (QAction *a : menu(w, "&File")->actions())
    if (a->menu()) return a->menu()->actions().value(i);
  return nullptr;
}

} // namespace

// The page-layout window as the user meets it: its actions and menus, its files and recent
// list, the save question (also when the program quits), and the undo stack it hands over.
class TestLayoutEditor : public QObject {
  Q_OBJECT

  TemporarySettings m_settings;
  // The stack that is current between tests, in the place of the main window's.
  std::unique_ptr<QUndoStack> m_mainStack;
  QTemporaryDir m_dir;

  // Goes through the canvas's drop, so unlike a frame placed straight into the layout it makes one
  // undo step and marks the layout modified.
  void addFrame(PrintPreview &w, double x = 100) {
    w.getPageViewer()->dropItem(QStringLiteral("Text"), QPoint(int(x), 100));
  }
  QString path(const QString &name) const { return m_dir.filePath(name); }
  // Writes a layout file without any window, so neither an undo stack nor the recent list hears of
  // it.
  QString savedLayout(const QString &name, int frames) {
    TSmartPointerT<PrintLayout> layout(new PrintLayout());
    for (int i = 0; i < frames; ++i)
      layoutfixture::place(layout.getPointer(), new TextItem(), 100 + 10 * i, 100);
    PageSetup setup;
    const QString p = path(name);
    // QVERIFY returns without a value when it fails, which a function returning QString does not
    // allow; the lambda takes that return. The path is returned either way, with the failure
    // already recorded.
    [&] {
      QVERIFY(LayoutFile::save(p, layout.getPointer(), QTransform(), setup.printer()).ok());
    }();
    return p;
  }

private Q_SLOTS:
  void initTestCase() {
    fixture::freshStoryBoard(m_mainStack);
    TApp::instance()->setUndoStack(m_mainStack.get());
  }
  // QtTest calls this before each data row as well, so no row finds the recent list, the geometry
  // or the current stack that an earlier one left.
  void init() {
    m_settings.clear();
    TApp::instance()->setUndoStack(m_mainStack.get());
  }

  void actionsFollowThePart_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shortcut");
    QTest::newRow("new") << "&New"
                         << "Ctrl+N";
    QTest::newRow("load") << "&Load..."
                          << "Ctrl+L";
    QTest::newRow("save") << "&Save"
                          << "Ctrl+S";
    QTest::newRow("save as") << "Save &As..."
                             << "Ctrl+Shift+S";
    QTest::newRow("print") << "&Print..."
                           << "Ctrl+P";
    QTest::newRow("pdf") << "&Print to PDF..."
                         << "Ctrl+Alt+P";
    QTest::newRow("page setup") << "Page Setup..."
                                << "Ctrl+Shift+P";
    // The standard keys depend on the platform, so the expected text is taken from Qt and not
    // written out.
    QTest::newRow("cut") << "&Cut" << QKeySequence(QKeySequence::Cut).toString();
    QTest::newRow("copy") << "&Copy" << QKeySequence(QKeySequence::Copy).toString();
    QTest::newRow("paste") << "&Paste" << QKeySequence(QKeySequence::Paste).toString();
    QTest::newRow("delete") << "&Delete" << QKeySequence(QKeySequence::Delete).toString();
    QTest::newRow("close") << "&Close"
                           << "Ctrl+Q";
    QTest::newRow("snap") << "Snap to Grid"
                          << "";
    QTest::newRow("edit tool") << "Edit (E)"
                               << "E";
    QTest::newRow("hand tool") << "Hand (H)"
                               << "H";
    QTest::newRow("zoom tool") << "Zoom (Z)"
                               << "Z";
    QTest::newRow("undo") << "&Undo"
                          << "Ctrl+Z";
    QTest::newRow("redo") << "&Redo"
                          << "Ctrl+Y";
  }

  void actionsFollowThePart() {
    QFETCH(QString, text);
    QFETCH(QString, shortcut);
    PrintPreview w(nullptr);
    QAction *a = action(w, text);
    QVERIFY2(a, qPrintable(text));
    QCOMPARE(a->shortcut().toString(), shortcut);
  }

  void menusAndToolBar() {
    PrintPreview w(nullptr);
    QCOMPARE(w.windowTitle(), QString("Plotvane - Page Layout"));
    // The order counts as well as the texts; "-" stands for a separator.
    QCOMPARE(menuTexts(menu(w, "&File")),
             (QStringList{"&New", "&Load...", "&Save", "Save &As...", "&Open Recent >", "-",
                          "Page Setup...", "&Print...", "&Print to PDF...", "-", "&Close"}));
    QCOMPARE(menuTexts(menu(w, "&Edit")),
             (QStringList{"&Undo", "&Redo", "-", "&Cut", "&Copy", "&Paste", "&Delete"}));
    // The settings were just cleared, so the list has no visible entry.
    QCOMPARE(recentEntries(w), QStringList());
    auto *bar = w.findChild<QToolBar *>("mainToolBar");
    QVERIFY(bar && w.findChild<QToolBar *>("toolToolBar") &&
            w.findChild<QToolBar *>("panelToolBar"));
    QCOMPARE(bar->windowTitle(), QString("Print"));
    QVERIFY(!bar->isMovable());
    QCOMPARE(bar->maximumWidth(), 205);
    QCOMPARE(w.getPageViewer()->objectName(), QString("viewFrame"));
    QVERIFY(action(w, "Edit (E)")->isChecked());
    QVERIFY(!action(w, "Snap to Grid")->isChecked());
    // The tool numbering of the canvas differs from the tool bar order.
    action(w, "Hand (H)")->trigger();
    QCOMPARE(w.getPageViewer()->getToolMode(), int(PageViewer::HandMode));
    action(w, "Zoom (Z)")->trigger();
    QCOMPARE(w.getPageViewer()->getToolMode(), int(PageViewer::ZoomMode));
    action(w, "Snap to Grid")->trigger();
    QVERIFY(w.isSnapToGridOn());
    // The undo actions are the window's stack's, and keep their names while it fills.
    w.show();
    QAction *undo = action(w, "&Undo");
    QVERIFY(undo && !undo->isEnabled());
    addFrame(w);
    // The same action object has to serve before and after the push: menus hold on to it, so it
    // may change its state but not be replaced.
    QVERIFY(action(w, "&Undo") == undo && undo->isEnabled());
    // Undoing the drop takes the frame out again, which leaves something for Redo.
    undo->trigger();
    QCOMPARE(w.getPrintLayout()->getItemCount(), 0);
    QVERIFY(action(w, "&Redo")->isEnabled());
    w.close();
  }

  // At the window's default size the narrow tool bar shows every tool, Snap to Grid and the
  // grid size, each inside the bar: nothing is left behind an extension button.
  void toolBarShowsEverything_data() {
    QTest::addColumn<bool>("styled");
    QTest::newRow("Fusion") << false;
    QTest::newRow("the program's style sheet") << true;
  }

  void toolBarShowsEverything() {
    QFETCH(bool, styled);
    const QString sheet = styled ? Startup::readStyleSheet(PLOTVANE_STYLE_SHEET) : QString();
    // An unreadable style sheet would come back empty and make the styled row a second unstyled
    // one, so that fails here.
    QVERIFY(!styled || !sheet.isEmpty());
    qApp->setStyleSheet(sheet);
    // The sheet belongs to the whole application, and a failed check leaves the function early;
    // the guard resets it on that way out too.
    auto plain = qScopeGuard([] { qApp->setStyleSheet(QString()); });
    PrintPreview w(nullptr);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto *bar = w.findChild<QToolBar *>("mainToolBar");
    QVERIFY(bar->width() <= 205);
    // The bar's corner is mapped to the window first, because its own rectangle starts at (0, 0)
    // wherever it lies.
    QVERIFY(w.rect().contains(QRect(bar->mapTo(&w, QPoint(0, 0)), bar->size())));
    QStringList shown;
    for (QToolBar *b :
         {bar, w.findChild<QToolBar *>("toolToolBar"), w.findChild<QToolBar *>("panelToolBar")}) {
      for (QAction *a : b->actions()) {
        if (a->isSeparator()) continue;
        QWidget *widget = b->widgetForAction(a);
        QVERIFY2(widget && widget->isVisible(), qPrintable(a->text()));
        // mapTo needs an ancestor of the widget, and bar is one for the tools of all three: the
        // two smaller tool bars lie inside the main one.
        const QRect r(widget->mapTo(bar, QPoint(0, 0)), widget->size());
        QVERIFY2(bar->rect().contains(r), qPrintable(a->text()));
        shown << a->text();
      }
      // Qt gives this object name to the button that collects the actions a tool bar has no room
      // for.
      for (QToolButton *more : b->findChildren<QToolButton *>("qt_toolbar_ext_button"))
        QVERIFY2(!more->isVisible(), qPrintable(b->objectName()));
    }
    // The grid size keeps a slider one can drag.
    auto *grid = bar->findChild<LkSliderLineEdit *>();
    // The slider shares the narrow bar with a line edit, so its width has a lower bound of its
    // own: 24 pixels.
    QVERIFY(grid->lineEdit()->isVisible() && grid->slider()->width() >= 24);
    // Guards against empty bars, with which the loop above would pass without looking at anything.
    for (const char *text : {"Edit (E)", "Hand (H)", "Zoom (Z)", "Snap to Grid"})
      QVERIFY2(shown.contains(text), qPrintable(shown.join(", ")));
    w.close();
  }

  // Save As adds ".pgl" to a bare name only; Load and the recent list bring the files back;
  // the recent list keeps five, newest first, without duplicates, each shown by number and
  // file name.
  void filesAndRecentList() {
    User user;
    PrintPreview w(nullptr);
    addFrame(w);
    // The name has no suffix, so the file becomes first.pgl; "other.xml" below has one and keeps
    // it.
    user.fileNames = {path("first")};
    QVERIFY(w.doSaveAs());
    QCOMPARE(w.getCurrentFile(), path("first.pgl"));
    QCOMPARE(w.windowTitle(), QString("first.pgl - Plotvane - Page Layout"));
    QVERIFY(!w.getPrintLayout()->m_modified);
    // The folder of the saved file is remembered, without the file name.
    QCOMPARE(TApp::instance()->getLayoutPath(), m_dir.path());
    user.fileNames = {path("other.xml")};
    QVERIFY(w.doSaveAs());
    QVERIFY(QFile::exists(path("other.xml")));
    QCOMPARE(recentEntries(w), (QStringList{"&1 other.xml", "&2 first.pgl"}));

    // File r0 gets one frame, r1 two, up to five in r4, so the frame count tells which file was
    // really loaded.
    for (int i = 0; i < 5; ++i)
      savedLayout(QStringLiteral("r%1.pgl").arg(i), i + 1);
    for (int i = 0; i < 5; ++i) {
      user.fileNames = {path(QStringLiteral("r%1.pgl").arg(i))};
      w.doLoad();
      QCOMPARE(w.getPrintLayout()->getItemCount(), i + 1);
    }
    // Each load puts its file in front. Five loads fill the five places, so other.xml and
    // first.pgl drop out.
    QCOMPARE(recentEntries(w),
             (QStringList{"&1 r4.pgl", "&2 r3.pgl", "&3 r2.pgl", "&4 r1.pgl", "&5 r0.pgl"}));
    QCOMPARE(recent(w, 0)->data().toString(), path("r4.pgl"));
    // Index 3 is r1.pgl, the layout with two frames. Loading it moves it to the front, and the
    // entries that stood above it go down one place and are numbered anew.
    recent(w, 3)->trigger();
    QCOMPARE(w.getPrintLayout()->getItemCount(), 2);
    QCOMPARE(recentEntries(w),
             (QStringList{"&1 r1.pgl", "&2 r4.pgl", "&3 r3.pgl", "&4 r2.pgl", "&5 r0.pgl"}));
    QCOMPARE(QSettings().value("recentLayoutList").toStringList().size(), 5);

    // A file gone since: the warning, and the entry stays.
    QFile::remove(path("r3.pgl"));
    // Index 2 is r3.pgl, just removed. Its warning is the first message of the whole test: no load
    // or save before it had anything to ask or report.
    recent(w, 2)->trigger();
    QCOMPARE(user.messages.size(), 1);
    QVERIFY2(user.messages.last().startsWith("Cannot read file " + path("r3.pgl")),
             qPrintable(user.messages.last()));
    // The layout loaded before, r1.pgl, is still the current one.
    QCOMPARE(w.getCurrentFile(), path("r1.pgl"));
    QCOMPARE(recentEntries(w).size(), 5);
    QVERIFY(recentEntries(w).contains("&3 r3.pgl"));

    // New forgets the file: the next save asks for a name.
    w.doNewLayout();
    QCOMPARE(w.getPrintLayout()->getItemCount(), 0);
    QCOMPARE(w.windowTitle(), QString("Plotvane - Page Layout"));
    // An empty queue cancels the dialog. Save without a current file has to ask for a name, so it
    // returns false and the new frame stays unsaved.
    user.fileNames = {};
    addFrame(w);
    QVERIFY(!w.doSave());
    QVERIFY(user.dialogs.last().startsWith("Save Layout in "));
    QVERIFY(w.getPrintLayout()->m_modified);
  }

  // The answers are button numbers: 1 Yes, 2 No, 3 Cancel, 0 Escape. The column cleared tells
  // whether New went through, saved whether a file was written.
  void saveQuestion_data() {
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QString>("saveAs");
    QTest::addColumn<bool>("cleared");
    QTest::addColumn<bool>("saved");
    QTest::newRow("yes") << QList<int>{1} << "asked.pgl" << true << true;
    QTest::newRow("yes, save as cancelled") << QList<int>{1} << "" << false << false;
    QTest::newRow("no") << QList<int>{2} << "" << true << false;
    QTest::newRow("cancel") << QList<int>{3} << "" << false << false;
    QTest::newRow("escape") << QList<int>{0} << "" << false << false;
  }

  // New on a modified layout asks first; only Yes with a save, or No, goes on. Closing the
  // window asks nothing and keeps everything for the next showing.
  void saveQuestion() {
    QFETCH(QList<int>, answers);
    QFETCH(QString, saveAs);
    QFETCH(bool, cleared);
    QFETCH(bool, saved);
    User user;
    PrintPreview w(nullptr);
    w.show();
    addFrame(w);
    QVERIFY(w.getPrintLayout()->m_modified);
    w.close();
    QCOMPARE(user.messages, QStringList());
    w.show();
    QCOMPARE(w.getPrintLayout()->getItemCount(), 1);
    // The step made before the window was closed is still in its history.
    QCOMPARE(w.getUndoStack()->count(), 1);

    user.answers.assign(answers.begin(), answers.end());
    if (!saveAs.isEmpty()) user.fileNames = {path(saveAs)};
    w.doNewLayout();
    // A single question in all: the close above added none, and a save that works reports nothing.
    QCOMPARE(user.messages,
             QStringList{"You modified the current layout.\nDo you want to save changes?"});
    QCOMPARE(w.getPrintLayout()->getItemCount(), cleared ? 0 : 1);
    QCOMPARE(w.getUndoStack()->count(), cleared ? 0 : 1);
    // Yes with a cancelled Save As counts as a refusal: the frame, its undo step and the modified
    // flag all stay.
    QCOMPARE(w.getPrintLayout()->m_modified, !cleared);
    // For an empty name, path gives the folder itself, which exists; hence the second condition.
    QCOMPARE(QFile::exists(path(saveAs)) && !saveAs.isEmpty(), saved);
    if (saved) QFile::remove(path(saveAs));
    w.close();
  }

  // Quitting the program would lose a modified layout: the window's question comes, and Cancel
  // keeps the program running.
  void quittingAsksAboutTheLayout() {
    User user;
    auto window = std::make_unique<MainWindow>();
    PrintPreview *w = window->getPrintPreview();
    QVERIFY(w);
    window->show();
    window->getAction("Page &Layout")->trigger();
    addFrame(*w);
    w->close();
    QVERIFY(w->getPrintLayout()->m_modified);
    // Marks the storyboard itself unmodified, so that the layout is what stands in the way of
    // closing.
    TApp::instance()->getStoryBoardHandle()->setModified(false);
    // Button 3 is Cancel: close returns false and the main window stays open.
    user.answers = {3};
    QVERIFY(!window->close());
    QVERIFY2(
        user.messages.contains("You modified the current layout.\nDo you want to save changes?"),
        qPrintable(user.messages.join('|')));
    QVERIFY(window->isVisible());
    // Button 2 is No. More answers are queued than one question needs; what is left over is
    // replaced by the next assignment.
    user.answers = {2, 2, 2};
    QVERIFY(window->close());
    // Unmodified, nothing is asked.
    user.answers = {2};
    // Leaves an empty, unmodified layout; should New ask first, the queued No lets it go on.
    w->doNewLayout();
    QCOMPARE(w->getPrintLayout()->getItemCount(), 0);
    user.messages.clear();
    window->show();
    QVERIFY(window->close());
    QVERIFY(
        !user.messages.contains("You modified the current layout.\nDo you want to save changes?"));
    window.reset();
    // The main window is gone, so the test's own stack is made current again.
    TApp::instance()->setUndoStack(m_mainStack.get());
  }

  // With another window's stack current (the exposure sheet's, or the main window's), the
  // clipboard commands do nothing and New clears only this window's own history.
  void otherStacksAreLeftAlone_data() {
    QTest::addColumn<int>("window");
    QTest::newRow("exposure sheet") << int(EditingWindowHandle::XSheetEditingWindow);
    QTest::newRow("main window") << int(EditingWindowHandle::MainEditingWindow);
  }

  void otherStacksAreLeftAlone() {
    QFETCH(int, window);
    User user;
    PrintPreview w(nullptr);
    w.show();
    addFrame(w, 100);
    addFrame(w, 300);
    LayoutItemSelection *selection = w.getPageViewer()->getSelection();
    // Gives the clipboard commands a selected frame to work on, so that they do nothing because of
    // the stack and not for want of a selection.
    selection->selectItem(0, w.getPrintLayout(), true);
    selection->makeCurrent();
    QUndoStack other;
    other.push(new Nothing());
    QWidget otherWindow;
    EditingWindowHandle *windows = TApp::instance()->getEditingWindowHandle();
    // Makes the other stack the application's current one, as the last check before the window is
    // closed confirms.
    windows->openWindow(EditingWindowHandle::EditingWindow(window), &otherWindow, &other);
    w.doDelete();
    w.doCut();
    QCOMPARE(w.getPrintLayout()->getItemCount(), 2);
    QCOMPARE(other.count(), 1);
    // Cleared so that New goes ahead without the save question.
    w.getPrintLayout()->m_modified = false;
    w.doNewLayout();
    QCOMPARE(w.getPrintLayout()->getItemCount(), 0);
    QCOMPARE(other.count(), 1);
    // New empties the window's own history even while it is not the current one, and the other
    // stack keeps its one command and stays current.
    QCOMPARE(w.getUndoStack()->count(), 0);
    QCOMPARE(TApp::instance()->undoStack(), &other);
    // Shown again, the window's own stack is current and the commands act.
    w.close();
    w.show();
    // New has emptied the layout, so this frame is item 0 again; the same selection and doDelete
    // that had no effect before now remove it.
    addFrame(w);
    selection->selectItem(0, w.getPrintLayout(), true);
    selection->makeCurrent();
    w.doDelete();
    QCOMPARE(w.getPrintLayout()->getItemCount(), 0);
    w.close();
    // The handle was given pointers to a widget and a stack that live in this function, so the
    // window is closed with it before they go.
    windows->closeWindow(&otherWindow);
    TApp::instance()->setUndoStack(m_mainStack.get());
  }

  // A window the desktop gives back after minimising it takes nothing over again.
  void minimiseAndRestoreKeepTheCurrentStack() {
    PrintPreview w(nullptr);
    w.show();
    QCOMPARE(TApp::instance()->undoStack(), w.getUndoStack());
    QUndoStack other;
    QWidget sheet;
    EditingWindowHandle *windows = TApp::instance()->getEditingWindowHandle();
    windows->openWindow(EditingWindowHandle::XSheetEditingWindow, &sheet, &other);
    w.showMinimized();
    w.showNormal();
    QShowEvent restored;
    QSpontaneKeyEvent::setSpontaneous(&restored);
    QApplication::sendEvent(&w, &restored);
    QCOMPARE(TApp::instance()->undoStack(), &other);
    w.close();
    // Closing gives the stack up, and showing the same window again takes it over once more, as
    // the next check tells.
    QVERIFY(TApp::instance()->undoStack() != w.getUndoStack());
    w.show();
    QCOMPARE(TApp::instance()->undoStack(), w.getUndoStack());
    w.close();
    windows->closeWindow(&sheet);
  }

  // The geometry is kept on close and brought back on the next showing.
  void geometryIsKept() {
    {
      // The block ends this window's life, so the size found later can come from the settings
      // alone.
      PrintPreview w(nullptr);
      w.show();
      w.setGeometry(40, 50, 640, 480);
      w.close();
    }
    QSettings settings;
    QVERIFY(!settings.value("Preferences/PrintPreviewGeometry").toByteArray().isEmpty());
    PrintPreview w(nullptr);
    // A new window has its default size until it is shown; the kept geometry is applied on
    // showing, not on construction.
    QCOMPARE(w.size(), QSize(800, 600));
    w.show();
    QCOMPARE(w.size(), QSize(640, 480));
    w.close();
    // Damaged bytes change nothing.
    settings.setValue("Preferences/PrintPreviewGeometry", QByteArray("junk"));
    // A size that is neither the default nor the kept one, so a restore that did anything at all
    // would show.
    w.resize(700, 500);
    TApp::instance()->restorePrintPreviewGeometry();
    QCOMPARE(w.size(), QSize(700, 500));
  }

  // The first file is well-formed XML with a version that is refused; the second breaks off inside
  // a tag, so the parser itself fails.
  void failedLoadKeepsEverything_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("not a layout") << QByteArray("<?xml version=\"1.0\"?><Layout version=\"1.1\"/>");
    QTest::newRow("truncated") << QByteArray(
        "<?xml version=\"1.0\"?><Layout version=\"1.0\"><Item><Ty");
  }

  // A file that does not read says why; the layout, its file, title, history and modified flag
  // stay, and the file does not enter the recent list.
  void failedLoadKeepsEverything() {
    QFETCH(QByteArray, bytes);
    User user;
    PrintPreview w(nullptr);
    w.show();
    const QString good = savedLayout("good.pgl", 2);
    user.fileNames = {good};
    // Loads two frames and starts a fresh history; the frame added next makes three, one undo step
    // and a modified layout for the failed load to leave alone.
    w.doLoad();
    addFrame(w);
    const QString bad = path("bad.pgl");
    QFile f(bad);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    f.close();
    // The modified layout brings the save question first, answered No with 2; the 1 then closes
    // the error message.
    user.answers = {2, 1};
    user.fileNames = {bad};
    w.doLoad();
    QCOMPARE(user.messages.size(), 2);
    // Only the first row's bytes contain "1.1", so it expects the message about the version; the
    // truncated one expects a message that names a line.
    QVERIFY(
        user.messages[1].contains(bytes.contains("1.1") ? "not an Layout version 1.0" : "line"));
    // Two loaded frames and the added one are still there, although the user had agreed to lose
    // the change.
    QCOMPARE(w.getPrintLayout()->getItemCount(), 3);
    QCOMPARE(w.getCurrentFile(), good);
    QCOMPARE(w.windowTitle(), QString("good.pgl - Plotvane - Page Layout"));
    QCOMPARE(w.getUndoStack()->count(), 1);
    QVERIFY(w.getPrintLayout()->m_modified);
    QCOMPARE(recentEntries(w), QStringList{"&1 good.pgl"});
    w.close();
  }

  void failedSaveKeepsTheOldFile_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("read-only folder") << "read-only";
    QTest::newRow("full disk") << "full";
  }

  // A save that fails says "Cannot write file", keeps the old file byte for byte, leaves no
  // temporary and keeps the layout modified.
  void failedSaveKeepsTheOldFile() {
    QFETCH(QString, how);
    User user;
    QTemporaryDir dir;
    PrintPreview w(nullptr);
    addFrame(w);
    // A picture makes the save write a second file, in a folder beside the layout, so the failure
    // is also tried with more than one file involved.
    w.getPrintLayout()->addItem(new ImageItem());
    static_cast<ImageItem *>(w.getPrintLayout()->getItem(1))
        ->setPixmap(QPixmap::fromImage(layoutfixture::picture()));
    user.fileNames = {dir.filePath("board.pgl")};
    QVERIFY(w.doSaveAs());
    // Taken after the first, successful save; the failing one is compared with both the bytes and
    // the list of names.
    const QByteArray old = fileBytes(dir.filePath("board.pgl"));
    const QStringList entries = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden);
    addFrame(w, 300);
    const char *reason = how == "full" ? "No space left on device" : "Permission denied";
    // Returning true lets a step go on; false with an error text makes it fail. The full disk
    // fails every write except that of a .png, so the picture gets through and the layout file
    // does not. For the read-only folder the hook steps in for root alone, whom folder permissions
    // do not stop; other users meet the real refusal.
    FileOps::setStepHook([&](FileOps::Step s, const QString &p, QString *error) {
      if (s != FileOps::Step::Write || (how == "full" && p.endsWith(".png")) ||
          (how == "read-only" && geteuid() != 0))
        return true;
      *error = QString::fromLatin1(reason);
      return false;
    });
    // Read and enter stay allowed, so the existing files can still be looked at, but nothing can
    // be created in the folder or renamed within it.
    if (how == "read-only") QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    const bool ok = w.doSave();
    // Write permission comes back before the first check, which may leave the function; without it
    // the temporary folder could not be removed. The hook goes too, as it refers to locals.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    FileOps::setStepHook({});
    QVERIFY(!ok);
    QCOMPARE(user.messages.size(), 1);
    QVERIFY2(user.messages[0].startsWith("Cannot write file ") && user.messages[0].contains(reason),
             qPrintable(user.messages[0]));
    QCOMPARE(fileBytes(dir.filePath("board.pgl")), old);
    // An extra name here would be a temporary left behind; hidden files are listed as well.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden), entries);
    // The list above stops at the top folder, so the picture folder is looked into separately: it
    // still holds one file.
    QCOMPARE(QDir(dir.filePath("board")).entryList(QDir::Files).size(), 1);
    QVERIFY(w.getPrintLayout()->m_modified);
    QCOMPARE(w.getCurrentFile(), dir.filePath("board.pgl"));
  }

  // The whole way a user goes: File > Print in the main window, Load of the fixture layout,
  // Print to PDF; the PDF is checked by qpdf and has a page for each of the three panels (one
  // sketch slot a page).
  void printToPdfThroughTheMainWindow() {
    User user;
    auto window = std::make_unique<MainWindow>();
    // The two inner lists hold 2 + 1 = 3 entries, one for each panel and so one for each page
    // expected in the PDF.
    fixture::openStoryBoard(window.get(), {{3, 4}, {5}});
    window->show();
    window->getAction("Print...")->trigger();
    PrintPreview *w = window->getPrintPreview();
    QVERIFY(w->isVisible());
    // Opened from the main window, the layout window has its own stack current, not the main
    // window's.
    QCOMPARE(TApp::instance()->undoStack(), w->getUndoStack());

    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("fixture"));
    // The test works on a copy. The picture goes into a folder named after the layout, the
    // arrangement a save makes too.
    QVERIFY(QFile::copy(QFINDTESTDATA("../data/layout/fixture.pgl"), dir.filePath("fixture.pgl")));
    QVERIFY(QFile::copy(QFINDTESTDATA("../data/layout/fixture/fixture0.png"),
                        dir.filePath("fixture/fixture0.png")));
    user.fileNames = {dir.filePath("fixture.pgl")};
    action(*w, "&Load...")->trigger();
    QCOMPARE(user.messages, QStringList());
    QCOMPARE(w->getPrintLayout()->getItemCount(), 11);
    auto *picture = dynamic_cast<ImageItem *>(w->getPrintLayout()->getItem(2));
    // A size of 4 x 3 shows that the picture was found and read in the copied folder, not just
    // that a picture frame was made.
    QVERIFY(picture && picture->getPixmap().size() == QSize(4, 3));

    // Answers the PDF dialog with a file in the temporary folder; the opener below reports success
    // without starting a viewer.
    PrintSeams::setPdfFileDialog([&](QWidget *, const QString &, const QString &, const QString &) {
      return dir.filePath("board.pdf");
    });
    PrintSeams::setDocumentOpener([](const QString &) { return true; });
    action(*w, "&Print to PDF...")->trigger();
    // The dialog handler refers to dir, a local, so both seams are emptied before any check can
    // leave the function.
    PrintSeams::setPdfFileDialog({});
    PrintSeams::setDocumentOpener({});
    QProcess check;
    // The tools are separate programs: where qpdf or pdfinfo is not installed, waitForFinished
    // returns false and the test fails. Each gets up to 60 seconds.
    check.start("qpdf", {"--check", dir.filePath("board.pdf")});
    QVERIFY(check.waitForFinished(60000));
    QCOMPARE(check.exitCode(), 0);
    QProcess info;
    info.start("pdfinfo", {dir.filePath("board.pdf")});
    QVERIFY(info.waitForFinished(60000));
    // The line break in the pattern pins the whole number, so 30 pages would not pass for 3.
    QVERIFY2(QRegularExpression("Pages:\\s+3\\n").match(info.readAllStandardOutput()).hasMatch(),
             "three pages");
    w->close();
    window->getUndoStack()->clear();
    fixture::closeWindow(window);
    // Leaves a fresh storyboard in place of the one with three panels.
    fixture::freshStoryBoard(m_mainStack);
  }
};

PLOTVANE_TEST_MAIN(TestLayoutEditor)
#include "test_layouteditor.moc"
