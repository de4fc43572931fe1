/*
 * Lets the user edit a caption as rich text and style it from a small popup. A mouse selection
 * shows a button at its end; the button opens a menu with font and style bars, and each control
 * there runs a slot that builds a format with one property and merges it into the text. In the
 * other direction, the editor's own signals bring the controls in step with the text at the
 * cursor. The two directions do not chase each other, because the slots hang on triggered and
 * textActivated, which setting a control from code does not emit. The last used font and colour
 * are kept in TApp, shared by all editors.
 */
#include "mainwindow/captioneditor.h"

#include "fontsizebox.h"
#include "app/tapp.h"
#include "lkicons.h"
#include "mainwindow/typing.h"

#include <QActionGroup>
#include <QColorDialog>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTextCursor>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Filled by the first mini tool bar of the process and shared by every later one.
QStringList &fontSizes() {
  static QStringList sizes;
  return sizes;
}

QToolBar *formatBar(QWidget *parent) {
  auto *bar = new QToolBar(parent);
  bar->setIconSize(QSize(30, 30));
  bar->setObjectName(QStringLiteral("textToolBar"));
  bar->setFixedHeight(30);
  return bar;
}
} // namespace

// ---------------------------------------------------------------------------------------------

LkMiniToolBar::LkMiniToolBar(QWidget *parent) : QMenu(parent) {}

void LkMiniToolBar::mousePressEvent(QMouseEvent *e) {
  if (e->button() == Qt::LeftButton)
    m_dragOffset = e->globalPosition().toPoint() - frameGeometry().topLeft();
  // Only the plain widget handling: a press on the background must not close the menu.
  QWidget::mousePressEvent(e);
}

// Keeps the grabbed point under the pointer: a press at global (310, 220) on a frame at (300, 200)
// stores the offset (10, 20), so a move to (350, 260) puts the frame at (340, 240). The test is
// for the left button alone; with a second button held the menu stays put.
void LkMiniToolBar::mouseMoveEvent(QMouseEvent *e) {
  if (e->buttons() == Qt::LeftButton) move(e->globalPosition().toPoint() - m_dragOffset);
}

// ---------------------------------------------------------------------------------------------

LkTextEditButton::LkTextEditButton(QMenu *menu, QWidget *parent) : QMenu(parent), m_menu(menu) {
  setFixedSize(16, 16);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto *button = new QToolButton(this);
  // The tool button fills the whole menu, so the menu's own mousePressEvent gets just the presses
  // the button does not take, such as those outside the popup.
  button->setFixedSize(16, 16);
  button->setStyleSheet(QStringLiteral("border: 0px;"));
  button->setIcon(QIcon(QStringLiteral(":/Resources/button.png")));
  layout->addWidget(button);
  connect(button, &QToolButton::clicked, this, &LkTextEditButton::onButtonPressed);
}

void LkTextEditButton::onButtonPressed() {
  // The popup closes before the next one opens; pos() still holds its place after hiding, so the
  // bars appear where the button was. exec() returns once that menu is closed.
  hide();
  m_menu->exec(pos());
}

// An open popup receives the keyboard, so key events are handed to the editor that is its parent.
// QMenu does not see them, which also turns off its own key navigation and its closing on Escape.
bool LkTextEditButton::event(QEvent *e) {
  if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) {
    if (parentWidget()) QCoreApplication::sendEvent(parentWidget(), e);
    return false;
  }
  return QMenu::event(e);
}

void LkTextEditButton::mousePressEvent(QMouseEvent *e) {
  QMenu::mousePressEvent(e);
  if (e->button() == Qt::LeftButton) emit mousePressed();
  hide();
}

// ---------------------------------------------------------------------------------------------

LkTextEdit::LkTextEdit(QWidget *parent) : SafeTextEdit(parent) {
  Typing::greyMenusWhileTyping(this);
  setMouseTracking(true);
  // The order matters: the bars take the actions made here, the button takes the menu, and the
  // three calls that set the first state use the controls without a null check. The signals are
  // connected last.
  createActions();
  createMiniToolBar();
  m_button = new LkTextEditButton(m_miniToolBar, this);
  connect(m_button, &LkTextEditButton::mousePressed, this, &LkTextEdit::onButtonMousePressed);
  fontChanged(font());
  colorChanged(textColor());
  alignmentChanged(alignment());
  connect(this, &QTextEdit::currentCharFormatChanged, this,
          &LkTextEdit::onCurrentCharFormatChanged);
  connect(this, &QTextEdit::cursorPositionChanged, this, &LkTextEdit::onCursorPositionChanged);
  connect(this, &QTextEdit::selectionChanged, this, &LkTextEdit::onSelectionChanged);
}

void LkTextEdit::createActions() {
  auto make = [this](const char *icon, const QString &text, void (LkTextEdit::*slot)()) {
    auto *a = new QAction(createQIcon(icon), text, this);
    a->setCheckable(true);
    // The alignment actions pass a null slot, since their group reports for them.
    if (slot) connect(a, &QAction::triggered, this, slot);
    return a;
  };
  m_boldAction = make("bold", tr("Bold"), &LkTextEdit::setTextBold);
  m_italicAction = make("italic", tr("Italic"), &LkTextEdit::setTextItalic);
  m_underlineAction = make("underline", tr("Underline"), &LkTextEdit::setTextUnderline);
  m_colorAction = new QAction(createColorIcon(Qt::black), QStringLiteral("&Color..."), this);
  connect(m_colorAction, &QAction::triggered, this, &LkTextEdit::setTextColor);
  // An action group is exclusive by default, so checking one alignment unchecks the other two.
  m_alignGroup = new QActionGroup(this);
  m_alignLeftAction = make("align_left", tr("Align Left"), nullptr);
  m_alignCenterAction = make("align_center", tr("Align Center"), nullptr);
  m_alignRightAction = make("align_right", tr("Align Right"), nullptr);
  for (QAction *a : {m_alignLeftAction, m_alignCenterAction, m_alignRightAction})
    m_alignGroup->addAction(a);
  connect(m_alignGroup, &QActionGroup::triggered, this, &LkTextEdit::setTextAlign);
}

void LkTextEdit::createMiniToolBar() {
  m_miniToolBar = new LkMiniToolBar(this);
  QToolBar *fonts = formatBar(m_miniToolBar);
  m_familyBox = new QFontComboBox(fonts);
  m_familyBox->setMaximumHeight(20);
  m_familyBox->setMinimumWidth(140);
  connect(m_familyBox, &QComboBox::textActivated, this, &LkTextEdit::setTextFamily);
  fonts->addWidget(m_familyBox);
  m_sizeBox = new QComboBox(fonts);
  // Being editable, the box can send any typed text to setTextSize, which has to check it.
  m_sizeBox->setEditable(true);
  m_sizeBox->setMaximumHeight(20);
  m_sizeBox->setMinimumWidth(44);
  connect(m_sizeBox, &QComboBox::textActivated, this, &LkTextEdit::setTextSize);
  if (fontSizes().isEmpty())
    for (int size : QFontDatabase::standardSizes())
      fontSizes() << QString::number(size);
  m_sizeBox->addItems(fontSizes());
  fonts->addWidget(m_sizeBox);

  QToolBar *styles = formatBar(m_miniToolBar);
  styles->addAction(m_colorAction);
  styles->addSeparator();
  styles->addActions({m_boldAction, m_italicAction, m_underlineAction});
  styles->addSeparator();
  styles->addActions(m_alignGroup->actions());

  auto *layout = new QVBoxLayout(m_miniToolBar);
  // Holds the popup at the size its two bars ask for.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(fonts);
  layout->addWidget(styles);
}

// --- Formatting

void LkTextEdit::setTextBold() {
  QTextCharFormat f;
  // A checkable action has already toggled when it emits triggered, so isChecked() is the wanted
  // state. The format carries the weight alone, and merging it leaves family, size and colour as
  // they are.
  f.setFontWeight(m_boldAction->isChecked() ? QFont::Bold : QFont::Normal);
  mergeFormatOnWordOrSelection(f);
}

void LkTextEdit::setTextItalic() {
  QTextCharFormat f;
  f.setFontItalic(m_italicAction->isChecked());
  mergeFormatOnWordOrSelection(f);
}

void LkTextEdit::setTextUnderline() {
  QTextCharFormat f;
  f.setFontUnderline(m_underlineAction->isChecked());
  mergeFormatOnWordOrSelection(f);
}

void LkTextEdit::setTextFamily(const QString &family) {
  QTextCharFormat f;
  f.setFontFamilies({family});
  mergeFormatOnWordOrSelection(f);
}

void LkTextEdit::setTextSize(const QString &size) {
  // A size that is not a positive number keeps the text as it is, instead of a 0-point font.
  bool ok = false;
  // " 12.5 " gives 12.5; "abc" fails the conversion and "0" the range test, and both lead to a
  // refresh of the controls from the current format.
  const float points = size.trimmed().toFloat(&ok);
  if (!ok || points <= 0) {
    fontChanged(currentCharFormat().font());
    return;
  }
  QTextCharFormat f;
  f.setFontPointSize(points);
  mergeFormatOnWordOrSelection(f);
}

void LkTextEdit::setTextColor() {
  QColorDialog dialog(textColor(), this);
  dialog.setOption(QColorDialog::DontUseNativeDialog);
  dialog.exec();
  // The colour the dialog shows when it closes is applied, also after a cancel.
  const QColor color = dialog.currentColor();
  if (!color.isValid()) return;
  QTextCharFormat f;
  f.setForeground(color);
  mergeFormatOnWordOrSelection(f);
  colorChanged(color);
}

// Alignment belongs to the paragraph, so it bypasses mergeFormatOnWordOrSelection and leaves the
// last caption font alone.
void LkTextEdit::setTextAlign(QAction *action) {
  if (action == m_alignLeftAction)
    setAlignment(Qt::AlignLeft);
  else if (action == m_alignCenterAction)
    setAlignment(Qt::AlignHCenter);
  else if (action == m_alignRightAction)
    setAlignment(Qt::AlignRight);
}

void LkTextEdit::mergeFormatOnWordOrSelection(const QTextCharFormat &format) {
  QTextCursor cursor = textCursor();
  // textCursor() returns a copy, so selecting the word here does not show in the editor.
  if (!cursor.hasSelection()) cursor.select(QTextCursor::WordUnderCursor);
  cursor.mergeCharFormat(format);
  // Also sets the format for the characters typed next, which matters when there is no word under
  // the cursor.
  mergeCurrentCharFormat(format);
  TApp *app = TApp::instance();
  app->setLastCaptionFont(format.font());
  app->setLastCaptionColor(format.foreground().color());
  // A change of format alone changes the caption's html too.
  emit textChanged();
}

// --- Controls in step with the text

void LkTextEdit::onCurrentCharFormatChanged(const QTextCharFormat &format) {
  fontChanged(format.font());
  // A format without a foreground gives a default brush, whose colour is black.
  colorChanged(format.foreground().color());
}

// Alignment is not part of the character format, so moving between paragraphs needs its own
// refresh.
void LkTextEdit::onCursorPositionChanged() { alignmentChanged(alignment()); }

void LkTextEdit::fontChanged(const QFont &font) {
  // QFontInfo gives the family really used, which can differ from the one asked for. A family not
  // in the box gives -1 and leaves nothing chosen.
  m_familyBox->setCurrentIndex(m_familyBox->findText(QFontInfo(font).family()));
  showFontSize(m_sizeBox, font);
  // Any weight above normal counts as bold, so a demi-bold text shows the action checked and the
  // next click makes it normal. Oblique counts as italic in the same way.
  m_boldAction->setChecked(font.weight() > QFont::Normal);
  m_italicAction->setChecked(font.style() != QFont::StyleNormal);
  m_underlineAction->setChecked(font.underline());
}

void LkTextEdit::colorChanged(const QColor &color) {
  m_colorAction->setIcon(createColorIcon(color));
}

void LkTextEdit::alignmentChanged(Qt::Alignment alignment) {
  // Justified text matches none of the tests and leaves the last checked action as it was.
  if (alignment & Qt::AlignLeft)
    m_alignLeftAction->setChecked(true);
  else if (alignment & Qt::AlignHCenter)
    m_alignCenterAction->setChecked(true);
  else if (alignment & Qt::AlignRight)
    m_alignRightAction->setChecked(true);
}

void LkTextEdit::saveFont() {
  const QTextCharFormat format = textCursor().charFormat();
  TApp::instance()->setLastCaptionFont(format.font());
  TApp::instance()->setLastCaptionColor(format.foreground().color());
}

// --- Keys

namespace {
// A key held with Alt or Meta whose text is the key's own Latin letter or digit (Alt+E gives "e"
// on the desktop) is a command. The layout's other characters type: Option+G gives "©", AltGr+Q
// "@", whatever key the desktop names for them.
bool isCommandChord(const QKeyEvent *e) {
  if (!(e->modifiers() & (Qt::AltModifier | Qt::MetaModifier)) || e->text().size() != 1)
    return false;
  const char16_t c = e->text().at(0).toUpper().unicode();
  // Qt's key codes for these letters and digits equal their character codes: "e" becomes "E",
  // 0x45, which is Qt::Key_E.
  return ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')) && c == e->key();
}
} // namespace

// Ctrl and Ctrl+Shift are the text box's own commands; every character the layout gives types,
// AltGr's (Ctrl+Alt on some desktops) and Option's included. A command chord types nothing: Alt
// with a menu's letter opens that menu, as in the other fields. The window's undo and redo keys
// are the editor's own (FieldKeys).
void LkTextEdit::keyPressEvent(QKeyEvent *e) {
  if (isCommandChord(e)) {
    // The result becomes the accepted flag, so a chord that is not taken is offered to the parent
    // widget. The keypad flag is dropped before the lookup.
    e->setAccepted(Typing::openMenuOfKey(this, e->key(), e->modifiers() & ~Qt::KeypadModifier));
    return;
  }
  SafeTextEdit::keyPressEvent(e);
}

// --- Mouse, focus and the selection button

void LkTextEdit::mousePressEvent(QMouseEvent *e) {
  // Must come first: it moves the cursor to the click, and saveFont reads the format there.
  QTextEdit::mousePressEvent(e);
  saveFont();
  setCurrentFont(TApp::instance()->getLastCaptionFont());
  // Qualified because this class's own setTextColor(), which opens the dialog, hides the base
  // overload.
  QTextEdit::setTextColor(TApp::instance()->getLastCaptionColor());
  colorChanged(TApp::instance()->getLastCaptionColor());
}

void LkTextEdit::mouseReleaseEvent(QMouseEvent *e) {
  QTextEdit::mouseReleaseEvent(e);
  if (e->button() != Qt::LeftButton || !textCursor().hasSelection()) return;
  QTextCursor end = textCursor();
  // Moves a copy, so the real selection stays; its end is used even if the user dragged backwards.
  end.setPosition(end.selectionEnd());
  const QRect r = cursorRect(end);
  const QPoint g = viewport()->mapToGlobal(r.topRight());
  const int h = m_button->height();
  // Centres the button on the line's height: a 16 pixel button by a 20 pixel line gives -(16 - 20)
  // * 0.5, so it sits 2 pixels below the line's top. The button is a popup window, hence global
  // coordinates.
  m_button->move(int(g.x() - r.width() * 0.5 + 2.0), int(g.y() - (h - r.height()) * 0.5));
  m_button->show();
}

void LkTextEdit::onSelectionChanged() {
  if (!textCursor().hasSelection()) m_button->hide();
}

void LkTextEdit::onButtonMousePressed() {
  // With the bars open the selection must stay, as it is what they format. Otherwise dropping it
  // also hides the button, through onSelectionChanged.
  if (m_miniToolBar->isVisible()) return;
  QTextCursor cursor = textCursor();
  cursor.clearSelection();
  setTextCursor(cursor);
}

void LkTextEdit::focusInEvent(QFocusEvent *e) {
  QTextEdit::focusInEvent(e);
  emit focusIn();
}

void LkTextEdit::dragMoveEvent(QDragMoveEvent *e) {
  saveFont();
  QTextEdit::dragMoveEvent(e);
}
