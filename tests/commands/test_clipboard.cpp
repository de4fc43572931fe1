#include "testmain.h"

#include "soundfixture.h"
#include "structuretext.h"

#include "app/clipboard.h"
#include "app/selectionhandle.h"
#include "commands/layerselection.h"
#include "commands/panelselection.h"
#include "commands/soundselection.h"
#include "model/audiotrack.h"
#include "model/layer.h"
#include "model/modelservices.h"
#include "model/sketch.h"
#include "model/soundsequence.h"
#include "timeline/audiostrip.h"
#include "timeline/timeline.h"

using Larkmere::Panel;
using Larkmere::StoryBoard;
using structure::name;

namespace {
using Spans = QList<QList<int>>;
const int fps = 24;

PanelSelection *panels() { return TApp::instance()->getPanelSelection(); }
LayerSelection *layers() { return TApp::instance()->getLayerSelection(); }

// Selects the named panels alone, the panel selection current.
void selectPanels(const StoryBoard *sb, const QString &names) {
  panels()->makeCurrent();
  panels()->selectNone(false);
  for (QChar c : names)
    panels()->selectPanel(structure::panel(sb, QString(c))->getGlobalIndex(), true);
}

// (track index, first visible frame, end) of every clip, track by track.
Spans clips(const StoryBoard *sb) {
  Spans out;
  for (int t = 0; t < sb->getAudioTrackCount(); ++t)
    for (int i = 0; i < sb->getAudioTrack(t)->getSoundSequenceCount(); ++i) {
      const SoundSequence *c = sb->getAudioTrack(t)->getSoundSequence(i);
      out.append(
          {t, c->startFrame + c->startOffset, c->startFrame + c->getFrameCount() - c->endOffset});
    }
  return out;
}

// Tracks of clips given as (start frame, frames) each.
void fill(TimeLine *timeLine, const QList<Spans> &tracks) {
  for (const Spans &spans : tracks) {
    AudioTrack *track = timeLine->addAudioStrip("", true, true, 1.0)->getTrack();
    for (const QList<int> &c : spans) {
      TSmartPointerT<SoundSequence> clip(fixture::makeClip(c[0], c[1], fps));
      track->insertSoundSequence(track->getSoundSequenceCount(), clip.getPointer());
    }
  }
}

QString layerNames(const Sketch *sketch) {
  QStringList out;
  for (int i = 0; i < sketch->getLayerCount(); ++i)
    out << sketch->getLayer(i)->getName();
  return out.join(' ');
}
} // namespace

class TestClipboard : public QObject {
  Q_OBJECT
  std::unique_ptr<QUndoStack> m_stack;
  StoryBoard *m_sb = nullptr;

  void build(const QString &layout) {
    m_sb = fixture::freshStoryBoard(m_stack);
    structure::build(m_sb, layout);
    TApp::instance()->getStoryBoardHandle()->setModified(false);
  }

private Q_SLOTS:
  void init() { Clipboard::instance()->setData(nullptr, "", false); }
  void cleanup() {
    if (m_stack) m_stack->clear();
  }

  // Copied panels land as scenes of their own behind the scene of the last selected panel, or
  // at the end with nothing selected; they come selected, the last one current, and one undo
  // takes them away and gives back the selection.
  void pastePanels_data() {
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("original");
    QTest::addColumn<QString>("copied");
    QTest::addColumn<QString>("selectedAtPaste");
    QTest::addColumn<QString>("scenes");
    QTest::addColumn<QString>("selection");
    QTest::newRow("behind their own scene") << "ABC"
                                            << "[A B C]"
                                            << "BC"
                                            << "BC"
                                            << "[A B C][B][C]"
                                            << "{3,4} current C";
    QTest::newRow("behind the last selected panel's scene") << "AB|CD|E"
                                                            << "[A B][C D][E]"
                                                            << "A"
                                                            << "BD"
                                                            << "[A B][C D][A][E]"
                                                            << "{4} current A";
    QTest::newRow("nothing selected: at the end") << "AB|C"
                                                  << "[A B][C]"
                                                  << "A"
                                                  << ""
                                                  << "[A B][C][A]"
                                                  << "{3} current A";
  }
  void pastePanels() {
    QFETCH(QString, layout);
    QFETCH(QString, original);
    QFETCH(QString, copied);
    QFETCH(QString, selectedAtPaste);
    QFETCH(QString, scenes);
    QFETCH(QString, selection);
    build(layout);
    selectPanels(m_sb, copied);
    panels()->doCopy();
    selectPanels(m_sb, selectedAtPaste);
    TApp::instance()->getPanelHandle()->setPanel(m_sb->getPanel(0));
    const std::set<int> before = panels()->getIndices();
    panels()->doPaste();
    QCOMPARE(structure::scenes(m_sb), scenes);
    QCOMPARE(structure::selection(), selection);
    QCOMPARE(m_stack->count(), 1);
    QCOMPARE(m_stack->text(0), QString("Paste Panel"));
    m_stack->undo();
    QCOMPARE(structure::scenes(m_sb), original);
    QCOMPARE(panels()->getIndices(), before);
    m_stack->redo();
    QCOMPARE(structure::scenes(m_sb), scenes);
    QCOMPARE(name(TApp::instance()->getPanelHandle()->getPanel()), copied.right(1));
  }

  // Copying leaves the document as it was: no undo step, no modified mark. Two pastes of one
  // copy give two sets of panels that share nothing with each other or with the copied ones.
  void copiesAreIndependent() {
    build("AB");
    selectPanels(m_sb, "A");
    panels()->doCopy();
    QCOMPARE(m_stack->count(), 0);
    QVERIFY(!TApp::instance()->getStoryBoardHandle()->isModified());
    panels()->selectNone(false);
    panels()->doPaste();
    panels()->doPaste();
    QCOMPARE(structure::scenes(m_sb), QString("[A B][A][A]"));
    Panel *original = m_sb->getPanel(0);
    Panel *first = m_sb->getPanel(2);
    Panel *second = m_sb->getPanel(3);
    QVERIFY(first != second && first->getSketch() != second->getSketch());
    QVERIFY(first->getSketch() != original->getSketch());
    QCOMPARE(first->getSketch()->getPanel(), first);
    first->setNote1("X");
    QCOMPARE(name(second), QString("A"));
    QCOMPARE(name(original), QString("A"));
    // A storyboard opened after the copy takes the same paste.
    build("C");
    panels()->selectNone(false);
    panels()->doPaste();
    QCOMPARE(structure::scenes(m_sb), QString("[C][A]"));
  }

  // After a delete the panel that followed the deleted ones is current and selected, else the
  // one before them; deleting every panel leaves none.
  void deletePanels_data() {
    QTest::addColumn<QString>("deleted");
    QTest::addColumn<QString>("scenes");
    QTest::addColumn<QString>("selection");
    QTest::newRow("middle") << "B"
                            << "[A C D]"
                            << "{1} current C";
    QTest::newRow("the last two") << "CD"
                                  << "[A B]"
                                  << "{1} current B";
    QTest::newRow("every panel") << "ABCD"
                                 << ""
                                 << "{} current -";
  }
  void deletePanels() {
    QFETCH(QString, deleted);
    QFETCH(QString, scenes);
    QFETCH(QString, selection);
    build("ABCD");
    selectPanels(m_sb, deleted);
    panels()->doDelete();
    QCOMPARE(structure::scenes(m_sb), scenes);
    QCOMPARE(structure::selection(), selection);
    QCOMPARE(m_stack->count(), 1);
    m_stack->undo();
    QCOMPARE(structure::scenes(m_sb), QString("[A B C D]"));
  }

  void cutPanelsIsOneStep() {
    build("ABC");
    selectPanels(m_sb, "B");
    panels()->doCut();
    QCOMPARE(structure::scenes(m_sb), QString("[A C]"));
    QCOMPARE(m_stack->count(), 1);
    QCOMPARE(m_stack->text(0), QString("Cut Panel"));
    m_stack->undo();
    QCOMPARE(structure::scenes(m_sb), QString("[A B C]"));
    panels()->selectNone(false);
    panels()->doPaste();
    QCOMPARE(structure::scenes(m_sb), QString("[A B C][B]"));
  }

  // Pasted layers follow the current layer in their copied order and come selected; undo takes
  // them out.
  void pasteLayersAfterTheCurrentOne() {
    build("A");
    Panel *panel = m_sb->getPanel(0);
    Sketch *sketch = panel->getSketch();
    for (const char *n : {"one", "two", "three"}) {
      auto *layer = new Layer(false);
      layer->setName(n);
      sketch->addLayer(layer);
    }
    const QString before = layerNames(sketch);
    QCOMPARE(before, QString("BG one two three"));
    TApp::instance()->getPanelHandle()->setPanel(panel);
    layers()->makeCurrent();
    layers()->selectNone(false);
    layers()->selectLayers(sketch, {3, 2});
    layers()->doCopy();
    QCOMPARE(m_stack->count(), 0);
    sketch->setCurrentLayerIndex(1);
    const Layer *two = sketch->getLayer(2);
    layers()->doPaste();
    QCOMPARE(layerNames(sketch), QString("BG one two three two three"));
    QCOMPARE(sketch->getLayer(4), two);
    QCOMPARE(sketch->getCurrentLayerIndex(), 1);
    QCOMPARE(m_stack->count(), 1);
    QCOMPARE(m_stack->text(0), QString("Paste Layer"));
    // The copies come selected in place of the layers copied; the Undo gives back the layers
    // selected before, the Redo the copies.
    QCOMPARE(layers()->getIndices(), (std::set<int>{2, 3}));
    const std::unique_ptr<LayerGroup> copies(layers()->selectedLayers(false));
    m_stack->undo();
    QCOMPARE(layerNames(sketch), before);
    QCOMPARE(layers()->getIndices(), (std::set<int>{2, 3}));
    QCOMPARE(sketch->getLayer(2), two);
    m_stack->redo();
    QCOMPARE(layers()->getIndices(), (std::set<int>{2, 3}));
    QCOMPARE(sketch->getLayer(2), copies->getLayer(0));
    m_stack->undo();
    layers()->selectNone(false);

    // Cut: the deletion of both layers is one step.
    layers()->selectLayers(sketch, {3, 2});
    layers()->doCut();
    QCOMPARE(layerNames(sketch), QString("BG one"));
    QVERIFY(layers()->isEmpty());
    QCOMPARE(m_stack->text(m_stack->count() - 1), QString("Cut Layer"));
    m_stack->undo();
    QCOMPARE(layerNames(sketch), before);
    // The Undo gives the cut layers back selected; they stay the selection's whichever panel is
    // current, or none.
    QCOMPARE(layers()->getIndices(), (std::set<int>{2, 3}));
    TApp::instance()->getPanelHandle()->setPanel(nullptr);
    const std::unique_ptr<LayerGroup> kept(layers()->selectedLayers(false));
    QVERIFY(kept);
    QCOMPARE(kept->getLayerCount(), 2);
    QCOMPARE(kept->getLayer(0), sketch->getLayer(2));
    layers()->selectNone(false);

    // Another storyboard opened: the selection lets go of the old sketch, so a paste does
    // nothing until a sketch of the new storyboard is chosen.
    layers()->selectLayers(sketch, {1});
    build("B");
    QVERIFY(!layers()->getSketch());
    QVERIFY(layers()->isEmpty());
    layers()->doPaste();
    layers()->doDelete();
    QCOMPARE(m_stack->count(), 0);
    Sketch *other = m_sb->getPanel(0)->getSketch();
    layers()->selectLayers(other, {0});
    layers()->doPaste();
    QCOMPARE(layerNames(other), QString("BG two three"));
  }

  // The sound clipboard works on the timeline, which owns the sound selection.

  // Clips copied from tracks 1 and 2 at frames 10 and 14 keep their layout: the earliest goes to
  // the current frame on the current track; one that would fall below the last track is dropped.
  void pasteKeepsTheLayout_data() {
    QTest::addColumn<int>("currentTrack");
    QTest::addColumn<Spans>("pasted"); // (track, first frame, end)
    QTest::newRow("onto tracks 0 and 1") << 0 << Spans{{0, 30, 34}, {1, 34, 38}};
    QTest::newRow("second below the last track") << 2 << Spans{{2, 30, 34}};
  }
  void pasteKeepsTheLayout() {
    QFETCH(int, currentTrack);
    QFETCH(Spans, pasted);
    fixture::TimeLineScope scope(fps);
    TimeLine *timeLine = scope.timeLine();
    fill(timeLine, {{}, {{10, 4}}, {{14, 4}}});
    const Spans before = clips(currentStoryBoard());
    SoundSelection *selection = timeLine->getSoundSelection();
    selection->makeCurrent();
    selection->selectAt({{1, 0}, {2, 0}}, true);
    selection->doCopy();
    QCOMPARE(scope.stack()->count(), 0);
    timeLine->setCurrentFrame(30);
    timeLine->setCurrentStripIndex(currentTrack);
    selection->doPaste();
    Spans expected = before + pasted;
    std::sort(expected.begin(), expected.end());
    QCOMPARE(clips(currentStoryBoard()), expected);
    QCOMPARE(scope.stack()->count(), 1);
    QCOMPARE(scope.stack()->text(0), QString("Paste Audio Clip"));
    // The pasted clips are what is selected.
    QCOMPARE(int(selection->getIndices().size()), pasted.size());
    for (const QList<int> &p : pasted)
      QVERIFY(selection->isSelectedAt({p[0], p[0] == 0 ? 0 : 1}));
    // Undo gives back the clips selected before, Redo the pasted ones.
    scope.stack()->undo();
    QCOMPARE(clips(currentStoryBoard()), before);
    QCOMPARE(selection->getIndices(), (std::set<std::pair<int, int>>{{1, 0}, {2, 0}}));
    scope.stack()->redo();
    QCOMPARE(clips(currentStoryBoard()), expected);
    QCOMPARE(int(selection->getIndices().size()), pasted.size());
    for (const QList<int> &p : pasted)
      QVERIFY(selection->isSelectedAt({p[0], p[0] == 0 ? 0 : 1}));
  }

  // A clip pasted into the middle of another splits it at its first frame and trims the part
  // under it.
  void pasteInsideAClip() {
    fixture::TimeLineScope scope(fps);
    TimeLine *timeLine = scope.timeLine();
    fill(timeLine, {{{0, 4}, {10, 20}}});
    SoundSelection *selection = timeLine->getSoundSelection();
    selection->selectAt({{0, 0}}, true);
    selection->doCopy();
    timeLine->setCurrentFrame(14);
    timeLine->setCurrentStripIndex(0);
    selection->doPaste();
    QCOMPARE(clips(currentStoryBoard()), Spans({{0, 0, 4}, {0, 10, 14}, {0, 14, 18}, {0, 18, 30}}));
    scope.stack()->undo();
    QCOMPARE(clips(currentStoryBoard()), Spans({{0, 0, 4}, {0, 10, 30}}));
  }

  void deleteAndCut() {
    fixture::TimeLineScope scope(fps);
    TimeLine *timeLine = scope.timeLine();
    fill(timeLine, {{{0, 4}, {10, 4}}, {{2, 4}}});
    SoundSelection *selection = timeLine->getSoundSelection();
    selection->selectAt({{0, 1}, {1, 0}}, true);
    selection->doCut();
    QCOMPARE(clips(currentStoryBoard()), Spans({{0, 0, 4}}));
    QVERIFY(selection->isEmpty());
    QCOMPARE(scope.stack()->count(), 1);
    QCOMPARE(scope.stack()->text(0), QString("Cut Audio Clip"));
    // The Undo gives the cut clips back selected.
    scope.stack()->undo();
    QCOMPARE(clips(currentStoryBoard()), Spans({{0, 0, 4}, {0, 10, 14}, {1, 2, 6}}));
    QCOMPARE(selection->getIndices(), (std::set<std::pair<int, int>>{{0, 1}, {1, 0}}));
    // Pairs that name no clip select and delete nothing.
    selection->selectNone(false);
    selection->selectAt({{5, 0}}, true);
    QVERIFY(selection->isEmpty());
    selection->doDelete();
    QCOMPARE(scope.stack()->index(), 0);
  }

  // Clips copied from a storyboard that was then closed paste onto the new one's current track.
  void pasteIntoAnotherStoryBoard() {
    auto first = std::make_unique<fixture::TimeLineScope>(fps);
    fill(first->timeLine(), {{{3, 4}}});
    SoundSelection *selection = first->timeLine()->getSoundSelection();
    selection->selectAt({{0, 0}}, true);
    selection->doCopy();
    first.reset();
    fixture::TimeLineScope second(fps);
    fill(second.timeLine(), {{}, {}});
    second.timeLine()->setCurrentStripIndex(1);
    second.timeLine()->setCurrentFrame(8);
    second.timeLine()->getSoundSelection()->doPaste();
    QCOMPARE(clips(currentStoryBoard()), Spans({{1, 8, 12}}));
  }
};

PLOTVANE_TEST_MAIN(TestClipboard)
#include "test_clipboard.moc"
