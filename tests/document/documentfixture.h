/*
 * Turns a storyboard into document bytes and back in memory, and flattens a model into text,
 * checksums or images, so that two models can be compared as plain lists. writeDocument and
 * readDocument run the writer and the reader over a QBuffer; readDocument also replaces the
 * application's current storyboard, which current() then returns. The dump functions walk the
 * model by position, so a changed order shows as a difference just as a changed value does. They
 * divide the work: dump covers settings and structure, dumpSounds the samples and panelPixels the
 * pictures, so equal results from one say nothing about the other two.
 */
#pragma once

// Helpers shared by the document tests: writing a storyboard to bytes, reading bytes into a fresh
// current storyboard, checking a document with xmllint, and a text dump of everything a document
// stores, to compare two models.

#include "storyboardfixture.h"

#include "document/plvreader.h"
#include "document/plvwriter.h"
#include "mainwindow/mainwindow.h"
#include "model/arrow.h"
#include "model/audiotrack.h"
#include "model/camera.h"
#include "model/caption.h"
#include "model/dialogue.h"
#include "model/layer.h"
#include "model/sketch.h"
#include "model/soundsequence.h"
#include "model/textbox.h"
#include "model/transition.h"
#include "model/xsheetpage.h"
#include "timeline/audiostrip.h"
#include "timeline/timeline.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <vector>

namespace fixture {

// The path is only handed to the writer as a QFileInfo; the document itself goes into the buffer.
// The bytes are returned on failure too, holding whatever was written by then, so a caller that
// cares must pass ok.
inline QByteArray writeDocument(Larkmere::StoryBoard *sb, const QString &path,
                                bool onlyModified = true, bool *ok = nullptr) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  PlvWriter writer(sb, QFileInfo(path));
  const bool written = writer.writeFile(&buffer, onlyModified).ok();
  if (ok) *ok = written;
  return buffer.data();
}

// Reads the document into a new current storyboard (the undo stack is renewed with it). shown
// gets what the user would be told: the reason the document did not read, or the notices.
inline bool readDocument(const QByteArray &bytes, const QString &path,
                         std::unique_ptr<QUndoStack> &stack, QStringList *shown = nullptr) {
  // The new storyboard is made before anything is read, so a document that fails to read does not
  // bring the earlier storyboard back.
  Larkmere::StoryBoard *sb = freshStoryBoard(stack);
  QBuffer buffer;
  buffer.setData(bytes);
  // Text mode turns each "\r\n" into "\n" on the way in, so the reader sees the same line ends for
  // either form.
  buffer.open(QIODevice::ReadOnly | QIODevice::Text);
  PlvReader reader(sb, QFileInfo(path));
  const DocumentStatus status = reader.read(&buffer);
  // The list is replaced, not added to. After a good read it is empty when there was nothing to
  // tell; after a failed one it holds exactly one entry.
  if (shown) *shown = status.ok() ? status.notices : QStringList{status.message()};
  return status.ok();
}

// Looks the storyboard up anew at each call. Ask again after a readDocument instead of keeping the
// earlier pointer.
inline Larkmere::StoryBoard *current() {
  return TApp::instance()->getStoryBoardHandle()->getStoryBoard();
}

// xmllint's verdict on the bytes: empty when well-formed, its complaint otherwise, and
// "unavailable" when the tool is not installed.
inline QString xmllint(const QByteArray &bytes) {
  const QString tool = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
  // This result is not empty, so a caller has to tell it apart from a complaint before it treats
  // the bytes as malformed.
  if (tool.isEmpty()) return QStringLiteral("unavailable");
  QProcess p;
  // "-" makes xmllint read its standard input, and "--noout" keeps it from printing the parsed
  // document back. Nothing asks for validation, so only well-formedness is checked.
  p.start(tool, {QStringLiteral("--noout"), QStringLiteral("-")});
  p.write(bytes);
  // Sends the end of input. Without it xmllint would go on waiting for more bytes until the 30
  // second limit below.
  p.closeWriteChannel();
  if (!p.waitForFinished(30000)) return QStringLiteral("xmllint did not finish");
  // The exit code means something only after a normal exit, so a crash is tested for first. The
  // code is added to the message, which therefore is not empty even if xmllint printed nothing.
  if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
    return QString::fromUtf8(p.readAllStandardError()) +
           QStringLiteral(" (exit %1)").arg(p.exitCode());
  return QString();
}

// Six significant digits hide the rounding of a trip through text, and also small real
// differences: 1000.001 and 1000.002 both give "1000".
inline QString num(double v) { return QString::number(v, 'g', 6); }
inline QString pt(const QPointF &p) { return num(p.x()) + ',' + num(p.y()); }
// Position, then size: a rectangle at 1,2 that is 3 wide and 4 high gives "1,2 3x4".
inline QString rc(const QRectF &r) {
  return pt(r.topLeft()) + ' ' + num(r.width()) + 'x' + num(r.height());
}
// Prints the affine part only, so the identity gives "1 0 0 1 0 0". The projective entries are not
// compared.
inline QString mx(const QTransform &m) {
  return QStringList{num(m.m11()), num(m.m12()), num(m.m21()),
                     num(m.m22()), num(m.dx()),  num(m.dy())}
      .join(' ');
}
inline QString pl(const Placement &p) {
  return QStringLiteral("pos %1 scale %2,%3 angle %4 centre %5")
      .arg(pt(p.pos), num(p.scaleX), num(p.scaleY), num(p.angle), pt(p.center));
}

// Neither the pixels nor the path of the layer's picture are printed, so two layers with different
// drawings can give the same lines; panelPixels compares those.
inline void dumpLayer(QStringList &out, Layer *l) {
  out << QStringLiteral("  layer '%1' bg %2 hidden %3 locked %4 pos %5 linear %6 control %7")
             .arg(l->getName())
             .arg(l->isBackground())
             .arg(l->isHidden())
             .arg(l->isLocked())
             .arg(int(l->getCurrentMatrixPos()))
             .arg(l->hasLinearPath)
             .arg(pt(l->curveControlPoint));
  out << "   start " + pl(l->getPlacement(Layer::StartMatrix));
  out << "   end " + pl(l->getPlacement(Layer::EndMatrix));
  // QRect's right and bottom are the last column and row inside the box: one at 10,20 of size 4x2
  // prints "10 20 13 21", and a null one "0 0 -1 -1".
  const QRect b = l->getBBox();
  out << QStringLiteral("   bbox %1 %2 %3 %4 timing %5 %6 %7 %8")
             .arg(b.left())
             .arg(b.top())
             .arg(b.right())
             .arg(b.bottom())
             .arg(l->startOffset)
             .arg(l->endOffset)
             .arg(l->easeIn)
             .arg(l->easeOut);
}

// The cast is unchecked, so the caller must have seen TextType first. The HTML carries the
// formatting, so bold and plain text of the same words differ.
inline QString dumpText(VectorObject *o) {
  auto *t = static_cast<Text *>(o);
  return "text " + rc(t->boundingRect()) + ' ' + t->toHtml();
}

inline void dumpSketch(QStringList &out, Sketch *s) {
  // A missing sketch gets a line of its own, which keeps it distinct from an empty sketch, for
  // which the main matrix is still printed.
  if (!s) {
    out << " no sketch";
    return;
  }
  out << " sketch main " + mx(s->getMainMatrix());
  for (int i = 0; i < s->getLayerCount(); ++i)
    dumpLayer(out, s->getLayer(i));
  for (int i = 0; i < s->getVectorObjectCount(); ++i) {
    VectorObject *o = s->getVectorObject(i);
    // The type tag decides which static_cast is valid, so a new branch must test the tag before it
    // casts.
    if (o->getType() == VectorObject::ArrowType) {
      auto *a = static_cast<Arrow *>(o);
      out << QStringList{"  arrow",
                         a->text,
                         QString::number(a->borderSize),
                         pt(a->getStart()),
                         pt(a->getMid()),
                         pt(a->getEnd()),
                         pt(a->getArrowCornerOffset()),
                         num(a->getStartWidth()),
                         num(a->getEndWidth())}
                 .join(' ');
    } else if (o->getType() == VectorObject::TextType) {
      out << "  " + dumpText(o);
    } else if (o->getType() == VectorObject::CameraType) {
      auto *c = static_cast<Camera *>(o);
      out << QStringList{"  camera",
                         c->startLabel,
                         c->endLabel,
                         QString::number(c->hasLinearPath),
                         QString::number(c->startCameraLinked),
                         QString::number(c->endCameraLinked),
                         pt(c->curveControlPoint),
                         QString::number(c->hasStart),
                         QString::number(c->hasEnd),
                         QStringLiteral("timing %1 %2 %3 %4")
                             .arg(c->startOffset)
                             .arg(c->endOffset)
                             .arg(c->easeIn)
                             .arg(c->easeOut)}
                 .join(' ');
      // Without a start box the camera still frames by the start scale and angle.
      out << "   start " + (c->hasStart ? pt(c->startPos) : QStringLiteral("none")) + ' ' +
                 num(c->startScale) + ' ' + num(c->startAngle);
      // The end box is left out when there is none, while the end label and the end link flag have
      // already been printed above in either case.
      if (c->hasEnd)
        out << "   end " + pt(c->endPos) + ' ' + num(c->endScale) + ' ' + num(c->endAngle);
    } else {
      // Objects of other types leave only their type number: their presence and order are
      // compared, their contents are not.
      out << QStringLiteral("  object of type %1").arg(o->getType());
    }
  }
}

inline QString dumpTransition(Transition *t) {
  if (!t) return QStringLiteral("none");
  // Pointers differ between two storyboards, so the panels are given by global index, with -1
  // standing for no panel.
  const auto index = [](Larkmere::Panel *p) { return p ? p->getGlobalIndex() : -1; };
  return QStringLiteral("type %1 duration %2 %3 %4 colour %5 panels %6 %7")
      .arg(t->getType())
      .arg(t->getDuration())
      .arg(t->getStartDuration())
      .arg(t->getEndDuration())
      .arg(t->getColor().name())
      .arg(index(t->getFirstPanel()))
      .arg(index(t->getSecondPanel()));
}

// Everything the document stores of the storyboard, the timeline and the application.
inline QStringList dump(Larkmere::StoryBoard *sb) {
  // The number of lines depends on the contents, so one extra scene or caption shifts all the
  // lines after it when two dumps are compared.
  QStringList out;
  out << QStringList{sb->getProduction(), sb->getTitle(), sb->getEpisode(), sb->getEpisodeCode()}
             .join('|');
  out << QStringLiteral("offset %1 fieldAR %2 fps %3 shrink %4 camera %5 fit %6 hires %7")
             .arg(sb->getFrameCountOffset())
             .arg(num(sb->getFieldAR()))
             .arg(sb->getFPS())
             .arg(sb->getShrink())
             .arg(num(sb->getDefaultCameraSize()))
             .arg(sb->getVerticalFit())
             .arg(sb->getPrintHighRes());
  out << QStringLiteral("camera size %1x%2 canvas %3x%4")
             .arg(sb->getCameraSize().width())
             .arg(sb->getCameraSize().height())
             .arg(sb->getCanvasSize().width())
             .arg(sb->getCanvasSize().height());
  out << "titles " + sb->getCaptionTitles().join('|');
  for (int s = 0; s < sb->getSceneCount(); ++s) {
    Larkmere::Scene *scene = sb->getScene(s);
    out << QStringLiteral("scene %1 pages %2")
               .arg(scene->getNumber())
               .arg(scene->getXSheetPageCount());
    for (int p = 0; p < scene->getPanelCount(); ++p) {
      Larkmere::Panel *panel = scene->getPanel(p);
      out << QStringLiteral("panel %1 time %2 notes %3|%4")
                 .arg(panel->getNumber())
                 .arg(panel->getTime())
                 .arg(panel->getNote1(), panel->getNote2());
      for (int c = 0; c < panel->getCaptionCount(); ++c)
        out << " caption " + panel->getCaption(c)->getTitle() + ": " +
                   panel->getCaption(c)->getText();
      dumpSketch(out, panel->getSketch());
      out << " start " + dumpTransition(panel->getStartTransition());
      out << " end " + dumpTransition(panel->getEndTransition());
      // For a note only the main matrix and the number of layers are compared, not the layers
      // themselves.
      if (panel->hasSketchNote()) {
        Sketch *note = panel->getSketchNote();
        out << QStringLiteral(" note main %1 layers %2")
                   .arg(mx(note->getMainMatrix()))
                   .arg(note->getLayerCount());
      }
    }
    for (int g = 0; g < scene->getXSheetPageCount(); ++g) {
      XSheetPage *page = scene->getXSheetPage(g);
      // Page sketches don't go through dumpSketch: their layers are reduced to names, and
      // thumbnails get a form of their own. The sketch must not be null here.
      Sketch *k = page->getSketch();
      QStringList layers;
      for (int i = 0; i < k->getLayerCount(); ++i)
        layers << k->getLayer(i)->getName();
      out << QStringLiteral("page %1 layers %2").arg(page->getNumber()).arg(layers.join(','));
      for (int i = 0; i < k->getVectorObjectCount(); ++i) {
        VectorObject *o = k->getVectorObject(i);
        if (o->getType() == VectorObject::TextType) {
          out << " " + dumpText(o);
          continue;
        }
        if (o->getType() != VectorObject::XSheetThumbType) {
          out << QStringLiteral(" object of type %1").arg(o->getType());
          continue;
        }
        // The two checks above have sent every other type on to the next object, so this cast
        // holds.
        auto *t = static_cast<XSheetThumb *>(o);
        out << QStringLiteral(" thumb row %1 rect %2")
                   .arg(t->getFrame())
                   .arg(rc(t->boundingRect()));
      }
    }
  }
  for (int d = 0; d < sb->getDialogueCount(); ++d) {
    const auto &elements = sb->getDialogue(d)->getElements();
    // The frames are copied out and sorted so that the lines don't depend on the order in which
    // the container yields its keys: 12, 3, 7 is printed as 3, 7, 12.
    std::vector<int> frames(elements.keyBegin(), elements.keyEnd());
    std::sort(frames.begin(), frames.end());
    for (int f : frames)
      out << QStringLiteral("dialogue %1 frame %2 %3|%4")
                 .arg(d)
                 .arg(f)
                 .arg(elements[f].phoneme, elements[f].comment);
  }
  QStringList visibility;
  // Each flag becomes 1 or 0, so shown, hidden, shown reads "1,0,1".
  for (bool v : sb->getAnimationStripVisibility())
    visibility << QString::number(v);
  out << "animation strips " + visibility.join(',');
  out << "zoom " + num(sb->getTimeLineScaleFactor());
  // The null returned past the last track ends the loop, and the clip loop below ends the same
  // way. A null in the middle would cut the dump short.
  for (int i = 0; AudioTrack *a = sb->getAudioTrack(i); ++i) {
    out << QStringLiteral("track '%1' shown %2 volume %3 sound %4")
               .arg(a->getName())
               .arg(a->isVisible())
               .arg(num(a->getVolume()))
               .arg(a->isSoundEnabled());
    for (int k = 0; SoundSequence *c = a->getSoundSequence(k); ++k)
      out << QStringLiteral(" clip %1 %2 %3 %4")
                 .arg(c->startFrame)
                 .arg(c->getFileNameOnly())
                 .arg(c->startOffset)
                 .arg(c->endOffset);
  }
  out << "notes " + sb->getNotes();
  return out;
}

// The sound each clip plays, by place: its format and a checksum of its samples, whatever file
// holds them.
inline QStringList dumpSounds(Larkmere::StoryBoard *sb) {
  // The list has no track marks: a clip moved from the end of one track to the start of the next
  // leaves it unchanged. Compare dump as well where the track matters.
  QStringList out;
  for (int i = 0; AudioTrack *a = sb->getAudioTrack(i); ++i)
    for (int k = 0; SoundSequence *c = a->getSoundSequence(k); ++k) {
      const TSoundTrackP &sound = c->soundTrack;
      // A clip without samples still takes a line, so the clips after it keep their positions in
      // the list.
      if (!sound) {
        out << QStringLiteral("no sound");
        continue;
      }
      // The count is widened before it is multiplied, so on a 64-bit platform a long sound's byte
      // length is not held to the range of int.
      const QByteArray samples(reinterpret_cast<const char *>(sound->getRawData()),
                               qsizetype(sound->getSampleCount()) * sound->getSampleSize());
      out << QStringLiteral("sound %1 Hz %2 bits %3 channels %4")
                 .arg(sound->getSampleRate())
                 .arg(sound->getBitPerSample())
                 .arg(sound->getChannelCount())
                 .arg(QString::fromLatin1(
                     QCryptographicHash::hash(samples, QCryptographicHash::Md5).toHex()));
    }
  return out;
}

// The pixels of each layer of each panel, by place (reading any not yet read).
inline QList<QImage> panelPixels(Larkmere::StoryBoard *sb) {
  // One flat list in scene, panel, layer order: with two layers in each panel, index 3 is the
  // second layer of the second panel.
  QList<QImage> images;
  for (int s = 0; s < sb->getSceneCount(); ++s)
    for (int p = 0; p < sb->getScene(s)->getPanelCount(); ++p) {
      Sketch *k = sb->getScene(s)->getPanel(p)->getSketch();
      // A panel without a sketch adds no image, so the indexes of later panels move down.
      for (int l = 0; k && l < k->getLayerCount(); ++l)
        images << k->getLayer(l)->getImageCopy();
    }
  return images;
}

} // namespace fixture
