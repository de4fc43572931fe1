#include "mainwindow/panelbar.h"

#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "commands/panelcmd.h"
#include "lklineedit.h"
#include "mainwindow/panelview.h"
#include "mainwindow/typing.h"
#include "model/panel.h"
#include "timewidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

Bar::Bar(PanelView *view) : QWidget(view), m_panelView(view) {
  setFixedHeight(30);
  auto *layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(1);

  m_sceneNumber = new QLabel(QStringLiteral("001"), this);
  m_sceneNumber->setFrameStyle(QFrame::StyledPanel);
  m_sceneNumber->setStyleSheet(
      QStringLiteral("background-color: white; font: 18px;  border: 0px;"));
  m_sceneNumber->setAlignment(Qt::AlignCenter);

  auto *notes = new QVBoxLayout;
  auto makeNote = [this, notes](void (Bar::*edited)(), void (Bar::*focused)()) {
    auto *field = new LkLineEdit(this);
    field->setStyleSheet(QStringLiteral("border: 0px"));
    field->setContextMenuPolicy(Qt::NoContextMenu);
    connect(field, &QLineEdit::editingFinished, this, edited);
    connect(field, &LkLineEdit::focusIn, this, focused);
    notes->addWidget(field);
    return field;
  };
  m_note1 = makeNote(&Bar::onNoteLineEdit1Edited, &Bar::onNoteLineEdit1FocusIn);
  m_note2 = makeNote(&Bar::onNoteLineEdit2Edited, &Bar::onNoteLineEdit2FocusIn);

  m_time = new TimeWidget(this, true, 18, 100);
  // The duration takes what its value needs; the notes take the rest.
  m_time->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  connect(m_time, &TimeWidget::timeChanged, this, &Bar::onTimeChanged);
  connect(m_time, &TimeWidget::focusIn, this, &Bar::focusIn);
  for (LkLineEdit *field : {m_note1, m_note2, static_cast<LkLineEdit *>(m_time)})
    endTypingOnReturnOrEscape(field);

  layout->addWidget(m_sceneNumber);
  layout->addLayout(notes, 2);
  layout->addWidget(m_time);
  StoryBoardHandle *handle = TApp::instance()->getStoryBoardHandle();
  connect(handle, &StoryBoardHandle::sceneNumberingChanged, this, &Bar::onSceneNumberingChanged);
  // Scenes added, deleted or moved renumber the panels a view keeps showing.
  connect(handle, &StoryBoardHandle::storyBoardChanged, this, &Bar::updateSceneNumber);
}

void Bar::setNote1(const QString &text) { m_note1->setText(text); }
void Bar::setNote2(const QString &text) { m_note2->setText(text); }
QString Bar::getNote1() const { return m_note1->text(); }
QString Bar::getNote2() const { return m_note2->text(); }

void Bar::updateSceneNumber() {
  if (Larkmere::Panel *panel = m_panelView->getPanel())
    m_sceneNumber->setText(TApp::instance()->getStoryBoardHandle()->getSceneNumber(panel));
}

void Bar::storeNote(LkLineEdit *field) {
  Larkmere::Panel *panel = m_panelView->getPanel();
  if (!panel) return;
  const QString &old = field == m_note1 ? panel->getNote1() : panel->getNote2();
  if (old == field->text()) return;
  if (field == m_note1)
    panel->setNote1(field->text());
  else
    panel->setNote2(field->text());
  // No undo step, but the document must know it has something new to save.
  TApp::instance()->getStoryBoardHandle()->setModified(true);
}

// Called once the field's storing handlers are connected: Return stores what was typed first. The
// window's keys are the field's own meanwhile, as in any field of the window.
void Bar::endTypingOnReturnOrEscape(LkLineEdit *field) {
  field->setEscapeCancels(true);
  connect(field, &LkLineEdit::editingCancelled, this, [this, field] { cancelEdit(field); });
  // Finished while the field keeps the focus: Return or Enter, after which the keys go back to
  // the window as on a click elsewhere.
  connect(field, &QLineEdit::editingFinished, this, [field] {
    if (field->hasFocus()) Typing::end();
  });
}

void Bar::cancelEdit(LkLineEdit *field) {
  if (Larkmere::Panel *panel = m_panelView->getPanel()) {
    if (field == m_note1)
      m_note1->setText(panel->getNote1());
    else if (field == m_note2)
      m_note2->setText(panel->getNote2());
    else
      m_time->setTime(panel->getTime());
  }
  Typing::end();
}

void Bar::onNoteLineEdit1Edited() { storeNote(m_note1); }
void Bar::onNoteLineEdit2Edited() { storeNote(m_note2); }

void Bar::onTimeChanged() {
  if (Larkmere::Panel *panel = m_panelView->getPanel()) PanelCmd::setTime(panel, m_time->getTime());
}

void Bar::onSceneNumberingChanged() { updateSceneNumber(); }

void Bar::onNoteLineEdit1FocusIn() {
  emit focusIn();
  m_note1->setFocus(Qt::MouseFocusReason);
}

void Bar::onNoteLineEdit2FocusIn() {
  emit focusIn();
  m_note2->setFocus(Qt::MouseFocusReason);
}

void Bar::focusInEvent(QFocusEvent *e) {
  QWidget::focusInEvent(e);
  emit focusIn();
}
