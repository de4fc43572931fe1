/*
 * Pins each shared colour constant listed here to exact red, green, blue and alpha numbers, so an
 * accidental edit to the palette fails a named row. values_data() builds the table, and Qt Test
 * then runs values() once for each row, handing it one colour with its four expected channels. The
 * constants are read when the table is built, and the slots share no member state.
 */
#include "testmain.h"

#include "model/palette.h"

// The shared colours keep their values: strips, views and handles are drawn with them.
class TestPalette : public QObject {
  Q_OBJECT
private Q_SLOTS:
  // Columns must be declared before the first row, and each row must stream its values in column
  // order with matching types: the colour, then four ints.
  void values_data() {
    QTest::addColumn<QColor>("color");
    QTest::addColumn<int>("r");
    QTest::addColumn<int>("g");
    QTest::addColumn<int>("b");
    QTest::addColumn<int>("a");
    QTest::newRow("greenTabColorNotMovable") << greenTabColorNotMovable << 136 << 188 << 105 << 255;
    QTest::newRow("greenTabColor") << greenTabColor << 226 << 232 << 163 << 255;
    QTest::newRow("grey235") << grey235 << 235 << 235 << 235 << 255;
    QTest::newRow("grey230") << grey230 << 230 << 230 << 230 << 255;
    QTest::newRow("grey210") << grey210 << 210 << 210 << 210 << 255;
    QTest::newRow("grey200") << grey200 << 200 << 200 << 200 << 255;
    QTest::newRow("grey180") << grey180 << 180 << 180 << 180 << 255;
    QTest::newRow("grey150") << grey150 << 150 << 150 << 150 << 255;
    QTest::newRow("grey140") << grey140 << 140 << 140 << 140 << 255;
    QTest::newRow("grey120") << grey120 << 120 << 120 << 120 << 255;
    QTest::newRow("grey190") << grey190 << 190 << 190 << 190 << 255;
    QTest::newRow("grey90") << grey90 << 90 << 90 << 90 << 255;
    QTest::newRow("grey60") << grey60 << 60 << 60 << 60 << 255;
    // Alpha is 140 here, so this grey is translucent. QColor's alpha defaults to 255, so dropping
    // that argument from such a constant would leave r, g and b right and fail on alpha alone.
    QTest::newRow("greyOverlay") << greyOverlay << 100 << 100 << 100 << 140;
    QTest::newRow("selectionColor") << selectionColor << 168 << 180 << 37 << 255;
    QTest::newRow("cellColor") << cellColor << 222 << 226 << 174 << 255;
    QTest::newRow("transitionColor") << transitionColor << 210 << 218 << 80 << 255;
    QTest::newRow("textColor") << textColor << 107 << 109 << 89 << 255;
    QTest::newRow("selectedCellColor") << selectedCellColor << 255 << 255 << 255 << 255;
    QTest::newRow("cameraEaseBorder") << cameraEaseBorder << 205 << 50 << 42 << 255;
    QTest::newRow("cameraEaseColor") << cameraEaseColor << 205 << 216 << 0 << 255;
    QTest::newRow("animationEaseBorder") << animationEaseBorder << 0 << 85 << 255 << 255;
    QTest::newRow("animationEaseColor") << animationEaseColor << 0 << 156 << 255 << 255;
    QTest::newRow("borderPixmapColor") << borderPixmapColor << 180 << 180 << 180 << 180;
    QTest::newRow("borderBBoxColor") << borderBBoxColor << 200 << 200 << 200 << 60;
    QTest::newRow("headerAnimationColor") << headerAnimationColor << 30 << 129 << 205 << 255;
    QTest::newRow("headerPanelColor") << headerPanelColor << 168 << 180 << 37 << 255;
    QTest::newRow("headerCameraColor") << headerCameraColor << 205 << 50 << 42 << 255;
    QTest::newRow("headerAudioColor") << headerAudioColor << 225 << 200 << 59 << 255;
    QTest::newRow("soundColor") << soundColor << 253 << 242 << 178 << 255;
    QTest::newRow("soundWaveColor") << soundWaveColor << 171 << 152 << 45 << 255;
    QTest::newRow("selectedSoundColor") << selectedSoundColor << 255 << 255 << 245 << 255;
    QTest::newRow("ghostSoundColor") << ghostSoundColor << 255 << 255 << 220 << 150;
    // Same RGB as soundWaveColor, with alpha lowered from 255 to 150; changing one does not change
    // the other's row.
    QTest::newRow("ghostSoundPenColor") << ghostSoundPenColor << 171 << 152 << 45 << 150;
    QTest::newRow("disabledGhostPenColor") << disabledGhostPenColor << 120 << 120 << 120 << 150;
    QTest::newRow("disabledGhostSoundColor") << disabledGhostSoundColor << 140 << 140 << 140 << 150;
    QTest::newRow("cameraStripColor") << cameraStripColor << 237 << 209 << 209 << 255;
    QTest::newRow("animationStripColor") << animationStripColor << 192 << 204 << 214 << 255;
  }

  void values() {
    QFETCH(QColor, color);
    QFETCH(int, r);
    QFETCH(int, g);
    QFETCH(int, b);
    QFETCH(int, a);
    // A default-built QColor is invalid yet reads back as opaque black, so validity is tested
    // before the channels.
    QVERIFY(color.isValid());
    QCOMPARE(color, QColor(r, g, b, a)); // equal only when held as RGB too
    // QColor keeps 16 bits a channel: 136 is held as 136 * 257 = 34952, and red() returns the high
    // byte, 136 again.
    QCOMPARE(color.red(), r);
    QCOMPARE(color.green(), g);
    QCOMPARE(color.blue(), b);
    QCOMPARE(color.alpha(), a);
  }
};

PLOTVANE_TEST_MAIN(TestPalette)
#include "test_palette.moc"
