#include "testmain.h"

#include "windowplacement.h"

// A window's rectangle fitted to a screen's available area with the window manager's frame
// around it (4 px sides, a 20 px title bar), the area below a 30 px panel.
class TestWindowPlacementFit : public QObject {
  Q_OBJECT

private Q_SLOTS:
  void fitted_data() {
    QTest::addColumn<QRect>("client");
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<QRect>("expected");
    QTest::newRow("inside") << QRect(100, 100, 800, 600) << QSize() << QRect(100, 100, 800, 600);
    QTest::newRow("past the bottom")
        << QRect(240, 215, 800, 600) << QSize() << QRect(240, 196, 800, 600);
    QTest::newRow("past the right")
        << QRect(700, 100, 800, 600) << QSize() << QRect(476, 100, 800, 600);
    QTest::newRow("title bar under the panel")
        << QRect(-50, 35, 800, 600) << QSize() << QRect(4, 50, 800, 600);
    QTest::newRow("larger than the screen")
        << QRect(900, 700, 1600, 1000) << QSize() << QRect(4, 50, 1272, 746);
    QTest::newRow("minimum larger: title bar in sight")
        << QRect(900, 700, 1600, 1000) << QSize(1300, 900) << QRect(4, 50, 1300, 900);
  }
  void fitted() {
    QFETCH(QRect, client);
    QFETCH(QSize, minimum);
    QFETCH(QRect, expected);
    const QRect area(0, 30, 1280, 770);
    const QMargins frame(4, 20, 4, 4);
    QCOMPARE(WindowPlacement::fitted(client, frame, area, minimum), expected);
  }
};

PLOTVANE_TEST_MAIN(TestWindowPlacementFit)
#include "test_windowplacement.moc"
