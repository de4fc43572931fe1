#pragma once

#include <QFileInfo>
#include <QString>
#include <QXmlStreamReader>

class QIODevice;
namespace Larkmere {
class Panel;
class Scene;
class StoryBoard;
} // namespace Larkmere

// Reads a Final Draft screenplay (.fdx) into a storyboard: every scene heading becomes a scene,
// every action paragraph a panel whose caption 0 holds the action; character names, dialogue and
// parentheticals go into caption 1, transitions and shots into caption 2; the scene's title and
// heading text become the panel notes. Caption texts are HTML, the screenplay's text escaped.
//
// The reader only writes into the model: the caller shows the wait cursor and the message, and
// announces the new storyboard. New panels take their captions from the current storyboard, so
// the storyboard read into is the current one, or stands in for it (CurrentStoryBoardScope).
class FinalDraftReader : public QXmlStreamReader {
public:
  FinalDraftReader(Larkmere::StoryBoard *storyBoard, const QFileInfo &file);

  // Reads the whole document. On an XML error the scenes read so far stay and false is returned;
  // errorMessage() then says where reading stopped. Whatever was added, the storyboard's panel
  // list and frame map are rebuilt before returning.
  bool read(QIODevice *device);
  // Where and why reading stopped; empty after a complete read.
  QString errorMessage() const;
  // Whether the document held a screenplay: a "FinalDraft" document with a "Content" element.
  // Any other document changes nothing.
  bool hasContent() const { return m_contentFound; }
  // Whether the screenplay held a scene heading, so that the storyboard has a scene and a panel.
  bool hasScenes() const { return m_scenesAdded > 0; }
  // What to tell the user after a read that brought no storyboard: where and why reading
  // stopped, that the file holds no screenplay, or that its screenplay has no scene heading.
  // Empty after a screenplay with scenes was read whole.
  QString message() const;

  void readScriptContent();
  void readParagraph();
  void readSceneHeading();
  void readSceneProperties();
  // The text of the paragraph's "Text" children, joined; the reader ends on the paragraph's end.
  QString readTextTag();
  void readUnknownElement();

private:
  void appendToCaption(int index, const QString &html, bool newLine);
  void readAction();

  Larkmere::StoryBoard *m_storyBoard; // not owned
  QFileInfo m_file;
  Larkmere::Scene *m_scene = nullptr;
  Larkmere::Panel *m_panel = nullptr;
  QString m_sceneTitle;
  QString m_headingText;
  int m_actionCount = 0;
  int m_scenesAdded = 0;
  bool m_contentFound = false;
};
