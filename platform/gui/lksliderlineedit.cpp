#include "lksliderlineedit.h"

#include <QHBoxLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QSlider>

#include <algorithm>

LkSliderLineEdit::LkSliderLineEdit(QWidget *parent)
    : QWidget(parent), m_slider(new QSlider(Qt::Horizontal, this)), m_field(new QLineEdit(this)) {
  auto *layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  m_field->setFixedWidth(40);
  m_field->setValidator(new QIntValidator(m_field));
  layout->addWidget(m_slider, 1);
  layout->addWidget(m_field);
  setRange(0, 100);
  m_field->setText(QString::number(m_value));
  connect(m_slider, &QSlider::valueChanged, this, &LkSliderLineEdit::setValue);
  connect(m_field, &QLineEdit::editingFinished, this, &LkSliderLineEdit::onEditingFinished);
}

void LkSliderLineEdit::setRange(int minimum, int maximum) {
  if (maximum < minimum) std::swap(minimum, maximum);
  m_slider->setRange(minimum, maximum);
  setValue(m_value);
}

int LkSliderLineEdit::minimum() const { return m_slider->minimum(); }
int LkSliderLineEdit::maximum() const { return m_slider->maximum(); }

void LkSliderLineEdit::setValue(int value) {
  value = std::clamp(value, minimum(), maximum());
  m_field->setText(QString::number(value));
  if (value == m_value) return;
  m_value = value;
  m_slider->setValue(value);
  emit valueChanged(value);
}

void LkSliderLineEdit::onEditingFinished() {
  bool ok = false;
  const qlonglong typed = m_field->text().trimmed().toLongLong(&ok);
  if (!ok) {
    m_field->setText(QString::number(m_value));
    return;
  }
  setValue(int(std::clamp<qlonglong>(typed, minimum(), maximum())));
}
