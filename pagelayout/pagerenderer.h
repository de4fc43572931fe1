#pragma once

#include <QHash>
#include <QTextDocument>

class ImageItem;
class LayoutItem;
class PrintLayout;
class QPainter;
namespace Larkmere {
class Panel;
class StoryBoard;
} // namespace Larkmere

// Renders the storyboard's pages with a layout: page p shows the panels p*n to p*n + n - 1
// (n the layout's panel slots) in its slot frames, and the free frames on every page. The
// layout is left as it was found: values are set into a scratch document, never into the
// frames' own.
class PageRenderer {
public:
  explicit PageRenderer(PrintLayout *layout);

  // Pages for the storyboard: one per n panels, one per panel when the layout has no slots.
  static int pageCount(const PrintLayout *layout, const Larkmere::StoryBoard *sb);
  // Page units times scale give painter units.
  void drawPage(QPainter *p, int page, double scale);

private:
  void drawPanel(QPainter *p, Larkmere::Panel *panel, int slot, double scale);
  // Text, storyboard-field and picture frames; `last` is the page's last printed panel.
  void drawFreeFrames(QPainter *p, Larkmere::Panel *last, double scale);
  void drawPicture(QPainter *p, ImageItem *item, double scale);
  // One text frame with its placeholder replaced by the value, outlined.
  void drawText(QPainter *p, LayoutItem *item, const QString &placeholder, const QString &value,
                double scale);
  const QString &storedHtml(LayoutItem *item);

  PrintLayout *m_layout;
  QTextDocument m_scratch;
  QHash<LayoutItem *, QString> m_html;
};
