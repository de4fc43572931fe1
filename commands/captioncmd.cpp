/*
 * Moves and renames storyboard captions through undo records. Both entry points check the
 * storyboard and the indices first, then push a record that makes the change in redo() and takes
 * it back in undo().
 */
#include "commands/panelcmd.h"

#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "commands/undo.h"
#include "model/storyboard.h"

#include <QUndoCommand>

namespace {
using Larkmere::StoryBoard;

StoryBoard *currentStoryBoard() { return TApp::instance()->getStoryBoardHandle()->getStoryBoard(); }

bool isCaptionIndex(const StoryBoard *sb, int index) {
  return index >= 0 && index < sb->getCaptionCount();
}

// Undo is the same move with the ends exchanged: a caption moved from 1 to 3 goes back from 3 to
// 1. The storyboard is a plain pointer and has to outlive the record.
class UndoMoveCaption : public QUndoCommand {
public:
  UndoMoveCaption(int from, int to, StoryBoard *sb)
      : QUndoCommand(QStringLiteral("Move Caption")), m_from(from), m_to(to), m_storyBoard(sb) {}
  void redo() override { m_storyBoard->moveCaptionTitle(m_from, m_to); }
  void undo() override { m_storyBoard->moveCaptionTitle(m_to, m_from); }

private:
  int m_from;
  int m_to;
  StoryBoard *m_storyBoard;
};

// The old title is read at construction, so the record must be built before the caption is
// renamed.
class UndoRenameCaption : public QUndoCommand {
public:
  UndoRenameCaption(StoryBoard *sb, int index, const QString &title)
      : QUndoCommand(QStringLiteral("Rename Caption")), m_storyBoard(sb), m_index(index),
        m_newTitle(title), m_oldTitle(sb->getCaptionTitle(index)) {}
  void redo() override { m_storyBoard->renameCaptionTitle(m_index, m_newTitle); }
  void undo() override { m_storyBoard->renameCaptionTitle(m_index, m_oldTitle); }

private:
  StoryBoard *m_storyBoard;
  int m_index;
  QString m_newTitle;
  QString m_oldTitle;
};
} // namespace

namespace PanelCmd {

void moveCaption(int from, int to) {
  StoryBoard *sb = currentStoryBoard();
  if (!sb || !isCaptionIndex(sb, from) || !isCaptionIndex(sb, to)) return;
  Undo::push(new UndoMoveCaption(from, to, sb));
}

void renameCaption(int index, const QString &title) {
  StoryBoard *sb = currentStoryBoard();
  if (!sb || !isCaptionIndex(sb, index)) return;
  Undo::push(new UndoRenameCaption(sb, index, title));
}

} // namespace PanelCmd
