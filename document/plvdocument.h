#pragma once

#include "document/documentstatus.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace Larkmere {
class StoryBoard;
}

// A storyboard document and its companion folder as whole files: saved as one transaction with
// the ".bak" backup made first, and the folder other documents may share.
namespace PlvDocument {

// Asked before anything on disk changes when the save would replace pictures that other
// documents sharing the companion folder show (their file names); true goes on.
using SharedFolderQuestion = std::function<bool(const QStringList &otherDocuments)>;

// Writes the storyboard to the file. inPlace (a save under the document's own name, or the
// first one): the pictures of moved layers are renamed and only changed pictures are written;
// otherwise every picture goes into the new companion folder. The document replaced keeps a
// ".bak" copy made the first time it is saved over. Nothing is half written: on any failure the
// previous document and its folder stay as they were.
DocumentStatus save(Larkmere::StoryBoard *storyBoard, const QString &fileName, bool inPlace,
                    const SharedFolderQuestion &askSharedFolder,
                    DocumentProgress *progress = nullptr);

// Finishes or takes back a save of the document that was cut short (the process killed, the
// power gone), so that the document reads as it was before that save or as that save made it,
// and removes what the save left. Reading a document starts with it.
DocumentStatus recover(const QString &fileName);

// The other storyboard documents beside the file whose companion folder is the file's: their
// names share the part before the first ".". Backups are not counted.
QStringList documentsSharingFolder(const QString &fileName);
// The picture files a document names in its companion folder, as normal paths.
QStringList picturesOf(const QString &documentPath);

} // namespace PlvDocument
