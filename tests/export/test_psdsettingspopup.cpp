/*
 * Drives the PSD import dialog through its own widgets and checks the chosen mode, the level and
 * frame paths it reports, its refusal text and its layout. The helpers look widgets up by type or
 * label and flatten the level table into strings, so a whole parse compares as one list. Each test
 * builds its own dialog, so no choice carries over from one to another. Paths follow the mode in
 * force when the file is parsed, so tests choose a mode before setPath, or call doPsdParser after
 * changing it.
 */
#include "testmain.h"

#include "exportdialogs/psdsettingspopup.h"

#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTextEdit>

namespace {

// The macro must expand to a string literal, since the slash is joined to it at compile time.
QString data(const QString &name) { return QStringLiteral(PLOTVANE_TEST_DATA "/") + name; }

QComboBox *modeCombo(PsdSettingsPopup &d) { return d.findChild<QComboBox *>(); }
QTextEdit *description(PsdSettingsPopup &d) { return d.findChild<QTextEdit *>(); }
// Index 0 is the option for mode 2 and index 1 the one for mode 3. An index past the end gives a
// null pointer, because value() returns a default instead of asserting.
QRadioButton *radio(PsdSettingsPopup &d, int i) {
  return d.findChildren<QRadioButton *>().value(i);
}
// The label must match exactly, including the trailing space in "Apply To All "; otherwise the
// result is null.
QPushButton *button(PsdSettingsPopup &d, const QString &text) {
  for (QPushButton *b : d.findChildren<QPushButton *>())
    if (b->text() == text) return b;
  return nullptr;
}

// Chooses a mode as the user does: the combo box, and for mode 3 the group option.
void chooseMode(PsdSettingsPopup &d, int mode) {
  modeCombo(d)->setCurrentText(mode == 0   ? QStringLiteral("Single Image")
                               : mode == 1 ? QStringLiteral("Layers")
                                           : QStringLiteral("Scenes"));
  // Modes 2 and 3 share the "Scenes" entry, so the radio button tells them apart. It is clicked
  // for mode 2 as well, since an earlier choice of mode 3 is remembered. The combo box has to
  // change first: the radio buttons are disabled in other modes, and click() does nothing on a
  // disabled button.
  if (mode >= 2) radio(d, mode == 3 ? 1 : 0)->click();
  // A failed QCOMPARE returns from this helper only; the calling test is marked failed but runs
  // on.
  QCOMPARE(d.getMode(), mode);
}

// Level paths by file name, a group followed by " group" and its frame paths.
QStringList levels(const PsdSettingsPopup &d) {
  QStringList out;
  for (int i = 0; i < d.getPsdLevelCount(); ++i) {
    QString line = d.getPsdPath(i).getQName();
    if (d.isFolder(i)) {
      // A group with two frames gives one entry such as "a#5#group.psd group a#3.psd a#4.psd".
      line += QStringLiteral(" group");
      for (int j = 0; j < d.getFramesCount(i); ++j)
        line += QLatin1Char(' ') + d.getPsdFramePath(i, j).getQName();
    }
    out << line;
  }
  return out;
}

} // namespace

class TestPsdSettingsPopup : public QObject {
  Q_OBJECT

private Q_SLOTS:
  void freshDialog() {
    PsdSettingsPopup d;
    QCOMPARE(d.windowTitle(), QStringLiteral("Import PSD File"));
    QCOMPARE(d.getMode(), 0);
    QCOMPARE(modeCombo(d)->currentText(), QStringLiteral("Single Image"));
    QCOMPARE(description(d)->toPlainText(), modesDescription().at(0));
    QVERIFY(radio(d, 0)->isChecked());
    QVERIFY(!radio(d, 0)->isEnabled() && !radio(d, 1)->isEnabled());
    QVERIFY(!d.isApplyToAll());
    QCOMPARE(d.getPsdLevelCount(), 0);
    QVERIFY(button(d, QStringLiteral("Apply To All ")) && button(d, QStringLiteral("Ok")) &&
            button(d, QStringLiteral("Cancel")));
  }

  // The group option is remembered while another mode is shown.
  void modeFollowsChoices() {
    PsdSettingsPopup d;
    modeCombo(d)->setCurrentText(QStringLiteral("Scenes"));
    QCOMPARE(d.getMode(), 2);
    QVERIFY(radio(d, 1)->isEnabled());
    radio(d, 1)->click();
    QCOMPARE(d.getMode(), 3);
    modeCombo(d)->setCurrentText(QStringLiteral("Layers"));
    QCOMPARE(d.getMode(), 1);
    QCOMPARE(description(d)->toPlainText(), modesDescription().at(1));
    QVERIFY(!radio(d, 1)->isEnabled());
    QVERIFY(radio(d, 1)->isChecked());
    modeCombo(d)->setCurrentText(QStringLiteral("Scenes"));
    QCOMPARE(d.getMode(), 3);
    QCOMPARE(description(d)->toPlainText(), modesDescription().at(2));
    radio(d, 0)->click();
    QCOMPARE(d.getMode(), 2);
  }

  // Level tables per file and mode, as python3-psd-tools reads the same files
  // (tests/data/psd-levels.py writes psd-levels.txt).
  void levelPaths_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("expected");
    QFile f(data(QStringLiteral("psd-levels.txt")));
    QVERIFY(f.open(QIODevice::ReadOnly | QIODevice::Text));
    // The map sorts by key, so a separate list keeps the order in which the keys first appear in
    // the file.
    QMap<QPair<QString, int>, QStringList> table;
    QList<QPair<QString, int>> order;
    while (!f.atEnd()) {
      const QString line = QString::fromUtf8(f.readLine()).trimmed();
      if (line.isEmpty()) continue;
      // A line holds a file name, a mode and one level. "a.psd 3 x group y z" gives the key
      // (a.psd, 3) and the entry "x group y z". File names in the table therefore cannot contain
      // spaces.
      const QStringList parts = line.split(QLatin1Char(' '));
      const QPair<QString, int> key(parts[0], parts[1].toInt());
      // Must come before table[key], which would insert the key and hide that it is new.
      if (!table.contains(key)) order << key;
      table[key] << parts.mid(2).join(QLatin1Char(' '));
    }
    // Guards against a shortened table, which would otherwise pass with fewer rows.
    QVERIFY(order.size() >= 32);
    for (const auto &key : order)
      QTest::addRow("%s mode %d", qPrintable(key.first), key.second)
          << key.first << key.second << table[key];
  }
  void levelPaths() {
    QFETCH(QString, file);
    QFETCH(int, mode);
    QFETCH(QStringList, expected);
    PsdSettingsPopup d;
    chooseMode(d, mode);
    QVERIFY2(d.setPath(TFilePath(data(file))), qPrintable(d.errorString()));
    QCOMPARE(levels(d), expected);
    // levels() compares file names only, so the folder is checked here.
    for (int i = 0; i < d.getPsdLevelCount(); ++i)
      QCOMPARE(d.getPsdPath(i).getParentDir().getQString(), QStringLiteral(PLOTVANE_TEST_DATA));
  }

  // The Part's examples, with the groups fixture copied to /art/shot.psd's place.
  void pathForms() {
    QTemporaryDir dir;
    const QString art = dir.filePath(QStringLiteral("art"));
    QVERIFY(QDir().mkpath(art));
    QVERIFY(QFile::copy(data(QStringLiteral("psd-groups.psd")), art + QStringLiteral("/shot.psd")));
    PsdSettingsPopup d;
    chooseMode(d, 3);
    QVERIFY(d.setPath(TFilePath(art + QStringLiteral("/shot.psd"))));
    QCOMPARE(d.getPsdPath(1).getQString(), art + QStringLiteral("/shot#5#group.psd"));
    QCOMPARE(d.getPsdFramePath(1, 1).getQString(), art + QStringLiteral("/shot#4.psd"));
    QCOMPARE(d.getFolderOption(), 1);
    QVERIFY(!d.isSubFolder(1, 0));
    chooseMode(d, 2);
    // Parses again after the mode change, so that the paths below belong to mode 2.
    QVERIFY(d.doPsdParser());
    QCOMPARE(d.getPsdPath(1).getQString(), art + QStringLiteral("/shot#3.psd"));
    chooseMode(d, 0);
    QVERIFY(d.doPsdParser());
    QCOMPARE(d.getPsdLevelCount(), 1);
    QCOMPARE(d.getPsdPath(0).getQString(), art + QStringLiteral("/shot.psd"));
  }

  // A file the reader refuses leaves nothing of the previous one: no paths, no entries, the
  // reason shown and the choice buttons off until a readable file comes.
  void refusedFileLeavesNoStalePaths() {
    QTemporaryDir dir;
    QFile whole(data(QStringLiteral("psd-groups.psd")));
    QVERIFY(whole.open(QIODevice::ReadOnly));
    const QString cut = dir.filePath(QStringLiteral("cut.psd"));
    QFile out(cut);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(whole.read(whole.size() / 2));
    // Closing flushes the buffered bytes, so the dialog reads the full half from disk.
    out.close();

    PsdSettingsPopup d;
    chooseMode(d, 3);
    QVERIFY(d.setPath(TFilePath(data(QStringLiteral("psd-groups.psd")))));
    // Three levels are loaded first, so the zero after the refusal shows that they were cleared.
    QCOMPARE(d.getPsdLevelCount(), 3);
    QVERIFY(!d.setPath(TFilePath(cut)));
    QCOMPARE(d.getPsdLevelCount(), 0);
    QVERIFY(d.getPsdPath(0).isEmpty());
    QVERIFY(!d.isFolder(1));
    QCOMPARE(d.getFramesCount(1), 0);
    QVERIFY(d.getPsdFramePath(1, 0).isEmpty());
    QVERIFY(!d.errorString().isEmpty());
    QVERIFY(description(d)->toPlainText().contains(QLatin1String("cut.psd")));
    QVERIFY(!button(d, QStringLiteral("Ok"))->isEnabled());
    // A click on a disabled button is ignored, so the result stays at Rejected, a dialog's initial
    // value.
    button(d, QStringLiteral("Ok"))->click();
    QCOMPARE(d.result(), int(QDialog::Rejected));

    QVERIFY(d.setPath(TFilePath(data(QStringLiteral("psd-layers-rle.psd")))));
    QVERIFY(button(d, QStringLiteral("Ok"))->isEnabled());
    QCOMPARE(description(d)->toPlainText(), modesDescription().at(2));
  }

  // The reason a file was refused ends the shown text with one full stop, whether the reader's
  // reason brings its own or not.
  void refusalEndsWithOneFullStop_data() {
    QTest::addColumn<QByteArray>("bytes"); // empty: no file at all
    QTest::addColumn<QString>("ending");
    QTest::newRow("wrong signature") << QByteArray("GIF89a\1\0\1\0\0\0\0;") << "(wrong signature).";
    // The length is explicit because the bytes contain a zero, where the plain constructor would
    // stop: four signature bytes plus two make 6.
    QTest::newRow("cut in the header") << QByteArray("8BPS\0\1", 6) << "(in the header).";
    QTest::newRow("missing file") << QByteArray() << "No such file or directory.";
  }
  void refusalEndsWithOneFullStop() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, ending);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("shot.psd"));
    if (!bytes.isEmpty()) {
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(bytes);
    }
    PsdSettingsPopup d;
    QVERIFY(!d.setPath(TFilePath(path)));
    const QString text = description(d)->toPlainText();
    QVERIFY2(text.endsWith(ending) && !text.endsWith(QLatin1String("..")), qPrintable(text));
  }

  // Each mode's description, and the reason a file was refused, reads whole in the shown
  // dialog: the box holds every line of its text.
  void descriptionShowsWhole_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("refused");
    for (int mode : {0, 1, 2, 3})
      QTest::addRow("mode %d", mode) << mode << false;
    QTest::newRow("refused file") << 0 << true;
  }
  void descriptionShowsWhole() {
    QFETCH(int, mode);
    QFETCH(bool, refused);
    QTemporaryDir dir;
    PsdSettingsPopup d;
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    chooseMode(d, mode);
    if (refused) {
      // The refusal text includes the file name, so a long one makes the text harder to fit.
      const QString path = dir.filePath(QStringLiteral("a layered file with a long name.psd"));
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write("8BPS");
      file.close();
      QVERIFY(!d.setPath(TFilePath(path)));
    }
    QTextEdit *box = description(d);
    // Lets pending layout and resize events run before any size is read.
    QApplication::processEvents();
    const QSizeF text = box->document()->size();
    QVERIFY2(
        text.height() <= box->viewport()->height(),
        qPrintable(QStringLiteral("%1 of %2").arg(text.height()).arg(box->viewport()->height())));
    QVERIFY(text.width() <= box->viewport()->width());
    // bottom() is the last pixel row, top + height - 1, hence the strict comparison: a box at 10
    // with height 90 ends at 99 and fits a height of 100.
    QVERIFY(box->isVisible() && box->geometry().bottom() < d.height());
  }

  // Apply To All keeps the mode for the next file, which is parsed without being asked.
  void applyToAllReusesTheMode() {
    PsdSettingsPopup d;
    QVERIFY(d.setPath(TFilePath(data(QStringLiteral("psd-groups.psd")))));
    chooseMode(d, 1);
    button(d, QStringLiteral("Apply To All "))->click();
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QVERIFY(d.isApplyToAll());
    // Mode 0, in force when the path was set, gives a single level for this file, so five shows
    // that mode 1 was applied without an explicit doPsdParser call.
    QCOMPARE(d.getPsdLevelCount(), 5);
    QVERIFY(d.setPath(TFilePath(data(QStringLiteral("psd-gray.psd")))));
    QCOMPARE(d.getMode(), 1);
    QCOMPARE(levels(d), QStringList({"psd-gray#1.psd", "psd-gray#2.psd"}));
    d.setApplyToAll(false);
    QVERIFY(!d.isApplyToAll());
  }
};

// The .moc include below is needed because the Q_OBJECT class is defined in a source file, not a
// header.
PLOTVANE_TEST_MAIN(TestPsdSettingsPopup)
#include "test_psdsettingspopup.moc"
