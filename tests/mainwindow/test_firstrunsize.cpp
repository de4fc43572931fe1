#include "testmain.h"

#include "windowfixture.h"

#include "../app/settingsfixture.h"
#include "mainwindow/mainwindow.h"
#include "startup/startup.h"

#include <QCheckBox>
#include <QLabel>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionSlider>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <array>

namespace {

QString nameOf(const QAction *action, const QWidget *control) {
  if (!action->text().isEmpty()) return action->text();
  if (const auto *box = qobject_cast<const QCheckBox *>(control)) return box->text();
  return control->objectName().isEmpty() ? QString::fromLatin1(control->metaObject()->className())
                                         : control->objectName();
}

int sliderHandleWidth(const QSlider *slider) {
  QStyleOptionSlider o;
  o.initFrom(slider);
  o.orientation = slider->orientation();
  o.minimum = slider->minimum();
  o.maximum = slider->maximum();
  o.subControls = QStyle::SC_SliderHandle;
  return slider->style()
      ->subControlRect(QStyle::CC_Slider, &o, QStyle::SC_SliderHandle, slider)
      .width();
}

// What is wrong with one control of a tool bar: hidden (folded away), outside the window,
// narrower than it needs, or a slider without room for its handle to travel.
QString controlProblem(const QWidget *window, const QWidget *control) {
  if (!control->isVisible()) return QStringLiteral("folded away");
  if (!window->rect().contains(QRect(control->mapTo(window, QPoint()), control->size())))
    return QStringLiteral("outside the window");
  if (control->width() < control->minimumSizeHint().width())
    return QStringLiteral("%1 wide, needs %2")
        .arg(control->width())
        .arg(control->minimumSizeHint().width());
  if (const auto *slider = qobject_cast<const QSlider *>(control);
      slider && slider->width() < 3 * sliderHandleWidth(slider))
    return QStringLiteral("a slider %1 wide, its handle %2")
        .arg(slider->width())
        .arg(sliderHandleWidth(slider));
  return QString();
}

// How far the lightest or darkest pixel of the area stands from the area's most common grey:
// a text that reads stands well apart from what it is written on.
int contrast(const QImage &image, const QRect &area) {
  std::array<int, 256> count{};
  const QRect r = area & image.rect();
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      ++count[size_t(qGray(image.pixel(x, y)))];
  const int ground = int(std::max_element(count.begin(), count.end()) - count.begin());
  int most = 0;
  for (int g = 0; g < 256; ++g)
    if (count[size_t(g)]) most = std::max(most, std::abs(g - ground));
  return most;
}

// Where a text of a tool bar's control is written, in window coordinates; empty for none.
QRect textArea(const QWidget *window, const QWidget *control) {
  QRect r;
  if (const auto *box = qobject_cast<const QCheckBox *>(control); box && !box->text().isEmpty()) {
    QStyleOptionButton o;
    o.initFrom(box);
    o.text = box->text();
    r = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &o, box);
  } else if (const auto *label = qobject_cast<const QLabel *>(control);
             label && !label->text().isEmpty()) {
    r = label->contentsRect();
  }
  return r.isEmpty() ? QRect() : r.translated(control->mapTo(window, QPoint()));
}

// Every problem of the window's shown tool bars, one line each.
QStringList toolBarProblems(QWidget *window) {
  QStringList problems;
  const QImage picture = window->grab().toImage();
  for (QToolBar *bar : window->findChildren<QToolBar *>()) {
    if (!bar->isVisible()) continue;
    const QString barName = bar->objectName();
    for (QToolButton *arrow : bar->findChildren<QToolButton *>(
             QStringLiteral("qt_toolbar_ext_button"), Qt::FindDirectChildrenOnly))
      if (arrow->isVisible()) problems << barName + ": controls folded behind its arrow";
    for (QAction *action : bar->actions()) {
      QWidget *control = action->isVisible() ? bar->widgetForAction(action) : nullptr;
      if (!control || action->isSeparator()) continue;
      const QString what = barName + ": " + nameOf(action, control) + ": ";
      if (const QString problem = controlProblem(window, control); !problem.isEmpty())
        problems << what + problem;
      QList<QWidget *> texts{control};
      texts += control->findChildren<QWidget *>();
      for (const QWidget *t : texts) {
        const QRect area = t->isVisible() ? textArea(window, t) : QRect();
        if (!area.isEmpty() && contrast(picture, area) < 100)
          problems << what + QStringLiteral("text hardly reads (contrast %1)")
                                 .arg(contrast(picture, area));
      }
    }
  }
  return problems;
}

} // namespace

// The main window at the size of the first run, its smallest, with the program's style sheet, on
// a desktop with a window manager: in every layout each control of each shown tool bar is there
// whole, and its text reads on its bar.
class TestFirstRunSize : public QObject {
  Q_OBJECT
  TemporarySettings m_settings;
  QString m_sheet;

private Q_SLOTS:
  void initTestCase() {
    m_sheet = Startup::readStyleSheet(QStringLiteral(PLOTVANE_TEST_DATA) +
                                      QStringLiteral("/../../bundle/sbqss/sbstyle.qss"));
    QVERIFY(!m_sheet.isEmpty());
  }
  void cleanup() { qApp->setStyleSheet(QString()); }

  void everyToolBarWhole_data() {
    QTest::addColumn<QString>("layout");
    for (const char *layout : {"&Single Panel", "&Columns", "&Rows", "&Thumbnails",
                               "&Timeline Preview", "&Timeline Sketch"})
      QTest::newRow(layout) << QString::fromLatin1(layout);
  }
  void everyToolBarWhole() {
    QFETCH(QString, layout);
    // As start-up does: the style sheet once the window is built.
    auto w = std::make_unique<MainWindow>();
    qApp->setStyleSheet(m_sheet);
    w->resize(w->minimumSize());
    w->show();
    QVERIFY(plotvane_test::waitForWindowExposed(w.get()));
    fixture::openStoryBoard(w.get(), {{12, 12}, {12}});
    w->getAction(layout.toLatin1().constData())->trigger();
    QCOMPARE(w->size(), QSize(1024, 560));
    QStringList problems;
    QTRY_VERIFY2((problems = toolBarProblems(w.get())).isEmpty(), qPrintable(problems.join('\n')));
    fixture::closeWindow(w);
  }
};

PLOTVANE_TEST_MAIN(TestFirstRunSize)
#include "test_firstrunsize.moc"
