/*
 * Edits a movie format's property group through a codec box, a quality slider and a sound box. The
 * choices come from TOutputProperties for the extension; setProperties copies the group's values
 * into the widgets and apply copies them back. The group is only pointed to, so it must outlive
 * its use here.
 */
#include "exportdialogs/moviesettingspopup.h"

#include "lksliderlineedit.h"
#include "tlevelwriter.h"
#include "toutputproperties.h"

#include <QComboBox>
#include <QPushButton>

namespace {

void fill(QComboBox *box, const std::vector<std::wstring> &values) {
  for (const std::wstring &v : values)
    box->addItem(QString::fromStdWString(v));
  // With one choice or none there is nothing to pick, so the box is greyed.
  box->setEnabled(values.size() > 1);
}

// Without a group, a string property of that name or a matching item, the box keeps its present
// choice.
void select(QComboBox *box, TPropertyGroup *g, const char *name) {
  if (auto *p = g ? dynamic_cast<TStringProperty *>(g->getProperty(name)) : nullptr) {
    const int i = box->findText(QString::fromStdWString(p->getValue()));
    if (i >= 0) box->setCurrentIndex(i);
  }
}

void store(QComboBox *box, TPropertyGroup *g, const char *name) {
  if (auto *p = g ? dynamic_cast<TStringProperty *>(g->getProperty(name)) : nullptr)
    p->setValue(box->currentText().toStdWString());
}

} // namespace

MovieSettingsPopup::MovieSettingsPopup(const std::string &ext, QWidget *parent)
    : LkDialog(parent, true, 12) {
  setWindowTitle(tr("Movie Settings"));
  beginVLayout();
  m_codec = new QComboBox(this);
  fill(m_codec, TOutputProperties::codecs(ext));
  addWidget(tr("Codec:"), m_codec);
  m_quality = new LkSliderLineEdit(this);
  m_quality->setRange(0, 100);
  addWidget(tr("Quality:"), m_quality);
  m_sound = new QComboBox(this);
  fill(m_sound, TOutputProperties::soundCodecs(ext));
  addWidget(tr("Sound:"), m_sound);
  endVLayout();

  auto *ok = new QPushButton(tr("OK"), this);
  auto *cancel = new QPushButton(tr("Cancel"), this);
  ok->setDefault(true);
  addButtonBarWidget(ok, cancel);
  connect(ok, &QPushButton::clicked, this, [this] {
    // Stored before the dialog closes, so whoever waits for the result finds the group already
    // updated.
    apply();
    accept();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_codec, &QComboBox::currentTextChanged, this, [this] { updateQualityEnabled(); });
}

void MovieSettingsPopup::setProperties(TPropertyGroup *group) {
  m_group = group;
  select(m_codec, group, TMovieFormat::Codec);
  select(m_sound, group, TMovieFormat::SoundCodec);
  // The cast drops the fraction: 72.9 is shown as 72, and a later apply writes 72 back.
  if (auto *q = group ? dynamic_cast<TDoubleProperty *>(group->getProperty(TMovieFormat::Quality))
                      : nullptr)
    m_quality->setValue(int(q->getValue()));
  // Called directly because currentTextChanged stays silent when the codec selected is the one
  // already shown.
  updateQualityEnabled();
}

// Does nothing while no group is set. The quality is stored even when its field is disabled.
void MovieSettingsPopup::apply() {
  store(m_codec, m_group, TMovieFormat::Codec);
  store(m_sound, m_group, TMovieFormat::SoundCodec);
  if (auto *q = m_group
                    ? dynamic_cast<TDoubleProperty *>(m_group->getProperty(TMovieFormat::Quality))
                    : nullptr)
    q->setValue(m_quality->value());
}

// The lossless codecs have no quality to choose.
void MovieSettingsPopup::updateQualityEnabled() {
  // Compares the shown text with the format's own codec names, so the items must stay
  // untranslated.
  const QString codec = m_codec->currentText();
  m_quality->setEnabled(codec != QString::fromStdWString(TMovieFormat::Animation) &&
                        codec != QString::fromStdWString(TMovieFormat::Png));
}
