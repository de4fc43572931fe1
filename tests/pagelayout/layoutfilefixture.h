#pragma once

// A layout with one frame of every kind, the fixture of the layout document tests, the window
// tests and the benchmark. Its page geometry and printer are fixed, so that the document it
// saves is the same on every machine.

#include "pagelayout/layoutitems.h"
#include "pagelayout/pagesetup.h"
#include "pagelayout/printlayout.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPageSize>
#include <QPixmap>
#include <QPrinter>
#include <QTextDocument>

namespace layoutfixture {

// The picture of the picture frame: 4 x 3, rows red, green, blue.
inline QImage picture() {
  QImage image(4, 3, QImage::Format_ARGB32);
  const QRgb rows[] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x)
      image.setPixel(x, y, rows[y]);
  return image;
}

// Text frames store their HTML, which names the default font.
inline void fixFont() { QGuiApplication::setFont(QFont(QStringLiteral("Sans"), 9)); }

inline void setPrinter(PageSetup &setup) {
  setup.setPrinterSettings(0, 72, PageSetup::storedPageSize(QPageSize::A4));
}

inline void setGeometry(PrintLayout *layout) {
  layout->m_pageSize = QSizeF(754, 1083);
  layout->m_paperSize = QSizeF(794, 1123);
  layout->m_pageTopLeft = QPointF(20, 20);
}

template <class T> T *place(PrintLayout *layout, T *item, double x, double y) {
  item->setCenter(QPointF(x, y));
  layout->addItem(item);
  return item;
}

// Sketch, sketch note, picture, storyboard field, free text, page number, the four panel
// fields and caption 2, in that order.
inline void fill(PrintLayout *layout) {
  setGeometry(layout);
  place(layout, new SketchItem(), 300, 400)->setWidth(200);
  auto *note = place(layout, new SketchNoteItem(), 300, 700);
  note->setWidth(150);
  note->setScale(0.5);
  place(layout, new ImageItem(), 600, 100)->setPixmap(QPixmap::fromImage(picture()));
  auto *field = place(layout, new StoryBoardItem(StoryBoardItem::Title), 400, 60);
  field->setText(QStringLiteral("<b>Title</b>"));
  field->setOldText(QStringLiteral("Title"));
  place(layout, new TextItem(), 150, 1000)->setText(QStringLiteral("Notes & <i>more</i>"));
  place(layout, new PageItem(), 700, 1050);
  const LayoutItem::ObjectType bars[] = {LayoutItem::PanelNumberType, LayoutItem::PanelNote1Type,
                                         LayoutItem::PanelNote2Type, LayoutItem::PanelDurationType};
  for (int i = 0; i < 4; ++i)
    place(layout, new PanelBarItem(bars[i]), 550, 300 + 40 * i)->setWidth(120.5);
  auto *caption = place(layout, new NoteItem(), 550, 550);
  caption->setNoteNumber(2);
  caption->setHeight(80);
}

// What a frame is, as one line: read-back is compared by it.
inline QString describe(LayoutItem *item) {
  QString s = QStringLiteral("%1 %2,%3 s%4 %5x%6")
                  .arg(item->getType())
                  .arg(item->getCenter().x())
                  .arg(item->getCenter().y())
                  .arg(item->getScale())
                  .arg(item->getWidth())
                  .arg(item->getHeight());
  if (auto *image = dynamic_cast<ImageItem *>(item))
    s += image->getPixmap().isNull() ? QStringLiteral(" nopicture")
                                     : QStringLiteral(" picture%1x%2")
                                           .arg(image->getPixmap().width())
                                           .arg(image->getPixmap().height());
  else if (auto *field = dynamic_cast<StoryBoardItem *>(item))
    s += QStringLiteral(" field%1 old'%2'").arg(field->getStringType()).arg(field->getOldText());
  else if (auto *bar = dynamic_cast<PanelBarItem *>(item))
    s += QStringLiteral(" old'%1'").arg(bar->getOldText());
  else if (auto *caption = dynamic_cast<NoteItem *>(item))
    s += QStringLiteral(" caption%1").arg(caption->getNoteNumber());
  if (QTextDocument *doc = item->getDocument())
    s += QStringLiteral(" '%1'").arg(doc->toPlainText());
  return s;
}

inline QStringList describe(const PrintLayout *layout) {
  QStringList list;
  for (LayoutItem *item : layout->m_items)
    list << describe(item);
  return list;
}

} // namespace layoutfixture
