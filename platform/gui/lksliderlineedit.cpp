/*
 * Keeps a slider and a text field showing one number. The slider holds the value and its range;
 * the field displays it through textOf() and is read back by parse(). A confirmed entry goes to
 * the slider, whose signal then refreshes the field and is passed on as this widget's own. Setters
 * block the slider's signals and refresh the field themselves.
 */
#include "lksliderlineedit.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>
#include <cmath>
#include <utility>

LkSliderLineEdit::LkSliderLineEdit(QWidget *parent)
    : QWidget(parent), m_slider(new QSlider(Qt::Horizontal, this)), m_field(new QLineEdit(this)) {
  auto *layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  layout->addWidget(m_slider, 1);
  layout->addWidget(m_field);
  fitField();
  m_field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  m_slider->setFocusPolicy(Qt::NoFocus);
  updateField();
  connect(m_slider, &QSlider::valueChanged, this, &LkSliderLineEdit::onSliderChanged);
  connect(m_field, &QLineEdit::editingFinished, this, &LkSliderLineEdit::onEditingFinished);
}

int LkSliderLineEdit::value() const { return m_slider->value(); }
int LkSliderLineEdit::minimum() const { return m_slider->minimum(); }
int LkSliderLineEdit::maximum() const { return m_slider->maximum(); }
QString LkSliderLineEdit::text() const { return m_field->text(); }

void LkSliderLineEdit::setRange(int minimum, int maximum) {
  if (maximum < minimum) std::swap(minimum, maximum);
  const QSignalBlocker blocker(m_slider);
  m_slider->setRange(minimum, maximum);
  // The new range may have moved the value, and it shifts which value each name stands for; the
  // blocked slider reports neither.
  updateField();
}

void LkSliderLineEdit::setValue(int value) {
  const QSignalBlocker blocker(m_slider);
  m_slider->setValue(value);
  updateField();
}

void LkSliderLineEdit::setValueNames(const QStringList &names) {
  m_names = names;
  updateField();
}

void LkSliderLineEdit::onSliderChanged(int value) {
  updateField();
  emit valueChanged(value);
}

void LkSliderLineEdit::onEditingFinished() {
  int v = 0;
  // In a range of 0 to 100 with the value at 100, typing 250 is read as 100, so the field returns
  // to 100 without a signal.
  if (!parse(m_field->text(), v) || v == value()) {
    updateField(); // what cannot be read, or changes nothing, shows the value again
    return;
  }
  m_slider->setValue(v); // signals through the slider
}

bool LkSliderLineEdit::parse(const QString &text, int &value) const {
  const QString t = text.trimmed();
  // Names are tried before numbers, ignoring case: with a minimum of 1 and the names Low and High,
  // "high" gives 2.
  for (int i = 0; i < m_names.size(); ++i)
    if (t.compare(m_names[i], Qt::CaseInsensitive) == 0) {
      value = minimum() + i;
      return true;
    }
  bool ok = false;
  const double d = t.toDouble(&ok);
  // NaN converts without an error, yet clamping would not bring it into the range.
  if (!ok || std::isnan(d)) return false;
  // Clamped while still a double, since a huge number would not fit an int. The fraction is cut
  // off: 7.9 gives 7.
  value = int(std::clamp(d, double(minimum()), double(maximum())));
  return true;
}

QString LkSliderLineEdit::textOf(int value) const {
  // With a minimum of 1 and two names, 2 shows the second name and 3 shows as a number.
  const int i = value - minimum();
  if (i >= 0 && i < m_names.size()) return m_names[i];
  return QString::number(value);
}

void LkSliderLineEdit::updateField() { m_field->setText(textOf(value())); }

// Wide enough for three digits or a short name in the field's type.
void LkSliderLineEdit::fitField() {
  m_field->setFixedWidth(m_field->fontMetrics().horizontalAdvance(QStringLiteral("000")) + 8);
}

void LkSliderLineEdit::changeEvent(QEvent *e) {
  QWidget::changeEvent(e);
  if (e->type() == QEvent::FontChange) fitField();
}
