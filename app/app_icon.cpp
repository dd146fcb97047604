#include "app/app_icon.h"

#include <QDirIterator>

QIcon AppIcon() {
    // PNGs rather than the SVG: they need no image plugin, and Debian's Qt has no SVG
    // support unless libqt6svg6 is installed as well.
    QIcon embedded;
    for (QDirIterator it(QStringLiteral(":/icons")); it.hasNext();)
        embedded.addFile(it.next());
    // An icon the desktop's theme provides (the installed one, or a theme's own) wins.
    return QIcon::fromTheme(QStringLiteral("quorvel"), embedded);
}
