#include "testmain.h"

#include "storyboardfixture.h"

#include "app/clipboard.h"
#include "app/selection.h"
#include "app/selectionhandle.h"
#include "app/toolhandle.h"
#include "commands/panelcmd.h"
#include "model/xsheetpage.h"
#include "app/tool.h"
#include "app/xsheetpagehandle.h"

namespace {
// A tool that counts its activations.
struct CountingTool : TTool {
  explicit CountingTool(const char *name) : TTool(name) {}
  int getToolType() const override { return ViewType; }
  void onActivate() override { ++activated; }
  void onDeactivate() override { ++deactivated; }
  int activated = 0;
  int deactivated = 0;
};

struct TestSelection : Selection {
  bool isEmpty() const override { return !selected; }
  void selectNone(bool notify) override {
    selected = false;
    ++emptied;
    if (notify) TApp::instance()->getSelectionHandle()->notifySelectionChanged();
  }
  void doCopy() override { log << "copy"; }
  void doPaste() override { log << "paste"; }
  void doDelete() override { log << "delete"; }
  void doCut() override { log << "cut"; }
  EditingWindowHandle::EditingWindow getEditingWindow() override { return window; }
  bool selected = true;
  int emptied = 0;
  QStringList log;
  EditingWindowHandle::EditingWindow window = EditingWindowHandle::MainEditingWindow;
};

struct Text : ClipboardData {
  explicit Text(QString t) : text(std::move(t)) { ++alive; }
  Text(const Text &o) : ClipboardData(), text(o.text) { ++alive; }
  ~Text() override { --alive; }
  ClipboardData *clone() const override { return new Text(*this); }
  QString text;
  static int alive;
};
int Text::alive = 0;
} // namespace

class TestHandles : public QObject {
  Q_OBJECT
  std::unique_ptr<QUndoStack> m_stack;

private Q_SLOTS:
  void init() { fixture::freshStoryBoard(m_stack); }

  void setToolCallsActivation() {
    ToolHandle h;
    CountingTool a("A"), b("B");
    QSignalSpy switched(&h, &ToolHandle::toolSwitched);
    h.setTool(&a);
    QCOMPARE(a.activated, 1);
    QCOMPARE(switched.count(), 1);
    h.setTool(&a);
    QCOMPARE(a.activated, 1);
    QCOMPARE(a.deactivated, 0);
    QCOMPARE(switched.count(), 1);
    h.setTool(&b);
    QCOMPARE(a.deactivated, 1);
    QCOMPARE(b.activated, 1);
    QCOMPARE(switched.count(), 2);
    h.setTool(static_cast<TTool *>(nullptr));
    QCOMPARE(b.deactivated, 1);
    QCOMPARE(switched.count(), 2);
    QVERIFY(!h.getTool());
  }

  void toolByName() {
    ToolHandle h;
    CountingTool a("A");
    h.bind("a", &a);
    h.setTool(QString("nothing"));
    QCOMPARE(h.getToolName(), QString("nothing"));
    QVERIFY(!h.getTool());
    QVERIFY(!h.getTool("nothing"));
    QCOMPARE(h.getToolsTable().size(), 1); // looking up does not bind
    h.setTool(QString("a"));
    QCOMPARE(h.getTool(), &a);
  }

  // A tool key tapped switches for good; held longer than 500 ms it switches back on release.
  void keyHeldSwitchesBack_data() {
    QTest::addColumn<qint64>("held");
    QTest::addColumn<QString>("after");
    QTest::newRow("tapped") << qint64(100) << "b";
    QTest::newRow("500 ms") << qint64(500) << "b";
    QTest::newRow("501 ms") << qint64(501) << "a";
    QTest::newRow("two seconds") << qint64(2000) << "a";
  }
  void keyHeldSwitchesBack() {
    QFETCH(qint64, held);
    QFETCH(QString, after);
    ToolHandle h;
    qint64 now = 1000;
    h.setClock([&now] { return now; });
    CountingTool a("A"), b("B");
    h.bind("a", &a);
    h.bind("b", &b);
    h.setTool(QString("a"));
    QSignalSpy switched(&h, &ToolHandle::toolSwitched);
    h.storeTool();
    h.setTool(QString("b")); // the shortcut
    now += held;
    h.restoreTool();
    QCOMPARE(h.getTool(), h.getTool(after));
    QCOMPARE(h.getToolName(), after);
    QCOMPARE(switched.count(), after == "a" ? 2 : 1);
  }

  void restoreWithoutChangeDoesNothing() {
    ToolHandle h;
    qint64 now = 0;
    h.setClock([&now] { return now; });
    CountingTool a("A");
    h.bind("a", &a);
    h.restoreTool(); // never stored
    QVERIFY(!h.getTool());
    h.setTool(QString("a"));
    h.storeTool();
    now = 10000;
    QSignalSpy switched(&h, &ToolHandle::toolSwitched);
    h.restoreTool();
    QCOMPARE(switched.count(), 0);
    // An unbound name is recorded and compared against.
    h.setTool(QString("unbound"));
    h.restoreTool();
    QCOMPARE(h.getToolName(), QString("a"));
    QCOMPARE(h.getTool(), &a);
  }

  void panelHandle() {
    PanelHandle *h = TApp::instance()->getPanelHandle();
    Larkmere::StoryBoard *sb = TApp::instance()->getStoryBoardHandle()->getStoryBoard();
    fixture::addScene(sb, {1});
    QSignalSpy switched(h, &PanelHandle::panelSwitched);
    h->setPanel(sb->getPanel(0));
    h->setPanel(sb->getPanel(0));
    QCOMPARE(switched.count(), 1);
    h->setPanel(nullptr);
    h->setPanel(nullptr);
    QCOMPARE(switched.count(), 2);
  }

  // A handle never points at a freed panel or page: it forgets one as it is destroyed, and keeps
  // a page that an undo record still holds. A panel deleted with its scene is no longer current
  // once it leaves: the panel before it takes over.
  void handlesForgetFreedObjects_data() {
    QTest::addColumn<QString>("held");
    QTest::addColumn<QString>("how");
    QTest::newRow("panel, Delete Scene, history dropped") << "panel"
                                                          << "delete scene";
    QTest::newRow("page, Delete Scene, history dropped") << "page"
                                                         << "delete scene";
    QTest::newRow("page, scene made shorter") << "page"
                                              << "shorten";
    QTest::newRow("panel, storyboard replaced") << "panel"
                                                << "replace";
    QTest::newRow("page, storyboard replaced") << "page"
                                               << "replace";
  }
  void handlesForgetFreedObjects() {
    QFETCH(QString, held);
    QFETCH(QString, how);
    TApp *app = TApp::instance();
    Larkmere::StoryBoard *sb = app->getStoryBoardHandle()->getStoryBoard();
    fixture::addScene(sb, {10});
    Larkmere::Scene *second = fixture::addScene(sb, {150, 20}); // two pages
    sb->updateXSheetPages(100);
    PanelHandle *panels = app->getPanelHandle();
    XSheetPageHandle *pages = app->getXSheetPageHandle();
    panels->setPanel(held == "panel" ? second->getPanel(0) : nullptr);
    pages->setPage(second->getXSheetPage(1));
    QSignalSpy panelSwitched(panels, &PanelHandle::panelSwitched);
    QSignalSpy pageSwitched(pages, &XSheetPageHandle::pageSwitched);
    auto pointee = [&]() -> QObject * {
      if (held == "panel") return panels->getPanel();
      return pages->getPage();
    };
    if (how == "delete scene" && held == "panel") {
      PanelCmd::deleteScene(1);
      QCOMPARE(panels->getPanel(), sb->getScene(0)->getPanel(0));
      QCOMPARE(panelSwitched.count(), 1);
      return;
    }
    if (how == "delete scene") {
      PanelCmd::deleteScene(1);
      QVERIFY(pointee()); // the undo record keeps the scene alive
      m_stack->clear();
    } else if (how == "shorten") {
      second->getPanel(0)->setTime(50); // one page is enough now
      QVERIFY(sb->updateXSheetPages(100));
    } else {
      app->getStoryBoardHandle()->setStoryBoard(new Larkmere::StoryBoard());
    }
    QVERIFY(!pointee());
    // Forgetting is silent, and switching on later touches nothing of what was freed.
    QCOMPARE(panelSwitched.count(), 0);
    QCOMPARE(pageSwitched.count(), 0);
    Larkmere::StoryBoard *now = app->getStoryBoardHandle()->getStoryBoard();
    Larkmere::Scene *scene = now->getSceneCount() ? now->getScene(0) : fixture::addScene(now, {5});
    now->updateXSheetPages(100);
    panels->setPanel(scene->getPanel(0));
    pages->setPage(scene->getXSheetPage(0));
    QCOMPARE(panelSwitched.count(), 1);
    QCOMPARE(pageSwitched.count(), 1);
    pages->resetPage();
  }

  void selectionSwitch() {
    SelectionHandle *h = TApp::instance()->getSelectionHandle();
    TestSelection a, b;
    QSignalSpy switched(h, &SelectionHandle::selectionSwitched);
    QSignalSpy changed(h, &SelectionHandle::selectionChanged);
    a.makeCurrent();
    QCOMPARE(Selection::getCurrent(), &a);
    a.makeCurrent();
    QCOMPARE(switched.count(), 1);
    // The previous selection is emptied silently after the switch is announced.
    int emptiedAtSwitch = -1;
    auto c = connect(h, &SelectionHandle::selectionSwitched, [&] { emptiedAtSwitch = a.emptied; });
    b.makeCurrent();
    disconnect(c);
    QCOMPARE(switched.count(), 2);
    QCOMPARE(emptiedAtSwitch, 0);
    QCOMPARE(a.emptied, 1);
    QVERIFY(a.isEmpty());
    QCOMPARE(changed.count(), 0);
    // Null is refused, so a selection cannot make itself not current.
    b.makeNotCurrent();
    QCOMPARE(Selection::getCurrent(), &b);
    Selection::setCurrent(nullptr);
    QCOMPARE(Selection::getCurrent(), &b);
    h->selectNone(true);
    QCOMPARE(changed.count(), 1);
  }

  // A storyboard going empties what every window has selected, not only the window worked in
  // last: the main window's panels stay selected while the sheet's pixels are current, and would
  // have been what Delete deleted in the next storyboard.
  void selectNoneEmptiesEveryWindow() {
    SelectionHandle *h = TApp::instance()->getSelectionHandle();
    TestSelection panels, pixels;
    pixels.window = EditingWindowHandle::XSheetEditingWindow;
    panels.makeCurrent();
    pixels.makeCurrent();
    QCOMPARE(h->getSelectionOf(EditingWindowHandle::MainEditingWindow), &panels);
    QSignalSpy changed(h, &SelectionHandle::selectionChanged);
    h->selectNone(true);
    QVERIFY(panels.isEmpty());
    QVERIFY(pixels.isEmpty());
    QCOMPARE(changed.count(), 1);
  }

  void selectionOperationsAndCut() {
    SelectionHandle *h = TApp::instance()->getSelectionHandle();
    TestSelection s;
    s.makeCurrent();
    h->doCopy();
    h->doPaste();
    h->doDelete();
    h->doCut();
    QCOMPARE(s.log, QStringList({"copy", "paste", "delete", "copy", "delete"}));
  }

  void destroyedSelectionIsForgotten() {
    {
      TestSelection s;
      s.makeCurrent();
    }
    QVERIFY(!Selection::getCurrent());
    TApp::instance()->getSelectionHandle()->doCopy(); // nothing current: nothing happens
  }

  void clipboardUndoStep() {
    Clipboard *clip = Clipboard::instance();
    clip->setData(nullptr, "", false);
    QVERIFY(!clip->getData());
    auto *first = new Text("first");
    clip->setData(first, "Copy", true);
    QCOMPARE(m_stack->count(), 1);
    QCOMPARE(m_stack->text(0), QString("Copy"));
    QCOMPARE(clip->getData(), first);
    // The same payload again: no step, nothing deleted.
    clip->setData(first, "Copy", true);
    QCOMPARE(m_stack->count(), 1);
    QCOMPARE(static_cast<Text *>(clip->getData())->text, QString("first"));
    auto *second = new Text("second");
    clip->setData(second, "Copy Panel", true);
    QCOMPARE(m_stack->count(), 2);
    m_stack->undo();
    QCOMPARE(clip->getData(), second); // undo names the step, nothing more
    m_stack->redo();
    QCOMPARE(clip->getData(), second);
    // Without the flag no step is pushed; the record keeps clones of its own.
    clip->setData(new Text("third"), "Copy", false);
    QCOMPARE(m_stack->count(), 2);
    const int alive = Text::alive;
    m_stack->clear();
    QCOMPARE(Text::alive, alive - 3); // one clone in the first record, two in the second
    clip->setData(nullptr, "", false);
    QCOMPARE(Text::alive, 0);
  }
};

PLOTVANE_TEST_MAIN(TestHandles)
#include "test_handles.moc"
