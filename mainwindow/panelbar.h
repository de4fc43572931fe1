#pragma once

#include <QWidget>

class LkLineEdit;
class PanelView;
class QLabel;
class TimeWidget;

// The strip at the top of a panel view: the scene number, the panel's two notes and its duration.
// Notes go straight into the panel; a duration goes through the undoable duration command. A
// field holds the keys it takes (no menu item offers them meanwhile) until its typing ends:
// Return stores what was typed, Escape shows the panel's own value again, and either gives the
// keys back to the window.
class Bar : public QWidget {
  Q_OBJECT
public:
  explicit Bar(PanelView *view);

  void setNote1(const QString &text);
  void setNote2(const QString &text);
  QString getNote1() const;
  QString getNote2() const;
  void updateSceneNumber();

  QLabel *sceneNumberLabel() const { return m_sceneNumber; }
  LkLineEdit *note1Field() const { return m_note1; }
  LkLineEdit *note2Field() const { return m_note2; }
  TimeWidget *timeField() const { return m_time; }

signals:
  void focusIn();

public slots:
  void onNoteLineEdit1Edited();
  void onNoteLineEdit2Edited();
  void onTimeChanged();
  void onSceneNumberingChanged();
  void onNoteLineEdit1FocusIn();
  void onNoteLineEdit2FocusIn();

protected:
  void focusInEvent(QFocusEvent *e) override;

private:
  void endTypingOnReturnOrEscape(LkLineEdit *field);
  void cancelEdit(LkLineEdit *field);
  void storeNote(LkLineEdit *field);

  PanelView *m_panelView;
  QLabel *m_sceneNumber;
  LkLineEdit *m_note1;
  LkLineEdit *m_note2;
  TimeWidget *m_time;
};
