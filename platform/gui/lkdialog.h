#pragma once

#include <QDialog>
#include <QList>

class QBoxLayout;
class QHBoxLayout;
class QVBoxLayout;

// Dialog base: rows of a label and a widget, titled separators, and an optional button bar.
class LkDialog : public QDialog {
  Q_OBJECT
public:
  // margin: space around the rows and between them, in pixels.
  LkDialog(QWidget *parent = nullptr, bool hasButtonBar = true, int margin = 12);

  // Width of the label column of labelled rows.
  int m_labelWidth = 100;

  void beginVLayout();
  void endVLayout();
  void beginHLayout();
  void endHLayout();

  // One row: the label (right-aligned in the label column), then the widget.
  void addWidget(const QString &label, QWidget *widget);
  // One row holding the widget alone; right-aligned when not expanding.
  void addWidget(QWidget *widget, bool expanding = true);
  // The same with a layout: labelled, or a row of its own.
  void addLayout(const QString &label, QLayout *layout);
  void addLayout(QLayout *layout, bool expanding = true);
  // A line with a group title.
  void addSeparator(const QString &title = QString());
  // Up to three buttons, in argument order.
  void addButtonBarWidget(QWidget *first, QWidget *second = nullptr, QWidget *third = nullptr);

  QHBoxLayout *buttonBarLayout() const { return m_buttonBar; }

private:
  QBoxLayout *currentLayout() const;
  // A row starting with the label in the label column.
  QHBoxLayout *labelledRow(const QString &label, QWidget *buddy);

  QVBoxLayout *m_mainLayout = nullptr;
  QVBoxLayout *m_topLayout = nullptr;
  QHBoxLayout *m_buttonBar = nullptr;
  QList<QBoxLayout *> m_layoutStack;
  int m_margin;
};
