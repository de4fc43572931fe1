/*
 * Builds a label over a row of two buttons and a field, all three of one width, and paints the
 * panel behind them. The layout dictates the widget's size, and the painting follows it.
 */
#include "lkpageedit.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>

namespace {
constexpr int FieldWidth = 50;

QPushButton *button(const QString &text, QWidget *parent) {
  auto *b = new QPushButton(text, parent);
  b->setFixedWidth(FieldWidth);
  return b;
}
} // namespace

// The texts are the widget's own, not translated.
LkPageEdit::LkPageEdit(QWidget *parent)
    : QWidget(parent), m_label(new QLabel(QStringLiteral("Page"), this)),
      m_pageField(new QLineEdit(this)), m_prev(button(QStringLiteral("Prev"), this)),
      m_next(button(QStringLiteral("Next"), this)) {
  m_pageField->setFixedWidth(FieldWidth);
  auto *layout = new QVBoxLayout(this);
  layout->setSpacing(0);
  layout->setContentsMargins(5, 5, 5, 5);
  layout->addWidget(m_label);
  auto *row = new QHBoxLayout;
  row->setSpacing(2);
  row->addWidget(m_prev);
  row->addWidget(m_pageField);
  row->addWidget(m_next);
  row->addStretch();
  layout->addLayout(row);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void LkPageEdit::paintEvent(QPaintEvent *e) {
  QPainter p(this);
  QLinearGradient gradient(0, 0, 0, height());
  gradient.setColorAt(0, QColor(235, 235, 235));
  gradient.setColorAt(1, QColor(200, 200, 200));
  p.setPen(QColor(Qt::gray));
  p.setBrush(gradient);
  // The rectangle is a pixel smaller each way, because the outline reaches one pixel past its
  // right and bottom edges. The radii are percentages of half the width and half the height: 160
  // by 50 gives corners of 1.6 by 5 pixels.
  p.drawRoundedRect(QRect(0, 0, width() - 1, height() - 1), 2, 20, Qt::RelativeSize);
  p.end();
  QWidget::paintEvent(e);
}
