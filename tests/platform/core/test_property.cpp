/*
 * Exercises the typed properties, the group that binds them and the visitor that tells them apart.
 * Each slot builds its own properties, so no state passes from one slot to another. setValue()
 * runs once for each row of setValue_data(), while the other slots stand alone.
 */
#include "testmain.h"

#include "tproperty.h"

class TestProperty : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void constructionChecksTheRange() {
    TRangeProperty<double> size("Size:", 4, 100, 24);
    QCOMPARE(size.getValue(), 24.0);
    // The initial 3 lies under the minimum 4, and the constructor must throw rather than clamp it.
    QVERIFY_THROWS_EXCEPTION(TProperty::RangeError, TRangeProperty<double>("Size:", 4, 100, 3));
  }

  void setValue_data() {
    QTest::addColumn<bool>("limited");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("limited above") << true << 7.0 << false;
    QTest::newRow("unlimited above") << false << 7.0 << true;
    QTest::newRow("limited below") << true << -0.5 << false;
    // Lifting the limit frees only the upper end: 7 passes, but -0.5 is under the minimum 0 and is
    // still refused.
    QTest::newRow("unlimited below") << false << -0.5 << false;
    QTest::newRow("limited minimum") << true << 0.0 << true;
    QTest::newRow("limited maximum") << true << 5.0 << true;
    QTest::newRow("unlimited maximum") << false << 5.0 << true;
    QTest::newRow("fraction kept exactly") << true << 2.375 << true;
  }
  void setValue() {
    QFETCH(bool, limited);
    QFETCH(double, value);
    QFETCH(bool, accepted);
    TRangeProperty<double> p("Opacity:", 0, 5, 1, limited);
    bool threw = false;
    try {
      p.setValue(value);
    } catch (const TProperty::RangeError &) {
      threw = true;
    }
    QCOMPARE(threw, !accepted);
    // A refused value must leave the old one in place: after 7 with the limit on, the property
    // still holds its initial 1.
    QCOMPARE(p.getValue(), accepted ? value : 1.0);
  }

  void cloneIsIndependent() {
    TRangeProperty<double> p("Size:", 1, 10, 3);
    p.setQStringName(QStringLiteral("Größe:"));
    std::unique_ptr<TProperty> c(p.clone());
    // clone() hands back the base type, so the cast shows that the copy kept its concrete kind;
    // the check after it stops the slot before a null pointer is used.
    auto *rc = dynamic_cast<TRangeProperty<double> *>(c.get());
    QVERIFY(rc);
    QCOMPARE(rc->getQStringName(), QStringLiteral("Größe:"));
    rc->setValue(9);
    QCOMPARE(p.getValue(), 3.0);

    TStringProperty s("Text:", L"Arrow");
    std::unique_ptr<TProperty> sc(s.clone());
    static_cast<TStringProperty *>(sc.get())->setValue(L"Other");
    QVERIFY(s.getValue() == L"Arrow");
  }

  void namesAndText() {
    TRangeProperty<double> p("Size:", 1, 10, 2.5);
    QCOMPARE(p.getQStringName(), QStringLiteral("Size:"));
    QCOMPARE(p.getId(), std::string("Size:"));
    QCOMPARE(p.getValueAsString(), std::string("2.5"));
    TStringProperty s("Text:", L"Ünïcode");
    QCOMPARE(s.getValueAsString(), std::string("Ünïcode"));
  }

  void groupKeepsBindingOrderAndDoesNotOwn() {
    // On the heap so that the test decides when it dies: if the group deleted what it binds, the
    // read and the delete after the inner scope would touch freed memory.
    auto *size = new TRangeProperty<double>("Size:", 1, 10, 2);
    TStringProperty text("Text:", L"");
    {
      TPropertyGroup g;
      g.bind(*size);
      g.bind(text);
      QCOMPARE(g.getPropertyCount(), 2);
      QVERIFY(g.getProperty(0) == size);
      QVERIFY(g.getProperty(1) == &text);
      QVERIFY(g.getProperty(2) == nullptr);
      QVERIFY(g.getProperty(-1) == nullptr);
      QVERIFY(g.getProperty("Text:") == &text);
    }
    QCOMPARE(size->getValue(), 2.0); // still alive after the group is gone
    delete size;
  }

  void visitorDispatchesByKind() {
    struct V : TProperty::Visitor {
      QStringList seen;
      void visit(TRangeProperty<double> *) override { seen << "range"; }
      void visit(TStringProperty *) override { seen << "string"; }
    } v;
    TRangeProperty<double> r("Size:", 0, 1, 0);
    TStringProperty s("Text:", L"");
    r.accept(v);
    s.accept(v);
    QCOMPARE(v.seen, (QStringList{"range", "string"}));
  }
};

PLOTVANE_TEST_MAIN(TestProperty)
#include "test_property.moc"
