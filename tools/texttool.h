#pragma once

#include "commands/vectorobjectselection.h"
#include "app/tool.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

class Text;
class TextDragTool;
class TextEdit;

// Places, selects and moves the text boxes of the sketch the canvas shows and opens the floating
// rich-text editor on them. A click on empty canvas with nothing selected makes a box ("Type")
// and opens the editor; a press on a box selects it and a drag moves it; a double click on the
// selected box opens the editor. What one opening of the editor changes in a box is one undo
// step, recorded as soon as the text first changes, so the document is marked modified and
// closing asks to save.
class TextTool : public QObject, public TTool {
  Q_OBJECT
public:
  TextTool();
  ~TextTool() override;

  int getToolType() const override { return ObjectType; }
  int getCursorId() const override;

  void resetTextEdit();
  void selectText(int index);
  void showTextEdit(Text *text);
  TextEdit *getTextEdit() const { return m_editor.get(); }
  VectorObjectSelection *getSelection() { return &m_selection; }

  void onActivate() override;
  void onDeactivate() override;
  void forgetStoryBoard() override;
  void onEnter() override;
  void onLeave() override;
  void mouseMove(const TPointD &pos, const TMouseEvent &e) override;
  void leftButtonDown(const TPointD &pos, const TMouseEvent &e) override;
  void leftButtonDrag(const TPointD &pos, const TMouseEvent &e) override;
  void leftButtonUp(const TPointD &pos, const TMouseEvent &e) override;
  void leftButtonDoubleClick(const TPointD &pos, const TMouseEvent &e) override;

private:
  bool viewerShowsObjects() const;
  Sketch *viewerSketch() const;
  Text *selectedText();
  void onEditorChanged();
  void endSession();

  VectorObjectSelection m_selection;
  std::unique_ptr<TextDragTool> m_dragTool;
  std::unique_ptr<TextEdit> m_editor;
  // Editors closed while Qt may still deliver events about them: each is deleted at the next
  // turn of the event loop, or with the tool if none comes.
  std::vector<QPointer<TextEdit>> m_closedEditors;
  bool m_createOnRelease = false;
  bool m_overSelected = false;
  bool m_overOther = false;

  // The open editing session: the box, its sketch, its content when the editor opened, and
  // whether its step has been recorded.
  TSmartPointerT<Text> m_sessionText;
  TSmartPointerT<Sketch> m_sessionSketch;
  QString m_sessionHtml;
  bool m_sessionOpen = false;
  bool m_sessionRecorded = false;
};
