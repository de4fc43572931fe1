#pragma once

#include <QByteArray>
#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

// Where a window of its own (not a dialog) opens: inside the available area of its screen, title
// bar and frame included, whatever the window manager would do with it.
namespace WindowPlacement {

// The window rectangle `client`, with the frame `margins` around it, shrunk (never below
// `minimum`) and moved so that its frame lies inside `area`. A window larger than the area keeps
// its title bar in sight at the area's top left.
QRect fitted(const QRect &client, const QMargins &margins, const QRect &area, const QSize &minimum);

// Restores the bytes of QWidget::saveGeometry() and brings the window inside the screen it lands
// on (a smaller monitor than the one it was saved on). False, and nothing changed, when the bytes
// are empty or damaged.
bool restore(QWidget *window, const QByteArray &geometry);

// A window never placed: sized to fit its screen and centred over its parent, stepped down and
// right while a shown window already stands there. A window placed before: brought inside the
// available area of its screen.
void place(QWidget *window);

} // namespace WindowPlacement
