#pragma once

#include <QIcon>

// A two-state icon from the built-in pictures ":/Resources/<name>_off.png" (normal) and
// ":/Resources/<name>_on.png" (checked).
QIcon createQIcon(const char *name);
