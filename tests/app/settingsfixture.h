#pragma once

// Settings of the test in a folder of its own, under the names start-up gives the store.

#include "startup/startup.h"

#include <QSettings>
#include <QTemporaryDir>

struct TemporarySettings {
  QTemporaryDir dir;
  TemporarySettings() {
    Startup::setApplicationNames();
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    QSettings().clear();
  }
  void clear() { QSettings().clear(); }
};
