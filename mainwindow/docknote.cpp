/*
 * Wraps one rich-text editor in a tool window; the window keeps no copy of the note beside the
 * editor's document, which setNote, getNote and reset go straight to.
 */
#include "mainwindow/docknote.h"

#include "mainwindow/captioneditor.h"

#include <QTextEdit>
#include <QVBoxLayout>

namespace {
const char *const placeholder = "Put the notes here...";
}

DockNote::DockNote(QWidget *parent, Qt::WindowFlags flags)
    : QWidget(parent, flags | Qt::Tool), m_editor(new LkTextEdit(this)) {
  setWindowTitle(QStringLiteral("NotePad"));
  m_editor->setMinimumSize(250, 550);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(m_editor);
  reset();
}

DockNote::~DockNote() = default;

void DockNote::setNote(const QString &html) { m_editor->setHtml(html); }

QString DockNote::getNote() const { return m_editor->toHtml(); }

// The placeholder becomes ordinary content, so getNote returns it as HTML too.
void DockNote::reset() { m_editor->setPlainText(QString::fromLatin1(placeholder)); }
