#pragma once

#include "tsmartobject.h"

#include <QColor>
#include <QGraphicsView>
#include <QPointer>
#include <QTextCharFormat>

#include <functional>

class WMiniToolBar;
class QAction;
class QActionGroup;
class QComboBox;
class QFontComboBox;
class QGraphicsTextItem;
class QTextCursor;
class LayoutItem;
class QTextDocument;
class Text;

// A small floating rich-text editor: a view around one text item that edits a given document in
// place, with a formatting bar (font, size, bold, italic, underline, colour and, optionally,
// alignment) floating beside it. It never copies the text and records no undo steps: what is
// typed lands in the document it was given. Its owner positions, scales and shows it.
class TextEdit : public QGraphicsView {
  Q_OBJECT
public:
  TextEdit(QWidget *parent, bool withAlignment);
  ~TextEdit() override;

  // Edits the text box's own document; null does nothing.
  void setText(Text *text);
  Text *getText() const { return m_text.getPointer(); }
  // Edits a page-layout frame's own document; null does nothing. Free text is editable, the
  // other frames' text only selectable.
  void setLayoutItem(LayoutItem *item);
  LayoutItem *getLayoutItem() const { return m_layoutItem.getPointer(); }
  // Selects the whole document; with showBar the formatting bar follows.
  void selectText(bool showBar);
  // Lets go of the edited document: the item gets an empty one of its own.
  void resetDocument();
  double documentWidth() const;
  double documentHeight() const;
  // Keeps the editor inside a screen rectangle (the view it edits for; an invalid one leaves it
  // free). It never reaches past it, nor scrolls its text to follow the cursor.
  void setBounds(const QRect &globalBounds);
  // Moves and sizes the editor into its bounds and the screen.
  void fitIntoBounds();
  void showMiniToolBar();
  WMiniToolBar *miniToolBar() const { return m_bar; }
  QGraphicsTextItem *textItem() const { return m_item; }

  QAction *boldAction() const { return m_bold; }
  QAction *italicAction() const { return m_italic; }
  QAction *underlineAction() const { return m_underline; }
  QComboBox *sizeBox() const { return m_sizeBox; }
  QFontComboBox *fontBox() const { return m_fontBox; }

  // Replaces the colour dialog, for tests: returns the colour chosen, invalid when cancelled.
  using ColorAsker = std::function<QColor(const QColor &initial)>;
  void setColorAsker(ColorAsker asker) { m_askColor = std::move(asker); }

signals:
  // Emitted after each change of the edited document has been followed.
  void contentsChanged();
  // Emitted when the editor hides: an editing session ends.
  void closed();

public slots:
  void onCursorPositionChanged(const QTextCursor &cursor);
  void onContentsChanged();
  void setTextFamily(const QString &family);
  void setTextColor();
  void setTextBold();
  void setTextItalic();
  void setTextUnderline();
  void setTextSize(const QString &size);
  void setTextAlign(QAction *action);

protected:
  bool event(QEvent *e) override;
  void mousePressEvent(QMouseEvent *e) override;
  void mouseReleaseEvent(QMouseEvent *e) override;
  void focusOutEvent(QFocusEvent *e) override;
  void keyPressEvent(QKeyEvent *e) override;
  void resizeEvent(QResizeEvent *e) override;
  void showEvent(QShowEvent *e) override;
  void hideEvent(QHideEvent *e) override;
  void dragMoveEvent(QDragMoveEvent *e) override;
  void wheelEvent(QWheelEvent *) override {}

private:
  void createActions();
  void createMiniToolBar();
  void attach(QTextDocument *document);
  void startEditing(QTextDocument *document);
  void syncControls(const QTextCharFormat &format, Qt::Alignment alignment);
  void alignmentChanged(Qt::Alignment alignment);
  void fontChanged(const QFont &font);
  void colorChanged(const QColor &color);
  void mergeFormatOnWordOrSelection(const QTextCharFormat &format);
  void lockScene();

  QComboBox *m_sizeBox = nullptr;
  QFontComboBox *m_fontBox = nullptr;
  QActionGroup *m_alignGroup = nullptr;
  QAction *m_bold = nullptr, *m_italic = nullptr, *m_underline = nullptr, *m_color = nullptr;
  QAction *m_alignLeft = nullptr, *m_alignRight = nullptr, *m_alignCenter = nullptr;
  WMiniToolBar *m_bar = nullptr;
  QGraphicsTextItem *m_item = nullptr;
  TSmartPointerT<Text> m_text; // held while edited, so its document outlives the editing
  TSmartPointerT<LayoutItem> m_layoutItem; // likewise
  bool m_editingTextBox = false;
  bool m_withAlignment;
  QPointer<QTextDocument> m_document; // the document signalling the editor
  ColorAsker m_askColor;
  QRect m_bounds;
};
