#pragma once

#include <QFileInfo>
#include <QString>

namespace Larkmere {
class StoryBoard;
}

// The folder beside a storyboard document that holds its layer pictures and audio copies. The
// document names those files by their plain names only; the folder is always the one named by the
// document's base name (its file name up to the first "."), so a document moved or renamed
// together with its folder keeps its files.
namespace CompanionFolder {

QString folderPath(const QFileInfo &document);

// A name that can only mean a file directly inside the folder: not empty, no folder separator,
// not "." or "..", no control character. Anything else could reach outside the folder.
bool isPlainName(const QString &name);

// The path of a stored name inside the folder; empty when the name is not a plain name.
QString filePath(const QFileInfo &document, const QString &name);

// Gives every layer of the storyboard its target picture path: prefix + "_S_P_L.png" for panel
// layers, prefix + "_SN_S_P_N.png" for sketch notes and prefix + "_xsheet_S_G.png" for the
// drawings of exposure-sheet pages (all counted from 1). A layer whose saved picture has another
// suffix loses its saved path and is marked modified, so that it is written again as PNG.
void updateLayersImageFileName(Larkmere::StoryBoard *storyBoard, const QString &prefix);

} // namespace CompanionFolder
