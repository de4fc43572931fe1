#pragma once

#include <QDate>
#include <QString>
#include <QUrl>

// What the start-up update notice and the Help menu's web-site command need besides the window:
// the addresses from the settings store and the file that remembers the last release announced.
namespace UpdateNotice {

// The update request on the configured service: its path and query are fixed, the service's
// scheme, host and port come from the settings. Empty when the check is switched off, no service
// is set, or the service is not an HTTPS address.
QUrl requestUrl();

// The configured web site, or the built-in (translatable) one when none or no http(s) address is
// set.
QUrl webSiteUrl();

// The page an update answer names when it is an https page of the web site's own host and port;
// otherwise the web site itself, so that the network cannot choose what opens.
QUrl pageToOpen(const QUrl &answered, const QUrl &site);

// "config/lastUpdate.dat" in the folder the program writes in.
QString lastNoticePath();
// The release date announced last, "MM/dd/yyyy" in the file; invalid when there is none, the
// file cannot be read or holds something else. A file installed in the read-only configuration
// folder serves until the program has written its own.
QDate readLastNotice();
// Replaces the file whole; false when it cannot be written.
bool writeLastNotice(const QDate &date);

} // namespace UpdateNotice
