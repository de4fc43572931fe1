#include "testmain.h"

#include "typingfixture.h"

#include "../app/settingsfixture.h"
#include "lkdoubletoolbutton.h"
#include "mainwindow/captioneditor.h"
#include "mainwindow/captionlist.h"
#include "mainwindow/panelstripframe.h"
#include "mainwindow/panelview.h"
#include "mainwindow/singleviewframe.h"
#include "model/caption.h"
#include "model/layer.h"
#include "model/sketch.h"
#include "lksliderlineedit.h"
#include "lktabbar.h"
#include "timeline/timelinesketchviewframe.h"
#include "tools/tooloptions.h"

#include <QLineEdit>
#include <QMenuBar>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTextDocumentFragment>
#include <QToolButton>

// Typing in a caption, then a command that adds, joins, separates or steps panels, then typing on,
// in the animatic fixture on a desktop whose window manager gives the keyboard focus, at the
// first-run window size; keys and clicks go to the window, as a user's do. The caption the user
// clicked keeps what was typed into it. The command ends the typing, as a click outside the text
// does: the next keys change no caption, the menus are back, and a click in a caption takes the
// keys again.
class TestCaptionTyping : public QObject {
  Q_OBJECT
  TemporarySettings m_settings;
  QString m_sheet;
  std::unique_ptr<QTemporaryDir> m_dir;
  std::unique_ptr<MainWindow> m_w;
  Larkmere::StoryBoard *m_sb = nullptr;

  using Layout = MainWindow::ViewLayout;
  using Texts = QHash<const Larkmere::Panel *, QStringList>;

  TApp *app() { return TApp::instance(); }
  Larkmere::Panel *current() { return app()->getPanelHandle()->getPanel(); }
  QWidget *frame() { return m_w->getStackedWidget()->currentWidget(); }

  void show(Layout layout) {
    switch (layout) {
    case MainWindow::OneViewLayout: m_w->setOneViewLayout(); break;
    case MainWindow::VerticalLayout: m_w->setVerticalLayout(); break;
    case MainWindow::HorizontalLayout: m_w->setHorizontalLayout(); break;
    case MainWindow::ThumbnailsLayout: m_w->setThumbnailsLayout(); break;
    case MainWindow::TimelineDrawLayout: m_w->setTimelineDrawLayout(); break;
    default: QFAIL("not a layout of these tests");
    }
  }

  // The shown frame's view of the panel; null when no view shows it.
  PanelView *viewOf(const Larkmere::Panel *panel) {
    if (auto *single = qobject_cast<SingleViewFrame *>(frame()))
      return single->getPanelView()->getPanel() == panel ? single->getPanelView() : nullptr;
    auto *strip = qobject_cast<PanelStripFrame *>(frame());
    for (int k = 0; strip && k < 3; ++k)
      if (strip->getView(k)->getPanel() == panel) return strip->getView(k);
    return nullptr;
  }

  // What a command changes under the captions: the scene of each panel in order, the current
  // panel and the panels the frame shows.
  QString arrangement() {
    QStringList parts;
    for (int i = 0; i < m_sb->getPanelCount(); ++i)
      parts << QString::number(m_sb->getSceneIndex(m_sb->getPanel(i)->getScene()));
    parts << QString::number(current() ? current()->getGlobalIndex() : -1);
    if (auto *strip = qobject_cast<PanelStripFrame *>(frame()))
      parts << QString::number(strip->getFirstPanelIndex());
    return parts.join(' ');
  }

  // The plain text of every caption of every panel.
  Texts texts() {
    Texts all;
    for (int i = 0; i < m_sb->getPanelCount(); ++i) {
      const Larkmere::Panel *panel = m_sb->getPanel(i);
      QStringList list;
      for (int c = 0; c < m_sb->getCaptionCount(); ++c) {
        const Caption *caption = panel->getCaption(c);
        list << (caption ? QTextDocumentFragment::fromHtml(caption->getText()).toPlainText()
                         : QString());
      }
      all.insert(panel, list);
    }
    return all;
  }

  void clickAt(QWidget *widget, const QPoint &pos) {
    QTest::mouseClick(m_w->windowHandle(), Qt::LeftButton, {}, widget->mapTo(m_w.get(), pos));
  }

  // The widget that has the keyboard focus takes typed text.
  static bool typingInField() {
    const QWidget *focus = QApplication::focusWidget();
    return focus && focus->testAttribute(Qt::WA_InputMethodEnabled);
  }

  void type(const QString &text) { fixture::typeKeys(m_w->windowHandle(), text); }

  // The user clicks after the text of the panel's Dialogue caption, which takes the keys.
  void clickDialogueEnd(const Larkmere::Panel *panel) {
    PanelView *view = viewOf(panel);
    QVERIFY(view);
    auto *edit = qobject_cast<LkTextEdit *>(view->getCaptionList()->getWidget(0));
    QVERIFY(edit && edit->isVisible());
    clickAt(edit->viewport(), edit->viewport()->rect().bottomRight() - QPoint(4, 4));
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(edit));
    QVERIFY(edit->textCursor().atEnd());
    QVERIFY(!m_w->menuBar()->isEnabled());
  }

  QWidget *toolBarButton(const char *action) {
    for (auto *button : m_w->findChildren<QToolButton *>())
      if (button->defaultAction() == m_w->getAction(action) && button->isVisible()) return button;
    return nullptr;
  }

  // Runs the command as the user does: a tool bar button, a half of a step button, the page
  // area of the frame's scroll bar, or a shortcut.
  void run(const QString &command) {
    if (command.startsWith("Ctrl+")) {
      QTest::keyClick(m_w->windowHandle(), command.back().toLower().toLatin1(),
                      Qt::ControlModifier);
    } else if (command == "scroll bar") {
      QScrollBar *bar = static_cast<PanelStripFrame *>(frame())->getScrollBar();
      clickAt(bar, fixture::addPageArea(bar).center());
    } else if (QWidget *button = toolBarButton(command.toLatin1().constData())) {
      clickAt(button, button->rect().center());
    } else {
      for (auto *step : frame()->findChildren<LkDoubleToolButton *>()) {
        const bool left = step->m_leftAction == m_w->getAction(command.toLatin1().constData());
        if (!left && step->m_rightAction != m_w->getAction(command.toLatin1().constData()))
          continue;
        clickAt(step, QPoint(left ? step->width() / 4 : step->width() * 3 / 4, step->height() / 2));
        return;
      }
      QFAIL(qPrintable("no button for " + command));
    }
  }

private Q_SLOTS:
  void initTestCase() {
    m_sheet = fixture::programStyleSheet();
    QVERIFY(!m_sheet.isEmpty());
  }
  void init() {
    m_settings.clear();
    m_dir = std::make_unique<QTemporaryDir>();
    fixture::openAnimaticWindow(m_w, m_sheet, m_dir->path());
    m_sb = app()->getStoryBoardHandle()->getStoryBoard();
  }
  void cleanup() {
    fixture::closeWindow(m_w);
    qApp->setStyleSheet(QString());
    m_dir.reset();
  }

  void commandEndsTheTyping_data() {
    QTest::addColumn<int>("layout");
    QTest::addColumn<QString>("command");
    // The first panel the strip shows, and the panel whose Dialogue the user types in.
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("clicked");
    // Panels selected for the command.
    QTest::addColumn<QString>("selected");
    // Steps and the scroll bar are the Columns and Rows frames' own; the Single Panel frame's
    // strip holds thumbnails.
    const struct {
      const char *command;
      int first, clicked;
      const char *selected;
      bool stripOnly;
    } commands[] = {{"&Add Panel", 0, 0, "", false},      {"&Add Scene", 0, 0, "", false},
                    {"&Join Panels", 0, 0, "1,2", false}, {"&Separate Panels", 0, 0, "1", false},
                    {"Ctrl+I", 0, 0, "", false},          {"One Panel Forward", 0, 0, "", true},
                    {"One Panel Back", 1, 1, "", true},   {"One Page Forward", 0, 0, "", true},
                    {"One Page Back", 1, 1, "", true},    {"scroll bar", 0, 0, "", true}};
    for (Layout layout :
         {MainWindow::VerticalLayout, MainWindow::HorizontalLayout, MainWindow::OneViewLayout}) {
      const char *name = layout == MainWindow::VerticalLayout     ? "Columns"
                         : layout == MainWindow::HorizontalLayout ? "Rows"
                                                                  : "Single Panel";
      for (const auto &c : commands)
        if (layout != MainWindow::OneViewLayout || !c.stripOnly)
          QTest::addRow("%s, %s", name, c.command)
              << int(layout) << QString(c.command) << c.first << c.clicked << QString(c.selected);
    }
  }
  void commandEndsTheTyping() {
    QFETCH(int, layout);
    QFETCH(QString, command);
    QFETCH(int, first);
    QFETCH(int, clicked);
    QFETCH(QString, selected);
    show(Layout(layout));
    Larkmere::Panel *panel = m_sb->getPanel(clicked);
    app()->getPanelHandle()->setPanel(panel);
    if (auto *strip = qobject_cast<PanelStripFrame *>(frame()))
      strip->setFirstPanelIndex(first, true);
    const QString before = texts().value(panel).value(0);
    clickDialogueEnd(panel);
    if (QTest::currentTestFailed()) return;
    type(" More.");
    const Texts expected = texts();
    QCOMPARE(expected.value(panel).value(0), before + " More.");

    if (!selected.isEmpty()) fixture::selectPanels(selected);
    const QString arranged = arrangement();
    run(command);
    if (QTest::currentTestFailed()) return;
    QVERIFY2(arrangement() != arranged, "the command changed nothing");
    type("Next");

    // No caption took the keys, and what the clicked one was given stays.
    const Texts after = texts();
    for (auto it = after.begin(); it != after.end(); ++it)
      QCOMPARE(it.value(), expected.value(it.key(), QStringList(it.value().size(), QString())));
    QVERIFY(!qobject_cast<LkTextEdit *>(QApplication::focusWidget()));
    QVERIFY(m_w->menuBar()->isEnabled());

    // A click in the current panel's caption, where it shows, takes the keys again.
    if (!viewOf(current())) return;
    const QString text = after.value(current()).value(0);
    clickDialogueEnd(current());
    if (QTest::currentTestFailed()) return;
    type("Then");
    QCOMPARE(texts().value(current()).value(0), text + "Then");
  }

  // The same rule holds for a command with nothing to act on: Join Panels and Separate Panels
  // with no panel selected (a click in a caption selects none), and a step that cannot move. The
  // layouts without captions end the typing in their own fields the same way: the tool option
  // of Thumbnails, the layer name being edited in Timeline Sketch.
  void idleCommandEndsTheTyping_data() {
    QTest::addColumn<int>("layout");
    QTest::addColumn<QString>("command");
    // The first panel the strip shows, and the panel whose Dialogue the user types in.
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("clicked");
    const struct {
      Layout layout;
      const char *name;
    } layouts[] = {{MainWindow::VerticalLayout, "Columns"},
                   {MainWindow::HorizontalLayout, "Rows"},
                   {MainWindow::OneViewLayout, "Single Panel"},
                   {MainWindow::ThumbnailsLayout, "Thumbnails"},
                   {MainWindow::TimelineDrawLayout, "Timeline Sketch"}};
    for (const auto &l : layouts)
      for (const char *command : {"&Join Panels", "&Separate Panels", "Ctrl+J", "Ctrl+T"})
        QTest::addRow("%s, %s", l.name, command) << int(l.layout) << QString(command) << 0 << 0;
    // The steps at either end of the storyboard: the strip stays where it is.
    const struct {
      const char *command;
      int first, clicked;
    } steps[] = {{"One Panel Back", 0, 0},
                 {"One Page Back", 0, 0},
                 {"One Panel Forward", 3, 3},
                 {"One Page Forward", 1, 1}};
    for (Layout layout : {MainWindow::VerticalLayout, MainWindow::HorizontalLayout})
      for (const auto &step : steps)
        QTest::addRow("%s, %s", layout == MainWindow::VerticalLayout ? "Columns" : "Rows",
                      step.command)
            << int(layout) << QString(step.command) << step.first << step.clicked;
  }
  void idleCommandEndsTheTyping() {
    QFETCH(int, layout);
    QFETCH(QString, command);
    QFETCH(int, first);
    QFETCH(int, clicked);
    show(Layout(layout));
    Larkmere::Panel *panel = m_sb->getPanel(clicked);
    app()->getPanelHandle()->setPanel(panel);
    if (auto *strip = qobject_cast<PanelStripFrame *>(frame()))
      strip->setFirstPanelIndex(first, true);
    // What the field holds: the Dialogue of the panel clicked, the first tool option, the name of
    // the first layer of the current panel.
    std::function<QString()> field;
    if (layout == MainWindow::ThumbnailsLayout) {
      QLineEdit *option = m_w->getToolOptions()->findChild<LkSliderLineEdit *>()->lineEdit();
      QVERIFY(option->isVisible());
      clickAt(option, option->rect().center());
      QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(option));
      QTest::keyClick(m_w->windowHandle(), Qt::Key_A, Qt::ControlModifier);
      type("3");
      field = [option] { return option->text(); };
    } else if (layout == MainWindow::TimelineDrawLayout) {
      auto *sketchFrame = static_cast<TimeLineSketchViewFrame *>(frame());
      QTRY_VERIFY(sketchFrame->getCurrentPanel());
      LkTabBar *tabs = sketchFrame->getTabBar();
      QTRY_VERIFY(tabs->isVisible() && tabs->count() > 0);
      const QRect r = tabs->tabRect(0);
      QVERIFY(fixture::desktopDoubleClick(tabs, QPoint(r.right() - 6, r.center().y())));
      PLOTVANE_BACKGROUND_VERIFY(qobject_cast<QLineEdit *>(QApplication::focusWidget()));
      QTest::keyClick(m_w->windowHandle(), Qt::Key_A, Qt::ControlModifier);
      type("Sky");
      Larkmere::Panel *shown = sketchFrame->getCurrentPanel();
      field = [shown] { return shown->getSketch()->getLayer(0)->getName(); };
    } else {
      clickDialogueEnd(panel);
      if (QTest::currentTestFailed()) return;
      type(" More.");
      field = [this, panel] { return texts().value(panel).value(0); };
    }
    QVERIFY(typingInField());

    const QString arranged = arrangement();
    run(command);
    if (QTest::currentTestFailed()) return;
    QCOMPARE(arrangement(), arranged);
    // The editing finished as on a click outside: what was typed is taken.
    QVERIFY(!typingInField());
    QVERIFY(m_w->menuBar()->isEnabled());
    const QString typed = field();
    if (layout == MainWindow::ThumbnailsLayout) QCOMPARE(typed, QString("3"));
    if (layout == MainWindow::TimelineDrawLayout) QCOMPARE(typed, QString("Sky"));
    // Digits for the tool option: letters after the typing are tool keys that rebind the options.
    type(layout == MainWindow::ThumbnailsLayout ? "55" : "Next");
    QCOMPARE(field(), typed);
  }
};

PLOTVANE_TEST_MAIN(TestCaptionTyping)
#include "test_captiontyping.moc"
