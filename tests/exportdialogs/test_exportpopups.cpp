/*
 * Drives the animatic and Final Cut export dialogs without their modal loop and checks what they
 * hand on to the export. A test builds a storyboard, opens a dialog, fills its fields and clicks
 * Export. Injected exports record their arguments in m_calls and their order in m_events, while
 * message boxes are recorded in m_boxes and answered from m_answers. init() empties these records
 * and resets the shrink and the remembered folders before each data row. Tests that click Export
 * without calling inject() first run the dialog's own export.
 */
#include "testmain.h"

#include "export/moviefixture.h"

#include "app/intlineedit.h"
#include "app/progressdialogreporter.h"
#include "export/exportcmd.h"
#include "exportdialogs/exportpopups.h"
#include "msgbox.h"

#include <QFileSystemModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>

#include <memory>

namespace {

// A call of an injected export.
struct Call {
  QString path;
  // -1 marks a value that no export delivered. The Flash export takes no shrink, so its calls keep
  // -1 there.
  int first = -1, second = -1, shrink = -1;
  bool quickTime = false;
};

// Scenes of 3, 3, 4 and 1 panels: global indices 0-2, 3-5, 6-9 and 10.
const QList<QList<int>> FourScenes{{5, 5, 5}, {5, 5, 5}, {5, 5, 5, 5}, {5}};

} // namespace

// Qt Test runs the private slots in order, and one object serves them all, so whatever a test
// leaves in the members or in TApp is seen by the next one unless init() resets it.
class TestExportPopups : public QObject {
  Q_OBJECT
  std::unique_ptr<QUndoStack> m_stack;
  // The storyboard of the latest storyBoard() call, set anew by each test that needs one.
  Larkmere::StoryBoard *m_sb = nullptr;
  // Shared by the dialogs and the tests: a QModelIndex is only valid for its own model, so the
  // indexes passed to onIndexClicked() must come from here.
  QFileSystemModel m_model;
  // Removed with the test object, not between tests, so files written by one data row are still
  // there for the next.
  QTemporaryDir m_dir;
  QList<Call> m_calls;
  // Holds "settings" and "export" in the order they happened, which m_calls alone could not show.
  QStringList m_events;
  QStringList m_boxes;
  // Button numbers handed out from the front, one per box. When the list is empty a box gets 0,
  // the same value the Escape row of overwrite() uses.
  QList<int> m_answers;

  // Takes one inner list per scene with one duration in frames per panel: {{3}, {2}} is two scenes
  // of one panel each, 5 frames in total. An empty inner list makes a scene without panels.
  void storyBoard(const QList<QList<int>> &scenes) {
    m_sb = fixture::freshStoryBoard(m_stack);
    for (const QList<int> &durations : scenes)
      if (durations.isEmpty()) {
        // The scene count is the index after the last scene, so the scene is appended. Renumbering
        // and updating follow by hand on this path.
        m_sb->insertSceneEntry(m_sb->getSceneCount(), new Larkmere::Scene(true));
        m_sb->renumberScenes();
        m_sb->update();
      } else {
        fixture::addScene(m_sb, durations);
      }
  }
  // mkpath() also succeeds for a folder that exists, so calling this again with the same name just
  // gives the path back. It does not empty the folder.
  QString folder(const QString &name) {
    const QString path = m_dir.filePath(name);
    QDir().mkpath(path);
    return path;
  }
  // Replaces both exports, whatever the format of the dialog: QuickTime and AVI arrive through the
  // movie export and are told apart by its last argument, Flash through the other one. The lambdas
  // capture this test object, so the dialog must not outlive it.
  void inject(ExportAnimaticPopup &p) {
    p.setMovieExport([this](const QString &path, int a, int b, int shrink, bool qt) {
      m_events << "export";
      m_calls << Call{path, a, b, shrink, qt};
    });
    // No shrink and no QuickTime flag are passed for Flash, so fixed values fill those two fields.
    p.setFlashExport([this](const QString &path, int a, int b) {
      m_events << "export";
      m_calls << Call{path, a, b, -1, false};
    });
  }
  // Here the two numbers are scene indices, not panel indices as for the animatic; ranges() shows
  // the difference.
  void inject(ExportFinalCutPopup &p) {
    p.setFinalCutExport([this](const QString &path, int a, int b, int shrink, bool qt) {
      m_events << "export";
      m_calls << Call{path, a, b, shrink, qt};
    });
  }
  // Opens the dialog as the main window does, without its modal loop.
  template <class Popup> void open(Popup &p) {
    // init() reads the storyboard's scene count and the remembered folder into the fields, so it
    // has to run after storyBoard() and again at each reopening.
    p.init();
    p.show();
  }

private slots:
  void initTestCase() {
    m_model.setFilter(QDir::AllDirs | QDir::Drives | QDir::NoDotAndDotDot);
    m_model.setRootPath(QDir::rootPath());
    // Only notes that the settings were asked for, so the export goes on at once without a second
    // window.
    TApp::instance()->setMovieSettingsOpener([this](TPropertyGroup *) { m_events << "settings"; });
    // Answers boxes in place of a user, which keeps a click on Export from waiting for one.
    setMsgBoxHandler([this](LkMsgType, const QString &text, const std::vector<QString> &, int) {
      m_boxes << text;
      return m_answers.isEmpty() ? 0 : m_answers.takeFirst();
    });
  }
  // Runs before each data row. Without the clearing, the size checks on m_calls and m_boxes would
  // also count what earlier rows left.
  void init() {
    m_calls.clear();
    m_events.clear();
    m_boxes.clear();
    m_answers.clear();
    // The shrink and the last folders live in the application object and are changed by several
    // tests, so they are put back to known values here.
    TApp::instance()->setShrink(1);
    TApp::instance()->setLastMovieExportFolder(folder("movies"));
    TApp::instance()->setLastFinalCutExportFolder(folder("finalcut"));
  }
  // The handler captures this object and so must be gone before the object is.
  void cleanupTestCase() { setMsgBoxHandler(nullptr); }

  void rows_data() {
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("shrink");
    QTest::newRow("QuickTime") << int(ExportAnimaticPopup::QuickTime) << true;
    QTest::newRow("Flash") << int(ExportAnimaticPopup::Flash) << false;
    QTest::newRow("AVI") << int(ExportAnimaticPopup::Avi) << true;
  }
  // Checks a freshly opened dialog: Flash has no shrink field, and the To field starts at the last
  // of the four scenes, with the same number as its upper limit.
  void rows() {
    QFETCH(int, format);
    QFETCH(bool, shrink);
    storyBoard(FourScenes);
    ExportAnimaticPopup p(&m_model, ExportAnimaticPopup::AnimaticFormat(format));
    open(p);
    QCOMPARE(p.windowTitle(), QString("Export Animatic"));
    QCOMPARE(p.shrinkField() != nullptr, shrink);
    QCOMPARE(p.nameField()->text(), QString("Untitled"));
    QCOMPARE(p.toSceneField()->text(), QString("4"));
    QCOMPARE(p.toSceneField()->validator->top(), 4);
    // The field shows just the folder's own name, not its path.
    QCOMPARE(p.saveInField()->text(), QString("movies"));
  }

  // The name typed and the file the AVI dialog writes; refused names leave it open.
  void aviNames_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    // A name without an extension gets ".avi" added, while one that already ends in it is not
    // extended twice.
    QTest::newRow("clip") << "clip"
                          << "clip.avi";
    QTest::newRow("clip.avi") << "clip.avi"
                              << "clip.avi";
    QTest::newRow("clip.mov") << "clip.mov"
                              << "";
    // The extension is compared with case, so capitals are refused like a foreign extension.
    QTest::newRow("clip.AVI") << "clip.AVI"
                              << "";
    QTest::newRow("empty") << ""
                           << "";
    // A name may not lead to another folder, whether upwards or downwards.
    QTest::newRow("outside the folder") << "../clip"
                                        << "";
    QTest::newRow("sub folder") << "sub/clip"
                                << "";
  }
  void aviNames() {
    QFETCH(QString, typed);
    QFETCH(QString, written);
    storyBoard(FourScenes);
    ExportAnimaticPopup p(&m_model, ExportAnimaticPopup::Avi);
    inject(p);
    open(p);
    p.nameField()->setText(typed);
    p.exportButton()->click();
    // An empty expected name stands for a refusal: no export is called and the dialog stays open
    // for another try.
    if (written.isEmpty()) {
      QVERIFY(m_calls.isEmpty());
      QVERIFY(p.isVisible());
      return;
    }
    QVERIFY(!p.isVisible());
    QCOMPARE(m_calls.size(), 1);
    // The dialog joins folder and name with a double slash. The paths are compared as text, so the
    // expected value has to have it too.
    QCOMPARE(m_calls[0].path, QFileInfo(folder("movies")).absoluteFilePath() + "//" + written);
    QCOMPARE(m_calls[0].quickTime, false);
  }

  // What reaches each export for From 2 To 3, and what is kept afterwards.
  void ranges_data() {
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<bool>("shrinkKept");
    // Scenes 2 and 3 hold the panels 3-5 and 6-9, so an animatic gets first 3 and end 10, the end
    // being one past the last panel. Final Cut gets the zero-based scene indices 1 and 2, both
    // included.
    QTest::newRow("QuickTime") << "mov" << 3 << 10 << QStringList{"settings", "export"} << true;
    QTest::newRow("AVI") << "avi" << 3 << 10 << QStringList{"export"} << true;
    QTest::newRow("Flash") << "swf" << 3 << 10 << QStringList{"export"} << false;
    QTest::newRow("Final Cut") << "xml" << 1 << 2 << QStringList{"settings", "export"} << false;
  }
  void ranges() {
    QFETCH(QString, dialog);
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(QStringList, events);
    QFETCH(bool, shrinkKept);
    storyBoard(FourScenes);
    // The storyboard starts at 1, the application at 2, and 4 is typed later. With three different
    // values the checks at the end can tell a shrink that was stored from one left untouched.
    m_sb->setShrink(1);
    TApp::instance()->setShrink(2);
    std::unique_ptr<ExportPopupFrame> p;
    if (dialog == "xml") {
      auto *fc = new ExportFinalCutPopup(&m_model);
      inject(*fc);
      p.reset(fc);
      fc->init();
    } else {
      auto *a = new ExportAnimaticPopup(&m_model, dialog == "mov"   ? ExportAnimaticPopup::QuickTime
                                                  : dialog == "swf" ? ExportAnimaticPopup::Flash
                                                                    : ExportAnimaticPopup::Avi);
      inject(*a);
      p.reset(a);
      a->init();
    }
    p->show();
    p->fromSceneField()->setText("2");
    p->toSceneField()->setText("3");
    // The Flash dialog returns null here, as it has no such field.
    if (p->shrinkField()) p->shrinkField()->setText("4");
    const QString target = folder("ranges");
    p->onIndexClicked(m_model.index(target));
    p->exportButton()->click();
    // Comparing the whole list also fixes the order: the movie settings come before the export,
    // and AVI and Flash skip them.
    QCOMPARE(m_events, events);
    QCOMPARE(m_calls.size(), 1);
    // The dialog column doubles as the expected extension, added to the untouched default name.
    QCOMPARE(m_calls[0].path, QFileInfo(target).absoluteFilePath() + "//Untitled." + dialog);
    QCOMPARE(m_calls[0].first, first);
    QCOMPARE(m_calls[0].second, second);
    if (dialog != "swf") QCOMPARE(m_calls[0].shrink, 4);
    QCOMPARE(m_calls[0].quickTime, dialog != "avi" && dialog != "swf");
    // QuickTime and AVI store the typed 4 in both places. Final Cut exports with 4 but leaves the
    // old 1 and 2, and so does Flash.
    QCOMPARE(m_sb->getShrink(), shrinkKept ? 4 : 1);
    QCOMPARE(TApp::instance()->getShrink(), shrinkKept ? 4 : 2);
    const QString remembered = dialog == "xml" ? TApp::instance()->getLastFinalCutExportFolder()
                                               : TApp::instance()->getLastMovieExportFolder();
    QCOMPARE(remembered, target);
  }

  void refusedChoices_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("folderChosen");
    QTest::newRow("descending") << "3"
                                << "2" << true;
    QTest::newRow("no folder") << "1"
                               << "2" << false;
  }
  void refusedChoices() {
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(bool, folderChosen);
    storyBoard(FourScenes);
    ExportAnimaticPopup p(&m_model, ExportAnimaticPopup::QuickTime);
    inject(p);
    open(p);
    // An invalid index takes back the folder that init() had chosen.
    if (!folderChosen) p.onIndexClicked(QModelIndex());
    p.fromSceneField()->setText(from);
    p.toSceneField()->setText(to);
    p.exportButton()->click();
    // QuickTime asks for settings before it exports, so an empty list shows that the refusal comes
    // before either step.
    QVERIFY(m_events.isEmpty());
    QVERIFY(p.isVisible());
  }

  // Shrink still holding refused text when Export is clicked: the restore value is exported.
  void shrinkNotLeft_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("zero") << "0";
  }
  void shrinkNotLeft() {
    QFETCH(QString, text);
    storyBoard(FourScenes);
    // Differs from the 1 set by init(), so an exported 3 must be the value the field started with.
    TApp::instance()->setShrink(3);
    ExportAnimaticPopup p(&m_model, ExportAnimaticPopup::Avi);
    inject(p);
    open(p);
    // setText() goes past the validator, and click() does not move the focus, so the field still
    // holds the refused text when the export starts.
    p.shrinkField()->setText(text);
    p.exportButton()->click();
    QCOMPARE(m_calls.size(), 1);
    QCOMPARE(m_calls[0].shrink, 3);
    QCOMPARE(TApp::instance()->getShrink(), 3);
    QCOMPARE(m_sb->getShrink(), 3);
  }

  void overwrite_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("exported");
    QTest::addColumn<bool>("open");
    QTest::addColumn<bool>("remembered");
    // Yes exports and closes, No closes without exporting, Cancel and a closed box return to the
    // dialog. The folder is remembered only after Yes.
    QTest::newRow("Yes") << 1 << true << false << true;
    QTest::newRow("No") << 2 << false << false << false;
    QTest::newRow("Cancel") << 3 << false << true << false;
    QTest::newRow("Escape") << 0 << false << true << false;
  }
  void overwrite() {
    QFETCH(int, answer);
    QFETCH(bool, exported);
    QFETCH(bool, open);
    QFETCH(bool, remembered);
    storyBoard(FourScenes);
    // One folder per answer keeps the rows apart.
    const QString target = folder(QString("overwrite%1").arg(answer));
    QFile old(target + "/clip.mov");
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.close();
    ExportAnimaticPopup p(&m_model, ExportAnimaticPopup::QuickTime);
    inject(p);
    // The fetched bool named open hides the member function, hence the explicit this.
    this->open(p);
    p.onIndexClicked(m_model.index(target));
    p.nameField()->setText("clip");
    p.toSceneField()->setText("2");
    // Must be queued before the click, since the box is answered while click() is still running.
    m_answers << answer;
    p.exportButton()->click();
    QCOMPARE(m_boxes, QStringList{"File clip.mov already exists.\nDo you want to replace it?"});
    QCOMPARE(m_calls.size(), exported ? 1 : 0);
    QCOMPARE(p.isVisible(), open);
    QCOMPARE(TApp::instance()->getLastMovieExportFolder() == target, remembered);
    // A dialog that stays open has to keep what the user had entered.
    if (open) {
      QCOMPARE(p.nameField()->text(), QString("clip"));
      QCOMPARE(p.toSceneField()->text(), QString("2"));
      QCOMPARE(p.saveInField()->text(), QFileInfo(target).fileName());
    }
  }

  // Cancel keeps the folder clicked for the next opening; Escape does not.
  void cancelRemembers() {
    storyBoard(FourScenes);
    const QString other = folder("other");
    ExportFinalCutPopup p(&m_model);
    open(p);
    QCOMPARE(p.saveInField()->text(), QString("finalcut"));
    p.onIndexClicked(m_model.index(other));
    QTest::keyClick(&p, Qt::Key_Escape);
    QVERIFY(!p.isVisible());
    // The same dialog is opened again: init() reads the remembered folder anew, which drops the
    // folder clicked before Escape.
    open(p);
    QCOMPARE(p.saveInField()->text(), QString("finalcut"));
    p.onIndexClicked(m_model.index(other));
    p.cancelButton()->click();
    QVERIFY(!p.isVisible());
    QCOMPARE(TApp::instance()->getLastFinalCutExportFolder(), other);
    open(p);
    QCOMPARE(p.saveInField()->text(), QString("other"));
  }

  // A remembered folder that is gone leaves the field empty and Export refused, until clicking an
  // existing folder lets the same dialog export.
  void deletedFolder() {
    storyBoard(FourScenes);
    const QString gone = folder("gone");
    TApp::instance()->setLastMovieExportFolder(gone);
    QVERIFY(QDir(gone).removeRecursively());
    ExportAnimaticPopup p(&m_model, ExportAnimaticPopup::Avi);
    inject(p);
    open(p);
    QVERIFY(p.saveInField()->text().isEmpty());
    p.exportButton()->click();
    QVERIFY(m_calls.isEmpty());
    QVERIFY(p.isVisible());
    p.onIndexClicked(m_model.index(folder("movies")));
    p.exportButton()->click();
    QCOMPARE(m_calls.size(), 1);
  }

  // Scenes without panels at the ends of the range give way to the nearest panels inside it.
  void emptyScenes_data() {
    QTest::addColumn<QList<QList<int>>>("scenes");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("end");
    // The second number is one past the last panel: two panels and one panel give 0 to 3. With no
    // panels at all both are 0, an empty range.
    QTest::newRow("empty first scene") << QList<QList<int>>{{}, {5, 5}, {5}} << 0 << 3;
    QTest::newRow("empty last scene") << QList<QList<int>>{{5}, {5, 5}, {}} << 0 << 3;
    QTest::newRow("empty at both ends") << QList<QList<int>>{{}, {5, 5}, {}} << 0 << 2;
    QTest::newRow("no panel at all") << QList<QList<int>>{{}, {}, {}} << 0 << 0;
  }
  void emptyScenes() {
    QFETCH(QList<QList<int>>, scenes);
    QFETCH(int, first);
    QFETCH(int, end);
    storyBoard(scenes);
    // The arguments are zero-based scene indices, both included. No storyboard is passed, so
    // storyBoard() must have run first.
    QCOMPARE(ExportAnimaticPopup::panelRange(0, 2), std::make_pair(first, end));
  }

  // A range without any panel reaches the real export, which says the animatic would be empty.
  void emptyRangeWarns() {
    // inject() is left out on purpose here, as the message comes from the export itself.
    storyBoard({{}, {}});
    ExportAnimaticPopup p(&m_model, ExportAnimaticPopup::Avi);
    open(p);
    p.exportButton()->click();
    QCOMPARE(m_boxes.size(), 1);
    QVERIFY2(m_boxes[0].contains("The storyboard duration is 0 frames."), qPrintable(m_boxes[0]));
    QVERIFY(!QFileInfo::exists(folder("movies") + "/Untitled.avi"));
  }

  // A folder typed into "Save In:" takes the real movie; without a player the user hears where
  // it went. A folder typed that is not there is refused, saying so, and nothing is written to
  // the folder chosen before.
  void typedFolderTakesTheMovie_data() {
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("folder"); // under the test's folder; "-" not made
    QTest::addColumn<QString>("player");
    QTest::newRow("QuickTime") << int(ExportAnimaticPopup::QuickTime) << "typed-mov"
                               << "a QuickTime player";
    QTest::newRow("AVI") << int(ExportAnimaticPopup::Avi) << "typed-avi"
                         << "an AVI player";
    QTest::newRow("missing folder") << int(ExportAnimaticPopup::QuickTime) << "-"
                                    << "";
  }
  void typedFolderTakesTheMovie() {
    QFETCH(int, format);
    QFETCH(QString, folder);
    QFETCH(QString, player);
    storyBoard({{3}, {2}});
    // For "-" the path is only composed, not created. The fetched folder variable hides the member
    // function, so this-> is needed.
    const QString typed = folder == "-" ? m_dir.filePath("not-made") : this->folder(folder);
    // Returning false plays the part of a system without a player. It is taken back right after
    // the click, before the checks, because a failing check leaves the function at once.
    ExportCmd::setDocumentOpener([](const QString &) { return false; });
    ExportAnimaticPopup p(&m_model, ExportAnimaticPopup::AnimaticFormat(format));
    open(p);
    // Selecting first lets the typed keys replace the folder name shown, as a user would do it.
    p.saveInField()->selectAll();
    QTest::keyClicks(p.saveInField(), typed);
    p.nameField()->setText("clip");
    p.exportButton()->click();
    ExportCmd::setDocumentOpener({});
    const QString ext = format == ExportAnimaticPopup::Avi ? "avi" : "mov";
    // Hidden files are listed too, so a temporary file left in the earlier folder would also fail
    // the test.
    QCOMPARE(QDir(this->folder("movies")).entryList(QDir::Files | QDir::Hidden), QStringList());
    if (folder == "-") {
      QCOMPARE(m_boxes, QStringList{"The folder " + typed + " does not exist."});
      QVERIFY(p.isVisible());
      QVERIFY(!QFileInfo::exists(typed));
      return;
    }
    const QString movie = typed + "/clip." + ext;
    QCOMPARE(m_boxes, QStringList{"It is not possible to display the generated animatic\nbecause " +
                                  player + " was not found.\nIt was written to " + movie + "."});
    // The panels last 3 and 2 frames. ffprobe gives the count as a string, so it is compared as
    // one.
    QCOMPARE(fixture::stream(fixture::probe(movie), "video")["nb_read_frames"].toString(),
             QString("5"));
    QCOMPARE(TApp::instance()->getLastMovieExportFolder(), typed);
  }

  // Without an injected export, the Flash dialog ends in this message.
  void flashUnavailable() {
    storyBoard(FourScenes);
    ExportAnimaticPopup p(&m_model, ExportAnimaticPopup::Flash);
    open(p);
    p.exportButton()->click();
    QCOMPARE(m_boxes, QStringList{"The Flash export is not available."});
  }
};

// The .moc file is included below because a class with Q_OBJECT in a .cpp file needs its generated
// code in the same unit.
PLOTVANE_TEST_MAIN(TestExportPopups)
#include "test_exportpopups.moc"
