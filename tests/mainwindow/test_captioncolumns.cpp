#include "testmain.h"

#include "canvasinput.h"
#include "documentcopy.h"
#include "editingwindowsfixture.h"
#include "windowfixture.h"

#include "../app/settingsfixture.h"

#include "app/clipboard.h"
#include "commands/groupdata.h"
#include "commands/layercmd.h"
#include "commands/panelcmd.h"
#include "mainwindow/captionlist.h"
#include "mainwindow/documentcontroller.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/panelstripframe.h"
#include "mainwindow/panelview.h"
#include "model/caption.h"
#include "model/layer.h"
#include "model/sketch.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QTemporaryDir>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QUndoStack>

#include <utility>

using Larkmere::Panel;
using Larkmere::StoryBoard;

namespace {

QString plain(const Caption *caption) {
  QTextDocument doc;
  doc.setHtml(caption->getText());
  return doc.toPlainText();
}

// The letter of the fixture's column a text was written under ("B2" was under "B"); a renamed
// column keeps its first letter, an added one has a letter no text of the fixture has.
QChar columnOf(const QString &text) { return text.isEmpty() ? QChar() : text.at(0); }

} // namespace

// The row ends at the first column found wrong.
#define CHECK_COLUMNS(titles, when)                                                                \
  do {                                                                                             \
    checkColumns(titles, when);                                                                    \
    if (QTest::currentTestFailed()) return;                                                        \
  } while (false)

// Adding or removing a caption column takes no undo step. The steps recorded and the panels
// copied before it were made for the old columns: undone, redone or pasted after it, none may put
// a text under another column, drop one, or rename or move another column.
class TestCaptionColumns : public QObject {
  Q_OBJECT
  TemporarySettings m_settings;
  std::unique_ptr<QTemporaryDir> m_dir;
  std::unique_ptr<MainWindow> m_w;
  StoryBoard *m_sb = nullptr;

  QUndoStack *stack() { return m_w->getUndoStack(); }
  Panel *panel(int i) { return m_sb->getPanel(i); }

  // Every panel has one caption per column of the storyboard, titled as the column, and holds
  // under it only texts written under that column.
  void checkColumns(const QStringList &titles, const char *when) {
    const QString at = QString::fromLatin1(when);
    QCOMPARE(m_sb->getCaptionTitles(), titles);
    for (int i = 0; i < m_sb->getPanelCount(); ++i) {
      Panel *p = panel(i);
      QVERIFY2(
          p->getCaptionCount() == titles.size(),
          qPrintable(
              at + QStringLiteral(": panel %1 has %2 captions").arg(i).arg(p->getCaptionCount())));
      for (int c = 0; c < titles.size(); ++c) {
        QCOMPARE(p->getCaption(c)->getTitle(), titles[c]);
        for (const QString &word :
             plain(p->getCaption(c)).split(QRegularExpression("\\s+"), Qt::SkipEmptyParts)) {
          const QChar letter = columnOf(word);
          QVERIFY2(!QStringLiteral("ABCD").contains(letter) || letter == titles[c].at(0),
                   qPrintable(at + QStringLiteral(": \"%1\" under column \"%2\" of panel %3")
                                       .arg(word, titles[c])
                                       .arg(i)));
        }
      }
    }
  }

  void doStep(const QString &step) {
    if (step == "delete") {
      fixture::selectPanels("1");
      m_w->doDelete();
    } else if (step == "cut") {
      fixture::selectPanels("1");
      m_w->doCut();
    } else if (step == "copy") {
      fixture::selectPanels("1");
      m_w->doCopy();
    } else if (step == "merge") {
      PanelCmd::mergePanels(panel(0), {0, 1});
    } else if (step == "split") {
      PanelCmd::splitPanel(panel(0), 2, 1);
    } else if (step == "add panel") {
      TApp::instance()->getPanelHandle()->setPanel(panel(0));
      m_w->onAddPanelClicked();
      stack()->undo();
    } else if (step == "captions style") {
      QTextCharFormat bold;
      bold.setFontWeight(QFont::Bold);
      PanelCmd::mergeCaptionCharFormat(bold, QTextBlockFormat(), {0, 1, 2}, false);
    } else if (step == "rename") {
      PanelCmd::renameCaption(1, QStringLiteral("Bee"));
    } else if (step == "move") {
      PanelCmd::moveCaption(2, 0);
    }
  }

  // The words of the captions of the panels at the indices (every panel when empty).
  QStringList panelTexts(const QString &indices) {
    QStringList words;
    for (int i = 0; i < m_sb->getPanelCount(); ++i) {
      if (!indices.isEmpty() && !fixture::indexSet(indices).count(i)) continue;
      for (int c = 0; c < panel(i)->getCaptionCount(); ++c)
        words +=
            plain(panel(i)->getCaption(c)).split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
    }
    return words;
  }

  void paste() {
    fixture::selectPanels("0");
    m_w->doPaste();
  }

  // The window shown and active, the storyboard open in Columns.
  void showWindow() {
    m_w->resize(1000, 700);
    m_w->show();
    QVERIFY(QTest::qWaitForWindowActive(m_w.get()));
    QTRY_VERIFY(stripView(0) && stripView(2));
  }
  // A click in the caption, then the text typed at its end: the caption keeps typing.
  void typeInCaption(int panelIndex, int tab, const QString &text) {
    PanelView *view = stripView(panelIndex);
    QVERIFY(view);
    QWidget *editor = view->getCaptionList()->getWidget(tab);
    QVERIFY(editor && editor->isVisible());
    QTest::mouseClick(m_w->windowHandle(), Qt::LeftButton, {},
                      fixture::inWindow(editor, editor->rect().center()));
    QTRY_VERIFY(QApplication::focusWidget() && (QApplication::focusWidget() == editor ||
                                                editor->isAncestorOf(QApplication::focusWidget())));
    QTest::keyClick(m_w->windowHandle(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), text);
  }
  // The Columns layout's view of the panel at the global index.
  PanelView *stripView(int index) {
    auto *strip = qobject_cast<PanelStripFrame *>(m_w->getStackedWidget()->currentWidget());
    if (!strip) return nullptr;
    for (int i = 0; strip->getView(i); ++i)
      if (strip->getView(i)->isVisible() && strip->getView(i)->getPanel() == panel(index))
        return strip->getView(i);
    return nullptr;
  }
  // Where the widget stands in its window once what is posted is done, scrolled into sight.
  QRect laidOut(QWidget *widget) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    for (QWidget *w = widget->parentWidget(); w; w = w->parentWidget())
      if (auto *area = qobject_cast<QScrollArea *>(w)) area->ensureWidgetVisible(widget, 0, 0);
    return QRect(fixture::inWindow(widget, QPoint()), widget->size());
  }
  // A right press and release on the "..." button of a caption tab of the panel's view, then a
  // click on the menu item it opens, all sent to the windows as the user's mouse sends them. The
  // item is clicked as soon as the menu shows, also while the press is still being delivered.
  void chooseFromCaptionMenu(int panelIndex, int tab, const QString &item) {
    PanelView *view = stripView(panelIndex);
    QVERIFY(view);
    LkToolBoxTab *button = view->getCaptionList()->getTab(tab);
    QVERIFY(button && button->isVisible());
    // Laid out as the user sees it (a column gone takes the scroll bar with it, which widens the
    // tabs), and scrolled into sight, as the user scrolls to reach it.
    QRect shown;
    const auto settled = [&] {
      const QRect now = laidOut(button);
      return std::exchange(shown, now) == now;
    };
    QTRY_VERIFY(settled());
    const QPoint at = fixture::inWindow(button, QPoint(button->width() - 8, 10));
    QCOMPARE(m_w->childAt(at), static_cast<QWidget *>(button));
    QAction *action = m_w->getAction(qPrintable(item));
    QVERIFY(action);
    bool chosen = false;
    QTimer chooser;
    connect(&chooser, &QTimer::timeout, [&] {
      auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
      if (!menu || !menu->isVisible() || !menu->actions().contains(action)) return;
      chooser.stop();
      const QPoint on = menu->actionGeometry(action).center();
      QCursor::setPos(menu->mapToGlobal(on));
      QTest::mouseMove(menu->windowHandle(), on);
      QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {}, on);
      chosen = true;
    });
    chooser.start(20);
    // The pointer is where the press is, as the menu finds it: a release away from where it
    // opened closes it.
    QCursor::setPos(m_w->mapToGlobal(at));
    QTest::mouseMove(m_w->windowHandle(), at);
    QTest::mousePress(m_w->windowHandle(), Qt::RightButton, {}, at);
    QTest::mouseRelease(m_w->windowHandle(), Qt::RightButton, {}, at);
    QTRY_VERIFY(chosen);
    QTRY_VERIFY(!QApplication::activePopupWidget());
  }

private Q_SLOTS:
  void init() {
    m_settings.clear();
    m_w = std::make_unique<MainWindow>();
    m_dir = std::make_unique<QTemporaryDir>();
    const QString copy = fixture::copyDocument(
        QStringLiteral(PLOTVANE_TEST_DATA "/columns/Columns.plv"), m_dir->path());
    QVERIFY(!copy.isEmpty());
    QVERIFY(m_w->loadFile(copy));
    m_sb = TApp::instance()->getStoryBoardHandle()->getStoryBoard();
    QCOMPARE(m_sb->getPanelCount(), 3);
    checkColumns({"A", "B", "C", "D"}, "opened");
  }
  void cleanup() {
    fixture::closeWindow(m_w);
    Clipboard::instance()->setData(nullptr, std::string(), false);
    m_sb = nullptr;
  }

  void stepsAroundAColumnEdit_data() {
    QTest::addColumn<QString>("step");
    QTest::addColumn<bool>("add");
    for (const char *step : {"delete", "cut", "copy", "merge", "split", "add panel",
                             "captions style", "rename", "move"})
      for (bool add : {true, false})
        QTest::addRow("%s, %s column", step, add ? "add a" : "remove a") << step << add;
  }
  // A step recorded (or panels copied), a column added or removed before the second column,
  // then everything the history and the clipboard still offer.
  void stepsAroundAColumnEdit() {
    QFETCH(QString, step);
    QFETCH(bool, add);
    doStep(step);
    TApp::instance()->getStoryBoardHandle()->setModified(false);
    m_w->setContextCaptionIndex(1);
    QVERIFY(QMetaObject::invokeMethod(m_w.get(), add ? "onAddTextCaption" : "onRemoveCaption"));
    const QStringList titles = m_sb->getCaptionTitles();
    QCOMPARE(titles.size(), add ? 5 : 3);
    // Not undoable, but kept: closing asks to save it.
    QVERIFY(TApp::instance()->getStoryBoardHandle()->isModified());
    CHECK_COLUMNS(titles, "after the column edit");
    paste();
    CHECK_COLUMNS(titles, "pasted");
    for (int i = 0; i < 4; ++i) {
      stack()->undo();
      CHECK_COLUMNS(titles, "undone");
    }
    for (int i = 0; i < 4; ++i) {
      stack()->redo();
      CHECK_COLUMNS(titles, "redone");
    }
    paste();
    CHECK_COLUMNS(titles, "pasted again");
  }

  void cutPanelsFollowTheColumns_data() {
    QTest::addColumn<QString>("selected");
    QTest::addColumn<bool>("cut");
    QTest::addColumn<QString>("edit");
    const struct {
      const char *name, *selected;
      bool cut;
    } copies[] = {{"cut one panel", "1", true},
                  {"cut two panels", "1,2", true},
                  {"copy one panel", "1", false}};
    for (const auto &c : copies)
      for (const char *edit : {"add before the first", "remove a middle", "remove the last"})
        QTest::addRow("%s, %s column", c.name, edit) << c.selected << c.cut << edit;
  }
  // Panels cut or copied, then a column added or removed, then pasted twice: each paste brings
  // the panels back whole, every text under its own column, the removed column's texts gone.
  void cutPanelsFollowTheColumns() {
    QFETCH(QString, selected);
    QFETCH(bool, cut);
    QFETCH(QString, edit);
    const QStringList cutTexts = panelTexts(selected);
    fixture::selectPanels(selected);
    cut ? m_w->doCut() : m_w->doCopy();
    const int column = edit.startsWith("add") ? 0 : edit.contains("middle") ? 1 : 3;
    const QString removed = edit.startsWith("add") ? QString() : m_sb->getCaptionTitle(column);
    m_w->setContextCaptionIndex(column);
    QVERIFY(QMetaObject::invokeMethod(m_w.get(), edit.startsWith("add") ? "onAddTextCaption"
                                                                        : "onRemoveCaption"));
    QVERIFY(!stack()->canUndo());
    const QStringList titles = m_sb->getCaptionTitles();
    for (int pastes = 1; pastes <= 2; ++pastes) {
      paste();
      const int copied = int(fixture::indexSet(selected).size());
      QCOMPARE(m_sb->getPanelCount(), 3 - (cut ? copied : 0) + pastes * copied);
      CHECK_COLUMNS(titles, "pasted");
      const QStringList all = panelTexts(QString());
      for (const QString &text : cutTexts) {
        const int expected = text.startsWith(removed) && !removed.isEmpty() ? 0
                             : cut                                          ? pastes
                                                                            : pastes + 1;
        QVERIFY2(all.count(text) == expected,
                 qPrintable(QStringLiteral("\"%1\" stands %2 times after %3 pastes")
                                .arg(text)
                                .arg(all.count(text))
                                .arg(pastes)));
      }
    }
  }

  void recordedColumnEditsReachCopies_data() {
    QTest::addColumn<QString>("step");
    QTest::newRow("rename") << "rename";
    QTest::newRow("move") << "move";
  }
  // A column renamed or moved (a recorded step), and that step undone: copied panels follow
  // both, so every paste puts its texts under their own columns.
  void recordedColumnEditsReachCopies() {
    QFETCH(QString, step);
    fixture::selectPanels("1");
    m_w->doCopy();
    doStep(step);
    paste();
    CHECK_COLUMNS(m_sb->getCaptionTitles(), "pasted after the step");
    stack()->undo();
    stack()->undo();
    CHECK_COLUMNS((QStringList{"A", "B", "C", "D"}), "both undone");
    paste();
    CHECK_COLUMNS((QStringList{"A", "B", "C", "D"}), "pasted after the undo");
    QCOMPARE(m_sb->getPanelCount(), 4);
  }

  // Copies of other things than panels hold no captions: they stay on the clipboard.
  void otherCopiesStay() {
    TApp::instance()->getPanelHandle()->setPanel(panel(0));
    auto *layers = new LayerGroupData(new LayerGroup());
    Clipboard::instance()->setData(layers, std::string(), false);
    m_w->setContextCaptionIndex(1);
    QVERIFY(QMetaObject::invokeMethod(m_w.get(), "onRemoveCaption"));
    QCOMPARE(Clipboard::instance()->getData(), layers);
  }

  // Remove Caption is greyed while the storyboard has one column, which it would not remove,
  // and offered again once there are two: after adding and removing, undo and redo, and opening
  // a document of one column or of more.
  void removeCaptionOnlyWhereItRemoves() {
    QAction *remove = m_w->getAction("&Remove Caption");
    QAction *add = m_w->getAction("Add &Text Caption");
    m_w->setContextCaptionIndex(0);
    for (int columns = 4; columns > 1; --columns) {
      QVERIFY(remove->isEnabled());
      remove->trigger();
      QCOMPARE(m_sb->getCaptionCount(), columns - 1);
    }
    QVERIFY(!remove->isEnabled());
    QCOMPARE(m_w->getCaptionContextMenu(), m_w->getCaptionMenu());
    QVERIFY(!remove->isEnabled());
    add->trigger();
    QVERIFY(remove->isEnabled());
    remove->trigger();
    QVERIFY(!remove->isEnabled());
    doStep("add panel");
    stack()->redo();
    stack()->undo();
    QVERIFY(!remove->isEnabled());

    // Saved with one column, the document opens with the action greyed; another opens with it
    // offered.
    QVERIFY(m_w->doSave());
    const QString oneColumn = m_w->getDocumentController()->currentFile();
    QTemporaryDir other;
    const QString four = fixture::copyDocument(
        QStringLiteral(PLOTVANE_TEST_DATA "/columns/Columns.plv"), other.path());
    QVERIFY(m_w->loadFile(four));
    QVERIFY(remove->isEnabled());
    QVERIFY(m_w->loadFile(oneColumn));
    m_sb = TApp::instance()->getStoryBoardHandle()->getStoryBoard();
    QCOMPARE(m_sb->getCaptionCount(), 1);
    QVERIFY(!remove->isEnabled());
  }

  // A sketch note removed takes with it the steps that act on it. Copied panels hold no note
  // and stay on the clipboard.
  void sketchNoteRemoved() {
    TApp::instance()->getPanelHandle()->setPanel(panel(0));
    QVERIFY(QMetaObject::invokeMethod(m_w.get(), "onAddSketchCaption"));
    QVERIFY(panel(0)->getSketchNote());
    PanelCmd::clearSketchNote(panel(0));
    fixture::selectPanels("0");
    m_w->doCopy();
    ClipboardData *copied = Clipboard::instance()->getData();
    TApp::instance()->getPanelHandle()->setPanel(panel(0));
    QVERIFY(stack()->canUndo());
    QVERIFY(QMetaObject::invokeMethod(m_w.get(), "onRemoveSketchCaption"));
    QVERIFY(!panel(0)->hasSketchNote());
    QVERIFY(!stack()->canUndo() && !stack()->canRedo());
    QCOMPARE(Clipboard::instance()->getData(), copied);
  }

  void columnsFromTheirMenu_data() {
    QTest::addColumn<int>("panel");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QStringList>("titles");
    for (int p : {0, 1, 2}) {
      const QByteArray at = "panel " + QByteArray::number(p + 1);
      QTest::addRow("%s, remove the first", at.data())
          << p << 0 << "&Remove Caption" << QStringList{"B", "C", "D"};
      QTest::addRow("%s, remove a middle", at.data())
          << p << 2 << "&Remove Caption" << QStringList{"A", "B", "D"};
      QTest::addRow("%s, remove the last", at.data())
          << p << 3 << "&Remove Caption" << QStringList{"A", "B", "C"};
      QTest::addRow("%s, add before the first", at.data())
          << p << 0 << "Add &Text Caption" << QStringList{"Text", "A", "B", "C", "D"};
      QTest::addRow("%s, add before the last", at.data())
          << p << 3 << "Add &Text Caption" << QStringList{"A", "B", "C", "Text", "D"};
    }
  }
  // Each column's own menu, opened from its "..." button in the shown window, adds or removes a
  // column while the press that opened it is over: the tabs rebuilt leave no widget in use, and
  // what was typed in a caption of the panel stays under its column.
  void columnsFromTheirMenu() {
    QFETCH(int, panel);
    QFETCH(int, column);
    QFETCH(QString, item);
    QFETCH(QStringList, titles);
    showWindow();
    if (QTest::currentTestFailed()) return;
    const int typedIn = column == 0 ? 1 : 0;
    const QString typedUnder = m_sb->getCaptionTitle(typedIn);
    typeInCaption(panel, typedIn, typedUnder + "typed");
    if (QTest::currentTestFailed()) return;
    chooseFromCaptionMenu(panel, column, item);
    if (QTest::currentTestFailed()) return;
    CHECK_COLUMNS(titles, "from the menu");
    const int under = int(titles.indexOf(typedUnder));
    QVERIFY(plain(this->panel(panel)->getCaption(under)).contains(typedUnder + "typed"));
    // The rebuilt view shows the columns, and its menu works again.
    QTRY_VERIFY(stripView(panel) && stripView(panel)->getCaptionList()->count() >= titles.size());
    chooseFromCaptionMenu(panel, 0, "&Remove Caption");
    CHECK_COLUMNS(titles.mid(1), "again from the menu");
  }

  // A sketch note added and removed through the menus of its panel's captions.
  void sketchNoteFromItsMenu() {
    showWindow();
    if (QTest::currentTestFailed()) return;
    chooseFromCaptionMenu(1, 3, "Add &Sketch Note");
    if (QTest::currentTestFailed()) return;
    QVERIFY(panel(1)->hasSketchNote());
    QVERIFY(!panel(0)->hasSketchNote() && !panel(2)->hasSketchNote());
    QTRY_VERIFY(stripView(1) && stripView(1)->getCaptionList()->hasSketchCaption());
    chooseFromCaptionMenu(1, stripView(1)->getCaptionList()->count() - 1, "&Remove Sketch Note");
    if (QTest::currentTestFailed()) return;
    QVERIFY(!panel(1)->hasSketchNote());
    CHECK_COLUMNS((QStringList{"A", "B", "C", "D"}), "note removed");
  }
};

PLOTVANE_TEST_MAIN(TestCaptionColumns)
#include "test_captioncolumns.moc"
