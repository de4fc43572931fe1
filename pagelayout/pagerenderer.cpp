/*
 * Draws one printed page at a time: the panels in their slot frames, then the free frames, then
 * the page number. Frame rectangles are in page units; borders and sketches scale the rectangle
 * itself, while text and pictures scale the painter. Replaced texts share one scratch document, so
 * each must be drawn before the next is filled in. The HTML they start from is cached per frame
 * and copied before it is changed, which lets the next panel or page find its placeholder again.
 */
#include "pagelayout/pagerenderer.h"

#include "pagelayout/layoutitems.h"
#include "pagelayout/pagelayoutservices.h"
#include "pagelayout/printlayout.h"

#include "model/caption.h"
#include "model/panel.h"
#include "model/sketch.h"
#include "model/storyboard.h"

#include <QPainter>

#include <cmath>

namespace {

// A value as it goes into a frame's HTML: typed characters stay characters.
QString escaped(const QString &value) {
  // Escaping comes first; the other way round, the line break tags put in for newlines would be
  // escaped and printed as text.
  return value.toHtmlEscaped().replace(QLatin1Char('\n'), QLatin1String("<br/>"));
}

// Scaling the rectangle rather than the painter keeps the pen of the borders from growing with the
// scale.
QRectF scaled(const QRectF &r, double scale) {
  return QRectF(r.x() * scale, r.y() * scale, r.width() * scale, r.height() * scale);
}

void outline(QPainter *p, const QRectF &r, double scale) {
  p->setPen(QColor(Qt::black));
  p->setBrush(Qt::NoBrush);
  p->drawRect(scaled(r, scale));
}

// The frame-content rule: the document laid out to the frame's width, cut at its edges.
void drawDocument(QPainter *p, QTextDocument *doc, const QRectF &r, double scale) {
  p->save();
  // Scaling before translating puts the frame's offset in page units too: at scale 2 a frame at x
  // = 50 starts at pixel 100.
  p->scale(scale, scale);
  p->translate(r.topLeft());
  // The clip is in the frame's own coordinates, after the translation, with fractions dropped: a
  // width of 200.7 clips at 200.
  p->setClipRect(QRect(0, 0, int(r.width()), int(r.height())));
  doc->setTextWidth(r.width());
  doc->drawContents(p);
  p->restore();
}

// The scratch document holding the HTML in the frame's default font.
QTextDocument *scratchWith(QTextDocument *scratch, LayoutItem *item, const QString &html) {
  // Text whose HTML names no font takes the document's default, and the scratch document still has
  // the one of the frame drawn before.
  if (item->getDocument()) scratch->setDefaultFont(item->getDocument()->defaultFont());
  scratch->setHtml(html);
  return scratch;
}

// The frame's HTML with every placeholder replaced by the escaped value, in the scratch
// document; the frame's own document is not touched.
QTextDocument *substituted(QTextDocument *scratch, LayoutItem *item, QString html,
                           const QString &placeholder, const QString &value) {
  // An empty placeholder must be skipped, since QString would insert the value around each
  // character. The HTML is a copy, so the cached string keeps its placeholder.
  if (!placeholder.isEmpty()) html.replace(placeholder, escaped(value));
  return scratchWith(scratch, item, html);
}

// The border is drawn even when there is no sketch or the canvas has no size; only a missing frame
// draws nothing.
void drawSketch(QPainter *p, LayoutItem *item, Sketch *sketch, const Larkmere::StoryBoard *sb,
                double scale) {
  if (!item) return;
  const QRectF r = scaled(item->getRect(), scale);
  const QSize canvas = sb->getCanvasSize();
  if (sketch && canvas.width() > 0 && canvas.height() > 0) {
    // Fits one side of the canvas to the frame. A 1920 x 1080 canvas in a 480 x 300 frame becomes
    // about 533 x 300 by height, losing some 27 at each side, or 480 x 270 by width, leaving 15
    // blank above and below.
    const double s =
        sb->getVerticalFit() ? r.height() / canvas.height() : r.width() / canvas.width();
    const QImage picture = sketch->getOverallImage(true, true, Qt::white, s, true);
    p->save();
    p->setClipRect(r);
    // Centred: the offset from the frame's corner is negative when the picture is larger, and the
    // clip cuts both sides equally.
    p->drawImage(QPoint(int(r.x() + (r.width() - picture.width()) * 0.5),
                        int(r.y() + (r.height() - picture.height()) * 0.5)),
                 picture);
    p->restore();
  }
  p->setPen(QColor(Qt::black));
  p->setBrush(Qt::NoBrush);
  p->drawRect(r);
}

} // namespace

PageRenderer::PageRenderer(PrintLayout *layout) : m_layout(layout) {}

// Frames do not change while pages are rendered: each one's HTML is taken once.
const QString &PageRenderer::storedHtml(LayoutItem *item) {
  // The reference points into the hash, where a later insertion may move the entry, so callers
  // copy the string at once.
  auto it = m_html.find(item);
  if (it == m_html.end()) it = m_html.insert(item, item->getDocument()->toHtml());
  return *it;
}

void PageRenderer::drawText(QPainter *p, LayoutItem *item, const QString &placeholder,
                            const QString &value, double scale) {
  if (!item || !item->getDocument()) return;
  outline(p, item->getRect(), scale);
  drawDocument(p, substituted(&m_scratch, item, storedHtml(item), placeholder, value),
               item->getRect(), scale);
}

int PageRenderer::pageCount(const PrintLayout *layout, const Larkmere::StoryBoard *sb) {
  if (!layout || !sb) return 0;
  // At least 1, so that a layout without slots does not divide by zero. For 7 panels and 3 slots,
  // 7 / 3 is rounded up to 3 pages.
  const int n = std::max(1, layout->getPanelCount());
  return int(std::ceil(double(sb->getPanelCount()) / n));
}

void PageRenderer::drawPage(QPainter *p, int page, double scale) {
  PageLayoutServices *services = PageLayoutServices::instance();
  Larkmere::StoryBoard *sb = services->storyBoard();
  if (!m_layout || !sb) return;
  const int n = m_layout->getPanelCount();
  p->setPen(QPen(Qt::black, 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
  Larkmere::Panel *last = nullptr;
  // Page 2 with 3 slots covers panels 6 to 8; k % n turns these back into slots 0 to 2.
  for (int k = page * n; k < page * n + n; ++k) {
    Larkmere::Panel *panel = sb->getPanel(k);
    if (!panel) continue; // past the end: the slot stays blank, borders too
    drawPanel(p, panel, k % n, scale);
    last = panel;
  }
  drawFreeFrames(p, last, scale);
  if (LayoutItem *pageItem = m_layout->getPageItem()) {
    // The number goes between the tags the placeholder stood between.
    QTextDocument *doc =
        scratchWith(&m_scratch, pageItem,
                    QString(storedHtml(pageItem))
                        .replace(QLatin1String(">#<"), QStringLiteral(">%1<").arg(page + 1)));
    drawDocument(p, doc, pageItem->getRect(), scale);
  }
}

// Slot s takes the frame number s of each type, counted in layout order, so the frames of one slot
// belong together by their order alone. A type with no such frame gives null, which the drawing
// helpers skip.
void PageRenderer::drawPanel(QPainter *p, Larkmere::Panel *panel, int s, double scale) {
  PageLayoutServices *services = PageLayoutServices::instance();
  Larkmere::StoryBoard *sb = services->storyBoard();
  using T = LayoutItem::ObjectType;
  drawSketch(p, m_layout->getItemWithType(s, LayoutItem::SketchType), panel->getSketch(), sb,
             scale);
  // Without a sketch note the frame is left out altogether, border included.
  if (panel->hasSketchNote())
    drawSketch(p, m_layout->getItemWithType(s, LayoutItem::SketchNoteType), panel->getSketchNote(),
               sb, scale);
  drawText(p, m_layout->getItemWithType(s, LayoutItem::PanelNumberType), QStringLiteral("P#"),
           services->sceneNumber(panel), scale);
  drawText(p, m_layout->getItemWithType(s, LayoutItem::PanelNote1Type), QStringLiteral("N1"),
           panel->getNote1(), scale);
  drawText(p, m_layout->getItemWithType(s, LayoutItem::PanelNote2Type), QStringLiteral("N2"),
           panel->getNote2(), scale);
  // The placeholder is the empty time code in the current form, so it is found only if the frame's
  // text is written in that same form.
  drawText(p, m_layout->getItemWithType(s, LayoutItem::PanelDurationType),
           services->emptyTimeCode(), services->panelTimeCode(panel), scale);
  // Frame type c shows caption c - 1. The caption's text is set as HTML, unescaped, in place of
  // the frame's whole content; without a caption the border is still drawn.
  for (int c = 1; c <= 5; ++c) {
    LayoutItem *item = m_layout->getItemWithType(s, T(c));
    if (!item) continue;
    outline(p, item->getRect(), scale);
    if (Caption *caption = panel->getCaption(c - 1)) {
      drawDocument(p, scratchWith(&m_scratch, item, caption->getText()), item->getRect(), scale);
    }
  }
}

void PageRenderer::drawFreeFrames(QPainter *p, Larkmere::Panel *last, double scale) {
  PageLayoutServices *services = PageLayoutServices::instance();
  Larkmere::StoryBoard *sb = services->storyBoard();
  // Frames are painted in layout order, so a later one covers an earlier one where they overlap.
  for (LayoutItem *item : std::as_const(m_layout->m_items)) {
    switch (item->getType()) {
    case LayoutItem::TextType: drawDocument(p, item->getDocument(), item->getRect(), scale); break;
    case LayoutItem::StoryBoardFieldType: {
      auto *field = static_cast<StoryBoardItem *>(item);
      QTextDocument *doc = item->getDocument();
      // On a page that printed no panel, the frame's own document is drawn unchanged.
      if (field->getStringType() == StoryBoardItem::PartialDuration && last) {
        // Running total at the end of the page: a count of 240 up to the last panel, its own time
        // of 48 and an offset of 0 give 288 frames.
        const int index = last->getGlobalIndex();
        const int frames =
            sb->getFrameCount(0, index) + last->getTime() + sb->getFrameCountOffset();
        doc = scratchWith(&m_scratch, item,
                          QString(storedHtml(item))
                              .replace(QLatin1String(">#<"),
                                       QLatin1Char('>') + escaped(services->fullTimeCode(frames)) +
                                           QLatin1Char('<')));
      }
      drawDocument(p, doc, item->getRect(), scale);
      break;
    }
    case LayoutItem::PictureType: drawPicture(p, static_cast<ImageItem *>(item), scale); break;
    default: break;
    }
  }
}

void PageRenderer::drawPicture(QPainter *p, ImageItem *item, double scale) {
  if (item->getPixmap().isNull()) return;
  const QRectF r = item->getRect();
  p->save();
  p->scale(scale, scale);
  p->translate(r.topLeft());
  // The pixmap is stretched to the whole frame, whatever its own proportions.
  const QRect target(0, 0, int(r.width()), int(r.height()));
  p->setClipRect(target);
  p->setRenderHint(QPainter::SmoothPixmapTransform, true);
  p->drawPixmap(target, item->getPixmap());
  p->restore();
}
