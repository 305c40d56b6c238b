// labelplu designer: the templates opened or saved last, kept in the
// designer's settings (QSettings, key "recentFiles").
//
// Threads: the GUI thread.
#ifndef LABELPLU_DESIGNER_APP_RECENTFILES_H
#define LABELPLU_DESIGNER_APP_RECENTFILES_H

#include <QSettings>
#include <QString>
#include <QStringList>

namespace labelplu::designer {

// How many files the list keeps.
inline constexpr int kRecentFileCount = 8;

// The files, newest first.
QStringList RecentFiles(const QSettings& settings);
// Puts the file (made absolute) at the head of the list, dropping an
// earlier place of the same file and what falls beyond kRecentFileCount.
void RememberRecentFile(QSettings& settings, const QString& fileName);
// Drops the file from the list (it could not be opened).
void ForgetRecentFile(QSettings& settings, const QString& fileName);

}  // namespace labelplu::designer

#endif  // LABELPLU_DESIGNER_APP_RECENTFILES_H
