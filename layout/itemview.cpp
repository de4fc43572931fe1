/*
 * Fills a vertical list with drawn pictures of frame kinds and starts drags that carry a kind's
 * code. The code travels in the item's UserRole data: addEntry stores it, startDrag reads it from
 * the current item and makeMimeData packs it for the drop. Separators hold no code and cannot be
 * dragged. Nothing here listens for caption changes, so init must be called again when the titles
 * change.
 */
#include "layout/itemview.h"

#include "layout/printpreview.h"

#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "model/palette.h"
#include "model/storyboard.h"

#include <QDataStream>
#include <QDrag>
#include <QFontMetricsF>
#include <QIODevice>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>

ItemView::ItemView(PrintPreview *parent) : QListWidget(parent), m_editor(parent) {
  setStyleSheet(QStringLiteral("border: none;"));
  QPalette pal = palette();
  pal.setColor(QPalette::Base, QColor(102, 102, 102));
  setPalette(pal);
  horizontalScrollBar()->setSingleStep(20);
  verticalScrollBar()->setSingleStep(20);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setViewMode(QListView::IconMode);
  setDragEnabled(true);
  setDropIndicatorShown(true);
  setFlow(QListView::TopToBottom);
  setWrapping(false);
  setIconSize(QSize(180, 34));
  setSpacing(0);
  setMaximumWidth(205);
  setCursor(Qt::OpenHandCursor);
  init();
}

void ItemView::init() {
  clear();
  clearSelection();
  // Drawn on the first fill only; later refills share the same icon.
  if (m_separator.isNull()) m_separator = generateSeparator(179);
  addEntry(tr("Sketch"), "SK", tr("Sketch Frame"));
  addSeparator();
  addEntry(tr("Sketch Note"), "SN", tr("Sketch Note Frame"));
  if (Larkmere::StoryBoard *sb = TApp::instance()->getStoryBoardHandle()->getStoryBoard()) {
    const QStringList titles = sb->getCaptionTitles();
    // Caption codes count from 1 and follow the column's position, not its title: the first column
    // is N1 and the third N3, whatever they are called.
    for (int i = 0; i < titles.size(); ++i)
      addEntry(titles[i], QStringLiteral("N%1").arg(i + 1), titles[i]);
  }
  addSeparator();
  addEntry(tr("Panel Number"), "PN", tr("Panel Number Frame"));
  addEntry(tr("Note 1"), "BarNote1", tr("Note 1 Frame"));
  addEntry(tr("Note 2"), "BarNote2", tr("Note 2 Frame"));
  addEntry(tr("Duration"), "TC", tr("Duration Frame"));
  addSeparator();
  addEntry(tr("Page Number"), "PG", tr("Page Frame"));
  addEntry(tr("Partial Duration"), "PT", tr("Partial Duration"));
  addEntry(tr("Total Duration"), "TOT", tr("Total Duration"));
  addEntry(tr("Production"), "PR", tr("Production Frame"));
  addEntry(tr("Title"), "TT", tr("Title Frame"));
  addEntry(tr("Episode"), "EP", tr("Episode Frame"));
  addEntry(tr("Episode Code"), "EPC", tr("Episode Code Frame"));
  addSeparator();
  addEntry(tr("Text"), "Text", tr("Text Frame"));
  addEntry(tr("Image"), "Image", tr("Image Frame"));
}

void ItemView::addEntry(const QString &label, const QString &code, const QString &toolTip) {
  // The label is painted into the icon and the item's own text stays empty, so the list shows just
  // the picture.
  auto *item =
      new QListWidgetItem(generateIcon(label, QSize(180, 34), Qt::white, 15, 55), QString());
  item->setData(Qt::UserRole, code);
  item->setTextAlignment(Qt::AlignHCenter);
  item->setToolTip(toolTip);
  item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsEnabled);
  addItem(item);
}

void ItemView::addSeparator() {
  auto *item = new QListWidgetItem(m_separator, QString());
  // Leaving out the selectable and drag flags is what makes startDrag pass over a separator.
  item->setFlags(Qt::ItemIsEnabled);
  addItem(item);
}

QIcon ItemView::generateIcon(const QString &label, const QSize &size, const QColor &fill,
                             int fontSize, int margin) const {
  QPixmap pixmap(size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  // The margin is shared between both sides, with integer halving: for a 180 x 34 icon and margin
  // 55 the frame starts at x 27 and is 125 wide and 27 high.
  const QRectF frame(margin / 2, 6, size.width() - margin, size.height() - 7);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(184, 184, 184), 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  p.drawRect(frame);
  p.setBrush(fill);
  p.setPen(QPen(Qt::black, 1, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin));
  p.drawRect(QRectF(frame.x(), frame.y(), frame.width() - 1, frame.height() - 1));
  QFont font = p.font();
  font.setPixelSize(fontSize);
  p.setFont(font);
  const QFontMetricsF fm(font);
  const QString text = fm.elidedText(label, Qt::ElideRight, frame.width());
  p.setBrush(Qt::NoBrush);
  // The point given to drawText is the left end of the baseline. Half the text width is taken off
  // the frame's middle, and a quarter of the font height is added to bring the letters near the
  // vertical centre. In the 125 wide frame at x 27, a text 45 wide starts at 67.
  p.drawText(QPointF(frame.x() + frame.width() / 2 - fm.horizontalAdvance(text) / 2,
                     frame.y() + frame.height() / 2 + fm.height() / 4),
             text);
  return QIcon(pixmap);
}

QIcon ItemView::generateSeparator(int width) {
  QPixmap pixmap(width, 8);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  // A dark line directly above a lighter one makes the separator look like a groove.
  p.setPen(QColor(60, 60, 60));
  p.drawLine(0, 3, width - 1, 3);
  p.setPen(grey210);
  p.drawLine(0, 4, width - 1, 4);
  return QIcon(pixmap);
}

// The code is written through QDataStream, so a receiver must read it with one too, not as plain
// text. The caller owns the result until it hands it on, as startDrag does to the QDrag.
QMimeData *ItemView::makeMimeData(const QString &code) {
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  out << code;
  auto *data = new QMimeData();
  data->setData(QStringLiteral("item"), bytes);
  return data;
}

// Replaces the list's built-in drag, so the payload is the code alone. Only copying is offered,
// and the entry stays in the palette.
void ItemView::startDrag(Qt::DropActions) {
  QListWidgetItem *item = currentItem();
  if (!item || !(item->flags() & Qt::ItemIsDragEnabled)) return;
  auto *drag = new QDrag(this);
  drag->setMimeData(makeMimeData(item->data(Qt::UserRole).toString()));
  // The 180 x 34 picture is shrunk to fit 100 x 100 with its shape kept, about 100 x 19, and is
  // held by its middle.
  const QPixmap pixmap = item->icon().pixmap(QSize(100, 100));
  drag->setPixmap(pixmap);
  drag->setHotSpot(QPoint(pixmap.width() / 2, pixmap.height() / 2));
  drag->exec(Qt::CopyAction);
}
