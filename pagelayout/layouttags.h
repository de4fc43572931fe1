/*
 * Spells out the XML names of a page layout as inline QString functions, with the matrix keys as a
 * plain array. Writer and reader both go through them, so a changed literal changes both sides
 * alike, and an element stored under the former name is then passed over as unknown.
 */
#pragma once

#include <QString>

// The element and attribute names of a page-layout document (".pgl"), declared once for the
// writer and the reader.
namespace LayoutTags {
inline QString layout() { return QStringLiteral("Layout"); }
inline QString version() { return QStringLiteral("version"); }
// Compared as text, so only exactly "1.0" is read; "1.00" is refused.
inline QString currentVersion() { return QStringLiteral("1.0"); }
inline QString matrix() { return QStringLiteral("Matrix"); }
inline QString printer() { return QStringLiteral("printer"); }
inline QString orientation() { return QStringLiteral("orientation"); }
inline QString resolution() { return QStringLiteral("resolution"); }
// Used twice: as the attribute of the printer element that holds a page size number, and as the
// element that holds pageWidth and pageHeight.
inline QString pageSize() { return QStringLiteral("pageSize"); }
inline QString pageWidth() { return QStringLiteral("pageWidth"); }
inline QString pageHeight() { return QStringLiteral("pageHeight"); }
inline QString paperSize() { return QStringLiteral("paperSize"); }
inline QString paperWidth() { return QStringLiteral("paperWidth"); }
inline QString paperHeight() { return QStringLiteral("paperHeight"); }
inline QString pageTopLeft() { return QStringLiteral("pageTopLeft"); }
// The page corner's coordinates are attributes; a frame's are the child elements PosX and PosY.
inline QString x() { return QStringLiteral("x"); }
inline QString y() { return QStringLiteral("y"); }
inline QString item() { return QStringLiteral("Item"); }
inline QString type() { return QStringLiteral("Type"); }
inline QString posX() { return QStringLiteral("PosX"); }
inline QString posY() { return QStringLiteral("PosY"); }
inline QString scale() { return QStringLiteral("Scale"); }
inline QString width() { return QStringLiteral("Width"); }
inline QString height() { return QStringLiteral("Height"); }
inline QString text() { return QStringLiteral("Text"); }
inline QString oldText() { return QStringLiteral("OldText"); }
inline QString stringType() { return QStringLiteral("StringType"); }
inline QString number() { return QStringLiteral("Number"); }
inline QString pixmap() { return QStringLiteral("Pixmap"); }
// The matrix attributes, in writing order.
inline const char *const matrixKeys[] = {"m11", "m12", "m21", "m22", "dx", "dy"};
} // namespace LayoutTags
