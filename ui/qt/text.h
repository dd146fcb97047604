#pragma once

#include <QByteArray>
#include <QString>
#include <string>

// The face's one edge between the behaviour's bytes (UTF-8 on this platform) and Qt's
// text. A name that is not valid UTF-8 is shown with replacement characters, but the
// bytes travel on beside the widget (item data, the prompt's original) and are what every
// operation uses, so no name is changed by a round trip through QString.
namespace ui {

QString Text(const std::string& bytes);
std::string Bytes(const QString& text);
QByteArray ByteArray(const std::string& bytes);
std::string Bytes(const QByteArray& bytes);

// What an edit that started with `original` (shown as Text(original)) hands back: the
// original bytes when the user left the text as shown, else the edited text's bytes.
std::string EditedBytes(const QString& edited, const std::string& original);
// The same for a password: the copies made on the way are wiped before they are freed.
std::string EditedSecret(const QString& edited, const std::string& original);

} // namespace ui
