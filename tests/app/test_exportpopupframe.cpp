/*
 * Tests the dialog frame that exports share: scene range, shrink, file name, target folder,
 * overwrite question and progress reporting. The field tests typically build a storyboard, open
 * the frame with initFrame, which fills the fields from the application state and the remembered
 * folder, and then type or click. The checked functions afterwards give what Export would use, or
 * a refusal. One file-system model and one temporary folder serve the whole class, so folders made
 * by one test are still there for the next. The application's shrink, the message handler and the
 * progress factory are global, so tests that set them put them back.
 */
#include "testmain.h"

#include "progressprobe.h"
#include "storyboardfixture.h"

#include "app/exportpopupframe.h"
#include "app/intlineedit.h"
#include "app/progressdialogreporter.h"
#include "msgbox.h"

#include <QFileSystemModel>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTreeView>

namespace {

// The frame as a dialog would use it, with its remembered folder in a member.
class Frame : public ExportPopupFrame {
public:
  Frame(QFileSystemModel *model, bool shrink)
      : ExportPopupFrame(model, Setup::titled(QStringLiteral("Frame"), shrink)) {}
  QString remembered;
  // Counts the writes, so a test can tell that nothing was stored even where the folder's value
  // would look the same.
  int stores = 0;
  QString rememberedFolder() const override { return remembered; }
  void setRememberedFolder(const QString &path) override {
    remembered = path;
    ++stores;
  }
  using ExportPopupFrame::checkedFileName;
  using ExportPopupFrame::checkedFolderPath;
  using ExportPopupFrame::checkedSceneRange;
  using ExportPopupFrame::checkedShrink;
  using ExportPopupFrame::initFrame;
};

// Delivers the focus-out event straight to the widget and returns once it is handled, so the
// field's reaction to being left can be tested without showing a window.
void leave(QWidget *w) {
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(w, &out);
}

// Key clicks pass through the field's validator, which setText would bypass. An empty text just
// leaves the field cleared.
void type(QLineEdit *edit, const QString &text) {
  edit->clear();
  QTest::keyClicks(edit, text);
}

} // namespace

class TestExportPopupFrame : public QObject {
  Q_OBJECT
  std::unique_ptr<QUndoStack> m_stack;
  QFileSystemModel m_model;
  QTemporaryDir m_dir;

  // Gives a fresh storyboard with the stated number of scenes; 0 adds none, which the "no scenes"
  // row of initRange relies on.
  Larkmere::StoryBoard *storyBoard(int scenes) {
    Larkmere::StoryBoard *sb = fixture::freshStoryBoard(m_stack);
    for (int i = 0; i < scenes; ++i)
      fixture::addScene(sb, {5});
    return sb;
  }
  // mkpath creates missing parents and accepts a folder that already exists, so nested names such
  // as "a/inner" and repeated calls both work.
  QString folder(const QString &name) {
    const QString path = m_dir.path() + "/" + name;
    QDir().mkpath(path);
    return path;
  }

private slots:
  void initTestCase() {
    // Lists folders and drives only. QDir::Hidden is not set, so the model does not list hidden
    // folders, which matters for the ".hidden" row of typedFolder.
    m_model.setFilter(QDir::AllDirs | QDir::Drives | QDir::NoDotAndDotDot);
    m_model.setRootPath(QDir::rootPath());
  }

  void rows() {
    Frame withShrink(&m_model, true), without(&m_model, false);
    // The shrink row is optional: a frame built without it returns null here, so callers must
    // check before using the field.
    QVERIFY(withShrink.shrinkField());
    QVERIFY(!without.shrinkField());
    QVERIFY(!withShrink.saveInField()->isReadOnly());
    QCOMPARE(withShrink.windowTitle(), QString("Frame"));
    QCOMPARE(withShrink.exportButton()->text(), QString("Export"));
    QCOMPARE(withShrink.cancelButton()->text(), QString("Cancel"));
    QCOMPARE(withShrink.fromSceneField()->maxLength(), 3);
    QCOMPARE(withShrink.shrinkField()->maxLength(), 2);
    // The top of 99 agrees with the two digits that the field's maximum length allows.
    QCOMPARE(withShrink.shrinkField()->validator->top(), 99);
    QCOMPARE(withShrink.folderTree()->model(), &m_model);
    // Column 0 of a QFileSystemModel holds the name and column 1 the size; the tree must keep the
    // first and hide the second.
    QVERIFY(withShrink.folderTree()->isColumnHidden(1));
    QVERIFY(!withShrink.folderTree()->isColumnHidden(0));
    QStringList labels;
    for (QLabel *l : withShrink.findChildren<QLabel *>())
      labels << l->text();
    for (const char *text : {"Save In:", "File Name:", "From Scene:", "To Scene:", "Shrink:"})
      QVERIFY2(labels.contains(text), text);
    // The label column is at least 70 wide and cuts no label short.
    QVERIFY(withShrink.m_labelWidth >= 70);
    // "To Scene:" is exempt; the other labels must fit the shared column at their own font's
    // width.
    for (QLabel *l : withShrink.findChildren<QLabel *>())
      if (l->text() != "To Scene:")
        QVERIFY2(withShrink.m_labelWidth >= l->fontMetrics().horizontalAdvance(l->text()),
                 qPrintable(l->text()));
  }

  void initRange_data() {
    QTest::addColumn<int>("scenes");
    // The application's shrink is brought into 1 to 99 for display: 0 and -4 show 1, and 150 shows
    // 99.
    QTest::addColumn<int>("appShrink");
    QTest::addColumn<QString>("shrinkShown");
    QTest::newRow("4 scenes") << 4 << 3 << "3";
    QTest::newRow("1 scene, shrink 0 shows 1") << 1 << 0 << "1";
    QTest::newRow("negative shrink shows 1") << 2 << -4 << "1";
    QTest::newRow("no scenes") << 0 << 1 << "1";
    QTest::newRow("shrink beyond two digits") << 3 << 150 << "99";
  }
  void initRange() {
    QFETCH(int, scenes);
    QFETCH(int, appShrink);
    QFETCH(QString, shrinkShown);
    storyBoard(scenes);
    TApp::instance()->setShrink(appShrink);
    Frame f(&m_model, true);
    // Text left from earlier use must be replaced by the name given to initFrame.
    f.nameField()->setText("typed before");
    f.initFrame("Untitled");
    QCOMPARE(f.nameField()->text(), QString("Untitled"));
    QCOMPARE(f.fromSceneField()->text(), QString("1"));
    QCOMPARE(f.fromSceneField()->restoreValue, 1);
    QCOMPARE(f.toSceneField()->text(), QString::number(scenes));
    // The restore value is what a field falls back to when left with unusable text, so it must
    // start out equal to the text shown.
    QCOMPARE(f.toSceneField()->restoreValue, scenes);
    QCOMPARE(f.fromSceneField()->validator->top(), scenes);
    QCOMPARE(f.toSceneField()->validator->top(), scenes);
    QCOMPARE(f.fromSceneField()->validator->bottom(), 1);
    QCOMPARE(f.shrinkField()->text(), shrinkShown);
    QCOMPARE(f.shrinkField()->restoreValue, shrinkShown.toInt());
    int from = -1, to = -1;
    // Without scenes, From shows 1 and To shows 0. That range is descending and lies outside the
    // storyboard, so the check must refuse it.
    QCOMPARE(f.checkedSceneRange(&from, &to), scenes > 0);
    // The shrink belongs to the application and not to the frame, so it would carry over into
    // later tests.
    TApp::instance()->setShrink(1);
  }

  // What a field shows after each text typed into it and the focus leaving, in turn.
  void focusOutRestores_data() {
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QStringList>("shown");
    // With four scenes To opens at 4, so that is what an emptied field returns to.
    QTest::newRow("emptied To") << QStringList{""} << QStringList{"4"};
    // An accepted entry becomes the new restore value: after 2 has been taken, emptying the field
    // gives 2 and not the original 4.
    QTest::newRow("2 then emptied") << QStringList{"2", ""} << QStringList{"2", "2"};
    QTest::newRow("0 is refused") << QStringList{"3", "0"} << QStringList{"3", "3"};
    QTest::newRow("beyond the top") << QStringList{"7"} << QStringList{"4"};
  }
  void focusOutRestores() {
    QFETCH(QStringList, typed);
    QFETCH(QStringList, shown);
    storyBoard(4);
    Frame f(&m_model, true);
    f.initFrame("Untitled");
    // The rounds run on the same frame, because the result of one decides what the next falls back
    // to. Leaving the field is what triggers the restoring, so it follows each typing.
    for (int i = 0; i < typed.size(); ++i) {
      type(f.toSceneField(), typed[i]);
      leave(f.toSceneField());
      QCOMPARE(f.toSceneField()->text(), shown[i]);
    }
  }

  void sceneRangeChecks_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("accepted");
    // The fields count scenes from 1 but the results count from 0, so "2 to 3" gives 1 and 2.
    // Refused rows hold zeros that are not compared.
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::newRow("2 to 3") << "2"
                            << "3" << true << 1 << 2;
    QTest::newRow("whole") << "1"
                           << "4" << true << 0 << 3;
    QTest::newRow("one scene") << "4"
                               << "4" << true << 3 << 3;
    QTest::newRow("descending") << "3"
                                << "2" << false << 0 << 0;
    QTest::newRow("empty From") << ""
                                << "2" << false << 0 << 0;
    QTest::newRow("past the last scene") << "1"
                                         << "5" << false << 0 << 0;
  }
  void sceneRangeChecks() {
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(bool, accepted);
    storyBoard(4);
    Frame f(&m_model, false);
    f.initFrame("Untitled");
    // setText gets past the validators, so empty and out-of-range text reaches checkedSceneRange,
    // which has to refuse it by itself.
    f.fromSceneField()->setText(from);
    f.toSceneField()->setText(to);
    int a = -1, b = -1;
    QCOMPARE(f.checkedSceneRange(&a, &b), accepted);
    if (!accepted) return;
    QFETCH(int, first);
    QFETCH(int, last);
    QCOMPARE(a, first);
    QCOMPARE(b, last);
  }

  // A Shrink still holding refused text when Export is clicked gives its restore value.
  void shrinkChecks_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("shrink");
    QTest::newRow("typed 4") << "4" << 4;
    // 3 is the application's shrink when the frame opens, and therefore the field's restore value.
    QTest::newRow("empty") << "" << 3;
    QTest::newRow("zero") << "0" << 3;
  }
  void shrinkChecks() {
    QFETCH(QString, text);
    QFETCH(int, shrink);
    storyBoard(1);
    TApp::instance()->setShrink(3);
    Frame f(&m_model, true);
    f.initFrame("Untitled");
    // The field is not left afterwards, so the unusable text is still in it when checkedShrink
    // runs.
    f.shrinkField()->setText(text);
    QCOMPARE(f.checkedShrink(), shrink);
    Frame none(&m_model, false);
    // A frame without the shrink row gives 1, although the application's shrink is 3 at this
    // point.
    QCOMPARE(none.checkedShrink(), 1);
    TApp::instance()->setShrink(1);
  }

  void fileNames_data() {
    QTest::addColumn<QString>("typed");
    // An empty name stands for a refusal. A name is accepted only without any extension, which is
    // then added, or with exactly the one asked for.
    QTest::addColumn<QString>("name");
    QTest::newRow("extension added") << "clip"
                                     << "clip.avi";
    QTest::newRow("own extension") << "clip.avi"
                                   << "clip.avi";
    QTest::newRow("other extension") << "clip.mov"
                                     << "";
    QTest::newRow("case counts") << "clip.AVI"
                                 << "";
    // Whatever follows the dot counts as an extension, so "take.2" is refused and does not become
    // "take.2.avi".
    QTest::newRow("dotted name") << "take.2"
                                 << "";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("blank") << "  "
                           << "";
    QTest::newRow("extension alone") << ".avi"
                                     << "";
    QTest::newRow("trailing dot") << "clip."
                                  << "";
    // A separator would place the file outside the chosen folder. Both slash directions are
    // refused, whatever the platform.
    QTest::newRow("separator") << "sub/clip"
                               << "";
    QTest::newRow("backslash") << "sub\\clip"
                               << "";
    QTest::newRow("parent") << ".."
                            << "";
    // Two leading dots are enough for a refusal, even though "..clip" is not the parent folder.
    QTest::newRow("parent inside") << "..clip"
                                   << "";
  }
  void fileNames() {
    QFETCH(QString, typed);
    QFETCH(QString, name);
    Frame f(&m_model, true);
    f.nameField()->setText(typed);
    QCOMPARE(f.checkedFileName("avi"), name);
  }

  void rememberedFolder() {
    storyBoard(2);
    const QString a = folder("a"), b = folder("b");
    Frame f(&m_model, true);
    f.remembered = a;
    f.initFrame("Untitled");
    // The field shows only the last part of the path; chosenFolder() keeps the whole of it.
    QCOMPARE(f.saveInField()->text(), QString("a"));
    QCOMPARE(f.chosenFolder(), a);
    QCOMPARE(f.folderTree()->currentIndex(), m_model.index(a));
    QVERIFY(f.folderTree()->selectionModel()->isSelected(m_model.index(a)));
    QCOMPARE(f.checkedFolderPath(), QFileInfo(a).absoluteFilePath());

    // Escape remembers nothing; Cancel remembers the folder clicked.
    f.onIndexClicked(m_model.index(b));
    QCOMPARE(f.saveInField()->text(), QString("b"));
    // QDialog calls reject() for the Escape key, so this stands for closing the dialog that way.
    // Folder b stays chosen but is not stored.
    f.reject();
    QCOMPARE(f.stores, 0);
    f.onCancelClicked();
    QCOMPARE(f.remembered, b);
    // Cancel stores the folder and also closes the dialog with the rejected result.
    QCOMPARE(f.result(), int(QDialog::Rejected));

    // Opened again: the folder Cancel remembered.
    f.initFrame("Untitled");
    QCOMPARE(f.saveInField()->text(), QString("b"));
  }

  // The remembered folder is opened in the tree and kept in sight while the file-system model
  // reads the folders above it, which it does after the dialog shows (rows read above the folder
  // pushed it out of sight).
  void rememberedFolderInSight() {
    storyBoard(1);
    const QString deep = folder("x/y/z/w/v");
    // The folders a00 to a39 come before "x" by name, so reading them pushes the remembered branch
    // forty rows down.
    for (int i = 0; i < 40; ++i)
      folder(QString("a%1").arg(i, 2, 10, QChar('0')));
    // A model of its own is needed: the shared one may already have read these folders, and then
    // nothing would load after the dialog shows.
    QFileSystemModel model;
    // Connected before the root path is set, so that no loading signal is missed.
    QSignalSpy loaded(&model, &QFileSystemModel::directoryLoaded);
    model.setRootPath(QDir::rootPath());
    Frame f(&model, false);
    // Small enough that the forty rows cannot all fit, so the folder stays visible only if the
    // tree scrolls to it.
    f.resize(360, 260);
    f.remembered = deep;
    f.initFrame("Untitled");
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QStringList above;
    // Gathers the folders from "w" up to the root. The deepest one is left out, since its row
    // appears once its parent has been read. The break ends the walk at the root without relying
    // on what cdUp does there.
    for (QDir d(deep); d.cdUp();) {
      above << d.absolutePath();
      if (d.isRoot()) break;
    }
    // Compares the folders reported so far with those needed. Both sides pass through
    // QDir::absolutePath, so differences in spelling do not matter.
    const auto allRead = [&] {
      QStringList read;
      for (const QList<QVariant> &args : loaded)
        read << QDir(args.at(0).toString()).absolutePath();
      for (const QString &path : above)
        if (!read.contains(path)) return false;
      return true;
    };
    // The model reads folders on a worker thread of its own.
    QVERIFY(plotvane_test::waitForBackground(allRead));
    QApplication::processEvents();
    QTreeView *tree = f.folderTree();
    const QModelIndex current = model.index(deep);
    QCOMPARE(tree->currentIndex(), current);
    // Scrolling may follow the loading with a delay, so the position is retried until the row lies
    // inside the viewport.
    QTRY_VERIFY(tree->viewport()->rect().contains(tree->visualRect(current)));
    for (QModelIndex up = current.parent(); up.isValid(); up = up.parent())
      QVERIFY2(tree->isExpanded(up), qPrintable(model.filePath(up)));

    // Once the user scrolls, the tree stays where they put it.
    tree->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
    // Creates a folder after the scroll and asks the model for it, which brings a late row into
    // the remembered branch. The tree must not jump back because of it.
    QVERIFY(model.index(folder("x/y/z/late")).isValid());
    // Leaves time for an unwanted scroll to happen; checking at once could pass too early.
    QTest::qWait(50);
    QCOMPARE(tree->verticalScrollBar()->value(), 0);
  }

  // A folder typed into "Save In:" over the chosen "a" (Return finishing the typing), and
  // what Export then takes: the folder typed, chosen and selected in the tree, or a refusal
  // that names it; never "a". "{dir}" stands for the test's folder.
  void typedFolder_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("taken");   // empty: none
    QTest::addColumn<QString>("shown");   // "Save In:" afterwards
    QTest::addColumn<QString>("message"); // empty: none
    QTest::newRow("full path") << "{dir}/b"
                               << "{dir}/b"
                               << "b"
                               << "";
    // The double slash, the step through ".." and the trailing slash are all tidied away, leaving
    // {dir}/b.
    QTest::newRow("full path, untidy") << "{dir}//b/../b/"
                                       << "{dir}/b"
                                       << "b"
                                       << "";
    // A relative name starts from the folder that holds the chosen one. With {dir}/a chosen, "b"
    // means {dir}/b and not {dir}/a/b.
    QTest::newRow("a name beside the one shown") << "b"
                                                 << "{dir}/b"
                                                 << "b"
                                                 << "";
    QTest::newRow("a folder inside the one shown") << "a/inner"
                                                   << "{dir}/a/inner"
                                                   << "inner"
                                                   << "";
    QTest::newRow("hidden folder") << "{dir}/.hidden"
                                   << "{dir}/.hidden"
                                   << ".hidden"
                                   << "";
    // By the same rule "a" gives {dir}/a again, so confirming the name shown does not descend into
    // {dir}/a/a.
    QTest::newRow("the name shown, typed again") << "a"
                                                 << "{dir}/a"
                                                 << "a"
                                                 << "";
    // A refused text stays in the field, and the message names the full path that was looked for.
    QTest::newRow("missing folder") << "{dir}/none"
                                    << ""
                                    << "{dir}/none"
                                    << "The folder {dir}/none does not exist.";
    QTest::newRow("missing name") << "none"
                                  << ""
                                  << "none"
                                  << "The folder {dir}/none does not exist.";
    QTest::newRow("a file") << "{dir}/file"
                            << ""
                            << "{dir}/file"
                            << "{dir}/file is not a folder.";
    // An emptied field yields no folder and no message, and the earlier choice is not used in its
    // place.
    QTest::newRow("emptied") << ""
                             << ""
                             << ""
                             << "";
  }
  void typedFolder() {
    QFETCH(QString, typed);
    QFETCH(QString, taken);
    QFETCH(QString, shown);
    QFETCH(QString, message);
    for (QString *text : {&typed, &taken, &shown, &message})
      text->replace("{dir}", QFileInfo(m_dir.path()).absoluteFilePath());
    storyBoard(1);
    folder("b");
    folder("a/inner");
    folder(".hidden");
    QFile file(m_dir.filePath("file"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QStringList told;
    // Collects the messages instead of opening a box, and answers with the first button.
    setMsgBoxHandler([&told](LkMsgType, const QString &text, const std::vector<QString> &, int) {
      told << text;
      return 1;
    });
    Frame f(&m_model, false);
    f.remembered = folder("a");
    f.initFrame("Untitled");
    type(f.saveInField(), typed);
    QTest::keyClick(f.saveInField(), Qt::Key_Return);
    const QString path = f.checkedFolderPath();
    // The handler refers to the local list, so it is removed before the comparisons, whose failure
    // would leave the function early.
    setMsgBoxHandler(nullptr);
    QCOMPARE(path, taken);
    QCOMPARE(f.saveInField()->text(), shown);
    QCOMPARE(told, message.isEmpty() ? QStringList() : QStringList{message});
    // The remaining checks concern a folder that was taken, which refused rows do not have.
    if (taken.isEmpty()) return;
    QCOMPARE(f.chosenFolder(), taken);
    // The tree shows the folder typed, where it lists it.
    QCOMPARE(f.folderTree()->currentIndex(), m_model.index(taken));
    // Cancel keeps it for the next opening.
    f.onCancelClicked();
    QCOMPARE(f.remembered, taken);
  }

  // Typing still under way when Cancel is clicked is finished first; a folder typed that is not
  // there leaves the one chosen remembered.
  void cancelTakesTheTypedFolder() {
    storyBoard(1);
    Frame f(&m_model, false);
    f.remembered = folder("a");
    const QString b = folder("b");
    f.initFrame("Untitled");
    type(f.saveInField(), b);
    // No Return was pressed, so Cancel itself has to take over the text still being typed.
    f.onCancelClicked();
    QCOMPARE(f.remembered, b);
    f.initFrame("Untitled");
    type(f.saveInField(), m_dir.filePath("none"));
    f.onCancelClicked();
    // The missing folder is not stored, and b from the first round survives.
    QCOMPARE(f.remembered, b);
  }

  void deletedRememberedFolder() {
    storyBoard(2);
    const QString gone = folder("gone");
    Frame f(&m_model, true);
    f.remembered = gone;
    f.initFrame("Untitled");
    QCOMPARE(f.saveInField()->text(), QString("gone"));
    QVERIFY(QDir(gone).removeRecursively());
    // Chosen before it went: Export finds no folder.
    QVERIFY(f.checkedFolderPath().isEmpty());
    // Opening again looks for the remembered folder afresh. Since it is gone, field, choice and
    // tree selection all start out empty.
    f.initFrame("Untitled");
    QVERIFY(f.saveInField()->text().isEmpty());
    QVERIFY(f.chosenFolder().isEmpty());
    QVERIFY(f.checkedFolderPath().isEmpty());
    QVERIFY(!f.folderTree()->currentIndex().isValid());
    // Cancel with no folder chosen keeps the remembered one.
    f.onCancelClicked();
    // Zero stores shows that Cancel did not write at all, not even the old value again.
    QCOMPARE(f.stores, 0);
    QCOMPARE(f.remembered, gone);
  }

  void overwriteQuestion_data() {
    // Buttons are counted from 1 in the order shown, and 0 means the box was closed without a
    // choice, which must count as Cancel.
    QTest::addColumn<int>("pressed");
    QTest::addColumn<int>("answer");
    QTest::newRow("Yes") << 1 << int(ExportPopupFrame::Overwrite::Yes);
    QTest::newRow("No") << 2 << int(ExportPopupFrame::Overwrite::No);
    QTest::newRow("Cancel") << 3 << int(ExportPopupFrame::Overwrite::Cancel);
    QTest::newRow("closed") << 0 << int(ExportPopupFrame::Overwrite::Cancel);
  }
  void overwriteQuestion() {
    QFETCH(int, pressed);
    QFETCH(int, answer);
    // The starting values differ from the expected ones, so the comparisons fail if the handler is
    // never called.
    LkMsgType type = LkInformation;
    QString text;
    std::vector<QString> buttons;
    int defaultButton = -1;
    setMsgBoxHandler([&](LkMsgType t, const QString &s, const std::vector<QString> &b, int d) {
      type = t, text = s, buttons = b, defaultButton = d;
      return pressed;
    });
    QCOMPARE(int(ExportPopupFrame::askOverwrite("clip.mov")), answer);
    setMsgBoxHandler(nullptr);
    QCOMPARE(type, LkWarning);
    QCOMPARE(text, QString("File clip.mov already exists.\nDo you want to replace it?"));
    QCOMPARE(buttons, (std::vector<QString>{"Yes", "No", "Cancel"}));
    QCOMPARE(defaultButton, 0);
  }

  // The exports' progress: the dialog by default, cancelled by its button, out of the way of the
  // export's warnings; a test's stand-in when one is installed.
  void progressReporters() {
    std::unique_ptr<ExportReporter> standard = ExportProgress::makeReporter();
    auto *dialogReporter = dynamic_cast<ProgressDialogReporter *>(standard.get());
    QVERIFY(dialogReporter);
    dialogReporter->startProgress("Working", 3);
    QVERIFY(dialogReporter->setProgress(1));
    // Starts as true, so the check below passes only if the handler ran and found no progress box
    // up.
    bool upAtWarning = true;
    setMsgBoxHandler([&](LkMsgType, const QString &, const std::vector<QString> &, int) {
      upAtWarning = fixture::progressBoxUp();
      return 1;
    });
    dialogReporter->warning("Cannot write file.");
    setMsgBoxHandler({});
    QVERIFY(!upAtWarning);
    dialogReporter->dialog()->cancel();
    // A false result tells the export to stop; after the cancelling, the next progress step
    // reports it.
    QVERIFY(!dialogReporter->setProgress(2));
    dialogReporter->endProgress();
    QVERIFY(!dialogReporter->dialog());

    // A minimal reporter that counts its constructions through a pointer to the test's counter.
    // Its setProgress returns false, unlike that of a dialog not yet cancelled, so the installed
    // one can be recognised.
    struct Counting : ExportReporter {
      int *made;
      explicit Counting(int *m) : made(m) { ++*made; }
      void warning(const QString &) override {}
      void done(const ExportClosing &) override {}
      void startProgress(const QString &, int) override {}
      bool setProgress(int) override { return false; }
      void endProgress() override {}
    };
    int made = 0;
    ExportProgress::setFactory([&made](QWidget *) { return std::make_unique<Counting>(&made); });
    std::unique_ptr<ExportReporter> installed = ExportProgress::makeReporter();
    QCOMPARE(made, 1);
    QVERIFY(!installed->setProgress(1));
    // A null factory brings back the dialog reporter. It also drops the lambda, which refers to
    // the local counter.
    ExportProgress::setFactory(nullptr);
    QVERIFY(dynamic_cast<ProgressDialogReporter *>(ExportProgress::makeReporter().get()));
  }

  // The dialog base's labelled layout row and its three-button bar.
  void labelledLayoutAndThreeButtons() {
    LkDialog d;
    d.beginVLayout();
    auto *inner = new QHBoxLayout;
    auto *field = new QLineEdit(&d);
    inner->addWidget(field);
    // The labelled row is added between beginVLayout and endVLayout, which enclose the rows that
    // share the label column.
    d.addLayout("Range:", inner);
    d.endVLayout();
    auto *one = new QPushButton("1", &d), *two = new QPushButton("2", &d),
         *three = new QPushButton("3", &d);
    d.addButtonBarWidget(one, two, three);
    QHBoxLayout *bar = d.buttonBarLayout();
    QCOMPARE(bar->indexOf(two), bar->indexOf(one) + 1);
    QCOMPARE(bar->indexOf(three), bar->indexOf(two) + 1);
    d.resize(400, 200);
    // Geometry is settled once the dialog is shown, so positions and widths are compared only
    // after this.
    d.show();
    QLabel *label = nullptr;
    for (QLabel *l : d.findChildren<QLabel *>())
      if (l->text() == "Range:") label = l;
    QVERIFY(label);
    QVERIFY(label->geometry().right() < field->geometry().left());
    // The label fills the whole shared column, even where its text is narrower, which keeps the
    // fields aligned.
    QCOMPARE(label->width(), d.m_labelWidth);
  }
};

PLOTVANE_TEST_MAIN(TestExportPopupFrame)
#include "test_exportpopupframe.moc"
