#include "testmain.h"

#include "easeinout.h"
#include "framerate.h"
#include "lkdialog.h"
#include "lksliderlineedit.h"
#include "msgbox.h"
#include "progressbox.h"
#include "progressprobe.h"
#include "timecode.h"
#include "timewidget.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

class TestGui : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void easeInOutEnds_data() {
    QTest::addColumn<double>("t0");
    QTest::addColumn<double>("t1");
    QTest::addColumn<double>("t2");
    QTest::addColumn<double>("t3");
    QTest::newRow("symmetric") << 0.0 << 3.0 << 7.0 << 10.0;
    QTest::newRow("no ramps") << 0.0 << 0.0 << 10.0 << 10.0;
    QTest::newRow("ramps meet") << 2.0 << 6.0 << 6.0 << 10.0;
    QTest::newRow("ramps crossed") << 0.0 << 8.0 << 2.0 << 10.0;
    QTest::newRow("ramps outside") << 0.0 << -4.0 << 14.0 << 10.0;
  }
  void easeInOutEnds() {
    QFETCH(double, t0);
    QFETCH(double, t1);
    QFETCH(double, t2);
    QFETCH(double, t3);
    QCOMPARE(easeInOut(t0, t0, t1, t2, t3), 0.0);
    QCOMPARE(easeInOut(t0 - 5, t0, t1, t2, t3), 0.0);
    QCOMPARE(easeInOut(t3, t0, t1, t2, t3), 1.0);
    QCOMPARE(easeInOut(t3 + 5, t0, t1, t2, t3), 1.0);
    double last = 0;
    for (double t = t0; t <= t3; t += 0.25) { // monotonic and within [0, 1]
      const double v = easeInOut(t, t0, t1, t2, t3);
      QVERIFY(std::isfinite(v));
      QVERIFY(v >= last - 1e-12);
      QVERIFY(v <= 1.0);
      last = v;
    }
  }

  void easeInOutShape() {
    // Linear without ramps; symmetric ramps put the middle at one half.
    QCOMPARE(easeInOut(2.5, 0, 0, 10, 10), 0.25);
    QVERIFY(qFuzzyCompare(easeInOut(5, 0, 3, 7, 10), 0.5));
    QVERIFY(easeInOut(1, 0, 3, 7, 10) < 0.1); // slow start
  }

  void easeInOutDegenerate() {
    QCOMPARE(easeInOut(4, 5, 5, 5, 5), 0.0);
    QCOMPARE(easeInOut(5, 5, 5, 5, 5), 1.0);
    QCOMPARE(easeInOut(6, 5, 5, 5, 5), 1.0);
    QCOMPARE(easeInOut(5, 10, 8, 6, 4), 0.0); // end before start
    QCOMPARE(easeInOut(12, 10, 8, 6, 4), 1.0);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QVERIFY(std::isfinite(easeInOut(nan, 0, 1, 2, 3)));
    QVERIFY(std::isfinite(easeInOut(1, 0, nan, 2, 3)));
  }

  void timeCodeFormats_data() {
    QTest::addColumn<int>("frame");
    QTest::addColumn<int>("fps");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0 << 24 << 0 << "0:00:00:00";
    QTest::newRow("90 at 24 hh") << 90 << 24 << 0 << "0:00:03:18";
    QTest::newRow("90 at 24 mm") << 90 << 24 << 1 << "00:03:18";
    QTest::newRow("90 at 24 ss") << 90 << 24 << 2 << "03:18";
    QTest::newRow("90 frames") << 90 << 24 << 3 << "FF: 90";
    QTest::newRow("minute") << 1524 << 25 << 0 << "0:01:00:24";
    QTest::newRow("eight hours") << 8 * 3600 * 24 << 24 << 0 << "8:00:00:00";
    QTest::newRow("frames in full") << 1234 << 24 << 3 << "FF: 1234";
    QTest::newRow("negative") << -1 << 24 << 0 << QString();
    QTest::newRow("unknown mode") << 5 << 24 << 7 << QString();
    QTest::newRow("zero fps") << 3 << 0 << 2 << "03:00";
  }
  void timeCodeFormats() {
    QFETCH(int, frame);
    QFETCH(int, fps);
    QFETCH(int, mode);
    QFETCH(QString, text);
    QCOMPARE(TimeCode::format(frame, fps, mode), text);
    QCOMPARE(TimeCode::format(frame, fps, mode).isNull(), text.isNull());
  }

  void timeCodeParse_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("frames");
    QTest::newRow("hh") << "0:00:03:18" << true << 90;
    QTest::newRow("ss") << "03:18" << true << 90;
    QTest::newRow("frames form") << "FF: 90" << true << 90;
    QTest::newRow("plain") << "17" << true << 17;
    QTest::newRow("garbage") << "abc" << false << 0;
    QTest::newRow("negative") << "-3" << false << 0;
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("too many parts") << "1:2:3:4:5" << false << 0;
    // Large fields are refused before they are scaled, not after the product has wrapped around.
    QTest::newRow("seconds past the range") << "2305843009213693952:05" << false << 0;
    QTest::newRow("hours past the range") << "144115188075855872:00:00:00" << false << 0;
    QTest::newRow("largest frame count") << "2147483647" << true << 2147483647;
    QTest::newRow("one past the largest") << "0:00:00:2147483648" << false << 0;
  }
  void timeCodeParse() {
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(int, frames);
    int got = -1;
    QCOMPARE(TimeCode::parse(text, 24, got), ok);
    if (ok) QCOMPARE(got, frames);
  }

  void timeCodeReadsBackWhatItShows() {
    for (int mode : {0, 1, 2, 3}) {
      int back = -1;
      QVERIFY(TimeCode::parse(TimeCode::format(4321, 24, mode), 24, back));
      QCOMPARE(back, 4321);
    }
  }

  // No form wraps or drops a part, so what a display shows reads back as its value.
  void timeCodeWholeForms_data() {
    QTest::addColumn<int>("frame");
    QTest::addColumn<int>("fps");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("text");
    QTest::newRow("90 at 24 hh") << 90 << 24 << 0 << "0:00:03:18";
    QTest::newRow("90 at 24 ss") << 90 << 24 << 2 << "03:18";
    QTest::newRow("a minute in SS:FF") << 60 * 24 << 24 << 2 << "60:00";
    QTest::newRow("an hour in MM:SS:FF") << 3600 * 24 + 5 << 24 << 1 << "60:00:05";
    QTest::newRow("ten hours") << 10 * 3600 * 24 << 24 << 0 << "10:00:00:00";
    QTest::newRow("nine hours") << 9 * 3600 * 25 + 1 << 25 << 0 << "9:00:00:01";
    QTest::newRow("largest in SS:FF") << 2147483647 << 24 << 2 << "89478485:07";
    QTest::newRow("frames") << 1234 << 24 << 3 << "FF: 1234";
    QTest::newRow("negative") << -1 << 24 << 2 << QString();
  }
  void timeCodeWholeForms() {
    QFETCH(int, frame);
    QFETCH(int, fps);
    QFETCH(int, mode);
    QFETCH(QString, text);
    QCOMPARE(TimeCode::format(frame, fps, mode), text);
    if (frame < 0) return;
    int back = -1;
    QVERIFY(TimeCode::parse(text, fps, back));
    QCOMPARE(back, frame);
  }

  // Return in a field nobody edited keeps its value, whatever the form: a 60-second duration in
  // "SS:FF" and a 10-hour offset in "H:MM:SS:FF" came back as 0 frames and 1 hour.
  void timeWidgetKeepsUneditedValues_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("frames");
    QTest::addColumn<QString>("text");
    QTest::newRow("60 s in SS:FF") << 2 << 60 * 24 << "60:00";
    QTest::newRow("10 h in H:MM:SS:FF") << 0 << 10 * 3600 * 24 << "10:00:00:00";
    QTest::newRow("2 h in MM:SS:FF") << 1 << 2 * 3600 * 24 + 3 << "120:00:03";
  }
  void timeWidgetKeepsUneditedValues() {
    QFETCH(int, mode);
    QFETCH(int, frames);
    QFETCH(QString, text);
    FrameRate rate(24);
    TimeWidget w(nullptr, true, 12, 60);
    w.setFrameRate(&rate);
    w.setTimeCode(mode);
    w.setTime(frames);
    QCOMPARE(w.text(), text);
    QSignalSpy changed(&w, &TimeWidget::timeChanged);
    w.show();
    w.setFocus();
    QTest::keyClick(&w, Qt::Key_Return);
    Q_EMIT w.editingFinished();
    QCOMPARE(w.m_value, frames);
    QCOMPARE(changed.count(), 0);
    // An edit that only retypes the shown text changes nothing either.
    w.selectAll();
    QTest::keyClicks(&w, text);
    QTest::keyClick(&w, Qt::Key_Return);
    QCOMPARE(w.m_value, frames);
    QCOMPARE(changed.count(), 0);
    // A real edit is read in the same form.
    w.selectAll();
    QTest::keyClicks(&w, QStringLiteral("61:00"));
    QTest::keyClick(&w, Qt::Key_Return);
    QCOMPARE(w.m_value, 61 * 24);
    QCOMPARE(changed.count(), 1);
  }

  void timeWidgetShowsAndReadsFrames() {
    FrameRate rate(24);
    TimeWidget w(nullptr, true, 12, 60);
    w.setFrameRate(&rate);
    w.setTimeCode(2);
    w.setTime(90);
    QCOMPARE(w.text(), QStringLiteral("03:18"));
    w.setTimeCode(3);
    QCOMPARE(w.text(), QStringLiteral("FF: 90"));

    QSignalSpy changed(&w, &TimeWidget::timeChanged);
    w.setText(QStringLiteral("00:02:00"));
    Q_EMIT w.editingFinished();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(w.m_value, 48);
    QCOMPARE(w.text(), QStringLiteral("FF: 48"));

    w.setText(QStringLiteral("nonsense"));
    Q_EMIT w.editingFinished();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(w.m_value, 48); // kept
    QCOMPARE(w.text(), QStringLiteral("FF: 48"));

    rate.setFPS(0); // never divides by zero
    w.setTimeCode(0);
    QCOMPARE(w.text(), QStringLiteral("0:00:48:00"));
  }

  // A field follows its rate at once: a duration keeps its frames, a time code typed beside the
  // rate keeps the time it shows; neither is an edit of the user's.
  void timeWidgetFollowsItsRate_data() {
    QTest::addColumn<int>("keep");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("fps");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("frames");
    const int frames = TimeWidget::KeepFrames, time = TimeWidget::KeepTime;
    QTest::newRow("duration, faster") << frames << 0 << "0:00:10:00" << 24 << "0:00:05:00" << 120;
    QTest::newRow("duration, slower") << frames << 2 << "10:00" << 6 << "20:00" << 120;
    QTest::newRow("duration in frames") << frames << 3 << "120" << 24 << "FF: 120" << 120;
    QTest::newRow("time code, faster") << time << 0 << "0:00:10:00" << 24 << "0:00:10:00" << 240;
    QTest::newRow("time code, slower") << time << 0 << "1:00:00:03" << 6 << "1:00:00:03" << 21603;
    // Frames past the new second still read: ten seconds and five frames at 4.
    QTest::newRow("time code, frames over") << time << 0 << "0:00:10:05" << 4 << "0:00:10:05" << 45;
    // A time typed beside its rate stays as typed until the program sets one: 18 frames typed at
    // 12 stay 18 frames at 24, not 0:00:01:06 read again as 30.
    QTest::newRow("time code in frames") << time << 3 << "120" << 24 << "120" << 120;
    QTest::newRow("time code, frames past the old rate")
        << time << 0 << "0:00:00:18" << 24 << "0:00:00:18" << 18;
    QTest::newRow("time code typed as frames") << time << 0 << "30" << 24 << "30" << 30;
    QTest::newRow("duration, frames past the old rate")
        << frames << 0 << "0:00:00:18" << 24 << "0:00:00:18" << 18;
  }
  void timeWidgetFollowsItsRate() {
    QFETCH(int, keep);
    QFETCH(int, mode);
    QFETCH(QString, typed);
    QFETCH(int, fps);
    QFETCH(QString, text);
    QFETCH(int, frames);
    FrameRate rate(12);
    TimeWidget w;
    w.setTimeCode(mode);
    w.setFrameRate(&rate, TimeWidget::RateChange(keep));
    w.setText(typed);
    Q_EMIT w.editingFinished();
    QSignalSpy changed(&w, &TimeWidget::timeChanged);
    rate.setFPS(fps);
    QCOMPARE(w.getFPS(), fps);
    QCOMPARE(w.text(), text);
    QCOMPARE(w.getTime(), frames);
    QCOMPARE(changed.count(), 0);
    // Read back at the new rate.
    Q_EMIT w.editingFinished();
    QCOMPARE(w.getTime(), frames);
    QCOMPARE(changed.count(), 0);
  }

  // Fields follow the program's rate unless given another, and go back to it when theirs goes.
  void timeWidgetFollowsTheProgramRate() {
    FrameRate *program = FrameRate::current();
    const int before = program->getFPS();
    TimeWidget w;
    w.setTimeCode(0);
    w.setTime(48);
    program->setFPS(12);
    QCOMPARE(w.text(), QStringLiteral("0:00:04:00"));
    program->setFPS(24);
    QCOMPARE(w.text(), QStringLiteral("0:00:02:00"));
    {
      FrameRate own(6);
      w.setFrameRate(&own);
      QCOMPARE(w.text(), QStringLiteral("0:00:08:00"));
      program->setFPS(12);
      QCOMPARE(w.text(), QStringLiteral("0:00:08:00"));
    }
    QCOMPARE(w.getFPS(), 12);
    QCOMPARE(w.text(), QStringLiteral("0:00:04:00"));
    program->setFPS(24);
    QCOMPARE(w.text(), QStringLiteral("0:00:02:00"));
    program->setFPS(before);
  }

  // Only the user's changes are signalled: what the program shows is shown silently, also when
  // a new range moves the value.
  void sliderSignalsUserChangesOnly() {
    LkSliderLineEdit w;
    QSignalSpy changed(&w, &LkSliderLineEdit::valueChanged);
    w.setRange(4, 100);
    w.setValue(24);
    w.setRange(1, 4); // clamps the value to 4
    w.setValueNames({"a", "b", "c", "d"});
    QCOMPARE(w.value(), 4);
    QCOMPARE(w.text(), QStringLiteral("d"));
    QCOMPARE(changed.count(), 0);
    w.slider()->setValue(2); // a drag
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toInt(), 2);
    QCOMPARE(w.text(), QStringLiteral("b"));
    w.setValueNames({});
    QCOMPARE(w.text(), QStringLiteral("2"));
  }

  // What the user types into the number field: a number, or a value's name; beyond the range
  // it stops at the end; anything else, or the value it already has, changes nothing.
  void sliderReadsTypedText_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("heard");
    QTest::newRow("number") << "7" << 7 << "7" << 1;
    QTest::newRow("spaces") << " 12 " << 12 << "12" << 1;
    QTest::newRow("fraction") << "8.7" << 8 << "8" << 1;
    QTest::newRow("above") << "500" << 20 << "HB" << 1;
    QTest::newRow("below") << "-3" << 1 << "x" << 1;
    QTest::newRow("name") << "hb" << 20 << "HB" << 1;
    QTest::newRow("same") << "5" << 5 << "5" << 0;
    QTest::newRow("text") << "soft" << 5 << "5" << 0;
    QTest::newRow("empty") << "" << 5 << "5" << 0;
    QTest::newRow("huge") << "1e300" << 20 << "HB" << 1;
    QTest::newRow("not a number") << "nan" << 5 << "5" << 0;
  }
  void sliderReadsTypedText() {
    QFETCH(QString, typed);
    QFETCH(int, value);
    QFETCH(QString, shown);
    QFETCH(int, heard);
    LkSliderLineEdit w;
    w.setRange(1, 20);
    w.setValue(5);
    QStringList names; // the ends named, the rest numbers
    for (int i = 1; i <= 20; ++i)
      names << (i == 1 ? QStringLiteral("x") : i == 20 ? QStringLiteral("HB") : QString::number(i));
    w.setValueNames(names);
    QSignalSpy changed(&w, &LkSliderLineEdit::valueChanged);
    w.lineEdit()->setText(typed);
    Q_EMIT w.lineEdit()->editingFinished();
    QCOMPARE(w.value(), value);
    QCOMPARE(w.text(), shown);
    QCOMPARE(changed.count(), heard);
  }

  void dialogRowsStackInOrder() {
    LkDialog d(nullptr, true, 12);
    d.beginVLayout();
    d.m_labelWidth = 80;
    auto *first = new QLineEdit(&d);
    auto *second = new QLineEdit(&d);
    d.addWidget(QStringLiteral("First:"), first);
    d.addSeparator(QStringLiteral("Group"));
    d.addWidget(QStringLiteral("Second:"), second);
    auto *alone = new QLabel(QStringLiteral("note"), &d);
    d.addWidget(alone, true);
    d.endVLayout();
    auto *ok = new QPushButton(QStringLiteral("OK"), &d);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), &d);
    d.addButtonBarWidget(ok, cancel);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));

    QVERIFY(first->geometry().top() < second->geometry().top());
    QVERIFY(second->mapTo(&d, QPoint()).y() < alone->mapTo(&d, QPoint()).y());
    QVERIFY(ok->mapTo(&d, QPoint()).x() < cancel->mapTo(&d, QPoint()).x());
    QVERIFY(alone->mapTo(&d, QPoint()).y() < ok->mapTo(&d, QPoint()).y());
    const QList<QLabel *> labels = d.findChildren<QLabel *>();
    bool found = false;
    for (QLabel *l : labels)
      if (l->text() == QStringLiteral("First:")) {
        found = true;
        QCOMPARE(l->width(), 80);
        QVERIFY(l->buddy() == first);
      }
    QVERIFY(found);

    LkDialog bare(nullptr, false, 0);
    bare.addButtonBarWidget(new QPushButton(&bare)); // no bar: ignored
    QVERIFY(bare.buttonBarLayout() == nullptr);
  }

  // The label column is the set width unless a label needs more; then it takes the widest label,
  // rows before it included, so that every label reads whole and the rows still line up.
  void dialogLabelColumnFitsWidestLabel_data() {
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<bool>("widened");
    QTest::newRow("all fit") << QStringList{"Size:", "", "Name:"} << false;
    QTest::newRow("a long one last")
        << QStringList{"Size:", "", "A label much wider than seventy pixels:"} << true;
    QTest::newRow("a long one first")
        << QStringList{"A label much wider than seventy pixels:", "Size:"} << true;
  }
  void dialogLabelColumnFitsWidestLabel() {
    QFETCH(QStringList, labels);
    QFETCH(bool, widened);
    LkDialog d(nullptr, false, 12);
    d.m_labelWidth = 70;
    d.beginVLayout();
    for (const QString &label : labels)
      d.addWidget(label, new QLineEdit(&d));
    d.endVLayout();
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QCOMPARE(d.m_labelWidth > 70, widened);
    const QList<QLabel *> shown = d.findChildren<QLabel *>();
    QCOMPARE(shown.size(), labels.size());
    for (QLabel *l : shown) {
      QCOMPARE(l->width(), d.m_labelWidth);
      QVERIFY2(l->width() >= l->minimumSizeHint().width(), qPrintable(l->text()));
    }
  }

  // Each form reaches the handler with its type, text, buttons and default, and returns its answer.
  void msgBoxHandlerAnswers() {
    struct Call {
      LkMsgType type;
      QString text;
      std::vector<QString> buttons;
      int def;
    };
    std::vector<Call> calls;
    setMsgBoxHandler([&](LkMsgType t, const QString &text, const std::vector<QString> &b, int d) {
      calls.push_back({t, text, b, d});
      return int(calls.size());
    });
    QCOMPARE(MsgBox("Save?", "Yes", "No", "Cancel", 0), 1);
    QCOMPARE(MsgBox(LkInformation, "Update", {"Visit Web Site", "Cancel"}, 0), 2);
    QCOMPARE(MsgBox(LkWarning, "Cannot load"), 3);
    setMsgBoxHandler({});
    QCOMPARE(int(calls.size()), 3);
    QCOMPARE(calls[0].type, LkQuestion);
    QCOMPARE(calls[0].buttons, (std::vector<QString>{"Yes", "No", "Cancel"}));
    QCOMPARE(calls[0].def, 0);
    QCOMPARE(calls[1].type, LkInformation);
    QCOMPARE(calls[1].buttons, (std::vector<QString>{"Visit Web Site", "Cancel"}));
    QCOMPARE(calls[2].type, LkWarning);
    QCOMPARE(calls[2].text, QString("Cannot load"));
    QCOMPARE(calls[2].buttons, (std::vector<QString>{"OK"}));
  }

  // Without a handler the modal box answers with the 1-based index of the clicked button.
  void msgBoxModalReturnsPressedButton() {
    QString shownText;
    QTimer::singleShot(0, [&] {
      auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
      if (!box) return;
      shownText = box->text();
      for (QAbstractButton *b : box->buttons())
        if (b->text() == "No") b->click();
    });
    QCOMPARE(MsgBox("Save changes?", "Yes", "No", "Cancel", 1), 2);
    QCOMPARE(shownText, QString("Save changes?"));
  }

  // Escape and the window's close button press Cancel where the box has one, and a lone button:
  // the answer is that button's.
  void msgBoxEscapePressesCancel_data() {
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<bool>("escape"); // else the window's close button
    QTest::addColumn<int>("answer");
    const QStringList question{"Yes", "No", "Cancel"};
    QTest::newRow("save question, Escape") << question << true << 3;
    QTest::newRow("save question, closed") << question << false << 3;
    QTest::newRow("notice, Escape") << QStringList{"Visit Web Site", "Cancel"} << true << 2;
    QTest::newRow("warning, Escape") << QStringList{"OK"} << true << 1;
  }
  void msgBoxEscapePressesCancel() {
    QFETCH(QStringList, buttons);
    QFETCH(bool, escape);
    QFETCH(int, answer);
    QTimer::singleShot(0, [&] {
      auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
      if (!box) return;
      if (escape)
        QTest::keyClick(box, Qt::Key_Escape);
      else
        box->close();
      // A box that ignored it is answered with its first button, so that the test goes on.
      for (QAbstractButton *b : box->buttons())
        if (box->isVisible() && b->text() == buttons.first()) b->click();
    });
    QCOMPARE(MsgBox(LkWarning, "Save changes?", {buttons.cbegin(), buttons.cend()}, 0), answer);
  }

  // A job's progress box, in sight or still to come, gives way to a message (answered by a test
  // or shown) and to any modal dialog: at that moment none is in sight or about to come, the box
  // shown stands over the window the job works for, and the job's next step brings its progress
  // box back.
  void progressBoxGivesWay_data() {
    QTest::addColumn<int>("kind"); // 0 message answered by the test, 1 message box, 2 dialog
    QTest::addColumn<bool>("inSight");
    const std::pair<const char *, int> kinds[] = {
        {"answered message", 0}, {"message box", 1}, {"modal dialog", 2}};
    for (const auto &[name, kind] : kinds) {
      QTest::addRow("%s over a box in sight", name) << kind << true;
      QTest::addRow("%s before the box shows", name) << kind << false;
    }
  }
  void progressBoxGivesWay() {
    QFETCH(int, kind);
    QFETCH(bool, inSight);
    QWidget window;
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // In sight at once, or only after an hour.
    ProgressBox progress(&window, "Plotvane", "Working...", 0, 10, QString(),
                         inSight ? 0 : 3600000);
    QCOMPARE(progress.windowModality(), Qt::WindowModal);
    if (inSight) QTRY_VERIFY(progress.isVisible());
    progress.setValue(3);
    bool upAtMessage = true;
    QWidget *owner = nullptr;
    if (kind == 0) {
      setMsgBoxHandler([&](LkMsgType, const QString &, const std::vector<QString> &, int) {
        upAtMessage = fixture::progressBoxUp();
        return 1;
      });
      MsgBox(LkWarning, "Cannot write file.");
      setMsgBoxHandler({});
    } else if (kind == 1) {
      QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) return;
        upAtMessage = fixture::progressBoxUp();
        owner = box->parentWidget();
        box->buttons().first()->click();
      });
      MsgBox(LkWarning, "Cannot write file.");
      QCOMPARE(owner, &window);
    } else {
      QDialog dialog(&window);
      QTimer::singleShot(0, [&] {
        upAtMessage = fixture::progressBoxUp();
        dialog.accept();
      });
      dialog.exec();
    }
    QVERIFY(!upAtMessage);
    progress.setValue(4);
    QCOMPARE(progress.isVisible(), inSight);
  }

  // A short text does not cut the title: the box is wider than the title's text.
  void msgBoxShowsItsWholeTitle() {
    const QString title = "Plotvane 3.4 PRO ML - a long storyboard name.plv";
    const QString before = msgBoxCaption();
    setMsgBoxCaption(title);
    int width = 0, needed = 0;
    QTimer::singleShot(0, [&] {
      auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
      if (!box) return;
      width = box->width();
      needed = box->fontMetrics().horizontalAdvance(title);
      box->buttons().first()->click();
    });
    MsgBox(LkWarning, "Done.");
    setMsgBoxCaption(before);
    QVERIFY2(width > needed, qPrintable(QString("%1 <= %2").arg(width).arg(needed)));
  }
};

PLOTVANE_TEST_MAIN(TestGui)
#include "test_gui.moc"
