/*
 * Writes model values as XML at the point where the caller's QXmlStreamWriter stands. No state is
 * kept here, so the order of calls is the order in the document, and the parent element must
 * already be open. Numbers, switches and texts mostly become text elements through writeText,
 * while points, rectangles, sizes, colours and matrices become empty elements with attributes. The
 * larger elements are put together from these two forms. Each function leaves the stream at the
 * level where it found it, except writeAudioStripStart, which leaves its element open.
 */
#include "document/plvvalues.h"

#include "document/plvcommon.h"
#include "document/plvnames.h"
#include "model/arrow.h"
#include "model/audiotrack.h"
#include "model/motiontiming.h"
#include "model/placement.h"
#include "model/soundsequence.h"
#include "model/storyboard.h"
#include "model/textbox.h"
#include "model/transition.h"

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QTransform>
#include <QXmlStreamWriter>

namespace Plv {

// Callers pass raw text, since the filtering happens here and the stream writer escapes markup.
// Attributes do not pass through here, so free text in an attribute needs its own xmlText call.
void writeText(QXmlStreamWriter &s, const QString &name, const QString &text) {
  s.writeTextElement(name, xmlText(text));
}

void writePoint(QXmlStreamWriter &s, const QString &name, const QPointF &p) {
  // An empty element takes the attributes that follow it and closes itself at the next write. A
  // writeEndElement here would close the parent instead.
  s.writeEmptyElement(name);
  s.writeAttribute(PlvName::X, number(p.x()));
  s.writeAttribute(PlvName::Y, number(p.y()));
}

void writeRect(QXmlStreamWriter &s, const QRectF &r, const QString &name) {
  s.writeEmptyElement(name.isEmpty() ? PlvName::Rect : name);
  s.writeAttribute(PlvName::X, number(r.x()));
  s.writeAttribute(PlvName::Y, number(r.y()));
  // The extent is stored, not the far corner: a rectangle from x 2 to x 12 gives X 2 and W 10.
  s.writeAttribute(PlvName::W, number(r.width()));
  s.writeAttribute(PlvName::H, number(r.height()));
}

void writeSize(QXmlStreamWriter &s, const QString &name, const QSize &size) {
  s.writeEmptyElement(name);
  s.writeAttribute(PlvName::width, number(size.width()));
  s.writeAttribute(PlvName::height, number(size.height()));
}

// Only red, green and blue are stored; the alpha of the colour is not written.
void writeColor(QXmlStreamWriter &s, const QString &name, const QColor &c) {
  s.writeEmptyElement(name);
  s.writeAttribute(PlvName::R, number(c.red()));
  s.writeAttribute(PlvName::G, number(c.green()));
  s.writeAttribute(PlvName::B, number(c.blue()));
}

// Holds the affine part only. The projective terms m13, m23 and m33 are not written, so a
// perspective transform would not survive.
void writeMatrix(QXmlStreamWriter &s, const QString &name, const QTransform &m) {
  s.writeEmptyElement(name);
  s.writeAttribute(PlvName::m11, number(m.m11()));
  s.writeAttribute(PlvName::m12, number(m.m12()));
  s.writeAttribute(PlvName::m21, number(m.m21()));
  s.writeAttribute(PlvName::m22, number(m.m22()));
  s.writeAttribute(PlvName::dx, number(m.dx()));
  s.writeAttribute(PlvName::dy, number(m.dy()));
}

void writePlacement(QXmlStreamWriter &s, const QString &name, const Placement &p) {
  s.writeEmptyElement(name);
  s.writeAttribute(PlvName::posX, number(p.pos.x()));
  s.writeAttribute(PlvName::posY, number(p.pos.y()));
  s.writeAttribute(PlvName::scaleX, number(p.scaleX));
  s.writeAttribute(PlvName::scaleY, number(p.scaleY));
  s.writeAttribute(PlvName::angle, number(p.angle));
  s.writeAttribute(PlvName::centerX, number(p.center.x()));
  s.writeAttribute(PlvName::centerY, number(p.center.y()));
}

// The values get no element of their own: they become direct children of whatever is open, such as
// a layer or a camera. When the timing is unset nothing is written, so a reader has to treat their
// absence as no timing.
void writeMotionTiming(QXmlStreamWriter &s, const MotionTiming &timing) {
  if (!timing.hasTiming()) return;
  writeText(s, PlvName::StartOffset, number(timing.startOffset));
  writeText(s, PlvName::EndOffset, number(timing.endOffset));
  writeText(s, PlvName::EaseIn, number(timing.easeIn));
  writeText(s, PlvName::EaseOut, number(timing.easeOut));
}

void writeTransition(QXmlStreamWriter &s, const QString &element, const Transition &t) {
  s.writeStartElement(element);
  writeText(s, PlvName::Type, number(t.getType()));
  writeText(s, PlvName::Duration, number(t.getDuration()));
  writeText(s, PlvName::StartDuration, number(t.getStartDuration()));
  writeText(s, PlvName::EndDuration, number(t.getEndDuration()));
  writeColor(s, PlvName::Color, t.getColor());
  s.writeEndElement();
}

void writeArrow(QXmlStreamWriter &s, const Arrow &arrow) {
  s.writeStartElement(PlvName::Arrow);
  writeText(s, PlvName::ArrowText, arrow.text);
  writeText(s, PlvName::BorderSize, number(arrow.borderSize));
  writePoint(s, PlvName::Start, arrow.getStart());
  writePoint(s, PlvName::Mid, arrow.getMid());
  writePoint(s, PlvName::End, arrow.getEnd());
  writePoint(s, PlvName::Edge, arrow.getArrowCornerOffset());
  writeText(s, PlvName::StartWidth, number(arrow.getStartWidth()));
  writeText(s, PlvName::EndWidth, number(arrow.getEndWidth()));
  s.writeEndElement();
}

void writeTextBox(QXmlStreamWriter &s, const Text &text) {
  s.writeStartElement(PlvName::Text);
  writeRect(s, text.boundingRect(), PlvName::Rect);
  // The HTML is stored as escaped text, not as nested elements: a b tag in it appears as &lt;b&gt;
  // in the document.
  writeText(s, PlvName::Html, text.toHtml());
  s.writeEndElement();
}

void writeSettings(QXmlStreamWriter &s, const Larkmere::StoryBoard &sb, bool withShrink) {
  s.writeStartElement(PlvName::Settings);
  writeText(s, PlvName::production, sb.getProduction());
  writeText(s, PlvName::title, sb.getTitle());
  writeText(s, PlvName::episode, sb.getEpisode());
  writeText(s, PlvName::episodeCode, sb.getEpisodeCode());
  writeText(s, PlvName::frameCountOffset, number(sb.getFrameCountOffset()));
  writeText(s, PlvName::FieldAR, number(sb.getFieldAR()));
  writeText(s, PlvName::fps, number(sb.getFPS()));
  if (withShrink) writeText(s, PlvName::shrink, number(sb.getShrink()));
  writeText(s, PlvName::defaultCameraSize, number(sb.getDefaultCameraSize()));
  writeText(s, PlvName::verticalFit, boolean(sb.getVerticalFit()));
  writeText(s, PlvName::printHighRes, boolean(sb.getPrintHighRes()));
  writeSize(s, PlvName::cameraSize, sb.getCameraSize());
  writeSize(s, PlvName::canvasSize, sb.getCanvasSize());
  s.writeEndElement();
}

// All four attributes have to be written before the first clip, because the stream writer accepts
// attributes only directly after a start tag. The caller's writeEndElement is needed even for a
// track without clips.
void writeAudioStripStart(QXmlStreamWriter &s, const AudioTrack &track) {
  s.writeStartElement(PlvName::AudioStrip);
  s.writeAttribute(PlvName::name, xmlText(track.getName()));
  // The track's own shown or hidden state, not whether the timeline happens to be on screen.
  s.writeAttribute(PlvName::visible, boolean(track.isVisible()));
  s.writeAttribute(PlvName::volume, number(track.getVolume()));
  s.writeAttribute(PlvName::enabled, boolean(track.isSoundEnabled()));
}

// The name comes from the caller because it may differ from the clip's own path: if another sound
// already holds voice.wav in the companion folder, PlvWriter may store this one as voice_2.wav and
// pass that.
void writeSoundSequence(QXmlStreamWriter &s, const SoundSequence &clip, const QString &fileName) {
  s.writeStartElement(PlvName::SoundSequence);
  writeText(s, PlvName::startFrame, number(clip.startFrame));
  writeText(s, PlvName::fileName, fileName);
  writeText(s, PlvName::startOffset, number(clip.startOffset));
  writeText(s, PlvName::endOffset, number(clip.endOffset));
  s.writeEndElement();
}

void writeAnimationStrip(QXmlStreamWriter &s, int index, bool visible) {
  s.writeEmptyElement(PlvName::AnimationStrip);
  s.writeAttribute(PlvName::index, number(index));
  s.writeAttribute(PlvName::visible, boolean(visible));
}

} // namespace Plv
