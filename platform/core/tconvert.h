#pragma once

#include <string>

// Text and number conversions of the core layer. Narrow text is UTF-8.
std::string toString(int value);
// Decimal text of a double; a negative precision gives the shortest text that reads back exactly.
std::string toString(double value, int precision = -1);
std::string toString(const std::wstring &text);
std::wstring toWideString(const std::string &text);
// The leading number of the text; 0 for empty text or text that does not start with one.
int toInt(const std::string &text);
double toDouble(const std::string &text);
