#pragma once

#include <QList>
#include <QString>

#include <functional>

class XSheetPage;
namespace Larkmere {
class Scene;
class StoryBoard;
} // namespace Larkmere

// Fitting the exposure-sheet pages of each scene to its frames. A scene that got shorter has
// pages past its end; dropping one that holds drawing or thumbnails loses the user's work, so
// callers ask first and may keep them.
namespace SheetPages {

// A page of a scene: the scene's index (from 0) and the page's number (from 1).
struct PageRef {
  int scene = 0;
  int page = 0;
  bool operator==(const PageRef &o) const { return scene == o.scene && page == o.page; }
};

// The pages a scene's frames fill, a remainder counting as one page (as the storyboard counts).
int pagesNeeded(const Larkmere::Scene *scene, int framesPerPage);
// Drawn on or holding an object (a thumbnail).
bool holdsWork(const XSheetPage *page);
// The pages a fit would drop that hold work, in storyboard order.
QList<PageRef> workToDrop(const Larkmere::StoryBoard *sb, int framesPerPage);
// Every scene gets the pages its frames need, new ones made; surplus pages are removed from the
// end, except, with keepWork, the pages up to the last one holding work. True when anything
// changed.
bool fit(Larkmere::StoryBoard *sb, int framesPerPage, bool keepWork);
// The question put to the user before such pages go: whether to remove them.
QString dropQuestion(const QList<PageRef> &pages);
// Fits the pages; when some holding work would go, ask is given the question first and returns
// whether to remove them. True when anything changed.
bool fitAsking(Larkmere::StoryBoard *sb, int framesPerPage,
               const std::function<bool(const QString &question)> &ask);

} // namespace SheetPages
