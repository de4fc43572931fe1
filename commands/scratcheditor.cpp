/*
 * Every edit loads its text into the one hidden QTextEdit, replacing the text before it, changes
 * the document through a cursor and reads it all back as HTML.
 */
#include "commands/scratcheditor.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>

ScratchEditor::ScratchEditor() : m_edit(std::make_unique<QTextEdit>()) {
  m_edit->setVisible(false);
}

ScratchEditor::~ScratchEditor() = default;

QTextCursor ScratchEditor::load(const QString &text) {
  m_edit->setText(text);
  return m_edit->textCursor();
}

QString ScratchEditor::html() const { return m_edit->document()->toHtml(); }

QString ScratchEditor::subHtmlText(const QString &text, int position, bool removeHead) {
  QTextCursor cursor = load(text);
  // The count includes the closing paragraph separator, so "abc" counts 4 and its last cursor
  // position is 3.
  const int pos = std::clamp(position, 0, m_edit->document()->characterCount() - 1);
  // With "abcde" and position 2, removing the head leaves "cde", otherwise "ab" stays.
  if (removeHead) {
    cursor.movePosition(QTextCursor::Start);
    cursor.setPosition(pos, QTextCursor::KeepAnchor);
  } else {
    cursor.setPosition(pos);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
  }
  cursor.removeSelectedText();
  return html();
}

QString ScratchEditor::append(const QString &text, const QString &caption) {
  QTextCursor cursor = load(text);
  cursor.movePosition(QTextCursor::End);
  // Inserting moves the cursor behind the caption, so the break follows it.
  cursor.insertHtml(caption);
  cursor.insertHtml(QStringLiteral("<br>"));
  return html();
}

QString ScratchEditor::mergeFormats(const QString &text, const QTextCharFormat &charFormat,
                                    const QTextBlockFormat &blockFormat, bool mergeBlock) {
  QTextCursor cursor = load(text);
  cursor.select(QTextCursor::Document);
  if (mergeBlock) cursor.mergeBlockFormat(blockFormat);
  cursor.mergeCharFormat(charFormat);
  return html();
}
