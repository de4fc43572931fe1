#pragma once

#include <QFileInfo>
#include <QString>
#include <QXmlStreamWriter>

class QIODevice;

namespace Larkmere {
class Scene;
class StoryBoard;
} // namespace Larkmere

// Writes the Final Cut interchange file ("xmeml" version 4) of a scene range: a bin listing one
// clip per scene and a sequence laying the clips end to end. The clips live in a bin folder
// beside the file, named from the file's base name (up to its first dot).
class FinalCutWriter {
public:
  // Scenes first to last, both included.
  FinalCutWriter(Larkmere::StoryBoard *sb, const QFileInfo &file, int first, int last);

  // The clip suffix, "mov" unless told ("avi").
  void setClipSuffix(const QString &suffix) { m_suffix = suffix; }
  // Whether the sequence carries an audio track (the timeline holds audio strips).
  void setAudio(bool audio) { m_audio = audio; }

  // Writes the whole document to the open device; false when the device failed.
  bool writeFile(QIODevice *device);

  // Where the clip of the scene is written for the file.
  static QString clipPath(const QFileInfo &file, int scene, const QString &suffix);
  static QString binFolder(const QFileInfo &file);
  // Whether the scene gets a clip: one with frames. A scene without panels has none.
  static bool hasClip(const Larkmere::Scene *scene);

private:
  void writeBin();
  void writeSequence();
  void writeClipItem(int scene);
  void writeRateElement();
  QString base() const;
  QString number(int value) const { return QString::number(value); }

  QXmlStreamWriter m_stream;
  Larkmere::StoryBoard *m_sb;
  QFileInfo m_file;
  Larkmere::Scene *m_scene = nullptr;
  int m_runningStart = 0;
  int m_first, m_last;
  QString m_suffix = QStringLiteral("mov");
  bool m_audio = false;
};
