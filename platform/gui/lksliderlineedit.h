#pragma once

#include <QWidget>

class QLineEdit;
class QSlider;

// A horizontal slider with a number field beside it; both show one whole value within a range.
// Typing a number and confirming it moves the slider; a number outside the range is clamped,
// and text that is no number puts the current value back.
class LkSliderLineEdit : public QWidget {
  Q_OBJECT
public:
  explicit LkSliderLineEdit(QWidget *parent = nullptr);

  void setRange(int minimum, int maximum);
  int minimum() const;
  int maximum() const;
  int value() const { return m_value; }
  QSlider *slider() const { return m_slider; }
  QLineEdit *lineEdit() const { return m_field; }

public slots:
  // Clamped to the range; announces only a change.
  void setValue(int value);

signals:
  void valueChanged(int value);

private:
  void onEditingFinished();

  QSlider *m_slider;
  QLineEdit *m_field;
  int m_value = 0;
};
