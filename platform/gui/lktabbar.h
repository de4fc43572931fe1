#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <QWidget>

class LkNameEdit;

// Layer tabs in a row. Each tab has a visibility switch (an eye), a lock switch and its name.
// A click on the name makes the tab current and the only selected one; Ctrl+click adds it to
// the selection or takes it out; a double click renames it in place; dragging the name onto
// another tab moves it there. With the add button shown, a "+" after the tabs asks for a new
// layer. The bar only reports: the owner changes its own data and rebuilds the tabs.
class LkTabBar : public QWidget {
  Q_OBJECT
public:
  explicit LkTabBar(QWidget *parent = nullptr);

  void clear();
  // The last flag marks a tab drawn apart from the others (the background layer, say).
  void addTab(const QString &name, bool hidden, bool locked, bool last);
  int count() const { return int(m_tabs.size()); }
  QString tabText(int index) const;
  bool isTabHidden(int index) const;
  bool isTabLocked(int index) const;

  // The current tab; -1 for none. Setting it announces nothing.
  int currentIndex() const { return m_currentIndex; }
  void setCurrentIndex(int index);
  // Adds a tab to the selection; an index out of range does nothing.
  void selectTab(int index);
  void clearSelection();
  // Ascending.
  QList<int> getSelectedTabs() const { return m_selected; }

  // The "+" button after the tabs; hidden unless switched on.
  bool m_showAddButton = false;

  // True while a tab's name is being edited in place.
  bool isRenaming() const;
  // Ends the editing of a tab's name as Return does: a new name is announced by tabTextChanged.
  // Nothing when no name is being edited. A press anywhere on the bar and clear() end it first,
  // so that a name typed is never dropped by what the user does next. Such a press acts on the
  // tabs as drawn while the name was typed; the focus then goes where a click on the bar puts it.
  void finishRename();
  // Ends the editing as Escape does: the tab keeps its name and nothing is announced.
  void cancelRename();

  QRect tabRect(int index) const;
  QRect hideRect(int index) const;
  QRect lockRect(int index) const;
  QRect addButtonRect() const;
  QSize sizeHint() const override;

signals:
  void currentIndexChanged(int index);
  void hideChanged(int index);
  void lockChanged(int index);
  void tabMoved(int from, int to);
  void tabTextChanged(int index, const QString &text);
  void tabSelectionChanged();
  void addLayer();

protected:
  void paintEvent(QPaintEvent *e) override;
  void mousePressEvent(QMouseEvent *e) override;
  void mouseMoveEvent(QMouseEvent *e) override;
  void mouseReleaseEvent(QMouseEvent *e) override;
  void mouseDoubleClickEvent(QMouseEvent *e) override;

private:
  struct Tab {
    QString name;
    bool hidden = false;
    bool locked = false;
    bool last = false;
  };
  int tabAt(const QPoint &pos) const;
  int tabWidth(int index) const;
  void clickName(int index, bool toggle);
  void giveClickFocus();
  void closeEditor();

  QList<Tab> m_tabs;
  QList<int> m_selected;
  int m_currentIndex = -1;
  int m_dragFrom = -1;
  bool m_dragging = false;
  QPoint m_pressPos;
  LkNameEdit *m_editor = nullptr;
  int m_editIndex = -1;
};
