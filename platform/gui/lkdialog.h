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
  void addLayout(QLayout *layout);
  // A line with a group title.
  void addSeparator(const QString &title = QString());
  void addButtonBarWidget(QWidget *first, QWidget *second = nullptr);

  QHBoxLayout *buttonBarLayout() const { return m_buttonBar; }

private:
  QBoxLayout *currentLayout() const;

  QVBoxLayout *m_mainLayout = nullptr;
  QVBoxLayout *m_topLayout = nullptr;
  QHBoxLayout *m_buttonBar = nullptr;
  QList<QBoxLayout *> m_layoutStack;
  int m_margin;
};
