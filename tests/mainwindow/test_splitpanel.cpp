#include "testmain.h"

#include "windowfixture.h"

#include "../app/settingsfixture.h"

#include "mainwindow/captionlist.h"
#include "frames/mainview.h"
#include "mainwindow/panelview.h"
#include "model/caption.h"

#include <QStackedWidget>
#include <QTextDocument>
#include <QTextEdit>
#include <QUndoStack>

// Split Panel cuts the caption that holds a selection in the current panel's view where the
// selection starts.
class TestSplitPanel : public QObject {
  Q_OBJECT
  TemporarySettings m_settings;
  std::unique_ptr<MainWindow> m_w;
  Larkmere::StoryBoard *m_sb = nullptr;

  static QString plain(const Larkmere::Panel *panel, int caption) {
    QTextDocument doc;
    doc.setHtml(panel->getCaption(caption)->getText());
    return doc.toPlainText();
  }
  // Selects from anchor to position in the editor of caption i of the view.
  static void select(PanelView *view, int i, int anchor, int position) {
    auto *edit = qobject_cast<QTextEdit *>(view->getCaptionList()->getWidget(i));
    QVERIFY(edit);
    QTextCursor cursor = edit->textCursor();
    cursor.setPosition(anchor);
    cursor.setPosition(position, QTextCursor::KeepAnchor);
    edit->setTextCursor(cursor);
  }

private Q_SLOTS:
  void init() {
    m_settings.clear();
    m_w = std::make_unique<MainWindow>();
    m_sb = fixture::openStoryBoard(m_w.get(), {{12, 12, 12}, {12, 12}});
    for (int i = 0; i < m_sb->getPanelCount(); ++i) {
      m_sb->getPanel(i)->setTextCaption(0, QStringLiteral("Hello world"));
      m_sb->getPanel(i)->setTextCaption(1, QStringLiteral("Second caption"));
    }
    m_w->resize(1200, 800);
    m_w->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_w.get()));
  }
  void cleanup() { fixture::closeWindow(m_w); }

  void splitsAtTheSelectionStart_data() {
    QTest::addColumn<int>("layout");
    QTest::addColumn<int>("caption");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("position");
    // Caption texts of the old and the new panel afterwards; no split when both are empty.
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("moved");
    const int single = MainWindow::OneViewLayout, columns = MainWindow::VerticalLayout,
              rows = MainWindow::HorizontalLayout, thumbnails = MainWindow::ThumbnailsLayout;
    QTest::newRow("single, at the start") << single << 0 << 0 << 5 << ""
                                          << "Hello world";
    QTest::newRow("single, between words") << single << 0 << 6 << 11 << "Hello "
                                           << "world";
    QTest::newRow("single, before the last character") << single << 0 << 10 << 11 << "Hello worl"
                                                       << "d";
    QTest::newRow("single, selected backwards") << single << 0 << 8 << 3 << "Hel"
                                                << "lo world";
    QTest::newRow("single, second caption") << single << 1 << 7 << 9 << "Second "
                                            << "caption";
    QTest::newRow("columns") << columns << 0 << 5 << 6 << "Hello"
                             << " world";
    QTest::newRow("columns, second caption") << columns << 1 << 1 << 14 << "S"
                                             << "econd caption";
    QTest::newRow("rows") << rows << 0 << 2 << 4 << "He"
                          << "llo world";
    // Every editor keeps a cursor: without a selection no caption is meant.
    QTest::newRow("single, cursor only") << single << 0 << 4 << 4 << ""
                                         << "";
    QTest::newRow("columns, cursor only") << columns << 1 << 3 << 3 << ""
                                          << "";
    // The grid shows no panel view: the Single Panel view's selection is not the one shown.
    QTest::newRow("thumbnails") << thumbnails << 0 << 3 << 5 << ""
                                << "";
  }
  void splitsAtTheSelectionStart() {
    QFETCH(int, layout);
    QFETCH(int, caption);
    QFETCH(int, anchor);
    QFETCH(int, position);
    QFETCH(QString, kept);
    QFETCH(QString, moved);
    Larkmere::Panel *panel = m_sb->getPanel(1);
    TApp::instance()->getPanelHandle()->setPanel(panel);
    // The selection is made in the large Single Panel view; the grid is shown only after it.
    if (layout == MainWindow::VerticalLayout)
      m_w->setVerticalLayout();
    else if (layout == MainWindow::HorizontalLayout)
      m_w->setHorizontalLayout();
    else
      m_w->setOneViewLayout();
    auto *frame = qobject_cast<MainView *>(m_w->getStackedWidget()->currentWidget());
    QVERIFY(frame);
    PanelView *view = frame->getCurrentPanelView();
    QVERIFY(view);
    QCOMPARE(view->getPanel(), panel);
    select(view, caption, anchor, position);
    if (layout == MainWindow::ThumbnailsLayout) m_w->setThumbnailsLayout();

    m_w->onSplitPanel();
    QUndoStack *stack = m_w->getUndoStack();
    if (kept.isEmpty() && moved.isEmpty()) {
      QCOMPARE(m_sb->getPanelCount(), 5);
      QCOMPARE(stack->count(), 0);
      return;
    }
    QCOMPARE(m_sb->getPanelCount(), 6);
    QCOMPARE(stack->count(), 1);
    QCOMPARE(stack->text(0), QStringLiteral("Split Panel"));
    QCOMPARE(m_sb->getPanel(1), panel);
    Larkmere::Panel *added = m_sb->getPanel(2);
    QCOMPARE(added->getScene(), panel->getScene());
    QCOMPARE(plain(panel, caption), kept);
    QCOMPARE(plain(added, caption), moved);
    // The other caption goes whole to both panels.
    const int other = 1 - caption;
    QCOMPARE(plain(added, other), plain(panel, other));
    QCOMPARE(TApp::instance()->getPanelHandle()->getPanel(), panel);

    stack->undo();
    QCOMPARE(m_sb->getPanelCount(), 5);
    QCOMPARE(plain(panel, caption),
             caption == 0 ? QStringLiteral("Hello world") : QStringLiteral("Second caption"));
  }

  // Without a current panel the command splits nothing, whatever an editor holds.
  void nothingWithoutACurrentPanel() {
    TApp::instance()->getPanelHandle()->setPanel(m_sb->getPanel(0));
    m_w->setVerticalLayout();
    auto *frame = qobject_cast<MainView *>(m_w->getStackedWidget()->currentWidget());
    select(frame->getCurrentPanelView(), 0, 0, 4);
    TApp::instance()->getPanelHandle()->setPanel(nullptr);
    m_w->onSplitPanel();
    QCOMPARE(m_sb->getPanelCount(), 5);
    QCOMPARE(m_w->getUndoStack()->count(), 0);
  }
};

PLOTVANE_TEST_MAIN(TestSplitPanel)
#include "test_splitpanel.moc"
