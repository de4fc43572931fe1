#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

// Icons from the built-in pictures under ":/Resources/". A two-state icon takes the pictures
// name + "_off" + ext (normal, unchecked) and name + "_on" + ext (active and checked); a
// three-state icon takes name + ext, name + "_click" + ext and name + "_over" + ext (normal,
// pressed, hovered). A picture that is missing leaves its state to the others.
QIcon createQIcon(const char *name, const QString &ext = QStringLiteral(".png"));
QIcon createQIconClikOver(const char *name, const QString &ext = QStringLiteral(".png"));

// A small swatch of the colour with a dark outline.
QIcon createColorIcon(const QColor &color);

// The built-in picture ":/Resources/" + fileName; null when there is none.
QPixmap builtInPicture(const QString &fileName);
