/*
 * Keeps a rich-text document and the rectangle that places it in step: setHtml fills the document,
 * then updateTextRect measures it again. Drawing, outline and hit test go by that rectangle, so an
 * edit made straight in the document shows in them only after updateTextRect.
 */
#include "model/textbox.h"

#include <QFont>
#include <QPainter>
#include <QPen>
#include <QTextDocument>

Text::Text() : VectorObject(TextType), m_document(std::make_unique<QTextDocument>()) {
  QFont font;
  // Set before setHtml, whose measuring depends on the font.
  font.setPointSize(30);
  m_document->setDefaultFont(font);
  setHtml(QString());
}

Text::~Text() = default;

void Text::setHtml(const QString &html) {
  m_document->setHtml(html);
  updateTextRect();
}

QString Text::toHtml() const { return m_document->toHtml(); }

void Text::updateTextRect() { m_rect.setSize(m_document->size()); }

void Text::draw(QPainter &painter, bool) {
  painter.save();
  painter.translate(m_rect.topLeft());
  m_document->drawContents(&painter);
  painter.restore();
}

void Text::drawTools(QPainter &painter, double) {
  painter.save();
  QPen pen(Qt::black);
  pen.setCosmetic(true);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(m_rect);
  painter.restore();
}

QPolygonF Text::shape() const { return QPolygonF(m_rect); }

bool Text::isPointInsideShape(const QPoint &p) const { return m_rect.contains(QPointF(p)); }

VectorObject *Text::clone() const {
  Text *t = new Text();
  // Copied for its corner, which setHtml leaves in place.
  t->m_rect = m_rect;
  // The copy's size follows its own document.
  t->setHtml(toHtml());
  return t;
}

void Text::move(const QPointF &offset) { m_rect.translate(offset); }
