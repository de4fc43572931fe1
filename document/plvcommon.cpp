/*
 * Filters text in two passes: a scan that stops at the first illegal character, then a filtered
 * copy made only if one was found.
 */
#include "document/plvcommon.h"

namespace Plv {

QString xmlText(const QString &text) {
  const auto legal = [](char32_t c) {
    return c == 0x9 || c == 0xa || c == 0xd || (c >= 0x20 && c <= 0xd7ff) ||
           (c >= 0xe000 && c <= 0xfffd) || (c >= 0x10000 && c <= 0x10ffff);
  };
  // Most texts are clean: keep them shared.
  bool clean = true;
  for (qsizetype i = 0; i < text.size() && clean; ++i) {
    const QChar c = text[i];
    // A matched pair always encodes U+10000 to U+10FFFF, so it passes whole, and the extra step
    // keeps its low half from being judged alone.
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
      ++i;
    else
      clean = !c.isSurrogate() && legal(c.unicode());
  }
  if (clean) return text;

  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      out += c;
      out += text[++i];
    } else if (!c.isSurrogate() && legal(c.unicode())) {
      // Anything else is dropped without a substitute: "a", U+0001, "b" gives "ab".
      out += c;
    }
  }
  return out;
}

} // namespace Plv
