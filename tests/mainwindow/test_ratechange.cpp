#include "testmain.h"

#include "windowfixture.h"

#include "../app/settingsfixture.h"
#include "app/storyboardsettingspopup.h"
#include "frames/mainview.h"
#include "frames/timedisplays.h"
#include "mainwindow/panelbar.h"
#include "mainwindow/panelitem.h"
#include "mainwindow/panelview.h"
#include "mainwindow/singleviewframe.h"
#include "mainwindow/thumbnailsscene.h"
#include "playback/playbackclock.h"
#include "timeline/previewer.h"
#include "timeline/timeline.h"
#include "timeline/timelineviewframe.h"

#include "timecode.h"
#include "tsoundoutputdevice.h"
#include "timewidget.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

// A storyboard's frame rate changed through Storyboard Settings, with the time-code offset typed
// before or after it or in a later visit: the offset is read at the rate the dialog shows, and
// every time the window shows counts at the new rate at once.
class TestRateChange : public QObject {
  Q_OBJECT
  TemporarySettings m_settings;
  std::unique_ptr<MainWindow> m_w;
  Larkmere::StoryBoard *m_sb = nullptr;

  TApp *app() { return TApp::instance(); }

  // Opens the storyboard's settings from the menu entry named (Storyboard Settings, or File ›
  // New), runs the steps on the dialog as a user does them and clicks the button; gives what the
  // offset field shows before the click. Steps: "rate 24", "offset 0:00:10:00", "title Pilot":
  // the field takes the focus, its text is replaced, then Tab; "tab rate 24": the same in the
  // field the Tab before reached; "click rate 24": the field clicked and its text replaced, no
  // Tab, so that a click ends it.
  QString settings(const QStringList &steps, const QString &button = "OK",
                   const char *command = "&Storyboard Settings...") {
    QString shown;
    bool done = false;
    std::function<void()> type;
    type = [&] {
      auto *dialog = qobject_cast<StoryboardSettingsPopup *>(QApplication::activeModalWidget());
      if (!dialog || !dialog->isActiveWindow()) {
        QTimer::singleShot(10, this, type);
        return;
      }
      for (const QString &step : steps)
        typeStep(dialog, step);
      shown = dialog->findChild<TimeWidget *>()->text();
      for (QPushButton *b : dialog->findChildren<QPushButton *>())
        if (b->text() == button) QTest::mouseClick(b, Qt::LeftButton);
      done = true;
    };
    QTimer::singleShot(0, this, type);
    m_w->getAction(command)->trigger();
    [&] { QVERIFY(done); }();
    return shown;
  }
  void typeStep(StoryboardSettingsPopup *dialog, const QString &step) {
    QStringList words = step.split(' ');
    const QString how = words[0] == "click" || words[0] == "tab" ? words.takeFirst() : QString();
    QWidget *field = words[0] == "rate"    ? static_cast<QWidget *>(dialog->findChild<QSpinBox *>())
                     : words[0] == "title" ? dialog->findChildren<QLineEdit *>().at(1)
                                           : dialog->findChild<TimeWidget *>();
    if (how == "click")
      QTest::mouseClick(words[0] == "rate" ? field->findChild<QLineEdit *>() : field,
                        Qt::LeftButton);
    else if (how != "tab")
      field->setFocus();
    QVERIFY2(field->hasFocus(), qPrintable(step));
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, words.value(1));
    if (how != "click") QTest::keyClick(field, Qt::Key_Tab);
  }

private Q_SLOTS:
  void init() {
    m_settings.clear();
    m_w = std::make_unique<MainWindow>();
    // Panels of 30 and 18 frames in a storyboard read at 12 frames per second.
    m_sb = fixture::openStoryBoard(m_w.get(), {{30, 18}});
    app()->getStoryBoardHandle()->setFPS(12);
    app()->setTimeCode(TApp::SSFF);
    app()->getPanelHandle()->setPanel(m_sb->getPanel(0));
    m_w->resize(1024, 560);
    m_w->show();
    m_w->setOneViewLayout();
    QVERIFY(QTest::qWaitForWindowActive(m_w.get()));
  }
  void cleanup() { fixture::closeWindow(m_w); }

  void timesAfterARateChange_data() {
    QTest::addColumn<int>("storedOffset");
    QTest::addColumn<QStringList>("visits"); // one dialog each, its steps split by ", "
    QTest::addColumn<int>("fps");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("shown");
    QTest::newRow("rate, then offset")
        << 0 << QStringList{"rate 24, offset 0:00:10:00"} << 24 << 240 << "0:00:10:00";
    QTest::newRow("offset, then rate")
        << 0 << QStringList{"offset 0:00:10:00, rate 24"} << 24 << 240 << "0:00:10:00";
    QTest::newRow("offset alone") << 0 << QStringList{"offset 0:00:10:00"} << 12 << 120
                                  << "0:00:10:00";
    QTest::newRow("rate, offset in a later visit")
        << 0 << QStringList{"rate 24", "offset 0:00:10:00"} << 24 << 240 << "0:00:10:00";
    // The offset is a time: a new rate keeps the time it shows.
    QTest::newRow("rate alone") << 120 << QStringList{"rate 25"} << 25 << 250 << "0:00:10:00";
    QTest::newRow("slower, frames over")
        << 0 << QStringList{"offset 1:00:00:11, rate 6"} << 6 << 6 * 3600 + 11 << "1:00:01:05";
    // Filled top to bottom: the offset is read at OK, at the rate then shown, never at the rate
    // it was typed beside (0:00:00:18 at 12 is not 0:00:01:06, 30 frames at 24).
    QTest::newRow("offset, then rate, by keys")
        << 0 << QStringList{"offset 0:00:00:18, tab rate 24"} << 24 << 18 << "0:00:00:18";
    QTest::newRow("offset, then rate, by mouse")
        << 0 << QStringList{"click offset 0:00:00:18, click rate 24"} << 24 << 18 << "0:00:00:18";
    // Frames past the rate's last count on into the seconds.
    QTest::newRow("frames past the new rate")
        << 0 << QStringList{"offset 0:00:00:30, tab rate 24"} << 24 << 30 << "0:00:01:06";
  }
  void timesAfterARateChange() {
    QFETCH(int, storedOffset);
    QFETCH(QStringList, visits);
    QFETCH(int, fps);
    QFETCH(int, offset);
    QFETCH(QString, shown);
    m_sb->setFrameCountOffset(storedOffset);
    for (const QString &visit : visits)
      settings(visit.split(", "));
    QCOMPARE(m_sb->getFPS(), fps);
    QCOMPARE(m_sb->getFrameCountOffset(), offset);
    QCOMPARE(settings({}, "Cancel"), shown);

    // Every time the window shows, at the new rate, with no other change.
    auto *frame = static_cast<SingleViewFrame *>(m_w->getViewFrame(MainWindow::OneViewLayout));
    const auto at = [fps](int frames, int mode) { return TimeCode::format(frames, fps, mode); };
    QCOMPARE(frame->getPanelView()->getBar()->timeField()->text(), at(30, TApp::SSFF));
    QCOMPARE(frame->getPanelView()->getBar()->timeField()->toolTip(),
             "Scene duration: " + at(48, TApp::HHMMSSFF));
    PanelItem *item = m_w->getThumbnailsScene()->getItem(1);
    QVERIFY(item);
    QCOMPARE(item->getDurationText(), at(18, TApp::SSFF));
    QCOMPARE(frame->findChild<CurrentTime *>()->getText(), at(30, TApp::HHMMSSFF));
    QCOMPARE(frame->findChild<TotalTime *>()->getText(), at(48, TApp::HHMMSSFF));
    QCOMPARE(app()->getTimeLine()->getFps(), fps);
    // So do the views of a layout shown only now.
    m_w->setVerticalLayout();
    auto *columns = static_cast<MainView *>(m_w->getViewFrame(MainWindow::VerticalLayout));
    QVERIFY(columns->getCurrentPanelView());
    QCOMPARE(columns->getCurrentPanelView()->getBar()->timeField()->text(), at(30, TApp::SSFF));
  }

  // File › New reads its offset the same way.
  void newStoryBoardReadsTheOffsetAtOK_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::newRow("by keys") << QStringList{"offset 0:00:00:18", "tab rate 24"};
    QTest::newRow("by mouse") << QStringList{"click offset 0:00:00:18", "click rate 24"};
  }
  void newStoryBoardReadsTheOffsetAtOK() {
    QFETCH(QStringList, steps);
    app()->getStoryBoardHandle()->setModified(false); // no save question
    settings(steps, "OK", "&New...");
    Larkmere::StoryBoard *sb = app()->getStoryBoardHandle()->getStoryBoard();
    QVERIFY(sb != m_sb);
    QCOMPARE(sb->getFPS(), 24);
    QCOMPARE(sb->getFrameCountOffset(), 18);
  }

  // Only a new rate stops playback; OK with the values as they were changes nothing at all.
  void okStopsPlaybackOnlyForANewRate_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("playing");
    QTest::addColumn<bool>("modified");
    QTest::newRow("nothing changed") << QStringList{} << "OK" << true << false;
    QTest::newRow("rate retyped as it was") << QStringList{"rate 12"} << "OK" << true << false;
    QTest::newRow("title") << QStringList{"title Pilot"} << "OK" << true << true;
    QTest::newRow("offset") << QStringList{"offset 0:00:01:00"} << "OK" << true << true;
    QTest::newRow("new rate") << QStringList{"rate 24"} << "OK" << false << true;
    QTest::newRow("new rate, cancelled") << QStringList{"rate 24"} << "Cancel" << true << false;
  }
  void okStopsPlaybackOnlyForANewRate() {
    QFETCH(QStringList, steps);
    QFETCH(QString, button);
    QFETCH(bool, playing);
    QFETCH(bool, modified);
    m_w->setTimelineLayout();
    auto *frame = static_cast<TimeLineViewFrame *>(m_w->getViewFrame(MainWindow::TimelineLayout));
    Previewer *previewer = frame->getPreviewer();
    // Stands still on a clock moved by hand: it plays until something stops it.
    previewer->setClock(std::make_unique<ManualClock>());
    previewer->setSoundDeviceFactory([] { return nullptr; });
    frame->getPlaybackAction(PlaybackControls::Play)->trigger();
    QVERIFY(previewer->isPlaying());
    app()->getStoryBoardHandle()->setModified(false);
    settings(steps, button);
    QCOMPARE(previewer->isPlaying(), playing);
    QCOMPARE(app()->getStoryBoardHandle()->isModified(), modified);
    frame->getPlaybackAction(PlaybackControls::Pause)->trigger();
  }
};

PLOTVANE_TEST_MAIN(TestRateChange)
#include "test_ratechange.moc"
