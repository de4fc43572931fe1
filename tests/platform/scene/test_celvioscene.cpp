/*
 * Checks that scenes and projects come back from the XML they are saved as, that coded paths
 * resolve through the project's folders, and that malformed input is turned down with a reason.
 * The scene tests that use paths attach a project from defaultProject and then set the scene path,
 * since both take part in resolving a coded path. A saved file is judged twice: by xmllint, run as
 * a separate process, and by loading it into a fresh object. The tests share one temporary
 * directory, so those that write files do so in a subfolder of their own.
 */
#include "testmain.h"

#include "celvioscene.h"
#include "toutputproperties.h"
#include "traster.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// xmllint's verdict on a file: empty when well-formed.
QString xmllint(const QString &path) {
  QProcess p;
  p.start("xmllint", {"--noout", path});
  // False covers both a program that could not be started and one still running after 30 seconds.
  // initTestCase compares against this very text, so the two strings must stay identical.
  if (!p.waitForFinished(30000)) return "xmllint did not run";
  // On failure the error output is handed back, so a comparison with the empty string prints
  // xmllint's own complaint.
  return p.exitCode() == 0 ? QString() : QString::fromUtf8(p.readAllStandardError());
}

// The project exists in memory only: its path is set but no file is written. The relative folders
// resolve against the directory of that path, so "scenes" stands for Film/scenes below the given
// folder.
TProjectP defaultProject(const QString &folder) {
  TProjectP project(new TProject);
  project->setProjectPath(TFilePath(folder + "/Film/Film_prj.xml"));
  // The backslash does not survive: projectRoundTrip and badFiles both expect this folder to read
  // "scenes/$scenepath".
  project->setFolder(TProject::Extras, TFilePath("scenes\\$scenepath"));
  project->setFolder(TProject::Scenes, TFilePath("scenes"));
  return project;
}

} // namespace

class TestCelvioScene : public QObject {
  Q_OBJECT
  QTemporaryDir m_dir;

private Q_SLOTS:
  // Qt Test runs this first and skips the other tests if it fails. An empty document is not
  // well-formed, so xmllint complains about /dev/null, but any complaint proves that it ran.
  void initTestCase() { QVERIFY(xmllint("/dev/null") != "xmllint did not run"); }

  // Free names: the name itself, then _1, _2.
  void nameModifier() {
    // The base already ends in _0, and that part is not counted up: the suffix is added after the
    // whole name.
    NameModifier names("Sc_002_001_0");
    QCOMPARE(names.getNext(), QString("Sc_002_001_0"));
    QCOMPARE(names.getNext(), QString("Sc_002_001_0_1"));
    QCOMPARE(names.getNext(), QString("Sc_002_001_0_2"));
  }

  // "$scenepath" resolves to the scene's path in the scenes folder; a coded path decodes into
  // the folder and codes back.
  void codedPaths() {
    CelvioScene scene;
    scene.setProject(defaultProject(m_dir.path()).getPointer());
    scene.setScenePath(TFilePath(m_dir.path() + "/Film/scenes/Sc_002"));
    QCOMPARE(scene.getScenePathAlias(), QString("Sc_002"));
    // "+extras" becomes the Extras folder scenes/$scenepath, taken below Film; with the alias
    // Sc_002 put in, a.png lands in Film/scenes/Sc_002.
    const TFilePath decoded = scene.decodeFilePath(TFilePath("+extras/a.png"));
    QCOMPARE(decoded.getQString(), m_dir.path() + "/Film/scenes/Sc_002/a.png");
    QCOMPARE(scene.codeFilePath(decoded).getQString(), QString("+extras/a.png"));
    // A path under none of the project's folders has no coded form and comes back as it was;
    // likewise a coded path whose folder the project does not know.
    const TFilePath elsewhere(m_dir.path() + "/other/a.png");
    QCOMPARE(scene.codeFilePath(elsewhere).getQString(), elsewhere.getQString());
    QCOMPARE(scene.decodeFilePath(TFilePath("+nosuch/a.png")).getQString(),
             QString("+nosuch/a.png"));
    // A scene outside the scenes folder stands for itself by name.
    scene.setScenePath(TFilePath(m_dir.path() + "/Shot"));
    QCOMPARE(scene.getScenePathAlias(), QString("Shot"));
  }

  // Everything a scene holds comes back from its file, and the file is well-formed XML.
  void roundTrip() {
    const QString folder = m_dir.filePath("round");
    // Only the folder is made, not the picture in it, so loadLevel has to produce a level without
    // an image on disk.
    QDir().mkpath(folder + "/Film/scenes/Sc_001");
    CelvioScene scene;
    scene.setProject(defaultProject(folder).getPointer());
    scene.setScenePath(TFilePath(folder + "/Film/scenes/Sc_001"));
    scene.getProperties()->getOutputProperties()->setFrameRate(25);
    scene.getCurrentCamera()->setRes(TDimension(1600, 900));
    // 1600 by 900 pixels on a size of 16 by 9 gives 100 dots per inch both ways, the figure
    // checked after loading.
    scene.getCurrentCamera()->setSize(TDimensionD(16, 9));
    TXshLevel *level = scene.loadLevel(TFilePath(folder + "/Film/scenes/Sc_001/Sc_001_001_0.png"));
    QVERIFY(level && level->getSimpleLevel());
    TXsheet *xsh = scene.getXsheet();
    for (int r = 0; r < 12; ++r)
      xsh->setCell(r, 0, TXshCell(TXshLevelP(level), TFrameId(-2)));
    // A lone cell far from the run in column 0: it leaves columns 1 and 2 empty and makes the
    // sheet 21 frames long (row 20 plus one), while column 0 keeps its 12 rows.
    xsh->setCell(20, 3, TXshCell(TXshLevelP(level), TFrameId(-2)));
    TStageObject *cam = xsh->getStageObject(TStageObjectId::CameraId(0));
    cam->setCenterAndOffset(TPointD(0.5, -1), TPointD(0.25, 2));
    auto *spline = new TStageObjectSpline;
    spline->setStroke(new TStroke({TPointD(0, 0), TPointD(10, 5), TPointD(20, -3.5)}));
    cam->setSpline(spline);
    cam->setKeyframeWithoutUndo(0);
    TStageObject::Keyframe k = cam->getKeyframe(11);
    k.m_channels[TStageObject::T_X].m_value = 1.25;
    // This flag is data of its own, not a sign that keys exist: after loading, frame 0 is listed
    // among the key frames and yet has it false.
    k.m_isKeyframe = true;
    k.m_easeIn = 3;
    cam->setKeyframeWithoutUndo(11, k);
    // Takes the key at frame 11 from one channel only. The frame still counts as a key frame
    // through the others, so the file has to record keys channel by channel; a reader that set
    // every channel at 11 would fail the T_PathAim check below.
    cam->getParam(TStageObject::T_PathAim)->deleteKeyframe(11);
    // Brings the frame count up to date after the cells were set directly. The loaded scene gets
    // no such call from the test and must report 21 by itself.
    xsh->updateFrameCount();
    const TFilePath path(folder + "/Film/scenes/Sc_001.cvo");
    QString why;
    QVERIFY2(scene.save(path, nullptr, &why), qPrintable(why));
    QCOMPARE(xmllint(path.getQString()), QString());
    // Saving must leave nothing but the scene file, no temporary or backup copy. The Sc_001 folder
    // is not listed because only files are asked for.
    QCOMPARE(QDir(folder + "/Film/scenes").entryList(QDir::Files), QStringList{"Sc_001.cvo"});

    CelvioScene back;
    QVERIFY2(back.load(path, &why), qPrintable(why));
    QCOMPARE(back.getProperties()->getOutputProperties()->getFrameRate(), 25.0);
    QCOMPARE(back.getCurrentCamera()->getRes(), TDimension(1600, 900));
    QCOMPARE(back.getCurrentCamera()->getDpi().y, 100.0);
    QCOMPARE(back.getLevels().size(), 1);
    // The level was loaded by its absolute path but is stored coded, which keeps the file valid
    // when the project folder moves.
    QCOMPARE(back.getLevels()[0]->getPath().getQString(), QString("+extras/Sc_001_001_0.png"));
    TXsheet *bx = back.getXsheet();
    QCOMPARE(bx->getFrameCount(), 21);
    QCOMPARE(bx->getColumnRowCount(0), 12);
    // Compares pointers: the cell must refer to the level in the scene's list, not to a second
    // copy of it.
    QVERIFY(bx->getCell(11, 0).m_level == back.getLevels()[0]);
    QCOMPARE(bx->getCell(11, 0).m_frameId, TFrameId(-2));
    // The first row after the run of rows 0 to 11 guards against a run that is one cell too long.
    QVERIFY(bx->getCell(12, 0).isEmpty());
    QVERIFY(!bx->getCell(20, 3).isEmpty());
    TStageObject *bc = bx->getStageObject(TStageObjectId::CameraId(0));
    QCOMPARE(bc->getCenter(), TPointD(0.5, -1));
    QCOMPARE(bc->getOffset(), TPointD(0.25, 2));
    QCOMPARE(bc->getSpline()->getStroke()->getControlPoint(2), TPointD(20, -3.5));
    QCOMPARE(bc->getKeyframeFrames(), (QList<int>{0, 11}));
    QCOMPARE(bc->getKeyframe(11).m_channels[TStageObject::T_X].m_value, 1.25);
    QVERIFY(bc->getKeyframe(11).m_isKeyframe);
    QVERIFY(!bc->getKeyframe(0).m_isKeyframe);
    QCOMPARE(bc->getKeyframe(11).m_easeIn, 3.0);
    QVERIFY(!bc->getParam(TStageObject::T_PathAim)->isKeyframe(11));
    QVERIFY(bc->getParam(TStageObject::T_PathAim)->isKeyframe(0));
  }

  // The project's folders come back from its file.
  void projectRoundTrip() {
    const QString folder = m_dir.filePath("project");
    QDir().mkpath(folder);
    TProjectP project = defaultProject(m_dir.path());
    const TFilePath path(folder + "/P_prj.xml");
    QString why;
    QVERIFY2(project->save(path, &why), qPrintable(why));
    QCOMPARE(xmllint(path.getQString()), QString());
    TProjectP back(new TProject);
    QVERIFY2(back->load(path, &why), qPrintable(why));
    QCOMPARE(back->getFolder(TProject::Extras).getQString(), QString("scenes/$scenepath"));
    QCOMPARE(back->getFolder(TProject::Scenes).getQString(), QString("scenes"));
    // The path follows the file that was read; the project saved here had been given Film_prj.xml
    // in another folder.
    QCOMPARE(back->getProjectPath().getQString(), path.getQString());
  }

  // Files that are not what they claim give a reason, leave the object as it was, and do not
  // crash.
  void badFiles_data() {
    QTest::addColumn<bool>("project");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("project: not XML") << true << QByteArray("not xml at all");
    QTest::newRow("project: truncated") << true << QByteArray("<celvioProject><folders><fol");
    QTest::newRow("project: other root") << true << QByteArray("<other/>");
    QTest::newRow("project: empty") << true << QByteArray();
    QTest::newRow("project: folder without path")
        << true
        << QByteArray("<celvioProject><folders><folder name='extras'/></folders>"
                      "</celvioProject>");
    QTest::newRow("scene: not XML") << false << QByteArray("\x01\x02");
    QTest::newRow("scene: other root") << false << QByteArray("<celvioProject/>");
    QTest::newRow("scene: cell of a missing level")
        << false
        << QByteArray("<celvioScene><xsheet><column index='0'><cells row='0' "
                      "count='2' level='7' frame='-2'/></column></xsheet></celvioScene>");
    // Two billion still fits a 32-bit int, so the number itself parses and has to be refused as a
    // run length before any cells are filled. Its level exists, so the count is the only thing
    // wrong.
    QTest::newRow("scene: huge run")
        << false
        << QByteArray("<celvioScene><levels><level id='1' type='raster' name='a' "
                      "path='a.png'/></levels><xsheet><column index='0'><cells row='0' "
                      "count='2000000000' level='1' frame='-2'/></column></xsheet>"
                      "</celvioScene>");
    QTest::newRow("scene: channel out of range")
        << false
        << QByteArray("<celvioScene><stageObjects><stageObject id='Camera0'><channel "
                      "index='12'><key frame='0' value='1'/></channel></stageObject>"
                      "</stageObjects></celvioScene>");
    QTest::newRow("scene: value not a number")
        << false
        << QByteArray("<celvioScene><stageObjects><stageObject id='Column1'><center "
                      "x='nan' y='0'/></stageObject></stageObjects></celvioScene>");
    QTest::newRow("scene: unknown object")
        << false
        << QByteArray("<celvioScene><stageObjects><stageObject id='Pegbar1'/>"
                      "</stageObjects></celvioScene>");
  }
  void badFiles() {
    QFETCH(bool, project);
    QFETCH(QByteArray, bytes);
    // QBuffer reads from this byte array without copying it, so bytes has to outlive the buffer.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QString why;
    if (project) {
      TProjectP p = defaultProject(m_dir.path());
      QVERIFY(!p->read(buffer, &why));
      // The project starts with its folders set, so a read that cleared or replaced them before
      // failing would show here.
      QCOMPARE(p->getFolder(TProject::Extras).getQString(), QString("scenes/$scenepath"));
    } else {
      CelvioScene scene;
      QVERIFY(!scene.read(buffer, &why));
      // The scene starts without columns; cells taken over before the error was found would leave
      // some behind.
      QCOMPARE(scene.getXsheet()->getColumnCount(), 0);
    }
    QVERIFY(!why.isEmpty());
  }
};

PLOTVANE_TEST_MAIN(TestCelvioScene)
#include "test_celvioscene.moc"
