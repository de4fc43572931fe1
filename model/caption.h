#pragma once

#include <QString>

// One caption of a panel: the column title, kept equal to the storyboard's title at the same
// index, and the caption's rich text.
class Caption {
public:
  Caption(const QString &title, const QString &text) : m_title(title), m_text(text) {}

  const QString &getTitle() const { return m_title; }
  void setTitle(const QString &title) { m_title = title; }
  const QString &getText() const { return m_text; }
  void setText(const QString &text) { m_text = text; }

private:
  QString m_title;
  QString m_text;
};
