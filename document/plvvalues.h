#pragma once

// The storyboard document's value encodings and small elements, written by the document writer
// and by the exports that use the document's vocabulary (the CelAction document).

#include <QString>

class Arrow;
class AudioTrack;
class SoundSequence;
namespace Larkmere {
class StoryBoard;
}
class Placement;
class QColor;
class QPointF;
class QRectF;
class QSize;
class QTransform;
class QXmlStreamWriter;
class Text;
class Transition;
struct MotionTiming;

namespace Plv {

// A text element holding the text, without the characters XML cannot hold.
void writeText(QXmlStreamWriter &s, const QString &name, const QString &text);
// Each an empty element holding the value in its attributes.
void writePoint(QXmlStreamWriter &s, const QString &name, const QPointF &p);
// An empty name writes "Rect".
void writeRect(QXmlStreamWriter &s, const QRectF &r, const QString &name);
void writeSize(QXmlStreamWriter &s, const QString &name, const QSize &size);
void writeColor(QXmlStreamWriter &s, const QString &name, const QColor &c);
void writeMatrix(QXmlStreamWriter &s, const QString &name, const QTransform &m);
void writePlacement(QXmlStreamWriter &s, const QString &name, const Placement &p);
// The four hold and ease values, only when any is set.
void writeMotionTiming(QXmlStreamWriter &s, const MotionTiming &timing);
// "StartTransition" or "EndTransition" with its type, durations and colour.
void writeTransition(QXmlStreamWriter &s, const QString &element, const Transition &t);
void writeArrow(QXmlStreamWriter &s, const Arrow &arrow);
void writeTextBox(QXmlStreamWriter &s, const Text &text);
// "Settings": the production texts and picture settings; the shrink setting when asked.
void writeSettings(QXmlStreamWriter &s, const Larkmere::StoryBoard &sb, bool withShrink);
// Opens "AudioStrip" with the track's name, visibility, volume and sound switch; the caller
// writes the clips and closes it.
void writeAudioStripStart(QXmlStreamWriter &s, const AudioTrack &track);
// "SoundSequence" of the clip, its audio file stored under the name.
void writeSoundSequence(QXmlStreamWriter &s, const SoundSequence &clip, const QString &fileName);
void writeAnimationStrip(QXmlStreamWriter &s, int index, bool visible);

} // namespace Plv
