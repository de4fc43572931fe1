#include "testmain.h"

#include "fontsizebox.h"
#include "lkdoubletoolbutton.h"
#include "lkicons.h"
#include "lklineedit.h"
#include "lknameedit.h"
#include "lkpageedit.h"
#include "lksliderlineedit.h"
#include "lktabbar.h"
#include "timewidget.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>

// The widgets and icon helpers of the GUI layer that the windows build on.
class TestWidgets : public QObject {
  Q_OBJECT

  static void click(QWidget *w, const QPoint &pos, Qt::KeyboardModifiers modifiers = {}) {
    QTest::mouseClick(w, Qt::LeftButton, modifiers, pos);
  }

private Q_SLOTS:
  // A two-state icon shows its "off" picture normally and its "on" picture when checked; a
  // name without pictures gives no icon.
  void twoStateIcons() {
    const QIcon pencil = createQIcon("pencil");
    QVERIFY(!pencil.isNull());
    const QImage off = pencil.pixmap(QSize(30, 30), QIcon::Normal, QIcon::Off).toImage();
    const QImage on = pencil.pixmap(QSize(30, 30), QIcon::Normal, QIcon::On).toImage();
    QCOMPARE(off, builtInPicture("pencil_off.png").toImage().convertToFormat(off.format()));
    QCOMPARE(on, builtInPicture("pencil_on.png").toImage().convertToFormat(on.format()));
    QVERIFY(off != on);
    QVERIFY(createQIcon("no-such-picture").isNull());
    QVERIFY(createQIconClikOver("no-such-picture").isNull());
    const QImage swatch = createColorIcon(QColor(10, 200, 30)).pixmap(16, 16).toImage();
    QCOMPARE(swatch.pixelColor(8, 8), QColor(10, 200, 30));
  }

  void lineEditAnnouncesFocus() {
    QWidget window;
    auto *other = new QLineEdit(&window);
    auto *edit = new LkLineEdit(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    other->setFocus();
    QSignalSpy focusIn(edit, &LkLineEdit::focusIn);
    edit->setFocus();
    QTRY_COMPARE(focusIn.count(), 1);
  }

  // Typed numbers land in the range; text that is no number puts the value back.
  // A size on the list selects its entry; one off the list is shown as typed, never as nothing.
  void fontSizeBox_data() {
    QTest::addColumn<double>("size");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("shown");
    QTest::newRow("listed") << 12.0 << 1 << "12";
    QTest::newRow("off the list") << 72.0 << -1 << "72";
    QTest::newRow("fraction") << 10.5 << -1 << "10.5";
  }
  void fontSizeBox() {
    QFETCH(double, size);
    QComboBox box;
    box.setEditable(true);
    box.addItems({"8", "12", "24"});
    QFont font;
    font.setPointSizeF(size);
    showFontSize(&box, font);
    QTEST(box.currentIndex(), "index");
    QTEST(box.currentText(), "shown");
  }

  void sliderLineEditTyping_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("announced");
    QTest::newRow("inside") << "-7" << -7 << 1;
    QTest::newRow("above") << "150" << 10 << 1;
    QTest::newRow("below") << "-50" << -12 << 1;
    QTest::newRow("huge") << "99999999999" << 10 << 1;
    QTest::newRow("same") << "3" << 3 << 0;
    QTest::newRow("not a number") << "abc" << 3 << 0;
    QTest::newRow("empty") << "" << 3 << 0;
  }
  void sliderLineEditTyping() {
    QFETCH(QString, typed);
    QFETCH(int, value);
    QFETCH(int, announced);
    LkSliderLineEdit edit;
    edit.setRange(-12, 10);
    edit.setValue(3);
    QSignalSpy changed(&edit, &LkSliderLineEdit::valueChanged);
    edit.lineEdit()->setValidator(nullptr); // what a paste past the validator would leave
    edit.lineEdit()->setText(typed);
    emit edit.lineEdit()->editingFinished();
    QCOMPARE(edit.value(), value);
    QCOMPARE(edit.slider()->value(), edit.value());
    QCOMPARE(edit.lineEdit()->text(), QString::number(edit.value()));
    QCOMPARE(changed.count(), announced);
  }

  void sliderMovesTheField() {
    LkSliderLineEdit edit;
    edit.setRange(0, 20);
    QSignalSpy changed(&edit, &LkSliderLineEdit::valueChanged);
    edit.slider()->setValue(7);
    QCOMPARE(edit.value(), 7);
    QCOMPARE(edit.lineEdit()->text(), QString("7"));
    QCOMPARE(changed.count(), 1);
    edit.setRange(0, 5); // a smaller range takes the value with it
    QCOMPARE(edit.value(), 5);
  }

  // Each half triggers its own action, and only when released over the half it was pressed on.
  void doubleToolButtonHalves() {
    LkDoubleToolButton button;
    button.resize(40, 20);
    QSignalSpy left(button.m_leftAction, &QAction::triggered);
    QSignalSpy right(button.m_rightAction, &QAction::triggered);
    click(&button, QPoint(5, 10));
    QCOMPARE(left.count(), 1);
    QCOMPARE(right.count(), 0);
    click(&button, QPoint(35, 10));
    QCOMPARE(right.count(), 1);
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(5, 10));
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(35, 10));
    QCOMPARE(left.count(), 1);
    QCOMPARE(right.count(), 1);
  }

  // Clicks on a tab's name, its eye and its lock, and Ctrl+clicks, as the layer tabs use them.
  void tabBarClicks() {
    LkTabBar bar;
    bar.addTab("Background", false, false, true);
    bar.addTab("Layer 1", false, false, false);
    bar.addTab("Layer 2", true, true, false);
    bar.resize(bar.sizeHint());
    QCOMPARE(bar.count(), 3);
    QSignalSpy current(&bar, &LkTabBar::currentIndexChanged);
    QSignalSpy selection(&bar, &LkTabBar::tabSelectionChanged);
    QSignalSpy hide(&bar, &LkTabBar::hideChanged);
    QSignalSpy lock(&bar, &LkTabBar::lockChanged);
    click(&bar, bar.tabRect(1).center() + QPoint(10, 0));
    QCOMPARE(bar.currentIndex(), 1);
    QCOMPARE(current.count(), 1);
    QCOMPARE(current.at(0).at(0).toInt(), 1);
    QCOMPARE(bar.getSelectedTabs(), QList<int>({1}));
    click(&bar, bar.tabRect(2).center() + QPoint(10, 0), Qt::ControlModifier);
    QCOMPARE(bar.currentIndex(), 1);
    QCOMPARE(bar.getSelectedTabs(), QList<int>({1, 2}));
    click(&bar, bar.tabRect(1).center() + QPoint(10, 0), Qt::ControlModifier);
    QCOMPARE(bar.getSelectedTabs(), QList<int>({2}));
    QCOMPARE(selection.count(), 3);
    click(&bar, bar.hideRect(2).center());
    QCOMPARE(hide.count(), 1);
    QVERIFY(!bar.isTabHidden(2));
    click(&bar, bar.lockRect(0).center());
    QCOMPARE(lock.count(), 1);
    QCOMPARE(lock.at(0).at(0).toInt(), 0);
    QVERIFY(bar.isTabLocked(0));
    QCOMPARE(current.count(), 1); // the switches leave the current tab alone
    bar.setCurrentIndex(7);
    QCOMPARE(bar.currentIndex(), -1);
    bar.clear();
    QCOMPARE(bar.count(), 0);
    QVERIFY(bar.getSelectedTabs().isEmpty());
  }

  void tabBarDragMovesATab() {
    LkTabBar bar;
    for (const char *name : {"A", "B", "C"})
      bar.addTab(name, false, false, false);
    bar.resize(bar.sizeHint());
    QSignalSpy moved(&bar, &LkTabBar::tabMoved);
    const QPoint from = bar.tabRect(0).center() + QPoint(8, 0);
    const QPoint to = bar.tabRect(2).center() + QPoint(8, 0);
    QTest::mousePress(&bar, Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, to, bar.mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&bar, &move);
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, to);
    QCOMPARE(moved.count(), 1);
    QCOMPARE(moved.at(0).at(0).toInt(), 0);
    QCOMPARE(moved.at(0).at(1).toInt(), 2);
    // A click without a drag moves nothing.
    click(&bar, to);
    QCOMPARE(moved.count(), 1);
  }

  // A double click renames in place; an empty or unchanged name changes nothing.
  void tabBarRename_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("result");
    QTest::newRow("new name") << "Sky"
                              << "Sky";
    QTest::newRow("trimmed") << "  Sky "
                             << "Sky";
    QTest::newRow("empty") << "  "
                           << "";
    QTest::newRow("unchanged") << "Layer 1"
                               << "";
  }
  void tabBarRename() {
    QFETCH(QString, typed);
    QFETCH(QString, result);
    LkTabBar bar;
    bar.addTab("Background", false, false, true);
    bar.addTab("Layer 1", false, false, false);
    bar.resize(bar.sizeHint());
    QSignalSpy renamed(&bar, &LkTabBar::tabTextChanged);
    QTest::mouseDClick(&bar, Qt::LeftButton, {}, bar.tabRect(1).center() + QPoint(10, 0));
    auto *editor = bar.findChild<QLineEdit *>();
    QVERIFY(editor);
    QCOMPARE(editor->text(), QString("Layer 1"));
    editor->setText(typed);
    emit editor->editingFinished();
    QCOMPARE(renamed.count(), result.isEmpty() ? 0 : 1);
    QCOMPARE(bar.tabText(1), result.isEmpty() ? QString("Layer 1") : result);
    if (!result.isEmpty()) QCOMPARE(renamed.at(0).at(1).toString(), result);
  }

  // Escape in a name field takes the editing back, also where the window has Escape as a
  // shortcut; in the tab bar the editor closes and the tab keeps its name, now and at the next
  // press.
  void nameEditEscape() {
    QWidget window;
    QAction shortcut(&window);
    shortcut.setShortcut(Qt::Key_Escape);
    window.addAction(&shortcut);
    QSignalSpy fired(&shortcut, &QAction::triggered);
    auto *bar = new LkTabBar(&window);
    bar->addTab("Background", false, false, true);
    bar->addTab("Layer 1", false, false, false);
    bar->resize(bar->sizeHint());
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QSignalSpy renamed(bar, &LkTabBar::tabTextChanged);
    QTest::mouseDClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center() + QPoint(10, 0));
    auto *editor = bar->findChild<LkNameEdit *>();
    QVERIFY(editor && editor->hasFocus());
    QSignalSpy cancelled(editor, &LkNameEdit::editingCancelled);
    QTest::keyClicks(editor, "Sky");
    QTest::keyClick(editor, Qt::Key_Escape);
    QCOMPARE(cancelled.count(), 1);
    QCOMPARE(fired.count(), 0);
    QVERIFY(!bar->isRenaming());
    QVERIFY(!editor->isVisible());
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center() + QPoint(10, 0));
    QCOMPARE(renamed.count(), 0);
    QCOMPARE(bar->tabText(1), QString("Layer 1"));
    QCOMPARE(bar->currentIndex(), 0);
  }

  // Escape takes the edit back in a line edit or a duration field asked to, also where the window
  // has Escape as a shortcut; one not asked leaves Escape to the window, as a dialog closes on it
  // around its duration field.
  void lineEditEscape_data() {
    QTest::addColumn<bool>("timeField");
    QTest::addColumn<bool>("cancels");
    for (const bool timeField : {false, true})
      for (const bool cancels : {true, false})
        QTest::addRow("%s, %s", timeField ? "duration" : "line edit",
                      cancels ? "cancels" : "not asked")
            << timeField << cancels;
  }
  void lineEditEscape() {
    QFETCH(bool, timeField);
    QFETCH(bool, cancels);
    QWidget window;
    QAction shortcut(&window);
    shortcut.setShortcut(Qt::Key_Escape);
    window.addAction(&shortcut);
    QSignalSpy fired(&shortcut, &QAction::triggered);
    LkLineEdit *edit = timeField ? new TimeWidget(&window) : new LkLineEdit(&window);
    edit->setEscapeCancels(cancels);
    QSignalSpy cancelled(edit, &LkLineEdit::editingCancelled);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    QTest::keyClicks(edit, "12");
    QTest::keyClick(edit, Qt::Key_Escape);
    QCOMPARE(cancelled.count(), cancels ? 1 : 0);
    QCOMPARE(fired.count(), cancels ? 0 : 1);
  }

  // A name being typed is given before anything else the bar does: before another press acts
  // (aimed at the tabs as they were drawn while the name was typed, though the longer name moves
  // them) and before the tabs are cleared. The owner here does what the views do: it refills the
  // tabs from its own names when one changes. In a window, the bar's parent takes the focus by
  // click, as a panel view does, and the press comes from the window system: the parent gets the
  // focus, but only once the bar has aimed the press.
  void tabBarRenameEndsFirst_data() {
    QTest::addColumn<bool>("inWindow");
    QTest::addColumn<QString>("what");
    QTest::addColumn<QStringList>("expected");
    for (const bool inWindow : {false, true}) {
      const char *where = inWindow ? ", in a window" : "";
      QTest::addRow("+%s", where) << inWindow << "+"
                                  << QStringList{"renamed 0 Background sky", "add"};
      QTest::addRow("eye of the next tab%s", where)
          << inWindow << "eye" << QStringList{"renamed 0 Background sky", "hidden 1"};
      QTest::addRow("lock of the next tab%s", where)
          << inWindow << "lock" << QStringList{"renamed 0 Background sky", "locked 1"};
      QTest::addRow("name of the next tab%s", where)
          << inWindow << "name" << QStringList{"renamed 0 Background sky", "current 1"};
      QTest::addRow("tab dragged%s", where)
          << inWindow << "drag"
          << QStringList{"renamed 0 Background sky", "current 2", "moved 2 1"};
    }
    QTest::newRow("cleared") << false << "clear" << QStringList{"renamed 0 Background sky"};
  }
  void tabBarRenameEndsFirst() {
    QFETCH(bool, inWindow);
    QFETCH(QString, what);
    QFETCH(QStringList, expected);
    QWidget parent;
    parent.setFocusPolicy(Qt::StrongFocus);
    auto *bar = new LkTabBar(&parent);
    bar->m_showAddButton = true;
    QStringList names{"Background", "Layer 1", "Layer 2"};
    const auto refill = [&] {
      bar->clear();
      for (const QString &name : names)
        bar->addTab(name, false, false, false);
    };
    refill();
    bar->resize(600, bar->sizeHint().height());
    parent.resize(bar->size());
    if (inWindow) {
      parent.show();
      QVERIFY(QTest::qWaitForWindowActive(&parent));
    }
    QStringList events;
    connect(bar, &LkTabBar::tabTextChanged, bar, [&](int i, const QString &text) {
      events << QStringLiteral("renamed %1 %2").arg(i).arg(text);
      names[i] = text;
      refill();
    });
    connect(bar, &LkTabBar::addLayer, bar, [&] { events << "add"; });
    connect(bar, &LkTabBar::hideChanged, bar,
            [&](int i) { events << QStringLiteral("hidden %1").arg(i); });
    connect(bar, &LkTabBar::lockChanged, bar,
            [&](int i) { events << QStringLiteral("locked %1").arg(i); });
    connect(bar, &LkTabBar::currentIndexChanged, bar,
            [&](int i) { events << QStringLiteral("current %1").arg(i); });
    connect(bar, &LkTabBar::tabMoved, bar,
            [&](int from, int to) { events << QStringLiteral("moved %1 %2").arg(from).arg(to); });
    QTest::mouseDClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center() + QPoint(10, 0));
    auto *editor = bar->findChild<QLineEdit *>();
    QVERIFY(editor && bar->isRenaming());
    if (inWindow) QTRY_VERIFY(editor->hasFocus());
    editor->setText("Background sky");
    events.clear();
    // Presses on the bar, from the window system when it is in a window.
    QWindow *window = parent.windowHandle();
    const auto mouse = [&](QTest::MouseAction action, QPoint pos) {
      if (inWindow)
        QTest::mouseEvent(action, window, Qt::LeftButton, {}, bar->mapTo(&parent, pos));
      else
        QTest::mouseEvent(action, bar, Qt::LeftButton, {}, pos);
    };
    if (what == "+") mouse(QTest::MouseClick, bar->addButtonRect().center());
    if (what == "eye") mouse(QTest::MouseClick, bar->hideRect(1).center());
    if (what == "lock") mouse(QTest::MouseClick, bar->lockRect(1).center());
    // Just inside a name, which a longer name before it moves onto the tab's own lock.
    const auto nameStart = [&](int i) {
      return QPoint(bar->lockRect(i).right() + 4, bar->lockRect(i).center().y());
    };
    if (what == "name") mouse(QTest::MouseClick, nameStart(1));
    if (what == "drag") {
      const QPoint from = nameStart(2), to = bar->tabRect(1).center();
      mouse(QTest::MousePress, from);
      QMouseEvent move(QEvent::MouseMove, QPointF(to), bar->mapToGlobal(QPointF(to)), Qt::NoButton,
                       Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(bar, &move);
      mouse(QTest::MouseRelease, to);
    }
    if (what == "clear") refill();
    QCOMPARE(events, expected);
    QVERIFY(!bar->isRenaming());
    QCOMPARE(bar->tabText(0), QStringLiteral("Background sky"));
    // The focus is where the click put it.
    if (inWindow) QVERIFY(parent.hasFocus());
  }

  void tabBarAddButton() {
    LkTabBar bar;
    bar.addTab("Background", false, false, true);
    QVERIFY(bar.addButtonRect().isNull());
    bar.m_showAddButton = true;
    bar.resize(bar.sizeHint());
    QSignalSpy add(&bar, &LkTabBar::addLayer);
    QVERIFY(bar.addButtonRect().left() > bar.tabRect(0).right());
    click(&bar, bar.addButtonRect().center());
    QCOMPARE(add.count(), 1);
  }

  // "Page" above Prev, the number field and Next, each 50 wide and readable in full; the widget
  // keeps its own size, and the buttons leave the typed page alone: navigation is the placer's.
  void pageEditRows() {
    QWidget window;
    auto *edit = new LkPageEdit(&window);
    window.resize(400, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(edit->label()->text(), QStringLiteral("Page"));
    QCOMPARE(edit->prevButton()->text(), QStringLiteral("Prev"));
    QCOMPARE(edit->nextButton()->text(), QStringLiteral("Next"));
    const QRect label = edit->label()->geometry(), prev = edit->prevButton()->geometry(),
                field = edit->pageField()->geometry(), next = edit->nextButton()->geometry();
    for (const QRect &r : {prev, field, next})
      QCOMPARE(r.width(), 50);
    QVERIFY(label.bottom() <= prev.top());
    QCOMPARE(label.left(), 5);
    QCOMPARE(prev.left(), 5);
    QCOMPARE(field.left(), prev.right() + 1 + 2);
    QCOMPARE(next.left(), field.right() + 1 + 2);
    QCOMPARE(prev.center().y(), next.center().y());
    for (QPushButton *b : {edit->prevButton(), edit->nextButton()})
      QVERIFY(b->fontMetrics().horizontalAdvance(b->text()) < b->contentsRect().width());
    QCOMPARE(edit->layout()->sizeConstraint(), QLayout::SetFixedSize);
    QCOMPARE(edit->minimumSize(), edit->maximumSize());
    QCOMPARE(edit->size(), edit->sizeHint());

    edit->pageField()->setText("3");
    QTest::mouseClick(edit->prevButton(), Qt::LeftButton);
    QTest::mouseClick(edit->nextButton(), Qt::LeftButton);
    QCOMPARE(edit->pageField()->text(), QStringLiteral("3"));
  }

  // Painted on a vertical gradient from (235, 235, 235) at the top to (200, 200, 200) at the
  // bottom inside a grey rounded border; outside the rounded corners nothing is painted.
  void pageEditLook() {
    LkPageEdit edit;
    edit.adjustSize();
    const int w = edit.width(), h = edit.height();
    QVERIFY(h > 20);
    QImage image(edit.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    edit.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    const int x = w - 4; // right of the field and the buttons, clear of the rounding
    const auto grey = [&](int y) { return qGray(image.pixel(x, y)); };
    QVERIFY2(std::abs(grey(1) - 235) <= 2, qPrintable(QString::number(grey(1))));
    QVERIFY2(std::abs(grey(h - 2) - 200) <= 2, qPrintable(QString::number(grey(h - 2))));
    QVERIFY(grey(h / 4) > grey(h / 2) && grey(h / 2) > grey(3 * h / 4));
    // The border runs round the whole widget, its corners rounded.
    for (const QPoint &rim :
         {QPoint(w / 2, 0), QPoint(w / 2, h - 1), QPoint(0, h / 2), QPoint(w - 1, h / 2)})
      QCOMPARE(image.pixelColor(rim), QColor(Qt::gray));
    QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
    QCOMPARE(image.pixelColor(w - 1, h - 1).alpha(), 0);
  }
};

PLOTVANE_TEST_MAIN(TestWidgets)
#include "test_widgets.moc"
