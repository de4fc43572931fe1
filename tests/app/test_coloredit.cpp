/*
 * Drives the colour editor through its child widgets: text goes into the line edits, sliders are
 * moved, and the outcome is read from the fields, the sample and recorded signals. Children are
 * found by type, so a channel is known only by its place in the list. The signal tests separate
 * colours set from code, which stay silent, from edits in a field or slider, which are reported
 * with a flag that is true while a drag is still under way. Painting is checked by rendering into
 * black images and reading single pixels.
 */
#include "testmain.h"

#include "app/coloredit.h"

#include <QLineEdit>
#include <QPainter>
#include <QSignalSpy>
#include <QSlider>

namespace {
QLineEdit *field(ChannelEdit *c) { return c->findChild<QLineEdit *>(); }
QSlider *slider(ChannelEdit *c) { return c->findChild<QSlider *>(); }

// The red, green and blue editors, in layout order.
QList<ChannelEdit *> channels(ColorEdit &e) {
  // Only direct children count, so an editor nested deeper could not shift the indices 0, 1 and 2
  // by which the tests pick a channel.
  return e.findChildren<ChannelEdit *>(Qt::FindDirectChildrenOnly);
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
  int count = 0;
  // Returning false passes the event on, so the widget still paints as usual while being counted.
  bool eventFilter(QObject *, QEvent *e) override {
    if (e->type() == QEvent::Paint) ++count;
    return false;
  }
};
} // namespace

class TestColorEdit : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void sampleIsPaintedWithAWhiteFrame() {
    ColorSample sample(nullptr, 20, 10);
    QCOMPARE(sample.size(), QSize(20, 10));
    QCOMPARE(sample.getColor(), QColor(Qt::white));
    sample.setColor(QColor(200, 30, 40));

    QImage image(20, 10, QImage::Format_ARGB32);
    // Black is neither the frame's white nor the sample's colour, so a pixel left unpainted fails
    // the comparison.
    image.fill(Qt::black);
    sample.render(&image);
    QCOMPARE(image.pixelColor(10, 5), QColor(200, 30, 40));
    // In a 20 by 10 widget, (1, 1) and (18, 8) are the corner pixels just inside the edge, so the
    // frame must be exactly one pixel wide.
    QCOMPARE(image.pixelColor(1, 1), QColor(200, 30, 40));
    QCOMPARE(image.pixelColor(18, 8), QColor(200, 30, 40));
    // The frame runs along the widget's edge, on all four sides.
    QCOMPARE(image.pixelColor(0, 0), QColor(Qt::white));
    QCOMPARE(image.pixelColor(19, 5), QColor(Qt::white));
    QCOMPARE(image.pixelColor(10, 9), QColor(Qt::white));
    QCOMPARE(image.pixelColor(19, 9), QColor(Qt::white));
  }

  void sampleRepaintsOnlyForANewColor() {
    ColorSample sample(nullptr, 20, 20);
    sample.setColor(Qt::blue);
    sample.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sample));
    // Handles the paint events that showing the window caused before the counter is installed;
    // otherwise they would be counted as repaints for an equal colour.
    QCoreApplication::processEvents();
    PaintCounter counter;
    sample.installEventFilter(&counter);

    sample.setColor(Qt::blue);
    QCoreApplication::processEvents();
    QCOMPARE(counter.count, 0);

    sample.setColor(Qt::green);
    // The repaint arrives through the event loop, so the check is retried instead of being made
    // once.
    QTRY_VERIFY(counter.count > 0);
  }

  void showsItsColorInTheChannels() {
    ColorEdit edit(nullptr, QColor(10, 20, 30), 30);
    QCOMPARE(edit.getColor(), QColor(10, 20, 30));
    const QList<ChannelEdit *> c = channels(edit);
    QCOMPARE(c.size(), 3);
    const int expected[] = {10, 20, 30};
    for (int i = 0; i < 3; ++i) {
      QCOMPARE(c[i]->getChannel(), expected[i]);
      QCOMPARE(field(c[i])->text(), QString::number(expected[i]));
      QCOMPARE(slider(c[i])->value(), expected[i]);
    }
    const ColorSample *sample = edit.findChild<ColorSample *>();
    QVERIFY(sample);
    QCOMPARE(sample->size(), QSize(30, 30));
    QCOMPARE(sample->getColor(), QColor(10, 20, 30));
  }

  void setColorUpdatesChannelsWithoutSignal() {
    ColorEdit edit(nullptr, QColor(10, 20, 30), 30);
    const QList<ChannelEdit *> c = channels(edit);
    QSignalSpy colorSpy(&edit, &ColorEdit::colorChanged);
    QSignalSpy greenSpy(c[1], &ChannelEdit::valueChanged);

    // An equal colour changes nothing at all.
    edit.setColor(QColor(10, 20, 30));
    QCOMPARE(colorSpy.size(), 0);
    QCOMPARE(greenSpy.size(), 0);

    // Red rises to 200 and blue falls to 0, both visible in field, slider and sample, yet
    // colorChanged is not emitted for a colour set from code.
    edit.setColor(QColor(200, 20, 0));
    QCOMPARE(edit.getColor(), QColor(200, 20, 0));
    QCOMPARE(field(c[0])->text(), QString("200"));
    QCOMPARE(slider(c[0])->value(), 200);
    QCOMPARE(field(c[2])->text(), QString("0"));
    QCOMPARE(slider(c[2])->value(), 0);
    QCOMPARE(edit.findChild<ColorSample *>()->getColor(), QColor(200, 20, 0));
    QCOMPARE(colorSpy.size(), 0);
    QCOMPARE(greenSpy.size(), 0);
  }

  // Typing into an emptied field: every keystroke is a final value, and the slider follows.
  void typingAChannelChangesTheColor() {
    ColorEdit edit(nullptr, QColor(10, 20, 30), 30);
    ChannelEdit *green = channels(edit)[1];
    QSignalSpy valueSpy(green, &ChannelEdit::valueChanged);
    QSignalSpy colorSpy(&edit, &ColorEdit::colorChanged);

    // Emptying the field counts as the value 0 and is the first of the three changes counted
    // below.
    field(green)->clear();
    QCOMPARE(field(green)->text(), QString()); // the field stays empty
    QCOMPARE(slider(green)->value(), 0);
    QCOMPARE(edit.getColor(), QColor(10, 0, 30));

    QTest::keyClicks(field(green), "12");
    QCOMPARE(field(green)->text(), QString("12"));
    QCOMPARE(slider(green)->value(), 12);
    QCOMPARE(edit.getColor(), QColor(10, 12, 30));
    QCOMPARE(edit.findChild<ColorSample *>()->getColor(), QColor(10, 12, 30));

    // One signal for the clearing and one for each key: 0, then 1, then 12.
    QCOMPARE(valueSpy.size(), 3);
    const int values[] = {0, 1, 12};
    for (int i = 0; i < 3; ++i) {
      QCOMPARE(valueSpy[i][0].toInt(), values[i]);
      QCOMPARE(valueSpy[i][1].toBool(), false);
    }
    QCOMPARE(colorSpy.size(), 3);
    QCOMPARE(colorSpy[1][0].value<QColor>(), QColor(10, 1, 30));
    QCOMPARE(colorSpy[2][0].value<QColor>(), QColor(10, 12, 30));
    QCOMPARE(colorSpy[2][1].toBool(), false);
  }

  // The validator refuses a sign and a fourth digit; a three-digit number above 255 gets through
  // it and is clamped.
  void typingIsLimitedToTheRange() {
    ChannelEdit channel(nullptr, "R:", 0);
    QSignalSpy spy(&channel, &ChannelEdit::valueChanged);
    // The channel starts at 0 and an empty field also means 0, so clearing emits nothing here.
    field(&channel)->clear();
    QTest::keyClicks(field(&channel), "-");
    QCOMPARE(field(&channel)->text(), QString());
    QTest::keyClicks(field(&channel), "300");
    QCOMPARE(field(&channel)->text(), QString("255"));
    QCOMPARE(channel.getChannel(), 255);
    QCOMPARE(slider(&channel)->value(), 255);
    QTest::keyClicks(field(&channel), "1");
    QCOMPARE(field(&channel)->text(), QString("255"));
    // The three signals come from "300" alone: 3, 30, then 300 clamped to 255. The refused "-" and
    // the "1" typed after 255 leave the value as it was.
    QCOMPARE(spy.size(), 3);
    QCOMPARE(spy[0][0].toInt(), 3);
    QCOMPARE(spy[1][0].toInt(), 30);
    QCOMPARE(spy[2][0].toInt(), 255);
  }

  // Text put into the field past the validator is clamped to 0..255.
  void textOutOfRangeIsClamped_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("value");
    // Number of valueChanged signals expected, given that the channel starts at 128.
    QTest::addColumn<int>("emitted");
    QTest::newRow("in range") << "77"
                              << "77" << 77 << 1;
    QTest::newRow("above") << "300"
                           << "255" << 255 << 1;
    QTest::newRow("below") << "-5"
                           << "0" << 0 << 1;
    // Text that is no number counts as 0 but is left standing in the field, unlike a number out of
    // range, which is rewritten.
    QTest::newRow("not a number") << "abc"
                                  << "abc" << 0 << 1;
    QTest::newRow("unchanged") << "128"
                               << "128" << 128 << 0;
  }
  void textOutOfRangeIsClamped() {
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QFETCH(int, value);
    QFETCH(int, emitted);
    ChannelEdit channel(nullptr, "R:", 128);
    QSignalSpy spy(&channel, &ChannelEdit::valueChanged);
    // setText does not consult the line edit's validator, so the clamping has to come from the
    // channel itself.
    field(&channel)->setText(text);
    QCOMPARE(field(&channel)->text(), shown);
    QCOMPARE(slider(&channel)->value(), value);
    QCOMPARE(spy.size(), emitted);
    // The "unchanged" row records no signal, so there is no first entry to read.
    if (emitted) {
      QCOMPARE(spy[0][0].toInt(), value);
      QCOMPARE(spy[0][1].toBool(), false);
    }
  }

  void draggingASliderGivesIntermediateThenFinal() {
    ColorEdit edit(nullptr, QColor(10, 20, 30), 30);
    ChannelEdit *green = channels(edit)[1];
    QSignalSpy colorSpy(&edit, &ColorEdit::colorChanged);

    QSlider *s = slider(green);
    // While the slider is held down, each new value is reported as intermediate.
    s->setSliderDown(true);
    s->setValue(21);
    s->setValue(22);
    s->setValue(40);
    QCOMPARE(field(green)->text(), QString("40"));
    // Letting go reports 40 a second time, now as final, which is why three moves give four
    // signals.
    s->setSliderDown(false); // releases

    QCOMPARE(colorSpy.size(), 4);
    const int greens[] = {21, 22, 40, 40};
    for (int i = 0; i < 4; ++i) {
      QCOMPARE(colorSpy[i][0].value<QColor>(), QColor(10, greens[i], 30));
      QCOMPARE(colorSpy[i][1].toBool(), i < 3);
    }
    QCOMPARE(edit.getColor(), QColor(10, 40, 30));
  }

  void editorShowsTheSample() {
    ColorEdit edit(nullptr, QColor(Qt::red), 30);
    edit.setColor(QColor(0, 128, 255));
    // The editor is never shown, so it takes its size from its layout here; the sample's geometry
    // is read only after that.
    edit.adjustSize();
    const QRect r = edit.findChild<ColorSample *>()->geometry();
    QCOMPARE(r.size(), QSize(30, 30));
    QCOMPARE(r.left(), 0);
    QImage image(edit.size(), QImage::Format_ARGB32);
    image.fill(Qt::black);
    edit.render(&image);
    QCOMPARE(image.pixelColor(r.center()), QColor(0, 128, 255));
    QCOMPARE(image.pixelColor(r.topLeft()), QColor(Qt::white));
    // QRect::bottomRight() is the last pixel inside the rectangle, so this reads the frame and not
    // its surroundings.
    QCOMPARE(image.pixelColor(r.bottomRight()), QColor(Qt::white));
  }
};

PLOTVANE_TEST_MAIN(TestColorEdit)
#include "test_coloredit.moc"
