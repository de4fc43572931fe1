#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

// A page-number field: "Page" above Prev, the number and Next, on a light vertical gradient with
// a rounded grey border. It only offers the look: the buttons and the field are wired to nothing,
// and whoever places the widget connects them to its own pages. It takes its own fixed size.
class LkPageEdit : public QWidget {
public:
  explicit LkPageEdit(QWidget *parent = nullptr);

  QLabel *label() const { return m_label; }
  QLineEdit *pageField() const { return m_pageField; }
  QPushButton *prevButton() const { return m_prev; }
  QPushButton *nextButton() const { return m_next; }

protected:
  void paintEvent(QPaintEvent *e) override;

private:
  QLabel *m_label;
  QLineEdit *m_pageField;
  QPushButton *m_prev;
  QPushButton *m_next;
};
