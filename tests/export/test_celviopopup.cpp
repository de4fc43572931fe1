/*
 * Drives the Celvio export dialog through its fields and slots and checks what it asks, writes and
 * remembers. One dialog serves the whole class, while init() gives each test a fresh storyboard of
 * four scenes and empties the boxes and answers. A handler stands in for the message boxes: it
 * records the text and returns the next scripted answer, so no test waits for a user. Tests call
 * open(), alter a field or file, trigger a slot, then compare the result code, the folder or the
 * boxes.
 */
#include "testmain.h"

#include "storyboardfixture.h"

#include "exportdialogs/exportcelviopopup.h"

#include "app/intlineedit.h"
#include "filedialogs.h"
#include "msgbox.h"

#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QIntValidator>
#include <QLineEdit>
#include <QTemporaryDir>

namespace {
// Ends the whole run on failure, so no test goes on with a missing or short file. The parent
// folder must exist already, since QFile creates none.
void writeBytes(const QString &path, const QByteArray &bytes) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) qFatal("cannot write");
}
} // namespace

// The dialog's checks and questions around the export; the export itself is the engine's test.
class TestCelvioPopup : public QObject {
  Q_OBJECT

  std::unique_ptr<QUndoStack> m_stack;
  QTemporaryDir m_dir;
  QFileSystemModel m_folders;
  // Declared after m_folders, so it is destroyed first and does not outlive the model it was
  // given.
  std::unique_ptr<ExportCelvioPopup> m_popup;
  QStringList m_boxes;
  // Taken from the front, one per box; once the list is empty a box gets 0, the value the row
  // "closed" uses.
  QList<int> m_answers;
  // Not reset by init(), so the folder names case1, case2 and so on never repeat within m_dir.
  int m_case = 0;
  QString m_out;

  // An opened dialog on a fresh folder Out, asked for Film, scenes 2 to 3 named Sc.
  void open() {
    m_out = m_dir.filePath(QString("case%1").arg(++m_case));
    QDir().mkpath(m_out);
    // Set before fill(), because the dialog's init() takes its folder from here.
    TApp::instance()->setLastCvoExportFolder(m_out);
    fill();
  }
  void fill() {
    // Puts the defaults back into the fields, so it has to come before the texts below.
    m_popup->init();
    m_popup->nameField()->setText("Film");
    m_popup->sceneNameField()->setText("Sc");
    m_popup->fromSceneField()->setText("2");
    m_popup->toSceneField()->setText("3");
  }
  QString scenes() const { return m_out + "/Film/scenes"; }

private Q_SLOTS:
  void initTestCase() {
    m_folders.setFilter(QDir::AllDirs | QDir::Drives | QDir::NoDotAndDotDot);
    m_folders.setRootPath(QDir::rootPath());
    m_popup = std::make_unique<ExportCelvioPopup>(&m_folders);
    setMsgBoxHandler([this](LkMsgType, const QString &text, const std::vector<QString> &, int) {
      m_boxes << text;
      return m_answers.isEmpty() ? 0 : m_answers.takeFirst();
    });
  }
  void init() {
    Larkmere::StoryBoard *sb = fixture::freshStoryBoard(m_stack);
    // Four scenes make 2 to 3 an inner range, so a mix-up with the first or last scene would show.
    for (int i = 0; i < 4; ++i)
      fixture::addScene(sb, {3});
    m_boxes.clear();
    m_answers.clear();
  }
  void cleanupTestCase() {
    // The handler captures this, so it must go before the test object does.
    setMsgBoxHandler({});
    if (m_stack) m_stack->clear();
  }

  void initialFields() {
    TApp::instance()->setCurrentDocumentBaseName(QString());
    open();
    m_popup->init();
    QCOMPARE(m_popup->nameField()->text(), QString("Untitled"));
    QCOMPARE(m_popup->sceneNameField()->text(), QString("Scene"));
    QCOMPARE(m_popup->fromSceneField()->text(), QString("1"));
    QCOMPARE(m_popup->toSceneField()->text(), QString("4"));
    QCOMPARE(m_popup->toSceneField()->validator->top(), 4);
    QCOMPARE(m_popup->referenceField()->text(), QString());
    QCOMPARE(m_popup->saveInField()->text(), QFileInfo(m_out).fileName());
    TApp::instance()->setCurrentDocumentBaseName("Board");
    m_popup->init();
    QCOMPARE(m_popup->nameField()->text(), QString("Board"));
  }

  // Missing names or a range backwards: nothing happens.
  void refusedChoices_data() {
    QTest::addColumn<QString>("field");
    QTest::newRow("no project name") << "project";
    QTest::newRow("no scene name") << "scene";
    QTest::newRow("From after To") << "range";
  }
  void refusedChoices() {
    QFETCH(QString, field);
    open();
    if (field == "project") m_popup->nameField()->clear();
    if (field == "scene") m_popup->sceneNameField()->clear();
    if (field == "range") m_popup->fromSceneField()->setText("4");
    // Neither Rejected (0) nor Accepted (1), so a -1 afterwards shows that the dialog was not
    // closed.
    m_popup->setResult(-1);
    m_popup->onExportClicked();
    QCOMPARE(m_popup->result(), -1);
    QCOMPARE(QDir(m_out).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    QCOMPARE(m_boxes, QStringList());
  }

  // The export from the dialog: the scene files by storyboard number, and the folder remembered.
  void exports() {
    open();
    // open() has set this folder already; emptied here, the value compared below can only come
    // from the export.
    TApp::instance()->setLastCvoExportFolder(QString());
    m_popup->onExportClicked();
    QCOMPARE(m_popup->result(), int(QDialog::Accepted));
    QVERIFY(QFile::exists(m_out + "/Film/Film_prj.xml"));
    QCOMPARE(QDir(scenes()).entryList(QDir::Files), (QStringList{"Sc_002.cvo", "Sc_003.cvo"}));
    QCOMPARE(TApp::instance()->getLastCvoExportFolder(), m_out);
    QCOMPARE(m_boxes, QStringList{"It was written to " + m_out + "/Film."});
  }

  // An existing project: only Yes goes on; No and Cancel leave everything and the dialog open.
  void projectExists_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("exported");
    QTest::newRow("Yes") << 1 << true;
    QTest::newRow("No") << 2 << false;
    QTest::newRow("Cancel") << 3 << false;
    QTest::newRow("closed") << 0 << false;
  }
  void projectExists() {
    QFETCH(int, answer);
    QFETCH(bool, exported);
    open();
    QDir().mkpath(m_out + "/Film");
    // Three bytes, so the size check below tells a rewritten project file from the untouched one.
    writeBytes(m_out + "/Film/Film_prj.xml", "old");
    m_answers = {answer};
    m_popup->setResult(-1);
    m_popup->onExportClicked();
    QStringList boxes{"Celvio project Film already exists.\nDo you want to continue?"};
    if (exported) boxes << "It was written to " + m_out + "/Film.";
    QCOMPARE(m_boxes, boxes);
    QCOMPARE(m_popup->result(), exported ? int(QDialog::Accepted) : -1);
    QCOMPARE(QFile::exists(scenes() + "/Sc_002.cvo"), exported);
    QCOMPARE(QFile(m_out + "/Film/Film_prj.xml").size() > 3, exported);
    QCOMPARE(m_popup->nameField()->text(), QString("Film"));
  }

  // Existing scene files: the question names the file; Yes to All asks no further.
  void sceneQuestion() {
    open();
    m_popup->onExportClicked();
    fill();
    m_boxes.clear();
    // In order: the project question, the question on Sc_002.cvo, the third box. The closing
    // message is the fourth, finds no answer left and gets 0.
    m_answers = {1, 1, 2};
    m_popup->onExportClicked();
    QCOMPARE(m_boxes.size(), 4);
    QCOMPARE(m_boxes[3], "It was written to " + m_out + "/Film.");
    QCOMPARE(m_boxes[0], QString("Celvio project Film already exists.\nDo you want to continue?"));
    QCOMPARE(m_boxes[1], "Celvio scene " + scenes() +
                             "/Sc_002.cvo already exists.\nDo you want "
                             "to replace it?");
    QVERIFY(QFile::exists(scenes() + "/Sc_003/Sc_003_001_0_1.png"));
  }

  // A reference project that is not one: the message, nothing written, the dialog open.
  void unreadableReference() {
    open();
    const QString ref = m_dir.filePath("bad_prj.xml");
    // The file exists but holds no XML, so the failure comes from loading it and not from a
    // missing path.
    writeBytes(ref, "no project");
    m_popup->referenceField()->setText(ref);
    m_popup->setResult(-1);
    m_popup->onExportClicked();
    QCOMPARE(m_boxes.size(), 1);
    QVERIFY(m_boxes[0].startsWith("It is not possible to load the reference project file.\n"));
    QCOMPARE(m_popup->result(), -1);
    QCOMPARE(QDir(m_out).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
  }

  // Browsing takes only an existing file whose suffix is "xml" in lower case.
  void browse_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("taken");
    QTest::newRow("xml") << "ref_prj.xml" << true;
    QTest::newRow("XML") << "ref_prj.XML" << false;
    // The empty name makes the handler return an empty path, as when the file dialog is cancelled.
    QTest::newRow("missing") << "" << false;
  }
  void browse() {
    QFETCH(QString, name);
    QFETCH(bool, taken);
    open();
    const QString path = name.isEmpty() ? QString() : m_dir.filePath(name);
    // Written for the upper-case row too, so its refusal rests on the suffix and not on a missing
    // file.
    if (!path.isEmpty()) writeBytes(path, "<celvioProject/>");
    m_popup->referenceField()->setText("before");
    QString caption, filter;
    FileDialogs::setHandler(
        [&](FileDialogs::Kind, const QString &c, const QString &, const QString &f) {
          caption = c;
          filter = f;
          return path;
        });
    m_popup->onBrowserProjectClicked();
    // Removed before caption, filter and path go out of scope, as the handler holds them by
    // reference.
    FileDialogs::setHandler({});
    QCOMPARE(caption, QString("Load Celvio Project"));
    QCOMPARE(filter, QString("Celvio Project (*.xml)"));
    QCOMPARE(m_popup->referenceField()->text(), taken ? path : QString("before"));
  }

  // Cancel remembers the chosen folder.
  void cancelRemembers() {
    open();
    const QString other = m_dir.filePath("other");
    // Must exist on disk, or the model has no valid index for it.
    QDir().mkpath(other);
    m_popup->onIndexClicked(m_folders.index(other));
    m_popup->onCancelClicked();
    QCOMPARE(TApp::instance()->getLastCvoExportFolder(), other);
    QCOMPARE(m_popup->result(), int(QDialog::Rejected));
  }
};

PLOTVANE_TEST_MAIN(TestCelvioPopup)
#include "test_celviopopup.moc"
