#pragma once

#include "model/vectorobject.h"

#include <QString>

#include <memory>

class QTextDocument;

// A rich-text box over a sketch. Its rectangle's corner places it; its size follows the
// document, which the rich-text editor edits in place and then calls updateTextRect().
class Text : public VectorObject {
public:
  Text();
  ~Text() override;
  Text(const Text &) = delete;
  Text &operator=(const Text &) = delete;

  QTextDocument *getDocument() const { return m_document.get(); }

  void setHtml(const QString &html);
  QString toHtml() const;
  // The rectangle takes the document's size; its top-left corner stays.
  void updateTextRect();
  // Replaces the whole rectangle, as a stored document gives it.
  void setRect(const QRectF &rect) { m_rect = rect; }

  void draw(QPainter &painter, bool plain) override;
  void drawTools(QPainter &painter, double scale) override;
  QRectF boundingRect() const override { return m_rect; }
  QPolygonF shape() const override;
  bool isPointInsideShape(const QPoint &p) const override;
  VectorObject *clone() const override;
  void move(const QPointF &offset) override;

private:
  std::unique_ptr<QTextDocument> m_document;
  QRectF m_rect;
};
