/*
 * Builds a storyboard in memory, writes it as a document, reads the bytes back, and compares both
 * the model and a second writing with the first. Part of what is saved lives outside the
 * storyboard: the timeline and strip visibility are held by TApp and the notes by the main window,
 * so these have to be set up, wiped and taken down along with it. The viewer and window last for
 * the whole run, while the tests that write a document make their own storyboard and timeline.
 * Such a timeline is installed in TApp before use and replaced or removed there before it is
 * destroyed.
 */
#include "testmain.h"

#include "documentfixture.h"

#include "mainwindow/documentcontroller.h"
#include "soundfixture.h"

#include "../app/settingsfixture.h"

#include "document/plvcommon.h"

#include "xsheet/xsheetviewer.h"

#include <QPainter>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>

using Larkmere::Panel;
using Larkmere::Scene;
using Larkmere::StoryBoard;

namespace {
// The vertical scale is half the horizontal, so exchanged axes would show: a scale of 1.25 gives
// 1.25 and 0.625. The matrix is updated last, once the fields are set.
Placement placement(QPointF pos, double scale, double angle, QPointF centre) {
  Placement p;
  p.pos = pos;
  p.scaleX = scale;
  p.scaleY = scale * 0.5;
  p.angle = angle;
  p.center = centre;
  p.updateMatrix();
  return p;
}

// A layer of the canvas with a filled rectangle on it.
Layer *drawnLayer(const QRect &r, QColor c) {
  // The painter ends with this function, so painting is finished when the caller gets the layer.
  // Callers hand the layer to a sketch with addLayer.
  auto *l = new Layer(false);
  QImage image = l->getImage();
  QPainter p(&image);
  p.fillRect(r, c);
  return l;
}
} // namespace

// A storyboard that uses every element of the document is written, read back into an equal
// model, and written again to the same bytes; with a main window, so that the notes travel too.
class TestPlvRoundTrip : public QObject {
  Q_OBJECT
  TemporarySettings m_settings;
  std::unique_ptr<MainWindow> m_window;
  // Empty until freshStoryBoard fills it, hence the check in cleanupTestCase.
  std::unique_ptr<QUndoStack> m_stack;
  QTemporaryDir m_dir;
  QString m_path;
  XSheetViewer m_viewer;

  // The canvas and camera sizes are set before any scene or layer is made. The caller has already
  // installed the timeline in TApp.
  void build(StoryBoard *sb, TimeLine *timeLine) {
    StoryBoardHandle *h = TApp::instance()->getStoryBoardHandle();
    h->setCanvasSize(QSize(64, 48));
    h->setCameraSize(QSize(32, 24));
    // Angle brackets, ampersand and quotes are XML markup, so this comes back equal only if it is
    // escaped.
    sb->setProduction(QStringLiteral("Larkmere <Films> & \"Co\""));
    sb->setTitle(QStringLiteral("The Weather Vane"));
    sb->setEpisode(QStringLiteral("Episode 2"));
    sb->setEpisodeCode(QStringLiteral("E02"));
    sb->setFrameCountOffset(-12);
    // This has no finite decimal form. The writer gives 4/3 as 1.33333, so this goes out as
    // 1.77778, and the value read back gives the same digits again.
    sb->setFieldAR(16.0 / 9.0);
    sb->setFPS(25);
    sb->setShrink(2);
    sb->setDefaultCameraSize(0.75);
    sb->setVerticalFit(false);
    sb->setPrintHighRes(true);
    sb->renameCaptionTitle(1, QStringLiteral("Effects"));
    sb->addTextCaption(3, QStringLiteral("Camera"));

    Scene *s1 = fixture::addScene(sb, {12, 8, 6});
    Scene *s2 = fixture::addScene(sb, {10, 4});
    Panel *p1 = s1->getPanel(0), *p2 = s1->getPanel(1), *p3 = s1->getPanel(2);
    Panel *p4 = s2->getPanel(0), *p5 = s2->getPanel(1);

    p1->setNote1(QStringLiteral("First note"));
    p1->setNote2(QStringLiteral("Line one\nLine two\ttabbed"));
    p1->setTextCaption(0, QStringLiteral("<p>Hello <b>there</b></p>"));
    p1->setTextCaption(3, QStringLiteral("Pan left"));
    // Only index 2 is filled here, so the caption's index has to travel with its text.
    p5->setTextCaption(2, QStringLiteral("last"));

    Sketch *k1 = p1->getSketch();
    k1->setMainMatrix(QTransform(1.5, 0, 0, 1.5, -10, 4.25));
    QImage bg = k1->getLayer(0)->getImage();
    bg.fill(QColor(200, 220, 240));
    Layer *moving = drawnLayer(QRect(10, 8, 12, 6), Qt::red);
    moving->setName(QStringLiteral("Hero"));
    k1->addLayer(moving);
    moving->updatePixmapBBox();
    // The centre is the middle of the red rectangle: 10 + 12/2 = 16 and 8 + 6/2 = 11.
    moving->setPlacement(placement({3, 4}, 1, 0, {16, 11}), Layer::StartMatrix);
    moving->setPlacement(placement({20, -6}, 1.25, 0.5, {16, 11}), Layer::EndMatrix);
    moving->setCurrentMatrixPos(Layer::EndMatrix);
    moving->hasLinearPath = false;
    moving->curveControlPoint = QPointF(30, 2);
    // The four timing values all differ, so exchanging any two would show.
    moving->startOffset = 2;
    moving->endOffset = 1;
    moving->easeIn = 4;
    moving->easeOut = 3;
    Layer *still = drawnLayer(QRect(40, 30, 5, 5), Qt::blue);
    still->setHidden(true);
    still->setLocked(true);
    k1->addLayer(still);
    Layer *second = drawnLayer(QRect(0, 0, 3, 3), Qt::green);
    // Only the end placement is set, unlike the first moving layer, which has both.
    second->setPlacement(placement({1, 1}, 2, -1, {0, 0}), Layer::EndMatrix);
    k1->addLayer(second);

    auto *arrow = new Arrow(QPointF(5, 5), QPointF(40, 30));
    arrow->text = QStringLiteral("IN");
    arrow->borderSize = 2;
    // The straight middle would be (22.5, 17.5), so this point bends the arrow.
    arrow->setMid(QPointF(25, 10));
    k1->addArrow(arrow);
    Text *text = k1->addText(QPointF(8, 9));
    text->setHtml(QStringLiteral("<p>Rain <i>begins</i> &amp; wind</p>"));
    text->updateTextRect();
    Camera *camera = k1->getCamera();
    camera->setStartPos(QPointF(0, 0)); // the canvas corner is a framing like any other
    camera->setStartScale(0.5);
    camera->setStartAngle(15);
    camera->setEndPos(QPointF(40, 20));
    camera->setEndScale(0.25);
    camera->setEndAngle(-30);
    camera->startLabel = QStringLiteral("S");
    camera->endLabel = QStringLiteral("E");
    camera->hasLinearPath = false;
    camera->curveControlPoint = QPointF(10, 40);
    camera->endCameraLinked = true;
    camera->startOffset = 1;
    camera->easeIn = 2;

    // The link across the cut is two flags, one on each side: the end of p1's camera above and the
    // start of p2's here.
    p2->getSketch()->getCamera()->startCameraLinked = true;
    p2->addSketchNote();
    p2->getSketchNote()->setMainMatrix(QTransform().translate(3, 4));

    auto *fadeIn = new FadeInTransition(p1, QColor(10, 20, 30));
    fadeIn->setDuration(4);
    p1->setStartTransition(fadeIn);
    // One transition object is shared by both panels, as p1's end and p2's start. Its two
    // durations differ, so the sides cannot be swapped unnoticed.
    auto *dissolve = new DissolveTransition(p1, p2);
    dissolve->setStartDuration(2);
    dissolve->setEndDuration(5);
    p1->setEndTransition(dissolve);
    p2->setStartTransition(dissolve);
    p2->setEndTransition(new FadeOutTransition(p2, Qt::white));
    // This wipe crosses from the last panel of the first scene to the first panel of the second.
    auto *wipeLeft = new WipeTransition(p3, p4, true);
    p3->setEndTransition(wipeLeft);
    p4->setStartTransition(wipeLeft);
    auto *wipeRight = new WipeTransition(p4, p5, false);
    wipeRight->setEndDuration(1);
    p4->setEndTransition(wipeRight);
    p5->setStartTransition(wipeRight);

    // Exposure-sheet pages: one with a drawing, two thumbnails and a text box, one empty.
    auto *page = new XSheetPage(s1);
    s1->addXSheetPage(page);
    page->createXSheetLayer();
    auto *thumb = new XSheetThumb(page);
    thumb->setRect(QRect(10, 26, 120, 90));
    page->getSketch()->addXSheetThumb(thumb);
    auto *other = new XSheetThumb(page);
    other->setRect(QRect(30, 260, 200, 150));
    page->getSketch()->addXSheetThumb(other);
    Text *note = page->getSketch()->addText(QPointF(40, 300));
    note->setHtml(QStringLiteral("<p>Hold <b>here</b></p>"));
    note->updateTextRect();
    s1->addXSheetPage(new XSheetPage(s1));

    // Frame 3 is added before frame 1, while rows are written in frame order. Track 1 is left
    // empty, so track 2 must keep its own index.
    sb->getDialogue(0)->addElement(3, QStringLiteral("AI"), QStringLiteral("Look <up>"));
    sb->getDialogue(0)->addElement(1, QStringLiteral("E"), QString());
    sb->getDialogue(2)->addElement(20, QStringLiteral("O"), QStringLiteral("\"quoted\" & more"));
    sb->update();

    TApp::instance()->clearAnimationStripVisible();
    TApp::instance()->setAnimationStripVisible(0, true);
    TApp::instance()->setAnimationStripVisible(1, false);

    // The folder beside the document bears its base name, Story for Story.plv; the writer keeps
    // pictures and sounds there.
    const QString folder = m_dir.filePath(QStringLiteral("Story"));
    QDir().mkpath(folder);
    QFile::copy(fixture::soundFile(QStringLiteral("sine440-22050-mono16.wav")),
                folder + QStringLiteral("/voice.wav"));
    timeLine->setScaleFactor(1.75);
    // After the name come visible, enabled and volume.
    AudioStrip *voice = timeLine->addAudioStrip(QStringLiteral("Voice"), true, true, 0.8);
    // The same file is used twice in one strip, here with offsets and below without.
    voice->insertSoundSequence(5, folder + QStringLiteral("/voice.wav"), 2, 3);
    voice->insertSoundSequence(40, folder + QStringLiteral("/voice.wav"), 0, 0);
    // A strip without clips must be kept too, with markup characters in its name.
    timeLine->addAudioStrip(QStringLiteral("Music <1>"), false, false, 0.25);

    m_window->setDockNoteText(QStringLiteral("<p>Remember: <b>rain</b> &amp; wind</p>"));
  }

private Q_SLOTS:
  void initTestCase() {
    m_viewer.rowHeight = 13;
    TApp::instance()->setXSheetViewer(&m_viewer);
    m_window = std::make_unique<MainWindow>();
    m_path = m_dir.filePath(QStringLiteral("Story.plv"));
  }

  void cleanupTestCase() {
    // The stack goes first, while the storyboard its commands may refer to is still there. The
    // window is then destroyed before the viewer is taken out of TApp.
    if (m_stack) m_stack->clear();
    TApp::instance()->getStoryBoardHandle()->setStoryBoard(nullptr);
    m_window.reset();
    TApp::instance()->setXSheetViewer(nullptr);
  }

  void everyElementTravels() {
    StoryBoard *sb = fixture::freshStoryBoard(m_stack);
    auto timeLine = std::make_unique<TimeLine>();
    TApp::instance()->setTimeLine(timeLine.get());
    build(sb, timeLine.get());

    bool ok = false;
    const QByteArray first = fixture::writeDocument(sb, m_path, true, &ok);
    QVERIFY(ok);
    // An empty result means the document is well formed, "unavailable" that the tool is absent,
    // and anything else is its complaint.
    const QString lint = fixture::xmllint(first);
    if (lint == QLatin1String("unavailable"))
      qWarning("xmllint is not installed: the document is not checked by it");
    else
      QVERIFY2(lint.isEmpty(), qPrintable(lint));
    // The dump is taken after writing because writing changes the model: it crops layers to their
    // visible pixels and resets the background to the identity. An earlier dump could hold values
    // the document does not.
    const QStringList written = fixture::dump(sb);
    if (qEnvironmentVariableIsSet("PLV_SHOW")) qDebug().noquote() << first;

    m_stack->clear();
    auto readTimeLine = std::make_unique<TimeLine>();
    // The new timeline is installed before the old one is destroyed, so TApp never points at a
    // dead one.
    TApp::instance()->setTimeLine(readTimeLine.get());
    timeLine.reset();
    // The notes and strip visibility would outlast the storyboard. Left in place, they would let
    // the second writing match even if the reader skipped them.
    m_window->setDockNoteText(QString());
    TApp::instance()->clearAnimationStripVisible();
    QVERIFY(fixture::readDocument(first, m_path, m_stack));
    const QStringList read = fixture::dump(fixture::current());
    // Lines are compared before the counts, so a failure names the first line that differs; the
    // count then catches missing or extra lines at the end.
    for (int i = 0; i < std::min(written.size(), read.size()); ++i)
      QCOMPARE(read[i], written[i]);
    QCOMPARE(read.size(), written.size());

    // The same path is needed, since picture names in the document are built from it.
    const QByteArray second = fixture::writeDocument(fixture::current(), m_path);
    QCOMPARE(second, first);
    // The progress dialogs go with their pass.
    QVERIFY(m_window->findChildren<QProgressDialog *>().isEmpty());

    m_stack->clear();
    TApp::instance()->setTimeLine(nullptr);
  }

  // Loads and saves show their progress over the main window, only when they last, without a
  // way to stop them half way; without a main window there is none.
  void progressDialogs() {
    DocumentProgressDialog progress;
    QVERIFY(!progress.dialog());
    progress.start(QStringLiteral("Working..."), 7);
    QProgressDialog *d = progress.dialog();
    QVERIFY(d);
    QCOMPARE(d->parentWidget(), m_window.get());
    QCOMPARE(d->labelText(), QStringLiteral("Working..."));
    QCOMPARE(d->maximum(), 7);
    QCOMPARE(d->windowModality(), Qt::WindowModal);
    QCOMPARE(d->minimumDuration(), 400);
    QCOMPARE(d->minimumWidth(), 300);
    QCOMPARE(d->windowTitle(), TApp::instance()->getApplicationTitle());
    QVERIFY(!d->findChild<QPushButton *>());
    // Qt shows the dialog only once the minimum duration has passed, and it has only just been
    // started.
    QVERIFY(!d->isVisible());
    TApp::instance()->setMainWindow(nullptr);
    DocumentProgressDialog none;
    none.start(QStringLiteral("Working..."), 7);
    QVERIFY(!none.dialog());
    // Later tests need the window registered again.
    TApp::instance()->setMainWindow(m_window.get());
  }

  // Text XML cannot hold is dropped on writing, wherever it stands, so the document stays
  // readable; tabs, line breaks and characters beyond the basic plane stay.
  void controlCharactersAreDropped() {
    StoryBoard *sb = fixture::freshStoryBoard(m_stack);
    auto timeLine = std::make_unique<TimeLine>();
    TApp::instance()->setTimeLine(timeLine.get());
    // The literal is split because a hex escape takes every hex digit after it: "\x01b" would be
    // the single character 0x1b. 0xfffe is a noncharacter and 0xd800 half a surrogate pair, alone
    // because a tab follows it.
    const QString bad = QStringLiteral("a\x01"
                                       "b\x1b"
                                       "c") +
                        QChar(0xfffe) + QChar(0xd800) + QStringLiteral("\td\ne\U0001F327");
    // U+1F327 is itself a surrogate pair in a QString, so the writer must drop a lone half yet
    // keep a whole pair.
    const QString good = QStringLiteral("abc\td\ne\U0001F327");
    sb->setProduction(bad);
    sb->renameCaptionTitle(0, bad);
    Panel *p = fixture::addScene(sb, {4})->getPanel(0);
    p->setNote1(bad);
    p->setTextCaption(1, bad + QChar(0));
    p->getSketch()->getLayer(0)->setName(bad);
    p->getSketch()->addArrow(QPointF(1, 1), QPointF(30, 20))->text = bad;
    Text *text = p->getSketch()->addText(QPointF(2, 2));
    text->setHtml(QStringLiteral("x\x02y"));
    sb->getDialogue(1)->addElement(3, bad, bad);
    timeLine->addAudioStrip(bad, true, true, 1);
    m_window->setDockNoteText(bad);

    const QByteArray bytes = fixture::writeDocument(sb, m_path);
    const QString lint = fixture::xmllint(bytes);
    QVERIFY2(lint.isEmpty() || lint == QLatin1String("unavailable"), qPrintable(lint));
    m_stack->clear();
    // The window's frames follow the application's timeline: it must not point at a dead one.
    TApp::instance()->setTimeLine(nullptr);
    timeLine.reset();
    QVERIFY(fixture::readDocument(bytes, m_path, m_stack));
    StoryBoard *read = fixture::current();
    QCOMPARE(read->getProduction(), good);
    QCOMPARE(read->getCaptionTitle(0), good);
    Panel *q = read->getPanel(0);
    QCOMPARE(q->getNote1(), good);
    QCOMPARE(q->getCaption(1)->getText(), good);
    QCOMPARE(q->getSketch()->getLayer(0)->getName(), good);
    // The arrow and the text were added in this order to a sketch that already held an object at
    // index 0.
    QCOMPARE(static_cast<Arrow *>(q->getSketch()->getVectorObject(1))->text, good);
    // In Qt toHtml wraps the text in a whole HTML document, so only the joined letters are looked
    // for.
    QVERIFY(static_cast<Text *>(q->getSketch()->getVectorObject(2))->toHtml().contains("xy"));
    // Comments, phonemes and strip names are stored as attributes, where an XML parser turns a
    // plain tab or line break into a space. They survive only as character references.
    QCOMPARE(read->getDialogue(1)->getElement(3).comment, good);
    QCOMPARE(read->getDialogue(1)->getElement(3).phoneme, good);
    // No timeline was installed during reading, yet the track is found in the storyboard.
    QCOMPARE(read->getAudioTrack(0)->getName(), good);
    QCOMPARE(m_window->getDockNoteText(), good);
    m_stack->clear();
    TApp::instance()->setTimeLine(nullptr);
  }
};

PLOTVANE_TEST_MAIN(TestPlvRoundTrip)
#include "test_plvroundtrip.moc"
