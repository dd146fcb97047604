#include "ui/qt/text.h"

namespace ui {

QString Text(const std::string& bytes) {
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

std::string Bytes(const QString& text) {
    return text.toStdString();
}

QByteArray ByteArray(const std::string& bytes) {
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

std::string Bytes(const QByteArray& bytes) {
    return bytes.toStdString();
}

std::string EditedBytes(const QString& edited, const std::string& original) {
    return edited == Text(original) ? original : Bytes(edited);
}

} // namespace ui
