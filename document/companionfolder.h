#pragma once

#include "traster.h"

#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

class Layer;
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
// suffix loses its saved path and is marked modified, so that it is written again as PNG; a layer
// whose file does not decode keeps it, so that its bytes are carried over as they are.
void updateLayersImageFileName(Larkmere::StoryBoard *storyBoard, const QString &prefix);

// The same layers with the end of their picture name ("_S_P_L", "_SN_S_P_N", "_xsheet_S_G"):
// the naming rule for writers that name pictures without touching the layers.
QList<QPair<Layer *, QString>> namedLayerEnds(Larkmere::StoryBoard *storyBoard);

// The layers the naming step names, in its order: each panel's layers and sketch-note layer,
// then the drawing of each exposure-sheet page of one layer, scene by scene.
QList<Layer *> namedLayers(Larkmere::StoryBoard *storyBoard);

// The backup kept of a document: its own ".plv" suffix replaced by ".bak"; a document of any
// other suffix gets ".bak" appended. Folders in the path are never touched.
QString backupPath(const QString &documentPath);

// Whether anything is at the path, a dangling link included: nothing may be renamed or written
// over it unnoticed.
bool entryExists(const QString &path);

// One absolute, cleaned form of a path, to compare paths that name files the same way.
QString normalPath(const QString &path);
// Whether two paths name one file: equal forms, or both existing and resolving to one file.
bool isSameFile(const QString &a, const QString &b);

// Whether the entry at the path lies directly in the folder (given in its canonical form): the
// folder the entry lies in resolved, the name a plain one. The entry itself is not followed, so
// a link in the folder counts as the folder's and what it points at is never touched.
bool isInFolder(const QString &canonicalFolder, const QString &path);

// Encodes a layer picture in the format (by suffix, "png") and writes it, synced, to the path;
// true on success, else the reason in error. Runs on worker threads, one call per file.
bool writePicture(const QString &path, const QString &format, const TRasterP &raster,
                  QString *error);

} // namespace CompanionFolder
