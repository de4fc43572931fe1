#pragma once

#include "pagelayout/layoutitem.h"

#include <QPixmap>

#include <memory>

// The panel's sketch (type 0) and sketch note (type -9): the width is free, the height follows
// the current camera's aspect, so the frame always has the camera's proportions.
class SketchItem : public LayoutItem {
public:
  SketchItem();
  void draw(QPainter &p) override;
  void drawTools(QPainter &p) override { drawHandles(p, false); }
  LayoutItem *clone() override;
  QRectF getRect() const override;
  void scale(const QSizeF &size) override { m_width = size.width(); }
  double getWidth() const override { return getRect().width(); }
  double getHeight() const override { return getRect().height(); }
  int getClickedTool(const QPointF &p) override { return clickedHandle(p, false); }

protected:
  SketchItem(ObjectType type, const QString &name);
  SketchItem *copyPlacementTo(SketchItem *item) const;
};

class SketchNoteItem : public SketchItem {
public:
  SketchNoteItem();
  LayoutItem *clone() override;
};

// Caption k of a panel; its label is the storyboard's caption title.
class NoteItem : public LayoutItem {
public:
  NoteItem();
  void setNoteNumber(int k);
  int getNoteNumber() const { return m_noteNumber; }
  void draw(QPainter &p) override { drawLabelledBox(p, getText()); }
  void drawTools(QPainter &p) override { drawHandles(p, true); }
  LayoutItem *clone() override;
  QString getText() const override;
  int getClickedTool(const QPointF &p) override { return clickedHandle(p, true); }

private:
  int m_noteNumber = 0;
};

// A fixed picture, one page unit per pixel when set.
class ImageItem : public LayoutItem {
public:
  ImageItem();
  void setPixmap(const QPixmap &pixmap);
  const QPixmap &getPixmap() const { return m_pixmap; }
  void draw(QPainter &p) override;
  void drawTools(QPainter &p) override { drawHandles(p, true); }
  LayoutItem *clone() override;
  int getClickedTool(const QPointF &p) override { return clickedHandle(p, true); }

private:
  QPixmap m_pixmap;
};

// The frames whose content is a rich-text document.
class TextFrameItem : public LayoutItem {
public:
  ~TextFrameItem() override;
  void draw(QPainter &p) override;
  void drawTools(QPainter &p) override { drawHandles(p, true); }
  QString getText() const override;
  void setText(const QString &html) override;
  QTextDocument *getDocument() override { return m_document.get(); }
  int getClickedTool(const QPointF &p) override { return clickedHandle(p, true); }

protected:
  explicit TextFrameItem(ObjectType type);
  // Before drawing: the field frames bring their value up to date.
  virtual void updateText() {}
  void copyTextTo(TextFrameItem *other) const;

  std::unique_ptr<QTextDocument> m_document;
};

// Free text.
class TextItem : public TextFrameItem {
public:
  TextItem();
  LayoutItem *clone() override;
};

// The page number: printing puts it in place of a "#" standing alone between tags.
class PageItem : public TextFrameItem {
public:
  PageItem();
  LayoutItem *clone() override;
};

// A value of the storyboard: production, title, episode, partial duration (filled while
// printing), total duration, episode code.
class StoryBoardItem : public TextFrameItem {
public:
  enum StringType { Production, Title, Episode, PartialDuration, TotalDuration, EpisodeCode };
  explicit StoryBoardItem(int stringType);
  int getStringType() const { return m_stringType; }
  const QString &getOldText() const { return m_oldText; }
  void setOldText(const QString &t) { m_oldText = t; }
  LayoutItem *clone() override;
  void updateText() override;
  // The value this field shows now; empty for the partial duration.
  QString currentValue() const;

private:
  int m_stringType;
  QString m_oldText;
};

// A value of each printed panel: number, note 1, note 2, duration. On the page it shows its
// placeholder, which printing replaces panel by panel.
class PanelBarItem : public TextFrameItem {
public:
  explicit PanelBarItem(ObjectType type);
  const QString &getOldText() const { return m_oldText; }
  void setOldText(const QString &t) { m_oldText = t; }
  void draw(QPainter &p) override;
  LayoutItem *clone() override;
  void updateText() override;
  // "P#", "N1", "N2" or the zero time code of the current form.
  QString placeholder() const;

private:
  QString m_oldText;
};

// Puts the value in place of the old one in the document's text (never in its markup), keeping
// the formatting around it; an empty old value makes the document the plain value. Returns the
// new old value.
void replaceFieldValue(QTextDocument *document, QString &oldText, const QString &value);
