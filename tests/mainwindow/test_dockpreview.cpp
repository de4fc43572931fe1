#include "testmain.h"

#include "windowfixture.h"

#include "../app/settingsfixture.h"

#include "app/settingskeys.h"
#include "commands/panelcmd.h"
#include "commands/panelselection.h"
#include "mainwindow/dockpreview.h"
#include "playback/playbackclock.h"
#include "timeline/previewer.h"

#include <QAction>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>

using namespace fixture;

// The Preview window: which panels it plays, its play controls, how it follows the selection,
// and its place on the screen.
class TestDockPreview : public QObject {
  Q_OBJECT
  TemporarySettings m_settings;
  std::unique_ptr<MainWindow> m_w;
  Larkmere::StoryBoard *m_sb = nullptr;
  ManualClock *m_clock = nullptr;

  DockPreview *open() {
    m_w->onOpenDockPreview();
    DockPreview *dock = m_w->getPreview();
    if (!m_clock) {
      auto clock = std::make_unique<ManualClock>();
      m_clock = clock.get();
      dock->getPreviewer()->setClock(std::move(clock));
    }
    return dock;
  }
  // Moves the clock a frame at a time until playback stops or n frames have passed; returns the
  // frames shown.
  QList<int> tick(int n) {
    Previewer *p = m_w->getPreview()->getPreviewer();
    QSignalSpy shown(p, &Previewer::currentFrameChanged);
    for (int i = 0; i < n && p->isPlaying(); ++i) {
      m_clock->setElapsedUs(m_clock->elapsedUs() + 1000000 / p->getFps());
      p->onTimeOut();
    }
    QList<int> frames;
    for (const QList<QVariant> &args : shown)
      frames.append(args.at(0).toInt());
    return frames;
  }

private Q_SLOTS:
  void init() {
    m_settings.clear();
    m_clock = nullptr;
    m_w = std::make_unique<MainWindow>();
    m_w->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_w.get()));
    // Ten panels of 10 frames.
    m_sb = openStoryBoard(m_w.get(), {{10, 10, 10, 10, 10}, {10, 10, 10, 10, 10}});
    TApp::instance()->getPanelHandle()->setPanel(m_sb->getPanel(3));
  }
  void cleanup() { closeWindow(m_w); }

  // Without a panel selection the current panel plays alone; selected panels play in order,
  // once, skipping the others.
  void playsTheChosenPanels_data() {
    QTest::addColumn<QString>("selection");
    QTest::addColumn<QList<int>>("listed");
    QTest::addColumn<QList<int>>("firstShown");
    QTest::newRow("no selection: the current panel") << "" << QList<int>{} << QList<int>{31, 32};
    QTest::newRow("5, 2, 9 as 2, 5, 9") << "5,2,9" << QList<int>{2, 5, 9} << QList<int>{21, 22};
    QTest::newRow("one panel") << "7" << QList<int>{7} << QList<int>{71, 72};
  }
  void playsTheChosenPanels() {
    QFETCH(QString, selection);
    QFETCH(QList<int>, listed);
    QFETCH(QList<int>, firstShown);
    if (!selection.isEmpty()) selectPanels(selection);
    DockPreview *dock = open();
    Previewer *p = dock->getPreviewer();
    QVERIFY(dock->isVisible());
    QCOMPARE(p->getSelectedPanels(), listed);
    QVERIFY(!p->isSoundEnabled());
    dock->getPlayAction()->trigger();
    const QList<int> shown = tick(100);
    QCOMPARE(shown.mid(0, 2), firstShown);
    // Each listed panel's ten frames, or the current panel's, then back to the start.
    const int panels = listed.isEmpty() ? 1 : int(listed.size());
    QCOMPARE(shown.size(), panels * 10);
    for (int panel : listed)
      QVERIFY(shown.contains(panel * 10 + 9));
    QVERIFY(!p->isPlaying());
    QVERIFY(dock->getPauseAction()->isChecked());
  }

  // A selection change while playing stops playback, checks Pause and plays the new choice on
  // the next Play; while the window is hidden it changes nothing.
  void followsTheSelection() {
    DockPreview *dock = open();
    Previewer *p = dock->getPreviewer();
    dock->getLoopAction()->trigger();
    tick(3);
    QVERIFY(p->isPlaying());
    selectPanels("4");
    QVERIFY(!p->isPlaying());
    QVERIFY(dock->getPauseAction()->isChecked());
    QCOMPARE(p->getSelectedPanels(), QList<int>{4});
    QCOMPARE(p->getCurrentFrame(), 40);
    dock->hide();
    selectPanels("6,8");
    TApp::instance()->getPanelHandle()->setPanel(m_sb->getPanel(0));
    QCOMPARE(p->getSelectedPanels(), QList<int>{4});
    open();
    QCOMPARE(p->getSelectedPanels(), (QList<int>{6, 8}));
  }

  // The panels selected move with a step, its Undo or its Redo: the Preview plays them where they
  // now stand, as it does the selection of any moment.
  void followsItsPanelsWhenTheyMove_data() {
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QList<int>>("listed");
    QTest::newRow("moved before the first") << "2,3"
                                            << "move" << QList<int>{0, 1};
    QTest::newRow("joined") << "0,3"
                            << "join" << QList<int>{0, 1};
    QTest::newRow("undone") << "2,3"
                            << "move undo" << QList<int>{2, 3};
    QTest::newRow("redone") << "0,3"
                            << "join undo redo" << QList<int>{0, 1};
    QTest::newRow("a panel taken out before") << "2,3"
                                              << "delete" << QList<int>{1, 2};
  }
  void followsItsPanelsWhenTheyMove() {
    QFETCH(QString, selected);
    QFETCH(QString, steps);
    QFETCH(QList<int>, listed);
    selectPanels(selected);
    PanelSelection *selection = TApp::instance()->getPanelSelection();
    const PanelSelection::Panels panels = selection->getThings();
    DockPreview *dock = open();
    QUndoStack *stack = m_w->getUndoStack();
    for (const QString &step : steps.split(' ')) {
      if (step == "move") PanelCmd::movePanels(selection->getIndices(), 0);
      if (step == "join") PanelCmd::joinPanels(selection->getIndices());
      if (step == "delete") PanelCmd::deletePanel(PanelCmd::Position{0, 0});
      if (step == "undo") stack->undo();
      if (step == "redo") stack->redo();
    }
    QCOMPARE(dock->getPreviewer()->getSelectedPanels(), listed);
    // Still the panels the user selected.
    for (int i = 0; i < int(panels.size()); ++i)
      QCOMPARE(m_sb->getPanel(listed[i]), panels[i].getPointer());
  }

  // Play then Loop keeps playing and repeats; Pause stops and switches looping off, so the next
  // Play runs once.
  void playThenLoop() {
    DockPreview *dock = open();
    Previewer *p = dock->getPreviewer();
    dock->getPlayAction()->trigger();
    tick(4);
    dock->getLoopAction()->trigger();
    QVERIFY(p->isPlaying());
    QVERIFY(p->isLooping());
    tick(30);
    QVERIFY(p->isPlaying());
    QVERIFY(dock->getLoopAction()->isChecked());
    dock->getPauseAction()->trigger();
    QVERIFY(!p->isPlaying());
    QVERIFY(!p->isLooping());
    dock->getPlayAction()->trigger();
    tick(30);
    QVERIFY(!p->isPlaying());
    QVERIFY(dock->getPauseAction()->isChecked());
  }

  // Hiding while playing stops playback and checks Pause; the next opening puts the window where
  // it was, at its size.
  void hidingStopsAndKeepsThePlace() {
    DockPreview *dock = open();
    dock->setGeometry(QRect(120, 90, 360, 300));
    dock->getPlayAction()->trigger();
    tick(2);
    QVERIFY(dock->getPreviewer()->isPlaying());
    dock->close();
    QVERIFY(!dock->getPreviewer()->isPlaying());
    QVERIFY(dock->getPauseAction()->isChecked());
    dock->setGeometry(QRect(0, 0, 300, 240));
    open();
    QCOMPARE(dock->geometry(), QRect(120, 90, 360, 300));
  }

  // A place stored off every screen opens on a screen.
  void storedOffScreenOpensOnAScreen() {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    {
      QWidget elsewhere(nullptr, Qt::Tool);
      elsewhere.setGeometry(QRect(screen.right() + 4000, screen.bottom() + 3000, 320, 260));
      QSettings settings;
      settings.setValue(SettingsKeys::preferencesGroup() + "/" + SettingsKeys::previewerGeometry(),
                        elsewhere.saveGeometry());
    }
    DockPreview *dock = open();
    QVERIFY2(screen.intersects(dock->frameGeometry()),
             qPrintable(QStringLiteral("%1,%2").arg(dock->x()).arg(dock->y())));
    QCOMPARE(dock->size(), QSize(320, 260));
  }
};

PLOTVANE_TEST_MAIN(TestDockPreview)
#include "test_dockpreview.moc"
