#pragma once

// What the storyboard document reader and writer share: number forms and the text XML can hold.

#include <QString>

namespace Plv {

// Floating-point values: the shorter of fixed and exponent notation, 6 significant digits.
inline QString number(double value) { return QString::number(value, 'g', 6); }
inline QString number(int value) { return QString::number(value); }
inline QString boolean(bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); }

// The text without the characters XML 1.0 cannot hold (control characters other than tab, line
// feed and carriage return, unpaired surrogates, U+FFFE and U+FFFF), so that every document
// written can be read again.
QString xmlText(const QString &text);

} // namespace Plv
