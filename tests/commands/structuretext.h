#pragma once

// Storyboards of named panels for the structure command tests: built from a short layout text
// ("AB|CD" is two scenes, A and B, then C and D; a panel's name is its first note), and written
// back as text, part by part, so that a table can state the structure a command must leave.

#include "storyboardfixture.h"

#include "app/selection.h"
#include "commands/panelselection.h"
#include "model/camera.h"
#include "model/caption.h"
#include "model/layer.h"
#include "model/sketch.h"
#include "model/transition.h"

#include <QStringList>

namespace structure {

using Larkmere::Panel;
using Larkmere::Scene;
using Larkmere::StoryBoard;

inline QString name(const Panel *panel) { return panel ? panel->getNote1() : QStringLiteral("-"); }

// Scenes separated by '|', one letter a panel; every panel lasts the frames given.
inline void build(StoryBoard *sb, const QString &layout, int frames = 2) {
  for (const QString &scene : layout.split('|')) {
    auto *s = new Scene(true);
    for (QChar c : scene) {
      auto *panel = new Panel(s, true);
      panel->setNote1(QString(c));
      panel->setTime(frames);
    }
    sb->insertSceneEntry(sb->getSceneCount(), s);
  }
  sb->renumberScenes();
  sb->update();
}

inline Panel *panel(const StoryBoard *sb, const QString &name) {
  for (int i = 0; i < sb->getPanelCount(); ++i)
    if (sb->getPanel(i)->getNote1() == name) return sb->getPanel(i);
  return nullptr;
}

// "[A B][C D]"; a '!' follows a scene or panel whose number, global index or scene pointer is
// not what its place says, and the panel count and frame total are checked against the scenes.
inline QString scenes(const StoryBoard *sb) {
  QString out;
  int global = 0, frames = 0;
  for (int s = 0; s < sb->getSceneCount(); ++s) {
    const Scene *scene = sb->getScene(s);
    out += scene->getNumber() == s + 1 ? "[" : "![";
    QStringList panels;
    for (int p = 0; p < scene->getPanelCount(); ++p) {
      Panel *panel = scene->getPanel(p);
      const bool ok = panel->getNumber() == p + 1 && panel->getGlobalIndex() == global &&
                      sb->getPanel(global) == panel && panel->getScene() == scene;
      panels << name(panel) + (ok ? "" : "!");
      ++global;
      frames += panel->getTime();
    }
    out += panels.join(' ') + "]";
  }
  if (global != sb->getPanelCount() || frames != sb->getTotalFrameCount()) out += " !count";
  return out;
}

inline QString durations(const StoryBoard *sb) {
  QStringList out;
  for (int i = 0; i < sb->getPanelCount(); ++i)
    out << QString::number(sb->getPanel(i)->getTime());
  return out.join(' ');
}

// Each link as "A>B"; a flag without its partner on the global neighbour shows as "A>?" or
// "?>B".
inline QString links(const StoryBoard *sb) {
  QStringList out;
  const auto cam = [&](int i) {
    Panel *p = sb->getPanel(i);
    return p && p->getSketch() ? p->getSketch()->getCamera() : nullptr;
  };
  for (int i = 0; i < sb->getPanelCount(); ++i) {
    const Camera *c = cam(i);
    if (!c) continue;
    const Camera *prev = cam(i - 1), *next = cam(i + 1);
    if (c->startCameraLinked && !(prev && prev->endCameraLinked))
      out << "?>" + name(sb->getPanel(i));
    if (c->endCameraLinked)
      out << name(sb->getPanel(i)) + ">" +
                 (next && next->startCameraLinked ? name(sb->getPanel(i + 1)) : "?");
  }
  return out.join(' ');
}

// Fades as "A:in3" and "A:out3"; dissolves and wipes as "A~B:3/3" from their first panel. A '!'
// marks a two-panel transition that is not valid, not in both slots or joined to a panel that is
// no longer in the storyboard, or a slot whose transition names another panel.
inline QString transitions(const StoryBoard *sb) {
  QStringList out;
  for (int i = 0; i < sb->getPanelCount(); ++i) {
    Panel *p = sb->getPanel(i);
    if (const Transition *t = p->getStartTransition()) {
      if (!t->isTwoPanel())
        out << name(p) + ":in" + QString::number(t->getDuration()) +
                   (t->getType() == Transition::FadeInType && t->getFirstPanel() == p ? "" : "!");
      else if (t->getSecondPanel() != p || !t->getFirstPanel() ||
               sb->getPanel(t->getFirstPanel()->getGlobalIndex()) != t->getFirstPanel() ||
               t->getFirstPanel()->getEndTransition() != t)
        out << name(p) + ":stray!";
    }
    if (const Transition *t = p->getEndTransition()) {
      if (!t->isTwoPanel()) {
        out << name(p) + ":out" + QString::number(t->getDuration()) +
                   (t->getType() == Transition::FadeOutType && t->getFirstPanel() == p ? "" : "!");
      } else {
        const Panel *second = t->getSecondPanel();
        const bool ok = t->isValid() && t->getFirstPanel() == p && second &&
                        second->getStartTransition() == t &&
                        sb->getPanel(second->getGlobalIndex()) == second;
        out << QString("%1~%2:%3/%4%5")
                   .arg(name(p), name(second))
                   .arg(t->getStartDuration())
                   .arg(t->getEndDuration())
                   .arg(ok ? "" : "!");
      }
    }
  }
  return out.join(' ');
}

// The panel selection's indices, whether it is the current selection, and the current panel.
inline QString selection() {
  TApp *app = TApp::instance();
  QStringList indices;
  for (int i : app->getPanelSelection()->getIndices())
    indices << QString::number(i);
  return QString("{%1}%2 current %3")
      .arg(indices.join(','))
      .arg(Selection::getCurrent() == app->getPanelSelection() ? "" : " not current")
      .arg(name(app->getPanelHandle()->getPanel()));
}

// The panels selected, by name in storyboard order: who they are, wherever they now stand.
inline QString selectedNames() {
  QStringList names;
  for (const auto &p : TApp::instance()->getPanelSelection()->getThings())
    names << name(p.getPointer());
  return "{" + names.join(',') + "}";
}

inline QString captions(const Panel *p) {
  QStringList out;
  for (int c = 0; c < p->getCaptionCount(); ++c)
    out << p->getCaption(c)->getTitle() + "=" + p->getCaption(c)->getText();
  return out.join('|');
}

inline QString timing(int a, int b, int c, int d) {
  return QString("%1,%2,%3,%4").arg(a).arg(b).arg(c).arg(d);
}

// One panel with all that the structure commands touch, objects by address.
inline QString panelText(const Panel *p) {
  QStringList out{QString("%1 %2 #%3@%4 t%5")
                      .arg(quintptr(p), 0, 16)
                      .arg(name(p))
                      .arg(p->getNumber())
                      .arg(p->getGlobalIndex())
                      .arg(p->getTime()),
                  "notes " + p->getNote1() + "/" + p->getNote2(), "captions " + captions(p)};
  out << QString("transitions %1 %2")
             .arg(quintptr(p->getStartTransition()), 0, 16)
             .arg(quintptr(p->getEndTransition()), 0, 16);
  const Sketch *sketch = p->getSketch();
  out << QString("sketch %1").arg(quintptr(sketch), 0, 16);
  if (const Camera *c = sketch ? sketch->getCamera() : nullptr)
    out << QString("camera %1 links %2%3 start %4,%5 x%6 %7° %8 timing %9")
               .arg(quintptr(c), 0, 16)
               .arg(c->startCameraLinked)
               .arg(c->endCameraLinked)
               .arg(c->startPos.x())
               .arg(c->startPos.y())
               .arg(c->startScale)
               .arg(c->startAngle)
               .arg(c->startLabel)
               .arg(timing(c->startOffset, c->endOffset, c->easeIn, c->easeOut));
  for (int i = 0; sketch && i < sketch->getLayerCount(); ++i) {
    const Layer *l = sketch->getLayer(i);
    out << QString("layer %1 timing %2")
               .arg(quintptr(l), 0, 16)
               .arg(timing(l->startOffset, l->endOffset, l->easeIn, l->easeOut));
  }
  return out.join("; ");
}

inline QString transitionText(const Transition *t) {
  return QString("%1 type %2 d%3 s%4 e%5 %6>%7")
      .arg(quintptr(t), 0, 16)
      .arg(t->getType())
      .arg(t->getDuration())
      .arg(t->getStartDuration())
      .arg(t->getEndDuration())
      .arg(quintptr(t->getFirstPanel()), 0, 16)
      .arg(quintptr(t->getSecondPanel()), 0, 16);
}

// The whole storyboard: scenes and panels by address, captions, transitions and links.
inline QString storyboard(const StoryBoard *sb) {
  QStringList out{scenes(sb), "titles " + sb->getCaptionTitles().join('|')};
  for (int s = 0; s < sb->getSceneCount(); ++s) {
    const Scene *scene = sb->getScene(s);
    out << QString("scene %1 #%2").arg(quintptr(scene), 0, 16).arg(scene->getNumber());
    for (int p = 0; p < scene->getPanelCount(); ++p) {
      const Panel *panel = scene->getPanel(p);
      out << "  " + panelText(panel);
      for (const Transition *t : {panel->getStartTransition(), panel->getEndTransition()})
        if (t) out << "    " + transitionText(t);
    }
  }
  return out.join('\n');
}

// The storyboard, then the selection and the current panel by address, as the third line.
inline QString full(const StoryBoard *sb) {
  QStringList out = storyboard(sb).split('\n');
  out.insert(
      2, selection() +
             QString(" %1 ").arg(quintptr(TApp::instance()->getPanelHandle()->getPanel()), 0, 16) +
             selectedNames());
  return out.join('\n');
}

// The cameras of the panels at global index i and i + 1 linked, as a link sets them.
inline void link(StoryBoard *sb, int i) {
  sb->getPanel(i)->getSketch()->getCamera()->endCameraLinked = true;
  sb->getPanel(i + 1)->getSketch()->getCamera()->startCameraLinked = true;
}

// Link flags set as links() writes them: "A>B" sets A's end and B's start flag, "A>?" A's end
// flag alone and "?>B" B's start flag alone.
inline void setLinks(const StoryBoard *sb, const QString &links) {
  for (const QString &link : links.split(' ', Qt::SkipEmptyParts)) {
    const QStringList ends = link.split('>');
    if (Panel *p = panel(sb, ends.value(0))) p->getSketch()->getCamera()->endCameraLinked = true;
    if (Panel *p = panel(sb, ends.value(1))) p->getSketch()->getCamera()->startCameraLinked = true;
  }
}

// A new layer that moves by the offset during its panel, holding still for the frames given at
// its start and its end.
inline Layer *movingLayer(const QPointF &offset, int startOffset, int endOffset) {
  auto *layer = new Layer(false);
  Placement end;
  end.pos = offset;
  end.updateMatrix();
  layer->setPlacement(end, Layer::EndMatrix);
  layer->startOffset = startOffset;
  layer->endOffset = endOffset;
  return layer;
}

inline Transition *dissolve(StoryBoard *sb, int i) {
  Panel *a = sb->getPanel(i);
  Panel *b = sb->getPanel(i + 1);
  auto *t = new DissolveTransition(a, b);
  a->setEndTransition(t);
  b->setStartTransition(t);
  return t;
}

} // namespace structure
