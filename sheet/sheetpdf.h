#pragma once

#include "document/documentstatus.h"

#include <QList>

#include <functional>

class QPrinter;
class SheetRenderer;
class XSheetPage;
namespace Larkmere {
class StoryBoard;
} // namespace Larkmere

// The exposure sheets of a range of scenes as one PDF on A3 paper, one PDF page per sheet page.
namespace SheetPdf {

// The pages printed for scenes from to to (0-based, both included), in order: each scene's pages
// as far as its frames reach. A scene without frames gives none.
QList<XSheetPage *> pagesOf(const Larkmere::StoryBoard *sb, int from, int to, int framesPerPage);
// Output pixels per page unit: the sheet as large as the paper takes it.
double pageScale(const QPrinter &out, const SheetRenderer &renderer);
// Writes the pages at path through the project's checked file operations, in high resolution
// when the storyboard asks for it. progress is told each scene index done.
DocumentStatus write(const QString &path, const Larkmere::StoryBoard *sb, int from, int to,
                     const SheetRenderer &renderer, const std::function<void(int)> &progress = {});

} // namespace SheetPdf
