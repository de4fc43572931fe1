#include "testmain.h"

#include "export/finaldraftreader.h"
#include "model/caption.h"
#include "model/modelservices.h"
#include "model/panel.h"
#include "model/scene.h"
#include "model/storyboard.h"

#include <QBuffer>
#include <QFile>
#include <QTextDocumentFragment>

#include <memory>

namespace {

// New panels take their captions from the storyboard being edited.
class CurrentStoryBoard : public ModelServices {
public:
  Larkmere::StoryBoard *storyBoard = nullptr;
  Larkmere::StoryBoard *currentStoryBoard() const override { return storyBoard; }
};

CurrentStoryBoard &services() {
  static CurrentStoryBoard s;
  return s;
}

// A storyboard as the import prepares it: the three caption columns the screenplay fills.
std::unique_ptr<Larkmere::StoryBoard> screenplayStoryBoard() {
  auto sb = std::make_unique<Larkmere::StoryBoard>();
  while (sb->getCaptionCount() < 3)
    sb->addTextCaption(sb->getCaptionCount(), QString());
  sb->renameCaptionTitle(0, QStringLiteral("Action"));
  sb->renameCaptionTitle(1, QStringLiteral("Dialogue"));
  sb->renameCaptionTitle(2, QStringLiteral("Transition And Shot"));
  services().storyBoard = sb.get();
  return sb;
}

QString fixture(const QString &name) { return QStringLiteral(PLOTVANE_TEST_DATA "/fdx/") + name; }

// One panel as "note1|note2|caption0|caption1|caption2".
QString describe(Larkmere::Panel *p) {
  QStringList parts{p->getNote1(), p->getNote2()};
  for (int i = 0; i < 3; ++i)
    parts << (p->getCaption(i) ? p->getCaption(i)->getText() : QStringLiteral("<none>"));
  return parts.join(QLatin1Char('|'));
}

// Every scene's panels, scenes separated by "//".
QStringList describe(Larkmere::StoryBoard *sb) {
  QStringList out;
  for (int s = 0; s < sb->getSceneCount(); ++s) {
    Larkmere::Scene *scene = sb->getScene(s);
    if (s > 0) out << QStringLiteral("//");
    for (int p = 0; p < scene->getPanelCount(); ++p)
      out << describe(scene->getPanel(p));
  }
  return out;
}

} // namespace

class TestFinalDraftReader : public QObject {
  Q_OBJECT

private Q_SLOTS:
  void initTestCase() { ModelServices::install(&services()); }
  void cleanupTestCase() { ModelServices::install(nullptr); }

  void scenesPanelsAndCaptions_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("complete");
    QTest::addColumn<QStringList>("panels");

    // Paragraphs before the first heading are dropped; a transition before the first action
    // lands in the first panel; the dialogue block is joined; a split Text is concatenated;
    // the second heading keeps only its last Text and, without SceneProperties, leaves note 1
    // of its first panel empty while later panels take the remembered title; "action" and
    // "General" are skipped; escaped text stays text.
    QTest::newRow("screenplay")
        << "basic.fdx" << true
        << QStringList{
               "Kitchen|INT. KITCHEN - DAY|John enters.|<b>JOHN:</b><br>(quietly)<br>Hello.<br>"
               "<b>MARY:</b><br>Hi.|<b>TRANSITION:</b> FADE IN:<br>",
               "Kitchen|INT. KITCHEN - DAY|He sits down.||<b>TRANSITION:</b> CUT TO:<br><br>"
               "<b>SHOT:</b> CLOSE ON JOHN<br>",
               "//", "|EXT. GARDEN - NIGHT|I &lt;3 you &amp; R&amp;D||",
               "Kitchen|EXT. GARDEN - NIGHT|Second garden panel.||"};
    QTest::newRow("content at depth")
        << "nested.fdx" << true
        << QStringList{
               "|INT. DEEP|Fills the first panel.|Before the action.|<b>SHOT:</b> WIDE<br>"};
    // An element inside a Text stops the read; what came before it stays.
    QTest::newRow("malformed mid-file")
        << "malformed.fdx" << false
        << QStringList{"One|INT. ONE|First.||", "//", "|INT. TWO|Second.||"};
    QTest::newRow("not a screenplay") << "notscript.fdx" << true << QStringList{};
  }
  void scenesPanelsAndCaptions() {
    QFETCH(QString, file);
    QFETCH(bool, complete);
    QFETCH(QStringList, panels);
    auto sb = screenplayStoryBoard();
    QFile f(fixture(file));
    QVERIFY(f.open(QIODevice::ReadOnly | QIODevice::Text));
    FinalDraftReader reader(sb.get(), QFileInfo(f));
    QCOMPARE(reader.read(&f), complete);
    QCOMPARE(describe(sb.get()), panels);
    QCOMPARE(reader.errorMessage().isEmpty(), complete);
    // Scenes are numbered by position; the panel list and frame map are rebuilt even after an
    // error, so global indices match the scenes.
    int global = 0;
    for (int s = 0; s < sb->getSceneCount(); ++s) {
      QCOMPARE(sb->getScene(s)->getNumber(), s + 1);
      for (int p = 0; p < sb->getScene(s)->getPanelCount(); ++p) {
        QCOMPARE(sb->getPanel(global), sb->getScene(s)->getPanel(p));
        QCOMPARE(sb->getPanel(global)->getGlobalIndex(), global);
        ++global;
      }
    }
    QCOMPARE(sb->getPanelCount(), global);
    QCOMPARE(sb->getTotalFrameCount() > 0, global > 0);
  }

  // Where reading stopped is said; the escaped screenplay text reads back as the writer meant.
  void errorSaysWhereAndTextSurvives() {
    auto sb = screenplayStoryBoard();
    QFile f(fixture(QStringLiteral("malformed.fdx")));
    QVERIFY(f.open(QIODevice::ReadOnly | QIODevice::Text));
    FinalDraftReader reader(sb.get(), QFileInfo(f));
    QVERIFY(!reader.read(&f));
    QVERIFY2(reader.errorMessage().contains(QLatin1String("line 8")),
             qPrintable(reader.errorMessage()));
    QVERIFY(reader.errorMessage().contains(QLatin1String("malformed.fdx")));
    // The XML reader's reason has its period already.
    QVERIFY2(reader.errorMessage().endsWith(QLatin1String("character data.")),
             qPrintable(reader.errorMessage()));
    QCOMPARE(reader.message(), reader.errorMessage());

    auto sb2 = screenplayStoryBoard();
    QFile g(fixture(QStringLiteral("basic.fdx")));
    QVERIFY(g.open(QIODevice::ReadOnly | QIODevice::Text));
    FinalDraftReader reader2(sb2.get(), QFileInfo(g));
    QVERIFY(reader2.read(&g));
    QVERIFY(reader2.hasContent());
    const QString html = sb2->getScene(1)->getPanel(0)->getCaption(0)->getText();
    QCOMPARE(QTextDocumentFragment::fromHtml(html).toPlainText(), QStringLiteral("I <3 you & R&D"));
  }

  // Bytes that are no XML, XML without a screenplay, or a screenplay without a scene heading
  // (a treatment, an empty script) bring no scene and say why in one sentence.
  void notAScreenplayChangesNothing_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("content");
    QTest::addColumn<QString>("message");
    const QString broken = QStringLiteral("The screenplay x.fdx could not be read past line 1");
    const QString none = QStringLiteral("x.fdx is not a Final Draft screenplay.");
    const QString noScene = QStringLiteral("The screenplay x.fdx holds no scene heading");
    QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0", 11) << false << false
                            << broken;
    QTest::newRow("empty") << QByteArray() << false << false << broken;
    QTest::newRow("no content") << QByteArray("<FinalDraft><Paragraph Type=\"Action\"><Text>x"
                                              "</Text></Paragraph></FinalDraft>")
                                << true << false << none;
    QTest::newRow("content under another root")
        << QByteArray("<svg><Content><Paragraph Type=\"Scene Heading\"><Text>INT. X</Text>"
                      "</Paragraph></Content></svg>")
        << true << false << none;
    QTest::newRow("action and dialogue only")
        << QByteArray("<FinalDraft><Content><Paragraph Type=\"Action\"><Text>x</Text>"
                      "</Paragraph><Paragraph Type=\"Character\"><Text>ANN</Text></Paragraph>"
                      "<Paragraph Type=\"Dialogue\"><Text>Hi.</Text></Paragraph></Content>"
                      "</FinalDraft>")
        << true << true << noScene;
    QTest::newRow("empty content") << QByteArray("<FinalDraft><Content/></FinalDraft>") << true
                                   << true << noScene;
  }
  void notAScreenplayChangesNothing() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, ok);
    QFETCH(bool, content);
    QFETCH(QString, message);
    auto sb = screenplayStoryBoard();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    FinalDraftReader reader(sb.get(), QFileInfo(QStringLiteral("x.fdx")));
    QCOMPARE(reader.read(&buffer), ok);
    QCOMPARE(reader.hasContent(), content);
    QVERIFY(!reader.hasScenes());
    QCOMPARE(sb->getSceneCount(), 0);
    QCOMPARE(sb->getPanelCount(), 0);
    QVERIFY2(reader.message().startsWith(message), qPrintable(reader.message()));
    QVERIFY2(reader.message().endsWith(QLatin1Char('.')) &&
                 !reader.message().endsWith(QLatin1String("..")),
             qPrintable(reader.message()));
  }

  // A storyboard without caption columns takes the scenes and notes and drops the captions.
  void missingCaptionColumnsDropText() {
    auto sb = std::make_unique<Larkmere::StoryBoard>();
    while (sb->getCaptionCount() > 0)
      sb->removeCaption(0);
    services().storyBoard = sb.get();
    QFile f(fixture(QStringLiteral("basic.fdx")));
    QVERIFY(f.open(QIODevice::ReadOnly | QIODevice::Text));
    FinalDraftReader reader(sb.get(), QFileInfo(f));
    QVERIFY(reader.read(&f));
    QCOMPARE(sb->getSceneCount(), 2);
    QCOMPARE(sb->getPanelCount(), 4);
    QCOMPARE(sb->getPanel(1)->getNote2(), QStringLiteral("INT. KITCHEN - DAY"));
    QCOMPARE(sb->getPanel(1)->getCaptionCount(), 0);
  }
};

PLOTVANE_TEST_MAIN(TestFinalDraftReader)
#include "test_finaldraftreader.moc"
