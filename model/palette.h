/*
 * Defines the shared colours as red, green, blue and alpha, each from 0 to 255; being inline, each
 * is one object however many sources include the header.
 */
#pragma once

#include <QColor>

// The named colours shared by the drawing code: canvas, timeline strips and headers, panel
// views and thumbnails, page layout, tool box, caption editor bar, camera handles, export labels.

inline const QColor greenTabColorNotMovable(136, 188, 105, 255);
inline const QColor greenTabColor(226, 232, 163, 255);
// An opaque grey's name repeats its channel value, so a new shade needs a new name rather than an
// edited number.
inline const QColor grey235(235, 235, 235, 255);
inline const QColor grey230(230, 230, 230, 255);
inline const QColor grey210(210, 210, 210, 255);
inline const QColor grey200(200, 200, 200, 255);
inline const QColor grey180(180, 180, 180, 255);
inline const QColor grey150(150, 150, 150, 255);
inline const QColor grey140(140, 140, 140, 255);
inline const QColor grey120(120, 120, 120, 255);
inline const QColor grey190(190, 190, 190, 255);
inline const QColor grey90(90, 90, 90, 255);
inline const QColor grey60(60, 60, 60, 255);
// Alpha 140 of 255 lets about 45% of what lies beneath show through.
inline const QColor greyOverlay(100, 100, 100, 140);
// Same value as headerPanelColor, but written separately: changing one leaves the other as it was.
inline const QColor selectionColor(168, 180, 37, 255);
inline const QColor cellColor(222, 226, 174, 255);
inline const QColor transitionColor(210, 218, 80, 255);
inline const QColor textColor(107, 109, 89, 255);
inline const QColor selectedCellColor(255, 255, 255, 255);
inline const QColor cameraEaseBorder(205, 50, 42, 255);
inline const QColor cameraEaseColor(205, 216, 0, 255);
inline const QColor animationEaseBorder(0, 85, 255, 255);
inline const QColor animationEaseColor(0, 156, 255, 255);
inline const QColor borderPixmapColor(180, 180, 180, 180);
// Alpha 60 is about 24% opaque, much fainter than borderPixmapColor at 180.
inline const QColor borderBBoxColor(200, 200, 200, 60);
inline const QColor headerAnimationColor(30, 129, 205, 255);
inline const QColor headerPanelColor(168, 180, 37, 255);
inline const QColor headerCameraColor(205, 50, 42, 255);
inline const QColor headerAudioColor(225, 200, 59, 255);
inline const QColor soundColor(253, 242, 178, 255);
inline const QColor soundWaveColor(171, 152, 45, 255);
inline const QColor selectedSoundColor(255, 255, 245, 255);
inline const QColor ghostSoundColor(255, 255, 220, 150);
// The channels of soundWaveColor at alpha 150, so a change of hue has to be made in both.
inline const QColor ghostSoundPenColor(171, 152, 45, 150);
inline const QColor disabledGhostPenColor(120, 120, 120, 150);
inline const QColor disabledGhostSoundColor(140, 140, 140, 150);
inline const QColor cameraStripColor(237, 209, 209, 255);
inline const QColor animationStripColor(192, 204, 214, 255);
