#include "app/popuputils.h"

#include "app/tapp.h"

#include <QIntValidator>
#include <QLineEdit>

#include <algorithm>
#include <climits>

namespace {
PopupUtils::MessageFunction &messageFunction() {
  static PopupUtils::MessageFunction function;
  return function;
}
} // namespace

namespace PopupUtils {

int intFieldValue(QLineEdit *field, int fallback) {
  const auto *validator = qobject_cast<const QIntValidator *>(field->validator());
  const int bottom = validator ? validator->bottom() : INT_MIN;
  const int top = validator ? validator->top() : INT_MAX;
  bool ok = false;
  const int value = field->text().toInt(&ok);
  if (ok && value >= bottom && value <= top) return value;
  // The validator lets through what may still become valid ("", "0", "9999" above 5000).
  const int kept = std::clamp(fallback, bottom, top);
  field->setText(QString::number(kept));
  return kept;
}

QMessageBox::StandardButton warning(QWidget *parent, const QString &text,
                                    QMessageBox::StandardButtons buttons,
                                    QMessageBox::StandardButton defaultButton) {
  const QString caption = TApp::instance()->getApplicationTitle();
  if (messageFunction()) return messageFunction()(parent, caption, text, buttons, defaultButton);
  return QMessageBox::warning(parent, caption, text, buttons, defaultButton);
}

void setMessageFunction(const MessageFunction &function) { messageFunction() = function; }

} // namespace PopupUtils
