#pragma once

#include "lknameedit.h"

#include <QIcon>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <vector>

class QBoxLayout;
class QVBoxLayout;

// One title tab of the caption list: an arrow that expands or collapses the item, the title
// (renamed in place on a double click), a handle to drag the item and an options button.
class LkToolBoxTab : public QWidget {
  Q_OBJECT
public:
  LkToolBoxTab(QWidget *parent, const QString &title);
  ~LkToolBoxTab() override;

  int m_index = 0;
  bool m_expanded = true;
  bool m_dropTarget = false;
  QString m_title;
  QPointer<QWidget> m_widget; // owned; laid out in the list, which may delete it first
  QRect m_labelRect;
  QRect m_handleRect;
  bool m_movable = false;
  bool m_renamable = false;
  bool m_expandsOnDoubleClick = false;
  QFont m_labelFont;

  // Icon modes: 0 normal, 2 pressed, 3 under the pointer.
  int m_optionsMode = 0;
  int m_arrowDownMode = 0;
  int m_arrowRightMode = 0;

signals:
  void handleClicked(int index);
  void mouseDoubleClick(int index);
  void arrowClicked(int index);
  void renameLabel(int index);
  void contextMenuButtonClicked(int index, const QPoint &globalPos);

protected:
  void mousePressEvent(QMouseEvent *e) override;
  void mouseReleaseEvent(QMouseEvent *e) override;
  void mouseDoubleClickEvent(QMouseEvent *e) override;
  void mouseMoveEvent(QMouseEvent *e) override;
  void leaveEvent(QEvent *e) override;
  void paintEvent(QPaintEvent *e) override;

private:
  bool inArrow(const QPoint &p) const;
  bool inOptions(const QPoint &p) const;
  void trackHover(const QPoint &p);
  int &shownArrowMode() { return m_expanded ? m_arrowDownMode : m_arrowRightMode; }

  QIcon m_optionsIcon;
  QIcon m_arrowDownIcon;
  QIcon m_arrowRightIcon;
  QPixmap m_handle;
};

// The collapsible list of a panel's captions: one rich-text editor per caption title and, when
// the panel has a sketch note, a last "Sketch" item. It changes no model data: the panel view and
// the frames commit what its signals report.
class LkToolBox : public QWidget {
  Q_OBJECT
public:
  LkToolBox(QWidget *parent, bool vertical);
  ~LkToolBox() override;

  void addItem(QWidget *widget, const QString &title, bool movable, bool renamable,
               bool expandsOnDoubleClick, int index = -1);
  void insertTextCaption(const QString &title, int index);
  void addTextCaption(const QString &title);
  void addSketchCaption(QWidget *widget);
  void removeItem(int index);
  // Shows the title and the text. With keepUnchanged an editor that already holds this text is
  // left alone, its caret, selection and undo steps with it; otherwise the text is set anew.
  void updateTextCaption(int index, const QString &title, const QString &html,
                         bool keepUnchanged = false);
  void setTitle(int index, const QString &title);

  int count() const { return int(m_tabs.size()); }
  QString getTitle(int index) const;
  QWidget *getWidget(int index) const;
  bool isTextCaption(int index) const;
  bool hasSketchCaption() const { return m_hasSketchCaption; }
  void setItemEnabled(int index, bool expanded);
  bool isItemEnabled(int index) const;
  void updateLayout();
  int columnCount() const { return int(m_columns.size()); }

  int getTabIndexWithSelection() const;
  int getSelectionStart(int index) const;
  int findTabIndex(const QPoint &pos) const;
  // A caption item dragged from index and dropped at pos: moveItem unless it lands on its own tab.
  void dropCaption(int dragged, const QPoint &pos);
  LkToolBoxTab *getTab(int index) const { return m_tabs.value(index); }
  LkNameEdit *renameField() const { return m_renameField; }

signals:
  void itemTitleChanged(int index, const QString &title);
  void contextMenuButtonClicked(int index, const QPoint &globalPos);
  void moveItem(int from, int to);
  void itemStatusChanged(int index, bool expanded);
  void textChanged(int index, const QString &html);
  void focusIn();

public slots:
  void onMouseDoubleClick(int index);
  void onArrowClicked(int index);
  void onHandleClicked(int index);
  void onRenameLabel(int index);
  void updateLabelName();
  void cancelRename();
  void onTextChanged();

protected:
  void focusInEvent(QFocusEvent *e) override;
  void dragEnterEvent(QDragEnterEvent *e) override;
  void dragMoveEvent(QDragMoveEvent *e) override;
  void dragLeaveEvent(QDragLeaveEvent *e) override;
  void dropEvent(QDropEvent *e) override;

private:
  bool inRange(int index) const { return index >= 0 && index < m_tabs.size(); }
  void renumber();
  void place(int index);
  void refillColumns(int from);
  void unplace(LkToolBoxTab *tab);
  void appendToColumns(LkToolBoxTab *tab);
  void clearDropTargets();
  bool anotherExpanded(int index) const;
  void closeRenameField();

  QList<LkToolBoxTab *> m_tabs;
  QBoxLayout *m_layout;
  std::vector<QVBoxLayout *> m_columns;
  int m_renameIndex = -1;
  LkNameEdit *m_renameField; // over the title being renamed
  bool m_vertical;
  int m_itemsPerColumn = 2;
  bool m_hasSketchCaption = false;
};
