#include "app/settings.h"

#include <QCoreApplication>
#include <QDir>

std::string SettingsFilePath() {
    return QDir(QCoreApplication::applicationDirPath()).filePath(SettingsFileName).toStdString();
}
