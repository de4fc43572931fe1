#include "testmain.h"

#include "canvasinput.h"
#include "documentcopy.h"
#include "menufixture.h"
#include "soundfixture.h"
#include "windowfixture.h"

#include "../app/settingsfixture.h"
#include "../timeline/stripfixture.h"

#include "app/clipboard.h"
#include "app/toolhandle.h"
#include "commands/layercmd.h"
#include "commands/layerselection.h"
#include "commands/panelcmd.h"
#include "commands/panelselection.h"
#include "commands/soundselection.h"
#include "commands/transitioncmd.h"
#include "commands/transitionselection.h"
#include "app/selectionhandle.h"
#include "model/audiotrack.h"
#include "model/camera.h"
#include "model/layer.h"
#include "model/palette.h"
#include "model/sketch.h"
#include "model/soundsequence.h"
#include "model/transition.h"
#include "playback/playbackclock.h"
#include "timeline/audiostrip.h"
#include "timeline/previewer.h"
#include "timeline/timeline.h"
#include "timeline/panelstrip.h"
#include "timeline/timelineheader.h"
#include "timeline/timelinesketchviewframe.h"
#include "timeline/timelineviewframe.h"
#include "tools/sketcharea.h"

#include "lktabbar.h"

#include <QAction>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QCheckBox>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QSlider>
#include <QStackedWidget>

#include <algorithm>
#include <cmath>
#include <map>

using namespace fixture;

namespace {

TApp *app() { return TApp::instance(); }

} // namespace

// The two timeline layouts: the shared timeline and header moved into the shown frame, the
// zoom slider, the bottom bar, the Timeline Sketch canvas and layer tabs, and the main window's
// audio-track commands on the track selected in the shown frame.
class TestTimeLineFrames : public QObject {
  Q_OBJECT
  TemporarySettings m_settings;
  std::unique_ptr<MainWindow> m_w;
  Larkmere::StoryBoard *m_sb = nullptr;

  TimeLine *timeLine() const { return app()->getTimeLine(); }
  TimeLineHeader *header() const { return app()->getTimeLineHeader(); }
  TimeLineViewFrame *previewFrame() const {
    return static_cast<TimeLineViewFrame *>(m_w->getViewFrame(MainWindow::TimelineLayout));
  }
  TimeLineSketchViewFrame *sketchFrame() const {
    return static_cast<TimeLineSketchViewFrame *>(
        m_w->getViewFrame(MainWindow::TimelineDrawLayout));
  }
  TimeLineFrame *frameOf(const QString &layout) const {
    return layout == "sketch" ? static_cast<TimeLineFrame *>(sketchFrame()) : previewFrame();
  }
  // Shows the layout by name: "preview", "sketch", "columns" or "full screen" (over preview).
  void showLayout(const QString &layout) {
    if (layout == "sketch")
      m_w->setTimelineDrawLayout();
    else if (layout == "columns")
      m_w->setVerticalLayout();
    else
      m_w->setTimelineLayout();
    if (layout == "full screen") m_w->onShowFullScreen();
  }
  // Three panels of 24, 36 and 12 frames at 24 fps and three audio tracks, the middle one with
  // a clip over frames 0..47.
  void openDocument() {
    m_sb = openStoryBoard(m_w.get(), {{24, 36, 12}});
    app()->getStoryBoardHandle()->setFPS(24);
    for (int i = 0; i < 3; ++i)
      timeLine()->addAudioStrip(QString(), true, true, 1.0);
    m_sb->getAudioTrack(1)->insertSoundSequence(0, rampClip(0, 48 * 44100 / 24).getPointer());
    app()->getStoryBoardHandle()->setModified(false);
    m_w->getUndoStack()->clear();
  }
  // The frame's previewer on a clock moved by hand and without a sound output, so that it plays
  // on that clock.
  ManualClock *handClock(TimeLineFrame *frame) {
    auto clock = std::make_unique<ManualClock>();
    ManualClock *c = clock.get();
    frame->getPreviewer()->setClock(std::move(clock));
    frame->getPreviewer()->setSoundDeviceFactory([] { return nullptr; });
    return c;
  }
  // Moves the clock a frame at a time, n times or until playback stops.
  static void tick(Previewer *p, ManualClock *clock, int n) {
    for (int i = 0; i < n && p->isPlaying(); ++i) {
      clock->setElapsedUs(clock->elapsedUs() + 1000000 / p->getFps());
      p->onTimeOut();
    }
  }
  // Which of Play, Pause and Loop is checked, and which of them holds Space.
  static QString checkedAction(const TimeLineFrame *f) {
    for (auto [a, name] :
         {std::pair{PlaybackControls::Play, "play"}, std::pair{PlaybackControls::Pause, "pause"},
          std::pair{PlaybackControls::Loop, "loop"}})
      if (f->getPlaybackAction(a)->isChecked()) return name;
    return "none";
  }
  static QString spaceHolder(const TimeLineFrame *f) {
    QStringList holders;
    for (auto [a, name] :
         {std::pair{PlaybackControls::Play, "play"}, std::pair{PlaybackControls::Pause, "pause"},
          std::pair{PlaybackControls::Loop, "loop"}})
      if (f->getPlaybackAction(a)->shortcut() == QKeySequence(Qt::Key_Space)) holders << name;
    return holders.join(',');
  }
  // Every panel's thumbnail lands, asked for as the panel strip asks while it paints, and the
  // panel's shows its picture's top-left colour.
  void expectThumbnails(int panel, const QColor &corner) {
    const int n = app()->getStoryBoardHandle()->getStoryBoard()->getPanelCount();
    QCOMPARE(timeLine()->getPanelCount(), n);
    for (int i = 0; i < n; ++i)
      QVERIFY2(
          plotvane_test::waitForBackground([&] { return !timeLine()->getPanelImage(i).isNull(); }),
          qPrintable(QString("panel %1").arg(i)));
    const QColor c = timeLine()->getPanelImage(panel).pixelColor(0, 0);
    QVERIFY2(std::abs(c.red() - corner.red()) <= 8 && std::abs(c.green() - corner.green()) <= 8 &&
                 std::abs(c.blue() - corner.blue()) <= 8,
             qPrintable(c.name()));
  }
  // A storyboard as a morning's work leaves it: three scenes of ten panels of assorted lengths,
  // camera moves on some, a fade in at the start and a fade out at the end, and two sound clips,
  // the last one placed still selected on its track, so that no panel is selected.
  void openMorning() {
    m_sb = openStoryBoard(m_w.get(), {{12, 20, 8, 15, 24, 10, 30, 6, 18, 12},
                                      {16, 14, 9, 25, 11, 20, 7, 13, 22, 10},
                                      {12, 12, 12, 18, 6, 24, 10, 9, 14, 30}});
    for (int i : {3, 5, 10, 14, 15, 21}) {
      Camera *camera = m_sb->getPanel(i)->getSketch()->getCamera();
      camera->hasStart = camera->hasEnd = true;
      camera->setEndPos(camera->getStartPos() + QPointF(40, 20));
    }
    TransitionCmd::addFadeInTransition(m_sb->getPanel(0), Qt::black);
    TransitionCmd::addFadeOutTransition(m_sb->getPanel(29), Qt::black);
    const char *sounds[] = {"mix-a-44100.wav", "mix-b-44100.wav"};
    for (int k = 0; k < 2; ++k) {
      AudioStrip *track = timeLine()->addAudioStrip(QString(), true, true, 1.0);
      QVERIFY(track->insertSoundSequence(40 + 200 * k, soundFile(sounds[k]), 0, 0));
    }
    SoundSelection *clips = timeLine()->getSoundSelection();
    clips->selectAt({{1, 0}}, true);
    clips->makeCurrent();
    QVERIFY(app()->getPanelSelection()->isEmpty());
    m_w->getUndoStack()->clear();
  }
  // Brings panel i under the timeline's frame as the user does: "strip" clicks its block on the
  // panel strip, "ruler" clicks the ruler inside it, "keys" steps into it with the arrow key
  // from the last frame of the panel before.
  void pickPanel(int i, const QString &how) {
    TimeLine *t = timeLine();
    const int start = m_sb->getFrameByPanel(i - 1);
    t->setZoomFactor(0, start);
    if (how == "strip") {
      const int x = int(t->frameToX(start + 2) - t->transformedPos(0));
      QTest::mouseClick(t->getPanelStrip(), Qt::LeftButton, {}, QPoint(x, 30));
    } else if (how == "ruler") {
      clickRuler(start + 2);
    } else {
      clickRuler(start - 1);
      QTest::keyClick(t, Qt::Key_Right);
    }
  }
  // Opens the Transition menu from the menu bar; the entry, as the open menu shows it.
  QAction *openTransitionMenu(const char *entry) {
    QMenu *menu = fixture::menuByTitle(*m_w, tr("&Transition"));
    QMenuBar *bar = m_w->menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
    if (!QTest::qWaitFor([menu] { return menu->isVisible(); })) return nullptr;
    return m_w->getAction(entry);
  }
  // Clicks the entry of the open Transition menu; a greyed one leaves the menu open, which
  // Escape then closes.
  void pickFromMenu(QAction *entry) {
    QMenu *menu = fixture::menuByTitle(*m_w, tr("&Transition"));
    const QPoint on = menu->actionGeometry(entry).center();
    QTest::mouseMove(menu->windowHandle(), on);
    QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {}, on);
    if (menu->isVisible()) QTest::keyClick(menu, Qt::Key_Escape);
    QTRY_VERIFY(!menu->isVisible());
  }
  QString lastUndoText() const {
    const QUndoStack *stack = m_w->getUndoStack();
    return stack->count() ? stack->text(stack->count() - 1) : QString();
  }
  // A click on the ruler at the frame.
  void clickRuler(int frame) {
    TimeLine *t = timeLine();
    const QPoint at(int(t->frameToX(frame) - t->transformedPos(0)) + 2, 10);
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(t->getCurrentFrame(), frame);
  }
  // The ruler and the player of the timeline layout shown stand on one frame inside the
  // storyboard, and Timeline Sketch draws on the panel there.
  void expectFramesAgree(const QString &step) {
    const int frame = timeLine()->getCurrentFrame();
    QVERIFY2(frame < std::max(1, m_sb->getTotalFrameCount()), qPrintable(step));
    TimeLineFrame *shown =
        previewFrame()->isVisible() ? static_cast<TimeLineFrame *>(previewFrame()) : sketchFrame();
    QVERIFY2(shown->getPreviewer()->getCurrentFrame() == frame, qPrintable(step));
    if (shown == sketchFrame())
      QVERIFY2(sketchFrame()->getCurrentPanel() == m_sb->getPanelByFrame(frame), qPrintable(step));
  }
  // Where the panel strip shows panel i's thumbnail, inside the frame drawn over its edges.
  QRect stripPicture(int i) const {
    const TimeLine *t = timeLine();
    const qint64 origin = t->transformedPos(0);
    const qint64 left = qint64(t->getPanelWidth(i - 1) * t->getScaleFactor()) - origin;
    const qint64 right = qint64(t->getPanelWidth(i) * t->getScaleFactor()) - origin;
    const QSize size = TimeLine::thumbnailSize();
    const int x = int(left + (right - left - size.width()) / 2);
    const int y = (t->getPanelStrip()->height() - 1 - size.height()) / 2;
    return QRect(x + 1, y, size.width() - 2, size.height() - 1);
  }
  // Every thumbnail in sight is drawn, asked for as the panel strip asks while it paints;
  // returns them by panel.
  std::map<const Larkmere::Panel *, QImage> settledThumbnails() {
    TimeLine *t = timeLine();
    std::map<const Larkmere::Panel *, QImage> shown;
    const bool settled = plotvane_test::waitForBackground([&] {
      shown.clear();
      for (int i = 0; i < t->getPanelCount(); ++i)
        shown[m_sb->getPanel(i)] = t->getPanelImage(i);
      return !t->isDrawingThumbnail() &&
             std::none_of(shown.begin(), shown.end(),
                          [](const auto &s) { return s.second.isNull(); });
    });
    if (!settled) qWarning("thumbnails still drawing");
    return shown;
  }
  // Each slot of the panel strip shows its own panel's drawing as it is now, as a fresh drawing
  // of the panel gives it; the panels whose thumbnail was drawn again since `before` are those
  // at the indices (none checked for "*"). The ruler and the player show one frame, inside the
  // storyboard.
  void expectStrip(const std::map<const Larkmere::Panel *, QImage> &before, const QString &redrawn,
                   const QString &step) {
    TimeLine *t = timeLine();
    const int n = m_sb->getPanelCount();
    QCOMPARE(t->getPanelCount(), n);
    const std::map<const Larkmere::Panel *, QImage> shown = settledThumbnails();
    const QImage strip = t->getPanelStrip()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QStringList drawnAgain;
    for (int i = 0; i < n; ++i) {
      const Larkmere::Panel *panel = m_sb->getPanel(i);
      QImage fresh;
      Sketch::drawSmallImage(panel->getSketch()->takeSnapshot(), fresh, TimeLine::thumbnailSize(),
                             Qt::white, Sketch::SmallImageStyle::MergedStretched);
      const QImage thumbnail = shown.at(panel);
      QVERIFY2(thumbnail == fresh, qPrintable(QString("%1: slot %2's picture").arg(step).arg(i)));
      const QRect r = stripPicture(i);
      QVERIFY2(strip.copy(r) ==
                   fresh.copy(QRect(QPoint(1, 0), r.size())).convertToFormat(QImage::Format_RGB32),
               qPrintable(QString("%1: slot %2 on the strip").arg(step).arg(i)));
      const auto old = before.find(panel);
      if (old == before.end() || old->second.cacheKey() != thumbnail.cacheKey())
        drawnAgain << QString::number(i);
    }
    if (redrawn != "*") QCOMPARE(drawnAgain.join(','), redrawn);
    expectFramesAgree(step);
  }
  // An edit of the panels or of the second panel's drawing, or Undo or Redo, as the user makes
  // them in the layout shown.
  void edit(const QString &step, Larkmere::Panel *second, const QString &layout) {
    if (step == "undo") m_w->getAction("&Undo")->trigger();
    if (step == "redo") m_w->getAction("&Redo")->trigger();
    // The first panel dropped on the third, as a drag in Columns drops it.
    if (step == "move") PanelCmd::movePanels({0}, 3);
    if (step == "move in Columns") {
      showLayout("columns");
      PanelView *third =
          static_cast<PanelStripFrame *>(m_w->getStackedWidget()->currentWidget())->getView(2);
      QCOMPARE(third->getPanel(), m_sb->getPanel(2));
      third->dropPanel(0);
      showLayout(layout);
    }
    if (step == "add") PanelCmd::createPanel({0, 1});
    if (step == "delete") PanelCmd::deletePanel({0, 1});
    if (step == "split") PanelCmd::splitPanel(second, 0, 0);
    if (step == "merge") PanelCmd::mergePanels(second, {1, 2});
    if (step == "join") PanelCmd::joinPanels({1, 2});
    if (step == "clear layer") PanelCmd::clearLayer(second);
    if (step == "stroke") {
      // On the canvas of the panel under the current frame.
      clickRuler(12);
      app()->getToolHandle()->setTool("Pencil");
      dragOnCanvas(m_w.get(), sketchFrame()->getSketchArea(), {{40, 30}, {160, 90}, {280, 150}});
      QCOMPARE(lastUndoText(), QStringLiteral("Pencil"));
    }
  }

private Q_SLOTS:
  void init() {
    m_settings.clear();
    m_w = std::make_unique<MainWindow>();
    m_w->resize(1200, 800);
    m_w->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_w.get()));
  }
  void cleanup() { closeWindow(m_w); }

  // A clip of the middle track, or a fade in on the first panel, selected on the timeline; then
  // the Columns layout, where nothing draws either: the window's Delete, Cut and Copy change
  // nothing (history, clipboard, document). Back in Timeline Preview they act on it.
  void clipsAndTransitionsNeedTheTimeline_data() {
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("command");
    for (const char *command : {"&Delete", "&Cut", "&Copy"})
      QTest::addRow("clip, %s", command) << "clip" << command;
    QTest::addRow("transition, delete") << "transition"
                                        << "&Delete";
  }
  void clipsAndTransitionsNeedTheTimeline() {
    QFETCH(QString, what);
    QFETCH(QString, command);
    openDocument();
    Clipboard::instance()->setData(nullptr, std::string(), false);
    showLayout("preview");
    Larkmere::Panel *first = m_sb->getPanel(0);
    if (what == "clip") {
      SoundSelection *clips = timeLine()->getSoundSelection();
      clips->selectAt({{1, 0}}, true);
      clips->makeCurrent();
    } else {
      TransitionCmd::addFadeInTransition(first, Qt::black);
      m_w->getUndoStack()->clear();
      TransitionSelection *transitions = timeLine()->getTransitionSelection();
      transitions->selectTransition(first->getStartTransition());
      transitions->makeCurrent();
    }
    const auto there = [&] {
      return what == "clip" ? m_sb->getAudioTrack(1)->getSoundSequenceCount() == 1
                            : first->getStartTransition() != nullptr;
    };
    showLayout("columns");
    m_w->getAction(command.toLatin1().constData())->trigger();
    QCOMPARE(m_w->getUndoStack()->count(), 0);
    QVERIFY(!Clipboard::instance()->getData());
    QVERIFY(there());
    showLayout("preview");
    m_w->getAction(command.toLatin1().constData())->trigger();
    QCOMPARE(m_w->getUndoStack()->count(), command == "&Copy" ? 0 : 1);
    QCOMPARE(bool(Clipboard::instance()->getData()), command != "&Delete");
    QCOMPARE(there(), command == "&Copy");
  }

  // A clip selected in the Timeline layout, then a layer tab clicked: the switch to the layers
  // empties the clip selection without a word, and the track draws it again, unselected.
  void trackRedrawsAClipNoLongerSelected() {
    openDocument();
    showLayout("sketch");
    SoundSelection *clips = timeLine()->getSoundSelection();
    clips->selectAt({{1, 0}}, true);
    clips->makeCurrent();
    AudioStrip *track = timeLine()->getAudioStrip(1);
    QTRY_VERIFY(track->isVisible());
    QCoreApplication::processEvents();
    struct PaintCounter : QObject {
      int paints = 0;
      bool eventFilter(QObject *, QEvent *e) override {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
      }
    } counter;
    track->installEventFilter(&counter);
    LayerSelection *layers = app()->getLayerSelection();
    layers->selectNone(false);
    layers->selectLayers(m_sb->getPanel(0)->getSketch(), {0});
    layers->makeCurrent();
    QVERIFY(clips->isEmpty());
    QTRY_VERIFY(counter.paints > 0);
    track->removeEventFilter(&counter);
  }

  // In Timeline Preview the panel strip draws the panels selected, those the window's Delete
  // acts on: a click on the first panel, then Add Panel, which selects the new one.
  void panelStripDrawsThePanelsSelected() {
    openDocument();
    showLayout("preview");
    PanelStrip *strip = timeLine()->getPanelStrip();
    QTRY_VERIFY(strip->isVisible());
    const auto xOf = [&](int frame) {
      return int(timeLine()->frameToX(frame) - timeLine()->transformedPos(0));
    };
    const auto blockColour = [&](int panel) {
      const int middle = m_sb->getFrameByPanel(panel) - m_sb->getPanel(panel)->getTime() / 2;
      return strip->grab().toImage().pixelColor(xOf(middle), 30);
    };
    Larkmere::Panel *first = m_sb->getPanel(0);
    QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint(xOf(12), 30));
    QCOMPARE(blockColour(0), selectedCellColor);
    m_w->getAction("&Add Panel")->trigger();
    QCOMPARE(m_sb->getPanelCount(), 4);
    QCOMPARE(blockColour(0), cellColor);
    QCOMPARE(blockColour(1), selectedCellColor);
    m_w->getAction("&Delete")->trigger();
    QCOMPARE(m_sb->getPanelCount(), 3);
    QCOMPARE(m_sb->getPanel(0), first);
  }

  // The shown timeline frame holds the timeline and the header column; switching between the
  // two layouts moves them, another layout takes them out of both and stops playback.
  void showingMovesTheTimeline_data() {
    QTest::addColumn<QStringList>("layouts");
    QTest::addColumn<QString>("holder"); // the frame that holds them last, or "none"
    QTest::newRow("preview") << QStringList{"preview"} << "preview";
    QTest::newRow("sketch") << QStringList{"sketch"} << "sketch";
    QTest::newRow("preview then sketch") << QStringList{"preview", "sketch"} << "sketch";
    QTest::newRow("sketch then preview") << QStringList{"sketch", "preview"} << "preview";
    QTest::newRow("preview then columns") << QStringList{"preview", "columns"} << "none";
    QTest::newRow("sketch then columns") << QStringList{"sketch", "columns"} << "none";
  }
  void showingMovesTheTimeline() {
    QFETCH(QStringList, layouts);
    QFETCH(QString, holder);
    openDocument();
    for (const QString &layout : layouts) {
      showLayout(layout);
      if (layout != "columns") timeLine()->setPlaying(true);
    }
    for (TimeLineFrame *frame : {static_cast<TimeLineFrame *>(previewFrame()),
                                 static_cast<TimeLineFrame *>(sketchFrame())}) {
      const bool holds = holder != "none" && frame == frameOf(holder);
      QCOMPARE(frame->getTimeLineContainer()->layout()->indexOf(timeLine()) >= 0, holds);
      QCOMPARE(frame->getTimeLineContainer()->layout()->indexOf(header()) >= 0, holds);
      if (holds) {
        QVERIFY(timeLine()->isVisible());
        QVERIFY(header()->isVisible());
        QCOMPARE(timeLine()->isPlaying(), true);
      }
    }
    if (holder == "none") QVERIFY(!timeLine()->isPlaying());
    // The layout switch before the last one stopped playback in the frame it hid.
    if (layouts.size() > 1) {
      TimeLineFrame *hidden = frameOf(layouts[0]);
      QVERIFY(hidden->getPlaybackAction(PlaybackControls::Pause)->isChecked());
    }
  }

  // Edits of the panels and of a panel's drawing, each undone and redone, in a timeline layout
  // (the move also made in Columns, as a drag there makes it, then undone in the timeline
  // layout): each slot of the panel strip shows its own panel's picture as it is now, only the
  // pictures of panels new to the strip or drawn on are drawn again, and the ruler, standing on
  // the last frame before each step, and the player show one frame inside the storyboard.
  void stripFollowsEdits_data() {
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QStringList>("redrawn"); // after the edit, its undo and its redo
    const std::pair<const char *, QStringList> rows[] = {
        {"move", {"", "", ""}},    {"move in Columns", {"*", "", ""}}, {"add", {"1", "", "1"}},
        {"delete", {"", "1", ""}}, {"split", {"2", "", "2"}},          {"merge", {"", "2", ""}},
        {"join", {"", "", ""}},    {"clear layer", {"1", "1", "1"}},   {"stroke", {"1", "1", "1"}},
    };
    for (const char *layout : {"preview", "sketch"})
      for (const auto &[edit, redrawn] : rows)
        if (QByteArray(edit) != "stroke" || QByteArray(layout) == "sketch")
          QTest::addRow("%s, %s", layout, edit) << layout << edit << redrawn;
  }
  void stripFollowsEdits() {
    QFETCH(QString, layout);
    QFETCH(QString, edit);
    QFETCH(QStringList, redrawn);
    // New panels as long as the others: every block shows its picture.
    const int duration = app()->getDefaultPanelDuration();
    app()->setDefaultPanelDuration(12);
    const auto restore = qScopeGuard([duration] {
      app()->getToolHandle()->setTool(nullptr);
      app()->setDefaultPanelDuration(duration);
    });
    m_sb = openStoryBoard(m_w.get(), {{12, 12}, {12, 12}});
    const QList<QColor> colours{Qt::red, Qt::green, Qt::blue, Qt::yellow};
    for (int i = 0; i < 4; ++i)
      paintPanel(m_sb->getPanel(i), colours[i]);
    showLayout(layout);
    Larkmere::Panel *second = m_sb->getPanel(1);
    auto before = settledThumbnails();
    const QStringList steps{edit, "undo", "redo"};
    for (int k = 0; k < 3; ++k) {
      clickRuler(m_sb->getTotalFrameCount() - 1);
      this->edit(steps[k], second, layout);
      const QString step = layout + ", " + steps[k];
      expectStrip(before, redrawn[k], step);
      if (QTest::currentTestFailed()) return;
      const auto after = settledThumbnails();
      // A drawing step shows on the panel's thumbnail.
      if (edit == "stroke" || edit == "clear layer")
        QVERIFY2(after.at(second) != before.at(second), qPrintable(step));
      before = after;
    }
  }

  // A layer hidden and shown again from its tab in Timeline Sketch (no step): the strip shows
  // the panel as it now looks, drawn again alone.
  void hidingALayerShowsOnTheStrip() {
    m_sb = openStoryBoard(m_w.get(), {{12, 12}, {12, 12}});
    const QList<QColor> colours{Qt::red, Qt::green, Qt::blue, Qt::yellow};
    for (int i = 0; i < 4; ++i)
      paintPanel(m_sb->getPanel(i), colours[i]);
    // A layer of black over the second panel's green.
    QPixmap black(m_sb->getPanel(1)->getSketch()->getLayer(0)->getImage().size());
    black.fill(Qt::black);
    PanelCmd::addLayer(m_sb->getPanel(1), "Ink", black);
    showLayout("sketch");
    clickRuler(12);
    QCOMPARE(sketchFrame()->getSketchArea()->getSketch(), m_sb->getPanel(1)->getSketch());
    auto before = settledThumbnails();
    for (const char *step : {"hidden", "shown again"}) {
      emit sketchFrame()->getTabBar()->hideChanged(1);
      QCOMPARE(m_sb->getPanel(1)->getSketch()->getLayer(1)->isHidden(),
               QByteArray(step) == "hidden");
      expectStrip(before, "1", step);
      if (QTest::currentTestFailed()) return;
      before = settledThumbnails();
    }
  }

  // The ruler and the player after edits that shorten and lengthen the storyboard or keep its
  // length, their undo and redo: both show one frame inside the storyboard, and a click on the
  // ruler moves both. Only an edit that leaves the frame behind the new end brings it back; a
  // frame the user put past the end stays there, where Timeline Sketch has no canvas. Panels of
  // 5 frames, the third added last.
  void rulerAndPlayerAgree_data() {
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QList<int>>("frames"); // the frame shown after each step
    const struct {
      const char *name;
      QStringList steps;
      QList<int> frames;
    } rows[] = {
        {"shorter",
         {"click 13", "undo", "redo", "click 13", "delete last", "undo"},
         {13, 9, 9, 13, 9, 9}},
        {"same length",
         {"click 17", "clear layer", "rename caption", "undo", "undo", "redo"},
         {17, 17, 17, 17, 17, 17}},
        {"past the end already", {"click 17", "delete last", "undo", "redo"}, {17, 17, 17, 17}},
        {"shorter by a drag", {"click 14", "drag end -3", "undo"}, {14, 11, 11}},
    };
    for (const char *layout : {"preview", "sketch"})
      for (const auto &r : rows)
        QTest::addRow("%s, %s", layout, r.name) << layout << r.steps << r.frames;
  }
  void rulerAndPlayerAgree() {
    QFETCH(QString, layout);
    QFETCH(QStringList, steps);
    QFETCH(QList<int>, frames);
    m_sb = openStoryBoard(m_w.get(), {{5, 5}});
    PanelCmd::createPanel({0, 2});
    QCOMPARE(m_sb->getTotalFrameCount(), 15);
    // Something on the last panel for Clear Layer to clear.
    paintPanel(m_sb->getPanel(2), Qt::red);
    app()->getPanelHandle()->setPanel(m_sb->getPanel(2));
    showLayout(layout);
    for (int k = 0; k < steps.size(); ++k) {
      const QStringList words = steps[k].split(' ');
      const int count = m_w->getUndoStack()->count();
      if (words[0] == "click") clickRuler(words[1].toInt());
      if (words[0] == "undo") m_w->getAction("&Undo")->trigger();
      if (words[0] == "redo") m_w->getAction("&Redo")->trigger();
      if (steps[k] == "delete last") PanelCmd::deletePanel({0, m_sb->getPanelCount() - 1});
      if (steps[k] == "clear layer") m_w->getAction("Clear Layer")->trigger();
      if (steps[k] == "rename caption") PanelCmd::renameCaption(0, QStringLiteral("Shot"));
      if (words[0] == "drag") {
        // The last panel's end edge on the panel strip, by whole frames.
        const int end = int(timeLine()->frameToX(15) - timeLine()->transformedPos(0));
        dragAlong(timeLine()->getPanelStrip(), 30, fixture::steps(end, {words[2].toInt()}));
      }
      if (words[0] == "clear" || words[0] == "rename" || words[0] == "drag")
        QVERIFY2(m_w->getUndoStack()->count() == count + 1, qPrintable(steps[k]));
      QVERIFY2(timeLine()->getCurrentFrame() == frames[k], qPrintable(steps[k]));
      if (frames[k] < m_sb->getTotalFrameCount())
        expectFramesAgree(steps[k]);
      else if (layout == "sketch")
        QVERIFY2(!sketchFrame()->getCurrentPanel() && !sketchFrame()->getSketchArea()->isVisible(),
                 qPrintable(steps[k]));
      if (QTest::currentTestFailed()) return;
    }
  }

  // Transitions on a storyboard of a morning's work, where no panel is selected: panels 15, 16
  // and 6 picked in a timeline layout by a click on the panel strip, on the ruler or with the
  // arrow key, then an entry of the Transition menu clicked. Each transition goes to the panel
  // the layout shows, a dissolve or wipe joining it with the one before, as one step.
  void transitionsGoToThePanelShown_data() {
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("pick");
    for (const char *layout : {"preview", "sketch"})
      for (const char *pick : {"strip", "ruler", "keys"})
        QTest::addRow("%s, %s", layout, pick) << layout << pick;
  }
  void transitionsGoToThePanelShown() {
    QFETCH(QString, layout);
    QFETCH(QString, pick);
    openMorning();
    showLayout(layout);
    QTRY_VERIFY(timeLine()->getPanelStrip()->isVisible());
    const struct {
      const char *entry, *step;
      int type;
    } transitions[] = {{"Dissolve", "Dissolve Transition", Transition::DissolveType},
                       {"Wipe Left", "Wipe Transition", Transition::WipeLeftType},
                       {"Fade In (White)", "Fade In Transition", Transition::FadeInType}};
    for (int i : {14, 15, 5}) {
      pickPanel(i, pick);
      Larkmere::Panel *panel = m_sb->getPanel(i), *previous = m_sb->getPanel(i - 1);
      QCOMPARE(frameOf(layout)->getPanelAtCurrentFrame(), panel);
      if (layout == "sketch")
        QCOMPARE(sketchFrame()->getSketchArea()->getSketch(), panel->getSketch());
      for (const auto &tr : transitions) {
        const QString what = QStringLiteral("panel %1, %2").arg(i + 1).arg(tr.entry);
        QAction *entry = openTransitionMenu(tr.entry);
        QVERIFY2(entry && entry->isEnabled(), qPrintable(what));
        const int index = m_w->getUndoStack()->index();
        pickFromMenu(entry);
        QVERIFY2(m_w->getUndoStack()->index() == index + 1, qPrintable(what));
        QCOMPARE(lastUndoText(), QString(tr.step));
        const Transition *t = panel->getStartTransition();
        QVERIFY2(t && t->getType() == tr.type, qPrintable(what));
        if (t->isTwoPanel()) {
          QCOMPARE(t->getFirstPanel(), previous);
          QCOMPARE(previous->getEndTransition(), t);
        }
        m_w->getAction("&Undo")->trigger();
        QVERIFY2(!panel->getStartTransition() && !previous->getEndTransition(), qPrintable(what));
        QCOMPARE(frameOf(layout)->getPanelAtCurrentFrame(), panel);
      }
    }
  }

  // The Transition menu greys what has no panel to go to: a dissolve or wipe on the first panel,
  // which has none before it, and every transition past the last panel.
  void transitionMenuGreysWhatHasNoPanel_data() {
    QTest::addColumn<QString>("layout");
    QTest::addColumn<int>("frame");
    QTest::addColumn<bool>("twoPanel"); // Dissolve, Wipe Left and Wipe Right enabled
    QTest::addColumn<bool>("fades");
    for (const char *layout : {"preview", "sketch"}) {
      QTest::addRow("%s, first panel", layout) << layout << 3 << false << true;
      QTest::addRow("%s, second panel", layout) << layout << 30 << true << true;
      QTest::addRow("%s, past the end", layout) << layout << 80 << false << false;
    }
  }
  void transitionMenuGreysWhatHasNoPanel() {
    QFETCH(QString, layout);
    QFETCH(int, frame);
    QFETCH(bool, twoPanel);
    QFETCH(bool, fades);
    openDocument();
    showLayout(layout);
    clickRuler(frame);
    for (const char *entry : {"Dissolve", "Wipe Left", "Wipe Right", "Fade In (Black)",
                              "Fade In (White)", "Fade Out (Black)", "Fade Out (White)"}) {
      QAction *a = openTransitionMenu(entry);
      QVERIFY(a);
      QVERIFY2(a->isEnabled() == (QByteArray(entry).startsWith("Fade") ? fades : twoPanel), entry);
      pickFromMenu(a);
    }
    QCOMPARE(m_w->getUndoStack()->count(), int(twoPanel) * 3 + int(fades) * 4);
  }

  // A dissolve from the Transition menu between two panels of 12 frames with pictures: the strip
  // on screen shows its box from 3 frames before the cut, over the first panel's picture (the
  // frames the player dissolves), after the command, after its Undo and Redo, and after the strip
  // is built again, its pictures landing and each painted again alone. Probed on the window's
  // backing store, not on a fresh grab().
  void dissolveBoxOverThePictureBefore_data() {
    QTest::addColumn<QString>("layout");
    QTest::newRow("preview") << "preview";
    QTest::newRow("sketch") << "sketch";
  }
  void dissolveBoxOverThePictureBefore() {
    QFETCH(QString, layout);
    m_sb = openStoryBoard(m_w.get(), {{12, 12}});
    paintPanel(m_sb->getPanel(0), Qt::red);
    paintPanel(m_sb->getPanel(1), Qt::green);
    showLayout(layout);
    clickRuler(14);
    pickFromMenu(openTransitionMenu("Dissolve"));
    QCOMPARE(lastUndoText(), QStringLiteral("Dissolve Transition"));
    PanelStrip *strip = timeLine()->getPanelStrip();
    // The box's part before the cut, clear of its diagonal: frames 9 to 12 in the top rows.
    const auto boxBeforeCut = [&] {
      settledThumbnails();
      QCoreApplication::processEvents();
      const QPoint origin = strip->mapTo(m_w.get(), QPoint(0, 0));
      const int x = int(timeLine()->frameToX(9) - timeLine()->transformedPos(0));
      return m_w->screen()
          ->grabWindow(m_w->winId())
          .toImage()
          .copy(QRect(origin + QPoint(x + 1, 1), QSize(27, 4)));
    };
    const QImage afterCommand = boxBeforeCut();
    QCOMPARE(afterCommand.pixelColor(0, 0), transitionColor);
    QCOMPARE(afterCommand.pixelColor(26, 3), transitionColor);
    m_w->getAction("&Undo")->trigger();
    m_w->getAction("&Redo")->trigger();
    QCOMPARE(boxBeforeCut(), afterCommand);
    showLayout(layout == "sketch" ? "preview" : "sketch");
    showLayout(layout);
    QCOMPARE(boxBeforeCut(), afterCommand);
  }

  // Opening a document, whatever layout is shown, keeps its audio tracks in the storyboard and on
  // the timeline, also when another document was open before. A timeline layout shows its panels'
  // thumbnails with no edit or layout switch to ask for them.
  void openingKeepsTheAudioTracks_data() {
    QTest::addColumn<QString>("layout");
    QTest::newRow("preview") << "preview";
    QTest::newRow("sketch") << "sketch";
    QTest::newRow("columns") << "columns";
  }
  void openingKeepsTheAudioTracks() {
    QFETCH(QString, layout);
    QTemporaryDir dir;
    for (const char *name : {"animatic/Animatic", "documents/Story"})
      QVERIFY(!copyDocument(QStringLiteral(PLOTVANE_TEST_DATA "/%1.plv").arg(name), dir.path())
                   .isEmpty());
    showLayout(layout);
    const struct {
      const char *file;
      QStringList tracks;
      int panel;
      QColor corner; // the top-left pixel of that panel's picture
    } documents[] = {{"Animatic.plv", {"Dialogue", "Music"}, 1, QColor(0xf4, 0xe6, 0xc8)},
                     {"Story.plv", {"Voice", "Music"}, 0, QColor(Qt::white)}};
    for (const auto &d : documents) {
      QVERIFY(m_w->loadFile(dir.filePath(d.file)));
      Larkmere::StoryBoard *sb = app()->getStoryBoardHandle()->getStoryBoard();
      QStringList names;
      for (int i = 0; i < sb->getAudioTrackCount(); ++i)
        names << sb->getAudioTrack(i)->getName();
      QCOMPARE(names, d.tracks);
      QCOMPARE(timeLine()->getStripCount(TimeLineStrip::AudioType), d.tracks.size());
      QCOMPARE(header()->getAudioHeaders().size(), d.tracks.size());
      for (int i = 0; i < d.tracks.size(); ++i) {
        QCOMPARE(timeLine()->getAudioStrip(i)->getTrack(), sb->getAudioTrack(i));
        auto *h = static_cast<AudioHeader *>(header()->getAudioHeaders()[i]);
        QCOMPARE(h->getStrip(), timeLine()->getAudioStrip(i));
        QCOMPARE(h->getTrack(), sb->getAudioTrack(i));
      }
      QVERIFY(!app()->getStoryBoardHandle()->isModified());
      if (layout != "columns") expectThumbnails(d.panel, d.corner);
      if (QTest::currentTestFailed()) return;
    }
    showLayout(layout == "columns" ? "preview" : "columns");
    QCOMPARE(timeLine()->getStripCount(TimeLineStrip::AudioType), 2);
    QCOMPARE(m_w->getUndoStack()->count(), 0);
  }

  // Story.plv opened with its sound file moved away: its Voice clip (first frame 3) opens
  // without sound. A click on it picks it, and the window's Delete, Cut then Paste at frame 40,
  // or Clear Track takes it away; saved, the document is without it there. Undo gives it back,
  // and the next save writes the document as it was read.
  void missingSoundClipThroughTheWindow_data() {
    QTest::addColumn<QString>("edit");
    QTest::newRow("delete") << "delete";
    QTest::newRow("cut, then paste") << "paste";
    QTest::newRow("clear track") << "clear";
  }
  void missingSoundClipThroughTheWindow() {
    QFETCH(QString, edit);
    QTemporaryDir dir;
    const QString path =
        copyDocument(QStringLiteral(PLOTVANE_TEST_DATA "/documents/Story.plv"), dir.path());
    QVERIFY(QFile::remove(dir.filePath("Story/voice.wav")));
    const auto bytes = [&] {
      QFile f(path);
      return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray read = bytes();
    MessageLog log;
    showLayout("preview");
    QVERIFY(m_w->loadFile(path));
    QCOMPARE(log.messages.size(), size_t(1));
    AudioStrip *voice = timeLine()->getAudioStrip(0);
    QTRY_VERIFY(voice->isVisible());
    SoundSequence *clip = voice->getTrack()->getSoundSequence(0);
    QVERIFY(!clip->hasSound());
    const int x = int(timeLine()->frameToX(10) - timeLine()->transformedPos(0));
    QTest::mouseClick(voice, Qt::LeftButton, {}, QPoint(x, 25));
    QCOMPARE(timeLine()->getSoundSelection()->getIndices(),
             (std::set<std::pair<int, int>>{{0, 0}}));
    if (edit == "clear") {
      m_w->getAction("Clear Track")->trigger();
    } else {
      m_w->getAction(edit == "delete" ? "&Delete" : "&Cut")->trigger();
    }
    QCOMPARE(voice->getTrack()->getSoundSequenceCount(), 0);
    if (edit == "paste") {
      timeLine()->setCurrentFrame(40, false);
      m_w->getAction("&Paste")->trigger();
      QCOMPARE(voice->getTrack()->getSoundSequenceCount(), 1);
      QVERIFY(!voice->getTrack()->getSoundSequence(0)->hasSound());
    }
    m_w->getAction("&Save")->trigger();
    const QString saved = QString::fromUtf8(bytes());
    const QRegularExpression voiceClip("<AudioStrip name=\"Voice\"[^>]*>\\s*<SoundSequence>\\s*"
                                       "<startFrame>(\\d+)</startFrame>\\s*<fileName>voice.wav<");
    const QRegularExpressionMatch m = voiceClip.match(saved);
    QCOMPARE(m.hasMatch() ? m.captured(1) : QString(), edit == "paste" ? "39" : "");
    while (m_w->getUndoStack()->canUndo())
      m_w->getAction("&Undo")->trigger();
    QCOMPARE(voice->getTrack()->getSoundSequence(0), clip);
    m_w->getAction("&Save")->trigger();
    QCOMPARE(bytes(), read);
    QCOMPARE(log.messages.size(), size_t(1));
  }

  // The frames give the timeline and header back when the window goes: the next window finds
  // them alive.
  void timelineOutlivesTheWindow() {
    openDocument();
    showLayout("sketch");
    TimeLine *t = timeLine();
    m_w.reset();
    QCOMPARE(app()->getTimeLine(), t);
    QVERIFY(!t->parent());
    m_w = std::make_unique<MainWindow>();
    m_w->show();
    openDocument();
    showLayout("preview");
    QCOMPARE(t->parentWidget(), previewFrame()->getTimeLineContainer());
  }

  // The slider shows the zoom step of the timeline's scale; the wheel steps it within its range
  // and zooms around the frame under the pointer.
  void sliderAndScale_data() {
    QTest::addColumn<QString>("layout");
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("wheel"); // 0: none
    QTest::addColumn<int>("slider");
    QTest::addColumn<double>("zoomedScale");
    for (const char *layout : {"preview", "sketch"}) {
      QTest::addRow("%s 1.16", layout) << layout << 1.16 << 0 << 2 << 1.16;
      QTest::addRow("%s 0.92", layout) << layout << 0.92 << 0 << -1 << 0.92;
      QTest::addRow("%s -12 and down", layout) << layout << 0.04 << -120 << -12 << 0.04;
      QTest::addRow("%s 10 and up", layout) << layout << 1.8 << 120 << 10 << 1.8;
      QTest::addRow("%s 0 and up", layout) << layout << 1.0 << 120 << 1 << 1.08;
    }
  }
  void sliderAndScale() {
    QFETCH(QString, layout);
    QFETCH(double, scale);
    QFETCH(int, wheel);
    QFETCH(int, slider);
    QFETCH(double, zoomedScale);
    openDocument();
    showLayout(layout);
    TimeLineFrame *frame = frameOf(layout);
    timeLine()->setScaleFactor(scale);
    if (wheel) timeLine()->zoomWheel(wheel, 30);
    QCOMPARE(frame->getZoomSlider()->value(), slider);
    QVERIFY(qAbs(timeLine()->getScaleFactor() - zoomedScale) < 1e-9);
    // The hidden frame follows the scale but leaves the wheel to the shown one.
    TimeLineFrame *hidden = frameOf(layout == "sketch" ? "preview" : "sketch");
    QCOMPARE(hidden->getZoomSlider()->value(), int(std::lround((scale - 1) / 0.08)));
  }

  // The left spacer centres the playback controls, half of what the frame is wider than 625, as
  // far as the bottom bar has room: at the first-run width the bar is full before the spacer
  // reaches that, and the spacer gives way (-1) so that no other control is cut.
  void spacerWidth_data() {
    QTest::addColumn<QString>("layout");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("spacer");
    for (const char *layout : {"preview", "sketch"}) {
      QTest::addRow("%s 500", layout) << layout << 500 << 0;
      QTest::addRow("%s 625", layout) << layout << 625 << 0;
      QTest::addRow("%s 1024", layout) << layout << 1024 << -1;
      QTest::addRow("%s 1440", layout) << layout << 1440 << 407;
      QTest::addRow("%s 1600", layout) << layout << 1600 << 487;
    }
  }
  void spacerWidth() {
    QFETCH(QString, layout);
    QFETCH(int, width);
    QFETCH(int, spacer);
    openDocument();
    showLayout(layout);
    TimeLineFrame *frame = frameOf(layout);
    // The window never gets this narrow: the frame is told of the size.
    QResizeEvent resize(QSize(width, frame->height()), frame->size());
    QCoreApplication::sendEvent(frame, &resize);
    const int shown = frame->getLeftSpacer()->width();
    const int others = frame->getBottomToolBar()->sizeHint().width() - shown;
    if (spacer >= 0) {
      QCOMPARE(shown, spacer);
      if (spacer > 0) QVERIFY(others + shown <= width);
    } else {
      QVERIFY(shown < int((width - 625) * 0.5));
      QCOMPARE(others + shown, width);
    }
  }

  // "Link Audio Tracks" writes the preference and shows it when the frame is shown again.
  void linkAudioTracks() {
    openDocument();
    showLayout("preview");
    QCheckBox *box = previewFrame()->getLinkAudioCheckBox();
    QVERIFY(!box->isChecked());
    box->click();
    QVERIFY(app()->getAudioLinked());
    app()->setAudioLinked(false);
    showLayout("sketch");
    showLayout("preview");
    QVERIFY(!box->isChecked());
  }

  // Past the last panel the Sketch frame has nothing to draw on; back in a panel it shows that
  // panel's canvas and layers.
  void sketchPastTheLastPanel() {
    openDocument();
    m_sb->getPanel(1)->getSketch()->getLayer(0)->setName("Second panel");
    showLayout("sketch");
    TimeLineSketchViewFrame *frame = sketchFrame();
    timeLine()->setCurrentFrame(10, true);
    QCOMPARE(frame->getCurrentPanel(), m_sb->getPanel(0));
    QVERIFY(frame->getSketchArea()->isVisible());
    QVERIFY(frame->getTabBar()->isVisible());
    timeLine()->setCurrentFrame(80, true);
    QVERIFY(!frame->getCurrentPanel());
    QVERIFY(!frame->getSketchArea()->getSketch());
    QVERIFY(!frame->getSketchArea()->isVisible());
    QVERIFY(!frame->getTabBar()->isVisible());
    timeLine()->setCurrentFrame(30, true);
    QCOMPARE(frame->getCurrentPanel(), m_sb->getPanel(1));
    QCOMPARE(frame->getSketchArea()->getSketch(), m_sb->getPanel(1)->getSketch());
    QVERIFY(frame->getSketchArea()->isVisible());
    QVERIFY(frame->getTabBar()->isVisible());
    QCOMPARE(frame->getTabBar()->tabText(0), QStringLiteral("Second panel"));
    QCOMPARE(frame->getTabBar()->count(), m_sb->getPanel(1)->getSketch()->getLayerCount());
  }

  // The layer tabs of the Sketch frame: add, move and rename are undo steps; hide and lock are
  // written directly. Each marks the document modified, since the document stores them all.
  void layerTabs_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("undoText"); // empty: no undo step
    QTest::newRow("add") << "add"
                         << "Add Layer";
    QTest::newRow("move") << "move"
                          << "Move Layer";
    QTest::newRow("rename") << "rename"
                            << "Rename Layer";
    QTest::newRow("hide") << "hide"
                          << "";
    QTest::newRow("lock") << "lock"
                          << "";
  }
  void layerTabs() {
    QFETCH(QString, action);
    QFETCH(QString, undoText);
    openDocument();
    Larkmere::Panel *panel = m_sb->getPanel(1);
    PanelCmd::addLayer(panel, "Middle", QPixmap());
    PanelCmd::addLayer(panel, "Top", QPixmap());
    m_w->getUndoStack()->clear();
    app()->getStoryBoardHandle()->setModified(false);
    showLayout("sketch");
    timeLine()->setCurrentFrame(30, true);
    LkTabBar *tabs = sketchFrame()->getTabBar();
    Sketch *sketch = panel->getSketch();
    const int layers = sketch->getLayerCount();
    QCOMPARE(tabs->count(), layers);
    const Layer *top = sketch->getLayer(layers - 1);
    if (action == "add") emit tabs->addLayer();
    if (action == "move") emit tabs->tabMoved(layers - 1, layers - 2);
    if (action == "rename") emit tabs->tabTextChanged(layers - 1, "Renamed");
    if (action == "hide") emit tabs->hideChanged(layers - 1);
    if (action == "lock") emit tabs->lockChanged(layers - 1);
    QCOMPARE(lastUndoText(), undoText);
    QVERIFY(app()->getStoryBoardHandle()->isModified());
    if (action == "add") QCOMPARE(sketch->getLayerCount(), layers + 1);
    if (action == "move") QCOMPARE(sketch->getLayer(layers - 2), top);
    if (action == "rename") QCOMPARE(top->getName(), QStringLiteral("Renamed"));
    if (action == "hide") QVERIFY(top->isHidden());
    if (action == "lock") QVERIFY(top->isLocked());
    // The tabs follow the sketch.
    QCOMPARE(tabs->count(), sketch->getLayerCount());
    for (int i = 0; i < tabs->count(); ++i)
      QCOMPARE(tabs->tabText(i), sketch->getLayer(i)->getName());
  }

  // Each audio-track command in every layout, with the middle track or the panel strip current:
  // only a shown timeline frame with a current track gives the commands a track; Add Track works
  // everywhere.
  void audioCommands_data() {
    QTest::addColumn<QString>("layout");
    QTest::addColumn<bool>("withTrack");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("undoText"); // empty: nothing done
    const char *layouts[] = {"preview", "sketch", "columns", "full screen"};
    struct Row {
      const char *command, *undoText;
    };
    const Row rows[] = {
        {"add", "Add Audio Track"},     {"remove", "Remove Audio Track"},
        {"clear", "Clear Audio Track"}, {"up", "Move Audio Track"},
        {"down", "Move Audio Track"},   {"split", "Split Audio Clip"},
    };
    for (const char *layout : layouts)
      for (bool withTrack : {true, false})
        for (const Row &r : rows) {
          const bool acts =
              QByteArray(r.command) == "add" ||
              (withTrack && (QByteArray(layout) == "preview" || QByteArray(layout) == "sketch"));
          QTest::addRow("%s, %s, %s", layout, withTrack ? "track" : "panel strip", r.command)
              << layout << withTrack << r.command << (acts ? r.undoText : "");
        }
  }
  void audioCommands() {
    QFETCH(QString, layout);
    QFETCH(bool, withTrack);
    QFETCH(QString, command);
    QFETCH(QString, undoText);
    openDocument();
    showLayout(layout == "columns" ? "preview" : layout == "full screen" ? "preview" : layout);
    timeLine()->setCurrentStripIndex(withTrack ? 1 : 3, true);
    timeLine()->setCurrentFrame(10, false);
    if (layout == "columns") showLayout("columns");
    if (layout == "full screen") m_w->onShowFullScreen();
    AudioTrack *middle = m_sb->getAudioTrack(1);
    const std::map<QString, void (MainWindow::*)()> commands = {
        {"add", &MainWindow::onAddTrack},       {"remove", &MainWindow::onRemoveTrack},
        {"clear", &MainWindow::onClearTrack},   {"up", &MainWindow::onMoveTrackUp},
        {"down", &MainWindow::onMoveTrackDown}, {"split", &MainWindow::onSplitSequence},
    };
    (m_w.get()->*commands.at(command))();
    QCOMPARE(lastUndoText(), undoText);
    const bool acted = !undoText.isEmpty();
    if (command == "add") QCOMPARE(m_sb->getAudioTrackCount(), 4);
    if (command == "remove") QCOMPARE(m_sb->getAudioTrackCount(), acted ? 2 : 3);
    if (command == "clear") QCOMPARE(middle->getSoundSequenceCount(), acted ? 0 : 1);
    if (command == "up") QCOMPARE(m_sb->getAudioTrack(acted ? 0 : 1), middle);
    if (command == "down") QCOMPARE(m_sb->getAudioTrack(acted ? 2 : 1), middle);
    if (command == "split") QCOMPARE(middle->getSoundSequenceCount(), acted ? 2 : 1);
    if (!acted) return;
    m_w->getUndoStack()->undo();
    QCOMPARE(m_sb->getAudioTrackCount(), 3);
    QCOMPARE(m_sb->getAudioTrack(1), middle);
    QCOMPARE(middle->getSoundSequenceCount(), 1);
  }

  // Add Track leaves the strip that was current current, whichever it was; with none current,
  // the new track is.
  void addTrackKeepsTheCurrentStrip_data() {
    QTest::addColumn<QString>("layout");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("after");
    for (const char *layout : {"preview", "sketch"}) {
      QTest::addRow("%s, none", layout) << layout << -1 << 3;
      QTest::addRow("%s, first track", layout) << layout << 0 << 0;
      QTest::addRow("%s, last track", layout) << layout << 2 << 2;
      QTest::addRow("%s, panel strip", layout) << layout << 3 << 4;
      QTest::addRow("%s, camera strip", layout) << layout << 4 << 5;
    }
  }
  void addTrackKeepsTheCurrentStrip() {
    QFETCH(QString, layout);
    QFETCH(int, current);
    QFETCH(int, after);
    openDocument();
    showLayout(layout);
    timeLine()->setCurrentStripIndex(current, true);
    m_w->onAddTrack();
    QCOMPARE(m_sb->getAudioTrackCount(), 4);
    QCOMPARE(header()->getCurrentStripIndex(), after);
    QCOMPARE(timeLine()->getCurrentStripIndex(), after);
    QCOMPARE(frameOf(layout)->getCurrentStripIndex(), after);
    QCOMPARE(m_w->getAction("Remove Track")->isEnabled(), after < 4);
  }

  // The frame's own current track: Remove Track in the Preview layout removes the track chosen
  // there; the Sketch frame hidden meanwhile has followed the shared strip.
  void removeTrackActsOnTheShownFrame() {
    openDocument();
    showLayout("sketch");
    timeLine()->setCurrentStripIndex(0, true);
    showLayout("preview");
    timeLine()->setCurrentStripIndex(2, true);
    AudioTrack *last = m_sb->getAudioTrack(2);
    m_w->onRemoveTrack();
    QCOMPARE(m_sb->getAudioTrackCount(), 2);
    QVERIFY(m_sb->getAudioTrack(0) != last && m_sb->getAudioTrack(1) != last);
  }

  // Import Clip acts on the shown frame's track only.
  void importOnlyInATimelineLayout() {
    openDocument();
    showLayout("preview");
    timeLine()->setCurrentStripIndex(0, true);
    QCOMPARE(m_w->getCurrentAudioStrip(), timeLine()->getAudioStrip(0));
    showLayout("columns");
    QVERIFY(!m_w->getCurrentAudioStrip());
    showLayout("sketch");
    QCOMPARE(m_w->getCurrentAudioStrip(), timeLine()->getAudioStrip(0));
    m_w->onShowFullScreen();
    QVERIFY(!m_w->getCurrentAudioStrip());
  }

  // Play, Pause, Loop, the end of the range and a double click on the panel strip: the checked
  // action, the timeline's playing flag and the action Space triggers follow the previewer.
  void playState_data() {
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("checked");
    QTest::addColumn<bool>("playing");
    QTest::addColumn<QString>("space");
    QTest::addColumn<int>("frame"); // -1: not looked at
    QTest::addColumn<int>("last");  // the last frame of the range played now
    struct Row {
      const char *name;
      QStringList steps;
      const char *checked;
      bool playing;
      const char *space;
      int frame, last;
    };
    // Panels of 24, 36 and 12 frames: 72 in all. A tick is one frame interval; the first shows
    // the frame playback started at.
    const Row rows[] = {
        {"idle", {}, "pause", false, "play", 0, 71},
        {"play", {"play", "tick 10"}, "play", true, "pause", 9, 71},
        {"play, pause", {"play", "tick 10", "pause"}, "pause", false, "play", 9, 71},
        {"loop", {"loop", "tick 10"}, "loop", true, "pause", 9, 71},
        {"play then loop", {"play", "tick 10", "loop", "tick 70"}, "loop", true, "pause", -1, 71},
        {"play to the end", {"play", "tick 80"}, "pause", false, "play", 0, 71},
        {"loop, pause", {"loop", "tick 80", "pause"}, "pause", false, "play", -1, 71},
        {"pause while idle", {"pause"}, "pause", false, "play", 0, 71},
        {"panel 1 plays", {"panel 1", "tick 10"}, "play", true, "pause", 33, 59},
        {"panel 1 once, then all", {"panel 1", "tick 40"}, "pause", false, "play", 24, 71},
        {"scene of panel 2", {"scene 2", "tick 5"}, "play", true, "pause", 4, 71},
        {"space while idle", {"space"}, "play", true, "pause", 0, 71},
        {"space twice", {"space", "tick 3", "space"}, "pause", false, "play", 2, 71},
        {"hidden while playing", {"loop", "tick 3", "hide"}, "pause", false, "play", 2, 71},
    };
    for (const char *layout : {"preview", "sketch"})
      for (const Row &r : rows)
        QTest::addRow("%s, %s", layout, r.name)
            << layout << r.steps << r.checked << r.playing << r.space << r.frame << r.last;
  }
  void playState() {
    QFETCH(QString, layout);
    QFETCH(QStringList, steps);
    QFETCH(QString, checked);
    QFETCH(bool, playing);
    QFETCH(QString, space);
    QFETCH(int, frame);
    QFETCH(int, last);
    openDocument();
    showLayout(layout);
    m_w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_w.get()));
    TimeLineFrame *f = frameOf(layout);
    Previewer *p = f->getPreviewer();
    ManualClock *clock = handClock(f);
    for (const QString &step : steps) {
      const QStringList words = step.split(' ');
      if (step == "play") f->getPlaybackAction(PlaybackControls::Play)->trigger();
      if (step == "pause") f->getPlaybackAction(PlaybackControls::Pause)->trigger();
      if (step == "loop") f->getPlaybackAction(PlaybackControls::Loop)->trigger();
      if (step == "space") QTest::keyClick(m_w.get(), Qt::Key_Space);
      if (words[0] == "tick") tick(p, clock, words[1].toInt());
      if (words[0] == "panel") emit timeLine()->playSinglePanel(words[1].toInt());
      if (words[0] == "scene") emit timeLine()->playSingleScene(words[1].toInt());
      if (step == "hide") showLayout("columns");
    }
    QCOMPARE(checkedAction(f), checked);
    QCOMPARE(p->isPlaying(), playing);
    QCOMPARE(timeLine()->isPlaying(), playing);
    QCOMPARE(spaceHolder(f), space);
    if (frame >= 0) QCOMPARE(p->getCurrentFrame(), frame);
    if (playing) QCOMPARE(timeLine()->getCurrentFrame(), p->getCurrentFrame());
    QCOMPARE(p->getLastFrame(), last);
    QCOMPARE(p->isLooping(), checked == "loop");
    if (steps.contains("scene 2")) {
      // The scene's panels are selected, and the selection is current.
      QCOMPARE(app()->getPanelSelection()->getIndices(), (std::set<int>{0, 1, 2}));
      QCOMPARE(app()->getSelectionHandle()->getSelection(), app()->getPanelSelection());
    }
  }

  // A double click on the panel strip of the hidden frame plays nothing.
  void hiddenFrameDoesNotPlay() {
    openDocument();
    showLayout("preview");
    emit timeLine()->playSinglePanel(1);
    QVERIFY(previewFrame()->getPreviewer()->isPlaying());
    QVERIFY(!sketchFrame()->getPreviewer()->isPlaying());
    previewFrame()->getPlaybackAction(PlaybackControls::Pause)->trigger();
  }

  // A drag on the ruler stops playback in the Preview frame, which then scrubs as idle; the
  // Sketch frame plays on, its canvas following, and the mix alone is heard.
  void rulerDragWhilePlaying_data() {
    QTest::addColumn<QString>("layout");
    QTest::addColumn<bool>("stillPlaying");
    QTest::newRow("preview") << "preview" << false;
    QTest::newRow("sketch") << "sketch" << true;
  }
  void rulerDragWhilePlaying() {
    QFETCH(QString, layout);
    QFETCH(bool, stillPlaying);
    PreviewRecorder recorder(TSoundTrackFormat(44100, 16, 1, true));
    const auto stop = qScopeGuard([this] { timeLine()->stopSoundPreviews(); });
    openDocument();
    showLayout(layout);
    TimeLineFrame *f = frameOf(layout);
    ManualClock *clock = handClock(f);
    timeLine()->setCurrentStripIndex(1, true);
    f->getPlaybackAction(PlaybackControls::Play)->trigger();
    tick(f->getPreviewer(), clock, 3);
    recorder.played.clear();
    QWidget *viewport = timeLine()->viewport();
    const QPoint at(int(timeLine()->frameToX(40) - timeLine()->frameToX(0)) + 2, 10);
    QTest::mousePress(viewport, Qt::LeftButton, {}, at);
    QTest::mouseMove(viewport, at + QPoint(12, 0));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, at + QPoint(12, 0));
    const int dragged = timeLine()->getCurrentFrame();
    QVERIFY(dragged > 30);
    QCOMPARE(f->getPreviewer()->isPlaying(), stillPlaying);
    QCOMPARE(timeLine()->isPlaying(), stillPlaying);
    QCOMPARE(recorder.heard().isEmpty(), stillPlaying);
    if (!stillPlaying) {
      QCOMPARE(f->getPreviewer()->getCurrentFrame(), dragged);
      QCOMPARE(checkedAction(f), QStringLiteral("pause"));
    } else {
      QCOMPARE(sketchFrame()->getCurrentPanel(), m_sb->getPanel(1));
      tick(f->getPreviewer(), clock, 2);
      QVERIFY(recorder.heard().isEmpty());
      f->getPlaybackAction(PlaybackControls::Pause)->trigger();
    }
  }

  // Edits while the animatic plays: undo, redo and the audio commands work, the timeline and the
  // previewer follow them, and playback goes on.
  void editsWhilePlaying() {
    openDocument();
    showLayout("preview");
    TimeLineFrame *f = previewFrame();
    ManualClock *clock = handClock(f);
    timeLine()->setCurrentStripIndex(1, true);
    f->getPlaybackAction(PlaybackControls::Play)->trigger();
    tick(f->getPreviewer(), clock, 5);
    QVERIFY(m_w->getAction("Remove Track")->isEnabled());
    m_w->onSplitSequence();
    m_w->onRemoveTrack();
    m_w->onAddTrack();
    QCOMPARE(timeLine()->getStripCount(TimeLineStrip::AudioType), 3);
    m_w->getUndoStack()->undo();
    m_w->getUndoStack()->undo();
    QCOMPARE(timeLine()->getStripCount(TimeLineStrip::AudioType), 3);
    QCOMPARE(m_sb->getAudioTrack(1)->getSoundSequenceCount(), 2);
    m_w->getUndoStack()->redo();
    QCOMPARE(timeLine()->getStripCount(TimeLineStrip::AudioType), 2);
    QVERIFY(PanelCmd::createPanel({0, 0}));
    QCOMPARE(timeLine()->getPanelCount(), 4);
    tick(f->getPreviewer(), clock, 5);
    QVERIFY(f->getPreviewer()->isPlaying());
    QVERIFY(timeLine()->isPlaying());
    QCOMPARE(f->getPreviewer()->getLastFrame(), m_sb->getTotalFrameCount() - 1);
    f->getPlaybackAction(PlaybackControls::Pause)->trigger();
  }

  // A frame change scrubs the current track in the shown frame only, and never while the
  // timeline plays: the mix carries the track then.
  void scrubs_data() {
    QTest::addColumn<QString>("layout");
    QTest::addColumn<bool>("playing");
    QTest::addColumn<bool>("soundOn");
    QTest::addColumn<bool>("heard");
    for (const char *layout : {"preview", "sketch"}) {
      QTest::addRow("%s, idle", layout) << layout << false << true << true;
      QTest::addRow("%s, sound off", layout) << layout << false << false << false;
      QTest::addRow("%s, playing", layout) << layout << true << true << false;
    }
  }
  void scrubs() {
    QFETCH(QString, layout);
    QFETCH(bool, playing);
    QFETCH(bool, soundOn);
    QFETCH(bool, heard);
    PreviewRecorder recorder(TSoundTrackFormat(44100, 16, 1, true));
    // The preview device plays into the recorder: it goes before the recorder does.
    const auto stop = qScopeGuard([this] { timeLine()->stopSoundPreviews(); });
    openDocument();
    showLayout(layout);
    timeLine()->setCurrentStripIndex(1, true);
    m_sb->getAudioTrack(1)->setSoundEnabled(soundOn);
    timeLine()->setPlaying(playing);
    recorder.played.clear();
    timeLine()->setCurrentFrame(13, true);
    // Frame 13 of the ramp: samples ceil(13 × 1837.5) up to ceil(14 × 1837.5) - 1, once.
    QCOMPARE(recorder.heard(), heard ? rampSpan(23888, 25724) : QList<qint16>());
  }
};

PLOTVANE_TEST_MAIN(TestTimeLineFrames)
#include "test_timelineframes.moc"
