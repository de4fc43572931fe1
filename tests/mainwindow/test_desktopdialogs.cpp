#include "testmain.h"
#include "windowfixture.h"

#include "exportdialogs/psdsettingspopup.h"
#include "layout/printpreview.h"
#include "mainwindow/documentcontroller.h"
#include "pagelayout/layoutitems.h"
#include "pagelayout/pagelayoutservices.h"
#include "pagelayout/printlayout.h"

#include "filedialogs.h"
#include "msgbox.h"

#include <QAction>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

// What only a real desktop shows, on a virtual X server with a window manager: dialogs opened
// while a job runs come to the front of its progress box and the main window, and a PDF with no
// viewer on the desktop is told.
class TestDesktopDialogs : public QObject {
  Q_OBJECT

  std::unique_ptr<MainWindow> m_window;
  QTemporaryDir m_bin; // the desktop's tools, as the test makes them

  // The windows the window manager manages, bottom first.
  static QList<WId> stacking() {
    QProcess xprop;
    xprop.start("xprop", {"-root", "_NET_CLIENT_LIST_STACKING"});
    if (!xprop.waitForFinished(-1)) return {};
    const QString out = QString::fromLatin1(xprop.readAllStandardOutput());
    QList<WId> ids;
    for (const QString &id : out.section('#', 1).split(',', Qt::SkipEmptyParts))
      ids << id.trimmed().toULongLong(nullptr, 16);
    return ids;
  }
  static WId activeWindow() {
    QProcess xprop;
    xprop.start("xprop", {"-root", "_NET_ACTIVE_WINDOW"});
    if (!xprop.waitForFinished(-1)) return 0;
    return QString::fromLatin1(xprop.readAllStandardOutput())
        .section('#', 1)
        .trimmed()
        .section(',', 0, 0)
        .toULongLong(nullptr, 16);
  }
  static QProgressDialog *shownProgress() {
    for (QWidget *w : QApplication::topLevelWidgets())
      if (auto *box = qobject_cast<QProgressDialog *>(w); box && box->isVisible()) return box;
    return nullptr;
  }

  // Once the dialog shows, whether it is the active window on top of the stack (no progress box
  // of the job over it); then the dialog is closed.
  void watch(std::function<QDialog *()> find, bool *inFront) {
    QTimer::singleShot(0, this, [this, find, inFront] {
      QDialog *dialog = find();
      if (!dialog || !dialog->isVisible()) {
        watch(find, inFront);
        return;
      }
      const WId id = dialog->winId();
      // The window manager answers in its own time: wait for it to settle.
      *inFront = plotvane_test::waitForBackground(
          [id] { return stacking().value(stacking().size() - 1) == id && activeWindow() == id; });
      *inFront = *inFront && !shownProgress();
      dialog->reject();
    });
  }

private Q_SLOTS:
  void init() {
    m_window = std::make_unique<MainWindow>();
    fixture::openStoryBoard(m_window.get(), {{5}});
    m_window->resize(1024, 560);
    m_window->show();
    m_window->activateWindow();
    QVERIFY(plotvane_test::waitForWindowActive(m_window.get()));
  }
  void cleanup() {
    fixture::closeWindow(m_window);
    FileDialogs::setHandler({});
    setMsgBoxHandler({});
    PrintSeams::setPdfFileDialog({});
  }

  // The layered-import dialog over Import Image As Sketch's progress box.
  void layeredImportDialogInFront() {
    FileDialogs::setHandler(
        [](FileDialogs::Kind, const QString &, const QString &, const QString &) {
          return QStringLiteral(PLOTVANE_TEST_DATA "/psd-groups.psd");
        });
    setMsgBoxHandler(
        [](LkMsgType, const QString &, const std::vector<QString> &, int) { return 1; });
    bool inFront = false;
    watch([this] { return m_window->getPsdSettingsPopup(); }, &inFront);
    m_window->importImagesAsPanel();
    QVERIFY(inFront);
    QCOMPARE(m_window->getUndoStack()->count(), 0);
  }

  // A message box asked while a job runs (as the image export asks before replacing a file).
  void messageBoxInFront() {
    bool inFront = false;
    watch(
        [] {
          for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible()) return box;
          return static_cast<QMessageBox *>(nullptr);
        },
        &inFront);
    DocumentProgressDialog job;
    job.start(QStringLiteral("Working..."), 3);
    job.setValue(1);
    MsgBox(LkWarning, QStringLiteral("File a.png already exists.\nDo you want to replace it?"),
           {QStringLiteral("Yes"), QStringLiteral("No")});
    QVERIFY(inFront);
  }

  // A PDF written from the page layout with no PDF reader on the desktop is told, with where it
  // went, as the other exports tell it; with one, the file goes to it.
  void pdfViewer_data() {
    QTest::addColumn<QString>("reader"); // the desktop's default for PDF; empty: none
    QTest::newRow("no reader") << "";
    QTest::newRow("a reader") << "reader.desktop";
  }
  void pdfViewer() {
    QFETCH(QString, reader);
    const auto tool = [this](const QString &name, const QString &body) {
      QFile f(m_bin.filePath(name));
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(("#!/bin/sh\n" + body + "\n").toUtf8());
      f.close();
      f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    };
    tool("xdg-mime", reader.isEmpty() ? "exit 0" : "echo " + reader);
    tool("xdg-open", "echo \"$1\" > " + m_bin.filePath("opened"));
    QFile::remove(m_bin.filePath("opened"));
    qputenv("PATH", m_bin.path().toLocal8Bit() + ":" + qgetenv("PATH"));

    QTemporaryDir dir;
    PrintSeams::setPdfFileDialog([&](QWidget *, const QString &, const QString &, const QString &) {
      return dir.filePath("pages.pdf");
    });
    QStringList told;
    setMsgBoxHandler([&](LkMsgType, const QString &text, const std::vector<QString> &, int) {
      told << text;
      return 1;
    });
    PrintPreview layout(nullptr);
    auto *number = new PanelBarItem(LayoutItem::PanelNumberType);
    number->setCenter(QPointF(200, 100));
    layout.getPrintLayout()->addItem(number);
    QAction *print = nullptr;
    for (QAction *a : layout.menuBar()->actions().constFirst()->menu()->actions())
      if (a->text() == "&Print to PDF...") print = a;
    QVERIFY(print);
    print->trigger();
    QVERIFY(QFileInfo(dir.filePath("pages.pdf")).size() > 0);
    if (reader.isEmpty()) {
      QCOMPARE(told, QStringList{"It is not possible to display the generated document\nbecause "
                                 "a PDF reader was not found.\nIt was written to " +
                                 dir.filePath("pages.pdf") + "."});
    } else {
      QVERIFY(told.isEmpty());
      PLOTVANE_BACKGROUND_VERIFY(QFileInfo::exists(m_bin.filePath("opened")));
    }
  }
};

PLOTVANE_TEST_MAIN(TestDesktopDialogs)
#include "test_desktopdialogs.moc"
