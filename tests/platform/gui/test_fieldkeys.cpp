#include "testmain.h"

#include "fieldkeys.h"
#include "lklineedit.h"
#include "lksliderlineedit.h"
#include "timewidget.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTextEdit>
#include <QVBoxLayout>

#include <memory>

// The keys the fields of a window keep from it while the user types: a window whose Edit menu
// offers Undo (Ctrl+Z), Redo (Ctrl+Y) and Copy, with a key of its own besides (Ctrl+1), and a
// field of each kind in it. Keys are sent to the window as the user's are.
class TestFieldKeys : public QObject {
  Q_OBJECT
  std::unique_ptr<QMainWindow> m_window;
  QAction *m_undo = nullptr, *m_redo = nullptr, *m_copy = nullptr, *m_own = nullptr;
  QPushButton *m_button = nullptr;
  FieldKeys *m_keys = nullptr;
  // Whether a field still had the focus when the window's own key acted.
  QList<bool> m_ownUnderTyping;

  static void key(QKeyCombination keys) {
    QTest::keyClick(QGuiApplication::focusWindow(), keys.key(), keys.keyboardModifiers());
  }
  static QString textOf(const QWidget *field) {
    if (auto *text = qobject_cast<const QTextEdit *>(field)) return text->toPlainText();
    if (auto *number = qobject_cast<const QAbstractSpinBox *>(field)) return number->text();
    if (auto *combo = qobject_cast<const QComboBox *>(field)) return combo->currentText();
    return static_cast<const QLineEdit *>(field)->text();
  }
  bool keysPutAside() const {
    return m_undo->shortcuts().isEmpty() && m_redo->shortcuts().isEmpty() &&
           m_copy->shortcuts().isEmpty();
  }
  bool keysBack() const {
    return m_undo->shortcut() == QKeySequence(QStringLiteral("Ctrl+Z")) &&
           m_redo->shortcut() == QKeySequence(QStringLiteral("Ctrl+Y")) &&
           m_copy->shortcuts() == QKeySequence::keyBindings(QKeySequence::Copy);
  }

  // A field of the kind, in the window or in a window of its own; the field that takes the focus.
  QWidget *makeField(const QString &kind) {
    QWidget *box = m_window->centralWidget();
    if (kind == "tool window's field" || kind == "modal dialog's field") {
      box = kind.startsWith("tool") ? new QWidget(m_window.get(), Qt::Tool)
                                    : new QDialog(m_window.get());
      box->setLayout(new QVBoxLayout);
      if (kind.startsWith("modal")) box->setWindowModality(Qt::ApplicationModal);
    }
    QWidget *field = nullptr;
    if (kind == "name field" || kind == "read-only name field")
      field = new LkLineEdit(box);
    else if (kind == "duration")
      field = new TimeWidget(box);
    else if (kind == "read-only duration")
      field = new TimeWidget(box, false);
    else if (kind == "number box")
      field = new QSpinBox(box);
    else if (kind == "decimal box")
      field = new QDoubleSpinBox(box);
    else if (kind == "combo box") {
      auto *combo = new QComboBox(box);
      combo->setEditable(true);
      field = combo;
    } else if (kind == "slider's field")
      field = (new LkSliderLineEdit(box))->lineEdit();
    else if (kind.endsWith("text box"))
      field = new QTextEdit(box);
    else
      field = new QLineEdit(box);
    if (kind.startsWith("read-only")) {
      if (auto *line = qobject_cast<QLineEdit *>(field)) line->setReadOnly(true);
      if (auto *text = qobject_cast<QTextEdit *>(field)) text->setReadOnly(true);
    }
    QWidget *holder = field->parentWidget() == box ? field : field->parentWidget();
    box->layout()->addWidget(holder);
    if (box->isWindow()) box->show();
    field->activateWindow();
    if (!QTest::qWaitForWindowActive(field->window()) ||
        !QTest::qWaitFor([field] { return field->isVisible(); }))
      return nullptr;
    field->setFocus(Qt::MouseFocusReason);
    return QTest::qWaitFor([field] { return field->hasFocus(); }) ? field : nullptr;
  }

private Q_SLOTS:
  void init() {
    m_window = std::make_unique<QMainWindow>();
    auto *central = new QWidget(m_window.get());
    central->setLayout(new QVBoxLayout);
    m_button = new QPushButton(QStringLiteral("Elsewhere"), central);
    central->layout()->addWidget(m_button);
    m_window->setCentralWidget(central);
    QMenu *edit = m_window->menuBar()->addMenu(QStringLiteral("&Edit"));
    m_undo = edit->addAction(QStringLiteral("&Undo"));
    m_undo->setShortcut(QKeySequence(QStringLiteral("Ctrl+Z")));
    m_redo = edit->addAction(QStringLiteral("&Redo"));
    m_redo->setShortcut(QKeySequence(QStringLiteral("Ctrl+Y")));
    m_copy = edit->addAction(QStringLiteral("&Copy"));
    m_copy->setShortcuts(QKeySequence::Copy);
    m_own = new QAction(m_window.get());
    m_own->setShortcut(QKeySequence(QStringLiteral("Ctrl+1")));
    m_window->addAction(m_own);
    m_ownUnderTyping.clear();
    connect(m_own, &QAction::triggered, this, [this] {
      const QWidget *focus = QApplication::focusWidget();
      m_ownUnderTyping << (focus && focus->testAttribute(Qt::WA_InputMethodEnabled));
    });
    m_keys = new FieldKeys(m_window.get(), m_undo, m_redo);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
  }
  void cleanup() { m_window.reset(); }

  // While a field types, Ctrl+Z and Ctrl+Y undo and redo its typing, never a step of the window,
  // and the Edit menu offers none of the keys it keeps; the window's own key ends the typing
  // before it acts, and the menu offers the keys again.
  void windowKeysAreTheFields_data() {
    QTest::addColumn<QString>("kind");
    for (const char *kind : {"line edit", "name field", "duration", "number box", "decimal box",
                             "combo box", "slider's field", "text box", "tool window's field"})
      QTest::newRow(kind) << QString(kind);
  }
  void windowKeysAreTheFields() {
    QFETCH(QString, kind);
    QSignalSpy undone(m_undo, &QAction::triggered), redone(m_redo, &QAction::triggered);
    QWidget *field = makeField(kind);
    QVERIFY(field);
    key(QKeyCombination(Qt::ControlModifier, Qt::Key_A));
    for (const char c : {'1', '2'})
      QTest::keyClick(QGuiApplication::focusWindow(), c);
    QCOMPARE(textOf(field), QString("12"));
    QVERIFY(keysPutAside());
    QCOMPARE(m_own->shortcut(), QKeySequence(QStringLiteral("Ctrl+1")));

    key(QKeyCombination(Qt::ControlModifier, Qt::Key_Z));
    QVERIFY(textOf(field) != "12");
    key(QKeyCombination(Qt::ControlModifier, Qt::Key_Y));
    QCOMPARE(textOf(field), QString("12"));
    QCOMPARE(undone.count() + redone.count(), 0);

    key(QKeyCombination(Qt::ControlModifier, Qt::Key_1));
    QCOMPARE(m_ownUnderTyping, QList<bool>{false});
    QVERIFY(!field->hasFocus());
    QVERIFY(keysBack());
  }

  // A read-only field types nothing and keeps no key of the window, and the keys of a modal
  // dialog's field are Qt's own.
  void fieldsThatKeepNoKeys_data() {
    QTest::addColumn<QString>("kind");
    for (const char *kind : {"read-only name field", "read-only duration", "read-only text box",
                             "modal dialog's field"})
      QTest::newRow(kind) << QString(kind);
  }
  void fieldsThatKeepNoKeys() {
    QFETCH(QString, kind);
    QSignalSpy redone(m_redo, &QAction::triggered);
    QWidget *field = makeField(kind);
    QVERIFY(field);
    QVERIFY(keysBack());
    if (field->window() != m_window.get()) return;
    key(QKeyCombination(Qt::ControlModifier, Qt::Key_Y));
    QCOMPARE(redone.count(), 1);
  }

  // The menu offers the keys again however the field lets go of the focus, and the window hears
  // that no field types any more.
  void keysComeBack_data() {
    QTest::addColumn<QString>("away");
    for (const char *away : {"another field", "hidden", "deleted", "window closed"})
      QTest::newRow(away) << QString(away);
  }
  void keysComeBack() {
    QFETCH(QString, away);
    QSignalSpy told(m_keys, &FieldKeys::fieldChanged);
    QWidget *field = makeField("line edit");
    QVERIFY(field);
    QVERIFY(keysPutAside());
    QVERIFY(!told.isEmpty());
    QCOMPARE(told.last().at(0).value<QWidget *>(), field);
    told.clear();
    if (away == "another field")
      m_button->setFocus();
    else if (away == "hidden")
      field->hide();
    else if (away == "deleted")
      delete field;
    else
      m_window->close();
    QTRY_VERIFY(keysBack());
    QCOMPARE(told.size(), 1);
    QCOMPARE(told.last().at(0).value<QWidget *>(), nullptr);
  }
};

PLOTVANE_TEST_MAIN(TestFieldKeys)
#include "test_fieldkeys.moc"
