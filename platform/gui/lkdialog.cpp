/*
 * Builds a dialog as one vertical stack: the rows on top, taking the spare height, and the
 * optional button bar below. The add methods for rows append to currentLayout(), the innermost
 * layout opened by a begin call, or the top layout when none is open. Begin and end calls
 * therefore have to be paired around the rows they group. Labelled rows share m_labelWidth, which
 * only grows while rows are added.
 */
#include "lkdialog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
// Marks the labels of the label column.
const char labelColumn[] = "lkLabelColumn";
} // namespace

LkDialog::LkDialog(QWidget *parent, bool hasButtonBar, int margin)
    : QDialog(parent), m_margin(margin < 0 ? 0 : margin) {
  m_mainLayout = new QVBoxLayout(this);
  m_mainLayout->setContentsMargins(0, 0, 0, 0);
  m_mainLayout->setSpacing(0);

  m_topLayout = new QVBoxLayout;
  m_topLayout->setContentsMargins(m_margin, m_margin, m_margin, m_margin);
  // A margin of 12 leaves 6 pixels between rows.
  m_topLayout->setSpacing(m_margin > 0 ? m_margin / 2 : 0);
  m_mainLayout->addLayout(m_topLayout, 1);

  if (hasButtonBar) {
    auto *bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("dialogButtonFrame"));
    bar->setFrameShape(QFrame::StyledPanel);
    m_buttonBar = new QHBoxLayout(bar);
    m_buttonBar->setContentsMargins(m_margin, m_margin / 2, m_margin, m_margin / 2);
    // The leading stretch pushes the buttons added later to the right edge.
    m_buttonBar->addStretch(1);
    m_mainLayout->addWidget(bar);
  }
}

QBoxLayout *LkDialog::currentLayout() const {
  return m_layoutStack.isEmpty() ? m_topLayout : m_layoutStack.last();
}

void LkDialog::beginVLayout() {
  auto *l = new QVBoxLayout;
  l->setSpacing(m_topLayout->spacing());
  // Added to the enclosing layout before it is pushed; afterwards currentLayout() would return the
  // new layout itself.
  currentLayout()->addLayout(l);
  m_layoutStack.append(l);
}

void LkDialog::beginHLayout() {
  auto *l = new QHBoxLayout;
  l->setSpacing(m_topLayout->spacing());
  currentLayout()->addLayout(l);
  m_layoutStack.append(l);
}

// Closes the innermost layout, whether vertical or horizontal. A surplus call does nothing, so
// rows then go to the top layout.
void LkDialog::endVLayout() {
  if (!m_layoutStack.isEmpty()) m_layoutStack.removeLast();
}

void LkDialog::endHLayout() { endVLayout(); }

QHBoxLayout *LkDialog::labelledRow(const QString &label, QWidget *buddy) {
  auto *row = new QHBoxLayout;
  row->setSpacing(6);
  // An empty label still takes the label column, so that the row lines up with the others.
  auto *l = new QLabel(label, this);
  l->setProperty(labelColumn, true);
  // The column is as wide as its widest label, whatever the language and font: a label cut
  // short says nothing.
  if (l->sizeHint().width() > m_labelWidth) {
    m_labelWidth = l->sizeHint().width();
    // Rows built earlier are widened too: at a width of 100, a new label that needs 130 sets the
    // whole column to 130.
    for (QLabel *other : findChildren<QLabel *>())
      if (other->property(labelColumn).toBool()) other->setFixedWidth(m_labelWidth);
  }
  // Needed for a label narrower than the column, which skips the branch above.
  l->setFixedWidth(m_labelWidth);
  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  if (buddy) l->setBuddy(buddy);
  row->addWidget(l);
  return row;
}

void LkDialog::addWidget(const QString &label, QWidget *widget) {
  QHBoxLayout *row = labelledRow(label, widget);
  row->addWidget(widget);
  row->addStretch(0);
  currentLayout()->addLayout(row);
}

void LkDialog::addLayout(const QString &label, QLayout *layout) {
  QHBoxLayout *row = labelledRow(label, nullptr);
  row->addLayout(layout);
  row->addStretch(0);
  currentLayout()->addLayout(row);
}

void LkDialog::addWidget(QWidget *widget, bool expanding) {
  if (expanding)
    currentLayout()->addWidget(widget);
  else
    currentLayout()->addWidget(widget, 0, Qt::AlignRight);
}

void LkDialog::addLayout(QLayout *layout, bool expanding) {
  if (expanding) {
    currentLayout()->addLayout(layout);
    return;
  }
  // Kept at its own size, to the right as a lone widget is.
  auto *row = new QHBoxLayout;
  // The stretch takes the spare width and so holds the layout at the right.
  row->addStretch(1);
  row->addLayout(layout);
  currentLayout()->addLayout(row);
}

void LkDialog::addSeparator(const QString &title) {
  auto *row = new QHBoxLayout;
  row->setSpacing(6);
  if (!title.isEmpty()) {
    auto *l = new QLabel(title, this);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    row->addWidget(l);
  }
  auto *line = new QFrame(this);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  row->addWidget(line, 1);
  currentLayout()->addLayout(row);
}

void LkDialog::addButtonBarWidget(QWidget *first, QWidget *second, QWidget *third) {
  // Without a button bar the widgets are left untouched and get no parent here.
  if (!m_buttonBar) return;
  for (QWidget *w : {first, second, third})
    if (w) m_buttonBar->addWidget(w);
}
