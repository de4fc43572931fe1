// Opens the text tool's rich-text editor with its formatting bar on a text box of a canvas,
// checks that the bar holds the font, size and style controls, and writes one picture of the
// canvas with the editor and the bar over it into a folder (the first argument, or the build
// folder's "screenshots"). Runs offscreen under CTest, and on a real X server (Xvfb) through
// scripts/textedit-screenshot.sh.

#include "canvasfixture.h"

#include "model/textbox.h"
#include "tools/minitoolbar.h"
#include "tools/textedit.h"
#include "tools/texttool.h"

#include "screenshotmain.h"
#include "tsystem.h"

namespace {
QString g_outputDir;
}

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFontComboBox>
#include <QGraphicsTextItem>
#include <QPainter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QToolBar>

class TextEditScreenshot : public QObject {
  Q_OBJECT

  CanvasFixture f;

private slots:
  void initTestCase() { f.show(); }
  void cleanupTestCase() { f.teardown(); }

  void editorOverCanvas() {
    f.build();
    f.area->move(40, 120);
    f.setTool("Text");
    auto *tool = static_cast<TextTool *>(f.tool());
    f.drag({QPointF(120, 60)});
    TextEdit *editor = tool->getTextEdit();
    QVERIFY(editor->isVisible());
    QTextCursor c = editor->textItem()->textCursor();
    c.insertText(QStringLiteral("Scene 4: the storm"));
    editor->textItem()->setTextCursor(c);
    // No event loop from here on: the window system may hand the focus back to the canvas's
    // window, which closes the editor as a click there would.
    editor->selectText(true);

    WMiniToolBar *bar = editor->miniToolBar();
    QVERIFY(bar->isVisible());
    const QList<QToolBar *> bars = bar->findChildren<QToolBar *>(QStringLiteral("textToolBar"));
    QCOMPARE(bars.size(), 2);
    QVERIFY(bar->findChild<QFontComboBox *>());
    QStringList actions;
    for (QAction *a : bars[1]->actions())
      if (!a->isSeparator()) actions << a->text();
    QCOMPARE(actions, (QStringList{"&Color...", "Bold", "Italic", "Underline"}));
    // Above the editor when there is room.
    QCOMPARE(bar->pos(), editor->mapToGlobal(QPoint(0, 0)) - QPoint(0, 65));

    // The windows as the screen shows them, composed over the canvas's window.
    QImage picture = f.host.grab().toImage();
    QPainter p(&picture);
    const QPoint origin = f.host.mapToGlobal(QPoint(0, 0));
    p.drawPixmap(editor->mapToGlobal(QPoint(0, 0)) - origin, editor->grab());
    p.drawPixmap(bar->pos() - origin, bar->grab());
    p.end();
    QDir().mkpath(g_outputDir);
    QVERIFY(picture.copy(0, 0, 1400, 900).save(QDir(g_outputDir).filePath("textedit.png")));
  }
};

int main(int argc, char *argv[]) {
  return runScreenshotTest<TextEditScreenshot>(argc, argv, g_outputDir);
}
#include "texteditscreenshot.moc"
