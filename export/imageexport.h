#pragma once

#include "export/movieexport.h"

#include <QString>

#include <functional>

class ExportReporter;

namespace Larkmere {
class StoryBoard;
}

namespace ExportCmd {

// The picture of panel `panel` of scene `scene`, both counted from 1: name_SSS_PPP.png, the
// numbers padded with zeros to three digits (longer ones as they are).
QString sketchImageName(const QString &name, int scene, int panel);

enum class OverwriteAnswer { Yes, YesToAll, No, NoToAll };
// Asked about each picture that is there already, by its file name; Yes to All and No to All
// answer every further one of the export.
using OverwriteQuestion = std::function<OverwriteAnswer(const QString &fileName)>;

// Writes the sketch of every panel of the scenes from to to (0-based, both included; scenes
// missing are passed over) as a PNG into the folder: the visible layers composed at the canvas
// size, over white with the vector objects when includeObjects. Progress counts scenes and is
// looked at between them, so cancelling stops after the current scene. Each file is complete or
// not there; pictures that could not be written are told in one warning after the loop (the
// first failure and their count), the others stay. Done, its closing naming the folder when a
// picture was written; Cancelled; or Failed when any picture could not be written.
ExportResult exportSketchImages(Larkmere::StoryBoard *sb, const QString &folder,
                                const QString &name, int from, int to, bool includeObjects,
                                const OverwriteQuestion &ask, ExportReporter &report);

} // namespace ExportCmd
