/*
 * Edits a colour as red, green and blue numbers, each in a field tied to a slider, next to a
 * painted sample. Within a channel the field and the slider update each other, and their change
 * handlers stop once the counterpart holds the value, which ends the loop. Changes travel up
 * through valueChanged to ColorEdit, which stores the colour, updates the sample and emits
 * colorChanged. The flag passed along tells the steps of a drag from a final value.
 */
#include "app/coloredit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSlider>

void paintColorSample(QPainter &p, const QRect &rect, const QColor &color) {
  // A caller may go on painting with the same painter, so its pen and brush are put back at the
  // end.
  p.save();
  p.fillRect(rect, color);
  p.setBrush(Qt::NoBrush);
  p.setPen(Qt::white);
  // A 1-pixel pen covers one more pixel to the right and below the rectangle it outlines.
  p.drawRect(rect.adjusted(0, 0, -1, -1));
  p.restore();
}

//-----------------------------------------------------------------------------

ColorSample::ColorSample(QWidget *parent, int width, int height) : QWidget(parent) {
  setFixedSize(width, height);
}

void ColorSample::setColor(const QColor &color) {
  if (m_color == color) return;
  m_color = color;
  update();
}

void ColorSample::paintEvent(QPaintEvent *) {
  QPainter p(this);
  paintColorSample(p, rect(), m_color);
}

//-----------------------------------------------------------------------------

ChannelEdit::ChannelEdit(QWidget *parent, const QString &text, int value)
    : QWidget(parent), m_edit(new QLineEdit(this)), m_slider(new QSlider(Qt::Horizontal, this)) {
  setFixedSize(50, 40);

  QLabel *label = new QLabel(text, this);
  label->setFixedWidth(13);

  m_edit->setFixedWidth(40);
  m_edit->setValidator(new QIntValidator(0, 255, m_edit));
  m_edit->setText(QString::number(value));

  m_slider->setFixedSize(40, 18);
  m_slider->setRange(0, 255);
  m_slider->setValue(value);

  QGridLayout *layout = new QGridLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->addWidget(label, 0, 0);
  layout->addWidget(m_edit, 0, 1);
  layout->addWidget(m_slider, 1, 1);

  // Connected after the initial values are set, so construction emits nothing.
  connect(m_slider, &QSlider::valueChanged, this, &ChannelEdit::onSliderChanged);
  connect(m_slider, &QSlider::sliderReleased, this, &ChannelEdit::onSliderReleased);
  connect(m_edit, &QLineEdit::textChanged, this, &ChannelEdit::onEditChanged);
}

int ChannelEdit::getChannel() const { return m_edit->text().toInt(); }

// The field is compared by its number, so that a field the user emptied stays empty when the
// slider follows it to 0.
void ChannelEdit::setChannel(int value) {
  if (getChannel() == value) return;
  // Moving the slider runs onSliderChanged, which already fills the field and emits valueChanged
  // as intermediate; the setText below then finds its text in place. A listener must therefore
  // expect a signal from setChannel too.
  m_slider->setValue(value);
  m_edit->setText(QString::number(value));
}

void ChannelEdit::onSliderChanged(int value) {
  // When the change came from the field, the field already holds this number and onEditChanged
  // does the emitting.
  if (getChannel() == value) return;
  // For a drag from 10 to 20 the text becomes 20, onEditChanged finds the slider at 20 and
  // returns, and a single valueChanged(20, true) follows.
  m_edit->setText(QString::number(value));
  emit valueChanged(value, true);
}

void ChannelEdit::onSliderReleased() { emit valueChanged(m_slider->value(), false); }

void ChannelEdit::onEditChanged(const QString &text) {
  const int typed = text.toInt();
  const int value = qBound(0, typed, 255);
  // The validator keeps typing within range, but text set from elsewhere is not checked.
  if (value != typed) m_edit->setText(QString::number(value));
  // The setText above runs this slot again before it returns. For 300, the nested call handles
  // 255, moves the slider and emits; the outer call then finds the slider at 255 and stops, so the
  // value is reported once.
  if (m_slider->value() == value) return;
  m_slider->setValue(value);
  emit valueChanged(value, false);
}

//-----------------------------------------------------------------------------

ColorEdit::ColorEdit(QWidget *parent, const QColor &color, int height)
    : QWidget(parent), m_sample(new ColorSample(this, height, height)),
      m_red(new ChannelEdit(this, tr("R:"), color.red())),
      m_green(new ChannelEdit(this, tr("G:"), color.green())),
      m_blue(new ChannelEdit(this, tr("B:"), color.blue())), m_color(color) {
  m_sample->setColor(color);

  QHBoxLayout *layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->addWidget(m_sample);
  layout->addSpacing(5);
  layout->addWidget(m_red);
  layout->addWidget(m_green);
  layout->addWidget(m_blue);
  setMaximumHeight(height);

  connect(m_red, &ChannelEdit::valueChanged, this, &ColorEdit::onRedChannelChanged);
  connect(m_green, &ChannelEdit::valueChanged, this, &ColorEdit::onGreenChannelChanged);
  connect(m_blue, &ChannelEdit::valueChanged, this, &ColorEdit::onBlueChannelChanged);
}

// The colour is stored before the channels move, so their signals find it equal and emit
// nothing.
void ColorEdit::setColor(const QColor &color) {
  if (m_color == color) return;
  m_color = color;
  updateChannels();
  m_sample->setColor(m_color);
}

void ColorEdit::updateChannels() {
  m_red->setChannel(m_color.red());
  m_green->setChannel(m_color.green());
  m_blue->setChannel(m_color.blue());
}

void ColorEdit::onRedChannelChanged(int value, bool intermediate) {
  channelChanged(Red, value, intermediate);
}

void ColorEdit::onGreenChannelChanged(int value, bool intermediate) {
  channelChanged(Green, value, intermediate);
}

void ColorEdit::onBlueChannelChanged(int value, bool intermediate) {
  channelChanged(Blue, value, intermediate);
}

// An unchanged value still reports a final value, so that the end of a slider drag is heard.
void ColorEdit::channelChanged(Channel channel, int value, bool intermediate) {
  const int current = channel == Red     ? m_color.red()
                      : channel == Green ? m_color.green()
                                         : m_color.blue();
  if (value == current) {
    if (!intermediate) emit colorChanged(m_color, false);
    return;
  }
  // Only the edited channel is replaced; the other two and the alpha stay as they were.
  switch (channel) {
  case Red: m_color.setRed(value); break;
  case Green: m_color.setGreen(value); break;
  case Blue: m_color.setBlue(value); break;
  }
  // The colour is stored and shown before the signal, so a listener that calls getColor gets the
  // new one.
  m_sample->setColor(m_color);
  emit colorChanged(m_color, intermediate);
}
