/*
 * Builds small storyboard documents as byte strings, reads them and checks the storyboard that
 * becomes current. The helpers doc(), scene(), panel() and sketch() nest, each wrapping the
 * content it is given, and read() passes the result to the reader and collects the messages in
 * m_shown. sb() and panelAt() then look into the current storyboard. Several cases also write the
 * storyboard and read it back, comparing dumps. Settings of the application, such as the default
 * panel duration, the timeline and the exposure-sheet view, outlive a case, so a case sets the
 * ones it depends on.
 */
#include "testmain.h"

#include "documentfixture.h"
#include "commands/structuretext.h"
#include "soundfixture.h"

#include "app/panelhandle.h"
#include "model/audiotrack.h"
#include "timeline/audiostrip.h"
#include "timeline/timeline.h"
#include "xsheet/xsheetviewer.h"

#include <QDir>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextDocument>

using Larkmere::Panel;
using Larkmere::Scene;
using Larkmere::StoryBoard;

Q_DECLARE_METATYPE(QSize)

namespace {
// The body goes in as it stands, so callers escape their own text and may also pass broken markup.
// The XML declaration has to be the very first thing in the document, hence no line break before
// it.
QByteArray doc(const QByteArray &body, const QByteArray &version = "3.4P") {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Storyboard version=\"" + version + "\">\n" +
         body + "\n</Storyboard>\n";
}

// The number is written as given, and panels may share one: the reader keeps it but does not order
// or find panels by it.
QByteArray panel(const QByteArray &content, int number = 1) {
  return "<Panel number=\"" + QByteArray::number(number) + "\">" + content + "</Panel>";
}

// Scenes made here all carry the number 1. That does no harm in documents with several, since
// scenes are numbered in document order.
QByteArray scene(const QByteArray &panels) { return "<Scene number=\"1\">" + panels + "</Scene>"; }

// Empty content gives a Sketch element with nothing in it, which is read differently from a panel
// without the element (see scenesAndPanels).
QByteArray sketch(const QByteArray &content) { return "<Sketch>" + content + "</Sketch>"; }

// No case creates bg.png, so a load of a document with this layer reports it among the missing
// pictures. As the first layer of a sketch it becomes the background, which leaves the layers
// after it as ordinary ones.
const QByteArray bgLayer = "<Layer><pixmap>bg.png</pixmap><name>BG</name></Layer>";

} // namespace

// The reader without a main window: what each element gives, the defaults that stand in for
// missing and unusable values, and documents that are not what they should be.
class TestPlvReader : public QObject {
  Q_OBJECT
  std::unique_ptr<QUndoStack> m_stack;
  QTemporaryDir m_dir;
  // Picture and sound names in a document are looked up in the folder Story beside this path.
  QString m_path;

  // What the last read would tell the user.
  QStringList m_shown;

  // Gives whether the document was accepted. Even after a refusal a storyboard with what had been
  // read may be current, as frameMapAfterBrokenRead shows.
  bool read(const QByteArray &bytes) {
    return fixture::readDocument(bytes, m_path, m_stack, &m_shown);
  }
  // Looked up at each call, because a read makes another storyboard current. Pointers to panels,
  // sketches or pages taken before a read must be fetched again after it.
  StoryBoard *sb() { return fixture::current(); }
  Panel *panelAt(int index) { return sb()->getPanel(index); }

private Q_SLOTS:
  void initTestCase() {
    m_path = m_dir.filePath(QStringLiteral("Story.plv"));
    QDir().mkpath(m_dir.filePath(QStringLiteral("Story")));
    // These sizes are what a storyboard gets when its document gives none. Several expected values
    // rest on them, such as the canvas in malformedDocuments and the camera position of (32, 24),
    // the middle of 64 by 48.
    TApp::instance()->setCanvasSize(QSize(64, 48));
    TApp::instance()->setCameraSize(QSize(32, 24));
  }

  // Runs after each case, failed ones included, so that a timeline or strip visibility set by one
  // case does not reach the next.
  void cleanup() {
    if (m_stack) m_stack->clear();
    TApp::instance()->setTimeLine(nullptr);
    TApp::instance()->clearAnimationStripVisible();
  }

  void cleanupTestCase() { TApp::instance()->getStoryBoardHandle()->setStoryBoard(nullptr); }

  // --- Settings, captions, notes, info

  void settings() {
    TApp *app = TApp::instance();
    // 12 differs from the 24 that a Settings element without fps gives further down. The check can
    // thus tell a storyboard that kept the application's rate from one that Settings has reset.
    app->setFPS(12);
    // Without Settings the storyboard keeps what a new storyboard has.
    QVERIFY(read(doc("")));
    QCOMPARE(sb()->getFPS(), 12);
    QCOMPARE(sb()->getCanvasSize(), QSize(64, 48));

    QVERIFY(read(doc("<Settings><production>P &amp; Q</production><title>T</title>"
                     "<episode>E</episode><episodeCode>C</episodeCode>"
                     "<frameCountOffset>-7</frameCountOffset><FieldAR>1.33333</FieldAR>"
                     "<fps>15</fps><shrink>3</shrink><defaultCameraSize>0.5</defaultCameraSize>"
                     "<verticalFit>2</verticalFit><printHighRes>1</printHighRes>"
                     "<cameraSize width=\"20\" height=\"10\"/>"
                     "<canvasSize width=\"300\" height=\"200\"/></Settings>")));
    QCOMPARE(sb()->getProduction(), QStringLiteral("P & Q"));
    QCOMPARE(sb()->getTitle(), QStringLiteral("T"));
    QCOMPARE(sb()->getEpisode(), QStringLiteral("E"));
    QCOMPARE(sb()->getEpisodeCode(), QStringLiteral("C"));
    QCOMPARE(sb()->getFrameCountOffset(), -7);
    QCOMPARE(sb()->getFieldAR(), 1.33333);
    QCOMPARE(sb()->getFPS(), 15);
    QCOMPARE(sb()->getShrink(), 3);
    QCOMPARE(sb()->getDefaultCameraSize(), 0.5);
    // verticalFit is stored as 2 and printHighRes as 1; both count as set, so a flag does not have
    // to be exactly 1.
    QVERIFY(sb()->getVerticalFit());
    QVERIFY(sb()->getPrintHighRes());
    QCOMPARE(sb()->getCameraSize(), QSize(20, 10));
    QCOMPARE(sb()->getCanvasSize(), QSize(300, 200));
    // The aspect follows from the canvas just read: 300 / 200 = 1.5.
    QCOMPARE(sb()->getCanvasAspect(), 1.5);

    // A second Settings starts again from the defaults; a default camera size outside 0..1
    // leaves the storyboard's own, and one of 0 (which frames nothing) takes the default.
    QVERIFY(read(doc("<Settings><fps>15</fps><shrink>4</shrink></Settings>"
                     "<Settings><defaultCameraSize>1.5</defaultCameraSize><shrink>-2</shrink>"
                     "<FieldAR>0</FieldAR></Settings>")));
    // The first Settings said 15, but the second has no fps and does not inherit it.
    QCOMPARE(sb()->getFPS(), 24);
    // A shrink of -2 becomes 1, on the storyboard and on the application, which the reader keeps
    // in step.
    QCOMPARE(sb()->getShrink(), 1);
    QCOMPARE(app->getShrink(), 1);
    // A field aspect of 0 is replaced by 4:3.
    QCOMPARE(sb()->getFieldAR(), 4.0 / 3.0);
    QCOMPARE(sb()->getDefaultCameraSize(), app->getDefaultCameraSize());
    QVERIFY(!sb()->getVerticalFit());
    QVERIFY(read(doc("<Settings><defaultCameraSize>0</defaultCameraSize></Settings>")));
    QCOMPARE(sb()->getDefaultCameraSize(), 1.0);
    // What is no number ends at the same 1.0 as a stored 0.
    QVERIFY(read(doc("<Settings><defaultCameraSize>nan</defaultCameraSize></Settings>")));
    QCOMPARE(sb()->getDefaultCameraSize(), 1.0);
  }

  void captionsAndInfo() {
    // Titles replace the storyboard's; panels read before them lose their captions.
    QVERIFY(
        read(doc(scene(panel(sketch(bgLayer) + "<PanelCaptions><Text>a</Text></PanelCaptions>")) +
                 "<Captions><CaptionTitle>One</CaptionTitle><CaptionTitle></CaptionTitle>"
                 "<Other/></Captions>" +
                 scene(panel(sketch(bgLayer) + "<PanelCaptions><Text>b</Text><Text>c</Text>"
                                               "<Text>dropped</Text></PanelCaptions>")))));
    // The empty title is replaced by "Text" and keeps its place, while the Other element adds no
    // title. The count of two is also the number of captions each panel ends up with.
    QCOMPARE(sb()->getCaptionTitles(), (QStringList{"One", "Text"}));
    QCOMPARE(panelAt(0)->getCaptionCount(), 2);
    // The "a" read before the titles is gone, since the captions were made anew for them. In the
    // second panel, read after the titles, the first two texts fill the two captions and the third
    // has nowhere to go.
    QCOMPARE(panelAt(0)->getCaption(0)->getText(), QString());
    QCOMPARE(panelAt(1)->getCaption(0)->getText(), QStringLiteral("b"));
    QCOMPARE(panelAt(1)->getCaption(1)->getText(), QStringLiteral("c"));

    // The zoom and the notes are the storyboard's; a zoom of nothing is not taken.
    QVERIFY(
        read(doc("<Info><SceneCount>1</SceneCount><TimeLineScaleFactor>2.5</TimeLineScaleFactor>"
                 "</Info><Notes><text>kept</text></Notes>")));
    // SceneCount claims a scene where the document has none, and the read succeeds all the same.
    QCOMPARE(sb()->getTimeLineScaleFactor(), 2.5);
    QCOMPARE(sb()->getNotes(), QStringLiteral("kept"));
    QVERIFY(read(doc("<Info><TimeLineScaleFactor>0</TimeLineScaleFactor></Info>")));
    QCOMPARE(sb()->getTimeLineScaleFactor(), 1.0);
  }

  // Titles read after the scenes empty the captions of every panel read before them, whatever
  // the durations read and the duration new panels take.
  void captionsAfterScenes_data() {
    QTest::addColumn<int>("defaultDuration");
    QTest::addColumn<QByteArrayList>("frames"); // each panel's, empty for none
    // The rows differ in whether a stored duration equals the one a new panel has. Only a
    // different duration changes the panel while it is read, and the captions must come out the
    // same either way.
    QTest::newRow("default durations") << 5 << QByteArrayList{"5", "5"};
    QTest::newRow("other durations") << 5 << QByteArrayList{"3", "4"};
    QTest::newRow("other duration, then the default") << 5 << QByteArrayList{"3", "5"};
    // A panel without Frames lasts one frame, which here is the default too, so this is the case
    // of unchanged durations without any Frames element.
    QTest::newRow("none, default 1") << 1 << QByteArrayList{"", ""};
  }
  void captionsAfterScenes() {
    QFETCH(int, defaultDuration);
    QFETCH(QByteArrayList, frames);
    TApp::instance()->setDefaultPanelDuration(defaultDuration);
    QByteArray panels;
    for (int i = 0; i < frames.size(); ++i) {
      // An empty entry leaves the Frames element out altogether, instead of writing one with no
      // content.
      const QByteArray time = frames[i].isEmpty() ? "" : "<Frames>" + frames[i] + "</Frames>";
      // Three texts stand against the two titles that follow, so both the texts and the surplus
      // caption have to go.
      panels += panel(time + sketch("") +
                          "<PanelCaptions><Text>x</Text><Text>y</Text><Text>z</Text>"
                          "</PanelCaptions>",
                      i + 1);
    }
    QVERIFY(read(doc(scene(panels) + "<Captions><CaptionTitle>Action</CaptionTitle>"
                                     "<CaptionTitle>Sound</CaptionTitle></Captions>")));
    QCOMPARE(sb()->getPanelCount(), frames.size());
    for (int i = 0; i < frames.size(); ++i) {
      const Panel *p = panelAt(i);
      QCOMPARE(p->getCaptionCount(), 2);
      QCOMPARE(p->getCaption(0)->getTitle(), QStringLiteral("Action"));
      QCOMPARE(p->getCaption(1)->getTitle(), QStringLiteral("Sound"));
      QCOMPARE(p->getCaption(0)->getText(), QString());
      QCOMPARE(p->getCaption(1)->getText(), QString());
    }
    // The emptied captions must also survive being written and read back, this time with the
    // titles known before the panels.
    const QStringList first = fixture::dump(sb());
    QVERIFY(read(fixture::writeDocument(sb(), m_path)));
    QCOMPARE(fixture::dump(sb()), first);
    // Puts back the default the other cases use. Those whose results depend on it set it
    // themselves as well.
    TApp::instance()->setDefaultPanelDuration(5);
  }

  // --- Scenes and panels

  void scenesAndPanels() {
    TApp::instance()->setDefaultPanelDuration(5);
    // The first scene claims number 7 and holds panels 9 and 2, the second scene has no number.
    // Between them the four panels have a duration of 4, none, -3 and 0, and the last two differ
    // in having no Sketch and an empty one.
    QVERIFY(read(doc("<Scene number=\"7\">" +
                     panel("<Frames>4</Frames><Note1>n1</Note1>" + sketch(bgLayer), 9) +
                     panel(sketch(bgLayer), 2) + "</Scene>" + "<Scene>" +
                     panel("<Frames>-3</Frames><Note2>n2</Note2>") +
                     panel("<Frames>0</Frames>" + sketch("")) + "</Scene>")));
    QCOMPARE(sb()->getSceneCount(), 2);
    // Scenes are numbered in document order; panels keep the number of the file.
    QCOMPARE(sb()->getScene(0)->getNumber(), 1);
    QCOMPARE(sb()->getScene(1)->getNumber(), 2);
    QCOMPARE(panelAt(0)->getNumber(), 9);
    QCOMPARE(panelAt(1)->getNumber(), 2);
    QCOMPARE(panelAt(0)->getNote1(), QStringLiteral("n1"));
    QCOMPARE(panelAt(2)->getNote2(), QStringLiteral("n2"));
    // Durations: as read, and one frame when missing, zero or negative.
    QCOMPARE(panelAt(0)->getTime(), 4);
    // The default of 5 set above is for new panels; it does not stand in for a missing Frames.
    QCOMPARE(panelAt(1)->getTime(), 1);
    QCOMPARE(panelAt(2)->getTime(), 1);
    QCOMPARE(panelAt(3)->getTime(), 1);
    // 4 + 1 + 1 + 1, over both scenes.
    QCOMPARE(sb()->getTotalFrameCount(), 7);
    // The global index counts from 0 across scenes: the second panel of the second scene comes
    // after three others.
    QCOMPARE(panelAt(3)->getGlobalIndex(), 3);

    // A panel without a Sketch gets the one a new panel has; an empty Sketch stays empty.
    Sketch *made = panelAt(2)->getSketch();
    QVERIFY(made);
    QCOMPARE(made->getLayerCount(), 1);
    QCOMPARE(made->getLayer(0)->getName(), QStringLiteral("BG"));
    QVERIFY(made->getLayer(0)->isBackground());
    QVERIFY(made->getCamera());
    // The middle of the 64 by 48 canvas.
    QCOMPARE(made->getCamera()->getStartPos(), QPointF(32, 24));
    QCOMPARE(panelAt(3)->getSketch()->getLayerCount(), 0);
    QVERIFY(!panelAt(3)->getSketch()->getCamera());
  }

  // The frame map after a read: every panel in global order with its duration, its end frame,
  // the panel found at its first and last frame, and the scenes' lengths. A scene is written as
  // its panels' Frames values, "x" for a panel without one; the default duration is 5.
  void frameMapAfterRead_data() {
    QTest::addColumn<QStringList>("scenes");
    QTest::addColumn<QList<int>>("durations");
    // "x", "0" and "-2" each give one frame, and 100000 is cut to 99999. The scenes start at
    // frames 0, 15 and 23, since 4 + 1 + 10 = 15 and 1 + 7 = 8.
    QTest::newRow("several scenes") << QStringList{"4,x,10", "0,7", "3,3,-2,100000"}
                                    << QList<int>{4, 1, 10, 1, 7, 3, 3, 1, 99999};
    // A duration equal to the one a new panel has changes nothing on the panel.
    QTest::newRow("default durations") << QStringList{"5,5", "5"} << QList<int>{5, 5, 5};
    // The scene in the middle has no panels: it adds no frames, and its start frame is where the
    // previous scene ended.
    QTest::newRow("an empty scene between") << QStringList{"2", "", "3,5"} << QList<int>{2, 3, 5};
    QTest::newRow("one panel") << QStringList{"12"} << QList<int>{12};
  }

  void frameMapAfterRead() {
    QFETCH(QStringList, scenes);
    QFETCH(QList<int>, durations);
    TApp::instance()->setDefaultPanelDuration(5);
    QByteArray body;
    for (const QString &frames : scenes) {
      QByteArray panels;
      // Splitting an empty string would otherwise give one empty part, and the empty scene would
      // get a panel.
      for (const QString &f : frames.split(',', Qt::SkipEmptyParts))
        panels += panel(f == "x" ? QByteArray() : "<Frames>" + f.toLatin1() + "</Frames>");
      body += scene(panels);
    }
    QVERIFY(read(doc(body)));
    QCOMPARE(sb()->getPanelCount(), durations.size());
    // Both run on across the scenes. end is the first frame after the panels seen so far and index
    // is the next panel's global index; only sceneFrames starts again with each scene.
    int end = 0, index = 0;
    for (int s = 0; s < sb()->getSceneCount(); ++s) {
      Scene *sc = sb()->getScene(s);
      int sceneFrames = 0;
      for (int i = 0; i < sc->getPanelCount(); ++i, ++index) {
        Panel *p = sc->getPanel(i);
        const int start = end;
        end += durations[index];
        sceneFrames += durations[index];
        QCOMPARE(sb()->getPanel(index), p);
        QCOMPARE(p->getGlobalIndex(), index);
        QCOMPARE(p->getTime(), durations[index]);
        // getFrameByPanel() gives the frame just past the panel. For "4,x,10" that is 4, 5 and 15,
        // so the second panel covers frame 4 alone.
        QCOMPARE(sb()->getFrameByPanel(index), end);
        QCOMPARE(sb()->getPanelByFrame(start), p);
        QCOMPARE(sb()->getPanelByFrame(end - 1), p);
        // The same frame counted within the panel: its last one is the duration less one.
        QCOMPARE(sb()->getPanelFrame(p, end - 1), durations[index] - 1);
      }
      QCOMPARE(sc->getFrameCount(), sceneFrames);
      // At this point end lies just past the scene. For the second scene of the first row, 23 - 8
      // = 15.
      QCOMPARE(sb()->getSceneStartFrame(sc), end - sceneFrames);
    }
    // Shows that the scenes together hold every expected panel; without it, scenes with too few
    // panels would pass the loop.
    QCOMPARE(index, durations.size());
    QCOMPARE(sb()->getTotalFrameCount(), end);
    // The end frame is exclusive, so no panel is found there.
    QVERIFY(!sb()->getPanelByFrame(end));
  }

  // A document that breaks off leaves what was read with a frame map of all its panels.
  void frameMapAfterBrokenRead() {
    // The element inside Note1 stops the read in the third panel, after its Frames. The read
    // fails, yet the panel is already part of the storyboard and has to be counted in the frame
    // map.
    QVERIFY(!read(doc(scene(panel("<Frames>3</Frames>") + panel("<Frames>4</Frames>")) +
                      "<Scene><Panel><Frames>2</Frames><Note1><b/></Note1></Panel></Scene>")));
    QCOMPARE(sb()->getSceneCount(), 2);
    QCOMPARE(sb()->getPanelCount(), 3);
    // 3 + 4: the end of the second panel, just where the third one begins.
    QCOMPARE(sb()->getFrameByPanel(1), 7);
    QCOMPARE(sb()->getPanel(2)->getGlobalIndex(), 2);
  }

  // --- Sketch contents

  void layers() {
    // Each of the four layers has its own purpose: a background that carries placements, a layer
    // with every field set, one with the older matrix next to a placement, and one with a start
    // matrix only. The last two also have boxes that are refused.
    QVERIFY(read(doc(scene(panel(sketch(
        "<MainMatrix m11=\"2\" m12=\"0\" m21=\"0\" m22=\"2\" dx=\"5\" dy=\"-1\"/>"
        "<Layer><startPlacement posX=\"4\" posY=\"4\" scaleX=\"2\" scaleY=\"2\"/>"
        "<bbox X=\"1\" Y=\"1\" W=\"5\" H=\"5\"/><pixmap>first.png</pixmap><name></name></Layer>"
        "<Layer><currentMatrixPos>1</currentMatrixPos>"
        "<startPlacement posX=\"1\" posY=\"2\" angle=\"0.5\" centerX=\"3\" centerY=\"4\"/>"
        "<endPlacement posX=\"6\" posY=\"7\" scaleX=\"1\" scaleY=\"3\"/>"
        "<hasLinearPath>0</hasLinearPath><curveControlPoint X=\"9\" Y=\"8\"/>"
        "<pixmap>second.png</pixmap><bbox X=\"1.5\" Y=\"-2.5\" W=\"10.4\" H=\"2.5\"/>"
        "<name>Moving</name><locked>1</locked><hidden>1</hidden>"
        "<StartOffset>1</StartOffset><EndOffset>2</EndOffset><EaseIn>3</EaseIn>"
        "<EaseOut>-4</EaseOut></Layer>"
        "<Layer><matrix m11=\"1\" m12=\"0\" m21=\"0\" m22=\"1\" dx=\"10\" dy=\"20\"/>"
        "<startPlacement posX=\"99\" posY=\"99\" scaleX=\"1\" scaleY=\"1\"/>"
        "<bbox X=\"0\" Y=\"0\" W=\"0.4\" H=\"9\"/></Layer>"
        "<Layer><startMatrix m11=\"2\" m12=\"0\" m21=\"0\" m22=\"2\" dx=\"1\" dy=\"1\"/>"
        "<bbox X=\"0\" Y=\"0\" W=\"6000\" H=\"9\"/></Layer>"))))));
    Sketch *s = panelAt(0)->getSketch();
    QCOMPARE(s->getMainMatrix(), QTransform(2, 0, 0, 2, 5, -1));
    QCOMPARE(s->getLayerCount(), 4);

    // The first layer is the background: identity placements, whatever the file says.
    Layer *bg = s->getLayer(0);
    QVERIFY(bg->isBackground());
    QVERIFY(bg->getPlacement(Layer::StartMatrix).isIdentity());
    // An empty name is replaced, not kept.
    QCOMPARE(bg->getName(), QStringLiteral("Layer"));
    // Reading the document does not load the picture; the layer only knows where to find it. The
    // file name is completed with the folder Story beside the document.
    QCOMPARE(bg->getStatus(), Layer::NotLoaded);
    QCOMPARE(bg->getPath().getQString(), m_dir.filePath(QStringLiteral("Story/first.png")));

    Layer *l = s->getLayer(1);
    QVERIFY(!l->isBackground());
    // A stored position of 1 means the end placement.
    QCOMPARE(l->getCurrentMatrixPos(), Layer::EndMatrix);
    const Placement &start = l->getPlacement(Layer::StartMatrix);
    QCOMPARE(start.pos, QPointF(1, 2));
    // A placement without its scales reads them as 0.
    QCOMPARE(start.scaleX, 0.0);
    QCOMPARE(start.angle, 0.5);
    QCOMPARE(start.center, QPointF(3, 4));
    QCOMPARE(l->getPlacement(Layer::EndMatrix).scaleY, 3.0);
    QVERIFY(!l->hasLinearPath);
    QCOMPARE(l->curveControlPoint, QPointF(9, 8));
    QCOMPARE(l->getName(), QStringLiteral("Moving"));
    QVERIFY(l->isLocked());
    QVERIFY(l->isHidden());
    // Rounded halves upward: X 2, Y -2, W 10, H 3.
    QCOMPARE(l->getBBox(), QRect(2, -2, 10, 3));
    QCOMPARE(l->startOffset, 1);
    QCOMPARE(l->endOffset, 2);
    QCOMPARE(l->easeIn, 3);
    // Stored as -4; a negative ease becomes 0.
    QCOMPARE(l->easeOut, 0);

    // The older matrix form wins over placements; a box thinner than a pixel, or wider than any
    // canvas, is not kept.
    Layer *legacy = s->getLayer(2);
    // A plain matrix stands for a layer that does not move, so it is given to both ends, and the
    // placement at (99, 99) has no effect.
    QCOMPARE(legacy->getPlacement(Layer::StartMatrix).getMatrix(), QTransform().translate(10, 20));
    QCOMPARE(legacy->getPlacement(Layer::EndMatrix).getMatrix(), QTransform().translate(10, 20));
    QVERIFY(!legacy->getBBox().isValid());
    Layer *startOnly = s->getLayer(3);
    QCOMPARE(startOnly->getPlacement(Layer::StartMatrix).getMatrix(), QTransform(2, 0, 0, 2, 1, 1));
    // startMatrix sets the start only. Nothing was stored for the end, which stays the identity.
    QVERIFY(startOnly->getPlacement(Layer::EndMatrix).isIdentity());
    QVERIFY(!startOnly->getBBox().isValid());
  }

  void arrowsAndTextBoxes() {
    // The first arrow has nothing but its two points and shows the defaults; the second has every
    // field, with a border size far beyond what is taken; the third object is a text box. Objects
    // keep the order of the document, so the indices below follow it.
    QVERIFY(read(doc(scene(panel(sketch(
        "<Arrow><Start X=\"0\" Y=\"0\"/><End X=\"100\" Y=\"0\"/></Arrow>"
        "<Arrow><ArrowText>Go</ArrowText><BorderSize>3000</BorderSize><Start X=\"1\" Y=\"2\"/>"
        "<Mid X=\"50\" Y=\"30\"/><End X=\"90\" Y=\"2\"/><Edge X=\"-10\" Y=\"-12\"/>"
        "<StartWidth>6</StartWidth><EndWidth>5</EndWidth></Arrow>"
        "<Text><Html>&lt;p&gt;Hi&lt;/p&gt;</Html><Rect X=\"3\" Y=\"4\" W=\"50\" "
        "H=\"20\"/></Text>"))))));
    Sketch *s = panelAt(0)->getSketch();
    QCOMPARE(s->getVectorObjectCount(), 3);
    auto *plain = static_cast<Arrow *>(s->getVectorObject(0));
    // The static_cast checks nothing, so the type is compared before the members of an arrow are
    // relied upon.
    QCOMPARE(plain->getType(), int(VectorObject::ArrowType));
    QCOMPARE(plain->text, QString()); // not the text a new arrow has
    QCOMPARE(plain->borderSize, 1);
    QCOMPARE(plain->getStartWidth(), 10.0);
    auto *arrow = static_cast<Arrow *>(s->getVectorObject(1));
    QCOMPARE(arrow->text, QStringLiteral("Go"));
    // Stored as 3000 and cut to the largest border of 100, where the arrow without a stored size
    // has the smallest, 1.
    QCOMPARE(arrow->borderSize, 100);
    QCOMPARE(arrow->getMid(), QPointF(50, 30));
    QCOMPARE(arrow->getArrowCornerOffset(), QPointF(-10, -12));
    QCOMPARE(arrow->getStartWidth(), 6.0);
    QCOMPARE(arrow->getEndWidth(), 5.0);
    auto *text = static_cast<Text *>(s->getVectorObject(2));
    QCOMPARE(text->getType(), int(VectorObject::TextType));
    QCOMPARE(text->boundingRect(), QRectF(3, 4, 50, 20));
    // The text document writes its own HTML, with more markup than was stored, so only the text
    // between its tags is looked for.
    QVERIFY(text->toHtml().contains(QStringLiteral(">Hi<")));
  }

  // A text box stored without a rectangle, or with one of no size, takes the size its text takes
  // (as a new box does) at the stored corner, so that its text can be seen.
  void textBoxWithoutASize_data() {
    QTest::addColumn<QByteArray>("rect");
    QTest::addColumn<QPointF>("corner");
    // With no stored corner the box goes to the origin.
    QTest::newRow("no Rect") << QByteArray() << QPointF(0, 0);
    QTest::newRow("negative width")
        << QByteArray("<Rect X=\"3\" Y=\"4\" W=\"-50\" H=\"20\"/>") << QPointF(3, 4);
    // One bad side is enough: the stored width of 50 is not kept either, and both sides come from
    // the text.
    QTest::newRow("negative height")
        << QByteArray("<Rect X=\"3\" Y=\"4\" W=\"50\" H=\"-1\"/>") << QPointF(3, 4);
    QTest::newRow("no size") << QByteArray("<Rect X=\"7\" Y=\"8\" W=\"0\" H=\"0\"/>")
                             << QPointF(7, 8);
    // "x" and "nan" read as 0, which makes this the same as the row with no size, at the same
    // corner.
    QTest::newRow("not numbers") << QByteArray("<Rect X=\"7\" Y=\"8\" W=\"x\" H=\"nan\"/>")
                                 << QPointF(7, 8);
  }
  void textBoxWithoutASize() {
    QFETCH(QByteArray, rect);
    QFETCH(QPointF, corner);
    QVERIFY(read(doc(scene(panel(
        sketch("<Text><Html>&lt;p&gt;Hidden no more&lt;/p&gt;</Html>" + rect + "</Text>"))))));
    Sketch *s = panelAt(0)->getSketch();
    QCOMPARE(s->getVectorObjectCount(), 1);
    auto *text = static_cast<Text *>(s->getVectorObject(0));
    const QSizeF size = text->getDocument()->size();
    // Ensures that the size compared next is a real one; two empty sizes would otherwise agree and
    // prove nothing.
    QVERIFY(size.width() > 20 && size.height() > 10);
    QCOMPARE(text->boundingRect(), QRectF(corner, size));
  }

  // Numbers in every form a document may hold them: what Qt's reading of a number gives, and 0
  // for what is no number or not finite.
  void numbers_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("integer") << "42" << 42.0;
    QTest::newRow("negative") << "-7.25" << -7.25;
    QTest::newRow("plus sign") << "+3" << 3.0;
    QTest::newRow("spaces around") << "  1.5 " << 1.5;
    QTest::newRow("no integer part") << ".5" << 0.5;
    QTest::newRow("no fraction") << "5." << 5.0;
    QTest::newRow("leading zeros") << "007.5" << 7.5;
    QTest::newRow("exponent") << "1.5E+2" << 150.0;
    // The smallest value a double can hold is still a number and must not be rounded to 0.
    QTest::newRow("tiny") << "4.9e-324" << 4.9e-324;
    QTest::newRow("tenth") << "0.1" << 0.1;
    // More digits than a double can hold round to the nearest one, which is the same as 1.0 / 3.
    QTest::newRow("many digits") << "0.33333333333333333333333333333333333" << 1.0 / 3;
    QTest::newRow("long") << QString(80, '1') << 1.1111111111111111e79;
    // Beyond the range of a double, so not finite, and read as 0. The underflow row reaches 0 by
    // itself, since 2e-324 is less than half the smallest double.
    QTest::newRow("overflow") << "1e400" << 0.0;
    QTest::newRow("underflow") << "2e-324" << 0.0;
    QTest::newRow("infinity") << "inf" << 0.0;
    QTest::newRow("Infinity") << "Infinity" << 0.0;
    QTest::newRow("not a number") << "nan" << 0.0;
    // The decimal sign is a point, whatever the user's locale.
    QTest::newRow("comma") << "1,5" << 0.0;
    QTest::newRow("two points") << "1.5.2" << 0.0;
    QTest::newRow("hexadecimal") << "0x10" << 0.0;
    QTest::newRow("exponent cut") << "1e" << 0.0;
    QTest::newRow("two numbers") << "1 2" << 0.0;
    // Digits outside ASCII are not taken as digits.
    QTest::newRow("other digits") << QString::fromUtf8("\xd9\xa3") << 0.0;
    QTest::newRow("empty") << "" << 0.0;
  }

  void numbers() {
    QFETCH(QString, text);
    QFETCH(double, value);
    QString escaped = text.toHtmlEscaped();
    // The same text is placed in an attribute and in an element, so both ways of reading a number
    // are tested. ".5", for instance, gives a start at 0.5, but a width of 10, because 0.5 is no
    // width above 1.
    QVERIFY(read(doc(scene(panel(sketch("<Arrow><Start X=\"" + escaped.toUtf8() +
                                        "\" Y=\"0\"/>"
                                        "<End X=\"100\" Y=\"0\"/><StartWidth>" +
                                        escaped.toUtf8() + "</StartWidth></Arrow>"))))));
    auto *arrow = static_cast<Arrow *>(panelAt(0)->getSketch()->getVectorObject(0));
    QCOMPARE(arrow->getStart().x(), value);
    // The width keeps its default of 10 for what is no width above 1.
    QCOMPARE(arrow->getStartWidth(), value > 1 ? value : 10.0);
  }

  void cameras() {
    // The first camera has a label only, so that anything it leaves behind in the second would
    // show. The second has a start position but no end position, although an end scale and an end
    // angle are stored. The camera of the second panel is the opposite: an end without a start.
    QVERIFY(read(doc(scene(
        panel(sketch("<Camera><StartLabel>first</StartLabel></Camera>"
                     "<Camera><hasLinearPath>0</hasLinearPath><curveControlPoint X=\"5\" Y=\"6\"/>"
                     "<StartPos X=\"0\" Y=\"0\"/><StartScale>0.5</StartScale>"
                     "<StartAngle>30</StartAngle><EndScale>0</EndScale><EndAngle>-10</EndAngle>"
                     "<startCameraLinked>1</startCameraLinked>"
                     "<StartOffset>1</StartOffset><EndOffset>9</EndOffset>"
                     "<EaseIn>2</EaseIn><EaseOut>3</EaseOut></Camera>")) +
        panel(sketch("<Camera><EndPos X=\"7\" Y=\"8\"/><EndScale>-1</EndScale></Camera>"), 2)))));
    Sketch *s = panelAt(0)->getSketch();
    // The second camera replaces the first; it is the sketch's only object.
    QCOMPARE(s->getVectorObjectCount(), 1);
    Camera *c = s->getCamera();
    // The "first" of the replaced camera must not carry over, and a missing label reads as empty.
    QCOMPARE(c->startLabel, QString());
    QCOMPARE(c->endLabel, QString());
    QVERIFY(!c->hasLinearPath);
    QCOMPARE(c->curveControlPoint, QPointF(5, 6));
    // A framing at the canvas corner is a framing: it is applied.
    QVERIFY(c->hasStart);
    QCOMPARE(c->getStartPos(), QPointF(0, 0));
    QCOMPARE(c->startScale, 0.5);
    QCOMPARE(c->startAngle, 30.0);
    // Without EndPos there is no end box, and its scale and angle are not taken.
    QVERIFY(!c->hasEnd);
    // The comparison is with the storyboard's default and not with a fixed number, as a camera
    // without a framing takes its scale from there.
    QCOMPARE(c->endScale, sb()->getDefaultCameraSize());
    QCOMPARE(c->endAngle, 0.0);
    // A start link with no panel before it has no partner: it is no link (halfCameraLinks).
    QVERIFY(!c->startCameraLinked);
    QVERIFY(!c->endCameraLinked);
    // Timing is kept as read even where it exceeds the panel.
    QCOMPARE(c->startOffset, 1);
    // The panel has no Frames and so lasts one frame, yet the offset of 9 stays.
    QCOMPARE(c->endOffset, 9);
    QCOMPARE(c->easeIn, 2);
    QCOMPARE(c->easeOut, 3);

    // An end scale that is not positive is refused.
    Camera *d = panelAt(1)->getSketch()->getCamera();
    QVERIFY(!d->hasStart);
    QVERIFY(d->hasEnd);
    // Refusing the scale of -1 does not cost the camera its end: the position is kept, and only
    // the scale falls back to the default.
    QCOMPARE(d->getEndPos(), QPointF(7, 8));
    QCOMPARE(d->endScale, sb()->getDefaultCameraSize());
  }

  // A link flag whose partner is not set, as older documents hold, is read as no link: the
  // panels show what the next save writes, and no box edit carries over one way only. Panels A
  // and B form the first scene, C the second.
  void halfCameraLinks_data() {
    // "A>B" means that A has the end flag and B the start flag. A question mark stands for a
    // partner without its flag.
    QTest::addColumn<QString>("file"); // link flags as structure::links writes them
    QTest::addColumn<QString>("loaded");
    QTest::newRow("linked") << "A>B"
                            << "A>B";
    QTest::newRow("linked across scenes") << "B>C"
                                          << "B>C";
    // B claims a link to the panel before it, but A has no end flag, so nothing is left of it.
    QTest::newRow("start flag alone") << "?>B"
                                      << "";
    QTest::newRow("end flag alone") << "A>?"
                                    << "";
    QTest::newRow("before the first panel") << "?>A"
                                            << "";
    QTest::newRow("after the last panel") << "C>?"
                                          << "";
    // B has both flags. The one shared with A has its partner and stays; the one towards C has
    // none and goes, without taking the good link with it.
    QTest::newRow("a lone flag beside a link") << "A>B B>?"
                                               << "A>B";
  }
  void halfCameraLinks() {
    QFETCH(QString, file);
    QFETCH(QString, loaded);
    const QStringList links = file.split(' ');
    // Sets the flags a panel needs from the links that name it. For "A>B" the camera of A gets the
    // end flag and that of B the start flag; "?>B" sets the start flag of B only, since no panel
    // is called "?".
    const auto camera = [&](const QString &name) {
      QByteArray flags;
      for (const QString &link : links) {
        if (link.endsWith('>' + name)) flags += "<startCameraLinked>1</startCameraLinked>";
        if (link.startsWith(name + '>')) flags += "<endCameraLinked>1</endCameraLinked>";
      }
      // Note1 holds the letter by which the expected links refer to the panel.
      return "<Note1>" + name.toUtf8() + "</Note1>" + sketch("<Camera>" + flags + "</Camera>");
    };
    QVERIFY(
        read(doc(scene(panel(camera("A")) + panel(camera("B"), 2)) + scene(panel(camera("C"))))));
    QCOMPARE(sb()->getPanelCount(), 3);
    QCOMPARE(structure::links(sb()), loaded);
    const QByteArray saved = fixture::writeDocument(sb(), m_path, false);
    // A link that holds is written as two flags, one on each side, so each flag must occur as
    // often as ">" does in the expected text. With no links left, neither may be written.
    const int kept = int(loaded.count('>'));
    QCOMPARE(int(saved.count("<startCameraLinked>1<")), kept);
    QCOMPARE(int(saved.count("<endCameraLinked>1<")), kept);
  }

  // A document read, saved and read again gives what the first read gave.
  void savedAsRead_data() {
    QTest::addColumn<QByteArray>("objects");
    // Left without its closing tag: each arrow row adds its own elements and then closes it.
    const QByteArray arrow = "<Arrow><Start X=\"0\" Y=\"0\"/><End X=\"100\" Y=\"0\"/>";
    QTest::newRow("camera start scale without position")
        << QByteArray("<Camera><StartScale>0.5</StartScale></Camera>");
    QTest::newRow("camera start angle without position")
        << QByteArray("<Camera><StartAngle>30</StartAngle></Camera>");
    QTest::newRow("camera end scale and angle without position")
        << QByteArray("<Camera><StartPos X=\"9\" Y=\"9\"/><EndScale>0.5</EndScale>"
                      "<EndAngle>-10</EndAngle></Camera>");
    // Both ends have position, scale and angle, and all of them have to come back.
    QTest::newRow("camera with both framings")
        << QByteArray("<Camera><StartPos X=\"0\" Y=\"0\"/><StartScale>0.5</StartScale>"
                      "<StartAngle>30</StartAngle><EndPos X=\"7\" Y=\"8\"/>"
                      "<EndScale>0.25</EndScale><EndAngle>-10</EndAngle></Camera>");
    // The rows from here on have a flat or very narrow head, or an end width around 1. Whatever
    // the first read makes of such values, the second must not change again.
    QTest::newRow("arrow head narrower than 1")
        << arrow + "<Edge X=\"-20\" Y=\"-0.5\"/><EndWidth>0.5</EndWidth></Arrow>";
    QTest::newRow("arrow head narrower than 1, end width 1")
        << arrow + "<Edge X=\"-20\" Y=\"-0.5\"/><EndWidth>1</EndWidth></Arrow>";
    QTest::newRow("arrow head flat") << arrow + "<Edge X=\"-20\" Y=\"0\"/></Arrow>";
    QTest::newRow("arrow end width below 1")
        << arrow + "<Edge X=\"-20\" Y=\"-20\"/><EndWidth>0.5</EndWidth></Arrow>";
  }
  void savedAsRead() {
    QFETCH(QByteArray, objects);
    QVERIFY(read(doc(scene(panel(sketch(objects))))));
    // Taken before the second read, which replaces the storyboard it describes.
    const QStringList first = fixture::dump(sb());
    const QByteArray saved = fixture::writeDocument(sb(), m_path);
    QVERIFY(read(saved));
    QCOMPARE(fixture::dump(sb()), first);
    // Writing once more must give the very same bytes, which also catches differences that a dump
    // does not show.
    QCOMPARE(fixture::writeDocument(sb(), m_path), saved);
  }

  void transitions_data() {
    QTest::addColumn<QByteArray>("panels");
    QTest::addColumn<QStringList>("expected");
    // Makes a StartTransition or EndTransition element of the given type, with further elements
    // after the type.
    const auto t = [](const char *element, int type, const QByteArray &more = "") {
      return "<" + QByteArray(element) + "><Type>" + QByteArray::number(type) + "</Type>" + more +
             "</" + element + ">";
    };
    const QByteArray fadeValues = "<Duration>4</Duration><Color R=\"255\" G=\"0\" B=\"0\"/>";
    // An expected line holds the side, the type, the length, the colour, and the global indices of
    // the first and second panel, -1 for none. Types 0 and 1 belong to one panel. The types that
    // join two panels give start/end lengths instead and have no colour.
    QTest::newRow("fades") << panel(t("StartTransition", 0, fadeValues) +
                                    t("EndTransition", 1, fadeValues))
                           << QStringList{"start 0 4 #ff0000 0 -1", "end 1 4 #ff0000 0 -1"};
    // A missing duration and a negative one both become 1. A colour part of 300 makes the colour
    // invalid, while a missing Color gives black.
    QTest::newRow("fade lengths and colours")
        << panel(t("StartTransition", 0, "<Color R=\"300\" G=\"0\" B=\"0\"/>") +
                 t("EndTransition", 1, "<Duration>-5</Duration>"))
        << QStringList{"start 0 1 invalid 0 -1", "end 1 1 #000000 0 -1"};
    // The two sides form one transition, and the panel that ends sets its lengths: the 7/7 of the
    // start gives way to 2/6. The plain Duration of 9 has no meaning for two panels.
    QTest::newRow("dissolve joins the next panel")
        << panel(t("EndTransition", 2,
                   "<StartDuration>2</StartDuration><EndDuration>6</EndDuration>"
                   "<Duration>9</Duration>")) +
               panel(t("StartTransition", 2,
                       "<StartDuration>7</StartDuration><EndDuration>7</EndDuration>"),
                     2)
        << QStringList{"end 2 2/6 0 1", "start 2 2/6 0 1"};
    // The middle panel takes part in both: it is the second panel of the first wipe and the first
    // panel of the next one.
    QTest::newRow("wipes") << panel(t("EndTransition", 3)) +
                                  panel(t("StartTransition", 3) + t("EndTransition", 4), 2) +
                                  panel(t("StartTransition", 4), 3)
                           << QStringList{"end 3 1/1 0 1", "start 3 1/1 0 1", "end 4 1/1 1 2",
                                          "start 4 1/1 1 2"};
    // A start that joins two panels needs an end waiting from the panel before it. The first panel
    // has none before it, so nothing is made.
    QTest::newRow("start without pending") << panel(t("StartTransition", 2)) << QStringList{};
    QTest::newRow("unknown types")
        << panel(t("StartTransition", 5) + t("EndTransition", -1)) << QStringList{};
    QTest::newRow("last panel keeps its end")
        << panel(t("EndTransition", 2)) << QStringList{"end 2 1/1 0 -1"};
    // The second EndTransition replaces the first, although its own type is unknown. Nothing then
    // waits for the next panel, whose start is dropped too.
    QTest::newRow("a replaced end is not taken")
        << panel(t("EndTransition", 2) + t("EndTransition", 7)) + panel(t("StartTransition", 2), 2)
        << QStringList{};
    // The first start takes the waiting end. The second one replaces it and finds nothing waiting
    // any more, so the end is left with no second panel.
    QTest::newRow("a start taken once")
        << panel(t("EndTransition", 4)) +
               panel(t("StartTransition", 4) + t("StartTransition", 4), 2)
        << QStringList{"end 4 1/1 0 -1"};
    // The end waits for one panel only. The panel in between has no start, so the third one's
    // start comes too late.
    QTest::newRow("only the next panel takes it")
        << panel(t("EndTransition", 2)) + panel("", 2) + panel(t("StartTransition", 2), 3)
        << QStringList{"end 2 1/1 0 -1"};
  }

  void transitions() {
    QFETCH(QByteArray, panels);
    QFETCH(QStringList, expected);
    QVERIFY(read(doc(scene(panels))));
    QStringList got;
    // A transition may lack its second panel; that is shown as -1.
    const auto index = [](Panel *p) { return p ? p->getGlobalIndex() : -1; };
    for (int i = 0; i < sb()->getPanelCount(); ++i) {
      Panel *p = panelAt(i);
      // The start comes before the end for each panel, which fixes the order of the expected
      // lines.
      for (auto [name, tr] :
           {std::pair{"start", p->getStartTransition()}, std::pair{"end", p->getEndTransition()}}) {
        if (!tr) continue;
        const QString lengths =
            tr->isTwoPanel()
                ? QStringLiteral("%1/%2").arg(tr->getStartDuration()).arg(tr->getEndDuration())
                : QString::number(tr->getDuration());
        got << QStringLiteral("%1 %2 %3 %4%5 %6")
                   .arg(name)
                   .arg(tr->getType())
                   .arg(lengths)
                   .arg(tr->isTwoPanel() ? QString()
                                         : (tr->getColor().isValid() ? tr->getColor().name()
                                                                     : QStringLiteral("invalid")) +
                                               ' ')
                   .arg(index(tr->getFirstPanel()))
                   .arg(index(tr->getSecondPanel()));
      }
    }
    QCOMPARE(got, expected);
  }

  void sketchNotes() {
    // The two empty Layer elements are still layers. The sketch note has its own main matrix and
    // layers, and its first layer stores a matrix to show that the rule for backgrounds holds
    // there as well.
    QVERIFY(read(doc(scene(
        panel(sketch(bgLayer + "<Layer/><Layer/>") +
              "<SketchNote><MainMatrix m11=\"1\" m12=\"0\" m21=\"0\" m22=\"1\" dx=\"2\" dy=\"3\"/>"
              "<SketchNoteLayer><matrix m11=\"1\" m12=\"0\" m21=\"0\" m22=\"1\" dx=\"9\" dy=\"9\"/>"
              "<pixmap>note.png</pixmap></SketchNoteLayer>"
              "<SketchNoteLayer><pixmap>other.png</pixmap></SketchNoteLayer></SketchNote>")))));
    Panel *p = panelAt(0);
    QVERIFY(p->hasSketchNote());
    Sketch *note = p->getSketchNote();
    QCOMPARE(note->getMainMatrix(), QTransform().translate(2, 3));
    QCOMPARE(note->getLayerCount(), 2);
    // The first layer is the note's background: its stored matrix does not survive.
    QVERIFY(note->getLayer(0)->isBackground());
    QVERIFY(note->getLayer(0)->getPlacement(Layer::StartMatrix).isIdentity());
    QVERIFY(!note->getLayer(1)->isBackground());
    QCOMPARE(note->getLayer(0)->getPath().getQName(), QStringLiteral("note.png"));
    // A layer without picture name has no picture file at all.
    QVERIFY(p->getSketch()->getLayer(1)->getPath().isEmpty());
  }

  // --- Dialogue, animation strips, audio

  void dialogueAndAnimationStrips() {
    // The rows for the dialogues 3 and -1 must not end up in another dialogue. Dialogue 1 has two
    // rows for frame 4 and an empty one for frame 9.
    QVERIFY(read(doc("<Dialogue index=\"3\"><Row Frame=\"1\" Phoneme=\"X\"/></Dialogue>"
                     "<Dialogue index=\"-1\"><Row Frame=\"1\" Phoneme=\"X\"/></Dialogue>"
                     "<Dialogue index=\"1\"><Row Frame=\"4\" Phoneme=\"A\" Comment=\"hi\"/>"
                     "<Row Frame=\"4\" Phoneme=\"&lt;none&gt;\" Comment=\"later\"/>"
                     "<Row Frame=\"9\"/><Other/></Dialogue>"
                     "<AnimationStrip index=\"5\" visible=\"1\"/>"
                     "<AnimationStrip index=\"2000000000\" visible=\"1\"/>"
                     "<AnimationStrip index=\"-1\" visible=\"1\"/>")));
    QVERIFY(sb()->getDialogue(0)->isEmpty());
    QVERIFY(sb()->getDialogue(2)->isEmpty());
    Dialogue *d = sb()->getDialogue(1);
    QCOMPARE(d->getElement(4).phoneme, QStringLiteral("A"));
    QCOMPARE(d->getElement(4).comment, QStringLiteral("later"));
    // One element for frame 4 and one for frame 9, which counts although its row gives neither
    // phoneme nor comment.
    QCOMPARE(d->getElements().size(), 2);
    // The strip at index 5 makes the list six long, with the ones before it hidden. The index of
    // 2000000000 must not stretch the list, and -1 is not taken.
    QCOMPARE(TApp::instance()->getAnimationStripVisibility(),
             (QList<bool>{false, false, false, false, false, true}));
  }

  void audioStrips() {
    const QString folder = m_dir.filePath(QStringLiteral("Story"));
    // QFile::copy() does not overwrite, so a leftover file would make the copy fail.
    QFile::remove(folder + "/tone.wav");
    QVERIFY(QFile::copy(fixture::soundFile(QStringLiteral("sine440-22050-mono16.wav")),
                        folder + "/tone.wav"));
    // The first track has no attributes at all. The second has four clips, of which the one with a
    // refused name and the one with no name are not made, while the one whose file is missing is.
    const QByteArray tracks =
        "<AudioStrip/>"
        "<AudioStrip name=\"Voice\" visible=\"1\" volume=\"0.5\" enabled=\"1\">"
        "<SoundSequence><startFrame>3</startFrame><fileName>tone.wav</fileName>"
        "<startOffset>1</startOffset><endOffset>2</endOffset></SoundSequence>"
        "<SoundSequence><fileName>../tone.wav</fileName></SoundSequence>"
        "<SoundSequence><startFrame>3</startFrame></SoundSequence>"
        "<SoundSequence><fileName>missing.wav</fileName></SoundSequence><Other/>"
        "</AudioStrip>";
    // Tracks and clips are the storyboard's, whether or not a timeline shows them.
    QVERIFY(read(doc(tracks)));
    QCOMPARE(sb()->getAudioTrackCount(), 2);
    AudioTrack *bare = sb()->getAudioTrack(0);
    QVERIFY(!bare->isVisible());
    // A missing volume reads as 0 and not as full volume. The name, when missing, is made from the
    // track's position.
    QCOMPARE(bare->getVolume(), 0.0);
    QVERIFY(!bare->isSoundEnabled());
    QCOMPARE(bare->getName(), QStringLiteral("Audio 1"));
    AudioTrack *voice = sb()->getAudioTrack(1);
    QCOMPARE(voice->getName(), QStringLiteral("Voice"));
    QVERIFY(voice->isVisible());
    QCOMPARE(voice->getVolume(), 0.5);
    // The clip of the missing file is kept as it was read, without sound, for a save to write
    // back: a clip of the track like the others, before the other clip and up to it; those
    // without a name or with a refused one are not made.
    QCOMPARE(voice->getSoundSequenceCount(), 2);
    // The missing clip comes last in the document but first here: without a startFrame it starts
    // at 0, ahead of the clip at 3.
    SoundSequence *missing = voice->getSoundSequence(0);
    QVERIFY(!missing->hasSound());
    QCOMPARE(missing->fileName, folder + "/missing.wav");
    QCOMPARE(QList<int>({missing->startFrame, missing->startOffset, missing->endOffset}),
             QList<int>({0, 0, 0}));
    // 4 is the startFrame of 3 plus the startOffset of 1 of the clip that follows.
    QCOMPARE(missing->endFrame(), 4);
    SoundSequence *clip = voice->getSoundSequence(1);
    QCOMPARE(clip->startFrame, 3);
    QCOMPARE(clip->startOffset, 1);
    QCOMPARE(clip->endOffset, 2);
    QCOMPARE(clip->fileName, folder + "/tone.wav");
    QVERIFY(clip->frameCount > 0); // timed on the storyboard's frame rate
    QCOMPARE(bare->getSoundSequenceCount(), 0);
    QCOMPARE(sb()->getMissingSoundFiles(), QStringList(folder + "/missing.wav"));
    // The missing file and the refused name are said once each.
    QCOMPARE(m_shown.size(), 2);
    QVERIFY(m_shown[0].contains(QStringLiteral("missing.wav")));
    QVERIFY(m_shown[1].endsWith(QStringLiteral("../tone.wav")));

    // A timeline shows them.
    TimeLine timeLine;
    // The timeline is made after the read and finds the tracks on the storyboard; none was there
    // while the document was read.
    QCOMPARE(timeLine.getStripCount(TimeLineStrip::AudioType), 2);
    QVERIFY(timeLine.getAudioStrip(0)->isHidden());
    // The strip shows the storyboard's own track, not a copy.
    QCOMPARE(timeLine.getAudioStrip(1)->getTrack(), voice);
    // Empties the stack while the local timeline still exists.
    m_stack->clear();
  }

  // A picture file that is no picture is named in the load's message, once; missing ones are
  // listed in a message of their own.
  void picturesThatCannotBeRead() {
    const QString folder = m_dir.filePath(QStringLiteral("Story"));
    QFile bad(folder + "/bad.png");
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("This is not a picture.\n");
    // Closing the file writes out what is buffered, so that the reader finds the full content.
    bad.close();
    // bad.png is named by two layers and must be listed once. Layer 1 has a box to take its size
    // from, and layer 3 names a file that is not there.
    QVERIFY(read(doc(scene(panel(sketch(bgLayer + "<Layer><pixmap>bad.png</pixmap>"
                                                  "<bbox X=\"1\" Y=\"1\" W=\"4\" H=\"3\"/></Layer>"
                                                  "<Layer><pixmap>bad.png</pixmap></Layer>"
                                                  "<Layer><pixmap>gone.png</pixmap></Layer>"))))));
    const QStringList shown = m_shown;
    QCOMPARE(shown.size(), 2);
    QVERIFY2(shown[0].startsWith(QStringLiteral("These pictures are missing:\n")) &&
                 shown[0].endsWith(QStringLiteral("\n") + folder + "/gone.png"),
             qPrintable(shown[0]));
    QVERIFY2(shown[1].endsWith(QStringLiteral("could not be read:\n") + bad.fileName()),
             qPrintable(shown[1]));
    Layer *l = panelAt(0)->getSketch()->getLayer(1);
    QVERIFY(l->isPictureUnreadable());
    // It shows blank pixels of its box, and keeps its file and status.
    QCOMPARE(l->getSize(), QSize(4, 3));
    QCOMPARE(l->getStatus(), Layer::NotLoaded);
    QVERIFY(QFile::exists(bad.fileName()));
    // The load has already taken the list to build its message, so nothing is left that a later
    // message could repeat.
    QVERIFY(Layer::takeUnreadablePictures().isEmpty());
    QCOMPARE(panelAt(0)->getSketch()->getLayer(3)->getStatus(), Layer::NotLoaded);
  }

  // The folder's entries as each kind of file: a picture and a link to it are there, a broken
  // link is missing like a name with nothing behind it, a folder is neither missing nor read.
  void picturesLookedUpInTheFolder() {
    const QString folder = m_dir.filePath(QStringLiteral("Story"));
    QImage picture(2, 2, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(folder + "/real.png"));
    QVERIFY(QFile::link(folder + "/real.png", folder + "/linked.png"));
    // The link is made although its target does not exist; that is what makes it broken.
    QVERIFY(QFile::link(folder + "/nowhere.png", folder + "/broken.png"));
    QVERIFY(QDir(folder).mkdir("dir.png"));
    QVERIFY(read(doc(scene(panel(sketch(bgLayer + "<Layer><pixmap>real.png</pixmap></Layer>"
                                                  "<Layer><pixmap>linked.png</pixmap></Layer>"
                                                  "<Layer><pixmap>broken.png</pixmap></Layer>"
                                                  "<Layer><pixmap>dir.png</pixmap></Layer>"
                                                  "<Layer><pixmap>gone.png</pixmap></Layer>"))))));
    // In the order of the layers. The link that leads to a picture is not among them, nor is the
    // folder.
    const QStringList missing{folder + "/bg.png", folder + "/broken.png", folder + "/gone.png"};
    // Comparing the whole list also shows that there is no second message: the folder dir.png is
    // not reported as unreadable.
    QCOMPARE(m_shown,
             QStringList{QStringLiteral("These pictures are missing:\n") + missing.join('\n')});
    // Layer 2 is linked.png. It has no stored box, so the size of 2 by 2 comes from the picture
    // behind the link.
    QCOMPARE(panelAt(0)->getSketch()->getLayer(2)->getSize(), QSize(2, 2));
    // The folder is shared by the cases, so the entries are removed again. QFile::remove() does
    // not delete a folder, which leaves dir.png to rmdir().
    for (const QString &name : {"real.png", "linked.png", "broken.png", "dir.png"})
      QVERIFY(QFile::remove(folder + '/' + name) || QDir(folder).rmdir(name));
  }

  // --- Exposure-sheet pages

  void exposureSheetPages() {
    // The first page has an empty sketch, the second holds two drawings and three thumbnails, and
    // the third has no sketch at all. Their numbers are 5, none and 1.
    const QByteArray pages =
        "<XSheetPage number=\"5\"><XSheetSketch/></XSheetPage>"
        "<XSheetPage><XSheetSketch><XSheetLayer><pixmap>old.png</pixmap></XSheetLayer>"
        "<XSheetLayer><pixmap>page.png</pixmap><x/></XSheetLayer>"
        "<Thumb><Rect X=\"1.4\" Y=\"0\" W=\"100.5\" H=\"60\"/></Thumb>"
        "<Thumb><Frame>3</Frame><Rect X=\"0\" Y=\"130\" W=\"50\" H=\"30\"/></Thumb>"
        "<Thumb><Frame>500</Frame><Rect X=\"0\" Y=\"0\" W=\"99999\" H=\"-4\"/></Thumb>"
        "<Unknown/></XSheetSketch></XSheetPage>"
        "<XSheetPage number=\"1\"/>";
    const QByteArray document = doc(scene(panel(sketch(bgLayer)) + pages));
    QVERIFY(read(document));
    Scene *s = sb()->getScene(0);
    QCOMPARE(s->getXSheetPageCount(), 3);
    // Pages are numbered in document order, whatever their numbers say.
    for (int g = 0; g < 3; ++g) {
      QCOMPARE(s->getXSheetPage(g)->getNumber(), g + 1);
      QCOMPARE(s->getXSheetPage(g)->getScene(), s);
    }
    // An empty XSheetSketch gives the page no drawing, just as a missing one does.
    QVERIFY(!s->getXSheetPage(0)->hasSketchLayer());
    QCOMPARE(s->getXSheetPage(0)->getVectorObjectCount(), 0);
    QVERIFY(!s->getXSheetPage(2)->hasSketchLayer());

    XSheetPage *page = s->getXSheetPage(1);
    // One drawing, the later one, read from the folder when first needed.
    QVERIFY(page->hasSketchLayer());
    Layer *drawing = page->getSketch()->getLayer(0);
    QCOMPARE(drawing->getName(), QStringLiteral("XSHBG"));
    QCOMPARE(drawing->getPath().getQName(), QStringLiteral("page.png"));
    QCOMPARE(drawing->getStatus(), Layer::NotLoaded);
    QCOMPARE(page->getVectorObjectCount(), 3);
    // Captures page by reference, so after the second read below it gives the thumbnails of the
    // page that is then assigned.
    const auto thumb = [&](int i) { return static_cast<XSheetThumb *>(page->getVectorObject(i)); };
    QCOMPARE(thumb(0)->getType(), int(VectorObject::XSheetThumbType));
    QCOMPARE(thumb(0)->getXSheetPage(), page);
    QCOMPARE(thumb(0)->getScene(), s);
    // A thumbnail stored without a Frame is on row 0.
    QCOMPARE(thumb(0)->getFrame(), 0);
    QCOMPARE(thumb(0)->getRect(), QRect(1, 0, 101, 60));
    // Without the view the row is the one stored; the rows end at 100, and no rectangle is
    // larger than a canvas.
    QCOMPARE(thumb(1)->getFrame(), 3);
    QCOMPARE(thumb(1)->getRect(), QRect(0, 130, 50, 30));
    // Stored as 500. Its width of 99999 is cut to 5000, and its height of -4 becomes 0.
    QCOMPARE(thumb(2)->getFrame(), 100);
    QCOMPARE(thumb(2)->getRect().width(), 5000);
    QCOMPARE(thumb(2)->getRect().height(), 0);

    // With the view a thumbnail reads back on the row its rectangle gives.
    XSheetViewer viewer;
    // The second thumbnail starts at Y 130, and 130 / 13 = 10: that row replaces the stored 3. The
    // rectangle itself stays as it was.
    viewer.rowHeight = 13;
    TApp::instance()->setXSheetViewer(&viewer);
    QVERIFY(read(document));
    // The second read replaced the storyboard, so the page has to be fetched again before thumb()
    // is used.
    page = sb()->getScene(0)->getXSheetPage(1);
    QCOMPARE(thumb(1)->getFrame(), 10);
    QCOMPARE(thumb(1)->getRect(), QRect(0, 130, 50, 30));
    QCOMPARE(thumb(0)->getFrame(), 0);
    // The view is a local of this case, so the application must let go of it before it is
    // destroyed.
    TApp::instance()->setXSheetViewer(nullptr);
  }

  // --- Documents that are not what they should be

  void malformedDocuments_data() {
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<bool>("ok");
    // For an accepted document this is how its only notice ends, and empty means no notice. For a
    // refused one it is a part of the warning, and empty leaves the wording open. The columns fps
    // and canvas are checked for accepted documents only.
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("fps");
    QTest::addColumn<QSize>("canvas");
    // The canvas size the application was given in initTestCase(), expected wherever a document
    // has no usable one.
    const QSize pref(64, 48);
    const QByteArray settings = "<Settings><fps>30</fps>"
                                "<canvasSize width=\"320\" height=\"240\"/></Settings>";

    QTest::newRow("wrong root") << QByteArray(
                                       "<?xml version=\"1.0\"?><PageLayout version=\"3.4P\"/>")
                                << false << "The file is not a valid Plotvane file." << 0
                                << QSize();
    // The warning has to name the version that was refused.
    QTest::newRow("refused version") << doc(settings, "3.5") << false << "3.5" << 0 << QSize();
    QTest::newRow("no version") << QByteArray("<Storyboard>" + settings + "</Storyboard>") << false
                                << "no version" << 0 << QSize();
    QTest::newRow("version 1.0") << doc(settings, "1.0") << true << "" << 30 << QSize(320, 240);
    QTest::newRow("version 3.2") << doc(settings, "3.2") << true << "" << 30 << QSize(320, 240);
    QTest::newRow("version 3.3P") << doc(settings, "3.3P") << true << "" << 30 << QSize(320, 240);
    // Unknown elements are skipped with all they contain: neither the 5 inside Extra nor the 7
    // inside Unknown may become the frame rate, and reading has to go on after them.
    QTest::newRow("unknown elements")
        << doc("<Extra a=\"1\"><Settings><fps>5</fps></Settings><x><y/></x></Extra>"
               "<Settings><Unknown><fps>7</fps></Unknown><fps>30</fps><More/>"
               "<canvasSize width=\"320\" height=\"240\"><child/></canvasSize></Settings>"
               "<Info><Whatever>3</Whatever></Info><Notes><Other/></Notes>")
        << true << "" << 30 << QSize(320, 240);
    // One unusable side discards the whole canvas size: the height of 240 is not combined with
    // another width.
    QTest::newRow("x as a number")
        << doc("<Settings><fps>x</fps><canvasSize width=\"x\" height=\"240\"/></Settings>") << true
        << "" << 24 << pref;
    QTest::newRow("no fps") << doc("<Settings></Settings>") << true << "" << 24 << pref;
    QTest::newRow("zero and negative")
        << doc("<Settings><fps>0</fps><canvasSize width=\"-5\" height=\"0\"/></Settings>") << true
        << "" << 24 << pref;
    // The frame rate does not fit an integer and falls back to 24. The width does fit and is cut
    // to the largest canvas side, 5000, so here the height is kept.
    QTest::newRow("huge numbers")
        << doc("<Settings><fps>99999999999999999999</fps>"
               "<canvasSize width=\"2000000000\" height=\"240\"/></Settings>")
        << true << "" << 24 << QSize(5000, 240);
    // A number that can be read but is too large goes to the limit of 99, not to the default.
    QTest::newRow("large frame rate")
        << doc("<Settings><fps>1000</fps></Settings>") << true << "" << 99 << pref;
    // The literal is split because "b" is a hexadecimal digit and would otherwise become part of
    // the \x01 escape.
    QTest::newRow("control character") << doc("<Settings><title>a\x01"
                                              "b</title></Settings>")
                                       << false << "Unexpected 'U+0001'." << 0 << QSize();
    // XML 1.0 does not allow this character as a reference either.
    QTest::newRow("control character reference")
        << doc("<Settings><title>a&#1;b</title></Settings>") << false << "" << 0 << QSize();
    QTest::newRow("text holding an element")
        << doc("<Settings><fps><b>3</b></fps></Settings>") << false << "" << 0 << QSize();
    // The first 150 bytes reach into the start tag of the scene. The settings before it are
    // complete, but the document is still refused.
    QTest::newRow("truncated") << doc(settings + scene(panel(sketch(bgLayer)))).left(150) << false
                               << "" << 0 << QSize();
    QTest::newRow("empty file") << QByteArray() << false << "" << 0 << QSize();
    QTest::newRow("declaration only")
        << QByteArray("<?xml version=\"1.0\"?>\n<!-- nothing -->\n") << false << "" << 0 << QSize();
    // XML allows one root element. The first one is complete here, and the document is refused
    // nevertheless.
    QTest::newRow("content after the root")
        << QByteArray(doc(settings) + "<Storyboard version=\"3.4P\"/>") << false << "" << 0
        << QSize();
    // Without a single line break, to show that the reader does not depend on lines.
    QTest::newRow("one line") << QByteArray("<?xml version=\"1.0\"?><Storyboard version=\"3.4P\">" +
                                            settings +
                                            scene(panel("<Frames>3</Frames>" + sketch(bgLayer))) +
                                            "</Storyboard>")
                              << true << "" << 30 << QSize(320, 240);
    // Names that lead out of the picture folder are refused, but the document is still accepted.
    // "../secret.png" occurs twice and is listed once, in the order in which the names first
    // appear.
    QTest::newRow("names outside the folder")
        << doc(settings +
               scene(panel(sketch(bgLayer + "<Layer><pixmap>../secret.png</pixmap></Layer>"
                                            "<Layer><pixmap>/etc/passwd</pixmap></Layer>"
                                            "<Layer><pixmap>..</pixmap></Layer>"
                                            "<Layer><pixmap>../secret.png</pixmap></Layer>"))))
        << true << "../secret.png\n/etc/passwd\n.." << 30 << QSize(320, 240);
  }

  void malformedDocuments() {
    QFETCH(QByteArray, document);
    QFETCH(bool, ok);
    QFETCH(QString, message);
    QFETCH(int, fps);
    QFETCH(QSize, canvas);
    QCOMPARE(read(document), ok);
    // The pictures these documents name are not there; that notice is tested on its own.
    QStringList shown = m_shown;
    shown.removeIf([](const QString &s) { return s.startsWith("These pictures are missing:"); });
    if (ok) {
      QCOMPARE(sb()->getFPS(), fps);
      QCOMPARE(sb()->getCanvasSize(), canvas);
      if (message.isEmpty()) {
        QVERIFY2(shown.isEmpty(), qPrintable(shown.join("; ")));
      } else {
        // Said once, each name once.
        QCOMPARE(shown.size(), 1);
        // The message begins with a text of its own, so only the list of names at its end is
        // compared.
        QVERIFY2(shown[0].endsWith(message), qPrintable(shown[0]));
      }
    } else {
      // One warning with the reason.
      QCOMPARE(shown.size(), 1);
      QVERIFY(!shown[0].isEmpty());
      // With an empty expected text this holds for any warning; the check before it makes sure
      // that there is one.
      QVERIFY2(shown[0].contains(message), qPrintable(shown[0]));
    }
  }
};

PLOTVANE_TEST_MAIN(TestPlvReader)
#include "test_plvreader.moc"
