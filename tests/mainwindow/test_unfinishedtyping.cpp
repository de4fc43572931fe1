#include "testmain.h"

#include "typingfixture.h"

#include "../app/settingsfixture.h"
#include "app/toolhandle.h"
#include "filedialogs.h"
#include "frames/mainview.h"
#include "layout/printpreview.h"
#include "lklineedit.h"
#include "lktabbar.h"
#include "msgbox.h"
#include "mainwindow/captionlist.h"
#include "mainwindow/documentcontroller.h"
#include "mainwindow/fullscreenviewframe.h"
#include "mainwindow/panelbar.h"
#include "mainwindow/panelstripframe.h"
#include "mainwindow/panelview.h"
#include "model/audiotrack.h"
#include "timeline/audiostrip.h"
#include "timeline/timeline.h"
#include "timeline/timelineheader.h"
#include "timeline/timelinesketchviewframe.h"
#include "model/layer.h"
#include "model/sketch.h"
#include "timewidget.h"
#include "tools/sketcharea.h"
#include "xsheet/xsheetwindow.h"

#include <QFile>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QXmlStreamReader>

namespace {
const QString saveQuestion =
    QStringLiteral("You modified the current storyboard.\nDo you want to save changes?");

// What the document on disk stores for the fields of the table, read back with an XML reader:
// per panel its first note, its duration and its first layer's name; the caption column titles;
// the audio track names.
struct Stored {
  QStringList notes, frames, layers, titles, tracks;
};

Stored readStored(const QString &path) {
  Stored s;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return s;
  QXmlStreamReader xml(&file);
  QStringList open;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isEndElement()) open.removeLast();
    if (!xml.isStartElement()) continue;
    const QString name = xml.name().toString(), parent = open.value(open.size() - 1);
    if (name == "Panel") {
      s.notes << QString();
      s.frames << QString();
      s.layers << QString();
    } else if (name == "AudioStrip") {
      s.tracks << xml.attributes().value("name").toString();
    }
    QString *target = nullptr;
    if (parent == "Panel" && name == "Note1") target = &s.notes.last();
    if (parent == "Panel" && name == "Frames") target = &s.frames.last();
    if (parent == "Layer" && name == "name" && open.value(open.size() - 3) == "Panel" &&
        s.layers.last().isEmpty())
      target = &s.layers.last();
    if (name == "CaptionTitle") {
      s.titles << QString();
      target = &s.titles.last();
    }
    if (target) {
      *target = xml.readElementText(); // reads through the end element
      continue;
    }
    open << name;
  }
  if (xml.hasError()) qWarning() << path << xml.errorString();
  return s;
}
} // namespace

// Typing in a field of the main window, then a command that writes, reads or replaces the
// storyboard, sent as keys to the window on a desktop whose window manager gives the focus, at the
// first-run window size: what was typed is written by Save, counts as a change for the save
// question of Quit, Load and a close by the window manager, and goes into the file that answer
// writes. The document on disk is read back with an XML reader.
class TestUnfinishedTyping : public QObject {
  Q_OBJECT
  TemporarySettings m_settings;
  QString m_sheet;
  std::unique_ptr<QTemporaryDir> m_dir;
  std::unique_ptr<MainWindow> m_w;
  QString m_file, m_other;
  QStringList m_questions, m_choosers;

  TApp *app() { return TApp::instance(); }
  Larkmere::StoryBoard *storyBoard() { return app()->getStoryBoardHandle()->getStoryBoard(); }
  PanelView *view(int k) {
    auto *strip = qobject_cast<PanelStripFrame *>(m_w->getStackedWidget()->currentWidget());
    return strip ? strip->getView(k) : nullptr;
  }
  PanelView *secondView() { return view(1); }

  // The keys go to the window the window manager gave the focus to, as a user's do.
  QWindow *focusWindow() {
    QWindow *w = QGuiApplication::focusWindow();
    return w ? w : m_w->windowHandle();
  }
  void type(const QString &text) { fixture::typeKeys(focusWindow(), text); }
  void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QTest::keyClick(focusWindow(), key, modifiers);
  }
  QPoint inWindow(QWidget *widget, const QPoint &pos) { return widget->mapTo(m_w.get(), pos); }
  void click(QWidget *widget, const QPoint &pos) {
    QTest::mouseClick(m_w->windowHandle(), Qt::LeftButton, {}, inWindow(widget, pos));
  }
  // Once the widget is laid out inside the window.
  void doubleClick(QWidget *widget, const QPoint &pos) {
    QTRY_VERIFY(m_w->rect().contains(inWindow(widget, pos)));
    QVERIFY(fixture::desktopDoubleClick(widget, pos));
  }

  // The user clicks in the field, selects its text and types the new one, and the field takes
  // the keys. A name is edited after a double click, in an editor of its own.
  void typeInto(const QString &field, const QString &text) {
    QWidget *edit = nullptr;
    if (field.startsWith("Note 1")) {
      edit = secondView()->getBar()->note1Field();
      click(edit, edit->rect().center());
    } else if (field == "duration") {
      edit = secondView()->getBar()->timeField();
      click(edit, edit->rect().center());
    } else if (field == "layer name") {
      LkTabBar *tabs = secondView()->getLayerTabBar();
      const QRect r = tabs->tabRect(0);
      doubleClick(tabs, QPoint(r.right() - 6, r.center().y()));
    } else if (field == "caption title") {
      QWidget *tab = secondView()->getCaptionList()->getTab(0);
      doubleClick(tab, QPoint(40, tab->height() / 2));
    } else if (field == "track name") {
      m_w->setTimelineLayout();
      auto *header = static_cast<AudioHeader *>(app()->getTimeLineHeader()->getAudioHeaders()[0]);
      QWidget *name = header->getNamePart();
      QTRY_VERIFY(name->isVisible());
      doubleClick(name, name->rect().center());
    }
    PLOTVANE_BACKGROUND_VERIFY(qobject_cast<QLineEdit *>(QApplication::focusWidget()));
    if (edit) QCOMPARE(QApplication::focusWidget(), edit);
    key(Qt::Key_A, Qt::ControlModifier); // selects the field's text
    type(text);
    if (field.endsWith(", Tab")) key(Qt::Key_Tab);
  }

  // The tab bar of the layout, showing the first panel's layers.
  LkTabBar *showLayerTabs(const QString &layout) {
    if (layout == "Timeline Sketch") {
      m_w->setTimelineDrawLayout();
      return static_cast<TimeLineSketchViewFrame *>(m_w->getStackedWidget()->currentWidget())
          ->getTabBar();
    }
    if (layout == "Full Screen") {
      m_w->onShowFullScreen();
      return m_w->getFullScreenViewFrame()->getTabBar();
    }
    if (layout == "Rows") m_w->setHorizontalLayout();
    if (layout == "Single Panel") m_w->setOneViewLayout();
    auto *frame = qobject_cast<MainView *>(m_w->getStackedWidget()->currentWidget());
    PanelView *shown = frame ? frame->getCurrentPanelView() : nullptr;
    return shown ? shown->getLayerTabBar() : nullptr;
  }

  QString storedValue(const QString &field, const QString &path) {
    const Stored s = readStored(path);
    if (field.startsWith("Note 1")) return s.notes.value(1);
    if (field == "duration") return s.frames.value(1);
    if (field == "layer name") return s.layers.value(1);
    if (field == "caption title") return s.titles.value(0);
    if (field == "track name") return s.tracks.value(0);
    return QString();
  }

  // The tab picked is the current layer, and a pencil stroke across the canvas paints on it alone.
  void strokeGoesTo(Sketch *sketch, int picked) {
    QCOMPARE(sketch->getCurrentLayerIndex(), picked);
    app()->getToolHandle()->setTool(QString("Pencil"));
    QList<QImage> before;
    for (int i = 0; i < sketch->getLayerCount(); ++i)
      before << sketch->getLayer(i)->getImageCopy();
    auto *frame = qobject_cast<MainView *>(m_w->getStackedWidget()->currentWidget());
    SketchArea *area = frame->getCurrentPanelView()->getSketchArea();
    const QPoint c = area->rect().center();
    QVERIFY(fixture::desktopDrag(area, c - QPoint(40, 0), c + QPoint(40, 0)));
    PLOTVANE_BACKGROUND_VERIFY(sketch->getLayer(picked)->getImage() != before[picked]);
    for (int i = 0; i < sketch->getLayerCount(); ++i)
      if (i != picked) QCOMPARE(sketch->getLayer(i)->getImage(), before[i]);
  }

private Q_SLOTS:
  void initTestCase() {
    m_sheet = fixture::programStyleSheet();
    QVERIFY(!m_sheet.isEmpty());
  }
  void init() {
    m_settings.clear();
    m_questions.clear();
    m_choosers.clear();
    m_dir = std::make_unique<QTemporaryDir>();
    m_file = m_dir->filePath("Animatic.plv");
    m_other = fixture::copyDocument(QStringLiteral(PLOTVANE_TEST_DATA "/documents/Other.plv"),
                                    m_dir->path());
    QVERIFY(!m_other.isEmpty());
    // The save question is answered "Yes" (save) and Load's file chooser with the other document.
    setMsgBoxHandler([this](LkMsgType, const QString &text, const std::vector<QString> &, int) {
      m_questions << text;
      return 1;
    });
    FileDialogs::setHandler(
        [this](FileDialogs::Kind, const QString &caption, const QString &, const QString &) {
          m_choosers << caption;
          return m_other;
        });
    fixture::openAnimaticWindow(m_w, m_sheet, m_dir->path());
    if (QTest::currentTestFailed()) return;
    QVERIFY(!app()->getStoryBoardHandle()->isModified());
    // The sketches read in the background are shown: no view is filled again under the user.
    auto *strip = qobject_cast<PanelStripFrame *>(m_w->getStackedWidget()->currentWidget());
    QVERIFY(strip);
    for (int k = 0; k < 3; ++k)
      PLOTVANE_BACKGROUND_VERIFY(strip->getView(k)->getSketchArea()->getSketch());
  }
  void cleanup() {
    fixture::closeWindow(m_w);
    qApp->setStyleSheet(QString());
    setMsgBoxHandler({});
    FileDialogs::setHandler({});
    app()->getStoryBoardHandle()->setModified(false);
    m_dir.reset();
  }

  void commandTakesWhatIsTyped_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    // The value the document stores for the text typed.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("command");
    const struct {
      const char *field, *text, *stored;
    } fields[] = {{"Note 1", "TYPED NOTE", "TYPED NOTE"},
                  {"duration", "03:00", "72"},
                  {"layer name", "Sky", "Sky"}};
    for (const auto &f : fields)
      for (const char *command : {"Save", "Quit", "Load", "close"})
        QTest::addRow("%s, %s", f.field, command)
            << f.field << f.text << f.stored << QString(command);
    // Names edited in an editor that is a window of its own: the main window's keys do not reach
    // it, but the window manager may close the main window meanwhile.
    QTest::newRow("caption title, close") << "caption title"
                                          << "Voice"
                                          << "Voice"
                                          << "close";
    QTest::newRow("track name, close") << "track name"
                                       << "Voices"
                                       << "Voices"
                                       << "close";
    // Editing finished before the command, as it always worked.
    QTest::newRow("Note 1, Tab, Quit") << "Note 1, Tab"
                                       << "TYPED NOTE"
                                       << "TYPED NOTE"
                                       << "Quit";
  }
  void commandTakesWhatIsTyped() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, stored);
    QFETCH(QString, command);
    QVERIFY(storedValue(field, m_file) != stored);
    typeInto(field, text);
    if (QTest::currentTestFailed()) return;

    if (command == "Save")
      key(Qt::Key_S, Qt::ControlModifier);
    else if (command == "Quit")
      key(Qt::Key_Q, Qt::ControlModifier);
    else if (command == "Load")
      key(Qt::Key_L, Qt::ControlModifier);
    else
      m_w->windowHandle()->close(); // as the window manager closes it

    QCOMPARE(storedValue(field, m_file), stored);
    if (command == "Save") {
      // Written without a question; the next Quit has nothing left to ask about.
      QVERIFY(m_questions.isEmpty());
      QVERIFY(!app()->getStoryBoardHandle()->isModified());
      return;
    }
    QCOMPARE(m_questions, QStringList(saveQuestion));
    if (command == "Load") {
      QCOMPARE(m_choosers.size(), 1);
      QCOMPARE(m_w->getDocumentController()->currentFile(), m_other);
    } else {
      // The answer saved, so the window goes.
      QTRY_VERIFY(!m_w->isVisible());
    }
  }

  // The views are filled again while the user types in a field of panel 2: the Columns frame
  // steps on by its scroll bar (which takes no focus), so that another panel shows in the view;
  // the panel's picture, read in the background, shows in the same view. What was typed goes to
  // panel 2, and Save writes it.
  void refillKeepsWhatIsTyped_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("refill");
    QTest::newRow("Note 1, scroll bar") << "Note 1"
                                        << "TYPED NOTE"
                                        << "TYPED NOTE"
                                        << "scroll bar";
    QTest::newRow("duration, scroll bar") << "duration"
                                          << "03:00"
                                          << "72"
                                          << "scroll bar";
    QTest::newRow("layer name, scroll bar") << "layer name"
                                            << "Sky"
                                            << "Sky"
                                            << "scroll bar";
    QTest::newRow("layer name, picture read") << "layer name"
                                              << "Sky"
                                              << "Sky"
                                              << "picture read";
  }
  void refillKeepsWhatIsTyped() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, stored);
    QFETCH(QString, refill);
    Larkmere::Panel *panel = storyBoard()->getPanel(1);
    typeInto(field, text);
    if (QTest::currentTestFailed()) return;

    auto *strip = static_cast<PanelStripFrame *>(m_w->getStackedWidget()->currentWidget());
    if (refill == "scroll bar") {
      QScrollBar *bar = strip->getScrollBar();
      click(bar, fixture::addPageArea(bar).center());
      QTRY_VERIFY(strip->getView(1)->getPanel() != panel);
    } else {
      // What the frame does with a picture read in the background.
      strip->getView(1)->setPanel(panel, false);
      type("s"); // the user types on
      stored += "s";
    }
    key(Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(storedValue(field, m_file), stored);
  }

  // A layer is being renamed, and before Return the user presses elsewhere on the tab bar: the
  // "+" after the tabs, the third tab dragged onto the second, another tab's eye, lock or name.
  // The press is aimed at the tabs as they stand while the name is typed, though the name typed
  // is longer or shorter than the one drawn. The name goes to its layer with its own step, before
  // what the press does, in every layout with layer tabs; a stroke then paints on the layer picked.
  void pressOnTheTabsKeepsTheName_data() {
    QTest::addColumn<QString>("layout");
    QTest::addColumn<int>("renamed");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("press");
    QTest::addColumn<int>("pressed");  // the tab pressed, or dragged onto the second
    QTest::addColumn<QString>("step"); // what the press records; empty for nothing
    for (const char *layout : {"Timeline Sketch", "Full Screen"}) {
      QTest::addRow("%s, +", layout) << layout << 0 << "GONE"
                                     << "+" << -1 << "Add Layer";
      QTest::addRow("%s, drag", layout) << layout << 0 << "GONE"
                                        << "drag" << 2 << "Move Layer";
      QTest::addRow("%s, eye", layout) << layout << 0 << "GONE"
                                       << "eye" << 1 << "";
    }
    QTest::newRow("Columns, drag") << "Columns" << 0 << "GONE"
                                   << "drag" << 2 << "Move Layer";
    // The first tab ("BG") renamed longer, the second ("Hero") shorter; the third is pressed.
    const struct {
      const char *what;
      int renamed;
      const char *name;
    } names[] = {{"longer", 0, "Background of the harbour"}, {"shorter", 1, "H"}};
    for (const char *layout : {"Columns", "Rows", "Single Panel"})
      for (const auto &n : names)
        for (const char *press : {"name", "eye", "lock"})
          QTest::addRow("%s, %s, %s", layout, n.what, press)
              << layout << n.renamed << n.name << press << 2 << "";
  }
  void pressOnTheTabsKeepsTheName() {
    QFETCH(QString, layout);
    QFETCH(int, renamed);
    QFETCH(QString, name);
    QFETCH(QString, press);
    QFETCH(int, pressed);
    QFETCH(QString, step);
    Sketch *sketch = storyBoard()->getPanel(0)->getSketch();
    QCOMPARE(sketch->getLayerCount(), 3);
    const QList<Layer *> layers = {sketch->getLayer(0), sketch->getLayer(1), sketch->getLayer(2)};
    LkTabBar *tabs = showLayerTabs(layout);
    QVERIFY(tabs);
    // Full screen once the window manager has given the window the whole screen.
    if (layout == "Full Screen")
      PLOTVANE_BACKGROUND_COMPARE(m_w->frameGeometry(), m_w->screen()->geometry());
    QTRY_VERIFY(tabs->isVisible() && tabs->count() == 3);
    QTRY_VERIFY(m_w->rect().contains(inWindow(tabs, tabs->tabRect(2).bottomRight())));
    QTRY_VERIFY(tabs->visibleRegion().contains(tabs->tabRect(2).bottomRight()));
    QUndoStack *stack = m_w->getUndoStack();
    const int steps = stack->count();
    const QRect edited = tabs->tabRect(renamed);
    doubleClick(tabs, QPoint(edited.right() - 6, edited.center().y()));
    PLOTVANE_BACKGROUND_VERIFY(tabs->isRenaming());
    PLOTVANE_BACKGROUND_VERIFY(qobject_cast<QLineEdit *>(QApplication::focusWidget()));
    key(Qt::Key_A, Qt::ControlModifier);
    type(name);

    // Where the user sees it while the name is typed.
    const QRect target = tabs->tabRect(pressed);
    if (press == "+") {
      click(tabs, tabs->addButtonRect().center());
    } else if (press == "eye") {
      click(tabs, tabs->hideRect(pressed).center());
    } else if (press == "lock") {
      QVERIFY(fixture::desktopClick(tabs, tabs->lockRect(pressed).center()));
    } else if (press == "name") {
      QVERIFY(fixture::desktopClick(tabs, QPoint(target.right() - 6, target.center().y())));
    } else {
      const QRect to = tabs->tabRect(1);
      QVERIFY(
          fixture::desktopDrag(tabs, QPoint(target.right() - 8, target.center().y()), to.center()));
    }

    PLOTVANE_BACKGROUND_COMPARE(stack->count(), steps + (step.isEmpty() ? 1 : 2));
    QCOMPARE(layers[renamed]->getName(), name);
    QCOMPARE(stack->text(steps), QStringLiteral("Rename Layer"));
    if (!step.isEmpty()) QCOMPARE(stack->text(steps + 1), step);
    if (press == "+") QCOMPARE(sketch->getLayerCount(), 4);
    if (press == "drag") QCOMPARE(sketch->getLayer(1), layers[2]);
    for (int i = 0; i < 3; ++i) {
      QCOMPARE(layers[i]->isHidden(), press == "eye" && i == pressed);
      QCOMPARE(layers[i]->isLocked(), press == "lock" && i == pressed);
    }
    QVERIFY(!tabs->isRenaming());
    QTRY_COMPARE(tabs->tabText(renamed), name);
    if (press == "name") strokeGoesTo(sketch, pressed);
  }

  // A name being typed in place, then Escape: the editor closes and the old name stays, with no
  // step; the next press acts on what it is aimed at and gives no name either. For a layer tab
  // in every layout with layer tabs (the press on the third tab's name), a caption column's title
  // and an audio track's name (the press on the first panel's third layer tab).
  void escapeKeepsTheName_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("layout");
    for (const char *layout : {"Columns", "Rows", "Single Panel", "Timeline Sketch", "Full Screen"})
      QTest::addRow("layer name, %s", layout) << "layer name" << layout;
    QTest::newRow("caption title") << "caption title"
                                   << "Columns";
    QTest::newRow("track name") << "track name"
                                << "Timeline Preview";
  }
  void escapeKeepsTheName() {
    QFETCH(QString, field);
    QFETCH(QString, layout);
    QUndoStack *stack = m_w->getUndoStack();
    const int steps = stack->count();
    const Stored before = readStored(m_file);
    if (field == "layer name") {
      escapeLayerRename(layout);
    } else {
      typeInto(field, "GONE");
      if (QTest::currentTestFailed()) return;
      auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
      QVERIFY(editor && editor->text() == "GONE");
      key(Qt::Key_Escape);
      QTRY_VERIFY(!editor->isVisible());
      if (layout != "Columns") m_w->setVerticalLayout();
      Sketch *sketch = storyBoard()->getPanel(0)->getSketch();
      app()->getPanelHandle()->setPanel(storyBoard()->getPanel(0));
      LkTabBar *tabs = view(0)->getLayerTabBar();
      QTRY_VERIFY(tabs->visibleRegion().contains(tabs->tabRect(2).bottomRight()));
      const QRect target = tabs->tabRect(2);
      QVERIFY(fixture::desktopClick(tabs, QPoint(target.right() - 6, target.center().y())));
      PLOTVANE_BACKGROUND_COMPARE(sketch->getCurrentLayerIndex(), 2);
    }
    if (QTest::currentTestFailed()) return;
    QCOMPARE(stack->count(), steps);
    QCOMPARE(storyBoard()->getCaptionTitle(0), before.titles.value(0));
    QCOMPARE(app()->getTimeLine()->getAudioStrip(0)->getTrack()->getName(), before.tracks.value(0));
    key(Qt::Key_S, Qt::ControlModifier);
    const Stored after = readStored(m_file);
    QCOMPARE(after.layers, before.layers);
    QCOMPARE(after.titles, before.titles);
    QCOMPARE(after.tracks, before.tracks);
  }

  // The exposure sheet or the page layout open behind the main window; the user types in a field
  // of the main window and, without Tab or Return, brings the other window to the front through
  // the window manager. What was typed is shown and is one step of the main window: the other
  // window's Undo leaves it alone, Save writes it, and the main window's Undo takes it back.
  void turningAwayKeepsTheTyping_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("other");
    const struct {
      const char *field, *text, *stored;
    } fields[] = {{"duration", "00:05", "5"},
                  {"layer name", "Sky", "Sky"},
                  {"caption title", "Voice", "Voice"}};
    for (const auto &f : fields)
      for (const char *other : {"Exposure Sheet Editor", "Page Layout"})
        QTest::addRow("%s, %s", f.field, other) << f.field << f.text << f.stored << QString(other);
  }
  void turningAwayKeepsTheTyping() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, stored);
    QFETCH(QString, other);
    const QString before = storedValue(field, m_file);
    QVERIFY(before != stored);
    m_w->getAction(other == "Page Layout" ? "Page &Layout" : "&Exposure Sheet Editor")->trigger();
    QWidget *window = other == "Page Layout" ? static_cast<QWidget *>(m_w->getPrintPreview())
                                             : m_w->getXSheetWindow();
    QVERIFY(plotvane_test::waitForWindowExposed(window));
    QUndoStack *otherSteps = other == "Page Layout" ? m_w->getPrintPreview()->getUndoStack()
                                                    : m_w->getXSheetWindow()->getUndoStack();
    QVERIFY(fixture::desktopActivate(m_w.get()));
    PLOTVANE_BACKGROUND_COMPARE(QApplication::activeWindow(), m_w.get());
    QUndoStack *steps = m_w->getUndoStack();
    const int count = steps->count(), otherCount = otherSteps->count();
    typeInto(field, text);
    if (QTest::currentTestFailed()) return;

    QVERIFY(fixture::desktopActivate(window));
    PLOTVANE_BACKGROUND_COMPARE(QApplication::activeWindow(), window);
    PLOTVANE_BACKGROUND_COMPARE(TApp::instance()->undoStack(), otherSteps);
    QCOMPARE(steps->count(), count + 1);
    QCOMPARE(otherSteps->count(), otherCount);
    key(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(otherSteps->count(), otherCount);

    QVERIFY(fixture::desktopActivate(m_w.get()));
    PLOTVANE_BACKGROUND_COMPARE(TApp::instance()->undoStack(), steps);
    key(Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(storedValue(field, m_file), stored);
    key(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(steps->index(), count);
    key(Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(storedValue(field, m_file), before);
  }

private:
  void escapeLayerRename(const QString &layout) {
    Sketch *sketch = storyBoard()->getPanel(0)->getSketch();
    QCOMPARE(sketch->getLayerCount(), 3);
    const QString name = sketch->getLayer(0)->getName();
    LkTabBar *tabs = showLayerTabs(layout);
    QVERIFY(tabs);
    if (layout == "Full Screen")
      PLOTVANE_BACKGROUND_COMPARE(m_w->frameGeometry(), m_w->screen()->geometry());
    QTRY_VERIFY(tabs->isVisible() && tabs->count() == 3);
    QTRY_VERIFY(tabs->visibleRegion().contains(tabs->tabRect(2).bottomRight()));
    const QRect edited = tabs->tabRect(0);
    doubleClick(tabs, QPoint(edited.right() - 6, edited.center().y()));
    PLOTVANE_BACKGROUND_VERIFY(tabs->isRenaming());
    PLOTVANE_BACKGROUND_VERIFY(qobject_cast<QLineEdit *>(QApplication::focusWidget()));
    key(Qt::Key_A, Qt::ControlModifier);
    type("GONE");
    key(Qt::Key_Escape);
    QVERIFY(!tabs->isRenaming());
    QCOMPARE(tabs->tabText(0), name);
    // Where the user sees the third tab once the editor is gone.
    const QRect target = tabs->tabRect(2);
    QVERIFY(fixture::desktopClick(tabs, QPoint(target.right() - 6, target.center().y())));
    PLOTVANE_BACKGROUND_COMPARE(sketch->getCurrentLayerIndex(), 2);
    QCOMPARE(sketch->getLayer(0)->getName(), name);
    QCOMPARE(tabs->tabText(0), name);
  }
};

PLOTVANE_TEST_MAIN(TestUnfinishedTyping)
#include "test_unfinishedtyping.moc"
