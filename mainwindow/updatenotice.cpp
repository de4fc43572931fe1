/*
 * Builds the addresses for the update check and the web site from the preferences, and keeps the
 * date of the last notice in a small text file. Each address is checked before it is handed out:
 * requestUrl() answers with an empty URL when a check fails, while webSiteUrl() and pageToOpen()
 * fall back to another address. Reading and writing the date share one format and one path, so a
 * written date reads back the same.
 */
#include "mainwindow/updatenotice.h"

#include "app/appinfo.h"
#include "app/settingskeys.h"

#include "tsystem.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSettings>

namespace {
const char dateFormat[] = "MM/dd/yyyy";
const char fileName[] = "lastUpdate.dat";

// A key that is not set gives an empty string, which the callers' URL checks then reject.
QString preference(const QString &key) {
  QSettings settings;
  settings.beginGroup(SettingsKeys::preferencesGroup());
  return settings.value(key).toString().trimmed();
}

// QUrl keeps the scheme in lower case, so the plain comparison also accepts one typed in capitals.
bool isWebAddress(const QUrl &url) {
  return url.isValid() && !url.host().isEmpty() &&
         (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
}
} // namespace

namespace UpdateNotice {

QUrl requestUrl() {
  QSettings settings;
  settings.beginGroup(SettingsKeys::preferencesGroup());
  // A setting that was never stored counts as switched on.
  if (!settings.value(SettingsKeys::checkForUpdates(), true).toBool()) return QUrl();
  const QUrl service(preference(SettingsKeys::updateServiceUrl()), QUrl::StrictMode);
  if (!service.isValid() || service.scheme() != QLatin1String("https") || service.host().isEmpty())
    return QUrl();
  // Scheme, host and port are what remains of the setting: a service entered with port 8443 and a
  // path keeps the port and loses the path.
  QString text = service.toString(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment |
                                  QUrl::RemoveUserInfo | QUrl::StripTrailingSlash) +
                 QStringLiteral("/cgi-shl/update/update.asp?Application_Name=%1&Version=%2"
                                "&Feature=Pro")
                     .arg(QString::fromLatin1(AppInfo::applicationName),
                          QString::fromLatin1(AppInfo::applicationVersion));
  // The application name goes as one word.
  text.remove(QLatin1Char(' '));
  return QUrl(text, QUrl::StrictMode);
}

QUrl webSiteUrl() {
  const QUrl configured(preference(SettingsKeys::webSiteUrl()), QUrl::StrictMode);
  if (isWebAddress(configured)) return configured;
  // A translation may point to a localised site.
  return QUrl(QCoreApplication::translate("MainWindow", "https://www.larkmere.example/plotvane/"));
}

QUrl pageToOpen(const QUrl &answered, const QUrl &site) {
  // A missing port counts as the default one, so an https site without a port matches an answer
  // that spells out 443. An answer with a user name or password in it is refused even on the right
  // host.
  const bool onSite = answered.isValid() && answered.scheme() == QLatin1String("https") &&
                      answered.userInfo().isEmpty() && !answered.host().isEmpty() &&
                      answered.host().compare(site.host(), Qt::CaseInsensitive) == 0 &&
                      answered.port(443) == site.port(site.scheme() == "http" ? 80 : 443);
  return onSite ? answered : site;
}

QString lastNoticePath() {
  return (TEnv::getWritableStuffDir() + QString("config") + QString(fileName)).getQString();
}

QDate readLastNotice() {
  QFile file(lastNoticePath());
  if (!file.exists()) file.setFileName((TEnv::getConfigDir() + QString(fileName)).getQString());
  if (!file.open(QIODevice::ReadOnly)) return QDate();
  // A date is ten characters; whatever length the file claims, a little more is read.
  const QString text = QString::fromLatin1(file.read(64));
  // Leading blanks and anything after the first word are ignored. An empty file gives an empty
  // word and so an invalid date.
  const QString word =
      text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts).value(0);
  return QDate::fromString(word, QLatin1String(dateFormat));
}

bool writeLastNotice(const QDate &date) {
  const TFilePath path(lastNoticePath());
  // The folder may not exist yet at the first notice.
  if (!TSystem::touchParentDir(path)) return false;
  QSaveFile file(path.getQString());
  if (!file.open(QIODevice::WriteOnly)) return false;
  // QSaveFile writes beside the target, so after a failed write the previous file is still there.
  // An invalid date is written as a bare line end and reads back as invalid.
  if (!TSystem::writeAll(file, date.toString(QLatin1String(dateFormat)).toLatin1() + '\n')) {
    file.cancelWriting();
    return false;
  }
  return TSystem::commitSaveFile(file);
}

} // namespace UpdateNotice
