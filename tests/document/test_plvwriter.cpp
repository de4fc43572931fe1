#include "testmain.h"

#include "documentfixture.h"
#include "soundfixture.h"

#include "model/xsheetpage.h"

#include <QPainter>
#include <QTemporaryDir>

using Larkmere::Panel;
using Larkmere::Scene;
using Larkmere::StoryBoard;

namespace {
// A device that takes the given number of bytes and then fails, as a full disk does.
class FailingDevice : public QIODevice {
public:
  explicit FailingDevice(qint64 room) : m_room(room) { open(QIODevice::WriteOnly); }
  QByteArray data;

protected:
  qint64 readData(char *, qint64) override { return -1; }
  qint64 writeData(const char *bytes, qint64 size) override {
    if (size > m_room) return -1;
    m_room -= size;
    data.append(bytes, size);
    return size;
  }

private:
  qint64 m_room;
};

// The lines of the document from the line holding `from` to the line holding `to`, trimmed.
QStringList section(const QByteArray &document, const QString &from, const QString &to) {
  QStringList out;
  bool in = false;
  for (const QString &line : QString::fromUtf8(document).split('\n')) {
    if (line.contains(from)) in = true;
    if (in) out << line.trimmed();
    if (in && line.contains(to)) break;
  }
  return out;
}

// The sound's format and samples as sox reads them from the file; empty when it cannot.
QByteArray soxSamples(const QString &path) {
  QProcess sox;
  sox.start(QStringLiteral("sox"), {QStringLiteral("-V1"), path, QStringLiteral("-t"),
                                    QStringLiteral("raw"), QStringLiteral("-")});
  if (!sox.waitForFinished(60000) || sox.exitCode() != 0) return QByteArray();
  QProcess info;
  info.start(QStringLiteral("soxi"), {path});
  if (!info.waitForFinished(60000) || info.exitCode() != 0) return QByteArray();
  QByteArray format;
  for (const QByteArray &line : info.readAllStandardOutput().split('\n'))
    if (line.startsWith("Channels") || line.startsWith("Sample Rate") ||
        line.startsWith("Precision") || line.startsWith("Duration"))
      format += line.simplified() + '\n';
  return format + sox.readAllStandardOutput();
}
} // namespace

// The writer without a main window: the form of the elements, what it leaves out, the names it
// gives the pictures, and a device that fails.
class TestPlvWriter : public QObject {
  Q_OBJECT
  std::unique_ptr<QUndoStack> m_stack;
  QTemporaryDir m_dir;
  QString m_path;
  StoryBoard *m_sb = nullptr;

private Q_SLOTS:
  void initTestCase() { m_path = m_dir.filePath(QStringLiteral("Story.final.plv")); }

  void init() {
    m_sb = fixture::freshStoryBoard(m_stack);
    StoryBoardHandle *h = TApp::instance()->getStoryBoardHandle();
    h->setCanvasSize(QSize(64, 48));
    h->setCameraSize(QSize(64, 48));
  }

  void cleanup() {
    m_stack->clear();
    TApp::instance()->setTimeLine(nullptr);
    TApp::instance()->clearAnimationStripVisible();
  }

  void cleanupTestCase() { TApp::instance()->getStoryBoardHandle()->setStoryBoard(nullptr); }

  // The frame, the root, the settings in their order and form, and an empty storyboard without
  // a timeline.
  void emptyStoryBoard() {
    m_sb->setFieldAR(4.0 / 3.0);
    m_sb->setFPS(25);
    m_sb->setShrink(2);
    m_sb->setDefaultCameraSize(1.0);
    m_sb->setVerticalFit(true);
    m_sb->setPrintHighRes(false);
    m_sb->setEpisodeCode(QStringLiteral("<E&01>"));
    m_sb->setFrameCountOffset(100);
    m_sb->setCameraSize(QSize(1920, 1080));
    const QByteArray bytes = fixture::writeDocument(m_sb, m_path);
    QVERIFY(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<Storyboard version=\"3.4P\">\n"
                             "    <Captions>\n"
                             "        <CaptionTitle>Dialogue</CaptionTitle>\n"));
    QCOMPARE(section(bytes, "<Settings>", "</Settings>"),
             (QStringList{"<Settings>", "<production></production>", "<title></title>",
                          "<episode></episode>", "<episodeCode>&lt;E&amp;01&gt;</episodeCode>",
                          "<frameCountOffset>100</frameCountOffset>", "<FieldAR>1.33333</FieldAR>",
                          "<fps>25</fps>", "<shrink>2</shrink>",
                          "<defaultCameraSize>1</defaultCameraSize>",
                          "<verticalFit>1</verticalFit>", "<printHighRes>0</printHighRes>",
                          "<cameraSize width=\"1920\" height=\"1080\"/>",
                          "<canvasSize width=\"64\" height=\"48\"/>", "</Settings>"}));
    QCOMPARE(section(bytes, "<Notes>", "</Info>"),
             (QStringList{"<Notes>", "<text></text>", "</Notes>", "<Info>",
                          "<SceneCount>0</SceneCount>", "<AudioStripCount>0</AudioStripCount>",
                          "<TimeLineScaleFactor>1</TimeLineScaleFactor>", "</Info>"}));
    QVERIFY(!bytes.contains("<Scene "));
    QVERIFY(!bytes.contains("<Dialogue"));
    QVERIFY(!bytes.contains("<AnimationStrip"));
    QVERIFY(bytes.endsWith("</Info>\n</Storyboard>\n"));
  }

  void deviceThatFails() {
    fixture::addScene(m_sb, {5, 5, 5});
    const QByteArray whole = fixture::writeDocument(m_sb, m_path);
    FailingDevice device(whole.size() / 2);
    PlvWriter writer(m_sb, QFileInfo(m_path));
    QVERIFY(!writer.writeFile(&device, true).ok());
    // Without a storyboard nothing is written.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    PlvWriter none(nullptr, QFileInfo(m_path));
    QVERIFY(!none.writeFile(&buffer, true).ok());
    QVERIFY(buffer.data().isEmpty());
  }

  // Layers: the background stored at the identity without box, other layers cropped to their
  // visible pixels, timing only when there is some; pictures named by their place.
  void layersAndPictureNames() {
    Scene *s1 = fixture::addScene(m_sb, {5});
    Scene *s2 = fixture::addScene(m_sb, {5, 6});
    Sketch *k = s2->getPanel(1)->getSketch();
    Layer *bg = k->getLayer(0);
    Placement moved;
    moved.pos = QPointF(3, 3);
    moved.updateMatrix();
    bg->setPlacement(moved, Layer::EndMatrix);
    auto *drawn = new Layer(false);
    {
      QImage image = drawn->getImage();
      QPainter p(&image);
      p.fillRect(QRect(10, 20, 4, 2), Qt::black);
    }
    k->addLayer(drawn);
    auto *timed = new Layer(false);
    timed->easeOut = 2;
    k->addLayer(timed);
    s2->getPanel(1)->addSketchNote();
    // A picture kept in another format is written again as PNG.
    auto *jpeg = new Layer(TFilePath(m_dir.filePath("Story/old.jpg")), Placement(), false);
    s1->getPanel(0)->getSketch()->addLayer(jpeg);
    QCOMPARE(jpeg->getStatus(), Layer::NotLoaded);
    // Pages: the drawing of a page is named by the page's place; a page of two layers, which
    // editing never makes, gets no name.
    s2->addXSheetPage(new XSheetPage(s2));
    s2->addXSheetPage(new XSheetPage(s2));
    s2->getXSheetPage(1)->createXSheetLayer();
    auto *doubled = new XSheetPage(s2);
    s2->addXSheetPage(doubled);
    doubled->createXSheetLayer();
    doubled->createXSheetLayer();
    m_sb->update();

    const QByteArray bytes = fixture::writeDocument(m_sb, m_path);
    const QString prefix = m_dir.filePath(QStringLiteral("Story/Story_"));
    QCOMPARE(s2->getXSheetPage(1)->getSketch()->getLayer(0)->getTargetImagePath(),
             prefix + "xsheet_2_2.png");
    QVERIFY(doubled->getSketch()->getLayer(0)->getTargetImagePath().isEmpty());
    QCOMPARE(section(bytes, "<XSheetPage number=\"1\"", "</Scene>"),
             (QStringList{"<XSheetPage number=\"1\">", "<XSheetSketch/>", "</XSheetPage>",
                          "<XSheetPage number=\"2\">", "<XSheetSketch>", "<XSheetLayer>",
                          "<pixmap>Story_xsheet_2_2.png</pixmap>", "</XSheetLayer>",
                          "</XSheetSketch>", "</XSheetPage>", "<XSheetPage number=\"3\">",
                          "<XSheetSketch>", "<XSheetLayer>", "<pixmap></pixmap>", "</XSheetLayer>",
                          "</XSheetSketch>", "</XSheetPage>", "</Scene>"}));
    QVERIFY(bg->getPlacement(Layer::EndMatrix).isIdentity());
    QCOMPARE(drawn->getBBox(), QRect(10, 20, 4, 2));
    QVERIFY(!drawn->isEnlarged());
    QCOMPARE(drawn->getTargetImagePath(), prefix + "2_2_2.png");
    QCOMPARE(s2->getPanel(1)->getSketchNote()->getLayer(0)->getTargetImagePath(),
             prefix + "SN_2_2_3.png");
    // Due to be written once named, it stays due through its crop and is written as PNG.
    QCOMPARE(jpeg->getTargetImagePath(), prefix + "1_1_2.png");
    QCOMPARE(jpeg->getSavedImagePath(), prefix + "1_1_2.png");
    QCOMPARE(jpeg->getStatus(), Layer::Loaded);
    QVERIFY(QFileInfo(prefix + "1_1_2.png").isFile());

    const QStringList layers = section(bytes, "<pixmap>Story_2_2_1.png", "</Sketch>");
    QCOMPARE(layers.mid(0, 5),
             (QStringList{"<pixmap>Story_2_2_1.png</pixmap>", "<name>BG</name>",
                          "<locked>0</locked>", "<hidden>0</hidden>", "</Layer>"}));
    QVERIFY(layers.contains("<pixmap>Story_2_2_2.png</pixmap>"));
    QVERIFY(layers.contains("<bbox X=\"10\" Y=\"20\" W=\"4\" H=\"2\"/>"));
    const int timing = layers.indexOf("<pixmap>Story_2_2_3.png</pixmap>");
    QVERIFY(timing > 0);
    QCOMPARE(layers.mid(timing + 5, 4),
             (QStringList{"<StartOffset>0</StartOffset>", "<EndOffset>0</EndOffset>",
                          "<EaseIn>0</EaseIn>", "<EaseOut>2</EaseOut>"}));
    QCOMPARE(bytes.count("<StartOffset>"), 1);
    QVERIFY(bytes.contains("<pixmap>Story_SN_2_2_3.png</pixmap>"));
  }

  // Dialogue tracks by frame; rows of nothing and tracks of nothing are left out.
  void dialogueTracks() {
    m_sb->getDialogue(0)->addElement(9, QStringLiteral("B"), QString());
    m_sb->getDialogue(0)->addElement(2, QString(), QStringLiteral("a"));
    m_sb->getDialogue(0)->addElement(5, QString(), QString());
    m_sb->getDialogue(2)->addElement(1, QString(), QString());
    const QByteArray bytes = fixture::writeDocument(m_sb, m_path);
    QCOMPARE(section(bytes, "<Dialogue", "</Storyboard>"),
             (QStringList{"<Dialogue index=\"0\">", "<Row Frame=\"2\" Comment=\"a\" Phoneme=\"\"/>",
                          "<Row Frame=\"9\" Comment=\"\" Phoneme=\"B\"/>", "</Dialogue>",
                          "<Dialogue index=\"2\"/>", "</Storyboard>"}));
  }

  // A clip whose file has gone from both its place and the folder is written from its samples;
  // sox reads the same sound from that file. The track is kept, hidden as it was.
  void audioTracks() {
    fixture::TimeLineScope scope(24);
    m_sb = fixture::current();
    const QString copy = m_dir.filePath(QStringLiteral("gone.wav"));
    QFile::remove(copy);
    QVERIFY(QFile::copy(fixture::soundFile(QStringLiteral("sine440-22050-mono16.wav")), copy));
    AudioStrip *strip = scope.timeLine()->addAudioStrip(QStringLiteral("T"), false, true, 1.5);
    QVERIFY(strip->insertSoundSequence(0, copy, 0, 0));
    QVERIFY(strip->insertSoundSequence(30, fixture::soundFile("sine440-22050-mono16.wav"), 1, 1));
    const QByteArray samples = soxSamples(copy);
    QVERIFY(!samples.isEmpty());
    QVERIFY(QFile::remove(copy));
    const QByteArray bytes = fixture::writeDocument(m_sb, m_path);
    QCOMPARE(section(bytes, "<AudioStrip ", "</AudioStrip>"),
             (QStringList{
                 "<AudioStrip name=\"T\" visible=\"0\" volume=\"1.5\" enabled=\"1\">",
                 "<SoundSequence>", "<startFrame>0</startFrame>", "<fileName>gone.wav</fileName>",
                 "<startOffset>0</startOffset>", "<endOffset>0</endOffset>", "</SoundSequence>",
                 "<SoundSequence>", "<startFrame>30</startFrame>",
                 "<fileName>sine440-22050-mono16.wav</fileName>", "<startOffset>1</startOffset>",
                 "<endOffset>1</endOffset>", "</SoundSequence>", "</AudioStrip>"}));
    QCOMPARE(soxSamples(m_dir.filePath(QStringLiteral("Story/gone.wav"))), samples);
    QVERIFY(bytes.contains("<AudioStripCount>1</AudioStripCount>"));
    QVERIFY(bytes.contains("<TimeLineScaleFactor>1</TimeLineScaleFactor>"));
    scope.stack()->clear();
  }
};

PLOTVANE_TEST_MAIN(TestPlvWriter)
#include "test_plvwriter.moc"
