#pragma once

#include "app/storyboardhandle.h"
#include "app/tapp.h"

#include <QWidget>

namespace Larkmere {
class Panel;
}

// The current panel alone over the whole screen, shown on top of any layout. Until its panel
// view is built it shows a dark background.
class FullScreenViewFrame : public QWidget {
  Q_OBJECT
public:
  explicit FullScreenViewFrame(QWidget *parent) : QWidget(parent) {
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(40, 40, 40));
    setPalette(p);
    // No panel of a storyboard being deleted stays here.
    connect(TApp::instance()->getStoryBoardHandle(), &StoryBoardHandle::storyBoardHasToDelete, this,
            [this] { m_panel = nullptr; });
  }

  // The panel shown; null for none.
  void setPanel(Larkmere::Panel *panel) { m_panel = panel; }
  Larkmere::Panel *getPanel() const { return m_panel; }
  void setVectorObjectHidden(bool hidden) { m_vectorObjectHidden = hidden; }
  bool isVectorObjectHidden() const { return m_vectorObjectHidden; }

private:
  Larkmere::Panel *m_panel = nullptr; // the storyboard's
  bool m_vectorObjectHidden = false;
};
