/*
 * Builds a small storyboard and a page template, triggers the PDF command from the window's menu
 * and reads the resulting file back as text. Two replaceable hooks stand in for the file dialog
 * and the document viewer, so the run needs no user. The storyboard and the number formats must be
 * set before printing, since the expected text depends on both.
 */
#include "testmain.h"

#include "storyboardfixture.h"
#include "layout/printpreview.h"
#include "model/layer.h"
#include "model/sketch.h"
#include "pagelayout/layoutitems.h"
#include "pagelayout/pagelayoutservices.h"
#include "pagelayout/printlayout.h"

#include <QAction>
#include <QProcess>
#include <QMenuBar>
#include <QTemporaryDir>

// The page-layout window's File menu reaches printing with the application's storyboard and
// preferences.
class TestPrintPreview : public QObject {
  Q_OBJECT

  std::unique_ptr<QUndoStack> m_stack;

  // Searches only the first menu of the menu bar and compares the whole text, including the "&"
  // that marks the shortcut. Gives null when nothing matches.
  QAction *action(PrintPreview &w, const QString &text) {
    for (QAction *a : w.menuBar()->actions().constFirst()->menu()->actions())
      if (a->text() == text) return a;
    return nullptr;
  }

private Q_SLOTS:
  void printToPdfFromTheMenu() {
    Larkmere::StoryBoard *sb = fixture::freshStoryBoard(m_stack);
    // Three panels in two scenes, lasting 3, 4 and 5 frames. These are the last fields of the
    // durations expected below.
    fixture::addScene(sb, {3, 4});
    fixture::addScene(sb, {5});
    TApp::instance()->setTimeCode(TApp::HHMMSSFF);
    TApp::instance()->setSceneNumbering(TApp::ScenePanelNumber);
    PrintPreview w(nullptr);
    QVERIFY(action(w, "&Print...") && action(w, "Page Setup..."));
    // One slot a page: panel number and duration.
    auto *number = new PanelBarItem(LayoutItem::PanelNumberType);
    number->setCenter(QPointF(200, 100));
    w.getPrintLayout()->addItem(number);
    auto *duration = new PanelBarItem(LayoutItem::PanelDurationType);
    duration->setCenter(QPointF(200, 200));
    duration->setWidth(150);
    w.getPrintLayout()->addItem(duration);
    auto *note = new NoteItem();
    note->setNoteNumber(1);
    note->setCenter(QPointF(200, 300));
    w.getPrintLayout()->addItem(note);

    QTemporaryDir dir;
    QString folder;
    // The replacement notes the folder offered to the user and returns a name without an
    // extension, so the ".pdf" seen later has to come from the printing code.
    PrintSeams::setPdfFileDialog(
        [&](QWidget *, const QString &, const QString &start, const QString &) {
          folder = start;
          return dir.filePath("layout");
        });
    QStringList opened;
    PrintSeams::setDocumentOpener([&opened](const QString &p) {
      opened << p;
      return true;
    });
    // Clears the remembered folder first, so that the folder offered does not depend on earlier
    // runs.
    TApp::instance()->setPdfPath(QString());
    action(w, "&Print to PDF...")->trigger();
    // Both hooks hold references to local variables, so they are removed before those go out of
    // scope.
    PrintSeams::setPdfFileDialog({});
    PrintSeams::setDocumentOpener({});
    // The documents folder at first, never the program's own stuff folder; then the one used.
    QCOMPARE(folder, TApp::startFolder(QString()));
    // The folder is remembered, not the chosen file.
    QCOMPARE(TApp::instance()->getPdfPath(), dir.path());
    QCOMPARE(opened, QStringList{dir.filePath("layout.pdf")});
    QProcess text;
    // The final "-" sends the text to standard output. If the tool cannot be started, the wait
    // below fails.
    text.start("pdftotext", {"-layout", dir.filePath("layout.pdf"), "-"});
    QVERIFY(text.waitForFinished(60000));
    const QString out = QString::fromUtf8(text.readAllStandardOutput());
    // Scene numbers and durations in the application's forms, a page a panel.
    for (const char *want : {"1.1", "1.2", "0:00:00:03", "0:00:00:04", "0:00:00:05"})
      QVERIFY2(out.contains(want), qPrintable(out));
    // pdftotext ends each page with a form feed, so three of them mean three pages, one for each
    // panel.
    QCOMPARE(out.count('\f'), 3);
  }
};

PLOTVANE_TEST_MAIN(TestPrintPreview)
#include "test_printpreview.moc"
