#include "testmain.h"
#include "windowfixture.h"

#include "layout/printpreview.h"
#include "pagelayout/layoutitems.h"
#include "pagelayout/pagelayoutservices.h"
#include "pagelayout/printlayout.h"

#include "msgbox.h"

#include <QAction>
#include <QMenuBar>
#include <QProcess>
#include <QTemporaryDir>

// What only a real desktop shows, on a virtual X server with a window manager: a PDF with no
// viewer on the desktop is told.
class TestDesktopDialogs : public QObject {
  Q_OBJECT

  std::unique_ptr<MainWindow> m_window;
  QTemporaryDir m_bin; // the desktop's tools, as the test makes them

private Q_SLOTS:
  void init() {
    m_window = std::make_unique<MainWindow>();
    fixture::openStoryBoard(m_window.get(), {{5}});
    m_window->resize(1024, 560);
    m_window->show();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
  }
  void cleanup() {
    fixture::closeWindow(m_window);
    setMsgBoxHandler({});
    PrintSeams::setPdfFileDialog({});
  }

  // A PDF written from the page layout with no PDF reader on the desktop is told, as the other
  // exports tell it; with one, the file goes to it.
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
                                 "a PDF reader was not found."});
    } else {
      QVERIFY(told.isEmpty());
      QTRY_VERIFY(QFileInfo::exists(m_bin.filePath("opened")));
    }
  }
};

PLOTVANE_TEST_MAIN(TestDesktopDialogs)
#include "test_desktopdialogs.moc"
