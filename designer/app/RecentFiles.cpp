#include "designer/app/RecentFiles.h"

#include <QFileInfo>

namespace labelplu::designer {

namespace {
const QString kKey = QStringLiteral("recentFiles");
}

QStringList RecentFiles(const QSettings& settings) {
  return settings.value(kKey).toStringList();
}

void RememberRecentFile(QSettings& settings, const QString& fileName) {
  const QString path = QFileInfo(fileName).absoluteFilePath();
  QStringList files = RecentFiles(settings);
  files.removeAll(path);
  files.prepend(path);
  while (files.size() > kRecentFileCount) files.removeLast();
  settings.setValue(kKey, files);
}

void ForgetRecentFile(QSettings& settings, const QString& fileName) {
  QStringList files = RecentFiles(settings);
  files.removeAll(QFileInfo(fileName).absoluteFilePath());
  settings.setValue(kKey, files);
}

}  // namespace labelplu::designer
