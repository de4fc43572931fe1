/*
 * Compares the exposure-sheet pages each scene has with the pages its frames need, and adds or
 * removes pages to match. fitAsking ties the steps together: workToDrop lists the surplus pages
 * with work, dropQuestion words the question, and the answer decides whether fit may remove them.
 * Only fit changes the storyboard.
 */
#include "sheet/sheetpages.h"

#include "model/layer.h"
#include "model/scene.h"
#include "model/sketch.h"
#include "model/storyboard.h"
#include "model/xsheetpage.h"

#include <QObject>
#include <QStringList>

namespace SheetPages {
namespace {

bool hasInk(const QImage &image) {
  if (image.isNull()) return false;
  // A fixed 32-bit format lets each row be read as QRgb. A single pixel that is not fully
  // transparent counts as ink, white included.
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < argb.height(); ++y) {
    const auto *row = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
    for (int x = 0; x < argb.width(); ++x)
      if (qAlpha(row[x]) != 0) return true;
  }
  return false;
}

} // namespace

int pagesNeeded(const Larkmere::Scene *scene, int framesPerPage) {
  if (!scene || framesPerPage < 1) return 0;
  // 145 frames at 144 a page give (145 + 143) / 144 = 2; no frames give 0 pages.
  return (scene->getFrameCount() + framesPerPage - 1) / framesPerPage;
}

bool holdsWork(const XSheetPage *page) {
  if (!page) return false;
  if (page->getVectorObjectCount() > 0) return true;
  return page->hasSketchLayer() && hasInk(page->getSketch()->getCurrentImage());
}

QList<PageRef> workToDrop(const Larkmere::StoryBoard *sb, int framesPerPage) {
  QList<PageRef> pages;
  if (!sb || framesPerPage < 1) return pages;
  for (int s = 0; s < sb->getSceneCount(); ++s) {
    const Larkmere::Scene *scene = sb->getScene(s);
    const int needed = SheetPages::pagesNeeded(scene, framesPerPage);
    for (int i = needed; i < scene->getXSheetPageCount(); ++i)
      if (holdsWork(scene->getXSheetPage(i))) pages.append({s, i + 1});
  }
  return pages;
}

bool fit(Larkmere::StoryBoard *sb, int framesPerPage, bool keepWork) {
  if (!sb || framesPerPage < 1) return false;
  if (!keepWork) return sb->updateXSheetPages(framesPerPage);
  bool changed = false;
  for (int s = 0; s < sb->getSceneCount(); ++s) {
    Larkmere::Scene *scene = sb->getScene(s);
    const int needed = SheetPages::pagesNeeded(scene, framesPerPage);
    for (int i = scene->getXSheetPageCount(); i < needed; ++i, changed = true)
      scene->insertXSheetPage(i, new XSheetPage(scene));
    // changed is set only after a finished pass, so a break leaves it alone. With 2 pages needed,
    // 5 there and work on page 4, page 5 goes and an empty page 3 stays.
    for (int i = scene->getXSheetPageCount() - 1; i >= needed; --i, changed = true) {
      if (holdsWork(scene->getXSheetPage(i))) break;
      scene->removeXSheetPage(i);
    }
  }
  return changed;
}

QString dropQuestion(const QList<PageRef> &pages) {
  QStringList names;
  for (const PageRef &p : pages)
    names << QObject::tr("Scene %1, page %2").arg(p.scene + 1).arg(p.page);
  return QObject::tr("These exposure-sheet pages lie past the end of their scene and hold drawing "
                     "or thumbnails:\n%1\nRemove them?")
      .arg(names.join(QLatin1Char('\n')));
}

bool fitAsking(Larkmere::StoryBoard *sb, int framesPerPage,
               const std::function<bool(const QString &question)> &ask) {
  const QList<PageRef> atRisk = workToDrop(sb, framesPerPage);
  // Without an ask function, work is kept. Empty pages after the last one holding work go even
  // then.
  const bool keep = !atRisk.isEmpty() && !(ask && ask(dropQuestion(atRisk)));
  return fit(sb, framesPerPage, keep);
}

} // namespace SheetPages
