/*
 * Checks that preferences, tool properties, presets, swatches, recent-file lists and the main
 * window's place survive a trip through QSettings, and that damaged entries still end in usable
 * values. The round-trip tests save changed values, overwrite the live ones, restore and compare;
 * the others write entries straight into the store with store(). Reading back happens through
 * restoreSettings() or by building a MainWindow, so an entry has to be in the store before the
 * window is created. The application object and its tools outlive the windows and carry their
 * state from test to test, which is why init() both empties the store and resets live values.
 */
#include "testmain.h"

#include "settingsfixture.h"

#include "app/recentfiles.h"
#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "app/toolhandle.h"
#include "mainwindow/mainwindow.h"
#include "tools/colorchooser.h"
#include "tools/presetchooser.h"
#include "app/tool.h"
#include "tools/tooloptions.h"

#include "tproperty.h"

#include <QScreen>
#include <QSignalSpy>
#include <QUndoStack>

#include <algorithm>
#include <memory>

namespace {
// Looks in the tool's first property group. The index must name a numeric property: the cast gives
// null for another kind, and the callers use the result directly. Tools are looked up by their
// short name, such as "Pencil", while the store files them under "PencilTool".
TDoubleProperty *range(const char *tool, int i) {
  TTool *t = TApp::instance()->getToolHandle()->getTool(tool);
  return dynamic_cast<TDoubleProperty *>(t->getProperties(0)->getProperty(i));
}
// The counterpart of range() for text properties, with the same demand on the index. Arrow mixes
// the two kinds: its property 0 is a number and its property 1 a text.
TStringProperty *text(const char *tool, int i) {
  TTool *t = TApp::instance()->getToolHandle()->getTool(tool);
  return dynamic_cast<TStringProperty *>(t->getProperties(0)->getProperty(i));
}
// Opens QSettings with the application-wide defaults on each call. QSettings objects on the same
// store in one process see each other's changes at once, so no sync is needed between a save and
// this read.
QVariant stored(const QString &key) { return QSettings().value(key); }
void store(const QString &key, const QVariant &value) { QSettings().setValue(key, value); }
} // namespace

// The settings store: what restoreSettings() reads while the main window is built and
// saveSettings() writes when it closes.
namespace {
// A colour as a damaged store gives it back: its kind a number that names none.
QColor colorOfNoKind() {
  // Built by streaming, because QColor's public constructors and setters cannot produce a colour
  // with an undefined kind.
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  // Follows the order in which QDataStream reads a QColor: the kind as one signed byte, then
  // alpha, red, green, blue and a padding word of 16 bits each. 42 matches no QColor::Spec value,
  // while the channels themselves are ordinary.
  out << qint8(42) << quint16(0xffff) << quint16(0x1000) << quint16(0x2000) << quint16(0x3000)
      << quint16(0);
  QDataStream in(bytes);
  QColor color;
  in >> color;
  return color;
}
} // namespace

// Qt Test runs the private slots in the order they are declared, and a slot whose name ends in
// _data supplies the rows for the slot it is named after.
class TestSettings : public QObject {
  Q_OBJECT
  TemporarySettings m_settings;
  // The application singleton, fetched in initTestCase() and not owned here.
  TApp *m_app = nullptr;

  // Puts back the built-in values a test changed.
  void resetApp() {
    // Needed besides clearing the store, because restoring from an empty store leaves live values
    // as they are and would let an earlier test's changes through. A test that depends on a value
    // missing from this list has to set it itself, as preferencesRoundTrip() does with the marker
    // interval and the thumbnail settings.
    m_app->setTimeCode(TApp::SSFF);
    m_app->setSceneNumbering(TApp::SceneNumber);
    m_app->setDefaultPanelDuration(5);
    m_app->setUndoLimit(25);
    m_app->setFPS(12);
    m_app->setCanvasSize(QSize(640, 480));
    m_app->setCameraSize(QSize(640, 480));
    m_app->setDefaultCameraSize(1.0);
    m_app->setPenPressure(true);
    m_app->setCameraStartColor(Qt::red);
    m_app->setPanelsPerRow(6);
    m_app->setLastMovieExportFolder(m_app->getStuffOutputsPath());
    m_app->setStoryBoardPath(m_app->getStuffStoriesPath());
    range("Pencil", 0)->setValue(1);
    range("Pencil", 1)->setValue(5);
    range("Arrow", 0)->setValue(1);
    text("Camera", 0)->setValue(L"A");
    text("Camera", 1)->setValue(L"B");
  }

private Q_SLOTS:
  void initTestCase() { m_app = TApp::instance(); }
  // Runs before each test function and also before each data row, so one row of badValues() never
  // meets the entry stored by the row before it.
  void init() {
    m_settings.clear();
    resetApp();
  }

  // An empty store leaves every value as built in, and announces nothing.
  void emptyStoreKeepsDefaults() {
    // The spies have to exist before the window, since the settings are read while it is being
    // built and a signal sent then would otherwise go unseen.
    QSignalSpy timeCode(m_app->getStoryBoardHandle(), &StoryBoardHandle::timeCodeChanged);
    QSignalSpy numbering(m_app->getStoryBoardHandle(), &StoryBoardHandle::sceneNumberingChanged);
    MainWindow w;
    QCOMPARE(timeCode.count(), 0);
    QCOMPARE(numbering.count(), 0);
    QCOMPARE(m_app->getTimeCode(), TApp::SSFF);
    QCOMPARE(m_app->getUndoLevels(), 25);
    // The limit must reach the window's own undo stack as well as the value kept by the
    // application.
    QCOMPARE(w.getUndoStack()->undoLimit(), 25);
    QCOMPARE(m_app->getFPS(), 12);
    QCOMPARE(m_app->getCanvasSize(), QSize(640, 480));
    QCOMPARE(m_app->getStoryBoardPath(), m_app->getStuffStoriesPath());
    QCOMPARE(m_app->getLastMovieExportFolder(), m_app->getStuffOutputsPath());
    QCOMPARE(range("Pencil", 0)->getValue(), 1.0);
    QCOMPARE(text("Camera", 1)->getValue(), std::wstring(L"B"));
    QCOMPARE(w.getColorChooser()->getColor(0), QColor(Qt::black));
    QCOMPARE(w.getColorChooser()->getColor(2), QColor(68, 64, 240));
    QCOMPARE(w.getPresetChooser()->getValues("AirBrushTool", 3), QPoint(60, 30));
    QCOMPARE(w.getPresetChooser()->getSelectedPreset("PencilTool"), 0);
    // The drawing colour starts as the selected swatch, and no document is open.
    QCOMPARE(m_app->getCurrentColor(), QColor(Qt::black));
    QVERIFY(!m_app->getStoryBoardHandle()->getStoryBoard());
    // Building the window also registers it with the application, whose undo stack is then the
    // window's.
    QCOMPARE(m_app->getMainWindow(), &w);
    QCOMPARE(m_app->undoStack(), w.getUndoStack());
    QCOMPARE(m_app->getApplicationTitle(), QString("Plotvane 3.4.2 PRO ML"));
    QCOMPARE(w.windowTitle(), m_app->getApplicationTitle());
  }

  // Everything saveSettings() writes comes back through restoreSettings().
  void preferencesRoundTrip() {
    const QString folder = m_settings.dir.path();
    MainWindow w;
    // Each value set here differs from the one put in place before the restore, so a key that is
    // not written or not read makes a comparison fail.
    m_app->setTimeCode(TApp::Frames);
    m_app->setSceneNumbering(TApp::ScenePanelTotalNumber);
    m_app->setDefaultPanelDuration(17);
    m_app->setAnimaticLabelPosition(1);
    m_app->setPenPressure(false);
    m_app->setUndoLimit(40);
    m_app->setIncludeSymbols(true);
    m_app->setIncludeSceneTimeCode(true);
    m_app->setHideVectorObjects(true);
    m_app->setAudioLinked(true);
    // The accented letters check that text outside ASCII survives the store.
    m_app->setImportImagesPath("/pictures/ünïcödé");
    m_app->setCanvasSize(QSize(1920, 1080));
    m_app->setCameraSize(QSize(1280, 720));
    m_app->setCameraVerticalFit(false);
    m_app->setDefaultCameraSize(0.75);
    m_app->setPanelsPerRow(4);
    m_app->setFPS(25);
    // Has to be a folder that really exists, since a missing export folder is replaced by the
    // built-in one on restore; the fixture's temporary directory serves for that.
    m_app->setLastMovieExportFolder(folder);
    m_app->setMarkerInterval(8);
    m_app->setThumbnailSize(70);
    m_app->setThumbnailAlignment(2);
    m_app->setCameraStartColor(QColor(1, 2, 3));
    m_app->setCameraEndColor(QColor(4, 5, 6));
    m_app->saveSettings();

    // Four values are kept as decimal text.
    QCOMPARE(stored("Preferences/TimeCode").toString(), QString("3"));
    QCOMPARE(stored("Preferences/DefaultPanelDuration").toString(), QString("17"));

    // Moves the live values away from the saved ones. Without this step the comparisons below
    // would pass even if restoreSettings() did nothing.
    resetApp();
    // From here to the camera's end colour, the values that resetApp() does not cover are changed
    // by hand.
    m_app->setAnimaticLabelPosition(0);
    m_app->setIncludeSymbols(false);
    m_app->setIncludeSceneTimeCode(false);
    m_app->setHideVectorObjects(false);
    m_app->setAudioLinked(false);
    m_app->setImportImagesPath(QString());
    m_app->setCameraVerticalFit(true);
    m_app->setMarkerInterval(10);
    m_app->setThumbnailSize(50);
    m_app->setThumbnailAlignment(0);
    m_app->setCameraEndColor(Qt::red);
    // Created after resetApp(), whose own change of the time code must not be counted. The restore
    // then goes from SSFF to Frames, which has to be announced exactly once.
    QSignalSpy timeCode(m_app->getStoryBoardHandle(), &StoryBoardHandle::timeCodeChanged);
    m_app->restoreSettings();

    QCOMPARE(timeCode.count(), 1);
    QCOMPARE(m_app->getTimeCode(), TApp::Frames);
    QCOMPARE(m_app->getSceneNumbering(), TApp::ScenePanelTotalNumber);
    QCOMPARE(m_app->getDefaultPanelDuration(), 17);
    QCOMPARE(m_app->getAnimaticLabelPosition(), qint16(1));
    QVERIFY(!m_app->getPenPressure());
    QCOMPARE(m_app->getUndoLevels(), 40);
    QVERIFY(m_app->getIncludeSymbols());
    QVERIFY(m_app->getIncludeSceneTimeCode());
    QVERIFY(m_app->getHideVectorObjects());
    QVERIFY(m_app->getAudioLinked());
    QCOMPARE(m_app->getImportImagesPath(), QString("/pictures/ünïcödé"));
    QCOMPARE(m_app->getCanvasSize(), QSize(1920, 1080));
    QCOMPARE(m_app->getCameraSize(), QSize(1280, 720));
    QVERIFY(!m_app->getCameraVerticalFit());
    QCOMPARE(m_app->getDefaultCameraSize(), 0.75);
    QCOMPARE(m_app->getPanelsPerRow(), 4);
    QCOMPARE(m_app->getFPS(), 25);
    QCOMPARE(m_app->getLastMovieExportFolder(), folder);
    QCOMPARE(m_app->getMarkerInterval(), 8);
    QCOMPARE(m_app->getThumbnailSize(), 70);
    QCOMPARE(m_app->getThumbnailAlignment(), 2);
    QCOMPARE(m_app->getCameraStartColor(), QColor(1, 2, 3));
    QCOMPARE(m_app->getCameraEndColor(), QColor(4, 5, 6));
  }

  void timeCodeStoredAsText() {
    // The text "0" must be read as the number of HHMMSSFF. As init() left SSFF in place, this is a
    // real change and gives one signal.
    store("Preferences/TimeCode", QString("0"));
    QSignalSpy spy(m_app->getStoryBoardHandle(), &StoryBoardHandle::timeCodeChanged);
    m_app->restoreSettings();
    QCOMPARE(m_app->getTimeCode(), TApp::HHMMSSFF);
    QCOMPARE(spy.count(), 1);
  }

  // Folders of the export dialogs are taken only while they exist; the others as stored.
  void missingFolders() {
    // Lies inside the fixture's temporary directory and is never created, so it is a well-formed
    // path to a folder that does not exist.
    const QString gone = m_settings.dir.path() + "/gone";
    store("Preferences/lastMovieExportFolder", gone);
    store("Preferences/StoryBoardPath", gone);
    m_app->restoreSettings();
    QCOMPARE(m_app->getLastMovieExportFolder(), m_app->getStuffOutputsPath());
    QCOMPARE(m_app->getStoryBoardPath(), gone);
  }

  // The first two properties of each tool with properties; the camera's start label, a text in
  // the first place, is neither written nor read.
  void toolsRoundTrip() {
    // No MainWindow is alive in this test, so no preset chooser takes part and the pencil's own 3
    // and 12 come back. With a window open, the values of the selected preset win over such
    // entries, as toolSizesAgainstTheSelectedPreset() shows.
    range("Pencil", 0)->setValue(3);
    range("Pencil", 1)->setValue(12);
    range("Arrow", 0)->setValue(4);
    text("Arrow", 1)->setValue(L"Pän");
    text("Camera", 0)->setValue(L"In");
    text("Camera", 1)->setValue(L"Out");
    m_app->saveSettings();
    // The key is made of the tool's full name and the property's label, including its colon.
    // Renaming a label would therefore orphan the values already stored.
    QCOMPARE(stored("Tools/PencilTool/Size:").toDouble(), 3.0);
    QCOMPARE(stored("Tools/ArrowTool/Text:").toString(), QString("Pän"));
    QVERIFY(!stored("Tools/CameraTool/Start Label:").isValid());
    QVERIFY(!QSettings().childGroups().isEmpty());
    QSettings s;
    s.beginGroup("Tools");
    // Compares the whole list, so a tool that starts or stops writing a group fails here too.
    // QSettings gives the groups in alphabetical order.
    QCOMPARE(s.childGroups(), QStringList({"AirBrushTool", "ArrowTool", "CameraTool", "EraserTool",
                                           "PaintBrushTool", "PencilTool"}));
    s.endGroup();

    range("Pencil", 0)->setValue(1);
    range("Pencil", 1)->setValue(5);
    range("Arrow", 0)->setValue(1);
    text("Arrow", 1)->setValue(L"");
    text("Camera", 0)->setValue(L"A");
    text("Camera", 1)->setValue(L"B");
    m_app->restoreSettings();
    QCOMPARE(range("Pencil", 0)->getValue(), 3.0);
    QCOMPARE(range("Pencil", 1)->getValue(), 12.0);
    QCOMPARE(range("Arrow", 0)->getValue(), 4.0);
    QCOMPARE(text("Arrow", 1)->getValue(), std::wstring(L"Pän"));
    // "A" is the value set just before the restore, not the "In" that was live during the save,
    // which shows that the start label was left alone.
    QCOMPARE(text("Camera", 0)->getValue(), std::wstring(L"A"));
    QCOMPARE(text("Camera", 1)->getValue(), std::wstring(L"Out"));
    // resetApp() does not cover the arrow's text, so it is put back here for the tests that
    // follow.
    text("Arrow", 1)->setValue(L"");
    range("Arrow", 0)->setValue(1);
  }

  // The swatches and the presets of the main window's choosers; the selected preset comes
  // back selected with its values applied to the tool bound to the options bar.
  void presetsRoundTrip() {
    // Held by pointer so that the window can be destroyed halfway and a second one built from the
    // store alone.
    auto w = std::make_unique<MainWindow>();
    PresetChooser *presets = w->getPresetChooser();
    w->getColorChooser()->setColor(1, QColor(10, 20, 30));
    presets->setValues("PaintBrushTool", 2, QPoint(45, 60));
    presets->setValues("EraserTool", 0, QPoint(7, 8));
    presets->setSelectedPreset("PaintBrushTool", 2);
    presets->setSelectedPreset("PencilTool", 3);
    m_app->saveSettings();
    // Preset indexes count from 0 but their keys from 1, so index 2 is stored as Preset3.
    // SelectedIndex keeps the zero-based number, and swatch keys use the index unshifted, so
    // swatch 1 is Color1. The group name also drops the "Tool" ending that the Tools groups keep.
    QCOMPARE(stored("Presets/PaintBrush/Preset3").toPoint(), QPoint(45, 60));
    QCOMPARE(stored("Presets/PaintBrush/SelectedIndex").toInt(), 2);
    QCOMPARE(stored("Presets/Colors/Color1").value<QColor>(), QColor(10, 20, 30));
    w.reset();

    TTool *brush = m_app->getToolHandle()->getTool("PaintBrush");
    TDoubleProperty *size = range("PaintBrush", 0), *opacity = range("PaintBrush", 1);
    // Neither number matches the stored preset of 45 and 60, so the comparison after the restore
    // shows that the preset was really applied.
    size->setValue(24);
    opacity->setValue(100);
    // A window built afresh reads the store; binding its bar first shows the values applied.
    w = std::make_unique<MainWindow>();
    QCOMPARE(w->getColorChooser()->getColor(1), QColor(10, 20, 30));
    presets = w->getPresetChooser();
    QCOMPARE(presets->getValues("PaintBrushTool", 2), QPoint(45, 60));
    // A preset that was not edited keeps its built-in pair through the same save and restore.
    QCOMPARE(presets->getValues("PaintBrushTool", 1), QPoint(15, 100));
    QCOMPARE(presets->getValues("EraserTool", 0), QPoint(7, 8));
    QCOMPARE(presets->getSelectedPreset("PaintBrushTool"), 2);
    QCOMPARE(presets->getSelectedPreset("PencilTool"), 3);
    // Each tool's stored selection applies its preset to that tool alone, whatever the bar
    // holds.
    w->getToolOptions()->setProp1(brush->getProperties(0)->getProperty(0));
    w->getToolOptions()->setProp2(brush->getProperties(0)->getProperty(1));
    m_app->restoreSettings();
    QCOMPARE(size->getValue(), 45.0);
    QCOMPARE(opacity->getValue(), 60.0);
    // resetApp() does not touch the paint brush, so the preset's values are taken off it here.
    size->setValue(24);
    opacity->setValue(100);
  }

  // Stored sizes that disagree with the tool's selected preset: the preset wins on the first
  // restore already, so that restoring, saving and restoring again read the same.
  void toolSizesAgainstTheSelectedPreset() {
    auto w = std::make_unique<MainWindow>();
    // The eraser's own entry says 5, but its selected index 1 points to Preset2, which holds 11
    // and 90. The tool must end with 11 and 90.
    store("Tools/EraserTool/Size:", 5);
    store("Presets/Eraser/Preset2", QPoint(11, 90));
    store("Presets/Eraser/SelectedIndex", 1);
    // Here the selected preset has no entry of its own: index 3 falls back to the built-in preset,
    // whose size 4 wins over the stored 2.
    store("Tools/PencilTool/Size:", 2);
    store("Presets/Pencil/SelectedIndex", 3);
    m_app->restoreSettings();
    QCOMPARE(range("Eraser", 0)->getValue(), 11.0);
    QCOMPARE(range("Eraser", 1)->getValue(), 90.0);
    QCOMPARE(range("Pencil", 0)->getValue(), 4.0);
    // Collects the tool and preset entries in key order and leaves out the Preferences group, so
    // two snapshots can be compared directly.
    auto snapshot = [] {
      QSettings s;
      QMap<QString, QVariant> values;
      for (const QString &key : s.allKeys())
        if (key.startsWith("Tools/") || key.startsWith("Presets/")) values[key] = s.value(key);
      return values;
    };
    m_app->saveSettings();
    const auto first = snapshot();
    // Disturbs the live size so that the second restore has something to correct; if it did not,
    // 30 would be saved and the snapshots would differ.
    range("Eraser", 0)->setValue(30);
    m_app->restoreSettings();
    m_app->saveSettings();
    QCOMPARE(snapshot(), first);
    QCOMPARE(range("Eraser", 0)->getValue(), 11.0);
    // The save has replaced the conflicting 5 by the preset's 11, so the two groups now agree in
    // the store.
    QCOMPARE(first.value("Tools/EraserTool/Size:").toDouble(), 11.0);
  }

  void recentFiles() {
    QVERIFY(RecentFiles::read("recentFileList").isEmpty());
    RecentFiles::add("recentFileList", "/a/one.plv");
    QCOMPARE(RecentFiles::read("recentFileList"), QStringList({"/a/one.plv"}));
    // Together with the first file this makes six, one more than the list holds, so the oldest,
    // /a/one.plv, drops out and leaves f, e, d, c, b.
    for (const char *f : {"/b.plv", "/c.plv", "/d.plv", "/e.plv", "/f.plv"})
      RecentFiles::add("recentFileList", f);
    // Adding a file that is already listed moves it to the front instead of repeating it: f, e, d,
    // c, b becomes d, f, e, c, b.
    RecentFiles::add("recentFileList", "/d.plv");
    QCOMPARE(RecentFiles::read("recentFileList"),
             QStringList({"/d.plv", "/f.plv", "/e.plv", "/c.plv", "/b.plv"}));
    // Each key has its own list, so the files added above do not show up under this one.
    QCOMPARE(RecentFiles::read("recentLayoutList"), QStringList());
    // A damaged list: a value of another kind, duplicates and too many entries.
    store("recentLayoutList", QSize(1, 2));
    QCOMPARE(RecentFiles::read("recentLayoutList"), QStringList());
    // The empty entry and the second /x are dropped first, leaving /x and /1 to /5; the limit of
    // five then cuts off /5.
    store("recentLayoutList", QStringList({"/x", "", "/x", "/1", "/2", "/3", "/4", "/5"}));
    QCOMPARE(RecentFiles::read("recentLayoutList"), QStringList({"/x", "/1", "/2", "/3", "/4"}));
  }

  // Values edited outside the program never stop start-up: they are clamped to what the
  // dialogs allow, or the built-in value is kept.
  void badValues_data() {
    // The settings have different types, so the expected value is given as text and badValues()
    // turns the live value into text in the same form. A row with a new key also needs a reader in
    // the table there.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("time code text") << "Preferences/TimeCode" << QVariant("soon") << "2";
    // A number that names no time code falls back to the built-in SSFF, number 2, rather than to
    // the nearest valid one. Quantities such as the panel duration are clamped instead.
    QTest::newRow("time code range") << "Preferences/TimeCode" << QVariant(7) << "2";
    QTest::newRow("numbering range") << "Preferences/SceneNumbering" << QVariant(-1) << "0";
    QTest::newRow("duration zero") << "Preferences/DefaultPanelDuration" << QVariant(0) << "1";
    QTest::newRow("duration huge")
        << "Preferences/DefaultPanelDuration" << QVariant(1 << 30) << "99999";
    QTest::newRow("undo levels") << "Preferences/UndoLevels" << QVariant(1000) << "150";
    QTest::newRow("undo levels negative") << "Preferences/UndoLevels" << QVariant(-4) << "0";
    QTest::newRow("fps zero") << "Preferences/FPS" << QVariant(0) << "1";
    // Text that is no number restores the built-in 12, whereas the zero in the row above is a
    // number and is raised to the minimum of 1.
    QTest::newRow("fps text") << "Preferences/FPS" << QVariant("fast") << "12";
    QTest::newRow("panels per row") << "Preferences/PanelsPerRow" << QVariant(50) << "10";
    QTest::newRow("pressure") << "Preferences/TabletPressure" << QVariant("maybe") << "true";
    QTest::newRow("pressure text") << "Preferences/TabletPressure" << QVariant("false") << "false";
    // An empty size is refused as a whole. In the next row the sides are limited separately:
    // 100000 becomes 5000 and the height of 20 stays.
    QTest::newRow("canvas empty") << "Preferences/CanvasSize" << QVariant(QSize(0, 0)) << "640x480";
    QTest::newRow("canvas huge") << "Preferences/CanvasSize" << QVariant(QSize(100000, 20))
                                 << "5000x20";
    QTest::newRow("canvas text") << "Preferences/CanvasSize" << QVariant("big") << "640x480";
    QTest::newRow("camera huge") << "Preferences/CameraSize" << QVariant(QSize(20, 100000))
                                 << "20x9999";
    // Qt converts the text "nan" to a floating-point NaN without reporting an error. NaN compares
    // false with both limits, so an ordinary range check cannot be relied on to catch it.
    QTest::newRow("camera size nan") << "Preferences/DefaultCameraSize" << QVariant("nan") << "1";
    QTest::newRow("camera size big") << "Preferences/DefaultCameraSize" << QVariant(5.0) << "1";
    QTest::newRow("camera size small")
        << "Preferences/DefaultCameraSize" << QVariant(-1.0) << "0.01";
    QTest::newRow("colour text") << "Preferences/cameraAColor" << QVariant("no colour")
                                 << "#ff0000";
    QTest::newRow("colour name") << "Preferences/cameraAColor" << QVariant("blue") << "#0000ff";
    QTest::newRow("colour of no kind")
        << "Preferences/cameraAColor" << QVariant(colorOfNoKind()) << "#ff0000";
    QTest::newRow("swatch of no kind")
        << "Presets/Colors/Color3" << QVariant(colorOfNoKind()) << "#24da00";
    // A size cannot be read as a path, so the built-in folder stays. Its last part alone is
    // compared, because the full path depends on the machine.
    QTest::newRow("folder not text")
        << "Preferences/StoryBoardPath" << QVariant(QSize(1, 1)) << "stories";
    // The arrow has no entry under Presets in these tests, so its own value counts: 99 is cut to
    // 5, -3 raised to 0, 2.4 becomes the whole number 2, and text leaves the built-in 1.
    QTest::newRow("border high") << "Tools/ArrowTool/Border:" << QVariant(99) << "5";
    QTest::newRow("border text") << "Tools/ArrowTool/Border:" << QVariant("big") << "1";
    QTest::newRow("border fraction") << "Tools/ArrowTool/Border:" << QVariant(2.4) << "2";
    QTest::newRow("border low") << "Tools/ArrowTool/Border:" << QVariant(-3) << "0";
    // A painting tool takes the values of its selected preset, whatever its own entries say.
    QTest::newRow("pencil size high") << "Tools/PencilTool/Size:" << QVariant(99) << "1";
    // The 11 is not a clamped -3; it comes from the pencil's built-in preset 0, which is selected
    // when nothing is stored and holds size 1 and hardness 11.
    QTest::newRow("hardness low") << "Tools/PencilTool/Hardness:" << QVariant(-3) << "11";
    QTest::newRow("camera label not text")
        << "Tools/CameraTool/End Label:" << QVariant(QPoint(1, 2)) << "B";
    // An index outside the presets selects the first one and is not moved to the nearest end: 9
    // gives 0, just as -1 does.
    QTest::newRow("selected preset range") << "Presets/Pencil/SelectedIndex" << QVariant(9) << "0";
    QTest::newRow("selected preset negative")
        << "Presets/Pencil/SelectedIndex" << QVariant(-1) << "0";
    QTest::newRow("preset not a point") << "Presets/Pencil/Preset2" << QVariant("x") << "2,11";
    // Both halves of a stored pair are limited to what the pencil accepts: 40 and 30 become 4 and
    // 20, and in the next row -2 and 0 become 1 and 1.
    QTest::newRow("preset above the pencil")
        << "Presets/Pencil/Preset2" << QVariant(QPoint(40, 30)) << "4,20";
    QTest::newRow("preset below the pencil")
        << "Presets/Pencil/Preset2" << QVariant(QPoint(-2, 0)) << "1,1";
    QTest::newRow("swatch not a colour")
        << "Presets/Colors/Color3" << QVariant("none") << "#24da00";
  }
  void badValues() {
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QFETCH(QString, expected);
    // Has to come before the window, whose construction is the restore under test.
    store(key, value);
    MainWindow w;
    PresetChooser *presets = w.getPresetChooser();
    // Maps a store key to the way its live value is read as text. The functions capture the window
    // and its chooser by reference and run after the settings are restored, so the table must not
    // outlive this test.
    const QHash<QString, std::function<QString()>> read{
        {"Preferences/TimeCode", [&] { return QString::number(m_app->getTimeCode()); }},
        {"Preferences/SceneNumbering", [&] { return QString::number(m_app->getSceneNumbering()); }},
        {"Preferences/DefaultPanelDuration",
         [&] { return QString::number(m_app->getDefaultPanelDuration()); }},
        {"Preferences/UndoLevels", [&] { return QString::number(m_app->getUndoLevels()); }},
        {"Preferences/FPS", [&] { return QString::number(m_app->getFPS()); }},
        {"Preferences/PanelsPerRow", [&] { return QString::number(m_app->getPanelsPerRow()); }},
        {"Preferences/TabletPressure",
         [&] { return QString(m_app->getPenPressure() ? "true" : "false"); }},
        {"Preferences/CanvasSize",
         [&] {
           return QString("%1x%2")
               .arg(m_app->getCanvasSize().width())
               .arg(m_app->getCanvasSize().height());
         }},
        {"Preferences/CameraSize",
         [&] {
           return QString("%1x%2")
               .arg(m_app->getCameraSize().width())
               .arg(m_app->getCameraSize().height());
         }},
        {"Preferences/DefaultCameraSize",
         [&] { return QString::number(m_app->getDefaultCameraSize()); }},
        {"Preferences/cameraAColor", [&] { return m_app->getCameraStartColor().name(); }},
        {"Preferences/StoryBoardPath",
         [&] { return QFileInfo(m_app->getStoryBoardPath()).fileName(); }},
        {"Tools/PencilTool/Size:", [&] { return QString::number(range("Pencil", 0)->getValue()); }},
        {"Tools/ArrowTool/Border:", [&] { return QString::number(range("Arrow", 0)->getValue()); }},
        {"Tools/PencilTool/Hardness:",
         [&] { return QString::number(range("Pencil", 1)->getValue()); }},
        {"Tools/CameraTool/End Label:",
         [&] { return QString::fromStdWString(text("Camera", 1)->getValue()); }},
        {"Presets/Pencil/SelectedIndex",
         [&] { return QString::number(presets->getSelectedPreset("PencilTool")); }},
        {"Presets/Pencil/Preset2",
         [&] {
           // x holds the preset's size and y its second value. Index 1 is the preset stored as
           // Preset2.
           QPoint p = presets->getValues("PencilTool", 1);
           return QString("%1,%2").arg(p.x()).arg(p.y());
         }},
        {"Presets/Colors/Color3", [&] { return w.getColorChooser()->getColor(3).name(); }},
    };
    // Guards the call below: on a const QHash a missing key yields an empty function, and calling
    // that throws instead of giving a readable failure.
    QVERIFY(read.contains(key));
    QCOMPARE(read[key](), expected);
  }

  void mainWindowGeometry_data() {
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QPoint>("position");
    // Half of what a 1024x768 window leaves free: (1440 - 1024) / 2 = 208 and (900 - 768) / 2 =
    // 66. A screen too small for the window gives 0,0, never a negative position.
    QTest::newRow("1440x900") << QSize(1440, 900) << QPoint(208, 66);
    QTest::newRow("1023x767") << QSize(1023, 767) << QPoint(0, 0);
    QTest::newRow("1920x1080") << QSize(1920, 1080) << QPoint(448, 156);
  }
  void mainWindowGeometry() {
    QFETCH(QSize, screen);
    QFETCH(QPoint, position);
    // The function needs nothing but a size, so screens of any resolution can be tried without
    // having one.
    QCOMPARE(TApp::defaultMainWindowPosition(screen), position);
  }

  // A geometry saved on close comes back; damaged bytes are ignored. The first-run place of a
  // screen smaller than 1024x768, and a geometry saved on a larger monitor, are brought inside
  // the screen, as far as the window's minimum size lets them (this one's is wider than the
  // offscreen screen).
  void mainWindowGeometryRoundTrip() {
    // Filled in by the first block and used by the later ones. Each block has its own window,
    // destroyed at the closing brace, so the geometry can pass to the next one through the store
    // alone.
    QPoint centred;
    QRect area;
    const QRect kept(0, 40, 1024, 600);
    {
      MainWindow w;
      // The store is still empty here, so this gives the first-run place.
      m_app->restoreMainWindowGeometry();
      area = w.screen()->availableGeometry();
      // The formula takes the full screen size, while the result is held inside the available
      // area, which leaves out panels and docks. The comparison below therefore takes the larger
      // of the two coordinates.
      const QPoint formula = TApp::defaultMainWindowPosition(w.screen()->geometry().size());
      centred = w.pos();
      QCOMPARE(centred, QPoint(std::max(formula.x(), area.left()), std::max(formula.y(), area.top())));
      w.setGeometry(kept.translated(area.topLeft()));
      m_app->saveSettings();
    }
    QVERIFY(!stored("Preferences/MainWindowGeometry").toByteArray().isEmpty());
    {
      MainWindow w;
      m_app->restoreMainWindowGeometry();
      QCOMPARE(w.geometry(), kept.translated(area.topLeft()));
      // Larger than the area in both directions and starting below its bottom edge, as after a
      // larger monitor has been unplugged.
      w.setGeometry(area.left() - 300, area.bottom() + 100, area.width() + 600, area.height() + 400);
      m_app->saveSettings();
    }
    {
      MainWindow w;
      m_app->restoreMainWindowGeometry();
      // The order matters: the size is cut to the screen first and then raised to the minimum, so
      // the minimum wins. With an area 800 wide and a minimum width of 1024, 1400 becomes 800 and
      // then 1024.
      const QSize size = QSize(area.width() + 600, area.height() + 400)
                             .boundedTo(area.size())
                             .expandedTo(w.minimumSize());
      QCOMPARE(w.geometry(), QRect(area.topLeft(), size));
    }
    // Replaces the geometry saved by the previous block. The window must return to the first-run
    // place, not to the last valid one.
    store("Preferences/MainWindowGeometry", QByteArray("not a geometry"));
    {
      MainWindow w;
      m_app->restoreMainWindowGeometry();
      QCOMPARE(w.pos(), centred);
    }
  }
};

// The .moc file is included after the class because a Q_OBJECT class defined in a source file
// needs its generated code compiled where the definition is visible.
PLOTVANE_TEST_MAIN(TestSettings)
#include "test_settings.moc"
