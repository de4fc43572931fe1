#pragma once

#include "safepaste.h"

#include <QMenu>
#include <QPoint>
#include <QTextEdit>

class QAction;
class QActionGroup;
class QComboBox;
class QFontComboBox;
class QTextCharFormat;

// The popup that holds a text editor's formatting bars; it can be dragged by its background and
// stays open when pressed there.
class LkMiniToolBar : public QMenu {
  Q_OBJECT
public:
  explicit LkMiniToolBar(QWidget *parent);

protected:
  void mousePressEvent(QMouseEvent *e) override;
  void mouseMoveEvent(QMouseEvent *e) override;

private:
  QPoint m_dragOffset;
};

// The small button shown at the end of a mouse selection; clicking it opens the mini tool bar.
// Keys reaching it travel on to the editor, so typing goes on while it shows.
class LkTextEditButton : public QMenu {
  Q_OBJECT
public:
  LkTextEditButton(QMenu *menu, QWidget *parent);

signals:
  void mousePressed();

public slots:
  void onButtonPressed();

protected:
  bool event(QEvent *e) override;
  void mousePressEvent(QMouseEvent *e) override;

private:
  QMenu *m_menu;
};

// The rich-text editor of a caption. Formatting applies to the selection, or to the word under
// the cursor, and becomes the application's last caption font and colour. While it has the focus
// the main window's menu bar is off, so menu shortcuts do not eat the keys typed.
class LkTextEdit : public SafeTextEdit {
  Q_OBJECT
public:
  explicit LkTextEdit(QWidget *parent);

  QAction *boldAction() const { return m_boldAction; }
  QAction *italicAction() const { return m_italicAction; }
  QAction *underlineAction() const { return m_underlineAction; }
  QComboBox *sizeBox() const { return m_sizeBox; }
  QFontComboBox *familyBox() const { return m_familyBox; }
  LkMiniToolBar *miniToolBar() const { return m_miniToolBar; }
  LkTextEditButton *selectionButton() const { return m_button; }

signals:
  void focusIn();

public slots:
  void onCurrentCharFormatChanged(const QTextCharFormat &format);
  void onCursorPositionChanged();
  void onSelectionChanged();
  void setTextFamily(const QString &family);
  void setTextColor();
  void setTextBold();
  void setTextItalic();
  void setTextUnderline();
  void setTextSize(const QString &size);
  void setTextAlign(QAction *action);
  void onButtonMousePressed();

protected:
  void keyPressEvent(QKeyEvent *e) override;
  void mousePressEvent(QMouseEvent *e) override;
  void mouseReleaseEvent(QMouseEvent *e) override;
  void focusInEvent(QFocusEvent *e) override;
  void dragMoveEvent(QDragMoveEvent *e) override;

private:
  void createActions();
  void createMiniToolBar();
  void mergeFormatOnWordOrSelection(const QTextCharFormat &format);
  void fontChanged(const QFont &font);
  void colorChanged(const QColor &color);
  void alignmentChanged(Qt::Alignment alignment);
  void saveFont();

  QComboBox *m_sizeBox = nullptr;
  QFontComboBox *m_familyBox = nullptr;
  QActionGroup *m_alignGroup = nullptr;
  QAction *m_boldAction = nullptr;
  QAction *m_italicAction = nullptr;
  QAction *m_underlineAction = nullptr;
  QAction *m_colorAction = nullptr;
  QAction *m_alignLeftAction = nullptr;
  QAction *m_alignRightAction = nullptr;
  QAction *m_alignCenterAction = nullptr;
  LkMiniToolBar *m_miniToolBar = nullptr;
  LkTextEditButton *m_button = nullptr;
};
