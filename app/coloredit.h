#pragma once

#include <QColor>
#include <QWidget>

class QLineEdit;
class QPainter;
class QSlider;

// Fills the rectangle with the colour and frames it in white along its inner edge. The colour
// sample and the swatches of the colour chooser share this look.
void paintColorSample(QPainter &p, const QRect &rect, const QColor &color);

// A plain widget of fixed size that shows one colour.
class ColorSample : public QWidget {
public:
  ColorSample(QWidget *parent, int width, int height);

  const QColor &getColor() const { return m_color; }
  // Repaints only when the colour changes.
  void setColor(const QColor &color);

protected:
  void paintEvent(QPaintEvent *) override;

private:
  QColor m_color = Qt::white;
};

// One colour channel: a label, a number field and a slider, both 0 to 255.
class ChannelEdit : public QWidget {
  Q_OBJECT
public:
  ChannelEdit(QWidget *parent, const QString &text, int value);

  // The number field's text as an integer; 0 when it is empty or not a number.
  int getChannel() const;
  void setChannel(int value);

Q_SIGNALS:
  // intermediate is true while the slider is dragged, false for a final value (slider released
  // or a number typed).
  void valueChanged(int value, bool intermediate);

public Q_SLOTS:
  void onSliderChanged(int value);
  void onSliderReleased();
  void onEditChanged(const QString &text);

private:
  QLineEdit *m_edit;
  QSlider *m_slider;
};

// An inline RGB editor: a colour sample followed by the red, green and blue channels.
class ColorEdit : public QWidget {
  Q_OBJECT
public:
  ColorEdit(QWidget *parent, const QColor &color, int height);

  const QColor &getColor() const { return m_color; }
  // An equal colour changes nothing; otherwise the channels and the sample follow, and no
  // colorChanged is emitted.
  void setColor(const QColor &color);
  // Shows the edited colour's channels in the three channel editors.
  void updateChannels();

Q_SIGNALS:
  void colorChanged(const QColor &color, bool intermediate);

public Q_SLOTS:
  void onRedChannelChanged(int value, bool intermediate);
  void onGreenChannelChanged(int value, bool intermediate);
  void onBlueChannelChanged(int value, bool intermediate);

private:
  enum Channel { Red, Green, Blue };
  void channelChanged(Channel channel, int value, bool intermediate);

  ColorSample *m_sample;
  ChannelEdit *m_red, *m_green, *m_blue;
  QColor m_color;
};
