#pragma once

#include <QString>

#include <memory>

class QTextBlockFormat;
class QTextCharFormat;
class QTextCursor;
class QTextEdit;

// A hidden rich-text editor for caption texts: it reads a text as the caption editors do (plain
// text or HTML, as it recognises it) and gives the edited text back as HTML.
class ScratchEditor {
public:
  ScratchEditor();
  ~ScratchEditor();
  ScratchEditor(const ScratchEditor &) = delete;
  ScratchEditor &operator=(const ScratchEditor &) = delete;

  // The text without its characters before the position (removeHead) or from the position on.
  // A position outside the text counts as its start or end.
  QString subHtmlText(const QString &text, int position, bool removeHead);
  // The text followed by the caption and a line break.
  QString append(const QString &text, const QString &caption);
  // The formats merged into the whole text, the block format only with mergeBlock: what the
  // formats leave out keeps its value in every part of the text.
  QString mergeFormats(const QString &text, const QTextCharFormat &charFormat,
                       const QTextBlockFormat &blockFormat, bool mergeBlock);

private:
  QTextCursor load(const QString &text);
  QString html() const;

  std::unique_ptr<QTextEdit> m_edit;
};
