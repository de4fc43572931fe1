/*
 * Walks the screenplay as a stream and builds scenes as it goes. read checks the root element and
 * hands each Content element to readScriptContent, which passes paragraphs to readParagraph. A
 * scene heading makes a new scene and its first panel current, actions move on to further panels,
 * and the other known paragraph types append to the captions of the current panel. The reading
 * methods share one position in the stream: each must leave it on the end of the element it was
 * entered on, or the loops of its callers lose their place.
 */
#include "export/finaldraftreader.h"

#include "model/caption.h"
#include "model/panel.h"
#include "model/scene.h"
#include "model/storyboard.h"

#include "texception.h"

#include <QCoreApplication>

namespace {
const QLatin1String Root("FinalDraft");
const QLatin1String Content("Content");
const QLatin1String Paragraph("Paragraph");
const QLatin1String SceneProperties("SceneProperties");
const QLatin1String Text("Text");
const QLatin1String Title("Title");
const QLatin1String Type("Type");

// Caption columns the screenplay fills.
enum { ActionCaption = 0, DialogueCaption = 1, TransitionCaption = 2 };

// The XML reader base class is not a QObject and brings no translation of its own, so the context
// is named by hand.
QString tr(const char *text) { return QCoreApplication::translate("FinalDraftReader", text); }
} // namespace

// The file serves only to name the screenplay in messages; the data comes from the device given to
// read.
FinalDraftReader::FinalDraftReader(Larkmere::StoryBoard *storyBoard, const QFileInfo &file)
    : m_storyBoard(storyBoard), m_file(file) {}

// True means only that no XML error occurred: another kind of document, or a null storyboard, also
// returns true with hasContent false. Setting the device puts the stream back to its initial
// state.
bool FinalDraftReader::read(QIODevice *device) {
  setDevice(device);
  m_scenesAdded = 0;
  m_contentFound = false;
  // Another XML document is not searched for a screenplay: it is none, whatever it holds.
  if (!m_storyBoard || !readNextStartElement() || name() != Root) return !hasError();
  // Iterative on purpose: skipping and descending never recurse, whatever the nesting depth.
  while (!atEnd()) {
    // Content is matched at any depth. After an XML error atEnd is true, so the loop ends there as
    // well.
    readNext();
    if (isStartElement() && name() == Content) {
      m_contentFound = true;
      readScriptContent();
    }
  }
  // Also runs after an error, so the scenes read before it are taken into the storyboard's lists.
  if (m_scenesAdded > 0) m_storyBoard->update();
  return !hasError();
}

QString FinalDraftReader::errorMessage() const {
  if (!hasError()) return QString();
  // The XML reader's reasons mostly bring their own full stop.
  return tr("The screenplay %1 could not be read past line %2, column %3:\n%4.")
      .arg(m_file.fileName())
      .arg(lineNumber())
      .arg(columnNumber())
      .arg(withoutFullStop(errorString()));
}

// The order matters: a broken document may lack content too, and without content there are no
// scenes either, so the more basic reason is tested first.
QString FinalDraftReader::message() const {
  if (hasError()) return errorMessage();
  if (!m_contentFound) return tr("%1 is not a Final Draft screenplay.").arg(m_file.fileName());
  if (m_scenesAdded == 0)
    return tr("The screenplay %1 holds no scene heading, so it has no scene to make panels of.")
        .arg(m_file.fileName());
  return QString();
}

void FinalDraftReader::readScriptContent() {
  while (readNextStartElement()) {
    if (name() == Paragraph)
      readParagraph();
    else
      readUnknownElement();
  }
}

// A missing type gives an empty string and the paragraph is skipped. The type has to be read
// first, because the attributes are gone once the reader moves to a child.
void FinalDraftReader::readParagraph() {
  const QString type = attributes().value(Type).toString();
  if (type == QLatin1String("Scene Heading")) {
    readSceneHeading();
    // Actions before the first heading are counted too, so the count must restart here for the
    // first action to land in the scene's first panel.
    m_actionCount = 0;
  } else if (type == QLatin1String("Action")) {
    readAction();
  } else if (type == QLatin1String("Character")) {
    const QString text = readTextTag().toHtmlEscaped();
    appendToCaption(DialogueCaption, QStringLiteral("<b>") + text + QStringLiteral(":</b><br>"),
                    true);
  } else if (type == QLatin1String("Dialogue")) {
    appendToCaption(DialogueCaption, readTextTag().toHtmlEscaped(), false);
  } else if (type == QLatin1String("Parenthetical")) {
    appendToCaption(DialogueCaption, readTextTag().toHtmlEscaped() + QStringLiteral("<br>"), false);
  } else if (type == QLatin1String("Transition")) {
    appendToCaption(TransitionCaption,
                    QStringLiteral("<b>TRANSITION:</b> ") + readTextTag().toHtmlEscaped() +
                        QStringLiteral("<br>"),
                    true);
  } else if (type == QLatin1String("Shot")) {
    appendToCaption(TransitionCaption,
                    QStringLiteral("<b>SHOT:</b> ") + readTextTag().toHtmlEscaped() +
                        QStringLiteral("<br>"),
                    true);
  } else {
    readUnknownElement();
  }
}

// A character name, transition or shot starts a line of its own when the caption holds text.
void FinalDraftReader::appendToCaption(int index, const QString &html, bool newLine) {
  // Text before the first heading has no panel and is dropped, though its paragraph has been
  // consumed. The callers read the text while building the argument, so an error in that paragraph
  // is already known here.
  if (!m_panel || hasError()) return;
  Caption *caption = m_panel->getCaption(index);
  if (!caption) return;
  QString text = caption->getText();
  if (newLine && !text.isEmpty()) text += QStringLiteral("<br>");
  caption->setText(text + html);
}

void FinalDraftReader::readAction() {
  const QString text = readTextTag();
  // A paragraph cut short by an error adds nothing.
  if (hasError()) return;
  // In a scene that starts with one panel, the first action (count 0) fills panel 0. The second
  // finds 1 >= 1, adds a panel and takes panel 1, which also receives the dialogue that follows.
  if (m_scene && m_actionCount >= m_scene->getPanelCount()) {
    m_scene->addPanel();
    m_panel = m_scene->getPanel(m_actionCount);
    if (m_panel) {
      // Added panels repeat the notes that the heading gave to the first panel.
      m_panel->setNote1(m_sceneTitle);
      m_panel->setNote2(m_headingText);
    }
  }
  if (m_panel) m_panel->setTextCaption(ActionCaption, text.toHtmlEscaped());
  ++m_actionCount;
}

void FinalDraftReader::readSceneHeading() {
  auto *scene = new Larkmere::Scene(false);
  m_storyBoard->insertSceneEntry(m_storyBoard->getSceneCount(), scene);
  m_storyBoard->renumberScenes();
  // Counted as soon as the scene is inserted, so a heading cut short by an error still leads to
  // the storyboard update in read.
  ++m_scenesAdded;
  m_scene = scene;
  m_panel = scene->getPanel(0);
  while (readNextStartElement()) {
    if (name() == SceneProperties) {
      readSceneProperties();
    } else if (name() == Text) {
      // Several texts: the last one wins.
      m_headingText = readElementText();
      if (m_panel) m_panel->setNote2(m_headingText);
    } else {
      readUnknownElement();
    }
  }
}

// The title is taken before the element is skipped, since skipping replaces the current
// attributes. The skip leaves the reader on this element's end, and the heading's loop goes on
// with the next sibling.
void FinalDraftReader::readSceneProperties() {
  m_sceneTitle = attributes().value(Title).toString();
  if (m_panel) m_panel->setNote1(m_sceneTitle);
  readUnknownElement();
}

// A paragraph may be split into several runs: "He " and "runs" give "He runs". After an error the
// text gathered so far is returned, so callers test hasError before using it.
QString FinalDraftReader::readTextTag() {
  QString text;
  while (readNextStartElement()) {
    if (name() == Text)
      text += readElementText();
    else
      readUnknownElement();
  }
  return text;
}

// Must be called on a start element; reads on to its matching end, with everything nested inside.
void FinalDraftReader::readUnknownElement() { skipCurrentElement(); }
