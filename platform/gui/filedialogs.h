#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// Modal file choosers. Each returns the chosen path, or an empty string when the user cancels.
namespace FileDialogs {

enum Kind { Open, Save, OpenMany };

QString getOpenFileName(QWidget *parent, const QString &caption, const QString &folder,
                        const QString &filter);
QString getSaveFileName(QWidget *parent, const QString &caption, const QString &folder,
                        const QString &filter);
// Several existing files, in the order chosen; empty when the user cancels.
QStringList getOpenFileNames(QWidget *parent, const QString &caption, const QString &folder,
                             const QString &filter);

// Every chooser goes through one handler, so that tests can answer in place of a user. It gets
// the kind, the caption, the start folder and the filter, and returns what the chooser would
// (for OpenMany the paths, one a line).
// An empty handler restores the modal chooser; the previous one is returned.
using Handler = std::function<QString(Kind, const QString &caption, const QString &folder,
                                      const QString &filter)>;
Handler setHandler(Handler handler);

} // namespace FileDialogs
