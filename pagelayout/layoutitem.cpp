/*
 * Implements the frames that make up a page layout: picture, note, image and text frames, and
 * groups of them. A frame is placed by its centre, and hit testing depends on earlier drawing: the
 * draw methods record the painter's scale in m_viewScale, drawHandles derives the handle size and
 * side handles from it, and clickedHandle tests points against those. Text frames hold a
 * QTextDocument, and those showing a field value bring it up to date through replaceFieldValue
 * just before painting. Groups hold their items by reference count, while clone makes separate
 * items.
 */
#include "pagelayout/layoutitem.h"

#include "pagelayout/layoutitems.h"
#include "pagelayout/pagelayoutservices.h"
#include "pagelayout/printlayout.h"

#include "model/storyboard.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// Side handles, squares of side s centred on the edges' middles.
void updateToolCorner(const QRectF &r, int s, QRectF &right, QRectF &left, QRectF &top,
                      QRectF &bottom) {
  // With s = 0 the squares come out empty, which drawRectTools and getClickedCorner both take as
  // no handle.
  const double h = s / 2.0;
  auto square = [h](const QPointF &c) { return QRectF(c - QPointF(h, h), c + QPointF(h, h)); };
  right = square(QPointF(r.right(), r.center().y()));
  left = square(QPointF(r.left(), r.center().y()));
  top = square(QPointF(r.center().x(), r.top()));
  bottom = square(QPointF(r.center().x(), r.bottom()));
}

void drawRectTools(QPainter &p, const QRectF &r, int s, const QRectF &right, const QRectF &left,
                   const QRectF &top, const QRectF &bottom) {
  p.setBrush(Qt::NoBrush);
  p.drawRect(r);
  p.setBrush(Qt::white);
  for (const QRectF &h : {right, left, top, bottom})
    if (h.width() > 0 && h.height() > 0) p.drawRect(h);
  // The corner squares lie inside the rectangle, unlike the side handles, which straddle its
  // edges. At size 0 there is nothing left to draw.
  if (s == 0) return;
  p.drawRect(QRectF(r.left(), r.top(), s, s));
  p.drawRect(QRectF(r.right() - s, r.top(), s, s));
  p.drawRect(QRectF(r.right() - s, r.bottom() - s, s, s));
  p.drawRect(QRectF(r.left(), r.bottom() - s, s, s));
}

// Returns 1 to 4 for the corners bottom-left, top-left, top-right, bottom-right, then 5 to 8 for
// the sides left, top, right, bottom, and -1 for a miss. Corners are tested first, so they win
// where a small frame makes them overlap a side handle. The side rectangles come in a different
// order here than in updateToolCorner.
int getClickedCorner(const QRectF &r, const QPointF &p, double size, const QRectF &left,
                     const QRectF &top, const QRectF &right, const QRectF &bottom, bool sides) {
  const QRectF corners[] = {QRectF(r.left(), r.bottom() - size, size, size),
                            QRectF(r.left(), r.top(), size, size),
                            QRectF(r.right() - size, r.top(), size, size),
                            QRectF(r.right() - size, r.bottom() - size, size, size)};
  for (int i = 0; i < 4; ++i)
    if (corners[i].contains(p)) return i + 1;
  if (!sides) return -1;
  const QRectF *handles[] = {&left, &top, &right, &bottom};
  for (int i = 0; i < 4; ++i)
    if (!handles[i]->isEmpty() && handles[i]->contains(p)) return i + 5;
  return -1;
}

void drawNumber(QPainter *p, const QPointF &topRight, int number) {
  QFont font = p->font();
  font.setPixelSize(20);
  p->setFont(font);
  const QPen pen = p->pen();
  p->setPen(Qt::blue);
  const QString text = QString::number(number);
  const QFontMetricsF fm(font);
  // Measuring the number with a space on both sides but drawing it without them leaves a gap of
  // about two spaces to the right edge.
  const double x = topRight.x() - fm.horizontalAdvance(QLatin1Char(' ') + text + QLatin1Char(' '));
  p->drawText(QPointF(x, topRight.y() + fm.height()), text);
  p->setPen(pen);
}

} // namespace

// --- LayoutItem

QRectF LayoutItem::getRect() const {
  // m_x and m_y are the centre: a 70 by 30 frame at (100, 50) has its top left corner at (65, 35).
  return QRectF(m_x - m_width / 2, m_y - m_height / 2, m_width, m_height);
}

void LayoutItem::move(const QPointF &offset) {
  m_x += offset.x();
  m_y += offset.y();
}

// Takes the new size itself, not a factor, and leaves m_scale alone. The centre stays, so the
// frame grows evenly on both sides.
void LayoutItem::scale(const QSizeF &size) {
  m_width = size.width();
  m_height = size.height();
}

void LayoutItem::drawHandles(QPainter &p, bool sides) {
  p.setRenderHint(QPainter::Antialiasing, true);
  // Dividing by the view scale keeps handles near 6 pixels on screen: at scale 2 they are 3 units
  // wide. The drawn size is cut to whole units, so at scale 4 the 1.5 becomes 1, and above scale 6
  // it becomes 0 and no handles are drawn. m_viewScale comes from the last draw, which therefore
  // has to run first.
  m_toolSize = 6.0 / m_viewScale;
  const int s = int(m_toolSize);
  const QRectF r = getRect();
  if (sides) updateToolCorner(r, s, m_rightHandle, m_leftHandle, m_topHandle, m_bottomHandle);
  p.save();
  p.setPen(Qt::green);
  if (sides)
    drawRectTools(p, r, s, m_rightHandle, m_leftHandle, m_topHandle, m_bottomHandle);
  else
    drawRectTools(p, r, s, QRectF(), QRectF(), QRectF(), QRectF());
  p.restore();
  p.setRenderHint(QPainter::Antialiasing, false);
}

int LayoutItem::clickedHandle(const QPointF &p, bool sides) const {
  if (!sides) return getClickedCorner(getRect(), p, m_toolSize, {}, {}, {}, {}, false);
  // The side handles are those stored by the last drawHandles with sides on; moving the frame does
  // not update them until it is drawn again.
  return getClickedCorner(getRect(), p, m_toolSize, m_leftHandle, m_topHandle, m_rightHandle,
                          m_bottomHandle, true);
}

void LayoutItem::drawSlotNumber(QPainter &p, const QRectF &r) {
  if (m_layout) drawNumber(&p, r.topRight(), m_layout->getItemIndexType(this, m_type));
}

void LayoutItem::drawLabelledBox(QPainter &p, const QString &label) {
  const QRectF r = getRect();
  p.setPen(Qt::black);
  p.setBrush(Qt::white);
  p.drawRect(r);
  m_viewScale = p.transform().m11();
  drawSlotNumber(p, r);
  // Metrics are taken after the slot number, because drawing that number changes the painter's
  // font.
  const QFontMetrics fm(p.font());
  p.setBrush(Qt::NoBrush);
  const QString text = fm.elidedText(label, Qt::ElideRight, int(r.width()));
  p.drawText(QPointF(m_x - fm.horizontalAdvance(text) / 2.0, m_y + fm.height() / 4.0), text);
}

// Copies type and placement only. The layout pointer, the handles and the view scale stay the
// other item's own.
void LayoutItem::copyBaseTo(LayoutItem *other) const {
  other->m_type = m_type;
  other->m_x = m_x;
  other->m_y = m_y;
  other->m_scale = m_scale;
  other->m_width = m_width;
  other->m_height = m_height;
}

// --- LayoutItemGroup

LayoutItemGroup::~LayoutItemGroup() {
  for (LayoutItem *item : std::as_const(m_items))
    item->release();
  m_items.clear();
}

void LayoutItemGroup::addItem(LayoutItem *item) {
  m_items.append(item);
  item->addRef();
}

LayoutItem *LayoutItemGroup::getItem(int i) const {
  return i >= 0 && i < m_items.size() ? m_items[i] : nullptr;
}

void LayoutItemGroup::insertItem(LayoutItem *item, int i) {
  if (i < 0 || i >= m_items.size()) return;
  m_items.insert(i, item);
  item->addRef();
}

// An item that is not in the group gives index -1, which the overload below ignores.
void LayoutItemGroup::removeItem(LayoutItem *item) { removeItem(int(m_items.indexOf(item))); }

void LayoutItemGroup::removeItem(int i) {
  if (i < 0 || i >= m_items.size()) return;
  // The item leaves the list before its reference is dropped, since the release may destroy it.
  m_items.takeAt(i)->release();
}

LayoutItemGroup *LayoutItemGroup::clone() const {
  auto *group = new LayoutItemGroup();
  for (LayoutItem *item : m_items)
    group->addItem(item->clone());
  return group;
}

// --- Picture frames

SketchItem::SketchItem() : SketchItem(SketchType, QStringLiteral("Sketch")) {}

SketchItem::SketchItem(ObjectType type, const QString &name) {
  m_type = type;
  m_width = 200;
  m_name = name;
}

// The height follows from the camera's aspect ratio and m_height plays no part: width 200 at scale
// 0.5 with ratio 2 gives 100 by 50. Without a positive ratio the frame is square.
QRectF SketchItem::getRect() const {
  const double w = m_width * m_scale;
  const double a = PageLayoutServices::instance()->cameraAspectRatio();
  const double h = a > 0 ? w / a : w;
  return QRectF(m_x - w / 2, m_y - h / 2, w, h);
}

void SketchItem::draw(QPainter &p) { drawLabelledBox(p, getText()); }

LayoutItem *SketchItem::clone() { return copyPlacementTo(new SketchItem()); }

// Type and name come from the kind's constructor.
SketchItem *SketchItem::copyPlacementTo(SketchItem *item) const {
  item->m_x = m_x;
  item->m_y = m_y;
  item->m_scale = m_scale;
  item->m_width = m_width;
  return item;
}

SketchNoteItem::SketchNoteItem() : SketchItem(SketchNoteType, QStringLiteral("Sketch Note")) {}

LayoutItem *SketchNoteItem::clone() { return copyPlacementTo(new SketchNoteItem()); }

NoteItem::NoteItem() {
  m_width = 200;
  m_height = 100;
}

// The number doubles as the item's type, so the two must change together; clone copies both.
void NoteItem::setNoteNumber(int k) {
  m_noteNumber = k;
  m_type = ObjectType(k);
}

QString NoteItem::getText() const {
  Larkmere::StoryBoard *sb = PageLayoutServices::instance()->storyBoard();
  // Notes count from 1 and caption titles from 0, so note 1 shows title 0.
  return sb ? sb->getCaptionTitle(m_noteNumber - 1) : QString();
}

LayoutItem *NoteItem::clone() {
  auto *item = new NoteItem();
  copyBaseTo(item);
  item->m_noteNumber = m_noteNumber;
  item->m_name = m_name;
  return item;
}

ImageItem::ImageItem() {
  m_type = PictureType;
  m_width = 100;
  m_height = 100;
}

// Takes the pixmap's pixel size as the frame size, dropping any earlier resize. clone therefore
// assigns m_pixmap directly, which keeps the copied size.
void ImageItem::setPixmap(const QPixmap &pixmap) {
  m_pixmap = pixmap;
  m_width = pixmap.width();
  m_height = pixmap.height();
}

void ImageItem::draw(QPainter &p) {
  const QRectF r = getRect();
  p.setPen(Qt::black);
  p.setBrush(Qt::white);
  p.drawRect(r);
  if (m_pixmap.isNull()) {
    const QFontMetrics fm(p.font());
    p.setBrush(Qt::NoBrush);
    const QString text = fm.elidedText(QObject::tr("Image"), Qt::ElideRight, int(r.width()));
    p.drawText(QPointF(m_x - fm.horizontalAdvance(text) / 2.0, m_y + fm.height() / 4.0), text);
  } else {
    p.drawPixmap(r.toRect(), m_pixmap);
  }
  m_viewScale = p.transform().m11();
}

LayoutItem *ImageItem::clone() {
  auto *item = new ImageItem();
  copyBaseTo(item);
  item->m_pixmap = m_pixmap;
  return item;
}

// --- Text frames

TextFrameItem::TextFrameItem(ObjectType type) : m_document(std::make_unique<QTextDocument>()) {
  m_type = type;
  m_width = 70;
  m_height = 30;
}

// Defined here, where QTextDocument is a complete type, as the unique_ptr needs to delete it.
TextFrameItem::~TextFrameItem() = default;

QString TextFrameItem::getText() const { return m_document->toHtml(); }

void TextFrameItem::setText(const QString &html) { m_document->setHtml(html); }

void TextFrameItem::draw(QPainter &p) {
  const QRectF r = getRect();
  p.setPen(Qt::black);
  p.setBrush(Qt::white);
  p.drawRect(r);
  m_viewScale = p.transform().m11();
  p.setBrush(Qt::NoBrush);
  p.save();
  p.translate(r.topLeft());
  // The painter now has its origin at the frame's corner, so the clip starts at 0, 0. It cuts off
  // text that runs past the frame's height.
  p.setClipRect(QRect(0, 0, int(r.width()), int(r.height())));
  // The value is refreshed before the width is set, so that the lines are broken for the text
  // about to be painted.
  updateText();
  m_document->setTextWidth(r.width());
  m_document->drawContents(&p);
  p.restore();
}

void TextFrameItem::copyTextTo(TextFrameItem *other) const {
  copyBaseTo(other);
  other->m_name = m_name;
  other->m_document->setHtml(m_document->toHtml());
}

TextItem::TextItem() : TextFrameItem(TextType) {
  m_width = 100;
  m_height = 50;
}

LayoutItem *TextItem::clone() {
  auto *item = new TextItem();
  copyTextTo(item);
  return item;
}

PageItem::PageItem() : TextFrameItem(PageNumberType) {
  m_document->setHtml(QStringLiteral("<center>#</center>"));
}

LayoutItem *PageItem::clone() {
  auto *item = new PageItem();
  copyTextTo(item);
  return item;
}

// The centred # stays as long as the value is empty, because replaceFieldValue then sees no
// change. The first value that is not empty replaces the whole document, centring included.
StoryBoardItem::StoryBoardItem(int stringType)
    : TextFrameItem(StoryBoardFieldType), m_stringType(stringType) {
  m_document->setHtml(QStringLiteral("<center>#</center>"));
  updateText();
}

QString StoryBoardItem::currentValue() const {
  PageLayoutServices *services = PageLayoutServices::instance();
  Larkmere::StoryBoard *sb = services->storyBoard();
  if (!sb) return QString();
  switch (m_stringType) {
  case Production: return sb->getProduction();
  case Title: return sb->getTitle();
  case Episode: return sb->getEpisode();
  case TotalDuration: return services->fullTimeCode(sb->getTotalFrameCount());
  case EpisodeCode: return sb->getEpisodeCode();
  default: return QString();
  }
}

void StoryBoardItem::updateText() {
  // A partial duration has no value in currentValue, so its text is left as it stands.
  if (m_stringType == PartialDuration) return;
  replaceFieldValue(m_document.get(), m_oldText, currentValue());
}

LayoutItem *StoryBoardItem::clone() {
  auto *item = new StoryBoardItem(m_stringType);
  copyTextTo(item);
  return item;
}

// The base constructor has already set m_type, which placeholder needs to choose its text.
PanelBarItem::PanelBarItem(ObjectType type) : TextFrameItem(type) { updateText(); }

QString PanelBarItem::placeholder() const {
  switch (m_type) {
  case PanelNumberType: return QStringLiteral("P#");
  case PanelNote1Type: return QStringLiteral("N1");
  case PanelNote2Type: return QStringLiteral("N2");
  case PanelDurationType: return PageLayoutServices::instance()->emptyTimeCode();
  default: return QString();
  }
}

void PanelBarItem::updateText() { replaceFieldValue(m_document.get(), m_oldText, placeholder()); }

void PanelBarItem::draw(QPainter &p) {
  TextFrameItem::draw(p);
  // Drawn after the base class has restored the painter, so the number lies on top of the text and
  // outside its clip.
  drawSlotNumber(p, getRect());
}

LayoutItem *PanelBarItem::clone() {
  auto *item = new PanelBarItem(m_type);
  copyTextTo(item);
  return item;
}

// oldText is the caller's record of the value last put in and is what gets searched for, so it
// must change along with the document. An unchanged value returns at once, which keeps repeated
// drawing from editing the document.
void replaceFieldValue(QTextDocument *document, QString &oldText, const QString &value) {
  if (value == oldText) return;
  if (oldText.isEmpty()) {
    document->setPlainText(value);
  } else {
    // Through the text, not the HTML source: a value that also occurs in the markup, or that
    // holds markup characters itself, leaves the markup alone.
    QTextCursor cursor(document);
    // Inserting replaces the found selection and leaves the cursor behind the new text, where the
    // next search starts. So changing "Pilot" to "Pilot 2" ends, although the new value contains
    // the old one. An empty value deletes the occurrences.
    while (!(cursor = document->find(oldText, cursor, QTextDocument::FindCaseSensitively)).isNull())
      cursor.insertText(value);
  }
  oldText = value;
}
