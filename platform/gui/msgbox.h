#pragma once

#include <QString>

#include <functional>
#include <vector>

class QMessageBox;
class QWidget;

// Kinds of message: they choose the box's icon.
enum LkMsgType { LkInformation = 0, LkQuestion = 1, LkWarning = 2, LkCritical = 3 };

// Modal messages and questions. Each returns the 1-based index of the pressed button, or 0 when
// the box is closed without one. Escape and the window's close button press the button labelled
// "Cancel" (or the only button); a job's progress boxes are closed before any box shows.

// A question with three buttons; defaultButton is 1-based, 0 for none.
int MsgBox(const QString &text, const QString &button1, const QString &button2,
           const QString &button3, int defaultButton = 0);
// A message with the given buttons; defaultButton is 1-based, 0 for none.
int MsgBox(LkMsgType type, const QString &text, const std::vector<QString> &buttons,
           int defaultButton = 0);
// A message with one "OK" button.
int MsgBox(LkMsgType type, const QString &text);
// The same as the list form, over the given window.
int MsgBox(QWidget *parent, LkMsgType type, const QString &text,
           const std::vector<QString> &buttons, int defaultButton = 0);

// Widens a box so that its title is not cut in the title bar.
void fitMessageBoxToTitle(QMessageBox *box);

// The caption of every box: the application's title.
void setMsgBoxCaption(const QString &caption);
QString msgBoxCaption();

// Every box goes through one handler, so that tests can answer in place of a user. It gets the
// type (a three-button question is LkQuestion), the text, the button texts and the default, and
// returns what the box would. An empty handler restores the modal box; the previous one is
// returned.
using MsgBoxHandler =
    std::function<int(LkMsgType, const QString &, const std::vector<QString> &, int)>;
MsgBoxHandler setMsgBoxHandler(MsgBoxHandler handler);
