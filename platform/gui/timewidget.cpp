#include "timewidget.h"

#include <algorithm>

#include "framerate.h"
#include "timecode.h"

TimeWidget::TimeWidget(QWidget *parent, bool editable, int fontSize, int width)
    : LkLineEdit(parent) {
  setReadOnly(!editable);
  if (fontSize > 0) {
    QFont f = font();
    f.setPixelSize(fontSize);
    setFont(f);
  }
  if (width > 0) setMinimumWidth(width);
  setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  connect(this, &QLineEdit::editingFinished, this, &TimeWidget::onEditingFinished);
  setFrameRate(nullptr);
}

void TimeWidget::setTimeCode(int mode) {
  if (mode < 0 || mode > 3) return;
  m_timeCode = mode;
  updateText();
}

void TimeWidget::setFrameRate(FrameRate *rate, RateChange keep) {
  if (!rate) rate = FrameRate::current();
  if (m_rate) disconnect(m_rate, nullptr, this, nullptr);
  m_rate = rate;
  m_keep = keep;
  connect(rate, &FrameRate::changed, this, &TimeWidget::onRateChanged);
  // A rate that goes leaves the field with the program's.
  if (rate != FrameRate::current())
    connect(rate, &QObject::destroyed, this, [this] { setFrameRate(nullptr, m_keep); });
  onRateChanged();
}

int TimeWidget::getFPS() const { return m_rate->getFPS(); }

void TimeWidget::onRateChanged() {
  int frames = 0;
  if (m_keep == KeepFrames) updateText();
  // The time shown stays as it reads and the frames follow it; text still being typed that
  // cannot be read is left to the end of the edit.
  else if (TimeCode::parse(text(), getFPS(), frames))
    m_value = frames;
}

void TimeWidget::setTime(int frames) {
  m_value = frames < 0 ? 0 : frames;
  updateText();
}

// The whole form: what the field shows reads back as the value it holds.
QString TimeWidget::valueText() const { return TimeCode::format(m_value, getFPS(), m_timeCode); }

void TimeWidget::updateText() {
  const qsizetype length = text().size();
  setText(valueText());
  if (text().size() != length) updateGeometry();
}

QSize TimeWidget::sizeHint() const {
  QSize hint = QLineEdit::sizeHint();
  const QMargins m = contentsMargins() + textMargins();
  // The frame and the text's own margins, as a line edit lays them out.
  const int width = fontMetrics().horizontalAdvance(QString(text().size() + 1, QLatin1Char('0'))) +
                    m.left() + m.right() + 8;
  hint.setWidth(std::max(minimumWidth(), width));
  return hint;
}

void TimeWidget::onEditingFinished() {
  // Return or leaving the field without an edit keeps the value exactly.
  if (text() == valueText()) return;
  int frames = 0;
  if (!TimeCode::parse(text(), getFPS(), frames)) {
    updateText(); // refuse what cannot be read: show the value kept
    return;
  }
  const bool changed = frames != m_value;
  m_value = frames;
  // Shown whole at once, unless the rate it is read at may still change: a time kept as typed
  // (0:00:00:18 typed at 12, then 24 chosen) stays 18 frames, not 0:00:01:06 read again.
  if (m_keep == KeepFrames) updateText();
  if (changed) Q_EMIT timeChanged();
}
