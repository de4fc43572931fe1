/*
 * Merges texts into per-frame rows: operator[] makes an absent row, then a text equal to the
 * marker leaves its field alone.
 */
#include "model/dialogue.h"

namespace {
const QString &unchanged() {
  static const QString none = QStringLiteral("<none>");
  return none;
}
} // namespace

void Dialogue::addElement(int frame, const QString &phoneme, const QString &comment) {
  DialogueElement &e = m_elements[frame];
  if (phoneme != unchanged()) e.phoneme = phoneme;
  if (comment != unchanged()) e.comment = comment;
}

void Dialogue::addPhoneme(int frame, const QString &phoneme) {
  DialogueElement &e = m_elements[frame];
  if (phoneme != unchanged()) e.phoneme = phoneme;
}

void Dialogue::addComment(int frame, const QString &comment) {
  // Even the marker adds a row here for a new frame, so isEmpty() turns false.
  DialogueElement &e = m_elements[frame];
  if (comment != unchanged()) e.comment = comment;
}
