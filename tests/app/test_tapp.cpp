/*
 * Checks the state and behaviour of the application singleton: what its handles, selections and
 * preferences hold at the start, which tools it binds, and how storyboard, camera labels,
 * animation strips and undo limit act on each other. The slots work on the same TApp instance, and
 * Qt Test runs them in declaration order within one process. What one slot changes is therefore
 * visible to those after it, so the slots that set labels, a storyboard or an undo stack put the
 * earlier values back before they end.
 */
#include "testmain.h"

#include "app/editingwindowhandle.h"
#include "app/panelhandle.h"
#include "app/selectionhandle.h"
#include "app/storyboardhandle.h"
#include "app/tapp.h"
#include "app/toolhandle.h"
#include "commands/layerselection.h"
#include "commands/panelselection.h"
#include "model/camera.h"
#include "model/storyboard.h"
#include "app/tool.h"
#include "app/xsheetpagehandle.h"

#include "tproperty.h"

#include <QUndoStack>

class TestTApp : public QObject {
  Q_OBJECT
private Q_SLOTS:
  // Has to stay the first slot: it expects no undo stack and no storyboard, which later slots set
  // for a while.
  void singletonOwnsHandlesAndSelections() {
    TApp *app = TApp::instance();
    QCOMPARE(TApp::instance(), app);
    QVERIFY(app->getStoryBoardHandle() && app->getPanelHandle() && app->getSelectionHandle() &&
            app->getToolHandle() && app->getXSheetPageHandle());
    QVERIFY(app->getPanelSelection()->isEmpty());
    QVERIFY(app->getLayerSelection()->isEmpty());
    QVERIFY(!app->getLayerSelection()->getSketch());
    QVERIFY(!app->undoStack());
    QVERIFY(!app->getMainWindow() && !app->getTimeLine() && !app->getXSheetViewer());
    QCOMPARE(app->getEditingWindowHandle()->getEditingWindow(),
             EditingWindowHandle::MainEditingWindow);
    QVERIFY(!app->getToolHandle()->getTool()); // the main window chooses the first tool
    QVERIFY(!app->getStoryBoardHandle()->getStoryBoard());
  }

  void defaults() {
    TApp *app = TApp::instance();
    QCOMPARE(app->getDefaultPanelDuration(), 5);
    // undoLimitReachesAnEmptyStack writes this same 25 back when it ends, so the two numbers must
    // change together.
    QCOMPARE(app->getUndoLevels(), 25);
    QCOMPARE(app->getCanvasSize(), QSize(640, 480));
    QCOMPARE(app->getCameraSize(), QSize(640, 480));
    QCOMPARE(app->getFPS(), 12);
    QCOMPARE(app->getTimeCode(), TApp::SSFF);
    QCOMPARE(app->getSceneNumbering(), TApp::SceneNumber);
    QVERIFY(app->getPenPressure());
    // A default-constructed QColor is invalid, which tells "no colour chosen yet" apart from
    // black.
    QVERIFY(!app->getCurrentColor().isValid());
    QCOMPARE(app->getCameraStartColor(), QColor(Qt::red));
    QCOMPARE(app->getPanelsPerRow(), 6);
    QCOMPARE(app->getMarkerInterval(), 10);
    QCOMPARE(app->getThumbnailSize(), 50);
  }

  void stuffFolders() {
    TApp *app = TApp::instance();
    // The expected paths are built from the folder in force at run time, so the test does not
    // depend on where it is run.
    const QString stuff = TEnv::getStuffDir().getQString();
    QCOMPARE(app->getStuffStoriesPath(), stuff + "/stories");
    QCOMPARE(app->getStuffLayoutsPath(), stuff + "/layouts");
    QCOMPARE(app->getStuffOutputsPath(), stuff + "/outputs");
    QCOMPARE(app->getLanguagePath().getQString(), stuff + "/config/loc");
    // The storyboard dialogs start in the documents folder until one is used, never in the
    // program's own stuff folder.
    QVERIFY(app->getStoryBoardPath().isEmpty());
    QVERIFY(!TApp::startFolder(app->getStoryBoardPath()).startsWith(stuff));
    // Unlike the storyboard path, these two folders do begin inside the stuff folder.
    QCOMPARE(app->getLastMovieExportFolder(), stuff + "/outputs");
    QCOMPARE(app->getLastMagpieImportFolder(), stuff + "/stories");
  }

  // The fourteen tools, bound under their names, with their own names, kinds and properties.
  void tools_data() {
    // Column names and types must match the QFETCH lines in tools(), and each row streams its
    // values in this order.
    QTest::addColumn<QString>("bound");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("properties"); // name:min:max:default or name="text"
    // The property's own name ends in a colon and another separates the fields, so "Size::1:4:1"
    // is the property "Size:" with minimum 1, maximum 4 and value 1.
    QTest::newRow("pencil") << "Pencil"
                            << "PencilTool" << 0 << 0 << "Size::1:4:1,Hardness::1:20:5";
    QTest::newRow("paintbrush") << "PaintBrush"
                                << "PaintBrushTool" << 0 << 0
                                << "Size::4:100:24,Opacity::0:100:100";
    QTest::newRow("airbrush") << "AirBrush"
                              << "AirBrushTool" << 0 << 0 << "Size::4:100:24,Opacity::0:100:100";
    QTest::newRow("arrow") << "Arrow"
                           << "ArrowTool" << 1 << 0 << "Border::0:5:1,Text:=\"\"";
    // An empty properties text means that the tool must return no property group at all.
    QTest::newRow("text") << "Text"
                          << "TextTool" << 1 << 9 << "";
    QTest::newRow("eraser") << "Eraser"
                            << "EraserTool" << 0 << 1 << "Size::2:100:24,Opacity::0:100:100";
    QTest::newRow("camera") << "Camera"
                            << "CameraTool" << 1 << 0 << "Start Label:=\"A\",End Label:=\"B\"";
    QTest::newRow("zoom") << "Zoom"
                          << "ZoomTool" << 4 << 11 << "";
    QTest::newRow("pan") << "Pan"
                         << "PanTool" << 4 << 3 << "";
    QTest::newRow("rotate") << "Rotate"
                            << "RotateTool" << 4 << 4 << "";
    QTest::newRow("pick") << "Pick"
                          << "PickTool" << 5 << 10 << "";
    QTest::newRow("thumbnail") << "Thumbnail"
                               << "ThumbnailTool" << 1 << 12 << "";
    QTest::newRow("selection") << "Selection"
                               << "SelectionTool" << 3 << 12 << "";
    // The exposure sheet selects pixels of its pages with a Selection tool of its own.
    QTest::newRow("sheet selection") << "XSheetSelection"
                                     << "SelectionTool" << 3 << 12 << "";
    QTest::newRow("edit") << "Edit"
                          << "EditTool" << 2 << 0 << "";
  }
  void tools() {
    QFETCH(QString, bound);
    QFETCH(QString, name);
    QFETCH(int, type);
    QFETCH(int, cursor);
    QFETCH(QString, properties);
    ToolHandle *h = TApp::instance()->getToolHandle();
    // One entry for each row above, so a newly bound tool fails here until it gets a row.
    // SelectionTool is bound twice, which makes fifteen bindings of fourteen tools.
    QCOMPARE(h->getToolsTable().size(), 15);
    TTool *tool = h->getTool(bound);
    // QVERIFY leaves the slot on failure, so the lines below can use the pointer.
    QVERIFY(tool);
    QCOMPARE(QString::fromStdString(tool->getName()), name);
    QCOMPARE(tool->getToolType(), type);
    QCOMPARE(tool->getCursorId(), cursor);
    QVERIFY(tool->isEnabled());
    QVERIFY(!tool->getViewer());
    TPropertyGroup *group = tool->getProperties(0);
    if (properties.isEmpty()) {
      QVERIFY(!group);
      return;
    }
    // The index passed does not select another group: 0 and 3 must give the same object.
    QCOMPARE(tool->getProperties(3), group);
    QStringList got;
    for (int i = 0; i < group->getPropertyCount(); ++i) {
      TProperty *p = group->getProperty(i);
      QCOMPARE(p->getQStringName(), QString::fromStdString(p->getName()));
      if (auto *r = dynamic_cast<TDoubleProperty *>(p)) {
        QVERIFY(r->isMaxRangeLimited());
        // arg() writes a double in its short form, 24.0 as "24", which is why the rows can state
        // plain whole numbers.
        got << QString("%1:%2:%3:%4")
                   .arg(QString::fromStdString(p->getName()))
                   .arg(r->getRange().first)
                   .arg(r->getRange().second)
                   .arg(r->getValue());
      } else if (auto *s = dynamic_cast<TStringProperty *>(p)) {
        // Both texts go into a single arg() call, so a "%2" inside the first one is not taken for
        // a place marker.
        got << QString("%1=\"%2\"")
                   .arg(QString::fromStdString(p->getName()),
                        QString::fromStdWString(s->getValue()));
      }
    }
    // The joined text also fixes the order of the properties, which
    // cameraLabelsFollowTheCameraTool relies on when it picks them by index.
    QCOMPARE(got.join(','), properties);
  }

  void translationKeepsLabelsWithoutTranslator() {
    TApp::instance()->updateToolsPropertiesTranslation();
    TPropertyGroup *g = TApp::instance()->getToolHandle()->getTool("Camera")->getProperties(0);
    QCOMPARE(g->getProperty(0)->getQStringName(), QString("Start Label:"));
  }

  void cameraLabelsFollowTheCameraTool() {
    TApp *app = TApp::instance();
    app->getStoryBoardHandle()->setStoryBoard(new Larkmere::StoryBoard());
    TPropertyGroup *g = app->getToolHandle()->getTool("Camera")->getProperties(0);
    // The static casts hold because the camera row of tools_data has two text properties, start
    // label first.
    auto *start = static_cast<TStringProperty *>(g->getProperty(0));
    auto *end = static_cast<TStringProperty *>(g->getProperty(1));
    start->setValue(L"In");
    end->setValue(L"Out");
    {
      // The labels are read when the camera is constructed, so they must be set on the tool
      // beforehand.
      TSmartPointerT<Camera> c(new Camera());
      QCOMPARE(c->startLabel, QString("In"));
      QCOMPARE(c->endLabel, QString("Out"));
      QCOMPARE(c->startScale, 1.0);
    }
    // Both are now "In", and the new camera gets "A" and "B" instead of either value.
    end->setValue(L"In"); // equal labels are not taken
    {
      TSmartPointerT<Camera> c(new Camera());
      QCOMPARE(c->startLabel, QString("A"));
      QCOMPARE(c->endLabel, QString("B"));
    }
    // The tool is shared, so its labels go back to the values listed in tools_data.
    start->setValue(L"A");
    end->setValue(L"B");
    app->getStoryBoardHandle()->setStoryBoard(nullptr);
  }

  // The visibility is the current storyboard's, which its document keeps; without a storyboard
  // no strip is shown and nothing is kept.
  void animationStripVisibility() {
    TApp *app = TApp::instance();
    app->getStoryBoardHandle()->setStoryBoard(nullptr);
    app->setAnimationStripVisible(3, true);
    QVERIFY(!app->isAnimationStripVisible(3));
    QVERIFY(app->getAnimationStripVisibility().isEmpty());
    auto *sb = new Larkmere::StoryBoard();
    app->getStoryBoardHandle()->setStoryBoard(sb);
    // Setting index 3 of an empty list grows it to four entries, the skipped ones false.
    app->setAnimationStripVisible(3, true);
    QCOMPARE(app->getAnimationStripVisibility(), QList<bool>({false, false, false, true}));
    // Reading past the end or below zero gives false and leaves the list as it is.
    QVERIFY(!app->isAnimationStripVisible(7));
    QVERIFY(!app->isAnimationStripVisible(-1));
    QVERIFY(app->isAnimationStripVisible(3));
    // A negative index is ignored. Setting 1 then gives {false, true, false, true}, inserting at 0
    // puts a true in front, and inserting at 99 lands at the end, which makes six entries.
    app->setAnimationStripVisible(-1, true);
    app->setAnimationStripVisible(1, true);
    app->insertAnimationStripVisible(0, true);
    app->insertAnimationStripVisible(99, true);
    QCOMPARE(app->getAnimationStripVisibility(),
             QList<bool>({true, false, true, false, true, true}));
    QCOMPARE(sb->getAnimationStripVisibility(), app->getAnimationStripVisibility());
    // Another storyboard starts with an empty list, so nothing carries over from the previous one.
    app->getStoryBoardHandle()->setStoryBoard(new Larkmere::StoryBoard());
    QVERIFY(app->getAnimationStripVisibility().isEmpty());
    app->getStoryBoardHandle()->setStoryBoard(nullptr);
  }

  void undoLimitReachesAnEmptyStack() {
    TApp *app = TApp::instance();
    app->setUndoLimit(7); // no stack: only the preference
    QCOMPARE(app->getUndoLevels(), 7);
    // QUndoStack accepts a new limit only while it is empty, so nothing is pushed before the limit
    // is set.
    QUndoStack stack;
    app->setUndoStack(&stack);
    app->setUndoLimit(3);
    QCOMPARE(stack.undoLimit(), 3);
    // The stack is a local variable: it must be detached before it goes out of scope, or the
    // application would keep a dangling pointer.
    app->setUndoStack(nullptr);
    app->setUndoLimit(25);
  }
};

PLOTVANE_TEST_MAIN(TestTApp)
#include "test_tapp.moc"
