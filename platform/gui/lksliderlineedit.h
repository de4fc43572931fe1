#pragma once

#include <QStringList>
#include <QWidget>

class QLineEdit;
class QSlider;

// A horizontal slider with a number field beside it; both show one whole value within a range.
// The field shows the value, or the value's name when names are given (name i for the i-th
// position from the minimum). Typing a number or a name and confirming it moves the slider; a
// number outside the range is clamped, and text that names no value puts the current one back.
// valueChanged is emitted for the user's changes only: setRange, setValue and setValueNames
// change what is shown without a signal, so a caller can show a value without hearing it back.
class LkSliderLineEdit : public QWidget {
  Q_OBJECT
public:
  explicit LkSliderLineEdit(QWidget *parent = nullptr);

  // A reversed range is put the right way round.
  void setRange(int minimum, int maximum);
  // An empty list shows numbers.
  void setValueNames(const QStringList &names);

  int value() const;
  int minimum() const;
  int maximum() const;
  const QStringList &valueNames() const { return m_names; }
  QString text() const;

  QSlider *slider() const { return m_slider; }
  QLineEdit *lineEdit() const { return m_field; }

public slots:
  // Clamped to the range.
  void setValue(int value);

signals:
  void valueChanged(int value);

protected:
  void changeEvent(QEvent *e) override;

private:
  void onSliderChanged(int value);
  void onEditingFinished();
  // The value the field's text names, or false when it names none.
  bool parse(const QString &text, int &value) const;
  QString textOf(int value) const;
  void updateField();
  void fitField();

  QSlider *m_slider;
  QLineEdit *m_field;
  QStringList m_names;
};
