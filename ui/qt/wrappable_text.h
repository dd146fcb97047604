#pragma once

#include <QString>

class QFontMetricsF;

namespace ui {

// The break a line may take without showing anything: U+200B, the zero-width space.
inline constexpr char16_t kInvisibleBreak = u'\u200B';

// `text` as a message box shows it. A word too wide for `room` pixels (a long path or
// session name, which has no blank to break at) gets an invisible break after each of its
// path separators and wherever a piece of it would grow past half of `room`, so that the
// box wraps it instead of growing off the screen; a character and its combining marks
// stay together. Other words stay as they are, and removing every kInvisibleBreak gives
// `text` back when it held none.
QString WrappableText(const QString& text, const QFontMetricsF& metrics, qreal room);

} // namespace ui
