#include "testmain.h"

#include "stripfixture.h"

#include "app/storyboardhandle.h"
#include "model/audiotrack.h"
#include "model/palette.h"
#include "timeline/audiostrip.h"
#include "timeline/motionstrip.h"
#include "timeline/panelstrip.h"
#include "timeline/timelineheader.h"

#include "lksliderlineedit.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScopeGuard>
#include <QSlider>
#include <QToolButton>

using fixture::ShownTimeLine;

namespace {
// Two audio tracks and one animation strip, with the header column beside them.
struct Column {
  ShownTimeLine scope{{10, 10}};
  TimeLine *t = scope.timeLine();
  std::unique_ptr<TimeLineHeader> header;

  Column() {
    t->addAudioStrip("Voice", true, true, 0.5);
    t->addAudioStrip("Music", true, true, 1.0);
    currentStoryBoard()->getPanel(0)->getSketch()->addLayer(fixture::movingLayer());
    t->reset(true);
    header = std::make_unique<TimeLineHeader>(nullptr, t);
    header->show();
    TApp::instance()->getStoryBoardHandle()->setModified(false);
  }
  AudioHeader *audio(int i) const {
    return static_cast<AudioHeader *>(header->getAudioHeaders()[i]);
  }
  bool modified() const { return TApp::instance()->getStoryBoardHandle()->isModified(); }
};

// The header column and the timeline side by side, as the timeline's frames lay them out (no
// margin or spacing, bottoms aligned); both go back to their owners at the end.
struct Beside {
  QWidget window;
  QList<QWidget *> parts;
  Beside(QWidget *column, QWidget *timeLine) : parts{column, timeLine} {
    auto *row = new QHBoxLayout(&window);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->setAlignment(Qt::AlignBottom);
    for (QWidget *w : parts)
      row->addWidget(w);
    window.show();
  }
  ~Beside() {
    for (QWidget *w : parts)
      w->setParent(nullptr);
  }
  int top(QWidget *w) { return w->mapTo(&window, QPoint(0, 0)).y(); }
};

// Whether the reference picture shows somewhere in the area of the grabbed picture: every opaque
// pixel of it found at one place.
bool showsPicture(const QImage &grabbed, const QRect &area, const QString &reference) {
  const QImage ref = QImage(reference).convertToFormat(QImage::Format_ARGB32);
  const QImage pic = grabbed.convertToFormat(QImage::Format_ARGB32);
  auto matchesAt = [&](int x0, int y0) {
    for (int y = 0; y < ref.height(); ++y)
      for (int x = 0; x < ref.width(); ++x)
        if (qAlpha(ref.pixel(x, y)) == 255 && pic.pixel(x0 + x, y0 + y) != ref.pixel(x, y))
          return false;
    return true;
  };
  const QRect inside = area.intersected(pic.rect());
  for (int y = inside.top(); y + ref.height() <= inside.bottom() + 1; ++y)
    for (int x = inside.left(); x + ref.width() <= inside.right() + 1; ++x)
      if (matchesAt(x, y)) return true;
  return false;
}
} // namespace

class TestTimeLineHeader : public QObject {
  Q_OBJECT

private Q_SLOTS:
  void numbering() {
    Column c;
    QCOMPARE(c.header->getAudioHeaders().size(), 2);
    QCOMPARE(c.header->getAnimationHeaders().size(), 1);
    const QList<QPair<QWidget *, int>> clicks{{c.header->getPanelHeader(), 2},
                                              {c.header->getCameraHeader(), 3},
                                              {c.header->getAnimationHeaders()[0], 4},
                                              {c.audio(1)->getNamePart(), 1},
                                              {c.audio(0), 0}};
    for (const auto &[widget, index] : clicks) {
      fixture::mouse(widget, QEvent::MouseButtonPress, QPoint(30, 5), Qt::LeftButton);
      QCOMPARE(c.header->getCurrentStripIndex(), index);
      QCOMPARE(c.t->getCurrentStripIndex(), index);
    }
    QVERIFY(c.audio(0)->isCurrent());
    // The strips tell the column too.
    c.t->setCurrentStripIndex(3, true);
    QVERIFY(c.header->getCameraHeader()->isCurrent());
    QVERIFY(!c.audio(0)->isCurrent());
  }

  void allNeverHidesPanelOrCamera() {
    Column c;
    QAction *all = c.header->getAllAction();
    all->setChecked(false);
    c.header->onActionGroupTriggered(all);
    QVERIFY(c.t->getAudioStrip(0)->isHidden());
    QVERIFY(c.t->getAudioStrip(1)->isHidden());
    QVERIFY(c.t->getAnimationStrip(0)->isHidden());
    QVERIFY(!c.t->getPanelStrip()->isHidden());
    QVERIFY(!c.t->getCameraStrip()->isHidden());
    QCOMPARE(c.t->getHeight(), 102);
    QCOMPARE(c.header->height(), 102);
    for (QAction *a : c.header->getMenu()->actions())
      QVERIFY(!a->isChecked());
    QVERIFY(c.header->getAudioHeaders()[0]->isHidden());
  }

  void menuActionsDoNotPileUp() {
    Column c;
    const int before = int(c.header->findChildren<QAction *>().size());
    for (int i = 0; i < 5; ++i)
      c.header->updateMenu();
    QCOMPARE(int(c.header->findChildren<QAction *>().size()), before);
    QCOMPARE(c.header->getMenu()->actions().size(), 5); // 3 strips, separator, "All"
  }

  void renameMarksModified_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("modified");
    QTest::newRow("new name") << "Dialogue" << true;
    QTest::newRow("same name") << "Voice" << false;
  }
  void renameMarksModified() {
    QFETCH(QString, name);
    QFETCH(bool, modified);
    Column c;
    QLineEdit *editor = c.audio(0)->getNamePart()->getEditor();
    editor->setText(name);
    emit editor->editingFinished();
    QCOMPARE(c.audio(0)->getTrack()->getName(), name);
    QCOMPARE(c.modified(), modified);
    QCOMPARE(c.header->getMenu()->actions()[2]->text(), name); // the menu lists the last first
  }

  // A track name the narrow column cuts short ("Dialogu…") is read in full in the name's tool
  // tip, also after a rename; a name that fits needs none.
  void cutNameReadInToolTip_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("cut");
    QTest::newRow("cut") << "Dialogue VO" << true;
    QTest::newRow("fits") << "VO" << false;
  }
  void cutNameReadInToolTip() {
    QFETCH(QString, name);
    QFETCH(bool, cut);
    Column c;
    SimpleHeader *part = c.audio(0)->getNamePart();
    QCOMPARE(part->fontMetrics().horizontalAdvance(name) > part->width(), cut);
    c.audio(0)->setText(name);
    QCOMPARE(part->toolTip(), cut ? name : QString());
    c.audio(1)->getNamePart()->getEditor()->setText(name);
    emit c.audio(1)->getNamePart()->getEditor()->editingFinished();
    QCOMPARE(c.audio(1)->getNamePart()->toolTip(), cut ? name : QString());
  }

  void soundSwitchAndVolume() {
    Column c;
    AudioHeader *h = c.audio(1);
    fixture::mouse(h, QEvent::MouseButtonPress, QPoint(5, h->height() - 5), Qt::LeftButton);
    QVERIFY(!h->getTrack()->isSoundEnabled());
    QVERIFY(!h->getVolumeSlider()->isEnabled());
    QCOMPARE(h->getColor(), grey140);
    QVERIFY(c.modified());
    QCOMPARE(c.t->getCurrentStripIndex(), 1);
    // The name part turns grey.
    const QImage picture = h->grab().toImage();
    QCOMPARE(picture.pixelColor(3, 20), grey140);
    c.scope.stack()->clear();
    TApp::instance()->getStoryBoardHandle()->setModified(false);
    fixture::mouse(h, QEvent::MouseButtonPress, QPoint(5, h->height() - 5), Qt::LeftButton);
    QVERIFY(h->getTrack()->isSoundEnabled());
    QCOMPARE(h->getColor(), headerAudioColor);
    TApp::instance()->getStoryBoardHandle()->setModified(false);
    QCOMPARE(c.audio(0)->getVolumeSlider()->value(), 50);
    c.audio(0)->getVolumeSlider()->slider()->setValue(40); // as the user moves it
    QCOMPARE(c.audio(0)->getTrack()->getVolume(), 0.4);
    QVERIFY(c.modified());
    QCOMPARE(c.scope.stack()->count(), 0); // no undo step
  }

  // The speaker under the track's name shows the switch: the picture of sound on, off, or off
  // under the pointer, probed pixel by pixel against the pictures themselves.
  void speakerPicture_data() {
    QTest::addColumn<int>("clicks");
    QTest::addColumn<bool>("pointerOver");
    QTest::addColumn<QString>("shown");
    QTest::newRow("on") << 0 << false << ":Resources/speaker.png";
    QTest::newRow("on, pointer over") << 0 << true << ":Resources/speaker.png";
    QTest::newRow("off") << 1 << false << ":Resources/speaker_off.png";
    QTest::newRow("off, pointer over") << 1 << true << ":Resources/speaker_off_rollover.png";
    QTest::newRow("on again") << 2 << false << ":Resources/speaker.png";
  }
  void speakerPicture() {
    QFETCH(int, clicks);
    QFETCH(bool, pointerOver);
    QFETCH(QString, shown);
    Column c;
    AudioHeader *h = c.audio(0);
    for (int i = 0; i < clicks; ++i)
      fixture::mouse(h, QEvent::MouseButtonPress, QPoint(5, h->height() - 5), Qt::LeftButton);
    if (pointerOver) {
      QEnterEvent enter(QPointF(20, 5), QPointF(20, 5), QPointF(h->mapToGlobal(QPoint(20, 5))));
      QApplication::sendEvent(h, &enter);
    }
    QCOMPARE(h->getTrack()->isSoundEnabled(), clicks % 2 == 0);
    const QImage picture = h->grab().toImage();
    QCOMPARE(picture.devicePixelRatio(), 1.0);
    // Where a click switches the sound: the left 16 px of the tool bar.
    const QRect speaker(0, h->height() - 16, 16, 16);
    for (const QString &reference :
         {QStringLiteral(":Resources/speaker.png"), QStringLiteral(":Resources/speaker_off.png"),
          QStringLiteral(":Resources/speaker_off_rollover.png")})
      QVERIFY2(showsPicture(picture, speaker, reference) == (reference == shown),
               qPrintable(reference));
    // The other track's speaker is left as it was.
    QVERIFY(showsPicture(c.audio(1)->grab().toImage(), speaker, ":Resources/speaker.png"));
  }

  // Each header stands level with its strip in the window: the column's tool bar is as high as
  // the ruler above the strips.
  void headersLevelWithStrips_data() {
    QTest::addColumn<QString>("kind");
    for (const char *kind : {"panel", "camera", "animation", "first audio", "last audio"})
      QTest::newRow(kind) << kind;
  }
  void headersLevelWithStrips() {
    QFETCH(QString, kind);
    const bool wasVisible = TApp::instance()->isAnimationStripVisible(0);
    const auto restore =
        qScopeGuard([&] { TApp::instance()->setAnimationStripVisible(0, wasVisible); });
    Column c;
    TApp::instance()->setAnimationStripVisible(0, true);
    Beside row(c.header.get(), c.t);
    // As a timeline frame shows them: the timeline first, then the column, then the refresh.
    c.t->show();
    c.t->updateHeight();
    c.header->show();
    c.t->reset(true);
    c.header->updateHeaders();
    c.header->updateMenuAndHeight();
    QVERIFY(QTest::qWaitForWindowExposed(&row.window));
    row.window.layout()->activate();
    const QMap<QString, QPair<QWidget *, QWidget *>> pairs{
        {"panel", {c.header->getPanelHeader(), c.t->getPanelStrip()}},
        {"camera", {c.header->getCameraHeader(), c.t->getCameraStrip()}},
        {"animation", {c.header->getAnimationHeaders()[0], c.t->getAnimationStrip(0)}},
        {"first audio", {c.audio(0), c.t->getAudioStrip(0)}},
        {"last audio", {c.audio(1), c.t->getAudioStrip(1)}}};
    const auto [header, strip] = pairs[kind];
    QVERIFY(header->isVisible() && strip->isVisible());
    QCOMPARE(row.top(c.header.get()), row.top(c.t));
    QCOMPARE(row.top(header), row.top(strip));
    QCOMPARE(header->height(), strip->height());
  }

  // At the column's width the volume slider stands in the tool bar beside the speaker, inside
  // the header, not behind the bar's extension button.
  void volumeSliderShown() {
    Column c;
    QVERIFY(QTest::qWaitForWindowExposed(c.header.get()));
    for (int i = 0; i < 2; ++i) {
      AudioHeader *h = c.audio(i);
      QSlider *slider = h->getVolumeSlider()->slider();
      QVERIFY(h->getVolumeSlider()->isVisible());
      QVERIFY(slider->isVisible());
      const QRect r(slider->mapTo(h, QPoint(0, 0)), slider->size());
      QVERIFY2(h->rect().contains(r), qPrintable(QStringLiteral("slider at %1,%2 %3x%4")
                                                     .arg(r.x())
                                                     .arg(r.y())
                                                     .arg(r.width())
                                                     .arg(r.height())));
      QVERIFY(r.top() >= h->height() - 16);
      // Long enough to be dragged, clear of the speaker.
      QVERIFY(r.width() >= 24);
      const QLabel *speaker = h->getSpeaker();
      QVERIFY(!r.intersects(QRect(speaker->mapTo(h, QPoint(0, 0)), speaker->size())));
      for (const QToolButton *b : h->findChildren<QToolButton *>())
        QVERIFY2(!b->isVisible(), qPrintable(b->objectName()));
    }
  }

  void tracksAddedRemovedAndMoved() {
    Column c;
    c.t->addAudioStrip("Effects", true, true, 1.0);
    QCOMPARE(c.header->getAudioHeaders().size(), 3);
    QCOMPARE(c.header->getCurrentStripIndex(), 2); // a new track is current
    QCOMPARE(c.audio(2)->getNamePart()->getText(), QStringLiteral("Effects"));
    c.t->moveAudioStrip(2, 0);
    QCOMPARE(c.audio(0)->getNamePart()->getText(), QStringLiteral("Effects"));
    QCOMPARE(c.header->getCurrentStripIndex(), 0);
    const QPointer<QLineEdit> editor = c.audio(0)->getNamePart()->getEditor();
    c.t->removeAudioStrip(c.audio(0)->getTrack());
    QCOMPARE(c.header->getAudioHeaders().size(), 2);
    // The header goes with its rename editor.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(editor.isNull());
  }

  void animationHeadersTopDown() {
    Column c;
    Sketch *sketch = currentStoryBoard()->getPanel(1)->getSketch();
    sketch->addLayer(fixture::movingLayer());
    sketch->addLayer(fixture::movingLayer());
    sketch->addLayer(fixture::movingLayer());
    c.t->reset(true);
    c.header->updateHeaders();
    const QList<Header *> &anims = c.header->getAnimationHeaders();
    QCOMPARE(anims.size(), 3);
    QCOMPARE(anims[0]->getText(), QStringLiteral("Anim 1"));
    // Highest number on top, above the camera and panel headers.
    QLayout *l = c.header->layout();
    QCOMPARE(l->indexOf(anims[2]), 1);
    QCOMPARE(l->indexOf(anims[1]), 2);
    QCOMPARE(l->indexOf(anims[0]), 3);
    QCOMPARE(l->indexOf(c.header->getCameraHeader()), 4);
    QCOMPARE(l->indexOf(c.header->getPanelHeader()), 5);
  }
};

PLOTVANE_TEST_MAIN(TestTimeLineHeader)
#include "test_timelineheader.moc"
