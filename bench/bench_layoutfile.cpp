// Saving and loading a page layout of 200 frames, 20 of them pictures: our document files beside
// a plain QXmlStreamWriter / QXmlStreamReader pass over the same document and QImage::save /
// load of the same pictures, measured in the same run.

#include "benchutil.h"

#include "pagelayout/layoutfile.h"
#include "pagelayout/layoutitems.h"
#include "pagelayout/pagesetup.h"
#include "pagelayout/printlayout.h"

#include <QBuffer>
#include <QPixmap>
#include <QPrinter>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

constexpr int kFrames = 200, kPictures = 20;

QImage picture(int i) {
  QImage image(320, 240, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  paintSketchStrokes(image, quint32(i + 1));
  return image;
}

// Every tenth frame a picture; the others cycle through the text and field kinds.
void fill(PrintLayout *layout, const QList<QImage> &pictures) {
  for (int i = 0; i < kFrames; ++i) {
    LayoutItem *item;
    if (i % 10 == 0) {
      auto *image = new ImageItem();
      image->setPixmap(QPixmap::fromImage(pictures[i / 10]));
      item = image;
    } else if (i % 3 == 0) {
      item = new SketchItem();
    } else if (i % 3 == 1) {
      item = new TextItem();
      item->setText(QStringLiteral("<b>Frame</b> %1 notes").arg(i));
    } else {
      item = new PanelBarItem(LayoutItem::PanelNote1Type);
    }
    item->setCenter(QPointF(20 + (i % 20) * 35, 20 + (i / 20) * 100));
    layout->addItem(item);
  }
}

} // namespace

int main(int argc, char *argv[]) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir tmp;
  QList<QImage> pictures;
  for (int i = 0; i < kPictures; ++i)
    pictures << picture(i);
  TSmartPointerT<PrintLayout> layout(new PrintLayout());
  fill(layout.getPointer(), pictures);
  PageSetup setup;
  const int runs = 7;

  // Ours: the whole save (pictures as new files, the document beside and renamed) and the
  // whole load into scratch frames.
  const QString doc = tmp.filePath("board.pgl");
  const double ourSave = medianMs(
      [&] { LayoutFile::save(doc, layout.getPointer(), QTransform(), setup.printer()); }, runs);
  QByteArray document;
  {
    QFile f(doc);
    f.open(QIODevice::ReadOnly);
    document = f.readAll();
  }
  const double ourLoad = medianMs(
      [&] {
        TSmartPointerT<PrintLayout> back(new PrintLayout());
        PageSetup s;
        QTransform m;
        LayoutFile::load(doc, back.getPointer(), s, &m);
      },
      runs);

  // Baseline: the same document's tokens through a plain writer into a file, the pictures by
  // QImage::save; then a plain reader over the document and QImage loads of the pictures.
  QDir().mkpath(tmp.filePath("plain"));
  const double plainSave = medianMs(
      [&] {
        QFile f(tmp.filePath("plain.xml"));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        QXmlStreamReader in(document);
        QXmlStreamWriter out(&f);
        out.setAutoFormatting(true);
        while (!in.atEnd()) {
          in.readNext();
          if (!in.isWhitespace()) out.writeCurrentToken(in);
        }
        for (int i = 0; i < kPictures; ++i)
          pictures[i].save(tmp.filePath(QStringLiteral("plain/p%1.png").arg(i)));
      },
      runs);
  const double plainLoad = medianMs(
      [&] {
        QFile f(tmp.filePath("plain.xml"));
        f.open(QIODevice::ReadOnly);
        QXmlStreamReader in(&f);
        while (!in.atEnd())
          in.readNext();
        for (int i = 0; i < kPictures; ++i)
          QImage(tmp.filePath(QStringLiteral("plain/p%1.png").arg(i)));
      },
      runs);

  std::printf("Page layout of %d frames, %d pictures of 320x240 (median of %d)\n", kFrames,
              kPictures, runs);
  std::printf("  save: plain writer + QImage::save : %8.2f ms\n", plainSave);
  std::printf("  save: LayoutFile::save            : %8.2f ms  ratio %.2f\n", ourSave,
              ourSave / plainSave);
  std::printf("  load: plain reader + QImage load  : %8.2f ms\n", plainLoad);
  std::printf("  load: LayoutFile::load            : %8.2f ms  ratio %.2f\n", ourLoad,
              ourLoad / plainLoad);
  return 0;
}
