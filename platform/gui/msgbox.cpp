#include "msgbox.h"

#include "frontdialog.h"
#include "progressbox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>

namespace {
MsgBoxHandler &handler() {
  static MsgBoxHandler h;
  return h;
}

QString &caption() {
  static QString c;
  return c;
}

QMessageBox::Icon iconOf(LkMsgType type) {
  switch (type) {
  case LkQuestion: return QMessageBox::Question;
  case LkWarning: return QMessageBox::Warning;
  case LkCritical: return QMessageBox::Critical;
  default: return QMessageBox::Information;
  }
}

// A button labelled "Cancel", as written or in the program's language.
bool isCancel(QString text) {
  text.remove(QLatin1Char('&'));
  return text == QLatin1String("Cancel") || text == QApplication::translate("MsgBox", "Cancel");
}

int showModal(QWidget *owner, LkMsgType type, const QString &text,
              const std::vector<QString> &buttons, int defaultButton) {
  QMessageBox box(iconOf(type), msgBoxCaption(), text, QMessageBox::NoButton, owner);
  fitMessageBoxToTitle(&box);
  std::vector<QAbstractButton *> added;
  // One role for all keeps the buttons in the order given. Escape and the window's close button
  // press Cancel; a lone button is pressed by them too.
  for (const QString &b : buttons) {
    added.push_back(box.addButton(b, QMessageBox::AcceptRole));
    if (isCancel(b)) box.setEscapeButton(added.back());
  }
  if (defaultButton >= 1 && defaultButton <= int(added.size()))
    box.setDefaultButton(static_cast<QPushButton *>(added[defaultButton - 1]));
  FrontDialog::exec(&box, owner);
  for (size_t i = 0; i < added.size(); ++i)
    if (box.clickedButton() == added[i]) return int(i) + 1;
  return 0;
}

int dispatch(QWidget *parent, LkMsgType type, const QString &text,
             const std::vector<QString> &buttons, int defaultButton) {
  QWidget *owner = FrontDialog::owner(parent);
  // A job's progress box must neither hide the box nor, coming up later, block it.
  ProgressBox::closeAll();
  if (handler()) return handler()(type, text, buttons, defaultButton);
  return showModal(owner, type, text, buttons, defaultButton);
}
} // namespace

void fitMessageBoxToTitle(QMessageBox *box) {
  // The title bar shows the title beside the window manager's buttons: room for both.
  const int title = QFontMetrics(QApplication::font("QMdiSubWindowTitleBar"))
                        .horizontalAdvance(box->windowTitle());
  if (auto *grid = qobject_cast<QGridLayout *>(box->layout()))
    grid->addItem(new QSpacerItem(title + 120, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

int MsgBox(const QString &text, const QString &button1, const QString &button2,
           const QString &button3, int defaultButton) {
  return dispatch(nullptr, LkQuestion, text, {button1, button2, button3}, defaultButton);
}

int MsgBox(LkMsgType type, const QString &text, const std::vector<QString> &buttons,
           int defaultButton) {
  return dispatch(nullptr, type, text, buttons, defaultButton);
}

int MsgBox(QWidget *parent, LkMsgType type, const QString &text,
           const std::vector<QString> &buttons, int defaultButton) {
  return dispatch(parent, type, text, buttons, defaultButton);
}

void setMsgBoxCaption(const QString &c) { caption() = c; }

QString msgBoxCaption() {
  return caption().isEmpty() ? QGuiApplication::applicationDisplayName() : caption();
}

int MsgBox(LkMsgType type, const QString &text) {
  return dispatch(nullptr, type, text, {QApplication::translate("MsgBox", "OK")}, 1);
}

MsgBoxHandler setMsgBoxHandler(MsgBoxHandler h) {
  MsgBoxHandler old = std::move(handler());
  handler() = std::move(h);
  return old;
}
