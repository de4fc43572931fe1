#pragma once

#include "app/progressdialogreporter.h"
#include "export/exportreporter.h"
#include "export/movieexport.h"

// Exports a QuickTime or AVI animatic of the current storyboard as the preferences say: labels,
// their position, the objects, the movie settings kept by the application.
ExportCmd::ExportResult runMovieExport(const QString &path, int from, int to, int shrink,
                                       bool quickTime);
