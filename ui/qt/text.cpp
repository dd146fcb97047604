#include "ui/qt/text.h"

#include "platform/secure_wipe.h"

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

std::string EditedSecret(const QString& edited, const std::string& original) {
    QByteArray utf8 = edited.toUtf8();
    std::string bytes(utf8.constData(), std::size_t(utf8.size()));
    platform::SecureWipe(utf8.data(), std::size_t(utf8.size()));
    if (bytes == original)
        return bytes;
    // A password that is not UTF-8 is shown with replacement characters: left as shown,
    // it is still the one stored.
    QString shown = Text(original);
    const bool unchanged = shown == edited;
    platform::SecureWipe(shown.data(), std::size_t(shown.size()) * sizeof(QChar));
    if (!unchanged)
        return bytes;
    platform::SecureWipe(bytes);
    return original;
}

} // namespace ui
