/*
 * Streams the interchange document through one XML writer: a bin with a clip for each scene in the
 * range that has frames, then a sequence that lays the same scenes end to end. writeFile sets the
 * device, resets the running start and calls writeBin before writeSequence. Both walk the same
 * range with the same hasClip test, so their scene ids agree. The suffix and the audio flag are
 * read while writing, so they must be set beforehand. The path helpers are static, which lets a
 * clip renderer arrive at the names the document refers to without building a writer.
 */
#include "export/finalcutwriter.h"

#include "model/scene.h"
#include "model/storyboard.h"

#include <QDir>
#include <QUrl>

// The range is taken as given: with first greater than last the loops do not run, and the bin and
// the track come out empty. The storyboard pointer is kept and read on each write, so it must stay
// valid until writeFile has returned.
FinalCutWriter::FinalCutWriter(Larkmere::StoryBoard *sb, const QFileInfo &file, int first, int last)
    : m_sb(sb), m_file(file), m_first(first), m_last(last) {
  m_stream.setAutoFormatting(true);
}

// Cuts at the first dot, so show.v1.xml and show.v2.xml both give "show" and share the bin folder
// show_bin and its clip names.
QString FinalCutWriter::base() const { return m_file.baseName(); }

// Only builds the name; the folder is not created here.
QString FinalCutWriter::binFolder(const QFileInfo &file) {
  return file.absolutePath() + QStringLiteral("/") + file.baseName() + QStringLiteral("_bin");
}

// The number is the scene index as passed to getScene, without padding. For /a/show.xml, scene 3
// and suffix mov the result is /a/show_bin/show_scene_3.mov. The files on disk must carry exactly
// this name, because writeBin puts the same path into the document.
QString FinalCutWriter::clipPath(const QFileInfo &file, int scene, const QString &suffix) {
  return binFolder(file) + QStringLiteral("/") + file.baseName() + QStringLiteral("_scene_") +
         QString::number(scene) + QStringLiteral(".") + suffix;
}

// Accepts null, so the result of getScene can be passed straight in. The panel count is tested
// before the frame count is asked for.
bool FinalCutWriter::hasClip(const Larkmere::Scene *scene) {
  return scene && scene->getPanelCount() > 0 && scene->getFrameCount() > 0;
}

// Does not open or close the device. The running start goes back to 0 so that a second call lays
// its clips out from the beginning again. The error state of the stream lasts once a write has
// failed, so one test at the end covers the whole document.
bool FinalCutWriter::writeFile(QIODevice *device) {
  m_stream.setDevice(device);
  m_runningStart = 0;
  m_stream.writeStartDocument();
  m_stream.writeDTD(QStringLiteral("<!DOCTYPE xmeml>"));
  m_stream.writeStartElement(QStringLiteral("xmeml"));
  m_stream.writeAttribute(QStringLiteral("version"), QStringLiteral("4"));
  m_stream.writeStartElement(QStringLiteral("project"));
  m_stream.writeTextElement(QStringLiteral("name"), base());
  m_stream.writeStartElement(QStringLiteral("children"));
  writeBin();
  writeSequence();
  m_stream.writeEndElement(); // children
  m_stream.writeEndElement(); // project
  m_stream.writeEndElement(); // xmeml
  m_stream.writeEndDocument();
  return !m_stream.hasError();
}

// Clips keep their scene index, so a scene without frames leaves a gap: if scene 1 of 0 to 2 is
// empty, the ids end in 0 and 2. Renumbering here alone would part them from the clip files and
// the sequence.
void FinalCutWriter::writeBin() {
  m_stream.writeStartElement(QStringLiteral("bin"));
  m_stream.writeTextElement(QStringLiteral("name"), base() + QStringLiteral("_BIN"));
  m_stream.writeStartElement(QStringLiteral("children"));
  for (int i = m_first; i <= m_last; ++i) {
    const Larkmere::Scene *scene = m_sb->getScene(i);
    if (!hasClip(scene)) continue;
    const QString frames = number(scene->getFrameCount());
    m_stream.writeStartElement(QStringLiteral("clip"));
    m_stream.writeAttribute(QStringLiteral("id"), base() + QStringLiteral("_scene_") + number(i));
    m_stream.writeTextElement(QStringLiteral("updatebehavior"), QStringLiteral("addifnotfound"));
    m_stream.writeTextElement(QStringLiteral("name"),
                              base() + QStringLiteral("_clip_") + number(i));
    m_stream.writeTextElement(QStringLiteral("duration"), frames);
    writeRateElement();
    m_stream.writeStartElement(QStringLiteral("file"));
    m_stream.writeAttribute(QStringLiteral("id"), base() + QStringLiteral("_file_id_") + number(i));
    m_stream.writeTextElement(QStringLiteral("name"),
                              base() + QStringLiteral("_file_") + number(i));
    // Relative to the root, so without a leading slash; the slashes stay as they are.
    const QString relative = QDir(QDir::rootPath()).relativeFilePath(clipPath(m_file, i, m_suffix));
    // Spaces and other special characters are percent-encoded while the slashes are spared, so
    // "a/my show_bin" becomes "a/my%20show_bin". The encoded bytes are plain ASCII, so reading
    // them as Latin-1 loses nothing.
    m_stream.writeTextElement(QStringLiteral("pathurl"),
                              QString::fromLatin1(QUrl::toPercentEncoding(relative, "/")));
    m_stream.writeStartElement(QStringLiteral("timecode"));
    m_stream.writeTextElement(QStringLiteral("frame"), frames);
    m_stream.writeEndElement(); // timecode
    m_stream.writeEndElement(); // file
    m_stream.writeEndElement(); // clip
  }
  m_stream.writeEndElement(); // children
  m_stream.writeEndElement(); // bin
}

void FinalCutWriter::writeSequence() {
  m_stream.writeStartElement(QStringLiteral("sequence"));
  m_stream.writeTextElement(QStringLiteral("name"), base() + QStringLiteral("_SEQUENCE"));
  m_stream.writeTextElement(QStringLiteral("duration"), number(m_sb->getTotalFrameCount()));
  writeRateElement();
  m_stream.writeStartElement(QStringLiteral("timecode"));
  m_stream.writeTextElement(QStringLiteral("string"), QStringLiteral("00:00:00:00"));
  m_stream.writeTextElement(QStringLiteral("frame"), QStringLiteral("0"));
  m_stream.writeEndElement(); // timecode
  m_stream.writeStartElement(QStringLiteral("media"));
  m_stream.writeStartElement(QStringLiteral("video"));
  m_stream.writeStartElement(QStringLiteral("track"));
  for (int i = m_first; i <= m_last; ++i) {
    // writeClipItem reads the scene from this member without a null test, so it is called only
    // after hasClip has accepted the scene.
    m_scene = m_sb->getScene(i);
    if (hasClip(m_scene)) writeClipItem(i);
  }
  m_scene = nullptr;
  m_stream.writeEndElement(); // track
  m_stream.writeEndElement(); // video
  if (m_audio) {
    m_stream.writeStartElement(QStringLiteral("audio"));
    m_stream.writeStartElement(QStringLiteral("track"));
    // Uses the same skip test as the video track, so each audio item has a video item with the
    // same id. These items carry no times and leave the running start alone.
    for (int i = m_first; i <= m_last; ++i) {
      if (!hasClip(m_sb->getScene(i))) continue;
      m_stream.writeStartElement(QStringLiteral("clipitem"));
      m_stream.writeAttribute(QStringLiteral("id"), base() + QStringLiteral("_scene_") + number(i));
      m_stream.writeStartElement(QStringLiteral("sourcetrack"));
      m_stream.writeTextElement(QStringLiteral("mediatype"), QStringLiteral("audio"));
      m_stream.writeTextElement(QStringLiteral("trackindex"), QStringLiteral("1"));
      m_stream.writeEndElement(); // sourcetrack
      m_stream.writeEndElement(); // clipitem
    }
    m_stream.writeEndElement(); // track
    m_stream.writeEndElement(); // audio
  }
  m_stream.writeEndElement(); // media
  m_stream.writeEndElement(); // sequence
}

// Uses the whole clip: in is 0 and out is its length. Scenes of 24 and 36 frames get start 0, end
// 24 and then start 24, end 60, so each end is the next start.
void FinalCutWriter::writeClipItem(int scene) {
  const int frames = m_scene->getFrameCount();
  m_stream.writeStartElement(QStringLiteral("clipitem"));
  m_stream.writeAttribute(QStringLiteral("id"), base() + QStringLiteral("_scene_") + number(scene));
  m_stream.writeTextElement(QStringLiteral("duration"), number(frames));
  m_stream.writeTextElement(QStringLiteral("in"), QStringLiteral("0"));
  m_stream.writeTextElement(QStringLiteral("out"), number(frames));
  m_stream.writeTextElement(QStringLiteral("start"), number(m_runningStart));
  m_stream.writeTextElement(QStringLiteral("end"), number(m_runningStart + frames));
  m_stream.writeEndElement(); // clipitem
  // Moved on only after start and end are written; skipped scenes never get here and so take no
  // room on the track.
  m_runningStart += frames;
}

// Shared by the bin clips and the sequence, so that their frame counts are stated at one and the
// same rate.
void FinalCutWriter::writeRateElement() {
  m_stream.writeStartElement(QStringLiteral("rate"));
  m_stream.writeTextElement(QStringLiteral("ntsc"), QStringLiteral("FALSE"));
  m_stream.writeTextElement(QStringLiteral("timebase"), number(m_sb->getFPS()));
  m_stream.writeEndElement();
}
