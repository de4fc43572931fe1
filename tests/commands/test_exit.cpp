#include "testmain.h"

#include <QProcess>

// A process that ends holding copied panels or layers ends cleanly: what the clipboard owns goes
// while the registries and caches its objects use still exist (checked under the sanitizers).
class TestExit : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void endsHoldingCopies_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("panels") << QStringList();
    QTest::newRow("panels and layers") << QStringList{"layers"};
  }
  void endsHoldingCopies() {
    QFETCH(QStringList, arguments);
    QProcess process;
    process.start(QStringLiteral(PLOTVANE_EXIT_HELPER), arguments);
    QVERIFY(process.waitForFinished(120000));
    const QByteArray errors = process.readAllStandardError();
    QVERIFY2(!errors.contains("Sanitizer"), errors.constData());
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
  }
};

PLOTVANE_TEST_MAIN(TestExit)
#include "test_exit.moc"
