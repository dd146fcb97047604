#include "ui/qt/app_icon.h"

#include <QDirIterator>
#include <QImageReader>
#include <QPixmap>

QIcon AppIcon(int largest) {
    // PNGs rather than the SVG: they need no image plugin, and Debian's Qt has no SVG
    // support unless libqt6svg6 is installed as well.
    QIcon embedded;
    for (QDirIterator it(QStringLiteral(":/icons")); it.hasNext();) {
        // Naming the format spares loading every image plugin to guess it (QIcon::addFile
        // does that), which start-up would pay for.
        QImageReader reader(it.next(), "png");
        reader.setAutoDetectImageFormat(false);
        // The header alone tells the size, so a size left out is never decoded.
        if (reader.size().width() <= largest)
            embedded.addPixmap(QPixmap::fromImage(reader.read()));
    }
    // A desktop's icon theme may draw its own "quorvel", and then that one wins. hicolor,
    // the theme of desktops without one, holds at most the installed copy of this very
    // icon, and looking there would cost a parse of its index at every start.
    const QString theme = QIcon::themeName();
    if (theme.isEmpty() || theme == QLatin1String("hicolor"))
        return embedded;
    return QIcon::fromTheme(QStringLiteral("quorvel"), embedded);
}
