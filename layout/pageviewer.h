#pragma once

#include <QAbstractScrollArea>
#include <QPointer>
#include <QTransform>

#include <memory>

class LayoutItem;
class LayoutItemDragTool;
class LayoutItemSelection;
class PageSetup;
class PrintLayout;
class PrintPreview;
class QMimeData;
class QPrinter;
class QTextDocument;
class TextEdit;

// The page canvas of the layout editor: one sheet of paper with the layout's frames, in page
// units (the screen's logical pixels, origin at the paper's top-left) mapped to the viewport by
// the view matrix. Frames are dropped from the palette, picked, moved and scaled by their
// handles, their text edited in place; the view zooms and pans and snaps to a grid.
class PageViewer : public QAbstractScrollArea {
  Q_OBJECT
public:
  enum ToolMode { EditMode = 0, ZoomMode = 1, HandMode = 2 };

  explicit PageViewer(PrintPreview *editor);
  ~PageViewer() override;

  PrintLayout *getPrintLayout() const { return m_layout; }
  void setPrintLayout(PrintLayout *layout);
  LayoutItemSelection *getSelection() const { return m_selection.get(); }
  PageSetup &getPageSetup() const { return *m_pageSetup; }
  QPrinter &printer() const;
  // Recomputes the page geometry from the printer into the layout, and repaints.
  void viewportSetup();

  const QTransform &getViewMatrix() const { return m_viewMatrix; }
  void setViewMatrix(const QTransform &m);
  int getToolMode() const { return m_toolMode; }
  void setToolMode(int mode) { m_toolMode = mode; }
  bool isSnapToGrid() const { return m_snapToGrid; }
  int getGridSize() const { return m_gridSize; }
  void setSnapToGrid(bool on);
  // Sizes below 1 are taken as 1.
  void setGridSize(int size);
  TextEdit *getTextEdit() const { return m_textEdit.get(); }
  LayoutItemDragTool *getDragTool() const { return m_dragTool.get(); }
  // The tool cursor shown over the page (ids of ToolCursor), -1 before the pointer moved.
  int getCursorId() const { return m_cursorId; }

  void pan(const QPoint &delta);
  void zoom(const QPoint &center, double factor);
  QPoint map(const QPoint &viewportPoint) const;

  // Without force a coordinate goes to the grid line at or toward zero from it only when
  // within 10 units of it.
  void snapPoint(QPoint &p, bool force) const;
  int snapValue(int v) const;
  void snapItemPosAndSize(LayoutItem *item) const;
  int posToItem(const QPoint &pagePoint) const;

  // Ends a move or scale under way as its release would, at the last point shown, with its one
  // undo step: the rest of that press reaches nothing. The request that ends every gesture
  // (before Undo, Redo, a save, a print, the window's close) asks it.
  void endDrag();

  // Edits the frame's text in place; each session's typing is one undo step.
  void showTextEdit(LayoutItem *item);
  // Gives the frame the text (HTML) an undo step holds, without recording a step.
  void setItemText(LayoutItem *item, const QString &html);
  void drawPageLayout(QPainter *p, bool margins, bool grid, bool border);
  // Draws page (0-based) of the current storyboard, page units times scale.
  void drawPage(QPainter *p, int page, double scale);

  // The palette's drag payload: the code, or empty when the data is not one readable code.
  static QString readItemCode(const QMimeData *data);
  // A new frame for a palette code, null for a code that creates none on this layout.
  static LayoutItem *createItem(const QString &code, const PrintLayout *layout);
  // Creates the frame for the code centred at the page point and pushes its "Drop Item" step;
  // false when the code creates nothing.
  bool dropItem(const QString &code, const QPoint &pagePoint);

protected:
  bool event(QEvent *e) override;
  void mousePressEvent(QMouseEvent *e) override;
  void mouseMoveEvent(QMouseEvent *e) override;
  void mouseReleaseEvent(QMouseEvent *e) override;
  void mouseDoubleClickEvent(QMouseEvent *e) override;
  void wheelEvent(QWheelEvent *e) override;
  void focusInEvent(QFocusEvent *e) override;
  void hideEvent(QHideEvent *e) override;
  void paintEvent(QPaintEvent *e) override;
  void resizeEvent(QResizeEvent *e) override;
  void dragEnterEvent(QDragEnterEvent *e) override;
  void dragMoveEvent(QDragMoveEvent *e) override;
  void dropEvent(QDropEvent *e) override;

private slots:
  void onLayoutModified();
  void onTextEdited();

private:
  void leftPress(const QPoint &p, Qt::KeyboardModifiers modifiers);
  bool startScale(const QPoint &p, const QPoint &sp, Qt::KeyboardModifiers modifiers);
  // The left button's gesture ends with the pointer at the viewport point.
  void finishDrag(const QPoint &pos);
  // The move or scale under way, or none: the tool handle knows while one is.
  void setDragTool(LayoutItemDragTool *tool);
  std::unique_ptr<LayoutItemDragTool> takeDragTool();
  void updateCursor(const QPoint &p);
  void changePicture(LayoutItem *item);
  bool textEditActive() const;

  PrintPreview *m_editor;
  PrintLayout *m_layout = nullptr; // one reference held
  std::unique_ptr<LayoutItemSelection> m_selection;
  std::unique_ptr<LayoutItemDragTool> m_dragTool;
  std::unique_ptr<PageSetup> m_pageSetup;
  std::unique_ptr<TextEdit> m_textEdit;
  QString m_editedText; // the edited frame's text as last recorded
  int m_editSession = 0;
  bool m_applyingText = false;
  QTransform m_viewMatrix;
  QPoint m_lastPos, m_pressPos;
  bool m_leftHeld = false, m_panning = false;
  int m_toolMode = EditMode;
  int m_gridSize = 50;
  bool m_snapToGrid = false;
  int m_cursorId = -1;
};
