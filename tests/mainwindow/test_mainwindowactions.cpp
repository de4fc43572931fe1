#include "testmain.h"

#include "editingwindowsfixture.h"
#include "menufixture.h"

#include "storyboardfixture.h"

#include "../app/settingsfixture.h"

#include "app/selectionhandle.h"
#include "app/toolhandle.h"
#include "commands/vectorobjectselection.h"
#include "layout/printpreview.h"
#include "mainwindow/fullscreenviewframe.h"
#include "frames/mainview.h"
#include "mainwindow/mainwindow.h"
#include "model/layer.h"
#include "model/scene.h"
#include "model/sketch.h"
#include "model/xsheetpage.h"
#include "timeline/timeline.h"
#include "tools/colorchooser.h"
#include "tools/presetchooser.h"
#include "app/tool.h"
#include "tools/tooloptions.h"
#include "xsheet/xsheetwindow.h"

#include "tproperty.h"

#include <QActionGroup>
#include <QMenuBar>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QUndoCommand>
#include <QWidgetAction>

namespace {

using fixture::menuByTitle;
using fixture::menuTexts;

// The entries of a tool bar: separators as "-", widgets by object name or class, actions by
// text.
QStringList toolBarEntries(const QToolBar *bar) {
  QStringList entries;
  for (QAction *a : bar->actions()) {
    if (a->isSeparator())
      // A separator drawn as a button would take a button's room.
      entries << (qobject_cast<QToolButton *>(bar->widgetForAction(a)) ? QStringLiteral("-button")
                                                                       : QStringLiteral("-"));
    else if (QWidget *w = qobject_cast<QWidgetAction *>(a) ? bar->widgetForAction(a) : nullptr)
      entries << (w->objectName().isEmpty() ? QString(w->metaObject()->className())
                                            : w->objectName());
    else
      entries << a->text();
  }
  return entries;
}

class PushNothing : public QUndoCommand {
public:
  PushNothing() : QUndoCommand(QStringLiteral("Nothing")) {}
};

} // namespace

// The main window's actions, menus and tool bar, its layouts and full screen, the rules that
// enable and disable its actions, and tool switching.
class TestMainWindowActions : public QObject {
  Q_OBJECT
  TemporarySettings m_settings;
  std::unique_ptr<MainWindow> m_w;

  QAction *action(const char *text) {
    QAction *a = m_w->getAction(text);
    if (!a) qWarning("no action %s", text);
    return a;
  }
  void openDocument() {
    Larkmere::StoryBoard *sb = new Larkmere::StoryBoard();
    fixture::addScene(sb, {24, 36, 12});
    TApp::instance()->getStoryBoardHandle()->setStoryBoard(sb);
    TApp::instance()->getPanelHandle()->setPanel(sb->getPanel(0));
  }
  QString currentToolName() {
    TTool *tool = TApp::instance()->getToolHandle()->getTool();
    return tool ? QString::fromStdString(tool->getName()) : QString();
  }
  bool shown() {
    m_w->show();
    m_w->activateWindow();
    return QTest::qWaitForWindowActive(m_w.get());
  }

  // The tables of a fresh window's actions and menus only read it, so their rows share one: a
  // window for each of their hundred rows took most of the test's time, over its limit on a
  // busy machine.
  static bool readsFreshWindow() {
    const QByteArray function = QTest::currentTestFunction();
    return function == "actionTable" || function == "menus";
  }
  QByteArray m_keptFor; // the table whose rows share the window kept

  // A step of the user: "+S" asks for the exposure sheet from the main window's menu (open or
  // not), "-S" closes it and "S" activates it; the same with M and L.
  void userStep(const QString &step) {
    const QChar w = step.back();
    if (step.startsWith('+'))
      action(w == 'S' ? "&Exposure Sheet Editor" : "Page &Layout")->trigger();
    else if (step.startsWith('-'))
      fixture::editingWindow(m_w.get(), w)->close();
    else
      fixture::editingWindow(m_w.get(), w)->activateWindow();
    // Without a window manager nothing is activated after a close.
    if (!step.startsWith('-')) QTRY_COMPARE(fixture::activeEditingWindow(m_w.get()), w);
  }
  // A left-button drag across the middle of the main window's large canvas.
  void strokeOnTheMainCanvas() {
    SketchArea *area = fixture::mainCanvas(m_w.get());
    const QPoint c = area->rect().center();
    const auto send = [area](QEvent::Type type, QPoint pos, Qt::MouseButton button,
                             Qt::MouseButtons buttons) {
      QMouseEvent e(type, pos, area->mapToGlobal(pos), button, buttons, Qt::NoModifier);
      QApplication::sendEvent(area, &e);
    };
    send(QEvent::MouseButtonPress, c - QPoint(40, 0), Qt::LeftButton, Qt::LeftButton);
    for (int dx = -36; dx <= 40; dx += 4)
      send(QEvent::MouseMove, c + QPoint(dx, 0), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, c + QPoint(40, 0), Qt::LeftButton, Qt::NoButton);
  }

private Q_SLOTS:
  void init() {
    if (m_w && m_keptFor == QTest::currentTestFunction()) return;
    m_w.reset();
    m_settings.clear();
    m_w = std::make_unique<MainWindow>();
  }
  void cleanup() {
    m_keptFor = readsFreshWindow() ? QByteArray(QTest::currentTestFunction()) : QByteArray();
    if (!m_keptFor.isEmpty()) return;
    m_w.reset();
    TApp::instance()->getPanelHandle()->setPanel(nullptr);
    TApp::instance()->getStoryBoardHandle()->setStoryBoard(nullptr);
  }

  // Every action as the window creates it: text, keys, group and checked state, and whether it
  // is enabled in a window without a document. The audio and transition actions are created
  // enabled, but the Timeline Preview frame switches them off while no timeline frame is shown.
  void actionTable_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("keys"); // portable text, "std:Name" for a standard key
    QTest::addColumn<QString>("group");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("enabled");
    struct Row {
      const char *text, *keys, *group;
      bool checked, enabled;
    };
    const Row rows[] = {
        {"&New...", "Ctrl+N", "", false, true},
        {"&Load...", "Ctrl+L", "", false, true},
        {"&Save", "Ctrl+S", "", false, false},
        {"Save &As...", "Ctrl+Shift+S", "", false, false},
        {"Image As &Sketch...", "", "", false, false},
        {"Image As &Layer...", "", "", false, false},
        {"&Final Draft Script...", "", "", false, true},
        {"&Quicktime Animatic...", "Ctrl+E", "", false, false},
        {"&Flash SWF Animatic...", "", "", false, false},
        {"&Sketches...", "", "", false, false},
        {"&Celvio Project...", "", "", false, false},
        {"&CelAction2D...", "", "", false, false},
        {"&Final Cut XML...", "", "", false, false},
        {"Print...", "Ctrl+P", "", false, false},
        {"&Quit", "Ctrl+Q", "", false, true},
        {"&Undo", "Ctrl+Z", "", false, false},
        {"&Redo", "Ctrl+Y", "", false, false},
        {"&Cut", "std:Cut", "", false, false},
        {"&Copy", "std:Copy", "", false, false},
        {"&Paste", "std:Paste", "", false, false},
        {"&Delete", "std:Delete", "", false, false},
        {"Clear Sketch", "", "", false, false},
        {"&Add Layer", "", "", false, false},
        {"Clear Layer", "", "", false, false},
        {"&Merge Layers", "", "", false, false},
        {"Reverse Animation", "", "", false, false},
        {"Reset Rotation", "", "", false, false},
        {"Reset &Animation", "", "", false, false},
        {"&Preferences...", "", "", false, true},
        {"&Add Scene", "Ctrl+I", "", false, false},
        {"&Add Panel", "Ctrl+A", "", false, false},
        {"&Join Panels", "Ctrl+J", "", false, false},
        {"&Separate Panels", "Ctrl+T", "", false, false},
        {"&Split Panel", "", "", false, false},
        {"&Merge Panels", "", "", false, false},
        {"Set Captions &Style...", "", "", false, false},
        {"&Storyboard Settings...", "", "", false, false},
        {"&Camera Settings...", "", "", false, false},
        {"Fit To Camera", "Ctrl+F", "", false, false},
        {"Fit To Canvas", "Ctrl+Shift+F", "", false, false},
        {"Reset Canvas Rotation", "Ctrl+R", "", false, false},
        {"Hide Overlaying Symbols", "Ctrl+H", "", false, true},
        {"&Single Panel", "Alt+1", "layout", false, true},
        {"&Columns", "Alt+2", "layout", true, true},
        {"&Rows", "Alt+3", "layout", false, true},
        {"&Thumbnails", "Alt+4", "layout", false, true},
        {"&Timeline Preview", "Alt+5", "layout", false, true},
        {"&Timeline Sketch", "Alt+6", "layout", false, true},
        {"&Full Screen", "F", "", false, false},
        {"Import Clip...", "", "", false, false},
        {"Add Track", "", "", false, false},
        {"Remove Track", "", "", false, false},
        {"Clear Track", "", "", false, false},
        {"Move Track Up", "", "", false, false},
        {"Move Track Down", "", "", false, false},
        {"Split Clip", "", "", false, false},
        {"Dissolve", "", "", false, false},
        {"Wipe Left", "", "", false, false},
        {"Wipe Right", "", "", false, false},
        {"Fade In (Black)", "", "", false, false},
        {"Fade In (White)", "", "", false, false},
        {"Fade Out (Black)", "", "", false, false},
        {"Fade Out (White)", "", "", false, false},
        {"&Notepad", "", "", false, false},
        {"Page &Layout", "", "", false, false},
        {"&Exposure Sheet Editor", "", "", false, false},
        {"&Preview", "Alt+P", "", false, false},
        {"Plotvane &Online", "", "", false, true},
        {"Plotvane PRO User &Guide", "std:HelpContents", "", false, true},
        {"&About", "", "", false, true},
        {"Add &Text Caption", "", "", false, true},
        {"Add &Sketch Note", "", "", false, true},
        {"&Remove Caption", "", "", false, true},
        {"&Clear Sketch Note", "", "", false, true},
        {"&Fit Sketch Note", "", "", false, true},
        {"&Remove Sketch Note", "", "", false, true},
        {"Pencil (P)", "P", "tool", true, true},
        {"Paintbrush (B)", "B", "tool", false, true},
        {"Airbrush (A)", "A", "tool", false, true},
        {"Eraser (E)", "E", "tool", false, true},
        {"Picker (K)", "K", "tool", false, true},
        {"Arrow (W)", "W", "tool", false, true},
        {"Camera (C)", "C", "tool", false, true},
        {"Type (T)", "T", "tool", false, true},
        {"Hand (H)", "H", "tool", false, true},
        {"Rotate (R)", "R", "tool", false, true},
        {"Zoom (Z)", "Z", "tool", false, true},
        {"Edit (D)", "D", "tool", false, true},
        {"Selection (S)", "S", "tool", false, true},
        {"Color Preset 1", "Ctrl+1", "color", false, true},
        {"Color Preset 2", "Ctrl+2", "color", false, true},
        {"Color Preset 3", "Ctrl+3", "color", false, true},
        {"Color Preset 4", "Ctrl+4", "color", false, true},
        {"Preset 1", "Ctrl+5", "preset", false, true},
        {"Preset 2", "Ctrl+6", "preset", false, true},
        {"Preset 3", "Ctrl+7", "preset", false, true},
        {"Preset 4", "Ctrl+8", "preset", false, true},
        {"One Panel Forward", "", "", false, true},
        {"One Panel Back", "", "", false, true},
        {"One Page Forward", "", "", false, true},
        {"One Page Back", "", "", false, true},
    };
    for (const Row &r : rows)
      QTest::newRow(r.text) << r.text << r.keys << r.group << r.checked << r.enabled;
  }
  void actionTable() {
    QFETCH(QString, text);
    QFETCH(QString, keys);
    QFETCH(QString, group);
    QFETCH(bool, checked);
    QFETCH(bool, enabled);
    QAction *a = action(text.toLatin1().constData());
    QVERIFY(a);
    QCOMPARE(a->text(), text);
    QList<QKeySequence> expected;
    if (keys.startsWith("std:")) {
      const QMap<QString, QKeySequence::StandardKey> standard = {
          {"Cut", QKeySequence::Cut},
          {"Copy", QKeySequence::Copy},
          {"Paste", QKeySequence::Paste},
          {"Delete", QKeySequence::Delete},
          {"HelpContents", QKeySequence::HelpContents}};
      expected = QKeySequence::keyBindings(standard.value(keys.mid(4)));
    } else if (!keys.isEmpty()) {
      expected << QKeySequence(keys, QKeySequence::PortableText);
    }
    QCOMPARE(a->shortcuts(), expected);
    const QMap<QString, QActionGroup *> groups = {
        {"layout", m_w->getAction("&Columns")->actionGroup()},
        {"tool", m_w->getAction("Pencil (P)")->actionGroup()},
        {"color", m_w->getAction("Color Preset 1")->actionGroup()},
        {"preset", m_w->getAction("Preset 1")->actionGroup()}};
    QCOMPARE(a->actionGroup(), groups.value(group));
    QCOMPARE(a->isCheckable(), group == "layout" || group == "tool");
    QCOMPARE(a->isChecked(), checked);
    QCOMPARE(a->isEnabled(), enabled);
  }

  // The groups hold exactly their rows and the checkable groups are exclusive; the five
  // recent-file actions are hidden while the list is empty.
  void actionCountsAndGroups() {
    QCOMPARE(m_w->getAction("&Columns")->actionGroup()->actions().size(), 6);
    QCOMPARE(m_w->getAction("Pencil (P)")->actionGroup()->actions().size(), 13);
    QCOMPARE(m_w->getAction("Color Preset 1")->actionGroup()->actions().size(), 4);
    QCOMPARE(m_w->getAction("Preset 1")->actionGroup()->actions().size(), 4);
    QVERIFY(m_w->getAction("&Columns")->actionGroup()->isExclusive());
    QVERIFY(m_w->getAction("Pencil (P)")->actionGroup()->isExclusive());
    int recent = 0;
    for (QAction *a : m_w->getRecentFilesMenu()->actions())
      recent += a->isVisible() ? 0 : 1;
    QCOMPARE(recent, 5); // an empty list shows no entry
  }

  // No two actions of the window answer the same key: every key sequence of every action the
  // window holds, menus, tool bars and frames included, names one action. The view frames are
  // shown one at a time: their actions clash only among themselves and with the window's.
  void shortcutsAreUnique() {
    QMap<QString, QList<std::pair<QString, QWidget *>>> byKey; // text and frame, null: window
    QStackedWidget *frames = m_w->getStackedWidget();
    for (QAction *a : m_w->findChildren<QAction *>()) {
      if (a->shortcutContext() == Qt::WidgetShortcut) continue;
      // Windows of their own (the exposure-sheet editor) have shortcuts of their own.
      QObject *owner = a->parent();
      while (owner && !owner->isWidgetType())
        owner = owner->parent();
      if (owner && static_cast<QWidget *>(owner)->window() != m_w.get()) continue;
      QWidget *frame = owner ? static_cast<QWidget *>(owner) : nullptr;
      while (frame && frame->parentWidget() != frames)
        frame = frame->parentWidget();
      for (const QKeySequence &k : a->shortcuts())
        byKey[k.toString(QKeySequence::PortableText)].append({a->text(), frame});
    }
    QStringList clashes;
    for (auto it = byKey.cbegin(); it != byKey.cend(); ++it)
      for (int i = 0; i < it.value().size(); ++i)
        for (int j = i + 1; j < it.value().size(); ++j) {
          QWidget *a = it.value()[i].second, *b = it.value()[j].second;
          if (!a || !b || a == b)
            clashes << it.key() + ": " + it.value()[i].first + ", " + it.value()[j].first;
        }
    QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join("; ")));
    QVERIFY(byKey.size() >= 47);
  }

  void menus_data() {
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("File")
        << "&File"
        << QStringList{"&New...", "&Load...",  "&Save",     "Save &As...", "&Open Recent >",
                       "-",       "&Import >", "&Export >", "-",           "Print...",
                       "-",       "&Quit"};
    QTest::newRow("Import") << "&Import"
                            << QStringList{"Image As &Sketch...", "Image As &Layer...",
                                           "&Final Draft Script..."};
    QTest::newRow("Export") << "&Export"
                            << QStringList{"&Quicktime Animatic...", "&Flash SWF Animatic...",
                                           "&Sketches...",           "&Celvio Project...",
                                           "&CelAction2D...",        "&Final Cut XML..."};
    QTest::newRow("Edit") << "&Edit"
                          << QStringList{"&Undo",
                                         "&Redo",
                                         "-",
                                         "&Cut",
                                         "&Copy",
                                         "&Paste",
                                         "&Delete",
                                         "-",
                                         "Clear Sketch",
                                         "&Add Layer",
                                         "Clear Layer",
                                         "&Merge Layers",
                                         "-",
                                         "Reverse Animation",
                                         "Reset Rotation",
                                         "Reset &Animation",
                                         "-",
                                         "&Preferences..."};
    QTest::newRow("Storyboard") << "&Storyboard"
                                << QStringList{"&Add Scene",
                                               "&Add Panel",
                                               "&Join Panels",
                                               "&Separate Panels",
                                               "&Split Panel",
                                               "&Merge Panels",
                                               "-",
                                               "Set Captions &Style...",
                                               "-",
                                               "&Storyboard Settings...",
                                               "&Camera Settings..."};
    QTest::newRow("View") << "&View"
                          << QStringList{"Fit To Camera",
                                         "Fit To Canvas",
                                         "Reset Canvas Rotation",
                                         "-",
                                         "Hide Overlaying Symbols",
                                         "-",
                                         "&Single Panel",
                                         "&Columns",
                                         "&Rows",
                                         "&Thumbnails",
                                         "&Timeline Preview",
                                         "&Timeline Sketch",
                                         "-",
                                         "&Full Screen"};
    QTest::newRow("Audio") << "&Audio"
                           << QStringList{"Import Clip...",
                                          "-",
                                          "Add Track",
                                          "Remove Track",
                                          "Clear Track",
                                          "-",
                                          "Move Track Up",
                                          "Move Track Down",
                                          "-",
                                          "Split Clip",
                                          "-"};
    QTest::newRow("Transition") << "&Transition"
                                << QStringList{"Dissolve",         "Wipe Left",
                                               "Wipe Right",       "-",
                                               "Fade In (Black)",  "Fade In (White)",
                                               "Fade Out (Black)", "Fade Out (White)"};
    QTest::newRow("Window") << "&Window"
                            << QStringList{"&Notepad", "Page &Layout", "&Exposure Sheet Editor",
                                           "&Preview"};
    QTest::newRow("Help") << "&Help"
                          << QStringList{"Plotvane &Online", "Plotvane PRO User &Guide", "&About"};
    QTest::newRow("caption menu") << "caption"
                                  << QStringList{"Add &Text Caption", "Add &Sketch Note",
                                                 "&Remove Caption"};
    QTest::newRow("sketch-note menu")
        << "sketch note"
        << QStringList{"&Clear Sketch Note", "&Fit Sketch Note", "&Remove Sketch Note"};
  }
  void menus() {
    QFETCH(QString, menu);
    QFETCH(QStringList, entries);
    QStringList titles;
    for (QAction *a : m_w->menuBar()->actions())
      titles << a->text();
    QCOMPARE(titles, QStringList({"&File", "&Edit", "&Storyboard", "&View", "&Audio", "&Transition",
                                  "&Window", "&Help"}));
    const QMap<QString, QMenu *> submenus = {{"&Import", nullptr},
                                             {"&Export", m_w->getExportMenu()},
                                             {"caption", m_w->getCaptionMenu()},
                                             {"sketch note", m_w->getSketchNoteMenu()}};
    QMenu *m = submenus.contains(menu) ? submenus.value(menu) : menuByTitle(*m_w, menu);
    if (menu == "&Import")
      for (QAction *a : menuByTitle(*m_w, "&File")->actions())
        if (a->menu() && a->text() == menu) m = a->menu();
    QVERIFY(m);
    QCOMPARE(menuTexts(m), entries);
  }

  // The main tool bar: the tools bar, the tool options, a spacer that pushes the panel bar to
  // the right edge. No tool-bar menu on a right click.
  void toolBars() {
    QToolBar *main = m_w->getMainToolBar();
    QCOMPARE(main->objectName(), QString("mainToolBar"));
    QVERIFY(!main->isMovable());
    QVERIFY(!main->isFloatable());
    QCOMPARE(main->iconSize(), QSize(40, 30));
    QCOMPARE(toolBarEntries(main),
             QStringList({"toolToolBar", "ToolOptions", "QWidget", "panelToolBar"}));
    auto *tools = main->findChild<QToolBar *>("toolToolBar");
    QVERIFY(tools);
    QCOMPARE(tools->iconSize(), QSize(30, 30));
    QCOMPARE(
        toolBarEntries(tools),
        QStringList({"ColorChooser", "-", "Paintbrush (B)", "Airbrush (A)", "Pencil (P)",
                     "Eraser (E)", "Picker (K)", "Selection (S)", "-", "Arrow (W)", "Type (T)", "-",
                     "Camera (C)", "Edit (D)", "-", "Hand (H)", "Zoom (Z)", "Rotate (R)", "-"}));
    auto *panels = main->findChild<QToolBar *>("panelToolBar");
    QVERIFY(panels);
    QCOMPARE(toolBarEntries(panels),
             QStringList({"-", "&Add Scene", "&Add Panel", "&Join Panels", "&Separate Panels"}));
    QCOMPARE(m_w->contextMenuPolicy(), Qt::NoContextMenu);
    QCOMPARE(m_w->minimumSize(), QSize(1024, 560));
    // Each action with an icon has a picture of its own.
    QSet<QByteArray> pictures;
    int withIcon = 0;
    for (QAction *a : tools->actions() + panels->actions() + m_w->getLayoutActions()) {
      if (a->isSeparator() || !a->icon().availableSizes().size()) continue;
      ++withIcon;
      const QImage image = a->icon().pixmap(QSize(30, 30)).toImage();
      pictures << QByteArray(reinterpret_cast<const char *>(image.constBits()),
                             image.sizeInBytes());
    }
    QCOMPARE(withIcon, 13 + 4 + 6);
    QCOMPARE(pictures.size(), withIcon);
  }

  // The frames in the stack, and each frame's bottom tool bar starts with the layout actions.
  void frames() {
    QStackedWidget *stack = m_w->getStackedWidget();
    QCOMPARE(stack->count(), 7);
    const char *const classes[] = {
        "SingleViewFrame",     "VerticalViewFrame",       "HorizontalViewFrame", "ThumbViewFrame",
        "FullScreenViewFrame", "TimeLineSketchViewFrame", "TimeLineViewFrame"};
    for (int i = 0; i < 7; ++i)
      QCOMPARE(stack->widget(i)->metaObject()->className(), classes[i]);
    QCOMPARE(stack->currentWidget(), m_w->getViewFrame(MainWindow::VerticalLayout));
    for (int i = 0; i < 7; ++i) {
      auto *view = qobject_cast<MainView *>(stack->widget(i));
      QCOMPARE(view == nullptr, i == 4);
      if (!view) continue;
      auto *bar = view->findChild<QToolBar *>("bottomToolBar");
      QVERIFY(bar);
      QCOMPARE(bar->actions().mid(0, 6), m_w->getLayoutActions());
      QVERIFY(bar->actions().at(6)->isSeparator());
    }
  }

  // Each layout shows its frame; Timeline Preview alone hides the main tool bar.
  void layouts_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("layout");
    QTest::newRow("single") << "Alt+1" << int(MainWindow::OneViewLayout);
    QTest::newRow("columns") << "Alt+2" << int(MainWindow::VerticalLayout);
    QTest::newRow("rows") << "Alt+3" << int(MainWindow::HorizontalLayout);
    QTest::newRow("thumbnails") << "Alt+4" << int(MainWindow::ThumbnailsLayout);
    QTest::newRow("timeline preview") << "Alt+5" << int(MainWindow::TimelineLayout);
    QTest::newRow("timeline sketch") << "Alt+6" << int(MainWindow::TimelineDrawLayout);
  }
  void layouts() {
    QFETCH(QString, key);
    QFETCH(int, layout);
    QVERIFY(shown());
    m_w->setTimelineLayout(); // from a layout that hides the tool bar
    QVERIFY(!m_w->getMainToolBar()->isVisible());
    QTest::keySequence(m_w.get(), QKeySequence(key));
    QCOMPARE(int(m_w->getViewLayout()), layout);
    QCOMPARE(m_w->getStackedWidget()->currentWidget(),
             m_w->getViewFrame(MainWindow::ViewLayout(layout)));
    QCOMPARE(m_w->getMainToolBar()->isVisible(), layout != MainWindow::TimelineLayout);
    QVERIFY(m_w->getLayoutActions().at(layout < 4 ? layout : 9 - layout)->isChecked());
  }

  // Full screen shows the current panel over any layout and comes back to that layout, with
  // the tool bar and the window state it had.
  void fullScreen_data() {
    QTest::addColumn<int>("layout");
    QTest::addColumn<bool>("maximized");
    QTest::newRow("columns") << int(MainWindow::VerticalLayout) << false;
    QTest::newRow("columns maximized") << int(MainWindow::VerticalLayout) << true;
    QTest::newRow("timeline preview") << int(MainWindow::TimelineLayout) << false;
    QTest::newRow("timeline sketch") << int(MainWindow::TimelineDrawLayout) << true;
  }
  void fullScreen() {
    QFETCH(int, layout);
    QFETCH(bool, maximized);
    QVERIFY(shown());
    QVERIFY(!action("&Full Screen")->isEnabled()); // no document
    openDocument();
    m_w->getLayoutActions().at(layout < 4 ? layout : 9 - layout)->trigger();
    if (maximized) m_w->showMaximized();
    QWidget *frame = m_w->getViewFrame(MainWindow::ViewLayout(layout));
    QTest::keySequence(m_w.get(), QKeySequence("F"));
    QVERIFY(m_w->isInFullScreen());
    QVERIFY(m_w->windowState() & Qt::WindowFullScreen);
    QCOMPARE(m_w->getStackedWidget()->currentWidget(), m_w->getFullScreenViewFrame());
    QCOMPARE(m_w->getFullScreenViewFrame()->getPanel(),
             TApp::instance()->getPanelHandle()->getPanel());
    QVERIFY(m_w->getMainToolBar()->isVisible());
    QCOMPARE(int(m_w->getViewLayout()), layout);
    QTest::keySequence(m_w.get(), QKeySequence("F"));
    QVERIFY(!m_w->isInFullScreen());
    QCOMPARE(m_w->getStackedWidget()->currentWidget(), frame);
    QCOMPARE(m_w->getMainToolBar()->isVisible(), layout != MainWindow::TimelineLayout);
    QCOMPARE(bool(m_w->windowState() & Qt::WindowMaximized), maximized);
    QVERIFY(!(m_w->windowState() & Qt::WindowFullScreen));
  }

  // What each state enables and disables. A row names the state, the action and whether it is
  // enabled there.
  void enabling_data() {
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("enabled");
    struct Row {
      const char *state, *text;
      bool enabled;
    };
    const Row rows[] = {
        {"document", "&Save", true},
        {"document", "&Full Screen", true},
        {"document", "&Add Panel", true},
        {"document", "&Quicktime Animatic...", true},
        {"document", "Set Captions &Style...", true},
        {"document", "Reverse Animation", true},
        {"document", "Reset Rotation", false}, // the tool's to say
        {"document", "&Undo", false},          // nothing to undo yet
        {"document", "&Redo", false},
        {"document", "Dissolve", false}, // no timeline frame shown
        {"document", "Add Track", false},
        {"document with an edit", "&Undo", true},
        {"document with an edit", "&Redo", false},
        {"full screen", "&New...", false},
        {"full screen", "&Load...", false},
        {"full screen", "&Columns", false},
        {"full screen", "&Timeline Preview", false},
        {"full screen", "Print...", false},
        {"full screen", "&Save", true},
        {"full screen", "&Full Screen", true},
        {"full screen", "Clear Sketch", true},
        {"full screen", "Reverse Animation", true},
        {"after full screen", "&New...", true},
        {"after full screen", "&Columns", true},
        {"after full screen", "Reverse Animation", true},
        {"timeline preview", "Dissolve", false}, // the first panel: none before it
        {"timeline preview", "Fade Out (White)", true},
        {"timeline preview, second panel", "Dissolve", true},
        {"timeline preview, past the end", "Fade Out (White)", false},
        {"timeline preview, past the end", "Dissolve", false},
        {"timeline preview", "Add Track", true},
        {"timeline preview", "Remove Track", false}, // no current audio track
        {"timeline preview", "Import Clip...", false},
        {"timeline sketch", "Wipe Left", false},
        {"timeline sketch", "Fade In (Black)", true},
        {"timeline sketch, second panel", "Wipe Left", true},
        {"timeline sketch", "Add Track", true},
        {"timeline then rows", "Dissolve", false},
        {"timeline then rows", "Add Track", false},
        {"timeline without document", "Dissolve", false},
        {"timeline without document", "Add Track", false},
        {"camera tool", "Reverse Animation", true},
        {"camera tool", "Reset Rotation", true},
        {"camera tool", "Reset &Animation", true},
        {"edit tool", "Reset &Animation", true},
        {"zoom tool", "Reverse Animation", false},
        {"zoom tool", "Reset Rotation", false},
    };
    for (const Row &r : rows)
      QTest::newRow(qPrintable(QString("%1: %2").arg(r.state, r.text)))
          << r.state << r.text << r.enabled;
  }
  void enabling() {
    QFETCH(QString, state);
    QFETCH(QString, text);
    QFETCH(bool, enabled);
    QVERIFY(shown());
    if (state != "timeline without document") openDocument();
    if (state == "document with an edit") m_w->getUndoStack()->push(new PushNothing());
    if (state == "full screen" || state == "after full screen") {
      action("Edit (D)")->trigger();
      action("Pencil (P)")->trigger();
      m_w->onShowFullScreen();
    }
    if (state == "after full screen") {
      m_w->onShowFullScreen();
      QVERIFY(m_w->getRecentFilesMenu()->isEnabled());
      QVERIFY(m_w->getExportMenu()->isEnabled());
    }
    if (state == "full screen") {
      QVERIFY(!m_w->getRecentFilesMenu()->isEnabled());
      QVERIFY(!m_w->getExportMenu()->isEnabled());
    }
    if (state.startsWith("timeline")) m_w->setTimelineLayout();
    if (state.startsWith("timeline sketch")) m_w->setTimelineDrawLayout();
    // The transitions go to the panel under the timeline's frame: the first, the second (from
    // frame 24) or none past the end (72).
    if (state.endsWith("second panel")) TApp::instance()->getTimeLine()->setCurrentFrame(30, true);
    if (state.endsWith("past the end")) TApp::instance()->getTimeLine()->setCurrentFrame(80, true);
    if (state == "timeline then rows") m_w->setHorizontalLayout();
    if (state == "camera tool") action("Camera (C)")->trigger();
    if (state == "edit tool") action("Edit (D)")->trigger();
    if (state == "zoom tool") {
      action("Camera (C)")->trigger();
      action("Zoom (Z)")->trigger();
    }
    QAction *a = action(text.toLatin1().constData());
    QVERIFY(a);
    QCOMPARE(a->isEnabled(), enabled);
  }

  // Cut follows the selection: not while the camera (object 0 when the panel has one) is among
  // the selected objects; an emptied selection leaves it as it was, and so does a selection of
  // what another window shows (a sheet page's first thumbnail, which the sheet's Cut refuses).
  void cutFollowsObjectSelection() {
    openDocument();
    Larkmere::Panel *panel = TApp::instance()->getPanelHandle()->getPanel();
    Sketch *sketch = panel->getSketch();
    // An arrow behind the camera: the selection holds objects, not indices.
    if (sketch->getVectorObjectCount() < 2) sketch->addArrow(QPointF(5, 5), QPointF(30, 20));
    VectorObjectSelection selection;
    selection.makeCurrent();
    QAction *cut = action("&Cut");
    selection.selectObject(1, sketch, true);
    QVERIFY(cut->isEnabled());
    selection.selectObject(0, sketch, true);
    QVERIFY(!cut->isEnabled());
    selection.selectObject(0, sketch, false);
    QVERIFY(cut->isEnabled());
    selection.selectObject(0, sketch, true);
    selection.selectNone(true);
    QVERIFY(!cut->isEnabled());
    // A panel of an older document has no camera: its object 0 is an arrow, which is cut.
    sketch->setCamera(nullptr);
    sketch->addArrow(QPointF(10, 10), QPointF(60, 40));
    selection.selectObject(0, sketch, true);
    QVERIFY(cut->isEnabled());

    Larkmere::Scene *scene = panel->getScene();
    auto *page = new XSheetPage(scene);
    scene->addXSheetPage(page);
    page->generateThumbnails();
    QVERIFY(page->getVectorObjectCount() > 0);
    selection.selectNone(false);
    selection.selectObject(0, page->getSketch(), true);
    QVERIFY(selection.isCutRefused());
    QVERIFY(cut->isEnabled());
    TApp::instance()->getSelectionHandle()->forgetSelection(&selection);
  }

  // The caption context menu: a text caption opens the caption menu, the sketch note the
  // sketch-note menu; a panel that has its note cannot add another.
  void captionContextMenu() {
    QVERIFY(!m_w->getCaptionContextMenu());
    openDocument();
    m_w->setContextCaptionIndex(0);
    QCOMPARE(m_w->getCaptionContextMenu(), m_w->getCaptionMenu());
    QVERIFY(action("Add &Sketch Note")->isEnabled());
    m_w->setContextCaptionIndex(3);
    QCOMPARE(m_w->getCaptionContextMenu(), m_w->getSketchNoteMenu());
    Larkmere::Panel *panel = TApp::instance()->getPanelHandle()->getPanel();
    panel->setSketchNote(new Sketch(panel));
    m_w->getCaptionContextMenu();
    QVERIFY(!action("Add &Sketch Note")->isEnabled());
  }

  // Tool keys switch tools, check their buttons and bind the tool's first two properties to the
  // option slots.
  void toolKeys_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("bindName");
    QTest::addColumn<QString>("actionText");
    QTest::newRow("P") << "P"
                       << "Pencil"
                       << "Pencil (P)";
    QTest::newRow("B") << "B"
                       << "PaintBrush"
                       << "Paintbrush (B)";
    QTest::newRow("A") << "A"
                       << "AirBrush"
                       << "Airbrush (A)";
    QTest::newRow("E") << "E"
                       << "Eraser"
                       << "Eraser (E)";
    QTest::newRow("K") << "K"
                       << "Pick"
                       << "Picker (K)";
    QTest::newRow("W") << "W"
                       << "Arrow"
                       << "Arrow (W)";
    QTest::newRow("C") << "C"
                       << "Camera"
                       << "Camera (C)";
    QTest::newRow("T") << "T"
                       << "Text"
                       << "Type (T)";
    QTest::newRow("H") << "H"
                       << "Pan"
                       << "Hand (H)";
    QTest::newRow("R") << "R"
                       << "Rotate"
                       << "Rotate (R)";
    QTest::newRow("Z") << "Z"
                       << "Zoom"
                       << "Zoom (Z)";
    QTest::newRow("D") << "D"
                       << "Edit"
                       << "Edit (D)";
    QTest::newRow("S") << "S"
                       << "Selection"
                       << "Selection (S)";
  }
  void toolKeys() {
    QFETCH(QString, key);
    QFETCH(QString, bindName);
    QFETCH(QString, actionText);
    QVERIFY(shown());
    // Start from a tool of another kind, so that every key switches.
    action(key == "H" ? "Zoom (Z)" : "Hand (H)")->trigger();
    QTest::keySequence(m_w.get(), QKeySequence(key));
    TTool *tool = TApp::instance()->getToolHandle()->getTool();
    QCOMPARE(tool, TApp::instance()->getToolHandle()->getTool(bindName));
    int checked = 0;
    for (QAction *a : m_w->getAction("Pencil (P)")->actionGroup()->actions())
      checked += a->isChecked() ? 1 : 0;
    QCOMPARE(checked, 1);
    QVERIFY(action(actionText.toLatin1().constData())->isChecked());
    TPropertyGroup *group = tool->getProperties(0);
    QCOMPARE(m_w->getToolOptions()->getProp1(), group ? group->getProperty(0) : nullptr);
    QCOMPARE(m_w->getToolOptions()->getProp2(), group ? group->getProperty(1) : nullptr);
    if (tool->getToolType() == TTool::RasterType) QCOMPARE(m_w->getLastDrawingTool(), tool);
  }

  // A tool switched from elsewhere (a temporary tool key, the exposure-sheet window) checks its
  // button too.
  void switchFromTheHandle() {
    TApp::instance()->getToolHandle()->setTool(QString("Zoom"));
    QVERIFY(action("Zoom (Z)")->isChecked());
    QVERIFY(!action("Pencil (P)")->isChecked());
  }

  // A window built while the pencil is already current (a window before it chose it) still
  // knows it as the last painting tool and binds its options.
  void pencilAlreadyCurrent() {
    m_w.reset();
    ToolHandle *tools = TApp::instance()->getToolHandle();
    tools->setTool(QString("Pencil"));
    m_w = std::make_unique<MainWindow>();
    TTool *pencil = tools->getTool(QString("Pencil"));
    QCOMPARE(tools->getTool(), pencil);
    QCOMPARE(m_w->getLastDrawingTool(), pencil);
    QCOMPARE(m_w->getToolOptions()->getProp1(), pencil->getProperties(0)->getProperty(0));
  }

  // A colour swatch, or its key, brings back the last painting tool: pencil, paintbrush or
  // airbrush, not the eraser; and sets the colour only with a document.
  void colorBringsBackPaintingTool_data() {
    QTest::addColumn<QString>("painting");
    QTest::addColumn<QString>("current");
    QTest::addColumn<bool>("document");
    QTest::addColumn<QString>("expected");
    QTest::newRow("paintbrush, zoom") << "Paintbrush (B)"
                                      << "Zoom (Z)" << true << "PaintBrush";
    QTest::newRow("airbrush, camera") << "Airbrush (A)"
                                      << "Camera (C)" << true << "AirBrush";
    QTest::newRow("eraser, hand") << "Eraser (E)"
                                  << "Hand (H)" << true << "Pan";
    QTest::newRow("pencil, edit, no document") << "Pencil (P)"
                                               << "Edit (D)" << false << "Pencil";
  }
  void colorBringsBackPaintingTool() {
    QFETCH(QString, painting);
    QFETCH(QString, current);
    QFETCH(bool, document);
    QFETCH(QString, expected);
    QVERIFY(shown());
    if (document) openDocument();
    action(painting.toLatin1().constData())->trigger();
    action(current.toLatin1().constData())->trigger();
    const QColor before = TApp::instance()->getCurrentColor();
    QTest::keySequence(m_w.get(), QKeySequence("Ctrl+3"));
    QCOMPARE(m_w->getColorChooser()->getSelectedIndex(), 2);
    QCOMPARE(TApp::instance()->getToolHandle()->getTool(),
             TApp::instance()->getToolHandle()->getTool(expected));
    QCOMPARE(TApp::instance()->getCurrentColor(),
             document ? m_w->getColorChooser()->getColor(2) : before);
  }

  // Tool presets apply to a painting tool only.
  void toolPresets() {
    QVERIFY(shown());
    PresetChooser *presets = m_w->getPresetChooser();
    action("Paintbrush (B)")->trigger();
    QTest::keySequence(m_w.get(), QKeySequence("Ctrl+7"));
    QCOMPARE(presets->getSelectedPreset("PaintBrushTool"), 2);
    action("Zoom (Z)")->trigger();
    QTest::keySequence(m_w.get(), QKeySequence("Ctrl+8"));
    QCOMPARE(presets->getSelectedPreset("PaintBrushTool"), 2);
    QCOMPARE(currentToolName(), QString("ZoomTool"));
  }

  // Hidden symbols come back when a tool that works on them is chosen. While they are hidden
  // such a tool shows the forbidden cursor, and any other tool takes it away.
  void hiddenSymbols() {
    QVERIFY(shown());
    openDocument();
    QAction *hide = action("Hide Overlaying Symbols");
    hide->trigger();
    QVERIFY(m_w->isVectorObjectHidden());
    QCOMPARE(hide->text(), QString("Show Overlaying Symbols"));
    QVERIFY(TApp::instance()->getHideVectorObjects());
    QVERIFY(m_w->getFullScreenViewFrame()->isVectorObjectHidden());
    QVERIFY(!QApplication::overrideCursor());
    action("Arrow (W)")->trigger();
    QVERIFY(!m_w->isVectorObjectHidden());
    QCOMPARE(hide->text(), QString("Hide Overlaying Symbols"));
    QVERIFY(!QApplication::overrideCursor());

    hide->trigger();
    QVERIFY(QApplication::overrideCursor());
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::ForbiddenCursor);
    action("Pencil (P)")->trigger();
    QVERIFY(!QApplication::overrideCursor());
    hide->trigger();
    QVERIFY(!QApplication::overrideCursor());
  }

  // The stored preference hides the symbols in a new window.
  void hiddenSymbolsFromPreferences() {
    m_w.reset();
    TApp::instance()->setHideVectorObjects(true);
    m_w = std::make_unique<MainWindow>();
    QVERIFY(m_w->isVectorObjectHidden());
    QCOMPARE(action("Hide Overlaying Symbols")->text(), QString("Show Overlaying Symbols"));
    TApp::instance()->setHideVectorObjects(false);
  }

  // The arrow keys step the current panel: left and right, or up and down in the Rows layout;
  // the ends stay where they are.
  void arrowKeys_data() {
    QTest::addColumn<int>("layout");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("expected");
    QTest::newRow("columns forward") << 1 << 0 << int(Qt::Key_Right) << 1;
    QTest::newRow("columns back") << 1 << 2 << int(Qt::Key_Left) << 1;
    QTest::newRow("columns first back") << 1 << 0 << int(Qt::Key_Left) << 0;
    QTest::newRow("columns last forward") << 1 << 2 << int(Qt::Key_Right) << 2;
    QTest::newRow("columns down") << 1 << 0 << int(Qt::Key_Down) << 0;
    QTest::newRow("rows down") << 2 << 0 << int(Qt::Key_Down) << 1;
    QTest::newRow("rows up") << 2 << 1 << int(Qt::Key_Up) << 0;
    QTest::newRow("rows right") << 2 << 0 << int(Qt::Key_Right) << 0;
  }
  void arrowKeys() {
    QFETCH(int, layout);
    QFETCH(int, start);
    QFETCH(int, key);
    QFETCH(int, expected);
    openDocument();
    if (layout == 2) m_w->setHorizontalLayout();
    Larkmere::StoryBoard *sb = TApp::instance()->getStoryBoardHandle()->getStoryBoard();
    TApp::instance()->getPanelHandle()->setPanel(sb->getPanel(start));
    QWidget *frame = m_w->getStackedWidget()->currentWidget();
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(frame, &e);
    QCOMPARE(TApp::instance()->getPanelHandle()->getPanel(), sb->getPanel(expected));
    QVERIFY(!e.isAccepted()); // travels on to the window
  }

  // The page-layout and exposure-sheet windows make their own undo stack current while they
  // are open, and the main window's again when they close.
  void secondaryWindowsSwapTheUndoStack() {
    openDocument();
    action("Page &Layout")->trigger();
    QVERIFY(TApp::instance()->undoStack() != m_w->getUndoStack());
    m_w->getPrintPreview()->close();
    QCOMPARE(TApp::instance()->undoStack(), m_w->getUndoStack());
    action("Paintbrush (B)")->trigger();
    action("&Exposure Sheet Editor")->trigger();
    QVERIFY(TApp::instance()->undoStack() != m_w->getUndoStack());
    QVERIFY(m_w->getXSheetWindow()->isVisible());
    // The exposure sheet's tools leave the main window's buttons alone...
    TApp::instance()->getToolHandle()->setTool(QString("Pan"));
    QVERIFY(action("Paintbrush (B)")->isChecked());
    m_w->getXSheetWindow()->close();
    QCOMPARE(TApp::instance()->undoStack(), m_w->getUndoStack());
    // ...and the main window gets its tool back, which it follows again.
    QCOMPARE(currentToolName(), QString("PaintBrushTool"));
    QVERIFY(action("Paintbrush (B)")->isChecked());
    TApp::instance()->getToolHandle()->setTool(QString("Zoom"));
    QVERIFY(action("Zoom (Z)")->isChecked());
  }

  // Whatever the order in which the user opens, activates and closes the main window, the
  // exposure sheet and the page layout, the stack an edit goes on is that of the window worked
  // in, and the tool and colour are those of the last such window with tools; each window's
  // buttons show its own tool. The main window paints with the paintbrush in red, the sheet
  // has the hand and its third colour. Each step lists the window worked in and the window
  // whose tools are current after it.
  void editingFollowsTheWindowWorkedIn_data() {
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("after");
    QTest::newRow("sheet, layout, sheet closed") << "+S +L -S"
                                                 << "SS LS LM";
    QTest::newRow("sheet, layout, layout closed") << "+S +L -L"
                                                  << "SS LS SS";
    QTest::newRow("layout, sheet, layout closed") << "+L +S -L"
                                                  << "LM SS SS";
    QTest::newRow("layout, sheet, sheet closed") << "+L +S -S"
                                                 << "LM SS LM";
    QTest::newRow("back and forth") << "+S M S +L M -L S -S"
                                    << "SS MM SS LS MM MM SS MM";
    QTest::newRow("layout worked in between") << "+L M L +S L -S -L"
                                              << "LM MM LM SS LS LM MM";
    QTest::newRow("asked for again while open") << "+S +L M +S +L"
                                                << "SS LS MM SS LS";
  }
  void editingFollowsTheWindowWorkedIn() {
    QFETCH(QString, steps);
    QFETCH(QString, after);
    QVERIFY(shown());
    openDocument();
    // A layer to paint on above the panel's background.
    Sketch *sketch = TApp::instance()->getPanelHandle()->getPanel()->getSketch();
    auto *layer = new Layer(false);
    sketch->addLayer(layer);
    sketch->setCurrentLayerIndex(1);
    m_w->setOneViewLayout();
    fixture::chooseMainTools(m_w.get());
    userStep("+S");
    fixture::chooseSheetTools(m_w.get());
    userStep("-S");
    userStep("M");
    if (QTest::currentTestFailed()) return;
    const auto state = [this] { return fixture::editingState(m_w.get()); };
    const auto expected = [](const QString &after) {
      return fixture::expectedEditingState(after[0], after[1]);
    };
    QCOMPARE(state(), expected("MM"));
    const QStringList stepList = steps.split(' '), afterList = after.split(' ');
    for (int i = 0; i < stepList.size(); ++i) {
      userStep(stepList[i]);
      if (QTest::currentTestFailed()) return;
      QCOMPARE(stepList[i] + ": " + state(), stepList[i] + ": " + expected(afterList[i]));
    }

    // The next stroke on the main canvas paints with the main window's tool and colour, as one
    // step on the main window's stack.
    QUndoStack *sheetStack = fixture::undoStackOf(m_w.get(), 'S');
    QUndoStack *layoutStack = fixture::undoStackOf(m_w.get(), 'L');
    const int sheetSteps = sheetStack->count(), layoutSteps = layoutStack->count();
    m_w->getUndoStack()->clear();
    strokeOnTheMainCanvas();
    QCOMPARE(state(), expected("MM"));
    QCOMPARE(m_w->getUndoStack()->count(), 1);
    QCOMPARE(sheetStack->count(), sheetSteps);
    QCOMPARE(layoutStack->count(), layoutSteps);
    QVERIFY(fixture::paintedRed(layer));
  }

  // Closing the main window with the page layout and the exposure sheet open, the sheet holding
  // each tool: the sheet hands the tools back as it goes, and nothing it sets off may reach the
  // half-gone window. Also with the page layout worked in last, the main window closed by the
  // user before it goes.
  void closingWithTheExposureSheetHoldingTheTools_data() {
    QTest::addColumn<QString>("tool");
    QTest::addColumn<bool>("layoutLast");
    for (bool layoutLast : {false, true})
      for (const char *tool : {"Pencil", "PaintBrush", "AirBrush", "Eraser", "Pick", "Arrow",
                               "Camera", "Text", "Pan", "Rotate", "Zoom", "Edit", "Selection"})
        QTest::addRow("%s%s", tool, layoutLast ? ", page layout last" : "")
            << QString(tool) << layoutLast;
  }
  void closingWithTheExposureSheetHoldingTheTools() {
    QFETCH(QString, tool);
    QFETCH(bool, layoutLast);
    openDocument();
    if (!layoutLast) action("Page &Layout")->trigger();
    action("&Exposure Sheet Editor")->trigger();
    QVERIFY(m_w->getXSheetWindow()->isVisible());
    TApp::instance()->getToolHandle()->setTool(tool);
    QVERIFY(TApp::instance()->getToolHandle()->getTool() ==
            TApp::instance()->getToolHandle()->getTool(tool));
    if (layoutLast) {
      action("Page &Layout")->trigger();
      QCOMPARE(TApp::instance()->undoStack(), m_w->getPrintPreview()->getUndoStack());
      QVERIFY(m_w->close());
    }
    m_w.reset();
    QVERIFY(!TApp::instance()->getMainWindow());
    QVERIFY(!TApp::instance()->undoStack());
  }
};

PLOTVANE_TEST_MAIN(TestMainWindowActions)
#include "test_mainwindowactions.moc"
