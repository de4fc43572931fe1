#include "commands/soundselection.h"

#include "app/selectionhandle.h"
#include "app/tapp.h"

void SoundSelection::selectNone(bool notify) {
  m_sounds.clear();
  if (notify) TApp::instance()->getSelectionHandle()->notifySelectionChanged();
}

void SoundSelection::selectSound(int track, int clip, bool on) {
  if (on)
    m_sounds.insert({track, clip});
  else
    m_sounds.erase({track, clip});
  TApp::instance()->getSelectionHandle()->notifySelectionChanged();
}
