/*
 * Edits a text box's or layout frame's QTextDocument in place, through one QGraphicsTextItem in a
 * view that does not scroll. setText and setLayoutItem keep hold of the document's owner and go
 * through startEditing, which attaches the document's signals, puts the cursor at the start and
 * brings the controls in line. From then on data runs both ways: the formatting slots change the
 * document at the item's cursor, and the document's signals come back to refresh the controls, the
 * window size and the box's rectangle. Hiding the widget emits closed but leaves the document
 * attached until resetDocument or the next document.
 */
#include "tools/textedit.h"

#include "fontsizebox.h"
#include "app/tapp.h"
#include "app/toolhandle.h"
#include "model/textbox.h"
#include "pagelayout/layoutitem.h"
#include "tools/minitoolbar.h"
#include "app/tool.h"

#include "lkicons.h"
#include "safepaste.h"

#include <QAction>
#include <QActionGroup>
#include <QColorDialog>
#include <QComboBox>
#include <QCursor>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QGuiApplication>
#include <QIntValidator>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolBar>
#include <QVBoxLayout>

#include <utility>
#include <algorithm>

// The order matters: createMiniToolBar puts the actions made by createActions on its toolbars, and
// the last three calls set controls that both have created. Until setText or setLayoutItem is
// called, the item shows a document of its own whose signals are not connected to the editor.
TextEdit::TextEdit(QWidget *parent, bool withAlignment)
    : QGraphicsView(parent), m_withAlignment(withAlignment) {
  setScene(new QGraphicsScene(this));
  m_item = new QGraphicsTextItem();
  m_item->setPos(0, 0);
  m_item->setTextInteractionFlags(Qt::TextEditorInteraction);
  scene()->addItem(m_item);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setContextMenuPolicy(Qt::NoContextMenu);
  setFocusPolicy(Qt::StrongFocus);
  EmptyPasteGuard::install(this);
  createActions();
  createMiniToolBar();
  fontChanged(m_item->font());
  colorChanged(m_item->defaultTextColor());
  alignmentChanged(m_item->document()->defaultTextOption().alignment());
}

TextEdit::~TextEdit() {
  // The text box's document is not the item's to delete.
  resetDocument();
}

// The slots hang on triggered, which Qt does not emit for setChecked, so syncControls can update
// the checks to match the cursor without writing anything back into the text. The alignment
// actions are made even when m_withAlignment is false, because alignmentChanged checks them in
// either case.
void TextEdit::createActions() {
  auto make = [this](const char *icon, const QString &text, bool checkable) {
    auto *a = new QAction(createQIcon(icon), text, this);
    a->setCheckable(checkable);
    return a;
  };
  m_bold = make("bold", tr("Bold"), true);
  m_italic = make("italic", tr("Italic"), true);
  m_underline = make("underline", tr("Underline"), true);
  m_color = new QAction(createColorIcon(Qt::black), QStringLiteral("&Color..."), this);
  connect(m_bold, &QAction::triggered, this, &TextEdit::setTextBold);
  connect(m_italic, &QAction::triggered, this, &TextEdit::setTextItalic);
  connect(m_underline, &QAction::triggered, this, &TextEdit::setTextUnderline);
  connect(m_color, &QAction::triggered, this, &TextEdit::setTextColor);
  m_alignGroup = new QActionGroup(this);
  m_alignGroup->setExclusive(true);
  m_alignLeft = make("align_left", tr("Align Left"), true);
  m_alignCenter = make("align_center", tr("Align Center"), true);
  m_alignRight = make("align_right", tr("Align Right"), true);
  for (QAction *a : {m_alignLeft, m_alignCenter, m_alignRight})
    m_alignGroup->addAction(a);
  connect(m_alignGroup, &QActionGroup::triggered, this, &TextEdit::setTextAlign);
}

void TextEdit::createMiniToolBar() {
  m_bar = new WMiniToolBar(this);
  auto *layout = new QVBoxLayout(m_bar);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto bar = [this, layout] {
    auto *t = new QToolBar(m_bar);
    t->setIconSize(QSize(30, 30));
    t->setFixedHeight(30);
    t->setObjectName(QStringLiteral("textToolBar"));
    layout->addWidget(t);
    return t;
  };
  QToolBar *fonts = bar();
  m_fontBox = new QFontComboBox(fonts);
  m_fontBox->setMaximumHeight(20);
  m_fontBox->setMinimumWidth(140);
  m_fontBox->setEditable(false);
  // textActivated fires only for a choice made by the user, so fontChanged can set the index
  // without applying that family to the text.
  connect(m_fontBox, &QComboBox::textActivated, this, &TextEdit::setTextFamily);
  fonts->addWidget(m_fontBox);
  m_sizeBox = new QComboBox(fonts);
  m_sizeBox->setMaximumHeight(20);
  m_sizeBox->setMinimumWidth(44);
  m_sizeBox->setEditable(true);
  // Typed sizes are limited to whole numbers from 1 to 1000.
  m_sizeBox->setValidator(new QIntValidator(1, 1000, m_sizeBox));
  for (int size : QFontDatabase::standardSizes())
    m_sizeBox->addItem(QString::number(size));
  connect(m_sizeBox, &QComboBox::textActivated, this, &TextEdit::setTextSize);
  fonts->addWidget(m_sizeBox);
  QToolBar *styles = bar();
  styles->addAction(m_color);
  styles->addSeparator();
  styles->addActions({m_bold, m_italic, m_underline});
  if (!m_withAlignment) return;
  styles->addSeparator();
  styles->addActions({m_alignLeft, m_alignCenter, m_alignRight});
}

// The item shows the document; only this document signals the editor from now on.
void TextEdit::attach(QTextDocument *document) {
  // Without this, the old document would go on resizing the editor after a switch, and attaching
  // the same document twice would deliver its signals twice. m_document is a QPointer, so it reads
  // null if the old document is already gone.
  if (m_document) disconnect(m_document, nullptr, this, nullptr);
  m_document = document;
  m_item->setDocument(document);
  connect(document, &QTextDocument::cursorPositionChanged, this,
          &TextEdit::onCursorPositionChanged);
  connect(document, &QTextDocument::contentsChanged, this, &TextEdit::onContentsChanged);
}

void TextEdit::setText(Text *text) {
  if (!text) return;
  // A frame's document stays alive until the item shows the new one.
  const TSmartPointerT<LayoutItem> previous = std::exchange(m_layoutItem, {});
  m_text = text;
  m_item->setTextInteractionFlags(Qt::TextEditorInteraction);
  // Lets onContentsChanged update the box's rectangle after an edit; setLayoutItem clears the
  // flag.
  m_editingTextBox = true;
  startEditing(text->getDocument());
}

// The cursor at the start, the controls following its format.
void TextEdit::startEditing(QTextDocument *document) {
  // The cursor made below belongs to this document, so the item has to show it before
  // setTextCursor is called.
  attach(document);
  m_item->setFocus();
  QTextCursor cursor(document);
  cursor.setPosition(0);
  m_item->setTextCursor(cursor);
  syncControls(cursor.charFormat(), cursor.blockFormat().alignment());
  scene()->update();
}

void TextEdit::setLayoutItem(LayoutItem *item) {
  if (!item || !item->getDocument()) return;
  // The previous document stays alive until the item shows the new one.
  const TSmartPointerT<Text> previousText = std::exchange(m_text, {});
  const TSmartPointerT<LayoutItem> previousItem = std::exchange(m_layoutItem, item);
  m_editingTextBox = false;
  m_item->setTextInteractionFlags(item->getType() == LayoutItem::TextType
                                      ? Qt::TextEditorInteraction
                                      : Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  startEditing(item->getDocument());
}

void TextEdit::selectText(bool showBar) {
  QTextCursor cursor = m_item->textCursor();
  cursor.select(QTextCursor::Document);
  m_item->setTextCursor(cursor);
  if (showBar) showMiniToolBar();
}

// The item gets its new document before the smart pointers are released, because dropping the last
// reference to a box or frame could destroy the document the item still shows. The empty document
// is a child of the item and dies with it; m_document stays null, as the editor does not listen to
// it.
void TextEdit::resetDocument() {
  if (m_document) disconnect(m_document, nullptr, this, nullptr);
  m_document = nullptr;
  m_item->setDocument(new QTextDocument(m_item));
  m_text.reset();
  m_layoutItem.reset();
  m_editingTextBox = false;
}

void TextEdit::setBounds(const QRect &globalBounds) {
  m_bounds = globalBounds;
  fitIntoBounds();
}

// Clips m_bounds to the available area of the screen, or takes that area alone when m_bounds is
// invalid. If the two do not overlap, the editor keeps its place and size. lockScene runs even
// when nothing moved, since a new scale alone brings no resize event.
void TextEdit::fitIntoBounds() {
  QRect bounds = m_bounds;
  if (const QScreen *s = screen())
    bounds = bounds.isValid() ? bounds & s->availableGeometry() : s->availableGeometry();
  if (bounds.isValid() && !bounds.isEmpty()) {
    // The top-left stays over the box where it can; the size gives way to the bounds.
    const QPoint topLeft(std::clamp(x(), bounds.left(), bounds.right()),
                         std::clamp(y(), bounds.top(), bounds.bottom()));
    // QRect::right() is left + width - 1, hence the + 1. With bounds from x 0 to 1919 and an
    // editor 200 wide at x 1900, the width becomes min(200, 1919 - 1900 + 1) = 20.
    const QSize size(std::min(width(), bounds.right() - topLeft.x() + 1),
                     std::min(height(), bounds.bottom() - topLeft.y() + 1));
    if (topLeft != pos()) move(topLeft);
    if (size != this->size()) resize(size);
  }
  lockScene();
}

// The scene is exactly what the viewport shows from the top-left, so there is nothing to scroll:
// following the cursor past the edge made the view and the text item chase each other.
void TextEdit::lockScene() {
  // The scene is measured in unscaled units: 300 viewport pixels at scale 2 show 150 of them.
  // While the editor is hidden Qt holds back its resize event, so the viewport's size may be stale
  // and contentsRect is used instead; showEvent runs this again.
  const double s = transform().m11() > 0 ? transform().m11() : 1.0;
  // Never an empty rectangle: the scene would take that as none and grow with its text.
  const QSize shown =
      (isVisible() ? viewport()->size() : contentsRect().size()).expandedTo(QSize(1, 1));
  setSceneRect(0, 0, shown.width() / s, shown.height() / s);
  horizontalScrollBar()->setValue(0);
  verticalScrollBar()->setValue(0);
}

double TextEdit::documentWidth() const { return m_item->document()->size().width(); }

double TextEdit::documentHeight() const { return m_item->document()->size().height(); }

void TextEdit::showMiniToolBar() {
  // The bar goes 65 pixels above the editor's top-left corner, or to its bottom edge when that
  // point is off the screen. An editor at y 40 on a screen starting at 0 gives -25, so its bar
  // goes to the bottom.
  QPoint p = mapToGlobal(QPoint(0, 0)) - QPoint(0, 65);
  QScreen *screen = this->screen();
  if (screen && !screen->geometry().contains(p)) p = mapToGlobal(QPoint(0, height() - 1));
  m_bar->move(p);
  m_bar->show();
}

// --- Following the cursor and the content

void TextEdit::syncControls(const QTextCharFormat &format, Qt::Alignment alignment) {
  alignmentChanged(alignment);
  fontChanged(format.font());
  // A format with no foreground set yields a default brush, whose colour is black.
  colorChanged(format.foreground().color());
}

// QTextDocument signals this when an edit moves a cursor, not when the user merely clicks or
// presses an arrow key; mouseReleaseEvent refreshes the controls for a selection made with the
// mouse.
void TextEdit::onCursorPositionChanged(const QTextCursor &cursor) {
  syncControls(cursor.charFormat(), cursor.blockFormat().alignment());
}

// No alignment counts as left. setTextAlign stores AlignCenter, which is AlignHCenter plus
// AlignVCenter, so testing the horizontal bit is enough to recognise it. Checking one button
// clears the others through the exclusive group; a justified paragraph matches no branch and
// leaves the buttons as they were.
void TextEdit::alignmentChanged(Qt::Alignment alignment) {
  if (!alignment || alignment & Qt::AlignLeft)
    m_alignLeft->setChecked(true);
  else if (alignment & Qt::AlignHCenter)
    m_alignCenter->setChecked(true);
  else if (alignment & Qt::AlignRight)
    m_alignRight->setChecked(true);
}

// QFontInfo gives the family really in use, which may differ from the one requested. If the box
// does not list it, findText returns -1 and no family is selected. Any weight above Normal checks
// the bold button, so Medium and DemiBold do too.
void TextEdit::fontChanged(const QFont &font) {
  m_fontBox->setCurrentIndex(
      m_fontBox->findText(QFontInfo(font).family(), Qt::MatchExactly | Qt::MatchCaseSensitive));
  showFontSize(m_sizeBox, font);
  m_bold->setChecked(font.weight() > QFont::Normal);
  m_italic->setChecked(font.style() != QFont::StyleNormal);
  m_underline->setChecked(font.underline());
}

void TextEdit::colorChanged(const QColor &color) { m_color->setIcon(createColorIcon(color)); }

// While the text tool is current, the editor follows the size of its text: a document of 120 by 30
// units at viewer scale 2 makes it 240 by 60 pixels, before the bounds cut it down.
// contentsChanged is emitted last, so that listeners find the box's rectangle already updated.
void TextEdit::onContentsChanged() {
  TTool *tool = TApp::instance()->getToolHandle()->getTool();
  // A page-layout frame keeps its size: the canvas placed the editor on it.
  TTool::Viewer *viewer =
      !m_layoutItem && tool && tool->getName() == "TextTool" ? tool->getViewer() : nullptr;
  if (viewer) {
    const double s = viewer->getMatrix().m11();
    resize(int(documentWidth() * s), int(documentHeight() * s));
    fitIntoBounds();
    viewer->invalidateAll();
  }
  if (m_editingTextBox && m_text) m_text->updateTextRect();
  scene()->update();
  emit contentsChanged();
}

// --- Formatting

void TextEdit::mergeFormatOnWordOrSelection(const QTextCharFormat &format) {
  // textCursor returns a copy, so selecting the word under it does not alter the selection the
  // user sees.
  QTextCursor cursor = m_item->textCursor();
  if (!cursor.hasSelection()) cursor.select(QTextCursor::WordUnderCursor);
  cursor.mergeCharFormat(format);
}

void TextEdit::setTextFamily(const QString &family) {
  QTextCharFormat f;
  f.setFontFamilies({family});
  mergeFormatOnWordOrSelection(f);
}

void TextEdit::setTextSize(const QString &size) {
  const double points = size.toDouble();
  if (!(points > 0)) return;
  QTextCharFormat f;
  f.setFontPointSize(points);
  mergeFormatOnWordOrSelection(f);
}

void TextEdit::setTextBold() {
  QTextCharFormat f;
  // Qt flips a checkable action before it emits triggered, so isChecked is already the state the
  // user asked for. Italic and underline rely on this too.
  f.setFontWeight(m_bold->isChecked() ? QFont::Bold : QFont::Normal);
  mergeFormatOnWordOrSelection(f);
}

void TextEdit::setTextItalic() {
  QTextCharFormat f;
  f.setFontItalic(m_italic->isChecked());
  mergeFormatOnWordOrSelection(f);
}

void TextEdit::setTextUnderline() {
  QTextCharFormat f;
  f.setFontUnderline(m_underline->isChecked());
  mergeFormatOnWordOrSelection(f);
}

void TextEdit::setTextColor() {
  const QColor initial = m_item->textCursor().charFormat().foreground().color();
  const QColor color = m_askColor ? m_askColor(initial) : QColorDialog::getColor(initial, this);
  if (!color.isValid()) return;
  QTextCharFormat f;
  f.setForeground(QBrush(color, Qt::SolidPattern));
  mergeFormatOnWordOrSelection(f);
  // A change of format need not move the cursor, so the icon is not left to the cursor signal.
  colorChanged(color);
}

void TextEdit::setTextAlign(QAction *action) {
  QTextCursor cursor = m_item->textCursor();
  // setBlockFormat replaces the whole paragraph format, so the change starts from the current one
  // to keep its margins and indent.
  QTextBlockFormat f = cursor.blockFormat();
  if (action == m_alignLeft)
    f.setAlignment(Qt::AlignLeft);
  else if (action == m_alignCenter)
    f.setAlignment(Qt::AlignCenter);
  else if (action == m_alignRight)
    f.setAlignment(Qt::AlignRight);
  cursor.setBlockFormat(f);
}

// --- Events

// Keys typed into the editor never reach the application's shortcuts.
bool TextEdit::event(QEvent *e) {
  if (e->type() != QEvent::ShortcutOverride) return QGraphicsView::event(e);
  // The base class sees the event first; accepting it afterwards, whatever the base decided, makes
  // Qt deliver the key as an ordinary key press.
  QGraphicsView::event(e);
  e->accept();
  return true;
}

void TextEdit::mousePressEvent(QMouseEvent *e) {
  QGraphicsView::mousePressEvent(e);
  m_bar->hide();
}

void TextEdit::mouseReleaseEvent(QMouseEvent *e) {
  // The base class goes first, as it finishes the selection that is read below.
  QGraphicsView::mouseReleaseEvent(e);
  if (e->button() != Qt::LeftButton) return;
  const QTextCursor cursor = m_item->textCursor();
  if (!cursor.hasSelection()) return;
  syncControls(cursor.charFormat(), cursor.blockFormat().alignment());
  showMiniToolBar();
}

// Using the formatting bar does not close the editor; clicking anywhere else does.
void TextEdit::focusOutEvent(QFocusEvent *e) {
  QGraphicsView::focusOutEvent(e);
  // Both sides are in global coordinates, the ones showMiniToolBar uses to place the bar.
  if (m_bar->isVisible() && m_bar->geometry().contains(QCursor::pos())) return;
  hide();
}

// Escape ends the editing, keeping the text.
void TextEdit::keyPressEvent(QKeyEvent *e) {
  if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
    hide();
    return;
  }
  QGraphicsView::keyPressEvent(e);
}

void TextEdit::resizeEvent(QResizeEvent *e) {
  QGraphicsView::resizeEvent(e);
  lockScene();
}

void TextEdit::showEvent(QShowEvent *e) {
  QGraphicsView::showEvent(e);
  lockScene();
}

void TextEdit::hideEvent(QHideEvent *e) {
  // The bar goes away with the editor, whichever way it was hidden. closed comes last, and
  // TextTool ends its session on it.
  m_bar->hide();
  QGraphicsView::hideEvent(e);
  emit closed();
}

void TextEdit::dragMoveEvent(QDragMoveEvent *e) {
  if (m_bar->isVisible()) m_bar->hide();
  QGraphicsView::dragMoveEvent(e);
}
