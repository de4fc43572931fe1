#include "testmain.h"

#include "structuretext.h"

#include "app/selectionhandle.h"
#include "commands/layerselection.h"
#include "commands/panelcmd.h"
#include "commands/stylepopup.h"
#include "app/coloredit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextDocument>

using namespace structure;

namespace {
// What the characters of a caption look like, fragment by fragment: family, size, weight,
// italic, underline, colour, and the alignment of their paragraph.
QStringList looks(const QString &html) {
  QTextDocument doc;
  doc.setHtml(html);
  QStringList out;
  for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
    const int align = int(block.blockFormat().alignment() &
                          (Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter | Qt::AlignJustify));
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextCharFormat f = it.fragment().charFormat();
      out << QString("%1 '%2' %3pt w%4%5%6 %7 a%8")
                 .arg(it.fragment().text(), f.fontFamilies().toStringList().join(','))
                 .arg(f.fontPointSize())
                 .arg(f.fontWeight())
                 .arg(f.fontItalic() ? " italic" : "", f.fontUnderline() ? " underline" : "",
                      f.foreground().color().name())
                 .arg(align);
    }
  }
  return out;
}

QString captionHtml(const StoryBoard *sb, int panel, int caption) {
  return sb->getPanel(panel)->getCaption(caption)->getText();
}
} // namespace

class TestStylePopup : public QObject {
  Q_OBJECT
  std::unique_ptr<QUndoStack> m_stack;
  StoryBoard *m_sb = nullptr;
  QString m_family;

  // Every check box as given, the others unticked.
  static void tick(StylePopup &popup, const QStringList &names) {
    const QList<std::pair<QString, QCheckBox *>> boxes = {
        {"font", popup.m_fontCheck},   {"size", popup.m_sizeCheck},
        {"style", popup.m_styleCheck}, {"alignment", popup.m_alignmentCheck},
        {"color", popup.m_colorCheck}, {"selected", popup.m_selectedPanelsCheck}};
    for (const auto &[name, box] : boxes)
      box->setChecked(names.contains(name));
  }

  // Caption 0 plain, caption 1 rich: centred, large, bold and italic words; caption 2 empty.
  void fill() {
    for (int i = 0; i < m_sb->getPanelCount(); ++i) {
      Panel *p = m_sb->getPanel(i);
      p->setTextCaption(0, "plain " + p->getNote1());
      p->setTextCaption(1, "<p align=\"center\"><span style=\"font-size:20pt\">big</span> "
                           "<b>bold</b> <i>italic</i></p>");
    }
  }

private Q_SLOTS:
  void initTestCase() { m_family = QFontDatabase::families().value(0); }

  void init() {
    m_sb = fixture::freshStoryBoard(m_stack);
    build(m_sb, "AB|CD");
    fill();
    TApp::instance()->getPanelSelection()->selectNone(false);
  }

  // Everything ticked with the first choices: family, size, bold, left and black everywhere.
  void everythingTicked() {
    StylePopup popup;
    popup.init();
    QVERIFY(popup.m_fontCheck->isChecked() && popup.m_colorCheck->isChecked());
    QVERIFY(!popup.m_selectedPanelsCheck->isChecked());
    popup.m_fontBox->setCurrentFont(QFont(m_family));
    popup.m_sizeBox->setCurrentText("14");
    QCOMPARE(popup.m_styleBox->currentText(), QString("Bold"));
    QCOMPARE(popup.m_alignmentBox->currentText(), QString("Left"));
    QCOMPARE(popup.m_colorEdit->getColor(), QColor(Qt::black));
    popup.onOkClicked();
    QCOMPARE(popup.result(), int(QDialog::Accepted));
    const QString family = popup.m_fontBox->currentFont().family();
    for (int p = 0; p < m_sb->getPanelCount(); ++p) {
      for (int c = 0; c < 2; ++c) {
        for (const QString &look : looks(captionHtml(m_sb, p, c))) {
          QVERIFY2(look.contains(QString("'%1' 14pt w%2").arg(family).arg(int(QFont::Bold))),
                   qPrintable(look));
          QVERIFY2(look.endsWith("#000000 a1"), qPrintable(look));
        }
      }
    }
    // Merged, not replaced: the italic word stays italic.
    QCOMPARE(looks(captionHtml(m_sb, 2, 1)).filter(" italic ").size(), 1);
  }

  // Only the colour: the size, the weights and the centring of each caption stay its own.
  void onlyColor() {
    // Once through the editor, a caption's unset family and size read as the editor's defaults.
    PanelCmd::mergeCaptionCharFormat(QTextCharFormat(), QTextBlockFormat(), {}, false);
    m_stack->clear();
    const QStringList before = looks(captionHtml(m_sb, 1, 1));
    StylePopup popup;
    tick(popup, {"color"});
    popup.m_colorEdit->setColor(QColor(200, 0, 0));
    popup.onOkClicked();
    QStringList expected = before;
    expected.replaceInStrings("#000000", "#c80000");
    QCOMPARE(looks(captionHtml(m_sb, 1, 1)), expected);
    QCOMPARE(looks(captionHtml(m_sb, 1, 1)).filter(" w700 ").size(), 1);
  }

  void underlineKeepsBoldAndItalic() {
    StylePopup popup;
    tick(popup, {"style"});
    popup.m_styleBox->setCurrentIndex(2);
    popup.onOkClicked();
    const QStringList after = looks(captionHtml(m_sb, 0, 1));
    QCOMPARE(after.filter("underline").size(), after.size());
    QCOMPARE(after.filter(" w700 ").size(), 1);
    QCOMPARE(after.filter("italic underline").size(), 1);
  }

  // With "Apply Changes to Selected Panels" only the selected panels change; without a selected
  // panel every panel does, as with the box cleared.
  void selectedPanels_data() {
    QTest::addColumn<QString>("current");
    QTest::addColumn<QList<int>>("indices");
    QTest::addColumn<QList<bool>>("changed");
    QTest::newRow("panels 1 and 3")
        << "panels" << QList<int>{1, 3} << QList<bool>{false, true, false, true};
    QTest::newRow("empty panel selection")
        << "panels" << QList<int>{} << QList<bool>{true, true, true, true};
    QTest::newRow("another selection current")
        << "layers" << QList<int>{1, 3} << QList<bool>{true, true, true, true};
  }
  void selectedPanels() {
    QFETCH(QString, current);
    QFETCH(QList<int>, indices);
    QFETCH(QList<bool>, changed);
    PanelSelection *panels = TApp::instance()->getPanelSelection();
    panels->setIndices(std::set<int>(indices.begin(), indices.end()));
    if (current == "panels")
      panels->makeCurrent();
    else
      TApp::instance()->getLayerSelection()->makeCurrent();
    QStringList before;
    for (int p = 0; p < 4; ++p)
      before << captionHtml(m_sb, p, 0);
    StylePopup popup;
    tick(popup, {"style", "selected"});
    popup.onOkClicked();
    QCOMPARE(popup.result(), int(QDialog::Accepted));
    for (int p = 0; p < 4; ++p)
      QCOMPARE(captionHtml(m_sb, p, 0) != before[p], changed[p]);
    QCOMPARE(m_stack->count(), changed.contains(true) ? 1 : 0);
  }

  // One undo step that marks the document modified and gives every text back.
  void undoableAndModified() {
    TApp::instance()->getStoryBoardHandle()->setModified(false);
    connect(m_stack.get(), &QUndoStack::indexChanged, TApp::instance()->getStoryBoardHandle(),
            &StoryBoardHandle::notifyStoryBoardChanged);
    const QString before = full(m_sb);
    StylePopup popup;
    popup.onOkClicked();
    QVERIFY(TApp::instance()->getStoryBoardHandle()->isModified());
    QCOMPARE(m_stack->count(), 1);
    QCOMPARE(m_stack->text(0), QString("Set Captions Style"));
    const QString after = full(m_sb);
    QVERIFY(after != before);
    m_stack->undo();
    QCOMPARE(full(m_sb), before);
    m_stack->redo();
    QCOMPARE(full(m_sb), after);
  }

  // Cancel changes nothing, and the next run shows the choices of the last one.
  void cancelKeepsChoices() {
    const QString before = full(m_sb);
    StylePopup popup;
    tick(popup, {"size", "alignment"});
    popup.m_alignmentBox->setCurrentIndex(2);
    popup.reject();
    QCOMPARE(full(m_sb), before);
    QCOMPARE(m_stack->count(), 0);
    popup.init();
    QVERIFY(popup.m_sizeCheck->isChecked() && !popup.m_fontCheck->isChecked());
    QCOMPARE(popup.m_alignmentBox->currentText(), QString("Right"));
    // Each unticked property's editor is disabled.
    QVERIFY(!popup.m_fontBox->isEnabled() && popup.m_sizeBox->isEnabled());
    QVERIFY(!popup.m_styleBox->isEnabled() && !popup.m_colorEdit->isEnabled());
  }

  void withoutStoryBoard() {
    TApp::instance()->getStoryBoardHandle()->setStoryBoard(nullptr);
    StylePopup popup;
    popup.onOkClicked();
    QCOMPARE(popup.result(), int(QDialog::Accepted));
    QCOMPARE(m_stack->count(), 0);
  }

  // The command on its own: an empty set means every panel; the block format only on request.
  void mergeCaptionCharFormat() {
    QTextCharFormat italic;
    italic.setFontItalic(true);
    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    PanelCmd::mergeCaptionCharFormat(italic, right, {}, false);
    for (int p = 0; p < 4; ++p) {
      const QStringList look = looks(captionHtml(m_sb, p, 0));
      QCOMPARE(look.filter(" italic").size(), look.size());
      QCOMPARE(look.filter(" a2").size(), 0);
    }
    PanelCmd::mergeCaptionCharFormat(italic, right, {0}, true);
    QCOMPARE(looks(captionHtml(m_sb, 0, 1)).filter(" a2").size(), 4);
    QCOMPARE(looks(captionHtml(m_sb, 1, 1)).filter(" a2").size(), 0);
  }
};

PLOTVANE_TEST_MAIN(TestStylePopup)
#include "test_stylepopup.moc"
