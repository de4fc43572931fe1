#pragma once

#include <QString>

// Frame counts as time-code text. Modes: 0 "H:MM:SS:FF", 1 "MM:SS:FF", 2 "SS:FF", 3 "FF: n". A
// frame rate below 1 counts as 1.
namespace TimeCode {
// The leading part holds everything above it (62 seconds in "SS:FF" are "62:00", ten hours are
// "10:00:00:00"): a duration or position is never shown wrapped, and the text reads back as the
// frame it shows. Null text for a negative frame or an unknown mode.
QString format(int frame, int fps, int mode);
// The text shown where there is no frame; null for an unknown mode.
QString empty(int mode);
// Reads any of the forms above, or a plain frame number; false for anything else.
bool parse(const QString &text, int fps, int &frames);
} // namespace TimeCode
