#include "ui/qt/app_icon.h"

#include <QPainter>
#include <QPixmap>

QIcon AppIcon() {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x1d, 0x4e, 0x89));
    painter.drawRoundedRect(1, 3, 30, 26, 5, 5);
    painter.setBrush(QColor(0x10, 0x10, 0x10));
    painter.drawRect(4, 9, 24, 17);
    painter.setPen(QPen(QColor(0x7c, 0xfc, 0x8a), 2.5));
    painter.drawLine(7, 13, 12, 17);
    painter.drawLine(12, 17, 7, 21);
    painter.drawLine(14, 22, 22, 22);
    return QIcon(pixmap);
}
