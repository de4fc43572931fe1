#pragma once

#include "app/progressdialogreporter.h"
#include "export/exportreporter.h"
#include "export/movieexport.h"

// The settings of a movie export as the preferences say: labels, their position, the objects,
// the movie settings kept by the application for the format.
void fillMovieExportSettings(MovieExportSettings &settings, bool quickTime);

// Exports a QuickTime or AVI animatic of the current storyboard as the preferences say: labels,
// their position, the objects, the movie settings kept by the application.
ExportCmd::ExportResult runMovieExport(const QString &path, int from, int to, int shrink,
                                       bool quickTime);
