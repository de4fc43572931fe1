/*
 * Passes the page fitting a question box as its callback and remembers whether the user agreed to
 * lose work.
 */
#include "xsheet/pagefit.h"

#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "sheet/sheetpages.h"

#include "msgbox.h"

#include <QObject>

namespace PageFit {

bool fitAsking(QWidget *parent, Larkmere::StoryBoard *sb, int framesPerPage) {
  bool removeWork = false;
  const bool changed = SheetPages::fitAsking(sb, framesPerPage, [&](const QString &question) {
    removeWork =
        MsgBox(parent, LkQuestion, question, {QObject::tr("Remove"), QObject::tr("Keep")}, 2) == 1;
    return removeWork;
  });
  // Both are needed: an agreed removal that happened; other fitting leaves the modified mark
  // alone.
  if (changed && removeWork) TApp::instance()->getStoryBoardHandle()->setModified(true);
  return changed;
}

} // namespace PageFit
