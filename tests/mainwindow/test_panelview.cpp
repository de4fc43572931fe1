#include "testmain.h"

#include "panelviewfixture.h"

#include "app/selectionhandle.h"
#include "lklineedit.h"
#include "mainwindow/captioneditor.h"
#include "mainwindow/captionlist.h"
#include "frames/mainview.h"
#include "mainwindow/panelbar.h"
#include "mainwindow/panelview.h"
#include "model/caption.h"
#include "timewidget.h"

#include <QLayout>
#include <QMimeData>
#include <QSignalSpy>

using namespace structure;
using Points = QVector<QPointF>;
Q_DECLARE_METATYPE(Points)

class TestPanelView : public QObject {
  Q_OBJECT
  std::unique_ptr<QUndoStack> m_stack;
  StoryBoard *m_sb = nullptr;
  std::unique_ptr<MainView> m_host;

  PanelView *view(const QString &name, bool vertical = true) {
    auto *v = new PanelView(m_host.get(), vertical, false, panel(m_sb, name));
    v->resize(300, 400);
    return v;
  }

private Q_SLOTS:
  void init() {
    m_host.reset();
    m_sb = fixture::freshStoryBoard(m_stack);
    build(m_sb, "ABC|DE");
    TApp::instance()->getPanelSelection()->selectNone(false);
    TApp::instance()->getStoryBoardHandle()->setModified(false);
    m_host = std::make_unique<MainView>(nullptr);
  }

  void cleanupTestCase() {
    m_host.reset();
    if (m_stack) m_stack->clear();
  }

  // The band of one scene: the first panel cuts its leading corners, the last its trailing
  // ones, and panels between meet their neighbours edge to edge.
  void shape_data() {
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<int>("position");
    QTest::addColumn<Points>("points");
    QTest::newRow("columns, alone")
        << true << 0
        << Points{{3, 26}, {23, 3}, {177, 3}, {197, 26}, {197, 74}, {177, 97}, {23, 97}, {3, 74}};
    QTest::newRow("columns, first")
        << true << 1
        << Points{{3, 26}, {23, 3}, {199, 3}, {199, 26}, {199, 74}, {199, 97}, {23, 97}, {3, 74}};
    QTest::newRow("columns, last") << true << 2 << Points{{0, 26},   {0, 3},    {177, 3}, {197, 26},
                                                          {197, 74}, {177, 97}, {0, 97},  {0, 74}};
    QTest::newRow("columns, between")
        << true << 3
        << Points{{0, 26}, {0, 3}, {199, 3}, {199, 26}, {199, 74}, {199, 97}, {0, 97}, {0, 74}};
    QTest::newRow("rows, alone") << false << 0 << Points{{23, 3},   {3, 26},   {3, 74},   {23, 97},
                                                         {177, 97}, {197, 74}, {197, 26}, {177, 3}};
    QTest::newRow("rows, first") << false << 1 << Points{{23, 3},   {3, 26},   {3, 99},   {23, 99},
                                                         {177, 99}, {197, 99}, {197, 26}, {177, 3}};
    QTest::newRow("rows, last") << false << 2 << Points{{23, 0},   {3, 0},    {3, 74},  {23, 97},
                                                        {177, 97}, {197, 74}, {197, 0}, {177, 0}};
    QTest::newRow("rows, between")
        << false << 3
        << Points{{23, 0}, {3, 0}, {3, 99}, {23, 99}, {177, 99}, {197, 99}, {197, 0}, {177, 0}};
  }
  void shape() {
    QFETCH(bool, vertical);
    QFETCH(int, position);
    QFETCH(Points, points);
    QCOMPARE(PanelView::panelShape(200, 100, vertical, position), points);
  }

  // A view takes its panel's place in its scene; moving the panel changes the shape on the next
  // showing of the same panel.
  void shapeFollowsThePanelsPlace() {
    PanelView *v = view("B");
    QCOMPARE(v->getPanelShape(), PanelView::panelShape(300, 400, true, 3));
    PanelCmd::movePanels({1}, 3); // B gets a scene of its own
    QCOMPARE(scenes(m_sb), QString("[A C][B][D E]"));
    v->setPanel(panel(m_sb, "B"), false);
    QCOMPARE(v->getPanelShape(), PanelView::panelShape(300, 400, true, 0));
  }

  void clickSelects_data() {
    QTest::addColumn<QString>("current");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("expected");
    const int ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier;
    QTest::newRow("plain") << "A" << QList<int>{0, 1} << "C" << 0 << "{2} current C";
    QTest::newRow("ctrl adds") << "A" << QList<int>{0} << "C" << ctrl << "{0,2} current A";
    QTest::newRow("ctrl removes") << "A" << QList<int>{0, 2} << "C" << ctrl << "{0} current A";
    QTest::newRow("ctrl, no current") << "-" << QList<int>{0} << "C" << ctrl << "{2} current C";
    QTest::newRow("shift forward") << "A" << QList<int>{0} << "D" << shift << "{0,1,2,3} current A";
    QTest::newRow("shift back from highest")
        << "A" << QList<int>{1, 4} << "C" << shift << "{1,2,3,4} current A";
    QTest::newRow("shift, empty selection")
        << "A" << QList<int>{} << "D" << shift << "{} current A";
    QTest::newRow("shift, no current") << "-" << QList<int>{0} << "D" << shift << "{3} current D";
    QTest::newRow("ctrl+shift is plain")
        << "A" << QList<int>{0} << "C" << (ctrl | shift) << "{2} current C";
  }
  void clickSelects() {
    QFETCH(QString, current);
    QFETCH(QList<int>, selected);
    QFETCH(QString, clicked);
    QFETCH(int, modifiers);
    QFETCH(QString, expected);
    fixture::selectPanels(m_sb, current, std::set<int>(selected.begin(), selected.end()));
    PanelView *v = view(clicked);
    QSignalSpy changes(TApp::instance()->getSelectionHandle(), &SelectionHandle::selectionChanged);
    QTest::mouseClick(v, Qt::LeftButton, Qt::KeyboardModifiers(modifiers), QPoint(150, 300));
    QCOMPARE(selection(), expected);
    // A range goes in as one change: its readers are told once, not once a panel.
    QVERIFY(changes.count() <= 1);
  }

  // A double click adds the whole scene to what its first press selected.
  void doubleClickSelectsTheScene() {
    fixture::selectPanels(m_sb, "A", {0});
    PanelView *v = view("D");
    QTest::mouseDClick(v, Qt::LeftButton, {}, QPoint(150, 300));
    QCOMPARE(selection(), QString("{3,4} current D"));
    QTest::mouseDClick(v, Qt::LeftButton, Qt::ControlModifier, QPoint(150, 300));
    QCOMPARE(selection(), QString("{3,4} current D"));
  }

  void dropMovesThePanel_data() {
    QTest::addColumn<QString>("dragged");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("order");
    QTest::newRow("onto a later panel lands after it") << "B"
                                                       << "D"
                                                       << "ACDBE";
    QTest::newRow("onto an earlier panel lands before it") << "E"
                                                           << "B"
                                                           << "AEBCD";
    QTest::newRow("onto the last panel") << "A"
                                         << "E"
                                         << "BCDEA";
  }
  void dropMovesThePanel() {
    QFETCH(QString, dragged);
    QFETCH(QString, target);
    QFETCH(QString, order);
    PanelView *v = view(target);
    v->dropPanel(panel(m_sb, dragged)->getGlobalIndex());
    QCOMPARE(fixture::order(m_sb), order);
    QCOMPARE(m_stack->count(), 1);
    QCOMPARE(m_stack->text(0), QString("Move Panel"));
  }

  // Drop data that does not come from a widget of this program is refused, also when it looks
  // like a panel index.
  void foreignDropIsRefused() {
    PanelView *v = view("B");
    QMimeData data;
    QByteArray bytes;
    QDataStream(&bytes, QIODevice::WriteOnly) << qint32(0);
    data.setData("panel/index", bytes);
    QDragEnterEvent enter(QPoint(10, 10), Qt::MoveAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(v, &enter);
    QVERIFY(!enter.isAccepted());
    QVERIFY(!v->isDropHighlighted());
    QDropEvent drop(QPointF(10, 10), Qt::MoveAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(v, &drop);
    QVERIFY(!drop.isAccepted());
    QCOMPARE(fixture::order(m_sb), QString("ABCDE"));
    QCOMPARE(m_stack->count(), 0);
  }

  // At the width of a panel in the Columns layout of a first-run window, the notes show a
  // short line whole and the duration its value, with room for one more digit.
  void barGivesTheNotesTheRoom() {
    PanelView *v = view("B");
    Bar *bar = v->getBar();
    bar->setNote1(QStringLiteral("Dawn, looking west"));
    v->resize(318, 280);
    m_host->show();
    v->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
    bar->layout()->activate();
    LkLineEdit *note = bar->note1Field();
    TimeWidget *time = bar->timeField();
    const int needed = note->fontMetrics().horizontalAdvance(note->text());
    QVERIFY2(note->width() > needed + 8,
             qPrintable(QString("%1 for %2").arg(note->width()).arg(needed)));
    const int timeText = time->fontMetrics().horizontalAdvance(time->text() + "0");
    QVERIFY2(time->width() >= timeText && time->width() < note->width(),
             qPrintable(QString("%1 for %2").arg(time->width()).arg(timeText)));
  }

  // A note is stored when editing finishes, marks the document modified and leaves no undo step.
  void noteCommitsOnEditingFinished() {
    PanelView *v = view("B");
    LkLineEdit *field = v->getBar()->note2Field();
    field->setText("wide shot");
    QCOMPARE(panel(m_sb, "B")->getNote2(), QString());
    emit field->editingFinished();
    QCOMPARE(panel(m_sb, "B")->getNote2(), QString("wide shot"));
    QVERIFY(TApp::instance()->getStoryBoardHandle()->isModified());
    QCOMPARE(m_stack->count(), 0);
  }

  // One duration edit is one undo step, though both the bar and the view hear it; the same value
  // again records nothing.
  void durationIsOneUndoStep() {
    PanelView *v = view("B");
    TimeWidget *time = v->getBar()->timeField();
    time->setTime(7);
    emit time->timeChanged();
    QCOMPARE(panel(m_sb, "B")->getTime(), 7);
    QCOMPARE(m_stack->count(), 1);
    emit time->timeChanged();
    QCOMPARE(m_stack->count(), 1);
    m_stack->undo();
    QCOMPARE(panel(m_sb, "B")->getTime(), 2);
  }

  // Typing a caption stores its html in the panel and marks the document modified; only showing
  // a panel does not.
  void captionTypingIsKept() {
    PanelView *v = view("C");
    QVERIFY(!TApp::instance()->getStoryBoardHandle()->isModified());
    LkToolBox *list = v->getCaptionList();
    QCOMPARE(list->count(), 3);
    auto *edit = qobject_cast<LkTextEdit *>(list->getWidget(1));
    QVERIFY(edit);
    edit->insertPlainText("Boom");
    QVERIFY(panel(m_sb, "C")->getCaption(1)->getText().contains("Boom"));
    QVERIFY(TApp::instance()->getStoryBoardHandle()->isModified());
    // The view shows it again from the panel, unchanged.
    v->setPanel(panel(m_sb, "A"), false);
    v->setPanel(panel(m_sb, "C"), false);
    QVERIFY(qobject_cast<LkTextEdit *>(list->getWidget(1))->toPlainText() == "Boom");
  }

  // Filled again with the panel it shows, as a finished background picture read or a change of
  // the storyboard fills it, a caption editor keeps the caret and the undo steps of the user's
  // typing; a text changed in the panel meanwhile shows, and another panel, even with the same
  // text, starts afresh.
  void refillKeepsTheTyping_data() {
    QTest::addColumn<QString>("next");
    QTest::addColumn<bool>("sameText");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<bool>("undo");
    QTest::newRow("same panel, same text") << "C" << true << "Boom" << 2 << true;
    QTest::newRow("same panel, text changed") << "C" << false << "Bang" << 0 << false;
    QTest::newRow("another panel, same text") << "A" << true << "Boom" << 0 << false;
  }
  void refillKeepsTheTyping() {
    QFETCH(QString, next);
    QFETCH(bool, sameText);
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(bool, undo);
    PanelView *v = view("C");
    auto *edit = qobject_cast<LkTextEdit *>(v->getCaptionList()->getWidget(1));
    QVERIFY(edit);
    edit->insertPlainText("Boom");
    QTextCursor cursor = edit->textCursor();
    cursor.setPosition(2);
    edit->setTextCursor(cursor);
    panel(m_sb, next)
        ->getCaption(1)
        ->setText(sameText ? edit->toHtml() : QStringLiteral("<p>Bang</p>"));
    v->setPanel(panel(m_sb, next), false);
    QCOMPARE(edit->toPlainText(), text);
    QCOMPARE(edit->textCursor().position(), caret);
    QCOMPARE(edit->document()->isUndoAvailable(), undo);
  }

  // A sketch note adds a last "Sketch" item; removing the note removes it on the next refresh.
  void sketchNoteItem() {
    Panel *b = panel(m_sb, "B");
    b->addSketchNote();
    PanelView *v = view("B");
    LkToolBox *list = v->getCaptionList();
    QCOMPARE(list->count(), 4);
    QCOMPARE(list->getTitle(3), QString("Sketch"));
    QVERIFY(!list->isTextCaption(3));
    b->removeSketchNote();
    v->updateToolBox();
    QCOMPARE(list->count(), 3);
    QVERIFY(!list->hasSketchCaption());
  }

  // The handle sits at the middle of the top edge in columns and of the left edge in rows; the
  // scene duration tip is always in hours, minutes, seconds and frames.
  void handleAndSceneTip() {
    QCOMPARE(view("A", true)->getHandleRect(), QRect(150, 8, 8, 8));
    QCOMPARE(view("A", false)->getHandleRect(), QRect(8, 200, 8, 8));
    TApp::instance()->setTimeCode(TApp::Frames);
    PanelView *v = view("D");
    TApp::instance()->setTimeCode(TApp::SSFF);
    QCOMPARE(v->getBar()->timeField()->toolTip(),
             "Scene duration: " +
                 TApp::instance()->getStoryBoardHandle()->getTimeCodeString(4, TApp::HHMMSSFF));
    QCOMPARE(v->getBar()->timeField()->toolTip().section(": ", 1).count(':'), 3); // H:MM:SS:FF
  }

  // An emptied view holds no panel and lets go of its connection to it.
  void emptyView() {
    PanelView *v = view("A");
    QVERIFY(v->hasPanel());
    v->setPanel(nullptr, false);
    QVERIFY(!v->hasPanel());
    QVERIFY(!v->getPanel());
    panel(m_sb, "A")->setNote1("changed");
    QVERIFY(v->getBar()->getNote1() != "changed");
  }
};

PLOTVANE_TEST_MAIN(TestPanelView)
#include "test_panelview.moc"
